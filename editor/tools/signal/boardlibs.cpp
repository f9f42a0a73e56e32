/*
 * Connects a design's libraries to the board netlist and runs that netlist for one request.
 * designBoardLibraries converts each definition on first use and answers from its caches
 * afterwards, so later library changes are not seen. writeBoardCircuit passes the libraries on and
 * counts what goes wrong through a wrapped reporter.
 */
#include "editor/tools/signal/boardlibs.h"

#include "editor/document/schematic.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/tools/signal/tessaryfiles.h"

const boardSymbol* designBoardLibraries::findSymbol(const std::string& partName) const {
    auto it = symbols_.find(partName);
    if (it == symbols_.end()) {
        const libsymdef* def = design_.findSymbolDef(partName.c_str());
        // A failed search is stored as null, so it is not repeated. Entries are never removed, so
        // a returned pointer stays valid as long as this object.
        it = symbols_.emplace(partName, def ? std::make_unique<boardSymbol>(boardSymbolOf(*def)) : nullptr).first;
    }
    return it->second.get();
}

const boardPackageDef* designBoardLibraries::findPackageDef(const std::string& partName) const {
    auto it = packages_.find(partName);
    if (it == packages_.end()) {
        const pkgdef* def = design_.findPackageDef(partName.c_str(), nullptr);
        it = packages_.emplace(partName, def ? std::make_unique<boardPackageDef>(boardPackageOf(*def)) : nullptr).first;
    }
    return it->second.get();
}

int writeBoardCircuit(const boardCircuitRequest& request, const boardLibraries& libraries,
                      const boardReporter& report) {
    int problems = 0;
    const boardReporter counted = [&](int number, const std::string& text) {
        ++problems;
        if (report) report(number, text);
    };
    int status = 0;
    tlnBoardNetlist board(request.boardFile,
                          pathName(tessaryWithExtension(request.boardFile, tessaryfiles::linesExtension)),
                          request.minLength.c_str(), request.output, request.layoutTool, request.translatorText,
                          &status, request.link, request.withoutLines ? 1 : 0, nullptr, libraries, counted);
    const int generated = board.generate();
    // A failure is added only if nothing was reported yet, so it is neither counted twice nor
    // returned as 0. The notes must come after this test, or they would hide a silent failure.
    if (generated != 0 && problems == 0) counted(generated, request.output);
    for (const std::string& note : board.notes().skipped) counted(0, note);
    return problems;
}
