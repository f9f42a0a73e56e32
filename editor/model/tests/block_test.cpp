// Hierarchical blocks: the symbol generated from a mix of ports (sides, rows, width with fixed text
// metrics), the record's frame, adding and deleting pins with the junctions following, the resize
// rule, and the description of the symbol a library receives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/blocksym.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefixture.h"
#include "testsupport/sandbox.h"

namespace {

// Text 10 units a character, and one more for each trailing '+', so that tests can ask for any
// width; 10 high.
class metricDevice : public nullDevice {
public:
    // The three unnamed out parameters are left unwritten, so a caller gets back whatever it had
    // put in them. The text itself is the sole input to the width; font and size are ignored.
    void textExtent(const char* s, int, int, int* height, int* width, int* ascent, int* charWidth, int*, int*, int*,
                    const fontSpec*, int) override {
        int w = 0;
        // "ABC" measures 30, "ABC+" 31 and "ABC++++++" 36, which lets a test step across a
        // rounding limit one unit at a time. A null string ends the loop at once and measures 0.
        for (const char* p = s; p && *p; ++p) w += *p == '+' ? 1 : 10;
        *height = 10;
        *width = w;
        *ascent = 8;
        *charWidth = 10;
    }
};

class Blocks : public testsupport::SandboxTest {
protected:
    metricDevice device;
    // Must stay below device: members are built in order of declaration and destroyed in reverse,
    // so the scope never holds a pointer to a device that is gone.
    currentDeviceScope scope{&device};

