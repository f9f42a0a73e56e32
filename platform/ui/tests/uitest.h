// Helpers of the ui tests: a fixture that resets the layer around each test and turns ui failures
// into test failures, and a dialog procedure that logs what it receives and lets the test answer.
#pragma once

#include "platform/base/clock.h"
#include "testsupport/sandbox.h"
#include "platform/base/msgloop.h"
#include "platform/ui/backend.h"
#include "platform/ui/comctl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace uitest {

using Handler = std::function<std::optional<INT_PTR>(HWND, UINT, WPARAM, LPARAM)>;

struct Log {
    std::vector<std::string> lines;
    Handler handler;
};

inline Log& log() {
    static Log l;
    return l;
}

inline std::string notificationName(WPARAM wParam) {
    const WORD code = HIWORD(wParam);
    const int id = LOWORD(wParam);
    return "COMMAND " + std::to_string(id) + ":" + std::to_string(code);
}

// Logs WM_INITDIALOG, WM_COMMAND (id:code), WM_CLOSE, WM_DESTROY, WM_NCDESTROY and WM_NOTIFY
// (id:code) and passes everything to the test's handler first.
inline INT_PTR loggingProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    Log& l = log();
    switch (m) {
    case WM_INITDIALOG: l.lines.push_back("INITDIALOG " + std::to_string(lp)); break;
    case WM_COMMAND: l.lines.push_back(notificationName(wp)); break;
    case WM_CLOSE: l.lines.push_back("CLOSE"); break;
    case WM_DESTROY: l.lines.push_back("DESTROY"); break;
    case WM_NCDESTROY: l.lines.push_back("NCDESTROY"); break;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
        l.lines.push_back("NOTIFY " + std::to_string(hdr->idFrom) + ":" + std::to_string(static_cast<int>(hdr->code)));
        break;
    }
    default: break;
    }
    if (l.handler) {
        Handler h2 = l.handler;
        if (auto r = h2(h, m, wp, lp)) return *r;
    }
    if (m == WM_INITDIALOG) return TRUE;
    return FALSE;
}

// The log lines that begin with one of the prefixes, in order.
inline std::vector<std::string> linesStartingWith(std::initializer_list<std::string> prefixes) {
    std::vector<std::string> out;
    for (const auto& line : log().lines) {
        for (const auto& p : prefixes) {
            if (line.rfind(p, 0) == 0) {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}

// A procedure that ends the dialog with the id of OK, Cancel or any other push button.
inline std::optional<INT_PTR> endOnButtons(HWND h, UINT m, WPARAM wp, LPARAM) {
    if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        const int id = LOWORD(wp);
        HWND ctl = GetDlgItem(h, id);
        const DWORD type = ctl ? (static_cast<DWORD>(GetWindowLongPtr(ctl, GWL_STYLE)) & BS_TYPEMASK) : 0;
        if (!ctl || type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            EndDialog(h, id);
            return TRUE;
        }
    }
    return std::nullopt;
}

class UiTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        ui::resetForTests();
        log() = Log{};
        ui::setFailureHandler([this](const std::string& what) {
            if (expectFailures_) return;
            ADD_FAILURE() << "ui: " << what;
        });
    }
    void TearDown() override {
        ui::resetForTests();
        log() = Log{};
        plat::releaseClock();
    }
    // Failures are collected (ui::takeFailures) instead of failing the test.
    void expectFailures() { expectFailures_ = true; }

    // A modeless dialog of the controls given, with the logging procedure; shown and active when
    // `visible`.
    HWND makeDialog(std::vector<ui::ControlTemplate> controls, bool visible = true) {
        ui::DialogTemplate t("DLGTEST", "Test", {0, 0, 240, 160}, std::move(controls));
        if (visible) t.style |= WS_VISIBLE;
        return CreateDialogIndirectParam(0, &t, 0, loggingProc, 0);
    }

    // A top-level window to own dialogs.
    HWND makeMainWindow() {
        WNDCLASS existing;
        if (!GetClassInfo(0, "UiTestMain", &existing)) {
            WNDCLASS wc;
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "UiTestMain";
            RegisterClass(&wc);
        }
        HWND h =
            CreateWindowEx(0, "UiTestMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0, nullptr);
        return h;
    }

private:
    bool expectFailures_ = false;
};

}  // namespace uitest
