// The bridge's request handler driven over the real transport by fake clients of this process.
#include "bridge/tests/bridgecore.h"

#include "platform/base/system.h"

#include <cerrno>
#include <filesystem>

#include <string>

using bridgecore::CoreTest;
using bridgecore::hexOf;

TEST_F(CoreTest, ConnectGivesUniqueNamesOneAboveTheLargestInstance) {
    EXPECT_EQ(0, connectedOnce);
    std::string n0, n1, n2;
    HWND a = connect("foo", &n0);
    connect("foo", &n1);
    EXPECT_EQ("foo;0", n0);
    EXPECT_EQ("foo;1", n1);
    EXPECT_EQ(1, connectedOnce);
    EXPECT_EQ(1, ask(a, IPC_DISCONNECT, ""));
    connect("FOO", &n2);
    EXPECT_EQ("FOO;2", n2);
    // Every accepted connection asks the main window to see to the workspace manager.
    pump();
    EXPECT_EQ(3, mainMessages(liaisorStartDsnMgrMessageName));

    // A wrong link version is refused without an entry.
    HWND late = newClient();
    EXPECT_EQ(0, ask(late, IPC_CONNECT, "bar 117706"));
    EXPECT_EQ(0, ask(late, IPC_CONNECT, "bar"));
    EXPECT_EQ(0u, link->findAppId("bar"));
}

TEST_F(CoreTest, FindNameAliveAndNameLookups) {
    HWND a = connect("foo");
    HWND b = connect("foo");
    HWND c = connect("Other");
    struct {
        const char* name;
        HWND expected;
    } cases[] = {
        {"foo", b},    // base name: the newest instance
        {"FOO", b},    // letter case does not count
        {"foo;0", a},  // exact
        {"Foo;1", b}, {"foo;2", 0}, {"fo", 0}, {"other", c}, {"Other;0", c},
    };
    for (const auto& k : cases) EXPECT_EQ(k.expected, static_cast<HWND>(ask(a, IPC_FIND_APP, k.name))) << k.name;

    std::string reply;
    EXPECT_EQ(1, ask(c, IPC_APP_NAME, hexOf(a), &reply));
    EXPECT_EQ("foo;0", reply);
    EXPECT_EQ(0, ask(c, IPC_APP_NAME, "12345", &reply));
    EXPECT_EQ(1, ask(c, IPC_APP_ALIVE, hexOf(b)));
    EXPECT_EQ(0, ask(c, IPC_APP_ALIVE, "77"));
}

TEST_F(CoreTest, FileOpenConflictMatrix) {
    const std::string path = sandbox.file("design.sch", "x");
    // Three programs connect in the order A, B, C (so C's entry is the first in the table) and claim
    // in turn; each claim's answer is 0 (granted) or the program named as the holder.
    struct step {
        char who;
        int mode;
        char answer;  // '0': granted
    };
    struct row {
        std::vector<step> steps;
        const char* why;
    } rows[] = {
        {{{'A', 1, '0'}, {'C', 1, '0'}}, "readers share"},
        {{{'A', 1, '0'}, {'C', 2, '0'}}, "a pure reader shares no bit with a writer"},
        {{{'A', 1, '0'}, {'B', 1, '0'}, {'C', 2, '0'}}, "a writer beside pure readers"},
        {{{'A', 2, '0'}, {'C', 1, '0'}}, "reading beside a write-only holder"},
        {{{'A', 2, '0'}, {'C', 2, 'A'}}, "two writers"},
        {{{'A', 2, '0'}, {'C', 3, 'A'}}, "read and write beside a writer"},
        {{{'A', 3, '0'}, {'C', 1, 'A'}}, "a read-and-write holder keeps readers out"},
        {{{'A', 3, '0'}, {'C', 2, 'A'}}, "a read-and-write holder keeps writers out"},
        {{{'A', 1, '0'}, {'C', 3, 'A'}}, "read and write beside a reader"},
        // A writer that adds reading beside a newer pure reader would hold read and write beside it.
        {{{'A', 2, '0'}, {'B', 1, '0'}, {'A', 1, 'B'}, {'C', 1, '0'}}, "no read-and-write holder beside a reader"},
        {{{'C', 2, '0'}, {'C', 2, 'C'}}, "the asker's own claim is named as the holder"},
        {{{'C', 1, '0'}, {'C', 3, 'C'}}, "upgrading its own read to read and write"},
        {{{'C', 1, '0'}, {'C', 1, '0'}}, "reading again what it reads"},
        {{{'C', 2, '0'}, {'C', 1, '0'}, {'A', 1, 'C'}}, "its own write and read make it the only holder"},
    };
    int n = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.why);
        const std::string name = "p" + std::to_string(n++);
        std::map<char, HWND> programs;
        for (char who : {'A', 'B', 'C'}) programs[who] = connect(name + who);
        for (const step& s : r.steps) {
            const HWND expected = s.answer == '0' ? 0 : programs[s.answer];
            EXPECT_EQ(expected, static_cast<HWND>(ask(programs[s.who], IPC_FILE_OPEN, file(path, s.mode))))
                << s.who << " asks " << s.mode;
        }
        for (auto& [who, w] : programs) ask(w, IPC_DISCONNECT, "");
        ASSERT_TRUE(table.empty());
    }
}

