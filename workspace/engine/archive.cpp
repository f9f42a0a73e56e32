/*
 * Packs a file or a folder tree into one archive and unpacks it again. An archive is a header with
 * the entry count, then for each entry a fixed record, its NUL-terminated name and, for a file
 * that is not empty, its imploded bytes. Counts, sizes and CRCs are known only after the data, so
 * the writer first puts provisional values and then overwrites them in place. The reader goes
 * straight through and must use up each entry exactly to find the next. Both report through the
 * archiveFile: the entries done, and the path or name a result code is about.
 */
#include "workspace/engine/archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/atomicfile.h"
#include "platform/dcl/dcl.h"
#include "workspace/engine/finddata.h"
#include "workspace/engine/paths.h"

namespace {

// The largest dictionary the DCL implode format offers; it takes 1024, 2048 or 4096.
constexpr unsigned dictionarySize = 4096;
constexpr std::uint64_t largestMember = 0xFFFFFFFFull;  // the record holds 32-bit sizes

// Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void putU32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t getU32(const unsigned char* at) {
    // The top byte is widened to unsigned before the shift, because as an int a value of 0x80 or
    // more would be shifted into the sign bit.
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// The numbers of one entry as they lie in the archive. store and load must keep the same offsets,
// or archives already written can no longer be read.
struct entryRecord {
    std::uint32_t nameLength = 0;
    FILETIME writeTime;
    std::uint32_t attributes = 0, compressedSize = 0, uncompressedSize = 0, crc = 0;

