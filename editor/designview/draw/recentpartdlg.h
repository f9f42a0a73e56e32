// The recent-part dialog: the parts placed last in a combo box (oldest first, the most recent in
// its field), OK places the one chosen or typed, Browse hands over to the part browser.
#pragma once

#include <string>
#include "editor/commandframe/commandids.h"

#include "editor/foundation/gui/dlgmgr.h"

class recentParts;

class mgrMRUPart : public dlgMgr {
public:
    static constexpr int comboId = 1010;
    static constexpr int browseId = 1000;
    // The answer after Browse: the caller then runs the part browser (Draw > Get New Part).
    static constexpr int browseAnswer = cmd::drawGetNewPart;

    // `list`: the names shown and the placing; null: the process's list.
    explicit mgrMRUPart(recentParts* list = nullptr);
    int initDialog() override;
    int apply(int id) override;

    // The text OK took (the chosen entry, else the field's).
    const std::string& chosen() const { return chosen_; }

private:
    recentParts* list_;
    std::string chosen_;
};

// Runs the dialog over `parent`: OK places the part, Browse opens the part browser. The answer.
int runRecentPartDialog(HWND parent);
// The dialog's template.
void registerRecentPartDialog();
