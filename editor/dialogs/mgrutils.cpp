// The shared choice lists and the pin form (see mgrutils.h).
#include "editor/dialogs/mgrutils.h"

#include "editor/draw/layers.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/genericlib.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "platform/base/nocase.h"
#include "platform/ui/cursor.h"
#include "runtime/textutil.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// Row order is the order of the combo's entries, and letterAt turns a selected row back into a
// letter by the same index, so 'c' is row 2 in both. The line type 'l' has no row here because
// fillPinTypes handles it before any table lookup.
const choiceCode pinTypeCodes[] = {{23811, 'n'}, {23812, 'b'}, {23813, 'c'}, {23814, 'k'}, {23815, 'i'},
                                   {23816, 'o'}, {23817, 'p'}, {23822, 'z'}, {23928, 'r'}, {23929, 't'},
                                   {23930, 's'}, {23931, 'u'}, {0, 0}};
const choiceCode orientationCodes[] = {{23818, 'h'}, {23819, 'v'}, {23820, 'u'}, {23821, 'd'}, {0, 0}};
const choiceCode horizontalCodes[] = {{23823, 'l'}, {23824, 'c'}, {23825, 'r'}, {0, 0}};
// The 'n' row uses string 23811, as the 'n' row of the pin types does, so a change to that string
// shows in both combos.
const choiceCode verticalCodes[] = {{23826, 'b'}, {23811, 'n'}, {23827, 't'}, {0, 0}};
const choiceCode ercCodes[] = {{23828, 'x'}, {23829, 'i'}, {23830, 'o'}, {23831, 'b'}, {23832, 'h'},
                               {23833, 'c'}, {23927, 'e'}, {23834, 'p'}, {0, 0}};
// The letter 'u' has no row: showPin turns it into a cleared "modelled" box, and codeRow answers
// -1 for it.
const choiceCode floatCodes[] = {{23874, 'e'}, {23872, 'r'}, {23873, 'n'}, {0, 0}};

// The order here is the display order, and it also decides which layer layerFromChoice returns
// when two layers show the same text. A new row needs attributeLayerRows raised, which is also the
// size fillLayers allocates.
const attributeLayerRow attributeLayers[attributeLayerRows] = {
    {LAYER_PINNO, true},         {LAYER_PINNAME, true},     {LAYER_HIDDENPINS, false}, {LAYER_TITLEBLOCK, false},
    {LAYER_PAGEBOUNDARY, false}, {LAYER_JUNCTION, false},   {LAYER_PORT, false},       {LAYER_MARKER, false},
    {LAYER_REFDES, true},        {LAYER_SYMNAMES, true},    {LAYER_WIRELABEL, true},   {LAYER_ATTRIBUTES, true},
    {LAYER_TEXT1, true},         {LAYER_TEXT2, true},       {LAYER_TEXT3, true},       {LAYER_TEXT4, true},
    {LAYER_SIM_CURRENTS, true},  {LAYER_SIM_VOLTAGES, true}};

namespace {

// Counts the rows before the closing zeros. The end test is the same as in codeRow, so each row
// codeRow finds lies below this count.
int tableRows(const choiceCode* table) {
    int n = 0;
    while (table[n].textId || table[n].letter) ++n;
    return n;
}

// What a layer is shown as in the layer list.
std::string layerText(int layer) {
    // Both fillLayers and layerFromChoice take their text from here; the way back from text to
    // layer works only while the two build it alike.
    const layerProps& p = theLayers().layer(layer);
    return p.description.empty() ? p.name : p.description;
}

// A heap copy of at most size - 1 characters, into a fixed buffer.
void copyInto(char* buffer, int size, const char* text) {
    // A null text becomes an empty string. A longer text is cut and still ends in a zero, so a
    // 120-character name keeps its first 99 characters in a 100-byte field.
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text ? text : "");
}

// The result is never null, so callers may read its first character directly; a missing or empty
// value gives the letter 0, which codeRow finds in no row.
const char* valueOf(const attribute* a) { return a && a->value ? a->value : ""; }

}  // namespace

