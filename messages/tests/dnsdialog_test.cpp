/*
 * Runs the do-not-show-again dialog under a script and checks its captions, layout, answers and
 * what it stores in the profile. The fixture's run queues the script, then opens the dialog with
 * DoModal; while it is open, look copies everything visible into the member shown, and a button is
 * pressed after that. The tests compare this copy and the stored value once the windows are gone.
 * Each run replaces shown, so checks on one dialog must come before the next run.
 */
#include "messages/dnsdialog.h"
#include "msgtest.h"
#include "platform/base/profile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/paint.h"

#include <map>

namespace {

// A copy of one control's state, also used for the check box and the icons. Places are in client
// coordinates so that controls can be compared with each other and with the text.
struct ButtonState {
    bool visible = false;
    std::string caption;
    RECT place{};          // in the dialog's client coordinates
    int captionWidth = 0;  // of the caption, in the control's font
};

// What the open dialog shows.
struct Shown {
    std::string title;
    std::string text;
    // In screen coordinates, unlike the places of the controls, so the tests take its width and
    // height, and its corner only when they check where the dialog stands.
    RECT dialog{};  // screen
    RECT textPlace{};
    std::map<int, ButtonState> controls;  // buttons 6, 7, 3, the check box and the icons
};

// Returns at most 2047 characters. The longest text used here, the 40 words of the wrapping test,
// has 10 * 6 + 30 * 7 = 270.
std::string textOf(HWND hwnd) {
    char buffer[2048] = "";
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

// GetWindowRect answers in screen coordinates, so both corners are converted to the dialog's
// client area.
RECT placeOf(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(dialog, &tl);
    ScreenToClient(dialog, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

// Has to run while the dialog is open, because it asks the live windows. Hidden controls are
// copied too, with visible false.
Shown look(HWND dialog) {
    Shown s;
    s.title = textOf(dialog);
    s.text = textOf(GetDlgItem(dialog, dnsTextId));
    GetWindowRect(dialog, &s.dialog);
    s.textPlace = placeOf(dialog, GetDlgItem(dialog, dnsTextId));
    for (int id : {6, 7, 3, dnsCheckBoxId, dnsInfoIconId, dnsErrorIconId, dnsQuestionIconId}) {
        HWND c = GetDlgItem(dialog, id);
        s.controls[id] = ButtonState{IsWindowVisible(c) != 0, textOf(c), placeOf(dialog, c), 0};
        HDC dc = GetDC(c);
        // The caption is measured in the control's own font; a fresh device context would measure
        // with its default font and give another width. The old font is selected again before the
        // context is released.
        HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(c, WM_GETFONT, 0, 0)));
        SIZE size{};
        const std::string caption = s.controls[id].caption;
        GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(c, dc);
        s.controls[id].captionWidth = size.cx;
    }
    return s;
}

int width(const RECT& r) { return r.right - r.left; }

class DnsDialog : public msgtest::MessagesTest {
protected:
    // Runs a dialog for module "M", id 5, looking at it before `press` clicks a button.
    int run(UINT buttons, int press, const dnsButtonLabels* labels = nullptr, UINT icon = 0, BOOL showCheckBox = TRUE,
            bool tick = false, const std::string& text = "Short text.") {
        // The script is queued before DoModal, which returns only when the dialog has closed. Its
        // steps run in order: look first, then the tick, then the click, so shown holds the state
        // before the user acts.
        auto& script = responder->onDialog("#60020").call([this](HWND d) { shown = look(d); });
        if (tick) script.check(dnsCheckBoxId);
        script.press(press);
        CSMIDnsDialog dialog(text, "M", 5, buttons, icon, 0, showCheckBox, labels);
        return static_cast<int>(dialog.DoModal());
    }
    // The last argument is what comes back when the key does not exist, which tells "never
    // written" from a stored "0".
    std::string stored() { return plat::profileGet(msgAppProfileFile(), "Donot Show Dialog", "M-5", "<none>"); }

    // The visible buttons' captions, left to right.
    std::vector<std::string> captions() const {
        // Pairs sort by left edge first, so the captions come out in the order seen on screen and
        // not in the order of the ids.
        std::vector<std::pair<int, std::string>> row;
        for (int id : {6, 7, 3})
            if (shown.controls.at(id).visible)
                row.push_back({shown.controls.at(id).place.left, shown.controls.at(id).caption});
        std::sort(row.begin(), row.end());
        std::vector<std::string> out;
        for (auto& [x, c] : row) out.push_back(c);
        return out;
    }

    Shown shown;
};

// The ids follow the position of a button, not its caption: "Abort" answers 6 here, whereas 3 is
// the usual Windows id for it.
TEST_F(DnsDialog, CaptionsAndAnswersOfEachButtonType) {
    struct Case {
        UINT buttons;
        std::vector<std::string> captions;
        std::vector<int> ids;  // left to right
    } cases[] = {
        {0, {"OK"}, {6}},
        {1, {"OK", "Cancel"}, {6, 7}},
        {2, {"Abort", "Retry", "Ignore"}, {6, 7, 3}},
        {3, {"Yes", "No", "Cancel"}, {6, 7, 3}},
        {4, {"Yes", "No"}, {6, 7}},
        {5, {"OK", "Cancel", "Cancel"}, {6, 7, 3}},  // no layout: the template's buttons
        {6, {"Cancel", "Try", "Continue"}, {6, 7, 3}},
    };
    // Each button of a type is pressed in a dialog of its own. The visibility check afterwards
    // uses the copy from the last of these runs: for type 1, buttons 6 and 7 must show and 3 must
    // be hidden.
    for (const Case& c : cases) {
        for (int id : c.ids) {
            EXPECT_EQ(id, run(c.buttons, id)) << c.buttons;
            EXPECT_EQ(captions(), c.captions) << c.buttons;
        }
        for (int id : {6, 7, 3}) {
            const bool expected = std::find(c.ids.begin(), c.ids.end(), id) != c.ids.end();
            EXPECT_EQ(shown.controls[id].visible, expected) << c.buttons << " button " << id;
        }
    }
}

TEST_F(DnsDialog, TitleTextAndIcons) {
    const std::pair<UINT, int> icons[] = {{0x10, dnsErrorIconId},
                                          {0x20, dnsQuestionIconId},
                                          {0x30, dnsInfoIconId},
                                          {0x40, dnsInfoIconId},
                                          {0, dnsInfoIconId}};
    // Exactly one of the three icons may show. Warning, information and no icon at all share the
    // information icon.
    for (const auto& [icon, control] : icons) {
        run(0, 6, nullptr, icon);
        for (int id : {dnsInfoIconId, dnsErrorIconId, dnsQuestionIconId})
            EXPECT_EQ(shown.controls[id].visible, id == control) << icon << " icon " << id;
    }
    EXPECT_EQ(shown.title, msgAppTitle());
    EXPECT_EQ(shown.text, "Short text.");
}

TEST_F(DnsDialog, ThreeButtonsStandSideBySideCentred) {
    run(2, 3);
    const RECT a = shown.controls[6].place, b = shown.controls[7].place, c = shown.controls[3].place;
    EXPECT_EQ(b.left, a.right + 8);
    EXPECT_EQ(c.left, b.right + 8);
    EXPECT_EQ(a.top, b.top);
    EXPECT_EQ(b.top, c.top);
    // The row is centred over the dialog's width with integer division: a row 241 wide in a dialog
    // 400 wide would start at (400 - 241) / 2 = 79.
    EXPECT_EQ(a.left, (width(shown.dialog) - (c.right - a.left)) / 2);
    EXPECT_EQ(a.top, shown.textPlace.bottom + 18);
}

TEST_F(DnsDialog, CheckBoxUnderTheButtonsOrHidden) {
    run(4, 6);
    // Refers into shown, whose controls the next run replaces, so it must not be used after that;
    // the later lines look the control up again.
    const ButtonState& check = shown.controls[dnsCheckBoxId];
    EXPECT_TRUE(check.visible);
    EXPECT_EQ(check.place.top, shown.controls[6].place.bottom + 4);
    EXPECT_EQ(shown.dialog.bottom - shown.dialog.top, check.place.bottom + 8);

    EXPECT_EQ(7, run(4, 7, nullptr, 0, FALSE));
    EXPECT_FALSE(shown.controls[dnsCheckBoxId].visible);
    // Without the check box the dialog is shorter: it ends 8 below the buttons, where otherwise
    // the box takes up room first.
    EXPECT_EQ(shown.dialog.bottom - shown.dialog.top, shown.controls[6].place.bottom + 8);
    // An unticked dialog still writes its key, as "0".
    EXPECT_EQ(stored(), "0");
}

TEST_F(DnsDialog, AnswerRememberedOnlyWhenTicked) {
    EXPECT_EQ(7, run(4, 7, nullptr, 0, TRUE, true));
    EXPECT_EQ(stored(), "7");
    // The dialog opens although "7" is stored, so it does not consult the remembered answer
    // itself. Closing it unticked then overwrites the "7".
    EXPECT_EQ(3, run(3, 3));
    EXPECT_EQ(stored(), "0");
    EXPECT_EQ(6, run(2, 6, nullptr, 0, TRUE, true));  // "Abort" answers 6
    EXPECT_EQ(stored(), "6");
}

TEST_F(DnsDialog, LongTextWrapsWithinHalfTheMainWindow) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DnsTestMain";
    RegisterClass(&wc);
    HWND main =
        CreateWindowEx(0, "DnsTestMain", "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, 0, 0, 0, nullptr);
    // Set before the dialog is made, because the text's width limit and the dialog's position are
    // taken from this window.
    msgSetMainWindow(main);
    std::string text;
    for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
    run(0, 6, nullptr, 0, TRUE, false, text);
    // At most 600 / 2 + 16 = 316 wide.
    EXPECT_LE(width(shown.textPlace), 600 / 2 + 16);
    EXPECT_GT(shown.textPlace.bottom - shown.textPlace.top, 16);
    EXPECT_EQ(shown.dialog.left, 600 / 4);
    // The top is a quarter of the main window's width as well, 150; a quarter of its height would
    // be 100.
    EXPECT_EQ(shown.dialog.top, 600 / 4);
    // The control still holds the text unchanged, so wrapping puts no line breaks into it.
    EXPECT_EQ(shown.text, text);
    DestroyWindow(main);
}

// Caller's captions: every shown button as wide as the widest caption needs, none off the dialog.
TEST_F(DnsDialog, CaptionsFromTheCallerAreMeasured) {
    // A named string, because the labels hold only pointers and the text must live through every
    // run that uses them.
    const std::string longest = "Keep every change made so far and continue";
    dnsButtonLabels labels{"Stop", "Go on", longest.c_str()};
    EXPECT_EQ(3, run(3, 3, &labels));
    EXPECT_EQ(captions(), (std::vector<std::string>{"Stop", "Go on", longest}));
    const int w = width(shown.controls[6].place);
    EXPECT_EQ(width(shown.controls[7].place), w);
    EXPECT_EQ(width(shown.controls[3].place), w);
    EXPECT_GT(w, shown.controls[3].captionWidth);
    // Guards the check above: a measurement that failed and gave 0 would let any button width
    // pass.
    EXPECT_GT(shown.controls[3].captionWidth, 100);
    EXPECT_GE(shown.controls[6].place.left, 8);
    EXPECT_LE(shown.controls[3].place.right, width(shown.dialog) - 8);
    EXPECT_EQ(shown.controls[7].place.left, shown.controls[6].place.right + 8);

    // Two buttons take the first two captions; type 0 reads none; a null caption keeps the type's.
    dnsButtonLabels two{"Accept", nullptr, "unused"};
    EXPECT_EQ(7, run(4, 7, &two));
    EXPECT_EQ(captions(), (std::vector<std::string>{"Accept", "No"}));
    EXPECT_GE(shown.controls[6].place.left, 8);
    EXPECT_EQ(6, run(0, 6, &labels));
    EXPECT_EQ(captions(), std::vector<std::string>{"OK"});
}

TEST_F(DnsDialog, EscapeClosesWithoutRemembering) {
    responder->onDialog("#60020").check(dnsCheckBoxId).key(VK_ESCAPE);
    // Built directly because run always presses a button. Escape answers IDCANCEL and writes
    // nothing, not even "0", although the box was ticked.
    CSMIDnsDialog dialog("Text.", "M", 5, 4, 0, 0, TRUE);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(stored(), "<none>");
}

}  // namespace
