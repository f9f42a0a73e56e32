#include "editor/designview/part/partcommands.h"
#include "editor/commandframe/commandids.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/designview/edit/editcommands.h"
#include "editor/designview/designnetlist.h"
#include "editor/designview/edit/editcommands.h"
#include "editor/designview/designpageview.h"
#include "editor/designview/selectionsteps.h"
#include "editor/designview/file/filecommands.h"
#include "editor/designview/draw/recentparts.h"
#include "editor/designview/file/symbolize.h"
#include "editor/commandframe/commandcontext.h"
#include "editor/dialogs/editmodeldlg.h"
#include "editor/dialogs/modeddlg.h"
#include "editor/dialogs/questions.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/commondlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/foundation/nameutil.h"
#include "editor/libraries/liblist.h"
#include "editor/model/editcommand.h"
#include "editor/model/attribute.h"
#include "editor/model/blocksym.h"
#include "editor/model/page.h"
#include "editor/model/schitem.h"
#include "editor/model/symdef.h"
#include "editor/model/symitems.h"
#include "editor/tools/analysisset.h"
#include "editor/window/edstate.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"
#include "editor/window/selection.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/ui/resources.h"
#include "runtime/textutil.h"

namespace fs = std::filesystem;

using namespace selsteps;

namespace {

attribute* attributeOf(schitem* item, const char* name) {
    return item && item->attributes ? item->attributes->findByName(name) : nullptr;
}

std::string valueOf(schitem* item, const char* name) {
    attribute* a = attributeOf(item, name);
    return a && a->value ? a->value : "";
}

// The item takes the attribute in place of its own or its symbol's of that name. Over a symbol's
// attribute the item keeps a copy of its own, and the given one is let go here.
void giveAttribute(schitem* item, attribute* a, page* pg, schematic* design) {
    const bool emptied = !a->value || !a->value[0];
    item->replaceAttributes(nullptr, a, pg, design);
    if (!emptied && !(item->attributes && item->attributes->contains(a))) delete a;
}

// The named attribute of the item's new version takes the value (as the item's own); false when
// the item refused it (the version is then reverted and the page's modified state restored).
bool setOnVersion(schState* st, editCommand& scope, schitem*& item, const char* name, const char* value) {
    page* pg = st->pg;
    pageModifiedState saved;
    pg->saveModifiedState(&saved);
    scope.begin();
    schitem* version = scope.versionOf(pg, item);
    attribute* target = version ? attributeOf(version, name) : nullptr;
    if (!target) {
        if (version && version != item) version->revertVersion(pg);
        pg->restoreModifiedState(&saved);
        return false;
    }
    auto* copy = new attribute(*target);
    copy->setValue(value);
    int textId = 0;
    if (const unsigned refused = version->checkAttributeValue(copy, 0, &textId)) {
        errorBoxIdAppend(refused, nullptr);
        delete copy;
        if (version != item) version->revertVersion(pg);
        pg->restoreModifiedState(&saved);
        return false;
    }
    giveAttribute(version, copy, pg, st->design);
    takeVersion(st->first, pg, item, version);
    item = version;
    return true;
}

// A design without a file is saved under a name first (after the message); false when it still
// has none.
bool savedUnderAName(schState* st, schematic* design, bool asRoot) {
    if (!design->filePath().empty()) return true;
    infoBoxText(partmsg::mustFirstBeSaved, 0, ownerOf(st));
    if (asRoot) {
        if (saveDesignCommand(design, programFileHost()) != 0) return false;
    } else {
        saveDesignAsCommand(design, programFileHost());
    }
    return !design->filePath().empty();
}

}  // namespace

// --- Symbol ----------------------------------------------------------------------------------------

int editPartSymbol(schState* st) {
    if (!st || !st->pg) return 1;
    if (!confirmLibraryEditing(ownerOf(st))) {
        editCommand::commitFlagged(st->pg);
        return 1;
    }
    libsymdef* definition = nullptr;
    for (schitem* item : selectedItems(st->first)) {
        auto* d = dynamic_cast<libsymdef*>(item->symbolDef());
        if (d && d->library && d->entry && !item->isBlock()) {
            definition = d;
            break;
        }
    }
    if (!definition) {
        showStatus(st, partmsg::noSymbolSelected);
        return 1;
    }
    const std::string library = definition->library->fileName(), name = definition->entry->name;
    editCommand::commitFlagged(st->pg);
    commandContext* program = programContext();
    return program && program->openSymbolWindow(library, name) ? 0 : 1;
}