int codeRow(const choiceCode* table, int letter) {
    if (!table || !letter) return -1;
    for (int i = 0; table[i].textId || table[i].letter; ++i)
        if (table[i].letter == letter) return i;
    return -1;
}

std::string codeText(unsigned textId) {
    char buffer[100];
    return loadResString(textId, buffer, sizeof buffer);
}

mgrUtils::mgrUtils() = default;

mgrUtils::~mgrUtils() {
    // The name arrays of fillPartNames are not among these lists and stay with the dialog.
    for (int i = 0; i < listCount; ++i) freeList(i);
}

// Leaves the list empty with selection -1, so freeing it twice does no harm. Clearing the table
// pointer makes letterAt answer 0 until fillCodes sets a new one.
void mgrUtils::freeList(int which) {
    choiceList& l = lists[which];
    for (int i = 0; i < l.count; ++i) delete[] l.entries[i].text;
    delete[] l.entries;
    l = choiceList{};
    tables_[which] = nullptr;
}

void mgrUtils::fillCodes(int which, const choiceCode* table, dialog* d, int letter, int id) {
    freeList(which);
    const int n = tableRows(table);
    const int row = codeRow(table, letter);
    choiceList& l = lists[which];
    // An unknown letter selects the first row but is not reported. For 'q' among the orientations
    // codeRow gives -1, and the list starts on 'h'.
    l.selected = row >= 0 ? row : 0;
    l.entries = new choiceEntry[static_cast<std::size_t>(n)];
    l.count = n;
    // Kept so that letterAt can read a row's letter later; rows of the list and of the table
    // correspond one to one.
    tables_[which] = table;
    bool reported = false;
    for (int i = 0; i < n; ++i) {
        char buffer[100];
        // An empty string counts as missing. The entry is still made, from the letter, because
        // dropping it would shift the rows after it against the table.
        if (!loadResString(table[i].textId, buffer, sizeof buffer)[0]) {
            const char letterText[2] = {table[i].letter, 0};
            if (!reported) errorBoxIdAppend(msgNoSuchString, letterText);
            reported = true;
            copyInto(buffer, sizeof buffer, letterText);
        }
        l.entries[i].text = strDup(buffer);
    }
    // The list is complete before the combo is touched, and the combo is filled before its
    // selection is set, since the selection is an index into those entries.
    if (d) {
        d->comboFill(id, l.entries, l.count);
        d->comboSetCurSel(id, l.selected);
    }
}

void mgrUtils::fillPinTypes(dialog* d, int letter, int id) {
    if (letter == 'l') {
        freeList(listPinTypes);  // a line has no pin type to choose
        return;
    }
    fillCodes(listPinTypes, pinTypeCodes, d, letter, id);
}
void mgrUtils::fillOrientations(dialog* d, int letter, int id) {
    fillCodes(listOrientations, orientationCodes, d, letter, id);
}
void mgrUtils::fillHorizontalJust(dialog* d, int letter, int id) {
    fillCodes(listHorizontal, horizontalCodes, d, letter, id);
}
void mgrUtils::fillVerticalJust(dialog* d, int letter, int id) {
    fillCodes(listVertical, verticalCodes, d, letter, id);
}
void mgrUtils::fillErcTypes(dialog* d, int letter, int id) { fillCodes(listErc, ercCodes, d, letter, id); }
void mgrUtils::fillFloatModes(dialog* d, int letter, int id) { fillCodes(listFloat, floatCodes, d, letter, id); }

void mgrUtils::fillLayers(dialog* d, int layer, int id) {
    // The combo is emptied before freeList releases the texts it was filled from.
    if (d) d->comboFill(id, nullptr, 0);
    freeList(listLayers);
    choiceList& l = lists[listLayers];
    // Allocated for the whole table although fewer rows may be used; count tells how many entries
    // are filled. No code table is recorded, so letterAt answers 0 while list 0 holds layers.
    l.entries = new choiceEntry[attributeLayerRows];
    for (const attributeLayerRow& r : attributeLayers) {
        if (!r.always && r.layer != layer) continue;
        // Taken before count moves on, so it is the index in the shortened list. For
        // LAYER_JUNCTION, PINNO and PINNAME take rows 0 and 1, the next three rows are skipped,
        // and the selection is 2. A layer in no row leaves it at -1.
        if (r.layer == layer) l.selected = l.count;
        l.entries[l.count++].text = strDup(layerText(r.layer).c_str());
    }
    if (d) {
        d->comboFill(id, l.entries, l.count);
        d->comboSetCurSel(id, l.selected);
    }
}

