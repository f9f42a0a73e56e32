/*
 * Keeps a library file as an index of entries, each naming a stretch of some file that holds its
 * body, so bodies are read only when asked for. load() parses the index, then rebase() turns its
 * positions into file offsets and lends every live entry the library's own zfile. attachBody()
 * gives an entry a file of its own instead. rewriteTo() gathers all bodies in memory, replaces the
 * file and rebases the entries on it; saveAs() writes a copy and puts the entries back as they
 * were. Entry and definition point at each other, so the link is cut before either is deleted.
 */
#include "editor/libraries/genericlib.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/foundation/zfile.h"
#include "editor/libraries/libdef.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"

namespace {

// The static inside the function is built on first use, so a hook can be set or asked for even
// while other statics are being initialised.
std::function<void(const libReport&)>& reportHook() {
    static std::function<void(const libReport&)> hook;
    return hook;
}

// Makes the key of the lookup map and of the duplicate check, so that names differing only in case
// fall on one key.
std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = plat::foldAsciiCase(c);
    return out;
}

// Must stay a multiple of 64: the bits are stored in 16384 / 64 = 256 words.
constexpr std::uint32_t kNameBits = 16384;

// 32-bit FNV-1a over the case-folded characters, reduced to a bit number below kNameBits. The
// folding has to agree with the one used in comparing names, or mayHold() would deny a name
// written in another case.
std::uint32_t nameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(plat::foldAsciiCase(c));
        h *= 16777619u;
    }
    return h % kNameBits;
}

// Paths compare without regard to case, a backslash read as a slash.
bool samePathText(const std::string& a, const std::string& b) {
    // Only the text is compared, so two spellings of one file, for instance through a link, count
    // as different files here.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '\\' ? '/' : a[i];
        char y = b[i] == '\\' ? '/' : b[i];
        if (plat::foldAsciiCase(x) != plat::foldAsciiCase(y)) return false;
    }
    return true;
}

// A null mode compares as the empty string.
bool modeEquals(const std::string& a, const char* b) { return plat::equalNoCase(a, b ? b : ""); }

// The size test must come first: with a text shorter than the tail the subtraction would wrap
// around.
bool endsWithNoCase(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           plat::equalNoCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

// A path that does not exist, or is not a regular file, counts as not read-only, so saving under a
// new name passes this test.
bool isReadOnlyFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0;
}

// errno of the replacement service -> the library's "cannot write" message.
int writeFailure(int error) { return error == 0 ? 0 : msgLibCannotWrite; }

}  // namespace

void setLibraryReportHook(std::function<void(const libReport&)> hook) { reportHook() = std::move(hook); }

// Goes to the hook alone; genericLib::report() also keeps the report in the library's own list.
void reportLibraryProblem(const libReport& report) {
    if (reportHook()) reportHook()(report);
}

// ---------------------------------------------------------------------------------------------
// indexlib

indexlib::indexlib(genericLib* library, std::string_view nameField, long pos, long len) : position(pos), length(len) {
    setFromField(splitNameField(nameField), library);
}

indexlib::~indexlib() {
    discardTempFile();
    // The definition goes with its entry; it must not delete the entry in turn.
    libdef* def = definition;
    definition = nullptr;
    if (def) {
        def->entry = nullptr;
        delete def;
    }
}

// Without a library the entry is detached and no name bits are set. appendAdopt() makes up for
// both when such an entry joins a library later.
void indexlib::setFromField(const libNameField& field, genericLib* library) {
    name = field.name;
    aliases = field.aliases;
    extra = field.extra;
    ako = field.ako;
    state = library ? live : detached;
    if (library) {
        library->markName(name);
        for (const auto& alias : aliases) library->markName(alias);
    }
}

// Does nothing for a borrowed stream, so the library's own file is never closed or removed from
// here. An owned file is closed and unlinked, except a ".sym" file, which stays on disk.
void indexlib::discardTempFile() {
    if (!ownsStream || !stream) return;
    // Copied out because the path belongs to the stream deleted on the next line.
    std::string path = stream->path().path;
    delete stream;
    stream = nullptr;
    ownsStream = false;
    if (!endsWithNoCase(path, ".sym")) ::unlink(path.c_str());
}

