/*
 * Packs sandbox files into archives, unpacks them again, and checks result codes, stored fields
 * and extracted trees. The pack and unpack wrappers run each call on a new archiveFile and keep
 * its subject in the fixture, so a test can ask which path the last run ended on. Stored fields
 * are read straight from the archive bytes: a header, then for each member a fixed record, its
 * name and its compressed data. The damage tests patch those same offsets in a good archive, so a
 * change to the layout must be carried into them as well.
 */
#include "workspace/engine/archive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "platform/dcl/tests/simpledecoder.h"
#include "workspace/engine/tests/handmadearchive.h"
#include "testsupport/sandbox.h"

namespace fs = std::filesystem;

namespace {

// Every file (path -> bytes) and folder (path -> "<dir>") below a folder.
std::map<std::string, std::string> treeOf(const std::string& root) {
    // Paths are taken relative to the root, so trees in different places compare equal. Folders
    // get an entry of their own, which lets a lost empty folder show up. Modes and times are not
    // part of the map; the round-trip test checks those with stat.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        out[rel] = e.is_directory() ? std::string("<dir>") : testsupport::readFile(e.path().string());
    }
    return out;
}

// Reads a little-endian number by starting at its highest byte: 0A 00 00 00 gives 10. The cast to
// unsigned char keeps bytes from 0x80 up from being sign-extended into the higher bits. There is
// no range check, so at + 3 must lie inside the string.
std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

class ArchiveTest : public testsupport::SandboxTest {
protected:
    int pack(const std::string& source, const std::string& archivePath) {
        archiveFile a;
        const int r = createArchive(a, source.c_str(), archivePath.c_str());
        // Copied out because the archiveFile ends with this call.
        subject = a.subject;
        return r;
    }
    int unpack(const std::string& archivePath, const std::string& target) {
        archiveFile a;
        const int r = extractArchive(a, archivePath.c_str(), target.c_str());
        subject = a.subject;
        return r;
    }
    // Overwritten by each pack or unpack, so it must be checked before the next one. After a good
    // pack it is the archive path; after a damaged member it is the path that member was being
    // extracted to.
    std::string subject;
};

TEST_F(ArchiveTest, RoundTripsTreesByteForByte) {
    const std::string src = sandbox.folder("src");
    sandbox.folder("src/emptydir");
    sandbox.file("src/empty.txt");
    sandbox.file("src/amp.sch", "*version 9.1\n@attributes\n");
    sandbox.folder("src/sub/deeper/deepest");
    sandbox.file("src/sub/deeper/deepest/lib.slb", std::string(3000, 'L'));
    // A 50 MB file: text-like runs with random bytes between them.
    std::string big;
    big.reserve(50u << 20);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(11);
    while (big.size() < (50u << 20)) {
        big += "W " + std::to_string(rng() % 5000) + " " + std::to_string(rng() % 5000) + " net" +
               std::to_string(rng() % 300) + "\n";
        if (rng() % 8 == 0) big += static_cast<char>(rng());
    }
    // The loop stops only after passing the limit, part of the way through a line, so the excess
    // is cut to give exactly 52428800 bytes.
    big.resize(50u << 20);
    sandbox.file("src/sub/big.dat", big);
    // Set before packing, so that the archive has a read-only mode to record.
    chmod((src + "/amp.sch").c_str(), 0444);

    const std::string archivePath = sandbox / "out.arc";
    ASSERT_EQ(pack(src, archivePath), archOk);
    EXPECT_EQ(subject, archivePath);
    const std::string bytes = testsupport::readFile(archivePath);
    // The explicit length of 26 takes in the zero byte after the 25 characters of text; without it
    // the string would end before that byte.
    EXPECT_EQ(bytes.substr(0, 26), std::string("Kelbor Compressed Archive\0", 26));
    EXPECT_EQ(u32At(bytes, 36), 10u);
    // Each level of sub/deeper/deepest has its own record, while the packed folder itself has
    // none.
    EXPECT_EQ(u32At(bytes, 40), 8u);  // 4 folders, 4 files
    EXPECT_LT(bytes.size(), big.size() / 2);

    const std::string dst = sandbox.folder("dst");
    ASSERT_EQ(unpack(archivePath, dst), archOk);
    EXPECT_EQ(treeOf(dst), treeOf(src));
    struct stat st;
    ASSERT_EQ(stat((dst + "/amp.sch").c_str(), &st), 0);
    // 0222 covers the write bits of owner, group and others, so one of them coming back is enough
    // to fail.
    EXPECT_FALSE(st.st_mode & 0222) << "read-only comes back";
    struct stat orig;
    ASSERT_EQ(stat((src + "/sub/big.dat").c_str(), &orig), 0);
    ASSERT_EQ(stat((dst + "/sub/big.dat").c_str(), &st), 0);
    // big.dat has to come back with the time of its source, compared in whole seconds.
    EXPECT_EQ(st.st_mtime, orig.st_mtime);
}