    // "name@x,y" for every pin in symbol order.
    static std::string layout(const block& b) {
        std::string s;
        const blockSymbol* sym = b.privateSymbol();
        for (int i = 0; i < sym->pins.count(); ++i) {
            const pindef* p = sym->pins.pinAt(i);
            s += std::string(i ? " " : "") + p->getName() + "@" + std::to_string(p->x) + "," + std::to_string(p->y);
        }
        return s;
    }
};

TEST_F(Blocks, PortMixGivesSidesRowsAndWidth) {
    struct Case {
        std::vector<blockPort> ports;
        const char* pins;
        int width, height;
    };
    // Width is left text + right text + 25, cut down to a multiple of ten: 10 + 20 + 25 = 55 gives
    // 50 in the second row. The pins stand 20 apart starting at y 20, and the height is 20 more
    // than the lowest pin's y. The ports are listed out of order on purpose, because the names
    // must come out sorted on their side without regard to case: in1 before IN2.
    const Case cases[] = {
        // Only bidirectional ports: the first total/2 left, the rest right.
        {{{"E", 'b'}, {"D", 'b'}, {"C", 'b'}, {"B", 'b'}, {"A", 'b'}}, "A@0,20 B@0,40 C@40,20 D@40,40 E@40,60", 40, 80},
        // No inputs: outputs left, bidirectional ports right.
        {{{"Q", 'o'}, {"IO", 'b'}, {"P", 'o'}}, "P@0,20 Q@0,40 IO@50,20", 50, 60},
        // All three kinds: one more row, and an empty row between outputs and the rest.
        {{{"OUT", 'o'}, {"IN2", 'i'}, {"BI", 'b'}, {"in1", 'i'}}, "in1@0,20 IN2@0,40 OUT@80,20 BI@80,60", 80, 80},
        // Widths: 30 + 40 + 25 cut down to 90; 31 + 40 to 90; 36 + 40 to 100.
        {{{"ABC", 'i'}, {"WXYZ", 'o'}}, "ABC@0,20 WXYZ@90,20", 90, 40},
        {{{"ABC+", 'i'}, {"WXYZ", 'o'}}, "ABC+@0,20 WXYZ@90,20", 90, 40},
        {{{"ABC++++++", 'i'}, {"WXYZ", 'o'}}, "ABC++++++@0,20 WXYZ@100,20", 100, 40},
    };
    for (const Case& c : cases) {
        block* b = block::newBlock();
        b->buildSymbolFromPorts(c.ports);
        EXPECT_EQ(c.pins, layout(*b));
        EXPECT_EQ(c.width, b->privateSymbol()->width);
        EXPECT_EQ(c.height, b->privateSymbol()->height);
        // Stops the test on a symbol without an outline, since the next check dereferences it.
        ASSERT_NE(nullptr, b->privateSymbol()->outline());
        EXPECT_EQ(c.width, b->privateSymbol()->outline()->corner2.x);
        // The box of the placed block has to follow the generated symbol, not just the symbol's
        // own height.
        EXPECT_EQ(c.height, b->placedBox.y2 - b->placedBox.y1);
        EXPECT_EQ(static_cast<int>(c.ports.size()), b->pinCount) << "one pin record per pin";
        // The names are shown at the size the width was measured at, readable as other pins'.
        for (int i = 0; i < b->pinCount; ++i) EXPECT_EQ(100, b->privateSymbol()->pins.pinAt(i)->name.size);
        // The block was never put on a page, so the test itself has to free it.
        delete b;
    }
}

TEST_F(Blocks, NewBlocksAndTheirPinsAndNames) {
    block* b = block::newBlock();
    EXPECT_STREQ("HB?", b->attributes->getValueById(ATTR_PKGREF));
    EXPECT_STREQ("HB?", b->attributes->getValueById(ATTR_REFDES));
    EXPECT_STREQ("HB?", b->symbol->defaultValue(ATTR_REFDES));
    EXPECT_EQ(40, b->privateSymbol()->width);
    EXPECT_EQ(100, b->privateSymbol()->height);
    char buf[32];
    EXPECT_STREQ("Block HB?", b->describe(buf, sizeof buf));
    // "Block " takes 6 characters and the closing zero one, so a buffer of 8 leaves 8 - 7 = 1
    // character of "HB?".
    EXPECT_STREQ("Block H", b->describe(buf, 8)) << "the REFDES part is cut to length - 7";

    b->anchor = point{1000, 1000};
    // addPinAt takes page coordinates. The box is recomputed after the anchor moves, so that the
    // points below meet the edges of a block at (1000,1000) that is 40 wide and 100 high.
    b->recomputeBox();
    // (1000,1020) less the anchor is (0,20), on the left edge, which makes the pin an input. The
    // next point becomes (40,60), on the right edge.
    EXPECT_EQ(0, b->addPinAt(point{1000, 1020}));
    EXPECT_EQ(0, b->addPinAt(point{1040, 1060}));
    EXPECT_EQ("P1@0,20 P2@40,60", layout(*b));
    EXPECT_EQ('i', b->privateSymbol()->pins.pinAt(0)->getErcType());
    EXPECT_EQ('o', b->privateSymbol()->pins.pinAt(1)->getErcType()) << "a pin on the right edge is an output";
    EXPECT_EQ(1, b->hasPinAt(point{1040, 1060}));
    // Returns 0 just as a successful add does, so the result does not tell whether a pin was made;
    // the pin count does.
    EXPECT_EQ(0, b->addPinAt(point{1040, 1060}));
    EXPECT_EQ(2, b->pinCount) << "a pin on an existing pin's point changes nothing";
    // Frees the name P2 and occupies P3. The pin added next is still called P4: the freed lower
    // number is not taken up again.
    b->privateSymbol()->pins.pinAt(1)->setName("P3");
    b->addPinAt(point{1000, 1080});
    EXPECT_EQ("P1@0,20 P3@40,60 P4@0,80", layout(*b)) << "P3 exists, so the next name is P4";
    delete b;
}

TEST_F(Blocks, DeletingPinsRenumbersTheJunctionsOfLaterPins) {
    modeltest::testDesign design;
    // The page keeps a pointer to the design, so the design is declared first and outlives it.
    page pg(0, &design, nullptr);
    block* b = block::newBlock();
    b->itemId = 5;
    b->buildSymbolFromPorts({{"A", 'i'}, {"B", 'i'}, {"C", 'i'}});
    b->addToPage(&pg, 0);
    modeltest::pageBuilder builder(pg);
    // The wire ends at pin A alone. The junctions of B and C name it as well, although it does not
    // reach them, because this test is about the bookkeeping and not the geometry.
    wire* w = builder.addWire(point{-50, 20}, point{0, 20});
    junction* at[3];
    for (int i = 0; i < 3; ++i) {
        at[i] = new junction;
        at[i]->anchor = b->pins[i].at;
        // Connection 0 names the block together with the pin's index, and connection 1 names the
        // wire. That stored index goes stale when an earlier pin is deleted.
        at[i]->addConnection(0, b, i, -1);
        at[i]->addConnection(1, w, 0, -1);
        // A junction is entered in three lists, those of the block, the wire and the page.
        // Deleting its pin has to take it out of all three, which the checks on at[1] cover one by
        // one.
        b->addJunction(at[i]);
        w->addJunction(at[i]);
        pg.addJunction(at[i]);
    }
    // Valid offsets here are 0 to 2, so 3 is the first one past the end. A refused offset must
    // leave the pins alone, as the layout check after the real deletion relies on.
    EXPECT_EQ(msgInvalidPinOffset, b->deletePin(3, &pg));
    EXPECT_EQ(msgInvalidPinOffset, b->deletePin(-1, &pg));
    // Removes B. C slides from index 2 to 1 but keeps its place at y 60, so the index changes
    // while the point on the page does not.
    ASSERT_EQ(0, b->deletePin(1, &pg));
    EXPECT_EQ("A@0,20 C@0,60", layout(*b));
    EXPECT_EQ(2, b->pinCount);
    EXPECT_STREQ("C", b->pins[1].pinName());
    EXPECT_EQ(1, at[0]->connectsPin(b, 0, nullptr));
    EXPECT_EQ(1, at[2]->connectsPin(b, 1, nullptr)) << "the junction of C now names pin 1";
    // find wants a position variable by reference; it is reset to null for each search and its
    // result is not used.
    auto holds = [](jnlist* list, junction* j) {
        list2pPos pos = nullptr;
        return list->find(j, pos) ? true : false;
    };
    EXPECT_FALSE(holds(&pg.junctions, at[1]));
    EXPECT_TRUE(holds(&pg.parkedJunctions, at[1])) << "the page keeps it for its history";
    EXPECT_FALSE(holds(&b->pinJunctions, at[1]));
    EXPECT_FALSE(holds(w->junctions(), at[1]));
    // C moves down once more, from 1 to 0. The junction of A goes with its pin, which leaves the
    // one of C in the block's list.
    ASSERT_EQ(0, b->deletePin(0, &pg));
    EXPECT_EQ(1, at[2]->connectsPin(b, 0, nullptr));
    EXPECT_EQ(1, b->pinJunctions.count());
}

TEST_F(Blocks, ResizeRule) {
    block* b = block::newBlock();
    b->buildSymbolFromPorts({{"I", 'i'}, {"I2", 'i'}, {"I3", 'i'}, {"O", 'o'}});
    // 50 wide (20 + 10 + 25 cut to a multiple of ten) and 80 high: pins left at 20, 40, 60 and
    // right at 20.
    ASSERT_EQ("I@0,20 I2@0,40 I3@0,60 O@50,20", layout(*b));
    // Each row gives the new box, the corner being dragged and the verdict. The neighbouring
    // values mark the limits: a width of 30 passes where 29 fails, and a height of 60 passes where
    // 59 fails, so a pin lying exactly on the bottom edge still counts as inside.
    const struct {
        box r;
        point dragged;
        int accepted;
    } cases[] = {
        {{0, 0, 60, 80}, {60, 80}, 1},
        {{0, 0, 29, 80}, {29, 80}, 0},  // 29 wide
        {{0, 0, 30, 80}, {30, 80}, 1},
        {{0, 0, 60, 59}, {60, 59}, 0},  // a left pin (y 60) off the new span
        {{0, 0, 60, 60}, {60, 60}, 1},
        {{0, 21, 60, 80}, {60, 21}, 0},  // dragging the top down past the first pins
        {{-100, -100, 60, 80}, {-100, -100}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.accepted, b->acceptsShape(c.dragged, c.r))
            << c.r.x1 << "," << c.r.y1 << " " << c.r.x2 << "," << c.r.y2;

    EXPECT_EQ(1, b->resizeTo(box{0, 0, 70, 50}, nullptr));
    EXPECT_EQ(70, b->privateSymbol()->width);
    EXPECT_EQ(70, b->privateSymbol()->outline()->corner2.x);
    EXPECT_EQ("I@0,20 I2@0,40 I3@0,50 O@70,20", layout(*b))
        << "the right pin follows its edge at its y; a left pin below the box is clamped in";
    // The block's own pin records have to move along with the symbol's pins. The anchor is at the
    // origin, so the page x equals the symbol x.
    EXPECT_EQ(70, b->pins[3].at.x);
    delete b;
}

TEST_F(Blocks, TheLibrarySymbolStandsItsPinsOutOfTheBox) {
    block* b = block::newBlock();
    b->buildSymbolFromPorts({{"IN", 'i'}, {"OUT", 'o'}});
    // The ports alone would give 20 + 30 + 25 = 75, cut to 70, by 40 high. Resizing to 60 by 60
    // moves OUT to x 60 and makes round numbers for the checks below.
    b->resizeTo(box{0, 0, 60, 60}, nullptr);
    b->addSymbolPin(30, 0, "TOP", 'i');
    // The result is a separate symbol that the caller owns and deletes.
    blockSymbol* lib = b->makeLibrarySymbol();
    ASSERT_NE(nullptr, lib);
    ASSERT_EQ(3, lib->pins.count());
    const pindef* in = lib->pins.pinAt(0);
    const pindef* out = lib->pins.pinAt(1);
    const pindef* top = lib->pins.pinAt(2);
    // The outline is drawn in by 10 on the sides that carry pins, so the box runs from 10 to 50
    // across and from 10 to 60 down. The pins' names are anchored on the new outline: x 10 for IN,
    // x 50 for OUT, y 10 for TOP.
    EXPECT_EQ('n', in->type);
    EXPECT_EQ('h', in->direction);
    EXPECT_EQ(10, in->name.anchor.x);
    EXPECT_EQ('u', out->direction);
    EXPECT_EQ(50, out->name.anchor.x);
    EXPECT_EQ('d', top->direction);
    EXPECT_EQ(10, top->name.anchor.y);
    const zrect* r = lib->outline();
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(10, r->corner1.x);
    EXPECT_EQ(50, r->corner2.x);
    EXPECT_EQ(10, r->corner1.y) << "a pin on the top edge";
    EXPECT_EQ(60, r->corner2.y) << "no pin on the bottom edge";
    EXPECT_EQ('l', b->privateSymbol()->pins.pinAt(0)->type) << "the block's own symbol is untouched";
    delete lib;
    delete b;
}

// A symbol record stand-in: "*symbol <name>" then "*pins <n>", then whatever follows.
class lineRecords : public blockSymbolRecords {
public:
    int write(zfile& f, const blockSymbol& s) override {
        return f.printf("*symbol %s\n*pins %d\n", s.name.c_str(), s.pins.count());
    }
    // Called with the "*symbol" line already in *line. It has to read one line past its own record
    // to find the end, and hands that line back in *line so that the caller can look for the
    // closing line there.
    int read(zfile& f, std::string* line, blockSymbol* s) override {
        // Skips the 8 characters of "*symbol ". The line must be at least that long, as substr
        // throws otherwise.
        s->name = line->substr(8);
        char buf[256];
        int err = 0;
        // The "*pins" line must be there, but its count is not looked at. A file that ends here is
        // an error.
        if (!f.readLine(buf, sizeof buf, &err)) return 1;
        if (!f.readLine(buf, sizeof buf, &err)) {
            // The end of the file after a full record is no error at this level. The empty line
            // tells the caller that nothing follows.
            line->clear();
            return 0;
        }
        *line = buf;
        while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
        return 0;
    }
};

TEST_F(Blocks, RecordFrame) {
    lineRecords records;
    // The hook keeps a pointer to a local object, so the previous one has to be put back before
    // the test returns.
    blockSymbolRecords* previous = setBlockSymbolRecords(&records);
    // The second row shows that the closing line is matched without regard to case and that extra
    // characters after the word do no harm. The failing rows have another record in place of the
    // closing line, the end of the file in its place, and no symbol record at all.
    const struct {
        const char* body;
        int message;
        const char* next;
    } cases[] = {
        {"a 0 s 9 0 15 0 hln 100 REFDES=HB1\n*symbol blocksym4\n*pins 0\n*end blocksym\nport 9\n", 0, "port 9"},
        {"*symbol blocksym4\n*pins 0\n*END BLOCKSYMx\n", 0, nullptr},
        {"*symbol blocksym4\n*pins 0\nport 9\n", msgInvalidBlockFormat, nullptr},
        {"*symbol blocksym4\n*pins 0\n", msgInvalidBlockFormat, nullptr},
        {"part 3 X 0 0 h\n", msgInvalidBlockFormat, nullptr},
    };
    int k = 0;
    for (const auto& c : cases) {
        const std::string name = "rec" + std::to_string(k++) + ".txt";
        sandbox.file(name, std::string("block 4 blocksym4 10 20 h\n") + c.body);
        zfile in(pathName(sandbox / name), "rt");
        char line[1024];
        int err = 0;
        // Takes in the "block 4 ..." header, whose values are then passed to forReading by hand.
        // The read below starts at the body.
        in.readLine(line, sizeof line, &err);
        block* b = block::forReading("blocksym4", point{10, 20}, 0, 0, 4);
        // Starts at -1, a value no row expects, so a read that forgets to set the message fails
        // the check.
        int message = -1;
        // Returns the first line it did not use, here "port 9", so that the page reader can go on
        // from there.
        char* next = b->read(&in, line, sizeof line, &message);
        EXPECT_EQ(c.message, message) << c.body;
        if (c.next) {
            ASSERT_NE(nullptr, next) << c.body;
            EXPECT_EQ(0, std::strncmp(c.next, next, std::strlen(c.next)));
        }
        // Just the first row has an attribute line. It sets REFDES alone, yet PKGREF has to change
        // from its default too.
        if (!c.message && std::strncmp(c.body, "a ", 2) == 0)
            EXPECT_STREQ("HB1", b->attributes->getValueById(ATTR_PKGREF)) << "PKGREF follows REFDES";
        delete b;
    }
    // Writing: the part body, the symbol record and the closing line.
    block* b = block::newBlock();
    b->itemId = 4;
    // The name in the block's header line and the name in the symbol record are stored separately,
    // so both are set.
    b->setSymbolName("blocksym4");
    b->privateSymbol()->name = "blocksym4";
    {
        // The inner braces destroy the file object before out.txt is read back.
        zfile out(pathName(sandbox / "out.txt"), "wt");
        EXPECT_EQ(0, b->write(&out, 0));
    }
    const std::string written = sandbox.read("out.txt");
    EXPECT_EQ(0u, written.find("block 4 blocksym4 0 0 h\n")) << written;
    EXPECT_NE(std::string::npos, written.find("PKGREF=HB?")) << written;
    EXPECT_NE(std::string::npos, written.find("*symbol blocksym4\n*pins 0\n*end blocksym\n")) << written;
    // With no writer installed, write must report the missing symbol definition rather than
    // succeed with a record that lacks it.
    setBlockSymbolRecords(nullptr);
    zfile none(pathName(sandbox / "none.txt"), "wt");
    EXPECT_EQ(msgNoSymbolDefinition, b->write(&none, 0)) << "no symbol writer: nothing half written";
    delete b;
    setBlockSymbolRecords(previous);
}

}  // namespace

#include "editor/model/conductors.h"
#include "editor/model/testing/capture.h"

namespace {

TEST_F(Blocks, WiresJoinPinsAndSegmentsAlongTheOutlineAreReported) {
    modeltest::testDesign design;
    page pg(0, &design, nullptr);
    modeltest::reportCapture capture;
    block* b = block::newBlock();
    b->itemId = 50;
    b->anchor = point{100, 100};
    // The symbol is 10 + 10 + 25 = 45, cut to 40 wide, so with the anchor at (100,100) the pins
    // lie at A (100,120), B (100,140) and Q (140,120). Both input pins fall inside the first
    // wire's span, not on its ends.
    b->buildSymbolFromPorts({{"A", 'i'}, {"B", 'i'}, {"Q", 'o'}});
    b->addToPage(&pg, 0);
    modeltest::pageBuilder builder(pg);
    // A wire running down the left edge through both input pins, and one away from the output.
    wire* along = builder.addWire(point{100, 110}, point{100, 150});
    wire* away = builder.addWire(point{b->pins[2].at.x, 120}, point{b->pins[2].at.x + 50, 120});
    // The result says whether anything was joined, not how many pins: this call joins two and
    // returns 1. The total of three junctions below is two from this wire and one from the other.
    EXPECT_EQ(1, b->connectPinsToWire(along, &pg));
    EXPECT_EQ(1, b->connectPinsToWire(away, &pg));
    EXPECT_EQ(0, b->connectPinsToWire(along, &pg)) << "pins already joined there";
    EXPECT_EQ(3, b->pinJunctions.count());
    // A and B share one stretch of wire lying on the block's edge, which yields a single message
    // for the pair. The wire leaving Q is not reported.
    EXPECT_EQ(msgBlockPinsTied, b->checkOutlineTies(&pg));
    ASSERT_EQ(1u, capture.messages.size());
    EXPECT_NE(std::string::npos,
              capture.messages[0].find("Pins 'A' and 'B' tied together by segment overlying block outline."))
        << capture.messages[0];
}

// The Change Pin dialog, answered by a script of names and exits.
class scriptedPinDialog : public blockPinDialogHook {
public:
    // One entry for each time the dialog is shown: the exit it returns and the name typed in, or
    // null to leave the pin's name as it is.
    std::vector<std::pair<int, const char*>> steps;
    size_t at = 0;
    int run(pindef* pin, blockSymbol*) override {
        // at() throws once the script runs out, so a dialog shown more often than planned fails
        // the test instead of looping.
        const auto& [exit, name] = steps.at(at++);
        if (name) pin->setName(name);
        return exit;
    }
};

TEST_F(Blocks, ChangePinRefusesDuplicateNamesAndCancelRestores) {
    modeltest::reportCapture capture;
    block* b = block::newBlock();
    b->buildSymbolFromPorts({{"A", 'i'}, {"B", 'i'}});
    scriptedPinDialog dialog;
    blockPinDialogHook* previous = setBlockPinDialog(&dialog);
    // "b" clashes with the other pin's "B", since case does not count. It is refused with a
    // message and the dialog comes up again, where "C" is accepted.
    dialog.steps = {{blockPinDialogHook::ok, "b"}, {blockPinDialogHook::ok, "C"}};
    EXPECT_EQ(1, b->editPin(0));
    EXPECT_EQ(std::vector<std::string>{"2903 b"}, capture.messages);
    EXPECT_STREQ("C", b->privateSymbol()->pins.pinAt(0)->getName());
    EXPECT_STREQ("C", b->pins[0].pinName());

    // The refused "B" has already been written into the pin when the dialog is cancelled. The old
    // name "C" therefore has to be restored, and the result is 0 for no change.
    dialog.steps = {{blockPinDialogHook::ok, "B"}, {blockPinDialogHook::cancel, nullptr}};
    dialog.at = 0;
    EXPECT_EQ(0, b->editPin(0));
    EXPECT_STREQ("C", b->privateSymbol()->pins.pinAt(0)->getName()) << "cancel puts the pin back";
    EXPECT_EQ(msgInvalidPinOffset, b->editPin(5));
    setBlockPinDialog(previous);
    delete b;
}

}  // namespace

namespace {

// Answers the setup dialog with a fixed exit and file name, and counts its runs so that a test can
// tell whether the user was asked.
class scriptedSetup : public blockSetupDialogHook {
public:
    int exit = ok;
    std::string file;
    int runs = 0;
    int run(blockSetupRec* record) override {
        ++runs;
        record->fileName = file;
        return exit;
    }
};

// Plays the design below a block. The ports to hand out are set by the test, and the two counters
// show whether each opened child is released again.
class childPorts : public subschematicHook {
public:
    std::vector<port> ports;
    int opened = 0, released = 0;
    int open(const std::string&, const std::string&, const std::string&, void** child) override {
        ++opened;
        *child = this;
        return 0;
    }
    // The handle is ignored because open returned this very object.
    int collectPorts(void*, std::vector<port>* out) override {
        *out = ports;
        return 0;
    }
    void release(void*) override { ++released; }
    void report(unsigned, const std::string&, int, int, int) override {}
};

TEST_F(Blocks, TheFirstDescentSetsTheBlockUpAndGeneratesItsSymbol) {
    modeltest::testDesign design;
    page pg(0, &design, nullptr);
    block* b = block::newBlock();
    b->itemId = 9;
    b->addToPage(&pg, 0);
    scriptedSetup setup;
    childPorts children;
    // The type 'x' is neither input nor output. Such a port is placed like a bidirectional one, on
    // the right after an empty row, which puts BUS at y 60 below COUNT[0:3] at y 20.
    children.ports = {{"RESET", 'i'}, {"COUNT[0:3]", 'o'}, {"BUS", 'x'}};
    blockSetupDialogHook* previousSetup = setBlockSetupDialog(&setup);
    subschematicHook* previousChildren = setSubschematicHook(&children);
    std::string path, view;

    setup.exit = blockSetupDialogHook::cancel;
    // A new block has no view, so it must ask for one. Cancelling ends the descent before any
    // child is opened.
    EXPECT_EQ(msgNoViews, b->descend(&pg, &path, &view));
    EXPECT_EQ(0, children.opened);

    setup.exit = blockSetupDialogHook::ok;
    setup.file = "counter.sch";
    // The first successful descent stores the file under the view DEFAULT, opens the child, builds
    // the pins from its ports and releases it.
    ASSERT_EQ(0, b->descend(&pg, &path, &view));
    EXPECT_EQ("DEFAULT", view);
    EXPECT_NE(std::string::npos, path.find("counter.sch")) << path;
    EXPECT_STREQ("counter.sch", b->privateSymbol()->viewValue("DEFAULT"));
    EXPECT_EQ(1, children.released);
    // The width is taken from the symbol itself, so this checks order, sides and rows rather than
    // the width rule.
    EXPECT_EQ("RESET@0,20 COUNT[0:3]@" + std::to_string(b->privateSymbol()->width) + ",20 BUS@" +
                  std::to_string(b->privateSymbol()->width) + ",60",
              layout(*b));

    // With its view the block goes down without asking.
    const int runs = setup.runs;
    ASSERT_EQ(0, b->descend(&pg, &path, &view));
    EXPECT_EQ(runs, setup.runs);
    EXPECT_EQ(1, children.opened) << "the symbol is generated once";

    // Set Up Block changes the file.
    setup.file = "other.sch";
    // Asks again even though the view is already set; a descent in the same state would not.
    EXPECT_EQ(0, b->setUp(&pg));
    EXPECT_STREQ("other.sch", b->privateSymbol()->viewValue("DEFAULT"));
    setBlockSetupDialog(previousSetup);
    setSubschematicHook(previousChildren);
}

// A family and implementation change goes down into the design behind the view the
// implementation names, else DEFAULT; a view without a file and a missing argument stop it.
TEST_F(Blocks, FamilyChangesGoDownThroughTheImplementationsView) {
    struct updatingChildren : childPorts {
        std::vector<std::string> opens, updates;
        int answer = 0;
        int open(const std::string& path, const std::string& a, const std::string& b, void** child) override {
            // Keeps the part after the last slash, so the expected names do not depend on the
            // sandbox folder. Without a slash, npos + 1 wraps to 0 and the whole path is kept.
            opens.push_back(path.substr(path.find_last_of('/') + 1));
            return childPorts::open(path, a, b, child);
        }
        int updateSymbolOnAllPages(void*, const std::string& impl, const std::string& family, int below,
                                   int save) override {
            // Joins the arguments into one string, so the two flags at the end read "11" when both
            // are 1.
            updates.push_back(impl + " " + family + " " + std::to_string(below) + std::to_string(save));
            return answer;
        }
    } children;
    subschematicHook* previous = setSubschematicHook(&children);
    std::unique_ptr<block> b(block::newBlock());
    b->privateSymbol()->setView("DEFAULT", "top.sch");
    b->privateSymbol()->setView("FAST", "fast.sch");
    // A view whose value is "*" has no file behind it. Choosing it ends the update with 0 and
    // opens nothing, and it does not fall back to DEFAULT.
    b->privateSymbol()->setView("GATES", "*");
    // An arbitrary value that must come back unchanged, which shows that the child's answer is
    // passed up.
    children.answer = 7;
    const struct {
        const char* impl;
        const char* family;
        int result;
        const char* opened;  // "" none
    } cases[] = {
        {"FAST", "XC", 7, "fast.sch"}, {"OTHER", "XC", 7, "top.sch"}, {"GATES", "XC", 0, ""},
        {nullptr, "XC", -1, ""},       {"FAST", nullptr, -1, ""},
    };
    for (const auto& c : cases) {
        children.opens.clear();
        children.updates.clear();
        // The counter runs on through all rows, so the check compares it with its value before the
        // call.
        const int released = children.released;
        EXPECT_EQ(c.result, b->updateSymbolBelow(c.impl, c.family, 1)) << (c.impl ? c.impl : "-");
        if (*c.opened) {
            EXPECT_EQ(std::vector<std::string>{c.opened}, children.opens);
            // The implementation asked for is passed down unchanged, even where DEFAULT supplied
            // the file: "OTHER XC 11" goes to top.sch.
            EXPECT_EQ(std::vector<std::string>{std::string(c.impl) + " XC 11"}, children.updates);
            EXPECT_EQ(released + 1, children.released);
        } else {
            EXPECT_TRUE(children.opens.empty());
        }
    }
    // A plain part passes nothing down.
    part plain;
    EXPECT_EQ(0, plain.updateSymbolBelow("FAST", "XC", 1));
    setSubschematicHook(previous);
}

}  // namespace

// Deleting a pin in a later step changes the junctions of later pins through new junctions of
// that step: undo finds the old ones naming the old indexes, redo the renumbered ones.
TEST_F(Blocks, UndoOfAPinDeletionRestoresTheJunctionsOfLaterPins) {
    modeltest::testDesign design;
    pageLocation where;
    page pg(0, &design, &where);
    block* b = nullptr;
    wire* w = nullptr;
    {
        pageEditScope scope(&pg);
        // Everything between begin and commit forms one undo step. The block is created in this
        // step and the pin deleted in a second one, so that one undo takes back the deletion
        // alone.
        scope.begin();
        b = block::newBlock();
        b->itemId = 5;
        b->buildSymbolFromPorts({{"A", 'i'}, {"B", 'i'}, {"C", 'i'}});
        b->addToPage(&pg, 0);
        modeltest::pageBuilder builder(pg);
        w = builder.addWire(point{-50, 20}, point{0, 20});
        // Starts at 1 so that A has no junction. Deleting A then removes none and has to renumber
        // both that exist.
        for (int i = 1; i < 3; ++i) {
            auto* j = new junction;
            j->anchor = b->pins[i].at;
            j->addConnection(0, b, i, -1);
            j->addConnection(1, w, 0, -1);
            b->addJunction(j);
            w->addJunction(j);
            pg.addJunction(j);
        }
        scope.commit();
    }
    // Lists the pin indexes that the block's junctions name, in the order of the block's list, and
    // marks a junction that is not on the page with "(parked)". An expected "1 2 " therefore also
    // proves that both junctions are live.
    auto pinsNamed = [&pg](block* blk) {
        std::string out;
        for (list2pNode* n = blk->pinJunctions.head; n; n = n->next) {
            auto* j = static_cast<junction*>(n->data);
            list2pPos pos = nullptr;
            const bool onPage = pg.junctions.find(j, pos) != 0;
            for (int k = 0; k < blk->pinCount; ++k)
                if (j->connectsPin(blk, k, nullptr)) out += std::to_string(k) + (onPage ? " " : "(parked) ");
        }
        return out;
    };
    ASSERT_EQ("1 2 ", pinsNamed(b));
    block* v = nullptr;
    {
        pageEditScope scope(&pg);
        scope.begin();
        // The deletion is made on the new version v, while b stays as it was for undo to bring
        // back. Calling deletePin on b would change the very state that undo needs.
        v = static_cast<block*>(b->makeNewVersion(&pg));
        ASSERT_NE(nullptr, v);
        ASSERT_EQ(2, v->pinJunctions.count());
        ASSERT_EQ(0, v->deletePin(0, &pg));
        ASSERT_EQ(2, v->pinJunctions.count());
        auto* first = static_cast<junction*>(v->pinJunctions.head->data);
        // The junctions in the new version's list must name v. One still naming b would tie the
        // live wire to the block kept for history.
        EXPECT_EQ(v, first->side[0].item);
        scope.commit();
    }
    EXPECT_EQ("0 1 ", pinsNamed(v));
    EXPECT_EQ(1, pg.undo());
    pg.commitStep();
    // The pointer b is still good here because undo brings back the same object, with its three
    // pins.
    EXPECT_EQ(3, b->pinCount);
    EXPECT_EQ("1 2 ", pinsNamed(b)) << "undo brings back the junctions naming B and C as 1 and 2";
    EXPECT_EQ(1, pg.redo());
    pg.commitStep();
    EXPECT_EQ("0 1 ", pinsNamed(v));
}

namespace {

// The outline is drawn in the pen of the symbols' layer (the selection's when selected), whatever
// pen the device held before: a white pen left by the last item drew the block invisibly.
TEST(BlockOutline, DrawsInTheLayersPenNotTheDevicesLastOne) {
    std::unique_ptr<block> b(block::newBlock());
    recordingDevice dev;
    // Sets up the state that used to matter: a drawing routine that leaves the pen alone would use
    // this white one.
    dev.setPenColor(RGB(255, 255, 255));
    for (const auto& [mode, layer] : {std::pair<int, int>{symdef::drawNormal, LAYER_SYMBOLS},
                                      std::pair<int, int>{symdef::drawSelected, LAYER_SELECTION}}) {
        dev.clear();
        // A new block is 40 wide and 100 high, so placed at (100,200) its outline is recorded as
        // "rect 100 200 140 300".
        b->privateSymbol()->drawPlaced(&dev, point{100, 200}, 0, 0, mode, 0);
        char pen[32];
        std::snprintf(pen, sizeof pen, "pen %06X", static_cast<unsigned>(theLayers().layer(layer).info.LineColor));
        const std::string calls = dev.text();
        const std::size_t penAt = calls.find(pen), rectAt = calls.find("rect 100 200 140 300");
        ASSERT_NE(rectAt, std::string::npos) << calls;
        // The pen has to be set before the rectangle is drawn. A pen that was never set is caught
        // too: find then gives npos, the largest value, which is not below rectAt.
        EXPECT_LT(penAt, rectAt) << "mode " << mode << ":\n" << calls;
    }
}

}  // namespace