int fileEditSymbol(schState* st) {
    // The toolbar's Edit Symbol: the symbol of the first selected item drawn from a library, else
    // the symbol window with no symbol.
    std::string library, name;
    if (st && st->pg) {
        if (!askUnlessTurnedOff(cfg_WarnUndoRedoSymlib, msgLibraryChangeLosesUndo, 0, 1, ownerOf(st))) {
            editCommand::commitFlagged(st->pg);
            return 0;
        }
        for (schitem* item : selectedItems(st->first)) {
            auto* d = dynamic_cast<libsymdef*>(item->symbolDef());
            if (!d || item->isBlock()) continue;
            if (d->library && d->entry) library = d->library->fileName(), name = d->entry->name;
            break;
        }
        editCommand::commitFlagged(st->pg);
    }
    commandContext* program = programContext();
    if (!program || (!library.empty() && program->openSymbolWindow(library, name))) return 0;
    // No library symbol: the symbol window as File > Edit Library opens it.
    program->editLibrary();
    return 0;
}

// --- Model -----------------------------------------------------------------------------------------

std::string uniqueInstanceModelName(const std::string& model, bool (*exists)(const std::string&, void*),
                                    void* context) {
    char name[101] = {};
    std::snprintf(name, sizeof name, "%s-X", model.c_str());
    for (int guard = 0; exists && exists(name, context) && guard < 100000; ++guard)
        incrementNumberSuffix(name, static_cast<int>(sizeof name) - 1);
    return name;
}

namespace {

// The design's analysis setups, which know its library and include files.
struct designModels {
    analysisSetupSet setups;
    explicit designModels(schematic& design) { readDesignSetups(design, setups); }
    // The file and line (1-based) of the model's definition; "" when none holds it.
    std::string find(const std::string& name, int* line) const {
        int status = 0;
        std::string file = setups.findModelFile(name, status);
        *line = status > 0 ? status - 1 : 0;
        return status > 0 ? file : std::string();
    }
};

bool modelExists(const std::string& name, void* context) {
    int line = 0;
    return !static_cast<designModels*>(context)->find(name, &line).empty();
}

std::string designLibrary(schematic* design) {
    const std::string path = design->filePath();
    if (path.empty()) return "<new>.lib";
    return fs::path(path).replace_extension(".lib").string();
}

// Edit Instance Model (Text) of one part: the new MODEL value, "" when nothing was saved.
std::string editInstanceModel(schState* st, schitem* item) {
    attribute* model = attributeOf(item, "MODEL");
    const std::string value = model && model->value ? model->value : "";
    showStatus(st, partmsg::searchingLibraries);
    const std::string path = st->design->filePath();
    if (const std::string folder = fs::path(path).parent_path().string(); !folder.empty())
        plat::setCurrentFolder(folder);
    designModels models(*st->design);
    const bool own = !model->isSymbolOwned();
    char text[256];
    if (own) std::snprintf(text, sizeof text, partmsg::searchingForModel, value.c_str());
    else std::snprintf(text, sizeof text, "%s", partmsg::searchingUniqueName);
    showStatus(st, text);
    int line = 0;
    const std::string source = models.find(value, &line);
    showStatus(st, "");
    if (source.empty()) {
        errorBoxIdAppend(partmsg::modelNotFound, value.c_str());
        return "";
    }
    // The symbol's model is edited as a copy of the part's own; a part's own model in place.
    const std::string name = own ? value : uniqueInstanceModelName(value, modelExists, &models);
    auto* dialog = new mgrModed(name, source, line, !own, designLibrary(st->design), own, true);
    dialog->setProgressNote([st](const std::string& text) { showStatus(st, text); });
    const int r = dialog->runModalHwnd(ownerOf(st));
    const std::string saved = r == IDOK ? dialog->modelName() : std::string();
    delete dialog;
    return saved;
}

std::string partName(schitem* item) {
    std::string name = valueOf(item, "PART");
    if (name.empty()) name = valueOf(item, "LABEL");
    return name.empty() ? partmsg::noPartName : name;
}

}  // namespace

