// Dialog layouts resolved into templates (see dlglayout.h).
#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/vlist.h"

#include "platform/ui/comctl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

#include <algorithm>
#include <numeric>

namespace dlglayout {

// Turns a table of cells into the positioned controls of a dialog template. Small builders fill in
// the cells; resolve measures the body's rows, lets an emitter append their controls, then places
// the buttons and works out the dialog's size. A group holds rows of its own, so measuring and
// placing both recurse. Placing measures again instead of being handed the sizes, so the two agree
// only while they use the same room constants and the same dialog font. Controls are appended in
// tab order, body before buttons.
cell label(std::string text, int id) {
    cell c;
    c.kind = cellKind::label;
    c.id = id;
    c.text = std::move(text);
    return c;
}

cell textArea(int id, int chars, int lines) {
    cell c;
    c.kind = cellKind::field;
    c.id = id;
    c.chars = chars;
    c.lines = lines;
    // ES_WANTRETURN lets Enter start a new line instead of pressing the default button.
    // ES_MULTILINE is also what natural() tests to size this cell by its lines.
    c.style = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL;
    return c;
}

cell field(int id, int chars) {
    cell c;
    c.kind = cellKind::field;
    c.id = id;
    c.chars = chars;
    c.style = ES_AUTOHSCROLL;
    return c;
}

// Adds alignment only; the text still has to be checked when it is read back, as readNumberField
// does.
cell number(int id, int chars) { return field(id, chars).with(ES_RIGHT); }

cell combo(int id, int chars, int dropLines) {
    cell c;
    c.kind = cellKind::combo;
    c.id = id;
    c.chars = chars;
    // Counts rows of the open list, so it never changes the height of the layout row.
    c.lines = dropLines;
    return c;
}

cell editCombo(int id, int chars, int dropLines) {
    cell c = combo(id, chars, dropLines);
    c.editable = true;
    return c;
}

cell list(int id, int chars, int lines) {
    cell c;
    c.kind = cellKind::list;
    c.id = id;
    c.chars = chars;
    c.lines = lines;
    return c;
}

cell virtualList(int id, int chars, int lines) {
    cell c = list(id, chars, lines);
    // The class name alone tells it from a list box; the measuring is the same for both.
    c.windowClass = vlistClassName;
    return c;
}

cell check(std::string text, int id) {
    cell c;
    c.kind = cellKind::check;
    c.id = id;
    c.text = std::move(text);
    return c;
}

cell radio(std::string text, int id, bool first) {
    cell c;
    c.kind = cellKind::radio;
    c.id = id;
    c.text = std::move(text);
    // WS_GROUP starts the set that the arrow keys move through; WS_TABSTOP lets Tab reach it.
    if (first) c.style = WS_GROUP | WS_TABSTOP;
    return c;
}

cell button(std::string text, int id) {
    cell c;
    c.kind = cellKind::button;
    c.id = id;
    c.text = std::move(text);
    return c;
}

cell defButton(std::string text, int id) {
    cell c = button(std::move(text), id);
    c.kind = cellKind::defButton;
    return c;
}

cell message(int id, int chars, int lines, std::string text) {
    cell c;
    c.kind = cellKind::message;
    c.id = id;
    c.chars = chars;
    c.lines = lines;
    c.text = std::move(text);
    return c;
}

cell icon(int id, std::string name) {
    cell c;
    c.kind = cellKind::icon;
    c.id = id;
    c.text = std::move(name);
    return c;
}

cell group(std::string caption, std::vector<row> rows) {
    cell c;
    c.kind = cellKind::group;
    c.text = std::move(caption);
    c.rows = std::move(rows);
    return c;
}

// A default cell is already a gap: it measures 0 by 0 but still moves the following cells one
// column on.
cell gap() { return cell{}; }

// The first text needs no stop, so stops is normally one shorter than texts.
cell headings(std::vector<std::string> texts, std::vector<int> stops) {
    cell c;
    c.kind = cellKind::headings;
    c.texts = std::move(texts);
    c.stops = std::move(stops);
    return c;
}

namespace {

// Room the native controls take around their text, in dialog units: the box of a check box or
// radio button with its spacing (a unit more than the toolkit's own, which rounding to pixels
// would otherwise cut by one at text scale 1), a button's frame and padding, a field's frame, a
// combo's arrow.
constexpr int kBoxRoom = 15;
// A text 20 units wide would give 36 and is raised to the minimum of 50; one of 40 gives 56.
constexpr int kButtonRoom = 16;
constexpr int kButtonMinWidth = 50;
constexpr int kFieldRoom = 8;
constexpr int kComboRoom = 20;
constexpr int kListRoom = 12;
constexpr int kFieldHeight = 14;
constexpr int kButtonHeight = 14;
constexpr int kCheckHeight = 12;
constexpr int kListLine = 10;
constexpr int kIconSize = 20;
// A group box: the caption's line above its rows, a frame around them.
constexpr int kGroupSide = 7;
// The frame adds 12 + 6 = 18 units to the height of the inner rows and 2 * 7 = 14 to their width.
constexpr int kGroupTop = 12;
constexpr int kGroupBottom = 6;

struct size2 {
    int w = 0;
    int h = 0;
};

// Size of a text in dialog units, never lower than one line of 8, so an empty label still keeps a
// line's height.
size2 textRoom(const std::string& text) {
    if (text.empty()) return {0, 8};
    const ui::DialogUnits u = ui::textDialogUnits(text);
    return {u.cx, std::max<int>(u.cy, 8)};
}

// Column widths and row heights of one grid, without the gaps; the methods add those between
// neighbours only.
struct gridSize {
    std::vector<int> columns;
    std::vector<int> rows;
    int width() const {
        // Without this check an empty grid would come out one gap less than nothing, at -4.
        if (columns.empty()) return 0;
        // Columns of 30, 50 and 20 give 100 + 2 * 4 = 108.
        return std::accumulate(columns.begin(), columns.end(), 0) + kColumnGap * static_cast<int>(columns.size() - 1);
    }
    int height() const {
        if (rows.empty()) return 0;
        return std::accumulate(rows.begin(), rows.end(), 0) + kRowGap * static_cast<int>(rows.size() - 1);
    }
    // Includes the gaps inside the span, since the cell covers them too: columns of 30 and 50 give
    // 84. Columns past the end are left out.
    int spanWidth(std::size_t first, int span) const {
        int w = 0;
        for (std::size_t c = first; c < first + static_cast<std::size_t>(span) && c < columns.size(); ++c)
            w += columns[c] + (c > first ? kColumnGap : 0);
        return w;
    }
};

// Declared ahead because natural() and measureGrid() call each other for a group's rows.
gridSize measureGrid(const std::vector<row>& rows);

// Where a heading starts, from the left of its cell.
int headingAt(const cell& c, std::size_t i) {
    // With stops 40 and 90 the headings start at 0, 40 and 90; a fourth would start at 90 again,
    // as the last stop is reused.
    return i == 0 ? 0 : i - 1 < c.stops.size() ? c.stops[i - 1] : (c.stops.empty() ? 0 : c.stops.back());
}

size2 natural(const cell& c) {
    switch (c.kind) {
    case cellKind::label: {
        const size2 t = textRoom(c.text);
        return {t.w + 2, t.h};
    }
    case cellKind::field:
        // 40 characters by 5 lines give 172 by 54; a line count below 1 is taken as 1.
        if (c.style & ES_MULTILINE) return {c.chars * 4 + kListRoom, std::max(1, c.lines) * kListLine + 4};
        return {c.chars * 4 + kFieldRoom, kFieldHeight};
    case cellKind::combo: return {c.chars * 4 + kComboRoom, kFieldHeight};
    case cellKind::list: return {c.chars * 4 + kListRoom, std::max(1, c.lines) * kListLine + 4};
    case cellKind::check:
    case cellKind::radio: return {textRoom(c.text).w + kBoxRoom, kCheckHeight};
    case cellKind::button:
    case cellKind::defButton: return {std::max(kButtonMinWidth, textRoom(c.text).w + kButtonRoom), kButtonHeight};
    case cellKind::message: {
        const size2 t = textRoom(c.text);
        // The chars and lines are a minimum; a longer initial text makes the cell larger.
        return {std::max(c.chars * 4, t.w), std::max(std::max(1, c.lines) * 8, t.h)};
    }
    case cellKind::icon: return {kIconSize, kIconSize};
    case cellKind::group: {
        const gridSize g = measureGrid(c.rows);
        // The caption can be wider than the rows, and then it sets the width of the box.
        const int caption = textRoom(c.text).w + 8;
        return {std::max(g.width(), caption) + 2 * kGroupSide, g.height() + kGroupTop + kGroupBottom};
    }
    case cellKind::gap: return {0, 0};
    case cellKind::headings: {
        size2 all{0, 8};
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            const size2 t = textRoom(c.texts[i]);
            // The cell reaches to the right end of the furthest heading, not to the sum of the
            // widths.
            all.w = std::max(all.w, headingAt(c, i) + t.w + 2);
            all.h = std::max(all.h, t.h);
        }
        return all;
    }
    }
    return {0, 0};
}

// Works in two passes: one-column cells set the widths first, then spanning cells add only what is
// still lacking. The first pass must finish all rows, or a span would be compared with columns
// that have yet to grow.
gridSize measureGrid(const std::vector<row>& rows) {
    gridSize g;
    for (const row& r : rows) {
        std::size_t col = 0;
        int height = 0;
        for (const cell& c : r) {
            const size2 n = natural(c);
            const std::size_t end = col + static_cast<std::size_t>(std::max(1, c.span));
            // Rows may differ in length; the grid gets as many columns as the longest needs,
            // counting spans.
            if (g.columns.size() < end) g.columns.resize(end, 0);
            if (c.span <= 1) g.columns[col] = std::max(g.columns[col], n.w);
            height = std::max(height, n.h);
            col = end;
        }
        g.rows.push_back(height);
    }
    // A cell over several columns widens the last of them when they are too narrow together.
    for (const row& r : rows) {
        std::size_t col = 0;
        for (const cell& c : r) {
            const int span = std::max(1, c.span);
            if (span > 1) {
                // Columns of 30 and 20 offer 54 with their gap; a cell of 70 lacks 16, so the
                // second becomes 36. Later spans see the wider column.
                const int need = natural(c).w - g.spanWidth(col, span);
                if (need > 0) g.columns[col + static_cast<std::size_t>(span) - 1] += need;
            }
            col += static_cast<std::size_t>(span);
        }
    }
    return g;
}

// Template coordinates are shorts, so a value outside 0..32767 is held at the limit instead of
// wrapping.
short du(int v) { return static_cast<short>(std::clamp(v, 0, 32767)); }

// Appends controls to a list the caller owns, which must outlive the emitter. One emitter serves
// the whole dialog, so the radio state carries over from cell to cell, into groups and on to the
// buttons.
class emitter {
public:
    explicit emitter(std::vector<ui::ControlTemplate>& out) : out_(out) {}

