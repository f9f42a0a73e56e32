/*
 * Puts a simulation's node voltages and pin currents on the loaded pages of open designs. Both
 * showBiasOnPages overloads end in showOnPages, which first gives a design its net aliases, then
 * marks it as showing values, records the result file in its root and passes the lookup to its
 * pages. The aliases come from the file beside the root design, so a design without one is
 * skipped. noteDesignRun separately records in the root how far a run has got.
 */
#include "editor/designview/analysis/biasdisplay.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "editor/document/biasview.h"
#include "editor/document/schematic.h"
#include "editor/document/schematiclist.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/netlist/aliasclient.h"

namespace {

// The alias file as the page model asks it.
class aliasFileLookup : public netAliasLookup {
public:
    bool open(const std::string& path) { return client_.open(path, "r"); }
    // Tries the name as it stands first, so an entry in the alias file wins over both fallbacks
    // below; 1 means found, 0 not found.
    int translateName(const char* name, std::string& out) override {
        if (client_.translateName(name, out)) return 1;
        // A net named after a block's pin ("HB1:B") is the net of the block's port inside the
        // instance, which the alias file names with the instance's path ("HB1.B").
        if (const char* colon = name ? std::strrchr(name, ':') : nullptr) {
            std::string inside(name);
            inside[static_cast<std::size_t>(colon - name)] = '.';
            if (client_.nodeOfNet(inside.c_str(), out)) return 1;
        }
        // The ground net is the simulator's node 0 whether or not the alias file lists it.
        if (name && std::string(name) == "0") {
            out = "0";
            return 1;
        }
        return 0;
    }

private:
    aliasClient client_;
};

}  // namespace

bool attachNetAliases(schematic& design) {
    schematic* root = design.root() ? design.root() : &design;
    // Dropped before the checks, so that every early return leaves the design without aliases
    // instead of with those of an earlier run.
    design.netAliases.reset();
    if (root->filePath().empty()) return false;
    // A root saved as "/w/amp.sch" gives "/w/amp.als".
    const std::string path = std::filesystem::path(root->filePath()).replace_extension(".als").string();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return false;
    auto lookup = std::make_unique<aliasFileLookup>();
    if (!lookup->open(path)) return false;
    design.netAliases = std::move(lookup);
    return true;
}

int biasDigitsOf(const std::vector<schematic*>& designs) {
    // Only the first design is asked; an empty list or a null first entry falls back to the
    // setting.
    schematic* root = designs.empty() || !designs.front() ? nullptr : designs.front()->root();
    return root ? root->simDataSigDigits() : cfg_SimulationDataSigDigits.value;
}

namespace {

int showOnPages(const std::vector<schematic*>& designs, biasResultLookup* results, const std::string& biasFile) {
    int shown = 0;
    for (schematic* design : designs) {
        if (!design || !attachNetAliases(*design)) continue;
        design->biasValuesShown = true;
        // Pages read later take the values from the same file.
        design->root()->biasResultsFile = biasFile;
        // Records whose page is not loaded are passed over and not counted.
        for (const auto& record : design->pageLocations)
            if (record && record->pg) {
                record->pg->showBiasVoltages(results);
                record->pg->updateSimViewPoints(results);
                ++shown;
            }
    }
    return shown;
}

}  // namespace

int showBiasOnPages(const std::vector<schematic*>& designs, const std::string& biasFile, int digits) {
    std::unique_ptr<biasResultLookup> results = openBiasResults(biasFile, digits);
    return results ? showOnPages(designs, results.get(), biasFile) : 0;
}

int showBiasOnPages(const std::vector<schematic*>& designs, biasPointResults& table, const std::string& biasFile,
                    int digits) {
    // This changes the caller's own table, which keeps these digits after the call.
    table.setDigits(digits);
    biasTableLookup results(table);
    return showOnPages(designs, &results, biasFile);
}

bool noteDesignRun(schematicListMgr& designs, const std::string& path, bool launched, bool failed) {
    schematic* design = designs.findByPath(path, nullptr);
    schematic* root = design ? design->root() : nullptr;
    if (!root) return false;
    // `launched` is tested first, so `failed` counts only once the run has ended.
    root->simState = launched ? simLaunched : failed ? simFailed : simResults;
    return true;
}
