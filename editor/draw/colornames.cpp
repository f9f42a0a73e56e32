/*
 * Turns colour texts into COLORREF values and lets configuration items share the results through a
 * bounded table. A text is looked up in a registry built at the first request, then tried as three
 * integers. The table keeps names, values and use counts in three parallel vectors; entries are
 * overwritten when unused but not erased, so the indexes held by items stay in place. A cfgcolor
 * takes its use of an entry in the constructor, moves it through changeColor and gives it back in
 * the destructor.
 */
#include "editor/draw/colornames.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "editor/draw/drawhooks.h"

namespace {

struct namedColor {
    const char* name;
    // Red is in the lowest byte, green in the second and blue in the third, so RED is 0x0000FF and
    // BLUE is 0xFF0000. The top byte is zero in every row, which keeps 0xFFFFFFFF free to mean an
    // unknown name.
    COLORREF value;
};

// In this order; a name met again takes the later value.
const namedColor registryEntries[] = {
    {"BLACK", 0x000000},                 // 0
    {"BLUE", 0xFF0000},                  // 1
    {"GREEN", 0x00FF00},                 // 2
    {"CYAN", 0xFFFF00},                  // 3
    {"RED", 0x0000FF},                   // 4
    {"MAGENTA", 0xFF00FF},               // 5
    {"YELLOW", 0x00FFFF},                // 6
    {"BRIGHTWHITE", 0xFFFFFF},           // 7
    {"BROWN", 0x2A2AA5},                 // 8
    {"LIGHTGRAY", 0xC0C0C0},             // 9
    {"DARKGRAY", 0x808080},              // 10
    {"DARKBLUE", 0x800000},              // 11
    {"DARKGREEN", 0x008000},             // 12
    {"DARKCYAN", 0x008080},              // 13
    {"DARKRED", 0x000080},               // 14
    {"DARKMAGENTA", 0x8B008B},           // 15
    {"BRIGHTGREEN", 0x55FF55},           // 16
    {"BRIGHTRED", 0x5555FF},             // 17
    {"BRIGHTBLUE", 0xFF0055},            // 18
    {"BRIGHTYELLOW", 0x55FFFF},          // 19
    {"BRIGHTMAGENTA", 0xFF55FF},         // 20
    {"BRIGHTCYAN", 0xFFFF55},            // 21
    {"WHITE", 0xAAAAAA},                 // 22
    {"MUSTARD", 0x00AAFF},               // 23
    {"PINK", 0xAAAAFF},                  // 24
    {"LIGHTGREEN", 0xAAFFAA},            // 25
    {"DARKPINK", 0xAA00FF},              // 26
    {"LIGHTBLUE", 0xFFAA55},             // 27
    {"PURPLE", 0xFF55AA},                // 28
    {"ORANGE", 0x00A9FF},                // 29
    {"DARKRED", 0x00008B},               // 30
    {"LIGHTPINK", 0xC1B6FF},             // 31
    {"CRIMSON", 0x3C14DC},               // 32
    {"PALEVIOLETRED", 0x9370DB},         // 33
    {"HOTPINK", 0xB469FF},               // 34
    {"DEEPPINK", 0x9314FF},              // 35
    {"MEDIUMVIOLETRED", 0x8515C7},       // 36
    {"ORCHID", 0xD670DA},                // 37
    {"THISTLE", 0xD8BFD8},               // 38
    {"PLUM", 0xDDA0DD},                  // 39
    {"VIOLET", 0xEE82EE},                // 40
    {"MEDIUMORCHID", 0xD355BA},          // 41
    {"DARKVIOLET", 0xD30094},            // 42
    {"DARKORCHID", 0xCC3299},            // 43
    {"BLUEVIOLET", 0xE22B8A},            // 44
    {"INDIGO", 0x82004B},                // 45
    {"MEDIUMPURPLE", 0xDB7093},          // 46
    {"SLATEBLUE", 0xCD5A6A},             // 47
    {"MEDIUMSLATEBLUE", 0xEE687B},       // 48
    {"DARKBLUE", 0x8B0000},              // 49
    {"MEDIUMBLUE", 0xCD0000},            // 50
    {"MIDNIGHTBLUE", 0x701919},          // 51
    {"DARKSLATEBLUE", 0x8B3D48},         // 52
    {"ROYALBLUE", 0xE16941},             // 53
    {"CORNFLOWERBLUE", 0xED9564},        // 54
    {"LIGHTSTEELBLUE", 0xDEC4B0},        // 55
    {"ALICEBLUE", 0xFFF8F0},             // 56
    {"GHOSTWHITE", 0xFFF8F8},            // 57
    {"LAVENDER", 0xFAE6E6},              // 58
    {"DODGERBLUE", 0xFF901E},            // 59
    {"STEELBLUE", 0xB48246},             // 60
    {"DEEPSKYBLUE", 0xFFBF00},           // 61
    {"SLATEGRAY", 0x908070},             // 62
    {"LIGHTSLATEGRAY", 0x998877},        // 63
    {"LIGHTSKYBLUE", 0xFACE87},          // 64
    {"SKYBLUE", 0xEBCE87},               // 65
    {"DARKCYAN", 0x8B8B00},              // 66
    {"DARKTURQUOISE", 0xD1CE00},         // 67
    {"MEDIUMTURQUOISE", 0xCCD148},       // 68
    {"CADETBLUE", 0xA09E5F},             // 69
    {"PALETURQUOISE", 0xEEEEAF},         // 70
    {"LIGHTCYAN", 0xFFFFE0},             // 71
    {"AZURE", 0xFFFFF0},                 // 72
    {"LIGHTSEAGREEN", 0xAAB220},         // 73
    {"TURQUOISE", 0xD0E040},             // 74
    {"POWDERBLUE", 0xE6E0B0},            // 75
    {"DARKSLATEGRAY", 0x4F4F2F},         // 76
    {"AQUAMARINE", 0xD4FF7F},            // 77
    {"MEDIUMSPRINGGREEN", 0x9AFA00},     // 78
    {"MEDIUMAQUAMARINE", 0xAACD66},      // 79
    {"SPRINGGREEN", 0x7FFF00},           // 80
    {"MEDIUMSEAGREEN", 0x71B33C},        // 81
    {"SEAGREEN", 0x578B2E},              // 82
    {"LIMEGREEN", 0x32CD32},             // 83
    {"DARKGREEN", 0x006400},             // 84
    {"FORESTGREEN", 0x228B22},           // 85
    {"DARKSEAGREEN", 0x8FBC8F},          // 86
    {"PALEGREEN", 0x98FB98},             // 87
    {"MINTCREAM", 0xFAFFF5},             // 88
    {"HONEYDEW", 0xF0FFF0},              // 89
    {"CHARTREUSE", 0x00FF7F},            // 90
    {"LAWNGREEN", 0x00FC7C},             // 91
    {"OLIVEDRAB", 0x238E6B},             // 92
    {"DARKOLIVEGREEN", 0x2F6B55},        // 93
    {"YELLOWGREEN", 0x32CD9A},           // 94
    {"GREENYELLOW", 0x2FFFAD},           // 95
    {"BEIGE", 0xDCF5F5},                 // 96
    {"LINEN", 0xE6F0FA},                 // 97
    {"LIGHTGOLDENRODYELLOW", 0xD2FAFA},  // 98
    {"LIGHTYELLOW", 0xE0FFFF},           // 99
    {"IVORY", 0xF0FFFF},                 // 100
    {"DARKKHAKI", 0x6BB7BD},             // 101
    {"KHAKI", 0x8CE6F0},                 // 102
    {"PALEGOLDENROD", 0xAAE8EE},         // 103
    {"WHEAT", 0xB3DEF5},                 // 104
    {"GOLD", 0x00D7FF},                  // 105
    {"LEMONCHIFFON", 0xCDFAFF},          // 106
    {"PAPAYAWHIP", 0xD5EFFF},            // 107
    {"DARKGOLDENROD", 0x0B86B8},         // 108
    {"GOLDENROD", 0x20A5DA},             // 109
    {"ANTIQUEWHITE", 0xD7EBFA},          // 110
    {"CORNSILK", 0xDCF8FF},              // 111
    {"OLDLACE", 0xE6F5FD},               // 112
    {"MOCCASIN", 0xB5E4FF},              // 113
    {"NAVAJOWHITE", 0xADDEFF},           // 114
    {"BISQUE", 0xC4E4FF},                // 115
    {"TAN", 0x8CB4D2},                   // 116
    {"DARKORANGE", 0x008CFF},            // 117
    {"BURLYWOOD", 0x87B8DE},             // 118
    {"SADDLEBROWN", 0x13458B},           // 119
    {"SANDYBROWN", 0x60A4F4},            // 120
    {"BLANCHEDALMOND", 0xCDEBFF},        // 121
    {"LAVENDERBLUSH", 0xF5F0FF},         // 122
    {"SEASHELL", 0xEEF5FF},              // 123
    {"FLORALWHITE", 0xF0FAFF},           // 124
    {"SNOW", 0xFAFAFF},                  // 125
    {"PERU", 0x3F85CD},                  // 126
    {"PEACHPUFF", 0xB9DAFF},             // 127
    {"CHOCOLATE", 0x1E69D2},             // 128
    {"SIENNA", 0x2D52A0},                // 129
    {"LIGHTSALMON", 0x7AA0FF},           // 130
    {"CORAL", 0x507FFF},                 // 131
    {"DARKSALMON", 0x7A96E9},            // 132
    {"MISTYROSE", 0xE1E4FF},             // 133
    {"ORANGERED", 0x0045FF},             // 134
    {"SALMON", 0x7280FA},                // 135
    {"TOMATO", 0x4763FF},                // 136
    {"ROSYBROWN", 0x8F8FBC},             // 137
    {"INDIANRED", 0x5C5CCD},             // 138
    {"LIGHTCORAL", 0x8080F0},            // 139
    {"FIREBRICK", 0x2222B2},             // 140
    {"DIMGRAY", 0x696969},               // 141
    {"DARKGRAY", 0xA9A9A9},              // 142
    {"GAINSBORO", 0xDCDCDC},             // 143
    {"WHITESMOKE", 0xF5F5F5},            // 144
};

// Null before the first get() and again after destroy().
namedColorRegistry* theRegistry = nullptr;

const char* const tooManyColors = "Too many colors defined.";

// Exactly three integers separated by blanks, nothing else.
bool threeIntegers(const char* text, int v[3]) {
    // The numbers are written to v as they are read, so v may be partly filled when the result is
    // false.
    const char* s = text;
    for (int i = 0; i < 3; ++i) {
        while (*s == ' ' || *s == '\t') ++s;
        char* end = nullptr;
        long n = std::strtol(s, &end, 10);
        // No digits leave end at s. The range test comes before the narrowing to int below, which
        // would otherwise change a large number where long is wider than int.
        if (end == s || n < -2147483647L - 1 || n > 2147483647L) return false;
        // strtol stops at the first character it cannot use, so the first two numbers need a blank
        // right after them. Without this test "1-2 3" would be read as 1, -2 and 3.
        if (i < 2 && *end != ' ' && *end != '\t') return false;
        v[i] = int(n);
        s = end;
    }
    while (*s == ' ' || *s == '\t') ++s;
    // After trailing blanks the text must end; a fourth number or a letter rejects the whole text.
    return *s == 0;
}

}  // namespace

