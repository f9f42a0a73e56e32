#include "editor/foundation/zfile.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/base/atomicfile.h"
#include "platform/base/system.h"
#include "runtime/filenames.h"
#include "runtime/filequeries.h"
#include "runtime/strex.h"
#include "runtime/tokenizer.h"

namespace {

zfilePool* thePool = nullptr;

// The file whose next readLine may take the usual call's way without asking again (see
// zfile::readLine): open for reading, not last written, not inside a line, first in the pool.
// Every other call on a file or on the pool may change one of these, for that file or another, and
// forgets it; the next readLine asks again.
const zfile* lineReader = nullptr;
inline void forgetLineReader() { lineReader = nullptr; }

// A mode is a few letters, asked about on every line read: a plain look at them, not a search.
bool hasChar(const std::string& s, char c) {
    for (const char ch : s)
        if (ch == c) return true;
    return false;
}

// The mode handed to the C library: the access letter and "+" and "b" of ours ("t" means nothing
// on this system).
std::string stdioMode(const std::string& mode) {
    std::string m(1, mode.empty() ? 'r' : mode[0]);
    if (hasChar(mode, '+')) m += '+';
    if (hasChar(mode, 'b')) m += 'b';
    return m;
}

bool isReadMode(const std::string& mode) {
    std::string m;
    for (char c : mode) m += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return m == "r" || m == "rb" || m == "rt";
}

bool fileIsEmpty(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

// Where the first '\n' lies among the first `limit` bytes at `p` (`limit` when none does), and in
// *cr whether a '\r' comes before it: one look at the bytes for both, sixteen at a time where the
// processor compares them so, never past `limit`. The bytes looked at are copied to `copy` as
// they go by (up to and with the '\n'; perhaps some after it, never `limit` or more), so that a
// line found needs no copy of its own.
[[gnu::always_inline]] inline std::size_t lineEndIn(const char* p, std::size_t limit, bool* cr, char* copy) {
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i ret = _mm_set1_epi8('\r');
    for (; i + 16 <= limit; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + i), bytes);
        const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, ret)));
        if (lfs) {
            // No byte is both ends: the CRs before the first LF are those under its bit.
            if (crs & (lfs - 1u)) *cr = true;
            return i + static_cast<unsigned>(__builtin_ctz(lfs));
        }
        if (crs) *cr = true;
    }
#endif
    for (; i < limit; ++i) {
        copy[i] = p[i];
        if (p[i] == '\n') return i;
        if (p[i] == '\r') *cr = true;
    }
    return limit;
}

#ifdef __GLIBC__
// A line whose look saw a '\r' before its '\n' (`lf` bytes in): it ends at its first '\r'. Out of
// the usual call's way, as lines ended so are rare.
[[gnu::noinline, gnu::cold]] char* endAtFirstReturn(char* buffer, std::ptrdiff_t lf) {
    if (void* at = std::memchr(buffer, '\r', static_cast<std::size_t>(lf))) *static_cast<char*>(at) = '\0';
    else buffer[lf] = '\0';
    return buffer;
}

// Where the '\n' of the next line lies in the bytes the stream has already buffered, the bytes up
// to it copied to the buffer (with room for a terminator behind them): the stream then stands
// after the '\n', and *cr tells whether a '\r' comes before it. -1, the stream as it was, when the
// buffered bytes (or the first size - 1 of them) hold no '\n'.
[[gnu::always_inline]] inline std::ptrdiff_t takeBufferedLine(char* buffer, int size, std::FILE* fp, bool* cr) {
    char* next = fp->_IO_read_ptr;
    if (!next || fp->_IO_read_end <= next) return -1;
    const auto buffered = static_cast<std::size_t>(fp->_IO_read_end - next);
    const std::size_t limit = std::min(buffered, static_cast<std::size_t>(size - 1));
    const std::size_t lf = lineEndIn(next, limit, cr, buffer);
    if (lf >= limit) return -1;
    fp->_IO_read_ptr = next + lf + 1;
    return static_cast<std::ptrdiff_t>(lf);
}
#endif

// One line (or the first size - 1 bytes of it) into the buffer, as fgets_unlocked takes it: the
// line is looked for in the bytes the stream has already buffered and copied from there, as
// getc_unlocked takes them a byte at a time; only a line that runs past those bytes goes through
// fgets_unlocked, which refills the buffer. The stream's position moves exactly as fgets moves it,
// so tell, seek and parking see no difference. *cut tells that the piece filled the buffer and
// did not end its line. *length is the number of bytes copied where the stream's buffer held the
// whole line (its last byte is then the line's '\n'), 0 where fgets_unlocked took it; *cr then
// tells whether a '\r' comes before that '\n'.
char* takeLine(char* buffer, int size, std::FILE* fp, bool* cut, std::size_t* length, bool* cr) {
    *length = 0;
    *cr = false;
#ifdef __GLIBC__
    bool crBefore = false;
    if (const std::ptrdiff_t lf = takeBufferedLine(buffer, size, fp, &crBefore); lf >= 0) {
        const auto n = static_cast<std::size_t>(lf) + 1;
        buffer[n] = '\0';
        *cut = false;
        *length = n;
        *cr = crBefore;
        return buffer;
    }
#endif
    // The last byte of the buffer tells whether the piece filled it: it is the terminator only
    // then, whatever bytes the line holds.
    buffer[size - 1] = '\x01';
    if (!fgets_unlocked(buffer, size, fp)) return nullptr;
    *cut = buffer[size - 1] == '\0' && buffer[size - 2] != '\n';
    return buffer;
}

