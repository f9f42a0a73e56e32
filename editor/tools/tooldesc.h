// Tool descriptions: how the editor talks to one outside tool (the netlist it writes for it, the
// change-order file it reads back, the reference/pin separator, the map files, the kind of
// netlist). One process-wide array holds them, loaded from the settings file section
// "Draftworks INTERFACES" at start-up, with the three built-in tools appended, and the changed
// ones written back at exit.
#pragma once

#include <string>

#include "editor/foundation/arrays.h"

// String-table numbers of this file.
constexpr int msgBadRefPinSep = 2980;  // "Reference/pin separator index must be 0 to 3: "

// The reference/pin separators by their index in the settings file: ".", "/", "-", " ".
constexpr int refPinSepCount = 4;
extern const char* const refPinSepTable[refPinSepCount];

// Kinds of netlist a description asks for.
enum toolType {
    toolPackagingOnly = 0,
    toolSimulator = 1,
    toolSimulatorParasitics = 2,
    toolLayoutChecked = 3,
    toolLayoutUnchecked = 4,
    toolXnf = 5,
    toolLvs = 6,
    toolDigitalSimulator = 7,
};

class toolDesc {
public:
    int dirty = 0;
    char* name = nullptr;  // owned; the settings key
    char* EXT = nullptr;   // owned texts; null when not set
    char* ECOEXT = nullptr;
    char* PAREX = nullptr;
    const char* REFPINSEP = nullptr;  // an entry of refPinSepTable, or null
    char* MAPFILE = nullptr;
    char* MAPFILE1 = nullptr;
    char* MAPFILE2 = nullptr;
    const char* outputExt[5] = {};  // static texts of the built-ins; null for the others
    int type = toolLayoutChecked;
    char* RDBEXT = nullptr;

    explicit toolDesc(const char* name);
    toolDesc(const toolDesc& other);  // deep copy of the settings fields; not dirty
    toolDesc& operator=(const toolDesc&) = delete;
    ~toolDesc();

    // Applies "KEY:value" items separated by white space; the text is changed in place. 0, or
    // msgBadRefPinSep when a REFPINSEP index outside 0 to 3 was refused (the other items still
    // apply and the separator stays as it was).
    int parse(char* text);
    // The item list of the set fields, each item followed by one blank.
    std::string format() const;
    // The same into a buffer: 0; msgElementTooLong (and an empty buffer) when it does not fit.
    int format(char* buffer, int size) const;

    void setExt(const char* ext);
    void setEcoExt(const char* ext);
    // Map file 0, 1 or 2; null for any other index.
    const char* mapFile(int i) const;
    // The default target kind: "PCB", "KELBOR" or the tool's name.
    const char* targetKind() const;
    // Index of the separator in refPinSepTable, -1 when unset.
    int refPinSepIndex() const;
};

// The array of descriptions; it never owns them (freeToolDescriptions deletes them).
class toolDescArray : public scalarArray {
public:
    toolDescArray() = default;

    int count() const { return size(); }
    toolDesc* descAt(int i) const;
    void appendDesc(toolDesc* desc);

    // The first description whose name equals the argument ignoring case, or null.
    toolDesc* findByName(const char* name) const;
    // Appends the descriptions of the settings file, then the built-ins. 0.
    int load();
    // Writes every dirty layout description back: 0, or 801 when one or more could not be written.
    int save() const;
    // Deletes every description and empties the array.
    void deleteAll();
};

// The process-wide array (null before loadToolDescriptions and after freeToolDescriptions).
toolDescArray* theToolDescArray();
// Start-up: creates and loads the FPGA configuration, then a new array of descriptions.
int loadToolDescriptions();
// Exit: saves and frees the array, then frees the FPGA configuration. 0.
int freeToolDescriptions();
