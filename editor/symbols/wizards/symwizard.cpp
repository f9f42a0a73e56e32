// The symbol-creation wizard: its record, spacer pins, Finish and Cancel, the method and name pages,
// and the window services given with the libraries alone.
#include "editor/symbols/wizards/symwizard.h"

#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/nameutil.h"
#include "editor/libraries/libformat.h"
#include "editor/symbols/wizards/libpages.h"
#include "editor/symbols/wizards/shapepage.h"
#include "runtime/filequeries.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace {

// Only a regular file counts: a directory, or a path that stat cannot reach, reads as absent, and
// finish() then tries to create a library there.
bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A library failure as the user reads it: the message's text, or its number.
void reportLibraryResult(int rc, const std::string& what) {
    // Falls back to the number when the text is null or empty, so the box is never blank.
    const char* text = libraryMessageText(rc);
    std::string message = text && *text ? text : "Library error " + std::to_string(rc);
    if (!what.empty()) message += " " + what;
    errorBox(message.c_str(), 0);
}

// A symbol with an empty name (the index entry's reading of an empty name field is "?").
libsymdef* newEmptySymbol() {
    auto* s = new libsymdef("", nullptr, nullptr);
    if (s->entry) s->entry->name.clear();
    return s;
}

}  // namespace

// Fills only attributes the symbol already has and whose value is null or empty. A missing
// attribute is not added, a value the user typed stays, and a symbol without a name is left alone.
void fillScratchAttributes(libsymdef* symbol) {
    if (!symbol || !symbol->entry || symbol->entry->name.empty()) return;
    const std::string name = symbol->entry->name;
    auto emptyValue = [](const attribute* a) { return a && (!a->value || !*a->value); };
    if (attribute* part = symbol->attributes.findById(ATTR_PART); emptyValue(part)) part->setValue(name.c_str());
    if (attribute* model = symbol->attributes.findById(ATTR_MODEL); emptyValue(model)) model->setValue(name.c_str());
    attribute* templ = symbol->attributes.findById(ATTR_TEMPLATE);
    // emptyValue() is false for a null attribute too, so this returns both when TEMPLATE is
    // missing and when it already has text.
    if (!emptyValue(templ) || !symbol->body) return;
    // The subcircuit call of the pins in their order: a symbol drawn from scratch netlists at once
    // and names its model, which the user writes or chooses later.
    std::string line = "X^@REFDES";
    // Pins without a name are left out of the call. Spacer pins do have names, so they must be
    // removed before this runs, or "%<space0>" would end up in the netlist line.
    for (int i = 0; i < symbol->body->pins.count(); ++i)
        if (const pindef* p = symbol->body->pins.pinAt(i); p && p->getName() && *p->getName())
            line += std::string(" %") + p->getName();
    line += " @MODEL";
    templ->setValue(line.c_str());
}

// ---- symWizardLibraries -------------------------------------------------------------------------

symWizardLibraries::symWizardLibraries()
    : symbols_(std::make_unique<symlib>()), packages_(std::make_unique<pkglib>()) {}

symWizardLibraries::~symWizardLibraries() {
    // The definitions go before the libraries that hold their entries.
    symbol_.reset();
    package_.reset();
}

void symWizardLibraries::setSymbol(libsymdef* symbol) {
    // Resetting a unique_ptr to the pointer it already holds would delete the object and keep a
    // dangling pointer, so handing in the current symbol again does nothing.
    if (symbol_.get() != symbol) symbol_.reset(symbol);
}

void symWizardLibraries::setPackage(pkgdef* package) {
    if (package_.get() != package) package_.reset(package);
}

void symWizardLibraries::newLibrary() {
    // Destroys the current symbol and package too, definitions before libraries as in the
    // destructor. A caller that wants to keep them must take them out first, as finish() does.
    symbol_.reset();
    package_.reset();
    symbols_ = std::make_unique<symlib>();
    packages_ = std::make_unique<pkglib>();
}

