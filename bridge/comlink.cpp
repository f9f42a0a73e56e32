/*
 * Links the bridge to outside programs by giving each a hidden window whose handle is registered
 * as that program's id. Records for such an id arrive through filterRequest or the window's own
 * procedure; commandTo checks them and posts the work to a window, where onRequest runs it later.
 * Texts of posted work wait in pending_ under a number that the message carries. Starting a
 * program runs at once instead, so that the asker gets the result. Events come back through
 * callbacks and go to the requester last noted for the program.
 */
#include "bridge/comlink.h"

#include "bridge/filelock.h"
#include "bridge/ipcdes.h"
#include "bridge/shell.h"
#include "platform/base/msgloop.h"
#include "platform/base/nocase.h"
#include "platform/base/window.h"
#include "runtime/bridgeclient.h"
#include "runtime/pathname.h"
#include "runtime/tokenizer.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Indexed by outsideProgram, so the rows must stand in the order of its values. Each row gives the
// window's name, the name registered with the link and the label of the start command line; the
// second row shares the label "Kelbor" with the first.
const outsideProgramInfo kPrograms[OUTSIDE_COUNT] = {
    {"m_pcwndDummyKelbor", "Kelbor", "Kelbor"},          {"m_pcwndDummyOstle", "Ostle", "Kelbor"},
    {"m_pcwndDummyOptimizer", "Optimizer", "Optimizer"}, {"m_pcwndDummyShapery", "Parts", "Model Editor"},
    {"m_pcwndDummyWavor", "Wavor", "Stimulus Editor"},
};

// The names under which the simulator is found, the first registered one counting.
const char* const kSimulatorNames[] = {"Kelbor", "KelborAD", "Gavrin"};

// Events of the simulator's link object.
constexpr long kEventResults = 3;
constexpr long kEventStarted = 4;
constexpr long kEventStopped = 6;
constexpr long kEventTraces = 7;
constexpr long kEventMarkers = 8;
constexpr long kEventEnded = 9;

// What the link object's listener asks to hear, and the simulation object's events.
constexpr long kAllEvents = 65535;
// Bits 1 and 2, the two that simObjectCallback tests.
constexpr unsigned kSimEventMask = 3;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Copies the tokens into strings of their own, so the result outlives the tokenizer. `quotes` may
// be null, as it is for the optimizer's lines.
std::vector<std::string> split(const std::string& text, const char* delimiters, const char* quotes) {
    tokenizer words(text.c_str(), delimiters, 1, quotes);
    std::vector<std::string> out;
    for (int i = 0; i < words.count; ++i) out.push_back(words.getToken(i));
    return out;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The start text "<show> "<folder>" "<program>" <arguments>": the program and the arguments.
bool parseStart(const std::string& text, std::string& program, std::string& arguments) {
    // For the text 1 "/work" "/bin/optimize.exe" a.opt -x the program is /bin/optimize.exe and the
    // arguments are a.opt -x. The number and the folder must be present but are then dropped. Both
    // outputs are written only when the whole text parses.
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    const char* start = text.c_str() + i;
    char* end = nullptr;
    std::strtol(start, &end, 10);
    // strtol leaves `end` at the start when it reads no number.
    if (end == start) return false;
    i += static_cast<std::size_t>(end - start);
    std::string folder;
    for (std::string* part : {&folder, &program}) {
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i >= text.size() || text[i] != '"') return false;
        while (i < text.size() && text[i] == '"') ++i;
        const std::size_t from = i;
        while (i < text.size() && text[i] != '"') ++i;
        // Text that runs out before a closing quote is refused.
        if (i == from || i >= text.size()) return false;
        *part = text.substr(from, i - from);
        ++i;  // the closing quote
    }
    while (i < text.size() && isBlank(text[i])) ++i;
    arguments = text.substr(i);
    return true;
}

// Which outside program a program file names, by its base name; -1 for none.
int programOfStart(const std::string& program) {
    // Either kind of slash ends the folder part, and only the last extension is cut:
    // C:\sim\KelborAD.exe becomes KelborAD and names the simulator. "ostle" gives the simulator
    // too, because startSimulator serves both ids.
    std::string base = program;
    const std::size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    for (const char* name : {"kelbor", "kelborad", "gavrin", "ostle"}) {
        if (plat::equalNoCase(base, name)) return OUTSIDE_SIMULATOR;
    }
    if (plat::equalNoCase(base, "optimize")) return OUTSIDE_OPTIMIZER;
    if (plat::equalNoCase(base, "parts") || plat::equalNoCase(base, "shapery")) return OUTSIDE_MODEL_EDITOR;
    if (plat::equalNoCase(base, "wavor")) return OUTSIDE_STIMULUS_EDITOR;
    return -1;
}

}  // namespace

