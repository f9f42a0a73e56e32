#include "editor/designview/analysis/analysiscommands.h"
#include "editor/designview/launch.h"
#include "platform/base/process.h"
#include "platform/base/system.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

using namespace analysiscmd;

namespace {

bool sameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

bool fileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string withExtension(const std::string& path, const std::string& ext) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const std::string base =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return base + ext;
}

// Save first: a design without a file name is saved under one; 1 when it still has none.
int saveFirst(analysisCommandHost& host, const char* text) {
    if (host.hasFileName()) return 0;
    return host.saveUnderName(text) && host.hasFileName() ? 0 : 1;
}

// Saves the hierarchy before a run. A design without a file name is first given one (the user is
// told why and Save As asks for it): saving the hierarchy alone cannot name it, and the run would
// end without a word.
int saveHierarchyFirst(analysisCommandHost& host) {
    if (saveFirst(host, textMustSave)) return 1;
    return host.saveHierarchy() != 0 ? 1 : 0;
}

// The digital-logic simulator needs its transient setup; Setup runs first when it is not ready.
int digitalTargetCheck(analysisCommandHost& host) {
    if (!sameText(host.setting("simulator"), "GAVRIN") || host.transientReady()) return 0;
    return runSetup(host) == 0 ? 0 : 1;
}

// A netlist status for the user: problems other than a cancel or warnings bring the message viewer
// forward (warnings alone never do, and count as success). The run is over, so its progress text
// ("Creating netlist...") leaves the status line: the line says the netlist is complete or the
// run aborted, and is cleared after a failure the message viewer names.
int netlistOutcome(analysisCommandHost& host, int rc) {
    host.status(rc == 0 || rc == msgErcWarning ? textNetlistComplete
                : rc == msgNetlistAborted      ? textNetlistAborted
                                               : "");
    if (rc != 0 && rc != msgNetlistAborted && rc != msgErcWarning) host.bringViewerToFront();
    return rc == msgErcWarning ? 0 : rc;
}

}  // namespace

int runSetup(analysisCommandHost& host) {
    return host.runSetupDialog(sameText(host.setting("simulator"), "GAVRIN")) == 0 ? 0 : 1;
}

int electricalRuleCheck(analysisCommandHost& host) {
    if (saveFirst(host, textMustSave)) return 1;
    host.clearMessages();
    host.status(textRunningErc);
    const int rc = host.ruleCheck();
    if (rc != 0) {
        host.status("");
        host.bringViewerToFront();
    }
    // Said also when nothing was found: the status line would otherwise stay on "Running ERC...".
    host.status(textErcComplete);
    return rc;
}

int createNetlistCommand(analysisCommandHost& host) {
    if (saveHierarchyFirst(host)) return 1;
    if (digitalTargetCheck(host)) return 1;
    host.clearMessages();
    host.status(host.isRoot() ? textCreatingNetlist : textCreatingHierarchicalNetlist);
    bool fpga = false;
    const int rc = netlistOutcome(host, host.createNetlist(netlistKind::simulator, &fpga));
    if (rc != 0) {
        host.saveRoot();
        return rc;
    }
    const int check = host.checkPldDatabase();
    if (check == msgDatabaseCheckAborted) host.status(textDatabaseCheckAborted);
    else if (check != 0) host.showError(check, "");
    if (fpga) {
        if (const int merge = host.mergeFpga()) {
            if (merge > 0) host.showError(merge, "");
            host.bringViewerToFront();
            return 1;
        }
    }
    host.saveRoot();
    return 0;
}

int createSubcircuitCommand(analysisCommandHost& host) {
    if (saveFirst(host, textMustSaveForNetlist)) return 1;
    host.clearMessages();
    host.status(host.isRoot() ? textCreatingNetlist : textCreatingHierarchicalNetlist);
    bool fpga = false;
    return netlistOutcome(host, host.createNetlist(netlistKind::subcircuit, &fpga));
}

int createLvsNetlistCommand(analysisCommandHost& host) {
    if (saveHierarchyFirst(host)) return 1;
    host.clearMessages();
    host.status(textCreatingLvsNetlist);
    bool fpga = false;
    const int rc = netlistOutcome(host, host.createNetlist(netlistKind::lvs, &fpga));
    host.saveRoot();
    return rc;
}

