// The hierarchy's designs as documents: each schematic file of a hierarchy opened once, below the
// top design, for the tree and the run of a schematic-by-schematic netlist. Kept apart from the
// netlister's headers: the document's "@setup" names and the netlister's meet in no translation
// unit.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/netlist/hiertree.h"
#include "editor/netlist/textset.h"

class schematic;

// A block's file named relative to the design that uses it, when it is there: the design's folder
// comes before the library search path. Empty when the name is absolute or no such file exists.
std::string besideDesign(const std::string& designFile, const std::string& name);

// Opens the designs of a hierarchy's files as documents below the top design, each file once while
// it is open (a file used by many blocks is read once); a run that asks for it has each closed at
// its last release. The documents are made by the factory, so
// the editor gives its own and the tests theirs.
class targetAttr;

class documentDesignSource : public hierDesignSource {
public:
    // Makes a new empty document; the source owns it.
    using factory = std::function<schematic*()>;
    documentDesignSource(schematic& top, netlistDesign& topDesign, factory make);
    ~documentDesignSource() override;
    // The blocks under the default view.
    int blocksOf(const std::string& file, std::vector<hierBlockRef>& out) override;
    int blocksUnder(const std::string& file, const std::string& translatorText,
                    std::vector<hierBlockRef>& out) override;
    std::string translatorValue(const std::string& toolName) override;
    int openDesign(const std::string& file, const std::string& topFile, std::string& instanceText,
                   netlistDesign*& design) override;
    // Closes the design's document when that was its last reference and closing is on.
    void releaseDesign(netlistDesign* design) override;
    bool enterInstance(netlistDesign& design, const std::string& instancePath) override;
    void closeWhenReleased(bool on) override {
        closeReleased_ = on;
        if (!on) listedRegular_.clear();
    }
    void readPartsAndPortsOnly(bool on) override;
    void partsAndPortsPages(netlistDesign& design, std::vector<std::pair<int, page*>>& out) override;
    // Every page of the design can be read: 0 or the first page error (warnings of a page read
    // pass).
    int checkDesign(netlistDesign& design, const std::string& translatorText) override;
    std::vector<std::string> ignoredTargetAttributes() override;
    bool packagedPerInstance() override;

private:
    struct opened;
    int open(const std::string& file, opened*& out);
    // Drops the document of the file when closing is on and no reference is held.
    void closeIfUnused(const std::string& file);
    schematic& top_;
    netlistDesign& topDesign_;
    factory make_;
    std::map<std::string, std::unique_ptr<opened>> opened_;
    // The file of each open design's view: a release finds its design without a pass over every
    // open file (a flat run of a thousand blocks releases a thousand times).
    std::unordered_map<const netlistDesign*, std::string> fileOfView_;
    bool closeReleased_ = false;
    // The block files the block lists of the run found regular files (true) and that were not
    // opened since: their open does not look at them again (see blocksUnder). A flat table, its
    // texts in one arena, kept to the run's end: the lists' files are not made and freed one by one
    // among the pages being read.
    textTable<bool> listedRegular_;
    // Whether the block lists found the file a regular file since its last open; the answer is
    // taken: the next open looks again.
    bool takeListedRegular(const std::string& file);
    bool partsAndPortsOnly_ = false;
    // Where the top design's targets had their cursors before an instance was entered (entering
    // moves them past the instance's path): put back when the source goes.
    std::vector<std::pair<targetAttr*, std::size_t>> targetCursors_;
    bool cursorsTaken_ = false;
};
