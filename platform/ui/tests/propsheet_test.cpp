// Property sheets and wizards: lazy pages, Apply, OK and Cancel reaching the pages made, the page a
// program remembers, wizard jumps, Back to the page Next came from, a vetoed Finish.
#include "platform/ui/propsheet.h"
#include "platform/ui/responder.h"
#include "platform/ui/tests/uitest.h"

#include <map>

using uitest::UiTest;

namespace {

// What the pages heard ("<page> <event>") and how they answer.
struct PageWorld {
    std::vector<std::string> events;
    std::map<std::pair<int, UINT>, LRESULT> answers;  // (page, code) -> answer, every time
    std::map<std::pair<int, UINT>, LRESULT> once;     // (page, code) -> answer, the first time
    int lastActive = -1;                              // what the program remembers
};
PageWorld& world() {
    // pageProc is a plain callback with no access to the fixture, so it and the tests meet in this
    // one object. It outlives each test, hence the reset in SetUp.
    static PageWorld w;
    return w;
}

// Notification codes are negative numbers held in a UINT; the cast in the default case makes an
// unlisted code read as, say, -230 instead of a number above four billion.
std::string codeName(UINT code) {
    switch (code) {
    case PSN_SETACTIVE: return "setactive";
    case PSN_KILLACTIVE: return "killactive";
    case PSN_APPLY: return "apply";
    case PSN_RESET: return "reset";
    case PSN_HELP: return "help";
    case PSN_WIZBACK: return "wizback";
    case PSN_WIZNEXT: return "wiznext";
    case PSN_WIZFINISH: return "wizfinish";
    case PSN_QUERYCANCEL: return "querycancel";
    default: return std::to_string(static_cast<int>(code));
    }
}

// One procedure serves all the pages: it logs what a page hears, then looks up the answer the test
// has set for that page and code. With no answer set it gives 0, which lets the sheet go on.
INT_PTR pageProc(HWND h, UINT m, WPARAM, LPARAM lp) {
    PageWorld& w = world();
    if (m == WM_INITDIALOG) {
        const auto* psp = reinterpret_cast<const PROPSHEETPAGE*>(lp);
        // Only WM_INITDIALOG carries the PROPSHEETPAGE, so the page's index is stored in the
        // window here. Later log entries and answer lookups depend on it.
        SetWindowLongPtr(h, DWLP_USER, psp->lParam);
        w.events.push_back(std::to_string(psp->lParam) + " init");
        return TRUE;
    }
    if (m != WM_NOTIFY) return FALSE;
    const auto* n = reinterpret_cast<const PSHNOTIFY*>(lp);
    const int page = static_cast<int>(GetWindowLongPtr(h, DWLP_USER));
    // For PSN_APPLY, lParam is nonzero when OK was pressed and zero for Apply Now, giving "0 apply
    // ok" or "0 apply now".
    w.events.push_back(std::to_string(page) + " " + codeName(n->hdr.code) +
                       (n->hdr.code == PSN_APPLY ? (n->lParam ? " ok" : " now") : ""));
    if (n->hdr.code == PSN_SETACTIVE) {
        w.lastActive = page;
        // A wizard's pages set the buttons as they become current.
        if (GetDlgItem(n->hdr.hwndFrom, ID_WIZNEXT)) {
            // Page 0 has nowhere to go back to and page 3 is the end, so this choice of buttons
            // assumes the wizard has four pages.
            PropSheet_SetWizButtons(n->hdr.hwndFrom, page == 0   ? PSWIZB_NEXT
                                                     : page == 3 ? PSWIZB_BACK | PSWIZB_FINISH
                                                                 : PSWIZB_BACK | PSWIZB_NEXT);
        }
    }
    LRESULT answer = 0;
    // A one-time answer comes before a standing one and is erased as it is used. With once[{0,
    // PSN_KILLACTIVE}] = TRUE the first attempt to leave page 0 is refused; the second finds
    // nothing and gets 0.
    if (auto it = w.once.find({page, n->hdr.code}); it != w.once.end()) {
        answer = it->second;
        w.once.erase(it);
    } else if (auto always = w.answers.find({page, n->hdr.code}); always != w.answers.end()) {
        answer = always->second;
    }
    // The procedure's return value only says that the message was handled; the sheet takes the
    // answer itself from DWLP_MSGRESULT. It is written every time, 0 included, so that an earlier
    // refusal does not linger.
    SetWindowLongPtr(h, DWLP_MSGRESULT, answer);
    return TRUE;
}

class PropertySheetTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        world() = PageWorld{};
        const char* names[] = {"PAGE1", "PAGE2", "PAGE3", "PAGE4"};
        for (int i = 0; i < 4; ++i) {
            // The names registered here must match those in pages(). Each page is 10 units wider
            // than the one before, 150 up to 180, so the sheet has to deal with pages of unequal
            // size.
            ui::registerDialog(ui::DialogTemplate(
                names[i], std::string("Page ") + std::to_string(i + 1), {0, 0, static_cast<short>(150 + i * 10), 90},
                {ui::ltext("Value", -1, 4, 4, 40, 8), ui::editText(100, 50, 4, 80, 12)}));
        }
    }
    // Builds the first n pages, n being at most 4, the length of the name table. lParam carries
    // the index that pageProc stores and logs.
    std::vector<PROPSHEETPAGE> pages(int n) {
        static const char* names[] = {"PAGE1", "PAGE2", "PAGE3", "PAGE4"};
        std::vector<PROPSHEETPAGE> out;
        for (int i = 0; i < n; ++i) {
            PROPSHEETPAGE p;
            p.pszTemplate = names[i];
            p.pfnDlgProc = pageProc;
            p.lParam = i;
            out.push_back(p);
        }
        return out;
    }
    // PropertySheet returns only once the sheet has closed, so the responder's script must be
    // complete before this call. The tests expect 1 after OK or Finish and 0 after Cancel.
    INT_PTR run(std::vector<PROPSHEETPAGE>& ps, DWORD flags, UINT start = 0) {
        PROPSHEETHEADER h;
        h.dwFlags = PSH_PROPSHEETPAGE | flags;
        // The caption is also the name under which the scripts find the dialog, so it must agree
        // with their onDialog calls.
        h.pszCaption = (flags & PSH_WIZARD) ? "New Part" : "Options";
        h.nPages = static_cast<UINT>(ps.size());
        h.nStartPage = start;
        // The header only points at the caller's vector, which therefore has to stay alive and
        // unchanged until the sheet closes.
        h.ppsp = ps.data();
        return PropertySheet(&h);
    }
    static std::vector<std::string> take() {
        std::vector<std::string> e = std::move(world().events);
        // A vector that has been moved from is in an unspecified state; clearing it makes sure the
        // next run starts with an empty log.
        world().events.clear();
        return e;
    }
};

