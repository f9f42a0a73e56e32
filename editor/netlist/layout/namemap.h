// The name-translation files of the layout netlists: a part-value map (".xmp"), a package or
// value map (".xpk") and a net-name map (".xnt") per layout tool. A line is a comma-separated list
// of names (a name with "*" matches every name beginning with the text before it) followed by the
// translation, or by "ako" and another name that it translates as. A later line wins over an
// earlier one; a name no line matches gets the "default" line's translation.
#pragma once

#include <deque>
#include <istream>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/netlist/templateexpand.h"

class nameMap;

// One translation: its text, or (alias) the name whose translation it takes.
class nameMapRecord {
public:
    std::string value;
    bool alias = false;
    int line = 0;  // the line of the map it was read from (from 1; 0: not read from a file)

    // The translation: the value, or the translation of the alias's name; "error" for a name on a
    // circle of aliases (said once on the standard error stream). The answer of an alias is kept.
    const std::string& resolve(const nameMap& map);

private:
    friend class nameMap;
    bool visiting_ = false;
    bool resolved_ = false;
    std::string resolvedText_;
};

class nameMap : public templateValueMap {
public:
    // An empty map: every name finds the empty default translation.
    nameMap();
    // The file looked up beside the design (`directory`, may be empty) and then along the library
    // search path (see locate); a file found nowhere or unreadable gives an empty map.
    nameMap(const std::string& fileName, const std::string& directory);
    nameMap(const nameMap&) = delete;
    nameMap& operator=(const nameMap&) = delete;

    // The file of that name in the first folder that has it: `directory` first, then each folder
    // of the ";"-separated search path. In each folder the exact name is taken first, else a file
    // whose name differs only in letter case. Empty when none.
    static std::string locate(const std::string& fileName, const std::string& directory, const std::string& searchPath);

    // Reads the lines of a map (added after what is there already).
    void read(std::istream& in);
    void readText(const std::string& text);

    // The record of the name (the newest matching entry, else the default record); null for a null
    // name.
    nameMapRecord* find(const char* name) const;
    // The translation of the name ("" when its record's translation is empty).
    std::string translation(const std::string& name) const;
    // The line of the map that gives the name's translation (through its aliases); 0 when no line
    // does (the empty default).
    int lineOf(const std::string& name) const;
    // The name of the newest entry whose record's value equals the text ignoring case; otherwise
    // the text itself.
    std::string findNameOf(const std::string& value) const;
    // The file the map was read from (empty when none).
    const std::string& path() const { return path_; }
    std::size_t entryCount() const { return entries_.size(); }

    // The template expander's value map: true and the translation when it is not empty.
    bool translate(const std::string& text, std::string& out) const override;

private:
    struct entry {
        std::string name;
        nameMapRecord* record;
    };
    void addLine(const std::string& line, int number);

    mutable std::deque<nameMapRecord> records_;           // stable addresses; resolving caches in them
    std::vector<entry> entries_;                          // in reading order: the newest is the last
    std::unordered_map<std::string, std::size_t> exact_;  // upper-cased name -> newest entry index
    std::vector<std::size_t> patterns_;                   // indexes of the "*" entries, in reading order
    nameMapRecord* default_ = nullptr;
    std::string path_;
};
