// The transport between programs: slots, long texts in files, replies, forwarding through the
// bridge, reclaiming the slots of programs that died. Most tests run the test bridge and test peer
// as other processes.
#include "runtime/tests/bridgetest.h"

#include "platform/base/shm.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace bridgetest;
using bridgekit::describe;

namespace {

std::string text(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + (i * 7) % 26);
    return s;
}

}  // namespace

TEST_F(BridgeTest, TextsUpTo999CharactersTravelInlineLongerOnesInAFileThatIsGoneAfterwards) {
    startBridge();
    const DWORD peer = startPeer("Peer");
    ASSERT_NE(0u, connectClient());
    for (std::size_t n : {0u, 1u, 999u}) EXPECT_EQ(describe(0, text(n)), ask(bridgekit::kDescribe, text(n)));
    EXPECT_EQ(describe(1001, text(1000)), ask(bridgekit::kDescribe, text(1000)));
    EXPECT_EQ(describe(5001, text(5000)), ask(bridgekit::kDescribe, text(5000)));
    // A program that receives a text through a file answers with the whole reply, not the path;
    // one that does not answer gives back the first bytes of the request's own text.
    EXPECT_EQ(describe(2001, text(2000)), ask(bridgekit::kDescribe, text(2000), peer));
    EXPECT_EQ(text(10), ask(bridgekit::kSilent, text(2000), peer, 10));
    EXPECT_TRUE(spillFiles().empty());
    EXPECT_EQ(ipcSlotCount, freeSlots());
}

TEST_F(BridgeTest, ReplyIsCutToTheCapacityAndTheRecordCarriesAtMost1000) {
    startBridge();
    ASSERT_NE(0u, connectClient());
    char reply[16] = {};
    unsigned length = 2;
    EXPECT_EQ(1, bridgeRequest(bridgekit::kEcho, "0123456789", 0, reply, &length));
    EXPECT_EQ(2u, length);
    EXPECT_EQ("01", std::string(reply, 2));
    EXPECT_EQ(0, reply[2]);  // nothing beyond the capacity is written

    ask(bridgekit::kJournal, "");
    ask(bridgekit::kSilent, "x", 0, 5000);
    ask(bridgekit::kSilent, "y", 0, 0);
    const std::string me = hexId(client->id());
    EXPECT_EQ("905 0 " + me + " 1000 0 x\n905 0 " + me + " 1 0 y\n", ask(bridgekit::kJournal, ""));
}

TEST_F(BridgeTest, WithEverySlotTakenASendGivesUpAfterAbout100MsAndLeavesTheMapAlone) {
    startBridge();
    ASSERT_NE(0u, connectClient());
    std::vector<ipcRecord*> taken;
    for (int i = 0; i < ipcSlotCount; ++i) taken.push_back(ipcSlotAlloc(1024));
    ASSERT_TRUE(std::none_of(taken.begin(), taken.end(), [](ipcRecord* r) { return r == nullptr; }));
    const std::vector<unsigned char> before(ipcSlotBase(), ipcSlotBase() + ipcBlockSize);

    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(0, bridgeRequest(bridgekit::kSilent, "x", 0, nullptr, nullptr));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    EXPECT_GE(ms.count(), 95);
    EXPECT_LT(ms.count(), 1000);
    EXPECT_EQ(0, bridgePost(IPC_COMMAND, text(3000).c_str(), 0));
    EXPECT_EQ(before, std::vector<unsigned char>(ipcSlotBase(), ipcSlotBase() + ipcBlockSize));
    EXPECT_TRUE(spillFiles().empty());  // the file of the long text went when no slot came
    for (ipcRecord* r : taken) ipcSlotFree(r);
    EXPECT_EQ(ipcSlotCount, freeSlots());
}

TEST_F(BridgeTest, LongOneWayRecordForwardedToAProgramArrivesWholeAndLeavesNothingBehind) {
    startBridge();
    const DWORD peer = startPeer("Receiver");
    ASSERT_NE(0u, peer);
    ASSERT_NE(0u, connectClient());
    const std::string sent = text(2000);
    EXPECT_EQ(1, bridgePost(IPC_COMMAND, sent.c_str(), peer));
    const std::string expected = "30 " + hexId(client->id()) + " " + describe(2001, sent) + "\n";
    std::string seen;
    EXPECT_TRUE(pumpUntil([&] { return !(seen = ask(bridgekit::kJournal, "", peer)).empty(); }));
    EXPECT_EQ(expected, seen);
    EXPECT_TRUE(spillFiles().empty());
    EXPECT_EQ(ipcSlotCount, freeSlots());

    // One addressed to the bridge itself is freed once, by the bridge, file and all.
    EXPECT_EQ(0, bridgePost(IPC_COMMAND, sent.c_str(), 0));
    EXPECT_TRUE(spillFiles().empty());
    EXPECT_EQ(ipcSlotCount, freeSlots());
}

