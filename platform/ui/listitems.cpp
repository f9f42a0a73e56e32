// What list boxes and combo boxes share about their items.
#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <cstring>

namespace ui::detail {

// Returns where a new item belongs in a sorted list. With strings the texts are walked from the
// front until one is greater than the new text, so an equal text lands after those already there:
// "b" into "a", "b", "c" gives 2. Without strings the order is known to the parent, which is asked
// through WM_COMPAREITEM in a binary search.
int sortedPosition(Control& control, UINT ctlType, const std::vector<ListItem>& items, bool hasStrings,
                   const char* text, ULONG_PTR data) {
    const int n = static_cast<int>(items.size());
    if (hasStrings) {
        const std::string_view t = text ? text : "";
        int i = 0;
        while (i < n && compareNoCase(items[static_cast<std::size_t>(i)].text, t) <= 0) ++i;
        return i;
    }
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        COMPAREITEMSTRUCT cis;
        cis.CtlType = ctlType;
        cis.CtlID = static_cast<UINT>(control.id());
        cis.hwndItem = control.hwnd();
        // The new item has no index yet, so -1 stands in for it and the parent has to judge it by
        // itemData1.
        cis.itemID1 = static_cast<UINT>(-1);
        cis.itemData1 = data;
        cis.itemID2 = static_cast<UINT>(mid);
        cis.itemData2 = items[static_cast<std::size_t>(mid)].data;
        cis.dwLocaleId = 0x0409;
        const LRESULT c = SendMessage(control.parent(), WM_COMPAREITEM, static_cast<WPARAM>(control.id()),
                                      reinterpret_cast<LPARAM>(&cis));
        // A negative answer puts the new item before mid; zero moves right, past its equals. With
        // three items, an answer of 0 for mid 1 and -1 for mid 2 gives position 2.
        if (c < 0) hi = mid;
        else lo = mid + 1;
    }
    return std::min(lo, static_cast<int>(items.size()));
}

// Searches circularly, beginning after start and looking at start itself last: with 5 items and
// start 3 the order is 4, 0, 1, 2, 3. A start outside the list begins at 0. Returns -1 when
// nothing matches.
int findItem(const std::vector<ListItem>& items, bool hasStrings, int start, const char* text, bool exact) {
    const int n = static_cast<int>(items.size());
    if (n == 0) return -1;
    const int first = (start < 0 || start >= n) ? 0 : start + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        const ListItem& it = items[static_cast<std::size_t>(i)];
        if (!hasStrings) {
            // Without strings the text argument is not a pointer to read but the data value to
            // look for, and exact plays no part.
            if (it.data == reinterpret_cast<ULONG_PTR>(text)) return i;
            continue;
        }
        const std::string_view t = text ? text : "";
        if (exact ? compareNoCase(it.text, t) == 0 : startsWithNoCase(it.text, t)) return i;
    }
    return -1;
}

namespace {

// Must run while the item is still in the vector, since its data goes into the message. A box that
// is not owner-drawn stays silent for items whose data is 0.
void announceDeletion(Control& control, UINT ctlType, const std::vector<ListItem>& items, bool ownerDraw, int i) {
    const ListItem& it = items[static_cast<std::size_t>(i)];
    if (!ownerDraw && it.data == 0) return;
    DELETEITEMSTRUCT dis;
    dis.CtlType = ctlType;
    dis.CtlID = static_cast<UINT>(control.id());
    dis.itemID = static_cast<UINT>(i);
    dis.hwndItem = control.hwnd();
    dis.itemData = it.data;
    SendMessage(control.parent(), WM_DELETEITEM, static_cast<WPARAM>(control.id()), reinterpret_cast<LPARAM>(&dis));
}

// The message carries no buffer size, so the caller must provide room for the text and its
// terminator; the length returned leaves the terminator out. Without strings the raw data value is
// copied instead.
LRESULT copyItemText(const std::vector<ListItem>& items, bool hasStrings, int i, LPARAM buffer, LRESULT error) {
    if (i < 0 || i >= static_cast<int>(items.size()) || !buffer) return error;
    const ListItem& it = items[static_cast<std::size_t>(i)];
    if (!hasStrings) {
        std::memcpy(reinterpret_cast<void*>(buffer), &it.data, sizeof it.data);
        return static_cast<LRESULT>(sizeof it.data);
    }
    std::memcpy(reinterpret_cast<char*>(buffer), it.text.c_str(), it.text.size() + 1);
    return static_cast<LRESULT>(it.text.size());
}

LRESULT itemTextLength(const std::vector<ListItem>& items, bool hasStrings, int i, LRESULT error) {
    if (i < 0 || i >= static_cast<int>(items.size())) return error;
    return hasStrings ? static_cast<LRESULT>(items[static_cast<std::size_t>(i)].text.size())
                      : static_cast<LRESULT>(sizeof(ULONG_PTR));
}

LRESULT itemData(const std::vector<ListItem>& items, int i, LRESULT error) {
    if (i < 0 || i >= static_cast<int>(items.size())) return error;
    return static_cast<LRESULT>(items[static_cast<std::size_t>(i)].data);
}

LRESULT setItemData(std::vector<ListItem>& items, int i, LPARAM data, LRESULT error, LRESULT done) {
    if (i < 0 || i >= static_cast<int>(items.size())) return error;
    items[static_cast<std::size_t>(i)].data = static_cast<ULONG_PTR>(data);
    return done;
}

// Sends each name back to the control as an ordinary add message, so sorting and the insertion
// hook apply to it. The answer is that of the last add, or error when the listing fails or finds
// nothing.
LRESULT addDirectory(HWND list, UINT addMsg, WPARAM attributes, LPARAM pathPattern, LRESULT error) {
    bool ok = false;
    const auto entries =
        directoryEntries(reinterpret_cast<const char*>(pathPattern), static_cast<UINT>(attributes), ok);
    if (!ok) return error;
    LRESULT last = error;
    for (const auto& e : entries) last = SendMessage(list, addMsg, 0, reinterpret_cast<LPARAM>(e.c_str()));
    return last;
}

}  // namespace

