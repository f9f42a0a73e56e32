/*
 * Checks the one-line text form of a tool description and the list of descriptions kept in the
 * settings file. A text goes through parse into a toolDesc's fields and comes back through format;
 * setters set the dirty mark that decides whether a description is written. The file tests send a
 * sandboxed ini file through the global cfgStore into a toolDescArray, so the store must be loaded
 * before the array and stay loaded until the array has been freed or saved. The last test checks
 * the table of message texts.
 */
#include "editor/tools/tooldesc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include <string>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/zfile.h"
#include "editor/tools/fpga/xilinxconfig.h"
#include "editor/tools/toolsmessages.h"
#include "testsupport/sandbox.h"

namespace {

const char* text(const char* s) { return s ? s : "(null)"; }

struct parseCase {
    const char* input;
    const char* ext;
    const char* ecoExt;
    const char* mapFile;
    int separator;  // index, -1 unset
    int status;
    // The elements come in a fixed order whatever the input order was, and each one, the last
    // included, is followed by a blank.
    const char* formatted;
};

TEST(ToolDesc, ParseAndFormatTable) {
    // The rows fix the parser's leniency: keywords ignore case, a repeated keyword keeps its last
    // value, unknown words and a keyword without a colon are skipped, and a separator that is not
    // a number counts as 0. A separator outside 0 to 3 leaves the field unset and gives the
    // message number, yet the rest is still read: "REFPINSEP:4 EXT:.pcb" sets EXT.
    const parseCase cases[] = {
        {"EXT:.net ECOEXT:.eco REFPINSEP:0", ".net", ".eco", nullptr, 0, 0, "EXT:.net ECOEXT:.eco REFPINSEP:0 "},
        {"EXT: .net", ".net", nullptr, nullptr, -1, 0, "EXT:.net "},
        {"MAPFILE:parts.map EXT", nullptr, nullptr, "parts.map", -1, 0, "MAPFILE:parts.map "},
        {"REFPINSEP:3", nullptr, nullptr, nullptr, 3, 0, "REFPINSEP:3 "},
        {"\t ext:.a\r\nEXT:.b  ", ".b", nullptr, nullptr, -1, 0, "EXT:.b "},
        {"REFPINSEP:x", nullptr, nullptr, nullptr, 0, 0, "REFPINSEP:0 "},
        {"REFPINSEP:+2", nullptr, nullptr, nullptr, 2, 0, "REFPINSEP:2 "},
        {"REFPINSEP:4 EXT:.pcb", ".pcb", nullptr, nullptr, -1, msgBadRefPinSep, "EXT:.pcb "},
        {"REFPINSEP:-1", nullptr, nullptr, nullptr, -1, msgBadRefPinSep, ""},
        {"REFPINSEP:99999999999999999999", nullptr, nullptr, nullptr, -1, msgBadRefPinSep, ""},
        {"FOO:bar ECOEXT:.was", nullptr, ".was", nullptr, -1, 0, "ECOEXT:.was "},
        {"", nullptr, nullptr, nullptr, -1, 0, ""},
        {"RDBEXT:.rdb PAREX:.par MAPFILE2:m2 MAPFILE1:m1", nullptr, nullptr, nullptr, -1, 0,
         "MAPFILE1:m1 MAPFILE2:m2 PAREX:.par RDBEXT:.rdb "},
    };
    for (const parseCase& c : cases) {
        SCOPED_TRACE(c.input);
        toolDesc d("PADS");
        // The literal is copied because parse is handed a writable buffer.
        std::string input = c.input;
        EXPECT_EQ(d.parse(input.data()), c.status);
        EXPECT_STREQ(text(d.EXT), text(c.ext));
        EXPECT_STREQ(text(d.ECOEXT), text(c.ecoExt));
        EXPECT_STREQ(text(d.MAPFILE), text(c.mapFile));
        EXPECT_EQ(d.refPinSepIndex(), c.separator);
        EXPECT_EQ(d.format(), c.formatted);
        // Reading a text is not a change; otherwise every loaded description would be written
        // back.
        EXPECT_EQ(d.dirty, 0);
        EXPECT_EQ(d.type, toolLayoutChecked);
    }
}

TEST(ToolDesc, SeparatorThreeIsABlank) {
    toolDesc d("X");
    char input[] = "REFPINSEP:3";
    d.parse(input);
    EXPECT_STREQ(d.REFPINSEP, " ");
}

TEST(ToolDesc, BufferFormatRefusesWhatDoesNotFit) {
    toolDesc d("X");
    std::string input = "EXT:.net MAPFILE:" + std::string(300, 'm');
    d.parse(input.data());
    char small[100];
    EXPECT_EQ(d.format(small, sizeof small), msgElementTooLong);
    // Nothing partial is left behind: "EXT:.net " alone would have fitted in the 100 bytes, but
    // the buffer ends up empty.
    EXPECT_STREQ(small, "");
    char large[400];
    EXPECT_EQ(d.format(large, sizeof large), 0);
    EXPECT_EQ(std::string(large), d.format());
    // The sum is "EXT:.net " (9), "MAPFILE:" (8), the value (300) and the closing blank (1), so
    // 318 characters.
    EXPECT_EQ(d.format().size(), 9 + 8 + 300 + 1u);
}

TEST(ToolDesc, SettersMarkDirtyOnlyOnChange) {
    toolDesc d("X");
    d.setExt(".net");
    EXPECT_EQ(d.dirty, 1);
    d.dirty = 0;
    // Setters compare without regard to case, so the old spelling stays and the mark is not set.
    d.setExt(".NET");
    EXPECT_EQ(d.dirty, 0);
    EXPECT_STREQ(d.EXT, ".net");
    d.setEcoExt(".eco");
    EXPECT_EQ(d.dirty, 1);
}

TEST(ToolDesc, CopyDuplicatesAndIsClean) {
    toolDesc d("X");
    char input[] = "EXT:.net MAPFILE2:m REFPINSEP:1 RDBEXT:.r";
    d.parse(input);
    d.dirty = 1;
    toolDesc c(d);
    EXPECT_EQ(c.dirty, 0);
    // The copy owns its strings, hence different pointers with equal text, while the separator
    // below is the same pointer in both.
    EXPECT_NE(c.EXT, d.EXT);
    EXPECT_STREQ(c.EXT, ".net");
    EXPECT_EQ(c.REFPINSEP, d.REFPINSEP);
    EXPECT_EQ(c.ECOEXT, nullptr);
    EXPECT_EQ(c.format(), d.format());
    EXPECT_EQ(c.mapFile(2), c.MAPFILE2);
    EXPECT_EQ(c.mapFile(3), nullptr);
    EXPECT_EQ(c.mapFile(-1), nullptr);
}

TEST(ToolDesc, TargetKindByType) {
    toolDesc d("ORCAD");
    const struct {
        // Types 0, 3 and 4 share one kind and type 2 has its own; the remaining values, 7 among
        // them, fall back to the description's own name.
        int type;
        const char* kind;
    } cases[] = {{0, "PCB"}, {3, "PCB"}, {4, "PCB"}, {2, "KELBOR"}, {1, "ORCAD"}, {5, "ORCAD"}, {7, "ORCAD"}};
    for (const auto& c : cases) {
        d.type = c.type;
        EXPECT_STREQ(d.targetKind(), c.kind) << c.type;
    }
}

class ToolDescFileTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        cfgStore::reset();
    }
    void TearDown() override {
        // Freeing writes changed descriptions back, so it comes before the store is reset. Tests
        // that have already freed the array get a second call here.
        freeToolDescriptions();
        cfgStore::reset();
    }
    std::string settings(const std::string& content) {
        const std::string path = sandbox.file("Kelbor.ini", content);
        theCfgStore.load(path.c_str(), cfgStoreName);
        return path;
    }
};

