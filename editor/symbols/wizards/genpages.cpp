// The model-library branch's generation pages.
#include "editor/symbols/wizards/genpages.h"
#include "editor/symbols/wizards/wizresources.h"

#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/subcktsym.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/wizards/subcktpages.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <system_error>

namespace {

namespace ids = genPageIds;

// The pages' explanations, put in when they open (a long text in the template would make its
// cell as wide as the whole sentence).
const char* const createLibraryText =
    "The symbol library you have selected does not exist.  Would you like the symbol wizard to create a new symbol "
    "library with the name you selected?";
// The order of the two placeholders matters: countText() puts the number of generated symbols in
// the first and the number already present in the second.
const char* const replaceCountText =
    "The symbol wizard can automatically create symbols for %d of the models in this library.  Of these models, the "
    "number that has symbols with identical names is %d.  Do you want to replace these symbols?";

// Symbol names are compared without regard to case, so "AMP1" and "amp1" count as the same symbol
// both when counting and when dropping.
bool sameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

bool holdsName(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameName(n, name); });
}

// The count text: the template's sentence with the two numbers put in by replacement, never used
// as a format.
std::string countText(int generated, int existing) {
    std::string text = replaceCountText;
    // Each search starts at the front and finds the next open placeholder, since the one before
    // has become digits: 12 and 3 give "for 12 of the models" and then "identical names is 3". A
    // text with fewer placeholders ends the loop early.
    for (int value : {generated, existing}) {
        const std::size_t at = text.find("%d");
        if (at == std::string::npos) break;
        text.replace(at, 2, std::to_string(value));
    }
    return text;
}

}  // namespace

// libraryExists was settled when the symbol-library page built the run, so the choice of page
// reflects the disk at that moment. The caller receives a newly allocated page.
mgrWizIf* generationFirstPage(symWizData* data, const modelGeneration& run) {
    if (run.libraryExists) return new mgrWizOverWriteSym(data, run);
    return new mgrWizCreateNewSLB(data, run);
}

// An empty result can mean a missing file, a failed load or a library without named symbols;
// callers cannot tell these apart and treat them alike.
std::vector<std::string> symbolLibraryNames(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return names;
    symlib lib;
    if (lib.load(path) != 0) return names;
    for (const libNameRecord& r : lib.listSymbols(0, true))
        if (r.name && *r.name) names.emplace_back(r.name);
    return names;
}

// ---- The base -------------------------------------------------------------------------------------

mgrWizIf* (*mgrWizDoAutoGen::subcircuitPage)(symWizData*, const modelGeneration&) = subcircuitFirstPage;

// The page keeps its own copy of the run, but the reader in it still belongs to the symbol-library
// page, which must outlive this page and keep that reader while it is in use.
mgrWizDoAutoGen::mgrWizDoAutoGen(const char* templateName, int helpContext, symWizData* d, const modelGeneration& r)
    : mgrWiz(templateName, helpContext), data(d), run(r) {}

void mgrWizDoAutoGen::generateSymbols() {
    if (run.tempPath.empty() || !run.reader) return;
    std::error_code ec;
    // The old file goes first, so that a failed generation cannot leave symbols of an earlier run
    // to be counted or saved. The error code keeps a missing file from throwing.
    std::filesystem::remove(run.tempPath, ec);
    // The result is not looked at: a failed generation leaves no generated symbols, and the
    // following pages then treat every model as one without a symbol.
    (void)generateModelSymbols(run.reader->path(), run.tempPath, run.baseLibPath);
}

// Records only the two radio buttons; other controls leave the choice alone.
int mgrWizDoAutoGen::apply(int id) {
    if (id == ids::yes || id == ids::no) choice = id;
    return 0;
}

// beforeNext() runs first because it finishes the generated library that the next page receives
// through run. A false result, or no subcircuitPage function, means there is no next page.
mgrWizIf* mgrWizDoAutoGen::nextPage() {
    if (!beforeNext()) return nullptr;
    return subcircuitPage ? subcircuitPage(data, run) : nullptr;
}

// ---- Create a new symbol library? -----------------------------------------------------------------

mgrWizCreateNewSLB::mgrWizCreateNewSLB(symWizData* d, const modelGeneration& r)
    : mgrWizDoAutoGen("DLGWIZ_CRNEWLIB", ids::createHelp, d, r) {}

