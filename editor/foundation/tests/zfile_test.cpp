/*
 * Tests the pooled file class and its helpers against real files in a sandbox. A zfile is opened
 * through a shared pool that keeps a limited number of streams open; the least recently used file
 * is parked, then reopened at its place on the next call. Reading goes line by line, with comments
 * and empty lines skipped unless raw lines are asked for. Rewriting an existing file leaves the
 * old contents in place until close. Further tests cover sharing, checksums, copies, backups, path
 * search and record lines, whose output must equal that of printf.
 */
#include "editor/foundation/zfile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/system.h"
#include "runtime/filequeries.h"
#include "testsupport/sandbox.h"

namespace {

class ZfileTest : public ::testing::Test {
protected:
    // The pool is shared by the whole process, so a file left in it would use up a place in the
    // next test.
    void TearDown() override { zfilePool::destroyAll(); }

    // The caller owns the result. A failed open still gives an object, in stateFailed, that has to
    // be deleted like the others.
    zfile* open(const std::string& path, const char* mode, int* error = nullptr) {
        return new zfile(pathName(path), mode, error);
    }

    // Asks the system directly, so the question neither opens a file nor disturbs the order of use
    // in the pool.
    static bool exists(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }

    testsupport::Sandbox dir;
};

// The size is that of the line buffer, so a small one cuts lines into pieces of at most size - 1
// bytes. Each piece is copied at once because the next read overwrites the buffer.
std::vector<std::string> readAll(zfile& f, int size, int raw) {
    std::vector<std::string> lines;
    std::vector<char> buffer(static_cast<size_t>(size));
    while (char* line = f.readLine(buffer.data(), size, nullptr, raw)) lines.emplace_back(line);
    return lines;
}

TEST_F(ZfileTest, SixthFileParksTheLeastRecentlyUsedAndReopensAtItsPosition) {
    std::vector<zfile*> files;
    for (int i = 0; i < 6; ++i) {
        std::string p = dir.file("f" + std::to_string(i) + ".txt", "line1\nline2\nline3\n");
        files.push_back(open(p, "r"));
        char buffer[32];
        // Only the first file is read from, which puts its position after "line1" before the other
        // five are opened.
        if (i == 0) {
            ASSERT_STREQ(files[0]->readLine(buffer, sizeof buffer), "line1");
        }
    }
    // Opening the sixth file needs a place, and the first one has gone unused the longest.
    EXPECT_EQ(files[0]->state(), zfile::stateParked);
    EXPECT_EQ(zfilePool::instance().openCount, zfileOpenLimit);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(files[i]->state(), zfile::stateOpen) << i;

    char buffer[32];
    // Bringing files[0] back needs a place as well, so the same rule now parks files[1].
    ASSERT_STREQ(files[0]->readLine(buffer, sizeof buffer), "line2");  // where it stood
    EXPECT_EQ(files[0]->state(), zfile::stateOpen);
    EXPECT_EQ(files[1]->state(), zfile::stateParked);  // now the least recently used
    EXPECT_EQ(zfilePool::instance().openCount, zfileOpenLimit);
    for (zfile* f : files) delete f;
    // Holds although one of the deleted files was parked: only files that are open are counted.
    EXPECT_EQ(zfilePool::instance().openCount, 0);
}

TEST_F(ZfileTest, ParkedWriterIsReopenedForAppending) {
    const std::string p = dir / "out.txt";
    zfile* f = open(p, "w");
    ASSERT_EQ(f->printf("first\n"), 0);
    ASSERT_EQ(f->park(), 0);
    EXPECT_EQ(f->state(), zfile::stateParked);
    ASSERT_EQ(f->printf("second\n"), 0);
    // Reopening with "w" would empty the file and lose "first", so a parked writer changes its
    // mode to "a".
    EXPECT_EQ(f->getMode(), "a");
    EXPECT_EQ(f->close(), 0);
    delete f;
    EXPECT_EQ(testsupport::readFile(p), "first\nsecond\n");
}

TEST_F(ZfileTest, BinaryReadsKeepTheirPlaceAcrossParking) {
    const std::string p = dir.file("data.bin", std::string("0123456789", 10));
    std::unique_ptr<zfile> f(open(p, "rb"));
    char buffer[8] = {};
    unsigned got = 0;
    ASSERT_EQ(f->read(buffer, 1, 3, &got), 0);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buffer, 3), "012");
    ASSERT_EQ(f->park(), 0);
    long pos = -1;
    // The position is known even while the file is parked.
    ASSERT_EQ(f->tell(&pos), 0);
    EXPECT_EQ(pos, 3);
    // Asks for four items of two bytes with seven bytes left. Three whole items are counted, yet
    // the odd seventh byte also lands in the buffer.
    ASSERT_EQ(f->read(buffer, 2, 4, &got), 0);  // a short read is no error
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buffer, 7), "3456789");
    EXPECT_EQ(f->getChar(), -1);
    // Two before the end of ten bytes is offset 8, which holds '8'.
    ASSERT_EQ(f->seek(-2, SEEK_END), 0);
    EXPECT_EQ(f->getChar(), '8');
    EXPECT_EQ(f->seek(-100, SEEK_SET), msgSeekFailed);
    std::string name;
    EXPECT_EQ(f->fileName(name), "data.bin");
    // Paths are compared without regard to case.
    EXPECT_EQ(f->samePath(pathName(dir / "DATA.BIN")), 1);
    EXPECT_EQ(f->samePath(pathName(dir / "other.bin")), 0);
}

TEST_F(ZfileTest, ReadLineSkipsCommentsAndEmptyLinesUnlessRaw) {
    const std::string text = "# comment\n\n\r\n\x1a\ndata\n";
    const std::string p = dir.file("t.txt", text);
    std::unique_ptr<zfile> f(open(p, "rb"));
    EXPECT_EQ(readAll(*f, 64, 0), std::vector<std::string>{"data"});
    ASSERT_EQ(f->seek(0, SEEK_SET), 0);
    EXPECT_EQ(readAll(*f, 64, 1), (std::vector<std::string>{"# comment\n", "\n", "\r\n", "\x1a\n", "data\n"}));
}

