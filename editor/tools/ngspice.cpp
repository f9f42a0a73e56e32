#include "editor/tools/ngspice.h"

#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/netnaming.h"
#include "editor/tools/ngspiceraw.h"
#include "editor/tools/toollink.h"
#include "platform/base/atomicfile.h"
#include "platform/maker/aliasstore.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

void putCounted(std::string& out, const std::string& text) {
    out += static_cast<char>(text.size());
    out += text;
}

void putDouble(std::string& out, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xff);
}

}  // namespace

bool isNgspiceCommand(const std::string& commandLine) {
    const std::vector<std::string> words = splitCommandText(commandLine);
    return !words.empty() && std::filesystem::path(words[0]).filename() == "ngspice";
}

void adaptToolForNgspice(netlistTool& tool) {
    if (tool.nameTemplate.empty() || tool.nameTemplate == defaultNetTemplate) tool.nameTemplate = ngspiceNetTemplate;
    tool.hasWaveformSetup = false;
    if (tool.type != toolLvs) tool.externalPorts = false;
    tool.saveCurrents = tool.type == toolSimulator || tool.type == toolSimulatorParasitics;
    tool.globalLines = tool.type != toolLvs;
}

std::vector<std::string> ngspiceArguments(const std::string& commandLine, const std::string& circuit,
                                          const std::string& output, const std::string& data) {
    std::vector<std::string> arguments = splitCommandText(commandLine.empty() ? ngspiceCommand : commandLine);
    for (const std::string& a : {std::string("-o"), output, std::string("-r"), data, circuit}) arguments.push_back(a);
    return arguments;
}

std::vector<ngspiceNodeValue> ngspiceOperatingPoint(const std::string& listing) {
    // A table opens with a heading line naming "Node" and "Voltage", then dashes; its rows are a
    // name and a number each, up to the first blank line.
    std::vector<ngspiceNodeValue> values;
    std::istringstream lines(listing);
    std::string line;
    bool inTable = false, seenRow = false;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first, second, rest;
        words >> first >> second;
        if (!inTable) {
            inTable = first == "Node" && second == "Voltage";
            continue;
        }
        if (first.empty()) {
            if (seenRow) break;
            continue;
        }
        if (first.rfind("----", 0) == 0) continue;
        char* end = nullptr;
        const double v = std::strtod(second.c_str(), &end);
        if (second.empty() || *end != '\0' || (words >> rest)) break;  // not a row: the table ended
        seenRow = true;
        if (first.find('#') != std::string::npos) continue;  // a branch current
        values.push_back({first, v});
    }
    return values;
}

bool writeBiasPointFile(const std::string& path, const std::string& title, const std::vector<ngspiceNodeValue>& values,
                        const std::vector<ngspiceNodeValue>& currents) {
    std::string out(12, '\0');  // three header words
    putCounted(out, title.substr(0, 127).empty() ? std::string("bias") : title.substr(0, 127));
    for (const auto& [letter, records] : {std::pair{'n', &values}, std::pair{'p', &currents}})
        for (const ngspiceNodeValue& v : *records) {
            if (v.name.empty() || v.name.size() > 127) continue;  // a counted name holds 1 to 127 bytes
            out += letter;
            putCounted(out, v.name);
            putDouble(out, v.volts);
        }
    // Written beside and put in place, so that a reader never sees half a file, and never through
    // a link in its place.
    return plat::writeFileAtomic(path, out) == 0;
}