// --- namedColorRegistry -----------------------------------------------------------------------

namedColorRegistry* namedColorRegistry::get() {
    if (!theRegistry) {
        theRegistry = new namedColorRegistry;
        // Assigning through [] lets a later row overwrite an earlier one: DARKRED is first
        // 0x000080 and ends as 0x00008B.
        for (const namedColor& c : registryEntries) theRegistry->map_[c.name] = c.value;
    }
    return theRegistry;
}

void namedColorRegistry::destroy() {
    // Pointers handed out by get() are dead after this. Deleting null does nothing, so a second
    // call is harmless, and the reset to null is what makes get() build a new registry.
    delete theRegistry;
    theRegistry = nullptr;
}

COLORREF namedColorRegistry::valueOf(const char* name) const {
    if (!name) return 0xFFFFFFFF;
    // The look-up is case-sensitive: "RED" is found and "red" is not.
    auto it = map_.find(name);
    return it == map_.end() ? 0xFFFFFFFF : it->second;
}

// Counts the rows of the array, repeated names included, so it is larger than the number of names
// in the map.
int namedColorRegistry::entryCount() { return int(sizeof registryEntries / sizeof registryEntries[0]); }

// --- colorTable -------------------------------------------------------------------------------

colorTable::colorTable(int capacity) : capacity_(capacity < 0 ? 0 : capacity) {}

