// The model library index: a simulator model file (".MODEL" statements, ".SUBCKT" ... ".ENDS"
// blocks and comments) scanned once into a list of the models it defines, each with the byte range
// of its text and two codes classifying the device. The symbol generator (subcktsym.h) lists the
// models with their kinds and fetches one model's text to make its symbol. Nothing is written: the
// index lives as long as the object. Lines, names and texts of any length are read whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/pathname.h"

// The device class and model kind of a model, as the scanner gives them.
constexpr int modelClassNone = -1;
constexpr int modelClassSubckt = 19;

// The name listed for a device class ("unknown" for one not in the kind table).
const char* modelClassListingName(int deviceClass);

class modLib {
public:
    struct entry {
        std::string name;         // upper case
        long offset = 0;          // file position of the block's first line
        std::int64_t length = 0;  // bytes of the block
        int deviceClass = modelClassNone;
        int modelKind = 0;
    };

    explicit modLib(const std::string& path);
    modLib(const modLib&) = delete;
    modLib& operator=(const modLib&) = delete;

    // False when the file could not be opened or examined (the index is then empty).
    bool isOpen() const { return opened_; }
    const std::string& pathText() const { return pathText_; }
    const std::string& fileName() const { return fileName_; }
    const std::string& directory() const { return directory_; }

    // The text of the first model of that name (without regard to case), read back from the file;
    // none when the file cannot be opened, the name is not indexed or the range cannot be read.
    std::optional<std::string> modelText(const std::string& name);
    // The model kind of the named model; -1 when there is none.
    int modelKind(const std::string& name) const;
    // Listing in file order: the name, or with withType "name\tlisting name"; none after the last.
    std::optional<std::string> firstModel(int withType);
    std::optional<std::string> nextModel(int withType);

    const std::vector<entry>& entries() const { return entries_; }
    int count() const { return static_cast<int>(entries_.size()); }

    // Problems met (number, text); also passed to the libraries' report hook (genericlib.h).
    struct problem {
        int id = 0;
        std::string text;
    };
    const std::vector<problem>& problems() const { return problems_; }

private:
    void open();
    void scan(std::FILE* fp);
    void addnode(long lineStart);
    void report(int id, const std::string& text);
    std::optional<std::string> listing(int withType);
    const entry* find(const std::string& name) const;

    pathName path_;
    std::string pathText_;
    std::string fileName_;
    std::string directory_;
    bool opened_ = false;
    std::vector<entry> entries_;
    std::unordered_map<std::string, std::size_t> byName_;  // upper-cased name: its first entry
    std::size_t cursor_ = 0;
    std::vector<problem> problems_;

    // Scan state of the open block.
    bool blockOpen_ = false;
    long blockStart_ = 0;
    std::int64_t blockLength_ = 0;
    std::string blockName_;
    int deviceClass_ = modelClassNone;
    int modelKind_ = 0;
};
