// What the libraries give parts and blocks: a package read from its record answering a part's
// packaging (the preferred package type from the class index), and a block's private symbol
// written and read back in the symbol record form inside the block's record.
#include <gtest/gtest.h>

#include <string>

#include "editor/draw/recdev.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/blockrecords.h"
#include "editor/libraries/pkgclass.h"
#include "editor/libraries/pkgdef.h"
#include "editor/model/attribute.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/testsymbol.h"
#include "testsupport/sandbox.h"

namespace {

// Checks two ways the libraries feed the drawing model. In the first, a package read from text
// goes through a library interface to a part, which then takes its package type, gate and pin
// numbers from it. In the second, a block with a private symbol is written to a file, read into a
// new block and written again, so the two files can be compared. Both tests use program-wide
// state, the class index and the block symbol record handler, so the fixture puts both back after
// each test.
class PartLink : public testsupport::SandboxTest {
protected:
    void TearDown() override {
        thePackageClassIndex().clear();
        setBlockSymbolRecords(nullptr);
        SandboxTest::TearDown();
    }
};

// A package library of one package, answering by name.
class onePackage : public packageLibraries {
public:
    // Borrowed: the test's own package on the stack must outlive this object and the part using
    // it.
    pkgdef* p;
    explicit onePackage(pkgdef* pkg) : p(pkg) {}
    // Both names are ignored: any request gets the same package, so the test says nothing about
    // lookup by name.
    int findPackage(const char*, const char*, packageView** out) override {
        *out = p;
        return 0;
    }
};

TEST_F(PartLink, APackageAnswersThePartsPackaging) {
    pkgdef p("7400", nullptr, nullptr);
    // Four gates A to D, so each gate pin has four numbers in gate order, while the shared pin VCC
    // has one.
    ASSERT_EQ(0, p.readText("*package 7400\n@types 4\ng NAND2 A,B,C,D\n@pinout\nt DIP14\ng NAND2\n"
                            "p I1 1,4,9,12\np I2 2,5,10,13\np O 3,6,8,11\ns VCC 14\n"
                            "t SO14\ng NAND2\np I1 1,4,9,12\np I2 2,5,10,13\np O 3,6,8,11\ns VCC 14\n",
                            nullptr));
    modeltest::testSymbol sym;
    sym.addPin("I1", 0, 10);
    sym.addPin("I2", 0, 20);
    sym.addPin("O", 40, 10);
    sym.addDefault("REFDES", "U?");
    sym.addDefault("GATETYPE", "NAND2");
    part item;
    item.setSymbolName("7400");
    item.setSymbol(&sym, 1);
    item.recomputePinPositions();
    item.attributes->append(attribute::attributeById(ATTR_COMPONENT, "7400"));
    onePackage libs(&p);

    // Two package types and a class order that prefers neither: the type stays for the user.
    thePackageClassIndex().classOrder() = {"SMD"};
    ASSERT_EQ(0, item.updatePackageInfo(&libs, nullptr));
    EXPECT_EQ(&p, item.package());
    attribute* type = item.attributes->findById(ATTR_PKGTYPE);
    ASSERT_NE(nullptr, type);
    // The attribute is created even without a preferred type, with an empty value for the user to
    // fill in.
    EXPECT_STREQ("", type->value);
    EXPECT_TRUE(type->flags & ATTR_DELETABLE);

    // The user picks SO14 and gate C: the package numbers the pins.
    type->setValue("SO14");
    // C is the third gate, so each pin takes the third number of its line: 9 from 1,4,9,12, then
    // 10 and 8.
    EXPECT_EQ(0, item.setGate("C"));
    EXPECT_STREQ("9", item.pins[0].pinNumber);
    EXPECT_STREQ("10", item.pins[1].pinNumber);
    EXPECT_STREQ("8", item.pins[2].pinNumber);
    std::vector<std::string> names;
    EXPECT_EQ(2, item.packageChoices("PKGTYPE", &names));
    EXPECT_EQ(4, item.packageChoices("GATE", &names));
}

TEST_F(PartLink, BlockRecordsRoundTripThroughTheSymbolRecord) {
    installBlockSymbolRecords();
    nullDevice device;
    // Declared after the device, so the scope ends before the device it points to is destroyed.
    currentDeviceScope scope(&device);
    block* b = block::newBlock();
    b->itemId = 12;
    b->setSymbolName("blocksym12");
    b->privateSymbol()->name = "blocksym12";
    b->anchor = point{300, 200};
    b->buildSymbolFromPorts({{"CLK", 'i'}, {"D[0:7]", 'b'}, {"Q", 'o'}});
    b->privateSymbol()->setView("DEFAULT", "counter.sch");
    b->attributes->findById(ATTR_PKGREF)->setValue("HB4");
    {
        // The inner braces close the file before it is read back. The port line stands for the
        // record that follows a block.
        zfile out(pathName(sandbox / "first.txt"), "wt");
        ASSERT_EQ(0, b->write(&out, 0));
        out.printf("port 99 IN 0 0 h\n");
    }
    const std::string first = sandbox.read("first.txt");
    EXPECT_EQ(0u, first.find("block 12 blocksym12 300 200 h\n")) << first;
    EXPECT_NE(std::string::npos, first.find("*symbol blocksym12\n")) << first;
    EXPECT_NE(std::string::npos, first.find("*end blocksym\nport 99")) << first;

    zfile in(pathName(sandbox / "first.txt"), "rt");
    char line[1024];
    int err = 0;
    ASSERT_NE(nullptr, in.readLine(line, sizeof line, &err));
    // The header line is already consumed here, so its values are passed in by hand and read
    // continues with the lines after it.
    block* back = block::forReading("blocksym12", point{300, 200}, 0, 0, 12);
    int message = -1;
    char* next = back->read(&in, line, sizeof line, &message);
    EXPECT_EQ(0, message);
    ASSERT_NE(nullptr, next);
    // read returns the first line that is not the block's own, so the caller can go on with the
    // port record.
    EXPECT_EQ(0, std::string(next).rfind("port 99", 0));
    ASSERT_EQ(b->privateSymbol()->pins.count(), back->privateSymbol()->pins.count());
    EXPECT_EQ(b->pinCount, back->pinCount);
    for (int i = 0; i < b->pinCount; ++i) {
        EXPECT_STREQ(b->pins[i].pinName(), back->pins[i].pinName());
        EXPECT_EQ(b->pins[i].at.x, back->pins[i].at.x);
        EXPECT_EQ(b->pins[i].at.y, back->pins[i].at.y);
    }
    EXPECT_STREQ("counter.sch", back->privateSymbol()->viewValue("default"));
    ASSERT_NE(nullptr, back->privateSymbol()->outline());
    EXPECT_EQ(b->privateSymbol()->width, back->privateSymbol()->outline()->corner2.x);
    EXPECT_EQ(b->placedBox.x2, back->placedBox.x2);
    {
        zfile out(pathName(sandbox / "second.txt"), "wt");
        ASSERT_EQ(0, back->write(&out, 0));
        // The same trailing line as in the first file, otherwise the comparison could not match.
        out.printf("port 99 IN 0 0 h\n");
    }
    EXPECT_EQ(first, sandbox.read("second.txt")) << "written again, byte for byte";

    // The library symbol a block makes.
    std::unique_ptr<blockSymbol> description(b->makeLibrarySymbol());
    std::unique_ptr<libsymdef> lib = librarySymbolFrom(*description);
    EXPECT_EQ(3, lib->pinCount());
    EXPECT_EQ('n', lib->pinAt(0)->type);
    EXPECT_STREQ("counter.sch", lib->viewValue("DEFAULT"));
    ASSERT_FALSE(lib->body->graphics.empty());
    EXPECT_EQ(10, static_cast<zrect*>(lib->body->graphics.front().get())->corner1.x);
    // The test owns both blocks and deletes them while the null device is still current.
    delete back;
    delete b;
}

}  // namespace
