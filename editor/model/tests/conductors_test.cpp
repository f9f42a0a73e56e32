// Segments and wires: the point, end, overlap and distance tables of a segment, label placement,
// and the 'w' and 's' records read and written.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/pageshed.h"
#include "editor/model/tests/recordio.h"

using modeltest::recordReader;
using modeltest::writtenText;
using testsupport::SandboxTest;

namespace {

// A detached wire segment between two points (the test keeps it on its own stack slot).
struct seg : wireseg {
    seg(int x1, int y1, int x2, int y2) {
        anchor = point{x1, y1};
        endPoint = point{x2, y2};
    }
};

}  // namespace

TEST(SegmentGeometry, ContainsPoint) {
    struct {
        int x1, y1, x2, y2, px, py, expect;
    } cases[] = {
        {0, 0, 10, 0, 0, 0, 1},  {0, 0, 10, 0, 10, 0, 1}, {0, 0, 10, 0, 5, 0, 1},    {0, 0, 10, 0, 11, 0, 0},
        {0, 0, 10, 0, 5, 1, 0},  {10, 0, 0, 0, 5, 0, 1},  {0, 0, 0, 10, 0, 7, 1},    {0, 10, 0, 0, 1, 7, 0},
        {0, 0, 10, 10, 3, 3, 1}, {0, 0, 10, 10, 3, 4, 0}, {0, 0, 10, 10, 11, 11, 0},
    };
    for (const auto& c : cases) {
        seg s(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(c.expect, s.containsPoint(point{c.px, c.py})) << c.px << "," << c.py;
    }
}

TEST(SegmentGeometry, EndsInRectAndEndAt) {
    seg s(0, 0, 10, 0);
    EXPECT_EQ(1, s.endsInRect(box{-1, -1, 10, 1}));
    EXPECT_EQ(2, s.endsInRect(box{9, -1, 11, 1}));
    EXPECT_EQ(3, s.endsInRect(box{-1, -1, 0, 0}));
    EXPECT_EQ(0, s.endsInRect(box{3, -1, 7, 1}));
    EXPECT_EQ(&s.anchor, s.endAt(point{0, 0}));
    EXPECT_EQ(&s.endPoint, s.endAt(point{10, 0}));
    EXPECT_EQ(nullptr, s.endAt(point{5, 0}));
    seg dot(3, 3, 3, 3);
    EXPECT_EQ(&dot.anchor, dot.endAt(point{3, 3}));  // the start is tested first
}

TEST(SegmentGeometry, OverlapsTouchesAndSameEnds) {
    struct {
        int a[4], b[4];
        int overlapsOrTouches, overlaps, touches, sameEnds;
    } cases[] = {
        {{0, 0, 10, 0}, {10, 0, 20, 0}, 1, 0, 1, 0},  {{0, 0, 10, 0}, {5, 0, 20, 0}, 1, 1, 1, 0},
        {{0, 0, 10, 0}, {11, 0, 20, 0}, 0, 0, 0, 0},  {{0, 0, 10, 0}, {10, 0, 0, 0}, 1, 1, 1, 1},
        {{0, 0, 10, 0}, {5, -5, 5, 5}, 0, 0, 0, 0},   {{0, 0, 10, 0}, {5, 0, 5, 5}, 0, 0, 1, 0},
        {{0, 0, 0, 10}, {0, 10, 0, 30}, 1, 0, 1, 0},  {{0, 0, 0, 10}, {0, 4, 0, 30}, 1, 1, 1, 0},
        {{0, 0, 10, 10}, {5, 5, 20, 20}, 1, 1, 1, 0}, {{0, 0, 10, 10}, {10, 10, 20, 20}, 1, 0, 1, 0},
        {{0, 0, 10, 10}, {0, 1, 10, 11}, 0, 0, 0, 0}, {{0, 0, 10, 10}, {11, 11, 20, 20}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        seg a(c.a[0], c.a[1], c.a[2], c.a[3]);
        seg b(c.b[0], c.b[1], c.b[2], c.b[3]);
        SCOPED_TRACE(std::to_string(c.b[0]) + "," + std::to_string(c.b[1]) + " " + std::to_string(c.b[2]) + "," +
                     std::to_string(c.b[3]));
        EXPECT_EQ(c.overlapsOrTouches, a.overlapsOrTouches(b));
        EXPECT_EQ(c.overlaps, a.overlaps(b));
        EXPECT_EQ(c.touches, a.touches(b));
        EXPECT_EQ(c.sameEnds, a.sameEnds(b));
    }
}

TEST(SegmentGeometry, NearestPoint) {
    struct {
        int s[4], px, py, tolerance, distance, qx, qy;
    } cases[] = {
        {{0, 0, 10, 0}, 5, 3, -1, 3, 5, 0},    // above a horizontal segment
        {{0, 0, 10, 0}, 14, 3, -1, 5, 10, 0},  // beyond the end: the rounded length to it
        {{0, 0, 10, 0}, -3, 4, -1, 5, 0, 0},   // before the start
        {{0, 0, 10, 0}, 5, 3, 2, -1, 0, 0},    // outside the tolerance
        {{0, 0, 10, 0}, 5, 2, 2, 2, 5, 0},     // at the tolerance
        {{0, 0, 0, 10}, 4, 6, -1, 4, 0, 6},    // beside a vertical segment
        {{0, 0, 0, 10}, 0, -2, -1, 2, 0, 0},   // before its start
        {{0, 0, 10, 10}, 0, 10, -1, 7, 5, 5},  // the foot of the perpendicular on a diagonal
        {{0, 0, 10, 10}, 0, 10, 5, -1, 0, 0},  // a diagonal refuses beyond the tolerance
    };
    for (const auto& c : cases) {
        seg s(c.s[0], c.s[1], c.s[2], c.s[3]);
        point q{-99, -99};
        SCOPED_TRACE(std::to_string(c.px) + "," + std::to_string(c.py));
        EXPECT_EQ(c.distance, s.nearestPoint(point{c.px, c.py}, &q, c.tolerance));
        if (c.distance >= 0) {
            EXPECT_EQ(c.qx, q.x);
            EXPECT_EQ(c.qy, q.y);
        }
    }
}

TEST(SegmentGeometry, LabelPlacement) {
    seg vertical(10, 0, 10, 40);
    attribute* a = attribute::attributeById(ATTR_LABEL, "CLK");
    vertical.layoutLabel(a);
    EXPECT_EQ(12, a->anchor.x);
    EXPECT_EQ(20, a->anchor.y);
    EXPECT_EQ('l', a->hJust);
    EXPECT_EQ('n', a->vJust);
    seg horizontal(0, 10, 40, 10);
    horizontal.layoutLabel(a);
    EXPECT_EQ(20, a->anchor.x);
    EXPECT_EQ(8, a->anchor.y);
    EXPECT_EQ('c', a->hJust);
    delete a;
}

// A label laid out on a segment that shows other texts stays on the segment: a text it would
// cover lifts it to just above that text; a text elsewhere on the page leaves it where it goes.
TEST(SegmentGeometry, ALabelStaysOnItsSegmentBesideTheSegmentsOtherTexts) {
    struct {
        const char* name;
        point other;  // where the segment's other text stands
        bool lifted;  // the label goes just above it
    } cases[] = {
        {"another text far below the segment", {20, 400}, false},
        {"another text far above it", {20, -350}, false},
        {"another text where the label goes", {20, 8}, true},
    };
    recordingDevice device;
    currentDeviceScope scope(&device);
    auto onPage = [](const attribute* t) {
        return box{t->extent.x1 + t->anchor.x, t->extent.y1 + t->anchor.y, t->extent.x2 + t->anchor.x,
                   t->extent.y2 + t->anchor.y};
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seg horizontal(0, 10, 40, 10);
        horizontal.attributes = new attrList;
        attribute* other = attribute::attributeByName("NOTE", "1.25V");
        other->valueLayer = LAYER_WIRELABEL;
        other->anchor = c.other;
        other->hJust = 'c';
        other->vJust = 'n';
        other->updateExtent();
        ASSERT_TRUE(other->isDisplayed());
        horizontal.attributes->append(other);
        attribute* label = attribute::attributeById(ATTR_LABEL, "OUT", LAYER_WIRELABEL);
        horizontal.attributes->append(label);
        horizontal.layoutLabel(label);
        ASSERT_GT(label->extent.ymax() - label->extent.ymin(), 0) << "the texts are measured";
        EXPECT_EQ(20, label->anchor.x);
        const box mine = onPage(label), theirs = onPage(other);
        EXPECT_FALSE(mine.intersect(theirs)) << "the label covers no other text";
        if (c.lifted) {
            EXPECT_LT(mine.ymax(), theirs.ymin());
            EXPECT_LE(theirs.ymin() - mine.ymax(), 2) << "just above it";
        } else {
            EXPECT_EQ(8, label->anchor.y) << "on its segment";
        }
    }
}

// A segment let go of deletes the attributes behind its list's mark that are its own, the shown
// copy of its wire's label among them, and leaves every other one where it was: the leading run,
// a symbol's or the design's attribute, an instance attribute. Saved attributes beside the list
// take another way through the release: both are walked.
TEST(SegmentRelease, DeletesItsOwnAttributesAndNoOther) {
    for (const bool withSaved : {false, true}) {
        SCOPED_TRACE(withSaved ? "with saved attributes" : "without saved attributes");
        attribute* leading = attribute::attributeByName("LEAD", "1");
        attribute* elsewhere = attribute::attributeByName("LENT", "2");
        elsewhere->flags |= ATTR_ELSEWHERE;
        attribute* instance = new targetAttr("1;2:", "INST", "3");
        auto* s = new wireseg;
        s->attributes = new attrList;
        if (withSaved) s->setSavedAttributes(new attrList);
        const std::size_t othersOnly = attributesInUse();
        attribute* own = attribute::attributeByName("OWN", "4");
        attribute* shown = attribute::attributeById(ATTR_LABEL, "OUT", LAYER_WIRELABEL);
        shown->flags |= ATTR_DERIVED;
        s->attributes->prependMarked(leading);
        for (attribute* a : {own, elsewhere, shown, instance}) s->attributes->append(a);
        ASSERT_EQ(leading, s->attributes->mark);
        ASSERT_EQ(othersOnly + 2, attributesInUse());
        delete s;
        EXPECT_EQ(othersOnly, attributesInUse()) << "the own attribute and the shown copy went, no other";
        EXPECT_STREQ("1", leading->value);
        EXPECT_STREQ("2", elsewhere->value);
        EXPECT_STREQ("3", instance->value);
        for (attribute* a : {leading, elsewhere, instance}) delete a;
    }
}

class WireRecords : public SandboxTest {};

TEST_F(WireRecords, LabelSegmentIsWrittenFirstAndReadsBack) {
    wire w;
    w.itemId = 7;
    for (int i = 0; i < 3; ++i) {
        point a{0, i * 10};
        auto* s = new wireseg(&a);
        s->endPoint = point{10, i * 10 + 10};
        s->itemId = 20 + i;
        w.addSegment(s);
    }
    auto* third = static_cast<segment*>(w.segments.tail->data);
    third->attributes = new attrList;
    third->attributes->append(attribute::attributeById(ATTR_LABEL, "CLK"));
    w.labelSegment = third;
    int rc = -1;
    const std::string text = writtenText(
        sandbox, [&](zfile* f) { return w.write(f, 0); }, &rc);
    EXPECT_EQ(0, rc);
    EXPECT_EQ(third, w.segments.head->data);
    EXPECT_EQ(0u, text.find("w 7\ns 0 20 10 30 22\na "));
    EXPECT_NE(std::string::npos, text.find("s 0 0 10 10 20\ns 0 10 10 20 21\n"));

    recordReader in(sandbox, text + "j 1 1\n");
    wire back;
    int message = -1;
    char* next = back.read(in.file(), in.line, sizeof in.line, &message);
    EXPECT_EQ(0, message);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ('j', next[0]);
    EXPECT_EQ(7u, back.itemId);
    ASSERT_EQ(3, back.segmentCount());
    auto* first = static_cast<segment*>(back.segments.head->data);
    EXPECT_EQ(first, back.labelSegment);
    EXPECT_EQ(22u, first->itemId);
    EXPECT_EQ(&back, first->owner);
    EXPECT_EQ(0, back.extent.xmin());
    EXPECT_EQ(30, back.extent.ymax());
    // Read back, the wire shares its segment's label (as a segment drawn onto it does), so it
    // writes the label as its own too; from then on the record reads and writes unchanged.
    const std::string again = writtenText(sandbox, [&](zfile* f) { return back.write(f, 0); });
    EXPECT_EQ("w 7\na 0 sr 3 0 0 0 hln 100 LABEL=CLK\n" + text.substr(4), again);
    recordReader secondIn(sandbox, again + "j 1 1\n", "again.txt");
    wire second;
    ASSERT_NE(nullptr, second.read(secondIn.file(), secondIn.line, sizeof secondIn.line, &message));
    EXPECT_EQ(again, writtenText(sandbox, [&](zfile* f) { return second.write(f, 0); }));
}

// A label the file gives the whole wire (on the wire's own line, no segment carrying it) shows on
// the wire's longest segment, laid out as a segment's label is, and is not written there: the
// wire is written back as it was read. A segment's own label is not doubled.
TEST_F(WireRecords, AWholeWireLabelShowsOnItsLongestSegmentAndIsWrittenAsRead) {
    const std::string text = "w 10\na 0 sr 3 0 0 0 hln 100 LABEL=OUT\ns 100 200 120 200 11\ns 120 200 300 200 12\n";
    recordReader in(sandbox, text + "j 1 1\n");
    wire back;
    int message = -1;
    ASSERT_NE(nullptr, back.read(in.file(), in.line, sizeof in.line, &message));
    EXPECT_EQ(0, message);
    EXPECT_EQ(nullptr, back.labelSegment) << "no segment of the file holds it";
    auto* longest = static_cast<segment*>(back.segments.tail->data);
    ASSERT_NE(nullptr, longest->attributes);
    const attribute* shown = longest->attributes->findById(ATTR_LABEL);
    ASSERT_NE(nullptr, shown);
    EXPECT_STREQ("OUT", shown->value);
    EXPECT_TRUE(shown->isDisplayed());
    EXPECT_EQ(210, shown->anchor.x) << "over the middle of the segment";
    EXPECT_EQ(198, shown->anchor.y);
    auto* shorter = static_cast<segment*>(back.segments.head->data);
    EXPECT_TRUE(!shorter->attributes || !shorter->attributes->findById(ATTR_LABEL));
    EXPECT_EQ(text, writtenText(sandbox, [&](zfile* f) { return back.write(f, 0); }));

    const std::string own =
        "w 10\na 0 sr 3 0 0 0 hln 100 LABEL=OUT\ns 100 200 300 200 11\na 0 sr 3 0 0 0 hln 100 LABEL=OUT\n";
    recordReader ownIn(sandbox, own + "j 1 1\n", "own.txt");
    wire labelled;
    ASSERT_NE(nullptr, labelled.read(ownIn.file(), ownIn.line, sizeof ownIn.line, &message));
    auto* only = static_cast<segment*>(labelled.segments.head->data);
    EXPECT_EQ(only, labelled.labelSegment);
    EXPECT_EQ(1, only->attributes->count());
}

namespace {

// An attribute list as "NAME=value" lines, in order.
std::string listed(const attrList* list) {
    std::string out;
    for (list2pNode* n = list ? list->head : nullptr; n; n = n->next) {
        const attribute* a = list->at(n);
        out += std::string(a->name()) + "=" + (a->value ? a->value : "") + "\n";
    }
    return out;
}

}  // namespace

// A wire's attribute line met again on its first segment gives the segment what reading that
// line gives, and the segment's attributes reach the wire as a segment's do: a further line of the
// segment is the wire's too, a label of another value on an earlier segment changes the wire's
// (a later segment's line then is no longer the wire's attribute), a value differing only in case
// stays the segment's own. The wire's bounds are those of its segments.
TEST_F(WireRecords, ASegmentsLinesLikeTheWiresReadAsTheirOwn) {
    const std::string label = "a 0 sr 3 0 0 0 hln 100 LABEL=OUT\n";
    struct readCase {
        const char* name;
        std::string text;
        std::string wireList;
        std::vector<std::string> segmentLists;
        int labelSegment;  // index, -1 for none
    };
    const readCase cases[] = {
        {"the same line", "w 2\n" + label + "s 0 0 0 50 3\n" + label, "LABEL=OUT\n", {"LABEL=OUT\n"}, 0},
        {"the same line and another",
         "w 2\n" + label + "s 0 0 0 50 3\n" + label + "a 0 u 3 0 0 0 hln 100 SPEED=FAST\n",
         "LABEL=OUT\nSPEED=FAST\n",
         {"LABEL=OUT\nSPEED=FAST\n"},
         0},
        {"another line first",
         "w 2\n" + label + "s 0 0 0 50 3\na 0 u 3 0 0 0 hln 100 SPEED=FAST\n" + label,
         "LABEL=OUT\nSPEED=FAST\n",
         {"SPEED=FAST\nLABEL=OUT\n"},
         0},
        {"an earlier segment relabels the wire",
         "w 2\n" + label + "s 0 0 0 50 3\na 0 sr 3 0 0 0 hln 100 LABEL=IN\ns 0 50 40 50 4\n" + label,
         "LABEL=OUT\n",
         {"LABEL=IN\n", "LABEL=OUT\n"},
         0},
        {"a value differing in case",
         "w 2\n" + label + "s 0 0 0 50 3\na 0 sr 3 0 0 0 hln 100 LABEL=out\n",
         "LABEL=OUT\n",
         {"LABEL=out\n"},
         0},
        {"two lines on the wire",
         "w 2\n" + label + "a 0 u 3 0 0 0 hln 100 SPEED=FAST\ns -20 0 0 50 3\n" + label,
         "LABEL=OUT\nSPEED=FAST\n",
         {"LABEL=OUT\n"},
         0},
        {"the line on the second segment only",
         "w 2\n" + label + "s 0 0 0 50 3\ns 0 50 -30 90 4\n" + label,
         "LABEL=OUT\n",
         {"", "LABEL=OUT\n"},
         1},
    };
    for (const readCase& c : cases) {
        SCOPED_TRACE(c.name);
        recordReader in(sandbox, c.text + "j 1 1\n");
        wire w;
        int message = -1;
        char* next = w.read(in.file(), in.line, sizeof in.line, &message);
        ASSERT_NE(nullptr, next);
        EXPECT_EQ(0, message);
        EXPECT_EQ('j', next[0]);
        ASSERT_EQ(static_cast<int>(c.segmentLists.size()), w.segmentCount());
        int i = 0;
        int labelAt = -1;
        for (list2pNode* n = w.segments.head; n; n = n->next, ++i) {
            auto* s = static_cast<segment*>(n->data);
            EXPECT_EQ(&w, s->owner);
            EXPECT_EQ(c.segmentLists[static_cast<std::size_t>(i)], listed(s->attributes)) << "segment " << i;
            if (s == w.labelSegment) labelAt = i;
        }
        EXPECT_EQ(c.labelSegment, labelAt);
        EXPECT_EQ(c.wireList, listed(w.attributes));
        const box read = w.extent;
        const point anchor = w.anchor;
        w.updateBounds();
        EXPECT_EQ(w.extent.xmin(), read.xmin());
        EXPECT_EQ(w.extent.ymin(), read.ymin());
        EXPECT_EQ(w.extent.xmax(), read.xmax());
        EXPECT_EQ(w.extent.ymax(), read.ymax());
        EXPECT_EQ(w.anchor.x, anchor.x);
        EXPECT_EQ(w.anchor.y, anchor.y);
    }
}

TEST_F(WireRecords, DamagedAndEmptyWires) {
    wire empty;
    int rc = 0;
    writtenText(
        sandbox, [&](zfile* f) { return empty.write(f, 0); }, &rc);
    EXPECT_EQ(msgNoSegments, rc);

    const char* bad[] = {"w 3\ns 0 0 10\n", "w 3\ns 0 0 10 0 x\n", "w 3\ns 0 0 99999999999 0 4\n",
                         "w 3\ns 0 0 10 0 -4\n"};
    for (const char* t : bad) {
        recordReader in(sandbox, t);
        wire w;
        int message = 0;
        EXPECT_EQ(nullptr, w.read(in.file(), in.line, sizeof in.line, &message)) << t;
        EXPECT_EQ(msgWireFormat, message) << t;
        EXPECT_EQ(0, w.segmentCount()) << t;
    }
    recordReader noId(sandbox, "w\ns 0 0 1 1 2\n");
    wire w;
    int message = 0;
    EXPECT_EQ(nullptr, w.read(noId.file(), noId.line, sizeof noId.line, &message));
    EXPECT_EQ(0, message);
}

// A bus record is a wire record under the letter 'b', with bus segments; a header without an id
// is a format error.
TEST_F(WireRecords, BusRecordsRoundTrip) {
    const std::string text =
        "b 4\na 0 s 3 0 5 25 hln 100 LABEL=A[0-3]\ns 0 0 0 40 11\na 0 s 3 0 5 25 hln 100 LABEL=A[0-3]\n"
        "s 0 40 30 40 12\n";
    recordReader in(sandbox, text + "w 5\n");
    bus b;
    int message = -1;
    char* next = b.read(in.file(), in.line, sizeof in.line, &message);
    EXPECT_EQ(0, message);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ('w', next[0]);
    EXPECT_EQ(4u, b.itemId);
    ASSERT_EQ(2, b.segmentCount());
    EXPECT_NE(nullptr, dynamic_cast<busseg*>(static_cast<segment*>(b.segments.tail->data)));
    EXPECT_EQ(b.segments.head->data, b.labelSegment);
    EXPECT_EQ(text, writtenText(sandbox, [&](zfile* f) { return b.write(f, 0); }));

    bus empty;
    int rc = 0;
    writtenText(
        sandbox, [&](zfile* f) { return empty.write(f, 0); }, &rc);
    EXPECT_EQ(msgNoSegments, rc);
    for (const char* t : {"b\ns 0 0 1 1 2\n", "b x\n", "b 3\ns 0 0 10\n"}) {
        recordReader bad(sandbox, t);
        bus damaged;
        int m = 0;
        EXPECT_EQ(nullptr, damaged.read(bad.file(), bad.line, sizeof bad.line, &m)) << t;
        EXPECT_EQ(msgWireFormat, m) << t;
        EXPECT_EQ(0, damaged.segmentCount()) << t;
    }
}

namespace {

// A wire of segments given as x1, y1, x2, y2 rows.
wire* wireOf(std::initializer_list<std::array<int, 4>> rows) {
    auto* w = new wire;
    for (const auto& r : rows) {
        point a{r[0], r[1]};
        auto* s = new wireseg(&a);
        s->endPoint = point{r[2], r[3]};
        w->addSegment(s);
    }
    return w;
}

}  // namespace

TEST(CopperTables, BoundsHitAndSelect) {
    std::unique_ptr<wire> w(wireOf({{10, 10, 50, 10}, {50, 10, 50, 60}, {50, 60, 20, 60}}));
    EXPECT_EQ(10, w->extent.xmin());
    EXPECT_EQ(10, w->extent.ymin());
    EXPECT_EQ(50, w->extent.xmax());
    EXPECT_EQ(60, w->extent.ymax());
    EXPECT_EQ(10, w->anchor.x);

    auto* first = static_cast<segment*>(w->segments.head->data);
    auto* second = static_cast<segment*>(w->segments.head->next->data);
    struct {
        int x, y, tolerance;
        segment* expect;
    } hits[] = {
        {30, 12, 3, first},                         // near the first
        {30, 20, 3, nullptr},                       // too far
        {50, 10, 0, first},                         // the shared corner: the earlier segment wins
        {52, 30, 2, second},  {30, 14, -1, first},  // no tolerance
    };
    for (const auto& h : hits) {
        point p{h.x, h.y};
        int d = -5;
        EXPECT_EQ(h.expect, w->pickAt(&p, h.tolerance, &d, nullptr)) << h.x << "," << h.y;
        EXPECT_EQ(h.expect ? 0 : INT32_MAX, d);
    }
    EXPECT_EQ(nullptr, w->segmentAt(point{9, 10})) << "outside the bounds";
    EXPECT_EQ(first, w->segmentAt(point{10, 10}));
    second->flags |= ITEM_TRANSIENT;
    point onSecond{50, 30};
    int d = 0;
    EXPECT_EQ(nullptr, w->pickAt(&onSecond, 2, &d, nullptr)) << "a segment in flux is never hit";
    second->flags &= ~ITEM_TRANSIENT;
    w->flags |= ITEM_TRANSIENT;
    EXPECT_EQ(nullptr, w->pickAt(&onSecond, 2, &d, nullptr)) << "nor a wire in flux";
    w->flags &= ~ITEM_TRANSIENT;

    list2p selection;
    box area{0, 0, 55, 20};
    w->selectInBox(&area, &selection);
    EXPECT_EQ(1, selection.last + 1) << "only the segment with both ends inside";
    EXPECT_EQ(1, first->selection());
    EXPECT_EQ(0, second->selection());
    EXPECT_EQ(0, w->allSegmentsSelected());
    w->selectAllSegments(&selection);
    EXPECT_EQ(3, selection.last + 1) << "none listed twice";
    EXPECT_EQ(1, w->allSegmentsSelected());
    selection.clear();

    wire empty;
    empty.updateBounds();
    EXPECT_EQ(0, empty.extent.x1);
    EXPECT_EQ(0, empty.extent.x2);
    EXPECT_EQ(nullptr, empty.segmentAt(point{0, 0}));
}

#include "editor/model/junction.h"
#include "editor/model/page.h"

namespace {

// Coppers park their junctions through the same pair as parts: what the page holds goes to its
// parked list and comes back, a junction never on the page is left alone; an item that holds no
// junctions parks nothing, with or without a page.
TEST(JunctionParking, ACoppersJunctionsAreParkedAndBroughtBack) {
    page pg(0, nullptr, nullptr);
    wire w;
    auto* onPage = new junction;
    auto* elsewhere = new junction;
    pg.junctions.append(onPage);
    w.junctionList.append(onPage);
    w.junctionList.append(elsewhere);

    EXPECT_EQ(w.parkJunctions(nullptr, 0), 1);
    EXPECT_EQ(w.parkJunctions(&pg, 0), 0);
    list2pPos pos = nullptr;
    EXPECT_FALSE(pg.junctions.find(onPage, pos));
    EXPECT_TRUE(pg.parkedJunctions.find(onPage, pos));
    EXPECT_FALSE(pg.parkedJunctions.find(elsewhere, pos));

    EXPECT_EQ(w.addJunctionsToPage(&pg), 0);
    EXPECT_TRUE(pg.junctions.find(onPage, pos));
    EXPECT_FALSE(pg.parkedJunctions.find(onPage, pos));
    EXPECT_FALSE(pg.junctions.find(elsewhere, pos));
    EXPECT_EQ(w.addJunctionsToPage(&pg), 0);  // not parked any more: not added twice
    int count = 0;
    for (list2pNode* n = pg.junctions.head; n; n = n->next) count += n->data == onPage ? 1 : 0;
    EXPECT_EQ(1, count);
    w.junctionList.list2p::clear();
    delete elsewhere;
}

TEST(JunctionParking, AnItemWithoutJunctionsParksNothing) {
    page pg(0, nullptr, nullptr);
    junction dot;
    for (page* p : {static_cast<page*>(nullptr), &pg}) {
        EXPECT_EQ(dot.parkJunctions(p, 0), 0);
        EXPECT_EQ(dot.addJunctionsToPage(p), 0);
    }
    EXPECT_EQ(nullptr, pg.parkedJunctions.head);
}

}  // namespace
