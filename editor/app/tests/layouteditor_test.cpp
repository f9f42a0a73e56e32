// Tools > Run Layout Editor as a user meets it when pcb-rnd fails: the board is handed over and
// pcb-rnd read it, so the user is told what pcb-rnd said (its status and its last output lines),
// not that the file could not be opened; what pcb-rnd writes on the way stays out of the design's
// folder. Headless, with a stand-in for pcb-rnd that is a real program.
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "editor/app/mainframe.h"
#include "editor/app/tests/apprun.h"
#include "editor/app/tests/messagerows.h"
#include "editor/commandframe/designmessages.h"
#include "platform/base/msgloop.h"
#include "platform/base/system.h"
#include "testsupport/screen.h"

namespace {

class RunLayoutEditor : public AppRunTest {
protected:
    // The starter design in its own folder, the editor started on it with pcb-rnd's stand-in as
    // the layout editor and the shipped maps on the library path. The design's folder.
    std::string startOnStarter(const std::string& standIn) {
        ::chmod(standIn.c_str(), 0755);
        const std::string folder = sandbox.folder("designs");
        std::filesystem::rename(fixture("board/starter.sch"), folder + "/starter.sch");
        const std::string lib = (std::filesystem::path(SUITE_TESTS_DIR).parent_path() / "share/kelbor/lib").string();
        const std::string settings =
            sandbox.file("layout.ini", "[Draftworks]\nAUTOSAVE=0\nLAYOUTFORMAT=PROTEL\n[KELBOR]\nLIBPATH=" + lib +
                                           "\nLARKSPANCMD=" + standIn +
                                           " -c plugins/import_sch/import_fmt=tEDAx -c plugins/import_sch/args=%f\n"
                                           "[Draftworks INTERFACES]\nPROTEL=EXT:.pro ECOEXT:.was\n");
        EXPECT_TRUE(start({"-i", settings, folder + "/starter.sch"}));
        return folder;
    }
};

TEST_F(RunLayoutEditor, APcbRndThatEndsWithAFailureIsSaidWithItsStatusAndLastOutput) {
    const std::string arguments = sandbox / "arguments.txt";
    // Named pcb-rnd, so that the editor hands it the board: it writes down what it was given, says
    // a few lines on both its outputs and ends with status 3.
    const std::string standIn =
        sandbox.file("bin/pcb-rnd", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments +
                                        "'\necho 'I: Executing startup action ImportSch()'\necho\n"
                                        "echo 'E: tEDAx: footprint dip(14) not found' >&2\necho 'W: board left empty'\n"
                                        "exit 3\n");
    const std::string folder = startOnStarter(standIn);
    ASSERT_TRUE(app);
    auto entries = [](const std::string& at) {
        std::set<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(at, ec)) names.insert(e.path().filename().string());
        return names;
    };

    responder->onMessageBox(IDYES, "has not been packaged");
    responder->onDialog("DLGANNO").press(IDOK);  // Package, as it stands
    responder->onMessageBox(IDOK, "ended with status");
    const std::size_t before = responder->boxes().size();
    ASSERT_TRUE(app->frame()->routeCommand(32851));  // Tools > Run Layout Editor
    const std::string board = folder + "/starter.tdx";
    std::string said = "(nothing said)";
    testsupport::waitUntil(
        [&] {
            plat::pumpPending();
            for (std::size_t i = before; i < responder->boxes().size(); ++i)
                if (responder->boxes()[i].text.find("ended with status") != std::string::npos)
                    return !(said = responder->boxes()[i].text).empty();
            return false;
        },
        20000);
    EXPECT_NE(said.find("pcb-rnd, started on " + board + ", ended with status 3."), std::string::npos) << said;
    for (const char* line :
         {"I: Executing startup action ImportSch()", "E: tEDAx: footprint dip(14) not found", "W: board left empty"})
        EXPECT_NE(said.find(std::string("    ") + line + "\n"), std::string::npos) << line << "\n" << said;
    EXPECT_NE(said.find("The setting LARKSPANCMD names the program."), std::string::npos) << said;
    EXPECT_EQ(said.find("Could not open"), std::string::npos) << "pcb-rnd read the board: " << said;
    EXPECT_TRUE(responder->unused().empty());

    // pcb-rnd keeps its backups in the user's state folder; its output file went with the run.
    const std::string state = plat::userStateFolder() + "/pcb-rnd";
    const std::string given = sandbox.read("arguments.txt");
    EXPECT_NE(given.find("-c\nrc/backup_name=" + state + "/%B.%P.backup\n"), std::string::npos) << given;
    EXPECT_NE(given.find("-c\nrc/emergency_name=" + state + "/PCB.%ld.save\n"), std::string::npos) << given;
    EXPECT_NE(given.find("plugins/import_sch/args=" + board + "\n"), std::string::npos) << given;
    EXPECT_EQ(entries(state), std::set<std::string>{});
    for (const std::string& name : entries(folder))
        EXPECT_TRUE(name.rfind("starter", 0) == 0) << name << " in the design's folder";
}

// A layout map beside the design, as it came with it, gives a package type a footprint that pcb-rnd
// would run through the shell: Run Layout Editor starts nothing and hands no such footprint over,
// and the design's messages name the footprint with the map file and its line.
TEST_F(RunLayoutEditor, AFootprintThatWouldRunAProgramIsRefusedNamingTheMapLine) {
    const std::string started = sandbox / "started.txt";
    const std::string folder =
        startOnStarter(sandbox.file("bin/pcb-rnd", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + started + "'\n"));
    ASSERT_TRUE(app);
    const std::string map = sandbox.file("designs/protel.xpk", "# the board's own footprints\nAX400 dip(1;id>X)\n");

    responder->onMessageBox(IDYES, "has not been packaged");
    responder->onDialog("DLGANNO").press(IDOK);  // Package, as it stands
    responder->onMessageBox(IDOK, "netlist not created");
    std::string listed;
    responder->onDialog("DLGMSGLIST")
        .call([&listed](HWND dialog) {
            for (const std::string& row : messageListRows(dialog)) listed += row + "\n";
        })
        .press(IDCANCEL);
    ASSERT_TRUE(app->frame()->routeCommand(32851));  // Tools > Run Layout Editor
    plat::pumpPending();
    for (const std::string& line : designmessages::lines(app->currentDesign())) listed += line + "\n";
    EXPECT_NE(listed.find("dip(1;id>X)"), std::string::npos) << listed;
    EXPECT_NE(listed.find(map + ", line 2"), std::string::npos) << listed;
    EXPECT_FALSE(std::filesystem::exists(started)) << sandbox.read("started.txt");
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".tdx")
            EXPECT_EQ(sandbox.read("designs/" + e.path().filename().string()).find("id>X"), std::string::npos);
    EXPECT_TRUE(responder->unused().empty());
}

}  // namespace
