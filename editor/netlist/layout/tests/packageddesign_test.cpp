// Quad-NAND designs read from their files with the symbol and package libraries they name (the
// fixtures' packaged/ folder): the page reader binds every part to its package, so the board
// netlists number the gates' pins from the package, check the package type against it, and the
// packager fills the gates of one package before it opens the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/model/attribute.h"
#include "editor/model/pagelists.h"
#include "editor/model/symitems.h"
#include "editor/netlist/layout/layoutformats.h"
#include "editor/netlist/layout/layoutnetlist.h"
#include "editor/netlist/packager.h"
#include "editor/netlist/schematicdesign.h"
#include "editor/netlist/tests/simrunfixture.h"

namespace {

class PackagedDesign : public nltest::simRunTest {
protected:
    PackagedDesign() : simRunTest("packaged") {}
    void SetUp() override {
        simRunTest::SetUp();
        for (const char* f : {"nand.slb", "nand.plb", "nand2.sch", "loose.sch"})
            sandbox.file(f, testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/packaged/" + f));
    }
    // The layout netlist of the design file (tool type 4) read by the document's own reader.
    int layout(const char* toolName, const char* ext, const std::string& design = "nand2.sch") {
        tool.type = toolLayout;
        tool.name = toolName;
        tool.ext = ext;
        schematic doc;
        if (const int rc = doc.read((sandbox / design).c_str())) return rc;
        schematicNetlistDesign view(doc);
        netlistRunOptions o;
        o.writerFactory = layoutNetlistWriter(sandbox / design);
        capture.messages.clear();
        return runNetlister(tool, view, shell, o);
    }
    // The run's messages, one a line.
    std::string messages() const {
        std::string all;
        for (const auto& m : capture.messages) all += std::to_string(m.number) + " " + m.text + "\n";
        return all;
    }
    // Every part's "PKGREF:GATE" in page order, as the design file holds them.
    std::vector<std::string> packagedAs(const std::string& design) {
        std::vector<std::string> out;
        schematic doc;
        EXPECT_EQ(doc.read((sandbox / design).c_str()), 0);
        page* pg = nullptr;
        EXPECT_EQ(doc.loadPage(1, &pg), 0);
        if (!pg) return out;
        partiter parts(&pg->parts);
        for (part* p = parts.first(); p; p = parts.next()) {
            const char* pkgref = p->attributes->getValueById(ATTR_PKGREF);
            const char* gate = p->attributes->getValueById(ATTR_GATE);
            out.push_back(std::string(pkgref ? pkgref : "-") + ":" + (gate ? gate : "-"));
        }
        return out;
    }
};

TEST_F(PackagedDesign, TheBoardNetlistNumbersTheGatesPinsFromThePackage) {
    ASSERT_EQ(layout("PADS", ".asc"), 0) << messages();
    const std::string text = sandbox.read("nand2.asc");
    // Gate A: I1 1, I2 2, O 3; gate B: I1 4, I2 5, O 6.
    EXPECT_NE(text.find("*SIGNAL*    A\nU1.1        U1.6        \n"), std::string::npos) << text;
    EXPECT_NE(text.find("*SIGNAL*    B\nU1.2        U1.5        \n"), std::string::npos) << text;
    EXPECT_NE(text.find("*SIGNAL*    Y\nU1.3        U1.4        \n"), std::string::npos) << text;
}

TEST_F(PackagedDesign, APackageTypeThePackageDoesNotHaveIsReported) {
    // Gate B's package type is one its package does not lay out (the same length: the page's
    // place in the file stays right).
    std::string design = sandbox.read("nand2.sch");
    const std::size_t second = design.find("PKGTYPE=DIP14", design.find("GATE=B"));
    ASSERT_NE(second, std::string::npos);
    design.replace(second, 13, "PKGTYPE=QFP44");
    sandbox.file("nand2.sch", design);
    EXPECT_EQ(layout("PADS", ".asc"), msgErc);
    EXPECT_EQ(capture.count(msgPackageTypeUnknown), 1);
    EXPECT_EQ(capture.count(msgMissingPkgtype), 0);
    for (const auto& m : capture.messages)
        if (m.number == msgPackageTypeUnknown)
            EXPECT_EQ(m.text, "U1 uses package type \"QFP44\" which is not in its package definition");
}

TEST_F(PackagedDesign, EdifCellPortsFollowThePackage) {
    ASSERT_EQ(layout("EDIF", ".edn"), 0) << messages();
    const std::string text = sandbox.read("nand2.edn");
    // Every pin of the package type, gate by gate, then the shared pins.
    std::string ports;
    for (const char* n : {"1", "2", "3", "4", "5", "6", "9", "10", "8", "12", "13", "11", "14", "7"})
        ports += std::string("(port &") + n + ")\n";
    std::string found;
    for (std::size_t at = text.find("(port &"); at != std::string::npos && at < text.find("(contents");
         at = text.find("(port &", at + 1)) {
        found += text.substr(at, text.find('\n', at) + 1 - at);
    }
    EXPECT_EQ(found, ports) << text;
}

TEST_F(PackagedDesign, ThePackagerFillsTheGatesOfOnePackageFirst) {
    {
        schematic doc;
        ASSERT_EQ(doc.read((sandbox / "loose.sch").c_str()), 0);
        schematicNetlistDesign view(doc);
        tool.name = "LARKSPAN";
        ASSERT_EQ(packageDesign(view, 0, &tool, shell, packagingSettings{}), 0u) << messages();
        ASSERT_EQ(doc.save((sandbox / "loose.sch").c_str()), 0);
    }
    EXPECT_EQ(packagedAs("loose.sch"), (std::vector<std::string>{"U1:A", "U1:B", "U1:C", "U1:D", "U2:A"}));
    for (const auto& m : capture.messages) ADD_FAILURE() << m.number << " " << m.text;
}

}  // namespace
