/*
 * Drives the message queue through the fixture and checks the order in which messages reach window
 * procedures. A typical test makes windows, clears the log that their creation may have filled,
 * posts messages, runs the pump or calls the retrieval functions itself, and compares the log with
 * the expected sequence. A test that needs its own behaviour puts a handler under the window's
 * handle; an empty optional leaves the message to the ordinary handling, while a value becomes the
 * procedure's result. The handlers capture locals by reference, so messages must be delivered
 * while those locals live. Queue contents carry over from step to step within a test, so its steps
 * can't be reordered freely.
 */
#include "platform/base/tests/wintest.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace wintest;

using Queue = WindowTest;

TEST_F(Queue, SendRunsAtOncePostWaitsForThePumpInOrder) {
    HWND w = makeWindow("W");
    rec().log.clear();
    PostMessage(w, WM_USER + 1, 0, 0);
    PostMessage(w, WM_USER + 2, 0, 0);
    // A thread message has no window, so the pump takes it without adding a log entry.
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 9, 0, 0);
    // Sending calls the procedure directly and leaves the queue alone, so USER+3 is logged ahead
    // of two messages posted earlier.
    EXPECT_EQ(0, SendMessage(w, WM_USER + 3, 0, 0));
    EXPECT_EQ((std::vector<std::string>{"W:USER+3"}), rec().log);

    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(WM_USER + 1, m.message);  // still there
    EXPECT_TRUE(plat::pumpPending());
    EXPECT_EQ((std::vector<std::string>{"W:USER+3", "W:USER+1", "W:USER+2"}), rec().log);
    // Posting to a thread id other than the caller's own is refused here, and the result says so.
    EXPECT_FALSE(PostThreadMessage(GetCurrentThreadId() + 1, WM_USER, 0, 0));
}

// Each successful peek removes one message, so every later filter works on what is left. The queue
// starts as B:USER+1, K:USER+2, a thread message USER+3 and A:WM_APP, and is emptied in the order
// K, thread, A, B.
TEST_F(Queue, PeekFiltersByWindowAndRange) {
    HWND a = makeWindow("A");
    HWND kid = makeWindow("K", WS_CHILD, a, 1);
    HWND b = makeWindow("B");
    PostMessage(b, WM_USER + 1, 0, 0);
    PostMessage(kid, WM_USER + 2, 0, 0);
    PostMessage(0, WM_USER + 3, 0, 0);
    PostMessage(a, WM_APP, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, a, 0, 0, PM_REMOVE));  // a window and its descendants
    EXPECT_EQ(kid, m.hwnd);
    ASSERT_TRUE(PeekMessage(&m, static_cast<HWND>(-1), 0, 0, PM_REMOVE));  // thread messages only
    EXPECT_EQ(WM_USER + 3, m.message);
    // Equal bounds select exactly one message number; window 0 accepts a message for any window,
    // so B's older USER+1 is passed over because of the range alone.
    ASSERT_TRUE(PeekMessage(&m, 0, WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(a, m.hwnd);
    // Only B's message remains, and B is not a descendant of A.
    EXPECT_FALSE(PeekMessage(&m, a, 0, 0, PM_REMOVE));
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(b, m.hwnd);
    // The error result is -1, which is nonzero, so a loop that tests only for truth would take it
    // for a message.
    EXPECT_EQ(-1, GetMessage(&m, 0x12345678u, 0, 0));  // a dead window as filter
}

TEST_F(Queue, HandlerSendsToAnotherWindowWhileItRuns) {
    HWND a = makeWindow("A");
    HWND b = makeWindow("B");
    // With wp = 1, A sends 2 to B; B adds the 3 it gets back from A, giving 5, and A returns 5 *
    // 10 = 50. The inner call to A must finish while its outer call is still waiting.
    rec().handlers[a] = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) return SendMessage(b, WM_USER + 1, wp + 1, 0) * 10;
        if (m == WM_USER + 2) return 3;  // b calls back into a, which is still inside WM_USER
        return std::nullopt;
    };
    rec().handlers[b] = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER + 1) return static_cast<LRESULT>(wp) + SendMessage(a, WM_USER + 2, 0, 0);
        return std::nullopt;
    };
    rec().log.clear();
    PostMessage(a, WM_USER, 1, 0);
    EXPECT_TRUE(plat::pumpPending());
    EXPECT_EQ((std::vector<std::string>{"A:USER+0", "B:USER+1", "A:USER+2"}), rec().log);
    EXPECT_EQ(50, SendMessage(a, WM_USER, 1, 0));
}