TEST_F(ArchiveTest, EmptyFolderAndEmptyFileAndSingleFile) {
    const std::string empty = sandbox.folder("empty");
    ASSERT_EQ(pack(empty, sandbox / "e.arc"), archOk);
    const std::string bytes = sandbox.read("e.arc");
    // With no members the archive is the header alone, and the member count at offset 40 is zero.
    ASSERT_EQ(bytes.size(), archiveHeaderSize);
    EXPECT_EQ(u32At(bytes, 40), 0u);
    const std::string dst = sandbox.folder("dst");
    EXPECT_EQ(unpack(sandbox / "e.arc", dst), archOk);
    EXPECT_TRUE(fs::is_empty(dst));

    // A zero-length file: compressed size 0, CRC 0, no data.
    ASSERT_EQ(pack(sandbox.file("zero.txt"), sandbox / "z.arc"), archOk);
    const std::string z = sandbox.read("z.arc");
    ASSERT_EQ(z.size(), archiveHeaderSize + archiveRecordSize + std::strlen("zero.txt") + 1);
    // The record starts at 44, right after the header. Its name length counts the terminator: 8
    // characters of zero.txt plus 1 give 9.
    EXPECT_EQ(u32At(z, 44 + 4), 9u);
    EXPECT_EQ(u32At(z, 44 + 20), 0u);
    EXPECT_EQ(u32At(z, 44 + 28), 0u);
    ASSERT_EQ(unpack(sandbox / "z.arc", dst), archOk);
    EXPECT_TRUE(fs::exists(dst + "/zero.txt"));
    EXPECT_EQ(fs::file_size(dst + "/zero.txt"), 0u);
}

TEST_F(ArchiveTest, MembersDecodeWithThePlainDecoder) {
    const std::string text = "R1 in out 10k\nR2 out 0 10k\nR1 in out 10k\nR2 out 0 10k\n";
    ASSERT_EQ(pack(sandbox.file("a.cir", text), sandbox / "a.arc"), archOk);
    const std::string bytes = sandbox.read("a.arc");
    // The data start after the fixed record and the stored name. For a.cir the name length is 6,
    // terminator included.
    const std::size_t rec = archiveHeaderSize, data = rec + archiveRecordSize + u32At(bytes, rec + 4);
    // Decoding without extractArchive keeps an error shared by the writer and the reader from
    // cancelling itself out.
    const auto decoded = simpledcl::decode(bytes.substr(data, u32At(bytes, rec + 20)));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, text);
    // Offset 24 holds the expanded size, here 54 bytes.
    EXPECT_EQ(u32At(bytes, rec + 24), text.size());
}

TEST_F(ArchiveTest, ReadsAHandmadeArchiveWithTheOlderMagic) {
    const std::string dst = sandbox.folder("dst");
    // The archive is a fixture and not the result of pack, so a layout change made to both writer
    // and reader would still fail here. Only dst exists beforehand; the folder sub has to come
    // from the extraction.
    ASSERT_EQ(unpack(std::string(SUITE_TEST_FIXTURES) + "/handmade.arc", dst), archOk);
    EXPECT_EQ(sandbox.read("dst/sub/aiai.txt"), "AIAIAIAIAIAIA");
    EXPECT_TRUE(fs::exists(dst + "/empty.txt"));
}

