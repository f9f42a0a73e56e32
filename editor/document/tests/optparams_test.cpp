/*
 * Drives the optimizer parameter functions with in-memory fakes for the design, the part, its
 * record and the .opt file; the .par file is the one real file they work on. A test fills the
 * public fields of the fakes, calls a function, then looks at what was left in them, such as
 * message numbers in boxes or paths in written. The mark that an optimizer part was already seen
 * lives outside these objects and outlasts a test, so it is cleared before and after each one, and
 * wherever a test begins a new reading of the design.
 */
#include "editor/document/optparams.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace {

// Files are keyed by full path. Reading an unknown path returns -1 and leaves the caller's list
// alone; a refused write neither stores the list nor records the path, so written holds successful
// writes alone.
struct fakeOptFile : optimizerParamFile {
    std::map<std::string, optimizerParamList> files;
    bool writable = true;
    std::vector<std::string> written;
    int read(const std::string& path, optimizerParamList& list) override {
        auto it = files.find(path);
        if (it == files.end()) return -1;
        list = it->second;
        return 0;
    }
    int write(const std::string& path, const optimizerParamList& list) override {
        if (!writable) return -1;
        files[path] = list;
        written.push_back(path);
        return 0;
    }
};

struct fakePart : optimizerParamPart {
    optimizerParamList own;
    optimizerParamList parameters() const override { return own; }
    void setParameters(const optimizerParamList& list) override { own = list; }
};

struct fakeRecord : optimizerPartRecord {
    std::map<std::string, std::string> attrs;
    // Null means the attribute is absent, which differs from present but empty: enable1 with an
    // empty value still switches a parameter on. The pointer refers into attrs and is good while
    // that entry stays there.
    const std::string* findAttribute(const std::string& name) const override {
        auto it = attrs.find(name);
        return it == attrs.end() ? nullptr : &it->second;
    }
};

struct fakeDesign : optimizerDesign {
    bool child = false;
    std::string path;
    bool unread = false;
    std::vector<int> boxes;
    std::vector<const optimizerPartRecord*> records;
    int mode = 0;
    bool isChild() const override { return child; }
    std::string rootPath() const override { return path; }
    bool optFileUnread() const override { return unread; }
    void setOptFileUnread(bool u) override { unread = u; }
    void errorBox(int number) override { boxes.push_back(number); }
    std::vector<const optimizerPartRecord*> optimizerPartRecords() override { return records; }
    int optParamMode() const override { return mode; }
};

class OptParams : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        clearOptimizerParamSeen();
        // The design is amp.sch but the parameters are stored under amp.opt, so a test that finds
        // them also shows that the file name is derived from the root path.
        design.path = sandbox / "amp.sch";
        file.files[sandbox / "amp.opt"] = {{"RL", 1, "1k", "2k", "100", "10k", "1%"}};
    }
    void TearDown() override { clearOptimizerParamSeen(); }
    fakeDesign design;
    fakeOptFile file;
};

TEST_F(OptParams, OnePartADesignAndOnlyInTheTopSchematic) {
    fakePart first, second;
    second.own = {{"MINE", 0, "1", "1", "", "", ""}};
    EXPECT_EQ(readOptimizerParams(design, file, first), 0);
    EXPECT_EQ(first.own, file.files[sandbox / "amp.opt"]) << "the part takes the file's values";
    // The first read took the single place, so the same design now refuses another part, before
    // its values are replaced.
    EXPECT_EQ(readOptimizerParams(design, file, second), msgMultipleOptParams);
    EXPECT_EQ(second.own[0].name, "MINE") << "a refused part keeps its own values";
    // Placing returns no code to look at; the refusal that reading returned shows up as an error
    // box instead.
    placeOptimizerParams(design, file, second);
    EXPECT_EQ(design.boxes, (std::vector<int>{msgMultipleOptParams}));

    clearOptimizerParamSeen();  // the design is read again
    EXPECT_EQ(readOptimizerParams(design, file, second), 0);

    clearOptimizerParamSeen();
    design.child = true;
    // The refusal in a child design must not set the seen mark, or a misplaced part would block
    // the proper one in the top schematic.
    EXPECT_EQ(readOptimizerParams(design, file, first), msgOptParamNotTop);
    EXPECT_FALSE(optimizerParamSeen());
    placeOptimizerParams(design, file, first);
    EXPECT_EQ(design.boxes.back(), msgOptParamNotTop);
}

