/*
 * Builds the library's version line by cutting a blank-separated identification string into tokens
 * and joining the third and fourth with the version record. Each field goes through one function
 * that measures or copies, so the line builder asks first without a buffer for the length and
 * then, if there is text, with a buffer of the right size. The exported function uses the module's
 * own data and copies the line only as a whole.
 */
#include "workspace/engine/version.h"

#include <cstring>
#include <sstream>
#include <vector>

namespace {

const char noticeText[] = "Workspace engine library of the Kelbor suite. All rights reserved.";

// The build date as one token: "Dec-12-2026".
std::string buildDateToken() {
    // __DATE__ pads a one-digit day with a second blank. "Dec  2 2026" becomes "Dec-2-2026",
    // because a blank directly after a dash adds nothing; a blank left inside would split the date
    // into several tokens.
    std::string date = __DATE__;
    std::string out;
    for (char c : date) {
        if (c == ' ') {
            if (!out.empty() && out.back() != '-') out += '-';
        } else {
            out += c;
        }
    }
    return out;
}

const std::string& identificationText() {
    // Built on first use and kept until the program ends, so the pointer moduleIdentification
    // returns stays valid.
    static const std::string text = "foliantcore module 16.6.0.1 " + buildDateToken();
    return text;
}

const moduleVersionRecord ownRecord = {"16.6.0", "GA"};

std::vector<std::string> tokens(const char* text) {
    std::vector<std::string> out;
    std::istringstream in(text ? text : "");
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

int deliver(const std::string& text, char* out, int outSize) {
    // The comparison is strict to leave room for the terminator: 15 characters need an outSize of
    // 16.
    if (out && !text.empty() && static_cast<int>(text.size()) < outSize)
        std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

}  // namespace

const char* moduleIdentification() { return identificationText().c_str(); }
const moduleVersionRecord* moduleVersion() { return &ownRecord; }

int productField(const char* field, char* out, int outSize, const char* identification,
                 const moduleVersionRecord* record) {
    if (!field) return -1;
    const std::vector<std::string> t = tokens(identification);
    if (std::strcmp(field, versionFieldNotice) == 0) return deliver(noticeText, out, outSize);
    if (std::strcmp(field, versionFieldBuildTime) == 0) return deliver(t.size() >= 4 ? t[3] : "", out, outSize);
    if (std::strcmp(field, versionFieldVersion) == 0) {
        std::string text;
        // A null record, a null version and an empty version all count as unreleased.
        if (record && record->productVersion && *record->productVersion)
            text = std::string(record->productVersion) + "-" + (record->releaseTag ? record->releaseTag : "");
        else text = "Unreleased";
        if (t.size() >= 3) text += " (" + t[2] + ")";
        return deliver(text, out, outSize);
    }
    return -1;
}

void buildVersionText(std::string& out, const char* identification, const moduleVersionRecord* record) {
    out.clear();
    auto field = [&](const char* name, std::string& text) {
        const int n = productField(name, nullptr, 0, identification, record);
        // Covers both -1 for an unknown field and 0 for an empty one; text is then left as it was.
        if (n <= 0) return false;
        std::vector<char> buffer(static_cast<size_t>(n) + 1, '\0');
        productField(name, buffer.data(), n + 1, identification, record);
        text = buffer.data();
        return true;
    };
    std::string version, built;
    out = field(versionFieldVersion, version) ? version + " " : std::string("16.3 Unreleased");
    out += field(versionFieldBuildTime, built) ? built : std::string(" ");
}

void buildVersionText(std::string& out) { buildVersionText(out, moduleIdentification(), moduleVersion()); }

extern "C" bool getModuleVersionInfo(char* buffer, int size) {
    std::string text;
    buildVersionText(text);
    if (text.empty()) return true;
    if (!buffer || static_cast<int>(text.size()) >= size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}
