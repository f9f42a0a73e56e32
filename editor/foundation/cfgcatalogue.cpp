#include "editor/foundation/cfgcatalogue.h"

// The items register as they are constructed, so the order of the list (cfgcatalogue_items.inc) is
// the order of the load and the save.

#define CFG_ITEM(type, name, ...) type name(__VA_ARGS__);
#include "editor/foundation/cfgcatalogue_items.inc"
#undef CFG_ITEM

// Files written before the very-thick width had a key of its own kept it under THICKLINESIZE,
// which it shared with the thick width; such a file still gives it that value.
[[maybe_unused]] static const bool veryThickFormerKey = (cfg_VERYTHICKLINESIZE.formerKey = "THICKLINESIZE", true);

// Border settings, one prefixed section a sheet size.
const char* const cfgBorderSizeNames[cfgBorderSizeCount] = {"A",  "B",  "C",  "D",  "E",  "User",
                                                            "A4", "A3", "A2", "A1", "A0", "User0"};

#define BORDER_ITEMS(sec, style, rounded, hz, vz, hm, vm, hl, vl, vo, ho)                                 \
    {                                                                                                     \
        {"BORDERSTYLE", style, sec, 1}, {"BORDERROUNDED", rounded, sec, 1}, {"BORDERHZONES", hz, sec, 1}, \
            {"BORDERVZONES", vz, sec, 1}, {"BORDERHMARGIN", hm, sec, 1}, {"BORDERVMARGIN", vm, sec, 1},   \
            {"BORDERHLABEL", hl, sec, 1}, {"BORDERVLABEL", vl, sec, 1}, {"BORDERVORDER", vo, sec, 1}, {   \
            "BORDERHORDER", ho, sec, 1                                                                    \
        }                                                                                                 \
    }

cfgBorderSettings cfg_borderSettings[cfgBorderSizeCount] = {
    BORDER_ITEMS("SIZE A BORDER SETTINGS", 1, 0, 2, 2, 38, 25, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE B BORDER SETTINGS", 1, 0, 4, 2, 38, 62, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE C BORDER SETTINGS", 1, 0, 4, 4, 75, 50, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE D BORDER SETTINGS", 1, 0, 8, 4, 50, 100, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE E BORDER SETTINGS", 1, 0, 8, 8, 100, 50, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE User BORDER SETTINGS", 1, 0, 8, 8, 38, 25, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE A4 BORDER SETTINGS", 1, 0, 2, 2, 10, 6, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE A3 BORDER SETTINGS", 1, 0, 4, 2, 10, 16, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE A2 BORDER SETTINGS", 1, 0, 4, 4, 20, 13, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE A1 BORDER SETTINGS", 1, 0, 8, 4, 13, 25, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE A0 BORDER SETTINGS", 1, 0, 8, 8, 25, 13, 1, 0, 1, 1),
    BORDER_ITEMS("SIZE User0 BORDER SETTINGS", 1, 0, 8, 8, 10, 6, 1, 0, 1, 1),
};

#undef BORDER_ITEMS

// File types. Kind 13, the drill tool definitions, defaults to ".tdf", the extension its filter
// shows, so that a name typed without extension gets the extension of the files listed.
const fileTypeRecord fileTypeTable[fileTypeCount] = {
    {0, ".adf", 32200},  {1, ".bco", 32201},  {2, ".blg", 32202},  {3, ".bnl", 32203},  {4, ".cct", 32204},
    {5, ".do", 32205},   {6, ".dxf", 32206},  {8, ".flb", 32209},  {7, ".fpr", 32208},  {10, ".flg", 32207},
    {11, ".g??", 32220}, {12, ".job", 32210}, {13, ".tdf", 32211}, {14, ".nlf", 32212}, {15, ".nlf", 32213},
    {16, ".pdf", 32216}, {17, ".pkg", 32218}, {18, ".plb", 32219}, {20, ".psl", 32221}, {21, ".pca", 32215},
    {22, ".pad", 32214}, {23, ".rte", 32222}, {24, ".plb", 32217}, {25, ".txt", 32225}, {26, ".sch", 32223},
    {27, ".slb", 32226}, {28, ".lib", 32227}, {29, ".stl", 32228}, {30, ".inc", 32229}, {19, ".ymp", 32230},
    {9, ".ypk", 32231},  {34, ".*", 32232},
};

const fileTypeRecord& fileTypeFor(int kind) {
    int i = 0;
    while (fileTypeTable[i].kind != kind && fileTypeTable[i].kind != fileTypeFallbackKind) ++i;
    return fileTypeTable[i];
}

int win32sMode = 0;
