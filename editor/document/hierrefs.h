// Files that make up a design below its root, each with the instance that uses it: the
// implementation list of a design, the files a netlister includes, the files of the
// programmable-logic flow. A list of references is a `list2p` of `hierSchRef` pointers that owns
// its entries.
#pragma once

#include <string>

#include "editor/document/hierpath.h"
#include "runtime/list2p.h"

class hierSchRef {
public:
    std::string name;          // the implementation name ("XILINX") or another kind word
    std::string file;          // the referenced file
    std::string instanceText;  // the instance that uses the file
    hierPath path;             // that instance's hierarchy path

    hierSchRef(const char* refName, const char* refFile, const char* refInstanceText, const hierPath* refPath);
    // The file into `out`; answers it.
    std::string& filePath(std::string& out) const;
};

// Walks a list of references, only over the entries whose name equals the filter without regard
// to case (an empty or null filter: every entry).
class hierSchRefIter {
public:
    hierSchRefIter(const list2p* refs, const char* nameFilter);
    hierSchRef* first();
    hierSchRef* next();

private:
    hierSchRef* settle();
    const list2p* list_;
    list2pNode* current_ = nullptr;
    std::string filter_;
};

namespace hierSchRefList {
// The entries of that name (any case; empty: all) whose file is a schematic file.
int countSchematicFiles(const list2p* refs, const char* name);
// Deletes every entry and unlinks its node.
void deleteMatching(list2p* refs);
void clear(list2p* refs);
}  // namespace hierSchRefList
