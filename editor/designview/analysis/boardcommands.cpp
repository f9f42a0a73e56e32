#include "editor/designview/analysis/boardcommands.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

#include "editor/designview/analysis/analysiscommands.h"
#include "editor/commandframe/commandcontext.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/analysis/designanalysishost.h"
#include "editor/commandframe/designmessages.h"
#include "editor/designview/designpageview.h"
#include "editor/designview/options/optioncommands.h"
#include "editor/dialogs/dlgresources.h"
#include "editor/dialogs/packagedlg.h"
#include "editor/dialogs/pkgdefdlg.h"
#include "editor/designview/designnetlist.h"
#include "editor/designview/designsave.h"
#include "editor/designview/launch.h"
#include "editor/tools/fpga/xilinxconfig.h"
#include "editor/eco/backannrun.h"
#include "editor/eco/dialogs/bomdialogs.h"
#include "editor/eco/dialogs/ecodialogs.h"
#include "editor/eco/dialogs/reportsdlg.h"
#include "editor/document/annotate.h"
#include "editor/document/designoptimizer.h"
#include "editor/tools/analysisset.h"
#include "editor/document/hierrefs.h"
#include "editor/document/designops.h"
#include "editor/document/libchange.h"
#include "editor/document/schematic.h"
#include "editor/document/schematiclist.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/pkgclass.h"
#include "editor/model/schitem.h"
#include "editor/tools/tooldesc.h"
#include "editor/tools/toollink.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/document/xref.h"
#include "editor/netlist/optfile.h"
#include "editor/model/symitems.h"
#include "editor/foundation/itemlist.h"
#include "editor/foundation/zfile.h"
#include "platform/base/atomicfile.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/dialog.h"

using namespace boardcmd;

