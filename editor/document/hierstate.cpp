/*
 * Builds, links and destroys the tree of level records. A record owns its children and a
 * hierLevelList owns the records at the top, so deleting one record deletes its whole subtree.
 * levelForWindow makes a record either under a parent, through addChild, or at the top;
 * levelForSchematic then adds the design's path and folder. When a window goes, releaseLevel
 * detaches the record first and lets the number of children decide whether it stays or is unlinked
 * and deleted.
 */
#include "editor/document/hierstate.h"

#include "editor/document/schematic.h"

// The two encodings run opposite ways: mode 1 becomes kind 0, anything else kind 1. A null window
// leaves the defaults, kind 1 and no state, and clone starts from such a record.
hierLevelState::hierLevelState(levelWindow* window) : originWindow(window) {
    if (!window) return;
    kind = window->mode() == 1 ? 0 : 1;
    state.reset(window->copyCurrentState());
}

hierLevelState::~hierLevelState() { clearChildren(); }

hierLevelState* hierLevelState::addChild(levelWindow* window) {
    auto* child = new hierLevelState(window);
    child->parent = this;
    child->level = level + 1;
    children.append(child);
    return child;
}

// The copy starts as a leaf: children and shownIn are not carried over, and its level is 1 even
// when it joins a parent's list.
hierLevelState* hierLevelState::clone(hierLevelList& topLevel) {
    auto* copy = new hierLevelState(nullptr);
    copy->kind = kind;
    copy->originWindow = originWindow;
    copy->parent = parent;
    copy->itemId = itemId;
    copy->path.assign(&path);
    copy->itemText = itemText;
    copy->hasItemText = hasItemText;
    copy->workingDir = workingDir;
    copy->level = 1;
    if (state) copy->state.reset(state->copyFor(originWindow));
    if (parent) parent->children.append(copy);
    else topLevel.records.append(copy);
    return copy;
}

// A child's destructor does not unlink it from this list, so the nodes stay whole during the walk
// and are dropped together afterwards.
void hierLevelState::clearChildren() {
    for (list2pNode* n = children.head; n; n = n->next) delete static_cast<hierLevelState*>(n->data);
    children.clear();
}

void hierLevelState::setPath(const hierPath* other) {
    if (other && other != &path) path.assign(other);
}

void hierLevelState::setItemText(const char* text) {
    hasItemText = text != nullptr;
    itemText = text ? text : "";
}

void hierLevelState::setWorkingDir(const char* text) { workingDir = text ? text : ""; }

void hierLevelState::removeChild(hierLevelState* child) { removeLevelFromList(&children, child); }

int hierLevelState::detach() {
    int n = 0;
    for (list2pNode* c = children.head; c; c = c->next, ++n)
        static_cast<hierLevelState*>(c->data)->originWindow = nullptr;
    shownIn = nullptr;
    return n;
}

void hierLevelState::collectDescendants(list2p* out) const {
    if (!out) return;
    for (list2pNode* c = children.head; c; c = c->next) {
        auto* child = static_cast<hierLevelState*>(c->data);
        list2pPos pos = nullptr;
        if (!out->find(child, pos)) out->append(child);
        child->collectDescendants(out);
    }
}

hierLevelList::~hierLevelList() {
    for (list2pNode* n = records.head; n; n = n->next) delete static_cast<hierLevelState*>(n->data);
    records.clear();
}

hierLevelState* hierLevelList::levelForWindow(levelWindow* window, hierLevelState* parentRecord) {
    if (parentRecord) return parentRecord->addChild(window);
    auto* record = new hierLevelState(window);
    records.append(record);
    return record;
}

void hierLevelList::releaseLevel(hierLevelState* record) {
    if (!record) return;
    if (record->detach() > 0) {
        // The record stays for its children, but its window is going: a window made later at
        // the same address must not find this record as its own.
        record->originWindow = nullptr;
        return;
    }
    // Unlinked before the delete, or the owning list would keep the pointer and delete it a second
    // time when it is cleared.
    if (record->parent) record->parent->removeChild(record);
    else removeLevelFromList(&records, record);
    delete record;
}

hierLevelState* hierLevelList::levelForSchematic(schematic* design, levelWindow* windowOfParent) {
    if (!design) return nullptr;
    hierLevelState* parentRecord = windowOfParent ? windowOfParent->windowRecord : nullptr;
    hierLevelState* record = levelForWindow(windowOfParent, parentRecord);
    record->setPath(&design->hier);
    const std::string file = design->filePath();
    const std::size_t slash = file.find_last_of('/');
    // "/work/amp/main.dsn" gives "/work/amp"; a name without a slash gives an empty folder.
    record->setWorkingDir(slash == std::string::npos ? "" : file.substr(0, slash).c_str());
    return record;
}

// Children of the listed records are not searched, so a window recorded at a deeper level is found
// through its windowRecord.
hierLevelState* findLevelOfWindow(const list2p* records, levelWindow* window) {
    if (!window || !records || !records->head) return nullptr;
    if (window->windowRecord) return window->windowRecord;
    for (list2pNode* n = records->head; n; n = n->next) {
        auto* r = static_cast<hierLevelState*>(n->data);
        if (r->originWindow == window) return r;
    }
    return nullptr;
}

void removeLevelFromList(list2p* records, hierLevelState* record) {
    if (!records) return;
    list2pPos pos = nullptr;
    if (records->find(record, pos)) records->removeAt(pos);
}
