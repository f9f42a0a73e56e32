/*
 * Drives the outside programs behind programmable parts: a synthesis tool and an XNF converter
 * started over the tool link, and a merge program run as a child process. A netlist is checked or
 * refreshed first, then merged where a block needs it, then converted into a simulation model; the
 * host does the saving, netlisting, asking and progress display. Waiting is done by pumping the
 * progress dialog until it returns non-zero. Replies of the synthesis tool arrive in separate
 * handlers, which share checkState_ with the netlist check.
 */
#include "editor/tools/pldruns.h"

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/nameutil.h"
#include "editor/tools/fpga/xilinxconfig.h"
#include "platform/base/process.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The path with its extension (after the last point of the last component) replaced.
std::string withExtension(const std::string& path, const char* extension) {
    // A point counts only inside the last component and not as its first character: with ".sub",
    // "/a.b/c" becomes "/a.b/c.sub" and "/a/.x" becomes "/a/.x.sub", while "/a/c.sch" becomes
    // "/a/c.sub".
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    std::string stem = dot != std::string::npos && dot > base ? path.substr(0, dot) : path;
    return stem + extension;
}

std::string withoutExtension(const std::string& path) { return withExtension(path, ""); }

std::string fileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The root keeps its slash: "/x" gives "/", while a bare "x" gives ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

bool exists(const std::string& path) { return !path.empty() && ::access(path.c_str(), F_OK) == 0; }
bool readable(const std::string& path) { return !path.empty() && ::access(path.c_str(), R_OK) == 0; }

// Gives -1 for a file that is not there, which differs from an empty file's 0; the wait in
// runXnfMerge tests for sizes above 0 and so takes neither as output.
long long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

long long fileTime(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_mtime) : -1;
}

// Replaces the first "%s" by plain text insertion, so percent signs in a file name do no harm. A
// pattern without "%s" gets the value appended. A pattern with "%d" must go through snprintf
// instead.
std::string formatted(int id, const std::string& value) {
    const char* pattern = pldRunMessage(id);
    const char* at = std::strstr(pattern, "%s");
    if (!at) return std::string(pattern) + value;
    return std::string(pattern, at) + value + (at + 2);
}

// Puts the check state back on every exit of the netlist check.
struct checkStateGuard {
    int& state;
    int saved;
    checkStateGuard(int& s, int now) : state(s), saved(s) { state = now; }
    ~checkStateGuard() { state = saved; }
};

// The Windows show command for a minimised window that does not take the focus.
constexpr int swShowMinNoActive = 7;
constexpr int netlistWarnings = 2453;  // the netlist was written with warnings

}  // namespace

const char* pldRunMessage(int id) {
    // The entry for msgMergeLogErrors is used as a printf format in runXnfMerge: its "%d" and "%s"
    // must stay in that order and number, or the arguments there no longer match.
    static const struct {
        int id;
        const char* text;
    } texts[] = {
        {msgErcGeneral, "ERC:"},
        {msgDatabaseCheckAborted, "Database check aborted."},
        {msgNoXilinxInterface, "XILINX is not one of the configured interfaces."},
        {msgXnfTranslationErrors, "Error(s) occured during XNF translation"},
        {msgXnfLater, "The XNF netlist is later than "},
        {msgNoXnfFile, "Cannot find XNF file "},
        {msgNoXffFile, "Unable to generate XFF file "},
        {msgMergeLogErrors,
         "There were %d errors in the XNFMERGE log file (%s)\nPlease check the merge file in the TextEditor."},
        {msgUnknownFamily, "This schematic specifies an unknown Xilinx Family "},
        {msgMergeNotStarted,
         "Unable to run XNFMERGE.EXE\nPlease check to see that Xilinx XACTStep is installed and in your PATH\n\n"},
        {msgFamilyTooShort, "The Xilinx family name is too short for the merge: "},
        {msgNetlistComplete, "Netlist complete."},
        {msgStartingSynthesis, "Starting Morik..."},
        {msgCheckingDatabase, "Checking Morik database..."},
        {msgCheckingNetlist, "Checking netlist..."},
        {msgPldCheckAborted, "Morik database checking aborted."},
        {msgSyntaxOk, "Syntax check successful."},
        {msgSyntaxErrors, "Errors occurred during syntax check."},
        {msgDatabaseUpToDate, "Morik database up-to-date."},
        {msgDatabaseErrors, "Errors occurred during checking of Morik database."},
        {msgSaveAllChanges, "All changes will be saved.  Continue?"},
        {msgCreatingFpgaModels, "Creating FPGA simulation models..."},
        {msgCreatingFpgaModel, "Creating FPGA simulation model: '%s'"},
        {msgRenetlistFpga, "FPGA designs have changed since their last netlist.  Netlist them again?"},
        {msgTimingModel, "Creating Xilinx timing simulation model..."},
        {msgFunctionalModel, "Creating Xilinx functional simulation model..."},
        {msgUserXnfModel, "Creating Xilinx simulation model from user-specified XNF file..."},
        {msgGeneratingXff, "Generating XFF file with XNFMERGE...\n%s"},
    };
    for (const auto& t : texts) {
        if (t.id == id) return t.text;
    }
    // An unknown id gives an empty text and not null, because callers search the result and build
    // strings from it without a test.
    return "";
}

