/*
 * Runs the editor's conversation with the other programs of the suite over a message bridge.
 * links_ holds one program id per tool slot, filled by lookups, by startTool and by child-started
 * records, and zeroed when that program ends. Incoming records enter through receive, wait in
 * queue_ and pass through dispatch, which gives text commands to executeCommand; the outcome goes
 * to the toolLinkHost. Bridge and time are reached through the port and clock interfaces. The real
 * clock pumps messages while it sleeps, so a record can arrive in the middle of a command.
 */
#include "editor/tools/toollink.h"

#include "editor/foundation/cfgcatalogue.h"
#include "editor/tools/settingssection.h"
#include "editor/tools/toolsmessages.h"
#include "platform/base/msgloop.h"
#include "runtime/tokenizer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <thread>
#include <utility>

namespace {

bool sameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The part of a registered name before the instance number the bridge appends ("Ostle;2").
std::string baseName(const std::string& name, std::size_t limit) {
    // The limit applies only to a name without a semicolon; otherwise everything before the
    // semicolon is kept.
    const std::size_t semi = name.find(';');
    return semi == std::string::npos ? name.substr(0, limit) : name.substr(0, semi);
}

// Programs of the suite that may ask the editor to change or save a design: the tools of the link
// and the suite's own programs (the workspace manager, the message viewer, another editor).
const char* const suitePrograms[] = {"Ostle",   "OWKelbor", "KelborAD",   "Kelbor",  "Gavrin",   "Wavor",
                                     "Tessary", "Morik",    "Optimizer",  "Fettle",  "Larkspan", "TextEdit",
                                     "XNF2KL",  "Parts",    "Draftworks", "Heraldo", "foliant"};

// Text commands that change or save a design, or replace what designs are made of.
const char* const guardedCommands[] = {"BackAnnotate",       "LibraryDelete", "LibraryChange",
                                       "LibraryListChanged", "CloseFile",     "optparam"};

std::string hexId(DWORD id) {
    // Room for the 16 hex digits of a 64-bit value and the terminator.
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%lx", static_cast<unsigned long>(id));
    return buffer;
}

// The raw text from the start of token `from` to the start of token `to`, trailing blanks dropped.
std::string rawBetween(const tokenizer& t, const std::string& text, int from, int to) {
    const int a = t.tokenStart(from), b = t.tokenStart(to);
    // Without usable positions the token alone is returned. Otherwise the cut keeps the inner
    // blanks and quotes exactly as they were sent.
    if (a < 0 || b < a) return t.getToken(from);
    std::string raw = text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t' || raw.back() == '\n')) raw.pop_back();
    return raw;
}

class realPort : public toolLinkPort {
public:
    DWORD findApp(const std::string& name) override { return bridgeFindApp(name.c_str()); }
    bool appName(DWORD id, std::string& name) override {
        // Zero-filled and longer than the length passed on, so a reply that uses all of that
        // length still ends in a zero.
        char reply[104] = {};
        unsigned length = 101;
        if (bridgeAppName(id, reply, &length) != 1) return false;
        name = reply;
        return true;
    }
    void watch(DWORD id) override { bridgeWatchAppById(id); }
    long startProgram(const std::vector<std::string>& arguments) override {
        // The bridge splits its command line at blanks with double quotes grouping: every argument
        // travels in quotes, so blanks in it cannot make two; one that quotes cannot carry (a double
        // quote in it, or nothing at all) is not sent.
        if (arguments.empty()) return EINVAL;
        std::string program, rest;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const std::string& a = arguments[i];
            // The first argument becomes the program, the others the rest, with a blank before
            // every one from the third on: sim, -i, a b.ini gives "sim" and "-i" "a b.ini".
            // Nothing has been started yet when EINVAL is returned.
            if (a.empty() || a.find('"') != std::string::npos) return EINVAL;
            (i == 0 ? program : rest) += (i > 1 ? " \"" : "\"") + a + "\"";
        }
        return bridgeStartProgramWait(program.c_str(), rest.c_str(), 1);
    }
    long post(DWORD target, WORD code, const std::string& text) override {
        return bridgePost(code, text.c_str(), target);
    }
    DWORD fileHolder(const std::string& path) override {
        int isFree = 0;
        DWORD holder = 0;
        bridgeFileHolder(path.c_str(), 3, &isFree, &holder);
        return holder;
    }
    int fileFlags(const std::string& path, int mask, DWORD holder) override {
        int bits = mask;
        DWORD id = holder;
        // bits carries the mask into the call and the answer out of it; a return of 0 from the
        // bridge reads as no flags set.
        return bridgeFileInfo(path.c_str(), &bits, &id) != 0 ? bits : 0;
    }
    bool claimFile(const std::string& path, int mode) override {
        // Starts at 0, so a call that leaves it alone counts as refused.
        int granted = 0;
        DWORD holder = 0;
        bridgeClaimFile(path.c_str(), mode, &granted, &holder);
        return granted != 0;
    }
    void releaseFile(const std::string& path, int mode) override { bridgeReleaseFile(path.c_str(), mode); }
};

