#include "editor/symbols/wizards/symwizwindow.h"

#include "editor/libraries/libformat.h"
#include "editor/symbols/symedit.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/sympartcmds.h"
#include "editor/symbols/symstate.h"
#include "editor/symbols/symviewcmds.h"

namespace {

// The symbol is the one the library's entry of its name holds.
bool heldByLibrary(const libsymdef* s, symlib* lib) {
    if (!s || !lib || !s->entry || s->entry->name.empty()) return false;
    indexlib* e = lib->index().find(s->entry->name);
    return e && e->definition == s;
}

}  // namespace

symlib* symStateWizardWindow::symbolLibrary() { return st_->library.get(); }
pkglib* symStateWizardWindow::packageLibrary() { return st_->packageLibrary.get(); }
libsymdef* symStateWizardWindow::currentSymbol() { return st_->symbol; }
pkgdef* symStateWizardWindow::currentPackage() { return st_->package.get(); }

libsymdef* symStateWizardWindow::takeSymbol() {
    libsymdef* s = st_->symbol;
    // A symbol of the library stays the library's: only the state's own is handed over.
    if (!s || !st_->ownsSymbol) return nullptr;
    st_->ownsSymbol = false;
    st_->setSymbol(nullptr, false);
    return s;
}

pkgdef* symStateWizardWindow::takePackage() { return st_->package.release(); }

void symStateWizardWindow::setSymbol(libsymdef* symbol) {
    const bool own = symbol && !heldByLibrary(symbol, st_->library.get());
    if (symbol == st_->symbol) {
        st_->ownsSymbol = own;
        return;
    }
    st_->setSymbol(symbol, own);
}

void symStateWizardWindow::setPackage(pkgdef* package) {
    if (st_->package.get() != package) st_->package.reset(package);
}

// The window behind the wizard's pages shows what it holds after every change of its library or
// symbol: the new one drawn alone would leave the old one on the screen beside it.
void symStateWizardWindow::newLibrary() {
    symNewLibrary(st_, 0);
    symViewRedraw(st_, 0);
}

int symStateWizardWindow::openLibrary(const std::string& path) {
    const int rc = symOpenLibrary(st_, nullptr, path.c_str());
    symViewRedraw(st_, 0);
    return rc;
}

int symStateWizardWindow::savePackage(pkgdef* package) {
    return st_->packageLibrary ? symWizSavePackage(*st_->packageLibrary, package) : msgLibCannotWrite;
}

int symStateWizardWindow::saveSymbol(libsymdef* symbol) {
    symlib* lib = st_->library.get();
    if (!symbol || !lib) return msgLibCannotWrite;
    if (symbol == st_->symbol) {
        symEdited(st_);
        // 1: the user stopped at a question (the pin check, the name); nothing more to report.
        if (const int rc = symStoreSymbol(st_)) return rc == 1 ? 0 : rc;
    } else if (const int rc = symbol->saveAsFile(nullptr, lib, nullptr, ".sym")) {
        return rc;
    }
    if (lib->fileName().empty()) return 0;
    // As the window's Save does: the open designs' copy of the library lets go of the file, and
    // once it is written they switch to it (and see the new symbol).
    genericLib* copy = symLoadedLibraryCopy(lib->fileName(), st_);
    if (copy) copy->closeFile();
    const int rc = lib->rewrite();
    if (copy) {
        if (rc == 0) symReplaceLoadedLibraries(st_, copy, nullptr);
        if (rc == 0) symDropLibraryCopy(copy);
    }
    return rc;
}

void symStateWizardWindow::newSymbol() { st_->setSymbol(sympartcmd::freshSymbol(""), true); }
void symStateWizardWindow::markSymbolChanged() { symEdited(st_); }
void symStateWizardWindow::updateTitle() { theSymLibraryHost().updateTitle(st_); }
void symStateWizardWindow::clearSelection() { sympartcmd::finishEditing(st_); }
void symStateWizardWindow::selectPin(pindef* pin) {
    if (pin) st_->selection.selectPin(pin, st_);
}
void symStateWizardWindow::setStatusText(const char* text) { theSymLibraryHost().showStatus(text ? text : ""); }
void symStateWizardWindow::addRecentFile(const std::string& path) { theSymLibraryHost().addRecentFile(path); }

int symRunSymbolWizard(symState* st) {
    if (!st) return wizCancel;
    symStateWizardWindow window(st);
    int outcome = wizCancel;
    {
        symCreateWiz wizard(&window, st->symbol, st->package.get());
        outcome = wizard.run();
    }
    sympartcmd::setUpSymbol(st);
    sympartcmd::showSymbol(st);
    symViewRedraw(st, 0);
    return outcome;
}
