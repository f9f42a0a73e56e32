// File > Checkpoint: the checkpoint dialog runs on the design of the current editing window and
// calls the editor back to show, query, close, save or reopen that design and to learn two
// settings; and the waveform viewer's checkpoint options kept in the settings file.
//
// The dialog lives in a library above the editor's; the program that links it installs the runner
// (`setCheckpointDialogRunner`), which constructs the dialog with `checkpointEditorCallback`.
#pragma once

#include <functional>
#include <string>

class schematic;
class schematicListMgr;

constexpr unsigned ID_FILE_CHECKPOINT = 33050;

// Results of the callback.
enum : int {
    checkpointOk = 0,
    checkpointUnchanged = 1,     // command 2: open, nothing to save
    checkpointOpenFailed = 2,    // command 1
    checkpointModified = 3,      // command 2: open with changes
    checkpointCloseRefused = 4,  // command 3
    checkpointSaveFailed = 5,    // command 4
};

// What the callback asks of the editor's windows and documents.
class checkpointEditor {
public:
    virtual ~checkpointEditor() = default;
    virtual schematicListMgr& designs() = 0;
    // The design's window brought to the front; nothing when it has none.
    virtual void activateWindowOf(schematic* design) = 0;
    // A new document window opened on the file: 0, or its failure.
    virtual int openInWindow(const std::string& path) = 0;
    // 1 when a document shows the design and one of its views has a modified page.
    virtual int hasModifiedView(schematic* design) = 0;
    virtual int hasWindow(schematic* design) = 0;
    // The design's document closed (asking nothing); the design may stay listed when refused.
    virtual void closeDocument(schematic* design) = 0;
    // The design saved under its own path, undo history kept: 0 or the failure.
    virtual int saveDesign(schematic* design) = 0;
    // The settings file the editor reads ("" none).
    virtual std::string settingsFile() = 0;
};

// The editor the callback serves (null: every command answers 0 and copies nothing).
void setCheckpointEditor(checkpointEditor* editor);

// The dialog's callback. 1 show the design (opened in a new window when it is not open), 2 its
// state, 3 close it, 4 save it, 5 the text editor's command line ("TEXTEDITCMD" of section
// "Kelbor"), 6 the settings file. Texts go into `buffer` (outSize bytes, always ended by a NUL
// and cut to fit); a null buffer or size 0 receives nothing. Commands outside 1-6 answer 0.
// Nothing is shown to the user and the working folder is never changed: the answers are codes.
int checkpointEditorCallback(const char* path, int command, char* buffer, unsigned outSize);

// The checkpoint command: the design path the dialog is opened on, "" when the command is disabled
// (no current design, or one without a file).
std::string checkpointDesignPath(const schematic* current);
// The program's dialog: it is given the design path and runs the dialog modally with the callback.
void setCheckpointDialogRunner(std::function<void(const std::string& designPath)> runner);
// Runs the dialog on the current design; 0 when there is no design path or no dialog.
int runCheckpointDialog(const schematic* current);

// The waveform viewer's checkpoint options ("AutoLoad", "PlotOption" of section "OSTLE
// CHECKPOINT" in `settingsFile`): written at once and kept; read from the file on the first call
// only (a plot option outside 1-3 reads as 3).
void writeCheckpointOptions(const std::string& settingsFile, int autoLoad, int plotOption);
void readCheckpointOptions(const std::string& settingsFile, int* autoLoad, int* plotOption);
// The options read again on the next call (tests, a changed settings file).
void forgetCheckpointOptions();
