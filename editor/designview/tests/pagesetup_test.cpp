// Options > Page Size and Options > Editor Configuration with the dialogs' answers given by the
// test: what OK stores in the page and the window, what Cancel keeps, and the reload of the design
// after its libraries changed (the save offer first, then the same page shown again).
#include "editor/designview/options/pagesetupbodies.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/designview/page/pagecommands.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/model/page.h"
#include "editor/model/zborder.h"
#include "editor/window/edstate.h"
#include "testsupport/sandbox.h"

namespace {

// Runs the bodies of the two Options commands against scripted hosts, so no dialog opens.
// scriptedSetup answers for the dialogs and logs the calls it gets in order; the tests compare
// that log with an expected sequence, so a step done too early fails as surely as a missing one.
// scriptedPages answers the save question and counts how often it was put. The fixture writes a
// two-page design to the sandbox, reads it back and points the window state at page 2, and the
// tests then look at that state and the page's flags.
class scriptedSetup : public pageSetupHost {
public:
    bool sizeOk = true;
    pageSizeRecord chosen;
    bool configOk = true, libraries = false, pageSettings = false, monoAfter = false;
    int designReports = 0, libraryReports = 0;
    std::vector<std::string> calls;

    // The letter is logged before the record is overwritten, so the log shows what the dialog was
    // opened with. With sizeOk false the record goes back as it came.
    bool runPageSize(pageSizeRecord& r) override {
        calls.push_back("size " + std::string(1, static_cast<char>(r.letter)));
        if (sizeOk) r = chosen;
        return sizeOk;
    }
    // The monochrome setting changes while the dialog is up, as if the user had switched it there.
    // Both flags are filled in even when configOk is false, which lets a test show that Cancel
    // overrides them.
    bool runEditorConfiguration(schState&, bool* l, bool* p) override {
        calls.push_back("config");
        if (monoAfter) cfg_FORCEMONO.setValue(1);
        *l = libraries;
        *p = pageSettings;
        return configOk;
    }
    void inform(int message) override { calls.push_back("inform " + std::to_string(message)); }
    void clearViewerMessages() override { calls.push_back("clear viewer"); }
    void viewerToFront(bool designLink) override { calls.push_back(designLink ? "viewer design" : "viewer handler"); }
    void releaseLibraries() override { calls.push_back("release"); }
    int loadPartLibraries() override {
        calls.push_back("load libraries");
        return libraryReports;
    }
    int reloadDesignLibraries(schematic&) override {
        calls.push_back("reload design");
        return designReports;
    }
    // Unloads the page for real besides logging it, so the command has to find or load the page
    // again before it can show it.
    void unloadPageIfLastWindow(schematic& design, int number) override {
        calls.push_back("unload " + std::to_string(number));
        design.unloadPage(number);
    }
    void invalidateCurrentWindow() override { calls.push_back("invalidate"); }
};

class scriptedPages : public pageCommandHost {
public:
    int saveAnswer = pagecmd::answerYes;
    int asked = 0, shown = 0;
    int askSavePage(const std::string&) override {
        ++asked;
        return saveAnswer;
    }
    int selectPage(schematic&, int) override { return 0; }
    bool newPageDialog(int*, std::string*) override { return false; }
    bool askDeletePage(schematic&, int) override { return false; }
    int windowsShowingPage(schematic&, int) override { return 1; }
    void showPage(schState&, bool, bool) override { ++shown; }
};

class PageSetup : public testsupport::SandboxTest {
protected:
    // The base class comes first because it provides the sandbox. The inner block destroys the
    // design that wrote the file, so the tests work on what was read back from disk.
    void SetUp() override {
        SandboxTest::SetUp();
        cfgStore::reset();
        path = sandbox / "setup.sch";
        {
            schematic made;
            ASSERT_EQ(0, made.createNew(path.c_str()));
            made.insertPage(1, "one");
            made.insertPage(2, "two");
            ASSERT_EQ(0, made.save(path.c_str()));
        }
        ASSERT_EQ(0, design.read(path.c_str()));
        st.design = &design;
        st.rootDesign = &design;
        page* pg = nullptr;
        ASSERT_EQ(0, design.loadPage(2, &pg));
        st.pg = pg;
        st.pageNumber = 2;
    }
    // The settings outlive a single test; without this reset a FORCEMONO of 1 would carry over
    // into the next one.
    void TearDown() override {
        cfgStore::reset();
        SandboxTest::TearDown();
    }
    int letter() const {
        int w = 0, h = 0, l = 0, u = 0;
        st.pg->getSheetSize(&w, &h, &l, &u);
        return l;
    }
    std::string path;
    schematic design;
    schState st{nullptr};
    scriptedSetup host;
    scriptedPages pages;
};

TEST_F(PageSetup, PageSizeOkGivesThePageTheSheetAndCancelKeepsIt) {
    const int before = letter();
    host.chosen.letter = 'x';
    host.chosen.unit = 'm';
    host.chosen.width = 300;
    host.chosen.height = 200;
    host.sizeOk = false;
    optcmd::pageSize(host, st);
    EXPECT_EQ(before, letter());
    EXPECT_EQ(0, st.pg->state & PAGE_MODIFIED) << "Cancel leaves the page as it was";
    // The one logged call carries the page's own letter, not the 'x' waiting in host.chosen: the
    // dialog is filled from the page.
    EXPECT_EQ((std::vector<std::string>{"size " + std::string(1, static_cast<char>(before))}), host.calls);

    host.calls.clear();
    host.sizeOk = true;
    // The border is moved off the corner first; otherwise the zero position checked below would
    // hold even if the command never touched it.
    st.pg->border->moveBy(point{40, 30});
    optcmd::pageSize(host, st);
    EXPECT_EQ('x', letter());
    int w = 0, h = 0, l = 0, u = 0;
    st.pg->getSheetSize(&w, &h, &l, &u);
    EXPECT_EQ(300, w);
    EXPECT_EQ(200, h);
    EXPECT_EQ('m', u);
    EXPECT_NE(0, st.pg->state & PAGE_MODIFIED);
    EXPECT_EQ(0, st.pg->border->position.x) << "the border stays at the sheet's corner";
    EXPECT_EQ(0, st.pg->border->position.y);
    // Only the last call is compared: the repaint has to follow the dialog.
    EXPECT_EQ("invalidate", host.calls.back());

    // Without a page nothing is asked.
    host.calls.clear();
    st.pg = nullptr;
    optcmd::pageSize(host, st);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PageSetup, EditorConfigurationRepaintsOnlyForMonochromeOrPageSettings) {
    struct row {
        bool ok, mono, pageSettings, displaced;
        std::vector<std::string> calls;
        bool pageModified;
    } rows[] = {
        {false, true, true, true, {"config"}, false},    // Cancel: nothing after the dialog
        {true, false, false, false, {"config"}, false},  // OK without a change that shows
        {true, true, false, false, {"config", "invalidate"}, false},
        {true, false, true, false, {"config", "invalidate"}, false},  // border at its corner: page kept
        {true, false, true, true, {"config", "invalidate"}, true},    // border put back: page modified
    };
    for (const row& r : rows) {
        // Undoes what the previous row left behind. Rows one and three set FORCEMONO to 1; if it
        // stayed there, setting it to 1 again in row three would be no change and no repaint could
        // be expected.
        cfgStore::reset();
        st.pg->state &= ~PAGE_MODIFIED;
        st.pg->border->position = point{0, 0};
        if (r.displaced) st.pg->border->moveBy(point{10, 0});
        host.calls.clear();
        host.configOk = r.ok;
        host.monoAfter = r.mono;
        host.pageSettings = r.pageSettings;
        optcmd::editorConfiguration(host, pages, st);
        EXPECT_EQ(r.calls, host.calls) << r.ok << r.mono << r.pageSettings << r.displaced;
        EXPECT_EQ(r.pageModified, (st.pg->state & PAGE_MODIFIED) != 0)
            << r.ok << r.mono << r.pageSettings << r.displaced;
        if (r.ok && r.pageSettings) EXPECT_EQ(0, st.pg->border->position.x);
    }
}

TEST_F(PageSetup, ALibraryChangeOffersTheModifiedPageThenShowsTheSamePageAgain) {
    host.libraries = true;
    // The two report counts decide which viewer comes forward at the end: 1 from the design gives
    // "viewer design", while 0 from the design and 1 from the part libraries gives "viewer
    // handler" in the second run.
    host.designReports = 1;
    st.pg->markModified(0);
    page* old = st.pg;
    optcmd::editorConfiguration(host, pages, st);
    EXPECT_EQ(1, pages.asked) << "the modified page is offered for saving";
    // The page is unloaded before the libraries are released, and both loads come after the
    // release. "inform 2618" belongs to the modified page only; the second run's log lacks it.
    EXPECT_EQ((std::vector<std::string>{"config", "clear viewer", "inform 2618", "unload 2", "release", "reload design",
                                        "load libraries", "viewer design"}),
              host.calls);
    ASSERT_NE(nullptr, st.pg);
    EXPECT_EQ(2, st.pageNumber);
    EXPECT_EQ(1, pages.shown);
    // Titles and page locations count from 0, so index 1 is page 2.
    EXPECT_EQ(std::string("two"), design.pageTitles().at(1));
    // The window must hold the page the design itself lists. The old pointer is only compared,
    // never followed, since its page may be gone.
    EXPECT_EQ(st.pg, design.pageLocations.at(1)->pg) << (old == st.pg ? "the same object" : "loaded again");

    // An unmodified page is not offered; only the part libraries reported: the handler's viewer.
    host.calls.clear();
    // The first run answered Yes to the save question, so the page starts this one unmodified.
    host.designReports = 0;
    host.libraryReports = 1;
    pages.asked = 0;
    optcmd::editorConfiguration(host, pages, st);
    EXPECT_EQ(0, pages.asked);
    EXPECT_EQ((std::vector<std::string>{"config", "clear viewer", "unload 2", "release", "reload design",
                                        "load libraries", "viewer handler"}),
              host.calls);
}

// A new page (never written) through a library change: untouched it is not asked about; changed,
// No keeps it; either way it is one of the design's pages afterwards, read back as it was.
TEST_F(PageSetup, ALibraryChangeKeepsANewPageWhetherUntouchedOrDeclined) {
    host.libraries = true;
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed, No" : "untouched");
        // The page exists only in memory; the file written by SetUp has two pages.
        page* fresh = design.insertPage(3, "three");
        st.pg = fresh;
        st.pageNumber = 3;
        if (changed) {
            // The new title marks the edit: reading "drawn on" afterwards shows that No did not
            // throw the change away.
            fresh->setTitle("drawn on");
            fresh->markModified(1);
        }
        pages.asked = 0;
        // Set in both rounds, but the untouched page must never get as far as the question, so
        // asked stays 0 there.
        pages.saveAnswer = pagecmd::answerNo;
        optcmd::editorConfiguration(host, pages, st);
        EXPECT_EQ(changed ? 1 : 0, pages.asked);
        EXPECT_EQ(3, design.pageCount());
        ASSERT_NE(nullptr, st.pg) << "the page is shown again";
        EXPECT_EQ(3, st.pageNumber);
        EXPECT_EQ(changed ? "drawn on" : "three", st.pg->getTitle());
        // Back to two pages, so the second round can insert its page as number 3 again.
        design.deletePage(3);
    }
}

}  // namespace