int symWizardLibraries::openLibrary(const std::string& path) {
    // Both libraries load into locals first, so a failure in either returns with the current
    // libraries, symbol and package untouched.
    auto symbols = std::make_unique<symlib>();
    if (int rc = symbols->load(path)) {
        reportLibraryResult(rc, path);
        return rc;
    }
    auto packages = std::make_unique<pkglib>();
    pathName packagePath(path);
    std::string oldExtension;
    packagePath.replaceExtension(oldExtension, ".plb");
    // The package library is looked for beside the symbol library, under the same name with
    // ".plb". Its absence is no error: the window then gets a package library that was not loaded
    // from a file.
    if (fileExists(packagePath.path)) {
        if (int rc = packages->load(packagePath.path)) {
            reportLibraryResult(rc, packagePath.path);
            return rc;
        }
    }
    // Nothing can fail from here on. The old definitions go before the assignments below destroy
    // the libraries they may belong to.
    symbol_.reset();
    package_.reset();
    symbols_ = std::move(symbols);
    packages_ = std::move(packages);
    return 0;
}

int symWizardLibraries::savePackage(pkgdef* package) { return symWizSavePackage(*packages_, package); }

int symWizSavePackage(pkglib& lib, pkgdef* package) {
    if (!package || !package->entry) return msgLibCannotWrite;
    // The library keeps a definition of its own on its own entry (which owns it): the window's
    // package keeps its entry, so neither frees what the other holds.
    const std::string name = package->entry->name;
    // An entry of the same name is reused, so saving a package again replaces its stored
    // definition instead of adding a second entry.
    indexlib* e = lib.index().find(name);
    if (!e) {
        e = lib.index().newEntry();
        e->name = name;
        lib.index().appendAdopt(e, &lib);
    }
    auto* stored = dynamic_cast<pkgdef*>(e->definition);
    if (!stored) stored = new pkgdef(name.c_str(), &lib, e);
    std::string unknown;
    // Each step runs only if the one before it returned 0, so the library is rewritten last, after
    // the copy is complete and has been saved as a ".pkg" definition.
    if (int rc = stored->copyContent(*package, &unknown)) return rc;
    stored->markModified();
    if (int rc = stored->saveAsFile(nullptr, &lib, nullptr, ".pkg")) return rc;
    return lib.rewrite();
}

int symWizardLibraries::saveSymbol(libsymdef* symbol) {
    if (!symbol) return msgLibCannotWrite;
    // Unlike a package, the symbol is saved directly and not through a copy. The library is
    // rewritten only once the definition itself has been saved.
    if (int rc = symbol->saveAsFile(nullptr, symbols_.get(), nullptr, ".sym")) return rc;
    return symbols_->rewrite();
}

void symWizardLibraries::newSymbol() { symbol_.reset(newEmptySymbol()); }

// ---- symWizData -----------------------------------------------------------------------------------

wizSpacePin* newNamedSpacePin(const std::string& name) {
    auto* pin = new wizSpacePin();
    pin->setName(name.c_str());
    return pin;
}

wizSpacePin* symWizData::newSpacePin() const {
    const int pins = symbol && symbol->body ? symbol->body->pins.count() : 0;
    char name[120];
    // Tries one more number than there are pins, so at least one is free. With pins "<space0>",
    // "IN" and "<space1>" it passes 0 and 1 and stops at 2, giving "<space2>". Without a symbol it
    // stops at 0.
    for (int n = 0; n <= pins; ++n) {
        std::snprintf(name, sizeof name, "%s%d>", spacePrefix, n);
        if (!symbol || !symbol->findPinByName(name)) break;
    }
    return newNamedSpacePin(name);
}

// Only the prefix is compared, so "<SPACE7>" and "<spacer>" both count as spacer pins. A null pin
// gives 0.
int symWizData::isSpacePin(const pindef* pin) const {
    return pin && strncasecmp(pin->getName(), spacePrefix, std::strlen(spacePrefix)) == 0 ? 1 : 0;
}

