// The running program's open designs as the symbol window's library commands see them: the command
// context's design shell (the program's windows and lists), or, without a program, no designs and
// nothing shown.
#pragma once

#include <string>

#include "editor/document/opendesigns.h"

class genericLib;

openDesigns& programDesigns();
// True when an open design's symbol library list holds the library of that file.
bool openDesignUsesLibrary(const std::string& path);
// True when an open design's symbol or package library list holds that very library object.
bool openDesignListsLibrary(const genericLib* library);
