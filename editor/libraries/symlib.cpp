/*
 * Turns "*symbol" records into symbol objects and back, and answers questions about pins, views,
 * placement and type for the loaded symbols. A library looks a name up in its index, makes the
 * symbol on first use and lets it read its own body; from then on the index entry points at the
 * object and later requests return it. The reader goes through the record section by section with
 * one shared line buffer, and links an ako symbol to its base last. A linked symbol uses the
 * base's pins and graphics directly and holds marked copies of its attributes, which the writer
 * leaves out and detaching removes.
 */
#include "editor/libraries/symlib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/libsearch.h"
#include "editor/model/implicitpins.h"
#include "editor/model/text.h"
#include "platform/base/nocase.h"

namespace {

struct typeRow {
    char letter;
    int layer;
};
// Maps each record letter to the layer its symbols are shown on. The letters are case-sensitive,
// and a letter without a row here is refused by validTypeLetter. 'x' has no row because it is
// turned into 'g' before the table is searched.
constexpr typeRow typeTable[] = {
    {'a', LAYER_ANN_GRAPHICS}, {'b', LAYER_SYMBOLS},    {'c', LAYER_SYMBOLS}, {'d', LAYER_SYMBOLS},
    {'e', LAYER_MARKER},       {'g', LAYER_PORT},       {'h', LAYER_PORT},    {'i', LAYER_SYMBOLS},
    {'j', LAYER_MARKER},       {'k', LAYER_TITLEBLOCK}, {'m', LAYER_SYMBOLS}, {'n', LAYER_SYMBOLS},
    {'o', LAYER_PORT},         {'p', LAYER_SYMBOLS},    {'r', LAYER_SYMBOLS}, {'s', LAYER_STIMULUS},
    {'t', LAYER_SYMBOLS},      {'v', LAYER_MARKER},
};

// Compares only as many characters as `word` has, so whatever follows the keyword on the line is
// ignored: "@graphics 40 20 0 10" matches "@graphics".
bool startsNoCase(const char* line, const char* word) { return ::strncasecmp(line, word, std::strlen(word)) == 0; }

// Cuts a raw line at its line end.
void cutLineEnd(char* line) { line[std::strcspn(line, "\r\n")] = 0; }

// The first factor is widened before multiplying, so the product of two large sides does not
// overflow int.
long long boxArea(gprim& g) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    g.getBounds(&x1, &y1, &x2, &y2);
    return static_cast<long long>(x2 - x1) * (y2 - y1);
}

}  // namespace

namespace {

// The type letter of a record letter, 0 for none.
int validTypeLetter(int letter) {
    if (letter == 'x') return 'g';
    for (const auto& row : typeTable)
        if (row.letter == letter) return letter;
    return 0;
}

// Gives the tail of the invalid-type message. Codes outside 33 to 126 are shown as '?', so control
// characters never reach the message: 'q' gives ": q" and 7 gives ": ?".
std::string invalidTypeText(int letter) {
    char text[8];
    std::snprintf(text, sizeof text, ": %c", letter > 32 && letter < 127 ? letter : '?');
    return text;
}

}  // namespace

// Falls back to 'p' so that the caller always gets a usable letter; only *error tells a real 'p'
// from the fallback.
int symbolTypeLetter(int letter, int* error) {
    if (error) *error = 0;
    if (int t = validTypeLetter(letter)) return t;
    reportLibraryProblem(libReport{msgSymInvalidType, invalidTypeText(letter), std::string()});
    if (error) *error = msgSymInvalidType;
    return 'p';
}

// Expects a letter that has already been normalised: 'x' itself is not in the table and gets
// LAYER_SYMBOLS, whereas 'g', which it stands for, gets LAYER_PORT.
int symbolTypeLayer(int letter) {
    for (const auto& row : typeTable)
        if (row.letter == letter) return row.layer;
    return LAYER_SYMBOLS;
}

// The pin array holds plain pointers, so the pins are deleted by hand here, while the graphics
// free themselves. This runs when the last symbol sharing the body lets go of it, which may be an
// ako symbol that outlived its base.
symbolBody::~symbolBody() {
    for (int i = 0; i < pins.count(); ++i) delete pins.pinAt(i);
}

// Registers the new symbol on its entry at once, before anything has been read. flagOwnsEntry
// records whether the entry was made here, and the destructor relies on it to decide whether the
// entry is deleted too.
libsymdef::libsymdef(const char* name, genericLib* lib, indexlib* e)
    : libdef(name, lib, e), body(std::make_shared<symbolBody>()) {
    entry = e ? e : new indexlib(nullptr, name ? name : "", 0, 0);
    if (!e) flags |= flagOwnsEntry;
    else flags &= ~static_cast<unsigned>(flagOwnsEntry);
    entry->definition = this;
}

