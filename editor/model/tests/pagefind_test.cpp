// Finding and picking on a page, page-wide edits (selection, symbol replacement), the item-id and
// junction checks of the page check, and the content the page makes: interface ports and parts
// placed in rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"

using namespace modeltest;

namespace {

// A design whose symbol libraries are a map of test symbols.
class libraryDesign : public testDesign {
public:
    std::map<std::string, std::unique_ptr<testSymbol>> symbols;
    // Adding a name a second time destroys the symbol stored under it, so pointers returned
    // earlier for that name dangle. WrongKindOfGlobalStops uses this to swap one kind of "global"
    // for another. The map owns the symbol; callers only borrow it.
    testSymbol* add(const char* name, int type) {
        auto& s = symbols[name];
        s = std::make_unique<testSymbol>(type);
        return s.get();
    }
    // The lookup is exact and case-sensitive, and a null name is looked up as the empty string.
    // Null for an unknown name is what drives the tests' missing-symbol results such as 3220 and
    // 2814.
    symdef* findSymbol(const char* name) override {
        auto it = symbols.find(name ? name : "");
        return it == symbols.end() ? nullptr : it->second.get();
    }
};

// The design and the location are declared before the page because the page is built with their
// addresses. Members are destroyed in reverse order, so the page and its items go while the design
// is still there.
class PageFindTest : public ::testing::Test {
protected:
    libraryDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};
    // The grid size is a global setting that several tests change. It is read before the test body
    // runs and put back in TearDown, so no test sees a grid left by another.
    int savedGrid = cfg_GRIDSIZE.value;
    void TearDown() override { cfg_GRIDSIZE.value = savedGrid; }
};

TEST_F(PageFindTest, PickToleranceFollowsTheGrid) {
    // The pick tolerance is half the grid, rounded down: 10 gives 5 and 3 gives 1. The wire
    // tolerance is smaller in each row and reaches 0 at a grid of 3.
    struct row {
        int grid, pick, wire;
    } rows[] = {{10, 5, 2}, {20, 10, 3}, {3, 1, 0}};
    for (const row& r : rows) {
        cfg_GRIDSIZE.value = r.grid;
        EXPECT_EQ(r.pick, page::pickTolerance()) << r.grid;
        EXPECT_EQ(r.wire, page::wirePickTolerance()) << r.grid;
    }
}

// A part whose pick ranks against the best as the test says.
class rankedPart : public part {
public:
    int verdict = 0;
    // Whatever the point, the part answers with itself and appends one record of rank 0 that
    // carries its own address as an integer. With the rank fixed, the outcome against another item
    // is left to comparePicks.
    schitem* pickAt(point*, int, int* out, list2p* picks) override {
        if (out) *out = 0;
        if (picks) {
            auto* r = new pickRecord;
            r->item = reinterpret_cast<std::intptr_t>(this);
            r->rank = 0;
            picks->append(r);
        }
        return this;
    }
    // Both records are ignored. 0 stands for a tie and a negative value for ranking before the
    // best so far.
    int comparePicks(pickRecord*, pickRecord*) override { return verdict; }
    // It answers a pick anywhere on the rectangle below; its bounds say so, as an item's must
    // for the page's spatial index to offer it.
    void fullBounds(box* out) override { *out = box{0, 0, 100, 100}; }
};

TEST_F(PageFindTest, PickAtKeepsTheEarlierListOnATie) {
    cfg_GRIDSIZE.value = 10;
    // The point (0, 50) picked below lies on this rectangle's left edge and also inside the part's
    // bounds of 0 to 100, so both items are candidates.
    schGraph* g = build.addRectangle(point{0, 0}, point{100, 100});
    auto* p = new rankedPart;
    p->itemId = 77;
    p->anchor = point{50, 50};
    p->addToPage(&pg, 0);
    point at{0, 50};
    pickRecord best;
    p->verdict = 0;  // equal: the graphic, looked at first, stays
    EXPECT_EQ(g, pg.pickAt(&at, &best));
    p->verdict = -1;  // ranks before: the part takes over
    EXPECT_EQ(p, pg.pickAt(&at, &best));
    EXPECT_EQ(0, best.rank);
}

TEST_F(PageFindTest, PickAtNothingResetsTheRecord) {
    pickRecord best;
    // A leftover rank shows that the pick clears the record even when it finds nothing. INT_MAX in
    // the rank and the distance means that whatever is compared with the record later cannot be
    // farther.
    best.rank = 3;
    point at{10, 10};
    EXPECT_EQ(nullptr, pg.pickAt(&at, &best));
    EXPECT_EQ(INT_MAX, best.rank);
    EXPECT_EQ(INT_MAX, best.distanceToShape);
    EXPECT_EQ(0, best.item);
}

TEST_F(PageFindTest, FindItemAnswersASegmentId) {
    // A segment carries an id of its own beside its wire's, so findItem has to look inside the
    // wires as well as at them. Each id must lead to its own object.
    wire* w = build.addWire(point{0, 0}, point{100, 0}, "N1");
    auto* s = static_cast<schitem*>(w->segments.head->data);
    ASSERT_NE(w->itemId, s->itemId);
    EXPECT_EQ(s, pg.findItem(s->itemId));
    EXPECT_EQ(w, pg.findItem(w->itemId));
}

// A measuring device whose characters differ in width (W and M a size wide, i and l a fifth,
// others half, as the fixed metrics), and whose bound for a printable ASCII text is as many of its
// widest; it counts the texts it measures.
class unevenDevice : public nullDevice {
public:
    // Raised only by this class's textExtent. A bound worked out for printable ASCII calls the
    // base class directly and leaves the count alone, which is how the test tells judging by
    // bounds from measuring.
    int measured = 0;
    void textExtent(const char* text, int size, int angle, int* height, int* width, int* ascent, int* charWidth,
                    int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec,
                    int fullWidth) override {
        ++measured;
        // The base class fills in the height, ascent and the other results; only the width is then
        // replaced. A caller that passes no width still gets the rest.
        nullDevice::textExtent(text, size, angle, height, width, ascent, charWidth, ascentAgain, descent,
                               internalLeading, fspec, fullWidth);
        if (!width || !text) return;
        *width = 0;
        // At size 100, "WW" comes to 200 and nine letters i to 9 * 20 = 180, while the bound for
        // those nine is 900. That gap lets a bound reach out of the grid where the text does not.
        for (const char* c = text; *c; ++c)
            *width += *c == 'W' || *c == 'M' ? size : (*c == 'i' || *c == 'l' ? size / 5 : size / 2);
    }
    void textExtentBound(const char* text, int size, int angle, int* height, int* width, int* ascent, int* charWidth,
                         int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec,
                         int fullWidth) override {
        // Null and empty texts count as not ASCII and are measured. A byte such as 0xb5 fails the
        // range test whether char is signed (negative, below 0x20) or unsigned (above 0x7E).
        bool ascii = text && *text;
        for (const char* c = text; ascii && *c; ++c) ascii = *c >= 0x20 && *c <= 0x7E;
        if (!ascii)
            return textExtent(text, size, angle, height, width, ascent, charWidth, ascentAgain, descent,
                              internalLeading, fspec, fullWidth);
        nullDevice::textExtent(text, size, angle, height, width, ascent, charWidth, ascentAgain, descent,
                               internalLeading, fspec, fullWidth);
        // No character is wider than the size, so length times size is never less than what
        // textExtent measures. Without that property, an item judged by its bound could be wrongly
        // left out of the extents.
        if (width) *width = static_cast<int>(std::strlen(text)) * size;
    }
};

