// Toolbars and status bars: child windows of a frame, painted by the ui layer (so they show the
// same with or without a screen), laid out by the frame (frame.h) on a side of its client area or
// floating in a small tool window of their own.
//
// A toolbar is made from a registered strip: one bitmap of equal-sized button images side by side
// and the command id of each button (0 for a separator). A click on an enabled button sends
// WM_COMMAND (id, BN_CLICKED, the bar) to the frame that owns the bar; a checked-style button
// flips its check state first. While the pointer rests on a button, the frame gets
// WM_SETMESSAGESTRING with the command id (its fly-by help text in the status bar) and the
// button's tooltip is the second line of the command's string ("status text\ntip"). Embedded
// controls (a combo box on a separator) are ordinary child windows of the bar placed over the
// separator's rectangle (ui::toolButtonRect).
//
// A status bar holds panes of fixed or stretching width. Text set with SB_SETTEXT or
// ui::setStatusText is painted at once.
#pragma once

#include "platform/base/types.h"
#include "platform/base/window.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr const char* TOOLBARCLASSNAME = "ToolbarWindow32";
constexpr const char* STATUSCLASSNAME = "msctls_statusbar32";

// Status bar messages (Windows values).
constexpr UINT SB_SETTEXT = 0x0401;        // wParam: pane (low byte); lParam: text
constexpr UINT SB_GETTEXT = 0x0402;        // wParam: pane; lParam: buffer; returns the length
constexpr UINT SB_GETTEXTLENGTH = 0x0403;  // wParam: pane
constexpr UINT SB_SETPARTS = 0x0404;       // wParam: count; lParam: int right edges (-1: to the end)
constexpr UINT SB_GETPARTS = 0x0406;       // wParam: count; lParam: int buffer; returns the count
constexpr UINT SB_GETRECT = 0x040A;        // wParam: pane; lParam: RECT*

// The frame's fly-by help message (the string of a command id in wParam, or the idle text for 0).
constexpr UINT WM_SETMESSAGESTRING = 0x0362;

// Button styles and states.
constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;
constexpr BYTE TBSTYLE_CHECK = 0x02;
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;

// Where a bar sits (CBRS_ALIGN_ values).
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_FLOATING = 0x0001;

namespace ui {

struct ToolBarTemplate {
    std::string name;
    int buttonWidth = 16;  // one image of the strip
    int buttonHeight = 15;
    std::vector<UINT> ids;  // 0: a separator
    // The strip, 0x00RRGGBB, rows top first, (number of non-separator ids x buttonWidth) wide;
    // empty: buttons show their command id's first letter.
    std::vector<std::uint32_t> pixels;
    std::uint32_t transparent = 0x00C0C0C0;  // the strip's background colour
};
void registerToolBar(ToolBarTemplate tpl);
// A strip of button pictures (ToolBarTemplate::pixels, 16 x 15 each) by name: the suite's own
// ("folder-new", "folder-open", "folder-copy", "folder-move", "cut", "copy", "paste", "print",
// "find", "info", "clock", "on-top", "clear", "help", "archive", "restore", "tree", "list") or any
// suite icon (icons.h). An unknown name leaves its place empty.
std::vector<std::uint32_t> toolBarStrip(const std::vector<std::string>& pictures,
                                        std::uint32_t transparent = 0x00C0C0C0);
const ToolBarTemplate* findToolBar(const std::string& name);

struct ToolButton {
    UINT id = 0;
    int image = -1;  // index in the strip, -1 for a separator
    BYTE style = TBSTYLE_BUTTON;
    BYTE state = TBSTATE_ENABLED;
    int width = 0;  // a separator's width (0: the standard 8)
};

// A toolbar of the strip `resource` (0 when there is no such strip), a hidden-or-shown child of
// `frame` with control id `id` and the title it shows when floating.
HWND createToolBar(HWND frame, UINT id, const std::string& resource, const std::string& title, DWORD style);
bool isToolBar(HWND hwnd);
std::vector<ToolButton> toolButtons(HWND bar);
bool setToolButtons(HWND bar, const std::vector<ToolButton>& buttons);
// A separator's width (an embedded control sits on it), or a button made a separator and back.
bool setToolButton(HWND bar, int index, const ToolButton& button);
bool toolButtonRect(HWND bar, int index, RECT& rect);  // in the bar's client coordinates
int toolButtonAt(HWND bar, POINT clientPoint);         // -1 when none
bool setToolButtonState(HWND bar, UINT id, BYTE state);
BYTE toolButtonState(HWND bar, UINT id);  // 0 when there is no such button
// Why the command's greyed button is greyed ("Nothing is selected"; empty: not said).
bool setToolButtonGreyedBecause(HWND bar, UINT id, const std::string& why);
// The button's tooltip: the tip of its command's string ("prompt\ntip"); a greyed button's is the
// tip followed by why it is greyed ("Cut: Nothing is selected"), or by the prompt where the
// command did not say why ("Paste: Insert the clipboard contents").
std::string toolTipText(HWND bar, UINT id);
// Horizontal (top, bottom, floating) or vertical (left, right) arrangement; the size it needs.
void setToolBarVertical(HWND bar, bool vertical);
bool toolBarVertical(HWND bar);
SIZE toolBarSize(HWND bar);
std::string toolBarTitle(HWND bar);
// The pixels of one strip image (buttonWidth x buttonHeight), for a backend that draws natively.
std::vector<std::uint32_t> toolButtonImage(HWND bar, int image);

struct StatusPane {
    UINT id = 0;
    int width = 0;         // pixels; a stretching pane's least width
    bool stretch = false;  // shares what the fixed panes leave
};
HWND createStatusBar(HWND frame, UINT id);
bool isStatusBar(HWND hwnd);
bool setStatusPanes(HWND bar, const std::vector<StatusPane>& panes);
std::vector<StatusPane> statusPanes(HWND bar);
// Sets a pane's text and repaints it at once; false for a bad pane.
bool setStatusText(HWND bar, int pane, const std::string& text);
std::string statusText(HWND bar, int pane);
int statusPaneIndex(HWND bar, UINT id);  // -1 when none

}  // namespace ui
