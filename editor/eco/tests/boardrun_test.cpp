// The board tool's netlist run of the change-order tests (see boardrun.h); no tests of its own.
#include "editor/eco/tests/boardrun.h"

#include "editor/netlist/layout/layoutformats.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/schematicdesign.h"
#include "editor/netlist/tests/simrunfixture.h"

namespace ecotest {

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

}  // namespace ecotest
