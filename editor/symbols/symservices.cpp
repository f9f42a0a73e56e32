/*
 * Connects a symbol window's action manager to title, key, paint, auto-save and close services
 * that work on the symState it holds. Auto-save runs one pass for the symbol library and one for
 * the package library, each choosing a target name, claiming it where needed, writing, and
 * clearing the dirty mark on success. View commands run between symViewCommandBegin and
 * symViewCommandEnd, which share the modified states and last command through the single
 * symCommands object. The auto-save guard and the memo of the last new symbol are likewise shared
 * by the whole process.
 */
#include "editor/symbols/symservices.h"
#include "editor/symbols/symstate.h"

#include <algorithm>

#include "editor/draw/devices/window.h"
#include "editor/draw/drawenv.h"
#include "editor/draw/gprim.h"
#include "editor/draw/layers.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/libraries/libformat.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symedit.h"
#include "editor/window/autopan.h"
#include "editor/window/schwnd.h"
#include "platform/base/msgloop.h"
#include "platform/base/system.h"
#include "platform/base/winmsg.h"
#include "runtime/bridgeclient.h"
#include "runtime/pathname.h"

using namespace symeditor;

namespace {

// The file title: the name after the last separator.
std::string fileTitle(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text goes into the report even when there is no window, so a caller can still read the last
// status.
void showStatus(symAct& m, symAutosaveReport& report, const char* text) {
    report.status = text;
    if (m.window) m.window->showStatusText(text);
}

// The symbols that were auto-saved while new, and the change state each had then: a new symbol is
// written again only after it changed again.
struct autosavedNew {
    // Held for comparing addresses only and never followed, so the memo does not keep the symbol
    // alive.
    const void* symbol = nullptr;
    int state = 0;
};

autosavedNew& lastNewSymbol() {
    static autosavedNew memo;
    return memo;
}

// Writes one library's auto-save file; 0, 2610 for a refused claim, or the writer's failure.
int autosaveLibrary(symAct& m, genericLib& lib, libdef* current, const char* extension, symAutosaveReport& report) {
    const std::string libraryPath = lib.fileName();
    if (lib.scratchPath.isEmpty() && libraryPath.empty()) {
        // A library without a file yet: a generated name in the user's auto-save folder, so that
        // no hidden file is left in whatever the working folder happens to be.
        const std::string folder = symAutosaveFolder();
        const std::string made = folder.empty() ? std::string() : plat::createUniqueFile(folder, "newlib-", extension);
        if (made.empty()) return msgLibCannotOpenFile;
        // Keeping the generated name in the library makes later passes reuse it instead of
        // creating another file.
        lib.scratchPath = pathName(made);
    }
    // A scratch path already set wins; otherwise the library's own path gets the auto-save
    // extension, so a library file "parts" with some extension yields "parts.slv" beside it.
    std::string target = lib.scratchPath.isEmpty() ? std::string() : lib.scratchPath.path;
    if (target.empty()) {
        pathName p(libraryPath);
        std::string oldExtension;
        p.replaceExtension(oldExtension, extension);
        target = p.path;
    }
    bool claimed = false;
    // Only a library with a file of its own claims its target; one under a generated name skips
    // the claim.
    if (!libraryPath.empty()) {
        int granted = 0;
        DWORD holder = 0;
        bridgeClaimFile(target.c_str(), 3, &granted, &holder);
        if (!granted) return msgFileInUse;
        claimed = true;
    }
    // saveScratch is not given the target, so the name worked out above has to agree with the one
    // it writes, or the claim would cover a different file.
    const int rc = lib.saveScratch(extension, current);
    // Released before the result is looked at, so a failed write does not leave the claim behind.
    if (claimed) bridgeReleaseFile(target.c_str(), 3);
    if (rc == 0) report.written.push_back(lib.scratchPath.isEmpty() ? target : lib.scratchPath.path);
    (void)m;
    return rc;
}

bool& autosaveRunning() {
    static bool running = false;  // process-wide: a message box shown by one pass must not start another
    return running;
}

}  // namespace

// A modified library "/a/parts.lib" with symbol "R1" gives "*parts.lib: R1"; with neither name
// known and nothing modified the result is "<new>: <new>".
std::string symWindowTitle(const symState& st) {
    std::string library = st.library ? fileTitle(st.library->fileName()) : std::string();
    if (library.empty()) library = newNameText;
    std::string symbol = st.editedSymbolName() ? st.editedSymbolName() : "";
    if (symbol.empty()) symbol = newNameText;
    const bool modified = st.libraryModified() || st.symbolModified();
    return (modified ? "*" : "") + library + ": " + symbol;
}

int symKeyDown(symAct& m, int vk) {
    // GetKeyState sets the high bit while the key is down, so holding Shift gives 0.
    const int on = (GetKeyState(VK_SHIFT) & 0x8000) ? 0 : 1;
    cfgbool* item = nullptr;
    switch (vk) {
    // F2 toggles and ignores Shift; it must return here because item is still null.
    case VK_F2: {
        cfg_GRIDON.setValue(cfg_GRIDON.value ? 0 : 1);
        symShowAnew(&m.st);
        return 1;
    }
    case VK_F4: item = &cfg_symTextStayOnGrid; break;
    case VK_F5: item = &cfg_symAutoPan; break;
    case VK_F6: item = &cfg_symStayOnGrid; break;
    case VK_F8: item = &cfg_symAutoRpt; break;
    default: return 0;
    }
    // setValue stores only a different value and marks it for writing at exit only when it then
    // differs from the loaded one.
    item->setValue(on);
    return 1;
}

int symPaint(symAct& m, const box* given) {
    symState& st = m.st;
    drawenv* dev = st.device();
    if (!dev) return 0;
    box area = given ? *given : dev->visibleArea();
    dev->eraseBackground(&area);
    dev->setClip(&area);
    point o = st.origin;
    // The symbol is placed at the window origin plus its own origin: (100, 50) and (10, 20) give
    // (110, 70). The shapes below get the window origin alone.
    if (st.symbol) st.symbol->drawPlaced(dev, symbolAnchor(st, st.origin), 0, 0, symdef::drawNormal, 0);
    // The symbol was just drawn with the graphic under reshape in its old form, so that form is
    // taken out before the copy is drawn.
    if (st.reshaped) st.reshaped->eraseAt(dev, &o, nullptr, 0, 0);
    symSelection& sel = st.selection;
    auto rubber = [&](const std::unique_ptr<gprim>& g) {
        if (g) g->drawRubberBand(dev, &o);
    };
    switch (st.actionState) {
    case stPolylineNext:
    // A shape being newly drawn takes precedence; without one the state was entered by a reshape
    // and the copy is shown. The arc, box and circle states choose the same way.
    case stPolylineVertex: rubber(st.polylineInProgress ? st.polylineInProgress : st.reshapeCopy); break;
    case stPin:
    case stPlaceFloating:
    case stPlacePasted:
    // The floating image is inverted, so it must be drawn once on the freshly erased background; a
    // second draw would remove it.
    case stDrag: sel.drawFloating(&st); break;
    case stArcSecond:
    case stArcThird: rubber(st.arcInProgress ? st.arcInProgress : st.reshapeCopy); break;
    case stBoxSecond: rubber(st.rectangleInProgress ? st.rectangleInProgress : st.reshapeCopy); break;
    case stCircleRadius: rubber(st.circleInProgress ? st.circleInProgress : st.reshapeCopy); break;
    case stBBoxCorner:
        if (st.symbol) {
            // The outline of the symbol's current extent gives way to the rectangle being drawn.
            zrect outline(0, 0, st.symbol->width, st.symbol->height, LAYER_SYMBOLS);
            outline.eraseAt(dev, &o, nullptr, 0, 0);
        }
        rubber(st.rectangleInProgress);
        break;
    default: sel.highlight(&st, LAYER_SELECTION); break;
    }
    if (sel.rectangleShown) sel.drawRect(&st);
    dev->setClip(nullptr);
    return 0;
}

std::string symAutosaveFolder() {
    std::string base = plat::userConfigFolder();
    if (base.empty()) base = plat::tempFolder();
    const std::string folder = base + "/autosave";
    // An empty result means the folder could not be made; autosaveLibrary then reports
    // msgLibCannotOpenFile.
    return plat::makeFolders(folder, 0700) ? folder : std::string();
}

symAutosaveReport symAutosaveNow(symAct& m) {
    symAutosaveReport report;
    bool& running = autosaveRunning();
    if (running) return report;
    running = true;
    symState& st = m.st;
    auto pass = [&](genericLib* lib, libdef* current, bool newSymbolCounts, const char* extension) {
        if (!lib) return;
        // A symbol with no library pointer yet counts as new.
        const bool isNew = current && !current->library;
        autosavedNew& memo = lastNewSymbol();
        // A new symbol counts only when it changed since it was last written: an untouched one,
        // or one already auto-saved as it is, is not written again on every tick.
        const bool newChanged = newSymbolCounts && isNew && current->state == libdef::stateModified &&
                                !(memo.symbol == current && memo.state == current->state);
        // A further edit leaves the state at modified, so newChanged stays false for a symbol in
        // the memo; the write then comes from the dirty mark, which markSymbolModified sets.
        if (!lib->dirty && !newChanged) return;
        showStatus(m, report, autosavingText);
        cursorMgr* cursor = cursorMgr::current();
        const int previous = m.cursorKind;
        if (cursor) cursor->setKind(curWait);
        const int rc = autosaveLibrary(m, *lib, current, extension, report);
        if (cursor) cursor->setKind(previous);
        if (rc == 0) {
            // Cleared only after a successful write, so a library that was dirty is tried again on
            // the next pass after a failure.
            lib->dirty = 0;
            if (isNew) memo = autosavedNew{current, current->state};
            showStatus(m, report, autosaveDoneText);
            return;
        }
        // The first failure is kept: if the symbol library fails with 2610 and the package library
        // with another code, error stays 2610.
        if (!report.error) report.error = rc;
        showStatus(m, report, autosaveErrorsText);
        HWND owner = m.window ? m.window->window : 0;
        if (rc == msgFileInUse) errorBox(fileInUseText, owner);
        else errorBoxId(static_cast<unsigned>(rc), owner);
    };
    pass(st.library.get(), st.symbol, true, symbolAutosaveExtension);
    if (st.packageLibrary && st.packageLibrary->dirty)
        pass(st.packageLibrary.get(), st.package.get(), false, packageAutosaveExtension);
    // The returns inside the lambda leave only that pass, so the guard is reset here whether the
    // passes wrote, skipped or failed.
    running = false;
    return report;
}

void installSymWindowServices(symAct& m) {
    m.keyHandler = [](symAct& a, int vk) { return symKeyDown(a, vk); };
    m.titleHandler = [](symAct& a) {
        if (a.window) a.window->setTitle(symWindowTitle(a.st).c_str());
    };
    m.autosaveHandler = [](symAct& a) {
        symAutosaveNow(a);
        return 0;
    };
    m.closeHandler = [](symAct& a, int withCancel) { return symQueryClose(a, withCancel); };
    // These values are what symQueryClose restores, so they must be read before the window's user
    // can switch hidden pins.
    const layerProps& hidden = theLayers().layer(LAYER_HIDDENPINS);
    m.st.hiddenPinDisplay = hidden.display;
    m.st.hiddenPinPrint = hidden.print;
}

int symQueryClose(symAct& m, int withCancel) {
    if (m.window && m.window->kind != 1) return 1;
    const symCommands& c = theSymCommands();
    // The part is asked about first, and a stop there skips the library question; an unset
    // question counts as consent.
    if (c.askSavePart && !c.askSavePart(m.st, withCancel)) return 0;
    if (c.askSaveLibrary && !c.askSaveLibrary(m.st, withCancel)) return 0;
    // Starting from the layer's present properties and replacing just the two switches keeps other
    // changes made to the layer meanwhile.
    layerProps hidden = theLayers().layer(LAYER_HIDDENPINS);
    hidden.display = m.st.hiddenPinDisplay;
    hidden.print = m.st.hiddenPinPrint;
    theLayers().setLayer(LAYER_HIDDENPINS, hidden);
    return 1;
}

// ---- the command bracket ------------------------------------------------------------------------

symCommands& theSymCommands() {
    static symCommands commands;
    return commands;
}

schWnd* currentEditWindow() { return schWnd::current(); }

symAct* currentSymbolActionMgr() {
    schWnd* w = currentEditWindow();
    if (!w || w->kind != 1) return nullptr;
    return dynamic_cast<symAct*>(w->actions());
}

void symViewCommandBegin(symState* st, schWnd* window, int cancel, int commandId) {
    symCommands& c = theSymCommands();
    // Taken before the running mode is ended below, so a modification caused by ending it also
    // refreshes the title in symViewCommandEnd.
    c.libraryWasModified = st ? st->libraryModified() : 0;
    c.symbolWasModified = st ? st->symbolModified() : 0;
    if (window) {
        window->activate();
        if (window->device) window->device->beginDraw(1, nullptr, nullptr);
    }
    const auto& keep = c.keepModeCommands;
    // This return comes after beginDraw, so symViewCommandEnd has a drawing bracket to close for
    // mode-keeping commands too.
    if (!cancel || std::find(keep.begin(), keep.end(), commandId) != keep.end()) return;
    if (st && st->autoPanOption())
        if (autoPan* scroller = edgeScroller()) scroller->stop();
    // The manager is looked up through the current window, which is why the window is activated
    // first.
    if (symAct* manager = currentSymbolActionMgr()) {
        point zero{0, 0};
        manager->event(evRightUp, &zero);
    }
}

void symViewCommandEnd(symState* st, schWnd* window, int repeatable, int commandId) {
    symCommands& c = theSymCommands();
    if (st && (st->libraryModified() != c.libraryWasModified || st->symbolModified() != c.symbolWasModified))
        if (symAct* manager = currentSymbolActionMgr()) manager->updateTitle();
    if (repeatable) c.lastCommand = commandId;
    // Pairs with the beginDraw in symViewCommandBegin, so both calls need the same window.
    if (window && window->device) window->device->endDraw(1, nullptr);
}
