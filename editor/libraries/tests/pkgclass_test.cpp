// The package class index against a settings file of its own: whole reads of long sections, the
// rewrite of only what changed, and the Configure Package Types command.
#include <gtest/gtest.h>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/libraries/pkgclass.h"
#include "editor/libraries/pkgdef.h"
#include "testsupport/sandbox.h"

namespace {

// Checks the index that assigns package types to classes and keeps the order in which classes are
// preferred. A test writes its own settings file, loads it into the global settings store and
// loads an index from that store. Changes are saved through the store and checked with a second
// index or by reading the file. The store is shared by the whole program, so it is reset after
// each test.
class PackageClasses : public testsupport::SandboxTest {
protected:
    void TearDown() override { cfgStore::reset(); }
    // Call this before loading an index. The path is also kept in the fixture so a test can read
    // the file after saving.
    std::string start(const std::string& text) {
        path = sandbox.path() + "/settings.ini";
        testsupport::writeFile(path, text);
        theCfgStore.load(path.c_str(), cfgStoreName);
        return path;
    }
    std::string path;
};

// ODD belongs to LOST, which is not among the classes, and OTHER is a foreign section that a save
// must leave alone.
const char* kSettings =
    "[PACKAGE CLASSES]\nSMD=\nTHRU=\n"
    "[PACKAGE TYPES]\nSO14=SMD\nDIP14=THRU\nODD=LOST\n"
    "[PACKAGE CLASS ORDER]\nSMD=\nTHRU=\n"
    "[OTHER]\nkeep=1\n";

TEST_F(PackageClasses, LoadsAndAnswersByFirstAssignment) {
    start(kSettings);
    packageClassIndex index;
    ASSERT_EQ(0, index.load(theCfgStore));
    EXPECT_TRUE(index.isClass("smd"));
    EXPECT_FALSE(index.isClass("LOST"));
    EXPECT_TRUE(index.typeInClass("so14", "SMD"));
    EXPECT_FALSE(index.typeInClass("SO14", "THRU"));
    EXPECT_TRUE(index.typeInClass("ODD", "LOST"));  // kept though its class is unknown
    EXPECT_EQ((std::vector<std::string>{"SMD", "THRU"}), index.classOrder());

    // The package lists DIP14 first, but the class order puts SMD before THRU, so SO14 from SMD is
    // preferred.
    pkgdef p("N", nullptr, nullptr);
    ASSERT_EQ(0,
              p.readText("*package N\n@types 1\ng T A\n@pinout\nt DIP14\ng T\np P 1\nt SO14\ng T\np P 2\n", nullptr));
    std::string out;
    auto classOf = [&index](std::string_view n) { return index.classOf(n); };
    EXPECT_EQ(0, p.preferredPackageType(&out, 100, index.classOrder(), classOf, false));
    EXPECT_EQ("SO14", out);
}

TEST_F(PackageClasses, LongSectionsAreReadWholeAndSavedWithoutLoss) {
    std::string text = "[PACKAGE CLASSES]\nSMD=\n[PACKAGE TYPES]\n";
    // The 400 lines come to 6690 bytes, so a read cut off at a small fixed buffer would lose the
    // last entries.
    for (int i = 0; i < 400; ++i) text += "FOOTPRINT" + std::to_string(i) + "=SMD\n";
    start(text);
    packageClassIndex index;
    index.load(theCfgStore);
    ASSERT_EQ(400u, index.assignments().size());
    EXPECT_TRUE(index.typeInClass("FOOTPRINT399", "SMD"));
    // Confirming the dialog unchanged writes every assignment back.
    index.configure([](std::vector<classEntry>&, bool&) { return 1; });
    ASSERT_EQ(0, index.save(theCfgStore));
    packageClassIndex again;
    again.load(theCfgStore);
    EXPECT_EQ(400u, again.assignments().size());
}

TEST_F(PackageClasses, SavingRewritesOnlyTheChangedSection) {
    start(kSettings);
    packageClassIndex index;
    index.load(theCfgStore);
    // Cancel changes nothing and sets nothing to write.
    index.configure([](std::vector<classEntry>& e, bool& changed) {
        e.clear();
        changed = true;
        return 2;
    });
    EXPECT_EQ(3u, index.assignments().size());
    ASSERT_EQ(0, index.save(theCfgStore));
    EXPECT_EQ(kSettings, testsupport::readFile(path));

    index.classOrder() = {"THRU", "SMD"};
    // The order was replaced through a reference, so the caller has to mark it as changed for save
    // to write it.
    index.markOrderChanged();
    ASSERT_EQ(0, index.save(theCfgStore));
    const std::string after = testsupport::readFile(path);
    EXPECT_NE(std::string::npos, after.find("[PACKAGE TYPES]\nSO14=SMD\nDIP14=THRU\nODD=LOST\n"));
    EXPECT_NE(std::string::npos, after.find("[PACKAGE CLASSES]\nSMD=\nTHRU=\n"));
    EXPECT_NE(std::string::npos, after.find("[OTHER]\nkeep=1\n"));
    packageClassIndex again;
    again.load(theCfgStore);
    EXPECT_EQ((std::vector<std::string>{"THRU", "SMD"}), again.classOrder());
}

TEST_F(PackageClasses, ConfigureOkRebuildsAssignmentsFromTheDialog) {
    start(kSettings);
    packageClassIndex index;
    index.load(theCfgStore);
    std::vector<classEntry> shown;
    index.configure([&shown](std::vector<classEntry>& e, bool& changed) {
        shown = e;
        // SO14 now stands under both SMD and FINE, and SMD comes first in the list.
        e.push_back({"FINE", {"QFN16", "SO14"}});
        changed = true;
        return 1;
    });
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ((std::vector<std::string>{"SO14"}), shown[0].types);
    EXPECT_EQ((std::vector<std::string>{"DIP14"}), shown[1].types);
    EXPECT_TRUE(index.typeInClass("SO14", "SMD"));  // assigned twice: the first assignment decides
    EXPECT_TRUE(index.isClass("FINE"));
    EXPECT_TRUE(index.typeInClass("QFN16", "FINE"));
    EXPECT_FALSE(index.typeInClass("ODD", "LOST"));  // its class was not shown: dropped
    ASSERT_EQ(0, index.save(theCfgStore));
    packageClassIndex again;
    again.load(theCfgStore);
    EXPECT_TRUE(again.isClass("FINE"));
    // SO14, DIP14 and QFN16 remain: ODD was dropped and the second SO14 is not kept.
    EXPECT_EQ(3u, again.assignments().size());  // a settings file holds each type once
}

}  // namespace
