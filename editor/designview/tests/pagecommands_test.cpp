// The page commands of a design's window on small designs written by the document itself, with a
// host that answers the questions and dialogs from a script and records what was asked.
#include "editor/designview/page/pagecommands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/designview/page/subschematics.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/blocksym.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/window/edstate.h"
#include "testsupport/sandbox.h"

namespace {

class scriptedPageHost : public pageCommandHost {
public:
    int saveAnswer = pagecmd::answerNo;
    int selectAnswer = 0;
    int newPageNumber = 0;  // 0: take the proposal
    bool newPageOk = true;
    bool deleteAnswer = true;
    std::map<int, int> shownIn;  // page number -> windows showing it (none when absent)
    int saveAsked = 0, selectAsked = 0, shown = 0, viewerRaised = 0;
    std::vector<std::string> infos;
    std::vector<int> errors;

    int askSavePage(const std::string&) override {
        ++saveAsked;
        return saveAnswer;
    }
    int selectPage(schematic&, int) override {
        ++selectAsked;
        return selectAnswer;
    }
    bool newPageDialog(int* number, std::string* title) override {
        if (newPageNumber) *number = newPageNumber;
        *title = "fresh";
        return newPageOk;
    }
    bool askDeletePage(schematic&, int) override { return deleteAnswer; }
    int windowsShowingPage(schematic&, int number) override {
        auto it = shownIn.find(number);
        return it == shownIn.end() ? 0 : it->second;
    }
    void reportError(int id, const std::string&) override { errors.push_back(id); }
    void information(const std::string& text) override { infos.push_back(text); }
    void bringViewerToFront() override { ++viewerRaised; }
    void showPage(schState&, bool, bool) override { ++shown; }
    bool pageInfoOk = false;
    std::string pageInfoTitle;
    bool pageInfoSimOnly = false;
    bool pageInfoDialog(std::string* title, bool* simulationOnly) override {
        if (!pageInfoOk) return false;
        *title = pageInfoTitle;
        *simulationOnly = pageInfoSimOnly;
        return true;
    }
};

class PageCommands : public testsupport::SandboxTest {
protected:
    // A design saved over its own file leaves its backup copy in the sandbox, not in a BACKUP
    // folder where the test runs.
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
    }
    void TearDown() override { cfg_BACKUP.fromString(""); }
    // A design of pages titled by `titles`, written to its file and read again.
    std::unique_ptr<schematic> design(const std::vector<std::string>& titles) {
        path = sandbox / "pages.sch";
        ::unlink(path.c_str());
        if (titles.empty()) {
            // A design without pages is never read from a file: a new one.
            auto d = std::make_unique<schematic>();
            EXPECT_EQ(d->createNew(path.c_str()), 0);
            return d;
        }
        {
            schematic made;
            EXPECT_EQ(made.createNew(path.c_str()), 0);
            for (std::size_t i = 0; i < titles.size(); ++i) made.insertPage(static_cast<int>(i) + 1, titles[i].c_str());
            EXPECT_EQ(made.save(path.c_str()), 0);
        }
        auto d = std::make_unique<schematic>();
        EXPECT_EQ(d->read(path.c_str()), 0);
        return d;
    }
    // The window's state on page n of the design.
    void showPage(schematic& d, int n) {
        st.design = &d;
        st.rootDesign = &d;
        page* pg = nullptr;
        ASSERT_EQ(d.loadPage(n, &pg), 0);
        st.pg = pg;
        st.pageNumber = n;
        host.shownIn.emplace(n, 1);  // this window
    }
    static std::vector<std::string> titles(schematic& d) { return d.pageTitles(); }
    std::string fileBytes() { return testsupport::readFile(path); }

    std::string path;
    schState st{nullptr};
    scriptedPageHost host;
};