int mgrUtils::layerFromChoice() const {
    const choiceList& l = lists[listLayers];
    // A selection of -1 falls back to row 0. The next line then tests the row against the real
    // length: with 13 entries, row 15 passes here but yields layer 0 there.
    const int row = l.selected >= 0 && l.selected < attributeLayerRows ? l.selected : 0;
    if (row >= l.count || !l.entries[row].text) return 0;
    const char* chosen = l.entries[row].text;
    // The row number cannot index the table, because fillLayers leaves rows out: list row 2 may be
    // LAYER_REFDES while table row 2 is LAYER_HIDDENPINS. The text is therefore looked up over the
    // whole table.
    for (const attributeLayerRow& r : attributeLayers) {
        const std::string shown = layerText(r.layer);
        if (!shown.empty() && plat::equalNoCase(shown, chosen)) return r.layer;
    }
    return 0;
}

int mgrUtils::fillPartNames(dialog* d, int id, genericLib* lib, choiceEntry** names, int* count, int withAko,
                            int fill) {
    if (!names || !count) return 0;
    HCURSOR before = SetCursor(LoadCursor(0, IDC_WAIT));
    // The old names go first, so with a null library or an empty one the caller is left with a
    // null array and a count of 0.
    freeChoices(*names, *count);
    *names = nullptr;
    *count = 0;
    if (lib) {
        const std::vector<libNameRecord> records = lib->getNameList(withAko != 0, true);
        if (!records.empty()) {
            *names = new choiceEntry[records.size()];
            for (const libNameRecord& r : records) {
                std::string text = r.name ? r.name : "";
                // A duplicate hides the AKO mark: a repeated name that is also an AKO entry shows
                // only as "(name)". An unrepeated Q2 based on Q1 shows as "Q2  (AKO Q1)".
                if (r.duplicate) text = "(" + text + ")";
                else if (r.ako) text += std::string("  (AKO ") + r.ako + ")";
                choiceEntry& e = (*names)[(*count)++];
                e.text = strDup(text.c_str());
                e.owned = 1;  // every text is the dialog's copy
                e.enabled = r.duplicate;
            }
        }
    }
    // Also runs for an empty result, so the list box does not keep the names of the library shown
    // before.
    if (fill && d) d->listFill(id, *names, *count, 0);
    SetCursor(before);
    return *count;
}

std::string mgrUtils::pinTypeText(const pindef* pin) const {
    const int row = pin ? codeRow(pinTypeCodes, pin->type) : -1;
    return row < 0 ? std::string() : codeText(pinTypeCodes[row].textId);
}

// The pin is not const because an empty ERC value is written back as "x". A missing attribute is
// only read as 'x' and is not added here; showPin does that.
std::string mgrUtils::ercTypeText(pindef* pin) const {
    if (!pin) return std::string();
    int letter = 'x';
    if (attribute* a = pin->attributes ? pin->attributes->findById(ATTR_ERC) : nullptr) {
        if (!*valueOf(a)) a->setValue("x");
        letter = static_cast<unsigned char>(valueOf(a)[0]);
    }
    const int row = codeRow(ercCodes, letter);
    return row < 0 ? std::string() : codeText(ercCodes[row].textId);
}

std::string mgrUtils::floatModeText(const pindef* pin) const {
    if (!pin) return std::string();
    int letter = 'e';
    // An attribute that is present but empty gives "", whereas showPin reads the same pin as 'e'.
    // The letter 'u' gives "" as well.
    if (const attribute* a = pin->attributes ? pin->attributes->findById(ATTR_FLOAT) : nullptr)
        letter = static_cast<unsigned char>(valueOf(a)[0]);  // an empty value matches no row
    const int row = codeRow(floatCodes, letter);
    return row < 0 ? std::string() : codeText(floatCodes[row].textId);
}

