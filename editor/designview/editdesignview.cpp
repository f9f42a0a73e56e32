#include "editor/designview/editdesignview.h"
#include "editor/designview/page/closelevel.h"
#include "editor/commandframe/viewrouting.h"

#include "editor/commandframe/programframe.h"
#include "editor/designview/file/filecommands.h"
#include "editor/designview/item/itemcommands.h"
#include "editor/window/actionmgr.h"
#include "editor/window/edstate.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"

// The scope of one command: the window made current and, when asked, the operation under way
// cancelled (the cancel event); afterwards a repeatable command that ran is remembered.
class designCommandScope : public commandScopeHooks {
public:
    explicit designCommandScope(editDesignView& view) : view_(view), alive_(view.alive()) {}
    void before(bool cancel) override {
        schWnd* w = view_.editing();
        if (!w) return;
        w->makeCurrent();
        // The status line said what the last command or operation came to: a command that takes
        // over from it starts with an empty line (what it says itself then replaces it).
        if (cancel) w->clearStatus();
        // Esc ends the operation under way as a right release does, drawn on the window (its
        // rubber legs and outlines are taken off the screen).
        if (cancel && w->actions() && view_.editState() && view_.editState()->actionState != 1) {
            int x = 0, y = 0;
            w->getCursorPos(&x, &y);
            w->rightButtonUp(x, y, 0);
        }
        // Idle, a text typed in place is committed first (Esc, which the key table makes this
        // cancel, ends the entry; a command such as Save takes the text with it).
        else if (cancel && w->actions())
            w->actions()->refresh();
    }
    void after(bool bodyRan, UINT id) override {
        if (!*alive_) return;  // the command closed the window
        if (bodyRan) view_.setRepeatCommand(static_cast<int>(id));
        // The change mark follows what the command did to the design or page.
        if (schWnd* w = view_.editing()) w->refreshTitle();
    }

private:
    editDesignView& view_;
    std::shared_ptr<bool> alive_;
};

void (*editDesignView::pageDrawn)(editDesignView* view) = nullptr;

editDesignView::editDesignView(int pageNumber) : designPageView(pageNumber) {
    router_ = commandRouter(findViewCommand);
    // The file commands' texts.
    registerFileCommandStrings();
    // The editing window's mouse actions.
    schAct::installActions();
    // Esc only cancels the operation under way (through the scope).
    onCommand(kCancelCommand, [] {});
    // The item and part commands' dialog templates and strings.
    registerItemCommandResources();
    // The bodies the table's rows name.
    int count = 0;
    const viewCommand* rows = viewCommandTable(&count);
    for (int i = 0; i < count; ++i) {
        if (!rows[i].body) continue;
        const UINT id = rows[i].id;
        const commandBody body = rows[i].body;
        onCommand(id, [this, id, body] { body(*this, id, repeatFlag()); });
    }
}

void editDesignView::pageWasDrawn() {
    if (pageDrawn) pageDrawn(this);
}

viewFacts editDesignView::facts() const {
    const unsigned pass = ui::commandUpdatePass();
    if (pass && pass == factsPass_) return passFacts_;
    viewFacts f = factsOfView(editing());
    programFrame* main = programFrameOf(this);
    f.partBarVisible = main && main->isBarVisible(1);
    if (pass) {
        passFacts_ = f;
        factsPass_ = pass;
    }
    return f;
}

bool editDesignView::dispatch(UINT id) { return routeFromView(*this, id); }

bool editDesignView::runCommand(UINT id) {
    const viewCommand* c = findViewCommand(id);
    // Commands outside the design's menu, and those that run without a scope (Pop, Top, Close,
    // New Window), take the frame layer's routing alone.
    if (!c || (c->flags & cmdNoScope)) {
        if (id != kCancelCommand) return ui::View::runCommand(id);
    }
    schState* st = editState();
    designCommandScope scope(*this);
    // The window, its editing state and its design stay while the command runs (a close asked
    // meanwhile, from a request of another program served while a dialog of the command waits, is
    // done once it returns).
    ui::ViewBusyScope busy(*this);
    const std::shared_ptr<bool> alive = designPageView::alive();
    const bool handled = router_.route(id, st ? st->actionState : 0, scope, [this, alive](UINT i) {
        const bool ran = dispatch(i);
        if (ran && *alive) router_.bodyDone(i);
        return ran;
    });
    busy.done();
    return handled;
}

bool editDesignView::updateCommand(ui::CommandState& state) {
    const viewCommand* c = findViewCommand(state.id);
    // A command of the table without a body is greyed whatever its rule says.
    if (c && (c->noBody || !routeHasBody(*this, state.id))) {
        state.enable(false);
        if (c->noBody) state.greyedBecause = c->noBody;
        return true;
    }
    if (!c || c->rule == 0) return ui::View::updateCommand(state);
    const viewFacts f = facts();
    const commandLook l = applyUpdateRule(c->rule, f);
    state.enable(l.enabled);
    state.greyedBecause = l.why;
    if (l.check >= 0) state.setCheck(l.check);
    if (!l.text.empty()) state.setText(l.text);
    // Undo and Redo name the step they take back or bring back.
    if (state.id == cmd::editUndo) state.setText(undoRedoText(true, l.enabled ? f.undoName : ""));
    if (state.id == cmd::editRedo) state.setText(undoRedoText(false, l.enabled ? f.redoName : ""));
    return true;
}

bool editDesignView::onCloseWindow() { return closeWindowLevel(*this); }