const std::string& colorTable::nameAt(int i) const {
    // The result is a reference, so an index outside the table needs a string that outlives the
    // call. A reference to a real entry holds just until the table grows or that entry is reused.
    static const std::string none;
    return (i >= 0 && i < count()) ? names_[i] : none;
}

// The 0 given outside the table is also the value of BLACK, so the result alone does not tell
// whether the entry exists.
COLORREF colorTable::colorAt(int i) const { return (i >= 0 && i < count()) ? colors_[i] : 0; }

int colorTable::useCountAt(int i) const { return (i >= 0 && i < count()) ? useCounts_[i] : 0; }

int colorTable::resolveColorName(const char* text, std::string* name, COLORREF* value) {
    COLORREF v = 0;
    int ok = 0;
    std::string n;
    if (text) {
        COLORREF known = namedColorRegistry::get()->valueOf(text);
        int rgb[3];
        if (known != 0xFFFFFFFF) {
            v = known;
            n = text;
            ok = 1;
        } else if (threeIntegers(text, rgb)) {
            char t[48];
            // Three ints of at most 11 characters, two blanks and the end mark take 36 bytes, so t
            // is large enough.
            std::snprintf(t, sizeof t, "%d %d %d", rgb[0], rgb[1], rgb[2]);
            n = t;
            // Each number is cut to its low byte while the name keeps it whole: "255 128 0" gives
            // 0x0080FF, and "300 0 0" keeps that name but gets red 44.
            v = COLORREF(rgb[0] & 0xFF) | COLORREF(rgb[1] & 0xFF) << 8 | COLORREF(rgb[2] & 0xFF) << 16;
            ok = 1;
        }
    }
    if (value) *value = ok ? v : 0;
    // On failure the caller's name is left as it was, whereas value is set to 0.
    if (name && ok) *name = n;
    return ok;
}

