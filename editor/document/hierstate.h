// The memory of the hierarchy levels a window has shown: one record per level, holding a copy of
// the window's editing state when the level was recorded, the level's hierarchy path, the item
// that was entered and the working directory then, so that going back up restores the view. The
// records form a tree: the application keeps the top-level records (`hierLevelList`), each record
// its child levels.
//
// The editing windows live above the document; what a record needs of them is declared here
// (`levelWindow`, `levelWindowState`) and implemented by the window layer.
#pragma once

#include <memory>
#include <string>

#include "editor/document/hierpath.h"
#include "runtime/list2p.h"

class hierLevelState;
class schematic;

// A copy of a window's editing state (a schematic window's or a symbol editor's).
class levelWindowState {
public:
    virtual ~levelWindowState() = default;
    // A new state of the same kind for `window` that copies this one.
    virtual levelWindowState* copyFor(class levelWindow* window) const = 0;
};

class levelWindow {
public:
    virtual ~levelWindow() = default;
    // 0 a schematic window, 1 a symbol-editor window.
    virtual int mode() const = 0;
    // A new state that copies the window's current editing state.
    virtual levelWindowState* copyCurrentState() = 0;
    hierLevelState* windowRecord = nullptr;  // the record of the level the window shows
};

class hierLevelList;

class hierLevelState {
public:
    std::unique_ptr<levelWindowState> state;  // null for a record made without a window
    int kind = 1;                             // 1 schematic window, 0 symbol editor
    hierPath path;
    std::string itemText;  // target text of the entered item; empty: none
    bool hasItemText = false;
    int itemId = 0;
    int enteredBlock = 0;  // not copied by clone
    std::string workingDir;
    levelWindow* originWindow = nullptr;
    levelWindow* shownIn = nullptr;
    hierLevelState* parent = nullptr;
    list2p children;  // hierLevelState*, owned
    int level = 1;

    explicit hierLevelState(levelWindow* window);
    ~hierLevelState();
    hierLevelState(const hierLevelState&) = delete;
    hierLevelState& operator=(const hierLevelState&) = delete;

    // A new record for the window one level below this one, appended to the children.
    hierLevelState* addChild(levelWindow* window);
    // A level-1 copy with the same parent, appended to the parent's children (to `topLevel` when
    // it has no parent).
    hierLevelState* clone(hierLevelList& topLevel);
    void clearChildren();
    // The state when it is a schematic window's (symbol editor's), else null.
    levelWindowState* schState() const { return kind != 0 ? state.get() : nullptr; }
    levelWindowState* symState() const { return kind == 0 ? state.get() : nullptr; }
    void setPath(const hierPath* other);
    void setItemText(const char* text);
    void setWorkingDir(const char* text);
    void removeChild(hierLevelState* child);
    // Every child forgets its origin window and this record its window; the number of children.
    int detach();
    // Every descendant, depth first, each once.
    void collectDescendants(list2p* out) const;
};

// The application's top-level records, which it owns.
class hierLevelList {
public:
    list2p records;
    hierLevelList() = default;
    ~hierLevelList();
    hierLevelList(const hierLevelList&) = delete;
    hierLevelList& operator=(const hierLevelList&) = delete;

    // A record for the window under `parentRecord`, or a new top-level one.
    hierLevelState* levelForWindow(levelWindow* window, hierLevelState* parentRecord);
    // Called when the record's origin window goes. A record without children after detaching is
    // unlinked and destroyed; one with children stays, no longer tied to that window.
    void releaseLevel(hierLevelState* record);
    // A record for the instance under the record of the window showing its parent design (the
    // caller finds that window), with the design's path and its file's folder as working folder.
    hierLevelState* levelForSchematic(schematic* design, levelWindow* windowOfParent);
};

// The window's own record when it has one, else the first record of the list whose origin window
// it is; null for a null window or an empty list.
hierLevelState* findLevelOfWindow(const list2p* records, levelWindow* window);
void removeLevelFromList(list2p* records, hierLevelState* record);
