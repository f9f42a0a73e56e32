// The symbol editor's package commands (see sympkgcmds.h).
#include "editor/symbols/sympkgcmds.h"

#include <strings.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/sysenv.h"
#include "platform/ui/dialog.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/symstate.h"
#include "editor/window/schwnd.h"
#include "platform/base/nocase.h"

using namespace sympkgcmd;
using plat::equalNoCase;

namespace {

symPackageDialogs defaultDialogs;
// Null means that the defaults are in use. The pointer is not owned, so an installed object must
// live until another is set.
symPackageDialogs* installed = nullptr;

// The wait cursor while a file is read; the previous cursor comes back.
class waitCursor {
public:
    waitCursor() {
        if (cursorMgr* c = cursorMgr::current()) previous_ = c->setKind(curWait);
    }
    // A negative previous_ means that no cursor manager existed at construction, so there is
    // nothing to restore.
    ~waitCursor() {
        if (cursorMgr* c = cursorMgr::current(); c && previous_ >= 0) c->setKind(previous_);
    }

private:
    int previous_ = -1;
};

HWND ownerOf(const symState* st) { return st && st->window ? st->window->window : 0; }
// Shows the text over the editor window, or without a parent when there is none.
void showError(const symState* st, const std::string& text) { errorBox(text.c_str(), ownerOf(st)); }
// Looked up on each call, so dialogs installed later take effect at once.
symPackageDialogs& dialogs() { return theSymPackageDialogs(); }

std::string nameOf(const pkgdef* p) { return p && p->entry ? p->entry->name : std::string(); }

// The package name of a symbol: its COMPONENT value, or its own name without one.
std::string packageNameOf(const libsymdef* sym) {
    if (!sym) return std::string();
    // An empty COMPONENT value counts as a missing one: the symbol's own name is used then too.
    const char* component = sym->attributes.getValueByName("COMPONENT");
    if (component && *component) return component;
    return sym->entry ? sym->entry->name : std::string();
}

// No package counts as unmodified, so callers may pass a null pointer.
bool isModified(const pkgdef* p) { return p && (p->state & libdef::stateModified) != 0; }

// The library's own definition of the entry of that name: the stored one, made when missing.
pkgdef* libraryDefinition(pkglib& lib, const std::string& name) {
    // An entry that is missing is created and adopted by the index, so the function has an entry
    // to work on in either case.
    indexlib* e = lib.index().find(name);
    if (!e) {
        e = lib.index().newEntry();
        e->name = name;
        lib.index().appendAdopt(e, &lib);
    }
    auto* stored = dynamic_cast<pkgdef*>(e->definition);
    if (!stored) {
        // Reached when nothing is loaded for the entry or when its definition is not a package.
        // Deleting a null pointer does nothing, so both cases share this path.
        delete e->definition;
        stored = new pkgdef(name.c_str(), &lib, e);
    }
    return stored;
}

}  // namespace

// ---- the dialogs ------------------------------------------------------------------------------------

int symPackageDialogs::getPackage(symState*, pkglib*, const char*, const char*, std::string*) { return dlgCancel; }
// symCopyPackage repeats its dialog until it gets dlgCancel or finishes a copy, so this default
// also keeps that loop from running forever.
int symPackageDialogs::copyPackage(symState*, pkglib*, pkglib*, std::string*, std::string*) { return dlgCancel; }
int symPackageDialogs::removePackages(symState*, pkglib*, pkgdef*, std::vector<std::string>*) { return dlgCancel; }
int symPackageDialogs::exportPackages(symState*, pkglib*) { return dlgCancel; }
int symPackageDialogs::importPackage(symState*, pkglib*, std::string*, std::string*) { return dlgCancel; }
int symPackageDialogs::editPackage(symState*, pkgdef*, const std::string&, const std::vector<pkgdef*>*) {
    return dlgCancel;
}
int symPackageDialogs::runPackageWizard(symState*, pkgdef*, int) { return 0; }
int symPackageDialogs::configurePackageTypes(std::vector<classEntry>&, bool&) { return dlgCancel; }
int symPackageDialogs::chooseLibraryFile(symState*, std::string*) { return dlgCancel; }
void symPackageDialogs::showMessageList(symState*) {}

symPackageDialogs& theSymPackageDialogs() { return installed ? *installed : defaultDialogs; }

