/*
 * Checks when timers fire, in what order, and how replacing, killing and filtering change that,
 * against a driven clock so that no real time passes. Advancing the clock delivers nothing by
 * itself: a test must then pump or peek the queue before a WM_TIMER reaches the window's handler
 * or the thread callback. Both append source, id and time to the shared g_fired, and comparing
 * that list as a whole checks count, order and times at once.
 */
#include "platform/base/tests/wintest.h"

using namespace wintest;

namespace {

std::vector<std::string> g_fired;

void threadTimer(HWND hwnd, UINT msg, UINT_PTR id, DWORD time) {
    EXPECT_EQ(0u, hwnd);
    EXPECT_EQ(WM_TIMER, msg);
    g_fired.push_back("thread#" + std::to_string(id) + "@" + std::to_string(time));
}

class Timers : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        g_fired.clear();
        plat::driveClock(1000, 0);
        w = makeWindow("W");
        rec().handlers[w] = [](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_TIMER) g_fired.push_back("W#" + std::to_string(wp) + "@" + std::to_string(plat::tickMs()));
            return std::nullopt;
        };
    }
    // Moves the clock in steps, pumping after each.
    void run(std::uint64_t ms, std::uint64_t step = 10) {
        // The step bounds how exact the recorded times are: with 10 ms a timer due at 1150 is seen
        // at 1150, with 100 it would be seen at 1200. A length that is no multiple of the step
        // runs over, 25 ms becoming 30.
        for (std::uint64_t t = 0; t < ms; t += step) {
            plat::advanceClock(step);
            plat::pumpPending();
        }
    }
    HWND w = 0;
};

}  // namespace

TEST_F(Timers, FireInOrderOfComingDue) {
    EXPECT_EQ(1u, SetTimer(w, 1, 100, nullptr));
    EXPECT_EQ(2u, SetTimer(w, 2, 250, nullptr));
    const UINT_PTR t = SetTimer(0, 0, 150, threadTimer);
    ASSERT_NE(0u, t);
    EXPECT_EQ(100, plat::msUntilNextTimer());
    run(300);
    const std::string th = "thread#" + std::to_string(t);
    // Timer 1 and the thread timer are both due at 1300 (3 periods of 100, 2 of 150); the window's
    // comes first.
    EXPECT_EQ((std::vector<std::string>{"W#1@1100", th + "@1150", "W#1@1200", "W#2@1250", "W#1@1300", th + "@1300"}),
              g_fired);
}

TEST_F(Timers, TimersThatCameDueWhileNobodyPumpedFireOnceEachInOrder) {
    SetTimer(w, 1, 100, nullptr);
    SetTimer(w, 2, 250, nullptr);
    plat::advanceClock(1000);  // many periods pass without a pump
    EXPECT_EQ(0, plat::msUntilNextTimer());
    plat::pumpPending();
    EXPECT_EQ((std::vector<std::string>{"W#1@2000", "W#2@2000"}), g_fired);
    // The next periods count from when they came due, not from the start.
    g_fired.clear();
    run(100);
    EXPECT_EQ((std::vector<std::string>{"W#1@2100"}), g_fired);
}

TEST_F(Timers, ReplacingRestartsAndKillingWithdraws) {
    SetTimer(w, 1, 100, nullptr);
    run(50);
    EXPECT_EQ(1u, SetTimer(w, 1, 200, nullptr));  // same id: replaced, period afresh
    // Replaced at 1050 with a period of 200, the timer is due at 1250. The old due time of 1100
    // passes in silence, and the clock stops at 1290, short of the next at 1450.
    run(240);
    EXPECT_EQ((std::vector<std::string>{"W#1@1250"}), g_fired);

    // A timer that came due but was killed before the queue was read sends nothing.
    g_fired.clear();
    SetTimer(w, 7, 10, nullptr);
    plat::advanceClock(20);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_TRUE(KillTimer(w, 7));
    EXPECT_FALSE(KillTimer(w, 7));
    EXPECT_TRUE(KillTimer(w, 1));
    plat::pumpPending();
    EXPECT_TRUE(g_fired.empty());
    EXPECT_EQ(-1, plat::msUntilNextTimer());
}

TEST_F(Timers, ThreadTimersGetTheirOwnIdsAndPeriodsAreClamped) {
    const UINT_PTR a = SetTimer(0, 0, 0, threadTimer);  // 0 ms: the minimum, 10
    const UINT_PTR b = SetTimer(0, 0, 30, threadTimer);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, SetTimer(0, a, 20, threadTimer));        // an existing id is replaced
    EXPECT_EQ(0u, SetTimer(0x7654321u, 1, 10, nullptr));  // not a window
    EXPECT_EQ(20, plat::msUntilNextTimer());
    run(30);
    EXPECT_EQ(
        (std::vector<std::string>{"thread#" + std::to_string(a) + "@1020", "thread#" + std::to_string(b) + "@1030"}),
        g_fired);
}

TEST_F(Timers, FilteredPeekTakesOnlyTheWindowsTimers) {
    HWND other = makeWindow("Other");
    SetTimer(other, 1, 10, nullptr);
    SetTimer(w, 2, 20, nullptr);
    plat::advanceClock(50);
    MSG m;
    // The other window's timer came due earlier, at 1010 against 1020, yet the filter passes over
    // it and leaves it for the unfiltered peek below.
    ASSERT_TRUE(PeekMessage(&m, w, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_TIMER, m.message);
    EXPECT_EQ(w, m.hwnd);
    EXPECT_EQ(2u, m.wParam);
    EXPECT_FALSE(PeekMessage(&m, w, 0, 0, PM_REMOVE));  // one WM_TIMER per timer
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(other, m.hwnd);
}
