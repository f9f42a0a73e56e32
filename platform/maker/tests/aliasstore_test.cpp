#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/base/textescape.h"
#include "platform/maker/aliasstore.h"
#include "testsupport/sandbox.h"

namespace {

using aliasvc::AliasStore;
using aliasvc::AliasTables;
using aliasvc::LookupKind;
using aliasvc::parseAliasFile;

const std::string fixtures = std::string(SUITE_TEST_FIXTURES) + "/aliases/";

std::string find(const AliasStore& store, const std::string& name, LookupKind kind) {
    std::string out;
    return store.lookup(name, kind, out) ? out : "<none>";
}

class AliasStoreTest : public testsupport::SandboxTest {};

TEST_F(AliasStoreTest, WrittenRecordsReadBackThroughEveryLookup) {
    const std::string path = sandbox / "design.als";
    {
        AliasStore store;
        ASSERT_EQ(store.open(path, "w"), 0);
        EXPECT_EQ(store.addDevice("R_R1", "R1", "", {"1", "2"}, {"N1", "N3"}), 0);
        EXPECT_EQ(store.addNet("OUT", "N3"), 0);
        EXPECT_EQ(store.addNet("odd\tname\\with\nbreaks", "N7"), 0);
        // Alias entries as the template stage writes them; the dots of a hierarchical name stay.
        EXPECT_EQ(store.addText("Q_Q1          Q1(B=N1 C=N3 E=0 )\nX_X1_U1    X1.U1(A=N4 )"), 0);
        EXPECT_EQ(store.beginSubcircuit("AMP", 2), 0);
        EXPECT_EQ(store.addNet("IN", "1"), 0);
        EXPECT_EQ(store.endSubcircuit(), 0);
        // A name recorded twice keeps its first node.
        EXPECT_EQ(store.addNet("OUT", "N99"), 0);
        EXPECT_FALSE(store.path().empty());
        EXPECT_EQ(store.close(), 0);
    }
    AliasStore store;
    ASSERT_EQ(store.open(path, "r"), 0) << store.errorText();
    EXPECT_EQ(find(store, "R1", LookupKind::deviceOfPart), "R_R1");
    EXPECT_EQ(find(store, "r1", LookupKind::deviceOfPart), "R_R1");
    EXPECT_EQ(find(store, "Q1", LookupKind::deviceOfPart), "Q_Q1");
    EXPECT_EQ(find(store, "X1.U1", LookupKind::deviceOfPart), "X_X1_U1");
    EXPECT_EQ(find(store, "OUT", LookupKind::nodeOfNet), "N3");
    EXPECT_EQ(find(store, "out", LookupKind::nodeOfNet), "N3");
    EXPECT_EQ(find(store, "odd\tname\\with\nbreaks", LookupKind::nodeOfNet), "N7");
    EXPECT_EQ(find(store, "AMP.IN", LookupKind::nodeOfNet), "1");
    EXPECT_EQ(find(store, "IN", LookupKind::nodeOfNet), "<none>");
    EXPECT_EQ(find(store, "R1:2", LookupKind::nodeOfPin), "N3");
    EXPECT_EQ(find(store, "Q1:E", LookupKind::nodeOfPin), "0");
    EXPECT_EQ(find(store, "X1.U1:A", LookupKind::nodeOfPin), "N4");
    EXPECT_EQ(find(store, "R1", LookupKind::nodeOfNet), "<none>");
    std::string terminal;
    ASSERT_TRUE(store.lookupTerminal("q1:b", terminal));
    EXPECT_EQ(terminal, "B");
    EXPECT_FALSE(store.lookupTerminal("Q1:X", terminal));
    // Reading does not write: the store answers EBADF to records.
    EXPECT_EQ(store.addNet("NEW", "N1"), EBADF);
}

TEST_F(AliasStoreTest, TheFileIsPlainTextOneRecordALine) {
    const std::string path = sandbox / "plain.als";
    AliasStore store;
    ASSERT_EQ(store.open(path, "w"), 0);
    store.addDevice("R_R1", "R1", "", {"1"}, {"N1"});
    store.beginSubcircuit("AMP", 1);  // left open: the close ends it
    store.addNet("A B", "N\t2");
    ASSERT_EQ(store.close(), 0);
    EXPECT_EQ(sandbox.read("plain.als"),
              "aliases\t1\n# written by the alias store; one record a line, fields separated by TAB\n"
              "device\tR_R1\tR1\npin\tR1\t1\tN1\nsubckt\tAMP\t1\nnet\tA B\tN\\t2\nends\nend\t5\n");
    AliasTables tables;
    int line = -1;
    std::string error;
    EXPECT_TRUE(parseAliasFile(sandbox.read("plain.als"), tables, line, error)) << error;
}

TEST_F(AliasStoreTest, FixtureReads) {
    AliasStore store;
    ASSERT_EQ(store.open(fixtures + "design.als", "r"), 0) << store.errorText();
    EXPECT_EQ(find(store, "name with\ttab", LookupKind::nodeOfNet), "N9");
    EXPECT_EQ(find(store, "amp.in", LookupKind::nodeOfNet), "1");
}

TEST(AliasFile, DamagedFilesAreRefusedWithTheLineAndWhy) {
    struct Case {
        const char* bytes;
        int line;
        const char* why;
    } cases[] = {
        {"", 0, "empty"},
        {"<?xml?>\n", 1, "not an alias file"},
        {"aliases\t2\nend\t0\n", 1, "version"},
        {"aliases\t1\nnet\tA\tN1\n", 0, "cut short"},
        {"aliases\t1\nnet\tA\tN1\nend\t2\n", 3, "end line counts 2"},
        {"aliases\t1\nnet\tA\n", 2, "net record"},
        {"aliases\t1\nnet\tA\t\nend\t1\n", 2, "net record"},
        {"aliases\t1\npin\tR1\t1\nend\t1\n", 2, "pin record"},
        {"aliases\t1\ndevice\tR_R1\nend\t1\n", 2, "device record"},
        {"aliases\t1\nnet\tA\\q\tN1\nend\t1\n", 2, "backslash"},
        {"aliases\t1\nnet\tA\\\tN1\nend\t1\n", 2, "backslash"},
        {"aliases\t1\nwire\tA\tN1\nend\t1\n", 2, "unknown record"},
        {"aliases\t1\nends\nend\t1\n", 2, "without a subcircuit"},
        {"aliases\t1\nsubckt\tS\t1\nend\t1\n", 3, "not ended"},
        {"aliases\t1\nsubckt\tS\t-1\nends\nend\t2\n", 2, "pin count"},
        {"aliases\t1\nend\t0\nnet\tA\tN1\n", 3, "follows"},
        {"aliases\t1\nend\tx\n", 2, "number of records"},
    };
    for (const Case& c : cases) {
        AliasTables tables;
        int line = -1;
        std::string error;
        EXPECT_FALSE(parseAliasFile(c.bytes, tables, line, error)) << c.bytes;
        EXPECT_EQ(line, c.line) << c.bytes;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.bytes << " -> " << error;
        EXPECT_EQ(tables.records(), 0u);
    }
    std::string deep = "aliases\t1\n";
    for (int i = 0; i < 65; ++i) deep += "subckt\tS\t0\n";
    AliasTables tables;
    int line = 0;
    std::string error;
    EXPECT_FALSE(parseAliasFile(deep, tables, line, error));
    EXPECT_EQ(line, 66);
    std::string longField = "aliases\t1\nnet\t" + std::string(4097, 'a') + "\tN1\nend\t1\n";
    EXPECT_FALSE(parseAliasFile(longField, tables, line, error));
    EXPECT_NE(error.find("4096"), std::string::npos);
}

TEST(AliasFile, BlankAndCommentLinesAndCrLfAreAccepted) {
    AliasTables tables;
    int line = 0;
    std::string error;
    ASSERT_TRUE(parseAliasFile("aliases\t1\r\n\r\n# note\r\nnet\tA\tN1\r\nend\t1\r\n# after\n\n", tables, line, error))
        << error;
    std::string node;
    EXPECT_TRUE(tables.lookup("a", LookupKind::nodeOfNet, node));
    EXPECT_EQ(node, "N1");
}

TEST_F(AliasStoreTest, ADamagedFileIsRefusedAndLeftAsItWas) {
    const std::string bytes = "aliases\t1\nnet\tOUT\tN3\nnet\tIN\n";
    const std::string path = sandbox.file("damaged.als", bytes);
    AliasStore store;
    EXPECT_EQ(store.open(path, "r"), EINVAL);
    EXPECT_EQ(store.errorText(), "the alias file \"" + path +
                                     "\" is damaged at line 3: a net record needs a net name and a node; "
                                     "it was not read");
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(find(store, "OUT", LookupKind::nodeOfNet), "<none>");
    EXPECT_EQ(store.close(), 0);
    EXPECT_EQ(sandbox.read("damaged.als"), bytes);

    EXPECT_EQ(store.open(fixtures + "cutshort.als", "r"), EINVAL);
    EXPECT_NE(store.errorText().find("cut short"), std::string::npos);
    EXPECT_EQ(store.open(sandbox / "missing.als", "r"), ENOENT);
    EXPECT_NE(store.errorText().find("cannot read"), std::string::npos);
    EXPECT_EQ(store.open(sandbox / "x.als", "a"), EINVAL);
}

TEST_F(AliasStoreTest, AWriteThatFailsKeepsTheOldFile) {
    const std::string path = sandbox.file("design.als", "aliases\t1\nend\t0\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);  // read-only: the store may not replace it
    AliasStore store;
    ASSERT_EQ(store.open(path, "w"), 0);
    store.addNet("OUT", "N3");
    EXPECT_EQ(store.close(), EACCES);
    EXPECT_NE(store.errorText().find("cannot write the alias file"), std::string::npos);
    EXPECT_EQ(sandbox.read("design.als"), "aliases\t1\nend\t0\n");
}

TEST(AliasStore, RecordsNeedAStoreOpenForWritingAndSoundEntries) {
    AliasStore store;
    EXPECT_EQ(store.addNet("A", "N1"), EBADF);
    EXPECT_EQ(store.addText("R_R1 R1(1=N1 )"), EBADF);
    EXPECT_EQ(store.endSubcircuit(), EBADF);
    EXPECT_EQ(find(store, "A", LookupKind::nodeOfNet), "<none>");
}

TEST_F(AliasStoreTest, MalformedAliasEntriesAreRefusedAndTheSoundOnesKept) {
    AliasStore store;
    ASSERT_EQ(store.open(sandbox / "t.als", "w"), 0);
    EXPECT_EQ(store.addText("R_R1 R1 no parenthesis\nC_C1   C1(1=N5 2=0 )\n\nD_D1 D1(1=N1 junk )"), EINVAL);
    EXPECT_EQ(store.addText("X_X2 X2(A=N1"), EINVAL);
    EXPECT_EQ(store.endSubcircuit(), EINVAL);
    EXPECT_EQ(store.addNet("", "N1"), EINVAL);
    EXPECT_EQ(store.addNet(std::string(5000, 'n'), "N1"), EINVAL);
    EXPECT_EQ(find(store, "C1", LookupKind::deviceOfPart), "C_C1");
    EXPECT_EQ(find(store, "C1:2", LookupKind::nodeOfPin), "0");
    EXPECT_EQ(find(store, "D1:1", LookupKind::nodeOfPin), "N1");
    EXPECT_EQ(find(store, "R1", LookupKind::deviceOfPart), "<none>");
    ASSERT_EQ(store.close(), 0);
    EXPECT_EQ(store.open(sandbox / "t.als", "r"), 0) << store.errorText();
    EXPECT_EQ(find(store, "D1", LookupKind::deviceOfPart), "D_D1");
}

// An entry handed over as its parts records what its line would: the same file, record for record,
// whether its texts are copied as they stand or escaped, a pair with an empty pin or node left out
// (EINVAL) and a text too long refused, while the records are held apart too.
TEST_F(AliasStoreTest, AnEntryGivenAsItsPartsRecordsWhatItsLineDoes) {
    using aliasvc::AliasPin;
    struct row {
        const char* what;
        std::string device, reference;
        std::vector<AliasPin> pins;
        std::string line;  // the same entry as the template stage writes it
        int status;
    };
    const std::string longNode(5000, 'n');
    const std::vector<row> rows = {
        {"plain", "R_R1", "R1", {{"1", "N1"}, {"2", "N2"}}, "R_R1         R1(1=N1 2=N2 )", 0},
        {"no pins", "X_X1", "X1", {}, "X_X1 X1()", 0},
        {"a long reference, each pin line's head copied",
         "M_X1_X2_X3_M12",
         "X1.X2.X3.M12",
         {{"D", "X1_X2_X3_N1"}, {"G", "VG"}, {"S", "X1_X2_X3_N2"}, {"B", "X1_X2_X3_N2"}},
         "M_X1_X2_X3_M12 X1.X2.X3.M12(D=X1_X2_X3_N1 G=VG S=X1_X2_X3_N2 B=X1_X2_X3_N2 )",
         0},
        {"a path", "R_X1_X2_R1", "X1.X2.R1", {{"1", "X1_X2_N1"}}, "R_X1_X2_R1  X1.X2.R1(1=X1_X2_N1 )", 0},
        {"a backslash", "D_D1", "D\\1", {{"A\\", "N\\\\"}, {"K", "0"}}, "D_D1 D\\1(A\\=N\\\\ K=0 )", 0},
        {"a CR and controls",
         "D_D2",
         "D2",
         {{"A", "N\r1"}, {"K\x01", "\x7f\x80"}},
         "D_D2 D2(A=N\r1 K\x01=\x7f\x80 )",
         0},
        {"an empty node", "R_R3", "R3", {{"1", ""}, {"2", "N2"}}, "R_R3 R3(1= 2=N2 )", EINVAL},
        {"an empty pin", "R_R4", "R4", {{"", "N1"}, {"2", "N2"}}, "R_R4 R4(=N1 2=N2 )", EINVAL},
        {"a node too long", "R_R5", "R5", {{"1", longNode}, {"2", "N2"}}, "R_R5 R5(1=" + longNode + " 2=N2 )", EINVAL},
    };
    for (const bool held : {false, true}) {
        for (const row& r : rows) {
            std::string fromText, fromParts;
            for (const bool parts : {false, true}) {
                AliasStore store;
                ASSERT_EQ(store.open(sandbox / "entry.als", "w"), 0);
                std::string apart;
                if (held) store.holdRecords(&apart);
                EXPECT_EQ(
                    parts ? store.addEntry(r.device, r.reference, r.pins.data(), r.pins.size()) : store.addText(r.line),
                    r.status)
                    << r.what << (parts ? ", as parts" : ", as text");
                if (held) {
                    store.holdRecords(nullptr);
                    store.addHeldRecords(apart);
                }
                ASSERT_EQ(store.close(), 0);
                (parts ? fromParts : fromText) = sandbox.read("entry.als");
            }
            EXPECT_EQ(fromParts, fromText) << r.what << (held ? ", held apart" : "");
            EXPECT_NE(fromParts.find("device\t" + r.device + "\t"), std::string::npos) << r.what;
        }
    }
    AliasStore closed;
    const AliasPin pin{"1", "N1"};
    EXPECT_EQ(closed.addEntry("R_R1", "R1", &pin, 1), EBADF);
}

// Names of the files in the sandbox folder, for a look at what a store leaves beside its file.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Records enough to fill several of the blocks a writer hands to its file at a time, with
// escaped texts and a scope left open; `tables` journals the same records into `expected`.
void writeMany(AliasStore& store, AliasTables& tables, std::string& expected, int count) {
    expected = "aliases\t1\n# written by the alias store; one record a line, fields separated by TAB\n";
    tables.journal = &expected;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i == count / 2) {
            ASSERT_EQ(store.beginSubcircuit("BLK", 2), 0);
            tables.beginScope("BLK", 2);
        }
        ASSERT_EQ(store.addDevice("R_R" + n, "R" + n, "", {"1", "2"}, {"N" + n, "N\t" + n}), 0);
        tables.addDevice("R_R" + n, "R" + n);
        tables.addPin("R" + n, "1", "N" + n);
        tables.addPin("R" + n, "2", "N\t" + n);
        ASSERT_EQ(store.addNet("net\\" + n, "N" + n), 0);
        tables.addNet("net\\" + n, "N" + n);
    }
}

