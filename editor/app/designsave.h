// Saving a design from the editor: the design under its own path (or a chosen one), with the pages'
// modified flags put back when the save fails, so that nothing unsaved is shown as saved; and the
// frame numbers of a design's windows when it has several pages.
#pragma once

#include <functional>
#include <string>
#include <vector>

class schematic;

constexpr int msgCancelledByUser = 2669;  // "Operation canceled by user"

// Saves the design to `path` (null or "": its own path; an untitled design then asks
// `askPath`, and "" from it is 2669). `status` (may be empty) shows the save's progress texts.
// A failed save restores the modified state of every loaded page and of the design; with
// `clearHistory` a good save also forgets the undo history of every loaded page. 0 or the failure.
int saveDesignFile(schematic& design, const char* path, int clearHistory,
                   const std::function<std::string()>& askPath = {},
                   const std::function<void(const std::string&)>& status = {});

// The number each window's frame shows when a design with more than one page is shown in several
// windows: windows are counted per page in order, a page shown by one window gives it 0 (no
// suffix). `pageOfWindow` holds each visible window's page (0: not a design window, which keeps
// -1, the framework's numbering). With one page, or no window numbered, every window gets -1 or 0
// as the framework would: -1 for all with one page, 0 for all when none was numbered.
std::vector<int> frameNumbers(int pageCount, const std::vector<int>& pageOfWindow);