void symWizData::removeSpacePins() {
    if (!symbol || !symbol->body) return;
    pindefArray& pins = symbol->body->pins;
    // Runs from the end because removeAt() shifts the later pins down. With A, <space0>, <space1>,
    // B, removing index 2 leaves <space0> at index 1, which is visited next.
    for (int i = pins.count() - 1; i >= 0; --i) {
        pindef* pin = pins.pinAt(i);
        if (!isSpacePin(pin)) continue;
        pins.removeAt(i);
        delete pin;
    }
    symbol->markModified();
}

// ---- symCreateWiz ---------------------------------------------------------------------------------

mgrWizIf* (*symCreateWiz::afterNamePage)(symWizData*) = shapePageAfterName;
mgrWizIf* (*symCreateWiz::modelLibraryPage)(symWizData*) = modelLibraryFirstPage;

symCreateWiz::symCreateWiz(symWizardWindow* window, libsymdef* symbol, pkgdef* package) : wizMgr(0, 0, 1) {
    data.state = window;
    if (!symbol) {
        // A symbol made here belongs to the wizard, while one passed in is only pointed to.
        ownSymbol_.reset(newEmptySymbol());
        symbol = ownSymbol_.get();
    }
    data.symbol = symbol;
    data.package = package;
    // Offers the window's own library file as the target when it has a valid name. Otherwise
    // libraryPath stays empty, and finish() saves into whatever libraries the window holds.
    if (symlib* lib = window ? window->symbolLibrary() : nullptr) {
        const std::string path = lib->fileName();
        int message = 0;
        if (!path.empty() && fileSpec(path).isValidName(&message) == 1) data.libraryPath = pathName(path);
    }
}

// Destroys a symbol or package still held in ownSymbol_ or ownPackage_, such as one taken back
// from the window by a finish() that then failed.
symCreateWiz::~symCreateWiz() = default;

// The pages keep a pointer to data, so the wizard must outlive them.
mgrWizIf* symCreateWiz::firstPage() { return new mgrWizPartWiz(&data); }

int symCreateWiz::finish() {
    // With the model-library method chosen, Finish discards this wizard's symbol and leaves the
    // window with a new empty one.
    if (!data.fromScratch) return cancel();
    symWizardWindow& w = *data.state;
    // Spacers go first, so that the TEMPLATE line built next lists only real pins.
    data.removeSpacePins();
    fillScratchAttributes(data.symbol);

    const std::string path = data.libraryPath.path;
    int invalid = 0;
    if (!path.empty() && fileSpec(path).isValidName(&invalid) == 1) {
        // The window lets go of the wizard's symbol and package while its libraries change.
        if (w.currentSymbol() == data.symbol) ownSymbol_.reset(w.takeSymbol());
        // Replacing the libraries can destroy the window's current definitions. A package the
        // window does not hold is not at risk and stays where it is.
        if (data.package && w.currentPackage() == data.package) ownPackage_.reset(w.takePackage());
        int failed = 0;
        // Three cases: a missing file is created, a file other than the window's is opened, and
        // the window's own file, compared without regard to case, is used as it is.
        if (!fileExists(path)) {
            w.newLibrary();
            if (data.package && w.packageLibrary()) {
                pathName packagePath(path);
                std::string oldExtension;
                packagePath.replaceExtension(oldExtension, ".plb");
                // The package library is created before the symbol library, so a failure here
                // stops before the symbol file is made.
                failed = w.packageLibrary()->createNew(packagePath.path);
                if (failed == msgLibFileExists) failed = 0;  // an existing package library is used
                if (failed) reportLibraryResult(failed, packagePath.path);
            }
            if (!failed) {
                failed = w.symbolLibrary()->createNew(path);
                if (failed) reportLibraryResult(failed, path);
            }
        } else if (strcasecmp(w.symbolLibrary()->fileName().c_str(), pathName(path).path.c_str()) != 0) {
            failed = w.openLibrary(path);  // the window said why
        }
        if (failed) {
            // Nothing is saved: the wizard stays open on its page with the symbol as built, so the
            // user can name another library or cancel.
            return 0;
        }
        w.addRecentFile(w.symbolLibrary()->fileName());
    }

    // The window becomes the owner first, then release() drops the wizard's pointer without
    // deleting, so the symbol has exactly one owner.
    w.setSymbol(data.symbol);
    ownSymbol_.release();
    if (data.package && data.symbol && data.symbol->entry && data.package->entry &&
        strcasecmp(data.package->entry->name.c_str(), data.symbol->entry->name.c_str()) != 0) {
        // The name page renamed the symbol: its package is made again under the symbol's name.
        if (w.currentPackage() == data.package) w.setPackage(nullptr);
        else delete data.package;
        // The old package was destroyed just above, so the pointer must be dropped without a
        // second delete.
        ownPackage_.release();
        std::unique_ptr<pkgdef> made;
        // If no package comes back, data.package becomes null, the window is given none and the
        // package save below is skipped.
        data.symbol->makePackage(&made, data.symbol->entry->name.c_str(), true, false, "1");
        data.package = made.release();
    }
    w.setPackage(data.package);
    ownPackage_.release();
    if (data.package && w.packageLibrary() && !w.packageLibrary()->fileName().empty()) {
        // Unlike a library that cannot be opened, a failed save is only reported: finish() carries
        // on and still returns 1.
        if (int rc = w.savePackage(data.package)) reportLibraryResult(rc, std::string());
    }
    if (data.symbol && w.currentSymbol()) {
        if (int rc = w.saveSymbol(data.symbol)) reportLibraryResult(rc, std::string());
    }
    w.updateTitle();
    w.fitView();
    return 1;
}

