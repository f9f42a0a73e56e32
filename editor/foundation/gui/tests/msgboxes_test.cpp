/*
 * Calls the box functions and checks what the scripted responder recorded of the box: text,
 * caption, type bits, owner and beep. A test queues the user's answer with onMessageBox, shows the
 * box, and then reads lastBox() and the beeps. The variants that take ids load their texts from
 * the string table, to which the fixture adds two entries. Without a caption from the caller the
 * boxes carry the default one, which a test can change.
 */
#include "editor/foundation/gui/msgboxes.h"

#include "editor/foundation/gui/foundation_resources.h"
#include "messages/application.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "editor/foundation/gui/tests/dlgtest.h"

#include <functional>

namespace {

using dlgtest::DialogTest;

class MsgBoxes : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // 9001 serves as a box text and 9002 as a caption. The last test uses 4242, which is not
        // added here, as a missing string.
        ui::registerStrings({{9001, "Save the changes?"}, {9002, "Draftworks"}});
    }
};

// Yes and No come back as 701 and 702 instead of IDYES and IDNO, while Cancel comes back as
// IDCANCEL unchanged. A default button of 3 falls back to the first in a box with two buttons.
TEST_F(MsgBoxes, QuestionsAnswerYesNoAndCancelWithTheirDefaultButtons) {
    struct Case {
        const char* name;
        int answer;         // the button the user chooses
        int defaultButton;  // as the caller passes it
        bool cancelButton;  // Yes/No/Cancel box
        int expected;
        UINT defaultFlag;
    };
    const Case cases[] = {
        {"yes", IDYES, 1, false, 701, MB_DEFBUTTON1},
        {"no, No the default", IDNO, 2, false, 702, MB_DEFBUTTON2},
        {"3 is no default of a Yes/No box", IDYES, 3, false, 701, MB_DEFBUTTON1},
        {"yes of three", IDYES, 1, true, 701, MB_DEFBUTTON1},
        {"no of three", IDNO, 2, true, 702, MB_DEFBUTTON2},
        {"cancel, Cancel the default", IDCANCEL, 3, true, IDCANCEL, MB_DEFBUTTON3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder->onMessageBox(c.answer, "Save the changes?");
        const int r =
            c.cancelButton ? askYesNoCancelId(9001, 0, 0, c.defaultButton) : askYesNoId(9001, 0, 0, c.defaultButton);
        EXPECT_EQ(r, c.expected);
        const ui::ShownBox& box = lastBox();
        // The buttons, icon and default button are numbers packed into separate fields of the
        // type, so they are compared under their masks. The modal and foreground flags below are
        // single bits and are tested together.
        EXPECT_EQ(box.type & MB_TYPEMASK, c.cancelButton ? MB_YESNOCANCEL : MB_YESNO);
        EXPECT_EQ(box.type & MB_DEFMASK, c.defaultFlag);
        EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONQUESTION);
        EXPECT_EQ(box.type & (MB_TASKMODAL | MB_SETFOREGROUND), MB_TASKMODAL | MB_SETFOREGROUND);
        EXPECT_EQ(box.caption, "Quaro");
        EXPECT_EQ(responder->beeps.back(), MB_ICONQUESTION);
    }
}

