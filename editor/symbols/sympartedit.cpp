/*
 * Runs the symbol editor commands that edit, replace or copy the symbol held in symState. The
 * attribute, definition and pin commands end the pending edit with finishEditing, hand the
 * installed dialog clones or a record, and change the symbol only when it answers dlgOk; symEdited
 * then reports the change. Pin renames travel further: symEditPinList carries them into the
 * TEMPLATE attributes and into st->pinRenames. Commands that open a second library must take what
 * they need from it before giveUpLibrary, because its objects go with it.
 */
#include "editor/symbols/sympartedit.h"

#include <strings.h>

#include <cstring>

#include <memory>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/symbols/symedit.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/sympartcmds.h"
#include "editor/symbols/symstate.h"
#include "editor/window/schwnd.h"

using namespace sympartcmd;

namespace {

// Parent of the message boxes; 0 when there is no state or no window.
HWND ownerOf(const symState* st) { return st && st->window ? st->window->window : 0; }

// Symbol, pin and attribute names match without regard to case. Where a mere change of case
// matters, the code compares with != instead.
bool sameName(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

// A symbol without an entry counts as nameless, so callers need to test only for an empty string.
std::string nameOf(const libsymdef* sym) { return sym && sym->entry ? sym->entry->name : std::string(); }

// Erased, drawn afresh, idle.
void redrawSymbol(symState* st) {
    eraseArea(st);
    showSymbol(st);
}

// The pin references ("%NAME", "%*NAME", "%#*NAME") of a template written with each renamed pin's
// new name, all renames at once (two pins that swap names swap their references); a name ends
// where the netlister's does. "%%" is a percent sign, not a reference.
std::string renamedTemplate(const std::string& text, const std::vector<std::pair<std::string, std::string>>& renamed) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        // Both signs are consumed together. Otherwise the second would open a reference: in "%%A"
        // the A is plain text, even when pin A was renamed.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            out += "%%";
            i += 2;
            continue;
        }
        // j moves past a "*" or "#*" prefix to the first character of the name. The text from i to
        // j is copied unchanged, so with A renamed to B, "%*A %A" becomes "%*B %B".
        std::size_t j = i + 1;
        if (text.compare(j, 2, "#*") == 0) j += 2;
        else if (j < text.size() && text[j] == '*') ++j;
        std::size_t e = j;
        while (e < text.size() && !std::strchr(" \t\r\n%,)]|", text[e])) ++e;
        std::string name = text.substr(j, e - j);
        // The scan stops at "]", which belongs to the name only when a "[" came before it. "%D[1]"
        // first gives "D[1" and is taken again as "D[1]"; in "%A]" the bracket stays outside the
        // name.
        if (e < text.size() && text[e] == ']' && name.find('[') != std::string::npos) name = text.substr(j, ++e - j);
        // The first match wins and its result is not looked up again: with A to B and B to A, "%A
        // %B" becomes "%B %A".
        for (const auto& [before, after] : renamed)
            if (sameName(name, before)) {
                name = after;
                break;
            }
        out += text.substr(i, j - i) + name;
        i = e;
    }
    return out;
}

// The symbol's templates follow its renamed pins, so that a netlist finds the pins by their new
// names.
void renamePinReferences(libsymdef* sym, const std::vector<std::pair<std::string, std::string>>& renamed) {
    if (renamed.empty()) return;
    for (auto* n = sym->attributes.head; n; n = n->next) {
        attribute* a = sym->attributes.at(n);
        if (!a || !a->value || !sameName(a->name(), "TEMPLATE")) continue;
        const std::string after = renamedTemplate(a->value, renamed);
        if (after != a->value) a->setValue(after.c_str());
    }
}

// The renames remembered for the open designs, each chain of renames since the last save kept as
// one (A to B, then B to C, is A to C).
void notePinRenames(symState* st, const std::string& symbol,
                    const std::vector<std::pair<std::string, std::string>>& renamed) {
    // New records wait here until the loop is done, so a later pair of the same batch cannot chain
    // onto one of them. With nothing noted before, swapping A and B gives the two records A to B
    // and B to A.
    std::vector<pinRename> added;
    for (const auto& [before, after] : renamed) {
        bool chained = false;
        for (pinRename& r : st->pinRenames)
            if (sameName(r.symbol, symbol) && sameName(r.to, before)) {
                r.to = after;
                chained = true;
            }
        if (!chained) added.push_back({symbol, before, after});
    }
    st->pinRenames.insert(st->pinRenames.end(), added.begin(), added.end());
}

