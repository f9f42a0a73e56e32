// Message boxes, common dialogs, cursors, the help object and the backend seam.
#include "platform/base/profile.h"
#include "platform/base/system.h"
#include "platform/gfx/device.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/cursor.h"
#include "platform/ui/help.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/responder.h"
#include "platform/ui/tests/uitest.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using uitest::log;
using uitest::UiTest;

namespace {

TEST(MessageBoxButtons, SetsAndDefaults) {
    struct Case {
        UINT type;
        std::vector<int> buttons;
        int def;
    };
    // The low bits of the type pick the button set and the MB_DEFBUTTON bits count into it. The
    // MB_HELP row shows that a Help button is not listed among the answers.
    const Case cases[] = {
        {MB_OK, {IDOK}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES},  // past the last button: the first
        {MB_ABORTRETRYIGNORE | MB_ICONSTOP, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
        {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON2 | MB_HELP, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDTRYAGAIN},
    };
    for (const Case& c : cases) {
        // Puts the type value into a failure message, since the rows share the same two checks.
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.buttons, ui::messageBoxButtons(c.type));
        EXPECT_EQ(c.def, ui::messageBoxDefault(c.type));
    }
}

// A responder that also notes which windows were enabled while a box was up.
class CheckingResponder : public ui::ScriptedResponder {
public:
    std::vector<HWND> watch;
    std::vector<bool> enabledDuring;
    int messageBox(const ui::MessageBoxRequest& request) override {
        // Notes one entry per watched window and box, before the answer is given and the windows
        // are enabled again. With two windows and three boxes this makes six entries: false, true
        // for each of the two owned boxes and false, false for the task-modal one.
        for (HWND h : watch) enabledDuring.push_back(IsWindowEnabled(h) != FALSE);
        // The base class still picks the scripted answer and keeps the record that boxes() and
        // events() return.
        return ScriptedResponder::messageBox(request);
    }
};

class MessageBoxTest : public UiTest {};

TEST_F(MessageBoxTest, AnsweredKeptAndOwnersDisabledMeanwhile) {
    HWND main = makeMainWindow();
    HWND other = makeMainWindow();
    CheckingResponder r;
    r.watch = {main, other};
    // This answer is tied to a text, so the first box, "Out of memory", passes over it and takes
    // the IDOK queued behind it. The second box matches and gets IDNO; the third gets IDCANCEL.
    r.onMessageBox(IDNO, "Save changes");
    r.onMessageBox(IDOK);
    r.onMessageBox(IDCANCEL);
    EXPECT_EQ(IDOK, MessageBox(main, "Out of memory", "Draftworks", MB_OK | MB_ICONEXCLAMATION));
    EXPECT_EQ(IDNO, MessageBox(main, "Save changes to a.sch?", nullptr, MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(IDCANCEL, MessageBox(0, "Stop?", "Task", MB_OKCANCEL | MB_TASKMODAL));
    ASSERT_EQ(3u, r.boxes().size());
    EXPECT_EQ("Out of memory", r.boxes()[0].text);
    EXPECT_EQ("Draftworks", r.boxes()[0].caption);
    EXPECT_EQ(MB_OK | MB_ICONEXCLAMATION, r.boxes()[0].type);
    // A null caption turns into "Error", the Win32 default title.
    EXPECT_EQ("Error", r.boxes()[1].caption);  // no caption
    EXPECT_EQ(main, r.boxes()[1].owner);
    // Owned: only the owner is disabled; task-modal: every top-level window.
    EXPECT_EQ((std::vector<bool>{false, true, false, true, false, false}), r.enabledDuring);
    // Both windows must be usable again once the boxes are gone, including the one disabled just
    // because the last box was task-modal.
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(IsWindowEnabled(other));
    // An event reads caption, text and the numeric answer; 2 is IDCANCEL.
    EXPECT_EQ("box Task: Stop? -> 2", r.events().back());
    EXPECT_TRUE(r.unused().empty());
}

TEST_F(MessageBoxTest, UnexpectedOrWrongAnswersFail) {
    expectFailures();
    // With no responder the box is reported and answered with its default button. MB_DEFBUTTON2 of
    // Yes and No makes that IDNO.
    EXPECT_EQ(IDNO, MessageBox(0, "Delete?", "Confirm", MB_YESNO | MB_DEFBUTTON2));
    ui::ScriptedResponder r;
    // IDRETRY, which is 4, is not a button of an MB_OK box. The answer is reported and the
    // default, IDOK, is returned instead.
    r.onMessageBox(IDRETRY);
    EXPECT_EQ(IDOK, MessageBox(0, "Done", "Info", MB_OK));
    EXPECT_EQ((std::vector<std::string>{"unexpected message box \"Confirm\": Delete?",
                                        "message box \"Info\" answered with 4, which is not one of its buttons"}),
              ui::takeFailures());
}

TEST_F(MessageBoxTest, BoxFromInsideAModalDialog) {
    ui::registerDialog({"DLGASK", "Ask", {0, 0, 100, 50}, {ui::pushButton("Go", 501, 5, 5, 40, 14)}});
    // A value means the message was handled; std::nullopt leaves it to the logging procedure.
    log().handler = [](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<INT_PTR> {
        if (m == WM_COMMAND && LOWORD(wp) == 501) {
            // The argument is evaluated first, so the message box runs and is answered while the
            // dialog is still open. EndDialog then turns Yes into 10 and anything else into 20.
            EndDialog(h, MessageBox(h, "Really?", "Ask", MB_YESNO) == IDYES ? 10 : 20);
            return TRUE;
        }
        return std::nullopt;
    };
    ui::ScriptedResponder r;
    // Both answers are queued before the dialog starts, because DialogBoxParam does not return
    // until it is closed. Pressing 501 is what brings up the box.
    r.onDialog("DLGASK").press(501);
    r.onMessageBox(IDYES);
    EXPECT_EQ(10, DialogBoxParam(0, "DLGASK", 0, uitest::loggingProc, 0));
    // The outer dialog is recorded before the box it opens; 6 is IDYES.
    EXPECT_EQ((std::vector<std::string>{"dialog DLGASK", "box Ask: Really? -> 6"}), r.events());
}

class CommonDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The current folder belongs to the whole process and a file dialog may change it, so it
        // is kept here and put back in TearDown.
        cwd_ = plat::currentFolder();
        dir_ = sandbox.folder("commdlg");
        ASSERT_TRUE(plat::makeFolders(dir_ + "/sub"));
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a test looks for it.
        std::ofstream(dir_ + "/a.sch") << "x";
        // Code that follows the XDG convention now finds its configuration below the test's own
        // folder and not the user's.
        sandbox.setEnv("XDG_CONFIG_HOME", dir_ + "/config");
    }
    void TearDown() override {
        plat::setCurrentFolder(cwd_);
        UiTest::TearDown();
    }
    // The result points into the caller's buffer and into dir_, so both must stay alive and
    // unchanged while it is in use.
    OPENFILENAME ofn(char* buffer, DWORD size) {
        OPENFILENAME o;
        // Pairs of label and pattern, each string ended by a NUL and the list by an empty string.
        // nFilterIndex counts these pairs from 1.
        o.lpstrFilter = "Schematics (*.sch)\0*.sch\0All Files (*.*)\0*.*\0\0";
        o.nFilterIndex = 1;
        o.lpstrFile = buffer;
        o.nMaxFile = size;
        o.lpstrInitialDir = dir_.c_str();
        o.lpstrDefExt = "sch";
        o.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
        return o;
    }
    std::string cwd_, dir_;
};

TEST_F(CommonDialogTest, OpenFileAnswerIsCompletedAndWrittenBack) {
    ui::ScriptedResponder r;
    r.onFileDialog("sub/new");  // relative to the initial folder, no extension
    char file[MAX_PATH] = "*.sch";
    char title[16];
    OPENFILENAME o = ofn(file, sizeof file);
    o.lpstrFileTitle = title;
    o.nMaxFileTitle = sizeof title;
    o.lpstrTitle = "Open Design";
    // The answer "sub/new" is joined to the initial folder and gets the default extension, giving
    // dir_ + "/sub/new.sch". The file need not exist when saving, but its folder must because of
    // OFN_PATHMUSTEXIST.
    ASSERT_TRUE(GetSaveFileName(&o));
    const std::string want = dir_ + "/sub/new.sch";
    EXPECT_EQ(want, std::string(file));
    // Both offsets index into the full path: the first points just behind the last slash, the
    // second at the "s" of "sch", three characters before the end.
    EXPECT_EQ(want.rfind('/') + 1, o.nFileOffset);
    EXPECT_EQ(want.size() - 3, o.nFileExtension);
    EXPECT_STREQ("new.sch", title);
    EXPECT_EQ(dir_ + "/sub", plat::currentFolder());  // the folder changed
    ASSERT_EQ(1u, r.fileRequests().size());
    const ui::FileDialogRequest& req = r.fileRequests()[0];
    EXPECT_TRUE(req.save);
    EXPECT_EQ("Open Design", req.title);
    EXPECT_EQ(dir_, req.initialFolder);
    EXPECT_EQ("", req.fileName);  // a pattern is not a name
    EXPECT_EQ("sch", req.defaultExtension);
    EXPECT_EQ(
        (std::vector<std::pair<std::string, std::string>>{{"Schematics (*.sch)", "*.sch"}, {"All Files (*.*)", "*.*"}}),
        req.filters);
}

TEST_F(CommonDialogTest, FlagsAreChecked) {
    expectFailures();
    ui::ScriptedResponder r;
    plat::setCurrentFolder(cwd_);
    char file[MAX_PATH] = "";
    OPENFILENAME o = ofn(file, sizeof file);
    // OFN_FILEMUSTEXIST refuses missing.sch below; OFN_NOCHANGEDIR keeps the current folder as it
    // was even after a successful choice.
    o.Flags |= OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
    r.onFileDialog(dir_ + "/missing.sch");
    EXPECT_FALSE(GetOpenFileName(&o));
    EXPECT_EQ(FNERR_INVALIDFILENAME, CommDlgExtendedError());
    r.onFileDialog(dir_ + "/a.sch");
    EXPECT_TRUE(GetOpenFileName(&o));
    EXPECT_EQ(cwd_, plat::currentFolder());  // OFN_NOCHANGEDIR
    // The chosen file ends in the default extension "sch", so the flag for a different one stays
    // clear.
    EXPECT_EQ(0u, o.Flags & OFN_EXTENSIONDIFFERENT);
    // Here the folder itself is missing, the second of the two answers counted as failures at the
    // end.
    r.onFileDialog(dir_ + "/nofolder/x.sch");
    EXPECT_FALSE(GetOpenFileName(&o));
    r.cancelNext("file");
    EXPECT_FALSE(GetOpenFileName(&o));
    // Cancelling also returns FALSE; an extended error of 0 is how a caller tells it from a real
    // failure.
    EXPECT_EQ(0u, CommDlgExtendedError());
    // A path longer than the caller's buffer: the size it needs, and nothing more written.
    char small[8] = "";
    OPENFILENAME s = ofn(small, sizeof small);
    r.onFileDialog(dir_ + "/a.sch");
    EXPECT_FALSE(GetOpenFileName(&s));
    EXPECT_EQ(FNERR_BUFFERTOOSMALL, CommDlgExtendedError());
    WORD need = 0;
    // The needed size is stored as a WORD in the first two bytes of the buffer. Copying it out
    // avoids reading a char array through a WORD pointer.
    std::memcpy(&need, small, sizeof need);
    // "/a.sch" has six characters and the NUL is the seventh.
    EXPECT_EQ(dir_.size() + 7, need);
    // A wrong structure size is refused before anyone is asked: no answer is queued here, and a
    // request without one would have added to the failures counted below.
    s.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileName(&s));
    EXPECT_EQ(CDERR_STRUCTSIZE, CommDlgExtendedError());
    EXPECT_EQ(2u, ui::takeFailures().size());  // the two answers that broke the flags
    // Nobody to answer: reported.
    EXPECT_TRUE(r.unused().empty());
    r.onFileDialog(dir_ + "/a.sch");
    // The newest responder gets the requests. The answer queued on the outer one is not used as a
    // fallback, so the dialog is reported as unexpected.
    ui::ScriptedResponder inner;  // a responder without file answers
    EXPECT_FALSE(GetOpenFileName(&o));
    EXPECT_EQ(1u, ui::takeFailures().size());
}

TEST_F(CommonDialogTest, FilterPairs) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // "B" has no pattern after it, so the incomplete pair is dropped and the list ends there.
    EXPECT_EQ((Pairs{{"A", "*.a"}}), ui::parseFilterPairs("A\0*.a\0B\0\0"));
    EXPECT_EQ(Pairs{}, ui::parseFilterPairs(""));
    EXPECT_EQ(Pairs{}, ui::parseFilterPairs(nullptr));
}

