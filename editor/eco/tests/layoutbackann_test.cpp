// The board tool's round trip on a design read from its file (the fixtures' backann/ folder): the
// layout netlist with cross-reference fills the design's cross-reference list, and the board
// tool's change file renaming a part comes back into the saved design through it.
#include <gtest/gtest.h>

#include <string>

#include "editor/document/schematic.h"
#include "editor/eco/backannrun.h"
#include "editor/eco/ecomessages.h"
#include "editor/eco/ecotranslate.h"
#include "editor/eco/tests/ecotest.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/pagelists.h"
#include "editor/model/symitems.h"
#include "editor/eco/tests/boardrun.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/symlib.h"
#include "testsupport/sandbox.h"

namespace {

// The user's answer in the preview list: every record applied.
class applyAll : public ecoPreview {
public:
    int show(trowECOReader&, unsigned, unsigned, int, std::vector<ecoObj*>*) override { return previewApply; }
};

// The editor's side as far as the run needs it: the one open design, saved where it was read.
class openDesignHost : public backAnnotationHost {
public:
    schematic* design = nullptr;
    std::string file;
    schematic* findDesign(const std::string& f) override { return f == file ? design : nullptr; }
    bool toolDescribed(const std::string&) override { return true; }
    int saveDesign(schematic* d) override { return d->save(file.c_str()); }
};

class LayoutBackAnnotation : public testsupport::SandboxTest {
protected:
    ecotest::listener heard;
    ecoReporter* before = nullptr;
    applyAll preview;
    ecoPreview* previewBefore = nullptr;
    std::string file;

    void SetUp() override {
        SandboxTest::SetUp();
        before = setEcoReporter(&heard);
        previewBefore = setEcoPreview(&preview);
        for (const char* f : {"divider.slb", "divider.sch"})
            sandbox.file(f, testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/backann/" + f));
        file = sandbox / "divider.sch";
        // The saves over the design's file leave their backup copies in the sandbox, not in a
        // BACKUP folder where the test runs.
        cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
    }
    void TearDown() override {
        cfg_BACKUP.fromString("");
        setEcoReporter(before);
        setEcoPreview(previewBefore);
        theSymbolLibraries().clear();
        zfilePool::destroyAll();
        SandboxTest::TearDown();
    }
    // Every part's REFDES in page order, as the saved design holds them.
    std::vector<std::string> savedReferences() {
        std::vector<std::string> out;
        schematic saved;
        EXPECT_EQ(saved.read(file.c_str()), 0);
        page* pg = nullptr;
        EXPECT_EQ(saved.loadPage(1, &pg), 0);
        if (!pg) return out;
        partiter parts(&pg->parts);
        for (part* p = parts.first(); p; p = parts.next()) {
            const char* r = p->attributes->getValueById(ATTR_REFDES);
            out.push_back(r ? r : "-");
        }
        return out;
    }
};

TEST_F(LayoutBackAnnotation, ARenameFromTheBoardToolReachesTheSavedDesign) {
    {
        schematic design;
        ASSERT_EQ(design.read(file.c_str()), 0);
        const int run = ecotest::boardNetlistWithXref(design, file);
        ASSERT_TRUE(run == 0 || run == 2453) << run;  // 2453: warnings only
        // The list the run wrote: one line per part, with its instance.
        ASSERT_EQ(design.readXref(), 0);
        std::string instance;
        EXPECT_EQ(design.xref->findInstance("R2", &instance), 0);
        EXPECT_FALSE(instance.empty());
        ASSERT_EQ(design.save(file.c_str()), 0);
    }
    const std::string xrf = sandbox.read("divider.xrf");
    EXPECT_NE(xrf.find("\tR1:\tR\tRC05\n"), std::string::npos) << xrf;
    EXPECT_NE(xrf.find("\tR3:\tR\tRC05\n"), std::string::npos) << xrf;

    // The board tool renamed R2; Back Annotate of its change file, on the design opened again.
    sandbox.file("divider.bco", "*Tellurow backwardECO\n*ECOgroupheader 200\n150\n*refrename 201\nR2 R7\n");
    schematic design;
    ASSERT_EQ(design.read(file.c_str()), 0);
    openDesignHost host;
    host.design = &design;
    host.file = file;
    backAnnotationRuns runs(host, nullptr);
    EXPECT_EQ(runs.backAnnotate(file, "LARKSPAN", sandbox / "divider.bco"), static_cast<int>(ecomsg::successful));
    ASSERT_EQ(design.save(file.c_str()), 0);
    EXPECT_EQ(savedReferences(), (std::vector<std::string>{"R1", "R7", "R3"}));
}

// A board tool's change file renaming a part the design does not have: the rename is refused and
// the message says the part is not in the design.
TEST_F(LayoutBackAnnotation, ARenameOfAPartNotInTheDesignSaysSo) {
    {
        schematic design;
        ASSERT_EQ(design.read(file.c_str()), 0);
        const int run = ecotest::boardNetlistWithXref(design, file);
        ASSERT_TRUE(run == 0 || run == 2453) << run;
        ASSERT_EQ(design.save(file.c_str()), 0);
    }
    sandbox.file("divider.was", "R99 R100\n");
    schematic design;
    ASSERT_EQ(design.read(file.c_str()), 0);
    openDesignHost host;
    host.design = &design;
    host.file = file;
    backAnnotationRuns runs(host, nullptr);
    EXPECT_NE(runs.backAnnotate(file, "PROTEL", sandbox / "divider.was"), static_cast<int>(ecomsg::successful));
    EXPECT_NE(heard.all().find("Renaming part R99 to R100: part R99 is not in the design"), std::string::npos)
        << heard.all();
    EXPECT_EQ(savedReferences(), (std::vector<std::string>{"R1", "R2", "R3"}));
}

}  // namespace
