// The model-library and symbol-library pages of the symbol wizard.
#include "editor/symbols/wizards/libpages.h"
#include "editor/symbols/wizards/wizresources.h"

#include "editor/dialogs/browsefile.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/modelindex.h"
#include "editor/libraries/subcktsym.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/wizards/genpages.h"
#include "editor/symbols/wizards/modelpages.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

namespace ids = libPageIds;

// A library path as its field shows it: without its extension.
std::string shownPath(const std::string& path) {
    // Only the last extension goes: "parts/diode.lib" is shown as "parts/diode", and a path
    // without one is returned unchanged. The fields are read back through libraryFieldPath(),
    // which is given the extension expected there.
    if (path.empty()) return "";
    std::filesystem::path p(path);
    return p.has_extension() ? p.replace_extension().string() : path;
}

// The buffer has one place more than maxChars for the terminating zero and starts zeroed, so a
// control that writes nothing gives an empty string.
std::string fieldText(dialog& page, int id, int maxChars) {
    std::vector<char> buffer(static_cast<std::size_t>(maxChars) + 1, '\0');
    page.getItemText(id, buffer.data(), maxChars + 1);
    return buffer.data();
}

// Text made up only of spaces and tabs counts as empty.
bool hasToken(const std::string& text) { return text.find_first_not_of(" \t") != std::string::npos; }

}  // namespace

mgrWizIf* modelLibraryFirstPage(symWizData* data) { return new mgrWizChooseModelLib(data); }

// A single subcircuit header is enough, and the model index is then not built at all. Otherwise at
// least one model must have a positive kind and a template that expands for its name, so a library
// with only other models yields false.
bool holdsSymbolModels(const std::string& modelLibrary) {
    if (!subcktLibrary(modelLibrary).headers().empty()) return true;
    modLib models(modelLibrary);
    for (const modLib::entry& e : models.entries())
        if (e.modelKind > 0 && expandDeviceTemplate(e.modelKind, e.name, e.name)) return true;
    return false;
}

// ---- The model library ----------------------------------------------------------------------------

mgrWizChooseModelLib::mgrWizChooseModelLib(symWizData* d) : mgrWiz("DLGWIZ_CHOOSE_MOD_LIB", ids::modelHelp), data(d) {
    // Suggests the model library lying beside the open symbol library: "amp.slb" leads to
    // "amp.lib", but only if that file exists. Otherwise the path stays empty and the user has to
    // choose.
    if (data && data->state && data->state->symbolLibrary()) {
        const std::string name = data->state->symbolLibrary()->fileName();
        if (!name.empty()) {
            const std::string lib = std::filesystem::path(name).replace_extension(".lib").string();
            if (wizIsFile(lib)) modelLibPath = lib;
        }
    }
}

int mgrWizChooseModelLib::initDialog() {
    placePage();
    if (!modelLibPath.empty()) setItemText(ids::path, shownPath(modelLibPath).c_str());
    focusItem(ids::path);
    selectAllText(ids::path);
    if (data && data->state) data->state->setStatusText(wizText(ids::modelPrompt).c_str());
    return 0;
}

// Keeps modelLibPath in step with the field as the user types or browses. The field shows the path
// without its extension, so modelLibPath, not the field text, is the path to use.
int mgrWizChooseModelLib::apply(int id) {
    switch (id) {
    case ids::browse: {
        browseStart start{modelLibPath, window};
        // The field and the focus change only when a file was picked.
        if (browseForFile(start, modelLibPath, ids::modelLibraryKind, ids::modelTitle, browseOpen)) {
            setItemText(ids::path, shownPath(modelLibPath).c_str());
            focusItem(wizButtons::next);
        }
        break;
    }
    case ids::path: modelLibPath = libraryFieldPath(fieldText(*this, ids::path, 99), "lib", 99); break;
    default: break;
    }
    return 0;
}

// Reads the field again, so the check applies to what it shows now even if the last edit was not
// reported through apply(). It returns 1 after telling the user about a problem and 0 when the
// library can be used.
int mgrWizChooseModelLib::storeData() {
    modelLibPath = libraryFieldPath(fieldText(*this, ids::path, 99), "lib", 99);
    if (!wizIsFile(modelLibPath)) {
        errorBoxId(ids::noModelLibrary, window);
        return 1;
    }
    if (holdsSymbolModels(modelLibPath)) return 0;
    // The next pages would show nothing to make: the user is told here, where another file can
    // be chosen.
    errorBox(("The model library " + modelLibPath +
              " holds no subcircuit (.SUBCKT) and no model (.MODEL) of a kind the symbol wizard makes symbols for. "
              "Choose another model library.")
                 .c_str(),
             window);
    focusItem(ids::path);
    return 1;
}