class realClock : public toolLinkClock {
public:
    std::int64_t nowMs() override {
        using namespace std::chrono;
        // The steady clock does not jump when the system time is changed, which the deadlines in
        // startTool depend on.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    // Sleeps while dispatching what arrives, as the program's waits must let the link receive.
    void sleepMs(int ms) override {
        // Pumps at least once, even for 0 ms, and measures again after each pump because
        // dispatching takes time of its own. If the pumps take no time, 25 ms is slept as 10, 10
        // and 5. toolLink::receive can be entered from here while a command is still running.
        const std::int64_t end = nowMs() + ms;
        for (;;) {
            plat::pumpPending();
            const std::int64_t left = end - nowMs();
            if (left <= 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(left < 10 ? left : 10));
        }
    }
};

}  // namespace

toolLinkPort& bridgeToolPort() {
    static realPort port;
    return port;
}

toolLinkClock& systemToolClock() {
    static realClock clock;
    return clock;
}

toolLinkSettings loadToolLinkSettings() {
    toolLinkSettings s;
    s.simulator = cfg_simulator.value;
    s.settingsFile = cfg_inifile.value;
    s.waitForAppSeconds = cfg_WaitForApp.value;
    s.stimulusEditorCommand = cfg_WAVORCMD.value;
    s.textEditorCommand = cfg_TEXTEDITCMD.value;
    const char* section = "OSTLE CHECKPOINT";
    s.viewerAutoLoad = std::atoi(settingsSectionValue(theCfgStore, section, "AutoLoad", 0).c_str());
    const int plot = std::atoi(settingsSectionValue(theCfgStore, section, "PlotOption", 0).c_str());
    // Only 1 and 2 are taken over; a missing, wordy or other value becomes 3.
    s.viewerPlotOption = plot == 1 || plot == 2 ? plot : 3;
    return s;
}

std::vector<std::string> splitCommandText(const std::string& text) {
    tokenizer t(text.c_str(), " \t\n", 1, "\"");
    std::vector<std::string> tokens;
    for (int i = 0; i < t.count; ++i) tokens.push_back(t.getToken(i));
    return tokens;
}

