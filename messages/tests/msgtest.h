// Helpers of the message tests: a private folder for the test (configuration folder, temporary
// folder, message log), the installed catalogues of the build tree as the install root, a reset ui
// layer whose failures fail the test, and a scripted responder for boxes and dialogs.
#pragma once

#include "messages/application.h"
#include "platform/base/system.h"
#include "platform/maker/kvocommon.h"
#include "platform/ui/backend.h"
#include "platform/ui/responder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace msgtest {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The install root of the build tree: the folder above bin/, which holds catalogs/kelbor/.
inline std::string buildInstallRoot() { return std::filesystem::path(SUITE_BIN_DIR).parent_path().string(); }

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = plat::tempFolder() + "/messages-test-XXXXXX";
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
        std::filesystem::create_directories(dir + "/tmp");
        ASSERT_TRUE(plat::putEnv("XDG_CONFIG_HOME", dir + "/config"));
        ASSERT_TRUE(plat::putEnv("TMPDIR", dir + "/tmp"));
        ASSERT_TRUE(plat::putEnv(kvoInstallRootVariable, buildInstallRoot()));
        plat::unsetEnv("QUARO_LOG_SMI_MESSAGES");
        plat::unsetEnv("QUARO_DUMP_MSGBOX_MESSAGES_IN_SESSION_LOG");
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
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Turns the message log on, into a file of the test's folder; returns its path.
    std::string logToFile() {
        const std::string path = dir + "/messages.log";
        EXPECT_TRUE(plat::putEnv("QUARO_LOG_SMI_MESSAGES", path));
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
        ASSERT_TRUE(plat::putEnv(kvoInstallRootVariable, dir + "/root"));
    }

    // The application profile of the test program.
    std::string profilePath() const { return dir + "/config/kelbor/" + msgAppProfileFile(); }

    std::string dir;
    std::unique_ptr<ui::ScriptedResponder> responder;
};

}  // namespace msgtest