std::string ngspiceFirstError(const std::string& listing) {
    std::istringstream lines(listing);
    std::string line;
    auto trim = [](const std::string& t) {
        const std::size_t b = t.find_first_not_of(" \t\r");
        return b == std::string::npos ? std::string() : t.substr(b, t.find_last_not_of(" \t\r") + 1 - b);
    };
    std::string reason;
    std::string place;  // "Netlist line no. N" when the line before named one
    while (std::getline(lines, line)) {
        const std::string t = trim(line);
        if (!place.empty()) {
            if (reason.empty() && !t.empty()) reason = t + " (" + place + ")";
            place.clear();
        }
        if (t.rfind("Netlist line no.", 0) == 0 && t.back() == ':') {
            place = t.substr(0, t.size() - 1);
            continue;
        }
        std::string folded;
        for (char c : t) folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // ngspice opens its errors with "Error" in any case, or ends a line with "error" (an
        // unknown control card); a count of errors or a note naming none is no error.
        const bool opens = folded.rfind("error", 0) == 0 || folded.rfind("internal error", 0) == 0;
        const bool ends = folded.size() > 6 && folded.compare(folded.size() - 6, 6, " error") == 0;
        const bool names = folded.find("fatal error") != std::string::npos;
        if (!opens && !ends && !names) continue;
        std::string message = t;
        // "Error on line 3 or its substitute:" names the line and the reason on the lines after it.
        if (!t.empty() && t.back() == ':') {
            for (int more = 0; more < 2 && std::getline(lines, line); ++more) {
                const std::string next = trim(line);
                if (next.empty()) break;
                message += " " + next;
            }
        }
        // ngspice ends a run it cannot set up with a bare "fatal error" line; the reason stands
        // before it, on the line after "Netlist line no. N:" (an undefined parameter, a value it
        // cannot compute): the first such reason is the error.
        if (names && !reason.empty()) return reason;
        return message;
    }
    return {};
}

std::vector<ngspiceNodeValue> ngspiceRawOperatingPoint(const std::vector<ngspicePlot>& plots) {
    std::vector<ngspiceNodeValue> values;
    for (const ngspicePlot& plot : plots) {
        if (plot.name != "Operating Point" || plot.complex) continue;
        for (std::size_t i = 0; i < plot.variables.size(); ++i) {
            std::string name = plot.variables[i];
            if (plot.values[i].empty()) continue;
            // "v(node)" from a control block's write, "node" from the batch run; currents
            // ("i(...)", "...#branch") are left out as in the listing's table.
            if (name.size() > 3 && (name[0] == 'v' || name[0] == 'V') && name[1] == '(' && name.back() == ')')
                name = name.substr(2, name.size() - 3);
            else if (name.rfind("i(", 0) == 0 || name.rfind("I(", 0) == 0) continue;
            if (name.find('#') != std::string::npos || name.empty()) continue;
            values.push_back({name, plot.values[i][0]});
        }
        break;
    }
    return values;
}

