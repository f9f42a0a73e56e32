// Connecting to the bridge, starting it, PARENT, and the typed requests. The first tests run the
// test bridge and test peer as other processes; the later ones put a stand-in bridge window in
// this process to script the bridge's answers.
#include "runtime/tests/bridgetest.h"

#include "platform/maker/kvocommon.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <sys/stat.h>

using namespace bridgetest;

namespace {

// Looks only at the start of each line: the prefix "15 " is counted once in "15 a\nfwd 15 b\n". A
// last line without a line feed counts too.
int linesStartingWith(const std::string& journal, const std::string& prefix) {
    int n = 0;
    for (std::size_t at = 0; at < journal.size();) {
        n += journal.compare(at, prefix.size(), prefix) == 0;
        const std::size_t end = journal.find('\n', at);
        at = end == std::string::npos ? journal.size() : end + 1;
    }
    return n;
}

}  // namespace

TEST_F(BridgeTest, AProgramWithNoBridgeRunningStartsItHiddenWithItsArgumentsAndConnects) {
    // The test means something only if no bridge is running yet, so that the one found after
    // startPeer must have been started by the peer.
    ASSERT_EQ(0u, FindWindow(bridgeWindowClass, bridgeWindowTitle));
    const DWORD peer = startPeer("Peer");  // connects before it shows itself ready
    ASSERT_NE(0u, peer);
    ASSERT_NE(0u, FindWindow(bridgeWindowClass, bridgeWindowTitle));
    ASSERT_NE(0u, connectClient());
    // show=0 is the hidden start; the arguments are joined with '|', so "serve" and "Peer" arrived
    // as two.
    EXPECT_EQ("show=0 args=serve|Peer", ask(bridgekit::kStartInfo, ""));
    EXPECT_EQ(peer, bridgeFindApp("Peer"));
    // Names match without regard to case, and the number after ';' picks the instance: 0 is this
    // peer, and 1 does not exist.
    EXPECT_EQ(peer, bridgeFindApp("peer;0"));
    EXPECT_EQ(0u, bridgeFindApp("Peer;1"));
}

TEST_F(BridgeTest, ConnectingGivesTheUniqueNameAndTheIdTheBridgeRegistered) {
    startBridge();
    char name[40] = {};
    unsigned capacity = sizeof name;
    window = bridgekit::makeLinkWindow(kClientClass, "Tester");
    // The id a program gets is its own link window, so the result can be compared with the window
    // directly.
    EXPECT_EQ(window, bridgeConnect("Tester", window, name, &capacity, 0));
    EXPECT_STREQ("Tester;0", name);
    const std::string reply = hexId(window) + " Tester;0";
    // On return the capacity holds the size of the whole reply, id and blank and NUL included, not
    // the length of the name.
    EXPECT_EQ(reply.size() + 1, capacity);
    char again[64] = {};
    unsigned length = sizeof again;
    EXPECT_EQ(1, bridgeAppName(window, again, &length));
    EXPECT_STREQ("Tester;0", again);
    // A name cut to the capacity still ends inside the buffer.
    length = 4;
    // Filled with 'x' so that a missing terminator would show. A length of 4 leaves room for "Tes"
    // and its NUL.
    std::memset(again, 'x', sizeof again);
    EXPECT_EQ(1, bridgeAppName(window, again, &length));
    EXPECT_STREQ("Tes", again);
    EXPECT_EQ(0, bridgeAppName(0x7f001234, again, &length));
    bridgeDisconnect();
    // Disconnecting puts the own id back to the value that stands for no id.
    EXPECT_EQ(0xFFFFFFFFu, bridgeLink().ownId);
}

TEST_F(BridgeTest, EndpointKeepsTheNameInItsOwnBufferOrTheCallers) {
    startBridge();
    window = bridgekit::makeLinkWindow(kClientClass, "Tester");
    {
        // The inner scope ends this endpoint before the next one connects with the same window.
        testClient own(window, "Tester");
        EXPECT_EQ(window, own.id());
        EXPECT_EQ("Tester;0", own.name());
        // The 10 is one blank, the eight characters of "Tester;0" and the NUL, added to the digits
        // of the id.
        EXPECT_EQ(static_cast<int>(hexId(window).size() + 10), own.nameLength());
    }
    char buffer[8] = {};
    struct callerBuffer : ipc {
        callerBuffer(HWND w, char* b) : ipc("Tester", w, b, 8, 0) {}
        long handle(WORD, ipcRecord*) override { return 0; }
    } caller(window, buffer);
    EXPECT_NE(0u, caller.id());
    EXPECT_EQ(8, caller.nameLength());  // the reply "<id> Tester;0" cut to 8 bytes
    // The endpoint's name has to be the text in the caller's buffer, however much of it the cut
    // left.
    EXPECT_STREQ(buffer, caller.name().c_str());
}

