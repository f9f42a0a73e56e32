// Layouts resolved into templates: every control inside the dialog and clear of the others, every
// text with the room it needs in the dialog font, columns lined up, spans, groups and the two
// places of the buttons; the same at a larger screen font, where the template grows with its text.
#include "editor/dialogs/pkgdefdlg.h"
#include "editor/dialogs/pkgdlgs.h"
#include "editor/dialogs/blockdlg.h"
#include "editor/dialogs/incldlg.h"
#include "editor/dialogs/editmodeldlg.h"
#include "editor/dialogs/modeddlg.h"
#include "editor/dialogs/attreditdlg.h"
#include "editor/dialogs/analysisdlg.h"
#include "editor/dialogs/attrlistdlg.h"
#include "editor/dialogs/changedlg.h"
#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/dlgresources.h"
#include "editor/dialogs/libbrowsedlg.h"
#include "editor/dialogs/libentrydlg.h"
#include "editor/dialogs/propdlg.h"
#include "editor/dialogs/symdefdlg.h"
#include "editor/dialogs/finddlg.h"
#include "editor/dialogs/optiondlg.h"
#include "editor/dialogs/packagedlg.h"
#include "editor/dialogs/confgdlg.h"
#include "editor/dialogs/pagesizedlg.h"
#include "editor/dialogs/pagedlg.h"
#include "editor/dialogs/partrefdlg.h"
#include "editor/dialogs/printdlg.h"
#include "editor/dialogs/setupdlg.h"
#include "editor/dialogs/tessarydlg.h"
#include "editor/dialogs/tests/sampledlg.h"
#include "platform/ui/backend.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/paint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace dlglayout;

class Layouts : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ui::resetForTests();
        // 0: the template's own font; otherwise the screen's dialog font at that em (pixels).
        if (GetParam()) ui::setScreenDialogFont("DejaVu Sans", GetParam());
    }
    void TearDown() override { ui::resetForTests(); }
};

bool isCombo(const ui::ControlTemplate& c) { return c.className == "ComboBox"; }
bool isGroup(const ui::ControlTemplate& c) { return c.className == "Button" && (c.style & 0xF) == BS_GROUPBOX; }

// The room a control takes on the dialog: a drop-down list its closed box.
ui::DialogUnits shown(const ui::ControlTemplate& c) {
    ui::DialogUnits r = c.rect;
    if (isCombo(c)) r.cy = 14;
    return r;
}

