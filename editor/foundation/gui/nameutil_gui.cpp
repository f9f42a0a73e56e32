// The dialog messages of the name utilities and the core's hooks (see nameutil_gui.h).
#include "editor/foundation/gui/nameutil_gui.h"

#include "editor/foundation/gui/dialog.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/progressdlg.h"
#include "editor/foundation/nameutil.h"

#include <cstring>
#include <string>

// Words the name utilities' dialog messages and connects the core's error report and cancel test
// to the window side. The message functions join string-table texts with a name and show them
// through the message boxes; the two hooks are handed to the core by foundationInstallGuiHooks.
int warnFieldRequired(const char* label, dialog* dlg) {
    char clean[100];
    int n = 0;
    for (const char* p = label ? label : ""; *p && n < 99; ++p) {
        // The '&' mnemonic marks are dropped and the count stops at 99 to leave room for the NUL.
        // "&Name:" becomes "Name:", and the cut at the last colon leaves "Name".
        if (*p != '&') clean[n++] = *p;
    }
    clean[n] = '\0';
    if (char* colon = std::strrchr(clean, ':')) *colon = '\0';
    char message[256];
    loadResString(msgFieldRequired, message, sizeof message);
    const std::string text = std::string(message) + " '" + clean + "'.";
    infoBoxText(text.c_str(), 0, dlg ? dlg->window : 0);
    return 1;
}

int confirmExitDialog(unsigned messageId, const char* name, dialog* dlg) {
    char message[256];
    char tail[256];
    loadResString(messageId, message, sizeof message);
    loadResString(msgContinueExitingDialog, tail, sizeof tail);
    const std::string text = std::string(message) + " '" + (name ? name : " ") + "'. " + tail;
    // No and Cancel both give 1, so the dialog stays open unless Yes is pressed.
    return askYesNoCancelText(text.c_str(), 0, dlg ? dlg->window : 0, 1) == answerYes ? 0 : 1;
}

namespace {

void showNameError(unsigned id, const char* text) { errorBoxIdAppend(id, text); }

// The long operation's cancel test: the progress box's pump.
bool progressBoxCancelled() {
    progressDlg* box = progressDlg::current();
    // Without a progress box nothing can cancel the search.
    return box && box->pump() != 0;
}

}  // namespace

void foundationInstallGuiHooks() {
    setNameErrorReport(&showNameError);
    setSearchCancelTest(&progressBoxCancelled);
}
