// The program's programmable-logic database check before a simulation: a design without a
// programmable-logic netlist needs none; with one, a synthesis tool that is not installed is named
// with its setting and nothing is started.
#include "editor/designview/analysis/programpld_internal.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/tools/toollink.h"
#include "testsupport/sandbox.h"

namespace {

class ProgramPld : public testsupport::SandboxTest {
protected:
    void TearDown() override {
        cfg_MORIKCMD.assign(kept.c_str());
        SandboxTest::TearDown();
    }
    std::string kept = cfg_MORIKCMD.value;
};

TEST_F(ProgramPld, TheMissingSynthesisToolIsNamedAndNothingStarts) {
    cfg_MORIKCMD.assign("no-such-morik -min");
    const std::string design = sandbox.file("gates.sch", "");
    std::string missing;
    int boxes = 0;
    auto box = [&](const std::string&) { ++boxes; };
    // The design has programmable logic: its netlist beside it.
    sandbox.file("gates.cnl", "AND2     U1,U2\n");
    EXPECT_EQ(msgUnableToStart, programPldDatabaseCheck(nullptr, design, true, &missing, box));
    EXPECT_NE(std::string::npos, missing.find("the program \"no-such-morik\" was not found")) << missing;
    EXPECT_NE(std::string::npos, missing.find("MORIKCMD in [KELBOR]")) << missing;
    EXPECT_EQ(0, boxes);
}

TEST_F(ProgramPld, WithoutAProgrammableLogicNetlistTheDatabaseNeedsNoCheck) {
    cfg_MORIKCMD.assign("/bin/true");
    const std::string design = sandbox.file("plain.sch", "");
    toolLinkHost host;
    toolLink link(bridgeToolPort(), host, systemToolClock(), loadToolLinkSettings(), 0);
    std::string missing;
    EXPECT_EQ(0, programPldDatabaseCheck(&link, design, false, &missing, nullptr));
    EXPECT_TRUE(missing.empty());
}

}  // namespace
