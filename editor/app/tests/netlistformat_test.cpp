// Analysis > Create Netlist on a two-level design (two RC blocks in a row) as the design's
// netlist format asks: "Flat" writes one circuit with the blocks expanded, "Hierarchical" (the
// design's own setting, or the default the Netlist Setting dialog saved) a subcircuit for the
// block and the top design calling it; once written, the status line no longer says the run is
// going on. Headless, through the window's command.
#include <filesystem>
#include <string>

#include "editor/app/tests/apprun.h"
#include "platform/ui/controls.h"

namespace {

class NetlistFormat : public AppRunTest {
protected:
    // The fixture in the sandbox, the top design's attributes given `attribute` (empty: none), the
    // settings file with `settings` added; Create Netlist from the window. The netlist's text.
    std::string createNetlist(const std::string& attribute, const std::string& settings) {
        fixture("hier/hrc.slb");
        fixture("hier/hrcblk.sch");
        fixture("hier/htop.sch");
        std::string top = sandbox.read("htop.sch");
        if (!attribute.empty()) {
            const std::string after = "a TITLE=htop\n";
            top.insert(top.find(after) + after.size(), "a " + attribute + "\n");
        }
        const std::string design = sandbox.file("htop.sch", top);
        const std::string ini = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n" + settings);
        if (!start({"-i", ini, design})) return "(the editor did not start)";
        if (!app->frame()->routeCommand(5634)) return "(Create Netlist was not taken)";  // Create Netlist
        return sandbox.read("htop.net");
    }
};

TEST_F(NetlistFormat, CreateNetlistWritesTheFormatTheDesignChose) {
    struct formatCase {
        const char* what;
        const char* attribute;
        const char* settings;
        bool hierarchical;
    };
    for (const formatCase& c : {
             formatCase{"no setting: flat", "", "", false},
             formatCase{"the design says Flat", "NetlistFormat=Flat", "", false},
             formatCase{"the design says Hierarchical", "NetlistFormat=Hierarchical", "", true},
             formatCase{"the saved default", "", "[NETLIST SETTING]\nNetlistFormat=Hierarchical\n", true},
             formatCase{"the design's Flat over the default", "NetlistFormat=Flat",
                        "[NETLIST SETTING]\nNetlistFormat=Hierarchical\n", false},
         }) {
        SCOPED_TRACE(c.what);
        for (const char* f : {"htop.net", "htop.cir", "htop.als", "hrcblk.net"}) std::filesystem::remove(sandbox / f);
        const std::string net = createNetlist(c.attribute, c.settings);
        ASSERT_FALSE(net.empty()) << "no netlist written";
        EXPECT_EQ("Netlist complete.", ui::statusText(app->frame()->statusBar(), 1))
            << "the run's progress text went with it, and the line says the run is over";
        if (c.hierarchical) {
            // The top design calls the block twice; the block's parts are written once, in its
            // subcircuit after the top's lines.
            EXPECT_EQ(net.rfind("* Draftworks Hierarchical Netlist *\n", 0), 0u) << net;
            EXPECT_NE(net.find("X_X1          IN MID hrcblk"), std::string::npos) << net;
            EXPECT_NE(net.find("X_X2          MID OUT hrcblk"), std::string::npos) << net;
            EXPECT_NE(net.find(".SUBCKT hrcblk IN OUT"), std::string::npos) << net;
            EXPECT_LT(net.find(".SUBCKT hrcblk"), net.find("R_R1         IN OUT 1k")) << net;
            EXPECT_EQ(net.find("X1_R1"), std::string::npos) << net;
        } else {
            EXPECT_NE(net.find("R_X1_R1"), std::string::npos) << net;
            EXPECT_NE(net.find("R_X2_R1"), std::string::npos) << net;
            EXPECT_EQ(net.find(".subckt"), std::string::npos) << net;
        }
        stop();
        cfgStore::reset();
    }
}

}  // namespace
