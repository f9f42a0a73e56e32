// The editor's message boxes: texts from the program's string table or ready texts, each family
// with a fixed icon, sound, button set and answer.
//
// Every box sounds its beep first, then asks MessageBox with MB_SETFOREGROUND and MB_TASKMODAL
// added; a null owner becomes the program's main window (no owner when there is none). The "Id"
// forms load the text by string id, the "Text" forms take it ready; both take the caption's string
// id (0: the default caption), the owner and, for the questions, the default button. The plain
// forms take (caption, text, owner[, default button]).
//
// Answers: OK/Cancel boxes IDOK (1) or IDCANCEL (2); the question boxes 701 for Yes, 702 for No
// and IDCANCEL (2) for Cancel; any other answer of the box is passed on as it is.
#pragma once

#include "platform/base/types.h"

constexpr int answerYes = 701;
constexpr int answerNo = 702;

// The caption of boxes whose caption id is 0: "Quaro" until start-up sets the program's own. The
// text is not copied: it must live as long as it is the default.
const char* defaultCaption();
void setDefaultCaption(const char* caption);

// LoadString of the resource module into buffer (at most size - 1 characters and a NUL; "" when
// there is no such string); returns the buffer.
char* loadResString(unsigned id, char* buffer, int size);

// Question icon and sound; OK and Cancel; default button 2 makes Cancel the default.
int confirmOkCancel(const char* caption, const char* text, HWND owner, int defaultButton = 1);
int confirmOkCancelId(unsigned textId, unsigned captionId = 0, HWND owner = 0, int defaultButton = 1);
int confirmOkCancelText(const char* text, unsigned captionId = 0, HWND owner = 0, int defaultButton = 1);

// Exclamation icon, question sound; OK and Cancel.
int warnOkCancel(const char* caption, const char* text, HWND owner, int defaultButton = 1);
int warnOkCancelId(unsigned textId, unsigned captionId = 0, HWND owner = 0, int defaultButton = 1);

// Information icon (asterisk sound); OK.
int infoBox(const char* caption, const char* text, HWND owner);
int infoBoxId(unsigned textId, unsigned captionId = 0, HWND owner = 0);
int infoBoxText(const char* text, unsigned captionId = 0, HWND owner = 0);

// Exclamation icon and sound; OK; the system's caption ("Error").
int errorBox(const char* text, HWND owner);
int errorBoxId(unsigned textId, HWND owner);

// Question icon and sound; Yes and No (default 2: No). 701 Yes, 702 No.
int askYesNo(const char* caption, const char* text, HWND owner, int defaultButton = 1);
int askYesNoId(unsigned textId, unsigned captionId = 0, HWND owner = 0, int defaultButton = 1);
int askYesNoText(const char* text, unsigned captionId = 0, HWND owner = 0, int defaultButton = 1);

// Question icon and sound; Yes, No and Cancel (default 2: No, 3: Cancel). 701, 702, 2.
int askYesNoCancel(const char* caption, const char* text, HWND owner, int defaultButton = 1);
int askYesNoCancelId(unsigned textId, unsigned captionId = 0, HWND owner = 0, int defaultButton = 1);
int askYesNoCancelText(const char* text, unsigned captionId = 0, HWND owner = 0, int defaultButton = 1);

// Boxes for the program's own failures, not tied to a window: no owner, no sound, exclamation
// icon, OK, MB_TASKMODAL, the system's caption. The text of string `id` (or of the catalogue
// message, messages/emitters.h msgText) with `append` directly after it when not null.
int errorBoxIdAppend(unsigned id, const char* append);
int catalogueErrorBox(const char* module, unsigned long id, const char* append);
