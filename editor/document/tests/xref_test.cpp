#include "editor/document/xref.h"

#include "editor/foundation/zfile.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::SandboxTest;

TEST(XrefRecord, LineTable) {
    struct Case {
        const char* line;
        int result;
        const char* instance;
        const char* pkgref;
        const char* gate;
        bool hasGate;
        const char* written;
    };
    const Case cases[] = {
        {"X1 U1:A 74LS00 DIP14", 0, "X1", "U1", "A", true, "X1\tU1:A\t74LS00\tDIP14"},
        {"X1 U1", 0, "X1", "U1", "", false, "X1\tU1:\t\t"},
        {"X1\tU1:\t7400", 0, "X1", "U1", "", true, "X1\tU1:\t7400\t"},
        {"\"a b\";1: U3:B c", 0, "\"a b\";1:", "U3", "B", true, "\"a b\";1:\tU3:B\tc\t"},
        {"X1", 2885, "X1", "", "", false, nullptr},
        {"X1   ", 2885, "X1", "", "", false, nullptr},
        {"", 2885, "", "", "", false, nullptr},
    };
    for (const Case& c : cases) {
        xrefRecord r;
        EXPECT_EQ(c.result, r.parse(c.line)) << c.line;
        EXPECT_EQ(c.instance, r.instance) << c.line;
        if (c.result != 0) continue;
        EXPECT_EQ(c.pkgref, r.pkgref) << c.line;
        EXPECT_EQ(c.gate, r.gate) << c.line;
        EXPECT_EQ(c.hasGate, r.hasGate) << c.line;
        EXPECT_EQ(c.written, r.text()) << c.line;
    }
}

class Xref : public SandboxTest {};

TEST_F(Xref, LoadsFindsAndReplaces) {
    const std::string path = sandbox.file("design.xrf",
                                          "# packager output\n"
                                          "X1 U1:A 74LS00 DIP14\n"
                                          "X2 U1:B 74LS00 DIP14\n"
                                          "X3 U1\n"
                                          "X4 U10:A 74LS04 DIP14\n");
    xrefList list(path.c_str());
    ASSERT_NE(nullptr, list.workFile());
    std::string instance;
    EXPECT_EQ(0, list.findInstance("u1a", &instance));
    EXPECT_EQ("X1", instance);
    EXPECT_EQ(0, list.findInstance("U1", &instance));  // the record without a gate
    EXPECT_EQ("X3", instance);
    EXPECT_EQ(0, list.findInstance("U10A", &instance));
    EXPECT_EQ("X4", instance) << "U1 without a gate does not match U10A";
    EXPECT_EQ(2884, list.findInstance("U2A", &instance));
    EXPECT_EQ(3, list.refCount("U1"));
    std::vector<std::string> all;
    ASSERT_EQ(0, list.instancesOfRef("U1", &all));
    EXPECT_EQ((std::vector<std::string>{"X1", "X2", "X3"}), all);
    std::string component, type;
    EXPECT_EQ(0, list.componentOfRef("U10", &component, &type));
    EXPECT_EQ("74LS04", component);

    ASSERT_EQ(0, list.replaceRecord("x2", "U7", nullptr));
    EXPECT_EQ(2884, list.replaceRecord("nobody", "U7", nullptr));
    EXPECT_EQ(0, list.findInstance("U7B", &instance));
    EXPECT_EQ("X2", instance);
    EXPECT_EQ(2884, list.findInstance("U1B", &instance)) << "the replaced record is skipped";

    ASSERT_EQ(0, list.saveTo(nullptr));
    EXPECT_EQ("X1\tU1:A\t74LS00\tDIP14\nX3\tU1:\t\t\nX4\tU10:A\t74LS04\tDIP14\nX2\tU7:B\t74LS00\tDIP14\n",
              sandbox.read("design.xrf"));
}

TEST_F(Xref, ABadLineStopsTheLoadKeepingWhatCameBefore) {
    const std::string path = sandbox.file("bad.xrf", "X1 U1:A\nlonely\nX3 U3:A\n");
    xrefList list(path.c_str());
    EXPECT_EQ(2885, list.load());
    EXPECT_EQ(0, list.loaded());
    EXPECT_EQ(1u, list.records().size());
    EXPECT_EQ("X1 U1:A\nlonely\nX3 U3:A\n", sandbox.read("bad.xrf")) << "a damaged file is left as it is";
}

