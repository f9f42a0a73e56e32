// Pin definitions and the symbol-drawn items placed from a symbol: the 'p' record, the text
// layout of each pin type, the symbol-editor turns, the orientation letters, the PART attribute,
// the head line of the part record and the write-time refusals of names that would not read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/model/tests/recordio.h"

using modeltest::recordReader;
using modeltest::testSymbol;
using modeltest::writtenText;
using testsupport::SandboxTest;

namespace {

// The pin number sits in the pin's attribute list as ATTR_PIN, so a test that reads through this
// pointer has to build its pin with a number, such as "1".
const attribute* pinAttr(const pindef& p) { return p.attributes->findById(ATTR_PIN); }

class PinRecords : public SandboxTest {
protected:
    // Reads one pin from the text; *err gets the message, *next the line after it.
    std::unique_ptr<pindef> readPin(const std::string& content, int* err, std::string* next = nullptr) {
        recordReader in(sandbox, content);
        // Empty name and type 'n' are the starting state that the record fills in; a type letter
        // that is refused leaves this 'n' standing.
        auto pin = std::make_unique<pindef>("", 'n', nullptr);
        *err = 0;
        char* rest = pin->read(in.file(), in.line, sizeof in.line, err);
        // The returned pointer may lead into the reader's line buffer, which ends with this
        // function, so the text is copied out before the return.
        if (next) *next = rest ? rest : "";
        return pin;
    }
};

TEST_F(PinRecords, RecordReadsAndWritesBack) {
    int err = 0;
    std::string next;
    // The text spans three lines: the pin, its PIN attribute and the head of the following pin.
    // Reading has to go one line too far to learn that the attributes are over, which is why that
    // line comes back to the caller.
    auto pin = readPin("p 2 12 12 hln 100 A n 0 10 h\na 0 s 1 0 9 -2 hrn 100 PIN=1\np 2 12 22 hln 100 B n 0 20 h\n",
                       &err, &next);
    EXPECT_EQ(0, err);
    EXPECT_EQ('n', pin->type);
    EXPECT_EQ(0, pin->x);
    EXPECT_EQ(10, pin->y);
    EXPECT_EQ('h', pin->direction);
    EXPECT_STREQ("A", pin->getName());
    EXPECT_STREQ("1", pin->getPinNumber());
    EXPECT_EQ("p 2 12 22 hln 100 B n 0 20 h", next);  // the next record is handed back
    EXPECT_EQ("p 2 12 12 hln 100 A n 0 10 h\na 0 s 1 0 9 -2 hrn 100 PIN=1\n",
              writtenText(sandbox, [&](zfile* f) { return pin->write(f); }));

    // A new pin writes the same line as the example record.
    pindef fresh("A", 'n', nullptr);
    // The name place in the record includes the pin's position: the default offset (12, 2) of type
    // 'n' plus (0, 10) gives the "12 12" expected below. In the sample above, the PIN attribute
    // keeps its plain offset "9 -2" although the pin stands at y 10.
    fresh.moveTo(point{0, 10});
    EXPECT_EQ("p 2 12 12 hln 100 A n 0 10 h\n", writtenText(sandbox, [&](zfile* f) { return fresh.write(f); }));
}

TEST_F(PinRecords, WrittenPinsReadBackTheSame) {
    const std::string content =
        "p 2 12 12 hln 100 A n 0 10 h\na 0 s 1 0 9 -2 hrn 100 PIN=1\np 2 32 22 vrt 80 *CLK u 0 20 d\n"
        "a 0 u 0 0 0 0 hln 100 ERC=i\n";
    std::string once;
    // The first pass turns the hand-written sample into the writer's own form, and the second
    // reads that form and must produce it again. Comparing output with output keeps the test
    // independent of how the sample is spelled.
    for (int pass = 0; pass < 2; ++pass) {
        int err = 0;
        std::string next;
        auto first = readPin(pass == 0 ? content : once, &err, &next);
        ASSERT_EQ(0, err);
        recordReader in(sandbox, next + "\n", "second.txt");
        auto second = std::make_unique<pindef>("", 'n', nullptr);
        second->read(in.file(), in.line, sizeof in.line, &err);
        ASSERT_EQ(0, err);
        const std::string text = writtenText(sandbox, [&](zfile* f) {
            const int rc = first->write(f);
            // The second pin is written only when the first returned 0, so an error code from the
            // first is not overwritten.
            return rc ? rc : second->write(f);
        });
        if (pass == 1) EXPECT_EQ(once, text);
        once = text;
    }
}

// Each case spoils one part of the valid line "p 2 12 12 hln 100 A n 0 10 h", and all of them must
// give the same message. The reason text serves to tell the cases apart when one fails.
TEST_F(PinRecords, DamagedRecordsAreRefused) {
    const std::string longName(150, 'N');
    const struct {
        const char* why;
        std::string line;
    } cases[] = {
        {"type letter q", "p 2 12 12 hln 100 A q 0 10 h"},
        {"nine fields", "p 2 12 12 hln 100 A n 0 10"},
        {"direction x", "p 2 12 12 hln 100 A n 0 10 x"},
        {"orientation letter", "p 2 12 12 qln 100 A n 0 10 h"},
        {"two name letters", "p 2 12 12 hl 100 A n 0 10 h"},
        {"name over 100 characters", "p 2 12 12 hln 100 " + longName + " n 0 10 h"},
        {"number not a number", "p 2 1x 12 hln 100 A n 0 10 h"},
    };
    for (const auto& c : cases) {
        int err = 0;
        auto pin = readPin(c.line + "\n", &err);
        EXPECT_EQ(msgPinsSubsection, err) << c.why;
    }
    // The same err serves all the reads below, because readPin sets it to 0 before it reads; the
    // message from this bad type letter can't carry over into the later checks.
    int err = 0;
    auto pin = readPin("p 2 12 12 hln 100 A q 0 10 h\n", &err);
    EXPECT_EQ('n', pin->type);  // the bad type letter leaves the default

    // End of file right after the pin line, or after its attribute lines, is not an error.
    pin = readPin("p 2 12 12 hln 100 A n 0 10 h\n", &err);
    EXPECT_EQ(0, err);
    pin = readPin("p 2 12 12 hln 100 A n 0 10 h\na 0 u 0 0 0 0 hln 100 ERC=i\n", &err);
    EXPECT_EQ(0, err);
    EXPECT_EQ('i', pin->getErcType());
    // The attribute line stops after three of its numbers. For a pin this fails the read with the
    // pin message, whereas a part, tested further down, drops the damaged line and reads on.
    pin = readPin("p 2 12 12 hln 100 A n 0 10 h\na 0 u 0 0 0\n", &err);
    EXPECT_EQ(msgPinsSubsection, err);  // a damaged attribute line is
}

TEST_F(PinRecords, NamesThatWouldNotReadBackAreRefused) {
    pindef pin("A", 'n', nullptr);
    EXPECT_EQ(msgNoNameSpecified, pin.setName(""));
    EXPECT_EQ(msgBlanksNotAllowed, pin.setName("A B"));
    // The limit lies between 100 and 101 characters: 101 is refused here and 100 is accepted two
    // lines on. In between, the old name "A" must still be there, since a refused setName changes
    // nothing.
    EXPECT_EQ(msgNameTooLong, pin.setName(std::string(101, 'X').c_str()));
    EXPECT_STREQ("A", pin.getName());
    EXPECT_EQ(0, pin.setName(std::string(100, 'X').c_str()));

    pindef unnamed("", 'n', nullptr);  // as the reader makes it, never read into
    int rc = 0;
    // The refusal must come before any output, so that the file holds no half record; the message
    // arrives through rc.
    EXPECT_EQ("", writtenText(
                      sandbox, [&](zfile* f) { return unnamed.write(f); }, &rc));
    EXPECT_EQ(msgNoNameSpecified, rc);

    wizSpacePin spacer;
    // A spacer also writes nothing, but with rc 0. Empty output alone therefore doesn't mean
    // failure, and a caller has to look at the return code.
    EXPECT_EQ("", writtenText(
                      sandbox, [&](zfile* f) { return spacer.write(f); }, &rc));
    EXPECT_EQ(0, rc);
}

TEST(PinDefinitions, DefaultTextPlacesPerType) {
    const struct {
        int type;
        point name, number;
    } cases[] = {
        {'n', {12, 2}, {9, -2}},  {'c', {12, 2}, {9, -2}}, {'r', {32, 2}, {15, -2}},
        {'u', {32, 2}, {15, -2}}, {'z', {2, 2}, {-2, 2}},  {'l', {2, 2}, {-2, 2}},
    };
    // The types pair up by layout: 'n' with 'c', 'r' with 'u', 'z' with 'l'. For 'n', whose length
    // is 10, the name starts 2 beyond the pin's inner end, at x 12.
    for (const auto& c : cases) {
        pindef pin("A", c.type, "1");
        EXPECT_TRUE(pin.name.anchor.equals(c.name)) << char(c.type);
        ASSERT_NE(nullptr, pinAttr(pin));
        EXPECT_TRUE(pinAttr(pin)->anchor.equals(c.number)) << char(c.type);
        EXPECT_EQ('r', pinAttr(pin)->hJust);
        EXPECT_EQ(layerPinNumber, pinAttr(pin)->valueLayer);
        EXPECT_EQ(layerPinName, pin.name.layer);
    }
}

TEST(PinDefinitions, TypeChangesMoveTextsByTheirDefaultPlaces) {
    pindef pin("A", 'n', "1");
    pin.setPinType('c', 1);  // same length: nothing moves
    EXPECT_TRUE(pin.name.anchor.equals(point{12, 2}));
    // The default places of 'n' and 'r' lie 20 apart in x for the name and 6 for the number, so
    // the texts go from (12, 2) to (32, 2) and from (9, -2) to (15, -2).
    pin.setPinType('r', 1);
    EXPECT_TRUE(pin.name.anchor.equals(point{32, 2}));
    EXPECT_TRUE(pinAttr(pin)->anchor.equals(point{15, -2}));
    // The length follows the type even when the texts are told to stay, so afterwards the name
    // stands at the 'r' place on a pin of length 10.
    pin.setPinType('n', 0);  // without moveTexts the texts stay
    EXPECT_TRUE(pin.name.anchor.equals(point{32, 2}));
    EXPECT_EQ(10, pin.getLength());
}

TEST(PinDefinitions, ElectricalTypeFloatModeAndNumber) {
    pindef pin("A", 'n', nullptr);
    EXPECT_EQ('x', pin.getErcType());
    EXPECT_EQ('e', pin.getFloatMode());
    EXPECT_EQ(nullptr, pin.getPinNumber());
    pin.setErcType('i');
    pin.setFloatMode('u');
    pin.setPinNumber("7");
    EXPECT_EQ('i', pin.getErcType());
    EXPECT_EQ('u', pin.getFloatMode());
    EXPECT_STREQ("7", pin.getPinNumber());
    // A letter that is no electrical type resets the pin to 'x'; it does not keep the 'i' set
    // before.
    pin.setErcType('z');
    EXPECT_EQ('x', pin.getErcType());

    attribute* extra = attribute::attributeByName("SPEED", "fast");
    pin.attributes->append(extra);
    attrList instance;
    // One attribute is copied: SPEED. The electrical type, float mode and number set above belong
    // to the definition and must not show up in the instance's list.
    EXPECT_EQ(1, pin.copyInstanceAttributes(&instance));
    ASSERT_EQ(1, instance.count());
    EXPECT_STREQ("SPEED", instance.at(instance.head)->name());
    instance.deleteAll(0);
}

TEST(PinDefinitions, QuarterTurnsLayTheNameOutByTable) {
    // Starting from the default layout ('h', 'l') the name follows the turns.
    pindef pin("A", 'n', "1");
    pin.moveTo(point{40, 40});
    const point pivot{50, 50}, min{0, 0};
    // A turn maps an offset (dx, dy) from the pivot to (dy, -dx). From (40, 40) about (50, 50) the
    // pin passes (40, 60), (60, 60) and (60, 40) before it is back, while its direction goes h, v,
    // u, d, h.
    ASSERT_EQ(0, pin.rotate90(pivot, min));
    EXPECT_EQ('v', pin.direction);
    EXPECT_EQ('v', pin.name.orient);
    EXPECT_EQ(0, pin.nameTurnState);
    EXPECT_EQ('v', pinAttr(pin)->orient);
    EXPECT_EQ('r', pinAttr(pin)->hJust);
    ASSERT_EQ(0, pin.rotate90(pivot, min));  // v -> u: the name was turned to 'u', keeps it
    EXPECT_EQ('u', pin.direction);
    EXPECT_EQ(2, pin.nameTurnState);
    // The number's alignment flips once the pin runs the other way along x, from 'r' to 'l', as it
    // also does when the pin is mirrored.
    EXPECT_EQ('l', pinAttr(pin)->hJust);
    ASSERT_EQ(0, pin.rotate90(pivot, min));
    ASSERT_EQ(0, pin.rotate90(pivot, min));
    EXPECT_EQ('h', pin.direction);
    EXPECT_EQ(40, pin.x);  // four quarter turns bring the point back
    EXPECT_EQ(40, pin.y);

    // A turn that would leave the allowed area is refused and changes nothing.
    pindef edge("B", 'n', nullptr);
    edge.moveTo(point{100, 0});  // turns to (0, 0) running -y: past the top
    // The pin's point itself would land on (0, 0), which is allowed; it is the inner end, 10
    // further at (0, -10), that falls below the minimum. The check has to cover both ends before
    // anything is changed.
    EXPECT_EQ(1, edge.rotate90(point{50, 50}, point{0, 0}));
    EXPECT_EQ('h', edge.direction);
    EXPECT_EQ(100, edge.x);
}

TEST(PinDefinitions, MirrorTurnsDirectionAndAlignment) {
    pindef pin("A", 'n', "1");
    pin.moveTo(point{40, 40});
    // Mirroring reflects x about the pivot, so 40 becomes 2 * 50 - 40 = 60. Doing it a second time
    // below must restore direction and both alignments.
    ASSERT_EQ(0, pin.mirror(point{50, 50}, point{0, 0}));
    EXPECT_EQ('u', pin.direction);
    EXPECT_EQ(60, pin.x);
    EXPECT_EQ('r', pin.name.hJust);  // 'h' aligned 'l' on a new 'u' becomes right-aligned
    EXPECT_EQ('l', pinAttr(pin)->hJust);
    ASSERT_EQ(0, pin.mirror(point{50, 50}, point{0, 0}));
    EXPECT_EQ('h', pin.direction);
    EXPECT_EQ('l', pin.name.hJust);
    EXPECT_EQ('r', pinAttr(pin)->hJust);
}

TEST(PinDefinitions, PlacedEndsTurnAboutTheAnchor) {
    pindef pin("A", 'n', nullptr);  // (0, 0) running +x, length 10
    point inner, conn;
    // The connecting end lies on the anchor here because the pin's own position is (0, 0); the
    // inner end is the pin's length away from it.
    pin.placedEnds(point{100, 100}, point{}, 0, 0, &inner, &conn);
    EXPECT_TRUE(conn.equals(point{100, 100}));
    EXPECT_TRUE(inner.equals(point{110, 100}));
    // Angles are in tenths of a degree, so 900 is a quarter turn, and it takes +x to -y: the inner
    // end moves from (110, 100) to (100, 90).
    pin.placedEnds(point{100, 100}, point{}, 900, 0, &inner, &conn);
    EXPECT_TRUE(inner.equals(point{100, 90}));
    // The mirrored flag reverses x about the anchor, which puts the inner end at 100 - 10 = 90.
    pin.placedEnds(point{100, 100}, point{}, 0, 1, &inner, &conn);
    EXPECT_TRUE(inner.equals(point{90, 100}));
}

// --- symbol-drawn items -------------------------------------------------------------------------

class SymbolItems : public SandboxTest {};

// Lower-case letters stand for the plain turns and upper-case ones for the same turns mirrored. An
// unknown letter or a zero character counts as 'h', so those two cases are written back as a
// letter other than the one given.
TEST_F(SymbolItems, OrientationLetters) {
    const struct {
        char letter;
        int angle, mirrored;
        char written;
    } cases[] = {{'h', 0, 0, 'h'}, {'v', 900, 0, 'v'},  {'u', 1800, 0, 'u'}, {'d', 2700, 0, 'd'}, {'V', 900, 1, 'V'},
                 {'H', 0, 1, 'H'}, {'D', 2700, 1, 'D'}, {'x', 0, 0, 'h'},    {0, 0, 0, 'h'}};
    for (const auto& c : cases) {
        part p;
        p.setOrientationLetter(c.letter);
        EXPECT_EQ(c.angle, p.rotation) << c.letter;
        EXPECT_EQ(c.mirrored, p.mirrored) << c.letter;
        EXPECT_EQ(c.written, p.orientationLetter()) << c.letter;
    }
}

// PART is the symbol name with the SOURCE text taken off its end, regardless of case: "7400ti"
// with source "TI" gives "7400". When nothing would be left, as with "TI" and "TI", or there is no
// SOURCE, the whole name is kept.
TEST_F(SymbolItems, PartIsDerivedFromTheSymbolName) {
    const struct {
        const char *name, *source, *expected;
    } cases[] = {{"7400TI", "TI", "7400"}, {"TI", "TI", "TI"}, {"7400ti", "TI", "7400"}, {"R", nullptr, "R"}};
    for (const auto& c : cases) {
        testSymbol sym;
        sym.addDefault("PART", "");
        if (c.source) sym.addDefault("SOURCE", c.source);
        part p;
        // The name has to be set before the symbol is attached, since PART is worked out from both
        // the name and the symbol's SOURCE default.
        p.setSymbolName(c.name);
        p.setSymbol(&sym, 1);
        EXPECT_STREQ(c.expected, p.attributes->getValueById(ATTR_PART)) << c.name;
        // The derived PART is the item's own, the symbol's default is untouched.
        EXPECT_FALSE(p.attributes->findById(ATTR_PART)->flags & ATTR_SYMBOL_OWNED);
        EXPECT_STREQ("", sym.defaults.getValueById(ATTR_PART));
    }
}

TEST_F(SymbolItems, RecordWritesAndHeadLineReadsBack) {
    testSymbol sym;
    part p;
    p.itemId = 42;
    p.setSymbolName("R");
    p.setSymbol(&sym, 1);
    p.moveBy(point{1200, 800});
    p.attributes->append(attribute::attributeById(ATTR_REFDES, "R1"));
    const std::string text = writtenText(sandbox, [&](zfile* f) { return p.write(f, 0); });
    // Comparing the position with 0 requires the text to begin this way. It pins down the head
    // line and the fact that an attribute line follows, but not that line's contents.
    EXPECT_EQ(0u, text.find("part 42 R 1200 800 h\na "));

    symbolHeadLine head;
    EXPECT_EQ(0, parseSymbolHeadLine("part 7 R 100 200 V", &head));
    EXPECT_EQ(7u, head.id);
    EXPECT_STREQ("R", head.symbolName);
    EXPECT_EQ(200, head.y);
    EXPECT_STREQ("V", head.orientation);
    // The same head is used again on purpose: the orientation must come back empty when the line
    // has none, not as the "V" of the previous line.
    EXPECT_EQ(0, parseSymbolHeadLine("part 7 R 100 200", &head));
    EXPECT_STREQ("", head.orientation);
    EXPECT_EQ(msgInvalidPartFormat, parseSymbolHeadLine("part 7 R 100", &head));
    EXPECT_EQ(msgInvalidPartFormat, parseSymbolHeadLine(("part 7 " + std::string(101, 'S') + " 1 2 h").c_str(), &head));
    EXPECT_EQ(msgInvalidPartFormat, parseSymbolHeadLine("part 7 R 100 2x h", &head));
}

// Head lines of one blank between fields are read where they stand; the same line with a tab after
// its keyword takes the general reading. Both give the same fields and answers, also at the edges
// of the usual shape.
TEST(SymbolHeadLines, ALineOfTheUsualShapeReadsAsTheSameLineWithWiderBlanks) {
    const std::string longest(recordTokenMax, 'S');
    for (const std::string& line : {
             std::string("part 7 R 100 200 h"),
             std::string("block 12 blocksym2 -400 -5 V"),
             std::string("port 0 GLOBAL 0 0 hv"),
             "part 7 " + longest + " 1 2 " + longest,
             "part 7 " + longest + "S 1 2 h",
             "part 7 R 1 2 " + longest + "x",
             std::string("part 7 R 100 200"),
             std::string("part 7 R 100 200 h more"),
             std::string("part -7 R 100 200 h"),
             std::string("part 1234567890 R 100 200 h"),
             std::string("part 7 R 1234567890 200 h"),
             std::string("part 7 R +100 200 h"),
             std::string("part 7 R 100"),
             std::string("part 7 R 100 2x h"),
         }) {
        std::string widened = line;
        // The tab goes in front of the first blank, so "part 7" becomes "part", tab, blank, "7".
        // That one change is enough to leave the usual shape.
        widened.insert(widened.find(' '), "\t");
        const auto fields = [](const std::string& text) {
            symbolHeadLine head;
            const int status = parseSymbolHeadLine(text.c_str(), &head);
            std::string all = "status " + std::to_string(status);
            // After a refusal the fields carry no meaning, so only the status goes into the text
            // that is compared.
            if (!status)
                all += " id " + std::to_string(head.id) + " symbol [" + head.symbolName + "] at " +
                       std::to_string(head.x) + "," + std::to_string(head.y) + " orientation [" + head.orientation +
                       "]";
            return all;
        };
        // The list gives no expected answers; it requires the two readings to agree. The values
        // themselves are checked in RecordWritesAndHeadLineReadsBack.
        EXPECT_EQ(fields(widened), fields(line)) << line;
    }
}

TEST_F(SymbolItems, ADamagedAttributeLineCostsOnlyThatLine) {
    testSymbol sym;
    recordReader in(sandbox,
                    "part 7 R 100 200 h\na 0 u 0 0 0 0 hln 100 NOTE=1\na 0 u 0 0 0\n"
                    "a 0 u 0 0 0 0 hln 100 MORE=2\npart 8 R 0 0 h\n");
    part p;
    p.setSymbolName("R");
    p.setSymbol(&sym, 0);
    int message = 0;
    char* next = p.read(in.file(), in.line, sizeof in.line, &message);
    // The message reports the damaged line although the read succeeded in going on. NOTE stands
    // before that line and MORE after it, so finding both shows that nothing else was lost.
    EXPECT_EQ(msgInvalidFormat, message);
    ASSERT_NE(nullptr, next);
    EXPECT_STREQ("part 8 R 0 0 h", next);  // the page reader goes on with the next record
    EXPECT_STREQ("1", p.attributes->getValueByName("NOTE"));
    EXPECT_STREQ("2", p.attributes->getValueByName("MORE"));

    // A damaged last line of the file ends the record without a next one.
    recordReader last(sandbox, "part 7 R 100 200 h\na 0 u 0 0 0\n", "last.txt");
    part q;
    q.setSymbol(&sym, 0);
    message = 0;
    EXPECT_EQ(nullptr, q.read(last.file(), last.line, sizeof last.line, &message));
    EXPECT_EQ(msgInvalidFormat, message);
}

TEST_F(SymbolItems, SymbolNamesThatWouldNotReadBackAreRefusedAtWrite) {
    testSymbol sym;
    const struct {
        std::string name;
        int message;
    } cases[] = {{"", msgNoNameSpecified}, {"TWO WORDS", msgBlanksNotAllowed}, {std::string(101, 'S'), msgNameTooLong}};
    // The symbol is attached in these cases so that the name is the one thing wrong. The item
    // after the loop turns this round, with a good name and no symbol, and must get its own
    // message.
    for (const auto& c : cases) {
        port p;
        p.itemId = 3;
        p.setSymbolName(c.name.c_str());
        p.setSymbol(&sym, 0);
        int rc = 0;
        EXPECT_EQ("", writtenText(
                          sandbox, [&](zfile* f) { return p.write(f, 0); }, &rc));
        EXPECT_EQ(c.message, rc) << c.name;
    }
    part noSymbol;
    noSymbol.setSymbolName("R");
    int rc = 0;
    EXPECT_EQ("", writtenText(
                      sandbox, [&](zfile* f) { return noSymbol.write(f, 0); }, &rc));
    EXPECT_EQ(msgNoSymbolDefinition, rc);
}

TEST_F(SymbolItems, PinsFollowThePlacement) {
    testSymbol sym;
    sym.addPin("A", 0, 10);
    sym.addPin("B", 40, 10, 'u');
    part p;
    p.setSymbolName("X");
    p.setSymbol(&sym, 1);
    p.recomputePinPositions();
    // This stops the test if the pins were not set up, as the lines below index pins 0 and 1
    // directly.
    ASSERT_EQ(2, p.pinCount);
    // Moving the part carries the pin positions along without another recompute: (0, 10) plus
    // (100, 100) gives (100, 110).
    p.moveBy(point{100, 100});
    EXPECT_TRUE(p.pins[0].at.equals(point{100, 110}));
    EXPECT_TRUE(p.pins[1].at.equals(point{140, 110}));
    int index = -1;
    EXPECT_EQ(&p.pins[1], p.findPinAtPoint(point{140, 110}, &index));
    EXPECT_EQ(1, index);
    // The match is exact; a point one unit beside the pin finds nothing.
    EXPECT_EQ(nullptr, p.findPinAtPoint(point{141, 110}, &index));
    EXPECT_EQ(1, p.pinIndexOfName("b"));
    EXPECT_STREQ("B", p.pins[1].pinName());
}

TEST_F(SymbolItems, APinIsFoundByItsNameInEitherCaseAndOnlyByItsWholeName) {
    testSymbol sym;
    // The expected indexes below follow this order, from "D" at 0 to "B" at 7, so a new name
    // belongs at the end. In "\xc4x" the escape ends before the 'x', which is no hex digit, so
    // that name is two characters long.
    for (const char* name : {"D", "G", "S", "gate", "*BUS[0:3]", "\xc4x", "1", "B"}) sym.addPin(name, 0, 0);
    part p;
    p.setSymbolName("X");
    p.setSymbol(&sym, 1);
    p.recomputePinPositions();
    const struct {
        const char* name;
        int pin;
    } cases[] = {
        {"D", 0},     {"d", 0},     {"g", 1}, {"GATE", 3}, {"Gate", 3}, {"gat", -1}, {"gates", -1}, {"*bus[0:3]", 4},
        {"\xc4x", 5}, {"\xc4X", 5}, {"1", 6}, {"b", 7},    {"", -1},    {"x", -1},   {"@", -1},     {"`", -1},
    };
    // "gat" and "gates" catch a comparison that stops at the shorter name, and "x" one that would
    // accept the tail of "\xc4x". A name that isn't found gives -1.
    for (const auto& c : cases) EXPECT_EQ(c.pin, p.pinIndexOfName(c.name)) << c.name;
}

TEST_F(SymbolItems, PinRecordsTakeInstanceAttributesAndKeepNumbers) {
    testSymbol sym;
    pindef* def = sym.addPin("A", 0, 0, 'h', "1");
    def->setErcType('i');
    def->setFloatMode('u');
    def->attributes->append(attribute::attributeByName("SPEED", "fast"));
    pinInstance record;
    // Of the definition's attributes the record takes over SPEED alone; the number, electrical
    // type and float mode set above are not copied into its list.
    record.init(def);
    ASSERT_NE(nullptr, record.attributes);
    ASSERT_EQ(1, record.attributes->count());
    EXPECT_STREQ("SPEED", record.attributes->at(record.attributes->head)->name());
    record.setPinNumber("a1");
    record.setPinNumber("A1");  // the same number in other case keeps the stored text
    EXPECT_STREQ("a1", record.pinNumber);
    // A null number clears the stored one; it is not taken as "no change".
    record.setPinNumber(nullptr);
    EXPECT_EQ(nullptr, record.pinNumber);
}

}  // namespace
