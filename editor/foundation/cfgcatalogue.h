// Every configuration item of the editor, with its key, section and default, as global objects
// registered in this order (which is the order of the load at start-up and of the save at exit);
// then the border settings of the sheet sizes, the file-type table of the file dialogs and the
// old-Windows flag.
//
// An item is named cfg_ and its key. One key is shared by two items:
//   - "viewfitpercent": cfg_viewfitpercent (schematic editor) and cfg_symViewfitpercent (symbol
//     editor). Both load the file's value; when both were changed, the symbol editor's, registered
//     later, is the value the file keeps.
// The very-thick line width (cfg_VERYTHICKLINESIZE, default 4) has its own key "VERYTHICKLINESIZE";
// a file without it gives it the value of "THICKLINESIZE", the key older files kept it under.
#pragma once

#include "editor/foundation/cfgstore.h"

// The name of the editor's store and of its own section.
constexpr const char* cfgStoreName = "Draftworks";
// The items (cfgcatalogue_items.inc, the one list of them).
#define CFG_ITEM(type, name, ...) extern type name;
#include "editor/foundation/cfgcatalogue_items.inc"
#undef CFG_ITEM

// The number of items in the list.
constexpr int cfgListedItemCount = 0
#define CFG_ITEM(type, name, ...) +1
#include "editor/foundation/cfgcatalogue_items.inc"
#undef CFG_ITEM
    ;

// The border settings of one sheet size, in the prefixed section "SIZE <size> BORDER SETTINGS";
// the members register in this order.
struct cfgBorderSettings {
    cfgbool style;    // BORDERSTYLE
    cfgbool rounded;  // BORDERROUNDED
    cfgint hZones;    // BORDERHZONES
    cfgint vZones;    // BORDERVZONES
    cfgint hMargin;   // BORDERHMARGIN
    cfgint vMargin;   // BORDERVMARGIN
    cfgbool hLabel;   // BORDERHLABEL
    cfgbool vLabel;   // BORDERVLABEL
    cfgbool vOrder;   // BORDERVORDER
    cfgbool hOrder;   // BORDERHORDER
};
// Sizes in the order A, B, C, D, E, User, A4, A3, A2, A1, A0, User0 (cfgBorderSizeNames).
constexpr int cfgBorderSizeCount = 12;
// Items registered here (the editor registers no others): the list's, then ten a sheet size.
constexpr int cfgCatalogueItemCount = cfgListedItemCount + cfgBorderSizeCount * 10;
extern const char* const cfgBorderSizeNames[cfgBorderSizeCount];
extern cfgBorderSettings cfg_borderSettings[cfgBorderSizeCount];

// The file-type table of the file dialogs: a file kind, its default extension and the string-table
// id of the dialog's filter text.
struct fileTypeRecord {
    int kind;
    const char* extension;
    int filterId;
};
constexpr int fileTypeCount = 32;
constexpr int fileTypeFallbackKind = 34;  // ends the table: ".*" and all files
extern const fileTypeRecord fileTypeTable[fileTypeCount];
// The record of the kind; the kind-34 record for a kind that is not in the table.
const fileTypeRecord& fileTypeFor(int kind);

// 1 on the old 16-bit Windows hosts where list box messages are numbered from WM_USER; never on
// this system.
extern int win32sMode;
