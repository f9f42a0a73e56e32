/*
 * Replaces the symbol in the window's state with a new, fetched, copied or imported one, and steps
 * or chooses the pin type. A command that displaces a symbol first asks about saving, then calls
 * revert so that declined changes do not linger in the library, and only then hands the next
 * symbol to setSymbol. The flag given there settles ownership: true for a free symbol the state
 * must delete, false for one that belongs to a library entry. setUpSymbol and showSymbol finish
 * the change by resetting the pin defaults and drawing the result.
 */
#include "editor/symbols/sympartcmds.h"

#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symedit.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/symstate.h"
#include "editor/window/schwnd.h"

using namespace sympartcmd;

namespace {

symPartDialogs defaultDialogs;
symPartDialogs* installed = nullptr;

HWND ownerOf(const symState* st) { return st && st->window ? st->window->window : 0; }

libsymdef* emptySymbol(const std::string& name) { return freshSymbol(name); }
void setUp(symState* st) { setUpSymbol(st); }
void show(symState* st) { showSymbol(st); }

// The current symbol leaves the drawing area and is deleted: a library entry's symbol is taken off
// its entry (the entry reads its stored body again on the next load) and the library's kinds of it
// are detached first, so none of them keeps pointing at it.
void dropSymbol(symState* st) {
    libsymdef* sym = st->symbol;
    if (!sym) return;
    // Read before setSymbol below, which changes what the state owns.
    const bool owned = st->ownsSymbol;
    if (st->library && sym->entry && !sym->entry->name.empty())
        st->library->relinkAkoAliases(sym->entry->name.c_str(), nullptr);
    st->setSymbol(nullptr, false);  // deletes a symbol the state owns
    // The order of the tests matters: an owned symbol is already deleted here and must not be
    // looked into. One that is not owned goes only if its entry still points at it.
    if (!owned && sym->entry && sym->entry->definition == sym) delete sym;
}

// After the user declined to save: the modified symbol goes and the library's stored version of
// its name (when there is one) becomes current again. Answers whether the library had the name.
bool revert(symState* st, bool onlyWhenStored) {
    if (!st->symbolModified()) return false;
    // The name is copied and the entry looked up before the drop, which may delete the symbol they
    // are reached through.
    const std::string name = st->symbol->entry ? st->symbol->entry->name : std::string();
    indexlib* stored = st->library && !name.empty() ? st->library->index().find(name) : nullptr;
    if (!stored && onlyWhenStored) return false;
    dropSymbol(st);
    libsymdef* loaded = stored ? st->library->loadEntry(stored) : nullptr;
    if (loaded) {
        // dropSymbol detached the kinds of this symbol, so they are tied to the freshly loaded
        // one.
        st->library->relinkAkoAliases(name.c_str(), loaded);
        st->setSymbol(loaded, false);
    } else {
        // Reached without a stored version and also when the stored one does not load. The answer
        // is still true in the second case, because it tells about the name and not about the
        // load.
        st->setSymbol(emptySymbol(""), true);
    }
    return stored != nullptr;
}

void clearSelection(symState* st) {
    st->selection.clear(1, st);
    // The copies kept for Undelete go (the symbol they came from may be gone already).
    st->deleted.discardFloating(nullptr);
}

void giveUp(symState* st, symlib*& other) { giveUpLibrary(st, other); }

}  // namespace

int sympartcmd::copyDefinition(libsymdef* source, const std::string& newName, symlib* lib, libsymdef** out) {
    *out = nullptr;
    // Copies by writing the source to a temporary file and reading that back, so the copy is built
    // by the ordinary reader and holds what the file format holds.
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "symcopy-XXXXXX.sym").string();
    // mkstemps replaces the six X in place, so pattern then names the real file; 4 is the length
    // of ".sym", which it must leave alone. The descriptor is closed at once because zfile opens
    // the file by name.
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return msgInitError;
    ::close(fd);
    int rc = 0;
    {
        zfile w(pathName(pattern.c_str()), "w");
        rc = w.state() == zfile::stateFailed ? msgInitError
                                             : source->write(w, source->entry ? source->entry->name : newName);
        // The close counts as part of the write, since buffered text may fail only then. The block
        // ends the writer before the file is opened for reading.
        if (rc == 0) rc = w.close();
    }
    auto* copy = new libsymdef(newName.c_str(), lib, nullptr);
    if (rc == 0) {
        zfile r(pathName(pattern.c_str()), "rb");
        rc = r.state() == zfile::stateFailed ? msgInitError : copy->read(lib, &r, nullptr);
    }
    ::unlink(pattern.c_str());
    // On failure the half-read copy is deleted and the out pointer stays null, which is what
    // symCopySymbol tests.
    if (rc != 0) {
        delete copy;
        return rc;
    }
    // The source's aliases stay its own: two entries of one library never answer to one name.
    copy->entry->aliases.clear();
    *out = copy;
    return 0;
}

