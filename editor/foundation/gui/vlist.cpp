// The virtual list control "TrowVList" (see vlist.h), its built-in item source, its window class,
// and the dialog operations on it.
//
// Rows. The inner list holds the rows on screen, each with its item's key as item data; the
// control keeps beside them the position the owner gave each item. An item is known by its
// position in positional mode and by its key in keyed mode; `top` is the position of row 0
// (positional) or an estimate for the scroll bar (keyed).
//
// Selection. `selection` names an item, not a row: it survives the item's row scrolling out of
// view, and the row is selected again when the item comes back. While no visible row holds it the
// control keeps the focus itself (flagKeepsFocus).
//
// Owner answers. The text an owner gives is valid only until its request returns, so every answer
// is copied at once; the built-in source keeps copies of the texts it was given, so a caller may
// free its array after handing it over.
#include "editor/foundation/gui/vlist.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/dialog.h"
#include "platform/ui/cursor.h"
#include "platform/ui/paint.h"

namespace {

// Index of the window's extra word that holds the object pointer. The class reserves one LONG_PTR
// for it; it reads 0 until WM_NCCREATE stores the object.
constexpr int kObjectWord = 0;
// Put in the object word at WM_NCDESTROY. It differs from 0, "no object yet", so a late message is
// answered with 0 and not passed to DefWindowProc.
constexpr LONG_PTR kDestroyed = -1;

// Registrations still in use: raised by vlistClassAddUse, lowered by vlistClassReleaseUse, and not
// taken below zero.
int classUses = 0;

// Tells the messages that handle() passes straight to the inner list. Under Win32s the list box
// messages lie in another number range, hence the two tests.
bool isListBoxMessage(UINT msg) {
    if (win32sMode) return msg >= 1024 && msg <= 1523;
    return msg >= LB_ADDSTRING && msg <= LB_MSGMAX - 1;
}

// Guards the cast in of(): the extra word means an object pointer only in windows of this class.
// Case is ignored because Windows ignores it in class names.
bool isVListWindow(HWND hwnd) {
    char name[32];
    if (!GetClassName(hwnd, name, sizeof name)) return false;
    const char* a = name;
    const char* b = vlistClassName;
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    }
    // The loop ends when either name runs out; they are equal only if both did, so a name that is
    // merely a prefix of the other fails here.
    return *a == *b;
}

// Compares the first `length` characters ignoring case: <0, 0, >0.
int comparePrefix(const char* item, const char* text, std::size_t length) {
    // Reading stops at the item's terminator, so an item shorter than `length` is not overrun:
    // "ap" against "app" gives 0 - 'p', a negative result. A length of 0 matches every item.
    for (std::size_t i = 0; i < length; ++i) {
        const int a = std::tolower(static_cast<unsigned char>(item[i]));
        const int b = std::tolower(static_cast<unsigned char>(text[i]));
        if (a != b) return a - b;
        if (a == 0) return 0;
    }
    return 0;
}

// The copy belongs to the caller and is freed with delete[]. A null text stays null, so an item
// without text keeps its place in the list.
char* copyText(const char* text) {
    if (!text) return nullptr;
    const std::size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

}  // namespace

// ---- Window class ------------------------------------------------------------------------------------

void vlistClassAddUse(HINSTANCE instance) {
    ui::registerControlClasses();  // the inner LISTBOX
    WNDCLASS existing;
    // An already registered class is left as it is; the use is counted below in both cases, so
    // each call here needs its own release.
    if (!GetClassInfo(instance, vlistClassName, &existing)) {
        WNDCLASS wc;
        wc.style = CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS;
        wc.lpfnWndProc = TrowVList::windowProc;
        // Room for the object pointer at kObjectWord. Windows clears extra bytes when it makes a
        // window, which is what lets windowProc read 0 as "no object yet".
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = static_cast<HANDLE>(COLOR_WINDOW + 1);
        wc.lpszClassName = vlistClassName;
        RegisterClass(&wc);
    }
    ++classUses;
}

// The class goes away with the last use. Windows refuses to unregister a class while windows of it
// exist, so the controls must be destroyed before the final release.
void vlistClassReleaseUse(HINSTANCE instance) {
    if (classUses > 0) --classUses;
    if (classUses < 1) UnregisterClass(vlistClassName, instance);
}

int vlistClassUses() { return classUses; }

// Lets an owner hand a control's request back to the control's built-in item source. A window that
// is no live control gets 0, the same answer as a message the source does not know.
LRESULT vlistControlAnswer(HWND control, UINT msg, WPARAM wParam, LPARAM lParam) {
    TrowVList* list = TrowVList::of(control);
    return list ? list->answer(msg, wParam, lParam) : 0;
}

// ---- The control object --------------------------------------------------------------------------------

TrowVList* TrowVList::of(HWND control) {
    // Null comes back for a null or dead handle, a window of another class, and a control before
    // WM_NCCREATE or after WM_NCDESTROY, so callers can use this after any message to see whether
    // the object survived.
    if (!control || !IsWindow(control) || !isVListWindow(control)) return nullptr;
    const LONG_PTR word = GetWindowLongPtr(control, kObjectWord);
    if (word == 0 || word == kDestroyed) return nullptr;
    return reinterpret_cast<TrowVList*>(word);
}

// Frees the copies made by setItems. The windows are not touched: by now WM_NCDESTROY has been
// handled.
TrowVList::~TrowVList() {
    for (char* text : items_) delete[] text;
}

// Makes the object at WM_NCCREATE, passes later messages to handle(), and deletes the object after
// WM_NCDESTROY once no call into it is left on the stack.
LRESULT TrowVList::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        auto* list = new TrowVList;
        list->hwnd_ = hwnd;
        // Kept before the scroll bar bits are taken off the window below: create() still needs to
        // know whether WS_HSCROLL was asked for.
        list->style_ = cs ? static_cast<DWORD>(cs->style) : 0;
        SetWindowLongPtr(hwnd, kObjectWord, reinterpret_cast<LONG_PTR>(list));
        const LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
        // The outer window gets no bars of its own; the ones the user sees belong to the inner
        // list and are driven by applyScrollBar.
        SetWindowLongPtr(hwnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_HSCROLL | WS_VSCROLL));
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    const LONG_PTR word = GetWindowLongPtr(hwnd, kObjectWord);
    if (word == kDestroyed) return 0;
    // Windows sends some messages, such as WM_GETMINMAXINFO, before WM_NCCREATE, when there is no
    // object to ask.
    if (word == 0) return DefWindowProc(hwnd, msg, wParam, lParam);
    auto* list = reinterpret_cast<TrowVList*>(word);
    if (msg == WM_NCDESTROY) {
        // The mark is set before the default handling, so any message sent during it already finds
        // the control gone.
        SetWindowLongPtr(hwnd, kObjectWord, kDestroyed);
        DefWindowProc(hwnd, msg, wParam, lParam);
        // An owner may destroy the control while it answers one of the control's requests: the
        // object then goes when the outermost message the control is handling returns.
        if (list->depth_ == 0) delete list;
        else list->dead_ = true;
        return 0;
    }
    // Counts nested messages: a request to the owner made inside handle() can lead back here with
    // another message for the same control, and the object must outlive all of them.
    ++list->depth_;
    const LRESULT r = list->handle(msg, wParam, lParam);
    // The result is held in a local because the object may be deleted here; nothing may touch the
    // list after this line.
    if (--list->depth_ == 0 && list->dead_) delete list;
    return r;
}

// Stands in front of the inner list box's own procedure. It diverts the input that must move the
// whole list and restores the percentage bar after whatever the list box did.
LRESULT TrowVList::innerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TrowVList* list = of(GetParent(hwnd));
    if (!list || list->inner_ != hwnd || !list->innerOriginal_) return DefWindowProc(hwnd, msg, wParam, lParam);
    // Held apart from the object because the original procedure can notify the owner, who may
    // destroy the control. After that call the object is looked up again through this handle.
    const HWND control = list->hwnd_;
    switch (msg) {
    // These go to the control instead of the list box, which knows just the rows on screen and
    // could not scroll past them.
    case WM_CHAR:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL: return SendMessage(control, msg, wParam, lParam);
    // Both handle the timer: the control first brings in another row if the selection stands at an
    // edge, then the list box does its own tracking.
    case WM_SYSTIMER: SendMessage(control, msg, wParam, lParam); break;
    // Focus on the inner list counts as focus on the control, so showSelection may later move it
    // between the two windows.
    case WM_SETFOCUS: list->flags_ |= flagHasFocus; break;
    default: break;
    }
    const WNDPROC original = list->innerOriginal_;
    const LRESULT r = CallWindowProc(original, hwnd, msg, wParam, lParam);
    // The list box sets its own bar whenever its rows or size change; the control's percentage
    // bar is put back over it.
    if (TrowVList* again = of(control); again && again->inner_ == hwnd) again->applyScrollBar();
    return r;
}

