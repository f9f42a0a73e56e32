// The part browser driven as the dialog drives it: the list of two libraries, the name filter,
// type-ahead, placing and the description search modes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/libraries/partbrowser.h"
#include "editor/libraries/tests/pbtest.h"
#include "editor/libraries/symlib.h"
#include "testsupport/sandbox.h"

namespace {

using pbtest::libraryOf;
using pbtest::scriptedHost;

class PartBrowser : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_EQ(0, discrete.load(sandbox.file("discrete.slb", libraryOf({{"RES", "resistor", false},
                                                                           {"R_VAR", "variable resistor", false},
                                                                           {"C", "capacitor", false},
                                                                           {"RSECRET", "hidden resistor", true},
                                                                           {"DIODE", "small signal diode", false}}))));
        ASSERT_EQ(0, analog.load(sandbox.file("analog.slb", libraryOf({{"res", "resistor again", false},
                                                                       {"RESNET", "resistor network", false},
                                                                       {"LM741", "op amp", false},
                                                                       {"LF411", "jfet op amp", false}}))));
        host.libs = {&discrete, &analog};
    }
    symlib discrete, analog;
    scriptedHost host;
};

TEST_F(PartBrowser, ListFilterAndTypeAhead) {
    partBrowser b(host, "Place");
    b.ensurePartList();
    // Sorted without regard to case; the name in both libraries once; the hidden part left out.
    EXPECT_EQ(std::vector<std::string>({"C", "DIODE", "LF411", "LM741", "R_VAR", "RES", "RESNET"}), b.visibleNames());
    EXPECT_EQ("Full List", b.status());

    b.nameEdited("R*");
    EXPECT_EQ(std::vector<std::string>({"R_VAR", "RES", "RESNET"}), b.visibleNames());
    EXPECT_EQ("Partial List - R*", b.status());
    EXPECT_EQ("R_VAR", b.previewName());
    EXPECT_EQ("variable resistor", b.description());
    EXPECT_EQ("discrete.slb", b.libraryName());
    // Enter on the pattern takes the selected entry into the field instead of placing.
    b.defaultButton();
    EXPECT_EQ("R_VAR", b.nameField());
    EXPECT_TRUE(host.placed.empty());

    b.nameEdited("*");
    b.nameEdited("R");
    b.nameEdited("RE");
    b.nameEdited("RES");
    EXPECT_EQ(7u, b.visibleNames().size());  // type-ahead does not filter
    EXPECT_EQ("RES", b.records()[static_cast<std::size_t>(b.selection())].name);
    b.nameEdited("RESN");
    EXPECT_EQ("RESNET", b.records()[static_cast<std::size_t>(b.selection())].name);
    EXPECT_EQ("resistor network", b.description());
    b.nameEdited("L");  // shorter: from the top again
    EXPECT_EQ("LF411", b.previewName());
}

TEST_F(PartBrowser, Placing) {
    partBrowser b(host, "Place && Close");
    EXPECT_EQ(pbCommandPlaceClose, b.defaultCommand());
    b.ensurePartList();
    b.nameEdited("LM");
    EXPECT_TRUE(b.place(pbCommandPlace));
    EXPECT_EQ(std::vector<std::string>({"LM741"}), host.placed);
    EXPECT_EQ(0, host.closed);
    // A hidden part is placed by its full name after the question.
    b.nameEdited("RSECRET");
    host.answers = {true};
    EXPECT_TRUE(b.place(pbCommandPlaceClose));
    EXPECT_EQ(std::vector<int>({msgPbNotInList}), host.asked);
    EXPECT_EQ("RSECRET", host.placed.back());
    EXPECT_EQ(1, host.closed);
    // "No" places nothing; a name no library has is "Part not found" and the browser stays open.
    b.nameEdited("RSECRET2");
    EXPECT_FALSE(b.place(pbCommandPlaceClose));
    EXPECT_EQ(std::vector<int>({msgPbPartNotFound}), host.boxes);
    EXPECT_EQ(1, host.closed);
    // Without an active schematic nothing is placed and the default command is the libraries.
    host.schematicActive = false;
    EXPECT_EQ(pbCommandLibraries, b.currentDefaultCommand());
    b.nameEdited("C");
    EXPECT_FALSE(b.place(pbCommandPlace));
    EXPECT_EQ(2u, host.placed.size());
}

// Edit Symbol (advanced form): the library-editing warning first (its box may have turned it off:
// the host answers); the previewed part's symbol opens in the symbol editor and the browser
// closes. For a kind of another part the user chooses which one to edit.
TEST_F(PartBrowser, EditSymbolAsksFirstAndOpensThePreviewedOrItsBasePart) {
    symlib kinds;
    ASSERT_EQ(0, kinds.load(sandbox.file("kinds.slb", libraryOf({{"OPAMP", "op amp", false},
                                                                 {"OPAMP2", "a kind of op amp", false, "OPAMP"}}))));
    host.libs.push_back(&kinds);
    partBrowser b(host, "Place");
    b.ensurePartList();
    EXPECT_FALSE(b.editSymbol()) << "nothing previewed";
    EXPECT_EQ(0, host.libraryEditQuestions);

    b.nameEdited("LM741");
    host.libraryEditAgreed = false;
    EXPECT_FALSE(b.editSymbol());
    EXPECT_EQ(1, host.libraryEditQuestions);
    EXPECT_TRUE(host.edited.empty()) << "Cancel opens nothing";
    EXPECT_EQ(0, host.closed);

    host.libraryEditAgreed = true;
    EXPECT_TRUE(b.editSymbol());
    EXPECT_EQ(std::vector<std::string>({"LM741"}), host.edited);
    EXPECT_EQ(1, host.closed);
    EXPECT_TRUE(host.asked.empty()) << "no kind question for a part of its own";

    // A kind of another part: Yes edits the part it refers to, No the kind itself.
    b.nameEdited("OPAMP2");
    ASSERT_EQ("OPAMP2", b.previewName());
    host.answers = {true, false};
    EXPECT_TRUE(b.editSymbol());
    EXPECT_TRUE(b.editSymbol());
    EXPECT_EQ(std::vector<int>({msgPbEditAko, msgPbEditAko}), host.asked);
    EXPECT_EQ(std::vector<std::string>({"LM741", "OPAMP", "OPAMP2"}), host.edited);
}

