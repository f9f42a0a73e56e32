// The model library index (modelindex.h). One pass over the file: each line is read whole (no
// line length limit), its start offset recorded, and the open block's length grows by the line's
// bytes; a block becomes an entry when the next block begins, a "*$" line closes it, or the file
// ends.
#include "editor/libraries/modelindex.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/stat.h>

#include "editor/libraries/genericlib.h"
#include "editor/libraries/libformat.h"

namespace {

// Character classes of the scanner's tokens.
constexpr int clsBlank = 0;
constexpr int clsNumber = 1;
constexpr int clsWord = 2;
constexpr int clsEnd = 4;

// The high bit is dropped first, so byte 0xC1 is classed like 'A'. Whatever has no test here
// counts as blank, including tabs, carriage returns, commas, '=' and parentheses, so these
// separate tokens as spaces do.
int charClass(unsigned char c) {
    c &= 0x7f;
    if (c == 0 || c == '\n' || c == ';') return clsEnd;
    if ((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-') return clsNumber;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$' || c == '/' || c == '*' || c == '%')
        return clsWord;
    if (c == '{') return 8;
    if (c == '}') return 16;
    if (c == '"') return 32;
    if (c == '|') return 64;
    return clsBlank;
}

// The token that starts at or after `pos` (after a run of blanks); empty when the first character
// found ends the line. `pos` moves past the token.
std::string nextToken(const std::string& line, std::size_t& pos) {
    while (pos < line.size() && charClass(static_cast<unsigned char>(line[pos])) == clsBlank) ++pos;
    // A brace, quote or bar is neither blank nor part of a token, so it stops the search and the
    // result is empty. In ".MODEL Q1 NPN(BF=100)", read from position 6, two calls give "Q1" and
    // "NPN", because '(' ends the second token.
    std::size_t start = pos;
    while (pos < line.size()) {
        int cls = charClass(static_cast<unsigned char>(line[pos]));
        if (cls != clsNumber && cls != clsWord) break;
        ++pos;
    }
    return line.substr(start, pos - start);
}

struct kindRow {
    const char* word;
    int deviceClass;
    int modelKind;
};

// The ".MODEL" type words (compared whole).
constexpr kindRow modelWords[] = {
    {"D", 5, 1},     {"NPN", 10, 2},      {"PNP", 10, 3},   {"NJF", 12, 4},     {"PJF", 12, 5},  {"NMOS", 13, 6},
    {"PMOS", 13, 7}, {"CORE", 3, 8},      {"NIGBT", 11, 9}, {"GASFET", 6, 15},  {"CAP", 2, 16},  {"IND", 7, 17},
    {"RES", 18, 18}, {"VSWITCH", 24, 19}, {"TRN", 20, 20},  {"ISWITCH", 8, 21}, {"LPNP", 9, 23},
};

// The "*DEVICE=" kind words without a qualifier, in the order they are tried (each compared at the
// start of the kind word).
constexpr kindRow deviceWords[] = {
    {"VREG", 23, 13}, {"VREF", 22, 14}, {"NPN", 10, 2},  {"PNP", 10, 3},  {"NJF", 12, 4},
    {"PJF", 12, 5},   {"NMOS", 13, 6},  {"PMOS", 13, 7}, {"NIGB", 11, 9}, {"CORE", 3, 8},
    {"NDAR", 4, 24},  {"PDAR", 4, 25},  {"D", 5, 1},
};

// The size is tested first because std::string::compare throws when the position lies past the
// end. The "*DEVICE=" branch relies on this when it looks ten characters beyond a short kind word.
bool startsWith(const std::string& s, std::size_t at, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return s.size() >= at + n && s.compare(at, n, prefix) == 0;
}

// Reads lines with their line feeds (any length, NUL bytes kept) into one reused buffer.
class lineReader {
public:
    lineReader() = default;
    lineReader(const lineReader&) = delete;
    lineReader& operator=(const lineReader&) = delete;
    // getline allocates and enlarges the buffer with malloc and realloc, hence free; a copied
    // reader would free the same block twice.
    ~lineReader() { std::free(buffer_); }
    // False at the end of the file.
    bool next(std::FILE* fp, std::string& line) {
        // A last line without a line feed still comes back with its length; the end of the file or
        // a read error gives -1.
        const ssize_t n = ::getline(&buffer_, &capacity_, fp);
        if (n > 0) line.assign(buffer_, static_cast<std::size_t>(n));
        else line.clear();
        return n > 0;
    }

private:
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
};

std::string folded(const std::string& name) {
    std::string out = name;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

struct fileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using filePtr = std::unique_ptr<std::FILE, fileCloser>;

}  // namespace

// Classes without a case are listed as "unknown", among them plain subcircuits (19) and ".MODEL"
// types such as RES (18). Polarities share a name: NPN and PNP are both class 10, "Q".
const char* modelClassListingName(int deviceClass) {
    switch (deviceClass) {
    case 5: return "D";
    case 10: return "Q";
    case 12: return "J";
    case 13: return "M";
    case 3: return "K";
    case 11: return "Z";
    case 14: return "OPAMP";
    case 21: return "VCOMP";
    case 23: return "VREG";
    case 22: return "VREF";
    case 4: return "DARL";
    default: return "unknown";
    }
}

modLib::modLib(const std::string& path) : path_(path), pathText_(path_.toString()) {
    std::string dir;
    path_.directory(dir);
    directory_ = dir;
    std::size_t slash = pathText_.find_last_of('/');
    fileName_ = slash == std::string::npos ? pathText_ : pathText_.substr(slash + 1);
    open();
}

void modLib::report(int id, const std::string& text) {
    problems_.push_back({id, text});
    reportLibraryProblem({id, text, pathText_});
}

void modLib::open() {
    entries_.clear();
    cursor_ = 0;
    opened_ = false;
    filePtr fp(std::fopen(pathText_.c_str(), "r"));
    if (!fp) {
        report(805, pathText_);
        return;
    }
    // On Linux, fopen with "r" succeeds on a directory, so the file type is checked before
    // anything is read.
    struct stat st {};
    if (::fstat(::fileno(fp.get()), &st) != 0 || S_ISDIR(st.st_mode)) {
        report(0, "Error encountered while stat library");
        return;
    }
    opened_ = true;
    scan(fp.get());
}

// Stores the open block as an entry and starts the next one at lineStart with its length, class
// and kind cleared. blockOpen_ stays set, which is why callers also test blockName_: a second "*$"
// in a row finds no name and adds no entry.
void modLib::addnode(long lineStart) {
    if (!blockName_.empty() && blockLength_ != 0) {
        entry e;
        e.name = blockName_;
        e.offset = blockStart_;
        e.length = blockLength_;
        e.deviceClass = deviceClass_;
        e.modelKind = modelKind_;
        entries_.push_back(std::move(e));
    }
    blockName_.clear();
    deviceClass_ = modelClassNone;
    modelKind_ = 0;
    blockLength_ = 0;
    blockStart_ = lineStart;
}

// Every line's bytes go to the current block, so its range stays contiguous. A 10-byte comment, a
// 40-byte ".MODEL A" line and a 30-byte ".MODEL B" line give A offset 0, length 50, and B offset
// 50, length 30. Text between two models belongs to the earlier one unless a "*$" line parts them.
void modLib::scan(std::FILE* fp) {
    blockOpen_ = false;
    blockName_.clear();
    blockStart_ = 0;
    blockLength_ = 0;
    deviceClass_ = modelClassNone;
    modelKind_ = 0;

    std::string raw;
    long lineStart = 0;
    lineReader reader;
    // Positions are counted from the bytes read (ftell would ask the system for every line).
    long nextStart = 0;
    // The outer loop and the subcircuit loop both read through here, which keeps the offsets
    // right. After the failed read at the end of the file, lineStart holds the number of bytes
    // read.
    auto nextLine = [&]() {
        lineStart = nextStart;
        const bool got = reader.next(fp, raw);
        nextStart += static_cast<long>(raw.size());
        return got;
    };
    // The line without its leading blanks; empty (or ending the line) counts as class 4.
    auto firstIsEnd = [](const std::string& s) {
        return s.empty() || charClass(static_cast<unsigned char>(s[0])) == clsEnd;
    };
    auto stripped = [](const std::string& s) {
        std::size_t i = 0;
        while (i < s.size() && charClass(static_cast<unsigned char>(s[i])) == clsBlank) ++i;
        return s.substr(i);
    };
    auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };

    while (nextLine()) {
        const auto len = static_cast<std::int64_t>(raw.size());
        std::string line = stripped(raw);
        if (firstIsEnd(line)) {
            blockLength_ += len;
            continue;
        }
        if (startsWith(line, 0, "*$")) {
            blockLength_ += len;
            if (blockOpen_ && !blockName_.empty()) {
                addnode(lineStart);
                // The "*$" line belongs to the block it closes, so the next block starts after it.
                // A comment or "*DEVICE=" line that follows then counts toward the model below it.
                blockStart_ = lineStart + static_cast<long>(len);
            }
            continue;
        }
        line = upper(line);
        if (startsWith(line, 0, ".SUBCKT")) {
            if (blockOpen_ && !blockName_.empty()) addnode(lineStart);
            blockLength_ += len;
            std::size_t pos = 7;
            blockName_ = nextToken(line, pos);
            // A class that a "*DEVICE=" line gave earlier in this same block is kept. If a named
            // block was still open, addnode has just cleared the class, so the subcircuit gets 19.
            if (deviceClass_ <= 0) deviceClass_ = modelClassSubckt;
            blockOpen_ = true;
            // The body is consumed here so that ".MODEL" statements inside it stay part of the
            // subcircuit's text instead of becoming entries. The ".END" prefix also matches
            // ".ENDS".
            while (nextLine()) {
                const auto bodyLen = static_cast<std::int64_t>(raw.size());
                blockLength_ += bodyLen;
                std::string body = upper(stripped(raw));
                if (firstIsEnd(body)) continue;
                if (startsWith(body, 0, ".END")) break;
                if (startsWith(body, 0, ".SUBCKT")) {
                    report(0, "ERROR DETECTED - SUBCKT within subckt <" + blockName_ + ">");
                    break;
                }
            }
            continue;
        }
        if (startsWith(line, 0, ".MODEL")) {
            if (blockOpen_ && !blockName_.empty()) addnode(lineStart);
            blockLength_ += len;
            blockOpen_ = true;
            std::size_t pos = 6;
            blockName_ = nextToken(line, pos);
            std::string type = nextToken(line, pos);
            // The type word decides the class, whatever a "*DEVICE=" line above said; an unlisted
            // type leaves -1. A "*DEVICE=" line further down in the block can still change it.
            deviceClass_ = modelClassNone;
            for (const auto& row : modelWords)
                if (type == row.word) {
                    deviceClass_ = row.deviceClass;
                    modelKind_ = row.modelKind;
                    break;
                }
            continue;
        }
        if (startsWith(line, 0, "*DEVICE=")) {
            blockLength_ += len;
            std::size_t comma = line.find(',');
            if (comma == std::string::npos) continue;
            // For "*DEVICE=X,OPAMP,ABC,INT" the kind word starts at 10: "OPAMP" gives class 14,
            // and "INT", ten characters further on, gives kind 10. Without a known qualifier
            // modelKind_ keeps its value.
            std::size_t word = comma + 1;
            if (startsWith(line, word, "OPAMP")) {
                deviceClass_ = 14;
                if (startsWith(line, word + 10, "INT")) modelKind_ = 10;
                else if (startsWith(line, word + 10, "EXT")) modelKind_ = 11;
            } else if (startsWith(line, word, "VCOMP")) {
                deviceClass_ = 21;
                if (startsWith(line, word + 10, "GND")) modelKind_ = 12;
                else if (startsWith(line, word + 10, "FLT")) modelKind_ = 22;
            } else {
                // Only the start is compared, so "NIGBT" matches "NIGB" and the last row takes any
                // word that begins with D. With no match, class and kind stay as they were.
                for (const auto& row : deviceWords)
                    if (startsWith(line, word, row.word)) {
                        deviceClass_ = row.deviceClass;
                        modelKind_ = row.modelKind;
                        break;
                    }
            }
            continue;
        }
        blockLength_ += len;
    }
    if (blockOpen_ && !blockName_.empty()) addnode(lineStart);
    byName_.clear();
    // emplace leaves an existing key alone, so of two models with the same name the first in the
    // file is found by name, while the listing gives both.
    for (std::size_t i = 0; i < entries_.size(); ++i) byName_.emplace(folded(entries_[i].name), i);
}

const modLib::entry* modLib::find(const std::string& name) const {
    auto at = byName_.find(folded(name));
    return at == byName_.end() ? nullptr : &entries_[at->second];
}

std::optional<std::string> modLib::modelText(const std::string& name) {
    filePtr fp(std::fopen(pathText_.c_str(), "r"));
    if (!fp) {
        report(805, pathText_);
        return std::nullopt;
    }
    // The offset and length date from the scan, so a file rewritten since then yields whatever
    // bytes now lie in that range.
    const entry* e = find(name);
    if (!e) return std::nullopt;
    if (std::fseek(fp.get(), e->offset, SEEK_SET) != 0) return std::nullopt;
    std::string text;
    text.resize(static_cast<std::size_t>(e->length));
    std::size_t got = std::fread(text.data(), 1, text.size(), fp.get());
    // A file that shrank since the scan gives what is left of the range.
    text.resize(got);
    return text;
}

// An indexed model without a kind, such as a plain ".SUBCKT", gives 0, so 0 and -1 must be told
// apart.
int modLib::modelKind(const std::string& name) const {
    const entry* e = find(name);
    return e ? e->modelKind : -1;
}

// firstModel and nextModel share cursor_, so a second listing started before the first is finished
// moves the first one's position too.
std::optional<std::string> modLib::listing(int withType) {
    if (cursor_ >= entries_.size()) return std::nullopt;
    const entry& e = entries_[cursor_++];
    if (!withType) return e.name;
    return e.name + "\t" + modelClassListingName(e.deviceClass);
}

std::optional<std::string> modLib::firstModel(int withType) {
    cursor_ = 0;
    return listing(withType);
}

std::optional<std::string> modLib::nextModel(int withType) { return listing(withType); }
