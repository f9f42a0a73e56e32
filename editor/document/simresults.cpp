/*
 * Locates the output files beside a design, searches the text output for its bias-point heading,
 * and loads the bias values on request. The simulation state ties the two halves together: a
 * launch sets it, and the next successful search of the output settles it as loaded. The open text
 * file and its offset are replaced together, while the bias values come from their own file and
 * are cached separately. Marker translation is static and uses none of this state.
 */
#include "editor/document/simresults.h"

#include "editor/foundation/nameutil.h"
#include "platform/base/system.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* biasHeading = "SMALL SIGNAL BIAS SOLUTION";
// Lines of the simulator's output are read this long at most; the heading is searched in each.
constexpr int outputLineSize = 4096;

}  // namespace

std::string designSidePath(const std::string& designPath, const char* extension) {
    const std::size_t slash = designPath.find_last_of('/');
    // A dot before the last slash belongs to a directory, so "/a.b/amp" becomes "/a.b/amp.out",
    // while "/a/amp.sch" becomes "/a/amp.out".
    const std::size_t dot = designPath.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return designPath + extension;
    return designPath.substr(0, dot) + extension;
}

simulationResults::simulationResults(std::string designPath, simulationRecord* record)
    : designPath_(std::move(designPath)), record_(record) {}

simulationResults::~simulationResults() = default;

std::string simulationResults::outputPath() const { return designSidePath(designPath_, ".out"); }
std::string simulationResults::biasPointPath() const { return designSidePath(designPath_, ".1op"); }

// The offset goes back to 0 with the file, so it never refers to output that is no longer open.
void simulationResults::closeResults() {
    results_.reset();
    biasOffset_ = 0;
}

int simulationResults::readBiasPoint(const std::string* path) {
    const std::string file = path ? *path : outputPath();
    closeResults();
    if (!file.empty() && plat::fileSize(file) > 0) {
        int error = 0;
        auto opened = std::make_unique<zfile>(pathName(file), "r", &error);
        // The file becomes the current results only once it has opened without error; until then
        // `results_` stays null and the search below is skipped.
        if (error == 0 && opened->state() != zfile::stateFailed) results_ = std::move(opened);
    }
    int result = 0;
    if (results_) {
        std::vector<char> line(outputLineSize);
        bool found = false;
        int error = 0;
        while (results_->readLine(line.data(), outputLineSize, &error)) {
            if (std::string_view(line.data()).find(biasHeading) != std::string_view::npos) {
                found = true;
                break;
            }
        }
        if (found) {
            long position = 0;
            // The heading line has just been read, so this position is the start of the line after
            // it. If it cannot be had, the result stays 0 and the run counts as failed.
            if (results_->tell(&position) == 0) {
                biasOffset_ = position;
                result = 1;
            }
        } else {
            // Output without the heading is still a usable result: offset 0 tells callers there is
            // no bias-point section.
            biasOffset_ = 0;
            result = 1;
        }
        results_->park();
        // Only a launched run is settled here; reading the output again leaves a stale design
        // stale.
        if (state_ == simLaunched && result == 1) simulationFinished(false);
    }
    if (result == 1) return 1;
    closeResults();
    // A failure is noted only in a record that already exists, unlike `simulationFinished`, which
    // asks for one to be made.
    if (record_) record_->noteSimulation(msgSimulationFailed, false);
    state_ = simFailed;
    return 0;
}

biasPointResults* simulationResults::biasResults(bool reload, int digits) {
    if (!reload && bias_) return bias_.get();
    // Pointers returned earlier die here. `digits` counts only when the file is read; a cached
    // answer ignores it.
    bias_.reset();
    const std::string path = biasPointPath();
    if (plat::fileSize(path) >= 0) {
        bias_ = std::make_unique<biasPointResults>(path, digits);
        if (!bias_->loaded) bias_.reset();
    }
    return bias_.get();
}

void simulationResults::dropBiasResults(bool keepCache) {
    if (!keepCache) bias_.reset();
}

void simulationResults::simulationLaunched() {
    state_ = simLaunched;
    if (record_) record_->noteSimulation(msgSimulationLaunched, true);
}

void simulationResults::simulationFinished(bool failed) {
    state_ = failed ? simFailed : simLoaded;
    if (record_) record_->noteSimulation(failed ? msgSimulationFailed : 0, true);
}

bool simulationResults::markerOutputText(const std::string& expression, const resultNameTranslator* names,
                                         std::string& out) {
    out.clear();
    if (expression.empty() || !names) return false;
    std::string node;
    if (expression.size() >= 2 && expression.front() == '{' && expression.back() == '}') {
        const std::string inside = expression.substr(1, expression.size() - 2);
        const int count = bitRangeCount(inside.c_str());
        std::vector<char> member(inside.size() + 32);
        for (int i = 0; i < count; ++i) {
            if (!busMemberName(inside.c_str(), i, member.data(), static_cast<int>(member.size()))) continue;
            std::string name = member.data();
            // Member names are looked up without brackets: "B[1]" is translated as "B1". Members
            // without an alias are skipped, and the call still returns true.
            name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '[' || c == ']'; }),
                       name.end());
            if (names->translateName(name, node)) out += "N(" + node + ") ";
        }
        return true;
    }
    if (expression.find('(') != std::string::npos) {
        std::string rebuilt;
        // For "V(A,B)" translated to "V(a,b)", the split at the comma gives "V(a" + ") V(" + "b)".
        // `out` is set only after success, so it stays empty on failure.
        if (names->parseOutputVariable(expression, rebuilt) != 0) return false;
        // A voltage between two nodes is written as the two node voltages.
        if (const std::size_t comma = rebuilt.find(','); comma != std::string::npos)
            rebuilt = rebuilt.substr(0, comma) + ") V(" + rebuilt.substr(comma + 1);
        out = std::move(rebuilt);
        return true;
    }
    if (!names->translateName(expression, node)) return false;
    out = "N(" + node + ")";
    return true;
}
