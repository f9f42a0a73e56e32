// The libraries' side of hierarchical blocks: the private symbol of a block is written and read in
// the libraries' "*symbol" record form inside the block's record, and the symbol a block hands to
// a symbol library is made here from the description the block gives.
#pragma once

#include <memory>

#include "editor/libraries/symlib.h"
#include "editor/model/blocksym.h"

// The symbol record of a block's private symbol, through the library's symbol class.
class librarySymbolRecords : public blockSymbolRecords {
public:
    int write(zfile& file, const blockSymbol& symbol) override;
    int read(zfile& file, std::string* line, blockSymbol* symbol) override;
};

// Installs the record reader and writer the page model uses for blocks (the program calls it at
// start-up, with the other library hooks).
void installBlockSymbolRecords();

// A library symbol with the description's name, type, attributes, views, pins and graphics (the
// pins and graphics copied); it belongs to no library until the caller saves it into one.
std::unique_ptr<libsymdef> librarySymbolFrom(const blockSymbol& description);
// The description of a library symbol (copies of its pins, attributes, views and graphics).
void blockSymbolFrom(const libsymdef& symbol, blockSymbol* out);
