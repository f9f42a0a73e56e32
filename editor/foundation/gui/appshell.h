// What the editor's foundation takes from the editor's application shell: the main window, the
// module that holds the program's resources, and the help object. The shell fills these in at
// start-up; until then the foundation works with no main window, the program's own resources and
// no help.
//
// - The main window is the one the program names for its messages (messages/application.h,
//   msgSetMainWindow), so boxes and dialogs of every subsystem are owned by the same window.
// - The help object is the ui layer's help provider (platform/ui/help.h, ui::setHelpProvider): a
//   dialog with a help context shows its topic through it, for the main window.
// - Keyboard routing for modeless dialogs happens in the program's own message loops through the
//   ui layer (ui::addModelessDialog), before messages are translated.
#pragma once

#include "platform/base/types.h"

// The program's main window; 0 when there is none (yet).
HWND appMainWindow();

// The module whose resources (templates, strings, cursors) the editor loads: the one set with
// setResourceModule, else the program's own instance.
HINSTANCE resourceModule();
// 0 goes back to the program's own instance.
void setResourceModule(HINSTANCE module);

// Shows topic `context` of the program's help for the main window; false when there is no help
// object or it could not show the topic.
bool appHelpAvailable();
bool appShowHelpTopic(int context);