TEST_F(Queue, QuitStopsTheNestedPumpAndReachesTheOuterLoop) {
    HWND w = makeWindow("W");
    bool nestedSawQuit = false;
    rec().handlers[w] = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            // A long operation pumping: it meets the quit request and gives up.
            PostMessage(h, WM_USER + 1, 0, 0);
            PostQuitMessage(7);
            PostMessage(h, WM_USER + 2, 0, 0);
            // The nested pump delivers USER+1 and USER+2, then returns false on the quit. It must
            // leave the quit pending, or the outer loop would not end with code 7.
            nestedSawQuit = !plat::pumpPending();
            return 0;
        }
        return std::nullopt;
    };
    rec().log.clear();
    PostMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(7, plat::runMessageLoop());
    EXPECT_TRUE(nestedSawQuit);
    // Posted messages come before the quit, whenever they were posted.
    EXPECT_EQ((std::vector<std::string>{"W:USER+0", "W:USER+1", "W:USER+2"}), rec().log);
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));  // the outer loop took it

    // PeekMessage returns WM_QUIT whatever the range; PM_NOREMOVE leaves it.
    PostQuitMessage(3);
    ASSERT_TRUE(PeekMessage(&m, 0, WM_USER, WM_USER, PM_NOREMOVE));
    EXPECT_EQ(WM_QUIT, m.message);
    // GetMessage returns 0 for WM_QUIT, and the exit code travels in wParam.
    EXPECT_EQ(0, GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(3u, m.wParam);
}

TEST_F(Queue, PaintComesOnlyWhenTheQueueIsOtherwiseEmpty) {
    HWND w = makeWindow("W", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND hidden = makeWindow("H");
    // Uses up the first paint of the visible window, which would otherwise appear in the log
    // checked below.
    plat::pumpPending();
    rec().log.clear();
    PostMessage(w, WM_USER + 1, 0, 0);
    InvalidateRect(w, nullptr, TRUE);
    InvalidateRect(w, nullptr, TRUE);       // one paint however often
    InvalidateRect(hidden, nullptr, TRUE);  // hidden: no paint
    PostMessage(w, WM_USER + 2, 0, 0);
    RECT r;
    EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
    // A null rectangle invalidates the whole client area, so the right edge is the client width.
    EXPECT_EQ(100, r.right);
    plat::pumpPending();
    EXPECT_EQ((std::vector<std::string>{"W:USER+1", "W:USER+2", "W:PAINT"}), rec().log);
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));

    // A procedure that answers WM_PAINT without validating is validated for it.
    rec().handlers[w] = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Returning 0 keeps the default handling, which would validate the window, from running.
        return m == WM_PAINT ? std::optional<LRESULT>(0) : std::nullopt;
    };
    rec().log.clear();
    RECT part{10, 10, 20, 20};
    InvalidateRect(w, &part, FALSE);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_PAINT, m.message);
    // The paint request comes from the update area rather than from a queued entry, so it is found
    // again until dispatching clears that area.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));  // PM_REMOVE does not take a paint away
    DispatchMessage(&m);
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));

    // UpdateWindow paints at once; a partial validation leaves the area.
    InvalidateRect(w, &part, FALSE);
    RECT inner{12, 12, 14, 14};
    // The inner square, 12 to 14, lies within the invalid 10 to 20, so some area is left to paint.
    ValidateRect(w, &inner);
    EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
    UpdateWindow(w);
    // One paint came from DispatchMessage above and one from UpdateWindow.
    EXPECT_EQ((std::vector<std::string>{"W:PAINT", "W:PAINT"}), rec().log);
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    bool erase = true;
    // With no update area left there is nothing to take, and the result is false.
    EXPECT_FALSE(plat::takeUpdateRegion(w, r, erase));
}

