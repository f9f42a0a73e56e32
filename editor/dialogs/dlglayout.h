// Dialog layouts as data: a dialog's controls given once, as rows of cells beside the class that
// works them, and turned into the platform's dialog template when the program registers its
// resources. Nobody writes a coordinate: a column is as wide as its widest cell, a row as high as
// its highest, a text cell as wide as its text in the dialog font the screen has now (the
// toolkit's face at the user's text scale), so the same table is right at any text size.
//
//     const dlglayout::dialogLayout pinForm{
//         "DLGCHGPIN", "Change Pin",
//         {{label("Pin &Name:"), field(301, 16), label("&Type:"), combo(401, 14)},
//          {label("&Size:"), number(302, 6), check("&Display Name", 201).over(2)}},
//         {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Help", 599)}};
//     dlglayout::registerLayout(pinForm, instance);
//
// Cells in reading order are the tab order (a label's mnemonic moves to the control after it).
// Widths of fields, combos and lists are given in average characters, heights of lists and
// messages in lines; everything else follows from the texts. A cell may span several columns
// (`over`); a group is a box with a caption around rows of its own, which have their own columns.
// Buttons stand in a column on the right (the default) or in a row under the body.
#pragma once

#include "platform/ui/resources.h"

#include <string>
#include <vector>

namespace dlglayout {

enum class cellKind { label, field, combo, list, check, radio, button, defButton, message, icon, group, gap, headings };

struct cell {
    cellKind kind = cellKind::gap;
    int id = -1;
    std::string text;                     // label, caption, or the icon's resource name
    int chars = 0;                        // fields, combos, lists, messages: width in average characters
    int lines = 1;                        // lists and messages: height in lines; combos: lines of the drop-down list
    DWORD style = 0;                      // added to the kind's own styles
    int span = 1;                         // columns taken
    bool editable = false;                // combos: the user may type a text of their own
    std::vector<std::vector<cell>> rows;  // a group's own rows
    std::vector<std::string> texts;       // headings: one text a column
    std::vector<int> stops;               // headings: where the second, third... start (dialog units)
    std::string windowClass;              // lists: a list control of this class in place of a list box

    // The same cell over n columns.
    cell over(int n) const {
        cell c = *this;
        c.span = n > 0 ? n : 1;
        return c;
    }
    // The same cell with styles added.
    cell with(DWORD extra) const {
        cell c = *this;
        c.style |= extra;
        return c;
    }
};
using row = std::vector<cell>;

// A static text; id -1 for a label the code never touches.
cell label(std::string text, int id = -1);
// A one-line edit field of `chars` average characters.
cell field(int id, int chars);
// A text of several lines that the user edits, `chars` wide and `lines` high, with scroll bars.
cell textArea(int id, int chars, int lines);
// An edit field for a number: right-aligned digits the user types.
cell number(int id, int chars);
// A drop-down list of choices (CBS_DROPDOWNLIST) `chars` wide with `dropLines` rows when open.
cell combo(int id, int chars, int dropLines = 8);
// The same with an edit field where the user may type a text that is not in the list.
cell editCombo(int id, int chars, int dropLines = 8);
// A list box `chars` wide showing `lines` rows.
cell list(int id, int chars, int lines);
// A list of a whole library: the editor's virtual list control, which holds only the rows on screen
// and asks the dialog for them (vlist.h); placed as a list box of the same size.
cell virtualList(int id, int chars, int lines);
cell check(std::string text, int id);
// A radio button; `first` starts its group.
cell radio(std::string text, int id, bool first = false);
cell button(std::string text, int id);
cell defButton(std::string text, int id);
// A static text that the code fills, `chars` wide and `lines` high, wrapping its words.
cell message(int id, int chars, int lines, std::string text = "");
// An icon (the resource name, "" for one the code sets).
cell icon(int id, std::string name = "");
cell group(std::string caption, std::vector<row> rows);
// An empty cell: holds its column without a control.
cell gap();
// The headings of a list's columns, one label each, placed over the list below them: the first at
// the cell's left edge, the others at `stops` from it, the tab stops (in dialog units) the list's
// rows are drawn at. The cell starts where the list does (the same column).
cell headings(std::vector<std::string> texts, std::vector<int> stops);

enum class buttonPlace { right, below };

struct dialogLayout {
    std::string name;  // the template's name, "DLG..."
    std::string caption;
    std::vector<row> rows;
    std::vector<cell> buttons;
    buttonPlace place = buttonPlace::right;
    DWORD style = ui::kDialogStyle | 0x0800;  // DS_CENTER
};

// Spacing in dialog units.
constexpr short kMargin = 7;     // dialog edge to controls
constexpr short kColumnGap = 4;  // between the cells of a row
constexpr short kRowGap = 4;     // between rows
constexpr short kButtonGap = 4;  // between buttons

// The template the layout gives with the dialog font as it is now.
ui::DialogTemplate resolve(const dialogLayout& layout);
// Registers the layout under its name (replacing one of that name), resolved at its first look-up
// with the dialog font as it is then.
void registerLayout(const dialogLayout& layout, HINSTANCE instance = 0);

}  // namespace dlglayout