TEST_F(PageCommands, NextPreviousAndSelectPage) {
    struct row {
        int from, to;        // the current page and the number asked for
        int selectAnswer;    // Select Page's answer when it opens
        int result, landed;  // the result and the page shown afterwards
        int selectAsked;
    } rows[] = {
        {1, 2, 0, 0, 2, 0},  // Next within the design
        {3, 4, 2, 0, 2, 1},  // Next on the last page opens Select Page
        {1, 0, 0, 1, 1, 1},  // Previous on page 1 opens Select Page; Cancel stays
        {2, 0, 3, 0, 3, 1},  // Select Page
    };
    for (const row& r : rows) {
        auto d = design({"one", "two", "three"});
        host = scriptedPageHost{};
        host.selectAnswer = r.selectAnswer;
        showPage(*d, r.from);
        EXPECT_EQ(goToPage(st, host, r.to), r.result) << r.from << " -> " << r.to;
        EXPECT_EQ(host.selectAsked, r.selectAsked) << r.from << " -> " << r.to;
        EXPECT_EQ(st.pageNumber, r.landed) << r.from << " -> " << r.to;
        ASSERT_NE(st.pg, nullptr);
        EXPECT_EQ(st.pg->getTitle(), titles(*d)[static_cast<std::size_t>(r.landed - 1)]);
        EXPECT_EQ(host.saveAsked, 0) << "an unchanged page is left without a question";
    }
}

TEST_F(PageCommands, LeavingAChangedPageNeverWritesTheDesignFile) {
    // Yes parks the page in its own temporary page file: the design file is as it was until the
    // design is saved, and the edit is still there when the window comes back to the page.
    auto d = design({"one", "two"});
    const std::string before = fileBytes();
    showPage(*d, 1);
    st.pg->setTitle("edited");
    st.pg->markModified(1);
    host.saveAnswer = pagecmd::answerYes;
    ASSERT_EQ(goToPage(st, host, 2), 0);
    EXPECT_EQ(host.saveAsked, 1);
    EXPECT_EQ(fileBytes(), before);
    ASSERT_NE(d->findRecord(1), nullptr);
    EXPECT_TRUE(d->findRecord(1)->hasTempFile());
    ASSERT_EQ(goToPage(st, host, 1), 0);
    EXPECT_EQ(st.pg->getTitle(), "edited");
    EXPECT_EQ(fileBytes(), before);
    ASSERT_EQ(d->save(path.c_str()), 0);
    schematic reread;
    ASSERT_EQ(reread.read(path.c_str()), 0);
    EXPECT_EQ(reread.pageTitles()[0], "edited");

    // No keeps the edit in the open design, unsaved; Cancel stays on the page.
    showPage(*d, 2);
    st.pg->setTitle("kept");
    st.pg->markModified(1);
    host = scriptedPageHost{};
    host.saveAnswer = pagecmd::answerCancel;
    EXPECT_EQ(goToPage(st, host, 1), 1);
    EXPECT_EQ(st.pageNumber, 2);
    host.saveAnswer = pagecmd::answerNo;
    const std::string saved = fileBytes();
    ASSERT_EQ(goToPage(st, host, 1), 0);
    EXPECT_EQ(fileBytes(), saved);
    EXPECT_EQ(d->pageTitles()[1], "kept");
}