void sympartcmd::giveUpLibrary(symState* st, symlib*& other) {
    if (!other) return;
    // The other library can be the state's own. Then only the pointer is cleared, because the
    // state goes on using the library.
    if (other != st->library.get()) {
        // The release still needs the library, so it comes before the delete.
        symReleaseOtherLibrary(other, st);
        delete other;
    }
    other = nullptr;
}

void sympartcmd::chooseOtherLibrary(symState* st, symlib*& other) {
    genericLib* opened = nullptr;
    // A cancelled or failed opening keeps the library chosen before; that one is given up only
    // once a new one is open.
    if (symOpenLibrary(st, &opened, nullptr) != 0 || !opened) return;
    giveUpLibrary(st, other);
    // The cast gives null for a library of another kind. It is then deleted, and the caller goes
    // on with no other library chosen.
    other = dynamic_cast<symlib*>(opened);
    if (!other) delete opened;
}

libsymdef* sympartcmd::freshSymbol(const std::string& name) {
    auto* sym = new libsymdef(name.c_str(), nullptr, nullptr);
    if (name.empty()) sym->entry->name.clear();  // the first store asks for a name
    sym->width = 40;
    sym->height = 20;
    return sym;
}

void sympartcmd::setUpSymbol(symState* st) {
    // Both may point into the symbol that has just been replaced, so they are cleared with each
    // change of symbol.
    st->currentGraphic = nullptr;
    st->lastPlacedPin = nullptr;
    st->nextPinName = "pin0";
    st->nextPinNumber = "0";
}

void sympartcmd::showSymbol(symState* st) {
    if (st->symbol) {
        // The extents are brought up to date before the symbol is drawn.
        for (auto* n = st->symbol->attributes.head; n; n = n->next)
            if (attribute* a = st->symbol->attributes.at(n)) a->updateExtent();
        if (drawenv* dev = st->device()) st->symbol->drawPlaced(dev, symbolAnchor(*st, st->origin), 0, 0, 0, 0);
    }
    theSymLibraryHost().updateTitle(st);
    // A placement or drag that was under way belonged to the symbol shown before, so it ends here.
    st->actionState = symeditor::stIdle;
}

void sympartcmd::finishEditing(symState* st) {
    // The highlight and the rectangle are drawn from the selection, so it is cleared last.
    st->selection.highlight(st, LAYER_SYMBOLS);
    if (st->selection.rectangleShown) st->selection.drawRect(st);
    st->selection.clear(0, st);
}

void sympartcmd::eraseArea(symState* st) {
    if (drawenv* dev = st->device()) dev->eraseBackground(nullptr);
}

// ---- the dialogs ------------------------------------------------------------------------------------

int symPartDialogs::getSymbol(symState*, symlib*, std::string*) { return dlgCancel; }
int symPartDialogs::copySymbol(symState*, symlib*, symlib*, std::string*, std::string*) { return dlgCancel; }
int symPartDialogs::importSymbol(symState*, symlib*, std::string*, std::string*) { return dlgCancel; }
int symPartDialogs::choosePinType(symState*, int, int*) { return dlgCancel; }
int symPartDialogs::removeSymbols(symState*, symlib*, libsymdef*, int* currentRemoved) {
    // Set even in this default, so that a caller can read the flag without preparing it.
    if (currentRemoved) *currentRemoved = 0;
    return 0;
}
int symPartDialogs::editAttributes(symState*, libsymdef*, attrList*) { return dlgCancel; }
int symPartDialogs::editDefinition(symState*, symDefinitionRecord*) { return dlgCancel; }
int symPartDialogs::editPinList(symState*, libsymdef*, std::vector<pindef*>*) { return dlgCancel; }
int symPartDialogs::mergeGraphics(symState*, symlib*, symlib*, std::string*) { return dlgCancel; }
int symPartDialogs::exportSymbols(symState*, symlib*) { return 0; }
int symPartDialogs::runWizard(symState*) { return 0; }

