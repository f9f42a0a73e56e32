// Kept apart from bomreport.cpp: the netlister's headers and the change-order file's name some of
// the same message numbers differently.
#include "editor/eco/bomreport.h"
#include "editor/netlist/layout/layoutformats.h"
#include "editor/netlist/netlistdesign.h"

int layoutNetlistSource(netlistDesign& design, const netlistTool& boardTool, netlistShell& shell, std::string& path) {
    netlistTool tool = boardTool;
    tool.type = toolLayout;
    tool.name = "LARKSPAN";
    tool.ext = ".tmp";
    path = designFileWithExtension(design, tool.ext);
    netlistRunOptions o;
    o.writerFactory = layoutNetlistWriter(design.fileName());
    return runNetlister(tool, design, shell, o);
}
