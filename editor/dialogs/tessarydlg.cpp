/*
 * Keeps one editable record behind the main panel: it is filled from the design's settings,
 * changed in place by the panel's buttons, and copied back to the settings by a separate function.
 * Opening the panel turns the record into button states, and later clicks go through apply, which
 * updates the record and the affected controls. Extraction runs a fixed chain of checks, writes a
 * control file and starts the external tool, and the panel closes only if that start succeeds. The
 * setup must be complete before extraction is enabled, and a usable line file from an extraction
 * must exist before its signals can be selected for simulation.
 */
#include "editor/dialogs/tessarydlg.h"

#include "editor/dialogs/pagesizedlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/tools/signal/boardlibs.h"
#include "editor/tools/signal/layoutsignals.h"
#include "editor/tools/signal/signaltable.h"
#include "editor/tools/simrun.h"
#include "editor/tools/tooldesc.h"
#include "platform/base/nocase.h"
#include "platform/ui/dialog.h"
#include "runtime/textutil.h"

#include <cmath>
#include <filesystem>
#include <unistd.h>

using namespace dlglayout;

namespace {

constexpr WORD releaseCode = 12;  // the bridge's release request to a tool
constexpr int helpTopic = 53505;
// Both waits, for the tool to exit and for the viewer to drop the data file, sleep this long
// between checks.
constexpr int pollMs = 250;

// An empty path counts as absent, and the error code overload turns a failed lookup into false
// instead of an exception.
bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

std::string fileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A place the tool can write its output: the file when it is there, else its folder. Nothing is
// made or emptied: the last good output stays until the tool writes a new one.
bool writablePlace(const std::string& path) {
    if (path.empty()) return false;
    if (exists(path)) return ::access(path.c_str(), W_OK) == 0;
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare name such as "board.tln" has no parent folder, and access on an empty string would
    // fail, so the current folder is tested instead.
    if (folder.empty()) folder = ".";
    return ::access(folder.c_str(), W_OK) == 0;
}

// A non-empty file of non-zero size.
bool presentFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0;
}

// Text other than "victim" or "list", the empty string included, becomes 2, all nets. Case is
// ignored. modeText is the inverse, so the two must change together.
int modeOf(const std::string& mode) {
    if (plat::equalNoCase(mode, "victim")) return 0;
    if (plat::equalNoCase(mode, "list")) return 1;
    return 2;
}

const char* modeText(int mode) { return mode == 0 ? "victim" : mode == 1 ? "list" : "all"; }

// The criterion in metres; false (reported) when it does not read as a number with units.
bool criterion(tessaryPanelHost& host, const std::string& text, double& out) {
    double value = 0;
    // Infinity and NaN are rejected along with text that does not parse. On failure out keeps its
    // old value, so callers must test the result before using it.
    if (parseEngValue(text.c_str(), &value) != 0 || !std::isfinite(value)) {
        host.reportMessage(tessarymsg::incorrectNumber, text);
        return false;
    }
    out = value;
    return true;
}

}  // namespace

tessarySetupRecord tessarySetupRecord::copySetup() const {
    tessarySetupRecord copy = *this;
    // The marked items are a cache of the design's markers, not part of the setup. The copy starts
    // without them, and adoptSetup relies on the target still having its own.
    copy.markedItems.clear();
    return copy;
}

void tessarySetupRecord::adoptSetup(const tessarySetupRecord& other) {
    // The list is moved out first because the whole assignment below overwrites it, normally with
    // the empty one of a copySetup result. Without this the markers would have to be collected
    // again after each setup.
    std::vector<tessaryMarked> marked = std::move(markedItems);
    *this = other;
    markedItems = std::move(marked);
}

