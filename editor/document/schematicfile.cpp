// Reading and writing the schematic file: header, sections, the page data, save and autosave.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/nameutil.h"
#include "editor/foundation/zfile.h"
#include "platform/base/atomicfile.h"
#include "runtime/filenames.h"
#include "runtime/filequeries.h"

namespace {

bool startsNoCase(const char* line, const char* keyword, std::size_t count) {
    return line && strncasecmp(line, keyword, count) == 0;
}

bool samePathNoCase(const std::string& a, const std::string& b) {
    return pathName(a).path.size() == pathName(b).path.size() &&
           strcasecmp(pathName(a).cstr(), pathName(b).cstr()) == 0;
}

const char* const setupWords[] = {"unconnectedPins", "connectViaLabel", "connectViaLocalLabels",
                                  "NoStim4ExtIFPortsWarnings", "AutoGenStim4ExtIFPorts"};
const unsigned setupBits[] = {setupUnconnectedPins, setupConnectViaLabel, setupConnectViaLocalLabels,
                              setupNoStimWarnings, setupAutoGenStim};

// Copies `count` bytes of `from`, at its current position, to `to`; feeds them to the checksum
// when one is given.
int copyBytes(zfile& from, zfile* to, long count, std::uint32_t* sum) {
    char buffer[65536];
    while (count > 0) {
        std::size_t want = static_cast<std::size_t>(count < long(sizeof buffer) ? count : long(sizeof buffer));
        unsigned got = 0;
        int rc = from.read(buffer, 1, want, &got);
        if (got == 0) return rc ? rc : msgCannotReadItems;
        if (sum) *sum = checksumBytes(*sum, buffer, got);
        if (to) {
            if (int w = to->write(buffer, 1, got)) return w;
        }
        count -= static_cast<long>(got);
    }
    return 0;
}

// The numbers of a "pageloc" line after its keyword: page number, offset, length, then the title
// (the rest of the line after the blanks, without its line end; may be empty). A number too large
// for its field is taken as the largest one: the entry then fits no file, which reading the page
// finds (2944) and the rescan of the page headers mends. False for a missing or negative number.
bool parseIndexNumbers(const char* text, int* number, long* offset, long* length, std::string* title) {
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (end == text || n < INT_MIN || n > INT_MAX || errno == ERANGE) return false;
    *number = static_cast<int>(n);
    for (long* field : {offset, length}) {
        const char* at = end;
        errno = 0;
        *field = std::strtol(at, &end, 10);
        if (end == at || *field < 0) return false;
        if (errno == ERANGE) *field = LONG_MAX;
    }
    while (*end == ' ' || *end == '\t') ++end;
    title->assign(end, std::min<std::size_t>(std::strcspn(end, "\r\n"), 1023));
    return true;
}

}  // namespace

// ---- reading ---------------------------------------------------------------------------------

int schematic::readFailure(const char* section, const char* line) {
    char detail[1400];
    std::snprintf(detail, sizeof detail, "in %s section in file %s, line:'%s'", section, filePath().c_str(),
                  line ? line : "");
    documentReport(msgInvalidFormat, detail);
    return msgInvalidFormat;
}

int schematic::open(const char* path, const char* mode) {
    if (!path || !*path) return msgCannotOpenSchematic;
    if (file && samePathNoCase(file->path().toString(), path)) {
        if (strcasecmp(file->getMode().c_str(), mode) == 0) return 0;
        return file->setMode(mode) ? msgCannotOpenSchematic : 0;
    }
    // A pipe, folder or device is no design, and opening a pipe would wait for a writer.
    if (struct stat info{}; ::stat(path, &info) == 0 && !S_ISREG(info.st_mode)) return msgCannotOpenSchematic;
    int error = 0;
    auto f = std::make_unique<zfile>(pathName(std::string(path)), mode, &error);
    if (error || f->state() == zfile::stateFailed) return msgCannotOpenSchematic;
    file = std::move(f);
    return 0;
}

