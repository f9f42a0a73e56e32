/*
 * Decides when the commands of a design's window are offered and how they run. `factsOfView` takes
 * a snapshot of the settings, window, page and selection, and `applyUpdateRule` turns a rule
 * number from the command table and that snapshot into enabled state, check mark and text without
 * touching the window. The router reads the flags of the same table: `route` brackets the dispatch
 * with the scope hooks, and a handler has to call `bodyDone` during the dispatch for the closing
 * hook to hear that a repeatable body ran.
 */
#include "editor/app/viewcommands.h"
#include "editor/app/editcommands.h"

#include <strings.h>

#include "editor/document/hierstate.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/schitem.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"

namespace {

constexpr unsigned R = cmdRepeatable;
// Both bits are needed: `bodyDone` tests only cmdRepeatable, so cmdRepeatAware alone would never
// record a run.
constexpr unsigned RA = cmdRepeatable | cmdRepeatAware;
constexpr unsigned K = cmdKeepsOperation;
constexpr unsigned N = cmdNoScope;
// In the table this goes with rule 0, which has no case in `applyUpdateRule`.
constexpr unsigned U = cmdNoUpdate;

// The commands of a design's window in menu order, with their update rules.
constexpr viewCommand kCommands[] = {
    // File
    {4104, 2, 0}, {4106, 1, 0}, {4107, 1, 0}, {4113, 1, 0}, {4114, 2, 0}, {33015, 1, 0}, {57603, 1, 0},
    {57604, 1, 0}, {57607, 0, U},
    // Edit
    {57643, 4, R}, {57644, 5, R}, {57635, 42, R}, {57634, 7, R}, {57637, 8, RA}, {4357, 9, 0}, {4358, 10, R},
    {57642, 41, 0}, {32972, 6, R}, {4360, 11, R}, {4361, 12, R}, {4372, 13, R}, {4362, 14, 0}, {4373, 15, 0},
    {4370, 16, R}, {4369, 17, R}, {4363, 18, R | K}, {4364, 19, R | K}, {4365, 20, R}, {4366, 20, R},
    {57641, 3, R}, {57636, 1, RA},
    // Draw
    {4609, 22, 0}, {4610, 21, R}, {4612, 3, RA}, {4613, 3, RA}, {4616, 3, RA}, {33054, 3, RA}, {4617, 3, RA},
    {4618, 3, RA}, {4619, 3, RA}, {4611, 3, RA}, {33055, 3, RA}, {33063, 3, RA}, {4614, 3, 0}, {4615, 3, RA},
    // Navigate
    {4865, 23, 0}, {4866, 24, 0}, {4867, 1, 0}, {4868, 1, 0}, {4869, 1, 0}, {4870, 1, 0}, {4871, 1, 0},
    {4876, 25, 0}, {4877, 26, 0}, {4872, 27, 0}, {4873, 28, N}, {4874, 29, N}, {4875, 1, 0},
    // View
    {5121, 1, 0}, {5122, 1, RA}, {5123, 1, RA}, {5124, 1, RA}, {5125, 30, RA}, {5126, 1, RA}, {5128, 1, K},
    {5129, 1, 0},
    // Options
    {5377, 1, 0}, {5378, 1, 0}, {5380, 1, 0}, {5381, 1, 0}, {5384, 1, 0}, {33060, 0, U}, {5388, 1, 0},
    {5389, 1, 0}, {5387, 1, 0}, {33077, 0, U},
    // Analysis
    {5633, 1, 0}, {5634, 1, 0}, {33017, 1, 0}, {5636, 1, 0}, {5637, 1, 0}, {5638, 1, 0}, {5640, 1, 0},
    {5641, 1, 0}, {5643, 1, 0}, {5644, 1, 0}, {33072, 35, 0}, {33043, 37, 0}, {33044, 38, 0}, {33045, 39, 0},
    {33046, 40, 0}, {33047, 36, 0},
    // Tools
    {32849, 1, 0}, {32850, 33, 0}, {32851, 34, 0}, {32852, 33, 0}, {33018, 33, 0}, {32853, 33, 0},
    {32854, 33, 0}, {32855, 32, 0}, {33022, 33, 0}, {32856, 1, 0}, {32857, 1, 0}, {32858, 1, 0},
    {32859, 1, 0}, {32860, 31, 0}, {33019, 1, 0}, {33020, 1, 0}, {33021, 1, 0}, {33049, 0, U}, {33078, 0, U},
    // Markers
    {32861, 1, R}, {32862, 1, R}, {32863, 1, R}, {32864, 1, RA}, {32865, 1, 0}, {32866, 1, 0}, {32867, 1, R},
    // Window, toolbar-only and menu-less commands
    {57648, 0, U | N}, {33008, 1, 0}, {33009, 1, 0}, {33010, 1, R | K}, {33011, 1, R | K}, {5383, 1, 0},
    {57610, 0, U}, {33073, 0, U}, {57602, 0, U | N}, {33012, 0, U | N},
};

// State 1 means no mouse operation is under way; without an editing state this is false whatever
// actionState holds.
bool idle(const viewFacts& f) { return f.state && f.actionState == 1; }
bool anySelected(const viewFacts& f) { return f.selectedItems + f.selectedSegments > 0; }

}  // namespace

