/*
 * Holds the table of commands a design's window offers and works out how each one looks at a given
 * moment: enabled, greyed with a reason, checked or renamed. A table row names a rule by number;
 * factsOfView reads the window, its page and its selection into one viewFacts value, and
 * applyUpdateRule hands that value to the rule's function, which answers with a commandLook. The
 * rules read nothing but the facts, so a new condition needs a field filled in factsOfView before
 * a rule can test it. The questions put to the selected items are the costly part, so their
 * answers are kept in function statics under a key of set, page and revisions, and asked again
 * when that key changes.
 */
#include "editor/designview/viewcommands.h"
#include "editor/designview/analysis/boardcommands.h"
#include "editor/designview/commandbodies.h"
#include "editor/designview/designcommands.h"
#include "editor/designview/draw/drawcommands.h"
#include "editor/designview/edit/editcommands.h"
#include "editor/designview/designpageview.h"
#include "editor/designview/file/filecommands.h"
#include "editor/designview/item/itemcommands.h"
#include "editor/designview/options/optionbodies.h"
#include "editor/designview/analysis/ostlecommand.h"
#include "editor/designview/options/pagesetupbodies.h"
#include "editor/designview/part/partcommands.h"
#include "editor/designview/file/printing.h"
#include "editor/designview/draw/recentparts.h"

#include <strings.h>

#include <cctype>
#include <initializer_list>

#include "editor/document/hierstate.h"
#include "editor/document/schematic.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/libraries/symlib.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/schitem.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/base/winmsg.h"

