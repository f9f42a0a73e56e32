// A design's window in the program, headless: what the program's main frame shows of it (the title
// naming the page, the status line's command and message panes) and the program's loop keeping
// Space and Delete in text and combo controls.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "editor/designview/designsave.h"
#include "editor/dialogs/finddlg.h"
#include "editor/designview/editdesignview.h"
#include "editor/document/schematic.h"
#include "editor/foundation/zfile.h"
#include "editor/designview/part/partcommands.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/app/tests/apprun.h"
#include "editor/draw/devices/window.h"
#include "editor/model/pagelists.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/controls.h"
#include "platform/ui/richedit.h"

namespace {

class DesignView : public AppRunTest {
protected:
    editDesignView* open(const std::string& path) {
        if (!start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n")})) return nullptr;
        if (!path.empty() && !app->openDocumentFile(path)) return nullptr;
        return dynamic_cast<editDesignView*>(app->frame()->activeView());
    }
    // Two design windows, a.sch and then b.sch (active); false when either did not open.
    bool openTwo(editDesignView*& a, editDesignView*& b) {
        fixture("designs/parts.slb");
        a = open(fixture("designs/a.sch"));
        if (!a || !app->openDocumentFile(fixture("designs/b.sch"))) return false;
        b = dynamic_cast<editDesignView*>(app->frame()->activeView());
        return b && b != a;
    }
    ui::CommandState update(UINT id) { return app->frame()->routeUpdate(id); }
    // The page as the design file would hold it.
    std::string pageText(page& pg) {
        {
            zfile out(pathName(sandbox / "page.txt"), "w+b");
            long length = 0;
            EXPECT_EQ(0, pg.write(&out, &length));
            out.close();
        }
        return sandbox.read("page.txt");
    }
    static constexpr UINT nextPage = 4866, previousPage = 4865, selectAll = 57642, deleteItems = 4358, undo = 57643,
                          save = 57603;
};

// Next Page and Previous Page show the page turned to fitted into the window, whatever the
// zoom of the page before (a large page's items would otherwise lie off the window, which stays
// blank), and the program's title names the page.
TEST_F(DesignView, PageTurnsShowThePageFittedWithItsNumberInTheTitle) {
    fixture("designs/parts.slb");
    // a.sch with a second page whose two parts lie 15,000 units apart (a design far larger than
    // its first page).
    std::ifstream in(fixture("designs/a.sch"));
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    const std::string c2 = "part 40 C 100 100 h\na 0 ap 13 0 0 0 hln 100 REFDES=C2\n";
    const std::string c3 = "part 41 C 15000 12000 h\na 0 ap 13 0 0 0 hln 100 REFDES=C3\n";
    const std::size_t at = text.find(c2);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + c2.size(), c3);
    const std::string index = "pageloc 2 613 272 second";
    text.replace(text.find(index), index.size(), "pageloc 2 613 " + std::to_string(272 + c3.size()) + " second");
    editDesignView* view = open(sandbox.file("big.sch", text));
    ASSERT_NE(view, nullptr);
    schState* st = view->editState();
    ASSERT_TRUE(st && st->window && st->window->device);
    RECT client{};
    GetClientRect(view->hwnd(), &client);
    // Every pin of the page shown lies inside the window.
    auto pinsInside = [&] {
        int outside = 0, pins = 0;
        st->window->device->beginDraw(1, nullptr, nullptr);
        pageItemListIter it(&st->pg->parts);
        for (schitem* item = it.first(); item; item = it.next()) {
            auto* p = static_cast<epart*>(item);
            for (int i = 0; i < p->pinCount; ++i, ++pins) {
                point at = p->pins[i].at;
                st->window->device->logicalToDevice(&at);
                if (at.x < 0 || at.y < 0 || at.x > client.right || at.y > client.bottom) ++outside;
            }
        }
        st->window->device->endDraw(1, nullptr);
        return pins > 0 && outside == 0;
    };
    auto title = [&] {
        char t[512] = {};
        GetWindowText(app->frame()->hwnd(), t, sizeof t);
        return std::string(t);
    };
    app->frame()->routeCommand(4866);  // Next Page
    ASSERT_EQ(2, st->pageNumber);
    ASSERT_EQ(2, st->pg->parts.count());
    EXPECT_TRUE(pinsInside()) << "page 2 fitted";
    EXPECT_NE(std::string::npos, title().find("big.sch  p.2")) << title();
    app->frame()->routeCommand(4865);  // Previous Page
    ASSERT_EQ(1, st->pageNumber);
    EXPECT_TRUE(pinsInside()) << "page 1 fitted";
    EXPECT_NE(std::string::npos, title().find("big.sch  p.1")) << title();
}

// A page turned away from that holds nothing a read of it would not give back leaves memory and is
// read again when shown: the same page, the same item ids, the design as unchanged as before.
TEST_F(DesignView, APageLeftUnchangedIsLetGoAndComesBackAsItWas) {
    fixture("designs/parts.slb");
    editDesignView* view = open(fixture("designs/a.sch"));
    ASSERT_NE(view, nullptr);
    schState* st = view->editState();
    ASSERT_TRUE(st && st->design && st->pg);
    schematic& design = *st->design;
    const std::string first = pageText(*st->pg);
    ASSERT_NE(std::string::npos, first.find("REFDES=R2"));
    const std::uint32_t ids = design.nextId;
    for (int round = 0; round < 2; ++round) {
        app->frame()->routeCommand(nextPage);
        ASSERT_EQ(2, st->pageNumber);
        EXPECT_EQ(nullptr, design.findRecord(1)->pg) << "page 1 let go, round " << round;
        app->frame()->routeCommand(previousPage);
        ASSERT_EQ(1, st->pageNumber);
        EXPECT_EQ(nullptr, design.findRecord(2)->pg) << "page 2 let go, round " << round;
        ASSERT_NE(nullptr, st->pg);
        EXPECT_EQ(first, pageText(*st->pg)) << "round " << round;
    }
    EXPECT_EQ(ids, design.nextId) << "the reads handed out no ids";
    EXPECT_FALSE(hasUnsavedChanges(design));
    EXPECT_TRUE(responder->boxes().empty()) << "nothing asked";
}

// Pages visited in turn with edits on them: a page kept with its change (No) stays with its undo
// steps, one written into its page file (Yes) is let go and comes back with its change; Undo,
// Save and a reopening show every edit kept.
TEST_F(DesignView, EditsOnPagesVisitedInTurnAreKeptThroughUndoSaveAndReopening) {
    fixture("designs/parts.slb");
    const std::string path = fixture("designs/a.sch");
    editDesignView* view = open(path);
    ASSERT_NE(view, nullptr);
    schState* st = view->editState();
    ASSERT_TRUE(st && st->design && st->pg);
    schematic* design = st->design;
    ASSERT_EQ(3, st->pg->parts.count());
    const std::string firstBefore = pageText(*st->pg);
    // Everything on the page deleted, then the page turned with the answer to its question.
    auto emptyAndTurn = [&](int answer, UINT turn, int to) {
        app->frame()->routeCommand(selectAll);
        app->frame()->routeCommand(deleteItems);
        EXPECT_EQ(0, st->pg->parts.count());
        responder->onMessageBox(answer, "Save changes to current page?");
        app->frame()->routeCommand(turn);
        return st->pageNumber == to;
    };
    // Page 1 kept with No on the way to page 2.
    ASSERT_TRUE(emptyAndTurn(IDNO, nextPage, 2));
    EXPECT_NE(nullptr, design->findRecord(1)->pg) << "page 1 with its change stays";
    // Page 2 written with Yes on the way back.
    ASSERT_EQ(1, st->pg->parts.count());
    ASSERT_TRUE(emptyAndTurn(IDYES, previousPage, 1));
    EXPECT_EQ(nullptr, design->findRecord(2)->pg) << "page 2, written into its page file, let go";
    // Page 1 still has its step: Undo brings the parts back.
    EXPECT_EQ(0, st->pg->parts.count());
    app->frame()->routeCommand(undo);
    EXPECT_EQ(3, st->pg->parts.count());
    responder->onMessageBox(IDNO, "Save changes to current page?");
    app->frame()->routeCommand(nextPage);
    ASSERT_EQ(2, st->pageNumber);
    EXPECT_EQ(0, st->pg->parts.count()) << "page 2 read back with its change";
    app->frame()->routeCommand(previousPage);
    ASSERT_EQ(1, st->pageNumber);
    EXPECT_EQ(3, st->pg->parts.count());
    EXPECT_NE(nullptr, st->pg->findAttribute("PAGETITLE", "filter"));
    app->frame()->routeCommand(save);
    EXPECT_FALSE(hasUnsavedChanges(*design));

    // Opened again: page 1 as it was before the delete its undo took back, page 2 empty.
    stop();
    view = open(path);
    ASSERT_NE(view, nullptr);
    st = view->editState();
    ASSERT_TRUE(st && st->pg);
    EXPECT_EQ(3, st->pg->parts.count());
    EXPECT_EQ(firstBefore, pageText(*st->pg));
    app->frame()->routeCommand(nextPage);
    ASSERT_EQ(2, st->pageNumber);
    EXPECT_EQ(0, st->pg->parts.count());
}

// The status line's command pane names what Repeat would run in the active window: a window
// with nothing to repeat shows no command, not the one another window ran last.
TEST_F(DesignView, TheCommandPaneFollowsTheActiveWindowsRepeat) {
    editDesignView *a = nullptr, *b = nullptr;
    ASSERT_TRUE(openTwo(a, b));
    auto commandPane = [&] { return ui::statusText(app->frame()->statusBar(), 2); };
    app->frame()->mdiActivate(a->frame());
    app->frame()->routeCommand(57642);  // Select All
    app->frame()->routeCommand(4358);   // Delete
    ASSERT_EQ("Cmd: Delete", commandPane());
    app->frame()->mdiActivate(b->frame());
    EXPECT_EQ("", commandPane()) << "b has nothing to repeat";
    app->frame()->mdiActivate(a->frame());
    EXPECT_EQ("Cmd: Delete", commandPane()) << "Repeat in a runs Delete again";
}

// Esc ends the wire tool but leaves Wire the command Repeat (Space) starts again: the command pane
// goes on naming it, and Repeat does start the wire tool (the pane and Repeat agree).
TEST_F(DesignView, AfterEscEndsTheWireToolThePaneNamesWhatRepeatStarts) {
    fixture("designs/parts.slb");
    editDesignView* view = open(fixture("designs/a.sch"));
    ASSERT_NE(view, nullptr);
    schState* st = view->editState();
    ASSERT_NE(st, nullptr);
    auto commandPane = [&] { return ui::statusText(app->frame()->statusBar(), 2); };
    app->frame()->routeCommand(4612);  // Draw > Wire
    ASSERT_EQ(2, st->actionState) << "the wire's first point is awaited";
    ASSERT_EQ("Cmd: Wire", commandPane());
    app->frame()->routeCommand(32768);  // Esc
    ASSERT_EQ(1, st->actionState) << "Esc ended the wire tool";
    EXPECT_EQ("Cmd: Wire", commandPane());
    ASSERT_TRUE(update(4609).enabled) << "Repeat";
    app->frame()->routeCommand(4609);
    MSG msg{};
    // Repeat posts the command: run what the queue holds (a bounded number of messages).
    for (int i = 0; i < 200 && st->actionState == 1 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i)
        DispatchMessage(&msg);
    EXPECT_EQ(2, st->actionState) << "Repeat started the wire tool";
    EXPECT_EQ("Cmd: Wire", commandPane());
}

// The status line's message pane says what the last command came to, and no longer once the next
// command runs: Edit > Symbol without a part says so, then View > Redraw leaves the pane empty.
TEST_F(DesignView, TheNextCommandTakesAFailedCommandsWordOffTheStatusLine) {
    fixture("designs/parts.slb");
    editDesignView* view = open(fixture("designs/a.sch"));
    ASSERT_NE(view, nullptr);
    auto messagePane = [&] { return ui::statusText(app->frame()->statusBar(), 1); };
    view->editState()->first.clear();
    cfg_WarnUndoRedoSymlib.setValue(0);  // no question before the symbol is looked for
    app->frame()->routeCommand(4362);    // Edit > Symbol, nothing selected
    cfg_WarnUndoRedoSymlib.setValue(1);
    cfg_WarnUndoRedoSymlib.changed = 0;
    ASSERT_EQ(partmsg::noSymbolSelected, messagePane());
    app->frame()->routeCommand(5128);  // View > Redraw
    EXPECT_EQ("", messagePane());
}

// Space and Delete stay in a text or combo control with the focus; elsewhere they are the
// window's keys.
TEST_F(DesignView, SpaceAndDeleteStayInTextAndComboControls) {
    fixture("designs/parts.slb");
    editDesignView* view = open(fixture("designs/a.sch"));
    ASSERT_NE(view, nullptr);
    const HWND frame = app->frame()->hwnd();
    struct control {
        const char* kind;
        bool keeps;
    };
    for (control c : {control{WC_EDIT, true}, control{WC_COMBOBOX, true}, control{RICHEDIT_CLASS, true},
                      control{WC_BUTTON, false}}) {
        const HWND h = CreateWindowEx(0, c.kind, "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, frame, 0, 0, nullptr);
        ASSERT_NE(h, 0u) << c.kind;
        SetFocus(h);
        for (UINT key : {static_cast<UINT>(VK_SPACE), static_cast<UINT>(VK_DELETE)}) {
            const MSG m{h, WM_KEYDOWN, key, 1, 0, {}};
            EXPECT_EQ(c.keeps, keyStaysInControl(m)) << c.kind << " " << key;
        }
        const MSG other{h, WM_KEYDOWN, 'A', 1, 0, {}};
        EXPECT_FALSE(keyStaysInControl(other)) << c.kind;
        DestroyWindow(h);
    }

    // Through the program's loop: Delete in an edit control does not run the window's Delete
    // (which, run, becomes the command Repeat runs); in the design's window it does.
    app->installLoopHooks();
    app->keepControlKeys();
    schState* st = view->editState();
    app->frame()->routeCommand(57642);  // Select All: Delete has something to take
    ASSERT_TRUE(update(4358).enabled);
    st->toolCommand = 0;
    const HWND edit = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, frame, 0, 0, nullptr);
    SetFocus(edit);
    PostMessage(edit, WM_KEYDOWN, VK_DELETE, 1);
    plat::pumpPending();
    EXPECT_EQ(0, st->toolCommand) << "the key stayed in the control";
    SetFocus(view->hwnd());
    PostMessage(view->hwnd(), WM_KEYDOWN, VK_DELETE, 1);
    plat::pumpPending();
    EXPECT_EQ(4358, st->toolCommand) << "Delete in the window ran the command";
    DestroyWindow(edit);
    app->removeLoopHooks();
}

// A design opened from elsewhere (another start handing its file over, the tool link's File Open)
// while the untouched design of the start waits in a dialog of its own window's command (Edit >
// Find): the design opens in a window of its own, and the command goes on with the design it began
// on. (Before, the start's design was replaced in its window under the dialog.)
TEST_F(DesignView, ADesignOpenedWhileTheStartsWindowWaitsInACommandOpensBesideIt) {
    fixture("designs/parts.slb");
    const std::string other = fixture("designs/a.sch");
    editDesignView* start = open("");
    ASSERT_NE(start, nullptr);
    schematic* untitled = start->editState()->design;
    ASSERT_NE(untitled, nullptr);
    ui::Document* openedMeanwhile = nullptr;
    responder->onDialog("DLGSRCH")
        .call([&](HWND) { openedMeanwhile = app->openDocumentFile(other); })
        .setText(mgrSrch::idName, "REFDES")
        .press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(57636));  // Edit > Find
    ASSERT_NE(openedMeanwhile, nullptr);
    EXPECT_EQ(other, openedMeanwhile->path());
    EXPECT_NE(openedMeanwhile, start->document()) << "opened beside the window in its command";
    EXPECT_EQ(untitled, start->editState()->design) << "the command's window kept its design";
}

// The program asked to end while a design's window waits in a dialog of its command (the workspace
// manager's Close All reaches the editor as the close of its main window, through the bridge): the
// window and its design stay until the command is done, and the program ends then.
TEST_F(DesignView, TheProgramAskedToEndWhileAWindowWaitsInACommandEndsOnceTheCommandIsDone) {
    fixture("designs/parts.slb");
    editDesignView* view = open(fixture("designs/a.sch"));
    ASSERT_NE(view, nullptr);
    const HWND main = app->frame()->hwnd();
    const HWND window = view->hwnd();
    bool keptWhileWaiting = false;
    responder->onDialog("DLGSRCH")
        .call([&](HWND) {
            SendMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
            keptWhileWaiting = IsWindow(window) && IsWindow(main);
        })
        .setText(mgrSrch::idName, "REFDES")
        .press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(57636));  // Edit > Find
    EXPECT_TRUE(keptWhileWaiting);
    MSG msg{};
    for (int i = 0; i < 200 && IsWindow(main) && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
    EXPECT_FALSE(IsWindow(main)) << "the program ended once the command was done";
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {}
}

}  // namespace