// Making the next page has an effect of its own: its constructor starts a new library in the
// editor window, so it is created only for a model library that exists.
mgrWizIf* mgrWizChooseModelLib::nextPage() {
    return wizIsFile(modelLibPath) ? new mgrWizChooseSymLib(modelLibPath, data) : nullptr;
}

// ---- The symbol library ---------------------------------------------------------------------------

mgrWizIf* (*mgrWizChooseSymLib::generationPage)(symWizData*, const modelGeneration&) = generationFirstPage;

mgrWizChooseSymLib::mgrWizChooseSymLib(const std::string& model, symWizData* d)
    : mgrWiz("DLGWIZ_CHOOSE_SYM_LIB", ids::symbolHelp), modelLibPath(model), data(d) {
    // The suggested target has the model library's name and directory: "amp.lib" gives "amp.slb".
    // It need not exist yet.
    symLibPath = std::filesystem::path(modelLibPath).replace_extension(".slb").string();
    if (data && data->state) {
        // The made symbols go into a library of their own: the window starts a new one, and its
        // earlier symbol and package are no longer the wizard's.
        data->state->newLibrary();
        data->symbol = nullptr;
        data->package = nullptr;
    }
}

// Cleans up what nextPage() made and then opens the chosen symbol library in the window, which the
// constructor had switched to a new one. If no such file exists by then, the window is left as it
// is.
mgrWizChooseSymLib::~mgrWizChooseSymLib() {
    reader.reset();
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!tempPath.empty()) std::filesystem::remove(tempPath, ec);
    if (data && data->state && wizIsFile(symLibPath)) data->state->openLibrary(symLibPath);
}

int mgrWizChooseSymLib::initDialog() {
    placePage();
    if (data && data->state) data->state->setStatusText(wizText(ids::symbolPrompt).c_str());
    // Coming back to this page drops the scanned model library, and nextPage() scans it afresh.
    // Generation pages hold a plain pointer to this reader, so none of them may use it after this
    // point.
    reader.reset();
    setItemText(ids::baseQuestion,
                "The symbol wizard automatically creates symbols for all the models it recognizes. What do you want "
                "to base them on?");
    setItemText(ids::basePath, shownPath(baseLibPath).c_str());
    if (!symLibPath.empty()) setItemText(ids::path, shownPath(symLibPath).c_str());
    focusItem(ids::path);
    selectAllText(ids::path);
    // expanded outlives a single showing, so a user who returns finds the advanced part as it was
    // left.
    if (!expanded) {
        // Collapsed, the page shows its upper part only.
        for (int id : {ids::baseQuestion, ids::defaultSymbols, ids::baseSymbols, ids::basePath, ids::baseBrowse})
            hideItem(id);
        showItem(ids::advanced);
    } else {
        expand(true);
    }
    return 0;
}

// Sets both radio buttons by hand and enables the base path only when it counts. Any id other than
// baseSymbols selects the default symbols.
void mgrWizChooseSymLib::setChoice(int id) {
    choice = id;
    if (id == ids::baseSymbols) {
        checkItem(ids::baseSymbols);
        uncheckItem(ids::defaultSymbols);
        enableItem(ids::basePath);
        enableItem(ids::moreInfo);
    } else {
        checkItem(ids::defaultSymbols);
        uncheckItem(ids::baseSymbols);
        disableItem(ids::basePath);
        disableItem(ids::moreInfo);
    }
}

void mgrWizChooseSymLib::expand(bool on) {
    for (int id : {ids::baseQuestion, ids::defaultSymbols, ids::baseSymbols, ids::basePath, ids::baseBrowse})
        on ? showItem(id) : hideItem(id);
    // The advanced button is visible exactly when the part it opens is hidden.
    on ? hideItem(ids::advanced) : showItem(ids::advanced);
    // The base library is preselected when its field holds text, unless the default symbols were
    // chosen before: with "mysyms" in the field and no such choice, baseSymbols is set, and with a
    // blank field defaultSymbols is.
    if (on)
        setChoice(hasToken(fieldText(*this, ids::basePath, 1023)) && choice != ids::defaultSymbols
                      ? ids::baseSymbols
                      : ids::defaultSymbols);
    expanded = on;
}

