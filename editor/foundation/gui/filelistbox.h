// CFileListBox: an owner-drawn list box holding an editable, ordered list of file names (the
// netlist settings dialog's template files, with the buttons New, Edit, Del, Up and Down beside
// it). Its last row is always an empty placeholder in which a new name is typed. Entries are
// edited in place by CFileEditDlg, a small borderless child dialog holding an edit control (1019)
// that the list box lays exactly over the row being edited. A comma may not be typed into an
// entry.
//
// The owning dialog makes the list box owner-drawn (fixed) with strings, with LBS_NOTIFY and
// LBS_WANTKEYBOARDINPUT, attaches the object to it, and hands it the list's notifications: from
// its WM_COMMAND, WM_DRAWITEM and WM_VKEYTOITEM handling it calls reflect(), which answers the
// messages that concern the list box.
//
// Each row's item data is its text colour; rows added without a colour get the window-text
// colour.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/resources.h"

#include <string>
#include <vector>

class CFileListBox;

constexpr unsigned msgCommaReserved = 61463;  // "Comma is a reserved character!"

class CFileEditDlg {
public:
    static constexpr int editId = 1019;

    CFileEditDlg();   // builds the editor's template
    ~CFileEditDlg();  // destroys an open editor window
    CFileEditDlg(const CFileEditDlg&) = delete;
    CFileEditDlg& operator=(const CFileEditDlg&) = delete;

    // Opens the editor over the row rectangle (list box client coordinates) on the owner's current
    // row (the last row when nothing is selected), its text selected; an open editor is closed
    // first. Nonzero when the window was made.
    int show(CFileListBox* owner, const RECT& rect);
    // Takes the edit control's text; a non-empty text becomes the one result and the owner applies
    // it; the editor is hidden. An empty text changes nothing.
    void commit();
    // Destroys the editor window (Enter after committing, Escape without).
    void close();

    HWND window() const { return window_; }
    HWND edit() const;

    std::string text;  // the row's text at the start, the typed text at the end
    int shown = 0;     // 1 while the editor window exists
    CFileListBox* owner = nullptr;
    std::vector<std::string> results;  // the committed text (zero or one entry)

private:
    static std::intptr_t dialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    std::intptr_t handle(UINT msg, WPARAM wParam, LPARAM lParam);
    void commaCheck();

    ui::DialogTemplate template_;
    HWND window_ = 0;
    WNDPROC editOriginal_ = nullptr;
    bool committed_ = false;
    bool closing_ = false;
    bool restoring_ = false;
};

class CFileListBox {
public:
    CFileListBox() = default;
    virtual ~CFileListBox() = default;
    CFileListBox(const CFileListBox&) = delete;
    CFileListBox& operator=(const CFileListBox&) = delete;

    // The list box window the object works on.
    void attach(HWND listBox) { hwnd_ = listBox; }
    HWND hwnd() const { return hwnd_; }

    // Append / insert with a colour (null: the window-text colour): the index, or the list box's
    // error value (no colour is set then).
    virtual int AddString(const char* text, const COLORREF* colour = nullptr);
    virtual int InsertString(int index, const char* text, const COLORREF* colour = nullptr);
    // Takes the editor's result: replaces the edited row, or inserts before the placeholder.
    virtual void applyEdit();
    virtual void DrawItem(const DRAWITEMSTRUCT* item);
    // The Delete key deletes the selected row; always -1 (the list box's own handling).
    virtual int VKeyToItem(UINT key, int caret);

    // The row's colour (null: window text) as item data; the row is repainted when it changed.
    void setRowColour(int index, const COLORREF* colour);
    // New: opens the editor on the placeholder (adding it to an empty list); returns editIndex.
    int newEntry();
    // Edit: edits the selected row (only while the editor is hidden).
    void editSelected();
    // Del: -1 for -1, the placeholder, or while editing; else deletes, selects the row now at that
    // index and returns the number of rows left.
    int deleteRow(int index);
    void moveUp();
    void moveDown();
    void startEdit(int index);

    // The owning window's messages about the list (WM_COMMAND from it, WM_DRAWITEM and
    // WM_VKEYTOITEM for it): true when handled, with the answer in *result.
    bool reflect(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

    int rowCount() const;
    std::string rowText(int index) const;

    int clickedIndex = -1;  // the row of the last click (a second click on it edits); -1 none
    int editIndex = -1;     // the row being edited (or last edited)
    CFileEditDlg editor;

private:
    void onSelChange();
    void onDoubleClick();
    void onKillFocus();
    void redraw(bool on);
    void repaint();
    void ensurePlaceholder();
    void drawTextRow(HDC dc, RECT rect, int index, COLORREF text, COLORREF background, bool focus);
    void drawPlaceholder(HDC dc, RECT rect, COLORREF text, COLORREF background, bool focus);

    HWND hwnd_ = 0;
};
