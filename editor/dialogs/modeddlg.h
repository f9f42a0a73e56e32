// Edit Model Text (`mgrModed`, "DLGMODED"): a model or subcircuit definition copied out of a
// model library, edited, and written into a library (see modeltext.h for the rules).
#pragma once

#include "editor/dialogs/akomodel.h"
#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/modeltext.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <functional>
#include <string>
#include <utility>

class mgrModed : public dlgMgr {
public:
    enum : int {
        nameText = 601,
        libraryText = 602,
        saveToField = 301,
        textField = 302,
        expandButton = 501,
        okButton = 502
    };
    // `line` is where the model search found the definition in `copiedFrom` ("" opens an empty
    // text for a new model). With `baseModel` and not `keepName` the definition is loaded as a copy
    // under `name`; `inDesign`: a base model is then never overwritten.
    mgrModed(const std::string& name, const std::string& copiedFrom, int line, bool baseModel,
             const std::string& saveTo, bool keepName, bool inDesign);
    int initDialog() override;
    int apply(int id) override;
    // How "Expand AKO(s)" finds a base model: the design's library and include files for a model of
    // a design, the files along the library search path otherwise (the default).
    void setBaseLookup(akomodel::lookup find) { findBase_ = std::move(find); }
    // Where the search says which model it looks for: the status line of the window the dialog was
    // opened from (the opener hands it in; a dialog knows no window). None by default.
    void setProgressNote(std::function<void(const std::string&)> note) { note_ = std::move(note); }
    // The name the saved text defines, and the library it went to.
    const std::string& modelName() const { return name_; }
    const std::string& savedTo() const { return saveTo_; }

private:
    std::string name_, copiedFrom_, saveTo_;
    int line_;
    bool baseModel_, keepName_, inDesign_;
    modeltext::modelOrigin origin_;
    akomodel::lookup findBase_ = akomodel::findAlongLibraryPath;
    std::function<void(const std::string&)> note_;

    void expandAko();
};

const dlglayout::dialogLayout& modelTextLayout();
void registerModelTextDialog(HINSTANCE instance);
