// The dialogs in which the user edits the attributes of placed items and the views of a symbol:
// "Attributes" (`mgrEdAt`, a working copy of an item's attribute list), "Edit Views" / "Show
// Views" (`mgrEdVw`) and "Select View" (`mgrSelVw`) on a view list, "Set Attribute Value"
// (`mgrAttr`), "Edit Pin ERC" (`mgrEdERC`), "Reconcile Duplicate Attributes" (`mgrDupAt`) and
// "Global Edit Attributes" (`mgrGblEdAt`) with the command that sets one attribute on every
// selected item as one undo step. `editorAttributeDialogs` is the receiver of the model's
// attribute dialog hook that runs them.
//
// The dialogs work on what the caller owns; the caller applies the result on OK. An attribute
// the item refuses (its check answers a message number) is reported and never passes: the dialog
// stays open with the user's text however often OK is pressed.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/mgrutils.h"
#include "editor/foundation/gui/dlgmgr.h"
#include "editor/model/modelhooks.h"

#include <string>
#include <vector>

class attrList;
class attribute;
class page;
class pindefArray;
class schematic;
class schitem;

constexpr unsigned msgNameRequired = 13031;   // "Please specify a name"
constexpr unsigned msgNotChangeable = 13033;  // "This attribute is not changeable from the schematic editor"
// On a page edited as an instance: 13039 "Only annotated attributes may be deleted while editing
// the instance", 13040 "Attribute may be not added while editing an instance", 13041 "Only
// annotated attributes may be changed while editing an instance".
constexpr unsigned msgInstanceNoDelete = 13039;
constexpr unsigned msgInstanceNoAdd = 13040;
constexpr unsigned msgInstanceNoChange = 13041;
constexpr unsigned msgSystemHidden = 13062;  // "Warning: this is a system attribute and display of ..."
constexpr unsigned msgSpecifyValue = 13091;  // "Please specify a Value"

enum attributeEditControl : int {
    edAtName = 301,
    edAtValue = 302,
    edAtRows = 401,
    edAtValueChoice = 402,
    edAtSave = 501,
    edAtDisplay = 502,
    edAtDelete = 503,
    edAtBrowse = 504,
    edAtNonChangeable = 201,
    edAtSystem = 202,
    edAtNameLabel = 601,
    edAtValueLabel = 602,
    edAtNote = 603
};

// Where a notice of an item's check goes (the status bar in the editor); null: nowhere.
using statusTextFn = void (*)(const char* text);
statusTextFn setAttributeStatusReceiver(statusTextFn fn);

class mgrEdAt : public dlgMgr {
public:
    // item and pg: null for a view list; `working` is the caller's; `filtered` applies the two
    // list settings (item attributes).
    mgrEdAt(schitem* item, page* pg, attrList* working, const char* caption, int filtered);
    ~mgrEdAt() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // 0 when saved or nothing to save; else the message number that refused it (reported).
    virtual int saveAttribute();
    // 0, or the message number that refused it (reported).
    virtual int deleteAttribute();
    virtual int changeDisplay();
    virtual void showCurrent();
    virtual std::string formatRow(const attribute* a) const;

    attribute* current() const { return current_; }

protected:
    void fillList();
    void reselect();
    std::string valueText();
    bool changePending();
    // The save question when a change is pending: false when the user cancelled it, or when Yes
    // saved a value that was refused.
    bool settlePending();
    // Puts `copy` in the place of `old` in the working list and rewrites its row.
    void replaceInList(attribute* old, attribute* copy);
    void forget(attribute* a);  // deletes `a` when this dialog made it
    bool editingInstance() const;
    void warnIfSystemHidden(const attribute* a);
    void applyShowSetting(int id);

    int selection_ = 0;
    attrList* attributes_;
    int rowCount_ = 0;
    attribute* current_ = nullptr;
    schitem* item_;
    page* page_;
    std::string caption_;
    int showSystem_ = 1;
    int showNonChangeable_ = 1;
    int filtered_;
    int readOnly_ = 0;
    int valueIsEdit_ = 1;
    std::vector<const attribute*> rows_;  // what each row of list 401 shows
    std::vector<attribute*> made_;        // attributes this dialog made, still its own
};

