/*
 * Checks how display properties are parsed, written back, inherited from layers and resolved to
 * colours. The displayRef tests set a layer default or own values and then compare the inherit
 * mask with the effective values, while the layer tests load an ini text into the shared table and
 * look at the records and the saved file. The colour table tests follow entry numbers and use
 * counts, and collect failure messages through a replaced reporter. The layer table, the printing
 * switch, the named colour registry, the reporter and cfgStore outlive a single test, so tests
 * that alter them have to put them back.
 */
#include "editor/draw/dispinfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/draw/colornames.h"
#include "editor/draw/drawhooks.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgstore.h"
#include "testsupport/sandbox.h"

namespace {

// Shared by the tests on ColorTableTest, whose SetUp empties it; without that, the checks on its
// size would also count reports of an earlier test.
std::vector<std::string> reports;
// Flattens a report to "number:text", with "|parameter2" added when there is one, so a test can
// compare a whole report as one string. Null texts are allowed for, since a std::string must not
// be built from a null pointer.
void capture(const drawReport& r) {
    std::string t = std::to_string(r.number) + ":" + (r.text ? r.text : "");
    if (r.parameter2) t += std::string("|") + r.parameter2;
    reports.push_back(t);
}

// One row of the round trip. A set bit in inherit means the field still comes from the layer, so
// DM_ALL & ~DM_LINECOLOR says that the line colour alone became the primitive's own.
struct CompactCase {
    const char* name;
    const char* text;
    displayMask inherit;      // bits set after reading
    const char* writtenBack;  // the compact text written again ("" none)
};

// Fields go by position, so empty ones still need their commas. In "d_info:,,7,,,,,,,,2" the 7 is
// field 3 (line width) and the 2 is field 11 (frame style); fields 12 to 14 are absent and stay
// inherited. With ten fields even a readable colour is dropped, yet parseText still answers 1.
TEST(CompactText, RoundTripTable) {
    const CompactCase cases[] = {
        {"red line only", "d_info:,255/0/0,,,,,,,,,,,,,", DM_ALL & ~DM_LINECOLOR, "d_info:,255/0/0,,,,,,,,,,,,,"},
        {"every field", "d_info:OFF,1/2/3,4,1,3/2/7/8,ON,9/8/7,ON,6/5/4,2,2,1,Courier,12,", 0,
         "d_info:OFF,1/2/3,4,1,3/2/7/8,ON,9/8/7,ON,6/5/4,2,2,1,Courier,12,"},
        {"eleven fields leave the last three inherited", "d_info:,,7,,,,,,,,2",
         DM_ALL & ~(DM_LINEWIDTH | DM_FRAMESTYLE), "d_info:,,7,,,,,,,,2,,,,"},
        {"ten fields change nothing", "d_info:,255/0/0,,,,,,,,", DM_ALL, ""},
        {"key in any case", "D_INFO:,,,2,,,,,,,,,,,", DM_ALL & ~DM_LINESTYLE, "d_info:,,,2,,,,,,,,,,,"},
        {"face with blanks", "d_info:,,,,,,,,,,,,Times%20New%20Roman,,", DM_ALL & ~DM_FONTNAME,
         "d_info:,,,,,,,,,,,,Times%20New%20Roman,,"},
        {"unreadable colour is the fixed fall-back", "d_info:,red,,,,,,,,,,,,,", DM_ALL & ~DM_LINECOLOR,
         "d_info:,0/128/0,,,,,,,,,,,,,"},
    };
    for (const CompactCase& c : cases) {
        displayRef r;
        r.setLayerDefault(&theLayers().layer(LAYER_ANN_GRAPHICS).info);
        EXPECT_EQ(1, r.parseText(c.text)) << c.name;
        EXPECT_EQ(c.inherit, r.inherit) << c.name;
        EXPECT_EQ(c.writtenBack, r.compactText()) << c.name;
        // This second displayRef is given no layer. For inherited fields the comparison below
        // therefore also needs the ANN_GRAPHICS values to equal what a displayRef yields without
        // one.
        displayRef again;
        again.parseText(r.compactText().c_str());
        EXPECT_EQ(r.effective(), again.effective()) << c.name;
    }
    // A wrong key, or the key without its colon, answers 0 and must not leave an own record
    // behind.
    displayRef r;
    EXPECT_EQ(0, r.parseText("x_info:,1/2/3,,,,,,,,,,,,,"));
    EXPECT_EQ(0, r.parseText("d_info"));
    EXPECT_EQ(nullptr, r.own);
}

// The text is comma-separated and sits inside a blank-separated record, so a raw comma or blank in
// a face name would split it. The second face also holds the percent sign, which itself introduces
// an escape such as %20.
TEST(CompactText, FaceNamesComeBackWhole) {
    for (const char* face : {"Times New Roman", "Odd,Face:50%", "Arial Narrow"}) {
        displayRef r;
        r.setFontName(face);
        std::string t = r.compactText();
        EXPECT_EQ(std::string::npos, t.find(' ')) << t;
        displayRef back;
        back.parseText(t.c_str());
        EXPECT_EQ(face, back.fontName());
    }
    // A plain name is written as it is.
    displayRef plain;
    plain.setFontName("Courier");
    EXPECT_EQ("d_info:,,,,,,,,,,,,Courier,,", plain.compactText());
}

TEST(KeywordText, DefaultRecordAndReading) {
    displayInfo d;
    EXPECT_EQ(
        "LineOn:ON,LineColor:0/0/255,LineWidth:0,LineStyle:0,ArrowHead:4/1/5/5,Fill:OFF,"
        "FillColor:0/255/0,Frame:OFF,FrameColor:0/0/255,FrameWidth:0,FrameStyle:0,"
        "FrameRounded:OFF,FontName:Arial,FontHeight:8",
        d.toKeywordText());
    displayInfo back;
    // Makes the two records differ beforehand; otherwise they would compare equal even if the
    // parser stored nothing.
    back.LineColor = 1;
    EXPECT_EQ(0, back.parseKeywordText(d.toKeywordText().c_str()));
    EXPECT_EQ(d, back);

    displayInfo e;
    // The answer is 1 for a text with a repeated key and an unknown one, but the usable value
    // before them is still stored.
    EXPECT_EQ(1, e.parseKeywordText("LineWidth:3,linewidth:5,Bogus:1"));
    EXPECT_EQ(3, e.LineWidth);  // the first value stays
    // "First value stays" holds within one text only: this second call replaces the 3 from the
    // call before. The short arrow head is skipped without turning the answer into 1.
    EXPECT_EQ(0, e.parseKeywordText("LineStyle:1,FrameStyle:dash,ArrowHead:1/2,LineWidth:medium"));
    EXPECT_EQ(1, e.LineStyle);
    EXPECT_EQ(1, e.FrameStyle);
    EXPECT_EQ(4, e.ArrowEnds);  // fewer than four numbers leave the arrow head
    EXPECT_EQ(2, e.LineWidth);  // the configured MEDIUM width
}

// A COLORREF keeps red in the lowest byte, so "1 2 3" becomes 0x030201. Unknown names and
// incomplete triples give the fall-back 0x008000, which is 0/128/0.
TEST(ColorTexts, NamesAndNumbers) {
    const struct {
        const char* text;
        COLORREF value;
    } cases[] = {{"255/0/0", 0x0000FF}, {"1 2 3", 0x030201},    {"red", 0x0000FF},    {"DarkRed", 0x000080},
                 {"BROWN", 0x2A2AA5},   {"darkcyan", 0x8B8B00}, {"nosuch", 0x008000}, {"1/2", 0x008000}};
    for (const auto& c : cases) EXPECT_EQ(c.value, parseColor(c.text)) << c.text;
    EXPECT_EQ("255/0/0", colorToText(0x0000FF));
    EXPECT_EQ(0x008000u, colorFromText("BLUE"));  // names are the keyword form's only
}

TEST(DisplayRef, SetterAndInheritRules) {
    displayInfo layer;
    displayRef r;
    // The layer record is held by address, not copied, as the later change to layer.LineColor
    // shows. It has to outlive r.
    r.setLayerDefault(&layer);
    r.setLineColor(0x0000FF);
    EXPECT_EQ(DM_ALL & ~DM_LINECOLOR, r.inherit);
    EXPECT_EQ(0x0000FFu, r.lineColor());
    r.setLineColor(layer.LineColor);  // back to the layer's: inherits again, own kept
    EXPECT_TRUE(r.inheritsAll());
    ASSERT_NE(nullptr, r.own);
    layer.LineColor = 0x123456;  // the primitive follows the layer
    EXPECT_EQ(0x123456u, r.lineColor());
    EXPECT_EQ("", r.compactText());

    // A fill colour other than the layer's turns filling on.
    r.setFillColor(0x00FFFF);
    EXPECT_EQ(1, r.fill());
    EXPECT_EQ(0u, r.inherit & (DM_FILL | DM_FILLCOLOR));
    // Arrow parts are marked one by one, the four numbers always stored.
    r.setArrowHead(3, 1, 5, 5);
    // The layer has 4/1/5/5, so 3/1/5/5 differs in the ends alone; size and style keep their
    // inherit bits.
    EXPECT_EQ(DM_ARROWSIZE | DM_ARROWSTYLE, r.inherit & DM_ARROW);
    int a[4];
    r.arrowHead(a);
    EXPECT_EQ(3, a[0]);
    r.setFontName("ARIAL");  // same as the layer without regard to case
    EXPECT_TRUE(r.inherit & DM_FONTNAME);

    // apply: inherit wins over set; when all inherit, own goes.
    displayInfo d;
    d.LineWidth = 9;
    // The second argument names the fields taken from d, the third those handed back to the layer.
    // Fill, fill colour and arrow ends were own values until here, so only the line width stays
    // own.
    r.apply(&d, DM_LINEWIDTH, DM_FILL | DM_FILLCOLOR | DM_ARROW);
    EXPECT_EQ(9, r.lineWidth());
    r.apply(&d, 0, DM_ALL);
    EXPECT_EQ(nullptr, r.own);

    // Copies duplicate own values; assignment to itself answers 1.
    r.setLineStyle(2);
    displayRef copy(r);
    ASSERT_NE(r.own, copy.own);
    EXPECT_EQ(2, copy.lineStyle());
    EXPECT_EQ(1, copy.assign(copy));
    // Unlike setting a value back to the layer's, which keeps the own record, this drops it.
    r.resetToLayer();
    EXPECT_EQ(nullptr, r.own);
    EXPECT_TRUE(r.inheritsAll());
}

// The mask marks the fields in which all listed records agree. Font names are compared without
// regard to case, so "ARIAL" and "Arial" agree, and an empty list counts as agreement on
// everything.
TEST(DisplayRef, CommonDisplay) {
    displayInfo a, b;
    b.LineColor = 1;
    b.FontName = "ARIAL";
    const displayInfo* list[] = {&a, &b};
    displayMask m = 0;
    displayInfo common;
    // A value neither record has, so the later comparison with a fails unless the common width is
    // really written.
    common.LineWidth = 77;
    commonDisplay(&m, list, 2, &common);
    EXPECT_EQ(DM_ALL & ~DM_LINECOLOR, m);
    EXPECT_EQ(a, common);
    commonDisplay(&m, list, 0, &common);
    EXPECT_EQ(DM_ALL, m);
}

// Supplies the sandbox in which the ini is a copy, so saving does not touch the fixture file.
class LayerProfile : public testsupport::SandboxTest {};

TEST_F(LayerProfile, LoadAndSaveChangedOnly) {
    std::string ini =
        sandbox.file("layers.ini", testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/layers.ini"));
    layerTable& t = theLayers();
    t.load(ini.c_str());
    const layerProps& wire = t.layer(LAYER_WIRE);
    EXPECT_EQ(0, wire.display);
    EXPECT_EQ(0, wire.print);
    EXPECT_EQ(0, wire.overbarsAllowed);
    EXPECT_EQ(0x0000FFu, wire.info.LineColor);
    EXPECT_EQ(0, wire.info.LineWidth);
    const layerProps& pin = t.layer(LAYER_PIN);
    EXPECT_EQ(0, pin.display);  // "display" in lower case is ignored
    EXPECT_EQ(1, pin.print);
    EXPECT_EQ(3, pin.info.LineWidth);
    EXPECT_EQ(2, pin.info.LineStyle);
    const layerProps& bus = t.layer(LAYER_BUS);
    EXPECT_EQ(0x8B8B00u, bus.info.LineColor);
    EXPECT_EQ(0x2A2AA5u, bus.info.FillColor);  // colour names in any case
    EXPECT_EQ("Times New Roman", bus.info.FontName);
    EXPECT_EQ(0u, t.layer(LAYER_RUBBERBAND).info.LineColor);  // not a profile layer
    // Loading must not mark a layer as changed, or the save would write back every layer that was
    // read.
    for (int i = 0; i < LAYER_COUNT; ++i) EXPECT_EQ(0u, t.changedWord(i));

    layerProps changed = t.layer(LAYER_GRID);
    changed.info.LineColor = 0x00FF00;
    t.setLayer(LAYER_GRID, changed);
    layerProps rubber = t.layer(LAYER_RUBBERBAND);
    t.setLayer(LAYER_RUBBERBAND, rubber);  // changed, but never written
    // Read after both setLayer calls, so the size check further down measures what the save alone
    // adds: the six characters of "GRID=" with its line end, plus the layer's profile text.
    const std::string before = sandbox.read("layers.ini");
    EXPECT_EQ(0, t.saveAndRelease());
    const std::string after = sandbox.read("layers.ini");
    EXPECT_NE(std::string::npos,
              after.find("GRID=DISPLAY:ON;OVERBARSALLOWED:ON;DISPLAY_INFO:LineOn:ON,LineColor:0/255/0"));
    EXPECT_EQ(std::string::npos, after.find("RUBBERBAND=DISPLAY:ON"));
    // The WIRE line keeps its short form; had it been rewritten, it would begin with DISPLAY: like
    // the GRID line.
    EXPECT_NE(std::string::npos, after.find("WIRE=DISPLAY_INFO:LineColor:255/0/0"));  // untouched
    // Only the changed profile layer was added; every other line is as it was.
    EXPECT_EQ(before.size() + std::string("GRID=\n").size() + changed.toProfileText().size(), after.size());
    // Defaults are back, the records where they were.
    EXPECT_EQ(0x808080u, t.layer(LAYER_GRID).info.LineColor);
    t.load("");
}

TEST(Layers, DefaultsSetsAndLookups) {
    layerTable& t = theLayers();
    t.load("");
    EXPECT_EQ("OFFSET", t.layer(LAYER_OFFSET).name);
    EXPECT_EQ(30, t.layer(LAYER_PAGEBOUNDARY).info.FontHeight);
    EXPECT_EQ(2, t.layer(LAYER_BUS).info.LineWidth);
    // Addresses are compared here: a number outside the table answers the record of layer 0
    // itself.
    EXPECT_EQ(&t.layer(0), &t.layer(99));
    EXPECT_EQ(&t.layer(LAYER_OFFSET), t.findLayer(nullptr));
    // The lookup goes by the address of the info member, not by its values. That is why a separate
    // displayInfo, as in stray below, belongs to no layer and gets an empty description.
    EXPECT_EQ(&t.layer(LAYER_WIRE), t.findLayer(&t.layer(LAYER_WIRE).info));
    std::string d;
    EXPECT_EQ("Wires", *t.layerDescriptionOf(&d, &t.layer(LAYER_WIRE).info));
    EXPECT_EQ("VALUEDEF", *t.layerDescriptionOf(&d, &t.layer(LAYER_VALUEDEF).info));
    displayInfo stray;
    EXPECT_EQ("", *t.layerDescriptionOf(&d, &stray));
    EXPECT_FALSE(isProfileLayer(LAYER_PORTLABEL));
    EXPECT_TRUE(isProfileLayer(LAYER_WIRE));
    EXPECT_FALSE(usesFont(LAYER_WIRE));
    EXPECT_TRUE(usesFontOrShape(LAYER_SYMBOLS));
    EXPECT_TRUE(isDisplayFixed(LAYER_GRID));
    EXPECT_EQ(0, isValidLayer(37));
    EXPECT_EQ(1, t.layer(LAYER_HIDDENPINS).isVisible() == 0);
    // A program-wide switch that makes isVisible go by the print setting instead of the display
    // setting. It has to be set back to 0, or later checks would see print visibility.
    setPrintingUnderway(1);
    EXPECT_EQ(0, t.isVisible(LAYER_HIDDENPINS));
    EXPECT_EQ(0, t.isVisible(LAYER_GRID));  // GRID is shown, not printed
    setPrintingUnderway(0);
    EXPECT_EQ(1, t.isVisible(LAYER_GRID));
    // rfind with position 0 can match only at the very start, so this tests the prefix.
    EXPECT_TRUE(t.layer(LAYER_WIRE)
                    .toProfileText()
                    .rfind("DISPLAY:ON;PRINT:ON;OVERBARSALLOWED:ON;DISPLAY_INFO:LineOn:ON,", 0) == 0);
}

TEST(NamedColors, Registry) {
    namedColorRegistry* r = namedColorRegistry::get();
    EXPECT_EQ(145, namedColorRegistry::entryCount());
    // The registry has its own values: DARKRED is 0x00008B here, while parseColor gives 0x000080
    // for the same name.
    EXPECT_EQ(0x00008Bu, r->valueOf("DARKRED"));
    // 0xFFFFFFFF is the answer for a name that is not found; it cannot be mistaken for a colour,
    // whose top byte is 0.
    EXPECT_EQ(0xFFFFFFFFu, r->valueOf("red"));
    EXPECT_EQ(0x3C14DCu, r->valueOf("CRIMSON"));
    EXPECT_EQ(0xA9A9A9u, r->valueOf("DARKGRAY"));
    EXPECT_EQ(0x00A9FFu, r->valueOf("ORANGE"));
    // The pointer in r is not used past this point; get() has to be called again and must answer
    // with the names filled in.
    namedColorRegistry::destroy();
    EXPECT_EQ(0xF5F5F5u, namedColorRegistry::get()->valueOf("WHITESMOKE"));

    std::string name;
    // Starts at a value other than 0, so the checks below prove that a failed call sets it to 0.
    COLORREF v = 1;
    EXPECT_EQ(1, colorTable::resolveColorName("255 0 0", &name, &v));
    EXPECT_EQ(0x0000FFu, v);
    EXPECT_EQ("255 0 0", name);
    EXPECT_EQ(0, colorTable::resolveColorName("255 0", &name, &v));
    EXPECT_EQ(0u, v);
    EXPECT_EQ(0, colorTable::resolveColorName("1 2 3 4", &name, &v));
}

// Installs capture for the length of a test and restores the earlier reporter afterwards, also
// when an assertion ends the test early.
class ColorTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        reports.clear();
        previous = setDrawReporter(capture);
    }
    void TearDown() override { setDrawReporter(previous); }
    drawReportFn previous = nullptr;
};

