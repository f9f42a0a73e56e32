// The symbol window's command routing, above its table: the view runs each command of the table in
// the symbol editor's command bracket and answers its state from the update rules. Kept apart from
// symbolview.cpp so that the table's bodies, which reach the window, stand below the routing that
// reads the table.
#include "editor/commandframe/commandids.h"
#include "editor/commandframe/designmessages.h"
#include "editor/commandframe/viewrouting.h"
#include "editor/symbols/symstate.h"
#include "editor/symbols/symservices.h"
#include "editor/symbols/window/symbolcommands.h"
#include "editor/symbols/window/symbolview.h"

symViewFacts CSymView::facts() const { return symFactsOf(editState()); }

bool CSymView::dispatch(UINT id) { return routeFromView(*this, id); }

bool CSymView::runCommand(UINT id) {
    const viewCommand* c = findSymbolCommand(id);
    // Commands outside the symbol menu, and those that run without the bracket (Close, Push and the
    // quit command), take the frame layer's routing alone.
    if (!c || symbolCommandUnscoped(id)) return ui::View::runCommand(id);
    if (c->flags & symNoBody) return true;
    symState* st = editState();
    // Esc's own handler sends the cancel: the bracket does not send it a second time.
    const bool cancel = id != symcmd::cancel && symbolCommandCancels(id, st ? st->actionState : 0);
    symViewCommandBegin(st, editing_.get(), cancel ? 1 : 0, static_cast<int>(id));
    bodyRan_ = 0;
    ui::ViewBusyScope busy(*this);
    const bool handled = dispatch(id);
    // The command closed the window, or it was closed meanwhile and is now.
    if (!busy.done()) return handled;
    st = editState();
    symViewCommandEnd(st, editing_.get(), bodyRan_, static_cast<int>(id));
    if (bodyRan_) setRepeatCommand(static_cast<int>(id));
    return handled;
}

bool CSymView::updateCommand(ui::CommandState& state) {
    const viewCommand* c = findSymbolCommand(state.id);
    // A command of the table without a body is greyed whatever its rule says.
    if (c && ((c->flags & symNoBody) || c->noBody || !routeHasBody(*this, state.id))) {
        state.enable(false);
        return true;
    }
    if (!c || c->rule == 0) return ui::View::updateCommand(state);
    const commandLook l = applySymbolRule(c->rule, facts());
    state.enable(l.enabled);
    if (!l.text.empty()) state.setText(l.text);
    return true;
}

void CSymView::addCommands() {
    // The bodies the table's rows name, run with the repeat flag; a repeatable one records its run
    // and ends the repeat (Repeat itself is not repeatable: it posts the command with the flag set).
    int count = 0;
    const viewCommand* rows = symbolCommandTable(&count);
    for (int i = 0; i < count; ++i) {
        if (!rows[i].body) continue;
        const UINT id = rows[i].id;
        const commandBody body = rows[i].body;
        const bool repeatable = (rows[i].flags & cmdRepeatable) != 0;
        onCommand(id, [this, id, body, repeatable] {
            // What the symbol editor reports belongs to no design: the program's own list.
            designmessages::selectProgram();
            body(*this, id, repeatFlag_);
            if (repeatable) {
                bodyRan_ = 1;
                repeatFlag_ = 0;
            }
        });
    }
}
