/*
 * Checks the dialog base class: its modal and modeless runs, the command routing, saved places,
 * help, the helpers for controls, and runProgram. Most tests make a testDialog, whose callbacks
 * stand in for a real dialog's code, queue user actions on the responder and then run it; the
 * script acts from inside the run. Modeless dialogs return at once, so their tests post messages
 * and pump the loop themselves. The help provider, the list of modeless dialogs and the cursor
 * object are shared by the whole program, so they are set up before a dialog runs and last only as
 * long as the test.
 */
#include "editor/foundation/gui/dialog.h"

#include "editor/foundation/gui/appshell.h"
#include "editor/foundation/arrays.h"
#include "editor/foundation/gui/dlgmgr.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/foundation/gui/tests/dlgtest.h"
#include "messages/application.h"
#include "platform/base/clock.h"
#include "platform/base/msgloop.h"
#include "platform/ui/help.h"
#include "platform/ui/resources.h"
#include "runtime/textutil.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using dlgtest::DialogTest;

// Dialog with replaceable behaviour. Without callbacks initDialog answers 0 and apply answers 1,
// which lets OK close the dialog.
class testDialog : public dlgMgr {
public:
    explicit testDialog(const char* name = "DLGTEST", int modelessFlag = 0) : dlgMgr(modelessFlag) {
        setTemplate(name);
    }
    int initDialog() override {
        ++inits;
        return onInit ? onInit(*this) : 0;
    }
    // The edit fields' notifications (focus, changes) are commands too; the tests look at the others.
    int apply(int id) override {
        // Only the record leaves out the edit fields; onApply is still called for them, so a
        // callback must give a sensible answer for ids 301 and 302 too.
        if (id != 301 && id != 302) applied.push_back(id);
        return onApply ? onApply(id) : 1;
    }
    // The record belongs to the test and must outlive the run. Null, the default, means that this
    // dialog does not remember its place.
    dialogPosition* savedPosition() override { return position; }
    void onDestroy() override { ++destroyed; }

    std::function<int(testDialog&)> onInit;
    std::function<int(int)> onApply;
    std::vector<int> applied;
    dialogPosition* position = nullptr;
    int inits = 0;
    int destroyed = 0;
};

// Keeps the topic and the owner of each help request, so that a test can check both after the
// dialog has closed. Returning true reports the topic as shown.
class recordingHelp : public ui::HelpProvider {
public:
    bool showTopic(HWND owner, DWORD context) override {
        topics.push_back(static_cast<int>(context));
        owners.push_back(owner);
        return true;
    }
    bool showContents(HWND) override { return true; }
    void close() override {}
    std::vector<int> topics;
    std::vector<HWND> owners;
};

// One set of controls for both templates. The labels 601 to 603 have consecutive ids and stand
// side by side at 140, 190 and 230, which the column test depends on.
std::vector<ui::ControlTemplate> testControls() {
    using namespace ui;
    return {editText(301, 7, 7, 120, 12, ES_AUTOHSCROLL),
            editText(302, 7, 22, 120, 12, ES_AUTOHSCROLL),
            listBox(401, 7, 38, 120, 50, WS_VSCROLL | WS_TABSTOP),
            comboBox(801, 7, 92, 120, 60, CBS_DROPDOWNLIST | WS_VSCROLL),
            ltext("a", 601, 140, 7, 40, 10),
            ltext("b", 602, 190, 7, 30, 10),
            ltext("c", 603, 230, 7, 20, 10),
            defPushButton("OK", IDOK, 140, 40, 50, 14),
            pushButton("Cancel", IDCANCEL, 140, 58, 50, 14),
            pushButton("Other", 500, 140, 76, 50, 14),
            pushButton("&Help", idHelpButton, 140, 94, 50, 14)};
}

class Dialogs : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ui::registerDialog({"DLGTEST", "Test", {20, 20, 260, 120}, testControls()});
        // The modeless template adds WS_VISIBLE, since a modeless dialog created from a template
        // without that style stays hidden until it is shown explicitly.
        ui::registerDialog(
            {"DLGMODELESS", "Modeless", {20, 20, 260, 120}, testControls(), ui::kDialogStyle | WS_VISIBLE});
        main = makeMainWindow();
        msgSetMainWindow(main);
    }
    HWND main = 0;
};

