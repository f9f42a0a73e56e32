// The wizard loop driven by fake pages (no dialogs): the outcomes of the pages against what the
// wizard shows, destroys, finishes and cancels; the page limit; pages that replace the one before;
// a sub-wizard embedded in a page. Then real pages under the scripted responder: the button states
// the wizard asks for, a refused Next, the shared page position and a page that cannot be shown.
#include "editor/symbols/wizards/tests/wizfixture.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// What fake pages and wizards did, and the outcomes the pages give in turn.
struct wizLog {
    // Kept in the order the calls happen. The tests compare the whole sequence as one text, so an
    // extra, missing or reordered call fails them.
    std::vector<std::string> events;
    // One queue serves a wizard and any sub-wizard inside it: whichever fake page runs next takes
    // the front entry.
    std::deque<int> outcomes;
    // Fake pages constructed minus fake pages destroyed. Zero once the wizard is gone means that
    // it deleted the pages it was given.
    int live = 0;
    std::string joined() const {
        std::string s;
        for (const std::string& e : events) s += (s.empty() ? "" : ", ") + e;
        return s;
    }
};

class fakePage : public mgrWizIf {
public:
    // The page holds the log by reference, so the log must outlive it. An empty `next` stands for
    // a page with nothing after it.
    fakePage(wizLog& log, std::string name, std::function<mgrWizIf*()> next, int last = 0, int replaces = 0)
        : log_(log), name_(std::move(name)), next_(std::move(next)), last_(last), replaces_(replaces) {
        ++log_.live;
    }
    ~fakePage() override {
        --log_.live;
        log_.events.push_back("drop " + name_);
    }
    // Logs the button states as the wizard set them just before showing the page, so "A noback
    // nonext" means both were turned off. When the queue is empty it answers Cancel, which keeps a
    // script that is too short from looping forever.
    int runPage(HWND) override {
        log_.events.push_back(name_ + (back_ ? "" : " noback") + (next_enabled_ ? "" : " nonext"));
        if (log_.outcomes.empty()) return wizCancel;
        const int o = log_.outcomes.front();
        log_.outcomes.pop_front();
        return o;
    }
    // The factory runs on every call, so going Back and then Next gives a newly built page, not
    // the one dropped earlier.
    mgrWizIf* nextPage() override { return next_ ? next_() : nullptr; }
    int isLastPage() override { return last_; }
    int replacesPrevious() override { return replaces_; }
    void setNextEnabled(int f) override { next_enabled_ = f; }
    void setBackEnabled(int f) override { back_ = f; }

private:
    wizLog& log_;
    std::string name_;
    std::function<mgrWizIf*()> next_;
    int last_, replaces_;
    // Both start enabled, so a "noback" or "nonext" in the log can only come from the wizard's own
    // call.
    int back_ = 1, next_enabled_ = 1;
};

// Pages A, B, C... in a row (the last one a last page unless told otherwise).
class fakeWizard : public wizMgr {
public:
    fakeWizard(wizLog& log, int pages, int backLeaves, int nextLeaves, const std::string& tag = "")
        : wizMgr(backLeaves, nextLeaves, 1), log_(log), pages_(pages), tag_(tag) {}
    mgrWizIf* firstPage() override { return pages_ > 0 ? make(0) : nullptr; }
    int finish() override {
        log_.events.push_back(tag_ + "finish");
        return 1;
    }
    int cancel() override {
        log_.events.push_back(tag_ + "cancel");
        return 1;
    }
    // With three pages, make(0) is A with a factory for B, and make(2) is C with no factory and
    // the last-page flag set. The factory captures `this`, so it may only be called while the
    // wizard lives.
    mgrWizIf* make(int i) {
        std::function<mgrWizIf*()> next;
        if (i + 1 < pages_) next = [this, i] { return make(i + 1); };
        return new fakePage(log_, tag_ + std::string(1, static_cast<char>('A' + i)), next, i + 1 == pages_);
    }

private:
    wizLog& log_;
    int pages_;
    std::string tag_;
};

