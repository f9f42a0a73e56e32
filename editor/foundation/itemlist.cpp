/*
 * Implements the typed lists as thin layers over list2p, whose nodes hold untyped data pointers
 * that each list casts back to its own element type, so elements of another type must not be put
 * in. Ordering and duplicate checks are linear scans from the head. Named items and attribute
 * names compare through compareNoCase, strings through it or strcmp. Named items are deleted with
 * their itemList, while pairs and strings need an explicit clear() or deleteAll(). Attribute pairs
 * also travel to and from the text lines of a zfile.
 */
#include "editor/foundation/itemlist.h"

#include <cstring>
#include <new>

#include "editor/foundation/zfile.h"
#include "platform/base/nocase.h"
#include "runtime/textutil.h"

// A null counts as an empty string. Only the sign of the result matters: "ab" against "AC" stops
// at the second letter and gives 98 - 99 = -1.
int compareNoCase(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++x, ++y) {
        const int cx = static_cast<unsigned char>(plat::foldAsciiCase(static_cast<char>(*x)));
        const int cy = static_cast<unsigned char>(plat::foldAsciiCase(static_cast<char>(*y)));
        if (cx != cy || cx == 0) return cx - cy;
    }
}

// ---------------------------------------------------------------------------------------------
// namedItem and the item lists

namedItem::namedItem(const char* n) : name(strDup(n ? n : "???")) {}

namedItem::~namedItem() { delete[] name; }

char* namedItem::setName(const char* newName) {
    // The copy is made before the old name is freed, so newName may point into the current name.
    char* copy = strDup(newName ? newName : "???");
    delete[] name;
    name = copy;
    return name;
}

itemList::~itemList() {
    // The items are deleted first, while the nodes still lead to them; clear() then drops the
    // nodes.
    for (list2pNode* n = head; n; n = n->next) delete static_cast<namedItem*>(n->data);
    clear();
}

int itemList::add(namedItem* item) {
    append(item);
    return 1;
}

namedItem* itemList::findOrAdd(namedItem* item, int addIt, int* added) {
    if (added) *added = 0;
    if (!item) return nullptr;
    for (list2pNode* n = head; n; n = n->next) {
        auto* e = static_cast<namedItem*>(n->data);
        if (compareNoCase(item->name, e->name) == 0) return e;
    }
    if (!addIt) return nullptr;
    // The call is virtual, so a sorted list places the item itself. A unique list cannot refuse it
    // here, because the scan above found no equal name.
    add(item);
    if (added) *added = 1;
    return item;
}

int sortedItemList::insert(namedItem* item) {
    for (list2pNode* n = head; n; n = n->next) {
        // Stopping at the first name that is not smaller keeps the order: "B" put into a, b, c
        // lands before b. The item must not be null.
        if (compareNoCase(item->name, static_cast<namedItem*>(n->data)->name) <= 0) {
            list2pPos pos = n;
            insertBefore(item, pos);
            return 1;
        }
    }
    append(item);
    return 1;
}

int sortedUniqueItemList::insert(namedItem* item) {
    for (list2pNode* n = head; n; n = n->next) {
        const int c = compareNoCase(item->name, static_cast<namedItem*>(n->data)->name);
        if (c == 0) return 0;
        // In ascending order no equal name can follow a greater one, so the scan may stop here.
        if (c < 0) {
            list2pPos pos = n;
            insertBefore(item, pos);
            return 1;
        }
    }
    append(item);
    return 1;
}

void itemListIter::attach(const itemList* l) {
    list = l;
    current = l ? l->head : nullptr;
}