namespace {

void registerDialogsOnce() {
    if (!ui::findDialog(0, "DLGANNO")) registerDialogResources();
}

void boardStatus(designPageView& view, const char* text) {
    if (schWnd* w = view.editing()) w->showStatusText(text);
}

// The items of the window's first selection.
std::vector<schitem*> selectedItems(schState& st) {
    std::vector<schitem*> out;
    list2pIter it(&st.first.items);
    for (void* e = it.first(); e; e = it.next()) out.push_back(static_cast<schitem*>(e));
    return out;
}

// A change of a design's targets (values, swaps, designators, the board's family and its parts)
// changes what every window of its hierarchy shows, and no page's step carries it: the one place
// these commands repaint the program's windows.
void showTargetsOnEveryWindow() { repaintProgramViews(); }

// The targets of the root shown anew on every listed design below it, and its windows repainted.
void showNewTargets(schematic& root) {
    commandContext* program = programContext();
    if (schematicListMgr* list = program ? program->designList() : nullptr) list->reapplyTargets(&root);
    else root.applyTargets(1);
    showTargetsOnEveryWindow();
}

template <typename Body>
void withDesign(designPageView& view, Body body) {
    schState* st = view.editState();
    if (st && st->design) body(*st);
}

// Tools > Configure Layout Editor: the layout descriptions (every one but the three built-ins),
// the layout editor's command line and the layout format.
int configureLayoutEditor(HWND owner) {
    toolDescArray* all = theToolDescArray();
    if (!all) return 1;
    registerDialogsOnce();
    std::vector<std::unique_ptr<toolDesc>> copies;
    toolsRecord record;
    std::strncpy(record.commandLine, cfg_LARKSPANCMD.value, sizeof record.commandLine - 1);
    std::strncpy(record.layoutFormat, cfg_LAYOUTFORMAT.value, sizeof record.layoutFormat - 1);
    for (int i = 0; i < all->count(); ++i) {
        const toolDesc* d = all->descAt(i);
        if (!d || !d->name) continue;
        if (!strcasecmp(d->name, "KELBOR") || !strcasecmp(d->name, "TESSARY") || !strcasecmp(d->name, "XILINX"))
            continue;
        copies.push_back(std::make_unique<toolDesc>(*d));
        record.descriptions.push_back(copies.back().get());
    }
    mgrTools dialog(record);
    if (dialog.runModalHwnd(owner) != IDOK) return 1;
    const toolsRecord& chosen = dialog.record();
    if (std::strcmp(chosen.commandLine, cfg_LARKSPANCMD.value) != 0) cfg_LARKSPANCMD.assign(chosen.commandLine);
    if (chosen.layoutFormat[0] && std::strcmp(chosen.layoutFormat, cfg_LAYOUTFORMAT.value) != 0)
        cfg_LAYOUTFORMAT.assign(chosen.layoutFormat);
    for (const toolDesc* edited : chosen.descriptions) {
        toolDesc* own = all->findByName(edited->name);
        if (!own) continue;
        own->setExt(edited->EXT ? edited->EXT : "");
        own->setEcoExt(edited->ECOEXT ? edited->ECOEXT : "");
    }
    return 0;
}

// Tools > View Package Definition: the package of each selected item, read-only.
int viewPackageDefinitions(designPageView& view, schState& st) {
    registerDialogsOnce();
    int shown = 0;
    for (schitem* item : selectedItems(st)) {
        pkgdef* package = item ? item->package() : nullptr;
        if (!package) continue;
        const char* partName = item->attributes ? item->attributes->getValueById(ATTR_PART) : nullptr;
        std::string caption = partName ? partName : "";
        mgrPkg dialog(package, nullptr, caption.c_str(), true, nullptr, nullptr);
        dialog.runModalHwnd(view.hwnd());
        ++shown;
    }
    if (!shown) boardStatus(view, textNoPackageInfo);
    return shown ? 0 : 1;
}

// The program's bill of materials, kept while the Reports dialog is up.
std::unique_ptr<bomReport>& programReport() {
    static std::unique_ptr<bomReport> report;
    return report;
}

// What the back-annotation runs ask of the window: the open design of a file, the layout
// descriptions, boxes and questions over the window, saving, and the pages shown anew.
class windowBackAnnotationHost : public backAnnotationHost {
public:
    windowBackAnnotationHost(designPageView& view, schematic& root, designAnalysisHost& host)
        : view_(view), root_(root), host_(host) {}
    schematic* findDesign(const std::string& file) override {
        if (file == root_.filePath()) return &root_;
        commandContext* program = programContext();
        schematicListMgr* list = program ? program->designList() : nullptr;
        return list ? list->findByFileName(file) : nullptr;
    }
    bool toolDescribed(const std::string& tool) override {
        layoutToolSpec described;
        return designAnalysisHost::layoutSpec(tool, &described);
    }
    bool ask(int, const std::string& text) override {
        return askYesNoText(text.c_str(), 29055, view_.hwnd()) == answerYes;
    }
    void box(int id, const std::string& text) override {
        if (id > 0 && text.empty()) errorBoxIdAppend(static_cast<unsigned>(id), nullptr);
        else infoBoxText(text.c_str(), 29055, view_.hwnd());
    }
    void status(schematic*, const std::string& text) override { boardStatus(view_, text.c_str()); }
    int saveDesign(schematic* design) override { return design ? saveDesignFile(*design, nullptr, 0) : 1; }
    int reloadPages(schematic* design) override {
        if (design) showNewTargets(*design->root());
        return 0;
    }
    void refreshWindows(schematic*) override { showTargetsOnEveryWindow(); }
    int createNetlist(schematic* design, const std::string& tool) override {
        layoutToolSpec format;
        if (!design || !designAnalysisHost::layoutSpec(tool, &format)) return 1;
        return writeLayoutNetlist(
            *design->root(), format, nullptr, [] { return new schematic; }, nullptr);
    }
    bool isTopLevelWindow(schematic*) override { return true; }
    // The Back Annotate command brings the messages forward itself after the run: once.
    void bringViewerToFront() override {}
    schematic* currentWindowDesign() override { return &root_; }

private:
    designPageView& view_;
    schematic& root_;
    designAnalysisHost& host_;
};

// The Back Annotate dialog: the layout descriptions offered, the configured one first chosen.
bool chooseBackAnnotation(HWND owner, const std::string& designPath, std::string* tool, std::string* changeFile) {
    if (!ui::findDialog(0, "DLGBKANN")) registerEcoDialogResources();
    backAnnotateRecord record;
    std::strncpy(record.toolName, tool->c_str(), sizeof record.toolName - 1);
    if (toolDescArray* all = theToolDescArray()) {
        for (int i = 0; i < all->count(); ++i) {
            const toolDesc* d = all->descAt(i);
            if (d && d->name && (d->type == toolLayoutChecked || d->type == toolLayoutUnchecked))
                record.tools.push_back(d);
        }
    }
    mgrBkAnn dialog(record);
    dialog.designPath = designPath;
    if (dialog.runModalHwnd(owner) != IDOK) return false;
    dialog.openedFile.reset();  // the run opens the change file itself
    *tool = dialog.record().toolName;
    *changeFile = dialog.record().fileName;
    return true;
}

}  // namespace