// Translates a tool bit into the name the program registers under and its index in links_. Either
// output may be null, and both stay untouched when the bit is unknown and the result is false.
bool toolOfBit(int bit, const std::string& simulatorSetting, std::string* linkName, int* slot) {
    struct entry {
        int bit;
        const char* name;
        int slot;
    };
    static const entry table[] = {
        {bitViewer, "Ostle", 0},       {bitOptimizer, "Optimizer", 5},     {bitStimulusEditor, "Wavor", 2},
        {bitModelEditor, "Fettle", 6}, {bitSignalIntegrity, "Tessary", 3}, {bitLayout, "Larkspan", 7},
        {bitSynthesis, "Morik", 4},    {bitTextEditor, "TextEdit", 8},     {bitXnfConverter, "XNF2KL", 9},
    };
    // The simulator is kept out of the table because its name depends on the setting, where
    // anything but GAVRIN or KELBOR means "KelborAD". All three share slot 1, so only one
    // simulator is linked at a time.
    if (bit == bitSimulator) {
        if (linkName) {
            *linkName = sameText(simulatorSetting, "GAVRIN")   ? "Gavrin"
                        : sameText(simulatorSetting, "KELBOR") ? "Kelbor"
                                                               : "KelborAD";
        }
        if (slot) *slot = 1;
        return true;
    }
    for (const entry& e : table) {
        if (e.bit != bit) continue;
        if (linkName) *linkName = e.name;
        if (slot) *slot = e.slot;
        return true;
    }
    return false;
}

int linkSlotOfName(const char* name) {
    if (!name) return noToolSlot;
    const std::string part = baseName(name, 100);
    // An empty part, as from ";2", has to stop here: a comparison over zero characters would match
    // the first entry and give slot 0.
    if (part.empty()) return noToolSlot;
    static const std::pair<const char*, int> order[] = {
        {"Ostle", 0},    {"OWKelbor", 1}, {"KelborAD", 1}, {"Kelbor", 1},    {"Gavrin", 1},
        {"Wavor", 2},    {"Tessary", 3},  {"Morik", 4},    {"Optimizer", 5}, {"Fettle", 6},
        {"Larkspan", 7}, {"TextEdit", 8}, {"XNF2KL", 9},
    };
    for (const auto& [candidate, slot] : order) {
        // Compares over the length of the given name, so a shortened name matches the first entry
        // that begins with it: "Kel" finds "KelborAD", slot 1. A longer name such as "OstleX" does
        // not match "Ostle". Where entries share a beginning, their order decides.
        if (strncasecmp(part.c_str(), candidate, part.size()) == 0) return slot;
    }
    return noToolSlot;
}

// ---- The link ---------------------------------------------------------------------------------

toolLink::toolLink(toolLinkPort& port, toolLinkHost& host, toolLinkClock& clock, toolLinkSettings settings, DWORD ownId)
    : port_(port), host_(host), clock_(clock), settings_(std::move(settings)), ownId_(ownId) {}

toolLink::~toolLink() = default;

const std::string& toolLink::batchText() const {
    // Static, so the returned reference stays valid when there is no batch.
    static const std::string none;
    return batch_ ? *batch_ : none;
}

toolLink::viewerRecordHandler toolLink::setViewerRecordHandler(viewerRecordHandler handler) {
    // Hands back the previous handler, so a caller can put it back later.
    return std::exchange(viewerHandler_, std::move(handler));
}

// Returns the id of a running tool, or 0 when the bit is unknown or the program is not found. A
// found id is cached and the bridge is not asked again until the slot is back at 0, which dispatch
// sees to when the program ends; watch is therefore called once per cached id.
DWORD toolLink::linkFor(int bit) {
    if (bit == bitEditor) return ownId_;
    std::string name;
    int slot = 0;
    if (!toolOfBit(bit, settings_.simulator, &name, &slot)) return 0;
    if (links_[slot] == 0) {
        const DWORD id = port_.findApp(name);
        if (id != 0) {
            links_[slot] = id;
            port_.watch(id);
        }
    }
    return links_[slot];
}

DWORD toolLink::findAndWatch(int bit) { return linkFor(bit); }