    // Steps by the column widths, not by the cells' own, so cells of different rows line up.
    void grid(const std::vector<row>& rows, int x0, int y0) {
        const gridSize g = measureGrid(rows);
        int y = y0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            int x = x0;
            std::size_t col = 0;
            for (const cell& c : rows[r]) {
                const int span = std::max(1, c.span);
                const int w = g.spanWidth(col, span);
                place(c, x, y, w, g.rows[r]);
                x += w + kColumnGap;
                col += static_cast<std::size_t>(span);
            }
            y += g.rows[r] + kRowGap;
        }
    }

    void place(const cell& c, int x, int y, int w, int rowHeight) {
        // The cell's own height is kept; w is the width of the columns it covers, which some kinds
        // ignore.
        const size2 n = natural(c);
        // Single-line cells sit in the middle of their row, so a label lines up with its field.
        const int mid = y + std::max(0, (rowHeight - n.h) / 2);
        DWORD style = c.style;
        if (afterRadio_ && c.kind != cellKind::radio && c.kind != cellKind::label) style |= WS_GROUP;
        afterRadio_ = c.kind == cellKind::radio;
        switch (c.kind) {
        case cellKind::label:
            // A one-line label never wraps: its column is as wide as its text.
            if (c.text.find('\n') == std::string::npos) style |= SS_LEFTNOWORDWRAP;
            // A label higher than 8 units starts at the top of the row; a lower one is centred, so
            // 8 units in a row of 14 start 3 down.
            out_.push_back(ui::ltext(c.text, c.id, du(x), du(n.h > 8 ? y : mid), du(w), du(n.h), style));
            break;
        case cellKind::field: out_.push_back(ui::editText(c.id, du(x), du(mid), du(w), du(n.h), style)); break;
        // With the default 8 drop lines the template height is 14 + 64 + 2 = 80, though the layout
        // counted only 14.
        case cellKind::combo:
            // The template's height holds the open list; the closed box is the row's.
            out_.push_back(
                ui::comboBox(c.id, du(x), du(mid), du(w), du(n.h + std::max(1, c.lines) * 8 + 2),
                             (c.editable ? CBS_DROPDOWN | CBS_AUTOHSCROLL : CBS_DROPDOWNLIST) | WS_VSCROLL | style));
            break;
        case cellKind::list:
            // A named window class goes through the generic control call, with its styles spelled
            // out there.
            if (c.windowClass.empty()) {
                out_.push_back(ui::listBox(c.id, du(x), du(y), du(w), du(n.h), WS_VSCROLL | WS_TABSTOP | style));
                break;
            }
            out_.push_back(ui::control("", c.id, c.windowClass,
                                       LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | style, du(x), du(y), du(w),
                                       du(n.h)));
            break;
        case cellKind::check:
            out_.push_back(ui::autoCheckBox(c.text, c.id, du(x), du(mid), du(w), du(n.h), style));
            break;
        case cellKind::radio:
            out_.push_back(ui::autoRadioButton(c.text, c.id, du(x), du(mid), du(w), du(n.h), style));
            break;
        case cellKind::button:
            out_.push_back(ui::pushButton(c.text, c.id, du(x), du(mid), du(buttonWidth(n, w)), du(n.h), style));
            break;
        case cellKind::defButton:
            out_.push_back(ui::defPushButton(c.text, c.id, du(x), du(mid), du(buttonWidth(n, w)), du(n.h), style));
            break;
        case cellKind::message:
            // SS_NOPREFIX shows an ampersand in the filled-in text as it is instead of underlining
            // the next letter.
            out_.push_back(ui::ltext(c.text, c.id, du(x), du(y), du(w), du(n.h), SS_NOPREFIX | style));
            break;
        case cellKind::icon: out_.push_back(ui::icon(c.text, c.id, du(x), du(y), du(n.w), du(n.h), style)); break;
        case cellKind::group: {
            // The box takes the full width of its columns but the height of its own rows, even in
            // a higher row.
            const gridSize g = measureGrid(c.rows);
            out_.push_back(
                ui::groupBox(c.text, -1, du(x), du(y), du(w), du(g.height() + kGroupTop + kGroupBottom), style));
            // The frame is appended before its contents, which get a grid of their own inside it.
            grid(c.rows, x + kGroupSide, y + kGroupTop);
            break;
        }
        case cellKind::gap: break;
        case cellKind::headings:
            // One cell becomes several labels, each moved right by the offset that natural() also
            // counted.
            for (std::size_t i = 0; i < c.texts.size(); ++i) {
                const size2 t = textRoom(c.texts[i]);
                out_.push_back(ui::ltext(c.texts[i], -1, du(x + headingAt(c, i)), du(mid), du(t.w + 2), du(t.h),
                                         SS_LEFTNOWORDWRAP | SS_NOPREFIX | style));
            }
            break;
        }
    }