// ---- Built-in item source ----------------------------------------------------------------------------------

void TrowVList::setItems(const std::vector<const char*>& texts) {
    // The old copies are freed first, so any text pointer answer() lent out earlier is invalid
    // from here on. Rows on screen do not change until the control is reloaded.
    for (char* text : items_) delete[] text;
    items_.clear();
    items_.reserve(texts.size());
    for (const char* text : texts) items_.push_back(copyText(text));
}

// Searches from `start` to the end, then wraps to the items before it. With "alpha", "beta",
// "gamma", searching "be" from 2 stops at "gamma", which sorts after it, and the second loop finds
// 1. A start past the end leaves the whole search to the second loop.
int TrowVList::findItem(const char* text, int start) const {
    if (!text) return -1;
    const int n = itemCount();
    if (start < 0) start = 0;
    const std::size_t length = std::strlen(text);
    for (int i = start; i < n; ++i) {
        const char* item = items_[static_cast<std::size_t>(i)];
        if (!item) continue;
        const int c = comparePrefix(item, text, length);
        if (c == 0) return i;
        if (c > 0) break;  // the items are taken to be in ascending order
    }
    for (int i = 0; i < std::min(start, n); ++i) {
        const char* item = items_[static_cast<std::size_t>(i)];
        if (item && comparePrefix(item, text, length) == 0) return i;
    }
    return -1;
}

// Answers the owner requests from items_. Here an item's key is its position. Success or failure
// goes into the record's status, while the return value 1 only says that the message was handled.
LRESULT TrowVList::answer(UINT msg, WPARAM, LPARAM lParam) {
    if (msg == vlnRowGone || msg == vlnAllRowsGone) return 1;
    auto* r = reinterpret_cast<vlistReq*>(lParam);
    if (!r) return 0;
    const int n = itemCount();
    // Fills the record for item i, or marks failure when i is out of range; callers below pass -1
    // on purpose for "no such item". On an empty list every index fails.
    auto give = [&](int i) -> LRESULT {
        if (i < 0 || i >= n) {
            r->status = -1;
            return 1;
        }
        char* text = items_[static_cast<std::size_t>(i)];
        r->status = 0;
        r->key = r->position = i;
        // Lends the stored string without copying it; fetch() copies it before the next request.
        // An item stored without text is given as "".
        r->text = text ? text : const_cast<char*>("");
        return 1;
    };
    switch (msg) {
    case vlmGetText:
    case vlnGetItem: return give(r->position);
    case vlmGetKey:
    case vlnGetKey:
        if (r->position < 0 || r->position >= n) {
            r->status = -1;
        } else {
            r->status = 0;
            r->key = r->position;
        }
        return 1;
    case vlnGetTextLength:
        // The length travels as the return value, so an invalid position needs -1 there as well as
        // in the status.
        if (r->position < 0 || r->position >= n) {
            r->status = -1;
            return -1;
        }
        r->status = 0;
        return static_cast<LRESULT>(std::strlen(
            items_[static_cast<std::size_t>(r->position)] ? items_[static_cast<std::size_t>(r->position)] : ""));
    case vlnFind:
    case vlnFindSelect:
    // `aux` carries the search text and `position` the place to start. A search without a hit
    // returns -1, which give() turns into a failed status.
    case vlnFindAny: return give(findItem(reinterpret_cast<const char*>(r->aux), r->position));
    case vlnFirst: return give(0);
    case vlnPrevious: return give(r->position >= 1 ? r->position - 1 : -1);
    case vlnNext: return give(r->position < n - 1 ? r->position + 1 : -1);
    case vlnLast: return give(n - 1);
    case vlnAt: return give(r->key < n ? r->key : -1);
    case vlnCount:
        r->status = 0;
        r->position = n;
        return 1;
    // `key` holds the percentage. 100 must name the last item, since n * 100 / 100 would be one
    // past it; with 40 items 25 gives item 10.
    case vlnPercent: return give(r->key == 0 ? 0 : r->key == 100 ? n - 1 : r->key * n / 100);
    default: return 0;
    }
}

// ---- Owner requests --------------------------------------------------------------------------------------

bool TrowVList::fetch(UINT msg, int key, int position, Item& out) {
    // The single record req_ serves all requests, so the answer is moved into `out` before another
    // request overwrites it. When the owner has no such item, `out` is left as it was.
    req_.key = key;
    req_.position = position;
    req_.aux = 0;
    if (!send(msg)) return false;
    out.key = req_.key;
    out.position = req_.position;
    out.text = req_.text ? req_.text : "";
    return true;
}

// The caller sets key, position and aux first; the rest of the record is reset here. The return
// value matters only for requests that answer through it, such as vlnGetTextLength.
LRESULT TrowVList::request(UINT msg) {
    req_.controlId = id_;
    req_.dialog = owner_;
    // Failure is assumed in advance: an owner that does not know the message leaves the -1, and
    // send() reports that as no answer.
    req_.status = -1;
    req_.text = nullptr;
    if (!owner_) return 0;
    return SendMessage(owner_, msg, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&req_));
}

// Success is read from the status alone, because a dialog's return value can be 0 or 1 for reasons
// that have nothing to do with the request.
bool TrowVList::send(UINT msg) {
    request(msg);
    return owner_ && req_.status == 0;
}

// For notices that need no answer: `lParam` is a plain value such as the item that left, not a
// pointer to a record.
void TrowVList::tell(UINT msg, LPARAM lParam) {
    if (owner_) SendMessage(owner_, msg, static_cast<WPARAM>(id_), lParam);
}

// Returns 1 and stores the count, or returns 0 and leaves total_ alone; callers then set -1,
// "count unknown".
int TrowVList::askCount() {
    req_.key = req_.position = 0;
    req_.aux = 0;
    if (!send(vlnCount)) return 0;
    total_ = req_.position;
    return 1;
}

// ---- Rows -------------------------------------------------------------------------------------------------

int TrowVList::rowCount() const { return inner_ ? static_cast<int>(SendMessage(inner_, LB_GETCOUNT, 0, 0)) : 0; }

