/*
 * Reads and writes the "@tessary" section that keeps a design's signal-integrity settings in the
 * schematic file. read() takes lines until one begins with "@" or the file ends, and readKeyLine()
 * finds each key in a table and stores its value in a field or list. write() does the reverse and
 * leaves out values equal to their defaults, so both directions rest on the same constants. The
 * setters replace the signal lists or the board file and maintain the changed flag, which reading
 * or writing a section clears.
 */
#include "editor/tools/tessary.h"

#include "editor/foundation/itemlist.h"
#include "editor/foundation/zfile.h"
#include "editor/tools/analysissetup.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace {

// These must equal the member initializers in tessary.h. A value equal to its default is not
// written, so a new record gets it back from the initializer: with 8 here and 10 there, a saved
// maxCond of 8 would return as 10.
const char* const defaultMode = "victim";
const char* const defaultMaxRadius = "20mils";
const char* const defaultMinParLength = "500mils";
const char* const defaultMinLength = "250mils";
constexpr int defaultMaxCond = 8;

bool startsNoCase(const std::string& text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool equalNoCase(const std::string& a, const char* b) { return compareNoCase(a.c_str(), b) == 0; }

std::string trimmed(const std::string& text) {
    std::size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    return text.substr(a, b - a);
}

// The names of a comma-separated list, blanks around each removed, empty names left out.
std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // The bound is <=, so an empty text takes one turn and the piece after a last comma is looked
    // at too. "a, b,,c" gives a, b and c.
    while (at <= text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        std::string name = trimmed(text.substr(at, end - at));
        if (!name.empty()) out.push_back(name);
        at = end + 1;
    }
    return out;
}

enum class Key {
    autoWithout,
    autoWith,
    boardStack,
    combineData,
    coupled,
    extractSig,
    mode,
    maxCond,
    maxRadius,
    minParLength,
    minDelay,
    opMode,
    pcbFile,
    simulateSig,
    sigSelMode,
    tesyarSetup
};

struct KeyName {
    const char* text;
    Key key;
};

// Tried in this order: "autowithout" before "autowith".
const KeyName keys[] = {
    {"autowithout", Key::autoWithout},
    {"autowith", Key::autoWith},
    {"boardstack", Key::boardStack},
    {"combinedata", Key::combineData},
    {"coupled", Key::coupled},
    {"extractsig", Key::extractSig},
    {"mode", Key::mode},
    {"maxcond", Key::maxCond},
    {"maxradius", Key::maxRadius},
    {"minparlength", Key::minParLength},
    {"mindelay", Key::minDelay},
    {"opmode", Key::opMode},
    {"pcbfile", Key::pcbFile},
    {"simulatesig", Key::simulateSig},
    {"sigselmode", Key::sigSelMode},
    {"tesyarsetup", Key::tesyarSetup},
};

}  // namespace

// Covers each single value that write() puts out. A new setting must be added here as well, or an
// unchanged record that differs only in that setting would lose it on a re-save.
bool tessarySettings::singleValuesAreDefaults() const {
    return autoWith == 0 && autoWithout == 0 && opMode == 0 && boardStack.isEmpty() && pcbFile.isEmpty() &&
           equalNoCase(minLength, defaultMinLength) && equalNoCase(mode, defaultMode) && maxCond == defaultMaxCond &&
           equalNoCase(maxRadius, defaultMaxRadius) && equalNoCase(minParLength, defaultMinParLength) &&
           setupDone == 0 && combineData == 0 && coupled == 1 && selMode == 0;
}

// Stores the value of one key line. The first letter must match in lower case, the rest of the key
// in any case. The key is matched as a prefix, and whatever follows it, less blanks and equals
// signs, is the value: "maxcond = 12" gives "12".
void tessarySettings::readKeyLine(const std::string& line, int& status) {
    const char first = line[0];
    // strchr() also finds the terminating null, so an empty line needs the second test to be
    // rejected.
    if (!std::strchr("abcemopst", first) || first == '\0') {
        status |= rejectedLine;
        return;
    }
    const KeyName* found = nullptr;
    for (const KeyName& k : keys)
        if (k.text[0] == first && startsNoCase(line, k.text)) {
            found = &k;
            break;
        }
    if (!found) return;  // a key of another version: passed over
    std::size_t at = std::strlen(found->text);
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '=')) ++at;
    const std::string value = line.substr(at);

    // Only the first character counts: "1" and "10" both give 1, while "2" or an empty value gives
    // 0 and rejects the line.
    auto flag = [&](int& field) {
        if (!value.empty() && (value[0] == '0' || value[0] == '1')) {
            field = value[0] - '0';
        } else {
            field = 0;
            status |= rejectedLine;
        }
    };
    auto text = [&](std::string& field, const char* fallback) {
        if (!value.empty()) {
            field = value;
        } else {
            field = fallback;
            status |= rejectedLine;
        }
    };
    // Anything that does not begin with "yes", an empty value included, gives 0 without rejecting
    // the line.
    auto yes = [&]() { return startsNoCase(value, "yes") ? 1 : 0; };

    switch (found->key) {
    case Key::autoWith: flag(autoWith); break;
    case Key::autoWithout: flag(autoWithout); break;
    case Key::opMode: flag(opMode); break;
    case Key::tesyarSetup: flag(setupDone); break;
    case Key::sigSelMode: flag(selMode); break;
    case Key::maxCond: {
        int n = 0;
        // from_chars() stops at the first character that is no digit, so "12x" gives 12. No
        // number, one too large for int, zero or a negative one falls back to 8 and rejects the
        // line.
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec == std::errc() && n > 0) {
            maxCond = n;
        } else {
            maxCond = defaultMaxCond;
            status |= rejectedLine;
        }
        break;
    }
    case Key::minDelay: text(minLength, defaultMinLength); break;
    case Key::mode: text(mode, defaultMode); break;
    case Key::maxRadius: text(maxRadius, defaultMaxRadius); break;
    case Key::minParLength: text(minParLength, defaultMinParLength); break;
    case Key::boardStack:
        if (value.empty()) boardStack.clear();
        else boardStack = pathName(value);
        break;
    case Key::pcbFile:
        if (value.empty()) {
            pcbFile.clear();
            status |= rejectedLine;
        } else {
            pcbFile = pathName(value);
        }
        break;
    case Key::combineData: combineData = yes(); break;
    case Key::coupled: coupled = yes(); break;
    case Key::extractSig:
        // The list counts as present even when no name follows. Names are appended, so several
        // such lines add up.
        hasExtract_ = true;
        for (std::string& name : commaList(value)) extract_.push_back(std::move(name));
        break;
    case Key::simulateSig:
        for (std::string& name : commaList(value)) simulateSignals.push_back({std::move(name), std::string(), 1});
        break;
    }
}

