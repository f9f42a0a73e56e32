// Numbering the reference designators of a design: each scope over a two-page design saved to a
// file, the result saved and read back (no designator given twice), the pages read for the pass
// dropped again, a window on a page in memory told, the annotation record, and a page that cannot
// be read ending the pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "editor/document/annotate.h"
#include "editor/document/tests/designfixture.h"
#include "editor/document/tests/documenttest.h"

using doctest::testSchematic;

namespace {

// A design that knows a resistor ("R?") and a gate of a package ("U?") besides the file symbols.
class numberedDesign : public testSchematic {
public:
    numberedDesign() {
        add("RES", 'p')->addDefault("REFDES", "R?");
        add("NAND", 'p')->addDefault("REFDES", "U?");
        add("PROBE", 'v')->addDefault("REFDES", "VP?");
    }
};

part* resistor(page& pg, schematic& d, int x, const char* refdes, bool fixed) {
    auto* r = doctest::placeItem(pg, d, new part, "RES", point{x, 100});
    if (refdes) {
        r->setRefdes(refdes);
        if (fixed) part::setAttributeFlag(r->attributes->findById(ATTR_REFDES), ATTR_FIXED);
    }
    return r;
}

part* gate(page& pg, schematic& d, int x, const char* letter) {
    auto* g = doctest::placeItem(pg, d, new part, "NAND", point{x, 300});
    g->attributes->append(attribute::attributeById(ATTR_PKGREF, "U?"));
    g->attributes->append(attribute::attributeById(ATTR_GATE, letter));
    g->deriveRefdes(0);
    return g;
}

// Page 1: R? (the symbol's), R7 (numbered before), R50 (fixed by the user), the gate U?A and a
// view point VP?; page 2: R? and the gate U?B.
int buildDesign(numberedDesign& d, const std::string& path) {
    if (int rc = d.createNew(path.c_str())) return rc;
    page* first = d.insertPage(1, "one");
    page* second = d.insertPage(2, "two");
    resistor(*first, d, 100, nullptr, false);
    resistor(*first, d, 200, "R7", false);
    resistor(*first, d, 300, "R50", true);
    gate(*first, d, 400, "A");
    doctest::placeItem(*first, d, new setviewpt, "PROBE", point{500, 500});
    resistor(*second, d, 100, nullptr, false);
    gate(*second, d, 200, "B");
    d.counters.expand("R?");
    d.touch();
    return d.save(path.c_str());
}

// Every REFDES of the design, page by page in list order (parts, then view points).
std::vector<std::string> designators(schematic& d) {
    std::vector<std::string> out;
    for (int n = 1; n <= d.pageCount(); ++n) {
        page* pg = nullptr;
        EXPECT_EQ(0, d.loadPage(n, &pg));
        if (!pg) continue;
        partiter parts(&pg->parts);
        for (part* p = parts.first(); p; p = parts.next()) out.push_back(p->getRefdes() ? p->getRefdes() : "-");
        simiter points(&pg->viewPoints);
        for (setviewpt* v = points.first(); v; v = points.next()) out.push_back(v->getRefdes() ? v->getRefdes() : "-");
    }
    return out;
}

class ReferenceDesignators : public doctest::documentTest {};

TEST_F(ReferenceDesignators, EachScopeNumbersItsPartsAndTheSavedDesignReadsBackWithoutRepeats) {
    const std::string original = sandbox / "design.sch";
    {
        numberedDesign d;
        ASSERT_EQ(0, buildDesign(d, original));
    }
    struct Case {
        int scope;
        int start;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        // Only what still holds a '?': the numbered R7 and the fixed R50 stay.
        {refdesUnnumberedOnly, 1, {"R1", "R7", "R50", "U1A", "VP1", "R2", "U2B"}},
        // Everything but the user's R50; each template counts from the start value.
        {refdesAllButUserAssigned, 1, {"R1", "R2", "R50", "U1A", "VP1", "R3", "U2B"}},
        {refdesEveryPart, 10, {"R10", "R11", "R12", "U10A", "VP10", "R13", "U11B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scope);
        const std::string saved = sandbox / ("scope" + std::to_string(c.scope) + ".sch");
        {
            numberedDesign d;
            ASSERT_EQ(0, d.read(original.c_str()));
            ASSERT_EQ(0, assignReferenceDesignators(d, c.scope, c.start));
            // The pages were read for the pass and dropped again; their new designators are in
            // their page files, and the design is to be saved.
            for (auto& r : d.pageLocations) EXPECT_EQ(nullptr, r->pg);
            EXPECT_TRUE(d.needsSave());
            ASSERT_NE(nullptr, d.changes.find('a'));
            ASSERT_EQ(0, d.save(saved.c_str()));
        }
        numberedDesign back;
        ASSERT_EQ(0, back.read(saved.c_str()));
        const std::vector<std::string> got = designators(back);
        EXPECT_EQ(c.want, got);
        EXPECT_EQ(got.size(), std::set<std::string>(got.begin(), got.end()).size()) << "a designator given twice";
        EXPECT_NE(nullptr, back.changes.find('a'));
        // The counters go on from where the pass left them.
        EXPECT_EQ(c.scope == refdesEveryPart        ? "R14"
                  : c.scope == refdesUnnumberedOnly ? "R3"
                                                    : "R4",
                  back.expandRefdes("R?"));
    }
}

TEST_F(ReferenceDesignators, APageInMemoryStaysAndAnEarlierAnnotationRecordIsStampedAgain) {
    const std::string path = sandbox / "design.sch";
    numberedDesign d;
    ASSERT_EQ(0, buildDesign(d, path));
    d.changes.append(std::make_unique<changeRecord>(5, "", 'a', 0, "", 0));
    page* first = nullptr;
    ASSERT_EQ(0, d.getPage(1, &first));
    ASSERT_NE(nullptr, first);
    d.unloadPage(2);
    struct watcher : pageObserver {
        int wholePage = 0;
        void pageChanged(page&, const pageChange& c) override { wholePage += c.wholePage ? 1 : 0; }
    } window;
    first->subscribe(&window);
    ASSERT_EQ(0, assignReferenceDesignators(d, refdesEveryPart, 1));
    EXPECT_EQ(1, window.wholePage) << "the window showing the page hears of the change once";
    first->unsubscribe(&window);
    page* still = nullptr;
    ASSERT_EQ(0, d.getPage(1, &still));
    EXPECT_EQ(first, still);
    EXPECT_EQ(0, d.getPage(2, &still));
    EXPECT_EQ(nullptr, still);
    EXPECT_EQ(1, std::count_if(d.changes.records.begin(), d.changes.records.end(),
                               [](const auto& r) { return r->kind == 'a'; }));
    EXPECT_NE(5, d.changes.find('a')->time);
    EXPECT_EQ((std::vector<std::string>{"R1", "R2", "R3", "U1A", "VP1", "R4", "U2B"}), designators(d));
}

TEST_F(ReferenceDesignators, APageThatCannotBeReadEndsThePassWithItsMessage) {
    const std::string path = sandbox / "design.sch";
    {
        numberedDesign d;
        ASSERT_EQ(0, buildDesign(d, path));
    }
    numberedDesign d;
    ASSERT_EQ(0, d.read(path.c_str()));
    // A third page that the index names but the design does not hold.
    d.pageLocations.push_back(std::make_unique<pageRecord>(3, 1000000, 10, "gone"));
    const int rc = assignReferenceDesignators(d, refdesEveryPart, 1);
    EXPECT_NE(0, rc);
    EXPECT_EQ(nullptr, d.changes.find('a'));
    // The pages before it kept their numbers.
    d.pageLocations.pop_back();
    EXPECT_EQ((std::vector<std::string>{"R1", "R2", "R3", "U1A", "VP1", "R4", "U2B"}), designators(d));
}

}  // namespace