// The item's key is kept as the row's item data, so it moves with the row when others are inserted
// or removed.
int TrowVList::rowKey(int row) const {
    return static_cast<int>(SendMessage(inner_, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
}

int TrowVList::rowPosition(int row) const {
    // positions_ runs parallel to the rows. The sum is a fallback for a row without an entry.
    if (row >= 0 && row < static_cast<int>(positions_.size())) return positions_[static_cast<std::size_t>(row)];
    return top_ + row;
}

// Gives the item's name in the current mode. This is what selection_ holds and what rowOf
// compares.
int TrowVList::rowItem(int row) const { return keyed() ? rowKey(row) : rowPosition(row); }

int TrowVList::rowOf(int item) const {
    // -1 means "no item" in selection_ and must not match a row whose key or position happens to
    // be -1.
    if (item == -1) return -1;
    for (int row = 0; row < loadedRows_; ++row) {
        if (rowItem(row) == item) return row;
    }
    return -1;
}

// A negative `at` appends, any other value inserts before that row. The list box has no LBS_SORT,
// so LB_ADDSTRING really adds at the end and the owner's order is kept.
void TrowVList::addRow(int at, const Item& item) {
    const LRESULT row = at < 0 ? SendMessage(inner_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str()))
                               : SendMessage(inner_, LB_INSERTSTRING, static_cast<WPARAM>(at),
                                             reinterpret_cast<LPARAM>(item.text.c_str()));
    // When the list box refuses the row, nothing is recorded, so positions_ stays in step with the
    // rows.
    if (row < 0) return;
    SendMessage(inner_, LB_SETITEMDATA, static_cast<WPARAM>(row), item.key);
    positions_.insert(
        positions_.begin() + std::min<std::ptrdiff_t>(row, static_cast<std::ptrdiff_t>(positions_.size())),
        item.position);
    loadedRows_ = rowCount();
}

void TrowVList::removeRow(int row, bool notify) {
    if (row < 0 || row >= loadedRows_) return;
    // Read before the deletion, since the key goes with the row. The owner is told last, when
    // rows, positions and count agree again, because it may call back into the control.
    const int item = rowItem(row);
    SendMessage(inner_, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    if (row < static_cast<int>(positions_.size())) positions_.erase(positions_.begin() + row);
    loadedRows_ = rowCount();
    if (notify) tell(vlnRowGone, item);
}

void TrowVList::clearRows(bool always) {
    // The owner hears of it while the rows are still there. With `always` it is told even of an
    // empty page, as a reload needs.
    if (always || loadedRows_ > 0) tell(vlnAllRowsGone, 0);
    if (inner_) SendMessage(inner_, LB_RESETCONTENT, 0, 0);
    positions_.clear();
    loadedRows_ = 0;
}

// A row of -1 clears the list box's selection. LB_SETCURSEL sends no notification, so selection_
// keeps its item until takeSelection reads the row back.
void TrowVList::selectRow(int row) {
    if (inner_) SendMessage(inner_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

int TrowVList::selectedRow() const { return inner_ ? static_cast<int>(SendMessage(inner_, LB_GETCURSEL, 0, 0)) : -1; }

// Goes from the remembered item to the row, the reverse of takeSelection. The focus follows: to
// the inner list when the item has a row, to the control when it has none. It is moved only if one
// of the two windows holds it already, so loading rows does not take it from another window.
void TrowVList::showSelection() {
    const int row = rowOf(selection_);
    selectRow(row);
    if (row >= 0) {
        flags_ &= static_cast<std::uint16_t>(~flagKeepsFocus);
        if ((flags_ & flagHasFocus) && GetFocus() == hwnd_) SetFocus(inner_);
    } else {
        flags_ |= flagKeepsFocus;
        if (inner_ && GetFocus() == inner_) SetFocus(hwnd_);
    }
}

void TrowVList::takeSelection() {
    const int row = selectedRow();
    // No selected row does not mean no selection: the item may be scrolled out of view, so
    // selection_ is kept.
    if (row < 0) return;
    selection_ = rowItem(row);
    flags_ &= static_cast<std::uint16_t>(~flagKeepsFocus);
    if ((flags_ & flagHasFocus) && GetFocus() == hwnd_) SetFocus(inner_);
}

// Keeps row 0 at the top of the inner list, which may scroll by itself to show a newly selected
// row.
void TrowVList::resetTopIndex() {
    if (inner_) SendMessage(inner_, LB_SETTOPINDEX, 0, 0);
}

// Counts nested calls; painting is on while the count is above zero, and it starts at 1. Two
// nested "off" calls give 1, 0, -1 and two "on" calls 0, 1, so only the outermost pair sends
// WM_SETREDRAW and one repaint covers all the work between.
void TrowVList::drawing(bool on) {
    if (on) {
        if (++redrawCount_ == 1 && inner_) {
            SendMessage(inner_, WM_SETREDRAW, TRUE, 0);
            InvalidateRect(inner_, nullptr, TRUE);
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
    } else if (--redrawCount_ == 0 && inner_) {
        SendMessage(inner_, WM_SETREDRAW, FALSE, 0);
    }
}

// For selections the control makes itself through LB_SETCURSEL, about which the list box stays
// silent.
void TrowVList::notifySelChange() {
    if (owner_)
        SendMessage(owner_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id_), LBN_SELCHANGE), static_cast<LPARAM>(hwnd_));
}

// ---- Scroll bar ------------------------------------------------------------------------------------------

void TrowVList::updateScrollBar() {
    barPage_ = 0;
    // With the count unknown the thumb rests in the middle, which leaves room to drag it either
    // way.
    if (total_ < 0) {
        barShown_ = true;
        barEnabled_ = true;
        barPos_ = 50;
    } else if (total_ <= visibleRows_) {
        // A list that fits needs no bar; LBS_DISABLENOSCROLL asks for a greyed one in its place.
        barShown_ = (style_ & LBS_DISABLENOSCROLL) != 0;
        barEnabled_ = false;
        barPos_ = 0;
    } else {
        barShown_ = true;
        barEnabled_ = true;
        // At least 1 here, because this branch needs total_ > visibleRows_; the divisions below
        // depend on it.
        const int span = total_ - visibleRows_;
        // The divisor span + 1 keeps the result under 100 until the last page is reached. With 120
        // items and 20 rows the span is 100: top 50 gives 5000 / 101 = 49, top 100 gives 100.
        barPos_ = top_ >= span ? 100 : top_ > 0 ? top_ * 100 / (span + 1) : 0;
        // The thumb is the rows on screen's share of the list: a page of that many percent, the
        // range lengthened by it so that the positions stay 0 to 100.
        barPage_ = static_cast<int>(std::min<long long>(100LL * visibleRows_ / span, 10000));
    }
    barSet_ = true;
    applyScrollBar();
}

void TrowVList::applyScrollBar() {
    // Setting the bar sends messages to the inner list, and innerProc calls here after each of
    // them; applyingBar_ ends that loop. Before updateScrollBar has run once there is nothing to
    // put back.
    if (!inner_ || !barSet_ || applyingBar_) return;
    SCROLLINFO now;
    now.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    GetScrollInfo(inner_, SB_VERT, &now);
    const bool shown = (GetWindowLongPtr(inner_, GWL_STYLE) & WS_VSCROLL) != 0;
    // A bar's highest position is max - page + 1. A page of 20 gives a max of 119, so the thumb
    // still travels from 0 to 100.
    const int max = barPage_ > 0 ? 100 + barPage_ - 1 : 100;
    // This runs after most messages of the inner list, so a bar that is already right is left
    // alone. The enabled state is not part of SCROLLINFO and is remembered in barEnabledNow_.
    if (now.nMin == 0 && now.nMax == max && static_cast<int>(now.nPage) == barPage_ && now.nPos == barPos_ &&
        shown == barShown_ && barEnabledNow_ == barEnabled_)
        return;
    applyingBar_ = true;
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = max;
    si.nPage = static_cast<UINT>(barPage_);
    si.nPos = barPos_;
    SetScrollInfo(inner_, SB_VERT, &si, redrawCount_ > 0);
    ShowScrollBar(inner_, SB_VERT, barShown_ ? TRUE : FALSE);
    EnableScrollBar(inner_, SB_VERT, barEnabled_ ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
    barEnabledNow_ = barEnabled_;
    applyingBar_ = false;
}

// ---- Pages and scrolling -----------------------------------------------------------------------------------

void TrowVList::fillForward() {
    // Each new item is asked for as the neighbour of the last row, so at least one row must be
    // loaded. It ends when the page is full or the owner has no next item.
    while (loadedRows_ < visibleRows_ && loadedRows_ > 0) {
        const int last = loadedRows_ - 1;
        Item next;
        if (!fetch(vlnNext, rowKey(last), rowPosition(last), next)) break;
        addRow(-1, next);
    }
}

// Adds items above row 0 until the page is full or the list begins. `lowerTop` lets top_ follow
// each inserted row; lastPage passes false because it works top_ out afterwards.
void TrowVList::fillBackward(bool lowerTop) {
    while (loadedRows_ < visibleRows_ && loadedRows_ > 0) {
        Item previous;
        if (!fetch(vlnPrevious, rowKey(0), rowPosition(0), previous)) break;
        addRow(0, previous);
        if (lowerTop) --top_;
    }
}

// The selection comes before the top index because selecting a row can scroll the inner list; the
// bar comes last as it depends on top_.
void TrowVList::finishPage() {
    showSelection();
    resetTopIndex();
    updateScrollBar();
}

// Turns painting off, and endPage turns it on again, so the two must be paired. Callers fetch the
// first item before this call: if that fails, the old page and the paint count are untouched.
void TrowVList::beginPage(const Item& first) {
    drawing(false);
    clearRows();
    addRow(-1, first);
}

int TrowVList::endPage() {
    finishPage();
    drawing(true);
    return 0;
}

// Builds a page around an item; -1 means the owner does not know it and the page on screen stays.
// `keepTop` has an effect in keyed mode only, where it resets the estimate in top_.
int TrowVList::loadAt(int item, bool keepTop) {
    Item first;
    if (!fetch(vlnAt, item, item, first)) return -1;
    flags_ |= flagKeepsFocus;
    beginPage(first);
    // By position the top is exact. By key only an estimate is possible: the key itself if the
    // count is unknown, else the middle of the list.
    if (!keyed()) top_ = first.position;
    else if (keepTop) top_ = total_ < 0 ? first.key : total_ / 2;
    // Forward first, so the item stands in row 0 if enough items follow it. Near the end the page
    // is completed upwards: item 95 of 100 with 10 rows loads 95 to 99, then 94 to 90, and top_
    // goes from 95 to 90.
    fillForward();
    fillBackward(total_ >= 0);
    return endPage();
}

int TrowVList::firstPage() {
    Item first;
    if (!fetch(vlnFirst, 0, 0, first)) return -1;
    beginPage(first);
    // With an unknown count in keyed mode the first key is the only estimate available; otherwise
    // the first page starts at 0.
    top_ = !keyed() || total_ >= 0 ? 0 : first.key;
    fillForward();
    return endPage();
}

int TrowVList::lastPage() {
    Item last;
    if (!fetch(vlnLast, 0, 0, last)) return -1;
    // The page grows upwards from the last item, so the end of the list stands in the bottom row.
    beginPage(last);
    fillBackward(false);
    // With 100 items and 10 rows loaded the top is 90. This must follow the filling, as a short
    // list loads fewer rows than fit.
    top_ = total_ >= 0 ? total_ - loadedRows_ : rowKey(0);
    return endPage();
}

int TrowVList::percentPage(int percent) {
    Item first;
    if (!fetch(vlnPercent, percent, percent, first)) return -1;
    beginPage(first);
    // The owner decides which item belongs to the percentage; top_ is only computed to match. For
    // 100 items, 10 rows and 50 percent it becomes 91 * 50 / 100 = 45.
    top_ = total_ < 0 ? first.key : std::max(0, (total_ - visibleRows_ + 1) * percent / 100);
    fillForward();
    return endPage();
}

// Moves the page by one item: the neighbour of one edge row comes in and the row at the other edge
// leaves. False means that no item lies that way or no row is loaded, and nothing has changed.
bool TrowVList::stepRow(bool down, bool paging) {
    if (loadedRows_ == 0) return false;
    const int edge = down ? loadedRows_ - 1 : 0;  // the row the new item comes next to
    Item item;
    if (!fetch(down ? vlnNext : vlnPrevious, rowKey(edge), rowPosition(edge), item)) return false;
    const int leaving = down ? 0 : loadedRows_ - 1;
    // The selected row is about to leave. Only the list box's selection is cleared; selection_
    // still names the item, so finishPage can select it if it has a row.
    if (!paging && selectedRow() == leaving) {
        selectRow(-1);
        flags_ |= flagKeepsFocus;
    }
    // A page step appends before it removes; a line step removes first.
    if (paging) addRow(down ? -1 : 0, item);
    // The last row is counted again here, because on an upward page step the new row has already
    // pushed it down: from 10 rows to 11, and row 10 goes.
    removeRow(down ? 0 : loadedRows_ - 1, true);
    if (!paging) addRow(down ? -1 : 0, item);
    // Exact by position; in keyed mode it just shifts the estimate for the bar.
    top_ += down ? 1 : -1;
    return true;
}

int TrowVList::scrollOne(bool down) {
    if (!stepRow(down, false)) return -1;
    finishPage();
    if (inner_) InvalidateRect(inner_, nullptr, TRUE);
    return 0;
}

// Steps up to visibleRows_ + n times, so n shortens the move: with 10 rows, n = -1 makes 9 steps
// and the old last row of a page down ends as row 0. Fewer steps at the end of the list still
// count as success; -1 means not one was possible.
int TrowVList::page(bool down, int n) {
    // Cleared once before the steps, which then need not watch for the selected row leaving.
    // finishPage selects the item again if it still has a row.
    selectRow(-1);
    flags_ |= flagKeepsFocus;
    int moved = 0;
    while (moved < visibleRows_ + n && stepRow(down, true)) ++moved;
    finishPage();
    if (inner_) InvalidateRect(inner_, nullptr, TRUE);
    return moved ? 0 : -1;
}

// ---- Layout -------------------------------------------------------------------------------------------------

void TrowVList::layout(int itemHeight) {
    // The owner's measure is remembered even before the inner list exists, since an owner-drawn
    // list box asks for it while it is being created.
    if (itemHeight > 0) givenItemHeight_ = itemHeight;
    if (!inner_) return;
    int height = itemHeight > 0 ? itemHeight : 0;
    // The inner list draws its rows at its own item height (the owner's measure for owner-drawn
    // rows, else the text height of the font it was given): the rows follow it.
    if (height <= 0) height = static_cast<int>(SendMessage(inner_, LB_GETITEMHEIGHT, 0, 0));
    // The last resort of 1 keeps the divisions by rowHeight_ below valid.
    if (height <= 0) height = givenItemHeight_ > 0 ? givenItemHeight_ : 1;
    rowHeight_ = height;

    RECT client;
    GetClientRect(hwnd_, &client);
    // Without LBS_NOINTEGRALHEIGHT the control takes a height of whole rows: 105 with rows of 10
    // becomes 100, and a height below one row is raised to one.
    if (!(style_ & LBS_NOINTEGRALHEIGHT) && client.bottom % rowHeight_ != 0) {
        const int rows = std::max(1, static_cast<int>(client.bottom) / rowHeight_);
        // The new size comes back as WM_SIZE, which lays the control out again.
        SetWindowPos(hwnd_, 0, 0, 0, client.right, rows * rowHeight_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetClientRect(hwnd_, &client);
        // The resize worked, so the nested WM_SIZE has already placed the inner list and fitted
        // the rows. If the size did not come out whole, the layout goes on with what there is.
        if (client.bottom % rowHeight_ == 0) return;
    }
    const int border = GetSystemMetrics(SM_CXBORDER);
    // The inner list is larger than the client area by one border on each side, which puts its own
    // border out of sight.
    MoveWindow(inner_, -border, -border, client.right + 2 * border, client.bottom + 2 * border, TRUE);
    // Whole rows of the control's client area (the inner list's border lies outside it).
    visibleRows_ = static_cast<int>(client.bottom) / rowHeight_;
    fitRows();
}

// Brings the loaded rows in line with visibleRows_ after a change of size or height.
void TrowVList::fitRows() {
    // -2 means the count has not been asked for yet; until then a resize must not send requests to
    // the owner.
    if (total_ == -2) return;
    if (loadedRows_ < visibleRows_) {
        // A list that fits completely is loaded from its start. A longer one is reloaded around
        // the present row 0, so the view stays where it was while it grows.
        if (total_ >= 0 && total_ <= visibleRows_) firstPage();
        else if (loadedRows_ > 0) loadAt(rowItem(0), true);
        else if (total_ != 0) firstPage();
        else updateScrollBar();
    } else if (loadedRows_ > visibleRows_) {
        // Surplus rows go from the bottom, which leaves top_ valid, and the owner is told of each
        // one.
        drawing(false);
        while (loadedRows_ > visibleRows_) removeRow(loadedRows_ - 1, true);
        showSelection();
        updateScrollBar();
        drawing(true);
    } else {
        updateScrollBar();
    }
}

// ---- Messages ------------------------------------------------------------------------------------------------

LRESULT TrowVList::create(const CREATESTRUCT* cs) {
    // For a child window the menu field of the creation record carries the control's id.
    id_ = static_cast<int>(cs->hMenu);
    owner_ = cs->hwndParent;
    instance_ = cs->hInstance;
    flags_ = static_cast<std::uint16_t>(flagRowKeys | ((style_ & vlsKeyed) ? flagKeyed : 0));
    // Painting counts as on from the start; drawing() works from this value.
    redrawCount_ = 1;
    // Not counted yet. vlmStart and vlmReload replace it with the count, or with -1 when the owner
    // gives none.
    total_ = -2;
    selection_ = -1;

    // Row height from the text of the window's device context, until the inner list says.
    if (HDC dc = GetDC(hwnd_)) {
        TEXTMETRIC tm;
        if (GetTextMetrics(dc, &tm) && tm.tmHeight > 0) rowHeight_ = tm.tmHeight;
        ReleaseDC(hwnd_, dc);
    }
    RECT client;
    GetClientRect(hwnd_, &client);
    visibleRows_ = static_cast<int>(client.bottom) / std::max(1, rowHeight_);

    // Styles the inner list must not have: the control's own bits, bars it manages itself,
    // sorting, which would break the owner's order, and several columns, selections or row
    // heights, which one page of equal rows with one selection cannot follow.
    const DWORD stripped = WS_VSCROLL | WS_HSCROLL | vlsKeyed | vlsColorToDefault | LBS_EXTENDEDSEL | LBS_MULTICOLUMN |
                           LBS_OWNERDRAWVARIABLE | LBS_MULTIPLESEL | LBS_SORT;
    // LBS_NOTIFY and LBS_WANTKEYBOARDINPUT make the inner list report clicks and keys to the
    // control, which onCommand and onKey rely on. LBS_NOINTEGRALHEIGHT stops it from resizing
    // itself, as layout() decides the height.
    const DWORD innerStyle = (style_ & ~stripped) | WS_CHILD | WS_BORDER | LBS_NOTIFY | LBS_HASSTRINGS |
                             LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT;
    const HWND inner = CreateWindowEx(0, WC_LISTBOX, "", innerStyle, 0, 0, client.right, client.bottom, hwnd_,
                                      static_cast<HMENU>(vlistInnerListId), instance_, nullptr);
    // -1 from WM_CREATE makes the creation of the whole control fail.
    if (!inner) return -1;
    inner_ = inner;
    innerOriginal_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(inner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TrowVList::innerProc)));
    if (style_ & LBS_DISABLENOSCROLL) {
        ShowScrollBar(inner_, SB_VERT, TRUE);
        EnableScrollBar(inner_, SB_VERT, ESB_DISABLE_BOTH);
        if (style_ & WS_HSCROLL) {
            ShowScrollBar(inner_, SB_HORZ, TRUE);
            EnableScrollBar(inner_, SB_HORZ, ESB_DISABLE_BOTH);
        }
    }
    if (style_ & WS_HSCROLL) horizontalBar_ = 1;
    return 0;
}

namespace {
// The owner's copy of an item record of the inner list, naming the control instead.
template <typename Record>
Record asControl(LPARAM lParam, int id, HWND control) {
    // The list box's own record is left alone; the owner gets a copy that carries the control's id
    // and window, as if the control were the list box.
    Record copy = *reinterpret_cast<const Record*>(lParam);
    copy.CtlType = ODT_LISTBOX;
    copy.CtlID = static_cast<UINT>(id);
    copy.hwndItem = control;
    return copy;
}
}  // namespace

LRESULT TrowVList::toOwnerItemMessage(UINT msg, WPARAM, LPARAM lParam) {
    if (!lParam) return 0;
    auto send = [&](auto& record) {
        return SendMessage(owner_, msg, static_cast<WPARAM>(id_), reinterpret_cast<LPARAM>(&record));
    };
    switch (msg) {
    case WM_DRAWITEM: {
        DRAWITEMSTRUCT copy = asControl<DRAWITEMSTRUCT>(lParam, id_, hwnd_);
        return send(copy);
    }
    case WM_DELETEITEM: {
        DELETEITEMSTRUCT copy = asControl<DELETEITEMSTRUCT>(lParam, id_, hwnd_);
        return send(copy);
    }
    case WM_COMPAREITEM: {
        COMPAREITEMSTRUCT copy = asControl<COMPAREITEMSTRUCT>(lParam, id_, hwnd_);
        return send(copy);
    }
    case WM_MEASUREITEM: {
        // Handled apart from the others: this record has no window field, and the owner's answer
        // must go back into the original for the list box to use it. The new height then changes
        // how many rows fit.
        auto* original = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        MEASUREITEMSTRUCT copy = *original;
        copy.CtlType = ODT_LISTBOX;
        copy.CtlID = static_cast<UINT>(id_);
        const LRESULT r = send(copy);
        original->itemHeight = copy.itemHeight;
        original->itemWidth = copy.itemWidth;
        layout(static_cast<int>(copy.itemHeight));
        return r;
    }
    default: return 0;
    }
}

LRESULT TrowVList::onCommand(WPARAM wParam, LPARAM) {
    const WORD code = HIWORD(wParam);
    // Done before the owner is notified, so an owner that asks for the selection in its handler
    // gets the new one.
    if (code == LBN_SELCHANGE) takeSelection();
    else if (code == LBN_SELCANCEL) selection_ = -1;
    // The inner list notifies in every case; the control passes that on only if it was itself
    // created with LBS_NOTIFY.
    if (style_ & LBS_NOTIFY) {
        return SendMessage(owner_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id_), code), static_cast<LPARAM>(inner_));
    }
    return 1;
}

LRESULT TrowVList::onScroll(WPARAM wParam) {
    const int code = LOWORD(wParam);
    // The thumb position is a percentage, since the bar's positions run from 0 to 100.
    const int position = HIWORD(wParam);
    switch (code) {
    case SB_LINEUP: scrollUpOne(); break;
    case SB_LINEDOWN: scrollDownOne(); break;
    case SB_PAGEUP: pageUp(0); break;
    case SB_PAGEDOWN: pageDown(0); break;
    case SB_TOP: firstPage(); break;
    case SB_BOTTOM: lastPage(); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Both ends load a true first or last page instead of a rounded one. Between them, 100
        // items with 10 rows at 50 percent load item 91 * 50 / 100 = 45 by position; in keyed mode
        // the owner is asked which item belongs there.
        if (position <= 0) firstPage();
        else if (position >= 100) lastPage();
        else if (!keyed()) loadAt(std::max(0, (total_ - visibleRows_ + 1) * position / 100), true);
        else percentPage(position);
        break;
    default: return 1;
    }
    takeSelection();
    return 1;
}

// Moves the selection one row within the page. From the edge the page scrolls by one item and the
// new edge row is selected; -1 means there was no further item.
int TrowVList::selectNextTo(int row, bool down) {
    if (down ? row < loadedRows_ - 1 : row > 0) {
        selectRow(row + (down ? 1 : -1));
        return 0;
    }
    const int rc = scrollOne(down);
    if (rc == 0) selectRow(down ? loadedRows_ - 1 : 0);
    return rc;
}

// `how` is one of the owner request codes, used here as a direction. The row is chosen first and
// selection_ is taken from it at the end. Item -1 clears the selection and returns -1.
LRESULT TrowVList::onSelect(UINT how, int item) {
    if (item == -1) {
        selection_ = -1;
        selectRow(-1);
        flags_ |= flagKeepsFocus;
        return -1;
    }
    int rc = 0;
    int row = rowOf(item);
    switch (how) {
    case vlnFirst:
        rc = firstPage();
        if (rc == 0) selectRow(0);
        break;
    case vlnLast:
        rc = lastPage();
        if (rc == 0) selectRow(loadedRows_ - 1);
        break;
    case vlnPrevious:
    case vlnNext: {
        const bool down = how == vlnNext;
        if (!keyed()) {
            // Off the page the row at the near edge moves: a line up or down.
            rc = selectNextTo(row >= 0 ? row : down ? loadedRows_ - 1 : 0, down);
            break;
        }
        // The item is out of view and keys have no arithmetic, so its neighbour can only be found
        // by loading the item first and stepping from its row.
        if (row < 0) {
            rc = loadAt(item, false);
            if (rc == 0 && !down && loadedRows_ < visibleRows_) rc = lastPage();
            row = rowOf(item);
        }
        if (rc == 0 && row >= 0) rc = selectNextTo(row, down);
        break;
    }
    case vlnAt:
        if (row < 0 && !keyed()) {
            rc = loadAt(item, true);
            row = rowOf(item);
        } else if (row < 0) {
            // Two pages may be loaded one after the other; holding painting off around both hides
            // the first. The nested calls in beginPage and endPage only change the count.
            drawing(false);
            rc = loadAt(item, false);
            if (rc == 0 && loadedRows_ < visibleRows_) rc = lastPage();
            drawing(true);
            row = rowOf(item);
            if (rc == 0 && row >= 0) selection_ = item;
        }
        if (rc == 0 && row >= 0) selectRow(row);
        break;
    default: return -1;
    }
    takeSelection();
    return rc == 0 ? 0 : -1;
}

// Asks through the control's own record and copies the answer back even when nothing was found.
// The text handed to the caller is the owner's pointer, not a copy.
LRESULT TrowVList::onFind(UINT msg, vlistReq* caller) {
    if (!caller) return -1;
    req_.key = caller->key;
    req_.position = caller->position;
    req_.aux = caller->aux;
    const bool found = send(msg == vlmFind ? vlnFind : vlnFindSelect);
    caller->key = req_.key;
    caller->position = req_.position;
    caller->text = req_.text;
    caller->aux = req_.aux;
    caller->status = found ? 0 : -1;
    if (!found) return -1;
    // The result is named as the mode requires, so it can be passed on to vlmSelect as it is.
    const int item = keyed() ? req_.key : req_.position;
    // The other find messages report the item without moving the selection. Here the item is
    // selected at once if it has a row, and loaded first if not.
    if (msg == vlmFindSelect) {
        const int row = rowOf(item);
        if (row >= 0) {
            selectRow(row);
        } else if (loadAt(item, true) == 0) {
            selectRow(rowOf(item));
        }
        takeSelection();
    }
    return item;
}

// Handles a key reported by the inner list and moves the selection over the whole list. The -2
// returned after a move tells the list box that the key is dealt with and its own selection must
// stay.
LRESULT TrowVList::onKey(UINT vk, WPARAM wParam) {
    if (style_ & LBS_WANTKEYBOARDINPUT) {
        const LRESULT r = SendMessage(owner_, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(vk), HIWORD(wParam)),
                                      static_cast<LPARAM>(hwnd_));
        // -1 is the owner's way of leaving the key to the control; any other answer goes to the
        // list box unchanged.
        if (r != -1) return r;
    }
    const bool paging =
        vk == VK_PRIOR || vk == VK_NEXT || vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN;
    if (!paging && vk != VK_HOME && vk != VK_END) {
        // Type-ahead: the next item after the current one that begins with the key's character.
        const char text[2] = {static_cast<char>(vk), 0};
        vlistReq find;
        find.controlId = id_;
        find.dialog = owner_;
        // Starting one past the selected item lets the same key step through all the items that
        // begin with it.
        find.position = selection_ != -1 ? selection_ + 1 : top_ + 1;
        find.key = find.position;
        find.aux = reinterpret_cast<std::intptr_t>(text);
        // The owner hears of the item found as of any selection the keys make (its fields follow
        // the list); the list box itself does nothing more with the key.
        if (SendMessage(hwnd_, vlmFindSelect, 0, reinterpret_cast<LPARAM>(&find)) >= 0 && !dead_) notifySelChange();
        return -1;
    }
    // Arrow and page keys move relative to a selection, so without one they do nothing.
    if (paging && selection_ == -1) return -2;
    int row = rowOf(selection_);
    // A selection out of view is loaded first. Near the end the page loaded around it ends at the
    // last item, so the selection may stand below row 0: the keys then move from there as they
    // would on a selection in view, never back past it.
    const bool loaded = paging && row < 0;
    if (loaded) {
        loadAt(selection_, false);
        row = rowOf(selection_);
        if (row == 0) row = -1;  // loaded at the top: the moves below keep it where it is
    }
    const int last = loadedRows_ - 1;
    switch (vk) {
    case VK_PRIOR:
        if (row < 0) {
            // The selection is out of view or stands in row 0 of the page just loaded. One row
            // less than a page brings it down to the last row, and row 0 is then a page above it.
            pageUp(-1);
        } else if (row == last) {
        } else if (row > 0) {
            // Scrolls just far enough to put the selected row at the bottom: with 10 rows and row
            // 3 selected, 10 - 4 = 6 steps move it to row 9. Row 0 is then 9 items up, the same
            // distance as from the other rows.
            pageUp(-(row + 1));
        } else {
            pageUp(-1);
        }
        selectRow(0);
        break;
    case VK_NEXT:
        // The loaded item was in row 0. After 9 steps on a page of 10 the item 9 places further
        // stands in row 0, which is why the top row is selected here and not the bottom one.
        if (row < 0) {
            pageDown(-1);
            selectRow(0);
            break;
        }
        // The mirror of page up: with 10 rows and row 3 selected, 3 - 10 asks for 3 steps, the old
        // selection becomes row 0 and the bottom row lies 9 items on. From row 0 no scrolling is
        // needed.
        if (row != 0) pageDown(row == last ? -1 : row - visibleRows_);
        selectRow(loadedRows_ - 1);
        break;
    case VK_END:
        lastPage();
        selectRow(loadedRows_ - 1);
        break;
    case VK_HOME:
        firstPage();
        selectRow(0);
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        const bool down = vk == VK_RIGHT || vk == VK_DOWN;
        // The item was loaded into row 0, so after scrolling by one its neighbour is in row 0,
        // whichever way the key goes.
        if (row < 0) {
            scrollOne(down);
            selectRow(0);
        } else if (down ? row < last : row > 0) {
            selectRow(row + (down ? 1 : -1));
        } else {
            scrollOne(down);
            selectRow(down ? loadedRows_ - 1 : 0);
        }
        break;
    }
    default: break;
    }
    // The selection is taken before the owner hears of it, so its handler already sees the new
    // item.
    takeSelection();
    notifySelChange();
    return -2;
}

