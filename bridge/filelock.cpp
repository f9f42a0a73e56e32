/*
 * Grants read and write locks and modify marks on a file by taking places in the named lock set
 * that the file's path leads to. Everything is taken through takeSemaphore, which opens the set on
 * first need and turns the wait's outcome into a status code. The w place is the gate: a writer
 * keeps it, a reader passes through it to add its count to r. kind_, heldW_, heldR_ and modify_
 * record what this object holds, and unlock gives back by them.
 */
#include "bridge/filelock.h"

namespace {

constexpr int kPlaceW = 0;
constexpr int kPlaceR = 1;
constexpr int kPlaceM = 2;

// Lower-cases ASCII letters only: the bytes of a multibyte character are all 0x80 and up, so they
// are never taken for letters.
std::string lowered(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

int placeOf(char letter) {
    switch (letter) {
    case 'w': return kPlaceW;
    case 'r': return kPlaceR;
    case 'm': return kPlaceM;
    default: return -1;
    }
}

int statusOf(plat::WaitResult r) {
    switch (r) {
    case plat::WaitResult::Acquired:
    // A mark whose holder died has still been handed to this caller, so it counts as taken.
    case plat::WaitResult::Abandoned: return FL_DONE;
    case plat::WaitResult::TimedOut: return FL_BUSY;
    default: return FL_SYSTEM;
    }
}

}  // namespace

fileLock::fileLock(const char* path) : path_(lowered(path)) {}

fileLock::~fileLock() { releaseAll(); }

std::string fileLock::semaphoreName(char letter) const {
    std::string name = path_;
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    return name + letter;
}

int fileLock::openSet() {
    if (set_) return FL_DONE;
    if (path_.empty()) return FL_NO_PATH;
    auto set = std::make_unique<plat::NamedLockSet>();
    // One set holds the file's three marks; its name is the marks' common stem.
    const std::string stem = semaphoreName('\0');
    // The stem is the mark name less its last character: "C:\Lib\A.lib" gives "c:/lib/a.lib" plus
    // the letter, and the letter is cut off again.
    if (set->open(stem.substr(0, stem.size() - 1)) != 0) return FL_SYSTEM;
    set_ = std::move(set);
    return FL_DONE;
}

void fileLock::releaseAll() {
    set_.reset();  // closing gives back every mark held
    heldW_ = heldR_ = false;
    kind_ = 0;
    modify_ = 0;
}

int fileLock::takeSemaphore(char letter, int timeoutMs, bool* held) {
    const int place = placeOf(letter);
    if (place < 0) return FL_BAD_KIND;
    if (!held) return FL_NO_HANDLE;
    if (const int rc = openSet(); rc != FL_DONE) return rc == FL_NO_PATH ? FL_SYSTEM : rc;
    // Only w is asked for exclusively. The r and m places are shared counts.
    const int rc = statusOf(set_->lock(place, place == kPlaceW, timeoutMs));
    *held = rc == FL_DONE;
    return rc;
}

int fileLock::lock(const char* path, int timeoutMs, int kind) {
    if (kind != 1 && kind != 2) return FL_BAD_KIND;
    if (kind_ != 0) return FL_HELD;
    if (path) {
        const std::string next = lowered(path);
        if (next != path_) {
            if (modify_ == 0) set_.reset();
            path_ = next;
        }
    }
    if (path_.empty()) return FL_NO_PATH;
    bool w = false;
    // Readers and writers both begin with w, so no new reader gets in while a writer holds the
    // file.
    if (const int rc = takeSemaphore('w', timeoutMs, &w); rc != FL_DONE) return rc;
    if (kind == 2) {
        // Writing waits for no reader: with readers present the file is busy.
        if (set_->heldByOthers(kPlaceR)) {
            // Without this a refused writer would go on keeping new readers out.
            set_->unlock(kPlaceW);
            return FL_BUSY;
        }
        heldW_ = true;
        kind_ = 2;
        return FL_DONE;
    }
    bool r = false;
    const int rc = takeSemaphore('r', timeoutMs, &r);
    // The gate is given back whether or not r was taken. Both waits get the full time-out, so a
    // reader asking with 500 ms may wait about 1000.
    set_->unlock(kPlaceW);
    if (rc != FL_DONE) return rc;
    heldR_ = true;
    kind_ = 1;
    return FL_DONE;
}

int fileLock::unlock() {
    if (kind_ == 0) return FL_NOT_HELD;
    bool ok = true;
    // The call stands left of &&, so a failed step does not keep the later marks from being given
    // back.
    if (modify_) ok = set_->unlock(kPlaceM) && ok;
    if (heldW_) ok = set_->unlock(kPlaceW) && ok;
    if (heldR_) ok = set_->unlock(kPlaceR) && ok;
    heldW_ = heldR_ = false;
    kind_ = 0;
    modify_ = 0;
    return ok ? FL_DONE : FL_SYSTEM;
}

int fileLock::changeKind(int kind, int timeoutMs) {
    if (path_.empty()) return FL_NO_PATH;
    if (kind_ == 0) return FL_NOT_HELD;
    if (kind != 1 && kind != 2) return FL_BAD_KIND;
    if (kind == kind_) return FL_DONE;
    // This gives back the modify mark too, and a status other than FL_DONE below leaves the object
    // holding nothing.
    unlock();
    bool held = false;
    const int rc = takeSemaphore(kind == 2 ? 'w' : 'r', timeoutMs, &held);
    if (rc != FL_DONE) return rc;
    (kind == 2 ? heldW_ : heldR_) = true;
    kind_ = kind;
    return FL_DONE;
}

int fileLock::setModify(int on) {
    // Both sides are compared as on or off, so setting the mark twice takes one count, which one
    // clearing gives back.
    if ((on != 0) == (modify_ != 0)) return FL_DONE;
    if (!on) {
        const bool ok = set_ && set_->unlock(kPlaceM);
        modify_ = 0;
        return ok ? FL_DONE : FL_SYSTEM;
    }
    if (path_.empty()) return FL_NO_PATH;
    bool held = false;
    const int rc = takeSemaphore('m', 0, &held);
    if (rc != FL_DONE) return rc;
    modify_ = 1;
    return FL_DONE;
}

bool fileLock::isHeldByOthers(char letter) {
    if ((letter != 'w' && letter != 'r') || openSet() != FL_DONE) return false;
    return set_->heldByOthers(letter == 'w' ? kPlaceW : kPlaceR);
}

int fileLock::state() {
    if (openSet() != FL_DONE) return 0;
    // Reading with a modify mark while another process also reads gives 1 + 2 + 16 = 19.
    int bits = 0;
    if (modify_) bits |= FLS_MODIFY;
    if (set_->heldByOthers(kPlaceM)) bits |= FLS_OTHER_MODIFIES;
    if (kind_ == 1) bits |= FLS_READ;
    if (kind_ == 2) {
        bits |= FLS_WRITE;
    } else if (set_->heldByOthers(kPlaceW)) {
        bits |= FLS_OTHER_WRITES;
    } else if (set_->heldByOthers(kPlaceR)) {
        bits |= FLS_OTHERS_READ;
    }
    // An object that holds nothing keeps no set open: the last one out removes the lock file.
    if (kind_ == 0 && modify_ == 0) set_.reset();
    return bits;
}
