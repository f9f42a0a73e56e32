// Symbolize: the pins laid out from a design's interface ports, the template, and the symbol
// written into a library file and read back from it.
#include "editor/designview/file/symbolize.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/window/edstate.h"
#include "testsupport/sandbox.h"

namespace {

// A design whose interface ports are of three kinds: input, output and bidirectional.
class portDesign : public schematic {
public:
    modeltest::testSymbol in{'h'}, out{'h'}, both{'h'}, global{'g'}, powered{'p'};
    portDesign() {
        in.addPin("1", 0, 0)->setErcType('i');
        out.addPin("1", 0, 0)->setErcType('o');
        both.addPin("1", 0, 0)->setErcType('b');
        global.addPin("1", 0, 0);
        powered.addPin("1", 0, 0);
        powered.addPin("VCC", 0, 10)->hidden = 1;
    }
    symdef* findSymbol(const char* name) override {
        const std::string n = name ? name : "";
        return n == "IN" ? &in : n == "OUT" ? &out : n == "GLOBAL" ? &global : n == "POWERED" ? &powered : &both;
    }
    template <class T>
    void bind(T* item, const char* kind) {
        auto* sym = static_cast<modeltest::testSymbol*>(findSymbol(kind));
        item->symbol = sym;
        item->allocatePins(sym->pinCount());
        for (int i = 0; i < sym->pinCount(); ++i) item->pins[i].init(sym->pinAt(i));
        item->recomputePinPositions();
    }
    void addPort(page& pg, const char* kind, const char* label, int x) {
        bind(modeltest::pageBuilder(pg).addPort(kind, point{x, 0}, label), kind);
    }
    // A part whose hidden pin VCC is on the net given ("" for none).
    void addPoweredPart(page& pg, const char* net, int x) {
        part* p = modeltest::pageBuilder(pg).addPart("POWERED", point{x, 200}, "U1");
        bind(p, "POWERED");
        p->attributes->append(attribute::attributeByName("ipin(VCC)", net));
    }
};

class recordingSymbolizeHost : public symbolizeHost {
public:
    std::vector<std::string> names;  // the answers to the name question, in turn
    std::string library;
    std::string sortPin;
    std::vector<int> messages;
    bool askSymbolName(std::string* name) override {
        if (names.empty()) return false;
        *name = names.front();
        names.erase(names.begin());
        return true;
    }
    bool chooseLibrary(const std::string&, std::string* path) override {
        *path = library;
        return !library.empty();
    }
    void showMessage(int id, const std::string&) override { messages.push_back(id); }
    std::string sortPinSetting() override { return sortPin; }
};

class Symbolize : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // The library's rewrite keeps its backup below the working folder.
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        start = here;
        ASSERT_EQ(::chdir(sandbox.path().c_str()), 0);
    }
    void TearDown() override {
        theSymbolLibraries().clear();
        ASSERT_EQ(::chdir(start.c_str()), 0);
    }
    // The design (top.sch) in the sandbox with one page of ports {kind, label}.
    std::unique_ptr<portDesign> design(const std::vector<std::pair<const char*, std::string>>& ports,
                                       const char* file = "top.sch") {
        auto d = std::make_unique<portDesign>();
        EXPECT_EQ(d->createNew((sandbox / file).c_str()), 0);
        page* pg = d->insertPage(1, "");
        int x = 0;
        for (const auto& [kind, label] : ports) d->addPort(*pg, kind, label.c_str(), x += 100);
        return d;
    }
    std::string start;
    recordingSymbolizeHost host;
};

TEST(SymbolizeLayout, SidesPositionsAndNumbers) {
    // Two inputs, three outputs, one bidirectional port: the bidirectional one goes left, the side
    // with fewer pins, below the inputs; the left pins are numbered first, each side in port order.
    const std::vector<symbolPort> ports = {{"Y", 'o'}, {"A", 'i'}, {"IO", 'b'}, {"Z", 'o'}, {"B", 'i'}, {"W", 'o'}};
    const symbolPlan plan = planSymbol(ports, {}, 10, 30);
    struct expected {
        const char* name;
        int side, x, y, number;
    } rows[] = {{"Y", 1, plan.width, 10, 4}, {"A", 0, 0, 10, 1}, {"IO", 0, 0, 30, 2},
                {"Z", 1, plan.width, 20, 5}, {"B", 0, 0, 20, 3}, {"W", 1, plan.width, 30, 6}};
    ASSERT_EQ(plan.pins.size(), 6u);
    for (std::size_t i = 0; i < plan.pins.size(); ++i) {
        EXPECT_EQ(plan.pins[i].name, rows[i].name);
        EXPECT_EQ(plan.pins[i].side, rows[i].side) << rows[i].name;
        EXPECT_EQ(plan.pins[i].x, rows[i].x) << rows[i].name;
        EXPECT_EQ(plan.pins[i].y, rows[i].y) << rows[i].name;
        EXPECT_EQ(plan.pins[i].number, rows[i].number) << rows[i].name;
    }
    EXPECT_EQ(plan.leftCount, 3);
    EXPECT_EQ(plan.rightCount, 3);
    // W: 2L + 8 x (2 + 1) + 8 = 92, to the grid 100; the body between the pin ends.
    EXPECT_EQ(plan.width, 100);
    EXPECT_EQ(plan.bodyLeft, 30);
    EXPECT_EQ(plan.bodyRight, 70);
    EXPECT_EQ(plan.height, 40);

    // Ties go left; hidden nets to the top and bottom edges, numbered after the ports.
    const symbolPlan hidden = planSymbol({{"P", 'b'}}, {{"VCC", "VDD"}, {"GND", "0"}, {"VEE", "-5"}}, 10, 30);
    EXPECT_EQ(hidden.pins[0].side, 0);
    ASSERT_EQ(hidden.pins.size(), 4u);
    EXPECT_EQ(hidden.pins[1].side, 2);
    EXPECT_EQ(hidden.pins[1].x, 20);
    EXPECT_EQ(hidden.pins[1].y, -30);
    EXPECT_EQ(hidden.pins[2].x, 30);
    EXPECT_EQ(hidden.pins[3].side, 3);
    EXPECT_EQ(hidden.pins[3].y, hidden.height + 30);
    EXPECT_EQ(hidden.pins[3].number, 4);
}

