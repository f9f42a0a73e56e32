// Every persistent setting of the workspace manager: program-wide values, read from the
// application's profile at start-up and written back at exit. Sections "Settings" and "Options".
#pragma once

#include "platform/base/types.h"
#include "workspace/manager/mgrids.h"

#include <array>
#include <string>

namespace ui {
class Application;
}

namespace mgr {

// The include choices of one edit or workspace action.
struct ActionInclude {
    int locVal = 0;       // a DME_localizeEnum value
    int checkpoints = 0;  // include schematic checkpoints
    int outputs = 0;      // include output and report files
};

// Edit actions (the fourth is the localize prompt's, edited nowhere) and workspace actions.
enum EditAction { editCopy = 0, editCut = 1, editDelete = 2, editLocalize = 3 };
enum WksAction { wksCopy = 0, wksMove = 1, wksDelete = 2, wksArchive = 3 };

inline constexpr int kCategoryTableSize = 50;

struct ProfileSettings {
    // "Settings"
    int showState = 1;
    int viewMaximized = 0;
    RECT showRect{0, 0, 640, 480};
    std::string openWorkspace;
    // "Options"
    int statusBar = 1;
    int toolbar = 1;
    int appToolbar = 1;
    int initialView = 0;  // 0 by category, 1 by name
    int reloadLastWks = 1;
    int remoteWksOpen = 1;
    int openDestCopy = 1;
    std::array<ActionInclude, 4> edit{ActionInclude{1, 0, 0}, ActionInclude{0, 0, 0}, ActionInclude{0, 0, 0},
                                      ActionInclude{0, 0, 0}};
    int editConfirmLoc = 1;
    int editConfirmDel = 1;
    int editConfirmMove = 1;
    std::array<ActionInclude, 4> wks{ActionInclude{1, 0, 0}, ActionInclude{0, 0, 0}, ActionInclude{0, 0, 0},
                                     ActionInclude{2, 0, 0}};
    int wksIncludeVal = 0;
    int wksCompression = 1;
    int wksConfirmDel = 1;
    int wksConfirmMove = 0;
    std::array<int, kCategoryTableSize> categoryItems{};

    // Back to the initial values.
    void reset() { *this = ProfileSettings(); }
    // Every key; a missing key keeps the current value.
    void load(const ui::Application& app);
    void save(const ui::Application& app) const;

    // The category table: copies up to 50 values in; entry n (0 beyond the table).
    void setCategoryItems(const int* values, int count);
    int categoryItem(int n) const {
        return n >= 0 && n < kCategoryTableSize ? categoryItems[static_cast<std::size_t>(n)] : 0;
    }
};

// The program's settings (one set for the run).
ProfileSettings& settings();

// The number of "WksCatItem%d" keys: the top-level file categories of the engine, at most 50.
int topLevelCategoryCount();

// "%d,%d,%d,%d" into rect; false (rect unchanged) unless all four numbers parse.
bool parseShowRect(const std::string& text, RECT& rect);

}  // namespace mgr
