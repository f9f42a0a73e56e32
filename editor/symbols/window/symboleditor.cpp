// The program's side of the symbol editor: the real dialogs behind the hooks of its part commands
// and of Change, the library host (the symbol document's path, the window title, the status bar,
// the recent files), the save questions of closing and the commands that let a running mode go on.
#include "editor/symbols/window/symbolcommands.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/commandframe/designmessages.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/commandframe/commandcontext.h"
#include "editor/commandframe/autosavecopy.h"
#include "editor/document/libchange.h"
#include "editor/symbols/window/programdesigns.h"
#include "editor/document/schematiclist.h"
#include "editor/dialogs/akomodel.h"
#include "editor/dialogs/attreditdlg.h"
#include "editor/dialogs/blockdlg.h"
#include "editor/dialogs/attrlistdlg.h"
#include "editor/dialogs/changedlg.h"
#include "editor/dialogs/dlgresources.h"
#include "editor/dialogs/editmodeldlg.h"
#include "editor/dialogs/libbrowsedlg.h"
#include "editor/dialogs/libentrydlg.h"
#include "editor/dialogs/modeddlg.h"
#include "editor/dialogs/optiondlg.h"
#include "editor/dialogs/pkgdefdlg.h"
#include "editor/dialogs/pkgdlgs.h"
#include "editor/dialogs/propdlg.h"
#include "editor/dialogs/symdefdlg.h"
#include "editor/document/designops.h"
#include "editor/document/libchange.h"
#include "editor/draw/gprim.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/modelscan.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/text.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symchange.h"
#include "editor/symbols/symdraw.h"
#include "editor/symbols/symdrawcmds.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/symmodelcmds.h"
#include "editor/symbols/sympartcmds.h"
#include "editor/symbols/sympkgcmds.h"
#include "editor/symbols/symprintcmds.h"
#include "editor/symbols/symservices.h"
#include "editor/symbols/wizards/pkgpages.h"
#include "editor/symbols/wizards/symwizwindow.h"
#include "editor/symbols/wizards/wizresources.h"
#include "editor/tools/toollink.h"
#include "editor/window/schwnd.h"
#include "platform/base/nocase.h"
#include "platform/ui/cursor.h"

