/*
 * Pins down how windows behave through the calls programs make, from creation to destruction, with
 * text, subclassing, stored values, focus, geometry and handles of other processes in between. The
 * windows' procedure writes the messages it traces to rec().log as name and message, so a test
 * acts and then compares the whole list. An entry in rec().handlers, keyed by window, can watch or
 * answer a message; returning nullopt leaves it to the normal handling. The log also collects what
 * creation sends, so tests clear it just before the step they check.
 */
#include "platform/base/tests/wintest.h"

#include "platform/base/scrollroom.h"

#include <cstring>
#include <set>

using namespace wintest;

using Windows = WindowTest;

TEST_F(Windows, CreationSendsNcCreateCreateSizeMoveAndSetsTextAndId) {
    HWND top = makeWindow("Top");
    ASSERT_NE(0u, top);
    HWND child = makeWindow("Kid", WS_CHILD | WS_VISIBLE, top, 601);
    ASSERT_NE(0u, child);
    // The parent has its whole sequence before the child begins. Kid is created with WS_VISIBLE,
    // and its SHOWWINDOW comes last, after size and position are known.
    EXPECT_EQ((std::vector<std::string>{"Top:NCCREATE", "Top:CREATE", "Top:SIZE", "Top:MOVE", "Kid:NCCREATE",
                                        "Kid:CREATE", "Kid:SIZE", "Kid:MOVE", "Kid:SHOWWINDOW"}),
              rec().log);
    char buf[16];
    EXPECT_EQ(3, GetWindowText(child, buf, sizeof buf));
    EXPECT_STREQ("Kid", buf);
    EXPECT_EQ(601, GetDlgCtrlID(child));
    EXPECT_EQ(child, GetDlgItem(top, 601));
    EXPECT_EQ(top, GetParent(child));
    // The size counts the terminator: 6 bytes hold five characters of the class name and the zero.
    EXPECT_EQ(5, GetClassName(child, buf, 6));
    EXPECT_STREQ("TestR", buf);
    // A child needs a live parent; an unknown class makes nothing.
    EXPECT_EQ(0u, makeWindow("Orphan", WS_CHILD, 0));
    EXPECT_EQ(0u, CreateWindowEx(0, "NoSuchClass", "x", 0, 0, 0, 1, 1, 0, 0, 0, nullptr));
    // Class names ignore case; a second registration fails.
    EXPECT_NE(0u, CreateWindowEx(0, "testrecorder", "Lower", 0, 0, 0, 1, 1, 0, 0, 0, nullptr));
    WNDCLASS again;
    again.lpszClassName = "TESTRECORDER";
    EXPECT_EQ(0, RegisterClass(&again));
    EXPECT_FALSE(UnregisterClass(kClass, 0));  // windows of it exist
}

TEST_F(Windows, FailedCreationDestroysTheHalfMadeWindow) {
    struct Case {
        UINT failing;
        LRESULT answer;
        std::vector<std::string> log;
    };
    // A refusal at WM_NCCREATE is followed by WM_NCDESTROY alone. At WM_CREATE the window is
    // further along, so it gets WM_DESTROY as well. The two messages also refuse with different
    // values, 0 and -1.
    const Case cases[] = {
        {WM_NCCREATE, 0, {"W:NCCREATE", "W:NCDESTROY"}},
        {WM_CREATE, -1, {"W:NCCREATE", "W:CREATE", "W:DESTROY", "W:NCDESTROY"}},
    };
    for (const auto& c : cases) {
        rec().log.clear();
        // The handler is installed for whatever handle the window gets: match on the message only.
        const auto before = plat::windowCount();
        WNDCLASS wc;
        // Static because a lambda converts to a plain WNDPROC only if it captures nothing, and
        // static locals can be used without a capture. Both are set afresh in each round.
        static UINT failing;
        static LRESULT answer;
        failing = c.failing;
        answer = c.answer;
        wc.lpszClassName = "Failing";
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            // Records first and overrides the answer afterwards, so that the failing message
            // itself stands in the log.
            LRESULT r = recordingProc(h, m, wp, lp);
            return m == failing ? answer : r;
        };
        // Frees the name for this round's registration. The second round depends on it, and it
        // works only if the failed creation before left no window of the class.
        UnregisterClass("Failing", 0);
        ASSERT_NE(0, RegisterClass(&wc));
        EXPECT_EQ(0u, CreateWindowEx(0, "Failing", "W", 0, 0, 0, 1, 1, 0, 0, 0, nullptr));
        EXPECT_EQ(c.log, rec().log);
        EXPECT_EQ(before, plat::windowCount());
    }
}

