#include "editor/designview/designcommands.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/edit/editcommands.h"
#include "editor/designview/page/subschematics.h"
#include "editor/designview/windowbinding.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "editor/designview/analysis/analysiscommands.h"
#include "editor/designview/page/closelevel.h"
#include "editor/designview/analysis/boardcommands.h"
#include "editor/designview/analysis/designanalysishost.h"
#include "editor/commandframe/designmessages.h"
#include "editor/designview/designsave.h"
#include "editor/commandframe/commandcontext.h"
#include "editor/designview/designpageview.h"
#include "editor/designview/launch.h"
#include "editor/designview/page/pagecommands.h"
#include "editor/designview/analysis/programsim.h"
#include "editor/document/schematiclist.h"
#include "editor/designview/file/symbolize.h"
#include "editor/designview/analysis/waveformwindow.h"
#include "editor/dialogs/pagedlg.h"
#include "editor/document/hierpath.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/commondlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/progressdlg.h"
#include "editor/model/schitem.h"
#include "editor/report/errhandler.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "editor/window/showanew.h"
#include "platform/base/window.h"
#include "platform/ui/frame.h"
#include "platform/ui/msgbox.h"

namespace {

schState* stateOf(designPageView& view) { return view.editState(); }

// The windows of the view's document that show a page of the design.
int windowsOn(designPageView& view, schematic& design, int number) {
    int n = 0;
    ui::Document* doc = view.document();
    for (ui::View* v : doc ? doc->views() : std::vector<ui::View*>{}) {
        auto* e = dynamic_cast<designPageView*>(v);
        schState* st = e ? e->editState() : nullptr;
        if (st && st->design == &design && st->pageNumber == number) ++n;
    }
    return n;
}

class windowPageHost : public pageCommandHost {
public:
    explicit windowPageHost(designPageView& view) : view_(view) {}
    int askSavePage(const std::string& caption) override {
        return askYesNoCancel(caption.c_str(), pagecmd::textSaveChanges, view_.hwnd());
    }
    int selectPage(schematic& design, int current) override {
        mgrSelPg dlg(&design, current);
        return dlg.runModalHwnd(view_.hwnd()) == 1 ? dlg.pageNumber : 0;
    }
    bool newPageDialog(int* number, std::string* title) override {
        mgrNewPg dlg(*number);
        if (dlg.runModalHwnd(view_.hwnd()) != 1) return false;
        char text[101] = {};
        dlg.getResult(text, sizeof text, number);
        *title = text;
        return true;
    }
    bool askDeletePage(schematic&, int) override { return mgrDelPg().run() == 1; }
    int windowsShowingPage(schematic& design, int number) override { return windowsOn(view_, design, number); }
    void releasePage(schematic& design, int number) override {
        // Any other window of the program on the page (through another document or level of the
        // same design too) keeps it.
        commandContext* program = programContext();
        if (!program) return;
        const schState* own = view_.editState();
        const page* shown = own && own->design == &design ? own->pg : nullptr;
        for (ui::ChildFrame* f : program->windows()) {
            auto* other = f ? dynamic_cast<designPageView*>(f->view()) : nullptr;
            const schState* st = other && other != &view_ ? other->editState() : nullptr;
            if (st && ((st->design == &design && st->pageNumber == number) || (shown && st->pg == shown))) return;
        }
        design.releaseUnchangedPage(number);
    }
    bool pageInfoDialog(std::string* title, bool* simulationOnly) override {
        mgrEdPg dlg(title->c_str(), *simulationOnly ? 1 : 0);
        if (dlg.runModalHwnd(view_.hwnd()) != 1) return false;
        *title = dlg.title;
        *simulationOnly = dlg.simulationOnly != 0;
        return true;
    }
    void status(const std::string& text) override {
        if (schWnd* w = view_.editing()) w->showStatusText(text.c_str());
    }
    void reportError(int id, const std::string& extra) override {
        errorBoxIdAppend(static_cast<unsigned>(id), extra.c_str());
    }
    void information(const std::string& text) override { infoBoxText(text.c_str(), 29055, view_.hwnd()); }
    void showPage(schState& st, bool noRedraw, bool noFit) override {
        if (schWnd* w = view_.editing()) w->refreshTitle();
        // The page shown fitted into the window, as View > Fit shows it (a page drawn at the
        // zoom of the one before stays blank where its items lie elsewhere).
        if (!noFit) zoomToFit(&st, 0, 1);
        if (!noRedraw) showAnew(view_.hwnd());
    }

private:
    designPageView& view_;
};

class windowSymbolizeHost : public symbolizeHost {
public:
    explicit windowSymbolizeHost(designPageView& view) : view_(view) {}
    bool saveDesignAs(schematic& design) override {
        if (view_.document()) view_.document()->saveAs();
        return !design.filePath().empty();
    }
    bool askSymbolName(std::string* name) override {
        mgrEdit1 dlg(symbolize::textEnterName, symbolize::textSaveAs, "", 81, 0);
        if (dlg.runModalHwnd(view_.hwnd()) != 1) return false;
        *name = dlg.text();
        return true;
    }
    bool chooseLibrary(const std::string& folder, std::string* path) override {
        openFileRecord record;
        std::snprintf(record.extension, sizeof record.extension, "%s", ".slb");
        std::snprintf(record.fileName, sizeof record.fileName, "%s", "*.slb");
        std::snprintf(record.directory, sizeof record.directory, "%s/", folder.c_str());
        mgrOpen dlg(".slb", &record, symbolize::textChooseLibrary, 0, 0);
        if (dlg.runCommonDialog(view_.hwnd()) != 1) return false;
        char buffer[260];
        if (!dlg.getPathText(buffer, sizeof buffer)) return false;
        *path = buffer;
        return true;
    }
    void showMessage(int id, const std::string& extra) override {
        errorBoxIdAppend(static_cast<unsigned>(id), extra.c_str());
    }
    int grid() override { return cfg_schgridsize.value; }

private:
    designPageView& view_;
};

// Pop and Top of the window: the design and the open designs below it offered for saving.
class windowLevelHost : public levelCommandHost {
public:
    explicit windowLevelHost(designPageView& view) : view_(view) {}
    int offerSave(schematic& design) override {
        std::vector<schematic*> designs{&design};
        for (std::size_t i = 0; i < designs.size(); ++i)
            for (schematic* child : designs[i]->openChildren) designs.push_back(child);
        for (schematic* d : designs) {
            if (!hasUnsavedChanges(*d)) continue;
            const std::string text =
                "Save changes to " + (d->filePath().empty() ? std::string("new") : d->filePath()) + "?";
            const int answer = askYesNoCancel("Draftworks", text.c_str(), view_.hwnd());
            if (answer == 2) return 1;
            if (answer == 701 && saveDesignFile(*d, nullptr, 1) != 0) return 1;
        }
        return 0;
    }
    int popLevel() override {
        schWnd* w = view_.editing();
        if (!w) return 1;
        // The block the window came down through takes its pins from the child's ports when it
        // had none (set up to a design that had no ports yet).
        const int entered = w->windowRecord ? w->windowRecord->itemId : 0;
        const int rc = w->popLevel();
        schState* st = view_.editState();
        if (rc == 0 && st) blockPinsFromChild(*st, entered);
        return rc;
    }
    int popToTop() override { return view_.editing() ? view_.editing()->popToTop() : 1; }

private:
    designPageView& view_;
};

// Push of the window: the window's record one level down through the item, the level's design
// opened in the window as the instance of the root under the window's key.
class windowPushHost : public pushHost {
public:
    explicit windowPushHost(designPageView& view) : view_(view) {}
    void information(const std::string& text) override { infoBoxText(text.c_str(), 29055, view_.hwnd()); }
    bool saveAs(schematic&) override {
        if (view_.document()) view_.document()->saveAs();
        schState* st = view_.editState();
        return st && st->design && !st->design->filePath().empty();
    }
    void reportText(const std::string& text) override { errorBox(text.c_str(), view_.hwnd()); }
    bool askYesNo(const std::string& text) override { return askYesNoText(text.c_str(), 29055, view_.hwnd()) == 701; }
    void openInTextEditor(const std::string& file) override {
        // Watched: an editor that starts and ends at once with a failure (the desktop's opener
        // finding nothing for a procedure file) is said, with the setting that names it, as one
        // that cannot start is.
        const std::string command = textEditorCommand(cfg_TEXTEDITCMD.value);
        ::launchWithFile(command.c_str(), file.c_str(), "TEXTEDITCMD");
    }
    void startMessages() override {
        if (schematic* root = rootOfView()) {
            designmessages::select(*root);
            designmessages::begin(*root);
        }
    }
    void showMessages() override {
        if (schematic* root = rootOfView()) designmessages::showWhenAny(root, view_.hwnd());
    }
    int descend(const lowerLevel& level) override {
        schWnd* w = view_.editing();
        schState* st = view_.editState();
        if (!w || !st) return 1;
        hierPath path;
        w->hierarchyPath(&path, nullptr, 0);
        // A window at the top of its hierarchy takes a level of its own first: the level entered
        // hangs below it, so that the design below opens as the instance of this root (its
        // results, its Top, its simulation) and not as a design of its own.
        if (!w->windowRecord && !w->makeWindowRecord(&path, nullptr)) return 1;
        path.push(level.instance);
        // The design left and its page stay with the level's record (for Pop).
        hierLevelState* entered = w->makeWindowRecord(&path, level.item);
        if (!entered) return 1;
        keepLevelForPop(w, st);
        const int rc = w->openDesign(st, level.file.c_str(), 1);
        if (rc) errorBoxIdAppend(static_cast<unsigned>(rc), level.file.c_str());
        w->refreshTitle();
        showAnew(view_.hwnd());
        return rc;
    }

private:
    schematic* rootOfView() {
        schState* st = view_.editState();
        return st && st->design ? st->design->root() : nullptr;
    }
    designPageView& view_;
};

// Edit Schematic Instance and Definition of the window.
class windowModeHost : public instanceModeHost {
public:
    explicit windowModeHost(designPageView& view) : view_(view) {}
    int windowsShowing(schematic& design) override {
        int n = 0;
        ui::Document* doc = view_.document();
        for (ui::View* v : doc ? doc->views() : std::vector<ui::View*>{}) {
            auto* e = dynamic_cast<designPageView*>(v);
            if (e && e->editState() && e->editState()->design == &design) ++n;
        }
        return n;
    }
    int timesListed(schematic& design) override {
        commandContext* program = programContext();
        schematicListMgr* list = program ? program->designList() : nullptr;
        if (!list) return 1;
        return list->countByPath(design.filePath(), nullptr);
    }
    void information(const std::string& text) override { infoBoxText(text.c_str(), 29055, view_.hwnd()); }
    bool askYesNo(const std::string& text) override { return askYesNoText(text.c_str(), 29055, view_.hwnd()) == 701; }
    int save(schematic& design) override { return saveDesignFile(design, nullptr, 0); }
    void redraw() override { showAnew(view_.hwnd()); }

private:
    designPageView& view_;
};

// Runs a body on the view's design; nothing without one.
template <typename Body>
void withDesign(designPageView& view, Body body) {
    schState* st = stateOf(view);
    if (st && st->design) body(*st);
}

}  // namespace