// Returns the raw previous pointer, null when the defaults were in use. Passing it back restores
// that state.
symPackageDialogs* setSymPackageDialogs(symPackageDialogs* d) {
    symPackageDialogs* before = installed;
    installed = d;
    return before;
}

// ---- storing ------------------------------------------------------------------------------------------

int symStorePackage(symState* st, pkgdef* package, const std::string& oldName) {
    // A package without a name has no entry to go to (the wizard and the editor name it first).
    if (!st || !st->packageLibrary || !package || !package->entry || package->entry->name.empty()) return 0;
    pkglib& lib = *st->packageLibrary;
    const std::string name = package->entry->name;
    pkgdef* stored = package;
    // Two cases: the package is the library's own definition and is stored in place, or it is a
    // separate object and its content goes into the library's definition of that name.
    indexlib* held = lib.index().find(name);
    if (!held || held->definition != package) {
        // The library keeps a definition of its own on its own entry: the caller's package keeps
        // its entry, so neither frees what the other holds.
        stored = libraryDefinition(lib, name);
        stored->setFrom(*package, &lib);
        if (!package->isAko() && stored->isAko()) stored->detachAko(true);
    }
    stored->markModified();
    // On an error the function returns before any link changes, so symbols or packages based on
    // the old name stay linked as they were.
    const int rc = stored->saveAsFile(nullptr, &lib, nullptr, pkgExtension);
    if (rc != 0) {
        showError(st, "Error " + std::to_string(rc) + " storing package " + name);
        return rc;
    }
    // After a rename from R1 to R2, packages based on R1 lose their link here and those naming R2
    // are linked to the stored definition below. An empty oldName, as for new packages, skips the
    // first step.
    if (!oldName.empty() && !equalNoCase(oldName, name)) lib.relinkAkoAliases(oldName.c_str(), nullptr);
    lib.relinkAkoAliases(name.c_str(), stored);
    return 0;
}

// Builds a package with one default gate type and one default package type, plus the symbol's pins
// if it has any. Returns 0 with a package in *out that the caller must delete, or 1 with *out null
// after Cancel.
int symMakeDefaultPackage(const std::string& name, const libsymdef* symbol, pkgdef** out, int ask) {
    *out = nullptr;
    const int pins = symbol && symbol->pinArray() ? symbol->pinArray()->count() : 0;
    if (ask && pins > 0 && askYesNoCancel(editCaption, useSymbolQuestion, 0) == IDCANCEL) return 1;
    auto* made = new pkgdef(name.c_str(), nullptr, nullptr);
    made->addGateType(defaultGateType);
    made->addPackageType(defaultPackageType);
    for (int i = 0; i < pins; ++i) {
        const pindef* p = symbol->pinArray()->pinAt(i);
        const char* pinName = p ? p->getName() : nullptr;
        // A pin without a name cannot be entered in the package, so it is skipped. One without a
        // number is kept with an empty number.
        if (!pinName || !*pinName) continue;
        made->addPin(pinName, defaultGateType);
        const char* number = p->getPinNumber();
        made->setPinNumberOfGate(pinName, "", number ? number : "", defaultGateType, {});
    }
    *out = made;
    return 0;
}

// Builds one package for each symbol that uses the wanted package name, so that the editor can
// show their pinouts. The caller owns the results; symEditPackageDialog frees them with deleteAll.
std::vector<pkgdef*> symCollectSymbolPinouts(const pkgdef* package, symlib* symbols, libsymdef* current,
                                             int ownPackage) {
    std::vector<pkgdef*> out;
    const std::string wanted = nameOf(package);
    // Failed conversions are left out silently. release() passes ownership to the list, and the
    // first package type gets the default name.
    auto take = [&](const libsymdef* sym) {
        std::unique_ptr<pkgdef> made;
        if (sym && sym->makePackage(&made, wanted.c_str(), true, true, defaultGateType) == 0 && made) {
            made->packageTypes.front()->names = defaultPackageType;
            out.push_back(made.release());
        }
    };
    bool currentSeen = false;
    if (symbols) {
        // Symbols not loaded yet are read from the library in this loop, which can take a while.
        waitCursor wait;
        for (const libNameRecord& r : symbols->getNameList(false, true)) {
            if (!r.name) continue;
            libsymdef* sym = nullptr;
            // The symbol being edited stands in for its library version, so changes not yet stored
            // are included and it is not listed twice.
            if (current && current->entry && equalNoCase(current->entry->name, r.name)) {
                sym = current;
                currentSeen = true;
            } else if (indexlib* e = symbols->index().find(r.name)) {
                sym = dynamic_cast<libsymdef*>(e->definition);
                if (!sym) sym = symbols->loadEntry(e);
            }
            if (sym && equalNoCase(packageNameOf(sym), wanted)) take(sym);
        }
    }
    // Adds an edited symbol that the loop did not meet, for example one not stored yet. A nonzero
    // ownPackage lifts the name check for this case only.
    if (current && !currentSeen && (ownPackage || equalNoCase(packageNameOf(current), wanted))) take(current);
    return out;
}