// Appends without looking for an equal entry; sharing is done in changeColor. Since 0 is also the
// index of the first entry, a caller detects failure by comparing count() before and after.
int colorTable::addColor(const char* text) {
    std::string name;
    COLORREF value;
    if (!resolveColorName(text, &name, &value)) return 0;
    if (count() >= capacity_) {
        drawTextBox(tooManyColors);
        return 0;
    }
    names_.push_back(text);
    colors_.push_back(value);
    useCounts_.push_back(1);
    return count() - 1;
}

void colorTable::release(int i) {
    // The entry stays where it is at use count 0, so the indexes of other items do not shift, and
    // changeColor can revive or overwrite it.
    if (i >= 0 && i < count() && useCounts_[i] > 0) --useCounts_[i];
}

int colorTable::changeColor(int* index, const char* text, COLORREF value) {
    if (!index) return 0;
    const int old = *index;
    int i = old;
    // From here i is the entry wanted: the old one if it already has the colour, the first match
    // otherwise, or count() when there is none. The searches also find entries with use count 0,
    // which are then taken into use again.
    if (!text && colorAt(i) != value) {
        i = count();
        for (int k = 0; k < count(); ++k)
            if (colors_[k] == value) {
                i = k;
                break;
            }
    }
    // Texts are compared with entry names, not by colour value, so "255 0 0" does not share an
    // entry named RED. Case is ignored here, unlike in the registry.
    if (text && strcasecmp(text, nameAt(i).c_str()) != 0) {
        i = count();
        for (int k = 0; k < count(); ++k)
            if (strcasecmp(text, names_[k].c_str()) == 0) {
                i = k;
                break;
            }
    }
    // Resolve a new text before anything changes, so that a rejected text leaves the table whole.
    std::string name;
    COLORREF resolved = value;
    // Needed just when no entry matched; a matching entry already has its value.
    if (i >= count() && text && !resolveColorName(text, &name, &resolved)) {
        drawCatalogueMessage("QOCOMMN", msgBadColorText, text, nameAt(old).c_str());
        return 0;
    }
    // The old use is given up before an entry is picked, so that an entry used by this item alone
    // counts as free below. If i is still the old entry, the increment that follows restores its
    // count.
    release(old);
    if (i < count()) {
        *index = i;
        ++useCounts_[i];
        return 1;
    }
    // A new colour needs an entry: the old one when nothing else uses it, else a free one, else a
    // new one.
    int chosen = -1;
    // With a count of 1 before the release, the entry is now free and is rewritten in place, so
    // the item's index does not change. With 2 before, another item still needs the colour and a
    // different entry must be found.
    if (old >= 0 && old < count() && useCounts_[old] == 0) chosen = old;
    for (int k = 0; chosen < 0 && k < count(); ++k)
        if (useCounts_[k] == 0) chosen = k;
    if (chosen < 0) {
        if (count() >= capacity_) {
            drawTextBox(tooManyColors);
            *index = 0;
            // The item now refers to entry 0 and must be counted there, because its next change or
            // its destructor will release that entry. A table of capacity 0 has no entry to count.
            if (count() > 0) ++useCounts_[0];
            return 0;
        }
        // The three vectors must grow together, since count() looks at names_ alone and the same
        // index is used in all of them. The use count starts at 0 because the common path below
        // raises it to 1.
        names_.emplace_back();
        colors_.push_back(0);
        useCounts_.push_back(0);
        chosen = count() - 1;
    }
    // A colour given by value gets a name that resolveColorName can read back: 0x0080FF becomes
    // "255 128 0".
    if (!text) {
        char t[48];
        std::snprintf(t, sizeof t, "%d %d %d", int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
        name = t;
    }
    // No item uses the chosen entry at this point, so overwriting it changes nobody else's colour.
    names_[chosen] = name;
    colors_[chosen] = resolved;
    ++useCounts_[chosen];
    *index = chosen;
    return 1;
}

// --- cfgcolor ---------------------------------------------------------------------------------

cfgcolor::cfgcolor(const char* key, colorTable* t, const char* defaultText_, const char* section, int prefixed)
    : cfgItem(key, section, prefixed), table(t), defaultText(defaultText_) {
    if (table) {
        // A default that cannot have an entry of its own (a full table) shares one, so that the
        // item's use is always counted.
        int before = table->count();
        // An unchanged count is the sign of failure, because the returned 0 could be a real index.
        index = table->addColor(defaultText);
        if (table->count() == before) {
            // One past the last entry is deliberately no entry: changeColor then releases nothing
            // and looks for a match or a free entry. Starting from 0 would take a use away from
            // whichever item holds entry 0.
            index = before;
            table->changeColor(&index, defaultText, 0);
        }
    }
    markLoaded();
}

cfgcolor::~cfgcolor() {
    // Touches the table, so the table must still exist when the item is destroyed.
    if (table) table->release(index);
}

int cfgcolor::setColor(COLORREF c) {
    if (!table) return 0;
    // Setting the present colour counts as done and leaves both the table and the changed mark
    // alone.
    if (c == color()) return 1;
    int r = table->changeColor(&index, nullptr, c);
    // Worked out even when the change failed, since a full table moves the item to entry 0 and so
    // may alter its colour.
    changed = differsFromLoaded();
    return r;
}

int cfgcolor::fromString(const char* text) {
    // The 0 is a filler, as the value comes from the text. A text that is not a colour leaves the
    // item on its entry, and the result is 0 either way; null or empty text is ignored.
    if (table && text && *text) table->changeColor(&index, text, 0);
    return 0;
}

void cfgcolor::restoreDefault() {
    // Goes through changeColor like any other change, so the default may land on a different index
    // than it had at construction.
    if (table) table->changeColor(&index, defaultText, 0);
    changed = 0;
    markLoaded();
}

void cfgcolor::formatValue(char* buffer, int size) const {
    if (!buffer || size <= 0) return;
    // Writes the entry's name rather than its value, cut to size - 1 characters if it is too long.
    // Without a table the result is an empty string.
    std::snprintf(buffer, std::size_t(size), "%s", table ? table->nameAt(index).c_str() : "");
}
