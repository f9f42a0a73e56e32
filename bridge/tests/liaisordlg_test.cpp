// The bridge's windows in the test's own process (headless): the whole shell with its link, fake
// clients that connect and claim files, the word SW_SHOW as the workspace manager sends it, and the
// main dialog, the activity list and the About box reached as a user reaches them.
#include "bridge/liaisordlg.h"
#include "bridge/shell.h"
#include "bridge/tests/bridgecore.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/responder.h"
#include "runtime/bridgeclient.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bridgecore::hexOf;

// Answers the About box and hears the beeps.
class Responder : public ui::ScriptedResponder {
public:
    void beep(UINT) override { ++beeps; }
    int beeps = 0;
};

class LiaisorDialogsTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        plat::resetWindowsForTests();
        bridgeLink() = bridgeLinkState();
        WNDCLASS c;
        c.lpfnWndProc = DefWindowProc;
        c.lpszClassName = "LiaisorDialogsClient";
        RegisterClass(&c);
        liaisorCommandLine line;
        line.automation = true;  // no workspace manager
        ASSERT_EQ(0, shell.create(line));
    }
    void TearDown() override {
        shell.destroy();
        ipcSlotsClose();
        bridgeLink() = bridgeLinkState();
        plat::resetWindowsForTests();
    }

    long ask(HWND as, WORD code, const std::string& text) {
        const DWORD saved = bridgeLink().ownId;
        bridgeLink().ownId = as;
        char reply[1001] = {};
        unsigned length = 1000;
        const long r = bridgeRequest(code, text.c_str(), 0, reply, &length);
        bridgeLink().ownId = saved;
        return r;
    }
    HWND connect(const std::string& name) {
        HWND w = CreateWindow("LiaisorDialogsClient", name.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        EXPECT_EQ(1, ask(w, IPC_CONNECT, name + " 117707"));
        return w;
    }
    static std::string file(const std::string& path, int mode) { return "\"" + path + "\" " + std::to_string(mode); }
    static void pump() { plat::pumpPending(); }

    static std::string text(HWND w) {
        char buffer[512] = {};
        GetWindowText(w, buffer, sizeof buffer);
        return buffer;
    }
    // The activity list's lines as the list box holds them.
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        const HWND list = GetDlgItem(shell.dialogs()->activityDialog(), liaisorIds::activityList);
        const LRESULT n = SendMessage(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char buffer[1200] = {};
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
            out.push_back(buffer);
        }
        return out;
    }
    static bool holds(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    liaisorShell shell;
};