libsymdef::~libsymdef() {
    attributes.deleteAll(0);
    views.deleteAll(0);
    // An entry made for a symbol of a library goes with the symbol; libdef deletes it only for a
    // symbol that belongs to no library.
    if (library && entry && (flags & flagOwnsEntry) && entry->state == indexlib::detached) {
        // Both pointers are cleared around the delete: the entry must not lead back to a symbol
        // being destroyed, and the libdef destructor, which runs next, must not see a freed entry.
        entry->definition = nullptr;
        delete entry;
        entry = nullptr;
    }
}

std::string libsymdef::nameForMessages() const { return entry ? entry->name : std::string(); }

// Messages go through the library when there is one, so that it can handle them as its own; a
// symbol without a library reports directly.
void libsymdef::problem(int id, const std::string& text) const {
    if (library) library->report(id, text);
    else reportLibraryProblem(libReport{id, text, std::string()});
}

// Sets the layer from the type and hands that layer's properties to the graphics already in the
// body. The body may be shared, so on an ako symbol this reaches the base's graphics as well.
void libsymdef::setType(int letter) {
    type = letter;
    displayLayer = symbolTypeLayer(letter);
    // Guards the layer lookup below, which needs an index from 0 to LAYER_COUNT - 1.
    if (displayLayer < 0 || displayLayer >= LAYER_COUNT) return;
    for (auto& g : body->graphics) g->display.setLayerDefault(&theLayers().layer(displayLayer).info);
}

// --- writing ----------------------------------------------------------------------------------

int libsymdef::write(zfile& f, const std::string& nameText) {
    const char* base = akoBaseName();
    if (int e = f.printf("*symbol %s%s", nameText.c_str(), (flags & flagHidden) ? " b" : "")) return e;
    if (akoBase && base)
        if (int e = f.printf(" ako %s", base)) return e;
    if (int e = f.printf("\nd %s\n", description.c_str())) return e;
    // Only a modified symbol is stamped with the current format version. An unmodified one keeps
    // the version it was read with, and 0.0 is left out of the line, which reads back as 0.0.
    if (state == stateModified) {
        versionMajor = libFormatMajor;
        versionMinor = libFormatMinor;
    }
    if (int e = f.printf("@type %c", static_cast<char>(type))) return e;
    if (versionMajor || versionMinor)
        if (int e = f.printf(" %d.%d", versionMajor, versionMinor)) return e;
    if (int e = f.printf("\n@attributes\n")) return e;
    // ATTR_DERIVED keeps the attributes copied from the base out of the record; they are copied
    // again when the symbol is next linked. The views below follow the same rule.
    if (int e = attributes.write(&f, ATTR_DERIVED)) return e;
    // The "@views" heading is written only if at least one view is the symbol's own; a symbol with
    // nothing but inherited views gets no such section.
    bool ownViews = false;
    list2pIter it(&views);
    for (void* p = it.first(); p; p = it.next())
        if (!(static_cast<attribute*>(p)->flags & ATTR_DERIVED)) ownViews = true;
    if (ownViews) {
        if (int e = f.printf("@views\n")) return e;
        if (int e = views.write(&f, ATTR_DERIVED)) return e;
    }
    // The body of an ako symbol is the base's, so its pins and graphics are written only in the
    // base's record.
    if (akoBase) return 0;
    if (int e = f.printf("@pins\n")) return e;
    for (int i = 0; i < body->pins.count(); ++i)
        if (pindef* p = body->pins.pinAt(i))
            if (int e = p->write(&f)) return e;
    if (displayLayer == -1) {
        if (int e = f.printf("@graphics %d %d %d %d\n", width, height, originX, originY)) return e;
    } else if (int e = f.printf("@graphics %d %d %d %d %d\n", width, height, originX, originY, displayLayer)) {
        return e;
    }
    for (auto& g : body->graphics)
        if (int e = g->writeRecord(&f)) return e;
    return 0;
}

// --- reading ----------------------------------------------------------------------------------

int libsymdef::read(symlib* lib, zfile* file, std::string* lineInHand) {
    if (state != stateNew) return 0;
    // Must be noted before `file` is replaced by the library body below, since readRecord refuses
    // an ako record only when the caller supplied the file.
    const bool explicitFile = file != nullptr;
    if (!file) {
        long length = 0;
        if (entry && entry->stream) file = entry->openBody(&length, this);
        if (!file) {
            problem(msgSymFileInit, nameForMessages());
            return msgSymFileInit;
        }
    }
    // A caller that passes no library still gets ako bases resolved through the symbol's own one,
    // provided that is a symbol library; otherwise lib stays null and no base can be found.
    if (!lib && library) lib = dynamic_cast<symlib*>(library);
    return readRecord(lib, file, lineInHand, explicitFile);
}

