#include "editor/tools/ngspicedeck.h"

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"
#include "editor/netlist/aliasclient.h"
#include "editor/netlist/libraryline.h"
#include "editor/tools/analysisparse.h"
#include "editor/tools/analysisset.h"
#include "runtime/textutil.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <limits>

using namespace analysisParse;

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    const std::size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(" \t\r\n") + 1 - b);
}

// The keyword, the file (quotes removed) and what follows it of a library line.
struct libraryWords {
    std::string keyword, file, rest;
};

libraryWords splitLibraryLine(const std::string& line) {
    libraryWords w;
    const std::string t = trimmed(line);
    std::size_t at = t.find_first_of(" \t");
    w.keyword = lower(t.substr(0, at));
    if (at == std::string::npos) return w;
    at = t.find_first_not_of(" \t", at);
    if (at == std::string::npos) return w;
    std::size_t end;
    if (t[at] == '"') {
        end = t.find('"', at + 1);
        w.file = t.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        end = end == std::string::npos ? t.size() : end + 1;
    } else {
        end = t.find_first_of(" \t", at);
        if (end == std::string::npos) end = t.size();
        w.file = t.substr(at, end - at);
    }
    w.rest = trimmed(t.substr(end));
    return w;
}

// The file beside the design or along LIBPATH, by its full path; the name as it stands when it is
// found nowhere (the simulator then names it in its error).
std::string locate(const std::string& name, const std::string& folder) {
    pathName found;
    const std::string first = folder.empty() ? std::string(".") : folder;
    if (findInSearchPath(first.c_str(), cfg_LIBPATH.value, name.c_str(), nullptr, found) == 1 && !found.path.empty()) {
        std::error_code error;
        const std::filesystem::path full = std::filesystem::absolute(found.path, error);
        return error ? found.path : full.string();
    }
    return name;
}

bool keywordIs(const std::string& word, const char* shortest, const char* whole) {
    const std::string s = shortest, w = whole;
    return word.size() >= s.size() && word.size() <= w.size() && w.compare(0, word.size(), word) == 0;
}

void keepFirst(int& result, int status) {
    if (result == 0) result = status;
}

void report(int number, const std::string& text, const analysisReportContext& context) {
    const double none = std::numeric_limits<double>::infinity();
    reportMessageAt(number, text.c_str(), context.link, context.objectName.c_str(), -1, none, none, false);
}

// What ngspice cannot take, said as a whole sentence (no table text goes before it): the same
// words the Setup dialog shows.
void refuse(const std::string& why, const analysisReportContext& context) { report(0, why, context); }

const char* const sweepRefusal = "DC Sweep: ngspice sweeps linearly only (no octave, decade or value-list sweep)";
const char* const variableRefusal =
    "DC Sweep: ngspice sweeps voltage sources, current sources and the temperature only (no model or global parameter)";

}  // namespace

std::string ngspiceLibraryLine(const std::string& line, const std::string& folder, std::string* refused) {
    if (!isLibraryLine(line)) return line;
    const libraryWords w = splitLibraryLine(line);
    if (w.file.empty()) return line;
    if (keywordIs(w.keyword, ".stm", ".stmlib")) {
        if (refused) *refused = "ngspice reads no stimulus library: \"" + w.file + "\" is not part of the circuit";
        return "* stimulus library (not read by ngspice): \"" + w.file + "\"";
    }
    const std::string file = "\"" + locate(w.file, folder) + "\"";
    if (keywordIs(w.keyword, ".lib", ".library") && !w.rest.empty()) return ".lib " + file + " " + w.rest;
    return ".include " + file;
}

std::vector<std::string> ngspiceLibraryLines(const std::vector<std::string>& lines, const std::string& folder,
                                             std::vector<std::string>* refused) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.empty()) break;
        std::string why;
        out.push_back(ngspiceLibraryLine(l, folder, &why));
        if (!why.empty() && refused) refused->push_back(why);
    }
    return out;
}

