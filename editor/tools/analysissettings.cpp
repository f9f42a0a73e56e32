/*
 * Converts the simulator options, file lists, viewer, digital and FPGA settings between memory and
 * the lines of the schematic file, and writes the options and file lists as simulator commands.
 * Each reader gets its header line in `line`, takes the lines that belong to it and leaves the
 * first foreign one there, answering false at the end of the file. A malformed line sets `status`
 * and stays in `line` for the caller to report. Records are written back only once defined, in the
 * layout their reader expects, so the two must change together.
 */
#include "editor/tools/analysissettings.h"

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/itemlist.h"
#include "editor/foundation/zfile.h"
#include "editor/netlist/libraryline.h"
#include "editor/tools/analysisparse.h"
#include "runtime/tokenizer.h"

#include <cctype>
#include <cstring>

using namespace analysisParse;

namespace {

// The string-table texts of the option names (messages 31801 + 2i) and defaults (31802 + 2i).
const char* const valueNames[analysisSetupOPTIONS::valueCount] = {
    "ABSTOL",       "CHGTOL",   "CPTIME",    "DEFAD",        "DEFAS",   "DEFL",          "DEFW",        "DIGFREQ",
    "DIGINITSTATE", "DIGIOLVL", "DIGMNTYMX", "DIGMNTYSCALE", "DIGDRVZ", "DIGDRVF",       "DIGOVRDRV",   "DIGTYMXSCALE",
    "GMIN",         "ITL1",     "ITL2",      "ITL4",         "ITL5",    "LIMPTS",        "NUMDGT",      "PIVREL",
    "PIVTOL",       "RELTOL",   "TNOM",      "VNTOL",        "WIDTH",   "DIGERRDEFAULT", "DIGERRLIMIT", "DISTRIBUTION",
};
// Runs parallel to the names above: one index picks the name, the default, the stored value and
// the message number. Index 25, for example, is RELTOL with 0.001. Saved files may use the index
// in place of the name, so the order has to stay.
const char* const valueDefaults[analysisSetupOPTIONS::valueCount] = {
    "1pA", "0.01pC", "1.0meg", "0",     "0",   "100u", "100u", "10GHz", "2",  "1",       "2",
    ".4",  "20K",    "2",      "3",     "1.6", "1p",   "150",  "20",    "10", "0",       "0",
    "4",   "1m",     "100.0f", "0.001", "27",  "1uV",  "80",   "20",    "0",  "UNIFORM",
};
// Messages 31865, 31867, ... 31897.
const char* const switchNames[analysisSetupOPTIONS::switchCount] = {
    "ACCT",   "EXPAND",  "LIBRARY",  "LIST",     "OPTS",          "NOBIAS",   "NODE",     "NOECHO",        "NOMOD",
    "NOPAGE", "NOREUSE", "NOOUTMSG", "NOOSLMSG", "NOICTRANSLATE", "STEPGMIN", "PREORDER", "OLDTLINETSTEP",
};

// The cast matters because isalpha is undefined for negative values, which a plain char above 127
// can have.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// A whole word as a decimal number.
bool wholeNumber(const std::string& word, int& value) {
    // The number must use up the word: "12" passes, while "12a" stops at position 2 of 3 and
    // fails. `value` may already be overwritten by then, so callers must drop it on false.
    std::size_t at = 0;
    return readInt(word, at, value) && at == word.size();
}

}  // namespace

// --- Simulator options -------------------------------------------------------------------------

const char* analysisSetupOPTIONS::switchName(int i) { return i >= 0 && i < switchCount ? switchNames[i] : nullptr; }
const char* analysisSetupOPTIONS::valueName(int i) { return i >= 0 && i < valueCount ? valueNames[i] : nullptr; }
const char* analysisSetupOPTIONS::valueDefault(int i) { return i >= 0 && i < valueCount ? valueDefaults[i] : nullptr; }

int analysisSetupOPTIONS::indexOfMessage(int number) {
    // Names have odd numbers and defaults even ones, so 31802 is refused. The last name, 31863,
    // gives 63 / 2 = 31.
    if (number < 31801 || number > 31800 + 2 * valueCount || (number - 31800) % 2 != 1) return -1;
    return (number - 31800) / 2;
}

