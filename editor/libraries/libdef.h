// The base of every definition kept in an indexed library (symbols, packages): it ties the
// definition to its index entry, its library and its ako base, keeps its state, and saves it into
// a file of its own or into a file its caller hands it. The kinds write their records (write).
#pragma once

#include <string>

class genericLib;
class indexlib;
class zfile;

class libdef {
public:
    enum { stateNew = 0, stateRead = 1, stateSaved = 2, stateModified = 4 };
    enum { flagHidden = 1, flagOwnsEntry = 2 };

    libdef(const char* name, genericLib* library, indexlib* entry);
    libdef(const libdef& other) = default;
    libdef& operator=(const libdef&) = delete;
    virtual ~libdef();

    // Writes the definition: to a new file at `path` (header name with the entry's aliases), into
    // a handed-in `file` (name alone; an ako definition is refused with 1050), or, with neither,
    // into a file of its own that becomes its entry's body. 0 or a message number.
    virtual int saveAsFile(const char* path, genericLib* library, zfile* file, const char* extension);
    // The kind's record; nameText is the name field of its header.
    virtual int write(zfile& file, const std::string& nameText) = 0;

    const char* akoBaseName() const;
    void unlinkIndex();
    void markModified();
    void setHidden(bool on);
    // Replaces the entry's aliases with the comma-separated pieces of `text` up to its first
    // blank (empty pieces kept).
    int setAliases(const char* text);

    int state = stateNew;
    int secondWord = 1;
    indexlib* entry = nullptr;
    libdef* akoBase = nullptr;
    genericLib* library = nullptr;
    unsigned flags = flagOwnsEntry;
};
