// Property sheets and wizards (propsheet.h): the sheet is a modal dialog made from a template this
// source builds around the largest page; pages are child dialogs (DS_CONTROL, so the sheet's keyboard
// navigation reaches their controls) made on first activation.
#include "platform/ui/propsheet.h"

#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <set>

namespace {

using ui::DialogTemplate;

// psp is a copy whose address goes to the page's dialog as its creation parameter. The vector
// holding the pages must therefore not grow once a page has been created; PropertySheet fills it
// before the sheet runs.
struct Page {
    PROPSHEETPAGE psp;
    DialogTemplate tpl;  // the page's template made a child
    std::string title;
    bool hasHelp = false;
    HWND hwnd = 0;
};

// State of one running sheet, kept on PropertySheet's stack for the length of the modal dialog and
// reached from the window through DWLP_USER. pageArea starts in dialog units and is turned into
// pixels in WM_INITDIALOG.
struct Sheet {
    const PROPSHEETHEADER* header = nullptr;
    bool wizard = false;
    std::vector<Page> pages;
    int current = -1;
    std::vector<int> history;  // wizard: the pages Next came from, for Back
    std::set<HWND> changed;
    bool applied = false;
    HWND hwnd = 0;
    RECT pageArea{};
};

Sheet* sheetOf(HWND h) { return reinterpret_cast<Sheet*>(GetWindowLongPtr(h, DWLP_USER)); }

// Sends a PSN_ code to one page and returns its answer. A bad index or a page not yet made gives
// 0, which callers read as no objection. The page's handler may close the sheet, so callers that
// go on to use s.hwnd test IsWindow first.
LRESULT notifyPage(Sheet& s, int index, UINT code, LPARAM lParam = 0) {
    if (index < 0 || index >= static_cast<int>(s.pages.size())) return 0;
    HWND page = s.pages[static_cast<std::size_t>(index)].hwnd;
    if (!IsWindow(page)) return 0;
    PSHNOTIFY n;
    n.hdr.hwndFrom = s.hwnd;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = lParam;
    return SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// The page a notification's answer names: a template name (or MAKEINTRESOURCE id); -1 when none.
int pageNamed(const Sheet& s, LRESULT answer) {
    // Both names go through resourceName and are compared without regard to case; the first match
    // wins.
    const std::string name = ui::resourceName(reinterpret_cast<const char*>(answer));
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        if (ui::detail::compareNoCase(ui::resourceName(s.pages[i].tpl.name.c_str()), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The index must already be in range. The page comes up hidden, since its template lost
// WS_VISIBLE, and stays so until activate() shows it.
bool createPage(Sheet& s, int index) {
    Page& p = s.pages[static_cast<std::size_t>(index)];
    if (p.hwnd) return true;
    p.hwnd =
        CreateDialogIndirectParam(p.psp.hInstance, &p.tpl, s.hwnd, p.psp.pfnDlgProc, reinterpret_cast<LPARAM>(&p.psp));
    if (!p.hwnd) return false;
    // Pages smaller than the largest one are stretched to the shared area, so each covers the same
    // part of the sheet.
    SetWindowPos(p.hwnd, 0, s.pageArea.left, s.pageArea.top, s.pageArea.right - s.pageArea.left,
                 s.pageArea.bottom - s.pageArea.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void setButton(HWND sheet, int id, bool shown, bool enabled) {
    HWND b = GetDlgItem(sheet, id);
    // Some buttons are left out of the template (Help, Apply, the wizard's own), so a missing one
    // is not an error.
    if (!b) return;
    ShowWindow(b, shown ? SW_SHOWNA : SW_HIDE);
    EnableWindow(b, enabled ? TRUE : FALSE);
}

// Next and Finish occupy the same place, so exactly one of them is shown. PSWIZB_DISABLEDFINISH
// brings up Finish greyed. The default button moves along, so that Enter presses the visible one.
void setWizardButtons(Sheet& s, LPARAM flags) {
    setButton(s.hwnd, ID_WIZBACK, true, (flags & PSWIZB_BACK) != 0);
    const bool finish = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    setButton(s.hwnd, ID_WIZNEXT, !finish, (flags & PSWIZB_NEXT) != 0);
    setButton(s.hwnd, ID_WIZFINISH, finish, (flags & PSWIZB_FINISH) != 0);
    SendMessage(s.hwnd, DM_SETDEFID, static_cast<WPARAM>(finish ? ID_WIZFINISH : ID_WIZNEXT), 0);
}

// Makes page `index` current: created when first shown, then PSN_SETACTIVE, which may refuse (-1)
// or, in a wizard, name another page. A refused page passes the turn to the next one in `step`'s
// direction. The page shown, or -1 when none would take it.
int activate(Sheet& s, int index, int step) {
    // Pages may send the turn to one another in a circle; the count ends that after twice the
    // number of pages plus one, 7 tries for 3 pages.
    for (int guard = 0; guard <= static_cast<int>(s.pages.size()) * 2; ++guard) {
        if (index < 0 || index >= static_cast<int>(s.pages.size())) return -1;
        if (!createPage(s, index)) {
            ui::reportFailure("property page " + s.pages[static_cast<std::size_t>(index)].tpl.name + " cannot be made");
            return -1;
        }
        const LRESULT r = notifyPage(s, index, PSN_SETACTIVE);
        if (!IsWindow(s.hwnd)) return -1;
        if (r == -1) {
            // Step 0 means that this very page was asked for, as by a click on a tab, so a refusal
            // is final and is not passed on.
            if (step == 0) return -1;
            index += step;
            continue;
        }
        if (r != 0 && s.wizard) {
            // An answer that names no known page, or the page itself, counts as acceptance.
            const int named = pageNamed(s, r);
            if (named >= 0 && named != index) {
                index = named;
                continue;
            }
        }
        // The old page is hidden only after the new one has accepted, so a refusal leaves the
        // sheet as it was.
        if (s.current >= 0 && s.current != index)
            ShowWindow(s.pages[static_cast<std::size_t>(s.current)].hwnd, SW_HIDE);
        s.current = index;
        Page& p = s.pages[static_cast<std::size_t>(index)];
        // The page lies over the tab control's body, so it stacks above it: below it, the screen
        // would show the tab control's empty body where the page's controls are.
        if (GetDlgItem(s.hwnd, IDC_PSTAB))
            SetWindowPos(p.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ShowWindow(p.hwnd, SW_SHOWNA);
        if (HWND tab = GetDlgItem(s.hwnd, IDC_PSTAB)) SendMessage(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        if (HWND help = GetDlgItem(s.hwnd, IDHELP)) EnableWindow(help, p.hasHelp ? TRUE : FALSE);
        return index;
    }
    return -1;
}

// PSN_APPLY to every page made so far; false when one refuses (and then makes itself current).
bool applyPages(Sheet& s, bool ok) {
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        // A page that was never shown has no window and nothing the user could have changed, so it
        // is passed over.
        if (!s.pages[i].hwnd) continue;
        const LRESULT r = notifyPage(s, static_cast<int>(i), PSN_APPLY, ok ? TRUE : FALSE);
        if (!IsWindow(s.hwnd)) return false;
        // PSNRET_INVALID brings the refusing page forward so the user can correct it;
        // PSNRET_INVALID_NOCHANGEPAGE leaves the current page up. Either one stops the round, and
        // later pages are not asked.
        if (r == PSNRET_INVALID) {
            if (static_cast<int>(i) != s.current) activate(s, static_cast<int>(i), 0);
            return false;
        }
        if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
    }
    // Remembered for cancel(): closing the sheet after a successful Apply returns 1, because
    // changes have taken effect.
    s.applied = true;
    s.changed.clear();
    if (HWND apply = GetDlgItem(s.hwnd, IDD_APPLYNOW)) EnableWindow(apply, FALSE);
    return true;
}

void cancel(Sheet& s) {
    // The current page alone is asked, and a nonzero answer keeps the sheet open. After that each
    // page made so far gets PSN_RESET before the dialog ends.
    if (notifyPage(s, s.current, PSN_QUERYCANCEL)) return;
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        if (s.pages[i].hwnd && IsWindow(s.hwnd)) notifyPage(s, static_cast<int>(i), PSN_RESET);
    }
    if (IsWindow(s.hwnd)) EndDialog(s.hwnd, s.applied ? 1 : 0);
}

// The page answers -1 to stay, 0 for the usual neighbour, or the name of a page to go to. Back
// without a named page follows the history, so after a jump from page 0 to page 2 it returns to 0,
// not to 1.
void wizardStep(Sheet& s, bool forward) {
    const LRESULT r = notifyPage(s, s.current, forward ? PSN_WIZNEXT : PSN_WIZBACK);
    if (r == -1 || !IsWindow(s.hwnd)) return;
    int target = -1;
    bool fromHistory = false;
    if (r != 0) {
        target = pageNamed(s, r);
    } else if (forward) {
        target = s.current + 1;
    } else if (!s.history.empty()) {
        target = s.history.back();
        fromHistory = true;
    } else {
        target = s.current - 1;
    }
    if (target < 0 || target >= static_cast<int>(s.pages.size())) return;
    // Going forward asks the current page to validate itself through PSN_KILLACTIVE; going back
    // does not, so the user can leave a half-filled page.
    if (forward && notifyPage(s, s.current, PSN_KILLACTIVE)) return;
    const int from = s.current;
    const int shown = activate(s, target, forward ? 1 : -1);
    if (shown < 0) return;
    // The history changes only once a page has been shown, so a refused step leaves Back's path
    // intact. `from` was saved because activate() overwrites s.current.
    if (forward) s.history.push_back(from);
    else if (fromHistory) s.history.pop_back();
}

void pressButton(Sheet& s, int id) {
    switch (id) {
    case IDOK:
        // The current page validates first, and a nonzero answer cancels the press. OK then closes
        // the sheet if each page asked accepts PSN_APPLY; Apply does the same but leaves it open.
        if (notifyPage(s, s.current, PSN_KILLACTIVE) || !IsWindow(s.hwnd)) return;
        if (applyPages(s, true)) EndDialog(s.hwnd, 1);
        return;
    case IDD_APPLYNOW:
        if (notifyPage(s, s.current, PSN_KILLACTIVE) || !IsWindow(s.hwnd)) return;
        applyPages(s, false);
        return;
    case IDCANCEL: cancel(s); return;
    case IDHELP: notifyPage(s, s.current, PSN_HELP); return;
    case ID_WIZBACK:
    case ID_WIZNEXT: wizardStep(s, id == ID_WIZNEXT); return;
    case ID_WIZFINISH:
        // Finish asks just the current page, through PSN_WIZFINISH, where nonzero keeps the wizard
        // open. PSN_APPLY is not sent on this path.
        if (notifyPage(s, s.current, PSN_WIZFINISH) || !IsWindow(s.hwnd)) return;
        EndDialog(s.hwnd, 1);
        return;
    default: return;
    }
}

bool buttonUsable(HWND sheet, int id) {
    HWND b = GetDlgItem(sheet, id);
    return b && IsWindowVisible(b) && IsWindowEnabled(b);
}

// Handles the sheet's own buttons, the tab control's notifications and the PSM_ messages that
// pages and programs send. WM_INITDIALOG ties the window to its Sheet; until then other messages
// are left to the default handling.
INT_PTR sheetProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        // Stored before any page is activated, because a page may send PSM_ messages to the sheet
        // while it handles PSN_SETACTIVE, and those find the Sheet here.
        SetWindowLongPtr(h, DWLP_USER, lParam);
        Sheet& s = *reinterpret_cast<Sheet*>(lParam);
        s.hwnd = h;
        // createPage() places pages in pixels, so the conversion has to come before the first
        // activate().
        MapDialogRect(h, &s.pageArea);
        if (HWND tab = GetDlgItem(h, IDC_PSTAB)) {
            for (std::size_t i = 0; i < s.pages.size(); ++i) {
                TCITEM item;
                item.mask = TCIF_TEXT;
                item.pszText = s.pages[i].title.data();
                SendMessage(tab, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
            }
        }
        // Set before the first page is activated, so that a PSM_SETWIZBUTTONS sent from its
        // PSN_SETACTIVE has the last word.
        if (s.wizard) setWizardButtons(s, PSWIZB_BACK | PSWIZB_NEXT);
        if (HWND apply = GetDlgItem(h, IDD_APPLYNOW)) EnableWindow(apply, FALSE);
        // A start page past the end becomes the last one: 7 with 3 pages gives 2. If that page and
        // those after it refuse, a second attempt starts from page 0, and when this fails too the
        // sheet ends with -1.
        const int start = std::min<int>(static_cast<int>(s.header->nStartPage), static_cast<int>(s.pages.size()) - 1);
        if (activate(s, start, 1) < 0 && activate(s, 0, 1) < 0) EndDialog(h, -1);
        // The page now comes first in the keyboard order; the sheet still opens with the focus on
        // its tabs, where the arrow keys turn the pages.
        if (HWND tab = GetDlgItem(h, IDC_PSTAB); tab && IsWindow(h)) {
            SetFocus(tab);
            return FALSE;
        }
        return TRUE;
    }
    Sheet* sp = sheetOf(h);
    if (!sp) return FALSE;
    Sheet& s = *sp;
    // A dialog procedure's return value says only that the message was handled; the actual result
    // travels through DWLP_MSGRESULT.
    auto answer = [h](LRESULT r) {
        SetWindowLongPtr(h, DWLP_MSGRESULT, r);
        return TRUE;
    };
    switch (msg) {
    case WM_COMMAND:
        // A command from a control counts only while that button is visible and enabled, so the
        // hidden one of Next and Finish cannot act. Commands with lParam 0 come from no control
        // and skip the test.
        if (HIWORD(wParam) == BN_CLICKED && (lParam == 0 || buttonUsable(h, LOWORD(wParam)))) {
            pressButton(s, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr || hdr->idFrom != static_cast<UINT_PTR>(IDC_PSTAB)) return FALSE;
        // TRUE forbids the tab change, so a page that refuses PSN_KILLACTIVE stays current.
        if (hdr->code == TCN_SELCHANGING) return answer(notifyPage(s, s.current, PSN_KILLACTIVE) ? TRUE : FALSE);
        if (hdr->code == TCN_SELCHANGE) {
            const int want = static_cast<int>(SendMessage(hdr->hwndFrom, TCM_GETCURSEL, 0, 0));
            // The tab control has already moved its selection by now; if the page will not come
            // up, the selection goes back to the page still showing.
            if (activate(s, want, 0) < 0 && s.current >= 0)
                SendMessage(hdr->hwndFrom, TCM_SETCURSEL, static_cast<WPARAM>(s.current), 0);
        }
        return TRUE;
    }
    case PSM_SETCURSEL: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= static_cast<int>(s.pages.size())) return answer(FALSE);
        // Leaving the current page needs its consent; asking for the page that is already current
        // does not.
        if (index != s.current && notifyPage(s, s.current, PSN_KILLACTIVE)) return answer(FALSE);
        return answer(activate(s, index, 0) >= 0 ? TRUE : FALSE);
    }
    case PSM_GETCURSEL: return answer(s.current);
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
        // A set of windows, so a page that reports a change twice counts once, and Apply goes grey
        // when the last changed page takes its report back.
        if (msg == PSM_CHANGED) s.changed.insert(static_cast<HWND>(wParam));
        else s.changed.erase(static_cast<HWND>(wParam));
        if (HWND apply = GetDlgItem(h, IDD_APPLYNOW)) EnableWindow(apply, s.changed.empty() ? FALSE : TRUE);
        return answer(0);
    }
    case PSM_APPLY: return answer(applyPages(s, false) ? TRUE : FALSE);
    case PSM_CANCELTOCLOSE:
        SetDlgItemText(h, IDCANCEL, "Close");
        if (HWND ok = GetDlgItem(h, IDOK)) EnableWindow(ok, FALSE);
        return answer(0);
    case PSM_QUERYSIBLINGS:
        for (const Page& p : s.pages) {
            if (!p.hwnd) continue;
            // Pages are asked in order and the first nonzero answer ends the round.
            if (const LRESULT r = SendMessage(p.hwnd, PSM_QUERYSIBLINGS, wParam, lParam)) return answer(r);
        }
        return answer(0);
    case PSM_SETTITLE: SetWindowText(h, reinterpret_cast<const char*>(lParam)); return answer(0);
    case PSM_SETWIZBUTTONS:
        if (s.wizard) setWizardButtons(s, lParam);
        return answer(0);
    case PSM_SETFINISHTEXT:
        SetDlgItemText(h, ID_WIZFINISH, reinterpret_cast<const char*>(lParam));
        // Setting the text also swaps Next for an enabled Finish in the same place.
        setButton(h, ID_WIZNEXT, false, false);
        setButton(h, ID_WIZFINISH, true, true);
        return answer(0);
    case PSM_PRESSBUTTON: {
        // Indexed by the PSBTN_ value in wParam, so the order must not change. Buttons this kind
        // of sheet lacks, such as OK in a wizard, fail buttonUsable and are ignored.
        static const int ids[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, IDD_APPLYNOW, IDCANCEL, IDHELP};
        if (wParam < sizeof ids / sizeof ids[0] && buttonUsable(h, ids[wParam])) pressButton(s, ids[wParam]);
        return answer(0);
    }
    case PSM_GETCURRENTPAGEHWND:
        return answer(s.current >= 0 ? static_cast<LRESULT>(s.pages[static_cast<std::size_t>(s.current)].hwnd) : 0);
    case PSM_GETTABCONTROL: return answer(static_cast<LRESULT>(GetDlgItem(h, IDC_PSTAB)));
    // A page that has not been shown yet has no window and gives 0, the same as an index out of
    // range.
    case PSM_INDEXTOHWND: return answer(wParam < s.pages.size() ? static_cast<LRESULT>(s.pages[wParam].hwnd) : 0);
    case PSM_HWNDTOINDEX:
        for (std::size_t i = 0; i < s.pages.size(); ++i) {
            if (s.pages[i].hwnd == static_cast<HWND>(wParam)) return answer(static_cast<LRESULT>(i));
        }
        return answer(-1);
    default: return FALSE;
    }
}

}  // namespace

// Builds the sheet's template around the largest page and runs it modally. The result is 1 when
// the user finished or applied something, 0 when the sheet was cancelled with nothing applied, and
// -1 when there are no pages, a template is missing or no page would open.
INT_PTR PropertySheet(const PROPSHEETHEADER* header) {
    if (!header || !header->ppsp || header->nPages == 0) return -1;
    Sheet s;
    s.header = header;
    s.wizard = (header->dwFlags & PSH_WIZARD) != 0;
    short pw = 0, ph = 0;
    for (UINT i = 0; i < header->nPages; ++i) {
        const PROPSHEETPAGE& psp = header->ppsp[i];
        const DialogTemplate* tpl =
            (psp.dwFlags & PSP_DLGINDIRECT) ? psp.pResource : ui::findDialog(psp.hInstance, psp.pszTemplate);
        if (!tpl) {
            ui::reportFailure("property page template " + ui::resourceName(psp.pszTemplate ? psp.pszTemplate : "") +
                              " not found");
            return -1;
        }
        Page p;
        p.psp = psp;
        p.tpl = *tpl;
        // Strips what makes the template a window of its own and makes it a child. Without
        // WS_VISIBLE the page stays hidden until activate() shows it.
        p.tpl.style = (tpl->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE | DS_CENTER)) |
                      WS_CHILD | DS_CONTROL;
        p.tpl.rect.x = 0;
        p.tpl.rect.y = 0;
        p.title = (psp.dwFlags & PSP_USETITLE) && psp.pszTitle ? psp.pszTitle : tpl->caption;
        p.hasHelp = (psp.dwFlags & PSP_HASHELP) != 0;
        // The largest width and the largest height may come from different pages; the shared area
        // has to hold both.
        pw = std::max(pw, tpl->rect.cx);
        ph = std::max(ph, tpl->rect.cy);
        s.pages.push_back(std::move(p));
    }
    std::string caption = header->pszCaption ? header->pszCaption : "";
    DialogTemplate sheet;
    sheet.name = caption;
    sheet.caption = (header->dwFlags & PSH_PROPTITLE) ? "Properties for " + caption : caption;
    sheet.style = ui::kDialogStyle | DS_CENTER | DS_3DLOOK;
    const bool help = (header->dwFlags & PSH_HASHELP) != 0;
    const short bw = 50, bh = 14, gap = 4;
    ui::DialogUnits pageRect;
    if (s.wizard) {
        pageRect = ui::DialogUnits{0, 0, pw, ph};
        const short y = static_cast<short>(ph + 8);
        // The button row sets the least width: (50 + 4) * 3 + 16 = 178 units, or 232 with Help.
        const short width = std::max<short>(pw, static_cast<short>((bw + gap) * (help ? 4 : 3) + 16));
        short x = static_cast<short>(width - gap - bw);
        if (help) {
            sheet.controls.push_back(ui::pushButton("&Help", IDHELP, x, y, bw, bh, WS_TABSTOP));
            x = static_cast<short>(x - bw - gap);
        }
        sheet.controls.push_back(ui::pushButton("Cancel", IDCANCEL, x, y, bw, bh, WS_TABSTOP));
        // Buttons are placed from the right edge leftwards. At width 178 Cancel is at 124, Next at
        // 66 after a double gap, and Back at 16, directly against Next.
        x = static_cast<short>(x - bw - gap * 2);
        sheet.controls.push_back(ui::defPushButton("&Next >", ID_WIZNEXT, x, y, bw, bh, WS_TABSTOP));
        auto finish = ui::pushButton("&Finish", ID_WIZFINISH, x, y, bw, bh, WS_TABSTOP);
        // Shares its position with Next and stays hidden until setWizardButtons() or
        // PSM_SETFINISHTEXT swaps the two.
        finish.hidden = true;
        sheet.controls.push_back(finish);
        sheet.controls.push_back(
            ui::pushButton("< &Back", ID_WIZBACK, static_cast<short>(x - bw), y, bw, bh, WS_TABSTOP));
        sheet.rect = ui::DialogUnits{0, 0, width, static_cast<short>(y + bh + gap)};
    } else {
        // The tab control starts at (4, 4); the page sits 4 units in from its left edge and 18
        // below its top, which leaves room for the tabs.
        pageRect = ui::DialogUnits{8, 22, pw, ph};
        sheet.controls.push_back(ui::control("", IDC_PSTAB, WC_TABCONTROL, WS_TABSTOP, 4, 4, static_cast<short>(pw + 8),
                                             static_cast<short>(ph + 22)));
        const short y = static_cast<short>(ph + 30);
        // Room for four buttons even when some are left out: 54 * 4 + 4 = 220 units at least.
        const short width = std::max<short>(static_cast<short>(pw + 16), static_cast<short>((bw + gap) * 4 + gap));
        short x = static_cast<short>(width - gap - bw);
        std::vector<ui::ControlTemplate> row;
        if (help) {
            row.push_back(ui::pushButton("&Help", IDHELP, x, y, bw, bh, WS_TABSTOP));
            x = static_cast<short>(x - bw - gap);
        }
        if (!(header->dwFlags & PSH_NOAPPLYNOW)) {
            row.push_back(ui::pushButton("&Apply", IDD_APPLYNOW, x, y, bw, bh, WS_TABSTOP));
            x = static_cast<short>(x - bw - gap);
        }
        row.push_back(ui::pushButton("Cancel", IDCANCEL, x, y, bw, bh, WS_TABSTOP));
        x = static_cast<short>(x - bw - gap);
        row.push_back(ui::defPushButton("OK", IDOK, x, y, bw, bh, WS_TABSTOP));
        // The row was laid out from right to left; inserting it reversed makes the Tab key go from
        // left to right: OK, Cancel, Apply, Help.
        sheet.controls.insert(sheet.controls.end(), row.rbegin(), row.rend());
        sheet.rect = ui::DialogUnits{0, 0, width, static_cast<short>(y + bh + gap)};
    }
    // In dialog units until the sheet exists: its font maps them, so pages and buttons agree.
    s.pageArea = RECT{pageRect.x, pageRect.y, pageRect.x + pageRect.cx, pageRect.y + pageRect.cy};
    // The call returns only when the sheet has closed, so `sheet` and `s` can live on this stack
    // frame while the window uses them.
    return DialogBoxIndirectParam(header->hInstance, &sheet, header->hwndParent, sheetProc,
                                  reinterpret_cast<LPARAM>(&s));
}