analysisSetupOPTIONS::analysisSetupOPTIONS() {
    for (int i = 0; i < valueCount; ++i) values[i] = valueDefaults[i];
}

// Starts from the defaults, so a second record replaces the first instead of adding to it. It
// reports no format error: value lines it cannot use are skipped.
bool analysisSetupOPTIONS::readLine(analysisLines& lines, std::string& line, int&) {
    for (int i = 0; i < valueCount; ++i) {
        values[i] = valueDefaults[i];
        valueSet[i] = 0;
    }
    for (int& s : switches) s = 0;
    line = withoutEnding(line);
    // Switches are positional. A line with fewer numbers than there are switches is accepted, and
    // the missing ones stay at the 0 set above.
    readHeader(line, switches, switchCount);
    defined_ = 1;
    for (;;) {
        if (!nextLine(lines, line)) return false;
        // The next record or section; "*" begins the next object of the file, which is not ours.
        if (line[0] == '@' || line[0] == '*' || (line[0] == '.' && line.size() > 1 && isLetter(line[1]))) return true;
        std::vector<std::string> w = words(line);
        // A value line needs a key and a value; further words are ignored. A key with a period in
        // it is neither an option name nor an index.
        if (w.size() < 2 || w[0].find('.') != std::string::npos) continue;
        int index = -1;
        // Names must match exactly, in capitals. A numeric key is taken as the index, so "1
        // 0.02pC" sets CHGTOL.
        if (isLetter(w[0][0])) {
            for (int i = 0; i < valueCount; ++i)
                if (w[0] == valueNames[i]) index = i;
        } else if (!wholeNumber(w[0], index)) {
            continue;
        }
        // Drops unknown names, which leave the index at -1, and numbers beyond the table, which
        // would write outside the arrays.
        if (index >= 0 && index < valueCount) {
            values[index] = w[1];
            valueSet[index] = 1;
        }
    }
}

int analysisSetupOPTIONS::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    std::string out = ".OPT";
    // All switches are written, also the zeros, because the reader tells them apart by position.
    for (int s : switches) out += ' ' + std::to_string(s);
    out += '\n';
    // Only values that were set are saved; the reader restores the others from the defaults.
    for (int i = 0; i < valueCount; ++i)
        if (valueSet[i]) out += std::string(valueNames[i]) + ' ' + values[i] + '\n';
    return put(file, out);
}

int analysisSetupOPTIONS::writeCommands(zfile& circuit, const aliasClient&, const analysisReportContext&) {
    std::string out;
    for (int i = 0; i < valueCount; ++i)
        if (valueSet[i]) out += std::string(".OPTIONS ") + valueNames[i] + '=' + values[i] + '\n';
    for (int i = 0; i < switchCount; ++i)
        if (switches[i]) out += std::string(".OPTIONS ") + switchNames[i] + '\n';
    return put(circuit, out);
}

// --- Library, include and stimulus-library files -----------------------------------------------

std::vector<std::string> analysisSetupINCL::names(const std::string& list) {
    std::vector<std::string> out;
    if (list.empty()) return out;
    // A list is one string of names in double quotes, each followed by a blank, as addFile and
    // appendName build it. The quote character is handed to the tokenizer for that reason.
    tokenizer t(list.c_str(), " \t\n", 1, "\"");
    for (int i = 0; i < t.count; ++i) {
        std::string name = t.getToken(i);
        if (!name.empty()) out.push_back(name);
    }
    return out;
}

// Names are compared as text without regard to case, so "Diode.lib" is not added beside
// "diode.lib", but the same file under a different path is.
int analysisSetupINCL::addFile(const std::string& file, int kind) {
    std::string& l = list(kind);
    for (const std::string& name : names(l))
        if (compareNoCase(name.c_str(), file.c_str()) == 0) return 0;
    l += '"' + file + "\" ";
    // A file added here is saved with the design, not only written into this run's circuit file.
    defined_ = 1;
    return 1;
}

