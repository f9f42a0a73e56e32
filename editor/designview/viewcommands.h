// The commands of a design's window: its table, one row per command of the row type both windows
// use (editor/commandframe/commandrow.h), and the routing around every command (the cancel of an
// operation in progress, the scope's before and after, Repeat). The menus, keys, bars, prompts and
// the window's handlers are made from the rows.
//
// The rules read a small value (`viewFacts`) gathered from the view, its editing window and its
// state, so that they can be tested over made-up states; `factsOfView` gathers it from a real
// window.
#pragma once

#include <string>
#include <vector>

#include "editor/commandframe/commandrow.h"
#include "platform/base/types.h"

class schWnd;

// What the update rules read. Counts and flags about the first selection set are precomputed.
struct viewFacts {
    bool window = false;        // the view has an editing window
    bool state = false;         // ... with a schematic editing state
    int actionState = 1;        // 1 = idle
    bool design = false;        // the state shows a design
    bool isRootDesign = true;   // the design shown is its hierarchy's root
    bool instanceMode = false;  // the design is in instance-editing mode
    int pageNumber = 0;
    int pageCount = 0;
    int currentStamp = 1;  // the current page's time stamps (1/1 without a page)
    int highestStamp = 1;
    std::string undoName;  // the names of the steps Undo and Redo would take back and bring back
    std::string redoName;
    int repeatCommand = 0;
    bool viewHistory = false;
    int hierLevel = 0;  // the window's hierarchy-level record's level (0: no record)
    bool clipboardFull = false;
    bool partBarVisible = false;
    int optParamMode = 0;
    // The first selection set.
    int selectedItems = 0;     // entries of the selected-items list
    int selectedSegments = 0;  // wire and bus segments
    bool boxValid = false;
    bool anyCanLabel = false;
    bool anyHasModel = false;
    bool anyStimulus = false;
    bool anySymbolNotBlock = false;
    bool anyBlock = false;
    bool anyNamedViews = false;  // a part whose symbol has named views
    bool anyCanRotate = false;
    bool anyCanMirror = false;
    // Display properties of every selected item: 0 some item has none or kinds differ,
    // 1 all graphic, 2 all text.
    int propertyKind = 0;
    // Configuration.
    std::string layoutCommand;  // "LARKSPANCMD"
    std::string layoutFormat = "LARKSPAN";
    bool biasOn = true;  // "BiasBackAnnotate"
    bool voltagesLayerVisible = false;
    bool currentsLayerVisible = false;
    int voltageAttrs = 0;  // selected items' attributes on the voltage layer, and how many are shown
    int voltageAttrsShown = 0;
    int currentAttrs = 0;
    int currentAttrsShown = 0;
};

// The update rules of a design's window, each a named predicate over the facts (viewcommands.cpp).
enum designRule : int {
    ruleNone,    // no rule: the frame layer's answer (enabled when someone has a body)
    ruleWindow,  // an editing window
    ruleAlways,
    ruleEditable,  // a state, not in instance-editing mode
    ruleUndo,
    ruleRedo,
    ruleIdleSelection,  // idle with anything selected
    ruleIdleItems,      // idle with selected items (segments alone do not count)
    rulePaste,
    ruleAreaBox,  // a selection box drawn
    ruleDelete,
    ruleLabel,
    ruleModel,
    ruleStimulus,
    ruleSymbol,
    ruleProperties,  // graphics or text properties, named after the selection's kind
    ruleViews,
    ruleBlock,
    ruleRotate,
    ruleFlip,
    ruleAlign,
    rulePlacePart,
    ruleRepeat,
    rulePreviousPage,
    ruleNextPage,
    ruleInstance,    // Edit Schematic Instance, checked in instance mode
    ruleDefinition,  // Edit Schematic Definition, checked out of it
    rulePush,
    rulePop,
    ruleTop,
    ruleZoomPrevious,
    ruleOptimizedParams,
    rulePackageDefinition,
    ruleLayout,     // a layout editor configured
    ruleRunLayout,  // ... named after the layout format
    ruleResultsEnable,
    ruleResultsOptions,
    ruleSelectedVoltages,
    ruleSelectedCurrents,
    ruleVoltageDisplay,
    ruleCurrentDisplay,
    ruleSelectAll,
    ruleCut,
    rulePinErc,  // a block or a part with a symbol selected
    designRuleCount
};

// Rule `rule` over the facts; ruleNone or an unknown number: enabled, nothing else set.
commandLook applyUpdateRule(int rule, const viewFacts& f);

// Edit > Undo's (Redo's) item text with the name of the step it takes back (brings back), when
// the step has one: "&Undo Move\tCtrl+Z".
std::string undoRedoText(bool undo, const std::string& stepName);

// The command of a design's window with this id, or null.
const viewCommand* findViewCommand(UINT id);
// Every command of the table, in menu order; `count` receives their number.
const viewCommand* viewCommandTable(int* count);

// The facts of a real editing window (null: none) and the program's configuration.
viewFacts factsOfView(schWnd* window);
// How often `factsOfView` has asked the members of a selection set (once for each change of the
// set or of its page, however many updates read the facts meanwhile).
int selectionFactsWalks();