// The row is checked against the list's count, which leaves out the closing zeros of the table.
// After fillErcTypes, row 2 of listErc gives 'o' and row 8 gives 0.
char mgrUtils::letterAt(int which, int row) const {
    if (which < 0 || which >= listCount || !tables_[which]) return 0;
    return row >= 0 && row < lists[which].count ? tables_[which][row].letter : 0;
}

// Works in three stages: read the pin and add what it lacks, copy the values into the record, then
// set the controls. The first two need no dialog, so a call with a null dialog still completes the
// pin and fills the record. A null pin changes nothing, the record included.
void mgrUtils::showPin(pindef* pin, symdef* symbol, dialog* d, pinFormRecord* record, int fill) {
    if (!pin) return;
    const bool ako = symbol && symbol->isAko();
    const int type = pin->type;
    const char* name = pin->getName();
    // Serves both as the stored layer number and, further down, as the flag for the "show name"
    // box.
    const int nameLayer = pin->name.layer == LAYER_PINNAME ? 2 : 0;
    // Unset letters of the name text get the defaults 'h', 'c' and 'n' for the form and the record
    // only; the pin itself is not changed.
    const int orientation = pin->name.orient ? pin->name.orient : 'h';
    const int horizontal = pin->name.hJust ? pin->name.hJust : 'c';
    const int vertical = pin->name.vJust ? pin->name.vJust : 'n';
    char size[pinFormRecord::textSize];
    // A size of zero or less is shown as 100.
    std::snprintf(size, sizeof size, "%ld", pin->name.size > 0 ? pin->name.size : 100L);

    // A hidden pin's net is the symbol's attribute for the pin's name, made empty when missing.
    std::string net;
    // The net is copied into a string of its own. For an AKO symbol without the attribute it stays
    // empty and the symbol is left alone.
    if (pin->hidden && symbol) {
        if (const attribute* a = symbol->findImplicitPinAttr(name)) net = valueOf(a);
        else if (!ako) symbol->setImplicitPin(name, "", false);
    }

    // The list is created for pins of AKO symbols too, so the lookups below need no null test.
    if (!pin->attributes) pin->attributes = new attrList;
    attrList& attrs = *pin->attributes;
    std::string number;
    if (const attribute* a = attrs.findById(ATTR_PIN)) {
        number = valueOf(a);
    } else if (!ako) {
        // The number goes beside the pin's point, on the side its direction leaves free.
        attribute* a = attribute::attributeById(ATTR_PIN, "", LAYER_ATTRIBUTES);
        // For a pin at (10, 20) the number goes to (12, 27) for 'd', (6, 18) for 'u', (12, 17) for
        // 'v' and (11, 18) for any other direction.
        point at{pin->x + 1, pin->y - 2};
        switch (pin->direction) {
        case 'd': at = {pin->x + 2, pin->y + 7}; break;
        case 'u': at = {pin->x - 4, pin->y - 2}; break;
        case 'v': at = {pin->x + 2, pin->y - 3}; break;
        default: break;
        }
        a->setLayer(0);  // the name is not shown, with the display of layer 0
        a->valueLayer = LAYER_PINNO;
        a->savedLayer = LAYER_PINNO;
        a->anchor = at;
        attrs.append(a);
    }

    int erc = 'x';
    if (attribute* a = attrs.findById(ATTR_ERC)) {
        // An empty value is replaced whatever kind of symbol the pin has, and it is read again
        // afterwards so that erc holds the new letter.
        if (!*valueOf(a)) a->setValue("x");
        erc = static_cast<unsigned char>(valueOf(a)[0]);
    } else if (!ako) {
        attribute* a = attribute::attributeById(ATTR_ERC, "x", LAYER_ATTRIBUTES);
        a->resetDisplay();  // shown on no layer
        attrs.append(a);
    }

    // FLOAT is never added: a missing or empty one only counts as 'e' in the form.
    int floatMode = 'e';
    if (const attribute* a = attrs.findById(ATTR_FLOAT); a && *valueOf(a))
        floatMode = static_cast<unsigned char>(valueOf(a)[0]);

    if (record) {
        record->pins = symbol ? symbol->pinArray() : nullptr;
        record->type = static_cast<char>(type);
        record->nameLayer = nameLayer;
        record->orientation = static_cast<char>(orientation);
        record->horizontal = static_cast<char>(horizontal);
        record->vertical = static_cast<char>(vertical);
        record->hidden = pin->hidden ? 1 : 0;
        record->erc = static_cast<char>(erc);
        // One letter becomes two fields. 'u' gives modelled 0 with floatMode 'e', while 'r' gives
        // modelled 1 with 'r', so the record's floatMode is never 'u'.
        record->modelled = floatMode == 'u' ? 0 : 1;
        record->floatMode = floatMode == 'u' ? 'e' : static_cast<char>(floatMode);
        copyInto(record->name, pinFormRecord::textSize, name);
        copyInto(record->size, pinFormRecord::textSize, size);
        copyInto(record->pinNumber, pinFormRecord::textSize, number.c_str());
        copyInto(record->net, pinFormRecord::textSize, net.c_str());
    }
    if (!d) return;

    d->setItemText(pinFormName, name);
    d->setItemText(pinFormSize, size);
    d->setItemText(pinFormNumber, number.c_str());
    if (nameLayer) d->checkItem(pinFormShowName);
    else d->uncheckItem(pinFormShowName);
    if (pin->hidden) {
        d->checkItem(pinFormHidden);
        // For an AKO symbol the field gets its text but is not enabled.
        if (!ako) d->enableItem(pinFormNet);
        d->setItemText(pinFormNet, net.c_str());
    } else {
        d->uncheckItem(pinFormHidden);
        d->setItemText(pinFormNet, "");
        d->disableItem(pinFormNet);
    }
    if (floatMode == 'u') {
        d->uncheckItem(pinFormModelled);
        d->disableItem(pinFormFloat);
    } else {
        d->checkItem(pinFormModelled);
        d->enableItem(pinFormFloat);
    }

    // A fill for floatMode 'u' finds no row and leaves the disabled float combo on row 0, 'e'.
    if (fill) {
        fillPinTypes(d, type, pinFormType);
        fillOrientations(d, orientation, pinFormOrientation);
        fillHorizontalJust(d, horizontal, pinFormHorizontal);
        fillVerticalJust(d, vertical, pinFormVertical);
        fillErcTypes(d, erc, pinFormErc);
        fillFloatModes(d, floatMode, pinFormFloat);
    } else {
        // Pairs each list with its table, letter and combo, as the fill methods do. This branch
        // builds no entries, so the lists and combos must come from an earlier call with fill set.
        struct move {
            int which;
            const choiceCode* table;
            int letter;
            int id;
        };
        const move moves[] = {{listPinTypes, pinTypeCodes, type, pinFormType},
                              {listOrientations, orientationCodes, orientation, pinFormOrientation},
                              {listHorizontal, horizontalCodes, horizontal, pinFormHorizontal},
                              {listVertical, verticalCodes, vertical, pinFormVertical},
                              {listErc, ercCodes, erc, pinFormErc},
                              {listFloat, floatCodes, floatMode, pinFormFloat}};
        for (const move& m : moves) {
            // The float combo is disabled for 'u', and its selection stays where the last pin left
            // it.
            if (m.id == pinFormFloat && floatMode == 'u') continue;
            const int row = codeRow(m.table, m.letter);
            lists[m.which].selected = row >= 0 ? row : 0;
            d->comboSetCurSel(m.id, lists[m.which].selected);
        }
    }

    // Must come after the steps above, because they enable the float combo for a modelled pin.
    // IDOK is disabled too, so the form cannot be confirmed.
    if (ako) {
        // An AKO symbol's pins are its base's: shown, never edited.
        for (int id :
             std::initializer_list<int>{IDOK, pinFormName, pinFormSize, pinFormNet, pinFormNumber, pinFormAttributes,
                                        pinFormType, pinFormOrientation, pinFormHorizontal, pinFormVertical, pinFormErc,
                                        pinFormFloat, pinFormShowName, pinFormHidden, pinFormModelled})
            d->disableItem(id);
    }
    d->focusItem(pinFormName);
}