namespace {

// One-letter names keep the table rows narrow. A row joins flags with |, as rotate and flip do
// with R | K, and passes 0 when it has none.
constexpr unsigned R = cmdRepeatable;
// Sets both repeat bits at once, for rows whose command is repeatable and also repeat-aware; a row
// with plain R has just the first bit.
constexpr unsigned RA = cmdRepeatable | cmdRepeatAware;
// Carried by commands that make sense in the middle of an operation: rotate, flip, redraw and the
// two zooms about the centre. The rules of rotate and flip match this by not testing for an
// operation under way.
constexpr unsigned K = cmdKeepsOperation;
// Carried by pop and top, which move to another level of the hierarchy, and by the commands that
// open or close windows.
constexpr unsigned N = cmdNoScope;
// The rows with this flag are the same rows that name ruleNone, for which applyUpdateRule has no
// function to call. Keep the two together when adding a row.
constexpr unsigned U = cmdNoUpdate;

// The popup of the results shown on the schematic, inside Analysis.
constexpr const char* kResults = "Analysis > Display Results on Schematic";

// Why a command is greyed that the program has no body for yet.
constexpr const char* kNotYet = "not available in this version";

// Update and Ctrl+F12 do nothing in a design's window (Ctrl+F12 cancels the operation under way
// through the scope, as every command does).
void doesNothing(ui::View&, UINT, int) {}

// The commands of a design's window in menu order: number, rule, flags, menu place, text, prompt,
// then further keys, bar buttons and body where a command has them.
constexpr viewCommand kCommands[] = {
    // File
    {cmd::fileEditLibrary, ruleAlways, 0, "File", "Edit &Library", "Invoke the Symbol Editor"},
    viewCommand{cmd::fileSymbolize, ruleWindow, 0, "File", "S&ymbolize...",
                "Converts the active schematic into a symbol"}
        .runs(designbody::symbolize),
    viewCommand{cmd::fileViewMessages, ruleWindow, 0, "File", "&View Messages\tF10", "Show the current error list"}
        .runs(designbody::viewMessages),
    viewCommand{cmd::fileReports, ruleWindow, 0, "File", "&Reports...", "Create a Bill of Materials report"}.runs(
        boardbody::reports),
    viewCommand{cmd::fileImport, ruleAlways, 0, "File", "&Import...", nullptr}.runs(filebody::import),
    viewCommand{cmd::fileExport, ruleWindow, 0, "File", "&Export...", "Export schematic in DXF file format."}.runs(
        filebody::exportDxf),
    viewCommand{cmd::fileSave, ruleWindow, 0, "File", "&Save\tCtrl+S", "Save the active schematic\nSave"}
        .onBar(barStandard, 2, "save")
        .runs(filebody::save),
    viewCommand{cmd::fileSaveAs, ruleWindow, 0, "File", "Save &As...",
                "Save the active schematic with a new name\nSave As"}
        .runs(filebody::saveAs),
    viewCommand{cmd::filePrint, ruleNone, U, "File", "&Print...", "Print the active document\nPrint"}.runs(
        filebody::print),
    // Edit
    viewCommand{cmd::editUndo, ruleUndo, R, "Edit", "&Undo\tCtrl+Z", "Undoes the last action\nUndo"}
        .onBar(barStandard, 8, "undo")
        .runs(stateBody<editUndo>),
    viewCommand{cmd::editRedo, ruleRedo, R, "Edit", "&Redo\tCtrl+Y", "Redoes the previously undone action\nRedo"}
        .onBar(barStandard, 9, "redo")
        .runs(stateBody<editRedo>),
    viewCommand{cmd::editCut, ruleCut, R, "Edit", "Cu&t\tCtrl+X", "Cut the selection and put it on the Clipboard\nCut"}
        .alsoKeys("Shift+Del")
        .onBar(barStandard, 4, "cut")
        .runs(stateBody<editCut>),
    viewCommand{cmd::editCopy, ruleIdleItems, R, "Edit", "&Copy\tCtrl+C",
                "Copy the selection and put it in the Clipboard\nCopy"}
        .alsoKeys("Ctrl+Ins")
        .onBar(barStandard, 5, "copy")
        .runs(stateBody<editCopy>),
    viewCommand{cmd::editPaste, rulePaste, RA, "Edit", "&Paste\tCtrl+V", "Insert Clipboard contents\nPaste"}
        .alsoKeys("Shift+Ins")
        .onBar(barStandard, 6, "paste")
        .runs(repeatBody<editPaste>),
    viewCommand{cmd::editCopyToClipboard, ruleAreaBox, 0, "Edit", "Copy to Clipboard",
                "Copy selected area to clipboard"}
        .runs(stateBody<editCopyToClipboard>),
    viewCommand{cmd::editDelete, ruleDelete, R, "Edit", "&Delete\tDEL", "Delete selected item(s)"}.runs(
        stateBody<editDelete>),
    viewCommand{cmd::editSelectAll, ruleSelectAll, 0, "Edit", "Select All", "Select the entire document\nSelect All"}
        .runs(stateBody<editSelectAll>),
    viewCommand{cmd::editAttributes, ruleIdleSelection, R, "Edit", "&Attributes...", "Edit Attributes\nEdit Attributes"}
        .onBar(barDrawing, 7, "attributes")
        .runs(stateBody<editSelectionAttributes>),
    viewCommand{cmd::editLabel, ruleLabel, R, "Edit", "&Label...\tCtrl+E", "Edit the label of selected item(s)"}.runs(
        stateBody<editLabel>),
    viewCommand{cmd::editModel, ruleModel, R, "Edit", "&Model...", "Edit the simulation model"}.runs(
        stateBody<editPartModel>),
    viewCommand{cmd::editStimulus, ruleStimulus, R, "Edit", "&Stimulus", "Edit stimulus definition"}.runs(
        stateBody<editPartStimulus>),
    viewCommand{cmd::editSymbol, ruleSymbol, 0, "Edit", "S&ymbol",
                "Invoke the Symbol Editor on the selected symbol\nSymbol Editor"}
        .runs(stateBody<editPartSymbol>),
    viewCommand{cmd::editGraphicsProperties, ruleProperties, 0, "Edit", "&Graphics Properties...",
                "Edit Graphics or Text Properties"}
        .runs(stateBody<editGraphicsProperties>),
    viewCommand{cmd::editViews, ruleViews, R, "Edit", "Vie&ws...", "Display or change the view for the block or symbol"}
        .runs(stateBody<editViews>),
    viewCommand{cmd::editPinErc, rulePinErc, R, "Edit", "P&in ERC...",
                "Change the electrical types of a block's pins, or show those of a part's symbol"}
        .runs(stateBody<editPinErc>),
    viewCommand{cmd::editConvertBlock, ruleBlock, R, "Edit", "Convert &Block...", "Convert a block to a symbol"}.runs(
        stateBody<editConvertBlock>),
    viewCommand{cmd::editRotate, ruleRotate, R | K, "Edit", "R&otate\tCtrl+R", "Rotate the selected item(s)"}.runs(
        stateBody<editRotate>),
    viewCommand{cmd::editFlip, ruleFlip, R | K, "Edit", "&Flip\tCtrl+F", "Flip the selected item(s)"}.runs(
        stateBody<editFlip>),
    viewCommand{cmd::editAlignHorizontal, ruleAlign, R, "Edit", "Align &Horizontal",
                "Align selected items horizontally"}
        .runs(stateBody<editAlign, 0>),
    viewCommand{cmd::editAlignVertical, ruleAlign, R, "Edit", "Align &Vertical", "Align selected items vertically"}
        .runs(stateBody<editAlign, 1>),
    viewCommand{cmd::editReplace, ruleEditable, R, "Edit", "R&eplace...", "Replace selected part(s) with other parts"}
        .runs(stateBody<editReplace>),
    viewCommand{cmd::editFind, ruleWindow, RA, "Edit", "Fi&nd...", "Find and select parts, wires, busses"}.runs(
        findBody),
    // Draw
    viewCommand{cmd::drawRepeat, ruleRepeat, 0, "Draw", "R&epeat\tSpace", "Repeat last operation"}.runs(
        designPageView::repeatLastBody),
    viewCommand{cmd::drawPlacePart, rulePlacePart, R, "Draw", "&Place Part\tCtrl+P",
                "Place instance of current part\nPlace Part"}
        .runs(repeatBody<drawPlacePart>),
    viewCommand{cmd::drawWire, ruleEditable, RA, "Draw", "&Wire\tCtrl+W", "Draw a new wire\nDraw Wire"}
        .onBar(barDrawing, 0, "wire")
        .runs(designPageView::drawWithCursor),
    viewCommand{cmd::drawBus, ruleEditable, RA, "Draw", "&Bus\tCtrl+B", "Draw a new bus\nDraw Bus"}
        .onBar(barDrawing, 1, "bus")
        .runs(designPageView::drawWithCursor),
    viewCommand{cmd::drawBlock, ruleEditable, RA, "Draw", "Bloc&k", "Draw a new block\nDraw Block"}
        .onBar(barDrawing, 2, "block")
        .runs(repeatBody<drawBlock>),
    viewCommand{cmd::drawArc, ruleEditable, RA, "Draw", "&Arc", "Draw a new arc\nDraw Arc"}
        .onBar(barGraphics, 0, "arc")
        .runs(drawModeBody),
    viewCommand{cmd::drawCircle, ruleEditable, RA, "Draw", "&Circle", "Draw a new circle\nDraw Circle"}
        .onBar(barGraphics, 1, "circle")
        .runs(drawModeBody),
    viewCommand{cmd::drawBox, ruleEditable, RA, "Draw", "Bo&x", "Draw a new box\nDraw Box"}
        .onBar(barGraphics, 2, "box")
        .runs(drawModeBody),
    viewCommand{cmd::drawPolyline, ruleEditable, RA, "Draw", "P&olyline", "Draw a new polyline\nDraw Polyline"}
        .onBar(barGraphics, 3, "polyline")
        .runs(drawModeBody),
    viewCommand{cmd::drawText, ruleEditable, RA, "Draw", "&Text...\tCtrl+T", "Draw text\nDraw Text"}
        .onBar(barGraphics, 4, "text")
        .runs(repeatBody<drawText>),
    viewCommand{cmd::drawTextBox, ruleEditable, RA, "Draw", "Text Bo&x", "Draw text box\nDraw Text Box"}
        .onBar(barGraphics, 5, "text-box")
        .runs(drawModeBody),
    viewCommand{cmd::drawInsertPicture, ruleEditable, RA, "Draw", "&Insert Picture...",
                "Insert a Picture (Bitmap or Metafile)\nInsert Picture"}
        .onBar(barGraphics, 6, "picture")
        .runs(optbody::insertPicture),
    viewCommand{cmd::drawGetNewPart, ruleEditable, 0, "Draw", "&Get New Part...\tCtrl+G",
                "Select a part to draw from the part list\nGet New Part"}
        .onBar(barDrawing, 3, "part")
        .runs(getNewPartBody),
    viewCommand{cmd::drawRewire, ruleEditable, RA, "Draw", "&Rewire\tCtrl+D", "Reroute the selected wire"}.runs(
        designPageView::drawWithCursor),
    // Navigate
    viewCommand{cmd::navigatePreviousPage, rulePreviousPage, 0, "Navigate", "&Previous Page",
                "Display the previous page"}
        .runs(designbody::previousPage),
    viewCommand{cmd::navigateNextPage, ruleNextPage, 0, "Navigate", "&Next Page", "Display the next page"}.runs(
        designbody::nextPage),
    viewCommand{cmd::navigateSelectPage, ruleWindow, 0, "Navigate", "&Select Page...",
                "Select a page to display in the active window"}
        .runs(designbody::selectPage),
    viewCommand{cmd::navigateCreatePage, ruleWindow, 0, "Navigate", "&Create Page...", "Create a new page"}.runs(
        designbody::createPage),
    viewCommand{cmd::navigateDeletePage, ruleWindow, 0, "Navigate", "&Delete Page", "Delete the currently active page"}
        .runs(designbody::deletePage),
    viewCommand{cmd::navigateCopyPage, ruleWindow, 0, "Navigate", "Cop&y Page...", "Copy page(s) from a schematic"}
        .runs(designbody::copyPage),
    viewCommand{cmd::navigateEditPageInfo, ruleWindow, 0, "Navigate", "&Edit Page Info...", "Change the page title"}
        .runs(designbody::editPageInfo),
    viewCommand{cmd::navigateEditSchematicInstance, ruleInstance, 0, "Navigate", "Edit Schematic &Instance",
                "Change attributes for the specific instance of the subschematic"}
        .runs(designbody::editInstance),
    viewCommand{cmd::navigateEditSchematicDefinition, ruleDefinition, 0, "Navigate", "Edit Schematic De&finition",
                "Edit the subschematic (affects all instances of this subschematic)"}
        .runs(designbody::editDefinition),
    viewCommand{cmd::navigatePush, rulePush, 0, "Navigate", "P&ush\tF2", "Push into a symbol or block"}.runs(
        designbody::push),
    viewCommand{cmd::navigatePop, rulePop, N, "Navigate", "P&op\tF3", "Pop up one level"}.runs(designbody::pop),
    viewCommand{cmd::navigateTop, ruleTop, N, "Navigate", "&Top", "Pops up to the top schematic"}.runs(designbody::top),
    viewCommand{cmd::navigateWhere, ruleWindow, 0, "Navigate", "&Where", "Show the current hierarchical path"}.runs(
        designbody::where),
    // View
    viewCommand{cmd::viewFit, ruleWindow, 0, "View", "&Fit\tCtrl+N",
                "Zoom to show all items on the page\nZoom to Fit Page"}
        .onBar(barStandard, 15, "zoom-fit")
        .runs(stateBody<zoomToFit, 0, 0>),
    viewCommand{cmd::viewIn, ruleWindow, RA, "View", "&In\tCtrl+I", "Zoom in on the specified point\nZoom In"}
        .alsoKeys("Ctrl+Up")
        .runs(repeatBody<viewZoomInOut, 1, 0>),
    viewCommand{cmd::viewOut, ruleWindow, RA, "View", "&Out\tCtrl+O", "Zoom out centered on specified point\nZoom Out"}
        .alsoKeys("Ctrl+Down")
        .runs(repeatBody<viewZoomInOut, 0, 0>),
    viewCommand{cmd::viewArea, ruleWindow, RA, "View", "&Area\tCtrl+A", "Zoom in on selected area\nZoom Area"}.runs(
        stateBody<viewArea>),
    viewCommand{cmd::viewPrevious, ruleZoomPrevious, RA, "View", "&Previous", "Zoom to the previous zoomed area"}.runs(
        stateBody<viewPrevious>),
    viewCommand{cmd::viewEntirePage, ruleWindow, RA, "View", "&Entire Page", "Zoom to show the entire page"}.runs(
        stateBody<viewEntirePage>),
    viewCommand{cmd::viewRedraw, ruleWindow, K, "View", "&Redraw\tCtrl+L", "Redraws the active schematic page\nRedraw"}
        .onBar(barStandard, 16, "redraw")
        .runs(stateBody<drawRedraw>),
    viewCommand{cmd::viewPanNewCenter, ruleWindow, 0, "View", "Pan - New &Center",
                "Pan so that the selected point is the new center"}
        .runs(stateBody<viewPan>),
    // Options
    viewCommand{cmd::optionsDisplayOptions, ruleWindow, 0, "Options", "&Display Options...",
                "Specify the screen display options"}
        .runs(optbody::displayOptions),
    viewCommand{cmd::optionsPageSize, ruleWindow, 0, "Options", "&Page Size...",
                "Change the page size for the active schematic window"}
        .runs(optbody::pageSize),
    viewCommand{cmd::optionsAutoRepeat, ruleWindow, 0, "Options", "Auto-&Repeat...",
                "Control automatic new instance spacing"}
        .runs(optbody::autoRepeat),
    viewCommand{cmd::optionsAutoNaming, ruleWindow, 0, "Options", "Auto-&Naming...",
                "Control automatic assignment of ref. designators or labels"}
        .runs(optbody::autoNaming),
    viewCommand{cmd::optionsEditorConfiguration, ruleWindow, 0, "Options", "&Editor Configuration...",
                "Control symbol libraries, paths, defaults, etc."}
        .runs(optbody::editorConfiguration),
    viewCommand{cmd::optionsDisplayPreferences, ruleNone, U, "Options", "D&isplay Preferences...",
                "Set up preferences for display layers. "}
        .runs(optbody::displayPreferences),
    viewCommand{cmd::optionsPanAndZoom, ruleWindow, 0, "Options", "Pan && &Zoom...", "Control pan and zoom settings"}
        .runs(optbody::panZoom),
    viewCommand{cmd::optionsRestrictedOperations, ruleWindow, 0, "Options", "Restricted Operations...",
                "Control restricted operations"}
        .runs(optbody::restrictedOperations),
    viewCommand{cmd::optionsTranslators, ruleWindow, 0, "Options", "&Translators...",
                "Specify which view to use for each type of netlister"}
        .runs(optbody::translators),
    viewCommand{cmd::optionsNetlistSetting, ruleNone, U, "Options", "Netlist &Setting...", "Set netlist format"}.runs(
        optbody::netlistSetting),
    // Analysis
    viewCommand{cmd::analysisElectricalRuleCheck, ruleWindow, 0, "Analysis", "&Electrical Rule Check",
                "Performs an Electrical Rule Check"}
        .runs(designbody::electricalRuleCheck),
    viewCommand{cmd::analysisCreateNetlist, ruleWindow, 0, "Analysis", "&Create Netlist", "Create a simulation netlist"}
        .runs(designbody::createNetlist),
    viewCommand{cmd::analysisEditStimuli, ruleWindow, 0, "Analysis", "Edit Stimuli",
                "Edit stimuli at all system inputs."}
        .runs(designbody::editStimuli),
    viewCommand{cmd::analysisSetup, ruleWindow, 0, "Analysis", "Se&tup...",
                "Set up the simulation analyses for the active schematic\nSetup Analysis"}
        .onBar(barDrawing, 10, "setup")
        .onBar(barSimulation, 0, "setup")
        .runs(designbody::setup),
    viewCommand{cmd::analysisLibraryAndIncludeFiles, ruleWindow, 0, "Analysis", "&Library and Include Files...",
                "Specifies simulation libraries and include files"}
        .runs(designbody::libraryAndIncludeFiles),
    viewCommand{cmd::analysisSimulate, ruleWindow, 0, "Analysis", "&Simulate\tF11",
                "Simulate the active schematic\nSimulate"}
        .onBar(barDrawing, 11, "simulate")
        .onBar(barSimulation, 1, "simulate")
        .runs(designbody::simulate),
    viewCommand{cmd::analysisOstleSetup, ruleWindow, 0, "Analysis", "Ostle Setup...",
                "Control the interactions with Ostle"}
        .runs(optbody::ostleSetup),
    viewCommand{cmd::analysisRunOstle, ruleWindow, 0, "Analysis", "Run Ostle\tF12",
                "Invoke Ostle to view simulation results"}
        .runs(designbody::runOstle),
    viewCommand{cmd::analysisExamineNetlist, ruleWindow, 0, "Analysis", "Examine &Netlist",
                "Display the simulation netlist"}
        .runs(designbody::examineNetlist),
    viewCommand{cmd::analysisExamineOutput, ruleWindow, 0, "Analysis", "Examine &Output",
                "Display the simulation output file"}
        .runs(designbody::examineOutput),
    viewCommand{cmd::resultsEnable, ruleResultsEnable, 0, kResults, "Enable",
                "Enable display of bias inforation\nEnable display of bias information"}
        .runs(optbody::resultsEnable),
    viewCommand{cmd::resultsShowHideSelectedVoltages, ruleSelectedVoltages, 0, kResults, "Show/Hide Selected Voltages",
                "Toggle Voltage Bias Point value for current selection\nShow/Hide Voltage on Selected Net(s)"}
        .runs(optbody::selectedVoltages),
    viewCommand{cmd::resultsShowHideSelectedCurrents, ruleSelectedCurrents, 0, kResults, "Show/Hide Selected Currents",
                "Toggle Current Bias Point value for current selection\nShow/Hide Currents on Selected Part(s)"}
        .runs(optbody::selectedCurrents),
    viewCommand{cmd::resultsEnableVoltageDisplay, ruleVoltageDisplay, 0, kResults, "Enable Voltage Display",
                "Enable display of bias voltages\nEnable Bias Voltage Display"}
        .runs(optbody::voltageDisplay),
    viewCommand{cmd::resultsEnableCurrentDisplay, ruleCurrentDisplay, 0, kResults, "Enable Current Display",
                "Enable display of bias currents\nEnable Bias Current Display"}
        .runs(optbody::currentDisplay),
    viewCommand{cmd::resultsDisplayOptions, ruleResultsOptions, 0, kResults, "Display Options...",
                "Edit the Bias Point Data Display options\nOptions for Bias Point Data"}
        .alsoKeys("Ctrl+Shift+C")
        .runs(optbody::resultsOptions),
    // Tools
    viewCommand{cmd::toolsPackage, ruleWindow, 0, "Tools", "&Package...",
                "Package and/or annotate the active schematic"}
        .runs(boardbody::package),
    viewCommand{cmd::toolsCreateLayoutNetlist, ruleLayout, 0, "Tools", "&Create Layout Netlist",
                "Create a layout netlist"}
        .runs(boardbody::layoutNetlist),
    viewCommand{cmd::toolsRunLayoutEditor, ruleRunLayout, 0, "Tools", "&Run Layout Editor",
                "Invoke the configured layout editor"}
        .runs(designbody::runLayoutEditor),
    viewCommand{cmd::toolsBackAnnotate, ruleLayout, 0, "Tools", "&Back Annotate...",
                "Update schematic with backward ECO from the layout editor"}
        .runs(boardbody::backAnnotate),
    viewCommand{cmd::toolsBrowseBackAnnotationLog, ruleLayout, 0, "Tools", "Browse Back Annotation &Log",
                "Browse the log of back annotation changes that have been applied to this schematic."}
        .runs(designbody::browseBackAnnotationLog),
    viewCommand{cmd::toolsConfigureLayoutEditor, ruleWindow, 0, "Tools", "Configure Layout &Editor...",
                "Change the layout editor setup"}
        .runs(boardbody::configureLayout),
    viewCommand{cmd::toolsBrowseNetlist, ruleLayout, 0, "Tools", "Browse &Netlist", "Display the layout netlist"}.runs(
        boardbody::browseNetlist),
    viewCommand{cmd::toolsViewPackageDefinition, rulePackageDefinition, 0, "Tools", "&View Package Definition...",
                "Display the package definition of the selected item(s)"}
        .runs(boardbody::viewPackageDefinition),
    viewCommand{cmd::toolsHighlightInLayout, ruleLayout, 0, nullptr, nullptr,
                "Highlight the specified signal or component in Larkspan."}
        .alsoKeys("Ctrl+K")
        .runs(boardbody::highlight),
    viewCommand{cmd::toolsCreateSubcircuit, ruleWindow, 0, "Tools", "Create &Subcircuit",
                "Create a subcircuit from the active schematic"}
        .runs(designbody::createSubcircuit),
    viewCommand{cmd::toolsRunTessary, ruleWindow, 0, "Tools", "Run Tessary...",
                "Set up and invoke Tessary (signal integrity analysis)"}
        .runs(boardbody::runTessary),
    viewCommand{cmd::toolsRunMorik, ruleWindow, 0, "Tools", "Run Morik", "Invoke Morik (PLD synthesis)"}.runs(
        boardbody::runMorik),
    viewCommand{cmd::toolsRunOptimizer, ruleWindow, 0, "Tools", "Run &Optimizer",
                "Invoke the Kelbor Optimizer (analog optimization)"}
        .runs(boardbody::runOptimizer),
    viewCommand{cmd::toolsUseOptimizedParams, ruleOptimizedParams, 0, "Tools", "&Use Optimized Params",
                "Control use of optimized vs. initial parameters"}
        .runs(boardbody::useOptimizedParams),
    viewCommand{cmd::toolsRunXactstep, ruleWindow, 0, "Tools", "Run &XACTstep", "Xilinx setup."}.runs(
        boardbody::runXactstep),
    viewCommand{cmd::toolsCreateAllXnf, ruleWindow, 0, "Tools", "Create &All XNF", "Generate the .xnf file(s)."}.runs(
        boardbody::createAllXnf),
    viewCommand{cmd::toolsFindXilinxNet, ruleWindow, 0, "Tools", "&Find Xilinx Net...",
                "Find and highlight the specified Xilinx net."}
        .runs(boardbody::findXilinxNet),
    viewCommand{cmd::toolsFpgaSettings, ruleNone, U, "Tools", "FP&GA Settings...", "Sets the FPGA simulation settings"}
        .runs(boardbody::fpgaSettings),
    viewCommand{cmd::toolsCreateLvsNetlist, ruleNone, U, "Tools", "Create L&VS Netlist", "Create LVS netlist"}.runs(
        designbody::createLvsNetlist),
    // Markers
    viewCommand{cmd::markersMarkVoltageLevel, ruleWindow, R, "Markers", "Mark &Voltage/Level\tCtrl+M",
                "Place voltage/digital level marker(s).\nVoltage/Level Marker"}
        .onBar(barSimulation, 5, "voltage-marker")
        .runs(repeatBody<markerPlace, 0>),
    viewCommand{cmd::markersMarkVoltageDifferential, ruleWindow, R, "Markers", "Mark Voltage &Differential",
                "Place voltage differential marker(s)"}
        .runs(repeatBody<markerPlace, 1>),
    viewCommand{cmd::markersMarkCurrentIntoPin, ruleWindow, R, "Markers", "Mark &Current into Pin",
                "Place marker(s) showing current into a pin.\nCurrent Marker"}
        .onBar(barSimulation, 6, "current-marker")
        .runs(repeatBody<markerPlace, 2>),
    viewCommand{cmd::markersMarkAdvanced, ruleWindow, RA, "Markers", "Mark &Advanced...",
                "Place marker(s) for advanced functions"}
        .runs(repeatBody<markerAdvanced>),
    viewCommand{cmd::markersClearAll, ruleWindow, 0, "Markers", "C&lear All",
                "Delete all markers on all pages of current schematic"}
        .runs(stateBody<markerClearAll>),
    viewCommand{cmd::markersShowAll, ruleWindow, 0, "Markers", "&Show All",
                "Display traces in Ostle for all markers in the schematic/subdraftworks"}
        .runs(stateBody<markerShowAll>),
    viewCommand{cmd::markersShowSelected, ruleWindow, R, "Markers", "S&how Selected",
                "Display trace in Ostle for all selected markers"}
        .runs(stateBody<markerShowSelected>),
    // Window, toolbar-only and menu-less commands
    {cmd::windowNew, ruleNone, U | N, "Window", "&New", "Open another window for the active schematic\nNew Window"},
    viewCommand{cmd::editSymbolBar, ruleWindow, 0, nullptr, nullptr, "Invoke the Symbol Editor\nEdit Symbol"}
        .onBar(barDrawing, 8, "symbol")
        .runs(stateBody<fileEditSymbol>),
    viewCommand{cmd::printBar, ruleWindow, 0, nullptr, nullptr, "Prints the active schematic\nPrint"}
        .onBar(barStandard, 11, "print")
        .runs(filebody::printCurrent),
    viewCommand{cmd::zoomInCentre, ruleWindow, R | K, nullptr, nullptr, "Zooms in about center of schematic\nZoom In"}
        .onBar(barStandard, 13, "zoom-in")
        .runs(repeatBody<viewZoomInOut, 1, 1>),
    viewCommand{cmd::zoomOutCentre, ruleWindow, R | K, nullptr, nullptr,
                "Zoom out about center of schematic\n Zoom Out"}
        .onBar(barStandard, 14, "zoom-out")
        .runs(repeatBody<viewZoomInOut, 0, 1>),
    {cmd::optionsDisplayAndPrint, ruleWindow, 0, nullptr, nullptr, "Control display and print of text or components",
     kNotYet},
    viewCommand{cmd::update, ruleNone, U, nullptr, nullptr, "Update the container to show any changes\nUpdate"}.runs(
        doesNothing),
    viewCommand{cmd::nothing, ruleNone, U, nullptr, nullptr, nullptr}.alsoKeys("Ctrl+F12").runs(doesNothing),
    viewCommand{cmd::fileClose, ruleNone, U | N, nullptr, nullptr, nullptr}.runs(designbody::close),
    {cmd::fileCloseAll, ruleNone, U | N, nullptr, nullptr, nullptr, kNotYet},
};

bool idle(const viewFacts& f) { return f.state && f.actionState == 1; }
// Items and segments are counted in separate fields, so the sum is tested: either one above zero
// makes a selection.
bool anySelected(const viewFacts& f) { return f.selectedItems + f.selectedSegments > 0; }

// The update rules, each named for what it answers.
bool inst(const viewFacts& f) { return f.state && f.instanceMode; }
bool layout(const viewFacts& f) { return !f.layoutCommand.empty() && f.window; }

// Why a command is greyed, as its button's tooltip says it.
constexpr const char* kNoWindow = "No schematic window is active";
// Used for two cases: a window that gives no schematic state, and a state that has no design
// behind it.
constexpr const char* kNoSchematic = "The window shows no schematic page";
// Given while actionState is anything but 1, the value the rules take as no operation under way.
constexpr const char* kBusy = "An operation is under way: finish it or press Esc";
// Given by the rules whose command would change the drawing itself, which is held back while one
// instance of a schematic is being edited.
constexpr const char* kInstance = "The schematic is open for instance editing";
// Also stands in for a rule's own wording when the selection is empty, through selectionLacks, so
// the user is not told that a kind is missing from a selection that does not exist.
constexpr const char* kNothingSelected = "Nothing is selected";
// Shared by the rules of the results popup that depend on the bias display being switched on.
constexpr const char* kResultsOff = "Results on the schematic are not enabled";

// One reason a command is greyed: whether it holds, and what the user is told.
struct greyedIf {
    // Worked out when the reason is built, not when unless comes to it.
    bool holds;
    // Points at text the struct does not own. The rules pass string literals and constants, which
    // last as long as the program; a temporary string's text would dangle.
    const char* why;
};

// Greyed for the first reason that holds, enabled when none does.
commandLook unless(std::initializer_list<greyedIf> reasons) {
    // The order of the list is the order of importance: when several reasons hold, the user is
    // told the first. Rules therefore put the broad reasons, such as no window, before the narrow
    // ones. The whole list is built before this loop starts, so every condition is evaluated even
    // when an earlier one holds, and none may rely on an earlier one having failed.
    for (const greyedIf& r : reasons) {
        if (!r.holds) continue;
        // Starts from the plain disabled look and adds the reason, so text and check keep what
        // enabledIf gives them; a rule that wants either sets it on the returned value.
        commandLook l = enabledIf(false);
        l.why = r.why;
        return l;
    }
    // Reached for an empty list too, which would mean a command with nothing to grey it.
    return enabledIf(true);
}

// The reasons most rules start with: a window, a schematic in it, and for an edit of the items
// no operation under way and no instance editing.
greyedIf noWindow(const viewFacts& f) { return {!f.window, kNoWindow}; }
// One condition with two explanations: a missing state is put down to the missing window when
// there is none, and otherwise to what the window shows. Rules that begin with this need no
// separate noWindow.
greyedIf noSchematic(const viewFacts& f) { return {!f.state, f.window ? kNoSchematic : kNoWindow}; }
// Needs a state as well, so that without a schematic the command is not reported as busy;
// noSchematic gives the fitting reason there.
greyedIf busy(const viewFacts& f) { return {f.state && f.actionState != 1, kBusy}; }
// Holds only with a schematic state, since inst asks for one. A rule that leaves this reason out
// stays available during instance editing, as model and views do.
greyedIf instanceEdit(const viewFacts& f) { return {inst(f), kInstance}; }
// For rules that accept a selection of any kind; those that need a certain kind of item use
// selectionLacks.
greyedIf nothingSelected(const viewFacts& f) { return {!anySelected(f), kNothingSelected}; }
// The selection has nothing the command works on: nothing at all, or nothing of its kind.
greyedIf selectionLacks(const viewFacts& f, bool has, const char* why) {
    // The caller's text is used when something is selected but not of the right kind. With a
    // resistor selected, Convert Block says no block is selected; with nothing selected it says
    // that nothing is.
    return {!has, anySelected(f) ? why : kNothingSelected};
}

// Asks for a window of any kind, with or without a schematic page, so the bodies of commands under
// this rule cannot count on a schematic state from the rule alone.
commandLook window(const viewFacts& f) { return unless({noWindow(f)}); }
// For commands that work with no window open, such as importing or starting the Symbol Editor; the
// facts are not looked at.
commandLook always(const viewFacts&) { return enabledIf(true); }
// Does not test for an operation under way, so the drawing commands stay enabled during one and
// the user can go straight from one tool to the next.
commandLook editable(const viewFacts& f) { return unless({noSchematic(f), instanceEdit(f)}); }
// Stamp 1 is the lowest, the page before its first step. With a current stamp of 1 and a highest
// of 4, undo is greyed and redo enabled; at 3 of 4 both are enabled.
commandLook undo(const viewFacts& f) { return unless({noSchematic(f), {f.currentStamp <= 1, "Nothing to undo"}}); }
commandLook redo(const viewFacts& f) {
    // The current stamp equals the highest when no undone step lies ahead, so at 4 of 4 there is
    // nothing to redo.
    return unless({noSchematic(f), {f.currentStamp >= f.highestStamp, "Nothing to redo"}});
}
// Leaves out instanceEdit, so attributes can be opened while an instance is being edited.
commandLook idleSelection(const viewFacts& f) { return unless({noSchematic(f), busy(f), nothingSelected(f)}); }
commandLook idleItems(const viewFacts& f) {
    // The item count is tested after nothingSelected because an empty selection has no items
    // either, and would otherwise be described as wire segments. Copy changes nothing on the page,
    // so unlike cut this rule has no instance editing reason.
    return unless(
        {noSchematic(f), busy(f), nothingSelected(f), {f.selectedItems <= 0, "Only wire segments are selected"}});
}
commandLook paste(const viewFacts& f) {
    // The clipboard is judged by the program's own set of copies, as factsOfView fills
    // clipboardFull, and not by the system Clipboard's contents.
    return unless(
        {noSchematic(f), busy(f), {!f.clipboardFull, "The Clipboard holds nothing to paste"}, instanceEdit(f)});
}
// Depends on a boxed area and not on selected items, so an area with nothing in it can still be
// copied as a picture of the page.
commandLook areaBox(const viewFacts& f) { return unless({noSchematic(f), {!f.boxValid, "No area is boxed"}}); }
commandLook deleteSelection(const viewFacts& f) {
    // The same as idleSelection with instance editing added, because deleting alters the schematic
    // that all instances share.
    return unless({noSchematic(f), busy(f), nothingSelected(f), instanceEdit(f)});
}
commandLook label(const viewFacts& f) {
    // One selected item that takes a label is enough; walkSelection counts wires and buses through
    // their segments, ports and markers.
    return unless(
        {noSchematic(f), busy(f), selectionLacks(f, f.anyCanLabel, "Nothing selected takes a label"), instanceEdit(f)});
}
commandLook model(const viewFacts& f) {
    // Goes by an attribute named MODEL on at least one selected item. Instance editing does not
    // grey it.
    return unless({noSchematic(f), busy(f), selectionLacks(f, f.anyHasModel, "No selected part has a model")});
}
commandLook stimulus(const viewFacts& f) {
    // Has no busy reason, unlike label and model, so it stays available during an operation when a
    // stimulus is selected.
    return unless(
        {noSchematic(f), selectionLacks(f, f.anyStimulus, "No selected part is a stimulus"), instanceEdit(f)});
}
commandLook symbol(const viewFacts& f) {
    // Blocks are excluded from the fact it tests, so a selection of blocks alone greys the command
    // even though a block may have a symbol definition.
    return unless({noSchematic(f), selectionLacks(f, f.anySymbolNotBlock, "No part with a symbol is selected")});
}
commandLook properties(const viewFacts& f) {
    // The look is kept in a variable because an enabled command also gets a text that says which
    // of the two dialogs it will open.
    commandLook l = unless({noSchematic(f),
                            nothingSelected(f),
                            instanceEdit(f),
                            {f.propertyKind == 0, "The selection holds no graphics or text of one kind"}});
    // Enabled rules out kind 0, which leaves 1 for shapes and 2 for texts. A greyed command gets
    // no text here and so is not renamed to suit a selection it cannot edit.
    if (l.enabled) l.text = f.propertyKind == 1 ? "Graphics Propert&ies..." : "Text Propert&ies...";
    return l;
}
commandLook views(const viewFacts& f) {
    // The fact for named views leaves blocks out, so blocks are asked for separately; either one
    // will do.
    return unless({noSchematic(f), busy(f),
                   selectionLacks(f, f.anyBlock || f.anyNamedViews, "No block or part with views is selected")});
}
commandLook pinErc(const viewFacts& f) {
    // Takes blocks and parts alike, matching the two uses of the command: changing a block's pins
    // and showing those of a part's symbol.
    return unless({noSchematic(f), busy(f),
                   selectionLacks(f, f.anyBlock || f.anySymbolNotBlock, "No block or part is selected")});
}
commandLook block(const viewFacts& f) {
    // Asks for at least one block and not for blocks alone, so a mixed selection passes and the
    // body has to cope with the other items.
    return unless({noSchematic(f), selectionLacks(f, f.anyBlock, "No block is selected")});
}
commandLook rotate(const viewFacts& f) {
    // Leaves out busy on purpose with the K flag of its table row: items can be turned while they
    // are being placed or moved. Adding busy here would grey the command at just that time.
    return unless({noSchematic(f), selectionLacks(f, f.anyCanRotate, "Nothing selected can rotate"), instanceEdit(f)});
}
commandLook flip(const viewFacts& f) {
    // Built like rotate, also without busy, but asks about mirroring, since an item may allow one
    // and not the other.
    return unless({noSchematic(f), selectionLacks(f, f.anyCanMirror, "Nothing selected can flip"), instanceEdit(f)});
}
commandLook align(const viewFacts& f) {
    // Aligning needs a second thing to line up with. One item gives 1 < 2 and greys the command;
    // two items pass. An empty selection gets the same wording.
    return unless({noSchematic(f),
                   {f.selectedItems + f.selectedSegments < 2, "Fewer than two items are selected"},
                   instanceEdit(f)});
}
commandLook placePart(const viewFacts& f) {
    // Tied to the Drawing bar being visible as well as to an editable schematic; instance editing
    // is reported ahead of a hidden bar.
    return unless({noSchematic(f), instanceEdit(f), {!f.partBarVisible, "The Drawing bar is hidden"}});
}
commandLook repeat(const viewFacts& f) {
    // Zero stands for no command. The number comes from the state's toolCommand, so each schematic
    // state has its own last command to repeat.
    return unless({noSchematic(f), {f.repeatCommand == 0, "No command to repeat"}});
}
commandLook previousPage(const viewFacts& f) {
    // Pages count from 1. On page 1 of 3 this is greyed and nextPage is enabled; on page 3 it is
    // the other way round. The design is tested before the page number because factsOfView fills
    // the page fields only when there is a design.
    return unless({noSchematic(f), {!f.design, kNoSchematic}, {f.pageNumber <= 1, "This is the first page"}});
}
commandLook nextPage(const viewFacts& f) {
    // Compares with >= so that a page number at or past the count greys the command; a design of
    // one page gives 1 >= 1, and with previousPage greyed too neither direction is offered.
    return unless({noSchematic(f), {!f.design, kNoSchematic}, {f.pageNumber >= f.pageCount, "This is the last page"}});
}
commandLook instance(const viewFacts& f) {
    // Being the root or being at level 0 each rules the command out: a root schematic has no
    // parent block, hence no instance to edit.
    commandLook l = unless({noSchematic(f),
                            {!f.design, kNoSchematic},
                            {f.isRootDesign || f.hierLevel <= 0, "Not inside a block's schematic"}});
    // Checked only when also enabled, so a greyed entry carries no check. Together with the check
    // in definition this makes the two menu entries read like a pair of radio buttons.
    l.check = l.enabled && inst(f) ? 1 : 0;
    return l;
}
commandLook definition(const viewFacts& f) {
    commandLook l = unless({noWindow(f)});
    // Checked in a window that is not in instance mode, which includes a window without a
    // schematic page, since inst is false there.
    l.check = f.window && !inst(f) ? 1 : 0;
    return l;
}
commandLook push(const viewFacts& f) {
    // Names no window or schematic reason: without a schematic state the selection facts stay
    // unfilled, and the command is greyed for an empty selection.
    return unless({selectionLacks(f, f.anyBlock || f.anyNamedViews, "No block or part with a schematic is selected")});
}
// Needs only the level, which factsOfView reads from the window's record before it looks for a
// schematic state. Level 0 is the top, so level 1 is the first from which popping is possible.
commandLook pop(const viewFacts& f) { return unless({{f.hierLevel <= 0, "At the top of the hierarchy"}}); }
commandLook top(const viewFacts& f) {
    // Goes by whether the design is the root and not by the level as pop does, so the two commands
    // can differ in when they are greyed.
    return unless({noSchematic(f), {!f.design, kNoSchematic}, {f.isRootDesign, "This is the top schematic"}});
}
commandLook zoomPrevious(const viewFacts& f) {
    // Looks at the state's view history, which is separate from the page's undo stamps; undoing an
    // edit and going back to an earlier zoom do not affect each other's rules.
    return unless({noSchematic(f), {!f.viewHistory, "No earlier zoom to go back to"}});
}
commandLook optimizedParams(const viewFacts& f) {
    commandLook l = unless({noWindow(f)});
    // Shows the mode found in the root's setup even while the command is greyed; any value but 0
    // counts as on.
    l.check = f.optParamMode != 0 ? 1 : 0;
    return l;
}
// Tests the same as idleSelection, without asking whether a selected item has a package; the body
// has to deal with items that have none.
commandLook packageDefinition(const viewFacts& f) { return unless({noSchematic(f), busy(f), nothingSelected(f)}); }
greyedIf noLayout(const viewFacts& f) {
    // An empty command setting is taken as no layout editor configured. The text names the menu
    // entry where the user can set one.
    return {f.layoutCommand.empty(), "No layout editor is configured (Tools > Configure Layout Editor)"};
}
// The window is named first, so a user with neither a window nor a layout editor is told about the
// window.
commandLook layoutConfigured(const viewFacts& f) { return unless({noWindow(f), noLayout(f)}); }
commandLook runLayout(const viewFacts& f) {
    commandLook l = unless({noWindow(f), noLayout(f)});
    // The menu names the editor when the configured format is this one, in any mix of upper and
    // lower case. It applies to a greyed command too, since the text follows the configuration and
    // not the window.
    if (strcasecmp(f.layoutFormat.c_str(), "LARKSPAN") == 0) l.text = "&Run Larkspan";
    return l;
}
commandLook resultsEnable(const viewFacts& f) {
    commandLook l = unless({noSchematic(f)});
    // Mirrors the configuration setting, so the check can show while the command is greyed; the
    // results rules below it test the same fact.
    l.check = f.biasOn ? 1 : 0;
    return l;
}
// Greyed rather than hidden while results are off, and the reason points the user to the Enable
// entry of the same popup.
commandLook resultsOptions(const viewFacts& f) { return unless({noSchematic(f), {!f.biasOn, kResultsOff}}); }
// Show/Hide Selected Voltages or Currents: checked when every such attribute selected is shown.
commandLook selectedResults(const viewFacts& f, bool visible, int count, int shown, const char* hidden,
                            const char* none) {
    // Here the results setting comes before the schematic, so with results off that is the reason
    // given even when no window is open. The layer comes before the count: values on a hidden
    // layer cannot be shown one by one.
    commandLook l = unless({{!f.biasOn, kResultsOff}, noSchematic(f), {!visible, hidden}, {count <= 0, none}});
    // Enabled means count is above 0, so equality cannot come from 0 == 0. With three values,
    // shown is 3 when all are visible and 0 otherwise, as walkSelection fills it, and only the
    // first gives a check.
    l.check = l.enabled && shown == count ? 1 : 0;
    return l;
}
commandLook selectedVoltages(const viewFacts& f) {
    // Passes the voltage fields and texts to the shared rule; each field must be the voltage one,
    // since a mixed-up pair would compile and compare counts of different layers.
    return selectedResults(f, f.voltagesLayerVisible, f.voltageAttrs, f.voltageAttrsShown,
                           "The voltage display is not enabled", "No voltage of the selection to show");
}
commandLook selectedCurrents(const viewFacts& f) {
    // The counterpart for currents, with its own layer and counts, so voltages and currents of one
    // selection can be checked independently.
    return selectedResults(f, f.currentsLayerVisible, f.currentAttrs, f.currentAttrsShown,
                           "The current display is not enabled", "No current of the selection to show");
}
commandLook resultsDisplay(const viewFacts& f, bool visible) {
    // Works on the whole layer, so unlike selectedResults it asks nothing about the selection; a
    // hidden layer leaves the command enabled and unchecked, ready to turn it on.
    commandLook l = unless({{!f.biasOn, kResultsOff}, noSchematic(f)});
    l.check = l.enabled && visible ? 1 : 0;
    return l;
}
commandLook voltageDisplay(const viewFacts& f) { return resultsDisplay(f, f.voltagesLayerVisible); }
commandLook currentDisplay(const viewFacts& f) { return resultsDisplay(f, f.currentsLayerVisible); }
// Neither an empty page nor an operation under way greys it, nor does instance editing, since
// selecting alters nothing.
commandLook selectAll(const viewFacts& f) { return unless({noSchematic(f)}); }
commandLook cut(const viewFacts& f) {
    // The reasons of idleItems with instance editing added: cut removes from the page what copy
    // only reads.
    return unless({noSchematic(f),
                   busy(f),
                   nothingSelected(f),
                   {f.selectedItems <= 0, "Only wire segments are selected"},
                   instanceEdit(f)});
}

// The rules by their names' values.
using ruleFn = commandLook (*)(const viewFacts&);
// Indexed by the rule number stored in a table row, so the order here must follow the rule
// constants exactly: a function out of place would answer for another command, with nothing to
// show it at compile time. Too many entries fail to compile, but one too few leaves a null pointer
// at the end that applyUpdateRule would call. The first entry stays null for ruleNone, which is
// turned away before the lookup.
constexpr ruleFn kRules[designRuleCount] = {nullptr,
                                            window,
                                            always,
                                            editable,
                                            undo,
                                            redo,
                                            idleSelection,
                                            idleItems,
                                            paste,
                                            areaBox,
                                            deleteSelection,
                                            label,
                                            model,
                                            stimulus,
                                            symbol,
                                            properties,
                                            views,
                                            block,
                                            rotate,
                                            flip,
                                            align,
                                            placePart,
                                            repeat,
                                            previousPage,
                                            nextPage,
                                            instance,
                                            definition,
                                            push,
                                            pop,
                                            top,
                                            zoomPrevious,
                                            optimizedParams,
                                            packageDefinition,
                                            layoutConfigured,
                                            runLayout,
                                            resultsEnable,
                                            resultsOptions,
                                            selectedVoltages,
                                            selectedCurrents,
                                            voltageDisplay,
                                            currentDisplay,
                                            selectAll,
                                            cut,
                                            pinErc};

}  // namespace

