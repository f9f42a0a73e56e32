// The signal-integrity panel (`mgrTessary`, "DLGTESSARY") and the dialogs behind its buttons: the
// tool setup (`mgrTesySetup`) with its crosstalk criteria (`mgrTesyXTalk`), the marked signals
// (`mgrViewList`), the signals or pins to extract (`mgrSelSigs`, `mgrSelSigPin`, `mgrSelPkgPin`),
// the net selection mode (`mgrSigSelMode`) and the extracted signals to simulate (`mgrViewSigs`).
//
// From the panel the user sets the tool up, extracts the parasitics of the chosen signals by
// starting the signal-integrity tool on a control file, picks the extracted signals to simulate
// and simulates with or without them. What the panel needs of the editor (the design, its
// settings and markers, the analysis setup and simulate commands, the message list) is behind
// `tessaryPanelHost`; the tool is started over the tool link and the bridge is asked through its
// port, so the panel runs headless on the doubles.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"
#include "editor/tools/signal/layoutparts.h"
#include "editor/tools/signal/tessaryfiles.h"
#include "editor/tools/signal/tlnfile.h"
#include "editor/tools/tessary.h"
#include "editor/tools/toollink.h"

#include <memory>
#include <string>
#include <vector>

class boardLibraries;
class signalLineTable;
class toolDesc;
class viewerLink;

namespace tessarymsg {
constexpr unsigned improperNumber = 13006;   // "Improper number"
constexpr unsigned invalidName = 13026;      // "Invalid name"
constexpr unsigned noSignals = 13060;        // "Please specify one or more signals for which to extract parasitics"
constexpr unsigned willNotExit = 13061;      // "Tessary will not exit - "
constexpr unsigned selectRouted = 23876;     // "Select routed PCB file"
constexpr unsigned selectStack = 23877;      // "Select board stack file"
constexpr unsigned signalNames = 23878;      // "Signal names:"
constexpr unsigned viewSignals = 23879;      // "View signals"
constexpr unsigned layoutNetlist = 23880;    // "PCB Layout Netlist: "
constexpr unsigned routedFile = 23881;       // "Routed PCB Layout File: "
constexpr unsigned noBoardStack = 23893;     // "No boardstack file found"
constexpr unsigned noRoutedFile = 23894;     // "No routed PCB file found"
constexpr unsigned continueExiting = 23895;  // "Continue exiting dialog?"
constexpr unsigned selectSignals = 23896;    // "Select signals"
constexpr unsigned unloadQuestion = 29008;   // the viewer holds the simulator's data file
constexpr unsigned starting = 29095;         // "Starting Tessary..."
constexpr unsigned routedFilter = 29314;
constexpr unsigned stackFilter = 29315;
constexpr unsigned unableToUnload = 2617;
constexpr unsigned incorrectNumber = 1404;  // "Incorrect number format "
constexpr const char* closeBeforeExtraction = "Please close it before beginning extraction";
constexpr const char* cannotOpenOutput = "Cannot open Tessary output file: ";
constexpr const char* cannotOpenInput = "Cannot open Tessary input file: ";
constexpr const char* mayNotBeAccurate = "Simulation results may not be accurate. Continue anyway ?";
constexpr const char* tooManyPins = "Cannot add any more pin names";
constexpr const char* none = "NONE";
}  // namespace tessarymsg

// A marker of the design for the signal-integrity tool: its hierarchical path and its text (a
// signal name, or a pin written REF:PIN).
struct tessaryMarked {
    std::string path;
    std::string expression;
};

// What the setup dialog edits, on a copy that the panel adopts after OK.
struct tessarySetupRecord {
    int maxCond = 0;
    std::string maxRadius;
    std::string minParLength;
    int xtalkMode = 2;  // 0 victim, 1 list (marked nets), 2 all nets
    std::string minLength;
    std::string pcbFile;
    std::string boardStack;
    std::vector<tessaryMarked> markedItems;  // filled when needed; never copied with the setup
    int opMode = 0;                          // 0 native, 1 external
    int selMode = 0;                         // 0 by signal name, 1 by device pin
    std::vector<std::string> extractNames;
    std::vector<std::string> extractPins;  // REF:PIN
    std::string extractPinText;