const char* const interfacesIni =
    "[Draftworks INTERFACES]\n"
    "PADS=EXT:.net ECOEXT:.eco REFPINSEP:3\n"
    "LARKSPAN=EXT:.lnt MAPFILE:lark.map\n"
    "[XILINX]\n"
    "CMDLINE=dsgnmgr -x\n"
    "XC4000E=4003e;4005e\n";

TEST_F(ToolDescFileTest, LoadAppendsBuiltInsAfterTheFile) {
    settings(interfacesIni);
    toolDescArray a;
    EXPECT_EQ(a.load(), 0);
    ASSERT_EQ(a.count(), 5);
    EXPECT_STREQ(a.descAt(0)->name, "PADS");
    EXPECT_STREQ(a.descAt(0)->REFPINSEP, " ");
    EXPECT_STREQ(a.descAt(1)->MAPFILE, "lark.map");
    EXPECT_EQ(a.descAt(1)->type, toolLayoutChecked);
    const struct {
        const char* name;
        const char* ext;
        const char* out2;
        int type;
    } builtIns[] = {{"KELBOR", ".cir", ".out", 1}, {"XILINX", ".xnf", ".pot", 5}, {"TESSARY", ".pcr", ".pot", 2}};
    for (int i = 0; i < 3; ++i) {
        // The two entries of the file take indexes 0 and 1, so the built-ins start at 2.
        const toolDesc* d = a.descAt(2 + i);
        EXPECT_STREQ(d->name, builtIns[i].name);
        EXPECT_STREQ(d->EXT, builtIns[i].ext);
        EXPECT_STREQ(d->outputExt[2], builtIns[i].out2);
        EXPECT_EQ(d->type, builtIns[i].type);
    }
    EXPECT_EQ(a.findByName("kelbor"), a.descAt(2));
    EXPECT_EQ(a.findByName("pads"), a.descAt(0));
    EXPECT_EQ(a.findByName("none"), nullptr);
    EXPECT_EQ(a.findByName(nullptr), nullptr);
    a.deleteAll();
    EXPECT_EQ(a.findByName("PADS"), nullptr);
}