TEST_F(PageCommands, ANewPageIsAskedAboutOnlyWhenChangedAndNoKeepsIt) {
    auto d = design({"one", "two", "three"});
    showPage(*d, 1);
    // A new page inserted as page 2 and left untouched: nothing is asked, the page stays.
    host.newPageNumber = 2;
    ASSERT_EQ(newPage(st, host, false), 0);
    EXPECT_EQ(st.pageNumber, 2);
    EXPECT_EQ(titles(*d), (std::vector<std::string>{"one", "fresh", "two", "three"}));
    host.saveAnswer = pagecmd::answerNo;
    ASSERT_EQ(goToPage(st, host, 4), 0);
    EXPECT_EQ(host.saveAsked, 0) << "an untouched new page has nothing to save";
    EXPECT_EQ(titles(*d), (std::vector<std::string>{"one", "fresh", "two", "three"}));
    EXPECT_EQ(st.pageNumber, 4);
    EXPECT_EQ(st.pg->getTitle(), "three");

    // Changed and left with No: asked once, and the page is still page 2 with its change.
    ASSERT_EQ(goToPage(st, host, 2), 0);
    st.pg->setTitle("drawn on");
    st.pg->markModified(1);
    ASSERT_EQ(goToPage(st, host, 3), 0);
    EXPECT_EQ(host.saveAsked, 1);
    EXPECT_EQ(titles(*d), (std::vector<std::string>{"one", "drawn on", "two", "three"}));
    EXPECT_EQ(st.pageNumber, 3);
    EXPECT_EQ(st.pg->getTitle(), "two");
    // The design's save writes it.
    ASSERT_EQ(d->save(path.c_str()), 0);
    schematic reread;
    ASSERT_EQ(reread.read(path.c_str()), 0);
    EXPECT_EQ(reread.pageTitles(), (std::vector<std::string>{"one", "drawn on", "two", "three"}));

    // The only page of a new design, left for Select Page, stays the design's page.
    auto single = design({});
    schState fresh(nullptr);
    fresh.design = single.get();
    ASSERT_EQ(newPage(fresh, host, true), 0);
    EXPECT_EQ(single->pageCount(), 1);
    host.selectAnswer = 0;
    ASSERT_EQ(goToPage(fresh, host, 0), 1);  // Select Page cancelled
    host.selectAnswer = 1;
    ASSERT_EQ(goToPage(fresh, host, 0), 0);
    EXPECT_EQ(single->pageCount(), 1);
    EXPECT_NE(fresh.pg, nullptr);
}

TEST_F(PageCommands, AnotherWindowOnThePageAsksNothing) {
    auto d = design({"one", "two"});
    showPage(*d, 1);
    st.pg->markModified(1);
    host.shownIn[1] = 2;
    int answer = 0;
    EXPECT_EQ(confirmLeavePage(st, host, "Load Page", &answer), pagecmd::msgPageShownElsewhere);
    EXPECT_EQ(answer, pagecmd::answerYes);
    EXPECT_EQ(host.saveAsked, 0);
    ASSERT_EQ(goToPage(st, host, 2), 0);
    EXPECT_EQ(st.pageNumber, 2);
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(PageCommands, DeletePage) {
    struct row {
        std::vector<std::string> pages;
        int current;
        int windows;
        bool answer;
        std::vector<std::string> after;
        int landed;
        bool refused;
    } rows[] = {
        {{"one"}, 1, 1, true, {""}, 1, false},  // the only page: a new page 1
        {{"one", "two", "three"}, 2, 1, true, {"one", "three"}, 1, false},
        {{"one", "two"}, 1, 1, true, {"two"}, 1, false},          // page 1: the former page 2
        {{"one", "two"}, 2, 1, false, {"one", "two"}, 2, false},  // No
        {{"one", "two"}, 2, 2, true, {"one", "two"}, 2, true},    // another window shows it
    };
    for (const row& r : rows) {
        auto d = design(r.pages);
        host = scriptedPageHost{};
        host.deleteAnswer = r.answer;
        host.shownIn[r.current] = r.windows;
        showPage(*d, r.current);
        deleteCurrentPage(st, host);
        EXPECT_EQ(titles(*d), r.after) << r.pages.size() << " pages, page " << r.current;
        EXPECT_EQ(st.pageNumber, r.landed);
        EXPECT_NE(st.pg, nullptr);
        EXPECT_EQ(host.infos.size(), r.refused ? 1u : 0u);
    }
}

TEST_F(PageCommands, CopyPagesWithinTheDesignShiftTheSources) {
    struct row {
        int current;
        std::vector<int> chosen;
        std::vector<std::string> after;
    } rows[] = {
        {1, {3}, {"one", "three", "two", "three"}},
        {2, {2, 3}, {"one", "two", "two", "three", "three"}},
        {1, {1, 2}, {"one", "one", "two", "two", "three"}},
    };
    for (const row& r : rows) {
        auto d = design({"one", "two", "three"});
        host = scriptedPageHost{};
        showPage(*d, r.current);
        ASSERT_EQ(copyPages(st, host, *d, r.chosen), 0);
        EXPECT_EQ(titles(*d), r.after) << "from page " << r.current;
        EXPECT_EQ(st.pageNumber, r.current);
    }
    // A page another window shows is refused.
    auto d = design({"one", "two"});
    host = scriptedPageHost{};
    host.shownIn[2] = 1;
    showPage(*d, 1);
    EXPECT_EQ(copyPages(st, host, *d, {2}), 1);
    ASSERT_EQ(host.infos.size(), 1u);
    EXPECT_NE(host.infos[0].find("pages.sch p.2"), std::string::npos) << host.infos[0];
    EXPECT_EQ(d->pageCount(), 2);
}

TEST_F(PageCommands, EditPageInfo) {
    auto d = design({"one"});
    showPage(*d, 1);
    EXPECT_EQ(editPageInfo(st, host), 1);  // Cancel
    EXPECT_EQ(st.pg->getTitle(), "one");
    EXPECT_EQ(st.pg->state & PAGE_MODIFIED, 0);
    host.pageInfoOk = true;
    host.pageInfoTitle = std::string(90, 'T');
    host.pageInfoSimOnly = true;
    ASSERT_EQ(editPageInfo(st, host), 0);
    EXPECT_EQ(st.pg->getTitle(), std::string(80, 'T')) << "the title is cut to the dialog's 80 characters";
    EXPECT_EQ(st.pg->isSimulationOnly(), 1);
    EXPECT_NE(st.pg->state & PAGE_MODIFIED, 0);
    EXPECT_EQ(d->pageTitles()[0], std::string(80, 'T'));
}

TEST_F(PageCommands, PopAndTopAfterTheSaveOffer) {
    struct levels : levelCommandHost {
        int answer = 0;
        std::vector<std::string> calls;
        int offerSave(schematic&) override {
            calls.push_back("offer");
            return answer;
        }
        int popLevel() override {
            calls.push_back("pop");
            return 0;
        }
        int popToTop() override {
            calls.push_back("top");
            return 0;
        }
    };
    auto d = design({"one"});
    showPage(*d, 1);
    levels host;
    host.answer = 1;  // Cancel: the window stays where it is
    EXPECT_EQ(popOneLevel(st, host), 1);
    EXPECT_EQ(popToRootLevel(st, host), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"offer", "offer"}));
    host.answer = 0;
    host.calls.clear();
    EXPECT_EQ(popOneLevel(st, host), 0);
    EXPECT_EQ(popToRootLevel(st, host), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"offer", "pop", "offer", "top"}));
    schState none(nullptr);
    EXPECT_EQ(popOneLevel(none, host), 1);
}

