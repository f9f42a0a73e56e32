/*
 * Fills owner-drawn combo boxes, answers which item is selected and paints the items. A colour
 * combo keeps entries_ beside the control, and an item's index is also its index in entries_, so
 * adding and clearing must change both together. Painting and selection then look the entry up by
 * that index. The marker combo builds on this and treats item 0 as no colour. The arrow combo
 * keeps no list of its own: its nine items index one table shared by all such combos. A control
 * must be attached before fill() has any items to show.
 */
#include "editor/draw/devices/combos.h"

#include <cstdio>
#include <cstring>

#include <algorithm>

#include "editor/draw/colornames.h"
#include "editor/draw/devices/gdibase.h"
#include "editor/foundation/cfgcatalogue.h"
#include "platform/ui/paint.h"

// ---- Colour combo -------------------------------------------------------------------------------

int CColorCombo::addColor(COLORREF c, const char* name, int kind) {
    if (!combo_) return -2;
    // The entry goes in first and is taken out again if the control refuses the item, so both
    // lists keep the same length. A combo with the CBS_SORT style would break the match, because
    // entries_ is always appended to.
    entries_.push_back({c, name ? name : "", kind});
    const auto at = static_cast<int>(SendMessage(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name ? name : "")));
    if (at < 0) {
        entries_.pop_back();
        return at;
    }
    return at;
}

// Both sides are emptied together, as entries left behind would shift the index of every item
// added later.
void CColorCombo::resetContent() {
    entries_.clear();
    if (combo_) SendMessage(combo_, CB_RESETCONTENT, 0, 0);
}

// Reads the list only, so it works without a control. A bad index gives -1 and leaves out
// untouched.
int CColorCombo::colourAt(int index, COLORREF* out) const {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return -1;
    if (out) *out = entries_[static_cast<std::size_t>(index)].colour;
    return index;
}

// When a colour occurs twice the first one wins. After the basic fill(), RGB(0, 0, 255) gives 3.
int CColorCombo::indexOfColour(COLORREF c) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].colour == c) return static_cast<int>(i);
    return -1;
}

int CColorCombo::getSelected(COLORREF* out, char* name, int len) const {
    // CB_GETCURSEL answers -1 when nothing is selected, the same value used here for a missing
    // control.
    const int at = combo_ ? static_cast<int>(SendMessage(combo_, CB_GETCURSEL, 0, 0)) : -1;
    if (at < 0 || at >= static_cast<int>(entries_.size())) return -1;
    const entry& e = entries_[static_cast<std::size_t>(at)];
    if (out) *out = e.colour;
    if (name && len > 0) std::snprintf(name, static_cast<std::size_t>(len), "%s", e.name.c_str());
    return at;
}

int CColorCombo::getSelectedName(std::string& out) const {
    // Names longer than 99 characters are cut. With no selection out keeps its old text.
    char buffer[100];
    const int at = getSelected(nullptr, buffer, sizeof buffer);
    if (at >= 0) out = buffer;
    return at;
}

// Appends without clearing first and selects nothing, unlike fill(). The names are empty, so
// getSelected gives an empty name for these items.
void CColorCombo::fillBasicColours() {
    static const COLORREF basic[16] = {RGB(0, 0, 0),     RGB(128, 0, 0),     RGB(255, 0, 0),     RGB(255, 255, 0),
                                       RGB(0, 255, 0),   RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
                                       RGB(0, 0, 255),   RGB(0, 255, 255),   RGB(255, 0, 255),   RGB(128, 0, 128),
                                       RGB(0, 128, 128), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};
    for (COLORREF c : basic) addColor(c, nullptr, kindSwatch);
}

void CColorCombo::fill() {
    resetContent();
    addColor(RGB(0, 0, 0), "Black", kindSwatch | kindName);
    addColor(RGB(255, 0, 0), "Red", kindSwatch | kindName);
    addColor(RGB(0, 255, 0), "Green", kindSwatch | kindName);
    addColor(RGB(0, 0, 255), "Blue", kindSwatch | kindName);
    addColor(RGB(255, 255, 255), "White", kindSwatch | kindName);
    if (combo_) SendMessage(combo_, CB_SETCURSEL, 0, 0);
}

