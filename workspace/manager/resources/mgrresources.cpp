/*
 * Registers the manager's user interface resources in code: strings, menus with their accelerator
 * keys, toolbars and dialog templates. registerManagerResources is the single entry point and runs
 * the groups one after another. The parts are tied together by ids and names: a command id joins a
 * menu item, a key, a toolbar button and its help text, while a resource name joins a menu to its
 * key table. The options sheet finds its dialogs here by name or number, so those must agree with
 * the ids it uses.
 */
#include "workspace/manager/resources/mgrresources.h"

#include "platform/ui/comctl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "workspace/manager/mgrids.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace mgr {

namespace {

using namespace ui;

// Where a text holds %1, the name of a program or type is meant to be put in before it is shown.
// Command texts have two parts split by a newline, the longer description first and the short tip
// second: for ID_EDIT_CUT the tip is just "Cut".
void registerStringTable() {
    // The dependency texts 152 to 155 must stay consecutive and in this order, because the options
    // pages compute an id as the first one plus the list index: index 2 gives 154.
    registerStrings({
        {IDS_APP_TITLE, "Workspace Manager"},
        {IDS_MAIN_TITLE, "Kelbor Workspace Manager"},
        {IDS_OPTIONS, "Options"},
        {IDS_WORKSPACE_TOOLBAR, "Workspace Toolbar"},
        {IDS_OLE_FAILED, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
        {IDS_CANNOT_EXIT,
         "Workspace Manager cannot exit while Kelbor Draftworks is running.\n\nWould you like to close Draftworks?"},
        {IDS_OPEN_WKS_ERROR, "Open Workspace Error"},
        {IDS_NOT_VALID_LOCATION,
         "Not a valid location.  The path is invalid or\nthe specified location does not exist."},
        {152, "None"},
        {153, "Workspace "},
        {154, "Workspace and External "},
        {155, "Workspace, External and System libraries"},
        {IDS_ACTION_COPY, "Copy"},
        {IDS_ACTION_MOVE, "Move"},
        {IDS_ACTION_DELETE, "Delete"},
        {IDS_ACTION_ARCHIVE, "Archive"},
        {IDS_ACTION_CUT, "Cut"},
        {IDS_SYSTEM_LIBRARY_WKS,
         "You are about to open a system library workspace.\n\nAre you sure you want to open this workspace?"},
        {IDS_OPEN_WORKSPACE, "Open Workspace"},
        {IDS_FAILED_EXECUTE, "Failed to execute application '%1'."},
        {IDS_OPEN, "Open"},
        {IDS_NOT_INSTALLED, "%1 is not installed."},
        {IDS_OPTION_NOT_ENABLED, "%1 option is not enabled."},
        {IDS_UNKNOWN_PROGRAM, "Unknown program type '%1'."},
        {217, "&Draftworks"},
        {218, "&Kelbor"},
        {219, "&Larkspan"},
        {220, "M&orik"},
        {221, "&Optimizer"},
        {222, "&Model Editor"},
        {223, "O&stle"},
        {224, "S&timulus Editor"},
        {225, "Text &Editor"},
        {228, "&Kelbor A/D"},
        {IDS_APPS_TOOLBAR, "Application Toolbar"},
        {IDS_NO_ASSOCIATION,
         "Cannot find or execute the associated application.  Verify that the file type has an associated application "
         "registered with the system."},
        {IDS_BROWSER_ERROR, "System error launching default browser."},
        {kSupportAddressString, "https://support.kelbor.example/workspace-manager"},
        {kHomeAddressString, "https://community.kelbor.example/"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        // Fly-by texts and tips of the commands.
        {ID_NEW_WORKSPACE, "Create a new workspace\nNew Workspace"},
        {ID_OPEN_WORKSPACE, "Open an existing workspace\nOpen Workspace"},
        {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
        {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
        {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
        {ID_COPY_DLG, "Copy the workspace\nCopy Workspace"},
        {ID_DELETE_DLG, "Delete the workspace's files\nDelete Workspace"},
        {ID_EDIT_DELETE, "Delete the selection\nDelete"},
        {ID_LOCALIZE, "Copy the selected outside files into the workspace\nLocalize"},
        {ID_GO_TO_DEFINITION, "Open the workspace of the selected file\nGo To Definition"},
        {ID_PROPERTIES, "Show the properties of the selected file\nProperties"},
        {ID_REFRESH, "Read the workspace folder again\nRefresh"},
        {ID_EXPAND_ITEM, "Expand the selected item and everything below it\nExpand Item"},
        {ID_ADD_OBJECT, "Add a file to the workspace\nAdd Object"},
        {ID_MOVE_DLG, "Move the workspace\nMove Workspace"},
        {ID_ARCHIVE, "Archive the workspace\nArchive"},
        {ID_RESTORE, "Restore a workspace from an archive\nRestore"},
        {ID_BY_CATEGORY, "Show the workspace by category\nBy Category"},
        {ID_BY_NAME, "Show the workspace by name\nBy Name"},
        {ID_OPTIONS, "Change the options\nOptions"},
        {ID_TOOL_DRAFTWORKS, "Run the schematic editor\nDraftworks"},
        {ID_TOOL_KELBOR, "Run the simulator\nKelbor"},
        {ID_TOOL_KELBORAD, "Run the mixed-signal simulator\nKelbor A/D"},
        {ID_TOOL_LARKSPAN, "Run the board layout tool\nLarkspan"},
        {ID_TOOL_MORIK, "Run the logic synthesis tool\nMorik"},
        {ID_TOOL_OPTIMIZER, "Run the optimizer\nOptimizer"},
        {ID_TOOL_PARTS, "Run the model editor\nModel Editor"},
        {ID_TOOL_OSTLE, "Run the waveform viewer\nOstle"},
        {ID_TOOL_WAVOR, "Run the stimulus editor\nStimulus Editor"},
        {ID_TOOL_TEXTEDIT, "Run the text editor\nText Editor"},
        {ID_APPS_TOOLBAR, "Show or hide the application toolbar\nApplication Toolbar"},
        {ID_CLOSE_ALL, "Close every program of the suite\nClose All"},
    });
}

// Builds the File menu for both windows. Without a workspace it has 8 entries counting separators,
// and with one it has 9.
std::vector<MenuTemplateItem> fileItems(bool withWorkspace) {
    std::vector<MenuTemplateItem> items = {menuItem("&New Workspace...", ID_NEW_WORKSPACE),
                                           menuItem("&Open Workspace...", ID_OPEN_WORKSPACE)};
    // Added at this point so that Close sits in the first group, right below Open.
    if (withWorkspace) items.push_back(menuItem("&Close Workspace", ID_FILE_CLOSE));
    items.push_back(menuSeparator());
    items.push_back(menuItem("&Restore...", ID_RESTORE));
    items.push_back(menuSeparator());
    // Grayed from the start, so the entry cannot be chosen as it is registered here.
    items.push_back(menuItem("Recent Workspace", ID_FILE_MRU_FILE1, MF_GRAYED));
    items.push_back(menuSeparator());
    items.push_back(menuItem("E&xit", ID_APP_EXIT));
    return items;
}

// Shared by both menu bars. Of the tool commands just ID_TOOL_DRAFTWORKS appears here; the
// application toolbar carries all ten.
MenuTemplateItem toolsMenu() {
    return popup("&Tools",
                 {menuItem("&Draftworks", ID_TOOL_DRAFTWORKS), menuSeparator(), menuItem("&Options...", ID_OPTIONS)});
}

// The workspace window's View menu adds View Messages (the workspace's list in the message viewer).
MenuTemplateItem viewMenu(bool withWorkspace = false) {
    // These three entries are common to both windows and toggle parts that do not depend on an
    // open workspace.
    std::vector<MenuTemplateItem> items = {menuItem("&Toolbar", ID_VIEW_TOOLBAR),
                                           menuItem("&Application Toolbar", ID_APPS_TOOLBAR),
                                           menuItem("&Status Bar", ID_VIEW_STATUS_BAR)};
    // Adds eight entries, three of them separators, which brings the workspace window's menu to
    // eleven.
    if (withWorkspace) {
        for (MenuTemplateItem item :
             {menuSeparator(), menuItem("By &Category", ID_BY_CATEGORY), menuItem("By &Name", ID_BY_NAME),
              menuSeparator(), menuItem("&Refresh", ID_REFRESH), menuItem("&Expand Item", ID_EXPAND_ITEM),
              menuSeparator(), menuItem("&View Messages\tF10", ID_VIEW_MESSAGES)})
            items.push_back(item);
    }
    return popup("&View", items);
}

// Used unchanged by both menu bars, so an entry added here shows up in each.
MenuTemplateItem helpMenu() {
    return popup("&Help",
                 {menuItem("&Help Topics", ID_HELP_FINDER), menuSeparator(),
                  menuItem("Customer &Support", ID_CUSTOMER_SUPPORT), menuItem("Kelbor &Home Page", ID_HOME_PAGE),
                  menuSeparator(), menuItem("&About Workspace Manager...", ID_APP_ABOUT)});
}

// Registers one menu bar and one key table for the main window and another pair for the workspace
// window, each pair under the same resource name. Text after a tab in a label, such as Ctrl+X, is
// only displayed; the key itself works through the accelerator table below, so a changed shortcut
// needs both edited.
void registerMenus() {
    // The bar without a workspace has File, View, Tools and Help. Edit, Workspace and Window are
    // left to the second bar, since their commands act on an open workspace or its windows.
    registerMenu(kMainResource, {popup("&File", fileItems(false)), viewMenu(), toolsMenu(), helpMenu()});
    registerMenu(
        kWorkspaceResource,
        {popup("&File", fileItems(true)),
         popup("&Edit",
               {menuItem("Cu&t\tCtrl+X", ID_EDIT_CUT), menuItem("&Copy\tCtrl+C", ID_EDIT_COPY),
                menuItem("&Paste\tCtrl+V", ID_EDIT_PASTE), menuSeparator(), menuItem("&Delete\tDel", ID_EDIT_DELETE),
                menuSeparator(), menuItem("&Localize", ID_LOCALIZE), menuItem("&Go To Definition", ID_GO_TO_DEFINITION),
                menuSeparator(), menuItem("P&roperties", ID_PROPERTIES)}),
         popup("W&orkspace",
               {menuItem("&Copy...", ID_COPY_DLG), menuItem("&Move...", ID_MOVE_DLG),
                menuItem("&Delete...", ID_DELETE_DLG), menuItem("&Archive...", ID_ARCHIVE),
                menuItem("&Restore...", ID_RESTORE), menuSeparator(), menuItem("Add &Object...", ID_ADD_OBJECT)}),
         viewMenu(true), toolsMenu(),
         popup("&Window",
               {menuItem("&Cascade", ID_WINDOW_CASCADE), menuItem("&Tile", ID_WINDOW_TILE_HORZ),
                menuItem("&Arrange Icons", ID_WINDOW_ARRANGE), menuSeparator(), menuItem("C&lose All", ID_CLOSE_ALL)}),
         helpMenu()});
    // With FVIRTKEY the letters must be capitals, because virtual key codes equal the capital
    // letters: a small 'x' is 0x78, the code of F9. The ids are cast to WORD, the width of the
    // command field in ACCEL, so a command id used here must fit in 16 bits.
    const std::vector<ACCEL> keys = {
        {FVIRTKEY | FCONTROL, 'X', static_cast<WORD>(ID_EDIT_CUT)},
        {FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(ID_EDIT_COPY)},
        {FVIRTKEY | FCONTROL, 'V', static_cast<WORD>(ID_EDIT_PASTE)},
        {FVIRTKEY | FCONTROL, VK_F12, static_cast<WORD>(ID_SHOW_BRIDGE)},
        {FVIRTKEY | FCONTROL | FALT, 'W', static_cast<WORD>(ID_TOGGLE_OS_VERSION)},
        {FVIRTKEY | FSHIFT, VK_F1, static_cast<WORD>(ID_CONTEXT_HELP)},
        {FVIRTKEY, VK_F1, static_cast<WORD>(ID_APP_HELP)},
    };
    registerAccelerators(kMainResource, keys);
    // Starts from a copy, so the seven common keys hold in the workspace table as well; the five
    // added below make twelve. A key meant for both windows belongs in the first list.
    std::vector<ACCEL> workspaceKeys = keys;
    // Modifiers are matched exactly, so Delete and Shift+Delete are separate keys here and lead to
    // different commands. Ctrl+Insert and Shift+Insert are second keys for Copy and Paste beside
    // Ctrl+C and Ctrl+V.
    for (ACCEL key :
         std::initializer_list<ACCEL>{{FVIRTKEY, VK_F10, static_cast<WORD>(ID_VIEW_MESSAGES)},
                                      {FVIRTKEY | FCONTROL, VK_INSERT, static_cast<WORD>(ID_EDIT_COPY)},
                                      {FVIRTKEY | FSHIFT, VK_INSERT, static_cast<WORD>(ID_EDIT_PASTE)},
                                      {FVIRTKEY, VK_DELETE, static_cast<WORD>(ID_EDIT_DELETE)},
                                      {FVIRTKEY | FSHIFT, VK_DELETE, static_cast<WORD>(ID_EDIT_DELETE_NOW)}})
        workspaceKeys.push_back(key);
    registerAccelerators(kWorkspaceResource, workspaceKeys);
}

// A strip of the buttons' pictures, in the order of the ids (separators take none).
ToolBarTemplate strip(const char* name, std::vector<UINT> ids, const std::vector<std::string>& pictures) {
    ToolBarTemplate t;
    t.name = name;
    // The ids arrive by value and are moved into the template, so the caller's list is not copied
    // a second time.
    t.ids = std::move(ids);
    // Pictures are matched to buttons by position alone, so the list must have one name for each
    // nonzero id.
    t.pixels = toolBarStrip(pictures, t.transparent);
    return t;
}

// Registers the two toolbars. In an id list 0 stands for a separator, so the main toolbar's 15
// entries hold 4 separators and 11 buttons, and its picture list has 11 names. A button added in
// the middle needs its picture inserted at the matching place, or the pictures after it shift to
// the wrong commands.
void registerToolBars() {
    registerToolBar(strip(kMainToolBarResource,
                          {ID_NEW_WORKSPACE, ID_OPEN_WORKSPACE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
                           ID_COPY_DLG, ID_MOVE_DLG, 0, ID_ARCHIVE, ID_RESTORE, 0, ID_BY_CATEGORY, ID_BY_NAME},
                          {"folder-new", "folder-open", "cut", "copy", "paste", "folder-copy", "folder-move", "archive",
                           "restore", "tree", "list"}));
    // The tools: each by the picture of what it works on.
    registerToolBar(
        strip(kAppsToolBarResource,
              {ID_TOOL_DRAFTWORKS, ID_TOOL_KELBOR, ID_TOOL_KELBORAD, ID_TOOL_LARKSPAN, ID_TOOL_MORIK, ID_TOOL_OPTIMIZER,
               ID_TOOL_PARTS, ID_TOOL_OSTLE, ID_TOOL_WAVOR, ID_TOOL_TEXTEDIT},
              {"file-schematic", "file-circuit", "file-netlist", "file-layout", "file-synthesis", "file-optimizer",
               "file-model-library", "file-data", "file-stimulus-library", "file-document"}));
}

// A list without a text field, so the user can pick just the given entries and the selected index
// is enough to tell the choice. The 80 is the height with the list dropped down, not that of the
// closed box.
ControlTemplate dropList(int id, short x, short y, short cx) {
    return comboBox(id, x, y, cx, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
}

// Registers the About box, the options sheet and its three pages. A name such as "#103" is the
// text form of the numeric resource id 103, which lets the pages be created through
// MAKEINTRESOURCE while the sheet is found by its plain name. Positions and sizes are in dialog
// units.
void registerDialogs() {
    // WS_CHILD lets a page live inside the sheet, and DS_CONTROL lets the Tab key move between the
    // page's controls and the sheet's own. WS_VISIBLE is not among these styles, since showPage
    // decides which page is seen.
    const DWORD page = WS_CHILD | DS_CONTROL | 0x0040;  // DS_SETFONT
    registerDialog(
        DialogTemplate{"#100",
                       "About Workspace Manager",
                       {0, 0, 217, 76},
                       {ltext("Kelbor Workspace Manager", 1099, 40, 10, 170, 8),
                        ltext("Version 16.6.0", 1013, 40, 22, 120, 8), ltext("000", 1015, 40, 34, 40, 8),
                        ltext("d001", 1016, 90, 34, 40, 8), defPushButton("OK", IDOK, 160, 55, 50, 14, WS_GROUP)}});
    // The name must match the one runOptionsSheet passes to DialogBoxParam. The tab control ends
    // at 7 + 164 = 171, which leaves a gap of 7 above the buttons at 178. OK and Cancel belong to
    // the sheet, so they serve whichever page is showing.
    registerDialog(DialogTemplate{
        "OPTIONSSHEET",
        "Options",
        {0, 0, 262, 200},
        {control("", IDC_OPTION_TABS, WC_TABCONTROL, WS_TABSTOP, 7, 7, 248, 164),
         defPushButton("OK", IDOK, 151, 178, 50, 14), pushButton("Cancel", IDCANCEL, 205, 178, 50, 14)}});
    // The two radio buttons form one group: WS_GROUP on "By category" opens it and WS_GROUP on the
    // next check box closes it. Without the second flag the group would run on into the boxes
    // below. The page procedure sets the pair with a range from IDC_VIEW_CATEGORY to
    // IDC_VIEW_NAME, so the category id must be the lower one.
    registerDialog(DialogTemplate{
        "#103",
        "General",
        {0, 0, 240, 140},
        {autoCheckBox("Display &status bar", IDC_SHOW_STATUSBAR, 10, 8, 140, 10, WS_TABSTOP),
         autoCheckBox("Display &workspace toolbar", IDC_SHOW_TOOLBAR, 10, 22, 140, 10, WS_TABSTOP),
         autoCheckBox("Display application &toolbar", IDC_SHOW_APPSBAR, 10, 36, 140, 10, WS_TABSTOP),
         groupBox("Initial view", -1, 10, 52, 110, 40),
         autoRadioButton("By &category", IDC_VIEW_CATEGORY, 18, 64, 90, 10, WS_GROUP | WS_TABSTOP),
         autoRadioButton("By &name", IDC_VIEW_NAME, 18, 77, 90, 10),
         autoCheckBox("Reload &last workspace at startup", IDC_RELOAD_LAST, 10, 98, 160, 10, WS_GROUP | WS_TABSTOP),
         autoCheckBox("&Remote workspace open", IDC_REMOTE_OPEN, 10, 112, 160, 10, WS_TABSTOP),
         autoCheckBox("&Open destination on Copy/Move", IDC_OPEN_DEST, 10, 126, 160, 10, WS_TABSTOP)},
        page});
    // The Edit and Workspace pages: the same include settings, and three confirmation boxes of
    // their own (the first of Workspace's turns archive compression on).
    const auto includePage = [&](const char* name, const char* caption, const char* firstText, int firstId,
                                 const char* moveText) {
        // Both pages use the same control ids for the action list, the dependencies and the two
        // file boxes, which is why one set of functions in the options code can drive either. The
        // ids do not clash, because each page is a window of its own. The parameters cover just
        // what differs: the name, the caption, the first box with its id, and the text of the last
        // box.
        registerDialog(DialogTemplate{
            name,
            caption,
            {0, 0, 240, 140},
            {groupBox("Include settings", -1, 6, 4, 228, 74), ltext("&Action:", -1, 12, 18, 50, 8),
             dropList(IDC_ACTION, 70, 16, 150), ltext("&Dependencies:", -1, 12, 34, 56, 8),
             dropList(IDC_DEPENDENCIES, 70, 32, 150),
             autoCheckBox("&Schematic checkpoints", IDC_CHECKPOINTS, 12, 50, 150, 10, WS_TABSTOP),
             autoCheckBox("&Output and report files", IDC_OUTPUTS, 12, 63, 150, 10, WS_TABSTOP),
             groupBox("Confirmation settings", -1, 6, 82, 228, 52),
             autoCheckBox(firstText, firstId, 12, 94, 200, 10, WS_TABSTOP),
             autoCheckBox("Display &delete confirmation dialog", IDC_CONFIRM_DEL, 12, 107, 200, 10, WS_TABSTOP),
             autoCheckBox(moveText, IDC_CONFIRM_MOVE, 12, 120, 200, 10, WS_TABSTOP)},
            page});
    };
    // The cut confirmation takes the IDC_CONFIRM_MOVE box, so on this page that id is stored as
    // the Edit page's confirmMove.
    includePage("#104", "Edit", "Display &localization confirmation dialog", IDC_CONFIRM_LOC,
                "Display &cut confirmation dialog");
    // Here the first box carries IDC_COMPRESSION instead of IDC_CONFIRM_LOC, and pageProc tests
    // for that id just on the Workspace page.
    includePage("#105", "Workspace", "Enable archive &compression", IDC_COMPRESSION,
                "Display &move confirmation dialog");
}

}  // namespace

// Has to run before the options sheet is opened, because the sheet looks up its template and texts
// among what is registered here; a text not found shows up as an empty string.
void registerManagerResources() {
    registerStringTable();
    registerMenus();
    registerToolBars();
    registerDialogs();
    registerOperationResources();
}

}  // namespace mgr