int schematic::read(const char* path) {
    if (!path || !*path) return msgInvalidFormat;
    if (int rc = open(path, "rb")) return rc;
    // The bytes as they are now are kept before anything is read: the pages read later come from
    // them, whatever another program writes over the file meanwhile.
    takeReadCopy();
    char* line = lineBuffer_;
    int err = 0;
    file->seek(0, SEEK_SET);
    char* l = file->readLine(line, sizeof lineBuffer_, &err);
    int failed = 0;
    if (l) l = readHeader(l, &failed);
    if (!l || failed) return readFailure("*version", line);

    int status = 0;
    l = readLibrarySpecs(l, &status);
    if (!l && status != msgSectionMismatch) return readFailure("@libraries", line);
    status = 0;
    int present = 0;
    l = readKeptSection(l, "@analysis", analysisLines, &present, &status);
    if (!l || status) {
        documentReport(msgAnalysisSection, line);
        return readFailure("@analysis", line);
    }
    // A design opened below a block keeps its own section too: the same file read as a root
    // has it, and a child must neither fail on it nor lose it.
    l = readKeptSection(l, "@tessary", tessaryLines, &hasTessary, &status);
    if (!l || status) {
        documentReport(msgParasiticSettings, line);
        return readFailure("@tessary", line);
    }
    l = readTargets(l, &status);
    if (!l && status != msgSectionMismatch) return readFailure("@targets", line);
    status = 0;
    l = readAttributes(l, &status);
    if (!l || status) return readFailure("@attributes", line);
    l = readTranslators(l, &status);
    if (!l || status) return readFailure("@translators", line);
    l = readSetup(l, &status);
    if (!l || status) return readFailure("@setup", line);
    l = readIndex(l, &status);
    if (!l || status) return readFailure("@index", line);
    int statusFailed = 0;
    readStatus(l, &statusFailed);
    if (statusFailed) return readFailure("@status", line);

    // A file written over while its header was read: the copy is taken again, and an index that
    // does not fit the bytes copied is rebuilt from their page headers when a page is read.
    if (readCopy->changedOnDisk(filePath())) takeReadCopy();
    zfile* bytes = pageBytes();
    long fileSize = 0;
    if (bytes->size(&fileSize)) fileSize = LONG_MAX;
    for (auto& r : pageLocations) {
        // An offset past the end of the file (a damaged entry) is read as the end: no page there.
        r->offset = r->offset > fileSize - dataOffset ? fileSize : r->offset + dataOffset;
        r->file = bytes;
        r->ownsFile = 0;
    }
    flags |= designInSync;
    int result = 0;
    if (isRoot()) {
        xref = std::make_unique<xrefList>();
        result = xref->open(pathWithExtension(".xrf").c_str(), fileMajor < 7);
        if (fileMajor < 7 && targets) {
            for (list2pNode* n = targets->head; n; n = n->next) {
                attribute* a = targets->at(n);
                if (a->isInstanceAttribute()) static_cast<targetAttr*>(a)->convertOldForm();
            }
        }
    }
    int libs = loadLibraries();
    if (!result) result = libs;
    updatePathSeparator();
    return result;
}

char* schematic::readHeader(char* line, int* failed) {
    savedChecksum = 0;
    fileMajor = fileMinor = filePatch = 0;
    *failed = 1;
    if (!startsNoCase(line, "*version", 8) || std::strlen(line) < 9) return nullptr;
    int major = 0, minor = 0, patch = 0;
    if (!parseVersion(line + 9, &major, &minor, &patch)) return nullptr;
    fileMajor = major;
    fileMinor = minor;
    filePatch = patch;
    if (fileMajor > schematicWriterMajor) {
        char detail[160];
        std::snprintf(detail, sizeof detail, "Current version is %d.%d, schematic last modified by version %d.%d",
                      schematicWriterMajor, schematicWriterMinor, fileMajor, fileMinor);
        documentReport(msgNewerVersion, detail);
    }
    int err = 0;
    char* l = file->readLine(line, sizeof lineBuffer_, &err);
    // The "lib" lines name the symbol libraries of the last save; the "@libraries" entries are
    // what the design opens, so these lines are only checked for their shape. Their names are
    // kept for the form of the next save's lines.
    libLineNames_.clear();
    while (l && line[0] != 'u') {
        if (const char* open = std::strchr(line, '"')) {
            if (const char* close = std::strchr(open + 1, '"')) libLineNames_.emplace_back(open + 1, close);
        }
        int words = 0;
        bool inWord = false, quoted = false;
        for (const char* p = line; *p; ++p) {
            if (*p == '"') {
                quoted = !quoted;
                if (!inWord) ++words, inWord = true;
            } else if (!quoted && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) {
                inWord = false;
            } else if (!inWord) {
                ++words;
                inWord = true;
            }
        }
        if (words < 3) return nullptr;
        l = file->readLine(line, sizeof lineBuffer_, &err);
    }
    if (!l) return nullptr;
    unsigned long id = 0;
    if (std::sscanf(line + 1, "%lu", &id) != 1) return nullptr;
    nextId = static_cast<std::uint32_t>(id);
    int status = 0;
    l = counters.read(*file, line, sizeof lineBuffer_, &status);
    if (!l || status || line[0] != '@') return nullptr;
    *failed = 0;
    return line;
}

