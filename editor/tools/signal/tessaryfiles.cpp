/*
 * Gathers the settings for the signal-integrity tool and builds the texts it is run with.
 * loadTessaryConfig reads the stored values, tessaryOptions::from fills in defaults, and the two
 * text methods lay out control and option files as dot keywords followed by their values.
 * tessaryWriteFile puts a text on disk, and the remaining helpers derive paths and commands or
 * check a file before use.
 */
#include "editor/tools/signal/tessaryfiles.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/tools/tooldesc.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "platform/base/profile.h"
#include "runtime/settingsfile.h"

namespace {

std::string settingsFile() {
    const std::string& active = cfgStore::activeSettingsPath();
    return active.empty() ? kelborIniPath() : active;
}

std::string profileValue(const char* section, const std::string& key, const std::string& file) {
    // A value is one line of the file; the buffer grows until the whole value fits.
    std::vector<char> buffer(1024);
    for (;;) {
        const DWORD n = GetPrivateProfileString(section, key.c_str(), "", buffer.data(),
                                                static_cast<DWORD>(buffer.size()), file.c_str());
        // A value that does not fit is cut to the buffer size less one, so only a shorter result
        // proves it is whole. A value of exactly 1023 characters therefore takes a second round
        // with 4096 bytes.
        if (n + 1 < buffer.size()) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 4);
    }
}

// "%g" in the C locale, as the tool reads numbers.
std::string number(double value) {
    char text[64];
    // "%g" keeps six significant digits: 1234567 is written as 1.23457e+06.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

tessaryConfig loadTessaryConfig() {
    tessaryConfig c;
    c.toolCommand = cfg_TESSARYCMD.value;
    c.translatorCommand = cfg_TESSTRANCMD.value;
    c.libraryPath = cfg_LIBPATH.value;
    c.textEditorCommand = cfg_TEXTEDITCMD.value;
    const std::string file = settingsFile();
    c.minCoupledLength = profileValue("TESSARY", "MIN_COUPLED_LEN", file);
    c.viaRadius = profileValue("TESSARY", "VIA_RADIUS", file);
    c.pinRadius = profileValue("TESSARY", "PIN_RADIUS", file);
    c.useApn = profileValue("TESSARY", "USEPDIFAPN", file);
    // The keys are NET1, NET2 and so on without gaps. The first missing or empty one ends the
    // list, so NET1 and NET3 alone give only NET1.
    for (int i = 1;; ++i) {
        const std::string net = profileValue("TESSARY EXCLUDENETS", "NET" + std::to_string(i), file);
        if (net.empty()) break;
        c.excludedNets.push_back(net);
    }
    return c;
}

// Reads blanks, an optional sign and digits, and ignores what follows: " 45%" gives 45, while ""
// and "abc" give 0. The result is not limited to 100.
int tessaryPercent(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    long value = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Once the value reaches 1000000000, further digits are passed over without being added,
        // so a long run of digits cannot keep growing it before the clamp below.
        if (value < 1000000000L) value = value * 10 + (text[i] - '0');
    }
    value = std::min<long>(value, INT_MAX);  // beyond int: the largest
    return static_cast<int>(negative ? -value : value);
}

std::string tessaryControl::text() const {
    const double mils = tessaryfiles::milsPerMetre;
    std::string out;
    out += ".ROUTED DATABASE\n" + routedPath + "\n";
    out += ".BOARDSTACK\n" + boardStack + "\n";
    out += ".TRANSLATOR\n" + translatorCommand + "\n";
    out += ".OUTPUT_FILE\n" + outputPath + "\n";
    out += std::string(".MODE\n") + (victim ? "VICTIM" : "LIST_NETS") + "\n";
    // The lengths are held in metres and written in mils. The third number is the given percentage
    // of the first, so with coupledPercent 50 it is half of it.
    out += ".CRITERIA\n" + number(minParLength * mils) + " " + number(maxRadius * mils) + " " +
           number(minParLength * coupledPercent / 100.0 * mils) + "\n";
    out += ".MAX_CONDS\n" + std::to_string(maxCond) + "\n";
    std::string nets, pins;
    for (const std::string& name : names) {
        // A colon marks a pin: "U1:3" goes to the pin list with refPinSep in place of the first
        // colon, and a name without one goes to the net list. A list that stays empty is left out
        // together with its heading.
        const std::size_t colon = name.find(':');
        if (colon == std::string::npos) nets += name + "\n";
        else pins += name.substr(0, colon) + refPinSep + name.substr(colon + 1) + "\n";
    }
    if (!nets.empty()) out += ".NET NAME\n" + nets;
    if (!pins.empty()) out += ".PIN NAME\n" + pins;
    return out;
}

std::string tessaryTranslatorCommand(const std::string& configured, const toolDesc* layoutTool) {
    // A null tool, a null PAREX and an empty PAREX all give "IEI".
    const std::string parex = layoutTool && layoutTool->PAREX && *layoutTool->PAREX ? layoutTool->PAREX : "IEI";
    // The stock form ends in a line break of its own, so an empty line follows it in the file.
    if (configured.empty()) return "tesstran.exe /" + parex + " -cr -inst\n";
    return configured + " -" + parex + " -cr -inst";
}

tessaryOptions tessaryOptions::from(const tessaryConfig& config, bool external) {
    tessaryOptions o;
    o.external = external;
    o.excludedNets = config.excludedNets;
    // The radii stay text and are copied into the option file as configured; the defaults stand in
    // only for empty values.
    o.viaRadius = config.viaRadius.empty() ? "40" : config.viaRadius;
    o.pinRadius = config.pinRadius.empty() ? "60" : config.pinRadius;
    // Only "ON", in any case, switches this on; a missing key or another value leaves it off.
    o.pdifApn = plat::equalNoCase(config.useApn, "ON");
    return o;
}

std::string tessaryOptions::text() const {
    std::string out = external ? ".NOC\n" : ".IGN\n";
    // An empty list is written as a single "0" line where the names would stand.
    if (excludedNets.empty()) out += "0\n";
    for (const std::string& net : excludedNets) out += net + "\n";
    out += ".VIA_RADIUS " + viaRadius + "\n";
    out += ".PIN_RADIUS " + pinRadius + "\n";
    if (pdifApn) out += ".PDIF\nUSEAPN\n";
    return out;
}

std::string tessaryWithExtension(const std::string& path, const char* extension) {
    // Without this test an empty path would become a bare extension such as ".tln".
    if (path.empty()) return path;
    std::filesystem::path p(path);
    p.replace_extension(extension);
    return p.string();
}

int tessaryWriteFile(const std::string& path, const std::string& text) {
    plat::ReplaceFile file;
    // The steps run in this order and stop at the first failure, so commit is reached only after
    // the whole text was written. A failed step goes to abandon instead.
    if (file.open(path) != 0 || file.write(text) != 0 || file.commit() != 0) {
        file.abandon();
        return -1;
    }
    return 0;
}

bool tessaryUsableFile(const std::string& path) {
    std::error_code ec;
    // The error_code forms make a missing or unreadable path answer false instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    const auto size = std::filesystem::file_size(path, ec);
    // An empty file does not count as usable, nor does one this process may not write to.
    return !ec && size > 0 && ::access(path.c_str(), W_OK) == 0;
}