std::unique_ptr<pageCommandHost> makeWindowPageHost(designPageView& view) {
    return std::make_unique<windowPageHost>(view);
}

namespace designbody {

namespace {

designPageView* viewOf(ui::View& view) { return dynamic_cast<designPageView*>(&view); }

// Runs `body` on the window's design with the window's page host.
template <typename Body>
void onPage(ui::View& view, Body body) {
    designPageView* v = viewOf(view);
    if (!v) return;
    withDesign(*v, [&](schState& st) {
        windowPageHost host(*v);
        body(st, host);
    });
}

// Runs `body` with the window's analysis host over its design.
template <typename Body>
void onTools(ui::View& view, Body body) {
    designPageView* v = viewOf(view);
    if (!v) return;
    withDesign(*v, [&](schState& st) {
        std::unique_ptr<designAnalysisHost> host = makeWindowAnalysisHost(*v, *st.design);
        body(*host);
    });
}

// Runs `body` on the window's design.
template <typename Body>
void onDesign(ui::View& view, Body body) {
    if (designPageView* v = viewOf(view)) withDesign(*v, [&](schState& st) { body(*v, st); });
}

}  // namespace

void previousPage(ui::View& view, UINT, int) {
    onPage(view, [](schState& st, pageCommandHost& h) { goToPage(st, h, st.pageNumber - 1); });
}

void nextPage(ui::View& view, UINT, int) {
    onPage(view, [](schState& st, pageCommandHost& h) { goToPage(st, h, st.pageNumber + 1); });
}

void selectPage(ui::View& view, UINT, int) {
    onPage(view, [](schState& st, pageCommandHost& h) { goToPage(st, h, 0); });
}

void createPage(ui::View& view, UINT, int) {
    onPage(view, [](schState& st, pageCommandHost& h) { newPage(st, h, false); });
}

void deletePage(ui::View& view, UINT, int) {
    onPage(view, [](schState& st, pageCommandHost& h) { deleteCurrentPage(st, h); });
}

void editPageInfo(ui::View& view, UINT, int) {
    onPage(view, [](schState& st, pageCommandHost& h) { ::editPageInfo(st, h); });
}

void copyPage(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) {
        commandContext* program = programContext();
        schematicListMgr* list = program ? program->designList() : nullptr;
        if (!list) return;
        pageSourceDesigns designs{[list](const std::string& path, schematic** out) {
                                      return list->openSchematic(path, nullptr, nullptr, nullptr, out, 0);
                                  },
                                  [list](schematic* d) { list->addRef(d); },
                                  [list](schematic* d) { list->release(d); }};
        mgrCpyPg dlg(st.design, st.workingDir.c_str(), designs);
        if (dlg.runModalHwnd(v.hwnd()) != 1) return;
        copyPageResult chosen;
        dlg.takeResult(chosen);
        std::vector<int> pages;
        for (std::size_t i = 0; i < chosen.flags.size(); ++i)
            if (chosen.flags[i]) pages.push_back(static_cast<int>(i) + 1);
        windowPageHost host(v);
        if (chosen.design && !pages.empty()) copyPages(st, host, *chosen.design, pages);
        if (chosen.design) list->release(chosen.design);
    });
}

