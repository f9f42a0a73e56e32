// The wizard loop, the page base, embedded sub-wizards and the closing page.
#include "editor/symbols/wizards/wizmgr.h"

#include "editor/foundation/gui/appshell.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/ui/paint.h"

#include <algorithm>
#include <string>

// ---- wizMgr -------------------------------------------------------------------------------------

wizMgr::wizMgr(HWND parent, int back, int next, int finish)
    : stack(pageLimit), parentWnd(parent), backLeaves(back), nextLeaves(next), finishAllowed(finish) {}

// The delegated form has no parent window, so its pages run with a null owner. Embedded
// sub-wizards are made this way.
wizMgr::wizMgr(int back, int next, int finish) : wizMgr(0, back, next, finish) {}

// The pages have to go here: once the base destructor runs, a virtual call no longer reaches this
// class's release. Top first means a later page goes before the earlier one it was made from.
wizMgr::~wizMgr() {
    while (depth() > 0) destroyTop();
}

// The cast is right only because every push hands over a mgrWizIf pointer. A mgrWiz has two bases,
// so storing its address as a mgrWiz or dlgMgr would make this cast point at the wrong subobject.
void wizMgr::release(void* element) { delete static_cast<mgrWizIf*>(element); }

// Callers check depth() first. The virtual destructor of mgrWizIf takes the whole page with it,
// including the sub-wizard of an embedded page.
void wizMgr::destroyTop() { delete static_cast<mgrWizIf*>(pop()); }

// With A and B on the stack, pushing a C that replaces its predecessor leaves A and C, so Back
// from C shows A. C was already built by B's nextPage when B is destroyed, so C must not keep
// pointers into B.
void wizMgr::pushPage(mgrWizIf* page) {
    if (!page) return;
    if (page->replacesPrevious() && depth() > 0) destroyTop();
    push(page);
}

// Both flags are worked out again for each showing, because the depth may have changed since the
// page was last seen. They must be set before runPage, as initDialog reads them while the dialog
// opens.
int wizMgr::runTopPage() {
    mgrWizIf* page = topPage();
    if (!page) return wizFinish;
    // Back is off only on the sole page of a wizard that may not be left backwards. With
    // backLeaves set, or from the second page on, it stays on.
    page->setBackEnabled(depth() == 1 && !backLeaves ? 0 : 1);
    page->setNextEnabled(!nextLeaves && page->isLastPage() ? 0 : 1);
    return page->runPage(parentWnd);
}

int wizMgr::run() {
    // A stack that still holds pages is resumed on its top page. This happens when the wizard was
    // left with wizNext and the user comes back to it.
    if (depth() == 0) {
        mgrWizIf* first = firstPage();
        if (!first) return wizCancel;
        push(first);
    }
    for (;;) {
        const int outcome = runTopPage();
        switch (outcome) {
        case wizBack:
            // The page left by Back is destroyed, so going forward again builds a new one. Only
            // what it stored in the wizard's data survives.
            if (depth() > 0) destroyTop();
            if (depth() == 0 && backLeaves) return wizBack;
            break;
        case wizNext:
            // The page stored its controls before it closed with wizNext, so nextPage can choose
            // from current data. If it returns null and nextLeaves is 0, the loop shows the same
            // page again.
            if (mgrWizIf* next = topPage() ? topPage()->nextPage() : nullptr) {
                pushPage(next);
            } else if (nextLeaves) {
                // The page stays on the stack, which is what lets a later run continue from here.
                return wizNext;
            }
            break;
        case wizCancel: cancel(); return wizCancel;
        case wizFinish:
            // A finish that could not save keeps the wizard open on its page (it said why).
            if (!finish()) break;
            return wizFinish;
        default: {
            // The page never showed (its dialog could not be made): nothing the user chose on it
            // is known, so the wizard ends as Cancel does rather than saving a half-built result.
            errorBox("The wizard page cannot be shown. The wizard is cancelled.", parentWnd);
            cancel();
            return wizCancel;
        }
        }
    }
}

// ---- mgrWiz -------------------------------------------------------------------------------------

wizPagePosition& sharedWizPagePosition() {
    // One object serves all wizards, sub-wizards included: closePage writes it and placePage reads
    // it at the next opening.
    static wizPagePosition position;
    return position;
}

mgrWiz::mgrWiz(const char* name, int help, unsigned contextWord, unsigned flagWord)
    : dlgMgr(0), context(contextWord), flag(flagWord) {
    setTemplate(name);
    helpContext = help;
}

void mgrWiz::placePage() {
    const wizPagePosition& p = sharedWizPagePosition();
    // Both coordinates must hold the marker, so a page really closed at x = -1000 but another y
    // still counts as placed.
    if (p.x == wizPagePosition::unplaced && p.y == wizPagePosition::unplaced) {
        if (HWND main = appMainWindow()) centerOver(main);
    } else {
        // Where the page before was closed, as far as the page stays on the screen: a taller page
        // than the one before would otherwise reach past the screen's bottom.
        int x = p.x, y = p.y;
        RECT me;
        if (GetWindowRect(window, &me)) {
            // On a screen 1920 wide, a page 500 wide that would open at x = 1600 is moved to 1420.
            // The outer max wins for a page larger than the screen, which then starts at 0 and
            // keeps its top left corner visible.
            x = std::max(0, std::min(x, static_cast<int>(GetSystemMetrics(SM_CXSCREEN) - (me.right - me.left))));
            y = std::max(0, std::min(y, static_cast<int>(GetSystemMetrics(SM_CYSCREEN) - (me.bottom - me.top))));
        }
        moveTo(&x, &y);
    }
}