// An item holds an entry number, and changeColor may rewrite it through the pointer. The use
// counts of entries 0 and 1 go from 1 and 1 to 2 and 0 when b joins red, and back to 1 and 1 when
// b takes yellow.
TEST_F(ColorTableTest, ShareReuseAndFull) {
    colorTable t(4);
    int a = t.addColor("RED");
    int b = t.addColor("GREEN");
    EXPECT_EQ(0, a);
    EXPECT_EQ(1, b);
    // b takes red: shares entry 0, entry 1 is now free.
    EXPECT_EQ(1, t.changeColor(&b, "red", 0));
    EXPECT_EQ(0, b);
    EXPECT_EQ(2, t.useCountAt(0));
    EXPECT_EQ(0, t.useCountAt(1));
    // Changing a shared entry's user to a new colour takes the free entry and leaves the shared one.
    EXPECT_EQ(1, t.changeColor(&b, nullptr, 0x00FFFF));
    EXPECT_EQ(1, b);
    // With a null text the number is used and also supplies the name: 0x00FFFF has 255 in the red
    // and green bytes, giving "255 255 0".
    EXPECT_EQ("255 255 0", t.nameAt(1));
    EXPECT_EQ(0x00FFFFu, t.colorAt(1));
    EXPECT_EQ(0x0000FFu, t.colorAt(0));
    // The only user of an entry changing colour reuses it in place.
    EXPECT_EQ(1, t.changeColor(&b, "BLUE", 0));
    EXPECT_EQ(1, b);
    EXPECT_EQ("BLUE", t.nameAt(1));
    EXPECT_EQ(2, t.count());
    // A text that is no colour: failure, the item keeps its entry and count.
    EXPECT_EQ(0, t.changeColor(&b, "nosuch", 0));
    EXPECT_EQ(1, b);
    EXPECT_EQ(1, t.useCountAt(1));
    ASSERT_EQ(1u, reports.size());
    // The report carries the rejected text first, then the name of the entry the item keeps.
    EXPECT_EQ("1524:nosuch|BLUE", reports[0]);
    // Releasing more often than used never goes below 0 and keeps the name.
    t.release(1);
    t.release(1);
    t.release(99);
    EXPECT_EQ(0, t.useCountAt(1));
    EXPECT_EQ("BLUE", t.nameAt(1));
    // A failed addColor answers 0, which is also the number of the first entry.
    EXPECT_EQ(0, t.addColor("not a colour"));
}