const outsideProgramInfo& outsideInfo(outsideProgram which) { return kPrograms[which]; }

// ---- The programs as the simulator family's library reaches them ---------------------------------

namespace {

// Wraps what the library's create functions return, so the caller owns the object. A null return
// becomes an empty pointer, which callers must test for.
class libraryPrograms : public outsidePrograms {
public:
    bool present() override { return wavebridgePresent(); }
    std::unique_ptr<wKelborUserInterface> userInterface() override {
        return std::unique_ptr<wKelborUserInterface>(createWKelborUserInterface());
    }
    std::unique_ptr<wSimObjInterface> simObject() override {
        return std::unique_ptr<wSimObjInterface>(createWSimObjInterface());
    }
    std::unique_ptr<wOptimizerInterface> optimizer() override {
        return std::unique_ptr<wOptimizerInterface>(createWOptimizerInterface());
    }
    std::unique_ptr<wSchShaperyInterface> modelEditor() override {
        return std::unique_ptr<wSchShaperyInterface>(createWSchShaperyInterface());
    }
    std::unique_ptr<wSchWavorInterface> stimulusEditor() override {
        return std::unique_ptr<wSchWavorInterface>(createWSchWavorInterface());
    }
    std::unique_ptr<kelborIpcLinkObject> ipcLink() override {
        return std::unique_ptr<kelborIpcLinkObject>(createKelborIpcLink(kelborIpcLinkProgId));
    }
};

}  // namespace

std::unique_ptr<outsidePrograms> libraryOutsidePrograms() { return std::make_unique<libraryPrograms>(); }

// ---- Life -----------------------------------------------------------------------------------------

CComLink::CComLink(ipcDes* link, std::unique_ptr<outsidePrograms> outside) : link_(link), outside_(std::move(outside)) {
    // Yields 0 on failure, and makeDummy then refuses to make windows. The windows themselves are
    // made only by setUp or a later start.
    requestMessage_ = RegisterWindowMessage(comInterfaceMessageName);
}

CComLink::~CComLink() {
    // The links end before the windows are destroyed, because taking a program out of the link
    // needs its handle and destroyDummy sets that to 0. Ending the simulator's link covers the
    // viewer as well.
    endLink(OUTSIDE_SIMULATOR);
    for (outsideProgram which : {OUTSIDE_OPTIMIZER, OUTSIDE_MODEL_EDITOR, OUTSIDE_STIMULUS_EDITOR}) endLink(which);
    for (int i = 0; i < OUTSIDE_COUNT; ++i) destroyDummy(static_cast<outsideProgram>(i));
    pending_.clear();
    if (link_) {
        // Four labels serve five programs, since the viewer uses the simulator's.
        for (const char* label : {"Kelbor", "Model Editor", "Stimulus Editor", "Optimizer"}) clearStartCmdLine(label);
    }
}

// Stops at the first window that cannot be made; those already made stay until the destructor
// takes them down.
bool CComLink::setUp() {
    for (int i = 0; i < OUTSIDE_COUNT; ++i) {
        if (!makeDummy(static_cast<outsideProgram>(i))) return false;
    }
    return true;
}

