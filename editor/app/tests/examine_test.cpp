// Analysis > Examine Netlist as a user meets it: after Create Netlist the netlist opens in the text
// editor the settings name ("TEXTEDITCMD", here a stand-in that writes down what it was given);
// before there is one the user is told. Headless, with the stand-in a real program.
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "editor/app/mainframe.h"
#include "editor/app/tests/apprun.h"
#include "platform/base/msgloop.h"
#include "platform/base/system.h"
#include "testsupport/screen.h"

namespace {

class ExamineNetlist : public AppRunTest {};

TEST_F(ExamineNetlist, OpensTheNetlistInTheEditorTheSettingsName) {
    const std::string opened = sandbox / "opened.txt";
    const std::string standIn = sandbox.file("standin.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened + "'\n");
    ::chmod(standIn.c_str(), 0755);
    fixture("sim/rc.slb");
    const std::string design = fixture("sim/rc.sch");
    const std::string settings =
        sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n[KELBOR]\nTEXTEDITCMD=" + standIn + " --line 1\n");
    ASSERT_TRUE(start({"-i", settings, design}));
    const std::string netlist = sandbox / "rc.net";

    // No netlist yet: the user is told, and no editor starts.
    responder->onMessageBox(IDOK, netlist);
    ASSERT_TRUE(app->frame()->routeCommand(5643));
    EXPECT_TRUE(responder->unused().empty()) << "the box names the missing netlist";
    EXPECT_FALSE(std::filesystem::exists(opened));

    ASSERT_TRUE(app->frame()->routeCommand(5634));  // Create Netlist
    ASSERT_TRUE(std::filesystem::exists(netlist));
    ASSERT_TRUE(app->frame()->routeCommand(5643));  // Examine Netlist
    std::string given;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            given = sandbox.read("opened.txt");
            return !given.empty() && given.back() == '\n';
        },
        20000));
    EXPECT_EQ(given, "--line\n1\n" + netlist + "\n") << "the settings' arguments, then the netlist";
}

// The program that opens a file starts and then ends with a failure (the desktop's opener finding
// nothing to open it with): the user is told what could not be opened, by which program, and which
// setting names it; Examine Netlist with the settings' editor, Help with the desktop's opener.
TEST_F(ExamineNetlist, AnOpenerThatEndsWithAFailureIsSaidWithTheSettingThatNamesIt) {
    const std::string bin = sandbox.folder("bin");
    for (const auto& [name, status] : {std::pair<const char*, int>{"failing", 3}, {"xdg-open", 4}}) {
        const std::string script =
            sandbox.file("bin/" + std::string(name), "#!/bin/sh\nexit " + std::to_string(status) + "\n");
        ::chmod(script.c_str(), 0755);
    }
    fixture("sim/rc.slb");
    const std::string design = fixture("sim/rc.sch");
    const std::string settings =
        sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n[KELBOR]\nTEXTEDITCMD=" + bin + "/failing\n");
    const std::string path = plat::getEnvOr("PATH");
    plat::putEnv("PATH", bin + ":" + path);
    ASSERT_TRUE(start({"-i", settings, design}));
    ASSERT_TRUE(app->frame()->routeCommand(5634));  // Create Netlist
    const std::string netlist = sandbox / "rc.net";
    ASSERT_TRUE(std::filesystem::exists(netlist));

    auto toldOf = [&](UINT command, const std::string& needle) -> std::string {
        responder->onMessageBox(IDOK, needle);
        const std::size_t before = responder->boxes().size();
        EXPECT_TRUE(app->frame()->routeCommand(command));
        testsupport::waitUntil(
            [&] {
                plat::pumpPending();
                return responder->boxes().size() > before;
            },
            20000);
        return responder->boxes().size() > before ? responder->boxes().back().text : "(nothing said)";
    };
    const std::string examined = toldOf(5643, "TEXTEDITCMD");  // Examine Netlist
    EXPECT_NE(examined.find("Could not open " + netlist), std::string::npos) << examined;
    EXPECT_NE(examined.find("failing ended with status 3"), std::string::npos) << examined;
    EXPECT_NE(examined.find("The setting TEXTEDITCMD names the program"), std::string::npos) << examined;

    const std::string help = toldOf(ID_HELP_HOME_PAGE, "xdg-open");
    EXPECT_NE(help.find("Could not open https://"), std::string::npos) << help;
    EXPECT_NE(help.find("xdg-open ended with status 4"), std::string::npos) << help;
    EXPECT_NE(help.find("xdg-settings"), std::string::npos) << help;
    EXPECT_TRUE(responder->unused().empty());
    plat::putEnv("PATH", path);
}

}  // namespace
