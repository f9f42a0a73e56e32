// Instance attributes: the target text, its cursor operations and the 't' record.
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "editor/draw/layers.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/targetpath.h"
#include "runtime/textutil.h"

namespace {

// The first `sep` at or after `from` that lies outside double quotes (the scan starts outside
// them), or null.
char* findSeparator(char* from, char sep) {
    // An opening quote with no partner hides every separator after it, so such a text gives null
    // just as a null `from` does.
    bool quoted = false;
    for (char* p = from; p && *p; ++p) {
        if (*p == '"') quoted = !quoted;
        else if (*p == sep && !quoted) return p;
    }
    return nullptr;
}

// The last ':' outside quotes at or before `from`, scanning back to `start`; null when none.
char* findColonBack(char* start, char* from) {
    // The backward scan also assumes it begins outside quotes; from inside a quoted name the two
    // states would be swapped and real colons passed over.
    bool quoted = false;
    for (char* p = from; p && p >= start; --p) {
        if (*p == '"') quoted = !quoted;
        else if (*p == ':' && !quoted) return p;
    }
    return nullptr;
}

long leadingNumber(const char* from, const char* end) {
    // The copy ends at `end`, so the conversion cannot run on into the text behind it. A range
    // with no leading digits gives 0.
    std::string digits(from, end);
    return std::strtol(digits.c_str(), nullptr, 10);
}

// The cursor's offset in its target, kept across a change of the target text.
std::size_t cursorOffset(const targetAttr* t) {
    return t->cursor && t->target ? static_cast<std::size_t>(t->cursor - t->target) : 0;
}

}  // namespace

targetAttr::targetAttr(const char* targetText) {
    flags |= ATTR_CHANGEABLE | ATTR_DELETABLE;
    // `cursor` points into the `target` buffer, so each place that replaces the buffer must set
    // the cursor again. A null text becomes an empty one, which leaves `target` non-null.
    target = strDup(targetText ? targetText : "");
    cursor = target;
}

targetAttr::targetAttr(const char* targetText, const char* n, const char* v) {
    initByName(n, v);
    // The two bits are added after initByName, so they hold whatever that call does to the flags.
    flags |= ATTR_CHANGEABLE | ATTR_DELETABLE;
    target = strDup(targetText ? targetText : "");
    cursor = target;
}

// Builds the attribute by id instead of by name and repeats the flags after initById for the same
// reason. The caller receives a new object and must delete it or hand it on.
targetAttr* targetAttr::targetAttrById(const char* targetText, int wanted, const char* v) {
    auto* t = new targetAttr(targetText);
    t->initById(wanted, v, LAYER_ATTRIBUTES);
    t->flags |= ATTR_CHANGEABLE | ATTR_DELETABLE;
    return t;
}

targetAttr::targetAttr(const targetAttr& other)
    : attribute(other), superseded(other.superseded), givenUp(other.givenUp) {
    target = strDup(other.target ? other.target : "");
    // The offset is carried over, not the pointer: a copied pointer would refer to the other
    // object's buffer and dangle once that is deleted.
    cursor = target + cursorOffset(&other);
}

targetAttr::~targetAttr() { delete[] target; }

void targetAttr::setTarget(const char* t) {
    // Copying comes before the delete, so `t` may point into the present target.
    char* copy = strDup(t ? t : "");
    delete[] target;
    target = copy;
    cursor = target;
}

// Splits the line into the target, which ends at the first blank outside quotes, and the rest,
// which the base class parses. From `t 1;23:"MY CHILD";2;45: ...` the target is `1;23:"MY
// CHILD";2;45:`, the blank in the name being kept by its quotes.
int targetAttr::parseAttribute(char* line) {
    if (!line || line[0] != 't' || (line[1] != ' ' && line[1] != '\t')) return msgRecordInvalidFormat;
    char* p = line + 1;
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return msgRecordInvalidFormat;
    char* start = p;
    bool quoted = false;
    for (; *p; ++p) {
        if (*p == '"') quoted = !quoted;
        else if (!quoted && (*p == ' ' || *p == '\t')) break;
    }
    std::string t(start, p);
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) return msgRecordInvalidFormat;
    // The base class parses first; if it fails, the old target and cursor are still in place.
    if (int status = attribute::parseAttribute(p)) return status;
    setTarget(t.c_str());
    return 0;
}

