// What the board netlist reads beside a routed board: the layout tool's component dump (".dmp"),
// the alternate pin models (".apm") of parts without a simulation model, and the logic-family
// table whose buffer devices stand in for those parts' pins.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/tools/signal/layoutlines.h"

namespace boardmsg {
constexpr int unsupportedFormat = 2445;   // "Unsupported PCB format specified"
constexpr int noPartMap = 2446;           // "No part/device map table generated"
constexpr int invalidPackageType = 2450;  // "Invalid or undefined package type "
constexpr int fixedFloatingPin = 2451;    // "Fixed floating pin "
constexpr int noModel = 2452;             // "No model available for component "
constexpr int noAlternateFile = 2454;     // "Alternate pin model file not found"
constexpr int invalidApm = 2456;          // "Invalid format in .apm file"
}  // namespace boardmsg

// The text of a message number above ("" for another).
std::string boardMessageText(int number);
// The message's text followed by what it is about (a blank between them where the text has none).
std::string boardMessage(int number, const std::string& about);

// Receives a message number and its whole text (the message's text and what it is about).
using boardReporter = std::function<void(int number, const std::string& text)>;

struct logicFamily {
    const char* name;
    const char* inputModel;
    const char* outputModel;
    const char* power;
    const char* ground;
};
// The families, ending with a row whose name is null; the first ("LS") is the default.
extern const logicFamily logicFamilies[];
// The row of the name (ignoring case); null when the table has none.
const logicFamily* findLogicFamily(const std::string& name);

// The layout tool kinds of the board netlist: 1 PADS, 2 PCAD, 3 TANGO, 4 FENNICK, 0 another tool.
int boardToolKind(const std::string& toolName);

// One line of the component dump.
struct boardDumpLine {
    std::string reference;
    std::string layoutType;
    std::string value;        // PADS: after the first comma of the type field
    std::string tolerance;    // PADS: after the second
    std::string packageType;  // PADS: the package field up to its first ":"
    bool hasValue = false;
    bool hasTolerance = false;
};

// Reads the dump (lines beginning with "*" are comments): reference, type field, package field.
// The PADS type field is "type[,value[,tolerance]]"; other boards' fields are taken whole. 0; 1
// after reporting 2445 for a tool kind whose dump is not known (FENNICK, 0). A line without its
// type field is skipped and noted. A missing file gives no lines.
int readComponentDump(const std::string& path, int toolKind, std::vector<boardDumpLine>& out,
                      const boardReporter& report, layoutReadNotes* notes = nullptr);

// The alternate pin models: blocks "DEVICE name", "FAMILY family", "PIN pin type".
class alternateModelFile {
public:
    // False when the file cannot be read.
    bool load(const std::string& path);
    // The pin's type ("I", "O", "ITRI", "OTRI" or "B") in the block of the device (ignoring
    // case); the block's FAMILY line sets `family`. 0; 2452 when no block names the device; 2456
    // for a DEVICE or FAMILY line without its name, a family the table does not have, or a block
    // that ends before the pin's PIN line.
    int lookup(const std::string& device, const std::string& pin, std::string& type, const logicFamily*& family,
               layoutReadNotes* notes = nullptr) const;

private:
    std::vector<std::string> lines_;
};

// A pin of a part without a model that lies on an extracted signal.
struct modellessPin {
    std::string reference;
    std::string pin;
    std::string partName;
    std::string node;  // empty: the pin is passed over
};

// The buffer device of one pin for its type (ignoring case); empty for "B" and unknown types.
std::string alternateDeviceText(const std::string& reference, const std::string& pin, const std::string& type,
                                const logicFamily& family, const std::string& node);

// The alternate device models of the pins into `out`: nothing while there are none; 2454 when the
// ".apm" file cannot be read; otherwise the header and one device per pin, and the status of the
// last pin looked up (each non-zero status reported with "Part %s pin %s").
int writeAlternateModels(std::string& out, const std::string& apmPath, const std::vector<modellessPin>& pins,
                         const logicFamily*& family, const boardReporter& report);

// A pinout's pin name as the part's pin: "\RESET\" becomes "RESETbar".
std::string boardPinName(const std::string& pinoutName);