TEST_F(CommonDialogTest, ColourFontAndFolder) {
    expectFailures();
    ui::ScriptedResponder r;
    // The caller owns the sixteen custom colours. The dialog may write to them, so the test checks
    // that an answer naming just a result leaves entry 3 alone.
    COLORREF custom[16] = {};
    custom[3] = RGB(1, 2, 3);
    CHOOSECOLOR cc;
    cc.rgbResult = RGB(9, 9, 9);
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    cc.lpCustColors = custom;
    r.onColorDialog(RGB(10, 20, 30));
    ASSERT_TRUE(ChooseColor(&cc));
    EXPECT_EQ(RGB(10, 20, 30), cc.rgbResult);
    EXPECT_EQ(RGB(1, 2, 3), custom[3]);

    LOGFONT lf;
    CHOOSEFONT cf;
    cf.lpLogFont = &lf;
    // CF_LIMITSIZE puts nSizeMin and nSizeMax into force. They are in whole points, while the
    // scripted size and iPointSize are in tenths of a point.
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_LIMITSIZE;
    cf.nSizeMin = 6;
    cf.nSizeMax = 72;
    LOGFONT chosen;
    std::strcpy(chosen.lfFaceName, "Courier New");
    chosen.lfWeight = FW_BOLD;
    r.onFontDialog(chosen, 120, RGB(255, 0, 0));
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_STREQ("Courier New", lf.lfFaceName);
    EXPECT_EQ(120, cf.iPointSize);
    // 12 * 96 / 72 = 16; the minus sign asks for character height rather than cell height.
    EXPECT_EQ(-16, lf.lfHeight);  // 12 points at 96 dpi
    EXPECT_EQ(RGB(255, 0, 0), cf.rgbColors);
    // 800 tenths are 80 points, above the limit of 72, so the answer is reported as a failure and
    // the call returns FALSE.
    r.onFontDialog(chosen, 800, 0);
    EXPECT_FALSE(ChooseFont(&cf));  // outside the size limits
    EXPECT_EQ(1u, ui::takeFailures().size());

    char path[MAX_PATH];
    char name[MAX_PATH];
    BROWSEINFO bi;
    bi.pszDisplayName = name;
    bi.lpszTitle = "Choose a workspace";
    bi.pszRoot = dir_.c_str();
    // The trailing slash is dropped from the path, which also lets the display name come out as
    // "sub".
    r.onFolderDialog(dir_ + "/sub/");
    ASSERT_TRUE(BrowseForFolder(&bi, path, sizeof path));
    EXPECT_EQ(dir_ + "/sub", std::string(path));
    EXPECT_STREQ("sub", name);
    // "/" lies outside the root set in pszRoot, and the next answer names a file instead of a
    // folder. Each is refused and reported.
    r.onFolderDialog("/");
    EXPECT_FALSE(BrowseForFolder(&bi, path, sizeof path));
    r.onFolderDialog(dir_ + "/a.sch");
    EXPECT_FALSE(BrowseForFolder(&bi, path, sizeof path));
    EXPECT_EQ(2u, ui::takeFailures().size());
}

