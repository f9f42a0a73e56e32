// The design's package look-up as the page reader asks it: along the design tree's package lists,
// each look-up asking the lists as they are then.
#include <gtest/gtest.h>

#include "editor/document/schematic.h"
#include "editor/document/tests/documenttest.h"
#include "editor/document/tests/libtext.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/pkgdef.h"
#include "editor/model/partdata.h"

namespace {

using PackageLookup = doctest::documentTest;

TEST_F(PackageLookup, ADesignBelowFindsThePackagesOfTheDesignsAbove) {
    sandbox.file("q.plb", doctest::libraryFileText({{"7400", doctest::quadNandPackage()}}));
    schematic root;
    schematic child(new attrList, &root);
    ASSERT_NE(nullptr, child.packageLibs());
    ASSERT_NE(nullptr, root.packageLibs());
    packageView* found = nullptr;
    // A list that changes after the first look-up is the one asked next.
    EXPECT_EQ(0, child.packageLibs()->findPackage("7400", nullptr, &found));
    EXPECT_EQ(nullptr, found);
    ASSERT_EQ(0, root.packageLibraries.addLibraryFrom("q.plb", false, false, sandbox.path().c_str()));
    EXPECT_EQ(0, child.packageLibs()->findPackage("7400", nullptr, &found));
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("DIP14,SO14", found->packageTypeList());
    packageView* atRoot = nullptr;
    EXPECT_EQ(0, root.packageLibs()->findPackage("7400", nullptr, &atRoot));
    EXPECT_EQ(found, atRoot);
    EXPECT_EQ(0, root.packageLibs()->findPackage("NONE", nullptr, &found));
    EXPECT_EQ(nullptr, found);
}

}  // namespace