// Starts a tool unless it already runs, then waits until it has registered with the bridge. The
// result is 0 for a running tool and for an unknown bit as well, so idOut tells more: it receives
// the id found, or 0 if none was.
int toolLink::startTool(const char* commandLine, int bit, int statusMessage, DWORD* idOut,
                        const std::vector<std::string>& arguments) {
    std::string name;
    int slot = 0;
    if (!toolOfBit(bit, settings_.simulator, &name, &slot)) return 0;
    if (bit == bitTextEditor) name = "TEXTEDIT";
    // The text editor is not looked up, so every call starts a program. For the other tools the
    // fresh lookup also replaces an id left in the slot.
    const DWORD found = bit == bitTextEditor ? 0 : port_.findApp(name);
    links_[slot] = found;
    if (idOut) *idOut = found;
    if (found != 0) return 0;

    std::vector<std::string> argv = splitCommandText(commandLine ? commandLine : "");
    // This return comes before busy is switched on; the later paths all run down to the end, where
    // it is switched off.
    if (argv.empty()) {
        host_.showMessage(msgNoCommandLine, name);
        return msgUnableToStart;
    }
    if (statusMessage != 0) host_.statusText(toolsMessage(static_cast<unsigned>(statusMessage)));
    host_.busy(true);
    // Appended after the split, so an argument containing blanks stays one argument.
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (!settings_.settingsFile.empty()) {
        bool named = false;
        // Begins at 1 to pass over the program's name. Only two characters are compared, ignoring
        // case, so "-i", "-I" and "-iother.ini" all keep the configured settings file from being
        // added.
        for (std::size_t i = 1; i < argv.size(); ++i) named = named || strncasecmp(argv[i].c_str(), "-i", 2) == 0;
        // The settings file is one argument of its own, whatever blanks or quotes its name holds.
        if (!named) {
            argv.push_back("-i");
            argv.push_back(settings_.settingsFile);
        }
    }

    int result = 0;
    // Taken before the start, so the time spent launching counts against the wait.
    const std::int64_t began = clock_.nowMs();
    if (port_.startProgram(argv) != 0) {
        host_.showMessage(msgUnableToStart, argv[0]);
        result = msgUnableToStart;
    } else if (bit != bitXnfConverter) {
        // The wait is bounded by the clock from the start on, however long each question takes.
        const std::int64_t deadline =
            began + static_cast<std::int64_t>(std::max(settings_.waitForAppSeconds, 0)) * 1000;
        // Asked once before the loop, so a tool that is already registered is found even with a
        // wait of 0 seconds.
        DWORD id = port_.findApp(name);
        while (id == 0) {
            const std::int64_t left = deadline - clock_.nowMs();
            if (left <= 0) break;
            // Naps of half a second, the last one cut to what is left: with 2 seconds allowed and
            // 300 ms gone, the naps are 500, 500, 500 and 200 ms if the lookups take no time.
            // Another lookup follows the last nap.
            clock_.sleepMs(static_cast<int>(left < 500 ? left : 500));
            id = port_.findApp(name);
        }
        if (id != 0) {
            links_[slot] = id;
            port_.watch(id);
            if (idOut) *idOut = id;
        } else {
            host_.showMessage(msgUnableToStart, argv[0]);
            result = msgUnableToStart;
        }
    }
    host_.statusText("");
    host_.busy(false);
    return result;
}

// Queues a record and, unless another is already in progress, dispatches until the queue is empty.
// The return value belongs to the last record dispatched; a record that had to wait returns 0 at
// once and its own result does not reach its sender this way.
long toolLink::receive(WORD code, const ipcRecord* record) {
    if (!record) return 0;
    // The text is copied because a waiting record is dispatched after this call has returned, when
    // the caller's record may be gone.
    queuedRecord copy{code, record->sender, std::string(record->text)};
    // Goes ahead of the queue, since it is meant for the command that is running now and would
    // otherwise wait for that command to end.
    if (code == IPC_COMMAND && sameText(copy.text, "abort")) return dispatch(code, copy.sender, copy.text);
    queue_.push_back(std::move(copy));
    // A record arriving while one is dispatched (a command pumping messages) waits its turn.
    if (queue_.size() > 1) return 0;
    long result = 0;
    while (!queue_.empty()) {
        const queuedRecord next = queue_.front();
        result = dispatch(next.code, next.sender, next.text);
        // Removed only after dispatch: the record at the front is the sign that one is in
        // progress. Popped earlier, a record arriving from a nested message pump would find the
        // queue empty and run inside the current command.
        queue_.pop_front();
    }
    return result;
}