TEST_F(AliasStoreTest, ALargeFileIsWrittenAsItGoesAndPutInPlaceAtClose) {
    const std::string old = "aliases\t1\nend\t0\n";
    const std::string path = sandbox.file("out/big.als", old);
    AliasStore store;
    ASSERT_EQ(store.open(path, "w"), 0);
    AliasTables tables;
    std::string expected;
    writeMany(store, tables, expected, 20000);
    ASSERT_GT(expected.size(), std::size_t(4) << 16);
    // Until the close the old file is what readers see; the new one grows beside it.
    EXPECT_EQ(sandbox.read("out/big.als"), old);
    EXPECT_EQ(filesIn(sandbox / "out").size(), 2u);
    // Look-ups while writing see every record so far, those already in the file too.
    EXPECT_EQ(find(store, "r0", LookupKind::deviceOfPart), "R_R0");
    EXPECT_EQ(find(store, "BLK.R19999:2", LookupKind::nodeOfPin), "N\t19999");
    EXPECT_EQ(find(store, "NET\\7", LookupKind::nodeOfNet), "N7");
    // The file is written in whole blocks: the line its last block ends in goes on in the lines
    // still held, and every record is found whole, on either side of each block's end.
    std::string temporary;
    for (const std::string& name : filesIn(sandbox / "out"))
        if (name != "big.als") temporary = sandbox.read("out/" + name);
    ASSERT_FALSE(temporary.empty());
    EXPECT_NE(temporary.back(), '\n') << "the file written so far ends at a line's end: no line crosses it";
    for (int i = 0; i < 20000; ++i) {
        const std::string n = std::to_string(i), scope = i >= 10000 ? "blk." : "";
        ASSERT_EQ(find(store, scope + "r" + n, LookupKind::deviceOfPart), "R_R" + n);
        ASSERT_EQ(find(store, scope + "r" + n + ":1", LookupKind::nodeOfPin), "N" + n);
        ASSERT_EQ(find(store, scope + "r" + n + ":2", LookupKind::nodeOfPin), "N\t" + n);
        ASSERT_EQ(find(store, scope + "Net\\" + n, LookupKind::nodeOfNet), "N" + n);
    }
    ASSERT_EQ(store.addNet("late", "N1"), 0);  // indexed as it comes from now on
    tables.addNet("late", "N1");
    EXPECT_EQ(find(store, "BLK.LATE", LookupKind::nodeOfNet), "N1");
    ASSERT_EQ(store.close(), 0) << store.errorText();
    tables.endScope();  // the close ends the scope left open
    expected += "end\t" + std::to_string(tables.records()) + "\n";
    const std::string written = sandbox.read("out/big.als");
    EXPECT_TRUE(written == expected)
        << "the file differs from the records' lines at byte "
        << std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first - written.begin();
    EXPECT_EQ(filesIn(sandbox / "out"), std::vector<std::string>{"big.als"});

    // Read back in blocks: lines across a block's end, every name found. The look-ups answer from
    // the file that was read, though another run replaced it since.
    ASSERT_EQ(store.open(path, "r"), 0) << store.errorText();
    ASSERT_EQ(plat::writeFileAtomic(path, old), 0);
    for (int i : {0, 1, 4321, 9999, 10000, 19999}) {
        const std::string n = std::to_string(i), scope = i >= 10000 ? "blk." : "";
        EXPECT_EQ(find(store, scope + "r" + n, LookupKind::deviceOfPart), "R_R" + n);
        EXPECT_EQ(find(store, scope + "r" + n + ":2", LookupKind::nodeOfPin), "N\t" + n);
        EXPECT_EQ(find(store, scope + "Net\\" + n, LookupKind::nodeOfNet), "N" + n);
    }
}