TEST_F(CoreTest, FileEntriesLinesAndHolders) {
    const std::string one = sandbox.file("one.sch", "x");
    const std::string two = sandbox.file("two words.sch", "x");
    HWND a = connect("Draftworks");
    HWND b = connect("reader");
    ASSERT_EQ(2u, lines.lines().size());
    EXPECT_EQ(0, ask(a, IPC_FILE_OPEN, file(one, 2)));
    EXPECT_EQ(2u, table.size()) << "the first file goes into the connection's entry";
    EXPECT_EQ(0, ask(a, IPC_FILE_OPEN, file(two, 2)));
    EXPECT_EQ(3u, table.size()) << "a second file gets an entry of its own";
    // The unquoted form of a blank-free path is read too.
    EXPECT_EQ(a, static_cast<HWND>(ask(b, IPC_FILE_HOLDER, one + " 3")));
    EXPECT_EQ(0, ask(b, IPC_FILE_HOLDER, file(one, 1)));
    EXPECT_EQ(a, static_cast<HWND>(ask(b, IPC_FILE_HOLDER, file(sandbox.path() + "/./two words.sch", 2))));

    // Sorted as the list sorts: the quote comes before the letters.
    std::vector<std::string> expected = {
        " Draftworks;0 (" + hexOf(a) + ")         \"two words.sch\"  (w)",
        " Draftworks;0 (" + hexOf(a) + ")         one.sch  (w)",
        " reader;0    (" + hexOf(b) + ")           ",
    };
    EXPECT_EQ(expected, lines.texts());

    // Closing the second file removes its entry and exactly its line; closing the only file keeps
    // the program's entry without a file.
    EXPECT_EQ(1, ask(b, IPC_FILE_CLOSE, file(one, 2))) << "not b's to close";
    EXPECT_EQ(a, static_cast<HWND>(ask(b, IPC_FILE_HOLDER, file(one, 2))));
    EXPECT_EQ(1, ask(a, IPC_FILE_CLOSE, file(two, 2)));
    EXPECT_EQ(2u, table.size());
    EXPECT_EQ(1, ask(a, IPC_FILE_CLOSE, file(one, 2)));
    EXPECT_EQ(2u, table.size());
    EXPECT_EQ(0, ask(b, IPC_FILE_HOLDER, file(one, 3)));
    expected = {" Draftworks;0 (" + hexOf(a) + ")           ", " reader;0    (" + hexOf(b) + ")           "};
    EXPECT_EQ(expected, lines.texts());

    // Without a connection nothing is recorded, and the claim is not answered as granted.
    HWND stranger = newClient();
    EXPECT_EQ(stranger, static_cast<HWND>(ask(stranger, IPC_FILE_OPEN, file(one, 1))));
    EXPECT_EQ(0, ask(b, IPC_FILE_HOLDER, file(one, 3)));
}

