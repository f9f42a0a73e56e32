/*
 * Runs the message calls with scripted answers and checks what they leave behind: boxes and
 * dialogs, the message log, the session log, the application profile and the help pages in the
 * temporary folder. A test queues its answers on the responder first, makes the calls, then looks
 * at what was recorded; an answer left over fails the test at TearDown. Remembered answers go
 * through the profile, so a test can plant one there or read back what a dialog stored. The
 * session log callback, the document launcher and the file size limit would outlast a test, so
 * whoever changes one puts it back.
 */
#include "messages/dnsdialog.h"
#include "messages/emitters.h"
#include "platform/base/profile.h"
#include "msgtest.h"
#include "platform/ui/msgbox.h"
#include "runtime/shellutil.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class Reporters : public msgtest::MessagesTest {
protected:
    void SetUp() override {
        MessagesTest::SetUp();
        // Must follow the base SetUp, which sets `dir`; the catalogue copy is made below that
        // folder.
        useOwnCatalogues();
    }
    // Plants an answer as if an earlier dialog had stored it. The assertion ends only this helper,
    // so after a failed write the test still runs on.
    void remember(const std::string& key, const std::string& value) {
        ASSERT_TRUE(msgAppWriteProfileString(dnsProfileSection, key.c_str(), value.c_str()));
    }
    // Gives full paths in directory order, which is unspecified, so a whole list can be compared
    // only while it holds at most one file; otherwise compare the size.
    std::vector<std::string> tempFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir + "/tmp")) names.push_back(e.path().string());
        return names;
    }
};

TEST_F(Reporters, BoxStyleZeroTakesTheIconOfTheMessageType) {
    // Style 0 asks for the icon that fits the message's type; the last message has a type without
    // one, so its box keeps type 0.
    const std::pair<unsigned long, UINT> cases[] = {{90001, MB_ICONERROR},
                                                    {90002, MB_ICONWARNING},
                                                    {90003, MB_ICONINFORMATION},
                                                    {90004, MB_ICONQUESTION},
                                                    {90005, 0}};
    for (std::size_t i = 0; i < std::size(cases); ++i) responder->onMessageBox(IDOK);
    // The last argument is a message parameter: 90001 shows it as the 1 in "Error 1." below.
    for (const auto& [id, style] : cases) EXPECT_EQ(IDOK, msgBox("QOCOMMN", id, 0, 0, 1));
    // Asserted, not just expected, because the loop below indexes the recorded boxes.
    ASSERT_EQ(responder->boxes().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(responder->boxes()[i].type, cases[i].second) << cases[i].first;
        EXPECT_EQ(responder->boxes()[i].caption, msgAppTitle());
    }
    EXPECT_EQ(responder->boxes()[0].text, "ERROR(QOCOMMN-90001):  Error 1.");
}