// Hands out the table itself, which is constant and lasts as long as the program, so the caller
// neither frees nor copies it. A caller that does not need the length passes null for count.
const viewCommand* viewCommandTable(int* count) {
    if (count) *count = static_cast<int>(sizeof kCommands / sizeof kCommands[0]);
    return kCommands;
}

// Looks the command up by its number. Callers must be ready for a number the table lacks, as
// undoRedoText is when it tests the pointer before reading the text.
const viewCommand* findViewCommand(UINT id) {
    return findInTable(kCommands, static_cast<int>(sizeof kCommands / sizeof kCommands[0]), id);
}

// Turns a row's rule number and the facts of the moment into the look of the command. It changes
// nothing, so it can be called for each command in turn with one set of facts.
commandLook applyUpdateRule(int rule, const viewFacts& f) {
    // Covers ruleNone and numbers outside the table with the default look; without it ruleNone
    // would call the null first entry and a larger number would read past the end.
    if (rule <= ruleNone || rule >= designRuleCount) return commandLook{};
    return kRules[rule](f);
}

// Builds the menu text for undo or redo with the name of the step put in ahead of the key. With
// step name Move, the text &Undo, tab, Ctrl+Z becomes &Undo Move, tab, Ctrl+Z.
std::string undoRedoText(bool undo, const std::string& stepName) {
    // Takes the wording from the command table, so the menu text and its key are written in one
    // place.
    const viewCommand* c = findViewCommand(undo ? cmd::editUndo : cmd::editRedo);
    const std::string text = c && c->text ? c->text : "";
    // Without a step name the table's text goes back unchanged, with no stray space before the
    // key.
    if (stepName.empty()) return text;
    // The tab separates the words from the key shown at the right of the menu, so the name has to
    // go in front of it; added at the end it would become part of the key.
    const std::size_t key = text.find('\t');
    // When there is no tab, key is npos: substr then takes the whole text and nothing is added
    // after the name.
    return text.substr(0, key) + " " + stepName + (key == std::string::npos ? "" : text.substr(key));
}

