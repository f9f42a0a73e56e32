// The command table's effects on the lists, find in design with held finds, and the packet queue.
#include "platform/base/profile.h"
#include "runtime/bridgeclient.h"
#include "testsupport/sandbox.h"
#include "viewer/strings.h"
#include "viewer/viewerapp.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct box {
    std::string text, caption;
    unsigned style;
};

// Records what the application asks of its host, so tests can check boxes, beeps and closings
// without a window.
struct fakeHost : viewerHost {
    std::vector<box> boxes;
    int quits = 0, beeps = 0, toTop = 0, activated = 0;
    std::string status;
    // Runs while a box counts as open, which lets a test send packets from inside one.
    std::function<void()> duringBox;
    std::vector<std::string> closed;
    int messageBox(const std::string& text, const std::string& caption, unsigned style) override {
        boxes.push_back({text, caption, style});
        if (duringBox) duringBox();
        // Cancel is the answer to every box, so the callback in viewerApp::autoSave never asks for
        // another try.
        return viewerBox::answerCancel;
    }
    void quit() override { ++quits; }
    void beep() override { ++beeps; }
    void bringListToTop(messageList&) override { ++toTop; }
    void activateMainWindow() override { ++activated; }
    void showStatus(const std::string& s) override { status = s; }
    void listClosing(messageList& l) override { closed.push_back(l.title()); }
};

// Stands in for the other programs. An id of 0 from findApp or fileHolder means that nobody is
// there, and that is what makes the application hold a find and start the program.
struct fakeBridge : viewerBridge {
    std::map<std::string, DWORD> apps;     // by name
    std::map<std::string, DWORD> holders;  // by file
    std::map<DWORD, std::string> names;
    std::vector<std::string> log;
    bool postsFail = false;
    DWORD findApp(const std::string& name) override { return apps.count(name) ? apps[name] : 0; }
    DWORD fileHolder(const std::string& path) override { return holders.count(path) ? holders[path] : 0; }
    long postCommand(const std::string& text, DWORD id) override {
        // Logged before the result is chosen, so a post that fails shows up in the log too.
        log.push_back("cmd " + std::to_string(id) + " " + text);
        return postsFail ? 0 : 1;
    }
    long postObjectText(const std::string& text, DWORD id) override {
        log.push_back("obj " + std::to_string(id) + " " + text);
        return 1;
    }
    long startProgram(const std::string& program, const std::string& arguments, int show) override {
        log.push_back("start " + program + " | " + arguments + " | " + std::to_string(show));
        return 0;
    }
    std::string appName(DWORD id) override { return names.count(id) ? names[id] : ""; }
};

class ViewerApp : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // The program path holds a blank and is quoted, so starting it also exercises the quote
        // handling of splitStartCommand.
        profile = sandbox.file("Kelbor.ini", "[Kelbor]\nDraftworksCMD=\"/opt/my tools/draftwell\" -quiet\n");
        design = sandbox.folder("d") + "/amp.sch";
        // What the application makes of design: the full path without its extension. Lists are
        // titled with it, and the direct dispatchCommand calls need it in this form.
        key = sandbox.path() + "/d/amp";
    }
    std::string packet(const std::string& cmd, const std::string& app, const std::string& des,
                       const std::string& more = {}) {
        return "CMD~=" + cmd + "\nAPP~=" + app + "\nDES~=" + des + "\nHLP~=dw.hlp\n" + more;
    }
    // The default tail has an empty command, so the message gets no target and can't be located.
    // HID is hexadecimal: 1F is 31.
    std::string display(const std::string& app, const std::string& des, const std::string& sev, const std::string& text,
                        const std::string& tail = "CMD~=~~OBJ~=\nTGT~=\nFLG~=0") {
        return packet("MW_DISPLAY", app, des, "SEV~=" + sev + "\nHID~=1F\nTXT~=" + text + "\nEXT~=\"\"" + tail);
    }
    // The sender id 7 has no effect here, because handlePacket uses the id only for
    // IPC_CHILD_STARTED.
    void send(const std::string& text) { app.receive(IPC_COMMAND, 7, text); }

    fakeHost host;
    fakeBridge bridge;
    std::string profile, design, key;
    // Declared after host and bridge because it keeps references to both; members are destroyed in
    // reverse order, so it goes before them.
    viewerApp app{host, bridge, ""};
};

