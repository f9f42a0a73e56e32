/*
 * Builds parameter tables from records held in memory and checks the PARAMS text and lookups they
 * give. A build takes the visible, non-empty attributes of parts named SUBPARAM in any case, and
 * files them under the folded subcircuit name, so later calls may use another spelling of it. A
 * later build under the same key replaces the earlier entry.
 */
#include "editor/document/subparams.h"

#include <gtest/gtest.h>

#include "platform/base/nocase.h"

namespace {

struct Record : subParamRecord {
    std::string part;
    std::vector<attr> attrs;
    std::string partName() const override { return part; }
    std::vector<attr> attributes() const override { return attrs; }
    const std::string* findAttribute(const std::string& name) const override {
        for (const attr& a : attrs)
            if (plat::equalNoCase(a.name, name)) return &a.value;
        return nullptr;
    }
};

TEST(SubParams, CollectsVisibleValuesInFirstSeenOrder) {
    Record a, b, other;
    a.part = "subparam";
    a.attrs = {{"RVAL", "1k", true}, {"CVAL", "", true}, {"HIDDEN", "5", false}, {"zeta", "9", true}};
    b.part = "SUBPARAM";
    b.attrs = {{"alpha", "2", true}, {"rval", "2k", true}};
    other.part = "R";
    other.attrs = {{"VALUE", "10", true}};
    // The order matters: a gives RVAL its place and 1k, then b overwrites the value with 2k but
    // not the place.
    std::vector<const subParamRecord*> records = {&a, &other, &b};
    subParamTable t;
    t.build("my-sub", &records);
    std::string text;
    t.paramsText("MY_SUB", text);
    EXPECT_EQ("PARAMS: RVAL=2k ZETA=9 ALPHA=2", text) << "names met first keep their place";
    std::string v;
    EXPECT_EQ(1, t.lookup("my-sub", "@rval", &v));
    EXPECT_EQ("2k", v);
    EXPECT_EQ(0, t.lookup("my-sub", "&", &v));
    EXPECT_EQ(0, t.lookup("my-sub", "CVAL", &v));

    Record instance;
    instance.attrs = {{"rval", "47k", true}, {"ZETA", " spaced", true}};
    // The instance supplies the values here: ALPHA is missing from it and the value of ZETA starts
    // with a blank, so both are left out.
    t.paramsTextForPart("my-sub", instance, text);
    EXPECT_EQ("PARAMS: RVAL=47k", text);

    std::vector<const subParamRecord*> none = {&other};
    t.build("MY_SUB", &none);
    EXPECT_EQ(nullptr, t.find("my-sub")) << "a rebuild without SUBPARAM parts leaves no entry";
    t.paramsText("my-sub", text);
    EXPECT_EQ("", text);
}

TEST(SubParams, SubcircuitKeysFold) {
    struct row {
        const char* name;
        const char* key;
    } rows[] = {{"amp", "AMP"}, {"my-sub.v2", "MY_SUB_V2"}, {"A b", "A_B"}, {"\xe9t\xe9", "_T_"}, {"", ""},
                {nullptr, ""}};
    for (const row& r : rows) EXPECT_EQ(subParamTable::keyOf(r.name), r.key) << (r.name ? r.name : "null");
    // A key is cut to 1023 characters, so longer names that differ only after that share one key.
    EXPECT_EQ(subParamTable::keyOf(std::string(2000, 'a').c_str()), std::string(1023, 'A'));
    // Two spellings of one subcircuit share their parameters.
    Record p;
    p.part = "SUBPARAM";
    p.attrs = {{"gain", "3", true}};
    std::vector<const subParamRecord*> records = {&p};
    subParamTable t;
    t.build("op-amp", &records);
    std::string v;
    EXPECT_EQ(1, t.lookup("OP_AMP", "GAIN", &v));
    EXPECT_EQ("3", v);
}

}  // namespace