TEST_F(Dialogs, OkKeepsTheDialogOpenWhileApplyAnswersZero) {
    testDialog d;
    // 77 is a value the dialog would not set itself, so finding it later proves that result was
    // not touched.
    d.result = 77;
    int okAnswer = 0;
    // Only OK gets the variable answer; the edit fields' notifications always get 1.
    d.onApply = [&](int id) { return id == IDOK ? okAnswer : 1; };
    responder->onDialog("DLGTEST")
        .press(IDOK)
        .call([&](HWND h) {
            // After the refused OK the window is still there and result has not been written; it
            // becomes IDOK only with the second press.
            EXPECT_TRUE(IsWindow(h));
            EXPECT_EQ(d.result, 77);
            okAnswer = 1;
        })
        .press(IDOK);
    EXPECT_EQ(d.runModalHwnd(0), IDOK);
    EXPECT_EQ(d.applied, (std::vector<int>{IDOK, IDOK}));
    EXPECT_EQ(d.inits, 1);
    EXPECT_EQ(d.destroyed, 1);
    // A closed dialog must also be out of the registry, or a later lookup would reach an object
    // that may be gone.
    EXPECT_EQ(dialogOfWindow(d.window), nullptr);
}

TEST_F(Dialogs, CommandsOtherThanOkAndCancel) {
    testDialog d;
    d.result = 77;
    int answer = 0;
    // The lambda reads answer at each call, so the script can change it from 0 to -1 between the
    // two presses.
    d.onApply = [&](int) { return answer; };
    responder->onDialog("DLGTEST")
        .press(500)  // 0: the command's answer, the dialog stays
        .call([&](HWND) { answer = -1; })
        .press(500);  // -1: the dialog ends, the result stays
    // Ending through -1 does not write a result: the run returns the 77 set beforehand and not the
    // command's id.
    EXPECT_EQ(d.runModalHwnd(0), 77);
    EXPECT_EQ(d.applied, (std::vector<int>{500, 500}));

    testDialog closed;
    responder->onDialog("DLGTEST").close();  // the close box is Cancel
    EXPECT_EQ(closed.runModalHwnd(main), IDCANCEL);
    // Cancel never reaches apply, so a dialog cannot refuse it there.
    EXPECT_TRUE(closed.applied.empty());
}

TEST_F(Dialogs, BusyRoutesEveryCommandToApplyFour) {
    testDialog d;
    // busy is set in initDialog, so it already holds for the first scripted command.
    d.onInit = [](testDialog& self) {
        self.busy = 1;
        return 0;
    };
    // While busy is set even Cancel and the close box leave the dialog open. The script has to
    // clear the flag before its last Cancel, otherwise the run would not end.
    responder->onDialog("DLGTEST")
        .press(IDOK)
        .press(IDCANCEL)
        .press(500)
        .close()
        .call([&](HWND h) {
            EXPECT_TRUE(IsWindow(h));
            d.busy = 0;
        })
        .press(IDCANCEL);
    EXPECT_EQ(d.runModalHwnd(0), IDCANCEL);
    // The four commands, and the edit field's focus notifications, all went to apply(4).
    EXPECT_GE(d.applied.size(), 4u);
    for (int id : d.applied) EXPECT_EQ(id, applyBusy);
}

// Gives the window's place in screen coordinates, the same ones SetWindowPos uses for a top-level
// window.
RECT placeOf(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r;
}

// Runs a dialog that remembers its place in `position`; `step` runs on the open dialog, which
// then closes with `closeWith`.
void runPlaced(dlgtest::RecordingResponder& responder, dialogPosition& position, std::function<void(HWND)> step,
               int closeWith) {
    // Each call makes a new dialog object, so only the position record can carry the place from
    // one run to the next.
    testDialog d;
    d.position = &position;
    responder.onDialog("DLGTEST").call(std::move(step)).press(closeWith);
    d.runModalHwnd(0);
}