TEST_F(ArchiveTest, DamagedArchivesAreRefused) {
    const std::string src = sandbox.folder("src");
    sandbox.file("src/a.txt", std::string(20000, 'a') + "tail");
    // Random bytes hardly compress, so the data of b.txt stay long enough for the offset 15000
    // used below. The run in a.txt shrinks to very little.
    std::string noise(20000, '\0');
    std::mt19937 rng(3);
    for (char& c : noise) c = static_cast<char>(rng());
    sandbox.file("src/b.txt", noise);
    ASSERT_EQ(pack(src, sandbox / "good.arc"), archOk);
    const std::string good = sandbox.read("good.arc");

    // Another magic text.
    std::string bad = good;
    bad[0] = 'X';
    sandbox.file("magic.arc", bad);
    EXPECT_EQ(unpack(sandbox / "magic.arc", sandbox.folder("m")), archAHeaderReadError);
    EXPECT_EQ(unpack(sandbox.file("short.arc", "Kelbor"), sandbox.folder("s")), archAHeaderReadError);

    // A changed byte inside the second member's data: -5 or -6 for it, the first stays.
    const std::size_t aRecord = archiveHeaderSize;
    // Steps over the whole first member: fixed record, name and compressed data. This relies on
    // a.txt being packed before b.txt.
    const std::size_t bRecord = aRecord + archiveRecordSize + u32At(good, aRecord + 4) + u32At(good, aRecord + 20);
    const std::size_t bData = bRecord + archiveRecordSize + u32At(good, bRecord + 4);
    for (std::size_t offset : {std::size_t{5}, std::size_t{900}, std::size_t{15000}}) {
        bad = good;
        // Flipping one bit with XOR changes the byte whatever its value was.
        bad[bData + offset] ^= 0x10;
        sandbox.file("crc.arc", bad);
        // A new folder for each offset makes sure that the a.txt checked below comes from this
        // run.
        const std::string dst = sandbox / ("c" + std::to_string(offset));
        fs::create_directory(dst);
        const int r = unpack(sandbox / "crc.arc", dst);
        // Which code comes back depends on the flipped bit: it can break the compressed stream
        // itself, or leave a stream that decodes to wrong bytes and fails the CRC.
        EXPECT_TRUE(r == archExplodeError || r == archCrcError) << r;
        EXPECT_EQ(subject, dst + "/b.txt");
        EXPECT_EQ(testsupport::readFile(dst + "/a.txt"), std::string(20000, 'a') + "tail");
    }
    // The archive ends inside a member.
    sandbox.file("cut.arc", good.substr(0, good.size() - 100));
    EXPECT_EQ(unpack(sandbox / "cut.arc", sandbox.folder("cut")), archExplodeError);
    // A record whose recorded size is smaller than what the member expands to: refused, and no
    // more than the recorded size is written.
    bad = good;
    // Stores 5 in little-endian order as the expanded size, while the data really expand to 20004
    // bytes.
    bad[aRecord + 24] = 5, bad[aRecord + 25] = 0, bad[aRecord + 26] = 0, bad[aRecord + 27] = 0;
    sandbox.file("over.arc", bad);
    EXPECT_EQ(unpack(sandbox / "over.arc", sandbox.folder("over")), archExplodeError);
    EXPECT_LE(fs::file_size(sandbox / "over/a.txt"), 5u);
    // Bytes after a member's end code, counted in its compressed size: refused as damaged, at
    // the end of a small member (read whole in one piece) and of a large one.
    for (const std::string& member : {std::string("tiny"), std::string(100000, 'x')}) {
        const std::string one = sandbox.file("one/m.txt", member);
        ASSERT_EQ(pack(one, sandbox / "one.arc"), archOk);
        std::string padded = sandbox.read("one.arc");
        for (int extra : {1, 3}) {
            // The only member ends the archive, so bytes appended to the file lie directly behind
            // its data.
            std::string withTail = padded + std::string(static_cast<std::size_t>(extra), '\x5a');
            const std::uint32_t size = u32At(padded, aRecord + 20) + static_cast<std::uint32_t>(extra);
            // Writes the enlarged compressed size back lowest byte first, the reverse of u32At.
            // Without this the added bytes would not count as part of the member.
            for (int i = 0; i < 4; ++i) withTail[aRecord + 20 + i] = static_cast<char>(size >> (8 * i));
            sandbox.file("tail.arc", withTail);
            const std::string dst =
                sandbox.folder("tail" + std::to_string(member.size()) + "_" + std::to_string(extra));
            EXPECT_EQ(unpack(sandbox / "tail.arc", dst), archExplodeError) << member.size() << " " << extra;
        }
        fs::remove_all(sandbox / "one");
    }
    // A name length out of range.
    bad = good;
    // Changes the low byte of the name length, turning the 6 of a.txt into 255.
    bad[aRecord + 4] = static_cast<char>(0xff);
    sandbox.file("name.arc", bad);
    EXPECT_EQ(unpack(sandbox / "name.arc", sandbox.folder("name")), archFHeaderReadError);
}