TEST_F(AliasStoreTest, AFileThatMayNotBeReplacedTakesTheRecordsAndFailsAtClose) {
    const std::string old = "aliases\t1\nend\t0\n";
    const std::string path = sandbox.file("out/design.als", old);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    AliasStore store;
    ASSERT_EQ(store.open(path, "w"), 0);
    AliasTables tables;
    std::string expected;
    writeMany(store, tables, expected, 3000);  // more than the writer keeps before it writes
    EXPECT_EQ(find(store, "BLK.R2999", LookupKind::deviceOfPart), "R_R2999");
    EXPECT_EQ(find(store, "r0:1", LookupKind::nodeOfPin), "N0");
    EXPECT_EQ(store.close(), EACCES);
    EXPECT_NE(store.errorText().find("cannot write the alias file"), std::string::npos);
    EXPECT_EQ(sandbox.read("out/design.als"), old);
    EXPECT_EQ(filesIn(sandbox / "out"), std::vector<std::string>{"design.als"});
}

// A write that fails half-way (here the file-size limit, which also stands for a full disk):
// look-ups still see every record, the close reports the failure and the old file stays.
TEST_F(AliasStoreTest, AWriteThatFailsHalfWayKeepsTheLookupsAndTheOldFile) {
    const std::string old = "aliases\t1\nend\t0\n";
    const std::string path = sandbox.file("out/design.als", old);
    AliasStore store;
    ASSERT_EQ(store.open(path, "w"), 0);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    AliasTables tables;
    std::string expected;
    writeMany(store, tables, expected, 6000);  // about 300 KB
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    ASSERT_GT(expected.size(), std::size_t(200000));
    for (const char* name : {"R0", "R1500", "BLK.R3000", "BLK.R5999"})
        EXPECT_NE(find(store, name, LookupKind::deviceOfPart), "<none>") << name;
    EXPECT_EQ(store.close(), EFBIG);
    EXPECT_NE(store.errorText().find("cannot write the alias file"), std::string::npos);
    EXPECT_EQ(sandbox.read("out/design.als"), old);
    EXPECT_EQ(filesIn(sandbox / "out"), std::vector<std::string>{"design.als"});
}

