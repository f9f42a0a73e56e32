/*
 * Turns the text lines of a library file into values and back, keeping no state between calls. The
 * version line is read strictly and the count of values tells how far it got, while index numbers
 * are clamped instead of refused. An index line is cut at white space first and its first token is
 * then split into name, aliases, extra and ako; formatIndexLine joins them in the same order, so
 * the two must change together.
 */
#include "editor/libraries/libformat.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/base/nocase.h"

namespace {

struct messageText {
    int id;
    const char* text;
};

constexpr messageText kMessages[] = {
    {801, "Unable to write to disk:  check if disk is full"},
    {802, "Unable to read from file - improper mode"},
    {803, "Unable to write to file - improper mode"},
    {804, "Element in list exceeds maximum length: "},
    {805, "Cannot open file: "},
    {807, "File error, fseek failed"},
    {808, "File error, ftell failed"},
    {809, "File error, cannot reopen"},
    {810, "File error, cannot read requested items"},
    {811, "Previous error in opening file"},
    {812, "Backup failed: Permission denied to file"},
    {813, "Backup failed: Bad file number"},
    {814, "Backup failed: Cannot write to file"},
    {820, "File has already been opened: "},
    {821, "Directory in path does not exist: "},
    {822, "Cannot open temporary file"},
    {msgLibBackupFailed, "Backup failed"},
    {msgLibBadIndexEntry, "Invalid entry in index subsection in library file: "},
    {msgLibNoBodyStream, "Cannot open file with symbol data:"},
    {msgLibFileExists, "File already exists"},
    {msgLibCannotOpen, "Unable to open library"},
    {msgLibBackupWrittenTo, "Unable to back up the old library: written to: "},
    {msgLibBlockCannotBeAko, "Error reading block:  Blocks cannot be AKO."},
    {msgLibCannotOpenFile, "Cannot open file: "},
    {msgLibCannotWrite, "Cannot open file for writing "},
    {msgLibNoFileName, "No file name "},
    {msgLibNoIndex, "No index "},
    {msgLibNotNew, "Not new "},
    {msgLibReadFailed, "Error during symbol readin. See Current Errors  "},
    {msgLibBadIndexSection, "Cannot read index subsection in library file: "},
    {msgLibNoVersion, "Cannot read version in library file: "},
    {msgLibUnexpectedEnd, "Unexpected end of file, reading "},
};

// A fixed set gives the same answer in every locale, unlike isspace, and needs no care for char
// values that are negative.
bool isIndexSpace(char c) {
    // Byte 0xB1 is never a separator: names may hold it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an unsigned decimal number at `pos`; false when there is none or it does not fit 32 bits.
bool readUnsigned(std::string_view text, std::size_t& pos, unsigned long long limit, unsigned long long& out) {
    while (pos < text.size() && isIndexSpace(text[pos])) ++pos;
    // A plus sign is accepted, but a minus sign fails the digit test that follows.
    if (pos < text.size() && text[pos] == '+') ++pos;
    if (pos >= text.size() || !isDigit(text[pos])) return false;
    unsigned long long value = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        value = value * 10 + static_cast<unsigned>(text[pos] - '0');
        // Testing after each digit keeps value at or below the limit before the next
        // multiplication, so with limits up to 2^32 - 1 the 64-bit arithmetic cannot wrap. On
        // failure out is untouched, though pos may have moved.
        if (value > limit) return false;
        ++pos;
    }
    out = value;
    return true;
}

}  // namespace

const char* libraryMessageText(int id) {
    for (const auto& m : kMessages)
        if (m.id == id) return m.text;
    return "";
}

int parseVersionLine(std::string_view line, libVersion& out) {
    constexpr std::string_view keyword = "*version";
    if (line.substr(0, keyword.size()) != keyword) return 0;
    std::size_t pos = keyword.size();
    // White space must follow the keyword, so "*version16.6 5" yields 0.
    if (pos >= line.size() || !isIndexSpace(line[pos])) return 0;
    unsigned long long major = 0, minor = 0, third = 0, id = 0;
    if (!readUnsigned(line, pos, INT_MAX, major)) return 0;
    if (pos >= line.size() || line[pos] != '.') return 1;
    ++pos;
    if (!readUnsigned(line, pos, INT_MAX, minor)) return 1;
    if (pos < line.size() && line[pos] == '.') {  // a three-part version: the third part is not kept
        ++pos;
        // The third part is dropped but must still be a valid number: "16.0.0 7" gives major 16,
        // minor 0 and id 7, whereas "16.0.x 7" stops with 2.
        if (!readUnsigned(line, pos, INT_MAX, third)) return 2;
    }
    if (pos >= line.size() || !isIndexSpace(line[pos])) return 2;
    if (!readUnsigned(line, pos, 0xFFFFFFFFull, id)) return 2;
    // out is filled only when all the values were read, so any result below 3 leaves the caller's
    // version as it was.
    out.major = static_cast<int>(major);
    out.minor = static_cast<int>(minor);
    out.id = static_cast<std::uint32_t>(id);
    return 3;
}

