// State and helpers shared by the sources of platform/ui. Not for use outside the folder.
#pragma once

#include "platform/gfx/device.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/backend.h"
#include "platform/ui/comctl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/paint.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ui::detail {

// ---- Controls -----------------------------------------------------------------------------------
// One object per control window, made at WM_NCCREATE and dropped after WM_NCDESTROY. The window
// procedure holds a reference while a message is handled, so a control whose parent destroys it
// from inside a notification is never used after it is freed.
class Control {
public:
    explicit Control(HWND hwnd) : hwnd_(hwnd) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The control's own handling; the default handles the font, painting and WM_SETREDRAW and
    // passes the rest to DefWindowProc.
    virtual LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam);
    // Draws the whole control into hdc (its own buffer, or a WM_PRINTCLIENT device).
    virtual void paint(HDC hdc);
    // What a user's click on item `index` does (lists, combo boxes, tabs, views); false when the
    // control has no such item.
    virtual bool userSelect(int index, bool doubleClick);
    // The index of the first item whose text begins with `text`, -1 when none.
    virtual int findItemText(const std::string& text);

    HWND hwnd() const { return hwnd_; }
    DWORD style() const;
    int id() const;
    HWND parent() const;
    bool alive() const;
    bool redrawOn() const { return redraw_; }
    HFONT font() const;

    // WM_COMMAND (id, code) to the parent.
    void command(WORD code);
    // WM_NOTIFY to the parent; fills the header.
    LRESULT notify(NMHDR& header, UINT code);
    // Repaints and tells the backend the control's state changed.
    void changed();
    // The background brush a parent gives (WM_CTLCOLORxxx), the system one when it gives none.
    HBRUSH backgroundBrush(UINT ctlColorMsg, HDC hdc, int sysColor);

protected:
    HWND hwnd_;
    HFONT font_ = 0;
    bool redraw_ = true;
};

using ControlFactory = std::shared_ptr<Control> (*)(HWND);
// The window procedure of a control class whose objects `factory` makes.
LRESULT controlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, ControlFactory factory);
// The window procedure of the class whose objects are T.
template <class T>
LRESULT classProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return controlProc(hwnd, msg, wParam, lParam,
                       [](HWND h) -> std::shared_ptr<Control> { return std::make_shared<T>(h); });
}

// The first row after a WM_VSCROLL request (SB_ code and thumb position in wParam) of a list of
// `count` rows showing `page` at a time from row `top`.
int scrolledTop(WPARAM wParam, int top, int count, int page);

// ---- Items of list and combo boxes (listitems.cpp) --------------------------------------------
struct ListItem {
    std::string text;
    ULONG_PTR data = 0;  // also the item itself in an owner-drawn list without strings
    bool selected = false;
    int height = 0;
};
// Where a new item goes in a sorted list: after equal texts, or where the owner's WM_COMPAREITEM
// puts it for an owner-drawn list without strings.
int sortedPosition(Control& control, UINT ctlType, const std::vector<ListItem>& items, bool hasStrings,
                   const char* text, ULONG_PTR data);
// The first item after `start` (wrapping) that begins with, or equals, `text` without regard to
// case; in a list without strings, the item whose data is `text`. -1 when none.
int findItem(const std::vector<ListItem>& items, bool hasStrings, int start, const char* text, bool exact);

// The message numbers and answers of one kind of item list (list box or combo box) for the
// messages that only read or change its items.
struct ItemMessages {
    UINT ctlType;  // ODT_LISTBOX or ODT_COMBOBOX
    UINT add, addFile, insert, remove, reset, count, getText, getTextLength, getData, setData, find, findExact,
        initStorage, dir;
    LRESULT error;        // LB_ERR / CB_ERR
    LRESULT setDataDone;  // what a successful setData answers
};

// What list boxes and combo boxes share: their items and the item messages (adding, inserting,
// deleting, emptying, counting, finding, texts, data, the folder listing). The control keeps its
// own selection, caret, scrolling and measures in step through the item hooks.
class ItemsControl : public Control {
public:
    using Control::Control;

protected:
    virtual const ItemMessages& itemMessages() const = 0;
    virtual bool ownerDraw() const = 0;
    virtual bool hasStrings() const = 0;
    virtual bool sorted() const = 0;
    // After an item was inserted at `index`, removed from `index`, or after all of them went.
    virtual void itemInserted(int index) = 0;
    virtual void itemRemoved(int index) = 0;
    virtual void itemsCleared() = 0;