TEST_F(CommonDialogTest, PrintDefaultsAndAnswers) {
    expectFailures();
    PRINTDLG pd;
    // PD_RETURNDEFAULT fetches the default printer without showing a dialog, so no responder is
    // needed up to the point where one is created.
    pd.Flags = PD_RETURNDEFAULT;
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(PDERR_NODEFAULTPRN, CommDlgExtendedError());
    const std::string out = dir_ + "/print.pdf";
    // The entry has three parts split by commas: device, driver and output. They come back as
    // dmDeviceName, driver and output.
    ASSERT_TRUE(WriteProfileString("windows", "device", ("Office Laser,pdfdrv," + out).c_str()));
    DEVMODE dm;
    DEVNAMES dn;
    // Both structures belong to the caller and are filled through these pointers. They stay
    // attached to pd, so the later calls in this test start from what this one wrote.
    pd.lpDevMode = &dm;
    pd.lpDevNames = &dn;
    pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_STREQ("Office Laser", dm.dmDeviceName);
    EXPECT_STREQ("pdfdrv", dn.driver);
    EXPECT_EQ(out, std::string(dn.output));
    ASSERT_NE(0u, pd.hDC);
    EXPECT_GT(GetDeviceCaps(pd.hDC, HORZRES), 0);
    // A device context asked for with PD_RETURNDC belongs to the caller, who has to delete it.
    DeleteDC(pd.hDC);

    ui::ScriptedResponder r;
    // The lambda plays the user: it checks what the dialog was offered, fills in the answer and
    // returns true for OK.
    r.onPrintDialog([](const ui::PrintDialogRequest& req, ui::PrintDialogAnswer& ans) {
        EXPECT_EQ(1, req.minPage);
        EXPECT_EQ(5, req.maxPage);
        EXPECT_STREQ("Office Laser", req.devNames.device);
        ans.flags = PD_PAGENUMS;
        ans.fromPage = 2;
        ans.toPage = 3;
        ans.copies = 2;
        ans.devMode.dmOrientation = DMORIENT_LANDSCAPE;
        return true;
    });
    // Clearing the flags drops PD_RETURNDEFAULT, which would bypass the dialog and its scripted
    // answer.
    pd.Flags = 0;
    pd.nMinPage = 1;
    pd.nMaxPage = 5;
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(PD_PAGENUMS, pd.Flags & (PD_PAGENUMS | PD_SELECTION));
    EXPECT_EQ(2, pd.nFromPage);
    EXPECT_EQ(3, pd.nToPage);
    EXPECT_EQ(2, pd.nCopies);
    // The orientation comes back through lpDevMode. dm keeps it, and the page setup further down
    // depends on that.
    EXPECT_EQ(DMORIENT_LANDSCAPE, dm.dmOrientation);
    // Pages 4 to 9 go past nMaxPage, which is still 5, so the answer is refused and reported once.
    r.onPrintDialog([](const ui::PrintDialogRequest&, ui::PrintDialogAnswer& ans) {
        ans.flags = PD_PAGENUMS;
        ans.fromPage = 4;
        ans.toPage = 9;
        return true;
    });
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(1u, ui::takeFailures().size());

    // Page setup in hundredths of a millimetre, landscape A4.
    PAGESETUPDLG psd;
    psd.lpDevMode = &dm;
    psd.Flags = PSD_RETURNDEFAULT | PSD_INHUNDREDTHSOFMILLIMETERS;
    // A4 is 210 by 297 mm. dm is still landscape from the print dialog, so the long side becomes
    // x: 29700 hundredths of a millimetre.
    dm.dmPaperSize = DMPAPER_A4;
    ASSERT_TRUE(PageSetupDlg(&psd));
    EXPECT_EQ(29700, psd.ptPaperSize.x);
    EXPECT_EQ(21000, psd.ptPaperSize.y);
    // 2540 hundredths of a millimetre are one inch, the default margin.
    EXPECT_EQ(2540, psd.rtMargin.left);
}