void push(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) {
        std::vector<schitem*> selected;
        list2pIter it(&st.first.items);
        for (void* e = it.first(); e; e = it.next()) selected.push_back(static_cast<schitem*>(e));
        windowPushHost host(v);
        pushInto(st, host, selected);
    });
}

void editInstance(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) {
        windowModeHost host(v);
        editSchematicInstance(st, host);
    });
}

void editDefinition(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) {
        windowModeHost host(v);
        editSchematicDefinition(st, host);
    });
}

void pop(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) {
        windowLevelHost host(v);
        popOneLevel(st, host);
    });
}

void top(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) {
        windowLevelHost host(v);
        popToRootLevel(st, host);
    });
}

void where(ui::View& view, UINT, int) {
    designPageView* v = viewOf(view);
    schWnd* w = v ? v->editing() : nullptr;
    schState* st = v ? stateOf(*v) : nullptr;
    if (!w || !st) return;
    hierPath path;
    w->hierarchyPath(&path, nullptr, 0);
    std::string pathText;
    path.toString(&pathText);
    whereRecord record;
    record.design = st->design;
    record.hierarchyPath = pathText.c_str();
    w->levelTitles(&record.levels);
    // The titles run from the window's level upwards; the dialog lists the outermost first.
    std::reverse(record.levels.begin(), record.levels.end());
    mgrWhere(record).runModalHwnd(v->hwnd());
}

