/*
 * Answers the records an engine operation passes to notify, which polls the progress window for a
 * press of Cancel, lets dispatch write the answer and then lets forward pass the record on to the
 * viewer. Questions go through m_ui and file claims through m_claims, where a lock record claims
 * the path that its unlock record later releases. Once cancelled, the callback stays cancelled and
 * answers later records with Cancel, apart from those for unlocking, deleting and overwriting.
 * Paths of deleted and overwritten libraries are gathered until Finished or the destructor sends
 * them.
 */
#include "workspace/manager/callbackclient.h"

#include "platform/base/nocase.h"
#include "runtime/bridgeclient.h"
#include "workspace/engine/fileitem.h"
#include "workspace/manager/ipclink.h"
#include "workspace/manager/mgrutil.h"
#include "workspace/manager/treemodel.h"

#include <cstdlib>
#include <unistd.h>

namespace mgr {

namespace {

using Action = DME_callBackAction;
using Status = DME_callBackStatus;

class BridgeClaims : public FileClaims {
public:
    explicit BridgeClaims(DWORD own) : own_(own) {}
    bool claim(const std::string& path, int mode) override {
        int granted = 0;
        DWORD holder = 0;
        const long result = bridgeClaimFile(path.c_str(), mode, &granted, &holder);
        // Refused only when all three tests fail: the call returned nonzero, nothing was granted
        // and the holder is another id. A file already held under own_ counts as claimed, so the
        // program does not block itself.
        return result == 0 || granted || holder == own_;
    }
    void release(const std::string& path, int mode) override { bridgeReleaseFile(path.c_str(), mode); }

private:
    DWORD own_;
};

// The record's text pointers are read through here, because building a std::string from a null
// pointer is undefined.
std::string str(const char* s) { return s ? s : ""; }

// A record without an item counts as no library, so dispatch can pass r.item unchecked and read
// its path only after a true result.
bool isLibraryItem(fileItem* item) {
    if (!item) return false;
    const int type = item->getFileType().value();
    return type == DME_fileTypeEnum::SLB || type == DME_fileTypeEnum::PLB;
}

}  // namespace

std::unique_ptr<FileClaims> bridgeFileClaims(DWORD ownId) { return std::make_unique<BridgeClaims>(ownId); }

bool validNewFileName(const std::string& name) {
    // An empty name passes because collision and newNameQuestion turn it into Keep instead of a
    // rename. The dot test looks at the first character only: "amp.v2" passes, ".amp" does not.
    if (name.empty()) return true;
    if (name[0] == '.') return false;
    return name.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

std::string withOldExtension(const std::string& newName, const std::string& oldName) {
    // With the old name "amp.sch", "filter" becomes "filter.sch" while "filter.txt" stays as
    // typed. An empty new name stays empty, so it never turns into a bare extension.
    const std::string ext = extensionWithDot(oldName);
    if (ext.empty() || newName.empty() || !extensionWithDot(newName).empty()) return newName;
    return newName + ext;
}

std::string kilobyteText(std::uint64_t bytes) { return withInserts(mgrText(511), {std::to_string(sizeInKb(bytes))}); }

CFileCallback::CFileCallback(CallbackUi* ui) : m_ui(ui) {
    // An interface given by the caller is not owned and must outlive this object; one made here
    // lives in m_ownUi.
    if (!m_ui) {
        m_ownUi = makeDialogCallbackUi();
        m_ui = m_ownUi.get();
    }
}

CFileCallback::~CFileCallback() {
    // Finished is not dispatched after a cancel, so libraries already deleted or overwritten are
    // announced here at the latest. After a normal finish the lists are empty and nothing is sent
    // twice.
    flushLibraryNotices();
    m_progress.reset();
}

void CFileCallback::setIpcEndpoint(CIpcDesignMgr* endpoint) {
    if (!endpoint) return;
    // The object is kept in m_ownClaims because m_claims is a plain pointer; this also replaces
    // claims given earlier through setClaims.
    m_ownClaims = bridgeFileClaims(endpoint->id());
    m_claims = m_ownClaims.get();
}

// The claims stay the caller's and must live as long as records arrive. Null unlinks the callback,
// and lock records are then answered Okay without any claim.
void CFileCallback::setClaims(FileClaims* claims) { m_claims = claims; }

void CFileCallback::showProgress(bool on) {
    // The caption is read only when the window opens, so setProgressCaption has to come first. A
    // second call with true keeps the open window.
    if (on && !m_progress) m_progress = m_ui->openProgress(m_progressCaption);
    if (!on) m_progress.reset();
}

int CFileCallback::hadWarnings(bool bringViewerToFront) {
    if (m_sawWarnings && bringViewerToFront && m_viewerLink) m_viewerLink->toFront();
    return m_sawWarnings;
}

int CFileCallback::hadErrors(bool bringViewerToFront) {
    if (m_sawErrors && bringViewerToFront && m_viewerLink) m_viewerLink->toFront();
    return m_sawErrors;
}

void CFileCallback::viewerText(const std::string& text, int severity, int id) {
    if (m_viewerLink) m_viewerLink->send(text, severity, id);
}

void CFileCallback::notify(callBackRecord& r) {
    bool pressed = false;
    // takeCancel clears the press as it reports it, so the result must lead to m_cancelled within
    // this same call or the press is lost.
    if (!m_cancelled && m_progress) pressed = m_progress->takeCancel();
    if (!m_cancelled && !pressed) {
        // dispatch goes first because forward looks at the answer to decide whether the record is
        // worth keeping.
        dispatch(r);
        forward(r);
        if (r.answer == Status::Cancel) {
            if (!m_cancelled) viewerText(mgrText(524), 0, 0);
            m_cancelled = 1;
        }
        return;
    }
    forward(r);
    // m_cancelled is set only at the end of this path, so text 524 is sent for the first record
    // after the press and not for later ones.
    if (!m_cancelled) viewerText(mgrText(524), 0, 0);
    m_progress.reset();
    const int a = r.action.value();
    // Claims are still released and the library bookkeeping kept right after a cancel.
    if (a == Action::UnlockSourceFile || a == Action::UnlockTargetFile || a == Action::DeletingFile ||
        a == Action::OverwritingFile) {
        dispatch(r);
    } else {
        r.answer = Status::Cancel;
    }
    m_cancelled = 1;
}

void CFileCallback::dispatch(callBackRecord& r) {
    const int a = r.action.value();
    const std::string message = str(r.message);
    switch (a) {
    case Action::DeterminingDependencies:
    case Action::CopyingFile:
    case Action::MovingFile:
    case Action::CopyingFileWithRename:
    case Action::MovingFileWithRename:
    case Action::SearchingLibrary:
    case Action::ScanningDependencies:
    case Action::GettingLibDependencies:
    case Action::LocalizingLibrary:
        if (m_progress) {
            m_progress->setPos(r.current);
            m_progress->setStatus(message);
        }
        return;
    case Action::NumberOfFilesToProcess:
        if (m_progress) {
            // A total of 0 would give an empty range, so the bar gets 0 to 1 at position 0. With
            // total 12 and current 3 it runs from 0 to 12 and stands at 3.
            const bool positive = r.total > 0;
            m_progress->setRange(0, positive ? r.total : 1);
            m_progress->setPos(positive ? r.current : 0);
            m_progress->setStep(1);
        }
        return;
    case Action::FileExistsAtDestination:
    case Action::OtherFileGoingHere: collision(r, a, nullptr); return;
    case Action::CannotAccessDir:
    case Action::CannotWriteFile:
    case Action::CannotReadFile:
    case Action::CannotMoveFile:
    case Action::CannotDeleteFile:
    case Action::FilesNotDeletedError:
    case Action::FilesNotDeletedCancel: errorBox(r, a); return;
    case Action::LockSourceFile: lockSource(r); return;
    case Action::LockTargetFile: lockTarget(r); return;
    case Action::UnlockSourceFile:
        // The mode and the joined path must match those lockSource claimed with: mode 1 for
        // sources, as mode 3 in lockTarget for targets.
        if (linked()) m_claims->release(str(r.fileDir) + str(r.fileName), 1);
        r.answer = Status::Okay;
        return;
    case Action::UnlockTargetFile:
        if (linked()) m_claims->release(str(r.targetDir) + str(r.targetName), 3);
        r.answer = Status::Okay;
        return;
    case Action::DeletingFile:
        // The path is stored as text, so sending the notice later does not depend on the item.
        if (isLibraryItem(r.item)) m_libraryDeletes.push_back(r.item->getPath());
        r.answer = Status::Okay;
        return;
    case Action::OverwritingFile:
        if (isLibraryItem(r.item)) m_libraryChanges.push_back(str(r.targetDir) + str(r.targetName));
        r.answer = Status::Okay;
        return;
    case Action::Finished:
        flushLibraryNotices();
        m_progress.reset();
        return;
    case Action::DeletingGlobalLibFile: r.answer = Status::Okay; return;
    case Action::CopyingGlobalLibFile: globalLibraryWarning(r, 528, 529); return;
    case Action::MovingGlobalLibFile: globalLibraryWarning(r, 531, 532); return;
    case Action::FilenameTooLong:
    case Action::FilenameInvalid: newNameQuestion(r, a); return;
    default: break;
    }
    // Actions without a case of their own go by severity: informational ones and warnings only
    // change the status line, the rest stop at an error box.
    DME_severityLevel severity;
    r.action.getSeverityLevel(severity);
    const int s = severity.value();
    if (s == DME_severityLevel::Informational || s == DME_severityLevel::Warning) {
        if (m_progress) m_progress->setStatus(message);
    } else {
        errorBox(r, a);
    }
}

void CFileCallback::forward(const callBackRecord& r) {
    const int a = r.action.value();
    // A collision or an unusable name that was settled with Rename or Overwrite is not reported;
    // one answered with Keep or Cancel still is.
    if ((a == Action::FileExistsAtDestination || a == Action::OtherFileGoingHere || a == Action::FilenameTooLong ||
         a == Action::FilenameInvalid) &&
        (r.answer == Status::Rename || r.answer == Status::Overwrite)) {
        return;
    }
    if (!m_viewerLink || !r.action.sendToMessageViewer()) return;
    DME_severityLevel severity;
    r.action.getSeverityLevel(severity);
    const int s = severity.value();
    // The engine's message ids are moved up by 6000 for the viewer, so format message 21 is sent
    // as 6021.
    const int id = r.action.getFormatMessageID() + 6000;
    switch (s) {
    case DME_severityLevel::Informational: viewerText(str(r.message), 0, 0); break;
    case DME_severityLevel::Warning:
        viewerText(str(r.message), 1, id);
        m_sawWarnings = 1;
        break;
    case DME_severityLevel::Error:
    case DME_severityLevel::CriticalError:
        viewerText(str(r.message), s, id);
        m_sawErrors = 1;
        break;
    default: break;  // no message for an invalid severity
    }
}

void CFileCallback::setTargetName(callBackRecord& r, const std::string& name) {
    // The record only points into m_newName, so the name stays valid until the next rename through
    // this callback or until the callback is destroyed.
    m_newName = name;
    r.targetName = m_newName.c_str();
}

bool CFileCallback::selfCopy(callBackRecord& r) {
    const std::string source = str(r.fileDir) + str(r.fileName);
    if (m_selfCopySource.empty() || !plat::equalNoCase(m_selfCopySource, source)) return false;
    // A fresh name in the source's folder: made to be sure it is free, then left to the copy.
    // It keeps the extension: the copy gives a new name without one the source's extension.
    const std::string extension = extensionWithDot(str(r.fileName));
    // mkstemps needs the six X directly before the suffix and the suffix length as its second
    // argument: for "/ws/amp.sch" the pattern is "/ws/_dmXXXXXX.sch" with length 4.
    std::string pattern = withoutTrailingSeparators(str(r.fileDir)) + "/_dmXXXXXX" + extension;
    // mkstemps writes the chosen name into its argument, hence the writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkstemps(buffer.data(), static_cast<int>(extension.size()));
    if (fd < 0) return false;
    ::close(fd);
    const std::string temporary(buffer.data());
    ::unlink(temporary.c_str());
    // From here on the member holds the copy's path: the original no longer matches, so this
    // rename happens once, and runEngine reads the result back through selfCopySource.
    m_selfCopySource = temporary;
    setTargetName(r, lastComponent(temporary));
    r.answer = Status::Rename;
    return true;
}

void CFileCallback::collision(callBackRecord& r, int action, int* code) {
    if (action == Action::FileExistsAtDestination) {
        // Yes to All and No to All last as long as this callback, and only for files already at
        // the destination. Two files heading for one place and targets that cannot be claimed are
        // asked about each time.
        if (m_overwriteAll) {
            r.answer = Status::Overwrite;
            return;
        }
        if (m_keepAll) {
            r.answer = Status::Keep;
            return;
        }
        // This must come before the test for identical paths below, which would answer Keep for a
        // design copied onto itself, and the copy would never be made.
        if (selfCopy(r)) return;
        // A file copied onto itself (a workspace file that a localize takes along) is already
        // there: overwriting it with itself could only lose it.
        if (str(r.fileDir) + str(r.fileName) == str(r.targetDir) + str(r.targetName)) {
            r.answer = Status::Keep;
            return;
        }
    }
    ConfirmRequest q;
    q.sourceName = str(r.fileName);
    q.sourceDir = str(r.fileDir);
    q.targetName = str(r.targetName);
    q.targetDir = str(r.targetDir);
    if (action == Action::OtherFileGoingHere) {
        q.existingName = str(r.otherName);
        q.existingDir = str(r.otherDir);
    } else {
        q.existingName = q.targetName;
        q.existingDir = q.targetDir;
    }
    const std::string extension = extensionWithDot(q.targetName);
    if (action == Action::OtherFileGoingHere) {
        q.mode = 2;
    } else if (action == Action::LockTargetFile) {
        q.mode = 4;
    } else {
        // The current file counts as remaining: total 10 and current 10 leave 1, which gives mode
        // 1 without the "to all" answers; current 4 leaves 7 and gives mode 0. An unknown total
        // also gives mode 0.
        int remaining = r.total > 0 ? r.total - r.current + 1 : 0;
        if (remaining < 0) remaining = 0;
        q.mode = remaining == 1 ? 1 : 0;
    }
    const ConfirmAnswer answer = m_ui->confirm(q);
    // Retry has no answer of its own in the record and falls to Keep below, so lockTarget needs
    // the raw code to tell it apart.
    if (code) *code = answer.code;
    switch (answer.code) {
    case kCodeCancel:
    case kCodeClose: r.answer = Status::Cancel; break;
    case kCodeYes: r.answer = Status::Overwrite; break;
    case kCodeYesToAll:
        r.answer = Status::Overwrite;
        m_overwriteAll = 1;
        break;
    case kCodeRename:
        if (answer.newName.empty()) {
            r.answer = Status::Keep;
        } else {
            std::string name = answer.newName;
            if (!extension.empty() && extensionWithDot(name).empty()) name += extension;
            setTargetName(r, name);
            r.answer = Status::Rename;
        }
        break;
    case kCodeNoToAll:
        r.answer = Status::Keep;
        m_keepAll = 1;
        break;
    default: r.answer = Status::Keep; break;
    }
}

void CFileCallback::newNameQuestion(callBackRecord& r, int action) {
    WarnSkipRequest q;
    q.caption = mgrText(502);
    q.okText = mgrText(505);
    q.renameOnOk = true;
    q.oldName = str(r.targetName);
    q.text =
        withInserts(mgrText(action == Action::FilenameTooLong ? 534 : 533), {str(r.targetDir) + str(r.targetName)});
    const WarnSkipAnswer answer = m_ui->warnSkip(q);
    if (answer.code == IDOK) {
        if (answer.newName.empty()) {
            r.answer = Status::Keep;
        } else {
            setTargetName(r, withOldExtension(answer.newName, q.oldName));
            r.answer = Status::Rename;
        }
    } else if (answer.code == kCodeSkip) {
        r.answer = Status::Keep;
    } else {
        r.answer = Status::Cancel;
    }
}

void CFileCallback::errorBox(callBackRecord& r, int action) {
    // Relies on the enumeration keeping these five actions in one run. They offer a choice between
    // going on and cancelling; the others reaching this box show OK alone.
    const bool twoButtons = action >= Action::CannotAccessDir && action <= Action::CannotDeleteFile;
    const int result = m_ui->errorBox(mgrText(502), str(r.message), !twoButtons);
    r.answer = result == IDOK ? Status::Okay : Status::Cancel;
}

void CFileCallback::globalLibraryWarning(callBackRecord& r, UINT textId, UINT okTextId) {
    WarnSkipRequest q;
    q.caption = mgrText(526);
    q.text = withInserts(mgrText(textId), {str(r.fileDir) + str(r.fileName)});
    q.okText = mgrText(okTextId);
    const WarnSkipAnswer answer = m_ui->warnSkip(q);
    r.answer = answer.code == IDOK ? Status::Okay : answer.code == kCodeSkip ? Status::Keep : Status::Cancel;
}

void CFileCallback::lockTarget(callBackRecord& r) {
    if (!linked()) {
        r.answer = Status::Okay;
        return;
    }
    // Retry claims again. With another answer the loop ends and the one collision wrote into the
    // record stands, a new target name included.
    for (;;) {
        if (m_claims->claim(str(r.targetDir) + str(r.targetName), 3)) {
            r.answer = Status::Okay;
            return;
        }
        int code = 0;
        collision(r, Action::LockTargetFile, &code);
        if (code != kCodeRetry) return;
    }
}

void CFileCallback::lockSource(callBackRecord& r) {
    if (!linked()) {
        r.answer = Status::Okay;
        return;
    }
    const std::string source = str(r.fileDir) + str(r.fileName);
    bool claimed = m_claims->claim(source, 1);
    while (!claimed) {
        WarnSkipRequest q;
        q.caption = mgrText(526);
        q.okText = mgrText(535);
        q.text = withInserts(mgrText(523), {source});
        const WarnSkipAnswer answer = m_ui->warnSkip(q);
        if (answer.code == IDOK) {
            claimed = m_claims->claim(source, 1);
            continue;
        }
        if (answer.code == kCodeSkip) {
            r.answer = Status::Keep;
        } else {
            r.answer = Status::Cancel;
            // Set by hand because the message below goes straight to viewerText and so bypasses
            // forward, which otherwise raises this flag. Skip leaves it as it was.
            m_sawErrors = 1;
        }
        break;
    }
    if (claimed) {
        r.answer = Status::Okay;
        return;
    }
    viewerText(withInserts(mgrText(525), {str(r.fileName), str(r.fileDir)}), 2, 6521);
}

void CFileCallback::flushLibraryNotices() {
    if (linked()) {
        if (!m_libraryDeletes.empty()) notifyLibraryChange(m_libraryDeletes, true);
        if (!m_libraryChanges.empty()) notifyLibraryChange(m_libraryChanges, false);
    }
    // Cleared even when no claims are set, so that a later flush cannot repeat or deliver old
    // names.
    m_libraryDeletes.clear();
    m_libraryChanges.clear();
}

}  // namespace mgr