pldRunSettings loadPldRunSettings() {
    pldRunSettings s;
    s.synthesisCommand = cfg_MORIKCMD.value;
    s.converterCommand = cfg_XNF2KLCMD.value;
    // Without a Xilinx configuration the merge command and the family test stay empty, and
    // runXnfMerge then returns -1 before it touches any output file.
    if (xilinxConfig* config = theXilinxConfig()) {
        s.mergeCommand = config->mergeCommandLine;
        s.knownFamily = [](const std::string& family) {
            // The configuration is looked up again at each call and not captured, so the test does
            // not hold on to a pointer from the time of loading.
            xilinxConfig* c = theXilinxConfig();
            return c && c->hasFamily(family.c_str()) != 0;
        };
    }
    return s;
}

pldRuns::pldRuns(toolLink& link, pldRunHost& host, toolLinkClock& clock, pldRunSettings settings)
    : link_(link), host_(host), clock_(clock), settings_(std::move(settings)) {}

void pldRuns::say(const std::string& design, int id, const std::string& extra) {
    host_.status(design, formatted(id, extra));
}

// ---- The synthesis tool ------------------------------------------------------------------------

int pldRuns::checkPldNetlist(const std::string& designFile, const char* tool, int* pldChanged) {
    // Both early refusals come before checkState_ is touched. After them the state is 1 until the
    // function returns, which lets onPldCheckEnded recognise an end that arrives during the
    // netlist run; the guard then restores the earlier value.
    if (!host_.isDesignOpen(designFile)) return msgLayoutDesignNotOpen;
    const std::string toolName = tool ? tool : "";
    if (!sameText(toolName, "KELBOR") && !sameText(toolName, "MORIK")) return msgUnknownCheckTool;
    say(designFile, msgCheckingNetlist);
    checkStateGuard guard(checkState_, 1);

    std::vector<std::string> files;
    const bool pld = host_.pldFiles(designFile, &files);
    const std::string circuit = withExtension(designFile, host_.toolExtension("KELBOR").c_str());
    // The host's word that the netlist is current is not enough: the files must be readable too.
    // For a design with PLD files this includes the .edf, so "/d/top.sch" also needs "/d/top.edf";
    // if either file is gone the netlist is made again.
    const bool current = host_.isNetlistCurrent(designFile, "KELBOR") && readable(circuit) &&
                         (!pld || readable(withExtension(designFile, ".edf")));
    int result = 0;
    bool made = false;
    if (!current) {
        const bool unsaved = host_.hasUnsavedChanges(designFile);
        // Any answer but yes leaves with 0 and nothing written, so a caller cannot tell a declined
        // save from a successful check by the result alone.
        if (unsaved && host_.ask(msgSaveAllChanges, pldRunMessage(msgSaveAllChanges)) != answerYes) return 0;
        if (const int saved = host_.saveChildDesigns(designFile, !unsaved)) return saved;
        host_.setProgressRunning(true);
        result = host_.createNetlist(designFile, "KELBOR", pldChanged ? *pldChanged : 0);
        host_.setProgressRunning(false);
        made = true;
    }
    // A netlist written with warnings is complete enough to go on, and the warning code is still
    // returned at the end.
    if (result == 0 || result == netlistWarnings) {
        say(designFile, msgNetlistComplete);
        if (pld) {
            // The database request goes out only when the tool has started. The result stays that
            // of the netlist in either case.
            if (link_.startTool((settings_.synthesisCommand + " -min").c_str(), bitSynthesis, 0, nullptr) == 0) {
                link_.sendMakeDatabase(files, withExtension(designFile, ".sch").c_str(), pldChanged ? *pldChanged : 0);
            }
        } else {
            // Replaces 0 or the warning code, so the caller learns that there was nothing for the
            // synthesis tool to check.
            result = msgNoPldNetlist;
        }
    }
    // Runs after a failed netlist as well, since the test is whether one was attempted here and
    // not how it ended.
    if (made) host_.saveDesign(designFile);
    return result;
}