symPartDialogs& theSymPartDialogs() { return installed ? *installed : defaultDialogs; }

symPartDialogs* setSymPartDialogs(symPartDialogs* dialogs) {
    symPartDialogs* before = installed;
    installed = dialogs;
    return before;
}

int sympartcmd::nextPinTypeLetter(int letter) {
    // 0 is kept away from strchr, which would find the string's closing zero and let at[1] read
    // past its end.
    const char* at = letter ? std::strchr(pinTypeLetters, letter) : nullptr;
    // The last letter wraps to the first, and an unknown letter starts there too: if the letters
    // were "abc", b would give c, and c would give a.
    if (!at || !at[1]) return pinTypeLetters[0];
    return at[1];
}

// ---- the commands -----------------------------------------------------------------------------------

int symNewSymbol(symState* st, int openDefinition) {
    (void)openDefinition;  // the definition dialog is the definition command's
    if (!st || symAskSavePart(st, 0)) return 0;
    clearSelection(st);
    // Needed although an empty symbol follows at once: without it the library entry would keep the
    // declined changes in its loaded symbol.
    revert(st, false);
    st->setSymbol(emptySymbol(""), true);
    show(st);
    setUp(st);
    return 1;
}

int symGetSymbol(symState* st, const char* name) {
    if (!st || !st->library || symAskSavePart(st, 0)) return 0;
    // With true, a changed symbol that has no stored version stays current, so cancelling the
    // dialog below leaves it on the screen.
    revert(st, true);
    clearSelection(st);
    std::string chosen = name ? name : "";
    // Only a null name opens the dialog; a given name, even an empty one, goes straight to the
    // library.
    if (!name) {
        if (theSymPartDialogs().getSymbol(st, st->library.get(), &chosen) != dlgOk || chosen.empty()) {
            show(st);
            return 0;
        }
    }
    int error = 0;
    libsymdef* loaded = st->library->loadSymbol(chosen, &error);
    if (loaded) {
        st->setSymbol(loaded, false);  // a symbol the state owned goes
    } else {
        theSymLibraryHost().showMessageList();
        st->setSymbol(emptySymbol(""), true);
    }
    clearSelection(st);
    setUp(st);
    show(st);
    return 0;
}

int symCopySymbol(symState* st) {
    if (!st || !st->library || symAskSavePart(st, 0)) return 0;
    clearSelection(st);
    revert(st, false);
    symlib* other = nullptr;
    std::string newName, existing;
    // The dialog returns after each choice of library, now with that library and with both names
    // as it last left them.
    for (;;) {
        const int rc = theSymPartDialogs().copySymbol(st, st->library.get(), other, &newName, &existing);
        if (rc == dlgSelectLibrary) {
            chooseOtherLibrary(st, other);
            continue;
        }
        if (rc == dlgCancel) {
            giveUp(st, other);
            st->setSymbol(emptySymbol(""), true);
            show(st);
            return 0;
        }
        if (rc == dlgOk) break;
    }
    // Only the text before the first blank names the symbol: "R1 resistor" is cut to "R1".
    if (const auto blank = existing.find(' '); blank != std::string::npos) existing.resize(blank);
    symlib* from = other ? other : st->library.get();
    int error = 0;
    libsymdef* source = existing.empty() ? nullptr : from->loadSymbol(existing, &error);
    if (!source) {
        // Nothing is made of a name that does not load: the user is told, the current symbol stays.
        if (!from->reports().empty()) theSymLibraryHost().showMessageList();
        errorBox(("Part not found: " + existing).c_str(), ownerOf(st));
        giveUp(st, other);
        show(st);
        return 0;
    }
    libsymdef* copy = nullptr;
    const int status = copyDefinition(source, newName, st->library.get(), &copy);
    // The source may belong to the other library, so that library can go only after the copy has
    // been made.
    giveUp(st, other);
    if (!copy) {
        errorBox(("Error " + std::to_string(status) + " copying symbol " + existing).c_str(), ownerOf(st));
        show(st);
        return 0;
    }
    // The state owns the copy, which is not yet stored in the library; symEdited marks it as
    // changed.
    st->setSymbol(copy, true);
    symEdited(st);
    setUp(st);
    show(st);
    return 0;
}