// A page's extents hold every part's texts as measured, whichever part's they are: the texts of a
// grid's edge parts reach past its boxes, and one more text on a part (inside the grid or at its
// edge, turned, mirrored, justified to either side, upright or vertical, of narrow characters
// whose bound reaches far past what they measure, or of a character outside ASCII) reaches out
// or not. The extents are those of every item's full bounds taken in, and the parts inside the
// grid are judged without measuring their texts.
TEST_F(PageFindTest, ExtentsHoldEveryTextAsMeasured) {
    // Column and row choose the one part that gets the extra text. The position and justification
    // go to the attribute, rotation and mirrored to the part itself.
    struct extra {
        int column, row;  // of the 5 x 5 grid
        const char* value;
        int x, y, orient, hJust, vJust;
        bool relative;
        int rotation, mirrored;
    };
    const extra extras[] = {
        {2, 2, "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 0, 0, 'h', 'l', 'n', false, 0,
         0},                                                        // from the middle past the right edge
        {2, 2, "iiiiiiiii", 0, 0, 'h', 'l', 'n', false, 0, 0},      // its bound reaches out, the text not
        {0, 2, "MMMMMM", -12, 0, 'h', 'r', 'b', false, 0, 0},       // past the left edge
        {4, 4, "WW", 0, 12, 'v', 'c', 't', true, 0, 0},             // vertical, below the bottom row
        {1, 0, "R17", 0, -20, 'd', 'l', 'b', false, 0, 0},          // vertical, above the top row
        {4, 0, "VALUE-100k", 15, 0, 'h', 'l', 'n', false, 900, 0},  // a turned part, upright text
        {0, 4, "Ml", 15, 0, 'h', 'l', 'n', true, 1800, 1},          // turned and mirrored
        {3, 3, "\xb5\xb5\xb5\xb5\xb5\xb5\xb5\xb5\xb5\xb5\xb5\xb5", 0, 0, 'h', 'c', 'n', false, 0, 0},  // outside ASCII
        {2, 1, "x", 0, 0, 'h', 'c', 'n', false, 0, 0},  // inside the grid
    };
    unevenDevice device;
    // The scope covers the whole loop because the expected bounds and the page's extents must be
    // measured with the same device to be comparable.
    currentDeviceScope scope(&device);
    for (const extra& e : extras) {
        SCOPED_TRACE(e.value);
        // Each case gets a fresh page, so the extra text of one case cannot widen the extents of
        // the next.
        page grid{0, &design, &where};
        pageBuilder add{grid};
        std::vector<schitem*> items;
        int texts = 0;
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column) {
                // Parts stand 400 apart from 100 to 1700 and are numbered along the rows: column
                // 2, row 2 is R13 at (900, 900).
                const std::string ref = "R" + std::to_string(row * 5 + column + 1);
                part* p = add.addPart("RES", point{100 + 400 * column, 100 + 400 * row}, ref.c_str());
                // Every text the part already has is put 15 above the anchor, centred and standing
                // on that line. In the top row that line is y = 85, so these texts reach above 85,
                // which the ASSERT_LT below checks first.
                for (list2pNode* n = p->attributes->head; n; n = n->next)
                    static_cast<attribute*>(n->data)->setPlacement(LAYER_ATTRIBUTES, 0, -15, 'h', 'c', 'b', 100,
                                                                   nullptr);
                if (column == e.column && row == e.row) {
                    // The extra text is appended after the loop above, so it keeps the placement
                    // of its case and is not moved to the common one.
                    attribute* a = attribute::attributeByName("VALUE", e.value);
                    a->setPlacement(LAYER_ATTRIBUTES, e.x, e.y, e.orient, e.hJust, e.vJust, 100, nullptr);
                    if (e.relative) a->flags |= ATTR_RELATIVE;
                    p->attributes->append(a);
                    p->rotation = e.rotation;
                    p->mirrored = e.mirrored;
                }
                // Counts the shown texts of all 25 parts, the extra one included, as the base for
                // the limit on measuring at the end.
                for (list2pNode* n = p->attributes->head; n; n = n->next)
                    texts += static_cast<attribute*>(n->data)->isShown();
                items.push_back(p);
            }
        // An item that is not a part, lying well inside the grid, so it must not change the
        // extents.
        items.push_back(add.addRectangle(point{300, 300}, point{1500, 1500}));
        // The expected extents are the plain union of every item's full bounds. The start values
        // lie on the far side of each limit, and each box is normalized first because its corners
        // may come in either order.
        int l = 32767, t = 32767, r = 0, b = 0;
        for (schitem* item : items) {
            box bx;
            item->fullBounds(&bx);
            bx.normalize();
            l = std::min(l, bx.x1);
            t = std::min(t, bx.y1);
            r = std::max(r, bx.x2);
            b = std::max(b, bx.y2);
        }
        ASSERT_LT(t, 85) << "the top row's texts reach past its boxes";
        // Working out the expected bounds may have measured texts too. Resetting here leaves only
        // the measuring done by extents in the count.
        device.measured = 0;
        int el = 0, et = 0, er = 0, eb = 0;
        EXPECT_EQ(0, grid.extents(&el, &et, &er, &eb));
        EXPECT_EQ(l, el);
        EXPECT_EQ(t, et);
        EXPECT_EQ(r, er);
        EXPECT_EQ(b, eb);
        // A 5 x 5 grid has 3 x 3 = 9 inner parts. One of them may carry the extra text and need
        // measuring, which leaves at least 8 texts that must be settled without it.
        EXPECT_LE(device.measured, texts - 8) << "the texts inside the grid are judged by their bounds";
    }
}