// Each control updates the stored path or choice at once. Next still reads the target path again
// in storeData(), while the base path and the choice are used as they were last stored here.
int mgrWizChooseSymLib::apply(int id) {
    switch (id) {
    case ids::advanced: expand(true); break;
    case ids::defaultSymbols:
    case ids::baseSymbols: setChoice(id); break;
    case ids::browse: {
        browseStart start{symLibPath, window};
        if (browseForFile(start, symLibPath, ids::symbolLibraryKind, ids::symbolTitle, browseOpen + 1)) {
            setItemText(ids::path, shownPath(symLibPath).c_str());
            focusItem(wizButtons::next);
        }
        break;
    }
    case ids::baseBrowse: {
        browseStart start{baseLibPath, window};
        if (browseForFile(start, baseLibPath, ids::symbolLibraryKind, ids::baseTitle, browseOpen)) {
            setItemText(ids::basePath, shownPath(baseLibPath).c_str());
            // Picking a base library also selects it as the basis, so the user need not press the
            // radio button as well.
            setChoice(hasToken(baseLibPath) ? ids::baseSymbols : ids::defaultSymbols);
            focusItem(wizButtons::next);
        }
        break;
    }
    case ids::path: symLibPath = libraryFieldPath(fieldText(*this, ids::path, 99), "slb", 99); break;
    // The base path may be up to 1023 characters long, the target path only 99; the limit must be
    // the same for reading the field and for libraryFieldPath().
    case ids::basePath: baseLibPath = libraryFieldPath(fieldText(*this, ids::basePath, 1023), "slb", 1023); break;
    default: break;
    }
    return 0;
}

// Only an empty path is refused. A file that does not exist is accepted, because the generation
// page then offers to create it.
int mgrWizChooseSymLib::storeData() {
    symLibPath = libraryFieldPath(fieldText(*this, ids::path, 99), "slb", 99);
    if (!symLibPath.empty()) return 0;
    errorBoxId(ids::noSymbolLibrary, window);
    return 1;
}

// Each Next starts over with a new temporary file and a new scan, so a changed model library or
// base takes effect. This page owns both; the run only carries the file's path and a pointer to
// the reader.
mgrWizIf* mgrWizChooseSymLib::nextPage() {
    std::error_code ec;
    // The file of an earlier Next is removed before its name is overwritten, since the destructor
    // knows only the latest one.
    if (!tempPath.empty()) std::filesystem::remove(tempPath, ec);
    tempPath = makeWizardTempFile();
    reader = std::make_unique<subcktLibrary>(modelLibPath);
    // The base path is passed on only if baseSymbols is chosen, so a path left in the field has no
    // effect with the default symbols. Whether the target exists is tested here and decides
    // between the create and the replace page.
    modelGeneration run{reader.get(), tempPath, symLibPath, choice == ids::baseSymbols ? baseLibPath : std::string(),
                        wizIsFile(symLibPath)};
    return generationPage ? generationPage(data, run) : nullptr;
}

std::vector<dlglayout::dialogLayout> libraryPageLayouts() {
    using namespace dlglayout;
    // The template names here and below must equal those the page constructors pass to mgrWiz, and
    // the control ids those that apply() and initDialog() use.
    dialogLayout model{
        "DLGWIZ_CHOOSE_MOD_LIB",
        "Symbol Wizard: Select a model library",
        {{message(ids::question, 56, 1, "Which model library would you like to create symbols for?").over(2)},
         {field(ids::path, 40), button("B&rowse", ids::browse)}},
        wizPageButtons({wizButtons::finish})};
    model.place = buttonPlace::below;
    // The advanced part lies under the upper one; collapsed, its controls are hidden.
    dialogLayout symbol{
        "DLGWIZ_CHOOSE_SYM_LIB",
        "Symbol Wizard: Select a symbol library",
        {{message(ids::question, 56, 1, "Which symbol library do you want to save your symbols to?").over(2)},
         {field(ids::path, 40), button("B&rowse", ids::browse)},
         {button("&Advanced Options >>", ids::advanced)},
         // The question is put in when the page opens (as a template text its cell would be as
         // wide as the sentence).
         {message(ids::baseQuestion, 56, 3).over(2)},
         {radio("Tellurow's default symbols.", ids::defaultSymbols, true).over(2)},
         {radio("Symbols in an existing symbol library (enter the symbol library file name).", ids::baseSymbols)
              .over(2)},
         {field(ids::basePath, 40), button("Browse", ids::baseBrowse)},
         {message(ids::moreInfo, 56, 1, "For more information about symbol library requirements, click Help.")
              .over(2)}},
        wizPageButtons({wizButtons::finish})};
    symbol.place = buttonPlace::below;
    return {model, symbol};
}