TEST_F(LiaisorDialogsTest, ShowWordBringsTheMainDialogWhoseActivityListFollowsTheClaims) {
    const std::string spaced = sandbox.file("my design.sch", "x");
    const std::string plain = sandbox.file("plain.sch", "x");
    HWND editor = connect("Draftworks");
    HWND manager = connect("foliant");
    ASSERT_EQ(0, ask(editor, IPC_FILE_OPEN, file(spaced, 2)));
    ASSERT_EQ(0, ask(manager, IPC_FILE_OPEN, file(plain, 1)));
    pump();
    // Headless until asked.
    EXPECT_EQ(nullptr, shell.dialogs());

    EXPECT_EQ(0, ask(manager, IPC_COMMAND, "sw_show"));
    pump();
    ASSERT_NE(nullptr, shell.dialogs());
    const HWND main = shell.dialogs()->mainDialog();
    ASSERT_TRUE(main && IsWindowVisible(main));
    EXPECT_EQ(liaisorMainCaption, text(main));
    EXPECT_EQ("Version 16.6.0", text(GetDlgItem(main, liaisorIds::versionText)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(main, liaisorIds::hideButton)));
    const HMENU system = GetSystemMenu(main, FALSE);
    char entry[64] = {};
    GetMenuString(system, liaisorIds::aboutCommand, entry, sizeof entry, MF_BYCOMMAND);
    EXPECT_STREQ("&About Application Bridge...", entry);
    EXPECT_TRUE(GetMenuState(system, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);

    // "&Activity...": one line per program and file, the file held for writing with its mode.
    SendMessage(GetDlgItem(main, liaisorIds::activityButton), BM_CLICK, 0, 0);
    pump();
    const HWND activity = shell.dialogs()->activityDialog();
    ASSERT_TRUE(activity && IsWindowVisible(activity));
    EXPECT_EQ(liaisorActivityCaption, text(activity));
    std::vector<std::string> lines = listed();
    EXPECT_EQ(2u, lines.size());
    EXPECT_EQ(monitorList::format("Draftworks;0", editor, spaced, 2, 0), lines[0]);
    EXPECT_EQ(monitorList::format("foliant;0", manager, plain, 1, 0), lines[1]);
    EXPECT_TRUE(holds(lines, "\"my design.sch\"  (w)"));
    EXPECT_TRUE(holds(lines, " plain.sch  (r)"));

    // The list follows while it shows: a second file of the editor, a flag, a close, a program gone.
    const std::string second = sandbox.file("second.sch", "x");
    ASSERT_EQ(0, ask(editor, IPC_FILE_OPEN, file(second, 3)));
    EXPECT_TRUE(holds(listed(), "second.sch  (r/w)"));
    ASSERT_EQ(static_cast<long>(editor), ask(editor, IPC_FILE_SET_FLAGS, file(second, 1)));
    EXPECT_TRUE(holds(listed(), "*second.sch  (r/w)"));
    EXPECT_EQ(1, ask(editor, IPC_FILE_CLOSE, file(spaced, 2)));
    EXPECT_FALSE(holds(listed(), "my design.sch"));
    EXPECT_EQ(1, ask(manager, IPC_DISCONNECT, ""));
    lines = listed();
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(" Draftworks;0"));

    // "&Close" and Escape hide the list; "&Activity..." brings it back.
    SendMessage(GetDlgItem(activity, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindowVisible(activity));
    SendMessage(GetDlgItem(main, liaisorIds::activityButton), BM_CLICK, 0, 0);
    EXPECT_TRUE(IsWindowVisible(activity));
}

TEST_F(LiaisorDialogsTest, AboutFromTheSystemMenuAndCloseOnlyOnceNoProgramIsLeft) {
    HWND client = connect("foliant");
    ask(client, IPC_COMMAND, "SW_SHOW");
    pump();
    ASSERT_NE(nullptr, shell.dialogs());
    const HWND main = shell.dialogs()->mainDialog();

    Responder responder;
    responder.onDialog("#100")
        .expectText(1013, "Version 16.6.0")
        .expectText(1015, "000")
        .expectText(1016, "d001")
        .call([](HWND about) { EXPECT_EQ(liaisorAboutCaption, text(about)); })
        .press(IDOK);
    ASSERT_TRUE(ui::menuCommandChosen(main, GetSystemMenu(main, FALSE), liaisorIds::aboutCommand));
    pump();
    EXPECT_TRUE(responder.unused().empty());
    ASSERT_EQ(std::vector<std::string>{"dialog #100"}, responder.events());

    // "&Close" only minimises: the bridge goes on.
    SendMessage(GetDlgItem(main, liaisorIds::closeButton), BM_CLICK, 0, 0);
    EXPECT_TRUE(IsIconic(main));
    // Closing the window is refused while a program is registered, and the refusal is heard.
    SendMessage(main, WM_CLOSE, 0, 0);
    pump();
    EXPECT_TRUE(IsWindow(shell.mainWindow()));
    EXPECT_TRUE(IsWindow(main));
    EXPECT_EQ(1, responder.beeps);
    // With no program left it ends the bridge.
    EXPECT_EQ(1, ask(client, IPC_DISCONNECT, ""));
    SendMessage(main, WM_CLOSE, 0, 0);
    pump();
    EXPECT_FALSE(IsWindow(shell.mainWindow()));
    EXPECT_FALSE(IsWindow(main));
}

}  // namespace
