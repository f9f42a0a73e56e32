#include "editor/document/xref.h"

#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "editor/foundation/zfile.h"
#include "editor/model/targetpath.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "platform/base/system.h"

namespace {

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

const char* skipWhite(const char* p) {
    while (*p && isWhite(*p)) ++p;
    return p;
}

// Lines of the files are read in pieces of this size; a longer record is cut (the packager's
// records are far shorter).
constexpr int lineSize = 2048;

}  // namespace

int xrefRecord::parse(const char* line) {
    const char* p = line ? line : "";
    // The instance: up to white space outside double quotes (the quotes stay in the text).
    bool quoted = false;
    const char* start = p;
    while (*p && (quoted || !isWhite(*p))) {
        if (*p == '"') quoted = !quoted;
        ++p;
    }
    instance.assign(start, p);
    if (!*p) return msgInvalidXrfFormat;
    p = skipWhite(p);
    if (!*p) return msgInvalidXrfFormat;
    start = p;
    while (*p && !isWhite(*p) && *p != ':') ++p;
    pkgref.assign(start, p);
    hasGate = false;
    gate.clear();
    if (*p == ':') {
        start = ++p;
        while (*p && !isWhite(*p)) ++p;
        gate.assign(start, p);
        hasGate = true;
    }
    p = skipWhite(p);
    hasComponent = hasPkgtype = false;
    component.clear();
    pkgtype.clear();
    if (!*p) return 0;
    start = p;
    while (*p && !isWhite(*p)) ++p;
    component.assign(start, p);
    hasComponent = true;
    p = skipWhite(p);
    start = p;
    while (*p && !isWhite(*p)) ++p;
    pkgtype.assign(start, p);
    hasPkgtype = true;
    return 0;
}

std::string xrefRecord::text() const {
    return instance + "\t" + pkgref + ":" + gate + "\t" + component + "\t" + pkgtype;
}

namespace {

// "xrf.<process id>.<number>", the work file's name; *owner the process id.
bool isXrefWorkName(const std::string& name, pid_t* owner) {
    const std::string head = "xrf.";
    if (name.compare(0, head.size(), head) != 0) return false;
    const std::size_t dot = name.find('.', head.size());
    if (dot == std::string::npos || dot == head.size() || dot + 1 >= name.size()) return false;
    const std::string digits = name.substr(head.size(), dot - head.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return false;
    if (name.find_first_not_of("0123456789abcdef", dot + 1) != std::string::npos) return false;
    *owner = static_cast<pid_t>(std::atol(digits.c_str()));
    return true;
}

// The names cross-reference work files had before they carried the process id ("xrf.000").
bool isNumberedXrefName(const std::string& name) {
    const std::string head = "xrf.";
    return name.size() > head.size() && name.compare(0, head.size(), head) == 0 &&
           name.find_first_not_of("0123456789abcdef", head.size()) == std::string::npos;
}

}  // namespace

void removeLeftoverXrefWorkFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    std::vector<std::string> gone;
    std::string target;
    long writer = 0;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        pid_t owner = 0;
        if (plat::temporaryOf(name, target, writer)) {
            // What a rewrite of a work file left when its process was killed in the middle
            // (".xrf.<process id>.<number>.<process id>.<letters>.tmp"): the writer's id tells.
            pid_t workOwner = 0;
            if (!isXrefWorkName(target, &workOwner) && !isNumberedXrefName(target)) continue;
            if (writer > INT_MAX) continue;
            owner = static_cast<pid_t>(writer);
        } else if (!isXrefWorkName(name, &owner)) {
            continue;
        }
        // A work file of a run whose process has ended.
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        // Only a plain file of this user: never one another user made, nor a link.
        struct stat st {};
        const std::string path = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) continue;
        gone.push_back(path);
    }
    ::closedir(dir);
    for (const std::string& path : gone) ::unlink(path.c_str());
}

xrefList::xrefList(const char* path) {
    std::string folder;
    if (path && *path) {
        path_ = path;
        if (::access(path, R_OK) == 0) {
            stored_ = std::make_unique<zfile>(pathName(path_), "rt");
            if (stored_->state() == zfile::stateFailed) stored_.reset();
        }
        if (stored_) pathName(path_).directory(folder);
    }
    // The work file carries the process's id: a run that was killed could not remove its own,
    // and the next run in that folder does. Once a process for each folder: the leftovers are
    // those of runs ended before this one, and every design opened (a thousand blocks read in
    // turn) would otherwise list the whole folder again.
    static std::set<std::string> swept;
    const std::string sweep = folder.empty() ? plat::tempFolder() : folder;
    if (swept.insert(sweep).second) removeLeftoverXrefWorkFiles(sweep);
    const std::string workName = "xrf." + std::to_string(::getpid());
    zfile* made = nullptr;
    if (openTempZfile("w+t", &made, folder.empty() ? nullptr : folder.c_str(), workName.c_str(), nullptr, nullptr) ==
        0) {
        work_.reset(made);
        workPath_ = work_->path().toString();
        if (stored_) copyStoredIntoWork();
    }
    if (stored_) stored_->park();
    if (work_) work_->park();
}