TEST_F(BridgeTest, OneWayRecordToAnUnknownProgramIsDroppedWithItsFile) {
    startBridge();
    ASSERT_NE(0u, connectClient());
    EXPECT_EQ(0, bridgePost(IPC_COMMAND, text(1500).c_str(), 0x7f00abcd));
    EXPECT_TRUE(spillFiles().empty());
    EXPECT_EQ(ipcSlotCount, freeSlots());
}

TEST_F(BridgeTest, AfterDisconnectionEverySendReturns0WithoutTouchingTheBlock) {
    startBridge();
    const DWORD peer = startPeer("Peer");
    ASSERT_NE(0u, connectClient());
    plat::SharedBlock observer;  // keeps the block alive once this program has let go of it
    ASSERT_EQ(0, observer.open(ipcBlockName, ipcBlockSize));
    bridgeDisconnect();
    EXPECT_FALSE(ipcSlotsAreOpen());
    const auto* data = static_cast<const unsigned char*>(observer.data());
    const std::vector<unsigned char> before(data, data + ipcBlockSize);

    char reply[8];
    unsigned length = sizeof reply;
    EXPECT_EQ(0, bridgeRequest(bridgekit::kSilent, "x", 0, reply, &length));
    EXPECT_EQ(0, bridgeRequest(bridgekit::kSilent, text(3000).c_str(), peer, reply, &length));
    EXPECT_EQ(0, bridgePost(IPC_COMMAND, "x", peer));
    EXPECT_EQ(0u, bridgeFindApp("Peer"));
    EXPECT_EQ(0, bridgePostCommand("SW_SHOW", 0));
    EXPECT_EQ(nullptr, ipcSlotAlloc(0));
    EXPECT_EQ(before, std::vector<unsigned char>(data, data + ipcBlockSize));
    EXPECT_TRUE(spillFiles().empty());
}

TEST_F(BridgeTest, SlotsOfAKilledProgramComeBack) {
    startBridge();
    plat::Process* process = nullptr;
    const DWORD peer = startPeer("Holder", &process);
    ASSERT_NE(0u, connectClient());
    long held = 0;
    EXPECT_EQ("5", ask(bridgekit::kHoldSlots, "5", peer, 10, &held));
    EXPECT_EQ(5, held);
    EXPECT_EQ(ipcSlotCount - 5, freeSlots());
    ::kill(process->pid(), SIGKILL);
    ASSERT_TRUE(process->waitForExit(5000));

    // Slots still taken by a live program stay taken; the dead program's come back when the map
    // runs out.
    std::vector<ipcRecord*> mine;
    for (int i = 0; i < ipcSlotCount - 5; ++i) mine.push_back(ipcSlotAlloc(0));
    EXPECT_EQ(0, freeSlots());
    ipcRecord* more = ipcSlotAlloc(0);
    ASSERT_NE(nullptr, more);
    EXPECT_EQ(client->id(), ipcSlotOwner(more));
    EXPECT_EQ(4, freeSlots());
    EXPECT_EQ(0, ipcSlotsReclaim());
    mine.push_back(more);
    for (ipcRecord* r : mine) ipcSlotFree(r);
    EXPECT_EQ(ipcSlotCount, freeSlots());
}

TEST_F(BridgeTest, SlotsOfAProgramThatDiedAreFreedWhenTheNextProgramOpensTheBlock) {
    startBridge();
    plat::Process* process = nullptr;
    const DWORD peer = startPeer("Holder", &process);
    ASSERT_NE(0u, connectClient());
    EXPECT_EQ("3", ask(bridgekit::kHoldSlots, "3", peer, 10));
    ::kill(process->pid(), SIGKILL);
    ASSERT_TRUE(process->waitForExit(5000));
    client.reset();  // disconnects; the bridge keeps the block open
    ASSERT_NE(0u, connectClient());
    EXPECT_EQ(ipcSlotCount, freeSlots());
}

// ---- The receiving side, in this process ------------------------------------------------------

class ReceiveTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        window = bridgekit::makeLinkWindow(kClientClass, "Receiver");
        bridgeLink().ownId = window;
        bridgeLink().messageId = RegisterWindowMessage(ipcMessageName);
        ASSERT_EQ(1, ipcSlotsOpen());
        bridgekit::handler = [this](WORD code, ipcRecord* r) {
            const std::string seen = std::to_string(code) + " " + describe(r->textLength, r->text);
            if (r->reply == -1) {
                oneWay.push_back(std::to_string(r->sender) + " " + seen);
                return 1L;
            }
            calls.push_back(seen);
            bridgekit::writeReply(r, "ok");
            return 7L;
        };
    }
    // Sends a slot filled by hand, as another program would.
    LRESULT deliver(ipcRecord* r, WORD code = 30) {
        return SendMessage(window, bridgeLink().messageId, code, ipcSlotOffset(r));
    }
    ipcRecord* record(std::int32_t reply, std::int32_t textLength, const std::string& text) {
        ipcRecord* r = ipcSlotAlloc(0);
        r->target = window;
        r->sender = 0x1234;
        r->reply = reply;
        r->textLength = textLength;
        r->link = 0;
        std::memcpy(r->text, text.c_str(), text.size() + 1);
        return r;
    }

    std::vector<std::string> calls;
    std::vector<std::string> oneWay;
};

