// Small helpers that the library entry dialogs share: row names, closing with a result, texts of
// the string table with a path put in.
#pragma once

#include "editor/foundation/gui/dialog.h"

#include <string>

class mgrUtils;

class genericLib;

namespace libentry {

// The text up to its first blank.
std::string namePart(const char* text);
// The field's text (at most size - 1 characters) up to its first blank.
std::string fieldName(dialog& d, int id, int size);
// The first row whose name part equals the name without regard to case; -1 when none (or empty).
int rowOfName(const choiceEntry* rows, int count, const std::string& name);
// "(name)" without its parentheses; any other text as it is.
std::string withoutParentheses(const std::string& name);
// The string-table text ("" when missing).
std::string resText(unsigned id);
// The string-table text with its "%s" replaced by the path (never used as a format).
std::string stringWithPath(unsigned id, const std::string& path);
// Ends the dialog with that result.
int closeWith(dialog& d, int result);
// Selects the first row of the list that begins with the field's first 40 characters.
void selectTyped(dialog& d, int fieldId, int listId);
// The library's path as a label shows it; "<new>" for a target library without a file yet.
std::string libraryShown(genericLib* library, bool isTarget);

// The commands of the list dialogs (Get, Copy Part, Get Symbol Graphics): a selection in 401 and
// OK go to apply, a double click is OK, Cancel ends with 2; with typingSelects, typing in 301
// selects the first row beginning with it and Select Lib (501) ends with 501.
int entryListCommand(dialog& d, int id, WPARAM code, bool typingSelects);
// Builds the target's names and the source's, and shows the source (without one the target's
// list stands for it): the number of rows shown.
int fillTargetAndSource(dialog& d, mgrUtils& lists, genericLib* target, genericLib* source, choiceEntry** targetNames,
                        int* targetCount, choiceEntry** sourceNames, int* sourceCount);

}  // namespace libentry