xrefList::~xrefList() {
    clearRecords();
    stored_.reset();
    if (work_) {
        work_.reset();
        if (!workPath_.empty()) ::unlink(workPath_.c_str());
    }
}

int xrefList::copyStoredIntoWork() {
    if (!stored_ || !work_) return 0;
    int rc = work_->setMode("w+t");
    if (rc == 0) rc = stored_->seek(0, SEEK_SET);
    if (rc == 0) rc = work_->copyFrom(stored_.get(), 0);
    return rc;
}

int xrefList::convertStoredIntoWork() {
    int rc = work_->setMode("w+t");
    if (rc == 0) rc = stored_->seek(0, SEEK_SET);
    char line[lineSize];
    int error = 0;
    while (rc == 0 && stored_->readLine(line, sizeof line, &error)) {
        const char* p = line;
        while (*p && !isWhite(*p)) ++p;
        if (!*p) continue;  // no record without white space after the instance
        std::string instance(static_cast<const char*>(line), p), converted;
        convertOldTargetPath(instance.c_str(), converted);
        rc = work_->printf("%s\t%s\n", converted.c_str(), p + 1);
    }
    return rc != 0 ? rc : error;
}

int xrefList::open(const char* path, int convertOld) {
    stored_.reset();
    path_ = path ? path : "";
    if (path_.empty() || ::access(path_.c_str(), F_OK) != 0) return 0;
    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        ::unlink(path_.c_str());
        return 0;
    }
    stored_ = std::make_unique<zfile>(pathName(path_), "rt");
    if (stored_->state() == zfile::stateFailed) {
        stored_.reset();
        return msgCannotOpenFile;
    }
    int rc = 0;
    if (work_) rc = convertOld ? convertStoredIntoWork() : copyStoredIntoWork();
    stored_->park();
    if (work_) work_->park();
    clearRecords();
    return rc;
}

int xrefList::load() {
    if (!work_) return msgNoXrfFile;
    clearRecords();
    int rc = work_->setMode("r+t");
    if (rc == 0) rc = work_->seek(0, SEEK_SET);
    char line[lineSize];
    int error = 0;
    while (rc == 0 && work_->readLine(line, sizeof line, &error)) {
        auto record = std::make_unique<xrefRecord>();
        rc = record->parse(line);
        if (rc == 0) records_.push_back(std::move(record));
    }
    if (rc == 0) rc = error;
    work_->park();
    if (rc != 0) return rc;
    loaded_ = 1;
    for (auto& r : records_) {
        r->refCount = 0;
        for (auto& other : records_)
            if (plat::equalNoCase(other->pkgref, r->pkgref)) ++r->refCount;
    }
    return 0;
}

int xrefList::write(zfile* file) {
    zfile* target = file ? file : work_.get();
    if (!target) return msgNoXrfFile;
    int rc = target->setMode("w+t");
    for (auto& r : records_) {
        if (rc != 0) break;
        if (!r->replaced) rc = target->printf("%s\n", r->text().c_str());
    }
    int parked = target->park();
    return rc != 0 ? rc : parked;
}

xrefRecord* xrefList::firstLiveWithRef(const char* pkgref) const {
    if (!pkgref) return nullptr;
    for (auto& r : records_)
        if (!r->replaced && plat::equalNoCase(r->pkgref, pkgref)) return r.get();
    return nullptr;
}

int xrefList::findInstance(const char* key, std::string* instance) {
    if (int rc = ensureLoaded()) return rc;
    if (!key) return msgNoXrfEntry;
    const std::string k(key);
    for (auto& r : records_) {
        if (r->replaced || r->pkgref.size() > k.size()) continue;
        if (!plat::equalNoCase(k.substr(0, r->pkgref.size()), r->pkgref)) continue;
        const std::string rest = k.substr(r->pkgref.size());
        // A record without a gate names the package reference alone.
        const bool match = r->hasGate ? plat::equalNoCase(rest, r->gate) : rest.empty();
        if (!match) continue;
        if (instance) *instance = r->instance;
        return 0;
    }
    return msgNoXrfEntry;
}

