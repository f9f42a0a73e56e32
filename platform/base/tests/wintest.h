// Helpers of the window and message tests: a window class whose procedure writes what it receives
// to a log ("name:MESSAGE"), and lets a test answer chosen messages of one window itself.
#pragma once

#include "platform/base/clock.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wintest {

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// State shared by recordingProc and the tests. Entries stay keyed by handle after a window is
// destroyed, until the fixture replaces the whole Recorder.
struct Recorder {
    std::vector<std::string> log;
    std::map<HWND, std::string> names;
    std::map<HWND, Handler> handlers;
    std::vector<UINT> quiet{WM_GETTEXT, WM_GETTEXTLENGTH, WM_SETTEXT};  // not logged
};

inline Recorder& rec() {
    static Recorder r;
    return r;
}

inline std::string messageName(UINT m) {
    static const std::map<UINT, std::string> names = {
        {WM_NCCREATE, "NCCREATE"},     {WM_CREATE, "CREATE"},     {WM_DESTROY, "DESTROY"},
        {WM_NCDESTROY, "NCDESTROY"},   {WM_SIZE, "SIZE"},         {WM_MOVE, "MOVE"},
        {WM_SHOWWINDOW, "SHOWWINDOW"}, {WM_ACTIVATE, "ACTIVATE"}, {WM_SETFOCUS, "SETFOCUS"},
        {WM_KILLFOCUS, "KILLFOCUS"},   {WM_ENABLE, "ENABLE"},     {WM_PAINT, "PAINT"},
        {WM_CLOSE, "CLOSE"},           {WM_TIMER, "TIMER"},       {WM_COMMAND, "COMMAND"},
        {WM_KEYDOWN, "KEYDOWN"},       {WM_CHAR, "CHAR"},         {WM_CAPTURECHANGED, "CAPTURECHANGED"},
        {WM_SYSCOMMAND, "SYSCOMMAND"},
    };
    // Unlisted numbers from WM_USER up to but not including WM_APP read relative to it: WM_USER +
    // 5 gives "USER+5". Others appear in decimal.
    auto it = names.find(m);
    if (it != names.end()) return it->second;
    if (m >= WM_USER && m < WM_APP) return "USER+" + std::to_string(m - WM_USER);
    return std::to_string(m);
}

// "?" marks a handle with no WM_NCCREATE seen, whereas a window created without a title has an
// empty name.
inline std::string nameOf(HWND h) {
    auto it = rec().names.find(h);
    return it == rec().names.end() ? "?" : it->second;
}

inline LRESULT recordingProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    Recorder& r = rec();
    // The name is stored before logging, so the line for WM_NCCREATE itself already carries it.
    if (m == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        r.names[h] = (cs && cs->lpszName) ? cs->lpszName : "";
    }
    bool quiet = false;
    for (UINT q : r.quiet) quiet = quiet || q == m;
    if (!quiet) r.log.push_back(nameOf(h) + ":" + messageName(m));
    // Being quiet only affects the log: a handler still receives those messages.
    auto it = r.handlers.find(h);
    if (it != r.handlers.end()) {
        Handler handler = it->second;  // the handler may change the table
        // An empty optional passes the message on to DefWindowProc, while a result of 0 counts as
        // an answer and ends handling here.
        if (auto result = handler(h, m, wp, lp)) return *result;
    }
    return DefWindowProc(h, m, wp, lp);
}

inline constexpr const char* kClass = "TestRecorder";

inline void registerRecorderClass(int extraBytes = 0) {
    WNDCLASS wc;
    wc.lpfnWndProc = recordingProc;
    wc.lpszClassName = kClass;
    wc.cbWndExtra = extraBytes;
    ASSERT_NE(0, RegisterClass(&wc));
}

// The id travels in the menu parameter, which is where a child window's identifier goes.
inline HWND makeWindow(const char* name, DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = 0, int id = 0) {
    return CreateWindowEx(0, kClass, name, style, 0, 0, 100, 50, parent, static_cast<HMENU>(id), 0, nullptr);
}

// Log lines that match any of the messages given, in order.
inline std::vector<std::string> only(std::initializer_list<std::string> wanted) {
    std::vector<std::string> out;
    for (const auto& line : rec().log) {
        // Compares the whole text after the first colon, so window names used with this filter
        // must not contain one: "a:b:SIZE" would yield "b:SIZE". A message given twice in `wanted`
        // lists its lines twice.
        const std::string msg = line.substr(line.find(':') + 1);
        for (const auto& w : wanted) {
            if (msg == w) out.push_back(line);
        }
    }
    return out;
}

// Resets the window layer, the log and the clock around each test.
class WindowTest : public ::testing::Test {
protected:
    // The windows are reset before the recorder, so whatever recordingProc logs meanwhile is wiped
    // too. The class is registered last, after the reset, with 16 extra window bytes for tests to
    // use.
    void SetUp() override {
        plat::resetWindowsForTests();
        rec() = Recorder{};
        registerRecorderClass(16);
    }
    void TearDown() override {
        plat::resetWindowsForTests();
        rec() = Recorder{};
        plat::releaseClock();
    }
};

}  // namespace wintest
