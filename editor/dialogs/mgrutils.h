// The choice lists that the pin, text, attribute and library dialogs share, and the pin form.
//
// `mgrUtils` is a second base of those dialogs (it has no virtual operations). It keeps six lists,
// each built from a fixed table of {string-table id, code letter}: the shown text is the string
// table's, the letter is what item records store. List 0 holds the pin types, or, in the attribute
// dialogs, the display layers an attribute may go on. A fill with a dialog also fills the combo
// box and selects the row of the given letter; without a dialog it only builds the list.
//
// `showPin` shows one pin of a symbol in the pin form of the Pin List and Change Pin dialogs, and
// completes the pin on the way: a pin of an ordinary symbol gets an empty PIN attribute and an ERC
// attribute "x" when it lacks them, and a hidden pin's net attribute on the symbol. The pins of an
// AKO symbol belong to its base: they are shown, nothing is added, and the whole form is disabled.
#pragma once

#include "editor/foundation/gui/dialog.h"

#include <string>

class genericLib;
class libsymdef;
class symdef;
class pindef;
class pindefArray;

// String-table messages of the shared lists.
constexpr unsigned msgNoSuchString = 13030;  // "No such string in resource."

// One row of a code table; a table ends with a row of zeros.
struct choiceCode {
    unsigned textId;
    char letter;
};
extern const choiceCode pinTypeCodes[];
extern const choiceCode orientationCodes[];
extern const choiceCode horizontalCodes[];
extern const choiceCode verticalCodes[];
extern const choiceCode ercCodes[];
extern const choiceCode floatCodes[];

// The rows of the attribute layer list: a layer, and whether it is always listed (the others only
// when they are the attribute's current layer).
struct attributeLayerRow {
    int layer;
    bool always;
};
constexpr int attributeLayerRows = 18;
extern const attributeLayerRow attributeLayers[attributeLayerRows];

// The pin form: a snapshot of the shown pin that the pin dialogs keep as their working record
// until they store the pin. Texts are cut to 99 characters.
struct pinFormRecord {
    static constexpr int textSize = 100;
    const pindefArray* pins = nullptr;  // the symbol's pins (not owned)
    char name[textSize] = {};
    char size[textSize] = {};       // the name text's size, in decimal
    char net[textSize] = {};        // the net of a hidden pin
    char pinNumber[textSize] = {};  // the PIN attribute's value
    int nameLayer = 0;              // 2 (PINNAME): the name is shown; 0: not shown
    int hidden = 0;
    char type = 'n';
    char orientation = 'h';
    char horizontal = 'l';
    char vertical = 'b';
    char erc = 'x';
    int modelled = 0;  // 0 when the pin's FLOAT letter is "u"
    char floatMode = 'e';
};

// Control ids of the pin form.
enum pinFormControl : int {
    pinFormName = 301,
    pinFormSize = 302,
    pinFormNet = 303,
    pinFormNumber = 304,
    pinFormType = 401,
    pinFormOrientation = 402,
    pinFormHorizontal = 403,
    pinFormVertical = 404,
    pinFormErc = 405,
    pinFormFloat = 406,
    pinFormShowName = 201,
    pinFormHidden = 202,
    pinFormModelled = 203,
    pinFormAttributes = 501
};

class mgrUtils {
public:
    enum {
        listPinTypes = 0,
        listLayers = 0,
        listOrientations = 1,
        listHorizontal = 2,
        listVertical = 3,
        listErc = 4,
        listFloat = 5,
        listCount = 6
    };

    struct choiceList {
        choiceEntry* entries = nullptr;
        int count = 0;
        int selected = -1;
    };

    mgrUtils();
    ~mgrUtils();
    mgrUtils(const mgrUtils&) = delete;
    mgrUtils& operator=(const mgrUtils&) = delete;

    // Each builds its list from its table with the row of `letter` selected (the first row for 0 or
    // a letter not in the table) and, with a dialog, fills combo `id` and selects that row. A
    // string missing from the string table is reported (13030 with the row's letter) once per fill
    // and the letter is shown instead. The pin type letter "l" (a pin that is a line) leaves the
    // list empty and the combo untouched.
    void fillPinTypes(dialog* d, int letter, int id);
    void fillOrientations(dialog* d, int letter, int id);
    void fillHorizontalJust(dialog* d, int letter, int id);
    void fillVerticalJust(dialog* d, int letter, int id);
    void fillErcTypes(dialog* d, int letter, int id);
    void fillFloatModes(dialog* d, int letter, int id);
    // List 0 from the attribute layer rows that are always listed or are `layer`, each shown by
    // the layer's description (its name when that is empty); the combo is emptied first.
    void fillLayers(dialog* d, int layer, int id);
    // The layer of list 0's selected row (row 0 when the index is outside 0-17): the first row of
    // the layer table whose non-empty shown text equals that text without regard to case; 0 when
    // none does or the list is empty.
    int layerFromChoice() const;
    // The library's entry names (hidden ones too), a name met before in the library shown as
    // "(name)" and, with withAko, an AKO entry as "name  (AKO base)". The array (its old one, of
    // *count entries, is freed first) belongs to the dialog, which frees it with freeChoices.
    // With fill and a dialog, list box `id` shows them. Returns the number of names.
    int fillPartNames(dialog* d, int id, genericLib* lib, choiceEntry** names, int* count, int withAko, int fill);

    // The shown text of a pin's letters ("" when the letter is in no row). The ERC text sets an
    // empty ERC attribute to "x" first; a missing one counts as "x", a missing FLOAT as "e".
    std::string pinTypeText(const pindef* pin) const;
    std::string ercTypeText(pindef* pin) const;
    std::string floatModeText(const pindef* pin) const;

    // Shows the pin in the pin form (the pinFormControl ids); fills `record` when given; with
    // fill the six combos are built, else only their selections move.
    void showPin(pindef* pin, symdef* symbol, dialog* d, pinFormRecord* record, int fill);

    // The letter of row `row` of list `which` (0 when there is no such row or the list holds
    // layers), for reading a combo's choice back.
    char letterAt(int which, int row) const;

    choiceList lists[listCount];

private:
    void fillCodes(int which, const choiceCode* table, dialog* d, int letter, int id);
    void freeList(int which);
    const choiceCode* tables_[listCount] = {};
};

// The row of `letter` in a code table; -1 when it is in none.
int codeRow(const choiceCode* table, int letter);
// The string-table text of a code row's id ("" when missing).
std::string codeText(unsigned textId);
