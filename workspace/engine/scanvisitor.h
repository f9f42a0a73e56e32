// The visitor of a dependency scan: every reference the scanners report becomes a dependency of
// the scanned item (a workspace item is made for a file the workspace did not know), and the
// scanners' problems reach the client through its callback.
#pragma once

#include <string>

#include "workspace/engine/callback.h"

class DesignFileItem;
class DesignWorkspace;

// The scan's trace: one line per reference found ("FILE DEPENDENCY FOUND: <path>"). Without a
// receiver the lines are dropped; the engine never writes them to the program's terminal. Returns
// the previous receiver.
using scanTraceFn = void (*)(const std::string& line);
scanTraceFn setScanTrace(scanTraceFn fn);

class IFOscanDependencies : public reportingOperation {
public:
    IFOscanDependencies(callBack* client, DesignFileItem* item);

    // A scan is not stopped by the visitor: a scanner that wants to stop uses reportAction's result.
    void cancel() override {}
    bool resolveReference(std::string& path, bool system, int model) override;
    bool acceptsItem(fileItem*) override { return true; }
    bool wantsLibrarySearch() override { return true; }

protected:
    bool countersInReports() const override { return false; }

private:
    DesignFileItem* item;
    std::string itemDirectory;
    DesignWorkspace* itemWorkspace;
};