// Each case feeds the outcomes to the pages and compares the full event text. The two flags show
// in the button states: B on the end of a two-page wizard is "B nonext" normally but plain "B"
// when Next may leave, and A loses its "noback" when Back may leave.
TEST(WizardLoop, OutcomesOfThePages) {
    const struct {
        const char* what;
        int pages, backLeaves, nextLeaves;
        std::vector<int> outcomes;
        int result;
        const char* events;
    } cases[] = {
        {"next to the end, then finish",
         3,
         0,
         0,
         {wizNext, wizNext, wizFinish},
         wizFinish,
         "A noback, B, C nonext, finish, drop C, drop B, drop A"},
        {"back destroys the page and shows the one before",
         3,
         0,
         0,
         {wizNext, wizBack, wizNext, wizCancel},
         wizCancel,
         "A noback, B, drop B, A noback, B, cancel, drop B, drop A"},
        {"next without a next page shows the same page again",
         1,
         0,
         0,
         {wizNext, wizFinish},
         wizFinish,
         "A noback nonext, A noback nonext, finish, drop A"},
        {"next on the last page leaves the wizard when it may",
         2,
         0,
         1,
         {wizNext, wizNext},
         wizNext,
         "A noback, B, drop B, drop A"},
        {"back on the bottom page leaves the wizard when it may", 2, 1, 0, {wizBack}, wizBack, "A, drop A"},
        {"a page with no outcome of its own ends it as Cancel",
         2,
         0,
         0,
         {wizNext, 0},
         wizCancel,
         "A noback, B nonext, cancel, drop B, drop A"},
        {"a wizard without a first page is cancelled without cancel", 0, 0, 0, {}, wizCancel, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ScriptedResponder responder;
        // Only the case ending in outcome 0 brings up a message box, so its answer is scripted
        // before the run. The size test comes first because the case without pages has no last
        // outcome to read.
        if (c.outcomes.size() && c.outcomes.back() == 0) responder.onMessageBox(IDOK, "cannot be shown");
        wizLog log;
        log.outcomes.assign(c.outcomes.begin(), c.outcomes.end());
        {
            // The inner scope destroys the wizard before the log is read, so the drops of pages
            // still on its stack, top page first, are part of the expected text.
            fakeWizard w(log, c.pages, c.backLeaves, c.nextLeaves);
            EXPECT_EQ(c.result, w.run());
        }
        EXPECT_EQ(c.events, log.joined());
        EXPECT_EQ(0, log.live);
        EXPECT_TRUE(responder.unused().empty());
    }
}

TEST(WizardLoop, TheFiftyFirstPageDestroysTheOldest) {
    wizLog log;
    {
        // Zero pages, because run() is not called here: the pages are pushed by hand.
        fakeWizard w(log, 0, 0, 0);
        for (int i = 0; i < wizMgr::pageLimit + 1; ++i) w.pushPage(new fakePage(log, "p" + std::to_string(i), nullptr));
        EXPECT_EQ(wizMgr::pageLimit, w.pageCount());
        EXPECT_EQ(wizMgr::pageLimit, log.live);
        ASSERT_EQ(1u, log.events.size());
        EXPECT_EQ("drop p0", log.events[0]);
    }
    EXPECT_EQ(0, log.live);
}

// The count goes first 1, second 2, and stays 2 when "instead" takes the place of "second". The
// log is read while the wizard still lives, so the one drop in it comes from the replacement and
// not from the clean-up.
TEST(WizardLoop, APageThatReplacesThePreviousOneDropsIt) {
    wizLog log;
    fakeWizard w(log, 0, 0, 0);
    w.pushPage(new fakePage(log, "first", nullptr));
    w.pushPage(nullptr);  // ignored
    w.pushPage(new fakePage(log, "second", nullptr));
    w.pushPage(new fakePage(log, "instead", nullptr, 0, 1));
    EXPECT_EQ(2, w.pageCount());
    EXPECT_EQ("drop second", log.joined());
}

// A page running fakeWizard "in:" with pages in:A and in:B, embedded between outer pages A and C.
class embeddedPage : public mgrEmbeddedWiz {
public:
    embeddedPage(wizLog& log, std::function<mgrWizIf*()> next) : mgrEmbeddedWiz(&log), log_(log), next_(next) {}
    // Both leave flags are set, so Back on in:A and Next on in:B hand control to the outer wizard
    // instead of being disabled. The event shows how often a sub-wizard is built: once, even when
    // it is left with Next and resumed later.
    wizMgr* createSubWizard() override {
        log_.events.push_back("make sub");
        return new fakeWizard(log_, 2, 1, 1, "in:");
    }
    // The number logged is the sub-wizard's outcome: 10 for Back, 11 for Next, 12 for Cancel and
    // 13 for Finish. It comes after the inner finish or cancel and before the outer one.
    int subWizardDone(int outcome) override {
        log_.events.push_back("sub " + std::to_string(outcome));
        return 1;
    }
    // Called without a check for an empty function, so the constructor must be given a real
    // factory.
    mgrWizIf* nextPage() override { return next_(); }

private:
    wizLog& log_;
    std::function<mgrWizIf*()> next_;
};

class outerWizard : public wizMgr {
public:
    explicit outerWizard(wizLog& log) : wizMgr(0, 0, 1), log_(log) {}
    // The chain is A, the embedded page, then C as the last page. The embedded page logs no drop
    // of its own; its destruction shows through the drops of its inner pages, which come before
    // A's.
    mgrWizIf* firstPage() override {
        return new fakePage(log_, "A", [this] {
            return new embeddedPage(log_, [this] { return new fakePage(log_, "C", nullptr, 1); });
        });
    }
    int finish() override {
        log_.events.push_back("finish");
        return 1;
    }
    int cancel() override {
        log_.events.push_back("cancel");
        return 1;
    }

private:
    wizLog& log_;
};

// The embedded page takes no outcome itself. In the resuming case the six are used by A, in:A,
// in:B, C, in:B again and in:A again: Back on C drops C and shows in:B without a second "make
// sub".
TEST(WizardLoop, EmbeddedSubWizard) {
    const struct {
        const char* what;
        std::vector<int> outcomes;
        int result;
        const char* events;
    } cases[] = {
        {"cancel inside ends both, the inner cancel first",
         {wizNext, wizNext, wizCancel},
         wizCancel,
         "A noback, make sub, in:A, in:B, in:cancel, sub 12, cancel, drop in:B, drop in:A, drop A"},
        {"finish inside runs both finishes, the inner first",
         {wizNext, wizFinish},
         wizFinish,
         "A noback, make sub, in:A, in:finish, sub 13, finish, drop in:A, drop A"},
        {"back on the inner first page pops the embedded page",
         {wizNext, wizBack, wizCancel},
         wizCancel,
         "A noback, make sub, in:A, drop in:A, sub 10, A noback, cancel, drop A"},
        {"next leaves the sub-wizard and back from the next page resumes it on its top page",
         {wizNext, wizNext, wizNext, wizBack, wizBack, wizCancel},
         wizCancel,
         "A noback, make sub, in:A, in:B, sub 11, C nonext, drop C, in:B, drop in:B, in:A, in:cancel, sub 12, cancel, "
         "drop in:A, drop A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wizLog log;
        log.outcomes.assign(c.outcomes.begin(), c.outcomes.end());
        {
            outerWizard w(log);
            EXPECT_EQ(c.result, w.run());
        }
        EXPECT_EQ(c.events, log.joined());
        EXPECT_EQ(0, log.live);
    }
}

// ---- Real pages -----------------------------------------------------------------------------------

constexpr int testField = 301;

// The static local is built on the first call and lives to the end of the program, so the
// reference returned stays valid.
const dlglayout::dialogLayout& testPageLayout() {
    static const dlglayout::dialogLayout layout = [] {
        using namespace dlglayout;
        dialogLayout l{"DLGWIZTESTPAGE",
                       "Test Page",
                       {{label("&Value:"), field(testField, 20)}},
                       wizPageButtons({wizButtons::help})};
        l.place = buttonPlace::below;
        return l;
    }();
    return layout;
}

// A page that keeps what was typed into its field; an empty field refuses Next.
class testPage : public mgrWiz {
public:
    // `templ` matters only for the page built with it: nextPage() passes none, so later pages use
    // the default template.
    testPage(std::vector<std::string>& stored, int index, int count, const char* templ = "DLGWIZTESTPAGE")
        : mgrWiz(templ, 0), stored_(stored), index_(index), count_(count) {}
    // A non-zero return refuses to leave the page, and nothing is stored then. Finish stores too,
    // which is how "two" gets into the list from the last page.
    int storeData() override {
        char text[64];
        getItemText(testField, text, sizeof text);
        if (!*text) return 1;
        stored_.push_back(text);
        return 0;
    }
    mgrWizIf* nextPage() override { return index_ + 1 < count_ ? new testPage(stored_, index_ + 1, count_) : nullptr; }
    int isLastPage() override { return index_ + 1 == count_; }

private:
    std::vector<std::string>& stored_;
    int index_, count_;
};

class testWizard : public wizMgr {
public:
    testWizard(std::vector<std::string>& stored, int count, const char* firstTemplate = "DLGWIZTESTPAGE")
        : wizMgr(0, 0, 1), stored_(stored), count_(count), first_(firstTemplate) {}
    mgrWizIf* firstPage() override { return new testPage(stored_, 0, count_, first_); }
    // Returns the new count, which is non-zero like the fixed 1 of the fake wizards, and lets a
    // test see a second call.
    int finish() override { return ++finished; }
    int cancel() override { return ++cancelled; }
    int finished = 0, cancelled = 0;

private:
    std::vector<std::string>& stored_;
    int count_;
    const char* first_;
};

class WizardPages : public WizardTest {
protected:
    // The base goes first because it resets the ui layer and registers the shared resources; the
    // test page's layout is added after that.
    void SetUp() override {
        WizardTest::SetUp();
        dlglayout::registerLayout(testPageLayout());
    }
    static bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }
};

TEST_F(WizardPages, ButtonsRefusalAndPosition) {
    std::vector<std::string> stored;
    // Filled in by the second page's script, so it holds where that page opened, to be compared
    // with the place the first was moved to.
    RECT firstPlace{};
    responder->onDialog("DLGWIZTESTPAGE")
        .call([](HWND dlg) {
            EXPECT_FALSE(enabled(dlg, wizButtons::back));  // the bottom page offers no Back
            EXPECT_TRUE(enabled(dlg, wizButtons::next));
            // Both corner values, 40 and 30, must come back in the second page's rectangle and in
            // the shared position after the run.
            MoveWindow(dlg, 40, 30, 300, 200, FALSE);  // the user moves it
        })
        .press(wizButtons::next)  // refused: the field is empty
        .type(testField, "one")
        .press(wizButtons::next);
    responder->onDialog("DLGWIZTESTPAGE")
        .call([&](HWND dlg) {
            EXPECT_TRUE(enabled(dlg, wizButtons::back));
            EXPECT_FALSE(enabled(dlg, wizButtons::next));  // a last page
            EXPECT_FALSE(enabled(dlg, wizButtons::help));  // as its template has it
            GetWindowRect(dlg, &firstPlace);
        })
        .type(testField, "two")
        .press(wizButtons::finish);
    testWizard w(stored, 2);
    EXPECT_EQ(wizFinish, w.run());
    EXPECT_EQ(1, w.finished);
    EXPECT_EQ(0, w.cancelled);
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), stored);
    // The second page opened where the first was closed, and left its own place for the next one.
    EXPECT_EQ(40, firstPlace.left);
    EXPECT_EQ(30, firstPlace.top);
    EXPECT_EQ(40, sharedWizPagePosition().x);
    EXPECT_EQ(30, sharedWizPagePosition().y);
}

// The first page's template name has no layout registered, so the page fails before it can give an
// outcome. The wizard then ends as Cancel: cancel() runs once, finish() not at all, and the
// scripted box is shown once.
TEST_F(WizardPages, APageThatCannotBeShownCancelsTheWizardWithAMessage) {
    std::vector<std::string> stored;
    responder->onMessageBox(IDOK, "The wizard page cannot be shown");
    testWizard w(stored, 2, "DLGNOSUCHPAGE");
    EXPECT_EQ(wizCancel, w.run());
    EXPECT_EQ(0, w.finished);
    EXPECT_EQ(1, w.cancelled);
    EXPECT_EQ(1, boxesSaying("The wizard page cannot be shown"));
}

}  // namespace