TEST_F(OptParams, AnUnreadableOptFileIsWrittenFromThePartAtTheNextRun) {
    file.files.clear();
    fakePart part;
    part.own = {{"RL", 0, "1k", "1k", "", "", ""}};
    // A missing .opt file is no error for the reader: it returns 0 and sets the unread flag, which
    // tells a later collect to write the file.
    EXPECT_EQ(readOptimizerParams(design, file, part), 0);
    EXPECT_TRUE(design.unread);
    EXPECT_EQ(part.own[0].initial, "1k") << "the part keeps its values";

    fakeRecord record;
    // Numbering starts at 1 and stops at the first gap: name3 is absent, so name4 is not reached.
    // RL has an enable1 attribute and gets 1, CL has no enable2 and gets 0; other absent
    // attributes become empty strings.
    record.attrs = {{"name1", "RL"}, {"initval1", "1k"}, {"curval1", "1.5k"},  {"enable1", ""},
                    {"name2", "CL"}, {"tol2", "5%"},     {"name4", "NOT_READ"}};
    optimizerParamList list;
    file.writable = false;
    collectOptimizerParams(design, file, record, list);
    EXPECT_TRUE(design.unread) << "a failed write is tried again";
    file.writable = true;
    collectOptimizerParams(design, file, record, list);
    EXPECT_FALSE(design.unread);
    ASSERT_EQ(list.size(), 2u) << "parameters end at the first missing name";
    EXPECT_EQ(list[0], (optimizerParam{"RL", 1, "1k", "1.5k", "", "", ""}));
    EXPECT_EQ(list[1], (optimizerParam{"CL", 0, "", "", "", "", "5%"}));
    EXPECT_EQ(file.files[sandbox / "amp.opt"], list);

    // A placed part writes the file while it is still unread.
    clearOptimizerParamSeen();
    // The seen mark was cleared first, or the part would be refused. Placing writes the file but
    // leaves the flag set, unlike a successful collect.
    design.unread = true;
    file.written.clear();
    placeOptimizerParams(design, file, part);
    EXPECT_EQ(file.written, (std::vector<std::string>{sandbox / "amp.opt"}));
    EXPECT_TRUE(design.unread);
}

TEST_F(OptParams, ParameterFile) {
    fakeRecord record;
    record.attrs = {{"name1", "RL"}, {"initval1", "1k"}, {"curval1", "1.5k"},
                    {"name2", "CL"}, {"initval2", "1n"}, {"curval2", "2.2n"}};
    design.records = {&record};
    EXPECT_EQ(writeParameterFile(design, file), 0);
    EXPECT_FALSE(std::ifstream(sandbox / "amp.par").good()) << "only an existing .par is written";

    sandbox.file("amp.par", "old\n");
    EXPECT_EQ(writeParameterFile(design, file), 0);
    // Mode 0 writes the initval attributes, here 1k and 1n; mode -1 below writes the curval ones,
    // 1.5k and 2.2n. The old content is replaced, not added to.
    EXPECT_EQ(sandbox.read("amp.par"), "* Optimizer Parameters *\n\n.param RL = 1k\n.param CL = 1n\n");
    design.mode = -1;
    EXPECT_EQ(writeParameterFile(design, file), 0);
    EXPECT_EQ(sandbox.read("amp.par"), "* Optimizer Parameters *\n\n.param RL = 1.5k\n.param CL = 2.2n\n");
    design.records.clear();
    sandbox.file("amp.par", "kept\n");
    EXPECT_EQ(writeParameterFile(design, file), 0);
    EXPECT_EQ(sandbox.read("amp.par"), "kept\n") << "no optimizer part: the file is left";
    // With no root path there is no .par name to derive, and this is the case that returns 1
    // rather than 0.
    design.path.clear();
    EXPECT_EQ(writeParameterFile(design, file), 1);
}

}  // namespace