TEST_F(PageFindTest, TitleBlockAndExtents) {
    testSymbol* title = design.add("TITLEBLK", 'k');
    annotation* t = build.addAnnotation("TITLEBLK", point{900, 700});
    // The symbol is set directly and stays owned by the design's map, so the annotation does not
    // depend on a lookup by name.
    t->symbol = title;
    int l, tp, r, b;
    // The status is 1 when there is nothing to show and 0 once an ordinary item is present.
    EXPECT_EQ(1, pg.extents(&l, &tp, &r, &b)) << "a title block alone shows nothing";
    EXPECT_EQ(t, pg.findTitleBlock());
    build.addRectangle(point{10, 20}, point{30, 40});
    EXPECT_EQ(0, pg.extents(&l, &tp, &r, &b));
    EXPECT_LE(l, 10);
    EXPECT_GE(r, 30);
    // The title block is anchored at x = 900, so a right edge below 800 proves it is left out even
    // when the page has other content.
    EXPECT_LT(r, 800);
}

TEST_F(PageFindTest, SelectInBoxTakesTheTitleBlockSelectAllDoesNot) {
    testSymbol* title = design.add("TITLEBLK", 'k');
    annotation* t = build.addAnnotation("TITLEBLK", point{900, 700});
    t->symbol = title;
    part* r1 = build.addPart("RES", point{100, 100}, "R1");
    wire* w = build.addWire(point{0, 0}, point{50, 0});

    list2p none;
    // This box lies far from every item. Selecting nothing gives a count of 0 and leaves the list
    // empty.
    box empty{2000, 2000, 2100, 2100};
    EXPECT_EQ(0, pg.selectInBox(&empty, &none));
    EXPECT_EQ(nullptr, none.head);

    list2p inBox;
    // The box reaches 50 to each side of the title block's anchor at (900, 700) and touches
    // neither the part nor the wire.
    box around{850, 650, 950, 750};
    EXPECT_EQ(1, pg.selectInBox(&around, &inBox));
    EXPECT_EQ(t, inBox.head->data);
    EXPECT_EQ(1, t->isSelected());

    // The box selection marked the title block as selected. Without clearing the mark, the last
    // check could not tell that selectAll passes it by.
    t->flags &= ~ITEM_SELECTION;
    list2p all;
    int n = pg.selectAll(&all);
    list2pPos pos = nullptr;
    EXPECT_FALSE(all.find(t, pos));
    EXPECT_TRUE(all.find(r1, pos));
    // The list receives the wire's segment and not the wire, so the count of 2 is one part plus
    // one segment.
    EXPECT_TRUE(all.find(w->segments.head->data, pos));
    EXPECT_EQ(2, n);
    EXPECT_EQ(0, t->isSelected());
}

// The library holds the names that the replacements arrive at. "CAP" itself is missing, only
// "CAP2" is there, so a part may be renamed although its old symbol cannot be found; the new one
// must exist.
class ReplaceSymbolTest : public PageFindTest {
protected:
    void SetUp() override {
        design.add("RES", 'p');
        design.add("XES", 'p');
        design.add("CAP2", 'p');
        design.add("XAP", 'p');
    }
};

TEST_F(ReplaceSymbolTest, ByNameIsCaseBlindAndLeavesBlocks) {
    part* a = build.addPart("RES", point{0, 0}, "R1");
    part* b = build.addPart("res", point{100, 0}, "R2");
    part* c = build.addPart("CAP", point{200, 0}, "C1");
    // A block carrying the same symbol name as the parts shows that the replacement goes by the
    // kind of item as well as by the name.
    block* blk = build.addBlock("RES", point{300, 0});
    // Building the items may already have marked the page and the design as modified. Both marks
    // are cleared so that the checks at the end see only what the replacement did.
    pg.state &= ~PAGE_MODIFIED;
    design.setModifiedCalls = 0;
    // Starting from -1, a count of 0 or more can only have been written by the call.
    int count = -1;
    EXPECT_EQ(0, pg.replaceSymbol(&count, "Res", "XES", 0, true, nullptr, false));
    EXPECT_EQ(2, count);
    EXPECT_STREQ("XES", a->getSymbolName());
    EXPECT_STREQ("XES", b->getSymbolName());
    EXPECT_STREQ("CAP", c->getSymbolName());
    EXPECT_STREQ("RES", blk->getSymbolName());
    EXPECT_TRUE(pg.state & PAGE_MODIFIED);
    EXPECT_LE(1, design.setModifiedCalls);
}

TEST_F(ReplaceSymbolTest, SelectedOnlyChangesTheSelectedWhateverTheirNames) {
    part* a = build.addPart("RES", point{0, 0});
    part* c = build.addPart("CAP", point{200, 0});
    // Sets the selection bit on the part whose name does not match. With a plain old name and the
    // last argument true, the selection decides alone: CAP changes and the unselected RES stays.
    c->flags |= 1;
    int count = -1;
    EXPECT_EQ(0, pg.replaceSymbol(&count, "RES", "XES", 0, true, nullptr, true));
    EXPECT_EQ(1, count);
    EXPECT_STREQ("RES", a->getSymbolName());
    EXPECT_STREQ("XES", c->getSymbolName());
}

TEST_F(ReplaceSymbolTest, MissingNewSymbolChangesNothingAndCountsZero) {
    part* a = build.addPart("RES", point{0, 0});
    int count = -1;
    EXPECT_EQ(3220, pg.replaceSymbol(&count, "RES", "NOSUCH", 0, true, nullptr, false));
    EXPECT_EQ(0, count) << "the count is set on the failure path too";
    EXPECT_STREQ("RES", a->getSymbolName());
    count = -1;
    // A new name without wildcards is the same for every item, so its absence fails the whole call
    // before anything changes.
    EXPECT_EQ(3220, pg.replaceSymbolsMatching(&count, "R*", "NOSUCH", 0, true, nullptr, false));
    EXPECT_EQ(0, count);
}

TEST_F(ReplaceSymbolTest, PatternTables) {
    // A star in the new name takes over what the star in the pattern matched: R* to X* turns RES
    // into XES, and C* to X* turns CAP into XAP. A new name without wildcards is used as it
    // stands, and the pattern ignores case, as r?s shows.
    struct row {
        const char* pattern;
        const char* newName;
        bool selectedOnly;
        const char* expectRes;   // what the selected RES becomes
        const char* expectRes2;  // what the unselected RES becomes
        const char* expectCap;
        int count;
    } rows[] = {
        {"R*", "X*", false, "XES", "XES", "CAP", 2},
        {"r?s", "XES", false, "XES", "XES", "CAP", 2},
        // Selected only: of the matching items only the selected one changes.
        {"R*", "X*", true, "XES", "RES", "CAP", 1},
        {"C*", "X*", false, "RES", "RES", "XAP", 1},
    };
    for (const row& r : rows) {
        // This removes the parts of the previous row, so the three pointers below are good for one
        // pass only.
        pg.deleteEveryItem();
        part* sel = build.addPart("RES", point{0, 0});
        part* other = build.addPart("RES", point{100, 0});
        part* cap = build.addPart("CAP", point{200, 0});
        sel->flags |= 1;
        int count = -1;
        EXPECT_EQ(0, pg.replaceSymbol(&count, r.pattern, r.newName, 0, true, nullptr, r.selectedOnly)) << r.pattern;
        EXPECT_EQ(r.count, count) << r.pattern;
        EXPECT_STREQ(r.expectRes, sel->getSymbolName()) << r.pattern;
        EXPECT_STREQ(r.expectRes2, other->getSymbolName()) << r.pattern;
        EXPECT_STREQ(r.expectCap, cap->getSymbolName()) << r.pattern;
    }
}

