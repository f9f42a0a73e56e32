/*
 * Takes a design from its netlist through a simulator run to the display of its results.
 * simulate() renews a stale netlist, prepares the models and hands over to startSimulator(), which
 * launches a separate program, a batch ngspice run or a tool behind the link. Batch runs stay in
 * runs_ until pollSimulators(), which has to be called repeatedly, sees them end and passes them
 * to onSimulationComplete(). That step reads the results and may merge waveform data and open the
 * viewer. Claims on the port keep a file from being rewritten while another program uses it, and
 * onParasiticsExtracted() can start simulations of its own after a board extraction.
 */
#include "editor/tools/simrun.h"
#include "editor/tools/includedcommands.h"

#include "editor/foundation/cfgcatalogue.h"
#include "editor/tools/tooldesc.h"
#include "editor/tools/toolsmessages.h"
#include "platform/base/atomicfile.h"

#include <cstdio>
#include <filesystem>
#include <strings.h>

namespace {

// False for an empty path, a directory or a path that cannot be examined; the error_code form
// reports such trouble without throwing.
bool exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

void removeFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

bool sameNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string extensionOf(const std::string& path) { return std::filesystem::path(path).extension().string(); }

// Appends the file `from` to the replacement `to`: false on a read or write error.
bool appendFile(plat::ReplaceFile& to, const std::string& from) {
    // The source is held in memory as a whole before it is written, and nothing is written if
    // reading fails.
    std::string bytes;
    return plat::readWholeFile(from, bytes) == 0 && to.write(bytes) == 0;
}

// The files of the built-in descriptions, for a tool the array does not hold.
simToolFiles builtInFiles(const char* name) {
    // Names are compared without case, and every name other than TESSARY, the empty one included,
    // gets the second set.
    if (sameNoCase(name, "TESSARY")) return {"TESSARY", ".pcr", ".pot", ".pdt", ".ptt"};
    return {"KELBOR", ".cir", ".out", ".dat", ".csd"};
}

}  // namespace

// The board circuit written without transmission lines after an extraction: apart from the
// simulator netlist ("<design>.net"), which the design's circuit file includes.
constexpr const char* boardCircuitWithoutLines = ".board.net";

// Starts from the built-in set and replaces only what the description fills in, so one that gives
// just EXT keeps the built-in output and data extensions.
simToolFiles simToolFiles::of(const toolDesc& desc) {
    simToolFiles f = builtInFiles(desc.name ? desc.name : "");
    if (desc.name) f.name = desc.name;
    if (desc.EXT) f.ext = desc.EXT;
    if (desc.outputExt[2]) f.output = desc.outputExt[2];
    if (desc.outputExt[3]) f.binaryData = desc.outputExt[3];
    if (desc.outputExt[4]) f.textData = desc.outputExt[4];
    return f;
}

simRunSettings loadSimRunSettings() {
    // The whole setting is compared, ignoring case: an empty text or "KELBOR.EXE" selects ngspice,
    // while a path or a command with arguments is kept as typed. The digital command does not pass
    // through here.
    const auto simulatorCommand = [](const char* value) {
        const std::string text = value;
        return text.empty() || sameNoCase(text, "kelbor.exe") ? std::string(ngspiceCommand) : text;
    };
    simRunSettings s;
    s.simulator = cfg_simulator.value;
    s.analogCommand = simulatorCommand(cfg_KELBORCMD.value);
    s.mixedCommand = simulatorCommand(cfg_KELBORADCMD.value);
    s.digitalCommand = cfg_GAVRINCMD.value;
    s.viewerCommand = cfg_OSTLECMD.value;
    s.linkedSimulator = cfg_WINDOWSKELBOR.value != 0;
    s.biasBackAnnotate = cfg_BiasBackAnnotate.value != 0;
    s.layoutFormat = cfg_LAYOUTFORMAT.value;
    return s;
}

// Picks the command by the same rule as choice(); the two must change together, or callers would
// be told of a simulator other than the one started.
bool simulatesWithNgspice(const simRunSettings& settings) {
    if (sameNoCase(settings.simulator, "GAVRIN")) return isNgspiceCommand(settings.digitalCommand);
    if (sameNoCase(settings.simulator, "KELBOR")) return isNgspiceCommand(settings.analogCommand);
    return isNgspiceCommand(settings.mixedCommand);
}

simulationRuns::simulationRuns(toolLink& link, toolLinkPort& port, toolLinkClock& clock, simHost& host,
                               const toolDescArray* tools, simRunSettings settings)
    : link_(link), port_(port), clock_(clock), host_(host), tools_(tools), settings_(std::move(settings)) {}

