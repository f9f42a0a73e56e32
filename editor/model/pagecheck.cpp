// The page's connection checks, run before a netlist is written, and the bias values shown on its
// wires and part pins after a simulation.
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pageservices.h"

namespace {
checkFindingReporter* installedReporter = nullptr;
}  // namespace

checkFindingReporter* setCheckFindingReporter(checkFindingReporter* reporter) {
    checkFindingReporter* previous = installedReporter;
    installedReporter = reporter;
    return previous;
}

void reportCheckFinding(const checkFinding& finding) {
    if (installedReporter) installedReporter->report(finding);
    else reportMessage(finding.number, finding.text.c_str());
}