// The list's own requests (the vlm messages): reloading, selecting, texts, keys, rows, heights,
// the top row and the extent, recounting and paging. Nothing for any other message.
std::optional<LRESULT> TrowVList::listRequest(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* record = reinterpret_cast<vlistReq*>(lParam);
    switch (msg) {
    case vlmReload:
        // The owner is told even if no row was loaded, so it can drop whatever it keeps for rows.
        clearRows(true);
        if (!askCount()) total_ = -1;
        selection_ = -1;
        selectRow(-1);
        // An unknown count of -1 loads a page as well; only a list known to be empty is not asked
        // for its first item.
        if (total_ != 0) firstPage();
        updateScrollBar();
        return 0;
    case vlmSelect: return onSelect(static_cast<UINT>(wParam), static_cast<int>(lParam));
    case vlmGetCurSel: return selection_;
    case vlmGetText: {
        if (!record) return -1;
        Item item;
        const int at = keyed() ? record->key : record->position;
        if (!fetch(vlnGetItem, at, keyed() ? record->position : at, item)) return -1;
        // On entry `text` is the caller's buffer and `aux` its size with the terminator. A long
        // text is cut but its full length returned: "alphabet" in 5 bytes gives "alph" and 8.
        if (record->text && record->aux > 0) {
            const std::size_t n = std::min(item.text.size(), static_cast<std::size_t>(record->aux - 1));
            std::memcpy(record->text, item.text.data(), n);
            record->text[n] = '\0';
        }
        return static_cast<LRESULT>(item.text.size());
    }
    case vlmGetTextLength: {
        if (!record || !owner_) return -1;
        const int at = keyed() ? record->key : record->position;
        req_.key = at;
        req_.position = keyed() ? record->position : at;
        req_.aux = 0;
        // The length is the return value of the request itself, so the status is not looked at.
        return request(vlnGetTextLength);
    }
    case vlmGetCount: return total_;
    case vlmFindSelect:
    case vlmFind:
    case vlmFindNoSelect: return onFind(msg, record);
    // Only an item with a row on screen has a rectangle. `aux` carries the address of the caller's
    // RECT.
    case vlmGetItemRect: {
        if (!record) return -1;
        const int row = rowOf(keyed() ? record->key : record->position);
        if (row < 0) return -1;
        return SendMessage(inner_, LB_GETITEMRECT, static_cast<WPARAM>(row), record->aux);
    }
    case vlmGetKey: {
        if (!record) return -1;
        const int at = keyed() ? record->key : record->position;
        const int row = rowOf(at);
        // A loaded row already has its key as item data; the owner is asked only about items out
        // of view.
        if (row >= 0) return rowKey(row);
        req_.key = at;
        req_.position = keyed() ? record->position : at;
        req_.aux = 0;
        if (!send(vlnGetKey)) return -1;
        return req_.key;
    }
    case vlmSetItemData: {
        if (!record) return -1;
        const int row = rowOf(keyed() ? record->key : record->position);
        if (row < 0) return -1;
        // The new data comes in `position` and is the row's key from then on, since rowKey reads
        // the item data.
        return SendMessage(inner_, LB_SETITEMDATA, static_cast<WPARAM>(row), record->position);
    }
    case vlmSetItemHeight: return SendMessage(inner_, LB_SETITEMHEIGHT, 0, lParam);
    case vlmGetItemHeight: return SendMessage(inner_, LB_GETITEMHEIGHT, 0, 0);
    // Sets the mode and the count without loading rows; vlmReload does that. An owner that cannot
    // count is treated as keyed even without the style, because positions mean little in a list of
    // unknown length.
    case vlmStart: {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE;
        si.nMin = 0;
        si.nMax = 100;
        si.nPage = 0;
        if (inner_) SetScrollInfo(inner_, SB_VERT, &si, FALSE);
        const bool counted = askCount() != 0;
        if (!counted) total_ = -1;
        if (!counted || (style_ & vlsKeyed)) flags_ |= flagKeyed;
        else flags_ &= static_cast<std::uint16_t>(~flagKeyed);
        selection_ = -1;
        return 0;
    }
    case vlmSetTabStops: return SendMessage(inner_, LB_SETTABSTOPS, wParam, lParam);
    case vlmGetTopIndex:
        if (keyed()) return loadedRows_ > 0 ? rowKey(0) : -1;
        return top_;
    case vlmSetTopIndex: {
        const int item = static_cast<int>(lParam);
        const int row = rowOf(item);
        // An item already on the page is scrolled up to row 0: row 3 of 10 gives 3 - 10, that is 3
        // steps. Anything else is loaded afresh.
        const int rc = row > 0 ? pageDown(row - visibleRows_) : loadAt(item, true);
        takeSelection();
        return rc;
    }
    case vlmGetHorizontalExtent: return SendMessage(inner_, LB_GETHORIZONTALEXTENT, 0, 0);
    case vlmSetHorizontalExtent: {
        RECT client;
        GetClientRect(inner_, &client);
        // The bar is needed only when the text is wider than the inner list; otherwise it is
        // greyed or hidden, depending on LBS_DISABLENOSCROLL.
        const bool needed = static_cast<int>(wParam) > client.right;
        if (needed) {
            ShowScrollBar(inner_, SB_HORZ, TRUE);
            EnableScrollBar(inner_, SB_HORZ, ESB_ENABLE_BOTH);
        } else if (style_ & LBS_DISABLENOSCROLL) {
            ShowScrollBar(inner_, SB_HORZ, TRUE);
            EnableScrollBar(inner_, SB_HORZ, ESB_DISABLE_BOTH);
        } else {
            ShowScrollBar(inner_, SB_HORZ, FALSE);
        }
        horizontalBar_ = needed ? 1 : 0;
        return SendMessage(inner_, LB_SETHORIZONTALEXTENT, wParam, 0);
    }
    case vlmRecount: {
        if (!askCount()) total_ = -1;
        int rc = 0;
        // By position only the count and the bar change. By key the page is loaded again, starting
        // from the item in row 0 where the list does not fit as a whole.
        if (keyed()) {
            if (total_ == 0) clearRows();
            else if (total_ > 0 && total_ <= visibleRows_) rc = firstPage();
            else if (loadedRows_ > 0) rc = loadAt(rowItem(0), true);
            else rc = firstPage();
        }
        updateScrollBar();
        return rc == 0 ? 1 : -1;
    }
    case vlmVisibleRows: return visibleRows_;
    // `wParam` is the signed adjustment of page(), so a negative value shortens the move.
    case vlmPageDown: pageDown(static_cast<int>(wParam)); return 1;
    case vlmPageUp: pageUp(static_cast<int>(wParam)); return 1;

    // ---- Window messages ----
    default: return std::nullopt;
    }
}

