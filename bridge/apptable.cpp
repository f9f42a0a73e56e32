/*
 * Looks up, adds and removes the entries of the program table by walking one list from its head.
 * Entries are list nodes, so a pointer to one stays valid while other entries come and go.
 */
#include "bridge/apptable.h"

#include "platform/base/nocase.h"

bool appEntry::holds(const std::string& normalisedPath) const {
    return !path.isEmpty() && plat::equalNoCase(path.path, normalisedPath);
}

std::string appTable::baseName(const std::string& name) {
    // Cuts at the last ';' only, so "a;b;1" gives "a;b".
    const std::size_t semi = name.rfind(';');
    return semi == std::string::npos ? name : name.substr(0, semi);
}

appEntry* appTable::find(DWORD id, const char* name, bool exact) {
    for (appEntry& e : entries_) {
        if (id != 0 && e.id != id) continue;
        if (name && !plat::equalNoCase(exact ? e.name : baseName(e.name), name)) continue;
        return &e;
    }
    return nullptr;
}

appEntry* appTable::holderOf(const std::string& path, int mode) {
    for (appEntry& e : entries_) {
        if ((e.mode & mode) != 0 && e.holds(path)) return &e;
    }
    return nullptr;
}

appEntry& appTable::addFront(appEntry entry) {
    entries_.push_front(std::move(entry));
    return entries_.front();
}

// Compares addresses, not contents, because several entries may share one program's name and id. A
// pointer that is not in the table changes nothing.
void appTable::remove(const appEntry* entry) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (&*it == entry) {
            entries_.erase(it);
            return;
        }
    }
}

int appTable::countOf(DWORD id) const {
    int n = 0;
    for (const appEntry& e : entries_) n += e.id == id;
    return n;
}
