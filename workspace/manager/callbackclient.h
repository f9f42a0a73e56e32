// The manager's client of the engine's operations: for every record an operation reports it decides
// what the user sees (progress, a question, an error box) and writes the answer into the record;
// it claims and releases files at the bridge, forwards what the message viewer should keep, and
// collects deleted and overwritten libraries so that the editor and the board tool hear of them
// once the operation has finished.
//
// What it shows goes through CallbackUi, so that the decisions are the same with the program's
// dialogs and with a scripted interface; claims go through FileClaims and viewer messages through
// ViewerSink for the same reason.
#pragma once

#include "platform/base/types.h"
#include "platform/ui/dialog.h"
#include "workspace/engine/callback.h"

#include <memory>
#include <string>
#include <vector>

namespace mgr {

class CIpcDesignMgr;

// Answers of the questions (the confirm dialog's button codes and the dialogs' results).
enum CallbackCode : int {
    kCodeOk = 1,
    kCodeCancel = 2,
    kCodeSkip = 2028,
    kCodeClose = 100,
    kCodeYes = 101,
    kCodeYesToAll = 102,
    kCodeRename = 103,
    kCodeNo = 104,
    kCodeNoToAll = 105,
    kCodeUseExisting = 106,
    kCodeRetry = 107,
};

// The file replace question. Mode 0: all six answers; 1: one file left (Yes, No, Rename); 2: another
// file goes to the same place; 3/4: the target could not be claimed (4 offers Retry).
struct ConfirmRequest {
    int mode = 0;
    std::string sourceName, sourceDir;      // the new file
    std::string targetName, targetDir;      // where it goes
    std::string existingName, existingDir;  // the file already there (or the other one going there)
};
struct ConfirmAnswer {
    int code = kCodeCancel;
    std::string newName;  // with kCodeRename: the name the rename dialog gave
};

// A warning with Continue, Skip and Cancel. With renameOnOk, Continue first asks a new name for
// oldName and only a name given with OK continues.
struct WarnSkipRequest {
    std::string caption, text, okText;
    bool renameOnOk = false;
    std::string oldName;
};
struct WarnSkipAnswer {
    int code = IDCANCEL;  // IDOK, kCodeSkip or IDCANCEL
    std::string newName;
};

// The modeless progress window an operation shows.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setRange(int lower, int upper) = 0;
    virtual void setPos(int pos) = 0;
    virtual void setStep(int step) = 0;
    virtual void setStatus(const std::string& text) = 0;
    // Whether Cancel was pressed since the last call (the flag is cleared).
    virtual bool takeCancel() = 0;
};

class CallbackUi {
public:
    virtual ~CallbackUi() = default;
    virtual ConfirmAnswer confirm(const ConfirmRequest& request) = 0;
    virtual WarnSkipAnswer warnSkip(const WarnSkipRequest& request) = 0;
    // The error box: IDOK or IDCANCEL; okOnly shows a single "OK" button.
    virtual int errorBox(const std::string& caption, const std::string& text, bool okOnly) = 0;
    virtual std::unique_ptr<ProgressSink> openProgress(UINT captionId) = 0;
};

// Claims at the bridge's file table; a claim fails only when another program holds the file.
class FileClaims {
public:
    virtual ~FileClaims() = default;
    virtual bool claim(const std::string& path, int mode) = 0;
    virtual void release(const std::string& path, int mode) = 0;
};
// The claims of the running program (its own id counts as free).
std::unique_ptr<FileClaims> bridgeFileClaims(DWORD ownId);

// The message viewer of the workspace.
class ViewerSink {
public:
    virtual ~ViewerSink() = default;
    virtual void send(const std::string& text, int severity, int id) = 0;
    virtual void toFront() = 0;
};

class CFileCallback : public callBack {
public:
    // The program's dialogs are used when `ui` is null.
    explicit CFileCallback(CallbackUi* ui = nullptr);
    virtual ~CFileCallback();
    CFileCallback(const CFileCallback&) = delete;
    CFileCallback& operator=(const CFileCallback&) = delete;

    // The endpoint: claims go to the bridge and library notices are sent. Null changes nothing.
    void setIpcEndpoint(CIpcDesignMgr* endpoint);
    // The same with claims of the caller's (tests; the notices go through the link services).
    void setClaims(FileClaims* claims);
    void setViewerLink(ViewerSink* link) { m_viewerLink = link; }
    void setProgressCaption(UINT id) { m_progressCaption = id; }
    void setSelfCopySource(const std::string& path) { m_selfCopySource = path; }
    void showProgress(bool on);

    void notify(callBackRecord& record) override;

    const std::string& selfCopySource() const { return m_selfCopySource; }
    int hadWarnings(bool bringViewerToFront);
    int hadErrors(bool bringViewerToFront);
    bool cancelled() const { return m_cancelled != 0; }
    bool progressShown() const { return m_progress != nullptr; }

    int m_cancelled = 0;
    int m_sawWarnings = 0;
    int m_sawErrors = 0;
    int m_overwriteAll = 0;
    int m_keepAll = 0;

private:
    void dispatch(callBackRecord& r);
    void forward(const callBackRecord& r);
    void viewerText(const std::string& text, int severity, int id);
    void collision(callBackRecord& r, int action, int* code);
    bool selfCopy(callBackRecord& r);
    void newNameQuestion(callBackRecord& r, int action);
    void errorBox(callBackRecord& r, int action);
    void globalLibraryWarning(callBackRecord& r, UINT textId, UINT okTextId);
    void lockSource(callBackRecord& r);
    void lockTarget(callBackRecord& r);
    void flushLibraryNotices();
    void setTargetName(callBackRecord& r, const std::string& name);
    bool linked() const { return m_claims != nullptr; }

    CallbackUi* m_ui;
    std::unique_ptr<CallbackUi> m_ownUi;
    FileClaims* m_claims = nullptr;
    std::unique_ptr<FileClaims> m_ownClaims;
    ViewerSink* m_viewerLink = nullptr;
    UINT m_progressCaption = 501;
    std::unique_ptr<ProgressSink> m_progress;
    std::string m_selfCopySource;
    std::string m_newName;
    std::vector<std::string> m_libraryDeletes;
    std::vector<std::string> m_libraryChanges;
};

// The dialogs of the callback as the program shows them (defined with the dialogs).
std::unique_ptr<CallbackUi> makeDialogCallbackUi();

// Whether a new file name may be taken: empty (keeps the file), or not starting with a dot and
// holding none of \ / : * ? " < > |.
bool validNewFileName(const std::string& name);
// The new name with the old name's extension when the old one had one and the new one has none.
std::string withOldExtension(const std::string& newName, const std::string& oldName);
// The size line of the replace question: "<kilobytes> KB" over the whole 64-bit size.
std::string kilobyteText(std::uint64_t bytes);

}  // namespace mgr
