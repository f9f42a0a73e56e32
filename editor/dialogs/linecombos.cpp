/*
 * Fills and paints owner-drawn combo boxes whose rows show a line width, a line style or an
 * arrowhead as a picture instead of a name. Rows go in through addEntry, which keeps an integer
 * value as the row's item data and an optional text in texts_ under the row's index. When a row is
 * painted, drawItem lays down the background, hands the value to the combo's drawSample, then adds
 * text, inversion and focus frame. A combo must be attached before it is filled, because without a
 * window addEntry adds nothing and returns -1.
 */
#include "editor/dialogs/linecombos.h"

#include <algorithm>

#include "editor/dialogs/colorcbo.h"
#include "editor/foundation/cfgcatalogue.h"
#include "platform/ui/paint.h"

namespace {

// A pen and a brush selected for the time of a sample.
struct blackInk {
    HDC dc;
    HPEN pen;
    // Members are initialised in the order of declaration, and the brush's initialiser reads this
    // flag, so it has to stay ahead of brush.
    bool filled;
    HBRUSH brush;
    HGDIOBJ oldPen, oldBrush;
    blackInk(HDC d, int penStyle = PS_SOLID, bool fill = true)
        : dc(d),
          pen(CreatePen(penStyle, 1, RGB(0, 0, 0))),
          filled(fill),
          brush(filled ? CreateSolidBrush(RGB(0, 0, 0)) : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))) {
        oldPen = SelectObject(dc, pen);
        oldBrush = SelectObject(dc, brush);
    }
    ~blackInk() {
        // The old objects go back first, since a pen or brush must not be deleted while a device
        // context still has it selected.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        if (filled) DeleteObject(brush);  // the hollow brush is a stock object
    }
};

}  // namespace

// ---- The shared part ----------------------------------------------------------------------------

void lineSampleCombo::attach(HWND combo) {
    combo_ = combo;
    if (!combo_) return;
    const int h = std::max(kItemHeight, controlFontHeight(combo_) + 4);
    // Index -1 sets the height of the closed selection field and index 0 that of the list rows;
    // they are separate settings, so both are sent.
    SendMessage(combo_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), h);
    SendMessage(combo_, CB_SETITEMHEIGHT, 0, h);
}

int lineSampleCombo::addEntry(int value, const char* text) {
    if (!combo_) return -1;
    // The value travels in the string pointer's place, which works only for an owner-drawn combo
    // without CBS_HASSTRINGS; otherwise the control would read it as an address.
    const auto at = static_cast<int>(SendMessage(combo_, CB_ADDSTRING, 0, static_cast<LPARAM>(value)));
    if (at < 0) return -1;
    SendMessage(combo_, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(value));
    // Texts are found by row index alone, so rows may only be appended: inserting or deleting one
    // would leave later texts beside the wrong values.
    if (static_cast<int>(texts_.size()) <= at) texts_.resize(static_cast<std::size_t>(at) + 1);
    texts_[static_cast<std::size_t>(at)] = text ? text : "";
    return at;
}

int lineSampleCombo::count() const { return combo_ ? static_cast<int>(SendMessage(combo_, CB_GETCOUNT, 0, 0)) : 0; }

