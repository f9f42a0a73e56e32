// libFuzzer target for the bridge's request handler: any bytes as a run of requests from eight
// programs. Each request is three bytes (code, sender, target) and a text up to the next line end.
// Starting programs and changing the environment are left out (they act outside the process), but
// for the outside programs of the simulator family, which stand-ins that always start play here:
// starts of theirs, records to their ids and their events are part of the run, and the posted
// requests they cause run after each request.
// After each request the table must hold: every entry named, one activity line an entry, and a
// holder of read and write alone with its file.
#include "bridge/comlink.h"
#include "bridge/ipcdes.h"
#include "platform/base/msgloop.h"
#include "platform/base/runtimedir.h"
#include "platform/base/system.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Not a request: the simulator's link object tells of an event.
constexpr WORD kEvent = 0xFFFF;

const WORD kCodes[] = {
    IPC_CONNECT,          IPC_DISCONNECT,     IPC_FIND_APP,   IPC_APP_NAME,       IPC_WATCH_APP,
    IPC_FILE_OPEN,        IPC_FILE_HOLDER,    IPC_FILE_CLOSE, IPC_FILE_SET_FLAGS, IPC_FILE_CLEAR_FLAGS,
    IPC_FILE_QUERY_FLAGS, IPC_COMMAND,        IPC_APP_ALIVE,  IPC_CHILD_STARTED,  0,
    IPC_START_APP,        IPC_START_APP_WAIT, kEvent};
const char* const kOutsideNames[] = {"kelbor",   "KelborAD.exe", "C:\\x\\gavrin", "ostle",
                                     "optimize", "parts",        "/x/Shapery",    "wavor"};

// Outside programs that start and accept everything; the simulator's link object's texts are the
// last request's text.
std::string lastText;
struct noUi : wKelborUserInterface {
    int start() override { return 0; }
    void prepareForFile() override {}
    void showFile(const char*) override {}
    void finishFile(int) override {}
};
struct noSim : wSimObjInterface {
    int load(const char*, int) override { return 0; }
    void setEventCallback(wavebridge::simEventCallback, unsigned, void*) override {}
};
struct noOptimizer : wOptimizerInterface {
    int open(const char*, const char*) override { return 0; }
    void setEventCallback(wavebridge::optimizerEventCallback, int, void*) override {}
};
struct noModelEditor : wSchShaperyInterface {
    int start() override { return 0; }
    int openLibrary(const char*) override { return 0; }
    int saveLibraryAs(const char*) override { return 0; }
    int getPart(const char*, int) override { return 0; }
    int createPart(const char*, int) override { return 0; }
    int copyPart(const char*, const char*, const char*, int) override { return 0; }
};
struct noStimulusEditor : wSchWavorInterface {
    int start() override { return 0; }
    int command(const char*) override { return 0; }
};
struct noLink : kelborIpcLinkObject {
    std::string firstText() override { return lastText; }
    std::string secondText() override { return lastText; }
    long sendToViewer(const char*) override { return 0; }
    long advise(kelborIpcSink*, long, long* cookie) override {
        *cookie = 1;
        return 0;
    }
    long unadvise(long) override { return 0; }
};
struct standIns : outsidePrograms {
    bool present() override { return true; }
    std::unique_ptr<wKelborUserInterface> userInterface() override { return std::make_unique<noUi>(); }
    std::unique_ptr<wSimObjInterface> simObject() override { return std::make_unique<noSim>(); }
    std::unique_ptr<wOptimizerInterface> optimizer() override { return std::make_unique<noOptimizer>(); }
    std::unique_ptr<wSchShaperyInterface> modelEditor() override { return std::make_unique<noModelEditor>(); }
    std::unique_ptr<wSchWavorInterface> stimulusEditor() override { return std::make_unique<noStimulusEditor>(); }
    std::unique_ptr<kelborIpcLinkObject> ipcLink() override { return std::make_unique<noLink>(); }
};

struct world {
    appTable table;
    monitorList lines;
    int connectedOnce = 0;
    std::unique_ptr<ipcDes> link;
    std::string folder = plat::tempFolder() + "/bridge-fuzzXXXXXX";
    world() {
        if (::mkdtemp(folder.data())) {
            plat::putEnv(plat::kRuntimeFolderVariable, folder);
            // The command lines kept for outside programs go to a registry of the run's own.
            plat::putEnv("KELBOR_REGISTRY_ROOT", folder + "/registry");
        }
        link = std::make_unique<ipcDes>(0, 0, &table, &lines, &connectedOnce);
    }
    ~world() {
        link.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void check(appTable& table, const monitorList& lines) {
    if (lines.lines().size() != table.size()) std::abort();
    for (const appEntry& e : table) {
        if (e.name.empty() || e.id == 0) std::abort();
        if (e.mode != 3) continue;
        for (const appEntry& other : table) {
            if (other.id != e.id && other.mode != 0 && other.holds(e.path.path)) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static world w;
    // A link of its own for every run: it keeps state beside the table.
    auto outside = std::make_unique<CComLink>(w.link.get(), std::make_unique<standIns>());
    if (!outside->setUp()) std::abort();
    CComLink* com = outside.get();
    w.link->setComLink(std::move(outside));
    plat::pumpPending();
    w.table.clear();
    w.lines.clear();
    std::size_t i = 0;
    while (i + 3 <= size) {
        const WORD code = kCodes[data[i] % (sizeof kCodes / sizeof kCodes[0])];
        const DWORD sender = 1 + data[i + 1] % 8;
        DWORD target = data[i + 2] % 4 == 0 ? 1 + data[i + 2] % 8 : 0;
        if (data[i + 2] % 4 == 1) target = com->dummyId(static_cast<outsideProgram>((data[i + 2] / 4) % OUTSIDE_COUNT));
        i += 3;
        std::size_t end = i;
        while (end < size && data[end] != '\n') ++end;
        std::string text(reinterpret_cast<const char*>(data + i), end - i);
        if (code == kEvent) {
            lastText = text;
            com->notifyChange(static_cast<long>(sender + (target & 3)));
            plat::pumpPending();
            check(w.table, w.lines);
            i = end + 1;
            continue;
        }
        if (code == IPC_START_APP || code == IPC_START_APP_WAIT) {
            // Only the outside programs: any other start would start a process.
            text = "1 \"/\" \"" + std::string(kOutsideNames[data[i - 1] % 8]) + "\" " + text;
        }
        auto record = std::make_unique<ipcRecord>();
        std::memset(record.get(), 0, sizeof(ipcRecord));
        record->target = target;
        record->sender = sender;
        record->reply = (code == IPC_CHILD_STARTED) ? -1 : ipcInlineLimit;
        const std::size_t n = std::min(text.size(), sizeof record->text - 1);
        std::memcpy(record->text, text.data(), n);
        w.link->handleRequest(code, record.get());
        plat::pumpPending();
        if (record->reply > ipcInlineLimit) std::abort();
        check(w.table, w.lines);
        i = end + 1;
    }
    if (size > 0 && data[0] == 0xFF) w.link->checkWindows();
    check(w.table, w.lines);
    return 0;
}
