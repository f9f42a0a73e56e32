// The presentation backend: shows the ui layer's windows on a real screen with wxWidgets (GTK),
// runs the program's message queue inside the toolkit's event loop, and turns the user's input into
// the messages and notifications the ui layer expects. Only this folder's .cpp files see the
// toolkit; this header exposes plain functions.
//
// A program runs under it like this:
//
//     int main(int argc, char** argv) {
//         if (!wxui::start(argc, argv)) return 1;   // the display could not be opened (said so)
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

#include <cstdint>
#include <string>

namespace wxui {

// Which backend a program gets: the headless layer only when KELBOR_UI_BACKEND asks for it
// ("headless", without regard to case); otherwise the screen, whatever DISPLAY says (a program
// that cannot open its display says so and ends rather than wait unseen for input that never
// comes). Any other value of the variable is ignored.
enum class BackendKind { headless, screen };
BackendKind chooseBackend(const char* forced);
BackendKind chooseBackend();  // from this process's environment

// Reads the start-up show command (plat::takeStartupShowCommand) and, when the screen is chosen,
// starts the toolkit and installs the backend. False when the screen was chosen and the display
// cannot be opened: a message naming it is on standard error and the program should end with
// exit code 1. True otherwise: on screen, or headless because that was asked for (started() tells
// which).
bool start(int& argc, char** argv);
bool started();

// The program's own icon for its windows (the title bar, the task switcher), in place of the
// toolkit's generic one. Either an image file (PNG) or pixels (0xAARRGGBB, row by row, top row
// first); several sizes may be given by calling again with another size. May be called before
// start(); windows already on screen take it at once. False when the file cannot be read or the
// pixels do not make a picture.
bool setProgramIcon(const std::string& imagePath);
bool setProgramIcon(int width, int height, const std::uint32_t* argb);
// The suite's own icon of `program` ("foliant", "heraldo", ...: ui::suiteIconPixels) at 16, 32 and
// 48 pixels, as setProgramIcon; false for a program the suite has no icon for.
bool setSuiteProgramIcon(const std::string& program);

// Whether a native control shows its whole text at the size the ui layer gave it (a label's or
// button's text, a check box with its box, every item of a list, a field's line). `detail` says
// what was measured ("needs 120x18, has 90x21"). False (detail "not shown") when the window has no
// native control on screen.
bool nativeTextFits(HWND hwnd, std::string& detail);
// The tooltip the desktop shows on the menu item of `command` in the frame's menu bar ("" for none;
// a greyed item carries its prompt there).
std::string menuItemTip(HWND frame, UINT command);
// The menu item of `command` in the frame's menu bar as the desktop shows it: "on" or "off"
// (greyed), its label and, after a tab, the shortcut key shown beside it ("on &Undo Delete\tCtrl+Z");
// "" when the bar has no such item.
std::string menuItemShown(HWND frame, UINT command);
// The frame's menus open on the screen, one line each: "<items> <height shown> <height its items
// need>" (a menu cut short shows less than its items need, with scroll arrows).
std::string openMenus(HWND frame);
// The show command the program was started with; `fallback` when it was SW_SHOWDEFAULT.
int startupShowCommand(int fallback);

// The program's message loop until WM_QUIT; returns its exit code. Under the screen it is the
// toolkit's loop serving the queue; headless it is plat::runMessageLoop().
int runMessageLoop();

// Takes every window off the screen and closes the toolkit; the headless layer is back.
void stop();

// Where a window shows on screen (its client area, screen pixels); false when it does not show.
bool screenRect(HWND hwnd, RECT& rect);
// The size of the part of a window's native counterpart that shows its pixels: less than the
// window's own size by the toolkit's scroll bars beside it. False when it does not show.
bool nativeClientSize(HWND hwnd, SIZE& size);
// How many times the toolkit has drawn the window from its buffer (a window of the program's own
// class, or a top-level window's client area); 0 when it has no native canvas.
int timesDrawn(HWND hwnd);
// The vertical scroll bar the native counterpart of a window shows: its thumb's position and size
// and its range, in the bar's own units. False when no bar shows.
bool nativeVerticalBar(HWND hwnd, int& position, int& thumb, int& range);
// Writes a PNG of the screen (hwnd 0) or of the part a top-level window covers, as the screen shows
// it, native controls included. False without a screen or when the file cannot be written.
bool saveScreenshot(const std::string& path, HWND hwnd = 0);

// For the on-screen tests: each desktop file chooser shown from now on is kept alive past its
// dialog's end, as a question it puts to the file system keeps it, and let go once its dialog has
// ended and the toolkit has nothing queued for it.
void holdFileChoosers();
// How many of the choosers held have been let go.
int fileChoosersLetGo();

}  // namespace wxui
