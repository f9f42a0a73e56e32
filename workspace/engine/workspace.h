// A workspace: one directory of design files seen as a whole. Every file of the directory is an
// item; every file a design refers to becomes one too, wherever it lies; the copy, move, archive
// and restore operations run over the items the client selected.
#pragma once

#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "workspace/engine/callback.h"
#include "workspace/engine/enums.h"
#include "workspace/engine/fileitem.h"

// Options of the copy, move, archive and restore operations.
struct copyOptions {
    DME_localizeEnum localize;
    bool includeCheckpoints = false;
    bool includeOutputs = false;
};

class workspace {
public:
    virtual ~workspace() = default;
    virtual void scan() = 0;
    virtual const char* getPath() = 0;
    // New lists owned by the caller; the items stay the workspace's.
    virtual std::list<fileItem*>* getItemsByCategory(const DME_fileCategoryEnum& category) = 0;
    virtual std::list<fileItem*>* getItemsByType(const DME_fileTypeEnum& type) = 0;
    virtual std::list<fileItem*>* getLocalItems() = 0;
    virtual std::list<fileItem*>* getSelectedItems() = 0;
    virtual std::list<fileItem*>* getSelectedWorkspaceItems() = 0;
    virtual fileItem* findItem(const char* path) = 0;
    virtual fileItem* lookupNone(int) = 0;
    virtual fileItem* findItemByPath(const char* path) = 0;
    virtual void selectWorkspaceItems() = 0;
    virtual void selectAll() = 0;
    virtual void deselectAll() = 0;
    virtual void copySelected(callBack* cb, const char* destination, copyOptions* options) = 0;
    virtual void moveSelected(callBack* cb, const char* destination, copyOptions* options) = 0;
    virtual void archiveSelected(callBack* cb, const char* archive, copyOptions* options) = 0;
    virtual void restoreArchive(callBack* cb, const char* archive, copyOptions* options) = 0;
    virtual void noOperation(int, int, int) = 0;
};

class DesignWorkspace : public workspace {
public:
    explicit DesignWorkspace(const char* directory);
    ~DesignWorkspace() override;
    DesignWorkspace(const DesignWorkspace&) = delete;
    DesignWorkspace& operator=(const DesignWorkspace&) = delete;

    void scan() override;
    const char* getPath() override { return path.c_str(); }
    std::list<fileItem*>* getItemsByCategory(const DME_fileCategoryEnum& category) override;
    std::list<fileItem*>* getItemsByType(const DME_fileTypeEnum& type) override;
    std::list<fileItem*>* getLocalItems() override;
    std::list<fileItem*>* getSelectedItems() override;
    std::list<fileItem*>* getSelectedWorkspaceItems() override;
    fileItem* findItem(const char* path) override;
    fileItem* lookupNone(int) override { return nullptr; }
    fileItem* findItemByPath(const char* path) override;
    void selectWorkspaceItems() override;
    void selectAll() override;
    void deselectAll() override;
    void copySelected(callBack* cb, const char* destination, copyOptions* options) override;
    void moveSelected(callBack* cb, const char* destination, copyOptions* options) override;
    void archiveSelected(callBack* cb, const char* archive, copyOptions* options) override;
    void restoreArchive(callBack* cb, const char* archive, copyOptions* options) override;
    void noOperation(int, int, int) override {}

    // ---- Engine-internal operations ----
    // copySelected that tells whether every planned file was copied and nobody cancelled.
    bool copySelectedCompleted(callBack* cb, const char* destination, copyOptions* options);
    // The main-list item of a path, made (and classified) when there is none; data may be null.
    fileItem* addItem(const char* path, const WIN32_FIND_DATAA* data);
    fileItem* addLibraryItem(const char* path, const WIN32_FIND_DATAA* data);
    fileItem* findLibraryItem(const char* path);
    void clearMarks();
    void forgetDependencies(bool all);
    void forgetAllDependencies() { forgetDependencies(true); }
    // Drops every item that no file of the workspace directory reaches any more.
    void prune();
    void addSelectedTo(std::list<fileItem*>& list);
    void collectMiscellaneous(std::list<fileItem*>& list);
    const std::list<fileItem*>& itemList() const { return items; }
    const std::list<fileItem*>& libraryList() const { return libraries; }

private:
    void indexItem(std::list<fileItem*>::iterator at);
    void forgetIndexOf(fileItem* item);

    std::list<fileItem*> items;
    std::string path;
    std::list<fileItem*> libraries;
    // Lookups of the main list by path (letter case folded) and by item order, so that opening a
    // large directory does not compare every new file with every item.
    std::unordered_map<std::string, fileItem*> byPath;
    std::map<std::pair<int, std::string>, std::list<fileItem*>::iterator> byOrder;
};

// Every workspace made by OpenWorkspace or CreateWorkspace and not yet deleted.
std::list<workspace*>& openWorkspaces();

// A new, scanned workspace of an existing directory, or null with the reason in status
// (NoPathGiven, DirectoryNotFound). A path naming the design file kelbor.mdf opens its directory.
workspace* OpenWorkspace(DME_Status& status, const char* path);
// The same, creating the directory and its missing parents first.
workspace* CreateWorkspace(DME_Status& status, const char* path);