char* schematic::readLibrarySpecs(char* line, int* status) {
    if (!startsNoCase(line, "@libraries", 10)) {
        *status = msgSectionMismatch;
        return line;
    }
    librarySpecs = std::make_unique<std::vector<std::string>>();
    int err = 0;
    while (char* l = file->readLine(line, sizeof lineBuffer_, &err)) {
        if (l[0] == '@') return line;
        librarySpecs->emplace_back(line);
    }
    *status = msgInvalidFormat;
    return nullptr;
}

char* schematic::readKeptSection(char* line, const char* keyword, std::vector<std::string>& lines, int* present,
                                 int* status) {
    *status = 0;
    if (!startsNoCase(line, keyword, std::strlen(keyword))) return line;
    *present = 1;
    lines.clear();
    lines.emplace_back(line);
    int err = 0;
    while (char* l = file->readLine(line, sizeof lineBuffer_, &err)) {
        if (l[0] == '@') return line;
        lines.emplace_back(line);
    }
    *status = msgInvalidFormat;
    return nullptr;
}

char* schematic::readTargets(char* line, int* status) {
    *status = 0;
    if (strcasecmp(line, "@targets") != 0) {
        *status = msgSectionMismatch;
        return line;
    }
    int err = 0;
    if (!file->readLine(line, sizeof lineBuffer_, &err)) {
        *status = msgInvalidFormat;
        return nullptr;
    }
    attrList* into = isRoot() ? targets : &childTargets;
    char* l = readTargetAttributes(into, file.get(), line, sizeof lineBuffer_, &err, ATTR_ELSEWHERE);
    if (!l) *status = err ? err : msgInvalidFormat;
    return l;
}

char* schematic::readAttributes(char* line, int* status) {
    *status = 0;
    if (!startsNoCase(line, "@attributes", 11)) {
        *status = msgInvalidFormat;
        return nullptr;
    }
    int err = 0;
    if (!file->readLine(line, sizeof lineBuffer_, &err)) {
        *status = msgInvalidFormat;
        return nullptr;
    }
    char* l = attributes.read(*file, line, sizeof lineBuffer_, &err, 0);
    if (err) *status = msgInvalidFormat;
    if (isRoot()) takeNetlistSettings();
    return l;
}

char* schematic::readTranslators(char* line, int* status) {
    *status = 0;
    if (!startsNoCase(line, "@translators", 11)) return line;
    int err = 0;
    if (!file->readLine(line, sizeof lineBuffer_, &err)) {
        *status = msgInvalidFormat;
        return nullptr;
    }
    attrList read;
    char* l = read.read(file.get(), line, sizeof lineBuffer_, &err, 0);
    for (list2pNode* n = read.head; n; n = n->next) {
        attribute* a = read.at(n);
        if (attribute* known = translators.findByName(a->name())) {
            known->setValue(a->value);
            delete a;
        } else {
            translators.append(a);
        }
    }
    read.releaseAll();
    if (!l || err) *status = err ? err : msgInvalidFormat;
    return l;
}

char* schematic::readSetup(char* line, int* status) {
    *status = 0;
    if (strcasecmp(line, "@setup") != 0) return line;
    int err = 0;
    while (char* l = file->readLine(line, sizeof lineBuffer_, &err)) {
        if (l[0] == '@') return line;
        std::size_t cut = std::strcspn(line, " \t");
        std::string word(line, cut);
        int value = std::atoi(line + cut);
        for (int i = 0; i < 5; ++i)
            if (strcasecmp(word.c_str(), setupWords[i]) == 0) setSetupFlag(setupBits[i], value != 0);
    }
    *status = msgInvalidFormat;
    return nullptr;
}