TEST_F(BridgeTest, ParentIsToldOnceThatTheChildIsUpAndTheVariableIsCleared) {
    startBridge();
    // The variable holds the starter's id in hexadecimal, so "1a2b" is expected back as 0x1a2b.
    plat::putEnv("PARENT", "1a2b");
    const DWORD me = connectClient();
    ASSERT_NE(0u, me);
    std::string value;
    EXPECT_FALSE(plat::getEnv("PARENT", value));
    EXPECT_EQ(0x1a2bu, bridgeLink().parentId);
    const std::string journal = ask(bridgekit::kJournal, "");
    const std::string announce = "15 1a2b " + hexId(me) + " -1 0 \n";
    EXPECT_NE(std::string::npos, journal.find(announce)) << journal;
    // The "fwd 15" line does not begin with "15 ", so it does not disturb this count.
    EXPECT_EQ(1, linesStartingWith(journal, "15 ")) << journal;
    EXPECT_NE(std::string::npos, journal.find("fwd 15 1a2b 0\n")) << journal;

    // A later connection finds no PARENT; a value that is no id is cleared and not announced.
    client.reset();
    plat::putEnv("PARENT", "zz9");
    ASSERT_NE(0u, connectClient());
    EXPECT_FALSE(plat::getEnv("PARENT", value));
    // Reading the journal also empties it, so the announcement of the first connection is no
    // longer in this text.
    EXPECT_EQ(0, linesStartingWith(ask(bridgekit::kJournal, ""), "15 "));
}

TEST_F(BridgeTest, AProgramStartedThroughTheBridgeAnnouncesItselfToItsStarter) {
    startBridge();
    const DWORD me = connectClient();
    ASSERT_NE(0u, me);
    int status = -1;
    const DWORD kid = bridgeStartAndFind(kitPath("bridgepeer").c_str(), "serve Kid", 1, "Kid", &status);
    EXPECT_EQ(0, status);
    ASSERT_NE(0u, kid);
    EXPECT_EQ(kid, FindWindow(bridgekit::kPeerClass, "Kid"));
    // The client's journal writes the code and the sender's id in decimal, unlike the bridge's
    // journal, where ids are hexadecimal.
    const std::string expected =
        std::to_string(IPC_CHILD_STARTED) + " " + std::to_string(kid) + " " + bridgekit::describe(0, "");
    // The announcement comes in as a window message, so messages have to be pumped until the
    // client has noted it.
    EXPECT_TRUE(pumpUntil([&] { return !client->journal.empty(); }));
    EXPECT_EQ(std::vector<std::string>{expected}, client->journal);
    // The started program is a process of its own and would go on running after the test, so its
    // window is asked to close.
    if (HWND w = FindWindow(bridgekit::kPeerClass, "Kid")) PostMessage(w, WM_CLOSE, 0, 0);
}

