// What the on-screen tests drive the display with (the test script runs them under Xvfb, where
// xdotool types and clicks as a user would): every wait is for a condition with a deadline, never
// for a fixed time, and a wait that runs out says what it waited for and what it saw.
//
// Windows are looked up among the mapped, viewable windows of one program (its process id, which
// the toolkit puts on each of its top-level windows): a window of the same title that another
// program left behind, or one the toolkit keeps unmapped or has just destroyed, is never taken.
// Keys go to the window that has the keyboard, and only once the window wanted has it: a key sent
// to a window by its id goes astray when the window is gone by the time it arrives.
#pragma once

#include <gtest/gtest.h>

#include "platform/base/process.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// What an outside program answered: its exit code (-1 when it could not start, -2 when it was
// killed at the deadline) and what it wrote on its standard output and error.
struct ToolAnswer {
    int code = -1;
    std::string out;
    std::string err;
};
// Runs the program (arguments[0], looked up along PATH) and waits at most `ms` for it. An
// "xdotool mousemove --sync X Y ..." moves the pointer with movePointer (then runs the rest).
ToolAnswer runTool(const std::vector<std::string>& arguments, int ms = 15000);

// Moves the pointer to (x, y) of the screen and waits until the server has taken the move (the
// pointer there, or moved from where it was: the server keeps it on the screen, and inside a window
// that holds it during a drag). A pointer there already needs no move, where the wait of xdotool's
// own --sync, for a move away from where the pointer was, could only run out.
::testing::AssertionResult movePointer(int x, int y, int ms = 30000);

// Asks `done` every `everyMs` until it answers true or `ms` have passed; its last answer.
bool waitUntil(const std::function<bool()>& done, int ms, int everyMs = 50);

// The windows of one program on the test's display, found and typed into with xdotool.
class ScreenOf {
public:
    // The program's process id; 0 takes the windows of any program (for a program the test did not
    // start itself), still only those mapped and viewable.
    explicit ScreenOf(int pid = 0) : pid_(pid) {}

    // The program's mapped windows whose title matches the extended regular expression, top first.
    std::vector<unsigned long> windows(const std::string& title) const;
    // Waits for such a window (into *window when given).
    ::testing::AssertionResult waitForWindow(const std::string& title, int ms = 30000,
                                             unsigned long* window = nullptr) const;
    // Waits until there is none (a dialog closed).
    ::testing::AssertionResult waitForNoWindow(const std::string& title, int ms = 30000) const;
    // Waits for the window and gives it the keyboard (X input focus, as a click on it would on a
    // desktop without a window manager), again if it went and came back meanwhile.
    ::testing::AssertionResult focus(const std::string& title, int ms = 30000, unsigned long* window = nullptr) const;
    // The window given the keyboard (focus), then the keys pressed one after another ("ctrl+s",
    // "Return"), or the text typed.
    ::testing::AssertionResult keys(const std::string& title, const std::vector<std::string>& keys,
                                    int ms = 30000) const;
    ::testing::AssertionResult type(const std::string& title, const std::string& text, int delayMs = 40,
                                    int ms = 30000) const;
    // The window's place and size on the screen.
    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
    };
    ::testing::AssertionResult box(const std::string& title, Box& into, int ms = 30000) const;

    // For a window whose program has no process id on it; and in messages.
    int pid() const { return pid_; }

private:
    std::string what(const std::string& title) const;
    int pid_ = 0;
};

// The screen as the X server shows it now, read from xwd's dump of the root window (x11-apps).
struct ScreenPicture {
    int width = 0, height = 0;
    std::string error;  // why there is no picture; empty when there is one
    // The pixel at (x, y) as 0xRRGGBB (0 outside the picture).
    std::uint32_t at(int x, int y) const;
    bool ok() const { return error.empty() && width > 0; }
    // The dump's pixel rows as xwd wrote them: two pictures of the same screen compare equal.
    std::string data;
    int bytesPerLine = 0, bytesPerPixel = 0;
    bool lsbFirst = true;
    std::uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};
ScreenPicture grabScreen(int ms = 15000);

// Waits until what `box` of the screen shows is drawn and still: two pictures taken one after the
// other (a tenth of a second apart) show the same pixels there, and `drawn` (when given) accepts
// them. For a screenshot or a click that must meet what a window has finished drawing; a box with
// no size means the whole screen.
::testing::AssertionResult waitForSteadyScreen(int x, int y, int width, int height, int ms = 30000,
                                               const std::function<bool(const ScreenPicture&)>& drawn = {});

// Chooses the first entry a dialog added to its system menu. The desktop has no system menu: those
// entries are in a menu named after the dialog, at the top of its window (`dialog`, from
// ScreenOf::box); a click opens it and a click on the entry chooses it.
::testing::AssertionResult chooseSystemMenuEntry(const ScreenOf::Box& dialog);
// Keys pressed and text typed where the keyboard is now (after ScreenOf::focus, or where a click
// put it); false with xdotool's complaint when xdotool failed.
::testing::AssertionResult pressKeys(const std::vector<std::string>& keys);
::testing::AssertionResult typeText(const std::string& text, int delayMs = 40);

// A window manager with no settings of the user's (openbox alone) on the test's display, for as
// long as the object lives.
class PlainWindowManager {
public:
    // Starts it (its settings file in `folder`) and waits until it manages the display.
    ::testing::AssertionResult start(const std::string& folder);
    ~PlainWindowManager();

private:
    plat::Process process_;
};

}  // namespace testsupport
