// Symbols the model-library pages make and pass around: a symbol held together with the small
// library its index entry belongs to, its record text under another name, the attribute edits the
// subcircuit symbols get, and the bridge claims of the libraries the pages write.
//
// A library symbol cannot be copied as an object (its entry, body and ako links belong to its
// library), so a copy goes through its record text: written under the new name and read back into
// a one-symbol library of its own in a temporary file. What the record carries is exactly what a
// saved symbol keeps, so nothing is lost that a library would keep.
#pragma once

#include "editor/libraries/symlib.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class subcktLibrary;

// A symbol read from record text, with the temporary one-symbol library that holds its entry; the
// file goes with the object.
class heldSymbol {
public:
    // Null when the record cannot be written to a library or read back as a symbol of that name.
    static std::unique_ptr<heldSymbol> fromRecord(const std::string& name, const std::string& record);
    // A copy of the symbol under another name (null as above).
    static std::unique_ptr<heldSymbol> copyOf(libsymdef& symbol, const std::string& name);
    ~heldSymbol();
    heldSymbol(const heldSymbol&) = delete;
    heldSymbol& operator=(const heldSymbol&) = delete;

    libsymdef* symbol() const { return symbol_; }
    const std::string& name() const { return name_; }

private:
    heldSymbol() = default;
    std::unique_ptr<symlib> library_;
    libsymdef* symbol_ = nullptr;
    std::string name_;
    std::string file_;
};

// The "*symbol" record of the symbol with `name` in its header; empty when it cannot be written.
std::string symbolRecordAs(libsymdef& symbol, const std::string& name);

// Attribute edits of the pages: the value of a symbol attribute (null without it); set one,
// creating it with its layer's default display when missing; remove every attribute that is not
// a predefined one.
const char* symbolAttribute(const libsymdef& symbol, const char* name);
void setSymbolAttribute(libsymdef& symbol, const char* name, const char* value);
void removeSymbolAttribute(libsymdef& symbol, const char* name);
void removeFreeAttributes(libsymdef& symbol);
// PART and MODEL become the subcircuit's name; REFDES "X?" is added when missing and kept with the
// symbol (not a derived copy).
void nameSubcircuitSymbol(libsymdef& symbol, const std::string& name);

// The symbol made for one subcircuit from the sub-wizard's symbol: its record text, named after
// the subcircuit, with PART, MODEL and REFDES, the subcircuit's parameters passed through its
// template and the default nets of its optional terminals. `skipped` gets the parameter tokens
// that a template cannot hold. Empty when the copy cannot be made.
std::string subcircuitSymbolRecord(libsymdef& base, const std::string& name, const subcktLibrary& models,
                                   std::vector<std::string>* skipped);

// A symbol's pin count as a subcircuit fits it: pins whose float letter is not 'u', and of those
// the hidden ones.
std::pair<int, int> fittingPinCounts(const libsymdef& symbol);

// The bridge's claims of the library files the pages write (read and write); 1 when granted.
// Tests replace them.
namespace wizLibraryClaims {
extern int (*claim)(const std::string& path);
extern void (*release)(const std::string& path);
}  // namespace wizLibraryClaims