int editPartModel(schState* st) {
    if (!st || !st->design || !st->pg) return 1;
    if (!savedUnderAName(st, st->design, false)) return 1;
    schematic* root = st->design->root();
    if (root && root != st->design && !savedUnderAName(st, root, true)) return 1;
    page* pg = st->pg;
    editCommand scope("Model", pg);
    int changed = 0;
    for (schitem* item : selectedItems(st->first)) {
        attribute* model = attributeOf(item, "MODEL");
        if (!model) {
            errorBox((std::string(partmsg::noModelAttribute) + partName(item)).c_str(), ownerOf(st));
            continue;
        }
        const std::string current = model->value ? model->value : "";
        const int choice = chooseModelEdit(current, false);
        if (choice == mgrModel::changeReference) {
            mgrEdit1 ask(partmsg::modelNamePrompt, partmsg::modelNameTitle, current.c_str(), 101, 1);
            if (ask.runModalHwnd(ownerOf(st)) != IDOK || !ask.text() || current == ask.text()) continue;
            const std::string wanted = ask.text();
            symdef* symbol = item->symbolDef();
            const char* fallback = symbol ? symbol->defaultValue(ATTR_MODEL) : nullptr;
            if (fallback && strcasecmp(fallback, wanted.c_str()) == 0 && !model->isSymbolOwned()) {
                // The symbol's own default again: the part's value goes and the default applies.
                scope.begin();
                schitem* version = scope.versionOf(pg, item);
                if (!version) continue;
                version->removeAttribute(attributeOf(version, "MODEL"), pg, st->design);
                takeVersion(st->first, pg, item, version);
                ++changed;
            } else if (setOnVersion(st, scope, item, "MODEL", wanted.c_str())) {
                ++changed;
            }
        } else if (choice == mgrModel::editText) {
            const std::string saved = editInstanceModel(st, item);
            if (!saved.empty() && setOnVersion(st, scope, item, "MODEL", saved.c_str())) ++changed;
        } else if (choice == mgrModel::modelEditor) {
            infoBoxText(partmsg::modelEditorMissing, 29055, ownerOf(st));
        }
    }
    endStep(st, scope, changed);
    return changed ? 0 : 1;
}

// --- Stimulus --------------------------------------------------------------------------------------

int editPartStimulus(schState* st) {
    if (!st || !st->design || !st->pg) return 1;
    page* pg = st->pg;
    editCommand scope("Stimulus", pg);
    const std::vector<schitem*> items = selectedItems(st->first);
    int changed = 0, named = 0;
    int remaining = static_cast<int>(items.size());
    for (schitem* item : items) {
        --remaining;
        char name[101] = {}, kind[32] = {};
        int width = 0;
        if (item->stimulusInfo(name, sizeof name, &width, kind, sizeof kind) <= 0) continue;
        bool asked = false;
        if (!name[0]) {
            const std::string refdes = valueOf(item, "REFDES");
            if (!refdes.empty() && attributeOf(item, "STIMULUS")) {
                // A part's stimulus is named after the part.
                if (setOnVersion(st, scope, item, "STIMULUS", refdes.c_str())) {
                    ++changed;
                    std::snprintf(name, sizeof name, "%s", refdes.c_str());
                }
            } else if (!attributeOf(item, "STIMULUS")) {
                // An interface port's stimulus is its label: one is asked for first.
                std::string label = valueOf(item, "LABEL");
                if (label.empty()) {
                    pageModifiedState saved;
                    pg->saveModifiedState(&saved);
                    scope.begin();
                    schitem* version = scope.versionOf(pg, item);
                    int labelled = 0, replaced = 0;
                    if (version) version->assignLabel(st->design, 0, nullptr, &labelled, &replaced);
                    asked = true;
                    if (version && labelled) {
                        takeVersion(st->first, pg, item, version);
                        item = version;
                        ++changed;
                        label = valueOf(item, "LABEL");
                    } else {
                        if (version && version != item) version->revertVersion(pg);
                        pg->restoreModifiedState(&saved);
                    }
                }
                std::snprintf(name, sizeof name, "%s", label.c_str());
            }
        }
        if (name[0]) ++named;
        if (asked && remaining >= 2 && confirmOkCancelText(editmsg::continueEditing, 29055) != IDOK) break;
    }
    endStep(st, scope, changed);
    // The stimulus editor would now edit each named stimulus in the design's stimulus library.
    if (named) infoBox(partmsg::stimulusCaption, partmsg::stimulusEditorMissing, ownerOf(st));
    return named || changed ? 0 : 1;
}

