// The schematic document as a netlisting run sees it: a run starts from a design read from its
// file. Pages are loaded when the run asks for them (and stay loaded, as the editor keeps them).
#pragma once

#include <string>

#include "editor/netlist/netlistdesign.h"

class schematic;

class schematicNetlistDesign : public netlistDesign {
public:
    explicit schematicNetlistDesign(schematic& design) : design_(design) {}
    schematic& document() { return design_; }

    int pageCount() const override;
    // Null when the page cannot be read (the document has reported why).
    page* pageAt(int number) override;
    std::string fileName() const override;
    std::string baseName() const override;
    unsigned setupFlags() const override;
    std::string instanceText() const override;
    std::string pathText() const override;
    // The netlist-side package view comes with the model's package view; none meanwhile.
    const netlistPackage* packageOf(const part*) const override { return nullptr; }
    // Blocks are expanded by the hierarchical netlists; a flat run resolves none.
    std::string viewSchematic(const part*, const std::string&, std::string& fullPath) const override {
        fullPath.clear();
        return std::string();
    }
    std::string crossReferencePath() const override;
    std::string designName() const override { return fileName(); }
    std::string parentFileName() const override;
    std::string instanceName() const override;
    bool isTop() const override;

private:
    schematic& design_;
};
