// The save questions of the running editor headless: Exit asks each design's question once, and
// closing one of several windows of a design asks only for that window's page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/tests/apprun.h"
#include "editor/designview/analysis/boardcommands.h"
#include "editor/commandframe/commandcontext.h"
#include "editor/designview/designcommands.h"
#include "editor/designview/page/pagecommands.h"
#include "editor/designview/options/pagesetupbodies.h"
#include "editor/designview/editdesignview.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/document/schematic.h"
#include "editor/model/page.h"
#include "editor/window/edstate.h"
#include "platform/base/msgloop.h"
#include "platform/ui/frame.h"
#include "platform/ui/msgbox.h"

namespace {

class SaveQuestions : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        design = fixture("designs/a.sch");
        fixture("designs/parts.slb");
        ini = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
    }
    CDraftwellDoc* document() const {
        const auto docs = app->schematicTemplate->documents();
        return docs.empty() ? nullptr : dynamic_cast<CDraftwellDoc*>(docs.front());
    }
    // The boxes shown whose text holds `text`.
    int asked(const std::string& text) const {
        int n = 0;
        for (const ui::ShownBox& b : responder->boxes()) n += b.text.find(text) != std::string::npos;
        return n;
    }
    std::string design, ini;
};

TEST_F(SaveQuestions, ExitAsksOnceForAChangedDesignAndNoEndsTheProgram) {
    ASSERT_TRUE(start({"-i", ini, design}));
    CDraftwellDoc* doc = document();
    ASSERT_TRUE(doc && doc->design);
    doc->design->markNeedsSave();
    const std::string before = sandbox.read("a.sch");
    responder->onMessageBox(IDNO, "Save all changes");
    const HWND frame = app->frame()->hwnd();
    SendMessage(frame, WM_CLOSE, 0, 0);
    plat::pumpPending();
    EXPECT_EQ(1, asked("Save all changes")) << "asked once";
    EXPECT_EQ(1u, responder->boxes().size());
    EXPECT_FALSE(IsWindow(frame)) << "No lets the program end";
    EXPECT_EQ(before, sandbox.read("a.sch")) << "No writes nothing";
}

// The close box of one of two windows on a design: the window's changed page is asked about
// (Cancel keeps the window, No closes it and keeps the page's change in the design); the last
// window asks the design's question once and closes the document.
TEST_F(SaveQuestions, TheCloseBoxClosesTheWindowsLevelAskingForItsPage) {
    ASSERT_TRUE(start({"-i", ini, design}));
    CDraftwellDoc* doc = document();
    ASSERT_TRUE(doc && doc->design);
    ASSERT_TRUE(app->schematicTemplate->newWindow(*doc));
    ASSERT_EQ(2u, doc->views().size());
    auto* second = dynamic_cast<editDesignView*>(doc->views().back());
    ASSERT_TRUE(second && second->editState());
    second->showPage(2);
    schState* st = second->editState();
    ASSERT_EQ(2, st->pageNumber);
    ASSERT_TRUE(st->pg);
    st->pg->setTitle("changed");
    st->pg->markModified(1);
    const HWND secondFrame = second->frame()->hwnd();

    responder->onMessageBox(IDCANCEL, "Save changes to current page?");
    SendMessage(secondFrame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(secondFrame)) << "Cancel keeps the window";
    responder->onMessageBox(IDNO, "Save changes to current page?");
    SendMessage(secondFrame, WM_CLOSE, 0, 0);
    plat::pumpPending();
    EXPECT_FALSE(IsWindow(secondFrame)) << "No closes it";
    ASSERT_EQ(1u, doc->views().size());
    EXPECT_EQ(2, doc->design->pageCount());
    EXPECT_EQ("changed", doc->design->pageTitles().at(1)) << "the change is still in the open design";
    EXPECT_EQ(2, asked("Save changes to current page?"));

    // The last window: the design's question, once; No closes the document.
    responder->onMessageBox(IDNO, "Save all changes");
    const HWND firstFrame = doc->views().front()->frame()->hwnd();
    SendMessage(firstFrame, WM_CLOSE, 0, 0);
    plat::pumpPending();
    EXPECT_FALSE(IsWindow(firstFrame));
    EXPECT_TRUE(app->schematicTemplate->documents().empty());
    EXPECT_EQ(1, asked("Save all changes"));
    EXPECT_EQ(3u, responder->boxes().size());
}