simulationRuns::~simulationRuns() = default;

const toolDesc* simulationRuns::tool(const char* name) const { return tools_ ? tools_->findByName(name) : nullptr; }

simulationRuns::simulatorChoice simulationRuns::choice() const {
    // The command is returned as a pointer into settings_, so the result must not outlive this
    // object. A name that matches neither test selects the mixed command.
    if (sameNoCase(settings_.simulator, "GAVRIN")) return {&settings_.digitalCommand, true, msgStartingDigital};
    if (sameNoCase(settings_.simulator, "KELBOR")) return {&settings_.analogCommand, false, msgStartingSimulator};
    return {&settings_.mixedCommand, false, msgStartingSimulator};
}

// ---- Create Netlist ---------------------------------------------------------------------------

int simulationRuns::runCreateNetlist(simDesign& design, bool subcircuit, const simToolFiles& tool, bool* pldChanged) {
    // Mode 2 is the claim used here for a file about to be written, mode 1 for one that is only
    // read. After a successful claim there must be no return before releaseFile() below, or the
    // circuit file would stay claimed.
    const std::string target = subcircuit ? design.subcircuitPath() : designSidePath(design.path(), tool.ext.c_str());
    // The simulator reads the file while it runs: a run under way keeps it (a batch run of our
    // own holds no claim on the bridge, so it is asked first).
    if (isSimulating(target) || !port_.claimFile(target, 2)) {
        host_.showMessage(msgBeingSimulated, target);
        host_.statusText("");
        return 1;
    }
    if (!subcircuit && sameNoCase(settings_.simulator, "GAVRIN")) design.disableBiasDetail();
    bool changed = false;
    // The local flag only gives createNetlist() a place to write when the caller does not ask
    // whether the PLD file changed.
    const int status = design.createNetlist(tool, subcircuit, pldChanged ? pldChanged : &changed);
    if (status == 0) {
        host_.statusText(toolsMessage(msgNetlistComplete));
    } else if (status == msgNetlistAborted) {
        host_.statusText(toolsMessage(msgNetlistAbortedStatus));
    } else {
        host_.statusText("");
    }
    port_.releaseFile(target, 2);
    return status;
}

// ---- Simulate -----------------------------------------------------------------------------------

int simulationRuns::simulate(simDesign* design, const simToolFiles& tool) {
    if (!design) return 1;
    const simulatorChoice which = choice();
    // Without the link only one simulator window is allowed. The user is told, and 0 is returned
    // although nothing was started, so 0 from this method does not prove that a run is under way.
    if (!settings_.linkedSimulator && host_.simulatorWindowExists(which.digital)) {
        host_.showMessage(msgSimulatorRunning, "");
        return 0;
    }
    const std::string& path = design->path();
    const std::string circuit = designSidePath(path, tool.ext.c_str());
    const std::string output = designSidePath(path, tool.output.c_str());
    const std::string binary = designSidePath(path, tool.binaryData.c_str());
    const std::string text = designSidePath(path, tool.textData.c_str());
    const std::string edf = designSidePath(path, ".edf");
    const std::string pld = designSidePath(path, ".cnl");

    // The viewer may still hold the binary data of the last run, which the new run is going to
    // replace, so it has to let go first.
    if (settings_.linkedSimulator) {
        if (const int unloaded = unloadViewerData(binary)) {
            host_.showMessage(unloaded, "");
            return 0;
        }
    }
    // The netlist is reused only if the design calls it current, its file exists, the tool is not
    // TESSARY and a .cnl file, if there is one, has its .edf beside it. Anything else writes it
    // again.
    const bool current = design->netlistCurrent() && exists(circuit) && !sameNoCase(tool.name, "TESSARY") &&
                         (!exists(pld) || exists(edf));
    bool pldChanged = false;
    if (!current) {
        const int status = runCreateNetlist(*design, false, tool, &pldChanged);
        // A netlist that produced only warnings is good enough to simulate. After any other
        // failure a changed .cnl is removed, since the tests here would count it as present at the
        // next call.
        if (status != 0 && status != msgNetlistWarnings) {
            if (pldChanged) removeFile(pld);
            return status;
        }
    }
    // The argument tells whether the netlist was just rewritten. A result of -1 stops the run
    // without a message; other nonzero results are shown first.
    if (const int prepared = design->prepareModels(!current)) {
        if (prepared != -1) host_.showMessage(prepared, "");
        return 1;
    }
    // With a .cnl file every path returns from this block: the result of the check goes to the
    // caller and startSimulator() below is not reached.
    if (exists(pld)) {
        host_.statusText(toolsMessage(msgCheckingPld));
        const int checked = host_.checkPldDatabase(*design, pldChanged);
        if (checked == msgPldCheckAborted) {
            host_.statusText(toolsMessage(msgPldCheckAbortedStatus));
            return 0;
        }
        if (checked != 0 && checked != msgUnableToStart) host_.showMessage(checked, "");
        return checked;
    }
    // Has to come before the start, so that the simulator reads libraries with the user's edits
    // saved.
    saveModifiedModelLibraries(*design);
    const std::string data = design->viewerFlags().csdf ? text : binary;
    return startSimulator(*design, tool, which, circuit, output, data);
}