char* schematic::readIndex(char* line, int* status) {
    *status = 0;
    if (!startsNoCase(line, "@index", 6)) {
        *status = msgInvalidFormat;
        return nullptr;
    }
    int err = 0;
    while (char* l = file->readLine(line, sizeof lineBuffer_, &err)) {
        if (l[0] == '@') return line;
        int number = 0;
        long offset = 0, length = 0;
        std::string title;
        if (!startsNoCase(line, "pageloc", 7) || !parseIndexNumbers(line + 7, &number, &offset, &length, &title)) {
            *status = msgInvalidFormat;
            return nullptr;
        }
        pageLocations.push_back(std::make_unique<pageRecord>(number, offset, length, title.c_str()));
    }
    *status = msgInvalidFormat;
    return nullptr;
}

char* schematic::readStatus(char* line, int* failed) {
    *failed = 1;
    if (!startsNoCase(line, "@status", 7)) return nullptr;
    long position = 0;
    file->tell(&position);
    dataOffset = position;
    changeRecord* lastN = nullptr;
    int err = 0;
    char* l = file->readLine(line, sizeof lineBuffer_, &err);
    while (l && line[0] != '*' && line[0] != '@') {
        file->tell(&position);
        dataOffset = position;
        auto r = std::make_unique<changeRecord>();
        int recordError = 0;
        r->parse(line, &recordError);
        if (recordError == msgInvalidStatusLine) documentReport(msgInvalidStatusLine, line + 1);
        if (!recordError) {
            changeRecord* kept = changes.append(std::move(r));
            if (kept->kind == 'n') lastN = kept;
        }
        l = file->readLine(line, sizeof lineBuffer_, &err);
    }
    // The page data must follow: a header that ends with its change records is cut short.
    if (!l) return nullptr;
    *failed = 0;
    if (isRoot()) deriveStateFromRecords(lastN);
    return line;
}

void schematic::deriveStateFromRecords(changeRecord* lastN) {
    changeRecord* n = changes.find('n');
    if (n && n->status == 0) setModifiedFlag(0);
    changeRecord* s = changes.find('s');
    if (s) {
        if (s->status == 0) simState = simResults;
        else if (s->status == statusSimulationLaunched) simState = simLaunched;
        else simState = simFailed;
    }
    changeRecord* c = changes.find('c');
    if (c && c->status == 0) {
        std::int64_t t = 0;
        struct stat st {};
        std::string out = pathWithExtension(".out");
        if (!out.empty() && ::stat(out.c_str(), &st) == 0) t = st.st_ctime;
        if (s && s->time > t) t = s->time;
        if (c->time > t && simState != simNone) simState = simStale;
    }
    if (c) {
        changeTime = c->time;
        if (lastN && lastN->time < changeTime) setModifiedFlag(1);
    }
}

// ---- writing ---------------------------------------------------------------------------------

int schematic::writeSections(long* dataStart, zfile& out, attrList* extraTargets) {
    if (out.state() == zfile::stateFailed) return msgCannotOpenForWriting;
    if (int rc = out.printf("*version %d.%d %lu\n", schematicWriterMajor, schematicWriterMinor,
                            static_cast<unsigned long>(savedChecksum)))
        return rc;
    if (int rc = writeLibLines(out)) return rc;
    if (int rc = out.printf("u %lu\n", static_cast<unsigned long>(nextId))) return rc;
    if (int rc = counters.write(out)) return rc;
    if (int rc = out.printf("@libraries\n")) return rc;
    if (librarySpecs)
        for (const std::string& e : *librarySpecs)
            if (int rc = out.printf("%s\n", e.c_str())) return rc;
    if (analysisLines.empty()) {
        if (int rc = out.printf("@analysis\n")) return rc;
    } else {
        for (const std::string& l : analysisLines)
            if (int rc = out.printf("%s\n", l.c_str())) return rc;
    }
    if (hasTessary)
        for (const std::string& l : tessaryLines)
            if (int rc = out.printf("%s\n", l.c_str())) return rc;
    if (int rc = out.printf("@targets\n")) return rc;
    if (isRoot()) {
        // One value per target and name, also in an autosave between two saves.
        settleTargets();
        if (int rc = writeTargetAttributes(targets, &out, 0)) return rc;
    } else if (childTargets.count() > 0) {
        if (int rc = writeTargetAttributes(&childTargets, &out, 0)) return rc;
    }
    if (int rc = writeTargetAttributes(&pendingTargets, &out, 0)) return rc;
    if (extraTargets)
        if (int rc = writeTargetAttributes(extraTargets, &out, 0)) return rc;
    if (int rc = out.printf("@attributes\n")) return rc;
    if (int rc = attributes.write(out)) return rc;
    if (int rc = out.printf("@translators\n")) return rc;
    if (int rc = translators.write(&out, 0)) return rc;
    if (int rc = out.printf("@setup\n")) return rc;
    for (int i = 0; i < 5; ++i)
        if (int rc = out.printf("%s %d\n", setupWords[i], (setupFlags & setupBits[i]) ? 1 : 0)) return rc;
    if (int rc = out.printf("@index\n")) return rc;
    long running = 0;
    for (auto& r : pageLocations) {
        if (int rc = out.printf("pageloc %d %ld %ld %s\n", r->number, running, r->length, r->title.c_str())) return rc;
        running += r->length;
    }
    if (int rc = out.printf("@status\n")) return rc;
    bool wroteC = false;
    for (auto& r : changes.records) {
        if (r->kind == 'c') {
            r->time = changeTime;
            wroteC = true;
        }
        if (int rc = r->write(out)) return rc;
    }
    if (!wroteC && (simState == simStale || modified)) {
        changeRecord c(changeTime, "", 'c', simState == simStale ? 0 : 1, "", 0);
        c.time = changeTime;
        if (int rc = c.write(out)) return rc;
    }
    long position = 0;
    if (int rc = out.tell(&position)) return rc;
    *dataStart = position;
    return 0;
}