// Builds the panel's record. analysisEnabled is not taken from the settings and stays 0 here, so
// the caller has to set it before the panel opens if an analysis is enabled.
tessaryPanelRecord tessaryRecordFromSettings(const tessarySettings& s, const std::string& designPath,
                                             const toolDesc* layoutTool) {
    tessaryPanelRecord r;
    r.maxCond = s.maxCond;
    r.maxRadius = s.maxRadius;
    r.minParLength = s.minParLength;
    r.xtalkMode = modeOf(s.mode);
    r.minLength = s.minLength;
    // A routed file that no longer exists is dropped here, so the panel opens with NONE and
    // extraction disabled. The board stack path is taken over unchecked.
    r.pcbFile = exists(s.pcbFile.path) ? s.pcbFile.path : std::string();
    r.boardStack = s.boardStack.path;
    r.opMode = s.opMode;
    r.selMode = s.selMode;
    // The settings keep one list, which goes to the pins when selMode is 1 and to the names when
    // it is 0. selMode must therefore be set before this line. A null pointer leaves both lists
    // empty.
    if (const std::vector<std::string>* names = s.extractSignals())
        (r.selMode ? r.extractPins : r.extractNames) = *names;
    if (layoutTool && layoutTool->EXT && *layoutTool->EXT) {
        const std::string netlist = tessaryWithExtension(designPath, layoutTool->EXT);
        if (exists(netlist)) r.layoutNetlist = netlist;
    }
    // In external mode the output files are named after the routed board, in native mode after the
    // design. With "amp.brd" routed for the design "top", external mode takes the stem "amp" and
    // native mode "top".
    const std::string& base = r.opMode == 1 ? r.pcbFile : designPath;
    r.tlnPath = tessaryWithExtension(base, tessaryfiles::linesExtension);
    r.errPath = tessaryWithExtension(base, tessaryfiles::errorExtension);
    r.autoWith = s.autoWith;
    r.autoWithout = s.autoWithout;
    r.setupDone = s.setupDone;
    r.combineData = s.combineData;
    r.coupled = s.coupled;
    return r;
}

// Stores only what the settings hold. The netlist and output paths are derived again when the
// record is next built, and the extraction names are not written back here.
void tessaryRecordToSettings(const tessaryPanelRecord& r, tessarySettings& s) {
    s.maxCond = r.maxCond;
    s.maxRadius = r.maxRadius;
    s.minParLength = r.minParLength;
    s.mode = modeText(r.xtalkMode);
    s.minLength = r.minLength;
    // The setter runs only on a real change. A routed file that had vanished was read as empty, so
    // it differs here and the stored path is replaced by an empty one.
    if (s.pcbFile.path != r.pcbFile) s.setPcbFile(pathName(r.pcbFile));
    s.boardStack = pathName(r.boardStack);
    s.opMode = r.opMode;
    s.selMode = r.selMode;
    s.autoWith = r.autoWith;
    s.autoWithout = r.autoWithout;
    s.setupDone = r.setupDone;
    s.combineData = r.combineData;
    s.coupled = r.coupled;
    s.setChanged();
}

// ---- The panel ------------------------------------------------------------------------------------

mgrTessary::mgrTessary(tessaryPanelRecord& record, const std::vector<std::string>* extractList,
                       tessaryServices services)
    : dlgMgr(0), record_(record), services_(std::move(services)) {
    setTemplate("DLGTESSARY");
    helpContext = helpTopic;
    if (extractList) extractList_ = *extractList;
    // Any non-zero value becomes 1, the same value that the toggle in apply produces.
    if (record_.combineData) record_.combineData = 1;
    // These three values are kept for Cancel, because the panel changes them in the record before
    // it is closed.
    openedAutoWith_ = record_.autoWith;
    openedAutoWithout_ = record_.autoWithout;
    openedCombine_ = record_.combineData;
}

void mgrTessary::showFile(int id, unsigned label, const std::string& path) {
    setItemText(id, (resourceText(label) + (path.empty() ? tessarymsg::none : fileNameOf(path))).c_str());
}

// Simulating with parasitics needs at least one entry in the stored signal list. This looks at
// nothing else, so initDialog applies its stricter conditions afterwards.
void mgrTessary::enableSimulateWith() {
    const bool any = !services_.host->settings().simulateSignals.empty();
    for (int id : {int(autoWithBox), int(withButton)}) any ? enableItem(id) : disableItem(id);
}

