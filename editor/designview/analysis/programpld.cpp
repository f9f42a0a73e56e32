#include "editor/designview/analysis/programpld_internal.h"

#include <filesystem>
#include <vector>

#include "editor/designview/launch.h"
#include "editor/tools/pldruns.h"

namespace {

// The editor's side of the programmable-logic runs: the design's programmable-logic netlist
// beside it, and its boxes.
class programPldHost : public pldRunHost {
public:
    explicit programPldHost(const std::function<void(const std::string&)>& show) : show_(show) {}
    // The netlist ".cnl" beside the design names the programmable-logic parts the synthesis tool
    // compiles; the tool reads their sources from it.
    bool pldFiles(const std::string& design, std::vector<std::string>* files) override {
        const std::string netlist = std::filesystem::path(design).replace_extension(".cnl").string();
        if (!std::filesystem::exists(netlist)) return false;
        if (files) files->push_back(netlist);
        return true;
    }
    bool isDesignOpen(const std::string&) override { return true; }
    void box(int, const std::string& text) override {
        if (show_) show_(text);
    }

private:
    const std::function<void(const std::string&)>& show_;
};

}  // namespace

int programPldDatabaseCheck(toolLink* link, const std::string& design, bool pldChanged, std::string* missing,
                            const std::function<void(const std::string&)>& box) {
    const pldRunSettings settings = loadPldRunSettings();
    const std::string absent =
        missingToolText("Morik (programmable-logic synthesis)", settings.synthesisCommand, "MORIKCMD in [KELBOR]");
    if (!absent.empty()) {
        if (missing) *missing = absent;
        return msgUnableToStart;
    }
    if (!link) return msgUnableToStart;
    programPldHost host(box);
    pldRuns runs(*link, host, systemToolClock(), settings);
    int out = 0;
    return runs.checkPldDatabase(design, pldChanged ? 1 : 0, &out);
}
