// The board netlist: the circuit of a routed board as it was laid out. From the layout tool's
// component dump it learns which parts sit on the board, through the package map the schematic
// part and package of each, and from the transmission-line file which pins each signal touches.
// It writes one device per part gate through the part's simulator template, buffer devices for the
// pins of parts without a model, fix-up resistors for floating pins and (with lines) the routing.
//
// What it needs of the design's libraries is behind `boardLibraries`: a part's symbol (its
// attributes and pins) and its package definition by part name, and a package type's pinout from
// a layout pin number to the gate and the pin name there.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/netlist/templateexpand.h"
#include "editor/tools/signal/boardinputs.h"
#include "editor/tools/signal/tlnfile.h"

class toolDesc;
class nameMap;

namespace boardnames {
constexpr const char* dumpExtension = ".dmp";
constexpr const char* templateAttribute = "template";
constexpr std::size_t templateBufferSize = 4096;
}  // namespace boardnames

struct boardSymbolPin {
    std::string name;
    int floatType = 'n';  // 'n' own node, 'r' fixed with a resistor, 'e' the pin-model map, other: left
};

// A symbol as the board netlist reads it: its attributes (TEMPLATE, ipin(...), ...) and pins.
struct boardSymbol {
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<boardSymbolPin> pins;
};

// One pin of a package type's pinout.
struct boardPinoutEntry {
    std::string number;  // the layout pin number
    std::string gate;    // empty: the part has one gate
    std::string pin;     // the pin name within the gate
};

// A package definition: its package types (names compared ignoring case) and their pinouts.
struct boardPackageDef {
    std::vector<std::pair<std::string, std::vector<boardPinoutEntry>>> types;

    bool hasPackageType(const std::string& type) const;
    // The gate and pin name of a layout pin number of the type; false when the pinout lacks it.
    bool pinNumber(const std::string& type, const std::string& number, std::string& gate, std::string& pin) const;
};

class boardLibraries {
public:
    virtual ~boardLibraries() = default;
    // Null when the libraries have none of that part name.
    virtual const boardSymbol* findSymbol(const std::string& partName) const = 0;
    virtual const boardPackageDef* findPackageDef(const std::string& partName) const = 0;
};

// A part gate on the board, as the template stages see it.
class boardPartRec : public expansionContext {
public:
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<std::pair<std::string, std::string>> extraPairs;
    std::vector<templatePinGroup> groups;
    std::vector<int> connected;  // per group
    int tool = 0;

    const std::string* findAttr(const std::string& name) const;
    void setAttr(const std::string& name, const std::string& value);

    const std::string* findAttribute(std::string_view name) const override;
    const expansionContext* parent() const override { return nullptr; }
    std::string pathText() const override { return std::string(); }
    int toolType() const override { return tool; }
    bool hierarchicalNetlist() const override { return false; }
    bool subcircuitParameter(const std::string&, std::string&) const override { return false; }
    std::string parameterList() const override { return std::string(); }
    const std::vector<templatePinGroup>& pinGroups() const override { return groups; }
    bool subcircuitSetting(const char*, std::string&) const override { return false; }
    unsigned recordFlags() const override { return 0; }
    long x() const override { return 0; }
    long y() const override { return 0; }
    int pageNumber() const override { return 1; }
    std::string implementationText() const override { return std::string(); }
    std::string instanceKey() const override { return std::string(); }
};

struct boardPackage {
    std::string layoutName;
    std::string partName;
    const boardPackageDef* definition = nullptr;
    std::string packageType;
};

struct boardComponent {
    std::string reference;
    std::string partName;
    int noModel = 0;
    int singleGate = 0;
    const boardSymbol* symbol = nullptr;
    std::unique_ptr<boardPartRec> base;
    std::vector<std::unique_ptr<boardPartRec>> gates;
};

class tlnBoardNetlist : public tlnFile {
public:
    // `status` is 0, or 1 for a family name the table does not have. The libraries and the
    // reporter must outlive the object.
    tlnBoardNetlist(const std::string& modelBase, const pathName& tlnPath, const char* minLength,
                    const std::string& outputPath, const toolDesc* tool, const std::string& translatorText, int* status,
                    viewerLink* link, int withoutLines, const char* familyName, const boardLibraries& libraries,
                    boardReporter report);
    ~tlnBoardNetlist();

    // 0, a message number, or -1 for a gate record without a template.
    int generate();

    boardComponent* findComponent(const std::string& reference) const;
    // By layout name, made when missing; with byPartName 1 by part name, never made.
    boardPackage* findPackage(const std::string& name, int byPartName = 0);

    // Records passed over while reading (short dump lines, ".apm" lines, pins a pinout lacks).
    const layoutReadNotes& notes() const { return notes_; }
    const std::vector<std::unique_ptr<boardComponent>>& components() const { return components_; }

private:
    int readDump(const nameMap& packageMap);
    void nameSignalPins(const std::string& netName);
    void connectDevicePins();
    void connectOtherPins();
    int writeDevices(zfile& out, std::string& alias);
    boardPartRec* gateFor(boardComponent& c, const std::string& gate);
    templateNet* node(const std::string& name);
    void joinMember(boardPartRec& rec, std::size_t group, const std::string& nodeName);
    std::string replaceExtension(const std::string& path, const char* ext) const;

    std::string modelBase_;
    std::string outputPath_;
    const toolDesc* tool_ = nullptr;
    std::string translatorText_;
    std::vector<std::unique_ptr<boardPackage>> packages_;
    std::vector<std::unique_ptr<boardComponent>> components_;
    std::deque<templateNet> nodeStore_;
    std::unordered_map<std::string, templateNet*> nodes_;  // lower-case name
    int withoutLines_ = 0;
    int toolKind_ = 0;
    const logicFamily* family_ = nullptr;
    const boardLibraries& libraries_;
    boardReporter report_;
    std::vector<modellessPin> modelless_;
    std::vector<std::string> floating_;  // nodes that get a fix-up resistor
    layoutReadNotes notes_;
};

class symdef;
class pkgdef;

// What a library symbol gives the board netlist: its default attributes and its pins with their
// floating letters.
boardSymbol boardSymbolOf(const symdef& symbol);
// A library package's types (one entry per name of a type's comma list) with the gate and pin
// name of each gate pin number. Shared pins are not listed: they belong to no gate, and an empty
// gate would make a many-gate part single-gate.
boardPackageDef boardPackageOf(const pkgdef& package);
