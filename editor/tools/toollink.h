// The editor's tool link: its endpoint on the bridge towards the suite's other programs (waveform
// viewer, simulator, stimulus and model editors, synthesis tool, layout tool, text editor...). It
// knows the tools by tool bit and link name, keeps the program id of each linked tool in a slot,
// starts a tool that is not running, receives the records the others send to the editor and sends
// them the editor's text commands (toolcommands.cpp).
//
// The link talks to the bridge through `toolLinkPort` and calls the editor back through
// `toolLinkHost`, so that it can be driven without a bridge or an editor; waits read and sleep
// through `toolLinkClock`. `ipcDraftwell` is the program's one endpoint: the link on the real
// bridge, with the program's receiving window.
#pragma once

#include "platform/base/types.h"
#include "runtime/bridgeclient.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int msgInvalidIpcText = 2634;       // "Invalid IPC message "
constexpr int msgLayoutDesignNotOpen = 2636;  // the layout tool named a design that is not open
constexpr int msgUnableToStart = 2641;        // "Unable to start application"
constexpr int msgNoCommandLine = 2695;        // "No command line is configured for "
constexpr int msgStartingStimulusEditor = 29113;
constexpr int msgStartingTextEditor = 29167;
constexpr int msgStartingModelEditor = 29147;
constexpr int msgItemsSelected = 29195;   // "%d item(s) selected on %d page(s)."
constexpr int msgRefusedCommand = 29196;  // a design-changing command from an unknown sender

// Tool bits.
enum toolBit : int {
    bitSimulator = 1,
    bitViewer = 2,
    bitEditor = 4,
    bitOptimizer = 8,
    bitStimulusEditor = 16,
    bitModelEditor = 32,
    bitSignalIntegrity = 256,
    bitLayout = 512,
    bitSynthesis = 2048,
    bitTextEditor = 4096,
    bitXnfConverter = 8192,
};

constexpr int toolSlotCount = 10;
constexpr int noToolSlot = 11;

// The link name and slot of a tool bit; false for a bit with no tool (and for the editor itself,
// which has no slot). `simulatorSetting` is the "simulator" configuration value.
bool toolOfBit(int bit, const std::string& simulatorSetting, std::string* linkName, int* slot);
// The slot of a program's name as the bridge gives it ("name" or "name;N"); noToolSlot when none.
int linkSlotOfName(const char* name);
// Splits a text at blank, tab and newline, double quotes grouping (and removed).
std::vector<std::string> splitCommandText(const std::string& text);

// What the link asks of the bridge.
class toolLinkPort {
public:
    virtual ~toolLinkPort() = default;
    virtual DWORD findApp(const std::string& name) = 0;
    // The program's registered name ("name;N"); false when the bridge does not know the id.
    virtual bool appName(DWORD id, std::string& name) = 0;
    virtual void watch(DWORD id) = 0;
    // Starts the program arguments[0] with the rest as its arguments, each one argument of the new
    // program, shown normally, as a child of the editor; waits until it is ready. 0 or an error.
    virtual long startProgram(const std::vector<std::string>& arguments) = 0;
    // A one-way record to program `target`; the bridge's result, 0 when it went nowhere.
    virtual long post(DWORD target, WORD code, const std::string& text) = 0;
    // The program holding `path` (mode 3), 0 when none.
    virtual DWORD fileHolder(const std::string& path) = 0;
    // The flags program `holder` keeps on `path` (mask `mask`), 0 when none.
    virtual int fileFlags(const std::string& path, int mask, DWORD holder) = 0;
    // Claims `path` for reading (mode 1), writing (2) or both (3): true when granted.
    virtual bool claimFile(const std::string& path, int mode) = 0;
    virtual void releaseFile(const std::string& path, int mode) = 0;
};

// Time for the link's waits. The real clock sleeps alertably: messages that arrive meanwhile are
// dispatched (so a record may reach the link during a wait).
class toolLinkClock {
public:
    virtual ~toolLinkClock() = default;
    virtual std::int64_t nowMs() = 0;
    virtual void sleepMs(int ms) = 0;
};

// The real bridge and the real clock.
toolLinkPort& bridgeToolPort();
toolLinkClock& systemToolClock();

// The configuration the link reads (the program fills it from its configuration items).
struct toolLinkSettings {
    std::string simulator = "KelborAD";               // "simulator"
    std::string settingsFile;                         // "inifile"
    int waitForAppSeconds = 200;                      // "WaitForApp"
    std::string stimulusEditorCommand = "wavor.exe";  // "WAVORCMD"
    std::string textEditorCommand;                    // "TEXTEDITCMD"
    int viewerAutoLoad = 0;                           // "OSTLE CHECKPOINT" AutoLoad
    int viewerPlotOption = 3;                         // "OSTLE CHECKPOINT" PlotOption (1, 2 or 3)
};

