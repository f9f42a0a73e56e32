// The EDIF 2 0 0 netlists of board-layout tools: "edif" and "quaro" (the suite family's own layout
// tool, which adds layout properties to every instance). Both run the generic layout run of
// layoutnetlist.h and write nested, indented forms: a library of one cell per distinct part
// value, a top cell whose contents hold one instance per package and one net per net, and the
// design statement.
//
// Every name written where EDIF expects an identifier is legal: a name that is not becomes
// "EDIF_<n>" (warning 2497), the same replacement wherever that name appears in one run, so a
// cell's ports and the nets' port references still meet. The counters of a writer (replacement
// names, instance time stamps) start at 0 with every run, so a run's text never depends on the
// runs before it.
#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "editor/netlist/layout/layoutnetlist.h"
#include "editor/netlist/pldedif.h"

constexpr int msgIllegalEdifName = 2497;         // "Translating illegal name %s to %s"
constexpr int msgNoPinAssignmentForType = 2483;  // "No pin assignment for package type %s for symbol %s"

// The indent unit of an "edifindent" value: the text between its two double quotes, every
// character a blank unless it is all blanks and tabs; empty for any other value.
std::string edifIndentUnit(const std::string& setting);
// The property name of an attribute name: empty for "ipin..." names (no property); `changed`
// tells whether the name had to change.
std::string edifPropertyName(const std::string& name, bool& changed);

class edifNetlist : public pcbPsectionNsectionNetlist {
public:
    edifNetlist(const netlistTool& tool, const std::string& designPath);

    void beginRun() override;
    std::string legalName(const std::string& name, bool& changed) override;
    void header(std::string& out, netlistRunData& run) override;
    void partsBegin(std::string& out) override;
    int writeParts(std::string& out, const pbtree& packages) override;
    void netsBegin(std::string& out) override;
    int writeNets(std::string& out, sbtree& nets, netList& allNets) override;
    void netsEnd(std::string& out) override;
    void instance(const pbtreeNode& package, std::string& out) override;
    void notePart(const std::string& value, const nlPartRec& part) override;
    const nlPartRec* partClass(const nlPartRec& part) override { return &part; }

protected:
    // The warning for a cell whose record has a package but no package type the package lays out.
    virtual void warnNoPackageType(const nlPartRec& rec, const std::string& value);
    // The instance's properties (depth already one deeper than the instance).
    virtual void instanceProperties(const pbtreeNode& package);
    void property(const std::string& name, const std::string& value);
    // The name as an identifier: legal, with "&" when it does not begin with a letter.
    std::string identifier(const std::string& name);
    // The package value map's translation of the value, else the value.
    std::string mappedValue(const std::string& value) const;
    edifFile edif_;

private:
    void cell(const std::string& value, const nlPartRec& rec);
    void joinedNet(const std::string& name, const net& n);
    std::map<std::string, const nlPartRec*, pldLessNoCase> cells_;
    std::unordered_map<std::string, std::string> legalNames_;
    std::string designName_;
    unsigned nameCounter_ = 0;
};

class quaroNetlist : public edifNetlist {
public:
    using edifNetlist::edifNetlist;
    void beginRun() override;

protected:
    void warnNoPackageType(const nlPartRec& rec, const std::string& value) override;
    void instanceProperties(const pbtreeNode& package) override;

private:
    unsigned stampCounter_ = 0;
};