bool isSep(char c) { return c == '/' || c == '\\'; }

bool hasDriveLetter(const char* p) {
    return ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':';
}

// Where the file name of a path text begins: after the last separator, else after a drive.
size_t fileNameStart(const std::string& p) {
    size_t s = p.find_last_of("/\\");
    if (s != std::string::npos) return s + 1;
    return p.size() >= 2 && hasDriveLetter(p.c_str()) ? 2 : 0;
}

bool hasExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot != std::string::npos && dot >= fileNameStart(name);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The pool

zfilePool& zfilePool::instance() {
    if (!thePool) thePool = new zfilePool;
    return *thePool;
}

void zfilePool::destroyAll() {
    forgetLineReader();
    if (!thePool) return;
    while (thePool->files.head) delete static_cast<zfile*>(thePool->files.head->data);
    delete thePool;
    thePool = nullptr;
}

void zfilePool::add(zfile* file) {
    forgetLineReader();
    files.prepend(file);
}

void zfilePool::remove(zfile* file) {
    forgetLineReader();
    list2pPos pos = nullptr;
    if (files.find(file, pos)) files.removeAt(pos);
}

bool zfilePool::parkOldest() {
    forgetLineReader();
    for (list2pNode* n = files.tail; n; n = n->prev) {
        auto* f = static_cast<zfile*>(n->data);
        if (f->state_ == zfile::stateOpen) {
            f->park();
            return true;
        }
    }
    return false;
}

zfile* zfilePool::findHolder(const pathName& path, const zfile* skip) const {
    for (list2pNode* n = files.head; n; n = n->next) {
        auto* f = static_cast<zfile*>(n->data);
        if (f != skip && f->state_ != zfile::stateClosed && f->samePath(path)) return f;
    }
    return nullptr;
}