TEST_F(Xref, OpeningAnEmptyFileRemovesIt) {
    xrefList list(nullptr);
    const std::string path = sandbox.file("empty.xrf", "");
    EXPECT_EQ(0, list.open(path.c_str(), 0));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(Xref, OldFormatFilesAreConverted) {
    const std::string path = sandbox.file("old.xrf",
                                          "top:\\designs\\child.sch;1;42: U1:A 7400 DIP14\n"
                                          "nowhitespace\n"
                                          "already:\"q\";2: U2:B\n");
    xrefList list(nullptr);
    ASSERT_EQ(0, list.open(path.c_str(), 1));
    ASSERT_EQ(0, list.load());
    ASSERT_EQ(2u, list.records().size());
    EXPECT_EQ("top:\"child\";1;42:", list.records()[0]->instance);
    EXPECT_EQ("U1", list.records()[0]->pkgref);
    EXPECT_EQ("", list.records()[1]->instance) << "a text the converter leaves alone gives an empty field";
}

TEST_F(Xref, SaveToANewPathAndSaveAsWithInstanceValues) {
    xrefList list(sandbox.file("a.xrf", "X1 U1:A 7400 DIP14\n").c_str());
    const std::string other = sandbox / "b.xrf";
    ASSERT_EQ(0, list.saveTo(other.c_str()));
    EXPECT_EQ(other, list.path());
    EXPECT_EQ("X1\tU1:A\t7400\tDIP14\n", sandbox.read("b.xrf"));
    ASSERT_EQ(0, list.saveAs((sandbox / "c.xrf").c_str(), {{"x1", "GATE", "C"}, {"X1", "COMPONENT", "74HC00"}}));
    EXPECT_EQ("X1\tU1:C\t74HC00\tDIP14\n", sandbox.read("c.xrf"));
    EXPECT_EQ(0, list.loaded());
}

TEST_F(Xref, TheWorkFileGoesWithTheList) {
    std::string work;
    {
        xrefList list(nullptr);
        ASSERT_NE(nullptr, list.workFile());
        work = list.workFile()->path().toString();
        EXPECT_EQ(0, list.load());
        EXPECT_EQ(0u, list.records().size());
    }
    EXPECT_FALSE(std::filesystem::exists(work));
}

// A killed editor could not remove its work file, nor the temporary of a rewrite of it that was
// under way: the next list made in that folder removes the work files and those temporaries of
// runs that have ended, and no other file.
TEST_F(Xref, WorkFilesOfEndedRunsAreRemoved) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = "xrf." + std::to_string(child) + ".000";
    const std::string mine = "xrf." + std::to_string(::getpid()) + ".7f0";
    for (const std::string& name : {dead, mine, std::string("xrf.000"), std::string("xrf.1.x")}) sandbox.file(name, "");
    const std::string ended = std::to_string(child), running = std::to_string(::getpid());
    const std::vector<std::string> deadTemporaries = {
        "." + dead + "." + ended + ".LMX42748.tmp",             // a rewrite of the ended run's work file
        ".xrf.000." + ended + ".F715II92.tmp",                  // of a work file named the older way
        ".xrf." + running + ".7f0." + ended + ".7AWANHMJ.tmp",  // the writer's id tells, not the name's
    };
    const std::vector<std::string> keptTemporaries = {
        "." + mine + "." + running + ".HWZON7HI.tmp",  // its writer runs
        ".a.sch." + ended + ".SZG2ZVRL.tmp",           // another file's: its own writer sweeps it
        ".xrf.1.x." + ended + ".BJNRTO91.tmp",         // no work file's name
        ".xrf.000." + ended + ".short.tmp",            // not a writer's temporary
    };
    for (const std::string& name : deadTemporaries) sandbox.file(name, "");
    for (const std::string& name : keptTemporaries) sandbox.file(name, "");
    sandbox.file("a.xrf", "X1\tU1:A\t7400\tDIP14\n");
    std::string work;
    {
        xrefList list((sandbox / "a.xrf").c_str());
        ASSERT_NE(nullptr, list.workFile());
        work = list.workFile()->path().toString();
        EXPECT_NE(std::string::npos, work.find("/xrf." + std::to_string(::getpid()) + ".")) << work;
        EXPECT_FALSE(std::filesystem::exists(sandbox / dead));
        for (const char* kept : {"xrf.000", "xrf.1.x"}) EXPECT_TRUE(std::filesystem::exists(sandbox / kept)) << kept;
        EXPECT_TRUE(std::filesystem::exists(sandbox / mine));
        for (const std::string& name : deadTemporaries) EXPECT_FALSE(std::filesystem::exists(sandbox / name)) << name;
        for (const std::string& name : keptTemporaries) EXPECT_TRUE(std::filesystem::exists(sandbox / name)) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(work));
}

}  // namespace
