// Dialogs built from templates (resources.h), run modally or modelessly through one dialog
// procedure each, with the Windows dialog manager's behaviour: the order of messages at creation
// (WM_SETFONT, the controls, WM_INITDIALOG with the caller's value in lParam), keyboard navigation
// (Tab, arrows within a group, Enter for the default button, Escape for Cancel, mnemonics), the
// default push button, EndDialog, nested modal loops with the owner disabled and re-enabled.
//
// A modal run takes messages from the queue (message filters with MSGF_DIALOGBOX, then
// IsDialogMessage, then translate and dispatch) until EndDialog; when the queue is empty it asks
// the presentation backend (backend.h) for input. The headless backend has none: a scripted
// responder (responder.h) answers there, and a dialog that nobody answers is reported as a failure
// with its template name and closed with IDCANCEL, so that no test ever hangs.
#pragma once

#include "platform/base/msgloop.h"
#include "platform/ui/controls.h"
#include "platform/ui/resources.h"

#include <string>
#include <vector>

using INT_PTR = std::intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

inline constexpr const char* WC_DIALOG = "#32770";

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_LOCALEDIT = 0x0020;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;

// Dialog messages.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DM_REPOSITION = WM_USER + 2;
constexpr WORD DC_HASDEFID = 0x534B;

// Window extra values of a dialog (GetWindowLongPtr / SetWindowLongPtr).
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;
constexpr int DLGWINDOWEXTRA = 30;

// Command ids of the standard buttons (also message-box results, msgbox.h).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;
constexpr int IDC_STATIC = -1;

// ---- Creating and running ---------------------------------------------------------------------
// Modeless: the dialog window, or 0 when the template is missing or a control cannot be made.
// The dialog is shown after WM_INITDIALOG when its template has WS_VISIBLE.
HWND CreateDialogParam(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc, LPARAM initParam);
HWND CreateDialogIndirectParam(HINSTANCE instance, const ui::DialogTemplate* tpl, HWND parent, DLGPROC proc,
                               LPARAM initParam);
inline HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, parent, proc, 0);
}
// Modal: the value given to EndDialog; -1 when the dialog could not be made. The owner (the
// top-level window of `parent`) is disabled while the dialog runs and enabled again before the
// dialog is destroyed (WM_DESTROY, WM_NCDESTROY come after EndDialog returns to the loop).
INT_PTR DialogBoxParam(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc, LPARAM initParam);
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const ui::DialogTemplate* tpl, HWND parent, DLGPROC proc,
                               LPARAM initParam);
inline INT_PTR DialogBox(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, parent, proc, 0);
}
// Ends a modal dialog's loop with `result`: the owner is enabled again and the dialog hidden; the
// loop destroys it. For a modeless dialog it only hides it (it is the caller's to destroy).
BOOL EndDialog(HWND dialog, INT_PTR result);

// The default handling of every dialog message: calls the dialog procedure and, where it returns
// FALSE, does what the dialog manager does. A dialog procedure returns its answer for most
// messages through SetWindowLongPtr(dialog, DWLP_MSGRESULT, value).
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Keyboard navigation for `dialog`: takes a message meant for the dialog or one of its controls
// (keys, characters, everything else) and handles it (TRUE); FALSE for a message of another window.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// ---- Controls of a dialog ---------------------------------------------------------------------
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int maxCount);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The control's text as a number (leading blanks allowed); *ok is FALSE for no number or overflow.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and unchecks the other radio buttons first..last.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
// The next (or previous) control that takes the focus by Tab: visible, enabled, WS_TABSTOP.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) control of the control's group (WS_GROUP starts a group), wrapping.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units to pixels with the dialog's font.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The system font's base units: average width in the low word, height in the high word.
LONG GetDialogBaseUnits();

// Fills a list box (or combo box) with the files of a path pattern ("dir/*.sch"): file names,
// "[name]" for folders with DDL_DIRECTORY, and the drive entries ("[-c-]") with DDL_DRIVES (there
// are none here). The path buffer receives the pattern without its folder; the static `labelId`
// (0: none) shows the folder. FALSE when the folder does not exist.
BOOL DlgDirList(HWND dialog, char* pathSpec, int listId, int labelId, UINT fileType);
BOOL DlgDirListComboBox(HWND dialog, char* pathSpec, int comboId, int labelId, UINT fileType);
// The selected entry of a list filled by DlgDirList, without brackets; TRUE when it is a folder
// or drive (then with a trailing '/').
BOOL DlgDirSelectEx(HWND dialog, char* buffer, int size, int listId);

namespace ui {

// Keyboard routing for modeless dialogs: the program's own loops (plat::runMessageLoop,
// plat::pumpPending and every loop that calls CallMsgFilter with MSGF_USER) offer each message to
// the dialogs registered here, in the order registered, through IsDialogMessage. A dialog leaves
// the list when it is destroyed.
void addModelessDialog(HWND dialog);
void removeModelessDialog(HWND dialog);
// What the routing does, for a program's own pre-translation: true when a dialog took the message.
bool routeToModelessDialogs(MSG& msg);

// The template name a dialog was made from ("" for other windows), and whether a modal loop runs
// for it.
std::string dialogName(HWND dialog);
bool isModalDialog(HWND dialog);
// Modal dialogs running now, innermost last.
std::vector<HWND> modalDialogs();

// Whether a window is a dialog made by this layer.
bool isDialog(HWND hwnd);

// The room a text takes in dialog units of a template with this font, measured with the font such a
// template gets now (on screen the toolkit's face at its text scale): the widest line (a '&' that
// marks a mnemonic takes no room) and the number of lines times the line height, both rounded up.
// Layouts that size their rows and columns to their texts ask this.
DialogUnits textDialogUnits(const std::string& text, const std::string& fontFace = "MS Shell Dlg", int pointSize = 8);

}  // namespace ui