TEST_F(ReplaceSymbolTest, RenamedSymbolMissingIsReportedAndSkipped) {
    reportCapture capture;
    // X* applied to RQQ gives XQQ, which the library lacks. Here the new name is known only per
    // item, so the missing symbol is reported under its derived name and the status stays 0.
    part* a = build.addPart("RQQ", point{0, 0});
    int count = -1;
    EXPECT_EQ(0, pg.replaceSymbolsMatching(&count, "R*", "X*", 0, true, nullptr, false));
    EXPECT_EQ(0, count);
    EXPECT_STREQ("RQQ", a->getSymbolName());
    ASSERT_EQ(1u, capture.messages.size());
    EXPECT_EQ("3220 XQQ", capture.messages[0]);
}

// --- the page check ---------------------------------------------------------------------------

TEST_F(PageFindTest, IdsUpToTheCounterPass) {
    part* p = build.addPart("RES", point{0, 0});
    reportCapture capture;
    // The design's counter itself is still an allowed id; the first bad one is the counter plus 1.
    // The check returns 1 for a sound page and 0 when it has a finding.
    p->itemId = design.nextId;
    EXPECT_EQ(1, pg.verifyIdsAndJunctions());
    p->itemId = design.nextId + 1;
    EXPECT_EQ(0, pg.verifyIdsAndJunctions());
    EXPECT_TRUE(capture.traced("Part, bad schematic ID = " + std::to_string(design.nextId + 1)));
}

TEST_F(PageFindTest, JunctionCounts) {
    const point m{100, 100};
    // The rows follow two rules: one junction for each pair of wires that meet (2 wires need 1, 3
    // wires need 3), and a dot that shows only when more than two objects meet.
    struct row {
        int wires;      // wire ends meeting at m
        int junctions;  // junctions put there
        int dotShown;
        const char* finding;  // null: clean
    } rows[] = {
        {2, 1, 0, nullptr},
        {2, 0, 0, "Junction, bad # of junctions at point"},
        {2, 1, 1, "Junction visible, but <= 2 objects"},
        {3, 3, 1, nullptr},
        {3, 1, 1, "Junction, bad # of junctions at point"},
        {3, 3, 0, "Junction not visible, but > 2 objects"},
    };
    for (const row& r : rows) {
        pg.deleteEveryItem();
        reportCapture capture;
        // The third entry stays null in rows with two wires. The modulus by r.wires below keeps
        // the junctions from using it.
        wire* w[3] = {build.addWire(point{0, 100}, m), build.addWire(m, point{200, 100}), nullptr};
        if (r.wires == 3) w[2] = build.addWire(point{100, 0}, m);
        for (int i = 0; i < r.junctions; ++i) {
            // For three wires the index pairs are (0, 1), (1, 2) and (2, 0), so every pair gets
            // one junction. With a single junction, only the first pair is joined.
            junction* j = build.addJunction(m, w[i % r.wires], w[(i + 1) % r.wires]);
            j->dotHidden = r.dotShown ? 0 : 1;
        }
        const int sound = pg.verifyIdsAndJunctions();
        if (!r.finding) {
            EXPECT_EQ(1, sound) << r.wires << " " << r.junctions;
            EXPECT_TRUE(capture.trace.empty()) << (capture.trace.empty() ? "" : capture.trace[0]);
        } else {
            EXPECT_EQ(0, sound) << r.finding;
            EXPECT_TRUE(capture.traced(r.finding)) << r.finding;
        }
    }
}

TEST_F(PageFindTest, LoneJunction) {
    reportCapture capture;
    // Nothing is connected and no wire ends here, which is a finding of its own beside the wrong
    // counts above.
    build.addJunction(point{500, 500}, nullptr, nullptr);
    EXPECT_EQ(0, pg.verifyIdsAndJunctions());
    EXPECT_TRUE(capture.traced("Junction, but < 2 objects"));
}

// --- interface ports and rows ------------------------------------------------------------------

class InterfacePortsTest : public PageFindTest {
protected:
    testSymbol* blk = nullptr;
    // The kind letter matters as much as the name: the ports for visible pins need 'h' and
    // "global" needs 'g'. The tests below take a symbol away or change its kind to reach the
    // failures.
    void SetUp() override {
        design.add("IF_IN", 'h');
        design.add("IF_OUT", 'h');
        design.add("interface", 'h');
        design.add("global", 'g');
        blk = design.add("BLK", 'p');
        blk->width = 100;
        blk->height = 60;
    }
    // Returns the first port whose LABEL equals the name exactly, or null. Ports without a label
    // are passed over.
    port* portLabelled(const char* name) {
        typedItemIter<port> it(&pg.ports);
        for (port* p = it.first(); p; p = it.next()) {
            attribute* a = p->findAttribute("LABEL");
            if (a && std::string(a->value) == name) return p;
        }
        return nullptr;
    }
};

TEST_F(InterfacePortsTest, LayoutOfBothSidesAndHiddenPins) {
    // The type of a pin chooses the symbol, 'i' giving IF_IN and 'o' giving IF_OUT, on either side
    // of the block. Hidden pins get "global" instead.
    blk->addPin("A", 0, 10)->setErcType('i');
    blk->addPin("B", 0, 20)->setErcType('o');
    blk->addPin("Y", 100, 10)->setErcType('o');
    blk->addPin("Z", 100, 20)->setErcType('i');
    blk->addPin("VCC", 50, 0)->hidden = 1;
    blk->addPin("GND", 50, 60)->hidden = 1;
    int failed = -1;
    EXPECT_EQ(0, pg.createInterfacePorts(blk, &failed));
    EXPECT_EQ(0, failed);
    // Left pins land at x = 100, right pins at 140 and hidden ones at 160. A visible pin keeps its
    // y, while the hidden VCC goes from 0 to 10 and GND from 60 to 70. Of the visible four only Z,
    // an input on the right side, is mirrored.
    struct row {
        const char* label;
        const char* symbol;
        point at;
        int mirrored;
    } rows[] = {
        {"A", "IF_IN", {100, 10}, 0}, {"B", "IF_OUT", {100, 20}, 0},   {"Y", "IF_OUT", {140, 10}, 0},
        {"Z", "IF_IN", {140, 20}, 1}, {"GND", "global", {160, 70}, 0}, {"VCC", "global", {160, 10}, 0},
    };
    for (const row& r : rows) {
        port* p = portLabelled(r.label);
        ASSERT_NE(nullptr, p) << r.label;
        EXPECT_STREQ(r.symbol, p->getSymbolName()) << r.label;
        EXPECT_EQ(r.at.x, p->anchor.x) << r.label;
        EXPECT_EQ(r.at.y, p->anchor.y) << r.label;
        EXPECT_EQ(r.mirrored, p->mirrored) << r.label;
        EXPECT_NE(0u, p->itemId);
    }
    // The total shows that no pin got a second port, which the lookup by label would not notice.
    EXPECT_EQ(6, pg.ports.count());
}