namespace {

// What the menus read from the members of the first selection set. A whole large page selected
// is many items to ask: the answers are worked out once for each change of the set or of its page
// (their revisions) and kept for every update of the menus and bars until the next change. Only
// the selection's fields of the value are filled.
using selectionFacts = viewFacts;

// Says which selection the kept answers belong to. Set and page are compared by address, and their
// revisions tell whether either has changed since.
struct selectionFactsKey {
    // Null until the first walk. A real set has an address, so the first comparison fails and the
    // statics are filled before they are used.
    const ::selection* set = nullptr;
    std::uint64_t setRevision = 0;
    const page* pg = nullptr;
    // Needed beside the set's own revision because the answers also depend on the items
    // themselves: an attribute added to a selected part changes the page while the set stays the
    // same.
    std::uint64_t pageRevision = 0;
    // Compares all four members, so a field added to the key takes part in the comparison without
    // further code.
    bool operator==(const selectionFactsKey&) const = default;
};

// Counts the walks really made, not the requests for facts; selectionFactsWalks hands it out, so
// one can tell whether an update was answered from the kept facts.
int selectionWalks = 0;

// Asks each selected item what the menus need to know and gathers the answers into one value. Most
// answers mean at least one item says yes; the property kind instead needs all items to agree. The
// counts of selected items and the window's fields are left for factsOfView.
selectionFacts walkSelection(schState* st) {
    ++selectionWalks;
    selectionFacts f;
    const ::selection& sel = st->first;
    list2pIter it(&sel.items);
    int primitiveKind = -1;  // the display kind shared so far (-1 none yet, -2 none shared)
    // The iterator works on the live list of the set, so nothing called in the loop may add or
    // remove selected items.
    for (void* e = it.first(); e; e = it.next()) {
        // The list holds untyped pointers and the cast checks nothing, so whatever is put in the
        // set must be a schitem.
        auto* item = static_cast<schitem*>(e);
        // Graphics Properties: every item carries display properties of the same kind (a shape or
        // a text; a picture has none the dialogs edit).
        gprim* g = item->graphic();
        // An item without a graphic gets -2 and so spoils the common kind just as a mixture does.
        const int kind = g ? g->kind() : -2;
        // Once -2 the kind stays -2, because it then differs from any valid kind. Kinds 0, 0 end
        // as 0; 0, 1, 0 end as -2, although the last item matches the first.
        if (kind < 0 || kind > 1 || (primitiveKind != -1 && primitiveKind != kind)) primitiveKind = -2;
        else primitiveKind = kind;
        // Gives null both for an item without a definition and for a definition of another class,
        // so the test for named views below checks the pointer first.
        auto* definition = dynamic_cast<libsymdef*>(item->symbolDef());
        // The running answer stands first in each of these lines, so once one item has said yes
        // the later items are not asked that question again.
        f.anyNamedViews = f.anyNamedViews || (!item->isBlock() && definition && definition->hasNamedViews());
        f.anyBlock = f.anyBlock || item->isBlock();
        f.anyCanRotate = f.anyCanRotate || item->canRotate();
        f.anyCanMirror = f.anyCanMirror || item->canMirror();
        // Accepts a symbol definition of any class, whereas the named views above need a
        // libsymdef.
        f.anySymbolNotBlock = f.anySymbolNotBlock || (item->symbolDef() && !item->isBlock());
        f.anyHasModel = f.anyHasModel || item->findAttribute("MODEL") != nullptr;
        // Room for the texts stimulusInfo writes; they are not used here, only whether its result
        // is above 0. The sizes go along with the buffers, so a change of size is passed on by
        // itself.
        char text[64], type[64];
        int width = 0;
        f.anyStimulus = f.anyStimulus || item->stimulusInfo(text, sizeof text, &width, type, sizeof type) > 0;
        // Wires and buses (through a segment), ports and markers carry a label.
        f.anyCanLabel =
            f.anyCanLabel || dynamic_cast<segment*>(item) || dynamic_cast<port*>(item) || dynamic_cast<marker*>(item);
    }
    // Shifts the kinds by one so that 0 can mean none: kind 0, a shape, becomes 1 and kind 1, a
    // text, becomes 2. An empty selection leaves -1 and a mixed one -2, and both give 0.
    f.propertyKind = primitiveKind < 0 ? 0 : primitiveKind + 1;
    // The selection's result values: all shown, or not all (which is what the check tells).
    auto results = [st](int layer, int& count, int& shown) {
        // Begins as a value that does not mean all shown, so if the count leaves it untouched, as
        // it might with nothing on the layer, the values are not taken as shown.
        int state = -1;
        count = st->first.countOnLayer(layer, &state);
        // Not a true number of shown values but all or nothing: with three values of which two are
        // visible it is 0. That is enough for selectedResults, which only compares it with the
        // count.
        shown = state == 1 ? count : 0;
    };
    results(LAYER_SIM_VOLTAGES, f.voltageAttrs, f.voltageAttrsShown);
    results(LAYER_SIM_CURRENTS, f.currentAttrs, f.currentAttrsShown);
    return f;
}

// Returns the kept answers, walking the selection first if they are out of date. The reference is
// to a static that the next call may overwrite, so take what is needed from it before asking about
// another state.
const selectionFacts& factsOfSelection(schState* st) {
    // There is room for one selection. Going back and forth between two windows walks again at
    // each change of window, while repeated updates of the same window do not.
    static selectionFactsKey key;
    static selectionFacts facts;
    // A state without a page gets revision 0 beside a null page, so it can still be compared and
    // its answers kept.
    const selectionFactsKey now{&st->first, st->first.revision(), st->pg, st->pg ? st->pg->revision() : 0};
    if (!(now == key)) {
        facts = walkSelection(st);
        // Stored after the walk has finished, so the key does not claim facts that were not yet
        // worked out.
        key = now;
    }
    return facts;
}

}  // namespace