TEST_F(PageCommands, PushFindsTheLowerLevelsFolder) {
    // A hierarchy in a temporary folder: the block's schematic in a folder of its own.
    const std::string below = sandbox / "below";
    ASSERT_EQ(::mkdir(below.c_str(), 0700), 0);
    std::string message;
    EXPECT_EQ(checkLowerLevelFolder(below + "/child.sch", true, &message), 0);
    EXPECT_EQ(checkLowerLevelFolder("child.sch", true, &message), 0);
    EXPECT_EQ(checkLowerLevelFolder(sandbox / "gone/child.sch", true, &message), 1);
    EXPECT_EQ(message, std::string(pagecmd::textNoBlockFolder) + (sandbox / "gone/child.sch"));
    EXPECT_EQ(checkLowerLevelFolder(sandbox / "gone/child.sch", false, &message), 1);
    EXPECT_EQ(message.rfind("Non-existent directory specified for the subschematic.\nEdit the symbol", 0), 0u);
    for (const char* f : {"a.XNF", "a.xff", "dir.x/a.Xtf"}) EXPECT_TRUE(isGateArrayNetlistFile(f)) << f;
    for (const char* f : {"a.sch", "a.xnf.sch", "xnf", "a.xnf/b"}) EXPECT_FALSE(isGateArrayNetlistFile(f)) << f;
}