void itemListIter::deleteAllData() {
    if (!list) return;
    auto* owned = const_cast<list2p*>(list);
    for (list2pNode* n = owned->head; n && n->data; n = n->next) delete static_cast<namedItem*>(n->data);
    owned->clear();
    // The node the cursor stood on is gone after clear().
    current = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Attribute pairs

attrPair::attrPair(const char* n, const char* v, std::uint32_t f)
    : name(strDup(n ? n : "")), value(strDup(v ? v : "")), flags(f) {}

attrPair::~attrPair() {
    delete[] name;
    delete[] value;
}

int attrPair::setValue(const char* text) {
    if (!text) return -1;
    delete[] value;
    const size_t n = std::strlen(text) + 1;
    value = new (std::nothrow) char[n];
    if (!value) return -1;
    std::memcpy(value, text, n);
    return 0;
}

attrPair* attrPairList::find(const char* name) const {
    for (list2pNode* n = head; n; n = n->next) {
        auto* p = static_cast<attrPair*>(n->data);
        if (compareNoCase(p->name, name) == 0) return p;
    }
    return nullptr;
}

void attrPairList::remove(attrPair* pair) {
    list2pPos pos = nullptr;
    // The qualified call is needed because find(const char*) of this class hides the base's search
    // by pointer. A pair that is not in the list is left alone.
    if (list2p::find(pair, pos)) removeAt(pos);
}

void attrPairList::clear() {
    while (head) {
        list2pPos pos = head;
        // The pair is fetched before removeAt takes its node away; the loop relies on removeAt
        // moving head on.
        auto* p = static_cast<attrPair*>(pos->data);
        removeAt(pos);
        delete p;
    }
}

int attrPairList::write(zfile& file) const {
    for (list2pNode* n = head; n; n = n->next) {
        auto* p = static_cast<attrPair*>(n->data);
        if (p->flags & attrPair::notWritten) continue;
        // A value left null by a failed setValue is written as empty text. A nonzero code ends the
        // writing with the earlier pairs already in the file.
        if (int rc = file.printf("a %s=%s\n", p->name ? p->name : "", p->value ? p->value : "")) return rc;
    }
    return 0;
}

// The name is the word just before the first "=" (it starts after the last blank before it, or
// at the start of the line); the value is everything after that "=", blanks and "=" included.
char* attrPairList::read(zfile& file, char* buffer, int size, int* error, int flagValue) {
    char* line = buffer;
    while (line && line[0] == 'a') {
        char* eq = std::strchr(line, '=');
        if (!eq) {
            if (error) *error = 1;
        } else {
            *eq = '\0';
            char* start = eq;
            while (start > line && start[-1] != ' ') --start;
            // For "a size=2 x=3" the name is "size" and the value "2 x=3". The pair copies both
            // texts, so the next readLine may overwrite the buffer.
            append(new attrPair(start, eq + 1, (flagValue & 1) ? attrPair::notWritten : 0u));
        }
        line = file.readLine(buffer, size, nullptr, 0);
    }
    return line;
}

attrPair* attrPairIter::find(const char* name) {
    for (attrPair* p = first(); p; p = next()) {
        if (compareNoCase(p->name, name) == 0) return p;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// stringList

char* stringList::insertSortedUnique(char* text) {
    if (!text) return nullptr;
    // This works only on a list already in strcmp order; the addUnique functions append at the end
    // and do not keep it.
    for (list2pNode* n = head; n; n = n->next) {
        const int c = std::strcmp(text, static_cast<const char*>(n->data));
        if (c == 0) return nullptr;
        if (c < 0) {
            list2pPos pos = n;
            insertBefore(text, pos);
            return text;
        }
    }
    append(text);
    return text;
}

char* stringList::addUniqueNoCase(char* text) {
    if (!text) return nullptr;
    for (list2pNode* n = head; n; n = n->next) {
        auto* s = static_cast<char*>(n->data);
        // The caller learns whether its text was taken by comparing the returned pointer with its
        // own, and still owns the text when they differ.
        if (compareNoCase(s, text) == 0) return s;
    }
    append(text);
    return text;
}

char* stringList::addUniqueExact(char* text) {
    if (!text) return nullptr;
    // findExact moves the shared cursor, so a walk in progress on it is lost.
    if (char* found = findExact(text)) return found;
    append(text);
    return text;
}

char* stringList::findExact(const char* text) {
    if (!text) return nullptr;
    for (auto* s = static_cast<char*>(cursor.first()); s; s = static_cast<char*>(cursor.next())) {
        if (std::strcmp(s, text) == 0) return s;
    }
    return nullptr;
}

void stringList::deleteAll() {
    for (list2pNode* n = head; n; n = n->next) delete[] static_cast<char*>(n->data);
    list2p::clear();
    // The cursor must not keep a node that clear() has removed.
    cursor.current = nullptr;
}
