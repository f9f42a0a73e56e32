// The running program's side of the library change propagation (editor/document/libchange.h): the
// open designs of its list, the design windows that show their pages, the status line, the marker
// libraries and the part libraries of the settings. The symbol window's save and the tool link's
// library requests reach the open designs through it, as the command context's `designShell`, and
// the symbol window's Push through the context's `openSymbolSchematic`.
#pragma once

#include <string>

#include "editor/document/opendesigns.h"

// The program's open designs (valid for the whole run; without a program installed it lists none).
openDesigns& programOpenDesigns();
// Push from the symbol window: an existing schematic opens in a design window of its own; a new one
// is made with an interface port per pin of the symbol and written at once under its name, so the
// window and the symbol's view name the same file. 1 when a window opened.
class libsymdef;
int openSymbolSchematic(const std::string& path, const libsymdef& symbol, bool isNew);