TEST_F(PageCommands, InstanceAndDefinitionEditing) {
    struct modes : instanceModeHost {
        int windows = 1, listed = 1, saveResult = 0, saves = 0;
        bool yes = false;
        std::vector<std::string> infos, asked;
        int windowsShowing(schematic&) override { return windows; }
        int timesListed(schematic&) override { return listed; }
        void information(const std::string& t) override { infos.push_back(t); }
        bool askYesNo(const std::string& t) override {
            asked.push_back(t);
            return yes;
        }
        int save(schematic&) override {
            ++saves;
            return saveResult;
        }
    };
    struct row {
        int windows;
        bool pageModified, yes;
        int result, instanceEdit, saves;
        bool refused;
    } rows[] = {
        {2, false, false, 1, 0, 0, true},   // another window shows the design
        {1, false, false, 0, 1, 0, false},  // nothing to save: attached at once
        {1, true, false, 1, 0, 0, false},   // No to saving ends
        {1, true, true, 0, 1, 1, false},
    };
    for (const row& r : rows) {
        auto d = design({"one"});
        showPage(*d, 1);
        if (r.pageModified) st.pg->state |= PAGE_MODIFIED;
        modes host;
        host.windows = r.windows;
        host.yes = r.yes;
        EXPECT_EQ(editSchematicInstance(st, host), r.result);
        EXPECT_EQ(d->instanceEdit, r.instanceEdit);
        EXPECT_EQ(host.saves, r.saves);
        EXPECT_EQ(host.infos.size(), r.refused ? 1u : 0u);
        if (r.pageModified) {
            ASSERT_EQ(host.asked.size(), 1u);
            EXPECT_EQ(host.asked[0], "Save all changes to " + path + "?    ");
        }
        d->applyTargets(0);
    }
    auto d = design({"one"});
    showPage(*d, 1);
    modes host;
    ASSERT_EQ(editSchematicInstance(st, host), 0);
    host.listed = 2;
    EXPECT_EQ(editSchematicDefinition(st, host), 1);
    EXPECT_EQ(d->instanceEdit, 1);
    host.listed = 1;
    host.saveResult = 804;
    EXPECT_EQ(editSchematicDefinition(st, host), 804);
    EXPECT_EQ(d->instanceEdit, 1) << "a failed save leaves the mode";
    host.saveResult = 0;
    EXPECT_EQ(editSchematicDefinition(st, host), 0);
    EXPECT_EQ(d->instanceEdit, 0);
}

TEST_F(PageCommands, PushIntoTheFirstItemWithALevelBelow) {
    struct recordingPush : pushHost {
        std::vector<std::string> calls;
        bool yes = false;
        void reportText(const std::string& text) override { calls.push_back("report " + text); }
        bool askYesNo(const std::string&) override {
            calls.push_back("ask");
            return yes;
        }
        void openInTextEditor(const std::string& file) override { calls.push_back("edit " + file); }
        int descend(const lowerLevel& level) override {
            calls.push_back("descend " + level.file + " " + level.instance + (level.isBlock ? " block" : " part"));
            return 0;
        }
    };
    // A hierarchy in a temporary folder: the level below in a folder of its own.
    ASSERT_EQ(::mkdir((sandbox / "below").c_str(), 0700), 0);
    sandbox.file("below/child.sch", "");
    auto d = design({"one"});
    showPage(*d, 1);
    struct row {
        const char* view;  // the DEFAULT view of the selected part (null: none)
        const char* refdes;
        bool yes;
        std::string expected;
    } rows[] = {
        {nullptr, "U1", false, ""},
        {"*ngspice", "U1", false, ""},
        {"below/child.sch", "U1", false, "descend " + (sandbox / "below/child.sch") + " U1 part"},
        {"below/child.sch", nullptr, false, "descend " + (sandbox / "below/child.sch") + " ? part"},
        {"gone/child.sch", "U1", false,
         "report Non-existent directory specified for the subschematic.\nEdit the symbol and use Edit/Set Schematic to "
         "correct: \n " +
             (sandbox / "gone/child.sch")},
        {"below/chip.XNF", "U1", true, "ask|edit " + (sandbox / "below/chip.XNF")},
        {"below/chip.xnf", "U1", false, "ask"},
    };
    for (const row& r : rows) {
        modeltest::testSymbol sym('p');
        if (r.view) sym.views.emplace_back("DEFAULT", std::string(r.view)[0] == '*' ? r.view : sandbox / r.view);
        part* p = modeltest::pageBuilder(*st.pg).addPart("SUB", point{100, 100}, r.refdes);
        p->symbol = &sym;
        recordingPush host;
        host.yes = r.yes;
        pushInto(st, host, {p});
        std::string calls;
        for (const std::string& c : host.calls) calls += (calls.empty() ? "" : "|") + c;
        EXPECT_EQ(calls, r.expected) << (r.view ? r.view : "no view");
        p->symbol = nullptr;
        st.pg->removePart(p);
        delete p;  // a removed part is the caller's
    }
}

