// dlgMgr: the base of every concrete editor dialog, a dialog (dialog.h) with the operations that
// run it modally over a window and answer its result.
//
// What a concrete dialog supplies:
// - a constructor that calls dlgMgr(modeless), sets the template ("DLG" and the dialog's name,
//   setTemplate), the help context when it has a topic, and copies the caller's record;
// - initDialog: fills the controls from the record (0 when it set the focus itself);
// - apply(id): for OK reads and checks the controls and copies them into the record, 0 to stay
//   open (after saying what is wrong) or non-zero to close; for its own buttons does what they do
//   and answers 0 (or -1 to close the dialog);
// - where needed onCommand, preCommand, onListNotify, onDrawItem, onMeasureItem, onVKeyToItem,
//   onActivate, onDestroy, and savedPosition returning a position record of its class.
// The caller makes the manager with its record, runs it (runModal / runModalHwnd), reads the
// record back when the answer is 1, and deletes the manager.
#pragma once

#include "editor/foundation/gui/dialog.h"

class stringArray;

class dlgMgr : public dialog {
public:
    explicit dlgMgr(int modeless = 0);
    ~dlgMgr() override;

    // run(parent), then the result field.
    int runModalHwnd(HWND parent);
    // The same over a parent dialog's window (null: the main window).
    int runModal(dialog* parent);
    // Frees the oldCount old entries' texts and the old array, makes one entry per string of the
    // array (flags 0, text a copy) in *entries, and fills list box `id` with all of them (combo
    // box `id` when combo is set). Returns the number of strings.
    int fillChoices(stringArray* names, int oldCount, choiceEntry** entries, int id, int combo);
};
