/*
 * Lets the user choose which workspace files go into a checkpoint. The options dialog gathers the
 * items into one list per top-level category and shows a three-state check for each category that
 * has items; its details button opens a second dialog with a check for each file of the row. Both
 * dialogs write straight to the selection of the shared fileItem objects, so that selection is the
 * result the caller reads, and row checks are computed from it. Clearing a row or all rows selects
 * the required items again.
 */
#include "workspace/checkpoint/options.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gfx/gdi.h"
#include "platform/ui/checklist.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "workspace/checkpoint/checkpointdialog.h"
#include "workspace/checkpoint/resources.h"
#include "workspace/checkpoint/waitcursor.h"
#include "workspace/engine/callback.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/workspace.h"

namespace markstone {

namespace {

// Fixes the size of categoryItems. onInitDialog walks the same enumeration in the same order, so a
// category's position among the top-level ones is its slot.
int topLevelCategoryCount() {
    int n = 0;
    DME_fileCategoryEnum c;
    for (c.setFirst(); c.isValid(); c.setNext()) {
        if (c.topLevel()) ++n;
    }
    return n;
}

// Answers a WM_NOTIFY of a dialog procedure.
INT_PTR answerNotify(HWND dialog, LRESULT value) {
    // The return value of a dialog procedure only says whether the message was handled; the answer
    // for the control has to go into DWLP_MSGRESULT.
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, value);
    return TRUE;
}

}  // namespace

// ---- Options ------------------------------------------------------------------------------------

CCheckPointOptions::CCheckPointOptions(workspace* w, std::list<fileItem*>* required, std::string path)
    : ws(w),
      requiredItems(required),
      categoryItems(static_cast<std::size_t>(topLevelCategoryCount()), nullptr),
      designPath(std::move(path)) {}

// Frees the lists alone, not the items they point to; the slot of an empty category is null, which
// delete accepts.
CCheckPointOptions::~CCheckPointOptions() {
    for (auto* l : categoryItems) delete l;
}

// Gives IDOK, IDCANCEL, or -1 when the dialog cannot be made. Cancel does not put back selection
// changes already made, so the caller must not use the workspace's selection then.
INT_PTR CCheckPointOptions::runModal(HWND owner) {
    return DialogBoxParam(moduleInstance(), MAKEINTRESOURCE(IDD_OPTIONS), owner, optionsProc,
                          reinterpret_cast<LPARAM>(this));
}

// Adds an item to a category once: n counts the distinct items and k the selected ones among them,
// and a duplicate changes neither. The list is made with its first item, so a slot stays null
// while its category is empty.
void CCheckPointOptions::append(std::size_t category, fileItem* item, int& n, int& k) {
    auto*& list = categoryItems[category];
    if (!list) list = new std::list<fileItem*>;
    if (std::find(list->begin(), list->end(), item) != list->end()) return;
    list->push_back(item);
    ++n;
    if (item->isSelected()) ++k;
}