TEST(AliasTables, NamesMatchIgnoringTheCaseOfAsciiLettersOnly) {
    // Lengths around the eight bytes compared at a time; the neighbours of the letters in ASCII
    // and bytes above 127 stay as they are.
    AliasTables tables;
    const std::vector<std::string> names{
        "A", "AB_C@[`", "ABCDEFGH", "ABCDEFGHI", "N_0123456789ABCDEFG", "\xc3\xa9T\xc3\x89"};
    for (std::size_t i = 0; i < names.size(); ++i) tables.addNet(names[i], "N" + std::to_string(i));
    struct Case {
        std::string asked;
        const char* node;
    } cases[] = {
        {"a", "N0"},
        {"ab_c@[`", "N1"},
        {"AB_C@{`", "<none>"},
        {"AB_C`[@", "<none>"},
        {"abcdefgh", "N2"},
        {"abcdefghi", "N3"},
        {"abcdefgh", "N2"},
        {"ABCDEFGHJ", "<none>"},
        {"n_0123456789abcdefg", "N4"},
        {"n_0123456789abcdefh", "<none>"},
        {"\xc3\xa9t\xc3\x89", "N5"},
        {"\xc3\x89T\xc3\x89", "<none>"},
        {"", "<none>"},
    };
    for (const Case& c : cases) {
        std::string out = "<none>";
        tables.lookup(c.asked, LookupKind::nodeOfNet, out);
        EXPECT_EQ(out, c.node) << c.asked;
    }
}

