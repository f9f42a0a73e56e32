// The bridge's table of connected programs and of the files they hold.
//
// One entry per program and file: a program's first file is kept in the entry its connection made;
// every further file gets an entry of its own that repeats the program's name, instance and id.
// New entries go to the head, so the table runs newest first and every lookup returns the first
// match in that order.
#pragma once

#include "platform/base/types.h"
#include "runtime/pathname.h"

#include <list>
#include <string>
#include <vector>

struct appEntry {
    std::string name;  // the unique name: the program name, ';' and the instance
    int instance = 0;
    DWORD id = 0;                 // the program's receiving window, as records carry it
    int connected = 0;            // 1 for the entry its connection made
    int mode = 0;                 // 1 read, 2 write, 3 both; 0 when no file
    int flags = 0;                // the file's flag bits (IPC_FILE_SET_FLAGS)
    pathName path;                // the file held, normalised; empty when none
    std::vector<DWORD> watchers;  // programs to tell when this entry ends, newest first

    bool holds(const std::string& normalisedPath) const;
};

class appTable {
public:
    using iterator = std::list<appEntry>::iterator;

    // An entry matches when `id` is 0 or its id, and, when a name is given, the name equals the
    // entry's unique name (exact) or the entry's name up to its last ';' (base name); letter case
    // does not count.
    appEntry* find(DWORD id, const char* name, bool exact);
    // The first entry of `id` (null when none).
    appEntry* firstOf(DWORD id) { return find(id, nullptr, false); }
    // The first entry holding `path` whose mode shares a bit with `mode`.
    appEntry* holderOf(const std::string& path, int mode);
    // The base name of a unique name: up to its last ';', the whole name when it has none.
    static std::string baseName(const std::string& name);

    appEntry& addFront(appEntry entry);
    iterator erase(iterator it) { return entries_.erase(it); }
    void remove(const appEntry* entry);
    int countOf(DWORD id) const;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    std::list<appEntry> entries_;
};