using CursorTest = UiTest;

TEST_F(CursorTest, KindsShowCounterAndPosition) {
    // A named cursor can be loaded once its name is registered, and in any case: "pencil" finds
    // "PENCIL". The unregistered "move4" gives 0.
    ui::registerCursorName("PENCIL");
    const HCURSOR wait = LoadCursor(0, IDC_WAIT);
    EXPECT_NE(0u, wait);
    // Loading the same cursor again gives the same handle, so handles can be compared to tell
    // which cursor is set.
    EXPECT_EQ(wait, LoadCursor(0, IDC_WAIT));
    EXPECT_EQ("#32514", ui::cursorKind(wait));
    const HCURSOR pencil = LoadCursor(0, "pencil");
    EXPECT_NE(0u, pencil);
    EXPECT_NE(wait, pencil);
    EXPECT_EQ(0u, LoadCursor(0, "move4"));  // not a resource of this program
    EXPECT_EQ(0u, LoadCursor(0, MAKEINTRESOURCE(1)));
    const HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    // SetCursor returns the cursor it replaces. This first result is ignored because it depends on
    // what was set before the test.
    SetCursor(arrow);
    EXPECT_EQ(arrow, SetCursor(wait));
    EXPECT_EQ(wait, SetCursor(pencil));
    EXPECT_EQ(pencil, GetCursor());
    // Three hides and a show leave the cursor hidden.
    EXPECT_EQ(-1, ShowCursor(FALSE));
    EXPECT_EQ(-2, ShowCursor(FALSE));
    EXPECT_EQ(-3, ShowCursor(FALSE));
    EXPECT_EQ(-2, ShowCursor(TRUE));
    EXPECT_EQ(-2, ui::cursorShowCount());
    RECT clip{10, 10, 20, 20};
    ClipCursor(&clip);
    // The right and bottom edges of the clip rectangle are exclusive: x 100 is pulled back to 19,
    // and y 5 is raised to 10.
    SetCursorPos(100, 5);
    POINT pt;
    GetCursorPos(&pt);
    EXPECT_EQ(19, pt.x);
    EXPECT_EQ(10, pt.y);
    // The clip must be lifted first, or the position set next would be confined to the rectangle
    // too.
    ClipCursor(nullptr);
    ui::setCursorPosition(300, 400);
    GetCursorPos(&pt);
    EXPECT_EQ(300, pt.x);
}

