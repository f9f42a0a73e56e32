// Analysis > Examine Netlist as a user meets it: after Create Netlist the netlist opens in the text
// editor the settings name ("TEXTEDITCMD", here a stand-in that writes down what it was given);
// before there is one the user is told. Headless, with the stand-in a real program.
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "editor/app/tests/apprun.h"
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

}  // namespace