// A kind of another symbol becomes a symbol of its own and keeps what it showed: copies of the
// base's pins and graphics, its size and origin, and the inherited attributes and views as its own.
void makeStandalone(libsymdef* sym) {
    // There is nothing to copy for a symbol that is not linked to a base, but a base name left in
    // its entry is cleared.
    if (!sym->isAko()) {
        if (sym->entry) sym->entry->ako.clear();
        return;
    }
    // The clones are made while sym->body still gives the base's pins and graphics. They are
    // installed only after the detach.
    auto body = std::make_shared<symbolBody>();
    if (sym->body) {
        for (int i = 0; i < sym->body->pins.count(); ++i)
            if (pindef* p = sym->body->pins.pinAt(i)) body->pins.add(p->clone());
        for (const auto& g : sym->body->graphics) body->graphics.emplace_back(g->clone());
    }
    // Saved before detachAkoBase and written back after it, so the symbol keeps these values
    // whatever the detach does to the fields.
    const int w = sym->width, h = sym->height, ox = sym->originX, oy = sym->originY, layer = sym->displayLayer;
    // Clearing ATTR_DERIVED makes the inherited items count as the symbol's own. It has to happen
    // before the detach, while they are still in the lists.
    for (attrList* list : {&sym->attributes, &sym->views})
        for (auto* n = list->head; n; n = n->next)
            if (attribute* a = list->at(n)) a->flags &= ~static_cast<unsigned>(ATTR_DERIVED);
    sym->detachAkoBase(true);
    sym->body = std::move(body);
    sym->width = w;
    sym->height = h;
    sym->originX = ox;
    sym->originY = oy;
    sym->displayLayer = layer;
}

}  // namespace

// The edited symbol is passed along so that the dialog can tell whether its entry went. If it did,
// st gets a fresh nameless symbol; if only others went, the drawing is just refreshed.
int symRemoveSymbols(symState* st) {
    if (!st || !st->library) return 0;
    finishEditing(st);
    // Starts at 0, so a dialog that leaves the edited symbol alone need not write it.
    int currentRemoved = 0;
    const int changed = theSymPartDialogs().removeSymbols(st, st->library.get(), st->symbol, &currentRemoved);
    // The removals are the library's changes: File > Save writes them (the dialog only marks the
    // entries and the auto-save mark).
    if (changed) st->library->mode = genericLib::modeBodyAttached;
    if (currentRemoved) {
        // The removed entry took its definition with it (or keeps it as a deleted entry): the
        // state only lets go of the pointer.
        st->setSymbol(nullptr, false);
        st->setSymbol(freshSymbol(""), true);
        eraseArea(st);
        setUpSymbol(st);
        showSymbol(st);
    } else if (changed) {
        redrawSymbol(st);
    }
    theSymLibraryHost().updateTitle(st);
    st->actionState = symeditor::stIdle;
    return 0;
}

// Copies the symbol into the chosen library, stores the copy there and rewrites that library's
// file. A failure in any of these three steps skips the later ones and is reported at the end.
int symSaveToLibrary(symState* st) {
    if (!st || !st->symbol || !st->library) return 0;
    // The copy is stored under the symbol's name, so a nameless symbol goes through its own store
    // first. The command ends if that fails or still leaves no name.
    if (nameOf(st->symbol).empty() && symStoreSymbol(st) != 0) return 0;
    const std::string name = nameOf(st->symbol);
    if (name.empty()) return 0;
    genericLib* opened = nullptr;
    if (symOpenLibrary(st, &opened, nullptr) != 0 || !opened) return 0;
    // The chooser hands back a general library; one that does not hold symbols is released and
    // deleted here.
    auto* target = dynamic_cast<symlib*>(opened);
    if (!target) {
        symReleaseOtherLibrary(opened, st);
        delete opened;
        return 0;
    }
    // Choosing the file being edited must not write it through a second library object that lacks
    // the edits held by st->library. That object is given up and the normal save runs.
    if (symSamePath(target->fileName(), st->library->fileName())) {
        giveUpLibrary(st, target);
        symSaveLibrary(st);
        return 0;
    }
    libsymdef* copy = nullptr;
    int rc = copyDefinition(st->symbol, name, target, &copy);
    if (rc == 0) rc = copy->saveAsFile(nullptr, target, nullptr, ".sym");
    if (rc == 0) {
        // If the program already has this library loaded, that copy's file is closed before the
        // rewrite. The loaded copy is replaced and dropped only after the rewrite succeeded.
        genericLib* loaded = symLoadedLibraryCopy(target->fileName(), st);
        if (loaded) loaded->closeFile();
        theSymLibraryHost().recentPartsStale();
        rc = target->rewrite();
        if (rc == 0 && loaded) {
            symReplaceLoadedLibraries(st, loaded, nullptr);
            symDropLibraryCopy(loaded);
        }
    }
    // The target's entry holds its stored copy; the vehicle of the copy goes unless it is that.
    if (copy) {
        indexlib* held = target->index().find(name);
        if (!(held && held->definition == copy)) delete copy;
    }
    // Taken before giveUpLibrary deletes the target, because the error text still needs it.
    const std::string path = target->fileName();
    giveUpLibrary(st, target);
    if (rc != 0)
        errorBox(("Error " + std::to_string(rc) + " storing symbol " + name + " in " + path).c_str(), ownerOf(st));
    return 0;
}

