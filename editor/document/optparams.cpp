/*
 * Moves optimizer parameters between a design's part, its ".opt" file and its ".par" file. One
 * process-wide flag lets the first part on a non-child design through and turns away later ones
 * until it is cleared. A second mark, kept by the design, links the calls: a failed read sets it,
 * and while it is set, placing a part or collecting from a netlist record writes the ".opt" file.
 * Writing the ".par" file runs the collecting step, so it can complete that pending write too.
 */
#include "editor/document/optparams.h"

#include "editor/document/simresults.h"
#include "platform/base/atomicfile.h"
#include "platform/base/system.h"
#include "runtime/textutil.h"

namespace {

bool g_optimizerParamSeen = false;

std::string attributeOr(const optimizerPartRecord& record, const std::string& name) {
    const std::string* v = record.findAttribute(name);
    return v ? *v : std::string();
}

}  // namespace

bool optimizerParamSeen() { return g_optimizerParamSeen; }
void clearOptimizerParamSeen() { g_optimizerParamSeen = false; }
void markOptimizerParamSeen() { g_optimizerParamSeen = true; }

std::string optimizerFilePath(const std::string& designPath) { return designSidePath(designPath, ".opt"); }
std::string parameterFilePath(const std::string& designPath) { return designSidePath(designPath, ".par"); }

int readOptimizerParams(optimizerDesign& design, optimizerParamFile& file, optimizerParamPart& part) {
    if (g_optimizerParamSeen) return msgMultipleOptParams;
    // Tested before the flag is set, so a part on a child design does not use up the single place.
    if (design.isChild()) return msgOptParamNotTop;
    g_optimizerParamSeen = true;
    optimizerParamList list;
    const std::string path = design.rootPath();
    // A design without a path is treated like a failed read: the part keeps its values and the
    // write stays pending.
    if (path.empty() || file.read(optimizerFilePath(path), list) != 0) design.setOptFileUnread(true);
    else part.setParameters(list);
    return 0;
}

int placeOptimizerParams(optimizerDesign& design, optimizerParamFile& file, const optimizerParamPart& part) {
    if (g_optimizerParamSeen) {
        design.errorBox(msgMultipleOptParams);
        return 0;
    }
    if (design.isChild()) {
        design.errorBox(msgOptParamNotTop);
        return 0;
    }
    g_optimizerParamSeen = true;
    const std::string path = design.rootPath();
    // The unread mark stays set after this write, so collectOptimizerParams writes the file again
    // from the netlist record.
    if (!path.empty() && design.optFileUnread()) file.write(optimizerFilePath(path), part.parameters());
    return 0;
}

int collectOptimizerParams(optimizerDesign& design, optimizerParamFile& file, const optimizerPartRecord& record,
                           optimizerParamList& list) {
    list.clear();
    for (int i = 1; i <= optimizerParamCount; ++i) {
        const std::string n = std::to_string(i);
        const std::string* name = record.findAttribute("name" + n);
        // Numbering must have no gaps: with name1 and name3 present, only the first parameter is
        // taken.
        if (!name) break;
        optimizerParam p;
        p.name = *name;
        p.enable = record.findAttribute("enable" + n) ? 1 : 0;
        p.initial = attributeOr(record, "initval" + n);
        p.current = attributeOr(record, "curval" + n);
        p.low = attributeOr(record, "loval" + n);
        p.high = attributeOr(record, "hival" + n);
        p.tolerance = attributeOr(record, "tol" + n);
        list.push_back(std::move(p));
    }
    const std::string path = design.rootPath();
    // The flag is cleared only once the file was written: a failed write is tried again next run.
    if (design.optFileUnread() && !path.empty() && file.write(optimizerFilePath(path), list) == 0)
        design.setOptFileUnread(false);
    return 0;
}

int writeParameterFile(optimizerDesign& design, optimizerParamFile& file) {
    const std::string root = design.rootPath();
    if (root.empty()) return 1;
    const std::string par = parameterFilePath(root);
    if (plat::fileSize(par) < 0) return 0;
    const std::vector<const optimizerPartRecord*> parts = design.optimizerPartRecords();
    if (parts.empty() || !parts.front()) return 0;
    optimizerParamList list;
    collectOptimizerParams(design, file, *parts.front(), list);
    const bool current = design.optParamMode() != 0;
    std::string text = "* Optimizer Parameters *\n\n";
    for (const optimizerParam& p : list) {
        // With initial 1k and current 2k, mode 0 gives ".param RL = 1k" and any other mode ".param
        // RL = 2k".
        text += ".param " + p.name + " = " + (current ? p.current : p.initial) + "\n";
    }
    return plat::writeFileAtomic(par, text) == 0 ? 0 : 801;
}
