#include "editor/netlist/schematicdesign.h"

#include "editor/netlist/schematicaccess.h"

int schematicNetlistDesign::pageCount() const { return sdPageCount(design_); }

page* schematicNetlistDesign::pageAt(int number) {
    page* pg = nullptr;
    if (number < 1 || number > pageCount()) return nullptr;
    const int rc = sdLoadPage(design_, number, &pg);
    return rc == 0 || rc == 2809 ? pg : nullptr;  // 2809: read with warnings, usable
}

std::string schematicNetlistDesign::fileName() const { return sdFilePath(design_); }

std::string schematicNetlistDesign::baseName() const {
    std::string p = sdFilePath(design_);
    const std::size_t slash = p.find_last_of('/');
    if (slash != std::string::npos) p.erase(0, slash + 1);
    const std::size_t dot = p.rfind('.');
    if (dot != std::string::npos) p.erase(dot);
    return p;
}

unsigned schematicNetlistDesign::setupFlags() const { return sdSetupFlags(design_); }

std::string schematicNetlistDesign::instanceText() const { return sdInstancePathText(design_); }

std::string schematicNetlistDesign::pathText() const {
    std::string text;
    if (!sdIsRoot(design_)) text = sdHierPathText(design_);
    return text;
}

std::string schematicNetlistDesign::crossReferencePath() const { return sdPathWithExtension(design_, ".xrf"); }

std::string schematicNetlistDesign::parentFileName() const {
    return sdParentFilePath(design_);
}

std::string schematicNetlistDesign::instanceName() const { return sdInstanceName(design_); }

bool schematicNetlistDesign::isTop() const { return sdIsRoot(design_); }

netlistDesign* makeNetlistDesign(schematic& d) { return new schematicNetlistDesign(d); }
void releaseNetlistDesign(netlistDesign* design) { delete design; }