LRESULT TrowVList::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    // List box messages sent to the control act on the inner list, so row numbers in them count
    // from the top of the page, not of the whole list. They fail until the inner list exists.
    if (isListBoxMessage(msg)) return inner_ ? SendMessage(inner_, msg, wParam, lParam) : LB_ERR;
    if (const std::optional<LRESULT> r = listRequest(msg, wParam, lParam)) return *r;
    switch (msg) {
    case WM_CREATE: return create(reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_SIZE:
        // A minimised or flattened window has no room for rows; laying it out would throw away the
        // loaded page.
        if (LOWORD(lParam) != 0 && HIWORD(lParam) >= 1) layout(0);
        return 0;
    case WM_SETFOCUS:
        flags_ |= flagHasFocus;
        if (!(flags_ & flagKeepsFocus)) {
            // The inner list takes the focus only if it can show the selected row; otherwise the
            // control keeps it, so that keys still arrive somewhere.
            if (rowOf(selection_) >= 0) {
                flags_ &= static_cast<std::uint16_t>(~flagKeepsFocus);
                SetFocus(inner_);
            } else {
                flags_ |= flagKeepsFocus;
            }
        }
        return 0;
    case WM_KILLFOCUS:
        // Passing the focus to the inner list is no loss for the control as a whole.
        if (static_cast<HWND>(wParam) != inner_) flags_ &= static_cast<std::uint16_t>(~flagHasFocus);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd_, nullptr, TRUE);
        if (inner_) EnableWindow(inner_, wParam ? TRUE : FALSE);
        return 0;
    case WM_SETREDRAW: drawing(wParam != 0); return 0;
    // Reports the background as erased: the inner list covers the client area and paints it, so
    // erasing here would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_CTLCOLOR:
    case WM_CTLCOLORLISTBOX:
        if (!inner_) return 0;
        if (style_ & vlsColorToDefault) return DefWindowProc(inner_, msg, wParam, lParam);
        return CallWindowProc(innerOriginal_, inner_, msg, wParam, lParam);
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM: return toOwnerItemMessage(msg, wParam, lParam);
    case WM_VKEYTOITEM: return onKey(LOWORD(wParam), wParam);
    case WM_CHARTOITEM:
        if (style_ & LBS_WANTKEYBOARDINPUT) return SendMessage(owner_, msg, wParam, static_cast<LPARAM>(hwnd_));
        return -1;
    case WM_SETFONT:
        font_ = static_cast<HFONT>(wParam);
        // The inner list must have the font first, because layout() reads the row height back from
        // it.
        if (inner_) SendMessage(inner_, WM_SETFONT, wParam, lParam);
        if (font_) {
            layout(0);
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
        return static_cast<LRESULT>(font_);
    case WM_GETFONT: return static_cast<LRESULT>(font_);
    // Keeps the dialog from using the arrow keys and characters for its own navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (!inner_) return 0;
        // The control gets such input itself while it keeps the focus; it hands both over to the
        // inner list.
        SetFocus(inner_);
        return SendMessage(inner_, msg, wParam, lParam);
    case WM_COMMAND:
        if (inner_ && static_cast<HWND>(lParam) == inner_) return onCommand(wParam, lParam);
        return DefWindowProc(hwnd_, msg, wParam, lParam);
    case WM_VSCROLL: return onScroll(wParam);
    case WM_MOUSEWHEEL: {
        // The wheel moves the rows as the inner list's own rows would move: three lines a notch,
        // each loaded from the owner as the bar's line arrows load it.
        wheelRest_ += static_cast<short>(HIWORD(wParam));
        const int notches = wheelRest_ / 120;
        wheelRest_ -= notches * 120;
        for (int i = 0; i < std::abs(notches) * 3; ++i) onScroll(notches > 0 ? SB_LINEUP : SB_LINEDOWN);
        return 0;
    }
    case WM_SYSTIMER: {
        const int row = selectedRow();
        // With the selection on the bottom or top row, each timer tick brings in one more item
        // from beyond that edge.
        if (row >= 0 && row == visibleRows_ - 1) scrollDownOne();
        else if (row == 0) scrollUpOne();
        return 0;
    }
    default: return DefWindowProc(hwnd_, msg, wParam, lParam);
    }
}

