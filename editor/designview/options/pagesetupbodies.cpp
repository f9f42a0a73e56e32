/*
 * Applies page size and editor configuration changes to an open design window. The two commands in
 * optcmd hold the logic and reach dialogs, libraries and the viewer through the host, while page
 * saving and showing go through the page commands. Both use applySheetToWindow to bring the window
 * in line with its page's sheet. A library change makes the configuration command save, release
 * and reload the page in a fixed order, so the page pointer in the state is replaced on the way.
 * The optbody functions build the real hosts for a view and call these commands.
 */
#include "editor/designview/options/pagesetupbodies.h"
#include "editor/commandframe/commandids.h"

#include "editor/designview/edit/editcommands.h"
#include "editor/designview/designcommands.h"
#include "editor/commandframe/commandcontext.h"
#include "editor/designview/designpageview.h"
#include "editor/designview/page/pagecommands.h"
#include "editor/dialogs/confgdlg.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/drawenv.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/model/editcommand.h"
#include "editor/model/page.h"
#include "editor/model/sheets.h"
#include "editor/model/zborder.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "editor/window/showanew.h"
#include "runtime/designmgrapi.h"

#include <memory>

// The caller's record is overwritten only when the dialog ends with 1, so after Cancel it still
// holds the page's present size.
bool pageSetupHost::runPageSize(pageSizeRecord& record) {
    mgrSize d(record);
    if (d.runModalHwnd(0) != 1) return false;
    record = d.record();
    return true;
}

bool pageSetupHost::runEditorConfiguration(schState& st, bool* librariesChanged, bool* pageSettingsChanged) {
    configTarget target;
    target.design = st.design;
    // The sheet letter is handed over only when a page is shown; otherwise the target keeps its
    // own initial value.
    if (st.pg) {
        int width = 0, height = 0, letter = 'A', unit = 'i';
        st.pg->getSheetSize(&width, &height, &letter, &unit);
        target.sheetLetter = letter;
    }
    target.setAutoSaveInterval = [](int minutes) {
        commandContext* program = programContext();
        return program ? program->setAutoSaveInterval(minutes) : 0;
    };
    // The workspace manager learns that the library path changed (the settings file holds it).
    target.libraryPathChanged = [] {
        const std::unique_ptr<CDesignMgrApi> manager(CreateDesignMgrApi());
        if (manager) manager->updateLibraryPath(cfgStore::activeSettingsPath().c_str());
    };
    mgrConfg d(target);
    // On Cancel neither output is written, so the caller has to initialise both flags.
    if (d.runModalHwnd(0) != 1) return false;
    *librariesChanged = d.librariesChanged();
    *pageSettingsChanged = d.pageSettingsAccepted();
    return true;
}

int pageSetupHost::reloadDesignLibraries(schematic& design) { return design.reloadLibraries() != 0 ? 1 : 0; }

