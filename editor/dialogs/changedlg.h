// The Change dialogs: one attribute with its display ("Change Attribute"), one text ("Change
// Text") and one pin of a symbol ("Change Pin"). Each changes the object it is given in place when
// OK passed every check; the caller records the change (edit step, redraw) on result 1.
//
// Change Attribute works on a copy until OK passed, so a refused OK or Cancel leaves the attribute
// as it was. With an item, the item checks the value: a refusal is reported and keeps the dialog
// open however often OK is pressed (the user corrects the value or cancels); a warning is shown
// once and a second OK accepts it.
#pragma once

#include "editor/dialogs/attrlistdlg.h"
#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/mgrutils.h"
#include "editor/foundation/gui/dlgmgr.h"
#include "editor/model/blocksym.h"

#include <vector>

class attribute;
class libsymdef;
class page;
class pindef;
class schitem;
class text;

constexpr unsigned msgInvalidName = 13026;      // "Invalid name"
constexpr unsigned msgEqualSignInName = 13077;  // "Attribute names can not have equal signs (=) in them."
constexpr unsigned msgTextRequired = 13087;     // "You must specify text.  To delete text, use Edit/Delete"
constexpr unsigned msgOutOfMemory = 51;         // "Out of memory"
// Appended to the item's message in Change Attribute and Reconcile Duplicate Attributes.
constexpr const char* continueSuffix = ".  Change attribute or press OK in dialog to continue";

enum changeAttributeControl : int {
    chgAttrName = 301,
    chgAttrValue = 302,
    chgAttrSize = 303,
    chgAttrChangeable = 201,
    chgAttrKeepRotation = 204,
    chgAttrOrientation = 401,
    chgAttrHorizontal = 402,
    chgAttrVertical = 403,
    chgAttrLayer = 404
};
enum changeTextControl : int {
    chgTextString = 301,
    chgTextSize = 302,
    chgTextOrientation = 401,
    chgTextHorizontal = 402,
    chgTextVertical = 403
};
// Labels of the Change Pin form the dialog disables for a pin that may not change type or net.
enum changePinLabel : int { chgPinTypeLabel = 602, chgPinNetLabel = 607 };

class mgrChgA : public dlgMgr, public mgrUtils {
public:
    // item and pg: the placed item and its page (null in the symbol editor); `unused` has no effect.
    mgrChgA(attribute* a, schitem* item, page* pg, int unused = 0);

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

private:
    int chosenOption();
    attribute* attr_;
    schitem* item_;
    page* page_;
    int warned_ = 0;  // a warning of the item was shown once
};

class mgrChgT : public dlgMgr, public mgrUtils {
public:
    mgrChgT(text* t, int readOnly);

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

private:
    text* text_;
    int readOnly_;
};

class mgrChgP : public dlgMgr, public mgrUtils {
public:
    // editable 0: a pin that may not change its type, hidden state or net. The symbol is a
    // library's or a block's own: the pin and its hidden net are stored into it.
    mgrChgP(pindef* pin, int unused, symdef* symbol, int editable);

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    const pinFormRecord& record() const { return form_; }
    // Text defaults of the attributes made through Edit Attributes.
    attributeHolder attributeDefaults;

private:
    pindef* pin_;
    symdef* symbol_;
    int editable_;
    pinFormRecord form_;
};

// The Change Pin dialog on a block's own pin: what it stores goes into the block's symbol.
class blockPinChange : public blockPinDialogHook {
public:
    int run(pindef* pin, blockSymbol* symbol) override;
};

std::vector<dlglayout::dialogLayout> changeDialogLayouts();
void registerChangeDialogResources(HINSTANCE instance = 0);