// ---- editing ------------------------------------------------------------------------------------------

int symEditPackageDialog(symState* st, pkgdef* package, int symbolList) {
    if (!st || !package) return dlgCancel;
    // The dialog edits this copy, so any answer other than OK or Edit AKO leaves the package
    // untouched.
    pkgdef copy(nameOf(package).c_str(), nullptr, nullptr);
    copy.setFrom(*package, package->library);
    std::string path = st->packageLibrary ? st->packageLibrary->fileName() : std::string();
    const std::string caption = nameOf(package) + " " + definitionText + " - " + path;
    std::vector<pkgdef*> symbols;
    // A package based on another one gets no list at all: the dialog receives a null pointer
    // rather than an empty list.
    const bool collect = !package->isAko();
    if (collect) symbols = symCollectSymbolPinouts(package, st->library.get(), st->symbol, symbolList);
    const int r = dialogs().editPackage(st, &copy, caption, collect ? &symbols : nullptr);
    // The pinouts serve only the dialog and are freed whatever it answered.
    pkgdef::deleteAll(symbols);
    // Edit AKO takes the changes over just as OK does, because editLoop stores this package before
    // it moves on to the base.
    if (r == dlgOk || r == dlgEditAko) {
        // The package takes the new name here, before any storing, so a caller that needs the old
        // name must save it beforehand, as editLoop does.
        if (package->entry && copy.entry && package->entry->name != copy.entry->name) {
            package->entry->rename(copy.entry->name, package->library);
        }
        if (copy.isAko()) {
            package->setFrom(copy, package->library);
        } else {
            package->detachAko(true);
            std::string unknown;
            package->copyContent(copy, &unknown);
            package->gateCount = copy.gateCount;
        }
        package->markModified();
    }
    return r;
}

namespace {

// Edits the package, following Edit AKO to its base; a final OK stores the package edited last.
void editLoop(symState* st, pkgdef* package, int symbolList) {
    // Remembers the name from before the dialog renames the package. symStorePackage needs it to
    // unlink what was based on that name.
    std::string oldName = nameOf(package);
    for (;;) {
        const int r = symEditPackageDialog(st, package, symbolList);
        if (r == dlgEditAko) {
            auto* base = dynamic_cast<pkgdef*>(package->akoBase);
            if (package->isAko() && base) {
                symStorePackage(st, package, oldName);
                package = base;
                // From here on the base is the package being edited, so the remembered name must
                // be the base's as well.
                oldName = nameOf(package);
            } else {
                // Without a base the loop opens the dialog again on the same package, with the
                // changes made so far and the old name still remembered.
                showError(st, noAkoBase);
            }
            continue;
        }
        if (r == dlgOk) symStorePackage(st, package, oldName);
        return;
    }
}

}  // namespace

// With a package it edits that one; with null it looks up the package of the current symbol and
// offers to create it when the library has none.
int symEditPackage(symState* st, pkgdef* package) {
    if (!st || !st->packageLibrary) return 0;
    if (package) {
        editLoop(st, package, 0);
        return 0;
    }
    if (!st->symbol) return 0;
    const std::string name = packageNameOf(st->symbol);
    pkgdef* loaded = nullptr;
    const int rc = st->packageLibrary->loadPackage(name, &loaded);
    if (rc == msgPkgPartNotFound) {
        if (confirmOkCancel(editCaption, createQuestion, ownerOf(st)) != IDOK) return 0;
        pkgdef* made = nullptr;
        symMakeDefaultPackage(name, st->symbol, &made, 0);
        // `made` stays a separate object: symStorePackage puts the content into the library's own
        // definition, and this pointer frees the original.
        std::unique_ptr<pkgdef> owned(made);
        const int pins = st->symbol->pinArray() ? st->symbol->pinArray()->count() : 0;
        // The last argument is 1 only when the symbol has no pins to start from. Nothing is stored
        // unless the wizard was finished.
        if (dialogs().runPackageWizard(st, made, pins ? 0 : 1) == wizardFinished) symStorePackage(st, made, name);
        return 0;
    }
    // A missing or unreadable base is reported but does not stop the editing if the package itself
    // was loaded. Other errors end the command.
    if (rc == msgPkgNoAkoBase || rc == msgPkgAkoReadError) {
        showError(st, std::string(rc == msgPkgNoAkoBase ? noAkoBase : akoUnreadable) + name);
    } else if (rc != 0 || !loaded) {
        showError(st, "Error " + std::to_string(rc) + ": " + name);
        return 0;
    }
    if (loaded) editLoop(st, loaded, 1);
    return 0;
}

