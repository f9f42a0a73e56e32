// The copy family of workspace operations: copy, move, archive and restore. Each runs once,
// synchronously, inside the workspace call that starts it, and tells its client everything
// through the callback (progress, questions about collisions and locks, errors, the finished
// report when the operation object goes).
//
// The copy plans first: the selected items, and, as the options ask, what they depend on, the
// members of their system-file groups, their checkpoints and their outputs; each planned item gets
// a target below the destination (its place relative to the workspace, or the destination itself
// for a file from outside, or the externals folder for system files), and collisions are settled
// with the client before anything is written. Then it copies the planned files one by one.
#pragma once

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "workspace/engine/callback.h"
#include "workspace/engine/library.h"
#include "workspace/engine/workspace.h"

// Orders the work sets by the workspace's item order, so that a run is repeatable.
struct itemOrder {
    bool operator()(fileItem* a, fileItem* b) const;
};
using itemSet = std::set<fileItem*, itemOrder>;

// The most questions asked about one target before the item is left out: a client that answers
// neither Keep, Cancel nor Rename (or renames onto taken names) cannot hold the run forever.
inline constexpr int collisionQuestionLimit = 16;
// A target path of this length or more is refused ("FilenameTooLong").
inline constexpr std::size_t longestTargetPath = 258;
// The folder below the destination for files from the system's library folders.
inline constexpr const char* externalsSubdirectory = "sys_libs";

class IFOcopy : public reportingOperation {
public:
    IFOcopy(callBack* client, const char* destination, copyOptions* options, workspace* source);
    ~IFOcopy() override;
    IFOcopy(const IFOcopy&) = delete;
    IFOcopy& operator=(const IFOcopy&) = delete;

    void cancel() override;
    bool resolveReference(std::string& path, bool system, int model) override;
    bool acceptsItem(fileItem*) override { return true; }
    const char* getLocalLibrary() override { return localLibrary.c_str(); }
    void setLocalLibrary(const char* path) override;
    std::list<std::string>* getLocalLibraryLines() override;
    std::list<std::string>* getLocalModelLibraries() override;
    virtual void run();

    // The outcome, for callers that must know it (checkpoints): every planned file copied and no
    // cancel.
    bool completed() const { return !cancelled && failedCopies == 0; }
    int copiedFiles() const { return copies; }
    int failedFileCopies() const { return failedCopies; }

protected:
    std::string targetPathOf(fileItem* item) override;
    std::string targetPathFor(fileItem* item);
    bool prepare();
    void planItems();
    // With LocalizeAll: the files the settings name that a copied design or netlist needs beside
    // it (the layout tool's map files, the component description file, the board libraries).
    void addConfiguredFiles(std::vector<fileItem*>& extras);
    void addDependencies(fileItem* item);
    void queue(fileItem* item, bool evenIfVisited = false);
    // 0 copy, 1 use the file already at the target, 2 leave the item out.
    int resolveTarget(fileItem* item, std::string& target);
    bool lockTarget(fileItem* item, std::string& target, int& result);
    bool renamedTarget(fileItem* item, std::string& target);
    void unlockItem(fileItem* item, const std::string& target);
    void unlockAll();
    fileItem* nextItem();
    bool copyCurrentItem();
    void askAbout(DME_callBackAction action, fileItem* item, const std::string& target, fileItem* other,
                  DME_callBackStatus& answer);
    bool reportNoItem(DME_callBackAction::eType action, const char* text);
    std::string optionText() const;

    // One localized library to write: its target path, the definitions the copied designs use of
    // it, and whether a rewritten file already names it.
    struct libraryRecord {
        std::string path;
        libraryEntryList entries;
        bool referenced = false;
    };
    using libraryRecords = std::list<libraryRecord>;
    // With LocalizeAll: what the item uses of libraries that are not its own, gathered per kind.
    void collectLibraryUsage(fileItem* item);
    void planLibraryRecords(libraryEntryList*& usage, libraryRecords& records);
    void localizeLibraries(libraryRecords& records);
    void dropUsage();
    // The roots (the pending items no other pending item depends on) and whether a root's own
    // symbol libraries hold a name of a symbol a localized library will hold.
    void findRootItems();

    std::string destination;
    DesignWorkspace* sourceWorkspace;
    copyOptions* options;
    DME_callBackAction::eType beginAction, globalLibraryAction, finishedAction;
    std::string finishText;
    std::string localLibrary;
    std::map<fileItem*, std::string> plan;
    itemSet toVisit, visited, pending, processed, roots;
    bool libraryNameClash = false;
    libraryEntryList *symbolUsage = nullptr, *modelUsage = nullptr, *packageUsage = nullptr;
    libraryRecords symbolLibraries, modelLibraries, packageLibraries;
    bool schematicFileSeen = false, netlistSeen = false;
    int copies = 0, failedCopies = 0;
    // The files come from outside (an archive): no folder on the way to a target below the
    // destination may be a link.
    bool confined = false;
};

class IFOmove : public IFOcopy {
public:
    IFOmove(callBack* client, const char* destination, copyOptions* options, workspace* source);
    void run() override;
};

class IFOarchive : public IFOcopy {
public:
    IFOarchive(callBack* client, const char* archivePath, copyOptions* options, workspace* source);
    ~IFOarchive() override;
    bool resolveReference(std::string& path, bool system, int model) override;
    void run() override;
    // The result of the archive writer (1 before it ran).
    int archiveResult() const { return result; }

private:
    std::string archivePath;
    std::string workFolder;  // private to this run, removed at the end
    int result = 1;
};

class IFOrestore : public IFOcopy {
public:
    IFOrestore(callBack* client, const char* archivePath, copyOptions* options, workspace* target);
    ~IFOrestore() override;
    void run() override;
    int archiveResult() const { return result; }

private:
    std::string archivePath;
    std::string tempDirectory;  // private to this run, removed at the end
    workspace* restoreWorkspace;
    int result = 1;
};

// The report of an archive writer's (writing) or reader's result code.
DME_callBackAction::eType archiveResultAction(int code, bool writing);

// A fresh folder of this run's own below the temporary folder (mode 0700, a unique name holding
// the process id: "<prefix>.<pid>.XXXXXX"), with a trailing separator; empty when none could be
// made. The folders of runs whose process has ended (killed before they could remove theirs)
// are removed first.
std::string makePrivateWorkFolder(const char* prefix);
// Removes this user's work folders of the prefix whose process no longer lives.
void removeLeftoverWorkFolders(const char* prefix);
// Removes a folder this run made, with everything in it, never following a link.
void removePrivateWorkFolder(const std::string& folder);
