// The parameters a subcircuit declares: every visible, non-empty attribute of its "SUBPARAM" parts,
// by subcircuit. The simulator netlister writes them on the subcircuit's header ("PARAMS: R=1k")
// and uses their defaults when it expands the templates of the subcircuit's instances.
//
// Parameters keep the order in which they were first met on the SUBPARAM parts (a later part that
// sets a parameter again changes its value, not its place), so netlists come out the same on
// every run.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// What the table needs of a netlist part record.
class subParamRecord {
public:
    struct attr {
        std::string name;
        std::string value;
        bool visible = true;
    };
    virtual ~subParamRecord() = default;
    // The record's "part" attribute, or its symbol name when it has none.
    virtual std::string partName() const = 0;
    virtual std::vector<attr> attributes() const = 0;
    // The value of an attribute of the record (null when it has none).
    virtual const std::string* findAttribute(const std::string& name) const = 0;
};

class subParamTable {
public:
    using params = std::vector<std::pair<std::string, std::string>>;  // upper-case name, default

    // Collects the subcircuit's parameters anew; a subcircuit without any keeps no entry.
    void build(const char* subcircuit, const std::vector<const subParamRecord*>* records);
    const params* find(const char* subcircuit) const;
    // Name may start with '@' or '&'. 1 and the default value, or 0.
    int lookup(const char* subcircuit, const char* name, std::string* value) const;
    // "PARAMS: A=1 B=2" (empty when nothing qualifies).
    void paramsText(const char* subcircuit, std::string& out) const;
    // The same for the parameters the part sets itself, with its values.
    void paramsTextForPart(const char* subcircuit, const subParamRecord& part, std::string& out) const;
    void clear() { table_.clear(); }

    // The key of a subcircuit name: letters and digits kept, others '_', upper case.
    static std::string keyOf(const char* subcircuit);

private:
    std::map<std::string, params> table_;
};
