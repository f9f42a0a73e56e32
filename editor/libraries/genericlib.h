// One indexed library file (symbols, packages or footprints share its shape; libformat.h has the
// lines): `genericLib` holds the open file, the index and the name bitmap; `indexlib` is one index
// entry (where the body lies, the names); `indexliblist` is the index. Opening a library reads the
// version line and the index only; a body is read from its place when somebody needs it.
//
// Writing (rewrite, copies) never truncates a library in place: the new file is made beside it and
// renamed over it (platform/base/atomicfile.h), so a failure at any step leaves the old library
// whole. Nothing here needs the editor: the workspace engine and the library utility use it
// alone. Problems are kept on the library (reports()) and passed to the report hook when one is
// installed (the editor installs its error reporter there).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/libraries/libformat.h"
#include "runtime/pathname.h"

class zfile;
class genericLib;
class libdef;

// One problem of a library: the message number, the text that follows the message, and the
// library's path as the place.
struct libReport {
    int id = 0;
    std::string text;
    std::string location;
};

// Where every library's problems go besides its own list; an empty function removes the hook.
void setLibraryReportHook(std::function<void(const libReport&)> hook);
// Passes a problem that belongs to no open library (a private block symbol, a library list's) to the hook.
void reportLibraryProblem(const libReport& report);

// A name of a library for the library dialogs.
struct libNameRecord {
    const char* name = nullptr;
    const char* ako = nullptr;  // the ako base, filled on request
    int duplicate = 0;          // an earlier live entry has this name or alias
};

class indexlib {
public:
    enum { live = 0, deleted = 1, detached = 2 };
    enum { flagHidden = 1 };

    indexlib() = default;
    // Splits the name field; with a library the names are marked on its bitmap, without one the
    // entry belongs to no library (state detached).
    indexlib(genericLib* library, std::string_view nameField, long position, long length);
    virtual ~indexlib();
    indexlib(const indexlib&) = delete;
    indexlib& operator=(const indexlib&) = delete;

    // Drops an own stream (a separately saved body): the file goes too unless it ends in ".sym".
    virtual void discardTempFile();
    // Sets the entry up from an index line: 0 or 1003.
    virtual int parseIndexLine(std::string_view line, genericLib* library);
    // Appends the entry's index line with the given position.
    virtual void writeIndexLine(std::string& out, long position) const;
    // Appends the body's bytes: 0, 1007 when there is no stream, or a file error.
    virtual int copyBody(std::string& target);

    void rename(const std::string& newName, genericLib* library);
    void setAkoBase(const char* base, genericLib* library);
    // The stream positioned at the body and its length; null without a stream or when the stream
    // cannot be reopened or positioned. A given definition becomes the entry's.
    zfile* openBody(long* lengthOut, libdef* def = nullptr);
    // The body's bytes (at most its length; a body cut short by the end of the file reads short).
    int readBody(std::string& out);
    long setPlace(long newPosition, long newLength, long* oldLength);
    // Closes a stream that is not the library's file and deletes its file from the disk unless
    // its extension is keepExtension (a leading "." ignored).
    void releaseStream(const char* keepExtension);
    // Takes `file` as the entry's own stream (a separately saved body), dropping a previous own one.
    void takeOwnStream(zfile* file, long newLength);

    bool hidden() const { return (flags & flagHidden) != 0; }
    bool matches(std::string_view name) const;  // name or an alias, without regard to case

    libdef* definition = nullptr;  // owned
    bool ownsStream = false;
    int state = live;
    long position = 0;
    std::string name;
    std::string extra;
    std::string ako;
    long length = 0;
    unsigned flags = 0;
    zfile* stream = nullptr;
    std::vector<std::string> aliases;

protected:
    void setFromField(const libNameField& field, genericLib* library);
};

class indexliblist {
public:
    indexliblist() = default;
    virtual ~indexliblist();
    indexliblist(const indexliblist&) = delete;
    indexliblist& operator=(const indexliblist&) = delete;

    // Makes n block entries of the kind's entry class (the index read from a file).
    virtual void reserve(int n);
    // One entry of the kind's class.
    virtual indexlib* newEntry() const { return new indexlib(); }

    indexlib* find(std::string_view name);
    // A block entry is marked deleted (null returned); an entry of the list is unlinked and
    // returned for the caller to delete; any other entry changes nothing (null).
    indexlib* markDeleted(indexlib* entry);

