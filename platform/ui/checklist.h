// The check list: a list box whose rows each carry a check box (unchecked, checked, or, with a
// three-state style, partly checked), rows that can be disabled (drawn grey, deaf to the mouse and
// the keyboard), and a check change the owner may refuse. A click on a row's check box, or Space
// on the selected row, asks the parent first (WM_NOTIFY CLN_CHECKCHANGING with the new state; a
// non-zero answer keeps the old one), then changes the check and tells the parent (WM_COMMAND
// CLBN_CHKCHANGE). Checks set by the program (CLM_SETCHECK) are quiet. The row messages are the
// list box's (LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_GETCOUNT,
// LB_GETTEXT, LB_GETTEXTLEN, LB_GETCURSEL, LB_SETCURSEL, LB_GETITEMDATA, LB_SETITEMDATA,
// LB_SETHORIZONTALEXTENT, LB_GETITEMRECT, LB_ITEMFROMPOINT); a selection made by the user sends
// LBN_SELCHANGE.
#pragma once

#include "platform/ui/comctl.h"

inline constexpr const char* WC_CHECKLIST = "CheckListBox";

// The check style (wParam of CLM_SETCHECKSTYLE): BS_CHECKBOX or BS_AUTOCHECKBOX toggle between
// unchecked and checked; BS_3STATE gives a checked row from an unchecked one and an unchecked row
// from any other (a partly checked row is unchecked by a click); BS_AUTO3STATE cycles through the
// three states.
constexpr UINT CLM_SETCHECKSTYLE = WM_USER + 300;
constexpr UINT CLM_GETCHECKSTYLE = WM_USER + 301;
constexpr UINT CLM_SETCHECK = WM_USER + 302;   // wParam row, lParam BST_UNCHECKED/CHECKED/INDETERMINATE
constexpr UINT CLM_GETCHECK = WM_USER + 303;   // wParam row; LB_ERR for no such row
constexpr UINT CLM_ENABLE = WM_USER + 304;     // wParam row, lParam TRUE/FALSE
constexpr UINT CLM_ISENABLED = WM_USER + 305;  // wParam row
// Where a point (x in the low word, y in the high word) falls: the row in the low word (LB_ERR
// when none), and in the high word 1 when the point is on that row's check box.
constexpr UINT CLM_HITTEST = WM_USER + 306;

constexpr WORD CLBN_CHKCHANGE = 40;
constexpr UINT CLN_CHECKCHANGING = static_cast<UINT>(-1900);

struct NMCHECKLIST {
    NMHDR hdr;
    int iItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
};
