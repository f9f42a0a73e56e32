// The simulator netlist of a design with hierarchical blocks, written schematic by schematic: the
// top design's section and one ".SUBCKT" section per schematic file used below it, each file
// written once however many blocks use it, so a block used a hundred times costs one section.
// The same writer makes the layout-versus-schematic netlist (".lvs", tool type 6).
//
// One run of the driver (hierrun.h) netlists every schematic of the hierarchy in turn; each
// design's run hands its text to `hierNetlistOutput`, which writes the files under temporary
// names and puts them in place only when the whole hierarchy was written: a run that fails
// half-way leaves the files of the last good run.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/subparams.h"
#include "editor/netlist/earlylines.h"
#include "editor/netlist/flatnetlist.h"
#include "platform/base/atomicfile.h"

class aliasClient;

constexpr int msgBlankSchematicName = 2529;  // "Blank schematic name"

// The "SUBCKT SETTING" values of the tool: the header pins sorted (SortPin, default on), hidden
// pins localized (LocalizeHiddenPin, default off), parts with several device lines made
// subcircuits (CreateSubcktForMultDevice, default on). A value is "no" ignoring case to turn a
// default on off; any other value turns it on.
bool subcktSortPins(const netlistTool& tool);
bool subcktLocalizeHiddenPins(const netlistTool& tool);
bool subcktForMultiDevice(const netlistTool& tool);

// What one design's run gave the files and lists of a schematic-by-schematic run, held apart
// while designs that come before it in the netlist are still to be made: the run reads each
// design once, a design's blocks before the design's own section (which needs their parameters
// and port order), and hands the sections over in the hierarchy's order afterwards.
struct hierHeldSection {
    std::vector<std::pair<std::string, bool>> calls;  // file(path, append), in the order made
    std::vector<std::unique_ptr<std::string>> texts;  // what was written to each call's text
    std::string aliasRecords;                         // the alias file's lines of the design
    std::vector<std::string> subcircuitFiles, circuitCommands, includeFiles;
    std::vector<std::pair<std::string, std::string>> joins;  // equivalent node names
    itemList markers;
    bool pldChanged = false;
};

// The files and the shared state of one schematic-by-schematic run.
struct hierNetlistOutput {
    // The text of a file: a design that opens its file for writing empties it, one that appends
    // adds to it. Files keep the order in which they were first written. When a design appends,
    // the text the designs before it wrote is complete: once it is large it goes into the file's
    // temporary file beside the file, so the run holds one design's text at a time, not the
    // whole netlist.
    std::string& file(const std::string& path, bool append);
    // A file written whole elsewhere (under its temporary name) joins the set, last.
    void stage(const std::string& path, std::unique_ptr<plat::ReplaceFile> written);
    // From now on (null: no longer) the writers' texts, alias records, markers, subcircuit files,
    // circuit commands and equivalences go into the section; `replay` hands a section's over as if
    // its design's run made them now.
    void holdSection(hierHeldSection* section);
    void replay(hierHeldSection& section);
    // What a design's writer adds to the run's lists, into the held section when there is one.
    itemList& markerList() { return held_ ? held_->markers : markers; }
    void addSubcircuitFile(const std::string& path);
    void addCircuitCommand(const std::string& text);
    void addIncludeFile(const std::string& path);
    void joinEquivalent(const std::string& a, const std::string& b);
    void notePldChanged() { (held_ ? held_->pldChanged : pldChanged) = true; }
    // Every file put in place together (commitTogether, runfiles.h), then the files of
    // `removals` that the run did not write are deleted: 0, or 2533 with the path that failed,
    // and then no file was changed, its errno value in `error`. A run that does not commit leaves
    // every old file as it was and no temporary file.
    int commit(std::string& failed, int& error);

    // A deque: a writer holds its file's text while it adds another file (the ".par" file).
    // Each text is what was written since its part in the temporary file.
    std::deque<std::pair<std::string, std::string>> files;
    aliasClient* alias = nullptr;               // the top design's client, open for writing
    netlistRootLists* root = nullptr;           // the top design's accumulators
    const subParamTable* parameters = nullptr;  // the subcircuit parameters of the hierarchy
    std::string topFile;                        // the top design's file
    std::vector<std::string> subcircuitFiles;   // the ".sub" files of a digital-simulator run
    // Each design's interface-port names in port order, by upper-cased file: with "SortPin" "no"
    // a block's instance lists its nets in that order, the order of its subcircuit's pins.
    std::map<std::string, std::vector<std::string>> portOrder;
    // Files of an earlier run that this run makes stale (the programmable-logic side file of a
    // design that has no programmable logic any more): deleted once the run's files are in place.
    std::vector<std::string> removals;
    // Some design's programmable-logic side file differs from the one in place before the run.
    bool pldChanged = false;
    // The markers of the designs below the top, gathered for the circuit file's statements.
    itemList markers;
    // The template attribute the writers chose last: a part that carries none of the tool's
    // template attributes takes the choice made before it, from design to design of the run; each
    // run starts from "template".
    std::string templateName = "template";
    // The line shapes of the parts written, kept from design to design.
    partLineShapes shapes;

private:
    // The temporary file of each of `files` (same index) once part of its text went there, and
    // the errno value of a write that failed (reported at commit).
    struct written {
        std::unique_ptr<plat::ReplaceFile> file;
        int error = 0;
    };
    void spill(std::size_t index);
    std::deque<written> written_;
    hierHeldSection* held_ = nullptr;
    std::vector<std::pair<std::string, std::unique_ptr<plat::ReplaceFile>>> staged_;
};

