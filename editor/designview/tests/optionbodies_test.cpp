// The rest of the Options bodies with the dialogs' results given by the test (Auto-Repeat,
// Auto-Naming, Display Preferences), the bias display switch over the layer table, and Insert
// Picture's remembered file.
#include "editor/designview/options/optionbodies.h"
#include "editor/document/schematic.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/model/attribute.h"
#include "editor/window/edstate.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Runs the option bodies against a host whose dialogs are lambdas and checks which settings,
// layers, counters and design fields they leave changed. A test sets a lambda that edits the
// record it is handed and returns true for OK or false for Cancel; the body then stores or drops
// that record. Settings and the layer table outlive a single test, so the fixture resets the first
// and puts back the second. The picture test at the end uses neither host nor fixture and answers
// through an overridden ask().
class scriptedBodies : public optionBodiesHost {
public:
    std::function<bool(autoRepeatRecord&)> repeat = [](autoRepeatRecord&) { return true; };
    std::function<bool(autoNamingRecord&)> naming = [](autoNamingRecord&) { return true; };
    std::function<void()> properties = [] {};
    std::function<bool(std::vector<translatorEntry>&)> translators = [](std::vector<translatorEntry>&) { return true; };
    std::function<bool(biasOptionsRecord&)> biasOptions = [](biasOptionsRecord&) { return true; };
    // The unit character the Auto-Repeat dialog was last given, which need not be the one passed
    // to the command.
    char unitShown = 0;
    int invalidated = 0;

    bool runAutoRepeat(autoRepeatRecord& r, char unit) override {
        // Recorded before the lambda runs, so a cancelled dialog leaves its unit here too.
        unitShown = unit;
        return repeat(r);
    }
    bool runAutoNaming(autoNamingRecord& r) override { return naming(r); }
    void runDisplayProperties() override { properties(); }
    bool runTranslators(std::vector<translatorEntry>& l) override { return translators(l); }
    bool runBiasOptions(biasOptionsRecord& r) override { return biasOptions(r); }
    void invalidateCurrentWindow() override { ++invalidated; }
};

class OptionBodies : public ::testing::Test {
protected:
    // Reset before the test as well as after it, because the expectations below rest on the reset
    // values and on clear changed marks.
    void SetUp() override { cfgStore::reset(); }
    void TearDown() override {
        cfgStore::reset();
        // Only these layers are put back. A test that switches another layer must add its index
        // here, or the change carries over into later tests.
        for (int index : {LAYER_SIM_VOLTAGES, LAYER_SIM_CURRENTS, LAYER_HIDDENPINS})
            theLayers().setLayer(index, saved[index]);
    }
    scriptedBodies host;
    // Copied while the fixture is constructed, before the test body can touch a layer. The entries
    // are pushed in index order, so saved[index] is the former state of layer(index).
    std::vector<layerProps> saved = [] {
        std::vector<layerProps> all;
        for (int i = 0; i < LAYER_COUNT; ++i) all.push_back(theLayers().layer(i));
        return all;
    }();
};

TEST_F(OptionBodies, AutoRepeatStoresTheValuesThatDifferAndCancelNothing) {
    host.repeat = [](autoRepeatRecord& r) {
        EXPECT_EQ(0u, r.enabled);
        EXPECT_EQ(10, r.vOffset);
        // cfg_autoRptX is 0 after a reset, so 20 differs and is stored with its mark. vOffset is
        // given the 10 it already had, which must leave cfg_autoRptY unmarked.
        r.hOffset = 20;
        r.vOffset = 10;  // as it was
        return true;
    };
    optcmd::autoRepeat(host, 'm');
    EXPECT_EQ('m', host.unitShown);
    EXPECT_EQ(20, cfg_autoRptX.value);
    EXPECT_NE(0, cfg_autoRptX.changed);
    EXPECT_EQ(0, cfg_autoRptY.changed);
    EXPECT_EQ(0, cfg_autoRpt.changed);

    cfgStore::reset();
    host.repeat = [](autoRepeatRecord& r) {
        r.enabled = 1;
        r.hOffset = 30;
        return false;
    };
    // A unit of 0 is not passed on as it is: the dialog gets 'i'.
    optcmd::autoRepeat(host, 0);
    EXPECT_EQ('i', host.unitShown);
    EXPECT_EQ(0, cfg_autoRpt.value);
    EXPECT_EQ(0, cfg_autoRptX.value);
}