TEST_F(PropertySheetTest, PagesMadeWhenFirstShownApplyAndOkReachThePagesMade) {
    auto ps = pages(3);
    ui::ScriptedResponder r;
    r.onDialog("Options")
        .call([](HWND sheet) {
            EXPECT_EQ(0, PropSheet_GetCurSel(sheet));
            EXPECT_EQ(HWND{0}, PropSheet_IndexToHwnd(sheet, 1));  // not made yet
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDD_APPLYNOW)));
        })
        .select(IDC_PSTAB, 2)
        .call([](HWND sheet) {
            EXPECT_EQ(HWND{0}, PropSheet_IndexToHwnd(sheet, 1));
            EXPECT_NE(HWND{0}, PropSheet_IndexToHwnd(sheet, 2));
            PropSheet_Changed(sheet, PropSheet_GetCurrentPageHwnd(sheet));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDD_APPLYNOW)));
        })
        .press(IDD_APPLYNOW)
        .call([](HWND sheet) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDD_APPLYNOW))); })
        .press(IDOK);
    EXPECT_EQ(1, run(ps, 0));
    // Page 1 was never shown, so it is missing from the log altogether. Apply and OK each ask the
    // current page, 2, with killactive first, then send apply to the made pages in order.
    EXPECT_EQ(
        (std::vector<std::string>{"0 init", "0 setactive", "0 killactive", "2 init", "2 setactive", "2 killactive",
                                  "0 apply now", "2 apply now", "2 killactive", "0 apply ok", "2 apply ok"}),
        take());
}

