// Message numbers of a symbol that cannot be found or changed its type, shared by the page file
// section (page.h), which meets them while reading, and the symbol-drawn items (symitems.h), which
// meet them while resolving their symbols again.
#pragma once

constexpr int msgCannotFindSymbol = 2814;    // "Cannot find symbol:"
constexpr int msgNoUnknownSymbol = 2823;     // "Unable to find symbol for unknown symbols"
constexpr int msgSymbolTypesChanged = 2941;  // "Symbol type(s) have changed.  Fixup was done"
