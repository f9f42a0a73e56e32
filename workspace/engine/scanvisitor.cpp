/*
 * Makes a reported path absolute against the scanned item's directory, traces it, then has the
 * workspace supply an item for it and attaches that as a system or file dependency. Without a
 * workspace or a scanned item, it stops after the trace.
 */
#include "workspace/engine/scanvisitor.h"

#include "workspace/engine/fileitem.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/workspace.h"

namespace {
scanTraceFn scanTrace = nullptr;
}

scanTraceFn setScanTrace(scanTraceFn fn) {
    const scanTraceFn previous = scanTrace;
    scanTrace = fn;
    return previous;
}

IFOscanDependencies::IFOscanDependencies(callBack* c, DesignFileItem* i)
    : reportingOperation(c),
      item(i),
      itemDirectory(i ? i->directoryString() : std::string()),
      itemWorkspace(i ? i->ownerWorkspace() : nullptr) {
    rec.action = DME_callBackAction::DeterminingDependencies;
}

bool IFOscanDependencies::resolveReference(std::string& path, bool system, int) {
    makePathAbsolute(path, itemDirectory);
    if (scanTrace) scanTrace("FILE DEPENDENCY FOUND: " + path);
    if (!itemWorkspace || !item) return true;
    fileItem* found = itemWorkspace->addItem(path.c_str(), nullptr);
    // A path that addItem gives no item for still counts as resolved.
    if (!found) return true;
    if (system) item->addSystemDependency(found);
    else item->addDependency(found);
    return true;
}