// Every section reader takes the current line in `line` and leaves there the first line it did not
// use, with `more` saying whether there is one. The main loop can therefore take the sections in
// any order and stop at the '*' that opens the next record.
int libsymdef::readRecord(symlib* lib, zfile* f, std::string* lineInHand, bool explicitFile) {
    char line[symLineMax];
    int ferr = 0;
    auto next = [&](int raw = 0) { return f->readLine(line, sizeof line, &ferr, raw) != nullptr; };
    // Reports the specific message with the section and the line reached, but returns the general
    // 3228. The state stays stateNew on this path, so the symbol does not count as read.
    auto fail = [&](int id, const char* section) {
        char where[64];
        std::snprintf(where, sizeof where, "%s", section);
        problem(id, "reading symbol " + nameForMessages() + " (" + where + "), line = \"" + line + "\"");
        return msgSymReadFailed;
    };
    if (lineInHand && !lineInHand->empty()) {
        std::snprintf(line, sizeof line, "%s", lineInHand->c_str());
    } else if (!next()) {
        problem(msgSymUnexpectedEnd, "reading symbol " + nameForMessages());
        return msgSymReadFailed;
    }
    if (!startsNoCase(line, "*symbol")) return fail(msgSymInvalidFormat, "header");

    // The width for the name is one less than symLineMax, which leaves room for the terminator.
    // Fields missing from the line stay empty strings.
    char name[symLineMax] = "", t1[recordTokenMax + 1] = "", t2[recordTokenMax + 1] = "", t3[recordTokenMax + 1] = "";
    std::sscanf(line, "%*s %1023s %100s %100s %100s", name, t1, t2, t3);
    // The hidden mark "b" is optional, so the fields can be one place early. For "*symbol R ako
    // RB", t1 is "ako" and t2 is "RB"; shifting them makes t2 "ako" and t3 "RB", as in the form
    // with "b". t3 has to be filled first, or its value would be lost.
    if (::strcasecmp(t1, "ako") == 0) {
        std::memcpy(t3, t2, sizeof t3);
        std::memcpy(t2, t1, sizeof t2);
        t1[0] = 0;
    } else if (t1[0] == 'b') {
        flags |= flagHidden;
        if (entry) entry->flags |= indexlib::flagHidden;
    }
    const bool ako = ::strcasecmp(t2, "ako") == 0;
    // A record handed in a file of its own (a block's private symbol) has no library to find a
    // base in.
    if (ako && explicitFile) {
        problem(msgSymBlockAko, nameForMessages());
        return msgSymReadFailed;
    }
    const std::string baseName = ako ? t3 : "";
    // The name field carries the aliases after the first comma: "R,RES,RESISTOR" sets the aliases
    // from "RES,RESISTOR".
    if (const char* comma = std::strchr(name, ',')) setAliases(comma + 1);

    if (!next() || line[0] != 'd') return fail(msgSymInvalidFormat, "description");
    {
        const char* d = line + 1;
        while (*d == ' ' || *d == '\t') ++d;
        description = d;
    }
    bool more = next(1);
    int sectionError = 0;
    const char* section = "";
    while (more && line[0] != '*') {
        if (startsNoCase(line, "@pins")) {
            section = "@pin";
            more = next();
            // Pin records follow one another until a line starts with something other than 'p'.
            // Each pin reads its own lines and leaves the next one in `line`; a null result means
            // the file has ended.
            while (more && line[0] == 'p') {
                auto* pin = new pindef("", 'n', nullptr);
                int err = 0;
                char* rest = pin->read(f, line, sizeof line, &err);
                if (err) {
                    // The pin is not yet in the array that owns it, so it has to be deleted here.
                    delete pin;
                    sectionError = err;
                    break;
                }
                body->pins.add(pin);
                more = rest != nullptr;
            }
        } else if (startsNoCase(line, "@attributes") || startsNoCase(line, "@views")) {
            // Both sections have the same form, and the letter after '@' tells which list receives
            // the entries.
            const bool attrs = line[1] == 'a' || line[1] == 'A';
            section = attrs ? "@attributes" : "@views";
            more = next();
            if (more) {
                int err = 0;
                char* rest = (attrs ? attributes : views)
                                 .read(f, line, sizeof line, &err, attrs ? static_cast<unsigned>(ATTR_ELSEWHERE) : 0u);
                if (err) sectionError = err;
                more = rest != nullptr;
            }
        } else if (startsNoCase(line, "@type")) {
            section = "@type";
            char letter[3] = "";
            short major = 0, minor = 0;
            // The version counts only when both parts are present: "@type p 8.1" converts three
            // fields and sets 8 and 1, while "@type p 8" converts two and leaves the version as it
            // was.
            const int got = std::sscanf(line, "%*s %2s %hd.%hd", letter, &major, &minor);
            if (got >= 3) {
                versionMajor = major;
                versionMinor = minor;
            }
            const int t = got >= 1 ? validTypeLetter(letter[0]) : 0;
            if (got >= 1 && !t) problem(msgSymInvalidType, invalidTypeText(letter[0]));
            if (!t) {
                setType('p');
                sectionError = msgSymTypeSection;
            } else {
                setType(t);
                more = next();
            }
        } else if (startsNoCase(line, "@graphics")) {
            section = "@graphics";
            sectionError = readGraphics(f, line, &more);
        } else {
            return fail(msgSymInvalidFormat, "unknown");
        }
        if (sectionError) {
            // The line is quoted in the message, so a line end still on it is removed first.
            cutLineEnd(line);
            return fail(sectionError, section);
        }
    }
    // `next` gives false both at the end of the file and on a read error; ferr tells them apart,
    // and only the end of the file is a normal way to finish.
    if (ferr) return fail(ferr, section);

    // Linking waits until all sections are read, because linkAkoBase skips a base attribute when
    // the symbol already has one of that name. Without its base the symbol still counts as read,
    // with its own attributes and views, and loadEntry keeps it.
    if (ako) {
        indexlib* baseEntry = lib ? lib->index().find(baseName) : nullptr;
        if (!baseEntry) {
            problem(msgSymAkoNotFound, name);
            state = stateRead;
            return msgSymAkoNotFound;
        }
        if (linkAkoBase(baseName.c_str(), lib, dynamic_cast<libsymdef*>(baseEntry->definition))) {
            problem(msgSymAkoReadin, name);
            state = stateRead;
            return msgSymAkoReadin;
        }
    }
    // Whether a pin is hidden follows from the "ipin" attributes. This comes after the ako link so
    // that inherited attributes and the base's pins are covered.
    for (int i = 0; i < body->pins.count(); ++i)
        if (pindef* p = body->pins.pinAt(i)) p->hidden = findImplicitPinAttr(p->getName()) ? 1 : 0;
    state = stateRead;
    // Hands over the header of the next record, already consumed from the file, so that the caller
    // can pass it to the next symbol's read.
    if (lineInHand) *lineInHand = more ? line : "";
    return 0;
}

