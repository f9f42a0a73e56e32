// Simulate (F11) on a design whose library line names a model file that includes another file with
// a control block running a program: before the simulator runs, the box names that file and line
// and asks; No runs nothing, Yes runs the simulation (and the block), the same file unchanged is
// not asked of again, and a change to it is.
#include <filesystem>
#include <functional>
#include <string>

#include "editor/app/tests/simulating.h"
#include "platform/ui/dialog.h"

namespace {

class SimulateIncludedCommands : public SimulatingAppTest {
protected:
    void SetUp() override {
        SimulatingAppTest::SetUp();
        fixture("sim/rc.slb");
        const std::string design = fixture("sim/rc.sch");
        ASSERT_TRUE(start(
            {"-i",
             sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n[KELBOR NETLIST]\nLINE1=.lib \"models.lib\"\n"),
             design}));
        ASSERT_NE(app->simulation(), nullptr);
    }
};

TEST_F(SimulateIncludedCommands, AFileGivingTheSimulatorCommandsIsNamedAndAskedOfOncePerChange) {
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    const std::string marker = sandbox / "ran";
    sandbox.file("models.lib",
                 "* models only here\n.include \"deep/more.inc\"\n.subckt UNUSED 1 2\nR1 1 2 1k\n.ends\n");
    std::filesystem::create_directories(sandbox / "deep");
    const std::string control = "* more models\n.control\nshell touch " + marker + "\n.endc\n";
    sandbox.file("deep/more.inc", control);
    struct step {
        const char* what;
        std::function<void()> before;
        int answer;  // 0: no question expected
        bool runs;
    };
    const step steps[] = {
        {"No: nothing runs", [] {}, IDNO, false},
        {"Yes: the simulation and the block run", [] {}, IDYES, true},
        {"the same file again: not asked", [] {}, 0, true},
        {"the file changed since: asked again", [&] { sandbox.file("deep/more.inc", control + "* changed\n"); }, IDNO,
         false},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.what);
        s.before();
        std::filesystem::remove(marker);
        std::filesystem::remove(sandbox / "rc.out");
        const std::size_t shown = responder->boxes().size();
        if (s.answer) responder->onMessageBox(s.answer, "more.inc, line 2");
        ASSERT_TRUE(app->frame()->routeCommand(5638));  // Analysis > Simulate
        ASSERT_TRUE(idleUntilDone(60000));
        ASSERT_EQ(s.answer ? 1u : 0u, responder->boxes().size() - shown);
        if (s.answer) {
            const std::string& text = responder->boxes().back().text;
            EXPECT_NE(std::string::npos, text.find((sandbox / "deep/more.inc") + ", line 2")) << text;
            EXPECT_NE(std::string::npos, text.find(".control")) << text;
        }
        EXPECT_EQ(s.runs, std::filesystem::exists(marker));
        EXPECT_EQ(s.runs, std::filesystem::exists(sandbox / "rc.out"));
    }
}

// Every way ngspice takes commands from what comes with a design, each spelt as ngspice reads it:
// the run is asked of first, naming the file and line, and No runs nothing.
TEST_F(SimulateIncludedCommands, EveryWayTheSimulatorReadsCommandsIsAskedOf) {
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    const std::string marker = sandbox / "ran";
    const std::string block = ".control\nshell touch " + marker + "\n.endc\n";
    struct spelling {
        const char* what;
        std::string library;     // models.lib
        std::string included;    // deep/more.inc
        std::string spiceinit;   // the run folder's .spiceinit ("" none)
        std::string file, line;  // what the question names
    };
    const std::string more = sandbox / "deep/more.inc", lib = sandbox / "models.lib", init = sandbox / ".spiceinit";
    const spelling spellings[] = {
        {"an include spelt .inclu", ".inclu \"deep/more.inc\"\n", block, "", more, ", line 1"},
        {"an include spelt .incx", ".incx deep/more.inc\n", block, "", more, ", line 1"},
        {"an include in capitals with a comment after the name", ".INCLUDE deep/more.inc;the models\n", block, "", more,
         ", line 1"},
        {"a block opened by .controlx running a backquote", "* models\n.controlx\necho `touch " + marker + "`\n.endc\n",
         "", "", lib, ", line 2"},
        {"a .spiceinit setting a variable from a backquote", "* models\n", "",
         "* start\nset x = `touch " + marker + "`\n", init, ", line 2"},
        {"a .spiceinit echoing a backquote", "* models\n", "", "echo `touch " + marker + "`\n", init, ", line 1"},
    };
    std::filesystem::create_directories(sandbox / "deep");
    for (const spelling& s : spellings) {
        SCOPED_TRACE(s.what);
        sandbox.file("models.lib", s.library + ".subckt UNUSED 1 2\nR1 1 2 1k\n.ends\n");
        sandbox.file("deep/more.inc", s.included);
        std::filesystem::remove(init);
        if (!s.spiceinit.empty()) sandbox.file(".spiceinit", s.spiceinit);
        std::filesystem::remove(marker);
        std::filesystem::remove(sandbox / "rc.out");
        const std::size_t shown = responder->boxes().size();
        responder->onMessageBox(IDNO, s.line);
        ASSERT_TRUE(app->frame()->routeCommand(5638));  // Analysis > Simulate
        ASSERT_TRUE(idleUntilDone(60000));
        EXPECT_FALSE(std::filesystem::exists(marker));
        EXPECT_EQ(1u, responder->boxes().size() - shown);
        if (responder->boxes().size() == shown) continue;
        const std::string& text = responder->boxes().back().text;
        EXPECT_NE(std::string::npos, text.find(s.file + s.line)) << text;
        EXPECT_FALSE(std::filesystem::exists(sandbox / "rc.out"));
    }
    std::filesystem::remove(init);
}

}  // namespace