namespace {

// The file name of a record line: white space skipped, line endings removed, and the double quotes
// of a name that a hand-edited file already quoted.
void appendName(std::string& list, const std::string& line, std::size_t at) {
    while (at < line.size() && isBlank(line[at])) ++at;
    // The skip may point past the end of a short line, where substr would throw; such a line gives
    // an empty name.
    std::string name = at < line.size() ? line.substr(at) : std::string();
    while (!name.empty() && (name.back() == '\r' || name.back() == '\n')) name.pop_back();
    // One pair of quotes is taken off because the next line puts a pair on; otherwise the name
    // would be quoted twice.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    if (!name.empty()) list += '"' + name + "\" ";
}

// Asks for white space after the keyword, so ".LIBX" does not pass for ".LIB". A line ending
// counts as white space, which allows a keyword with its names on "+" lines.
bool keywordThenBlank(const std::string& line, const char* keyword) {
    const std::size_t n = std::strlen(keyword);
    return line.compare(0, n, keyword) == 0 && line.size() > n && std::isspace(static_cast<unsigned char>(line[n]));
}

}  // namespace

bool analysisSetupINCL::readLine(analysisLines& lines, std::string& line, int& status) {
    std::string* target = nullptr;
    std::size_t skip = 0;
    if (line.compare(0, 4, ".INC") == 0) {
        target = &includes;
        skip = 5;
    } else if (keywordThenBlank(line, ".LIB")) {
        target = &libraries;
        skip = 5;
    } else if (keywordThenBlank(line, ".STMLIB")) {
        target = &stimuli;
        // The seven characters of the keyword and the blank after it.
        skip = 8;
    }
    // The caller matches prefixes only, so a line such as ".LIBX" gets this far. It is refused
    // without touching the lists.
    if (!target) {
        line = withoutEnding(line);
        status = msgBadInclFormat;
        return true;
    }
    // Appends without clearing, since a section may hold several of these records and each call
    // sees just one of them.
    appendName(*target, line, skip);
    defined_ = 1;
    for (;;) {
        if (!nextLine(lines, line)) return false;
        if (line[0] != '+') return true;
        appendName(*target, line, 1);
    }
}

int analysisSetupINCL::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    std::string out;
    auto add = [&out](const std::string& list, const char* keyword) {
        std::vector<std::string> n = names(list);
        // The first name follows the keyword and the others continue it: ".LIB a.lib", then "+
        // b.lib". An empty list writes nothing.
        for (std::size_t i = 0; i < n.size(); ++i) out += (i == 0 ? std::string(keyword) + ' ' : "+ ") + n[i] + '\n';
    };
    add(libraries, ".LIB");
    add(includes, ".INC");
    add(stimuli, ".STMLIB");
    return put(file, out);
}

int analysisSetupINCL::writeCommands(zfile& circuit, const aliasClient&, const analysisReportContext&) {
    const std::pair<const std::string*, const char*> lists[] = {
        {&includes, ".INC"}, {&libraries, ".LIB"}, {&stimuli, ".STMLIB"}};
    // Each name gets a full command of its own, in quotes, with no "+" lines. The first failed
    // write ends the loop.
    for (const auto& [list, keyword] : lists)
        for (const std::string& name : names(*list))
            if (int rc = writeLibraryLine(circuit, std::string(keyword) + " \"" + name + "\"\n"); rc != 0) return rc;
    return 0;
}

// --- Waveform viewer ---------------------------------------------------------------------------

analysisSetupOstle::analysisSetupOstle()
    : autoRun(cfg_AUTORUNOSTLE.value), startup(cfg_AUTOOSTLESHOW.value), monitor(cfg_AUTOUPDOSTLE.value) {}

// Compares the six options but not the defined or enabled state. editSetup relies on it to detect
// an edit, so an option added to the record must be added here too.
bool analysisSetupOstle::sameAs(const analysisSetupOstle& o) const {
    return csdf == o.csdf && dataCollection == o.dataCollection && collectAll == o.collectAll && autoRun == o.autoRun &&
           startup == o.startup && monitor == o.monitor;
}