// The ".SUBCKT" header of a design: an empty line, then ".SUBCKT name " with the nets of the
// interface ports (each once, "0" never; in natural order when sorted, else in port order) and
// the parameter text, wrapped at column 78. `pins` receives the pin names in order when given.
std::string subcktHeaderText(const std::string& name, const connCtx& ctx, bool sortPins, const std::string& parameters,
                             std::vector<std::string>* pins = nullptr);

// A part whose template holds two or more device lines becomes a generated subcircuit: true, the
// instance line in `instance` (one entry) and the definition in `definition` (three entries,
// written at the end of the netlist file by the caller), the alias text in `alias`. False when
// the setting is off, there is no template or it has fewer than two device lines.
// `pins`/`nodes` are the parallel lists of the pin stage; `parameters` is the design's
// "PARAMS: ..." list kept by the top design.
bool makeMultiDeviceSubckt(const netlistTool& tool, const std::string& templateText, const nlPartRec& rec,
                           const std::string& designBaseName, const std::vector<std::string>& pins,
                           const std::vector<std::string>& nodes, const std::string& parameters,
                           const expansionContext& view, std::vector<std::string>& instance,
                           std::vector<std::string>& definition, std::string& alias);

// A record as the template stages see it in a hierarchical netlist: the record itself, marked
// hierarchical, answering the "SUBCKT SETTING" keys of the tool and the subcircuit parameters of
// its design.
class hierPartView : public expansionContext {
public:
    hierPartView(const nlPartRec& rec, const netlistTool& tool, const subParamTable* parameters,
                 const std::string& designBaseName)
        : rec_(rec), tool_(tool), parameters_(parameters), designBaseName_(designBaseName) {}
    const std::string* findAttribute(std::string_view name) const override { return rec_.findAttribute(name); }
    const expansionContext* parent() const override { return rec_.parent(); }
    std::string pathText() const override { return rec_.pathText(); }
    int toolType() const override { return rec_.toolType(); }
    bool hierarchicalNetlist() const override { return true; }
    bool subcircuitParameter(const std::string& upperName, std::string& defaultText) const override;
    std::string parameterList() const override;
    std::size_t pinGroupCount() const override { return rec_.pinGroupCount(); }
    std::string_view pinGroupName(std::size_t group) const override { return rec_.pinGroupName(group); }
    std::size_t pinMemberCount(std::size_t group) const override { return rec_.pinMemberCount(group); }
    std::string_view pinMemberName(std::size_t group, std::size_t member) const override {
        return rec_.pinMemberName(group, member);
    }
    const templateNet* pinMemberNet(std::size_t group, std::size_t member) const override {
        return rec_.pinMemberNet(group, member);
    }
    bool subcircuitSetting(const char* key, std::string& value) const override;
    unsigned recordFlags() const override { return rec_.recordFlags(); }
    long x() const override { return rec_.x(); }
    long y() const override { return rec_.y(); }
    int pageNumber() const override { return rec_.pageNumber(); }
    std::string implementationText() const override { return rec_.implementationText(); }
    std::string instanceKey() const override { return rec_.instanceKey(); }

private:
    const nlPartRec& rec_;
    const netlistTool& tool_;
    const subParamTable* parameters_;
    // The design's own name: a view lives for one part of the design's section, made for every part.
    const std::string& designBaseName_;
};

// A record as the subcircuit-parameter table reads it.
class recordSubParams : public subParamRecord {
public:
    explicit recordSubParams(const nlPartRec& rec) : rec_(rec) {}
    std::string partName() const override {
        const std::string* p = rec_.findAttr("part");
        return p ? *p : rec_.symbolName.str();
    }
    // The part's reference and its PART name identify it: they are never parameters.
    std::vector<attr> attributes() const override;
    const std::string* findAttribute(const std::string& name) const override { return rec_.findAttr(name); }

private:
    const nlPartRec& rec_;
};

// The subcircuit name of a block record: its implementation file's base name made an identifier.
std::string blockSubcircuitName(const nlPartRec& rec);

class kelborHierNetlist : public kelborNetlist {
public:
    // With `shapeLines` off every part's line is made by the template stages, none from a shape
    // (the tests compare the two).
    explicit kelborHierNetlist(const netlistTool& tool, bool shapeLines = true)
        : kelborNetlist(tool), shapeLines_(shapeLines) {}
    // Type 6 writes the layout-versus-schematic netlist, the others the hierarchical netlist.
    int write(netlistRunData& run) override;
    // One design's section of the netlist file (the top design's, or a ".SUBCKT" section).
    int writeHierNetlist(netlistRunData& run);
    // One design's section of the ".lvs" file: only ".param" commands survive.
    int writeLvsNetlist(netlistRunData& run);

private:
    bool shapeLines_;
};

// The writer of a schematic-by-schematic run.
std::unique_ptr<netlist> hierarchicalNetlistWriter(const netlistTool& tool);
