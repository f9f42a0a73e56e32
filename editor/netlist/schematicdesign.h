// The schematic document as a netlisting run sees it: a run starts from a design read from its
// file. Pages are loaded when the run asks for them. A page this view loaded itself (so no window
// shows it) may be unloaded again once the walk is done with it, unless it changed in memory; a
// page that was loaded already stays, as the editor keeps it.
#pragma once

#include <map>
#include <set>
#include <memory>
#include <string>

#include "editor/netlist/netlistdesign.h"

class schematic;
class packageView;

// A part's bound package (the model's view of it) as the records read it.
class packageViewAdapter : public netlistPackage {
public:
    explicit packageViewAdapter(const packageView& view) : view_(view) {}
    // The first name of the first package type (the type list is those names joined by commas).
    std::string defaultPackageType() const override;
    std::vector<std::string> gateTypes(const std::string& pkgType) const override;
    bool hasPackageTypes() const override;
    int gateOfPin(const std::string& pkgType, const std::string& gateType, const std::string& pin,
                  std::string& gate) const override;
    std::vector<std::string> sharedPins(const std::string& pkgType) const override;
    bool hasPackageType(const std::string& pkgType) const override;
    int pinNumberOf(const std::string& pkgType, const std::string& gate, const std::string& pinName,
                    const std::string& gateType, std::string& number) const override;
    int gateCount() const override;
    std::vector<std::string> packagePinNumbers(const std::string& pkgType) const override;
    int gatesOf(const std::string& gateType, std::vector<std::string>& gates) const override;
    std::string libraryFile() const override;

private:
    const packageView& view_;
};

class schematicNetlistDesign : public netlistDesign {
public:
    explicit schematicNetlistDesign(schematic& design);
    ~schematicNetlistDesign() override;
    schematic& document() { return design_; }

    int pageCount() const override;
    // Null when the page cannot be read (the document has reported why).
    page* pageAt(int number) override;
    // Unloads the page when the last pageAt of it read it from the file and it is not modified.
    bool releasePage(int number) override;
    bool pageReadForWalk(int number) const override;
    int lastPageError() const override { return lastPageError_; }
    // The document's file path and base name, taken once: a view lives for one run or one open
    // block design, while the document keeps its file.
    const std::string& fileName() const override;
    const std::string& baseName() const override;
    unsigned setupFlags() const override;
    std::string instanceText() const override;
    std::string pathText() const override;
    // The package the part is bound to, read through its model view; null when unbound. One
    // adapter per package, kept for the life of the run.
    const netlistPackage* packageOf(const part* p) const override;
    // The view's value (the "DEFAULT" view when the symbol has none of that name); a file name is
    // resolved against the symbol's library folder, else the design's.
    std::string viewSchematic(const part* p, const std::string& viewName, std::string& fullPath) const override;
    std::string crossReferencePath() const override;
    std::string crossReferenceTarget() override;
    // The block schematics read as documents below this one (made on first use, closed with it).
    hierDesignSource* ownBlockSource() override;
    const std::string& designName() const override { return fileName(); }
    std::string parentFileName() const override;
    std::string instanceName() const override;
    bool isTop() const override;
    std::string translatorValue(const std::string& toolName) const override;
    std::string designAttribute(const std::string& name) const override;

private:
    schematic& design_;
    int lastPageError_ = 0;
    std::set<int> readHere_;
    void takeNames() const;
    mutable bool named_ = false;
    mutable std::string fileName_;
    mutable std::string baseName_;  // pages the last pageAt read from the file, not found loaded
    mutable std::map<const packageView*, std::unique_ptr<packageViewAdapter>> adapters_;
    std::unique_ptr<hierDesignSource> blocks_;
};