// Reads the size and origin, then one graphic per record until a line starts with '@' or '*'. At
// least four numbers are required, so "@graphics 40 20 0 10" is accepted without a fifth.
int libsymdef::readGraphics(zfile* f, char* line, bool* more) {
    int v[5] = {0, 0, 0, 0, 10};
    if (std::sscanf(line, "@graphics %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4]) < 4)
        return msgSymGraphicsSection;
    width = v[0];
    height = v[1];
    originX = v[2];
    originY = v[3];
    displayLayer = v[4];
    setType(type);
    int sectionError = 0;
    int ferr = 0;
    *more = f->readLine(line, symLineMax, &ferr) != nullptr;
    while (*more && line[0] != '@' && line[0] != '*') {
        std::unique_ptr<gprim> g;
        const char c = line[0];
        int err = 0;
        int reserved = 0;
        switch (c) {
        case 'z': g = std::make_unique<text>(); break;
        case 's': g = std::make_unique<text>(LAYER_SYMTEXT); break;
        // These letters are recognised but have no reader. Their line is reported and skipped
        // without setting sectionError, so the rest of the symbol still loads; a line that
        // makePrimitiveForRecord cannot match is treated likewise and quoted.
        case 'p': reserved = msgSymPolygons; break;
        case 'R': reserved = msgSymFilledRects; break;
        case 'C': reserved = msgSymFilledCircles; break;
        case 'P': reserved = msgSymFilledPolygons; break;
        default:
            g.reset(makePrimitiveForRecord(line, displayLayer));
            if (!g) reserved = msgSymUnknownGraphic;
        }
        if (!g) {
            problem(reserved, reserved == msgSymUnknownGraphic ? std::string(line) : std::string());
            *more = f->readLine(line, symLineMax, &ferr) != nullptr;
            continue;
        }
        const int left =
            c == 's' ? g->readLegacyRecord(f, line, symLineMax, &err) : g->parseRecord(f, line, symLineMax, &err);
        // The graphic joins the body before its error is looked at, so the body owns it and frees
        // it even when the read fails.
        body->graphics.push_back(std::move(g));
        if (err && !sectionError) sectionError = err;
        if (err) break;
        *more = left != 0;
    }
    // Graphics are drawn in list order, so records below version 8, including those without a
    // version, are put largest box first to keep big shapes from covering small ones: a 40 by 20
    // box (800) goes before a 10 by 10 one (100). The stable sort keeps the file order for equal
    // areas.
    if (versionMajor < 8 && body->graphics.size() > 1)
        std::stable_sort(body->graphics.begin(), body->graphics.end(),
                         [](const auto& a, const auto& b) { return boxArea(*a) > boxArea(*b); });
    return sectionError;
}

// --- ako links --------------------------------------------------------------------------------

int libsymdef::linkAkoBase(const char* baseName, symlib* lib, libsymdef* baseDef) {
    if (!baseDef || baseDef->library != lib) {
        int err = 0;
        baseDef = lib && baseName ? lib->loadSymbol(baseName, &err) : nullptr;
    }
    // A symbol cannot be a kind of itself, nor of a symbol that is itself ako (the base's body
    // would not be its own).
    if (!baseDef || baseDef == this || baseDef->akoBase) {
        problem(msgSymNoBase, baseName ? baseName : "");
        return msgSymNoBase;
    }
    // Without a baseName the name of the present base is used. It has to be taken before the
    // detach below, which clears akoBase.
    if (entry && baseName) entry->ako = baseName;
    else if (entry && akoBase && akoBase->entry) entry->ako = akoBase->entry->name;
    // Removes what came from the old base, so that its copied attributes do not count as the
    // symbol's own when the new ones are added. The entry's base name, just set, is kept.
    if (akoBase) detachAkoBase(false);
    akoBase = baseDef;
    // Copies each attribute the symbol lacks and marks the copy ATTR_DERIVED. An attribute of the
    // symbol's own wins over the base's of the same name.
    auto inherit = [](attrList& own, const attrList& from) {
        list2pIter it(&from);
        for (void* p = it.first(); p; p = it.next()) {
            auto* a = static_cast<attribute*>(p);
            if (own.findByName(a->name())) continue;
            auto* copy = new attribute(*a);
            copy->flags |= ATTR_DERIVED;
            own.append(copy);
        }
    };
    inherit(attributes, baseDef->attributes);
    inherit(views, baseDef->views);
    // From here on the symbol uses the same pin and graphic objects as the base; a body of its own
    // is released, and freed if no other symbol holds it.
    body = baseDef->body;
    width = baseDef->width;
    height = baseDef->height;
    originX = baseDef->originX;
    originY = baseDef->originY;
    displayLayer = baseDef->displayLayer;
    return 0;
}

// With clearEntryName false the entry remembers the base name, so the link can be made again
// later. On a symbol that is not linked only the entry name is affected.
int libsymdef::detachAkoBase(bool clearEntryName) {
    if (akoBase) {
        for (attrList* list : {&attributes, &views}) {
            list2pIter it(list);
            // The derived attributes are collected first and deleted afterwards, because deleting
            // while the iterator walks the list would remove the node it stands on.
            std::vector<attribute*> derived;
            for (void* p = it.first(); p; p = it.next())
                if (static_cast<attribute*>(p)->flags & ATTR_DERIVED) derived.push_back(static_cast<attribute*>(p));
            for (attribute* a : derived) list->deleteOne(a);
        }
        // A new empty body replaces the shared one, so later edits do not reach the base. The size
        // and origin belonged to the base's graphics and go to 0 with them.
        body = std::make_shared<symbolBody>();
        originX = originY = width = height = 0;
        displayLayer = LAYER_SYMBOLS;
        akoBase = nullptr;
    }
    if (clearEntryName && entry) entry->ako.clear();
    return 0;
}

// --- lookups and geometry ---------------------------------------------------------------------

pindef* libsymdef::findPinByName(const char* pinName) const {
    for (int i = 0; i < body->pins.count(); ++i)
        if (pindef* p = body->pins.pinAt(i))
            if (::strcasecmp(p->getName(), pinName ? pinName : "") == 0) return p;
    return nullptr;
}

pindef* libsymdef::findPinByNumber(const char* number) const {
    for (int i = 0; i < body->pins.count(); ++i)
        if (pindef* p = body->pins.pinAt(i))
            if (const char* n = p->getPinNumber(); n && number && ::strcasecmp(n, number) == 0) return p;
    return nullptr;
}

int libsymdef::pinIndexByName(const char* pinName, int* index) const {
    pindef* p = findPinByName(pinName);
    if (!p) return msgSymInvalidPinName;
    if (index) *index = body->pins.indexOf(p);
    return 0;
}

int libsymdef::pinNameByNumber(const char* number, std::string* pinName) const {
    pindef* p = findPinByNumber(number);
    if (!p) return msgSymInvalidPinNumber;
    if (!*p->getName()) return msgSymInvalidPinName;
    if (pinName) *pinName = p->getName();
    return 0;
}

// The implicit net is filled in only when `hidden` is passed as well. The returned strings belong
// to the pin and the attribute, so the caller must not free them or keep them past a change to
// either.
const char* libsymdef::pinInfo(int index, int* hidden, const char** implicitNet) const {
    pindef* p = index >= 0 ? body->pins.pinAt(index) : nullptr;
    if (!p) return nullptr;
    if (hidden) {
        *hidden = p->hidden;
        if (implicitNet) {
            attribute* a = findImplicitPinAttr(p->getName());
            *implicitNet = a ? a->value : nullptr;
        }
    }
    return p->getName();
}

int libsymdef::pinErcType(int index) const {
    pindef* p = index >= 0 ? body->pins.pinAt(index) : nullptr;
    return p ? p->getErcType() : 'x';
}

// Changes the attribute and the pin's hidden flag together, keeping the rule readRecord sets up
// after loading: a pin with an "ipin" attribute is hidden.
void libsymdef::setImplicitPin(const char* pinName, const char* value, bool remove) {
    setImplicitPinIn(attributes, pinName, value, remove);
    if (pindef* p = findPinByName(pinName)) p->hidden = remove ? 0 : 1;
}

void libsymdef::addTypeAttributes() {
    // One implied attribute: made when missing, then (unless inherited) predefined with the
    // visibility the type gives it.
    auto imply = [this](int id, const char* value, int layer, unsigned setFlags, bool hide) {
        attribute* a = attributes.findById(id);
        if (!a) {
            a = attribute::attributeById(id, value, layer);
            a->flags |= ATTR_ELSEWHERE;
            if (id == ATTR_PART) a->anchor = point{0, height + 10};
            attributes.append(a);
        }
        if (a->flags & ATTR_DERIVED) return;
        a->flags |= ATTR_PREDEFINED | setFlags;
        a->id = id;
        if (hide) a->flags &= ~static_cast<unsigned>(ATTR_CHANGEABLE);
    };
    switch (type) {
    case 'e': imply(ATTR_MARKERTYPE, "NODE", 0, 0, false); break;
    // The fall-throughs add up: 'h' gets ERC and also the LABEL of the other ports, and 's' gets
    // SIMULATIONONLY and also the attributes of a part. Types without a case get nothing.
    case 'h': imply(ATTR_ERC, "", LAYER_ATTRIBUTES, 0x81, false); [[fallthrough]];
    case 'g':
    case 'o': imply(ATTR_LABEL, "", 0, 0x83, false); break;
    case 's': imply(ATTR_SIMULATIONONLY, "", LAYER_ATTRIBUTES, 0, true); [[fallthrough]];
    case 'p':
        imply(ATTR_REFDES, "U?", LAYER_REFDES, 0, false);
        imply(ATTR_PART, "", LAYER_SYMNAMES, 0, true);
        imply(ATTR_MODEL, "", 0, 0, true);
        imply(ATTR_TEMPLATE, "", 0, 0, true);
        break;
    default: break;
    }
}

const char* libsymdef::viewValue(const char* viewName) const {
    attribute* a = views.findByName(viewName ? viewName : "");
    return a ? a->value : nullptr;
}

int libsymdef::setView(const char* viewName, const char* value) {
    if (attribute* a = views.findByName(viewName ? viewName : "")) {
        a->setValue(value ? value : "");
        return 0;
    }
    attribute* a = attribute::attributeByName(viewName ? viewName : "", value ? value : "");
    a->flags |= ATTR_DELETABLE;
    views.append(a);
    return 0;
}

// A view counts when its value is anything but "*". An empty value counts too; a null one does
// not.
int libsymdef::hasNamedViews() const {
    list2pIter it(&views);
    for (void* p = it.first(); p; p = it.next()) {
        const char* v = static_cast<attribute*>(p)->value;
        if (v && std::strcmp(v, "*") != 0) return 1;
    }
    return 0;
}

int libsymdef::chooseView(std::string* value, std::string* viewName) const {
    if (value) value->clear();
    if (viewName) viewName->clear();
    if (views.count() == 0) return msgSymNoViews;
    if (views.count() > 1) return -1;
    // The count was checked to be exactly one, so the head node exists and can be read directly.
    // The view's name is handed out even when its value is "*" and the result is 3240.
    auto* only = static_cast<attribute*>(views.head->data);
    if (viewName) *viewName = only->name();
    if (::strcasecmp(only->value ? only->value : "", "*") == 0) return msgSymNoViews;
    if (value) *value = only->value ? only->value : "";
    return 0;
}

attribute* libsymdef::findImplicitPinAttr(const char* pinName) const { return findImplicitPin(attributes, pinName); }

// dx and dy are the distances from the origin to the far edges; each case picks the one that ends
// up left of or above the anchor. With size 40 by 20 and origin (0, 10) placed at (100, 100),
// rotation 0 gives (100, 90)-(140, 110), and rotation 900 swaps the sides and gives (90, 60)-(110,
// 100).
void libsymdef::placedBoxCorners(int x, int y, int mirror, int rotation, int* x1, int* y1, int* x2, int* y2) const {
    const int dx = width - originX, dy = height - originY;
    const int m = mirror ? 1 : 0;
    int bx = 0, by = 0, w = width, h = height;
    switch (rotation) {
    case 900:
        bx = x - (m ? dy : originY);
        by = y - dx;
        std::swap(w, h);
        break;
    case 1800:
        bx = x - (m ? originX : dx);
        by = y - dy;
        break;
    case 2700:
        bx = x - (m ? originY : dy);
        by = y - originX;
        std::swap(w, h);
        break;
    default:
        if (rotation != 0) {
            char text[160];
            std::snprintf(text, sizeof text, "%d (%s)", rotation,
                          entry && !entry->name.empty() ? entry->name.c_str() : "<new>");
            problem(msgSymUnknownRotation, text);
        }
        bx = x - (m ? dx : originX);
        by = y - originY;
    }
    if (x1) *x1 = bx;
    if (y1) *y1 = by;
    if (x2) *x2 = bx + w;
    if (y2) *y2 = by + h;
}

void libsymdef::drawPlacedNumbered(drawenv* dev, point anchor, int mirror, int angle, int mode, int colourLayer,
                                   const constStringArray* pinNumbers) const {
    drawenv* d = dev;
    if (!d) return;
    // A negative display layer skips this test, so such a symbol is drawn whatever layers are
    // visible.
    if (displayLayer >= 0 && !theLayers().isVisible(displayLayer)) return;
    const point o = origin();
    // The offset carries the symbol's origin onto the anchor, and the origin is the point to turn
    // and mirror about. For origin (0, 10) and anchor (100, 100) the offset is (100, 90).
    point offset{anchor.x - o.x, anchor.y - o.y};
    point pivot = o;
    if (body) {
        const bool recolour = mode == drawSelected || (mode != drawErase && colourLayer);
        const displayInfo& colours = theLayers().layer(mode == drawSelected ? LAYER_SELECTION : colourLayer).info;
        const COLORREF oldPen = recolour ? d->setPenColor(colours.LineColor) : 0;
        for (const auto& g : body->graphics) {
            if (mode == drawErase) g->eraseAt(dev, &offset, &pivot, angle, mirror);
            else if (mode == drawSelected) g->draw(dev, &offset, &pivot, angle, mirror, 1, 1, 1, nullptr);
            else if (colourLayer && !g->textOf())
                g->drawWith(dev, &colours, &offset, &pivot, angle, mirror, 1, 0, 1, nullptr);
            else g->draw(dev, &offset, &pivot, angle, mirror, 1, 0, 1, nullptr);
        }
        // The pen colour is put back before the base class draws the pins, so they start with the
        // device's own pen.
        if (recolour) d->setPenColor(oldPen);
    }
    symdef::drawPlacedNumbered(dev, anchor, mirror, angle, mode, colourLayer, pinNumbers);
}

void libsymdef::placedBox(box* out, point anchor, int mirror, int angle) const {
    if (!out) return;
    placedBoxCorners(anchor.x, anchor.y, mirror, angle, &out->x1, &out->y1, &out->x2, &out->y2);
}

// --- the library ------------------------------------------------------------------------------

libsymdef* symlib::loadSymbol(std::string_view name, int* error) {
    indexlib* e = index().find(name);
    if (!e) {
        if (error) *error = msgSymPartNotFound;
        return nullptr;
    }
    return loadEntry(e, error);
}

// The constructor puts the symbol on its entry before reading, so a base record that refers back
// to this name finds this object instead of starting another read. A symbol kept without its base
// gives its error on this first call only; later calls find it loaded and set *error to 0.
libsymdef* symlib::loadEntry(indexlib* e, int* error) {
    if (error) *error = 0;
    if (auto* loaded = dynamic_cast<libsymdef*>(e->definition)) return loaded;
    // Replacing the definition would break whoever uses it, so the caller gets null, with *error
    // still 0.
    if (e->definition) return nullptr;  // another kind's definition on a symbol entry
    auto* def = new libsymdef(e->name.c_str(), this, e);
    const int rc = def->read(this, nullptr, nullptr);
    if (error) *error = rc;
    if (rc == 0 || rc == msgSymAkoNotFound || rc == msgSymAkoReadin) return def;
    delete def;  // clears the entry's pointer; asking again reads the record again
    return nullptr;
}

namespace {

// The "d" line of an entry's body, read without loading the symbol.
int readEntryDescription(indexlib* e, std::string& out) {
    out.clear();
    long length = 0;
    zfile* f = e && e->stream ? e->openBody(&length) : nullptr;
    if (!f) return msgSymFileInit;
    char line[symLineMax];
    int ferr = 0;
    if (!f->readLine(line, sizeof line, &ferr) || !startsNoCase(line, "*symbol")) return msgSymReadFailed;
    if (!f->readLine(line, sizeof line, &ferr) || line[0] != 'd') return msgSymReadFailed;
    const char* d = line + 1;
    while (*d == ' ' || *d == '\t') ++d;
    out = d;
    return 0;
}

}  // namespace

int libsymdef::readDescription(std::string& out) const { return readEntryDescription(entry, out); }

// A loaded symbol answers from memory, so a description edited but not yet written is the one
// returned.
int symlib::description(indexlib* e, std::string& out) {
    if (auto* loaded = dynamic_cast<libsymdef*>(e->definition)) {
        out = loaded->description;
        return 0;
    }
    return readEntryDescription(e, out);
}

std::vector<libNameRecord> symlib::listSymbols(int typeFilter, bool withAko) {
    std::vector<libNameRecord> all = getNameList(withAko, false);
    // Without a filter the index is enough and no symbol is loaded. With one, each entry that is
    // not hidden has to be loaded, because the type is known only from its record.
    if (!typeFilter) return all;
    std::vector<libNameRecord> out;
    std::vector<std::string_view> keep;
    int cursor = 0;
    for (indexlib* e = index().first(cursor); e; e = index().next(cursor)) {
        if (e->hidden()) continue;
        int err = 0;
        libsymdef* s = loadEntry(e, &err);
        if (!s || err || s->typeLetter() != typeFilter) continue;
        keep.push_back(e->name);
        for (const auto& alias : e->aliases) keep.push_back(alias);
    }
    // The records of getNameList point into the entries; keep those of the selected entries.
    std::size_t k = 0;
    for (const auto& r : all)
        if (k < keep.size() && r.name == keep[k].data()) {
            out.push_back(r);
            ++k;
        }
    return out;
}

std::vector<std::string> symlib::findByDescription(std::string_view expression, bool skipHidden) {
    std::vector<std::string> out;
    libSearchExpressions query(expression);
    std::string text;
    int cursor = 0;
    for (indexlib* e = index().first(cursor); e; e = index().next(cursor)) {
        if (skipHidden && e->hidden()) continue;
        if (description(e, text) != 0) continue;
        // Only the first 99 characters are searched; a word that starts later in a long
        // description does not match.
        if (text.size() > 99) text.resize(99);
        if (!query.evaluate(text)) continue;
        out.push_back(e->name);
        for (const auto& alias : e->aliases) out.push_back(alias);
    }
    return out;
}

// Works only on symbols already in memory; others look their base up by name when they are loaded.
// newBase must belong to this library and not be ako itself, or linkAkoBase reports 1001 and the
// symbol keeps its old link.
int symlib::relinkAkoAliases(const char* baseName, libsymdef* newBase) {
    if (!baseName) return 1;
    int cursor = 0;
    for (indexlib* e = index().first(cursor); e; e = index().next(cursor)) {
        if (e->ako.empty() || !plat::equalNoCase(e->ako, baseName)) continue;
        auto* s = dynamic_cast<libsymdef*>(e->definition);
        // The new base may itself have been ako of the old name, and it must not be linked to
        // itself.
        if (!s || s == newBase) continue;
        if (newBase) s->linkAkoBase(nullptr, this, newBase);
        else s->detachAkoBase(false);
    }
    return 0;
}
