// The board tool's netlist run of the change-order tests (see boardrun.h); no tests of its own.
#include "editor/eco/tests/boardrun.h"

#include <map>

#include "editor/netlist/layout/layoutformats.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/schematicdesign.h"
#include "editor/netlist/tests/simrunfixture.h"

namespace ecotest {

// The view adapts the open design for the netlister, and the writer factory is given the file the
// design was read from.
int boardNetlistWithXref(schematic& design, const std::string& file) {
    nltest::quietShell shell;
    netlistTool tool;
    tool.type = toolLayoutXref;
    tool.name = "LARKSPAN";
    tool.ext = ".lnl";
    schematicNetlistDesign view(design);
    netlistRunOptions o;
    o.writerFactory = layoutNetlistWriter(file);
    return runNetlister(tool, view, shell, o);
}

std::string designNets(schematic& design) {
    nltest::quietShell shell;
    netlistTool tool;
    tool.name = "KELBOR";
    schematicNetlistDesign view(design);
    netlistRunOptions o;
    // With write and report off the run serves to fill ctx, which outlives it and is read
    // afterwards.
    o.write = false;
    o.report = false;
    connCtx ctx;
    runNetlister(tool, view, shell, o, &ctx);
    // The map sorts by net name. Pins without a net are passed over, and a net gathers its pins in
    // record order, so A with R1.1 and R2.1 comes out as "A: R1.1 R2.1".
    std::map<std::string, std::string> nets;
    for (const auto& r : ctx.parts.records)
        for (const pinGroup& g : r->pins)
            for (const auto& m : g.members)
                if (const net* n = ctx.nets.netOf(m.conn)) nets[n->name] += " " + r->pairValue("REFDES") + "." + m.name;
    std::string out;
    for (const auto& [name, pins] : nets) out += name + ":" + pins + "\n";
    return out;
}

}  // namespace ecotest