int xrefList::instancesOfRef(const char* pkgref, std::vector<std::string>* instances) {
    if (int rc = ensureLoaded()) return rc;
    xrefRecord* first = firstLiveWithRef(pkgref);
    if (!first) return msgNoXrfEntry;
    if (instances) {
        instances->clear();
        for (auto& r : records_) {
            if (static_cast<int>(instances->size()) >= first->refCount) break;
            if (!r->replaced && plat::equalNoCase(r->pkgref, pkgref)) instances->push_back(r->instance);
        }
    }
    return 0;
}

int xrefList::refCount(const char* pkgref) {
    if (ensureLoaded() != 0) return -1;
    xrefRecord* first = firstLiveWithRef(pkgref);
    return first ? first->refCount : -1;
}

int xrefList::componentOfRef(const char* pkgref, std::string* component, std::string* pkgtype) const {
    xrefRecord* first = firstLiveWithRef(pkgref);
    if (!first) return msgNoXrfEntry;
    if (component) *component = first->component;
    if (pkgtype) *pkgtype = first->pkgtype;
    return 0;
}

int xrefList::replaceRecord(const char* instance, const char* pkgref, const char* gate) {
    if (int rc = ensureLoaded()) return rc;
    if (!instance || (!pkgref && !gate)) return msgNoXrfEntry;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        xrefRecord& old = *records_[i];
        if (old.replaced || !plat::equalNoCase(old.instance, instance)) continue;
        auto copy = std::make_unique<xrefRecord>(old);
        if (pkgref) copy->pkgref = pkgref;
        if (gate) {
            copy->gate = gate;
            copy->hasGate = true;
        }
        old.replaced = 1;
        records_.push_back(std::move(copy));
        return 0;
    }
    return msgNoXrfEntry;
}

void xrefList::applyTargets(const std::vector<xrefTargetValue>& values) {
    for (const xrefTargetValue& v : values) {
        for (auto& r : records_) {
            if (r->replaced || !plat::equalNoCase(r->instance, v.target)) continue;
            if (plat::equalNoCase(v.name, "GATE")) {
                r->gate = v.value;
                r->hasGate = true;
            } else if (plat::equalNoCase(v.name, "PKGREF")) {
                r->pkgref = v.value;
            } else if (plat::equalNoCase(v.name, "COMPONENT")) {
                r->component = v.value;
                r->hasComponent = true;
            }
            break;
        }
    }
}

void xrefList::clearRecords() {
    records_.clear();
    loaded_ = 0;
}

int xrefList::saveTo(const char* path) {
    if (!stored_ && !work_) return 0;
    // Records read already may carry changes (replaced records): they are what is saved.
    int rc = ensureLoaded();
    if (rc == 0) rc = write(nullptr);
    clearRecords();
    if (rc != 0) return rc;
    const bool newPath = path && *path && (path_.empty() || !plat::equalNoCase(path_, path));
    if (newPath) {
        path_ = path;
        stored_.reset();
    }
    if (path_.empty()) return 0;
    if (stored_) {
        rc = stored_->setMode("w+t");
    } else {
        stored_ = std::make_unique<zfile>(pathName(path_), "wt");
        if (stored_->state() == zfile::stateFailed) {
            stored_.reset();
            return msgCannotOpenFile;
        }
    }
    if (rc == 0 && work_) rc = work_->seek(0, SEEK_SET);
    if (rc == 0 && work_) rc = stored_->copyFrom(work_.get(), 0);
    // Closing puts the new contents in place of the old file in one step.
    int closed = stored_->close();
    stored_.reset();
    if (rc == 0) rc = closed;
    if (rc == 0) {
        stored_ = std::make_unique<zfile>(pathName(path_), "rt");
        if (stored_->state() == zfile::stateFailed) stored_.reset();
        else stored_->park();
    }
    if (work_) work_->park();
    return rc;
}

int xrefList::saveAs(const char* path, const std::vector<xrefTargetValue>& values, bool privateToUser) {
    if (!stored_ && !work_) return 0;
    if (!path || !*path) return msgNoFileName;
    int rc = ensureLoaded();
    if (rc != 0) return rc;
    applyTargets(values);
    if (privateToUser) {
        // Made (or kept) readable by the user alone before anything is written into it.
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 || ::fchmod(fd, 0600) != 0) {
            if (fd >= 0) ::close(fd);
            clearRecords();
            return msgCannotOpenFile;
        }
        ::close(fd);
    }
    zfile out(pathName(std::string(path)), "wt");
    if (out.state() == zfile::stateFailed) {
        clearRecords();
        return msgCannotOpenFile;
    }
    rc = write(&out);
    int closed = out.close();
    clearRecords();
    return rc != 0 ? rc : closed;
}

int xrefList::backup(const pathName& backupFolder) {
    if (!stored_) return 0;
    return saveBackupCopy(*stored_, backupFolder);
}
