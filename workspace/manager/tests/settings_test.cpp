/*
 * Checks how the manager keeps its settings and how the options sheet changes them. The first
 * tests work on ProfileSettings against the profile store: initial values, a save and load round
 * trip, and texts that must be refused. The next one drives an OptionsSheet object without showing
 * it, calling select, then the setters, then apply. The last one runs the real dialog from scripts
 * queued beforehand and then looks at the shared settings() and the remembered page. The store
 * tests open their Application with the same key and program name.
 */
#include "platform/ui/comctl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "workspace/engine/enums.h"
#include "workspace/manager/mgrids.h"
#include "workspace/manager/options.h"
#include "workspace/manager/tests/mgrtest.h"

using namespace mgr;

namespace {

const char* const kProgram = "Workspace Manager\\16.6.0";

class ManagerSettings : public ManagerTest {};

}  // namespace

// Needs a store without saved values, since load would take a value left under the same key in
// place of the initial one.
TEST_F(ManagerSettings, FirstStartHasTheInitialValues) {
    ui::Application app(kRegistryKey, kProgram);
    ProfileSettings s;
    s.load(app);
    EXPECT_EQ(s.showState, 1);
    EXPECT_EQ(s.showRect.left, 0);
    EXPECT_EQ(s.showRect.right, 640);
    EXPECT_EQ(s.showRect.bottom, 480);
    EXPECT_EQ(s.initialView, 0);
    // The three flags are checked through their sum: 1 + 1 + 1 = 3.
    EXPECT_EQ(s.statusBar + s.toolbar + s.appToolbar, 3);
    EXPECT_EQ(s.edit[editCopy].locVal, 1);  // copies include workspace dependencies
    EXPECT_EQ(s.wks[wksArchive].locVal, 2);
    EXPECT_EQ(s.wksConfirmMove, 0);
    EXPECT_TRUE(s.openWorkspace.empty());
}

// The values differ from the initial ones, so a key that save or load skips shows up. Reading the
// raw keys first pins their spelling, which a round trip alone would not do if both sides used the
// same wrong name.
TEST_F(ManagerSettings, SaveAndLoadEveryKeyInItsSection) {
    ui::Application app(kRegistryKey, kProgram);
    ProfileSettings s;
    s.showState = 3;
    s.showRect = RECT{10, 20, 830, 620};
    s.openWorkspace = "/designs/amp with blanks";
    s.initialView = 1;
    s.edit[editCut] = ActionInclude{2, 1, 1};
    s.edit[editLocalize].outputs = 1;
    s.wks[wksDelete].checkpoints = 1;
    s.wksCompression = 0;
    s.categoryItems[3] = 7;
    s.save(app);

    EXPECT_EQ(app.getProfileInt("Options", "Edit Cut LocVal", -1), 2);
    EXPECT_EQ(app.getProfileInt("Options", "Edit Local. Outputs", -1), 1);
    EXPECT_EQ(app.getProfileInt("Options", "Wks Del Checkpoints", -1), 1);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(app.getProfileInt("Options", "Wks Compression", -1), 0);
    EXPECT_EQ(app.getProfileString("Settings", "Show Rect"), "10,20,830,620");
    EXPECT_EQ(app.getProfileInt("Settings", "Show State", -1), 3);

    // A fresh object, so the values below can come only from the store and not from the object
    // that was saved.
    ProfileSettings back;
    back.load(app);
    EXPECT_EQ(back.showState, 3);
    EXPECT_EQ(back.showRect.right, 830);
    EXPECT_EQ(back.openWorkspace, "/designs/amp with blanks");
    EXPECT_EQ(back.edit[editCut].locVal, 2);
    EXPECT_EQ(back.edit[editCut].outputs, 1);
    EXPECT_EQ(back.categoryItem(3), 7);
    EXPECT_EQ(back.categoryItem(50), 0);
    // A negative index gives 0 instead of reading before the start of the table.
    EXPECT_EQ(back.categoryItem(-1), 0);
}

