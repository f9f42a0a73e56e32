/*
 * Decides which commands of a symbol window are available, and how running one affects the
 * operation under way. A constant table gives each command an id, the number of its update rule
 * and its flags. symFactsOf condenses the window's state into plain facts, and applySymbolRule
 * turns a rule number and those facts into the look of a menu item without touching the window
 * itself. The cancel and scope questions are answered from the flags, through findSymbolCommand.
 */
#include "editor/app/symbolcommands.h"

#include "editor/libraries/symlib.h"
#include "editor/model/text.h"
#include "editor/symbols/symeditcmds.h"
#include "editor/symbols/symstate.h"

namespace {

constexpr unsigned R = cmdRepeatable;
constexpr unsigned RA = cmdRepeatable | cmdRepeatAware;
constexpr unsigned K = cmdKeepsOperation;
constexpr unsigned N = cmdNoScope;
constexpr unsigned U = cmdNoUpdate;
constexpr unsigned X = symNoBody;

// The commands of a symbol window in menu order, with their update rules (0: none).
constexpr viewCommand kCommands[] = {
    // File
    {32873, 2, 0}, {32875, 2, 0}, {32877, 1, N}, {33051, 0, U}, {32879, 1, 0}, {32880, 1, 0},
    {32918, 1, 0}, {32919, 1, X},
    // Edit
    {32887, 11, R}, {57635, 4, R}, {57634, 4, R}, {57637, 10, RA}, {4358, 4, R}, {32897, 5, R},
    {32898, 1, R}, {32899, 9, 0}, {32900, 9, R}, {32901, 1, N | X}, {32902, 1, 0}, {32917, 6, 0},
    {32904, 8, R | K}, {32905, 7, R | K}, {32906, 3, R}, {32907, 3, R}, {33048, 16, R}, {33069, 15, 0},
    {33070, 15, 0},
    // Graphics
    {32908, 14, RA}, {32909, 14, RA}, {32910, 14, RA}, {32911, 14, RA}, {32912, 14, RA}, {32913, 14, RA}, {33062, 14, RA}, {32914, 1, R}, {32915, 1, R}, {32916, 13, 0},
    // Part
    {33035, 1, 0}, {32920, 1, 0}, {32921, 1, 0}, {32922, 1, 0}, {32923, 1, 0}, {32924, 1, 0}, {32925, 1, 0},
    {32926, 1, 0}, {32927, 1, 0}, {32928, 1, 0}, {32929, 1, R}, {32930, 1, R},
    // Packaging
    {32931, 1, X}, {32932, 1, 0}, {32933, 1, 0}, {32934, 1, 0}, {32935, 1, 0}, {32936, 1, 0}, {32937, 1, R},
    {32938, 1, R},
    // View
    {32939, 1, 0}, {5122, 1, RA}, {5123, 1, RA}, {5124, 1, R}, {5125, 12, R}, {32944, 1, R}, {32945, 1, K},
    {5129, 1, 0},
    // Options
    {32947, 1, 0}, {32948, 1, 0}, {33060, 0, U}, {32950, 1, 0},
    // Window, the toolbar's centre zooms, Esc and the window close without a handler
    {32951, 2, 0}, {33041, 1, R | K}, {33042, 1, R | K}, {32768, 0, U}, {32952, 1, 0},
};

bool anySelected(const symViewFacts& f) { return f.selected > 0; }

}  // namespace

const viewCommand* symbolCommandTable(int* count) {
    if (count) *count = static_cast<int>(sizeof kCommands / sizeof kCommands[0]);
    return kCommands;
}

// The first row with the id wins. An id without a row gives null, which callers must test before
// reading flags.
const viewCommand* findSymbolCommand(UINT id) {
    for (const viewCommand& c : kCommands) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// True unless the row has cmdKeepsOperation and the action state is not 1. So 32904 cancels in
// state 1 but not in state 0, while 32873, without the flag, cancels in both, as does an id with
// no row.
bool symbolCommandCancels(UINT id, int actionState) {
    const viewCommand* c = findSymbolCommand(id);
    return !(c && (c->flags & cmdKeepsOperation) && actionState != 1);
}

bool symbolCommandUnscoped(UINT id) {
    // Answered before the lookup, so this id counts as unscoped whether or not it has a row.
    if (id == symcmd::quit) return true;
    const viewCommand* c = findSymbolCommand(id);
    return c && (c->flags & cmdNoScope);
}

// Rule 0 and unknown numbers reach the default branch and leave the look as constructed, so a row
// such as 33051 gets no decision here.
commandLook applySymbolRule(int rule, const symViewFacts& f) {
    commandLook l;
    const bool st = f.state;
    // "No AKO": a symbol is shown and it is not a kind of another.
    const bool noAko = st && f.symbol && !f.ako;
    switch (rule) {
    case 1: l.enabled = st; break;
    case 2: l.enabled = true; break;
    case 3: l.enabled = st && f.selected >= 2; break;
    case 4: l.enabled = anySelected(f) && noAko; break;
    case 5: l.enabled = st && f.pinTextOrAttribute; break;
    case 6: l.enabled = st && f.symbol && f.namedViews; break;
    case 7: l.enabled = noAko && f.canFlip; break;
    case 8: l.enabled = noAko && f.canRotate; break;
    case 9: l.enabled = st && f.symbol; break;
    case 10: l.enabled = noAko && f.clipboard > 0; break;
    case 11: l.enabled = st && f.deleted > 0; break;
    case 12: l.enabled = st && f.viewHistory; break;
    case 13: l.enabled = st && f.repeatCommand != 0; break;
    // The drawing commands stay available without a symbol: only a kind of another refuses them.
    case 14: l.enabled = !(st && f.symbol && f.ako); break;
    case 15: l.enabled = noAko && f.graphicsSelected; break;
    // The caption follows the kind: 1 gives the graphics wording, any other nonzero kind the text
    // wording. With kind 0 the item is disabled and its text stays unset.
    case 16:
        l.enabled = anySelected(f) && noAko && f.propertyKind != 0;
        if (l.enabled) l.text = f.propertyKind == 1 ? "Graphics Propert&ies..." : "Text Propert&ies...";
        break;
    default: break;
    }
    return l;
}

symViewFacts symFactsOf(symState* st) {
    symViewFacts f;
    // Read before the null test because the clipboard does not belong to a window; without a
    // window it is the only fact filled in.
    f.clipboard = theSymClipboard().count();
    if (!st) return f;
    f.state = true;
    f.actionState = st->actionState;
    f.symbol = st->symbol != nullptr;
    f.ako = st->symbol && st->symbol->isAko();
    f.namedViews = st->symbol && st->symbol->hasNamedViews();
    const symSelection& sel = st->selection;
    f.selected = sel.count();
    // The selection is asked about rotating, mirroring and its properties only when it holds
    // something; an empty one gives false, false and 0, which keeps rules 7, 8 and 16 disabled.
    f.canRotate = f.selected > 0 && sel.canRotate(st) != 0;
    f.canFlip = f.selected > 0 && sel.canMirror(st) != 0;
    f.propertyKind = f.selected > 0 ? sel.propertiesKind() : 0;
    f.pinTextOrAttribute = !sel.pins.empty() || !sel.attributes.empty();
    // Texts are graphics (a pin's name text among them).
    for (gprim* g : sel.graphics) f.pinTextOrAttribute = f.pinTextOrAttribute || dynamic_cast<text*>(g) != nullptr;
    f.graphicsSelected = !sel.graphics.empty();
    f.deleted = st->deleted.count();
    f.viewHistory = st->history.top() != nullptr;
    f.repeatCommand = st->toolCommand;
    return f;
}
