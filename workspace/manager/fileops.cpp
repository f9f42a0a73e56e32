/*
 * Carries out the manager's file commands on one workspace: clipboard copy and paste, adding
 * files, localizing a design, copying, moving, archiving, restoring and deleting. Engine
 * operations work on the workspace's current selection, so the methods select first, hand the call
 * to runEngine and usually deselect afterwards; runEngine wraps it in a CFileCallback and keeps
 * the outcome in m_outcome. Deleting does not go through the engine: deleteFiles gathers items in
 * m_collectedItems and loose checkpoint files in m_itemTexts, claims them, removes them itself and
 * rescans. The item pointers belong to the workspace and must not be used after that scan.
 */
#include "workspace/manager/fileops.h"

#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/msgbox.h"
#include "workspace/engine/checkpoint.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/library.h"
#include "workspace/manager/ipclink.h"
#include "workspace/manager/mgrutil.h"
#include "workspace/manager/opdialogs.h"
#include "workspace/manager/resources/mgrresources.h"
#include "workspace/manager/settings.h"
#include "workspace/manager/trash.h"
#include "workspace/manager/treefill.h"
#include "workspace/manager/treemodel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace mgr {

namespace {

bool isLibraryType(fileItem* item) {
    const int t = item->getFileType().value();
    return t == DME_fileTypeEnum::SLB || t == DME_fileTypeEnum::PLB;
}

// For files known only by path, with no item to ask for a type. Case does not matter: "AMP.SLB"
// counts too.
bool hasLibraryExtension(const std::string& path) {
    const std::string ext = extensionWithDot(path);
    return plat::equalNoCase(ext, ".slb") || plat::equalNoCase(ext, ".plb");
}

bool contains(const std::vector<fileItem*>& list, fileItem* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

int box(HWND owner, UINT textId, const std::string& text, UINT flags) {
    (void)textId;
    return MessageBox(owner, text.c_str(), mgrText(195).c_str(), flags);
}

// A folder that holds nothing at all.
bool folderEmpty(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    // A folder that cannot be read counts as not empty, so deleteFiles does not offer to remove
    // it.
    if (!d) return false;
    bool empty = true;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(d);
    return empty;
}

// A folder that holds folders only (no file).
bool folderHoldsNoFile(const std::string& folder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return false;
    bool none = true;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st {};
        // lstat does not follow links, so a link to a folder counts as a file here, and so does an
        // entry that cannot be examined. Either one keeps deleteFiles from touching the externals
        // folder.
        if (::lstat((folder + "/" + e->d_name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            none = false;
            break;
        }
    }
    ::closedir(d);
    return none;
}

// Removes the empty folders below `folder` (depth first) and, with `self`, the folder itself; true
// when everything asked for went.
bool removeEmptyFolders(const std::string& folder, bool self) {
    bool all = true;
    if (DIR* d = ::opendir(folder.c_str())) {
        // The subfolders are listed first and the handle closed before descending, so nothing is
        // removed from a folder that is still being read.
        std::vector<std::string> subs;
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            struct stat st {};
            const std::string p = folder + "/" + e->d_name;
            if (::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) subs.push_back(p);
        }
        ::closedir(d);
        // The recursive call stands before "&& all" so that one failure does not stop the
        // remaining subfolders from being tried.
        for (const std::string& s : subs) all = removeEmptyFolders(s, true) && all;
    }
    // rmdir refuses a folder that still holds something, which is what keeps files from being lost
    // here.
    if (self) all = ::rmdir(folder.c_str()) == 0 && all;
    return all;
}

}  // namespace

// Registering the same name again gives the same id, so this can be called on each use without
// storing it.
UINT workspaceClipboardFormat() { return RegisterClipboardFormat(kClipboardFormatName); }

std::string clipboardPayload(HWND owner) {
    std::string text;
    if (!OpenClipboard(owner)) return text;
    if (HGLOBAL block = GetClipboardData(workspaceClipboardFormat())) {
        if (const char* p = static_cast<const char*>(GlobalLock(block))) {
            // The block may be larger than the text and need not end in a null, so the length is
            // bounded by the block's size.
            text.assign(p, strnlen(p, GlobalSize(block)));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

namespace {
// Counts living FileOperations objects, not engine runs: it rises in the constructor and falls in
// the destructor.
int operationsRunning = 0;
}  // namespace

FileOperations::FileOperations(workspace* ws, OperationHost host) : m_ws(ws), m_host(host) { ++operationsRunning; }

FileOperations::~FileOperations() { --operationsRunning; }

int FileOperations::running() { return operationsRunning; }

// Items come first, then the checkpoint files of m_itemTexts. Claiming, removing and releasing all
// use this list, so neither container may change between those steps.
std::vector<std::string> FileOperations::allPaths() const {
    std::vector<std::string> paths;
    for (fileItem* i : m_collectedItems) paths.push_back(i->getPath());
    paths.insert(paths.end(), m_itemTexts.begin(), m_itemTexts.end());
    return paths;
}

OperationOutcome FileOperations::runEngine(UINT caption, const std::function<void(CFileCallback&)>& call,
                                           const std::string& selfCopySource, std::string* selfCopyResult) {
    OperationOutcome outcome;
    {
        CFileCallback cb(m_host.callbackUi);
        // Without claims from the host the callback stays unlinked and answers the engine's lock
        // records with Okay.
        if (m_host.claims) cb.setClaims(m_host.claims);
        cb.setViewerLink(m_host.viewer);
        cb.setProgressCaption(caption);
        if (!selfCopySource.empty()) cb.setSelfCopySource(selfCopySource);
        cb.showProgress(true);
        call(cb);
        cb.showProgress(false);
        outcome.ran = true;
        outcome.cancelled = cb.cancelled();
        outcome.errors = cb.hadErrors(false) != 0;
        outcome.warnings = cb.hadWarnings(false) != 0;
        // Has to be read while the callback lives. If no copy of the source onto itself took
        // place, this is still the path that was passed in.
        if (selfCopyResult) *selfCopyResult = cb.selfCopySource();
    }
    m_outcome = outcome;
    return outcome;
}

bool FileOperations::editChoices(int form, int& level, bool& checkpoints, bool& outputs) {
    ProfileSettings& s = settings();
    // A move can ask twice: first whether to move at all, then for the level. Cancel in either
    // dialog returns false, and the "show again" choice is stored only after OK.
    if (form == 1 && s.editConfirmMove) {
        CConfirmMoveDlg d;
        d.m_caption = mgrText(189);
        d.m_text = mgrText(187);
        if (d.DoModal(m_host.owner) != IDOK) return false;
        if (!d.m_showAgain) s.editConfirmMove = 0;
    }
    if (form >= 0 && form <= 2 && s.editConfirmLoc) {
        CLocalizePromptDlg d;
        d.m_operation = form;
        if (d.DoModal(m_host.owner) != IDOK) return false;
        level = d.m_level;
        checkpoints = d.m_includeCheckpoints != 0;
        outputs = d.m_includeOutputs != 0;
        if (!d.m_showAgain) s.editConfirmLoc = 0;
        // No entry chosen in a list shorter than the stored choice: the stored choice stands.
        if (level < 0) level = s.edit[static_cast<std::size_t>(form)].locVal;
        return true;
    }
    // A form outside 0 to 3 falls back to entry 0, which keeps the index within the four forms
    // handled here.
    const ActionInclude& a = s.edit[static_cast<std::size_t>(form >= 0 && form <= 3 ? form : 0)];
    // Form 3 ignores the stored choices: it gets level 1 with neither checkpoints nor outputs.
    level = form == 3 ? 1 : a.locVal;
    checkpoints = form == 3 ? false : a.checkpoints != 0;
    outputs = form == 3 ? false : a.outputs != 0;
    return true;
}

std::string FileOperations::copyToClipboard(int level, bool checkpoints, bool outputs, bool cut) {
    ClipPayload p;
    p.sourceWorkspace = withoutTrailingSeparators(m_ws->getPath());
    p.cut = cut;
    p.level = level;
    p.checkpoints = checkpoints;
    p.outputs = outputs;
    p.paths = allPaths();
    const std::string text = buildClipPayload(p);
    if (OpenClipboard(m_host.owner)) {
        EmptyClipboard();
        // GHND gives zeroed memory, so the two extra bytes end the text: 40 bytes of text go into
        // a block of at least 42, and the copy itself needs no terminator.
        if (HGLOBAL block = GlobalAlloc(GHND, text.size() + 2)) {
            if (char* dst = static_cast<char*>(GlobalLock(block))) {
                std::memcpy(dst, text.data(), text.size());
                GlobalUnlock(block);
            }
            // After a successful call the block belongs to the clipboard, so it must be unlocked
            // before and not freed here.
            SetClipboardData(workspaceClipboardFormat(), block);
        }
        CloseClipboard();
    }
    // The text is returned even when the clipboard could not be opened.
    return text;
}

int FileOperations::pasteItems(const std::string& payload, bool force, bool cutValue) {
    int level = 0;
    bool checkpoints = false, outputs = false, cut = false;
    std::unique_ptr<workspace> source(readClipboardPayload(payload, level, checkpoints, outputs, cut));
    // 0 means nothing was started, either for an unreadable payload or a cancelled dialog. 1 means
    // the engine ran, even if the user then cancelled it; m_outcome tells how it ended.
    if (!source) return 0;
    // With force the caller decides between moving and copying, whatever the payload says. This
    // must come before the level is chosen, since the dialog and the stored level depend on it.
    if (force) cut = cutValue;
    ProfileSettings& s = settings();
    if (level == kLevelNotChosen) {
        if (s.editConfirmLoc) {
            CLocalizePromptDlg d;
            d.m_operation = cut ? 4 : 0;
            if (d.DoModal(m_host.owner) != IDOK) return 0;
            level = d.m_level;
            checkpoints = d.m_includeCheckpoints != 0;
            outputs = d.m_includeOutputs != 0;
            if (!d.m_showAgain) s.editConfirmLoc = 0;
        } else {
            level = s.edit[cut ? editCut : editCopy].locVal;
        }
        // Brings a missing or out-of-range choice back to the stored level, before it is turned
        // into the engine's enumeration.
        if (level < 0 || level > 3) level = s.edit[cut ? editCut : editCopy].locVal;
    }
    copyOptions options{DME_localizeEnum(level), checkpoints, outputs};
    const std::string destination = m_ws->getPath();
    runEngine(cut ? 175 : 174, [&](CFileCallback& cb) {
        if (cut) source->moveSelected(&cb, destination.c_str(), &options);
        else source->copySelected(&cb, destination.c_str(), &options);
    });
    source.reset();
    if (cut && OpenClipboard(m_host.owner)) {
        // The moved files are gone from their workspace: the payload cannot be pasted again.
        EmptyClipboard();
        CloseClipboard();
    }
    return 1;
}

int FileOperations::addFiles(const std::string& lines, int level) {
    const std::string first = lines.substr(0, lines.find('\n'));
    if (first.empty()) return 0;
    // Only this copy gets forward slashes, to find the folder. For a first line "C:\proj\amp.sch"
    // the folder is "C:/proj"; the lines themselves go into the payload unchanged. A bare file
    // name gives the folder ".".
    std::string normal = first;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    const std::size_t slash = normal.find_last_of('/');
    const std::string folder =
        withoutTrailingSeparators(slash == std::string::npos ? std::string(".") : normal.substr(0, slash + 1));
    // Builds the payload pasteItems reads: source folder, COPY, level, two zeros for checkpoints
    // and outputs, then the files. The folder comes from the first line alone, so the lines should
    // all belong to that one workspace.
    std::string payload = folder + "\nCOPY\n" + std::to_string(level) + "\n0\n0\n" + lines;
    return pasteItems(payload, false, false);
}

bool FileOperations::localizeSelection(fileItem* design, const std::vector<fileItem*>& outsideFiles) {
    if (!design) return false;
    m_ws->deselectAll();
    for (fileItem* f : outsideFiles) f->select();
    // The design is copied into the workspace it may already be in. Passing its path as self-copy
    // source makes the callback give that copy a temporary name instead of keeping the old file.
    design->select();
    const std::string designPath = design->getPath();
    std::string copied;
    copyOptions options{DME_localizeEnum::IncludeLocal, false, false};
    const std::string destination = m_ws->getPath();
    const OperationOutcome outcome = runEngine(
        174, [&](CFileCallback& cb) { m_ws->copySelected(&cb, destination.c_str(), &options); }, designPath, &copied);
    // An unchanged path means no temporary copy was made, so there is nothing to put in the
    // design's place. After a cancel the design is left as it was.
    if (!outcome.cancelled && !copied.empty() && !plat::equalNoCase(copied, designPath)) {
        // The design's copy names the localized files where they now are: it replaces the design.
        std::string bytes;
        // The temporary copy is removed only after the design was written in full; if reading or
        // writing fails, both files stay.
        if (plat::readWholeFile(copied, bytes) == 0 &&
            plat::writeFileAtomic(designPath, bytes, plat::NewFile::followUmask, plat::Flush::toDisk,
                                  plat::Links::followed) == 0)
            ::unlink(copied.c_str());
    }
    m_ws->deselectAll();
    return true;
}

void FileOperations::selectCollected() {
    m_ws->deselectAll();
    for (fileItem* i : m_collectedItems) i->select();
}

OperationOutcome FileOperations::workspaceOperation(int form, int scope, const copyOptions& given,
                                                    const std::string& destination) {
    // The engine calls take a pointer to changeable options, so they get a copy and the caller's
    // stay untouched.
    copyOptions options = given;
    // Scope 0 takes the workspace's own items; other scopes take what m_collectedItems holds,
    // which must then be filled beforehand.
    if (scope == 0) {
        m_ws->deselectAll();
        m_ws->selectWorkspaceItems();
    } else {
        selectCollected();
    }
    OperationOutcome outcome;
    if (form == 0 || form == 1) {
        outcome = runEngine(form == 1 ? 175 : 174, [&](CFileCallback& cb) {
            if (form == 1) m_ws->moveSelected(&cb, destination.c_str(), &options);
            else m_ws->copySelected(&cb, destination.c_str(), &options);
        });
    } else if (form == 3) {
        // The engine puts the archive in place only when it is whole and nothing failed: a
        // cancelled or failed run leaves an earlier archive of that name as it was, and no new one.
        outcome = runEngine(176, [&](CFileCallback& cb) { m_ws->archiveSelected(&cb, destination.c_str(), &options); });
    }
    m_ws->deselectAll();
    return outcome;
}

OperationOutcome FileOperations::restoreFromArchive(const std::string& archive) {
    copyOptions options{DME_localizeEnum::IncludeLocal, false, false};
    return runEngine(177, [&](CFileCallback& cb) { m_ws->restoreArchive(&cb, archive.c_str(), &options); });
}

// ---- Deleting -----------------------------------------------------------------------------------

void FileOperations::collectWorkspaceItems() {
    m_collectedItems.clear();
    m_ws->deselectAll();
    m_ws->selectWorkspaceItems();
    // The list is the caller's to free, the items in it are not. It is fetched anew after the
    // dependencies were selected, because this first one does not include them.
    std::unique_ptr<std::list<fileItem*>> selected(m_ws->getSelectedItems());
    if (selected)
        for (fileItem* i : *selected) i->selectWithDependencies(false);
    selected.reset(m_ws->getSelectedItems());
    if (selected)
        for (fileItem* i : *selected)
            if (i->isInWorkspace() && i->isPresent()) m_collectedItems.push_back(i);
}

void FileOperations::addWorkspaceDependencies() {
    m_ws->deselectAll();
    for (fileItem* i : m_collectedItems) i->selectWithDependencies(false);
    // Cleared only after the old entries have been used for selecting. Entries that are missing on
    // disk or outside the workspace are not taken back in, even if they were collected before.
    m_collectedItems.clear();
    std::unique_ptr<std::list<fileItem*>> selected(m_ws->getSelectedItems());
    if (selected)
        for (fileItem* i : *selected)
            if (i->isInWorkspace() && i->isPresent()) m_collectedItems.push_back(i);
}

void FileOperations::addOutputMembers() {
    dummyCallback quiet;
    // New members wait in a list of their own, because growing m_collectedItems inside the loop
    // would invalidate its iterators. Checking both lists keeps an output shared by two designs
    // from being added twice.
    std::vector<fileItem*> found;
    for (fileItem* item : m_collectedItems) {
        std::unique_ptr<std::list<fileItem*>> groups(item->getOutputSubcategories());
        if (!groups) continue;
        for (fileItem* g : *groups) {
            std::unique_ptr<std::list<fileItem*>> children(g->getChildren(&quiet, nullptr));
            if (!children) continue;
            for (fileItem* c : *children)
                if (c->isInWorkspace() && c->isPresent() && !contains(m_collectedItems, c) && !contains(found, c))
                    found.push_back(c);
        }
    }
    m_collectedItems.insert(m_collectedItems.end(), found.begin(), found.end());
}

bool FileOperations::confirmGlobalLibraryDeletes() {
    // No step in the loop header: after an erase the next item has moved to position n and must be
    // looked at there. With items A, B, C and B skipped at n = 1, C is examined at n = 1.
    for (std::size_t n = 0; n < m_collectedItems.size();) {
        fileItem* item = m_collectedItems[n];
        const int t = item->getFileType().value();
        if ((t == DME_fileTypeEnum::SLB || t == DME_fileTypeEnum::PLB) && isPartLib(item)) {
            CDeleteWarnDlg d;
            d.setText(withInserts(mgrText(240), {item->getPath()}));
            d.setOkText(mgrText(148));
            const INT_PTR answer = d.DoModal(m_host.owner);
            if (answer == IDCANCEL) return false;
            if (answer == IDC_WARN_SKIP) {
                m_collectedItems.erase(m_collectedItems.begin() + static_cast<std::ptrdiff_t>(n));
                continue;
            }
        }
        ++n;
    }
    return true;
}

bool FileOperations::claimCollected(bool claim) {
    if (!m_host.claims) return true;
    bool all = true;
    for (const std::string& p : allPaths()) {
        // The claim stands before "&& all" so that each path is tried even after a refusal; the
        // caller then releases the whole list.
        if (claim) all = m_host.claims->claim(p, 3) && all;
        else m_host.claims->release(p, 3);
    }
    return all;
}

// Reads types and paths from m_collectedItems, so it has to run before deleteFiles clears the
// collection and rescans.
void FileOperations::notifyLibrariesDeleted() {
    if (!m_host.claims) return;
    std::vector<std::string> paths;
    for (fileItem* i : m_collectedItems)
        if (isLibraryType(i)) paths.push_back(i->getPath());
    for (const std::string& t : m_itemTexts)
        if (hasLibraryExtension(t)) paths.push_back(t);
    if (!paths.empty()) notifyLibraryChange(paths, true);
}

// Works in a fixed order: complete the collection, ask about global libraries, gather checkpoint
// files, claim, confirm, remove, release, notify, clean up folders, rescan. The result tells the
// window whether to close, rebuild, refresh or do nothing.
AfterDelete FileOperations::deleteFiles(int level, bool checkpoints, bool outputs, bool whole, bool toTrash) {
    m_failed.clear();
    const std::string folder = withoutTrailingSeparators(m_ws->getPath());
    if (whole) {
        // Rescans so that the whole delete works on the files now on disk; the collection is then
        // built afresh, and level and outputs play no part.
        m_ws->scan();
        collectWorkspaceItems();
    } else {
        if (level > 0) addWorkspaceDependencies();
        if (outputs) addOutputMembers();
    }
    // Cancel at a global library ends the whole delete: nothing, not even a checkpoint, goes.
    if (!confirmGlobalLibraryDeletes()) {
        m_ws->deselectAll();
        return AfterDelete::Nothing;
    }
    std::vector<std::string> checkpointFolders;
    m_itemTexts.clear();
    if (checkpoints) {
        for (fileItem* item : m_collectedItems) {
            if (!hasCheckPoints(item->getPath())) continue;
            std::list<fileItem*> list;
            getCheckPoints(item->getPath(), &list);
            for (fileItem* cp : list) {
                const std::string dir = withoutTrailingSeparators(cp->getPath());
                checkpointFolders.push_back(dir);
                if (DIR* d = ::opendir(dir.c_str())) {
                    while (dirent* e = ::readdir(d)) {
                        struct stat st {};
                        const std::string p = dir + "/" + e->d_name;
                        // The entries "." and ".." drop out as directories, and so do real
                        // subfolders. A link is listed as itself, so unlinking it does not touch
                        // its target.
                        if (::lstat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) m_itemTexts.push_back(p);
                    }
                    ::closedir(d);
                }
                // getCheckPoints fills the list with items that are freed here; only their paths
                // are kept.
                delete cp;
            }
        }
    }
    const std::size_t count = m_collectedItems.size() + m_itemTexts.size();
    bool removed = false;
    if (count > 0) {
        if (!claimCollected(true)) {
            box(m_host.owner, 234, mgrText(234), MB_OK | MB_ICONEXCLAMATION);
            claimCollected(false);
            m_ws->deselectAll();
            return AfterDelete::Nothing;
        }
        // Moving to the trash needs no question. A permanent delete asks with text 182 for one
        // file and with text 191 and the number for more, so checkpoint files count too.
        bool go = toTrash;
        if (!toTrash) {
            const std::string question = count == 1 ? mgrText(182) : withInserts(mgrText(191), {std::to_string(count)});
            go = box(m_host.owner, count == 1 ? 182 : 191, question, MB_YESNO | MB_ICONQUESTION) == IDYES;
        }
        if (go) {
            // Means that the removal was carried out, not that each file went: the ones that
            // stayed are in m_failed.
            removed = true;
            for (const std::string& p : allPaths()) {
                std::string error;
                const bool ok = toTrash ? moveToTrash(p, error) : ::unlink(p.c_str()) == 0;
                if (!ok) m_failed.push_back(p);
            }
        }
        claimCollected(false);
        if (removed) notifyLibrariesDeleted();
    }
    bool checkpointFoldersGone = true;
    if (removed) {
        std::set<std::string> parents;
        for (const std::string& dir : checkpointFolders) {
            if (removeEmptyFolders(dir, true)) {
                // Several checkpoint folders can share a parent, and the set makes it be tried
                // once: "/ws/hist/1" and "/ws/hist/2" both give "/ws/hist".
                parents.insert(dir.substr(0, dir.find_last_of('/')));
            } else {
                checkpointFoldersGone = false;
            }
        }
        for (const std::string& p : parents) ::rmdir(p.c_str());  // only an emptied folder goes
    }
    // Failures are told, never passed over: the user must know which files are still there.
    if (!m_failed.empty()) {
        std::string list;
        for (const std::string& p : m_failed) list += "\n" + p;
        box(m_host.owner, 0, withInserts(mgrText(kStringDeleteFailed), {list}), MB_OK | MB_ICONEXCLAMATION);
    }
    bool subfoldersGone = true;
    // Only the externals folder the copies made is the manager's to remove; other folders stay.
    if (whole && (removed || count == 0) && !folderEmpty(folder) && folderHoldsNoFile(folder)) {
        const std::string externals = folder + "/" + GetNameOfExternalsSubdirectory();
        struct stat st {};
        if (::lstat(externals.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            subfoldersGone = removeEmptyFolders(externals, true);
    }
    m_ws->deselectAll();
    // An emptied workspace folder is offered for removal. After Yes the window closes even if
    // rmdir fails, which is reported first; after No the tree is rebuilt.
    if (folderEmpty(folder)) {
        if (box(m_host.owner, 193, mgrText(193), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (::rmdir(folder.c_str()) != 0)
                MessageBox(m_host.owner, withInserts(mgrText(196), {folder}).c_str(), mgrText(197).c_str(),
                           MB_OK | MB_ICONEXCLAMATION);
            return AfterDelete::CloseWindow;
        }
        return AfterDelete::Rebuild;
    }
    if (!subfoldersGone || !checkpointFoldersGone) box(m_host.owner, 236, mgrText(236), MB_OK | MB_ICONINFORMATION);
    // The scan drops the items of deleted files: the collection must not point at them any more.
    m_collectedItems.clear();
    m_ws->scan();
    // Items can remain known to the workspace while their files are missing, so presence is tested
    // rather than the length of the list.
    bool anyPresent = false;
    if (std::unique_ptr<std::list<fileItem*>> local(m_ws->getLocalItems()); local) {
        for (fileItem* i : *local) anyPresent = anyPresent || i->isPresent();
    }
    if (!anyPresent && box(m_host.owner, 235, mgrText(235), MB_YESNO | MB_ICONQUESTION) == IDYES)
        return AfterDelete::CloseWindow;
    return whole ? AfterDelete::Rebuild : AfterDelete::Refresh;
}

}  // namespace mgr