// Starts the synthesis tool, sends the request and waits on the progress dialog. The result covers
// only a failed start or a cancel; what the check found is given to onPldDatabaseChecked as its
// status. A design without PLD files returns 0 before `out` is written.
int pldRuns::checkPldDatabase(const std::string& design, int pldChanged, int* out) {
    std::vector<std::string> files;
    if (!host_.pldFiles(design, &files)) return 0;
    if (out) *out = 0;
    if (const int started = link_.startTool((settings_.synthesisCommand + " -min").c_str(), bitSynthesis,
                                            msgStartingSynthesis, nullptr)) {
        return started;
    }
    host_.setProgressRunning(true);
    host_.busy(true);
    host_.openProgress(pldRunMessage(msgCheckingDatabase));
    const std::string schFile = withExtension(design, ".sch");
    link_.sendMakeDatabase(files, schFile.c_str(), pldChanged);
    int pumped = 0;
    // Pumping returns 0 while the work goes on. Of the values that end the loop only 1 means a
    // cancel, and only then is the tool told to abort.
    while ((pumped = host_.pumpProgress()) == 0) {}
    int result = 0;
    if (pumped == 1) {
        link_.sendPldAbort(design.c_str());
        result = msgDatabaseCheckAborted;
    }
    host_.setProgressRunning(false);
    host_.busy(false);
    return result;
}

int pldRuns::onPldDatabaseChecked(const std::string& file, int status) {
    // Both outcomes clear checkState_, so a failed check in state 2 also drops the simulation that
    // was waiting for it. With state 2 and a design closed in the meantime, nothing is started or
    // shown.
    if (status != 0) {
        say(file, msgDatabaseErrors);
    } else if (checkState_ == 2) {
        if (host_.isDesignOpen(file)) {
            host_.status(file, "");
            // checkState_ is set to 0 after this call, so a new state set during it would be lost.
            host_.startPendingSimulation(file);
        }
    } else {
        say(file, msgDatabaseUpToDate);
    }
    checkState_ = 0;
    return 0;
}

int pldRuns::onPldSyntaxChecked(const std::string& file, int status) {
    host_.closeProgress();
    say(file, status != 0 ? msgSyntaxErrors : msgSyntaxOk);
    return 0;
}

int pldRuns::onPldCheckEnded(int /*flag*/) {
    // An end that arrives after onPldDatabaseChecked finds state 0 and is ignored; without this
    // test a finished check would be followed by the abort message.
    if (checkState_ != 1 && checkState_ != 2) return 0;
    checkState_ = 0;
    host_.closeProgress();
    host_.setProgressRunning(false);
    say({}, msgPldCheckAborted);
    return 0;
}

// ---- FPGA netlists ------------------------------------------------------------------------------

