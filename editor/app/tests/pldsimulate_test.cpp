// Analysis > Simulate of a design that holds programmable logic, as a user runs it, headless: the
// netlist is made with the logic's EDIF netlist and side file, then the synthesis tool must check
// its database before the simulator may start. The tool is not installed here: a box names it and
// the setting that names it, and the simulator is not started.
#include <filesystem>
#include <string>

#include "editor/app/tests/apprun.h"
#include "editor/designview/analysis/programsim.h"

namespace {

class SimulateProgrammableLogic : public AppRunTest {};

// Two gates of the programmable logic between the parts of an RC divider: their pins are drawn
// without marks and carry their electrical types, which give the logic's directions.
TEST_F(SimulateProgrammableLogic, TheNetlistIsMadeAndTheMissingSynthesisToolIsNamed) {
    fixture("sim/rc.slb");
    fixture("pld/plgates.slb");
    const std::string design = fixture("pld/logic.sch");
    const std::string settings =
        sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n[KELBOR]\nMORIKCMD=morik-not-here -q\n");
    ASSERT_TRUE(start({"-i", settings, design}));
    responder->onMessageBox(IDOK, "MORIKCMD in [KELBOR]");
    ASSERT_TRUE(app->frame()->routeCommand(5638));  // Analysis > Simulate

    // The netlist is complete: no message list, the logic's files beside the design.
    EXPECT_NE(app->simulation()->lastReports().find("Netlist completed."), std::string::npos)
        << app->simulation()->lastReports();
    const std::string cnl = sandbox.read("logic.cnl");
    EXPECT_NE(cnl.find("NAND2    U1,U2\n"), std::string::npos) << cnl;
    EXPECT_NE(sandbox.read("logic.edf").find("(port &O (direction output))"), std::string::npos);
    EXPECT_NE(sandbox.read("logic.net").find("UPL MORIK("), std::string::npos) << sandbox.read("logic.net");
    // The one box names the program that is missing and its setting.
    ASSERT_EQ(responder->boxes().size(), 1u);
    EXPECT_NE(responder->boxes()[0].text.find("the program \"morik-not-here\" was not found"), std::string::npos)
        << responder->boxes()[0].text;
    // The simulator waits for the database: it is not started.
    EXPECT_EQ(app->simulation()->poll(), 0);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "logic.out"));
}

}  // namespace
