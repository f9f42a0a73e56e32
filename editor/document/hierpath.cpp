/*
 * Stores a path as an owned list of heap-allocated levels, outermost at the head and innermost at
 * the tail, and converts it to and from text. Levels go in as copies through pushElement() or as
 * new names through push(), so no two paths share one. When the counted form is read, each length
 * is checked against the text before a name is copied. A count of live paths decides when the
 * shared error element is freed.
 */
#include "editor/document/hierpath.h"

#include <cctype>
#include <cstdio>

#include "platform/base/nocase.h"

namespace {

int liveCount_ = 0;
hierPathElement* errorElement_ = nullptr;

const hierPathElement& emptyElement() {
    static const hierPathElement empty("", '.');
    return empty;
}

// Leading decimal digits (at most 98 of them) at `p`: their value, and p behind them. -1 when
// there are more digits or the value does not fit.
long readCount(const char*& p) {
    long value = 0;
    int digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (++digits > 98) return -1;
        // The test comes before the multiplication: 100000000 still passes and can grow to
        // 1000000009, which fits a 32-bit long, and one more digit is refused.
        if (value > 100000000L) return -1;  // no path or name is that long
        value = value * 10 + (*p - '0');
        ++p;
    }
    return value;
}

}  // namespace

void hierPathElement::assign(const hierPathElement* other) {
    if (!other) return;
    name = other->name;
    separator = other->separator;
}

int hierPathElement::parse(const char* text, const char** end, hierPathElement& out) {
    if (!text || !end) return 0;
    const char* p = text;
    long length = readCount(p);
    if (length < 0 || length > 99 || *p == '\0') return 0;
    ++p;  // the '-' the writer puts after the length
    // Looks for the terminator character by character, since the stated length may exceed the
    // text; only then are p[length] and the copy within bounds.
    for (long i = 0; i < length; ++i)
        if (p[i] == '\0') return 0;
    if (p[length] == '\0') return 0;  // no separator
    if (length == 0) return 0;        // a level has a name
    out.name.assign(p, static_cast<size_t>(length));
    out.separator = p[length];
    *end = p + length + 1;
    return 1;
}

hierPath::hierPath() : stack(-1) { ++liveCount_; }

hierPath::hierPath(const hierPath& other) : stack(-1) {
    ++liveCount_;
    assign(&other);
}

hierPath::~hierPath() {
    // Must run here: once this destructor is done, a virtual call from the base no longer reaches
    // this class's release().
    releaseAll();
    if (--liveCount_ <= 0) {
        delete errorElement_;
        errorElement_ = nullptr;
    }
}

int hierPath::liveCount() { return liveCount_; }

void hierPath::release(void* element) { delete static_cast<hierPathElement*>(element); }

int hierPath::compare(const void* element, const void* key) {
    auto a = static_cast<const hierPathElement*>(element);
    auto b = static_cast<const hierPathElement*>(key);
    if (!a || !b) return 0;
    return a->separator == b->separator && plat::equalNoCase(a->name, b->name);
}

void hierPath::push(const char* name) {
    if (!name || !*name) return;
    // topSeparator() is read before the new level is linked: after push("X1") and
    // setTopSeparator('/'), push("X2") gives X2 a '/' as well.
    stack::push(new hierPathElement(name, topSeparator()));
}

void hierPath::pushElement(const hierPathElement* element) {
    if (!element) return;
    stack::push(new hierPathElement(*element));
}

void hierPath::appendAll(const hierPath* other) {
    if (!other || other == this) {
        if (other == this) {
            // Appending a path to itself doubles it; copy first so the walk sees a fixed list.
            hierPath copy(*this);
            // The copy is a different object, so this call goes straight to the loop; walking the
            // path's own list would meet each level just pushed and never end.
            appendAll(&copy);
        }
        return;
    }
    for (list2pNode* n = other->list->head; n; n = n->next) pushElement(static_cast<hierPathElement*>(n->data));
}