// "Edit Views" (readOnly 0) or "Show Views" (1) on a copy of a symbol's view list.
class mgrEdVw : public mgrEdAt {
public:
    mgrEdVw(attrList* views, const char* caption, int readOnly);
    int initDialog() override;
    int apply(int id) override;
    int saveAttribute() override;
    void showCurrent() override;
};

// "Select View": the current entry is the selected one; OK is disabled on a value "*".
class mgrSelVw : public mgrEdAt {
public:
    mgrSelVw(attrList* list, const char* caption);
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int saveAttribute() override { return 0; }
    void showCurrent() override;
};

// "Set Attribute Value": on OK *a holds the new value (a clone without the shared flags when the
// attribute was shared); changed() tells whether it changed.
class mgrAttr : public dlgMgr {
public:
    mgrAttr(attribute** a, schitem* item, int unused, int context);
    int initDialog() override;
    int apply(int id) override;
    int changed() const { return changed_; }

private:
    attribute** attr_;
    schitem* item_;
    int context_;
    int changed_ = 0;
};

// "Edit Pin ERC": the caller commits the chosen letters after OK.
class mgrEdERC : public dlgMgr, public mgrUtils {
public:
    mgrEdERC(pindefArray* pins, const char* caption, int readOnly);
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    // Sets the ERC type of every pin whose letter changed; 1 when any did.
    int commit();

private:
    struct row {
        std::string name;
        char letter;
        char original;
    };
    std::string rowText(const row& r) const;
    void showSelected();
    pindefArray* pins_;
    std::vector<row> rows_;
    int selected_ = 0;
    int readOnly_;
};

// "Reconcile Duplicate Attributes": the user picks or types the value; the item checks it and
// replaces its attribute. A refused value keeps the dialog open; a warning is said once (a label
// used elsewhere on the page is no warning when it is one of the listed values).
class mgrDupAt : public dlgMgr {
public:
    mgrDupAt(const std::vector<std::string>& values, int unused, schitem* item, attribute* a, int applyArg, page* pg);
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    // What the item's replacement answered.
    int replaceResult() const { return replaced_; }

private:
    std::vector<std::string> values_;
    schitem* item_;
    attribute* attr_;
    int applyArg_;
    page* page_;
    int warned_ = 0;
    int replaced_ = 0;
};

// "Global Edit Attributes": a name (required) and a value; Browse picks one of the attributes
// collected from the selection.
class mgrGblEdAt : public dlgMgr {
public:
    explicit mgrGblEdAt(attrList* collected);
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    const std::string& name() const { return name_; }
    const std::string& value() const { return value_; }

private:
    attrList* collected_;
    std::string name_, value_;
};

// Sets the attribute `name` = `value` on every item of the selection (an item that refuses the
// value keeps its own) as one edit step named "Global Edit"; the number of items updated.
int globalEditAttribute(page* pg, const std::vector<schitem*>& selection, const char* name, const char* value,
                        schematic* design);
// The Global Edit command: collects the selection's attributes, runs "Global Edit Attributes" and
// on OK sets the attribute; the status text is "%d item(s) updated". The number updated, -1 on
// Cancel.
int runGlobalEdit(page* pg, const std::vector<schitem*>& selection, schematic* design, std::string* status);

// The receiver of the model's attribute dialog hook.
class editorAttributeDialogs : public attributeDialogs {
public:
    int editList(attrList* working, schitem* item, page* pg, const char* description) override;
    int editOne(attribute** a) override;
    int reconcileValues(const char* name, const char* const* values, int count, std::string* chosen) override;
};

std::vector<dlglayout::dialogLayout> attributeEditLayouts();
void registerAttributeEditResources(HINSTANCE instance = 0);
