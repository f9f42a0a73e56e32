// Numbering the reference designators of a design (see annotate.h).
#include "editor/document/annotate.h"

#include "editor/document/designchange.h"
#include "editor/document/schematic.h"
#include "editor/model/editcommand.h"
#include "editor/model/pagelists.h"
#include "editor/model/symitems.h"

#include <cstring>
#include <memory>
#include <string>

int assignPartReference(int scope, schematic& design, epart& item) {
    const char* templ = item.symbolRefdesTemplate();
    if (!templ || !*templ) return 0;
    attribute* refdes = item.attributes ? item.attributes->findById(ATTR_REFDES) : nullptr;
    const char* value = refdes ? refdes->value : nullptr;
    const bool unnumbered = value && std::strchr(value, '?');
    if (scope == refdesUnnumberedOnly && !unnumbered) return 0;
    if (scope == refdesAllButUserAssigned && !unnumbered && refdes && (refdes->flags & ATTR_FIXED)) return 0;
    std::string number = design.counters.expand(templ);
    if (number.size() > static_cast<std::size_t>(refdesLongest)) number.resize(refdesLongest);
    // A packaged part's REFDES is derived from its package reference and gate: the number goes
    // there, so that the gate letter stays behind it.
    auto* asPart = dynamic_cast<part*>(&item);
    if (asPart && asPart->attributes && asPart->attributes->findById(ATTR_PKGREF))
        asPart->setPackageReference(number.c_str());
    else item.setRefdes(number.c_str());
    return 1;
}

int assignReferenceDesignators(schematic& design, int scope, int start) {
    design.counters.resetAll(start);
    const int pages = design.pageCount();
    for (int n = 1; n <= pages; ++n) {
        page* pg = nullptr;
        int rc = design.getPage(n, &pg);
        const bool loadedHere = rc == 0 && !pg;
        if (loadedHere) rc = design.loadPage(n, &pg);
        if (rc || !pg) {
            if (loadedHere) design.unloadPage(n);
            return rc ? rc : msgPageDoesNotExist;
        }
        int changed = 0;
        partiter parts(&pg->parts);
        for (part* p = parts.first(); p; p = parts.next()) changed |= assignPartReference(scope, design, *p);
        simiter simItems(&pg->viewPoints);
        for (setviewpt* v = simItems.first(); v; v = simItems.next()) changed |= assignPartReference(scope, design, *v);
        bool keep = false;
        if (changed) {
            design.markNeedsSave();
            design.setModifiedFlag(1);
            designChanged(design);
            editCommand::recordsChanged(pg, false);
            // A window showing the page draws the new designators.
            pg->notifyWholePage();
            long length = 0;
            rc = pg->write(nullptr, &length);
            // While instance values are shown the page cannot be written: it keeps its new
            // designators in memory until the design is saved.
            // A page that could not be written stays in memory with its changes, whatever happens.
            if (rc == pageNotWritten) keep = true;
            else if (rc) return rc;
        }
        if (loadedHere && !keep) design.unloadPage(n);
    }
    if (changeRecord* a = design.changes.find('a')) a->setTime(0);
    else design.changes.append(std::make_unique<changeRecord>(0, "", 'a', 0, "", 0));
    return 0;
}