int mgrTessary::initDialog() {
    // Each flag starts true and is only ever lowered, so one missing condition is enough to
    // disable its button. For example, native mode without a routed file loses extract and with,
    // but can still simulate without parasitics if an analysis is enabled.
    bool extract = true, with = true, without = true;
    if (record_.opMode == 0) {
        if (!record_.layoutNetlist.empty()) showFile(netlistText, tessarymsg::layoutNetlist, record_.layoutNetlist);
        else extract = with = false;
        checkItem(nativeRadio);
        uncheckItem(externalRadio);
        disableItem(modeButton);
    } else {
        checkItem(externalRadio);
        uncheckItem(nativeRadio);
    }
    if (!record_.pcbFile.empty()) {
        showFile(routedText, tessarymsg::routedFile, record_.pcbFile);
    } else {
        extract = with = false;
        // An external simulation builds its circuit from the routed board, so without that file
        // even the plain run is impossible. A native run does not need it.
        if (record_.opMode == 1) without = false;
    }
    record_.setupDone ? checkItem(setupBox) : uncheckItem(setupBox);
    if (!record_.setupDone) extract = with = false;
    record_.analysisEnabled ? checkItem(analysisBox) : uncheckItem(analysisBox);
    if (!record_.analysisEnabled) with = without = false;
    // This has to come before the final disabling below, since it may enable the button for
    // simulating with parasitics although another condition has ruled it out.
    enableSimulateWith();
    record_.combineData ? checkItem(combineBox) : uncheckItem(combineBox);
    record_.autoWith ? checkItem(autoWithBox) : uncheckItem(autoWithBox);
    record_.autoWithout ? checkItem(autoWithoutBox) : uncheckItem(autoWithoutBox);
    if (!tessaryUsableFile(record_.tlnPath)) with = false;
    if (!extract) {
        focusItem(setupButton);
        disableItem(extractButton);
    } else {
        focusItem(extractButton);
        if (!with) disableItem(selectButton);
    }
    if (!with) disableItem(withButton);
    if (!without) disableItem(withoutButton);
    return 0;
}

// Handles a click on one of the panel's controls. OK returns 1 and the other cases return 0,
// including a started extraction, which ends the dialog itself.
int mgrTessary::apply(int id) {
    tessaryPanelHost& host = *services_.host;
    switch (id) {
    case IDOK:
        // Only the Auto boxes are read here. The combine box has already updated the record with
        // each click.
        record_.autoWith = isItemChecked(autoWithBox);
        record_.autoWithout = isItemChecked(autoWithoutBox);
        return 1;
    // This box and the analysis box only display a state. A click puts back the stored value, so
    // the user cannot mark the setup as complete by hand.
    case setupBox: record_.setupDone ? checkItem(setupBox) : uncheckItem(setupBox); return 0;
    case analysisBox: record_.analysisEnabled ? checkItem(analysisBox) : uncheckItem(analysisBox); return 0;
    case combineBox:
        record_.combineData = !record_.combineData;
        record_.combineData ? checkItem(combineBox) : uncheckItem(combineBox);
        return 0;
    case nativeRadio:
        // Names gathered for one mode do not carry over to the other. Clicking the mode that is
        // already active keeps the list.
        if (record_.opMode == 1) extractList_.clear();
        record_.opMode = 0;
        checkItem(nativeRadio);
        uncheckItem(externalRadio);
        disableItem(modeButton);
        if (!record_.layoutNetlist.empty()) showFile(netlistText, tessarymsg::layoutNetlist, record_.layoutNetlist);
        return 0;
    case externalRadio:
        if (record_.opMode == 0) extractList_.clear();
        record_.opMode = 1;
        // External mode works on the given list of names or pins, not on design markers, so the
        // victim and list choices do not apply and the mode is forced to 2.
        record_.xtalkMode = 2;
        enableItem(modeButton);
        checkItem(externalRadio);
        uncheckItem(nativeRadio);
        // Only the display is reset to NONE. The record keeps the netlist path, so switching back
        // to native shows it again.
        showFile(netlistText, tessarymsg::layoutNetlist, "");
        return 0;
    case extractButton: {
        record_.autoWith = isItemChecked(autoWithBox);
        record_.autoWithout = isItemChecked(autoWithoutBox);
        // For all nets in native mode the list is read anew from the routed board at each
        // extraction, replacing any earlier names.
        if (record_.opMode == 0 && record_.xtalkMode == 2) {
            extractList_.clear();
            layoutSignalNames(record_.pcbFile, services_.layoutTool, extractList_);
        }
        // The signals chosen for simulation belong to the previous extraction, so they are cleared
        // once a new one has started. If the start fails, both they and the open panel stay.
        if (extractSignals(extractList_)) {
            host.settings().setSimulateSignals({});
            result = IDOK;
            endOk();
        }
        return 0;
    }
    case withButton: runSimulate(true); return 0;
    case withoutButton: runSimulate(false); return 0;
    case setupButton: runSetup(); return 0;
    case analysisButton:
        record_.analysisEnabled = host.runAnalysisSetup() ? 1 : 0;
        record_.analysisEnabled ? checkItem(analysisBox) : uncheckItem(analysisBox);
        bringToFront();
        return 0;
    case selectButton:
        selectSimulateSignals();
        enableSimulateWith();
        return 0;
    case modeButton: {
        // The dialog edits a local copy, so Cancel changes nothing. A changed mode clears the
        // list, because signal names and REF:PIN entries cannot stand in for each other.
        int mode = record_.selMode;
        auto* d = new mgrSigSelMode(mode);
        const int r = d->runModalHwnd(window);
        delete d;
        if (r == IDOK && mode != record_.selMode) {
            extractList_.clear();
            record_.selMode = mode;
        }
        return 0;
    }
    default: return 0;
    }
}

