// The editor's wizard machinery: a wizard is a sequence of modal page dialogs shown one at a time.
//
// - `wizMgr`, the wizard: keeps the pages shown so far on a bounded stack (the current page on top),
//   runs the page loop and reports how the wizard ended; a concrete wizard supplies its first page
//   and its finish and cancel operations and holds the data its pages fill in.
// - `mgrWizIf`, the interface through which a wizard drives any page.
// - `mgrWiz`, the page base: an editor dialog with the four wizard buttons Next (1), Back (101),
//   Cancel (2) and Finish (102).
// - `mgrEmbeddedWiz`, a page that runs a whole sub-wizard in the place of one page.
// - `mgrWizFinish`, the closing page of the symbol and package wizards.
//
// Pages are made only by `firstPage` and `nextPage` (with new); once pushed the wizard owns them.
// All wizard pages of one editor run open where the previous page was closed.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"
#include "editor/foundation/treestack.h"

#include <memory>
#include <vector>

// How a page, and a whole wizard, ended.
enum wizOutcome : int { wizBack = 10, wizNext = 11, wizCancel = 12, wizFinish = 13 };

// Command ids of the page buttons (Next is the dialog's OK, Cancel its Cancel).
namespace wizButtons {
constexpr int next = 1;
constexpr int back = 101;
constexpr int cancel = 2;
constexpr int finish = 102;
constexpr int help = 599;
constexpr int picture = 103;  // the closing page's picture
}  // namespace wizButtons

// The page interface. The page's showing is `runPage` (the dialog base already has a `run` of
// its own with another answer, so the interface cannot share that name).
class mgrWizIf {
public:
    virtual ~mgrWizIf() = default;
    // Shows the page modally, owned by the parent window; the page's outcome.
    virtual int runPage(HWND parent) = 0;
    // The page that follows this one, made from the choices this page and the wizard's data hold
    // now; null when there is none.
    virtual mgrWizIf* nextPage() = 0;
    virtual int isLastPage() { return 0; }
    // Non-zero: pushing this page first pops and destroys the page before it.
    virtual int replacesPrevious() { return 0; }
    virtual void setNextEnabled(int flag) = 0;
    virtual void setBackEnabled(int flag) = 0;
};

class wizMgr : public stack {
public:
    // The most pages a wizard keeps; a page pushed beyond it destroys the oldest.
    static constexpr int pageLimit = 50;

    wizMgr(HWND parent, int backLeaves, int nextLeaves, int finishAllowed);
    wizMgr(int backLeaves, int nextLeaves, int finishAllowed);
    // Destroys every page still on the stack, top first.
    ~wizMgr() override;

    // The whole wizard: the finish or cancel operation has run when it returns. A page that
    // cannot be shown (no outcome of its own) ends the wizard as Cancel does, after saying so.
    int run();
    // One showing of the top page (wizFinish when there is none).
    int runTopPage();
    // Pushes a page (null is ignored); a page that replaces the previous one pops and destroys
    // the top page first.
    void pushPage(mgrWizIf* page);

    virtual mgrWizIf* firstPage() = 0;
    // Non-zero when the wizard is done; 0 (after saying why) keeps it open on its top page.
    virtual int finish() = 0;
    virtual int cancel() = 0;

    mgrWizIf* topPage() const { return static_cast<mgrWizIf*>(peek(1)); }
    int pageCount() const { return depth(); }

    HWND parentWnd = 0;
    int backLeaves = 0;
    int nextLeaves = 0;
    int finishAllowed = 0;

protected:
    // No page ever matches a search.
    int match(const void*, const void*) override { return 0; }
    // A page dropped beyond the limit is destroyed: the wizard owns it and nobody else holds it.
    void release(void* element) override;

private:
    void destroyTop();
};

class mgrWiz : public dlgMgr, public mgrWizIf {
public:
    // context and flag belong to the concrete page (see the page classes).
    mgrWiz(const char* templateName, int helpContext, unsigned context = 0, unsigned flag = 0);

    // Places the page and disables Next and Back as the wizard asked; 1.
    int initDialog() override;
    // Next, Back, Cancel and Finish close the page with their outcome unless the page refuses;
    // any other command goes to apply and the page stays.
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    virtual int helpContextOf() { return helpContext; }
    // Copies the page's controls into the wizard's data; non-zero refuses (the page stays).
    virtual int storeData() { return 0; }
    virtual int onBack() { return 0; }
    virtual int onCancel() { return 0; }
    virtual int onFinish() { return 0; }

    // mgrWizIf: the dialog run; the outcome is the dialog's result (0 when nothing closed it, as
    // when its template is missing).
    int runPage(HWND parent) override;
    void setNextEnabled(int flag) override { nextEnabled = flag; }
    void setBackEnabled(int flag) override { backEnabled = flag; }

    // Where the page opens: centred over the main window the first time in an editor run, else
    // where the previous wizard page was closed.
    void placePage();
    // Keeps the page's place for the next page and ends it with the outcome.
    void closePage(int outcome);

    unsigned context = 0;
    unsigned flag = 0;
    int nextEnabled = 1;
    int backEnabled = 1;
};

// The one place of every wizard page of the editor run; (-1000, -1000) until a page closed.
struct wizPagePosition {
    static constexpr int unplaced = -1000;
    int x = unplaced;
    int y = unplaced;
};
wizPagePosition& sharedWizPagePosition();

// A page that runs a sub-wizard in its place. The embedding page makes the sub-wizard with
// backLeaves and nextLeaves set and no parent: Back on its first page leaves it with wizBack (the
// outer wizard then pops this page and the sub-wizard with it), Next on its last page leaves with
// wizNext and keeps its pages (the outer wizard asks this page for the next one; Back from there
// resumes the sub-wizard on its top page), Cancel and Finish run the sub-wizard's own operation,
// then the outer one's.
class mgrEmbeddedWiz : public mgrWiz {
public:
    explicit mgrEmbeddedWiz(void* ownerData);
    ~mgrEmbeddedWiz() override;

    virtual wizMgr* createSubWizard() = 0;
    // Acts on the sub-wizard's outcome before the outer wizard sees it; 0 runs the sub-wizard
    // again.
    virtual int subWizardDone(int) { return 1; }

    // Shows no dialog of its own: runs the sub-wizard (made on the first run) until subWizardDone
    // accepts its outcome, which becomes this page's.
    void run(HWND parent) override;

    void* ownerData = nullptr;
    std::unique_ptr<wizMgr> subWizard;
};

// The closing page: Next disabled, Finish the default button.
class mgrWizFinish : public mgrWiz {
public:
    mgrWizFinish(const char* templateName, int helpContext);
    mgrWizIf* nextPage() override { return nullptr; }
    int isLastPage() override { return 1; }
};

// Help contexts and templates of the closing pages.
namespace wizFinishPages {
constexpr int packageHelp = 58631;
constexpr int symbolHelp = 53768;
constexpr const char* packageTemplate = "DLGWIZPACKFINISHED";
constexpr const char* symbolTemplate = "DLGWIZFINISHED";
}  // namespace wizFinishPages

// The five page buttons of every wizard template (a row under the page), Next the default unless
// `defaultId` names another; the ids in `disabled` start disabled (each template's own states).
std::vector<dlglayout::cell> wizPageButtons(std::initializer_list<int> disabled, int defaultId = wizButtons::next);
// The layouts of the two closing pages.
std::vector<dlglayout::dialogLayout> wizFinishLayouts();