TEST_F(CoreTest, FlagsAreSetClearedAndQueried) {
    const std::string path = sandbox.file("f.sch", "x");
    HWND a = connect("a");
    HWND b = connect("b");
    ASSERT_EQ(0, ask(a, IPC_FILE_OPEN, file(path, 1)));
    ASSERT_EQ(0, ask(b, IPC_FILE_OPEN, file(path, 1)));
    EXPECT_EQ(a, static_cast<HWND>(ask(a, IPC_FILE_SET_FLAGS, file(path, 1))));
    EXPECT_EQ(0, ask(a, IPC_FILE_SET_FLAGS, file(sandbox / "other.sch", 1))) << "no entry for that file";
    EXPECT_NE(std::string::npos, lines.texts()[0].find("*f.sch  (r)"));

    std::string reply;
    struct {
        int bits;
        DWORD id;
        HWND expected;
    } cases[] = {
        {4095, 0, a},  // any nonzero flags
        {1, 0, a},
        {2, 0, 0},
        {0, 0, 0},  // 0 asks for flags of exactly 65535
        {4095, static_cast<DWORD>(b), 0},
    };
    for (const auto& k : cases) {
        const std::string text = file(path, k.bits) + " " + hexOf(k.id);
        EXPECT_EQ(k.expected, static_cast<HWND>(ask(b, IPC_FILE_QUERY_FLAGS, text, &reply))) << text;
        const std::string bits = k.expected ? "1" : "0";
        EXPECT_EQ("\"" + path + "\" " + bits + " " + hexOf(k.expected), reply);
    }
    EXPECT_EQ(b, static_cast<HWND>(ask(b, IPC_FILE_SET_FLAGS, file(path, 65535))));
    EXPECT_EQ(b, static_cast<HWND>(ask(a, IPC_FILE_QUERY_FLAGS, file(path, 0) + " 0")));
    EXPECT_EQ(a, static_cast<HWND>(ask(a, IPC_FILE_CLEAR_FLAGS, file(path, 1))));
    EXPECT_EQ(b, static_cast<HWND>(ask(a, IPC_FILE_QUERY_FLAGS, file(path, 4095) + " 0")));
    // Closing clears the flags.
    EXPECT_EQ(1, ask(b, IPC_FILE_CLOSE, file(path, 1)));
    EXPECT_EQ(0, ask(a, IPC_FILE_QUERY_FLAGS, file(path, 4095) + " 0"));
}

TEST_F(CoreTest, WatchersAreToldOfDisconnectsAndDeadWindows) {
    std::string nameA, nameC;
    HWND a = connect("alpha", &nameA);
    HWND b = connect("beta");
    HWND c = connect("gamma", &nameC);
    HWND gone = connect("watcher");
    EXPECT_EQ(1, ask(b, IPC_WATCH_APP, "aalpha;0"));
    EXPECT_EQ(1, ask(gone, IPC_WATCH_APP, "x" + hexOf(a)));
    EXPECT_EQ(1, ask(b, IPC_WATCH_APP, "a gamma"));
    EXPECT_EQ(0, ask(b, IPC_WATCH_APP, "anobody"));
    EXPECT_EQ(0, ask(b, IPC_WATCH_APP, "q" + hexOf(a)));
    // A watcher that has itself gone is not told.
    EXPECT_EQ(1, ask(gone, IPC_DISCONNECT, ""));

    EXPECT_EQ(1, ask(a, IPC_DISCONNECT, ""));
    pump();
    ASSERT_EQ(1u, journal[b].size());
    EXPECT_EQ("17 0 1," + hexOf(a) + "," + nameA, journal[b][0]);
    EXPECT_TRUE(journal[gone].empty());

    // A window that dies without a word is found by the sweep: flag 0.
    DestroyWindow(c);
    EXPECT_EQ(1, link->checkWindows());
    pump();
    ASSERT_EQ(2u, journal[b].size());
    EXPECT_EQ("17 0 0," + hexOf(c) + "," + nameC, journal[b][1]);
    for (const auto& p : mainLog) EXPECT_NE(WM_SYSCOMMAND, p.msg);

    // The last program gone: the sweep asks the main window to close.
    DestroyWindow(b);
    link->checkWindows();
    pump();
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(lines.lines().empty());
    bool closeAsked = false;
    for (const auto& p : mainLog) closeAsked = closeAsked || (p.msg == WM_SYSCOMMAND && p.wParam == SC_CLOSE);
    EXPECT_TRUE(closeAsked);
    EXPECT_EQ(ipcSlotCount, freeSlots());
}

TEST_F(CoreTest, BridgeWordsInAnyLetterCase) {
    HWND a = connect("a");
    connect("Draftworks");
    ASSERT_EQ(0, ask(a, IPC_FILE_OPEN, file(sandbox / "x.sch", 1)));
    ASSERT_EQ(0, ask(a, IPC_FILE_OPEN, file(sandbox / "y.sch", 1)));
    EXPECT_EQ(3, ask(a, IPC_COMMAND, "lIaIsOr_any_apps_running"));
    EXPECT_EQ(1, ask(a, IPC_COMMAND, "liaisor_is_draftwell_running"));
    EXPECT_EQ(0, ask(a, IPC_COMMAND, "LIAISOR_ANY_APPS_RUNNING "));
    EXPECT_EQ(0, ask(a, IPC_COMMAND, "sw_show"));
    EXPECT_EQ(0, ask(a, IPC_COMMAND, "Liaisor_Close_All_Apps"));
    pump();
    EXPECT_EQ(1, mainMessages(liaisorShowMessageName));
    const UINT closeAll = RegisterWindowMessage(liaisorCloseAppsMessageName);
    bool toldRequester = false;
    for (const auto& p : mainLog)
        toldRequester = toldRequester || (p.msg == closeAll && p.lParam == static_cast<LPARAM>(a));
    EXPECT_TRUE(toldRequester);
}