namespace {

// The refusals with the index of the record each concerns.
std::vector<std::pair<int, std::string>> refusalsOf(const analysisSetupSet& set) {
    std::vector<std::pair<int, std::string>> out;
    if (set.isEnabled(analysisSetupSet::indexDC)) {
        const auto* dc = set.recordAs<analysisSetupDC>(analysisSetupSet::indexDC);
        for (int b = 0; b < 2; ++b) {
            const analysisSweep& s = dc->blocks[b];
            if (b == 1 && !s.enabled) continue;
            if (s.sweepType != 0) out.push_back({analysisSetupSet::indexDC, sweepRefusal});
            if (s.variable == 3 || s.variable == 4) out.push_back({analysisSetupSet::indexDC, variableRefusal});
        }
    }
    if (set.isEnabled(analysisSetupSet::indexMC)) {
        const auto* mc = set.recordAs<analysisSetupMC>(analysisSetupSet::indexMC);
        out.push_back({analysisSetupSet::indexMC,
                       mc->analysis == 2 ? "Monte Carlo: ngspice has no Monte Carlo analysis command (.MC)"
                                         : "Worst Case: ngspice has no worst-case analysis command (.WCASE)"});
    }
    if (set.isEnabled(analysisSetupSet::indexPARAM))
        out.push_back(
            {analysisSetupSet::indexPARAM,
             "Parametric: ngspice has no parametric sweep (.STEP); use a list of temperatures or a DC sweep"});
    if (set.isEnabled(analysisSetupSet::indexSBIAS))
        out.push_back({analysisSetupSet::indexSBIAS, "Save Bias Point: ngspice cannot save a bias point (.SAVEBIAS)"});
    if (set.isEnabled(analysisSetupSet::indexLBIAS))
        out.push_back({analysisSetupSet::indexLBIAS, "Load Bias Point: ngspice cannot load a bias point (.LOADBIAS)"});
    if (set.isEnabled(analysisSetupSet::indexSENS)) {
        const auto* sens = set.recordAs<analysisSetupSENS>(analysisSetupSet::indexSENS);
        if (words(sens->outputVariables).size() > 1)
            out.push_back({analysisSetupSet::indexSENS, "Sensitivity: ngspice takes one output variable"});
    }
    if (set.isEnabled(analysisSetupSet::indexTRAN)) {
        const auto* tran = set.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN);
        if (tran->fourierEnabled && !trimmed(tran->texts[6]).empty()) {
            int n = 0;
            const std::string h = trimmed(tran->texts[6]);
            const auto [end, ec] = std::from_chars(h.data(), h.data() + h.size(), n);
            if (ec != std::errc() || end != h.data() + h.size() || n < 1)
                out.push_back({analysisSetupSet::indexTRAN, "Fourier: the number of harmonics must be a whole number"});
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> ngspiceRefusals(const analysisSetupSet& set) {
    std::vector<std::string> out;
    for (auto& r : refusalsOf(set)) out.push_back(r.second);
    return out;
}

std::string ngspiceOutputVariable(const std::string& translated) {
    const std::string t = trimmed(translated);
    const std::size_t open = t.find('(');
    const std::size_t close = t.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    const std::string kind = lower(t.substr(0, open));
    std::string inside;
    for (char c : t.substr(open + 1, close - open - 1))
        if (c != '[' && c != ']' && c != ' ') inside += c;
    if (inside.empty() || inside.find("??") != std::string::npos) return {};
    if (kind == "v") return "v(" + inside + ")";
    // A current is ngspice's output only through a voltage source.
    if (kind == "i" && inside.find(',') == std::string::npos && (inside[0] == 'V' || inside[0] == 'v'))
        return "i(" + inside + ")";
    return {};
}

namespace {

// The commands of one design for ngspice, each a whole line without its dot.
struct ngspiceCommands {
    std::vector<std::string> analyses;  // "op", "dc ...", "ac ...", "noise ...", "tran ...", "tf ...", "sens ..."
    std::string fourier;                // "fourier f v(a) ..." after the transient run
    std::string harmonics;              // the number of harmonics, when set
    std::vector<std::string> temperatures;
    int result = 0;
};

class commandBuilder {
public:
    commandBuilder(const aliasClient& aliases, const analysisReportContext& context, ngspiceCommands& c)
        : aliases_(aliases), context_(context), c_(c) {}

    // A field that a command needs: empty reports 2920 with the command and fails.
    bool required(const std::string& field, const char* command) {
        if (!trimmed(field).empty()) return true;
        report(msgCommandFieldMissing, command, context_);
        keepFirst(c_.result, msgCommandFieldMissing);
        return false;
    }
    std::string output(const std::string& text, const char* what) {
        std::string translated;
        if (const int rc = aliases_.parseOutputVariable(text.c_str(), translated); rc != 0) {
            report(rc, std::string(what) + ": bad output variable \"" + text + "\"", context_);
            keepFirst(c_.result, rc);
            return {};
        }
        std::string v = ngspiceOutputVariable(translated);
        if (v.empty()) {
            refuse(std::string(what) +
                       ": ngspice takes node voltages V(node) and voltage-source currents here, not \"" + text + "\"",
                   context_);
            keepFirst(c_.result, msgCommandFieldMissing);
        }
        return v;
    }
    std::string device(const std::string& name, const char* what) {
        std::string found;
        if (!aliases_.translateDevice(name.c_str(), found) || found.empty()) {
            report(msgSourceDeviceMissing, "\"" + name + "\" (" + what + ")", context_);
            keepFirst(c_.result, msgSourceDeviceMissing);
            return {};
        }
        return found;
    }

private:
    const aliasClient& aliases_;
    const analysisReportContext& context_;
    ngspiceCommands& c_;
};

// The print step of the transient line. The setup's default step is 0 ("0ns": the simulator
// chooses), which ngspice refuses ("TSTEP is invalid"): a zero step is written as a fiftieth of
// the printed interval, the largest internal step ngspice takes by itself, so the run is the one
// a stored setup with the default step always meant. A step that is not a plain number is
// written as it stands.
std::string transientStep(const analysisSetupTRAN& tran) {
    const std::string step = trimmed(tran.texts[0]);
    double value = 0, final = 0, start = 0;
    if (parseEngValue(step.c_str(), &value) != 0 || value != 0) return step;
    if (parseEngValue(trimmed(tran.texts[1]).c_str(), &final) != 0) return step;
    const std::string delay = trimmed(tran.texts[2]);
    if (!delay.empty() && parseEngValue(delay.c_str(), &start) != 0) return step;
    if (!(final > start)) return step;
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", (final - start) / 50);
    return text;
}

std::string sweepWord(int acType) { return acType == 2 ? "oct" : acType == 3 ? "dec" : "lin"; }

void buildCommands(analysisSetupSet& set, commandBuilder& b, ngspiceCommands& c) {
    std::vector<int> refused;
    for (const auto& r : refusalsOf(set)) refused.push_back(r.first);
    auto runs = [&](int index) {
        return set.isEnabled(index) && std::find(refused.begin(), refused.end(), index) == refused.end();
    };
    if (runs(analysisSetupSet::indexOP)) c.analyses.push_back("op");

    if (runs(analysisSetupSet::indexDC)) {
        const auto* dc = set.recordAs<analysisSetupDC>(analysisSetupSet::indexDC);
        std::string line = "dc";
        bool ok = true;
        for (int i = 0; i < 2 && ok; ++i) {
            const analysisSweep& s = dc->blocks[i];
            if (i == 1 && !s.enabled) break;
            std::string what = s.variable == 1 ? std::string("temp") : b.device(s.texts[0], "DC Sweep");
            ok = !what.empty() && b.required(s.texts[4], ".dc") && b.required(s.texts[5], ".dc") &&
                 b.required(s.texts[6], ".dc");
            line += " " + what + " " + trimmed(s.texts[4]) + " " + trimmed(s.texts[5]) + " " + trimmed(s.texts[6]);
        }
        if (ok) c.analyses.push_back(line);
    }

    if (runs(analysisSetupSet::indexAC)) {
        const auto* ac = set.recordAs<analysisSetupAC>(analysisSetupSet::indexAC);
        if (b.required(ac->texts[0], ".ac") && b.required(ac->texts[1], ".ac") && b.required(ac->texts[2], ".ac")) {
            const std::string sweep = sweepWord(ac->sweepType) + " " + trimmed(ac->texts[0]) + " " +
                                      trimmed(ac->texts[1]) + " " + trimmed(ac->texts[2]);
            c.analyses.push_back("ac " + sweep);
            if (ac->noiseEnabled) {
                const std::string out = b.output(ac->texts[3], "Noise");
                const std::string source = b.device(ac->texts[4], "Noise Analysis");
                if (!out.empty() && !source.empty()) {
                    std::string line = "noise " + out + " " + source + " " + sweep;
                    if (!trimmed(ac->texts[5]).empty()) line += " " + trimmed(ac->texts[5]);
                    c.analyses.push_back(line);
                }
            }
        }
    }

    if (runs(analysisSetupSet::indexTRAN)) {
        const auto* tran = set.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN);
        if (b.required(tran->texts[0], ".tran") && b.required(tran->texts[1], ".tran")) {
            std::string line = "tran " + transientStep(*tran) + " " + trimmed(tran->texts[1]);
            const std::string start = trimmed(tran->texts[2]), ceiling = trimmed(tran->texts[3]);
            if (!start.empty() || !ceiling.empty()) line += " " + (start.empty() ? std::string("0") : start);
            if (!ceiling.empty()) line += " " + ceiling;
            // The suite's "skip the bias point" is ngspice's "use initial conditions".
            if (tran->skipBias) line += " uic";
            c.analyses.push_back(line);
            if (tran->fourierEnabled && b.required(tran->texts[4], ".four")) {
                std::string four = "fourier " + trimmed(tran->texts[4]);
                bool any = false;
                for (const std::string& w : words(tran->texts[5])) {
                    const std::string v = b.output(w, "Fourier");
                    if (!v.empty()) {
                        four += " " + v;
                        any = true;
                    }
                }
                if (any) c.fourier = four;
                else b.required({}, ".four");
                c.harmonics = trimmed(tran->texts[6]);
            }
        }
    }

    if (runs(analysisSetupSet::indexTF)) {
        const auto* tf = set.recordAs<analysisSetupTF>(analysisSetupSet::indexTF);
        const std::string out = b.output(tf->outputVariable, "Transfer Function");
        const std::string source = b.device(tf->inputSource, "Transfer Function");
        if (!out.empty() && !source.empty()) c.analyses.push_back("tf " + out + " " + source);
    }

    if (runs(analysisSetupSet::indexSENS)) {
        const auto* sens = set.recordAs<analysisSetupSENS>(analysisSetupSet::indexSENS);
        const std::vector<std::string> w = words(sens->outputVariables);
        if (b.required(sens->outputVariables, ".sens") && w.size() == 1) {
            const std::string out = b.output(w[0], "Sensitivity");
            if (!out.empty()) c.analyses.push_back("sens " + out);
        }
    }

    if (runs(analysisSetupSet::indexTEMP)) {
        const auto* temp = set.recordAs<analysisSetupTEMP>(analysisSetupSet::indexTEMP);
        for (std::string w : words(temp->temperatures)) {
            while (!w.empty() && w.back() == ',') w.pop_back();
            if (!w.empty()) c.temperatures.push_back(w);
        }
    }
}

}  // namespace

int writeNgspiceCommands(analysisSetupSet& set, zfile& circuit, const aliasClient* aliases,
                         const analysisReportContext& context, const std::string& folder) {
    static const aliasClient noAliases{aliasClient::Factory()};
    ngspiceCommands c;
    commandBuilder b(aliases ? *aliases : noAliases, context, c);
    std::string out;

    // The refused analyses are named in the file and reported; nothing of them is written.
    for (const std::string& why : ngspiceRefusals(set)) {
        out += "* not run: " + why + "\n";
        refuse(why, context);
        keepFirst(c.result, msgCommandFieldMissing);
    }

    // The design's own files.
    const auto* files = set.recordAs<analysisSetupINCL>(analysisSetupSet::indexINCL);
    const std::pair<const std::string*, const char*> lists[] = {
        {&files->includes, ".inc"}, {&files->libraries, ".lib"}, {&files->stimuli, ".stmlib"}};
    for (const auto& [list, keyword] : lists)
        for (const std::string& name : analysisSetupINCL::names(*list)) {
            std::string why;
            out += libraryLineText(ngspiceLibraryLine(std::string(keyword) + " \"" + name + "\"", folder, &why));
            if (!why.empty()) refuse(why, context);
        }
    if (const int rc = put(circuit, out); rc != 0) return rc;
    out.clear();

    // The options as the suite writes them: ngspice reads ".OPTIONS NAME=value" and takes an
    // option it does not know as a warning.
    if (const int rc =
            set.record(analysisSetupSet::indexOPTIONS)->writeCommands(circuit, aliases ? *aliases : noAliases, context);
        rc != 0)
        return rc;

    buildCommands(set, b, c);
    const bool loop = c.temperatures.size() > 1;
    if (!loop && c.fourier.empty()) {
        if (c.temperatures.size() == 1) out += ".temp " + c.temperatures[0] + "\n";
        for (const std::string& a : c.analyses) out += wrappedText("." + a);
        if (const int rc = put(circuit, out); rc != 0) return rc;
        return c.result;
    }
    // A control block: each analysis runs and its result is appended to the raw file (the one
    // named on the command line); the batch run that would follow is not made ("quit").
    out += ".control\nset appendwrite\n";
    // ngspice counts the DC component among its "nfreqs": the harmonics asked for and one more.
    if (!c.harmonics.empty()) out += "set nfreqs=" + std::to_string(std::stoi(c.harmonics) + 1) + "\n";
    // Every analysis starts from the circuit as read, at the temperature of its pass: the
    // sensitivity analysis leaves the devices perturbed and their temperature values stale, so an
    // analysis after it (or the next temperature's) would run on another circuit. "reset" reads
    // the circuit again and forgets the options set since, so the temperature is set after it.
    const std::string temperature = loop                         ? "option temp=$temperature\n"
                                    : c.temperatures.size() == 1 ? "option temp=" + c.temperatures[0] + "\n"
                                                                 : "";
    // The devices' currents kept for the bias point have no values in some analyses (an AC
    // analysis leaves a capacitor's empty), and "write" writes no plot at all when one of its
    // vectors is empty: those are dropped before each write.
    std::string body;
    for (const std::string& a : c.analyses) {
        body += "reset\n" + temperature + a + "\nremzerovec\nwrite\n";
        // The noise analysis makes two plots, the integrated noise after the spectrum.
        if (a.rfind("noise ", 0) == 0) body += "setplot previous\nremzerovec\nwrite\n";
        if (a.rfind("tran ", 0) == 0 && !c.fourier.empty()) body += c.fourier + "\n";
    }
    if (loop) {
        out += "foreach temperature";
        for (const std::string& t : c.temperatures) out += " " + t;
        out += "\n" + body + "end\n";
    } else {
        out += body;
    }
    out += "quit\n.endc\n";
    if (const int rc = put(circuit, out); rc != 0) return rc;
    return c.result;
}