namespace {

HWND ownerWindow() {
    commandContext* program = programContext();
    return program ? program->mainWindow() : 0;
}

// The program's status line, which the symbol window shares.
void showProgramStatus(const std::string& text) {
    if (commandContext* program = programContext()) program->status(text);
}

// The dialog's result as the part commands read it: OK 1, Cancel 2, Select Lib 501.
int resultOf(int r) {
    return r == IDOK ? sympartcmd::dlgOk : r == sympartcmd::dlgSelectLibrary ? r : sympartcmd::dlgCancel;
}

class appSymPartDialogs : public symPartDialogs {
public:
    int getSymbol(symState*, symlib* lib, std::string* name) override {
        mgrParts d(lib);
        const int r = resultOf(d.runModalHwnd(ownerWindow()));
        if (r == sympartcmd::dlgOk && d.chosenName()) *name = d.chosenName();
        return r;
    }
    int copySymbol(symState*, symlib* lib, symlib* other, std::string* newName, std::string* existingName) override {
        mgrCpSym d(lib, other, nullptr, 0, 0, 0);
        const int r = resultOf(d.runModalHwnd(ownerWindow()));
        if (r == sympartcmd::dlgOk) {
            *newName = d.newName() ? d.newName() : "";
            *existingName = d.existingName();
        }
        return r;
    }
    int importSymbol(symState*, symlib* lib, std::string* path, std::string* name) override {
        mgrImpt d(lib, sympartcmd::symExtension, "Import", nullptr);
        const int r = resultOf(d.runModalHwnd(ownerWindow()));
        if (r == sympartcmd::dlgOk) {
            *path = d.filePath() ? d.filePath() : "";
            *name = d.partName() ? d.partName() : "";
        }
        return r;
    }
    int choosePinType(symState*, int start, int* letter) override {
        mgrPinType d(static_cast<char>(start));
        const int r = resultOf(d.runModalHwnd(ownerWindow()));
        if (r == sympartcmd::dlgOk) *letter = d.letter();
        return r;
    }
    int removeSymbols(symState*, symlib* lib, libsymdef* current, int* currentRemoved) override {
        const int before = lib ? lib->countNames(true) : 0;
        mgrDel d(lib, current);
        d.runModalHwnd(ownerWindow());
        *currentRemoved = current && !d.openDefinition() ? 1 : 0;
        return lib && lib->countNames(true) != before ? 1 : 0;
    }
    int editAttributes(symState*, libsymdef* symbol, attrList* working) override {
        attributeHolder holder;
        holder.list = working;
        mgrAlist d(&holder, symbol);
        return resultOf(d.runModalHwnd(ownerWindow()));
    }
    int editDefinition(symState*, symDefinitionRecord* record) override {
        symbolDefinitionRecord r;
        r.name = record->name;
        r.aliases = std::make_unique<std::vector<std::string>>(record->aliases);
        r.description = record->description;
        r.ako = record->ako;
        r.type = static_cast<char>(record->type);
        r.hideInBrowser = record->hideInBrowser;
        mgrDesc d(&r);
        const int result = resultOf(d.runModalHwnd(ownerWindow()));
        if (result != sympartcmd::dlgOk) return result;
        record->name = r.name;
        record->aliases = r.aliases ? *r.aliases : std::vector<std::string>{};
        record->description = r.description;
        record->ako = r.ako;
        record->type = r.type;
        record->hideInBrowser = r.hideInBrowser;
        return result;
    }
    int editPinList(symState*, libsymdef* symbol, std::vector<pindef*>* pins) override {
        // The dialog edits the caller's copies in an array of its own kind; the copies stay the
        // caller's whatever the answer.
        pindefArray copies;
        for (pindef* p : *pins) copies.add(p);
        pinFormRecord record;
        record.pins = &copies;
        mgrPlist d(&record, &copies, symbol);
        const int result = resultOf(d.runModalHwnd(ownerWindow()));
        pins->clear();
        for (int i = 0; i < copies.count(); ++i) pins->push_back(copies.pinAt(i));
        return result;
    }
    int mergeGraphics(symState*, symlib* lib, symlib* other, std::string* name) override {
        mgrMerge d(lib, other);
        const int r = resultOf(d.runModalHwnd(ownerWindow()));
        if (r == sympartcmd::dlgOk) *name = d.chosenName();
        return r;
    }
    int exportSymbols(symState*, symlib* lib) override {
        mgrExpt d(lib);
        return resultOf(d.runModalHwnd(ownerWindow()));
    }
    int runWizard(symState* st) override { return symRunSymbolWizard(st); }
};

// The layer whose record a primitive inherits from (-1 for none of the table's).
int layerIndexOf(const gprim* g) {
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (&theLayers().layer(i).info == g->display.getLayerDefault()) return i;
    return -1;
}

class appSymDrawDialogs : public symDrawDialogs {
public:
    int addText(symState*, std::string* text) override {
        mgrAddTx d(text->c_str());
        if (d.runModalHwnd(ownerWindow()) != IDOK) return 0;
        char buffer[mgrAddTx::textSize];
        d.getText(buffer, sizeof buffer);
        *text = buffer;
        return 1;
    }
    int properties(symState* st, int kind, displayInfo* values, displayMask shared, displayMask* set,
                   displayMask* inherit) override {
        // The layers, arrow heads and fill the dialog offers follow the selected graphics.
        std::vector<int> layers;
        bool arrows = true, fill = true;
        for (gprim* g : st ? st->selection.graphics : std::vector<gprim*>{}) {
            arrows = arrows && g->supportsArrowHeads();
            fill = fill && g->supportsFill();
            const int layer = layerIndexOf(g);
            if (layer >= 0 && std::find(layers.begin(), layers.end(), layer) == layers.end()) layers.push_back(layer);
        }
        std::unique_ptr<mgrPropertyDialog> d;
        if (kind == 1) d = std::make_unique<mgrTextProperties>(*values, shared, layers);
        else d = std::make_unique<mgrGraphicProperties>(*values, shared, layers, arrows, fill);
        if (d->runModalHwnd(ownerWindow()) != idPropOk) return 0;
        d->getResult(values, set, inherit);
        return 1;
    }
};

class appSymOutputDialogs : public symOutputDialogs {
public:
    int print(symState*, symlib* lib, symPrintChoice* choice) override {
        symbolPrintRecord r;
        r.marginUnit = static_cast<char>(choice->unit);
        r.currentOnly = choice->currentOnly;
        r.image = choice->content.image;
        r.data = choice->content.data;
        r.attributes = choice->content.attributes;
        r.pins = choice->content.pins;
        r.selection = choice->selection;
        r.scaling = choice->scaleType;
        // The dialog numbers its orientations the other way round from the stored setting.
        r.orientation = choice->orientation == 2 ? 1 : 2;
        std::snprintf(r.printer, sizeof r.printer, "%s", choice->printer.c_str());
        std::snprintf(r.zoom, sizeof r.zoom, "%s", choice->zoom.c_str());
        for (int i = 0; i < 4; ++i) std::snprintf(r.margins[i], sizeof r.margins[i], "%s", choice->margins[i].c_str());
        mgrPrSym d(lib, &r);
        if (d.runModalHwnd(ownerWindow()) != IDOK) return 0;
        choice->currentOnly = r.currentOnly;
        choice->content = symbolContent{r.image, r.data, r.attributes, r.pins};
        choice->selection = r.selection;
        choice->scaleType = r.scaling;
        choice->orientation = r.orientation == 1 ? 2 : 1;
        choice->printer = r.printer;
        choice->zoom = r.zoom;
        for (int i = 0; i < 4; ++i) choice->margins[i] = r.margins[i];
        return 1;
    }
    int exportSymbols(symState*, symlib* lib, symExportChoice* choice) override {
        symbolExportOptions o{choice->content.image, choice->content.data, choice->content.attributes,
                              choice->content.pins};
        mgrSymExport d(lib, &o);
        if (d.runModalHwnd(ownerWindow()) != IDOK) return 0;
        choice->currentOnly = d.currentOnly();
        choice->content = symbolContent{o.image, o.data, o.attributes, o.pins};
        // A row of the list is an entry of the library's index, in index order.
        std::vector<int> rows(static_cast<std::size_t>(d.rowCount()));
        const int n = d.getSelection(rows.data(), d.rowCount());
        choice->selection.assign((static_cast<std::size_t>(n) + 7) / 8, 0);
        for (int i = 0; i < n; ++i)
            if (rows[static_cast<std::size_t>(i)]) symChooseEntry(choice->selection, i);
        return 1;
    }
};

toolLink* g_toolLink = nullptr;

// A model or subcircuit of the name in the files, the nearer first.
akomodel::definitionPlace findModelIn(const std::vector<std::string>& files, const std::string& name) {
    const symModelPlace p = symFindModel(files, name);
    return akomodel::definitionPlace{p.file, p.line};
}

// The program's answers for the symbol's model and schematic commands: the simulator's model files,
// the Edit Model chooser and the model text dialog, the view list of Set Schematic, a schematic's
// ports read through the open designs and the check dialog, and the requests to the model and
// stimulus editors over the tool link when the program has one. Opening a schematic window for
// Push is not in the program; that command stays disabled.
class appSymModelHost : public symModelHost {
public:
    std::vector<std::string> modelFiles(symState*) override {
        std::vector<std::string> named, missing, files;
        collectIncludedFiles(nullptr, cfg_LIBPATH.value, named, missing);
        for (const std::string& n : named) {
            const std::string found = findAlongPath(n, cfg_LIBPATH.value);
            if (!found.empty() && std::find(files.begin(), files.end(), found) == files.end()) files.push_back(found);
        }
        return files;
    }
    int chooseModelEdit(symState*, const std::string& name, bool) override {
        mgrModel d(name, true);
        const int r = d.runModalHwnd(ownerWindow());
        return r == symmodelcmd::chooseText || r == symmodelcmd::chooseEditor ? r : IDCANCEL;
    }
    int editModelText(symState* st, const std::string& name, const symModelPlace& place, bool baseModel,
                      const std::string& saveTo, std::string* savedName) override {
        // The symbol's model keeps its name; "Expand AKO(s)" finds bases where the command found
        // the model: the symbol library's own model library first, then the simulator's files.
        mgrModed d(name, place.line > 0 ? place.file : std::string(), place.line, baseModel, saveTo, true, false);
        std::vector<std::string> files{saveTo};
        for (const std::string& f : modelFiles(st))
            if (f != saveTo) files.push_back(f);
        d.setBaseLookup([files](const std::string& base) { return findModelIn(files, base); });
        d.setProgressNote(showProgramStatus);
        if (d.runModalHwnd(ownerWindow()) != 1) return 0;
        *savedName = d.modelName();
        return 1;
    }
    int schematicPorts(symState*, const std::string& path, std::vector<std::string>* ports,
                       std::vector<std::string>* globals) override {
        commandContext* program = programContext();
        schematicListMgr* list = program ? program->designList() : nullptr;
        if (!list) return symmodelcmd::msgCannotFindSchematic;
        const HCURSOR before = SetCursor(LoadCursor(0, IDC_WAIT));
        schematic* design = nullptr;
        int rc = list->openSchematic(path, nullptr, nullptr, nullptr, &design, 0);
        // The definition already open unmodified is handed out as it is: its ports are the same.
        if (rc == msgDefinitionBeingEdited) rc = 0;
        if (design && rc == 0) rc = collectInterfaceNames(*design, ports, globals);
        else if (!design) rc = symmodelcmd::msgCannotFindSchematic;
        if (design) list->release(design);
        SetCursor(before);
        return rc;
    }
    void showCheck(symState* st, const std::string& schematic, const symSchematicCheck& r) override {
        (void)schematic;
        const std::string symbol = st && st->symbol && st->symbol->entry ? st->symbol->entry->name : std::string();
        mgrChkSch d(r.visiblePins, r.hiddenPins, r.interfacePorts, r.globalPorts, symbol);
        d.runModalHwnd(ownerWindow());
    }
    // Of several views, the DEFAULT one when it names a file, else the first that does.
    int chooseView(symState*, libsymdef* symbol, std::string* value) override {
        if (!symbol) return 0;
        std::string first;
        for (list2pNode* n = symbol->views.head; n; n = n->next) {
            const attribute* v = symbol->views.at(n);
            const std::string text = v && v->value ? v->value : "";
            if (text.empty() || text == "*") continue;
            if (plat::equalNoCase(v->name(), "DEFAULT")) {
                *value = text;
                return 1;
            }
            if (first.empty()) first = text;
        }
        *value = first;
        return first.empty() ? 0 : 1;
    }
    int setUpBlock(symState*, const char* title, std::string* fileName) override {
        blockSetupRec record;
        mgrBlkSetUp d(&record, title, nullptr);
        if (d.runModalHwnd(ownerWindow()) != IDOK) return 0;
        *fileName = d.record().fileName;
        return 1;
    }
    int openSchematic(symState*, const std::string& path, const libsymdef& symbol, const std::string&,
                      bool isNew) override {
        commandContext* program = programContext();
        return program ? program->openSymbolSchematic(path, symbol, isNew) : 0;
    }
    int askModelEditor(symState*, const std::string& library, const std::string& name, bool create) override {
        if (!g_toolLink) return symmodelcmd::toolMissing;
        // No command line starts the model editor here: it is reached when it runs, and the link
        // says so itself when it does not.
        DWORD id = 0;
        if (g_toolLink->startTool("", bitModelEditor, msgStartingModelEditor, &id) != 0) return symmodelcmd::toolFailed;
        g_toolLink->sendFileOpenLib(library.c_str(), bitModelEditor);
        if (create) g_toolLink->sendCreatePart(name.c_str(), bitModelEditor);
        else g_toolLink->sendGetPart(name.c_str(), bitModelEditor);
        return symmodelcmd::toolTook;
    }
    int askStimulusEditor(symState*, const std::string& name, const std::string& type, const std::string& file,
                          bool create) override {
        if (!g_toolLink) return symmodelcmd::toolMissing;
        DWORD id = 0;
        if (g_toolLink->startTool(g_toolLink->settings().stimulusEditorCommand.c_str(), bitStimulusEditor,
                                  msgStartingStimulusEditor, &id) != 0)
            return symmodelcmd::toolFailed;
        g_toolLink->sendStimulusEdit(name.c_str(), 1, type.c_str(), file.c_str(), create);
        return symmodelcmd::toolTook;
    }
    int editViews(symState*, libsymdef* symbol, const char* title) override {
        if (!symbol) return 0;
        attrList views;
        for (list2pNode* n = symbol->views.head; n; n = n->next)
            views.append(attribute::attributeByName(symbol->views.at(n)->name(), symbol->views.at(n)->value));
        mgrEdVw d(&views, title, 0);
        const bool ok = d.runModalHwnd(ownerWindow()) == IDOK;
        if (ok) {
            symbol->views.deleteAll(0);
            for (list2pNode* n = views.head; n; n = n->next)
                symbol->views.append(attribute::attributeByName(views.at(n)->name(), views.at(n)->value));
        }
        views.deleteAll(0);
        return ok ? 1 : 0;
    }
};

int packageResult(int r) {
    return r == IDOK ? sympkgcmd::dlgOk : r == sympkgcmd::dlgSelectLibrary ? r : sympkgcmd::dlgCancel;
}

class appSymPackageDialogs : public symPackageDialogs {
public:
    void showMessageList(symState*) override { designmessages::showWhenAny(nullptr, ownerWindow()); }
    int getPackage(symState*, pkglib* lib, const char* caption, const char* label, std::string* name) override {
        mgrParts d(lib, caption, label);
        const int r = packageResult(d.runModalHwnd(ownerWindow()));
        if (r == sympkgcmd::dlgOk && d.chosenName()) *name = d.chosenName();
        return r;
    }
    int copyPackage(symState*, pkglib* lib, pkglib* other, std::string* newName, std::string* existingName) override {
        mgrCpSym d(lib, other, sympkgcmd::copyCaption, msgNewPkgNameLabel, msgExistingPkgNameLabel, 0);
        const int r = packageResult(d.runModalHwnd(ownerWindow()));
        if (r == sympkgcmd::dlgOk) {
            *newName = d.newName() ? d.newName() : "";
            *existingName = d.existingName();
        }
        return r;
    }
    int removePackages(symState*, pkglib* lib, pkgdef* current, std::vector<std::string>* removed) override {
        // The names that were there before and are gone after.
        std::vector<std::string> before;
        int cursor = 0;
        for (indexlib* e = lib ? lib->index().first(cursor) : nullptr; e; e = lib->index().next(cursor))
            before.push_back(e->name);
        mgrDelPkg d(lib, current);
        d.runModalHwnd(ownerWindow());
        for (const std::string& name : before)
            if (!lib->index().find(name)) removed->push_back(name);
        return removed->empty() ? sympkgcmd::dlgCancel : sympkgcmd::dlgOk;
    }
    int exportPackages(symState*, pkglib* lib) override {
        mgrExptPkg d(lib, sympkgcmd::exportCaption);
        return packageResult(d.runModalHwnd(ownerWindow()));
    }
    int importPackage(symState*, pkglib* lib, std::string* path, std::string* name) override {
        mgrImpt d(lib, sympkgcmd::pkgExtension, sympkgcmd::importCaption, sympkgcmd::nameLabel);
        const int r = packageResult(d.runModalHwnd(ownerWindow()));
        if (r == sympkgcmd::dlgOk) {
            *path = d.filePath() ? d.filePath() : "";
            *name = d.partName() ? d.partName() : "";
        }
        return r;
    }
    int editPackage(symState*, pkgdef* package, const std::string& caption,
                    const std::vector<pkgdef*>* symbols) override {
        mgrPkg d(package, nullptr, caption.c_str(), false, nullptr, symbols);
        const int r = d.runModalHwnd(ownerWindow());
        return r == IDOK ? sympkgcmd::dlgOk : r == sympkgcmd::dlgEditAko ? r : sympkgcmd::dlgCancel;
    }
    // The package wizard's pages on the package, in the window's package library.
    int runPackageWizard(symState* st, pkgdef* package, int startFlag) override {
        if (!package) return wizCancel;
        pkgWizMgr wizard(package, startFlag, st ? st->packageLibrary.get() : nullptr, 0, 0, 1);
        return wizard.run();
    }
    int configurePackageTypes(std::vector<classEntry>& entries, bool& classSetChanged) override {
        return runConfigurePackageTypes(entries, classSetChanged);
    }
};

class appSymChangeDialogs : public symChangeDialogs {
public:
    int changePin(symState* st, pindef* copy, const std::string&, libsymdef* symbol) override {
        mgrChgP d(copy, 0, symbol, st && st->symbolIsAko() ? 0 : 1);
        return d.runModalHwnd(ownerWindow()) == IDOK ? 1 : 0;
    }
    int changeText(symState*, text* copy, int ako) override {
        mgrChgT d(copy, ako);
        return d.runModalHwnd(ownerWindow()) == IDOK ? 1 : 0;
    }
    int changeAttribute(symState*, attribute* copy, int) override {
        mgrChgA d(copy, nullptr, nullptr);
        return d.runModalHwnd(ownerWindow()) == IDOK ? 1 : 0;
    }
};

// The library commands' view of the program: claims through the bridge (the default's), the
// window's title, the main frame's status bar and recent files, the document's path.
class appSymLibraryHost : public symLibraryHost {
public:
    // Auto-save copies newer than the library and its package library are offered in their place
    // with one question, as a design's is: Yes puts them in place (and the open designs take the
    // library as it now is), No deletes them, Cancel leaves the library closed.
    int autosaveCheck(const std::string& symbolPath, const std::string& packagePath) override {
        designOpenHost asking;
        return checkLibraryAutosave(symbolPath, symeditor::symbolAutosaveExtension, packagePath,
                                    symeditor::packageAutosaveExtension, asking, &programDesigns());
    }
    void showMessageList() override { designmessages::showWhenAny(nullptr, ownerWindow()); }
    void libraryLoadFailed(const std::string& path, int result, const std::vector<libReport>& reports) override {
        designmessages::selectProgram();
        designmessages::reportLibraryProblems(path, result, reports);
        showMessageList();
    }
    void addRecentFile(const std::string& path) override {
        if (ui::Application* app = ui::Application::instance()) app->addToRecentFileList(path);
    }
    void showStatus(const std::string& text) override { showProgramStatus(text); }
    void updateTitle(symState* st) override {
        if (st && st->window) st->window->refreshTitle();
    }
    curlibs* markerLibraries() override {
        commandContext* program = programContext();
        return program ? program->markerLibraries() : nullptr;
    }
    void loadPartLibraries() override {
        if (commandContext* program = programContext()) program->loadPartLibraries();
    }
    void recentPartsStale() override { programDesigns().markLibrariesChanged(); }
    // The open designs take the library as written and show their pages with its symbols.
    int replaceLoadedLibraries(genericLib* oldSymbols, genericLib* oldPackages) override {
        return libraryEdited(programDesigns(), oldSymbols, oldPackages);
    }
    // An update of the open designs that stopped before their lists were made again (the written
    // file could not be read back) leaves them on the old object: it stays, as it does while a page
    // still points into it.
    bool replacedCopyInUse(genericLib* copy) override {
        if (pagesLeftOnOldDefinitions() == 0 && !openDesignListsLibrary(copy)) return false;
        keepLibraryForTheRun(copy);
        return true;
    }
    int reloadChangedSymbols() override { return ::reloadChangedSymbols(programDesigns()); }
    void libraryPathChanged() override { notifyLibPathChanged(programDesigns()); }
    int libraryInOpenDesign(const std::string& path) override { return openDesignUsesLibrary(path) ? 1 : 0; }
    bool setDocumentPath(symState* st, const std::string& path) override {
        commandContext* program = programContext();
        ui::DocTemplate* libraries = program ? program->symbolTemplate() : nullptr;
        if (!libraries) return false;
        for (ui::Document* d : libraries->documents()) {
            auto* doc = dynamic_cast<CSymDoc*>(d);
            CSymView* view = doc ? doc->symbolView() : nullptr;
            if (!view || view->editState() != st) continue;
            doc->setPath(path, true);
            return true;
        }
        return false;
    }
};

appSymPartDialogs g_partDialogs;
appSymDrawDialogs g_drawDialogs;
appSymOutputDialogs g_outputDialogs;
appSymModelHost g_modelHost;
appSymPackageDialogs g_packageDialogs;
appSymChangeDialogs g_changeDialogs;
appSymLibraryHost g_libraryHost;

}  // namespace

