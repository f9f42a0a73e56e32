// Menus, the menu loop's messages, accelerator translation, context and system menus, the
// clipboard's rules and drop lists, toolbars and status bars.
#include "platform/ui/tests/uitest.h"

#include "platform/ui/bars.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/menu.h"
#include "platform/ui/responder.h"

#include <cstring>

namespace {

using uitest::UiTest;

// kAbout goes into the system menu. Its value 16 keeps the low four bits clear, since Win32
// reserves those bits of a WM_SYSCOMMAND id, and stays below 0xF000, so menuWindowProc logs it.
constexpr UINT kOpen = 100, kSave = 101, kGrid = 102, kAbout = 16;

// A window whose procedure logs the menu messages it gets and runs the test's handler.
struct MenuLog {
    std::vector<std::string> lines;
    // Runs after the message has been logged and before DefWindowProc. It may hold references to a
    // test's locals, so it must not outlive the test body by much: TearDown drops it.
    std::function<void(HWND, UINT, WPARAM, LPARAM)> handler;
};

// A window procedure has no argument for test state, so the procedure and the tests meet in this
// one function-local object. Assigning a new MenuLog through the reference resets lines and
// handler together.
MenuLog& mlog() {
    static MenuLog l;
    return l;
}

LRESULT menuWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_INITMENU: mlog().lines.push_back("INITMENU"); break;
    case WM_INITMENUPOPUP:
        // The low word of LPARAM is the popup's position in its parent menu, so opening File, the
        // first entry of the bar, logs "INITMENUPOPUP 0".
        mlog().lines.push_back("INITMENUPOPUP " + std::to_string(LOWORD(static_cast<std::uintptr_t>(l))));
        break;
    case WM_MENUSELECT: mlog().lines.push_back("MENUSELECT " + std::to_string(LOWORD(w))); break;
    case WM_COMMAND:
        // Logged as id:source. The high word is 1 for an accelerator and 0 for a menu, so "COMMAND
        // 100:1" is Ctrl+O and "COMMAND 100:0" is the same command picked from the menu.
        mlog().lines.push_back("COMMAND " + std::to_string(LOWORD(w)) + ":" + std::to_string(HIWORD(w)));
        break;
    case WM_SYSCOMMAND:
        // Ids from 0xF000 up are the system's own commands such as close and move. Leaving them
        // out keeps the log to items a program added.
        if (w < 0xF000) mlog().lines.push_back("SYSCOMMAND " + std::to_string(w));
        break;
    case WM_ENTERMENULOOP: mlog().lines.push_back("ENTERMENULOOP"); break;
    case WM_EXITMENULOOP: mlog().lines.push_back("EXITMENULOOP"); break;
    default: break;
    }
    // The handler returns nothing, so it can change menus or record values but cannot keep the
    // message from DefWindowProc.
    if (mlog().handler) mlog().handler(h, m, w, l);
    return DefWindowProc(h, m, w, l);
}

class MenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        mlog() = MenuLog{};
        WNDCLASS wc;
        wc.lpfnWndProc = menuWindowProc;
        wc.lpszClassName = "MenuTestWindow";
        RegisterClass(&wc);
        // Positions matter to the tests: in File, Open is 0, Save 1, the separator 2 and the More
        // popup 3. Grid sits one level deeper and starts checked.
        ui::registerMenu(
            "MAIN", {ui::popup("&File", {ui::menuItem("&Open...\tCtrl+O", kOpen), ui::menuItem("&Save\tCtrl+S", kSave),
                                         ui::menuSeparator(),
                                         ui::popup("&More", {ui::menuItem("&Grid\tF5", kGrid, MF_CHECKED)})})});
        // The last entry lacks FVIRTKEY, so it matches the character '+' from WM_CHAR and not a
        // virtual key. The order matters too: the copy test expects Ctrl+S as the second of the
        // six entries.
        ui::registerAccelerators("MAIN", {{FVIRTKEY | FCONTROL, 'O', kOpen},
                                          {FVIRTKEY | FCONTROL, 'S', kSave},
                                          {FVIRTKEY, VK_F5, kGrid},
                                          {FVIRTKEY, VK_F10, kOpen},
                                          {FVIRTKEY | FSHIFT, VK_DELETE, kSave},
                                          {0, '+', kGrid}});
        hwnd = CreateWindowEx(0, "MenuTestWindow", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0,
                              nullptr);
        // Registered as "MAIN" and loaded as "main": resource names are matched without regard to
        // case.
        menu = LoadMenu(0, "main");
        ASSERT_TRUE(SetMenu(hwnd, menu));
        accel = LoadAccelerators(0, "MAIN");
    }

    void TearDown() override {
        // The handler goes before the base class tears down, so a message sent from there cannot
        // reach a lambda whose captured locals are gone.
        mlog() = MenuLog{};
        UiTest::TearDown();
    }

    // A key through the accelerator table as the program's loop does it.
    bool press(UINT msg, WPARAM key, bool ctrl = false, bool shift = false) {
        // A key message does not carry the modifiers; they are set as global key state before the
        // translation and cleared after it, so that one press cannot leak Ctrl or Shift into the
        // next.
        plat::setKeyState(VK_CONTROL, ctrl);
        plat::setKeyState(VK_SHIFT, shift);
        MSG m;
        m.hwnd = hwnd;
        m.message = msg;
        m.wParam = key;
        const bool r = TranslateAccelerator(hwnd, accel, &m) != 0;
        plat::setKeyState(VK_CONTROL, false);
        plat::setKeyState(VK_SHIFT, false);
        return r;
    }

    // Menu choices, drops and toolbar clicks arrive as posted messages, so a test pumps before it
    // looks for them in the log.
    void pump() { plat::pumpPending(); }

    HWND hwnd = 0;
    HMENU menu = 0;
    HACCEL accel = 0;
};

