// The design's side of its cross-reference work file: the packager and back-annotation rewrite
// the work file between writeXref and readXref, so the records in memory are let go meanwhile.
#include <unistd.h>

#include "editor/document/schematic.h"
#include "editor/foundation/zfile.h"

int schematic::writeXref() {
    xrefList* list = root()->xref.get();
    if (!list) return msgNoXrfFile;
    // A list whose records were never read holds nothing its work file lacks: writing it would
    // leave the work file empty, and every later look-up would miss.
    if (!list->loaded()) return 0;
    int rc = list->write(nullptr);
    // The written lines are put in place of the old file now, not when the list next reads it:
    // another program reads the work file next.
    if (zfile* work = list->workFile()) {
        const int placed = work->setMode("r+t");
        const int parked = work->park();
        if (!rc) rc = placed ? placed : parked;
    }
    list->clearRecords();
    return rc;
}

int schematic::readXref() {
    xrefList* list = root()->xref.get();
    if (!list || !list->workFile()) return msgNoXrfFile;
    const pathName& work = list->workFile()->path();
    if (work.isEmpty() || ::access(work.cstr(), R_OK) != 0) return msgNoXrfFile;
    return list->load();
}

int schematic::checkXref() { return root()->xref ? 0 : msgNoXrfFile; }
