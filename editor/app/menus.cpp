// The menu bars and accelerator tables of the editor's two kinds of windows: designs (129) and
// symbol libraries (134), and the command prompts and tool tips (the string table texts of the
// command ids, "prompt\ntip"). The menus are made from the command tables of the two views: each
// entry names its popup ("Analysis > Display Results on Schematic" is a popup inside a popup) and
// its item text with the key after a tab; popups stand in the order they first appear.
#include "editor/app/appids.h"
#include "editor/app/mainframe.h"

#include <string>
#include <vector>

#include "platform/ui/frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

namespace {

using ui::menuItem;
using ui::menuSeparator;
using ui::popup;

struct commandEntry {
    UINT id;
    const char* menu;
    const char* text;
};

const commandEntry kSchematicCommands[] = {
    {4104, "File", "Edit &Library"},
    {4106, "File", "S&ymbolize..."},
    {4107, "File", "&View Messages\tF10"},
    {4113, "File", "&Reports..."},
    {4114, "File", "&Import..."},
    {33015, "File", "&Export..."},
    {57603, "File", "&Save\tCtrl+S"},
    {57604, "File", "Save &As..."},
    {57607, "File", "&Print..."},
    {57643, "Edit", "&Undo\tCtrl+Z"},
    {57644, "Edit", "&Redo\tCtrl+Y"},
    {57635, "Edit", "Cu&t\tCtrl+X"},
    {57634, "Edit", "&Copy\tCtrl+C"},
    {57637, "Edit", "&Paste\tCtrl+V"},
    {4357, "Edit", "Copy to Clipboard"},
    {4358, "Edit", "&Delete\tDEL"},
    {57642, "Edit", "Select All"},
    {32972, "Edit", "&Attributes..."},
    {4360, "Edit", "&Label...\tCtrl+E"},
    {4361, "Edit", "&Model..."},
    {4372, "Edit", "&Stimulus"},
    {4362, "Edit", "S&ymbol"},
    {4373, "Edit", "&Graphics Properties..."},
    {4370, "Edit", "Vie&ws..."},
    {4369, "Edit", "Convert &Block..."},
    {4363, "Edit", "R&otate\tCtrl+R"},
    {4364, "Edit", "&Flip\tCtrl+F"},
    {4365, "Edit", "Align &Horizontal"},
    {4366, "Edit", "Align &Vertical"},
    {57641, "Edit", "R&eplace..."},
    {57636, "Edit", "Fi&nd..."},
    {4609, "Draw", "R&epeat\tSpace"},
    {4610, "Draw", "&Place Part\tCtrl+P"},
    {4612, "Draw", "&Wire\tCtrl+W"},
    {4613, "Draw", "&Bus\tCtrl+B"},
    {4616, "Draw", "Bloc&k"},
    {33054, "Draw", "&Arc"},
    {4617, "Draw", "&Circle"},
    {4618, "Draw", "Bo&x"},
    {4619, "Draw", "P&olyline"},
    {4611, "Draw", "&Text...\tCtrl+T"},
    {33055, "Draw", "Text Bo&x"},
    {33063, "Draw", "&Insert Picture..."},
    {4614, "Draw", "&Get New Part...\tCtrl+G"},
    {4615, "Draw", "&Rewire\tCtrl+D"},
    {4865, "Navigate", "&Previous Page"},
    {4866, "Navigate", "&Next Page"},
    {4867, "Navigate", "&Select Page..."},
    {4868, "Navigate", "&Create Page..."},
    {4869, "Navigate", "&Delete Page"},
    {4870, "Navigate", "Cop&y Page..."},
    {4871, "Navigate", "&Edit Page Info..."},
    {4876, "Navigate", "Edit Schematic &Instance"},
    {4877, "Navigate", "Edit Schematic De&finition"},
    {4872, "Navigate", "P&ush\tF2"},
    {4873, "Navigate", "P&op\tF3"},
    {4874, "Navigate", "&Top"},
    {4875, "Navigate", "&Where"},
    {5121, "View", "&Fit\tCtrl+N"},
    {5122, "View", "&In\tCtrl+I"},
    {5123, "View", "&Out\tCtrl+O"},
    {5124, "View", "&Area\tCtrl+A"},
    {5125, "View", "&Previous"},
    {5126, "View", "&Entire Page"},
    {5128, "View", "&Redraw\tCtrl+L"},
    {5129, "View", "Pan - New &Center"},
    {5377, "Options", "&Display Options..."},
    {5378, "Options", "&Page Size..."},
    {5380, "Options", "Auto-&Repeat..."},
    {5381, "Options", "Auto-&Naming..."},
    {5384, "Options", "&Editor Configuration..."},
    {33060, "Options", "D&isplay Preferences..."},
    {5388, "Options", "Pan && &Zoom..."},
    {5389, "Options", "Restricted Operations..."},
    {5387, "Options", "&Translators..."},
    {33077, "Options", "Netlist &Setting..."},
    {5633, "Analysis", "&Electrical Rule Check"},
    {5634, "Analysis", "&Create Netlist"},
    {33017, "Analysis", "Edit Stimuli"},
    {5636, "Analysis", "Se&tup..."},
    {5637, "Analysis", "&Library and Include Files..."},
    {5638, "Analysis", "&Simulate\tF11"},
    {5640, "Analysis", "Ostle Setup..."},
    {5641, "Analysis", "Run Ostle\tF12"},
    {5643, "Analysis", "Examine &Netlist"},
    {5644, "Analysis", "Examine &Output"},
    {33072, "Analysis > Display Results on Schematic", "Enable"},
    {33043, "Analysis > Display Results on Schematic", "Show/Hide Selected Voltages"},
    {33044, "Analysis > Display Results on Schematic", "Show/Hide Selected Currents"},
    {33045, "Analysis > Display Results on Schematic", "Enable Voltage Display"},
    {33046, "Analysis > Display Results on Schematic", "Enable Current Display"},
    {33047, "Analysis > Display Results on Schematic", "Display Options..."},
    {32849, "Tools", "&Package..."},
    {32850, "Tools", "&Create Layout Netlist"},
    {32851, "Tools", "&Run Layout Editor"},
    {32852, "Tools", "&Back Annotate..."},
    {33018, "Tools", "Browse Back Annotation &Log"},
    {32853, "Tools", "Configure Layout &Editor..."},
    {32854, "Tools", "Browse &Netlist"},
    {32855, "Tools", "&View Package Definition..."},
    {32856, "Tools", "Create &Subcircuit"},
    {32857, "Tools", "Run Tessary..."},
    {32858, "Tools", "Run Morik"},
    {32859, "Tools", "Run &Optimizer"},
    {32860, "Tools", "&Use Optimized Params"},
    {33019, "Tools", "Run &XACTstep"},
    {33020, "Tools", "Create &All XNF"},
    {33021, "Tools", "&Find Xilinx Net..."},
    {33049, "Tools", "FP&GA Settings..."},
    {33078, "Tools", "Create L&VS Netlist"},
    {32861, "Markers", "Mark &Voltage/Level\tCtrl+M"},
    {32862, "Markers", "Mark Voltage &Differential"},
    {32863, "Markers", "Mark &Current into Pin"},
    {32864, "Markers", "Mark &Advanced..."},
    {32865, "Markers", "C&lear All"},
    {32866, "Markers", "&Show All"},
    {32867, "Markers", "S&how Selected"},
    {57648, "Window", "&New"},
};

const commandEntry kSymbolCommands[] = {
    {32873, "File", "&New"},
    {32875, "File", "&Open..."},
    {32877, "File", "&Close"},
    {33051, "File", "&Export"},
    {32879, "File", "&Save\tCtrl+S"},
    {32880, "File", "Save &As..."},
    {32918, "File", "&Print..."},
    {32919, "File", "&View Messages\tF10"},
    {32887, "Edit", "&Undelete\tCtrl+U"},
    {57635, "Edit", "Cu&t\tCtrl+X"},
    {57634, "Edit", "&Copy\tCtrl+C"},
    {57637, "Edit", "&Paste\tCtrl+V"},
    {4358, "Edit", "&Delete\tDEL"},
    {32897, "Edit", "C&hange...\tCtrl+H"},
    {32898, "Edit", "Pin T&ype...\tCtrl+T"},
    {32899, "Edit", "&Model..."},
    {32900, "Edit", "St&imulus"},
    {32901, "Edit", "Pu&sh..."},
    {32902, "Edit", "S&et Schematic..."},
    {32917, "Edit", "Chec&k Schematic"},
    {32904, "Edit", "R&otate\tCtrl+R"},
    {32905, "Edit", "&Flip\tCtrl+F"},
    {32906, "Edit", "Align &Horizontal"},
    {32907, "Edit", "Align &Vertical"},
    {33048, "Edit", "&Graphics Properties..."},
    {33069, "Edit", "Send to &Back"},
    {33070, "Edit", "Bring to Front"},
    {32908, "Graphics", "&Arc"},
    {32909, "Graphics", "&Box"},
    {32910, "Graphics", "&Circle"},
    {32911, "Graphics", "Poly&line"},
    {32912, "Graphics", "&Pin"},
    {32913, "Graphics", "&Text..."},
    {33062, "Graphics", "&Insert Picture..."},
    {32914, "Graphics", "BBo&x"},
    {32915, "Graphics", "&Origin"},
    {32916, "Graphics", "R&epeat\tSpace"},
    {33035, "Part", "Symbol &Wizard..."},
    {32920, "Part", "&New..."},
    {32921, "Part", "&Copy..."},
    {32922, "Part", "&Get...\tCtrl+G"},
    {32923, "Part", "&Remove..."},
    {32924, "Part", "Save to &Library..."},
    {32925, "Part", "&Attributes..."},
    {32926, "Part", "&Definition...\tCtrl+D"},
    {32927, "Part", "&Pin List...\tCtrl+P"},
    {32928, "Part", "Get &Symbol Graphics..."},
    {32929, "Part", "&Export..."},
    {32930, "Part", "&Import..."},
    {32931, "Packaging", "&New..."},
    {32932, "Packaging", "&Copy..."},
    {32933, "Packaging", "&Get..."},
    {32934, "Packaging", "&Remove..."},
    {32935, "Packaging", "&Edit...\tCtrl+E"},
    {32936, "Packaging", "Configure &Package Types..."},
    {32937, "Packaging", "E&xport..."},
    {32938, "Packaging", "&Import..."},
    {32939, "View", "&Fit\tCtrl+N"},
    {5122, "View", "&In\tCtrl+I"},
    {5123, "View", "&Out\tCtrl+O"},
    {5124, "View", "&Area\tCtrl+A"},
    {5125, "View", "&Previous"},
    {32944, "View", "&Entire Symbol"},
    {32945, "View", "&Redraw\tCtrl+L"},
    {5129, "View", "Pan to New &Center"},
    {32947, "Options", "&Display Options..."},
    {32948, "Options", "Auto-&Repeat..."},
    {33060, "Options", "D&isplay Preferences..."},
    {32950, "Options", "Pan && &Zoom..."},
    {32951, "Window", "&New Schematic Window"},
};

const std::pair<UINT, const char*> kCommandPrompts[] = {
    {4104, "Invoke the Symbol Editor"},
    {4106, "Converts the active schematic into a symbol"},
    {4107, "Show the current error list"},
    {4113, "Create a Bill of Materials report"},
    {4357, "Copy selected area to clipboard"},
    {4358, "Delete selected item(s)"},
    {4360, "Edit the label of selected item(s)"},
    {4361, "Edit the simulation model"},
    {4362, "Invoke the Symbol Editor on the selected symbol\nSymbol Editor"},
    {4363, "Rotate the selected item(s)"},
    {4364, "Flip the selected item(s)"},
    {4365, "Align selected items horizontally"},
    {4366, "Align selected items vertically"},
    {4369, "Convert a block to a symbol"},
    {4370, "Display or change the view for the block or symbol"},
    {4372, "Edit stimulus definition"},
    {4373, "Edit Graphics or Text Properties"},
    {4609, "Repeat last operation"},
    {4610, "Place instance of current part\nPlace Part"},
    {4611, "Draw text\nDraw Text"},
    {4612, "Draw a new wire\nDraw Wire"},
    {4613, "Draw a new bus\nDraw Bus"},
    {4614, "Select a part to draw from the part list\nGet New Part"},
    {4615, "Reroute the selected wire"},
    {4616, "Draw a new block\nDraw Block"},
    {4617, "Draw a new circle\nDraw Circle"},
    {4618, "Draw a new box\nDraw Box"},
    {4619, "Draw a new polyline\nDraw Polyline"},
    {4865, "Display the previous page"},
    {4866, "Display the next page"},
    {4867, "Select a page to display in the active window"},
    {4868, "Create a new page"},
    {4869, "Delete the currently active page"},
    {4870, "Copy page(s) from a schematic"},
    {4871, "Change the page title"},
    {4872, "Push into a symbol or block"},
    {4873, "Pop up one level"},
    {4874, "Pops up to the top schematic"},
    {4875, "Show the current hierarchical path"},
    {4876, "Change attributes for the specific instance of the subschematic"},
    {4877, "Edit the subschematic (affects all instances of this subschematic)"},
    {5121, "Zoom to show all items on the page\nZoom to Fit Page"},
    {5122, "Zoom in on the specified point\nZoom In"},
    {5123, "Zoom out centered on specified point\nZoom Out"},
    {5124, "Zoom in on selected area\nZoom Area"},
    {5125, "Zoom to the previous zoomed area"},
    {5126, "Zoom to show the entire page"},
    {5128, "Redraws the active schematic page\nRedraw"},
    {5129, "Pan so that the selected point is the new center"},
    {5377, "Specify the screen display options"},
    {5378, "Change the page size for the active schematic window"},
    {5380, "Control automatic new instance spacing"},
    {5381, "Control automatic assignment of ref. designators or labels"},
    {5383, "Control display and print of text or components"},
    {5384, "Control symbol libraries, paths, defaults, etc."},
    {5387, "Specify which view to use for each type of netlister"},
    {5388, "Control pan and zoom settings"},
    {5389, "Control restricted operations"},
    {5633, "Performs an Electrical Rule Check"},
    {5634, "Create a simulation netlist"},
    {5636, "Set up the simulation analyses for the active schematic\nSetup Analysis"},
    {5637, "Specifies simulation libraries and include files"},
    {5638, "Simulate the active schematic\nSimulate"},
    {5640, "Control the interactions with Ostle"},
    {5641, "Invoke Ostle to view simulation results"},
    {5643, "Display the simulation netlist"},
    {5644, "Display the simulation output file"},
    {32849, "Package and/or annotate the active schematic"},
    {32850, "Create a layout netlist"},
    {32851, "Invoke the configured layout editor"},
    {32852, "Update schematic with backward ECO from the layout editor"},
    {32853, "Change the layout editor setup"},
    {32854, "Display the layout netlist"},
    {32855, "Display the package definition of the selected item(s)"},
    {32856, "Create a subcircuit from the active schematic"},
    {32857, "Set up and invoke Tessary (signal integrity analysis)"},
    {32858, "Invoke Morik (PLD synthesis)"},
    {32859, "Invoke the Kelbor Optimizer (analog optimization)"},
    {32860, "Control use of optimized vs. initial parameters"},
    {32861, "Place voltage/digital level marker(s).\nVoltage/Level Marker"},
    {32862, "Place voltage differential marker(s)"},
    {32863, "Place marker(s) showing current into a pin.\nCurrent Marker"},
    {32864, "Place marker(s) for advanced functions"},
    {32865, "Delete all markers on all pages of current schematic"},
    {32866, "Display traces in Ostle for all markers in the schematic/subdraftworks"},
    {32867, "Display trace in Ostle for all selected markers"},
    {32873, "Create a new symbol library\nNew Library"},
    {32875, "Open an existing symbol library\nOpen Library"},
    {32877, "Close the active symbol editor window"},
    {32879, "Save the active symbol library\nSave"},
    {32880, "Save the library under a new name"},
    {32887, "Restore deleted object(s)"},
    {32897, "Edit selected pin(s), text, attribute(s)"},
    {32898, "Change the type of selected pin(s) or set default"},
    {32899, "Edit the simulation model for this symbol"},
    {32900, "Invoke the Stimulus Editor"},
    {32901, "Edit the schematic this symbol represents"},
    {32902, "Change the schematic name(s) for hierarchical symbol(s)"},
    {32904, "Rotate the selected object(s)"},
    {32905, "Flip the selected object(s)"},
    {32906, "Align the selected objects horizontally"},
    {32907, "Align the selected objects vertically"},
    {32908, "Draw an arc\nDraw Arc"},
    {32909, "Draw a box\nDraw Box"},
    {32910, "Draw a circle\nDraw Circle"},
    {32911, "Draw a polyline\nDraw Polyline"},
    {32912, "Add a pin\nDraw Pin"},
    {32913, "Draw text\nDraw Text"},
    {32914, "Change the bounding box of the symbol\nBounding Box"},
    {32915, "Change the origin of the symbol\nOrigin"},
    {32916, "Repeat the last operation\nRepeat Operation"},
    {32917, "Check the pins against the schematic interface ports"},
    {32918, "Print the active symbol\nPrint"},
    {32919, "Display current errors"},
    {32920, "Start a new symbol"},
    {32921, "Copy a symbol from a library"},
    {32922, "Get a part from the library\nGet Part"},
    {32923, "Delete symbol(s) from the current library"},
    {32924, "Save current symbol to library"},
    {32925, "Edit symbol attributes\nEdit Attributes"},
    {32926, "Change the part name, base part, or symbol type"},
    {32927, "Edit all pins on this symbol"},
    {32928, "Import graphics from existing symbol"},
    {32929, "Write symbol definition(s) to a text file"},
    {32930, "Read symbol definition from a text file"},
    {32931, "Create a new package definition"},
    {32932, "Copy a package definition from a library"},
    {32933, "Edit a package definition in this library"},
    {32934, "Delete package definition(s) from the current library"},
    {32935, "Edit package information for the current symbol"},
    {32936, "Add to the list of known packages and group them"},
    {32937, "Write package definition(s) to a text file"},
    {32938, "Read package definition(s) from a text file"},
    {32939, "Zoom to show all graphics components\nZoom to Fit Symbol"},
    {32944, "Zoom to show the entire symbol"},
    {32945, "Redraw the contents of the symbol editor window\nRedraw"},
    {32947, "Specify screen display options"},
    {32948, "Control automatic spacing of duplicate objects"},
    {32950, "Specify pan and zoom settings"},
    {32951, "Create a new schematic window"},
    {32952, "Close the active window"},
    {32972, "Edit Attributes\nEdit Attributes"},
    {33008, "Invoke the Symbol Editor\nEdit Symbol"},
    {33009, "Prints the active schematic\nPrint"},
    {33010, "Zooms in about center of schematic\nZoom In"},
    {33011, "Zoom out about center of schematic\n Zoom Out"},
    {33015, "Export schematic in DXF file format."},
    {33017, "Edit stimuli at all system inputs."},
    {33018, "Browse the log of back annotation changes that have been applied to this schematic."},
    {33019, "Xilinx setup."},
    {33020, "Generate the .xnf file(s)."},
    {33021, "Find and highlight the specified Xilinx net."},
    {33022, "Highlight the specified signal or component in Larkspan."},
    {33035, "Create a new symbol\nNew Symbol"},
    {33041, "Zooms in about center of symbol\nZoom in"},
    {33042, "Zooms out about center of symbol\nZoom out"},
    {33043, "Toggle Voltage Bias Point value for current selection\nShow/Hide Voltage on Selected Net(s)"},
    {33044, "Toggle Current Bias Point value for current selection\nShow/Hide Currents on Selected Part(s)"},
    {33045, "Enable display of bias voltages\nEnable Bias Voltage Display"},
    {33046, "Enable display of bias currents\nEnable Bias Current Display"},
    {33047, "Edit the Bias Point Data Display options\nOptions for Bias Point Data"},
    {33048, "Edit the graphic properties of the selected objects."},
    {33049, "Sets the FPGA simulation settings"},
    {33051, "Export Files"},
    {33054, "Draw a new arc\nDraw Arc"},
    {33055, "Draw text box\nDraw Text Box"},
    {33060, "Set up preferences for display layers. "},
    {33062, "Insert a Bitmap or Metafile\nInsert Picture"},
    {33063, "Insert a Picture (Bitmap or Metafile)\nInsert Picture"},
    {33069, "Place selected Graphics at the very back\nSend to Back"},
    {33070, "Bring selected Graphics to the very front\nBring to Front"},
    {33072, "Enable display of bias inforation\nEnable display of bias information"},
    {33077, "Set netlist format"},
    {33078, "Create LVS netlist"},
    {57603, "Save the active schematic\nSave"},
    {57604, "Save the active schematic with a new name\nSave As"},
    {57607, "Print the active document\nPrint"},
    {57610, "Update the container to show any changes\nUpdate"},
    {57634, "Copy the selection and put it in the Clipboard\nCopy"},
    {57635, "Cut the selection and put it on the Clipboard\nCut"},
    {57636, "Find and select parts, wires, busses"},
    {57637, "Insert Clipboard contents\nPaste"},
    {57641, "Replace selected part(s) with other parts"},
    {57642, "Select the entire document\nSelect All"},
    {57643, "Undoes the last action\nUndo"},
    {57644, "Redoes the previously undone action\nRedo"},
    {57648, "Open another window for the active schematic\nNew Window"},
};

// The popup named `path` ("A > B") in `bar`, made at the end when missing.
ui::MenuTemplateItem& popupOf(std::vector<ui::MenuTemplateItem>& bar, const std::string& path) {
    std::vector<ui::MenuTemplateItem>* level = &bar;
    ui::MenuTemplateItem* found = nullptr;
    std::size_t from = 0;
    while (true) {
        const std::size_t sep = path.find(" > ", from);
        const std::string name = path.substr(from, sep == std::string::npos ? std::string::npos : sep - from);
        found = nullptr;
        for (ui::MenuTemplateItem& item : *level) {
            if ((item.flags & MF_POPUP) && item.text == name) found = &item;
        }
        if (!found) {
            level->push_back(popup(name, {}));
            found = &level->back();
        }
        if (sep == std::string::npos) return *found;
        level = &found->items;
        from = sep + 3;
    }
}

// The popups of a command table, with the menu names turned into their captions.
template <std::size_t N>
std::vector<ui::MenuTemplateItem> popupsOf(const commandEntry (&table)[N]) {
    std::vector<ui::MenuTemplateItem> bar;
    for (const commandEntry& e : table) {
        std::string path = e.menu;
        // The captions carry their mnemonics; the tables name the menus plainly.
        static const std::pair<const char*, const char*> captions[] = {
            {"File", "&File"},     {"Edit", "&Edit"},         {"Draw", "&Draw"},       {"Navigate", "&Navigate"},
            {"View", "&View"},     {"Options", "&Options"},   {"Analysis", "&Analysis"}, {"Tools", "&Tools"},
            {"Markers", "&Markers"}, {"Window", "&Window"},   {"Graphics", "&Graphics"}, {"Part", "&Part"},
            {"Packaging", "Pac&kaging"}};
        const std::string top = path.substr(0, path.find(" > "));
        for (const auto& [plain, caption] : captions) {
            if (top == plain) path.replace(0, top.size(), caption);
        }
        ui::MenuTemplateItem& p = popupOf(bar, path);
        p.items.push_back(menuItem(e.text, e.id));
    }
    return bar;
}

void addWindowItems(ui::MenuTemplateItem& window) {
    window.items.push_back(menuItem("&Cascade", ID_WINDOW_CASCADE));
    window.items.push_back(menuItem("&Tile", ID_WINDOW_TILE_HORZ));
    window.items.push_back(menuItem("&Arrange Icons", ID_WINDOW_ARRANGE));
}

ui::MenuTemplateItem helpMenu() {
    return popup("&Help", {menuItem("Kelbor on the &Web", ID_HELP_HOME_PAGE), menuItem("Customer &Support", ID_HELP_SUPPORT),
                           menuSeparator(), menuItem("&About Draftworks...", ID_HELP_ABOUT)});
}

ui::MenuTemplateItem recentFiles() { return menuItem("Recent File", ID_FILE_MRU_FILE1, MF_GRAYED); }

std::vector<ui::MenuTemplateItem> schematicBar() {
    std::vector<ui::MenuTemplateItem> bar = popupsOf(kSchematicCommands);
    ui::MenuTemplateItem& file = popupOf(bar, "&File");
    std::vector<ui::MenuTemplateItem> items = {menuItem("&New", ID_FILE_NEW_SCHEMATIC), menuItem("&Open...", ID_FILE_OPEN_SCHEMATIC),
                                               menuItem("&Close", ID_FILE_CLOSE), menuSeparator()};
    items.insert(items.end(), file.items.begin(), file.items.end());
    items.insert(items.end(), {menuItem("Print Set&up...", ID_FILE_PRINT_SETUP), menuSeparator(), recentFiles(), menuSeparator(),
                               menuItem("E&xit", ID_APP_EXIT)});
    file.items = items;
    ui::MenuTemplateItem& view = popupOf(bar, "&View");
    view.items.insert(view.items.end(), {menuSeparator(), menuItem("&Toolbars...", ID_VIEW_TOOLBARS),
                                         menuItem("&Status Bar", ID_VIEW_STATUS_BAR)});
    addWindowItems(popupOf(bar, "&Window"));
    bar.push_back(helpMenu());
    return bar;
}

std::vector<ui::MenuTemplateItem> symbolBar() {
    std::vector<ui::MenuTemplateItem> bar = popupsOf(kSymbolCommands);
    ui::MenuTemplateItem& file = popupOf(bar, "&File");
    // Closing the library's window is the frame's Close.
    for (ui::MenuTemplateItem& item : file.items) {
        if (item.id == 32877) item.id = ID_FILE_CLOSE;
    }
    file.items.insert(file.items.end(), {menuSeparator(), menuItem("Print Set&up...", ID_FILE_PRINT_SETUP_SYMBOL), menuSeparator(),
                                         recentFiles(), menuSeparator(), menuItem("E&xit", ID_APP_EXIT)});
    ui::MenuTemplateItem& view = popupOf(bar, "&View");
    view.items.insert(view.items.end(), {menuSeparator(), menuItem("&Toolbar", ID_VIEW_SYMBOL_TOOLBAR),
                                         menuItem("&Status Bar", ID_VIEW_STATUS_BAR)});
    addWindowItems(popupOf(bar, "&Window"));
    bar.push_back(helpMenu());
    return bar;
}

constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
constexpr BYTE kShift = FVIRTKEY | FSHIFT;
constexpr BYTE kKey = FVIRTKEY;

ACCEL key(BYTE flags, UINT vk, UINT id) { return ACCEL{flags, static_cast<WORD>(vk), static_cast<WORD>(id)}; }

std::vector<ACCEL> schematicKeys() {
    return {key(kCtrl, 'A', 5124),         key(kCtrl, 'B', 4613),          key(kCtrl, 'C', 57634),
            key(kCtrl | FSHIFT, 'C', 33047), key(kCtrl, 'D', 4615),        key(kCtrl, 'E', 4360),
            key(kCtrl, 'F', 4364),         key(kCtrl, 'G', 4614),          key(kCtrl, 'I', 5122),
            key(kCtrl, 'K', 33022),        key(kCtrl, 'L', 5128),          key(kCtrl, 'M', 32861),
            key(kCtrl, 'N', 5121),         key(kCtrl, 'O', 5123),          key(kCtrl, 'P', 4610),
            key(kCtrl, 'R', 4363),         key(kCtrl, 'S', 57603),         key(kCtrl, 'T', 4611),
            key(kCtrl, 'V', 57637),        key(kKey, VK_DELETE, 4358),     key(kShift, VK_DELETE, 57635),
            key(kCtrl, VK_DOWN, 5123),     key(kKey, VK_ESCAPE, 32768),    key(kKey, VK_F1, 57667),
            key(kShift, VK_F1, 57669),     key(kKey, VK_F10, 4107),        key(kKey, VK_F11, 5638),
            key(kKey, VK_F12, 5641),       key(kCtrl, VK_F12, 33073),      key(kKey, VK_F2, 4872),
            key(kKey, VK_F3, 4873),        key(kKey, VK_F6, 57680),        key(kShift, VK_F6, 57681),
            key(kCtrl, VK_INSERT, 57634),  key(kShift, VK_INSERT, 57637),  key(kKey, VK_SPACE, 4609),
            key(kCtrl, VK_UP, 5122),       key(kCtrl, 'W', 4612),          key(kCtrl, 'X', 57635),
            key(kCtrl, 'Y', 57644),        key(kCtrl, 'Z', 57643)};
}

std::vector<ACCEL> symbolKeys() {
    return {key(kCtrl, 'A', 5124),        key(kCtrl, 'C', 57634),         key(kCtrl, 'D', 32926),
            key(kCtrl, 'E', 32935),       key(kCtrl, 'F', 32905),         key(kCtrl, 'G', 32922),
            key(kCtrl, 'H', 32897),       key(kCtrl, 'I', 5122),          key(kCtrl, 'L', 32945),
            key(kCtrl, 'N', 32939),       key(kCtrl, 'O', 5123),          key(kCtrl, 'P', 32927),
            key(kCtrl, 'R', 32904),       key(kCtrl, 'S', 32879),         key(kCtrl, 'T', 32898),
            key(kCtrl, 'U', 32887),       key(kCtrl, 'V', 57637),         key(FVIRTKEY | FALT, VK_BACK, 32887),
            key(kKey, VK_DELETE, 4358),   key(kShift, VK_DELETE, 57635),  key(kCtrl, VK_DOWN, 5123),
            key(kKey, VK_ESCAPE, 32768),  key(kKey, VK_F1, 57667),        key(kShift, VK_F1, 57669),
            key(kKey, VK_F10, 32919),     key(kKey, VK_F6, 57680),        key(kShift, VK_F6, 57681),
            key(kCtrl, VK_INSERT, 57634), key(kKey, VK_SPACE, 32916),     key(kCtrl, VK_UP, 5122),
            key(kCtrl, 'X', 57635)};
}

}  // namespace