TEST_F(ToolDescFileTest, MissingSectionGivesOnlyTheBuiltIns) {
    settings("[Other]\nA=1\n");
    toolDescArray a;
    a.load();
    EXPECT_EQ(a.count(), 3);
    a.deleteAll();
}

TEST_F(ToolDescFileTest, UnchangedArrayWritesNothing) {
    const std::string path = settings(interfacesIni);
    ASSERT_EQ(loadToolDescriptions(), 0);
    const std::string before = testsupport::readFile(path);
    EXPECT_EQ(theToolDescArray()->save(), 0);
    // Neither an explicit save nor the one made while freeing may touch the file after this call.
    theToolDescArray()->findByName("PADS")->setExt(".NET");  // same text in another case
    EXPECT_EQ(freeToolDescriptions(), 0);
    EXPECT_EQ(theToolDescArray(), nullptr);
    EXPECT_EQ(theXilinxConfig(), nullptr);
    EXPECT_EQ(testsupport::readFile(path), before);
}

TEST_F(ToolDescFileTest, ChangedDescriptionIsWrittenWholeAndReadBack) {
    const std::string path = settings(interfacesIni);
    ASSERT_EQ(loadToolDescriptions(), 0);
    toolDesc* pads = theToolDescArray()->findByName("PADS");
    pads->setEcoExt(".ecx");
    // A value far longer than a small write buffer.
    const std::string longMap(150, 'q');
    std::string more = "MAPFILE1:" + longMap;
    // Parsing adds to the fields already set and does not mark the description itself; the setter
    // call above is what gets it written.
    pads->parse(more.data());
    theToolDescArray()->findByName("KELBOR")->setExt(".ckt");  // built-ins are never written
    EXPECT_EQ(freeToolDescriptions(), 0);

    const std::string written = testsupport::readFile(path);
    EXPECT_EQ(written.find("KELBOR"), std::string::npos);
    // Emptying and reloading the store makes the following checks read what reached the disk, not
    // what was still in memory.
    cfgStore::reset();
    theCfgStore.load(path.c_str(), cfgStoreName);
    toolDescArray again;
    again.load();
    const toolDesc* d = again.findByName("PADS");
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->EXT, ".net");
    EXPECT_STREQ(d->ECOEXT, ".ecx");
    EXPECT_STREQ(d->MAPFILE1, longMap.c_str());
    EXPECT_STREQ(d->REFPINSEP, " ");
    EXPECT_STREQ(again.findByName("KELBOR")->EXT, ".cir");
    again.deleteAll();
}

TEST_F(ToolDescFileTest, SaveReportsAFailedWrite) {
    const std::string path = settings(interfacesIni);
    toolDescArray a;
    a.load();
    a.findByName("PADS")->setExt(".x");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(a.save(), msgDiskWriteFailed);
    a.deleteAll();
}

}  // namespace

namespace {

// The table ends at the entry whose id is 0. Adding or removing a message means changing the count
// below as well.
TEST(ToolsMessages, EveryNumberHasOneText) {
    std::vector<unsigned> seen;
    for (const toolsMessageText* t = toolsMessageTexts(); t->id; ++t) {
        EXPECT_NE(t->text, nullptr);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), t->id), 0);
        seen.push_back(t->id);
    }
    EXPECT_EQ(seen.size(), 48u);
}

}  // namespace