int symCreateWiz::cancel() {
    symWizardWindow& w = *data.state;
    if (w.currentSymbol() == data.symbol) {
        // The selection can refer to pins of the symbol, so it is cleared before the symbol is
        // taken and destroyed.
        w.clearSelection();
        ownSymbol_.reset(w.takeSymbol());
    } else {
        w.setSymbol(nullptr);
    }
    ownSymbol_.reset();
    // The record must not keep pointing at a symbol that may just have been destroyed.
    data.symbol = nullptr;
    w.newSymbol();
    w.setStatusText("");
    return 1;
}

// ---- mgrWizPartWiz --------------------------------------------------------------------------------

mgrWizPartWiz::mgrWizPartWiz(symWizData* data) : mgrWiz("DLGWIZ_PARTWIZ", partWizIds::help), data_(data) {}

void mgrWizPartWiz::showChoice() {
    hideItem(partWizIds::scratchText);
    hideItem(partWizIds::modelsText);
    showItem(choice == partWizIds::fromModels ? partWizIds::modelsText : partWizIds::scratchText);
}

int mgrWizPartWiz::initDialog() {
    placePage();
    // Anything but the two radio ids, such as the initial 0, becomes "From scratch"; a choice
    // already made is kept.
    if (choice != partWizIds::fromModels && choice != partWizIds::fromScratch) choice = partWizIds::fromScratch;
    checkItem(choice);
    showChoice();
    return 1;
}

int mgrWizPartWiz::apply(int id) {
    if (id == partWizIds::fromModels || id == partWizIds::fromScratch) {
        choice = id;
        showChoice();
    }
    return 0;
}

// Records the chosen method in fromScratch, which finish() reads to decide between saving and
// discarding.
mgrWizIf* mgrWizPartWiz::nextPage() {
    if (choice == partWizIds::fromModels) {
        data_->fromScratch = 0;
        return symCreateWiz::modelLibraryPage ? symCreateWiz::modelLibraryPage(data_) : nullptr;
    }
    data_->fromScratch = 1;
    return new mgrWizNewSym(data_);
}

// ---- mgrWizNewSym ---------------------------------------------------------------------------------

mgrWizNewSym::mgrWizNewSym(symWizData* data) : mgrWiz("DLGWIZNEWSYM", newSymIds::help), data_(data) {}

int mgrWizNewSym::initDialog() {
    placePage();
    if (libsymdef* s = data_->symbol) {
        setItemText(newSymIds::name, s->entry ? s->entry->name.c_str() : "");
        setItemText(newSymIds::description, s->description.c_str());
    }
    focusItem(newSymIds::name);
    selectAllText(newSymIds::name);
    return 0;
}