namespace {

// ngspice runs the commands of files the circuit includes: each such file is named and the user
// asked, once for a file as it stands. False when the run is not to start (the status line then
// names the file and line).
bool includedCommandsAccepted(simHost& host, const std::string& circuit) {
    // The first refusal ends the questions, but files accepted before it stay allowed: if the
    // first of two is accepted and the second refused, the next run asks only about the second.
    for (const includedCommand& found : commandsInIncludedFiles(circuit, std::string())) {
        if (includedCommandAllowed(found)) continue;
        if (host.ask(includedCommandQuestion(found)) != simHost::answerYes) {
            host.statusText("Simulation not run: " + found.file + ", line " + std::to_string(found.line) +
                            " gives the simulator commands");
            return false;
        }
        allowIncludedCommand(found);
    }
    return true;
}

}  // namespace

// Returns 0 on every path, failed starts included; the user learns of those through messages.
// simulationLaunched() is reached only when a linked or batch run has really begun.
int simulationRuns::startSimulator(simDesign& design, const simToolFiles& tool, const simulatorChoice& which,
                                   const std::string& circuit, const std::string& output, const std::string& data) {
    const int failed = which.digital ? msgUnableToStartDigital : msgUnableToStartSimulation;
    // Asked before a program or the viewer is started, and for unlinked runs as well, so a refusal
    // leaves nothing to undo.
    if (isNgspiceCommand(*which.command) && !includedCommandsAccepted(host_, circuit)) return 0;
    if (!settings_.linkedSimulator) {
        std::vector<std::string> arguments = splitCommandText(*which.command);
        // Added after the command text has been split, so a circuit path with blanks remains one
        // argument. A program launched this way is not entered in runs_, and pollSimulators() will
        // not see it end.
        arguments.push_back(circuit);
        if (host_.launchProgram(arguments) != 0) host_.showMessage(failed, "");
        return 0;
    }
    // The result is ignored on purpose of order: a viewer that cannot start does not hold up the
    // simulation.
    if (design.viewerFlags().monitor) startViewer();
    // With text data the viewer must not take an older binary run for this one.
    if (design.viewerFlags().csdf) removeFile(designSidePath(design.path(), tool.binaryData.c_str()));
    if (isNgspiceCommand(*which.command)) {
        // The batch simulator is no link client: it runs as a program of its own and its end is
        // seen by pollSimulators.
        host_.statusText(toolsMessage(static_cast<unsigned>(which.startMessage)));
        auto run = std::make_unique<ngspiceRun>(circuit, output, data, design.results().biasPointPath());
        // On failure the run object is destroyed on return and never enters runs_. Once it is in
        // there, isSimulating() reports its circuit as busy and a new netlist for it is refused.
        const int started = run->start(*which.command, design.viewerFlags().csdf);
        host_.statusText("");
        if (started != 0) {
            host_.showMessage(failed, (*which.command));
            return 0;
        }
        runs_.push_back(std::move(run));
    } else {
        if (link_.startTool(which.command->c_str(), bitSimulator, which.startMessage, nullptr) != 0) return 0;
        // Each path gets its own quotes because the three travel as one text, as in "a.cir"
        // "a.out" "a.dat"; blanks in a path would otherwise split it.
        const std::string command = "\"" + circuit + "\" \"" + output + "\" \"" + data + "\"";
        link_.sendSimulate(command.c_str(), circuit.c_str());
    }
    design.results().simulationLaunched();
    host_.refreshWindows(design);
    return 0;
}