TEST_F(InterfacePortsTest, MissingPortSymbolLeavesNoHalfMadeSet) {
    // Pin A could still get its IF_IN port, but Y cannot get IF_OUT. The page must end up with no
    // ports at all.
    design.symbols.erase("IF_OUT");
    blk->addPin("A", 0, 10)->setErcType('i');
    blk->addPin("Y", 100, 10)->setErcType('o');
    reportCapture capture;
    int failed = 0;
    // The status stays 0 here; the failure comes back only through the second argument and the
    // reported message. A caller has to look at failed.
    EXPECT_EQ(0, pg.createInterfacePorts(blk, &failed));
    EXPECT_EQ(1, failed);
    EXPECT_EQ(0, pg.ports.count());
    ASSERT_EQ(1u, capture.messages.size());
    EXPECT_EQ("2814 IF_OUT", capture.messages[0]);
}

TEST_F(InterfacePortsTest, WrongKindOfGlobalStops) {
    // Replaces the 'g' symbol by one of kind 'h' under the same name. It is found, so the message
    // is 2875 and not the 2814 of a missing symbol.
    design.add("global", 'h');
    blk->addPin("VCC", 50, 0)->hidden = 1;
    reportCapture capture;
    int failed = 0;
    pg.createInterfacePorts(blk, &failed);
    EXPECT_EQ(1, failed);
    ASSERT_EQ(1u, capture.messages.size());
    EXPECT_EQ("2875 global", capture.messages[0]);
}

TEST_F(PageFindTest, PlaceInRowWrapsAndFills) {
    testSymbol* s = design.add("RES", 'p');
    s->width = 40;
    s->height = 20;
    pg.sheetLetter = 'X';
    // All positions below are worked out from this width of 200 and height of 95 with parts of 40
    // by 20.
    pg.ownWidth = 200;
    pg.ownHeight = 95;
    // The caller owns the new part until placeInRow accepts it, which is why the refused one is
    // deleted by hand below.
    auto make = [&]() {
        auto* p = new part;
        p->itemId = design.nextItemId();
        p->setSymbolName("RES");
        p->setSymbol(s, 1);
        return p;
    };
    point pos{10, 10};
    // 10..50, 60..100, 110..150 fit (right edge + gap <= 200); the fourth wraps.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(0, pg.placeInRow(make(), pos, 10, 10)) << i;
    // Each part moves the position on by its width plus the gap: 10 + 3 * (40 + 10) = 160.
    EXPECT_EQ(160, pos.x);
    EXPECT_EQ(10, pos.y);
    // At x = 160 this part would need 160 + 40 + 10 = 210, more than 200. It goes to x = 10 in a
    // new row, and the position moves on to 60.
    ASSERT_EQ(0, pg.placeInRow(make(), pos, 10, 10));
    EXPECT_EQ(60, pos.x);
    EXPECT_EQ(40, pos.y) << "the row below the lowest part of the row (30) plus the gap";
    // The second row fills; a third (70..90, 90 + 10 > 95) would pass the bottom.
    for (int i = 0; i < 2; ++i) ASSERT_EQ(0, pg.placeInRow(make(), pos, 10, 10)) << i;
    part* last = make();
    EXPECT_EQ(2900, pg.placeInRow(last, pos, 10, 10));
    delete last;
    // The position has already moved to the start of the third row although the part was refused,
    // so a caller cannot take it as unchanged after 2900.
    EXPECT_EQ(10, pos.x);
    EXPECT_EQ(70, pos.y);
    EXPECT_EQ(6, pg.parts.count());
}

}  // namespace

namespace {

TEST_F(PageFindTest, AttachPortToPinTurnsByThePinDirection) {
    testSymbol* res = design.add("RES", 'p');
    // Each pin has a different direction letter, and the expected turn of an attached port follows
    // that letter: 'v' gives 900 and mirrored, 'u' gives 1800, 'h' leaves the port as it is.
    res->addPin("1", 0, 10, 'v');
    res->addPin("2", 40, 10, 'u');
    res->addPin("3", 20, 0, 'h');
    testSymbol* ifSym = design.add("IF_IN", 'h');
    auto* r = new part;
    r->itemId = design.nextItemId();
    r->setSymbolName("RES");
    r->setSymbol(res, 1);
    r->anchor = point{100, 100};
    // The pins take their place from the symbol and the anchor, so both must be set first. The
    // loop below compares the ports with these positions.
    r->recomputePinPositions();
    r->setRefdes("R1");
    r->addToPage(&pg, 0);
    auto makePort = [&]() {
        auto* p = new port;
        p->itemId = design.nextItemId();
        p->setSymbolName("IF_IN");
        p->setSymbol(ifSym, 1);
        return p;
    };
    struct row {
        const char* pin;
        int rotation, mirrored;
    } rows[] = {{"1", 900, 1}, {"2", 1800, 0}, {"3", 0, 0}};
    for (const row& rw : rows) {
        port* p = makePort();
        // The part is named "r1" here and "R1" on the page, so reference designators are matched
        // without regard to case.
        ASSERT_EQ(0, pg.attachPortToPin(p, "NET1", "r1", rw.pin)) << rw.pin;
        EXPECT_EQ(rw.rotation, p->rotation) << rw.pin;
        EXPECT_EQ(rw.mirrored, p->mirrored) << rw.pin;
        // Pin names "1" to "3" become indexes 0 to 2 by subtracting the character '1', which works
        // for single digits only.
        EXPECT_EQ(r->pins[rw.pin[0] - '1'].at.x, p->anchor.x) << rw.pin;
        attribute* label = p->findAttribute("LABEL");
        ASSERT_NE(nullptr, label) << rw.pin;
        EXPECT_STREQ("NET1", label->value);
    }
    // An unknown part gives 2901 and a known part without that pin gives 2854. In both cases the
    // port stays with the caller, so the same one can be tried again and must be deleted here.
    port* stray = makePort();
    EXPECT_EQ(2901, pg.attachPortToPin(stray, "N", "R9", "1"));
    EXPECT_EQ(2854, pg.attachPortToPin(stray, "N", "R1", "9"));
    EXPECT_EQ(3, pg.ports.count());
    delete stray;
}

TEST_F(PageFindTest, TitleAndItemsForSymbols) {
    // Without the standard attributes there is nowhere to read a title from, and the answer is an
    // empty string. Once they are added, the title lives in the ATTR_PAGETITLE attribute.
    EXPECT_EQ("", pg.getTitle());
    pg.addStandardAttributes();
    pg.setTitle("Power");
    EXPECT_EQ("Power", pg.getTitle());
    EXPECT_STREQ("Power", pg.pageAttributes->getValueById(ATTR_PAGETITLE));
    struct row {
        int letter;
        bool made;
    } rows[] = {{'p', true}, {'h', true}, {'k', true}, {'v', true}, {'e', true}, {'z', false}};
    for (const row& r : rows) {
        // The symbol is local to one pass, so the item made for it is deleted before the pass
        // ends.
        testSymbol s(r.letter);
        // The first argument becomes the item's id. A letter with no matching kind of item gives
        // null, which the delete below accepts.
        schitem* item = page::makeItemForSymbol(42, &s, "SYM");
        EXPECT_EQ(r.made, item != nullptr) << char(r.letter);
        if (item) {
            EXPECT_EQ(42u, item->itemId);
        }
        delete item;
    }
}

}  // namespace

