// A package brought in step with a symbol's pins: pins the symbol keeps keep their numbers (the
// names compared without regard to case), new pins join the gate type (numbered from the symbol in
// the first package type when there is one gate), lost pins leave the gate type or the shared pins.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/libraries/pkgdef.h"
#include "editor/libraries/pkgpins.h"
#include "editor/libraries/symlib.h"
#include "testsupport/sandbox.h"

namespace {

class PackagePins : public testsupport::SandboxTest {};

TEST_F(PackagePins, PackageFollowsTheSymbolsPins) {
    const struct {
        const char* what;
        const char* before;
        std::vector<std::pair<const char*, const char*>> pins;  // name and PIN number (null: none)
        const char* after;
    } cases[] = {
        {"kept, added with its number in the first package type only, removed",
         "*package P\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A 1\np B 2\ns VCC 14\nt SO8\ng 1\np A 8\np B 7\ns VCC "
         "1\n",
         {{"a", nullptr}, {"C", "3"}, {"VCC", "5"}},
         "*package P\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A 1\np C 3\ns VCC 14\nt SO8\ng 1\np A 8\np C \ns VCC "
         "1\n"},
        {"a shared pin the symbol lost",
         "*package P\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A 1\ns VCC 14\ns GND 7\n",
         {{"A", "1"}, {"GND", "7"}},
         "*package P\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A 1\ns GND 7\n"},
        {"two gates: the new pin is not numbered",
         "*package P\n@types 2\ng G A,B\n@pinout\nt DIP14\ng G\np I 1,4\n",
         {{"I", "1"}, {"O", "3"}},
         "*package P\n@types 2\ng G A,B\n@pinout\nt DIP14\ng G\np I 1,4\np O ,\n"},
        {"every pin lost",
         "*package P\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A 1\ns VCC 14\n",
         {},
         "*package P\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pkgdef package("P", nullptr, nullptr);
        ASSERT_EQ(0, package.readText(c.before, nullptr));
        libsymdef symbol("S", nullptr, nullptr);
        for (const auto& [name, number] : c.pins) symbol.body->pins.add(new pindef(name, 'n', number));
        updatePackagePins(&package, &symbol);
        EXPECT_EQ(c.after, package.recordText("P"));
    }
}

TEST_F(PackagePins, APackageWithoutGateTypesOrWithoutASymbolIsLeftAlone) {
    pkgdef empty("P", nullptr, nullptr);
    libsymdef symbol("S", nullptr, nullptr);
    symbol.body->pins.add(new pindef("A", 'n', "1"));
    const std::string before = empty.recordText("P");
    updatePackagePins(&empty, &symbol);
    EXPECT_EQ(before, empty.recordText("P"));
    updatePackagePins(nullptr, &symbol);

    pkgdef package("P", nullptr, nullptr);
    ASSERT_EQ(0, package.readText("*package P\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np A 1\n", nullptr));
    const std::string pinned = package.recordText("P");
    updatePackagePins(&package, nullptr);
    EXPECT_EQ(pinned, package.recordText("P"));
}

}  // namespace