// A record that is left out also returns 0, so writeTargetAttributes goes on to the next attribute
// instead of stopping.
int targetAttr::writeRecord(zfile* f) {
    // A value given back, or one of a part that is off its page, is not the design's to keep.
    if (!f || superseded || removed || (flags & ATTR_DERIVED)) return 0;
    // A target ends at its line; anything after a line end could not be read back.
    const char* t = target ? target : "";
    if (int e = f->printf("t %.*s ", static_cast<int>(std::strcspn(t, "\r\n")), t)) return e;
    return writeAttributeLine(f);
}

// Tests whether the target begins with `path`, ignoring case, and on a match puts the cursor just
// behind it, which is where the level operations below start. Without a match the cursor stays
// put.
int targetAttr::matchTarget(const char* path) {
    if (!path || !target) return 0;
    const std::size_t n = std::strlen(path);
    if (strncasecmp(target, path, n) != 0) return 0;
    cursor = target + n;
    return 1;
}

// Compares the whole text, not a prefix, and neither reads nor moves the cursor.
int targetAttr::isForTarget(const char* other) const {
    return other && target && strcasecmp(target, other) == 0 ? 1 : 0;
}

// Expects the cursor on a page number: at `3;17:` the text before the ';' gives 3. The result is 0
// both for another page and for a missing ';', and only `status` tells the two apart.
int targetAttr::pageMatches(int pageNo, int* status) const {
    char* semi = findSeparator(cursor, ';');
    if (!semi) {
        if (status) *status = msgTargetSyntax;
        return 0;
    }
    if (status) *status = 0;
    return leadingNumber(cursor, semi) == pageNo ? 1 : 0;
}

int targetAttr::itemIdAtCursor(unsigned long* out) const {
    // The id lies between the ';' and the next ':', so `3;17:` gives 17. On a syntax error `out`
    // is not written.
    char* semi = findSeparator(cursor, ';');
    char* colon = semi ? findSeparator(semi + 1, ':') : nullptr;
    if (!colon) return msgTargetSyntax;
    if (out) *out = std::strtoul(std::string(semi + 1, colon).c_str(), nullptr, 10);
    return 0;
}

int targetAttr::hasDeeperLevel() const {
    // The first ':' from the cursor closes the current level. In `1;23:` nothing follows it and
    // the answer is 0; in `1;23:"CHILD";2;45:` a name follows and it is 1.
    char* colon = findSeparator(cursor, ':');
    return colon && colon[1] ? 1 : 0;
}

// Moves the cursor from one level's page number to the next one's if the level lies in the named
// schematic. With `1;23:"CHILD.sch";2;45:` and the name `child`, the full name differs, the name
// without its extension matches, and the cursor goes from the 1 to the 2. In each case that
// returns 0 the cursor is unchanged.
int targetAttr::descendInto(const char* schematicName, int* status) {
    if (status) *status = 0;
    char* colon = findSeparator(cursor, ':');
    if (!colon || !colon[1]) {
        if (status) *status = msgTargetSyntax;
        return 0;
    }
    char* semi = findSeparator(colon + 1, ';');
    if (!semi || !schematicName) return 0;
    std::string level;
    for (const char* p = colon + 1; p < semi; ++p) {
        if (*p != '"') level += *p;
    }
    bool match = strcasecmp(level.c_str(), schematicName) == 0;
    // The length test keeps a name that is just `.sch` from being cut down to nothing.
    if (!match && level.size() > 4 && strcasecmp(level.c_str() + level.size() - 4, ".sch") == 0) {
        level.resize(level.size() - 4);
        match = strcasecmp(level.c_str(), schematicName) == 0;
    }
    if (!match) return 0;
    cursor = semi + 1;
    return 1;
}

// Returns to the start of the level before the cursor. In `1;23:"CHILD";2;45:` a cursor at the end
// goes to the 2, and from there a second call goes to the 1.
void targetAttr::stepBack(int toStart) {
    if (toStart || !cursor || cursor == target) {
        cursor = target;
        return;
    }
    // At the end of the text the scan starts one character earlier, on the ':' that closes the
    // last level.
    char* colon = findColonBack(target, *cursor ? cursor : cursor - 1);
    char* previous = colon && colon > target ? findColonBack(target, colon - 1) : nullptr;
    // The ':' before the level is followed by the quoted name and its ';', and the page number
    // starts behind that ';'. Without an earlier ':' the level is the first one, which starts at
    // the target itself.
    char* semi = previous ? findSeparator(previous, ';') : nullptr;
    cursor = semi ? semi + 1 : target;
}

