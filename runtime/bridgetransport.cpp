#include "runtime/bridgetransport.h"

#include "platform/base/namedmutex.h"
#include "platform/base/shm.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

bridgeLinkState linkState;
plat::SharedBlock block;
plat::NamedMutex mapMutex;
// Heap copies bridgeReceive handed out and bridgeReleaseRecord has not taken back.
std::vector<ipcRecord*> heapCopies;

constexpr int kMutexWaitMs = 5000;
constexpr int kAllocScans = 100;
constexpr std::size_t kTextArea = sizeof(ipcRecord::text);

unsigned char* base() { return static_cast<unsigned char*>(block.data()); }
unsigned char* slotMap() { return base(); }
std::uint32_t* owners() { return reinterpret_cast<std::uint32_t*>(base() + ipcSlotsEnd); }

bool inBridge() { return linkState.ownId == 0; }

// Where long texts go: the user's temporary folder, or the current one when there is none.
std::string spillFolder() {
    const std::string folder = plat::tempFolder();
    return folder.empty() ? std::string(".") : folder;
}

// The index of a slot, or -1 for a pointer that is no slot's start.
int slotIndex(const ipcRecord* record) {
    if (!block.isOpen() || !record) return -1;
    const auto* p = reinterpret_cast<const unsigned char*>(record);
    if (p < base() + ipcMapSize || p >= base() + ipcSlotsEnd) return -1;
    const std::size_t off = static_cast<std::size_t>(p - base()) - ipcMapSize;
    if (off % ipcSlotSize != 0) return -1;
    return static_cast<int>(off / ipcSlotSize);
}

ipcRecord* slot(int index) {
    return reinterpret_cast<ipcRecord*>(base() + ipcMapSize + static_cast<std::size_t>(index) * ipcSlotSize);
}

bool lockMap() {
    const plat::WaitResult r = mapMutex.wait(kMutexWaitMs);
    // An owner that died while holding the lock left at most one map byte half-written, which is
    // one byte: the map is sound.
    return r == plat::WaitResult::Acquired || r == plat::WaitResult::Abandoned;
}

// Who frees a slot this program takes: its own id, or in the bridge its window.
DWORD ownIdentity() {
    if (linkState.ownId != 0 && linkState.ownId != 0xFFFFFFFFu) return linkState.ownId;
    return linkState.bridgeWindow;
}

// An owner whose liveness can be asked: a window of a process that has joined the others.
bool checkableOwner(DWORD owner) {
    const unsigned part = plat::handleProcessPart(owner);
    return owner != 0 && part != 0 && part <= plat::kMaxProcessPart;
}

// Removes a spilled file after checking that it is one the transport made.
void removeSpillFile(const char* path) {
    if (!bridgeIsSpillPath(path)) return;
    struct stat st {};
    if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
    ::unlink(path);
}

// Whether the text area of a slot is terminated within its bounds.
bool terminated(const ipcRecord* r) { return std::memchr(r->text, 0, kTextArea) != nullptr; }

