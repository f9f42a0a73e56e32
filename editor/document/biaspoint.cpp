/*
 * Turns the simulator's binary operating-point records into display texts looked up by name. The
 * constructor calls load, which holds a file claim while read walks the records. Voltages and
 * currents are kept both as numbers and as formatted text, so setDigits can rewrite the texts
 * without the file. A read that fails midway leaves the earlier records in the table, so loaded
 * has to be checked before the lookups are relied on.
 */
#include "editor/document/biaspoint.h"

#include <cstdint>
#include <cmath>
#include <cstring>

#include "editor/document/fileclaims.h"
#include "editor/foundation/engtext.h"
#include "platform/base/nocase.h"

bool biasPointResults::lessNoCase::operator()(const std::string& a, const std::string& b) const {
    return plat::lessNoCase(a, b);
}

// The bytes 03 4F 55 54 give "OUT" and 1. For a "NULL" length nothing more is consumed, so the
// stream stands right behind the length byte. When 0 is returned, out keeps its old content.
int readCountedString(std::FILE* stream, std::string& out) {
    int length = std::fgetc(stream);
    if (length == EOF) return 0;
    if (length == 0 || length > 127) {
        out = "NULL";
        return -1;
    }
    char text[128];
    if (std::fread(text, 1, static_cast<size_t>(length), stream) != static_cast<size_t>(length)) return 0;
    out.assign(text, static_cast<size_t>(length));
    return 1;
}

namespace {

// A little-endian IEEE double, whatever the byte order of this machine.
bool readDouble(std::FILE* stream, double& out) {
    unsigned char b[8];
    if (std::fread(b, 1, 8, stream) != 8) return false;
    std::uint64_t bits = 0;
    // Starts with the last byte, the most significant: six zero bytes followed by F0 3F build
    // 0x3FF0000000000000, which is 1.0.
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

}  // namespace

// digits must be set before load runs, because read formats each value with it.
biasPointResults::biasPointResults(const std::string& path, int digits) : digits(digits) { loaded = load(path); }

int biasPointResults::load(const std::string& path) {
    // A refused claim returns before the release below, which would otherwise give up a claim not
    // held here.
    if (fileClaims().claimFile(path) != 0) return 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    int ok = 0;
    if (f) {
        ok = read(f);
        if (std::fclose(f) != 0) ok = 0;
    }
    fileClaims().releaseFile(path);
    return ok;
}

int biasPointResults::read(std::FILE* stream) {
    unsigned char header[12];
    if (std::fread(header, 1, sizeof header, stream) != sizeof header) return 0;
    std::string text;
    // Only an unreadable title fails; one that reads as "NULL" (-1) is accepted, as are such
    // record names below.
    if (readCountedString(stream, text) == 0) return 0;
    for (;;) {
        int letter = std::fgetc(stream);
        // Running out of data where a record letter is due is the one successful end; ferror tells
        // it from a read error.
        if (letter == EOF) return std::ferror(stream) ? 0 : 1;
        if (letter == 'w') {
            // A record the page does not show: its string and value are passed over.
            double ignored;
            readCountedString(stream, text);
            readDouble(stream, ignored);
            continue;
        }
        std::string name;
        if (readCountedString(stream, name) == 0) return 0;
        biasPointItem item;
        char buffer[engTextBufferSize];
        double value = 0;
        switch (letter) {
        case 'n':
        case 'N':
            if (!readDouble(stream, value)) return 0;
            item.kind = "V";
            item.amount = value;
            formatEngValue(value, std::fabs(value), 'V', digits, buffer, sizeof buffer);
            item.value = buffer;
            break;
        case 'p':
        case 'P':
            if (!readDouble(stream, value)) return 0;
            item.isCurrent = 1;
            item.kind = "I";
            item.amount = value;
            formatEngValue(value, std::fabs(value), 'A', digits, buffer, sizeof buffer);
            item.value = buffer;
            break;
        case 's':
        case 'S': {
            int level = std::fgetc(stream);
            if (level == EOF) return 0;
            item.kind = "LVL";
            item.value.assign(1, static_cast<char>(level));
            break;
        }
        default: return 0;  // 'W' and every other letter: not a results file we can read
        }
        // The first spelling of a name is kept: records for "Out" and then "OUT" make one entry
        // named "Out" with two items.
        auto [it, made] = entries_.try_emplace(name);
        if (made) it->second.name = name;
        it->second.items.push_back(std::move(item));
    }
}

void biasPointResults::setDigits(int wanted) {
    if (wanted == digits) return;
    digits = wanted;
    char buffer[engTextBufferSize];
    for (auto& [name, entry] : entries_)
        for (biasPointItem& item : entry.items) {
            // Levels have no number behind them; formatting their amount of 0 would overwrite the
            // level character.
            if (item.kind != "V" && item.kind != "I") continue;
            formatEngValue(item.amount, std::fabs(item.amount), item.isCurrent ? 'A' : 'V', digits, buffer,
                           sizeof buffer);
            item.value = buffer;
        }
}

int biasPointResults::find(const std::string& name, biasPointEntry* out) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return 0;
    if (out) *out = it->second;
    return 1;
}