// Opening a design with the board tool as the layout format: the change file the board tool left
// beside it runs through Back Annotate; a design without one, or a format the settings do not
// describe, opens without a word.
TEST_F(SaveQuestions, OpeningADesignWithTheBoardToolsChangeFileRunsItsBackAnnotation) {
    for (const char* f : {"board/loose.sch", "board/nand.slb", "board/nand.plb"}) fixture(f);
    const std::string loose = sandbox / "loose.sch";
    const std::string other = sandbox.file("other.sch", sandbox.read("loose.sch"));
    ini = sandbox.file("board.ini",
                       "[Draftworks]\nAUTOSAVE=0\nLAYOUTFORMAT=LARKSPAN\n"
                       "[Draftworks INTERFACES]\nLARKSPAN=EXT:.lnl ECOEXT:.eco\n");
    ASSERT_TRUE(start({"-i", ini}));
    // Without a change file beside it the design opens without a word.
    ASSERT_TRUE(app->openDocumentFile(other));
    EXPECT_TRUE(responder->events().empty());
    // Nor without a description of the format.
    sandbox.file("loose.eco", "*Tellurow backwardECO\n*ECOgroupheader 200\n150\n*refrename 201\nU2 U7\n");
    cfg_LAYOUTFORMAT.assign("UNDESCRIBED");
    EXPECT_TRUE(autoBackAnnotationFile(*dynamic_cast<CDraftwellDoc*>(app->openDocumentFile(other))->design).empty());
    cfg_LAYOUTFORMAT.assign("LARKSPAN");
    // With one, the run of Back Annotate: its question (no layout netlist was made) and its
    // preview list, cancelled here.
    responder->onMessageBox(IDYES, "Preview the back annotation?");
    responder->onDialog("DLGECOLIST_SCH").press(IDCANCEL);
    ASSERT_TRUE(app->openDocumentFile(loose));
    EXPECT_EQ((std::vector<std::string>{"dialog DLGECOLIST_SCH"}),
              std::vector<std::string>(responder->events().end() - 1, responder->events().end()));
}

// File > Close on the top of a hierarchy with a level below open: 29140 first (No keeps every
// window), then the design's own question, once; the documents below close with it.
TEST_F(SaveQuestions, FileCloseOnTheTopOfAnOpenHierarchyWarnsThenAsksOnce) {
    const std::string b = fixture("designs/b.sch");
    ASSERT_TRUE(start({"-i", ini, b}));
    CDraftwellDoc* root = document();
    ASSERT_TRUE(root && root->design);
    schematic* child = nullptr;
    ASSERT_EQ(app->designList()->openSchematic(design, root->design, "1;1:", nullptr, &child, 0), 0);
    auto* below = dynamic_cast<CDraftwellDoc*>(app->schematicTemplate->openDocumentFile(std::string()));
    ASSERT_TRUE(below);
    below->setDesign(child);
    root->design->markNeedsSave();
    app->frame()->mdiActivate(root->views().front()->frame());
    ASSERT_EQ(root, app->frame()->activeDocument());

    responder->onMessageBox(IDNO, "every level of the hierarchy");
    SendMessage(app->frame()->hwnd(), WM_COMMAND, ID_FILE_CLOSE, 0);
    EXPECT_EQ(2u, app->schematicTemplate->documents().size()) << "No keeps every window";
    responder->onMessageBox(IDYES, "every level of the hierarchy");
    responder->onMessageBox(IDNO, "Save all changes");
    SendMessage(app->frame()->hwnd(), WM_COMMAND, ID_FILE_CLOSE, 0);
    EXPECT_TRUE(app->schematicTemplate->documents().empty());
    EXPECT_EQ(1, asked("Save all changes"));
    EXPECT_EQ(3u, responder->boxes().size());
}

// A library change (Editor Configuration) on an untouched page, of a new design and of an opened
// one: no page question, the page still there, read again, and nothing for the design to save.
TEST_F(SaveQuestions, AnUntouchedPageIsNotAskedAboutAfterALibraryChange) {
    struct libraryChange : pageSetupHost {
        bool runEditorConfiguration(schState&, bool* libraries, bool* pageSettings) override {
            *libraries = true;
            *pageSettings = false;
            return true;
        }
        void releaseLibraries() override { programContext()->releaseLibraries(); }
        int loadPartLibraries() override { return programContext()->loadPartLibraries(); }
        void unloadPageIfLastWindow(schematic& design, int number) override { design.unloadPage(number); }
    };
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "a.sch" : "new design");
        std::vector<std::string> arguments = {"-i", ini};
        if (opened) arguments.push_back(design);
        ASSERT_TRUE(start(arguments));
        CDraftwellDoc* doc = document();
        auto* view = doc ? dynamic_cast<editDesignView*>(doc->views().front()) : nullptr;
        ASSERT_TRUE(view && view->editState() && view->editState()->pg);
        schState& st = *view->editState();
        const int pages = doc->design->pageCount();
        const std::size_t boxes = responder->boxes().size();
        libraryChange change;
        std::unique_ptr<pageCommandHost> pageHost = makeWindowPageHost(*view);
        optcmd::editorConfiguration(change, *pageHost, st);
        EXPECT_EQ(boxes, responder->boxes().size()) << "no question";
        EXPECT_EQ(pages, doc->design->pageCount());
        ASSERT_TRUE(st.pg);
        EXPECT_EQ(1, st.pageNumber);
        EXPECT_EQ(0, st.pg->state & PAGE_MODIFIED) << "the page read again is not a change";
        EXPECT_TRUE(doc->saveModified()) << "nothing to save, nothing asked";
        EXPECT_EQ(boxes, responder->boxes().size());
        stop();
    }
}

}  // namespace