TEST_F(MenuTest, TablesBuildMenusThatTheCallsReadAndChange) {
    EXPECT_EQ(GetMenu(hwnd), menu);
    const HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, 0u);
    // Separator and popup count as one entry each; Grid, inside the popup, is not counted.
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetMenuItemID(file, 1), kSave);
    EXPECT_EQ(GetMenuItemID(file, 2), 0u);                     // separator
    EXPECT_EQ(GetMenuItemID(file, 3), static_cast<UINT>(-1));  // popup
    // For a popup the low byte holds the flags and the next byte the number of its items. More has
    // one item, Grid, hence 1 << 8.
    EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION), (MF_POPUP & 0xFF) | (1u << 8));
    EXPECT_TRUE(GetMenuState(menu, kGrid, MF_BYCOMMAND) & MF_CHECKED);  // found inside popups
    char text[64];
    // The raw text is counted, ampersand and tab included but not the NUL: 8 for "&Open...", 1 for
    // the tab and 6 for "Ctrl+O" make 15.
    EXPECT_EQ(GetMenuString(menu, kOpen, text, sizeof text, MF_BYCOMMAND), 15);
    EXPECT_STREQ(text, "&Open...\tCtrl+O");
    EXPECT_EQ(GetMenuString(menu, kOpen, text, 5, MF_BYCOMMAND), 4);  // truncated, NUL-terminated
    EXPECT_STREQ(text, "&Ope");
    // The label loses the ampersand and everything from the tab on; the part after the tab is the
    // accelerator text.
    EXPECT_EQ(ui::menuLabel("&Open...\tCtrl+O"), "Open...");
    EXPECT_EQ(ui::menuAcceleratorText("&Open...\tCtrl+O"), "Ctrl+O");

    // Inserting by command puts the new item in front of Save, so 200 takes position 1 and Save
    // moves to 2.
    EXPECT_TRUE(InsertMenu(file, kSave, MF_BYCOMMAND, 200, "&Close"));
    EXPECT_EQ(GetMenuItemID(file, 1), 200u);
    // The item is replaced in place, id included. From here on it is found as 201 and no longer as
    // 200.
    EXPECT_TRUE(ModifyMenu(file, 200, MF_BYCOMMAND | MF_GRAYED, 201, "Close &All"));
    EXPECT_TRUE(GetMenuState(file, 201, MF_BYCOMMAND) & MF_GRAYED);
    // EnableMenuItem and CheckMenuItem return the state before the call, so the answer is
    // MF_GRAYED although the item is now enabled.
    EXPECT_EQ(EnableMenuItem(file, 201, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(CheckMenuItem(menu, kGrid, MF_UNCHECKED), MF_CHECKED);
    // With this item gone More is back at position 3, which the calls by position below rely on.
    EXPECT_TRUE(DeleteMenu(file, 201, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(file, 201, MF_BYCOMMAND), static_cast<UINT>(-1));
    // -1 tells an unknown id apart from a previous state of 0, which is MF_ENABLED.
    EXPECT_EQ(EnableMenuItem(file, 999, MF_GRAYED), static_cast<UINT>(-1));
    // RemoveMenu keeps a popup alive; DeleteMenu destroys it.
    const HMENU more = GetSubMenu(file, 3);
    // The popup is only detached, and its handle can be appended again. It lands at position 3
    // once more, where DeleteMenu then destroys it along with the entry.
    EXPECT_TRUE(RemoveMenu(file, 3, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(more));
    EXPECT_TRUE(AppendMenu(file, MF_POPUP, more, "&More"));
    EXPECT_TRUE(DeleteMenu(file, 3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(more));
    // A popup cannot be put into itself.
    EXPECT_FALSE(AppendMenu(file, MF_POPUP, file, "Loop"));
    EXPECT_EQ(LoadMenu(0, "NOSUCH"), 0u);
}

TEST_F(MenuTest, ChoosingGoesThroughTheMenuLoopAndDisabledItemsPostNothing) {
    // WPARAM is the handle of the popup about to open. For More, which has no Save, EnableMenuItem
    // finds nothing and changes nothing.
    mlog().handler = [](HWND, UINT m, WPARAM w, LPARAM) {
        // The update handler of the popup: Save is unavailable.
        if (m == WM_INITMENUPOPUP) EnableMenuItem(static_cast<HMENU>(w), kSave, MF_GRAYED);
    };
    // Each step names an entry by its label, without ampersand or accelerator text. The lower-case
    // path further down shows that case does not matter either.
    EXPECT_TRUE(ui::chooseMenuCommand(hwnd, {"File", "Open..."}));
    pump();
    // The first MENUSELECT 0 is File, given by its position because it is a popup; 100 is Open;
    // the last 0 belongs to the closing of the menu. The command was posted, so it follows
    // EXITMENULOOP.
    EXPECT_EQ(mlog().lines,
              (std::vector<std::string>{"ENTERMENULOOP", "INITMENU", "MENUSELECT 0", "INITMENUPOPUP 0",
                                        "MENUSELECT 100", "MENUSELECT 0", "EXITMENULOOP", "COMMAND 100:0"}));
    mlog().lines.clear();
    // Save is enabled when the choice begins and greyed by the handler as File opens. The refusal
    // therefore depends on the state being read after WM_INITMENUPOPUP.
    EXPECT_FALSE(ui::chooseMenuCommand(hwnd, {"file", "save"}));
    pump();
    // This is the log shared by the ui tests, which menuWindowProc does not write to; it must stay
    // empty as well.
    EXPECT_EQ(uitest::log().lines.size(), 0u);
    for (const auto& l : mlog().lines) EXPECT_NE(l, "COMMAND 101:0");
    mlog().lines.clear();
    EXPECT_TRUE(ui::chooseMenuCommand(hwnd, {"File", "More", "Grid"}));
    pump();
    EXPECT_EQ(mlog().lines.back(), "COMMAND 102:0");
}

TEST_F(MenuTest, AcceleratorsMatchKeysAndModifiersAndAskTheMenuFirst) {
    struct Case {
        UINT msg;
        WPARAM key;
        bool ctrl, shift;
        const char* sent;  // "" when the key is not an accelerator
    };
    // Modifiers must match exactly: Ctrl+Shift+O does not count as Ctrl+O. The high word 1 in each
    // expected line marks an accelerator.
    const Case cases[] = {
        {WM_KEYDOWN, 'O', true, false, "COMMAND 100:1"},
        {WM_KEYDOWN, 'O', false, false, ""},  // no Ctrl
        {WM_KEYDOWN, 'O', true, true, ""},    // Shift too
        {WM_KEYUP, 'O', true, false, ""},     // key up
        {WM_KEYDOWN, VK_F5, false, false, "COMMAND 102:1"},
        {WM_KEYDOWN, VK_DELETE, false, true, "COMMAND 101:1"},
        {WM_CHAR, '+', false, false, "COMMAND 102:1"},
        {WM_SYSKEYDOWN, VK_F5, false, false, ""},                // Alt+F5
        {WM_SYSKEYDOWN, VK_F10, false, false, "COMMAND 100:1"},  // F10 is a system key without Alt
    };
    for (const Case& c : cases) {
        mlog().lines.clear();
        const bool taken = press(c.msg, c.key, c.ctrl, c.shift);
        // An empty expected string means that the key must not be taken, so the return value and
        // the log are checked against the same field.
        EXPECT_EQ(taken, *c.sent != 0) << c.key;
        // No pump is needed here, as TranslateAccelerator sends the command directly. The last
        // line is compared because the menu update messages come before it.
        const std::string last = mlog().lines.empty() ? "" : mlog().lines.back();
        EXPECT_EQ(last, c.sent) << c.key;
    }
    // The popup holding the command is brought up to date first; a greyed item is not sent but
    // the key is still taken.
    mlog().handler = [](HWND, UINT m, WPARAM w, LPARAM) {
        if (m == WM_INITMENUPOPUP) EnableMenuItem(static_cast<HMENU>(w), kOpen, MF_GRAYED);
    };
    mlog().lines.clear();
    EXPECT_TRUE(press(WM_KEYDOWN, 'O', true));
    EXPECT_EQ(mlog().lines, (std::vector<std::string>{"INITMENU", "INITMENUPOPUP 0"}));
    ACCEL copy[8];
    // A null destination asks for the number of entries. With a buffer, at most the given number
    // is copied, in table order, so copy[1] is Ctrl+S.
    EXPECT_EQ(CopyAcceleratorTable(accel, nullptr, 0), 6);
    EXPECT_EQ(CopyAcceleratorTable(accel, copy, 2), 2);
    EXPECT_EQ(copy[1].cmd, kSave);
    EXPECT_TRUE(DestroyAcceleratorTable(accel));
    // A destroyed table matches nothing, so the key is left for normal handling.
    EXPECT_FALSE(press(WM_KEYDOWN, 'O', true));
}

TEST_F(MenuTest, ContextAndSystemMenus) {
    const HMENU context = CreatePopupMenu();
    AppendMenu(context, MF_STRING, kOpen, "&Open");
    AppendMenu(context, MF_STRING | MF_GRAYED, kSave, "&Save");
    {
        // The scope ends the responder's life before the call further down that must find nobody
        // to answer. Its three answers are used in the order they were queued.
        ui::ScriptedResponder responder;
        responder.onPopupMenu(kOpen);
        responder.onPopupMenu(kSave);
        responder.onPopupMenu(kOpen);
        // With TPM_RETURNCMD the chosen id is the return value itself; picking a greyed item gives
        // 0, the same as choosing nothing.
        EXPECT_EQ(TrackPopupMenu(context, TPM_RETURNCMD, 10, 10, 0, hwnd, nullptr), static_cast<BOOL>(kOpen));
        EXPECT_EQ(TrackPopupMenu(context, TPM_RETURNCMD, 10, 10, 0, hwnd, nullptr), 0);  // greyed
        mlog().lines.clear();
        // Without TPM_RETURNCMD the result just tells success, and the command is posted to the
        // owner window, so it appears after the pump.
        EXPECT_TRUE(TrackPopupMenu(context, 0, 10, 10, 0, hwnd, nullptr));
        pump();
        EXPECT_EQ(mlog().lines.back(), "COMMAND 100:0");
        // The answer for the greyed item counts as used too, although it led to no command.
        EXPECT_TRUE(responder.unused().empty());
    }
    // Announces that failures will be reported on purpose; takeFailures then hands them over for
    // comparison.
    expectFailures();
    EXPECT_FALSE(TrackPopupMenu(context, 0, 10, 10, 0, hwnd, nullptr));  // nobody answers
    EXPECT_EQ(ui::takeFailures(), std::vector<std::string>{"unexpected popup menu"});

    // An item a program adds to the system menu is chosen as WM_SYSCOMMAND with its id.
    const HMENU sys = GetSystemMenu(hwnd, FALSE);
    ASSERT_NE(sys, 0u);
    // Asking again must give the same handle, or items added through the first one would be lost.
    EXPECT_EQ(GetSystemMenu(hwnd, FALSE), sys);
    AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sys, MF_STRING, kAbout, "&About glyphs...");
    mlog().lines.clear();
    // The menu passed in decides the message: an id from the system menu arrives as WM_SYSCOMMAND,
    // not as WM_COMMAND.
    EXPECT_TRUE(ui::menuCommandChosen(hwnd, sys, kAbout));
    pump();
    EXPECT_EQ(mlog().lines.back(), "SYSCOMMAND 16");
    // TRUE restores the standard system menu: the call returns 0 and the window's altered copy is
    // destroyed, so sys must not be used again.
    EXPECT_EQ(GetSystemMenu(hwnd, TRUE), 0u);
    EXPECT_FALSE(IsMenu(sys));
}

TEST_F(MenuTest, ClipboardNeedsItsOwnerAndKeepsItsBlocks) {
    // GHND gives a movable block filled with zeros. The refused SetClipboardData leaves it with
    // the caller, so the same handle can be offered again below.
    HGLOBAL h = GlobalAlloc(GHND, 4);
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), 0u);  // not open
    EXPECT_FALSE(EmptyClipboard());
    ASSERT_TRUE(OpenClipboard(hwnd));
    EXPECT_EQ(GetOpenClipboardWindow(), hwnd);
    // While one window has the clipboard open, a second open is refused.
    EXPECT_FALSE(OpenClipboard(0));
    EXPECT_TRUE(EmptyClipboard());
    // Ownership comes from EmptyClipboard: the window that had the clipboard open when it was
    // emptied becomes the owner.
    EXPECT_EQ(GetClipboardOwner(), hwnd);
    // Two of the four zeroed bytes are written, so "hi" is followed by a NUL without one being
    // copied.
    std::memcpy(GlobalLock(h), "hi", 2);
    GlobalUnlock(h);
    // On success the block belongs to the clipboard, and the test neither frees nor changes it
    // afterwards.
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
    EXPECT_EQ(SetClipboardData(0, GlobalAlloc(GHND, 1)), 0u);
    const UINT mine = RegisterClipboardFormat("Test Items");
    // Registered formats lie in the range from 0xC000 up, clear of the predefined ones. The same
    // name in another case gives the same number.
    EXPECT_GE(mine, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("test items"), mine);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    SetClipboardData(mine, GlobalAlloc(GHND, 8));
    // The refused format 0 is not counted. The enumeration starts from 0, follows the order in
    // which the formats were set and ends with 0.
    EXPECT_EQ(CountClipboardFormats(), 2);
    EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_TEXT));
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), mine);
    EXPECT_EQ(EnumClipboardFormats(mine), 0u);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    // Asking whether a format is present works on a closed clipboard; fetching its data does not.
    EXPECT_TRUE(IsClipboardFormatAvailable(mine));
    EXPECT_EQ(GetClipboardData(CF_TEXT), 0u);  // only while open
    ASSERT_TRUE(OpenClipboard(0));
    EXPECT_EQ(GlobalSize(GetClipboardData(CF_TEXT)), 4u);  // the block as it was given (it ends with a NUL)
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "hi");
    CloseClipboard();

    EXPECT_EQ(GlobalAlloc(GHND, (std::size_t{1} << 30) + 1), 0u);
    EXPECT_EQ(GlobalLock(12345), nullptr);
    // GlobalFree reports failure by returning the handle it was given, and success by returning 0.
    EXPECT_EQ(GlobalFree(12345), 12345u);
}

