// What the message subsystem needs of the running program: its profile, its title, its main
// window and its message box, as an application object gives them.
//
// Application profile: the program's own .ini file, "<program>.ini" (the running program's file
// name, e.g. "draftwell.ini"), in the user's configuration folder ($XDG_CONFIG_HOME/kelbor, else
// ~/.config/kelbor; platform/base/profile.h reads and writes it, and makes the folder on the
// first write). Sections and keys are the program's; the messages subsystem keeps its remembered
// answers in section "Donot Show Dialog".
#pragma once

#include "platform/base/types.h"

#include <string>

// The profile's bare file name, "<program>.ini".
std::string msgAppProfileFile();
// The value of key in section of the application profile; `defaultValue` (null: "") when the key
// is missing.
std::string msgAppGetProfileString(const char* section, const char* key, const char* defaultValue);
// Sets key in section of the application profile; true when the file holds the value afterwards.
bool msgAppWriteProfileString(const char* section, const char* key, const char* value);

// The program's title: string 57344 of its string table, else the running program's file name.
std::string msgAppTitle();

// The program's main window, which the program names once it has made it (0: none). Boxes and
// dialogs of the subsystem are owned by it, and the do-not-show-again box is laid out against its
// client area (the screen's when there is none).
void msgSetMainWindow(HWND window);
HWND msgMainWindow();  // 0 when none was named or it is gone

// A message box with the program's title as caption, owned by the main window, with `style`
// unchanged. `helpId` is the help context of the box; no help is shown for it on this system.
// Returns the id of the button chosen.
int msgAppMessageBox(const char* text, UINT style, UINT helpId);
