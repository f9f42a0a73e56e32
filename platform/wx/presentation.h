// The presentation backend: shows the ui layer's windows on a real screen with wxWidgets (GTK),
// runs the program's message queue inside the toolkit's event loop, and turns the user's input into
// the messages and notifications the ui layer expects. Only this folder's .cpp files see the
// toolkit; this header exposes plain functions.
//
// A program runs under it like this:
//
//     int main(int argc, char** argv) {
//         wxui::start(argc, argv);                  // the screen, when there is one
//         ... register resources, create the main window,
//         ShowWindow(main, wxui::startupShowCommand(SW_SHOWNORMAL));
//         const int code = wxui::runMessageLoop();  // until WM_QUIT
//         wxui::stop();
//         return code;
//     }
//
// Modal dialogs, message boxes and common dialogs need nothing more: the ui layer asks the backend.
// Long operations pump with plat::pumpPending as before; the screen is served while they do.
#pragma once

#include "platform/base/types.h"

#include <string>

namespace wxui {

// Which backend a program gets. KELBOR_UI_BACKEND forces one ("wx" or "headless", without regard to
// case); otherwise the screen is used when DISPLAY (or WAYLAND_DISPLAY) names one, and the headless
// layer when neither is set. Any other value of the variable is ignored.
enum class BackendKind { headless, screen };
BackendKind chooseBackend(const char* forced, const char* display, const char* waylandDisplay);
BackendKind chooseBackend();  // from this process's environment

// Reads the start-up show command (plat::takeStartupShowCommand) and, when the screen is chosen,
// starts the toolkit and installs the backend. True when windows now show on screen; false leaves
// the headless layer in place (with a message on standard error when the screen was asked for
// and could not be opened).
bool start(int& argc, char** argv);
bool started();
// The show command the program was started with; `fallback` when it was SW_SHOWDEFAULT.
int startupShowCommand(int fallback);

// The program's message loop until WM_QUIT; returns its exit code. Under the screen it is the
// toolkit's loop serving the queue; headless it is plat::runMessageLoop().
int runMessageLoop();

// Takes every window off the screen and closes the toolkit; the headless layer is back.
void stop();

// Where a window shows on screen (its client area, screen pixels); false when it does not show.
bool screenRect(HWND hwnd, RECT& rect);
// Writes a PNG of the screen (hwnd 0) or of the part a top-level window covers, as the screen shows
// it, native controls included. False without a screen or when the file cannot be written.
bool saveScreenshot(const std::string& path, HWND hwnd = 0);

}  // namespace wxui
