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
#include "platform/base/msgloop.h"
#include "platform/base/system.h"
#include "testsupport/screen.h"

namespace {

class RunLayoutEditor : public AppRunTest {};

TEST_F(RunLayoutEditor, APcbRndThatEndsWithAFailureIsSaidWithItsStatusAndLastOutput) {
    const std::string arguments = sandbox / "arguments.txt";
    // Named pcb-rnd, so that the editor hands it the board: it writes down what it was given, says
    // a few lines on both its outputs and ends with status 3.
    const std::string standIn =
        sandbox.file("bin/pcb-rnd", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments +
                                        "'\necho 'I: Executing startup action ImportSch()'\necho\n"
                                        "echo 'E: tEDAx: footprint dip(14) not found' >&2\necho 'W: board left empty'\n"
                                        "exit 3\n");
    ::chmod(standIn.c_str(), 0755);
    const std::string folder = sandbox.folder("designs");
    const std::string design = folder + "/starter.sch";
    std::filesystem::rename(fixture("board/starter.sch"), design);
    const std::string lib = (std::filesystem::path(SUITE_TESTS_DIR).parent_path() / "share/kelbor/lib").string();
    const std::string settings =
        sandbox.file("layout.ini", "[Draftworks]\nAUTOSAVE=0\nLAYOUTFORMAT=PROTEL\n[KELBOR]\nLIBPATH=" + lib +
                                       "\nLARKSPANCMD=" + standIn +
                                       " -c plugins/import_sch/import_fmt=tEDAx -c plugins/import_sch/args=%f\n"
                                       "[Draftworks INTERFACES]\nPROTEL=EXT:.pro ECOEXT:.was\n");
    ASSERT_TRUE(start({"-i", settings, design}));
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

}  // namespace