class RecordingHelp : public ui::HelpProvider {
public:
    std::vector<std::pair<HWND, DWORD>> topics;
    bool showTopic(HWND owner, DWORD context) override {
        topics.emplace_back(owner, context);
        return true;
    }
    bool showContents(HWND) override { return true; }
    void close() override {}
};

TEST_F(CursorTest, HelpKeyInMenusAndTheHelpObject) {
    EXPECT_EQ(nullptr, ui::helpProvider());
    RecordingHelp help;
    ui::setHelpProvider(&help);
    EXPECT_EQ(&help, ui::helpProvider());
    HWND main = makeMainWindow();
    const int id = ui::installHelpKeyHook();
    // Installing twice gives the same id and no second hook; otherwise one key would lead to two
    // requests.
    EXPECT_EQ(id, ui::installHelpKeyHook());
    MSG f1;
    f1.hwnd = main;
    f1.message = WM_KEYDOWN;
    f1.wParam = VK_F1;
    // FALSE means that the filter did not swallow the key. The hook merely posts a help request
    // next to it.
    EXPECT_FALSE(CallMsgFilter(&f1, MSGF_MENU));  // the key goes on
    EXPECT_FALSE(CallMsgFilter(&f1, MSGF_USER));  // not in the program's own loop
    MSG m;
    const UINT request = ui::WM_HELPREQUEST;
    // The same message number as first and last limits the search to help requests, so other
    // queued messages stay where they are.
    ASSERT_TRUE(PeekMessage(&m, 0, request, request, PM_REMOVE));
    EXPECT_EQ(main, m.hwnd);
    EXPECT_EQ(static_cast<WPARAM>(MSGF_MENU), m.wParam);
    // Just one request was queued, which shows that the MSGF_USER call posted none.
    EXPECT_FALSE(PeekMessage(&m, 0, request, request, PM_REMOVE));
    ui::removeHelpKeyHook();
    CallMsgFilter(&f1, MSGF_MENU);
    EXPECT_FALSE(PeekMessage(&m, 0, request, request, PM_REMOVE));
    // The provider is a local object, so it is taken out before it goes out of scope.
    ui::setHelpProvider(nullptr);
}

