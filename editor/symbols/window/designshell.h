// The running program's side of the library change propagation (editor/document/libchange.h): the
// open designs of its list, the design windows that show their pages, the status line, the marker
// libraries and the part libraries of the settings. The symbol window's save and the tool link's
// library requests reach the open designs through it.
#pragma once

#include <string>

#include "editor/document/opendesigns.h"

// The program's open designs (valid for the whole run; without a program installed it lists none).
openDesigns& programOpenDesigns();
// True when an open design's symbol library list holds the library of that file.
bool openDesignUsesLibrary(const std::string& path);
