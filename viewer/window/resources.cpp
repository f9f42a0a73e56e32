// The viewer's menus, toolbar, strings and dialogs.
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "viewer/strings.h"
#include "viewer/window/heraldo.h"

namespace heraldo {

// Builds the viewer's menus, shortcut keys, strings, toolbar and dialogs in code and registers
// each under a name or id. Command ids tie the parts together: the same id can stand in a menu, in
// the key table, on a toolbar button and in the string table, so a new command usually needs an
// entry in several of these places. The names "128" and "129" each stand for a menu and a key
// table, and "128" names the toolbar as well.
void registerResources() {
    using namespace ui;
    // Makes the File menu in two forms. With false it has 6 entries, separators included: New,
    // Open, the recent file and Exit with two separators. With true, 7 more go in after Open, the
    // commands that need an open list, which makes 13.
    const auto fileMenu = [](bool list) {
        std::vector<MenuTemplateItem> items = {menuItem("&New\tCtrl+N", ID_FILE_NEW),
                                               menuItem("&Open...\tCtrl+O", ID_FILE_OPEN)};
        if (list) {
            items.push_back(menuItem("&Close", ID_FILE_CLOSE));
            items.push_back(menuItem("&Save\tCtrl+S", ID_FILE_SAVE));
            items.push_back(menuItem("Save &As...", ID_FILE_SAVE_AS));
            items.push_back(menuSeparator());
            items.push_back(menuItem("&Print...\tCtrl+P", ID_FILE_PRINT));
            items.push_back(menuItem("Print Pre&view", ID_FILE_PRINT_PREVIEW));
            items.push_back(menuItem("P&rint Setup...", ID_FILE_PRINT_SETUP));
        }
        items.push_back(menuSeparator());
        // Starts grayed, under the id of the first recent-file slot.
        items.push_back(menuItem("Recent File", ID_FILE_MRU_FILE1, MF_GRAYED));
        items.push_back(menuSeparator());
        items.push_back(menuItem("E&xit", ID_APP_EXIT));
        return popup("&File", items);
    };
    // Built once and placed in both menu bars, so a change here shows in each.
    const auto helpMenu = popup("&Help", {menuItem("&Help Topics", cmdHelpTopics),
                                          popup("&Web Resources", {menuItem("Kelbor &Home Page", cmdHomePage),
                                                                   menuItem("Customer &Support", cmdSupportPage)}),
                                          menuSeparator(), menuItem("&About Message Viewer...", ID_APP_ABOUT)});
    registerMenu("128",
                 {fileMenu(false),
                  popup("&View", {menuItem("&Toolbar", ID_VIEW_TOOLBAR), menuItem("&Status Bar", ID_VIEW_STATUS_BAR),
                                  menuItem("Always On &Top", cmdAlwaysOnTop)}),
                  helpMenu});
    // The menu bar with the commands on a list. Its View menu has no toolbar or status bar
    // entries; the check boxes for those are in dialog "#145", reached through Options.
    registerMenu(
        "129",
        {fileMenu(true),
         popup("&Edit",
               {menuItem("&Copy\tCtrl+C", ID_EDIT_COPY), menuItem("&Find In Design\tEnter", cmdFindInDesign),
                menuItem("&Search...", cmdSearch, MF_GRAYED), menuItem("&Additional Info...", cmdAdditionalInfo)}),
         popup("&View", {menuItem("&TimeStamps", cmdTimestamps), menuItem("Always On &Top", cmdAlwaysOnTop),
                         menuItem("C&lear", cmdClear)}),
         popup("&Tools", {menuItem("&Options...", cmdOptions)}),
         popup("&Window", {menuItem("&Cascade", ID_WINDOW_CASCADE), menuItem("&Tile", ID_WINDOW_TILE_HORZ)}),
         helpMenu});
    // The three commands sit inside one popup because a shortcut menu is shown from a popup, not
    // from a menu bar.
    registerMenu("155",
                 {popup("Context", {menuItem("&Help On...", cmdHelpOn), menuItem("&Find In Design...", cmdFindInDesign),
                                    menuItem("&Additional Info...", cmdAdditionalInfo)})});
    // The text after a tab in a menu entry just displays a shortcut; the key works through this
    // table. FVIRTKEY makes the letters virtual key codes, so Caps Lock has no effect. The command
    // field is a WORD, so an id must not exceed 65535; ID_FILE_PRINT, 57607, fits.
    const std::vector<ACCEL> keys = {
        {FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW)},
        {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(ID_FILE_OPEN)},
        {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(ID_FILE_SAVE)},
        {FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(ID_FILE_PRINT)},
        {FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(ID_EDIT_COPY)},
        {FVIRTKEY, VK_F1, static_cast<WORD>(cmdHelpOn)},
    };
    // Both names get the same table, so a key added above works under either.
    registerAccelerators("128", keys);
    registerAccelerators("129", keys);