bool overlap(const ui::DialogUnits& a, const ui::DialogUnits& b) {
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

bool inside(const ui::DialogUnits& inner, const ui::DialogUnits& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

void expectSound(const ui::DialogTemplate& t) {
    const ui::DialogUnits dialog{0, 0, t.rect.cx, t.rect.cy};
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        const ui::ControlTemplate& c = t.controls[i];
        SCOPED_TRACE(t.name + " control " + std::to_string(c.id) + " '" + c.text + "'");
        const ui::DialogUnits r = shown(c);
        EXPECT_TRUE(inside(r, {kMargin, kMargin, static_cast<short>(dialog.cx - 2 * kMargin),
                               static_cast<short>(dialog.cy - 2 * kMargin)}));
        if (!c.text.empty() && c.className == "Static") {
            const ui::DialogUnits need = ui::textDialogUnits(c.text);
            EXPECT_GE(r.cx, need.cx);
            EXPECT_GE(r.cy, need.cy);
        }
        if (!c.text.empty() && c.className == "Button" && !isGroup(c)) {
            EXPECT_GE(r.cx, ui::textDialogUnits(c.text).cx + 10);  // the text and the control's frame or box
        }
        for (std::size_t j = i + 1; j < t.controls.size(); ++j) {
            const ui::ControlTemplate& d = t.controls[j];
            if (isGroup(c)) {
                continue;  // a group box surrounds controls; checked below
            }
            if (isGroup(d)) continue;
            EXPECT_FALSE(overlap(r, shown(d))) << "overlaps control " << d.id << " '" << d.text << "'";
        }
    }
}

TEST_P(Layouts, TheSampleFormHasColumnsThatLineUpAndRoomForEveryText) {
    const ui::DialogTemplate t = resolve(samplePinLayout());
    expectSound(t);
    auto find = [&](int id) {
        for (const auto& c : t.controls)
            if (c.id == id) return c.rect;
        ADD_FAILURE() << "no control " << id;
        return ui::DialogUnits{};
    };
    // Fields of one column start at one x and are as wide; the combos of the other column too.
    EXPECT_EQ(find(pinFormName).x, find(pinFormNet).x);
    EXPECT_EQ(find(pinFormName).cx, find(pinFormNet).cx);
    EXPECT_EQ(find(pinFormType).x, find(pinFormFloat).x);
    // Rows go down in the table's order; a label sits on its field's row.
    EXPECT_LT(find(pinFormName).y, find(pinFormSize).y);
    // The span: "Display Name" takes the label and field columns.
    EXPECT_GE(find(pinFormShowName).cx, find(pinFormName).x + find(pinFormName).cx - find(pinFormShowName).x);
    // The buttons: one column right of the body, all as wide as the widest.
    EXPECT_EQ(find(IDOK).x, find(599).x);
    EXPECT_EQ(find(IDOK).cx, find(pinFormAttributes).cx);
    EXPECT_GT(find(IDOK).x, find(pinFormType).x + find(pinFormType).cx);
    // Reading order is the tab order: the template lists the cells row by row, then the buttons.
    EXPECT_EQ(pinFormName, t.controls[1].id);
    EXPECT_EQ(599, t.controls.back().id);
}

TEST_P(Layouts, ButtonsBelowGroupsRadiosAndSpans) {
    const dialogLayout layout{
        "DLGTEST",
        "Test",
        {{group("Printers",
                {{radio("&Default Printer", 101, true)}, {radio("Specific &Printer", 102)}, {combo(401, 30)}}),
          group("Copies", {{label("&Number:"), number(301, 4)}, {check("&Collate", 201).over(2)}})},
         {message(601, 40, 3, "A longer message that the code sets, over three lines at most").over(2)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Setup...", 501)},
        buttonPlace::below};
    const ui::DialogTemplate t = resolve(layout);
    expectSound(t);
    // Each group box holds its own rows.
    const ui::ControlTemplate* box = nullptr;
    for (const auto& c : t.controls) {
        if (isGroup(c)) box = &c;
        else if (box && c.id != IDOK && c.id != IDCANCEL && c.id != 501 && c.id != 601) {
            EXPECT_TRUE(inside(shown(c), box->rect)) << c.id << " outside '" << box->text << "'";
        }
        if (c.id == 601) box = nullptr;
    }
    // The first radio starts its group; the control after the last radio starts another.
    for (const auto& c : t.controls) {
        if (c.id == 101 || c.id == 401) EXPECT_TRUE(c.style & WS_GROUP) << c.id;
        if (c.id == 102) EXPECT_FALSE(c.style & WS_GROUP);
    }
    // Buttons in one row under everything, right-aligned, as wide as the widest.
    const ui::DialogUnits ok = t.controls[t.controls.size() - 3].rect;
    const ui::DialogUnits setup = t.controls.back().rect;
    EXPECT_EQ(ok.y, setup.y);
    EXPECT_EQ(ok.cx, setup.cx);
    EXPECT_EQ(t.rect.cx - kMargin, setup.x + setup.cx);
    for (const auto& c : t.controls)
        if (c.id != IDOK && c.id != IDCANCEL && c.id != 501) EXPECT_LT(shown(c).y + shown(c).cy, ok.y) << c.id;
}

// A list's headings stand over it at its tab stops, each a label of its own, whatever the width of
// the texts before them; a last heading wider than the list widens the column.
TEST_P(Layouts, HeadingsStandOverTheirListAtItsStops) {
    const std::vector<std::string> texts = {"Side", "Name", "No.", "Visible"};
    const std::vector<int> stops = {20, 75, 90};
    const dialogLayout layout{
        "DLGTEST",
        "Test",
        {{label("&Find:"), field(301, 8)}, {headings(texts, stops).over(2)}, {list(401, 20, 4).over(2)}},
        {defButton("OK", IDOK)}};
    const ui::DialogTemplate t = resolve(layout);
    expectSound(t);
    const ui::ControlTemplate* lst = nullptr;
    std::vector<const ui::ControlTemplate*> heads;
    for (const auto& c : t.controls) {
        if (c.id == 401) lst = &c;
        for (const std::string& h : texts)
            if (c.text == h) heads.push_back(&c);
    }
    ASSERT_TRUE(lst);
    ASSERT_EQ(heads.size(), texts.size());
    for (std::size_t i = 0; i < heads.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(heads[i]->className, "Static");
        EXPECT_EQ(heads[i]->rect.x, lst->rect.x + (i == 0 ? 0 : stops[i - 1]));
        EXPECT_LT(heads[i]->rect.y + heads[i]->rect.cy, lst->rect.y + 1);
        if (i > 0) EXPECT_EQ(heads[i]->rect.y, heads[0]->rect.y);
    }
}

TEST_P(Layouts, TheQuestionTemplatesAreSound) {
    for (const dialogLayout& l : questionLayouts()) expectSound(resolve(l));
}

TEST_P(Layouts, TheLibraryEntryAndSymbolEditorTemplatesAreSound) {
    for (auto layouts : {libraryEntryLayouts, libraryBrowseLayouts, symbolDialogLayouts, attributeListLayouts})
        for (const dialogLayout& l : layouts()) {
            SCOPED_TRACE(l.name);
            expectSound(resolve(l));
        }
}

TEST_P(Layouts, TheFindSetupAndPackageTemplatesAreSound) {
    for (const dialogLayout* l : {&findLayout(), &replaceLayout(), &setupLayout(), &digitalSetupLayout(),
                                  &ostleChoiceLayout(), &toolsLayout(), &packageLayout(), &classPrioritiesLayout()})
        expectSound(resolve(*l));
}

TEST_P(Layouts, TheBlockFpgaAndTranslatorTemplatesAreSound) {
    std::vector<dialogLayout> all = blockDialogLayouts();
    all.push_back(includeFilesLayout());
    all.push_back(modelTextLayout());
    for (const dialogLayout& l : editModelLayouts()) all.push_back(l);
    for (const dialogLayout& l : all) {
        SCOPED_TRACE(l.name);
        expectSound(resolve(l));
    }
}

TEST_P(Layouts, ThePropertyDialogTemplatesAreSound) {
    for (const dialogLayout& l : propertyDialogLayouts()) {
        SCOPED_TRACE(l.name);
        expectSound(resolve(l));
    }
}

TEST_P(Layouts, TheAnalysisTemplatesAreSound) {
    for (const dialogLayout& l : analysisDialogLayouts()) {
        SCOPED_TRACE(l.name);
        expectSound(resolve(l));
    }
}

TEST_P(Layouts, TheSheetAndOptionTemplatesAreSound) {
    std::vector<dialogLayout> all = optionLayouts();
    all.push_back(pageSizeLayout());
    all.push_back(pageSettingsLayout());
    all.push_back(configLayout());
    all.push_back(librarySettingsLayout());
    all.push_back(appSettingsLayout());
    for (const dialogLayout& l : all) {
        SCOPED_TRACE(l.name);
        expectSound(resolve(l));
    }
}

TEST_P(Layouts, ThePartReferenceAndOptimizerTemplatesAreSound) {
    for (const dialogLayout* l : {&editRefLayout(), &optimizerLayout()}) {
        SCOPED_TRACE(l->name);
        expectSound(resolve(*l));
    }
}

// The optimizer's parameter list draws its columns at its tab stops (85 and 140 dialog units), and
// each column's heading stands over the list at the same place.
TEST_P(Layouts, OptimizerParameterColumnsHaveHeadingsAtTheListsStops) {
    const ui::DialogTemplate t = resolve(optimizerLayout());
    const ui::ControlTemplate* lst = nullptr;
    for (const auto& c : t.controls)
        if (c.id == mgrEdOP::paramList) lst = &c;
    ASSERT_TRUE(lst);
    EXPECT_TRUE(lst->style & LBS_USETABSTOPS) << "a plain list expands its tabs its own way";
    const struct {
        const char* text;
        int at;
    } heads[] = {{"Name", 0}, {"Initial Value", 85}, {"Current Value", 140}};
    // The fields' labels have the same texts: a heading is the one of its text right above the list.
    for (const auto& h : heads) {
        SCOPED_TRACE(h.text);
        const ui::ControlTemplate* heading = nullptr;
        for (const auto& c : t.controls)
            if (c.text == h.text && c.className == "Static" && c.rect.y + c.rect.cy <= lst->rect.y &&
                (!heading || c.rect.y > heading->rect.y))
                heading = &c;
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->rect.x, lst->rect.x + h.at);
        EXPECT_GT(heading->rect.y + heading->rect.cy, lst->rect.y - 2 * kRowGap) << "not right above the list";
    }
}

TEST_P(Layouts, TheAttributeAndChangeTemplatesAreSound) {
    for (auto layouts : {attributeEditLayouts, changeDialogLayouts})
        for (const dialogLayout& l : layouts()) {
            SCOPED_TRACE(l.name);
            expectSound(resolve(l));
        }
}

TEST_P(Layouts, ThePageAndPrintTemplatesAreSound) {
    for (auto layouts : {pageDialogLayouts, printDialogLayouts})
        for (const dialogLayout& l : layouts()) {
            SCOPED_TRACE(l.name);
            expectSound(resolve(l));
        }
}

TEST_P(Layouts, ThePackageDefinitionAndPackageClassTemplatesAreSound) {
    for (auto layouts : {packageDefinitionLayouts, packageEditLayouts})
        for (const dialogLayout& l : layouts()) {
            SCOPED_TRACE(l.name);
            expectSound(resolve(l));
        }
}

TEST_P(Layouts, TheSignalIntegrityTemplatesAreSound) {
    for (const dialogLayout* l : tessaryLayouts()) {
        SCOPED_TRACE(l->name);
        expectSound(resolve(*l));
    }
}

TEST(LayoutScale, ALargerFontGivesTheSameTemplateInDialogUnitsWithinAFewUnits) {
    ui::resetForTests();
    ui::setScreenDialogFont("DejaVu Sans", 13);
    const ui::DialogTemplate small = resolve(samplePinLayout());
    ui::setScreenDialogFont("DejaVu Sans", 20);
    const ui::DialogTemplate large = resolve(samplePinLayout());
    ui::resetForTests();
    // Dialog units grow with the font, so the layout's own numbers hardly move: the dialog grows
    // on screen with its text, not in the table.
    EXPECT_NEAR(small.rect.cx, large.rect.cx, 12);
    EXPECT_EQ(small.rect.cy, large.rect.cy);
}

INSTANTIATE_TEST_SUITE_P(Fonts, Layouts, ::testing::Values(0, 13, 20), [](const ::testing::TestParamInfo<int>& i) {
    return i.param ? "screen" + std::to_string(i.param) : std::string("template");
});

}  // namespace
