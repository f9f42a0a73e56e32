// The request core of the bridge in the test's own process, on the real transport: the shared
// slots, the registered message, the bridge's receiving window found by class and title. Fake
// clients are windows of this process; a request is sent "as" one of them by lending it the
// link's own id for the send, and the one-way records forwarded to it are written to its journal.
#pragma once

#include "bridge/ipcdes.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "runtime/bridgeclient.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bridgecore {

inline std::string hexOf(DWORD id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%lx", static_cast<unsigned long>(id));
    return buf;
}

// The window procedure of a stand-in client: every record it receives goes into the fixture's
// journal as "<code> <sender> <text>", and a close request (WM_SYSCOMMAND) is counted. The client
// receives as itself (its handle is its id while the message is handled).
inline LRESULT journalingClientProc(std::map<HWND, std::vector<std::string>>* journal, std::map<HWND, int>* closes,
                                    HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const DWORD saved = bridgeLink().ownId;
    bridgeLink().ownId = hwnd;
    ipcRecord* record = nullptr;
    WORD code = 0;
    LRESULT result = 0;
    if (bridgeReceive(msg, wParam, lParam, &record, &code)) {
        if (record && journal)
            (*journal)[hwnd].push_back(std::to_string(code) + " " + hexOf(record->sender) + " " +
                                       std::string(record->text));
        bridgeReleaseRecord(record);
        result = 1;
    } else if (msg == WM_SYSCOMMAND && closes) {
        (*closes)[hwnd]++;
    } else {
        result = DefWindowProc(hwnd, msg, wParam, lParam);
    }
    bridgeLink().ownId = saved;
    return result;
}

struct posted {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class CoreTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        plat::resetWindowsForTests();
        bridgeLink() = bridgeLinkState();
        current = this;
        WNDCLASS mainClass;
        mainClass.lpfnWndProc = mainProc;
        mainClass.lpszClassName = "CoreTestMain";
        RegisterClass(&mainClass);
        WNDCLASS bridgeClass;
        bridgeClass.lpfnWndProc = bridgeProc;
        bridgeClass.lpszClassName = bridgeWindowClass;
        RegisterClass(&bridgeClass);
        WNDCLASS clientClass;
        clientClass.lpfnWndProc = clientProc;
        clientClass.lpszClassName = "CoreTestClient";
        RegisterClass(&clientClass);
        mainWindow = CreateWindow("CoreTestMain", "main", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        bridgeWindow = CreateWindow(bridgeWindowClass, bridgeWindowTitle, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        link = std::make_unique<ipcDes>(bridgeWindow, mainWindow, &table, &lines, &connectedOnce);
        ASSERT_TRUE(ipcSlotsAreOpen());
    }

    void TearDown() override {
        link.reset();
        ipcSlotsClose();
        bridgeLink() = bridgeLinkState();
        plat::resetWindowsForTests();
        current = nullptr;
    }

    HWND newClient() { return CreateWindow("CoreTestClient", "client", 0, 0, 0, 0, 0, 0, 0, 0, nullptr); }

    // A request as `as`; the reply's text into `reply` when given.
    long ask(HWND as, WORD code, const std::string& text, std::string* reply = nullptr, unsigned capacity = 1000) {
        const DWORD saved = bridgeLink().ownId;
        bridgeLink().ownId = as;
        std::vector<char> buffer(capacity + 1, '\0');
        unsigned length = capacity;
        const long r = bridgeRequest(code, text.c_str(), 0, buffer.data(), &length);
        bridgeLink().ownId = saved;
        if (reply) *reply = std::string(buffer.data(), std::min(length, capacity)).c_str();
        return r;
    }
    long post(HWND as, WORD code, const std::string& text, DWORD target) {
        const DWORD saved = bridgeLink().ownId;
        bridgeLink().ownId = as;
        const long r = bridgePost(code, text.c_str(), target);
        bridgeLink().ownId = saved;
        return r;
    }
    // Connects a new fake client as `name`; its window.
    HWND connect(const std::string& name, std::string* unique = nullptr) {
        HWND w = newClient();
        std::string reply;
        EXPECT_EQ(1, ask(w, IPC_CONNECT, name + " 117707", &reply)) << name;
        EXPECT_EQ(hexOf(w), reply.substr(0, reply.find(' ')));
        if (unique) *unique = reply.substr(reply.find(' ') + 1);
        return w;
    }
    static std::string file(const std::string& path, int n) { return "\"" + path + "\" " + std::to_string(n); }
    void pump() { plat::pumpPending(); }
    int freeSlots() const {
        const unsigned char* map = ipcSlotBase();
        int n = 0;
        for (int i = 0; map && i < ipcSlotCount; ++i) n += map[i] == 1;
        return n;
    }
    int mainMessages(const char* name) const {
        const UINT msg = RegisterWindowMessage(name);
        int n = 0;
        for (const posted& p : mainLog) n += p.msg == msg;
        return n;
    }

    static LRESULT mainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (current && msg >= 0xC000) current->mainLog.push_back({msg, wParam, lParam});
        if (current && msg == WM_SYSCOMMAND) {
            current->mainLog.push_back({msg, wParam, lParam});
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    static LRESULT bridgeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        const DWORD saved = bridgeLink().ownId;
        bridgeLink().ownId = 0;
        ipcRecord* record = nullptr;
        WORD code = 0;
        LRESULT result = 0;
        if (bridgeReceive(msg, wParam, lParam, &record, &code)) {
            if (record && current) result = current->link->handleRequest(code, record);
            bridgeReleaseRecord(record);
        } else {
            result = DefWindowProc(hwnd, msg, wParam, lParam);
        }
        bridgeLink().ownId = saved;
        return result;
    }
    static LRESULT clientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        return journalingClientProc(current ? &current->journal : nullptr, current ? &current->closes : nullptr, hwnd,
                                    msg, wParam, lParam);
    }

    static inline CoreTest* current = nullptr;
    HWND mainWindow = 0;
    HWND bridgeWindow = 0;
    appTable table;
    monitorList lines;
    int connectedOnce = -1;
    std::unique_ptr<ipcDes> link;
    std::vector<posted> mainLog;
    std::map<HWND, std::vector<std::string>> journal;
    std::map<HWND, int> closes;
};

}  // namespace bridgecore
