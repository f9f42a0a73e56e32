#include "editor/designview/windowbinding.h"

#include "editor/designview/designsave.h"
#include "editor/designview/page/levelnav.h"
#include "editor/document/schematiclist.h"
#include "editor/document/hierpath.h"
#include "editor/document/hierstate.h"
#include "editor/document/schematic.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "editor/window/showanew.h"
#include "platform/base/window.h"

int listWindowHost::openDesign(schWnd*, const std::string& name, schematic* root, const char* instancePath,
                               const hierPath* hier, int pageNumber, windowDesign& out) {
    openedDesign opened;
    const int result = openDesignFile(list_, opening_, name, root, instancePath, hier, pageNumber, opened);
    out.design = opened.design;
    out.pg = opened.pg;
    out.pageNumber = opened.pageNumber;
    out.untitled = opened.untitled;
    return result;
}

schematic* listWindowHost::createUntitled() {
    schematic* d = nullptr;
    list_.createUntitled(&d);
    if (d && d->pageCount() == 0) d->insertPage(1, "");
    return d;
}

void listWindowHost::addRef(schematic* design) { list_.addRef(design); }

void listWindowHost::release(schematic*& design) {
    if (design) list_.release(design);
    design = nullptr;
}

int listWindowHost::checkAutosave(schWnd*, const std::string& path, const char* autosaveExtension, int noQuestion) {
    return recoverAutosave(path, autosaveExtension, noQuestion, opening_);
}

void listWindowHost::setDocumentDesign(schWnd* window, schematic* design) {
    if (onDocumentDesign) onDocumentDesign(window, design);
}

hierLevelState* listWindowHost::newLevelRecord(schWnd* window, hierLevelState* parent) {
    return levels_.levelForWindow(window, parent);
}

int listWindowHost::openParentLevel(schWnd* window, hierLevelState* parent) {
    if (onOpenParentLevel) return onOpenParentLevel(window, parent);
    const int rc = openParentInWindow(window, parent, levels_);
    // The window's document follows it back up as it followed it down: the commands that ask the
    // program for its current design (Checkpoint, the save of a checkpoint restore) must find the
    // design the window shows, not the one it left.
    schState* st = window ? window->schematicEditState() : nullptr;
    if (rc == 0 && st && st->design) setDocumentDesign(window, st->design);
    return rc;
}

void keepLevelForPop(schWnd* window, schState* left) {
    hierLevelState* record = window ? window->windowRecord : nullptr;
    if (!record || !left || !left->design) return;
    // The file, the page and one reference on the design, which keeps a design not yet saved (and
    // its page) in memory while the window shows the level below.
    auto* kept = new schState(window);
    kept->fileName = left->design->filePath();
    kept->pageNumber = left->pageNumber;
    kept->design = left->design;
    theWindowHost().addRef(kept->design);
    kept->holdsDesign = true;
    record->state.reset(kept);
}

int openParentInWindow(schWnd* window, hierLevelState* parent, hierLevelList& levels) {
    schState* st = window ? window->schematicEditState() : nullptr;
    hierLevelState* child = window ? window->windowRecord : nullptr;
    auto* kept = child && child->kind == 1 ? dynamic_cast<schState*>(child->state.get()) : nullptr;
    if (!st || !kept || kept->fileName.empty()) return 1;
    const std::string file = kept->fileName;
    st->first.clear();
    st->pageNumber = kept->pageNumber;
    window->windowRecord = parent;
    if (parent) parent->shownIn = window;
    const int rc = window->openDesign(st, file.c_str(), 1);
    if (!st->design) {
        window->windowRecord = child;
        return rc ? rc : 1;
    }
    // The window holds the design above again: the record's reference goes with the record.
    window->releaseDesign(kept);
    levels.releaseLevel(child);
    // Back at the root through the level Push made for it: the window is as before the Push.
    if (parent && !parent->parent && parent->kind == 1 && parent->children.last < 0) {
        window->windowRecord = nullptr;
        levels.releaseLevel(parent);
    }
    window->refreshTitle();
    showAnew(window->window);
    return 0;
}

int listWindowHost::popToTop(schWnd* window) {
    if (navigator_) return ::popToTop(window, *navigator_);
    // One window pushed down the hierarchy climbs back level by level to the root.
    while (window && window->windowRecord && window->windowRecord->parent)
        if (const int rc = openParentLevel(window, window->windowRecord->parent)) return rc;
    return 0;
}

std::vector<int> windowFrameNumbers(schematic* design, const std::vector<schWnd*>& windows) {
    std::vector<int> pages;
    pages.reserve(windows.size());
    for (schWnd* w : windows) {
        schState* st = w ? w->schematicEditState() : nullptr;
        pages.push_back(st && design && st->design == design ? st->pageNumber : 0);
    }
    return frameNumbers(design ? design->pageCount() : 0, pages);
}

int listActionHost::viewNumber(schWnd* window) {
    schState* st = window ? window->schematicEditState() : nullptr;
    if (!st || !st->design || !windowsOf) return 0;
    // The window's ordinal among the windows of its page, 0 when it is alone there.
    int count = 0, ordinal = 0;
    for (schWnd* w : windowsOf(st->design)) {
        schState* other = w ? w->schematicEditState() : nullptr;
        if (!other || other->design != st->design || other->pageNumber != st->pageNumber) continue;
        ++count;
        if (w == window) ordinal = count;
    }
    return count > 1 ? ordinal : 0;
}

void listActionHost::refreshWindowsOf(schematic* design) {
    if (!design || !windowsOf) return;
    for (schWnd* w : windowsOf(design))
        if (w) w->refreshTitle();
}

void listActionHost::invalidateWindowsOf(schematic* design) {
    if (!design || !windowsOf) return;
    for (schWnd* w : windowsOf(design))
        if (w) showAnew(w->view);
}

std::string listActionHost::documentTitle(schWnd* window) {
    return titleOf ? titleOf(window) : actionHost::documentTitle(window);
}

std::string listActionHost::hierarchyPath(schWnd* window) {
    std::string text;
    if (!window) return text;
    hierPath path;
    window->hierarchyPath(&path, nullptr, 0);
    path.toString(&text);
    return text;
}
