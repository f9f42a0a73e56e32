/*
 * Holds the command table of a symbol window, decides which commands are enabled, and connects
 * rows to the functions that do the work. A row names its rule by number; symFactsOf reads the
 * editing state into plain facts, and applySymbolRule hands them to the rule function at that
 * number, so the rules themselves touch neither state nor window. When a command runs, its body
 * fetches the window's state and passes it on. The row flags also answer whether a command ends a
 * running operation and whether it is unscoped. A new rule needs its value and its slot in kRules
 * at the same position.
 */
#include "editor/symbols/window/symbolcommands.h"

#include "editor/libraries/symlib.h"
#include "editor/model/text.h"
#include "editor/symbols/symchange.h"
#include "editor/symbols/symdrawcmds.h"
#include "editor/symbols/symeditcmds.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/symmodelcmds.h"
#include "editor/symbols/sympartcmds.h"
#include "editor/symbols/sympartedit.h"
#include "editor/symbols/sympkgcmds.h"
#include "editor/symbols/symprintcmds.h"
#include "editor/symbols/symstate.h"
#include "editor/symbols/symviewcmds.h"
#include "editor/symbols/window/symbolview.h"

namespace {

// Row bodies of the symbol editor, run with the window's state (null without one, which the
// symbol editor's commands take): `symBody<f, a...>` calls f(st, a...), `symRepeatBody<f>` calls
// f(st, repeat).
template <auto F, auto... Args>
void symBody(ui::View& view, UINT, int) {
    // The arguments after the state are fixed in the row: symBody<symZoomIn, 1> becomes
    // symZoomIn(st, 1). F is called as a function pointer, which carries no default arguments, so
    // a row has to spell out each parameter, as the nullptr in the symGetSymbol row does. What F
    // returns is dropped.
    F(symStateOf(view), Args...);
}
template <auto F>
void symRepeatBody(ui::View& view, UINT, int repeat) {
    // Passes on the number the view supplies, which the command reads in its own way: symZoomIn
    // with 1 zooms at once, with 0 in the idle state it waits for a point.
    F(symStateOf(view), repeat);
}

constexpr unsigned R = cmdRepeatable;
// Both bits together, set on the drawing rows, Paste, In and Out; a row with R alone is repeatable
// without being marked as aware of the repeat.
constexpr unsigned RA = cmdRepeatable | cmdRepeatAware;
// Read by symbolCommandCancels: the command leaves a running operation alone. Rotate, Flip, Redraw
// and the two centre zooms have it, so they can be used in the middle of one.
constexpr unsigned K = cmdKeepsOperation;
// Read by symbolCommandUnscoped; Close and Push carry it.
constexpr unsigned N = cmdNoScope;
// Set on the rows whose rule is symRuleNone: Export in the File menu, Display Preferences and Esc.
// For that rule applySymbolRule gives a default look and runs no check.
constexpr unsigned U = cmdNoUpdate;
constexpr unsigned X = symNoBody;

// The commands of a symbol window in menu order: number, rule, flags, menu place, text, prompt
// (null for the numbers the design window shares, whose prompts are that window's), then further
// keys, bar buttons and body where a command has them.
constexpr viewCommand kCommands[] = {
    // File
    viewCommand{symcmd::fileNew, symRuleAlways, 0, "File", "&New", "Create a new symbol library\nNew Library"}.onBar(
        barSymbol, 0, "page"),
    viewCommand{symcmd::fileOpen, symRuleAlways, 0, "File", "&Open...", "Open an existing symbol library\nOpen Library"}
        .onBar(barSymbol, 1, "folder-open"),
    viewCommand{symcmd::close, symRuleState, N, "File", "&Close", "Close the active symbol editor window"}.runs(
        symbody::close),
    viewCommand{symcmd::fileExport, symRuleNone, U, "File", "&Export", "Export Files"}.runs(symBody<symExportDxf>),
    viewCommand{symcmd::save, symRuleState, 0, "File", "&Save\tCtrl+S", "Save the active symbol library\nSave"}
        .onBar(barSymbol, 2, "save")
        .runs(symbody::save),
    viewCommand{symcmd::saveAs, symRuleState, 0, "File", "Save &As...", "Save the library under a new name"}.runs(
        symbody::saveAs),
    viewCommand{symcmd::filePrint, symRuleState, 0, "File", "&Print...", "Print the active symbol\nPrint"}.runs(
        symBody<symPrintSymbols>),
    viewCommand{symcmd::fileViewMessages, symRuleState, 0, "File", "&View Messages\tF10", "Display current errors"}
        .runs(symbody::viewMessages),
    // Edit
    viewCommand{symcmd::editUndelete, symRuleUndelete, R, "Edit", "&Undelete\tCtrl+U", "Restore deleted object(s)"}
        .alsoKeys("Alt+Back")
        .runs(symBody<symUndelete>),
    viewCommand{cmd::editCut, symRuleSelection, R, "Edit", "Cu&t\tCtrl+X", nullptr}
        .alsoKeys("Shift+Del")
        .runs(symbody::cut),
    viewCommand{cmd::editCopy, symRuleSelection, R, "Edit", "&Copy\tCtrl+C", nullptr}
        .alsoKeys("Ctrl+Ins")
        .runs(symBody<symCopySelection>),
    viewCommand{cmd::editPaste, symRulePaste, RA, "Edit", "&Paste\tCtrl+V", nullptr}.runs(symBody<symPaste>),
    viewCommand{cmd::editDelete, symRuleSelection, R, "Edit", "&Delete\tDEL", nullptr}.runs(
        symBody<symDeleteSelection>),
    viewCommand{symcmd::editChange, symRuleChange, R, "Edit", "C&hange...\tCtrl+H",
                "Edit selected pin(s), text, attribute(s)"}
        .runs(symBody<symEditChange>),
    viewCommand{symcmd::editPinType, symRuleState, R, "Edit", "Pin T&ype...\tCtrl+T",
                "Change the type of selected pin(s) or set default"}
        .runs(symBody<symChoosePinType>),
    viewCommand{symcmd::editModel, symRuleSymbol, 0, "Edit", "&Model...", "Edit the simulation model for this symbol"}
        .runs(symBody<symEditModel>),
    viewCommand{symcmd::editStimulus, symRuleSymbol, R, "Edit", "St&imulus", "Invoke the Stimulus Editor"}.runs(
        symBody<symEditStimulus>),
    viewCommand{symcmd::push, symRuleSymbol, N, "Edit", "Pu&sh...", "Edit the schematic this symbol represents"}.runs(
        symBody<symPushIntoSchematic>),
    viewCommand{symcmd::editSetSchematic, symRuleState, 0, "Edit", "S&et Schematic...",
                "Change the schematic name(s) for hierarchical symbol(s)"}
        .runs(symBody<symSetSchematic>),
    viewCommand{symcmd::editCheckSchematic, symRuleCheckSchematic, 0, "Edit", "Chec&k Schematic",
                "Check the pins against the schematic interface ports"}
        .runs(symBody<symCheckSchematic>),
    viewCommand{symcmd::rotate, symRuleRotate, R | K, "Edit", "R&otate\tCtrl+R", "Rotate the selected object(s)"}.runs(
        symBody<symRotateSelection>),
    viewCommand{symcmd::flip, symRuleFlip, R | K, "Edit", "&Flip\tCtrl+F", "Flip the selected object(s)"}.runs(
        symBody<symFlipSelection>),
    viewCommand{symcmd::editAlignHorizontal, symRuleAlign, R, "Edit", "Align &Horizontal",
                "Align the selected objects horizontally"}
        .runs(symbody::alignHorizontal),
    viewCommand{symcmd::editAlignVertical, symRuleAlign, R, "Edit", "Align &Vertical",
                "Align the selected objects vertically"}
        .runs(symbody::alignVertical),
    viewCommand{symcmd::editGraphicsProperties, symRuleProperties, R, "Edit", "&Graphics Properties...",
                "Edit the graphic properties of the selected objects."}
        .runs(symBody<symGraphicsProperties>),
    viewCommand{symcmd::editSendToBack, symRuleOrder, 0, "Edit", "Send to &Back",
                "Place selected Graphics at the very back\nSend to Back"}
        .runs(symBody<symSendToBack>),
    viewCommand{symcmd::editBringToFront, symRuleOrder, 0, "Edit", "Bring to Front",
                "Bring selected Graphics to the very front\nBring to Front"}
        .runs(symBody<symBringToFront>),
    // Graphics
    viewCommand{symcmd::graphicsArc, symRuleDraw, RA, "Graphics", "&Arc", "Draw an arc\nDraw Arc"}
        .onBar(barSymbol, 10, "arc")
        .runs(symRepeatBody<symDrawArc>),
    viewCommand{symcmd::graphicsBox, symRuleDraw, RA, "Graphics", "&Box", "Draw a box\nDraw Box"}
        .onBar(barSymbol, 11, "box")
        .runs(symRepeatBody<symDrawBox>),
    viewCommand{symcmd::graphicsCircle, symRuleDraw, RA, "Graphics", "&Circle", "Draw a circle\nDraw Circle"}
        .onBar(barSymbol, 12, "circle")
        .runs(symRepeatBody<symDrawCircle>),
    viewCommand{symcmd::graphicsPolyline, symRuleDraw, RA, "Graphics", "Poly&line", "Draw a polyline\nDraw Polyline"}
        .onBar(barSymbol, 13, "polyline")
        .runs(symRepeatBody<symDrawPolyline>),
    viewCommand{symcmd::graphicsPin, symRuleDraw, RA, "Graphics", "&Pin", "Add a pin\nDraw Pin"}
        .onBar(barSymbol, 14, "pin")
        .runs(symRepeatBody<symPlacePin>),
    viewCommand{symcmd::graphicsText, symRuleDraw, RA, "Graphics", "&Text...", "Draw text\nDraw Text"}
        .onBar(barSymbol, 15, "text")
        .runs(symRepeatBody<symPlaceText>),
    viewCommand{symcmd::insertPicture, symRuleDraw, RA, "Graphics", "&Insert Picture...",
                "Insert a Bitmap or Metafile\nInsert Picture"}
        .onBar(barSymbol, 16, "picture")
        .runs(symbody::insertPicture),
    viewCommand{symcmd::graphicsBbox, symRuleState, R, "Graphics", "BBo&x",
                "Change the bounding box of the symbol\nBounding Box"}
        .runs(symbody::boundingBox),
    viewCommand{symcmd::graphicsOrigin, symRuleState, R, "Graphics", "&Origin",
                "Change the origin of the symbol\nOrigin"}
        .runs(symbody::origin),
    viewCommand{symcmd::repeat, symRuleRepeat, 0, "Graphics", "R&epeat\tSpace",
                "Repeat the last operation\nRepeat Operation"}
        .runs(symbody::repeat),
    // Part
    viewCommand{symcmd::partSymbolWizard, symRuleState, 0, "Part", "Symbol &Wizard...",
                "Create a new symbol\nNew Symbol"}
        .onBar(barSymbol, 20, "symbol-wizard")
        .runs(symBody<symStartWizard>),
    viewCommand{symcmd::partNew, symRuleState, 0, "Part", "&New...", "Start a new symbol"}.runs(
        symBody<symNewSymbol, 1>),
    viewCommand{symcmd::partCopy, symRuleState, 0, "Part", "&Copy...", "Copy a symbol from a library"}.runs(
        symBody<symCopySymbol>),
    viewCommand{symcmd::partGet, symRuleState, 0, "Part", "&Get...\tCtrl+G", "Get a part from the library\nGet Part"}
        .onBar(barSymbol, 19, "part")
        .runs(symBody<symGetSymbol, nullptr>),
    viewCommand{symcmd::partRemove, symRuleState, 0, "Part", "&Remove...", "Delete symbol(s) from the current library"}
        .runs(symBody<symRemoveSymbols>),
    viewCommand{symcmd::partSaveToLibrary, symRuleState, 0, "Part", "Save to &Library...",
                "Save current symbol to library"}
        .runs(symBody<symSaveToLibrary>),
    viewCommand{symcmd::partAttributes, symRuleState, 0, "Part", "&Attributes...",
                "Edit symbol attributes\nEdit Attributes"}
        .onBar(barSymbol, 18, "attributes")
        .runs(symBody<symEditAttributes>),
    viewCommand{symcmd::partDefinition, symRuleState, 0, "Part", "&Definition...\tCtrl+D",
                "Change the part name, base part, or symbol type"}
        .runs(symBody<symEditDefinition>),
    viewCommand{symcmd::partPinList, symRuleState, 0, "Part", "&Pin List...\tCtrl+P", "Edit all pins on this symbol"}
        .runs(symBody<symEditPinList>),
    viewCommand{symcmd::partGetSymbolGraphics, symRuleState, 0, "Part", "Get &Symbol Graphics...",
                "Import graphics from existing symbol"}
        .runs(symBody<symMergeGraphics>),
    viewCommand{symcmd::partExport, symRuleState, R, "Part", "&Export...", "Write symbol definition(s) to a text file"}
        .runs(symBody<symExportSymbols>),
    viewCommand{symcmd::partImport, symRuleState, R, "Part", "&Import...", "Read symbol definition from a text file"}
        .runs(symBody<symImportSymbol>),
    // Packaging
    viewCommand{symcmd::packagingNew, symRuleState, 0, "Packaging", "&New...", "Create a new package definition"}.runs(
        symBody<symNewPackage, 1>),
    viewCommand{symcmd::packagingCopy, symRuleState, 0, "Packaging", "&Copy...",
                "Copy a package definition from a library"}
        .runs(symBody<symCopyPackage>),
    viewCommand{symcmd::packagingGet, symRuleState, 0, "Packaging", "&Get...",
                "Edit a package definition in this library"}
        .runs(symBody<symGetPackage>),
    viewCommand{symcmd::packagingRemove, symRuleState, 0, "Packaging", "&Remove...",
                "Delete package definition(s) from the current library"}
        .runs(symBody<symRemovePackages>),
    viewCommand{symcmd::packagingEdit, symRuleState, 0, "Packaging", "&Edit...\tCtrl+E",
                "Edit package information for the current symbol"}
        .runs(symBody<symEditPackage, nullptr>),
    viewCommand{symcmd::packagingConfigurePackageTypes, symRuleState, 0, "Packaging", "Configure &Package Types...",
                "Add to the list of known packages and group them"}
        .runs(symBody<symConfigurePackageTypes>),
    viewCommand{symcmd::packagingExport, symRuleState, R, "Packaging", "E&xport...",
                "Write package definition(s) to a text file"}
        .runs(symBody<symExportPackages>),
    viewCommand{symcmd::packagingImport, symRuleState, R, "Packaging", "&Import...",
                "Read package definition(s) from a text file"}
        .runs(symBody<symImportPackage>),
    // View
    viewCommand{symcmd::viewFit, symRuleState, 0, "View", "&Fit\tCtrl+N",
                "Zoom to show all graphics components\nZoom to Fit Symbol"}
        .onBar(barSymbol, 8, "zoom-fit")
        .runs(symRepeatBody<symViewFit>),
    viewCommand{cmd::viewIn, symRuleState, RA, "View", "&In\tCtrl+I", nullptr}.alsoKeys("Ctrl+Up").runs(
        symRepeatBody<symZoomIn>),
    viewCommand{cmd::viewOut, symRuleState, RA, "View", "&Out\tCtrl+O", nullptr}
        .alsoKeys("Ctrl+Down")
        .runs(symRepeatBody<symZoomOut>),
    viewCommand{cmd::viewArea, symRuleState, R, "View", "&Area\tCtrl+A", nullptr}
        .onBar(barSymbol, 7, "zoom-area")
        .runs(symRepeatBody<symZoomArea>),
    viewCommand{cmd::viewPrevious, symRuleZoomPrevious, R, "View", "&Previous", nullptr}.runs(
        symRepeatBody<symViewPrevious>),
    viewCommand{symcmd::viewEntireSymbol, symRuleState, R, "View", "&Entire Symbol", "Zoom to show the entire symbol"}
        .runs(symRepeatBody<symViewEntire>),
    viewCommand{symcmd::redraw, symRuleState, K, "View", "&Redraw\tCtrl+L",
                "Redraw the contents of the symbol editor window\nRedraw"}
        .onBar(barSymbol, 4, "redraw")
        .runs(symRepeatBody<symViewRedraw>),
    viewCommand{cmd::viewPanNewCenter, symRuleState, 0, "View", "Pan to New &Center", nullptr}.runs(
        symRepeatBody<symPanToCenter>),
    // Options
    viewCommand{symcmd::optionsDisplayOptions, symRuleState, 0, "Options", "&Display Options...",
                "Specify screen display options"}
        .runs(symbody::displayOptions),
    viewCommand{symcmd::optionsAutoRepeat, symRuleState, 0, "Options", "Auto-&Repeat...",
                "Control automatic spacing of duplicate objects"}
        .runs(symbody::autoRepeat),
    viewCommand{symcmd::displayPreferences, symRuleNone, U, "Options", "D&isplay Preferences...", nullptr}.runs(
        symbody::displayPreferences),
    viewCommand{symcmd::optionsPanAndZoom, symRuleState, 0, "Options", "Pan && &Zoom...",
                "Specify pan and zoom settings"}
        .runs(symbody::panZoom),
    // Window, the toolbar's centre zooms, Esc and the window close without a handler
    viewCommand{symcmd::newSchematicWindow, symRuleAlways, 0, "Window", "&New Schematic Window",
                "Create a new schematic window"}
        .runs(symbody::newSchematicWindow),
    viewCommand{symcmd::zoomInCentre, symRuleState, R | K, nullptr, nullptr, "Zooms in about center of symbol\nZoom in"}
        .onBar(barSymbol, 5, "zoom-in")
        .runs(symBody<symZoomIn, 1>),
    viewCommand{symcmd::zoomOutCentre, symRuleState, R | K, nullptr, nullptr,
                "Zooms out about center of symbol\nZoom out"}
        .onBar(barSymbol, 6, "zoom-out")
        .runs(symBody<symZoomOut, 1>),
    viewCommand{symcmd::cancel, symRuleNone, U, nullptr, nullptr, nullptr}.alsoKeys("Esc").runs(symbody::cancel),
    {symcmd::closeWindow, symRuleState, 0, nullptr, nullptr, "Close the active window",
     "not available: File > Close closes the window"},
};

// Does not look at f.state; the rules that use it add noAko, which does.
bool anySelected(const symViewFacts& f) { return f.selected > 0; }

// The update rules, each named for what it answers. "No AKO": a symbol is shown and it is not a
// kind of another.
bool noAko(const symViewFacts& f) { return f.state && f.symbol && !f.ako; }

// Enough for commands that need a window's editing state but no symbol, such as Save or the Part
// menu's New and Get.
commandLook state(const symViewFacts& f) { return enabledIf(f.state); }
// For commands that make sense without an editing state, such as opening a library or a new
// schematic window.
commandLook always(const symViewFacts&) { return enabledIf(true); }
// Lining up needs a second object to line up with, so one selected object leaves the command
// disabled. A kind of another symbol is not refused here.
commandLook align(const symViewFacts& f) { return enabledIf(f.state && f.selected >= 2); }
// Cut, Copy and Delete share this rule, so a symbol that is a kind of another refuses even Copy.
commandLook selection(const symViewFacts& f) { return enabledIf(anySelected(f) && noAko(f)); }
// There is no noAko here: a selected pin, text or attribute is enough, so these can be changed on
// a symbol that is a kind of another.
commandLook change(const symViewFacts& f) { return enabledIf(f.state && f.pinTextOrAttribute); }
commandLook checkSchematic(const symViewFacts& f) { return enabledIf(f.state && f.symbol && f.namedViews); }
// canFlip is already false for an empty selection, so no count is tested here; the same holds for
// canRotate in the next rule.
commandLook flip(const symViewFacts& f) { return enabledIf(noAko(f) && f.canFlip); }
commandLook rotate(const symViewFacts& f) { return enabledIf(noAko(f) && f.canRotate); }
commandLook symbol(const symViewFacts& f) { return enabledIf(f.state && f.symbol); }
// The clipboard count is filled in even without a state, so it is noAko that keeps Paste disabled
// in that case.
commandLook paste(const symViewFacts& f) { return enabledIf(noAko(f) && f.clipboard > 0); }
commandLook undelete(const symViewFacts& f) { return enabledIf(f.state && f.deleted > 0); }
// Disabled until a zoom has put a view in the history, and again once Previous has taken the last
// one out.
commandLook zoomPrevious(const symViewFacts& f) { return enabledIf(f.state && f.viewHistory); }
// 0 means that the state holds no command to repeat.
commandLook repeat(const symViewFacts& f) { return enabledIf(f.state && f.repeatCommand != 0); }
// The drawing commands stay available without a symbol: only a kind of another refuses them.
commandLook draw(const symViewFacts& f) { return enabledIf(!(f.state && f.symbol && f.ako)); }
// Back and front order concerns graphics, so a selection of pins or attributes alone does not
// enable it; texts count as graphics.
commandLook order(const symViewFacts& f) { return enabledIf(noAko(f) && f.graphicsSelected); }
commandLook properties(const symViewFacts& f) {
    // Kind 0 disables the command, and it is also what symFactsOf stores for an empty selection.
    commandLook l = enabledIf(anySelected(f) && noAko(f) && f.propertyKind != 0);
    // Kind 1 names the entry for graphics, a different non-zero kind names it for texts. The &
    // marks the menu's access key. A disabled entry leaves l.text as enabledIf set it.
    if (l.enabled) l.text = f.propertyKind == 1 ? "Graphics Propert&ies..." : "Text Propert&ies...";
    return l;
}

// The rules by their names' values.
using ruleFn = commandLook (*)(const symViewFacts&);
// The rule number is the index, so the order here must follow the symRule values: slot 0 is null
// for symRuleNone, slot 1 is state, slot 3 is align. A value added in the middle without its
// function shifts the later rules, and one added at the end without a function leaves a null slot
// that applySymbolRule would call.
constexpr ruleFn kRules[symbolRuleCount] = {nullptr,        state,  always, align,  selection, change,
                                            checkSchematic, flip,   rotate, symbol, paste,     undelete,
                                            zoomPrevious,   repeat, draw,   order,  properties};

}  // namespace

