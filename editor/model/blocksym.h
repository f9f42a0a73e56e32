// The private symbol of a hierarchical block: a rectangle outline with pins on its edges, generated
// from the interface ports of the block's child design and reshaped by the block's own operations.
// It never comes from or goes to a symbol library as it is: its record inside the block's record is
// the symbol record of the libraries, which they read and write for the model
// (`blockSymbolRecords`, installed by the libraries), and the symbol a block hands to a library is
// built by the libraries from the description `block::makeLibrarySymbol` gives.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/draw/gprim.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/symdef.h"

class zfile;
class zrect;

// One interface port of a child design: its name and kind ('i' input, 'o' output, 'b' both).
struct blockPort {
    std::string name;
    int kind = 'b';
};

class blockSymbol : public symdef {
public:
    std::string name;
    std::string description;
    int type = 'p';
    point originPoint{};
    int width = 40;  // the bounding size, kept equal to the outline's
    int height = 100;
    pindefArray pins;   // owned
    attrList defaults;  // owned attributes
    std::vector<std::pair<std::string, std::string>> views;
    std::vector<std::unique_ptr<gprim>> graphics;  // the outline rectangle first

    blockSymbol() = default;
    ~blockSymbol() override;

    // A deep copy of another symbol's pins, attributes, views and graphics.
    void copyFrom(const blockSymbol& other);
    // The outline (the first graphic when it is a rectangle), or null.
    zrect* outline() const;
    // The outline becomes (0, 0)-(w, h) on the SYMBOLS layer (replacing the first graphic) and
    // the bounding size (w, h).
    void setOutline(int w, int h);
    int setView(const char* viewName, const char* value);
    // The index of the pin of that name (without regard to case), -1 when none.
    int findPin(const char* pinName) const;
    // Takes the pin at the index out (and deletes it); 1 for an index outside the pins.
    int removePin(int index);
    // A hidden pin's net among the symbol's attributes, as a library symbol keeps it.
    attribute* findImplicitPinAttr(const char* pinName) const override;
    void setImplicitPin(const char* pinName, const char* value, bool remove) override;

    int typeLetter() const override { return type; }
    point origin() const override { return originPoint; }
    const pindefArray* pinArray() const override { return &pins; }
    const attrList* defaultAttributes() const override { return &defaults; }
    void placedBox(box* out, point anchor, int mirror, int angle) const override;
    const char* viewValue(const char* viewName) const override;
    // The outline and the pins.
    void drawPlaced(drawenv* dev, point anchor, int mirror, int angle, int mode, int colourLayer) const override;
    void drawPlacedNumbered(drawenv* dev, point anchor, int mirror, int angle, int mode, int colourLayer,
                            const constStringArray* pinNumbers) const override;
};

// The symbol record of a block's private symbol, read and written by the libraries.
class blockSymbolRecords {
public:
    virtual ~blockSymbolRecords() = default;
    // Writes the "*symbol" record; 0 or a write error.
    virtual int write(zfile& file, const blockSymbol& symbol) = 0;
    // Reads the record whose first line is `line`; on success `line` receives the first line
    // after it (empty at the end of the file). 0 or the reader's message number.
    virtual int read(zfile& file, std::string* line, blockSymbol* symbol) = 0;
};
blockSymbolRecords* setBlockSymbolRecords(blockSymbolRecords* records);
blockSymbolRecords* currentBlockSymbolRecords();

// The Change Pin dialog of a block's pin (the dialogs supply it; without one a pin edit answers
// Cancel).
class blockPinDialogHook {
public:
    enum : int { cancel = 0, ok = 1, attributes = 501 };
    virtual ~blockPinDialogHook() = default;
    // Edits the pin in place; the exit code.
    virtual int run(pindef* pin, blockSymbol* symbol) = 0;
};
blockPinDialogHook* setBlockPinDialog(blockPinDialogHook* dialog);
blockPinDialogHook* currentBlockPinDialog();

// The Set Up Block dialog: the child design's file, its folder, the family and the implementation.
struct blockSetupRec {
    std::string fileName;
    std::string path;
    std::string family;
    std::string implementation;
};
class blockSetupDialogHook {
public:
    enum : int { cancel = 0, ok = 1, views = 501 };
    virtual ~blockSetupDialogHook() = default;
    // Edits the record; the exit code.
    virtual int run(blockSetupRec* record) = 0;
};
blockSetupDialogHook* setBlockSetupDialog(blockSetupDialogHook* dialog);
blockSetupDialogHook* currentBlockSetupDialog();