long toolLink::dispatch(WORD code, DWORD sender, const std::string& text) {
    // The viewer handler sees commands and code 34 first, and a nonzero answer from it means the
    // record is used up.
    if (viewerHandler_ && (code == IPC_COMMAND || code == 34) && viewerHandler_(code, text.c_str()) != 0) return 0;
    switch (code) {
    case IPC_CHILD_STARTED: {
        std::string name;
        if (!port_.appName(sender, name)) return 0;
        const int slot = linkSlotOfName(name.substr(0, 80).c_str());
        if (slot < toolSlotCount) links_[slot] = sender;
        return 0;
    }
    case IPC_APP_ENDED: {
        int flag = 0;
        unsigned long id = 0;
        char name[260] = {};
        // The text is flag, hexadecimal id and name: "0,1f,Morik" gives flag 0, id 31 and slot 4.
        // The width 259 leaves one byte of the buffer for the terminator.
        if (std::sscanf(text.c_str(), "%d,%lx,%259[^\n]", &flag, &id, name) < 2 || id == 0) return 0;
        const int slot = linkSlotOfName(name);
        if (slot >= toolSlotCount) return 0;
        // The link is dropped only if the ended program is the linked one; another instance of the
        // same tool leaves it in place and reaches the slot-specific branches instead.
        if (links_[slot] == static_cast<DWORD>(id)) {
            links_[slot] = 0;
        } else if (slot == 4) {
            host_.onPldCheckEnded(flag);
        } else if (slot == 9) {
            host_.closeProgress();
        }
        return 0;
    }
    case IPC_COMMAND: return executeCommand(text, sender);
    case 33: return selectFromLayout(text);
    case 34: host_.statusText(text); return 0;
    case IPC_TOOL_STATUS: {
        const std::vector<std::string> t = splitCommandText(text);
        if (t.empty()) return msgInvalidIpcText;
        const std::string& file = t[0];
        // A missing status counts as 0.
        const int status = t.size() > 1 ? std::atoi(t[1].c_str()) : 0;
        // What a status means depends on who sent it. The test for 0 is needed because an empty
        // slot also holds 0 and would otherwise match sender 0.
        if (sender != 0 && sender == links_[1]) {
            // Taken off the list before the host is called, so isRunning already leaves this entry
            // out inside the callback.
            removeRunning(file.c_str());
            host_.onSimulationComplete(file, status);
            // Status 3 empties the whole list, not just the entry for this file.
            if (status == 3) {
                running_.clear();
                host_.markSimulationResultsLoaded();
            }
        } else if (sender != 0 && sender == links_[3]) {
            host_.onParasiticsExtracted(file, status);
        } else {
            host_.closeProgress();
        }
        lastStatus_ = status;
        return 0;
    }
    default: return 0;
    }
}

bool toolLink::fromSuiteProgram(DWORD sender) {
    // Sender 0 is the bridge itself (its library notices); the editor posts to itself too. The
    // bridge serves one user (its runtime folder is the user's own), so a program registered
    // with it runs under the editor's user; the name must be one of the suite's.
    if (sender == 0 || (ownId_ != 0 && sender == ownId_)) return true;
    std::string name;
    // A sender the bridge has no name for is refused.
    if (!port_.appName(sender, name)) return false;
    const std::string part = baseName(name, 100);
    for (const char* p : suitePrograms) {
        // The whole name has to match, unlike the prefix match of linkSlotOfName: "Ostle;2" passes
        // as "Ostle", "Ost" does not.
        if (sameText(part, p)) return true;
    }
    return false;
}