// The count comes from the array itself, so adding a row needs no change here. The pointer refers
// to static data that lasts for the whole run and is not the caller's to free; count may be null.
const viewCommand* symbolCommandTable(int* count) {
    if (count) *count = static_cast<int>(sizeof kCommands / sizeof kCommands[0]);
    return kCommands;
}

// Gives null for a number that no row has; the two functions after it rely on that and test for
// it.
const viewCommand* findSymbolCommand(UINT id) {
    return findInTable(kCommands, static_cast<int>(sizeof kCommands / sizeof kCommands[0]), id);
}

// Answers true unless three things hold together: the number has a row, the row has K, and an
// operation is running (a state other than 1). Rotate in state 8 therefore gives false and the
// reshape goes on; Rotate in state 1, Save in any state and an unknown number give true.
bool symbolCommandCancels(UINT id, int actionState) {
    const viewCommand* c = findSymbolCommand(id);
    return !(c && (c->flags & cmdKeepsOperation) && actionState != 1);
}

bool symbolCommandUnscoped(UINT id) {
    // The quit number has no row in the table, so the flag lookup could not find it and it is
    // answered by hand.
    if (id == symcmd::quit) return true;
    const viewCommand* c = findSymbolCommand(id);
    return c && (c->flags & cmdNoScope);
}