std::string formatVersionLine(int major, int minor, std::uint32_t id) {
    // The longest result is 9 characters of keyword and blank, two ints of up to 11, a 32-bit id
    // of up to 10 and three separators, 44 in all, so it fits the buffer.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "*version %d.%d %lu\n", major, minor, static_cast<unsigned long>(id));
    return buffer;
}

libNameField splitNameField(std::string_view field) {
    libNameField out;
    // The order of the cuts matters: ako is taken from the first colon on, then extra from the
    // first semicolon before it, and only the rest is split at commas. "R,RES;x:RBASE" gives ako
    // "RBASE", extra "x", name "R" and alias "RES"; a comma inside extra stays there.
    std::size_t colon = field.find(':');
    if (colon != std::string_view::npos) {
        out.ako = std::string(field.substr(colon + 1));
        field = field.substr(0, colon);
    }
    std::size_t semi = field.find(';');
    if (semi != std::string_view::npos) {
        out.extra = std::string(field.substr(semi + 1));
        field = field.substr(0, semi);
    }
    std::size_t comma = field.find(',');
    std::string_view name = field.substr(0, comma);
    // An empty name becomes "?", so ",A" still gives an entry with alias "A".
    out.name = name.empty() ? "?" : std::string(name);
    while (comma != std::string_view::npos) {
        field = field.substr(comma + 1);
        comma = field.find(',');
        std::string_view piece = field.substr(0, comma);
        if (!piece.empty()) out.aliases.emplace_back(piece);
    }
    return out;
}

bool isIndexLine(std::string_view line) { return line.size() >= 6 && plat::equalNoCase(line.substr(0, 6), "symloc"); }

// Reading stops at the first character that is not a digit, so "12x" gives 12. "-3000000000"
// passes the limit at its last digit and gives -2147483647.
long readIndexNumber(std::string_view token) {
    // Offsets and lengths of a library are 32-bit: a larger number is held at the 32-bit limit,
    // so that adding the bodies start can never overflow.
    constexpr long limit = 0x7FFFFFFFL;
    std::size_t pos = 0;
    while (pos < token.size() && isIndexSpace(token[pos])) ++pos;
    bool negative = false;
    if (pos < token.size() && (token[pos] == '+' || token[pos] == '-')) negative = token[pos++] == '-';
    long value = 0;
    for (; pos < token.size() && isDigit(token[pos]); ++pos) {
        value = value * 10 + (token[pos] - '0');
        if (value > limit) {
            value = limit;
            break;
        }
    }
    return negative ? -value : value;
}

int parseIndexLine(std::string_view line, libIndexLine& out) {
    // Only the length is checked here, not the keyword, so call isIndexLine first. On a 1003
    // return out is unchanged.
    if (line.size() > libMaxIndexLine || line.size() < 6) return msgLibBadIndexEntry;
    std::string_view tokens[4];
    int count = 0;
    std::size_t pos = 6;
    // At most four tokens are taken; further words on the line are ignored. The example line
    // "symloc R,RES;x:RBASE 0 120 b" fills all four.
    while (count < 4) {
        while (pos < line.size() && isIndexSpace(line[pos])) ++pos;
        if (pos >= line.size()) break;
        std::size_t start = pos;
        while (pos < line.size() && !isIndexSpace(line[pos])) ++pos;
        tokens[count++] = line.substr(start, pos - start);
    }
    if (count < 3) return msgLibBadIndexEntry;
    out.field = splitNameField(tokens[0]);
    out.position = readIndexNumber(tokens[1]);
    out.length = readIndexNumber(tokens[2]);
    // The count is tested first because indexing an empty fourth token would be undefined; a token
    // that was found has at least one character. Only a lower-case "b" counts.
    out.hidden = count == 4 && tokens[3][0] == 'b';
    return 0;
}

std::string formatIndexLine(const std::string& name, const std::vector<std::string>& aliases, const std::string& extra,
                            const std::string& ako, long position, long length, std::string_view tail) {
    // The name must not be empty and no part may hold white space, since the reader cuts the field
    // there: an empty name with 0 and 120 leaves just two tokens, which is refused. Extra goes
    // before ako because the reader takes everything after the first colon as ako.
    std::string line = "symloc " + name;
    for (const auto& alias : aliases) line += "," + alias;
    if (!extra.empty()) line += ";" + extra;
    if (!ako.empty()) line += ":" + ako;
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %ld %ld", position, length);
    line += numbers;
    if (!tail.empty()) {
        line += ' ';
        line += tail;
    }
    return line + "\n";
}