// A style other than 0 gets no icon added: 90001 is an error message, yet with MB_YESNO alone its
// box shows none. The three answers are used up in the order they were queued.
TEST_F(Reporters, NonZeroStyleIsUsedAsGiven) {
    responder->onMessageBox(IDNO);
    responder->onMessageBox(IDYES);
    responder->onMessageBox(IDOK);
    EXPECT_EQ(IDNO, msgBox("QOCOMMN", 90001, MB_YESNO, 0, 1));
    EXPECT_EQ(IDYES, msgBox("QOCOMMN", 90003, MB_YESNO | MB_ICONQUESTION, 0));
    EXPECT_EQ(IDOK, msgBox("QOCOMMN", 90005, MB_ICONEXCLAMATION | MB_SYSTEMMODAL, 0));
    ASSERT_EQ(responder->boxes().size(), 3u);
    EXPECT_EQ(responder->boxes()[0].type, MB_YESNO);
    EXPECT_EQ(responder->boxes()[1].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(responder->boxes()[2].type, MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

TEST_F(Reporters, BoxesAreOwnedByTheMainWindow) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "MsgTestMain";
    RegisterClass(&wc);
    HWND main =
        CreateWindowEx(0, "MsgTestMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0, nullptr);
    msgSetMainWindow(main);
    responder->onMessageBox(IDOK);
    msgBox("QOCOMMN", 90003, 0, 0);
    ASSERT_EQ(responder->boxes().size(), 1u);
    EXPECT_EQ(responder->boxes()[0].owner, main);
    DestroyWindow(main);
    // Destroying the window is enough to clear the main window; no second call of msgSetMainWindow
    // is needed.
    EXPECT_EQ(msgMainWindow(), 0u);
}

// Five of these calls could log but only three lines are expected: msgText, msgBox and msgDnsBox
// write one each, while msgBody and msgExtHelp write none. The warning therefore appears once,
// from its box.
TEST_F(Reporters, LogGetsOneLineForTextBoxAndDoNotShowBox) {
    logToFile();
    std::string out;
    responder->onMessageBox(IDOK);
    // 6 is IDYES, and the style 4 passed to msgDnsBox below is MB_YESNO.
    remember("QOCOMMN-90003", "6");
    msgText(&out, "QOCOMMN", 90001, 1);
    msgBody(&out, "QOCOMMN", 90002);
    msgExtHelp(&out, "QOCOMMN", 90010);
    msgBox("QOCOMMN", 90002, 0, 0);
    EXPECT_EQ(6, msgDnsBox("QOCOMMN", 90003, 4, 0, 0, TRUE));  // remembered: no box, still logged
    EXPECT_EQ(logText(),
              "ERROR(QOCOMMN-90001):  Error 1.\nWARNING(QOCOMMN-90002):  Warning.\n"
              "INFO(QOCOMMN-90003):  Information.\n");
}

TEST_F(Reporters, LogThatCannotBeOpenedChangesNothing) {
    sandbox.setEnv("QUARO_LOG_SMI_MESSAGES", dir + "/no/such/folder/log");
    std::string out;
    EXPECT_EQ(0, msgText(&out, "QOCOMMN", 90002));
    EXPECT_EQ(out, "WARNING(QOCOMMN-90002):  Warning.");
    sandbox.setEnv("QUARO_LOG_SMI_MESSAGES", "");
    EXPECT_EQ(0, msgText(&out, "QOCOMMN", 90002));
}

// The callback is a lambda without captures, so the lines it receives are kept in a static.
// Nothing empties it, so another test collecting lines here would have to clear it first.
std::vector<std::string>& sessionLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Two lines are expected from five calls made for the log: the box before the callback is set, the
// plain msgText and the box after the variable is unset add nothing. The remembered answer does
// add its line, although no box is shown.
TEST_F(Reporters, SessionLogTakesBoxTextsWhenAskedFor) {
    responder->onMessageBox(IDOK);
    responder->onMessageBox(IDOK);
    responder->onMessageBox(IDOK);
    sandbox.setEnv("QUARO_DUMP_MSGBOX_MESSAGES_IN_SESSION_LOG", "");
    EXPECT_EQ(IDOK, msgBox("QOCOMMN", 90002, 0, 0));  // no callback: the box as usual
    setSessionLogCallback([](const char* text) { sessionLines().push_back(text); });
    EXPECT_EQ(IDOK, msgBox("QOCOMMN", 90003, 0, 0));
    remember("QOCOMMN-90004", "7");
    EXPECT_EQ(7, msgDnsBox("QOCOMMN", 90004, 4, 0, 0, TRUE));
    std::string out;
    msgText(&out, "QOCOMMN", 90005);  // not a box
    // The callback is still set here, so this shows that the variable alone turns the copying off.
    plat::unsetEnv("QUARO_DUMP_MSGBOX_MESSAGES_IN_SESSION_LOG");
    EXPECT_EQ(IDOK, msgBox("QOCOMMN", 90002, 0, 0));
    EXPECT_EQ(sessionLines(),
              (std::vector<std::string>{"INFO(QOCOMMN-90003):  Information.", "QUESTION(QOCOMMN-90004):  Question?"}));
    // The fixture does not reset the callback, so without this line later tests would go on adding
    // to the static list.
    setSessionLogCallback(nullptr);
}

TEST_F(Reporters, RememberedAnswerSevenReturnsWithoutDialog) {
    remember("QOCOMMN-90002", "7");
    EXPECT_EQ(7, msgDnsBox("QOCOMMN", 90002, 4, 0, 0, TRUE));
    EXPECT_EQ(7, dnsStoredAnswer("QOCOMMN", 90002));
    EXPECT_TRUE(responder->events().empty());
    // Looks in the file itself, which pins the section name as it is spelled: with another
    // spelling, answers already stored would no longer be found.
    EXPECT_TRUE(msgtest::readFile(profilePath()).find("[Donot Show Dialog]") != std::string::npos);
}

// Only a button id counts as a remembered answer; anything else shows the dialog again.
TEST_F(Reporters, OtherStoredValuesShowTheDialog) {
    // The whole value must be a button id that counts: "7abc" and "-7" fail although they contain
    // 7, and "2" (IDCANCEL) is refused although it is a button id. The loop below shows 3, 6 and 7
    // accepted.
    const char* values[] = {"0", "", "x", "2", "12", "7abc", "-7", "none"};
    for (const char* v : values) {
        remember("QOCOMMN-90002", v);
        EXPECT_EQ(0, dnsStoredAnswer("QOCOMMN", 90002)) << v;
        // Pressed without ticking the check box, so the 6 returned comes from the dialog and not
        // from the profile.
        responder->onDialog("#60020").press(6);
        EXPECT_EQ(6, msgDnsBox("QOCOMMN", 90002, 4, 0, 0, TRUE)) << v;
    }
    EXPECT_EQ(0, dnsStoredAnswer("QOCOMMN", 424242));  // no entry
    for (const char* v : {"3", "6", "7"}) {
        remember("QOCOMMN-90002", v);
        EXPECT_EQ(std::atoi(v), dnsStoredAnswer("QOCOMMN", 90002));
    }
}

TEST_F(Reporters, TickedNoIsRememberedUnderTheMessageKey) {
    responder->onDialog("#60020").check(dnsCheckBoxId).press(IDNO);
    EXPECT_EQ(IDNO, msgDnsBox("QOCOMMN", 90002, MB_YESNO, 0, 0, TRUE));
    EXPECT_EQ(plat::profileGet(msgAppProfileFile(), "Donot Show Dialog", "QOCOMMN-90002"), "7");
    EXPECT_EQ(IDNO, msgDnsBox("QOCOMMN", 90002, MB_YESNO, 0, 0, TRUE));  // no dialog this time

    responder->onDialog("#60020").press(IDNO);  // not ticked: shown again next time
    EXPECT_EQ(IDNO, msgDnsBoxLabels("QOCOMMN", 90003, MB_YESNO, 0, 0, TRUE, nullptr, 5));
    // An unticked answer writes "0", which counts as no stored answer, so the dialog comes back.
    EXPECT_EQ(plat::profileGet(msgAppProfileFile(), "Donot Show Dialog", "QOCOMMN-90003"), "0");
    responder->onDialog("#60020").close();  // the close box: nothing remembered
    EXPECT_EQ(IDCANCEL, msgDnsBox("QOCOMMN", 90004, MB_YESNO, 0, 0, TRUE));
    // The default "none" comes back only if there is no entry: closing the dialog writes nothing
    // at all, not even the "0" of an unticked answer.
    EXPECT_EQ(plat::profileGet(msgAppProfileFile(), "Donot Show Dialog", "QOCOMMN-90004", "none"), "none");
}

// Result 0 means a tag was found, 1 that none was. The number ends at the first character that is
// no digit, so "15x" gives 15. A dash or closing parenthesis ahead of the tag makes the text fail,
// even when a whole tag follows.
TEST_F(Reporters, ParseMsgTag) {
    struct Case {
        const char* text;
        int result;
        const char* module;
        int id;
    } cases[] = {
        {"see (QOCOMMN-1524) here", 0, "QOCOMMN", 1524},
        {"ERROR(QOCOMMN-1821):  text", 0, "QOCOMMN", 1821},
        {"(QOCOMMN-15x)", 0, "QOCOMMN", 15},
        {"a-b (QOCOMMN-1524)", 1, "", -1},
        {"(QOCOMMN-1524", 1, "", -1},
        {"QOCOMMN-1524)", 1, "", -1},
        {"(QOCOMMN 1524)", 1, "", -1},
        {")(QOCOMMN-1)", 1, "", -1},
        {"", 1, "", -1},
        {nullptr, 1, "", -1},
    };
    for (const Case& c : cases) {
        std::string module = "";
        // Set afresh for each case: a failed parse must leave the -1 in place.
        int id = -1;
        EXPECT_EQ(parseMsgTag(c.text, &module, &id), c.result) << (c.text ? c.text : "null");
        EXPECT_EQ(module, c.module);
        EXPECT_EQ(id, c.id);
    }
}

// Records the command lines that would open a page instead of running them, and answers with
// `launcherResult`: 0 counts as opened, and the 1 used below as a failure.
class HelpPage : public Reporters {
protected:
    void SetUp() override {
        Reporters::SetUp();
        setDocumentLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv);
            return launcherResult;
        });
    }
    void TearDown() override {
        // The launcher holds `this`, so it has to be removed before the fixture object is gone.
        setDocumentLauncher({});
        Reporters::TearDown();
    }
    std::vector<std::vector<std::string>> opened;
    int launcherResult = 0;
};

