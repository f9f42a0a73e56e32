// The schematic files of a design's hierarchy for one tool: one node per file, linked to the
// nodes of the designs that use it and of the files it uses, so that a schematic-by-schematic
// run netlists each file once and knows which netlists are older than their schematics. And the
// node-equivalence map of a hierarchical run: names joined into groups written as ".equal" lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

constexpr int msgNoSubschematic = 2500;    // "Cannot find subschematic"
constexpr int msgReferencesParent = 2463;  // "Hierarchical view cannot reference parent schematic: "
// The view a block is looked up by when the design names no translator for the tool: the view
// every symbol with views has (a symbol without the named view falls back to it as well).
inline constexpr const char* defaultTranslator = "DEFAULT";
constexpr std::size_t translatorTextLimit = 100;

// The file `name` names from the folder (itself when absolute), lexically normal: as
// (folder / name).lexically_normal() gives it, without taking the texts apart when both are
// already written so (the block files of a large hierarchy are joined a thousand times).
std::string normalFilePath(const std::string& folder, const std::string& name);
// The folder of a file, as its parent_path() gives it.
std::string folderOfFile(const std::string& file);

// One block of a schematic implemented by a schematic file.
class netlistDesign;
class page;

struct hierBlockRef {
    std::string file;          // as the block names it: relative to the using design's folder, or absolute
    std::string instanceText;  // the instance's path text
};

// What the tree asks of the editor (its open-design list opens the files): the blocks of a
// schematic file, implemented under the translator text by schematic files. 0 or the open error.
class hierDesignSource {
public:
    virtual ~hierDesignSource() = default;
    virtual int blocksOf(const std::string& file, std::vector<hierBlockRef>& out) = 0;
    // The same, each block's file taken from the view the translator text names. A source that
    // knows no views answers blocksOf.
    virtual int blocksUnder(const std::string& file, const std::string& translatorText,
                            std::vector<hierBlockRef>& out) {
        (void)translatorText;
        return blocksOf(file, out);
    }
    // The top design's translator setting of that tool name; empty when it names none.
    virtual std::string translatorValue(const std::string& toolName) {
        (void)toolName;
        return std::string();
    }
    // The design of a file as an instance of the top design: the one already open (one more
    // reference; `instanceText` refreshed from its own instance) or the file opened with the
    // instance text. 0 or the open error.
    virtual int openDesign(const std::string& file, const std::string& topFile, std::string& instanceText,
                           netlistDesign*& design) {
        (void)file, (void)topFile, (void)instanceText, (void)design;
        return msgNoSubschematic;
    }
    // Drops the reference openDesign took.
    virtual void releaseDesign(netlistDesign* design) { (void)design; }
    // The design (one openDesign gave) is walked next as the instance of that path ("<page>;<item>:"
    // per level from the top): its pages show that instance's own values, the top design's
    // per-instance attributes under the path (the references and gates packaging gave each use of
    // a block's schematic). Says whether the instance has such values of its own.
    virtual bool enterInstance(netlistDesign& design, const std::string& instancePath) {
        (void)design, (void)instancePath;
        return false;
    }
    // Whether a design whose last reference is dropped is closed then, its pages and model freed.
    // Off by default: a flat run's records point into the designs of its blocks until the run's
    // end. A schematic-by-schematic run keeps nothing of a design past its release and turns it on,
    // so that one block design at a time is in memory.
    virtual void closeWhenReleased(bool on) { (void)on; }
    // Whether a design opened from now on is read for its parts and ports only: all that its
    // blocks, its subcircuit parameters and its interface ports come from. A pass that wants no
    // more of the designs below the top turns it on for its length; the top design and a design
    // already open stay as they are, and turning it off forgets what was read so.
    virtual void readPartsAndPortsOnly(bool on) { (void)on; }
    // The usable pages of the design with their numbers, to read its parts and ports from: the
    // pages read for that alone while readPartsAndPortsOnly is on, else the design's own.
    virtual void partsAndPortsPages(netlistDesign& design, std::vector<std::pair<int, page*>>& out);
    // The design's pages checked for the translator: 0 or a message number.
    virtual int checkDesign(netlistDesign& design, const std::string& translatorText) {
        (void)design, (void)translatorText;
        return 0;
    }
    // The targeted attributes of the top design that are not predefined, each as "name=value":
    // a netlist written schematic by schematic writes each schematic once and cannot give them to
    // single instances.
    virtual std::vector<std::string> ignoredTargetAttributes() { return {}; }
    // The top design is packaged, and one part of a schematic used by several blocks was given
    // its PKGREF per instance, differently in two of them.
    virtual bool packagedPerInstance() { return false; }
};