int pldRuns::refreshFpgaNetlist(const std::string& design, bool force, bool ask) {
    // The progress dialog keeps its own cursor.
    const bool cursor = !host_.progressShown();
    if (cursor) host_.busy(true);
    // Takes the busy cursor off on each of the returns below, but only if it was put on here.
    struct restore {
        pldRunHost& host;
        bool on;
        ~restore() {
            if (on) host.busy(false);
        }
    } restoreCursor{host_, cursor};

    // A result of 1 stands for "not possible" or "cancelled"; 0 means the netlist was made or the
    // existing one is kept. Otherwise the result is the host's own status.
    if (design.empty() || !host_.hasTopLevelWindow() || !host_.hasToolDescriptions()) return 1;
    if (host_.toolExtension("XILINX").empty()) {
        host_.box(msgNoXilinxInterface, pldRunMessage(msgNoXilinxInterface));
        return 1;
    }
    if (host_.prepareForNetlist(design) != 0) return 1;
    const std::string xnf = host_.netlistFileName(design, "XILINX");
    int status = 0;
    // An existing netlist is redone only for changed designs. When forced, or when there is no
    // file yet, it is made without looking at the changes or asking.
    if (!force && exists(xnf)) {
        const std::vector<std::string> changed = host_.changedFpgaDesigns(design);
        if (!changed.empty()) {
            // The one change that needs no work is the design itself with a netlist that is still
            // current. If a second design is in the list as well, the netlist is made again.
            bool netlist =
                !(changed.size() == 1 && changed.front() == design && host_.isNetlistCurrent(design, "XILINX"));
            if (netlist && ask) {
                const int answer = host_.ask(msgRenetlistFpga, pldRunMessage(msgRenetlistFpga));
                // Cancel and no differ: cancel stops the caller with 1, while no keeps the old
                // netlist and goes on with status 0.
                if (answer == answerCancel) return 1;
                netlist = answer == answerYes;
            }
            if (netlist) status = host_.createFpgaNetlist(design, true, false);
        }
    } else {
        status = host_.createFpgaNetlist(design, false, force);
    }
    if (host_.needsSave(design)) host_.saveDesign(design);
    return status;
}

// Counts the lines that begin with "ERROR" in any case; an indented one is not counted. Returns -1
// when the log cannot be opened, which differs from a log without errors.
int countMergeLogErrors(const std::string& log) {
    std::FILE* f = std::fopen(log.c_str(), "r");
    if (!f) return -1;
    char line[1024];
    int errors = 0;
    while (std::fgets(line, sizeof line, f)) {
        const std::size_t n = std::strlen(line);
        if (strncasecmp(line, "ERROR", 5) == 0) ++errors;
        // A line that fills the buffer (1023 characters and no newline) counts as an error and
        // ends the count. The rest of it would otherwise be read as a new line and could be
        // miscounted. If it also begins with "ERROR", it adds two.
        if (n == sizeof line - 1 && line[n - 1] != '\n' && !std::feof(f)) {
            ++errors;
            break;
        }
    }
    std::fclose(f);
    return errors;
}