    // The setup without the marked items.
    tessarySetupRecord copySetup() const;
    // Takes the other's setup, keeping the marked items.
    void adoptSetup(const tessarySetupRecord& other);
};

struct tessaryPanelRecord : tessarySetupRecord {
    std::string layoutNetlist;  // empty when the design has none for the layout tool
    std::string tlnPath;
    std::string errPath;
    int autoWith = 0;
    int autoWithout = 0;
    int setupDone = 0;
    int analysisEnabled = 0;
    int combineData = 0;
    int coupled = 0;
};

// The editor's side of the panel and its dialogs.
class tessaryPanelHost {
public:
    virtual ~tessaryPanelHost() = default;
    virtual std::string designPath() = 0;
    virtual tessarySettings& settings() = 0;
    // The design's markers for the tool "TESSARY" (its pages and those of the designs below).
    virtual std::vector<tessaryMarked> collectMarkers() { return {}; }
    // Runs the Analysis Setup command: true when any of the design's setups is enabled after it.
    virtual bool runAnalysisSetup() { return false; }
    // Runs the view's simulate command with the tool description "TESSARY" or "KELBOR".
    virtual void simulate(const std::string& /*toolName*/) {}
    virtual void markChanged() {}
    // The design's translator text for the simulator.
    virtual std::string translatorText() { return {}; }
    virtual viewerLink* messageLink() { return nullptr; }
    // The message list: cleared and brought to the top, a message added, shown.
    virtual void clearMessages() {}
    virtual void reportMessage(unsigned /*id*/, const std::string& /*text*/) {}
    virtual void showMessageList() {}
    virtual void statusText(const std::string& /*text*/) {}
    virtual void busy(bool /*on*/) {}
    // The design's libraries for the board netlist; null when none are loaded.
    virtual const boardLibraries* libraries() { return nullptr; }
    // Opens the file in the configured text editor.
    virtual void launchTextEditor(const std::string& /*command*/, const std::string& /*file*/) {}
    // What the user is told when the tool's program (the command line's first word) is not on
    // this system: the program and the setting that names it; "" when it is there.
    virtual std::string missingTool(const std::string& /*commandLine*/) { return {}; }
};

// What the panel works with besides the editor.
struct tessaryServices {
    tessaryPanelHost* host = nullptr;
    toolLink* link = nullptr;
    toolLinkPort* port = nullptr;
    toolLinkClock* clock = nullptr;
    const toolDesc* layoutTool = nullptr;  // the current layout tool's description
    const toolDesc* simulatorTool = nullptr;
    tessaryConfig config;
    int exitWaitMs = 20000;    // the tool leaving after the release request
    int unloadWaitMs = 20000;  // the viewer letting go of the data file
};

// The record of the Signal Integrity command from the design's settings, and back after OK.
tessaryPanelRecord tessaryRecordFromSettings(const tessarySettings& settings, const std::string& designPath,
                                             const toolDesc* layoutTool);
void tessaryRecordToSettings(const tessaryPanelRecord& record, tessarySettings& settings);

class mgrTessary : public dlgMgr {
public:
    enum : int {
        autoWithBox = 201,
        autoWithoutBox = 202,
        setupBox = 203,
        analysisBox = 204,
        combineBox = 205,
        nativeRadio = 206,
        externalRadio = 207,
        extractButton = 501,
        withButton = 502,
        withoutButton = 503,
        setupButton = 504,
        analysisButton = 505,
        selectButton = 506,
        modeButton = 507,
        netlistText = 601,
        routedText = 602
    };
    mgrTessary(tessaryPanelRecord& record, const std::vector<std::string>* extractList, tessaryServices services);
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // Starts an extraction of the names: 1 when the tool was started, 0 otherwise (reported).
    int extractSignals(const std::vector<std::string>& names);
    // In external mode with names present, a copy of them and their count; otherwise 0.
    int extractSignalsCopy(std::vector<std::string>& out) const;
    const std::vector<std::string>& extractList() const { return extractList_; }

private:
    bool releaseDataFile();
    bool waitForToolExit();
    void showFile(int id, unsigned label, const std::string& path);
    void runSetup();
    void runSimulate(bool withParasitics);
    void selectSimulateSignals();
    void enableSimulateWith();
    std::vector<std::string> selectedNames(const std::vector<std::string>& names);

