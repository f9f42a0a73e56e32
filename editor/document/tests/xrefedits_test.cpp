// Packaging edits through the cross-reference list: the work file handed to the packager and
// back, and gate swaps that change both instances or neither.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "editor/document/schematic.h"
#include "editor/document/tests/documenttest.h"
#include "editor/document/tests/libtext.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/pkgdef.h"

namespace {

class XrefEdits : public doctest::documentTest {
protected:
    schematic root;

    // A design whose U1 uses gates A and B of a quad package (C and D unused) and whose U2 has
    // one gate A.
    void SetUp() override {
        documentTest::SetUp();
        const std::string xrf = sandbox.file("d.xrf",
                                             "1;4:\tU1:A\t7400\tDIP14\n"
                                             "1;5:\tU1:B\t7400\tDIP14\n"
                                             "1;6:\tU2:A\t7400\tDIP14\n"
                                             "1;7:\tU3:A\tONE\tDIP8\n");
        root.xref = std::make_unique<xrefList>();
        ASSERT_EQ(0, root.xref->open(xrf.c_str(), 0));
        // ONE: a package whose only gate type has gate A alone.
        const char* const onePackage = "*package ONE\n@types 1\ng T A\n@pinout\nt DIP8\ng T\np P 1\n";
        sandbox.file("q.plb", doctest::libraryFileText({{"7400", doctest::quadNandPackage()}, {"ONE", onePackage}}));
        ASSERT_EQ(0, thePackageLibraries().addLibraryFrom("q.plb", false, false, sandbox.path().c_str()));
    }
    void TearDown() override {
        root.xref.reset();  // its files go before the fixture lets every open file go
        documentTest::TearDown();
    }
    std::string instanceOf(const char* key) {
        std::string instance;
        int rc = root.xref->findInstance(key, &instance);
        return rc ? "none" : instance;
    }
    std::string targetTexts() {
        std::string all;
        for (list2pNode* n = root.targets->head; n; n = n->next) {
            auto* t = static_cast<targetAttr*>(root.targets->at(n));
            all += std::string(t->target) + " " + t->name() + "=" + t->value + ";";
        }
        return all;
    }
    static std::string fileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(XrefEdits, TheWorkFileGoesToThePackagerAndComesBack) {
    schematic none;
    EXPECT_EQ(msgNoXrfFile, none.writeXref());
    EXPECT_EQ(msgNoXrfFile, none.readXref());
    EXPECT_EQ(msgNoXrfFile, none.checkXref());
    schematic child(new attrList, &root);  // a child asks its root
    EXPECT_EQ(0, child.checkXref());

    ASSERT_EQ(0, root.setInstanceAttribute("PKGREF", "U9", "U2", "A"));
    ASSERT_EQ(0, root.writeXref());
    EXPECT_EQ(0, root.xref->loaded());
    const std::string work = root.xref->workFile()->path().toString();
    // The replaced record's successor goes last.
    EXPECT_EQ(
        "1;4:\tU1:A\t7400\tDIP14\n1;5:\tU1:B\t7400\tDIP14\n1;7:\tU3:A\tONE\tDIP8\n"
        "1;6:\tU9:A\t7400\tDIP14\n",
        fileText(work));
    // The packager rewrites the file; the design reads what it wrote.
    std::ofstream(work, std::ios::binary) << "1;4:\tU3:C\t7400\tDIP14\n";
    ASSERT_EQ(0, root.readXref());
    EXPECT_EQ("1;4:", instanceOf("U3C"));
    EXPECT_EQ("none", instanceOf("U1A"));
    // A work file gone is no list to read.
    ::unlink(work.c_str());
    EXPECT_EQ(msgNoXrfFile, root.readXref());
}

TEST_F(XrefEdits, ACommitOfAListNeverReadKeepsTheWorkFile) {
    const std::string work = root.xref->workFile()->path().toString();
    const std::string before = fileText(work);
    ASSERT_EQ(0, root.xref->loaded());
    ASSERT_EQ(0, root.writeXref());
    EXPECT_EQ(before, fileText(work));
    ASSERT_EQ(0, root.readXref());
    EXPECT_EQ("1;6:", instanceOf("U2A"));
}

TEST_F(XrefEdits, GateSwapsChangeBothInstancesOrNeither) {
    // Pins 1 and 4 are of gates A and B: the two instances exchange their gates.
    ASSERT_EQ(0, root.swapGatesOfPins("1", "4", "U1"));
    EXPECT_EQ("1;5:", instanceOf("U1A"));
    EXPECT_EQ("1;4:", instanceOf("U1B"));
    EXPECT_EQ("1;4: GATE=B;1;5: GATE=A;", targetTexts());
    EXPECT_TRUE(root.needsSave());

    struct failing {
        const char* why;
        std::function<int(schematic&)> swap;
        int expected;
    };
    const failing cases[] = {
        {"a gate no instance uses", [](schematic& d) { return d.swapGatesOfPins("1", "9", "U1"); }, msgNoXrfEntry},
        {"two pins of one gate", [](schematic& d) { return d.swapGatesOfPins("1", "2", "U1"); }, msgOnlySameGate},
        {"a second instance missing", [](schematic& d) { return d.swapGates("U1", "A", "U7", "B"); }, msgNoXrfEntry},
        {"a first instance missing", [](schematic& d) { return d.swapGates("U7", "B", "U1", "A"); }, msgNoXrfEntry},
        {"a pin of no gate", [](schematic& d) { return d.swapGatesByPins("U1", "1", "U2", "99"); }, msgPkgBadGate},
        {"a gate the other gate type lacks", [](schematic& d) { return d.swapGatesByPins("U1", "4", "U3", "1"); },
         msgOnlySameGate},
    };
    for (const failing& c : cases) {
        const std::string before = targetTexts();
        EXPECT_EQ(c.expected, c.swap(root)) << c.why;
        EXPECT_EQ(before, targetTexts()) << c.why;
        EXPECT_EQ("1;5:", instanceOf("U1A")) << c.why;
        EXPECT_EQ("1;4:", instanceOf("U1B")) << c.why;
        EXPECT_EQ("1;6:", instanceOf("U2A")) << c.why;
    }

    // Across parts by pin numbers: U1's gate A (now 1;5:) and U2's gate A exchange references.
    ASSERT_EQ(0, root.swapGatesByPins("U1", "1", "U2", "1"));
    EXPECT_EQ("1;6:", instanceOf("U1A"));
    EXPECT_EQ("1;5:", instanceOf("U2A"));
}

TEST_F(XrefEdits, PinSwapsAccumulate) {
    ASSERT_EQ(0, root.swapPins("1", "2", "U1"));
    ASSERT_EQ(0, root.swapPins("2", "1", "U1"));
    EXPECT_EQ("1;4: SWAP=I1 I2;1;4: SWAP=I2 I1;", targetTexts());
    EXPECT_EQ(msgOnlySameGate, root.swapPins("1", "4", "U1"));
}

}  // namespace