// The settings from the editor's configuration items and the settings file's viewer section.
toolLinkSettings loadToolLinkSettings();

// What the link calls in the editor. Every operation does nothing by default and answers 0.
class toolLinkHost {
public:
    virtual ~toolLinkHost() = default;
    // Boxes and status texts: a catalogue message and the text after it.
    virtual void showMessage(int /*id*/, const std::string& /*text*/) {}
    virtual void statusText(const std::string& /*text*/) {}
    virtual void busy(bool /*on*/) {}
    virtual void bringToFront() {}
    // Ends of tools and tool statuses.
    virtual void onPldCheckEnded(int /*flag*/) {}
    virtual void closeProgress() {}
    virtual void abortProgress() {}
    virtual void onSimulationComplete(const std::string& /*file*/, int /*status*/) {}
    virtual void markSimulationResultsLoaded() {}
    virtual void onParasiticsExtracted(const std::string& /*file*/, int /*status*/) {}
    // Text commands.
    virtual int startViewerOnFile(const std::string&) { return 0; }
    virtual int onViewerReady(const std::string&) { return 0; }
    virtual int checkPldNetlist(const std::string& /*design*/, const std::string& /*tool*/) { return 0; }
    virtual int backAnnotate(const std::string& /*design*/, const std::string& /*tool*/,
                             const std::string& /*changes*/) {
        return 0;
    }
    virtual int onPldDatabaseChecked(const std::string&, int) { return 0; }
    virtual int onPldSyntaxChecked(const std::string&, int) { return 0; }
    virtual int openDocument(const std::string&) { return 0; }
    virtual int updateOptimizerParameters(const std::string&) { return 0; }
    // A library was deleted or changed: true when open designs must be updated.
    virtual bool libraryDeleted(const std::string&) { return false; }
    virtual bool libraryChanged(const std::string&) { return false; }
    virtual int updateDesignsFromLibraries() { return 0; }
    virtual int releaseLibraryFile(const std::string&) { return 0; }
    virtual int libraryListChanged() { return 0; }
    virtual int goTo(const std::string& /*file*/, const std::string& /*x*/, const std::string& /*y*/,
                     const std::string& /*page*/, const std::string& /*root*/, const std::string& /*instance*/,
                     const std::string& /*path*/) {
        return 0;
    }
    virtual int find(const std::string& /*file*/, const std::string& /*kind*/, const std::string& /*key*/,
                     const std::string& /*root*/, const std::string& /*instance*/, const std::string& /*path*/) {
        return 0;
    }
    virtual int clearSelection(const std::string&) { return 0; }
    virtual int locate(const std::string& /*kind*/, const std::string& /*file*/, const std::string& /*name*/) {
        return 0;
    }
    // The layout tool's cross-selection.
    virtual bool isDesignOpen(const std::string&) { return false; }
    // Selects reference (and pin) on the design; *windows receives the pages it touched so far.
    virtual int selectFromLayoutItem(const std::string& /*design*/, const std::string& /*reference*/,
                                     const std::string& /*pin*/, bool /*netMode*/) {
        return 0;
    }
    // Shows the selection made; the number of items selected and of pages touched.
    virtual void showLayoutSelection(int* items, int* pages) { *items = *pages = 0; }
    virtual void reportSelectionError(int /*result*/, const std::string& /*item*/) {}
    // The viewer's checkpoint data: the files of the open designs.
    virtual std::vector<std::string> openDesignFiles() { return {}; }
    // Seconds since the epoch of a file's last change, -1 when it does not exist.
    virtual std::int64_t fileTime(const std::string&) { return -1; }
};

// The tool link's state and operations, on a port, a host and a clock.
class toolLink {
public:
    toolLink(toolLinkPort& port, toolLinkHost& host, toolLinkClock& clock, toolLinkSettings settings, DWORD ownId);
    virtual ~toolLink();
    toolLink(const toolLink&) = delete;
    toolLink& operator=(const toolLink&) = delete;

    // The program id of the tool of `bit`, finding and watching it when it is not linked; 0 when
    // none. The editor's own id for bitEditor.
    DWORD linkFor(int bit);
    // Links to the tool or starts it: 0, or msgUnableToStart. `commandLine` is the configured
    // command (program and its own arguments); `arguments` are added to it, each one argument.
    int startTool(const char* commandLine, int bit, int statusMessage, DWORD* idOut,
                  const std::vector<std::string>& arguments = {});
    // The receive slot: an "abort" text command at once, every other record queued and run in
    // arrival order (a record arriving while one runs waits for it).
    long receive(WORD code, const ipcRecord* record);
    long dispatch(WORD code, DWORD sender, const std::string& text);
    long executeCommand(const std::string& text, DWORD sender);

