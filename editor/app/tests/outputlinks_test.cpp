// Every file the program writes beside a design it was given, taken the way a user takes it (the
// menu command, the key), with a symbolic link planted in the place of each file the command
// writes, each leading out of the design's folder: the command writes its own file in the link's
// place and what the link led to stays as it was. A design received from elsewhere may come with
// such links; nothing the program makes is written through them.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/app/mainframe.h"
#include "editor/app/tests/simulating.h"
#include "editor/commandframe/commandids.h"
#include "platform/base/msgloop.h"
#include "platform/base/system.h"
#include "testsupport/screen.h"

namespace {

const char* const outsideText = "outside the design's folder\n";

class OutputLinks : public SimulatingAppTest {
protected:
    // A link at `name` beside the design, to a file of the same name in the outside folder (which
    // holds `outsideText`, or nothing at all when `dangling`).
    void plantLink(const std::string& folder, const std::string& name, bool dangling) {
        const std::string target = sandbox.folder("outside") + "/" + name;
        if (!dangling) sandbox.file("outside/" + name, outsideText);
        ASSERT_EQ(0, ::symlink(target.c_str(), (folder + "/" + name).c_str())) << name;
    }
    // The outside folder as the links left it: every file still holds `outsideText`, and no file
    // was made there.
    void expectOutsideUntouched(const std::set<std::string>& planted) {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(sandbox / "outside")) {
            const std::string name = e.path().filename().string();
            names.insert(name);
            EXPECT_EQ(outsideText, sandbox.read("outside/" + name)) << name << " was written through its link";
        }
        for (const std::string& name : names) EXPECT_TRUE(planted.count(name)) << name << " was made through a link";
    }
    bool command(UINT id) { return app->frame()->routeCommand(id); }
    bool boxSaid(const std::string& text) const {
        for (const ui::ShownBox& b : responder->boxes())
            if (b.text.find(text) != std::string::npos) return true;
        return false;
    }
};

// A writer of the program: what the user does, and the files it writes beside the design.
struct writerCase {
    const char* what;
    bool simulates;  // needs ngspice
    std::vector<std::string> outputs;
    // Starts the program on its design and does what the user does; false when that failed.
    std::function<bool(const std::string& folder)> run;
};

TEST_F(OutputLinks, NoWriterOfTheProgramWritesThroughALinkBesideTheDesign) {
    auto startOnRc = [this](const std::string& folder) {
        return start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"), folder + "/rc.sch"});
    };
    const writerCase cases[] = {
        {"Analysis > Create Netlist: the circuit, netlist and alias files",
         false,
         {"rc.cir", "rc.net", "rc.als"},
         [&](const std::string& folder) {
             if (!startOnRc(folder)) return false;
             return command(cmd::analysisCreateNetlist);
         }},
        {"Analysis > Simulate: ngspice's listing and data, the bias point, the netlists",
         true,
         {"rc.out", "rc.dat", "rc.1op", "rc.cir", "rc.net", "rc.als"},
         [&](const std::string& folder) {
             if (!startOnRc(folder)) return false;
             return command(cmd::analysisSimulate) && idleUntilDone(60000);
         }},
    };
    for (const writerCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.simulates && !haveSimulator()) continue;
        for (bool dangling : {false, true}) {
            SCOPED_TRACE(dangling ? "links that lead nowhere yet" : "links to files outside");
            std::filesystem::remove_all(sandbox / "outside");
            std::filesystem::remove_all(sandbox / "design");
            const std::string folder = sandbox.folder("design");
            std::filesystem::copy_file(fixture("sim/rc.sch"), folder + "/rc.sch");
            std::filesystem::copy_file(fixture("sim/rc.slb"), folder + "/rc.slb");
            std::filesystem::create_directory(folder + "/BACKUP");
            std::set<std::string> planted;
            for (const std::string& name : c.outputs) {
                const std::string base = std::filesystem::path(name).filename().string();
                plantLink(std::filesystem::path(folder + "/" + name).parent_path().string(), base, dangling);
                planted.insert(base);
            }
            ASSERT_TRUE(c.run(folder));
            stop();
            expectOutsideUntouched(dangling ? std::set<std::string>{} : planted);
            // The command wrote its own file in the place of the first link.
            struct stat st {};
            ASSERT_EQ(0, ::lstat((folder + "/" + c.outputs.front()).c_str(), &st));
            EXPECT_TRUE(S_ISREG(st.st_mode)) << c.outputs.front() << " is still the link";
        }
    }
}

}  // namespace