// The table is static, so the pointer stays valid for the whole run and the caller frees nothing;
// `count` may be null.
const viewCommand* viewCommandTable(int* count) {
    if (count) *count = static_cast<int>(sizeof kCommands / sizeof kCommands[0]);
    return kCommands;
}

// Null for a number outside the table, which `route` and `bodyDone` both accept; if a number stood
// in two rows, the first would win.
const viewCommand* findViewCommand(UINT id) {
    for (const viewCommand& c : kCommands) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// Works from the facts alone. A rule number without a case returns the look as constructed.
commandLook applyUpdateRule(int rule, const viewFacts& f) {
    commandLook l;
    const bool st = f.state;
    // False without an editing state, so `!inst` on its own does not prove there is one; rules
    // that enable on it also test `st` or `idle`.
    const bool inst = st && f.instanceMode;
    const bool layout = !f.layoutCommand.empty() && f.window;
    switch (rule) {
    case 1: l.enabled = f.window; break;
    case 2: l.enabled = true; break;
    case 3: l.enabled = st && !inst; break;
    // Rules 4 and 5 are the two ends of the page's stamps: at stamp 1 of 3 only rule 5 enables, at
    // 2 both do, at 3 only rule 4.
    case 4: l.enabled = st && f.currentStamp > 1; break;
    case 5: l.enabled = st && f.currentStamp < f.highestStamp; break;
    case 6: l.enabled = idle(f) && anySelected(f); break;
    case 7: l.enabled = idle(f) && f.selectedItems > 0; break;
    case 8: l.enabled = idle(f) && f.clipboardFull && !inst; break;
    case 9: l.enabled = st && f.boxValid; break;
    case 10: l.enabled = idle(f) && anySelected(f) && !inst; break;
    case 11: l.enabled = idle(f) && f.anyCanLabel && !inst; break;
    case 12: l.enabled = idle(f) && f.anyHasModel; break;
    case 13: l.enabled = st && f.anyStimulus && !inst; break;
    case 14: l.enabled = st && f.anySymbolNotBlock; break;
    case 15:
        l.enabled = st && anySelected(f) && !inst && f.propertyKind != 0;
        // The text is replaced only while the command is enabled; kind 1 gives the graphics
        // wording, any other nonzero kind the text wording.
        if (l.enabled) l.text = f.propertyKind == 1 ? "Graphics Propert&ies..." : "Text Propert&ies...";
        break;
    case 16: l.enabled = idle(f) && (f.anyBlock || f.anyNamedViews); break;
    case 17: l.enabled = st && f.anyBlock; break;
    case 18: l.enabled = st && f.anyCanRotate && !inst; break;
    case 19: l.enabled = st && f.anyCanMirror && !inst; break;
    // Items and segments count together, so one item and one wire segment already make the two
    // that are needed.
    case 20: l.enabled = st && f.selectedItems + f.selectedSegments >= 2 && !inst; break;
    case 21: l.enabled = st && !inst && f.partBarVisible; break;
    case 22: l.enabled = st && f.repeatCommand != 0; break;
    case 23: l.enabled = st && f.design && f.pageNumber > 1; break;
    case 24: l.enabled = st && f.design && f.pageNumber < f.pageCount; break;
    case 25:
        l.enabled = st && f.design && !f.isRootDesign && f.hierLevel > 0;
        // Rules 25 and 26 mark opposite modes: this one is checked in instance mode, and only
        // below the root design.
        l.check = l.enabled && inst ? 1 : 0;
        break;
    case 26:
        l.enabled = f.window;
        // A window without an editing state counts as not in instance mode, so it gets the mark
        // too.
        l.check = f.window && !inst ? 1 : 0;
        break;
    case 27: l.enabled = f.anyBlock || f.anyNamedViews; break;
    // Needs no editing state: `factsOfView` reads the level from the window's record before it
    // looks for a state.
    case 28: l.enabled = f.hierLevel > 0; break;
    case 29: l.enabled = st && f.design && !f.isRootDesign; break;
    case 30: l.enabled = st && f.viewHistory; break;
    case 31:
        l.enabled = f.window;
        l.check = f.optParamMode != 0 ? 1 : 0;
        break;
    case 32: l.enabled = idle(f) && anySelected(f); break;
    case 33: l.enabled = layout; break;
    case 34:
        l.enabled = layout;
        // The format is compared without regard to case, and the text changes even when the
        // command is greyed.
        if (strcasecmp(f.layoutFormat.c_str(), "LARKSPAN") == 0) l.text = "&Run Larkspan";
        break;
    case 35:
        l.enabled = st;
        l.check = f.biasOn ? 1 : 0;
        break;
    case 36: l.enabled = st && f.biasOn; break;
    case 37:
    case 38: {
        const bool visible = rule == 37 ? f.voltagesLayerVisible : f.currentsLayerVisible;
        const int count = rule == 37 ? f.voltageAttrs : f.currentAttrs;
        const int shown = rule == 37 ? f.voltageAttrsShown : f.currentAttrsShown;
        // Requiring a count above 0 keeps a page without such attributes from being checked
        // because 0 equals 0.
        l.enabled = f.biasOn && st && visible && count > 0;
        // Checked only when every attribute is shown: 3 of 4 leaves it unchecked, 4 of 4 checks
        // it.
        l.check = l.enabled && shown == count ? 1 : 0;
        break;
    }
    case 39:
    case 40: {
        const bool visible = rule == 39 ? f.voltagesLayerVisible : f.currentsLayerVisible;
        // Layer visibility decides only the mark here; unlike rules 37 and 38, the command stays
        // enabled while its layer is hidden.
        l.enabled = f.biasOn && st;
        l.check = l.enabled && visible ? 1 : 0;
        break;
    }
    case 41: l.enabled = st; break;
    case 42: l.enabled = idle(f) && f.selectedItems > 0 && !inst; break;
    default: break;
    }
    return l;
}

bool commandRouter::route(UINT id, int actionState, commandScopeHooks& scope, const std::function<bool(UINT)>& dispatch) {
    const viewCommand* c = findViewCommand(id);
    // Neither hook is called on this path, and `bodyRan_` keeps its value from the previous
    // command.
    if (c && (c->flags & cmdNoScope)) return dispatch(id);
    // An operation under way is cancelled first, unless the command acts on it (a part being
    // placed is rotated, the view zoomed around a drag).
    const bool cancel = !(c && (c->flags & cmdKeepsOperation) && actionState != 1);
    // With cmdKeepsOperation and state 2 nothing is cancelled; in state 1, without the flag, or
    // for a number outside the table, `cancel` is true.
    scope.before(cancel);
    // Cleared before the dispatch, since `bodyDone` sets it from inside; otherwise an earlier
    // command's run would be reported for this one.
    bodyRan_ = 0;
    const bool handled = dispatch(id);
    // Called even when nobody handled the command, so each `before` is paired with an `after`.
    scope.after(bodyRan_ != 0, id);
    return handled;
}

void commandRouter::bodyDone(UINT id) {
    const viewCommand* c = findViewCommand(id);
    // Returning here leaves a pending repeat flag set, so a command that is not repeatable does
    // not end a repeat.
    if (!c || !(c->flags & cmdRepeatable)) return;
    bodyRan_ = 1;
    repeatFlag_ = 0;
}

bool commandRouter::repeat(int repeatCommand, const std::function<void(UINT)>& post) {
    // Repeat itself is refused as the command to repeat, since it would only post itself again.
    if (repeatCommand == 0 || repeatCommand == static_cast<int>(kRepeatCommand)) return false;
    // Set before posting, so the body sees the flag even if `post` runs the command at once; it
    // lasts until `bodyDone` of a repeatable command.
    repeatFlag_ = 1;
    post(static_cast<UINT>(repeatCommand));
    return true;
}

// Fills the facts in stages and returns early when the window or its editing state is absent;
// later facts then keep their defaults.
viewFacts factsOfView(schWnd* window) {
    viewFacts f;
    // The settings are read first because they hold without a window.
    f.layoutCommand = cfg_LARKSPANCMD.value;
    f.layoutFormat = cfg_LAYOUTFORMAT.value;
    f.biasOn = cfg_BiasBackAnnotate.value != 0;
    if (!window) return f;
    f.window = true;
    if (window->windowRecord) f.hierLevel = window->windowRecord->level;
    // Only a window of kind 0 that has its actions is asked for a schematic state.
    schState* st = window->kind == 0 && window->actions() ? window->schematicEditState() : nullptr;
    if (!st) return f;
    f.state = true;
    f.actionState = st->actionState;
    f.repeatCommand = st->toolCommand;
    f.viewHistory = st->history.top() != nullptr;
    if (st->design) {
        f.design = true;
        // A design without a recorded root counts as its own root.
        f.isRootDesign = !st->rootDesign || st->rootDesign == st->design;
        f.instanceMode = st->design->instanceEdit != 0;
        f.pageNumber = st->pageNumber;
        f.pageCount = st->design->pageCount();
    }
    // Tested apart from the design, so either one can be present without the other.
    if (st->pg) {
        f.currentStamp = st->pg->currentStamp;
        f.highestStamp = st->pg->highestStamp;
    }
    // Paste is offered while the program's clipboard set holds copies.
    f.clipboardFull = clipboardSet().count() > 0;
    const ::selection& sel = st->first;
    f.boxValid = sel.boxValid != 0;
    list2pIter it(&sel.items);
    for (void* e = it.first(); e; e = it.next()) {
        auto* item = static_cast<schitem*>(e);
        // Counts the entries of the item list only; `selectedSegments` is a separate fact that the
        // rules add to it.
        ++f.selectedItems;
        f.anyBlock = f.anyBlock || item->isBlock();
        f.anyCanRotate = f.anyCanRotate || item->canRotate();
        f.anyCanMirror = f.anyCanMirror || item->canMirror();
        f.anySymbolNotBlock = f.anySymbolNotBlock || (item->symbolDef() && !item->isBlock());
        f.anyHasModel = f.anyHasModel || item->findAttribute("MODEL") != nullptr;
        char text[64], type[64];
        int width = 0;
        // Only the sign of the result matters and both buffers are discarded; once one item has a
        // stimulus, the rest are not asked.
        f.anyStimulus = f.anyStimulus || item->stimulusInfo(text, sizeof text, &width, type, sizeof type) > 0;
        // Wires and buses (through a segment), ports and markers carry a label.
        f.anyCanLabel = f.anyCanLabel || dynamic_cast<segment*>(item) || dynamic_cast<port*>(item) ||
                        dynamic_cast<marker*>(item);
    }
    return f;
}
