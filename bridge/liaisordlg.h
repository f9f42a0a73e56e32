// The bridge's windows a user sees: the main dialog "Application Bridge" (its version, "&Activity..."
// and "&Close"; "About Application Bridge..." in its system menu), the "Application Activity" list
// with one line per program and file, and the About box.
//
// The bridge runs without them: they are made the first time the bridge is asked to show itself and
// live until it ends. The activity list follows the bridge's lines as they change.
#pragma once

#include "bridge/monitorlist.h"
#include "platform/base/types.h"
#include "platform/ui/dialog.h"

#include <functional>

namespace liaisorIds {
inline constexpr int mainDialog = 102;
inline constexpr int activityDialog = 130;
inline constexpr int aboutDialog = 100;
inline constexpr UINT aboutCommand = 16;  // the system menu's "About Application Bridge..."
inline constexpr UINT aboutEntry = 101;   // its text
inline constexpr int activityButton = 1000;
inline constexpr int closeButton = 1016;
inline constexpr int hideButton = 1002;
inline constexpr int versionText = 1003;
inline constexpr int activityList = 1001;
}  // namespace liaisorIds

inline constexpr const char* liaisorVersionText = "Version 16.6.0";
inline constexpr const char* liaisorMainCaption = "Application Bridge";
inline constexpr const char* liaisorActivityCaption = "Application Activity";
inline constexpr const char* liaisorAboutCaption = "About Application Bridge";

class liaisorDialogs {
public:
    // `closeAsked` runs when the user closes the main dialog; it answers whether the bridge ends
    // (it does not while programs are registered).
    liaisorDialogs(monitorList& lines, std::function<bool()> closeAsked);
    ~liaisorDialogs();
    liaisorDialogs(const liaisorDialogs&) = delete;
    liaisorDialogs& operator=(const liaisorDialogs&) = delete;

    // Shows the main dialog normally, in front, making it first when it is not there yet.
    bool showMain();
    // Shows the activity list (the main dialog's "&Activity...").
    void showActivity();

    HWND mainDialog() const { return main_; }
    HWND activityDialog() const { return activity_; }
    // Both dialogs go (the bridge ends).
    void destroy();

private:
    static INT_PTR mainProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    static INT_PTR activityProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    // The list as the bridge's lines have it now.
    void fillList();

    monitorList& lines_;
    std::function<bool()> closeAsked_;
    HWND main_ = 0;
    HWND activity_ = 0;
};