// Gives the number of walks since the program started; it is not reset, so compare two readings to
// learn whether the calls between them walked the selection.
int selectionFactsWalks() { return selectionWalks; }

// Takes the snapshot that the rules judge by. It is filled in stages, from configuration to
// window, schematic state, design, page and selection, and stops early where a stage is missing;
// the fields after that keep their defaults, and the window and state flags tell the rules how far
// it got. The value describes one moment, so take it again after a change.
viewFacts factsOfView(schWnd* window) {
    viewFacts f;
    // Configuration is read ahead of the window test, so the rules that depend on it can give
    // their reason or text with no window open.
    f.layoutCommand = cfg_LARKSPANCMD.value;
    f.layoutFormat = cfg_LAYOUTFORMAT.value;
    f.biasOn = cfg_BiasBackAnnotate.value != 0;
    if (!window) return f;
    f.window = true;
    // Read before the schematic state is looked for, because pop needs the level even in a window
    // that has no such state.
    if (window->windowRecord) f.hierLevel = window->windowRecord->level;
    // Asks for the edit state only when the window is of kind 0 and has actions; any other window
    // counts as a window without a schematic.
    schState* st = window->kind == 0 && window->actions() ? window->schematicEditState() : nullptr;
    // From here on st is valid, but its design and page may still be null and are tested
    // separately below.
    if (!st) return f;
    f.state = true;
    f.actionState = st->actionState;
    // The number the Repeat command goes by; 0 means nothing has been done yet that can be
    // repeated.
    f.repeatCommand = st->toolCommand;
    f.viewHistory = st->history.top() != nullptr;
    if (st->design) {
        // Set before the fields that follow, which the page and hierarchy rules trust only after
        // testing it. The loop below takes lines that begin with .opt_param and a space, 11
        // characters, and reads the number after them: .opt_param 1 gives mode 1. A line without a
        // number gives 0, and if there are several the last one counts.
        f.design = true;
        // Use Optimized Params is checked while the root's setup uses the optimized values.
        if (const schematic* root = st->design->root())
            for (const std::string& line : root->analysisLines)
                if (line.rfind(".opt_param ", 0) == 0) f.optParamMode = std::atoi(line.c_str() + 11);
        // A state without a root design is taken to be showing the root itself, which greys Top
        // and Edit Schematic Instance.
        f.isRootDesign = !st->rootDesign || st->rootDesign == st->design;
        // The field inst reads; it is stored on the design, so states that share a design share
        // the mode.
        f.instanceMode = st->design->instanceEdit != 0;
        f.pageNumber = st->pageNumber;
        f.pageCount = st->design->pageCount();
    }
    // The undo stamps and step names belong to the page, so moving to another page changes what
    // Undo and Redo offer.
    if (st->pg) {
        f.currentStamp = st->pg->currentStamp;
        f.highestStamp = st->pg->highestStamp;
        f.undoName = st->pg->undoStepName();
        f.redoName = st->pg->redoStepName();
    }
    // Paste is offered while the program's clipboard set holds copies.
    f.clipboardFull = clipboardSet().count() > 0;
    // A reference to the state's own set, read for the box and the count directly, since
    // walkSelection fills neither.
    const ::selection& sel = st->first;
    f.boxValid = sel.boxValid != 0;
    // Copied field by field below: picked has the same type as f, but its window, page and
    // clipboard fields were never filled, and assigning it whole would wipe out what was gathered
    // above. A new selection fact therefore needs a line in walkSelection and another one here.
    const selectionFacts& picked = factsOfSelection(st);
    // Taken from the set at each call and not from the kept facts, where this field is unset.
    f.selectedItems = sel.count();
    f.anyCanLabel = picked.anyCanLabel;
    f.anyHasModel = picked.anyHasModel;
    f.anyStimulus = picked.anyStimulus;
    f.anySymbolNotBlock = picked.anySymbolNotBlock;
    f.anyBlock = picked.anyBlock;
    f.anyNamedViews = picked.anyNamedViews;
    f.anyCanRotate = picked.anyCanRotate;
    f.anyCanMirror = picked.anyCanMirror;
    f.propertyKind = picked.propertyKind;
    f.voltageAttrs = picked.voltageAttrs;
    f.voltageAttrsShown = picked.voltageAttrsShown;
    f.currentAttrs = picked.currentAttrs;
    f.currentAttrsShown = picked.currentAttrsShown;
    // Layer visibility is read anew each time instead of being kept with the selection facts,
    // because it can be switched without any change to the selection or page revisions that make
    // up the key.
    f.voltagesLayerVisible = theLayers().isVisible(LAYER_SIM_VOLTAGES) != 0;
    f.currentsLayerVisible = theLayers().isVisible(LAYER_SIM_CURRENTS) != 0;
    return f;
}