int schematic::writeLibLines(zfile& out) const {
    for (genericLib* l : symbolLibraries.libraries) {
        const std::string path = l->fileName();
        std::string name = path;
        bool keptName = false;
        for (const std::string& kept : libLineNames_) {
            if (kept.empty() || writingFolder_.empty()) continue;
            if (kept[0] == '/' ? kept == path
                               : samePathNoCase(pathName(writingFolder_ + "/" + kept).toString(), path)) {
                name = kept;
                keptName = true;
                break;
            }
        }
        // A library in the design's own folder (or below it) is named from there, so that the
        // design and its libraries can move together; one elsewhere by its full path.
        const std::string folder = writingFolder_ + "/";
        if (!keptName && !writingFolder_.empty() && path.size() > folder.size() &&
            path.compare(0, folder.size(), folder) == 0)
            name = path.substr(folder.size());
        if (int rc = out.printf("lib \"%s\" %lu\n", name.c_str(), static_cast<unsigned long>(l->id))) return rc;
    }
    return 0;
}

// ---- saving ----------------------------------------------------------------------------------

namespace {

std::string withSchExtension(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    std::size_t dot = path.rfind('.');
    std::string base = path;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.erase(dot);
    return base + ".sch";
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

int errnoToWriteError(int e) { return e == ENOSPC || e == EIO ? msgDiskWriteFailed : msgCannotOpenForWriting; }

}  // namespace

int schematic::writeDesignTo(const std::string& target, long* dataStart, std::vector<long>* lengths,
                             attrList* extraTargets, plat::NewFile access, plat::Links links) {
    plat::ReplaceFile replacement;
    if (int e = replacement.open(target, access, plat::Flush::toDisk, links)) return errnoToWriteError(e);
    writingFolder_ = folderOf(target);
    int rc = 0;
    {
        int error = 0;
        zfile out(pathName(replacement.temporaryPath()), "r+b", &error);
        if (error || out.state() == zfile::stateFailed) rc = msgCannotOpenForWriting;
        // While the sections are written the records may carry other lengths (an autosave's
        // pages); the caller gives them, and the records get theirs back after.
        std::vector<long> kept;
        if (lengths) {
            for (std::size_t i = 0; i < pageLocations.size(); ++i) {
                kept.push_back(pageLocations[i]->length);
                pageLocations[i]->length = (*lengths)[i];
            }
        }
        if (!rc) rc = writeSections(dataStart, out, extraTargets);
        if (lengths)
            for (std::size_t i = 0; i < pageLocations.size(); ++i) pageLocations[i]->length = kept[i];
        if (!rc && pageSource_) rc = pageSource_(out);
        int closed = out.close();
        if (!rc) rc = closed;
    }
    if (!rc) {
        if (int e = replacement.commit()) rc = errnoToWriteError(e);
    }
    if (rc) replacement.abandon();
    return rc;
}

bool schematic::unchangedBlocksFit() {
    for (std::size_t i = 0; i < pageLocations.size(); ++i) {
        pageRecord* r = pageLocations[i].get();
        if (!r->file || r->ownsFile) continue;
        if (r->checkBlock()) return false;
        // No two pages share bytes of the file.
        for (std::size_t k = 0; k < i; ++k) {
            const pageRecord* o = pageLocations[k].get();
            if (o->file != r->file || o->ownsFile) continue;
            if (r->offset < o->offset + o->length && o->offset < r->offset + r->length) return false;
        }
    }
    return true;
}

int schematic::copyPageData(zfile* out, std::uint32_t* sum) {
    for (auto& r : pageLocations) {
        if (!r->file || r->length <= 0) return msgTempPageFile;
        if (int rc = r->openForRead()) return rc;
        if (int rc = copyBytes(*r->file, out, r->length, sum)) return rc;
    }
    return 0;
}

void schematic::takeReadCopy() {
    if (!readCopy) readCopy = std::make_unique<designFileCopy>();
    readCopy->take(filePath());
}

zfile* schematic::pageBytes() const { return readCopy && readCopy->file() ? readCopy->file() : file.get(); }

bool schematic::changedOnDisk() const { return file && readCopy && readCopy->changedOnDisk(filePath()); }

int schematic::save(const char* path) { return save(path, false); }

int schematic::save(const char* path, bool overwriteChanged) {
    savedCopyPath_.clear();
    if (instanceEdit) {
        commitTargets();
        flags = designInSync;
        return 0;
    }
    if (!path || !*path) return msgCannotOpenForWriting;
    struct stat st {};
    if (::stat(path, &st) == 0 && ::access(path, W_OK) != 0) return msgCannotOpenForWriting;
    const int oldDirty = autosaveDirty;
    autosaveDirty = 0;
    auto fail = [&](int rc) {
        autosaveDirty = oldDirty;
        return rc;
    };

    // A page that was not read whole is never written: the file keeps what it holds, and the
    // user is told which page stands in the way and why.
    auto refusedForAPartialPage = [&]() {
        const std::string text = notSavedText();
        if (!text.empty()) documentReport(msgInvalidFormat, text);
        return !text.empty();
    };
    if (refusedForAPartialPage()) return fail(msgInvalidFormat);
    // Another program or another user's editor wrote the file since this design read or saved it:
    // replacing it would drop that work unseen, so the caller asks the user first.
    const bool samePath = file && samePathNoCase(filePath(), path);
    if (samePath && !overwriteChanged && !(flags & designNewFile) && changedOnDisk()) return fail(msgChangedOnDisk);
    // A loaded page with changes not yet written, and a page never written at all (a new page),
    // go into their temporary page files first: a save never takes a page's old bytes for its
    // present state. A page that cannot be written stops the save before anything changes.
    if (int rc = writeChangedPages()) return fail(rc);
    for (auto& r : pageLocations) {
        if (r->file && r->length > 0) continue;
        if (r->pg) {
            if (int rc = writePageToTempFile(r.get())) return fail(rc);
        }
        if (!r->file || r->length <= 0) return fail(msgTempPageFile);
    }
    // The pages not changed are copied as the file holds them, so each index entry must point at
    // its own page's block: a wrong offset would put another page's bytes in its place. When one
    // does not, the damage is reported and the index rebuilt from the page headers; a design whose
    // index still does not fit is not saved.
    if (!unchangedBlocksFit()) {
        documentReport(msgInvalidPageOffset, filePath().c_str());
        rescanPageOffsets();
        // The rescan may find the file cut short inside a page never read.
        if (refusedForAPartialPage()) return fail(msgInvalidFormat);
        if (!unchangedBlocksFit()) return fail(msgInvalidPageOffset);
    }
    std::uint32_t sum = checksumStart;
    if (int rc = copyPageData(nullptr, &sum)) return fail(rc);

    const std::string target = samePath ? filePath() : withSchExtension(path);
    // A file another program removed while the design was open leaves nothing to back up: the
    // design is written to its name as a new file.
    struct stat onDisk {};
    const bool removedFromDisk = samePath && ::lstat(target.c_str(), &onDisk) != 0 && errno == ENOENT;
    if (samePath && !(flags & designNewFile) && file->state() != zfile::stateFailed && !removedFromDisk) {
        if (xref) {
            if (int rc = xref->backup(pathName(std::string(cfg_BACKUP.value)))) {
                char text[64];
                std::snprintf(text, sizeof text, "%d Cannot back up xrf file", rc);
                documentReport(rc, text);
            }
        }
        if (saveBackupCopy(*file, pathName(std::string(cfg_BACKUP.value))) != 0) {
            // The design goes whole into a new file beside the old one, which stays as it was;
            // the caller learns that the design was not saved where it asked.
            fileSpec temp;
            std::string folder = folderOf(target);
            if (makeUniqueFileName(temp, "sch", folder.c_str(), nullptr, ".sch", 0) != 0) return fail(msgTempFile);
            const std::uint32_t oldSum = savedChecksum;
            savedChecksum = sum;
            long start = 0;
            pageSource_ = [this](zfile& out) { return copyPageData(&out, nullptr); };
            int rc = writeDesignTo(temp.toString(), &start, nullptr, nullptr, plat::NewFile::followUmask);
            pageSource_ = nullptr;
            savedChecksum = oldSum;
            if (rc) {
                // Nothing of the design is in the copy: the name taken for it is given back, and
                // the caller hears why the save failed.
                std::remove(temp.toString().c_str());
                return fail(rc);
            }
            documentReport(msgBackupFailed, temp.toString());
            savedCopyPath_ = temp.toString();
            return fail(msgBackupFailed);
        }
    }

    commitTargets();
    const std::uint32_t oldSum = savedChecksum;
    savedChecksum = sum;
    long start = 0;
    pageSource_ = [this](zfile& out) { return copyPageData(&out, nullptr); };
    // The design is the user's file under the name he gave it: a link there stays a link.
    int rc = writeDesignTo(target, &start, nullptr, nullptr, plat::NewFile::followUmask, plat::Links::followed);
    pageSource_ = nullptr;
    if (rc) {
        savedChecksum = oldSum;
        return fail(rc);
    }

    // The new file is in place: every record now points into it (into its copy, which a later
    // save compares the file with).
    file.reset();
    int error = 0;
    auto reopened = std::make_unique<zfile>(pathName(target), "rb", &error);
    const bool open = !error && reopened->state() != zfile::stateFailed;
    if (open) file = std::move(reopened);
    if (open) takeReadCopy();
    dataOffset = start;
    long running = 0;
    for (auto& r : pageLocations) {
        // Without the new file the records point nowhere: a page not loaded then reports that it
        // cannot be read, and nothing reads the file object that is gone.
        r->setFile(open ? pageBytes() : nullptr, start + running, r->length);
        r->fileNumber = open ? r->number : 0;
        running += r->length;
    }
    if (!open) {
        flags = designEndUnknown;
        return msgCannotOpenSchematic;
    }
    flags = designInSync;
    file->park();
    int result = 0;
    if (xref) result = xref->saveTo(samePath ? "" : pathWithExtension(".xrf").c_str());
    if (!samePath) {
        if (!autosavePath.isEmpty()) std::remove(autosavePath.cstr());
        if (!autosaveXrefPath.isEmpty()) std::remove(autosaveXrefPath.cstr());
        autosavePath.clear();
        autosaveXrefPath.clear();
    }
    return result;
}

int schematic::createNew(const char* path) {
    flags = designNewFile;
    if (path && *path && ::access(path, F_OK) == 0) return msgUnableToOpen;
    if (!path || !*path) return msgCannotOpenForWriting;
    // The file is made empty now so that the name is taken; the first save fills it.
    if (int e = plat::writeFileAtomic(path, std::string_view(), plat::NewFile::followUmask, plat::Flush::toDisk,
                                      plat::Links::followed))
        return errnoToWriteError(e);
    if (open(path, "rb")) return msgCannotOpenForWriting;
    if (isRoot()) {
        xref = std::make_unique<xrefList>();
        return xref->open(pathWithExtension(".xrf").c_str(), 0);
    }
    return 0;
}

int schematic::nameNew(const char* path) {
    flags = designNewFile;
    if (!path || !*path) return msgCannotOpenForWriting;
    // The file object names the design; it stays failed until the save makes the file.
    int error = 0;
    file = std::make_unique<zfile>(pathName(std::string(path)), "rb", &error);
    if (isRoot()) {
        xref = std::make_unique<xrefList>();
        return xref->open(pathWithExtension(".xrf").c_str(), 0);
    }
    return 0;
}

// ---- autosave --------------------------------------------------------------------------------

int schematic::autosave(const char* extension, const char* xrefExtension, int force, attrList* sectionTargets,
                        attrList* xrefTargets) {
    // Edits of a child mark the root (where the change state lives): an instance asks there.
    const bool instance = instanceEdit && !isRoot();
    if (!force && !autosaveDirty && !(instance && root()->autosaveDirty)) return 0;
    if (instance) {
        // An instance is not a file of its own: the values edited on its changed pages go into
        // the parent's autosave, which is written whether or not the parent itself changed.
        autosaveDirty = 0;
        attrList held, defined;
        for (auto& r : pageLocations) {
            if (!r->pg || !(r->pg->state & (PAGE_NEW | PAGE_MODIFIED))) continue;
            for (attrList* from : {r->pg->heldInstanceAttributes, r->pg->definedInstanceAttributes}) {
                if (!from) continue;
                attrList& into = from == r->pg->heldInstanceAttributes ? held : defined;
                for (list2pNode* n = from->head; n; n = n->next) into.append(from->at(n));
            }
        }
        const int rc = parent->autosave(extension, xrefExtension, 1, &held, &defined);
        held.releaseAll();
        defined.releaseAll();
        if (rc) autosaveDirty = 1;
        return rc;
    }
    if (autosavePath.isEmpty()) {
        std::string p = pathWithExtension(extension);
        if (p.empty()) {
            fileSpec temp;
            if (makeUniqueFileName(temp, "sch", nullptr, nullptr, extension, 0) != 0) return msgTempFile;
            p = temp.toString();
        }
        autosavePath = pathName(p);
    }
    if (autosaveXrefPath.isEmpty()) {
        std::string p = autosavePath.toString();
        std::size_t dot = p.rfind('.');
        std::size_t slash = p.find_last_of('/');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
        autosaveXrefPath = pathName(p + (xrefExtension ? xrefExtension : ""));
    }
    int rc = writeAutosave(autosavePath.cstr(), autosaveXrefPath.cstr(), sectionTargets, xrefTargets);
    if (!rc) autosaveDirty = 0;
    return rc;
}

int schematic::writeAutosave(const char* path, const char* xrefPath, attrList* sectionTargets, attrList* xrefTargets) {
    // The changed loaded pages as they are now, the others as stored, in one scratch file.
    zfile* scratchRaw = nullptr;
    if (openTempZfile("w+b", &scratchRaw, nullptr, nullptr, "upd", ".tmp") != 0 || !scratchRaw) return msgTempFile;
    std::unique_ptr<zfile> scratch(scratchRaw);
    const std::string scratchPath = scratch->path().toString();
    std::vector<long> lengths;
    int rc = 0;
    for (auto& r : pageLocations) {
        long length = 0;
        if (r->pg && (r->pg->state & (PAGE_NEW | PAGE_MODIFIED))) {
            rc = writePageInto(r->pg, *scratch, &length);
        } else {
            if (r->file && r->length > 0) {
                length = r->length;
                rc = r->openForRead();
                if (!rc) rc = copyBytes(*r->file, scratch.get(), length, nullptr);
            }
        }
        if (rc) break;
        lengths.push_back(length);
    }
    if (!rc) rc = scratch->flush();
    if (!rc) {
        long start = 0;
        pageSource_ = [&](zfile& out) {
            if (int e = scratch->seek(0, SEEK_SET)) return e;
            return out.copyFrom(scratch.get(), 0);
        };
        rc = writeDesignTo(path, &start, &lengths, sectionTargets, plat::NewFile::privateToUser);
        pageSource_ = nullptr;
    }
    scratch->close();
    scratch.reset();
    std::remove(scratchPath.c_str());
    if (!rc && xref && xrefPath && *xrefPath) {
        std::vector<xrefTargetValue> values;
        if (xrefTargets) {
            for (list2pNode* n = xrefTargets->head; n; n = n->next) {
                attribute* a = xrefTargets->at(n);
                if (!a->isInstanceAttribute()) continue;
                auto* t = static_cast<targetAttr*>(a);
                values.push_back({t->target ? t->target : "", a->name(), a->value ? a->value : ""});
            }
        }
        // Private to the user, as the design copy is.
        rc = xref->saveAs(xrefPath, values, true);
    }
    return rc;
}