TEST_F(BridgeTest, TypedRequestsCarryTheTextsTheBridgeReads) {
    startBridge();
    const DWORD me = connectClient();
    ASSERT_NE(0u, me);
    const std::string id = hexId(me);
    const std::string here = plat::currentFolder();
    // Takes the line of the connection out of the journal, so that each row below finds just the
    // line of its own request.
    EXPECT_EQ("10 0 " + id + " 60 0 Tester 117707\n", ask(bridgekit::kJournal, ""));

    // The starting values are chosen to be recognisable: 4095 and 1f reappear in the text of the
    // file-information request, and 0x99 shows whether holder was written.
    int flag = -1;
    DWORD holder = 0x99;
    int bits = 4095;
    DWORD who = 0x1f;
    char name[40];
    unsigned length = sizeof name;
    // One request: the call, the result it must return and the journal line it must leave, without
    // the line feed.
    struct row {
        std::function<long()> call;
        long result;
        std::string line;
    };
    // The order matters, since flag, holder, bits and who are shared by several calls and checked
    // after the loop. File names are sent in double quotes, which keeps "/d/a b.sch" one word. The
    // two starts return ENOENT because the program does not exist; the bridge is sent the current
    // folder with them.
    const std::vector<row> rows = {
        {[] { return long(bridgeFindApp("Draftworks")); }, 0, "13 0 " + id + " 2 0 Draftworks"},
        {[&] { return long(bridgeAppName(0xab, name, &length)); }, 0, "14 0 " + id + " 40 0 ab"},
        {[] { return bridgeWatchAppById(0xab); }, 0, "16 0 " + id + " 2 0 xab"},
        {[&] { return bridgeClaimFile("/d/a b.sch", 3, &flag, &holder); }, 0, "20 0 " + id + " 2 0 \"/d/a b.sch\" 3"},
        {[&] { return long(bridgeFileHolder("/d/a.sch", 1, &flag, &holder)); }, 0,
         "21 0 " + id + " 2 0 \"/d/a.sch\" 1"},
        {[] { return bridgeReleaseFile("/d/a.sch", 2); }, 0, "22 0 " + id + " 2 0 \"/d/a.sch\" 2"},
        {[] { return bridgeSetFileFlags("/d/a.sch", 1); }, 0, "24 0 " + id + " 2 0 \"/d/a.sch\" 1"},
        {[] { return bridgeClearFileFlags("/d/a.sch", 5); }, 0, "25 0 " + id + " 2 0 \"/d/a.sch\" 5"},
        {[&] { return long(bridgeFileInfo("/d/a.sch", &bits, &who)); }, 0,
         "26 0 " + id + " 1000 0 \"/d/a.sch\" 4095 1f"},
        {[] { return bridgeStartProgram("/no/such/prog", "-x y", 1); }, ENOENT,
         "18 0 " + id + " 1000 0 1 \"" + here + "\" /no/such/prog -x y"},
        {[] { return bridgeStartProgramWait("/no/such/prog", nullptr, 0); }, ENOENT,
         "71 0 " + id + " 1000 0 0 \"" + here + "\" /no/such/prog "},
        {[] { return bridgePostCommand("SW_SHOW", 0); }, 0, "30 0 " + id + " -1 0 SW_SHOW"},
        {[] { return bridgePostToolStatus(0, "busy", 7); }, 0, "50 0 " + id + " -1 0 busy 7"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(r.result, r.call()) << r.line;
        EXPECT_EQ(r.line + "\n", ask(bridgekit::kJournal, ""));
    }
    EXPECT_EQ(1, flag);  // granted, free: the bridge answered 0
    // Nobody holds the file, so the caller's value is left as it was.
    EXPECT_EQ(0x99u, holder);
    EXPECT_EQ(0, bits);  // no holder

    // A start that fails sends no find.
    int status = -1;
    EXPECT_EQ(0u, bridgeStartAndFind("/no/such/prog", "", 1, "Prog", &status));
    EXPECT_EQ(1, status);
    // 13 is the code seen above for bridgeFindApp; its absence shows that the function gave up
    // after the failed start.
    EXPECT_EQ(0, linesStartingWith(ask(bridgekit::kJournal, ""), "13 "));
}

// ---- A stand-in bridge in this process --------------------------------------------------------

class StandInBridge : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // Made with the real bridge's window class and title, so connecting finds this window and
        // no bridge process is started.
        bridgeWindow = bridgekit::makeLinkWindow(bridgeWindowClass, bridgeWindowTitle, standInProc);
        window = bridgekit::makeLinkWindow(kClientClass, "Tester");
        // By default a connection is accepted: the reply is the id and the unique name, and the
        // result is not 0. Every other request gets 0; tests replace this to script something
        // else.
        answer = [](WORD code, ipcRecord* r) -> long {
            if (code != IPC_CONNECT) return 0;
            bridgekit::writeReply(r, hexId(r->sender) + " Tester;0");
            return 1;
        };
    }
    void TearDown() override {
        // The function is static and outlives the test, so it is emptied first; messages that
        // arrive during the base tear-down are then answered with 0.
        answer = nullptr;
        BridgeTest::TearDown();
    }
    // A window procedure has no object to work on, which is why answer and codes are static
    // members.
    static LRESULT standInProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        ipcRecord* r = nullptr;
        WORD code = 0;
        if (bridgeReceive(msg, wParam, lParam, &r, &code)) {
            // The message belonged to the link but brought no record to answer.
            if (!r) return 0;
            codes.push_back(code);
            const long result = answer ? answer(code, r) : 0;
            // The record is released only after the answer has read it and written its reply into
            // it.
            bridgeReleaseRecord(r);
            return result;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    DWORD connect(char* name, unsigned* capacity) { return bridgeConnect("Tester", window, name, capacity, 0); }

    HWND bridgeWindow = 0;
    static inline std::function<long(WORD, ipcRecord*)> answer;
    static inline std::vector<WORD> codes;
};

TEST_F(StandInBridge, ARefusedConnectionFailsAndLaterSendsReturn0) {
    answer = [](WORD, ipcRecord*) { return 0L; };  // no reply, result 0
    // codes is shared by the tests of this class, so what earlier ones left is cleared before
    // counting.
    codes.clear();
    char name[32] = "unchanged";
    unsigned capacity = sizeof name;
    EXPECT_EQ(0u, connect(name, &capacity));
    EXPECT_STREQ("unchanged", name);
    EXPECT_EQ(0u, bridgeLink().messageId);
    EXPECT_FALSE(ipcSlotsAreOpen());
    EXPECT_EQ(0u, bridgeFindApp("Draftworks"));
    EXPECT_EQ(std::vector<WORD>{IPC_CONNECT}, codes);
}