int mgrTessary::onCommand(int id, WPARAM code, LPARAM lParam) {
    // Cancel leaves the options as the panel found them.
    if (id == IDCANCEL && !busy) {
        // Extraction stores the Auto boxes and each click stores the combine box, so Cancel has to
        // put the opening values back explicitly.
        record_.autoWith = openedAutoWith_;
        record_.autoWithout = openedAutoWithout_;
        record_.combineData = openedCombine_;
    }
    return dlgMgr::onCommand(id, code, lParam);
}

// Makes sure no earlier instance of the tool is running before a new extraction. The release
// request is posted once, then the port is polled until the tool is gone or the limit has passed;
// false means it is still there and the user was told.
bool mgrTessary::waitForToolExit() {
    toolLinkPort& port = *services_.port;
    const DWORD tool = port.findApp("Tessary");
    if (!tool) return true;
    port.post(tool, releaseCode, "");
    const std::int64_t start = services_.clock->nowMs();
    while (port.findApp("Tessary")) {
        // Time is tested before each sleep. With the default limit of 20000 ms and steps of 250, a
        // check at exactly 20000 still waits and the one at about 20250 gives up.
        if (services_.clock->nowMs() - start > services_.exitWaitMs) {
            errorBoxIdAppend(tessarymsg::willNotExit, tessarymsg::closeBeforeExtraction);
            return false;
        }
        services_.clock->sleepMs(pollMs);
    }
    return true;
}

bool mgrTessary::releaseDataFile() {
    // The data file has the design's name with the simulator's binary extension, or ".dat" when no
    // simulator is described.
    const std::string ext = services_.simulatorTool ? simToolFiles::of(*services_.simulatorTool).binaryData : ".dat";
    const std::string data = tessaryWithExtension(services_.host->designPath(), ext.c_str());
    toolLinkPort& port = *services_.port;
    const DWORD holder = port.fileHolder(data);
    // Only the linked viewer can be asked to close the file. If nobody holds it, or some other
    // program does, extraction goes on without a question.
    if (!holder || holder != services_.link->linkFor(bitViewer)) return true;
    if (warnOkCancelId(tessarymsg::unloadQuestion, 0, window) != IDOK) return false;
    services_.link->closeInViewer(data.c_str());
    const std::int64_t start = services_.clock->nowMs();
    while (port.fileHolder(data)) {
        if (services_.clock->nowMs() - start > services_.unloadWaitMs) {
            errorBoxIdAppend(tessarymsg::unableToUnload, nullptr);
            return false;
        }
        services_.clock->sleepMs(pollMs);
    }
    return true;
}