void CColorCombo::drawItem(const DRAWITEMSTRUCT* item) {
    if (!item || !item->hDC) return;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    // An empty combo asks for item -1, held in an unsigned field. The cast brings back the -1, and
    // then only the focus frame is drawn.
    const int index = static_cast<int>(item->itemID);
    if (index < 0 || index >= static_cast<int>(entries_.size())) {
        if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
        return;
    }
    const entry& e = entries_[static_cast<std::size_t>(index)];
    const int h = r.bottom - r.top;
    // The swatch is two thirds of the height when a name follows, the item's width less 2 when it
    // stands alone, and 0 for a name only. An item 15 high with both gets a swatch 10 wide, and
    // its text starts 12 from the left.
    const int w = (e.kind & kindSwatch) && (e.kind & kindName) ? h * 2 / 3
                  : (e.kind & kindSwatch)                      ? (r.right - r.left) - 2
                                                               : 0;
    const RECT swatch{r.left + 1, r.top + 1, r.left + 1 + w, r.bottom - 1};
    if (item->itemAction & ODA_DRAWENTIRE) {
        HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        FillRect(dc, &r, back);
        DeleteObject(back);
        if (e.kind & kindName) {
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            TextOut(dc, r.left + w + 2, r.top, e.name.c_str(), static_cast<int>(e.name.size()));
        }
        if (e.kind & kindSwatch) {
            HBRUSH b = CreateSolidBrush(e.colour);
            FillRect(dc, &swatch, b);
            DeleteObject(b);
        }
    }
    if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) && (item->itemState & ODS_SELECTED)) {
        // The selection inverts the item and then the swatch again, so the swatch keeps its colour.
        InvertRect(dc, &r);
        if (e.kind & kindSwatch) InvertRect(dc, &swatch);
    }
    // DrawFocusRect is an exclusive-or, so a second call removes the frame. A focus change
    // therefore toggles it whatever the state, while a full redraw, which has just painted over
    // it, draws it only when the item has the focus.
    if ((item->itemAction & ODA_FOCUS) || ((item->itemAction & ODA_DRAWENTIRE) && (item->itemState & ODS_FOCUS)))
        DrawFocusRect(dc, &r);
}

// ---- Marker colours ----------------------------------------------------------------------------

namespace {
// Taken by position: trace_1 falls back to the first. The limit of 12 in fill() must match this
// length.
const char* const traceDefaults[12] = {"BRIGHTGREEN",   "BRIGHTRED",  "BRIGHTBLUE", "BRIGHTYELLOW",
                                       "BRIGHTMAGENTA", "BRIGHTCYAN", "MUSTARD",    "PINK",
                                       "LIGHTGREEN",    "DARKPINK",   "LIGHTBLUE",  "PURPLE"};
}  // namespace

void COstleColorCombo::fill() {
    resetContent();
    addColor(RGB(255, 255, 255), "None", kindName);
    // A setting of 0 or less leaves only "None", and anything above 12 is cut so that
    // traceDefaults is not read past its end.
    const int n = std::min(cfg_NUMTRACECOLORS.value, 12);
    for (int i = 1; i <= n; ++i) {
        char key[16], buffer[128];
        std::snprintf(key, sizeof key, "trace_%d", i);
        const char* text = store_ ? store_->getString("OSTLE DISPLAY COLORS", key, buffer, sizeof buffer) : nullptr;
        if (!text) text = traceDefaults[i - 1];
        std::string name;
        COLORREF value = 0;
        colorTable::resolveColorName(text, &name, &value);  // an unreadable text gives what the table answers
        // Only the swatch is painted, but the text is stored as the entry's name, and
        // getSelectedColour hands it out. The entry keeps its own copy, as buffer lasts for this
        // pass only.
        addColor(value, text, kindSwatch);
    }
    if (combo_) SendMessage(combo_, CB_SETCURSEL, 0, 0);
}

void COstleColorCombo::selectNextColour() {
    const int at = combo_ ? static_cast<int>(SendMessage(combo_, CB_GETCURSEL, 0, 0)) : -1;
    if (at < 1) return;
    const int count = static_cast<int>(entries_.size());
    // With 13 items, item 5 goes to 6 and item 12 back to 1. Setting the selection this way makes
    // the control send no change notice, and onChosen is not called here.
    SendMessage(combo_, CB_SETCURSEL, static_cast<WPARAM>(at + 1 < count ? at + 1 : 1), 0);
}

// With "None" selected, out still receives that entry's white, so the caller must look at the
// result and not at the colour.
int COstleColorCombo::getSelectedColour(COLORREF* out, char* name, int len) const {
    const int at = getSelected(out, name, len);
    if (at > 0) return at;
    if (name && len > 0) name[0] = '\0';
    return 0;
}

