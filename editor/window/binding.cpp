// Binding an editing window to a design and page, and the window's place in the design
// hierarchy: its records, its hierarchy path and instance key, the titles of its levels, Pop and
// Top. What the application keeps (the open-design list, documents, questions) comes through
// `windowHost`.
#include <algorithm>
#include <cstdio>

#include "editor/document/hierstate.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/page.h"
#include "editor/model/schitem.h"
#include "editor/model/targetpath.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"
#include "editor/window/showanew.h"
#include "editor/window/windowhost.h"
#include "platform/base/window.h"
#include "editor/foundation/gui/sysenv.h"
#include "runtime/pathname.h"

namespace {

windowHost g_defaultHost;
windowHost* g_host = nullptr;

// The wait cursor while an opening runs, the previous cursor back at the end.
class waitCursor {
public:
    waitCursor() {
        if (cursorMgr* c = cursorMgr::current()) saved_ = c->setKind(curWait), shown_ = true;
    }
    ~waitCursor() {
        if (cursorMgr* c = cursorMgr::current(); c && shown_) c->setKind(saved_);
    }
    waitCursor(const waitCursor&) = delete;
    waitCursor& operator=(const waitCursor&) = delete;

private:
    int saved_ = curArrow;
    bool shown_ = false;
};

schState* schematicStateOf(const hierLevelState* record) {
    return record && record->kind == 1 ? dynamic_cast<schState*>(record->state.get()) : nullptr;
}

}  // namespace

int windowHost::openDesign(schWnd*, const std::string&, schematic*, const char*, const hierPath*, int,
                           windowDesign& out) {
    out = windowDesign();
    return 1;
}

hierLevelState* windowHost::newLevelRecord(schWnd* window, hierLevelState* parent) {
    return parent ? parent->addChild(window) : nullptr;
}

windowHost& theWindowHost() { return g_host ? *g_host : g_defaultHost; }
void setWindowHost(windowHost* host) { g_host = host; }

// ---- binding ------------------------------------------------------------------------------------

int schWnd::createActionMgr() {
    if (schState* old = schematicEditState(); old && old->holdsDesign) releaseDesign(old);
    actions_ = std::make_unique<schAct>(this);
    return actions_ ? 0 : 1;
}

void schWnd::releaseDesign(schState* st) {
    if (!st) return;
    // The selections and the drawing point into the design's pages: they go while it lives.
    if (st->design || st->pg) st->leavePage();
    if (st->design && st->holdsDesign) {
        theWindowHost().release(st->design);
    }
    st->design = nullptr;
    st->rootDesign = nullptr;
    st->pg = nullptr;
    st->holdsDesign = false;
}

int schWnd::bindDesign(const char* name, schState* source) {
    // Each window's device is opened and closed around its own drawing: another window's is not
    // touched here (opening it again afterwards would leave one that was not drawing holding a
    // context).
    activate();
    statusBar = mainStatusBar();
    if (cfg_GRIDSIZE.value != cfg_schgridsize.value) cfg_GRIDSIZE.setValue(cfg_schgridsize.value);
    // The source may be this window's own state: the old manager stays until the binding ends.
    std::unique_ptr<actionMgr> previous = std::move(actions_);
    // A new design (untitled, not shown in this window so far) opens at a readable zoom; a page
    // turn or a design read from its file keeps the view it has.
    auto* shownBefore = previous ? dynamic_cast<schState*>(previous->editState()) : nullptr;
    const bool newDesign = !(name && *name) && source && source->design && source->design->filePath().empty() &&
                           !(shownBefore && shownBefore->design == source->design);
    actions_ = std::make_unique<schAct>(this);
    schState* st = schematicEditState();
    if (source) {
        st->copyFrom(*source);
        if (source->design) {
            st->design = source->design;
            st->pg = source->pg;
            st->pageNumber = source->pageNumber;
            theWindowHost().addRef(st->design);
            st->holdsDesign = true;
        }
    }
    // Let go of the design shown so far before opening, so that a design changed on disk is read
    // again when this window was its last.
    if (auto* old = previous ? dynamic_cast<schState*>(previous->editState()) : nullptr;
        old && old != source && old->holdsDesign)
        releaseDesign(old);
    beginDrawing();
    setPageUnits(metric, pageScale);
    int result = 0;
    if (name && *name) {
        result = openDesign(st, name, 1);
    } else if (source) {
        point centre{st->centreX, st->centreY};
        device->zoomBy(0, &centre);
    } else {
        device->zoomBy(0, nullptr);
    }
    const int attached = attachDesign(st, source);
    readableStartZoom_ = 0;
    // A new design opens near enough that a placed part's texts read (the whole view of the
    // device made them a few pixels high).
    if (newDesign) zoomToReadableStart();
    if (!result) result = attached;
    if (st->symbolName[0] && st->design && !st->design->findSymbolDef(st->symbolName)) st->symbolName[0] = 0;
    if (windowRecord) {
        clearStatus();
        if (st->design) setLevelPath(&st->design->hier);
    }
    updateScrollBars();
    showAnew(window);
    endDrawing();
    if (st->design) theWindowHost().viewsChanged(this);
    refreshTitle();
    // The old manager (the source may have been its state) goes last, with its reference.
    if (previous) {
        if (auto* old = dynamic_cast<schState*>(previous->editState()); old && old->holdsDesign) releaseDesign(old);
        previous.reset();
    }
    return result;
}

