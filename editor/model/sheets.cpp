/*
 * Each sheet letter picks one row of a fixed table, and the size functions work through that row.
 * Paper sizes are constants in it, while drawable sizes and spacings are pointers to configuration
 * items, so a stored size is what the next reading gets. A letter without a row becomes 'A' in
 * validSheetLetter, but is passed over by the getter and setter, which return 0 either way.
 */
#include "editor/model/sheets.h"

#include <cstring>

#include "editor/foundation/cfgcatalogue.h"

namespace {

struct sheetRow {
    char letter;
    const char* paper;
    int paperWidth, paperHeight;
    cfgint* width;
    cfgint* height;
    cfgint* pinToPin;
};

// The match is case-sensitive: 'A' and 'a' are different sheets. The rows are static, so the
// pointer stays valid.
const sheetRow* rowOf(int letter) {
    static const sheetRow rows[] = {
        {'A', "A", 1100, 850, &cfg_pageSizeXA, &cfg_pageSizeYA, &cfg_pintopinA},
        {'B', "B", 1700, 1100, &cfg_pageSizeXB, &cfg_pageSizeYB, &cfg_pintopinB},
        {'C', "C", 2200, 1700, &cfg_pageSizeXC, &cfg_pageSizeYC, &cfg_pintopinC},
        {'D', "D", 3400, 2200, &cfg_pageSizeXD, &cfg_pageSizeYD, &cfg_pintopinD},
        {'E', "E", 4400, 3400, &cfg_pageSizeXE, &cfg_pageSizeYE, &cfg_pintopinE},
        {'X', "User", 0, 0, &cfg_pageSizeXUser, &cfg_pageSizeYUser, &cfg_pintopinUser},
        {'a', "A4", 297, 210, &cfg_pageSizeXA4, &cfg_pageSizeYA4, &cfg_pintopinA4},
        {'b', "A3", 420, 297, &cfg_pageSizeXA3, &cfg_pageSizeYA3, &cfg_pintopinA3},
        {'c', "A2", 594, 420, &cfg_pageSizeXA2, &cfg_pageSizeYA2, &cfg_pintopinA2},
        {'d', "A1", 841, 594, &cfg_pageSizeXA1, &cfg_pageSizeYA1, &cfg_pintopinA1},
        {'e', "A0", 1189, 841, &cfg_pageSizeXA0, &cfg_pageSizeYA0, &cfg_pintopinA0},
        {'x', "User", 0, 0, &cfg_pageSizeXUser0, &cfg_pageSizeYUser0, &cfg_pintopinUser0},
    };
    for (const sheetRow& r : rows)
        if (r.letter == letter) return &r;
    return nullptr;
}

}  // namespace

int validSheetLetter(char letter, unsigned* flags) {
    if (rowOf(letter)) return letter;
    // The bit is only ever set, so a caller can gather it over several calls but must clear it
    // first.
    if (flags) *flags |= 1u;
    return 'A';
}

// Goes by the letter's range, not the table: 'q' gives 'm' though it has no row.
int sheetUnit(int letter) { return (letter >= 'a' && letter <= 'z') ? 'm' : 'i'; }

int getSheetSize(int letter, int* width, int* height, int* pinToPin, int* unit) {
    const sheetRow* r = rowOf(letter);
    // The caller's variables keep their earlier values here.
    if (!r) return 0;
    if (width) *width = r->width->value;
    if (height) *height = r->height->value;
    if (pinToPin) *pinToPin = r->pinToPin->value;
    if (unit) *unit = sheetUnit(letter);
    return 0;
}

int setSheetSize(int letter, int width, int height, int pinToPin) {
    if (const sheetRow* r = rowOf(letter)) {
        r->width->setValue(width);
        r->height->setValue(height);
        r->pinToPin->setValue(pinToPin);
    }
    return 0;
}

int sheetPaper(int letter, int ownWidth, int ownHeight, char name[5], int* width, int* height) {
    const sheetRow* r = rowOf(letter);
    if (!r) return 1;
    // "User" with its terminator fills all five bytes, so a longer paper name needs a larger
    // buffer in every caller.
    if (name) std::strcpy(name, r->paper);
    // The user rows hold 0 by 0, so the caller's size stands in; 'b' gives 420 by 297 whatever is
    // passed.
    const bool user = letter == 'X' || letter == 'x';
    if (width) *width = user ? ownWidth : r->paperWidth;
    if (height) *height = user ? ownHeight : r->paperHeight;
    return 0;
}
