// progressDlg: the program's one "Work in Progress" box (template "DLGABRT": a message line, an
// optional percentage, Cancel) and the message pump that long operations call to stay responsive
// and to learn that the user cancelled.
//
// A long operation calls start, then setMessage, setPercent or pump in its loop, stops as soon as
// one of them answers non-zero, and calls close at the end. The parent window is disabled exactly
// while the box is open. The run state is 0 from start until the user cancels (1) or the program
// closes the box (2), and keeps that value until the next start.
#pragma once

#include "platform/base/types.h"

#include <cstdint>

class progressDlg {
public:
    // The program makes one at start-up with its main window as parent and its title (null: the
    // template's caption). It becomes the program's box (current()) while it lives.
    progressDlg(const char* title, HWND parent);
    ~progressDlg();  // closes an open box (the parent is enabled again)
    progressDlg(const progressDlg&) = delete;
    progressDlg& operator=(const progressDlg&) = delete;

    // Opens the box (run state 0). 0 when it opened, or when suppressed or already open (nothing
    // changes then); 1 when the box could not be made (the operation goes on without one).
    int start(const char* message, int percent, int skipParentPaint);
    // Replace the message line / percentage (-1: none) unless suppressed, then pump.
    int setMessage(const char* text);
    int setPercent(int percent);
    // Handles the pending messages without waiting; the run state (non-zero: stop).
    int pump();
    // Closes the box; run state 2. Returns 0.
    int close();

    int runState() const { return state_; }
    HWND box() const { return box_; }
    HWND parent() const { return parent_; }

    // The program's box; null when none exists.
    static progressDlg* current();

    // While set, the parent's WM_PAINT met by the pump goes to DefWindowProc (validated, not drawn).
    int skipParentPaint = 0;
    // While set, start does nothing and setMessage / setPercent change nothing (they still pump):
    // set around nested operations so that an outer box keeps its texts.
    int suppressed = 0;

private:
    static std::intptr_t boxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void rememberPosition();
    void destroyBox();
    void formatPercent();

    HWND box_ = 0;
    int state_ = 0;
    int savedX_ = 0;
    int savedY_ = 0;
    bool firstTime_ = true;
    HWND parent_ = 0;
    int percent_ = -1;
    char* title_ = nullptr;
    char percentText_[16] = {};
    int open_ = 0;
    char* message_ = nullptr;
};