TEST_F(Dialogs, SavedPositionIsReusedAtTheNextRun) {
    dialogPosition position;
    // Filled during the first run and used later as the reference for the size and for the place
    // of a dialog that has no saved position.
    RECT templatePlace{};
    runPlaced(
        *responder, position,
        [&](HWND h) {
            templatePlace = placeOf(h);
            SetWindowPos(h, 0, 210, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        },
        IDOK);
    // The place is written into the record when the dialog closes, so it can be read only after
    // the run.
    EXPECT_EQ(position.x, 210);
    EXPECT_EQ(position.y, 130);
    runPlaced(
        *responder, position,
        [&](HWND h) {
            const RECT r = placeOf(h);
            EXPECT_EQ(r.left, 210);
            EXPECT_EQ(r.top, 130);
            // Only the place is restored; the width still comes from the template.
            EXPECT_EQ(r.right - r.left, templatePlace.right - templatePlace.left);
            SetWindowPos(h, 0, 15, 25, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        },
        IDCANCEL);  // Cancel keeps the place too
    EXPECT_EQ(position.x, 15);
    // A record not yet placed leaves the dialog where the template puts it.
    dialogPosition fresh;
    // A new record is not taken as the place 0, 0: the dialog stands where it stood in the very
    // first run.
    runPlaced(
        *responder, fresh,
        [&](HWND h) {
            EXPECT_EQ(placeOf(h).left, templatePlace.left);
            EXPECT_EQ(placeOf(h).top, templatePlace.top);
        },
        IDCANCEL);
}

TEST_F(Dialogs, HelpButtonNeedsAHelpObjectAndAContext) {
    recordingHelp help;
    struct Case {
        bool helpObject;
        int context;
        bool enabled;
    };
    // The button is enabled only when there is both a provider and a non-zero context; each of the
    // first two cases lacks one of them.
    for (const Case& c : {Case{false, 42, false}, Case{true, 0, false}, Case{true, 42, true}}) {
        SCOPED_TRACE(std::to_string(c.helpObject) + " " + std::to_string(c.context));
        ui::setHelpProvider(c.helpObject ? &help : nullptr);
        help.topics.clear();
        testDialog d;
        d.helpContext = c.context;
        // The script is kept by reference because the Help press can be added only where the
        // button is enabled.
        auto& script = responder->onDialog("DLGTEST").call(
            [&](HWND h) { EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, idHelpButton)) != 0, c.enabled); });
        if (c.enabled) script.press(idHelpButton).call([&](HWND h) { EXPECT_TRUE(IsWindow(h)); });
        script.press(IDCANCEL);
        d.runModalHwnd(0);
        EXPECT_EQ(help.topics, c.enabled ? std::vector<int>{42} : std::vector<int>{});
        // Help is handled by the base class and is not passed to apply.
        EXPECT_TRUE(d.applied.empty());
    }
    // The provider is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    ui::setHelpProvider(nullptr);
}

TEST_F(Dialogs, F1InADialogAsksTheActiveDialogForItsTopic) {
    recordingHelp help;
    ui::setHelpProvider(&help);
    screenInfo screen;  // installs the help key
    testDialog d;
    d.helpContext = 53787;
    HWND seen = 0;
    // The key takes a detour: the help hook posts a message to the active window, and that dialog
    // then asks for its own context. So the dialog must be active when F1 is pressed.
    responder->onDialog("DLGTEST")
        .call([&](HWND h) {
            seen = h;
            EXPECT_EQ(GetActiveWindow(), h);
        })
        .key(VK_F1)
        .press(IDCANCEL);
    d.runModalHwnd(0);
    EXPECT_EQ(help.topics, std::vector<int>{53787});
    // The help is requested for the main window, although the dialog was the active one.
    EXPECT_EQ(help.owners, std::vector<HWND>{main});
    ASSERT_NE(seen, 0u);
    ui::setHelpProvider(nullptr);
}

TEST_F(Dialogs, RunRestoresTheCursorKind) {
    cursorMgr cursors;
    cursors.setKind(curWait);
    testDialog d;
    // The dialog changes the cursor and does not put it back; the run itself must restore the kind
    // that was current before it.
    responder->onDialog("DLGTEST").call([&](HWND) { cursors.setKind(curArrow); }).press(IDCANCEL);
    d.runModalHwnd(0);
    EXPECT_EQ(cursors.kind(), curWait);
}