TEST(SymbolizeLayout, TemplateNamesAndItsLimit) {
    struct row {
        std::vector<std::string> names;
        const char* sortPin;
        const char* templ;
    } rows[] = {
        {{"PIN10", "A[1]", "PIN2", "A[0]"}, "", "X^@refdes %A0 %A1 %PIN2 %PIN10 @model"},
        {{"PIN10", "A[1]", "PIN2", "A[0]"}, "NO", "X^@refdes %PIN10 %A1 %PIN2 %A0 @model"},
        {{"D[12]", "D[3]"}, "yes", "X^@refdes %D3 %D12 @model"},
        {{}, "", "X^@refdes @model"},
    };
    for (const row& r : rows) {
        bool complete = false;
        EXPECT_EQ(symbolTemplate(r.names, r.sortPin, &complete), r.templ);
        EXPECT_TRUE(complete);
    }
    // The template grows as a string; names past the limit are left out and reported.
    std::string templ = "X";
    EXPECT_EQ(appendTemplatePins(templ, {"AB", "CD", "EF"}, 9, 0), 1);
    EXPECT_EQ(templ, "X %AB %CD");
    templ = "X";
    EXPECT_EQ(appendTemplatePins(templ, {"AB", "CD"}, 9, 0), 0);
    EXPECT_EQ(appendTemplatePins(templ, {"E"}, 12, 3), 1) << "the reserve for the model counts";
}

TEST_F(Symbolize, WritesTheSymbolIntoALibraryThatReadsItBack) {
    auto d = design({{"IN", "A[1]"},
                     {"OUT", "PIN10"},
                     {"BOTH", "IO"},
                     {"OUT", "PIN2"},
                     {"IN", "A[0]"},
                     {"OUT", "Y"},
                     {"OUT", "Y"}});  // the same net twice is one pin
    const std::string library = sandbox / "made.slb";
    ASSERT_EQ(symbolizeDesign(*d, "HTOP", library, host), 0);
    EXPECT_TRUE(host.messages.empty());

    symlib lib;
    ASSERT_EQ(lib.load(library), 0);
    int error = 0;
    libsymdef* s = lib.loadSymbol("HTOP", &error);
    ASSERT_NE(s, nullptr) << error;
    ASSERT_EQ(s->pinArray()->count(), 6);
    int left = 0, right = 0;
    for (int i = 0; i < 6; ++i) {
        const pindef* p = s->pinArray()->pinAt(i);
        const int number = std::stoi(p->getPinNumber());
        if (p->x == 0) {
            ++left;
            EXPECT_GE(number, 1);
            EXPECT_LE(number, 3) << i;
        } else {
            ++right;
            EXPECT_GE(number, 4) << i;
            EXPECT_LE(number, 6);
        }
    }
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 3);
    const pindef* io = s->findPinByName("IO");
    ASSERT_NE(io, nullptr);
    EXPECT_EQ(io->x, 0);
    EXPECT_EQ(io->y, 30) << "the bidirectional port sits below the two inputs";
    EXPECT_STREQ(s->attributes.getValueByName("REFDES"), "HS?");
    EXPECT_STREQ(s->attributes.getValueByName("TEMPLATE"), "X^@refdes %A0 %A1 %IO %PIN2 %PIN10 %Y @model");
    EXPECT_STREQ(s->attributes.getValueByName("MODEL"), "HTOP");
    ASSERT_NE(s->defaultView(), nullptr);
    EXPECT_STREQ(s->defaultView(), "top.sch") << "the design lies beside the library";

    // Again into the same library: the symbol is replaced, and a library elsewhere names the
    // design by its full path.
    ASSERT_EQ(symbolizeDesign(*d, "HTOP", library, host), 0);
    symlib again;
    ASSERT_EQ(again.load(library), 0);
    EXPECT_EQ(again.countNames(true), 1);
    ASSERT_EQ(::mkdir((sandbox / "libs").c_str(), 0700), 0);
    ASSERT_EQ(symbolizeDesign(*d, "HTOP", sandbox / "libs/other.slb", host), 0);
    symlib other;
    ASSERT_EQ(other.load(sandbox / "libs/other.slb"), 0);
    libsymdef* elsewhere = other.loadSymbol("HTOP");
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(std::string(elsewhere->defaultView()), sandbox / "top.sch");
}