int pldRuns::runXnfMerge(const std::string& design, const std::string& fpgaDesign, const std::string& xnf,
                         std::string* mergeLog, int* errors) {
    // Returns -1 when the merge cannot run or is cancelled, the refresh status when that is not 0,
    // and otherwise the number of errors in the log. Callers must therefore take any non-zero
    // value as a failure and look at `errors` for the count, which the earliest returns leave as
    // it was.
    if (!host_.hasTopLevelWindow() || xnf.empty()) return -1;
    if (const int refreshed = refreshFpgaNetlist(fpgaDesign, false, false)) return refreshed;
    // The file is tested only after the refresh, because the refresh may be what creates it.
    if (!exists(xnf) || design.empty() || settings_.mergeCommand.empty()) return -1;
    if (errors) *errors = 0;
    if (mergeLog) mergeLog->clear();

    const std::string xff = withExtension(xnf, ".xff");
    const std::string log = withExtension(xnf, ".mrg");
    // Old output must go before the start: the wait below takes non-empty files as a sign that
    // this merge has written them.
    std::remove(xff.c_str());
    std::remove(log.c_str());

    const std::string family = host_.designAttribute(fpgaDesign, "FAMILY");
    // With no family test configured every family is refused as unknown.
    if (!settings_.knownFamily || !settings_.knownFamily(family)) {
        host_.report(design, msgUnknownFamily, pldRunMessage(msgUnknownFamily) + family);
        return -1;
    }
    // The option names the family without its two-letter prefix; a shorter name has nothing to
    // give and is refused rather than cut out of range.
    if (family.size() < 2) {
        host_.report(design, msgFamilyTooShort, pldRunMessage(msgFamilyTooShort) + family);
        return -1;
    }
    plat::StartOptions options;
    options.arguments = splitCommandText(settings_.mergeCommand);
    // A family "AB123" gives "-p123"; a name of exactly two letters passes the length test and
    // gives a bare "-p".
    options.arguments.push_back("-p" + family.substr(2));
    options.arguments.push_back(fileName(xnf));
    options.arguments.push_back(fileName(xff));
    // The file arguments carry no folder, so the process has to start where the files are. Both
    // lie in the same one, as the .xff name is made from the .xnf path.
    options.folder = folderOf(xff);
    options.showCommand = swShowMinNoActive;
    host_.progressText(formatted(msgGeneratingXff, xff));

    plat::Process merge;
    if (merge.start(options) != 0) {
        host_.box(msgMergeNotStarted, pldRunMessage(msgMergeNotStarted));
        return -1;
    }
    // A cancelled merge is ended, and what it had written goes: no half-made xff stays behind.
    auto abandon = [&] {
        // The process is ended before the files are removed, or it could write them again.
        merge.terminate();
        std::remove(xff.c_str());
        std::remove(log.c_str());
        return -1;
    };
    int pumped = 0;
    // Once the process has exited the dialog is not pumped again, so `pumped` stays 0 and the exit
    // is not mistaken for a cancel.
    while (!merge.waitForExit(100) && (pumped = host_.pumpProgress()) == 0) {}
    if (pumped != 0) return abandon();

    // The end of the process does not prove that its files are there. The loop looks every 200 ms
    // and stops when both are non-empty, or when the log size has stayed the same for more than
    // unchangedLogChecks looks in a row; a growing log starts that count again. A missing log has
    // size -1, so the first look sets `previous` and counting begins with the second.
    long long previous = 0;
    int unchanged = 0;
    for (;;) {
        const long long logSize = fileSize(log);
        if (logSize > 0 && fileSize(xff) > 0) break;
        if (logSize == previous) {
            if (++unchanged > unchangedLogChecks) break;
        } else {
            unchanged = 0;
            previous = logSize;
        }
        clock_.sleepMs(200);
        if (host_.pumpProgress() != 0) return abandon();
    }
    // A non-empty file may still be growing, so the last lines get half a second before the log is
    // counted.
    clock_.sleepMs(500);
    const int count = countMergeLogErrors(log);
    // A log that cannot be read counts as no errors. If the .xff is missing too, createFpgaModels
    // finds that out when it tests its source file.
    const int found = count < 0 ? 0 : count;
    if (mergeLog) *mergeLog = log;
    if (errors) *errors = found;
    if (found > 0) {
        char text[2300];
        std::snprintf(text, sizeof text, pldRunMessage(msgMergeLogErrors), found, log.c_str());
        host_.report(design, msgMergeLogErrors, text);
    }
    return found;
}