// The dialog works on clones, so anything but dlgOk leaves the symbol as it was.
int symEditAttributes(symState* st) {
    if (!st || !st->symbol) return 0;
    libsymdef* sym = st->symbol;
    finishEditing(st);
    attrList working;
    for (auto* n = sym->attributes.head; n; n = n->next)
        if (attribute* a = sym->attributes.at(n)) working.append(a->cloneAttribute());
    if (theSymPartDialogs().editAttributes(st, sym, &working) != dlgOk) {
        // The copies are the command's, inherited ones too (the list's own drop keeps those).
        while (working.head) {
            attribute* a = working.at(working.head);
            working.remove(a);
            delete a;
        }
        return 0;
    }
    symEdited(st);
    while (sym->attributes.count() > 0) sym->attributes.deleteAt(0);
    // remove() hands an attribute over without deleting it and append() puts it into the symbol's
    // list, so each clone keeps exactly one owner and `working` ends empty.
    while (working.head) {
        attribute* a = working.at(working.head);
        working.remove(a);
        sym->attributes.append(a);
    }
    // The old attributes are gone, so symbols based on this one are linked to it afresh.
    if (st->library && !nameOf(sym).empty()) st->library->relinkAkoAliases(nameOf(sym).c_str(), sym);
    redrawSymbol(st);
    return 1;
}

// Fills a record from the symbol and its entry, then applies the differences in order: links by
// name, names, description, base, type, browser flag. Anything but dlgOk returns before the first
// change.
int symEditDefinition(symState* st) {
    if (!st || !st->symbol) return 0;
    libsymdef* sym = st->symbol;
    finishEditing(st);
    symDefinitionRecord rec;
    rec.name = nameOf(sym);
    if (sym->entry) rec.aliases = sym->entry->aliases;
    rec.description = sym->description;
    const char* base = sym->akoBaseName();
    rec.ako = base ? base : "";
    // A symbol whose type is still 0 is shown as 'p', the record's own default.
    rec.type = sym->type ? sym->type : 'p';
    rec.hideInBrowser = sym->entry && sym->entry->hidden() ? 1 : 0;
    const symDefinitionRecord before = rec;
    if (theSymPartDialogs().editDefinition(st, &rec) != dlgOk) return 0;

    symlib* lib = st->library.get();
    // Symbols based on the old name lose their link, and those naming the new one are linked to
    // this symbol. A change of case alone skips this but still renames the entry below.
    if (!sameName(rec.name, before.name)) {
        if (lib && !before.name.empty()) lib->relinkAkoAliases(before.name.c_str(), nullptr);
        if (lib && !rec.name.empty()) lib->relinkAkoAliases(rec.name.c_str(), sym);
    }
    if (sym->entry) {
        if (rec.name != before.name) sym->entry->rename(rec.name, lib);
        sym->entry->aliases = rec.aliases;
        // The aliases were assigned directly to the entry, so the index has to be told.
        if (lib) lib->index().namesChanged();
    }
    sym->description = rec.description;
    bool baseChanged = false;
    if (rec.ako.empty()) {
        baseChanged = sym->isAko();
        makeStandalone(sym);
    } else if (!sameName(rec.ako, before.ako) || !sym->isAko()) {
        // Also reached with an unchanged base name when the symbol is not linked to it, so OK
        // tries the link again. A failure is reported, but the other changes of the record still
        // apply.
        if (!lib || sym->linkAkoBase(rec.ako.c_str(), lib, nullptr) != 0)
            errorBox((std::string(akoNotFoundText) + rec.ako).c_str(), ownerOf(st));
        else baseChanged = true;
    }
    sym->setType(rec.type);
    sym->addTypeAttributes();
    if (baseChanged) redrawSymbol(st);
    if (sym->entry) sym->setHidden(rec.hideInBrowser != 0);
    symEdited(st);
    theSymLibraryHost().updateTitle(st);
    return 0;
}