// The position taken from the line is relative to the start of the bodies and is no file offset
// until rebase() has run. A line that does not parse leaves the entry unchanged.
int indexlib::parseIndexLine(std::string_view line, genericLib* library) {
    libIndexLine parsed;
    // The leading :: picks the free parser; without it the name would mean this method.
    if (int rc = ::parseIndexLine(line, parsed)) return rc;
    setFromField(parsed.field, library);
    position = parsed.position;
    length = parsed.length;
    if (parsed.hidden) flags |= flagHidden;
    return 0;
}

// The position is passed in because the entry's own one is an offset in its present file, while
// the index needs one counted from the start of the bodies.
void indexlib::writeIndexLine(std::string& out, long pos) const {
    out += formatIndexLine(name, aliases, extra, ako, pos, length, hidden());
}

// Leaves the stream at the first byte of the body. The stream stays with the entry and may be
// shared with other entries, so the caller must not delete it and should read before another body
// is opened. A definition passed in is tied to the entry even when opening then fails.
zfile* indexlib::openBody(long* lengthOut, libdef* def) {
    if (def) definition = def;
    if (!stream) return nullptr;
    const std::string mode = stream->getMode();
    // A stream opened only for writing or appending is switched to a mode that can read.
    if (mode.find('+') == std::string::npos && mode.find('r') == std::string::npos && stream->setMode("r+b") != 0)
        return nullptr;
    if (stream->seek(position, SEEK_SET) != 0) return nullptr;
    if (lengthOut) *lengthOut = length;
    return stream;
}

int indexlib::readBody(std::string& out) {
    out.clear();
    return copyBody(out);
}

// Appends to the target and leaves what is already there, which lets spoolBodies() string all
// bodies together. A body cut off by the end of its file still returns 0, so callers must take the
// length from what was appended and not from the entry.
int indexlib::copyBody(std::string& target) {
    long remaining = 0;
    zfile* in = openBody(&remaining);
    if (!in) return msgLibNoBodyStream;
    // The length comes from the file: read in pieces, so that a damaged length costs no more
    // memory than the file holds.
    char chunk[1023];
    while (remaining > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<long>(remaining, sizeof chunk));
        unsigned got = 0;
        int rc = in->read(chunk, 1, want, &got);
        // End of file before the stated length: what was read so far is the body.
        if (got == 0) break;
        target.append(chunk, got);
        remaining -= static_cast<long>(got);
        // msgCannotReadItems only says that fewer bytes came than were asked for; the next round
        // finds the end of the file.
        if (rc != 0 && rc != msgCannotReadItems) return rc;
    }
    return 0;
}

// The old name's bit stays set, which can only make mayHold() answer yes without need. The index
// has to be told because its lookup map is keyed by name.
void indexlib::rename(const std::string& newName, genericLib* library) {
    name = newName;
    if (library) {
        library->markName(name);
        library->index().namesChanged();
    }
}

void indexlib::setAkoBase(const char* base, genericLib*) { ako = base ? base : ""; }

// Hands back the old position, and the old length if asked, so that a caller can restore them.
long indexlib::setPlace(long newPosition, long newLength, long* oldLength) {
    long old = position;
    if (oldLength) *oldLength = length;
    position = newPosition;
    length = newLength;
    return old;
}

// Unlinks the file whether or not the entry owned the stream, unless its extension is the one to
// keep. A caller must therefore rule out the library's own file first, as attachBody() does. A
// null extension keeps nothing.
void indexlib::releaseStream(const char* keepExtension) {
    if (!stream || stream->state() == zfile::stateFailed) return;
    std::string keep = keepExtension ? keepExtension : "";
    // The extension to keep may be given with or without its dot.
    if (!keep.empty() && keep[0] == '.') keep.erase(0, 1);
    std::string ext;
    stream->path().extension(ext);
    const std::string oldPath = stream->path().path;
    if (ownsStream) delete stream;
    stream = nullptr;
    ownsStream = false;
    if (ext.empty() || !plat::equalNoCase(ext, keep)) ::unlink(oldPath.c_str());
}

void indexlib::takeOwnStream(zfile* file, long newLength) {
    // Handing over the stream the entry already has must not delete it, so the old one goes only
    // when it is a different one.
    if (stream != file) discardTempFile();
    stream = file;
    ownsStream = true;
    position = 0;
    length = newLength;
}

