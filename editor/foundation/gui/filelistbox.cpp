// The file list box and its in-place editor (see filelistbox.h).
#include "editor/foundation/gui/filelistbox.h"

#include <cctype>
#include <cstring>

#include "editor/foundation/gui/msgboxes.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/rect.h"

namespace {

// Shows text rows in an owner-drawn list box that ends in an empty placeholder row, and edits one
// row at a time in a small child dialog laid over it. The parent dialog hands its messages to
// reflect, which turns clicks, keys and draw requests into calls here. A second click, a double
// click or New sets editIndex and opens the editor; its commit leaves the text in results and
// calls back applyEdit, which changes that row. While editor.shown is set, rows cannot be moved or
// deleted. clickedIndex remembers the row whose next click starts an edit, or -1.
bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string windowText(HWND hwnd) {
    // The buffer has one character more than the reported length for the terminator, and the
    // string is then cut to what was really copied: "abc" reports 3, uses 4 and ends at 3.
    const int n = GetWindowTextLength(hwnd);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    const int got = GetWindowText(hwnd, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

COLORREF defaultColour() { return GetSysColor(COLOR_WINDOWTEXT); }

}  // namespace

// ---- The in-place editor ---------------------------------------------------------------------------

CFileEditDlg::CFileEditDlg() {
    template_.caption = "";
    template_.rect = ui::DialogUnits{0, 0, 10, 10};
    // Without WS_VISIBLE the window stays unseen after creation, until show has laid it over the
    // row; the 10 by 10 units are only a nominal size.
    template_.style = WS_CHILD | WS_BORDER | DS_SETFONT;
    template_.exStyle = 0;
    template_.fontFace = "MS Sans Serif";
    template_.pointSize = 8;
    template_.controls = {ui::control("", editId, WC_EDIT, WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 10, 10)};
}

CFileEditDlg::~CFileEditDlg() {
    // The owner is cleared before the window goes, so nothing during the destruction can call back
    // into the list.
    owner = nullptr;
    close();
}

HWND CFileEditDlg::edit() const { return window_ ? GetDlgItem(window_, editId) : 0; }

int CFileEditDlg::show(CFileListBox* list, const RECT& rect) {
    owner = list;
    // After a commit by loss of focus the old window still exists, only hidden, so it is destroyed
    // here before a new one is made.
    if (window_) close();
    if (!owner || !owner->hwnd()) return 0;
    int current = static_cast<int>(SendMessage(owner->hwnd(), LB_GETCURSEL, 0, 0));
    // Without a selection the last row supplies the text, which is how newEntry gets the
    // placeholder's empty text. The text must be set before the window is created, because
    // WM_INITDIALOG copies it into the field during that call.
    if (current < 0) current = owner->rowCount() - 1;
    text = current >= 0 ? owner->rowText(current) : std::string();
    committed_ = false;
    closing_ = false;
    const HWND w = CreateDialogIndirectParam(0, &template_, owner->hwnd(), &CFileEditDlg::dialogProc,
                                             reinterpret_cast<LPARAM>(this));
    if (!w) return 0;
    window_ = w;
    const HWND e = edit();
    // The rectangle is in the list's client coordinates because the window is its child. The
    // border takes some of that space, so the field is sized from the client area that remains.
    MoveWindow(window_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    RECT client;
    GetClientRect(window_, &client);
    MoveWindow(e, 0, 0, client.right, client.bottom, TRUE);
    ShowWindow(window_, SW_SHOW);
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, -1);
    SendMessage(e, EM_SCROLLCARET, 0, 0);
    shown = 1;
    return 1;
}

void CFileEditDlg::commit() {
    if (!window_ || committed_) return;
    // Set first, so that a loss of focus while the text is taken or the window is hidden cannot
    // commit the same edit twice; show clears it for the next edit.
    committed_ = true;
    text = windowText(edit());
    results.clear();
    // Empty text leaves results empty and skips applyEdit, so clearing the field does not delete
    // the row.
    if (!text.empty()) {
        results.push_back(text);
        if (owner) owner->applyEdit();
    }
    // The editor is no longer open for the buttons once its text is taken, even while its hidden
    // window waits for the next edit.
    shown = 0;
    if (window_) ShowWindow(window_, SW_HIDE);
}

void CFileEditDlg::close() {
    if (window_) {
        closing_ = true;  // the edit control's loss of focus while it goes commits nothing
        const HWND w = window_;
        // The handle is cleared before the destruction, so messages arriving meanwhile find no
        // open editor: commit and commaCheck both return at once.
        window_ = 0;
        DestroyWindow(w);
        closing_ = false;
    }
    shown = 0;
}

// Runs at every change of the field. A comma brings back the text the edit began with, so other
// typing goes too: "a.txt" changed to "ab,.txt" becomes "a.txt" again.
void CFileEditDlg::commaCheck() {
    if (restoring_ || !window_) return;
    const HWND e = edit();
    if (windowText(e).find(',') == std::string::npos) return;
    // SetWindowText makes the field report another update; the flag stops that report from
    // entering this check again. The text is put back before the message box because the box takes
    // the focus, and losing it commits what the field holds.
    restoring_ = true;
    SetWindowText(e, text.c_str());
    restoring_ = false;
    char message[256];
    loadResString(msgCommaReserved, message, sizeof message);
    const HWND ownerWindow = owner && owner->hwnd() ? GetParent(owner->hwnd()) : 0;
    MessageBox(ownerWindow, message[0] ? message : "Comma is a reserved character!", defaultCaption(),
               MB_OK | MB_ICONEXCLAMATION);
}

std::intptr_t CFileEditDlg::dialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CFileEditDlg*>(lParam);
        SetWindowLongPtr(hwnd, DWLP_USER, lParam);
        if (!self) return TRUE;
        // WM_INITDIALOG arrives before CreateDialogIndirectParam returns, so the handle is stored
        // here for any code that runs before show receives it.
        self->window_ = hwnd;
        const HWND e = GetDlgItem(hwnd, editId);
        self->restoring_ = true;
        SetWindowText(e, self->text.c_str());
        self->restoring_ = false;
        self->editOriginal_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CFileEditDlg::editProc)));
        // FALSE keeps the dialog manager from setting the focus; show does that once the window is
        // placed and visible.
        return FALSE;
    }
    auto* self = reinterpret_cast<CFileEditDlg*>(GetWindowLongPtr(hwnd, DWLP_USER));
    // Messages sent before WM_INITDIALOG has stored the object find null here and get the default
    // handling.
    if (!self) return FALSE;
    if (msg == WM_NCDESTROY) {
        // Also when the list box (and so the editor) goes first.
        if (self->window_ == hwnd) self->window_ = 0;
        self->shown = 0;
        return FALSE;
    }
    return self->handle(msg, wParam, lParam);
}