void registerDraftwellMenus() {
    std::vector<std::pair<UINT, std::string>> prompts;
    for (const auto& [id, text] : kCommandPrompts) prompts.emplace_back(id, text);
    ui::registerStrings(prompts);
    const auto recent = recentFiles();
    ui::registerMenu(kMainMenu, {popup("&File", {menuItem("&New", ID_FILE_NEW_SCHEMATIC), menuItem("&Open...", ID_FILE_OPEN_SCHEMATIC),
                                                 menuItem("&Edit Library", ID_FILE_EDIT_LIBRARY), menuSeparator(),
                                                 menuItem("Print Set&up...", ID_FILE_PRINT_SETUP), menuSeparator(), recent,
                                                 menuSeparator(), menuItem("E&xit", ID_APP_EXIT)}),
                                 popup("&View", {menuItem("&Toolbars...", ID_VIEW_TOOLBARS), menuItem("&Status Bar", ID_VIEW_STATUS_BAR)}),
                                 helpMenu()});
    ui::registerMenu(kSchematicMenu, schematicBar());
    ui::registerMenu(kSymbolMenu, symbolBar());
    ui::registerAccelerators(kMainMenu, {key(kCtrl, 'O', ID_FILE_OPEN_SCHEMATIC)});
    ui::registerAccelerators(kSchematicMenu, schematicKeys());
    ui::registerAccelerators(kSymbolMenu, symbolKeys());
}