int simulationRuns::unloadViewerData(const std::string& dataFile) {
    // Only the viewer is asked to let go. A file held by nobody or by another program gives 0 at
    // once, which means "go on", not "free".
    const DWORD holder = port_.fileHolder(dataFile);
    if (!holder || holder != link_.linkFor(bitViewer)) return 0;
    link_.closeInViewer(dataFile.c_str());
    // The clock sleeps while the program's messages are dispatched, so the viewer's answers and
    // the bridge's notices arrive during the wait.
    const std::int64_t start = clock_.nowMs();
    for (;;) {
        if (!port_.fileHolder(dataFile)) return 0;
        // The holder is checked before the time, so a release during the last sleep still counts.
        // With a limit of 1000 ms and exact sleeps the wait ends at 1250, as 1000 is not yet
        // greater than the limit.
        if (clock_.nowMs() - start > settings_.unloadWaitMs) return msgUnableToUnloadData;
        clock_.sleepMs(250);
    }
}

int simulationRuns::saveModifiedModelLibraries(simDesign& design) {
    for (const std::string& library : design.modelLibraries()) {
        const std::string path = host_.findLibrary(library);
        if (path.empty()) continue;
        const DWORD holder = port_.fileHolder(path);
        // Bit 1 marks a library with unsaved changes in the program that holds it. The same bit is
        // polled below, where its clearing is the sign that the save is done.
        if (!(port_.fileFlags(path, 1, holder) & 1)) continue;
        char question[2048];
        std::snprintf(question, sizeof question, "%s has been modified.  Save it?", path.c_str());
        const int answer = host_.ask(question);
        // Cancel stops the questions about the remaining libraries, not the simulation: the method
        // still returns 0 and simulate() goes on. No skips just this library.
        if (answer == simHost::answerCancel) break;
        if (answer == simHost::answerNo) continue;
        link_.sendSaveAsLib(path.c_str(), holder);
        // A holder that does not save would hold the simulation for ever: the wait is bounded,
        // and the simulation then uses the file as it stands.
        const std::int64_t start = clock_.nowMs();
        while (port_.fileFlags(path, 1, holder) & 1) {
            if (clock_.nowMs() - start >= settings_.librarySaveWaitMs) {
                host_.showMessage(msgLibraryNotSaved, path);
                break;
            }
            clock_.sleepMs(1000);
        }
    }
    return 0;
}

// ---- Results ------------------------------------------------------------------------------------

int simulationRuns::onSimulationComplete(const std::string& circuitFile, int status) {
    // Does nothing for a name without an extension or a circuit that belongs to no design.
    // Statuses 0 and 3 are treated alike, as runs whose results can be read. Each return after
    // busy(true) must be paired with busy(false), or the busy state would remain.
    const std::string ext = extensionOf(circuitFile);
    if (ext.empty()) return 0;
    simDesign* design = host_.findDesign(circuitFile);
    if (!design) return 0;
    host_.busy(true);
    simulationResults& results = design->results();
    if (status == 0 || status == 3) {
        results.readBiasPoint();
    } else {
        results.simulationFinished(true);
    }
    const std::string bias = results.biasPointPath();
    if (exists(bias)) showBiasInformation(bias);

    const toolDesc* simulatorDesc = tool("KELBOR");
    const toolDesc* signalDesc = tool("TESSARY");
    // The simulator's extensions fall back to the built-in set, but without a TESSARY description
    // no file counts as a signal run.
    const simToolFiles simulatorFiles = simulatorDesc ? simToolFiles::of(*simulatorDesc) : builtInFiles("KELBOR");
    const bool isSimulator = sameNoCase(ext, simulatorFiles.ext);
    const bool isSignal = signalDesc && sameNoCase(ext, simToolFiles::of(*signalDesc).ext);
    if (!isSimulator && !isSignal) {
        host_.busy(false);
        return 0;
    }
    const simToolFiles finished = isSimulator ? simulatorFiles : simToolFiles::of(*signalDesc);
    const std::string& path = design->path();
    if ((status == 0 || status == 3) && design->viewerFlags().autoRun) {
        // Binary data is preferred and text data taken if there is none; with neither file the
        // viewer is left alone.
        std::string data = designSidePath(path, finished.binaryData.c_str());
        if (!exists(data)) data = designSidePath(path, finished.textData.c_str());
        if (exists(data)) {
            const simSignalSettings signal = design->signalSettings();
            const bool combined = signal.present && signal.combineData;
            const simToolFiles other = isSimulator && signalDesc ? simToolFiles::of(*signalDesc) : finished;
            if (combined) {
                const std::string otherCircuit = designSidePath(path, other.ext.c_str());
                // Both questions are needed, because batch runs are not clients of the link.
                // Emptying the name keeps the viewer closed while that circuit is still being
                // simulated.
                if (link_.isRunning(otherCircuit.c_str()) || isSimulating(otherCircuit)) {
                    data.clear();
                } else if (exists(designSidePath(path, other.binaryData.c_str()))) {
                    // Nothing merged (a claim refused, a copy failed) opens nothing: the viewer
                    // would show an older merge or no file.
                    data = mergeWaveformData(*design);
                }
            }
            if (!data.empty() && startViewer() == 0) link_.openInViewer(data.c_str(), false);
        }
    }
    host_.refreshWindows(*design);
    host_.busy(false);
    return 0;
}