TEST_F(ViewerApp, DisplayMakesTheListAndAppendsMessages) {
    send(display("draftwell;1", design, "warning", "first"));
    // Titles are compared without regard to case, so AMP.SCH lands in the list of amp.sch, which
    // keeps its first title. NOTE is no severity word and becomes INFO.
    send(display("draftwell;1", sandbox.path() + "/d/AMP.SCH", "NOTE", "second"));  // same list, other case
    ASSERT_EQ(app.openLists(), 1u);
    messageList& list = *app.lists()[0];
    EXPECT_EQ(list.title(), key);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.message(0).severityWord, "WARNING");
    EXPECT_EQ(list.message(1).severityWord, "INFO");
    EXPECT_EQ(list.message(0).helpId, 0x1F);
    EXPECT_EQ(list.message(0).helpRef, "dw.hlp");
    EXPECT_EQ(list.message(0).senderBase, "draftwell");
    // Two packets from one program leave one sender entry; endDesign counts on that when it waits
    // for the last sender.
    EXPECT_EQ(list.senders(), std::vector<std::string>{"draftwell;1"});
    // A design without an extension gives its base name as key. TXT~= is there but empty, so the
    // message gets a single blank rather than no text.
    send(packet("MW_DISPLAY", "x;1", "plain", "SEV~=ERROR\nTXT~=\nEXT~=\"\""));
    ASSERT_EQ(app.openLists(), 2u);
    EXPECT_EQ(app.lists()[1]->title(), "plain");
    EXPECT_EQ(app.lists()[1]->message(0).text, " ");  // a value that starts with the line end
}

TEST_F(ViewerApp, CommandTableResults) {
    // This first call makes the list for key, and the MW_ON_TOP and MW_GET_STATUS checks below
    // rely on it. It also shows that command words match in lower case.
    EXPECT_EQ(app.dispatchCommand("mw_display", "a;1", key, "", "TXT~=x"), 1);
    EXPECT_EQ(app.dispatchCommand("MW_SET_APP", "a;1", key, "", ""), 0);
    EXPECT_EQ(app.dispatchCommand("MW_SET_HELP", "a;1", key, "", ""), 1);
    EXPECT_EQ(app.dispatchCommand("MW_SET_AUTOFIND", "a;1", key, "", ""), 1);
    EXPECT_EQ(app.dispatchCommand("MW_FIND", "a;1", key, "", ""), 1);
    EXPECT_EQ(app.dispatchCommand("MW_UNKNOWN", "a;1", key, "", ""), 0);
    EXPECT_EQ(app.dispatchCommand("MW_ON_TOP", "a;1", key, "", ""), 1);
    EXPECT_EQ(host.toTop, 1);
    // The one message had no SEV~=, so it counts as Info.
    EXPECT_EQ(host.status, "  1 Message:   0 Error, 0 Warning, 1 Info");
    EXPECT_EQ(app.dispatchCommand("MW_ON_TOP", "a;1", "/other", "", ""), 0);  // made, main window activated
    EXPECT_EQ(host.activated, 1);
    EXPECT_NE(app.findList("/other"), nullptr);
    // Ending a design that has no list gives 0 and opens none.
    EXPECT_EQ(app.dispatchCommand("MW_END_DESIGN", "a;1", "/none", "", "TXT~=1"), 0);
    EXPECT_EQ(app.dispatchCommand("MW_GET_STATUS", "a;1", key, "", ""), 1);
    // One box for each sender, then one for the counts: 1 + 1 = 2.
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].text, "a;1");
    EXPECT_EQ(host.boxes[0].caption, "showAppnames");
    EXPECT_EQ(host.boxes[1].caption, "showMessageCounts");
    EXPECT_EQ(app.dispatchCommand("MW_DISPLAY", "a;1", "", "", "TXT~=x"), 0);  // no design, no list
}

TEST_F(ViewerApp, ClearObeysTheOption) {
    send(display("a;1", design, "ERROR", "x"));
    // With the option off the command does nothing to the list, though dispatchCommand still
    // answers 1.
    app.options().senderclr = 0;
    send(packet("MW_CLEAR", "a;1", design));
    EXPECT_EQ(app.lists()[0]->size(), 1u);
    app.options().senderclr = 1;
    send(packet("MW_CLEAR", "a;1", design));
    EXPECT_EQ(app.lists()[0]->size(), 0u);
    EXPECT_EQ(app.lists()[0]->errors(), 0);
}

