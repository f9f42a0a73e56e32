// The waveform windows across a window layer started anew, as a test host starts it between
// programs: the windows go without a message and their handles are given out again, so a view
// kept for a window that went must not answer for the window that now has its handle.
#include "editor/designview/analysis/waveformwindow.h"

#include <gtest/gtest.h>

#include "platform/base/window.h"

namespace {

LRESULT plainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND otherWindow() {
    WNDCLASS wc;
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "OtherProgramsWindow";
    RegisterClass(&wc);
    return CreateWindow("OtherProgramsWindow", "other", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

TEST(WaveformWindows, AViewOfAWindowTheLayerDroppedAnswersNeitherForTheHandlesNextWindowNorForItsFile) {
    plat::resetWindowsForTests();
    waveformView view;
    view.title = "/sandbox/rc.dat";
    const HWND first = openWaveformWindow(view, 0);
    ASSERT_NE(first, HWND(0));
    ASSERT_NE(waveformViewOf(first), nullptr);

    plat::resetWindowsForTests();  // the next program's window layer
    const HWND other = otherWindow();
    ASSERT_EQ(first, other) << "the new layer gives the handle out again";
    EXPECT_EQ(waveformViewOf(other), nullptr) << "another program's window is no waveform window";

    // The same data file again: a waveform window of its own, not the window that has the handle.
    const HWND again = openWaveformWindow(view, 0);
    ASSERT_NE(again, HWND(0));
    EXPECT_NE(again, other);
    EXPECT_EQ(FindWindow("DraftwellWaveforms", nullptr), again);
    ASSERT_NE(waveformViewOf(again), nullptr);
    EXPECT_EQ(waveformViewOf(again)->title, view.title);

    DestroyWindow(again);
    DestroyWindow(other);
    EXPECT_EQ(waveformViewOf(again), nullptr);
    plat::resetWindowsForTests();
}

}  // namespace