void symbolize(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) {
        windowSymbolizeHost host(v);
        fileSymbolize(st, host);
    });
}

void close(ui::View& view, UINT, int) {
    if (designPageView* v = viewOf(view)) closeDesignWindows(*v);
}

void viewMessages(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) { designmessages::show(st.design, v.hwnd()); });
}

void electricalRuleCheck(ui::View& view, UINT, int) {
    onTools(view, [](analysisCommandHost& h) { ::electricalRuleCheck(h); });
}

void createNetlist(ui::View& view, UINT, int) {
    onTools(view, [](analysisCommandHost& h) { createNetlistCommand(h); });
}

void createSubcircuit(ui::View& view, UINT, int) {
    onTools(view, [](analysisCommandHost& h) { createSubcircuitCommand(h); });
}

void createLvsNetlist(ui::View& view, UINT, int) {
    onTools(view, [](analysisCommandHost& h) { createLvsNetlistCommand(h); });
}

void runLayoutEditor(ui::View& view, UINT, int) {
    onTools(view, [](analysisCommandHost& h) { ::runLayoutEditor(h); });
}

void browseBackAnnotationLog(ui::View& view, UINT, int) {
    onTools(view, [](analysisCommandHost& h) { ::browseBackAnnotationLog(h); });
}

void runOstle(ui::View& view, UINT, int) {
    onDesign(view, [](designPageView& v, schState& st) { showDesignWaveforms(*st.design, v.hwnd()); });
}

void libraryAndIncludeFiles(ui::View& view, UINT, int) {
    onDesign(view,
             [](designPageView& v, schState& st) { programSimulation::includeFilesDialog(*st.design, v.hwnd()); });
}

void examineNetlist(ui::View& view, UINT, int) {
    onTools(view, [](analysisCommandHost& h) { examineSimulatorFile(h, ".net"); });
}

void examineOutput(ui::View& view, UINT, int) {
    onTools(view, [](analysisCommandHost& h) { examineSimulatorFile(h, ".out"); });
}

void setup(ui::View& view, UINT, int) {
    onTools(view, [](analysisCommandHost& h) { runSetup(h); });
}

void simulate(ui::View& view, UINT, int) {
    onTools(view, [](analysisCommandHost& h) { runSimulate(h); });
}

void editStimuli(ui::View& view, UINT, int) {
    onTools(view, [](analysisCommandHost& h) { ::editStimuli(h); });
}

}  // namespace designbody