TEST_F(Dialogs, MissingTemplateLeavesTheResultAlone) {
    testDialog d("DLGNOSUCH");
    // Without a template no window is made, so initDialog is not called and the 5 comes back
    // unchanged. A caller must therefore set result to a meaningful value before the run.
    d.result = 5;
    EXPECT_EQ(d.runModalHwnd(0), 5);
    EXPECT_EQ(d.inits, 0);
    testDialog m("DLGNOSUCH", 1);
    m.run(0);
    EXPECT_EQ(m.window, 0u);
}

// Tab pressed in the control that has the focus, through the program's own loop.
HWND tabFrom(HWND control) {
    SetFocus(control);
    // The key is posted and not sent, because navigation happens in the message loop before a
    // message is dispatched. A sent message would go past it.
    PostMessage(control, WM_KEYDOWN, VK_TAB, 0);
    plat::pumpPending();
    return GetFocus();
}

TEST_F(Dialogs, ModelessDialogsKeepKeyboardNavigationAfterOneCloses) {
    // The list must exist before the dialogs run, as they enter their windows into it when they
    // open.
    modelessDialogs list;
    testDialog first("DLGMODELESS", 1);
    testDialog second("DLGMODELESS", 1);
    first.run(0);
    second.run(0);
    ASSERT_NE(first.window, 0u);
    ASSERT_NE(second.window, 0u);
    // For a modeless dialog result holds the window handle, not a command id.
    EXPECT_EQ(static_cast<HWND>(first.result), first.window);
    EXPECT_EQ(list.slot(0), first.window);
    EXPECT_EQ(list.slot(1), second.window);
    EXPECT_EQ(tabFrom(GetDlgItem(second.window, 301)), GetDlgItem(second.window, 302));

    PostMessage(first.window, WM_CLOSE, 0, 0);
    plat::pumpPending();
    EXPECT_FALSE(IsWindow(first.window));
    EXPECT_EQ(first.destroyed, 1);
    // The slot is emptied and the others do not move up: second stays in slot 1, and the loop must
    // look beyond the empty slot 0 to find it.
    EXPECT_EQ(list.slot(0), 0u);
    EXPECT_EQ(tabFrom(GetDlgItem(second.window, 301)), GetDlgItem(second.window, 302));

    testDialog third("DLGMODELESS", 1);  // takes the free slot
    third.run(0);
    EXPECT_EQ(list.slot(0), third.window);
}

TEST_F(Dialogs, EleventhModelessDialogHasNoKeyboardNavigation) {
    modelessDialogs list;
    std::vector<std::unique_ptr<testDialog>> dialogs;
    // Eleven dialogs go beyond two separate limits: the registry of open dialogs holds 8 and the
    // list for keyboard navigation 10.
    for (int i = 0; i < 11; ++i) {
        dialogs.push_back(std::make_unique<testDialog>("DLGMODELESS", 1));
        dialogs.back()->run(0);
    }
    // Eight are in the registry of open dialogs; the others still ran their initDialog.
    EXPECT_NE(dialogOfWindow(dialogs[7]->window), nullptr);
    // Index 8 is the ninth dialog. It is missing from the registry, but its window and its
    // initDialog work as usual.
    EXPECT_EQ(dialogOfWindow(dialogs[8]->window), nullptr);
    EXPECT_EQ(dialogs[8]->inits, 1);
    EXPECT_EQ(list.slot(9), dialogs[9]->window);
    const HWND tenth = dialogs[9]->window;
    const HWND eleventh = dialogs[10]->window;
    EXPECT_EQ(tabFrom(GetDlgItem(tenth, 301)), GetDlgItem(tenth, 302));
    // The eleventh window found no slot, so Tab leaves the focus where it was.
    EXPECT_EQ(tabFrom(GetDlgItem(eleventh, 301)), GetDlgItem(eleventh, 301));
    // The windows must go while their dialog objects still exist.
    for (auto& d : dialogs) DestroyWindow(d->window);
}