// Decides which names go into the control file. External mode and all nets use the caller's list;
// victim and list modes ignore it and take the text of the design's markers.
std::vector<std::string> mgrTessary::selectedNames(const std::vector<std::string>& names) {
    if (record_.opMode == 1 || record_.xtalkMode == 2) return names;
    // Markers are collected on first need and then reused for the life of the record. An empty
    // result is not remembered, so the next call looks again.
    if (record_.markedItems.empty()) {
        services_.host->busy(true);
        record_.markedItems = services_.host->collectMarkers();
        services_.host->busy(false);
    }
    std::vector<std::string> out;
    for (const tessaryMarked& m : record_.markedItems) out.push_back(m.expression);
    return out;
}

// Each check returns 0 before anything is written, so a refused extraction leaves the existing
// files alone. The tool must be gone first, and the control file is written only when the output
// place, the names and both criteria are good.
int mgrTessary::extractSignals(const std::vector<std::string>& names) {
    tessaryPanelHost& host = *services_.host;
    if (!waitForToolExit()) return 0;
    // The error and transmission-line files of the last run stay until the tool writes new ones:
    // an extraction that does not start leaves the last good results in place.
    if (record_.autoWithout && !releaseDataFile()) return 0;
    if (record_.autoWith && !releaseDataFile()) return 0;
    // designPath returns by value, so the conditional yields a temporary string. Binding it to a
    // const reference keeps it alive to the end of the method.
    const std::string& base = record_.opMode == 1 ? record_.pcbFile : host.designPath();
    const std::string control = tessaryWithExtension(base, tessaryfiles::controlExtension);
    if (!writablePlace(record_.tlnPath)) {
        errorBoxIdAppend(tessarymsg::invalidName, (tessarymsg::cannotOpenOutput + record_.tlnPath).c_str());
        return 0;
    }
    const std::vector<std::string> chosen = selectedNames(names);
    if (chosen.empty()) {
        errorBoxIdAppend(tessarymsg::noSignals, nullptr);
        return 0;
    }
    host.clearMessages();
    tessaryControl file;
    file.routedPath = record_.pcbFile;
    file.boardStack = record_.boardStack;
    file.translatorCommand = tessaryTranslatorCommand(services_.config.translatorCommand, services_.layoutTool);
    file.outputPath = record_.tlnPath;
    // Victim applies only in native mode; external mode always writes it as false.
    file.victim = record_.opMode == 0 && record_.xtalkMode == 0;
    file.coupledPercent = tessaryPercent(services_.config.minCoupledLength);
    file.maxCond = record_.maxCond;
    file.names = chosen;
    if (services_.layoutTool && services_.layoutTool->REFPINSEP) file.refPinSep = services_.layoutTool->REFPINSEP;
    // Both criteria are read before either result is tested, so two bad numbers are reported
    // together in one message list.
    const bool goodRun = criterion(host, record_.minParLength, file.minParLength);
    const bool goodRadius = criterion(host, record_.maxRadius, file.maxRadius);
    if (!goodRun || !goodRadius) {
        host.showMessageList();
        return 0;
    }
    if (tessaryWriteFile(control, file.text()) != 0) {
        errorBoxIdAppend(tessarymsg::invalidName, (tessarymsg::cannotOpenInput + control).c_str());
        return 0;
    }
    // The control file is an argument of its own, as are the tool's switches: a path with blanks
    // or shell characters reaches the tool as it is.
    const std::string& configured = services_.config.toolCommand;
    // The control file is written: a tool that is not installed is named, with its setting.
    const std::string missing = host.missingTool(configured.empty() ? "tessary.exe" : configured);
    if (!missing.empty()) {
        infoBoxText(missing.c_str(), 0, window);
        return 0;
    }
    // startTool returns 0 on success, which is turned into the 1 that callers of this method
    // expect.
    return services_.link->startTool(configured.empty() ? "tessary.exe" : configured.c_str(), bitSignalIntegrity,
                                     static_cast<int>(tessarymsg::starting), nullptr, {control, "/FT", "/RC"}) == 0
               ? 1
               : 0;
}

// When it returns 0, in native mode or with an empty list, out is left unchanged rather than
// cleared.
int mgrTessary::extractSignalsCopy(std::vector<std::string>& out) const {
    if (record_.opMode != 1 || extractList_.empty()) return 0;
    out = extractList_;
    return static_cast<int>(out.size());
}

