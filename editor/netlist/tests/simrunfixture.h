// The frame of the tests that run the simulator writers on designs made in code: a sandbox with
// zero time stamps in UTC, the reports captured, a shell that never cancels, the tool "KELBOR",
// golden files under the test fixtures (written afresh with NETLIST_GOLDEN_UPDATE set), and the
// backup copies of designs saved over their files kept in the sandbox.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/timestamp.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/tests/netlistfake.h"
#include "testsupport/sandbox.h"

namespace nltest {

class quietShell : public netlistShell {
public:
    std::vector<std::string> messages;
    std::vector<std::string> progress;
    void progressText(const std::string& t) override { progress.push_back(t); }
    bool cancelled(int) override { return false; }
    void message(int, const std::string& t) override { messages.push_back(t); }
    void box(int, const std::string&, const std::string&) override {}
};

inline std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class simRunTest : public testsupport::SandboxTest {
protected:
    explicit simRunTest(std::string goldenFolder) : goldenFolder_(std::move(goldenFolder)) {}
    void SetUp() override {
        SandboxTest::SetUp();
        sandbox.setEnv("TZ", "UTC");
        tzset();
        timeStamp::zeroTime = 1;
        theNetlistReporter().setErrorHandler(&capture);
        tool.name = "KELBOR";
        tool.settingsPath = "@SETTINGS@";
        cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
    }
    void TearDown() override {
        cfg_BACKUP.fromString("");
        theNetlistReporter().setErrorHandler(nullptr);
        timeStamp::zeroTime = 0;
    }
    // Compares the run's file with the golden one (the sandbox folder written "@DIR@").
    void expectGolden(const std::string& file, const std::string& golden) {
        const std::string got = replaceAll(sandbox.read(file), sandbox.path(), "@DIR@");
        const std::string folder = std::string(SUITE_TEST_FIXTURES) + "/" + goldenFolder_;
        const std::string path = folder + "/" + golden;
        if (std::getenv("NETLIST_GOLDEN_UPDATE")) {
            std::filesystem::create_directories(folder);
            testsupport::writeFile(path, got);
            return;
        }
        EXPECT_EQ(got, testsupport::readFile(path)) << golden;
    }
    // The records and nets of the design's run, without writing: 0 or the run's status.
    int collect(netlistDesign& design, connCtx& ctx) {
        netlistRunOptions o;
        o.write = false;
        return runNetlister(tool, design, shell, o, &ctx);
    }
    captureHandler capture;
    quietShell shell;
    netlistTool tool;

private:
    std::string goldenFolder_;
};

}  // namespace nltest