// The preview list the board tool's translator shows: the program's dialog.
void installEcoPreview() {
    static ecoListPreview preview;  // no state of its own: one serves every run
    setEcoPreview(&preview);
}

namespace {

// Starts an outside tool on the file, or says which program is missing and which setting names
// it: 0, 1 when it was not started.
int startOutsideTool(designPageView& view, const std::string& tool, const std::string& commandLine,
                     const std::string& setting, const std::string& file) {
    const std::string missing = missingToolText(tool, commandLine, setting);
    if (!missing.empty()) {
        infoBoxText(missing.c_str(), 29055, view.hwnd());
        return 1;
    }
    return launchWithFile(commandLine.c_str(), file.c_str()) == 1 ? 0 : 1;
}

// Tools > Run Morik: the synthesis tool on the root design (saved first).
int runSynthesisTool(designPageView& view, designAnalysisHost& host) {
    if (host.rootPath().empty() || host.saveRoot() != 0) return 1;
    boardStatus(view, "Starting Morik...");
    const int rc = startOutsideTool(view, "Morik (programmable-logic synthesis)", std::string(cfg_MORIKCMD.value),
                                    "MORIKCMD in [KELBOR]", host.rootPath());
    boardStatus(view, "");
    return rc;
}

// The XNF netlists of a XILINX sub-design of the root (the root itself, or its file read on its
// own); a design that cannot be read is said so. The run's status.
int xnfNetlistsOf(schematic& root, const std::string& file, const std::string& ext, designAnalysisHost& host) {
    if (file == root.filePath()) return writeXnfNetlists(root, ext, nullptr, nullptr);
    schematic design;
    if (const int rc = design.read(file.c_str())) {
        host.showError(rc, file);
        return rc;
    }
    return writeXnfNetlists(design, ext, nullptr, nullptr);
}

// The extension of the XILINX description's netlists.
std::string xnfExtension(const toolDesc& xilinx) { return xilinx.EXT && *xilinx.EXT ? xilinx.EXT : ".xnf"; }

// Tools > Run XACTstep: the hierarchy saved, the XNF netlists of the FPGA design (the one XILINX
// sub-design, or the one chosen) written, then the FPGA design manager the XILINX configuration
// names started on its XNF file, or said to be missing.
int runFpgaManager(designPageView& view, schState& st, designAnalysisHost& host) {
    const toolDesc* xilinx = theToolDescArray() ? theToolDescArray()->findByName("XILINX") : nullptr;
    if (!xilinx) {
        infoBoxText(textNoXilinxInterface, 29055, view.hwnd());
        return 1;
    }
    if (host.rootPath().empty() || host.saveHierarchy() != 0) return 1;
    schematic& root = *st.design->root();
    const std::vector<std::string> files = xilinxSubdesignFiles(root);
    if (files.empty()) {
        infoBoxText(textNoXilinxSubdesigns, 29055, view.hwnd());
        return 1;
    }
    const std::string file = files.size() == 1 ? files.front() : chooseXilinxSubdesign(view, files);
    if (file.empty()) return analysiscmd::msgNetlistAborted;
    host.clearMessages();
    boardStatus(view, "Creating XNF netlists...");
    const std::string ext = xnfExtension(*xilinx);
    const int rc = xnfNetlistsOf(root, file, ext, host);
    boardStatus(view, "");
    if (rc != 0 && rc != analysiscmd::msgErcWarning) {
        if (rc != analysiscmd::msgNetlistAborted) host.bringViewerToFront();
        return rc;
    }
    // The design manager takes the XNF file of the FPGA design ("<design>/<design><EXT>").
    const std::filesystem::path design(file);
    const std::string xnf = (design.parent_path() / design.stem() / design.stem()).string() + ext;
    xilinxConfig* config = theXilinxConfig();
    const std::string command = config ? config->commandLine : std::string("dsgnmgr");
    return startOutsideTool(view, "XACTstep (the Xilinx design manager)", command, "CMDLINE in [XILINX]", xnf);
}

}  // namespace