TEST_F(ManagerSettings, CategoryKeysFollowTheTopLevelCategories) {
    int top = 0;
    for (int v = 0; v < DME_fileCategoryEnum::invalid; ++v) top += DME_fileCategoryEnum(v).topLevel() ? 1 : 0;
    // With no top-level category the key tested below would be "WksCatItem-1", which proves
    // nothing.
    ASSERT_GT(top, 0);
    EXPECT_EQ(topLevelCategoryCount(), top);
    ui::Application app(kRegistryKey, kProgram);
    ProfileSettings s;
    // Each slot gets its own number, so a shifted key is noticed. With 5 top-level categories, for
    // example, WksCatItem4 must hold 104 and WksCatItem5 must be absent, which reads as -1.
    for (int i = 0; i < kCategoryTableSize; ++i) s.categoryItems[static_cast<std::size_t>(i)] = 100 + i;
    s.save(app);
    EXPECT_EQ(app.getProfileInt("Options", "WksCatItem" + std::to_string(top - 1), -1), 100 + top - 1);
    EXPECT_EQ(app.getProfileInt("Options", "WksCatItem" + std::to_string(top), -1), -1);
}

TEST_F(ManagerSettings, ShowRectTakenOnlyWhenFourNumbersParse) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Blanks around a number and a minus sign are accepted. Too few or too many fields, a letter,
    // an empty field and a number too large for the field are refused.
    const Case cases[] = {{"1,2,3,4", true},  {"-5, 6 ,7,8", true}, {"1,2,3", false},  {"1,2,3,4,5", false},
                          {"a,2,3,4", false}, {"", false},          {"1,,3,4", false}, {"99999999999,1,2,3", false}};
    for (const Case& c : cases) {
        // The nines mark an untouched rectangle: a refused text must not leave its first number
        // behind.
        RECT r{9, 9, 9, 9};
        EXPECT_EQ(parseShowRect(c.text, r), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(r.left, 9) << c.text;
        }
    }
    ui::Application app(kRegistryKey, kProgram);
    // One bad field rejects the whole text, so load keeps the initial rectangle.
    app.writeProfileString("Settings", "Show Rect", "1,2,x,4");
    ProfileSettings s;
    s.load(app);
    EXPECT_EQ(s.showRect.right, 640);
}

TEST_F(ManagerSettings, ActionChoiceIsLoweredOnlyWhenItsActionShows) {
    ProfileSettings s;
    // 2 lies beyond the two choices that Cut offers (0 and 1), so it has to drop to 1 once Cut is
    // shown.
    s.edit[editCut].locVal = 2;
    {
        OptionsSheet sheet(s);  // Cut never selected: OK keeps 2
        sheet.apply(s);
        EXPECT_EQ(s.edit[editCut].locVal, 2);
    }
    OptionsSheet sheet(s);
    sheet.edit.include.select(1);  // Cut
    EXPECT_EQ(sheet.edit.include.dependencyTexts(), (std::vector<UINT>{152, 153}));
    EXPECT_EQ(sheet.edit.include.dependency(), 1);  // shown as "Workspace "
    sheet.apply(s);
    EXPECT_EQ(s.edit[editCut].locVal, 1);

    // Workspace page: Copy and Archive offer four choices, Move and Delete two.
    OptionsSheet w(s);
    // Indexed by action in list order; the checks further down confirm that 1 is Move and 3 is
    // Archive.
    const int expected[4] = {4, 2, 2, 4};
    for (int a = 0; a < 4; ++a) {
        w.wks.include.select(a);
        EXPECT_EQ(static_cast<int>(w.wks.include.dependencyTexts().size()), expected[a]) << a;
    }
    w.wks.include.select(1);
    w.wks.include.setDependency(3);  // beyond the list: refused
    EXPECT_EQ(w.wks.include.dependency(), 0);
    w.wks.include.setCheckpoints(true);
    // Changing the action must keep the tick under Move and not carry it over to Archive, which
    // the last three checks tell apart.
    w.wks.include.select(3);
    w.wks.include.setOutputs(true);
    w.apply(s);
    EXPECT_EQ(s.wks[wksMove].checkpoints, 1);
    EXPECT_EQ(s.wks[wksArchive].outputs, 1);
    EXPECT_EQ(s.wks[wksArchive].checkpoints, 0);
}

