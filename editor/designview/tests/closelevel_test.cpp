// Closing a schematic level against real editing states, designs and pages, with the windows and
// documents counted by a small host: the whole document or the one window, 29140 and 29052 with
// their answers, a failed write, and the window closed being the one whose state was passed.
#include "editor/designview/page/closelevel.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/document/schematic.h"
#include "editor/model/page.h"
#include "editor/window/edstate.h"
#include "platform/ui/dialog.h"

#include <string>
#include <vector>

namespace {

// Drives closeSchematicLevel with a host that answers from preset counts and flags and logs each
// close or write in call order. The fixture builds a two-page design and an editing state on page
// 1, and each case adjusts the host, scripts the message box answers and then compares the log
// with the expected sequence. With one window on the design the document branch is tested, and
// with two the single window branch. A return of 0 is expected even when the user declines or the
// write fails, so the log, not the result, tells whether anything closed.
struct recordingHost : levelCloseHost {
    int windowsOfDesign = 1, windowsOfPage = 1;
    bool child = false;
    int writeResult = 0;
    std::vector<std::string> calls;
    schState* closed = nullptr;

    // Page 0 asks for the windows on the whole design, any other number for those on that page.
    int countWindows(const schematic*, int pg) override { return pg ? windowsOfPage : windowsOfDesign; }
    bool hasOpenChild(const schematic*) override { return child; }
    void closeDocument(schematic*) override { calls.push_back("document"); }
    void closeWindow(schState* st) override {
        calls.push_back("window");
        closed = st;
    }
    int writePage(schState* st) override {
        calls.push_back("write");
        // A successful write leaves the page neither new nor modified; a failing one keeps both
        // flags as they were.
        if (!writeResult && st->pg) st->pg->state &= ~(PAGE_NEW | PAGE_MODIFIED);
        return writeResult;
    }
};

class CloseLevel : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        registerCloseLevelStrings();
        st.design = &design;
        st.rootDesign = &design;
        pg = design.insertPage(1, "one");
        design.insertPage(2, "two");
        st.pageNumber = 1;
        st.pg = pg;
    }
    void TearDown() override {
        // The state is destroyed before the design it points to, so its pointers are cleared first
        // and its destruction meets neither design nor page.
        st.design = st.rootDesign = nullptr;
        st.pg = nullptr;
        DialogsTest::TearDown();
    }
    schematic design;
    page* pg = nullptr;
    schState st{nullptr};
    schState current{nullptr};  // the window that has the focus meanwhile
    recordingHost host;
};

TEST_F(CloseLevel, TheOnlyWindowClosesTheDocumentAskingWhenLevelsBelowAreOpen) {
    struct Case {
        const char* what;
        bool top, child;
        int answer;  // 0: nothing asked
        bool closes;
    };
    // An open child matters only at the top: the last row has one too, yet closes unasked because
    // its root is another design.
    const Case cases[] = {{"top with a child, No", true, true, IDNO, false},
                          {"top with a child, Yes", true, true, IDYES, true},
                          {"top without a child", true, false, 0, true},
                          {"a lower level", false, true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.calls.clear();
        host.child = c.child;
        schematic root;
        st.rootDesign = c.top ? &design : &root;
        // The responder's list of boxes grows over the whole test, so each case counts only its
        // own by difference.
        const size_t before = responder->boxes().size();
        if (c.answer) responder->onMessageBox(c.answer, "every level of the hierarchy");
        EXPECT_EQ(0, closeSchematicLevel(&st, host));
        EXPECT_EQ(c.answer ? 1u : 0u, responder->boxes().size() - before);
        EXPECT_EQ(c.closes ? std::vector<std::string>{"document"} : std::vector<std::string>{}, host.calls);
    }
}

TEST_F(CloseLevel, AnotherWindowOnTheSchematicClosesOnlyThisOneAfterThePageQuestion) {
    struct Case {
        const char* what;
        int windowsOfPage;
        int pageState;  // -1: no page loaded
        int answer;     // 0: nothing asked
        std::vector<std::string> calls;
        bool pageRemoved;
    };
    // Two windows on the page suppress the question even for a modified page, as the other window
    // still shows it. With one, PAGE_MODIFIED decides: PAGE_NEW alone asks nothing, while both
    // flags together ask.
    const Case cases[] = {
        {"same page in two windows", 2, PAGE_MODIFIED, 0, {"window"}, false},
        {"changed page, Cancel", 1, PAGE_MODIFIED, IDCANCEL, {}, false},
        {"changed page, Yes", 1, PAGE_MODIFIED, IDYES, {"write", "window"}, false},
        {"changed page, No", 1, PAGE_MODIFIED, IDNO, {"window"}, false},
        {"untouched new page", 1, PAGE_NEW, 0, {"window"}, false},
        {"changed new page, No", 1, PAGE_NEW | PAGE_MODIFIED, IDNO, {"window"}, false},
        {"unchanged page", 1, PAGE_READ, 0, {"window"}, false},
        {"no page loaded", 1, -1, 0, {"window"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        schematic d;
        st.design = st.rootDesign = &d;
        st.pg = d.insertPage(1, "one");
        d.insertPage(2, "two");
        if (c.pageState < 0) st.pg = nullptr;
        else st.pg->state = c.pageState;
        host.calls.clear();
        host.closed = nullptr;
        // A second window on the design keeps the close from taking the whole document.
        host.windowsOfDesign = 2;
        host.windowsOfPage = c.windowsOfPage;
        const size_t before = responder->boxes().size();
        if (c.answer) responder->onMessageBox(c.answer, "Save changes to current page?");
        EXPECT_EQ(0, closeSchematicLevel(&st, host));
        EXPECT_EQ(c.answer ? 1u : 0u, responder->boxes().size() - before);
        // Order counts here: after Yes the write must come before the window closes.
        EXPECT_EQ(c.calls, host.calls);
        // The window closed is the one whose level was passed, never the current one.
        EXPECT_EQ(c.calls.empty() || c.calls.back() != "window" ? nullptr : &st, host.closed);
        EXPECT_EQ(c.pageRemoved ? 1 : 2, d.pageCount());
        if (c.pageRemoved) EXPECT_EQ(nullptr, st.pg);
        // The local design ends with this iteration, so the state goes back to the fixture's own
        // design and page.
        st.design = st.rootDesign = &design;
        st.pg = pg;
    }
}

TEST_F(CloseLevel, AFailedWriteLeavesTheWindowOpenAfterItsMessage) {
    host.windowsOfDesign = 2;
    host.writeResult = 29035;  // any string-table text stands for the write's failure
    pg->state = PAGE_MODIFIED;
    responder->onMessageBox(IDYES, "Save changes to current page?");
    // The failing write's code picks the text of the second box, so 29035 shows this wording
    // although nothing was written.
    responder->onMessageBox(IDOK, "Page saved.");
    EXPECT_EQ(0, closeSchematicLevel(&st, host));
    EXPECT_EQ(std::vector<std::string>{"write"}, host.calls);
    EXPECT_EQ(nullptr, host.closed);
}

}  // namespace
