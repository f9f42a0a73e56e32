#include "editor/app/designshell.h"

#include <strings.h>

#include "editor/commandframe/commandcontext.h"
#include "editor/designview/designsave.h"
#include "editor/designview/editdesignview.h"
#include "editor/designview/options/optioncommands.h"
#include "editor/designview/draw/recentparts.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/dialogs/questions.h"
#include "editor/document/schematic.h"
#include "editor/document/schematiclist.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/symstate.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/frame.h"
#include "runtime/designmgrapi.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<editDesignView*> designViews() {
    std::vector<editDesignView*> views;
    commandContext* program = programContext();
    for (ui::ChildFrame* c : program ? program->windows() : std::vector<ui::ChildFrame*>{})
        if (auto* v = dynamic_cast<editDesignView*>(c->view())) views.push_back(v);
    return views;
}

class programDesigns : public openDesigns {
public:
    std::vector<schematic*> designs() override {
        commandContext* program = programContext();
        schematicListMgr* list = program ? program->designList() : nullptr;
        return list ? list->designs() : std::vector<schematic*>{};
    }
    void showStatus(int message) override {
        commandContext* program = programContext();
        if (!program) return;
        char text[256] = {};
        if (message) loadResString(static_cast<unsigned>(message), text, sizeof text);
        program->status(text);
    }
    // The page's own notice reaches every window that shows it.
    void invalidateWindowsShowing(page* pg) override {
        if (pg) pg->notifyWholePage();
    }
    void refreshWindows() override {
        repaintProgramViews();
        // A library change that changed a page shows as its design's change mark, before any
        // later run saves it.
        for (editDesignView* v : designViews())
            if (schWnd* w = v->editing()) w->refreshTitle();
    }
    int resyncWindows() override {
        int result = 0;
        for (editDesignView* v : designViews())
            if (schState* st = v->editState(); st && st->pg)
                if (int rc = st->first.resync(st->pg); rc && !result) result = rc;
        return result;
    }
    void markLibrariesChanged() override {
        if (recentParts* parts = theRecentParts()) parts->markLibrariesChanged();
    }
    curlibs* markerLibraries() override {
        commandContext* program = programContext();
        return program ? program->markerLibraries() : nullptr;
    }
    bool takeListsNeedRebuild() override { return false; }
    int reloadLibraryLists() override {
        commandContext* program = programContext();
        if (!program) return 0;
        program->releaseLibraries();
        return program->loadPartLibraries();
    }
    int reportError(int message) override {
        commandContext* program = programContext();
        errorBoxId(static_cast<unsigned>(message), program ? program->mainWindow() : 0);
        return 1;
    }
    void raiseViewer() override {}
    std::string symbolEditorLibrary() override {
        commandContext* program = programContext();
        HWND frameWindow = program ? program->mainWindow() : 0;
        auto* frame = frameWindow ? dynamic_cast<ui::MainFrame*>(ui::Window::fromHandle(frameWindow)) : nullptr;
        auto* v = frame ? dynamic_cast<CSymView*>(frame->activeView()) : nullptr;
        symState* st = v ? v->editState() : nullptr;
        return st && st->library ? st->library->fileName() : std::string();
    }
    int askDontShowAgain(int message, const char* text, int* checked) override {
        (void)text;
        mgrCheck box(static_cast<unsigned>(message), 0, 1);
        commandContext* program = programContext();
        const int result = box.runModalHwnd(program ? program->mainWindow() : 0);
        if (checked) *checked = box.checkState;
        return result == IDCANCEL ? 2 : 1;
    }
    // The workspace manager learns that the library path changed.
    void updateLibraryPath(const std::string& settingsPath) override {
        const std::unique_ptr<CDesignMgrApi> manager(CreateDesignMgrApi());
        if (manager) manager->updateLibraryPath(settingsPath.c_str());
    }
    designView* firstView(schematic*) override { return nullptr; }
    void autosaveSymbolEditor() override {}
};

}  // namespace

namespace {

// What the page says while it makes a pushed symbol's ports (a port symbol no library holds), kept
// to be shown in boxes: the user waits on the push and sees its outcome at once.
std::vector<std::pair<unsigned, std::string>>* portMessages = nullptr;
void keepPortMessage(unsigned number, const char* extra) {
    if (portMessages) portMessages->emplace_back(number, extra ? extra : "");
}

}  // namespace

openDesigns& programOpenDesigns() {
    static programDesigns shell;
    return shell;
}

int openSymbolSchematic(const std::string& path, const libsymdef& symbol, bool isNew) {
    ui::Application* app = ui::Application::instance();
    commandContext* program = programContext();
    if (!app || !program) return 0;
    if (!isNew) {
        // The design comes to the front, also when it was open already or took the place of the
        // untitled design of the start.
        ui::Document* opened = app->openDocumentFile(path);
        if (!opened) return 0;
        auto* frame = dynamic_cast<ui::MainFrame*>(ui::Window::fromHandle(program->mainWindow()));
        ui::ChildFrame* child = opened->views().empty() ? nullptr : opened->views().front()->frame();
        if (frame && child) frame->mdiActivate(child);
        return 1;
    }
    program->newSchematic();
    auto* frame = dynamic_cast<ui::MainFrame*>(ui::Window::fromHandle(program->mainWindow()));
    auto* view = frame ? dynamic_cast<editDesignView*>(frame->activeView()) : nullptr;
    schState* st = view ? view->editState() : nullptr;
    if (!st || !st->design || !st->pg) return 0;
    // The ports need the symbol's pins only; the library's symbol is left as it is. A port symbol
    // the libraries lack is said in a box and leaves the page without ports.
    // The port symbols come from the part libraries, which a run that so far showed only the
    // symbol editor has not loaded yet.
    program->loadPartLibraries();
    int failed = 0;
    std::vector<std::pair<unsigned, std::string>> said;
    portMessages = &said;
    const messageReportFn before = setMessageReporter(keepPortMessage);
    st->pg->createInterfacePorts(const_cast<libsymdef*>(&symbol), &failed);
    setMessageReporter(before);
    portMessages = nullptr;
    for (const auto& [number, extra] : said) errorBoxIdAppend(number, extra.c_str());
    if (int rc = saveDesignFile(*st->design, path.c_str(), 0)) {
        errorBoxIdAppend(static_cast<unsigned>(rc), path.c_str());
        return 1;
    }
    program->designPathChanged(*st->design);
    st->pg->notifyWholePage();
    return 1;
}