namespace {

TEST_F(PageFindTest, InstanceAttributesHeldRetiredAndApplied) {
    // Both edits have the same target, and their names differ only in case, so they count as the
    // same attribute. The second therefore takes the place of the first.
    auto* first = new targetAttr("1;5:", "VALUE", "1k");
    auto* second = new targetAttr("1;5:", "value", "2k");
    auto* designs = new targetAttr("1;6:", "VALUE", "3k");
    designs->flags |= ATTR_ELSEWHERE;
    EXPECT_EQ(0, pg.useInstanceAttribute(first));
    EXPECT_EQ(0, pg.useInstanceAttribute(second));
    EXPECT_FALSE(pg.heldInstanceAttributes->contains(first));
    EXPECT_TRUE(pg.retiredInstanceAttributes->contains(first)) << "the second edit retires the first";
    pg.useInstanceAttribute(designs);
    pg.useInstanceAttribute(designs);
    // last is the index of the final entry, so last + 1 is the count: the second edit and the
    // design's own, which was offered twice.
    EXPECT_EQ(2, pg.heldInstanceAttributes->last + 1) << "the design's own joins once";

    // removeRetired returns 1 only when it took something out, and the second edit was never
    // retired. Adding the same attribute twice leaves one entry at index 0, and null is refused
    // with 1.
    EXPECT_EQ(0, pg.removeRetired(second));
    EXPECT_EQ(1, pg.removeRetired(first));
    EXPECT_EQ(0, pg.addRetired(first));
    EXPECT_EQ(0, pg.addRetired(first));
    EXPECT_EQ(0, pg.retiredInstanceAttributes->last);
    EXPECT_EQ(1, pg.addRetired(nullptr));

    EXPECT_EQ(0, pg.resetInstanceAttributes());
    EXPECT_EQ(nullptr, pg.heldInstanceAttributes->head);
    EXPECT_TRUE(pg.retiredInstanceAttributes->contains(first)) << "the reset leaves the retired one";
    // The attribute is taken out of the page's list before it is deleted, so the list does not
    // keep a dangling pointer.
    pg.removeRetired(first);
    delete first;
    delete designs;

    where.number = 1;
    // The page number has just been set to 1, so targets beginning with "1;" mean this page. The
    // rest of a target is the item's id followed by a colon.
    part* p = build.addPart("RES", point{0, 0}, "R1");
    attrList list;
    const std::string target = "1;" + std::to_string(p->itemId) + ":";
    auto* forPart = new targetAttr(target.c_str(), "VALUE", "47k");
    auto* otherPage = new targetAttr(("2;" + std::to_string(p->itemId) + ":").c_str(), "VALUE", "1");
    auto* malformed = new targetAttr("garbage", "VALUE", "1");
    auto* missing = new targetAttr("1;9999:", "VALUE", "1");
    // Only the first of the four applies. The others name another page, cannot be parsed or point
    // to an id that does not exist, and they are passed over without changing the status of 0.
    for (targetAttr* t : {forPart, otherPage, malformed, missing}) list.append(t);
    EXPECT_EQ(0, pg.applyInstanceAttributes(&list));
    attribute* value = p->findAttribute("VALUE");
    ASSERT_NE(nullptr, value);
    EXPECT_STREQ("47k", value->value);
    // The target attributes come off the part before the list deletes them, so the part cannot be
    // left holding one.
    p->removeTargetAttributes();
    list.deleteAll(0);
}

}  // namespace

namespace {

TEST_F(PageFindTest, NearestSegmentAndSignalNamesInUse) {
    cfg_GRIDSIZE.value = 10;  // tolerance 5
    wire* w = build.addWire(point{0, 0}, point{100, 0}, "N1");
    bus* b = build.addBus(point{0, 8}, point{100, 8}, "D[0:7]");
    // The point is 3 from the wire and 5 from the bus, so the wire is nearer. The second result is
    // the closest place on the segment, here (50, 0).
    point at{50, 3}, q{};
    EXPECT_EQ(w->segments.head->data, pg.nearestSegmentAt(&at, &q));
    EXPECT_EQ(50, q.x);
    EXPECT_EQ(0, q.y);
    // From (50, 6) the wire is 6 away, beyond the tolerance of 5, and the bus only 2.
    point nearBus{50, 6};
    EXPECT_EQ(b->segments.head->data, pg.nearestSegmentAt(&nearBus, &q));
    point far{50, 40};
    EXPECT_EQ(nullptr, pg.nearestSegmentAt(&far, &q));

    // Names are compared without regard to case, and a bus name stands for its members: D[0:7]
    // holds D3 but not D9.
    EXPECT_EQ(1, pg.signalNameInUse(nullptr, "n1"));
    EXPECT_EQ(1, pg.signalNameInUse(nullptr, "D3"));
    EXPECT_EQ(0, pg.signalNameInUse(nullptr, "D9"));
    EXPECT_EQ(0, pg.signalNameInUse(w, "N1")) << "the item asked about is left out";
}

}  // namespace