TEST_F(ViewerApp, SetDesignWithPreviousDesignSavesAndRetitles) {
    send(display("a;1", design, "ERROR", "old message"));
    // TXT~= names the previous design here, so the open list is renamed instead of a second one
    // being made. AR~=TRUE asks for a save first.
    send(packet("MW_SET_DESIGN", "a;1", sandbox.path() + "/d/new.sch", "TXT~=" + design + "\nAR~=TRUE\n"));
    ASSERT_EQ(app.openLists(), 1u);
    messageList& list = *app.lists()[0];
    EXPECT_EQ(list.title(), sandbox.path() + "/d/new");
    EXPECT_EQ(list.size(), 0u);
    mvlContent saved;
    // The file bears the old key and still has the message, which holds only while setDesign saves
    // before it retitles and clears.
    ASSERT_EQ(mvlReadAutomatic(testsupport::readFile(key + ".MVL"), saved), mvlStatus::ok);
    EXPECT_EQ(saved.messages[0]->text, "old message");
    // A previous design without a list: nothing, 0.
    EXPECT_EQ(app.dispatchCommand("MW_SET_DESIGN", "a;1", "/x", "", "TXT~=/nothing.sch\n"), 0);
    EXPECT_EQ(app.openLists(), 1u);
}

TEST_F(ViewerApp, SetDesignReloadsTheSavedList) {
    {
        // Writes the .MVL file of an earlier session with a list of its own, outside the
        // application, which has no list open yet.
        messageList saved;
        saved.setTitle(key);
        auto m = std::make_unique<mwMsg>();
        m->text = "from last time";
        m->setSeverity(1);
        saved.addMessage(std::move(m));
        ASSERT_EQ(saved.autoSave(nullptr), 0);
    }
    // An empty TXT~= counts as no previous design, so the list is opened under key and filled from
    // the saved file.
    send(packet("MW_SET_DESIGN", "a;1", design, "TXT~=\nAR~=FALSE\n"));
    ASSERT_EQ(app.openLists(), 1u);
    ASSERT_EQ(app.lists()[0]->size(), 1u);
    EXPECT_EQ(app.lists()[0]->message(0).text, "from last time");
    // The list is open already, so nothing is reloaded and b;1 only joins the senders.
    send(packet("MW_SET_DESIGN", "b;1", design, "TXT~=\n"));
    EXPECT_EQ(app.openLists(), 1u);
    EXPECT_EQ(app.lists()[0]->senders().size(), 2u);
}

TEST_F(ViewerApp, EndDesignClosesOnlyForTheLastSender) {
    // With autoclose off, the number in TXT~= alone decides whether the last sender's leaving
    // closes the list.
    app.options().autoclose = 0;
    send(display("a;1", design, "ERROR", "x"));
    send(display("b;1", design, "ERROR", "y"));
    // TXT~=1 asks for closing, but b;1 still uses the list, so it stays and the result is 0.
    EXPECT_EQ(app.dispatchCommand("MW_END_DESIGN", "a;1", key, "", "TXT~=1"), 0);
    EXPECT_EQ(app.openLists(), 1u);
    EXPECT_EQ(app.dispatchCommand("MW_END_DESIGN", "b;1", key, "", "TXT~=0"), 1);
    EXPECT_EQ(app.openLists(), 1u);  // autoclose off keeps it
    app.lists()[0]->addSender("b;1");
    EXPECT_EQ(app.dispatchCommand("MW_END_DESIGN", "b;1", key, "", "TXT~=1"), 1);
    EXPECT_EQ(app.openLists(), 0u);
    // The title is noted in listClosing, which runs while the list still exists.
    EXPECT_EQ(host.closed, std::vector<std::string>{key});
    EXPECT_EQ(access((key + ".MVL").c_str(), F_OK), 0);  // closing saved it
}

TEST_F(ViewerApp, ExitQuitsWhenNoListIsLeft) {
    send(display("a;1", design, "ERROR", "x"));
    // Relies on the default options: autoclose must be on both for the list to close and for the
    // quit.
    send(packet("MW_EXIT", "a;1", design));
    EXPECT_EQ(app.openLists(), 0u);
    EXPECT_EQ(host.quits, 1);
}

