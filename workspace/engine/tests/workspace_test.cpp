/*
 * Runs the workspace engine against a fresh copy of a fixture design directory and checks what it
 * reports about the files there. Opening a directory scans it into items; the tests then classify,
 * list, find, select and prune those items and walk their dependencies. Several tests change files
 * on disk after opening, and most of those must call scan before the items reflect it, while
 * checkpoint groups look at the disk when asked. Expected lists are written as blank-separated
 * names, so they check order as well as content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "testsupport/sandbox.h"
#include "workspace/engine/library.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/subgroups.h"
#include "workspace/engine/workspace.h"

namespace fs = std::filesystem;

namespace {

// Gives an empty string when getcwd fails, so a comparison of two results never reads an unset
// buffer.
std::string currentFolder() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

// The names of a list's items, in order, blank-separated; the list is deleted.
std::string names(std::list<fileItem*>* list) {
    // A null list and an empty one both give "", so a test that must tell them apart cannot use
    // this. Only the list object is deleted; the items in it stay usable.
    std::string out;
    if (list)
        for (fileItem* i : *list) out += (out.empty() ? "" : " ") + std::string(i->getName());
    delete list;
    return out;
}

// Gives each test its own copy of the design directory, so tests can add, rewrite and delete files
// without touching the fixtures or each other.
class EngineWorkspace : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dir = sandbox.path() + "/design";
        fs::copy(std::string(SUITE_TEST_FIXTURES) + "/design", dir, fs::copy_options::recursive);
        // Taken before the test body runs and compared in TearDown, so an engine call that changes
        // the current folder and does not restore it fails the test that made it.
        startFolder = currentFolder();
    }
    void TearDown() override {
        EXPECT_EQ(currentFolder(), startFolder) << "the engine left the current folder changed";
        // The search path is set without naming a workspace, so it would outlive the test that set
        // it and change the localities seen by later ones.
        setLibrarySearchPathText("");
    }
    // The caller owns the workspace. A wrong status is only recorded here, since a fatal assertion
    // cannot be used in a function that returns a value; callers therefore check the pointer
    // themselves before using it.
    std::unique_ptr<workspace> open(const std::string& path) {
        DME_Status status;
        workspace* ws = OpenWorkspace(status, path.c_str());
        EXPECT_EQ(status.value(), DME_Status::NoError) << path;
        return std::unique_ptr<workspace>(ws);
    }
    // Null when the path has no item or the item is not a DesignFileItem. The path is relative to
    // the workspace directory.
    DesignFileItem* item(workspace* ws, const std::string& name) {
        return dynamic_cast<DesignFileItem*>(ws->findItemByPath(name.c_str()));
    }

    std::string dir;
    std::string startFolder;
};

}  // namespace

TEST_F(EngineWorkspace, OpeningStatusTable) {
    // The mixed spelling lets the table ask for "mixed/CASE" and expect the disk's own
    // "Mixed/Case/" back.
    sandbox.folder("Mixed/Case");
    sandbox.file("plainfile", "x");
    // A path that ends in KELBOR.MDF opens the directory holding it, while one that ends in an
    // ordinary file is refused. Creating makes missing parent directories, but cannot go below a
    // file. A successful path comes back normalised with exactly one slash at the end, so
    // "design//" and "design/sub/.." both give "design/".
    const struct {
        std::string path;
        bool create;
        int status;
        std::string wsPath;  // empty: no workspace
    } cases[] = {
        {"", false, DME_Status::NoPathGiven, ""},
        {"", true, DME_Status::NoPathGiven, ""},
        {dir, false, DME_Status::NoError, dir + "/"},
        {dir + "//", false, DME_Status::NoError, dir + "/"},
        {dir + "/sub/..", false, DME_Status::NoError, dir + "/"},
        {sandbox.path() + "/mixed/CASE", false, DME_Status::NoError, sandbox.path() + "/Mixed/Case/"},
        {dir + "/KELBOR.MDF", false, DME_Status::NoError, dir + "/"},
        {sandbox.path() + "/not/there", false, DME_Status::DirectoryNotFound, ""},
        {sandbox.path() + "/plainfile", false, DME_Status::DirectoryNotFound, ""},
        {sandbox.path() + "/plainfile/below", true, DME_Status::DirectoryNotFound, ""},
        {sandbox.path() + "/made/with/parents", true, DME_Status::NoError, sandbox.path() + "/made/with/parents/"},
        {"D:/designs", true, DME_Status::DirectoryNotFound, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + (c.create ? " (create)" : ""));
        // Counted anew in each round, because the workspace of the round before has left the
        // registry when its unique_ptr was destroyed.
        const size_t before = openWorkspaces().size();
        // Starts as an error, so a NoError afterwards proves that the call wrote the status.
        DME_Status status(DME_Status::InvalidArgument);
        std::unique_ptr<workspace> ws(c.create ? CreateWorkspace(status, c.path.c_str())
                                               : OpenWorkspace(status, c.path.c_str()));
        EXPECT_EQ(status.value(), c.status);
        if (c.wsPath.empty()) {
            EXPECT_EQ(ws, nullptr);
            EXPECT_EQ(openWorkspaces().size(), before);
        } else {
            ASSERT_NE(ws, nullptr);
            EXPECT_EQ(ws->getPath(), c.wsPath);
            // A successful open registers exactly one workspace; a failed one, checked above, must
            // leave the registry as it was.
            EXPECT_EQ(openWorkspaces().size(), before + 1);
        }
    }
    DME_Status status;
    EXPECT_EQ(OpenWorkspace(status, nullptr), nullptr);
    EXPECT_EQ(status.value(), DME_Status::NoPathGiven);
    // A workspace made by CreateWorkspace in a new directory is scanned and empty.
    std::unique_ptr<workspace> fresh(CreateWorkspace(status, (sandbox.path() + "/fresh").c_str()));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(names(fresh->getLocalItems()), "");
    EXPECT_TRUE(isDirectoryPath(sandbox.path() + "/fresh"));
    // Must go before the count below, which expects that no workspace from this test is still
    // registered.
    fresh.reset();
    EXPECT_EQ(openWorkspaces().size(), 0u);
}

TEST_F(EngineWorkspace, ClassificationByExtensionAndSignature) {
    // Binary signatures.
    testsupport::writeFile(dir + "/wave.dat", std::string("\xFF\x01\x02\x03", 4));
    // The explicit length keeps the leading zero byte; from the pointer alone the string would be
    // empty and the file would have no content.
    testsupport::writeFile(dir + "/zero.dat", std::string("\x00\xFF\xFF\xFF", 4));
    testsupport::writeFile(dir + "/all.cat", std::string("\xFF\xFF", 2));
    // Opened only after the binary files are written, so that the first scan finds them.
    auto ws = open(dir);
    ASSERT_NE(ws, nullptr);
    // The extension proposes a type, and for some types the content must confirm it; a file that
    // fails falls back to USER in UserFiles, as fake.sch does. Numbered extensions accept a
    // limited count of digits: rom.r123 is RAMROM, but rom.r1234 with one digit more is USER.
    // Types with the category invalid are known types without a category of their own; the
    // unclaimed ones turn up under MiscellaneousFiles in the next test.
    const struct {
        const char* name;
        const char* type;
        int category;
    } cases[] = {
        {"top.sch", "SCH", DME_fileCategoryEnum::Draftworks},
        {"fake.sch", "USER", DME_fileCategoryEnum::UserFiles},
        {"empty.sch", "USER", DME_fileCategoryEnum::UserFiles},
        {"board.d07", "DRILL", DME_fileCategoryEnum::invalid},
        {"x.g12", "GERBER", DME_fileCategoryEnum::invalid},
        {"chip.j1", "JEDEC", DME_fileCategoryEnum::invalid},
        {"chip.j42", "JEDEC", DME_fileCategoryEnum::invalid},
        {"rom.r1234", "USER", DME_fileCategoryEnum::UserFiles},
        {"rom.r123", "RAMROM", DME_fileCategoryEnum::invalid},
        {"results.csd", "TXT", DME_fileCategoryEnum::invalid},
        {"raw.csd", "USER", DME_fileCategoryEnum::UserFiles},
        {"notes.txt", "TXT", DME_fileCategoryEnum::invalid},
        {"plain.txt", "USER", DME_fileCategoryEnum::UserFiles},
        {"wave.dat", "DAT", DME_fileCategoryEnum::invalid},
        {"zero.dat", "USER", DME_fileCategoryEnum::UserFiles},
        {"all.cat", "CAT", DME_fileCategoryEnum::Tessary},  // fewer bytes than read, but the first is there
        {"README", "USER", DME_fileCategoryEnum::UserFiles},
        {"notes.longext", "USER", DME_fileCategoryEnum::UserFiles},
        {"plan.doc", "DOC", DME_fileCategoryEnum::invalid},
        {"amp.cir", "CIR", DME_fileCategoryEnum::FileBasedSimulation},
        {"model.lib", "LIB", DME_fileCategoryEnum::ModelLibraries},
        {"top.edf", "EDF", DME_fileCategoryEnum::invalid},
    };
    for (const auto& c : cases) {
        DesignFileItem* i = item(ws.get(), c.name);
        ASSERT_NE(i, nullptr) << c.name;
        EXPECT_STREQ(i->getFileType().getFileString(), c.type) << c.name;
        EXPECT_EQ(i->getCategory().value(), c.category) << c.name;
    }
    // A file that is not there is classified by its extension alone: signatures never match.
    auto* dw = dynamic_cast<DesignWorkspace*>(ws.get());
    // Adding a path with no file behind it still gives an item, one that reports itself as not
    // present. A schematic needs its signature, so the missing file becomes USER.
    fileItem* ghost = dw->addItem((dir + "/ghost.sch").c_str(), nullptr);
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->isPresent());
    EXPECT_STREQ(ghost->getFileType().getFileString(), "USER");
    // The drill type asks for no signature, so the digits in the extension are enough even without
    // a file.
    fileItem* ghostDrill = dw->addItem((dir + "/ghost.d12").c_str(), nullptr);
    EXPECT_STREQ(ghostDrill->getFileType().getFileString(), "DRILL");

    // A changed file is classified again when asked.
    DesignFileItem* fake = item(ws.get(), "fake.sch");
    testsupport::writeFile(dir + "/fake.sch", "*VERSION 16.6 99\n");
    // The scan updates the existing item in place: the pointer fetched before it is the one asked
    // afterwards.
    ws->scan();
    EXPECT_STREQ(fake->getFileType().getFileString(), "SCH");
}

TEST_F(EngineWorkspace, ListsByCategoryAndType) {
    auto ws = open(dir);
    ASSERT_NE(ws, nullptr);
    DME_fileCategoryEnum draftworks(DME_fileCategoryEnum::Draftworks);
    // fake.sch and empty.sch are missing because their content made them USER, and sub/inner.sch
    // because scanning stays in the top directory.
    EXPECT_EQ(names(ws->getItemsByCategory(draftworks)), "amp.sch top.sch");
    // amp.cir has its schematic beside it; filter.cir has none.
    EXPECT_EQ(names(ws->getItemsByCategory(DME_fileCategoryEnum(DME_fileCategoryEnum::FileBasedSimulation))),
              "filter.cir");
    // Files that belong to a design are left out: top.out and top.edf go with top.sch, while
    // stray.out has no design of its name and is listed.
    EXPECT_EQ(names(ws->getItemsByCategory(DME_fileCategoryEnum(DME_fileCategoryEnum::MiscellaneousFiles))),
              "board.d07 chip.j1 chip.j42 notes.txt plan.doc results.csd rom.r123 stray.out x.g12");
    // A list by type takes no account of designs, so top.out appears here although the
    // miscellaneous list leaves it out.
    EXPECT_EQ(names(ws->getItemsByType(DME_fileTypeEnum(DME_fileTypeEnum::OUT))), "stray.out top.out");
    EXPECT_EQ(names(ws->getItemsByType(DME_fileTypeEnum(DME_fileTypeEnum::CIR))), "amp.cir filter.cir");
    // Subdirectories do not become items by scanning.
    EXPECT_EQ(ws->findItemByPath("sub/inner.sch"), nullptr);
    EXPECT_EQ(ws->findItemByPath("sub"), nullptr);

    // A deleted file stays an item, not present: listed by type, not by category.
    fs::remove(dir + "/amp.sch");
    // The scan is what turns the deleted file's item to not present; the lists below depend on it.
    ws->scan();
    fileItem* amp = ws->findItemByPath("amp.sch");
    ASSERT_NE(amp, nullptr);
    EXPECT_FALSE(amp->isPresent());
    EXPECT_EQ(names(ws->getItemsByCategory(draftworks)), "top.sch");
    EXPECT_EQ(names(ws->getItemsByType(DME_fileTypeEnum(DME_fileTypeEnum::SCH))), "amp.sch top.sch");
    // ... and the circuit file whose schematic went is a primary design again.
    EXPECT_EQ(names(ws->getItemsByCategory(DME_fileCategoryEnum(DME_fileCategoryEnum::FileBasedSimulation))),
              "amp.cir filter.cir");

    // A new file appears on the next scan.
    sandbox.file("design/late.out", "x");
    // late.out then takes its place by name, ahead of stray.out, and not at the end where a newly
    // found file might be expected.
    ws->scan();
    EXPECT_EQ(names(ws->getItemsByType(DME_fileTypeEnum(DME_fileTypeEnum::OUT))), "late.out stray.out top.out");
}

TEST_F(EngineWorkspace, FindingSelectingAndOrder) {
    auto ws = open(dir);
    ASSERT_NE(ws, nullptr);
    auto* dw = dynamic_cast<DesignWorkspace*>(ws.get());
    // Upper-case input finds the item, whose name keeps the spelling on disk.
    fileItem* top = ws->findItem((dir + "/TOP.SCH").c_str());
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->getName(), "top.sch");
    EXPECT_EQ(ws->findItemByPath("Top.Sch"), top);
    // Dots and parent steps are resolved before the lookup, so this path needs no item for sub.
    EXPECT_EQ(ws->findItemByPath("./sub/../top.sch"), top);
    EXPECT_EQ(ws->findItem("top.sch"), nullptr);  // findItem takes full paths only
    EXPECT_EQ(ws->lookupNone(3), nullptr);

    // Items outside the directory: External after every Local item, whatever their names.
    const std::string outside = sandbox.folder("aaa");
    sandbox.file("aaa/first.sch", "*version 16.6 0\n");
    // "first.sch" sorts before names such as top.sch, so finding it last in the list below shows
    // that locality is compared before the name.
    fileItem* external = dw->addItem((outside + "/first.sch").c_str(), nullptr);
    fileItem* inner = dw->addItem((dir + "/SUB/inner.sch").c_str(), nullptr);
    ASSERT_NE(external, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getLocality().value(), DME_Locality::Local_subdir);
    EXPECT_EQ(external->getLocality().value(), DME_Locality::External);
    EXPECT_STREQ(inner->getPath(), (dir + "/sub/inner.sch").c_str());  // the disk's spelling
    // A path that differs only in case from a known item returns that item and adds no second one.
    EXPECT_EQ(dw->addItem((dir + "/sub/INNER.sch").c_str(), nullptr), inner);
    EXPECT_EQ(dw->itemList().back(), external);
    // The order is Local, Local_subdir, External: inner stands directly before the external item
    // at the end.
    EXPECT_EQ(*std::prev(dw->itemList().end(), 2), inner);

    // Workspace items are those in the directory and its subdirectories, so inner is selected and
    // external is not.
    ws->selectWorkspaceItems();
    EXPECT_FALSE(external->isSelected());
    EXPECT_TRUE(inner->isSelected());
    EXPECT_EQ(names(ws->getSelectedWorkspaceItems()).find("first.sch"), std::string::npos);
    ws->selectAll();
    EXPECT_TRUE(external->isSelected());
    ws->deselectAll();
    EXPECT_EQ(names(ws->getSelectedItems()), "");

    // Merging the selection into a planned list keeps item order and each item once.
    top->select();
    external->select();
    // inner is planned but not selected. The merge has to put top before it and external after it,
    // which appending at the end would not do.
    std::list<fileItem*> planned{inner};
    dw->addSelectedTo(planned);
    std::list<fileItem*> expected{top, inner, external};
    EXPECT_EQ(planned, expected);
    // A second merge finds everything already planned and changes nothing.
    dw->addSelectedTo(planned);
    EXPECT_EQ(planned, expected);

    copyOptions options;
    // restoreArchive writes into the caller's options: LocalizeAll goes in, IncludeLocal comes out
    // and both include flags are on, although none.ma was never created. A caller that needs its
    // own values afterwards must keep a copy.
    options.localize = DME_localizeEnum::LocalizeAll;
    ws->restoreArchive(nullptr, (sandbox.path() + "/none.ma").c_str(), &options);
    EXPECT_EQ(options.localize.value(), DME_localizeEnum::IncludeLocal);
    EXPECT_TRUE(options.includeCheckpoints);
    EXPECT_TRUE(options.includeOutputs);
}

TEST_F(EngineWorkspace, ItemAnswers) {
    auto ws = open(dir);
    ASSERT_NE(ws, nullptr);
    DesignFileItem* top = item(ws.get(), "top.sch");
    DesignFileItem* filter = item(ws.get(), "filter.cir");
    ASSERT_TRUE(top && filter);
    dummyCallback quiet;
    EXPECT_TRUE(top->hasChildren(nullptr, &quiet));     // a schematic always has its groups
    EXPECT_TRUE(filter->hasChildren(nullptr, &quiet));  // a circuit file shows its groups
    // With another item passed as the extra argument, top reports no children and no dependencies;
    // the other tests pass null there to get the full answer.
    EXPECT_FALSE(top->hasChildren(filter, &quiet));
    EXPECT_EQ(names(top->getChildren(&quiet, filter)), "");
    EXPECT_EQ(names(top->getDependencies(&quiet, filter)), "");
    DesignFileItem* edf = item(ws.get(), "top.edf");
    EXPECT_FALSE(edf->hasChildren(nullptr, &quiet));  // cannot have dependencies
    // This is the byte count of the fixture top.sch, so editing that file means changing the
    // number.
    EXPECT_EQ(top->getSize(), 27u);
    WIN32_FIND_DATAA big;
    setFindDataName(big, "big.out");
    // The size is put together from two 32-bit halves: high 1 and low 0 give 1 * 4294967296 + 0.
    // The item is built from find data alone, so no file of that size is needed.
    big.nFileSizeHigh = 1;
    big.nFileSizeLow = 0;
    DesignFileItem huge(&big, dir.c_str(), ws.get());
    EXPECT_EQ(huge.getSize(), 4294967296ull);
    EXPECT_STREQ(top->getDescription(), "");
    EXPECT_FALSE(top->isSubcategory());
    EXPECT_TRUE(top->isPrimaryDesign());
    // amp.sch lies beside amp.cir, so the schematic is the primary design and the circuit file is
    // not.
    EXPECT_FALSE(item(ws.get(), "amp.cir")->isPrimaryDesign());

    // Localities with a library search path: the workspace directory stays Local, a subdirectory on
    // the path is System, elsewhere on the path System, else External.
    sandbox.folder("syslib");
    // Entries are quoted and separated by semicolons. "SYSLIB" is spelled unlike the folder on
    // disk to show that case does not matter. The path must be set before the items below are
    // built and asked for their locality.
    setLibrarySearchPathText("\"" + dir + "\";\"" + dir + "/sub\";\"" + sandbox.path() + "/SYSLIB\"");
    WIN32_FIND_DATAA d;
    setFindDataName(d, "x.slb");
    const struct {
        std::string directory;
        int locality;
    } places[] = {
        {dir, DME_Locality::Local},
        {dir + "/sub", DME_Locality::System},
        {dir + "/other", DME_Locality::Local_subdir},
        {sandbox.path() + "/syslib", DME_Locality::System},
        {sandbox.path() + "/elsewhere", DME_Locality::External},
    };
    for (const auto& p : places) {
        // Built on the stack from a name and a directory; neither x.slb nor the directory has to
        // exist for a locality to be worked out.
        DesignFileItem i(&d, p.directory.c_str(), ws.get());
        EXPECT_EQ(i.getLocality().value(), p.locality) << p.directory;
    }
    // The trailing slash decides: the same directory without it is not recognised as being on the
    // library path.
    EXPECT_TRUE(isSystemLibraryPath((sandbox.path() + "/syslib/").c_str()));
    EXPECT_FALSE(isSystemLibraryPath((sandbox.path() + "/syslib").c_str()));
}

TEST_F(EngineWorkspace, SubcategoryMembers) {
    testsupport::writeFile(dir + "/TOP.OUT", "upper case twin\n");  // a second file of that name on this system
    fs::remove(dir + "/TOP.OUT");
    auto ws = open(dir);
    ASSERT_NE(ws, nullptr);
    auto* dw = dynamic_cast<DesignWorkspace*>(ws.get());
    DesignFileItem* top = item(ws.get(), "top.sch");
    ASSERT_NE(top, nullptr);
    dw->addItem((dir + "/sub/top.edf").c_str(), nullptr);  // same base name, other directory
    dummyCallback quiet;

    top->createSubcategoryGroups();
    std::vector<int> order;
    // Keyed by category number, so the checks below can pick a group without relying on its
    // position.
    std::map<int, subCategoryDesignFileItem*> groups;
    for (fileItem* g : top->groups()) {
        order.push_back(g->getCategory().value());
        groups[g->getCategory().value()] = dynamic_cast<subCategoryDesignFileItem*>(g);
    }
    // A schematic gets the groups 16 to 23 in ascending order. In this fixture group 19 has
    // nothing to show, which is why the design's children further down are seven groups and not
    // eight.
    EXPECT_EQ(order, (std::vector<int>{16, 17, 18, 19, 20, 21, 22, 23}));
    top->createSubcategoryGroups();  // no second set
    EXPECT_EQ(top->groups().size(), 8u);

    // Members must lie in the design's own directory: sub/top.edf has the right base name but is
    // not listed.
    EXPECT_EQ(names(groups[18]->getChildren(&quiet, nullptr)), "top.edf");
    // One file can belong to several groups; top.edf is a netlist and a system file as well.
    EXPECT_EQ(names(groups[23]->getChildren(&quiet, nullptr)), "top.edf top.net");
    EXPECT_EQ(names(groups[16]->getChildren(&quiet, nullptr)), "top.bom");
    EXPECT_EQ(names(groups[17]->getChildren(&quiet, nullptr)), "top.out");
    // A group is no file, so its path and name are its display title.
    EXPECT_STREQ(groups[18]->getPath(), "Netlists");
    EXPECT_STREQ(groups[20]->getName(), "Workspace Dependencies");
    EXPECT_EQ(groups[18]->getFileType().value(), DME_fileTypeEnum::SUBCAT);
    EXPECT_TRUE(groups[18]->isSubcategory() && groups[18]->isPresent());
    EXPECT_TRUE(groups[20]->isDependencyGroup());
    EXPECT_FALSE(groups[18]->isDependencyGroup());
    EXPECT_TRUE(top->subcategoryHoldsSystemFiles(DME_fileCategoryEnum(23)));
    EXPECT_TRUE(top->subcategoryHoldsOutputs(DME_fileCategoryEnum(17)));
    EXPECT_FALSE(top->subcategoryHoldsOutputs(DME_fileCategoryEnum(18)));
    EXPECT_EQ(names(top->getSystemFileSubcategories()), "System Files");
    EXPECT_EQ(names(top->getOutputSubcategories()), "Reports Simulation Output");

    // The design's children are the groups that have members (the dependency groups always do).
    EXPECT_EQ(names(top->getChildren(&quiet, nullptr)),
              "Reports Simulation Output Netlists Workspace Dependencies External Dependencies System Dependencies "
              "System Files");

    // A design without member files: its Reports group has no children.
    DesignFileItem* amp = item(ws.get(), "amp.sch");
    amp->createSubcategoryGroups();
    // Groups are created in number order, so the front one is group 16, Reports.
    auto* ampReports = dynamic_cast<subCategoryDesignFileItem*>(amp->groups().front());
    EXPECT_FALSE(ampReports->hasChildren(nullptr, &quiet));

    // Selecting and deselecting members.
    groups[17]->selectRecursive(0);
    // Selecting the group takes its member files along and marks the group itself; deselecting it
    // below releases the members again.
    EXPECT_TRUE(item(ws.get(), "top.out")->isSelected());
    EXPECT_TRUE(groups[17]->isSelected());
    groups[17]->deselect();
    EXPECT_FALSE(item(ws.get(), "top.out")->isSelected());
    top->selectWithDependencies(true);  // takes the system-file groups along
    // top.net is reached through the system-file group 23. top.bom belongs only to Reports, which
    // this selection does not follow.
    EXPECT_TRUE(item(ws.get(), "top.net")->isSelected());
    EXPECT_FALSE(item(ws.get(), "top.bom")->isSelected());

    // Claimed files and the table lookups.
    EXPECT_TRUE(isClaimedByDesign(item(ws.get(), "top.out"), ws.get()));
    EXPECT_FALSE(isClaimedByDesign(item(ws.get(), "stray.out"), ws.get()));
    // The new file has no item until the scan below, so the order of these two lines matters.
    sandbox.file("design/filter.out", "x");
    ws->scan();
    EXPECT_TRUE(isClaimedByDesign(item(ws.get(), "filter.out"), ws.get()));  // by filter.cir
    EXPECT_EQ(parentTypeOfSubcategory(20), DME_fileTypeEnum::SCH);
    EXPECT_EQ(parentTypeOfSubcategory(34), DME_fileTypeEnum::invalid);
    // 15 lies just below the schematic's first group number, and no group is created for it.
    EXPECT_EQ(createSubcategoryItem(15, top, &top->getFindData(), top->getPath(), ws.get()), nullptr);
    EXPECT_TRUE(isNetlistItem(item(ws.get(), "top.edf")));
    // top.net shares the system-file group with top.edf but does not count as a netlist; a null
    // item is accepted and answers false.
    EXPECT_FALSE(isNetlistItem(item(ws.get(), "top.net")));
    EXPECT_FALSE(isNetlistItem(nullptr));

    int rows = 0;
    // The table ends with a row whose subcategory is 38, and the loop counts the rows before it.
    // Losing that end row would send the loop past the table, and adding a row means changing the
    // expected count.
    for (const subcategoryRow* r = subcategoryTable; r->subcategory != 38; ++r) ++rows;
    EXPECT_EQ(rows, 41);
    rows = 0;
    // This table ends at member type 136, one above the 135 patterns counted below, so a new file
    // type moves the end value as well.
    for (const subcategoryMemberRow* r = subcategoryMemberTable; r->memberType != 136; ++r) ++rows;
    EXPECT_EQ(rows, 111);
    EXPECT_EQ(fileTypePatternCount(), 135);
}

TEST_F(EngineWorkspace, MembersCompareWithoutRegardToCase) {
    const std::string other = sandbox.folder("upper");
    sandbox.file("upper/top.sch", "*version 16.6 1\n");
    // The member differs from the design's base name and the usual extension in case only; it must
    // still be found and keep its own spelling in the result.
    sandbox.file("upper/TOP.EDF", "x\n");
    auto ws = open(other);
    ASSERT_NE(ws, nullptr);
    DesignFileItem* top = item(ws.get(), "top.sch");
    top->createSubcategoryGroups();
    for (fileItem* g : top->groups()) {
        // Only group 18, Netlists, is of interest here.
        if (g->getCategory().value() != 18) continue;
        dummyCallback quiet;
        EXPECT_EQ(names(g->getChildren(&quiet, nullptr)), "TOP.EDF");
    }
}

TEST_F(EngineWorkspace, CheckpointGroupFollowsTheDirectories) {
    auto ws = open(dir);
    ASSERT_NE(ws, nullptr);
    DesignFileItem* top = item(ws.get(), "top.sch");
    top->createSubcategoryGroups();
    fileItem* checkpoints = nullptr;
    for (fileItem* g : top->groups())
        if (g->getCategory().value() == DME_fileCategoryEnum::DraftworksCheckpoints) checkpoints = g;
    ASSERT_NE(checkpoints, nullptr);
    dummyCallback quiet;
    EXPECT_FALSE(checkpoints->hasChildren(nullptr, &quiet));
    // No scan follows: the group looks at the directory each time it is asked, so the new
    // checkpoint shows at once.
    sandbox.folder("design/top/chkpoint.001");
    sandbox.folder("design/top/chkpoint.01");  // not a checkpoint name
    EXPECT_TRUE(checkpoints->hasChildren(nullptr, &quiet));
    EXPECT_EQ(names(checkpoints->getChildren(&quiet, nullptr)), "chkpoint.001");
    // The caller owns the returned list but not the items in it. That is why the lists can be
    // freed while kept is compared with an item from a later call.
    std::unique_ptr<std::list<fileItem*>> first(checkpoints->getChildren(&quiet, nullptr));
    fileItem* kept = first->front();
    sandbox.folder("design/top/chkpoint.002");
    EXPECT_EQ(names(checkpoints->getChildren(&quiet, nullptr)), "chkpoint.001 chkpoint.002");
    std::unique_ptr<std::list<fileItem*>> again(checkpoints->getChildren(&quiet, nullptr));
    // Reading the directory again reuses the item of a checkpoint already known, so pointers and
    // selection held by a caller are not lost when a second one appears.
    EXPECT_EQ(again->front(), kept);  // the cached object stays
    EXPECT_EQ(kept->getCategory().value(), DME_fileCategoryEnum::DraftworksCheckpoints);
    EXPECT_STREQ(kept->getFileType().getFileString(), "CHKPT");
    // A deleted checkpoint leaves the group.
    fs::remove_all(dir + "/top/chkpoint.001");
    // The group drops the item once its directory is gone, so kept is not used from here on.
    EXPECT_EQ(names(checkpoints->getChildren(&quiet, nullptr)), "chkpoint.002");
    checkpoints->selectWithDependencies(true);
    EXPECT_TRUE(checkpoints->isSelected());
}

TEST_F(EngineWorkspace, SelectionWithDependenciesAcrossACycle) {
    sandbox.file("design/a.sch", "*version 16.6 1\n");
    sandbox.file("design/b.sch", "*version 16.6 1\n");
    sandbox.file("elsewhere/ext.sch", "*version 16.6 1\n");
    auto ws = open(dir);
    ASSERT_NE(ws, nullptr);
    auto* dw = dynamic_cast<DesignWorkspace*>(ws.get());
    dummyCallback quiet;
    auto* a = item(ws.get(), "a.sch");
    auto* b = item(ws.get(), "b.sch");
    auto* inner = dynamic_cast<DesignFileItem*>(dw->addItem((dir + "/sub/inner.sch").c_str(), nullptr));
    auto* ext = dynamic_cast<DesignFileItem*>(dw->addItem((sandbox.path() + "/elsewhere/ext.sch").c_str(), nullptr));
    ASSERT_TRUE(a && b && inner && ext);
    // Asking once marks each item as scanned. Without this the first question after the
    // dependencies are added by hand could trigger a scan of the files and replace them.
    for (DesignFileItem* i : {a, b, inner, ext}) i->getFileDependencies(&quiet);  // scanned: nothing found
    // The graph is a to b, b back to a, b to inner, and inner to ext. A walk that did not notice
    // items it had already visited would never end.
    a->addDependency(b);
    b->addDependency(a);
    b->addDependency(inner);
    inner->addDependency(ext);
    a->addSystemDependency(b);  // already an ordinary dependency: not added
    EXPECT_TRUE(a->getSystemDependencies(&quiet).empty());

    // Ordinary selection follows the chain through b to inner but leaves out ext, which lies
    // outside the workspace.
    a->selectWithDependencies(false);
    EXPECT_TRUE(a->isSelected() && b->isSelected() && inner->isSelected());
    EXPECT_FALSE(ext->isSelected());
    // No item may keep a mark after the walk, whichever way the cycle was entered; the walk from b
    // below starts from the same clean state.
    for (fileItem* i : dw->itemList()) EXPECT_EQ(static_cast<DesignFileItem*>(i)->marks(), 0u) << i->getName();
    ws->deselectAll();
    // Starting at b reaches the same items, and asking for all dependencies takes in the external
    // one too.
    b->selectWithAllDependencies(false);
    EXPECT_TRUE(a->isSelected() && b->isSelected() && inner->isSelected() && ext->isSelected());
    for (fileItem* i : dw->itemList()) EXPECT_EQ(static_cast<DesignFileItem*>(i)->marks(), 0u) << i->getName();

    std::list<fileItem*> all;
    // a itself is in the result, because b depends on it.
    a->collectAllDependencies(all, &quiet);
    EXPECT_EQ(all.size(), 4u);  // b, a (through b), inner, ext: each once
    std::list<fileItem*> local;
    // IncludeLocal gives only b, the direct dependency in the workspace directory; inner, in a
    // subdirectory and reached through b, is not collected.
    a->collectDependencies(local, DME_localizeEnum(DME_localizeEnum::IncludeLocal), &quiet);
    EXPECT_EQ(local, std::list<fileItem*>{b});
    std::list<fileItem*> none;
    a->collectDependencies(none, DME_localizeEnum(DME_localizeEnum::IncludeNone), &quiet);
    EXPECT_TRUE(none.empty());

    // The dependency groups of a show its workspace dependency.
    a->createSubcategoryGroups();
    for (fileItem* g : a->groups()) {
        if (g->getCategory().value() == DME_fileCategoryEnum::LocalDependencies) {
            EXPECT_EQ(names(g->getChildren(&quiet, nullptr)), "b.sch");
        }
    }
    // A circuit-less item with dependencies has children only when it found some.
    EXPECT_EQ(names(inner->getDependencies(&quiet, nullptr)), "ext.sch");
}

TEST_F(EngineWorkspace, PruningAfterAnOperation) {
    sandbox.file("elsewhere/used.sch", "*version 16.6 1\n");
    sandbox.file("elsewhere/unused.sch", "*version 16.6 1\n");
    sandbox.file("libs/parts.slb", "*version 16.6 1\n");
    auto ws = open(dir);
    ASSERT_NE(ws, nullptr);
    auto* dw = dynamic_cast<DesignWorkspace*>(ws.get());
    dummyCallback quiet;
    auto* top = item(ws.get(), "top.sch");
    auto* inner = dynamic_cast<DesignFileItem*>(dw->addItem((dir + "/sub/inner.sch").c_str(), nullptr));
    auto* used = dynamic_cast<DesignFileItem*>(dw->addItem((sandbox.path() + "/elsewhere/used.sch").c_str(), nullptr));
    // Nothing depends on this item or on sub/top.edf below, and neither lies in the workspace
    // directory itself; these are the two that pruning must drop.
    dw->addItem((sandbox.path() + "/elsewhere/unused.sch").c_str(), nullptr);
    dw->addItem((dir + "/sub/top.edf").c_str(), nullptr);
    // Library items are kept in a list of their own, apart from the design items, and have their
    // own lookup.
    auto* parts =
        dynamic_cast<LibraryFileItem*>(dw->addLibraryItem((sandbox.path() + "/libs/parts.slb").c_str(), nullptr));
    // No item uses this library and no file exists for it, so pruning takes it out of the library
    // list.
    dw->addLibraryItem((sandbox.path() + "/libs/missing.plb").c_str(), nullptr);
    ASSERT_TRUE(top && inner && used && parts);
    EXPECT_EQ(dw->findLibraryItem((sandbox.path() + "/LIBS/parts.slb").c_str()), parts);
    // As in the cycle test, the items are scanned first so that the dependencies added by hand
    // stay.
    top->getFileDependencies(&quiet);
    inner->getFileDependencies(&quiet);
    top->addDependency(inner);
    inner->addDependency(used);
    top->addLibraryDependency(parts);
    // Taken after all additions; only the design list is counted here, not the libraries.
    const size_t before = dw->itemList().size();

    dw->prune();
    EXPECT_EQ(dw->itemList().size(), before - 2);
    EXPECT_EQ(ws->findItemByPath("sub/top.edf"), nullptr);
    EXPECT_EQ(ws->findItem((sandbox.path() + "/elsewhere/unused.sch").c_str()), nullptr);
    // used.sch is external and two steps away from top, by way of inner, so pruning has to follow
    // dependencies of dependencies.
    EXPECT_EQ(ws->findItem((sandbox.path() + "/elsewhere/used.sch").c_str()), used);
    EXPECT_EQ(ws->findItemByPath("sub/inner.sch"), inner);
    EXPECT_EQ(dw->libraryList().size(), 1u);
    EXPECT_EQ(dw->libraryList().front(), parts);
    for (const std::list<fileItem*>* l : {&dw->itemList(), &dw->libraryList()})
        for (fileItem* i : *l) EXPECT_EQ(static_cast<DesignFileItem*>(i)->marks(), 0u) << i->getName();

    // Forgetting dependencies makes the next question rescan; all = true also empties the lists.
    dw->forgetDependencies(false);
    // The one entry is inner, which survives the rescan; the library dependency is not counted
    // among the file dependencies.
    EXPECT_EQ(top->getFileDependencies(&quiet).size(), 1u);
    // This also drops the dependencies added by hand, and the rescan finds none in the file
    // itself.
    dw->forgetAllDependencies();
    EXPECT_TRUE(top->getFileDependencies(&quiet).empty());
    // The items added after the scan are still found by path, a workspace item again after a scan.
    ws->scan();
    EXPECT_NE(ws->findItemByPath("top.edf"), nullptr);
}