bool analysisSetupOstle::readLine(analysisLines& lines, std::string& line, int& status) {
    line = withoutEnding(line);
    // Begins with the current values, so a shorter line keeps the rest: ".OSTLE 1 0" changes the
    // first two only. In the file monitor comes before startup, the reverse of setOstle's
    // arguments.
    int v[6] = {csdf, dataCollection, collectAll, autoRun, monitor, startup};
    if (readHeader(line, v, 6) < 2) {
        status = msgBadOstleFormat;
        return true;
    }
    csdf = v[0];
    dataCollection = v[1];
    collectAll = v[2];
    autoRun = v[3];
    monitor = v[4];
    startup = v[5];
    defined_ = 1;
    return nextLine(lines, line);
}

int analysisSetupOstle::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    // Must keep the order readLine uses, with monitor ahead of startup.
    return put(file, numbers(".OSTLE", {csdf, dataCollection, collectAll, autoRun, monitor, startup}) + '\n');
}

// --- Digital implementation --------------------------------------------------------------------

analysisSetupIMPL::analysisSetupIMPL() {
    // Starting texts; a "+0", "+1" or "+2" line of the file replaces the one with its index.
    texts[0] = "0";
    texts[1] = cfg_morikPower.value;
    texts[2] = cfg_morikGround.value;
}

bool analysisSetupIMPL::readLine(analysisLines& lines, std::string& line, int& status) {
    line = withoutEnding(line);
    int v[3];
    if (readHeader(line, v, 3) < 3) {
        status = msgBadImplFormat;
        return true;
    }
    // The header is stored before the continuation lines are read, so a bad "+" line later leaves
    // these numbers in force and the record defined.
    implemented = v[0];
    adLevel = v[1];
    timingMode = v[2];
    defined_ = 1;
    return readContinuations(lines, line, status, msgBadImplFormat, 1, [&](const int* i, const std::string& text) {
        // Guards the three-element array; any other index makes the line a format error.
        if (i[0] < 0 || i[0] > 2) return false;
        texts[i[0]] = text;
        return true;
    });
}

int analysisSetupIMPL::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    std::string out = numbers(".IMPL", {implemented, adLevel, timingMode}) + '\n';
    appendTexts(out, texts, {0, 1, 2});
    return put(file, out);
}

// --- Optimizer parameter -----------------------------------------------------------------------

bool analysisSetupOPTPARAM::readLine(analysisLines& lines, std::string& line, int& status) {
    // `value` is assigned only after the number was read, so a bad line leaves the old one.
    if (!readEnabledLine(line, status, msgBadOptParamFormat, value)) return true;
    defined_ = 1;
    return nextLine(lines, line);
}

int analysisSetupOPTPARAM::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    return put(file, ".opt_param " + std::to_string(value) + '\n');
}

// --- FPGA netlist settings ---------------------------------------------------------------------

bool analysisSetupXILINX::readLine(analysisLines& lines, std::string& line, int& status) {
    int mode = 0;
    if (!readEnabledLine(line, status, msgBadXilinxFormat, mode)) return true;
    // The mode is kept in one byte, so only 0 to 255 pass through unchanged.
    settings.mode = static_cast<std::uint8_t>(mode);
    // Drops the file of an earlier record; without a "+0" line the name stays empty.
    settings.xnfFile.clear();
    defined_ = 1;
    return readContinuations(lines, line, status, msgBadXilinxFormat, 1, [&](const int* i, const std::string& text) {
        if (i[0] != 0) return false;
        settings.xnfFile = text;
        return true;
    });
}

int analysisSetupXILINX::writeRecord(zfile& file) const {
    if (!defined_) return 0;
    // The byte is promoted to int here, so mode 3 is written as the digit 3 and not as a character
    // code.
    std::string out = ".XILINX " + std::to_string(settings.mode) + '\n';
    if (!settings.xnfFile.empty()) out += "+0 " + settings.xnfFile + '\n';
    return put(file, out);
}