std::vector<std::string> xilinxSubdesignFiles(schematic& root) {
    std::vector<std::string> files;
    if (root.isImplementation("XILINX")) {
        files.push_back(root.filePath());
        return files;
    }
    list2p refs;
    collectImplementations(root, &refs, 0);
    const std::filesystem::path folder = std::filesystem::path(root.filePath()).parent_path();
    for (list2pNode* n = refs.head; n; n = n->next) {
        auto* r = static_cast<hierSchRef*>(n->data);
        const std::string ext = std::filesystem::path(r->file).extension().string();
        const bool schematicFile =
            !r->file.empty() && r->file[0] != '*' && (ext.empty() || !strcasecmp(ext.c_str(), ".sch"));
        if (!strcasecmp(r->name.c_str(), "XILINX") && schematicFile) {
            std::filesystem::path file(r->file);
            if (file.extension().empty()) file += ".sch";
            if (file.is_relative()) file = folder / file;
            const std::string path = file.lexically_normal().string();
            if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
        }
        delete r;
    }
    refs.clear();
    return files;
}

namespace {

// Tools > Create All XNF: the XNF netlists of every XILINX sub-design of the root (the hierarchy
// saved first).
int createAllXnf(designPageView& view, schState& st, designAnalysisHost& host) {
    const toolDesc* xilinx = theToolDescArray() ? theToolDescArray()->findByName("XILINX") : nullptr;
    if (!xilinx) {
        infoBoxText(textNoXilinxInterface, 29055, view.hwnd());
        return 1;
    }
    if (host.rootPath().empty() || host.saveHierarchy() != 0) return 1;
    host.clearMessages();
    schematic& root = *st.design->root();
    const std::vector<std::string> files = xilinxSubdesignFiles(root);
    if (files.empty()) {
        infoBoxText(textNoXilinxSubdesigns, 29055, view.hwnd());
        return 1;
    }
    boardStatus(view, "Creating XNF netlists...");
    const std::string ext = xnfExtension(*xilinx);
    int result = 0;
    for (const std::string& file : files) {
        const int rc = xnfNetlistsOf(root, file, ext, host);
        if (rc != 0 && rc != analysiscmd::msgErcWarning && !result) result = rc;
    }
    boardStatus(view, result ? "" : "XNF netlists created.");
    if (result) host.bringViewerToFront();
    return result;
}

// The parameters of the root design's first optimizer part into the "@params" section of its
// ".opt" file (the file's other lines kept): 0, 1 when the design has no such part (nothing is
// written), or -1 when the file cannot be written (it stays as it was).
int writeOptimizerFile(schematic& root, const std::string& path) {
    for (int n = 1; n <= root.pageCount(); ++n) {
        page* pg = nullptr;
        root.getPage(n, &pg);
        const bool loadedHere = !pg;
        if (loadedHere && root.loadPage(n, &pg) != 0 && !pg) continue;
        part* found = nullptr;
        pageItemListIter it(pg ? &pg->parts : nullptr);
        for (schitem* item = it.first(); item && !found; item = it.next()) {
            auto* p = dynamic_cast<part*>(item);
            if (p && p->isOptimizerPart()) found = p;
        }
        std::vector<optParam> params;
        if (found) found->getOptimizerParameters(&params);
        if (loadedHere) root.unloadPage(n);
        if (!found) continue;
        optimizerParamList list;
        for (const optParam& p : params)
            list.push_back({p.name, p.enable ? 1 : 0, p.initval, p.curval, p.loval, p.hival, p.tol});
        return writeOptParams(path, list);
    }
    return 1;
}

// Tools > Run Optimizer: the root's simulation netlist written anew and its optimizer part's
// parameters into the ".opt" file, then the optimizer started on that file, or said to be missing.
int runOptimizer(designPageView& view, designAnalysisHost& host) {
    if (!theToolDescArray() || !theToolDescArray()->findByName("KELBOR")) {
        infoBoxText("KELBOR is not one of the configured interfaces.", 29055, view.hwnd());
        return 1;
    }
    if (host.rootPath().empty() && (!host.saveUnderName(analysiscmd::textMustSave) || host.rootPath().empty()))
        return 1;
    if (const int rc = createNetlistCommand(host); rc != 0 && rc != analysiscmd::msgErcWarning) return rc;
    std::string options = host.rootPath();
    const std::size_t dot = options.rfind('.');
    if (dot != std::string::npos && options.find('/', dot) == std::string::npos) options.resize(dot);
    options += ".opt";
    schState* st = view.editState();
    if (st && st->design && writeOptimizerFile(*st->design->root(), options) < 0) {
        errorBox(("The optimizer's parameters could not be written to " + options).c_str(), view.hwnd());
        return 1;
    }
    boardStatus(view, "Starting Optimizer...");
    const int rc = startOutsideTool(view, "The optimizer", std::string(cfg_OPTIMIZERCMD.value),
                                    "OPTIMIZERCMD in [KELBOR]", options);
    boardStatus(view, "");
    return rc;
}

// Tools > Use Optimized Params: the root's optimizer-parameter setup switched between the
// optimized and the initial values; the design needs saving. The design's ".par" file, when a
// netlist wrote one, takes the values now chosen, so that the next simulation runs on them even
// with its netlist current.
int toggleOptimizedParams(designPageView& view, schState& st) {
    schematic& root = *st.design->root();
    analysisSetupSet set;
    if (const int rc = readDesignSetups(root, set)) return rc;
    set.toggleOptParam();
    if (const int rc = storeDesignSetups(root, set)) return rc;
    root.touch();
    optimizerParamFile* file = installedOptimizerParamFile();
    if (!file) return 0;
    designOptimizer target(root);
    target.mode = [&set] { return set.optParamMode(); };
    if (const int rc = writeParameterFile(target, *file); rc != 0 && rc != 1) {
        errorBox(("The optimizer's parameters could not be written to " + parameterFilePath(root.filePath())).c_str(),
                 view.hwnd());
        return rc;
    }
    return 0;
}

}  // namespace

