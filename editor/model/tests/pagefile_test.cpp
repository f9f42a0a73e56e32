// The page's file section: a page holding every item kind written, read and written again byte for
// byte (against a golden file), the recovery of damaged and changed pages, temporary page files,
// the header scan and the reader of parts and ports alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <strings.h>
#include <sys/stat.h>

#include <map>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/zfile.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/editcommand.h"
#include "editor/model/itemsupport.h"
#include "editor/model/heldjunction.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/pageshed.h"
#include "editor/model/schgraph.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefilefixture.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/model/textbox.h"
#include "runtime/filequeries.h"
#include "testsupport/sandbox.h"

using modeltest::addCopper;
using modeltest::fileDesign;
using modeltest::fillEveryKind;
using modeltest::testSymbol;
using testsupport::SandboxTest;

namespace {

int visibleCount(const pageItemList& list) { return list.count(); }

class PageFile : public SandboxTest {
protected:
    fileDesign design;

    // The page written into a sandbox file; its text.
    std::string writePage(page& pg, const char* name = "page.sch", int* status = nullptr) {
        const std::string path = sandbox / name;
        long length = -1;
        {
            zfile out(pathName(path), "w+b");
            const int rc = pg.write(&out, &length);
            if (status) *status = rc;
            out.close();
        }
        std::string text = sandbox.read(name);
        if (status && *status == 0) EXPECT_EQ(static_cast<long>(text.size()), length);
        return text;
    }

    // A page read from the text (whole file as one record); the read's answer in *status.
    std::unique_ptr<page> readPage(const std::string& text, pageLocation& where, std::unique_ptr<zfile>& file,
                                   int* status, const char* name = "in.sch") {
        file = std::make_unique<zfile>(pathName(sandbox.file(name, text)), "rb");
        where.setFile(file.get(), 0, static_cast<long>(text.size()));
        auto pg = std::make_unique<page>(0, &design, &where);
        *status = pg->read();
        return pg;
    }
};

const std::string emptyPage = "*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n@junction\n@attributes\n@graphics\n";

TEST_F(PageFile, EveryItemKindMatchesTheGoldenFileAndRoundTripsByteForByte) {
    pageLocation where;
    where.number = 1;
    page pg(0, &design, &where);
    pg.sheetLetter = 'A';
    pg.unitLetter = 'i';
    fillEveryKind(pg, design);
    int status = -1;
    const std::string first = writePage(pg, "first.sch", &status);
    ASSERT_EQ(0, status);
    const std::string golden = testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/pagefile/everykind.sch");
    EXPECT_EQ(golden, first);

    std::unique_ptr<zfile> file;
    pageLocation back;
    back.number = 1;
    auto read = readPage(first, back, file, &status);
    EXPECT_EQ(0, status) << ::testing::PrintToString(design.reports);
    EXPECT_EQ(PAGE_READ, read->state);
    EXPECT_EQ(2, visibleCount(read->parts));  // the part and the block
    EXPECT_EQ(1, visibleCount(read->ports));
    EXPECT_EQ(1, visibleCount(read->markers));
    EXPECT_EQ(1, visibleCount(read->viewPoints));
    EXPECT_EQ(1, visibleCount(read->annotations));
    EXPECT_EQ(3, visibleCount(read->wires));
    EXPECT_EQ(1, visibleCount(read->buses));
    EXPECT_EQ(3, visibleCount(read->junctions));
    EXPECT_EQ(2, visibleCount(read->graphics));
    EXPECT_EQ(1, design.hasPartsMark);

    // The junction is bound to the part's pin "2" and the whole wire, and both know it.
    jctsIter jit(&read->junctions);
    junction* j = jit.first();
    ASSERT_NE(nullptr, j);
    partiter pit(&read->parts);
    part* r1 = pit.first();
    cuiter wit(&read->wires);
    copper* w = wit.first();
    EXPECT_EQ(r1, j->side[0].item);
    EXPECT_EQ(w, j->side[1].item);
    ASSERT_NE(nullptr, j->side[0].conns);
    EXPECT_EQ(1, j->side[0].conns->connAt(0)->pin);
    EXPECT_EQ(0, j->side[0].textCount());
    EXPECT_EQ(1, r1->pinJunctions.count());
    EXPECT_EQ(1, w->junctionList.count());
    // The port's junction names its pin, the bus junction its member D3.
    junction* atPort = jit.next();
    junction* atBus = jit.next();
    ASSERT_NE(nullptr, atBus);
    EXPECT_EQ(0, atPort->side[0].conns->connAt(0)->pin);
    EXPECT_EQ(3, atBus->side[0].conns->connAt(0)->signal);

    // The text box came back whole.
    graphiter git(&read->graphics);
    git.first();
    auto* tb = dynamic_cast<textbox*>(git.next()->prim);
    ASSERT_NE(nullptr, tb);
    EXPECT_EQ("Two lines\r\nof\ttext", tb->body);

    EXPECT_EQ(first, writePage(*read, "second.sch"));
}

// The relinking finds a junction's items by id through an array over the page's ids, or, for ids
// spread wider than the page's items, through the items sorted by id: under either the junctions
// bind to the same items and the page writes back the same bytes, and of two wires that share an
// id the first in the page's order is the one found.
// Record lines of one blank between fields are read where they stand; the same page with a tab
// after each record line's letter takes the general reading. Both pages read alike, with the same
// answer, and write back the same bytes, also where a line has more fields than it needs or a
// field out of the usual shape.
TEST_F(PageFile, RecordLinesOfTheUsualShapeReadAsTheSameLinesWithWiderBlanks) {
    const std::string golden = testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/pagefile/everykind.sch");
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = golden;
        const std::size_t at = text.find(from);
        EXPECT_NE(std::string::npos, at) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string pages[] = {
        golden,
        edited("w 7\n", "w 7 more\n"),
        edited("s 110 100 200 100 8\n", "s 110 100 200 100 8 more\n"),
        edited("s 110 100 200 100 8\n", "s 110 100 200 100 -8\n"),
        edited("s 110 100 200 100 8\n", "s 110 100 200 100 4294967295\n"),
        edited("j 110 100\n", "j 110 100 more\n"),
        edited("+ p 1 2\n", "+ p 1 2 more\n"),
        edited("b 9\n", "b 9 more\n"),
    };
    // A tab after the letter of each record line of the sections read here.
    const auto widened = [](const std::string& text) {
        std::string out;
        bool inRecords = false;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            std::string line = text.substr(at, end - at);
            if (line[0] == '@') inRecords = line != "@graphics\n";
            else if (inRecords && line.size() > 2 && line[1] == ' ' && std::strchr("ajswb+", line[0]))
                line.insert(1, "\t");
            out += line;
            at = end;
        }
        return out;
    };
    int index = 0;
    for (const std::string& text : pages) {
        std::string written[2];
        int statuses[2] = {-1, -1};
        std::size_t reports[2] = {0, 0};
        const std::string texts[2] = {text, widened(text)};
        EXPECT_NE(texts[0], texts[1]);
        for (int k = 0; k < 2; ++k) {
            std::unique_ptr<zfile> file;
            pageLocation where;
            where.number = 1;
            const std::size_t before = design.reports.size();
            auto read = readPage(texts[k], where, file, &statuses[k], k ? "wide.sch" : "usual.sch");
            reports[k] = design.reports.size() - before;
            written[k] = writePage(*read, k ? "wide-out.sch" : "usual-out.sch");
        }
        EXPECT_EQ(statuses[1], statuses[0]) << index;
        EXPECT_EQ(reports[1], reports[0]) << index;
        EXPECT_EQ(written[1], written[0]) << index;
        if (index == 0) EXPECT_EQ(golden, written[0]);
        ++index;
    }
}

