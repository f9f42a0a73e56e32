/*
 * Carries out copy, move, archive and restore of a workspace as variants of one sequence. prepare
 * collects the selected items and what they depend on and settles a target for each in plan;
 * findRootItems picks the top designs; nextItem and copyCurrentItem then work through pending, and
 * localizeLibraries writes the subset libraries last. The plan has to be complete before the first
 * file is written, because resolveReference looks up the new places of referenced files there.
 * Questions and progress go to the client, and cancelled ends the work. Archive gathers its files
 * in a private temporary folder, restore unpacks into one.
 */
#include "workspace/engine/operations.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "platform/base/system.h"
#include "runtime/filequeries.h"
#include "runtime/profilepaths.h"
#include "workspace/engine/archive.h"
#include "workspace/engine/checkpoint.h"
#include "workspace/engine/enginestrings.h"
#include "workspace/engine/finddata.h"
#include "workspace/engine/library.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/scan_internal.h"
#include "workspace/engine/scanner.h"

namespace {

// The non-empty pieces of a text between the separators.
std::vector<std::string> piecesOf(const std::string& text, char separator) {
    // Empty pieces are dropped, so ",r,res," and "r,res" both give "r" and "res", and a doubled
    // slash in a path adds nothing.
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t at = text.find(separator, from);
        const std::size_t end = at == std::string::npos ? text.size() : at;
        if (end > from) out.push_back(text.substr(from, end - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return out;
}

// The names of an entry's names text (",r,res," or "R"), without the commas.
std::vector<std::string> entryNames(const std::string& names) { return piecesOf(names, ','); }

std::string longForm(const char* path) {
    std::string p = path ? path : "";
    if (p.empty()) return p;
    normalizePath(p, true);
    std::string out;
    getLongPathForm(p, out);
    return out;
}

// Null both for a null item and for an item that is no design file, so the result must be tested.
DesignFileItem* designItem(fileItem* item) { return dynamic_cast<DesignFileItem*>(item); }

// Copies the bytes of a file over the target through the replacement service: the target is
// either the old file or the whole new one. A link at the target gives way to the new file: the
// copy never writes through it into the place it leads to.
bool copyFileBytes(const std::string& source, const std::string& target) {
    const int in = ::open(onDiskPath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    plat::ReplaceFile out;
    bool ok = out.open(target, plat::NewFile::followUmask, plat::Flush::toDisk, plat::Links::replaced) == 0;
    std::vector<char> buffer(1u << 20);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        // A read broken off by a signal is repeated; taken as an error it would fail the whole
        // copy.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = out.write(std::string_view(buffer.data(), static_cast<std::size_t>(n))) == 0;
    }
    ::close(in);
    // The new file takes the target's place only on commit, which is reached only when all reads
    // and writes succeeded.
    return ok && out.commit() == 0;
}

// `path` as seen from the folder `from` when both lie in `root`: "sys_libs/lib/analog.slb" from
// the root, "../sys_libs/lib/analog.slb" from a folder below it. Any other path stays as it is.
std::string relativeInside(const std::string& path, const std::string& from, const std::string& root) {
    if (root.empty() || !isPathWithin(path, root) || !isPathWithin(from, root)) return path;
    std::string to = path, here = from;
    cleanPathSeparators(to);
    cleanPathSeparators(here);
    const std::vector<std::string> t = piecesOf(to, '/'), f = piecesOf(here, '/');
    // For root "/d", a file in "/d/sub" and the path "/d/libs/a.slb", one piece is common; the one
    // left of the folder gives "../" and the rest of the path follows: "../libs/a.slb".
    std::size_t common = 0;
    while (common < t.size() && common < f.size() && plat::equalNoCase(t[common], f[common])) ++common;
    std::string out;
    for (std::size_t i = common; i < f.size(); ++i) out += "../";
    for (std::size_t i = common; i < t.size(); ++i) out += t[i] + (i + 1 < t.size() ? "/" : "");
    // Nothing is left when path and from are the same folder; the path then stays as it is.
    return out.empty() ? path : out;
}

// True when a folder between `root` (itself not looked at) and the file `target` below it is a
// symbolic link: what is written there would land wherever the link leads. Folders that do not
// exist yet end the walk; they are made as real folders.
bool linkAmongFolders(const std::string& root, const std::string& target) {
    // A target outside the root gives the same answer as a link, so the caller refuses to write
    // there too.
    if (!isPathWithin(target, root)) return true;
    std::string folder = root;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string below = target.substr(std::min(target.size(), folder.size()));
    std::size_t at = below.find_first_not_of('/');
    for (;;) {
        const std::size_t slash = below.find('/', at);
        // The last piece, with no slash after it, is the file itself and is not tested here;
        // copyCurrentItem deals with a link in that place.
        if (at == std::string::npos || slash == std::string::npos) return false;
        folder += "/" + below.substr(at, slash - at);
        struct stat st {};
        if (::lstat(onDiskPath(folder).c_str(), &st) != 0) return false;
        // A plain file in place of a folder counts as well, since nothing could be created below
        // it.
        if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) return true;
        at = below.find_first_not_of('/', slash);
    }
}

}  // namespace

// Codes -1 to -22 pick from the table by position: -1 gives the first action,
// Arch_SourceOpenError, and -22 the last, Arch_ArchOpenRError. The order of the table must
// therefore follow the error codes. Other nonzero codes give the general reading or writing error.
DME_callBackAction::eType archiveResultAction(int code, bool writing) {
    using A = DME_callBackAction;
    static const A::eType byCode[22] = {
        A::Arch_SourceOpenError,   A::Arch_TempOpenWError,    A::Arch_ImplodeError,      A::Arch_TargetOpenError,
        A::Arch_ExplodeError,      A::Arch_CrcError,          A::Arch_SourceDirError,    A::Arch_DirIncError,
        A::Arch_SourceAccessError, A::Arch_TempOpenRError,    A::Arch_FileAppendError,   A::Arch_AHeaderWriteError,
        A::Arch_AHeaderReadError,  A::Arch_FHeaderWriteError, A::Arch_FHeaderReadError,  A::Arch_TargetDirError,
        A::Arch_TargEqSrcError,    A::Arch_ArchOpenWError,    A::Arch_SourceAttribError, A::Arch_TargetAttribError,
        A::Arch_TargetNotDir,      A::Arch_ArchOpenRError};
    if (code == 0) return writing ? A::DoneWritingArchive : A::DoneReadingArchive;
    if (code < 0 && code >= -22) return byCode[-code - 1];
    return writing ? A::ErrorWritingFile : A::ErrorReadingFile;
}

// Items that compare equal are ordered by address, so an ordered set keeps both of them instead of
// treating the second as a duplicate.
bool itemOrder::operator()(fileItem* a, fileItem* b) const {
    const int c = DesignFileItem::compareItems(a, b);
    return c != 0 ? c < 0 : a < b;
}

void removeLeftoverWorkFolders(const char* prefix) {
    const std::string head = std::string(prefix ? prefix : "work") + ".";
    const std::string temp = plat::tempFolder();
    DIR* dir = ::opendir(temp.c_str());
    if (!dir) return;
    std::vector<std::string> gone;
    while (dirent* e = ::readdir(dir)) {
        // "<prefix>.<process id>.<six characters>": a folder of a run whose process has ended.
        const std::string name = e->d_name;
        if (name.compare(0, head.size(), head) != 0) continue;
        const std::size_t dot = name.find('.', head.size());
        // For "KBR.4711.a1B2c3" the head is "KBR.", the second dot is at 8 and the size is 15,
        // which is 8 + 7: the dot and six characters.
        if (dot == std::string::npos || dot == head.size() || name.size() != dot + 7) continue;
        const std::string digits = name.substr(head.size(), dot - head.size());
        // At most nine digits keep the number below the limit of a 32-bit process id.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
        const pid_t owner = static_cast<pid_t>(std::atol(digits.c_str()));
        // Signal 0 sends nothing and only tests for the process. ESRCH alone shows that it has
        // ended; a refusal for lack of rights means it is alive, and the folder stays.
        if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
        // Only a real folder of this user: never one another user made, nor a link.
        struct stat st;
        const std::string path = temp + "/" + name;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
        gone.push_back(path);
    }
    ::closedir(dir);
    // The folders are deleted only after the directory has been read and closed, so that the
    // listing does not change while readdir walks it.
    for (const std::string& path : gone) DeleteDirectoryTree(path, nullptr);
}

// mkdtemp fills in the six X characters and creates the folder with access for this user only. The
// result ends in a slash, ready to serve as a destination; an empty string means that no folder
// could be made, and callers must test for it.
std::string makePrivateWorkFolder(const char* prefix) {
    // A run that was killed could not remove its folder: the next one does.
    removeLeftoverWorkFolders(prefix);
    std::string t =
        plat::tempFolder() + "/" + (prefix ? prefix : "work") + "." + std::to_string(::getpid()) + ".XXXXXX";
    if (!::mkdtemp(t.data())) return {};
    return t + "/";
}

// The empty string of a failed makePrivateWorkFolder removes nothing.
void removePrivateWorkFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    DeleteDirectoryTree(dir, nullptr);
}