// Buttons are only ever disabled here, never enabled, so one that the template starts disabled
// stays so. The closing page's Next is therefore off even when the wizard would allow it.
int mgrWiz::initDialog() {
    placePage();
    if (!nextEnabled) disableItem(wizButtons::next);
    if (!backEnabled) disableItem(wizButtons::back);
    return 1;
}

// The position must be read while the window still exists, hence before EndDialog. The outcome
// travels in result; the 1 given to EndDialog does not carry it.
void mgrWiz::closePage(int outcome) {
    wizPagePosition& p = sharedWizPagePosition();
    getPosition(&p.x, &p.y);
    result = outcome;
    EndDialog(window, 1);
}

// Each hook may refuse by returning non-zero, which leaves the dialog open. Back and Cancel do not
// call storeData, so edits on the page are dropped unless the page's own hook keeps them.
int mgrWiz::onCommand(int id, WPARAM, LPARAM) {
    switch (id) {
    case wizButtons::next:
        if (storeData()) return 0;
        closePage(wizNext);
        return 1;
    case wizButtons::back:
        if (onBack()) return 0;
        closePage(wizBack);
        return 1;
    case wizButtons::cancel:
        if (onCancel()) return 0;
        closePage(wizCancel);
        return 1;
    case wizButtons::finish:
        // storeData comes first, and onFinish is not asked if it refuses, so onFinish can count on
        // stored data.
        if (storeData() || onFinish()) return 0;
        closePage(wizFinish);
        return 1;
    default: apply(id); return 0;
    }
}

// A page object can be shown many times, so the outcome of the last showing is cleared first.
// Otherwise an old wizNext could pass for an answer when the dialog cannot be made; 0 takes
// wizMgr::run to its default case.
int mgrWiz::runPage(HWND parent) {
    result = 0;
    return runModalHwnd(parent);
}

// ---- mgrEmbeddedWiz -----------------------------------------------------------------------------

mgrEmbeddedWiz::mgrEmbeddedWiz(void* data) : mgrWiz(nullptr, 0, 0, 0), ownerData(data) {}

mgrEmbeddedWiz::~mgrEmbeddedWiz() = default;

// The parent passed in is not used; the sub-wizard's pages take their owner from its own
// parentWnd. The sub-wizard is kept between runs, so coming Back to this page finds its pages as
// they were left.
void mgrEmbeddedWiz::run(HWND) {
    if (!subWizard) subWizard.reset(createSubWizard());
    if (!subWizard) {
        // Without a sub-wizard there is nothing to show, and the outer wizard is told to cancel.
        result = wizCancel;
        return;
    }
    // If subWizardDone rejects a wizBack, the sub-wizard's stack is empty by then and its next run
    // starts from a new first page. After a rejected wizNext it resumes on the page it left.
    do {
        result = subWizard->run();
    } while (!subWizardDone(result));
}

// ---- mgrWizFinish and the page layouts ----------------------------------------------------------

mgrWizFinish::mgrWizFinish(const char* name, int help) : mgrWiz(name, help, 0, 0) {}

// The array order is the order of the cells returned. For example, disabled {next} with finish as
// defaultId gives a grey Next and a default Finish, as the closing pages use it. An id in disabled
// that matches no button has no effect.
std::vector<dlglayout::cell> wizPageButtons(std::initializer_list<int> disabled, int defaultId) {
    using namespace dlglayout;
    const std::pair<const char*, int> buttons[] = {{"< &Back", wizButtons::back},
                                                   {"&Next >", wizButtons::next},
                                                   {"Cancel", wizButtons::cancel},
                                                   {"&Finish", wizButtons::finish},
                                                   {"&Help", wizButtons::help}};
    std::vector<cell> out;
    for (const auto& [text, id] : buttons) {
        cell c = id == defaultId ? defButton(text, id) : button(text, id);
        if (std::find(disabled.begin(), disabled.end(), id) != disabled.end()) c = c.with(WS_DISABLED);
        out.push_back(c);
    }
    return out;
}

std::vector<dlglayout::dialogLayout> wizFinishLayouts() {
    using namespace dlglayout;
    // The two closing pages differ only in template name and text, so a change here alters both.
    auto page = [](const char* name, const char* text) {
        dialogLayout l{name,
                       "Finished",
                       {{message(wizButtons::picture, 56, 3)}, {message(-1, 56, 5, text)}},
                       wizPageButtons({wizButtons::next}, wizButtons::finish)};
        l.place = buttonPlace::below;
        return l;
    };
    return {page(wizFinishPages::packageTemplate,
                 "Press <Finish> and your package will be saved.\n\nAdd additional gate types or footprints to you "
                 "package using the package edit dialog."),
            page(wizFinishPages::symbolTemplate,
                 "Press <Finish> and your symbol will be saved.\n\nContinue to build your symbol by adding new items "
                 "using the Symbol Editor.")};
}
