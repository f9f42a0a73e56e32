/*
 * Runs the options sheet as a modal dialog over copies of the settings. runOptionsSheet builds an
 * OptionsSheet from settings() and publishes it through g_sheet, where sheetProc and pageProc find
 * it. sheetProc creates the three page dialogs and shows one at a time, while pageProc fills their
 * controls and stores the user's changes in the page objects. The settings are written only after
 * the sheet ends with IDOK. g_sheet must be set before the dialog is made, because both procedures
 * ignore messages without it.
 */
#include "workspace/manager/options.h"

#include "platform/ui/comctl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

namespace mgr {

// ---- Page logic -------------------------------------------------------------------------------

IncludePage::IncludePage(std::vector<Action> actions, const std::array<ActionInclude, 4>& values)
    : actions_(std::move(actions)), values_(values) {}

// An index outside the list, such as the -1 a combo box returns for no selection, leaves the
// current action as it was.
void IncludePage::select(int action) {
    if (action < 0 || action >= static_cast<int>(actions_.size())) return;
    // This comes before the use of slot(), which looks up the stored entry through current_.
    current_ = action;
    const int choices = actions_[static_cast<std::size_t>(action)].choices;
    int& loc = values_[slot()].locVal;
    // The lowered choice replaces the stored one: with 2 choices a stored 3 becomes 1, and OK then
    // saves 1. An action that was not selected keeps its stored value.
    if (loc >= choices) loc = choices - 1;
    if (loc < 0) loc = 0;
}

// Relies on the dependency texts having consecutive string ids in the order of the choices: 3
// choices give IDS_LOC_NONE, +1 and +2.
std::vector<UINT> IncludePage::dependencyTexts() const {
    std::vector<UINT> ids;
    for (int i = 0; i < actions_[static_cast<std::size_t>(current_)].choices; ++i)
        ids.push_back(IDS_LOC_NONE + static_cast<UINT>(i));
    return ids;
}

// The list index is itself the stored value. An index outside the current action's list is
// dropped, so locVal stays within what the combo box can show.
void IncludePage::setDependency(int index) {
    if (index >= 0 && index < actions_[static_cast<std::size_t>(current_)].choices) values_[slot()].locVal = index;
}

// The number in each entry is the length of that action's dependency list, so Copy offers three
// texts while Cut and Delete offer the first two. An entry of the four-element array that no
// action names is written back as it was read.
EditPage::EditPage(const ProfileSettings& s)
    : include({{IDS_ACTION_COPY, 3, editCopy}, {IDS_ACTION_CUT, 2, editCut}, {IDS_ACTION_DELETE, 2, editDelete}},
              s.edit),
      confirmLoc(s.editConfirmLoc),
      confirmDel(s.editConfirmDel),
      confirmMove(s.editConfirmMove) {}

// Writes just this page's fields, so the three pages can be applied to the same settings one after
// another.
void EditPage::apply(ProfileSettings& s) const {
    s.edit = include.values();
    s.editConfirmLoc = confirmLoc;
    s.editConfirmDel = confirmDel;
    s.editConfirmMove = confirmMove;
}

WorkspacePage::WorkspacePage(const ProfileSettings& s)
    : include({{IDS_ACTION_COPY, 4, wksCopy},
               {IDS_ACTION_MOVE, 2, wksMove},
               {IDS_ACTION_DELETE, 2, wksDelete},
               {IDS_ACTION_ARCHIVE, 4, wksArchive}},
              s.wks),
      compression(s.wksCompression),
      confirmDel(s.wksConfirmDel),
      confirmMove(s.wksConfirmMove) {}

void WorkspacePage::apply(ProfileSettings& s) const {
    s.wks = include.values();
    s.wksCompression = compression;
    s.wksConfirmDel = confirmDel;
    s.wksConfirmMove = confirmMove;
}

GeneralPage::GeneralPage(const ProfileSettings& s)
    : statusBar(s.statusBar),
      toolbar(s.toolbar),
      appToolbar(s.appToolbar),
      initialView(s.initialView),
      reloadLastWks(s.reloadLastWks),
      remoteWksOpen(s.remoteWksOpen),
      openDestCopy(s.openDestCopy) {}

void GeneralPage::apply(ProfileSettings& s) const {
    s.statusBar = statusBar;
    s.toolbar = toolbar;
    s.appToolbar = appToolbar;
    s.initialView = initialView;
    s.reloadLastWks = reloadLastWks;
    s.remoteWksOpen = remoteWksOpen;
    s.openDestCopy = openDestCopy;
}

// Returned by reference because showPage stores into it and sheetProc reads it the next time the
// sheet opens. It holds a dialog id, not a tab index.
int& rememberedOptionsPage() {
    static int page = IDD_OPT_EDIT;
    return page;
}

// ---- The sheet on screen ----------------------------------------------------------------------
// The pages are child dialogs of the sheet, one shown at a time under a tab control.

namespace {

// Lives on the stack of runOptionsSheet for the length of one modal run. The page handles are
// filled in during the sheet's WM_INITDIALOG, and one stays null if its dialog could not be
// created.
struct SheetState {
    OptionsSheet* sheet = nullptr;
    HWND pages[3] = {0, 0, 0};
};
// Null while no sheet is running.
SheetState* g_sheet = nullptr;

// The position here is the tab index, so the order must match the tab names in sheetProc.
const UINT kPageIds[3] = {IDD_OPT_EDIT, IDD_OPT_WORKSPACE, IDD_OPT_GENERAL};

std::string loadText(UINT id) {
    const std::string* s = ui::findString(0, id);
    return s ? *s : std::string();
}

// The old entries are cleared first because the dependency list is refilled whenever the action
// changes. A text that is not found is still added as an empty entry, which keeps list positions
// equal to choice numbers.
void fillCombo(HWND dlg, int id, const std::vector<UINT>& texts, int selected) {
    SendDlgItemMessage(dlg, id, CB_RESETCONTENT, 0, 0);
    for (UINT t : texts) {
        const std::string text = loadText(t);
        SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendDlgItemMessage(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Call this after select, which has then brought the stored choice into the range of the list
// filled here.
void showAction(HWND dlg, IncludePage& page) {
    fillCombo(dlg, IDC_DEPENDENCIES, page.dependencyTexts(), page.dependency());
    CheckDlgButton(dlg, IDC_CHECKPOINTS, page.checkpoints() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_OUTPUTS, page.outputs() ? BST_CHECKED : BST_UNCHECKED);
}

// Shared by the Edit and Workspace pages: the action list and its three controls.
bool includeCommand(HWND dlg, IncludePage& page, int id, int code) {
    if (id == IDC_ACTION && code == CBN_SELCHANGE) {
        page.select(static_cast<int>(SendDlgItemMessage(dlg, IDC_ACTION, CB_GETCURSEL, 0, 0)));
        // Another action has its own list length, choice and flags, so the other three controls
        // are refreshed with it.
        showAction(dlg, page);
        return true;
    }
    if (id == IDC_DEPENDENCIES && code == CBN_SELCHANGE) {
        page.setDependency(static_cast<int>(SendDlgItemMessage(dlg, IDC_DEPENDENCIES, CB_GETCURSEL, 0, 0)));
        return true;
    }
    if (id == IDC_CHECKPOINTS && code == BN_CLICKED) {
        page.setCheckpoints(IsDlgButtonChecked(dlg, IDC_CHECKPOINTS) == BST_CHECKED);
        return true;
    }
    if (id == IDC_OUTPUTS && code == BN_CLICKED) {
        page.setOutputs(IsDlgButtonChecked(dlg, IDC_OUTPUTS) == BST_CHECKED);
        return true;
    }
    return false;
}

// Action 0 is selected before anything is shown, so its dependency is already in range when the
// combo box marks it.
void initInclude(HWND dlg, IncludePage& page) {
    std::vector<UINT> texts;
    for (const auto& a : page.actions()) texts.push_back(a.textId);
    page.select(0);
    fillCombo(dlg, IDC_ACTION, texts, 0);
    showAction(dlg, page);
}

void checkBox(HWND dlg, int id, int value) { CheckDlgButton(dlg, id, value ? BST_CHECKED : BST_UNCHECKED); }
// Reads a box back as exactly 1 or 0, although checkBox shows any nonzero setting as checked.
int checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED ? 1 : 0; }

// Handles the three page dialogs with one procedure, told apart by dialog id. That id arrives as
// lParam of WM_INITDIALOG and is kept in DWLP_USER for later messages, so the initialisation
// branch tests lParam and the command branch tests page.
INT_PTR pageProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!g_sheet) return FALSE;
    OptionsSheet& s = *g_sheet->sheet;
    const int page = static_cast<int>(GetWindowLongPtr(dlg, DWLP_USER));
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, DWLP_USER, static_cast<LONG_PTR>(lParam));
        if (lParam == IDD_OPT_EDIT) {
            initInclude(dlg, s.edit.include);
            checkBox(dlg, IDC_CONFIRM_LOC, s.edit.confirmLoc);
            checkBox(dlg, IDC_CONFIRM_DEL, s.edit.confirmDel);
            checkBox(dlg, IDC_CONFIRM_MOVE, s.edit.confirmMove);
        } else if (lParam == IDD_OPT_WORKSPACE) {
            initInclude(dlg, s.wks.include);
            checkBox(dlg, IDC_COMPRESSION, s.wks.compression);
            checkBox(dlg, IDC_CONFIRM_DEL, s.wks.confirmDel);
            checkBox(dlg, IDC_CONFIRM_MOVE, s.wks.confirmMove);
        } else {
            const GeneralPage& g = s.general;
            checkBox(dlg, IDC_SHOW_STATUSBAR, g.statusBar);
            checkBox(dlg, IDC_SHOW_TOOLBAR, g.toolbar);
            checkBox(dlg, IDC_SHOW_APPSBAR, g.appToolbar);
            CheckRadioButton(dlg, IDC_VIEW_CATEGORY, IDC_VIEW_NAME, g.initialView ? IDC_VIEW_NAME : IDC_VIEW_CATEGORY);
            checkBox(dlg, IDC_RELOAD_LAST, g.reloadLastWks);
            checkBox(dlg, IDC_REMOTE_OPEN, g.remoteWksOpen);
            checkBox(dlg, IDC_OPEN_DEST, g.openDestCopy);
        }
        // FALSE keeps the dialog manager from moving the focus into the page; sheetProc puts it on
        // the tabs.
        return FALSE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (page == IDD_OPT_EDIT) {
        // The include controls are tried first; the confirmation boxes are looked at only when
        // that call did not consume the command.
        if (includeCommand(dlg, s.edit.include, id, code)) return TRUE;
        if (id == IDC_CONFIRM_LOC) s.edit.confirmLoc = checked(dlg, id);
        if (id == IDC_CONFIRM_DEL) s.edit.confirmDel = checked(dlg, id);
        if (id == IDC_CONFIRM_MOVE) s.edit.confirmMove = checked(dlg, id);
    } else if (page == IDD_OPT_WORKSPACE) {
        if (includeCommand(dlg, s.wks.include, id, code)) return TRUE;
        if (id == IDC_COMPRESSION) s.wks.compression = checked(dlg, id);
        if (id == IDC_CONFIRM_DEL) s.wks.confirmDel = checked(dlg, id);
        if (id == IDC_CONFIRM_MOVE) s.wks.confirmMove = checked(dlg, id);
    } else {
        GeneralPage& g = s.general;
        if (id == IDC_SHOW_STATUSBAR) g.statusBar = checked(dlg, id);
        if (id == IDC_SHOW_TOOLBAR) g.toolbar = checked(dlg, id);
        if (id == IDC_SHOW_APPSBAR) g.appToolbar = checked(dlg, id);
        // Either radio button leads to reading the "By name" one, so the value is 1 for name and 0
        // for category, matching the test made at initialisation.
        if (id == IDC_VIEW_CATEGORY || id == IDC_VIEW_NAME) g.initialView = checked(dlg, IDC_VIEW_NAME);
        if (id == IDC_RELOAD_LAST) g.reloadLastWks = checked(dlg, id);
        if (id == IDC_REMOTE_OPEN) g.remoteWksOpen = checked(dlg, id);
        if (id == IDC_OPEN_DEST) g.openDestCopy = checked(dlg, id);
    }
    return TRUE;
}

// The index must be 0 to 2. Selecting the tab by message sends no TCN_SELCHANGE, so this does not
// call itself again through sheetProc.
void showPage(HWND sheet, int index) {
    for (int i = 0; i < 3; ++i) ShowWindow(g_sheet->pages[i], i == index ? SW_SHOW : SW_HIDE);
    SendDlgItemMessage(sheet, IDC_OPTION_TABS, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    rememberedOptionsPage() = static_cast<int>(kPageIds[index]);
    // The focus never stays in a page that went out of sight (keys typed there would go nowhere):
    // the tabs take it, as a sheet's tabs do.
    const HWND focus = GetFocus();
    // IsWindowVisible also counts hidden parents, so a control inside a page just hidden is
    // recognised here.
    if (!focus || !IsWindowVisible(focus)) SetFocus(GetDlgItem(sheet, IDC_OPTION_TABS));
}

INT_PTR sheetProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!g_sheet) return FALSE;
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowText(dlg, loadText(IDS_OPTIONS).c_str());
        const HWND tabs = GetDlgItem(dlg, IDC_OPTION_TABS);
        const char* const names[3] = {"Edit", "Workspace", "General"};
        for (int i = 0; i < 3; ++i) {
            TCITEM item;
            // Only the text is flagged as valid, so the members left unset are not read.
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(names[i]);
            SendMessage(tabs, TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
        RECT area;
        GetWindowRect(tabs, &area);
        POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
        // GetWindowRect answers in screen coordinates, but the pages are children of the sheet and
        // are placed in its client coordinates.
        ScreenToClient(dlg, &corners[0]);
        ScreenToClient(dlg, &corners[1]);
        area = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        // With FALSE the message shrinks the tab control's rectangle to the area below and inside
        // the tabs, which the pages then fill.
        SendMessage(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
        int shown = 0;
        for (int i = 0; i < 3; ++i) {
            // pageProc receives WM_INITDIALOG before this call returns, so the page's controls are
            // already filled when its handle is stored.
            g_sheet->pages[i] =
                CreateDialogParam(0, MAKEINTRESOURCE(kPageIds[i]), dlg, pageProc, static_cast<LPARAM>(kPageIds[i]));
            if (g_sheet->pages[i]) {
                SetWindowPos(g_sheet->pages[i], HWND_TOP, area.left, area.top, area.right - area.left,
                             area.bottom - area.top, SWP_NOACTIVATE);
            }
            // If no id matches, shown stays 0 and the first page opens.
            if (static_cast<int>(kPageIds[i]) == rememberedOptionsPage()) shown = i;
        }
        showPage(dlg, shown);
        SetFocus(GetDlgItem(dlg, IDC_OPTION_TABS));
        return FALSE;  // the focus is set
    }
    case WM_NOTIFY: {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        if (!h || h->idFrom != static_cast<UINT_PTR>(IDC_OPTION_TABS) || h->code != TCN_SELCHANGE) return FALSE;
        const int i = static_cast<int>(SendDlgItemMessage(dlg, IDC_OPTION_TABS, TCM_GETCURSEL, 0, 0));
        if (i >= 0 && i < 3) showPage(dlg, i);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // Passes the button's id out as the result of DialogBoxParam; nothing is written to
            // the settings here.
            EndDialog(dlg, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

INT_PTR runOptionsSheet(HWND parent, workspace* wks) {
    (void)wks;  // handed to the pages, which do not use it
    OptionsSheet sheet(settings());
    SheetState state;
    state.sheet = &sheet;
    // The previous pointer is put back afterwards, so a sheet opened while another one runs does
    // not leave the outer sheet without its state.
    SheetState* outer = g_sheet;
    g_sheet = &state;
    const INT_PTR result = DialogBoxParam(0, "OPTIONSSHEET", parent, sheetProc, 0);
    g_sheet = outer;
    // A dialog that could not be created also ends here and is reported as a cancel.
    if (result != IDOK) return IDCANCEL;
    sheet.apply(settings());
    return IDOK;
}

}  // namespace mgr