long toolLink::answer(DWORD sender, const std::string& text) { return postTo(sender, IPC_COMMAND, text); }

// Splits the text into words and hands them to the host call for the first one, ignoring case. The
// counts tested against n include the command word itself. Malformed commands mostly return
// msgInvalidIpcText, while an unknown command returns 0.
long toolLink::executeCommand(const std::string& text, DWORD sender) {
    tokenizer t(text.c_str(), " \t\n", 1, "\"");
    const int n = t.count;
    if (n == 0) return msgInvalidIpcText;
    // Words past the end read as empty, so optional ones can be fetched without a check.
    auto tok = [&t, n](int i) { return i < n ? t.getToken(i) : std::string(); };
    const std::string word = tok(0);
    auto is = [&word](const char* w) { return sameText(word, w); };

    // Comes before every handler, so nothing has been changed when a command is refused. A new
    // command that alters designs must be added to guardedCommands, as the handlers do not check
    // the sender themselves.
    for (const char* guarded : guardedCommands) {
        if (is(guarded) && !fromSuiteProgram(sender)) {
            host_.showMessage(msgRefusedCommand, word + " (program " + hexId(sender) + ")");
            return msgRefusedCommand;
        }
    }

    if (is("STARTOSTLEFILE")) return n == 2 ? host_.startViewerOnFile(tok(1)) : msgInvalidIpcText;
    if (is("OKtoAddTraces")) return n == 2 ? host_.onViewerReady(tok(1)) : msgInvalidIpcText;
    if (is("CheckNetlist")) {
        const int result =
            n == 2 || n == 3 ? host_.checkPldNetlist(tok(1), n == 3 ? tok(2) : "Kelbor") : msgInvalidIpcText;
        // Only a nonzero result is reported back, while BackAnnotate below reports success too.
        if (result != 0) answer(sender, word + " \"" + tok(1) + "\" " + std::to_string(result));
        return result;
    }
    if (is("BackAnnotate")) {
        const int result = n == 4 ? host_.backAnnotate(tok(1), tok(2), tok(3)) : msgInvalidIpcText;
        // The editor does not answer itself, because the answer is a command text again and would
        // come back as another BackAnnotate. A success reads BackAnnotate "file" 0.
        if (sender != ownId_) answer(sender, word + " \"" + tok(1) + "\" " + std::to_string(result));
        return result;
    }
    if (is("MakeDatabase") || is("CheckSyntax")) {
        // Closed before the count is checked, so even a malformed report takes the progress
        // display down.
        host_.closeProgress();
        if (n != 3) return msgInvalidIpcText;
        const int status = std::atoi(tok(2).c_str());
        return is("MakeDatabase") ? host_.onPldDatabaseChecked(tok(1), status)
                                  : host_.onPldSyntaxChecked(tok(1), status);
    }
    if (is("Abort")) {
        host_.abortProgress();
        return 0;
    }
    if (is("File")) {
        if (n < 3 || !sameText(tok(1), "Open")) return msgInvalidIpcText;
        host_.bringToFront();
        return host_.openDocument(tok(2));
    }
    if (is("optparam")) return n == 2 ? host_.updateOptimizerParameters(tok(1)) : msgInvalidIpcText;
    if (is("LibraryDelete") || is("LibraryChange")) {
        // Without names a LibraryChange is a harmless no-op, while a LibraryDelete is an error.
        if (n < 2) return is("LibraryChange") ? 0 : msgInvalidIpcText;
        bool update = false;
        for (int i = 1; i < n; ++i) {
            // The host call stands to the left of ||, so it runs for every name; with update
            // first, the names after the first hit would be skipped.
            update = (is("LibraryDelete") ? host_.libraryDeleted(tok(i)) : host_.libraryChanged(tok(i))) || update;
        }
        // One update covers all the names, and none is made when no library call asked for it.
        return update ? host_.updateDesignsFromLibraries() : 0;
    }
    if (is("CloseFile")) return n == 2 ? host_.releaseLibraryFile(tok(1)) : msgInvalidIpcText;
    if (is("LibraryListChanged")) return host_.libraryListChanged();
    if (is("GoTo")) {
        if (n < 5) return msgInvalidIpcText;
        host_.bringToFront();
        // The instance details are passed on only from eight words up. Word 7 is taken raw to keep
        // the blanks and quotes inside it.
        const bool in = n >= 8;
        return host_.goTo(tok(1), tok(2), tok(3), tok(4), in ? tok(6) : "", in ? rawBetween(t, t.text, 7, 8) : "",
                          in ? tok(8) : "");
    }
    if (is("Find")) {
        if (n < 5) return msgInvalidIpcText;
        std::string key = tok(4);
        if (sameText(key, "LABEL")) key = "HASSIGNAL";
        host_.bringToFront();
        std::string root, instance, path;
        // The two long forms order their words differently: nine words give instance, root, path
        // from word 6; eight give root, instance, path from word 5, with the instance taken raw.
        // With any other count all three stay empty.
        if (n == 9) {
            instance = tok(6), root = tok(7), path = tok(8);
        } else if (n == 8) {
            root = tok(5), instance = rawBetween(t, t.text, 6, 7), path = tok(7);
        }
        const int result = host_.find(tok(1), tok(2), key, root, instance, path);
        if (result != 0) host_.showMessage(result, "");
        return result;
    }
    if (is("Clear_Selection")) return n == 2 ? host_.clearSelection(tok(1)) : msgInvalidIpcText;
    if (is("Locate")) {
        if (n < 5) return msgInvalidIpcText;
        const std::string kind = tok(1);
        // Other kinds are ignored with result 0, before the window is brought forward.
        if (!sameText(kind, "DEVICE") && !sameText(kind, "PINNODE")) return 0;
        host_.bringToFront();
        const int result = host_.locate(kind, tok(3), tok(4));
        // For a PINNODE, word 5 goes into the message; it is empty when only five words were sent.
        if (result != 0) host_.showMessage(result, sameText(kind, "PINNODE") ? tok(5) : "");
        return result;
    }
    return 0;
}

