// The frame demonstration driven through the model, with no display: menus, accelerators, update
// handlers, two kinds of documents, the Window menu, save questions, the recent-file list, bar and
// placement state across a restart, the clipboard and dropped files.
#include "platform/wx/tests/framedemo.h"

#include "platform/base/msgloop.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/controls.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

using namespace ui;

class FrameDemo : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        resetForTests();
        setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        start();
    }

    void TearDown() override {
        stop();
        resetForTests();
    }

    void start() {
        framedemo::Hooks h;
        h.log = [this](const std::string& l) { lines.push_back(l); };
        app = framedemo::makeApplication(h);
        frame = framedemo::createMainFrame(*app, SW_SHOWNORMAL, &show);
        ASSERT_NE(frame, nullptr);
        ShowWindow(frame->hwnd(), show);
        app->installLoopHooks();
        pump();
    }

    void stop() {
        if (frame && IsWindow(frame->hwnd())) DestroyWindow(frame->hwnd());
        delete frame;
        frame = nullptr;
        app.reset();
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {}
    }

    void pump() { plat::pumpPending(MSGF_USER); }

    // A key as the screen gives it: posted to the focus window, taken by the program's loop.
    void key(UINT vk, bool ctrl = false, bool shift = false) {
        plat::setKeyState(VK_CONTROL, ctrl);
        plat::setKeyState(VK_SHIFT, shift);
        HWND target = GetFocus() ? GetFocus() : frame->hwnd();
        PostMessage(target, WM_KEYDOWN, vk, 1);
        PostMessage(target, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
        pump();
        plat::setKeyState(VK_CONTROL, false);
        plat::setKeyState(VK_SHIFT, false);
    }

    bool choose(const std::vector<std::string>& path) {
        const bool ok = chooseMenuCommand(frame->hwnd(), path);
        pump();
        return ok;
    }

    std::string write(const std::string& name, const std::string& text) {
        const std::string p = sandbox / name;
        std::ofstream(p) << text;
        return p;
    }

    std::string title(HWND h) {
        char t[256] = {};
        GetWindowText(h, t, sizeof t);
        return t;
    }

    bool logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    std::unique_ptr<Application> app;
    MainFrame* frame = nullptr;
    int show = 0;
    std::vector<std::string> lines;
};

TEST_F(FrameDemo, MenuCommandsAndAcceleratorsReachTheirHandlers) {
    EXPECT_TRUE(choose({"File", "New"}));
    ASSERT_NE(frame->activeDocument(), nullptr);
    EXPECT_EQ(frame->activeDocument()->title(), "Schematic1");
    EXPECT_EQ(title(frame->hwnd()), "Frame Demo - Schematic1");
    // The schematic's own menu bar is shown while its window is active.
    EXPECT_EQ(GetMenu(frame->hwnd()), frame->currentMenu());
    EXPECT_EQ(frame->currentMenu(), frame->activeDocument()->docTemplate()->menu());

    key('N', true);  // Ctrl+N
    EXPECT_EQ(frame->activeDocument()->title(), "Schematic2");
    key(VK_F5);
    EXPECT_TRUE(framedemo::gridShown());
    EXPECT_TRUE(choose({"View", "Grid"}));
    EXPECT_FALSE(framedemo::gridShown());
    // Ctrl alone, or Shift+F5, is not the accelerator.
    key(VK_F5, false, true);
    EXPECT_FALSE(framedemo::gridShown());
    EXPECT_FALSE(choose({"File", "No such item"}));
}

