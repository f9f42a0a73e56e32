// libFuzzer target for the bridge's request handler: any bytes as a run of requests from eight
// programs. Each request is three bytes (code, sender, target) and a text up to the next line end.
// Starting programs and changing the environment are left out (they act outside the process).
// After each request the table must hold: every entry named, one activity line an entry, and a
// holder of read and write alone with its file.
#include "bridge/ipcdes.h"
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

const WORD kCodes[] = {IPC_CONNECT, IPC_DISCONNECT, IPC_FIND_APP, IPC_APP_NAME, IPC_WATCH_APP, IPC_FILE_OPEN,
                       IPC_FILE_HOLDER, IPC_FILE_CLOSE, IPC_FILE_SET_FLAGS, IPC_FILE_CLEAR_FLAGS,
                       IPC_FILE_QUERY_FLAGS, IPC_COMMAND, IPC_APP_ALIVE, IPC_CHILD_STARTED, 0};

struct world {
    appTable table;
    monitorList lines;
    int connectedOnce = 0;
    std::unique_ptr<ipcDes> link;
    std::string folder = plat::tempFolder() + "/bridge-fuzzXXXXXX";
    world() {
        if (::mkdtemp(folder.data())) plat::putEnv(plat::kRuntimeFolderVariable, folder);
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
    w.table.clear();
    w.lines.clear();
    std::size_t i = 0;
    while (i + 3 <= size) {
        const WORD code = kCodes[data[i] % (sizeof kCodes / sizeof kCodes[0])];
        const DWORD sender = 1 + data[i + 1] % 8;
        const DWORD target = data[i + 2] % 4 == 0 ? 1 + data[i + 2] % 8 : 0;
        i += 3;
        std::size_t end = i;
        while (end < size && data[end] != '\n') ++end;
        auto record = std::make_unique<ipcRecord>();
        std::memset(record.get(), 0, sizeof(ipcRecord));
        record->target = target;
        record->sender = sender;
        record->reply = (code == IPC_CHILD_STARTED) ? -1 : ipcInlineLimit;
        const std::size_t n = std::min(end - i, sizeof record->text - 1);
        std::memcpy(record->text, data + i, n);
        w.link->handleRequest(code, record.get());
        if (record->reply > ipcInlineLimit) std::abort();
        check(w.table, w.lines);
        i = end + 1;
    }
    if (size > 0 && data[0] == 0xFF) w.link->checkWindows();
    check(w.table, w.lines);
    return 0;
}