// Push into a part whose level below is a procedure file: the first push writes a template for the
// part's procedure (its "model" attribute) into a new file and gives the part "plmodel" as one
// step; the next finds the procedure and checks it quietly; a procedure whose ports no longer
// match the pins is said to mismatch, with the problems in the messages. Each push opens the file.
TEST_F(PageCommands, PushIntoAProcedureWritesItsTemplateThenChecksIt) {
    struct recordingPush : pushHost {
        std::vector<std::string> calls;
        void reportText(const std::string& text) override { calls.push_back("report " + text); }
        void openInTextEditor(const std::string& file) override { calls.push_back("edit " + file); }
        void startMessages() override { calls.push_back("messages"); }
        void showMessages() override { calls.push_back("show"); }
        int descend(const lowerLevel&) override {
            calls.push_back("descend");
            return 0;
        }
        std::string all() const {
            std::string joined;
            for (const std::string& c : calls) joined += (joined.empty() ? "" : "|") + c;
            return joined;
        }
    };
    // Made first, so that it outlives the design's pages and their undo steps.
    modeltest::testSymbol sym('p');
    sym.addPin("A", 0, 0)->setErcType('i');
    sym.addPin("B", 0, 10)->setErcType('i');
    sym.addPin("Y", 40, 0)->setErcType('o');
    sym.views.emplace_back("DEFAULT", sandbox / "count.dsl");
    auto d = design({"one"});
    showPage(*d, 1);
    part* p = modeltest::pageBuilder(*st.pg).addPart("CNT", point{100, 100}, "U1");
    p->symbol = &sym;
    p->attributes->append(attribute::attributeByName("model", "COUNT"));
    const std::string file = sandbox / "count.dsl";

    recordingPush first;
    EXPECT_EQ(0, pushInto(st, first, {p}));
    EXPECT_EQ("messages|show|edit " + file, first.all());
    const std::string written = sandbox.read("count.dsl");
    for (const char* text : {"PROCEDURE COUNT ( ", "\tINPUT A, B ;", "\tOUTPUT Y ;", "END COUNT; "})
        EXPECT_NE(std::string::npos, written.find(text)) << text << "\n" << written;
    // The part shown is the step's new version, which names its procedure.
    part* named = nullptr;
    pageItemListIter it(&st.pg->parts);
    for (schitem* item = it.first(); item; item = it.next())
        if (item->findAttribute("plmodel")) named = static_cast<part*>(item);
    ASSERT_NE(nullptr, named);
    EXPECT_STREQ("COUNT", named->findAttribute("plmodel")->value);

    recordingPush again;
    EXPECT_EQ(0, pushInto(st, again, {named}));
    EXPECT_EQ("messages|show|edit " + file, again.all()) << "the procedure matches its pins";
    EXPECT_EQ(written, sandbox.read("count.dsl")) << "no second template";

    sandbox.file("count.dsl", "PROCEDURE COUNT ( INPUT A ; OUTPUT Y, Z ; )\nEND COUNT;\n");
    recordingPush changed;
    EXPECT_EQ(0, pushInto(st, changed, {named}));
    EXPECT_EQ("messages|show|report " + std::string(textProcedureMismatch) + "|edit " + file, changed.all());
}

}  // namespace