TEST_F(Windows, DestroyGoesOwnedFirstThenDestroyDownAndNcDestroyUp) {
    HWND p = makeWindow("P");
    HWND c1 = makeWindow("C1", WS_CHILD, p, 1);
    HWND g = makeWindow("G", WS_CHILD, c1, 2);
    HWND c2 = makeWindow("C2", WS_CHILD, p, 3);
    HWND o = makeWindow("O", WS_POPUP, c1);  // owned by P, the top-level window of C1
    EXPECT_EQ(p, GetWindow(o, GW_OWNER));
    EXPECT_EQ(p, GetParent(o));  // a popup's "parent" is its owner
    SetTimer(c2, 5, 100, nullptr);
    PostMessage(g, WM_USER, 0, 0);
    SetProp(c1, "k", 7);
    rec().log.clear();

    ASSERT_TRUE(DestroyWindow(p));
    // WM_DESTROY goes down the tree, parents before children: P, C1, G, C2. WM_NCDESTROY comes
    // back up, children before parents: G, C1, C2, P. The owned O is finished completely before P
    // hears anything.
    EXPECT_EQ((std::vector<std::string>{"O:DESTROY", "O:NCDESTROY", "P:DESTROY", "C1:DESTROY", "G:DESTROY",
                                        "C2:DESTROY", "G:NCDESTROY", "C1:NCDESTROY", "C2:NCDESTROY", "P:NCDESTROY"}),
              only({"DESTROY", "NCDESTROY"}));
    for (HWND h : {p, c1, g, c2, o}) {
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(0, SendMessage(h, WM_USER, 0, 0));
        EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0));
        EXPECT_FALSE(DestroyWindow(h));
        EXPECT_EQ(0, GetWindowTextLength(h));
    }
    EXPECT_EQ(0u, plat::windowCount());
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));  // its posted message and timer went with it
    EXPECT_EQ(-1, plat::msUntilNextTimer());
    EXPECT_TRUE(UnregisterClass(kClass, 0));
}

TEST_F(Windows, DestroyedHandlesAreNotReusedSoonAndNeverZeroOrAllOnes) {
    std::set<HWND> seen;
    for (int i = 0; i < 3000; ++i) {
        HWND h = makeWindow("w", WS_POPUP);
        ASSERT_NE(0u, h);
        ASSERT_NE(0xFFFFFFFFu, h);
        // Each window is destroyed before the next is made, so a freed slot is at hand every time;
        // insert still has to report a new handle on all 3000 rounds.
        EXPECT_TRUE(seen.insert(h).second) << "handle reused after " << i << " windows";
        DestroyWindow(h);
    }
}

