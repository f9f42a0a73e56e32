// Helpers of the cross-process tests: a fresh runtime folder for each test, the peer program
// (tests/xproc_peer.cpp) that plays the other side, and the messages the two understand.
#pragma once

#include "platform/base/msgloop.h"
#include "testsupport/sandbox.h"
#include "platform/base/process.h"
#include "platform/base/runtimedir.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"
#include "platform/base/tests/peermessages.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace xproctest {

class CrossProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::resetWindowsForTests();
        sandbox = std::make_unique<testsupport::Sandbox>();
        ASSERT_TRUE(sandbox->ok());
        root = sandbox->path();
        runtime = root + "/runtime";  // made by the code under test
        sandbox->setEnv(plat::kRuntimeFolderVariable, runtime);
        allowPeerMessages();
    }
    void TearDown() override {
        for (auto& p : peers) {
            if (p.pid() > 0 && !p.ended()) ::kill(p.pid(), SIGKILL);
            p.waitForExit(5000);
        }
        peers.clear();
        plat::disconnectProcesses();
        plat::resetWindowsForTests();
        sandbox.reset();
    }

    // Starts the peer with the arguments given and, by default, waits until it is ready.
    plat::Process& startPeer(const std::vector<std::string>& args, int readyTimeoutMs = 10000,
                             std::vector<std::string> environment = {}) {
        plat::StartOptions o;
        o.arguments = {peerPath()};
        o.arguments.insert(o.arguments.end(), args.begin(), args.end());
        o.environment = std::move(environment);
        o.readyTimeoutMs = readyTimeoutMs;
        peers.emplace_back();
        EXPECT_EQ(0, peers.back().start(o));
        return peers.back();
    }

    std::unique_ptr<testsupport::Sandbox> sandbox;
    std::string root;
    std::string runtime;
    std::list<plat::Process> peers;
};

}  // namespace xproctest