bool tessarySettings::read(zfile& file, std::string& line, int& status) {
    if (!startsNoCase(line, "@tessary")) return true;
    analysisLines lines(file);
    for (;;) {
        if (!lines.next(line, false)) {
            line.clear();
            changed_ = 0;
            return false;
        }
        // The next section's line is already taken from the file, so the caller must go on from
        // `line`.
        if (line[0] == '@') break;
        readKeyLine(line, status);
    }
    changed_ = 0;
    return true;
}

int tessarySettings::write(zfile& file) {
    bool anySelected = false;
    for (const simulateSignal& s : simulateSignals) anySelected = anySelected || s.selected;
    // A changed record that is back at its defaults still gets past this test and writes the bare
    // "@tessary" line.
    if (!changed_ && singleValuesAreDefaults() && extract_.empty() && !anySelected) return 0;

    std::string out = "@tessary\n";
    auto number = [&out](const char* key, int v) { out += std::string(key) + '=' + std::to_string(v) + '\n'; };
    auto text = [&out](const char* key, const std::string& v) { out += std::string(key) + '=' + v + '\n'; };
    if (autoWith != 0) number("autowith", autoWith);
    if (autoWithout != 0) number("autowithout", autoWithout);
    if (opMode != 0) number("opmode", opMode);
    if (!boardStack.isEmpty()) text("boardstack", boardStack.getPath());
    if (!pcbFile.isEmpty()) text("pcbfile", pcbFile.getPath());
    if (!equalNoCase(minLength, defaultMinLength)) text("mindelay", minLength);
    if (!equalNoCase(mode, defaultMode)) text("mode", mode);
    if (maxCond != defaultMaxCond) number("maxcond", maxCond);
    if (!equalNoCase(maxRadius, defaultMaxRadius)) text("maxradius", maxRadius);
    if (!equalNoCase(minParLength, defaultMinParLength)) text("minparlength", minParLength);
    if (setupDone != 0) number("tesyarsetup", setupDone);
    if (combineData != 0) text("combinedata", "YES");
    // Unlike the other flags, this one defaults to 1, so it is the NO that has to be written.
    if (coupled != 1) text("coupled", coupled ? "YES" : "NO");
    if (selMode != 0) number("sigselmode", selMode);
    if (!extract_.empty()) {
        out += "extractsig=";
        for (std::size_t i = 0; i < extract_.size(); ++i) out += (i ? "," : "") + extract_[i];
        out += '\n';
    }
    if (anySelected) {
        out += "simulatesig=";
        bool first = true;
        for (const simulateSignal& s : simulateSignals) {
            if (!s.selected) continue;
            out += (first ? "" : ",") + s.name;
            first = false;
        }
        out += '\n';
    }
    // On an error the changed flag is left as it was, so a changed record still counts as unsaved.
    if (int rc = file.write(out.data(), 1, out.size()); rc != 0) return rc;
    changed_ = 0;
    return 0;
}

void tessarySettings::setSimulateSignals(const std::vector<tessarySignalChoice>& entries) {
    simulateSignals.clear();
    for (const tessarySignalChoice& e : entries) {
        if (!e.selected) continue;
        std::size_t a = e.text.find_first_not_of(" \t");
        // For "  CLK net", a is 2 and b is 5, so the name is the three characters "CLK". Without a
        // blank after the word, the name runs to the end of the text.
        std::size_t b = a == std::string::npos ? a : e.text.find_first_of(" \t", a);
        std::string name =
            a == std::string::npos ? std::string() : e.text.substr(a, b == std::string::npos ? b : b - a);
        simulateSignals.push_back({name, e.word, 1});
    }
    changed_ = 1;
}

// The path is not compared with the present one: setting the same board again also drops the
// simulate signals and marks the record changed.
void tessarySettings::setPcbFile(const pathName& path) {
    simulateSignals.clear();
    pcbFile = path;
    changed_ = 1;
}

// A result of 0 means either no list or an empty one; only in the second case is `out` replaced.
int tessarySettings::getExtractSignals(std::vector<std::string>& out) const {
    if (!hasExtract_) return 0;
    out = extract_;
    return static_cast<int>(out.size());
}

void tessarySettings::setExtractSignals(const std::vector<std::string>* signals) {
    // Null on a record without a list changes nothing and leaves the flag alone; a non-null list
    // raises it even when its names are the same.
    if (hasExtract_) changed_ = 1;
    extract_.clear();
    hasExtract_ = signals != nullptr;
    if (signals) {
        extract_ = *signals;
        changed_ = 1;
    }
}