TEST_F(Windows, WindowMayDestroyItselfInsideItsOwnHandler) {
    HWND w = makeWindow("W");
    HWND kid = makeWindow("K", WS_CHILD, w, 9);
    // Starts as a value that IsWindow does not give, so the check for 0 below also proves that the
    // handler got past DestroyWindow.
    int afterwards = -1;
    rec().handlers[kid] = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_COMMAND) return std::nullopt;
        DestroyWindow(GetParent(h));  // takes itself down with its parent
        afterwards = IsWindow(h);
        char buf[8] = "x";
        GetWindowText(h, buf, sizeof buf);  // a dead handle: nothing, no crash
        return 42;
    };
    // The handler's answer still reaches the sender, although the window that gave it is gone by
    // then.
    EXPECT_EQ(42, SendMessage(kid, WM_COMMAND, 0, 0));
    EXPECT_EQ(0, afterwards);
    EXPECT_FALSE(IsWindow(w));
    // WM_CLOSE's default destroys the window.
    HWND c = makeWindow("C");
    // The default handling turns the system command into WM_CLOSE, so this one send goes through
    // both defaults.
    SendMessage(c, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(c));
    // A window that destroys itself while being destroyed gets no second round.
    HWND d = makeWindow("D");
    rec().handlers[d] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DESTROY) {
            EXPECT_FALSE(DestroyWindow(h));
        }
        return std::nullopt;
    };
    rec().log.clear();
    EXPECT_TRUE(DestroyWindow(d));
    EXPECT_EQ((std::vector<std::string>{"D:DESTROY", "D:NCDESTROY"}), only({"DESTROY", "NCDESTROY"}));
}

TEST_F(Windows, WindowTextRespectsBufferSizes) {
    HWND w = makeWindow("Hello");
    struct Case {
        int size;
        int copied;
        const char* text;
    };
    // The size includes the terminator, so 5 gives "Hell" with a count of 4, and 1 leaves room for
    // the empty string alone.
    const Case cases[] = {{1, 0, ""}, {2, 1, "H"}, {3, 2, "He"}, {5, 4, "Hell"}, {6, 5, "Hello"}, {100, 5, "Hello"}};
    for (const auto& c : cases) {
        char buf[128];
        // The fill makes a stray write visible: at size 3, "He" and its zero take bytes 0 to 2,
        // and byte 3 must still be '#'.
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(c.copied, GetWindowText(w, buf, c.size)) << c.size;
        EXPECT_STREQ(c.text, buf) << c.size;
        EXPECT_EQ('#', buf[c.copied + 1]) << "wrote past the text at size " << c.size;
    }
    char untouched[4] = "abc";
    EXPECT_EQ(0, GetWindowText(w, untouched, 0));
    EXPECT_STREQ("abc", untouched);
    EXPECT_EQ(5, GetWindowTextLength(w));
    EXPECT_TRUE(SetWindowText(w, nullptr));
    EXPECT_EQ(0, GetWindowTextLength(w));
    EXPECT_TRUE(SetWindowText(w, "A longer caption"));
    EXPECT_EQ(16, GetWindowTextLength(w));
    // A procedure that claims more than the buffer holds is not believed.
    rec().handlers[w] = [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m != WM_GETTEXT) return std::nullopt;
        std::strcpy(reinterpret_cast<char*>(lp), "x");
        return 1000;
    };
    char small[4];
    // The claimed 1000 is cut to what a 4-byte buffer holds besides its terminator, which is 3.
    EXPECT_EQ(3, GetWindowText(w, small, sizeof small));
}

namespace {
// Kept outside the test because a window procedure is a plain function and carries no captured
// state. It must be set before subclassProc has a message to forward.
WNDPROC g_oldProc = nullptr;
// Covers the three ways a subclass can treat a message: answer it without the original, forward it
// with changed arguments, or forward it as it came.
LRESULT subclassProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER + 1) return 77;
    if (m == WM_SETTEXT) return CallWindowProc(g_oldProc, h, m, wp, reinterpret_cast<LPARAM>("sub"));
    return CallWindowProc(g_oldProc, h, m, wp, lp);
}
}  // namespace

TEST_F(Windows, SubclassingThroughWndProcSeesMessagesFirst) {
    HWND w = makeWindow("W");
    // The exchange returns the procedure it replaces, which serves both as the target for
    // forwarding and as the value to put back at the end.
    g_oldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclassProc)));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(recordingProc), g_oldProc);
    rec().log.clear();
    EXPECT_EQ(77, SendMessage(w, WM_USER + 1, 0, 0));
    EXPECT_TRUE(rec().log.empty());  // the original never saw it
    SetWindowText(w, "anything");
    char buf[8];
    GetWindowText(w, buf, sizeof buf);
    EXPECT_STREQ("sub", buf);
    EXPECT_EQ(0, SendMessage(w, WM_USER + 2, 0, 0));
    // Text was set and read since the log was cleared, yet only this entry is there: the recorder
    // does not log the text messages.
    EXPECT_EQ((std::vector<std::string>{"W:USER+2"}), rec().log);
    // Posted messages reach the subclass too.
    PostMessage(w, WM_USER + 1, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(77, DispatchMessage(&m));
    SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_oldProc));
    EXPECT_EQ(0, SendMessage(w, WM_USER + 1, 0, 0));
}