int schWnd::openDesign(schState* st, const char* name, int keep) {
    if (!st) return 1;
    // With `keep` the root stays and the new design opens below it (an instance entered through
    // the window's record); the design shown so far is let go only then, since the root may be
    // that design. Without, it is let go first, so that a design changed on disk is read again.
    // A state bound from another window's may not name its root yet: the design shown knows it.
    if (keep && !st->rootDesign && st->design) st->rootDesign = st->design->root();
    schematic* root = keep ? st->rootDesign : nullptr;
    schematic* shown = keep && st->holdsDesign ? st->design : nullptr;
    if (!shown) releaseDesign(st);
    else st->leavePage();
    waitCursor wait;
    windowHost& host = theWindowHost();
    windowDesign opened;
    std::string instance;
    const bool below = root && windowRecord && windowRecord->parent;
    if (below) hierarchyPath(nullptr, &instance, 1025);
    const int result =
        host.openDesign(this, name ? name : "", below ? root : nullptr, below ? instance.c_str() : nullptr,
                        below ? &windowRecord->path : nullptr, st->pageNumber, opened);
    if (shown) {
        host.release(shown);
        st->design = nullptr;
        st->pg = nullptr;
        st->holdsDesign = false;
    }
    st->rootDesign = below ? root : nullptr;
    if (!opened.design) return result ? result : 1;
    st->design = opened.design;
    st->holdsDesign = true;
    if (!st->rootDesign || opened.untitled) st->rootDesign = st->design->root();
    if (opened.design->refCount == 1 || opened.untitled) host.setDocumentDesign(this, st->design);
    st->pg = opened.pg;
    st->pageNumber = opened.pageNumber;
    st->fileName = st->design->filePath();
    point centre{st->centreX, st->centreY};
    device->zoomBy(0, &centre);
    updateScrollBars();
    return result;
}

int schWnd::attachDesign(schState* st, schState* source) {
    if (!st) return msgNoPageShown;
    windowHost& host = theWindowHost();
    if (!st->design) {
        st->design = host.createUntitled();
        st->holdsDesign = st->design != nullptr;
        if (st->design) host.setDocumentDesign(this, st->design);
    }
    if (st->design && (!source || !source->design) && !st->rootDesign) st->rootDesign = st->design->root();
    if (st->design && !st->pg) {
        if (st->design->pageCount() == 0) st->design->insertPage(1, "");
        if (st->pageNumber < 1 || st->pageNumber > st->design->pageCount()) st->pageNumber = 1;
        showStatusId(29028);
        st->design->loadPage(st->pageNumber, &st->pg);
        clearStatus();
    }
    if (!st->pg) return msgNoPageShown;
    showAnew(window);
    return 0;
}

