// Property sheets and wizards: a modal dialog holding pages made from dialog templates, a tab per
// page (or, in wizard mode, one page at a time with Back, Next and Finish). A page is created when
// it is first shown, as a child dialog of the sheet; it hears of the sheet's events through
// WM_NOTIFY with a PSHNOTIFY record (hdr.hwndFrom = the sheet, idFrom 0) and answers through
// DWLP_MSGRESULT, as any dialog answers WM_NOTIFY. Numbers and records carry their Windows values.
//
// The sheet's own modal dialog is scripted (ui::ScriptedResponder::onDialog) by the sheet's caption.
// Its controls: the tab control (0x3020), OK (IDOK), Cancel (IDCANCEL), Apply (0x3021), Help
// (IDHELP); in wizard mode Back (0x3023), Next (0x3024), Finish (0x3025), Cancel, Help.
#pragma once

#include "platform/ui/comctl.h"
#include "platform/ui/dialog.h"

using HPROPSHEETPAGE = HANDLE;

// Page flags.
constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_DLGINDIRECT = 0x0001;  // pResource instead of pszTemplate
constexpr DWORD PSP_USETITLE = 0x0008;     // pszTitle instead of the template's caption
constexpr DWORD PSP_HASHELP = 0x0020;

// Sheet flags.
constexpr DWORD PSH_DEFAULT = 0x0000;
constexpr DWORD PSH_PROPTITLE = 0x0001;  // "Properties for <caption>"
constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
constexpr DWORD PSH_WIZARD = 0x0020;
constexpr DWORD PSH_HASHELP = 0x0200;
constexpr DWORD PSH_MODELESS = 0x0400;  // not offered: a sheet is always modal here
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;

struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    HINSTANCE hInstance = 0;
    const char* pszTemplate = nullptr;
    const ui::DialogTemplate* pResource = nullptr;
    DLGPROC pfnDlgProc = nullptr;
    const char* pszTitle = nullptr;
    LPARAM lParam = 0;  // the program's own value; WM_INITDIALOG's lParam points to this record
};

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = PSH_PROPSHEETPAGE;
    HWND hwndParent = 0;
    HINSTANCE hInstance = 0;
    const char* pszCaption = nullptr;
    UINT nPages = 0;
    UINT nStartPage = 0;
    const PROPSHEETPAGE* ppsp = nullptr;
};

// Runs the sheet modally: 1 when OK or Finish closed it or Apply was pressed before, 0 when it was
// cancelled with nothing applied, -1 when it cannot be made (no pages, a page template missing).
INT_PTR PropertySheet(const PROPSHEETHEADER* header);

// ---- Notifications to the pages -------------------------------------------------------------------
struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam = 0;  // PSN_APPLY: TRUE for OK, FALSE for Apply
};

constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;   // 0 accepts, -1 refuses, a page's template name jumps
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;  // TRUE keeps the page (invalid input)
constexpr UINT PSN_APPLY = PSN_FIRST - 2;       // PSNRET_...
constexpr UINT PSN_RESET = PSN_FIRST - 3;       // the sheet is cancelled
constexpr UINT PSN_HELP = PSN_FIRST - 5;
constexpr UINT PSN_WIZBACK = PSN_FIRST - 6;      // 0 the page before, -1 stays, a template name jumps
constexpr UINT PSN_WIZNEXT = PSN_FIRST - 7;      // 0 the next page, -1 stays, a template name jumps
constexpr UINT PSN_WIZFINISH = PSN_FIRST - 8;    // non-zero vetoes Finish
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;  // TRUE keeps the sheet open

constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;               // the page becomes current, the sheet stays
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;  // the sheet stays on its current page

// ---- Messages to the sheet ------------------------------------------------------------------------
constexpr UINT PSM_SETCURSEL = WM_USER + 101;      // wParam page index
constexpr UINT PSM_CHANGED = WM_USER + 104;        // wParam the page: enables Apply
constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;  // Cancel becomes "Close", OK is disabled
constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;  // PSN-less: sent to each created page as itself
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_APPLY = WM_USER + 110;
constexpr UINT PSM_SETTITLE = WM_USER + 111;
constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;  // lParam PSWIZB_...
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;    // wParam PSBTN_...
constexpr UINT PSM_SETFINISHTEXT = WM_USER + 115;
constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr UINT PSM_INDEXTOHWND = WM_USER + 130;
constexpr UINT PSM_HWNDTOINDEX = WM_USER + 129;
constexpr UINT PSM_GETCURSEL = WM_USER + 150;  // the current page's index (this layer's own message)

constexpr LPARAM PSWIZB_BACK = 0x1;
constexpr LPARAM PSWIZB_NEXT = 0x2;
constexpr LPARAM PSWIZB_FINISH = 0x4;
constexpr LPARAM PSWIZB_DISABLEDFINISH = 0x8;

constexpr WPARAM PSBTN_BACK = 0;
constexpr WPARAM PSBTN_NEXT = 1;
constexpr WPARAM PSBTN_FINISH = 2;
constexpr WPARAM PSBTN_OK = 3;
constexpr WPARAM PSBTN_APPLYNOW = 4;
constexpr WPARAM PSBTN_CANCEL = 5;
constexpr WPARAM PSBTN_HELP = 6;

// Control ids of the sheet.
constexpr int IDC_PSTAB = 0x3020;
constexpr int IDD_APPLYNOW = 0x3021;
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;

inline void PropSheet_Changed(HWND sheet, HWND page) { SendMessage(sheet, PSM_CHANGED, static_cast<WPARAM>(page), 0); }
inline void PropSheet_UnChanged(HWND sheet, HWND page) {
    SendMessage(sheet, PSM_UNCHANGED, static_cast<WPARAM>(page), 0);
}
inline void PropSheet_SetWizButtons(HWND sheet, LPARAM flags) { PostMessage(sheet, PSM_SETWIZBUTTONS, 0, flags); }
inline BOOL PropSheet_SetCurSel(HWND sheet, int index) {
    return static_cast<BOOL>(SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0));
}
inline void PropSheet_PressButton(HWND sheet, WPARAM button) { PostMessage(sheet, PSM_PRESSBUTTON, button, 0); }
inline HWND PropSheet_GetCurrentPageHwnd(HWND sheet) {
    return static_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}
inline HWND PropSheet_GetTabControl(HWND sheet) {
    return static_cast<HWND>(SendMessage(sheet, PSM_GETTABCONTROL, 0, 0));
}
inline HWND PropSheet_IndexToHwnd(HWND sheet, int index) {
    return static_cast<HWND>(SendMessage(sheet, PSM_INDEXTOHWND, static_cast<WPARAM>(index), 0));
}
inline void PropSheet_CancelToClose(HWND sheet) { PostMessage(sheet, PSM_CANCELTOCLOSE, 0, 0); }
inline void PropSheet_SetFinishText(HWND sheet, const char* text) {
    SendMessage(sheet, PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>(text));
}
inline int PropSheet_GetCurSel(HWND sheet) { return static_cast<int>(SendMessage(sheet, PSM_GETCURSEL, 0, 0)); }