bool indexlib::matches(std::string_view wanted) const {
    if (plat::equalNoCase(name, wanted)) return true;
    for (const auto& alias : aliases)
        if (plat::equalNoCase(alias, wanted)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// indexliblist

indexliblist::~indexliblist() = default;

// Builds n empty entries for the index lines to be parsed into. Earlier block entries are
// destroyed, so pointers to them end here; entries in the list stay.
void indexliblist::reserve(int n) {
    block_.clear();
    block_.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) block_.emplace_back(newEntry());
    liveBlock_ = n;
    liveTotal_ = n + static_cast<int>(list_.size());
    compact_ = true;
    lookupValid_ = false;
}

// Places run through the block first and then the list: with 5 block entries, place 6 is the
// second list entry. Deleted block entries still take up their places.
indexlib* indexliblist::slot(int place) const {
    if (place < 0) return nullptr;
    auto p = static_cast<std::size_t>(place);
    if (p < block_.size()) return block_[p].get();
    p -= block_.size();
    return p < list_.size() ? list_[p].get() : nullptr;
}

// Names and aliases share one map, rebuilt here after a change. emplace() keeps the first key it
// gets, so among equal names the earliest entry wins, even if it matches by an alias and a later
// one by its own name. The map holds plain pointers, so whatever adds, removes or renames entries
// must mark it invalid.
indexlib* indexliblist::find(std::string_view wanted) {
    if (!lookupValid_) {
        lookup_.clear();
        lookup_.reserve(static_cast<std::size_t>(liveTotal_) * 2);
        int cursor = 0;
        for (indexlib* e = first(cursor); e; e = next(cursor)) {
            lookup_.emplace(folded(e->name), e);
            for (const auto& alias : e->aliases) lookup_.emplace(folded(alias), e);
        }
        lookupValid_ = true;
    }
    auto it = lookup_.find(folded(wanted));
    return it == lookup_.end() ? nullptr : it->second;
}

// The two stores differ. A block entry is only marked and stays owned by the block, so pointers to
// it remain good and null is returned. A list entry is taken out and handed to the caller, who now
// owns it.
indexlib* indexliblist::markDeleted(indexlib* entry) {
    for (auto& e : block_) {
        if (e.get() != entry) continue;
        if (entry->state == indexlib::deleted) return nullptr;
        entry->state = indexlib::deleted;
        --liveBlock_;
        --liveTotal_;
        // From now on a place is no longer the same as a count of live entries, so at() has to
        // walk. Removing from the list leaves no gap and does not need this.
        compact_ = false;
        lookupValid_ = false;
        return nullptr;
    }
    for (auto it = list_.begin(); it != list_.end(); ++it) {
        if (it->get() != entry) continue;
        indexlib* out = it->release();
        list_.erase(it);
        --liveTotal_;
        lookupValid_ = false;
        return out;
    }
    return nullptr;
}

indexlib* indexliblist::first(int& cursor) {
    cursor = -1;
    return next(cursor);
}

// Goes on from the place after the cursor and skips deleted entries. At the end the cursor is set
// past the last place, so further calls keep returning null.
indexlib* indexliblist::next(int& cursor) {
    for (int place = cursor + 1; place < places(); ++place) {
        indexlib* e = slot(place);
        if (e->state != indexlib::deleted) {
            cursor = place;
            return e;
        }
    }
    cursor = places();
    return nullptr;
}

indexlib* indexliblist::at(int i) {
    if (i < 0 || i >= liveTotal_) return nullptr;
    // Without deleted block entries the i-th live entry sits at place i. With place 1 of 4
    // deleted, at(1) must give place 2, which only the walk finds.
    if (compact_) return slot(i);
    int cursor = 0;
    return nth(cursor, i);
}

indexlib* indexliblist::nth(int& cursor, int n) {
    indexlib* e = first(cursor);
    for (int i = 0; e && i < n; ++i) e = next(cursor);
    return e;
}

// The result is a place, with deleted block entries counted in. Once one of those exists it is not
// the number that at() takes.
int indexliblist::indexOf(const indexlib* entry) const {
    for (int place = 0; place < places(); ++place)
        if (slot(place) == entry) return place;
    return -1;
}

// Takes ownership of the entry. Its state and the library's name bits are left alone, unlike in
// appendAdopt().
void indexliblist::append(indexlib* entry) {
    if (!entry) return;
    list_.emplace_back(entry);
    ++liveTotal_;
    lookupValid_ = false;
}

void indexliblist::appendAdopt(indexlib* entry, genericLib* library) {
    if (!entry) return;
    if (library) {
        entry->state = indexlib::live;
        library->markName(entry->name);
        for (const auto& alias : entry->aliases) library->markName(alias);
    }
    append(entry);
}

// Deletes the definitions but keeps the entries, so their bodies can still be read afterwards.
void indexliblist::unloadAll() {
    int cursor = 0;
    for (indexlib* e = first(cursor); e; e = next(cursor)) {
        libdef* def = e->definition;
        e->definition = nullptr;
        if (def) {
            def->entry = nullptr;  // the entry stays with the index
            delete def;
        }
    }
}

// Adds to the positions, so it must run once for each time they were set relative to the bodies:
// with start 300, position 120 becomes 420, and a second run would give 720. Ownership is dropped
// without deleting anything, so owned streams have to be discarded before.
void indexliblist::rebase(long start, zfile* file) {
    int cursor = 0;
    for (indexlib* e = first(cursor); e; e = next(cursor)) {
        e->position += start;
        e->stream = file;
        e->ownsStream = false;
    }
}

void indexliblist::discardAllTemps() {
    int cursor = 0;
    for (indexlib* e = first(cursor); e; e = next(cursor)) e->discardTempFile();
}

// Positions are the running sum of the lengths, in the order the bodies are written: lengths 120,
// 80 and 45 give 0, 120 and 200. Each length must already be that of the body to be written.
int indexliblist::writeIndexLines(std::string& out) {
    long running = 0;
    int cursor = 0;
    for (indexlib* e = first(cursor); e; e = next(cursor)) {
        e->writeIndexLine(out, running);
        running += e->length;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// genericLib

genericLib::genericLib() : genericLib(std::make_unique<indexliblist>()) {}

genericLib::genericLib(std::unique_ptr<indexliblist> index) : index_(std::move(index)), nameBits_(kNameBits / 64, 0) {}

genericLib::genericLib(std::uint32_t start, int major, int minor) : genericLib() {
    bodiesStart = start;
    versionMajor = major;
    versionMinor = minor;
    mode = modeInStep;
}

genericLib::~genericLib() {
    // The order matters: definitions go while their entries still exist, then the entries with
    // their own files, and last the library's file, which other entries only borrow.
    index_->unloadAll();
    index_.reset();
    if (!scratchPath.isEmpty()) ::unlink(scratchPath.cstr());
    file_.reset();
}

void genericLib::report(int msgId, const std::string& text) {
    libReport r{msgId, text, fileName()};
    reports_.push_back(r);
    if (reportHook()) reportHook()(r);
}

std::string genericLib::fileName() const { return file_ ? file_->path().path : std::string(); }

// A quick test ahead of a real search. False means that the name was never marked; true may come
// from another name with the same bit, or from one since renamed or deleted.
bool genericLib::mayHold(std::string_view name) const {
    const std::uint32_t bit = nameHash(name);
    return (nameBits_[bit / 64] >> (bit % 64)) & 1u;
}

void genericLib::markName(std::string_view name) {
    const std::uint32_t bit = nameHash(name);
    // Bit 1000, for example, is bit 40 of word 15. No bit is cleared when a name goes, since other
    // names may share it.
    nameBits_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

int genericLib::openFile(const std::string& path, const char* openMode) {
    // The same path keeps the zfile object and at most changes its mode, so entries that borrow it
    // stay valid. Another path replaces the object, and entries that borrowed the old one must be
    // rebased before their bodies are read.
    if (file_ && samePathText(file_->path().path, pathName(path).path)) {
        if (modeEquals(file_->getMode(), openMode)) return 0;
        return file_->setMode(openMode) == 0 ? 0 : msgLibCannotOpen;
    }
    int error = 0;
    // On failure the failed object stays in file_, so a caller that wants to try the same path
    // again must reset it first.
    file_ = std::make_unique<zfile>(pathName(path), openMode, &error);
    return (error != 0 || file_->state() != zfile::stateOpen) ? msgLibCannotOpen : 0;
}

int genericLib::createNew(const std::string& path) {
    if (file_ && mode != modeNew) return msgLibNotNew;
    if (path.empty()) return msgLibNoFileName;
    // Being able to open the file is the test for its existence; an existing file is refused and
    // not emptied.
    if (openFile(path, "rb") == 0) return msgLibFileExists;
    // Drops the failed object left by openFile(). Otherwise the call at the end would find the
    // same path in hand and merely look at its mode.
    file_.reset();
    if (plat::writeFileAtomic(pathName(path).path, "", plat::NewFile::followUmask, plat::Flush::toDisk,
                              plat::Links::followed) != 0)
        return msgLibCannotWrite;
    return openFile(path, "rb") == 0 ? 0 : msgLibCannotWrite;
}

// The zfile object is kept, because entries hold pointers to it.
int genericLib::closeFile() {
    if (file_) file_->park();
    return 0;
}

// Every failure returns msgLibReadFailed; the actual cause is found in the reports. The version
// line must come first and the "@index" section next.
int genericLib::load(const std::string& path) {
    if (int rc = openFile(path, "rb")) {
        mode = modeNew;
        libReport r{rc, std::string(), pathName(path).path};
        reports_.push_back(r);
        if (reportHook()) reportHook()(r);
        return msgLibReadFailed;
    }
    if (file_->seek(0, SEEK_SET) != 0) {
        report(msgSeekFailed, fileName());
        return msgLibReadFailed;
    }
    char line[1024] = {0};
    int error = 0;
    if (!file_->readLine(line, sizeof line, &error)) {
        report(msgLibNoVersion, fileName() + ", line = \"" + line + "\"");
        return msgLibReadFailed;
    }
    libVersion version;
    if (parseVersionLine(line, version) < 3) {
        report(msgLibNoVersion, std::string());
        return msgLibReadFailed;
    }
    id = version.id;
    versionMajor = version.major;
    versionMinor = version.minor;
    // Cleared so that a failed read does not report the version line as the one in hand.
    line[0] = 0;
    if (!file_->readLine(line, sizeof line, &error) || line[0] != '@') {
        report(msgLibUnexpectedEnd, fileName() + ", line = \"" + line + "\"");
        return msgLibReadFailed;
    }
    std::string lineInHand;
    if (int rc = readIndex(line, lineInHand)) {
        report(rc, fileName() + ", line = \"" + (rc == msgLibNoIndex ? std::string(line) : lineInHand) + "\"");
        return msgLibReadFailed;
    }
    // The parsed positions count from the start of the bodies, which is known only now that the
    // whole index has been read.
    index_->rebase(static_cast<long>(bodiesStart), file_.get());
    mode = modeInStep;
    return 0;
}

int genericLib::readIndex(const char* sectionLine, std::string& lineInHand) {
    // Only the first six characters count, in either case; what follows them on the line is
    // ignored.
    if (std::strlen(sectionLine) < 6 || !plat::equalNoCase(std::string_view(sectionLine, 6), "@index"))
        return msgLibNoIndex;
    long after = 0;
    if (int rc = file_->tell(&after)) return rc;
    // The index runs to the first line that begins with "*" or to the end of the file. Lines end at
    // a carriage return or a line feed; a run of them is one line end.
    std::vector<std::string> lines;
    std::string current;
    // Counted by hand because the blocks read here run past the index into the bodies, so the
    // file's own position does not tell where the index ended. If the index starts at 60 with 20
    // characters and "\r\n", the offset after it is 82, and a "*" found there makes 82 the start
    // of the bodies.
    long offset = after;     // file offset of the byte in hand
    long endOfLast = after;  // offset after the line end of the last index line
    bool inLineEnd = false;
    // Anything but "reading" ends both loops; the value then tells whether the lines are used,
    // refused or taken as an empty index.
    enum { reading, atBodies, badLine, emptyLine } outcome = reading;
    // Judges a finished line: an index line is kept, anything else ends the index.
    auto finishLine = [&]() {
        if (isIndexLine(current)) {
            lines.push_back(std::move(current));
            // A string that was moved from has no set content, so it is cleared before the next
            // line is collected.
            current.clear();
            return;
        }
        outcome = current.empty() ? emptyLine : badLine;
    };
    char block[1024];
    while (outcome == reading) {
        unsigned got = 0;
        int rc = file_->read(block, 1, sizeof block, &got);
        if (got == 0) {
            if (rc != 0 && rc != msgCannotReadItems) return rc;
            if (!current.empty()) {
                if (current[0] == '*') break;
                finishLine();
                // A last line without a line end still counts as an index line, and the bodies
                // then start at the end of the file.
                if (outcome == reading) endOfLast = offset;
            }
            break;
        }
        for (unsigned i = 0; i < got && outcome == reading; ++i, ++offset) {
            const char c = block[i];
            if (c == '\r' || c == '\n') {
                // Only the first character of a run finishes the line, so "\r\n" does not produce
                // an empty line after each entry.
                if (!inLineEnd) finishLine();
                inLineEnd = true;
                endOfLast = offset + 1;
                continue;
            }
            inLineEnd = false;
            if (current.empty() && c == '*') {
                outcome = atBodies;
                break;
            }
            // Bounded: a line longer than the index allows is kept only far enough to be refused.
            if (current.size() <= libMaxIndexLine) current.push_back(c);
        }
    }
    if (outcome == badLine) {
        lineInHand = current.substr(0, 200);
        return msgLibBadIndexSection;
    }
    // Happens only when a line end directly follows the section line, since later ones belong to a
    // run. This is an index without entries, and the bodies start right behind the section line.
    if (outcome == emptyLine) {
        index_->reserve(0);
        bodiesStart = static_cast<std::uint32_t>(after);
        return 0;
    }
    // The block is made in one go now that the count is known; the entries are then filled in file
    // order.
    index_->reserve(static_cast<int>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (int rc = index_->blockEntry(static_cast<int>(i))->parseIndexLine(lines[i], this)) {
            lineInHand = lines[i].substr(0, 200);
            return rc;
        }
    }
    bodiesStart = static_cast<std::uint32_t>(lines.empty() ? after : endOfLast);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Names

std::vector<libNameRecord> genericLib::getNameList(bool withAko, bool includeHidden) {
    std::vector<libNameRecord> records;
    std::unordered_map<std::string, int> seen;  // folded name -> 1
    auto add = [&](const std::string& text, const indexlib* e) {
        libNameRecord r;
        r.name = text.c_str();
        r.ako = withAko && !e->ako.empty() ? e->ako.c_str() : nullptr;
        r.duplicate = seen.emplace(folded(text), 1).second ? 0 : 1;
        records.push_back(r);
    };
    int cursor = 0;
    for (indexlib* e = index_->first(cursor); e; e = index_->next(cursor)) {
        if (e->hidden() && !includeHidden) continue;
        add(e->name, e);
        for (const auto& alias : e->aliases) add(alias, e);
    }
    return records;
}

int genericLib::countNames(bool includeHidden) {
    int n = 0;
    int cursor = 0;
    for (indexlib* e = index_->first(cursor); e; e = index_->next(cursor))
        if (!e->hidden() || includeHidden) n += 1 + static_cast<int>(e->aliases.size());
    return n;
}

// Compares with the text of the ako links only; a link that uses another alias of the same entry
// is not found.
int genericLib::isAkoBase(std::string_view name) {
    int cursor = 0;
    for (indexlib* e = index_->first(cursor); e; e = index_->next(cursor))
        if (!e->ako.empty() && plat::equalNoCase(e->ako, name)) return 1;
    return 0;
}

void genericLib::removeEntry(std::string_view name) {
    indexlib* e = index_->find(name);
    // markDeleted() returns an entry only if it came from the list and is now the caller's to
    // delete. For a block entry it returns null, and deleting null does nothing.
    if (e) delete index_->markDeleted(e);
}

// ---------------------------------------------------------------------------------------------
// Writing

int genericLib::spoolBodies(std::string& bodies) {
    int cursor = 0;
    for (indexlib* e = index_->first(cursor); e; e = index_->next(cursor)) {
        const std::size_t before = bodies.size();
        if (int rc = e->copyBody(bodies)) {
            if (rc == msgLibNoBodyStream) report(rc, "name: " + e->name);
            return rc;
        }
        // The index must say what was copied: a body cut short by the end of its file is written
        // with the length it really has.
        e->length = static_cast<long>(bodies.size() - before);
    }
    return 0;
}

int genericLib::writeLibraryFile(const std::string& target, const std::string& bodies, std::uint32_t checksum,
                                 std::uint32_t* newBodiesStart) {
    // The index holds only relative positions, so the head can be built completely before its own
    // size is known. That size is then the offset of the first body.
    std::string head = formatVersionLine(libFormatMajor, libFormatMinor, checksum);
    head += "@index\n";
    index_->writeIndexLines(head);
    plat::ReplaceFile out;
    // The library is the user's file under the name he gave it: a link there stays a link.
    int rc = out.open(target, plat::NewFile::followUmask, plat::Flush::toDisk, plat::Links::followed);
    if (rc == 0) rc = out.write(head);
    if (rc == 0) rc = out.write(bodies);
    if (rc == 0) rc = out.commit();
    if (rc != 0) {
        // Gives up the replacement, whichever step failed; the message number stands in for the
        // errno value.
        out.abandon();
        report(msgLibCannotWrite, target);
        return writeFailure(rc);
    }
    if (newBodiesStart) *newBodiesStart = static_cast<std::uint32_t>(head.size());
    return 0;
}

int genericLib::writeAfterFailedBackup(const std::string& bodies, std::uint32_t checksum) {
    // The old library stays as it is; the new one goes to a file of its own so that nothing of
    // the user's work is lost, and the caller learns that the library itself was not written.
    zfile* spare = nullptr;
    if (openTempZfile("w+b", &spare, nullptr, nullptr, "slb", ".slb") != 0 || !spare) {
        report(msgLibBackupFailed, fileName());
        return msgLibBackupFailed;
    }
    const std::string sparePath = spare->path().path;
    // Only the unique path was wanted; the library is written there by name.
    delete spare;
    if (writeLibraryFile(sparePath, bodies, checksum, nullptr) != 0) {
        ::unlink(sparePath.c_str());
        report(msgLibBackupFailed, fileName());
        return msgLibBackupFailed;
    }
    report(msgLibBackupWrittenTo, sparePath);
    // Not 0 even though the spare file was written, so the caller does not take the library itself
    // as saved.
    return msgLibBackupWrittenTo;
}

// An empty path means the library's own file. On success the library belongs to the target file
// from then on, unlike after saveAs().
int genericLib::rewriteTo(const std::string& pathArg) {
    const std::string oldName = fileName();
    const int oldDirty = dirty;
    const std::string target = pathArg.empty() ? oldName : pathName(pathArg).path;
    if (target.empty()) return msgLibCannotWrite;
    if (!pathArg.empty() && isReadOnlyFile(target)) return msgLibCannotWrite;

    std::string bodies;
    // All bodies are in memory before anything is written, because the target is often the very
    // file they are read from.
    if (int rc = spoolBodies(bodies)) return rc;
    // Covers the bodies alone, not the version line or the index. It goes into the version line
    // and becomes the library's id.
    const std::uint32_t checksum = checksumBytes(checksumStart, bodies.data(), bodies.size());
    // Put back if the backup or the write fails. A failure to reopen leaves it 0, because by then
    // the changes are on disk.
    dirty = 0;

    const bool otherFile = !samePathText(target, oldName);
    if (!otherFile && mode != modeNew && file_ && file_->state() != zfile::stateFailed) {
        if (saveBackupCopy(*file_, backupDirectory) != 0) {
            dirty = oldDirty;
            return writeAfterFailedBackup(bodies, checksum);
        }
    }
    // A library whose last entry was deleted is written too, with an empty index, so that the
    // deletion is saved.
    std::uint32_t newStart = 0;
    if (int rc = writeLibraryFile(target, bodies, checksum, &newStart)) {
        dirty = oldDirty;
        return rc;
    }
    // Not earlier: until the new file is in place, an entry's own file may be the only copy of its
    // body.
    index_->discardAllTemps();
    // With the same path openFile() would keep the old object, which was opened on the file before
    // it was replaced.
    file_.reset();
    if (int rc = openFile(target, "rb")) {
        // The library is written; only reading it back failed. No entry may keep the old file.
        report(rc, target);
        index_->rebase(0, nullptr);
        mode = modeNew;
        return rc;
    }
    id = checksum;
    versionMajor = libFormatMajor;
    versionMinor = libFormatMinor;
    bodiesStart = newStart;
    // Repeats the sum made by writeIndexLines(), so that the entries match the file just written.
    // The positions must be relative again before rebase() adds the new start: 0 and 120 become
    // 300 and 420 if the bodies start at 300.
    long running = 0;
    int cursor = 0;
    for (indexlib* e = index_->first(cursor); e; e = index_->next(cursor)) {
        e->position = running;
        running += e->length;
    }
    index_->rebase(static_cast<long>(bodiesStart), file_.get());
    mode = modeInStep;
    return 0;
}

int genericLib::saveAs(const std::string& pathArg) {
    // The copy is made from what the entries hold now: a loaded definition that is new or changed
    // writes itself, every other body is copied. The library itself does not change.
    zfile* temp = nullptr;
    if (openTempZfile("w+b", &temp, nullptr, nullptr, "upd", nullptr) != 0 || !temp) {
        report(msgLibCannotOpenFile, pathArg);
        return msgLibCannotOpenFile;
    }
    std::unique_ptr<zfile> tempOwner(temp);
    // What an entry held before the copy. Its length is changed for a while so that the index
    // lines fit the copied bodies.
    struct place {
        indexlib* entry;
        long position, length;
    };
    std::vector<place> saved;
    std::string bodies;
    int rc = 0;
    int cursor = 0;
    for (indexlib* e = index_->first(cursor); e && rc == 0; e = index_->next(cursor)) {
        // Saved before anything is changed, so the loop at the end can restore the entry even when
        // its own body fails.
        saved.push_back({e, e->position, e->length});
        libdef* def = e->definition;
        if (def && (def->state == libdef::stateNew || def->state == libdef::stateModified)) {
            long before = 0, afterWrite = 0;
            // Each definition is written behind the earlier ones in the temporary file; the two
            // tell() calls mark off its text, which is then read back into the bodies.
            temp->seek(0, SEEK_END);
            temp->tell(&before);
            rc = def->write(*temp, e->name);
            if (rc == 0) rc = temp->tell(&afterWrite);
            if (rc == 0) {
                std::string written;
                written.resize(static_cast<std::size_t>(afterWrite - before));
                unsigned got = 0;
                temp->seek(before, SEEK_SET);
                temp->read(written.data(), 1, written.size(), &got);
                // The length follows what was really read, so index and bodies agree.
                written.resize(got);
                bodies += written;
                e->length = static_cast<long>(got);
            }
        } else {
            const std::size_t before = bodies.size();
            rc = e->copyBody(bodies);
            if (rc == msgLibNoBodyStream) report(rc, "name: " + e->name);
            e->length = static_cast<long>(bodies.size() - before);
        }
    }
    if (rc == 0)
        rc = writeLibraryFile(pathName(pathArg).path, bodies,
                              checksumBytes(checksumStart, bodies.data(), bodies.size()), nullptr);
    // Runs after success and failure alike; without it the entries would read wrong lengths from
    // their real files.
    for (const auto& p : saved) {
        p.entry->position = p.position;
        p.entry->length = p.length;
    }
    tempOwner.reset();
    return rc;
}

int genericLib::saveScratch(const std::string& extension, libdef* def) {
    // The path is chosen once and reused by later calls; the destructor removes the file.
    if (scratchPath.isEmpty()) {
        pathName p;
        if (file_) {
            // A library with a file gets its scratch copy beside it, with the same name and the
            // given extension. One without a file borrows the name of a temporary file.
            p = file_->path();
            std::string oldExt;
            p.replaceExtension(oldExt, extension);
        } else {
            zfile* temp = nullptr;
            if (openTempZfile("w+b", &temp, ".", nullptr, "scr", extension.c_str()) != 0 || !temp)
                return msgLibCannotOpenFile;
            p = temp->path();
            delete temp;
        }
        scratchPath = p;
    }
    int rc = 0;
    // A changed definition that belongs to no library would be missing from the copy, so its entry
    // joins the index for the length of the save.
    if (def && def->state == libdef::stateModified && !def->library && def->entry) {
        indexlib* e = def->entry;
        const bool named = e->name.empty();
        // The index line needs a name; the empty one is put back after the save.
        if (named) e->name = "newsym";
        // The entry stays detached, which is enough for saveAs(), since the walk skips only
        // deleted entries. Until it is taken out again the list counts as its owner.
        index_->append(e);
        rc = saveAs(scratchPath.path);
        index_->markDeleted(e);  // the list gives the entry back; the definition keeps owning it
        if (named) e->name.clear();
    } else {
        rc = saveAs(scratchPath.path);
    }
    if (rc == 0) dirty = 0;
    return rc;
}

// The entry becomes the owner of bodyFile, whose whole content from offset 0 is the body. newEntry
// is used, and then owned by the index, only if the name is not found; otherwise it is left
// untouched and stays with the caller.
int genericLib::attachBody(const std::string& name, zfile* bodyFile, long bodyLength, indexlib* newEntry,
                           const char* keepExtension) {
    indexlib* e = index_->find(name);
    if (!e) {
        if (!newEntry) return msgLibNoBodyStream;
        index_->appendAdopt(newEntry, this);
        e = newEntry;
    }
    // The library's own file must not be released here: releaseStream() would unlink it while
    // other entries still read from it.
    if (e->stream != file_.get() && e->stream != bodyFile) e->releaseStream(keepExtension);
    e->stream = bodyFile;
    e->ownsStream = true;
    e->position = 0;
    e->length = bodyLength;
    mode = modeBodyAttached;
    return 0;
}