TEST_F(StandInBridge, ReplyIsReadWithinTheCapacityTheCallerGave) {
    char name[8];
    std::memset(name, 'x', sizeof name);
    unsigned capacity = sizeof name;
    EXPECT_EQ(window, connect(name, &capacity));
    EXPECT_EQ(8u, capacity);
    // "<id> Tester;0" cut to 8 bytes: the id and what of the name is left.
    const std::string cut = (hexId(window) + " Tester;0").substr(0, 8);
    // What is left depends on the number of digits in the id: "5f000 Tester;0" is cut to "5f000
    // Te" and gives "Te", while an id of eight digits leaves no blank and an empty name.
    const std::size_t blank = cut.find(' ');
    EXPECT_EQ(blank == std::string::npos ? std::string() : cut.substr(blank + 1), std::string(name));
}

TEST_F(StandInBridge, FileInfoReadsTheHoldersReplyAndClearsTheBitsWhenNoneHolds) {
    char name[32];
    unsigned capacity = sizeof name;
    ASSERT_NE(0u, connect(name, &capacity));
    answer = [](WORD code, ipcRecord* r) -> long {
        if (code != IPC_FILE_QUERY_FLAGS) return 0;
        // The reply holds the quoted path, the bits in decimal and the holder's id in hexadecimal.
        // The blank inside the path checks that the quotes are respected when it is split.
        bridgekit::writeReply(r, "\"/d/held file.sch\" 3 5f00");
        return 0x5f00;
    };
    int bits = 4095;
    DWORD id = 0;
    EXPECT_EQ(0x5f00u, bridgeFileInfo("/d/held file.sch", &bits, &id));
    EXPECT_EQ(3, bits);
    EXPECT_EQ(0x5f00u, id);
    answer = [](WORD, ipcRecord*) { return 0L; };
    // Set to something other than 0 so that the clearing can be seen.
    bits = 7;
    EXPECT_EQ(0u, bridgeFileInfo("/d/held file.sch", &bits, &id));
    EXPECT_EQ(0, bits);
}

TEST_F(BridgeTest, ABridgeThatCannotBeStartedIsReportedOnlyWhenAskedFor) {
    // Points the install root at a folder where the bridge program is not found, so starting it
    // fails with ENOENT.
    plat::putEnv(kvoInstallRootVariable, std::filesystem::path(SUITE_BIN_DIR).parent_path().string());
    plat::putEnv("XDG_CONFIG_HOME", root + "/config");
    window = bridgekit::makeLinkWindow(kClientClass, "Tester");
    char name[32] = {};
    unsigned capacity = sizeof name;
    // Static so that the reporter below can use it without a capture, and cleared because it keeps
    // its contents if the test is repeated.
    static std::vector<int> reported;
    reported.clear();
    const bridgeStartFailureReport before = setBridgeStartFailureReport([](int error) { reported.push_back(error); });
    EXPECT_EQ(0u, bridgeConnect("Tester", window, name, &capacity, 1));
    EXPECT_EQ(std::vector<int>{ENOENT}, reported);  // no such file
    reported.clear();
    // The same failure with a last argument of 0: the connection still fails, but the reporter is
    // not called.
    EXPECT_EQ(0u, bridgeConnect("Tester", window, name, &capacity, 0));
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(0, bridgeRequest(IPC_FIND_APP, "x", 0, nullptr, nullptr));

    // With no reporter installed a failed start is told by the result alone.
    setBridgeStartFailureReport(nullptr);
    EXPECT_EQ(0u, bridgeConnect("Tester", window, name, &capacity, 1));
    setBridgeStartFailureReport(before);
}

// Another user made the runtime folder first, or it is open to others: the folder is refused, so
// no bridge can run, and the program asked to report says why, once, naming the folder.
TEST_F(BridgeTest, ABridgeThatCannotStartForWantOfAPrivateFolderSaysWhyOnce) {
    window = bridgekit::makeLinkWindow(kClientClass, "Tester");
    const std::string folder = sandbox->runtimeFolder();
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0777));
    static std::vector<std::string> said;
    said.clear();
    const bridgeUnavailableReport before =
        setBridgeUnavailableReport([](const std::string& why) { said.push_back(why); });
    char name[32] = {};
    unsigned capacity = sizeof name;
    // Both calls ask for a report and both fail, yet a single message is expected below.
    EXPECT_EQ(0u, bridgeConnect("Tester", window, name, &capacity, 1));
    EXPECT_EQ(0u, bridgeConnect("Tester", window, name, &capacity, 1));
    // The reporter and the folder's mode are restored before the assertions, because a failing
    // ASSERT leaves the test at once.
    setBridgeUnavailableReport(before);
    ::chmod(folder.c_str(), 0700);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "the runtime folder " + folder + " may be used by other users (mode 0777; it must be 0700)");
}