TEST_F(ColorTableTest, FullAtCapacity) {
    colorTable t(50);
    for (int i = 0; i < 50; ++i) {
        // Differs in the red part each time, so no two texts can share an entry and all 50 are
        // used up.
        std::string text = std::to_string(i) + " 0 0";
        EXPECT_EQ(i, t.addColor(text.c_str()));
    }
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(0, t.addColor("1 2 3"));
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("0:Too many colors defined.", reports[0]);
    // An item that has no entry yet joins entry 0; then entry 0's first user asks for a colour
    // nobody has: no free entry, no room.
    int joining = t.count();
    // An item number equal to count() lies past the last entry, which marks an item without one.
    // Sharing needs no room, so this works in a full table and raises the use count of entry 0 to
    // 2.
    EXPECT_EQ(1, t.changeColor(&joining, "0 0 0", 0));
    EXPECT_EQ(0, joining);
    int i = 0;
    // Entry 0 now has two users, so it cannot be recoloured in place as a sole user's entry would
    // be. The call fails with a second report and leaves i as it was.
    EXPECT_EQ(0, t.changeColor(&i, "9 9 9", 0));
    EXPECT_EQ(2u, reports.size());
    EXPECT_EQ(0, i);
    EXPECT_EQ(2, t.useCountAt(0));  // the item now counts on entry 0
}

