// Helpers shared by the item classes' version operations (private to the model library).
#pragma once

#include "editor/model/page.h"

// Takes a version that an abandoned step gives up out of its list, makes its ancestor current
// again and marks it transient and reverted; 0.
int revertFromList(schitem* item, pageItemList& list);

// Finishes a new version made by `make` from `source`: copies the item fields; on failure the new
// object is destroyed and the result is null.
template <class T>
T* finishVersion(T* fresh, page* pg, const schitem& source) {
    if (!fresh) return nullptr;
    if (fresh->copyFrom(pg, source)) {
        delete fresh;
        return nullptr;
    }
    return fresh;
}

// A new deletion record of the given class standing for `item`.
template <class Record>
schitem* deletionRecordOf(const schitem* item) {
    auto* record = new Record;
    initDeletionRecord(record, item);
    return record;
}