TEST_F(ZfileTest, ReadLineTable) {
    // With a buffer of 4 a piece holds three characters and the NUL. "abcdef#gh" thus comes as
    // "abc", "def", "#gh", and the last piece must not be taken for a comment, since only the
    // start of a line decides that.
    const struct {
        const char* text;
        int size;
        std::vector<std::string> lines;
    } cases[] = {
        {" #blank first\n", 64, {" #blank first"}},            // leading blanks make text
        {"a\rb\nc", 64, {"a", "c"}},                           // cut at the CR; last line unended
        {"abcdef#gh\nxy\n", 4, {"abc", "def", "#gh", "xy"}},   // a piece is never a comment
        {"#comment longer than the buffer\nok\n", 8, {"ok"}},  // the rest of a comment goes too
        {"abc\nxyz\n", 4, {"abc", "xyz"}},                     // line fills the buffer exactly
        {"abc\r\n", 4, {"abc"}},
        {"", 8, {}},
    };
    for (const auto& c : cases) {
        const std::string p = dir.file("table.txt", c.text);
        std::unique_ptr<zfile> f(open(p, "r"));
        EXPECT_EQ(readAll(*f, c.size, 0), c.lines) << c.text;
    }
}

TEST_F(ZfileTest, EveryLineReadLeavesTheErrorZeroAndEveryKindOfSkippedLineIsSkippedAfterText) {
    // Each kind of line the reading skips, after a line of text and before one: a comment, Ctrl-Z,
    // an empty line, a line of a carriage return, a line beginning with a NUL byte.
    const std::string text = std::string("a\n#c\nb\n\x1a\nc\n\nd\n\r\ne\n\0z\nf\n", 23);
    // The length 23 was given explicitly because the text holds a NUL byte, at which a plain C
    // string would end.
    const std::string p = dir.file("kinds.txt", text);
    std::unique_ptr<zfile> f(open(p, "r"));
    char buffer[64];
    std::vector<std::string> lines;
    for (;;) {
        // Starts at a value other than 0, so each call has to set it, the one that meets the end
        // of the file included.
        int error = -1;
        char* line = f->readLine(buffer, sizeof buffer, &error);
        EXPECT_EQ(error, 0);
        if (!line) break;
        lines.emplace_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    ASSERT_EQ(f->seek(0, SEEK_SET), 0);
    // Raw reading delivers the skipped lines too. The line that begins with NUL looks empty, as a
    // C string ends there.
    EXPECT_EQ(readAll(*f, 64, 1),
              (std::vector<std::string>{"a\n", "#c\n", "b\n", "\x1a\n", "c\n", "\n", "d\n", "\r\n", "e\n", "", "f\n"}));

    // An update stream read after a write reads on where the write left it.
    const std::string q = dir.file("update.txt", "one\ntwo\nthree\n");
    std::unique_ptr<zfile> u(open(q, "r+"));
    ASSERT_STREQ(u->readLine(buffer, sizeof buffer), "one");
    // A C update stream needs a positioning call between a read and a write; moving by 0 does this
    // without changing the place.
    ASSERT_EQ(u->seek(0, SEEK_CUR), 0);
    // Four bytes replace the four of "two\n", so "three" stays intact and is the next line read,
    // with no seek by the caller in between.
    ASSERT_EQ(u->write("TWO\n", 1, 4), 0);
    EXPECT_STREQ(u->readLine(buffer, sizeof buffer), "three");
    ASSERT_EQ(u->seek(0, SEEK_SET), 0);
    EXPECT_EQ(readAll(*u, 64, 0), (std::vector<std::string>{"one", "TWO", "three"}));
}

TEST_F(ZfileTest, ALineReadAfterAnyOtherCallOnTheFileOrThePoolReadsOnWhereThatCallLeftIt) {
    // Lines read one after another take a short way; each call between two of them (on the file,
    // on another file, on the pool) may end it. The next line is then read as the call left the
    // file: at its place, reopened when parked, after what was written.
    const std::string text = "line0\nline1\nline2\nline3\n";
    using others = std::vector<std::unique_ptr<zfile>>;
    using between = void (*)(const testsupport::Sandbox&, zfile&, others&);
    // Each case reads two lines, makes its call and lists what must follow. Lines are six bytes
    // long, so the position before the call is 12, and a seek to 18 lands on line3. One getChar
    // takes the 'l' of line2, a write of six bytes replaces line2, and setMode starts over at
    // line0.
    const struct {
        const char* name;
        const char* mode;
        between call;
        std::vector<std::string> rest;
    } cases[] = {
        {"nothing", "r", [](const testsupport::Sandbox&, zfile&, others&) {}, {"line2", "line3"}},
        {"park",
         "r",
         [](const testsupport::Sandbox&, zfile& f, others&) { ASSERT_EQ(f.park(), 0); },
         {"line2", "line3"}},
        {"parked by the pool",
         "r",
         [](const testsupport::Sandbox& d, zfile& f, others& opened) {
             // These files go into the outer vector, so they still hold their places in the pool
             // when the next line of f is read.
             for (int i = 0; i < zfileOpenLimit; ++i)
                 opened.emplace_back(new zfile(pathName(d.file("o" + std::to_string(i) + ".txt", "o\n")), "r"));
             ASSERT_EQ(f.state(), zfile::stateParked);
         },
         {"line2", "line3"}},
        {"another read and deleted",
         "r",
         [](const testsupport::Sandbox& d, zfile&, others&) {
             // Deleted when the lambda returns, so the file read last no longer exists when f is
             // read again.
             std::unique_ptr<zfile> other(new zfile(pathName(d.file("other.txt", "x\ny\n")), "r"));
             char buffer[16];
             ASSERT_STREQ(other->readLine(buffer, sizeof buffer), "x");
         },
         {"line2", "line3"}},
        {"getChar",
         "r",
         [](const testsupport::Sandbox&, zfile& f, others&) { ASSERT_EQ(f.getChar(), 'l'); },
         {"ine2", "line3"}},
        {"seek",
         "r",
         [](const testsupport::Sandbox&, zfile& f, others&) { ASSERT_EQ(f.seek(18, SEEK_SET), 0); },
         {"line3"}},
        {"tell and flush",
         "r",
         [](const testsupport::Sandbox&, zfile& f, others&) {
             long at = -1;
             ASSERT_EQ(f.tell(&at), 0);
             ASSERT_EQ(at, 12);
             ASSERT_EQ(f.flush(), 0);
         },
         {"line2", "line3"}},
        {"write",
         "r+",
         [](const testsupport::Sandbox&, zfile& f, others&) { ASSERT_EQ(f.printf("LINE2\n"), 0); },
         {"line3"}},
        {"setMode",
         "r",
         [](const testsupport::Sandbox&, zfile& f, others&) { ASSERT_EQ(f.setMode("rb"), 0); },
         {"line0", "line1", "line2", "line3"}},
    };
    for (const auto& c : cases) {
        const std::string p = dir.file("turns.txt", text);
        std::unique_ptr<zfile> f(open(p, c.mode));
        others opened;
        char buffer[16];
        ASSERT_STREQ(f->readLine(buffer, sizeof buffer), "line0") << c.name;
        ASSERT_STREQ(f->readLine(buffer, sizeof buffer), "line1") << c.name;
        c.call(dir, *f, opened);
        std::vector<std::string> rest;
        while (char* line = f->readLine(buffer, sizeof buffer)) rest.emplace_back(line);
        EXPECT_EQ(rest, c.rest) << c.name;
        // Reading reopens a parked file, so the state is open again even in the cases that parked
        // it.
        EXPECT_EQ(f->state(), zfile::stateOpen) << c.name;
    }

    // A file read after another was read comes first in the pool again: the one read before it is
    // the least recently used and the first to be parked.
    std::unique_ptr<zfile> a(open(dir.file("a.txt", text), "r"));
    std::unique_ptr<zfile> b(open(dir.file("b.txt", text), "r"));
    char buffer[16];
    ASSERT_STREQ(a->readLine(buffer, sizeof buffer), "line0");
    ASSERT_STREQ(a->readLine(buffer, sizeof buffer), "line1");
    ASSERT_STREQ(b->readLine(buffer, sizeof buffer), "line0");
    ASSERT_STREQ(b->readLine(buffer, sizeof buffer), "line1");
    // Makes a the most recently used again. If only the first of several reads updated the order,
    // b would wrongly rank ahead of it.
    ASSERT_STREQ(a->readLine(buffer, sizeof buffer), "line2");
    others more;
    // One fewer than the limit: together with a they fill the pool, which pushes out b alone.
    for (int i = 0; i < zfileOpenLimit - 1; ++i) more.emplace_back(open(dir.file("n" + std::to_string(i), "n\n"), "r"));
    EXPECT_EQ(a->state(), zfile::stateOpen);
    EXPECT_EQ(b->state(), zfile::stateParked);
}

TEST_F(ZfileTest, ModesRefuseWhatTheyCannotDo) {
    const std::string p = dir.file("r.txt", "x\n");
    std::unique_ptr<zfile> r(open(p, "r"));
    EXPECT_EQ(r->printf("no"), msgWriteImproperMode);
    // write and printf answer different codes for the same refusal, so a caller cannot test for
    // just one of them.
    EXPECT_EQ(r->write("no", 1, 2), msgReadImproperMode);

    std::unique_ptr<zfile> w(open(dir / "w.txt", "w"));
    char buffer[8];
    int error = -1;
    EXPECT_EQ(w->readLine(buffer, sizeof buffer, &error), nullptr);
    EXPECT_EQ(error, msgReadImproperMode);
    // The message code comes back as the result itself, whereas the end of a file gives -1.
    EXPECT_EQ(w->getChar(), msgReadImproperMode);
    EXPECT_EQ(w->seek(0, SEEK_SET), msgReadImproperMode);
    long pos = 0;
    EXPECT_EQ(w->tell(&pos), msgReadImproperMode);
}

TEST_F(ZfileTest, ReadersOfOnePathShareIt) {
    const std::string p = dir.file("s.txt", "one\ntwo\n");
    zfile* a = open(p, "r");
    zfile* b = open(p, "r");
    EXPECT_EQ(a->shareKind(), zfile::sharedReader);
    EXPECT_EQ(b->shareKind(), zfile::sharedReader);
    EXPECT_EQ(a->write("x", 1, 1), msgReadImproperMode);
    EXPECT_EQ(b->printf("x"), msgWriteImproperMode);
    char buffer[16];
    EXPECT_STREQ(a->readLine(buffer, sizeof buffer), "one");
    // Each reader has its own position: b starts at "one" although a has already passed it.
    EXPECT_STREQ(b->readLine(buffer, sizeof buffer), "one");
    delete b;
    // When the second reader goes, the remaining one is no longer marked as shared, and it keeps
    // its place.
    EXPECT_EQ(a->shareKind(), zfile::notShared);
    EXPECT_STREQ(a->readLine(buffer, sizeof buffer), "two");
    delete a;
    EXPECT_EQ(testsupport::readFile(p), "one\ntwo\n");
}

TEST_F(ZfileTest, SecondOpenDoesNotBreakAWriter) {
    const std::string p = dir / "busy.txt";
    zfile* writer = open(p, "w");
    ASSERT_EQ(writer->printf("part one\n"), 0);
    int error = 0;
    zfile* reader = open(p, "r", &error);
    // A path that is open for writing cannot be opened again. The refusal falls on the newcomer;
    // the writer keeps its state and goes on.
    EXPECT_EQ(reader->state(), zfile::stateFailed);
    EXPECT_EQ(error, msgFileAlreadyOpen);
    EXPECT_EQ(writer->shareKind(), zfile::notShared);
    EXPECT_EQ(writer->printf("part two\n"), 0);
    delete reader;
    delete writer;
    EXPECT_EQ(testsupport::readFile(p), "part one\npart two\n");
}

TEST_F(ZfileTest, DestructorRemovesOnlyAnEmptyFileItMade) {
    // Made for writing, nothing written: gone.
    const std::string made = dir / "made.txt";
    delete open(made, "w");
    EXPECT_FALSE(exists(made));
    // Closed first: kept, empty.
    zfile* closed = open(made, "w");
    // An explicit close counts as finishing the file, so the empty result is kept. Deleting
    // without close removes a new file that received no output.
    EXPECT_EQ(closed->close(), 0);
    delete closed;
    EXPECT_TRUE(exists(made));
    EXPECT_EQ(testsupport::readFile(made), "");
    // An empty file that was only read stays.
    const std::string empty = dir.file("empty.txt");
    delete open(empty, "r");
    EXPECT_TRUE(exists(empty));
    // An existing file opened for writing and left without output becomes empty; it is not removed.
    const std::string old = dir.file("old.txt", "old contents\n");
    delete open(old, "w");
    // The file existed before it was opened, so it stays, but opening with "w" and writing nothing
    // still empties it.
    EXPECT_TRUE(exists(old));
    EXPECT_EQ(testsupport::readFile(old), "");
    // Appending nothing to a new file leaves nothing either.
    const std::string appended = dir / "appended.txt";
    delete open(appended, "a");
    EXPECT_FALSE(exists(appended));
}

TEST_F(ZfileTest, RewriteReplacesTheFileOnlyWhenDone) {
    const std::string p = dir.file("design.sch", "old design\n");
    ::chmod(p.c_str(), 0640);
    zfile* f = open(p, "w");
    ASSERT_EQ(f->printf("new design\n"), 0);
    ASSERT_EQ(f->flush(), 0);
    // Even flushed output does not show under the real name yet; only close puts the new contents
    // there.
    EXPECT_EQ(testsupport::readFile(p), "old design\n");  // the old file stays whole meanwhile
    EXPECT_EQ(f->close(), 0);
    delete f;
    EXPECT_EQ(testsupport::readFile(p), "new design\n");
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // The replacement takes over the permissions of the old file. The mask drops the file type
    // bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left beside it (the sandbox's own places are folders).
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1);
}

