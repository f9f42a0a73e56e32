/*
 * Swaps the template's placeholder for an owner-drawn list when the dialog opens, passes the
 * list's draw and measure requests on to combo, and carries the choice in selected, read on
 * opening and written on OK.
 */
#include "editor/draw/devices/markercolor.h"

mgrMarkerColor::mgrMarkerColor(const cfgStore* store) : dlgMgr(0), combo(store) { setTemplate("#153"); }

int mgrMarkerColor::initDialog() {
    RECT r{};
    // Read before the placeholder is destroyed, since the new list takes over its rectangle.
    getItemRect(idMarkerColourCombo, &r);
    if (HWND placeholder = GetDlgItem(window, idMarkerColourCombo)) DestroyWindow(placeholder);
    const int h = r.bottom - r.top;
    // A drop-down's creation height includes its opened list: a placeholder 20 high gives 180.
    HWND c = CreateWindowEx(
        0, "ComboBox", "",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
        r.left, r.top, r.right - r.left, h * 9, window, static_cast<HMENU>(idMarkerColourCombo), 0, nullptr);
    // In the placeholder's place in the keyboard order: the list takes the focus when the dialog opens.
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    combo.attach(c);
    combo.fill();
    // Needs the filled list; at -1 nothing is preselected.
    if (selected >= 0) SendMessage(c, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    return 1;
}

int mgrMarkerColor::apply(int id) {
    // With nothing chosen CB_GETCURSEL gives CB_ERR, -1, the same as unset; other buttons leave
    // selected alone.
    if (id == IDOK) selected = static_cast<int>(SendMessage(combo.handle(), CB_GETCURSEL, 0, 0));
    return 1;
}

int mgrMarkerColor::onDrawItem(int id, DRAWITEMSTRUCT* item) {
    if (id != idMarkerColourCombo) return 0;
    combo.drawItem(item);
    return 1;
}

// For a fixed-height list this arrives while CreateWindowEx is still running, before combo.attach.
int mgrMarkerColor::onMeasureItem(int id, MEASUREITEMSTRUCT* item) {
    if (id != idMarkerColourCombo) return 0;
    combo.measureItem(item);
    return 1;
}