// Goes through the XILINX blocks one at a time: chooses the source file, merges first in mode 1,
// then runs the converter and waits for it. Cancels, merge failures and a converter that does not
// start end the run. A missing source or a translation error does not, but from then on no further
// block is converted.
int pldRuns::createFpgaModels(const std::string& design, const std::vector<fpgaBlock>& blocks) {
    if (blocks.empty() || design.empty()) return 0;
    host_.openProgress(pldRunMessage(msgCreatingFpgaModels));
    int result = 0;
    for (const fpgaBlock& block : blocks) {
        if (!sameText(block.kind, "XILINX") || block.file.empty()) continue;
        const std::string model = withExtension(block.file, ".sub");
        host_.progressText(formatted(msgCreatingFpgaModel, fileName(model)));
        const std::string project = withoutExtension(block.file);
        std::string source;
        // These defaults serve a block that names a netlist file directly; a design file replaces
        // the mode with its own setting.
        int mode = 3;
        int modeMessage = msgUserXnfModel;
        if (host_.isDesignFile(block.file)) {
            const fpgaDesignSettings s = host_.fpgaSettings(design, block.file);
            mode = s.mode;
            if (s.mode == 3 && !s.xnfFile.empty()) {
                source = s.xnfFile;
            } else if (s.mode == 2) {
                // For "/d/cpu.sch" the project folder is "/d/cpu", so mode 2 reads
                // "/d/cpu/xnfba.xnf" and mode 1 below "/d/cpu/cpu.xff".
                source = project + "/xnfba.xnf";
                modeMessage = msgTimingModel;
            } else if (s.mode == 1) {
                source = project + "/" + fileName(withExtension(block.file, ".xff"));
                modeMessage = msgFunctionalModel;
            } else if (s.mode == 4) {
                source = host_.newestXtf(block.file);
                modeMessage = msgFunctionalModel;
            } else {
                // Mode 3 without a file name also ends here; the empty source is reported as a
                // missing XNF file further down.
                source.clear();
            }
        } else {
            source = block.file;
        }
        if (host_.pumpProgress() == 1) {
            result = msgFpgaModelsCancelled;
            break;
        }
        if (mode == 1) {
            int errors = 0;
            std::string log;
            // The source is the .xff the merge has to produce; its .xnf neighbour is the input,
            // and runXnfMerge derives the same .xff name back from it.
            const int merged = runXnfMerge(design, block.file, withExtension(source, ".xnf"), &log, &errors);
            if (merged != 0 || errors != 0) {
                const std::string text = pldRunMessage(msgNoXffFile) + source;
                host_.report(design, msgNoXffFile, text);
                host_.box(msgNoXffFile, text);
                if (errors > 0) host_.openInTextEditor(log);
                result = -1;
                break;
            }
        }
        if (source.empty() || !exists(source)) {
            host_.report(design, msgNoXnfFile, pldRunMessage(msgNoXnfFile) + source);
            // Going on to the next block lets one run report every missing source it comes to,
            // instead of stopping at the first.
            result = msgErcGeneral;
            continue;
        }
        // After an earlier failure the remaining blocks get this far for their checks only, and
        // the more exact code, such as that of a translation error, gives way to the general one.
        if (result != 0) {
            result = msgErcGeneral;
            continue;
        }
        // A source older than its design is reported but still converted.
        if (fileTime(block.file) > fileTime(source)) {
            host_.report(design, msgXnfLater, pldRunMessage(msgXnfLater) + source);
        }
        char subcircuit[1024] = "";
        // The subcircuit takes its name from the model file without folder and extension, turned
        // into an identifier: "/d/cpu.sub" starts from "cpu".
        toIdentifier(fileName(withoutExtension(model)).c_str(), subcircuit, sizeof subcircuit);
        host_.report(design, modeMessage, pldRunMessage(modeMessage));
        std::vector<std::string> arguments;
        if (host_.isImplementation(design)) arguments.push_back("-V");
        arguments.push_back("-x" + source);
        arguments.push_back(std::string("-s") + subcircuit);
        arguments.push_back("-O" + model);
        arguments.push_back("-D" + design);
        host_.progressText(formatted(msgCreatingFpgaModel, fileName(model)));
        host_.setProgressRunning(true);
        if (const int started =
                link_.startTool(settings_.converterCommand.c_str(), bitXnfConverter, 0, nullptr, arguments)) {
            result = started;
            break;
        }
        int pumped = 0;
        while ((pumped = host_.pumpProgress()) == 0) {}
        if (pumped == 1) {
            link_.sendXnfAbort(block.file.c_str());
            // The converter was stopped part way: its model file is not a model.
            std::remove(model.c_str());
            result = msgFpgaModelsCancelled;
            break;
        }
        // Read only after the wait has ended without a cancel, when the link holds the converter's
        // status.
        if (link_.lastStatus() != 0) {
            host_.report(design, msgXnfTranslationErrors, pldRunMessage(msgXnfTranslationErrors));
            result = msgXnfTranslationErrors;
        }
    }
    // The loop is left by break and never by return, so that a cancel or failure also closes the
    // dialog and clears the running mark.
    host_.closeProgress();
    host_.setProgressRunning(false);
    return result;
}
