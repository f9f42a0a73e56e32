/*
 * Writes designs to their files and works out the numbers on the frames of a design's windows. The
 * save functions all go through saveDesignFile: saveBelow runs it on each listed design below a
 * root, and saveHierarchy runs saveBelow before it saves a root that still has changes. A nonzero
 * result stops the chain and is passed up unchanged, so callers can treat 0 as done. frameNumbers
 * stands apart and works only on the page numbers it is given.
 */
#include "editor/designview/designsave.h"

#include <cstdint>

#include "editor/document/schematiclist.h"
#include "editor/document/schematic.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/model/page.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"

namespace {

// The question before a save replaces a design file that was written over since it was read or
// last saved here; true when the user chose to write this version over it.
bool confirmWritingOverChangedFile(const schematic& design) {
    const std::string* registered = ui::findString(0, msgChangedOnDisk);
    const std::string format = registered ? *registered : std::string(changedOnDiskQuestion);
    const std::size_t at = format.find("%s");
    // Only the first "%s" is replaced, by joining strings rather than by formatting, so a percent
    // sign in the path or elsewhere in the text stays as it is.
    const std::string text =
        at == std::string::npos ? format : format.substr(0, at) + design.filePath() + format.substr(at + 2);
    return warnOkCancel(defaultCaption(), text.c_str(), 0, 2) == IDOK;
}

}  // namespace

int saveDesignFile(schematic& design, const char* path, int clearHistory, const std::function<std::string()>& askPath,
                   const std::function<void(const std::string&)>& status) {
    auto show = [&](const char* text) {
        if (status) status(text);
    };
    std::string target = path && *path ? path : design.filePath();
    if (target.empty() && askPath) target = askPath();
    if (target.empty()) return msgCancelledByUser;

    // What every loaded page and the design looked like before, put back when the save fails.
    std::vector<std::pair<page*, pageModifiedState>> pages;
    // Pages that are not loaded have no flags to keep. The pointers gathered here are used again
    // after the save, so the save must leave the loaded pages in place.
    for (auto& r : design.pageLocations) {
        if (!r->pg) continue;
        pageModifiedState s;
        r->pg->saveModifiedState(&s);
        pages.emplace_back(r->pg, s);
    }
    std::int64_t designState[4];
    design.saveModifiedState(designState);

    show("Saving schematic...");
    int rc = design.save(target.c_str());
    // The second call passes true to write over the changed file. Its own result replaces rc, so a
    // failure there is still rolled back below.
    if (rc == msgChangedOnDisk) {
        // Nothing was written: the user decides whether this version replaces the other one.
        rc = confirmWritingOverChangedFile(design) ? design.save(target.c_str(), true) : msgCancelledByUser;
    }
    if (rc != 0) {
        for (auto& [pg, s] : pages) pg->restoreModifiedState(&s);
        design.restoreModifiedState(designState);
        show("");
        return rc;
    }
    show("Schematic saved.");
    if (clearHistory) {
        for (auto& r : design.pageLocations) {
            if (r->pg) r->pg->clearHistory();
        }
    }
    return 0;
}

bool hasUnsavedChanges(schematic& design) {
    if (design.needsSave()) return true;
    for (auto& r : design.pageLocations) {
        if (r->pg && (r->pg->state & (PAGE_NEW | PAGE_MODIFIED))) return true;
    }
    return false;
}

int saveBelow(schematicListMgr& list, schematic& root, int ask, int clearHistory, const hierarchySaveHost& host) {
    std::vector<schematic*> below;
    if (list.countBelow(&root, &below) == 0) return 0;
    if (ask) {
        bool unsaved = false;
        for (schematic* d : below) unsaved = unsaved || hasUnsavedChanges(*d);
        // A host without an ask function counts as Yes.
        if (unsaved && host.ask && !host.ask(msgSaveSubDesignsFirst)) return msgCancelledByUser;
    }
    for (schematic* d : below) {
        // No askPath is given, so a design without a path ends here with msgCancelledByUser.
        // Designs saved before a failure stay saved.
        if (int rc = saveDesignFile(*d, nullptr, clearHistory)) {
            if (host.reportFailure) host.reportFailure(rc, d->filePath());
            return rc;
        }
    }
    return 0;
}

int saveHierarchy(schematicListMgr& list, schematic& root, schematic& design, int confirm, int clearHistory,
                  const hierarchySaveHost& host) {
    if (design.filePath().empty()) {
        if (host.inform) host.inform(msgSaveNewDesignFirst);
        if (int rc = saveDesignFile(root, nullptr, clearHistory)) {
            if (host.reportFailure) host.reportFailure(rc, root.filePath());
            return rc;
        }
    }
    if (confirm && host.ask && !host.ask(msgAllChangesSaved)) return msgCancelledByUser;
    // The question was already put above, so ask is 0 here.
    if (int rc = saveBelow(list, root, 0, clearHistory, host)) return rc;
    if (!hasUnsavedChanges(root)) return 0;
    const int rc = saveDesignFile(root, nullptr, clearHistory);
    if (rc && host.reportFailure) host.reportFailure(rc, root.filePath());
    return rc;
}

std::vector<int> frameNumbers(int pageCount, const std::vector<int>& pageOfWindow) {
    std::vector<int> numbers(pageOfWindow.size(), -1);
    if (pageCount <= 1) return numbers;
    // One slot more than there are pages, because pages count from 1 and slot 0 stays unused.
    std::vector<int> perPage(static_cast<std::size_t>(pageCount) + 1, 0);
    bool any = false;
    for (std::size_t i = 0; i < pageOfWindow.size(); ++i) {
        const int p = pageOfWindow[i];
        if (p < 1 || p > pageCount) continue;
        numbers[i] = ++perPage[static_cast<std::size_t>(p)];
        any = true;
    }
    // A second pass is needed because a page's total is known only after all windows are counted.
    // With 3 pages and windows on {1, 2, 1, 0}, the first pass gives {1, 1, 2, -1}; page 2 has a
    // single window, so the result is {1, 0, 2, -1}.
    for (std::size_t i = 0; i < pageOfWindow.size(); ++i) {
        const int p = pageOfWindow[i];
        const bool alone = p >= 1 && p <= pageCount && perPage[static_cast<std::size_t>(p)] == 1;
        if (!any || alone) numbers[i] = 0;
    }
    return numbers;
}
