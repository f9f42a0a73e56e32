// Edit Model (`mgrModel`): the chooser of how a part's simulation model is edited. In a design
// ("DLGMODEL_PARTS") it offers to change the part's model reference, to edit the instance model as
// text, or to edit it in the separate model editor program; in the symbol editor
// ("DLGSMODEL_PARTS", the symbol-model flag) to edit the model as text or in the model editor.
// The caller acts on the button pressed.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <string>
#include <vector>

class mgrModel : public dlgMgr {
public:
    enum : int { editText = 501, modelEditor = 502, changeReference = 503, nameText = 601 };
    // `symbolModel`: the symbol editor's variant. Without a name only Change Model Reference (and
    // Cancel) can be chosen.
    mgrModel(const std::string& name, bool symbolModel);
    int initDialog() override;
    // editText, modelEditor or changeReference end the dialog with that id as the result.
    int apply(int id) override;

private:
    std::string name_;
    bool symbolModel_;
};

// Runs the chooser modally over no owner: editText, modelEditor, changeReference or IDCANCEL.
int chooseModelEdit(const std::string& name, bool symbolModel);

std::vector<dlglayout::dialogLayout> editModelLayouts();
void registerEditModelDialogs(HINSTANCE instance);
