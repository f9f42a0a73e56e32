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

#include <optional>
#include <string>
#include <vector>

class attrList;
class attribute;
class libsymdef;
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
    attrName = 301, attrValue = 302, attrSize = 303, attrRows = 401, attrOrientation = 402, attrHorizontal = 403,
    attrVertical = 404, attrLayer = 405, attrSave = 501, attrDelete = 502, attrValueOnly = 101, attrNameOnly = 102,
    attrBoth = 103, attrBothIfDefined = 104, attrNone = 105, attrChangeable = 201, attrKeepRotation = 204
};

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

private:
    void fillList();
    void showAttribute(int row);
    int deleteAttribute();
    // The layer a name goes on when nobody chooses: a predefined attribute's, PINNO for "pin".
    static int defaultLayerOf(const std::string& name, bool* predefined);
    int chosenOption();
    bool shownDiffersFrom(const attribute* a);

    attributeHolder* holder_;
    libsymdef* owner_;
    int selected_ = -1;
    int placed_ = 0;  // y of the last new attribute of this run
};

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