// The symbol window saved the library of the part shown while Edit Symbol's question waited: the
// library was read again and the one shown let go. The part opened is the one read now; a part
// no longer in any library is named as not found.
TEST_F(PartBrowser, EditSymbolTakesThePartFromALibraryReadAgainWhileItsQuestionWaited) {
    auto shown = std::make_unique<symlib>();
    ASSERT_EQ(0, shown->load(sandbox.file("kinds.slb", libraryOf({{"OPAMP", "op amp", false}}))));
    host.libs = {&discrete, shown.get()};
    partBrowser b(host, "Place");
    b.ensurePartList();
    b.nameEdited("OPAMP");
    ASSERT_EQ("OPAMP", b.previewName());

    auto readAgain = std::make_unique<symlib>();
    ASSERT_EQ(0, readAgain->load(sandbox.file("kinds.slb", libraryOf({{"OPAMP", "op amp, saved", false}}))));
    host.whileAsked = [&] {
        host.libs = {&discrete, readAgain.get()};
        host.changed = true;
        shown.reset();
    };
    EXPECT_TRUE(b.editSymbol());
    EXPECT_EQ(std::vector<std::string>({"OPAMP"}), host.edited);
    EXPECT_EQ("op amp, saved", b.description());

    host.whileAsked = [&] {
        host.libs = {&discrete};
        host.changed = true;
        readAgain.reset();
    };
    EXPECT_FALSE(b.editSymbol());
    EXPECT_EQ(std::vector<int>({msgPbPartNotFound}), host.boxes);
    EXPECT_EQ(1u, host.edited.size());
}

TEST_F(PartBrowser, DescriptionSearchModes) {
    partBrowser b(host, "");
    b.ensurePartList();
    EXPECT_EQ(3, b.descriptionSearch("resistor", partBrowser::createList));
    EXPECT_EQ(std::vector<std::string>({"R_VAR", "RES", "RESNET"}), b.visibleNames());
    EXPECT_EQ("Found 3 items", b.status());  // RES is in both libraries: one match; RSECRET is hidden
    EXPECT_EQ("", b.filter());
    EXPECT_EQ(2, b.descriptionSearch("op & amp", partBrowser::addToList));
    EXPECT_EQ(std::vector<std::string>({"LF411", "LM741", "R_VAR", "RES", "RESNET"}), b.visibleNames());
    EXPECT_EQ(1, b.descriptionSearch("jfet", partBrowser::searchWithinList));
    EXPECT_EQ(std::vector<std::string>({"LF411"}), b.visibleNames());
    // Nothing found: the question brings the previous list back on "Yes".
    host.answers = {true};
    EXPECT_EQ(0, b.descriptionSearch("transformer", partBrowser::searchWithinList));
    EXPECT_EQ(std::vector<int>({msgPbRestoreList}), host.asked);
    EXPECT_EQ(std::vector<std::string>({"LF411"}), b.visibleNames());
    // "*" alone shows the whole list again.
    b.descriptionSearch("*", partBrowser::createList);
    EXPECT_EQ(7u, b.visibleNames().size());
    EXPECT_EQ("*", b.filter());
    // An abort stops after the library being searched, and the question follows.
    host.abortAfter = 1;
    host.answers = {false};
    EXPECT_EQ(3, b.descriptionSearch("resistor", partBrowser::createList));
    EXPECT_EQ(2u, host.asked.size());
}

TEST_F(PartBrowser, ShowPartAndFormSwitch) {
    partBrowser basic(host, "Place && Close");
    EXPECT_TRUE(basic.showPart("lm741", true));
    EXPECT_EQ("LM741", basic.nameField());
    EXPECT_EQ("op amp", basic.description());
    EXPECT_FALSE(basic.showPart("RSECRET", true));  // hidden: not in the list
    basic.nameEdited("R*");
    partBrowser advanced(host, "");
    advanced.copyState(basic);
    EXPECT_EQ(pbCommandPlaceClose, advanced.defaultCommand());
    EXPECT_EQ("R*", advanced.filter());
    EXPECT_EQ(basic.visibleNames(), advanced.visibleNames());
    EXPECT_EQ(basic.previewName(), advanced.previewName());
    // The last typed name starts empty: typing the same name again selects it.
    advanced.nameEdited("RES");
    EXPECT_EQ("RES", advanced.previewName());
    advanced.releaseAll();
    EXPECT_TRUE(advanced.records().empty());
    EXPECT_EQ(nullptr, advanced.previewSymbol());
}

TEST_F(PartBrowser, ListFollowsTheLibrariesAndPreviewKeepsItsOwnGrid) {
    partBrowser b(host, "");
    b.ensurePartList();
    host.libs = {&analog};
    b.ensurePartList();
    EXPECT_EQ(4u, b.visibleNames().size());
    ASSERT_TRUE(b.selectPart("LM741"));
    const partPreviewView v = b.previewView();
    EXPECT_FALSE(v.gridOn);
    EXPECT_EQ(1, v.gridSize);
    EXPECT_EQ(-4, v.left);
    EXPECT_EQ(44, v.right);
    EXPECT_EQ(24, v.bottom);
}

}  // namespace