// --- Convert Block ---------------------------------------------------------------------------------

namespace {

bool sameFolder(const std::string& a, const std::string& b) {
    return strcasecmp(fs::path(a).parent_path().lexically_normal().string().c_str(),
                      fs::path(b).parent_path().lexically_normal().string().c_str()) == 0;
}

// The symbol's name, asked until it is a valid one; false for Cancel.
bool askBlockSymbolName(schState* st, std::string* name) {
    for (;;) {
        mgrEdit1 ask(partmsg::symbolNamePrompt, partmsg::saveAsTitle, "", 81, 0);
        if (ask.runModalHwnd(ownerOf(st)) != IDOK || !ask.text()) return false;
        if (const int refused = checkName(ask.text())) {
            errorBoxIdAppend(static_cast<unsigned>(refused), ask.text());
            continue;
        }
        *name = ask.text();
        return true;
    }
}

// The library file to save the symbol into, starting in the first folder of the library path;
// "" for Cancel.
std::string chooseLibraryFile(schState* st) {
    std::string folder = cfg_LIBPATH.value;
    if (const std::size_t end = folder.find(';'); end != std::string::npos) folder.resize(end);
    if (folder.empty()) folder = ".";
    openFileRecord record;
    std::snprintf(record.extension, sizeof record.extension, "%s", ".slb");
    std::snprintf(record.fileName, sizeof record.fileName, "%s", "*.slb");
    std::snprintf(record.directory, sizeof record.directory, "%s/", folder.c_str());
    mgrOpen dialog(".slb", &record, partmsg::chooseBlockLibrary, static_cast<int>(partmsg::libraryFilterId), 1);
    if (dialog.runCommonDialog(ownerOf(st)) != 1) return "";
    char path[1024] = {};
    if (!dialog.getPathText(path, sizeof path)) return "";
    return path;
}

// The library of that file: the one the process holds (the design's libraries, the symbol library
// manager's, the marker libraries), else a new object read from the file or made for it. `made`:
// the caller owns it until it is handed to the design. 0 or the failure.
int libraryForFile(schState* st, const std::string& path, symlib** out, bool* made) {
    *made = false;
    *out = nullptr;
    genericLib* held = st->design->symbolLibraries.findByFileName(path);
    if (!held) held = theSymbolLibraries().findLoaded(path);
    if (!held) held = theSymbolLibraries().cache.findByFileName(path);
    if (!held)
        if (curlibs* markers = programContext() ? programContext()->markerLibraries() : nullptr)
            held = markers->findByFileName(path);
    if (auto* lib = dynamic_cast<symlib*>(held)) {
        *out = lib;
        return 0;
    }
    auto lib = std::make_unique<symlib>();
    std::error_code ec;
    const int rc = fs::exists(path, ec) ? lib->load(path) : lib->createNew(path);
    if (rc) return rc;
    *made = true;
    *out = lib.release();
    return 0;
}

// The library's description of the block's symbol under the name.
libsymdef* librarySymbolOf(const blockSymbol& shape, const std::string& name, symlib& lib) {
    auto* sym = new libsymdef(name.c_str(), &lib, lib.index().find(name));
    sym->setType(shape.type);
    sym->description = shape.description;
    sym->originX = shape.originPoint.x;
    sym->originY = shape.originPoint.y;
    sym->width = shape.width;
    sym->height = shape.height;
    for (int i = 0; i < shape.pins.count(); ++i) sym->body->pins.add(shape.pins.pinAt(i)->clone());
    for (const auto& g : shape.graphics) sym->body->graphics.emplace_back(g->clone());
    for (list2pNode* n = shape.defaults.head; n; n = n->next)
        sym->attributes.append(shape.defaults.at(n)->cloneAttribute());
    for (const auto& [view, value] : shape.views) sym->setView(view.c_str(), value.c_str());
    sym->addTypeAttributes();
    return sym;
}

// The views name files beside the design: from a library elsewhere they are named by full path.
void placeViewsFor(blockSymbol& shape, const std::string& designPath) {
    const fs::path folder = fs::path(designPath).parent_path();
    for (auto& [view, value] : shape.views) {
        if (value.empty() || value[0] == '*' || fs::path(value).is_absolute()) continue;
        value = (folder / value).lexically_normal().string();
    }
}

// The part of the stored symbol that takes the block's place on the page (one step with the
// caller's scope); the part, or null when it could not be made.
schitem* replaceBlock(schState* st, editCommand& scope, block* item, libsymdef* def, const std::string& name) {
    page* pg = st->pg;
    auto* made = dynamic_cast<basepart*>(page::makeItemForSymbol(st->design->nextItemId(), def, name.c_str()));
    if (!made) return nullptr;
    scope.begin();
    made->rotation = item->rotation;
    made->mirrored = item->mirrored;
    // The block's own saved attributes go with it; PART names the new symbol.
    if (item->attributes) {
        for (list2pNode* n = item->attributes->head; n; n = n->next) {
            attribute* a = item->attributes->at(n);
            if (a->isSymbolOwned() || a->isInstanceAttribute() || strcasecmp(a->name(), "PART") == 0) continue;
            if (!attributeOf(made, a->name())) continue;
            giveAttribute(made, a->cloneAttribute(), nullptr, st->design);
        }
    }
    // A part of the symbol derives its PART from the symbol's name already.
    if (!attributeOf(made, "PART"))
        giveAttribute(made, attribute::attributeByName("PART", name.c_str()), nullptr, st->design);
    const point at = item->anchor;
    st->first.remove(item);
    setSelectionState(item, 0);
    item->invalidate(pageDamage(pg));
    if (pg->deleteInStep(item)) {
        delete made;
        return nullptr;
    }
    made->moveBy(at);
    made->addToPage(pg, 0);
    pg->stampItem(made);
    scope.add(pg, made);
    // The wires at the block's pins join the part's pins, which stand where the block's stood.
    if (auto* joined = dynamic_cast<epart*>(made)) joinPlacedPins(pg, joined);
    made->invalidate(pageDamage(pg));
    setSelectionState(made, 1);
    st->first.add(made, 0);
    return made;
}

}  // namespace