// Fixture with one open modeless dialog, so that the control helpers can be called directly
// without a script.
class DialogControls : public Dialogs {
protected:
    void SetUp() override {
        Dialogs::SetUp();
        d.run(0);
        ASSERT_NE(d.window, 0u);
    }
    void TearDown() override {
        // The window is destroyed before the base fixture is taken down and before the member d,
        // which handles its messages, is destroyed.
        DestroyWindow(d.window);
        Dialogs::TearDown();
    }
    testDialog d{"DLGMODELESS", 1};
};

TEST_F(DialogControls, ListTextsAreBoundedByTheCallersBuffer) {
    d.listAddString(401, "alpha");
    d.listAddString(401, "beta-long-entry");
    char small[5];
    // The returned value is the number of characters copied, here 4 for a buffer of 5, and not the
    // full length of the entry.
    EXPECT_EQ(d.listGetText(401, 1, small, sizeof small), 4);
    EXPECT_STREQ(small, "beta");
    char buffer[64];
    // An index outside the list gives -1 and an empty string, so the buffer never keeps old text.
    EXPECT_EQ(d.listGetText(401, 7, buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(d.listGetSelectedText(401, buffer, sizeof buffer), -1);
    d.listSetCurSel(401, 1);
    // This one returns the index of the selected entry, 1, while the combo box version below
    // returns the number of characters copied, 4.
    EXPECT_EQ(d.listGetSelectedText(401, small, sizeof small), 1);
    EXPECT_STREQ(small, "beta");

    d.comboAddString(801, "printer-one");
    EXPECT_EQ(d.comboGetSelectedText(801, buffer, sizeof buffer), -1);
    d.comboSetCurSel(801, 0);
    EXPECT_EQ(d.comboGetSelectedText(801, small, sizeof small), 4);
    EXPECT_STREQ(small, "prin");

    d.setItemText(301, "0123456789");
    EXPECT_STREQ(d.getItemText(301, small, sizeof small), "0123");
}

TEST_F(DialogControls, SelectStringFindsAPrefixOrKeepsTheSelection) {
    // The list is not sorted: the entries keep the indices 0, 1 and 2 in this order.
    for (const char* t : {"R1", "R22", "C5"}) d.listAddString(401, t);
    // The search ignores case, so "c" finds "C5".
    EXPECT_EQ(d.listSelectString(401, "c"), 2);
    EXPECT_EQ(d.listCurSel(401), 2);
    EXPECT_EQ(d.listSelectString(401, "X"), -1);
    EXPECT_EQ(d.listCurSel(401), 2);
    // The search begins after the given index. From 0 the first match for "R" is therefore "R22"
    // at 1, and -1 starts at the top.
    EXPECT_EQ(d.listFindString(401, "R", 0), 1);
    for (const char* t : {"A", "B"}) d.comboAddString(801, t);
    EXPECT_EQ(d.comboSelectString(801, "b"), 1);
    EXPECT_EQ(d.comboSelectString(801, "z"), -1);
    EXPECT_EQ(d.comboCurSel(801), 1);
}

TEST_F(DialogControls, FillFromChoicesAndStringArrays) {
    // The second entry is left without enabled, which is off by default, so the filtered and the
    // full fill give different counts.
    choiceEntry entries[3];
    entries[0].text = strDup("one");
    entries[0].enabled = 1;
    entries[1].text = strDup("two");
    entries[2].text = strDup("three");
    entries[2].enabled = 1;
    EXPECT_EQ(d.listFill(401, entries, 3, 1), 1);
    EXPECT_EQ(d.listCount(401), 2);
    // The list is emptied before it is filled: the count becomes 3, not 2 + 3. The last argument
    // chooses between enabled entries only (1) and all of them (0).
    EXPECT_EQ(d.listFill(401, entries, 3, 0), 1);
    EXPECT_EQ(d.listCount(401), 3);
    EXPECT_EQ(d.comboFill(801, entries, 3), 1);
    EXPECT_EQ(static_cast<int>(SendDlgItemMessage(d.window, 801, CB_GETCOUNT, 0, 0)), 3);
    for (choiceEntry& e : entries) delete[] e.text;

    stringArray names;
    names.appendString(strDup("U1"));
    names.appendString(strDup("U2"));
    choiceEntry* choices = nullptr;
    // choices must start as null with a count of 0; the call allocates the array and returns the
    // number of entries.
    EXPECT_EQ(d.fillChoices(&names, 0, &choices, 401, 0), 2);
    EXPECT_EQ(d.listCount(401), 2);
    names.appendString(strDup("U3"));
    // The second argument is the number of entries in the old array, needed to free it before the
    // pointer is replaced.
    EXPECT_EQ(d.fillChoices(&names, 2, &choices, 801, 1), 3);  // the old entries are freed
    EXPECT_EQ(static_cast<int>(SendDlgItemMessage(d.window, 801, CB_GETCOUNT, 0, 0)), 3);
    ASSERT_NE(choices, nullptr);
    EXPECT_STREQ(choices[2].text, "U3");
    for (int i = 0; i < 3; ++i) choices[i].owned = 1;
    freeChoices(choices, 3);
    names.clear();
}

TEST_F(DialogControls, HorizontalExtentFitsTheWidestText) {
    choiceEntry entries[2];
    entries[0].text = strDup("R1");
    entries[0].enabled = 1;
    entries[1].text = strDup("a much longer entry that is disabled");
    auto extent = [&] { return SendDlgItemMessage(d.window, 401, LB_GETHORIZONTALEXTENT, 0, 0); };
    // With 1 as last argument only enabled entries are measured, so the long disabled text does
    // not widen the list until the next call passes 0.
    d.listFitExtent(401, entries, 2, 1);
    const LRESULT shortOnly = extent();
    EXPECT_GT(shortOnly, 0);
    d.listFitExtent(401, entries, 2, 0);
    const LRESULT both = extent();
    EXPECT_GT(both, shortOnly);
    for (choiceEntry& e : entries) delete[] e.text;

    int longest = 0;
    d.listAddFitted(401, "C12", &longest);
    // longest counts characters, not pixels, and is carried from call to call by the caller.
    EXPECT_EQ(longest, 3);
    d.listAddFitted(401, "C1", &longest);  // shorter: nothing changes
    EXPECT_EQ(longest, 3);
    // As longest started at 0, the short "C12" replaced the wide extent set earlier. The helper
    // knows only the texts added with the same counter.
    EXPECT_LT(extent(), both);
}

TEST_F(DialogControls, ItemRectsColumnsAndDefaultButton) {
    RECT r;
    // 0 is success here and 1 means that the control does not exist, the reverse of the list
    // helpers that return 1 on success.
    EXPECT_EQ(d.getItemRect(601, &r), 0);
    RECT none;
    EXPECT_EQ(d.getItemRect(999, &none), 1);
    int gaps[3];
    int widths[3];
    // Reads three controls with consecutive ids from 601. A gap runs from one left edge to the
    // next, so the last column, having no neighbour, gets 0.
    ASSERT_EQ(d.getItemColumns(601, 3, gaps, widths), 0);
    RECT second;
    d.getItemRect(602, &second);
    EXPECT_EQ(gaps[0], second.left - r.left);
    EXPECT_EQ(gaps[2], 0);
    EXPECT_GT(widths[0], 0);
    // A count of zero and a missing output array are refused with 1.
    EXPECT_EQ(d.getItemColumns(601, 0, gaps, widths), 1);
    EXPECT_EQ(d.getItemColumns(601, 4, nullptr, widths), 1);
    EXPECT_EQ(d.isDefaultButton(IDOK), 1);
    // The default moves from OK, which the template marks, to button 500.
    d.setDefaultButton(500);
    EXPECT_EQ(d.isDefaultButton(500), 1);
}

TEST_F(DialogControls, ListFilesOfAFolder) {
    namespace fs = std::filesystem;
    const std::string folder = dir + "/design/";
    fs::create_directories(folder + "sub");
    for (const char* f : {"amp.sch", "filter.sch", "notes.txt"}) dlgtest::writeFile(folder + f, "x");
    char buffer[260];
    // Name and extension are joined to the pattern "*.sch", which picks 2 of the 3 files and is
    // shown in control 301.
    ASSERT_EQ(d.listFiles(buffer, sizeof buffer, folder.c_str(), "*", ".sch", 401, 301), 1);
    EXPECT_EQ(d.listCount(401), 2);
    char label[64];
    EXPECT_STREQ(d.getItemText(301, label, sizeof label), "*.sch");
    // A name without wildcards lists everything of the extension and shows the name.
    ASSERT_EQ(d.listFiles(buffer, sizeof buffer, folder.c_str(), "amp", ".sch", 401, 301), 1);
    EXPECT_EQ(d.listCount(401), 2);
    EXPECT_STREQ(d.getItemText(301, label, sizeof label), "amp.sch");
    // Eight bytes cannot hold the folder and the pattern. Unlike the text helpers this call fails
    // with 0 and does not cut the path.
    char tiny[8];
    EXPECT_EQ(d.listFiles(tiny, sizeof tiny, folder.c_str(), "*", ".sch", 401, 301), 0);
    EXPECT_EQ(d.listFiles(buffer, sizeof buffer, (dir + "/missing/").c_str(), "*", ".sch", 401, 301), 0);

    std::string pattern = folder + "*";
    std::strcpy(buffer, pattern.c_str());
    ASSERT_EQ(d.listDirectories(buffer, 401, 601), 1);
    EXPECT_GE(d.listFindString(401, "[sub]", -1), 0);
    // The file names from the earlier calls are gone, so the list was emptied before the folders
    // were added.
    EXPECT_EQ(d.listFindString(401, "amp", -1), -1);
}

// ---- runProgram ----------------------------------------------------------------------------------

bool waitForFile(const std::string& path) {
    // runProgram does not wait for the program it starts, so the file may appear later. 300 tries
    // of 10 ms give it about three seconds.
    for (int i = 0; i < 300; ++i) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

using Launcher = DialogTest;

TEST_F(Launcher, ArgumentsReachTheProgramAsTokensWithoutAShell) {
    // The quotes keep the blank inside one argument. The semicolon and "$(y)" would mean something
    // to a shell, so files with exactly these names prove that no shell was involved.
    const std::string commandLine = "touch \"" + dir + "/a b.txt\" " + dir + "/x;touch " + dir + "/$(y)";
    EXPECT_EQ(runProgram(commandLine.c_str()), 1);
    EXPECT_TRUE(waitForFile(dir + "/a b.txt"));
    EXPECT_TRUE(waitForFile(dir + "/x;touch"));
    EXPECT_TRUE(waitForFile(dir + "/$(y)"));
    EXPECT_TRUE(responder->boxes().empty());
}

TEST_F(Launcher, FailuresAreReportedByKind) {
    const std::string script = dir + "/notaprogram";
    // The bytes begin like an ELF program but are not one, so starting it fails on the format. The
    // literal is split because "\x7fE" would be read as one longer hex escape; the length is 1 +
    // 11 = 12.
    dlgtest::writeFile(script, std::string("\x7f"
                                           "ELF garbage",
                                           12));
    ::chmod(script.c_str(), 0700);
    const std::string unreadable = dir + "/noexec";
    dlgtest::writeFile(unreadable, "x");
    ::chmod(unreadable.c_str(), 0600);
    struct Case {
        std::string commandLine;
        std::string text;
    };
    // Four kinds of failure: a bare name that is not found, a path through a missing folder, an
    // executable file of a wrong format, and a file without execute permission. The messages name
    // the program without its arguments.
    const Case cases[] = {
        {"kelbor-no-such-program-here -i design.sch", "Can't find file: kelbor-no-such-program-here"},
        {dir + "/missing-folder/prog arg", "Path not found"},
        {script + " arg", "Invalid .EXE file format for file: " + script},
        {unreadable, "Can't run file: " + unreadable},
    };
    for (const Case& c : cases) {
        // Each case needs its own answer, as each failure shows one box.
        responder->onMessageBox(IDOK);
        EXPECT_EQ(runProgram(c.commandLine.c_str()), 0) << c.commandLine;
        EXPECT_EQ(lastBox().text, c.text);
        EXPECT_EQ(lastBox().owner, 0u);
        EXPECT_EQ(lastBox().type, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    }
}

}  // namespace