TEST_F(PageFile, JunctionsBindWhateverTheIdsOfThePage) {
    const struct {
        const char* why;
        std::uint32_t (*id)(std::uint32_t);
    } schemes[] = {
        {"as made", [](std::uint32_t id) { return id; }},
        {"far from zero", [](std::uint32_t id) { return id + 3000000000u; }},
        {"spread wide", [](std::uint32_t id) { return id * 100003u + 7u; }},
    };
    for (const auto& scheme : schemes) {
        for (const bool shared : {false, true}) {
            SCOPED_TRACE(std::string(scheme.why) + (shared ? ", two wires of one id" : ""));
            pageLocation where;
            where.number = 1;
            page pg(0, &design, &where);
            pg.sheetLetter = 'A';
            fillEveryKind(pg, design);
            for (pageItemList* list : std::initializer_list<pageItemList*>{&pg.parts, &pg.ports, &pg.markers,
                                                                           &pg.viewPoints, &pg.annotations}) {
                pageItemListIter it(*list);
                for (schitem* item = it.first(); item; item = it.next()) item->itemId = scheme.id(item->itemId);
            }
            std::vector<copper*> wires;
            for (culist* list : std::initializer_list<culist*>{&pg.wires, &pg.buses}) {
                cuiter it(list);
                for (copper* c = it.first(); c; c = it.next()) {
                    c->itemId = scheme.id(c->itemId);
                    if (list == &pg.wires) wires.push_back(c);
                }
            }
            ASSERT_GE(wires.size(), 2u);
            // The last wire takes the first one's id: its junctions name that id.
            if (shared) wires.back()->itemId = wires.front()->itemId;
            int status = -1;
            const std::string first = writePage(pg, "first.sch", &status);
            ASSERT_EQ(0, status);

            std::unique_ptr<zfile> file;
            pageLocation back;
            back.number = 1;
            auto read = readPage(first, back, file, &status);
            EXPECT_EQ(0, status) << ::testing::PrintToString(design.reports);
            std::vector<copper*> readWires;
            cuiter wit(&read->wires);
            for (copper* c = wit.first(); c; c = wit.next()) readWires.push_back(c);
            ASSERT_EQ(wires.size(), readWires.size());
            // Every junction is bound on both sides, to an item of the id its record names, and a
            // wire side to the first wire of that id.
            jctsIter jit(&read->junctions);
            int junctions = 0;
            for (junction* j = jit.first(); j; j = jit.next(), ++junctions) {
                for (const junctionSide& sd : j->side) {
                    ASSERT_NE(nullptr, sd.item);
                    EXPECT_EQ(sd.itemId, sd.item->itemId);
                    if (sd.kind == 'w' && shared && sd.itemId == wires.front()->itemId)
                        EXPECT_EQ(readWires.front(), sd.item);
                }
            }
            EXPECT_EQ(3, junctions);
            if (!shared) EXPECT_EQ(first, writePage(*read, "again.sch"));
        }
    }
}