bool zfilePool::ensureOpen(zfile* file, bool keepWrite) {
    forgetLineReader();
    if (files.head && files.head->data != file) {
        list2pPos pos = nullptr;
        if (files.find(file, pos)) files.moveToFront(pos);
    }
    if (file->state_ == zfile::stateFailed) return false;
    if (file->state_ != zfile::stateParked) return true;
    if (openCount >= zfileOpenLimit && !parkOldest()) return false;
    if (!keepWrite) {
        size_t w = file->mode_.find('w');
        if (w != std::string::npos) file->mode_[w] = 'a';
    }
    if (!file->openStream(false)) {
        file->state_ = zfile::stateFailed;
        return false;
    }
    ++openCount;
    file->state_ = zfile::stateOpen;
    if (zfile::modeCanRead(file->mode_) && std::fseek(file->fp_, file->parkedPosition_, SEEK_SET) != 0) {
        file->closeStream();
        --openCount;
        file->state_ = zfile::stateFailed;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// zfile

int zfile::modeCanRead(const std::string& mode) { return hasChar(mode, 'r') || hasChar(mode, '+') ? 1 : 0; }

int zfile::modeCanWrite(const std::string& mode) {
    return hasChar(mode, '+') || hasChar(mode, 'w') || hasChar(mode, 'a') ? 1 : 0;
}

std::string zfile::diskPath() const { return path_.path.empty() ? std::string() : fileSpec(path_.path).onDisk(); }

zfile::zfile(const pathName& path, const char* mode, int* error) : path_(path) {
    forgetLineReader();
    std::string requested = mode ? mode : "";
    mode_ = requested;
    if (error) *error = 0;
    zfilePool& pool = zfilePool::instance();

    // The check of the name finds the file's path on the disk on its way: the stream opens that
    // path rather than looking for the file once more.
    std::string onDisk;
    if (fileSpec(path_.path).isValidName(nullptr, &onDisk) != 1) {
        state_ = stateFailed;
        shareKind_ = openFailed;
        if (error) *error = msgDirectoryMissing;
        return;
    }

    // Other holders of the path. A writer among them keeps the file: this one fails instead of
    // taking the file away from it half-way through its output.
    bool twins = false;
    for (list2pNode* n = pool.files.head; n; n = n->next) {
        auto* f = static_cast<zfile*>(n->data);
        if (f->state_ != stateClosed && f->state_ != stateFailed && f->samePath(path_) && !isReadMode(f->mode_)) {
            state_ = stateFailed;
            shareKind_ = openFailed;
            mode_ = requested.substr(0, 3);
            if (error) *error = msgFileAlreadyOpen;
            pool.add(this);
            return;
        }
    }
    for (list2pNode* n = pool.files.head; n; n = n->next) {
        auto* f = static_cast<zfile*>(n->data);
        if (f->state_ == stateClosed || !f->samePath(path_)) continue;
        f->park();
        if (isReadMode(f->mode_)) f->shareKind_ = sharedReader;
        twins = true;
    }
    if (twins) {
        shareKind_ = sharedReader;
        mode_ = hasChar(requested, 'b') ? "rb" : "rt";
    }

    if (pool.openCount >= zfileOpenLimit) pool.parkOldest();
    if (!path_.path.empty() && openStream(false, &onDisk)) {
        state_ = stateOpen;
        ++pool.openCount;
    } else {
        state_ = stateFailed;
        shareKind_ = openFailed;
    }
    mode_ = mode_.substr(0, 3);
    pool.add(this);
}

// Opens the stream for the mode: a rewrite (a "w" mode, or `rewrite`) on a new temporary file
// beside the file; a file with a rewrite in progress on that temporary file; else the file.
bool zfile::openStream(bool rewrite, const std::string* onDisk) {
    const std::string target = onDisk ? *onDisk : diskPath();
    const std::string how = stdioMode(mode_);
    if (target.empty()) return false;
    if (hasChar(mode_, 'w') || rewrite) {
        // What the editor writes is never written through a link: a link at the name gives way to
        // the new file (the replacement's rule), so it is looked at, not through.
        struct stat st {};
        const bool found = ::lstat(target.c_str(), &st) == 0;
        const bool link = found && S_ISLNK(st.st_mode);
        const bool exists = found && !link;
        if (exists && !S_ISREG(st.st_mode)) {
            // A device or pipe is written as it is; there is nothing to replace.
            fp_ = std::fopen(target.c_str(), how.c_str());
            return fp_ != nullptr;
        }
        if (exists && (((st.st_mode & 0222) == 0) || ::access(target.c_str(), W_OK) != 0)) return false;
        auto next = std::make_unique<plat::ReplaceFile>();
        const int dupFd = next->open(target) == 0 ? ::fcntl(next->descriptor(), F_DUPFD_CLOEXEC, 0) : -1;
        if (dupFd < 0) {
            // No new file can be made beside it (a folder the user may not write): write in place,
            // unless the name is a link, which would lead the bytes elsewhere.
            if (!rewrite && !link) {
                fp_ = std::fopen(target.c_str(), how.c_str());
                if (fp_ && !exists) ownsFile_ = true;
            }
            return fp_ != nullptr;
        }
        // The stream writes through a descriptor of its own, which parking may close; the
        // replacement opens its temporary file again when it commits.
        next->closeDescriptor();
        // The new file is empty already: "w" becomes "r+", which the descriptor allows.
        std::string fdMode = how;
        if (fdMode[0] == 'w') {
            fdMode[0] = 'r';
            if (!hasChar(fdMode, '+')) fdMode.insert(1, "+");
        }
        fp_ = ::fdopen(dupFd, fdMode.c_str());
        if (!fp_) {
            ::close(dupFd);
            return false;  // `next` goes, and its temporary file with it
        }
        if (how[0] == 'a') std::fseek(fp_, 0, SEEK_END);
        rewrite_ = std::move(next);  // a rewrite made before is abandoned
        if (!exists) ownsFile_ = true;
        lastWasWrite_ = false;
        return true;
    }
    if (rewrite_) {
        fp_ = std::fopen(rewrite_->temporaryPath().c_str(), how.c_str());
        return fp_ != nullptr;
    }
    // Whether the file was there matters only to a stream that may write it (a file it makes is
    // its own): a file opened to be read is not looked for once more.
    const bool writes = modeCanWrite(mode_);
    const bool existed = writes && fileSpec(path_.path).exists() == 1;
    fp_ = std::fopen(target.c_str(), how.c_str());
    if (fp_ && !existed && writes) ownsFile_ = true;
    if (fp_ && !writes) bufferWholeFile();
    lastWasWrite_ = false;
    return fp_ != nullptr;
}

// A small file only read gets a buffer of its size: a design's header is read, its length asked
// (size(), no seek) and its pages read from the start, and with the whole file in the buffer those
// seeks stay inside it and the file comes in one read instead of one for every 4 KB. A larger file
// keeps the usual buffer, which is all a design held open through a run should hold of it.
void zfile::bufferWholeFile() {
    constexpr off_t limit = off_t(64) << 10;
    struct stat st {};
    if (::fstat(::fileno(fp_), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= BUFSIZ || st.st_size >= limit) return;
    const auto size = static_cast<std::size_t>(st.st_size) + 1;
    if (readBufferSize_ < size) {
        readBuffer_.reset(new char[size]);  // no need to clear what the read fills
        readBufferSize_ = size;
    }
    std::setvbuf(fp_, readBuffer_.get(), _IOFBF, readBufferSize_);
}

void zfile::closeStream() {
    if (fp_) std::fclose(fp_);
    fp_ = nullptr;
}

void zfile::dropRewrite() { rewrite_.reset(); }

std::string zfile::pendingTemp() const { return rewrite_ ? rewrite_->temporaryPath() : std::string(); }

// Puts the new contents of a rewrite in place of the file (atomicfile.h: flushed to the disk, the
// old file's permissions or a new file's usual ones, renamed over it). 801 when that failed; the
// temporary file is then still there.
int zfile::commitRewrite() {
    if (!rewrite_) return 0;
    if (fp_ && std::fflush(fp_) != 0) return msgDiskWriteFailed;
    if (rewrite_->commit() != 0) return msgDiskWriteFailed;
    rewrite_.reset();
    return 0;
}

// A shared file that goes away gives the path back: with `all`, to every other reader; else only
// when exactly one other reader is left.
void zfile::releaseTwins(bool all) {
    forgetLineReader();
    if (shareKind_ != sharedReader || !thePool) return;
    int n = 0;
    zfile* only = nullptr;
    for (list2pNode* node = thePool->files.head; node; node = node->next) {
        auto* f = static_cast<zfile*>(node->data);
        if (f == this || f->state_ == stateClosed || f->shareKind_ != sharedReader || !f->samePath(path_)) continue;
        ++n;
        only = f;
        if (all) {
            f->shareKind_ = notShared;
            if (f->state_ == stateFailed) f->state_ = stateParked;
        }
    }
    if (!all && n == 1) {
        only->shareKind_ = notShared;
        if (only->state_ == stateFailed) only->state_ = stateParked;
    }
}

zfile::~zfile() {
    forgetLineReader();
    const int was = state_;
    if (thePool) {
        thePool->remove(this);
        if (was == stateOpen) --thePool->openCount;
    }
    releaseTwins(false);
    if (was == stateFailed || was == stateClosed) {
        closeStream();
        dropRewrite();
        return;
    }
    if (fp_) std::fflush(fp_);
    if (rewrite_) {
        // Nothing written to a file this object made: no new file at all. Otherwise the output
        // replaces the file, or, when that fails, the old file stays whole.
        if (ownsFile_ && fileIsEmpty(pendingTemp())) dropRewrite();
        else if (commitRewrite() != 0) dropRewrite();
    }
    closeStream();
    // Only a file this object made for its output, and which stayed empty, goes; never a file
    // that was only read or that existed before.
    if (ownsFile_) {
        const std::string p = diskPath();
        if (!p.empty() && fileIsEmpty(p)) ::unlink(p.c_str());
    }
}

int zfile::close() {
    forgetLineReader();
    int rc = 0;
    if (thePool) {
        thePool->remove(this);
        if (state_ == stateOpen) --thePool->openCount;
    }
    if (fp_ && std::fflush(fp_) != 0) rc = msgDiskWriteFailed;
    if (rewrite_) {
        if (state_ == stateFailed) {
            dropRewrite();
        } else if (commitRewrite() != 0) {
            rc = msgDiskWriteFailed;
            dropRewrite();
        }
    }
    if (fp_ && std::fclose(fp_) != 0) rc = msgDiskWriteFailed;
    fp_ = nullptr;
    releaseTwins(true);
    shareKind_ = notShared;
    state_ = stateClosed;
    return rc;
}

bool zfile::bringBack(bool keepWrite) { return zfilePool::instance().ensureOpen(this, keepWrite) && fp_; }

// An update stream must be positioned between output and input.
void zfile::switchTo(bool writing) {
    forgetLineReader();
    if (writing != lastWasWrite_ && (hasChar(mode_, '+'))) std::fseek(fp_, 0, SEEK_CUR);
    lastWasWrite_ = writing;
}

int zfile::park() {
    forgetLineReader();
    if (state_ != stateOpen) return 0;
    int rc = 0;
    parkedPosition_ = 0;
    if (modeCanRead(mode_)) {
        long pos = std::ftell(fp_);
        parkedPosition_ = pos < 0 ? 0 : pos;
    }
    if (std::fclose(fp_) != 0) rc = msgDiskWriteFailed;
    fp_ = nullptr;
    if (thePool) --thePool->openCount;
    state_ = stateParked;
    return rc;
}

char* zfile::readLine(char* buffer, int size, int* error, int raw) {
#ifdef __GLIBC__
    // The usual call, a line read after a line of a file open for reading, first in the pool, whose
    // stream holds the whole line: what readLineInSteps does then, without the steps that do
    // nothing then (a design's read is mostly this call). The file's state is asked once for a run
    // of such calls (lineReader).
    if (this != lineReader && state_ == stateOpen && mode_[0] == 'r' && !lastWasWrite_ && !midLine_ && fp_ && thePool &&
        thePool->files.head && thePool->files.head->data == this)
        lineReader = this;
    if (this == lineReader && buffer && size >= 2) {
        bool cr = false;
        if (const std::ptrdiff_t lf = takeBufferedLine(buffer, size, fp_, &cr); lf >= 0) {
            skippingLine_ = false;
            // A line the steps skip ('#', Ctrl-Z, a line feed, or nothing before its end) leaves
            // them the next.
            const char first = buffer[0];
            if (raw || (first != '#' && first != 26 && first != '\n' && first != '\r' && first != '\0')) {
                if (error) *error = 0;
                if (raw) {
                    buffer[lf + 1] = '\0';
                } else if (cr) {
                    return endAtFirstReturn(buffer, lf);
                } else {
                    buffer[lf] = '\0';
                }
                return buffer;
            }
        }
    }
#endif
    return readLineInSteps(buffer, size, error, raw);
}

char* zfile::readLineInSteps(char* buffer, int size, int* error, int raw) {
    forgetLineReader();
    for (;;) {
        if (error) *error = 0;
        // A file read line after line is open and first in the pool already: bringBack would
        // find nothing to do.
        const bool current =
            state_ == stateOpen && fp_ && thePool && thePool->files.head && thePool->files.head->data == this;
        if (!current && !bringBack(false)) {
            if (error) *error = msgCannotReopen;
            return nullptr;
        }
        if (!hasChar(mode_, 'r') && !hasChar(mode_, '+')) {
            if (error) *error = msgReadImproperMode;
            return nullptr;
        }
        if (!buffer || size < 2) return nullptr;
        // Reading after reading needs no switch.
        if (lastWasWrite_) switchTo(false);
        // The stream is this object's alone, so its lock is not taken, and the line comes out of
        // the stream's buffer in one search for its end and one copy (a design's read is mostly
        // this call).
        bool cut = false;
        bool cr = false;
        std::size_t length = 0;
        if (!takeLine(buffer, size, fp_, &cut, &length, &cr)) {
            midLine_ = skippingLine_ = false;
            return nullptr;
        }
        const bool continuation = midLine_;
        midLine_ = cut;
        if (raw) {
            skippingLine_ = false;
            return buffer;
        }
        if (continuation) {
            if (skippingLine_) {
                skippingLine_ = midLine_;
                continue;
            }
        } else if (buffer[0] == '#' || buffer[0] == 26 || buffer[0] == '\n') {
            skippingLine_ = midLine_;
            continue;
        }
        skippingLine_ = false;
        // The line ends at its first '\r' or '\n'. A line taken whole from the stream's buffer has
        // its '\n' as its last byte, and the look for it told whether a '\r' comes first.
        if (length) {
            if (void* at = cr ? std::memchr(buffer, '\r', length) : nullptr) *static_cast<char*>(at) = '\0';
            else buffer[length - 1] = '\0';
        } else {
            if (char* cr = std::strchr(buffer, '\r')) *cr = '\0';
            if (char* lf = std::strchr(buffer, '\n')) *lf = '\0';
        }
        if (buffer[0] == '\0') continue;
        return buffer;
    }
}

int zfile::getChar() {
    if (!bringBack(false)) return msgCannotReopen;
    if (!modeCanRead(mode_)) return msgReadImproperMode;
    switchTo(false);
    midLine_ = skippingLine_ = false;
    int c = std::getc(fp_);
    return c == EOF ? -1 : c;
}

int zfile::read(void* buffer, std::size_t itemSize, std::size_t itemCount, unsigned* countRead) {
    if (countRead) *countRead = 0;
    if (!bringBack(false)) return msgCannotReopen;
    if (!modeCanRead(mode_)) return msgReadImproperMode;
    switchTo(false);
    midLine_ = skippingLine_ = false;
    std::size_t n = buffer ? std::fread(buffer, itemSize, itemCount, fp_) : 0;
    if (countRead) *countRead = static_cast<unsigned>(n);
    return 0;
}

int zfile::write(const void* buffer, std::size_t itemSize, std::size_t itemCount) {
    if (!bringBack(false)) return msgCannotReopen;
    if (shareKind_ == sharedReader || !modeCanWrite(mode_)) return msgReadImproperMode;
    switchTo(true);
    if (itemCount == 0 || itemSize == 0) return 0;
    if (!buffer || std::fwrite(buffer, itemSize, itemCount, fp_) < itemCount) return msgDiskWriteFailed;
    return 0;
}

int zfile::printf(const char* format, ...) {
    if (!bringBack(false)) return msgCannotReopen;
    if (shareKind_ == sharedReader || !modeCanWrite(mode_)) return msgWriteImproperMode;
    if (!format) return 0;
    switchTo(true);
    va_list args;
    va_start(args, format);
    int n = std::vfprintf(fp_, format, args);
    va_end(args);
    return n < 0 ? msgDiskWriteFailed : 0;
}

int zfile::putBytes(const char* bytes, std::size_t count) {
    if (!bringBack(false)) return msgCannotReopen;
    if (shareKind_ == sharedReader || !modeCanWrite(mode_)) return msgWriteImproperMode;
    switchTo(true);
    if (count == 0) return 0;
    return bytes && std::fwrite(bytes, 1, count, fp_) == count ? 0 : msgDiskWriteFailed;
}

void zfileLine::spill() {
    if (!failed_ && used_) failed_ = file_ ? file_->putBytes(buffer_, used_) : 0;
    used_ = 0;
}

zfileLine& zfileLine::appendSpilling(std::string_view s) {
    while (!s.empty()) {
        if (used_ == sizeof buffer_) spill();
        const std::size_t n = std::min(s.size(), sizeof buffer_ - used_);
        std::memcpy(buffer_ + used_, s.data(), n);
        used_ += n;
        s.remove_prefix(n);
    }
    return *this;
}

int zfileLine::end() {
    if (!failed_ && !file_) return 0;
    if (!failed_ && used_ == 0) failed_ = file_->putBytes(buffer_, 0);  // the mode checks of an empty printf
    spill();
    return failed_;
}

int zfile::seek(long offset, int origin) {
    if (!bringBack(false)) return msgCannotReopen;
    if (!modeCanRead(mode_)) return msgReadImproperMode;
    midLine_ = skippingLine_ = false;
    lastWasWrite_ = false;
    return std::fseek(fp_, offset, origin) == 0 ? 0 : msgSeekFailed;
}

int zfile::tell(long* position) {
    if (!bringBack(false)) return msgCannotReopen;
    if (!modeCanRead(mode_)) return msgReadImproperMode;
    long p = std::ftell(fp_);
    if (p < 0) return msgTellFailed;
    if (position) *position = p;
    return 0;
}

int zfile::size(long* bytes) {
    if (!bringBack(false)) return msgCannotReopen;
    if (!modeCanRead(mode_)) return msgReadImproperMode;
    // Output still in the buffer belongs to the file's length, as a seek to the end would count it.
    if (lastWasWrite_ && std::fflush(fp_) != 0) return msgDiskWriteFailed;
    struct stat st {};
    if (::fstat(::fileno(fp_), &st) != 0 || !S_ISREG(st.st_mode)) return msgTellFailed;
    if (bytes) *bytes = static_cast<long>(st.st_size);
    return 0;
}

int zfile::flush() {
    forgetLineReader();
    if (state_ != stateOpen || !fp_) return 0;
    return std::fflush(fp_) == 0 ? 0 : msgDiskWriteFailed;
}

int zfile::copyFrom(zfile* source, long count) {
    if (!source) return msgBackupBadFile;
    if (count == 0) {
        long size = 0;
        int rc = source->seek(0, SEEK_END);
        if (rc == 0) rc = source->tell(&size);
        if (rc == 0) rc = source->seek(0, SEEK_SET);
        if (rc != 0) return rc;
        count = size + 1;
    }
    char block[2048];
    while (count >= 1) {
        if (!source->bringBack(false)) return msgCannotReopen;
        if (!modeCanRead(source->mode_)) return msgReadImproperMode;
        source->switchTo(false);
        // Never more than is to be copied, so that the source stands just after the copied bytes.
        const std::size_t want =
            count < static_cast<long>(sizeof block) ? static_cast<std::size_t>(count) : sizeof block;
        const std::size_t got = std::fread(block, 1, want, source->fp_);
        if (got == 0) break;
        if (!bringBack(false)) return msgCannotReopen;
        if (shareKind_ == sharedReader || !modeCanWrite(mode_)) return msgReadImproperMode;
        switchTo(true);
        if (std::fwrite(block, 1, got, fp_) < got) return msgDiskWriteFailed;
        count -= static_cast<long>(got);
    }
    return 0;
}

int zfile::reopenEmpty() {
    forgetLineReader();
    if (shareKind_ == sharedReader || !modeCanWrite(mode_)) return msgPreviousOpenError;
    zfilePool& pool = zfilePool::instance();
    if (state_ == stateFailed) {
        if (pool.findHolder(path_, this)) return msgPreviousOpenError;
        if (fp_) state_ = stateParked;
    }
    if (!bringBack(true)) return msgCannotReopen;
    closeStream();
    // The empty file is a new rewrite: the old contents stay on the disk until it replaces them.
    if (!openStream(true)) {
        --pool.openCount;
        state_ = stateFailed;
        return msgPreviousOpenError;
    }
    parkedPosition_ = 0;
    midLine_ = skippingLine_ = false;
    return 0;
}

int zfile::setMode(const char* mode) {
    forgetLineReader();
    if (shareKind_ == sharedReader) return msgPreviousOpenError;
    const std::string wanted = std::string(mode ? mode : "").substr(0, 3);
    zfilePool& pool = zfilePool::instance();
    if (wanted == mode_) return bringBack(false) ? 0 : msgCannotReopen;
    if (state_ == stateFailed) {
        if (pool.findHolder(path_, this)) return msgPreviousOpenError;
        state_ = stateParked;
    }
    mode_ = wanted;
    if (state_ == stateOpen) {
        if (fp_) std::fflush(fp_);
        closeStream();
        --pool.openCount;
        state_ = stateParked;
    }
    // What was written so far is the file the new mode works on.
    if (commitRewrite() != 0) {
        dropRewrite();
        state_ = stateFailed;
        return msgCannotReopen;
    }
    parkedPosition_ = 0;
    midLine_ = skippingLine_ = false;
    return bringBack(true) ? 0 : msgCannotReopen;
}

std::string& zfile::fileName(std::string& out) const {
    path_.fileName(out);
    return out;
}

int zfile::samePath(const pathName& other) const {
    return strEx(path_.path).comparePathNoCase(other.path.c_str()) == 0 ? 1 : 0;
}

// The register starts at 0xFFFFFFFF and is returned without a final inversion. Per byte: the
// byte is XORed in and the register shifted right once; when the bit shifted out was set, the
// register is shifted once more and then stepped seven times with the polynomial 0xEDB88320,
// and stepped once more at the end. Files written by earlier versions carry this value, so it
// must stay exactly as it is, although it is not the published CRC-32.
std::uint32_t zfile::checksum(long offset) {
    if (!bringBack(false) || std::fseek(fp_, offset, SEEK_SET) != 0) return 0;
    midLine_ = skippingLine_ = false;
    lastWasWrite_ = false;
    std::uint32_t reg = checksumStart;
    unsigned char block[1024];
    for (;;) {
        std::size_t n = std::fread(block, 1, sizeof block, fp_);
        if (n == 0) break;
        reg = checksumBytes(reg, block, n);
    }
    return reg;
}

namespace {

// One byte of the checksum, bit by bit, as it has always been computed.
constexpr std::uint32_t checksumStep(std::uint32_t reg) {
    constexpr std::uint32_t poly = 0xEDB88320u;
    const bool low = reg & 1u;
    reg >>= 1;
    if (!low) return reg;
    reg >>= 1;
    for (int k = 0; k < 7; ++k) {
        if (reg & 1u) reg ^= poly;
        reg >>= 1;
    }
    if (reg & 1u) reg ^= poly;
    return reg;
}

// Whether a step XORs the polynomial in, and where, is decided by the register's low ten bits
// alone (an odd register is shifted nine times, each XOR keyed to the bit then lowest); the bits
// above are only shifted. So a register steps to (reg >> 9) ^ steps[reg & 1023] when odd and to
// reg >> 1 when even (its row holds 0): one table look-up a byte, and no branch on the data, whose
// low bit is as good as random and would be mispredicted about every second byte.
struct checksumTable {
    std::uint32_t steps[1024];
    constexpr checksumTable() : steps() {
        for (std::uint32_t low = 1; low < 1024; low += 2) steps[low] = checksumStep(low) ^ (low >> 9);
    }
};
constexpr checksumTable byteSteps;

}  // namespace

std::uint32_t checksumBytes(std::uint32_t reg, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        reg ^= bytes[i];
        const std::uint32_t shift = 1u + ((reg & 1u) << 3);
        reg = (reg >> shift) ^ byteSteps.steps[reg & 1023u];
    }
    return reg;
}

// ---------------------------------------------------------------------------------------------
// Free functions

int openTempZfile(const char* mode, zfile** out, const char* directory, const char* name, const char* prefix,
                  const char* extension) {
    if (out) *out = nullptr;
    if (!out || !mode || !*mode) return msgCannotOpenTemp;
    fileSpec made;
    if (makeUniqueFileName(made, prefix, directory, name, extension, 1) != 0) return msgCannotOpenTemp;
    auto* file = new zfile(pathName(made.path), mode);
    if (file->state() == zfile::stateFailed) {
        delete file;
        ::unlink(made.onDisk().c_str());
        return msgCannotOpenTemp;
    }
    file->ownsFile_ = true;  // made for this object: it goes when it stays empty
    *out = file;
    return 0;
}

namespace {

// A folder that backups can go to: an existing folder the user may write, or a new one (0755).
// `made` is set when the folder was made here, so that a copy that fails can take it away again.
bool usableBackupFolder(const std::string& folder, bool* made) {
    if (folder.empty()) return false;
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK) == 0;
    *made = ::mkdir(folder.c_str(), 0755) == 0;
    return *made;
}

}  // namespace

int saveBackupCopy(zfile& file, const pathName& backupDirectory) {
    if (file.state_ == zfile::stateFailed) return 1;
    std::string folder;
    // The folder the copy may go below: a folder the user named is his to lead anywhere; BACKUP
    // beside the design is the program's, and a link in its place would carry the copy elsewhere.
    std::string within;
    bool made = false;
    if (!backupDirectory.path.empty()) {
        const std::string configured = fileSpec(backupDirectory.path).onDisk();
        if (usableBackupFolder(configured, &made)) folder = within = configured;
    }
    if (folder.empty()) {
        const std::string cwd = plat::currentFolder();
        if (cwd.empty()) return 1;
        within = cwd;
        folder = (cwd == "/" ? std::string() : cwd) + "/BACKUP";
        if (!usableBackupFolder(folder, &made)) return 1;
    }
    std::string name;
    file.fileName(name);
    const std::string backup = folder + "/" + name;

    file.park();
    // The copy is of the file on the disk: a rewrite in progress has not replaced it yet.
    const std::string source = file.diskPath();
    struct stat st {};
    std::string bytes;
    if (source.empty() || ::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        plat::readWholeFile(source, bytes) != 0)
        return msgCannotOpenFile;
    // A private file's copy is private too; any other follows the umask.
    const plat::NewFile access = (st.st_mode & 077) == 0 ? plat::NewFile::privateToUser : plat::NewFile::followUmask;
    int rc = plat::writeFileAtomic(backup, bytes, access, plat::Flush::toDisk, plat::Links::replaced, within);
    if (rc != 0) {
        // A folder made for this copy goes with the copy that failed (only while it is empty).
        if (made) ::rmdir(folder.c_str());
        if (rc == EACCES || rc == EPERM) return msgBackupPermission;
        if (rc == EBADF) return msgBackupBadFile;
        if (rc == ENOSPC || rc == EDQUOT || rc == EIO) return msgDiskWriteFailed;
        return msgBackupCannotWrite;  // also a link in BACKUP's place (ELOOP)
    }
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, backup.c_str(), times, 0);
    zfilePool::instance().ensureOpen(&file, false);
    return 0;
}

