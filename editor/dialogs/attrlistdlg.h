// The symbol editor's list dialogs: "Attributes" edits a list of attributes in place (a symbol's
// own, or a copy of one pin's), "Pin List" walks through copies of a symbol's pins in the pin
// form and stores each one as the user leaves it.
//
// The Pin List works on copies of the pins, so Cancel drops pin edits; the symbol's implicit-pin
// attributes (the nets of hidden pins) live in the symbol itself, so Cancel puts them back as
// they were when the dialog was made. The Attributes dialog keeps what Save Attr and Del Attr did
// even after Cancel; the Pin List runs it on copies of the pin's attributes.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/mgrutils.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class attrList;
class attribute;
class libsymdef;
class symdef;
class pindef;
class pindefArray;

constexpr unsigned msgNoSuchAttribute = 13023;   // "There is no attribute of that name in the list"
constexpr unsigned msgAkoAttribute = 13024;      // "This is an AKO attribute and can be overridden, but not deleted"
constexpr unsigned msgPredefinedLayer = 23890;   // "This attribute normally goes on a predefined layer.  Override?"
constexpr unsigned msgChangeAttributes = 23891;  // "Change Attributes"
constexpr unsigned msgSystemLayer = 23892;       // "This layer is normally used for system attribute.  Use anyway?"
constexpr unsigned msgSaveAttribute = 23850;     // "Save changes to current attribute?"
constexpr unsigned msgSaveCaption = 23849;       // "Save"
constexpr unsigned msgPinNameRequired = 13043;   // "Pin name is required"

// What the Attributes dialog edits: the list and the text defaults of new attributes.
struct attributeHolder {
    attrList* list = nullptr;  // the caller's
    long size = 100;
    char orientation = 'h';
    char horizontal = 'l';
    char vertical = 'n';
};

enum attributeControl : int {
    attrName = 301,
    attrValue = 302,
    attrSize = 303,
    attrRows = 401,
    attrOrientation = 402,
    attrHorizontal = 403,
    attrVertical = 404,
    attrLayer = 405,
    attrSave = 501,
    attrDelete = 502,
    attrValueOnly = 101,
    attrNameOnly = 102,
    attrBoth = 103,
    attrBothIfDefined = 104,
    attrNone = 105,
    attrChangeable = 201,
    attrKeepRotation = 204
};

// What the "What to Display" buttons mean (shared with the Change Attribute dialog): the value and
// name layers an option button gives with the chosen layer, the button of two layers, and the
// layers a free attribute may go on without a question.
void layersOf(int option, int layer, int* valueLayer, int* nameLayer);
int optionOf(int valueLayer, int nameLayer);
bool freeTextLayer(int layer);

class mgrAlist : public mgrUtils, public dlgMgr {
public:
    // owner: the definition whose attributes these are (null for a pin's).
    mgrAlist(attributeHolder* holder, libsymdef* owner);

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // Saves the shown attribute: 1 saved, 0 nothing to save (no name, or one with "="), 2 the
    // user abandoned it.
    int saveAttribute();

    // The layer a name goes on when nobody chooses: a predefined attribute's, PINNO for "pin".
    static int defaultLayerOf(const std::string& name, bool* predefined);

private:
    void fillList();
    void showAttribute(int row);
    int deleteAttribute();
    int chosenOption();
    bool shownDiffersFrom(const attribute* a);

    attributeHolder* holder_;
    libsymdef* owner_;
    int selected_ = -1;
    int placed_ = 0;  // y of the last new attribute of this run
};

// Stores the pin form shown in `d` into the pin (Pin List and Change Pin): the name is required and
// may hold no blank (reported, the focus on it, 0); a new name renames the symbol's implicit-pin
// entry and the pin, then `renamed` runs. PIN, ERC and FLOAT follow the form (created hidden when
// missing); with `editable` the type, the hidden flag and a hidden pin's net too. 1 when stored.
int storePinForm(dialog& d, pinFormRecord* record, pindef* pin, symdef* symbol, bool editable,
                 const std::function<void()>& renamed);

// A command of the pin form's own controls: a new selection of a combo (401-406) into the record's
// letter; Display Name, Hidden (enables the net field and `netLabel` when not 0) and Modelled
// (enables the float combo) into the record. 1 when `id` is one of them.
int pinFormCommand(mgrUtils& form, dialog& d, int id, WPARAM code, pinFormRecord* record, int netLabel);

// "Edit Attributes" of a pin form shown in `owner`: runs the Attributes dialog over copies of the
// pin's attributes with FLOAT, PIN and ERC as the form has them; on OK the copies replace the
// pin's attributes and the form shows the pin again. 1 on OK.
int editPinFormAttributes(dlgMgr* owner, mgrUtils* form, pinFormRecord* record, pindef* pin, symdef* symbol,
                          const attributeHolder& defaults);

// Control ids of the Pin List beyond the pin form's.
constexpr int pinListNames = 407;

class mgrPlist : public mgrUtils, public dlgMgr {
public:
    // `copies` are the caller's copies of the symbol's pins (the record's pin array); on result 1
    // the caller puts them in place of the symbol's pins, else deletes them.
    mgrPlist(pinFormRecord* record, pindefArray* copies, libsymdef* symbol);

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // Stores the shown pin into its copy; on success `selectAfter` becomes the list's selection
    // when the name changed. 1 stored, 0 refused (reported).
    int storePin(int selectAfter);
    int editPinAttributes();

    int currentPin() const { return current_; }
    // Text defaults of the attributes of a pin edited through Edit Attributes.
    attributeHolder attributeDefaults;

private:
    void fillNames(int select);
    void restoreImplicitPins();

    pinFormRecord* record_;
    pindefArray* copies_;
    libsymdef* symbol_;
    std::vector<std::optional<std::string>> savedNets_;
    // The hidden flags of the symbol's own pins: setting an implicit-pin net marks the symbol's
    // pin of that name, so storing a copy touches them.
    std::vector<int> savedHidden_;
    int current_ = 0;
};

std::vector<dlglayout::dialogLayout> attributeListLayouts();
void registerAttributeListResources(HINSTANCE instance = 0);