    // Buttons of the dialog's own column or row are all as wide as the widest; a button among the
    // body's cells keeps its own width.
    bool evenButtons = false;

private:
    // A body button of 50 in a column of 90 stays 50; with evenButtons set it would take the 90.
    int buttonWidth(size2 n, int w) const { return evenButtons ? std::max(n.w, w) : n.w; }

    std::vector<ui::ControlTemplate>& out_;
    bool afterRadio_ = false;
};

}  // namespace

ui::DialogTemplate resolve(const dialogLayout& layout) {
    std::vector<ui::ControlTemplate> controls;
    emitter e(controls);
    // grid() reports no size, so the body is measured here as well to place the buttons and size
    // the dialog.
    const gridSize body = measureGrid(layout.rows);
    e.grid(layout.rows, kMargin, kMargin);

    int buttonWidth = 0;
    for (const cell& b : layout.buttons) buttonWidth = std::max(buttonWidth, natural(b).w);
    const int n = static_cast<int>(layout.buttons.size());
    // Must come after the body's grid, or buttons among the cells would stretch to their columns.
    e.evenButtons = true;
    int width = body.width(), height = body.height();
    if (n > 0 && layout.place == buttonPlace::right) {
        // With an empty body the buttons start at the left margin, with no second margin before
        // them.
        const int x = kMargin + (body.width() > 0 ? body.width() + kMargin : 0);
        int y = kMargin;
        for (const cell& b : layout.buttons) {
            e.place(b, x, y, buttonWidth, kButtonHeight);
            y += kButtonHeight + kButtonGap;
        }
        // Width and height leave out the outer margins, which are added at the end. A body of 200
        // by 60 with three buttons of 50 gives x = 214 and a width of 257.
        width = x - kMargin + buttonWidth;
        // Takes off the gap after the last button: three need 3 * 14 + 2 * 4 = 50, so a body of 60
        // sets the height.
        height = std::max(height, y - kButtonGap - kMargin);
    } else if (n > 0) {
        // One row under the body, at its right edge, every button as wide as the widest.
        const int rowWidth = n * buttonWidth + (n - 1) * kButtonGap;
        // Three buttons of 50 need 158 and widen a body of 120 to that; beside a body of 200 they
        // start at 7 + 200 - 158 = 49.
        width = std::max(width, rowWidth);
        const int y = kMargin + (body.height() > 0 ? body.height() + kMargin : 0);
        int x = kMargin + width - rowWidth;
        for (const cell& b : layout.buttons) {
            e.place(b, x, y, buttonWidth, kButtonHeight);
            x += buttonWidth + kButtonGap;
        }
        height = y - kMargin + kButtonHeight;
    }
    return ui::DialogTemplate(layout.name, layout.caption, {0, 0, du(width + 2 * kMargin), du(height + 2 * kMargin)},
                              std::move(controls), layout.style);
}

// The maker runs after this call has returned, so it holds its own copy of the layout; later
// changes to the caller's layout have no effect.
void registerLayout(const dialogLayout& layout, HINSTANCE instance) {
    ui::registerDialogMaker(
        layout.name, [layout] { return resolve(layout); }, instance);
}

}  // namespace dlglayout