// ---- Copy ----

IFOcopy::IFOcopy(callBack* c, const char* dest, copyOptions* o, workspace* source)
    : reportingOperation(c),
      destination(longForm(dest)),
      sourceWorkspace(dynamic_cast<DesignWorkspace*>(source)),
      options(o),
      beginAction(DME_callBackAction::BeginningCopy),
      globalLibraryAction(DME_callBackAction::CopyingGlobalLibFile),
      finishedAction(DME_callBackAction::FinishedCopy),
      finishText(destination) {}

// Runs at the end of every operation, also a cancelled one or one without a workspace, so the
// client gets the finished report in each case. A derived class's destructor comes first: the
// private folder of an archive or restore has been dealt with before that report.
IFOcopy::~IFOcopy() {
    dropUsage();
    if (sourceWorkspace) {
        sourceWorkspace->forgetDependencies(false);
        sourceWorkspace->prune();
    }
    reportAction(finishedAction, finishText.c_str(), nullptr);
}

std::string IFOcopy::optionText() const {
    char text[512] = {};
    if (options) options->localize.getMessageString(text, sizeof text);
    return text;
}

// Reports something that concerns no single item. Callers take true as the client's wish to stop.
bool IFOcopy::reportNoItem(DME_callBackAction::eType action, const char* text) {
    setCurrentItem(nullptr);
    return reportAction(action, text, nullptr);
}

// Puts a question about any item without disturbing the work in progress: the current item and its
// three texts are set for the report and put back afterwards. Without that, a question asked in
// the middle of a copy would leave current and targetPath at the wrong file. The answer is
// validated before the caller sees it.
void IFOcopy::askAbout(DME_callBackAction action, fileItem* item, const std::string& target, fileItem* other,
                       DME_callBackStatus& answer) {
    fileItem* savedItem = current;
    const std::string savedTarget = targetPath, savedName = nameText, savedDir = dirText;
    current = item;
    nameText = item ? fileNamePart(item->getPath()) : std::string();
    dirText = item ? directoryPart(item->getPath()) : std::string();
    targetPath = target;
    report(action, nullptr, other);
    answer = rec.answer;
    answer.validate();
    current = savedItem;
    targetPath = savedTarget;
    nameText = savedName;
    dirText = savedDir;
}

void IFOcopy::setLocalLibrary(const char* path) {
    localLibrary = path ? path : "";
    normalizePath(localLibrary, false);
}

// An item without a place in the plan gives an empty path, which unlockItem takes as having no
// target to unlock.
std::string IFOcopy::targetPathOf(fileItem* item) {
    auto it = plan.find(item);
    return it == plan.end() ? std::string() : it->second;
}

std::string IFOcopy::targetPathFor(fileItem* item) {
    const std::string path = item->getPath();
    std::string target = destination;
    DesignFileItem* d = designItem(item);
    // The first case that fits decides. A workspace file keeps its place relative to the workspace
    // folder, even when it is also a configured file; configured files from elsewhere go straight
    // into the externals folder, without folders of their own.
    if (item->isInWorkspace() && sourceWorkspace) {
        target = path;
        makePathRelative(target, sourceWorkspace->getPath());
        makePathAbsolute(target, destination);
    } else if (d && d->isConfiguredFile()) {
        appendPathName(target, externalsSubdirectory);
        appendPathName(target, fileNamePart(path));
    } else if (item->isSystem()) {
        appendPathName(target, externalsSubdirectory);
        const std::string drive = drivePart(path);
        // The drive becomes a folder without its colon: "C:" turns into "C". Together with the
        // kept folders this lets system files of the same name from different places stay apart in
        // the externals folder.
        if (!drive.empty() && drive.size() >= 2 && drive[1] == ':') appendPathName(target, drive.substr(0, 1));
        std::string folder = folderPart(path);
        while (!folder.empty() && folder.front() == '/') folder.erase(0, 1);
        if (!folder.empty()) appendPathName(target, folder);
        appendPathName(target, fileNamePart(path));
    } else {
        target = path;
        moveToDirectoryOf(target, destination);
    }
    return target;
}

// The order of the steps matters: findRootItems needs pending before nextItem empties it, and
// localizeLibraries needs processed, which the copy loop fills, to tell which libraries were
// copied whole. Items stay locked until unlockAll at the end.
void IFOcopy::run() {
    if (!sourceWorkspace) return;
    if (beginAction != DME_callBackAction::invalid) {
        const std::string text = optionText();
        if (reportNoItem(beginAction, text.c_str())) {
            cancel();
            return;
        }
    }
    if (!prepare()) return;
    findRootItems();
    while (nextItem()) copyCurrentItem();
    roots.clear();
    localizeLibraries(symbolLibraries);
    localizeLibraries(modelLibraries);
    localizeLibraries(packageLibraries);
    unlockAll();
}

