// The editor dialogs' resources: the string-table texts of the shared choice lists, the pattern's
// messages and the question dialogs, and the templates of the question dialogs, given as layouts
// (dlglayout.h) and resolved with the dialog font of the moment. A program registers them after it
// started its screen, so that the layouts measure the font the screen draws with.
#pragma once

#include "editor/dialogs/dlglayout.h"

#include <vector>

// The layouts of the question dialogs ("DLGYN" and the six do-not-show templates).
std::vector<dlglayout::dialogLayout> questionLayouts();
// Registers the strings and the templates with the instance (0: the program), those of the library
// entry and symbol editor dialogs included.
void registerDialogResources(HINSTANCE instance = 0);
