// The commands of a symbol library's window: which update rule answers each command's enabled and
// text state, which commands are repeatable or repeat-aware, which run without the command bracket
// and which let a running mode go on, and the ones whose bodies the program does not have yet
// (they stay disabled whatever their rule says).
//
// The rules read a small value (`symViewFacts`) gathered from the window's symbol-editor state, so
// that they can be tested over made-up states; `symFactsOf` gathers it from a real state.
#pragma once

#include "editor/commandframe/commandrow.h"

class symState;

// What the symbol window's update rules read.
struct symViewFacts {
    bool state = false;   // the window has a symbol-editor state
    int actionState = 1;  // 1 = idle
    bool symbol = false;  // a symbol is on the drawing area
    bool ako = false;     // ... and it is a kind of another symbol
    int selected = 0;     // objects of the selection
    bool canRotate = false;
    bool canFlip = false;
    // Display properties of the selection: 0 none or mixed, 1 all graphic, 2 all text.
    int propertyKind = 0;
    bool pinTextOrAttribute = false;  // a pin, text or attribute is selected
    bool namedViews = false;          // the symbol has a named view
    int clipboard = 0;                // objects on the symbol clipboard
    int deleted = 0;                  // objects kept for Undelete
    bool viewHistory = false;
    int repeatCommand = 0;
    bool graphicsSelected = false;
};

// The update rules of the symbol window, each a named predicate over the facts.
enum symbolRule : int {
    symRuleNone,   // no rule: the frame layer's answer
    symRuleState,  // a symbol-editor state
    symRuleAlways,
    symRuleAlign,           // two objects or more selected
    symRuleSelection,       // something selected of a symbol that is not a kind of another
    symRuleChange,          // a pin, text or attribute selected
    symRuleCheckSchematic,  // the symbol has named views
    symRuleFlip,
    symRuleRotate,
    symRuleSymbol,  // a symbol on the drawing area
    symRulePaste,
    symRuleUndelete,
    symRuleZoomPrevious,
    symRuleRepeat,
    symRuleDraw,   // anything but a kind of another symbol
    symRuleOrder,  // graphics selected (Send to Back, Bring to Front)
    symRuleProperties,
    symbolRuleCount
};

// Rule `rule` over the facts; symRuleNone or an unknown number: enabled, nothing else set.
commandLook applySymbolRule(int rule, const symViewFacts& f);

// Flags of the symbol table besides those of `viewCommandFlags`.
enum symCommandFlags : unsigned {
    symNoBody = 64,  // the program has no body for it yet: always disabled
};

// The command of a symbol window with this id, or null.
const viewCommand* findSymbolCommand(UINT id);
// Every command of the table, in menu order; `count` receives their number.
const viewCommand* symbolCommandTable(int* count);
// Whether a command runs inside the bracket with the running operation cancelled first: Rotate,
// Flip, the centre zooms and Redraw leave a running operation alone.
bool symbolCommandCancels(UINT id, int actionState);
// Whether the view runs the command through the frame layer alone, without the bracket.
bool symbolCommandUnscoped(UINT id);

// The facts of a real symbol-editor state (null: none).
symViewFacts symFactsOf(symState* st);
