// The bridge tests' world: a runtime folder and a temporary folder of the test's own (so tests that
// run side by side never meet), the test bridge and test peer of bridgekit.h as other processes,
// and this process as a client with a receiving window of its own.
#pragma once

#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/runtimedir.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"
#include "runtime/tests/bridgekit.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace bridgetest {

constexpr const char* kClientClass = "BridgeTestClient";

// This process's endpoint: writes one-way records to `journal` and answers requests with `answer`.
class testClient : public ipc {
public:
    explicit testClient(HWND window, const char* name = "Tester") : ipc(name, window, nullptr, 0, 0) {}
    long handle(WORD code, ipcRecord* r) override {
        if (r->reply == -1) {
            journal.push_back(std::to_string(code) + " " + std::to_string(r->sender) + " " +
                              bridgekit::describe(r->textLength, r->text));
            return 1;
        }
        return answer ? answer(code, r) : 0;
    }
    std::vector<std::string> journal;
    std::function<long(WORD, ipcRecord*)> answer;
};

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::resetWindowsForTests();
        sandbox = std::make_unique<testsupport::Sandbox>();  // the runtime folder among the rest
        ASSERT_TRUE(sandbox->ok());
        root = sandbox->path();
        tmp = sandbox->tempFolder();
        plat::unsetEnv("PARENT");
        bridgeLink() = bridgeLinkState();
        ASSERT_EQ(0, plat::connectProcesses());
    }

    void TearDown() override {
        bridgekit::handler = nullptr;
        client.reset();
        ipcSlotsClose();
        bridgeLink() = bridgeLinkState();
        // A bridge that a peer started is not ours to kill: it ends on WM_CLOSE.
        if (HWND bridge = FindWindow(bridgeWindowClass, bridgeWindowTitle)) PostMessage(bridge, WM_CLOSE, 0, 0);
        for (auto& p : processes) {
            if (p.pid() > 0 && !p.ended()) ::kill(p.pid(), SIGKILL);
            p.waitForExit(5000);
        }
        processes.clear();
        plat::disconnectProcesses();
        plat::resetWindowsForTests();
        sandbox.reset();
    }

    static std::string kitPath(const std::string& name) { return plat::programFolder() + "/bridgekit/" + name; }

    plat::Process& start(const std::vector<std::string>& arguments) {
        plat::StartOptions o;
        o.arguments = arguments;
        o.readyTimeoutMs = 10000;
        processes.emplace_back();
        EXPECT_EQ(0, processes.back().start(o));
        EXPECT_EQ(plat::ReadyState::Ready, processes.back().readyState()) << arguments[0];
        return processes.back();
    }
    plat::Process& startBridge() { return start({kitPath("liaisor")}); }
    // A peer connected to the bridge as `name`; returns its id.
    DWORD startPeer(const std::string& name, plat::Process** process = nullptr) {
        plat::Process& p = start({kitPath("bridgepeer"), "serve", name});
        if (process) *process = &p;
        return FindWindow(bridgekit::kPeerClass, name.c_str());
    }

    // Connects this process as `name` through its own receiving window.
    DWORD connectClient(const char* name = "Tester") {
        if (!window) window = bridgekit::makeLinkWindow(kClientClass, name);
        client = std::make_unique<testClient>(window, name);
        bridgekit::handler = [c = client.get()](WORD code, ipcRecord* r) { return c->handle(code, r); };
        return client->id();
    }

    // A request whose reply is read as a text; `result` receives the handler's result.
    static std::string ask(WORD code, const std::string& text, DWORD target = 0, unsigned capacity = 1000,
                           long* result = nullptr) {
        std::vector<char> reply(capacity + 1, '\0');
        unsigned length = capacity;
        const long r = bridgeRequest(code, text.c_str(), target, reply.data(), &length);
        if (result) *result = r;
        return std::string(reply.data(), std::min(length, capacity)).c_str();
    }

    // Pumps this process's messages until `done` or `ms` have passed.
    static bool pumpUntil(const std::function<bool()>& done, int ms = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            plat::pumpPending();
            plat::serviceWaitSources(10);
        }
        return true;
    }

    // Spilled texts still in the temporary folder.
    std::vector<std::string> spillFiles() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(tmp)) out.push_back(e.path().string());
        return out;
    }

    static int freeSlots() {
        const unsigned char* map = ipcSlotBase();
        int n = 0;
        for (int i = 0; map && i < ipcSlotCount; ++i) n += map[i] == 1;
        return n;
    }

    static std::string hexId(DWORD id) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%lx", static_cast<unsigned long>(id));
        return buf;
    }

    std::unique_ptr<testsupport::Sandbox> sandbox;
    std::string root;
    std::string tmp;
    HWND window = 0;
    std::unique_ptr<testClient> client;
    std::list<plat::Process> processes;
};

}  // namespace bridgetest