namespace {

TEST_F(PageFindTest, FindMatchingWithAndWithoutCursor) {
    part* r1 = build.addPart("RES", point{0, 0}, "R1");
    build.addPart("CAP", point{100, 0}, "C1");
    part* r2 = build.addPart("RES", point{200, 0}, "R2");
    attrList search;
    list2p results;
    schitem* cursor = nullptr;
    // The search list is a set of attributes to compare with. Starting from a null cursor, the
    // search begins at the first item and leaves the cursor on the match.
    search.append(attribute::attributeById(ATTR_REFDES, "R1"));
    EXPECT_EQ(1, pg.findMatching(&search, &results, &cursor, false));
    EXPECT_EQ(r1, cursor);
    EXPECT_EQ(r1, results.head->data);
    // Cursor on the last match: nothing after it, results unchanged.
    EXPECT_EQ(0, pg.findMatching(&search, &results, &cursor, false));
    // A search that finds nothing does not clear the list: the entry from the first search is
    // still there, at index 0.
    EXPECT_EQ(0, results.last);
    // Two matches: the one after the cursor.
    r1->attributes->append(attribute::attributeByName("VALUE", "1k"));
    r2->attributes->append(attribute::attributeByName("VALUE", "1k"));
    // Empties the list so that the reference R1 is no longer part of the search.
    search.deleteAll(0);
    search.append(attribute::attributeByName("VALUE", "1k"));
    // R1 carries the value too, but the search starts after the cursor, so the only match it
    // returns is R2.
    cursor = r1;
    list2p next;
    EXPECT_EQ(1, pg.findMatching(&search, &next, &cursor, false));
    EXPECT_EQ(r2, cursor);
    list2p both;
    // With no cursor and the last argument true, all matches on the page are collected.
    EXPECT_EQ(2, pg.findMatching(&search, &both, nullptr, true));
    EXPECT_EQ(1, both.last);
    search.deleteAll(0);
}

}  // namespace

