/*
 * Shows a modal chooser of the ways to edit a part's model and hands back the button pressed,
 * without editing anything itself. chooseModelEdit creates the manager, whose constructor picks
 * one of two templates by the symbol-model flag; initDialog then shuts off what needs a name, and
 * apply turns a button into the result. The templates are named, not passed, so they must be
 * registered before the dialog runs.
 */
#include "editor/dialogs/editmodeldlg.h"

#include "platform/ui/dialog.h"

using namespace dlglayout;

mgrModel::mgrModel(const std::string& name, bool symbolModel) : dlgMgr(0), name_(name), symbolModel_(symbolModel) {
    setTemplate(symbolModel ? "DLGSMODEL_PARTS" : "DLGMODEL_PARTS");
    helpContext = 53249;
}

int mgrModel::initDialog() {
    setItemText(nameText, name_.c_str());
    if (!name_.empty()) {
        focusItem(symbolModel_ ? editText : changeReference);
        return 0;
    }
    // Nothing to edit yet: a name must be given first.
    disableItem(editText);
    disableItem(modelEditor);
    // The symbol template has no changeReference button to take the focus, so Cancel gets it.
    focusItem(symbolModel_ ? IDCANCEL : changeReference);
    return 0;
}

int mgrModel::apply(int id) {
    // The id goes into result before -1 is returned, as that ends the dialog with result as its
    // value.
    if (id == editText || id == modelEditor || (id == changeReference && !symbolModel_)) {
        result = id;
        return -1;
    }
    return 1;
}

int chooseModelEdit(const std::string& name, bool symbolModel) {
    auto* d = new mgrModel(name, symbolModel);
    const int r = d->runModalHwnd(0);
    delete d;
    return r;
}

std::vector<dialogLayout> editModelLayouts() {
    using m = mgrModel;
    const row nameRow = {label("Name:"), message(m::nameText, 32, 1)};
    return {{"DLGMODEL_PARTS",
             "Edit Model",
             {nameRow},
             {button("Change Model &Reference...", m::changeReference),
              button("Edit &Instance Model (Text)...", m::editText),
              button("Edit Instance Model (&Parts)...", m::modelEditor), button("Cancel", IDCANCEL),
              button("&Help", idHelpButton)}},
            {"DLGSMODEL_PARTS",
             "Edit Model",
             {nameRow},
             {button("&Edit Model (Text)...", m::editText), button("Edit Model (&Parts)...", m::modelEditor),
              button("Cancel", IDCANCEL), button("&Help", idHelpButton)}}};
}

void registerEditModelDialogs(HINSTANCE instance) {
    for (const dialogLayout& l : editModelLayouts()) registerLayout(l, instance);
}
