/*
 * Lets the user pick, type or browse for a part placed before. The dialog only collects an answer
 * and a name; runRecentPartDialog acts on them through the process's recent-part list once the
 * dialog is gone.
 */
#include "editor/designview/draw/recentpartdlg.h"

#include <string>

#include "editor/designview/draw/recentparts.h"
#include "editor/dialogs/dlglayout.h"
#include "platform/ui/resources.h"

mgrMRUPart::mgrMRUPart(recentParts* list) : dlgMgr(0), list_(list ? list : theRecentParts()) { setTemplate("#142"); }

int mgrMRUPart::initDialog() {
    if (list_) {
        for (const std::string& name : list_->names()) comboAddString(comboId, name.c_str());
        if (!list_->names().empty()) setItemText(comboId, list_->names().back().c_str());
    }
    return 1;
}

// Returns -1 for Browse, with the answer left in `result`, 1 for OK and 0 for other buttons.
int mgrMRUPart::apply(int id) {
    if (id == browseId) {
        result = browseAnswer;
        return -1;
    }
    if (id != IDOK) return 0;
    char text[101] = {};
    const int row = comboCurSel(comboId);
    // The selected row comes first; the field's text is read when no row is selected or its text
    // is empty. The buffer takes 100 characters and the terminator.
    if (row < 0 || comboGetSelectedText(comboId, text, sizeof text) <= 0) getItemText(comboId, text, sizeof text);
    chosen_ = text;
    return 1;
}

int runRecentPartDialog(HWND parent) {
    if (!ui::findDialog(0, "#142")) registerRecentPartDialog();
    recentParts* list = theRecentParts();
    auto* dialog = new mgrMRUPart(list);
    const int answer = dialog->runModalHwnd(parent);
    // Copied before the delete, since chosen() returns a reference into the dialog.
    const std::string name = dialog->chosen();
    delete dialog;
    if (answer == IDOK && !name.empty() && list) list->placeByName(name.c_str());
    else if (answer == mgrMRUPart::browseAnswer && list) list->browse(nullptr, 0);
    return answer;
}

void registerRecentPartDialog() {
    using namespace dlglayout;
    registerLayout(
        dialogLayout{"#142",
                     "",
                     {{label("Recently used part")}, {editCombo(mgrMRUPart::comboId, 30)}},
                     {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Browse...", mgrMRUPart::browseId)}});
}
