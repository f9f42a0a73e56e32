// The first stage of writing a part into a simulator netlist: its TEMPLATE attribute, a line in a
// small substitution language, is expanded over repeated passes (attribute references, conditional
// sections, the hierarchy marker). The pin stage (templatepins.h) then turns pin references into
// node names. The same expander formats the part values of layout netlists through a value map.
//
// The netlister's part records are reached through `expansionContext`: the expansion needs the
// part's attributes, its parent instance, its hierarchical path, its pins with their nets and a few
// settings of the run, and nothing else of the records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Message numbers of the template stages.
constexpr int tmplNoSuchPin = 2404;          // "No such pin"
constexpr int tmplSyntaxError = 2407;        // "Netlist syntax error"
constexpr int tmplBufferOverflow = 2408;     // "Buffer overflow"
constexpr int tmplAttribute = 2409;          // "Attribute"
constexpr int tmplSelfReference = 2462;      // "Self-referencing attribute" (status only)
constexpr int tmplEndAfterBackslash = 2496;  // "EOS after \\"
constexpr int tmplIllegalNetName = 2527;
constexpr int tmplIllegalPinName = 2528;

// Net flags the pin stage reads.
constexpr unsigned tmplNetAnalog = 0x1;
constexpr unsigned tmplNetPlNameSet = 0x2;   // reaches a named programmable-logic port or part
constexpr unsigned tmplNetHigh = 0x4;        // $D_HI
constexpr unsigned tmplNetLow = 0x8;         // $D_LO
constexpr unsigned tmplNetLogicPins = 0x10;  // logic-synthesis pins
constexpr unsigned tmplNetNoConnect = 0x80;
constexpr unsigned tmplNetFpgaPins = 0x100;

// Record flags of parts another tool implements.
constexpr unsigned tmplPartLogicFlow = 4;
constexpr unsigned tmplPartFpgaFlow = 16;

// Tool types the stages tell apart.
constexpr int tmplToolLayout = 6;

// What the pin stage needs of a net.
struct templateNet {
    std::string name;                     // the final name; empty when it has none yet
    std::string plName;                   // the programmable-logic name
    std::vector<std::string> names;       // its own (local) names
    std::vector<std::string> otherNames;  // its global names
    unsigned flags = 0;
};

// One member of a pin group: its name and the net of its connection (null when unconnected).
struct templatePin {
    std::string name;
    const templateNet* net = nullptr;
};

// One symbol pin: a plain pin has one member, a star pin ("*D") one per signal.
struct templatePinGroup {
    std::string name;
    std::vector<templatePin> members;
};

// One part record as the template stages see it. Attribute names are compared ignoring case.
class expansionContext {
public:
    virtual ~expansionContext() = default;

    // The record's own value of an attribute (blank or not), or null when it has none.
    virtual const std::string* findAttribute(std::string_view name) const = 0;
    // The part of the block instance this record lies in; null on the top level.
    virtual const expansionContext* parent() const = 0;
    // The hierarchical path in its printed form: every instance name followed by its separator
    // ("X1." inside instance X1); empty on the top level.
    virtual std::string pathText() const = 0;
    virtual int toolType() const = 0;
    // The record's design is netlisted hierarchically (one subcircuit per block).
    virtual bool hierarchicalNetlist() const = 0;
    // The default text of a subcircuit parameter that the record's design declares, looked up
    // under the design's base name with the parameter name upper-cased and without "@" or "&".
    // False when the design has no parameter table or no such parameter.
    virtual bool subcircuitParameter(const std::string& upperName, std::string& defaultText) const = 0;
    // The "PARAMS:" text of the subcircuit parameter list with this record's values.
    virtual std::string parameterList() const = 0;
    // The pin groups of the record, in symbol order, read one by one. A netlist record answers
    // from its own pins: listing them as templatePinGroup copies cost each record an array per
    // pin and a copy of every member name. The defaults read pinGroups().
    virtual std::size_t pinGroupCount() const { return pinGroups().size(); }
    virtual std::string_view pinGroupName(std::size_t group) const { return pinGroups()[group].name; }
    virtual std::size_t pinMemberCount(std::size_t group) const { return pinGroups()[group].members.size(); }
    virtual std::string_view pinMemberName(std::size_t group, std::size_t member) const {
        return pinGroups()[group].members[member].name;
    }
    // The net of the member's connection; null when it is unconnected.
    virtual const templateNet* pinMemberNet(std::size_t group, std::size_t member) const {
        return pinGroups()[group].members[member].net;
    }
    // The pin groups of a record that holds them as a list; none by default.
    virtual const std::vector<templatePinGroup>& pinGroups() const;
    // A key of the settings section "SUBCKT SETTING" of the run; false when it is not present.
    virtual bool subcircuitSetting(const char* key, std::string& value) const = 0;
    virtual unsigned recordFlags() const = 0;

    // Where messages about the record point.
    virtual long x() const = 0;
    virtual long y() const = 0;
    virtual int pageNumber() const = 0;
    virtual std::string implementationText() const = 0;
    virtual std::string instanceKey() const = 0;
};

// The translation of texts a layout netlist gives the expander (its value map).
class templateValueMap {
public:
    virtual ~templateValueMap() = default;
    // False when the map holds no translation of the text.
    virtual bool translate(const std::string& text, std::string& out) const = 0;
};

// Length of an attribute name at the start of the text (a letter, then letters, digits, "_" and
// "$"; bytes above 127 are not letters); -1 when the text is empty or does not begin with a
// letter, -2 when the name would be longer than 99 characters. The name goes to `name`.
int scanAttributeName(std::string_view text, std::string& name);

// Expands a template into `out` (at most size - 1 characters). Returns 0 or the last message
// number set (2407, 2408, 2409). Netlist lines pass 4,096 and quoting off.
int expandTemplate(const expansionContext& part, std::string_view tmpl, std::string& out, std::size_t size,
                   const templateValueMap* valueMap, bool quoting);

// The expanded value of one attribute of the part (of its subcircuit parameters, of the instance
// it lies in), or false for none. `status` receives 0 or a message number.
bool expandAttribute(const expansionContext& part, std::string_view name, std::string& out, std::size_t size,
                     const templateValueMap* valueMap, int& status, bool quoting);

// The text standing for a subcircuit parameter the part does not carry itself; true when it is
// not empty.
bool parameterValue(const expansionContext& part, std::string& out, std::string_view name,
                    const std::string& defaultText);

// The attribute names whose values are being expanded on this thread, outermost first: empty
// between calls.
const std::vector<std::string>& expansionStack();

// The name of a part in messages: the first of "component", "part", "pkgref" with a value.
std::string templatePartName(const expansionContext& part);

// Reports a message located at the part (through the netlist reporter).
void reportTemplateMessage(const expansionContext& part, int number, const std::string& text);