namespace {

// Finds the visible child window of the sheet that holds the control, or 0. Hidden pages are
// passed over, so the result also tells whether the page with that control is in front.
HWND pageOf(HWND sheet, int controlId) {
    for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetDlgItem(c, controlId) && IsWindowVisible(c)) return c;
    }
    return 0;
}

void chooseInCombo(HWND page, int id, int index) {
    SendDlgItemMessage(page, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL sends no notification to the parent, so the page would not learn of the new
    // choice without this message.
    SendMessage(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), static_cast<LPARAM>(GetDlgItem(page, id)));
}

}  // namespace

// The scripts are queued before runOptionsSheet, which returns when the sheet closes. The three
// runs are OK, Cancel, and one that looks at which page opens.
TEST_F(ManagerSettings, SheetOkWritesThePagesCancelWritesNothing) {
    ui::ScriptedResponder responder;
    settings().edit[editCut].locVal = 2;
    // Makes the sheet open on the Edit page, where pageOf must find the control without a tab
    // being chosen.
    rememberedOptionsPage() = IDD_OPT_EDIT;
    responder.onDialog("OPTIONSSHEET")
        .call([](HWND sheet) {
            HWND page = pageOf(sheet, IDC_CONFIRM_LOC);
            // A failed ASSERT leaves just this lambda, not the test.
            ASSERT_NE(page, 0u);
            chooseInCombo(page, IDC_ACTION, 1);  // Cut: the stored 2 shows as "Workspace "
            EXPECT_EQ(SendDlgItemMessage(page, IDC_DEPENDENCIES, CB_GETCOUNT, 0, 0), 2);
            EXPECT_EQ(SendDlgItemMessage(page, IDC_DEPENDENCIES, CB_GETCURSEL, 0, 0), 1);
            // The click turns the box off, so after OK the setting must be 0.
            SendDlgItemMessage(page, IDC_CONFIRM_MOVE, BM_CLICK, 0, 0);
        })
        .press(IDOK);
    EXPECT_EQ(runOptionsSheet(0, nullptr), IDOK);
    EXPECT_EQ(settings().edit[editCut].locVal, 1);
    EXPECT_EQ(settings().editConfirmMove, 0);

    // Cancel after changes on two pages: nothing changes, but the sheet reopens on the last page.
    responder.onDialog("OPTIONSSHEET")
        .call([](HWND sheet) {
            HWND page = pageOf(sheet, IDC_CONFIRM_LOC);
            ASSERT_NE(page, 0u);
            SendDlgItemMessage(page, IDC_CONFIRM_LOC, BM_CLICK, 0, 0);
        })
        .select(IDC_OPTION_TABS, 2)
        .call([](HWND sheet) {
            HWND page = pageOf(sheet, IDC_REMOTE_OPEN);
            ASSERT_NE(page, 0u);
            SendDlgItemMessage(page, IDC_REMOTE_OPEN, BM_CLICK, 0, 0);
        })
        .press(IDCANCEL);
    EXPECT_EQ(runOptionsSheet(0, nullptr), IDCANCEL);
    // Both boxes were clicked before Cancel; a written page would have made these 0.
    EXPECT_EQ(settings().editConfirmLoc, 1);
    EXPECT_EQ(settings().remoteWksOpen, 1);
    EXPECT_EQ(rememberedOptionsPage(), static_cast<int>(IDD_OPT_GENERAL));

    responder.onDialog("OPTIONSSHEET")
        .call([](HWND sheet) { EXPECT_NE(pageOf(sheet, IDC_REMOTE_OPEN), 0u); })
        .press(IDCANCEL);
    runOptionsSheet(0, nullptr);
    // A script left over would mean that a sheet never opened and its checks never ran.
    EXPECT_TRUE(responder.unused().empty());
}