    void store(unsigned char* out) const {
        // Clears the whole record first, so the four bytes before nameLength, which load does not
        // read, are written as zero. The fields end at byte 32, so archiveRecordSize must not be
        // smaller.
        std::memset(out, 0, archiveRecordSize);
        putU32(out + 4, nameLength);
        putU32(out + 8, writeTime.dwLowDateTime);
        putU32(out + 12, writeTime.dwHighDateTime);
        putU32(out + 16, attributes);
        putU32(out + 20, compressedSize);
        putU32(out + 24, uncompressedSize);
        putU32(out + 28, crc);
    }
    void load(const unsigned char* in) {
        nameLength = getU32(in + 4);
        writeTime.dwLowDateTime = getU32(in + 8);
        writeTime.dwHighDateTime = getU32(in + 12);
        attributes = getU32(in + 16);
        compressedSize = getU32(in + 20);
        uncompressedSize = getU32(in + 24);
        crc = getU32(in + 28);
    }
};

std::string fullPath(const char* p) {
    // A null path becomes an empty string, as a std::string must not be built from null.
    std::string s = p ? p : "";
    normalizePath(s, true);
    return s;
}

// Hands the code back so that a failure can be noted and returned in one statement.
int setSubject(archiveFile& archive, int code, const std::string& path) {
    archive.subject = path;
    return code;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size) {
        // write may take only part of the data, so the loop goes on from where it stopped. A
        // signal is retried, and a result of 0 counts as failure, since it would otherwise loop
        // without end.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// pwrite leaves the descriptor's own position alone, so a record can be completed in the middle of
// the file and the next flush still appends at the end.
bool writeAllAt(int fd, const unsigned char* data, std::size_t size, off_t at) {
    while (size) {
        const ssize_t n = ::pwrite(fd, data, size, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// ---- Writing ----

class archiveWriter {
public:
    archiveWriter(archiveFile& a, int descriptor, std::vector<std::string> skip)
        : archive(a), fd(descriptor), excluded(std::move(skip)) {}

    // Gathers output and writes it once 65536 bytes are waiting. offset also counts the bytes
    // still in the buffer, so it is the place in the file where the next byte will land; this
    // holds only while everything appended goes through put.
    bool put(const void* data, std::size_t size) {
        buffer.append(static_cast<const char*>(data), size);
        offset += size;
        return buffer.size() < (1u << 16) || flush();
    }
    bool flush() {
        const bool ok = writeAll(fd, buffer.data(), buffer.size());
        buffer.clear();
        // Once a write of compressed data has failed, every later flush reports failure too, even
        // if its own write succeeds.
        return ok && !failedWrite;
    }

    int addEntry(const std::string& path, const std::string& prefix, const WIN32_FIND_DATAA& data);
    int addDirectory(const std::string& directory, const std::string& prefix);

    archiveFile& archive;
    int fd;
    std::vector<std::string> excluded;
    std::string buffer;
    std::uint64_t offset = 0;
    bool failedWrite = false;

    // The member being compressed.
    int source = -1;
    // Runs over the bytes as read from the source, before compression, and is kept uncomplemented
    // until the member is finished.
    std::uint32_t crc = 0;
    std::uint64_t bytesIn = 0, bytesOut = 0;
    bool readError = false;
};

// Feeds implode with the source file; returning 0 tells it that the input has ended. There is no
// way to return an error here, so a failed read looks like the end and is remembered in readError,
// which addEntry checks afterwards.
unsigned readSource(char* buffer, unsigned* size, void* param) {
    auto* w = static_cast<archiveWriter*>(param);
    ssize_t n;
    do n = ::read(w->source, buffer, *size);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        w->readError = true;
        n = 0;
    }
    w->crc = dcl::crc32(buffer, static_cast<std::size_t>(n), w->crc);
    w->bytesIn += static_cast<std::uint64_t>(n);
    *size = static_cast<unsigned>(n);
    return *size;
}

// This callback returns nothing to implode, so a failed write is only noted, and addEntry looks at
// the flag when implode comes back.
void writeCompressed(char* buffer, unsigned* size, void* param) {
    auto* w = static_cast<archiveWriter*>(param);
    w->bytesOut += *size;
    if (!w->put(buffer, *size)) w->failedWrite = true;
}

int archiveWriter::addEntry(const std::string& path, const std::string& prefix, const WIN32_FIND_DATAA& data) {
    const std::string name = prefix + fileNamePart(path);
    // The limit includes the terminating NUL, just as the stored name length does.
    if (name.size() + 1 > archiveMaxNameLength) return setSubject(archive, archFHeaderWriteError, name);
    entryRecord record;
    record.nameLength = static_cast<std::uint32_t>(name.size() + 1);
    record.writeTime = data.ftLastWriteTime;
    record.attributes = data.dwFileAttributes;
    const bool directory = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    // The size comes in two halves: high 1 and low 0 make 4294967296, one more than the largest
    // size the record can hold.
    const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // A member the record cannot describe is refused, never cut.
    if (!directory && size > largestMember) return setSubject(archive, archImplodeError, path);
    record.uncompressedSize = static_cast<std::uint32_t>(size);

    // Remembers where the record starts, for completing it later. At that moment its bytes may
    // still be in the buffer, which is why they are flushed before they are overwritten.
    const std::uint64_t recordAt = offset;
    unsigned char raw[archiveRecordSize];
    // A folder has no data, so its record is final at once and needs no second pass.
    if (directory) {
        record.store(raw);
        if (!put(raw, sizeof raw) || !put(name.c_str(), name.size() + 1))
            return setSubject(archive, archFHeaderWriteError, name);
        ++archive.entryCount;
        return archOk;
    }
    source = ::open(onDiskPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return setSubject(archive, archSourceOpenError, path);
    record.store(raw);
    if (!put(raw, sizeof raw) || !put(name.c_str(), name.size() + 1)) {
        ::close(source);
        return setSubject(archive, archFHeaderWriteError, name);
    }
    // The CRC starts with all bits set and is complemented when stored, so an empty file gets 0.
    // extractEntry starts from the same value and must be changed together with this.
    crc = 0xFFFFFFFFu;
    bytesIn = bytesOut = 0;
    readError = false;
    int result = archOk;
    // An empty file gets no compressed stream at all; its compressed size stays 0, and
    // extractEntry then skips explode.
    if (size != 0) {
        const int r = dcl::implode(readSource, writeCompressed, this, dcl::binaryMode, dictionarySize);
        // The size was checked before the file was opened, but the file may have grown since, so
        // the bytes really read are checked again, as are those produced.
        if (r != dcl::ok || readError || bytesIn > largestMember || bytesOut > largestMember)
            result = setSubject(archive, archImplodeError, path);
        else if (failedWrite) result = setSubject(archive, archFileAppendError, archive.archivePath);
    }
    ::close(source);
    source = -1;
    if (result != archOk) return result;
    record.compressedSize = static_cast<std::uint32_t>(bytesOut);
    // Takes the count of bytes read in place of the size looked up earlier, because extraction
    // compares it with what it unpacks.
    record.uncompressedSize = static_cast<std::uint32_t>(bytesIn);
    record.crc = ~crc;
    record.store(raw);
    // The record is completed in place once the member's sizes and CRC are known.
    if (!flush() || !writeAllAt(fd, raw, sizeof raw, static_cast<off_t>(recordAt)))
        return setSubject(archive, archFHeaderWriteError, name);
    ++archive.entryCount;
    return archOk;
}

// Packs the contents of a folder, going down into subfolders. The prefix is empty or ends in '/',
// so names in the archive are relative to the folder first given. The first failure stops the
// whole walk.
int archiveWriter::addDirectory(const std::string& directory, const std::string& prefix) {
    DIR* dir = ::opendir(onDiskPath(directory).c_str());
    if (!dir) return setSubject(archive, archSourceDirError, directory);
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, and only errno tells them apart. It
    // must therefore be 0 before each call.
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        errno = 0;
    }
    // Saved before closedir, which may change errno.
    const int listError = errno;
    ::closedir(dir);
    if (listError) return setSubject(archive, archDirIncError, directory);
    // The order readdir gives depends on the file system; sorting makes the order of the entries
    // depend on the names alone.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        std::string path = directory;
        appendPathName(path, n);
        bool skip = false;
        // Matters when the archive is made inside the folder being packed: the writer would
        // otherwise read its own growing output.
        for (const std::string& x : excluded) skip = skip || pathsEqual(path, x);
        if (skip) continue;
        struct stat link;
        // lstat describes the link itself and not what it points to, which the two link checks
        // below need.
        if (::lstat(path.c_str(), &link) != 0) return setSubject(archive, archSourceAccessError, path);
        WIN32_FIND_DATAA data;
        if (!findFileData(path, data)) {
            if (S_ISLNK(link.st_mode)) continue;  // a link that leads nowhere holds nothing to keep
            return setSubject(archive, archSourceAccessError, path);
        }
        const bool directoryEntry = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // A linked folder is not followed: it could lead back up the tree or out of it.
        if (directoryEntry && S_ISLNK(link.st_mode)) continue;
        // A folder's entry goes in before its contents, as extraction makes folders only from
        // their own entries: "sub" has to come before "sub/x.txt".
        if (int r = addEntry(path, prefix, data)) return r;
        if (directoryEntry)
            if (int r = addDirectory(path, prefix + n + "/")) return r;
    }
    return archOk;
}

// Used twice for one archive: first appended through the writer with a count of 0, which also
// moves its offset past the header, then written again at the start with the true count. The
// second use does not touch w, which may then be null.
bool writeHeader(int fd, std::uint32_t count, bool atStart, archiveWriter* w) {
    unsigned char header[archiveHeaderSize] = {};
    // Copies the magic without its NUL; the zeroed header supplies it, and extractArchive compares
    // it too.
    std::memcpy(header, archiveMagic, std::strlen(archiveMagic));
    putU32(header + 36, 10);
    putU32(header + 40, count);
    if (atStart) return writeAllAt(fd, header, sizeof header, 0);
    return w->put(header, sizeof header);
}

// ---- Reading ----

struct entryReader {
    // Shared by the callbacks explode calls while one member is unpacked. extractEntry fills it
    // from the record and judges the result by what is left in it.
    std::FILE* in = nullptr;
    std::uint64_t left = 0;  // compressed bytes of the member not yet handed out
    int out = -1;
    std::uint32_t crc = 0;
    std::uint64_t written = 0, limit = 0;
    bool writeError = false;
};

unsigned readMember(char* buffer, unsigned* size, void* param) {
    auto* r = static_cast<entryReader*>(param);
    // Reads no further than this member's compressed bytes: asked for 4096 with 100 left, it reads
    // 100. The stream then stands at the next record.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(*size, r->left));
    const std::size_t n = want ? std::fread(buffer, 1, want, r->in) : 0;
    r->left -= n;
    *size = static_cast<unsigned>(n);
    return *size;
}

void writeMember(char* buffer, unsigned* size, void* param) {
    auto* r = static_cast<entryReader*>(param);
    // Counted before the check, so that going past the limit stays visible afterwards. With a
    // limit of 10 and 8 written, a block of 4 makes 12 and is not written.
    r->written += *size;
    if (r->written > r->limit) return;  // refused by memberTooLarge before more is made
    r->crc = dcl::crc32(buffer, *size, r->crc);
    if (!writeAll(r->out, buffer, *size)) r->writeError = true;
}

// Given to explode as its test for stopping early: when the member has unpacked to more than its
// record says, or when the output can no longer be written.
bool memberTooLarge(void* param) {
    auto* r = static_cast<entryReader*>(param);
    return r->written > r->limit || r->writeError;
}

// The entry's name as a path below the target: '\' read as a separator; refused when empty,
// absolute, naming a drive, or holding an empty, "." or ".." component.
bool safeEntryName(const std::string& name, std::string& relative) {
    // The caller's string is changed even when the name is refused. "a\b.txt" becomes "a/b.txt"
    // and is accepted.
    relative = name;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    if (relative.empty() || relative.front() == '/' || relative.find(':') != std::string::npos) return false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t to = relative.find('/', from);
        const std::string part = relative.substr(from, to == std::string::npos ? std::string::npos : to - from);
        // Checked part by part, so "a/../b" is refused but "a..b" is not. A trailing slash leaves
        // an empty last part, so "sub/" is refused as well.
        if (part.empty() || part == "." || part == "..") return false;
        if (to == std::string::npos) return true;
        from = to + 1;
    }
}

// Unpacks the entry at the stream's current position. On success the stream stands at the next
// entry's record.
int extractEntry(archiveFile& archive, std::FILE* in, const std::string& target) {
    unsigned char raw[archiveRecordSize];
    if (std::fread(raw, 1, sizeof raw, in) != sizeof raw)
        return setSubject(archive, archFHeaderReadError, archive.archivePath);
    entryRecord record;
    record.load(raw);
    // The length comes from the archive, so it is checked before a buffer of that size is made.
    if (record.nameLength == 0 || record.nameLength > archiveMaxNameLength)
        return setSubject(archive, archFHeaderReadError, archive.archivePath);
    std::string name(record.nameLength, '\0');
    // The only NUL must be the last byte. "amp.sch" is stored with length 8, and strlen must give
    // 7.
    if (std::fread(name.data(), 1, name.size(), in) != name.size() || name.back() != '\0' ||
        std::strlen(name.c_str()) != name.size() - 1)
        return setSubject(archive, archFHeaderReadError, archive.archivePath);
    name.pop_back();
    std::string relative;
    // An entry that would land outside the folder (absolute, or climbing with "..") is refused by
    // its name, so that the user learns which entry of the archive it was.
    if (!safeEntryName(name, relative)) return setSubject(archive, archFHeaderReadError, name);
    // Missing parent folders are not created here, so a file below a folder needs that folder's
    // entry earlier in the archive or the folder already in place.
    const std::string path = target + "/" + relative;

    if (record.attributes & FILE_ATTRIBUTE_DIRECTORY) {
        struct stat st;
        // A folder that already exists is accepted, so an archive can be unpacked over an earlier
        // result. Since lstat does not follow links, a link to a folder is refused.
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return setSubject(archive, archTargetDirError, path);
        } else if (::mkdir(path.c_str(), 0777) != 0) {
            return setSubject(archive, archTargetDirError, path);
        }
    } else {
        entryReader r;
        r.in = in;
        r.left = record.compressedSize;
        r.limit = record.uncompressedSize;
        r.crc = 0xFFFFFFFFu;
        // A link placed where the file goes is not followed.
        r.out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (r.out < 0) return setSubject(archive, archTargetOpenError, path);
        int result = archOk;
        int exploded = dcl::ok;
        std::size_t unused = 0;
        // For an empty member nothing is exploded and written stays 0, so the checks below pass
        // only if the record also gives 0 as the uncompressed size.
        if (record.compressedSize != 0) exploded = dcl::explode(readMember, writeMember, &r, memberTooLarge, &unused);
        // Looked at first, because a write error also makes memberTooLarge stop explode. A full
        // disk would otherwise be reported as a damaged member.
        if (r.writeError) result = setSubject(archive, archTargetOpenError, path);
        // Compressed bytes after the stream's end code are as wrong as missing ones.
        else if (exploded != dcl::ok || r.left != 0 || unused != 0 || r.written != record.uncompressedSize)
            result = setSubject(archive, archExplodeError, path);
        else if (~r.crc != record.crc) result = setSubject(archive, archCrcError, path);
        // close may be the first call to report a failed write. An error found earlier is kept.
        if (::close(r.out) != 0 && result == archOk) result = setSubject(archive, archTargetOpenError, path);
        if (result != archOk) return result;
        if (record.attributes & FILE_ATTRIBUTE_READONLY) setFileReadOnly(path, true);
    }
    // Comes after the file is written and closed, as writing would change the time again.
    setFileWriteTime(path, record.writeTime);
    ++archive.entryCount;
    return archOk;
}

// An archive run killed in the middle leaves its unfinished file beside the archive it was making,
// under a temporary name (never the archive's). The next archive run in that folder removes every
// such file whose run has ended, whatever archive it was to become (of this kind: the same ending),
// so that nothing of a killed run stays beside the archives; the one for this name goes as the
// replacement opens.
void removeUnfinishedArchives(const std::string& target) {
    const std::size_t slash = target.find_last_of('/');
    if (slash == std::string::npos) return;
    // For a file directly under the root, such as "/x.arc", the part before the slash is empty, so
    // the folder has to be given as "/".
    const std::string folder = slash == 0 ? std::string("/") : target.substr(0, slash);
    const std::string own = target.substr(slash + 1), ending = extensionPart(own);
    // The ending is the mark by which archives of this kind are known, so without one nothing is
    // removed.
    if (ending.empty()) return;
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        std::string name;
        long writer = 0;
        while (const dirent* e = ::readdir(dir))
            if (plat::temporaryOf(e->d_name, name, writer) && name != own && name.size() > ending.size() &&
                extensionPart(name) == ending)
                names.push_back(name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    // Several killed runs may have left files for the same archive; one call for each name is
    // enough.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string& name : names) plat::removeStaleTemporaries(folder, name);
}

}  // namespace

// Builds the archive under a temporary name and gives it the real one only at commit. Each failure
// returns before that.
int createArchive(archiveFile& archive, const char* sourcePath, const char* archivePath, const char*) {
    archive.archivePath = archivePath ? archivePath : "";
    archive.subject.clear();
    archive.entryCount = 0;
    const std::string source = fullPath(sourcePath), target = fullPath(archivePath);
    // Compared before anything is opened or removed, so a source is not replaced by its own
    // archive.
    if (pathsEqual(source, target)) return setSubject(archive, archTargEqSrcError, archive.archivePath);
    if (!target.empty()) removeUnfinishedArchives(onDiskPath(target));
    plat::ReplaceFile out;
    if (target.empty() || out.open(onDiskPath(target)) != 0)
        return setSubject(archive, archArchOpenWError, archive.archivePath);
    WIN32_FIND_DATAA data;
    if (!findFileData(source, data)) return setSubject(archive, archSourceAttribError, source);
    // Neither the archive nor its replacement being written is packed into itself.
    archiveWriter w(archive, out.descriptor(), {target, out.temporaryPath()});
    if (!writeHeader(out.descriptor(), 0, false, &w))
        return setSubject(archive, archAHeaderWriteError, archive.archivePath);
    int result;
    // A folder is packed without an entry for itself, so its contents land directly in the target
    // on extraction. A single file becomes one entry under its own name.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) result = w.addDirectory(source, "");
    else result = w.addEntry(source, "", data);
    if (result != archOk) return result;
    // The entry count is known only now, so the header written at the start with 0 is overwritten.
    // Both steps must succeed before the commit.
    if (!w.flush() || !writeHeader(out.descriptor(), archive.entryCount, true, nullptr))
        return setSubject(archive, archAHeaderWriteError, archive.archivePath);
    if (out.commit() != 0) return setSubject(archive, archArchOpenWError, archive.archivePath);
    archive.subject = archive.archivePath;
    return archOk;
}

// The target folder must already exist. Extraction stops at the first bad entry; what was unpacked
// before it stays, and entryCount tells how many entries were finished.
int extractArchive(archiveFile& archive, const char* archivePath, const char* targetDirectory) {
    archive.archivePath = archivePath ? archivePath : "";
    archive.subject.clear();
    archive.entryCount = 0;
    std::string target = fullPath(targetDirectory);
    WIN32_FIND_DATAA data;
    if (target.empty() || !findFileData(target, data)) return setSubject(archive, archTargetAttribError, target);
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return setSubject(archive, archTargetNotDir, target);
    target = onDiskPath(target);
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    std::FILE* in = std::fopen(onDiskPath(fullPath(archivePath)).c_str(), "rb");
    if (!in) return setSubject(archive, archArchOpenRError, archive.archivePath);
    // The stream uses this buffer until it is closed, so the vector has to outlive the fclose
    // below.
    std::vector<char> buffer(1u << 16);
    std::setvbuf(in, buffer.data(), _IOFBF, buffer.size());
    unsigned char header[archiveHeaderSize];
    int result = archOk;
    // The comparison takes in the terminating NUL, so a header whose text merely begins with the
    // magic does not match.
    const auto magicIs = [&](const char* magic) { return std::memcmp(header, magic, std::strlen(magic) + 1) == 0; };
    if (std::fread(header, 1, sizeof header, in) != sizeof header ||
        !(magicIs(archiveMagic) || magicIs(archiveOldMagic))) {
        result = setSubject(archive, archAHeaderReadError, archive.archivePath);
    } else {
        const std::uint32_t count = getU32(header + 40);
        // The count is taken from the header as it stands. If it is higher than the entries
        // present, the next record cannot be read and extraction ends with an error.
        for (std::uint32_t i = 0; i < count && result == archOk; ++i) result = extractEntry(archive, in, target);
    }
    std::fclose(in);
    if (result == archOk) archive.subject = archive.archivePath;
    return result;
}
