// The program's "Work in Progress" box and the pump of long operations.
#include "editor/foundation/gui/progressdlg.h"

#include "editor/foundation/gui/appshell.h"
#include "platform/base/msgloop.h"
#include "platform/ui/dialog.h"
#include "runtime/textutil.h"

#include <cstdio>

namespace {

// Runs the progress box and the message pump that keeps the program alive during a long operation.
// start creates the box, with boxProc filling in the texts; setMessage and setPercent update it
// and end in pump. Cancel reaches boxProc while pump dispatches messages, and the state_ it sets
// is what pump then returns.
progressDlg* theProgressBox = nullptr;

constexpr int idMessage = 601;
constexpr int idPercentLabel = 602;
constexpr int idPercent = 603;

}  // namespace

progressDlg::progressDlg(const char* title, HWND parent) : parent_(parent) {
    title_ = strDup(title);
    // The first object becomes the program's box; one made while it lives does not replace it.
    if (!theProgressBox) theProgressBox = this;
}

progressDlg::~progressDlg() {
    if (open_) destroyBox();
    delete[] title_;
    delete[] message_;
    if (theProgressBox == this) theProgressBox = nullptr;
}

progressDlg* progressDlg::current() { return theProgressBox; }

void progressDlg::formatPercent() {
    if (percent_ < 0) {
        percentText_[0] = '\0';
    } else {
        // The number is padded to three places: 7 gives "   7%" and 100 gives " 100%".
        std::snprintf(percentText_, sizeof percentText_, " %3d%%", percent_);
    }
}

void progressDlg::rememberPosition() {
    RECT r;
    if (box_ && GetWindowRect(box_, &r)) {
        savedX_ = r.left;
        savedY_ = r.top;
    }
}

// The parent is enabled again before the box goes, so that it is the window activated next.
void progressDlg::destroyBox() {
    // The position must be read while box_ still names a window. box_ and open_ are then cleared
    // before DestroyWindow, so that messages sent during the destruction find the box already
    // closed.
    rememberPosition();
    EnableWindow(parent_, TRUE);
    const HWND h = box_;
    box_ = 0;
    open_ = 0;
    if (h) DestroyWindow(h);
}

int progressDlg::start(const char* message, int percent, int skipPaint) {
    // The run state is cleared even when no box is opened, so an earlier cancel does not stop the
    // new operation.
    state_ = 0;
    if (suppressed || open_) return 0;
    delete[] message_;
    message_ = strDup(message);
    percent_ = percent;
    formatPercent();
    skipParentPaint = skipPaint;
    // WM_INITDIALOG arrives inside this call, so message_ and percentText_ must be ready before
    // it.
    box_ = CreateDialogParam(resourceModule(), "DLGABRT", parent_, boxProc, reinterpret_cast<LPARAM>(this));
    if (!box_) return 1;
    // The first box keeps the place the template gives it; later ones reappear where the last one
    // was closed.
    if (firstTime_) {
        rememberPosition();
        firstTime_ = false;
    } else {
        SetWindowPos(box_, 0, savedX_, savedY_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    open_ = 1;
    if (percent < 0) SetDlgItemText(box_, idPercentLabel, "");
    EnableWindow(parent_, FALSE);
    ShowWindow(box_, SW_SHOW);
    // Paints the box at once, since the operation may work for a while before it pumps.
    UpdateWindow(box_);
    return 0;
}

int progressDlg::setMessage(const char* text) {
    if (!suppressed) {
        delete[] message_;
        message_ = strDup(text);
        if (open_) SetDlgItemText(box_, idMessage, message_ ? message_ : "");
    }
    return pump();
}

int progressDlg::setPercent(int percent) {
    if (!suppressed) {
        // The label changes only when a percentage appears or disappears: -1 to 0 writes it, 0 to
        // 5 leaves it, 5 to -1 blanks it.
        const bool had = percent_ >= 0;
        const bool has = percent >= 0;
        percent_ = percent;
        formatPercent();
        if (open_) {
            if (has && !had) SetDlgItemText(box_, idPercentLabel, "Percent Complete:");
            if (!has && had) SetDlgItemText(box_, idPercentLabel, "");
            SetDlgItemText(box_, idPercent, percentText_);
        }
    }
    return pump();
}

int progressDlg::pump() {
    if (state_) return state_;
    MSG msg;
    // Testing state_ on each round ends the loop as soon as a dispatched message cancels the
    // operation.
    while (state_ == 0 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the program's own loop, which ends the program once the operation is over.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (open_ && box_ && IsDialogMessage(box_, &msg)) continue;
        if (skipParentPaint && msg.message == WM_PAINT && msg.hwnd == parent_) {
            // Paint messages keep coming while the window has an invalid area, so skipping this
            // one without validating it would keep the loop running.
            DefWindowProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return state_;
}

int progressDlg::close() {
    if (open_) destroyBox();
    // This overwrites a cancel (1), so the caller must note the pump's answer before closing.
    state_ = 2;
    return 0;
}

std::intptr_t progressDlg::boxProc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto* self = reinterpret_cast<progressDlg*>(lParam);
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        if (self->title_) SetWindowText(hwnd, self->title_);
        if (self->message_) SetDlgItemText(hwnd, idMessage, self->message_);
        SetDlgItemText(hwnd, idPercent, self->percentText_);
        SetFocus(hwnd);
        // FALSE keeps the focus set above; TRUE would let the dialog manager move it.
        return FALSE;
    }
    case WM_COMMAND: {
        // Cancel (and any other command of the box) stops the operation.
        auto* self = reinterpret_cast<progressDlg*>(GetWindowLongPtr(hwnd, DWLP_USER));
        // box_ is still 0 during creation and again after closing, so commands arriving then are
        // ignored.
        if (!self || self->box_ != hwnd) return FALSE;
        self->state_ = 1;
        self->destroyBox();
        return TRUE;
    }
    default: return FALSE;
    }
}