TEST_F(ColorTableTest, ColourItem) {
    // Taken before the items exist, so that the reset at the end returns the store to this count.
    const int keep = cfgStore::count;
    colorTable t(8);
    {
        // Both items start on the same red entry, so changing trace must move it to another entry
        // and leave other red.
        cfgcolor trace("TRACE1", &t, "RED", "TEST COLORS");
        cfgcolor other("TRACE2", &t, "RED", "TEST COLORS");
        EXPECT_EQ(0x0000FFu, trace.color());
        trace.fromString("0 255 0");
        EXPECT_EQ(0x00FF00u, trace.color());
        EXPECT_EQ(0x0000FFu, other.color());
        EXPECT_EQ(1, trace.setColor(0xFF0000));
        EXPECT_EQ(1, trace.changed);
        char text[64];
        trace.toString(text, sizeof text);
        EXPECT_STREQ("0 0 255", text);
        trace.restoreDefault();
        EXPECT_EQ(0x0000FFu, trace.color());
    }
    // The table outlives the inner block, and the destroyed items must have released their
    // entries; a count above 0 would keep an entry from being reused.
    for (int k = 0; k < t.count(); ++k) EXPECT_EQ(0, t.useCountAt(k));
    cfgStore::reset(keep);
}

}  // namespace
