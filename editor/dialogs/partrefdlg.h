// The two dialogs the part editing code opens on a part of its own kind: Edit Reference Designator
// (`mgrEdRef`: a packaged part's reference designator, gate and package type, the gates and
// package types offered from its package) and Optimizer Parameters (`mgrEdOP`: the up to eight
// parameters an optimizer part carries, each a name and five values).
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"
#include "editor/model/partdata.h"

#include <string>
#include <vector>

namespace partrefmsg {
constexpr unsigned refdesSpaces = 2921;    // "Reference designators can not have spaces in them"
constexpr unsigned specifyName = 13031;    // "Please specify a name"
constexpr unsigned nestedOpen = 13051;     // "Nested dialog must be closed before you can do this."
constexpr unsigned saveParameter = 23905;  // "Save changes to current optimizer parameter?"
constexpr unsigned saveCaption = 23849;    // "Save"
}  // namespace partrefmsg

class mgrEdRef : public dlgMgr {
public:
    enum : int { refdesField = 301, gateCombo = 401, packageTypeCombo = 402 };
    // Null texts are empty; `package` may be null (the combos stay empty); captionId 0: no caption.
    mgrEdRef(const char* refdes, const char* gate, const char* packageType, const char* gateType,
             const packageView* package, unsigned captionId);
    int initDialog() override;
    int apply(int id) override;
    // Copies the three texts, at most size - 1 characters each, always terminated.
    void getResults(char* refdes, int refdesSize, char* gate, int gateSize, char* packageType,
                    int packageTypeSize) const;

private:
    std::string caption_, refdes_, gate_, packageType_, gateType_;
    const packageView* package_;
};

class mgrEdOP : public dlgMgr {
public:
    enum : int {
        nameField = 301,
        initialField = 302,
        currentField = 303,
        lowerField = 304,
        upperField = 305,
        toleranceField = 306,
        paramList = 401,
        addButton = 501,
        saveButton = 502,
        deleteButton = 503
    };
    static constexpr int maxParameters = 8;  // what a part stores
    // Works on a copy of `params`; OK writes the copy back into *params.
    mgrEdOP(std::vector<optParam>* params, const char* caption);
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int apply(int id) override;
    // 1 once a parameter was added, changed or deleted.
    int modified = 0;
    const std::vector<optParam>& parameters() const { return params_; }

private:
    void fill();
    void showCurrent();
    void enableAdd();
    // The fields into name and values; false (13031 said) for an empty name.
    bool readFields(std::string* name, std::string values[5]);
    int find(const std::string& name) const;
    void addParam();
    void saveParam();
    void deleteParam();
    void replaceRow(int i);
    // The unsaved-edit question: false when the user cancelled.
    bool askUnsaved();

    std::vector<optParam>* target_;
    std::vector<optParam> params_;
    std::string caption_;
    int current_ = -1;
    bool hasRecord_ = false;
};

const dlglayout::dialogLayout& editRefLayout();
const dlglayout::dialogLayout& optimizerLayout();
// The dialogs' strings and templates (after the ui layer started).
void registerPartRefDialogs(HINSTANCE instance);