namespace {

// Circuit names compare without regard to case, one pair of enclosing double quotes removed.
std::string circuitKey(const char* circuit) {
    std::string s = circuit ? circuit : "";
    // The size test keeps a lone quote from being taken for a pair. Case is left as it is; the
    // callers ignore it by comparing with sameText.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

}  // namespace

bool toolLink::isRunning(const char* circuit) const {
    const std::string key = circuitKey(circuit);
    for (const std::string& r : running_) {
        // Both sides go through circuitKey, so "Amp.cir" in quotes and amp.cir without them are
        // the same circuit.
        if (sameText(circuitKey(r.c_str()), key.c_str())) return true;
    }
    return false;
}

// Removes the first matching entry only, so a circuit listed twice still counts as running
// afterwards. A name not in the list changes nothing.
void toolLink::removeRunning(const char* circuit) {
    const std::string key = circuitKey(circuit);
    for (auto it = running_.begin(); it != running_.end(); ++it) {
        if (sameText(circuitKey(it->c_str()), key.c_str())) {
            running_.erase(it);
            // Leaves at once, because erase has invalidated the iterator.
            return;
        }
    }
}

// ---- The program's endpoint -------------------------------------------------------------------

ipcDraftwell::ipcDraftwell(const char* applicationName, HWND window, toolLinkHost& host, toolLinkSettings settings,
                           toolLinkPort& port, toolLinkClock& clock)
    : ipc(applicationName, window, nullptr, 0, 1), toolLink(port, host, clock, std::move(settings), ipc::id()) {}