std::intptr_t CFileEditDlg::handle(UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == editId) {
        if (code == EN_KILLFOCUS && !closing_) commit();
        else if (code == EN_UPDATE) commaCheck();
        return TRUE;
    }
    // OK takes the text and then destroys the window; Cancel only destroys it, and closing_ keeps
    // the resulting loss of focus from committing. Either way the focus goes back to the list.
    if (id == IDOK || id == IDCANCEL) {
        CFileListBox* list = owner;
        if (id == IDOK) commit();
        close();
        if (list && list->hwnd()) SetFocus(list->hwnd());
        return TRUE;
    }
    return FALSE;
}

// Enter and Escape in the field end the edit (the dialog the list lives in must not take them).
LRESULT CFileEditDlg::editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const HWND dialogWindow = GetParent(hwnd);
    auto* self = reinterpret_cast<CFileEditDlg*>(GetWindowLongPtr(dialogWindow, DWLP_USER));
    if (!self || !self->editOriginal_) return DefWindowProc(hwnd, msg, wParam, lParam);
    const WNDPROC original = self->editOriginal_;
    switch (msg) {
    case WM_GETDLGCODE: {
        // The field's own answer is kept and DLGC_WANTMESSAGE added for these two keys, so
        // IsDialogMessage passes them on instead of pressing the outer dialog's OK or Cancel.
        // lParam is null when the query concerns no particular message.
        LRESULT code = CallWindowProc(original, hwnd, msg, wParam, lParam);
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        if (m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            // The command destroys this very field before SendMessage returns, so nothing may
            // touch the window afterwards.
            SendMessage(dialogWindow, WM_COMMAND, MAKEWPARAM(wParam == VK_RETURN ? IDOK : IDCANCEL, BN_CLICKED), 0);
            return 0;
        }
        break;
    case WM_CHAR:
        // The characters belonging to Enter and Escape are dropped as well, so the edit control
        // does not act on them.
        if (wParam == '\r' || wParam == 27) return 0;
        break;
    default: break;
    }
    return CallWindowProc(original, hwnd, msg, wParam, lParam);
}