int runSimulate(analysisCommandHost& host, bool withParasitics) {
    if (digitalTargetCheck(host)) return 1;
    if (saveHierarchyFirst(host)) return 1;
    host.clearMessages();
    const int missing = host.portsWithoutStimulus();
    if (missing > 0) {
        char text[300];
        std::snprintf(text, sizeof text, textPortsWithoutStimulus, missing);
        const int choice = host.askChoice(text, "Run Wavor", "Continue", "Cancel");
        if (choice == 0) return editStimuli(host);
        if (choice != 1) return 1;
    }
    if (host.appendsPageNumbers() && !host.askOkCancel(textAppendPageNumber)) return 1;
    const int rc = withParasitics ? host.simulateWithParasitics() : host.simulate();
    if (rc != 0 && rc != msgNetlistAborted && rc != msgErcWarning && rc != msgUnableToStartApplication)
        host.bringViewerToFront();
    host.saveRoot();
    return rc;
}

// A file opened in the text editor (textEditorCommand).
static int openAsText(analysisCommandHost& host, const std::string& file) {
    return host.launchWithFile(textEditorCommand(host.setting("TEXTEDITCMD")), file);
}

std::string textEditorCommand(const std::string& configured) {
    if (!configured.empty()) return configured;
    std::string editor = plat::getEnvOr("VISUAL");
    if (editor.empty()) editor = plat::getEnvOr("EDITOR");
    // The user's editor runs in a terminal window: it is usually a terminal program.
    if (!editor.empty() && plat::programFound("x-terminal-emulator")) return "x-terminal-emulator -e " + editor;
    return "xdg-open";
}

int writeStimulusLibrary(const std::string& path, int major, int minor) {
    // Made new only: an existing library is never overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    std::FILE* f = ::fdopen(fd, "w");
    if (!f) {
        const int e = errno;
        ::close(fd);
        return e;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char when[128];
    std::strftime(when, sizeof when, "%a %X %x", &local);
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::fprintf(f, "* \"%s\" written on %s\n", name.c_str(), when);
    std::fprintf(f, "* by Schematic Editor, Version %d.%d\n", major, minor);
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) return EIO;
    return 0;
}

int editStimuli(analysisCommandHost& host) {
    if (host.rootPath().empty()) {
        if (!host.askOkCancel(textMustSaveForStimuli)) return 1;
        if (const int rc = host.saveRoot()) return rc;
        if (host.rootPath().empty()) return 1;
    }
    const bool editor = host.stimulusEditorReachable();
    if (editor) {
        host.status(textStartingStimulusEditor);
        if (const int rc = host.startStimulusEditor()) return rc;
    }
    const std::string library = withExtension(host.rootPath(), ".stl");
    if (!fileExists(library)) {
        if (const int rc = writeStimulusLibrary(library, host.formatMajor(), host.formatMinor())) {
            host.showError(rc, library);
            return rc;
        }
    }
    // The ports without a stimulus get one in the library when the root asks for it.
    if (host.generatesPortStimuli()) {
        host.clearMessages();
        if (const int rc = host.generatePortStimuli(library)) {
            host.showError(rc, textUnableToStartStimulusEditor);
            host.bringViewerToFront();
            return rc;
        }
    }
    if (!editor) {
        // Edited as text, the library is not put in the include setup: the circuit writer for
        // ngspice refuses a stimulus library, and that would stop every later run.
        return openAsText(host, library);
    }
    host.includeFile(library);
    return host.openInStimulusEditor(library);
}

namespace {

// The offer to package a design that was never packaged: 0 goes on (packaged, or the user's No),
// 1 for Cancel, or the packager's error.
int offerPackaging(analysisCommandHost& host) {
    if (host.hasPackagingRecord()) return 0;
    const int answer = host.askThree(textNotPackaged);  // 0 Yes, 1 No, 2 Cancel
    if (answer == 2) return 1;
    if (answer == 0) {
        const int packaged = host.package();
        if (packaged != 0 && packaged != msgErcWarning) return packaged;
    }
    return 0;
}

// Run Layout Editor for pcb-rnd: the board in its own netlist form, then pcb-rnd on it.
int handBoardToPcbRnd(analysisCommandHost& host, const std::string& format, const std::string& command) {
    std::string ext;
    if (!host.layoutFormat(format, &ext) || ext.empty()) {
        host.showError(0, textUndefinedLayoutFormat + format);
        return 1;
    }
    if (host.saveHierarchy() != 0) return 1;
    host.clearMessages();
    if (const int rc = offerPackaging(host)) return rc;
    host.status(textHandingBoardOver);
    std::string file;
    const int rc = host.writeBoardHandover(&file);
    host.status("");
    // Packaging changed the design: it is saved as Create Layout Netlist saves it.
    host.saveRoot();
    if (rc != 0 && rc != msgErcWarning) {
        if (rc != msgNetlistAborted) host.bringViewerToFront();
        return rc;
    }
    return host.launchWithFile(command, file);
}

}  // namespace

bool startsPcbRnd(const std::string& commandLine) {
    const std::string program = programOfCommand(commandLine);
    const std::size_t slash = program.rfind('/');
    return (slash == std::string::npos ? program : program.substr(slash + 1)) == "pcb-rnd";
}