// Starts a package with one default gate type and makes it the current one. The result is the
// error of storing it, or 0 when nothing was stored.
int symNewPackage(symState* st, int runWizard) {
    if (!st) return 0;
    auto made = std::make_unique<pkgdef>("", st->packageLibrary.get(), nullptr);
    made->addGateType(defaultGateType);
    int rc = 0;
    if (runWizard) {
        if (dialogs().runPackageWizard(st, made.get(), 1) != wizardFinished) {
            made.reset();
        } else if (st->packageLibrary) {
            // A package left without a name is not stored and gives 0. The package becomes
            // st->package even when storing it fails.
            rc = symStorePackage(st, made.get(), std::string());
        }
    }
    st->package = std::move(made);
    return rc;
}

int symGetPackage(symState* st) {
    if (!st || !st->packageLibrary) return 0;
    std::string name;
    if (dialogs().getPackage(st, st->packageLibrary.get(), getCaption, nameLabel, &name) != dlgOk) return 0;
    pkglib& lib = *st->packageLibrary;
    if (isModified(st->package.get())) {
        // Cancel ends the command with the current package still in place.
        const int answer = askYesNoCancel(editCaption, saveCurrentQuestion, ownerOf(st));
        if (answer == IDCANCEL) return 0;
        // Yes keeps the changes: the package is stored before it is replaced.
        if (answer == answerYes) symStorePackage(st, st->package.get(), nameOf(st->package.get()));
        // The name is copied before the reset destroys the package it comes from.
        const std::string current = nameOf(st->package.get());
        st->package.reset();
        if (!current.empty() && lib.index().find(current)) {
            // Packages based on the one just dropped are linked to the definition that the library
            // holds.
            pkgdef* again = nullptr;
            if (lib.loadPackage(current, &again) == 0 && again) lib.relinkAkoAliases(current.c_str(), again);
        }
    }
    pkgdef* chosen = nullptr;
    const int rc = lib.loadPackage(name, &chosen);
    // An error about the base alone still leaves a usable package; any other error discards the
    // result.
    if (rc != 0 && rc != msgPkgNoAkoBase && rc != msgPkgAkoReadError) chosen = nullptr;
    if (!chosen) dialogs().showMessageList(st);
    symEditPackage(st, chosen);
    return 0;
}

int symCopyPackage(symState* st) {
    if (!st || !st->packageLibrary) return 0;
    // Holds the library chosen in the dialog for the length of the command. The source package
    // lives in it, so the copy is taken before it goes.
    std::unique_ptr<pkglib> other;
    for (;;) {
        std::string newName, existing;
        const int r = dialogs().copyPackage(st, st->packageLibrary.get(), other.get(), &newName, &existing);
        if (r == dlgCancel) return 0;
        if (r == dlgSelectLibrary) {
            std::string path;
            // Giving up the file chooser keeps the library chosen earlier.
            if (dialogs().chooseLibraryFile(st, &path) == dlgOk) {
                other = std::make_unique<pkglib>();
                std::error_code ec;
                // An empty file is not loaded and leaves an empty library. On failure file_size
                // returns the largest possible value, so the size test alone would pass; ec has to
                // be tested as well.
                if (std::filesystem::file_size(path, ec) > 0 && !ec)
                    if (int lrc = other->load(path)) showError(st, "Error " + std::to_string(lrc) + " loading " + path);
            }
            continue;
        }
        // An answer that is none of the three known ones just shows the dialog again.
        if (r != dlgOk) continue;
        // Only the part before the first blank is the name: "AB1 xyz" looks up "AB1".
        if (const std::size_t blank = existing.find(' '); blank != std::string::npos) existing.resize(blank);
        pkglib& from = other ? *other : *st->packageLibrary;
        pkgdef* source = nullptr;
        const int rc = from.loadPackage(existing, &source);
        if (!source || (rc != 0 && rc != msgPkgNoAkoBase && rc != msgPkgAkoReadError)) {
            showError(st, "Error " + std::to_string(rc) + ": " + existing);
            return 0;
        }
        pkgdef copy(newName.c_str(), nullptr, nullptr);
        std::string unknown;
        if (int crc = copy.copyContent(*source, &unknown)) {
            showError(st, "Error " + std::to_string(crc) + ": " + unknown);
            return 0;
        }
        // The gate count is set separately from copyContent, as it is in symEditPackageDialog.
        copy.gateCount = source->gateCount;
        symStorePackage(st, &copy, std::string());
        return 0;
    }
}