int editConvertBlock(schState* st) {
    if (!st || !st->design || !st->pg) return 1;
    page* pg = st->pg;
    editCommand scope("Convert Block", pg);
    int converted = 0;
    for (schitem* selected : selectedItems(st->first)) {
        auto* item = dynamic_cast<block*>(selected);
        if (!item || !item->isBlock() || (item->flags & ITEM_TRANSIENT)) continue;
        std::string name;
        if (!askBlockSymbolName(st, &name)) break;
        const std::string path = chooseLibraryFile(st);
        if (path.empty()) break;
        if (const std::string folder = fs::path(path).parent_path().string(); !folder.empty())
            plat::setCurrentFolder(folder);
        pageModifiedState saved;
        pg->saveModifiedState(&saved);
        symlib* lib = nullptr;
        bool made = false;
        if (const int rc = libraryForFile(st, path, &lib, &made)) {
            errorBoxIdAppend(static_cast<unsigned>(rc), path.c_str());
            break;
        }
        std::unique_ptr<blockSymbol> shape(item->makeLibrarySymbol());
        if (!shape) continue;
        if (!sameFolder(st->design->filePath(), lib->fileName())) placeViewsFor(*shape, st->design->filePath());
        libsymdef* sym = librarySymbolOf(*shape, name, *lib);
        bool atLibrary = false;
        const int rc = writeSymbolIntoLibrary(*lib, sym, name, &atLibrary);
        if (rc) {
            errorBoxIdAppend(static_cast<unsigned>(rc), atLibrary ? lib->fileName().c_str() : name.c_str());
            if (made) delete lib;
            pg->restoreModifiedState(&saved);
            break;
        }
        if (recentParts* recent = theRecentParts()) recent->markLibrariesChanged();
        // The design lists the library (the libraries' manager keeps one it did not hold).
        if (!st->design->symbolLibraries.findByFileName(lib->fileName())) st->design->addLibraries(lib, nullptr);
        int error = 0;
        libsymdef* def = lib->loadSymbol(name, &error);
        if (!def || !replaceBlock(st, scope, item, def, name)) {
            errorBoxIdAppend(static_cast<unsigned>(error ? error : 1027), name.c_str());
            pg->restoreModifiedState(&saved);
            break;
        }
        ++converted;
    }
    endStep(st, scope, converted);
    return converted ? 0 : 1;
}

// --- the strings -----------------------------------------------------------------------------------

void registerPartCommandStrings() { ui::registerStrings({{partmsg::libraryFilterId, symlibcmd::fileFilter}}); }
