/*
 * Builds references that hold their own copies of texts and path, and walks lists of them by name.
 * first() and next() only choose a starting node; settle() then moves on to the nearest entry that
 * passes the filter, and the schematic count is built on that walk.
 */
#include "editor/document/hierrefs.h"

#include <strings.h>

#include "editor/foundation/nameutil.h"

hierSchRef::hierSchRef(const char* refName, const char* refFile, const char* refInstanceText, const hierPath* refPath)
    : name(refName ? refName : ""), file(refFile ? refFile : ""), instanceText(refInstanceText ? refInstanceText : "") {
    if (refPath) path.assign(refPath);
}

std::string& hierSchRef::filePath(std::string& out) const {
    out = file;
    return out;
}

hierSchRefIter::hierSchRefIter(const list2p* refs, const char* nameFilter)
    : list_(refs), filter_(nameFilter ? nameFilter : "") {}

// Tests the current node before moving, so a caller must step past the last match first or get it
// again.
hierSchRef* hierSchRefIter::settle() {
    for (; current_; current_ = current_->next) {
        auto* r = static_cast<hierSchRef*>(current_->data);
        if (filter_.empty() || strcasecmp(r->name.c_str(), filter_.c_str()) == 0) return r;
    }
    return nullptr;
}

hierSchRef* hierSchRefIter::first() {
    current_ = list_ ? list_->head : nullptr;
    return settle();
}

hierSchRef* hierSchRefIter::next() {
    // A null position starts at the head, so next() works without first(), but a loop must stop at
    // the first null result.
    current_ = current_ ? current_->next : (list_ ? list_->head : nullptr);
    return settle();
}

namespace hierSchRefList {

int countSchematicFiles(const list2p* refs, const char* name) {
    int n = 0;
    hierSchRefIter it(refs, name);
    for (hierSchRef* r = it.first(); r; r = it.next())
        if (!r->file.empty() && isSchematicFile(r->file.c_str())) ++n;
    return n;
}

void deleteMatching(list2p* refs) {
    if (!refs) return;
    for (list2pNode* n = refs->head; n; n = n->next) delete static_cast<hierSchRef*>(n->data);
    refs->clear();
}

void clear(list2p* refs) { deleteMatching(refs); }

}  // namespace hierSchRefList
