// Junctions between wires, buses, parts and ports: signal matching by name width, the connection
// pairs, the 'j' record read and written, the pins joined by placement, bus pin display names and
// the net names of ports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/model/tests/recordio.h"

using modeltest::recordReader;
using modeltest::reportCapture;
using modeltest::testSymbol;
using modeltest::writtenText;
using testsupport::SandboxTest;

namespace {

std::string conns(const jconnArray* a) {
    std::string out;
    for (int i = 0; a && i < a->count(); ++i) {
        const jconn* c = a->connAt(i);
        out += "{" + std::to_string(c->pin) + "," + std::to_string(c->signal) + "}";
    }
    return out;
}

template <class C>
std::unique_ptr<C> labelled(const char* label, std::uint32_t id) {
    auto c = std::make_unique<C>();
    c->itemId = id;
    if (label && !c->attributes) c->attributes = new attrList;
    if (label) c->attributes->append(attribute::attributeById(ATTR_LABEL, label));
    return c;
}

// A part placed from the symbol at the point.
std::unique_ptr<part> placed(testSymbol& sym, std::uint32_t id, point at) {
    auto p = std::make_unique<part>();
    p->itemId = id;
    p->setSymbolName("X");
    p->setSymbol(&sym, 1);
    p->recomputePinPositions();
    p->moveBy(at);
    return p;
}

// A junction of side 0 = copper (whole) and side 1 = the given side, matched from side 0's item.
struct joined {
    junction j;
    int result;
    joined(schitem* a, int pinA, schitem* b, int pinB) {
        j.addConnection(0, a, pinA, -1);
        j.addConnection(1, b, pinB, -1);
        result = j.matchSignals(a);
    }
};

TEST(JunctionSignals, WidthsDecideTheEntries) {
    testSymbol sym;
    sym.addPin("D[0-7]", 0, 0);
    sym.addPin("Q[0-3]", 0, 10);
    sym.addPin("*S", 0, 20);
    auto chip = placed(sym, 9, point{});
    auto busD = labelled<bus>("D[0-7]", 1);
    auto busA = labelled<bus>("A[0-7]", 2);
    auto busA2 = labelled<bus>("A[0-7]", 3);
    auto busA45 = labelled<bus>("A[4-5]", 4);
    auto wireA5 = labelled<wire>("A5", 5);
    auto plain = labelled<wire>(nullptr, 6);

    const struct {
        const char* why;
        schitem *a, *b;
        int pinB, result;
        const char *side0, *side1;
    } cases[] = {
        {"8-bus against an 8-signal pin", busD.get(), chip.get(), 0, 0,
         "{-1,0}{-1,1}{-1,2}{-1,3}{-1,4}{-1,5}{-1,6}{-1,7}", "{0,0}{0,1}{0,2}{0,3}{0,4}{0,5}{0,6}{0,7}"},
        {"8-bus against a 4-signal pin", busD.get(), chip.get(), 1, 1, "{-1,-1}", "{1,-1}"},
        {"star pin takes the bus width", busD.get(), chip.get(), 2, 0,
         "{-1,0}{-1,1}{-1,2}{-1,3}{-1,4}{-1,5}{-1,6}{-1,7}", "{2,0}{2,1}{2,2}{2,3}{2,4}{2,5}{2,6}{2,7}"},
        {"A[0-7] against A[4-5]", busA.get(), busA45.get(), -1, 0, "{-1,4}{-1,5}", "{-1,0}{-1,1}"},
        {"two buses of one name", busA.get(), busA2.get(), -1, 2, "{-1,0}{-1,1}{-1,2}{-1,3}{-1,4}{-1,5}{-1,6}{-1,7}",
         "{-1,0}{-1,1}{-1,2}{-1,3}{-1,4}{-1,5}{-1,6}{-1,7}"},
        {"wire A5 against A[0-7]", busA.get(), wireA5.get(), -1, 0, "{-1,5}", "{-1,-1}"},
        {"unlabelled wire against a bus", busA.get(), plain.get(), -1, 0, "{-1,-1}", "{-1,-1}"},
    };
    for (const auto& c : cases) {
        joined jn(c.a, -1, c.b, c.pinB);
        EXPECT_EQ(c.result, jn.result) << c.why;
        EXPECT_EQ(c.side0, conns(jn.j.side[0].conns)) << c.why;
        EXPECT_EQ(c.side1, conns(jn.j.side[1].conns)) << c.why;
    }
    junction none;
    EXPECT_EQ(1, none.matchSignals(nullptr));
}

TEST(JunctionSignals, ConnectionPairs) {
    auto busA = labelled<bus>("A[0-7]", 2);
    auto busA45 = labelled<bus>("A[4-5]", 4);
    auto w = labelled<wire>("N", 7);
    auto other = labelled<wire>("M", 8);
    joined wide(busA.get(), -1, busA45.get(), -1);
    connRef out;
    EXPECT_EQ(-1, wide.j.getConnectionPair(&out, connRef{busA.get(), -1, -1}));  // whole bus: ambiguous
    EXPECT_EQ(1, wide.j.getConnectionPair(&out, connRef{busA.get(), -1, 5}));
    EXPECT_EQ(busA45.get(), out.item);
    EXPECT_EQ(1, out.signal);
    EXPECT_EQ(0, wide.j.getConnectionPair(&out, connRef{w.get(), -1, -1}));  // not on the junction

    joined single(w.get(), -1, other.get(), -1);
    EXPECT_EQ(1, single.j.getConnectionPair(&out, connRef{other.get(), -1, -1}));
    EXPECT_EQ(w.get(), out.item);
    EXPECT_EQ(-1, out.pin);

    // A wire joined to itself answers itself from either side.
    junction self;
    self.addConnection(0, w.get(), -1, -1);
    self.addConnection(1, w.get(), -1, -1);
    EXPECT_EQ(w.get(), self.getConnectionsOf(w.get()));
}

TEST(JunctionSides, FollowVersionsRenumberAndCompare) {
    testSymbol sym;
    sym.addPin("A", 0, 0);
    sym.addPin("B", 0, 10);
    auto oldPart = placed(sym, 9, point{});
    auto newPart = placed(sym, 9, point{});  // a later version: the same id
    auto w = labelled<wire>("N", 5);
    junction j;
    j.addConnection(0, w.get(), -1, -1);
    j.addConnection(1, oldPart.get(), 0, -1);
    EXPECT_EQ(w.get(), j.getConnectionsOf(newPart.get()));  // any version is recognised

    EXPECT_EQ(1, j.replaceSideItem(oldPart.get(), newPart.get(), 1));
    EXPECT_EQ(newPart.get(), j.side[1].item);
    EXPECT_EQ(0, j.replaceSideItem(oldPart.get(), newPart.get(), 1));  // strict: only the old pointer

    EXPECT_EQ(1, j.renumberPin(newPart.get(), 0, 1));
    EXPECT_EQ("{1,-1}", conns(j.side[1].conns));
    EXPECT_EQ(0, j.renumberPin(newPart.get(), 0, 1));
    int sideOut = -1;
    EXPECT_EQ(1, j.connectsPin(newPart.get(), 1, &sideOut));
    EXPECT_EQ(1, sideOut);

    junction twin;
    twin.addConnection(0, newPart.get(), 1, -1);
    twin.addConnection(1, w.get(), -1, -1);
    EXPECT_EQ(1, j.sameAs(twin));  // the same items in either order
    twin.anchor = point{1, 1};
    EXPECT_EQ(0, j.sameAs(twin));

    // Two part pins meeting at a point count 1 + 1: no dot, empty bounds.
    junction pins;
    pins.addConnection(0, oldPart.get(), 0, -1);
    pins.addConnection(1, newPart.get(), 0, -1);
    pins.updateDot();
    EXPECT_EQ(1, pins.dotHidden);
    box b;
    pins.bounds(&b);
    EXPECT_EQ(0, b.x1);
    EXPECT_EQ(0, b.x2);
}

// --- the 'j' record ------------------------------------------------------------------------------

class JunctionRecords : public SandboxTest {
protected:
    reportCapture reports;
    std::unique_ptr<junction> readOne(const std::string& content, int* message, std::string* next) {
        recordReader in(sandbox, content);
        auto j = std::make_unique<junction>();
        *message = 0;
        char* rest = j->read(in.file(), in.line, sizeof in.line, message);
        *next = rest ? rest : "<end>";
        return j;
    }
};

TEST_F(JunctionRecords, SidesAreReadIntoNamedRecords) {
    int message = 0;
    std::string next;
    auto j = readOne("j 10 20\n+ b 5\n D3\n D4\n+ P 12 D[0-7]\n D3\n D4\nj 1 2\n", &message, &next);
    EXPECT_EQ(0, message);
    EXPECT_EQ("j 1 2", next);
    EXPECT_TRUE(j->anchor.equals(point{10, 20}));
    EXPECT_EQ('b', j->side[0].kind);
    EXPECT_EQ(5u, j->side[0].itemId);
    ASSERT_EQ(2, j->side[0].textCount());
    EXPECT_EQ(nullptr, j->side[0].firstText(1));
    EXPECT_STREQ("D4", j->side[0].secondText(1));
    EXPECT_STREQ("D3", j->side[0].secondText(0));
    EXPECT_STREQ("D[0-7]", j->side[1].firstText(0));
    EXPECT_STREQ("D3", j->side[1].secondText(0));
    EXPECT_STREQ("D[0-7]", j->side[1].firstText(1));
    EXPECT_STREQ("D4", j->side[1].secondText(1));

    j = readOne("j 0 0\n+ i 12 VCC\n+ n NET1\n", &message, &next);
    EXPECT_EQ(0, message);
    EXPECT_STREQ("VCC", j->side[0].firstText(0));
    EXPECT_EQ(0xFFFFFFFFu, j->side[1].itemId);
    EXPECT_STREQ("NET1", j->side[1].firstText(0));
}

// A side of one name keeps a short name in place and a longer one in an array; either way the
// side reads back one entry of the whole name and no signal, in the usual shape of the line and in
// the general reading alike, and a side read again over it holds only the new texts.
TEST_F(JunctionRecords, ANameReadsBackWholeWhereverTheSideKeepsIt) {
    const std::string names[] = {"1", "G", "ABCDEF", "ABCDEFG", "ABCDEFGH", "ABCDEFGHI", std::string(100, 'N')};
    for (const std::string& name : names) {
        for (const char* lead : {"+ p 7 ", "+\tp 7 ", "+ i 7 ", "+ n "}) {
            const std::string sideLine = lead + name;
            int message = 0;
            std::string next;
            auto j = readOne("j 1 2\n" + sideLine + "\n+ w 3\nj 5 6\n", &message, &next);
            ASSERT_EQ(0, message) << sideLine;
            const junctionSide& sd = j->side[0];
            EXPECT_EQ(lead[2] == 'n' ? 0xFFFFFFFFu : 7u, sd.itemId) << sideLine;
            ASSERT_EQ(1, sd.textCount()) << sideLine;
            EXPECT_EQ(name, sd.firstText(0) ? std::string(sd.firstText(0)) : "<null>") << sideLine;
            EXPECT_EQ(nullptr, sd.secondText(0)) << sideLine;
            EXPECT_EQ(nullptr, sd.firstText(1)) << sideLine;
            EXPECT_EQ(0, j->side[1].textCount()) << sideLine;
            // The same junction read again from a side of signals holds those alone.
            recordReader in(sandbox, "j 1 2\n+ P 7 D[0-1]\n D0\n D1\n+ w 3\n", "again.txt");
            EXPECT_EQ(nullptr, j->read(in.file(), in.line, sizeof in.line, &message)) << sideLine;
            EXPECT_EQ(0, message) << sideLine;
            ASSERT_EQ(2, j->side[0].textCount()) << sideLine;
            EXPECT_STREQ("D[0-1]", j->side[0].firstText(1));
            EXPECT_STREQ("D1", j->side[0].secondText(1));
        }
    }
}

// A side's array made for a name held in place starts with that name.
TEST(JunctionSides, AnArrayMadeAfterANameStartsWithIt) {
    for (const std::string name : {"S", "SEVENCH", "EIGHTCHR"}) {
        junctionSide sd;
        sd.keepName(name);
        jconnrArray* texts = sd.textArray();
        texts->add("X", "Y");
        ASSERT_EQ(2, sd.textCount()) << name;
        EXPECT_EQ(name, sd.firstText(0)) << name;
        EXPECT_EQ(nullptr, sd.secondText(0)) << name;
        EXPECT_STREQ("X", sd.firstText(1)) << name;
        EXPECT_STREQ("Y", sd.secondText(1)) << name;
        sd.dropTexts();
        EXPECT_EQ(0, sd.textCount()) << name;
        EXPECT_EQ(nullptr, sd.firstText(0)) << name;
    }
}

// Lines of one blank between fields are read where they stand; the same lines with a tab after
// their first letter take the general reading. Both must read the same junction, and the lines at
// the edges of the usual shape the same answers.
TEST_F(JunctionRecords, LinesOfTheUsualShapeReadAsTheSameLinesWithWiderBlanks) {
    const std::string longest(recordTokenMax, 'N');
    const struct {
        std::string head, side;
    } cases[] = {
        {"j 10 20", "+ p 1 2"},
        {"j -10 -20", "+ i 12 VCC"},
        {"j 10 20", "+ s 3"},
        {"j 10 20", "+ w 4294967295"},  // ten digits
        {"j 10 20", "+ w 4294967296"},  // past an id
        {"j 10 20", "+ w 5 extra"},
        {"j 10 20", "+ p 5"},  // no pin name
        {"j 10 20", "+ p 5 " + longest},
        {"j 10 20", "+ p 5 " + longest + "N"},
        {"j 10 20", "+ p 5 A B"},
        {"j 10 20", "+ w -1"},
        {"j 10 20", "+ w 0x5"},
        {"j 10 20", "+ pp 5 A"},
        {"j 10 20", "+ x 5"},
        {"j 10 20", "+ n NET1"},
        {"j 1234567890 20", "+ s 3"},
        {"j 10 20 30", "+ s 3"},
        {"j 10", "+ s 3"},
        {"j 10 x", "+ s 3"},
    };
    const auto readAll = [&](const std::string& head, const std::string& side) {
        int message = 0;
        std::string next;
        auto j = readOne(head + "\n" + side + "\n+ w 3\nj 1 2\n", &message, &next);
        std::string all = "message " + std::to_string(message) + " next [" + next + "]";
        if (message) return all;
        all += " at " + std::to_string(j->anchor.x) + "," + std::to_string(j->anchor.y);
        for (const junctionSide& sd : j->side) {
            all += std::string(" side ") + sd.kind + " " + std::to_string(sd.itemId);
            for (int i = 0; i < sd.textCount(); ++i)
                all += std::string(" [") + (sd.firstText(i) ? sd.firstText(i) : "<null>") + "]";
        }
        return all;
    };
    const auto widened = [](std::string line) { return line.insert(1, "\t"); };
    for (const auto& c : cases)
        EXPECT_EQ(readAll(widened(c.head), widened(c.side)), readAll(c.head, c.side)) << c.head << " / " << c.side;
}

// The texts of an entry live with it; a second text given later replaces the one it had, any
// number of times, and leaves the first as it was.
TEST(JunctionSides, NamedTextsKeepTheirValues) {
    struct entry {
        const char* first;
        const char* second;
        std::vector<const char*> laterSeconds;
    };
    const std::vector<entry> cases = {
        {nullptr, nullptr, {}},
        {"PIN", nullptr, {"S1"}},
        {"", "", {nullptr}},
        {nullptr, "D0", {"D1", "a much longer signal name than before", nullptr, "D2"}},
    };
    jconnrArray a;
    for (const entry& e : cases) a.add(e.first, e.second);
    for (int i = 0; i < static_cast<int>(cases.size()); ++i)
        for (const char* s : cases[static_cast<std::size_t>(i)].laterSeconds) a.setSecond(i, s);
    ASSERT_EQ(static_cast<int>(cases.size()), a.count());
    for (int i = 0; i < a.count(); ++i) {
        const entry& e = cases[static_cast<std::size_t>(i)];
        const char* second = e.laterSeconds.empty() ? e.second : e.laterSeconds.back();
        EXPECT_EQ(e.first ? std::string(e.first) : "<null>", a.firstAt(i) ? std::string(a.firstAt(i)) : "<null>") << i;
        EXPECT_EQ(second ? std::string(second) : "<null>", a.secondAt(i) ? std::string(a.secondAt(i)) : "<null>") << i;
    }
    EXPECT_EQ(nullptr, a.firstAt(a.count()));
    EXPECT_EQ(nullptr, a.secondAt(-1));
}

// A side of many entries and long texts outgrows the room kept in place: every text read earlier
// still reads back after the growth, a null stays null, and later seconds replace only their own.
TEST(JunctionSides, ManyEntriesAndLongTextsReadBackAfterGrowing) {
    jconnrArray a;
    std::vector<std::string> firsts, seconds;
    for (int i = 0; i < 40; ++i) {
        firsts.push_back(i % 5 == 4 ? "" : std::string(static_cast<std::size_t>(i % 13) + 1, char('A' + i % 26)));
        seconds.push_back(i % 3 == 0 ? "<null>"
                                     : "S" + std::to_string(i) + std::string(static_cast<std::size_t>(i), 'x'));
        a.add(firsts.back().c_str(), seconds.back() == "<null>" ? nullptr : seconds.back().c_str());
        if (i % 7 == 6) {
            seconds[static_cast<std::size_t>(i / 2)] = "late" + std::to_string(i);
            a.setSecond(i / 2, seconds[static_cast<std::size_t>(i / 2)].c_str());
        }
    }
    ASSERT_EQ(40, a.count());
    for (int i = 0; i < a.count(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        EXPECT_EQ(firsts[at], a.firstAt(i) ? std::string(a.firstAt(i)) : "<null>") << i;
        EXPECT_EQ(seconds[at], a.secondAt(i) ? std::string(a.secondAt(i)) : "<null>") << i;
    }
}

TEST_F(JunctionRecords, DamagedRecordsAreReported) {
    int message = 0;
    std::string next;
    auto j = readOne("j 10 20\nj 30 40\n", &message, &next);
    EXPECT_EQ(msgOddConnections, message);
    EXPECT_EQ("j 30 40", next);  // handed on for the next record
    EXPECT_EQ(0, j->side[0].textCount());

    const struct {
        const char* why;
        std::string content;
    } cases[] = {
        {"unknown kind", "j 1 2\n+ x 5\n+ w 6\n"},
        {"one number", "j 10\n+ w 5\n+ w 6\n"},
        {"side without id", "j 1 2\n+ w\n+ w 6\n"},
        {"id not a number", "j 1 2\n+ w 5z\n+ w 6\n"},
        {"token too long", "j 1 2\n+ p 5 " + std::string(200, 'P') + "\n+ w 6\n"},
    };
    for (const auto& c : cases) {
        readOne(c.content, &message, &next);
        EXPECT_EQ(msgJunctionFormat, message) << c.why;
    }
    reports.clear();
    readOne("j 1 2\n+ x 5\n+ w 6\n", &message, &next);
    ASSERT_FALSE(reports.messages.empty());
    EXPECT_NE(std::string::npos, reports.messages.back().find("junction specification, line = + x 5"));
}

TEST_F(JunctionRecords, WrittenSidesOrNothing) {
    testSymbol sym;
    sym.addPin("A", 0, 0);
    sym.addPin("VCC", 0, 10)->hidden = 1;
    sym.addPin("D[0-3]", 0, 20);
    auto chip = placed(sym, 12, point{});
    auto w = labelled<wire>("N", 5);
    auto b = labelled<bus>("D[0-3]", 6);

    junction pinJ;
    pinJ.anchor = point{10, 20};
    pinJ.addConnection(0, w.get(), -1, -1);
    pinJ.addConnection(1, chip.get(), 0, -1);
    EXPECT_EQ("j 10 20\n+ w 5\n+ p 12 A\n", writtenText(sandbox, [&](zfile* f) { return pinJ.write(f, 0); }));

    junction hidden;
    hidden.addConnection(0, w.get(), -1, -1);
    hidden.addConnection(1, chip.get(), 1, -1);
    EXPECT_EQ("j 0 0\n+ w 5\n+ i 12 VCC\n", writtenText(sandbox, [&](zfile* f) { return hidden.write(f, 0); }));

    joined busJ(b.get(), -1, chip.get(), 2);
    EXPECT_EQ("j 0 0\n+ b 6\n D[0]\n D[1]\n D[2]\n D[3]\n+ P 12 D[0-3]\n D[0]\n D[1]\n D[2]\n D[3]\n",
              writtenText(sandbox, [&](zfile* f) { return busJ.j.write(f, 0); }));

    // A side that names a pin the part does not have writes nothing at all.
    junction bad;
    bad.addConnection(0, w.get(), -1, -1);
    bad.addConnection(1, chip.get(), 7, -1);
    int rc = 0;
    EXPECT_EQ("", writtenText(
                      sandbox, [&](zfile* f) { return bad.write(f, 0); }, &rc));
    EXPECT_EQ(msgBadPinOffset, rc);
    junction half;
    half.addConnection(0, w.get(), -1, -1);
    EXPECT_EQ("", writtenText(
                      sandbox, [&](zfile* f) { return half.write(f, 0); }, &rc));
    EXPECT_EQ(msgDataCorruption, rc);
}

// --- pins joined on a page ------------------------------------------------------------------------

// A page and a symbol whose pin B lies 40 units right of pin A: parts 40 apart meet pin to pin.
class PinsOnAPage : public ::testing::Test {
protected:
    modeltest::testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    testSymbol sym;

    void SetUp() override {
        sym.addPin("A", 0, 10);
        sym.addPin("B", 40, 10, 'u');
    }
    part* put(std::uint32_t id, point at) {
        part* p = placed(sym, id, at).release();
        p->addToPage(&pg, 0);
        return p;
    }
};

TEST_F(PinsOnAPage, ConnectPinsToIsIdempotent) {
    part* left = put(1, point{100, 100});
    part* right = put(2, point{140, 100});  // its A lies on left's B

    EXPECT_EQ(1, left->connectPinsTo(right, &pg));
    EXPECT_EQ(0, left->connectPinsTo(right, &pg));
    EXPECT_EQ(0, right->connectPinsTo(left, &pg));
    EXPECT_EQ(1, pg.junctions.count());
    EXPECT_EQ(1, left->pinJunctions.count());
    EXPECT_EQ(1, right->pinJunctions.count());
    junction* j = static_cast<junction*>(left->pinJunctions.head->data);
    EXPECT_TRUE(j->anchor.equals(point{140, 110}));
    EXPECT_EQ("{1,-1}", conns(j->side[0].conns));
    EXPECT_EQ("{0,-1}", conns(j->side[1].conns));
    EXPECT_EQ(1, left->hasJunctionAt(right, point{140, 110}));
}

TEST_F(PinsOnAPage, AnItemOfAnEarlierStepIsJoinedThroughItsVersion) {
    part* older = put(2, point{140, 100});
    pg.stampItem(older);
    pg.beginStep();
    part* left = put(1, point{100, 100});
    pg.stampItem(left);
    EXPECT_EQ(1, left->connectPinsTo(older, &pg));
    junction* j = static_cast<junction*>(left->pinJunctions.head->data);
    schitem* across = j->getConnectionsOf(left);
    ASSERT_NE(nullptr, across);
    EXPECT_NE(older, across);  // the version of this step
    EXPECT_EQ(older, across->older);
    EXPECT_EQ(pg.currentStamp, across->stamp);
    pg.commitStep();
    pg.deleteEveryItem();
}

// A part moved off a junction of an earlier step takes it from the part across in place (that
// part is not versioned for it); the undo brings the junction back listed by both, so that the
// part across hands it on to its next version instead of leaving it naming one let go.
TEST_F(PinsOnAPage, AJunctionBroughtBackByUndoIsListedByBothItsParts) {
    part* left = nullptr;
    part* right = nullptr;
    {
        pageEditScope first(&pg);
        first.begin();
        left = put(1, point{100, 100});
        right = put(2, point{140, 100});  // its A lies on left's B
        pg.stampItem(left);
        pg.stampItem(right);
        ASSERT_EQ(1, left->connectPinsTo(right, &pg));
        first.commit();
    }
    junction* j = static_cast<junction*>(left->pinJunctions.head->data);
    {
        pageEditScope move(&pg);
        move.begin();
        auto* moved = static_cast<part*>(left->makeNewVersion(&pg));
        ASSERT_NE(nullptr, moved);
        moved->dragBy(nullptr, point{0, 200}, 0);
        pg.updateTouched(1);
        move.commit();
    }
    ASSERT_EQ(0, pg.junctions.count()) << "the junction left the page with the move";

    ASSERT_EQ(1, pg.undo(nullptr));
    ASSERT_EQ(1, pg.junctions.count());
    EXPECT_EQ(j, pg.junctions.head->data);
    list2pPos pos = nullptr;
    EXPECT_TRUE(right->pinJunctions.find(j, pos)) << "the part across lists the junction again";
    EXPECT_TRUE(left->pinJunctions.find(j, pos));

    pageEditScope later(&pg);
    later.begin();
    schitem* rightNow = right->makeNewVersion(&pg);
    ASSERT_NE(nullptr, rightNow);
    EXPECT_EQ(rightNow, j->getConnectionsOf(left)) << "the junction follows the part across to its version";
    later.commit();
}

TEST(PinJunctions, BusPinDisplayNames) {
    testSymbol sym;
    sym.addPin("*CLK", 0, 0);
    sym.addPin("*A3", 0, 10);
    sym.addPin("PLAIN", 0, 20);
    auto chip = placed(sym, 3, point{});
    auto b = labelled<bus>("X[0-3]", 4);
    joined four(b.get(), -1, chip.get(), 1);
    chip->addJunction(&four.j);
    char buf[64];
    EXPECT_STREQ("CLK0", chip->pinDisplayName(0, buf, sizeof buf));
    EXPECT_EQ(4, chip->getPinMultiplicity(1));
    EXPECT_STREQ("A[3-6]", chip->pinDisplayName(1, buf, sizeof buf));
    EXPECT_EQ(nullptr, chip->pinDisplayName(2, buf, sizeof buf));
    EXPECT_EQ(nullptr, chip->pinDisplayName(-1, buf, sizeof buf));
    chip->connectedItem(&four.j, false, nullptr);
}

// --- ports --------------------------------------------------------------------------------------

std::unique_ptr<port> connector(testSymbol& sym, const char* label, std::uint32_t id) {
    auto p = std::make_unique<port>();
    p->itemId = id;
    p->setSymbolName("OFFPAGE");
    p->setSymbol(&sym, 0);
    p->recomputePinPositions();
    if (label) p->attributes->append(attribute::attributeById(ATTR_LABEL, label));
    return p;
}

TEST(Ports, NetNames) {
    testSymbol global('g');
    global.addPin("P", 0, 0);
    char buf[64];
    const struct {
        const char *label, *expected;
    } cases[] = {{"D[0..7]", "D0-7"}, {"A:B,E", "A-B_E"}, {"DATA[0..3]", "DATA0-3"}, {"X.Y", "X.Y"}, {"A,B", "A_B"}};
    for (const auto& c : cases) {
        auto p = connector(global, c.label, 1);
        EXPECT_STREQ(c.expected, p->getNetName(buf, sizeof buf, nullptr)) << c.label;
    }
    EXPECT_EQ(buf, connector(global, "A", 1)->getNetName(buf, 0, nullptr));
}

TEST(Ports, OffPageConnectorsTakeTheWireName) {
    testSymbol offPage('o');
    offPage.addPin("P", 0, 0);
    auto a = connector(offPage, "A", 1);
    auto b = connector(offPage, "B", 2);
    auto w = labelled<wire>("WIRE", 3);

    // Two connectors joined only to each other: each ends the walk with its own label.
    joined pair(a.get(), 0, b.get(), 0);
    a->addJunction(&pair.j);
    b->addJunction(&pair.j);
    int isPin = 0;
    EXPECT_STREQ("A", a->signalName(0, &isPin));
    EXPECT_STREQ("B", b->signalName(0, &isPin));

    joined toWire(w.get(), -1, a.get(), 0);
    a->connectedItem(&pair.j, false, nullptr);
    b->connectedItem(&pair.j, false, nullptr);
    a->addJunction(&toWire.j);
    EXPECT_STREQ("WIRE", a->signalName(0, &isPin));
    a->connectedItem(&toWire.j, false, nullptr);
}

TEST(Ports, LabelChecks) {
    testSymbol global('g');
    global.addPin("P", 0, 0);
    auto p = connector(global, "A[0-3]", 1);
    auto b = labelled<bus>("D[0-7]", 2);
    EXPECT_EQ(msgUnlabeledPort, p->checkLabel("", nullptr));
    EXPECT_EQ(msgInvalidFormat, p->checkLabel("A[1,1]", nullptr));
    EXPECT_EQ(0, p->checkLabel("A[0-3]", nullptr));
    junction j;
    j.addConnection(0, b.get(), -1, -1);
    j.addConnection(1, p.get(), 0, -1);
    p->addJunction(&j);
    EXPECT_EQ(msgPortWidth, p->checkLabel("A[0-3]", nullptr));
    EXPECT_EQ(0, p->checkLabel("D[0-7]", nullptr));
    p->connectedItem(&j, false, nullptr);
}

}  // namespace