TEST_F(PropertySheetTest, RefusalsKeepTheSheetOpen) {
    auto ps = pages(3);
    world().once[{0, PSN_KILLACTIVE}] = TRUE;       // invalid input: the tab stays
    world().once[{1, PSN_APPLY}] = PSNRET_INVALID;  // page 2 refuses OK and becomes current
    world().once[{1, PSN_QUERYCANCEL}] = TRUE;      // Cancel refused once
    ui::ScriptedResponder r;
    // The first select is refused and leaves page 0 current; the same select then succeeds because
    // the refusal is used up. OK is refused by page 1, which becomes current, so page 2 is not
    // asked to apply. The first Cancel is refused and the second closes the sheet.
    r.onDialog("Options")
        .select(IDC_PSTAB, 1)
        .call([](HWND sheet) { EXPECT_EQ(0, PropSheet_GetCurSel(sheet)); })
        .select(IDC_PSTAB, 1)
        .select(IDC_PSTAB, 2)
        .press(IDOK)
        .call([](HWND sheet) { EXPECT_EQ(1, PropSheet_GetCurSel(sheet)); })
        .press(IDCANCEL)
        .press(IDCANCEL);
    EXPECT_EQ(0, run(ps, 0));
    const auto e = take();
    // Stops the test on a short log, where e.end() - 9 would point before its beginning.
    ASSERT_GE(e.size(), 9u);
    EXPECT_EQ((std::vector<std::string>{"2 killactive", "0 apply ok", "1 apply ok", "1 setactive", "1 querycancel",
                                        "1 querycancel", "0 reset", "1 reset", "2 reset"}),
              std::vector<std::string>(e.end() - 9, e.end()));
}

TEST_F(PropertySheetTest, TheProgramReopensOnThePageItRemembers) {
    auto ps = pages(3);
    {
        // The block ends the first responder before another is made for the same caption.
        ui::ScriptedResponder r;
        r.onDialog("Options").select(IDC_PSTAB, 2).press(IDCANCEL);
        EXPECT_EQ(0, run(ps, 0));
    }
    EXPECT_EQ(2, world().lastActive);
    // Throws away the first run's events, so the comparison at the end sees only the reopened
    // sheet.
    take();
    ui::ScriptedResponder r;
    r.onDialog("Options").call([](HWND sheet) { EXPECT_EQ(2, PropSheet_GetCurSel(sheet)); }).press(IDCANCEL);
    EXPECT_EQ(0, run(ps, 0, static_cast<UINT>(world().lastActive)));
    // Page 0 does not appear: a sheet opened on page 2 makes only that page, and only that page
    // hears the cancel and the reset.
    EXPECT_EQ((std::vector<std::string>{"2 init", "2 setactive", "2 querycancel", "2 reset"}), take());
}

