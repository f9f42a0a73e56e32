/*
 * Fills, draws and queries an owner-drawn combo box whose items carry pointers to entry records.
 * Every insertion goes through insertEntry, which gives the control the record's address and keeps
 * the record in records_; lookups and drawing come back through the item data, so a record must
 * live as long as its item. attach has to come before filling or selecting, because without a
 * control insertions fail and count gives 0. onSelChange reacts to the custom entry by running the
 * colour dialog and inserting the result on top. The two label texts are shared by all objects of
 * the process.
 */
#include "editor/dialogs/colorcbo.h"

#include <algorithm>
#include <cstdio>

#include "platform/base/nocase.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"

namespace {

// An empty first character means not loaded yet: the constructor tests for it, and the accessors
// fall back to the English words.
char g_none[100];
char g_custom[100];

void loadText(unsigned id, char* buffer, const char* fallback) {
    if (LoadString(0, id, buffer, 100) <= 0) std::snprintf(buffer, 100, "%s", fallback);
}

// A COLORREF is 0x00BBGGRR, so 0x0000FF is pure red and 0xFF0000 pure blue. fillStandard lists the
// colours in this order.
const COLORREF kPalette[16] = {0x000000, 0x000080, 0x0000FF, 0x00FFFF, 0x00FF00, 0x008000, 0x008080, 0x800000,
                               0xFF0000, 0xFFFF00, 0xFF00FF, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0xFFFFFF};

}  // namespace

int controlFontHeight(HWND control) {
    const auto font = control ? static_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0)) : HFONT{};
    if (!font) return 0;
    HDC dc = GetDC(control);
    if (!dc) return 0;
    // Text metrics describe the font selected into the DC, so the control's font goes in first;
    // the old one is put back before the DC is released.
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    const int h = GetTextMetrics(dc, &tm) ? tm.tmHeight : 0;
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return h;
}

COwnColorCbo::COwnColorCbo() {
    if (!g_none[0]) loadText(idsColorNone, g_none, "None");
    if (!g_custom[0]) loadText(idsColorCustom, g_custom, "Custom Color...");
}

COwnColorCbo::~COwnColorCbo() { records_.clear(); }

const char* COwnColorCbo::noneText() { return g_none[0] ? g_none : "None"; }
const char* COwnColorCbo::customText() { return g_custom[0] ? g_custom : "Custom Color..."; }

void COwnColorCbo::attach(HWND combo) {
    combo_ = combo;
    if (!combo_) return;
    // The template's 20 pixels hold the text only at the usual text size; the items were measured
    // before the dialog gave the control its font.
    const int h = std::max(kItemHeight, controlFontHeight(combo_) + 4);
    // Index -1 sets the height of the selection field, 0 that of all items of a fixed-height list.
    // A font 13 high gives max(20, 17) = 20, one 24 high gives 28.
    SendMessage(combo_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), h);
    SendMessage(combo_, CB_SETITEMHEIGHT, 0, h);
}

int COwnColorCbo::count() const { return combo_ ? static_cast<int>(SendMessage(combo_, CB_GETCOUNT, 0, 0)) : 0; }