TEST_F(Queue, TranslateTypesCharactersAfterTheirKey) {
    HWND w = makeWindow("W");
    std::string typed;
    rec().handlers[w] = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_CHAR) typed += static_cast<char>(wp);
        return std::nullopt;
    };
    // Posts the press and the release without pumping. By the time the pump runs, Shift and
    // Control have been released in the queue as well, so translation must follow the key state as
    // each message is taken, not as it was posted.
    auto key = [&](UINT vk) {
        PostMessage(w, WM_KEYDOWN, vk, 1);
        PostMessage(w, WM_KEYUP, vk, 1);
    };
    key('A');
    PostMessage(w, WM_KEYDOWN, VK_SHIFT, 1);
    key('B');
    key('1');
    key(VK_OEM_2);
    PostMessage(w, WM_KEYUP, VK_SHIFT, 1);
    key(VK_F1);
    key(VK_SPACE);
    key(VK_NUMPAD7);
    PostMessage(w, WM_KEYDOWN, VK_CONTROL, 1);
    key('C');
    PostMessage(w, WM_KEYUP, VK_CONTROL, 1);
    key(VK_RETURN);
    plat::pumpPending();
    // Without Shift, A types "a"; with it, B, 1 and the OEM key type "B!?". F1 types nothing,
    // Space and the keypad give " 7", Control+C gives character 3 and Return a carriage return.
    EXPECT_EQ(std::string("aB!? 7\x03\r"), typed);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    plat::setKeyState(VK_SHIFT, true);
    EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
    MSG up{};
    up.message = WM_KEYUP;
    // A key release counts as translated although it yields no character.
    EXPECT_TRUE(TranslateMessage(&up));
    up.message = WM_USER;
    EXPECT_FALSE(TranslateMessage(&up));
}

// Input queued for a window before its top-level window (a modal dialog's owner) or the window
// itself was disabled never reaches it, a queued command included; other messages still do.
TEST_F(Queue, InputToADisabledWindowIsDropped) {
    HWND top = makeWindow("T", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND kid = makeWindow("K", WS_CHILD | WS_VISIBLE, top, 1);
    plat::pumpPending();
    std::vector<UINT> got;
    rec().handlers[kid] = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_KEYDOWN || m == WM_CHAR || m == WM_COMMAND ||
            m == WM_USER) {
            got.push_back(m);
        }
        return std::nullopt;
    };
    // Only queues the messages; the caller pumps, so it can change the enabled state in between.
    auto queueAndPump = [&] {
        got.clear();
        PostMessage(kid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessage(kid, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        PostMessage(kid, WM_KEYDOWN, VK_DELETE, 1);
        PostMessage(kid, WM_COMMAND, 100, 0);  // a menu command chosen just before
        PostMessage(kid, WM_USER, 0, 0);
    };
    queueAndPump();
    // The child itself stays enabled; its disabled top-level window is enough to drop the input.
    EnableWindow(top, FALSE);  // as a modal dialog does to its owner after the input was queued
    plat::pumpPending();
    EXPECT_EQ((std::vector<UINT>{WM_USER}), got);

    EnableWindow(top, TRUE);
    queueAndPump();
    EnableWindow(kid, FALSE);
    plat::pumpPending();
    EXPECT_EQ((std::vector<UINT>{WM_USER}), got);

    EnableWindow(kid, TRUE);
    queueAndPump();
    plat::pumpPending();
    // No WM_CHAR appears, because Delete types no character.
    EXPECT_EQ((std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_COMMAND, WM_USER}), got)
        << "enabled, the window takes its input";
}

TEST_F(Queue, MessageFiltersSeeMessagesBeforeTranslation) {
    HWND w = makeWindow("W");
    std::vector<std::string> order;
    // Returning true consumes the message, which is then neither translated nor dispatched.
    const int first = plat::addMessageFilter([&](MSG& m, int code) {
        order.push_back("first " + std::to_string(code));
        return m.message == WM_KEYDOWN && m.wParam == VK_F1;  // consumed: F1 never reaches W
    });
    const int second = plat::addMessageFilter([&](MSG&, int) {
        order.push_back("second");
        return false;
    });
    rec().log.clear();
    PostMessage(w, WM_KEYDOWN, VK_F1, 0);
    PostMessage(w, WM_USER, 0, 0);
    plat::pumpPending(MSGF_DIALOGBOX);
    EXPECT_EQ((std::vector<std::string>{"W:USER+0"}), rec().log);
    // The filter added last is asked first, and its false passes the message on to the older one.
    // The 0 is MSGF_DIALOGBOX, the code given to the pump.
    EXPECT_EQ((std::vector<std::string>{"second", "first 0", "second", "first 0"}), order);
    EXPECT_TRUE(plat::removeMessageFilter(first));
    EXPECT_TRUE(plat::removeMessageFilter(second));
    EXPECT_FALSE(plat::removeMessageFilter(second));
    MSG m{};
    EXPECT_FALSE(CallMsgFilter(&m, MSGF_USER));
}