TEST_F(Windows, LongsExtraBytesAndProperties) {
    HWND w = makeWindow("W", WS_OVERLAPPED);
    // Setting a value returns the one it replaces, so a slot not yet written gives 0. That makes 0
    // an ordinary result here and no sign of failure.
    EXPECT_EQ(0, SetWindowLongPtr(w, GWLP_USERDATA, 1234));
    EXPECT_EQ(1234, GetWindowLongPtr(w, GWLP_USERDATA));
    EXPECT_EQ(0, SetWindowLongPtr(w, 0, -5));  // the class has 16 extra bytes
    EXPECT_EQ(-5, GetWindowLongPtr(w, 0));
    EXPECT_EQ(0, SetWindowLongPtr(w, 8, 99));
    EXPECT_EQ(99, GetWindowLong(w, 8));
    // Eight bytes from offset 9 would end at 17, past the 16 of the class, whereas offset 8 ends
    // exactly at 16. The four-byte read at 13 below fails by the same sum, 13 + 4 = 17.
    EXPECT_EQ(0, SetWindowLongPtr(w, 9, 1));  // would pass the end
    EXPECT_EQ(0, GetWindowLongPtr(w, 16));
    EXPECT_EQ(0, GetWindowLong(w, 13));
    SetWindowLong(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_CHILD));
    EXPECT_EQ(WS_POPUP, static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)));  // WS_CHILD follows the tree
    EXPECT_EQ(0, SetWindowLong(w, GWLP_WNDPROC, 0));                       // a procedure does not fit in 32 bits
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(recordingProc), GetWindowLongPtr(w, GWLP_WNDPROC));

    EXPECT_TRUE(SetProp(w, "Owner", 11));
    // Set, read and removed under three spellings, the property is still one: its name is compared
    // without regard to case. Removing hands back the stored value.
    EXPECT_EQ(11u, GetProp(w, "OWNER"));
    EXPECT_EQ(11u, RemoveProp(w, "owner"));
    EXPECT_EQ(0u, GetProp(w, "Owner"));
}