TEST_F(OptionBodies, AutoNamingTakesTheLabelAndResetsTheCountersOnlyForANewStart) {
    schematic design;
    schState st(nullptr);
    st.design = &design;
    std::snprintf(st.labelName, sizeof st.labelName, "%s", "N?");
    // Each expand() uses up a number. After R1 and R2 the next free one is R3, and the checks
    // below use that to tell a counter that went on from one that was reset.
    EXPECT_EQ("R1", design.counters.expand("R?"));
    EXPECT_EQ("R2", design.counters.expand("R?"));

    // Only the label text and the switch change: the counters go on where they were.
    host.naming = [](autoNamingRecord& r) {
        // The dialog opens with the state's own label and a start of 1. Leaving that 1 alone does
        // not count as a new start, so the counters are not set back to it.
        EXPECT_STREQ("N?", r.labelTemplate);
        EXPECT_EQ(1, r.startNumber);
        std::snprintf(r.labelTemplate, sizeof r.labelTemplate, "%s", "DATA?");
        r.autoIncrement = 1;
        return true;
    };
    optcmd::autoNaming(host, &st);
    EXPECT_STREQ("DATA?", st.labelName);
    EXPECT_EQ(1, cfg_autolabel.value);
    EXPECT_EQ(0, cfg_autorefdes.changed);
    EXPECT_EQ("R3", design.counters.expand("R?"));

    // A new start sets every counter.
    host.naming = [](autoNamingRecord& r) {
        r.startNumber = 100;
        return true;
    };
    optcmd::autoNaming(host, &st);
    // The first name after a new start carries the start number itself, which leaves R101 as the
    // next one for the Cancel check.
    EXPECT_EQ("R100", design.counters.expand("R?"));

    // Cancel keeps the label and the counters.
    host.naming = [](autoNamingRecord& r) {
        r.startNumber = 5;
        std::snprintf(r.labelTemplate, sizeof r.labelTemplate, "%s", "X");
        return false;
    };
    optcmd::autoNaming(host, &st);
    EXPECT_STREQ("DATA?", st.labelName);
    // R101 follows R100, so the 5 was dropped; had it been taken, this would be R5.
    EXPECT_EQ("R101", design.counters.expand("R?"));
}

TEST_F(OptionBodies, DisplayPreferencesCopiesTheHiddenPinSwitchesWhateverTheDialogDid) {
    // runDisplayProperties returns nothing, so the body cannot tell OK from Cancel. The lambda
    // changes the layer table directly, as the dialog would, and the body afterwards copies what
    // the table holds into the settings.
    host.properties = [] {
        layerProps hidden = theLayers().layer(LAYER_HIDDENPINS);
        hidden.display = 1;
        hidden.print = 1;
        theLayers().setLayer(LAYER_HIDDENPINS, hidden);
    };
    optcmd::displayPreferences(host);
    EXPECT_EQ(1, cfg_SchHiddenPinDisplay.value);
    EXPECT_EQ(1, cfg_SchHiddenPinPrint.value);
    EXPECT_NE(0, cfg_SchHiddenPinDisplay.changed);
    // The same values again (a cancelled dialog): nothing more to write.
    cfgStore::reset();
    // The layer still has display and print at 1 from the first half. Setting the values to match
    // by hand leaves their marks clear, so a mark found afterwards can only come from
    // displayPreferences.
    cfg_SchHiddenPinDisplay.value = 1;
    cfg_SchHiddenPinPrint.value = 1;
    host.properties = [] {};
    optcmd::displayPreferences(host);
    EXPECT_EQ(0, cfg_SchHiddenPinDisplay.changed);
    EXPECT_EQ(0, cfg_SchHiddenPinPrint.changed);
}