void ItemsControl::deleteItemNotify(int i) { announceDeletion(*this, itemMessages().ctlType, items_, ownerDraw(), i); }

// An index outside 0..count() appends. An item gets either its text or its data here, depending on
// hasStrings(), and the itemInserted hook runs once the item is in place.
int ItemsControl::insertAt(int index, const char* text, ULONG_PTR data) {
    if (index < 0 || index > count()) index = count();
    ListItem item;
    if (hasStrings()) item.text = text ? text : "";
    else item.data = data;
    items_.insert(items_.begin() + index, std::move(item));
    itemInserted(index);
    return index;
}

// Returns false, with result untouched, for a message that is not about items. The message numbers
// come from a table read at run time, which is why this is a chain of ifs and not a switch.
bool ItemsControl::handleItemMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const ItemMessages& m = itemMessages();
    const int index = static_cast<int>(wParam);
    const char* text = reinterpret_cast<const char*>(lParam);
    const ULONG_PTR data = static_cast<ULONG_PTR>(lParam);
    if (msg == m.add || msg == m.addFile) {
        result = insertAt(sorted() ? sortedPosition(*this, m.ctlType, items_, hasStrings(), text, data) : count(), text,
                          data);
    } else if (msg == m.insert) {
        // Here -1 means append, which insertAt does for negative indexes; anything lower, or
        // beyond the end, is an error.
        result = (index > count() || index < -1) ? m.error : insertAt(index, text, data);
    } else if (msg == m.remove) {
        if (!valid(index)) {
            result = m.error;
            return true;
        }
        deleteItemNotify(index);
        // The owner may have destroyed the control, or changed its items, while it was told.
        if (!alive() || !valid(index)) {
            result = m.error;
            return true;
        }
        items_.erase(items_.begin() + index);
        itemRemoved(index);
        result = count();
    } else if (msg == m.reset) {
        for (int i = 0; i < count(); ++i) deleteItemNotify(i);
        if (alive()) {
            items_.clear();
            itemsCleared();
        }
        result = 0;
    } else if (msg == m.count) {
        result = count();
    } else if (msg == m.getText) {
        result = copyItemText(items_, hasStrings(), index, lParam, m.error);
    } else if (msg == m.getTextLength) {
        result = itemTextLength(items_, hasStrings(), index, m.error);
    } else if (msg == m.getData) {
        result = itemData(items_, index, m.error);
    } else if (msg == m.setData) {
        result = setItemData(items_, index, lParam, m.error, m.setDataDone);
    } else if (msg == m.find || msg == m.findExact) {
        result = find(index, text, msg == m.findExact);
    } else if (msg == m.initStorage) {
        // The count is a hint from the sender, so it is capped: a wParam of -1 would otherwise ask
        // for an enormous reservation.
        items_.reserve(items_.size() + std::min<WPARAM>(wParam, 100000));
        result = static_cast<LRESULT>(items_.capacity());
    } else if (msg == m.dir) {
        result = addDirectory(hwnd_, m.add, wParam, lParam, m.error);
    } else {
        return false;
    }
    return true;
}

}  // namespace ui::detail
