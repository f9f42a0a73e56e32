// The library utility's three operations on symbol, package and footprint libraries: expand (one
// member file per definition and a list file, with a check of the library's index against the
// members found), compress (a library with a fresh index and checksum from the members a list
// file names) and fix index (expand, then compress into the same library). Every result and
// problem is one line to the report function; nothing here needs a window.
//
// Files: member files and the list file lie beside the library (the list file's folder); a
// member named by a relative path in a list file is found there. The library is replaced whole
// (a temporary file beside it, then a rename), only after every member was read without error.
#pragma once

#include <functional>
#include <unordered_map>
#include <string>
#include <vector>

// One entry of the utility's index list.
struct symlocEntry {
    std::string name;
    std::string alias;      // "" for none
    std::string attribute;  // ""
    std::string base;       // "": not a kind of another member
    long position = 0;
    long length = 0;
    int count = 0;      // members an expand matched to this entry
    std::string extra;  // "" for none
};

class libraryOperations {
public:
    enum { kindSymbol = 0, kindPackage = 1, kindFootprint = 2 };

    // Where every message line goes.
    std::function<void(const std::string&)> report;
    // The kind of the library or member file recognised last (0 at start).
    int lastKind = kindSymbol;

    // 0 done (also when the index check found problems), 1 fatal error, 2 no path, 3 done but the
    // library was not read whole (a line too long, or a member without a free file name): its
    // members must not be compressed back into it.
    // `intoFolder`: where the member files and the list go (the library's own folder when empty).
    int expandLibrary(const std::string& libraryPath, const std::string& intoFolder = {});
    // 0 done (also after member errors, when the library is left as it was), 1 a file cannot be
    // opened or written, 2 an argument missing.
    int compressLibrary(const std::string& listPath, const std::string& libraryPath, bool deleteMembers);
    // Fix index: expand, and when that returned 0, compress into the same library.
    int fixIndex(const std::string& libraryPath, bool keepMembers);

    // The list file of a library: its path with the extension ".lst".
    static std::string listFileFor(const std::string& libraryPath);
    // The member file name of a member name (without folder): the last 8 characters, with "/",
    // "\", "+" and "." made "_", and the kind's extension.
    static std::string memberFileBase(const std::string& name);

    const std::vector<symlocEntry>& entries() const { return symlocList_; }

private:
    void say(const std::string& line);
    // True when the bytes are a library (or hold no index or member yet, which the operation
    // reports itself) whose kind its name's extension (when it names one) agrees with; otherwise
    // the operation's fatal error is said.
    bool isLibraryOfItsKind(const std::string& path, const std::string& bytes, const char* operation);
    void closingLines(const char* operation);
    symlocEntry* lookupSymlocEntry(const std::string& name);
    symlocEntry* countSymlocEntry(const std::string& name);
    void checkSymlocCounts();
    std::string rebuildFirstLine(const symlocEntry& entry) const;
    // A free member file name in `folder` for `name`; "" when none is left.
    std::string freeMemberName(const std::string& folder, const std::string& name) const;
    int compressMember(const std::string& memberPath, std::string& work);

    void clearList();
    void addEntry(symlocEntry entry);

    std::vector<symlocEntry> symlocList_;
    std::unordered_map<std::string, std::size_t> firstByName_;
    int kind_ = kindSymbol;  // the kind of the library being expanded
};

// The member keyword, kind word and member file extension of a kind.
const char* libraryKeyword(int kind);
const char* libraryKindWord(int kind);
const char* libraryMemberExtension(int kind);
// The kind whose keyword the line begins with (any case), or -1.
int libraryKindOfLine(const std::string& line);
// The kind of a library's bytes (the keyword of its first member); libraryNoMembers when no index
// or no member is found; libraryNotALibrary when they are not a library: no version line first,
// or a line between the index and the first member that is not an index line.
enum { libraryNoMembers = -1, libraryNotALibrary = -2 };
int libraryKindOfFile(const std::string& bytes);
// The kind a file name's extension names (".slb", ".plb", ".flb", any case), or -1.
int libraryKindOfExtension(const std::string& path);