TEST_F(OptionBodies, BiasDisplayOffHidesBothResultLayersAndOnShowsOnlyTheVoltages) {
    auto show = [](int index, int on) {
        // The layer is read first and only display is altered, so its other properties go back as
        // they were.
        layerProps l = theLayers().layer(index);
        l.display = on;
        theLayers().setLayer(index, l);
    };
    // Starts on: the first switch turns it off, hiding both even when only one was shown.
    show(LAYER_SIM_VOLTAGES, 0);
    show(LAYER_SIM_CURRENTS, 1);
    optcmd::toggleBiasDisplay(host, nullptr);
    EXPECT_EQ(0, cfg_BiasBackAnnotate.value);
    EXPECT_EQ(0, theLayers().layer(LAYER_SIM_VOLTAGES).display);
    EXPECT_EQ(0, theLayers().layer(LAYER_SIM_CURRENTS).display);
    EXPECT_EQ(1, host.invalidated);
    // On again: the voltages only; without a design nothing is loaded.
    optcmd::toggleBiasDisplay(host, nullptr);
    EXPECT_EQ(1, cfg_BiasBackAnnotate.value);
    // The switch went from 1 to 0 and back to 1. The mark follows the difference from the starting
    // value, not the number of changes, so it is clear again.
    EXPECT_EQ(0, cfg_BiasBackAnnotate.changed);
    EXPECT_EQ(1, theLayers().layer(LAYER_SIM_VOLTAGES).display);
    EXPECT_EQ(0, theLayers().layer(LAYER_SIM_CURRENTS).display);

    // Only the last extension of the file name is replaced: "a.b.sch" becomes "a.b.1op" and the
    // dot in "/d.x" is left alone. A name without an extension gets ".1op" added, and an empty
    // path stays empty instead of turning into a bare ".1op".
    const std::pair<const char*, const char*> names[] = {
        {"/d/amp.sch", "/d/amp.1op"}, {"/d/amp", "/d/amp.1op"}, {"/d.x/a.b.sch", "/d.x/a.b.1op"}, {"", ""}};
    for (const auto& [design, bias] : names) EXPECT_EQ(bias, optcmd::biasFileOf(design)) << design;
}

// Enable Voltage Display and Enable Current Display turn their layer's display and print over
// together.
TEST_F(OptionBodies, VoltageAndCurrentDisplayTurnTheirLayerOver) {
    for (int index : {int(LAYER_SIM_VOLTAGES), int(LAYER_SIM_CURRENTS)}) {
        layerProps l = theLayers().layer(index);
        // The two start out different on purpose. After the first switch both are 0, so print
        // takes the new display value; turned over on its own it would have become 1.
        l.display = 1;
        l.print = 0;
        theLayers().setLayer(index, l);
        optcmd::toggleBiasLayer(index);
        EXPECT_EQ(0, theLayers().layer(index).display) << index;
        EXPECT_EQ(0, theLayers().layer(index).print) << index;
        optcmd::toggleBiasLayer(index);
        EXPECT_EQ(1, theLayers().layer(index).display) << index;
        EXPECT_EQ(1, theLayers().layer(index).print) << index;
    }
}

// Display Results' Display Options: the design's digits shown as a positive count; OK gives a
// changed count to the design (its values read again when the root has a ".1op" file), makes it
// the default only when asked, and stores the warning option only when it changed.
TEST_F(OptionBodies, BiasDisplayOptionsGiveTheDigitsToTheDesignAndTheDefaultWhenAsked) {
    testsupport::Sandbox box;
    schematic design;
    // The design needs a path inside the sandbox, because the values are looked for in "amp.1op"
    // beside it.
    ASSERT_EQ(0, design.createNew((box.path() + "/amp.sch").c_str()));
    // Negative, so that the two sides can be told apart: the dialog has to show 5, while Cancel
    // has to leave the -5 itself in the design.
    design.setSimDataSigDigits(-5);
    schState st(nullptr);
    st.design = &design;
    struct Case {
        const char* what;
        bool ok;
        // The record as the dialog leaves it: the digits, whether to make them the default, and
        // the warning option.
        biasOptionsRecord left;
        bool biasFile;
        int designDigits, defaultDigits, warn, redrawn;
    };
    const int defaults = cfg_SimulationDataSigDigits.value;
    // The rows share one design and its settings, and each builds on the one before. The last row
    // repeats the 8 stored by the third, so it neither redraws nor touches the default, although
    // its ".1op" file is there.
    const Case cases[] = {
        {"Cancel: the design keeps its count", false, {9, 1, 0}, false, -5, defaults, 1, 0},
        {"the design only", true, {7, 0, 1}, false, 7, defaults, 1, 0},
        {"as the default too, values read again", true, {8, 1, 1}, true, 8, 8, 1, 1},
        {"the same count: only the warning", true, {8, 0, 0}, true, 8, 8, 0, 0},
    };
    int shownBefore = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.biasFile) box.file("amp.1op", "");
        host.invalidated = 0;
        host.biasOptions = [&](biasOptionsRecord& r) {
            EXPECT_EQ(shownBefore, r.digits);
            r = c.left;
            return c.ok;
        };
        optcmd::biasDisplayOptions(host, &st);
        EXPECT_EQ(c.designDigits, design.simDataSigDigits());
        EXPECT_EQ(c.defaultDigits, cfg_SimulationDataSigDigits.value);
        EXPECT_EQ(c.warn, cfg_WarnSimulationDataBackAnnotate.value);
        // A redraw needs both a changed count and the file: the second row changes 5 digits to 7
        // without a file and expects none, the third has both and expects one.
        EXPECT_EQ(c.redrawn, host.invalidated);
        // The next dialog must open with the design's count without its sign; after the cancelled
        // first row that is still 5.
        shownBefore = std::abs(design.simDataSigDigits());
    }
}