TEST_F(ReceiveTest, AFileTheTransportMadeIsReadAndDeletedAnyOtherPathIsRefused) {
    std::string spilled;
    ASSERT_EQ(1, bridgeSpillText(spilled, text(1200).c_str()));
    struct stat st {};
    ASSERT_EQ(0, ::stat(spilled.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    ipcRecord* r = record(10, 1201, spilled);
    EXPECT_EQ(7, deliver(r));
    EXPECT_EQ("30 " + describe(1201, text(1200)), calls.back());
    EXPECT_EQ(3, r->reply);
    EXPECT_STREQ("ok", r->text);  // the reply, where the path stood
    EXPECT_NE(0, ::access(spilled.c_str(), F_OK));

    // Paths the transport did not make: elsewhere, a name it does not give, a link to a file, a
    // file others may read. None is opened or deleted, and the handler never sees them.
    const std::string outside = root + "/IPCABCD1234";
    const std::string oddName = tmp + "/IPCabcd1234";
    const std::string linked = tmp + "/IPCLINK00001";
    const std::string shared = tmp + "/IPCOPEN00001";
    for (const std::string& p : {outside, oddName, shared}) {
        std::ofstream(p) << "secret";
    }
    ::chmod(shared.c_str(), 0644);
    ASSERT_EQ(0, ::symlink(outside.c_str(), linked.c_str()));
    calls.clear();
    for (const std::string& p : {outside, oddName, linked, shared, tmp + "/../tmp/IPCABCD1234"}) {
        ipcRecord* bad = record(10, 7, p);
        EXPECT_EQ(0, deliver(bad)) << p;
        ipcSlotFree(bad);
    }
    EXPECT_TRUE(calls.empty());
    for (const std::string& p : {outside, oddName, linked, shared}) EXPECT_EQ(0, ::access(p.c_str(), F_OK)) << p;
    ipcSlotFree(r);
    EXPECT_EQ(ipcSlotCount, freeSlots());
}

TEST_F(ReceiveTest, AMissingFileArrivesAsAnEmptyText) {
    ipcRecord* r = record(10, 3000, tmp + "/IPCGONE0001");
    EXPECT_EQ(7, deliver(r));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("30 " + describe(3000, ""), calls.back());
    ipcSlotFree(r);
}

TEST_F(ReceiveTest, ForwardedCopiesAreFreedByTheirAddresseeEvenWhenRefused) {
    // A copy the bridge forwarded (reply 0) reaches the handler as one-way and is freed on release.
    ipcRecord* copy = record(0, 0, "hello");
    EXPECT_EQ(1, deliver(copy));
    ASSERT_EQ(1u, oneWay.size());
    EXPECT_EQ(std::to_string(0x1234) + " 30 " + describe(0, "hello"), oneWay[0]);
    EXPECT_EQ(ipcSlotCount, freeSlots());

    std::string spilled;
    ASSERT_EQ(1, bridgeSpillText(spilled, text(1500).c_str()));
    EXPECT_EQ(1, deliver(record(0, 1501, spilled)));
    ASSERT_EQ(2u, oneWay.size());
    EXPECT_EQ(std::to_string(0x1234) + " 30 " + describe(1501, text(1500)), oneWay[1]);
    EXPECT_EQ(ipcSlotCount, freeSlots());

    EXPECT_EQ(0, deliver(record(0, 20, "/etc/hostname")));
    EXPECT_EQ(2u, oneWay.size());
    EXPECT_EQ(ipcSlotCount, freeSlots());
}

TEST_F(ReceiveTest, OffsetsThatAreNoSlotAreAnswered0AndOtherMessagesPassThrough) {
    for (LPARAM offset : {LPARAM(0), LPARAM(63), LPARAM(65), LPARAM(ipcSlotsEnd), LPARAM(-64), LPARAM(1) << 40}) {
        EXPECT_EQ(0, SendMessage(window, bridgeLink().messageId, 30, offset)) << offset;
    }
    EXPECT_TRUE(calls.empty());
    ipcRecord* r = nullptr;
    WORD code = 0;
    EXPECT_EQ(0, bridgeReceive(WM_USER + 5, 30, 64, &r, &code));

    // A text that fills its slot without an end is ended inside it.
    ipcRecord* full = record(10, 0, "");
    std::memset(full->text, 'z', sizeof full->text);
    EXPECT_EQ(7, deliver(full));
    EXPECT_EQ("30 " + describe(0, std::string(sizeof full->text - 1, 'z')), calls.back());
    ipcSlotFree(full);
}

// The capacity a record offers is another program's word: the handler may fill what it is told,
// so it is never told more than its buffer holds (the slot's 1,000 text bytes, or the heap copy of
// a text that came in a file).
TEST_F(ReceiveTest, TheCapacityAHandlerSeesNeverExceedsItsBuffer) {
    std::vector<std::int32_t> seen;
    bridgekit::handler = [&](WORD, ipcRecord* r) {
        seen.push_back(r->reply);
        if (r->reply > 0) std::memset(r->text, 'r', static_cast<std::size_t>(r->reply));
        return 1L;
    };
    ipcRecord* inlineRecord = record(3000, 0, "short");
    EXPECT_EQ(1, deliver(inlineRecord));
    EXPECT_EQ(ipcInlineLimit, inlineRecord->reply);
    ipcSlotFree(inlineRecord);

    // A file whose record claims a short text: the copy holds that text (and the head's 4 bytes).
    std::string spilled;
    ASSERT_EQ(1, bridgeSpillText(spilled, text(1200).c_str()));
    ipcRecord* smallCopy = record(3000, 10, spilled);
    EXPECT_EQ(1, deliver(smallCopy));
    ipcSlotFree(smallCopy);
    ASSERT_EQ(1, bridgeSpillText(spilled, text(1200).c_str()));
    ipcRecord* largeCopy = record(999, 1201, spilled);
    EXPECT_EQ(1, deliver(largeCopy));
    EXPECT_EQ(999, largeCopy->reply);
    ipcSlotFree(largeCopy);

    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ(ipcInlineLimit, seen[0]);
    EXPECT_EQ(14, seen[1]);
    EXPECT_EQ(999, seen[2]);
    EXPECT_EQ(ipcSlotCount, freeSlots());
}

// A program that died with a slot taken may also have left the file of that slot's long text (a
// request's text, which nobody else reads): the file goes with the slot when it is reclaimed.
// Files of slots whose owners live, and anything that is not a long-text file, stay.
TEST_F(ReceiveTest, LongTextFilesOfDeadOwnersGoWhenTheirSlotsAreReclaimed) {
    const HWND gone = bridgekit::makeLinkWindow(kClientClass, "Gone");
    ASSERT_TRUE(DestroyWindow(gone));
    std::string deadFile, liveFile;
    ASSERT_EQ(1, bridgeSpillText(deadFile, text(1500).c_str()));
    ASSERT_EQ(1, bridgeSpillText(liveFile, text(1500).c_str()));
    const std::string outside = root + "/IPCABCD1234";
    std::ofstream(outside) << "not the transport's";

    ipcRecord* dead = record(10, 1501, deadFile);
    ipcSlotHandOver(dead, gone);
    ipcRecord* deadOutside = record(10, 1501, outside);
    ipcSlotHandOver(deadOutside, gone);
    ipcRecord* live = record(10, 1501, liveFile);
    ipcSlotHandOver(live, window);

    EXPECT_EQ(2, ipcSlotsReclaim());
    EXPECT_NE(0, ::access(deadFile.c_str(), F_OK));
    EXPECT_EQ(0, ::access(liveFile.c_str(), F_OK));
    EXPECT_EQ(0, ::access(outside.c_str(), F_OK));
    ipcSlotFree(live);
    EXPECT_EQ(ipcSlotCount, freeSlots());
}