namespace {

// The Set Up Block dialog answering with a file name, or Cancel without one.
struct answeringSetup : blockSetupDialogHook {
    std::string answer;
    int asked = 0;
    int run(blockSetupRec* record) override {
        ++asked;
        if (answer.empty()) return cancel;
        record->fileName = answer;
        return ok;
    }
};

// A child design with two interface ports, whatever file is asked for.
struct portedChildren : subschematicHook {
    int opened = 0, released = 0;
    int open(const std::string&, const std::string&, const std::string&, void** child) override {
        ++opened;
        *child = this;
        return 0;
    }
    int collectPorts(void*, std::vector<port>* ports) override {
        *ports = {{"IN", 'i'}, {"OUT", 'o'}};
        return 0;
    }
    void release(void*) override { ++released; }
    void report(unsigned, const std::string&, int, int, int) override {}
};

struct recordingDescent : pushHost {
    std::vector<std::string> calls;
    int descend(const lowerLevel& level) override {
        calls.push_back(level.file + (level.isBlock ? " block" : " part"));
        return 0;
    }
};

TEST_F(PageCommands, PushIntoABlockWithoutAViewSetsItUpFirstAndCancelLeavesThePage) {
    answeringSetup setup;
    blockSetupDialogHook* previous = setBlockSetupDialog(&setup);
    auto d = design({"one"});
    showPage(*d, 1);
    block* b = block::newBlock();
    b->setId(d->nextItemId(), false);
    b->addToPage(st.pg, 0);
    const int stamp = st.pg->currentStamp;

    recordingDescent cancelled;
    EXPECT_EQ(pushInto(st, cancelled, {b}), 1);
    EXPECT_EQ(setup.asked, 1);
    EXPECT_TRUE(cancelled.calls.empty());
    EXPECT_EQ(st.pg->currentStamp, stamp) << "Cancel leaves no step";
    EXPECT_EQ(b->privateSymbol()->viewValue("DEFAULT"), nullptr);

    setup.answer = "kid.sch";
    recordingDescent pushed;
    EXPECT_EQ(pushInto(st, pushed, {b}), 0);
    ASSERT_EQ(pushed.calls.size(), 1u);
    EXPECT_EQ(pushed.calls[0], sandbox / "kid.sch" + " block") << "a new child lies beside its design";
    EXPECT_EQ(st.pg->undoStepName(), "Set Up Block");
    auto* now = dynamic_cast<block*>(st.pg->findItem(b->itemId));
    ASSERT_NE(now, nullptr);
    ASSERT_NE(now->privateSymbol()->viewValue("DEFAULT"), nullptr);
    EXPECT_STREQ(now->privateSymbol()->viewValue("DEFAULT"), "kid.sch");

    // Pushed again, the block goes down without asking.
    recordingDescent again;
    EXPECT_EQ(pushInto(st, again, {now}), 0);
    EXPECT_EQ(setup.asked, 2);
    EXPECT_EQ(again.calls.size(), 1u);
    setBlockSetupDialog(previous);
}

TEST_F(PageCommands, ABlockComingBackFromItsChildTakesPinsFromThePortsOnce) {
    portedChildren children;
    subschematicHook* previous = setSubschematicHook(&children);
    auto d = design({"one"});
    showPage(*d, 1);
    block* b = block::newBlock();
    b->setId(d->nextItemId(), false);
    b->addToPage(st.pg, 0);
    EXPECT_EQ(blockPinsFromChild(st, static_cast<int>(b->itemId)), 0) << "no view: no child";
    b->privateSymbol()->setView("DEFAULT", "kid.sch");
    EXPECT_EQ(blockPinsFromChild(st, static_cast<int>(b->itemId)), 1);
    auto* now = dynamic_cast<block*>(st.pg->findItem(b->itemId));
    ASSERT_NE(now, nullptr);
    ASSERT_EQ(now->privateSymbol()->pins.count(), 2);
    EXPECT_STREQ(now->privateSymbol()->pins.pinAt(0)->getName(), "IN");
    EXPECT_STREQ(now->privateSymbol()->pins.pinAt(1)->getName(), "OUT");
    EXPECT_EQ(now->pinCount, 2);
    EXPECT_EQ(children.opened, children.released);
    // A block that has pins keeps them: the user's own reshaping is never redone.
    EXPECT_EQ(blockPinsFromChild(st, static_cast<int>(b->itemId)), 0);
    setSubschematicHook(previous);
}

}  // namespace