TEST_F(FrameDemo, UpdateHandlersSetItemsBeforeThePopupOpens) {
    const HMENU bar = GetMenu(frame->hwnd());
    const HMENU file = GetSubMenu(bar, 0);
    HMENU view = GetSubMenu(bar, 1);
    initMenuPopup(frame->hwnd(), view, 1);
    EXPECT_FALSE(GetMenuState(view, framedemo::kGridCommand, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(view, ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
    key(VK_F5);
    initMenuPopup(frame->hwnd(), view, 1);
    EXPECT_TRUE(GetMenuState(view, framedemo::kGridCommand, MF_BYCOMMAND) & MF_CHECKED);
    // With no document, Save is not in this menu and the recent-file entry is greyed.
    initMenuPopup(frame->hwnd(), file, 0);
    EXPECT_TRUE(GetMenuState(file, ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);

    // In a document's menu, Paste follows the clipboard and Save needs a document.
    choose({"File", "New"});
    const HMENU docBar = GetMenu(frame->hwnd());
    const HMENU edit = GetSubMenu(docBar, 1);
    initMenuPopup(frame->hwnd(), edit, 1);
    EXPECT_TRUE(GetMenuState(edit, ID_EDIT_PASTE, MF_BYCOMMAND) & MF_GRAYED);
    // A disabled command's accelerator does nothing.
    key('V', true);
    EXPECT_FALSE(logged("paste"));
    key('C', true);
    initMenuPopup(frame->hwnd(), edit, 1);
    EXPECT_FALSE(GetMenuState(edit, ID_EDIT_PASTE, MF_BYCOMMAND) & MF_GRAYED);

    // Menu help goes to the status bar while the user is on an item.
    menuItemSelected(frame->hwnd(), edit, ID_EDIT_COPY, 0);
    EXPECT_EQ(frame->messageText(), "Copy the selection to the clipboard");
    endMenuLoop(frame->hwnd());
    EXPECT_EQ(frame->messageText(), "For Help, Press F1");
}

TEST_F(FrameDemo, TwoKindsOpenAndASecondOpenActivatesTheFirstWindow) {
    const std::string sch = write("amp.sch", "amplifier");
    const std::string sym = write("parts.sym", "resistor");
    Document* a = app->openDocumentFile(sch);
    Document* b = app->openDocumentFile(sym);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->docTemplate(), app->templates()[0].get());
    EXPECT_EQ(b->docTemplate(), app->templates()[1].get());
    EXPECT_EQ(framedemo::documentText(*b), "resistor");
    EXPECT_EQ(frame->activeDocument(), b);
    EXPECT_EQ(frame->children().size(), 2u);
    EXPECT_EQ(app->openDocumentFile(sandbox / "./amp.sch"), a);
    EXPECT_EQ(frame->children().size(), 2u);
    EXPECT_EQ(frame->activeDocument(), a);
    EXPECT_EQ(GetMenu(frame->hwnd()), a->docTemplate()->menu());
    // WM_MDIGETACTIVE answers as the client window would.
    EXPECT_EQ(static_cast<HWND>(SendMessage(frame->mdiClient(), WM_MDIGETACTIVE, 0, 0)),
              a->views().front()->frame()->hwnd());
    // A file that cannot be read is refused with a message and nothing opens.
    ScriptedResponder responder;
    responder.onMessageBox(IDOK, "Cannot open");
    EXPECT_EQ(app->openDocumentFile(sandbox / "missing.sch"), nullptr);
    EXPECT_EQ(frame->children().size(), 2u);
}

TEST_F(FrameDemo, NewWindowNumbersTitlesAndWindowMenuListsChildren) {
    Document* d = app->openDocumentFile(write("amp.sch", "x"));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(choose({"Window", "New Window"}));
    ASSERT_EQ(d->views().size(), 2u);
    EXPECT_EQ(title(d->views()[0]->frame()->hwnd()), "amp.sch:1");
    EXPECT_EQ(title(d->views()[1]->frame()->hwnd()), "amp.sch:2");
    EXPECT_EQ(title(frame->hwnd()), "Frame Demo - amp.sch:2");
    const HMENU window = GetSubMenu(GetMenu(frame->hwnd()), 3);
    initMenuPopup(frame->hwnd(), window, 3);
    char text[64];
    GetMenuString(window, AFX_IDM_FIRST_MDICHILD + 1, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&2 amp.sch:2");
    EXPECT_TRUE(GetMenuState(window, AFX_IDM_FIRST_MDICHILD + 1, MF_BYCOMMAND) & MF_CHECKED);
    ASSERT_TRUE(choose({"Window", "1 amp.sch:1"}));
    EXPECT_EQ(frame->activeChild(), d->views()[0]->frame());
    key(VK_F6, true);  // Ctrl+F6: the next child
    EXPECT_EQ(frame->activeChild(), d->views()[1]->frame());
    // Closing one window leaves the document open and its title loses the number.
    lines.clear();
    SendMessage(d->views()[1]->frame()->hwnd(), WM_CLOSE, 0, 0);
    ASSERT_EQ(d->views().size(), 1u);
    EXPECT_EQ(title(d->views()[0]->frame()->hwnd()), "amp.sch");
    // The window active before the closed one is active again.
    EXPECT_EQ(frame->activeChild(), d->views()[0]->frame());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("activate amp.sch", 0), 0u);
}

// A view may name more than its document in its window's caption (the page it shows): the
// frame's title follows the active window's caption as it changes.
TEST_F(FrameDemo, TheFrameTitleFollowsTheActiveWindowsCaption) {
    Document* d = app->openDocumentFile(write("amp.sch", "x"));
    ASSERT_NE(d, nullptr);
    ChildFrame* child = d->views()[0]->frame();
    ASSERT_EQ(frame->activeChild(), child);
    SetWindowText(child->hwnd(), "amp.sch  p.2");
    EXPECT_EQ(title(frame->hwnd()), "Frame Demo - amp.sch  p.2");
}

TEST_F(FrameDemo, ClosingAModifiedDocumentAsksAndCancelKeepsIt) {
    Document* d = app->openDocumentFile(write("amp.sch", "x"));
    ASSERT_NE(d, nullptr);
    key('M', true);
    ASSERT_TRUE(d->isModified());
    const HWND child = d->views().front()->frame()->hwnd();
    {
        ScriptedResponder responder;
        responder.onMessageBox(IDCANCEL, "Save changes to");
        SendMessage(child, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(child));
        // Closing the frame is refused the same way.
        responder.onMessageBox(IDCANCEL, "Save changes to");
        SendMessage(frame->hwnd(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(frame->hwnd()));
        EXPECT_TRUE(responder.unused().empty());
    }
    ScriptedResponder responder;
    responder.onMessageBox(IDYES, "Save changes to");
    SendMessage(child, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_TRUE(logged("save " + (sandbox / "amp.sch")));
    EXPECT_EQ(frame->activeChild(), nullptr);
    EXPECT_EQ(title(frame->hwnd()), "Frame Demo");
}

TEST_F(FrameDemo, RecentFilesOrderTrimAndAbbreviate) {
    std::vector<std::string> paths;
    for (const char* n : {"a.sch", "b.sch", "c.sch", "d.sch", "e.sch"}) paths.push_back(write(n, n));
    for (const auto& p : paths) ASSERT_NE(app->openDocumentFile(p), nullptr);
    app->openDocumentFile(paths[2]);  // again: to the top
    const auto& list = app->recentFiles()->paths();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], paths[2]);
    EXPECT_EQ(list[1], paths[4]);
    EXPECT_EQ(list[3], paths[1]);
    const HMENU file = GetSubMenu(GetMenu(frame->hwnd()), 0);
    initMenuPopup(frame->hwnd(), file, 0);
    char text[128];
    GetMenuString(file, ID_FILE_MRU_FILE1, text, sizeof text, MF_BYCOMMAND);
    EXPECT_EQ(std::string(text), "&1 " + abbreviatePath(paths[2], 30));
    EXPECT_LE(std::string(text).size(), 33u);
    EXPECT_EQ(GetMenuItemID(file, 6), ID_FILE_MRU_FILE1 + 1);

    EXPECT_EQ(abbreviatePath("/home/user/designs/amplifier/stage2/output.sch", 30), "/.../stage2/output.sch");
    EXPECT_EQ(abbreviatePath("/short/name.sch", 30), "/short/name.sch");
    EXPECT_EQ(abbreviatePath("/a/" + std::string(40, 'x') + ".sch", 30), std::string(40, 'x') + ".sch");

    // Chosen from the menu, an entry opens (here: activates) its file.
    ASSERT_TRUE(choose({"File", "1 " + abbreviatePath(paths[2], 30)}));
    EXPECT_EQ(frame->activeDocument()->path(), paths[2]);

    // The list is in the profile: a restarted program shows it.
    stop();
    start();
    ASSERT_EQ(app->recentFiles()->paths().size(), 4u);
    EXPECT_EQ(app->recentFiles()->paths()[0], paths[2]);
}

TEST_F(FrameDemo, ToolbarAndPlacementSurviveARestart) {
    const HWND bar = frame->toolBars().front();
    // A click on a toolbar button is the command.
    RECT r;
    ASSERT_TRUE(toolButtonRect(bar, 0, r));
    PostMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON,
                MAKELPARAM(static_cast<WORD>(r.left + 3), static_cast<WORD>(r.top + 3)));
    PostMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(r.left + 3), static_cast<WORD>(r.top + 3)));
    pump();
    ASSERT_NE(frame->activeDocument(), nullptr);
    // The idle pass greys what cannot run now: Paste with an empty clipboard.
    pump();
    EXPECT_FALSE(toolButtonState(bar, ID_EDIT_PASTE) & TBSTATE_ENABLED);
    EXPECT_TRUE(toolButtonState(bar, ID_FILE_SAVE) & TBSTATE_ENABLED);
    // Fly-by help of a button in the status bar.
    SendMessage(bar, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(r.left + 3), static_cast<WORD>(r.top + 3)));
    EXPECT_EQ(frame->messageText(), "Create a new schematic");
    EXPECT_EQ(toolTipText(bar, ID_FILE_NEW), "New");
    // A greyed button takes no fly-by: its tooltip carries the prompt.
    EXPECT_EQ(toolTipText(bar, ID_EDIT_PASTE), "Paste: Insert the clipboard contents");

    // The user drags the bar by its grip: to the middle of the frame it floats, to the left edge
    // it docks there.
    auto drag = [&](HWND b, POINT to) {
        POINT from{1, 1};
        ClientToScreen(b, &from);
        ScreenToClient(b, &to);
        SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        SendMessage(
            b, WM_LBUTTONUP, 0,
            MAKELPARAM(static_cast<WORD>(static_cast<short>(to.x)), static_cast<WORD>(static_cast<short>(to.y))));
    };
    RECT fr;
    GetWindowRect(frame->hwnd(), &fr);
    drag(bar, POINT{fr.left + 300, fr.top + 300});
    EXPECT_TRUE(frame->barInfo(bar)->floating);
    drag(bar, POINT{fr.left + 5, fr.top + 200});
    EXPECT_FALSE(frame->barInfo(bar)->floating);
    EXPECT_EQ(frame->barInfo(bar)->dock, CBRS_ALIGN_LEFT);
    EXPECT_TRUE(toolBarVertical(bar));
    RECT client;
    GetWindowRect(frame->mdiClient(), &client);
    RECT barRect;
    GetWindowRect(bar, &barRect);
    EXPECT_LE(barRect.right, client.left);
    MoveWindow(frame->hwnd(), 100, 120, 700, 500, TRUE);
    ShowWindow(frame->hwnd(), SW_MAXIMIZE);
    SendMessage(frame->hwnd(), WM_CLOSE, 0, 0);
    ASSERT_FALSE(IsWindow(frame->hwnd()));
    stop();
    start();
    const HWND bar2 = frame->toolBars().front();
    EXPECT_EQ(frame->barInfo(bar2)->dock, CBRS_ALIGN_LEFT);
    EXPECT_TRUE(toolBarVertical(bar2));
    EXPECT_EQ(show, SW_SHOWMAXIMIZED);
    EXPECT_EQ(frame->normalRect().left, 100);
    EXPECT_EQ(frame->normalRect().bottom, 620);

    frame->showBar(bar2, false);
    frame->floatBar(bar2, POINT{300, 200});
    SendMessage(frame->hwnd(), WM_CLOSE, 0, 0);
    stop();
    start();
    const BarInfo* info = frame->barInfo(frame->toolBars().front());
    EXPECT_TRUE(info->floating);
    EXPECT_EQ(info->floatAt.x, 300);
    EXPECT_FALSE(frame->isBarVisible(info->bar));
}