// Settles everything the client has to decide about targets before any file is copied; only the
// destination folder is created first. False means the operation was cancelled, either by the
// client or because the destination cannot be made.
bool IFOcopy::prepare() {
    appendPathSeparator(destination);
    if (!createDirectoryPath(destination)) {
        setCurrentItem(nullptr);
        nameText.clear();
        dirText = sourceWorkspace->getPath();
        targetPath = destination;
        DME_callBackAction a(DME_callBackAction::CannotAccessDir);
        report(a, nullptr, nullptr);
        cancel();
        return false;
    }
    sourceWorkspace->scan();
    // The dependency walk fills the three usage lists on its way, so it has to finish before they
    // are turned into library records below.
    planItems();
    if (cancelled) return false;
    // What the designs use of libraries that do not go along whole becomes the libraries to write.
    planLibraryRecords(symbolUsage, symbolLibraries);
    planLibraryRecords(packageUsage, packageLibraries);
    planLibraryRecords(modelUsage, modelLibraries);
    if (cancelled) return false;
    setCurrent(0);
    setTotal(static_cast<int>(pending.size()));
    reportNoItem(DME_callBackAction::NumberOfFilesToProcess, nullptr);
    return !cancelled;
}

// Items that were visited or are waiting are not queued again, which brings the walk to an end
// even when designs refer to each other in a circle.
void IFOcopy::queue(fileItem* item, bool evenIfVisited) {
    if (!item) return;
    if (!evenIfVisited && (visited.count(item) || toVisit.count(item))) return;
    toVisit.insert(item);
}

void IFOcopy::planItems() {
    plan.clear();
    pending.clear();
    std::list<fileItem*> selected;
    sourceWorkspace->addSelectedTo(selected);
    for (fileItem* i : selected) queue(i);
    const bool localizeAll = options && options->localize == DME_localizeEnum::LocalizeAll;
    // addDependencies adds to toVisit while this loop takes from it, so the loop runs until no new
    // file turns up. Each round takes the first item of the set anew, since iterators could not be
    // kept across those changes.
    while (!toVisit.empty() && !cancelled) {
        fileItem* item = *toVisit.begin();
        toVisit.erase(toVisit.begin());
        visited.insert(item);
        std::string target = targetPathFor(item);
        const bool present = item->isPresent();
        const bool modelIndex = item->getFileType().value() == DME_fileTypeEnum::MIF;
        // With LocalizeAll a system library gets a target too, although copyCurrentItem does not
        // copy it: the plan then says where its subset is written and where references to it lead.
        if (present && !modelIndex && (!item->isSystemLibrary() || localizeAll)) {
            // With 0 the item is planned, copied and its dependencies followed. With 1 only
            // references turn to the target, where a file already stands or is planned. With 2 it
            // gets no plan entry, and references to it are not turned.
            const int r = resolveTarget(item, target);
            if (r == 0) {
                plan[item] = target;
                pending.insert(item);
                addDependencies(item);
            } else if (r == 1) {
                plan[item] = target;
            }
        } else if (!(present && item->isSystemLibrary())) {
            // A missing file or a model index: references to it still name where it would be.
            plan[item] = target;
        }
        if (present && !item->isSystemLibrary() && item->getFileType().value() == DME_fileTypeEnum::SCH)
            schematicFileSeen = true;
        if (present && isNetlistItem(item)) netlistSeen = true;
    }
    if (cancelled || !(schematicFileSeen || netlistSeen)) return;
    // The workspace's own externals folder goes along with a design.
    std::vector<fileItem*> extras;
    std::string externals = sourceWorkspace->getPath();
    appendPathName(externals, externalsSubdirectory);
    std::vector<WIN32_FIND_DATAA> files;
    if (isDirectoryPath(externals) && listFolderFiles(externals, files)) {
        for (const WIN32_FIND_DATAA& f : files) {
            std::string path = externals;
            appendPathName(path, f.cFileName);
            if (fileItem* extra = sourceWorkspace->addItem(path.c_str(), &f)) extras.push_back(extra);
        }
    }
    if (localizeAll) addConfiguredFiles(extras);
    for (fileItem* extra : extras) {
        // A file the walk has already planned keeps its target and is not asked about twice.
        if (plan.count(extra)) continue;
        std::string target = targetPathFor(extra);
        // Extras are copied without a call of addDependencies, so nothing they refer to is pulled
        // in through them.
        if (resolveTarget(extra, target) == 0) {
            plan[extra] = target;
            pending.insert(extra);
        }
        if (cancelled) return;
    }
}