int symImportSymbol(symState* st) {
    if (!st || !st->library) return 0;
    symlib* lib = st->library.get();
    std::string path, name;
    for (;;) {
        if (theSymPartDialogs().importSymbol(st, lib, &path, &name) != dlgOk) {
            st->nextPinName = "pin0";
            st->nextPinNumber = "0";
            return 0;
        }
        if (name.empty()) return 0;
        // A name already in the library is taken only after Yes, with a different question when
        // other symbols are based on it. No goes back to the dialog.
        if (lib->index().find(name)) {
            const bool base = lib->isAkoBase(name) != 0;
            const int answer = askYesNoCancel(base ? akoBaseCaption : duplicateCaption,
                                              base ? akoBaseQuestion : duplicateQuestion, ownerOf(st), 1);
            if (answer != answerYes && answer != answerNo) return 0;  // Cancel
            if (answer != answerYes) continue;
        }
        // Whatever symbol the import displaces, its changes are asked about first; declined, the
        // library keeps its stored version of it.
        if (symAskSavePart(st, 0)) continue;
        revert(st, false);
        break;
    }
    clearSelection(st);
    indexlib* replaced = lib->index().find(name);
    int status = 0;
    libsymdef* def = nullptr;
    {
        def = new libsymdef(name.c_str(), lib, nullptr);
        zfile in(pathName(path.c_str()), "rb");
        if (in.state() == zfile::stateFailed) {
            status = msgInitError;
            errorBox(initErrorText, ownerOf(st));
        } else {
            // Clearing the reports first makes sure that those shown below come from this file.
            lib->clearReports();
            status = def->read(lib, &in, nullptr);
            if (status != 0) {
                // The collected reports say more than a number, so the bare code is shown only
                // when there are none.
                if (!lib->reports().empty()) theSymLibraryHost().showMessageList();
                else errorBox(("Error " + std::to_string(status) + " reading " + path).c_str(), ownerOf(st));
            }
        }
    }
    if (status != 0) {
        // A half-read symbol is not kept; an empty one with the wanted name takes its place.
        delete def;
        def = emptySymbol(name);
    }
    // The state may be showing the very symbol that is deleted below, so it has to move to the new
    // one first.
    st->setSymbol(def, true);
    // The symbols based on this name move to the new definition before the old one is deleted, so
    // none is left pointing at it.
    if (lib->isAkoBase(name)) lib->relinkAkoAliases(name.c_str(), def);
    if (replaced) {
        if (replaced->definition) {
            libdef* old = replaced->definition;
            delete old;  // takes itself off the entry
        }
        // What markDeleted hands back is deleted here; namesChanged then tells the index that its
        // names differ.
        delete lib->index().markDeleted(replaced);
        lib->index().namesChanged();
    }
    symEdited(st);
    setUp(st);
    show(st);
    return status;
}

int symChoosePinType(symState* st) {
    if (!st || st->symbolIsAko()) return 0;
    // While something is being placed or dragged, each call steps to the next letter without a
    // dialog. Otherwise the dialog opens on the type of the first selected pin, or on the current
    // type when no pin is selected.
    const int s = st->actionState;
    if (s == symeditor::stPin || s == symeditor::stPlaceFloating || s == symeditor::stPlacePasted ||
        s == symeditor::stDrag) {
        st->pinType = nextPinTypeLetter(st->pinType);
    } else {
        const int start = st->selection.pins.empty() ? st->pinType : st->selection.pins.front()->type;
        int letter = start;
        if (theSymPartDialogs().choosePinType(st, start, &letter) == dlgOk) st->pinType = letter;
    }
    st->selection.setPinType(st);
    return 0;
}
