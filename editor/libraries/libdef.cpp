/*
 * Links a definition in memory to its index entry and library, and saves it by letting the kind's
 * write produce the text. The entry points back at the definition, so the destructor clears that
 * pointer before this object is gone. A save goes to a path, to a handed-in file or to a new file
 * of its own; only the last becomes the entry's body, and the state turns to saved once the steps
 * before it have passed.
 */
#include "editor/libraries/libdef.h"

#include <cstring>
#include <memory>
#include <unistd.h>

#include "editor/foundation/zfile.h"
#include "editor/libraries/genericlib.h"
#include "platform/base/nocase.h"

libdef::libdef(const char*, genericLib* lib, indexlib*) : library(lib) {}

libdef::~libdef() {
    if (!entry) return;
    // Without a library the definition may own its entry. The entry in turn owns its definition,
    // so its pointer is cleared before the delete; otherwise the entry could delete this object a
    // second time.
    if (!library && (flags & flagOwnsEntry)) {
        entry->definition = nullptr;
        delete entry;
        entry = nullptr;
        return;
    }
    if (entry->definition == this) entry->definition = nullptr;
}

const char* libdef::akoBaseName() const {
    // An existing entry decides alone: an empty ako there gives null even when akoBase is set.
    if (entry) return entry->ako.empty() ? nullptr : entry->ako.c_str();
    if (akoBase && akoBase->entry) return akoBase->entry->name.c_str();
    return nullptr;
}

void libdef::unlinkIndex() {
    if (entry && entry->definition == this) entry->definition = nullptr;
}

void libdef::markModified() {
    state = stateModified;
    if (library) library->dirty = 1;
}

void libdef::setHidden(bool on) {
    if (on) flags |= flagHidden;
    else flags &= ~static_cast<unsigned>(flagHidden);
    if (entry) {
        if (on) entry->flags |= indexlib::flagHidden;
        else entry->flags &= ~static_cast<unsigned>(indexlib::flagHidden);
    }
    markModified();
}

int libdef::setAliases(const char* text) {
    if (!entry) return 0;
    std::string_view list(text ? text : "");
    // With "RES,,R2 old" the cut leaves "RES,,R2", and the loop stores "RES", "" and "R2". Null
    // text stores one empty alias.
    list = list.substr(0, list.find(' '));
    std::vector<std::string> aliases;
    for (;;) {
        std::size_t comma = list.find(',');
        aliases.emplace_back(list.substr(0, comma));
        if (comma == std::string_view::npos) break;
        list = list.substr(comma + 1);
    }
    entry->aliases = std::move(aliases);
    if (library) {
        // The new aliases must be on the bitmap, or mayHold could answer no for them. The lookup
        // table may still map the old ones, so it has to be made again.
        for (const auto& alias : entry->aliases) library->markName(alias);
        library->index().namesChanged();
    }
    return 0;
}

namespace {

// A definition's own file is named after it, with the characters that file names cannot hold
// made "_".
std::string ownFileName(const std::string& name) {
    std::string out = name.empty() ? std::string("newdef") : name;
    // "LM.1/A" becomes "LM_1_A". A zero byte in the name turns into "_" as well, because strchr
    // also finds the terminator of its list.
    for (char& c : out)
        if (std::strchr("\"\\/:*<>|+=,?!&()[].; ", c)) c = '_';
    return out;
}

void reportTo(genericLib* library, int id, const std::string& text) {
    if (library) library->report(id, text);
}

}  // namespace

int libdef::saveAsFile(const char* path, genericLib* target, zfile* handed, const char* extension) {
    if (!entry) return msgLibCannotOpenFile;
    std::string nameText = entry->name;
    std::unique_ptr<zfile> ownedPath;
    zfile* file = handed;
    bool ownFile = false;
    if (path && *path) {
        for (const auto& alias : entry->aliases) nameText += "," + alias;
        if (nameText.size() > 1024) nameText.resize(1024);
        ownedPath = std::make_unique<zfile>(pathName(path), "w+");
        // A failed open leaves file null, so it ends in the null check below, which reports the
        // path.
        if (ownedPath->state() == zfile::stateFailed) ownedPath.reset();
        file = ownedPath.get();
    } else if (!handed) {
        zfile* made = nullptr;
        if (int rc = openTempZfile("w+b", &made, ".", ownFileName(entry->name).c_str(), nullptr, nullptr)) {
            reportTo(library ? library : target, rc, entry->name);
            return rc;
        }
        file = made;
        ownFile = true;
    }
    if (!file) {
        reportTo(library ? library : target, msgLibCannotOpenFile, path ? path : "");
        return msgLibCannotOpenFile;
    }
    if (handed && akoBaseName()) {
        reportTo(library ? library : target, msgLibBlockCannotBeAko, nameText);
        return msgLibReadFailed;
    }
    int rc = write(*file, nameText);
    long bodyLength = 0;
    // The file was just created, so the place after the last write equals the body's length.
    if (rc == 0 && !handed) rc = file->tell(&bodyLength);
    if (rc != 0) {
        if (ownFile) delete file;
        return rc;
    }
    if (!handed) {
        // Put the written bytes in place on the disk before the file is read as a body.
        rc = file->setMode("rb");
        if (rc != 0) {
            if (ownFile) delete file;
            return rc;
        }
        file->park();
    }
    if (ownFile) {
        genericLib* lib = library ? library : target;
        if (lib) {
            lib->attachBody(entry->name, file, bodyLength, entry, extension);
            library = lib;
        } else {
            // The old stream goes first, unless it is the very file now being installed. The body
            // starts the new file, hence position 0, and the entry takes over the stream, so it is
            // not deleted here.
            if (entry->stream != file) entry->releaseStream(extension);
            entry->stream = file;
            entry->position = 0;
            entry->length = bodyLength;
            entry->ownsStream = true;
        }
    }
    state = stateSaved;
    return 0;
}