TEST_F(MsgBoxes, FamiliesHaveTheirIconSoundButtonsAndCaption) {
    struct Case {
        const char* name;
        // Wraps calls with different parameters so that one loop can run them.
        std::function<int()> show;
        UINT buttons;
        UINT icon;
        // Kept apart from the icon because the two can differ: the warning shows the exclamation
        // icon but plays the question sound.
        UINT sound;
        const char* caption;
    };
    const Case cases[] = {
        {"confirm", [] { return confirmOkCancelText("text", 9002); }, MB_OKCANCEL, MB_ICONQUESTION, MB_ICONQUESTION,
         "Draftworks"},
        {"warn", [] { return warnOkCancel("Careful", "text", 0); }, MB_OKCANCEL, MB_ICONEXCLAMATION, MB_ICONQUESTION,
         "Careful"},
        {"info", [] { return infoBoxText("text"); }, MB_OK, MB_ICONINFORMATION, MB_ICONASTERISK, "Quaro"},
        {"error", [] { return errorBox("text", 0); }, MB_OK, MB_ICONEXCLAMATION, MB_ICONEXCLAMATION, "Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder->onMessageBox(IDOK, "text");
        EXPECT_EQ(c.show(), IDOK);
        const ui::ShownBox& box = lastBox();
        EXPECT_EQ(box.text, "text");
        EXPECT_EQ(box.type & MB_TYPEMASK, c.buttons);
        EXPECT_EQ(box.type & MB_ICONMASK, c.icon);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(responder->beeps.back(), c.sound);
    }
}

TEST_F(MsgBoxes, OkCancelDefaultButtonAndStringTexts) {
    responder->onMessageBox(IDCANCEL);
    // The first id is the text, the second the caption. Default button 2 is Cancel in an OK/Cancel
    // box.
    EXPECT_EQ(confirmOkCancelId(9001, 9002, 0, 2), IDCANCEL);
    EXPECT_EQ(lastBox().text, "Save the changes?");
    EXPECT_EQ(lastBox().caption, "Draftworks");
    EXPECT_EQ(lastBox().type & MB_DEFMASK, MB_DEFBUTTON2);

    setDefaultCaption("Draftworks");
    responder->onMessageBox(IDOK);
    infoBoxId(9001);
    EXPECT_EQ(lastBox().caption, "Draftworks");
}

TEST_F(MsgBoxes, BoxWithoutOwnerBelongsToTheMainWindow) {
    const HWND main = makeMainWindow();
    // The call below names no owner, so the box takes the window set here.
    msgSetMainWindow(main);
    responder->onMessageBox(IDOK);
    infoBoxText("hello");
    EXPECT_EQ(lastBox().owner, main);
}

TEST_F(MsgBoxes, ErrorBoxIdAppendPutsTheNameRightAfterTheText) {
    msgSetMainWindow(makeMainWindow());
    responder->onMessageBox(IDOK);
    errorBoxIdAppend(strCantFindFile, "netlister");
    EXPECT_EQ(lastBox().text, "Can't find file: netlister");
    EXPECT_EQ(lastBox().caption, "Error");
    // The owner is 0 although a main window has been set just before, unlike the information box
    // in the test above.
    EXPECT_EQ(lastBox().owner, 0u);  // not tied to a window
    // The whole type is compared, which also shows that MB_SETFOREGROUND is not set. This box
    // makes no beep either.
    EXPECT_EQ(lastBox().type, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    EXPECT_TRUE(responder->beeps.empty());

    responder->onMessageBox(IDOK);
    // A null name appends nothing and leaves the plain text.
    errorBoxIdAppend(strPathNotFound, nullptr);
    EXPECT_EQ(lastBox().text, "Path not found");
}

TEST_F(MsgBoxes, CatalogueErrorBoxShowsTheCatalogueText) {
    responder->onMessageBox(IDOK);
    catalogueErrorBox("QOCOMMN", 11051, " /x/a|b");
    // The catalogue name and number go in front of the message, and the last argument follows it
    // unchanged, including its leading blank.
    EXPECT_EQ(lastBox().text, "ERROR(QOCOMMN-11051):  The path is not a valid file name. /x/a|b");
    EXPECT_EQ(lastBox().type, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

TEST_F(MsgBoxes, LoadResStringIsBoundedAndEmptyForAMissingString) {
    char small[6];
    // Six bytes hold five characters and the terminator, so "Save the changes?" is cut after the
    // blank.
    EXPECT_STREQ(loadResString(9001, small, sizeof small), "Save ");
    // Filled beforehand, so that returning the buffer untouched would not pass for an empty
    // string.
    char buffer[32] = "junk";
    EXPECT_STREQ(loadResString(4242, buffer, sizeof buffer), "");
}

}  // namespace