    std::vector<std::pair<UINT, std::string>> strings;
    // The viewer library's own texts go in first, followed by those of the window commands.
    for (const auto& [id, text] : viewerStringTable()) strings.emplace_back(id, text);
    strings.emplace_back(AFX_IDS_IDLEMESSAGE, "For Help, press F1");
    // A command's text has two parts split by the newline: the status bar prompt, here "Open a
    // saved message list", and the button's tooltip, "Open".
    strings.emplace_back(ID_FILE_OPEN, "Open a saved message list\nOpen");
    strings.emplace_back(ID_FILE_PRINT, "Print the message list\nPrint");
    strings.emplace_back(ID_EDIT_COPY, "Copy the selected message\nCopy");
    strings.emplace_back(cmdFindInDesign, "Show the message's object in its program\nFind In Design");
    strings.emplace_back(cmdAdditionalInfo, "Show the additional information of the message\nAdditional Info");
    strings.emplace_back(cmdTimestamps, "Show or hide the time of each message\nTimestamps");
    strings.emplace_back(cmdAlwaysOnTop, "Keep the viewer above other windows\nAlways On Top");
    strings.emplace_back(cmdClear, "Remove every message of the list\nClear");
    strings.emplace_back(cmdHelpOn, "Help on the selected message\nHelp On");
    registerStrings(strings);

    ToolBarTemplate strip;
    strip.name = "128";
    // A 0 is a separator and has no picture. The 9 other ids match the 9 pictures below by
    // position, so a button added or moved here needs the same change there; otherwise the later
    // buttons show the wrong pictures.
    strip.ids = {ID_FILE_OPEN,   ID_FILE_PRINT, 0, ID_EDIT_COPY, cmdFindInDesign, cmdAdditionalInfo, 0, cmdTimestamps,
                 cmdAlwaysOnTop, cmdClear,      0, cmdHelpOn};
    strip.pixels = toolBarStrip({"folder-open", "print", "copy", "find", "info", "clock", "on-top", "clear", "help"},
                                strip.transparent);
    registerToolBar(strip);

    // Each control gives its text, its id, then x, y, width and height in dialog units. The title
    // has id -1, as nothing needs to find it; the three lines below it have ids of their own.
    registerDialog({"#100",
                    "About Message Viewer",
                    {0, 0, 190, 70},
                    {ltext("Message Viewer", -1, 10, 8, 120, 8), ltext("Version 16.6.0", 1000, 10, 20, 120, 8),
                     ltext("000", 1001, 10, 32, 120, 8), ltext("d001", 1002, 10, 44, 120, 8),
                     defPushButton("OK", IDOK, 136, 8, 46, 14)}});
    registerDialog(
        {"#145",
         "Message Viewer Options",
         {0, 0, 180, 70},
         {autoCheckBox("Show Toolbar", 1008, 10, 10, 100, 10), autoCheckBox("Show Status Bar", 1009, 10, 24, 100, 10),
          pushButton("Fonts...", 1011, 10, 44, 50, 14), defPushButton("OK", IDOK, 124, 8, 50, 14),
          pushButton("Cancel", IDCANCEL, 124, 26, 50, 14)}});
    // The edit box is read-only, so the text can be selected and copied but not changed. It has no
    // horizontal scrolling, so long lines wrap. Id 1000 also occurs in "#100", which is no clash,
    // since control ids count within one dialog.
    registerDialog({"#146",
                    "Additional Info",
                    {0, 0, 260, 140},
                    {editText(1000, 6, 6, 248, 106, ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL),
                     defPushButton("OK", IDOK, 104, 118, 50, 14)}});
    // The three buttons are 46 units wide with gaps of 6: they start at 76, 128 and 180, and the
    // last ends at 226 of the 250 available.
    registerDialog(
        {"#159",
         "Print Setup",
         {0, 0, 250, 60},
         {autoCheckBox("Include \"Additional Info\" text in printed output, if present", 1017, 8, 10, 236, 10),
          defPushButton("OK", IDOK, 76, 36, 46, 14), pushButton("Cancel", IDCANCEL, 128, 36, 46, 14),
          pushButton("Help", 1012, 180, 36, 46, 14)}});
}

}  // namespace heraldo