int mgrWizNewSym::onCommand(int id, WPARAM code, LPARAM lParam) {
    switch (id) {
    case wizButtons::next:
    case wizButtons::back:
    case wizButtons::cancel:
    case wizButtons::finish: {
        // A zero outcome, as after a rejected name, keeps the page open. Any other value is passed
        // on to closePage().
        const int outcome = apply(id);
        if (outcome) closePage(outcome);
        return outcome ? 1 : 0;
    }
    default:
        (void)code;
        (void)lParam;
        apply(id);
        return 0;
    }
}

// Only Next reads and stores the fields; Back, Cancel and Finish return their outcome at once.
int mgrWizNewSym::apply(int id) {
    switch (id) {
    case wizButtons::back: return wizBack;
    case wizButtons::cancel: return wizCancel;
    case wizButtons::finish: return wizFinish;
    case wizButtons::next: break;
    default: return 0;
    }
    char name[100];
    getItemText(newSymIds::name, name, sizeof name);
    if (int message = checkName(name)) {
        char text[256];
        loadResString(static_cast<unsigned>(message), text, sizeof text);
        errorBox(text, window);
        // Selects up to and including the first blank, or the whole name if it has none. For "MY
        // PART" the blank is at offset 2, so characters 0 to 3 are selected.
        const char* blank = std::strpbrk(name, " \t");
        setEditSel(newSymIds::name, 0,
                   blank ? static_cast<int>(blank - name) + 1 : static_cast<int>(std::strlen(name)));
        focusItem(newSymIds::name);
        return 0;
    }
    char description[100];
    getItemText(newSymIds::description, description, sizeof description);
    // Line breaks from the multi-line field become spaces to keep the description on one line;
    // "\r\n" turns into two.
    for (char* c = description; *c; ++c)
        if (*c == '\n' || *c == '\r') *c = ' ';
    libsymdef* s = data_->symbol;
    if (s) {
        // A package passed to the wizard keeps its old name here; finish() notices the difference
        // and makes it again.
        if (s->entry) s->entry->rename(name, s->library);
        s->description = description;
        s->addTypeAttributes();
        s->markModified();
    }
    if (data_->state) {
        data_->state->setPartName(name);
        data_->state->markSymbolChanged();
        data_->state->updateTitle();
    }
    return wizNext;
}

mgrWizIf* mgrWizNewSym::nextPage() {
    return symCreateWiz::afterNamePage ? symCreateWiz::afterNamePage(data_) : nullptr;
}

// ---- Layouts --------------------------------------------------------------------------------------

std::vector<dlglayout::dialogLayout> symbolWizardLayouts() {
    using namespace dlglayout;
    // Both explanatory messages are part of the layout, and showChoice() leaves only the one for
    // the current choice visible.
    dialogLayout method{
        "DLGWIZ_PARTWIZ",
        "Symbol Wizard",
        {{label("How do you want to create symbols?")},
         {radio("From a &model library", partWizIds::fromModels, true)},
         {radio("From &scratch", partWizIds::fromScratch)},
         {message(partWizIds::scratchText, 48, 2, "Use this method when you want to create custom symbols.")},
         {message(partWizIds::modelsText, 48, 2,
                  "Use this method when you have vendor or custom Kelbor models that you want to use "
                  "in your schematic.")}},
        wizPageButtons({wizButtons::back, wizButtons::finish})};
    method.place = buttonPlace::below;
    dialogLayout name{
        "DLGWIZNEWSYM",
        "Create New Symbol",
        {{message(-1, 56, 2, "Please enter the name of the symbol to be created and a short description.")},
         {label("New &Symbol Name:")},
         {field(newSymIds::name, 40)},
         {label("New Symbol &Description:")},
         {textArea(newSymIds::description, 56, 4)}},
        wizPageButtons({wizButtons::finish})};
    name.place = buttonPlace::below;
    return {method, name};
}