int findInSearchPath(const char* firstDir, const char* dirList, const char* name, const char* defaultExtension,
                     pathName& out) {
    if (!name) return 0;
    std::string n = name;
    size_t dots = 0;
    while (dots < n.size() && n[dots] == '.') ++dots;
    if (dots >= 3) {
        std::string rest = n.substr(dots);
        if (!rest.empty() && isSep(rest[0])) rest.erase(0, 1);
        std::string up;
        for (size_t i = 1; i < dots; ++i) up += "..\\";
        n = up + rest;
    }
    if (defaultExtension && *defaultExtension && !hasExtension(n)) {
        if (defaultExtension[0] != '.') n += '.';
        n += defaultExtension;
    }
    if (isRelativePath(n.c_str()) == 0) {
        out = pathName(n);
        return fileSpec(n).isFile() == 1 ? 1 : 0;
    }
    std::string dirs = std::string(firstDir ? firstDir : "") + ";" + (dirList ? dirList : "");
    tokenizer split(dirs.c_str(), ";", 1, "\"");
    for (int i = 0; i < split.count; ++i) {
        std::string dir = split.getToken(i);
        if (dir.empty()) continue;
        std::string candidate = dir + "\\" + n;
        if (fileSpec(candidate).isFile() == 1) {
            out = pathName(candidate);
            return 1;
        }
    }
    out = pathName(n);
    return 0;
}