TEST_F(HelpPage, WrittenWithItsHelpAndOpenedOnce) {
    EXPECT_EQ(msgHtmlShown, msgReportHtml("QOCOMMN", 90010));
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(opened[0].size(), 2u);
    EXPECT_EQ(opened[0][0], "xdg-open");
    // A copy, because the second page adds to `opened` and may move its elements.
    const std::string page = opened[0][1];
    EXPECT_EQ(tempFiles(), std::vector<std::string>{page});
    // rfind with position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(fs::path(page).filename().string().rfind("msghelp-", 0), 0u);
    EXPECT_EQ(fs::path(page).extension(), ".html");
    EXPECT_EQ(msgtest::readFile(page), "<html><body><p>Help &amp; more.</p></body></html>\n");
    struct stat st {};
    ASSERT_EQ(0, ::stat(page.c_str(), &st));
    // Only the user may read the page, whatever the umask; the mask 0777 drops the file type bits
    // from the comparison.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second page is a new file.
    EXPECT_EQ(msgHtmlShown, msgReportHtmlByTag("see (QOCOMMN-90010) here"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[1][1], page);
    EXPECT_EQ(tempFiles().size(), 2u);
}

// A message without help, an unknown number, an unknown module and a text without a tag all give
// the same result. The log is turned on first so that the last check can show that such failed
// lookups log nothing.
TEST_F(HelpPage, NoMessageNoHelpOrNoTagWritesNothing) {
    logToFile();
    EXPECT_EQ(msgHtmlNoHelp, msgReportHtml("QOCOMMN", 90003));
    EXPECT_EQ(msgHtmlNoHelp, msgReportHtml("QOCOMMN", 424242));
    EXPECT_EQ(msgHtmlNoHelp, msgReportHtml("NOSUCH", 1));
    EXPECT_EQ(msgHtmlNoHelp, msgReportHtmlByTag("no tag in here"));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(tempFiles().empty());
    EXPECT_EQ(logText(), "");
}

// The launcher is asked once and not again; its failure also takes away the page already written.
TEST_F(HelpPage, PageTheDesktopCannotOpenIsReportedAndRemoved) {
    launcherResult = 1;
    EXPECT_EQ(msgHtmlNotOpened, msgReportHtml("QOCOMMN", 90010));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(tempFiles().empty());
}

TEST_F(HelpPage, PageThatCannotBeWrittenIsReported) {
    // Writing past the size limit raises SIGXFSZ, which by default ends the process; ignored, the
    // write fails with an error that the call can report.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old {};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &old));
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 8;  // the page is longer
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    const int result = msgReportHtml("QOCOMMN", 90010);
    // Restored before the result is checked, since the limit holds for every file the test program
    // writes, its own reports included.
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &old));
    EXPECT_EQ(result, msgHtmlNotWritten);
    EXPECT_TRUE(opened.empty());
    // The first bytes may have reached the disk before the limit was hit; the partial page must be
    // gone too.
    EXPECT_TRUE(tempFiles().empty());

    // A temporary folder that may not be written.
    sandbox.setEnv("TMPDIR", dir + "/gone");
    fs::create_directories(dir + "/gone");
    fs::permissions(dir + "/gone", fs::perms::none);
    if (::geteuid() != 0) {  // root writes into any folder
        EXPECT_EQ(msgHtmlNotWritten, msgReportHtml("QOCOMMN", 90010));
        EXPECT_TRUE(opened.empty());
    }
    // Gives the folder its permissions back so that it can be cleaned up with the rest of the
    // sandbox.
    fs::permissions(dir + "/gone", fs::perms::owner_all);
}

}  // namespace