    // Live entries in iteration order (the block in file order, then the list). The cursor is a
    // place in that order; start with first.
    indexlib* first(int& cursor);
    indexlib* next(int& cursor);
    indexlib* at(int i);
    indexlib* nth(int& cursor, int n);
    int indexOf(const indexlib* entry) const;

    void append(indexlib* entry);
    void appendAdopt(indexlib* entry, genericLib* library);
    void unloadAll();
    void rebase(long start, zfile* file);
    void discardAllTemps();
    // Appends every live entry's index line, positions running from 0.
    int writeIndexLines(std::string& out);

    indexlib* blockEntry(int i) { return block_[static_cast<std::size_t>(i)].get(); }
    int blockCount() const { return static_cast<int>(block_.size()); }
    int liveBlockCount() const { return liveBlock_; }
    int liveTotal() const { return liveTotal_; }
    bool compact() const { return compact_; }
    // A name or alias of some entry changed: the lookup table is made again on the next find.
    void namesChanged() { lookupValid_ = false; }

private:
    indexlib* slot(int place) const;
    int places() const { return static_cast<int>(block_.size() + list_.size()); }

    std::vector<std::unique_ptr<indexlib>> block_;
    std::vector<std::unique_ptr<indexlib>> list_;
    bool compact_ = true;
    int liveBlock_ = 0;
    int liveTotal_ = 0;
    // Folded name or alias -> first live entry that has it, made on demand.
    std::unordered_map<std::string, indexlib*> lookup_;
    bool lookupValid_ = false;
};

class genericLib {
public:
    enum { modeInStep = 1, modeBodyAttached = 2, modeNew = 4 };

    genericLib();
    // From an index-cache record: bodies start and version known, no file yet.
    genericLib(std::uint32_t bodiesStart, int major, int minor);
    virtual ~genericLib();
    genericLib(const genericLib&) = delete;
    genericLib& operator=(const genericLib&) = delete;

    // Reads the version line and the index: 0, or 1050 after every problem was reported.
    int load(const std::string& path);
    int openFile(const std::string& path, const char* mode);
    int createNew(const std::string& path);
    int closeFile();

    std::vector<libNameRecord> getNameList(bool withAko, bool includeHidden);
    int countNames(bool includeHidden);
    int isAkoBase(std::string_view name);
    void removeEntry(std::string_view name);

    // Writing. Every result is 0 or a message number (libformat.h) or a file error.
    int rewrite() { return rewriteTo(std::string()); }
    int rewriteTo(const std::string& path);
    int saveAs(const std::string& path);
    int saveScratch(const std::string& extension, libdef* def);
    int attachBody(const std::string& name, zfile* bodyFile, long bodyLength, indexlib* newEntry,
                   const char* keepExtension);

    // The name bitmap: whether the library may hold the name (no false "no").
    bool mayHold(std::string_view name) const;
    void markName(std::string_view name);

    std::string fileName() const;
    indexliblist& index() { return *index_; }
    zfile* file() { return file_.get(); }
    const std::vector<libReport>& reports() const { return reports_; }
    void clearReports() { reports_.clear(); }
    void report(int id, const std::string& text);

    // The folder the old file is copied into before a rewrite (empty: the backup folder's
    // default, BACKUP below the working folder).
    pathName backupDirectory;
    std::uint32_t id = 0;
    int versionMajor = 0;
    int versionMinor = 0;
    std::uint32_t bodiesStart = 0;
    int mode = modeNew;
    int dirty = 0;
    pathName scratchPath;

protected:
    // For the library kinds: the kind's own index.
    explicit genericLib(std::unique_ptr<indexliblist> index);

private:
    int readIndex(const char* sectionLine, std::string& lineInHand);
    int spoolBodies(std::string& bodies);
    // Writes version line, index and bodies to `target` through a replacement file; the index
    // gets the running positions. 0 or a message number.
    int writeLibraryFile(const std::string& target, const std::string& bodies, std::uint32_t checksum,
                         std::uint32_t* newBodiesStart);
    int writeAfterFailedBackup(const std::string& bodies, std::uint32_t checksum);

    std::unique_ptr<zfile> file_;
    std::unique_ptr<indexliblist> index_;
    std::vector<std::uint64_t> nameBits_;
    std::vector<libReport> reports_;
};