namespace draftwellsym {

void installSymbolEditor() {
    // The window layer's resources may have been reset since the last start (the tests'): the
    // dialogs and the wizards' pages are registered with each.
    registerDialogResources();
    registerSymbolWizardResources();
    setSymPartDialogs(&g_partDialogs);
    setSymDrawDialogs(&g_drawDialogs);
    setSymOutputDialogs(&g_outputDialogs);
    setSymModelHost(&g_modelHost);
    setSymPackageDialogs(&g_packageDialogs);
    setSymChangeDialogs(&g_changeDialogs);
    setSymLibraryHost(&g_libraryHost);
    symCommands& c = theSymCommands();
    // The save questions of a closing window; the flag asks for two buttons.
    c.askSavePart = [](symState& st, int twoButtons) { return symAskSavePart(&st, twoButtons) ? 0 : 1; };
    c.askSaveLibrary = [](symState& st, int twoButtons) { return symAskSaveLibrary(&st, twoButtons) ? 0 : 1; };
    // The commands that let a running mode go on are the table's that keep the operation.
    c.keepModeCommands.clear();
    int count = 0;
    const viewCommand* rows = symbolCommandTable(&count);
    for (int i = 0; i < count; ++i)
        if (rows[i].flags & cmdKeepsOperation) c.keepModeCommands.push_back(static_cast<int>(rows[i].id));
    installSymDrawActions();
    installSymChangeCommand();
}

toolLink* setSymbolToolLink(toolLink* link) {
    toolLink* before = g_toolLink;
    g_toolLink = link;
    return before;
}

void removeSymbolEditor() {
    setSymPartDialogs(nullptr);
    setSymDrawDialogs(nullptr);
    setSymOutputDialogs(nullptr);
    setSymModelHost(nullptr);
    setSymPackageDialogs(nullptr);
    setSymChangeDialogs(nullptr);
    setSymLibraryHost(nullptr);
    symCommands& c = theSymCommands();
    c.askSavePart = nullptr;
    c.askSaveLibrary = nullptr;
    theSymSelectionCommands().change = nullptr;
}

}  // namespace draftwellsym
