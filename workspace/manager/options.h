// The options sheet: the pages Edit, Workspace and General over the program's settings. The
// pages' logic (what each list holds, which action's values show, what OK writes) is kept apart
// from the dialogs so that it is the same with or without a screen.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/dialog.h"
#include "workspace/manager/settings.h"

#include <string>
#include <vector>

class workspace;

namespace mgr {

// A page of per-action include choices (Edit: Copy, Cut, Delete; Workspace: Copy, Move, Delete,
// Archive). Each action keeps its dependency choice and two flags; the dependency list of an
// action may be shorter than the stored choice, which is then lowered when that action shows.
class IncludePage {
public:
    struct Action {
        UINT textId;  // string-table text of the action
        int choices;  // entries of its dependency list
        int slot;     // which stored action it edits
    };
    IncludePage(std::vector<Action> actions, const std::array<ActionInclude, 4>& values);

    const std::vector<Action>& actions() const { return actions_; }
    int current() const { return current_; }
    // Shows an action: its dependency list (string ids 152...), its choice lowered into the list.
    void select(int action);
    std::vector<UINT> dependencyTexts() const;
    int dependency() const { return values_[slot()].locVal; }
    int checkpoints() const { return values_[slot()].checkpoints; }
    int outputs() const { return values_[slot()].outputs; }
    void setDependency(int index);
    void setCheckpoints(bool on) { values_[slot()].checkpoints = on ? 1 : 0; }
    void setOutputs(bool on) { values_[slot()].outputs = on ? 1 : 0; }
    const std::array<ActionInclude, 4>& values() const { return values_; }

private:
    std::size_t slot() const { return static_cast<std::size_t>(actions_[static_cast<std::size_t>(current_)].slot); }
    std::vector<Action> actions_;
    std::array<ActionInclude, 4> values_;
    int current_ = 0;
};

struct EditPage {
    explicit EditPage(const ProfileSettings& s);
    IncludePage include;
    int confirmLoc, confirmDel, confirmMove;
    void apply(ProfileSettings& s) const;
};

struct WorkspacePage {
    explicit WorkspacePage(const ProfileSettings& s);
    IncludePage include;
    int compression, confirmDel, confirmMove;
    void apply(ProfileSettings& s) const;
};

struct GeneralPage {
    explicit GeneralPage(const ProfileSettings& s);
    int statusBar, toolbar, appToolbar, initialView, reloadLastWks, remoteWksOpen, openDestCopy;
    void apply(ProfileSettings& s) const;
};

// The sheet's values: the three pages copy the settings when made; OK writes Edit, Workspace
// and General back in that order; Cancel writes nothing.
struct OptionsSheet {
    explicit OptionsSheet(const ProfileSettings& s) : edit(s), wks(s), general(s) {}
    EditPage edit;
    WorkspacePage wks;
    GeneralPage general;
    void apply(ProfileSettings& s) const {
        edit.apply(s);
        wks.apply(s);
        general.apply(s);
    }
};

// The page the sheet opens on (dialog 103 General, 104 Edit, 105 Workspace), kept for the run.
int& rememberedOptionsPage();

// Runs the sheet modally over `parent`; IDOK after the settings were changed, else IDCANCEL.
// The workspace is handed to the pages, which do not use it.
INT_PTR runOptionsSheet(HWND parent, workspace* wks);

}  // namespace mgr