namespace {

// A part whose attribute text answers every point with the given rank.
class textPart : public part {
public:
    // The text is not in the part's attribute list, so the part deletes it itself.
    attribute* text = attribute::attributeByName("TAG", "x");
    int rank = 5;
    ~textPart() override { delete text; }
    // The point is ignored, so whether this part is asked at all depends on its bounds. The detail
    // of 3 is what the page hands back as the sub index.
    attribute* pickAttribute(point*, schitem** owner, int, pickRecord* out) override {
        if (owner) *owner = this;
        if (out) {
            out->rank = rank;
            out->distanceToShape = out->distanceToBounds = 0;
            out->detail = 3;
        }
        return text;
    }
};

TEST_F(PageFindTest, PickAttributeAtKeepsTheNearestAndItsOwner) {
    auto* first = new textPart;
    auto* second = new textPart;
    first->itemId = design.nextItemId();
    second->itemId = design.nextItemId();
    first->addToPage(&pg, 0);
    second->addToPage(&pg, 0);
    // On both parts: an item is asked for its texts where its bounds (here its anchor) come near.
    point at{0, 0};
    schitem* owner = nullptr;
    int sub = -1;
    pickRecord best;
    EXPECT_EQ(first->text, pg.pickAttributeAt(&at, &owner, &sub, &best)) << "a tie keeps the earlier";
    EXPECT_EQ(first, owner);
    EXPECT_EQ(3, sub);
    // A lower rank is nearer: 1 beats 5 although this part comes later on the page.
    second->rank = 1;
    EXPECT_EQ(second->text, pg.pickAttributeAt(&at, &owner, &sub, &best));
    EXPECT_EQ(second, owner);
    EXPECT_EQ(1, best.rank);
    // Far from both: neither is asked.
    point far{5000, 5000};
    EXPECT_EQ(nullptr, pg.pickAttributeAt(&far, &owner, &sub, &best));
    // A miss clears the owner, so the part from the previous pick does not linger there.
    EXPECT_EQ(nullptr, owner);
}

// A pin's shown attribute whose text runs past the part's symbol is still the part's: the part's
// bounds take the text in, so a click on its far end picks it.
TEST_F(PageFindTest, APinAttributeRunningPastTheSymbolIsPickedAtItsFarEnd) {
    // The width of the text depends on the current device, so one has to be in place before any
    // box is computed.
    nullDevice device;
    currentDeviceScope deviceScope{&device};
    testSymbol symbol('p');
    symbol.addPin("A", 0, 0);
    part* p = build.addPart("RES", point{100, 100});
    // The order matters: the pins come from the bound symbol, and the box is computed after they
    // have their places.
    p->bindSymbol(&symbol);
    p->recomputePinPositions();
    p->recomputeBox();
    ASSERT_EQ(1, p->pinCount);
    std::unique_ptr<attribute> tag(attribute::attributeByName("TAG", "A TEXT FAR LONGER THAN THE SYMBOL IS WIDE"));
    p->pins[0].setAttributeValue(tag.get(), p->anchor, symbol.origin(), 0, 0);
    attribute* shown = p->pins[0].findAttributeByName("TAG");
    ASSERT_NE(nullptr, shown);
    point pageOrigin{0, 0};
    box text;
    shown->layout(&pageOrigin, nullptr, 0, 0, &text);
    text.normalize();
    // The symbol's own box without texts. The point to click is taken one unit inside the end of
    // the text that sticks out farther, at half its height, so it is within the text but clear of
    // the symbol.
    box own = p->placedBox;
    own.normalize();
    // The text's end that lies farther from the symbol.
    point end{text.x2 - own.x2 > own.x1 - text.x1 ? text.x2 - 1 : text.x1 + 1, (text.y1 + text.y2) / 2};
    ASSERT_FALSE(own.containsPoint(end)) << "the text runs past the symbol";
    box all;
    p->fullBounds(&all);
    EXPECT_TRUE(all.containsPoint(end));
    // The part was put on the page before it had this symbol and this text. The page must be told,
    // since its spatial index could otherwise still hold the old, smaller bounds.
    pg.itemsChanged();
    schitem* owner = nullptr;
    int sub = 0;
    pickRecord best;
    EXPECT_EQ(shown, pg.pickAttributeAt(&end, &owner, &sub, &best));
    EXPECT_EQ(p, owner);
}

TEST_F(PageFindTest, BlockPinAndBlockAtSkipOrdinaryParts) {
    testSymbol partSymbol('p');
    partSymbol.addPin("A", 0, 0);
    testSymbol blockSymbol('p');
    // With the block at x = 80, OUT falls on 80 + 20 = 100, the same point as the pin of the plain
    // part. The block's pin has to win although the part is listed first.
    pindef* inPin = blockSymbol.addPin("IN", 0, 0);
    pindef* outPin = blockSymbol.addPin("OUT", 20, 0);
    blockSymbol.views.push_back({"DEFAULT", "child.sch"});
    // The part comes first in the list and has a pin at the same point.
    part* plain = build.addPart("RES", point{100, 0});
    plain->symbol = &partSymbol;
    block* withView = build.addBlock("BLK", point{80, 0});
    withView->symbol = &blockSymbol;
    struct row {
        point at;
        pindef* expected;
        int index;
    } rows[] = {{{100, 0}, outPin, 1}, {{80, 0}, inPin, 0}, {{101, 0}, nullptr, 0}, {{90, 0}, nullptr, 0}};
    for (const row& r : rows) {
        point at = r.at;
        // The owner starts as the wrong item, so a null after a miss proves that the call wrote
        // it.
        schitem* owner = plain;
        pickRecord best;
        pindef* pin = pg.findBlockPinAt(&at, page::pickTolerance(), &owner, &best);
        EXPECT_EQ(r.expected, pin) << at.x;
        if (r.expected) {
            EXPECT_EQ(withView, owner) << at.x;
            // detail gives the pin's index in the symbol: 0 for IN and 1 for OUT.
            EXPECT_EQ(r.index, best.detail) << at.x;
        } else {
            EXPECT_EQ(nullptr, owner) << at.x;
        }
    }
    // Both boxes hold (85, 0); only the block names a view.
    partSymbol.views.push_back({"DEFAULT", "notablock.sch"});
    point inBoth{88, 0};
    void* answer = nullptr;
    EXPECT_EQ(withView, pg.findBlockAt(&inBoth, &answer));
    EXPECT_STREQ("child.sch", static_cast<const char*>(answer));
    blockSymbol.views.clear();
    // Any non-null value will do here; the call has to replace it with null when no block answers.
    answer = &answer;
    EXPECT_EQ(nullptr, pg.findBlockAt(&inBoth, &answer)) << "a block without a view";
    EXPECT_EQ(nullptr, answer);
    // The symbols are locals and are gone before the fixture's page is. The items that stay on the
    // page must not keep pointing to them.
    plain->symbol = nullptr;
    withView->symbol = nullptr;
}

// A part with package pin numbers "1" and "2".
class numberedPart : public part {
public:
    char one[2] = "1", two[2] = "2";
    char* pinNetName(int pin) override { return pin == 0 ? one : pin == 1 ? two : nullptr; }
    // Answers 1 for either number and 0 for anything else, null included. The two pins differ only
    // in what pinNetName returns.
    int pinIndexByName(const char* number) override {
        return number && (std::string(number) == "1" || std::string(number) == "2");
    }
};

TEST_F(PageFindTest, WireAtPackagePin) {
    testSymbol sym('p');
    sym.addPin("A", 0, 0);
    sym.addPin("B", 20, 0);
    numberedPart* parts[2];
    const char* refs[] = {"U1", "U2"};
    // U1 gets its pins at x = 0 and 20, U2 at 100 and 120. The pins must be allocated before their
    // positions can be written.
    for (int i = 0; i < 2; ++i) {
        parts[i] = new numberedPart;
        parts[i]->itemId = 500 + i;
        parts[i]->symbol = &sym;
        parts[i]->anchor = point{i * 100, 0};
        parts[i]->attributes = new attrList;
        // The lookup goes by the package reference, so that attribute is set here directly.
        parts[i]->attributes->append(attribute::attributeById(ATTR_PKGREF, refs[i]));
        parts[i]->allocatePins(2);
        parts[i]->pins[0].at = point{i * 100, 0};
        parts[i]->pins[1].at = point{i * 100 + 20, 0};
        parts[i]->addToPage(&pg, 0);
    }
    // Only U2's pin "2" has a wire.
    wire* w = build.addWire(point{120, 0}, point{120, 50});
    // The junction is wired by hand: one side is pin index 1 of U2, the other the wire. The part,
    // the wire and the page are each told of it, so it can be followed from any of them.
    auto* j = new junction;
    j->anchor = point{120, 0};
    j->addConnection(0, parts[1], 1, -1);
    j->addConnection(1, w, 0, -1);
    parts[1]->addJunction(j);
    w->addJunction(j);
    pg.addJunction(j);
    // The null rows differ in cause: a pin without a wire, a number the part does not have, and a
    // reference that is not on the page. "u2" shows that case does not matter.
    struct row {
        const char *ref, *number;
        schitem* expected;
    } rows[] = {{"U2", "2", w},       {"u2", "2", w},       {"U1", "2", nullptr},
                {"U2", "1", nullptr}, {"U2", "7", nullptr}, {"U3", "2", nullptr}};
    for (const row& r : rows)
        EXPECT_EQ(r.expected, pg.findWireAtPackagePin(r.ref, r.number)) << r.ref << " " << r.number;
    EXPECT_EQ(nullptr, pg.findWireAtPackagePin(nullptr, "2"));
    // The symbol is a local that dies before the page, so the parts let go of it first.
    for (numberedPart* p : parts) p->symbol = nullptr;
}

// A part whose symbol lookup answers as the test says; 2941 leaves it transient, as a part
// replaced by an item of another kind is.
class refreshingPart : public part {
public:
    int answer = 0;
    int asked = 0;
    // Counts the calls and marks the part itself as transient on a type change, which is the state
    // the page has to recognise.
    int resolveSymbol(int, int, int) override {
        ++asked;
        if (answer == msgSymbolTypesChanged) flags |= ITEM_TRANSIENT;
        return answer;
    }
};

TEST_F(PageFindTest, RefreshSymbolsHandsOverReplacedItems) {
    // A plain failure such as 2814 is returned but hands nothing over. In the third row the type
    // change is the status although a later part answers 2823.
    struct row {
        std::vector<int> answers;
        int status;
        int handedOver;
    } rows[] = {{{0, 0, 0}, 0, 0},
                {{0, 2814, 0}, 2814, 0},
                {{0, msgSymbolTypesChanged, 2823}, msgSymbolTypesChanged, 1},
                {{msgSymbolTypesChanged, msgSymbolTypesChanged, 0}, msgSymbolTypesChanged, 2}};
    for (const row& r : rows) {
        // The page is declared last so that it is destroyed before the design and location it
        // refers to.
        libraryDesign d;
        pageLocation loc;
        page local{0, &d, &loc};
        std::vector<refreshingPart*> items;
        for (std::size_t i = 0; i < r.answers.size(); ++i) {
            auto* p = new refreshingPart;
            p->itemId = 900 + static_cast<std::uint32_t>(i);
            p->attributes = new attrList;
            p->answer = r.answers[i];
            p->addToPage(&local, 0);
            items.push_back(p);
        }
        list2p replaced;
        EXPECT_EQ(r.status, local.refreshSymbols(&replaced, 0));
        int handed = 0;
        for (list2pNode* n = replaced.head; n; n = n->next) ++handed;
        EXPECT_EQ(r.handedOver, handed);
        // Items handed over have left the page: of three parts with one type change, two remain.
        EXPECT_EQ(static_cast<int>(r.answers.size()) - r.handedOver, local.parts.count());
        // This reads every part, including those handed over, so it has to come before the loop
        // that deletes them.
        for (refreshingPart* p : items) EXPECT_EQ(1, p->asked) << "every item is asked once";
        // The caller owns what was handed over. The page deletes only the items it still has.
        for (list2pNode* n = replaced.head; n; n = n->next) delete static_cast<schitem*>(n->data);
    }
}

}  // namespace