int symRemovePackages(symState* st) {
    if (!st || !st->packageLibrary) return 0;
    std::vector<std::string> removed;
    dialogs().removePackages(st, st->packageLibrary.get(), st->package.get(), &removed);
    // A copy of the name, since st->package may be reset while the list is still being walked.
    const std::string current = nameOf(st->package.get());
    for (const std::string& n : removed)
        if (!current.empty() && equalNoCase(n, current)) st->package.reset();
    return 0;
}

int symExportPackages(symState* st) {
    if (!st || !st->packageLibrary) return 0;
    dialogs().exportPackages(st, st->packageLibrary.get());
    return 0;
}

// Reads a package file under the name chosen in the dialog and stores it, asking first when the
// name is taken.
int symImportPackage(symState* st) {
    if (!st || !st->packageLibrary) return 0;
    pkglib& lib = *st->packageLibrary;
    std::string path, name;
    for (;;) {
        if (dialogs().importPackage(st, &lib, &path, &name) != dlgOk) return 0;
        // The path is taken whole, however long it is.
        if (name.empty()) return 0;
        if (!lib.index().find(name)) break;
        // A name that other packages are based on gets its own question, because replacing it
        // affects them too.
        const bool base = lib.isAkoBase(name) != 0;
        const int answer = askYesNoCancel(base ? "AKO Base Part" : "Duplicate Name",
                                          base ? "A symbol with this name is an AKO base part: Continue?"
                                               : "This name matches one already in the library: Continue?",
                                          ownerOf(st));
        if (answer == IDCANCEL) return 0;
        // Yes goes on with the import, Cancel has already returned, and No falls through to show
        // the dialog again with the path and name kept.
        if (answer == answerYes) break;
    }
    waitCursor wait;
    // A local object: symStorePackage copies its content into the library's definition, so it may
    // go when the function ends.
    pkgdef read(name.c_str(), &lib, nullptr);
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        showError(st, initError);
    } else {
        // The file is opened in binary mode and read whole, so readText gets its bytes unchanged.
        std::ostringstream whole;
        whole << file.rdbuf();
        const std::string body = whole.str();
        const int rc = read.readText(body, &lib);
        if (rc == msgPkgBadFormat || rc == msgPkgReadFailed) {
            dialogs().showMessageList(st);
        } else if (rc != 0 && rc != msgPkgNoAkoBase && rc != msgPkgAkoReadError) {
            showError(st, "Error " + std::to_string(rc) + ": " + path);
        }
        if (rc != 0 && rc != msgPkgNoAkoBase && rc != msgPkgAkoReadError) {
            read.gateTypes.clear();
            read.packageTypes.clear();
            read.gateCount = 0;
        }
    }
    read.entry->name = name;  // the file's own name line does not rename the import
    // The replaced entry's loaded definition goes; the new definition takes the entry.
    if (indexlib* old = lib.index().find(name))
        if (old->definition) {
            // Links to the old definition must go before it is deleted, or packages based on it
            // would point to freed memory. symStorePackage links them to the new one.
            lib.relinkAkoAliases(name.c_str(), nullptr);
            delete old->definition;
            // The entry stays in the index without a definition, so libraryDefinition reuses it
            // and does not delete the old definition a second time.
            old->definition = nullptr;
        }
    read.markModified();
    symStorePackage(st, &read, std::string());
    return 0;
}

// Works on the shared package class index, not on a library, so the state is not used. The index
// calls back with its entries, and the dialog edits them and sets `changed`.
int symConfigurePackageTypes(symState*) {
    thePackageClassIndex().configure([](std::vector<classEntry>& entries, bool& changed) {
        return dialogs().configurePackageTypes(entries, changed);
    });
    return 0;
}
