// The fixture of the message tests: the shared sandbox (testsupport/sandbox.h: configuration and
// temporary folders, the message log, the build tree's catalogues through its install root) with
// what the ui layer adds: a reset ui layer whose failures fail the test, and a scripted responder
// for boxes and dialogs.
#pragma once

#include "messages/application.h"
#include "platform/base/system.h"
#include "platform/maker/kvocommon.h"
#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace msgtest {

using testsupport::buildInstallRoot;
using testsupport::readFile;
using testsupport::writeFile;

class MessagesTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        dir = sandbox.path();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
    }
    void TearDown() override {
        if (responder) {
            for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        }
        responder.reset();
        ui::resetForTests();
    }

    // Turns the message log on, into a file of the test's folder; returns its path.
    std::string logToFile() {
        const std::string path = dir + "/messages.log";
        sandbox.setEnv("QUARO_LOG_SMI_MESSAGES", path);
        return path;
    }
    std::string logText() const { return readFile(dir + "/messages.log"); }

    // An install root of the test's own with a copy of the shipped catalogues, each file of
    // `changes` replaced by its text (an empty text removes the file), and the test messages of
    // fixtures/qocommn_general.xml in place of the general common catalogue.
    void useOwnCatalogues(const std::vector<std::pair<std::string, std::string>>& changes = {}) {
        namespace fs = std::filesystem;
        const std::string folder = dir + "/root/catalogs/kelbor";
        fs::create_directories(folder);
        for (const auto& e : fs::directory_iterator(std::string(SUITE_SOURCE_DIR) + "/messages/catalogues"))
            fs::copy_file(e.path(), folder + "/" + e.path().filename().string());
        fs::copy_file(std::string(SUITE_TEST_FIXTURES) + "/qocommn_general.xml", folder + "/qocommn_general.xml",
                      fs::copy_options::overwrite_existing);
        for (const auto& [name, text] : changes) {
            if (text.empty()) fs::remove(folder + "/" + name);
            else writeFile(folder + "/" + name, text);
        }
        sandbox.setEnv(kvoInstallRootVariable, dir + "/root");
    }

    // The application profile of the test program.
    std::string profilePath() const { return dir + "/config/kelbor/" + msgAppProfileFile(); }

    std::string dir;
    std::unique_ptr<ui::ScriptedResponder> responder;
};

}  // namespace msgtest
