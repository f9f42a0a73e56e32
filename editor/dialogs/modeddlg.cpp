/*
 * Runs the dialog that edits a model definition as text. On opening, the definition is read from
 * its library file and its place there is noted in origin_; the user may then replace AKO
 * references by the text of their bases, and OK hands the text and origin_ to
 * modeltext::saveModelText. Finding a base and showing progress go through the callbacks findBase_
 * and note_, either of which may be unset. The layout and message strings are registered
 * separately, under the template name that the constructor sets.
 */
#include "editor/dialogs/modeddlg.h"

#include "editor/dialogs/pagesizedlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/base/atomicfile.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"

#include <cstdio>
#include <vector>

using namespace dlglayout;

namespace {

// The replace question; OK agrees.
bool askReplace(const std::string& name, void* owner) {
    // The 64 extra bytes hold the fixed words, 27 characters, and the closing zero, so a name of
    // any length fits uncut.
    std::vector<char> text(name.size() + 64);
    std::snprintf(text.data(), text.size(), "Model: %s exists, replace it?", name.c_str());
    // The owner arrives as a pointer to a window handle, because apply passes the address of its
    // local HWND through saveModelText. Any answer but OK refuses the replacement.
    return MessageBox(*static_cast<HWND*>(owner), text.data(), "Model Exists", MB_OKCANCEL) == IDOK;
}

}  // namespace

mgrModed::mgrModed(const std::string& name, const std::string& copiedFrom, int line, bool baseModel,
                   const std::string& saveTo, bool keepName, bool inDesign)
    : dlgMgr(0),
      name_(name),
      copiedFrom_(copiedFrom),
      saveTo_(saveTo),
      line_(line),
      baseModel_(baseModel),
      keepName_(keepName),
      inDesign_(inDesign) {
    setTemplate("DLGMODED");
    helpContext = 53250;
}

int mgrModed::initDialog() {
    setItemText(nameText, name_.c_str());
    setItemText(libraryText, copiedFrom_.c_str());
    setItemText(saveToField, saveTo_.c_str());
    // The line numbers stay 0 unless a definition is loaded below. The last field is true only for
    // a base model opened in a design.
    origin_ = modeltext::modelOrigin{name_, copiedFrom_, 0, 0, baseModel_ && inDesign_};
    bool failed = false;
    std::string text;
    // Without a source file the editor opens empty. An unreadable file, or one where no definition
    // is found, also leaves the text empty, with OK still enabled.
    if (!copiedFrom_.empty()) {
        std::string bytes;
        if (plat::readWholeFile(copiedFrom_, bytes) != 0) {
            errorBoxIdAppend(modelmsg::cannotOpen, copiedFrom_.c_str());
        } else {
            modeltext::loadedDefinition d;
            // A base model that need not keep its name is loaded as a copy called name_. With an
            // empty copyAs the definition is loaded for editing under its own name.
            const std::string copyAs = baseModel_ && !keepName_ ? name_ : std::string();
            if (modeltext::loadDefinition(modeltext::splitLines(bytes), line_, copyAs, d)) {
                text = d.text;
                origin_.firstLine = d.firstLine;
                origin_.lastLine = d.lastLine;
                if (!copyAs.empty()) origin_.library.clear();  // a copy never replaces its base
                if (d.truncated) {
                    errorBoxIdAppend(modelmsg::tooLarge, nullptr);
                    // The shortened text is still shown, but OK is disabled below so that it
                    // cannot be saved with its last lines gone.
                    failed = true;
                }
            }
        }
    }
    if (failed) disableItem(okButton);
    setItemText(textField, text.c_str());
    focusItem(textField);
    return 0;
}

