// The seven layout netlist formats: each one the generic run of layoutnetlist.h with its own name
// rules, section texts and record formats.
//   "pads"     *PADS-PCB* / *PART* / *NET* with *SIGNAL* lines and packed terminals / *END*
//   "pcad"     BOARD = <name>.pcb; PARTS value = ref; NETS name = ref/pin ... ;
//   "protel"   [ ref value ... ] per package, ( net ref-pin ... ) per net
//   "tango"    as protel, two empty lines in a package record instead of three
//   "cadstar"  .csp 23, the value split at ":" over two part lists, nets as pairs of terminals
//   "scicards" H1, L1, then P1/P2, P4 and N1 lines per package (no net section)
//   "larkspan" the suite's own board tool: *component lines with @attribute lines, *net lines
//   "edif", "quaro" EDIF 2 0 0 (edifnetlist.h)
#pragma once

#include <memory>
#include <string>

#include "editor/netlist/layout/layoutnetlist.h"

class padsNetlist : public pcbPsectionNsectionNetlist {
public:
    using pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist;
    bool isBadRefdes(const std::string& name) const override;
    bool isBadNetName(const std::string& name) const override;
    void header(std::string& out, netlistRunData& run) override;
    void partsBegin(std::string& out) override;
    int writeParts(std::string& out, const pbtree& packages) override;
    void netsBegin(std::string& out) override;
    int writeNets(std::string& out, sbtree& nets, netList& allNets) override;
    void trailer(std::string& out) override;
};

class pcadNetlist : public pcbPsectionNsectionNetlist {
public:
    using pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist;
    bool isBadRefdes(const std::string& name) const override;
    bool isBadNetName(const std::string& name) const override;
    void header(std::string& out, netlistRunData& run) override;
    void partsBegin(std::string& out) override;
    int writeParts(std::string& out, const pbtree& packages) override;
    void partsEnd(std::string& out) override;
    void netsBegin(std::string& out) override;
    int writeNets(std::string& out, sbtree& nets, netList& allNets) override;
};

class protelNetlist : public pcbPsectionNsectionNetlist {
public:
    using pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist;
    bool isBadRefdes(const std::string& name) const override;
    bool isBadNetName(const std::string& name) const override;
    int writeParts(std::string& out, const pbtree& packages) override;
    int writeNets(std::string& out, sbtree& nets, netList& allNets) override;

protected:
    virtual const char* partRecord() const { return "[\n%s\n%s\n\n\n\n]\n"; }
};

class tangoNetlist : public protelNetlist {
public:
    using protelNetlist::protelNetlist;

protected:
    const char* partRecord() const override { return "[\n%s\n%s\n\n\n]\n"; }
};

class cadsNetlist : public pcbPsectionNsectionNetlist {
public:
    using pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist;
    bool isBadRefdes(const std::string& name) const override;
    bool isBadNetName(const std::string& name) const override;
    void header(std::string& out, netlistRunData& run) override;
    int writeParts(std::string& out, const pbtree& packages) override;
    void netsBegin(std::string& out) override;
    int writeNets(std::string& out, sbtree& nets, netList& allNets) override;
    void trailer(std::string& out) override;
};

class scicardsNetlist : public pcbPsectionNsectionNetlist {
public:
    using pcbPsectionNsectionNetlist::pcbPsectionNsectionNetlist;
    bool isBadRefdes(const std::string& name) const override;
    bool isBadNetName(const std::string& name) const override;
    void header(std::string& out, netlistRunData& run) override;
    void partsBegin(std::string& out) override;
    int writeParts(std::string& out, const pbtree& packages) override;
    void instance(const pbtreeNode& package, std::string& out) override;
    const nlPartRec* partClass(const nlPartRec& part) override { return &part; }
};

class larkspanNetlist : public pcbPsectionNsectionNetlist {
public:
    larkspanNetlist(const netlistTool& tool, const std::string& designPath, layoutDesignExtras extras)
        : pcbPsectionNsectionNetlist(tool, designPath), extras_(std::move(extras)) {}
    bool isBadRefdes(const std::string& name) const override;
    bool isBadNetName(const std::string& name) const override;
    void header(std::string& out, netlistRunData& run) override;
    void header2(std::string& out, netlistRunData& run, std::int64_t stamp) override;
    int writeParts(std::string& out, const pbtree& packages) override;
    int writeNets(std::string& out, sbtree& nets, netList& allNets) override;
    void trailer(std::string& out) override;
    const nlPartRec* partClass(const nlPartRec& part) override { return &part; }

private:
    layoutDesignExtras extras_;
};

// The writer of the tool's name ("pads", "pcad", "protel", "tango", "cadstar", "scicards",
// "larkspan", "edif", "quaro", in any case) for the design at that path; null for a tool that is none of them.
std::unique_ptr<pcbPsectionNsectionNetlist> makeLayoutNetlist(const netlistTool& tool, const std::string& designPath,
                                                              const layoutDesignExtras& extras = {});
// A run's writer factory for layout tools (types 3 and 4) of the design at that path; every other
// type gets the standard writers.
netlistWriterFactory layoutNetlistWriter(const std::string& designPath, const layoutDesignExtras& extras = {});