TEST_F(Windows, TreeWalksAndSearches) {
    HWND top = makeWindow("Main Window");
    HWND a = makeWindow("a", WS_CHILD, top, 10);
    HWND b = makeWindow("b", WS_CHILD, top, 11);
    HWND a1 = makeWindow("a1", WS_CHILD, a, 12);
    HWND c = makeWindow("c", WS_CHILD, top, 13);
    EXPECT_EQ(a, GetWindow(top, GW_CHILD));
    EXPECT_EQ(b, GetWindow(a, GW_HWNDNEXT));
    EXPECT_EQ(a, GetWindow(b, GW_HWNDPREV));
    EXPECT_EQ(c, GetWindow(a, GW_HWNDLAST));
    EXPECT_EQ(0u, GetWindow(c, GW_HWNDNEXT));
    EXPECT_TRUE(IsChild(top, a1));
    EXPECT_FALSE(IsChild(b, a1));
    EXPECT_EQ(0u, GetDlgItem(top, 12));  // only direct children

    std::vector<HWND> seen;
    EnumChildWindows(
        top,
        [](HWND h, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    // The walk goes depth first, each parent before its children, so the grandchild a1 comes
    // straight after a and before a's sibling b.
    EXPECT_EQ((std::vector<HWND>{a, a1, b, c}), seen);

    EXPECT_EQ(top, FindWindow("testrecorder", "MAIN WINDOW"));
    EXPECT_EQ(top, FindWindow(nullptr, "Main Window"));
    EXPECT_EQ(0u, FindWindow(kClass, "a"));  // children are not searched
    EXPECT_EQ(0u, FindWindow("Other", nullptr));

    // SetParent returns the former parent on success.
    EXPECT_EQ(top, SetParent(b, a));
    EXPECT_EQ(a, GetParent(b));
    // a1 sits below a, so this would close a loop and leave both cut off from top. The call
    // returns 0 and changes nothing, as the next line checks.
    EXPECT_EQ(0u, SetParent(a, a1));  // no cycles
    EXPECT_EQ(top, GetParent(a));
}

TEST_F(Windows, FocusActivationEnableAndCapture) {
    HWND one = makeWindow("One");
    HWND edit = makeWindow("Edit", WS_CHILD | WS_VISIBLE, one, 1);
    HWND two = makeWindow("Two");
    ShowWindow(one, SW_SHOW);
    EXPECT_EQ(one, GetActiveWindow());
    EXPECT_EQ(one, GetFocus());  // DefWindowProc gives an activated window the focus
    rec().log.clear();

    EXPECT_EQ(one, SetFocus(edit));
    EXPECT_EQ((std::vector<std::string>{"One:KILLFOCUS", "Edit:SETFOCUS"}), rec().log);
    rec().log.clear();

    // Focus in another top-level window activates it first.
    ShowWindow(two, SW_SHOWNA);
    EXPECT_EQ(one, GetActiveWindow());
    rec().log.clear();
    SetFocus(two);
    EXPECT_EQ(two, GetActiveWindow());
    EXPECT_EQ(two, GetFocus());
    // ACTIVATE is logged in both directions: One hears that it loses activation, Two that it gains
    // it. The old focus is given up between the two, and the new one is set last.
    EXPECT_EQ((std::vector<std::string>{"One:ACTIVATE", "Edit:KILLFOCUS", "Two:ACTIVATE", "Two:SETFOCUS"}),
              only({"ACTIVATE", "SETFOCUS", "KILLFOCUS"}));

    // Disabling the window that has the focus takes it away.
    SetActiveWindow(one);
    SetFocus(edit);
    rec().log.clear();
    // EnableWindow returns whether the window was disabled before the call, hence FALSE here and
    // TRUE when it is enabled again.
    EXPECT_FALSE(EnableWindow(one, FALSE));
    EXPECT_EQ(0u, GetFocus());
    EXPECT_FALSE(IsWindowEnabled(one));
    // IsWindowEnabled tells only the window's own flag. Edit keeps its flag while its parent is
    // disabled, although it has lost the focus because of that parent.
    EXPECT_TRUE(IsWindowEnabled(edit));
    EXPECT_TRUE(EnableWindow(one, TRUE));
    // No SETFOCUS follows the second ENABLE: enabling the window again does not bring the focus
    // back.
    EXPECT_EQ((std::vector<std::string>{"Edit:KILLFOCUS", "One:ENABLE", "One:ENABLE"}), rec().log);

    // Hiding or destroying the active window activates another.
    SetActiveWindow(two);
    ShowWindow(two, SW_HIDE);
    EXPECT_EQ(one, GetActiveWindow());
    EXPECT_FALSE(IsWindowVisible(two));
    ShowWindow(two, SW_SHOW);
    DestroyWindow(two);
    EXPECT_EQ(one, GetActiveWindow());

    EXPECT_EQ(0u, SetCapture(edit));
    EXPECT_EQ(edit, GetCapture());
    rec().log.clear();
    EXPECT_EQ(edit, SetCapture(one));
    ReleaseCapture();
    EXPECT_EQ(0u, GetCapture());
    // The message goes to the window that loses the capture: to Edit when One takes it over, and
    // to One on the release.
    EXPECT_EQ((std::vector<std::string>{"Edit:CAPTURECHANGED", "One:CAPTURECHANGED"}), rec().log);
}

TEST_F(Windows, VisibilityStateAndGeometry) {
    HWND top = CreateWindowEx(0, kClass, "T", WS_OVERLAPPEDWINDOW, 100, 50, 300, 200, 0, 0, 0, nullptr);
    HWND kid = CreateWindowEx(0, kClass, "K", WS_CHILD | WS_VISIBLE, 10, 20, 30, 40, top, 0, 0, nullptr);
    EXPECT_FALSE(IsWindowVisible(kid));  // its parent is hidden
    // ShowWindow returns whether the window was visible before, not whether the call worked; top
    // was still hidden.
    EXPECT_FALSE(ShowWindow(top, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(IsWindowVisible(kid));
    EXPECT_TRUE(IsZoomed(top));
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(top));
    EXPECT_FALSE(IsZoomed(top));
    ShowWindow(top, SW_RESTORE);
    EXPECT_FALSE(IsIconic(top));

    RECT r;
    GetWindowRect(kid, &r);
    // A child's position counts from its parent's client area, which here starts at the window's
    // own corner: 100 + 10 = 110 across and 50 + 20 = 70 down. Maximizing, minimizing and
    // restoring have left that corner in place.
    EXPECT_EQ(110, r.left);
    EXPECT_EQ(70, r.top);
    EXPECT_EQ(140, r.right);
    EXPECT_EQ(110, r.bottom);
    GetClientRect(kid, &r);
    EXPECT_EQ(30, r.right);
    EXPECT_EQ(40, r.bottom);
    POINT pt{5, 5};
    ClientToScreen(kid, &pt);
    EXPECT_EQ(115, pt.x);
    EXPECT_EQ(75, pt.y);
    // The point goes from the child's coordinates by way of the screen into the parent's: 5 + 110
    // = 115, then 115 - 100 = 15.
    ScreenToClient(top, &pt);
    EXPECT_EQ(15, pt.x);

    rec().log.clear();
    MoveWindow(kid, 10, 20, 30, 40, TRUE);  // no change: no messages
    MoveWindow(kid, 0, 0, 30, 40, TRUE);
    MoveWindow(kid, 0, 0, 50, 60, TRUE);
    // A window is told only what changed: the second call moves it without a size message, and the
    // third resizes it without a move.
    EXPECT_EQ((std::vector<std::string>{"K:MOVE", "K:SIZE"}), rec().log);
}

// Scroll bars the screen draws inside a window take their room from its client area: the window
// hears the new client size, and its rectangle stays as it was.
TEST_F(Windows, ScrollBarRoomNarrowsTheClientArea) {
    HWND top = CreateWindowEx(0, kClass, "T", WS_OVERLAPPEDWINDOW, 100, 50, 300, 200, 0, 0, 0, nullptr);
    HWND kid = CreateWindowEx(0, kClass, "K", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 20, 120, 80, top, 0, 0, nullptr);
    std::vector<LPARAM> sizes;
    rec().handlers[kid] = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_SIZE) sizes.push_back(lp);
        return std::nullopt;
    };
    // The rows build on each other, each starting from the room the one before left. 15 and 12
    // leave 120 - 15 = 105 by 80 - 12 = 68. 500 is wider than the window, so the width stops at 0,
    // and -3 counts as no room, so the height is back at 80.
    const struct {
        int right, bottom;
        LONG cx, cy;
        // Whether a WM_SIZE must arrive, which depends on the client size changing and not on the
        // call being made.
        bool sized;
    } steps[] = {
        {15, 0, 105, 80, true},   // a vertical bar appears
        {15, 0, 105, 80, false},  // the same room again: nothing happens
        {15, 12, 105, 68, true},  // a horizontal bar under it too
        {500, -3, 0, 80, true},   // never less than nothing
        {0, 0, 120, 80, true},    // the bars go
    };
    for (const auto& s : steps) {
        sizes.clear();
        plat::setScrollBarRoom(kid, s.right, s.bottom);
        RECT r;
        GetClientRect(kid, &r);
        EXPECT_EQ(s.cx, r.right) << s.right << "," << s.bottom;
        EXPECT_EQ(s.cy, r.bottom) << s.right << "," << s.bottom;
        GetWindowRect(kid, &r);
        EXPECT_EQ(120, r.right - r.left);
        EXPECT_EQ(80, r.bottom - r.top);
        if (s.sized) {
            ASSERT_EQ(1u, sizes.size()) << s.right << "," << s.bottom;
            // WM_SIZE carries the client width in the low word and the height in the high word, so
            // the first row expects 105 and 80, not the outer 120 and 80.
            EXPECT_EQ(MAKELPARAM(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)), sizes[0]);
        } else {
            EXPECT_TRUE(sizes.empty());
        }
    }
    // The handler refers to the local vector, so it has to go before the test returns; a later
    // WM_SIZE to kid would otherwise write into a vector that no longer exists.
    rec().handlers.erase(kid);
}