// The nets of hidden pins and global ports become hidden pins named after them on the top and
// bottom edges, numbered after the ports, each carrying its net; a hidden pin on no net stops the
// symbol before anything is written.
TEST_F(Symbolize, HiddenPinNetsBecomeHiddenPinsCarryingTheirNets) {
    auto d = design({{"IN", "A"}, {"OUT", "Y"}, {"GLOBAL", "GND"}});
    page* pg = nullptr;
    ASSERT_EQ(d->getPage(1, &pg), 0);
    d->addPoweredPart(*pg, "VDD", 400);
    d->addPoweredPart(*pg, "VDD", 500);  // one net, one pin
    const std::string library = sandbox / "power.slb";
    ASSERT_EQ(symbolizeDesign(*d, "HPOW", library, host), 0);
    EXPECT_TRUE(host.messages.empty());
    symlib lib;
    ASSERT_EQ(lib.load(library), 0);
    libsymdef* s = lib.loadSymbol("HPOW");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->pinArray()->count(), 4);
    for (const char* name : {"GND", "VDD"}) {
        SCOPED_TRACE(name);
        const pindef* p = s->findPinByName(name);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->hidden);
        EXPECT_GE(std::stoi(p->getPinNumber()), 3) << "numbered after the two ports";
        EXPECT_TRUE(p->y < 0 || p->y > s->height) << "on the top or bottom edge";
        EXPECT_STREQ(s->attributes.getValueByName(("ipin(" + std::string(name) + ")").c_str()), name);
    }
    EXPECT_STREQ(s->attributes.getValueByName("TEMPLATE"), "X^@refdes %A %GND %VDD %Y @model");

    auto unassigned = design({{"IN", "A"}}, "unassigned.sch");
    ASSERT_EQ(unassigned->getPage(1, &pg), 0);
    unassigned->addPoweredPart(*pg, "", 400);
    host.messages.clear();
    EXPECT_EQ(symbolizeDesign(*unassigned, "HBAD", sandbox / "bad.slb", host), symbolize::msgSymbolizeErrors);
    EXPECT_EQ(host.messages, std::vector<int>{symbolize::msgSymbolizeErrors});
    struct stat st {};
    EXPECT_NE(::stat((sandbox / "bad.slb").c_str(), &st), 0) << "nothing written";
}

TEST_F(Symbolize, AThousandPortsOverflowTheTemplateSafely) {
    std::vector<std::pair<const char*, std::string>> ports;
    for (int i = 0; i < 1000; ++i) ports.emplace_back(i % 2 ? "IN" : "OUT", "SIGNAL_NUMBER_" + std::to_string(i));
    auto d = design(ports);
    const std::string library = sandbox / "big.slb";
    ASSERT_EQ(symbolizeDesign(*d, "BIG", library, host), 0);
    EXPECT_EQ(host.messages, std::vector<int>{symbolize::msgTemplateIncomplete});
    symlib lib;
    ASSERT_EQ(lib.load(library), 0);
    libsymdef* s = lib.loadSymbol("BIG");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pinArray()->count(), 1000);
    const std::string templ = s->attributes.getValueByName("TEMPLATE");
    EXPECT_LE(templ.size(), symbolize::templateValueLimit);
    EXPECT_EQ(templ.rfind("X^@refdes %SIGNAL_NUMBER_0 %SIGNAL_NUMBER_1 %SIGNAL_NUMBER_2 ", 0), 0u);
    EXPECT_EQ(templ.substr(templ.size() - 7), " @model");
}

TEST_F(Symbolize, TheCommandAsksAgainForABadName) {
    auto d = design({{"IN", "A"}});
    schState st(nullptr);
    st.design = d.get();
    host.names = {"bad name", "GOOD"};
    host.library = sandbox / "cmd";  // the extension is added
    ASSERT_EQ(fileSymbolize(st, host), 0);
    ASSERT_EQ(host.messages.size(), 1u) << "the name check's message, then the name asked again";
    symlib lib;
    ASSERT_EQ(lib.load(sandbox / "cmd.slb"), 0);
    EXPECT_NE(lib.loadSymbol("GOOD"), nullptr);
    // Cancel at the name or at the library writes nothing.
    host.names = {};
    EXPECT_EQ(fileSymbolize(st, host), 1);
    host.names = {"OTHER"};
    host.library.clear();
    EXPECT_EQ(fileSymbolize(st, host), 1);
}

}  // namespace
