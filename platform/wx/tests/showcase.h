// The showcase of the presentation backend: a dialog built from a template and a painted window.
// The same code runs on screen (the program wxshowcase, driven end to end) and headless (with the
// scripted responder); what the ui layer saw goes to a log, one line an event.
#pragma once

#include "platform/ui/dialog.h"

#include <functional>
#include <string>
#include <vector>

namespace showcase {

constexpr int kNameEdit = 301;
constexpr int kGridCheck = 101;
constexpr int kLayerList = 401;
constexpr int kApplyButton = 501;
constexpr UINT kOpenDialog = WM_USER + 1;  // posted to the canvas: runs the dialog over it
// The columns dialog: two headings over a list with one tab stop, under the second heading.
constexpr int kColumnList = 402;
constexpr int kFirstHeading = 611;
constexpr int kSecondHeading = 612;
constexpr int kColumnStop = 60;             // dialog units from the list's left edge
constexpr UINT kOpenColumns = WM_USER + 2;  // posted to the canvas: shows the columns; OK ends both

struct Hooks {
    std::function<void(const std::string&)> log;
    // The dialog has been up for a moment (so its native mirror shows).
    std::function<void(HWND dialog)> dialogShown;
    // The Apply button was pressed.
    std::function<void(HWND dialog)> apply;
    // The dialog has ended and the canvas takes input.
    std::function<void(HWND canvas)> canvasReady;
    // The columns dialog has been up for a moment (its OK runs `apply`, then ends it and the program).
    std::function<void(HWND dialog)> columnsShown;
};

// With `multipleList` the lists take several rows: the columns dialog's (each click chooses or lets
// go of its row) and the settings dialog's layer list (the toolkit's own list; a click chooses its
// row alone, Ctrl+click adds one).
void registerResources(bool multipleList = false);
// The painted top-level window, not yet shown. A drag draws a rubber band; the key M asks a question
// in a message box ("Keep drawing"); Escape closes the window and ends the program's loop.
HWND createCanvas(const Hooks& hooks);
// Runs the dialog modally over `owner`; returns what EndDialog was given.
INT_PTR runDialog(HWND owner, const Hooks& hooks);
// Runs the columns dialog modally over `owner`.
INT_PTR runColumnsDialog(HWND owner, const Hooks& hooks);
// The columns dialog's rows: a first column of different widths, then the second column's text.
std::vector<std::string> columnRows();

// The lines of a log that tell what the dialog's procedure saw (notifications, Apply, the end).
std::vector<std::string> dialogEvents(const std::vector<std::string>& log);
// What it sees when the user types "hello" into the name, ticks the grid box, presses Apply, then OK.
std::vector<std::string> expectedSession();

}  // namespace showcase
