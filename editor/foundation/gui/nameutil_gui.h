// The window side of the name utilities (editor/foundation/nameutil.h): the two dialog messages,
// and the hooks through which the core utilities report to the user.
#pragma once

class dialog;

// String-table messages of the dialog messages.
constexpr unsigned msgFieldRequired = 13063;          // "Warning: data is required for field"
constexpr unsigned msgContinueExitingDialog = 23895;  // "Continue exiting dialog?"

// ---- Dialog messages (the dialog's window is the owner when a dialog is given) ---------------------
// "Warning: data is required for field '<label>'." in an information box; 1.
int warnFieldRequired(const char* label, dialog* dlg);
// "<message> '<name>'. Continue exiting dialog?" Yes/No/Cancel; 0 for Yes, else 1.
int confirmExitDialog(unsigned messageId, const char* name, dialog* dlg);

// Installs what the foundation's core takes from its window side: the name utilities' messages in
// an error box (errorBoxIdAppend) and the progress box's pump as the long searches' cancel test.
// A program calls it once at start-up, before it shows its first window.
void foundationInstallGuiHooks();