// The writer copies a line whose fields hold nothing to escape in one go: a character at many
// places of a field of many lengths (near its end, and near its start with more after it), the four
// escaped ones and control characters written as they are, in the records of alias entries (the
// reference, pin and node of each pin record) and of nets.
TEST_F(AliasStoreTest, EveryCharacterToEscapeIsEscapedWhereverItStands) {
    const std::vector<char> characters{'\\', '\r', '\x01', '\x0b', '\x0d', '\x0e', '\x7f', '\x80'};
    for (std::size_t after : {1, 4})
        for (std::size_t at : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15, 16, 23}) {
            for (char c : characters) {
                const std::string name = "p" + std::string(at, 'a') + c + std::string(after, 'b');
                std::string escaped = "p" + std::string(at, 'a');
                escaped += c == '\\' ? std::string("\\\\") : c == '\r' ? std::string("\\r") : std::string(1, c);
                escaped += std::string(after, 'b');
                AliasStore store;
                ASSERT_EQ(store.open(sandbox / "e.als", "w"), 0);
                EXPECT_EQ(store.addText("D_D1 " + name + "(1=" + name + " " + name + "=N2 )"), 0);
                EXPECT_EQ(store.addNet(name, "N1"), 0);
                ASSERT_EQ(store.close(), 0);
                EXPECT_EQ(sandbox.read("e.als"),
                          "aliases\t1\n# written by the alias store; one record a line, fields separated by TAB\n"
                          "device\tD_D1\t" +
                              escaped + "\npin\t" + escaped + "\t1\t" + escaped + "\npin\t" + escaped + "\t" + escaped +
                              "\tN2\nnet\t" + escaped + "\tN1\nend\t4\n")
                    << "at " << at << ", " << after << " after, character " << int(static_cast<unsigned char>(c));
                ASSERT_EQ(store.open(sandbox / "e.als", "r"), 0) << store.errorText();
                EXPECT_EQ(find(store, name + ":1", LookupKind::nodeOfPin), name);
            }
        }
}