    tessaryPanelRecord& record_;
    tessaryServices services_;
    int openedAutoWith_ = 0;
    int openedAutoWithout_ = 0;
    int openedCombine_ = 0;
    std::vector<std::string> extractList_;
};

class mgrTesySetup : public dlgMgr {
public:
    enum : int {
        minLengthField = 301,
        pcbField = 302,
        stackField = 303,
        browsePcb = 501,
        browseStack = 502,
        createStack = 503,
        crosstalkButton = 504,
        extractButton = 505
    };
    mgrTesySetup(tessarySetupRecord& record, const tessaryServices& services);
    int initDialog() override;
    int apply(int id) override;

private:
    bool checkFile(int field, unsigned missing, std::string& out);
    void viewMarkedSignals();
    void chooseSignals();
    void enableExtract();

    tessarySetupRecord& record_;
    tessaryServices services_;
};

struct tessaryCrosstalk {
    int maxCond = 0;
    std::string maxRadius;
    std::string minParLength;
    int xtalkMode = 2;
};

class mgrTesyXTalk : public dlgMgr {
public:
    enum : int {
        victimRadio = 101,
        listRadio = 102,
        allRadio = 103,
        neighboursField = 301,
        radiusField = 302,
        runLengthField = 303
    };
    mgrTesyXTalk(tessaryCrosstalk& record, bool fixedMode);
    int initDialog() override;
    int apply(int id) override;

private:
    tessaryCrosstalk& record_;
    bool fixedMode_;
};

class mgrViewList : public dlgMgr {
public:
    enum : int { entryList = 401, labelText = 601 };
    mgrViewList(const std::vector<std::string>& entries, const std::string& label, const std::string& title);
    int initDialog() override;

protected:
    std::vector<std::string> entries_;
    std::string label_;
    std::string title_;
};

class mgrViewSigs : public mgrViewList {
public:
    enum : int { singlyRadio = 101, coupledRadio = 102, clearButton = 501, allButton = 502 };
    mgrViewSigs(std::vector<tlnSelectEntry>& entries, const std::string& label, const std::string& title,
                const signalLineTable* table, int coupled);
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int mode() const { return coupled_; }

private:
    void showSelection();
    void entryClicked(int entry);

    std::vector<tlnSelectEntry>& choices_;
    const signalLineTable* table_;
    int coupled_;
};

class mgrSelSigs : public dlgMgr {
public:
    enum : int { layoutList = 401, extractList = 402, allButton = 501, addButton = 502, deleteButton = 503 };
    mgrSelSigs(const std::vector<std::string>& boardNames, std::vector<std::string>& names);
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

private:
    std::vector<std::string> boardNames_;
    std::vector<std::string>& names_;
};

class mgrSigSelMode : public dlgMgr {
public:
    enum : int { nameRadio = 201, pinRadio = 202 };
    explicit mgrSigSelMode(int& mode);
    int initDialog() override;
    int apply(int id) override;

private:
    int& mode_;
    int chosen_;
};

class mgrSelSigPin : public dlgMgr {
public:
    enum : int { packageList = 401, pinList = 402, selectButton = 501, deleteButton = 502, allButton = 503 };
    mgrSelSigPin(const std::vector<layoutPartPins>& parts, std::vector<std::string>& names);
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

private:
    const layoutPartPins* selectedPart();

    std::vector<layoutPartPins> parts_;
    std::vector<std::string>& names_;
};

class mgrSelPkgPin : public dlgMgr {
public:
    enum : int { pinField = 301, pinList = 401, selectButton = 501, deleteButton = 502 };
    // The text holds at most this many characters.
    static constexpr std::size_t textLimit = 1023;
    mgrSelPkgPin(const std::vector<std::string>& names, std::string& text);
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

private:
    std::vector<std::string> names_;
    std::string& text_;
};

void registerTessaryDialogs(HINSTANCE instance);
const std::vector<const dlglayout::dialogLayout*>& tessaryLayouts();