int highlightInLayout(designPageView& view, schState& st, designAnalysisHost& host) {
    if (strcasecmp(cfg_LAYOUTFORMAT.value, "LARKSPAN") != 0) {
        const std::string text =
            std::string(
                "Highlighting in the layout editor needs Larkspan, the suite's board tool, which is "
                "not installed on this system. The layout format in use (LAYOUTFORMAT) is ") +
            cfg_LAYOUTFORMAT.value + ", and the layout editor LARKSPANCMD names takes no selection.";
        infoBoxText(text.c_str(), 29055, view.hwnd());
        return 1;
    }
    toolLink* link = host.link();
    if (!link || link->linkFor(bitLayout) == 0) {
        infoBoxText("Larkspan is not running: Run Layout Editor starts it (the setting LARKSPANCMD names its program).",
                    29055, view.hwnd());
        return 1;
    }
    std::vector<std::string> names;
    for (schitem* item : selectedItems(st)) {
        const char* ref = item && item->attributes ? item->attributes->getValueById(ATTR_PKGREF) : nullptr;
        if (!ref && item && item->attributes) ref = item->attributes->getValueById(ATTR_REFDES);
        if (ref && *ref) names.push_back(ref);
    }
    if (names.empty()) {
        boardStatus(view, "Only parts and wires connected to parts can be highlighted in the layout editor.");
        return 1;
    }
    link->addLayoutSelection(st.design->root()->filePath().c_str());
    for (const std::string& name : names) link->appendLayoutSelection(name.c_str());
    link->flushLayoutSelection();
    return 0;
}

int fpgaSettingsCommand(designPageView& view, schState& st) {
    std::vector<std::string> families;
    if (xilinxConfig* config = theXilinxConfig()) {
        list2p names;
        config->copyFamilies(&names);
        list2pIter it(&names);
        for (void* e = it.first(); e; e = it.next()) families.emplace_back(static_cast<const char*>(e));
    }
    schematic& design = *st.design;
    const char* impl = design.implementationName();
    const char* family = design.attributeValue("FAMILY");
    const std::string oldTarget = impl ? impl : "", oldFamily = family ? family : "";
    std::string target, chosenFamily;
    if (const int rc = fpgaSettingsDialog(view, design, families, &target, &chosenFamily)) return rc;
    if (!strcasecmp(target.c_str(), oldTarget.c_str()) && !strcasecmp(chosenFamily.c_str(), oldFamily.c_str()))
        return 0;
    if (strcasecmp(target.c_str(), oldTarget.c_str()) != 0)
        design.setImplementation(target.empty() ? nullptr : target.c_str());
    design.touch();
    if (chosenFamily.empty() || !strcasecmp(chosenFamily.c_str(), oldFamily.c_str())) {
        showTargetsOnEveryWindow();
        return 0;
    }
    if (!oldFamily.empty()) {
        char text[400];
        std::snprintf(text, sizeof text, textLibrariesReconfigured, oldFamily.c_str());
        if (confirmOkCancelText(text, 29055, view.hwnd()) != IDOK) return 1;
    }
    boardStatus(view, "Reconfiguring libraries...");
    const int rc = design.setFamily(chosenFamily, [](const std::string& name, std::vector<std::string>* names) {
        xilinxConfig* config = theXilinxConfig();
        if (!config) return static_cast<int>(msgFamilyNotConfigured);
        stringList parts;
        const int r = config->familyParts(name.c_str(), &parts);
        list2pIter it(&parts);
        for (void* e = it.first(); e; e = it.next()) names->emplace_back(static_cast<const char*>(e));
        parts.deleteAll();
        return r;
    });
    boardStatus(view, "");
    // The loaded pages take their symbols from the libraries now configured.
    commandContext* program = programContext();
    if (openDesigns* shell = program ? program->designShell() : nullptr)
        for (auto& located : design.pageLocations)
            if (located->pg) refreshPageSymbols(*shell, design, located->pg);
    showTargetsOnEveryWindow();
    if (rc) errorBoxIdAppend(static_cast<unsigned>(rc), chosenFamily.c_str());
    return rc;
}