// Fills categoryItems and the check list. Each top-level category takes its own items and, two
// levels down, the workspace members of their subcategories.
void CCheckPointOptions::onInitDialog() {
    const int charWidth = dialogCharWidth(hwnd, false);
    WaitCursor wait;
    HWND list = GetDlgItem(hwnd, IDC_OPT_CHECKLIST);
    SendMessage(list, CLM_SETCHECKSTYLE, BS_3STATE, 0);
    std::size_t longest = 0;
    dummyCallback dummy;
    DME_fileCategoryEnum category;
    std::size_t r = 0;
    for (category.setFirst(); category.isValid() && r < categoryItems.size(); category.setNext()) {
        if (!category.topLevel()) continue;
        std::unique_ptr<std::list<fileItem*>> items(ws->getItemsByCategory(category));
        const std::size_t slot = r;
        int n = 0, k = 0;
        // A null list is replaced by an empty temporary, so the loop runs zero times instead of
        // following a null pointer.
        for (fileItem* item : items ? *items : std::list<fileItem*>{}) {
            append(slot, item, n, k);
            if (category == DME_fileCategoryEnum::UserFiles || !item->getFileType().canHaveSubcategories()) continue;
            std::unique_ptr<std::list<fileItem*>> children(item->getChildren(&dummy, nullptr));
            for (fileItem* child : children ? *children : std::list<fileItem*>{}) {
                // These two groups of dependencies are skipped, so their members are not counted
                // in the row of the item that needs them.
                const int c = child->getCategory().value();
                if (c == DME_fileCategoryEnum::ExternalDependencies || c == DME_fileCategoryEnum::SystemDependencies)
                    continue;
                std::unique_ptr<std::list<fileItem*>> members(child->getChildren(&dummy, nullptr));
                for (fileItem* member : members ? *members : std::list<fileItem*>{}) {
                    if (member->isInWorkspace()) append(slot, member, n, k);
                }
            }
        }
        if (n > 0) {
            char text[101] = {};
            category.getMessageString(text, sizeof text);
            longest = std::max(longest, std::strlen(text));
            const int row = static_cast<int>(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
            // n is above 0 here, so k == n means that all are selected. Of 5 items, 5 selected
            // give BST_CHECKED, 0 give BST_UNCHECKED and 2 give BST_INDETERMINATE.
            SendMessage(list, CLM_SETCHECK, static_cast<WPARAM>(row),
                        k == n ? BST_CHECKED : (k == 0 ? BST_UNCHECKED : BST_INDETERMINATE));
            // Rows and slots drift apart once a category is empty: with items in slots 0 and 2 but
            // none in slot 1, rows is {0, 2} and row 1 leads to slot 2.
            rows.push_back(slot);
        }
        // Empty categories are counted too, which keeps slots in step with the enumeration.
        ++r;
    }
    // One character of spare width is added: 20 characters at 7 pixels give (20 + 1) * 7 = 147.
    SendMessage(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>((longest + 1) * static_cast<std::size_t>(charWidth)),
                0);
}

int CCheckPointOptions::checkOf(int row) const {
    return static_cast<int>(SendDlgItemMessage(hwnd, IDC_OPT_CHECKLIST, CLM_GETCHECK, static_cast<WPARAM>(row), 0));
}

void CCheckPointOptions::setCheck(int row, int check) {
    SendDlgItemMessage(hwnd, IDC_OPT_CHECKLIST, CLM_SETCHECK, static_cast<WPARAM>(row), check);
}

// Zero selected is tested first, so a row without items counts as rowNone and not as rowAll.
int CCheckPointOptions::stateOfItems(int row) const {
    int selected = 0, all = 0;
    for (fileItem* item : rowItems(row)) {
        ++all;
        if (item->isSelected()) ++selected;
    }
    return selected == 0 ? rowNone : (selected == all ? rowAll : rowSome);
}

// Decides whether a row may take newState and carries the change over to its items: 1 accepts it,
// 0 keeps the old check. optionsProc calls it when a check is about to change, and also with the
// unchanged check when a row is clicked, to bring the details button in line.
int CCheckPointOptions::categoryCheckChanging(int row, int newState) {
    if (row < 0 || row >= rowCount()) return 0;
    HWND details = GetDlgItem(hwnd, IDC_OPT_DETAILS);
    // Only rowAll touches the items; a partial check must leave the user's mix of selected and
    // unselected files alone.
    if (newState > 0) {
        EnableWindow(details, TRUE);
        if (newState == rowAll) {
            for (fileItem* item : rowItems(row)) item->select();
        }
        return 1;
    }
    // Clears the row and then selects the required items again, so an item of the row still
    // selected afterwards must be a required one. A row of 3 items with 1 required answers 0 and
    // keeps its check; with none required it answers 1 and the details button is disabled.
    for (fileItem* item : rowItems(row)) item->deselect();
    if (requiredItems) {
        for (fileItem* item : *requiredItems) item->select();
    }
    for (fileItem* item : rowItems(row)) {
        // The row holds required items: it keeps its check.
        if (item->isSelected()) return 0;
    }
    EnableWindow(details, FALSE);
    return 1;
}

void CCheckPointOptions::onSelectAllToggle() {
    WaitCursor wait;
    char caption[20] = {};
    GetDlgItemText(hwnd, IDC_OPT_SELECTALL, caption, sizeof caption);
    const std::string selectAll = loadText(13);
    // The button's caption is the only record of the state: text 13 on it means that this press
    // selects everything, and any other caption means that it clears. The buffer holds 19
    // characters and the terminating zero, so text 13 must not be longer than that or the
    // comparison cannot match.
    if (std::strncmp(caption, selectAll.c_str(), selectAll.size()) == 0) {
        for (int r = 0; r < rowCount(); ++r) setCheck(r, BST_CHECKED);
        SetDlgItemText(hwnd, IDC_OPT_SELECTALL, loadText(14).c_str());
        for (auto* l : categoryItems) {
            if (l) {
                for (fileItem* item : *l) item->select();
            }
        }
        return;
    }
    // All rows start unchecked; the last loop gives a check back to those with items still
    // selected, and so has to come after the required items are selected again.
    for (int r = 0; r < rowCount(); ++r) setCheck(r, BST_UNCHECKED);
    SetDlgItemText(hwnd, IDC_OPT_SELECTALL, selectAll.c_str());
    ws->deselectAll();
    for (auto* l : categoryItems) {
        if (l) {
            for (fileItem* item : *l) item->deselect();
        }
    }
    if (requiredItems) {
        for (fileItem* item : *requiredItems) item->select();
    }
    for (int r = 0; r < rowCount(); ++r) {
        const int s = stateOfItems(r);
        if (s != rowNone) setCheck(r, s == rowAll ? BST_CHECKED : BST_INDETERMINATE);
    }
}

void CCheckPointOptions::onCategoryDetails() {
    const int row = static_cast<int>(SendDlgItemMessage(hwnd, IDC_OPT_CHECKLIST, LB_GETCURSEL, 0, 0));
    if (row < 0 || row >= rowCount()) return;
    // A row is made only for a category with items, so the list behind it is not null.
    auto& items = *categoryItems[rows[static_cast<std::size_t>(row)]];
    const INT_PTR r = runFileList(hwnd, items, requiredItems);
    if (r == -1) {
        MessageBox(hwnd, format(loadText(15), static_cast<int>(errno)).c_str(), "Checkpoint",
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // After Cancel the file list has changed no item, so the row's check is still right.
    if (r != IDOK) return;
    WaitCursor wait;
    const int s = stateOfItems(row);
    setCheck(row, s == rowAll ? BST_CHECKED : (s == rowNone ? BST_UNCHECKED : BST_INDETERMINATE));
}

INT_PTR optionsProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* d = reinterpret_cast<CCheckPointOptions*>(GetWindowLongPtr(h, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        d = reinterpret_cast<CCheckPointOptions*>(lParam);
        SetWindowLongPtr(h, DWLP_USER, lParam);
        // Set before onInitDialog, which finds its controls through hwnd.
        d->hwnd = h;
        d->onInitDialog();
        return TRUE;
    case WM_COMMAND:
        // The object is stored at WM_INITDIALOG; a command that arrives earlier finds a null
        // pointer and is left unhandled.
        if (!d) break;
        if (LOWORD(wParam) == IDC_OPT_CHECKLIST && HIWORD(wParam) == LBN_SELCHANGE) {
            // A click beside the check: the row's check stays; the details button follows it.
            const int row = static_cast<int>(SendMessage(GetDlgItem(h, IDC_OPT_CHECKLIST), LB_GETCURSEL, 0, 0));
            if (row >= 0) d->categoryCheckChanging(row, d->checkOf(row));
            return TRUE;
        }
        if (HIWORD(wParam) != BN_CLICKED) break;
        switch (LOWORD(wParam)) {
        case IDC_OPT_SELECTALL: d->onSelectAllToggle(); return TRUE;
        case IDC_OPT_DETAILS: d->onCategoryDetails(); return TRUE;
        case IDHELP: showHelpTopic(h, HELP_OPTIONS); return TRUE;
        case IDOK:
        case IDCANCEL: EndDialog(h, LOWORD(wParam)); return TRUE;
        default: break;
        }
        break;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMCHECKLIST*>(lParam);
        if (!d || nm->hdr.code != CLN_CHECKCHANGING) break;
        WaitCursor wait;
        // A non-zero answer keeps the old check.
        return answerNotify(h, d->categoryCheckChanging(nm->iItem, static_cast<int>(nm->uNewState)) ? FALSE : TRUE);
    }
    default: break;
    }
    return FALSE;
}

// ---- File list ----------------------------------------------------------------------------------

namespace {

struct FileListData {
    std::list<fileItem*>* items;
    std::list<fileItem*>* required;
};

// Compares paths, not pointers, so that two objects standing for the same file match as well.
// Without a required list no file is required.
bool isRequired(fileItem* item, const std::list<fileItem*>* required) {
    if (!required) return false;
    for (fileItem* r : *required) {
        if (pathsEqual(r->getPath(), item->getPath())) return true;
    }
    return false;
}

INT_PTR fileListProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* d = reinterpret_cast<FileListData*>(GetWindowLongPtr(h, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        d = reinterpret_cast<FileListData*>(lParam);
        SetWindowLongPtr(h, DWLP_USER, lParam);
        const int charWidth = dialogCharWidth(h, true);
        WaitCursor wait;
        HWND list = GetDlgItem(h, IDC_FILES);
        std::size_t longest = 0;
        for (fileItem* item : *d->items) {
            const char* name = item->getName();
            longest = std::max(longest, std::strlen(name ? name : ""));
            const int row = static_cast<int>(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name)));
            SendMessage(list, CLM_SETCHECK, static_cast<WPARAM>(row), item->isSelected() ? BST_CHECKED : BST_UNCHECKED);
            // Locks the check of a required file. OK reads it back like the others, so the file
            // keeps the selection it had when the dialog opened.
            if (isRequired(item, d->required)) SendMessage(list, CLM_ENABLE, static_cast<WPARAM>(row), FALSE);
        }
        SendMessage(list, LB_SETHORIZONTALEXTENT,
                    static_cast<WPARAM>((longest + 1) * static_cast<std::size_t>(charWidth)), 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (!d || HIWORD(wParam) != BN_CLICKED) break;
        switch (LOWORD(wParam)) {
        case IDOK: {
            WaitCursor wait;
            HWND list = GetDlgItem(h, IDC_FILES);
            int i = 0;
            // Row i is taken to be the i-th item, so the list box must keep the order of
            // insertion, and the list must not change while the dialog is open.
            for (fileItem* item : *d->items) {
                if (SendMessage(list, CLM_GETCHECK, static_cast<WPARAM>(i++), 0) > 0) item->select();
                else item->deselect();
            }
            EndDialog(h, IDOK);
            return TRUE;
        }
        case IDCANCEL: EndDialog(h, IDCANCEL); return TRUE;
        case IDC_FILES_HELP: showHelpTopic(h, HELP_FILELIST); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

}  // namespace

// Changes the selection of items on IDOK alone. data can live on the stack because DialogBoxParam
// returns only after the dialog has ended.
INT_PTR runFileList(HWND owner, std::list<fileItem*>& items, std::list<fileItem*>* required) {
    FileListData data{&items, required};
    return DialogBoxParam(moduleInstance(), MAKEINTRESOURCE(IDD_FILELIST), owner, fileListProc,
                          reinterpret_cast<LPARAM>(&data));
}

}  // namespace markstone