TEST_F(PageFile, EmptyPageWritesTheSixSectionsAndReadsBackClean) {
    pageLocation where;
    where.number = 1;
    page pg(0, &design, &where);
    pg.sheetLetter = 'A';
    pg.unitLetter = 'i';
    EXPECT_EQ(emptyPage, writePage(pg));
    std::unique_ptr<zfile> file;
    pageLocation back;
    int status = -1;
    auto read = readPage(emptyPage, back, file, &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(PAGE_READ, read->state);
    EXPECT_TRUE(design.reports.empty());
}

TEST_F(PageFile, HeaderLettersAndKeywordsReadAsTheirFileForms) {
    struct row {
        const char* text;
        int unit;
        int sheet;
        int result;
    } rows[] = {
        {"*page 3 7 1100 850 mZ\n@parts\n", 'm', 'A', 0},
        {"*PAGE 1 0 0 0 ic\n@PARTS and more\n@Ports\n", 'i', 'c', 0},
        {"*page 1 0 0 0 iX\n", 'i', 'X', 0},
    };
    for (const row& r : rows) {
        design.reports.clear();
        std::unique_ptr<zfile> file;
        pageLocation where;
        int status = -1;
        auto pg = readPage(r.text, where, file, &status);
        EXPECT_EQ(r.result, status) << r.text;
        EXPECT_EQ(r.unit, pg->unitLetter) << r.text;
        EXPECT_EQ(r.sheet, pg->sheetLetter) << r.text;
        EXPECT_TRUE(design.reports.empty()) << r.text << ::testing::PrintToString(design.reports);
    }
    std::unique_ptr<zfile> file;
    pageLocation where;
    int status = -1;
    auto pg = readPage("*page 3 7 1100 850 mZ\n", where, file, &status);
    EXPECT_EQ(7, pg->reserved);
    EXPECT_EQ(1100, pg->ownWidth);
    EXPECT_EQ(850, pg->ownHeight);
}

// A page record with the part R1 (pins 1 and 2) joined at pin 2 to wire 2.
std::string partAndWire(const char* symbolName, const char* pinName) {
    return std::string("*page 1 0 0 0 iA\n@ports\n@parts\npart 1 ") + symbolName +
           " 100 100 h\na 0 ap 13 0 0 0 hln 100 REFDES=R1\n@conn\nw 2\ns 110 100 200 100 3\n@junction\nj 110 100\n+ p "
           "1 " +
           pinName + "\n+ w 2\n@attributes\n@graphics\n";
}

TEST_F(PageFile, MissingSymbolStandsInAsUnknownAndTheSaveIsRefused) {
    std::unique_ptr<zfile> file;
    pageLocation where;
    int status = -1;
    auto pg = readPage(partAndWire("GONE", "2"), where, file, &status);
    EXPECT_EQ(msgSymbolsNotFound, status);
    EXPECT_EQ(1, design.reported(msgSymbolMissing));
    EXPECT_NE(0, pg->state & PAGE_PROBLEMS);
    EXPECT_EQ(0, pg->state & PAGE_MODIFIED);
    partiter it(&pg->parts);
    part* p = it.first();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(design.findSymbol("UNKNOWN"), p->symbolDef());
    EXPECT_STREQ("GONE", p->getSymbolName());

    // Saving is refused, and nothing is written or attached.
    long length = -1;
    zfile out(pathName(sandbox / "out.sch"), "w+b");
    EXPECT_EQ(msgUnknownSymbolsOnPage, pg->write(&out, &length));
    EXPECT_EQ(0, length);
    EXPECT_EQ(msgUnknownSymbolsOnPage, pg->write(nullptr, &length));
    EXPECT_FALSE(where.hasTempFile());
    EXPECT_EQ(0, design.attachCalls);

    // Once the stand-in is deleted the page saves.
    pg->removePart(p);
    delete p;
    EXPECT_EQ(0, pg->write(&out, &length));
}

// R1 (pins 1 and 2) joined at pin 1 to wire 4 and at pin 2 to wire 2; the second junction names
// the pin given.
std::string partAndTwoWires(const char* secondPin) {
    return std::string("*page 1 0 0 0 iA\n@ports\n@parts\npart 1 R 100 100 h\na 0 ap 13 0 0 0 hln 100 REFDES=R1\n") +
           "@conn\nw 2\ns 110 100 200 100 3\nw 4\ns 0 100 90 100 5\n@junction\nj 90 100\n+ p 1 1\n+ w 4\nj 110 100\n+ "
           "p 1 " +
           secondPin + "\n+ w 2\n@attributes\n@graphics\n";
}

// A junction naming a pin the symbol does not have (its library renamed the pin): the part's other
// pin stays joined, the one connection is reported with the part and the pin, and its record is
// kept in the file as read until its wire goes. Reading changed nothing, so the page is unmodified.
TEST_F(PageFile, AJunctionToAVanishedPinIsKeptInTheFileAndThePartsOtherPinsStayJoined) {
    std::unique_ptr<zfile> file;
    pageLocation where;
    int status = -1;
    auto pg = readPage(partAndTwoWires("7"), where, file, &status);
    EXPECT_EQ(msgInvalidConnections, status);
    ASSERT_EQ(1, design.reported(msgPinNotFound));
    EXPECT_EQ(0, design.reported(msgReconnecting));
    EXPECT_EQ(0, design.reported(msgInvalidConnections));  // the pin message said it
    bool named = false;
    for (const std::string& r : design.reports) named = named || r.find("pin 7 of R1 (symbol R)") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(0, pg->state & PAGE_MODIFIED);
    EXPECT_EQ(1, visibleCount(pg->junctions));
    part* r1 = partiter(&pg->parts).first();
    EXPECT_EQ(1, r1->pinJunctions.count()) << "pin 1 is still joined";
    cuiter wit(&pg->wires);
    EXPECT_EQ(0, wit.first()->junctionList.count());
    EXPECT_EQ(1, wit.next()->junctionList.count());

    const std::string held = "j 110 100\n+ p 1 7\n+ w 2\n";
    const std::string text = writePage(*pg);
    EXPECT_NE(std::string::npos, text.find("j 90 100\n+ p 1 1\n+ w 4\n")) << text;
    EXPECT_NE(std::string::npos, text.find(held)) << text;

    // Written and read again, the record is held again, once.
    std::unique_ptr<zfile> againFile;
    pageLocation againWhere;
    auto again = readPage(text, againWhere, againFile, &status, "again.sch");
    EXPECT_EQ(1u, heldJunctionsOf(*again).size());
    EXPECT_EQ(1, visibleCount(again->junctions));

    // The wire deleted, or moved off the point, the connection goes with it.
    copper* w2 = cuiter(&pg->wires).first();
    static_cast<segment*>(w2->segments.head->data)->anchor = point{120, 100};
    EXPECT_EQ(std::string::npos, writePage(*pg).find(held));
}

// A part whose symbol changes to one with other pins (its library written again under an open
// design): a pin whose name the new symbol has at the same point stays joined; a connection of a
// pin the new symbol lacks, or has at another point, is reported with the part and the pin and its
// record kept in the file as the old symbol wrote it.
TEST_F(PageFile, ASymbolChangeKeepsPinsJoinedByNameAndHoldsTheOthersInTheFile) {
    struct row {
        const char* symbol;
        const char* secondPin;
        int secondX;
        int joined;
        std::size_t held;
    } rows[] = {
        {"R_SAME", "2", 10, 2, 0},
        {"R_RENAMED", "B", 10, 1, 1},
        {"R_MOVED", "2", 20, 1, 1},
    };
    for (const row& r : rows) {
        modeltest::reportCapture capture;
        std::unique_ptr<zfile> file;
        pageLocation where;
        int status = -1;
        auto pg = readPage(partAndTwoWires("2"), where, file, &status);
        ASSERT_EQ(0, status) << r.symbol;
        testSymbol* next = design.add(r.symbol, 'p');
        next->addPin("1", -10, 0);
        next->addPin(r.secondPin, r.secondX, 0);
        part* r1 = partiter(&pg->parts).first();
        ASSERT_EQ(0, r1->changeSymbol(pg.get(), "R", next, 1, nullptr)) << r.symbol;

        EXPECT_EQ(r.joined, r1->pinJunctions.count()) << r.symbol;
        EXPECT_EQ(r.held, heldJunctionsOf(*pg).size()) << r.symbol;
        int reported = 0;
        for (const std::string& m : capture.messages)
            if (m.find(std::to_string(msgPinNotFound) + " pin 2 of R1 (symbol R)") == 0) ++reported;
        EXPECT_EQ(static_cast<int>(r.held), reported) << r.symbol;
        const std::string text = writePage(*pg);
        EXPECT_NE(std::string::npos, text.find("j 90 100\n+ p 1 1\n+ w 4\n")) << r.symbol << text;
        EXPECT_NE(std::string::npos, text.find("j 110 100\n+ p 1 2\n+ w 2\n")) << r.symbol << text;
        EXPECT_EQ(std::string::npos, text.find("+ p 1 B")) << r.symbol << text;
    }
}

TEST_F(PageFile, JunctionsBindByIdAndKind) {
    struct row {
        const char* junction;
        int result;
        unsigned message;
    } rows[] = {
        {"j 110 100\n+ p 1 2\n+ w 2\n", 0, 0},
        {"j 110 100\n+ p 1 2\n+ w 99\n", msgInvalidConnections, msgInvalidConnections},  // no such wire
        {"j 110 100\n+ p 1 1\n+ w 2\n", msgInvalidConnections, msgPinRenamed},           // pin 2 lies there
        {"j 150 100\n+ p 1 2\n+ w 2\n", msgInvalidConnections, msgPinMoved},             // no pin lies there
        {"j 110 100\n+ w 2\n+ w 2\n", 0, 0},
        {"j 110 100\n+ n NET1\n+ w 2\n", msgInvalidConnections, msgInvalidConnections},  // no item
    };
    for (const row& r : rows) {
        design.reports.clear();
        std::string text = partAndWire("R", "2");
        const auto at = text.find("j 110 100");
        text = text.substr(0, at) + r.junction + "@attributes\n@graphics\n";
        std::unique_ptr<zfile> file;
        pageLocation where;
        int status = -1;
        auto pg = readPage(text, where, file, &status);
        EXPECT_EQ(r.result, status) << r.junction;
        if (r.message) EXPECT_EQ(1, design.reported(r.message)) << r.junction;
        cuiter wit(&pg->wires);
        if (std::string(r.junction).find("+ w 2\n+ w 2") != std::string::npos) {
            // Both sides on one wire: the wire lists the junction once.
            EXPECT_EQ(1, wit.first()->junctionList.count());
        }
    }
}

// A page of more parts, wires and junctions than the reader gathers in one block, with ids close
// together or spread wide, and a marker and a view point read ahead of the parts with the first
// part's id: every junction binds to the part and the wire its record names, a part before a
// marker or view point of its id.
TEST_F(PageFile, JunctionsOfALargePageBindToThePartAndWireTheyName) {
    using idScheme = std::uint32_t (*)(std::uint32_t);
    const idScheme asMade = [](std::uint32_t id) { return id; };
    const idScheme spread = [](std::uint32_t id) { return id * 100003u + 7u; };
    const struct {
        const char* why;
        int parts;
        idScheme id;
        bool shared;
    } rows[] = {
        {"a few, ids as made", 3, asMade, false},
        {"a few, a marker and a view point of the first part's id", 3, asMade, true},
        {"a few, ids spread, a marker and a view point of the first part's id", 3, spread, true},
        {"more than a block, ids as made", 5000, asMade, false},
        {"more than a block, ids spread, a marker and a view point of the first part's id", 5000, spread, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        design.reports.clear();
        const auto id = [&](int n) { return std::to_string(r.id(static_cast<std::uint32_t>(n))); };
        const auto x = [](int i, int offset) { return std::to_string(100 + 200 * i + offset); };
        std::string text = "*page 1 0 0 0 iA\n@ports\n@parts\n";
        if (r.shared) {
            text += "part " + id(1) + " MARKER 300 300 h\na 0 s 0 0 0 0 hln 100 MARKERTYPE=NODE\n";
            text += "part " + id(1) + " VIEWPOINT 350 300 h\na 0 s 0 0 0 0 hln 100 MARKERTYPE=VIEWPOINT\n";
        }
        for (int i = 0; i < r.parts; ++i)
            text += "part " + id(3 * i + 1) + " R " + x(i, 0) + " 100 h\na 0 ap 13 0 0 0 hln 100 REFDES=R" +
                    std::to_string(i + 1) + "\n";
        text += "@conn\n";
        for (int i = 0; i < r.parts; ++i)
            text += "w " + id(3 * i + 2) + "\ns " + x(i, 10) + " 100 " + x(i, 100) + " 100 " + id(3 * i + 3) + "\n";
        text += "@junction\n";
        for (int i = 0; i < r.parts; ++i)
            text += "j " + x(i, 10) + " 100\n+ p " + id(3 * i + 1) + " 2\n+ w " + id(3 * i + 2) + "\n";
        text += "@attributes\n@graphics\n";

        std::unique_ptr<zfile> file;
        pageLocation where;
        int status = -1;
        auto pg = readPage(text, where, file, &status);
        ASSERT_EQ(0, status) << ::testing::PrintToString(design.reports);
        EXPECT_EQ(r.shared ? 1 : 0, visibleCount(pg->markers));
        EXPECT_EQ(r.shared ? 1 : 0, visibleCount(pg->viewPoints));
        std::map<std::uint32_t, schitem*> partsById, wiresById;
        partiter pit(&pg->parts);
        for (part* p = pit.first(); p; p = pit.next()) partsById[p->itemId] = p;
        cuiter wit(&pg->wires);
        for (copper* c = wit.first(); c; c = wit.next()) wiresById[c->itemId] = c;
        ASSERT_EQ(static_cast<std::size_t>(r.parts), partsById.size());
        ASSERT_EQ(static_cast<std::size_t>(r.parts), wiresById.size());
        jctsIter jit(&pg->junctions);
        int i = 0;
        for (junction* j = jit.first(); j; j = jit.next(), ++i) {
            ASSERT_LT(i, r.parts);
            EXPECT_EQ(partsById[r.id(static_cast<std::uint32_t>(3 * i + 1))], j->side[0].item) << i;
            EXPECT_EQ(wiresById[r.id(static_cast<std::uint32_t>(3 * i + 2))], j->side[1].item) << i;
        }
        EXPECT_EQ(r.parts, i);
    }
}

// Parts of symbols whose names share a first letter or a length, read in turn, each take their own
// symbol: the page reader holds the symbols it met last by name.
TEST_F(PageFile, PartsOfLikeNamedSymbolsTakeTheirOwn) {
    const char* names[] = {"R", "R2", "RA", "RB", "R", "RB", "R2", "RA", "Q2", "R"};
    for (const char* name : {"R2", "RA", "RB", "Q2"}) design.add(name, 'p');
    std::string text = "*page 1 0 0 0 iA\n@ports\n@parts\n";
    int id = 1;
    for (const char* name : names) {
        text += "part " + std::to_string(id) + " " + name + " " + std::to_string(100 * id) +
                " 100 h\na 0 ap 13 0 0 0 hln 100 REFDES=X" + std::to_string(id) + "\n";
        ++id;
    }
    text += "@conn\n@junction\n@attributes\n@graphics\n";
    std::unique_ptr<zfile> file;
    pageLocation where;
    int status = -1;
    auto pg = readPage(text, where, file, &status);
    ASSERT_EQ(0, status);
    std::size_t read = 0;
    partiter it(&pg->parts);
    for (part* p = it.first(); p; p = it.next(), ++read) {
        ASSERT_LT(read, std::size(names));
        EXPECT_STREQ(names[read], p->getSymbolName());
        EXPECT_EQ(design.findSymbol(names[read]), p->symbolDef()) << read << " " << names[read];
    }
    EXPECT_EQ(std::size(names), read);
}

// A pin connection binds when the pin it names is the first shown pin at the junction's point: a
// hidden pin there is passed over, and another pin lying there before it means the pin was renamed.
TEST_F(PageFile, APinConnectionBindsToTheFirstShownPinAtItsPoint) {
    testSymbol* twins = design.add("TWINS", 'p');
    twins->addPin("A", 10, 0);
    twins->addPin("B", 10, 0);
    testSymbol* veiled = design.add("VEILED", 'p');
    veiled->addPin("H", 10, 0)->hidden = 1;
    veiled->addPin("V", 10, 0);
    testSymbol* alone = design.add("ALONE", 'p');
    alone->addPin("X", -10, 0);
    alone->addPin("H", 10, 0)->hidden = 1;
    const struct {
        const char* symbol;
        const char* pin;
        unsigned message;  // 0: the connection binds
    } rows[] = {
        {"TWINS", "A", 0},           {"TWINS", "b", msgPinRenamed},   // A lies there first
        {"VEILED", "V", 0},          {"VEILED", "H", msgPinRenamed},  // V is the pin shown there
        {"ALONE", "H", msgPinMoved},                                  // no shown pin lies there
        {"ALONE", "X", msgPinMoved},
    };
    for (const auto& r : rows) {
        design.reports.clear();
        std::unique_ptr<zfile> file;
        pageLocation where;
        int status = -1;
        auto pg = readPage(partAndWire(r.symbol, r.pin), where, file, &status);
        const std::string label = std::string(r.symbol) + " " + r.pin;
        EXPECT_EQ(r.message ? msgInvalidConnections : 0, status) << label;
        if (r.message) EXPECT_EQ(1, design.reported(r.message)) << label;
        part* p = partiter(&pg->parts).first();
        ASSERT_NE(nullptr, p) << label;
        EXPECT_EQ(r.message ? 0 : 1, p->pinJunctions.count()) << label;
    }
}

// The dot of a junction read shows where more than two ends meet: its pin, and the wire's ends and
// other junctions at the point, a segment passing through it counting as two. The wire is found
// at the point by the first of its segments that holds it.
TEST_F(PageFile, AJunctionReadShowsItsDotWhereMoreThanTwoEndsMeet) {
    const std::string r1 = "part 1 R 100 100 h\na 0 ap 13 0 0 0 hln 100 REFDES=R1\n";
    const std::string r5 = "part 5 R 120 100 h\na 0 ap 13 0 0 0 hln 100 REFDES=R2\n";
    const std::string pinOnWire = "j 110 100\n+ p 1 2\n+ w 2\n";
    struct row {
        const char* name;
        std::string parts, segments, junctions;
        int status;
        int dotHidden;  // of the junctions at (110, 100)
    } rows[] = {
        {"a pin on a wire's end", r1, "s 110 100 200 100 3\n", pinOnWire, 0, 1},
        {"a pin on the middle of a segment", r1, "s 110 50 110 150 3\n", pinOnWire, 0, 0},
        {"a pin where two segments end", r1, "s 110 100 200 100 3\ns 110 100 110 200 4\n", pinOnWire, 0, 0},
        {"a segment elsewhere, then one through the point", r1, "s 300 300 400 300 3\ns 110 50 110 150 4\n", pinOnWire,
         0, 0},
        {"a segment ending at the point, then one through it", r1, "s 110 100 200 100 3\ns 110 50 110 150 4\n",
         pinOnWire, 0, 1},
        {"two pins on one wire end", r1 + r5, "s 110 100 200 100 3\n", pinOnWire + "j 110 100\n+ p 5 1\n+ w 2\n", 0, 0},
        {"a failed junction beside", r1, "s 110 50 110 150 3\n", "j 300 300\n+ w 99\n+ w 2\n" + pinOnWire,
         msgInvalidConnections, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string text = "*page 1 0 0 0 iA\n@ports\n@parts\n" + r.parts + "@conn\nw 2\n" + r.segments +
                                 "@junction\n" + r.junctions + "@attributes\n@graphics\n";
        std::unique_ptr<zfile> file;
        pageLocation where;
        int status = -1;
        auto pg = readPage(text, where, file, &status);
        EXPECT_EQ(r.status, status);
        int seen = 0;
        for (list2pNode* n = pg->junctions.head; n; n = n->next) {
            const auto* j = static_cast<const junction*>(n->data);
            if (!j->anchor.equals(point{110, 100})) continue;
            ++seen;
            EXPECT_EQ(r.dotHidden, j->dotHidden);
        }
        EXPECT_EQ(std::count(r.junctions.begin(), r.junctions.end(), 'j') - (r.status ? 1 : 0), seen);
    }
}

// Parts read keep the names and the symbols of their own symbols, however the names of a page's
// symbols alternate and however alike they are; each part of a symbol the design lacks is reported
// and stands in as UNKNOWN.
TEST_F(PageFile, PartsOfManyAlikeSymbolsKeepTheirOwnSymbols) {
    const char* names[] = {"R", "R2",  "RX", "C",    "CAP", "GONE", "M", "Q", "R2",
                           "R", "CAP", "RX", "GONE", "C",   "Q",    "M", "R"};
    for (const char* name : {"R2", "RX", "C", "CAP", "M", "Q"}) design.add(name, 'p');
    std::string text = "*page 1 0 0 0 iA\n@ports\n@parts\n";
    int id = 1;
    for (const char* name : names) text += "part " + std::to_string(id++) + " " + name + " 100 100 h\n";
    text += "@conn\n@junction\n@attributes\n@graphics\n";
    std::unique_ptr<zfile> file;
    pageLocation where;
    int status = -1;
    auto pg = readPage(text, where, file, &status);
    EXPECT_EQ(msgSymbolsNotFound, status);
    EXPECT_EQ(2, design.reported(msgSymbolMissing));
    partiter it(&pg->parts);
    std::size_t i = 0;
    for (part* p = it.first(); p; p = it.next(), ++i) {
        ASSERT_LT(i, std::size(names));
        EXPECT_STREQ(names[i], p->getSymbolName()) << i;
        const bool gone = std::string_view(names[i]) == "GONE";
        EXPECT_EQ(design.findSymbol(gone ? "UNKNOWN" : names[i]), p->symbolDef()) << i;
    }
    EXPECT_EQ(std::size(names), i);
}

// A junction naming a missing wire is let go while the page is read; where it stood between two
// segments of one copper in line, the two heal into one, and the segment that joined its
// neighbour is deleted then (no edit step is open to delete it later, and nothing else would).
TEST_F(PageFile, ACopperHealedByADroppedJunctionKeepsNoRetiredSegment) {
    const char* coppers[] = {"b 9\na 0 sr 3 0 0 0 hln 100 LABEL=D[0:7]\n", "w 9\n"};
    for (const char* head : coppers) {
        SCOPED_TRACE(head);
        design.reports.clear();
        const std::string side = head[0] == 'b' ? "+ b 9\n D[3]\n" : "+ w 9\n";
        const std::string text = std::string("*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n") + head +
                                 "s 500 200 550 200 10\ns 550 200 600 200 11\n@junction\nj 550 200\n" + side +
                                 "+ w 99\n@attributes\n@graphics\n";
        std::unique_ptr<zfile> file;
        pageLocation where;
        int status = -1;
        auto pg = readPage(text, where, file, &status);
        EXPECT_EQ(msgInvalidConnections, status);
        EXPECT_EQ(0, pg->junctions.count());
        cuiter it(head[0] == 'b' ? &pg->buses : &pg->wires);
        copper* c = it.first();
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(0, c->segments.last);   // one segment
        EXPECT_EQ(-1, pg->touched.last);  // nothing left for a step to delete
    }
}

// A wire read from the file is on its page: the self-junction it leaves stale when a segment of a
// loop is deleted (the wire stays whole; two ends are left where three met) leaves the page's
// list before it goes. (It was deleted while the page still listed it, and the step's end read it.)
TEST_F(PageFile, AWireReadFromTheFileLetsItsStaleSelfJunctionLeaveThePage) {
    // A square loop with a tail at its top right corner, where the three ends meet.
    const std::string text =
        "*page 1 0 0 0 iA\n@ports\n@parts\n@conn\nw 2\ns 0 100 100 100 3\n"
        "s 100 100 100 200 4\ns 100 200 0 200 5\ns 0 200 0 100 6\ns 100 100 200 100 7\n"
        "@junction\nj 100 100\n+ w 2\n+ w 2\n@attributes\n@graphics\n";
    std::unique_ptr<zfile> file;
    pageLocation where;
    int status = -1;
    auto pg = readPage(text, where, file, &status);
    ASSERT_EQ(0, status);
    ASSERT_EQ(1, pg->junctions.count());
    cuiter wit(&pg->wires);
    copper* w = wit.first();
    ASSERT_NE(nullptr, w);
    segment* side = nullptr;
    for (list2pNode* n = w->segments.head; n; n = n->next)
        if (static_cast<segment*>(n->data)->itemId == 4) side = static_cast<segment*>(n->data);
    ASSERT_NE(nullptr, side);
    {
        pageEditScope step(pg.get());
        step.begin();
        ASSERT_EQ(0, pg->deleteInStep(side));
        step.commit();
    }
    // Two ends meet at the corner now: no junction stays there.
    int atTheCorner = 0;
    for (list2pNode* n = pg->junctions.head; n; n = n->next)
        atTheCorner += static_cast<junction*>(n->data)->anchor.equals(point{100, 100}) ? 1 : 0;
    EXPECT_EQ(0, atTheCorner);
}

TEST_F(PageFile, DamagedRecordsAreReportedAndSkippedAndThePageKeepsTheRest) {
    struct row {
        const char* what;
        std::string from;
        std::string to;
        int parts;
        int wires;
    } rows[] = {
        {"part head", "part 1 R 100 100 h", "part x R 100 100 h", 0, 1},
        {"wire segment", "s 110 100 200 100 3", "s 110 zz", 1, 0},
        {"unknown section", "@conn", "@mystery\nstuff\n@conn", 1, 1},
        {"symbol type", "part 1 R", "part 1 TITLEBLK", 0, 1},
        {"page attribute", "@attributes\n",
         "@attributes\na 0 s 0:13 0 0 0 hln 100 PAGENO=1\na broken\nax\na 0 s 0:13 0 0 0 hln 100 PAGESIZE=A\n", 1, 1},
    };
    for (const row& r : rows) {
        design.reports.clear();
        std::string text = partAndWire("R", "2");
        text.replace(text.find(r.from), r.from.size(), r.to);
        std::unique_ptr<zfile> file;
        pageLocation where;
        int status = -1;
        auto pg = readPage(text, where, file, &status);
        EXPECT_NE(0, status) << r.what;
        EXPECT_FALSE(design.reports.empty()) << r.what;
        EXPECT_EQ(r.parts, visibleCount(pg->parts)) << r.what;
        EXPECT_EQ(r.wires, visibleCount(pg->wires)) << r.what;
        EXPECT_NE(0, pg->state & PAGE_MODIFIED) << r.what;
        if (std::string(r.what) == "page attribute") {
            EXPECT_EQ(2, pg->pageAttributes->count());
        }
    }
}

TEST_F(PageFile, PartRecordOfAPortSymbolBecomesAPortAndIsReported) {
    const std::string text =
        "*page 1 0 0 0 iA\n@ports\nport 5 R 0 0 h\n@parts\npart 1 OFFPAGE 100 100 h\na 0 sr 3 0 0 0 hln 100 LABEL=X\n"
        "@conn\n@junction\n@attributes\n@graphics\n";
    std::unique_ptr<zfile> file;
    pageLocation where;
    int status = -1;
    auto pg = readPage(text, where, file, &status);
    EXPECT_EQ(msgSymbolsNotFound, status);
    EXPECT_EQ(2, design.reported(msgSymbolTypesChanged));
    EXPECT_EQ(1, visibleCount(pg->ports));
    EXPECT_EQ(1, visibleCount(pg->parts));
}

TEST_F(PageFile, EachSymbolRecordMakesItsKindAndMarksTheDesignByIt) {
    design.add("subparam", 'p');
    design.add("SubParam", 'p');
    struct row {
        const char* record;
        int parts, markers, viewPoints, annotations;
        int partsMark, paramMark;
    };
    const row rows[] = {
        {"part 1 R 100 100 h", 1, 0, 0, 0, 1, 0},        {"part 2 subparam 100 100 h", 1, 0, 0, 0, 1, 1},
        {"PART 5 R 100 100 h", 1, 0, 0, 0, 1, 0},        {"Part 6 SubParam 100 100 h", 1, 0, 0, 0, 1, 1},
        {"pARt 7 R 100 100 h", 1, 0, 0, 0, 1, 0},        {"paRT 8 SubParam 100 100 h", 1, 0, 0, 0, 1, 1},
        {"part 3 MARKER 100 100 h", 0, 1, 0, 0, 0, 0},   {"part 4 VIEWPOINT 100 100 h", 0, 0, 1, 0, 0, 0},
        {"part 0 TITLEBLK 100 100 h", 0, 0, 0, 1, 0, 0},
    };
    for (const row& r : rows) {
        design.hasPartsMark = design.hasParamPartMark = 0;
        const std::string text = std::string("*page 1 0 0 0 iA\n@ports\n@parts\n") + r.record +
                                 "\n@conn\n@junction\n@attributes\n@graphics\n";
        std::unique_ptr<zfile> file;
        pageLocation where;
        int status = -1;
        auto pg = readPage(text, where, file, &status);
        EXPECT_EQ(0, status) << r.record;
        EXPECT_EQ(r.parts, visibleCount(pg->parts)) << r.record;
        EXPECT_EQ(0, visibleCount(pg->ports)) << r.record;
        EXPECT_EQ(r.markers, visibleCount(pg->markers)) << r.record;
        EXPECT_EQ(r.viewPoints, visibleCount(pg->viewPoints)) << r.record;
        EXPECT_EQ(r.annotations, visibleCount(pg->annotations)) << r.record;
        EXPECT_EQ(r.partsMark, design.hasPartsMark) << r.record;
        EXPECT_EQ(r.paramMark, design.hasParamPartMark) << r.record;
        // An annotation read without an id is given one.
        anniter ait(&pg->annotations);
        if (annotation* a = ait.first()) {
            EXPECT_NE(0u, a->itemId) << r.record;
        }
    }
}

TEST_F(PageFile, ASymbolItemReadHasTheBoxItsSymbolGivesAtItsPlace) {
    // The box is made once the item is placed and its record read: a box made at the origin, or
    // before the item is turned, would not be the one its symbol gives at its place.
    for (const char* symbol : {"R", "MARKER", "VIEWPOINT", "TITLEBLK"}) {
        for (const char letter : {'h', 'v', 'u', 'd'}) {
            const std::string record = std::string("part 5 ") + symbol + " 340 270 " + letter;
            SCOPED_TRACE(record);
            const std::string text = "*page 1 0 0 0 iA\n@ports\n@parts\n" + record +
                                     "\na 0 sp 9 0 0 0 hln 100 REFDES=X1\n@conn\n@junction\n@attributes\n@graphics\n";
            std::unique_ptr<zfile> file;
            pageLocation where;
            int status = -1;
            auto pg = readPage(text, where, file, &status);
            EXPECT_EQ(0, status);
            int seen = 0;
            const auto check = [&](const pageItemList& list) {
                pageItemListIter it(list);
                for (schitem* item = it.first(); item; item = it.next()) {
                    auto* placed = dynamic_cast<basepart*>(item);
                    ASSERT_NE(nullptr, placed);
                    ASSERT_NE(nullptr, placed->symbol);
                    box expected;
                    placed->symbol->placedBox(&expected, point{340, 270}, placed->mirrored, placed->rotation);
                    // The box takes in pins that stand outside the symbol's bounding box.
                    for (int i = 0; i < placed->symbol->pinCount(); ++i) {
                        point p;
                        ASSERT_EQ(
                            0, placed->symbol->pinPosition(i, point{340, 270}, placed->mirrored, placed->rotation, &p));
                        expected.x1 = std::min(expected.x1, p.x);
                        expected.y1 = std::min(expected.y1, p.y);
                        expected.x2 = std::max(expected.x2, p.x);
                        expected.y2 = std::max(expected.y2, p.y);
                    }
                    EXPECT_TRUE(placed->anchor.equals(point{340, 270}));
                    EXPECT_EQ(expected.x1, placed->placedBox.x1);
                    EXPECT_EQ(expected.y1, placed->placedBox.y1);
                    EXPECT_EQ(expected.x2, placed->placedBox.x2);
                    EXPECT_EQ(expected.y2, placed->placedBox.y2);
                    ++seen;
                }
            };
            check(pg->parts);
            check(pg->markers);
            check(pg->viewPoints);
            check(pg->annotations);
            EXPECT_EQ(1, seen);
        }
    }
}

TEST_F(PageFile, PageEndsFollowThePageCount) {
    const std::string twoRecords = emptyPage + emptyPage;
    struct row {
        int pages;
        long length;
        int result;
    } rows[] = {
        {1, static_cast<long>(twoRecords.size()), msgInvalidPageEnd},
        {2, static_cast<long>(emptyPage.size()), 0},
        {2, static_cast<long>(emptyPage.size()) + 3, msgInvalidPageOffset},
    };
    for (const row& r : rows) {
        design.pages = r.pages;
        auto file = std::make_unique<zfile>(pathName(sandbox.file("two.sch", twoRecords)), "rb");
        pageLocation where;
        where.setFile(file.get(), 0, r.length);
        page pg(0, &design, &where);
        EXPECT_EQ(r.result, pg.read()) << r.pages << " " << r.length;
    }
}

TEST_F(PageFile, AnOffsetOffAPageIsTheIndexFaultNotTheFile) {
    const std::string text = emptyPage + emptyPage;
    design.pages = 2;
    auto file = std::make_unique<zfile>(pathName(sandbox.file("two.sch", text)), "rb");
    pageLocation where;
    where.setFile(file.get(), 5, static_cast<long>(emptyPage.size()));
    page pg(0, &design, &where);
    EXPECT_EQ(msgInvalidPageOffset, pg.read());
    EXPECT_TRUE(design.reports.empty());

    pageLocation none;
    page other(0, &design, &none);
    EXPECT_EQ(msgNoTempPageFile, other.read());
}

TEST_F(PageFile, ParkedPagesGoToPrivateFilesOfTheirOwn) {
    pageLocation first, second;
    first.number = second.number = 1;  // the same page number in two designs
    fileDesign otherDesign;
    page a(0, &design, &first);
    page b(0, &otherDesign, &second);
    fillEveryKind(a, design);
    long length = 0;
    ASSERT_EQ(0, a.write(nullptr, &length));
    ASSERT_EQ(0, b.write(nullptr, &length));
    ASSERT_TRUE(first.hasTempFile());
    ASSERT_TRUE(second.hasTempFile());
    EXPECT_EQ(PAGE_TEMPFILE, a.state);
    EXPECT_EQ(1, design.attachCalls);
    EXPECT_EQ(1, design.modified);
    EXPECT_EQ(0, first.offset);
    const std::string pathA = fileSpec(first.file->path().path).onDisk();
    const std::string pathB = fileSpec(second.file->path().path).onDisk();
    EXPECT_NE(pathA, pathB);
    EXPECT_EQ(0u, pathA.rfind(sandbox.tempFolder(), 0)) << pathA;
    struct stat st {};
    ASSERT_EQ(0, ::stat(pathA.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    EXPECT_EQ(first.length, static_cast<long>(st.st_size));

    // The parked page reads back from its file as it was written.
    pageLocation& where = first;
    page again(0, &design, nullptr);
    again.location = &where;
    EXPECT_EQ(0, again.read());
    EXPECT_EQ(3, visibleCount(again.junctions));

    // A new parking replaces the old file; letting the record go deletes it.
    ASSERT_EQ(0, a.write(nullptr, &length));
    EXPECT_NE(0, ::access(pathA.c_str(), F_OK));
    const std::string latest = fileSpec(first.file->path().path).onDisk();
    first.dropTempFile();
    EXPECT_NE(0, ::access(latest.c_str(), F_OK));
}

TEST_F(PageFile, NothingWrittenIsNeverReportedAsWritten) {
    pageLocation where;
    page pg(0, &design, &where);
    design.applied = 1;
    long length = 5;
    EXPECT_EQ(pageNotWritten, pg.write(nullptr, &length));
    EXPECT_EQ(0, length);
    EXPECT_FALSE(where.hasTempFile());
    EXPECT_EQ(0, design.attachCalls);
    zfile out(pathName(sandbox / "out.sch"), "w+b");
    EXPECT_EQ(pageNotWritten, pg.write(&out, &length));

    // A page without a place to park in is not parked.
    design.applied = 0;
    page homeless(0, &design, nullptr);
    EXPECT_EQ(msgNoTempPageFile, homeless.write(nullptr, &length));
}

TEST_F(PageFile, WireWithoutSegmentsIsLeftOutAndTheRestWritten) {
    pageLocation where;
    page pg(0, &design, &where);
    auto* empty = new wire;
    empty->itemId = 77;
    empty->addToPage(&pg, 0);
    addCopper<wire>(pg, design, point{0, 0}, point{10, 0}, "A");
    int status = -1;
    const std::string text = writePage(pg, "page.sch", &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(std::string::npos, text.find("w 77"));
    EXPECT_NE(std::string::npos, text.find("\nw "));
    EXPECT_EQ(1, design.reported(msgNoSegments));
}

TEST_F(PageFile, HeaderScanFindsEachRecord) {
    const std::string second = "*page 2 0 0 0 iA\n@ports\n@parts\n";
    const std::string text = "junk line\n" + emptyPage + second;
    design.pages = 2;
    zfile f(pathName(sandbox.file("scan.sch", text)), "rb");
    int number = -1;
    long offset = -1, length = -1;
    EXPECT_EQ(0, page::scanHeader(&design, &f, &number, &offset, &length));
    EXPECT_EQ(1, number);
    EXPECT_EQ(10, offset);
    EXPECT_EQ(static_cast<long>(emptyPage.size()), length);
    EXPECT_EQ(0, page::scanHeader(&design, &f, &number, &offset, &length));
    EXPECT_EQ(2, number);
    EXPECT_EQ(static_cast<long>(10 + emptyPage.size()), offset);
    EXPECT_EQ(static_cast<long>(second.size()), length);
    EXPECT_EQ(0, page::scanHeader(&design, &f, &number, &offset, &length));
    EXPECT_EQ(0, number);
    EXPECT_EQ(0, length);
}

TEST_F(PageFile, PartsAndPortsAloneLeaveTheRestUnread) {
    std::string text = partAndWire("R", "2");
    text.replace(text.find("@ports\n"), 7, "@ports\nport 9 GLOBAL 0 0 h\n");
    auto file = std::make_unique<zfile>(pathName(sandbox.file("pp.sch", text)), "rb");
    pageLocation where;
    where.setFile(file.get(), 0, static_cast<long>(text.size()));
    page pg(0, &design, &where);
    EXPECT_EQ(0, pg.readPartsAndPorts());
    EXPECT_EQ(1, visibleCount(pg.parts));
    EXPECT_EQ(1, visibleCount(pg.ports));
    EXPECT_EQ(0, visibleCount(pg.wires));
    EXPECT_EQ(0, visibleCount(pg.junctions));

    std::string gone = text;
    gone.replace(gone.find("part 1 R"), 8, "part 1 GONE");
    auto file2 = std::make_unique<zfile>(pathName(sandbox.file("pp2.sch", gone)), "rb");
    pageLocation where2;
    where2.setFile(file2.get(), 0, static_cast<long>(gone.size()));
    page pg2(0, &design, &where2);
    EXPECT_EQ(msgSymbolsNotFound, pg2.readPartsAndPorts());
}

TEST_F(PageFile, ALegacyTextTakesItsIdWhenThePageIsWrittenNotWhenRead) {
    const std::string text = "*page 1 0 0 0 iA\n@text\ns 5 10 20 hlb 200 Hello there\n@graphics\n";
    std::unique_ptr<zfile> file;
    pageLocation where;
    int status = -1;
    const std::uint32_t before = design.nextId;
    auto pg = readPage(text, where, file, &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(before, design.nextId);  // reading changed nothing of the design
    EXPECT_EQ(0, pg->state & PAGE_MODIFIED);
    const std::string written = writePage(*pg, "out.sch", &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(before + 1, design.nextId);
    EXPECT_NE(std::string::npos, written.find("@graphics\nt " + std::to_string(before) + " ")) << written;
}

TEST_F(PageFile, ALabelWrittenOnASegmentNamesItsWire) {
    const std::string text =
        "*page 1 0 0 0 iA\n@ports\n@parts\n@conn\nw 7\ns 110 100 200 100 8\n"
        "a 0 sr 3 0 0 0 hln 100 LABEL=N1\n@junction\n@attributes\n@graphics\n";
    std::unique_ptr<zfile> file;
    pageLocation where;
    int status = -1;
    auto pg = readPage(text, where, file, &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ(1, pg->signalNameInUse(nullptr, "N1"));
    EXPECT_EQ(0, pg->signalNameInUse(nullptr, "N2"));
}

// A wire or bus read from the file is on its page as one placed there: its own list holds it, it
// carries the page's stamp, and a label typed on a wire's segment reaches the page.
TEST_F(PageFile, AWireOrBusReadIsOnItsPageAndItsSegmentTakesALabel) {
    struct row {
        const char* records;
        const char* label;
    };
    const row rows[] = {
        {"w 7\ns 110 100 200 100 8\n", "N1"},
        {"b 7\ns 110 100 200 100 8\n", nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.records);
        const std::string text = std::string("*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n") + r.records +
                                 "@junction\n@attributes\n@graphics\n";
        std::unique_ptr<zfile> file;
        pageLocation where;
        int status = -1;
        auto pg = readPage(text, where, file, &status);
        ASSERT_EQ(0, status);
        const bool isWire = r.records[0] == 'w';
        culist& own = isWire ? pg->wires : pg->buses;
        ASSERT_EQ(1, own.count());
        EXPECT_EQ(0, (isWire ? pg->buses : pg->wires).count());
        cuiter it(&own);
        copper* c = it.first();
        ASSERT_NE(nullptr, c);
        EXPECT_EQ(pg.get(), c->onPage);
        EXPECT_EQ(pg->currentStamp, c->stamp);
        if (!r.label) continue;
        auto* s = static_cast<segment*>(c->segments.head->data);
        std::string typed = r.label;
        int changed = 0;
        EXPECT_NE(nullptr, s->assignLabel(nullptr, 0, typed.data(), &changed, nullptr));
        EXPECT_EQ(1, changed);
        EXPECT_EQ(1, pg->signalNameInUse(nullptr, r.label));
    }
}

// A wire read without attribute lines, and its segment, hold no attribute list; the attribute
// dialog edits it as an empty list, and a label typed on the segment makes the lists of the step's
// versions, Undo gives back the wire without one and the
// page writes as read, Redo the label, which the page writes and reads back. A copy of the bare
// segment (Copy, a placement) has no list either.
TEST_F(PageFile, AWireReadWithoutAttributesTakesItsFirstLabelThroughUndoRedoAndSave) {
    const std::string text =
        "*page 1 0 0 0 iA\n@ports\n@parts\n@conn\nw 7\ns 110 100 200 100 8\n"
        "@junction\n@attributes\n@graphics\n";
    std::unique_ptr<zfile> file;
    pageLocation where;
    where.number = 1;
    int status = -1;
    auto pg = readPage(text, where, file, &status);
    ASSERT_EQ(0, status);
    auto current = [&]() {
        cuiter it(&pg->wires);
        return it.first();
    };
    copper* read = current();
    ASSERT_NE(nullptr, read);
    auto* bare = static_cast<segment*>(read->segments.head->data);
    EXPECT_EQ(nullptr, read->attributes);
    EXPECT_EQ(nullptr, bare->attributes);
    EXPECT_EQ(text, writePage(*pg, "bare.sch"));

    std::unique_ptr<schitem> copy(bare->clone());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(nullptr, copy->attributes);
    copy.reset();

    // Edit > Attributes on the bare wire shows its empty list; Cancel changes nothing, OK with an
    // attribute added gives the wire's version its first, which Undo takes back.
    struct addingDialogs : modeltest::scriptedAttributeDialogs {
        int editList(attrList* working, schitem* item, page* p, const char* description) override {
            const int ok = scriptedAttributeDialogs::editList(working, item, p, description);
            if (ok) working->append(attribute::attributeByName("COLOR", "red"));
            return ok;
        }
    } dialogs;
    dialogs.answer = 0;
    EXPECT_EQ(0, editCommand::editAttributes(pg.get(), read, nullptr, "Edit Attributes"));
    EXPECT_EQ(1, dialogs.listRuns);
    EXPECT_EQ(read, current());
    EXPECT_EQ(nullptr, read->attributes);
    dialogs.answer = 1;
    EXPECT_EQ(1, editCommand::editAttributes(pg.get(), read, nullptr, "Edit Attributes"));
    EXPECT_EQ(2, dialogs.listRuns);
    ASSERT_NE(read, current());
    ASSERT_NE(nullptr, current()->findAttribute("COLOR"));
    EXPECT_NE(std::string::npos, writePage(*pg, "colored.sch").find("COLOR=red\n"));
    ASSERT_EQ(1, pg->undo());
    EXPECT_EQ(read, current());
    EXPECT_EQ(nullptr, read->attributes);
    EXPECT_EQ(text, writePage(*pg, "uncolored.sch"));

    {
        pageEditScope step(pg.get());
        step.begin();
        int changed = 0;
        segment* mine = bare->relabel(pg.get(), "N1", &changed);
        ASSERT_NE(nullptr, mine);
        EXPECT_EQ(1, changed);
        ASSERT_NE(nullptr, mine->attributes);
        EXPECT_STREQ("N1", mine->attributes->getValueById(ATTR_LABEL));
        step.commit();
    }
    ASSERT_NE(nullptr, current()->findAttribute("LABEL"));
    EXPECT_STREQ("N1", current()->findAttribute("LABEL")->value);
    EXPECT_EQ(nullptr, read->attributes) << "the version read stays without a list";
    const std::string labelled = writePage(*pg, "labelled.sch");
    EXPECT_NE(std::string::npos, labelled.find("LABEL=N1\n")) << labelled;

    ASSERT_EQ(1, pg->undo());
    EXPECT_EQ(read, current());
    EXPECT_EQ(nullptr, current()->findAttribute("LABEL"));
    EXPECT_EQ(text, writePage(*pg, "undone.sch"));
    ASSERT_EQ(1, pg->redo());
    ASSERT_NE(nullptr, current()->findAttribute("LABEL"));
    EXPECT_STREQ("N1", current()->findAttribute("LABEL")->value);
    EXPECT_EQ(labelled, writePage(*pg, "redone.sch"));

    std::unique_ptr<zfile> again;
    pageLocation back;
    back.number = 1;
    auto reread = readPage(labelled, back, again, &status, "labelled-in.sch");
    ASSERT_EQ(0, status);
    EXPECT_EQ(labelled, writePage(*reread, "reread.sch"));
}

// The label a file gives a whole wire or bus shows on one segment as a copy flagged derived (never
// written), which the attribute lists take for one a symbol lends them. The segment owns it all the
// same: whatever becomes of the segment (the page let go of, an edit kept or undone, the history
// cleared, a copy that outlives the page, the label emptied) every copy goes once, and a copy keeps
// showing its own.
TEST_F(PageFile, AWholeLabelShownOnASegmentGoesWithItsSegmentAndEachCopyShowsItsOwn) {
    const char* coppers[] = {"w 10\na 0 sr 3 0 0 0 hln 100 LABEL=OUT\n", "b 10\na 0 sr 3 0 0 0 hln 100 LABEL=D[0:7]\n"};
    enum class then {
        letGo,
        segmentDeletedAndHistoryCleared,
        segmentDeletedUndoneAndRedone,
        copyOutlivesPage,
        labelEmptied
    };
    const then afterwards[] = {then::letGo, then::segmentDeletedAndHistoryCleared, then::segmentDeletedUndoneAndRedone,
                               then::copyOutlivesPage, then::labelEmptied};
    for (const char* head : coppers) {
        for (const then what : afterwards) {
            if (what == then::labelEmptied && head[0] == 'b') continue;  // a bus is never left without a name
            SCOPED_TRACE(std::string(head, 1) + " case " + std::to_string(static_cast<int>(what)));
            const std::string text = std::string("*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n") + head +
                                     "s 100 200 120 200 11\ns 120 200 300 200 12\n@junction\n@attributes\n@graphics\n";
            const std::size_t before = attributesInUse();
            std::unique_ptr<copper> copy;
            {
                std::unique_ptr<zfile> file;
                pageLocation where;
                int status = -1;
                auto pg = readPage(text, where, file, &status);
                ASSERT_EQ(0, status);
                cuiter it(head[0] == 'b' ? &pg->buses : &pg->wires);
                copper* c = it.first();
                ASSERT_NE(nullptr, c);
                auto* shorter = static_cast<segment*>(c->segments.head->data);
                ASSERT_NE(nullptr, static_cast<segment*>(c->segments.tail->data)->attributes->findById(ATTR_LABEL));
                if (what == then::segmentDeletedAndHistoryCleared || what == then::segmentDeletedUndoneAndRedone) {
                    {
                        pageEditScope step(pg.get());
                        step.begin();
                        ASSERT_EQ(0, pg->deleteSegmentInStep(shorter));
                        step.commit();
                    }
                    if (what == then::segmentDeletedAndHistoryCleared) {
                        pg->clearHistory();
                    } else {
                        EXPECT_EQ(1, pg->undo());
                        EXPECT_EQ(1, pg->redo());
                    }
                }
                if (what == then::copyOutlivesPage) copy.reset(static_cast<copper*>(c->clone()));
                if (what == then::labelEmptied) {
                    pageEditScope step(pg.get());
                    step.begin();
                    int changed = 0;
                    segment* mine = static_cast<segment*>(c->segments.tail->data)->relabel(pg.get(), "", &changed);
                    ASSERT_NE(nullptr, mine);
                    EXPECT_EQ(1, changed);
                    EXPECT_EQ(nullptr, mine->attributes->findById(ATTR_LABEL));
                    step.commit();
                    pg->clearHistory();
                }
            }
            if (copy) {
                const attrList* shown = static_cast<segment*>(copy->segments.tail->data)->attributes;
                ASSERT_NE(nullptr, shown->findById(ATTR_LABEL));
                EXPECT_STREQ(head[0] == 'b' ? "D[0:7]" : "OUT", shown->findById(ATTR_LABEL)->value);
                copy.reset();
            }
            EXPECT_EQ(before, attributesInUse()) << "every attribute read or copied went with its item";
        }
    }
}

// A row of resistors, each joined at pin 2 to a labelled wire of its own: enough parts, pins,
// wires, segments, junctions and attributes to fill several blocks of each of their pools.
std::string rowOfWiredParts(int count) {
    std::string text = "*page 1 0 0 0 iA\n@ports\n@parts\n";
    for (int i = 0; i < count; ++i)
        text += "part " + std::to_string(10 + 2 * i) + " R " + std::to_string(100 + 50 * i) +
                " 100 h\na 0 ap 13 0 0 0 hln 100 REFDES=R" + std::to_string(i + 1) + "\n";
    text += "@conn\n";
    for (int i = 0; i < count; ++i) {
        const std::string x = std::to_string(110 + 50 * i);
        text += "w " + std::to_string(11 + 2 * i) + "\na 0 sr 3 0 0 0 hln 100 LABEL=N" + std::to_string(i + 1) +
                "\ns " + x + " 100 " + x + " 200 " + std::to_string(1000000 + i) + "\n";
    }
    text += "@junction\n";
    for (int i = 0; i < count; ++i)
        text += "j " + std::to_string(110 + 50 * i) + " 100\n+ p " + std::to_string(10 + 2 * i) + " 2\n+ w " +
                std::to_string(11 + 2 * i) + "\n";
    return text + "@attributes\n@graphics\n";
}

// Once a large page is let go of, its items' pools give their empty blocks back; a page read
// before it, whose items share the pools' first blocks, keeps all of its own, and the pools hand
// out only slots of the blocks they kept (a block given back with an item in it, or a free slot
// left pointing into one, is a use after free under the sanitizer).
TEST_F(PageFile, APageLetGoGivesItsPoolBlocksBackAndAPageStillOpenKeepsItsItems) {
    int status = -1;
    std::unique_ptr<zfile> keptFile;
    pageLocation keptWhere;
    auto kept = readPage(partAndTwoWires("2"), keptWhere, keptFile, &status, "kept.sch");
    ASSERT_EQ(0, status);
    const std::string keptText = writePage(*kept, "kept-out.sch");

    const std::string large = rowOfWiredParts(2000);
    std::string largeText;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("read " + std::to_string(round + 1));
        std::unique_ptr<zfile> file;
        pageLocation where;
        auto pg = readPage(large, where, file, &status, "large.sch");
        ASSERT_EQ(0, status) << ::testing::PrintToString(design.reports);
        EXPECT_EQ(2000, visibleCount(pg->parts));
        EXPECT_EQ(2000, visibleCount(pg->junctions));
        const std::string text = writePage(*pg, "large-out.sch");
        if (round == 0) largeText = text;
        else EXPECT_EQ(largeText, text);
        pg.reset();
        releaseUnusedPageBlocks();
        EXPECT_EQ(keptText, writePage(*kept, "kept-out.sch"));
    }
    kept.reset();
    releaseUnusedPageBlocks();
}

TEST_F(PageFile, AnIndexEntryReachingPastAnyFileFitsNothing) {
    const std::string text = emptyPage;
    auto file = std::make_unique<zfile>(pathName(sandbox.file("end.sch", text)), "rb");
    file->seek(0, SEEK_END);
    struct entry {
        long offset, length;
        int result;
    } cases[] = {
        {0, static_cast<long>(text.size()), 0},
        {0, LONG_MAX, msgInvalidPageOffset},
        {LONG_MAX, LONG_MAX, msgInvalidPageOffset},
        {LONG_MAX - 3, 10, msgInvalidPageOffset},
        {-5, 10, msgInvalidPageOffset},
    };
    for (const entry& c : cases) {
        pageLocation where;
        where.offset = c.offset;
        where.length = c.length;
        EXPECT_EQ(c.result, where.checkRecordEnd(file.get(), nullptr)) << c.offset << " " << c.length;
    }
}

TEST_F(PageFile, LegacyTextSectionBecomesTextBoxGraphics) {
    const std::string text = "*page 1 0 0 0 iA\n@text\ns 5 10 20 hlb 200 Hello there\ns 99 0 0 h\n@graphics\n";
    std::unique_ptr<zfile> file;
    pageLocation where;
    int status = -1;
    auto pg = readPage(text, where, file, &status);
    EXPECT_EQ(1, design.reported(2213));
    ASSERT_EQ(1, visibleCount(pg->graphics));
    graphiter it(&pg->graphics);
    auto* tb = dynamic_cast<textbox*>(it.first()->prim);
    ASSERT_NE(nullptr, tb);
    EXPECT_EQ("Hello there", tb->body);
    EXPECT_EQ(1, tb->needsSizing);
    EXPECT_EQ(10, tb->corner1.x);
}

TEST(RecordFields, NumbersAndTokensReadAsTheLibraryReadsThem) {
    // Each field as strtol decides it: a number, or refused (0).
    const struct {
        const char* field;
        int ok;
        long value;
    } numbers[] = {
        {"12", 1, 12},
        {"-7", 1, -7},
        {"+3", 1, 3},
        {"007", 1, 7},
        {"-0", 1, 0},
        {"999999999999999999", 1, 999999999999999999L},
        {"1234567890123456789", 1, 1234567890123456789L},  // 19 digits, still a long
        {"-9223372036854775808", 1, LONG_MIN},             // the least long
        {"9999999999999999999", 0, 0},                     // beyond a long
        {"12a", 0, 0},
        {"-", 0, 0},
        {"0x10", 0, 0},
        {"1.5", 0, 0},
    };
    for (const auto& c : numbers) {
        const std::string line = std::string(" \t") + c.field + "\v next";
        const char* p = line.c_str();
        long v = 0;
        EXPECT_EQ(nextRecordLong(&p, &v), c.ok) << c.field;
        if (c.ok) EXPECT_EQ(v, c.value) << c.field;
    }
    // Blanks of every kind end a token; other bytes (a non-ASCII one too) belong to it.
    const char* p = "a\tb\nc\rd\fe\v \xA0x\xA0 ";
    char token[8];
    std::vector<std::string> tokens;
    while (nextRecordToken(&p, token, sizeof token)) tokens.emplace_back(token);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c", "d", "e", "\xA0x\xA0"}));
    // The same tokens seen in place, and a token too long for the size refused by both.
    p = "a\tb\nc\rd\fe\v \xA0x\xA0 ";
    std::vector<std::string> seen;
    for (std::string_view view; nextRecordView(&p, &view, sizeof token);) seen.emplace_back(view);
    EXPECT_EQ(seen, tokens);
    const char* const tooLong = " 12345678 next";
    const char* q = tooLong;
    std::string_view view;
    EXPECT_EQ(nextRecordView(&q, &view, sizeof token), 0);
    EXPECT_EQ(nextRecordToken(&q, token, sizeof token), 0);
    EXPECT_EQ(q, tooLong);  // left where it stood
}

// A number ends at a blank or the line's end; a byte of any other kind after its digits makes the
// field no number. The field after a number is read from where the number ended.
TEST(RecordFields, ANumberEndsAtABlankOrTheLineEnd) {
    const struct {
        const char* line;
        int ok;
        long value;
        const char* rest;  // the next token, when there is one
    } cases[] = {
        {"42", 1, 42, nullptr},   {"  -5 next", 1, -5, "next"},
        {"7\r\n", 1, 7, nullptr}, {"12\xA0 x", 0, 0, nullptr},
        {"3- 4", 0, 0, nullptr},  {"+ 4", 0, 0, nullptr},
        {"", 0, 0, nullptr},      {"123456789012345678901 2", 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        const char* p = c.line;
        long v = -1;
        EXPECT_EQ(nextRecordLong(&p, &v), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(v, c.value) << c.line;
        char token[8] = "";
        EXPECT_EQ(nextRecordToken(&p, token, sizeof token), c.rest ? 1 : 0) << c.line;
        if (c.rest) EXPECT_STREQ(token, c.rest) << c.line;
    }
}

}  // namespace

// A damaged record is reported with its first line, cut at 199 characters, without its line end.
TEST_F(PageFile, DamagedRecordIsQuotedByItsFirstLineCut) {
    const std::string longHead = "b " + std::string(226, 'x');
    const std::string rows[] = {"b zz", longHead};
    for (const std::string& head : rows) {
        design.reports.clear();
        std::unique_ptr<zfile> file;
        pageLocation where;
        int status = -1;
        auto pg =
            readPage("*page 1 0 0 0 iA\n@ports\n@parts\n@conn\n" + head + "\r\n@junction\n@attributes\n@graphics\n",
                     where, file, &status);
        EXPECT_EQ((std::vector<std::string>{std::to_string(msgWireFormat) + " " + head.substr(0, 199)}), design.reports)
            << head.size();
    }
}