backAnnotationSnapshot::backAnnotationSnapshot(schematic& root) : root_(root) {
    if (root.targets)
        for (list2pNode* n = root.targets->head; n; n = n->next)
            if (attribute* a = root.targets->at(n)) targets_.push_back(a->cloneAttribute());
    zfile* work = root.xref ? root.xref->workFile() : nullptr;
    if (work && root.readXref() == 0) {
        hadXref_ = plat::readWholeFile(work->path().toString(), xref_) == 0;
    }
}

backAnnotationSnapshot::~backAnnotationSnapshot() {
    for (attribute* a : targets_) delete a;
}

void backAnnotationSnapshot::restore() {
    commandContext* program = programContext();
    schematicListMgr* list = program ? program->designList() : nullptr;
    // The pages let go of the values they show before the values go.
    if (list) list->clearInstanceAttributes(&root_);
    else
        for (auto& r : root_.pageLocations)
            if (r->pg) r->pg->removeTargetAttributes();
    if (root_.targets) {
        root_.targets->deleteAll(0);
        for (attribute* a : targets_) root_.targets->append(a);
        targets_.clear();
    }
    root_.pendingTargets.deleteAll(0);
    zfile* work = root_.xref ? root_.xref->workFile() : nullptr;
    if (hadXref_ && work && plat::writeFileAtomic(work->path().toString(), xref_, plat::NewFile::followUmask) == 0)
        root_.readXref();
    if (list) list->reapplyTargets(&root_);
    else
        for (auto& r : root_.pageLocations)
            if (r->pg) root_.applyTargetsToPage(r->pg);
    showTargetsOnEveryWindow();
}

namespace {

// Back Annotate over the root of the window's design: the tool and change file given (none: the
// dialog asks), the run taken back when it fails half way.
int runBackAnnotationOf(designPageView& view, schState& st, designAnalysisHost& host, const std::string& tool,
                        const std::string& changeFile, bool silent) {
    schematic& root = *st.design->root();
    // The preview's layout, measured with the screen's font (known once a window is shown).
    if (!ui::findDialog(0, "DLGECOLIST_SCH")) registerEcoDialogResources();
    windowBackAnnotationHost runHost(view, root, host);
    backAnnotationRuns runs(runHost, nullptr);
    host.backAnnotationChooser = [&view, &root](std::string* tool, std::string* file) {
        return chooseBackAnnotation(view.hwnd(), root.filePath(), tool, file);
    };
    host.backAnnotationRunner = [&runs, &root, &view](const std::string& tool, const std::string& file) {
        backAnnotationSnapshot before(root);
        const int rc = runs.backAnnotate(root.filePath(), tool.c_str(), file);
        // A run that failed half way leaves nothing of what it applied.
        const bool kept = rc == 0 || rc == 1 || rc == static_cast<int>(analysiscmd::msgBackAnnotationSuccessful) ||
                          rc == analysiscmd::msgNoUnprocessedBackAnnotation || rc == backann::cancelledByUser;
        if (!kept) {
            before.restore();
            boardStatus(view, "Back annotation failed: the design is as it was before.");
        }
        return rc;
    };
    return backAnnotate(host, tool, changeFile, silent);
}

}  // namespace

int backAnnotateCommand(designPageView& view, schState& st, designAnalysisHost& host, const std::string& tool,
                        const std::string& changeFile, bool silent) {
    return runBackAnnotationOf(view, st, host, tool, changeFile, silent);
}

