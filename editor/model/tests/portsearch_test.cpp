// Ports in a search (HASSIGNAL against the net name, other attributes by wildcard) and the
// stimulus information a simulation asks of them.
#include <gtest/gtest.h>

#include <memory>

#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/testsymbol.h"

using modeltest::testSymbol;

namespace {

std::unique_ptr<port> labelledPort(testSymbol& sym, const char* label) {
    auto p = std::make_unique<port>();
    p->setSymbolName("PORT");
    p->setSymbol(&sym, 0);
    p->recomputePinPositions();
    if (label) p->attributes->append(attribute::attributeById(ATTR_LABEL, label));
    return p;
}

// A row matches only when the pattern covers the whole value: "data*" fits "Data bus", "bus" alone
// does not. The label D[0..7] is found by "D0-7", so the two spellings of the bus count as one
// net, and "d*" shows that letter case is ignored. NOSUCH fails even with "*", because the port
// has no attribute of that name.
TEST(PortSearch, HasSignalMatchesTheNetNameAndOthersMatchByPattern) {
    testSymbol global('g');
    global.addPin("P", 0, 0);
    auto p = labelledPort(global, "D[0..7]");
    p->attributes->append(attribute::attributeByName("COMMENT", "Data bus"));
    const struct {
        const char* name;
        const char* value;
        int match;
    } cases[] = {{"HASSIGNAL", "D0-7", 1}, {"HASSIGNAL", "d*", 1}, {"HASSIGNAL", "A*", 0},
                 {"COMMENT", "data*", 1},  {"COMMENT", "bus", 0},  {"NOSUCH", "*", 0}};
    for (const auto& c : cases) {
        attrList search;
        search.append(attribute::attributeByName(c.name, c.value));
        list2p hits;
        EXPECT_EQ(p->matches(&search, &hits), c.match) << c.name << "=" << c.value;
        EXPECT_EQ(hits.head != nullptr, c.match == 1);
        search.deleteAll(0);
    }
}

// Stands in for the design so that a test can choose the answer of isTopLevel. Each call of
// nextItemId gives 1, so it suits only pages whose items need no distinct ids.
struct designAt : designLink {
    int top;
    explicit designAt(int isTop) : top(isTop) {}
    void setModified(int) override {}
    std::uint32_t nextItemId() override { return 1; }
    int isTopLevel() override { return top; }
};

TEST(PortSearch, StimulusInformation) {
    testSymbol hier('h'), global('g');
    hier.addPin("P", 0, 0);
    global.addPin("P", 0, 0);
    // Filled with junk beforehand, so that the empty strings and the zero width below prove the
    // call wrote them.
    char buf[8] = "junk", type[16] = "junk";
    int width = 5;

    auto top = labelledPort(hier, "IN");
    designAt topDesign(1);
    page onTop(0, &topDesign, nullptr);
    top->onPage = &onTop;
    EXPECT_EQ(top->stimulusInfo(buf, sizeof buf, &width, type, sizeof type), 1);
    EXPECT_STREQ(buf, "");
    EXPECT_STREQ(type, "");
    EXPECT_EQ(width, 0);

    auto plain = labelledPort(global, "VCC");
    EXPECT_EQ(plain->stimulusInfo(buf, sizeof buf, &width, type, sizeof type), 0);

    // The same port answers 0 once its page belongs to a design that is not top level.
    designAt nested(0);
    page below(0, &nested, nullptr);
    top->onPage = &below;
    EXPECT_EQ(top->stimulusInfo(buf, sizeof buf, &width, type, sizeof type), 0);
    // `below` is declared after `top` and so dies first; the port must not be left pointing at it.
    top->onPage = nullptr;

    // The value is cut to the buffer, the type defaults to DIGITAL.
    plain->attributes->append(attribute::attributeById(ATTR_STIMULUS, "0 1 0 1 0 1"));
    // Eight bytes hold seven characters and the terminator, hence "0 1 0 1".
    EXPECT_EQ(plain->stimulusInfo(buf, sizeof buf, &width, type, sizeof type), 1);
    EXPECT_STREQ(buf, "0 1 0 1");
    EXPECT_STREQ(type, "DIGITAL");
    EXPECT_EQ(width, 1);
    plain->attributes->append(attribute::attributeById(ATTR_STIMTYPE, "ANALOG"));
    plain->stimulusInfo(buf, sizeof buf, &width, type, sizeof type);
    EXPECT_STREQ(type, "ANALOG");
}

}  // namespace
