// Taking and restoring checkpoints from the dialog, and the engine callback that reports their
// progress in the dialog's status field.
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/base/clock.h"
#include "platform/base/msgloop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "workspace/checkpoint/checkpointdialog.h"
#include "workspace/checkpoint/options.h"
#include "workspace/checkpoint/resources.h"
#include "workspace/checkpoint/waitcursor.h"
#include "workspace/engine/checkpoint.h"
#include "workspace/engine/library.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/workspace.h"

namespace markstone {

namespace {

constexpr const char* kCaption = "Checkpoint";

// Set by the engine once it has loaded the library context; never cleared, so later waits end at
// once.
int librariesLoaded = 0;
// The engine's notification takes no argument, so it cannot tell which dialog waits; that is why
// the flag is one for the whole process.
int librariesLoadedNotify() {
    librariesLoaded = 1;
    return 1;
}

// Shared by create and restore, so that both copy with the same rules about local files, nested
// checkpoints and outputs.
copyOptions checkpointCopyOptions() {
    copyOptions options;
    options.localize = DME_localizeEnum::IncludeLocal;
    options.includeCheckpoints = false;
    options.includeOutputs = false;
    return options;
}

// The actions that notify treats as a failed copy. Apart from the overwrite question, an action
// not listed here is only shown as status text and its answer is left as it came.
bool isCopyError(const DME_callBackAction& action) {
    switch (action.value()) {
    case DME_callBackAction::CannotAccessDir:
    case DME_callBackAction::CannotWriteFile:
    case DME_callBackAction::CannotReadFile:
    case DME_callBackAction::CannotMoveFile:
    case DME_callBackAction::CannotDeleteFile:
    case DME_callBackAction::ErrorWritingFile:
    case DME_callBackAction::FilenameTooLong:
    case DME_callBackAction::FilenameInvalid: return true;
    default: return false;
    }
}

}  // namespace

// Reports back in two ways: record.answer tells the engine how to go on, and dialog->cancelled
// tells the command that started the engine, which tests it once the engine call has returned.
void CFileCallback::notify(callBackRecord& record) {
    dialog->setStatusText(record.message ? record.message : "");
    // Overwrites without a question, whichever command runs; a restore depends on this, as it
    // copies over the design's own files.
    if (record.action == DME_callBackAction::FileExistsAtDestination) {
        record.answer = DME_callBackStatus::Overwrite;
        return;
    }
    if (!isCopyError(record.action)) return;
    const std::string message = record.message ? record.message : "";
    // restoring has to be tested as well: a checkpoint made from within a restore leaves
    // currentCommand at cmdCreate, and the copy back that follows would otherwise abort at its
    // first error instead of asking.
    if (dialog->currentCommand == cmdCreate && !dialog->restoring) {
        std::string text = loadText(18) + message;
        if (text.size() > 2047) text.resize(2047);
        MessageBox(dialog->hwnd, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
        // The first error ends the creation; onCreateCheckpoint sees the flag and removes what was
        // written so far.
        dialog->cancelled = 1;
        record.answer = DME_callBackStatus::Cancel;
    } else if (dialog->restoring || dialog->currentCommand == cmdRestore) {
        // Every copy error of a restore is shown: the user decides whether to go on.
        if (MessageBox(dialog->hwnd, message.c_str(), kCaption, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL) {
            dialog->cancelled = 1;
            record.answer = DME_callBackStatus::Cancel;
        } else {
            record.answer = DME_callBackStatus::Okay;
        }
    }
}

// The engine tells through the notification when the context is loaded (before SetIniFileContext
// returns, as a rule). The wait is bounded and serves the window meanwhile, with its input shut
// off, so that no second command starts while this one waits.
void CCheckPointDialog::forgetLibrariesLoaded() { librariesLoaded = 0; }

// Hands the settings file to the engine and waits until the notification has set the flag, for
// libraryWaitLimitMs at most. False does not stop the callers: they only word the status text
// differently and go on.
bool CCheckPointDialog::loadLibraries() {
    WaitCursor wait;
    contextSetter set = setContext ? setContext : &SetIniFileContext;
    set(settingsFilePath, &librariesLoadedNotify);
    if (librariesLoaded) return true;
    // Remembered so that a window that was already disabled is not enabled at the end.
    const bool wasEnabled = hwnd && IsWindowEnabled(hwnd);
    if (wasEnabled) EnableWindow(hwnd, FALSE);
    const std::uint64_t start = plat::tickMs();
    // Each turn serves the pending messages and sleeps 20 ms, so a limit of 30000 means at most
    // about 1500 turns.
    while (!librariesLoaded && plat::tickMs() - start < static_cast<std::uint64_t>(libraryWaitLimitMs)) {
        plat::pumpPending(MSGF_DIALOGBOX);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (wasEnabled) EnableWindow(hwnd, TRUE);
    return librariesLoaded != 0;
}

// Offers to save the design, selects the files it depends on in an engine workspace, lets the user
// adjust that selection and has the engine copy it. It also runs inside onRestoreCheckpoint, so it
// changes currentCommand and can change cancelled under that caller.
void CCheckPointDialog::onCreateCheckpoint() {
    currentCommand = cmdCreate;
    if (callback && callback(designPath.c_str(), 2, nullptr, 0) == 3) {
        const int answer =
            ask(format("Schematic %s has been modified. Save it?", designPath), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        // No goes on with the file as it stands on disk; Yes goes on only if the editor did not
        // answer 5, not saved.
        if (answer == IDYES && callback(designPath.c_str(), 4, nullptr, 0) == 5) {
            ask(format("Cannot save file %s!", designPath), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    setStatusText("Loading libraries...");
    DME_Status status;
    // Declared before the item lists and the options dialog, which hold pointers to its items, so
    // that it is destroyed after them.
    std::unique_ptr<workspace> ws(CreateWorkspace(status, directoryNoSeparator(designPath).c_str()));
    if (!ws) {
        ask(format("Could not create a workspace object for schematic %s", designPath), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    setStatusText(loadLibraries() ? "Loading libraries...Done" : "Loading libraries...not finished, going on");
    fileItem* item = ws->findItem(designPath.c_str());
    if (!item) {
        ask(format("Could not find the schematic %s in the workspace\n", designPath), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    setStatusText("Scanning design workspace for files...");
    {
        WaitCursor wait;
        // Selects the design with its dependencies; the loop below takes the simulation output and
        // system file groups out again.
        item->selectWithDependencies(true);
        dummyCallback dummy;
        // The unique_ptr frees the list alone; the items in it are not deleted here.
        std::unique_ptr<std::list<fileItem*>> children(item->getChildren(&dummy, nullptr));
        if (children) {
            for (fileItem* child : *children) {
                const int category = child->getCategory().value();
                if (child->isSubcategory() && (category == DME_fileCategoryEnum::SimulationOutput ||
                                               category == DME_fileCategoryEnum::DraftworksSystemFiles))
                    child->selectWithAllDependencies(false);
            }
        }
    }
    // Taken before the options dialog can change the selection: this snapshot is the set of items
    // that dialog does not let the user drop.
    std::unique_ptr<std::list<fileItem*>> required(ws->getSelectedWorkspaceItems());
    setStatusText("Getting file information...");
    CCheckPointOptions options(ws.get(), required.get(), designPath);
    // The dialog works directly on the selection of the workspace items, so after IDOK ws already
    // holds the final choice and create needs no list of files.
    const INT_PTR r = options.runModal(hwnd);
    if (r == -1) {
        const int error = static_cast<int>(errno);
        ask(format("Cannot create dialog for CheckPoint options. err 0x%x (%lu) \n", error, error),
            MB_OK | MB_ICONEXCLAMATION);
    } else if (r == IDOK) {
        std::unique_ptr<ICheckPoint> checkpoint;
        {
            WaitCursor wait;
            setStatusText("Creating checkpoint...");
            ICheckPoint* raw = nullptr;
            createCheckPoint(&raw);
            checkpoint.reset(raw);
        }
        if (!checkpoint) {
            ask("Could not get interface for CheckPoint. Exit and retry operation.", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        // Cleared before the callback can set it; a value left from an earlier command would make
        // the code below remove the new checkpoint.
        cancelled = 0;
        CFileCallback cb(this);
        copyOptions copy = checkpointCopyOptions();
        int result;
        {
            WaitCursor wait;
            result = checkpoint->create(designPath.c_str(), ws.get(), &cb, &copy);
        }
        // Tested before result, so that an abort is cleaned up whatever create returned.
        if (cancelled) {
            // A copy stopped half-way leaves the new checkpoint incomplete: it goes again.
            ask("Checkpoint creation aborted\n", MB_OK | MB_ICONEXCLAMATION);
            setStatusText("Cleaning up ...");
            if (checkpoint->remove(nullptr) != 0) ask(loadText(20), MB_OK | MB_ICONEXCLAMATION);
        } else if (result != 0) {
            ask(format("Cannot create checkpoint for %s\n", designPath), MB_OK | MB_ICONEXCLAMATION);
        } else {
            // Null when the checkpoint object is not a fileItem as well; then neither the
            // description nor a row is set.
            auto* entry = dynamic_cast<fileItem*>(checkpoint.get());
            // Two passes, because the number and the path need different overloads of format. For
            // checkpoint 7 the inner call gives "CheckPoint 7 for %s", the doubled percent sign
            // having become a single one, and the outer call puts in the path.
            std::string text = format(format("CheckPoint %d for %%s", checkpoint->getNumber()), designPath);
            if (!runDescriptionDialog(hwnd, text)) {
                const int error = static_cast<int>(errno);
                ask(format("Cannot create description dialog (0x%x)", error), MB_OK | MB_ICONEXCLAMATION);
            } else if (entry) {
                entry->setDescription(text.c_str());
                addCheckpointRow(entry, rowCount());
            }
        }
    }
    showRowCount();
}

// The order matters: the checkpoint's own copy is saved and closed, then the working design, then
// a new checkpoint is offered, and only after that are files overwritten. Each Cancel, failed save
// or refused close on the way returns before the restore has replaced a file.
void CCheckPointDialog::onRestoreCheckpoint() {
    currentCommand = cmdRestore;
    cancelled = 0;
    if (selectedRow < 0) {
        showRowCount();
        return;
    }
    bool reopen = false;
    if (callback) {
        const std::string& copy = currentCheckpointFile;
        int state = callback(copy.c_str(), 2, nullptr, 0);
        if (state == 3) {
            const int answer =
                ask(format("Schematic %s has been modified. Save it?", copy), MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL) return;
            if (answer == IDYES && callback(copy.c_str(), 4, nullptr, 0) == 5) {
                ask(format("Checkpoint %s cannot be saved!", copy), MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        }
        // state still holds the answer from before the save, so a copy that was modified is closed
        // too, whether the user saved it or not.
        if ((state == 1 || state == 3) && callback(copy.c_str(), 3, nullptr, 0) == 4) {
            ask(format("Checkpoint %s cannot be closed!", copy), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        state = callback(designPath.c_str(), 2, nullptr, 0);
        if (state == 3) {
            const int answer = ask(format("Schematic %s has been modified. Save it? (You may want to save it in "
                                          "case the restore operation fails.)",
                                          designPath),
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL) return;
            if (answer == IDYES && callback(designPath.c_str(), 4, nullptr, 0) == 5) {
                ask(format("Schematic %s cannot be saved!", designPath), MB_OK | MB_ICONEXCLAMATION);
                return;
            }
        }
        if (state == 1 || state == 3) {
            if (callback(designPath.c_str(), 3, nullptr, 0) == 4) {
                ask(format("Cannot close file %s!", designPath), MB_OK | MB_ICONEXCLAMATION);
                showRowCount();
                return;
            }
            // Set only once the editor has closed the design, so that a design that was not open
            // is not opened after the restore.
            reopen = true;
        }
    }
    // With no design file on disk there is nothing to take a checkpoint of, and the question is
    // left out.
    if (pathExists(designPath) &&
        ask(format("Do you want to create a checkpoint for the working Schematic (%s)?", designPath),
            MB_YESNO | MB_ICONQUESTION) == IDYES) {
        onCreateCheckpoint();
    }
    setStatusText(format("Restoring checkpoint %s", currentCheckpointFile));
    {
        WaitCursor wait;
        restoreCheckpointFiles();
    }
    if (reopen && callback) callback(designPath.c_str(), 1, nullptr, 0);
    showRowCount();
}

// Opens a workspace on the checkpoint's directory and copies its items into the design's
// directory. cancelled is cleared here again, since a checkpoint created just before may have left
// it at 1.
void CCheckPointDialog::restoreCheckpointFiles() {
    setStatusText("Loading libraries...please wait");
    setStatusText(loadLibraries() ? "Loading libraries...Done" : "Loading libraries...not finished, going on");
    setStatusText("Restoring checkpoint...please wait");
    cancelled = 0;
    DME_Status status;
    std::unique_ptr<workspace> ws(CreateWorkspace(status, directoryNoSeparator(currentCheckpointFile).c_str()));
    if (!ws) {
        ask(format("Could not create a workspace object for checkpoint %s", currentCheckpointFile),
            MB_OK | MB_ICONEXCLAMATION);
        setStatusText(std::string());
        return;
    }
    setStatusText("Selecting files to copy...");
    ws->selectWorkspaceItems();
    CFileCallback cb(this);
    copyOptions copy = checkpointCopyOptions();
    // A copy is normalized, so that designPath keeps its form for the calls to the editor.
    std::string destination = designPath;
    normalizePath(destination, false);
    restoring = true;
    ws->copySelected(&cb, directoryNoSeparator(destination).c_str(), &copy);
    restoring = false;
    // The copy brought the checkpoint's description file along: it is not a file of the design.
    std::string description = designPath;
    setPathExtension(description, "dsc");
    // The result is not looked at: a checkpoint without a description file leaves nothing to
    // remove.
    std::remove(description.c_str());
    // Set when the user chose Cancel at a copy error. Files copied up to then stay in place, as
    // nothing here undoes them.
    if (cancelled) ask(loadText(19), MB_OK | MB_ICONINFORMATION);
    else setStatusText("Restored checkpoint");
}

}  // namespace markstone