int createLayoutNetlist(analysisCommandHost& host, const std::string& format) {
    const std::string configured = host.setting("LAYOUTFORMAT");
    const std::string name = format.empty() ? configured : format;
    std::string ext;
    if (!host.layoutFormat(name, &ext) || ext.empty()) {
        host.showError(0, textUndefinedLayoutFormat + configured);
        return 0;
    }
    if (saveHierarchyFirst(host)) return 1;
    host.clearMessages();
    if (const int rc = offerPackaging(host)) return rc;
    bool fpga = false;
    const int rc = host.createNetlist(netlistKind::layout, &fpga);
    host.saveRoot();
    if (rc != 0 && rc != msgNetlistAborted && rc != msgErcWarning) host.bringViewerToFront();
    return rc == msgErcWarning ? 0 : rc;
}

int runLayoutEditor(analysisCommandHost& host) {
    const std::string format = host.setting("LAYOUTFORMAT");
    const std::string command = host.setting("LARKSPANCMD");
    if (startsPcbRnd(command)) return handBoardToPcbRnd(host, format, command);
    std::string ext;
    host.layoutFormat(format, &ext);
    const std::string netlist = withExtension(host.rootPath(), ext);
    if (!sameText(format, "LARKSPAN")) {
        if (command.empty()) {
            host.showError(0, textNoLayoutEditor);
            return 1;
        }
        return host.launchWithFile(command, netlist);
    }
    bool update = !fileExists(netlist);
    if (!update && !host.netlistCurrent(format)) update = host.askYesNo(textUpdateNetlist);
    if (update) {
        if (const int rc = createLayoutNetlist(host, std::string())) return rc;
    }
    host.status(textStartingLayoutEditor);
    const int rc = host.startLayoutEditor(command, withExtension(host.rootPath(), ".sch"));
    if (rc != 0 && rc != msgUnableToStartApplication) host.showError(rc, "");
    return rc;
}

int browseBackAnnotationLog(analysisCommandHost& host) {
    const std::string format = host.setting("LAYOUTFORMAT");
    std::string ext;
    if (!host.layoutFormat(format, &ext) || ext.empty()) {
        host.showError(0, textUndefinedLayoutFormat + format);
        return 1;
    }
    if (!sameText(format, "LARKSPAN")) {
        host.showError(0, textLogNotSupported + format);
        return 1;
    }
    if (host.rootPath().empty()) return 0;
    const std::string log = withExtension(host.rootPath(), ".blg");
    if (!fileExists(log)) {
        host.showError(0, textLogNotFound + log);
        return 1;
    }
    return openAsText(host, log);
}

int examineSimulatorFile(analysisCommandHost& host, const char* extension) {
    if (host.rootPath().empty()) return 0;
    const std::string file = withExtension(host.rootPath(), extension);
    if (!fileExists(file)) {
        host.showError(0, textNoSimulatorFile + file);
        return 1;
    }
    return openAsText(host, file);
}

int browseLayoutNetlist(analysisCommandHost& host) {
    const std::string format = host.setting("LAYOUTFORMAT");
    std::string ext;
    if (!host.layoutFormat(format, &ext) || ext.empty()) {
        host.showError(0, textUndefinedLayoutFormat + format);
        return 1;
    }
    if (host.rootPath().empty()) return 0;
    const std::string file = withExtension(host.rootPath(), ext);
    if (!fileExists(file)) {
        host.showError(0, textNoLayoutNetlist + file);
        return 1;
    }
    return openAsText(host, file);
}

int backAnnotate(analysisCommandHost& host, const std::string& tool, const std::string& changeFile, bool silent) {
    if (!silent) {
        if (!host.hasFileName()) {
            if (!host.saveUnderName(textMustSave) || !host.hasFileName()) return 1;
        } else if (host.saveRoot() != 0) {
            return 1;
        }
    }
    std::string chosenTool = tool, chosenFile = changeFile;
    if (chosenTool.empty()) {
        chosenTool = host.setting("LAYOUTFORMAT");
        if (!host.chooseBackAnnotation(&chosenTool, &chosenFile)) return 1;
    }
    host.clearMessages();
    const int rc = host.runBackAnnotation(chosenTool, chosenFile);
    // The board tool's run ends with "Successful back annotation." when it applied its records.
    const bool succeeded = rc == 0 || rc == msgBackAnnotationSuccessful;
    if (succeeded && (silent || sameText(chosenTool, "LARKSPAN"))) browseBackAnnotationLog(host);
    if (!succeeded && rc != msgNoUnprocessedBackAnnotation) host.bringViewerToFront();
    return rc;
}