void hierPath::assign(const hierPath* other) {
    // Assigning a path to itself must stop here, or releaseAll() would destroy the levels about to
    // be copied.
    if (!other || other == this) return;
    releaseAll();
    appendAll(other);
}

const hierPathElement* hierPath::element(int i) const {
    if (i >= 0 && i < count()) {
        list2pNode* n = list->head;
        while (i-- > 0) n = n->next;
        return static_cast<const hierPathElement*>(n->data);
    }
    // Created on first need and shared by all paths; the pointer handed out is valid only while
    // some path is alive.
    if (!errorElement_) errorElement_ = new hierPathElement("Error!", '.');
    return errorElement_;
}

const hierPathElement* hierPath::top() const {
    return list->tail ? static_cast<const hierPathElement*>(list->tail->data) : &emptyElement();
}

char hierPath::topSeparator() const { return list->tail ? top()->separator : '.'; }

void hierPath::setTopSeparator(char ch) {
    // Tests the tail itself instead of going through top(), whose empty element is shared and must
    // stay unchanged.
    if (list->tail) static_cast<hierPathElement*>(list->tail->data)->separator = ch;
}

int hierPath::equals(const hierPath* other) const {
    if (!other || other->count() != count()) return 0;
    for (list2pNode *a = list->head, *b = other->list->head; a; a = a->next, b = b->next)
        if (!compare(a->data, b->data)) return 0;
    return 1;
}

int hierPath::toString(std::string* out) const {
    if (!out) return 0;
    out->clear();
    for (list2pNode* n = list->head; n; n = n->next) {
        auto e = static_cast<const hierPathElement*>(n->data);
        out->append(e->name);
        out->push_back(e->separator);
    }
    return 1;
}

int hierPath::toText(std::string* out) const {
    if (!out) return 0;
    *out = std::to_string(count()) + "-";
    for (list2pNode* n = list->head; n; n = n->next) {
        auto e = static_cast<const hierPathElement*>(n->data);
        *out += std::to_string(e->name.size());
        out->push_back('-');
        out->append(e->name);
        out->push_back(e->separator);
    }
    return 1;
}

int hierPath::parse(const char* text, const char** end) {
    if (!text || !*text || !end) return 0;
    *end = text;
    const char* p = text;
    long n = readCount(p);
    if (n < 0 || *p == '\0') return 0;
    ++p;  // the '-' after the count
    *end = p;
    // The writer gives an empty path as "0-": nothing follows, and that is a whole path.
    if (n == 0) return 1;
    if (*p == '\0') return 0;
    for (long i = 0; i < n; ++i) {
        hierPathElement e("", '.');
        // The end pointer moves only on success, so after a failure it still points at the level
        // that could not be read. In "2-2-X1.2-X2." it stands at "2-X1.2-X2.", then "2-X2.", then
        // the terminator.
        if (!hierPathElement::parse(*end, end, e)) return 0;
        pushElement(&e);
    }
    return 1;
}

// Counts characters, not parsed levels, so a dot inside a level's name counts too: "X1.X2/R5"
// gives 2.
int countLevelSeparators(const char* text) {
    if (!text) return -1;
    int n = 0;
    for (; *text; ++text)
        if (*text == '.' || *text == '/') ++n;
    return n;
}

namespace hierPathList {

hierPath* at(const list2p* list, int i) {
    if (!list || i < 0 || i > list->last) return nullptr;
    list2pNode* n = list->head;
    while (i-- > 0) n = n->next;
    return static_cast<hierPath*>(n->data);
}

void deleteAll(list2p* list) {
    if (!list) return;
    // The list holds untyped pointers, so the paths are deleted here, before clear() drops the
    // nodes that lead to them.
    for (list2pNode* n = list->head; n; n = n->next) delete static_cast<hierPath*>(n->data);
    list->clear();
}

}  // namespace hierPathList