class FindInDesign : public ViewerApp {
protected:
    void SetUp() override {
        ViewerApp::SetUp();
        // The profile's path is known only once the sandbox is set up, after the fixture built app
        // with an empty one. The object is therefore ended and built again in the same place; the
        // fixture's own teardown then destroys the new one.
        app.~viewerApp();
        new (&app) viewerApp(host, bridge, profile);
    }
    // Message 0 is the error with tail1, message 1 the warning with tail2. The reference holds as
    // long as the list stays open.
    messageList& listWith(const std::string& tail1, const std::string& tail2 = "CMD~=~~OBJ~=\nTGT~=\nFLG~=0") {
        send(display("draftwell;1", design, "ERROR", "Pin open", tail1));
        send(display("draftwell;1", design, "WARNING", "Net single", tail2));
        return *app.lists()[0];
    }
};

TEST_F(FindInDesign, RunningTargetGetsTheCommandAndTheText) {
    messageList& list = listWith("CMD~=~SELECT U1~OBJ~=" + design + "\nTGT~=Draftworks\nFLG~=2");
    // FLG~=2 looks the program up by the file it holds, so the design path is the key, not the
    // target's name.
    bridge.holders[design] = 42;
    list.select(0);
    EXPECT_EQ(app.findInDesign(list), 1);
    EXPECT_EQ(list.message(0).located, 1);
    EXPECT_EQ(bridge.log, (std::vector<std::string>{"cmd 42 SELECT U1", "obj 42 ERROR: Pin open"}));
    EXPECT_TRUE(host.boxes.empty());
    // A failed post is reported with the target's command line as caption.
    bridge.postsFail = true;
    // The command can't be posted this time, so a box appears and no object text follows.
    app.findInDesign(list);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Can't access application");
    EXPECT_EQ(host.boxes[0].caption, "\"/opt/my tools/draftwell\" -quiet");
}

TEST_F(FindInDesign, NoTargetBeepsAndFilterMustMatch) {
    messageList& list = listWith("CMD~=~SELECT U1~OBJ~=" + design + "\nTGT~=Draftworks\nFLG~=1");
    EXPECT_EQ(app.findInDesign(list), 0);  // nothing selected
    list.select(1);
    // Message 1 has no target. Without a filter that beeps.
    EXPECT_EQ(app.findInDesign(list), 0);
    EXPECT_EQ(host.beeps, 1);
    list.select(0);
    // A filter that doesn't match gives 0 silently, since MW_LOCATE tries row after row this way.
    // The beep count stays at 1.
    EXPECT_EQ(app.findInDesign(list, "Other"), 0);
    EXPECT_EQ(host.beeps, 1);
    bridge.apps["Draftworks"] = 9;
    // The filter matches without regard to case, but findApp gets the message's own spelling,
    // "Draftworks", which is the key in the fake's map.
    EXPECT_EQ(app.findInDesign(list, "draftworks"), 1);
    EXPECT_EQ(bridge.log.front(), "cmd 9 SELECT U1");
}

TEST_F(FindInDesign, MissingCommandEntryIsReportedAsMessageUnderTitle) {
    // The profile has only DraftworksCMD, so the lookup of CheckerCMD comes back empty.
    messageList& list = listWith("CMD~=~GO~OBJ~=/x.sch\nTGT~=Checker\nFLG~=2");
    list.select(0);
    EXPECT_EQ(app.findInDesign(list), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "No entry for CheckerCMD!");
    EXPECT_EQ(host.boxes[0].caption, "TROW.INI Configuration Problem");
    // The application passes ok together with the icon; equality with the icon alone shows that ok
    // adds no bit.
    EXPECT_EQ(host.boxes[0].style, viewerBox::iconQuestion);
    EXPECT_EQ(bridge.log, (std::vector<std::string>{"start  |  | 1"}));  // the find goes on
}

