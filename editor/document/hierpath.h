// Hierarchy paths: the block instances from the root design down to one instance of a schematic.
//
// A path prints as the prefix of every hierarchical part, net and pin name ("X1.X2.", each level
// followed by its own separator, '.' or '/' below a programmable-logic implementation), and
// travels between programs in a counted form ("2-2-X1.2-X2.") that keeps names with blanks or
// separators whole.
#pragma once

#include <string>

#include "editor/foundation/treestack.h"
#include "runtime/list2p.h"

class hierPathElement {
public:
    hierPathElement(const char* name, char separator) : name(name ? name : ""), separator(separator) {}
    hierPathElement(const hierPathElement&) = default;
    hierPathElement& operator=(const hierPathElement&) = default;

    // Copies name and separator; a null other leaves the element as it is.
    void assign(const hierPathElement* other);

    // Reads one element of the counted form at `text`: the name's length, one skipped character,
    // that many characters of name, the separator. 1 and `end` behind it, or 0.
    static int parse(const char* text, const char** end, hierPathElement& out);

    std::string name;
    char separator = '.';
};

class hierPath : public stack {
public:
    hierPath();  // empty, no depth limit
    // A copy keeps every level of the original and has no depth limit either: a copied path that
    // dropped its outermost levels would name another instance.
    hierPath(const hierPath& other);
    hierPath& operator=(const hierPath&) = delete;
    ~hierPath() override;

    int match(const void* key, const void* element) override { return compare(element, key); }
    void release(void* element) override;
    // Same name (without regard to case) and same separator.
    static int compare(const void* element, const void* key);

    // Appends a level; a null or empty name changes nothing. The first level gets '.', each
    // later one the separator the top level has at that moment.
    void push(const char* name);
    void push(const std::string& name) { push(name.c_str()); }
    void pushElement(const hierPathElement* element);
    void appendAll(const hierPath* other);
    // Replaces this path's levels with copies of other's; a null other changes nothing.
    void assign(const hierPath* other);

    int count() const { return list->last + 1; }
    // The level at index i from the root (0 = outermost); the shared element "Error!" outside.
    const hierPathElement* element(int i) const;
    // The innermost level; an empty element on an empty path.
    const hierPathElement* top() const;
    char topSeparator() const;
    void setTopSeparator(char ch);

    // 1 when both have the same levels (names without regard to case, separators exactly).
    int equals(const hierPath* other) const;

    // "X1.X2." (each name followed by its separator); "" for an empty path. 1, or 0 for null out.
    int toString(std::string* out) const;
    // "2-2-X1.2-X2."; "0-" for an empty path.
    int toText(std::string* out) const;
    // Appends the levels of a counted form. 1, or 0 on a malformed text (the levels read before
    // the fault stay). "0-" reads back as an empty path.
    int parse(const char* text, const char** end);

    // Live paths (the shared error element goes with the last one).
    static int liveCount();
};

// The number of '.' and '/' in a name: its depth in the hierarchy. -1 for null.
int countLevelSeparators(const char* text);

// A list of paths that owns them.
namespace hierPathList {
hierPath* at(const list2p* list, int i);
void deleteAll(list2p* list);
}  // namespace hierPathList
