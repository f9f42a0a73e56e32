// The window tests' base: the sandbox, a fresh window layer whose failures fail the test, a
// scripted responder for boxes, the editor's configuration back at its defaults afterwards, and the
// test's fixtures copied into the sandbox.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "editor/foundation/cfgstore.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

class WindowTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
        startFolder_ = plat::currentFolder();
        // The program works in the sandbox, not where the test runs: what it writes beside its
        // working folder (a save's backup copies in BACKUP when none is set) goes with the sandbox.
        ASSERT_TRUE(plat::setCurrentFolder(sandbox.tempFolder()));
    }
    void TearDown() override {
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        responder.reset();
        ui::resetForTests();
        cfgStore::reset();
        // An editing window made current works in its design's folder, which goes with the sandbox.
        if (!startFolder_.empty()) plat::setCurrentFolder(startFolder_);
    }
    // A copy of a fixture in the sandbox; its path. The fixture is looked for among the test's own
    // fixtures, then among the design window's (the designs every window test shares).
    std::string fixture(const std::string& name) {
        std::string bytes;
        for (const std::string& folder :
             {std::string(SUITE_TEST_FIXTURES), std::string(::testsupport::sourcePath(kDesignWindowFixtures))}) {
            std::FILE* f = std::fopen((folder + "/" + name).c_str(), "rb");
            if (!f) continue;
            char buffer[4096];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
            std::fclose(f);
            break;
        }
        const std::size_t slash = name.rfind('/');
        return sandbox.file(slash == std::string::npos ? name : name.substr(slash + 1), bytes);
    }
    // The design window's fixtures below the checkout.
    static constexpr const char* kDesignWindowFixtures = "editor/designview/tests/fixtures";
    std::unique_ptr<ui::ScriptedResponder> responder;

private:
    std::string startFolder_;
};