int symEditPinList(symState* st) {
    if (!st || !st->symbol || !st->symbol->body || st->symbol->body->pins.count() == 0) return 0;
    libsymdef* sym = st->symbol;
    finishEditing(st);
    std::vector<pindef*> pins;
    for (int i = 0; i < sym->body->pins.count(); ++i)
        if (pindef* p = sym->body->pins.pinAt(i)) pins.push_back(p->clone());
    const int rc = theSymPartDialogs().editPinList(st, sym, &pins);
    // A symbol based on another one can show its pins in the dialog, but the answer is dropped
    // whatever it is.
    if (sym->isAko() || rc != dlgOk) {
        for (pindef* p : pins) delete p;
        return 0;
    }
    pindefArray& own = sym->body->pins;
    // The dialog keeps the pins in their order: a pin whose name differs at its place was renamed.
    std::vector<std::pair<std::string, std::string>> renamed;
    // Names are compared while the old pins still exist. Pins A, B coming back as A, C give the
    // single pair B to C.
    for (int i = 0; i < own.count() && i < static_cast<int>(pins.size()); ++i) {
        const std::string before = own.pinAt(i)->getName(), after = pins[static_cast<std::size_t>(i)]->getName();
        if (before != after) renamed.emplace_back(before, after);
    }
    // The old pins are deleted one by one, then release() drops the stale pointers, so the array
    // is empty when it takes over the dialog's clones.
    for (int i = 0; i < own.count(); ++i) delete own.pinAt(i);
    own.release();
    for (pindef* p : pins) own.add(p);
    renamePinReferences(sym, renamed);
    notePinRenames(st, nameOf(sym), renamed);
    // It could point at one of the pins just deleted.
    st->lastPlacedPin = nullptr;
    redrawSymbol(st);
    symEdited(st);
    return 0;
}

// Asks until a source symbol is loaded or the user gives up. The graphics are added to those
// already there, and the additions end up selected.
int symMergeGraphics(symState* st) {
    if (!st || !st->symbol || !st->library || st->symbol->isAko()) return 0;
    finishEditing(st);
    symlib* other = nullptr;
    std::string name;
    libsymdef* source = nullptr;
    for (;;) {
        const int rc = theSymPartDialogs().mergeGraphics(st, st->library.get(), other, &name);
        if (rc == dlgSelectLibrary) {
            chooseOtherLibrary(st, other);
            continue;
        }
        if (rc != dlgOk) {
            giveUpLibrary(st, other);
            return 0;
        }
        // Only the edited library can hold the edited symbol itself; the same name in another
        // library is a valid source.
        if ((!other || other == st->library.get()) && sameName(name, nameOf(st->symbol))) {
            errorBox(sameSymbolText, ownerOf(st));
            continue;
        }
        symlib* from = other ? other : st->library.get();
        // The symbol comes from its library, so its graphics are cloned before `other` is given
        // up.
        source = from->loadSymbol(name);
        if (source) break;
        errorBox((std::string(partNotFoundText) + name).c_str(), ownerOf(st));
    }
    libsymdef* sym = st->symbol;
    if (!sym->body) sym->body = std::make_shared<symbolBody>();
    // Bodies are shared pointers, and two symbols can hold the same one. Copying such a body into
    // itself would append to the list being walked.
    if (source->body && source->body != sym->body) {
        for (const auto& g : source->body->graphics) {
            gprim* copy = g->clone();
            sym->body->graphics.emplace_back(copy);
            st->selection.addGraphic(copy, nullptr);
        }
    }
    giveUpLibrary(st, other);
    st->currentGraphic = nullptr;
    symEdited(st);
    for (auto* n = sym->attributes.head; n; n = n->next)
        if (attribute* a = sym->attributes.at(n)) a->updateExtent();
    showSymbol(st);
    // Done after showSymbol so that the highlight is drawn over the fresh drawing.
    st->selection.highlight(st, LAYER_SELECTION);
    return 0;
}

int symExportSymbols(symState* st) {
    if (!st || !st->library) return 0;
    theSymPartDialogs().exportSymbols(st, st->library.get());
    return 0;
}

// The save question comes first and the new symbol second; either one can stop the command before
// st->package is replaced.
int symStartWizard(symState* st) {
    if (!st || symAskSaveLibrary(st, 0)) return 0;
    if (symNewSymbol(st, 0) == 0) return 0;
    st->package = std::make_unique<pkgdef>("", nullptr, nullptr);
    theSymPartDialogs().runWizard(st);
    showSymbol(st);
    return 0;
}