// A backend that notes what the layer tells it.
class MirrorBackend : public ui::HeadlessBackend {
public:
    std::vector<std::pair<HWND, plat::WindowChange>> changes;
    std::vector<HWND> controls;
    std::vector<std::pair<HCURSOR, int>> cursors;
    std::vector<UINT> beeps;
    void windowChanged(HWND hwnd, plat::WindowChange change) override { changes.emplace_back(hwnd, change); }
    void controlChanged(HWND control) override { controls.push_back(control); }
    void cursorChanged(HCURSOR cursor, int count) override { cursors.emplace_back(cursor, count); }
    void beep(UINT type) override { beeps.push_back(type); }
    // Searches everything noted since the backend was made. It proves that a change was reported
    // for this window, not when or how often.
    bool seen(HWND h, plat::WindowChange c) const {
        return std::find(changes.begin(), changes.end(), std::make_pair(h, c)) != changes.end();
    }
};

TEST_F(CursorTest, BackendMirrorsWindowsControlsAndCursors) {
    MirrorBackend mirror;
    // Set before the dialog is made, as the creation of the dialog and its children is among the
    // changes checked.
    ui::setBackend(&mirror);
    HWND d = makeDialog({ui::autoCheckBox("Check", 110, 0, 0, 60, 10), ui::listBox(401, 0, 20, 60, 40)});
    HWND check = GetDlgItem(d, 110);
    EXPECT_TRUE(mirror.seen(d, plat::WindowChange::created));
    EXPECT_TRUE(mirror.seen(check, plat::WindowChange::created));
    EXPECT_TRUE(mirror.seen(d, plat::WindowChange::visibility));
    SetWindowText(d, "Renamed");
    EXPECT_TRUE(mirror.seen(d, plat::WindowChange::text));
    // Drops reports from building the dialog, so that the comparison below sees exactly one for
    // the click and one for the added string, in that order.
    mirror.controls.clear();
    SendMessage(check, BM_CLICK, 0, 0);
    SendDlgItemMessage(d, 401, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_EQ((std::vector<HWND>{check, GetDlgItem(d, 401)}), mirror.controls);
    SetCursor(LoadCursor(0, IDC_CROSS));
    ShowCursor(FALSE);
    // SetCursor and ShowCursor each report once. Every report carries the cursor and the count, so
    // the second one shows -1.
    ASSERT_EQ(2u, mirror.cursors.size());
    EXPECT_EQ(-1, mirror.cursors.back().second);
    MessageBeep(MB_ICONQUESTION);
    EXPECT_EQ((std::vector<UINT>{MB_ICONQUESTION}), mirror.beeps);
    // The dialog paints its background into its own buffer.
    ui::paintNow(d);
    const plat::gfx::PixelView px = ui::windowBuffer(d)->pixels();
    // A pixel just inside the bottom right corner, at the far end from the two controls, shows the
    // background colour.
    EXPECT_EQ(GetSysColor(COLOR_3DFACE), px.colorAt(px.width - 2, px.height - 2));
    DestroyWindow(d);
    // The handles serve as mere keys here; the windows behind them are gone.
    EXPECT_TRUE(mirror.seen(d, plat::WindowChange::destroying));
    EXPECT_TRUE(mirror.seen(check, plat::WindowChange::destroying));
    // The mirror lives on this stack frame, so the layer must let go of it before the test returns
    // and the fixture tears down.
    ui::setBackend(nullptr);
}

}  // namespace