// An entry given as its parts and a net are copied whole and looked at for characters to escape as
// they go, three bytes of a short field, two words of a middle one: a character at every place of
// a field of every length up to past sixteen bytes, in each field, comes out as the records of
// the entry one by one (and the net's as its escaped fields), after what the journal held already.
TEST(AliasTables, AnEntryOrNetIsEscapedWhereverTheCharacterStands) {
    const std::vector<char> characters{'\\', '\t', '\n', '\r', '\x01', '\x0b', '\x0e', ']', '\x80'};
    const auto escaped = [](std::initializer_list<std::string_view> fields) {
        std::string line;
        for (std::string_view f : fields) {
            if (!line.empty()) line += '\t';
            plat::appendEscapedField(line, f);
        }
        return line + '\n';
    };
    for (std::size_t length = 1; length <= 18; ++length)
        for (std::size_t at = 0; at < length; ++at)
            for (const char c : characters)
                for (int field = 0; field < 4; ++field) {
                    std::string text(length, 'a');
                    text[at] = c;
                    std::string texts[4] = {"R_R1", "R1", "2", "NODE_12"};
                    texts[field] = text;
                    const aliasvc::AliasPin pins[] = {{"1", "N1"}, {texts[2], texts[3]}};
                    AliasTables whole, apart;
                    std::string fromWhole = "net\tN0\tN0\n", fromApart = fromWhole;
                    whole.journal = &fromWhole;
                    apart.journal = &fromApart;
                    whole.indexing = apart.indexing = false;
                    EXPECT_EQ(whole.addEntry(texts[0], texts[1], pins, 2), 0);
                    apart.addDevice(texts[0], texts[1]);
                    for (const aliasvc::AliasPin& p : pins) apart.addPin(texts[1], p.pin, p.node);
                    EXPECT_EQ(fromWhole, fromApart) << "field " << field << ", length " << length << ", at " << at
                                                    << ", character " << int(static_cast<unsigned char>(c));
                    EXPECT_EQ(whole.records(), 3u);
                    if (field > 1) continue;
                    std::string net = "x\n";
                    whole.journal = &net;
                    EXPECT_EQ(whole.addNet(texts[field], texts[3 - field]), 0);
                    EXPECT_EQ(net, "x\n" + escaped({"net", texts[field], texts[3 - field]}))
                        << "net field " << field << ", length " << length << ", at " << at;
                }
}

}  // namespace