const COwnColorCbo::entry* COwnColorCbo::entryAt(int index) const {
    if (!combo_ || index < 0) return nullptr;
    const LRESULT data = SendMessage(combo_, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // CB_ERR answers an index past the end of the list.
    if (data == CB_ERR || data == 0) return nullptr;
    return reinterpret_cast<const entry*>(data);
}

int COwnColorCbo::insertEntry(int index, std::unique_ptr<entry> e) {
    if (!combo_) return -1;
    const int n = count();
    if (index < 0 || index > n) index = n;
    // Inserted at its place whatever the control's sort style: the order is the palette's.
    const auto at = static_cast<int>(
        SendMessage(combo_, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(e.get())));
    if (at < 0) return -1;
    SendMessage(combo_, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(e.get()));
    // Moving the unique_ptr leaves the record at its address, so the pointer in the item data
    // stays good. records_ is in order of insertion, not in list order.
    records_.push_back(std::move(e));
    return at;
}

int COwnColorCbo::addText(const char* text) {
    auto e = std::make_unique<entry>();
    e->isText = 1;
    e->text = text ? text : "";
    return insertEntry(-1, std::move(e));
}

int COwnColorCbo::addColor(COLORREF colour) { return insertColor(-1, colour); }

int COwnColorCbo::insertColor(int index, COLORREF colour) {
    auto e = std::make_unique<entry>();
    e->colour = colour;
    return insertEntry(index, std::move(e));
}

void COwnColorCbo::fillStandard() {
    // On an empty list this gives 18 entries: "None" at 0, the palette at 1 to 16, the custom
    // entry at 17. Nothing is cleared first, so a second call would append them all again.
    addText(noneText());
    for (COLORREF c : kPalette) addColor(c);
    addText(customText());
}

int COwnColorCbo::getSelection(COLORREF* colour) const {
    if (!combo_) return 0;
    const auto at = static_cast<int>(SendMessage(combo_, CB_GETCURSEL, 0, 0));
    const entry* e = entryAt(at);
    if (!e) return 0;
    if (e->isText) return 1;
    if (colour) *colour = e->colour;
    return 2;
}

int COwnColorCbo::findColor(COLORREF colour) const {
    const int n = count();
    for (int i = 0; i < n; ++i) {
        const entry* e = entryAt(i);
        if (e && !e->isText && e->colour == colour) return i;
    }
    return -1;
}

int COwnColorCbo::findText(const char* text) const {
    const int n = count();
    for (int i = 0; i < n; ++i) {
        const entry* e = entryAt(i);
        if (e && e->isText && plat::equalNoCase(e->text, text)) return i;
    }
    return -1;
}

void COwnColorCbo::ensureColor(COLORREF colour) {
    if (findColor(colour) < 0) addColor(colour);
}

int COwnColorCbo::select(int kind, COLORREF colour) {
    if (!combo_) return kind == 1 ? 0 : 1;
    int at = -1;
    if (kind == 2) {
        at = findColor(colour);
        if (at < 0) at = addColor(colour);
    } else if (kind == 1) {
        at = findText(noneText());
        if (at < 0) return 0;
    }
    // Kind 0 arrives here with -1, which clears the selection. CB_SETCURSEL sends no
    // CBN_SELCHANGE, so selecting from code does not run the colour dialog.
    SendMessage(combo_, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    return 1;
}

int COwnColorCbo::removeNone() {
    const int at = findText(noneText());
    if (at >= 0) {
        // The pointer is read while the item still exists, and the record is freed only after the
        // item is gone, so the control does not hold the address of a freed record.
        const entry* e = entryAt(at);
        SendMessage(combo_, CB_DELETESTRING, static_cast<WPARAM>(at), 0);
        records_.erase(std::remove_if(records_.begin(), records_.end(), [e](const auto& r) { return r.get() == e; }),
                       records_.end());
    }
    return 1;
}

void COwnColorCbo::measureItem(MEASUREITEMSTRUCT* item) const {
    if (!item) return;
    // WM_MEASUREITEM can come while the control is being created, before attach; the least height
    // serves then.
    const int h = combo_ ? controlFontHeight(combo_) + 4 : 0;
    item->itemHeight = static_cast<UINT>(std::max(kItemHeight, h));
}

int COwnColorCbo::compareItem(const COMPAREITEMSTRUCT* item) const {
    if (!item) return 0;
    const auto* a = reinterpret_cast<const entry*>(item->itemData1);
    const auto* b = reinterpret_cast<const entry*>(item->itemData2);
    if (!a || !b || a->isText != b->isText) return 0;
    if (a->isText) return a->text == b->text ? 1 : 0;
    return a->colour == b->colour ? 1 : 0;
}

void COwnColorCbo::drawItem(const DRAWITEMSTRUCT* item) const {
    // The control sends item number -1 when there is no entry to draw, for example with an empty
    // list.
    if (!item || !item->hDC || static_cast<int>(item->itemID) < 0) return;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    const auto* e = reinterpret_cast<const entry*>(item->itemData);
    if (!e) e = entryAt(static_cast<int>(item->itemID));
    if (!e) return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    if (e->isText) {
        // Text in the window's text colour on the item's background (the window colour itself
        // would make it invisible), in the control's font so that it follows the text size.
        HBRUSH back = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        FillRect(dc, &r, back);
        DeleteObject(back);
        const HWND control = item->hwndItem ? item->hwndItem : combo_;
        const auto font = control ? static_cast<HFONT>(SendMessage(control, WM_GETFONT, 0, 0)) : HFONT{};
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : HGDIOBJ{};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        TEXTMETRIC tm{};
        const int textHeight = GetTextMetrics(dc, &tm) ? tm.tmHeight : 0;
        // Centres the text: in a row 20 high, text 13 high starts 3 pixels down. Text taller than
        // the row starts at its top.
        const int y = r.top + std::max<int>(0, (r.bottom - r.top - textHeight) / 2);
        TextOut(dc, r.left + 1, y, e->text.c_str(), static_cast<int>(e->text.size()));
        if (oldFont) SelectObject(dc, oldFont);
    } else {
        HBRUSH back = CreateSolidBrush(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        FillRect(dc, &r, back);
        DeleteObject(back);
        HBRUSH brush = CreateSolidBrush(e->colour);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // The inset of one pixel leaves the background visible as a frame, so the highlight still
        // shows around a selected colour.
        Rectangle(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        // Pen and brush must be out of the DC before they are deleted.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
}

void COwnColorCbo::onSelChange() {
    if (!combo_) return;
    const auto at = static_cast<int>(SendMessage(combo_, CB_GETCURSEL, 0, 0));
    const entry* e = entryAt(at);
    if (!e || !e->isText || !plat::equalNoCase(e->text, customText())) return;
    COLORREF custom[16] = {};
    CHOOSECOLOR cc;
    cc.hwndOwner = GetParent(combo_);
    cc.rgbResult = 0;
    cc.lpCustColors = custom;
    cc.Flags = CC_FULLOPEN;
    if (ChooseColor(&cc)) {
        // The new entry goes above "None" and moves the others down by one, so positions are not
        // fixed after fillStandard; findColor and findText search the list for that reason.
        const int first = insertColor(0, cc.rgbResult);
        SendMessage(combo_, CB_SETCURSEL, static_cast<WPARAM>(first), 0);
    } else {
        SendMessage(combo_, CB_SETCURSEL, 0, 0);
    }
}