TEST_F(FrameDemo, ClipboardRoundTripOfPrivateFormatTextAndPicture) {
    ASSERT_NE(app->openDocumentFile(write("amp.sch", "R1 10k")), nullptr);
    key('C', true);
    EXPECT_TRUE(logged("copy amp.sch"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    key(VK_INSERT, false, true);  // Shift+Insert
    EXPECT_TRUE(logged("paste private=items of amp.sch text=R1 10k picture=32x24"));

    // Another owner replaces everything; a registered format keeps its name.
    ASSERT_TRUE(OpenClipboard(frame->hwnd()));
    EXPECT_FALSE(OpenClipboard(frame->hwnd()));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 3);
    std::memcpy(GlobalLock(h), "abc", 3);  // no NUL: one is added
    GlobalUnlock(h);
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "abc");
    CloseClipboard();
    char name[64];
    EXPECT_GT(GetClipboardFormatName(RegisterClipboardFormat(framedemo::kPrivateFormat), name, sizeof name), 0);
    EXPECT_STREQ(name, framedemo::kPrivateFormat);

    // A damaged picture is refused, not read past its end.
    std::vector<unsigned char> dib = dibFromPixels(4, 4, std::vector<std::uint32_t>(16, 0x123456));
    int w = 0, hgt = 0;
    std::vector<std::uint32_t> px;
    ASSERT_TRUE(pixelsFromDib(dib, w, hgt, px));
    EXPECT_EQ(px[5], 0x123456u);
    dib.resize(dib.size() - 4);
    EXPECT_FALSE(pixelsFromDib(dib, w, hgt, px));
}