// ---- Client records ---------------------------------------------------------------------------------------

bool vlistReq::ready() {
    // Both fields must be set and name an existing child window; otherwise the status is marked
    // failed and nothing is sent.
    if (!dialog || !controlId || !GetDlgItem(dialog, controlId)) {
        status = -1;
        return false;
    }
    return true;
}

LRESULT vlistReq::send(UINT msg, WPARAM wParam) {
    // Sends the record itself as lParam, so the control's answer lands in its fields. The window
    // is not checked here; callers go through ready() first.
    return SendMessage(GetDlgItem(dialog, controlId), msg, wParam, reinterpret_cast<LPARAM>(this));
}

LRESULT vlistReq::findString(const char* searchText, int start) {
    if (!ready()) return -1;
    position = start;
    // Start goes into both fields, so the owner finds it whether it works by position or by key.
    key = start;
    aux = reinterpret_cast<std::intptr_t>(searchText);
    return send(vlmFind, 0);
}

LRESULT vlistReq::getCurSel() { return ready() ? send(vlmGetCurSel, 0) : -1; }

LRESULT vlistReq::getTopIndex() { return ready() ? send(vlmGetTopIndex, 0) : -1; }

LRESULT vlistReq::select(UINT how, int item) {
    if (!ready()) return -1;
    // vlmSelect takes the item itself as lParam, so the record is not sent.
    return SendMessage(GetDlgItem(dialog, controlId), vlmSelect, how, item);
}