// Reads the file a record names into a fresh heap copy. Null when the path is not one the transport
// made, the file is not this user's private regular file, or there is no memory.
ipcRecord* readSpilledCopy(ipcRecord* rec, std::uint32_t offset) {
    if (!terminated(rec) || !bridgeIsSpillPath(rec->text)) return nullptr;
    const std::string path = rec->text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT && errno != EACCES) return nullptr;  // a link, or worse
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
            ::close(fd);
            return nullptr;
        }
    }
    const std::size_t length = static_cast<std::size_t>(rec->textLength);
    // The text area of a copy holds text length bytes and the 4 of the head; calloc leaves the
    // pages of a large one untouched until they are read into.
    auto* copy = static_cast<ipcRecord*>(std::calloc(1, length + ipcHeadSize));
    if (!copy) {
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    std::memcpy(copy, rec, ipcHeadSize);
    char* text = copy->text;
    std::memset(text, 0, 4);
    if (fd >= 0) {
        std::size_t got = 0;
        while (got < length) {
            const ssize_t n = ::read(fd, text + got, length - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    text[length - 1] = '\0';
    // A file that could not be read is deleted all the same; the text then arrives empty.
    removeSpillFile(path.c_str());
    copy->link = offset;
    heapCopies.push_back(copy);
    return copy;
}

// Sends, or refuses, a record for the two senders: the slot filled, or null with nothing left.
ipcRecord* prepare(const char* text, DWORD targetId, std::int32_t reply, std::string& spill) {
    if (!text) text = "";
    const std::size_t n = std::strlen(text) + 1;
    if (n > ipcInlineLimit) {
        if (n > INT_MAX || !bridgeSpillText(spill, text)) return nullptr;
        if (spill.size() + 1 > kTextArea) {
            ::unlink(spill.c_str());
            return nullptr;
        }
    }
    ipcRecord* rec = ipcSlotAlloc(0);
    if (!rec) {
        if (!spill.empty()) ::unlink(spill.c_str());
        return nullptr;
    }
    rec->target = targetId;
    rec->sender = linkState.ownId;
    rec->reply = reply;
    rec->textLength = spill.empty() ? 0 : static_cast<std::int32_t>(n);
    rec->link = 0;
    if (spill.empty()) {
        std::memcpy(rec->text, text, n);
    } else {
        std::memcpy(rec->text, spill.c_str(), spill.size() + 1);
    }
    return rec;
}

// Steps 1 and 2 of both senders: connected, and the bridge's window found.
bool readyToSend() {
    if (linkState.messageId == 0 || !block.isOpen()) return false;
    if (!inBridge()) linkState.bridgeWindow = FindWindow(bridgeWindowClass, bridgeWindowTitle);
    return linkState.bridgeWindow != 0;
}

}  // namespace

bridgeLinkState& bridgeLink() { return linkState; }

int ipcSlotsOpen() {
    if (block.isOpen()) return 1;
    if (mapMutex.open(ipcMutexName) != 0) return 0;
    const int rc = block.open(ipcBlockName, ipcBlockSize, [](void* data, std::size_t) {
        std::memset(data, 1, ipcMapSize);  // every slot free; owners are already 0
    });
    if (rc != 0) {
        mapMutex.close();
        return 0;
    }
    if (!block.created()) ipcSlotsReclaim();
    return 1;
}

void ipcSlotsClose() {
    block.close();
    mapMutex.close();
}

bool ipcSlotsAreOpen() { return block.isOpen(); }

unsigned char* ipcSlotBase() { return block.isOpen() ? base() : nullptr; }

ipcRecord* ipcSlotAt(std::uint32_t offset) {
    if (!block.isOpen() || offset < ipcMapSize || offset >= ipcSlotsEnd) return nullptr;
    if ((offset - ipcMapSize) % ipcSlotSize != 0) return nullptr;
    return reinterpret_cast<ipcRecord*>(base() + offset);
}

std::uint32_t ipcSlotOffset(const ipcRecord* record) {
    const int i = slotIndex(record);
    return i < 0 ? 0 : static_cast<std::uint32_t>(ipcMapSize + static_cast<std::size_t>(i) * ipcSlotSize);
}

ipcRecord* ipcSlotAlloc(unsigned /*size*/) {
    if (!block.isOpen() || !lockMap()) return nullptr;
    bool reclaimed = false;
    for (int scan = 0; scan < kAllocScans; ++scan) {
        unsigned char* map = slotMap();
        for (int i = 0; i < ipcSlotCount; ++i) {
            if (map[i] != 0) {
                map[i] = 0;
                owners()[i] = ownIdentity();
                mapMutex.release();
                return slot(i);
            }
        }
        if (!reclaimed) {
            // Asking whether owners live talks to other processes, which must not happen under the
            // lock they may be waiting for.
            reclaimed = true;
            mapMutex.release();
            const int freed = ipcSlotsReclaim();
            if (!lockMap()) return nullptr;
            if (freed > 0) continue;
        }
        ::usleep(1000);
    }
    mapMutex.release();
    return nullptr;
}

void ipcSlotFree(ipcRecord* record) {
    const int i = slotIndex(record);
    if (i < 0 || !lockMap()) return;
    slotMap()[i] = 1;
    owners()[i] = 0;
    mapMutex.release();
}

void ipcSlotHandOver(ipcRecord* record, DWORD ownerId) {
    const int i = slotIndex(record);
    if (i < 0 || !lockMap()) return;
    if (slotMap()[i] == 0) owners()[i] = ownerId;
    mapMutex.release();
}

DWORD ipcSlotOwner(const ipcRecord* record) {
    const int i = slotIndex(record);
    return i < 0 ? 0 : owners()[i];
}

int ipcSlotsReclaim() {
    if (!block.isOpen() || !plat::processesConnected()) return 0;
    std::vector<std::pair<int, DWORD>> taken;
    if (!lockMap()) return 0;
    for (int i = 0; i < ipcSlotCount; ++i) {
        if (slotMap()[i] == 0 && checkableOwner(owners()[i])) taken.emplace_back(i, owners()[i]);
    }
    mapMutex.release();

    std::vector<std::pair<int, DWORD>> gone;
    for (const auto& t : taken) {
        if (!IsWindow(t.second)) gone.push_back(t);
    }
    if (gone.empty() || !lockMap()) return 0;
    int freed = 0;
    std::vector<std::string> files;
    for (const auto& [i, owner] : gone) {
        // A window handle does not come back for a long time, so an owner seen gone cannot have
        // taken the slot again meanwhile; the test only guards against a free and a new taker.
        if (slotMap()[i] == 0 && owners()[i] == owner) {
            // The file of a long text in the slot has no reader left: it goes with the slot.
            const ipcRecord* r = slot(i);
            if (r->textLength > 0 && terminated(r)) files.emplace_back(r->text);
            slotMap()[i] = 1;
            owners()[i] = 0;
            ++freed;
        }
    }
    mapMutex.release();
    for (const std::string& f : files) removeSpillFile(f.c_str());
    return freed;
}

int bridgeSpillText(std::string& path, const char* text) {
    std::string made;
    const int fd = plat::openUniqueFile(spillFolder(), ipcSpillPrefix, "", made);
    if (fd < 0) return 0;
    const std::size_t n = std::strlen(text ? text : "") + 1;
    const char* p = text ? text : "";
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, p + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
    const bool ok = ::close(fd) == 0 && done == n;
    if (!ok) {
        ::unlink(made.c_str());
        return 0;
    }
    path = made;
    return 1;
}

bool bridgeIsSpillPath(const char* path) {
    if (!path) return false;
    std::string folder = spillFolder();
    if (folder != "/") folder += '/';
    const std::size_t prefix = std::strlen(ipcSpillPrefix);
    const std::string p = path;
    if (p.size() != folder.size() + prefix + 8 || p.compare(0, folder.size(), folder) != 0) return false;
    if (p.compare(folder.size(), prefix, ipcSpillPrefix) != 0) return false;
    for (std::size_t i = folder.size() + prefix; i < p.size(); ++i) {
        const char c = p[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

void bridgeDropSpilledText(const ipcRecord* record) {
    if (!record || record->textLength <= 0 || !terminated(record)) return;
    removeSpillFile(record->text);
}

long bridgeRequest(WORD code, const char* text, DWORD targetId, char* reply, unsigned* replyLength) {
    if (!readyToSend()) return 0;
    const unsigned capacity = (reply && replyLength) ? *replyLength : 0;
    // A capacity of 0 in the record would read as a copy the bridge forwards, which its receiver
    // frees: a request always offers at least one byte.
    const auto offered = static_cast<std::int32_t>(std::clamp(capacity, 1u, static_cast<unsigned>(ipcInlineLimit)));
    std::string spill;
    ipcRecord* rec = prepare(text, targetId, offered, spill);
    if (!rec) return 0;
    const void* const opened = block.data();
    const HWND to = targetId != 0 ? static_cast<HWND>(targetId) : linkState.bridgeWindow;
    const LRESULT result = SendMessage(to, linkState.messageId, code, static_cast<LPARAM>(ipcSlotOffset(rec)));
    if (!spill.empty()) ::unlink(spill.c_str());
    // A handler that disconnected this program took the block away: nothing of it is touched.
    if (!block.isOpen() || block.data() != opened) return static_cast<long>(result);
    if (rec->reply > 0 && capacity > 0) {
        const unsigned n =
            std::min({static_cast<unsigned>(rec->reply), capacity, static_cast<unsigned>(ipcInlineLimit)});
        std::memcpy(reply, rec->text, n);
        *replyLength = n;
    }
    ipcSlotFree(rec);
    return static_cast<long>(result);
}

long bridgePost(WORD code, const char* text, DWORD targetId) {
    if (!readyToSend()) return 0;
    std::string spill;
    ipcRecord* rec = prepare(text, targetId, -1, spill);
    if (!rec) return 0;
    // A record for the bridge itself is the bridge's to free.
    if (targetId == 0) ipcSlotHandOver(rec, linkState.bridgeWindow);
    const void* const opened = block.data();
    const LRESULT result =
        SendMessage(linkState.bridgeWindow, linkState.messageId, code, static_cast<LPARAM>(ipcSlotOffset(rec)));
    if (targetId != 0 && block.isOpen() && block.data() == opened) {
        // The bridge marks a record it forwards (reply 0); one still marked one-way was not passed
        // on, so its file has no reader but this program.
        if (!spill.empty() && rec->reply == -1) ::unlink(spill.c_str());
        ipcSlotFree(rec);
    }
    return static_cast<long>(result);
}

int bridgeReceive(UINT message, WPARAM wParam, LPARAM lParam, ipcRecord** record, WORD* code) {
    if (linkState.messageId == 0 || message != linkState.messageId) return 0;
    if (record) *record = nullptr;
    if (code) *code = LOWORD(wParam);
    if (lParam < 0 || lParam > static_cast<LPARAM>(UINT32_MAX)) return 1;
    ipcRecord* rec = ipcSlotAt(static_cast<std::uint32_t>(lParam));
    if (!rec) return 1;
    const bool forwardedCopy = rec->reply == 0;
    ipcRecord* handed = rec;
    if (rec->textLength > 0 && !inBridge()) {
        handed = readSpilledCopy(rec, static_cast<std::uint32_t>(lParam));
        if (!handed) {
            // Nobody releases a refused record: a forwarded copy is freed here, as its addressee
            // would have; a request's slot stays its sender's.
            if (forwardedCopy) ipcSlotFree(rec);
            return 1;
        }
    } else {
        // Handlers read the text as a C string: it ends inside the slot whatever the sender wrote.
        rec->text[kTextArea - 1] = '\0';
    }
    if (forwardedCopy) handed->reply = -1;
    // The capacity is the sender's word; the handler may fill what it is told, so it is told no
    // more than its buffer holds: the slot's text bytes, or the heap copy's text and the head's 4.
    if (handed->reply > 0) {
        std::size_t room = ipcInlineLimit;
        if (handed != rec) room = std::min(room, static_cast<std::size_t>(handed->textLength) + 4);
        handed->reply = static_cast<std::int32_t>(std::min(static_cast<std::size_t>(handed->reply), room));
    }
    if (record) *record = handed;
    return 1;
}

void bridgeReleaseRecord(ipcRecord* record) {
    if (!record) return;
    const auto copy = std::find(heapCopies.begin(), heapCopies.end(), record);
    if (copy != heapCopies.end()) {
        heapCopies.erase(copy);
        ipcRecord* rec = ipcSlotAt(record->link);
        if (rec && record->reply == -1) {
            ipcSlotFree(rec);
        } else if (rec) {
            // The head carries the reply's length back; the reply itself goes with it, so that the
            // sender reads what the receiver wrote rather than the file's path.
            std::memcpy(rec, record, ipcHeadSize);
            const auto room = static_cast<std::size_t>(record->textLength) + 4;
            const std::size_t n = std::min(
                {static_cast<std::size_t>(std::max(record->reply, 0)), static_cast<std::size_t>(ipcInlineLimit), room});
            std::memcpy(rec->text, record->text, n);
            rec->link = 0;
        }
        std::free(record);
        return;
    }
    if (slotIndex(record) < 0 || record->reply != -1) return;
    // A one-way record for the bridge itself: its file, if any, has no other reader.
    if (inBridge() && record->textLength > 0) bridgeDropSpilledText(record);
    ipcSlotFree(record);
}