TEST_F(Queue, WaitSourcesWakeGetMessageAndForeignLoopsHearOfWork) {
    HWND w = makeWindow("W");
    int fds[2];
    // The read end must not block: the callback reads until the pipe is empty, and a blocking read
    // would hang there.
    ASSERT_EQ(0, ::pipe2(fds, O_CLOEXEC | O_NONBLOCK));
    int calls = 0;
    const int id = plat::addWaitSource(fds[0], POLLIN, [&](int fd, short revents) {
        EXPECT_TRUE(revents & POLLIN);
        char buf[16];
        while (::read(fd, buf, sizeof buf) > 0) {}
        ++calls;
        PostMessage(w, WM_USER + 5, 0, 0);
    });
    ASSERT_NE(0, id);
    ASSERT_EQ(1u, plat::waitSources().size());
    EXPECT_EQ(fds[0], plat::waitSources()[0].fd);

    ASSERT_EQ(1, ::write(fds[1], "x", 1));
    MSG m;
    ASSERT_EQ(TRUE, GetMessage(&m, 0, 0, 0));  // nothing queued: waits on the pipe
    EXPECT_EQ(WM_USER + 5, m.message);
    EXPECT_EQ(1, calls);
    // The callback drained the pipe, so a check with no waiting time finds no source ready.
    EXPECT_EQ(0, plat::serviceWaitSources(0));

    // Written later by another process: GetMessage sleeps in poll until then.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    // The child leaves through _exit, so it doesn't go on to run the rest of the test or the
    // parent's exit handlers.
    if (writer == 0) {
        ::usleep(30000);
        ::_exit(::write(fds[1], "y", 1) == 1 ? 0 : 1);
    }
    ASSERT_EQ(TRUE, GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(WM_USER + 5, m.message);
    EXPECT_EQ(2, calls);
    int status = 0;
    ::waitpid(writer, &status, 0);

    int wakeups = 0;
    plat::setQueueWakeup([&] { ++wakeups; });
    PostMessage(w, WM_USER, 0, 0);
    InvalidateRect(w, nullptr, FALSE);
    SetTimer(w, 1, 50, nullptr);
    // One wakeup each for the posted message, the invalidated area and the new timer.
    EXPECT_EQ(3, wakeups);
    // The callback refers to a local counter, so it must be cleared before the test returns.
    plat::setQueueWakeup(nullptr);

    EXPECT_TRUE(plat::removeWaitSource(id));
    EXPECT_FALSE(plat::removeWaitSource(id));
    // A negative descriptor is refused with 0, which is therefore not a valid id.
    EXPECT_EQ(0, plat::addWaitSource(-1, POLLIN, [](int, short) {}));
    ::close(fds[0]);
    ::close(fds[1]);
}

namespace {
// A timer callback is a plain function pointer and can't capture, so the count lives outside the
// test.
int g_timerCalls = 0;
void countingTimer(HWND, UINT, UINT_PTR, DWORD) { ++g_timerCalls; }
void otherCode(HWND, UINT, UINT_PTR, DWORD) { ADD_FAILURE() << "an address from a posted message ran"; }
}  // namespace

TEST_F(Queue, DispatchRunsOnlyTheCallbackOfALiveTimer) {
    // Time moves only by advanceClock from here on, so the 100 ms timer can't fall due during the
    // first pump.
    plat::driveClock(0, 0);
    HWND w = makeWindow("W");
    SetTimer(w, 4, 100, countingTimer);
    rec().log.clear();
    // A WM_TIMER posted with some other address, or for a timer that does not exist, runs nothing.
    PostMessage(w, WM_TIMER, 4, reinterpret_cast<LPARAM>(otherCode));
    PostMessage(w, WM_TIMER, 5, reinterpret_cast<LPARAM>(countingTimer));
    // Timer 4 belongs to W; the same id with no window names a different timer, which doesn't
    // exist.
    PostMessage(0, WM_TIMER, 4, reinterpret_cast<LPARAM>(countingTimer));
    plat::pumpPending();
    EXPECT_EQ(0, g_timerCalls);
    EXPECT_TRUE(rec().log.empty());
    // Advancing by exactly the period makes the timer due once.
    plat::advanceClock(100);
    plat::pumpPending();
    EXPECT_EQ(1, g_timerCalls);
    EXPECT_TRUE(rec().log.empty());  // the callback replaces the procedure
}
