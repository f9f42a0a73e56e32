// Menus and accelerator tables as the ui layer's own objects. A program registers its menu bars
// and accelerator tables as tables at start-up (like its dialog templates) and loads them by name:
//
//     ui::registerMenu("MAINFRAME", {
//         ui::popup("&File", {ui::menuItem("&New\tCtrl+N", ID_FILE_NEW),
//                             ui::menuItem("&Open...\tCtrl+O", ID_FILE_OPEN),
//                             ui::menuSeparator(),
//                             ui::menuItem("E&xit", ID_APP_EXIT)}),
//         ui::popup("&Help", {ui::menuItem("&About...", ID_APP_ABOUT)})});
//     ui::registerAccelerators("MAINFRAME", {{FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW}});
//
// The calls and messages are the Windows ones with their values: a window's menu bar (SetMenu),
// WM_INITMENU and WM_INITMENUPOPUP before a popup opens (the program enables, checks and
// relabels its items there), WM_MENUSELECT while the user moves over items, WM_COMMAND (or
// WM_SYSCOMMAND for the system menu) when one is chosen. The presentation backend shows menus
// and reports the user's moves through the functions of the "menu loop" section; tests call the
// same functions (or ui::chooseMenuCommand) to drive menus without a screen.
#pragma once

#include "platform/base/msgloop.h"
#include "platform/base/types.h"
#include "platform/base/window.h"

#include <string>
#include <vector>

using HACCEL = HANDLE;

// ---- Item flags (MF_) -----------------------------------------------------------------------------
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;

// TrackPopupMenu flags.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Accelerator entries (fVirt).
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;  // a virtual key with FVIRTKEY, else a character code
    WORD cmd = 0;
};

// ---- Menus ---------------------------------------------------------------------------------------
// A menu bar (CreateMenu) or a popup (CreatePopupMenu); 0 when the table is full.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its popups; FALSE for a dead handle.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// A copy of a registered menu (instance 0: the program), 0 when there is none.
HMENU LoadMenu(HINSTANCE instance, const char* name);
// The window's menu bar; the old menu is not destroyed. Tells the backend.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// The menu bar changed: the backend shows it again.
BOOL DrawMenuBar(HWND hwnd);
// The window's system menu (made on first use: Restore, Move, Size, Minimize, Maximize, Close);
// revert TRUE puts the standard one back and returns 0. Items a program adds are chosen as
// WM_SYSCOMMAND with their id.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);  // -1 for a dead handle
// The id of the item at `position`; -1 (as UINT) for a popup or a bad position; 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
// MF_ flags of the item (popups: item count in the high byte); -1 (as UINT) when not found.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies the item's text (with '&' and the tab part) like GetWindowText; returns the length copied,
// 0 when not found. A null buffer returns the text's length.
int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags);

// `newItem` is an id, or the HMENU of a popup with MF_POPUP; `text` ignored for a separator.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR newItem, const char* text);
// Before the item named by `position` (MF_BYPOSITION, -1: at the end) or by command.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, const char* text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, const char* text);
// RemoveMenu keeps a popup alive; DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Return the previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED, MF_CHECKED), -1 when not found.
// Searching by command looks into popups too.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);

// A context menu at a screen point: WM_INITMENUPOPUP to `owner`, then the user's choice (the
// backend's; headless, a scripted one or nothing). With TPM_RETURNCMD the chosen id is returned
// (0: none); otherwise WM_COMMAND is posted (unless TPM_NONOTIFY) and TRUE returned when an item
// was chosen.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// ---- Accelerators --------------------------------------------------------------------------------
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
HACCEL LoadAccelerators(HINSTANCE instance, const char* name);  // a registered table, 0 if none
BOOL DestroyAcceleratorTable(HACCEL accel);
// Copies up to `count` entries (all of them: count 0 with a null buffer returns the number).
int CopyAcceleratorTable(HACCEL accel, ACCEL* entries, int count);
// For WM_KEYDOWN / WM_SYSKEYDOWN (virtual-key entries, with the Shift, Ctrl and Alt state of the
// queue) and WM_CHAR / WM_SYSCHAR (character entries): when an entry matches, WM_INITMENU and
// WM_INITMENUPOPUP go to `hwnd` for the menu holding the command (so its update handler runs),
// and WM_COMMAND (high word 1) is sent unless that item is disabled or greyed (WM_SYSCOMMAND for
// an item of the system menu). TRUE when the key was an accelerator (sent or not).
int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg);

namespace ui {

// ---- Menu resources --------------------------------------------------------------------------------
struct MenuTemplateItem {
    std::string text;
    UINT id = 0;
    UINT flags = 0;                       // MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MF_MENUBARBREAK, MF_HELP...
    std::vector<MenuTemplateItem> items;  // a popup's items (MF_POPUP is set by popup())
};
MenuTemplateItem menuItem(std::string text, UINT id, UINT flags = 0);
MenuTemplateItem menuSeparator();
MenuTemplateItem popup(std::string text, std::vector<MenuTemplateItem> items, UINT flags = 0);

void registerMenu(const std::string& name, std::vector<MenuTemplateItem> bar, HINSTANCE instance = 0);
void registerAccelerators(const std::string& name, std::vector<ACCEL> entries, HINSTANCE instance = 0);

// A menu made from a table (a menu bar of the table's popups); 0 on failure.
HMENU menuFromTemplate(const std::vector<MenuTemplateItem>& bar);

// The text of an item without '&' prefixes and without the part after a tab.
std::string menuLabel(const std::string& text);
// The accelerator text after the tab, "" when none.
std::string menuAcceleratorText(const std::string& text);
// The popup (any depth) that holds command `id`, and the item's position in it; 0 when none.
HMENU findMenuCommand(HMENU menu, UINT id, int* position = nullptr);
// The window's system menu when the program has asked for it (GetSystemMenu), else 0; never makes one.
HMENU existingSystemMenu(HWND hwnd);
// The window a menu bar or popup belongs to (SetMenu, system menu), 0 when none.
HWND menuOwner(HMENU menu);

// ---- The menu loop (what the backend reports; tests call it too) ----------------------------------
// The user opens the menu bar of `owner` (WM_ENTERMENULOOP, WM_INITMENU with the menu bar).
void beginMenuLoop(HWND owner, bool popupMenu = false);
// A popup is about to show: WM_INITMENUPOPUP (wParam = popup, lParam = MAKELPARAM(index, system)).
void initMenuPopup(HWND owner, HMENU popup, int index, bool systemMenu = false);
// The user is on an item (WM_MENUSELECT: wParam = MAKEWPARAM(id or position of a popup, flags),
// lParam = the menu).
void menuItemSelected(HWND owner, HMENU menu, UINT idOrPosition, UINT flags);
// The loop ends (WM_MENUSELECT with 0xFFFF and a null menu, WM_EXITMENULOOP).
void endMenuLoop(HWND owner, bool popupMenu = false);
// The user chose command `id` of `menu` (a popup of owner's menu bar or system menu): posts
// WM_COMMAND (or WM_SYSCOMMAND) unless the item is disabled; false when it is.
bool menuCommandChosen(HWND owner, HMENU menu, UINT id);

// What a user does to choose a command from the menu bar: the loop opens each popup on the way
// (by label, without '&' and tab part, without regard to case, e.g. {"File", "Open..."}), the item
// is selected and chosen. False when an item on the way is missing or the command is disabled.
bool chooseMenuCommand(HWND owner, const std::vector<std::string>& path);

// Forgets every menu and accelerator table (tests).
void resetMenus();

}  // namespace ui
