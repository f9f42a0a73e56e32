#include "libutil/libops.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/foundation/zfile.h"
#include "editor/libraries/libformat.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "platform/base/system.h"
#include "runtime/pathname.h"

namespace {

struct kindRow {
    const char* keyword;
    const char* word;
    const char* extension;
};
constexpr kindRow kKinds[] = {
    {"*symbol", "symbol", ".sym"},
    {"*package", "package", ".pkg"},
    {"*footprint", "footprint", ".fpd"},
};

// The version this utility writes into a library it compresses: the two-part form that every
// reader of the suite reads.
constexpr int kUtilityMajor = 16;
constexpr int kUtilityMinor = 0;

constexpr std::size_t kLineLimit = 1023;  // characters of a library or member line, line feed included
constexpr std::size_t kListPiece = 255;   // characters of a list file read at a time
constexpr std::size_t kWordLimit = 100;   // characters of a word of a member's first line

bool beginsNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && plat::equalNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool writableFile(const std::string& path) { return fileExists(path) && ::access(path.c_str(), W_OK) == 0; }

std::string folderOf(const std::string& path) {
    pathName p(path);
    std::string dir;
    p.directory(dir);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// A library read whole, handed out line by line as the utility reads it: a carriage return is
// dropped, a line feed ends the line and stays in it, a last line without a line feed is the end
// of the file, and a line that does not fit is the end of the reading.
class libraryReader {
public:
    explicit libraryReader(std::string bytes) : bytes_(std::move(bytes)) {}
    // false at the end (offset() is then where the reading stopped).
    bool next(std::string& line) {
        line.clear();
        std::size_t count = 0;
        std::size_t pos = pos_;
        while (pos < bytes_.size()) {
            const char c = bytes_[pos++];
            if (c == '\r') continue;
            ++count;
            line.push_back(c);
            if (c == '\n') {
                pos_ = pos;
                return true;
            }
            if (count >= kLineLimit) {
                tooLong_ = true;
                pos_ = pos;
                return false;
            }
        }
        pos_ = pos;
        return false;
    }
    long offset() const { return static_cast<long>(pos_); }
    bool tooLong() const { return tooLong_; }

private:
    std::string bytes_;
    std::size_t pos_ = 0;
    bool tooLong_ = false;
};

// Reads up to `limit` non-blank characters at `pos` as scanf's "%Ns" does; false when only white
// space is left.
bool scanWord(const std::string& text, std::size_t& pos, std::size_t limit, std::string& out) {
    while (pos < text.size() && std::strchr(" \t\n\r\v\f", text[pos])) ++pos;
    if (pos >= text.size()) return false;
    std::size_t start = pos;
    while (pos < text.size() && pos - start < limit && !std::strchr(" \t\n\r\v\f", text[pos])) ++pos;
    out = text.substr(start, pos - start);
    return true;
}

}  // namespace

int libraryKindOfFile(const std::string& bytes) {
    libraryReader in(bytes);
    std::string line;
    // A library begins with its version line, and every line between its "@index" and its
    // first member is an index line. A design, a list or any other text is not one, even when it
    // holds a member keyword somewhere (a design's block carries a symbol record).
    if (!in.next(line) || !beginsNoCase(line, "*version")) return libraryNotALibrary;
    while (!beginsNoCase(line, "@index"))
        if (!in.next(line)) return libraryNoMembers;
    while (in.next(line)) {
        const int k = libraryKindOfLine(line);
        if (k >= 0) return k;
        const std::size_t first = line.find_first_not_of(" \t\r\n");
        if (first != std::string::npos && !beginsNoCase(line.substr(first), "symloc")) return libraryNotALibrary;
    }
    return libraryNoMembers;
}

int libraryKindOfExtension(const std::string& path) {
    static const char* const extensions[] = {".slb", ".plb", ".flb"};
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return -1;
    for (int k = 0; k < 3; ++k)
        if (plat::equalNoCase(path.substr(dot), extensions[k])) return k;
    return -1;
}

bool libraryOperations::isLibraryOfItsKind(const std::string& path, const std::string& bytes, const char* operation) {
    const int kind = libraryKindOfFile(bytes);
    const int named = libraryKindOfExtension(path);
    // A file without an index or members is left to the operation, which says what it misses.
    if (kind == libraryNoMembers || (kind >= 0 && (named < 0 || named == kind))) return true;
    say(std::string(operation) + ": fatal error: not a " +
        (named >= 0 ? std::string(libraryKindWord(named)) + " " : std::string()) + "library: " + path);
    return false;
}

const char* libraryKeyword(int kind) { return kKinds[kind >= 0 && kind < 3 ? kind : 0].keyword; }
const char* libraryKindWord(int kind) { return kKinds[kind >= 0 && kind < 3 ? kind : 0].word; }
const char* libraryMemberExtension(int kind) { return kKinds[kind >= 0 && kind < 3 ? kind : 0].extension; }

int libraryKindOfLine(const std::string& line) {
    for (int k = 0; k < 3; ++k)
        if (beginsNoCase(line, kKinds[k].keyword)) return k;
    return -1;
}

void libraryOperations::clearList() {
    symlocList_.clear();
    firstByName_.clear();
}

void libraryOperations::addEntry(symlocEntry entry) {
    symlocList_.push_back(std::move(entry));
    firstByName_.clear();
}

void libraryOperations::say(const std::string& line) {
    if (report) report(line);
}

void libraryOperations::closingLines(const char* operation) {
    say("");
    say(std::string(operation) + ": --- DONE ---");
    say("");
}

std::string libraryOperations::listFileFor(const std::string& libraryPath) {
    pathName p(libraryPath);
    std::string old;
    p.replaceExtension(old, ".lst");
    return p.path;
}

std::string libraryOperations::memberFileBase(const std::string& name) {
    std::string base = name.size() > 8 ? name.substr(name.size() - 8) : name;
    for (char& c : base)
        if (c == '/' || c == '\\' || c == '+' || c == '.') c = '_';
    return base;
}

symlocEntry* libraryOperations::lookupSymlocEntry(const std::string& name) {
    // The first entry of exactly that name; the table is made on the first lookup after the list
    // changed, so that a large library is not searched once per member.
    if (firstByName_.size() == 0 && !symlocList_.empty()) {
        for (std::size_t i = 0; i < symlocList_.size(); ++i) firstByName_.emplace(symlocList_[i].name, i);
    }
    auto it = firstByName_.find(name);
    return it == firstByName_.end() ? nullptr : &symlocList_[it->second];
}

symlocEntry* libraryOperations::countSymlocEntry(const std::string& name) {
    symlocEntry* e = lookupSymlocEntry(name);
    if (e) ++e->count;
    return e;
}

void libraryOperations::checkSymlocCounts() {
    const std::string word = libraryKindWord(kind_);
    for (const auto& e : symlocList_) {
        if (e.count == 0) say("--- Index entry " + e.name + " has no " + word);
        if (e.count > 1) say("--- Index entry " + e.name + " has multiple " + word + "s");
        if (e.length == 0) say("--- Index entry " + e.name + " has zero length");
    }
}

std::string libraryOperations::rebuildFirstLine(const symlocEntry& e) const {
    std::string line = std::string(libraryKeyword(kind_)) + " " + e.name;
    if (!e.alias.empty()) line += "," + e.alias;
    if (!e.attribute.empty()) line += ";" + e.attribute;
    if (!e.extra.empty()) line += " " + e.extra;
    if (!e.base.empty()) line += " ako " + e.base;
    return line + "\n";
}

std::string libraryOperations::freeMemberName(const std::string& folder, const std::string& name) const {
    std::string base = memberFileBase(name);
    if (base.empty()) base = "_";
    const std::string ext = libraryMemberExtension(kind_);
    auto taken = [&](const std::string& b) { return writableFile(folder + b + ext); };
    if (!taken(base)) return base + ext;
    // The last character, then the one before it, then the third from the end count through the
    // letters; a place takes part from the first time the place after it passes "z".
    const int places = static_cast<int>(std::min<std::size_t>(3, base.size()));
    const std::size_t n = base.size();
    int active = 1;
    base[n - 1] = 'a';
    for (;;) {
        if (!taken(base)) return base + ext;
        int place = 0;
        for (;;) {
            char& c = base[n - 1 - static_cast<std::size_t>(place)];
            if (c < 'z') {
                ++c;
                break;
            }
            c = 'a';
            ++place;
            if (place >= places) return std::string();
            if (place >= active) {
                active = place + 1;
                base[n - 1 - static_cast<std::size_t>(place)] = 'a';
                break;
            }
        }
    }
}

int libraryOperations::expandLibrary(const std::string& libraryPath, const std::string& intoFolder) {
    clearList();
    if (libraryPath.empty()) return 2;
    const std::string path = pathName(libraryPath).path;
    std::string bytes;
    if (plat::readWholeFile(path, bytes) != 0) {
        say("Expand: fatal error: can't open library: " + libraryPath);
        return 1;
    }
    // Nothing is written beside a file that is not a library of the kind its name gives.
    if (!isLibraryOfItsKind(path, bytes, "Expand")) return 1;
    const long libraryEnd = static_cast<long>(bytes.size());
    const bool endsWithLineEnd = !bytes.empty() && bytes.back() == '\n';
    libraryReader in(std::move(bytes));
    std::string line;
    bool incomplete = false;
    for (;;) {
        if (!in.next(line)) {
            if (in.tooLong()) say("Expand: internal error: buf too small");
            say("Expand: fatal error: no index");
            return 1;
        }
        if (beginsNoCase(line, "@index")) break;
    }
    const std::string folder = intoFolder.empty() ? folderOf(path) : folderOf(intoFolder + "/x");
    std::string listName;
    pathName(listFileFor(path)).fileName(listName);
    const std::string listPath = intoFolder.empty() ? listFileFor(path) : folder + listName;
    std::string list;
    // The list is written now (emptied) and again at the end, so that a list that cannot be
    // written stops the expand before any member file is made.
    // The list and the member files are the expand's own: a link found at one of their names gives
    // way to the new file, and nothing is written through it to where it leads.
    int writeError = 0;
    auto writeOwn = [&writeError](const std::string& file, std::string_view bytes) {
        writeError =
            plat::writeFileAtomic(file, bytes, plat::NewFile::followUmask, plat::Flush::toDisk, plat::Links::replaced);
        return writeError == 0;
    };
    // A list that was there before the run comes back when the run cannot finish its own.
    std::string oldList;
    const bool hadList = plat::readWholeFile(listPath, oldList) == 0;
    if (!writeOwn(listPath, "")) {
        say("Expand: fatal error: can't open listfile: " + listPath + " (" + plat::writeFailureReason(writeError) +
            ")");
        return 1;
    }
    auto saveList = [&]() { return writeOwn(listPath, list); };
    std::vector<std::string> written;  // member files this run made
    // A member file that could not be written (a full disk, a name too long) ends the run with
    // nothing of it left: the member files it made go, and the list is as it was before.
    auto undo = [&]() {
        for (const std::string& file : written) ::unlink(file.c_str());
        if (hadList) writeOwn(listPath, oldList);
        else ::unlink(listPath.c_str());
    };

    // The index, up to the first member line.
    long memberStart = 0;
    for (;;) {
        memberStart = in.offset();
        if (!in.next(line)) {
            if (in.tooLong()) say("Expand: internal error: buf too small");
            say(std::string("Expand: fatal error: no ") + libraryKindWord(kind_) + "s found in library");
            saveList();
            return 1;
        }
        if (beginsNoCase(line, "symloc")) {
            symlocEntry e;
            std::size_t pos = 0;
            std::string word, field;
            scanWord(line, pos, std::string::npos, word);  // the keyword
            if (!scanWord(line, pos, std::string::npos, field)) continue;
            std::string number;
            if (scanWord(line, pos, std::string::npos, number)) e.position = readIndexNumber(number);
            if (scanWord(line, pos, std::string::npos, number)) e.length = readIndexNumber(number);
            while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
            std::string rest = line.substr(pos);
            rest = rest.substr(0, rest.find_first_of("\r\n"));
            e.extra = rest.substr(0, kWordLimit);
            // name[,alias][;attribute][:base]: each cut is made in what the previous cut left.
            std::string* last = &e.name;
            e.name = field;
            if (auto comma = e.name.find(','); comma != std::string::npos) {
                e.alias = e.name.substr(comma + 1);
                e.name.resize(comma);
                last = &e.alias;
            }
            if (auto semi = last->find(';'); semi != std::string::npos) {
                e.attribute = last->substr(semi + 1);
                last->resize(semi);
                last = &e.attribute;
            }
            if (auto colon = last->find(':'); colon != std::string::npos) {
                e.base = last->substr(colon + 1);
                last->resize(colon);
            }
            addEntry(std::move(e));
            continue;
        }
        const int k = libraryKindOfLine(line);
        if (k >= 0) {
            kind_ = k;
            lastKind = k;
            break;
        }
    }
    const long baseOffset = memberStart;
    const std::string keyword = libraryKeyword(kind_);
    // A library cut short (a copy that stopped, a full disk) ends inside its last member: the file
    // ends inside a line, or the index names members that begin past its end. That member's entry
    // runs past the end too; it is not written, so that nothing is packed from it.
    bool cutShort = !endsWithLineEnd;
    for (const auto& e : symlocList_) cutShort = cutShort || e.position >= libraryEnd - baseOffset;
    bool failed = false;

    bool more = true;  // `line` holds the first line of the next member
    long lineStart = memberStart;
    while (more) {
        // Name: the first token after the keyword and one further character.
        std::string name;
        {
            std::size_t pos = std::min(line.size(), keyword.size() + 1);
            std::size_t end = line.find_first_of(" \t\n", pos);
            name = line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            std::size_t cut = name.find(',');
            if (cut == std::string::npos) cut = name.find(';');
            if (cut == std::string::npos) cut = name.find(':');
            if (cut != std::string::npos) name.resize(cut);
        }
        const long first = lineStart;
        const std::string fileName = freeMemberName(folder, name);
        std::string content;
        const symlocEntry* indexed = lookupSymlocEntry(name);
        content = indexed ? rebuildFirstLine(*indexed) : line;
        // The member's following lines, up to the next member or the end of the file.
        for (;;) {
            lineStart = in.offset();
            if (!in.next(line)) {
                more = false;
                if (in.tooLong()) {
                    say("Expand: internal error: buf too small");
                    incomplete = true;
                }
                break;
            }
            if (beginsNoCase(line, keyword)) break;
            content += line;
        }
        const long next = more ? lineStart : in.offset();
        long indexedEnd = 0;
        const bool runsPastEnd = indexed && (__builtin_add_overflow(indexed->position, indexed->length, &indexedEnd) ||
                                             indexedEnd > libraryEnd - baseOffset);
        if (!more && cutShort && runsPastEnd) {
            say(std::string("Expand: fatal error: ") + libraryKindWord(kind_) + " " + name +
                " is cut short (the library ends inside it): not written");
            failed = true;
        } else if (fileName.empty()) {
            say("Expand: ***** Not writing file for " + name + " *****");
            incomplete = true;
        } else {
            say("Expand: Writing " + name + "    to    " + fileName);
            if (!writeOwn(folder + fileName, content)) {
                say("Expand: fatal error: can't open: " + fileName + " (" + plat::writeFailureReason(writeError) +
                    "; no member file of this run is kept)");
                undo();
                return 1;
            }
            written.push_back(folder + fileName);
            list += fileName + " \t" + name + "\n";
        }
        // Index check of the member.
        const long position = first - baseOffset;
        const long length = next - first;
        if (symlocEntry* e = countSymlocEntry(name)) {
            const bool badLength = e->length != length;
            const bool badPosition = e->position != position;
            if (badLength || badPosition)
                say("Expand: symbol " + name + " has bad index " +
                    (badLength && badPosition ? "(length + position)"
                     : badLength              ? "(length)"
                                              : "(position)"));
        } else {
            say("Expand: symbol " + name + " not in index");
        }
    }
    if (!saveList()) {
        say("Expand: fatal error: can't open listfile: " + listPath + " (" + plat::writeFailureReason(writeError) +
            "; no member file of this run is kept)");
        undo();
        return 1;
    }
    say("Expand: Checking index....");
    checkSymlocCounts();
    clearList();
    closingLines("Expand");
    if (failed) return 1;
    return incomplete ? 3 : 0;
}

int libraryOperations::compressMember(const std::string& memberPath, std::string& work) {
    std::string bytes;
    if (plat::readWholeFile(memberPath, bytes) != 0) {
        say("Compress: fatal error: can't open: " + memberPath);
        return 2;
    }
    // The member's lines as a text reader hands them out: pieces of at most 1023 characters,
    // each ending after its line feed (bytes of any value kept).
    std::size_t at = 0;
    auto nextPiece = [&bytes, &at](std::string& piece) {
        if (at >= bytes.size()) return false;
        std::size_t end = bytes.find('\n', at);
        end = end == std::string::npos ? bytes.size() : end + 1;
        end = std::min(end, at + kLineLimit);
        piece = bytes.substr(at, end - at);
        at = end;
        return true;
    };
    std::string firstLine;
    if (!nextPiece(firstLine)) {
        say("Compress: fatal error: file is empty: " + memberPath);
        return 3;
    }
    const int k = libraryKindOfLine(firstLine);
    std::size_t pos = k < 0 ? 0 : std::strlen(libraryKeyword(k));
    std::string field, words[3];
    // A first line without the keyword, or without a name after it, makes an index line that no
    // reader could read.
    if (k < 0 || !scanWord(firstLine, pos, std::string::npos, field)) {
        say("Compress: fatal error: file " + memberPath + " has bad first line: " + firstLine);
        return 4;
    }
    lastKind = k;
    kind_ = k;
    // The name field and up to three words of at most 100 characters.
    int fields = 1;
    for (auto& w : words) {
        if (!scanWord(firstLine, pos, kWordLimit, w)) break;
        ++fields;
    }
    if (plat::equalNoCase(words[0], "ako")) {
        words[2] = words[1];
        words[1] = "ako";
        words[0].clear();
    }
    symlocEntry e;
    if (fields >= 3 && beginsNoCase(words[1], "ako")) {
        e.base = words[2];
        e.extra = words[0];
    } else {
        e.extra = words[0];
        if (fields == 3) e.extra += " " + words[1];
        if (fields == 4) e.extra += " " + words[1] + " " + words[2];
    }
    e.name = field;
    if (auto comma = e.name.find(','); comma != std::string::npos) {
        e.alias = e.name.substr(comma + 1);
        e.name.resize(comma);
        if (auto semi = e.alias.find(';'); semi != std::string::npos) {
            e.attribute = e.alias.substr(semi + 1);
            e.alias.resize(semi);
        }
    } else if (auto semi = e.name.find(';'); semi != std::string::npos) {
        e.attribute = e.name.substr(semi + 1);
        e.name.resize(semi);
    }
    say(std::string("Compress: got ") + libraryKindWord(k) + " \"" + e.name + "\"");
    e.position = static_cast<long>(work.size());
    auto writeTrimmedLine = [&work](std::string piece) {
        piece = piece.substr(0, piece.find_first_of("\r\n"));
        while (!piece.empty() && std::strchr(" \t\r\n\x1a", piece.back())) piece.pop_back();
        if (!piece.empty()) work += piece + "\n";
    };
    writeTrimmedLine(firstLine);
    std::string piece;
    while (nextPiece(piece)) writeTrimmedLine(piece);
    e.length = static_cast<long>(work.size()) - e.position;
    addEntry(std::move(e));
    return 0;
}

int libraryOperations::compressLibrary(const std::string& listArg, const std::string& libraryArg, bool deleteMembers) {
    if (listArg.empty() || libraryArg.empty()) return 2;
    clearList();
    const std::string listPath = pathName(listArg).path;
    const std::string libraryPath = pathName(libraryArg).path;
    // A file already there is replaced by a library of its own kind only. One that is no library
    // at all but starts as the suite's files do (a design) is refused at once; one that is mere
    // text (a library damaged beyond reading) is what a compress rebuilds.
    int existingKind = libraryNoMembers;
    if (std::string old; plat::readWholeFile(libraryPath, old) == 0) {
        existingKind = libraryKindOfFile(old);
        if (existingKind == libraryNotALibrary && beginsNoCase(old, "*version")) {
            say("Compress: fatal error: not a library: " + libraryArg);
            return 1;
        }
    }
    const int namedKind = libraryKindOfExtension(libraryPath);
    std::string listText;
    if (plat::readWholeFile(listPath, listText) != 0) {
        say("Compress: fatal error: can't open list file: " + listArg);
        return 1;
    }
    const std::string folder = folderOf(listPath);
    // The name a list line gives: up to its first blank or tab, found in the list's folder
    // when it is relative.
    auto memberOf = [&folder](std::string piece) {
        while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r')) piece.pop_back();
        piece = piece.substr(0, piece.find_first_of(" \t"));
        if (piece.empty()) return piece;
        return pathName(pathName::isSeparator(piece[0]) ? piece : folder + piece).path;
    };
    std::string work;
    std::vector<std::string> compressed;  // members this run put into the library
    int files = 0, errors = 0;
    // The list is taken in pieces of at most kListPiece characters, each ending after its line
    // feed, as a line reader of that size hands them out (a NUL ends a piece's text).
    for (std::size_t at = 0; at < listText.size();) {
        std::size_t end = listText.find('\n', at);
        end = std::min(end == std::string::npos ? listText.size() : end + 1, at + kListPiece);
        std::string piece = listText.substr(at, end - at);
        at = end;
        piece = piece.substr(0, piece.find('\0'));
        const std::string member = memberOf(piece);
        if (member.empty()) continue;
        ++files;
        if (compressMember(member, work) != 0) ++errors;
        else compressed.push_back(member);
    }
    if (!errors && files > 0 &&
        ((existingKind >= 0 && existingKind != kind_) || (namedKind >= 0 && namedKind != kind_))) {
        say(std::string("Compress: fatal error: not a ") + libraryKindWord(kind_) + " library: " + libraryArg);
        clearList();
        return 1;
    }
    say("Compress: " + std::to_string(files) + " files processed");
    if (errors) {
        // The library stays as it was: nothing of it has been opened for writing yet.
        say("Compress: " + std::to_string(errors) + " error(s)");
    } else {
        std::string head =
            formatVersionLine(kUtilityMajor, kUtilityMinor, checksumBytes(checksumStart, work.data(), work.size()));
        head += "@index\n";
        for (const auto& e : symlocList_) {
            std::vector<std::string> aliases;
            if (!e.alias.empty()) aliases.push_back(e.alias);
            head += formatIndexLine(e.name, aliases, e.attribute, e.base, e.position, e.length, e.extra);
        }
        plat::ReplaceFile out;
        int rc = out.open(libraryPath);
        if (rc == 0) rc = out.write(head);
        if (rc == 0) rc = out.write(work);
        if (rc == 0) rc = out.commit();
        if (rc != 0) {
            out.abandon();
            say("Compress: fatal error: can't open output file: " + libraryArg);
            clearList();
            return 1;
        }
        if (deleteMembers) {
            // Only member files this run wrote into the library, and only in the list's folder:
            // a list file made by hand may name anything.
            for (const auto& member : compressed) {
                if (folderOf(member) != folder || member == libraryPath || member == listPath) continue;
                ::unlink(member.c_str());
            }
        }
    }
    clearList();
    closingLines("Compress");
    return 0;
}

int libraryOperations::fixIndex(const std::string& libraryPath, bool keepMembers) {
    if (keepMembers) {
        const int rc = expandLibrary(libraryPath);
        if (rc != 0) return rc;
        return compressLibrary(listFileFor(libraryPath), libraryPath, false);
    }
    // The members live only for the fix: they and the list go into a private folder of the run (in
    // the temporary folder), not beside the library, so that a run killed half-way or ended by a
    // full disk leaves nothing of them among the user's files. The list is put beside the library
    // once the library is rebuilt; a list that could not be put there stops the fix first.
    const std::string listBeside = listFileFor(libraryPath);
    {
        plat::ReplaceFile probe;
        if (const int e = probe.open(listBeside)) {
            say("Expand: fatal error: can't open listfile: " + listBeside + " (" + plat::writeFailureReason(e) + ")");
            return 1;
        }
    }
    std::string work = plat::tempFolder() + "/glyphkeep-fix-XXXXXX";
    if (!::mkdtemp(work.data())) {
        say("Fix: fatal error: can't make a working folder in " + plat::tempFolder() + ": " +
            plat::writeFailureReason(errno));
        return 1;
    }
    int rc = expandLibrary(libraryPath, work);
    std::string listName;
    pathName(listFileFor(libraryPath)).fileName(listName);
    if (rc == 0) rc = compressLibrary(work + "/" + listName, libraryPath, true);
    std::string list;
    if (rc == 0 && plat::readWholeFile(work + "/" + listName, list) == 0) {
        if (const int e = plat::writeFileAtomic(listBeside, list)) {
            say("Expand: fatal error: can't open listfile: " + listBeside + " (" + plat::writeFailureReason(e) + ")");
            rc = 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return rc;
}