int targetAttr::setPageText(const char* pageText) {
    char* semi = findSeparator(cursor, ';');
    if (!semi || !pageText) return msgTargetSyntax;
    const std::size_t oldLength = static_cast<std::size_t>(semi - cursor);
    const std::size_t newLength = std::strlen(pageText);
    // Text of equal length is overwritten in place, so no pointer changes.
    if (oldLength == newLength) {
        std::memcpy(cursor, pageText, newLength);
        return 0;
    }
    // The offset must be taken now, because setTarget frees the old buffer and resets the cursor.
    // Changing `9;17:` to page 10 joins the text before the cursor, `10` and the tail `;17:`,
    // whose ';' is kept.
    const std::size_t offset = cursorOffset(this);
    std::string rebuilt(target, cursor);
    rebuilt += pageText;
    rebuilt += semi;
    setTarget(rebuilt.c_str());
    cursor = target + offset;
    return 0;
}

void targetAttr::convertOldForm() {
    // A quote marks a target already in the current form; it is only rewound. Both paths leave the
    // cursor at the start.
    if (!target || std::strchr(target, '"')) {
        cursor = target;
        return;
    }
    std::string converted;
    convertOldTargetPath(target, converted);
    setTarget(converted.c_str());
}

// Raises by one each page number from `first` to `last`, both included, read at each attribute's
// cursor. The cursors must therefore already stand on the level to be renumbered.
void renumberTargetPages(attrList* list, int first, int last) {
    if (!list) return;
    for (list2pNode* n = list->head; n; n = n->next) {
        attribute* a = list->at(n);
        if (!a->isInstanceAttribute()) continue;
        auto* t = static_cast<targetAttr*>(a);
        for (int pageNo = first; pageNo <= last; ++pageNo) {
            int status = 0;
            if (t->pageMatches(pageNo, &status) && !status) {
                t->setPageText(std::to_string(pageNo + 1).c_str());
                // Without this break a page just raised from 3 to 4 would match again at 4 and
                // climb on to `last` + 1.
                break;
            }
        }
    }
}

targetAttr* findTargetAttribute(attrList* list, const char* target, const char* name) {
    if (!list || !name) return nullptr;
    for (list2pNode* n = list->head; n; n = n->next) {
        attribute* a = list->at(n);
        if (!a->isInstanceAttribute()) continue;
        auto* t = static_cast<targetAttr*>(a);
        // Superseded entries are passed over, so a later one with the same target and name can
        // still be found. A null `target` matches nothing.
        if (!t->superseded && t->isForTarget(target) && strcasecmp(t->name(), name) == 0) return t;
    }
    return nullptr;
}

targetAttr* findTargetAttributeById(attrList* list, const char* target, int id) {
    if (!list) return nullptr;
    for (list2pNode* n = list->head; n; n = n->next) {
        attribute* a = list->at(n);
        // `id` is compared only for predefined attributes.
        if (!a->isInstanceAttribute() || !a->isPredefined() || a->id != id) continue;
        auto* t = static_cast<targetAttr*>(a);
        if (!t->superseded && t->isForTarget(target)) return t;
    }
    return nullptr;
}

// Reads consecutive 't' records into the list, starting with the one already in `line`, and
// returns `line` holding the first record of another kind for the caller to handle. Null means a
// bad record, with its status in `err`, or no further line; attributes read before that stay in
// the list.
char* readTargetAttributes(attrList* list, zfile* f, char* line, int len, int* err, unsigned extraFlags) {
    int local = 0;
    int* e = err ? err : &local;
    *e = 0;
    while (list && skipRecordLetter(line, 't')) {
        auto* t = new targetAttr;
        if (int status = t->parseAttribute(line)) {
            // The list does not hold this attribute yet, so it is deleted here.
            delete t;
            *e = status;
            return nullptr;
        }
        list->append(t);
        addReadFlags(t, extraFlags);
        if (!f || !f->readLine(line, len, e)) return nullptr;
    }
    return line;
}

// Stops at the first write error and returns it; a null list counts as success.
int writeTargetAttributes(attrList* list, zfile* f, unsigned excludeFlags) {
    if (!list) return 0;
    for (list2pNode* n = list->head; n; n = n->next) {
        attribute* a = list->at(n);
        if (a->flags & excludeFlags) continue;
        if (int e = a->writeRecord(f)) return e;
    }
    return 0;
}