namespace {

using ResourcesTest = UiTest;

TEST_F(ResourcesTest, StringsAndTemplatesByInstance) {
    ui::registerStrings({{31607, "Save As"}, {51, "Out of memory"}});
    // A module has its own strings and dialogs. Id 51 exists in both tables with different texts,
    // so a mix-up would show.
    const HINSTANCE lib = ui::createResourceModule("markstone");
    ui::registerStrings({{51, "Library text"}}, lib);
    char buf[8];
    // "Save As" has seven characters and with its NUL fills the buffer of eight exactly; nothing
    // is cut.
    EXPECT_EQ(7, LoadString(0, 31607, buf, sizeof buf));
    EXPECT_STREQ("Save As", buf);
    // programInstance() and 0 reach the same table. A size of 4 leaves room for three characters
    // and the NUL.
    EXPECT_EQ(3, LoadString(ui::programInstance(), 51, buf, 4));  // cut to the buffer
    EXPECT_STREQ("Out", buf);
    // An unknown id returns 0 and also empties the buffer, so the text of the previous call does
    // not linger.
    EXPECT_EQ(0, LoadString(0, 999, buf, sizeof buf));
    EXPECT_STREQ("", buf);
    char big[32];
    LoadString(lib, 51, big, sizeof big);
    EXPECT_STREQ("Library text", big);
    EXPECT_EQ(0, LoadString(lib, 31607, big, sizeof big));  // each instance has its own table
    ui::registerDialog({"DlgAbrt", "Work in Progress", {0, 0, 100, 40}, {}}, lib);
    EXPECT_NE(nullptr, ui::findDialog(lib, "DLGABRT"));
    // A dialog registered for the module is not found through the program's instance.
    EXPECT_EQ(nullptr, ui::findDialog(0, "DLGABRT"));
    // Registering a name again for the same instance replaces the template, and the names are
    // compared without regard to case, so "DlgAbrt" gives way to "DLGABRT".
    ui::registerDialog({"DLGABRT", "Replaced", {0, 0, 100, 40}, {}}, lib);
    EXPECT_EQ("Replaced", ui::findDialog(lib, "dlgabrt")->caption);
}

}  // namespace