TEST_F(OptionBodies, TranslatorsAreTakenOverOnOkAndMarkTheRootOnlyWhenChanged) {
    schematic design;
    // The order matters: the rows below edit l[1] and expect it to be LAYOUT.
    design.translators.append(attribute::attributeByName("SPICE", "sim"));
    design.translators.append(attribute::attributeByName("LAYOUT", "pcb"));
    struct Case {
        const char* what;
        bool ok;
        std::function<void(std::vector<translatorEntry>&)> edit;
        const char* layout;
        bool touched;
    };
    const Case cases[] = {
        {"a value changed", true, [](std::vector<translatorEntry>& l) { l[1].value = "board"; }, "board", true},
        {"OK without change", true, [](std::vector<translatorEntry>&) {}, "board", false},
        {"Cancel", false, [](std::vector<translatorEntry>& l) { l[1].value = "lost"; }, "board", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, or the mark set by the first row would still be there when the
        // next two expect none.
        design.flags &= ~designNeedsSave;
        // The lambda edits a list apart from the design's own: in the Cancel row "lost" is written
        // to it, and the design still has "board" afterwards.
        host.translators = [&](std::vector<translatorEntry>& l) {
            EXPECT_EQ(2u, l.size());
            c.edit(l);
            return c.ok;
        };
        optcmd::translators(host, &design);
        const attribute* layout = design.translators.findByName("LAYOUT");
        ASSERT_NE(nullptr, layout);
        EXPECT_STREQ(c.layout, layout->value);
        EXPECT_STREQ("sim", design.translators.findByName("SPICE")->value);
        EXPECT_EQ(c.touched, (design.flags & designNeedsSave) != 0);
    }
}

TEST(OptionBodiesPicture, ARepeatedInsertPicturePlacesTheLastFileWithoutAsking) {
    class scripted : public pictureChoice {
    public:
        std::vector<std::string> answers;
        int asked = 0;

    protected:
        std::string ask(HWND) override {
            // An empty answer stands for Cancel, and so does running out of answers.
            const std::string a = answers.empty() ? "" : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            ++asked;
            return a;
        }
    };
    scripted choice;
    // Three answers for four calls of fileFor: the repeated call after "a.bmp" must not use one
    // up.
    choice.answers = {"", "a.bmp", "b.wmf"};
    // Repeated before anything was chosen: asks; Cancel remembers nothing.
    EXPECT_EQ("", choice.fileFor(1, 0));
    EXPECT_EQ(1, choice.asked);
    EXPECT_EQ("a.bmp", choice.fileFor(0, 0));
    EXPECT_EQ("a.bmp", choice.fileFor(1, 0));
    // Still 2, so the repeated call returned the remembered file and left "b.wmf" for the next
    // question.
    EXPECT_EQ(2, choice.asked);
    // Not repeated: asks again.
    EXPECT_EQ("b.wmf", choice.fileFor(0, 0));
    EXPECT_EQ(3, choice.asked);
    EXPECT_EQ("b.wmf", choice.last());
}

}  // namespace