void IFOcopy::addConfiguredFiles(std::vector<fileItem*>& extras) {
    auto add = [&](const std::string& path) {
        fileItem* f = sourceWorkspace->addItem(path.c_str(), nullptr);
        if (!f) return;
        // The mark makes targetPathFor put the file directly into the externals folder.
        if (DesignFileItem* d = designItem(f)) d->setConfiguredFile(true);
        extras.push_back(f);
    };
    // A file named by its name alone is taken from the library search path, once.
    auto addNamed = [&](const std::string& name) {
        if (name.empty()) return;
        // Only file names are compared, so the first file of a name wins. As extras already holds
        // the files of the workspace's externals folder, a copy kept there is preferred to the one
        // on the library path.
        for (fileItem* e : extras)
            if (pathsEqual(fileNamePart(e->getPath()), fileNamePart(name))) return;
        std::string found;
        if (findInLibraryPath(currentLibraryContext(), name, found)) add(found);
    };
    const char* settings = GetIniFileContext();
    char value[1024];
    if (schematicFileSeen) {
        // The layout tool's map files, named in its interface line as MAPFILE:<name>.
        if (settings) {
            char format[1024];
            kelborIniGetString("DRAFTWORKS", "LAYOUTFORMAT", "*", format, sizeof format, settings);
            if (std::string(format) != "*") {
                kelborIniGetString("DRAFTWORKS INTERFACES", format, "", value, sizeof value, settings);
                const std::string line = value;
                // The name runs from the colon to the next blank or the end of the line:
                // "MAPFILE:a.map X" gives "a.map". A MAPFILE without a colon right after it is
                // passed over.
                for (std::size_t at = line.find("MAPFILE"); at != std::string::npos; at = line.find("MAPFILE", at)) {
                    at += 7;
                    if (at >= line.size() || line[at] != ':') continue;
                    ++at;
                    const std::size_t end = line.find(' ', at);
                    addNamed(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
                }
            }
        }
        char cdf[64];
        engineLoadString(1143, cdf, sizeof cdf);
        addNamed(cdf);
    }
    if (netlistSeen) {
        for (const char* name : {"pads.ymp", "pads.ypk", "std.psl", "usr.flb", "usr.plb"}) addNamed(name);
        if (settings) {
            for (const char* key : {"UsrFPLib", "UsrPkgLib"}) {
                kelborIniGetString("LARKSPAN", key, "*", value, sizeof value, settings);
                const std::string named = value;
                if (named.empty() || named == "*") continue;
                if (named.find_first_of("/\\") != std::string::npos) {  // a path: taken as it stands
                    add(named);
                } else {
                    addNamed(named);
                }
            }
        }
    }
}

// Queues whatever has to go along with the item: its system files, its dependencies, and, as the
// options ask, checkpoint files and outputs. With LocalizeAll it also records which library
// definitions the item uses.
void IFOcopy::addDependencies(fileItem* item) {
    DME_callBackStatus answer;
    askAbout(DME_callBackAction::ScanningDependencies, item, targetPathOf(item), nullptr, answer);
    progressTick();
    if (cancelled) return;
    dummyCallback quiet;
    auto takeMembersOf = [&](std::list<fileItem*>* groups) {
        if (!groups) return;
        for (fileItem* g : *groups) {
            std::list<fileItem*>* members = g->getChildren(&quiet, item);
            if (members) {
                for (fileItem* m : *members) queue(m);
                // Only the list is freed here; the items in it stay, since they have just been
                // queued.
                delete members;
            }
        }
        delete groups;
    };
    takeMembersOf(item->getSystemFileSubcategories());
    if (DesignFileItem* d = designItem(item); d && options) {
        std::list<fileItem*> deps;
        d->collectDependencies(deps, options->localize, client);
        for (fileItem* dep : deps) queue(dep);
    }
    // Checkpoints and outputs go along for files selected in the workspace, not for those that
    // only a dependency brought in.
    const bool selectedHere = item->isInWorkspace() && item->isSelected();
    if (options && options->includeCheckpoints && selectedHere && hasCheckPoints(item->getPath())) {
        std::list<fileItem*> checkpoints;
        getCheckPoints(item->getPath(), &checkpoints);
        for (fileItem* cp : checkpoints) {
            std::vector<WIN32_FIND_DATAA> files;
            if (listFolderFiles(cp->getPath(), files)) {
                for (const WIN32_FIND_DATAA& f : files) {
                    std::string path = cp->getPath();
                    appendPathName(path, f.cFileName);
                    // The second argument puts the file in line even when the walk has visited it
                    // before.
                    queue(sourceWorkspace->addItem(path.c_str(), &f), true);
                }
            }
            delete cp;
        }
    }
    if (options && options->includeOutputs && selectedHere) takeMembersOf(item->getOutputSubcategories());
    if (options && options->localize == DME_localizeEnum::LocalizeAll) collectLibraryUsage(item);
}

// Adds the definitions the item uses to the usage lists for symbols, packages and models, from
// which planLibraryRecords later makes the subset libraries. It works on copies of the item's
// reference lists, so entries can be freed or moved without touching the item.
void IFOcopy::collectLibraryUsage(fileItem* item) {
    DesignFileItem* d = designItem(item);
    if (!d || cancelled) return;
    DME_callBackStatus answer;
    askAbout(DME_callBackAction::GettingLibDependencies, item, targetPathOf(item), nullptr, answer);
    progressTick();
    if (cancelled) return;
    struct Kind {
        libraryEntryList* (*copy)(DesignFileItem*);
        libraryEntryList** usage;
    };
    const Kind kinds[] = {{copySymbolReferences, &symbolUsage},
                          {copyPackageReferences, &packageUsage},
                          {copyModelReferences, &modelUsage}};
    for (const Kind& k : kinds) {
        libraryEntryList* used = k.copy(d);
        // The design's own libraries go along whole and need no subset, except one on the library
        // path: that one is not copied (it is a system library), so what the design uses of it is
        // written like the part libraries' definitions, or the copy would name a library that
        // never arrives.
        for (auto it = used->begin(); it != used->end();) {
            libraryEntry* e = *it;
            if (e && e->library && !e->library->isSystemLibrary() &&
                d->findLibraryDependency(e->library->pathString())) {
                delete e;
                it = used->erase(it);
            } else {
                ++it;
            }
        }
        // Definitions that earlier items brought are freed from the new list, so that the usage
        // list does not name them twice; the earlier entry stays.
        if (*k.usage) removeEntriesNamedIn(**k.usage, *used);
        // A library of the workspace that a design draws definitions from goes along whole.
        for (libraryEntry* e : *used)
            if (e && e->library && e->library->isInWorkspace() && sourceWorkspace)
                queue(sourceWorkspace->addItem(e->library->getPath(), nullptr));
        if (!*k.usage) {
            *k.usage = used;
        } else {
            // Moving leaves used empty, so deleting the list object afterwards frees no entry.
            moveEntries(**k.usage, *used);
            delete used;
        }
    }
}

// Turns a flat usage list into one record for each target library. The first entry's library
// decides the path, then all other entries of that library are drawn out of the list. The entries
// change owner on the way: they end up in a record or are freed, and the usage list is empty
// afterwards, also after a cancel.
void IFOcopy::planLibraryRecords(libraryEntryList*& usage, libraryRecords& records) {
    if (!usage) return;
    while (!usage->empty() && !cancelled) {
        libraryEntry* first = usage->front();
        usage->pop_front();
        if (!first || !first->library) {
            delete first;
            continue;
        }
        LibraryFileItem* library = first->library;
        fileItem* item = sourceWorkspace ? sourceWorkspace->addItem(library->getPath(), nullptr) : nullptr;
        if (!item) item = library;
        DME_callBackStatus answer;
        const bool models = std::string(item->getFileType().getFileString()) == "LIB";
        askAbout(models ? DME_callBackAction::DeterminingLibModels : DME_callBackAction::DeterminingLibSymbols, item,
                 targetPathOf(item), item, answer);
        progressTick();
        if (cancelled) {
            delete first;
            break;
        }
        const auto planned = plan.find(item);
        // The plan comes first, since the client may have renamed the target there. A library
        // without a plan entry gets its default place.
        const std::string path = planned != plan.end() ? planned->second : targetPathFor(item);
        // Libraries that end up at the same path share one record, so the later one does not
        // overwrite the file of the earlier one.
        auto record = std::find_if(records.begin(), records.end(),
                                   [&](const libraryRecord& r) { return pathsEqual(r.path, path); });
        if (record == records.end()) {
            records.push_back(libraryRecord{path, {}, false});
            record = std::prev(records.end());
        }
        auto take = [&](libraryEntry* e) {
            // A name the record already holds wins over the new entry, which is freed. This
            // matters when two libraries share a record.
            if (findEntryByName(e->names, record->entries)) {
                delete e;
            } else {
                record->entries.push_back(e);
            }
        };
        take(first);
        for (auto it = usage->begin(); it != usage->end();) {
            if (*it && (*it)->library == library) {
                take(*it);
                it = usage->erase(it);
            } else {
                ++it;
            }
        }
    }
    if (cancelled) {
        deleteEntries(*usage);
        usage->clear();
    }
}

// Writes one subset library for each record and removes the record once it has been dealt with.
// After a cancel all remaining entries are freed and nothing more is written.
void IFOcopy::localizeLibraries(libraryRecords& records) {
    auto dropAll = [&records] {
        for (libraryRecord& r : records) deleteEntries(r.entries);
        records.clear();
    };
    if (cancelled) {
        dropAll();
        return;
    }
    // A library copied whole needs no subset of it.
    for (libraryRecord& r : records) {
        for (auto it = r.entries.begin(); it != r.entries.end();) {
            fileItem* lib = *it && (*it)->library && sourceWorkspace
                                ? sourceWorkspace->addItem((*it)->library->getPath(), nullptr)
                                : nullptr;
            // processed is filled by the copy loop, so this test only means something after that
            // loop; run and IFOmove::run call this method last for that reason.
            if (lib && processed.count(lib) && !lib->isSystem()) {
                delete *it;
                it = r.entries.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The loop below takes the front entry of each record to name the source library, so records
    // left without entries must go first.
    records.remove_if([](const libraryRecord& r) { return r.entries.empty(); });
    while (!records.empty()) {
        libraryRecord& r = records.front();
        setCurrentItem(nullptr);
        const LibraryFileItem* source = r.entries.front()->library;
        nameText = source ? fileNamePart(const_cast<LibraryFileItem*>(source)->getPath()) : std::string();
        dirText = source ? directoryPart(const_cast<LibraryFileItem*>(source)->getPath()) : std::string();
        targetPath = r.path;
        DME_callBackAction localizing(DME_callBackAction::LocalizingLibrary);
        report(localizing, nullptr, nullptr);
        if (cancelled) {
            dropAll();
            return;
        }
        if (isDirectoryPath(r.path)) {
            DME_callBackAction a(DME_callBackAction::CannotWriteFile);
            report(a, nullptr, nullptr);
            if (cancelled) {
                dropAll();
                return;
            }
        }
        libraryEntryList* entries = &r.entries;
        libraryEntryList* merged = nullptr;
        LibraryFileItem* existing = nullptr;
        WIN32_FIND_DATAA data;
        if (pathExists(r.path) && findFileData(r.path, data)) {
            // A library already at the target keeps what it holds; the used definitions join it.
            existing = new LibraryFileItem(&data, directoryPart(r.path).c_str(), nullptr);
            current = existing;
            DME_callBackAction a(DME_callBackAction::OverwritingFile);
            report(a, nullptr, nullptr);
            current = nullptr;
            if (cancelled) {
                delete existing;
                dropAll();
                return;
            }
            libraryEntryList* present = entriesOfLibrary(existing);
            // The library's present entries come first in the union, so a definition it already
            // holds is kept when a used one has the same name.
            merged = unionOfEntries(*present, r.entries);
            // unionOfEntries made copies, so this list can go now. The library object existing has
            // to stay until the file is written, because the copies still point into its index.
            deleteEntries(*present);
            delete present;
            entries = merged;
        }
        if (lowerText(extensionPart(r.path)) == ".lib") {
            writeModelLibrary(r.path, *entries);
        } else {
            writeSymbolLibrary(r.path, *entries, this);
        }
        if (merged) {
            deleteEntries(*merged);
            delete merged;
        }
        deleteEntries(r.entries);
        delete existing;
        records.pop_front();
    }
}

// Finds the pending designs that no other pending design depends on, and then whether a localized
// symbol name clashes with a root design's own library. Must run while pending is still full.
void IFOcopy::findRootItems() {
    roots.clear();
    libraryNameClash = false;
    if (!sourceWorkspace) return;
    sourceWorkspace->clearMarks();
    constexpr std::uint32_t dependedOn = 2;
    for (fileItem* i : pending) {
        auto* item = dynamic_cast<DesignFileItem*>(i);
        if (!item) continue;
        const bool markedBefore = item->marks() != 0;
        item->markRecursively(dependedOn);
        // An item's own walk marks it too, so that mark is taken back unless another item had set
        // it. If A uses B, B ends up marked and A does not, whichever of the two comes first, and
        // A is the only root.
        if (!markedBefore) item->setMarks(0);
    }
    for (fileItem* i : pending) {
        auto* item = dynamic_cast<DesignFileItem*>(i);
        if (item && item->marks() == 0) roots.insert(i);
    }
    sourceWorkspace->clearMarks();
    // The library name check: a symbol written to a localized library from a system or part
    // library that a root design also finds in one of its own symbol libraries.
    for (const libraryRecord& r : symbolLibraries) {
        for (const libraryEntry* e : r.entries) {
            if (!e || !e->library || !(e->library->isSystemLibrary() || isPartLib(e->library))) continue;
            for (const std::string& name : entryNames(e->names)) {
                for (fileItem* root : roots) {
                    auto* design = dynamic_cast<DesignFileItem*>(root);
                    if (!design) continue;
                    for (LibraryFileItem* lib : design->libraryDeps()) {
                        if (lib->libraryKind != LibraryFileItem::kindSymbol) continue;
                        if (lib->findIndexEntry(name.c_str(), nullptr)) {
                            // One clash settles the flag for the whole operation;
                            // getLocalLibraryLines reads it for each file.
                            libraryNameClash = true;
                            return;
                        }
                    }
                }
            }
        }
    }
}

// Frees the usage lists and any records that a cancelled or broken-off run left behind. The
// pointers are set to null and the records cleared, so a second call finds nothing to free.
void IFOcopy::dropUsage() {
    for (libraryEntryList** usage : {&symbolUsage, &modelUsage, &packageUsage}) {
        if (!*usage) continue;
        deleteEntries(**usage);
        delete *usage;
        *usage = nullptr;
    }
    for (libraryRecords* records : {&symbolLibraries, &modelLibraries, &packageLibraries}) {
        for (libraryRecord& r : *records) deleteEntries(r.entries);
        records->clear();
    }
}

std::list<std::string>* IFOcopy::getLocalLibraryLines() {
    // When a design's own library holds a symbol of a name the localized library also holds, only
    // the designs nothing else in the copy depends on name the localized library: a design below
    // them keeps finding that name where it did.
    if (libraryNameClash && !roots.count(current)) return nullptr;
    if (symbolLibraries.empty() && packageLibraries.empty()) return nullptr;
    auto* lines = new std::list<std::string>;
    auto add = [&](libraryRecords& records, bool package) {
        for (libraryRecord& r : records) {
            // resolveReference sets this flag when the file being written already names the
            // library, so no second line is added. copyCurrentItem clears the flags before each
            // file.
            if (r.referenced) continue;
            std::string path = r.path;
            resolveReference(path, false, 0);
            const std::string extension = extensionPart(path);
            std::string stem = path.substr(0, path.size() - extension.size());
            // The path is split before its extension: "libs/analog.slb" gives "libs/analog" in
            // quotes and then [.slb]; for a package library a comma precedes the extension, as in
            // [,.plb].
            lines->push_back("\"" + stem + "\"  [" + (package ? "," : "") + extension + "]");
        }
    };
    add(symbolLibraries, false);
    add(packageLibraries, true);
    return lines;
}

// Gives plain paths instead of library lines and follows the same referenced flag. The name clash
// plays no part, since it is only looked for among symbols. The caller gets null when the copy has
// no model libraries.
std::list<std::string>* IFOcopy::getLocalModelLibraries() {
    if (modelLibraries.empty()) return nullptr;
    auto* paths = new std::list<std::string>;
    for (libraryRecord& r : modelLibraries) {
        if (r.referenced) continue;
        std::string path = r.path;
        resolveReference(path, false, 0);
        paths->push_back(path);
    }
    return paths;
}

// Builds the target from the folder and name in the client's answer. A name without an extension
// takes that of the item: "new" for "a.sch" becomes "new.sch". Without a name the result is false
// and the target stays, so the same question comes up again.
bool IFOcopy::renamedTarget(fileItem* item, std::string& target) {
    std::string dir = rec.targetDir ? rec.targetDir : "";
    const std::string name = rec.targetName ? rec.targetName : "";
    if (name.empty()) return false;
    normalizePath(dir, false);
    std::string renamed = dir;
    appendPathName(renamed, name);
    if (extensionPart(name).empty()) renamed += extensionPart(item->getPath());
    target = renamed;
    return true;
}

// True when the client's answer settles the item, with result in the terms of resolveTarget. After
// a rename or another answer it is false, and the caller must test the target for collisions again
// before it asks once more.
bool IFOcopy::lockTarget(fileItem* item, std::string& target, int& result) {
    DME_callBackStatus answer;
    askAbout(DME_callBackAction::LockTargetFile, item, target, nullptr, answer);
    switch (answer.value()) {
    case DME_callBackStatus::Okay: result = 0; return true;
    case DME_callBackStatus::Cancel: result = 2; return true;
    case DME_callBackStatus::Keep: result = 1; return true;
    case DME_callBackStatus::Rename: renamedTarget(item, target); return false;
    default: return false;
    }
}

// Asks the client until the item's target is settled: 0 means copy it there, 1 leave what stands
// or is planned there and only turn references to it, 2 leave the item out. An item settled with 0
// stays locked until unlockAll; the loop's other ways out unlock it at once.
int IFOcopy::resolveTarget(fileItem* item, std::string& target) {
    DME_callBackStatus answer;
    // A library the settings file lists as a part library is copied whole only when the client
    // agrees (without localizing, the copy would take the installation's library along).
    const bool localizeAll = options && options->localize == DME_localizeEnum::LocalizeAll;
    if (!localizeAll && isPartLib(item)) {
        askAbout(globalLibraryAction, item, target, nullptr, answer);
        if (answer != DME_callBackStatus::Okay || cancelled) return 2;
    }
    askAbout(DME_callBackAction::LockSourceFile, item, target, nullptr, answer);
    if (answer != DME_callBackStatus::Okay || cancelled) return 2;
    for (int asked = 0;; ++asked) {
        if (asked >= collisionQuestionLimit) {
            // The client keeps answering without settling the collision: the item is left out.
            unlockItem(item, target);
            return 2;
        }
        fileItem* other = nullptr;
        // Another item's target is looked for in the plan because that file need not exist on disk
        // yet. Missing files and system libraries are passed over, as neither is copied to the
        // place planned for it.
        for (const auto& [planned, path] : plan)
            if (planned != item && planned->isPresent() && !planned->isSystemLibrary() && pathsEqual(path, target)) {
                other = planned;
                break;
            }
        const bool tooLong = target.size() > longestTargetPath;
        // A link at the target, even one that leads nowhere, is asked about like a file there.
        struct stat placed {};
        const bool link = ::lstat(onDiskPath(target).c_str(), &placed) == 0 && S_ISLNK(placed.st_mode);
        if (!other && !pathExists(target) && !link && !tooLong) {
            int result = 0;
            if (lockTarget(item, target, result)) {
                if (result != 0) unlockItem(item, target);
                return result;
            }
            continue;
        }
        const DME_callBackAction question(other     ? DME_callBackAction::OtherFileGoingHere
                                          : tooLong ? DME_callBackAction::FilenameTooLong
                                                    : DME_callBackAction::FileExistsAtDestination);
        askAbout(question, item, target, other, answer);
        switch (answer.value()) {
        case DME_callBackStatus::Okay:
        // A path that is too long cannot serve as the place references lead to, so the item is
        // left out instead of being taken as present there.
        case DME_callBackStatus::Keep: unlockItem(item, target); return tooLong ? 2 : 1;
        case DME_callBackStatus::Cancel: unlockItem(item, target); return 2;
        case DME_callBackStatus::Overwrite:
            // Overwriting only settles a collision with something on disk. Another planned file or
            // a path that is too long brings the question up again, until the limit is reached.
            if (!other && !tooLong) {
                int result = 0;
                if (lockTarget(item, target, result)) {
                    if (result != 0) unlockItem(item, target);
                    return result;
                }
            }
            break;
        case DME_callBackStatus::Rename: renamedTarget(item, target); break;
        default: break;
        }
    }
}

// Tells the client that source and target are free again; the answers are not looked at.
void IFOcopy::unlockItem(fileItem* item, const std::string& target) {
    DME_callBackStatus answer;
    askAbout(DME_callBackAction::UnlockSourceFile, item, target, nullptr, answer);
    if (!target.empty()) askAbout(DME_callBackAction::UnlockTargetFile, item, target, nullptr, answer);
}

// Every item settled for copying is in pending or in processed, depending on how far the copy loop
// came, so both sets are walked.
void IFOcopy::unlockAll() {
    for (const itemSet* set : {&pending, &processed})
        for (fileItem* item : *set) unlockItem(item, targetPathOf(item));
}

void IFOcopy::cancel() {
    if (cancelled) return;
    // The flag is set before unlockAll, so a cancel that comes up during its reports returns at
    // once. The sets are cleared after it, because unlockAll needs them; a later unlockAll then
    // finds nothing to unlock a second time.
    cancelled = true;
    unlockAll();
    toVisit.clear();
    pending.clear();
    processed.clear();
}

// Moves items from pending to processed until one is present on disk, announces it and makes it
// current. Missing ones are counted in the progress but not copied. Null means that nothing is
// left or that the client cancelled.
fileItem* IFOcopy::nextItem() {
    setCurrentItem(nullptr);
    fileItem* chosen = nullptr;
    while (!pending.empty()) {
        fileItem* item = *pending.begin();
        pending.erase(pending.begin());
        processed.insert(item);
        setCurrent(rec.current + 1);
        if (item->isPresent()) {
            chosen = item;
            break;
        }
    }
    if (!chosen) return nullptr;
    setCurrentItem(chosen);
    DME_callBackAction a(DME_callBackAction::CopyingFile);
    report(a, nullptr, nullptr);
    if (cancelled) {
        setCurrentItem(nullptr);
        return nullptr;
    }
    current = chosen;
    return chosen;
}

// Writes the current item to its target. False means it was not written, through an error or a
// cancel; errors also raise failedCopies, which keeps a move from deleting its sources and an
// archive from being put in place.
bool IFOcopy::copyCurrentItem() {
    fileItem* item = current;
    // Counts as done: what the designs use of a system library is written by localizeLibraries.
    if (!item || item->isSystemLibrary()) return true;
    for (libraryRecords* records : {&symbolLibraries, &modelLibraries, &packageLibraries})
        for (libraryRecord& r : *records) r.referenced = false;
    const std::string target = targetPath;
    // Only a restore sets confined. An ordinary copy may write through linked folders below its
    // destination.
    if (confined && linkAmongFolders(destination, target)) {
        // Outside data decides the names: nothing of it is written beyond the destination.
        ++failedCopies;
        DME_callBackAction a(DME_callBackAction::CannotWriteFile);
        report(a, nullptr, nullptr);
        return false;
    }
    createDirectoryPath(directoryNoSeparator(target));
    struct stat placed {};
    const bool link = ::lstat(onDiskPath(target).c_str(), &placed) == 0 && S_ISLNK(placed.st_mode);
    if (pathExists(target)) {
        // A link gives way to the copy: the file it leads to is neither changed nor made writable.
        if (!link) setFileReadOnly(target, false);
        DME_callBackAction a(DME_callBackAction::OverwritingFile);
        report(a, nullptr, nullptr);
        if (cancelled) return false;
    }
    // A design file is written anew with the references to other files turned to their new
    // places; a file that names none is copied as it is.
    int rewritten = rewriteNotApplicable;
    // There are three outcomes: the file was written with new references, writing failed, or the
    // item holds none to turn. Only the last leads to the plain byte copy below, as it does for an
    // item that is no design file.
    if (DesignFileItem* d = designItem(item)) rewritten = rewriteReferences(*d, d->pathString(), target, this);
    if (rewritten == rewriteFailed) {
        ++failedCopies;
        DME_callBackAction a(DME_callBackAction::CannotWriteFile);
        report(a, nullptr, nullptr);
        return false;
    }
    if (rewritten == rewriteNotApplicable && !copyFileBytes(item->getPath(), target)) {
        ++failedCopies;
        DME_callBackAction a(DME_callBackAction::CannotWriteFile);
        report(a, nullptr, nullptr);
        return false;
    }
    ++copies;
    // The copy gets the time of its source, also when its references were rewritten.
    setFileWriteTime(target, *item->getFileTime());
    return true;
}

// Turns a path named in the current file into the one its copy should hold. The path is made
// absolute from the source's folder, replaced by its planned target, compared with the localized
// libraries and shortened last. The order counts: the library records hold target paths, so
// comparing before the plan lookup would miss them.
bool IFOcopy::resolveReference(std::string& path, bool system, int) {
    if (current) makePathAbsolute(path, directoryPart(current->getPath()));
    if (sourceWorkspace) {
        fileItem* found = sourceWorkspace->addItem(path.c_str(), nullptr);
        auto it = plan.find(found);
        if (it != plan.end()) path = it->second;
    }
    // A file that names a localized library already: the library line is not added again.
    bool localized = false;
    for (libraryRecords* records : {&symbolLibraries, &modelLibraries, &packageLibraries}) {
        if (system && records == &modelLibraries) continue;
        auto r = std::find_if(records->begin(), records->end(),
                              [&](const libraryRecord& l) { return pathsEqual(l.path, path); });
        if (r != records->end()) {
            // The library methods read this flag to leave out a library that the file names by
            // itself.
            r->referenced = true;
            localized = true;
            break;
        }
    }
    if (current) {
        const std::string dir = directoryPart(path);
        // The bare file name is enough when the file lies beside the copy or in a directory of the
        // library search path.
        if (pathsEqual(dir, directoryPart(targetPath)) || isSystemLibraryPath(dir.c_str())) {
            path = fileNamePart(path);
        } else if (localized) {
            // A localized library lies in the copy: the copied file names it from where it lies
            // itself, so the copy keeps finding its libraries wherever it is moved.
            path = relativeInside(path, directoryPart(targetPath), destination);
        }
    }
    return true;
}

// ---- Move ----

IFOmove::IFOmove(callBack* c, const char* dest, copyOptions* o, workspace* source) : IFOcopy(c, dest, o, source) {
    // The base class has set the actions of a copy by now; they are replaced here, before run or
    // the destructor reports them.
    beginAction = DME_callBackAction::BeginningMove;
    globalLibraryAction = DME_callBackAction::MovingGlobalLibFile;
    finishedAction = DME_callBackAction::FinishedMove;
}

// Copies everything first and deletes the sources in a second pass, so an error or cancel during
// the copying leaves the source files where they are.
void IFOmove::run() {
    if (!sourceWorkspace) return;
    const std::string text = optionText();
    if (reportNoItem(beginAction, text.c_str())) {
        cancel();
        return;
    }
    if (!prepare()) {
        if (cancelled) reportNoItem(DME_callBackAction::FilesNotDeletedCancel, nullptr);
        return;
    }
    findRootItems();
    std::list<fileItem*> moved;
    bool failed = false;
    while (fileItem* item = nextItem()) {
        // Only files in the workspace folder or below it are noted for deletion. Libraries and
        // other files from outside are copied but stay where they are.
        if (!copyCurrentItem()) failed = true;
        else if (item->getLocality() == DME_Locality::Local || item->getLocality() == DME_Locality::Local_subdir)
            moved.push_back(item);
    }
    roots.clear();
    localizeLibraries(symbolLibraries);
    localizeLibraries(modelLibraries);
    localizeLibraries(packageLibraries);
    // Sources go only when every planned file was copied and nobody cancelled.
    if (cancelled || failed || failedCopies) {
        reportNoItem(failed || failedCopies ? DME_callBackAction::FilesNotDeletedError
                                            : DME_callBackAction::FilesNotDeletedCancel,
                     nullptr);
        unlockAll();
        return;
    }
    if (reportNoItem(DME_callBackAction::DeletingSourceFiles, nullptr)) return;
    for (fileItem* item : moved) {
        DME_callBackStatus answer;
        askAbout(DME_callBackAction::DeletingFile, item, targetPathOf(item), nullptr, answer);
        // Keep leaves this one source in place and goes on with the next.
        if (answer == DME_callBackStatus::Keep) continue;
        if (cancelled) {
            unlockAll();
            return;
        }
        const std::string path = item->getPath();
        setFileReadOnly(path, false);
        if (::unlink(onDiskPath(path).c_str()) != 0) {
            askAbout(DME_callBackAction::CannotDeleteFile, item, targetPathOf(item), nullptr, answer);
            if (cancelled) {
                unlockAll();
                return;
            }
            continue;
        }
        // The workspace stays open, so its item is told that the file is gone.
        if (DesignFileItem* d = designItem(item)) d->setPresent(false);
    }
    unlockAll();
}

// ---- Archive ----

IFOarchive::IFOarchive(callBack* c, const char* archive, copyOptions* o, workspace* source)
    : IFOcopy(c, "", o, source) {
    // The base constructor got an empty destination and set the actions and closing text of a
    // copy. All of these are replaced here, and finishText names the archive, not the work folder.
    beginAction = DME_callBackAction::BeginningArchive;
    finishedAction = DME_callBackAction::FinishedArchive;
    archivePath = longForm(archive);
    finishText = archivePath;
    // The files are gathered in a folder of this run's own, so two runs never share one and
    // nothing of another's is removed.
    workFolder = makePrivateWorkFolder("KBR");
    destination = workFolder;
}

IFOarchive::~IFOarchive() { removePrivateWorkFolder(workFolder); }

bool IFOarchive::resolveReference(std::string& path, bool system, int model) {
    IFOcopy::resolveReference(path, system, model);
    // Archived files name each other relatively, so the archive can be restored anywhere.
    if (current) makePathRelative(path, directoryPart(targetPath));
    return true;
}

// Runs the ordinary copy into the private folder, so references are already turned when the files
// are packed, and then makes the archive from that folder.
void IFOarchive::run() {
    if (!sourceWorkspace) return;
    if (workFolder.empty()) {
        // No private folder could be made: the copy reports the destination it cannot reach.
        destination = plat::tempFolder() + "/";
        setCurrentItem(nullptr);
        dirText = sourceWorkspace->getPath();
        targetPath = destination;
        DME_callBackAction a(DME_callBackAction::CannotAccessDir);
        report(a, nullptr, nullptr);
        cancel();
        return;
    }
    // An archive never holds itself: the earlier archive of this name, which the new one replaces,
    // is no file of the workspace to pack, or every run would pack all the runs before it.
    if (fileItem* earlier = sourceWorkspace->findItem(archivePath.c_str())) earlier->deselect();
    IFOcopy::run();
    // An archive is put in place whole or not at all: after a cancel or an error in gathering its
    // files, an earlier archive of that name stays as it was and no new one appears.
    if (cancelled || failedCopies || errorCount()) return;
    if (reportNoItem(DME_callBackAction::WritingArchive, archivePath.c_str())) return;
    archiveFile archive;
    std::string source = workFolder;
    // Takes off the slash that makePrivateWorkFolder put at the end.
    source.pop_back();
    result = createArchive(archive, source.c_str(), archivePath.c_str(), nullptr);
    reportNoItem(archiveResultAction(result, true), archive.subject.c_str());
}

// ---- Restore ----

namespace {

// Every file below the folder, however deep (an archive's names are bounded in length, so its
// folders are too); a linked folder is not followed, since it could lead back up the tree.
void addFilesBelow(DesignWorkspace& ws, const std::string& folder, int depth) {
    pathName raw;
    raw.assignRaw(folder);
    fileSpec dir(raw);
    std::vector<pathName> entries;
    if (dir.scanDirectory("*.*", entries, 0, 0) <= 0) return;
    for (const pathName& e : entries) {
        WIN32_FIND_DATAA data;
        if (!findFileData(e.path, data)) continue;
        struct stat link;
        if (::lstat(onDiskPath(e.path).c_str(), &link) != 0) continue;
        // lstat looks at the link itself, so a linked folder shows up here although data describes
        // it as a folder. Files directly in the starting folder, at depth 0, are not added: for
        // "a/b.txt", folder a is entered at depth 1 and b.txt becomes an item.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!S_ISLNK(link.st_mode)) addFilesBelow(ws, e.path, depth + 1);
        } else if (depth > 0) ws.addItem(e.path.c_str(), &data);
    }
}

}  // namespace

// The target workspace goes to the base class as source only for the time being: run replaces it
// with the unpacked workspace, while destination keeps the target's path.
IFOrestore::IFOrestore(callBack* c, const char* archive, copyOptions* o, workspace* target)
    : IFOcopy(c, "", o, target), restoreWorkspace(target) {
    beginAction = DME_callBackAction::BeginningRestore;
    finishedAction = DME_callBackAction::FinishedRestore;
    archivePath = archive ? archive : "";
    normalizePath(archivePath, true);
    finishText = archivePath;
    tempDirectory = makePrivateWorkFolder("KBR");
    if (restoreWorkspace) destination = restoreWorkspace->getPath();
    confined = true;
}

IFOrestore::~IFOrestore() { removePrivateWorkFolder(tempDirectory); }

// Unpacks the archive into the private folder, opens that folder as a workspace of its own and
// copies it into the target workspace. The files so pass through the same questions about existing
// targets and the same turning of references as in a copy.
void IFOrestore::run() {
    if (!restoreWorkspace) return;
    if (beginAction != DME_callBackAction::invalid) {
        const std::string text = optionText();
        if (reportNoItem(beginAction, text.c_str())) {
            cancel();
            return;
        }
        // The beginning has been reported with the restore's own action. IFOcopy::run leaves its
        // report out for invalid, so the client does not get it twice.
        beginAction = DME_callBackAction::invalid;
    }
    if (reportNoItem(DME_callBackAction::ReadingArchive, archivePath.c_str())) return;
    archiveFile archive;
    // Without a private folder nothing is unpacked. The error code is set by hand, and the line
    // below names the temporary folder as the place that failed.
    result = tempDirectory.empty() ? archTargetAttribError
                                   : extractArchive(archive, archivePath.c_str(), tempDirectory.c_str());
    if (tempDirectory.empty()) archive.subject = plat::tempFolder();
    reportNoItem(archiveResultAction(result, false), archive.subject.c_str());
    if (result != archOk) return;
    DME_Status status;
    workspace* unpacked = OpenWorkspace(status, tempDirectory.c_str());
    if (!unpacked) return;
    // Every file the archive held is an item of the unpacked workspace, also those in folders that
    // no design names, so that a restore brings back all of it.
    if (auto* dw = dynamic_cast<DesignWorkspace*>(unpacked)) addFilesBelow(*dw, tempDirectory, 0);
    // planItems starts from the selected items, so whatever is not selected here and not named by
    // a design would be missing from the restore.
    unpacked->selectWorkspaceItems();
    sourceWorkspace = dynamic_cast<DesignWorkspace*>(unpacked);
    IFOcopy::run();
    if (sourceWorkspace) sourceWorkspace->forgetDependencies(false);
    delete unpacked;
    // The destructor of IFOcopy still uses sourceWorkspace when it is set, so the pointer must not
    // outlive the workspace deleted above.
    sourceWorkspace = nullptr;
}
