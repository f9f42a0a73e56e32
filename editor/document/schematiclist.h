// The open designs of the editor: every open schematic is one `schematic` object, listed once in
// the process's `draftwellSchematicListMgr`, which counts its users, finds designs by file path,
// opens each file once (an instance of a block is a second object for the same file, told apart by
// its instance path) and deletes a design when its last user releases it.
//
// Paths are compared exactly after normalisation (designPathKey): the file system is
// case-sensitive, so "Top.sch" and "top.sch" are two designs.
#pragma once

#include <string>
#include <vector>

class genericLib;
class hierPath;
class schematic;

// Message numbers of the open-design list.
constexpr int msgFileHeldElsewhere = 2610;      // "The file is being used by another application "
constexpr int msgDefinitionBeingEdited = 2910;  // "Cannot edit an instance while the definition is being modified"

// The key designs are matched by: the path made absolute and normalised ("a/../b" folded, '\' read
// as '/'), its extension replaced by ".sch" (added when it has none). "" for an empty path.
std::string designPathKey(const std::string& path);
// The file a design name opens: the path made absolute and normalised, ".sch" added when it has
// no extension; any other extension is the file's own. "" for an empty path.
std::string designFilePath(const std::string& path);
// How many designs lie above the design (0 for a root).
int designDepth(const schematic* design);
// The path with the extension of its file part replaced by `extension` (added when it has none).
std::string replacedExtension(std::string path, const char* extension);

// An unordered list of designs; it never owns them.
class schematicList {
public:
    void append(schematic* design) { items_.push_back(design); }
    void remove(schematic* design);
    // The position of the design, -1 when not listed.
    int find(const schematic* design) const;
    bool contains(const schematic* design) const { return find(design) >= 0; }
    const std::vector<schematic*>& designs() const { return items_; }
    int count() const { return static_cast<int>(items_.size()); }

protected:
    std::vector<schematic*> items_;
};

class schematicListMgr : public schematicList {
public:
    schematicListMgr() = default;
    // Deletes every design still listed.
    virtual ~schematicListMgr();
    schematicListMgr(const schematicListMgr&) = delete;
    schematicListMgr& operator=(const schematicListMgr&) = delete;

    // This program's hold on a design file: 0 when granted, else a message number.
    virtual int claimFile(const std::string& path) {
        (void)path;
        return 0;
    }
    virtual void releaseFile(const std::string& path) { (void)path; }

    // Opens the design of `path` (as an instance of `parent` named by `instancePath` when both are
    // given; `hier` the hierarchy path recorded with it). *out carries one reference for the caller
    // whenever it is not null, also with 2910 (the definition of the file is open unmodified and
    // is handed out instead of a new instance): a caller that treats 2910 as a failure must still
    // release it. 2610 when another program holds the file (*out null); otherwise the read's result.
    int openSchematic(const std::string& path, schematic* parent, const char* instancePath, const hierPath* hier,
                      schematic** out, int forceNew);
    // A new untitled design with one reference.
    int createUntitled(schematic** out);
    // One more user: 0, or -1 when the design is null or not listed.
    int addRef(schematic* design);
    // One user less; at none the design goes (its file hold dropped) and `design` becomes null.
    // A design with designs still listed below it stays listed, unused, until the last of them
    // goes (they refer to it); opening it again in the meantime takes it up again.
    // closeLink: whether the design's message-viewer link closes with it. 0.
    int release(schematic*& design, int closeLink = 1);

    schematic* findByName(const std::string& path) const;
    // The design of that file (any extension finds the ".sch" file of the same folder and base
    // name) with that instance path; null or "" asks for a design with no instance path.
    schematic* findByPath(const std::string& path, const char* instancePath) const;
    // A design of that file that shows no instance values (the definition).
    schematic* findUnmodifiedByPath(const std::string& path) const;
    // The root of that file without instance path; it and every listed design below it join `out`.
    schematic* findHierarchy(const std::string& path, std::vector<schematic*>* out) const;
    int countByPath(const std::string& path, std::vector<schematic*>* out) const;
    // Listed designs other than `root` whose root it is.
    int countBelow(const schematic* root, std::vector<schematic*>* out) const;
    // The design whose file, with ".sch" for its extension, is `name` with ".sch" for its extension.
    schematic* findByFileName(const std::string& name) const;
    // The instance values shown on the loaded pages of the root and every design below it go; the
    // designs below also forget their target lists.
    void clearInstanceAttributes(schematic* root);
    // Every instance below the root takes the root's targets for its instance path again, and the
    // loaded pages of those designs and the root show them anew.
    void reapplyTargets(schematic* root);
    // The libraries out of every listed design's lists: the last non-zero count of lists touched.
    int removeLibraryEverywhere(genericLib* symbols, genericLib* packages);
    // A design file named from a design: its folder first, then the "LIBPATH" folders. 1 and *out
    // the path when found, else 0.
    int resolveDesignFile(const schematic* design, const std::string& fileName, std::string* out) const;

private:
    bool hasListedChildren(const schematic* design) const;
};

// The editor's manager: a design file is held at the application bridge (read and write) while
// it is open, so another program of the suite cannot change it underneath.
class draftwellSchematicListMgr : public schematicListMgr {
public:
    ~draftwellSchematicListMgr() override;
    int claimFile(const std::string& path) override;
    void releaseFile(const std::string& path) override;
};