commandLook applySymbolRule(int rule, const symViewFacts& f) {
    // Both bounds are needed before indexing: symRuleNone has a null slot, and a number from
    // symbolRuleCount up lies past the array. Such numbers get a default commandLook instead of a
    // call.
    if (rule <= symRuleNone || rule >= symbolRuleCount) return commandLook{};
    return kRules[rule](f);
}

// Takes a snapshot for the rules to judge by. It does not follow later edits, so it has to be
// taken again after the state changes.
symViewFacts symFactsOf(symState* st) {
    symViewFacts f;
    // Read before the null check because the clipboard is shared and does not belong to one state.
    f.clipboard = theSymClipboard().count();
    // Without a state the remaining facts keep their defaults, and f.state is not set, so the
    // rules that require it refuse.
    if (!st) return f;
    f.state = true;
    f.actionState = st->actionState;
    f.symbol = st->symbol != nullptr;
    // The symbol is tested first because a state can have none; isAko and hasNamedViews are then
    // not called and both facts are false.
    f.ako = st->symbol && st->symbol->isAko();
    f.namedViews = st->symbol && st->symbol->hasNamedViews();
    const symSelection& sel = st->selection;
    f.selected = sel.count();
    // The count is tested first so that an empty selection gives false whatever canRotate answers
    // for one; the != 0 turns its number into a yes or no.
    f.canRotate = f.selected > 0 && sel.canRotate(st) != 0;
    f.canFlip = f.selected > 0 && sel.canMirror(st) != 0;
    f.propertyKind = f.selected > 0 ? sel.propertiesKind() : 0;
    // Starts with pins and attributes; the loop then adds texts, found by their type among the
    // graphics. A selection of one rectangle leaves it false, a rectangle together with a text
    // makes it true.
    f.pinTextOrAttribute = !sel.pins.empty() || !sel.attributes.empty();
    // Texts are graphics (a pin's name text among them).
    for (gprim* g : sel.graphics) f.pinTextOrAttribute = f.pinTextOrAttribute || dynamic_cast<text*>(g) != nullptr;
    f.graphicsSelected = !sel.graphics.empty();
    f.deleted = st->deleted.count();
    f.viewHistory = st->history.top() != nullptr;
    f.repeatCommand = st->toolCommand;
    return f;
}