LRESULT vlistReq::getText(int at, char* buffer, int size) {
    if (!ready()) return -1;
    // The same value serves as key and position, and the control reads the one its mode needs. The
    // size in `aux` includes the terminator.
    key = position = at;
    text = buffer;
    aux = size;
    return send(vlmGetText, 0);
}

LRESULT vlistReq::getCount() { return ready() ? send(vlmGetCount, 0) : -1; }

LRESULT vlistReq::findNoSelect(const char* searchText, int start) {
    if (!ready()) return -1;
    position = start;
    key = start;
    aux = reinterpret_cast<std::intptr_t>(searchText);
    return send(vlmFindNoSelect, 0);
}

LRESULT vlistReq::setTabStops(int count, const int* stops) {
    if (!ready()) return -1;
    return SendMessage(GetDlgItem(dialog, controlId), vlmSetTabStops, static_cast<WPARAM>(count),
                       reinterpret_cast<LPARAM>(stops));
}

LRESULT vlistReq::reload() { return ready() ? send(vlmReload, 0) : -1; }

// ---- Dialog operations ------------------------------------------------------------------------------------

int dialog::vlistSetItems(int id, choiceEntry* entries, int count, int onlyEnabled) {
    const HWND control = GetDlgItem(window, id);
    TrowVList* list = TrowVList::of(control);
    if (!list) return 0;
    // Start comes before the texts are handed over and reload after: start settles the mode, and
    // reload counts again from the new texts. Null entries give an empty list.
    SendMessage(control, vlmStart, 0, 0);
    std::vector<const char*> texts;
    for (int i = 0; entries && i < count; ++i) {
        if (!onlyEnabled || entries[i].enabled) texts.push_back(entries[i].text);
    }
    // The start message asks the owner, who may have destroyed the control meanwhile, so the
    // object is looked up again.
    if (!(list = TrowVList::of(control))) return 0;
    list->setItems(texts);
    SendMessage(control, vlmReload, 0, 0);
    return 1;
}