std::string autoBackAnnotationFile(const schematic& design) {
    if (!design.isRoot() || design.filePath().empty()) return std::string();
    const std::string format = cfg_LAYOUTFORMAT.value;
    if (strcasecmp(format.c_str(), boardcmd::autoBackAnnotationTool) != 0) return std::string();
    // The format is the default one: a settings file that does not describe it has no change
    // file to look for, and opening a design is no place to complain of the layout settings
    // (Back Annotate and the layout commands say so when they are chosen).
    const toolDesc* tool = theToolDescArray() ? theToolDescArray()->findByName(format.c_str()) : nullptr;
    if (!tool || !tool->EXT || !*tool->EXT || !tool->ECOEXT || !*tool->ECOEXT) return std::string();
    // Only a change file the board tool has written is applied: opening a design the board
    // tool never saw runs nothing.
    const std::string changes = design.pathWithExtension(tool->ECOEXT);
    struct stat st {};
    return !changes.empty() && ::stat(changes.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? changes : std::string();
}

int autoBackAnnotate(designPageView& view, schState* st, designAnalysisHost& host) {
    const std::string changes = st && st->design ? autoBackAnnotationFile(*st->design) : std::string();
    if (changes.empty()) return 0;
    return runBackAnnotationOf(view, *st, host, boardcmd::autoBackAnnotationTool, changes, true);
}

int reportsCommand(designPageView& view, schState& st, designAnalysisHost& host) {
    if (!ui::findDialog(0, "DLGRPT")) registerReportDialogs();
    schematic& root = *st.design->root();
    if (root.filePath().empty()) {
        if (!host.saveUnderName(analysiscmd::textMustSave) || root.filePath().empty()) return 1;
    }
    reportsContext context;
    context.designPath = root.filePath();
    context.packaged = [&root] { return root.hasPackagingRecord(); };
    context.writeNetlist = [&root, &host](std::string& path) {
        host.clearMessages();
        return writeBillOfMaterialsNetlist(root, nullptr, nullptr, path);
    };
    context.showNetlistMessages = [&host] { host.bringViewerToFront(); };
    context.programReport = &programReport();
    mgrReports dialog(std::move(context));
    // The bill of materials' netlist failed: the dialog closed so that its messages, which say
    // why, come to the front.
    if (dialog.runModalHwnd(view.hwnd()) == reportsDisplay) host.bringViewerToFront();
    return 0;
}

int packageCommand(designPageView& view, schState& st, designAnalysisHost& host) {
    registerDialogsOnce();
    schematic& root = *st.design->root();
    packageRecord record;
    record.scope =
        static_cast<std::uint32_t>(cfg_ANNOASSIGN.value < 0 || cfg_ANNOASSIGN.value > 2 ? 1 : cfg_ANNOASSIGN.value);
    record.refStart = cfg_refStart.value;
    record.pageIncrement = cfg_refPageStartInc.value;
    record.levelIncrement = cfg_refSchStartInc.value;
    record.function = static_cast<std::uint32_t>(
        cfg_ANNOFUNCTION.value < 0 || cfg_ANNOFUNCTION.value > 2 ? 0 : cfg_ANNOFUNCTION.value);
    record.classes = thePackageClassIndex().classOrder();
    record.priorities = thePackageClassIndex().classOrder();
    if (mgrAnno(record).runModalHwnd(view.hwnd()) != IDOK) return 1;
    if (host.saveHierarchy() != 0) return 1;
    auto store = [](cfgint& item, int value) {
        if (item.value != value) item.setValue(value);
    };
    store(cfg_ANNOASSIGN, static_cast<int>(record.scope));
    store(cfg_refStart, record.refStart);
    store(cfg_refPageStartInc, record.pageIncrement);
    store(cfg_refSchStartInc, record.levelIncrement);
    store(cfg_ANNOFUNCTION, static_cast<int>(record.function));
    if (record.prioritiesChanged) {
        thePackageClassIndex().classOrder() = record.priorities;
        thePackageClassIndex().markOrderChanged();
    }
    host.clearMessages();
    int rc = 0;
    const char* done = nullptr;
    if (record.function == packageAndAssign) {
        boardStatus(view, textPackaging);
        layoutToolSpec format;
        if (!designAnalysisHost::layoutSpec(cfg_LAYOUTFORMAT.value, &format)) {
            host.showError(0, std::string(analysiscmd::textUndefinedLayoutFormat) + cfg_LAYOUTFORMAT.value);
            return 1;
        }
        rc = host.packageWith(static_cast<int>(record.scope));
        if (rc == 0 || rc == analysiscmd::msgErcWarning) showNewTargets(root);
        done = textPackagingComplete;
    } else if (record.function == assignOnly) {
        if (root.hasPackagingRecord()) {
            if (!host.askOkCancel(textPackagingLost)) return 1;
            commandContext* program = programContext();
            if (schematicListMgr* list = program ? program->designList() : nullptr)
                list->clearInstanceAttributes(&root);
            if ((rc = root.removePackagingTargets()) != 0) return rc;
            showNewTargets(root);
        }
        boardStatus(view, textAnnotating);
        rc = assignReferenceDesignators(root, static_cast<int>(record.scope), record.refStart);
        showTargetsOnEveryWindow();
        done = textAnnotationComplete;
    } else {
        boardStatus(view, textUnannotating);
        if (record.scope != 0) {
            commandContext* program = programContext();
            if (schematicListMgr* list = program ? program->designList() : nullptr)
                list->clearInstanceAttributes(&root);
            rc = root.unannotateTargets(static_cast<int>(record.scope), st.design == &root ? st.pg : nullptr);
            if (rc == 0) showNewTargets(root);
        }
        showTargetsOnEveryWindow();
        done = textUnannotationComplete;
    }
    const int saved = host.saveRoot();
    const bool warned = rc == analysiscmd::msgErcWarning;
    if (rc == 0 || rc == analysiscmd::msgErcWarning) rc = saved;
    if (rc == analysiscmd::msgNetlistAborted) {
        boardStatus(view, "");
    } else if (rc != 0 && rc != analysiscmd::msgErcWarning) {
        boardStatus(view, "");
        host.bringViewerToFront();
    } else {
        boardStatus(view, done);
        // The warnings' box names no reason: the messages that say why come with it.
        if (warned) host.bringViewerToFront();
    }
    return rc;
}

namespace boardbody {

namespace {

// Runs `body` on the window's design with the window's analysis host over it.
template <typename Body>
void withHost(ui::View& view, Body body) {
    auto* v = dynamic_cast<designPageView*>(&view);
    if (!v) return;
    withDesign(*v, [&](schState& st) {
        std::unique_ptr<designAnalysisHost> host = makeWindowAnalysisHost(*v, *st.design);
        body(*v, st, *host);
    });
}

// Runs `body` on the window's design.
template <typename Body>
void onDesign(ui::View& view, Body body) {
    if (auto* v = dynamic_cast<designPageView*>(&view)) withDesign(*v, [&](schState& st) { body(*v, st); });
}

}  // namespace

void package(ui::View& view, UINT, int) {
    withHost(view, [](designPageView& v, schState& st, designAnalysisHost& h) { packageCommand(v, st, h); });
}

void layoutNetlist(ui::View& view, UINT, int) {
    withHost(view, [](designPageView&, schState&, designAnalysisHost& h) { createLayoutNetlist(h, std::string()); });
}

void backAnnotate(ui::View& view, UINT, int) {
    withHost(view, [](designPageView& v, schState& st, designAnalysisHost& h) { backAnnotateCommand(v, st, h); });
}

void runMorik(ui::View& view, UINT, int) {
    withHost(view, [](designPageView& v, schState&, designAnalysisHost& h) { runSynthesisTool(v, h); });
}

void runXactstep(ui::View& view, UINT, int) {
    withHost(view, [](designPageView& v, schState& st, designAnalysisHost& h) { runFpgaManager(v, st, h); });
}

void highlight(ui::View& view, UINT, int) {
    withHost(view, [](designPageView& v, schState& st, designAnalysisHost& h) { highlightInLayout(v, st, h); });
}

void fpgaSettings(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) { fpgaSettingsCommand(v, st); });
}

void reports(ui::View& view, UINT, int) {
    withHost(view, [](designPageView& v, schState& st, designAnalysisHost& h) { reportsCommand(v, st, h); });
}

void configureLayout(ui::View& view, UINT, int) { configureLayoutEditor(view.hwnd()); }

void browseNetlist(ui::View& view, UINT, int) {
    withHost(view, [](designPageView&, schState&, designAnalysisHost& h) { browseLayoutNetlist(h); });
}

void runTessary(ui::View& view, UINT, int) {
    withHost(view, [](designPageView& v, schState& st, designAnalysisHost& h) { runTessaryCommand(v, st, h); });
}

void findXilinxNet(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) { findXilinxNetCommand(v, st); });
}

void createAllXnf(ui::View& view, UINT, int) {
    withHost(view, [](designPageView& v, schState& st, designAnalysisHost& h) { ::createAllXnf(v, st, h); });
}

void runOptimizer(ui::View& view, UINT, int) {
    withHost(view, [](designPageView& v, schState&, designAnalysisHost& h) { ::runOptimizer(v, h); });
}

void useOptimizedParams(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) { toggleOptimizedParams(v, st); });
}

void viewPackageDefinition(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) { viewPackageDefinitions(v, st); });
}

}  // namespace boardbody
