// A list box shown as columns: each column keeps its own cells (one text per row), its tab stops
// and its width; a row of the list box is every column's cell between tabs, a cell longer than its
// column cut to width - 1 characters and "*". The package wizard's pin pages show their pins in it
// and find rows by a pin number held in a comma-separated numbers cell.
#pragma once

#include <memory>
#include <string>
#include <vector>

class dialog;

struct columnDef {
    int leftStop = 0;
    int rightStop = 0;
    int width = 0;
    std::vector<std::string> cells;
};
using columnDefArray = std::vector<std::unique_ptr<columnDef>>;

class columnTable {
public:
    // keyColumn -1: rows go after the selected row. Without a dialog (or before its window exists)
    // the table keeps the rows and its own selection.
    columnTable(int keyColumn, int listId, dialog* owner, int columnCount);

    // 0, or -1 for a column the table does not have (nothing changes then).
    int defineColumn(int column, int leftStop, int rightStop, int width);
    // The cells in column order; the row goes after the single selected row (at 0 when none or
    // several are selected). The row's index.
    int addRow(const std::vector<std::string>& cells);
    void deleteRow(int row);
    void clear();
    // The first row from start on (wrapping) whose cell in the column equals the text without
    // regard to case; -1.
    int findInColumn(const char* text, int column, int start) const;
    // As findInColumn over numbersColumn, matching one element of the cell's comma list.
    int rowWithNumber(const char* number, int start) const;
    // Every row holding the number, in list order from the first match, at most max; their number.
    int rowsWithNumber(const char* number, int* rows, int max) const;
    // The one selected row, else -1.
    int selectedRow() const;
    void selectOnly(int row);

    int rowCount() const;
    int columnCount() const { return static_cast<int>(columns_.size()); }
    std::string cell(int row, int column) const;
    // The row as the list box shows it.
    std::string rowText(int row) const;

    int keyColumn = -1;
    int listId = 0;
    int numbersColumn = -1;

private:
    bool hasList() const;
    void setTabStops();

    dialog* owner_;
    columnDefArray columns_;
    int rows_ = 0;
    int selected_ = -1;  // without a list box
};
