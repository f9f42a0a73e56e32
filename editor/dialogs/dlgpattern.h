// Helpers of the editor's dialog pattern, shared by every dialog manager.
//
// A dialog manager (a `dlgMgr` named mgr...) is a template and a thin class: the constructor copies
// the caller's record into the manager's own buffers, initDialog fills the controls from them,
// apply(1) reads the controls back, checks them (a refused field: an exclamation box, the focus on
// the field, apply answers 0 and the dialog stays open with the user's input) and only when every
// check passed copies them into the record; a 5xx button the caller answers sets the result to its
// id and closes (apply answers -1). The caller makes the manager with new, runs it, reads the record
// back on result 1, answers a 5xx result and runs it again, and deletes it. editor/dialogs/README.md, "Editor
// dialogs", shows a whole dialog.
#pragma once

#include "editor/foundation/gui/dialog.h"

// Messages of the pattern.
constexpr unsigned msgImproperInteger = 13046;   // "Improper integer " and the text
constexpr unsigned msgNumberOutOfRange = 13092;  // "Invalid number, must be between %d and %d."
constexpr unsigned msgNestedDialogOpen = 13051;  // "Nested dialog must be closed before you can do this."
constexpr unsigned msgNestedDialogOpenShell = 1029;

// Control id ranges of every template.
constexpr int firstOptionId = 101;  // option and answer buttons 101-1xx
constexpr int firstCheckId = 201;   // check boxes
constexpr int firstFieldId = 301;   // edit fields
constexpr int firstListId = 401;    // lists, combos, virtual lists
constexpr int firstButtonId = 501;  // buttons the dialog or its caller answers
constexpr int firstLabelId = 601;   // labels the code sets

// Reads number field `id` of the dialog: blanks around the digits are allowed, a sign is not. A
// field holding anything but digits is refused with 13046 and its text, a number outside
// low..high with 13092; a refused field gets the focus with its text selected and 0 is returned.
// 1 with *value set when it passed.
int readNumberField(dialog& d, int id, long low, long high, long* value);

// What an accessor reports when it copies a text into the caller's buffer.
enum copyOutcome { copiedWhole = 0, copiedCut = 1, copiedEmpty = 2 };
// Copies at most size - 1 characters of the text (null: "") into the buffer, always terminated.
copyOutcome copyOut(const char* text, char* buffer, int size);