TEST_F(MenuTest, DropListsReadBackTheNamesWithinTheBuffer) {
    HWND child = CreateWindowEx(0, "MenuTestWindow", "", WS_CHILD | WS_VISIBLE, 10, 20, 100, 100, hwnd, 0, 0, nullptr);
    // Neither the child nor its parent accepts files yet, so the drop is refused.
    EXPECT_FALSE(ui::dropFiles(child, {"/tmp/a.sch"}, POINT{5, 5}));
    DragAcceptFiles(hwnd, TRUE);
    // The child never asked for drops itself; its parent's acceptance covers it, and the parent
    // gets the message.
    EXPECT_TRUE(ui::acceptsFiles(child));
    HDROP drop = 0;
    mlog().handler = [&drop](HWND, UINT m, WPARAM w, LPARAM) {
        if (m == WM_DROPFILES) drop = static_cast<HDROP>(w);
    };
    ASSERT_TRUE(ui::dropFiles(child, {"/tmp/a.sch", "/tmp/longer name.sym"}, POINT{5, 5}));
    pump();
    ASSERT_NE(drop, 0u);
    // The index 0xFFFFFFFF asks for the number of files. A real index with a null buffer asks for
    // the length without the NUL, here 20 for the second path.
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFile(drop, 1, nullptr, 0), 20u);
    char small[8];
    // Eight bytes hold seven characters and the NUL, so the path is cut to "/tmp/lo" and the
    // copied length is returned.
    EXPECT_EQ(DragQueryFile(drop, 1, small, sizeof small), 7u);
    EXPECT_STREQ(small, "/tmp/lo");
    EXPECT_EQ(DragQueryFile(drop, 2, small, sizeof small), 0u);
    POINT pt;
    EXPECT_TRUE(DragQueryPoint(drop, &pt));
    // The drop was at (5, 5) in the child, which sits at (10, 20) in the accepting window: 5 + 10
    // = 15 and 5 + 20 = 25.
    EXPECT_EQ(pt.x, 15);  // in the accepting window's client area
    EXPECT_EQ(pt.y, 25);
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 0u);
}

