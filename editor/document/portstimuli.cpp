/*
 * Finds interface ports that lack a digital stimulus and appends default ones to a stimulus file.
 * The check and the generation both read the names the file already defines, then walk the ports
 * comparing net names in upper case, so spelling differences do not make a second net. The check
 * counts and reports; the generation gathers text, hands ports their stimulus and finishes a page
 * before going to the next. Its text is written in one go after the last page.
 */
#include "editor/document/portstimuli.h"

#include "editor/document/simresults.h"
#include "editor/foundation/zfile.h"
#include "platform/base/system.h"
#include "runtime/textutil.h"

#include <cstdio>
#include <fnmatch.h>
#include <fstream>
#include <locale.h>
#include <sstream>
#include <strings.h>

namespace {

bool takesStimulus(const stimulusPort& p) { return p.ercType == 'i' || p.ercType == 'b'; }

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string stimulusPath(stimulusDesign& design, const std::string* path) {
    return path ? *path : designSidePath(design.designPath(), ".stl");
}

}  // namespace

int readStimulusNames(const std::string& path, const std::string& pattern, std::set<std::string>& names) {
    // A missing file counts as one without definitions. Names already in the set are kept, since
    // nothing here clears it.
    if (plat::fileSize(path) < 0) return 0;
    std::ifstream in(path);
    if (!in) return msgCannotOpenFile;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, name, kind;
        if (!(words >> keyword >> name >> kind)) continue;
        if (strcasecmp(keyword.c_str(), ".STIMULUS") != 0) continue;
        // The kind may be joined to its bracket: "STIM" and "STIM(4," pass, while "STIMULUS" fails
        // on its fifth character.
        if (strncasecmp(kind.c_str(), "STIM", 4) != 0 || (kind.size() > 4 && kind[4] != '(')) continue;
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) names.insert(upper(name));
    }
    return 0;
}

std::string stimulusTimeText(std::time_t when) {
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[128] = {};
    // A separate locale object leaves the process locale unchanged; if it cannot be made, the text
    // is empty.
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (c) {
        strftime_l(text, sizeof text, "%a %X %x", &parts, c);
        freelocale(c);
    }
    return text;
}

int checkPortStimuli(stimulusDesign& design, const std::string* path, bool report, int* status) {
    if (status) *status = 0;
    const std::vector<stimulusPort> ports = design.interfacePorts();
    if (ports.empty()) return 0;
    const std::string file = stimulusPath(design, path);
    std::set<std::string> defined;
    if (const int error = readStimulusNames(file, "*", defined); error != 0) {
        if (status) *status = error;
        return error;
    }
    std::set<std::string> seen;
    int lacking = 0;
    for (const stimulusPort& p : ports) {
        if (!takesStimulus(p)) continue;
        // Counted before the duplicate test, so two unlabelled ports add two to the result.
        if (p.label.empty()) {
            ++lacking;
            if (report) design.report(msgUnlabeledPort, "", p.x, p.y);
            continue;
        }
        const std::string net = p.netName.substr(0, 100);
        // The first port of a net decides for it: after "clk", a port on "CLK" is passed over even
        // if its own stimulus is empty.
        if (!seen.insert(upper(net)).second) continue;
        if (!defined.count(upper(net)) || p.stimulus.empty()) {
            ++lacking;
            if (report)
                design.report(msgNoPortStimulus,
                              formatText("There is no stimulus on Interface port '%s', schematic ", net.c_str()) +
                                  design.designPath(),
                              p.x, p.y);
        }
    }
    return lacking;
}

int writePortStimuli(stimulusDesign& design, const std::string* path, const std::set<std::string>& nets) {
    const std::string file = stimulusPath(design, path);
    std::set<std::string> defined;
    // Must be asked before the open below, because append mode creates a missing file and the
    // heading would then be left out.
    const bool exists = plat::fileSize(file) >= 0;
    if (exists) {
        if (const int error = readStimulusNames(file, "*", defined); error != 0) return error;
    }
    for (const std::string& n : nets) defined.insert(upper(n));
    design.addStimulusFile(file);
    // Opened before any port takes a stimulus, so a file that cannot be written changes no port.
    std::FILE* out = std::fopen(file.c_str(), "a");
    if (!out) return msgCannotOpenFile;

    std::string text;
    if (!exists) {
        text += formatText("* \"%s\" written on %s\n", file.c_str(), stimulusTimeText(design.now()).c_str());
        text += formatText("* by Schematic Editor, Version %d.%d\n", design.versionMajor(), design.versionMinor());
    }
    int status = 0;
    for (int page = 0; page < design.pageCount(); ++page) {
        std::vector<stimulusPort> ports;
        if (const int error = design.pagePorts(page, ports); error != 0) {
            status = error;  // the page is skipped, the others still get their stimuli
            continue;
        }
        for (std::size_t i = 0; i < ports.size(); ++i) {
            const stimulusPort& p = ports[i];
            if (!takesStimulus(p)) continue;
            if (p.label.empty()) {
                design.report(msgUnlabeledPortStimulus, "", p.x, p.y);
                continue;
            }
            // The insert both tests and records the net, so one that appears on two pages gets a
            // single definition.
            if (!defined.insert(upper(p.netName)).second) continue;
            // A width of 4 gives "STIM (4, 1111)" and the value "ZZZZ". Zero or less becomes 1,
            // because a negative width cast to size_t would ask for a huge string.
            const int width = p.width > 0 ? p.width : 1;
            text += formatText(".STIMULUS %s STIM (%d, %s)\n", p.netName.c_str(), width,
                               std::string(static_cast<std::size_t>(width), '1').c_str());
            text += formatText("+   +0s %s\n", std::string(static_cast<std::size_t>(width), 'Z').c_str());
            design.givePortStimulus(page, i, p.netName);
        }
        if (const int error = design.finishPage(page); error != 0) status = error;
    }
    // Appended in place: what the user wrote in the file stays as it is.
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Closing flushes what is still buffered, so a full disk may show only here. This error takes
    // precedence over a page's error.
    if (std::fclose(out) != 0 || !written) return msgDiskWriteFailed;
    return status;
}