int dialog::vlistCount(int id) {
    const HWND control = GetDlgItem(window, id);
    // -1 can also come from the control itself, when its owner gave no count.
    if (!TrowVList::of(control)) return -1;
    return static_cast<int>(SendMessage(control, vlmGetCount, 0, 0));
}

int dialog::vlistGetText(int id, char* buffer, int size, int position) {
    if (position < 0 || !buffer || size < 1) return -1;
    const HWND control = GetDlgItem(window, id);
    if (!TrowVList::of(control)) return -1;
    vlistReq r;
    r.controlId = id;
    r.dialog = window;
    return static_cast<int>(r.getText(position, buffer, size));
}

int dialog::vlistGetSelectedText(int id, char* buffer, int size) {
    // Emptied before any check, so the caller has a valid string even when -1 is returned.
    if (buffer && size > 0) buffer[0] = '\0';
    const HWND control = GetDlgItem(window, id);
    if (!TrowVList::of(control)) return -1;
    const int selected = static_cast<int>(SendMessage(control, vlmGetCurSel, 0, 0));
    if (selected == -1 || !buffer || size < 1) return -1;
    vlistReq r;
    r.controlId = id;
    r.dialog = window;
    return r.getText(selected, buffer, size) < 0 ? -1 : 0;
}

int dialog::vlistSelectString(int id, const char* text) {
    const HWND control = GetDlgItem(window, id);
    if (!TrowVList::of(control) || !text) return -1;
    vlistReq r;
    r.controlId = id;
    r.dialog = window;
    const int found = static_cast<int>(r.findNoSelect(text, 0));
    if (found < 0) return -1;
    // The find above only names the item. Selecting it is a second step, which also loads it if it
    // is out of view.
    if (SendMessage(control, vlmSelect, vlnAt, found) != 0) return -1;
    return found;
}

int dialog::vlistSetCurSel(int id, int position) {
    if (position < -1) return -1;
    const HWND control = GetDlgItem(window, id);
    if (!TrowVList::of(control)) return -1;
    // Position -1 clears the selection and gives back -1 in any case.
    return SendMessage(control, vlmSelect, vlnAt, position) == 0 ? position : -1;
}

// For an owner that keeps its items in its own storage and names them by position. `textAt` gives
// a text that must stay valid until the request returns, as the record holds the pointer itself.
// -2 means the message is none of the control's requests, so the caller can go on with its own
// handling.
LRESULT vlistAnswerByPosition(UINT msg, LPARAM lParam, int count, const std::function<const char*(int)>& textAt) {
    if (msg == vlnRowGone || msg == vlnAllRowsGone) return 1;
    // Relies on the request codes lying in one block from vlnFind to vlnPercent; the two notices
    // are answered before it.
    if (msg < vlnFind || msg > vlnPercent) return -2;
    auto* r = reinterpret_cast<vlistReq*>(lParam);
    if (!r) return 0;
    auto give = [&](int i) -> LRESULT {
        if (i < 0 || i >= count) {
            r->status = -1;
            return 1;
        }
        const char* text = textAt(i);
        r->status = 0;
        r->key = r->position = i;
        r->text = const_cast<char*>(text ? text : "");
        return 1;
    };
    // The first item from the start (wrapping round) whose text begins with the search text.
    auto find = [&]() -> int {
        const char* wanted = reinterpret_cast<const char*>(r->aux);
        if (!wanted || count <= 0) return -1;
        const std::size_t length = std::strlen(wanted);
        const int start = r->position < 0 || r->position >= count ? 0 : r->position;
        // Tries each item once, wrapping at the end: 5 items from 3 give 3, 4, 0, 1, 2. Unlike the
        // built-in source it does not expect sorted items, so it never stops early.
        for (int n = 0; n < count; ++n) {
            const int i = (start + n) % count;
            const char* text = textAt(i);
            if (text && comparePrefix(text, wanted, length) == 0) return i;
        }
        return -1;
    };
    switch (msg) {
    case vlnFind:
    case vlnFindSelect:
    case vlnFindAny: return give(find());
    case vlnGetKey:
        if (r->position < 0 || r->position >= count) {
            r->status = -1;
        } else {
            r->status = 0;
            r->key = r->position;
        }
        return 1;
    case vlnGetItem: return give(r->position);
    case vlnGetTextLength: {
        if (r->position < 0 || r->position >= count) {
            r->status = -1;
            return -1;
        }
        const char* text = textAt(r->position);
        r->status = 0;
        return static_cast<LRESULT>(text ? std::strlen(text) : 0);
    }
    case vlnFirst: return give(0);
    case vlnPrevious: return give(r->position >= 1 ? r->position - 1 : -1);
    case vlnNext: return give(r->position < count - 1 ? r->position + 1 : -1);
    case vlnLast: return give(count - 1);
    case vlnAt: return give(r->key);
    case vlnCount:
        r->status = 0;
        r->position = count;
        return 1;
    case vlnPercent:
        // Values outside 0 to 100 count as the nearest end, and 100 names the last item. The
        // product is formed in 64 bits because a long list times a percentage can exceed an int;
        // 50 percent of 50 items gives item 25.
        return give(r->key <= 0     ? 0
                    : r->key >= 100 ? count - 1
                                    : static_cast<int>(static_cast<long long>(r->key) * count / 100));
    default: return -2;
    }
}