TEST_F(MenuTest, StatusPanesStretchAndToolbarsClickOnlyEnabledButtons) {
    HWND status = ui::createStatusBar(hwnd, 1);
    // The width has to be set before the panes are checked, because the stretching pane takes what
    // the fixed ones leave.
    MoveWindow(status, 0, 280, 400, 20, TRUE);
    ASSERT_TRUE(ui::setStatusPanes(status, {{4093, 80, false}, {4095, 0, true}, {4094, 175, false}}));
    int edges[3] = {};
    EXPECT_EQ(SendMessage(status, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 3);
    // The fixed panes take 80 + 175 = 255 of 400, which leaves 145 for the middle one. It ends at
    // 80 + 145 = 225, and -1 means that the last pane runs to the right edge.
    EXPECT_EQ(edges[0], 80);
    EXPECT_EQ(edges[1], 225);
    EXPECT_EQ(edges[2], -1);
    EXPECT_TRUE(ui::setStatusText(status, 2, "Cmd: Fit"));
    EXPECT_FALSE(ui::setStatusText(status, 3, "x"));
    char text[32];
    EXPECT_EQ(SendMessage(status, SB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 8);
    EXPECT_STREQ(text, "Cmd: Fit");
    EXPECT_EQ(ui::statusPaneIndex(status, 4094), 2);

    ui::ToolBarTemplate strip;
    strip.name = "BAR";
    // Id 0 marks a separator, which still takes an index, so Save is at index 2.
    strip.ids = {kOpen, 0, kSave};
    ui::registerToolBar(strip);
    HWND bar = ui::createToolBar(hwnd, 2, "bar", "Standard", WS_VISIBLE);
    ASSERT_NE(bar, 0u);
    EXPECT_EQ(ui::createToolBar(hwnd, 3, "missing", "x", 0), 0u);
    RECT r;
    ASSERT_TRUE(ui::toolButtonRect(bar, 2, r));
    ui::setToolButtonState(bar, kSave, 0);  // disabled
    const LPARAM at = MAKELPARAM(static_cast<WORD>(r.left + 2), static_cast<WORD>(r.top + 2));
    mlog().lines.clear();
    // A click is a press and a release on the same button. The same two messages are sent again
    // once the button is enabled, so the state makes the difference.
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(bar, WM_LBUTTONUP, 0, at);
    pump();
    EXPECT_TRUE(mlog().lines.empty());
    ui::setToolButtonState(bar, kSave, TBSTATE_ENABLED);
    SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(bar, WM_LBUTTONUP, 0, at);
    pump();
    EXPECT_EQ(mlog().lines, std::vector<std::string>{"COMMAND 101:0"});
    // Separators are not buttons; a vertical bar stacks its buttons.
    ASSERT_TRUE(ui::toolButtonRect(bar, 1, r));
    EXPECT_EQ(ui::toolButtonAt(bar, POINT{r.left + 1, r.top + 1}), 1);
    ui::setToolBarVertical(bar, true);
    RECT first, last;
    ui::toolButtonRect(bar, 0, first);
    ui::toolButtonRect(bar, 2, last);
    EXPECT_EQ(first.left, last.left);
    // Strictly greater, because the separator lies between the two buttons.
    EXPECT_GT(last.top, first.bottom);
}

}  // namespace