int mgrWizCreateNewSLB::initDialog() {
    placePage();
    if (data && data->state) data->state->setStatusText(wizText(ids::createPrompt).c_str());
    setItemText(ids::counts, createLibraryText);
    // A choice of 0, as on the first showing or after beforeNext() has refused, becomes yes here.
    if (choice != ids::yes && choice != ids::no) choice = ids::yes;
    checkItem(choice);
    // Next is available only while yes is chosen, because without a library to create there is
    // nothing to go on to; apply() keeps the button in step afterwards.
    choice == ids::no ? disableItem(wizButtons::next) : enableItem(wizButtons::next);
    return 1;
}

int mgrWizCreateNewSLB::apply(int id) {
    mgrWizDoAutoGen::apply(id);
    if (id == ids::yes) enableItem(wizButtons::next);
    if (id == ids::no) disableItem(wizButtons::next);
    return 0;
}

// The symbols are generated only once the user has agreed, as this page shows no counts that would
// need them earlier. On no, the choice is cleared and nextPage() returns null.
bool mgrWizCreateNewSLB::beforeNext() {
    if (choice != ids::yes) {
        choice = 0;
        return false;
    }
    generateSymbols();
    return true;
}

// ---- Replace the existing symbols? ----------------------------------------------------------------

mgrWizOverWriteSym::mgrWizOverWriteSym(symWizData* d, const modelGeneration& r)
    : mgrWizDoAutoGen("DLGWIZ_OVERWRITE", ids::replaceHelp, d, r) {}

// Generates the symbols while opening, because the question quotes their number. The choice starts
// as no, which keeps the symbols already in the target library.
int mgrWizOverWriteSym::initDialog() {
    placePage();
    if (data && data->state) data->state->setStatusText(wizText(ids::replacePrompt).c_str());
    if (choice != ids::yes && choice != ids::no) choice = ids::no;
    checkItem(choice);
    // Counted anew on every showing: Back and Next again may have changed either library.
    const std::vector<std::string> target = symbolLibraryNames(run.symLibPath);
    // Must run before the temporary library is read below, or the counts would describe an earlier
    // run.
    generateSymbols();
    const std::vector<std::string> made = symbolLibraryNames(run.tempPath);
    generated = static_cast<int>(made.size());
    // Counts generated names that the target holds, not the other way round: with A, B and C made
    // and b and X in the target, generated is 3 and existing is 1.
    existing = static_cast<int>(
        std::count_if(made.begin(), made.end(), [&](const std::string& n) { return holdsName(target, n); }));
    setItemText(ids::counts, countText(generated, existing).c_str());
    return 1;
}

// Yes passes the generated library on whole. No removes from it the symbols whose names the target
// already has, so that saving adds only new ones; with A, B and C made and b in the target, A and
// C remain.
bool mgrWizOverWriteSym::beforeNext() {
    if (choice != ids::no) return true;  // the save replaces the target's symbols of those names
    // Only symbols for models without one: the generated library loses the target's names.
    const std::vector<std::string> target = symbolLibraryNames(run.symLibPath);
    if (target.empty()) return true;
    ptSymLib generatedLib(run.tempPath);
    // A generated library that cannot be opened or indexed does not hold the user up; the wizard
    // goes on without dropping anything.
    if (generatedLib.state() != 0 || generatedLib.readIndex() < 0) return true;
    std::vector<std::string> drop;
    // The names are collected first and removed in a second loop, so nodes() is not altered while
    // it is being walked.
    for (const ptSymLib::node& n : generatedLib.nodes())
        if (holdsName(target, n.name)) drop.push_back(n.name);
    for (const std::string& name : drop) generatedLib.remove(name);
    // The file is written back only if at least one symbol was removed.
    if (!drop.empty()) generatedLib.writeBack();
    return true;
}

// The template names must equal those the two page constructors pass to the base. The count
// messages are left without text here because initDialog() fills them in.
std::vector<dlglayout::dialogLayout> generationPageLayouts() {
    using namespace dlglayout;
    dialogLayout create{"DLGWIZ_CRNEWLIB",
                        "Symbol Wizard: Create a new symbol library?",
                        {{message(ids::counts, 60, 3)},
                         {radio("&Yes, create a new symbol library.", ids::yes, true)},
                         {radio("N&o, do not create a new symbol library.", ids::no)}},
                        wizPageButtons({wizButtons::finish})};
    create.place = buttonPlace::below;
    dialogLayout replace{"DLGWIZ_OVERWRITE",
                         "Symbol Wizard: Replace the existing symbols?",
                         {{message(ids::counts, 60, 4)},
                          {radio("&Yes, replace the existing symbols with new ones.", ids::yes, true)},
                          {radio("N&o, only create new symbols for models without symbols.", ids::no)}},
                         wizPageButtons({wizButtons::finish})};
    replace.place = buttonPlace::below;
    return {create, replace};
}
