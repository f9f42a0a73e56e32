// Saving a design from the editor: the design under its own path (or a chosen one), with the pages'
// modified flags put back when the save fails, so that nothing unsaved is shown as saved; and the
// frame numbers of a design's windows when it has several pages.
#pragma once

#include <functional>
#include <string>
#include <vector>

class schematic;
class schematicListMgr;

constexpr int msgCancelledByUser = 2669;  // "Operation canceled by user"
// The question asked when the design file was written over since it was read or last saved here
// (message msgChangedOnDisk; %s the design's file).
constexpr const char* changedOnDiskQuestion =
    "%s was changed on disk since it was opened or last saved here, by another program or another "
    "user. OK writes this version over it (what the file holds now is copied to the backup folder "
    "first); Cancel leaves the file as it is and keeps your changes open here.";

// Saves the design to `path` (null or "": its own path; an untitled design then asks
// `askPath`, and "" from it is 2669). When the design's file was written over since it was read
// or last saved here, the user is asked first; Cancel is 2669 and nothing is written. `status` (may be empty) shows the
// save's progress texts. A failed save restores the modified state of every loaded page and of the design; with
// `clearHistory` a good save also forgets the undo history of every loaded page. 0 or the failure.
int saveDesignFile(schematic& design, const char* path, int clearHistory,
                   const std::function<std::string()>& askPath = {},
                   const std::function<void(const std::string&)>& status = {});

constexpr int msgSaveSubDesignsFirst = 29109;  // the sub-designs are saved before netlisting; continue?
constexpr int msgSaveNewDesignFirst = 29123;   // new designs must be saved before netlisting
constexpr int msgAllChangesSaved = 29168;      // "All changes will be saved.  Continue?"

// What saving a hierarchy asks of the user: a Yes/No question (true for Yes), a message shown,
// and a failure shown with its design.
struct hierarchySaveHost {
    std::function<bool(int message)> ask;
    std::function<void(int message)> inform;
    std::function<void(int message, const std::string& design)> reportFailure;
};

// True when the design or one of its loaded pages has changes not saved (page flags 1 or 8).
bool hasUnsavedChanges(schematic& design);
// Saves every listed design below `root` (none: 0). With `ask` and unsaved changes among them,
// 29109 is asked first; No is 2669 and nothing is saved. The first failure stops, is shown and
// returned.
int saveBelow(schematicListMgr& list, schematic& root, int ask, int clearHistory, const hierarchySaveHost& host);
// Before netlisting: a design without a file is saved first (29123 shown); with `confirm` 29168
// is asked (No: 2669); then the designs below and the root when it has changes.
int saveHierarchy(schematicListMgr& list, schematic& root, schematic& design, int confirm, int clearHistory,
                  const hierarchySaveHost& host);

// The number each window's frame shows when a design with more than one page is shown in several
// windows: windows are counted per page in order, a page shown by one window gives it 0 (no
// suffix). `pageOfWindow` holds each visible window's page (0: not a design window, which keeps
// -1, the framework's numbering). With one page, or no window numbered, every window gets -1 or 0
// as the framework would: -1 for all with one page, 0 for all when none was numbered.
std::vector<int> frameNumbers(int pageCount, const std::vector<int>& pageOfWindow);