namespace optcmd {

bool applySheetToWindow(schState& st) {
    page* pg = st.pg;
    if (!pg) return false;
    int width = 0, height = 0, letter = 'A', unit = 'i';
    pg->getSheetSize(&width, &height, &letter, &unit);
    // The page supplies only the letter and a starting unit; the lookup by letter supplies the
    // scale and unit the window takes.
    int scale = 10, sheetUnit = unit;
    getSheetSize(letter, nullptr, nullptr, &scale, &sheetUnit);
    if (st.window) st.window->setPageUnits(sheetUnit == 'm' ? 1 : 0, scale);
    // The border frames the sheet from its corner; one moved away is put back there.
    bool moved = false;
    if (pg->border && (pg->border->position.x != 0 || pg->border->position.y != 0)) {
        // Moving by the negated position brings the corner to zero: a border at (30, -20) moves by
        // (-30, 20).
        pg->border->moveBy(point{-pg->border->position.x, -pg->border->position.y});
        moved = true;
    }
    drawenv* dev = st.window ? st.window->device : nullptr;
    if (dev) {
        dev->beginDraw(1, nullptr, nullptr);
        // The view is pushed before the extents and the zoom change, so the history receives the
        // view the user is leaving.
        st.history.pushCurrent(st, dev);
        pg->setDeviceExtents();
        dev->zoomBy(0, nullptr);
        dev->endDraw(1, nullptr);
    } else {
        pg->setDeviceExtents();
    }
    return moved;
}

int pageSize(pageSetupHost& host, schState& st) {
    if (!st.pg) return 0;
    pageSizeRecord record = pageSizeOf(*st.pg);
    if (!host.runPageSize(record)) return 0;
    applyPageSize(*st.pg, record);
    applySheetToWindow(st);
    host.invalidateCurrentWindow();
    return 0;
}

int editorConfiguration(pageSetupHost& host, pageCommandHost& pages, schState& st) {
    // The dialog stores settings itself, so the old value has to be read before it runs for the
    // comparison at the end.
    const int mono = cfg_FORCEMONO.value;
    bool librariesChanged = false, pageSettingsChanged = false;
    if (!host.runEditorConfiguration(st, &librariesChanged, &pageSettingsChanged)) return 0;
    if (librariesChanged && st.design) {
        host.clearViewerMessages();
        if (st.pg && (st.pg->state & PAGE_MODIFIED)) {
            host.inform(pagesetupmsg::librariesChanged);
            // Offered until the page is written; Cancel in the question ends the offer.
            for (;;) {
                int answer = pagecmd::answerYes;
                // A failed write is reported and the question asked again. A result of 0 ends the
                // loop for Yes and No alike, and a page shown in another window ends it without a
                // question.
                const int rc = confirmLeavePage(st, pages, "Editor Configuration", &answer);
                if (rc == 0 || rc == pagecmd::msgPageShownElsewhere || answer == pagecmd::answerCancel) break;
                pages.reportError(rc, "");
            }
        }
        // The page is read again below: one never written (a new page, untouched or kept with No)
        // goes into its page file first, and one that cannot be written stays as it is.
        bool keep = false;
        // Any failure keeps the page from being unloaded below, but pageNotWritten is not reported
        // as an error.
        if (const int rc = keepUnwrittenPage(st); rc != 0) {
            keep = true;
            if (rc != pageNotWritten) pages.reportError(rc, "");
        }
        st.first.clear();
        st.second.clear();
        st.third.clear();
        // Unloading comes after the state has cleared what it holds and before the libraries are
        // released. The page pointer is then dropped even for a kept page, and loadPage supplies
        // it again.
        if (st.pg && !keep) host.unloadPageIfLastWindow(*st.design, st.pageNumber);
        st.pg = nullptr;
        host.releaseLibraries();
        const int designReported = host.reloadDesignLibraries(*st.design);
        const int libraryReported = host.loadPartLibraries();
        int loaded = 0;
        if (st.design->pageCount() > 0) {
            // The reload may leave fewer pages: window page 5 in a design that now has 3 falls
            // back to page 1.
            if (st.pageNumber < 1 || st.pageNumber > st.design->pageCount()) st.pageNumber = 1;
            page* pg = nullptr;
            loaded = st.design->loadPage(st.pageNumber, &pg);
            st.pg = pg;
            showCurrentPage(st, pages, loaded);
        }
        // A design without pages leaves loaded at 0, so reports from the libraries still bring the
        // viewer forward. When both reported, the design's link wins.
        if (loaded != pagesetupmsg::pageLoadStops[0] && loaded != pagesetupmsg::pageLoadStops[1]) {
            if (designReported) host.viewerToFront(true);
            else if (libraryReported) host.viewerToFront(false);
        }
    }
    // The page is tested again because the reload above may have replaced it or left none. Only a
    // border that really moved is recorded as a change to the page.
    if (pageSettingsChanged && st.pg) {
        if (applySheetToWindow(st)) editCommand::recordsChanged(st.pg, false);
    }
    if (mono != cfg_FORCEMONO.value || pageSettingsChanged) host.invalidateCurrentWindow();
    return 0;
}

}  // namespace optcmd

namespace {

// The program's side: the real dialogs, the design window, the editor's part libraries.
class programPageSetup : public pageSetupHost {
public:
    explicit programPageSetup(designPageView& view) : view_(view) {}
    void inform(int message) override {
        if (message == pagesetupmsg::librariesChanged)
            infoBoxText(pagesetupmsg::librariesChangedText, 29055, view_.hwnd());
    }
    void releaseLibraries() override {
        if (commandContext* program = programContext()) program->releaseLibraries();
    }
    int loadPartLibraries() override {
        commandContext* program = programContext();
        return program ? program->loadPartLibraries() : 0;
    }
    void unloadPageIfLastWindow(schematic& design, int number) override {
        commandContext* program = programContext();
        // The current window is still counted here, so a count of 1 means no other window needs
        // the page. With no program to ask, the page is unloaded.
        if (!program || program->countWindows(&design, number) <= 1) design.unloadPage(number);
    }
    void invalidateCurrentWindow() override { showAnew(view_.hwnd()); }

private:
    designPageView& view_;
};

}  // namespace

namespace optbody {

void pageSize(ui::View& view, UINT, int) {
    // A view of another kind, or one without an edit state, makes the command do nothing.
    auto* v = dynamic_cast<designPageView*>(&view);
    schState* st = v ? v->editState() : nullptr;
    if (!st) return;
    programPageSetup host(*v);
    optcmd::pageSize(host, *st);
}

void editorConfiguration(ui::View& view, UINT, int) {
    auto* v = dynamic_cast<designPageView*>(&view);
    schState* st = v ? v->editState() : nullptr;
    if (!st) return;
    programPageSetup host(*v);
    std::unique_ptr<pageCommandHost> pages = makeWindowPageHost(*v);
    optcmd::editorConfiguration(host, *pages, *st);
}

}  // namespace optbody