// ---- The list box ----------------------------------------------------------------------------------------

int CFileListBox::rowCount() const { return hwnd_ ? static_cast<int>(SendMessage(hwnd_, LB_GETCOUNT, 0, 0)) : 0; }

std::string CFileListBox::rowText(int index) const {
    const LRESULT n = SendMessage(hwnd_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // A missing row gives the same empty string as an empty one; callers that must tell them apart
    // compare the index with rowCount.
    if (n < 0) return std::string();
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    const LRESULT got =
        SendMessage(hwnd_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

int CFileListBox::AddString(const char* text, const COLORREF* colour) {
    const LRESULT i = SendMessage(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    if (i < 0) return static_cast<int>(i);
    // The row's colour lives in its item data, where DrawItem reads it. Null stores the window
    // text colour as it is at this moment.
    SendMessage(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(i), colour ? *colour : defaultColour());
    return static_cast<int>(i);
}

int CFileListBox::InsertString(int index, const char* text, const COLORREF* colour) {
    const LRESULT i =
        SendMessage(hwnd_, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text ? text : ""));
    if (i < 0) return static_cast<int>(i);
    SendMessage(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(i), colour ? *colour : defaultColour());
    return static_cast<int>(i);
}

void CFileListBox::setRowColour(int index, const COLORREF* colour) {
    const COLORREF c = colour ? *colour : defaultColour();
    const LRESULT old = SendMessage(hwnd_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // An unchanged colour or a missing row causes no repaint; otherwise only this row's rectangle
    // is invalidated, and only if the list can give one.
    if (old == LB_ERR || static_cast<COLORREF>(old) == c) return;
    SendMessage(hwnd_, LB_SETITEMDATA, static_cast<WPARAM>(index), c);
    RECT r;
    if (SendMessage(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) != LB_ERR)
        InvalidateRect(hwnd_, &r, TRUE);
}

void CFileListBox::redraw(bool on) { SendMessage(hwnd_, WM_SETREDRAW, on ? TRUE : FALSE, 0); }

void CFileListBox::repaint() { InvalidateRect(hwnd_, nullptr, TRUE); }

// Adds an empty row unless the last one is already empty, so repeated calls add nothing more: "a",
// "b" becomes "a", "b", "", and stays so.
void CFileListBox::ensurePlaceholder() {
    const int n = rowCount();
    if (n == 0 || !rowText(n - 1).empty()) AddString("", nullptr);
}

void CFileListBox::applyEdit() {
    if (editor.results.empty() || !hwnd_) return;
    const int n = rowCount();
    // An index equal to the count is allowed and inserts at the end; anything beyond it is
    // ignored.
    if (editIndex < 0 || editIndex > n) return;
    redraw(false);
    const std::string& result = editor.results.front();
    const std::string old = editIndex < n ? rowText(editIndex) : std::string();
    // A result that differs only in letter case leaves the row as it was. A filled row is deleted
    // and the new text inserted at its index; the placeholder is not deleted, so in "a", "b", ""
    // an edit of row 2 gives "a", "b", "c", "".
    if (!equalNoCase(result, old)) {
        if (!old.empty()) SendMessage(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(editIndex), 0);
        InsertString(editIndex, result.c_str(), nullptr);
    }
    redraw(true);
    repaint();
}

void CFileListBox::startEdit(int index) {
    if (index == -1 || !hwnd_) return;
    RECT r;
    if (SendMessage(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) == LB_ERR) {
        // When the list has no rectangle for the row, the editor is laid over the place of the
        // first visible row, one item high.
        GetClientRect(hwnd_, &r);
        r.bottom = r.top + static_cast<LONG>(SendMessage(hwnd_, LB_GETITEMHEIGHT, 0, 0));
    }
    editor.show(this, r);
    InvalidateRect(hwnd_, &r, TRUE);
}

int CFileListBox::newEntry() {
    if (editor.shown) return editIndex;
    // The selection must go first: show takes its starting text from the selected row and would
    // otherwise open with that row's text instead of the placeholder's.
    SendMessage(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    clickedIndex = -1;
    // The placeholder is normally added when the list is drawn; a list filled and not drawn yet
    // gets it here, so that New never edits the last entry.
    ensurePlaceholder();
    editIndex = rowCount() - 1;
    startEdit(editIndex);
    repaint();
    return editIndex;
}

void CFileListBox::editSelected() {
    if (editor.shown) return;
    onDoubleClick();
}

void CFileListBox::onDoubleClick() {
    clickedIndex = -1;
    editIndex = static_cast<int>(SendMessage(hwnd_, LB_GETCURSEL, 0, 0));
    if (editIndex != -1) startEdit(editIndex);
}

void CFileListBox::onSelChange() {
    const int current = static_cast<int>(SendMessage(hwnd_, LB_GETCURSEL, 0, 0));
    // The first click on a row only records it and a second one on the same row opens the editor.
    // With clickedIndex -1, clicking row 2 stores 2; clicking it again edits it, while clicking
    // row 3 stores 3.
    if (clickedIndex != -1 && clickedIndex == current) {
        editIndex = current;
        startEdit(current);
        clickedIndex = -1;
    } else {
        clickedIndex = current;
    }
    repaint();
}

void CFileListBox::onKillFocus() {
    redraw(true);
    repaint();
    // Forgetting the row means that the first click after the focus returns selects again instead
    // of editing.
    clickedIndex = -1;
}

int CFileListBox::deleteRow(int index) {
    // Refuses the placeholder, an index outside the list and any deletion while the editor is
    // open. Otherwise the following row moves up into the selection: deleting row 1 of "a", "b",
    // "c", "" selects "c" and returns 3, the placeholder included.
    if (index == -1 || index == rowCount() - 1 || editor.shown || index < 0 || index >= rowCount()) return -1;
    SendMessage(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    SendMessage(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    clickedIndex = index;
    return rowCount();
}

int CFileListBox::VKeyToItem(UINT key, int caret) {
    // Cleared before the list acts on the key, so a selection moved by an arrow key is recorded by
    // onSelChange as a first click and does not open the editor.
    clickedIndex = -1;
    if (key == VK_DELETE) {
        const int selected = static_cast<int>(SendMessage(hwnd_, LB_GETCURSEL, 0, 0));
        if (caret == selected) deleteRow(selected);
    }
    return -1;
}

void CFileListBox::moveUp() {
    if (editor.shown) return;
    const int selected = static_cast<int>(SendMessage(hwnd_, LB_GETCURSEL, 0, 0));
    const int n = rowCount();
    // The first row has nowhere to go, and the placeholder at n - 1 must stay last.
    if (selected <= 0 || selected >= n - 1) return;
    const std::string text = rowText(selected);
    SendMessage(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    InsertString(selected - 1, text.c_str(), nullptr);
    SendMessage(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(selected - 1), 0);
    clickedIndex = -1;
}

void CFileListBox::moveDown() {
    if (editor.shown) return;
    const int selected = static_cast<int>(SendMessage(hwnd_, LB_GETCURSEL, 0, 0));
    const int n = rowCount();
    // Row n - 2 is the last one above the placeholder and cannot go lower: with 4 rows only rows 0
    // and 1 move.
    if (selected < 0 || selected >= n - 2) return;
    const std::string text = rowText(selected);
    SendMessage(hwnd_, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    // The index counts in the list already shortened by the deletion: moving row 0 of "a", "b",
    // "c" leaves "b", "c", and inserting at 1 gives "b", "a", "c".
    InsertString(selected + 1, text.c_str(), nullptr);
    SendMessage(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(selected + 1), 0);
    clickedIndex = -1;
}

// Answers true only for a message of this list that was dealt with; on false the result is
// untouched and the dialog goes on with its own handling.
bool CFileListBox::reflect(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!hwnd_) return false;
    LRESULT answer = 0;
    switch (msg) {
    case WM_COMMAND:
        if (static_cast<HWND>(lParam) != hwnd_) return false;
        switch (HIWORD(wParam)) {
        case LBN_DBLCLK: onDoubleClick(); break;
        case LBN_SELCHANGE: onSelChange(); break;
        case LBN_KILLFOCUS: onKillFocus(); break;
        default: return false;
        }
        break;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item || item->hwndItem != hwnd_) return false;
        DrawItem(item);
        answer = TRUE;
        break;
    }
    case WM_VKEYTOITEM:
        if (static_cast<HWND>(lParam) != hwnd_) return false;
        answer = VKeyToItem(LOWORD(wParam), HIWORD(wParam));
        break;
    default: return false;
    }
    if (result) *result = answer;
    return true;
}

// ---- Drawing ------------------------------------------------------------------------------------------

namespace {
// A row's ground: the focus rectangle when it has the focus, and the background within it.
RECT rowGround(HDC dc, RECT rect, COLORREF background, bool focus) {
    if (focus) {
        DrawFocusRect(dc, &rect);
        // The ground is filled one pixel inside the focus frame so that it does not cover it;
        // callers draw in the reduced rectangle this returns.
        InflateRect(&rect, -1, -1);
    }
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
    return rect;
}
}  // namespace

void CFileListBox::drawTextRow(HDC dc, RECT rect, int index, COLORREF text, COLORREF background, bool focus) {
    rect = rowGround(dc, rect, background, focus);
    const std::string t = rowText(index);
    // The list's font is selected before measuring, so that the width test below matches what is
    // drawn. WM_GETFONT answers 0 for the system font, and then the device context keeps its own.
    const HFONT font = static_cast<HFONT>(SendMessage(hwnd_, WM_GETFONT, 0, 0));
    const HGDIOBJ oldFont = font ? SelectObject(dc, font) : 0;
    SIZE size{};
    GetTextExtentPoint32(dc, t.c_str(), static_cast<int>(t.size()), &size);
    // A path too long for the row shows its end (the file name).
    const UINT align = size.cx <= rect.right - rect.left ? DT_LEFT : DT_RIGHT;
    SetTextColor(dc, text);
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, t.c_str(), static_cast<int>(t.size()), &rect, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (oldFont) SelectObject(dc, oldFont);
}

void CFileListBox::drawPlaceholder(HDC dc, RECT rect, COLORREF text, COLORREF background, bool focus) {
    rect = rowGround(dc, rect, background, focus);
    // The dotted frame is inset by a twentieth of the width and a tenth of the height: 10 and 2
    // pixels in an area of 200 by 20. The null brush leaves the ground inside it visible.
    const int dx = (rect.right - rect.left) / 20;
    const int dy = (rect.bottom - rect.top) / 10;
    HPEN pen = CreatePen(PS_DOT, 0, text);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void CFileListBox::DrawItem(const DRAWITEMSTRUCT* item) {
    if (!item || !hwnd_) return;
    const HDC dc = item->hDC;
    const RECT rect = item->rcItem;
    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const int id = static_cast<int>(item->itemID);
    int n = rowCount();
    auto colourOf = [&](int i) {
        const LRESULT c = SendMessage(hwnd_, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        return c == LB_ERR ? windowText : static_cast<COLORREF>(c);
    };
    // An empty list shows the placeholder's look where its first row would be.
    if (id < 0 || n == 0) {
        drawPlaceholder(dc, rect, windowText, window, (item->itemState & ODS_FOCUS) != 0);
        return;
    }
    if (id == n - 1) {
        // The list always ends with an empty row: a filled last row gets one after it.
        ensurePlaceholder();
        // Counted again because the row being drawn may no longer be the last: with "a", "b" and
        // id 1, the count goes from 2 to 3 and "b" is drawn as text, not as the placeholder.
        n = rowCount();
    }
    const bool last = id == n - 1;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;

    if (item->itemAction & ODA_DRAWENTIRE) {
        if (selected) {
            if (last) drawPlaceholder(dc, rect, highlightText, highlight, true);
            else drawTextRow(dc, rect, id, highlightText, highlight, true);
        } else if (last) {
            drawPlaceholder(dc, rect, windowText, window, false);
        } else {
            drawTextRow(dc, rect, id, colourOf(id), window, false);
        }
        return;
    }
    if (!(item->itemAction & (ODA_SELECT | ODA_FOCUS))) return;
    if (selected) {
        if (last) drawPlaceholder(dc, rect, highlightText, highlight, true);
        else drawTextRow(dc, rect, id, highlightText, highlight, true);
        return;
    }
    // The row lost its selection: drawn plain again.
    if (last) drawPlaceholder(dc, rect, windowText, window, false);
    else drawTextRow(dc, rect, id, colourOf(id), window, false);
    // With nothing selected and no row clicked, the first row is drawn with the focus frame; when
    // it is the only row, it is the placeholder.
    if (SendMessage(hwnd_, LB_GETCURSEL, 0, 0) == LB_ERR && n > 0 && clickedIndex == -1) {
        RECT first;
        if (SendMessage(hwnd_, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)) != LB_ERR) {
            if (n == 1) drawPlaceholder(dc, first, windowText, window, true);
            else drawTextRow(dc, first, 0, colourOf(0), window, true);
        }
    }
}