    bool isRunning(const char* circuit) const;
    void removeRunning(const char* circuit);

    // Records from the message viewer (its located messages and their texts): the handler sees
    // every text command and status text first; when it answers non-zero the record is done.
    using viewerRecordHandler = std::function<int(WORD code, const char* text)>;
    viewerRecordHandler setViewerRecordHandler(viewerRecordHandler handler);

    // ---- Commands to the tools (toolcommands.cpp) ----
    static std::string traceName(const char* expression, const char* file, const char* colour, bool multiFile);
    static void splitTraceName(const char* text, std::string& expression, std::string& colour);

    long sendFileOpen(const char* file, int bit);
    long openInViewer(const char* dataFile, bool allSections);
    long closeInViewer(const char* file);
    long selectViewerWindow(const char* file);
    long restoreViewerDisplay(const char* name);
    void beginBatch();
    long addTrace(const char* expression, const char* file, const char* colour);
    long deleteTrace(const char* expression, const char* file);
    long replaceTrace(const char* oldExpression, const char* oldColour, const char* newExpression,
                      const char* newColour, const char* file);
    long flushTraceAdd();
    long flushTraceDelete();

    long openInStimulusEditor(const char* file);
    long sendStimulusEdit(const char* stimulus, int width, const char* kind, const char* file, bool create);
    long flushStimulusEdit();
    bool isModifiedInStimulusEditor(const char* file);
    long saveAndCloseInStimulusEditor(const char* file);

    long sendFileOpenLib(const char* library, int bit);
    long sendGetPart(const char* part, int bit);
    long sendCopyPart(const char* newPart, const char* sourceLibrary, const char* part, int bit);
    long sendCreatePart(const char* part, int bit);
    long sendSaveAsLib(const char* library, DWORD programId);

    long sendMakeDatabase(const std::vector<std::string>& pldFiles, const char* designFile, int changed);
    long sendPldAbort(const char* file);
    long openInSynthesis(const char* file);
    long sendXnfAbort(const char* file);
    long openInTextEditor(const char* file, unsigned line);
    long sendSimulate(const char* text, const char* circuit);
    long requestBackAnnotation(const char* designFile, const char* tool, const char* changeFile);

    long addLayoutSelection(const char* designFile);
    long appendLayoutSelection(const char* name);
    long flushLayoutSelection();
    long selectFromLayout(const std::string& text);

    // State, for the program and its tests.
    DWORD slotId(int slot) const { return slot >= 0 && slot < toolSlotCount ? links_[slot] : 0; }
    int lastStatus() const { return lastStatus_; }
    bool multiFile() const { return multiFile_; }
    bool batchOpen() const { return batch_ != nullptr; }
    const std::string& batchText() const;
    std::size_t queued() const { return queue_.size(); }
    const std::vector<std::string>& runningCircuits() const { return running_; }
    const toolLinkSettings& settings() const { return settings_; }
    void setOwnId(DWORD id) { ownId_ = id; }

    // The longest text one record carries without a file, and the batch's capacity.
    static constexpr std::size_t recordTextLimit = 1000;
    static constexpr std::size_t batchCapacity = 2000;

private:
    struct queuedRecord {
        WORD code;
        DWORD sender;
        std::string text;
    };
    long post(int bit, WORD code, const std::string& text);
    long postTo(DWORD id, WORD code, const std::string& text) { return id ? port_.post(id, code, text) : 0; }
    bool fromSuiteProgram(DWORD sender);
    long answer(DWORD sender, const std::string& text);
    void freeBatch() { batch_.reset(); }
    void openBatch();
    DWORD findAndWatch(int bit);

    toolLinkPort& port_;
    toolLinkHost& host_;
    toolLinkClock& clock_;
    toolLinkSettings settings_;
    DWORD ownId_;
    DWORD links_[toolSlotCount] = {};
    std::unique_ptr<std::string> batch_;
    std::vector<std::string> running_;
    std::deque<queuedRecord> queue_;
    int lastStatus_ = 0;
    bool multiFile_ = false;
    viewerRecordHandler viewerHandler_;
};

// The program's endpoint: connects to the bridge as `applicationName` on `window` and hands every
// record it receives to the link.
class ipcDraftwell : public ipc, public toolLink {
public:
    ipcDraftwell(const char* applicationName, HWND window, toolLinkHost& host, toolLinkSettings settings,
                 toolLinkPort& port = bridgeToolPort(), toolLinkClock& clock = systemToolClock());
    long handle(WORD code, ipcRecord* record) override { return receive(code, record); }
};