void mgrTessary::runSimulate(bool withParasitics) {
    tessaryPanelHost& host = *services_.host;
    tessarySettings& settings = host.settings();
    // The minimum length is stored only for a run with parasitics, and a difference in case alone,
    // such as "10MIL" against "10mil", is not a change.
    if (withParasitics && !plat::equalNoCase(record_.minLength, settings.minLength))
        settings.minLength = record_.minLength;
    if (record_.opMode == 1) {
        const std::string output = tessaryWithExtension(record_.pcbFile, withParasitics ? ".pnt" : ".net");
        // Starting at 1 makes missing libraries count as a problem: no circuit is written, and the
        // user must confirm before the simulation goes on.
        int problems = 1;
        if (const boardLibraries* libraries = host.libraries()) {
            boardCircuitRequest request;
            request.boardFile = record_.pcbFile;
            request.output = output;
            request.withoutLines = !withParasitics;
            request.minLength = record_.minLength;
            request.layoutTool = services_.layoutTool;
            request.translatorText = host.translatorText();
            request.link = host.messageLink();
            problems = writeBoardCircuit(request, *libraries, [&](int number, const std::string& text) {
                host.reportMessage(static_cast<unsigned>(number), text);
            });
        }
        if (problems) {
            host.showMessageList();
            if (askYesNoText(tessarymsg::mayNotBeAccurate, 0, window) != answerYes) return;
        }
    }
    host.markChanged();
    host.simulate(withParasitics ? "TESSARY" : "KELBOR");
    if (withParasitics) host.markChanged();
}

void mgrTessary::runSetup() {
    tessarySetupRecord copy = record_.copySetup();
    // The panel's own list is the current one in external mode, so it replaces the list that
    // selMode picks before the dialog shows it. After OK it is read back from the same place.
    if (record_.opMode == 1) (record_.selMode == 0 ? copy.extractNames : copy.extractPins) = extractList_;
    auto* d = new mgrTesySetup(copy, services_);
    const int r = d->runModalHwnd(window);
    delete d;
    if (r != IDOK) return;
    // Only the shared setup part is replaced; the panel's own fields, such as the Auto options and
    // the netlist path, and the marked items stay as they are.
    record_.adoptSetup(copy);
    tessaryPanelHost& host = *services_.host;
    const bool stack = presentFile(record_.boardStack);
    const bool routed = presentFile(record_.pcbFile);
    // Complete means that both files exist and are not empty. If both are missing, only the board
    // stack is named in the status text.
    record_.setupDone = stack && routed ? 1 : 0;
    if (!stack) host.statusText(resourceText(tessarymsg::noBoardStack));
    else if (!routed) host.statusText(resourceText(tessarymsg::noRoutedFile));
    record_.setupDone ? checkItem(setupBox) : uncheckItem(setupBox);
    showFile(routedText, tessarymsg::routedFile, record_.pcbFile);
    if (record_.opMode == 0) {
        // Native extraction also needs the layout netlist, so a complete setup alone does not
        // enable the button.
        !record_.layoutNetlist.empty() && record_.setupDone ? enableItem(extractButton) : disableItem(extractButton);
    } else {
        record_.setupDone ? enableItem(extractButton) : disableItem(extractButton);
        extractList_ = record_.selMode == 0 ? record_.extractNames : record_.extractPins;
    }
    if (record_.setupDone) {
        // Once the setup is complete, both output paths follow the routed file in either mode.
        // This must precede the last line of the method, which tests the new line file path.
        record_.tlnPath = tessaryWithExtension(record_.pcbFile, tessaryfiles::linesExtension);
        record_.errPath = tessaryWithExtension(record_.pcbFile, tessaryfiles::errorExtension);
    }
    // The options file is named after the routed file, so without one there is nothing to write.
    if (record_.pcbFile.empty()) return;
    const std::string options = tessaryWithExtension(record_.pcbFile, tessaryfiles::optionsExtension);
    const tessaryOptions text = tessaryOptions::from(services_.config, record_.opMode == 1);
    if (tessaryWriteFile(options, text.text()) != 0) {
        errorBoxIdAppend(tessarymsg::invalidName, (tessarymsg::cannotOpenInput + options).c_str());
        return;
    }
    tessaryUsableFile(record_.tlnPath) ? enableItem(selectButton) : disableItem(selectButton);
}