int simulationRuns::showBiasInformation(const std::string& biasFile) {
    if (biasFile.empty() || !settings_.biasBackAnnotate) return 0;
    simDesign* design = host_.findDesign(biasFile);
    if (!design || !exists(biasFile)) return 0;
    host_.busy(true);
    // The pointer may be null, and an empty set is not shown. The values belong to the results
    // object and are dropped just below, so the display must be done with them by then.
    if (biasPointResults* values = design->results().biasResults(true, settings_.biasDigits)) {
        if (values->size() > 0) host_.showBias(*design, *values);
    }
    design->results().dropBiasResults(false);
    host_.busy(false);
    return 0;
}

std::string simulationRuns::mergeWaveformData(simDesign& design) {
    const std::string& path = design.path();
    const toolDesc* signalDesc = tool("TESSARY");
    const toolDesc* simulatorDesc = tool("KELBOR");
    const std::string out = designSidePath(path, ".cat");
    const std::string first =
        designSidePath(path, (signalDesc ? simToolFiles::of(*signalDesc) : builtInFiles("TESSARY")).binaryData.c_str());
    const std::string second = designSidePath(
        path, (simulatorDesc ? simToolFiles::of(*simulatorDesc) : builtInFiles("KELBOR")).binaryData.c_str());
    // Each claim is tried only if the one before it succeeded. A refused claim yields the empty
    // name without a message; msgMergeFailed is kept for a copy that went wrong.
    const bool outClaimed = port_.claimFile(out, 2);
    const bool firstClaimed = outClaimed && port_.claimFile(first, 1);
    const bool secondClaimed = firstClaimed && port_.claimFile(second, 1);
    bool merged = false;
    if (secondClaimed) {
        // Replaced as every file the program makes: a link in its place is not written through.
        plat::ReplaceFile file;
        // The signal data goes in first, the simulator data after it. The order of the tests
        // matters: commit() is reached only when both parts were written completely.
        merged = file.open(out) == 0 && appendFile(file, first) && appendFile(file, second) && file.commit() == 0;
        if (!merged) host_.showMessage(msgMergeFailed, out);
    }
    port_.releaseFile(out, 2);
    port_.releaseFile(first, 1);
    port_.releaseFile(second, 1);
    return merged ? out : std::string();
}

int simulationRuns::startViewer() {
    // The viewer may not be installed: one message says so, later requests are dropped quietly.
    if (viewerAbsent_) return msgUnableToStart;
    const int started = link_.startTool(settings_.viewerCommand.c_str(), bitViewer, msgStartingViewer, nullptr);
    // Any failed start sets the flag, not just a missing program, and callers then get
    // msgUnableToStart without another attempt.
    if (started != 0) viewerAbsent_ = true;
    return started;
}

int simulationRuns::startViewerOnFile(const std::string& dataFile) {
    simDesign* design = host_.findDesign(dataFile);
    if (!design || !design->viewerFlags().monitor) return 0;
    if (const int started = startViewer()) return started;
    link_.openInViewer(dataFile.c_str(), false);
    return 0;
}

int simulationRuns::onViewerReady(const std::string& dataFile) {
    simDesign* design = host_.findDesign(dataFile);
    if (!design) return 0;
    switch (design->viewerFlags().startup) {
    case 1: host_.resendViewMarkers(*design); break;
    case 2:
        host_.statusText(toolsMessage(msgSearchingMarkers));
        host_.sendMarkersToViewer(*design);
        host_.statusText("");
        break;
    case 3:
        // The window of this data file is selected first because the restore call is not told
        // which file is meant.
        link_.selectViewerWindow(dataFile.c_str());
        link_.restoreViewerDisplay("");
        break;
    default: break;
    }
    return 0;
}