// Returns at once while the window lives, so callers use it both to check for the window and to
// make it again after a close. A window made again has a new handle and therefore a new id, which
// must be registered anew.
bool CComLink::makeDummy(outsideProgram which) {
    if (dummies_[which] && IsWindow(dummies_[which])) return true;
    if (requestMessage_ == 0) return false;
    WNDCLASS known;
    // All the dummies share one window class, so only the first of them has to register it.
    if (!GetClassInfo(0, comInterfaceWindowClass, &known)) {
        WNDCLASS wc;
        wc.lpfnWndProc = dummyProc;
        wc.lpszClassName = comInterfaceWindowClass;
        if (!RegisterClass(&wc)) return false;
    }
    // Hidden, at the bottom, never shown: only its handle counts, as the program's id.
    HWND w =
        CreateWindow(comInterfaceWindowClass, kPrograms[which].windowName, WS_BORDER, 0, 0, 0, 0, 0, 0, 0, nullptr);
    if (!w) return false;
    // Gives dummyProc its way back to this object. Messages that arrive while CreateWindow is
    // still running find null there.
    SetWindowLongPtr(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    dummies_[which] = w;
    return true;
}

void CComLink::destroyDummy(outsideProgram which) {
    HWND w = dummies_[which];
    // The handle is forgotten and the object detached before DestroyWindow, so messages sent
    // during the destruction no longer reach this object.
    dummies_[which] = 0;
    if (w && IsWindow(w)) {
        SetWindowLongPtr(w, GWLP_USERDATA, 0);
        DestroyWindow(w);
    }
}

int CComLink::programOfDummy(DWORD id) const {
    // A program without a window has handle 0, so an id of 0 would otherwise match it.
    if (id == 0) return -1;
    for (int i = 0; i < OUTSIDE_COUNT; ++i) {
        if (dummies_[i] == id) return i;
    }
    return -1;
}

// The first registered name wins: "KelborAD" counts only when "Kelbor" is not found. The id need
// not be the dummy's, so filterRequest compares the two.
DWORD CComLink::simulatorId() {
    for (const char* name : kSimulatorNames) {
        if (const DWORD id = link_->findAppId(name)) return id;
    }
    return 0;
}

// Returns a reference so that callers can set the requester as well as read it. The viewer has
// none of its own: it gets a spare slot that is zeroed on every call, so whatever is written there
// is lost.
DWORD& CComLink::requester(outsideProgram which) {
    switch (which) {
    case OUTSIDE_SIMULATOR: return simulatorRequester_;
    case OUTSIDE_OPTIMIZER: return optimizerRequester_;
    case OUTSIDE_MODEL_EDITOR: return modelEditorRequester_;
    case OUTSIDE_STIMULUS_EDITOR: return stimulusEditorRequester_;
    default: noRequester_ = 0; return noRequester_;
    }
}

DWORD CComLink::requesterOf(outsideProgram which) const { return const_cast<CComLink*>(this)->requester(which); }

// ---- Requests of the dummy windows ---------------------------------------------------------------

LRESULT CComLink::dummyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null before makeDummy has stored the object and after destroyDummy has detached it, hence
    // the tests of `self` below.
    auto* self = reinterpret_cast<CComLink*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    // A request sent straight to an outside program's id (rather than posted through the bridge's
    // window) is handled as the bridge handles the records addressed to it.
    ipcRecord* record = nullptr;
    WORD code = 0;
    // A received record is released here whether or not it was handled; one that filterRequest
    // declines is answered with 0.
    if (bridgeReceive(msg, wParam, lParam, &record, &code)) {
        long result = 0;
        if (self && record && !self->filterRequest(code, record, &result)) result = 0;
        bridgeReleaseRecord(record);
        return result;
    }
    // requestMessage_ is 0 when its registration failed, and message 0 must not be taken for a
    // request then.
    if (self && msg != 0 && msg == self->requestMessage_) {
        self->onRequest(wParam, lParam);
        return 0;
    }
    if (self && msg == WM_CLOSE) {
        // Closing a dummy ends its program's link; the window goes when that request runs. The
        // request goes to the closing window itself, which lives until then (another dummy may be
        // destroyed, with what was posted to it, by a close that runs first).
        const int which = self->programOfDummy(hwnd);
        if (which >= 0)
            self->postRequest(static_cast<outsideProgram>(which), COMLINK_DUMMY_CLOSED, static_cast<LPARAM>(hwnd));
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// False when the program has no window or the message cannot be queued; postData relies on this to
// take its entry back.
bool CComLink::postRequest(outsideProgram which, comLinkRequest request, LPARAM lParam) {
    HWND w = dummies_[which];
    return w && PostMessage(w, requestMessage_, request, lParam);
}

// A message carries only numbers, so the data stays in pending_ and the key travels as lParam. The
// entry is stored before the post and erased if the post fails, as no message would ever collect
// it.
bool CComLink::postData(outsideProgram which, comLinkRequest request, pendingData data) {
    const LPARAM key = nextKey_++;
    pending_.emplace(key, std::move(data));
    if (postRequest(which, request, key)) return true;
    pending_.erase(key);
    return false;
}

void CComLink::onRequest(WPARAM request, LPARAM lParam) {
    pendingData data;
    // These two requests carry a window handle in lParam. Looked up as a key, it could take away
    // the data of another request with the same number.
    if (request != COMLINK_END_LINK && request != COMLINK_DUMMY_CLOSED) {
        const auto it = pending_.find(lParam);
        if (it != pending_.end()) {
            // Taken out before the request runs, so each key serves once and the handler works on
            // data of its own.
            data = std::move(it->second);
            pending_.erase(it);
        }
    }
    switch (request) {
    case COMLINK_START_SIMULATOR: startSimulator(); break;
    case COMLINK_START_OPTIMIZER: startOptimizer(); break;
    case COMLINK_LOAD_SIMULATION: loadSimulationFile(data.first); break;
    case COMLINK_OPEN_OPTIMIZER_FILE: openOptimizerFile(data.first); break;
    case COMLINK_SIM_EVENT: handleSimEvent(data); break;
    case COMLINK_SEND_TO_VIEWER: sendToViewer(data.first); break;
    case COMLINK_START_MODEL_EDITOR: startEditor(OUTSIDE_MODEL_EDITOR); break;
    case COMLINK_START_STIMULUS_EDITOR: startEditor(OUTSIDE_STIMULUS_EDITOR); break;
    case COMLINK_MODEL_EDITOR_COMMAND: modelEditorCommand(data.first); break;
    case COMLINK_STIMULUS_EDITOR_COMMAND: stimulusEditorCommand(data.first); break;
    case COMLINK_END_LINK: {
        // The window may have been given up since the request was posted; its handle then matches
        // no program and the request is dropped.
        const int which = programOfDummy(static_cast<DWORD>(lParam));
        if (which >= 0) endLink(static_cast<outsideProgram>(which));
        break;
    }
    case COMLINK_DUMMY_CLOSED: dummyClosed(static_cast<HWND>(lParam)); break;
    default: break;
    }
}

// ---- The first look at every request -------------------------------------------------------------

bool CComLink::filterRequest(WORD code, ipcRecord* record, long* result) {
    // True means the request is answered here, with the answer in *result; false leaves it to the
    // bridge.
    if (!link_ || !record) return false;
    *result = 0;
    if (record->target != 0) {
        // Only records to an outside program's own id are its; anything else is forwarded.
        const int which = programOfDummy(record->target);
        if (which < 0) return false;
        // The simulator can be registered under several names, the others under one each. A dummy
        // alone is not enough: until its program is registered, records to it are left to the
        // bridge.
        const bool registered = which == OUTSIDE_SIMULATOR
                                    ? simulatorId() == record->target
                                    : link_->findAppId(kPrograms[which].linkName) == record->target;
        if (!registered) return false;
        // As a forwarded record: the sender frees its slot; a one-way record's file is dropped here.
        const bool oneWay = record->reply == -1;
        // The value -1 marks a one-way record, so it has to be read before this line overwrites
        // it.
        record->reply = 0;
        *result = commandTo(static_cast<outsideProgram>(which), code, record);
        // Only after commandTo, which still reads the text.
        if (oneWay && record->textLength > 0) bridgeDropSpilledText(record);
        return true;
    }

    switch (code) {
    // Ends the links this program had asked for, yet returns false so that the bridge handles the
    // disconnect as well.
    case IPC_DISCONNECT: requesterGone(record->sender); return false;
    case IPC_FIND_APP: {
        std::string text;
        if (!bridgeRecordText(record, text)) return false;
        for (const char* name : kSimulatorNames) {
            // Any of the simulator's names finds whichever one is registered: asking for "Gavrin"
            // returns the id of a registered "Kelbor". An answer of 0 is final too, as the request
            // counts as handled.
            if (plat::equalNoCase(text, name)) {
                *result = static_cast<long>(simulatorId());
                return true;
            }
        }
        for (outsideProgram which :
             {OUTSIDE_VIEWER, OUTSIDE_OPTIMIZER, OUTSIDE_MODEL_EDITOR, OUTSIDE_STIMULUS_EDITOR}) {
            if (plat::equalNoCase(text, kPrograms[which].linkName)) {
                *result = static_cast<long>(link_->findAppId(kPrograms[which].linkName));
                return true;
            }
        }
        return false;
    }
    case IPC_START_APP:
    case IPC_START_APP_WAIT: {
        std::string text;
        if (!bridgeRecordText(record, text)) return false;
        return startProgram(record, text, result);
    }
    default: return false;
    }
}

// An answer of 1 mostly means that the work was queued, not that it has been done; its outcome is
// not reported through this result. An answer of 0 means the command was refused.
long CComLink::commandTo(outsideProgram which, WORD code, ipcRecord* record) {
    std::string text;
    switch (which) {
    case OUTSIDE_SIMULATOR: {
        if (!userInterface_ || !dummies_[OUTSIDE_SIMULATOR]) return 0;
        if (code != IPC_COMMAND || !bridgeRecordText(record, text)) return 0;
        // The latest sender of a command becomes the one that hears the simulator's events.
        simulatorRequester_ = record->sender;
        // Only the first word is used, as the file to load; quotes let a path contain blanks.
        const std::vector<std::string> words = split(text, " \t", "\"");
        if (words.empty() || words[0].empty()) return 0;
        pendingData data;
        data.first = pathName(words[0]).path;
        return postData(OUTSIDE_SIMULATOR, COMLINK_LOAD_SIMULATION, std::move(data)) ? 1 : 0;
    }
    case OUTSIDE_VIEWER: {
        if (!userInterface_ || !dummies_[OUTSIDE_SIMULATOR]) return 0;
        // With the simulator up, a record that is no command, or one that finds no link object, is
        // still answered with 1 although nothing is sent.
        if (code != IPC_COMMAND || !ipcLink_) return 1;
        if (!bridgeRecordText(record, text)) return 0;
        pendingData data;
        data.first = text;
        // Posted to the simulator's window, so it keeps its place among the file loads and events
        // queued there.
        postData(OUTSIDE_SIMULATOR, COMLINK_SEND_TO_VIEWER, std::move(data));
        return 1;
    }
    case OUTSIDE_OPTIMIZER: {
        if (!optimizer_ || !dummies_[OUTSIDE_OPTIMIZER]) return 0;
        if (code != IPC_COMMAND || !bridgeRecordText(record, text)) return 0;
        optimizerRequester_ = record->sender;
        // The text is two lines: "File Open" and then /work/a.opt queues /work/a.opt. Any other
        // first line is refused, but its sender has already been noted as the requester.
        const std::vector<std::string> lines = split(text, "\r\n", nullptr);
        if (lines.size() < 2 || !plat::equalNoCase(lines[0], "File Open")) return 0;
        pendingData data;
        data.first = lines[1];
        return postData(OUTSIDE_OPTIMIZER, COMLINK_OPEN_OPTIMIZER_FILE, std::move(data)) ? 1 : 0;
    }
    case OUTSIDE_MODEL_EDITOR:
    case OUTSIDE_STIMULUS_EDITOR: {
        // The editors need only the window here, because each command obtains an interface of its
        // own when it runs.
        if (!makeDummy(which)) return 0;
        if (code != IPC_COMMAND || !bridgeRecordText(record, text)) return 0;
        pendingData data;
        data.first = text;
        const comLinkRequest request =
            which == OUTSIDE_MODEL_EDITOR ? COMLINK_MODEL_EDITOR_COMMAND : COMLINK_STIMULUS_EDITOR_COMMAND;
        return postData(which, request, std::move(data)) ? 1 : 0;
    }
    default: return 0;
    }
}

// ---- Starting outside programs -------------------------------------------------------------------

bool CComLink::startProgram(ipcRecord* record, const std::string& text, long* result) {
    // False hands the start back to the bridge: the text does not parse, the program is none of
    // these, or the library or the window is missing. After true, *result is 0 for a start that
    // worked and comLinkStartRefused for one that did not.
    std::string program;
    std::string arguments;
    if (!parseStart(text, program, arguments)) return false;
    const int found = programOfStart(program);
    if (found < 0) return false;
    const auto which = static_cast<outsideProgram>(found);
    // Without the simulator family's library the bridge starts the program as any other.
    if (!outside_ || !outside_->present()) return false;
    const bool editor = which == OUTSIDE_MODEL_EDITOR || which == OUTSIDE_STIMULUS_EDITOR;
    // An editor's window is made on demand, while the simulator's and the optimizer's must already
    // exist.
    if (editor ? !makeDummy(which) : !dummies_[which]) return false;
    // Stored before the start below, with a blank on either side of the arguments.
    if (!arguments.empty()) setStartCmdLine(kPrograms[which].label, (" " + arguments + " ").c_str());

    // Started now, so that a program the outside library refuses to start is the answer to the
    // program that asked, rather than a program it waits for in vain.
    requester(which) = record->sender;
    long refused = 0;
    switch (which) {
    case OUTSIDE_SIMULATOR: refused = startSimulator(); break;
    case OUTSIDE_OPTIMIZER: refused = startOptimizer(); break;
    default: refused = startEditor(which); break;
    }
    // A program whose start was refused must not receive later events or commands.
    if (refused) requester(which) = 0;
    *result = refused;
    return true;
}

long CComLink::startSimulator() {
    // The simulator and the viewer are opened and closed as one link, so both windows must exist
    // before anything starts.
    if (!makeDummy(OUTSIDE_SIMULATOR) || !makeDummy(OUTSIDE_VIEWER)) return comLinkStartRefused;
    if (!userInterface_) {
        std::unique_ptr<wKelborUserInterface> ui = outside_->userInterface();
        // Kept in userInterface_ only once start() has succeeded. A held object marks the link as
        // open, so a failed start leaves the next one free to try from the beginning.
        if (!ui || ui->start() != 0) return comLinkStartRefused;
        userInterface_ = std::move(ui);
        link_->registerApp(kPrograms[OUTSIDE_SIMULATOR].linkName, dummies_[OUTSIDE_SIMULATOR]);
        link_->registerApp(kPrograms[OUTSIDE_VIEWER].linkName, dummies_[OUTSIDE_VIEWER]);
        // Neither the simulation object nor the link object is required; without them the start
        // still succeeds and their users test for null.
        if (!simObject_) simObject_ = outside_->simObject();
        if (!ipcLink_) createIpcLink();
        return 0;
    }
    // The second interface lives only for this call; userInterface_ goes on holding the link.
    if (simulatorId() != 0) {
        // Brings the running simulator up again.
        std::unique_ptr<wKelborUserInterface> again = outside_->userInterface();
        if (!again || again->start() != 0) return comLinkStartRefused;
    }
    return 0;
}

long CComLink::startOptimizer() {
    if (!makeDummy(OUTSIDE_OPTIMIZER)) return comLinkStartRefused;
    if (!optimizer_) {
        // Unlike the editors' interfaces, this one is kept, since openOptimizerFile and the
        // optimizer's callback work with it until closeOtherLink.
        optimizer_ = outside_->optimizer();
        if (!optimizer_) return comLinkStartRefused;
        optimizer_->open("", "");
        link_->registerApp(kPrograms[OUTSIDE_OPTIMIZER].linkName, dummies_[OUTSIDE_OPTIMIZER]);
        return 0;
    }
    // A further start opens the optimizer again only while it is still registered.
    if (link_->findAppId(kPrograms[OUTSIDE_OPTIMIZER].linkName) != 0) optimizer_->open("", "");
    return 0;
}

long CComLink::startEditor(outsideProgram which) {
    if (!makeDummy(which)) return comLinkStartRefused;
    // Stays -1 when no interface is obtained, so that case and a failed start() end in the same
    // refusal.
    int started = -1;
    if (which == OUTSIDE_MODEL_EDITOR) {
        if (std::unique_ptr<wSchShaperyInterface> editor = outside_->modelEditor()) started = editor->start();
    } else if (std::unique_ptr<wSchWavorInterface> editor = outside_->stimulusEditor()) {
        started = editor->start();
    }
    if (started != 0) return comLinkStartRefused;
    // Started again while registered: one entry is enough.
    const DWORD id = dummies_[which];
    if (link_->findAppId(kPrograms[which].linkName) != id) link_->registerApp(kPrograms[which].linkName, id);
    return 0;
}

void CComLink::createIpcLink() {
    ipcLink_ = outside_->ipcLink();
    if (ipcLink_) advise();
}

// May be called repeatedly: it does nothing once listening. After a failure advised_ stays false,
// so loadSimulationFile and sendToViewer try again. The cookie is kept because unadvise needs it.
void CComLink::advise() {
    if (!ipcLink_ || advised_) return;
    long cookie = 0;
    if (ipcLink_->advise(this, kAllEvents, &cookie) == 0) {
        advised_ = true;
        adviseCookie_ = cookie;
    }
}

// ---- Files, events and commands ------------------------------------------------------------------

void CComLink::loadSimulationFile(const std::string& path) {
    // Kept because simObjectCallback is given only bits and has to name the file itself.
    simulationFile_ = path;
    if (simObject_) {
        // The callback is off while the file loads, so events raised by the load itself are not
        // reported, and is set again afterwards.
        simObject_->setEventCallback(nullptr, 0, nullptr);
        simObject_->load(path.c_str(), 1);
        simObject_->setEventCallback(simObjectCallback, kSimEventMask, this);
    }
    if (ipcLink_ && !advised_) advise();
    if (userInterface_) {
        // showFile stands between prepareForFile and finishFile; keep the three in this order.
        userInterface_->prepareForFile();
        userInterface_->showFile(path.c_str());
        userInterface_->finishFile(0);
    }
}

void CComLink::simObjectCallback(unsigned bits, void* context) {
    auto* self = static_cast<CComLink*>(context);
    // With a link object its events tell the same, in more words.
    if (!self || self->ipcLink_) return;
    int value = -1;
    // Bit 1 wins over bit 2, so bits 3 report 0. The values 0 and 2 are those handleSimEvent sends
    // for results and for a stop.
    if (bits & 1) {
        value = 0;
    } else if (bits & 2) {
        value = 2;
    }
    if (value < 0) return;
    self->link_->postToolStatusAs(self->dummies_[OUTSIDE_SIMULATOR], self->simulatorRequester_,
                                  quoted(self->simulationFile_), value);
}

void CComLink::notifyChange(long kind) {
    if (kind == kEventEnded) {
        // Posted rather than run here, because ending the link releases the link object that may
        // be making this very call.
        postRequest(OUTSIDE_SIMULATOR, COMLINK_END_LINK, static_cast<LPARAM>(dummies_[OUTSIDE_SIMULATOR]));
        return;
    }
    if (!ipcLink_) return;
    pendingData event;
    event.kind = kind;
    // The texts are copied now: when the posted request runs, the link object may be gone or hold
    // other texts.
    event.first = ipcLink_->firstText();
    event.second = ipcLink_->secondText();
    postData(OUTSIDE_SIMULATOR, COMLINK_SIM_EVENT, std::move(event));
}

void CComLink::handleSimEvent(const pendingData& event) {
    const DWORD simulator = dummies_[OUTSIDE_SIMULATOR];
    switch (event.kind) {
    case kEventResults:
    case kEventStopped:
    case kEventMarkers: {
        // Once one of these events has been passed on, the later ones are swallowed until a start
        // event clears loading_. After a start, events 3 and then 6 send only the status for 3. An
        // event without a second text is dropped and does not set the flag.
        if (loading_ || event.second.empty()) return;
        loading_ = true;
        // Event 3 becomes 0, event 6 becomes 2 and event 8 becomes 3.
        const int value = event.kind == kEventResults ? 0 : event.kind == kEventStopped ? 2 : 3;
        link_->postToolStatusAs(simulator, simulatorRequester_, quoted(event.second), value);
        return;
    }
    case kEventStarted:
        // The link may have been closed between the posting of the event and now.
        if (!ipcLink_) return;
        loading_ = false;
        // A first text of /w/a.dat is sent as StartOstleFile "/w/a.dat".
        link_->postAs(simulator, IPC_COMMAND, "StartOstleFile " + quoted(event.first), simulatorRequester_);
        return;
    case kEventTraces:
        if (!ipcLink_) return;
        // Comes from the viewer's id but goes to the simulator's requester, as the viewer has none
        // of its own.
        link_->postAs(dummies_[OUTSIDE_VIEWER], IPC_COMMAND, "OKtoAddTraces " + quoted(event.first),
                      simulatorRequester_);
        return;
    default: return;
    }
}

void CComLink::sendToViewer(const std::string& text) {
    // Tries once more to listen if an earlier attempt failed; otherwise it returns at once.
    advise();
    if (ipcLink_) ipcLink_->sendToViewer(text.c_str());
}

void CComLink::openOptimizerFile(const std::string& path) {
    // Kept for the callback, which quotes it in the OPTPARAM command.
    optimizerFile_ = path;
    if (!optimizer_) return;
    // As with the simulation object, the callback is off while the file opens.
    optimizer_->setEventCallback(nullptr, 0, nullptr);
    optimizer_->open(path.c_str(), path.c_str());
    optimizer_->setEventCallback(optimizerCallback, 0, this);
}

void CComLink::optimizerCallback(int kind, void* context) {
    auto* self = static_cast<CComLink*>(context);
    if (!self) return;
    // Kind 1 tells the requester about the file last opened. Kind 2 ends the link, but only when
    // somebody asked for the optimizer.
    if (kind == 1) {
        self->link_->postAs(self->dummies_[OUTSIDE_OPTIMIZER], IPC_COMMAND, "OPTPARAM " + quoted(self->optimizerFile_),
                            self->optimizerRequester_);
    } else if (kind == 2 && self->optimizerRequester_ != 0) {
        // Posted because closeOtherLink destroys the optimizer object, which must not happen
        // inside its own callback.
        self->postRequest(OUTSIDE_OPTIMIZER, COMLINK_END_LINK, static_cast<LPARAM>(self->dummies_[OUTSIDE_OPTIMIZER]));
    }
}

void CComLink::modelEditorCommand(const std::string& text) {
    std::unique_ptr<wSchShaperyInterface> editor = outside_->modelEditor();
    if (!editor) return;
    // The first line is the command and the second a name. Copying takes two lines more and passes
    // the name last: lines Part Copy_Part, x, a, b call copyPart with a, b, x. Unknown commands
    // and a copy with fewer than four lines do nothing.
    const std::vector<std::string> lines = split(text, "\r\n", "\"");
    if (lines.size() < 2) return;
    const std::string& command = lines[0];
    const char* name = lines[1].c_str();
    if (plat::equalNoCase(command, "File OpenLib")) {
        editor->openLibrary(name);
    } else if (plat::equalNoCase(command, "File SaveAsLib")) {
        editor->saveLibraryAs(name);
    } else if (plat::equalNoCase(command, "Part Get_Part")) {
        editor->getPart(name, 2);
    } else if (plat::equalNoCase(command, "Part Create_Part")) {
        editor->createPart(name, 2);
    } else if (plat::equalNoCase(command, "Part Copy_Part") && lines.size() >= 4) {
        editor->copyPart(lines[2].c_str(), lines[3].c_str(), name, 2);
    }
}

void CComLink::stimulusEditorCommand(const std::string& text) {
    // The text goes on whole and unparsed, unlike the model editor's.
    if (std::unique_ptr<wSchWavorInterface> editor = outside_->stimulusEditor()) editor->command(text.c_str());
}

// ---- Ending links --------------------------------------------------------------------------------

void CComLink::endLink(outsideProgram which) {
    // Ending either of these two ends both, since they share one link.
    if (which == OUTSIDE_SIMULATOR || which == OUTSIDE_VIEWER) {
        closeSimulatorLink();
    } else {
        closeOtherLink(which);
    }
}

// Each part is tested before it is released, so closing a link that is already closed does no
// harm; the destructor and dummyClosed rely on this. The dummies' handles must still be set, as
// removeApp finds the entries by them.
void CComLink::closeSimulatorLink() {
    if (userInterface_) {
        link_->removeApp(dummies_[OUTSIDE_SIMULATOR]);
        link_->removeApp(dummies_[OUTSIDE_VIEWER]);
        userInterface_.reset();
    }
    if (simObject_) {
        // The callback's context is this object, so it is taken off before the simulation object
        // is let go.
        simObject_->setEventCallback(nullptr, 0, nullptr);
        simObject_.reset();
    }
    // Listening ends while the link object still exists, with the cookie that advise stored.
    if (ipcLink_ && advised_) ipcLink_->unadvise(adviseCookie_);
    advised_ = false;
    adviseCookie_ = 0;
    ipcLink_.reset();
    simulatorRequester_ = 0;
}

void CComLink::closeOtherLink(outsideProgram which) {
    // For an editor this and the cleared requester are all there is to do, since no editor object
    // is kept.
    link_->removeApp(dummies_[which]);
    if (which == OUTSIDE_OPTIMIZER && optimizer_) {
        optimizer_->setEventCallback(nullptr, 0, nullptr);
        optimizer_.reset();
    }
    requester(which) = 0;
}

void CComLink::requesterGone(DWORD id) {
    // Id 0 means nobody and would match every program that has no requester.
    if (id == 0) return;
    for (outsideProgram which : {OUTSIDE_SIMULATOR, OUTSIDE_OPTIMIZER, OUTSIDE_MODEL_EDITOR, OUTSIDE_STIMULUS_EDITOR}) {
        if (requester(which) == id && dummies_[which]) {
            // Posted, so the link ends after the disconnect now being handled, and the table is
            // not changed in the middle of it. The viewer is not in the list because it goes with
            // the simulator.
            postRequest(which, COMLINK_END_LINK, static_cast<LPARAM>(dummies_[which]));
        }
    }
}

void CComLink::dummyClosed(HWND dummy) {
    const int which = programOfDummy(dummy);
    // The window was already given up, for instance when the simulator and the viewer were both
    // closed and the other request ran first.
    if (which < 0) return;
    if (which == OUTSIDE_SIMULATOR || which == OUTSIDE_VIEWER) {
        // The link is closed before the windows go, because removeApp needs their handles.
        closeSimulatorLink();
        destroyDummy(OUTSIDE_SIMULATOR);
        destroyDummy(OUTSIDE_VIEWER);
        return;
    }
    closeOtherLink(static_cast<outsideProgram>(which));
    destroyDummy(static_cast<outsideProgram>(which));
}

// ---- Files held by outside programs --------------------------------------------------------------

const char* CComLink::programOfFile(const std::string& path) {
    // Goes by the extension alone, in any letter case: A.LIB gives "Parts". The names returned are
    // those registered with the link, so ownerOf can look them up directly.
    pathName p;
    p.assignRaw(path);
    std::string ext;
    p.extension(ext);
    if (plat::equalNoCase(ext, "lib")) return "Parts";
    if (plat::equalNoCase(ext, "stl")) return "Wavor";
    if (plat::equalNoCase(ext, "opt")) return "Optimizer";
    return nullptr;
}

// Gives 0 both for a file of no outside program and for one whose program is not registered.
DWORD CComLink::ownerOf(const std::string& path) {
    const char* program = programOfFile(path);
    return program ? link_->findAppId(program) : 0;
}

DWORD CComLink::lockHolder(const std::string& path, int mode) {
    // Other kinds of file are turned away before their lock is looked at.
    if (!programOfFile(path)) return 0;
    fileLock probe(path.c_str());
    const int state = probe.state();
    // Writing (bit 2 of the mode) conflicts with any reader or writer, reading only with a writer.
    // Mode 1 therefore ignores read locks, while modes 2 and 3 do not.
    const int conflicting =
        (mode & 2) ? (FLS_READ | FLS_OTHERS_READ | FLS_WRITE | FLS_OTHER_WRITES) : (FLS_WRITE | FLS_OTHER_WRITES);
    // The lock does not tell who holds it, so the holder is taken to be the registered program for
    // that extension. If none is registered the result is 0 even when the lock conflicts.
    return (state & conflicting) ? ownerOf(path) : 0;
}

// Finds the outside program that has the file marked as modified. An `id` of 0 accepts any owner;
// otherwise the owner must be that id. *bits is 1 exactly when an owner is returned, and 0 in
// every other case.
DWORD CComLink::modifyHolder(DWORD id, const std::string& path, int* bits) {
    *bits = 0;
    if (!programOfFile(path)) return 0;
    fileLock probe(path.c_str());
    if ((probe.state() & (FLS_MODIFY | FLS_OTHER_MODIFIES)) == 0) return 0;
    const DWORD owner = ownerOf(path);
    if (owner == 0 || (id != 0 && id != owner)) return 0;
    *bits = 1;
    return owner;
}