TEST_F(ZfileTest, ReadOnlyFileIsNotRewritten) {
    const std::string p = dir.file("ro.txt", "keep\n");
    ::chmod(p.c_str(), 0444);
    std::unique_ptr<zfile> f(open(p, "w"));
    // A write-protected file is refused when it is opened, not when it is closed, so no output can
    // be produced in vain.
    EXPECT_EQ(f->state(), zfile::stateFailed);
    f.reset();
    EXPECT_EQ(testsupport::readFile(p), "keep\n");
}

TEST_F(ZfileTest, SetModeReadsBackWhatWasWritten) {
    const std::string p = dir.file("back.txt", "old\n");
    std::unique_ptr<zfile> f(open(p, "w"));
    ASSERT_EQ(f->printf("alpha\nbeta\n"), 0);
    // Switching to reading without a close in between must deliver the new text from its start,
    // not the old contents.
    ASSERT_EQ(f->setMode("r"), 0);
    EXPECT_EQ(readAll(*f, 32, 0), (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(ZfileTest, ReopenEmptyStartsAfreshAndKeepsTheOldFileUntilDone) {
    const std::string p = dir.file("list.txt", "old\n");
    std::unique_ptr<zfile> f(open(p, "w+b"));
    ASSERT_EQ(f->printf("scrap\n"), 0);
    // Drops what was written so far and stays ready for writing. The file on disk still has its
    // old contents, as the next check shows.
    ASSERT_EQ(f->reopenEmpty(), 0);
    EXPECT_EQ(testsupport::readFile(p), "old\n");
    ASSERT_EQ(f->printf("fresh\n"), 0);
    EXPECT_EQ(f->close(), 0);
    EXPECT_EQ(testsupport::readFile(p), "fresh\n");

    std::unique_ptr<zfile> r(open(p, "r"));
    // Only a file open for output can be started afresh; a reader is refused.
    EXPECT_EQ(r->reopenEmpty(), msgPreviousOpenError);
    EXPECT_EQ(r->setMode("w"), 0);  // not shared: the mode may change
}

TEST_F(ZfileTest, ChecksumIsTheEditorsOwn) {
    const std::string abc = dir.file("abc.bin", "abc");
    std::unique_ptr<zfile> f(open(abc, "rb"));
    EXPECT_EQ(f->checksum(0), 0x7098B3C2u);
    std::unique_ptr<zfile> g(open(dir.file("xabc.bin", "xyzabc"), "rb"));
    // The argument is the offset to start from. Skipping "xyz" leaves "abc", hence the same sum as
    // above.
    EXPECT_EQ(g->checksum(3), 0x7098B3C2u);
    std::unique_ptr<zfile> e(open(dir.file("empty.bin"), "rb"));
    // With no bytes to work on, the result is the register's starting value.
    EXPECT_EQ(e->checksum(0), 0xFFFFFFFFu);
}

// The checksum as files of earlier versions carry it, one bit step at a time.
std::uint32_t checksumBitByBit(std::uint32_t reg, const std::string& bytes) {
    for (unsigned char b : bytes) {
        reg ^= b;
        const bool low = reg & 1u;
        reg >>= 1;
        // A clear low bit means that the byte costs a single shift: register 0 and byte 2 give 1.
        // With the bit set the register is shifted nine times in all, and the constant is mixed in
        // whenever the low bit is 1.
        if (!low) continue;
        reg >>= 1;
        for (int k = 0; k < 7; ++k) {
            if (reg & 1u) reg ^= 0xEDB88320u;
            reg >>= 1;
        }
        // The last mix follows the final shift and has no shift after it, so it cannot become an
        // eighth turn of the loop.
        if (reg & 1u) reg ^= 0xEDB88320u;
    }
    return reg;
}

TEST(Checksum, EveryByteValueAndRegisterGiveTheBitByBitValue) {
    // Every byte after every low-bit pattern of the register, and long runs fed in pieces.
    for (std::uint32_t low = 0; low < 1024; ++low) {
        for (int b = 0; b < 256; ++b) {
            // The upper bits are fixed and not zero, so bits moving down from them are tested
            // along with the low ten.
            const std::uint32_t reg = 0xA5C30000u | low;
            const std::string one(1, static_cast<char>(b));
            ASSERT_EQ(checksumBytes(reg, one.data(), 1), checksumBitByBit(reg, one)) << low << " " << b;
        }
    }
    std::string bytes(100000, '\0');
    std::uint32_t seed = 12345;
    for (char& c : bytes) {
        // A fixed seed gives the same bytes in every run. Unsigned arithmetic wraps by definition,
        // and the top eight bits are used as the byte.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    std::uint32_t sum = checksumStart;
    // Piece lengths run 1, 4, 13, 40, 121 and so on, never above 4099. The position advances by
    // the old step before the new one is computed, and the last piece is clipped to what remains.
    for (std::size_t at = 0, step = 1; at < bytes.size(); at += step, step = step * 3 % 4099 + 1) {
        const std::size_t n = std::min(step, bytes.size() - at);
        sum = checksumBytes(sum, bytes.data() + at, n);
    }
    EXPECT_EQ(sum, checksumBitByBit(checksumStart, bytes));
}

TEST_F(ZfileTest, LinesReadOverManyBlocksComeWholeAndLeaveTheFileWhereTheyEnd) {
    // Lines of every length from empty to longer than the buffers, over far more bytes than the
    // stream buffers at once; single bytes taken between lines and the file parked now and then.
    std::string text;
    for (int i = 0; text.size() < 40000; ++i) {
        // Lengths go 0, 37, 74 and so on, wrapping at 300, so short and long lines are mixed.
        const int length = (i * 37) % 300;
        for (int k = 0; k < length; ++k) text += static_cast<char>('a' + (i + k) % 26);
        text += i % 11 == 0 ? "\r\n" : "\n";
    }
    text += "unended";
    const std::string p = dir.file("long.txt", text);
    for (const int size : {2, 8, 64, 257, 1024}) {
        std::unique_ptr<zfile> f(open(p, "r"));
        std::vector<char> buffer(static_cast<std::size_t>(size));
        std::string taken;
        for (int n = 0;; ++n) {
            char* piece = f->readLine(buffer.data(), size, nullptr, 1);
            if (!piece) break;
            const std::size_t length = std::strlen(piece);
            ASSERT_LE(length, static_cast<std::size_t>(size - 1)) << size;
            // A piece may be shorter than the buffer allows only when it ends a line or the text.
            // Anything else would mean that a line was cut where a block ended.
            ASSERT_TRUE(length == static_cast<std::size_t>(size - 1) || piece[length - 1] == '\n' ||
                        taken.size() + length == text.size())
                << size << " at " << taken.size();
            taken += piece;
            long position = -1;
            // The position must count the bytes handed out, not those the stream has read ahead.
            ASSERT_EQ(f->tell(&position), 0);
            ASSERT_EQ(position, static_cast<long>(taken.size())) << size;
            // Takes one byte by another route between lines. It joins the collected text, so a
            // byte lost or repeated would show; at the end of the file there is none to add.
            if (n % 7 == 3) {
                const int c = f->getChar();
                if (c >= 0) taken += static_cast<char>(c);
            }
            // Parking makes the next read reopen the file, which must go on at the same byte.
            if (n % 50 == 49) ASSERT_EQ(f->park(), 0);
        }
        EXPECT_EQ(taken, text) << size;
    }
}

TEST_F(ZfileTest, ALineEndsAtItsFirstCarriageReturnWhereverItLies) {
    // Lines of 1 to 40 bytes with a '\r' at each place (or none, or two), so that the '\r' and the
    // '\n' fall in every place within and across the blocks the line is looked at in, and lines
    // that run past the end of what the stream holds at once.
    std::string text;
    std::vector<std::string> expected;
    for (int length = 1; length <= 40; ++length) {
        // -1 stands for no '\r'; the other values run from before the first letter to after the
        // last.
        for (int cr = -1; cr <= length; ++cr) {
            std::string line;
            for (int k = 0; k < length; ++k) line += static_cast<char>('a' + (length + k) % 26);
            if (cr >= 0) line.insert(static_cast<std::size_t>(cr), 1, '\r');
            // Inserted three places before the other one, so it becomes the first. With length 5
            // and cr 4 the returns end up at 1 and 5, and one letter is kept.
            if (cr > 3) line.insert(static_cast<std::size_t>(cr - 3), 1, '\r');
            text += line + "\n";
            // Without a '\r' find gives npos, and substr then keeps the whole line.
            const std::string kept = line.substr(0, line.find('\r'));
            // A line that starts with '\r' has nothing before it, and reading skips it as empty.
            if (!kept.empty()) expected.push_back(kept);
        }
    }
    const std::string p = dir.file("returns.txt", text);
    for (const int size : {64, 1024}) {
        std::unique_ptr<zfile> f(open(p, "r"));
        EXPECT_EQ(readAll(*f, size, 0), expected) << size;
    }
}

TEST_F(ZfileTest, AFileReadAtItsEndAndAgainFromTheStartGivesItsLinesWhole) {
    // As a design is read: its first line, its last bytes, then every line from the start. Sizes
    // around the stream's buffers: under one block, a few blocks, just under and over 64 KB.
    for (const std::size_t bytes : {3000u, 20000u, 65530u, 65536u, 70000u}) {
        std::string text;
        for (int i = 0; text.size() < bytes; ++i) text += "line " + std::to_string(i) + std::string(i % 90, 'x') + "\n";
        // Cuts the text at the exact size, which may fall inside a line, so the last one may have
        // no line end.
        text.resize(bytes);
        const std::string p = dir.file("seek" + std::to_string(bytes) + ".txt", text);
        std::unique_ptr<zfile> f(open(p, "rb"));
        char line[512];
        ASSERT_EQ(f->seek(0, SEEK_SET), 0);
        ASSERT_NE(f->readLine(line, sizeof line, nullptr, 1), nullptr);
        EXPECT_EQ(std::string(line), text.substr(0, text.find('\n') + 1)) << bytes;
        long size = -1;
        ASSERT_EQ(f->seek(0, SEEK_END), 0);
        ASSERT_EQ(f->tell(&size), 0);
        EXPECT_EQ(size, static_cast<long>(bytes));
        ASSERT_EQ(f->seek(-10, SEEK_END), 0);
        ASSERT_NE(f->readLine(line, sizeof line, nullptr, 1), nullptr);
        // Reading starts in the middle of a line and gives the rest of it. If no '\n' follows, the
        // count becomes huge and substr stops at the end of the text.
        EXPECT_EQ(std::string(line), text.substr(bytes - 10, text.find('\n', bytes - 10) - (bytes - 10) + 1)) << bytes;
        ASSERT_EQ(f->seek(0, SEEK_SET), 0);
        // Starting over after a read near the end must not reuse stale buffered bytes, so the
        // whole text is compared.
        std::string taken;
        while (char* l = f->readLine(line, sizeof line, nullptr, 1)) taken += l;
        EXPECT_EQ(taken, text) << bytes;
    }
}

TEST_F(ZfileTest, SizeCountsEveryByteAndLeavesTheNextLineWhereItWas) {
    // Sizes around the stream's buffers, each read once open and once parked behind five others.
    for (const bool parked : {false, true}) {
        for (const std::size_t bytes : {3000u, 20000u, 65536u, 70000u}) {
            std::string text;
            for (int i = 0; text.size() < bytes; ++i)
                text += "row " + std::to_string(i) + std::string(i % 50, 'y') + "\n";
            text.resize(bytes);
            const std::string p = dir.file("size" + std::to_string(bytes) + ".txt", text);
            std::unique_ptr<zfile> f(open(p, "rb"));
            char line[512];
            // Moves the position off the start, so that a size call failing to restore it would
            // show in the remaining text.
            ASSERT_NE(f->readLine(line, sizeof line, nullptr, 1), nullptr);
            std::vector<std::unique_ptr<zfile>> others;
            // Runs only in the parked round, where opening as many files as the limit allows
            // pushes f out.
            for (int i = 0; parked && i < zfileOpenLimit; ++i)
                others.emplace_back(open(dir.file("other" + std::to_string(i) + ".txt", "o\n"), "r"));
            EXPECT_EQ(f->state(), parked ? zfile::stateParked : zfile::stateOpen);
            long size = -1;
            ASSERT_EQ(f->size(&size), 0);
            EXPECT_EQ(size, static_cast<long>(bytes)) << bytes << " parked " << parked;
            std::string rest;
            while (char* l = f->readLine(line, sizeof line, nullptr, 1)) rest += l;
            EXPECT_EQ(rest, text.substr(text.find('\n') + 1)) << bytes << " parked " << parked;
        }
    }
    // Output not yet flushed counts; a file open for writing only has no length to read.
    std::unique_ptr<zfile> both(open(dir / "both.txt", "w+"));
    ASSERT_EQ(both->printf("twelve bytes"), 0);
    long size = -1;
    ASSERT_EQ(both->size(&size), 0);
    EXPECT_EQ(size, 12);
    std::unique_ptr<zfile> writer(open(dir / "writer.txt", "w"));
    EXPECT_EQ(writer->size(&size), msgReadImproperMode);
}

TEST_F(ZfileTest, ReadLineTakesALineHoldingANulByteAsBefore) {
    // Text after a NUL byte is not part of the line; the piece boundaries stay where they were.
    const std::string text = std::string("ab\0cd\nxyz\0\nab\0defgh\nz\n", 22);
    // The length of 22 covers the NUL bytes, which the file must really contain.
    const std::string p = dir.file("nul.txt", text);
    std::unique_ptr<zfile> f(open(p, "r"));
    // The caller sees text only up to the NUL, yet the whole line is consumed, so "cd" does not
    // turn up as a line.
    EXPECT_EQ(readAll(*f, 64, 0), (std::vector<std::string>{"ab", "xyz", "ab", "z"}));
    ASSERT_EQ(f->seek(0, SEEK_SET), 0);
    // Pieces are three bytes of the file, NUL included. The first line splits into "ab", NUL and
    // then "cd"; after "xyz" comes a piece that starts with NUL and is skipped; the third line
    // gives "ab", "def" and "gh".
    EXPECT_EQ(readAll(*f, 4, 0), (std::vector<std::string>{"ab", "cd", "xyz", "ab", "def", "gh", "z"}));
}

TEST_F(ZfileTest, CopyFromCopiesWholeOrPart) {
    std::string big(5000, 'x');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
    const std::string src = dir.file("src.bin", big);
    std::unique_ptr<zfile> s(open(src, "rb"));
    std::unique_ptr<zfile> whole(open(dir / "whole.bin", "wb"));
    // A count of 0 stands for the whole file.
    ASSERT_EQ(whole->copyFrom(s.get(), 0), 0);
    whole->close();
    EXPECT_EQ(testsupport::readFile(dir / "whole.bin"), big);

    // Back to the start, so the ten bytes copied next are the first ten of the source.
    ASSERT_EQ(s->seek(0, SEEK_SET), 0);
    std::unique_ptr<zfile> part(open(dir / "part.bin", "wb"));
    ASSERT_EQ(part->copyFrom(s.get(), 10), 0);
    EXPECT_EQ(s->getChar(), big[10]);  // the source stands just after the copied bytes
    part->close();
    EXPECT_EQ(testsupport::readFile(dir / "part.bin"), big.substr(0, 10));

    std::unique_ptr<zfile> ro(open(dir.file("ro.bin", "q"), "rb"));
    // A null source is reported before the target's mode matters; with a real source the read-only
    // target is the error.
    EXPECT_EQ(ro->copyFrom(nullptr, 0), msgBackupBadFile);
    ASSERT_EQ(s->seek(0, SEEK_SET), 0);
    EXPECT_EQ(ro->copyFrom(s.get(), 5), msgReadImproperMode);
}

TEST_F(ZfileTest, InvalidPathAndTemporaryFiles) {
    int error = 0;
    // The control character makes the path invalid. The open fails with a code, and later writes
    // on the object are refused as well.
    std::unique_ptr<zfile> bad(open(dir / "no\x01name.txt", "w", &error));
    EXPECT_EQ(error, msgDirectoryMissing);
    EXPECT_EQ(bad->state(), zfile::stateFailed);
    EXPECT_EQ(bad->write("x", 1, 1), msgCannotReopen);

    zfile* t = nullptr;
    // An empty mode creates nothing and leaves the pointer null.
    EXPECT_EQ(openTempZfile("", &t, dir.path().c_str(), nullptr, "zf", ".tmp"), msgCannotOpenTemp);
    EXPECT_EQ(t, nullptr);
    ASSERT_EQ(openTempZfile("w+", &t, dir.path().c_str(), nullptr, "zf", ".tmp"), 0);
    ASSERT_NE(t, nullptr);
    const std::string tp = t->path().path;
    EXPECT_TRUE(exists(tp));
    delete t;  // unused: removed
    EXPECT_FALSE(exists(tp));

    ASSERT_EQ(openTempZfile("w", &t, dir.path().c_str(), "netlist", nullptr, nullptr), 0);
    ASSERT_EQ(t->printf("x\n"), 0);
    // Copied before the delete, because the path belongs to the object. Output was written, so
    // this file survives where the unused one above did not.
    const std::string kept = t->path().path;
    delete t;
    EXPECT_EQ(testsupport::readFile(kept), "x\n");
}

TEST_F(ZfileTest, BackupCopyGoesToTheConfiguredFolderOrBackupBelowTheWorkingFolder) {
    const std::string p = dir.file("sheet.sch", "contents\n");
    std::unique_ptr<zfile> f(open(p, "r"));
    char buffer[16];
    ASSERT_STREQ(f->readLine(buffer, sizeof buffer), "contents");
    // Access time first, then modification time. Two different old values show that each is copied
    // to its own place.
    struct timespec times[2] = {{1000000, 0}, {2000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);

    const std::string backups = dir / "backups";
    ASSERT_EQ(saveBackupCopy(*f, pathName(backups)), 0);
    struct stat st {};
    ASSERT_EQ(::stat((backups + "/sheet.sch").c_str(), &st), 0);  // before reading it
    EXPECT_EQ(st.st_mtime, 2000000);
    EXPECT_EQ(st.st_atime, 1000000);
    EXPECT_EQ(testsupport::readFile(backups + "/sheet.sch"), "contents\n");
    EXPECT_EQ(f->state(), zfile::stateOpen);  // brought back

    const std::string here = plat::currentFolder();
    ASSERT_TRUE(plat::setCurrentFolder(dir.path()));
    // An empty folder name selects BACKUP below the working folder.
    EXPECT_EQ(saveBackupCopy(*f, pathName()), 0);
    // The working folder belongs to the whole process, so it is restored before anything else
    // depends on it.
    ASSERT_TRUE(plat::setCurrentFolder(here));
    EXPECT_EQ(testsupport::readFile(dir / "BACKUP/sheet.sch"), "contents\n");

    // A rewrite in progress is backed up from the file still on the disk.
    std::unique_ptr<zfile> w(open(dir.file("next.sch", "version 1\n"), "w"));
    ASSERT_EQ(w->printf("version 2\n"), 0);
    // The file on disk still holds version 1, since the rewrite has not been closed. Writing
    // afterwards must go on as if no backup had been made.
    ASSERT_EQ(saveBackupCopy(*w, pathName(backups)), 0);
    EXPECT_EQ(testsupport::readFile(backups + "/next.sch"), "version 1\n");
    ASSERT_EQ(w->printf("more\n"), 0);
    w->close();
    EXPECT_EQ(testsupport::readFile(dir / "next.sch"), "version 2\nmore\n");

    int error = 0;
    zfile failed(pathName(dir / "bad\x01.sch"), "r", &error);
    EXPECT_EQ(saveBackupCopy(failed, pathName(backups)), 1);
}

TEST_F(ZfileTest, FindInSearchPath) {
    dir.folder("a/b/c");
    dir.folder("lib");
    dir.folder("two");
    dir.file("lib/x.slb", "");
    dir.file("a/b/c/y.lib", "");
    dir.file("two/z.lib", "");
    pathName out;
    const std::string c = dir / "a/b/c";
    // Three dots climb two levels: ..\..\lib\x from each folder.
    const std::string ab = dir / "a/b";
    EXPECT_EQ(findInSearchPath(nullptr, ab.c_str(), "...\\lib\\x", ".slb", out), 1);
    EXPECT_EQ(out.path, dir / "lib/x.slb");
    // Two dots climb one level, from a/b to a, where there is no lib folder.
    EXPECT_EQ(findInSearchPath(nullptr, ab.c_str(), "..\\lib\\x", ".slb", out), 0);  // a/lib/x.slb
    // Four dots climb three levels, from a/b/c to the sandbox folder.
    EXPECT_EQ(findInSearchPath(c.c_str(), nullptr, "....\\lib\\x.slb", nullptr, out), 1);

    // The folder list is separated by semicolons and an entry may be quoted. The first entry does
    // not exist and is passed over.
    const std::string list = "\"" + (dir / "one") + "\";" + (dir / "two");
    // The folder in the first argument is searched along with the list. In the next call the
    // extension has no dot, and one is supplied.
    EXPECT_EQ(findInSearchPath(c.c_str(), list.c_str(), "y", ".lib", out), 1);
    EXPECT_EQ(out.path, dir / "a/b/c/y.lib");
    EXPECT_EQ(findInSearchPath(c.c_str(), list.c_str(), "z", "lib", out), 1);
    EXPECT_EQ(out.path, dir / "two/z.lib");
    EXPECT_EQ(findInSearchPath(c.c_str(), list.c_str(), "none", ".lib", out), 0);
    // After a failed search out still holds the name looked for, with its extension, which can
    // serve in a message.
    EXPECT_EQ(out.given, "none.lib");
    EXPECT_EQ(findInSearchPath(nullptr, nullptr, (dir / "two/z.lib").c_str(), nullptr, out), 1);
    EXPECT_EQ(findInSearchPath("x", "y", nullptr, nullptr, out), 0);
}

TEST_F(ZfileTest, FileAccessibleChangesNothing) {
    const std::string empty = dir.file("empty.txt");
    // An empty file counts as not accessible, and asking must not remove it.
    EXPECT_EQ(fileAccessible(fileSpec(empty), 0), 0);
    EXPECT_TRUE(exists(empty));
    const std::string full = dir.file("full.txt", "x");
    // The modes are those of the system's access call: 4 to read, 2 to write, 6 for both.
    EXPECT_EQ(fileAccessible(fileSpec(full), 6), 1);
    ::chmod(full.c_str(), 0444);
    EXPECT_EQ(fileAccessible(fileSpec(full), 4), 1);
    // The superuser may write regardless of permission bits, so the refusal can be expected only
    // for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(fileAccessible(fileSpec(full), 2), 0);
    }
    EXPECT_EQ(fileAccessible(fileSpec(dir / "missing"), 0), 0);
    EXPECT_EQ(fileAccessible(fileSpec(), 0), 0);
}

TEST(ZfilePaths, PartsAndQuestions) {
    const struct {
        const char* path;
        const char* name;
        const char* folder;
        int relative;
    } cases[] = {
        {"C:\\dir\\file.sch", "file.sch", "C:\\dir\\", 0},
        {"/home/u/x.lib", "x.lib", "/home/u/", 0},
        {"\\\\srv\\share\\y", "y", "\\\\srv\\share\\", 0},
        {"sub/z.txt", "z.txt", "sub/", 1},
        {"D:name", "name", "D:", 0},
        {"plain", "plain", "", 1},
    };
    // Both kinds of slash and a drive colon end the folder part, and the separator stays with it.
    // A path with a drive letter is not relative, even without a slash.
    for (const auto& c : cases) {
        char buffer[64];
        EXPECT_STREQ(copyFileNamePart(c.path, buffer, sizeof buffer), c.name) << c.path;
        EXPECT_STREQ(copyDirectoryPart(c.path, buffer, sizeof buffer), c.folder) << c.path;
        EXPECT_EQ(isRelativePath(c.path), c.relative) << c.path;
    }
    char small[5];
    // A name that does not fit gives null and is not cut short: "file.sch" needs nine bytes, while
    // "file" with its NUL fills the five exactly.
    EXPECT_EQ(copyFileNamePart("/a/file.sch", small, sizeof small), nullptr);
    EXPECT_STREQ(copyFileNamePart("/a/file", small, sizeof small), "file");
    EXPECT_EQ(copyFileNamePart("", small, sizeof small), nullptr);
    EXPECT_EQ(copyDirectoryPart("/a/b", small, 0), nullptr);
    EXPECT_EQ(isInvalidFileName(""), 0);
    EXPECT_EQ(isInvalidFileName("/tmp/ok.txt"), 0);
    EXPECT_EQ(isInvalidFileName("/tmp/bad\x01.txt"), 1);
}

}  // namespace

namespace {

// Reads through the C library, apart from the pool under test. A file that cannot be opened gives
// an empty text, the same as an empty file.
std::string fileText(const std::string& path) {
    std::string out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

TEST_F(ZfileTest, RecordLinesWriteWhatPrintfWrites) {
    const std::string longText(700, 'v');  // longer than the line's buffer: goes out in pieces
    const std::string pad(250, 'n');       // leaves the buffer too little room for a number
    const std::string viaPrintf = dir / "printf.txt";
    const std::string viaLine = dir / "line.txt";
    {
        std::unique_ptr<zfile> a(open(viaPrintf, "w"));
        std::unique_ptr<zfile> b(open(viaLine, "w"));
        // The smallest int is written as -2147483647 - 1 because 2147483648 itself does not fit an
        // int. The long below is built in the same way.
        ASSERT_EQ(a->printf("a %u %c%s %d:%d ", 4294967295u, 'x', "pr", -2147483647 - 1, 0), 0);
        ASSERT_EQ(a->printf("%ld %lu %s=%.*s\n", -9223372036854775807L - 1, 18446744073709551615UL, "", 3, "VALUE"), 0);
        ASSERT_EQ(a->printf("j %d %d\n%s\n%s%ld\n", 12, -7, longText.c_str(), pad.c_str(), -9223372036854775807L - 1),
                  0);
        zfileLine first(b.get());
        // Repeats the printf lines above piece by piece. A null string adds nothing, as "" does
        // there, and the view of three characters gives "VAL", like the precision 3.
        first << "a " << 4294967295u << ' ' << 'x' << "pr" << ' ' << (-2147483647 - 1) << ':' << 0 << ' '
              << (-9223372036854775807L - 1) << ' ' << 18446744073709551615UL << ' '
              << static_cast<const char*>(nullptr) << '=' << std::string_view("VALUE", 3) << '\n';
        ASSERT_EQ(first.end(), 0);
        zfileLine second(b.get());
        second << "j " << 12 << ' ' << -7 << '\n' << longText << '\n' << pad << (-9223372036854775807L - 1) << '\n';
        ASSERT_EQ(second.end(), 0);
    }
    // Compared after the scope has closed, when both files are complete on disk.
    EXPECT_EQ(fileText(viaLine), fileText(viaPrintf));
    // Two files that could not be read would also compare equal, so this makes sure that the long
    // text really arrived.
    EXPECT_NE(fileText(viaLine).find(longText), std::string::npos);

    // The codes are printf's: a file opened for reading refuses the line, even an empty one, and
    // keeps its bytes; a line without a file writes nothing and succeeds.
    std::unique_ptr<zfile> r(open(dir.file("r.txt", "x\n"), "r"));
    for (const std::string& text : {std::string(), std::string("no"), longText}) {
        zfileLine refused(r.get());
        refused << text;
        // Appending reports nothing; a refusal comes out at end(), even when no text was added or
        // when the text was too long to wait in the buffer.
        EXPECT_EQ(refused.end(), msgWriteImproperMode) << text.size();
    }
    EXPECT_EQ(fileText(dir / "r.txt"), "x\n");
    zfileLine nowhere(nullptr);
    nowhere << "j " << 1;
    EXPECT_EQ(nowhere.end(), 0);
}

}  // namespace