int schWnd::checkAutosave(const char* path, const char* autosaveExtension, int noQuestion) {
    if (!path || !*path || !autosaveExtension) return 0;
    return theWindowHost().checkAutosave(this, path, autosaveExtension, noQuestion);
}

int schWnd::linkDesignToViewer() {
    schState* st = schematicEditState();
    if (st && st->design && st->design->isRoot()) theWindowHost().linkToViewer(this, st->design);
    return 0;
}

// ---- hierarchy levels ---------------------------------------------------------------------------

hierLevelState* schWnd::makeWindowRecord(const hierPath* path, schitem* parentItem) {
    hierLevelState* record = theWindowHost().newLevelRecord(this, windowRecord);
    if (!record) return nullptr;
    record->setPath(path);
    if (parentItem) {
        record->itemId = static_cast<int>(parentItem->itemId);
        record->enteredBlock = parentItem->isBlock();
        schState* st = schematicEditState();
        if (st && st->pg) {
            char text[1025] = {};
            parentItem->pathText(text, sizeof text, 0);
            record->setItemText(text);
        }
    }
    std::string folder;
    if (state* st = editState()) st->workingDirectory(&folder);
    if (folder.size() > 100) folder.resize(100);
    record->setWorkingDir(folder.c_str());
    if (windowRecord && windowRecord->shownIn == this) windowRecord->shownIn = nullptr;
    windowRecord = record;
    record->shownIn = this;
    return record;
}

void schWnd::setLevelPath(const hierPath* designPath) {
    if (!windowRecord || !designPath || designPath->count() == 0) return;
    windowRecord->path.pushElement(designPath->top());
}

void schWnd::hierarchyPath(hierPath* path, std::string* text, std::size_t size) {
    hierLevelState* record = windowRecord;
    if (path) {
        hierPath empty;
        path->assign(&empty);
        if (record && record->kind == 1) path->assign(&record->path);
    }
    if (!text) return;
    text->clear();
    // The levels entered through an item, collected upwards and written from the top down, as
    // the root design's instance targets name them.
    std::vector<const hierLevelState*> levels;
    for (const hierLevelState* r = record; r && r->kind == 1 && r->parent; r = r->parent) levels.push_back(r);
    const std::size_t limit = size > 0 ? size - 1 : 0;
    for (auto it = levels.rbegin(); it != levels.rend() && text->size() < limit; ++it) {
        const hierLevelState* r = *it;
        const schState* st = schematicStateOf(r);
        if (!text->empty() && st && !st->fileName.empty()) {
            std::string name;
            pathName(st->fileName).baseName(name);
            formatQuotedValue(*text, name.c_str(), 1);
        }
        formatIdPair(*text, st ? st->pageNumber : 0, static_cast<unsigned long>(r->itemId));
    }
    if (text->size() > limit) text->resize(limit);
}

int schWnd::levelTitles(std::vector<std::string>* titles) {
    if (!titles) return 0;
    titles->clear();
    for (const hierLevelState* r = windowRecord; r; r = r->parent) {
        if (r->kind == 0) {
            const auto* st = dynamic_cast<const state*>(r->state.get());
            const char* name = st ? st->editedSymbolName() : nullptr;
            titles->push_back(std::string("<symbol>: ") + (name && *name ? name : "<new>"));
        } else {
            const schState* st = schematicStateOf(r);
            titles->push_back(st && !st->fileName.empty() ? st->fileName : "<new>");
        }
    }
    return static_cast<int>(titles->size());
}

int schWnd::popLevel() {
    if (!windowRecord) return msgNoLevelRecord;
    // The level's state is used again for the level above: what floats with the mouse belongs to
    // the operation, which ends here rather than be forgotten with the selection.
    cancelOperation();
    waitCursor wait;
    return theWindowHost().openParentLevel(this, windowRecord->parent);
}

int schWnd::popToTop() {
    if (!windowRecord) return msgNoLevelRecord;
    cancelOperation();
    return theWindowHost().popToTop(this);
}
