// What the sources of platform/wx share. Not for use outside the folder. Toolkit types appear only
// as forward declarations; the toolkit's headers stay in the .cpp files.
#pragma once

#include "platform/ui/backend.h"
#include "platform/ui/cursor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wxString;
class wxWindow;
class wxFrame;
class wxTopLevelWindow;
typedef struct _cairo_surface cairo_surface_t;

namespace wxui::detail {

// ---- The loop (app.cpp) -------------------------------------------------------------------------
// Runs `action` from the program's queue, in order with the messages posted before and after it:
// the user's input that must reach the ui layer as calls rather than messages (a text typed into a
// native field, a selection made in a native list) goes this way, so that it is handled where a
// message would be and never inside the toolkit's own event handling. False when the loop has not
// started (nothing was queued).
bool queueAction(std::function<void()> action);
// Asks for the mirrors to be brought up to date soon (after the current pump).
void scheduleFlush();

// ---- Mirrors (mirror.cpp) -----------------------------------------------------------------------
// Text of the ui layer (Windows-1252) for the toolkit, and back.
wxString toWx(const std::string& text);
std::string fromWx(const wxString& text);
void windowChanged(HWND hwnd, plat::WindowChange change);
void controlChanged(HWND control);
void cursorChanged(HCURSOR cursor, int showCount);
// False where the pointer cannot be moved by a program (Wayland) or no frame is shown.
bool moveCursor(int x, int y);
// Brings every native control up to the ui layer's state and refreshes what windows drew.
void flushMirrors();
void destroyAllMirrors();
// The native top-level window showing `hwnd`'s top-level window (a parent for native dialogs);
// the active one when hwnd has none; null when nothing shows.
wxWindow* nativeOwner(HWND hwnd);
bool nativeScreenRect(HWND hwnd, RECT& rect);
bool nativeClientSize(HWND hwnd, SIZE& size);
int nativeTimesDrawn(HWND hwnd);
bool nativeVerticalBar(HWND hwnd, int& position, int& thumb, int& range);
bool saveScreenshot(const std::string& path, HWND hwnd);
bool nativeTextFits(HWND hwnd, std::string& detail);

// The native frame of a top-level window and the canvas of any mirrored window (null when none).
wxFrame* nativeFrame(HWND hwnd);
wxWindow* nativeCanvas(HWND hwnd);

// ---- Frames (frames.cpp) ------------------------------------------------------------------------
// A top-level window got its native frame, or its extended style changed: its menu bar and its
// drop target follow the ui window.
void frameMade(HWND hwnd);
void menuChanged(HWND hwnd);
void frameForgotten(HWND hwnd);
// Opens the first menu of the frame's menu bar as the menu-bar key does; false without one.
bool openMenuBarByKey(HWND hwnd);
// The tooltip the native item of the command carries on the frame's menu bar ("" for none).
std::string nativeMenuItemTip(HWND hwnd, UINT command);
std::string nativeMenuItemShown(HWND hwnd, UINT command);
// One line for each popup of the frame's menus on the screen: "<items> <height shown> <height its
// items need>".
std::string nativeOpenMenus(HWND hwnd);
UINT trackPopupMenu(HWND owner, HMENU menu, int x, int y);
void clipboardWrite(const std::vector<ui::ClipboardItem>& formats);
std::vector<ui::ClipboardItem> clipboardRead();
bool clipboardHas(UINT format, const std::string& name);
// The desktop's name of a shortcut key as a menu item's text writes it after its tab ("Ctrl+S" ->
// "<Control>s", "DEL" -> "Delete", "F11" -> "F11"); "" when it names no key.
std::string gtkAcceleratorName(const std::string& shown);
// The tooltip of the toolbar button under a point of a toolbar's canvas ("" for none).
std::string toolTipAt(HWND bar, int x, int y);

// The screen's pixels in a rectangle as RGB rows, read from the X server. (xdisplay.cpp)
bool readScreenPixels(int x, int y, int width, int height, std::vector<unsigned char>& rgb);
// The X server connection's descriptor (-1 when the screen is not an X server). (xdisplay.cpp)
int screenConnectionFd();
// Whether the display the toolkit would open answers; `problem` says why not ("cannot open
// display \":77\""). A Wayland display is left for the toolkit to try. (xdisplay.cpp)
// The display answered: its connection is held until releaseDisplayProbe(), called once the
// toolkit has connected (or failed to).
bool displayReachable(std::string& problem);
void releaseDisplayProbe();

// ---- The screen's font, scale and the program's icon (screen.cpp) ----------------------------------
// Tells the ui layer the screen's size, its text scale and the font the toolkit draws dialog text
// with, all in the toolkit's (logical) pixels, so that a HiDPI scale is applied once, by the toolkit.
void takeScreenMetrics();
// The em (pixels, 4 to 400) at which a font whose alphabet is `widthAt(em)` pixels wide matches
// `width`: the least em that is as wide or wider, or the one below it when that one comes closer.
// Widths grow with the em: each em is measured at most once, and a guess from one measuring keeps
// it to a few (a measuring loads the font at that size). `first` is the em measured first: one
// near the answer saves a measuring.
int emMatchingWidth(int width, const std::function<int(int)>& widthAt, int first = 16);
// The program's icon on every native top-level window, and on one just made.
void applyProgramIcon();
void applyProgramIcon(wxTopLevelWindow* window);

// ---- Screen buffers in the display's shared images (sharedimage.cpp) -------------------------------
// Windows' buffers made from now on live in images the X server reads directly (on), or on the
// heap again (off: every buffer is moved there, before the display goes).
void useSharedScreenImages(bool on);
// The shared image whose pixels start at `pixels`, or null (a buffer on the heap).
cairo_surface_t* sharedScreenImage(const std::uint32_t* pixels);

// ---- Keys (keys.cpp) ----------------------------------------------------------------------------
// The virtual key (Windows value) of a toolkit key code; 0 when there is none.
UINT virtualKeyOf(int keyCode);

// ---- Native dialogs (dialogs.cpp) ---------------------------------------------------------------
int messageBox(const ui::MessageBoxRequest& request);
// A message box's text bounded for the screen: long lines broken, a line of thousands of
// characters (a path) shortened in its middle, at most 30 lines.
std::string fitMessageText(const std::string& text);
bool fileDialog(const ui::FileDialogRequest& request, ui::FileDialogAnswer& answer);
bool colorDialog(const ui::ColorDialogRequest& request, ui::ColorDialogAnswer& answer);
bool fontDialog(const ui::FontDialogRequest& request, ui::FontDialogAnswer& answer);
bool printDialog(const ui::PrintDialogRequest& request, ui::PrintDialogAnswer& answer);
bool sendToPrinter(const std::string& printer, const std::string& file, const std::string& title);
bool pageSetupDialog(const ui::PageSetupRequest& request, ui::PageSetupAnswer& answer);
bool folderDialog(const ui::FolderDialogRequest& request, std::string& folder);

// The native id for the next menu item, from `next` on: the first id of [first, last) that
// `inUse` does not answer for, going round to `first` at `last` (the toolkit takes ids from 0x7fff
// up as its own). `next` moves past it. With every id in use, `first`.
int nextFreeMenuId(int& next, int first, int last, const std::function<bool(int)>& inUse);

}  // namespace wxui::detail