struct hierNode {
    std::string file;          // absolute
    std::string instanceText;  // empty for the top node
    bool done = false;
    std::vector<hierNode*> parents;
    std::vector<hierNode*> children;
    netlistDesign* design = nullptr;  // held between openNode and releaseNode
};

class hierNetTree {
public:
    // Empties the tree, adds the top node and, with expand, every file below it, each once.
    // 0, or the first error (2463 for a file that uses a design above it, an open error).
    int build(const std::string& topFile, hierDesignSource& source, bool expand);
    // Adds the files the node's design uses: 0, 2500 (no file) or 2463.
    int expandNode(hierNode& node, hierDesignSource& source);
    // The netlist file of a node for the tree's tool (the file with the netlist extension).
    std::string netlistPath(const hierNode& node) const;
    // The schematic is newer than its netlist (a missing file counts as time 0).
    bool isOutOfDate(const hierNode& node) const;
    // The nodes out of date, or whose netlist is later than the limit when one is given; their
    // netlist paths are appended to `names` when given.
    int countOutOfDate(std::vector<std::string>* names, const std::int64_t* limit) const;
    void clearDone();
    // The node's design through the source the tree was built with; the top node is the top
    // design and is never opened or released here.
    int openNode(hierNode& node);
    void releaseNode(hierNode& node);
    // Before a node is netlisted: the node and then each parent not yet done are marked done and
    // their pages checked for the translator (a design not open is opened for the check and
    // released). 2500 without a translator text; else 0 or the first check's result.
    int checkNode(hierNode& node);
    void clear();

    std::deque<hierNode> nodes;  // the top node first, then in the order found
    std::string netlistExtension = ".net";
    // Read by build from the top design's setting for `toolName` (the default view when the
    // design names none); blocks are looked up under it.
    std::string toolName;
    std::string translatorText = defaultTranslator;
    bool complete = false;
    // The 2463 reports: instance text, two blanks and the file.
    std::vector<std::string> refusedLinks;
    hierDesignSource* source = nullptr;  // set by build
    netlistDesign* topDesign = nullptr;  // the run's own design, when the caller has it open

private:
    // The node of a file (case folded), the last of that file; nodes added since the last look-up
    // are taken in first. A hierarchy of thousands of files would otherwise compare each block's
    // file with every node.
    hierNode* nodeOfFile(const std::string& file);
    std::unordered_map<std::string, std::size_t> byFile_;  // index into nodes: a copied tree stays right
    std::size_t indexed_ = 0;
};

// Names joined into sets (union by weight); names compared ignoring case.
class nodeEquivalenceMap {
public:
    // False when both names are in one set already.
    bool join(const std::string& a, const std::string& b);
    // Every set of at least two names as one text, in the map's order, "0" first, the others
    // after, separated by one blank.
    std::vector<std::string> groups() const;
    void clear();
    bool empty() const { return entries_.empty(); }

private:
    struct setNode {
        std::string name;
        int parent = -1;
        int weight = 1;
    };
    int root(int i) const;
    std::vector<setNode> nodes_;
    std::map<std::string, int> entries_;  // upper-cased name -> set node
};
