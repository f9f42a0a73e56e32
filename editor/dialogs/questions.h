// The editor's small question dialogs. Yes/no, yes/no/cancel and OK/cancel questions are asked
// through the system's message box (the ask operations; their template names are recorded, never
// shown); `mgrCheck` runs as a dialog: a message with a "Don't show this dialog again." box, in one
// of six templates chosen by the message's length and lines. The three-button question,
// `mgr3Buttons`, is the foundation's (editor/foundation/gui/mgr3buttons.h).
//
// Answers: 701 Yes, 702 No (answerYes, answerNo), 1 OK, 2 Cancel; an answer the system's box gives
// otherwise is passed on unchanged.
#pragma once

#include "editor/foundation/gui/dlgmgr.h"
#include "editor/foundation/gui/mgr3buttons.h"

class cfgbool;

// A yes/no question: 701 or 702.
class yesNoQuestion {
public:
    yesNoQuestion(const char* message, const char* caption) : message_(message), caption_(caption) {}
    // Asks over `parent` (0: the main window), Yes the default.
    int ask(HWND parent = 0) const;

private:
    const char* message_;  // the caller's
    const char* caption_;
};

class mgrYN : public dlgMgr, public yesNoQuestion {
public:
    mgrYN(const char* message, const char* caption);
};

// A yes/no/cancel question: 701, 702 or 2.
class mgrYNC : public dlgMgr {
public:
    mgrYNC(const char* message, const char* caption);
    int ask(HWND parent = 0) const;

private:
    const char* message_;  // the caller's
    const char* caption_;
};

// An OK/cancel confirmation with the caption and message of two string-table ids; the answer (1 or
// 2) is also the result field.
class mgrOKCancel : public dlgMgr {
public:
    mgrOKCancel(unsigned captionId, unsigned messageId);
    ~mgrOKCancel() override;
    int ask(HWND parent = 0);

private:
    char* caption_ = nullptr;
    char* message_ = nullptr;
};

// The three-button question (the foundation's mgr3Buttons) with its caption, message or labels
// given as string-table ids, each loaded into 100 characters ("" when the table lacks it). The
// caller runs it (runModalHwnd: 101, 102, 103, or 2 for Escape and the close box) and deletes it.
mgr3Buttons* newThreeButtons(unsigned captionId, unsigned messageId, int defaultButton, unsigned label1,
                             unsigned label2, unsigned label3);
mgr3Buttons* newThreeButtons(const char* caption, const char* message, int defaultButton, unsigned label1,
                             unsigned label2, unsigned label3);
mgr3Buttons* newThreeButtons(unsigned captionId, const char* message, int defaultButton, unsigned label1,
                             unsigned label2, unsigned label3);

// The template of the do-not-show question for a message: short (under 121 characters with fewer
// than 3 line breaks), medium (under 241 with fewer than 5) or long, with or without Cancel. A line
// break that ends the message is not counted.
const char* checkTemplateFor(const char* message, int withCancel);

// The message of a string-table id with the "Don't show this dialog again." box. Run modally; the
// result is 1 (OK) or 2 (Cancel, also Escape and the close box) and checkState tells whether the
// box was ticked, whichever button closed it.
class mgrCheck : public dlgMgr {
public:
    static constexpr int messageId = 601;
    static constexpr int checkId = 201;
    static constexpr int iconId = 1001;

    // captionId 0: the editor's default caption.
    mgrCheck(unsigned messageTextId, unsigned captionId, int withCancel);
    ~mgrCheck() override;

    int initDialog() override;
    int preCommand(int id, WPARAM wParam) override;
    const char* messageText() const { return message_; }

    int checkState = 0;

private:
    HICON icon_ = 0;
    unsigned captionId_ = 0;
    char* message_ = nullptr;
};

// The do-not-show-again rule of the editor's warnings: with the item off the question is not asked
// and the operation goes on (1); with it on the question is asked, the item becomes the opposite of
// the box (ticked turns it off, marked changed so that it is written at exit) and the operation
// goes on unless the answer was Cancel (0). The box counts even when Cancel closed the question.
int askUnlessTurnedOff(cfgbool& item, unsigned messageTextId, unsigned captionId, int withCancel, HWND parent = 0);

// String-table ids of the editor's undo warnings, asked through askUnlessTurnedOff with the items
// WarnUndoRedo, WarnUndoRedoLoseUndo and WarnUndoRedoSymlib.
constexpr unsigned msgCannotUndo = 29170;
constexpr unsigned msgCannotUndoLosesUndo = 29171;
constexpr unsigned msgLibraryChangeLosesUndo = 29193;

// File > Edit Library, Edit > Symbol and the part browser's Edit Symbol: the warning that editing
// a library loses the undo steps of the pages that show it, unless its box turned it off
// ("WarnUndoRedoSymlib"); true to go on.
bool confirmLibraryEditing(HWND parent);