namespace {

// A provider standing for the windows of another process.
class FakeRemote : public plat::RemoteWindowProvider {
public:
    HWND window = 0;
    // Holds sends and posts only; questions about windows and searches leave no entry.
    std::vector<std::string> calls;
    // Answers 5 so that a reply that came through the provider can be told from the 0 a dead
    // handle gives.
    LRESULT send(HWND h, UINT msg, WPARAM, LPARAM) override {
        calls.push_back("send " + std::to_string(msg));
        return h == window ? 5 : 0;
    }
    bool post(HWND h, UINT msg, WPARAM, LPARAM) override {
        calls.push_back("post " + std::to_string(msg));
        return h == window;
    }
    bool isWindow(HWND h) override { return h == window; }
    HWND findWindow(const char*, const char* title) override {
        return title && std::string(title) == "Far" ? window : 0;
    }
    std::vector<HWND> topLevelWindows() override { return {window}; }
};

}  // namespace

TEST_F(Windows, HandlesOfOtherProcessesGoToTheRemoteProvider) {
    // Has to come before the first window is made, because the part is built into each handle;
    // once windows exist, a change is refused.
    ASSERT_TRUE(plat::setProcessPart(3));
    HWND local = makeWindow("Near");
    EXPECT_EQ(3u, plat::handleProcessPart(local));
    EXPECT_FALSE(plat::isRemoteHandle(local));
    EXPECT_FALSE(plat::setProcessPart(4));  // windows exist
    EXPECT_FALSE(plat::setProcessPart(1023));

    // Put together by hand with process part 7, which differs from this process's 3 and so makes
    // the handle remote.
    const HWND far = (7u << plat::kHandleProcessShift) | (1u << plat::kHandleSlotBits) | 1u;
    EXPECT_TRUE(plat::isRemoteHandle(far));
    EXPECT_FALSE(plat::isRemoteHandle(0xFFFFFFFFu));
    EXPECT_FALSE(IsWindow(far));  // no provider: as dead
    EXPECT_EQ(0, SendMessage(far, WM_USER, 0, 0));

    FakeRemote remote;
    remote.window = far;
    plat::setRemoteWindowProvider(&remote);
    EXPECT_TRUE(IsWindow(far));
    EXPECT_EQ(5, SendMessage(far, WM_USER, 0, 0));
    EXPECT_TRUE(PostMessage(far, WM_USER + 1, 0, 0));
    EXPECT_EQ(far, FindWindow(nullptr, "Far"));
    EXPECT_EQ(local, FindWindow(nullptr, "Near"));  // own windows first, without asking
    std::vector<HWND> all;
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    // The enumeration gives this process's windows first and then those the provider lists.
    EXPECT_EQ((std::vector<HWND>{local, far}), all);
    // WM_USER is 1024, so the entries are the send of WM_USER and the post of WM_USER + 1. The
    // send made before the provider was set is not among them.
    EXPECT_EQ((std::vector<std::string>{"send 1024", "post 1025"}), remote.calls);
    // A dead local handle is never passed on.
    DestroyWindow(local);
    EXPECT_FALSE(IsWindow(local));
    EXPECT_EQ(2u, remote.calls.size());
    // The provider is a local object that was handed over by address, so it is withdrawn before it
    // goes out of scope.
    plat::setRemoteWindowProvider(nullptr);
}