TEST_F(CoreTest, OneWayRecordsAreForwardedWholeOrAnsweredWithAnError) {
    HWND a = connect("a");
    HWND b = connect("b");
    EXPECT_EQ(1, post(a, IPC_COMMAND, "hello b", b));
    const std::string longText(3000, 'L');
    EXPECT_EQ(1, post(a, IPC_COMMAND, longText, b));
    // To nobody: the sender hears of it.
    EXPECT_EQ(0, post(a, IPC_COMMAND, "to nobody", 0x4321));
    EXPECT_EQ(0, post(a, IPC_COMMAND, longText, 0x4321));
    pump();
    ASSERT_EQ(2u, journal[b].size());
    EXPECT_EQ("30 " + hexOf(a) + " hello b", journal[b][0]);
    EXPECT_EQ("30 " + hexOf(a) + " " + longText, journal[b][1]);
    // No temporary file and no slot is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(sandbox.tempFolder()));
    EXPECT_EQ(ipcSlotCount, freeSlots());
    // As another program: the bridge's own post.
    EXPECT_EQ(1, link->postToolStatusAs(a, b, "\"x.cir\"", 3));
    pump();
    ASSERT_EQ(3u, journal[b].size());
    EXPECT_EQ("50 " + hexOf(a) + " \"x.cir\" 3", journal[b][2]);
}

TEST_F(CoreTest, LongRequestTextsAreHandledWhole) {
    HWND a = connect("a");
    HWND b = connect("b");
    // A path far longer than a slot: it comes in a temporary file and is kept whole.
    std::string deep = sandbox.path();
    while (deep.size() < 2500) deep += "/folder-with-a-long-name";
    const std::string path = deep + "/design.sch";
    EXPECT_EQ(0, ask(a, IPC_FILE_OPEN, file(path, 3)));
    EXPECT_EQ(a, static_cast<HWND>(ask(b, IPC_FILE_OPEN, file(path, 1))));
    EXPECT_EQ(a, static_cast<HWND>(ask(b, IPC_FILE_HOLDER, file(path, 1))));
    // A path that differs only past the first thousand characters is another file.
    EXPECT_EQ(0, ask(b, IPC_FILE_HOLDER, file(deep + "/other.sch", 3)));
    EXPECT_TRUE(std::filesystem::is_empty(sandbox.tempFolder()));
    // A bridge word with a long tail is not the word.
    EXPECT_EQ(0, ask(a, IPC_COMMAND, std::string("LIAISOR_ANY_APPS_RUNNING") + std::string(1200, ' ')));
}

TEST_F(CoreTest, StartRequestsAndEnvironment) {
    HWND a = connect("a");
    struct {
        const char* text;
        long expected;
    } cases[] = {
        {"1", 2}, {"1 \"/tmp\"", 2}, {"1 \"/tmp\"   ", 2}, {"x \"/tmp\" prog", 2}, {"1 \"\" prog", 2},
    };
    for (const auto& k : cases) EXPECT_EQ(k.expected, ask(a, IPC_START_APP, k.text)) << k.text;
    // A program that does not exist: the system's error code.
    EXPECT_EQ(ENOENT, ask(a, IPC_START_APP, "1 \"" + sandbox.path() + "\" \"" + sandbox.path() + "/no such program\""));

    EXPECT_EQ(0, ask(a, IPC_PUTENV, "BRIDGE_TEST_VALUE=one two"));
    EXPECT_EQ("one two", plat::getEnvOr("BRIDGE_TEST_VALUE"));
    EXPECT_EQ(-1, ask(a, IPC_PUTENV, "=x"));
    EXPECT_EQ(-1, ask(a, IPC_PUTENV, "no assignment"));
    EXPECT_EQ(-1, ask(a, IPC_PUTENV, "PARENT=1234"));
    plat::unsetEnv("BRIDGE_TEST_VALUE");
}

TEST_F(CoreTest, UnknownCodesDoNothing) {
    HWND a = connect("a");
    for (WORD code : {12, 15, 17, 33, 34, 40, 41, 50, 60, 999}) EXPECT_EQ(0, ask(a, code, "x")) << code;
    EXPECT_EQ(1u, table.size());
}