namespace {

// The plot whose first point is the run's operating point: the bias point, else a transient run
// (its first point is the initial solution); null when the run has neither.
const ngspicePlot* operatingPointPlot(const std::vector<ngspicePlot>& plots) {
    for (const char* wanted : {"Operating Point", "Transient Analysis"})
        for (const ngspicePlot& plot : plots)
            if (plot.name == wanted && !plot.complex) return &plot;
    return nullptr;
}

char lowered(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The terminal of a transistor that a device current names ("@q_q1[ib]": 1), in the order of the
// device's nodes; -1 for a current of two terminals (into the first, out of the second), -2 for
// one that is no terminal's (a JFET's gate-drain part).
int terminalOfCurrent(char deviceLetter, const std::string& quantity) {
    static const std::pair<char, std::vector<std::string>> transistors[] = {{'q', {"ic", "ib", "ie", "is"}},
                                                                            {'m', {"id", "ig", "is", "ib"}},
                                                                            {'j', {"id", "ig", "is"}},
                                                                            {'z', {"id", "ig", "is"}}};
    for (const auto& [letter, terminals] : transistors) {
        if (letter != deviceLetter) continue;
        for (std::size_t t = 0; t < terminals.size(); ++t)
            if (terminals[t] == quantity) return static_cast<int>(t);
        return -2;
    }
    return -1;
}

}  // namespace

std::vector<ngspiceTerminalCurrent> ngspiceRawCurrents(const std::vector<ngspicePlot>& plots) {
    std::vector<ngspiceTerminalCurrent> currents;
    const ngspicePlot* plot = operatingPointPlot(plots);
    if (!plot) return currents;
    auto add = [&currents](const std::string& device, int terminal, double amps) {
        for (const ngspiceTerminalCurrent& c : currents)
            if (c.device == device && c.terminal == terminal) return;  // "i(l1)" and "@l1[i]" alike
        currents.push_back({device, terminal, amps});
    };
    for (std::size_t i = 0; i < plot->variables.size(); ++i) {
        if (plot->values[i].empty()) continue;
        std::string name;
        for (char c : plot->variables[i]) name += lowered(c);
        // "i(v_v1)" and "i(@r_r1[i])" from a control block's write or a batch run, "v_v1#branch"
        // from older runs.
        if (name.size() > 3 && name.rfind("i(", 0) == 0 && name.back() == ')') name = name.substr(2, name.size() - 3);
        else if (name.size() > 7 && name.compare(name.size() - 7, 7, "#branch") == 0) name.resize(name.size() - 7);
        else continue;
        std::string device = name, quantity;
        if (name[0] == '@') {
            const std::size_t open = name.find('[');
            if (open == std::string::npos || open < 2 || name.back() != ']') continue;
            device = name.substr(1, open - 1);
            quantity = name.substr(open + 1, name.size() - open - 2);
        }
        if (device.empty() || device.find_first_of("()[]@") != std::string::npos) continue;
        const double amps = plot->values[i][0];
        const int terminal = quantity.empty() ? -1 : terminalOfCurrent(device[0], quantity);
        if (terminal == -2) continue;
        if (terminal >= 0) {
            add(device, terminal, amps);
        } else {
            add(device, 0, amps);
            add(device, 1, -amps);
        }
    }
    return currents;
}

std::vector<ngspiceNodeValue> pinCurrents(const std::vector<ngspiceTerminalCurrent>& currents,
                                          const std::string& aliasFile) {
    std::vector<ngspiceNodeValue> named;
    std::vector<aliasvc::AliasDevice> devices;
    if (currents.empty() || !aliasvc::readAliasDevices(aliasFile, devices)) return named;
    for (const ngspiceTerminalCurrent& c : currents)
        for (const aliasvc::AliasDevice& d : devices) {
            if (d.device.size() != c.device.size() ||
                !std::equal(d.device.begin(), d.device.end(), c.device.begin(),
                            [](char a, char b) { return lowered(a) == lowered(b); }))
                continue;
            if (c.terminal < static_cast<int>(d.pins.size()))
                named.push_back({d.reference + ":" + d.pins[static_cast<std::size_t>(c.terminal)], c.amps});
            break;
        }
    return named;
}

ngspiceRun::ngspiceRun(std::string circuit, std::string output, std::string data, std::string biasFile)
    : circuit_(std::move(circuit)), output_(std::move(output)), data_(std::move(data)), bias_(std::move(biasFile)) {}

int ngspiceRun::start(const std::string& commandLine, bool textData) {
    plat::StartOptions options;
    if (textData) options.environment.push_back("SPICE_ASCIIRAWFILE=1");
    options.arguments = ngspiceArguments(commandLine, circuit_, output_, data_);
    options.folder = folderOf(circuit_);
    options.showCommand = 0;
    // An old bias point must not pass for this run's.
    std::error_code ignored;
    std::filesystem::remove(bias_, ignored);
    // ngspice opens its listing by name and would write through a link found there into the place
    // it leads to: the name is cleared first, so that the listing is a new file of its own.
    std::filesystem::remove(output_, ignored);
    // A run that appends its results (one per temperature) starts from an empty raw file.
    std::filesystem::remove(data_, ignored);
    return process_.start(options);
}

bool ngspiceRun::ended() {
    if (ended_) return true;
    if (!process_.ended()) return false;
    finish(process_.exitCode());
    return true;
}

bool ngspiceRun::waitForEnd(int timeoutMs) {
    if (ended_) return true;
    int code = -1;
    if (!process_.waitForExit(timeoutMs, &code)) return false;
    finish(code);
    return true;
}

void ngspiceRun::finish(int exitCode) {
    ended_ = true;
    const std::string listing = readWhole(output_);
    failure_ = ngspiceFirstError(listing);
    if (exitCode != 0 || !failure_.empty()) {
        status_ = simStatusFailed;
        if (failure_.empty()) failure_ = "ngspice ended with exit code " + std::to_string(exitCode);
        return;
    }
    status_ = simStatusDone;
    std::vector<ngspiceNodeValue> values = ngspiceOperatingPoint(listing);
    // A run whose bias point went into the raw file (ngspice prints no table then) gives it from
    // there: the first operating point of the file. The currents are only there.
    const std::vector<ngspicePlot> plots = readNgspiceRaw(data_);
    if (values.empty()) values = ngspiceRawOperatingPoint(plots);
    const std::string aliases = std::filesystem::path(circuit_).replace_extension(".als").string();
    if (!values.empty() && !writeBiasPointFile(bias_, std::filesystem::path(circuit_).filename().string(), values,
                                               pinCurrents(ngspiceRawCurrents(plots), aliases)))
        status_ = simStatusFailed;
}