TEST_F(FindInDesign, HeldFindsGoWhenTheirProgramStarts) {
    messageList& list = listWith("CMD~=~SELECT U1~OBJ~=" + design + "\nTGT~=Draftworks\nFLG~=2",
                                 "CMD~=~SHOW~OBJ~=/x\nTGT~=Checker\nFLG~=1");
    // Neither program is found: nobody holds the design, and no Checker is running. Both finds are
    // held and both programs are started.
    list.select(0);
    app.findInDesign(list);
    list.select(1);
    app.findInDesign(list);
    ASSERT_EQ(app.pendingFinds().size(), 2u);
    EXPECT_EQ(bridge.log[0], "start \"/opt/my tools/draftwell\" | -quiet | 1");
    bridge.log.clear();
    // The target is compared with the start of the name, ignoring case, so "draftworks;3" answers
    // for "Draftworks" and the find for Checker stays held.
    bridge.names[77] = "draftworks;3";
    app.receive(IPC_CHILD_STARTED, 77, "");
    EXPECT_EQ(bridge.log, (std::vector<std::string>{"cmd 77 SELECT U1", "obj 77 ERROR: Pin open"}));
    ASSERT_EQ(app.pendingFinds().size(), 1u);
    EXPECT_EQ(app.pendingFinds()[0]->target, "Checker");
    // Clearing the list drops its held finds, so none points at a deleted message.
    app.clearList(list);
    EXPECT_TRUE(app.pendingFinds().empty());
}

TEST_F(FindInDesign, LocateWalksFromTheSelectionInRowOrder) {
    send(display("d;1", design, "INFO", "a", "CMD~=~~OBJ~=\nTGT~=\nFLG~=0"));
    send(display("d;1", design, "INFO", "c", "CMD~=~C~OBJ~=/c\nTGT~=Draftworks\nFLG~=1"));
    send(display("d;1", design, "INFO", "b", "CMD~=~B~OBJ~=/b\nTGT~=Checker\nFLG~=1"));
    messageList& list = *app.lists()[0];
    // The messages came in as a, c, b. Sorting makes rows and message numbers differ, so a walk by
    // message number would meet c before b.
    list.sortRows(3);  // rows: a, b, c
    bridge.apps["Draftworks"] = 5;
    // Nothing is selected, so the walk starts at row 0: a has no target, b is for Checker, c fits.
    // The whole packet goes in as the last argument because TGT~= isn't in the rest.
    EXPECT_EQ(app.dispatchCommand("MW_LOCATE", "d;1", key, "", "", "CMD~=MW_LOCATE\nTGT~=Draftworks\n"), 1);
    EXPECT_EQ(list.selectedMessage()->text, "c");
    EXPECT_EQ(bridge.log.front(), "cmd 5 C");
    // c is the last row, and the walk starts behind the selection, so no row is left to try.
    EXPECT_EQ(app.dispatchCommand("MW_LOCATE", "d;1", key, "", "", "CMD~=MW_LOCATE\nTGT~=Draftworks\n"), 0);
}

TEST_F(ViewerApp, PacketsArrivingDuringABoxAreHandledAfterItInOrder) {
    send(display("a;1", design, "ERROR", "x"));
    int nested = 0;
    host.duringBox = [&] {
        // MW_GET_STATUS shows two boxes, one for the sender and one for the counts; only the first
        // may send.
        if (nested++) return;
        EXPECT_TRUE(app.busy());
        send(display("a;1", design, "INFO", "second"));
        send(display("a;1", design, "INFO", "third"));
        EXPECT_EQ(app.lists()[0]->size(), 1u);  // queued, not handled inside the box
    };
    send(packet("MW_GET_STATUS", "a;1", design));
    // The outer receive handles the two queued packets before it returns: 1 + 2 = 3 messages.
    ASSERT_EQ(app.lists()[0]->size(), 3u);
    EXPECT_EQ(app.lists()[0]->message(1).text, "second");
    EXPECT_EQ(app.lists()[0]->message(2).text, "third");
    EXPECT_FALSE(app.busy());
}

// A quote closes the program only if a blank or the end follows. In the third case the quote
// before b is passed over and the one after c ends the program. An empty line stays empty and gets
// no quotes.
TEST(StartCommand, Split) {
    struct Case {
        const char* line;
        const char* program;
        const char* arguments;
    } cases[] = {
        {"draftwell -a b", "\"draftwell\"", "-a b"},
        {"\"/opt/my tools/dw\" -x", "\"/opt/my tools/dw\"", "-x"},
        {"\"/opt/a\"b c\" d", "\"/opt/a\"b c\"", "d"},
        {"  dw", "\"dw\"", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const startCommand s = splitStartCommand(c.line);
        EXPECT_EQ(s.program, c.program) << c.line;
        EXPECT_EQ(s.arguments, c.arguments) << c.line;
    }
}

}  // namespace
