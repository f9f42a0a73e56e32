// Pins of library symbols renamed in the symbol editor, known while the open designs take the
// library it saved: a part whose symbol lost a pin of the old name has that connection carried to
// the pin of the new name instead of holding it for the old name's return.
#pragma once

#include <string>
#include <vector>

struct pinRename {
    std::string symbol;  // the symbol's name in its library
    std::string from;    // the pin's name before
    std::string to;      // and after
};

// The renames hold for the scope's life (scopes do not nest: an inner one replaces the outer's).
class pinRenameScope {
public:
    explicit pinRenameScope(std::vector<pinRename> renames);
    ~pinRenameScope();
    pinRenameScope(const pinRenameScope&) = delete;
    pinRenameScope& operator=(const pinRenameScope&) = delete;
};

// The pin's new name when a live scope renamed the pin of that symbol (names compared without
// case); null otherwise.
const char* renamedPin(const char* symbolName, const char* pinName);