void COstleColorCombo::selectionConfirmed() {
    COLORREF c = 0;
    char name[100];
    // name is a local buffer, so the receiver must copy it if it needs the text after the call.
    if (getSelectedColour(&c, name, sizeof name) > 0 && onChosen) onChosen(c, name);
}

// ---- Arrow-head sizes ---------------------------------------------------------------------------

namespace {
// One table for the whole run. Configuration values changed after it is built do not reach it.
arrowSize arrowTable[9];
bool arrowTableBuilt = false;
}  // namespace

CArrowHeadSizeCbo::CArrowHeadSizeCbo() { table(); }

const arrowSize* CArrowHeadSizeCbo::table() {
    if (!arrowTableBuilt) {
        const int widths[3] = {cfg_SMALL_ARROW_WIDTH.value, cfg_MEDIUM_ARROW_WIDTH.value, cfg_LARGE_ARROW_WIDTH.value};
        const int lengths[3] = {cfg_SMALL_ARROW_LENGTH.value, cfg_MEDIUM_ARROW_LENGTH.value,
                                cfg_LARGE_ARROW_LENGTH.value};
        // The width changes every three entries and the length with each one: entry 5 has width 5
        // / 3 = 1, the medium one, and length 5 % 3 = 2, the large one.
        for (int i = 0; i < 9; ++i) arrowTable[i] = {widths[i / 3], lengths[i % 3]};
        arrowTableBuilt = true;
    }
    return arrowTable;
}

// The items carry no text, as drawItem takes all it shows from the table by item number. The order
// here must therefore be that of the table.
void CArrowHeadSizeCbo::fill() {
    if (!combo_) return;
    SendMessage(combo_, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < 9; ++i) {
        const auto at = SendMessage(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
        SendMessage(combo_, CB_SETITEMDATA, static_cast<WPARAM>(at), i);
    }
    SendMessage(combo_, CB_SETCURSEL, 0, 0);
}

bool CArrowHeadSizeCbo::getSelection(arrowSize* out) const {
    const int at = combo_ ? static_cast<int>(SendMessage(combo_, CB_GETCURSEL, 0, 0)) : -1;
    if (at < 0 || at >= 9) return false;
    // The item's position is the table index; the item data set in fill() is not read here.
    if (out) *out = table()[at];
    return true;
}

void CArrowHeadSizeCbo::select(int width, int length) {
    int found = 0;
    for (int i = 0; i < 9; ++i)
        if (table()[i].width == width && table()[i].length == length) {
            found = i;
            break;
        }
    if (combo_) SendMessage(combo_, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

void CArrowHeadSizeCbo::drawItem(const DRAWITEMSTRUCT* item) {
    if (!item || !item->hDC || static_cast<int>(item->itemID) < 0 || item->itemID >= 9) return;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &r, back);
    DeleteObject(back);
    r.left += 3;
    r.top += 3;
    r.right -= 3;
    r.bottom -= 3;
    const int h = r.bottom - r.top, y = (r.top + r.bottom) / 2;
    // The head's length grows with the entry's length and its half-width with the entry's width,
    // each against the large size, so that the nine sizes show apart.
    const arrowSize s = table()[item->itemID];
    // A large size of 0 or less would make the division meaningless, so the share is then 1. With
    // h = 14, a length share of 0.5 puts the base 14 left of the tip and a full share 28; a full
    // width share gives a half-width of 7.
    const double lengthShare = cfg_LARGE_ARROW_LENGTH.value > 0 ? double(s.length) / cfg_LARGE_ARROW_LENGTH.value : 1.0;
    const double widthShare = cfg_LARGE_ARROW_WIDTH.value > 0 ? double(s.width) / cfg_LARGE_ARROW_WIDTH.value : 1.0;
    const int baseX = r.right - static_cast<int>(h * 2 * lengthShare);
    const int half = static_cast<int>(h * widthShare * 0.5);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
    HBRUSH fillBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, fillBrush);
    const POINT head[3] = {{r.right, y}, {baseX, y - half}, {baseX, y + half}};
    Polygon(dc, head, 3);
    MoveToEx(dc, r.left, y, nullptr);
    LineTo(dc, baseX, y);
    // The old pen and brush go back first, because a GDI object must not be deleted while it is
    // selected into a device context.
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(pen);
    DeleteObject(fillBrush);
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &item->rcItem);
}
