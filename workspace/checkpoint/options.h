// What a new checkpoint holds: the options dialog shows one three-state check row per file
// category of the design's workspace and works directly on the selection of the workspace's
// items; a details dialog lists the files of one category. Items the design needs (the required
// items) can never be deselected. The description dialog asks for the new checkpoint's text.
#pragma once

#include <list>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

class fileItem;
class workspace;

namespace markstone {

// A row's check: none of its items selected, all, or some.
enum RowCheck { rowNone = 0, rowAll = 1, rowSome = 2 };

class CCheckPointOptions {
public:
    CCheckPointOptions(workspace* ws, std::list<fileItem*>* required, std::string designPath);
    ~CCheckPointOptions();
    CCheckPointOptions(const CCheckPointOptions&) = delete;
    CCheckPointOptions& operator=(const CCheckPointOptions&) = delete;

    // Runs template 135 modally: IDOK, IDCANCEL, or -1 when it cannot be made.
    INT_PTR runModal(HWND owner);

    // Whether row `row` may take check `newState` (the list asks before a check changes); selects
    // or deselects the row's items on the way.
    int categoryCheckChanging(int row, int newState);
    void onSelectAllToggle();
    void onCategoryDetails();

    // Rows as shown (tests): the category of each row and its items.
    int rowCount() const { return static_cast<int>(rows.size()); }
    const std::list<fileItem*>& rowItems(int row) const {
        return *categoryItems[static_cast<std::size_t>(rows[static_cast<std::size_t>(row)])];
    }

    HWND hwnd = 0;

private:
    friend INT_PTR optionsProc(HWND, UINT, WPARAM, LPARAM);
    void onInitDialog();
    void append(std::size_t category, fileItem* item, int& n, int& k);
    int checkOf(int row) const;
    void setCheck(int row, int check);
    int stateOfItems(int row) const;

    workspace* ws;
    std::list<fileItem*>* requiredItems;
    // One list per top-level category, made when first needed; rows[r] is the category of row r.
    std::vector<std::list<fileItem*>*> categoryItems;
    std::vector<std::size_t> rows;
    std::string designPath;
};

INT_PTR optionsProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

// The file list of one category (template 136): a check per file, required files disabled; OK
// selects the checked files and deselects the others. IDOK, IDCANCEL or -1.
INT_PTR runFileList(HWND owner, std::list<fileItem*>& items, std::list<fileItem*>* required);

// The description dialog (template 137) on the proposed `text`: OK takes the field's text, Cancel
// keeps the proposed one. False when the dialog cannot be made.
bool runDescriptionDialog(HWND owner, std::string& text);

}  // namespace markstone
