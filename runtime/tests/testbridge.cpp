// The test bridge: what the suite's programs need of the application bridge, for the bridge tests.
// It connects programs (link version 117707, unique names "name;N"), finds them, forwards one-way
// records to them, starts programs with PARENT set to the asker's id, and answers the test codes of
// bridgekit.h. Every record it receives is written to its journal (kJournal reads it). It ends on
// WM_CLOSE to its window, and by itself after a minute.
#include "platform/base/instance.h"
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/system.h"
#include "platform/base/xproc.h"
#include "runtime/tests/bridgekit.h"
#include "runtime/tokenizer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>
#include <vector>

using namespace bridgekit;

namespace {

struct appEntry {
    std::string name;  // "name;N"
    int instance = 0;
    DWORD id = 0;
};

// Latest connection first; an entry stays until its program sends IPC_DISCONNECT.
std::vector<appEntry> table;
std::string journal;
int startShow = 0;
std::string startArgs;

std::string baseName(const std::string& unique) { return unique.substr(0, unique.rfind(';')); }

bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::string hex(unsigned long v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%lx", v);
    return buf;
}

// Copies the record into a new slot, hands that slot to the target and posts its offset. The
// result is 0 when the target is not in the table, no slot was given or the post failed.
long forward(WORD code, ipcRecord* r) {
    const DWORD target = r->target;
    bool known = false;
    for (const appEntry& e : table) known = known || e.id == target;
    ipcRecord* copy = known ? ipcSlotAlloc(0) : nullptr;
    long result = 0;
    if (copy) {
        *copy = *r;
        // The whole-record copy above also took these two values from the sender's slot, so they
        // are cleared for the new one.
        copy->reply = 0;
        copy->link = 0;
        ipcSlotHandOver(copy, target);
        result = PostMessage(target, bridgeLink().messageId, code, ipcSlotOffset(copy));
        // After a failed post no receiver will free the slot, so it is freed here; after a good
        // one the copy is left to the target.
        if (!result) ipcSlotFree(copy);
    }
    // A record that goes nowhere leaves its file to nobody else.
    if (!result) bridgeDropSpilledText(r);
    journal += "fwd " + std::to_string(code) + " " + hex(target) + " " + std::to_string(result) + "\n";
    return result;
}

// Expects "name version" and refuses another link version. The new instance number is one above
// the highest in use for that name, without regard to case: beside "Edit;0" and "Edit;2" the next
// is "Edit;3", and a first program gets 0.
long connectApp(ipcRecord* r, const std::string& text) {
    char name[256] = {};
    int version = 0;
    if (std::sscanf(text.c_str(), "%255s %d", name, &version) != 2 || version != bridgeLinkVersion) return 0;
    int instance = -1;
    for (const appEntry& e : table) {
        if (sameText(baseName(e.name), name) && e.instance > instance) instance = e.instance;
    }
    appEntry e;
    e.instance = instance + 1;
    e.name = std::string(name) + ";" + std::to_string(e.instance);
    e.id = r->sender;
    // Inserted in front because findApp takes the first match, so a bare name finds the program
    // that connected last.
    table.insert(table.begin(), e);
    writeReply(r, hex(e.id) + " " + e.name);
    return 1;
}

// A name with ";" must match a whole unique name, one without it matches any instance. Returns 0
// when there is none.
DWORD findApp(const std::string& name) {
    const bool exact = name.find(';') != std::string::npos;
    for (const appEntry& e : table) {
        if (sameText(exact ? e.name : baseName(e.name), name)) return e.id;
    }
    return 0;
}

// Returns 2 when the text has no show number, folder or program, otherwise what the start itself
// returns.
long startProgram(ipcRecord* r, const std::string& text, bool wait) {
    int show = 0;
    char folder[1000] = {};
    int pos = 0;
    // Skips the opening quote, reads the folder up to the next quote, drops that quote and stores
    // in pos where the arguments begin. For 1 "/tmp/a" prog this gives pos 11. Without a closing
    // quote %n is not reached and pos stays 0, which is why it is tested as well as the count.
    if (std::sscanf(text.c_str(), "%d %*[\"] %999[^\"] %*c %n", &show, folder, &pos) < 2 || pos == 0) return 2;
    tokenizer words(text.c_str() + pos, " \t", 1, "\"");
    plat::StartOptions options;
    for (int i = 0; i < words.count; ++i) options.arguments.push_back(words.getToken(i));
    if (options.arguments.empty()) return 2;
    options.folder = folder;
    options.environment.push_back("PARENT=" + hex(r->sender));
    options.showCommand = show ? SW_SHOWNORMAL : SW_SHOWMINIMIZED;
    options.readyTimeoutMs = wait ? 30000 : -1;
    plat::Process program;
    return program.start(options);
}

class testBridge : public ipc {
public:
    explicit testBridge(HWND window) : ipc("Workspace Manager", window, nullptr, 0, 0) {}

    // Writes the journal first, then forwards a record that names a target; the codes in the
    // switch are answered for target 0.
    long handle(WORD code, ipcRecord* r) override {
        const std::string text = recordText(r);
        // Reading the journal is not logged, so a reader does not change what it reads.
        if (code != kJournal) {
            journal += std::to_string(code) + " " + hex(r->target) + " " + hex(r->sender) + " " +
                       std::to_string(r->reply) + " " + std::to_string(r->textLength) + " " +
                       (text.size() > 200 ? "#" + describe(r->textLength, text) : text) + "\n";
        }
        if (r->target != 0) {
            if (r->reply == -1) r->reply = 0;  // the sender frees its own slot
            return forward(code, r);
        }
        switch (code) {
        case IPC_CONNECT: return connectApp(r, text);
        // Answers 1 even when the sender was not in the table.
        case IPC_DISCONNECT: std::erase_if(table, [&](const appEntry& e) { return e.id == r->sender; }); return 1;
        case IPC_FIND_APP: return findApp(text);
        case IPC_APP_NAME: {
            const DWORD id = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 16));
            for (const appEntry& e : table) {
                if (e.id == id) {
                    writeReply(r, e.name);
                    return 1;
                }
            }
            return 0;
        }
        case IPC_START_APP:
        case IPC_START_APP_WAIT: return startProgram(r, text, code == IPC_START_APP_WAIT);
        case kStartInfo: writeReply(r, "show=" + std::to_string(startShow) + " args=" + startArgs); return 1;
        default: {
            long result = 0;
            return answerTestCode(code, r, text, journal, result) ? result : 0;
        }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    startShow = plat::takeStartupShowCommand();
    // Joined with "|" so that an argument containing blanks can still be told from two arguments.
    for (int i = 1; i < argc; ++i) startArgs += (i > 1 ? "|" : "") + std::string(argv[i]);
    if (plat::connectProcesses() != 0) return 10;
    plat::SingleInstance instance(bridgeProgramName);
    // A later copy ends with success and leaves the work to the first.
    if (!instance.first()) return 0;
    bridgeLink().ownId = 0;
    const HWND window = makeLinkWindow(bridgeWindowClass, bridgeWindowTitle, programWindowProc);
    if (!window) return 11;
    testBridge link(window);
    handler = [&link](WORD code, ipcRecord* r) { return link.handle(code, r); };
    if (!ipcSlotsAreOpen()) return 12;
    SetTimer(window, 1, 60000, nullptr);
    // Comes after the handler is set and the slots are open, so that a program finding the window
    // can be answered at once.
    if (!plat::publishWindow(window)) return 13;
    const int code = plat::runMessageLoop();
    // The handler refers to `link`, a local of main, so it is cleared before that object goes.
    handler = nullptr;
    return code;
}