TEST_F(PropertySheetTest, WizardJumpsGoesBackWhereItCameFromAndVetoesFinish) {
    auto ps = pages(4);
    // The answer to Next may be a template name passed as a pointer. A string literal lasts as
    // long as the program, so the pointer stays good while it waits in the map.
    world().answers[{1, PSN_WIZNEXT}] = reinterpret_cast<LRESULT>("PAGE4");  // skip the third page
    world().once[{3, PSN_WIZFINISH}] = TRUE;                                 // not yet
    ui::ScriptedResponder r;
    r.onDialog("New Part")
        .call([](HWND sheet) {
            EXPECT_EQ(HWND{0}, GetDlgItem(sheet, IDC_PSTAB));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, ID_WIZFINISH)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_WIZBACK)));
        })
        .press(ID_WIZNEXT)
        .press(ID_WIZNEXT)
        .call([](HWND sheet) {
            EXPECT_EQ(3, PropSheet_GetCurSel(sheet));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(sheet, ID_WIZNEXT)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, ID_WIZFINISH)));
        })
        .press(ID_WIZBACK)
        .call([](HWND sheet) { EXPECT_EQ(1, PropSheet_GetCurSel(sheet)); })
        .press(ID_WIZNEXT)
        .press(ID_WIZFINISH)
        .call([](HWND sheet) { EXPECT_EQ(3, PropSheet_GetCurSel(sheet)); })
        .press(ID_WIZFINISH);
    EXPECT_EQ(1, run(ps, PSH_WIZARD));
    // Back from page 3 goes to page 1, where Next was pressed, and page 2 is never made. Pages
    // shown again get setactive but no second init, and Back sends no killactive. The second
    // wizfinish is the press that succeeds.
    EXPECT_EQ(
        (std::vector<std::string>{"0 init", "0 setactive", "0 wiznext", "0 killactive", "1 init", "1 setactive",
                                  "1 wiznext", "1 killactive", "3 init", "3 setactive", "3 wizback", "1 setactive",
                                  "1 wiznext", "1 killactive", "3 setactive", "3 wizfinish", "3 wizfinish"}),
        take());
}

// The page shown lies over the tab control's body: it stacks above the tab control (comes before
// it among the sheet's children) whichever page it is, or the screen shows the tabs' empty body in
// its place; the sheet opens with the focus on the tabs.
TEST_F(PropertySheetTest, TheShownPageStacksAboveTheTabsWhichKeepTheFocus) {
    auto ps = pages(3);
    // GW_CHILD gives the topmost child and GW_HWNDNEXT walks downwards, so whichever of the two
    // windows is met first lies above the other.
    auto pageAboveTabs = [](HWND sheet) {
        const HWND page = PropSheet_GetCurrentPageHwnd(sheet);
        for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (c == page) return true;
            if (c == GetDlgItem(sheet, IDC_PSTAB)) return false;
        }
        return false;
    };
    ui::ScriptedResponder r;
    // The steps run inside run(), later than this code; what they capture by reference,
    // pageAboveTabs included, must still exist then.
    auto& script = r.onDialog("Options").call([&](HWND sheet) {
        EXPECT_EQ(GetDlgItem(sheet, IDC_PSTAB), GetFocus());
        EXPECT_TRUE(pageAboveTabs(sheet));
    });
    // Pages 1 and 2 are made on their first showing, while 0 and the second 2 exist already, so
    // both ways of bringing up a page are checked. The page number is captured by value because
    // the loop is over when the steps run.
    for (int page : {1, 2, 0, 2}) {
        script.select(IDC_PSTAB, page).call([&, page](HWND sheet) {
            EXPECT_EQ(page, PropSheet_GetCurSel(sheet));
            EXPECT_TRUE(pageAboveTabs(sheet)) << "page " << page;
            EXPECT_TRUE(IsWindowVisible(PropSheet_GetCurrentPageHwnd(sheet)));
        });
    }
    script.press(IDCANCEL);
    EXPECT_EQ(0, run(ps, 0));
}

TEST_F(PropertySheetTest, MissingPageTemplateFails) {
    expectFailures();
    PROPSHEETPAGE p;
    p.pszTemplate = "NOSUCHPAGE";
    p.pfnDlgProc = pageProc;
    PROPSHEETHEADER h;
    h.nPages = 1;
    h.ppsp = &p;
    // Failure is -1, distinct from the 0 of a cancelled sheet.
    EXPECT_EQ(-1, PropertySheet(&h));
    // A count of zero fails too, even though ppsp still points at a page.
    h.nPages = 0;
    EXPECT_EQ(-1, PropertySheet(&h));
}

}  // namespace