void mgrModed::expandAko() {
    // The buffer includes the closing zero, so at most textLimit - 1 characters fit. The size test
    // on the expanded text uses >= for the same reason.
    std::vector<char> buffer(modeltext::textLimit);
    getItemText(textField, buffer.data(), static_cast<int>(buffer.size()));
    const std::string text = buffer.data();
    if (akomodel::akoReference(text).empty()) {
        errorBoxIdAppend(modelmsg::noAko, nullptr);
        return;
    }
    const auto note = [this](const std::string& said) {
        if (note_) note_(said);
    };
    note(modelmsg::searchingText);
    const HCURSOR before = SetCursor(LoadCursor(0, IDC_WAIT));
    // The callback is asked for each base that expand looks up, and names it in the progress note
    // first. Without findBase_ it returns an empty place.
    const akomodel::expansion r = akomodel::expand(text, [this, &note](const std::string& base) {
        std::vector<char> line(base.size() + 32);
        std::snprintf(line.data(), line.size(), modelmsg::searchingForText, base.c_str());
        note(line.data());
        return findBase_ ? findBase_(base) : akomodel::definitionPlace{};
    });
    // The cursor and the note are put back before the message boxes below appear.
    SetCursor(before);
    note("");
    // An unreadable or missing base does not end the work: if expand still reports a result, the
    // text is replaced after the messages.
    if (!r.unreadable.empty()) errorBoxIdAppend(modelmsg::cannotOpen, r.unreadable.c_str());
    if (!r.missing.empty()) errorBoxIdAppend(modelmsg::notFound, r.missing.c_str());
    if (!r.expanded) return;
    if (r.text.size() >= modeltext::textLimit) {
        errorBoxIdAppend(modelmsg::tooLarge, nullptr);  // the text as it was stays
        return;
    }
    setItemText(textField, r.text.c_str());
    // Only a successful expansion disables the button; after a failed one the user can correct the
    // text and try again.
    disableItem(expandButton);
}

// Returns 0 for the two buttons handled here and 1 for any other id, on which it does nothing.
int mgrModed::apply(int id) {
    if (id == expandButton) {
        expandAko();
        return 0;
    }
    if (id != okButton) return 1;
    std::vector<char> path(1024), text(modeltext::textLimit);
    getItemText(saveToField, path.data(), static_cast<int>(path.size()));
    getItemText(textField, text.data(), static_cast<int>(text.size()));
    HWND owner = window;
    const modeltext::modelSaveResult r =
        modeltext::saveModelText(text.data(), path.data(), origin_, askReplace, &owner);
    // Messages are shown first, and r.saved alone decides what follows. When nothing was saved the
    // dialog stays open with the user's text.
    if (r.message) errorBoxIdAppend(r.message, nullptr);
    if (r.error) errorBoxIdAppend(modelmsg::cannotOpen, path.data());
    if (!r.saved) return 0;
    // The name comes from the save result, since the user may have changed it in the text; the
    // path is the one typed in the field.
    name_ = r.name;
    saveTo_ = path.data();
    result = 1;
    endOk();
    return 0;
}

// The layout is built on the first call and kept for the life of the program, so the returned
// reference stays valid.
const dialogLayout& modelTextLayout() {
    using m = mgrModed;
    static const dialogLayout layout{"DLGMODED",
                                     "Edit Model Text",
                                     {{group("Copied From", {{label("Model Name:"), message(m::nameText, 50, 1)},
                                                             {label("Library:"), message(m::libraryText, 50, 1)}})},
                                      {group("Save To", {{label("Library:"), field(m::saveToField, 50)}})},
                                      {textArea(m::textField, 72, 16)}},
                                     {button("Expand AKO(s)", m::expandButton), defButton("&OK", m::okButton),
                                      button("Cancel", IDCANCEL), button("&Help", idHelpButton)}};
    return layout;
}

void registerModelTextDialog(HINSTANCE instance) {
    // The ids must be those passed to errorBoxIdAppend above. Texts that end in a colon and spaces
    // have the file or model name appended.
    ui::registerStrings({{modelmsg::cannotOpen, "Cannot open file: "},
                         {modelmsg::noModelName, "Can not find a valid model or subcircuit name."},
                         {modelmsg::baseModel, "Can not change base model definition, use symbol editor instead"},
                         {modelmsg::tooLarge, "Model definition is too large for editor, lines truncated"},
                         {modelmsg::noAko, "Definition does not have an AKO reference in it."},
                         {modelmsg::notFound, "Can't find this model/subcircuit name in any lib or include file:  "}},
                        instance);
    registerLayout(modelTextLayout(), instance);
}
