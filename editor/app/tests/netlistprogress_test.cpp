// Analysis > Create Netlist from a design's window shows the program's progress box while it runs;
// Cancel in the box stops the run and no netlist file is left behind; the status line says how the
// run ended. Headless: a timer stands in for the user's click, pressing Cancel as soon as the box is
// up.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/tests/apprun.h"
#include "editor/foundation/gui/progressdlg.h"
#include "platform/base/msgloop.h"
#include "platform/ui/bars.h"
#include "platform/ui/dialog.h"
#include "platform/ui/responder.h"

namespace {

class NetlistProgress : public AppRunTest {
protected:
    std::string statusLine() { return ui::statusText(app->frame()->statusBar(), 1); }
};

// What the stand-in user saw in the box when pressing Cancel ("" while it was not up).
std::string seenInBox;
bool pressCancel = true;

void userAtTheBox(HWND, UINT, UINT_PTR, DWORD) {
    progressDlg* progress = progressDlg::current();
    const HWND box = progress ? progress->box() : 0;
    if (!box || !IsWindow(box)) return;
    char line[256] = {};
    GetDlgItemText(box, 601, line, sizeof line);  // the box's message line
    seenInBox = line;
    if (pressCancel) SendMessage(box, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(NetlistProgress, CancelInTheProgressBoxStopsTheRunAndLeavesNoNetlist) {
    fixture("sim/rc.slb");
    const std::string design = fixture("sim/rc.sch");
    ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"), design}));
    const std::string netlist = sandbox / "rc.net", aliases = sandbox / "rc.als";
    seenInBox.clear();
    pressCancel = true;
    const UINT_PTR timer = SetTimer(0, 0, 1, &userAtTheBox);
    ASSERT_NE(0u, timer);
    app->frame()->routeCommand(5634);  // Analysis > Create Netlist
    EXPECT_EQ("Netlisting...", seenInBox.substr(0, 13)) << "the box showed the run";
    EXPECT_FALSE(std::filesystem::exists(netlist)) << "a cancelled run writes no netlist";
    EXPECT_FALSE(std::filesystem::exists(aliases));
    ASSERT_NE(nullptr, progressDlg::current());
    EXPECT_EQ(0u, progressDlg::current()->box()) << "the box is gone";
    EXPECT_EQ("Netlisting aborted.", statusLine());

    // Left alone, the run writes the netlist and the box closes at its end.
    seenInBox.clear();
    pressCancel = false;
    app->frame()->routeCommand(5634);
    KillTimer(0, timer);
    EXPECT_TRUE(std::filesystem::exists(netlist));
    EXPECT_EQ(0u, progressDlg::current()->box());
    EXPECT_EQ("Netlist complete.", statusLine()) << "the status line says the run is over";
}

}  // namespace

namespace {

// The responder that notes, for each box, whether the progress box was still up behind it.
class progressWatcher : public ui::ScriptedResponder {
public:
    int messageBox(const ui::MessageBoxRequest& request) override {
        progressDlg* progress = progressDlg::current();
        const HWND box = progress ? progress->box() : 0;
        progressUpBehind.push_back(box && IsWindow(box) && IsWindowVisible(box));
        return ui::ScriptedResponder::messageBox(request);
    }
    std::vector<bool> progressUpBehind;
};

// A run that ends with its refusal in a box: the progress box has gone before that box comes.
TEST_F(NetlistProgress, TheProgressBoxGoesBeforeTheBoxThatFollowsIt) {
    fixture("sim/rc.slb");
    const std::string design = fixture("messages/float.sch");
    responder.reset();
    auto watcher = std::make_unique<progressWatcher>();
    progressWatcher* watching = watcher.get();
    responder = std::move(watcher);
    ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"), design}));
    responder->onMessageBox(IDOK, "Netlist/ERC errors - netlist not created.");
    responder->onDialog("DLGMSGLIST").press(IDOK);  // the reasons, listed after the box
    seenInBox.clear();
    pressCancel = false;
    const UINT_PTR timer = SetTimer(0, 0, 1, &userAtTheBox);
    app->frame()->routeCommand(5634);  // Analysis > Create Netlist
    KillTimer(0, timer);
    EXPECT_EQ("Netlisting...", seenInBox.substr(0, 13)) << "the box showed the run";
    ASSERT_EQ(watching->progressUpBehind.size(), 1u);
    EXPECT_FALSE(watching->progressUpBehind[0]) << "the progress box was still up behind the ERC box";
}

}  // namespace