int simulationRuns::onParasiticsExtracted(const std::string& designFile, int status) {
    if (designFile.empty()) return 0;
    if (status == 0) {
        if (const DWORD id = link_.linkFor(bitSignalIntegrity)) port_.post(id, 12, designFile);
    }
    simDesign* design = host_.findDesign(designFile);
    // Remembered from before a window is opened here: at the end the messages are brought to the
    // front only for a design that already had one.
    const bool hasWindow = design && host_.hasCurrentWindow(*design);
    if (!hasWindow) {
        if (!host_.confirm(msgReloadAfterExtraction)) return 0;
        design = host_.openDesignWindow(designSidePath(designFile, ".sch"));
        if (!design) return 0;
    }
    const std::string& path = design->path();
    const std::string tln = designSidePath(path, ".tln");
    if (!exists(tln)) {
        host_.showMessage(msgTlnMissing, "");
        return msgTlnMissing;
    }
    const simSignalSettings signal = design->signalSettings();
    if (!signal.present) return 0;
    // Signals are selected only after a successful extraction, but a failed one does not end the
    // method: an existing .tln file is still used for the steps below.
    if (status == 0) design->selectSignalsFromLines(tln);
    int result = 0;
    if (signal.opMode == 1) {
        const toolDesc* simulatorDesc = tool("KELBOR");
        const toolDesc* layoutDesc = tool(settings_.layoutFormat.c_str());
        if (!simulatorDesc || !layoutDesc) {
            host_.showMessage(msgMissingInterface, !simulatorDesc ? "KELBOR" : settings_.layoutFormat);
            return 0;
        }
        // Both circuits are written even if the first fails, and the first nonzero status is kept.
        // With lines the file is "<design>.pnt", without them "<design>.board.net".
        const int withLines = design->writeBoardCircuit(designSidePath(path, ".pnt"), false);
        const int withoutLines = design->writeBoardCircuit(designSidePath(path, boardCircuitWithoutLines), true);
        result = withLines != 0 ? withLines : withoutLines;
    }
    if (result == 0) {
        const toolDesc* signalDesc = tool("TESSARY");
        const toolDesc* simulatorDesc = tool("KELBOR");
        // The circuit with lines is simulated with the TESSARY files, the one without with the
        // KELBOR files. If both are requested the second follows directly, without waiting for the
        // first run to end.
        if (signal.autoWith)
            result = simulate(design, signalDesc ? simToolFiles::of(*signalDesc) : builtInFiles("TESSARY"));
        if (signal.autoWithout)
            result = simulate(design, simulatorDesc ? simToolFiles::of(*simulatorDesc) : builtInFiles("KELBOR"));
    }
    if (hasWindow && result != 0 && result != msgNetlistAborted && result != msgNetlistWarnings)
        host_.bringMessagesToFront(*design);
    return 0;
}

// ---- Batch simulator runs ---------------------------------------------------------------------

int simulationRuns::pollSimulators() {
    // The index moves on only past runs still going. If the second of three has ended, the third
    // slides into its place and is examined next. The size is read anew each time, so runs added
    // meanwhile are covered as well.
    for (std::size_t i = 0; i < runs_.size();) {
        if (!runs_[i]->ended()) {
            ++i;
            continue;
        }
        // Taken out of runs_ before the completion is handled: isSimulating() must no longer
        // report this circuit, and the object has to stay alive for the messages that follow.
        std::unique_ptr<ngspiceRun> run = std::move(runs_[i]);
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i));
        onSimulationComplete(run->circuit(), run->status());
        // A failed run says so, with the simulator's own first error and where its listing is.
        if (run->status() != simStatusDone)
            host_.showMessage(msgSimulatorFailed, run->failure() + " (listing: " + run->output() + ")");
    }
    return static_cast<int>(runs_.size());
}

bool simulationRuns::waitForSimulators(int timeoutMs) {
    const std::int64_t start = clock_.nowMs();
    // Polls at least once, even with a timeout of 0. On false the remaining runs are neither
    // stopped nor forgotten; later polls still find them.
    while (pollSimulators() > 0) {
        if (clock_.nowMs() - start >= timeoutMs) return false;
        clock_.sleepMs(20);
    }
    return true;
}

bool simulationRuns::isSimulating(const std::string& circuit) const {
    // Knows batch runs only and compares paths exactly, case included, so callers should pass the
    // name in the form that startSimulator() was given.
    for (const auto& run : runs_) {
        if (run->circuit() == circuit) return true;
    }
    return false;
}