int fileAccessible(const fileSpec& file, int accessMode) {
    if (file.path.empty() || file.isValidName(nullptr) != 1) return 0;
    fileStatus st;
    if (file.stat(&st) != 0) return 0;
    if (st.size == 0) return 0;  // an empty file counts as not there, and is left alone
    int how = F_OK;
    if (accessMode & 2) how |= W_OK;
    if (accessMode & 4) how |= R_OK;
    return ::access(file.onDisk().c_str(), how) == 0 ? 1 : 0;
}

int isRelativePath(const char* path) {
    if (!path) return 1;
    if (hasDriveLetter(path)) return 0;
    // Two leading separators name a share; on this system one already names the root.
    return isSep(path[0]) ? 0 : 1;
}

int isInvalidFileName(const char* path) {
    if (!path || !*path) return 0;
    return fileSpec(path).isValidName(nullptr) == 0 ? 1 : 0;
}

namespace {

char* copyPart(const char* path, char* buffer, int size, bool directory) {
    if (!path || !*path || !buffer || size <= 0) return nullptr;
    const std::string p = path;
    const size_t start = fileNameStart(p);
    const std::string part = directory ? p.substr(0, start) : p.substr(start);
    if (static_cast<int>(part.size()) >= size) return nullptr;
    std::memcpy(buffer, part.c_str(), part.size() + 1);
    return buffer;
}

}  // namespace

char* copyFileNamePart(const char* path, char* buffer, int size) { return copyPart(path, buffer, size, false); }

char* copyDirectoryPart(const char* path, char* buffer, int size) { return copyPart(path, buffer, size, true); }