TEST_F(ArchiveTest, EntryNamesCannotLeaveTheTarget) {
    // The target lies one level down, so that ../x would land in area/x, still inside the sandbox
    // where it can be looked for.
    const std::string target = sandbox.folder("area/target");
    for (const std::string name : {"../x", "sub/../../x", "/abs/x", "..\\x", "C:x", "a//b", "./x", ""}) {
        sandbox.file("evil.arc", archiveNaming(name));
        EXPECT_EQ(unpack(sandbox / "evil.arc", target), archFHeaderReadError) << name;
    }
    EXPECT_FALSE(fs::exists(sandbox / "area/x"));
    EXPECT_FALSE(fs::exists("/abs/x"));
    // Still empty after all the names, so a refused entry leaves neither a file nor a folder
    // behind.
    EXPECT_TRUE(fs::is_empty(target));
    // A link placed in the target is not followed by a member of its name.
    fs::create_symlink(sandbox / "area/outside.txt", target + "/inside.txt");
    sandbox.file("link.arc", archiveNaming("inside.txt"));
    EXPECT_EQ(unpack(sandbox / "link.arc", target), archTargetOpenError);
    EXPECT_FALSE(fs::exists(sandbox / "area/outside.txt"));
}

// A run killed while it wrote an archive left its unfinished file beside it under a temporary name.
// The next archive run in that folder removes those whose runs have ended, of any archive; a run
// still going keeps its file, and so does an unfinished file of another kind.
TEST_F(ArchiveTest, AnArchiveRunRemovesWhatKilledRunsLeftInItsFolder) {
    const pid_t ended = endedProcessId();
    ASSERT_GT(ended, 0);
    const std::string dead = std::to_string(ended), alive = std::to_string(::getpid());
    // The names are built from a dot, the archive name, the process number, eight characters and
    // .tmp. The first belongs to another archive than the one packed below.
    const std::string gone[] = {".old.arc." + dead + ".AB12CD34.tmp", ".new.arc." + dead + ".EF56GH78.tmp"};
    // The first carries the number of this test process, which is certainly running; the second
    // has an ended process but no .arc name.
    const std::string kept[] = {".running.arc." + alive + ".AB12CD34.tmp", ".notes.txt." + dead + ".AB12CD34.tmp"};
    for (const std::string& name : gone) sandbox.file(name, std::string(5000, 'p'));
    for (const std::string& name : kept) sandbox.file(name, std::string(5000, 'p'));
    const std::string src = sandbox.folder("src");
    sandbox.file("src/a.txt", "a");
    ASSERT_EQ(pack(src, sandbox / "new.arc"), archOk);
    for (const std::string& name : gone) EXPECT_FALSE(fs::exists(sandbox / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(sandbox / name)) << name;
    // The leftover is deleted, not completed into the archive it was meant for.
    EXPECT_FALSE(fs::exists(sandbox / "old.arc"));
}

TEST_F(ArchiveTest, PathErrors) {
    const std::string src = sandbox.folder("src");
    sandbox.file("src/a.txt", "a");
    EXPECT_EQ(pack(src, src), archTargEqSrcError);
    EXPECT_EQ(pack(sandbox / "missing", sandbox / "m.arc"), archSourceAttribError);
    EXPECT_FALSE(fs::exists(sandbox / "m.arc")) << "a failed writer leaves no archive";
    EXPECT_EQ(pack(src, sandbox / "nofolder/x.arc"), archArchOpenWError);
    EXPECT_EQ(unpack(sandbox / "none.arc", src), archArchOpenRError);
    // Both the archive and the target are missing, and the target is what gets reported: it is
    // checked before the archive is opened. The next line shows the same for a target that is a
    // file.
    EXPECT_EQ(unpack(sandbox / "none.arc", sandbox / "nowhere"), archTargetAttribError);
    EXPECT_EQ(unpack(sandbox / "none.arc", src + "/a.txt"), archTargetNotDir);

    // An archive inside the folder it packs leaves itself (and its replacement file) out; an
    // earlier archive of the same name is replaced whole.
    sandbox.file("src/self.arc", "old");
    ASSERT_EQ(pack(src, src + "/self.arc"), archOk);
    const std::string dst = sandbox.folder("dst");
    ASSERT_EQ(unpack(src + "/self.arc", dst), archOk);
    // Only a.txt comes back, so neither the old self.arc nor the one being written was packed.
    EXPECT_EQ(treeOf(dst), (std::map<std::string, std::string>{{"a.txt", "a"}}));
}

}  // namespace
