// The multi-column list of the package wizard's pin pages.
#include "editor/symbols/wizards/columntable.h"

#include "editor/foundation/gui/dialog.h"
#include "runtime/textutil.h"

#include <strings.h>

// Holds a table of texts by column and, once the owning dialog has a window, mirrors each row into
// its list box. Columns are defined first and rows added after, because a row's text is stored
// only in defined columns and the tab stops go out with the first row. Adding and deleting rows
// change the cells, the row count and the list box together. The selection is read from the list
// box when there is one, otherwise from the table's own index. Searches read the stored cells, not
// the list box, so shortened display text does not affect them.
columnTable::columnTable(int key, int list, dialog* owner, int columnCount)
    : keyColumn(key),
      listId(list),
      owner_(owner),
      columns_(static_cast<std::size_t>(columnCount > 0 ? columnCount : 0)) {}

bool columnTable::hasList() const { return owner_ && owner_->window; }

// Defining a column again replaces it and drops its cells, so this belongs before the first
// addRow.
int columnTable::defineColumn(int column, int leftStop, int rightStop, int width) {
    if (column < 0 || column >= columnCount()) return -1;
    auto made = std::make_unique<columnDef>();
    made->leftStop = leftStop;
    made->rightStop = rightStop;
    made->width = width;
    columns_[static_cast<std::size_t>(column)] = std::move(made);
    return 0;
}

int columnTable::rowCount() const { return rows_; }

// An undefined column, a row out of range and a missing cell all give an empty string, the same as
// a cell that is empty.
std::string columnTable::cell(int row, int column) const {
    if (column < 0 || column >= columnCount() || !columns_[static_cast<std::size_t>(column)]) return {};
    const auto& cells = columns_[static_cast<std::size_t>(column)]->cells;
    return row >= 0 && row < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(row)] : std::string();
}

std::string columnTable::rowText(int row) const {
    std::string text;
    for (const auto& c : columns_) {
        if (!c) continue;
        std::string t =
            row >= 0 && row < static_cast<int>(c->cells.size()) ? c->cells[static_cast<std::size_t>(row)] : "";
        // With width 5, "OUTPUT" shows as "OUTP*", while a text of exactly 5 characters stays
        // whole; width 0 never cuts.
        if (c->width > 0 && static_cast<int>(t.size()) > c->width)
            t = t.substr(0, static_cast<std::size_t>(c->width - 1)) + "*";
        // Two tabs per column match the two stops that setTabStops sends: the first leads to the
        // left stop, the second to the right. Cells "A" and "B" give "\tA\t\tB\t".
        text += "\t" + t + "\t";
    }
    return text;
}

// Uses the owner unchecked, so callers test hasList() first.
void columnTable::setTabStops() {
    std::vector<int> stops;
    for (const auto& c : columns_)
        if (c) {
            stops.push_back(c->leftStop);
            stops.push_back(c->rightStop);
        }
    owner_->listSetTabStops(listId, static_cast<int>(stops.size()), stops.data());
}

int columnTable::selectedRow() const {
    if (!hasList()) return selected_;
    if (owner_->listSelCount(listId) != 1) return -1;
    int row = -1;
    return owner_->listGetSelIndices(listId, 1, &row) == 1 ? row : -1;
}

// A row out of range just clears the selection. The list box is cleared before the row is
// selected, since it may have several rows selected.
void columnTable::selectOnly(int row) {
    selected_ = row >= 0 && row < rows_ ? row : -1;
    if (!hasList()) return;
    owner_->listSelectAll(listId, 0);
    if (selected_ >= 0) owner_->listSelectItem(listId, selected_);
}

// With row 1 selected the new row becomes row 2. With no selection each row goes in at 0, so
// adding A and then B lists B first.
int columnTable::addRow(const std::vector<std::string>& cells) {
    if (hasList() && rows_ == 0) setTabStops();
    const int selected = selectedRow();
    const int row = selected >= 0 ? selected + 1 : 0;
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (!columns_[c]) continue;
        auto& column = columns_[c]->cells;
        const std::string text = c < cells.size() ? cells[c] : std::string();
        if (row < static_cast<int>(column.size())) column.insert(column.begin() + row, text);
        else column.push_back(text);
    }
    ++rows_;
    if (!hasList() && selected_ >= row) ++selected_;
    // Comes after the cells are stored, because rowText builds the line from them.
    if (hasList()) owner_->listInsertString(listId, rowText(row).c_str(), row);
    return row;
}

void columnTable::deleteRow(int row) {
    if (row < 0 || row >= rows_) return;
    if (hasList()) owner_->listDeleteString(listId, row);
    for (auto& c : columns_)
        if (c && row < static_cast<int>(c->cells.size())) c->cells.erase(c->cells.begin() + row);
    --rows_;
    // The table's own selection follows its row: deleting row 1 while row 3 is selected leaves 2,
    // and deleting the selected row leaves none.
    if (selected_ == row) selected_ = -1;
    else if (selected_ > row) --selected_;
}

void columnTable::clear() {
    while (rows_ > 0) deleteRow(rows_ - 1);
}

int columnTable::findInColumn(const char* text, int column, int start) const {
    if (!text || column < 0 || column >= columnCount() || !columns_[static_cast<std::size_t>(column)] || rows_ == 0)
        return -1;
    if (start < 0 || start >= rows_) start = 0;
    const auto& cells = columns_[static_cast<std::size_t>(column)]->cells;
    for (int i = 0; i < rows_; ++i) {
        // With 4 rows and start 2 the order is 2, 3, 0, 1, so each row is tried once.
        const int row = (start + i) % rows_;
        if (row < static_cast<int>(cells.size()) && strcasecmp(cells[static_cast<std::size_t>(row)].c_str(), text) == 0)
            return row;
    }
    return -1;
}

// Finds nothing until numbersColumn is set, as it starts at -1.
int columnTable::rowWithNumber(const char* number, int start) const {
    if (!number || !*number || numbersColumn < 0 || numbersColumn >= columnCount() ||
        !columns_[static_cast<std::size_t>(numbersColumn)] || rows_ == 0)
        return -1;
    if (start < 0 || start >= rows_) start = 0;
    const auto& cells = columns_[static_cast<std::size_t>(numbersColumn)]->cells;
    for (int i = 0; i < rows_; ++i) {
        const int row = (start + i) % rows_;
        if (row >= static_cast<int>(cells.size())) continue;  // a missing cell holds nothing
        if (inDelimitedList(number, cells[static_cast<std::size_t>(row)].c_str(), ',')) return row;
    }
    return -1;
}

int columnTable::rowsWithNumber(const char* number, int* rows, int max) const {
    const int first = rowWithNumber(number, 0);
    if (first < 0 || max <= 0) return 0;
    int n = 0;
    rows[n++] = first;
    int last = first;
    while (n < max) {
        // The search wraps, so coming back to the first match ends the loop. With matches in rows
        // 1 and 3 of 5, the search from 4 returns 1 and the result is 2 rows.
        const int next = rowWithNumber(number, last + 1 >= rows_ ? 0 : last + 1);
        if (next < 0 || next == first) break;
        rows[n++] = next;
        last = next;
    }
    return n;
}