int lineSampleCombo::valueAt(int index) const {
    if (!combo_ || index < 0 || index >= count()) return -1;
    return static_cast<int>(SendMessage(combo_, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

int lineSampleCombo::selectedValue() const {
    return combo_ ? valueAt(static_cast<int>(SendMessage(combo_, CB_GETCURSEL, 0, 0))) : -1;
}

int lineSampleCombo::selectValue(int value) {
    if (!combo_) return -1;
    int at = -1;
    // A negative value skips the search, so at stays -1 and CB_SETCURSEL clears the selection,
    // just as for a value no row has. Among equal values the first row wins.
    for (int i = 0; i < count() && value >= 0; ++i)
        if (valueAt(i) == value) {
            at = i;
            break;
        }
    SendMessage(combo_, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    return at;
}

void lineSampleCombo::measureItem(MEASUREITEMSTRUCT* item) const {
    if (!item) return;
    // Must stay the same formula as in attach, or the two would ask for different row heights.
    item->itemHeight = static_cast<UINT>(std::max(kItemHeight, controlFontHeight(combo_) + 4));
}

void lineSampleCombo::drawItem(const DRAWITEMSTRUCT* item) const {
    if (!item || !item->hDC) return;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    // DrawFocusRect works by XOR, so a pure focus change draws or erases the frame with the same
    // call; repainting the row here would upset that pairing.
    if (item->itemAction == ODA_FOCUS) {
        DrawFocusRect(dc, &r);
        return;
    }
    // A disabled combo's field keeps the face colour the control gave it.
    HBRUSH back = CreateSolidBrush(GetSysColor((item->itemState & ODS_DISABLED) ? COLOR_3DFACE : COLOR_WINDOW));
    FillRect(dc, &r, back);
    DeleteObject(back);
    const int index = static_cast<int>(item->itemID);
    // An empty combo reports item -1, for which only the background is painted.
    if (index < 0) return;
    const int value = static_cast<int>(item->itemData);
    const std::string& text = index < static_cast<int>(texts_.size()) ? texts_[static_cast<std::size_t>(index)] : "";
    // A sample beside a text takes two thirds of the item's height; alone it takes the width.
    const int height = r.bottom - r.top;
    const int sampleWidth = text.empty() ? (r.right - r.left) - 2 : height * 2 / 3;
    const RECT sample{r.left + 1, r.top, r.left + 1 + sampleWidth, r.bottom};
    drawSample(dc, sample, value);
    if (!text.empty()) {
        const HWND control = item->hwndItem ? item->hwndItem : combo_;
        const auto font = control ? static_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0)) : HFONT{};
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : HGDIOBJ{};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        TEXTMETRIC tm{};
        const int textHeight = GetTextMetrics(dc, &tm) ? tm.tmHeight : 0;
        TextOut(dc, sample.right + 4, r.top + std::max(0, (height - textHeight) / 2), text.c_str(),
                static_cast<int>(text.size()));
        if (oldFont) SelectObject(dc, oldFont);
    }
    // Inversion comes after sample and text so that both are turned along with the background, and
    // no drawSample needs to know about selection.
    if (item->itemState & ODS_SELECTED) InvertRect(dc, &r);
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
}

// ---- Widths -------------------------------------------------------------------------------------

std::vector<int> lineWidthChoices() {
    return {cfg_VERYTHINLINESIZE.value, cfg_THINLINESIZE.value, cfg_MEDIUMLINESIZE.value, cfg_THICKLINESIZE.value,
            cfg_VERYTHICKLINESIZE.value};
}

// Compares squared distances and replaces the best only when strictly nearer, so a tie keeps the
// earlier entry: for {1, 3, 6} and width 2 both 1 and 3 are at distance 1, and index 0 is
// returned. An empty list gives -1.
int nearestValueIndex(const std::vector<int>& values, int width) {
    int best = -1;
    long long bestSquare = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const long long d = static_cast<long long>(values[i]) - width;
        if (best < 0 || d * d < bestSquare) {
            best = static_cast<int>(i);
            bestSquare = d * d;
        }
    }
    return best;
}

void CWidthCombo::fill() {
    for (int w : lineWidthChoices()) addEntry(w);
}

int CWidthCombo::selectNearest(int width) {
    // Works from the values stored in the rows, so the index fits the list even if the configured
    // widths have changed since fill.
    std::vector<int> values;
    for (int i = 0; i < count(); ++i) values.push_back(valueAt(i));
    const int at = nearestValueIndex(values, width);
    if (combo_) SendMessage(combo_, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    return at;
}

void CWidthCombo::drawSample(HDC dc, const RECT& sample, int value) const {
    // A bar twice the width's value high, at least a pixel, centred in the item.
    const int h = std::max(1, 2 * value);
    const int top = (sample.top + sample.bottom - h) / 2;
    const RECT bar{sample.left, top, sample.right, top + h};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &bar, black);
    DeleteObject(black);
}

// ---- Styles -------------------------------------------------------------------------------------

void CLineStyleCombo::fill() {
    for (int s : {0, 1, 2}) addEntry(s);
}

void CLineStyleCombo::drawSample(HDC dc, const RECT& sample, int value) const {
    const int style = value == 1 ? PS_DASH : value == 2 ? PS_DOT : PS_SOLID;
    blackInk ink(dc, style, false);
    // Otherwise the gaps of a dashed or dotted pen would be filled with the background colour.
    SetBkMode(dc, TRANSPARENT);
    const int y = (sample.top + sample.bottom) / 2;
    MoveToEx(dc, sample.left, y, nullptr);
    LineTo(dc, sample.right, y);
}

// ---- Arrowheads ---------------------------------------------------------------------------------

void drawSampleArrowHead(HDC dc, int tipX, int y, int dir, int length, int width, int type) {
    // The base lies behind the tip, against dir: tip 50, dir 1, length 12 puts it at 38, while dir
    // -1 puts it at 62 for a head pointing left.
    const int baseX = tipX - dir * length;
    const int half = width / 2;
    const POINT tri[3] = {{tipX, y}, {baseX, y - half}, {baseX, y + half}};
    switch (type) {
    case 1: {
        blackInk ink(dc, PS_SOLID, true);
        Polygon(dc, tri, 3);
        break;
    }
    case 2:
    case 4: {
        blackInk ink(dc, PS_SOLID, false);
        Polygon(dc, tri, 3);
        if (type == 2) {  // the shaft runs on to the tip
            MoveToEx(dc, baseX, y, nullptr);
            LineTo(dc, tipX, y);
        }
        break;
    }
    default: {  // two open strokes
        blackInk ink(dc, PS_SOLID, false);
        MoveToEx(dc, baseX, y - half, nullptr);
        LineTo(dc, tipX, y);
        // LineTo leaves out its end point, so the extra pixel makes the lower stroke reach as far
        // as the upper one.
        LineTo(dc, baseX, y + half + 1);
        break;
    }
    }
}

namespace {

// The arrow's box: the item less 3 pixels each side.
struct arrowBox {
    // Declaration order matters, as length is computed from left and right. A sample from 1 to 61,
    // 18 high, gives left 4, right 58, y 9, length 18 and width 6.
    int left, right, y, length, width;
    explicit arrowBox(const RECT& r)
        : left(r.left + 3),
          right(r.right - 3),
          y((r.top + r.bottom) / 2),
          length((right - left) / 3),
          width((r.bottom - r.top - 6) / 2) {}
};

void shaft(HDC dc, int x0, int x1, int y) {
    blackInk ink(dc, PS_SOLID, false);
    MoveToEx(dc, x0, y, nullptr);
    LineTo(dc, x1, y);
}

}  // namespace

void CArrowHeadTypeCbo::fill() {
    for (int t = 1; t <= 4; ++t) addEntry(t);
}

void CArrowHeadTypeCbo::drawSample(HDC dc, const RECT& sample, int value) const {
    const arrowBox b(sample);
    // A hollow head stops the shaft at its base; the others let it run into the head.
    shaft(dc, b.left, value == 4 ? b.right - b.length : b.right, b.y);
    drawSampleArrowHead(dc, b.right, b.y, 1, b.length, b.width, value);
}

void CArrowHeadStyleCbo::fill() {
    // Row order differs from the values here, so a row must be chosen through selectValue and not
    // by using the value as an index.
    for (int e : {4, 1, 2, 3}) addEntry(e);
}

void CArrowHeadStyleCbo::drawSample(HDC dc, const RECT& sample, int value) const {
    const arrowBox b(sample);
    shaft(dc, b.left, b.right, b.y);
    // Value 3 passes both tests and gets a head at each end; 4 passes neither and stays a plain
    // line.
    if (value == 1 || value == 3) drawSampleArrowHead(dc, b.left, b.y, -1, b.length, b.width, 1);
    if (value == 2 || value == 3) drawSampleArrowHead(dc, b.right, b.y, 1, b.length, b.width, 1);
}