void mgrTessary::selectSimulateSignals() {
    tessaryPanelHost& host = *services_.host;
    host.busy(true);
    signalLineTable table(record_.tlnPath, 0, 1);
    host.busy(false);
    std::vector<tlnSelectEntry> entries;
    for (const std::string& row : table.rows()) entries.push_back({row, "", 0});
    tessarySettings& settings = host.settings();
    // A row starts with the signal name. Text without a blank is returned whole, since
    // find_first_of then gives npos.
    const auto firstWord = [](const std::string& text) { return text.substr(0, text.find_first_of(" \t")); };
    if (!settings.simulateSignals.empty()) {
        for (const auto& s : settings.simulateSignals) {
            if (!s.selected) continue;
            // The loop does not stop at the first match, so every row that carries the chosen name
            // is marked, whatever its case.
            for (tlnSelectEntry& e : entries)
                if (plat::equalNoCase(firstWord(e.text), s.name)) e.selected = 1;
        }
    } else if (!(record_.opMode == 0 && record_.xtalkMode == 2)) {
        // With no earlier choice all rows start selected, except after native extraction of all
        // nets, where the user starts with none.
        for (tlnSelectEntry& e : entries) e.selected = 1;
    }
    char header[160];
    // The finished heading is 82 characters long and fits the buffer; wider columns must stay
    // below 160 with the terminating zero.
    std::snprintf(header, sizeof header, "%-10s  %-9s  %-7s  %-6s  %-9s %-6s  %-6s  %-6s  %-6s", "Name", "Coupling",
                  "Length", "L (nH)", "R", "C (pF)", "C_via", "Z0", "Tpd (ns)");
    auto* d = new mgrViewSigs(entries, header, resourceText(tessarymsg::selectSignals), &table, record_.coupled);
    const int r = d->runModalHwnd(window);
    // The mode lives in the dialog and has to be read before the delete. The row selections need
    // no such step, as the dialog edits entries by reference.
    const int mode = d->mode();
    delete d;
    if (r == IDOK) {
        std::vector<tessarySignalChoice> choices;
        // Unselected rows are stored too, with their flag at 0, so the next opening can tell a
        // deliberate choice from none at all.
        for (const tlnSelectEntry& e : entries) choices.push_back({e.text, e.second, e.selected});
        settings.setSimulateSignals(choices);
        record_.coupled = mode;
    }
    // The dialog holds a pointer to the table, so it is released only after the dialog is gone.
    table.release();
}

// ---- Layouts --------------------------------------------------------------------------------------

const dialogLayout& tessaryPanelLayout() {
    using m = mgrTessary;
    // Built once on the first call and then shared. The template name must match the one set in
    // the constructor, and the ids are those that apply handles. Each row fills three cells: a
    // button, a box and a gap, or one item spread over all three.
    static const dialogLayout layout{
        "DLGTESSARY",
        "Tessary",
        {{message(m::netlistText, 56, 1, "PCB Layout Netlist: NONE").over(3)},
         {message(m::routedText, 56, 1, "Routed PCB Layout File: NONE").over(3)},
         {group("Net selection", {{radio("Native", m::nativeRadio, true), radio("External", m::externalRadio),
                                   button("Setup", m::modeButton)}})
              .over(3)},
         {button("&Tessary Setup", m::setupButton), check("Setup complete", m::setupBox), gap()},
         {button("&Analysis Setup", m::analysisButton), check("Analysis enabled", m::analysisBox), gap()},
         {button("&Extract", m::extractButton), button("&Select Signals", m::selectButton), gap()},
         {button("Simulate &w/ Parasitics", m::withButton), check("Auto", m::autoWithBox), gap()},
         {button("Simulate w/o Parasitics", m::withoutButton), check("Auto", m::autoWithoutBox), gap()},
         {check("View combined results after simulation", m::combineBox).over(3)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Help", idHelpButton)}};
    return layout;
}