TEST_F(FrameDemo, ToolbarControlsAndSystemMenuAdditionsReachTheFrame) {
    const HWND combo = GetDlgItem(frame->toolBars().front(), framedemo::kPartCombo);
    ASSERT_NE(combo, 0u);
    RECT place, comboRect;
    ASSERT_TRUE(toolButtonRect(frame->toolBars().front(), 8, place));
    GetWindowRect(combo, &comboRect);
    POINT origin{0, 0};
    ClientToScreen(frame->toolBars().front(), &origin);
    EXPECT_EQ(comboRect.left - origin.x, place.left);
    // The user picks an entry: the notification goes through the bar to the frame's handler.
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SendMessage(frame->toolBars().front(), WM_COMMAND, MAKEWPARAM(framedemo::kPartCombo, CBN_SELCHANGE),
                static_cast<LPARAM>(combo));
    EXPECT_TRUE(logged("part C1"));
    // The system menu's addition is a WM_SYSCOMMAND.
    EXPECT_TRUE(menuCommandChosen(frame->hwnd(), GetSystemMenu(frame->hwnd(), FALSE), framedemo::kAboutCommand));
    pump();
    EXPECT_TRUE(logged("about"));
}

TEST_F(FrameDemo, ASecondStartFindsTheRunningFrameAndBringsItBack) {
    ShowWindow(frame->hwnd(), SW_MINIMIZE);
    EXPECT_EQ(Application::findRunningInstance("WM_FRAMEDEMO"), frame->hwnd());
    EXPECT_FALSE(IsIconic(frame->hwnd()));
    EXPECT_EQ(GetForegroundWindow(), frame->hwnd());
    EXPECT_EQ(Application::findRunningInstance("WM_SOMEONE_ELSE"), 0u);
}

TEST_F(FrameDemo, DroppedFilesOpenThroughTheirTemplates) {
    const std::string sym = write("lib.sym", "lib");
    const std::string sch = write("top.sch", "top");
    ASSERT_TRUE(dropFiles(frame->mdiClient(), {sym, sch}, POINT{10, 10}));
    pump();
    ASSERT_EQ(frame->children().size(), 2u);
    EXPECT_EQ(app->templates()[1]->findDocument(sym)->title(), "lib.sym");
    EXPECT_EQ(frame->activeDocument()->path(), sch);
    DragAcceptFiles(frame->hwnd(), FALSE);
    EXPECT_FALSE(dropFiles(frame->mdiClient(), {sym}, POINT{10, 10}));
}

}  // namespace