    // Answers an item message of itemMessages() into `result`; false for any other message.
    bool handleItemMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    int count() const { return static_cast<int>(items_.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // Inserts at `index` (past the end or negative: at the end); the index.
    int insertAt(int index, const char* text, ULONG_PTR data);
    int find(int start, const char* text, bool exact) const {
        return findItem(items_, hasStrings(), start, text, exact);
    }
    // WM_DELETEITEM for item i, when it is owner-drawn or carries data.
    void deleteItemNotify(int i);

    std::vector<ListItem> items_;
};

std::shared_ptr<Control> findControl(HWND hwnd);
template <class T>
std::shared_ptr<T> controlAs(HWND hwnd) {
    return std::dynamic_pointer_cast<T>(findControl(hwnd));
}

// Registers one class (when it is not registered) with the ui's standard settings.
void ensureClass(const char* name, WNDPROC proc, UINT classStyle, int background);

// Class registration of each source.
void registerButtonClass();
void registerStaticClass();
void registerEditClass();
void registerListBoxClass();
void registerComboBoxClass();
void registerScrollBarClass();
void registerUpDownClass();
void registerProgressClass();
void registerTabClass();
void registerTreeViewClass();
void registerListViewClass();
void registerCheckListClass();
void registerDialogClass();

bool isClass(HWND hwnd, const char* className);

// ---- Text and fonts -----------------------------------------------------------------------------
// The font a control draws with: its own, else DEFAULT_GUI_FONT.
HFONT effectiveFont(HFONT font);
TEXTMETRIC fontMetrics(HFONT font);
int textWidth(HFONT font, std::string_view text);
// Average character width and height of a font (dialog base units).
SIZE baseUnits(HFONT font);
// The dialog base units of a control's dialog (its parent's font), or of the system font.
SIZE dialogUnitsOf(HWND control);
// The text without '&' prefixes ("&&" is one '&').
std::string stripMnemonic(std::string_view text);
// The character after the first single '&', 0 when none.
char mnemonicOf(std::string_view text);
bool startsWithNoCase(std::string_view text, std::string_view prefix);
int compareNoCase(std::string_view a, std::string_view b);

std::string windowText(HWND hwnd);

// ---- Painting -----------------------------------------------------------------------------------
void fillRect(HDC hdc, const RECT& r, COLORREF color);
void frameRect(HDC hdc, const RECT& r, COLORREF color);
void drawEdge3D(HDC hdc, const RECT& r, bool sunken);
// Draws text in a rectangle with DrawText flags, in a colour, transparent background.
void drawText(HDC hdc, std::string_view text, RECT r, UINT format, COLORREF color);

// ---- Dialog manager internals (dialog.cpp) ------------------------------------------------------
struct DialogState;
std::shared_ptr<DialogState> findDialogState(HWND hwnd);
// Drops the modal and modeless bookkeeping of every dialog (reset).
void resetDialogs();

// ---- Scroll bars (scrollbar.cpp) ----------------------------------------------------------------
void resetScrollBars();
// ---- Paint buffers (paint.cpp) --------------------------------------------------------------------
void resetPaint();
void forgetBuffer(HWND hwnd);
void forgetScrollBars(HWND hwnd);
// ---- Cursors (cursor.cpp) and help (help.cpp) ---------------------------------------------------
void resetCursors();
void resetHelp();
void resetCommonDialogs();
void resetUpDown();
// Frames, bars and documents (frame.cpp, bars.cpp).
void resetFrames();
void registerBarClasses();
void resetBars();
// Image lists (imagelist.cpp): all destroyed.
void resetImageLists();

// Entries for a list filled from a path pattern ("dir/*.sch"): file names, "[folder]" with
// DDL_DIRECTORY, sorted; ok is false when the folder cannot be read. (dirlist.cpp)
std::vector<std::string> directoryEntries(const char* pattern, UINT attributes, bool& ok);

// Disables what a modal question blocks (the owner's top-level window, or every top-level window
// of the program) and enables it again when it goes.
class ModalGuard {
public:
    ModalGuard(HWND owner, bool wholeProgram);
    ~ModalGuard();
    ModalGuard(const ModalGuard&) = delete;
    ModalGuard& operator=(const ModalGuard&) = delete;
    void disable(HWND h);

private:
    std::vector<HWND> disabled_;
};

// The table of control objects.
std::unordered_map<HWND, std::shared_ptr<Control>>& controls();

// Tells the backend, unless the window is gone.
void tellControlChanged(HWND hwnd);

}  // namespace ui::detail
