// The menu bars and accelerator tables of the editor's two kinds of windows: designs (129) and
// symbol libraries (134), and the command prompts and tool tips (the string table texts of the
// command ids, "prompt\ntip"). The menus, keys and prompts are made from the rows of the two
// views' tables (viewcommands.cpp, symbolcommands.cpp): each names its popup ("Analysis > Display
// Results on Schematic" is a popup inside a popup), its item text with the key after a tab and its
// further keys; popups stand in the order they first appear.
#include "editor/designview/file/checkpointcmd.h"
#include "editor/app/appids.h"
#include "editor/app/mainframe.h"
#include "editor/symbols/window/symbolcommands.h"
#include "editor/designview/viewcommands.h"

#include <string>
#include <vector>

#include "platform/ui/frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

namespace {

using ui::menuItem;
using ui::menuSeparator;
using ui::popup;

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

// The popups of a window's command table, with the menu names turned into their captions.
std::vector<ui::MenuTemplateItem> popupsOf(const viewCommand* table, int count) {
    std::vector<ui::MenuTemplateItem> bar;
    for (int i = 0; i < count; ++i) {
        const viewCommand& e = table[i];
        if (!e.menu) continue;
        std::string path = e.menu;
        // The captions carry their mnemonics; the tables name the menus plainly.
        static const std::pair<const char*, const char*> captions[] = {
            {"File", "&File"},          {"Edit", "&Edit"},       {"Draw", "&Draw"},         {"Navigate", "&Navigate"},
            {"View", "&View"},          {"Options", "&Options"}, {"Analysis", "&Analysis"}, {"Tools", "&Tools"},
            {"Markers", "&Markers"},    {"Window", "&Window"},   {"Graphics", "&Graphics"}, {"Part", "&Part"},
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
    return popup("&Help",
                 {menuItem("Kelbor on the &Web", ID_HELP_HOME_PAGE), menuItem("Customer &Support", ID_HELP_SUPPORT),
                  menuSeparator(), menuItem("&About Draftworks...", ID_HELP_ABOUT)});
}

ui::MenuTemplateItem recentFiles() { return menuItem("Recent File", ID_FILE_MRU_FILE1, MF_GRAYED); }

std::vector<ui::MenuTemplateItem> schematicBar() {
    int count = 0;
    const viewCommand* table = viewCommandTable(&count);
    std::vector<ui::MenuTemplateItem> bar = popupsOf(table, count);
    ui::MenuTemplateItem& file = popupOf(bar, "&File");
    std::vector<ui::MenuTemplateItem> items = {menuItem("&New", ID_FILE_NEW_SCHEMATIC),
                                               menuItem("&Open...", ID_FILE_OPEN_SCHEMATIC),
                                               menuItem("&Close", ID_FILE_CLOSE), menuSeparator()};
    items.insert(items.end(), file.items.begin(), file.items.end());
    items.insert(items.end(),
                 {menuItem("Print Set&up...", ID_FILE_PRINT_SETUP), menuItem("Check&point...", ID_FILE_CHECKPOINT),
                  menuSeparator(), recentFiles(), menuSeparator(), menuItem("E&xit", ID_APP_EXIT)});
    file.items = items;
    ui::MenuTemplateItem& view = popupOf(bar, "&View");
    view.items.insert(view.items.end(), {menuSeparator(), menuItem("&Toolbars...", ID_VIEW_TOOLBARS),
                                         menuItem("&Status Bar", ID_VIEW_STATUS_BAR)});
    addWindowItems(popupOf(bar, "&Window"));
    bar.push_back(helpMenu());
    return bar;
}

std::vector<ui::MenuTemplateItem> symbolBar() {
    int count = 0;
    const viewCommand* table = symbolCommandTable(&count);
    std::vector<ui::MenuTemplateItem> bar = popupsOf(table, count);
    ui::MenuTemplateItem& file = popupOf(bar, "&File");
    // Closing the library's window is the frame's Close.
    for (ui::MenuTemplateItem& item : file.items) {
        if (item.id == symcmd::close) item.id = ID_FILE_CLOSE;
    }
    file.items.insert(file.items.end(),
                      {menuSeparator(), menuItem("Print Set&up...", ID_FILE_PRINT_SETUP_SYMBOL), menuSeparator(),
                       recentFiles(), menuSeparator(), menuItem("E&xit", ID_APP_EXIT)});
    ui::MenuTemplateItem& view = popupOf(bar, "&View");
    view.items.insert(view.items.end(), {menuSeparator(), menuItem("&Toolbar", ID_VIEW_SYMBOL_TOOLBAR),
                                         menuItem("&Status Bar", ID_VIEW_STATUS_BAR)});
    addWindowItems(popupOf(bar, "&Window"));
    bar.push_back(helpMenu());
    return bar;
}

// The frame's own keys in both windows (help, context help, next and previous pane), and Esc in a
// design's window, which only cancels the operation under way; the windows' other keys are their
// tables' (`acceleratorsOf`).
std::vector<ACCEL> frameKeys(bool design) {
    std::vector<ACCEL> keys = {{FVIRTKEY, static_cast<WORD>(VK_F1), static_cast<WORD>(cmd::help)},
                               {FVIRTKEY | FSHIFT, static_cast<WORD>(VK_F1), static_cast<WORD>(cmd::contextHelp)},
                               {FVIRTKEY, static_cast<WORD>(VK_F6), static_cast<WORD>(cmd::nextPane)},
                               {FVIRTKEY | FSHIFT, static_cast<WORD>(VK_F6), static_cast<WORD>(cmd::previousPane)}};
    if (design) keys.push_back({FVIRTKEY, static_cast<WORD>(VK_ESCAPE), static_cast<WORD>(kCancelCommand)});
    return keys;
}

std::vector<ACCEL> windowKeys(const viewCommand* table, int count, bool design) {
    std::vector<ACCEL> keys = acceleratorsOf(table, count);
    const std::vector<ACCEL> frame = frameKeys(design);
    keys.insert(keys.end(), frame.begin(), frame.end());
    return keys;
}

}  // namespace

void registerDraftwellMenus() {
    // One string table for both windows: the numbers the symbol window shares carry the design
    // window's prompts.
    std::vector<std::pair<UINT, std::string>> prompts;
    using tableFn = const viewCommand* (*)(int*);
    for (tableFn table : {tableFn{viewCommandTable}, tableFn{symbolCommandTable}}) {
        int count = 0;
        const viewCommand* commands = table(&count);
        for (int i = 0; i < count; ++i) {
            if (commands[i].prompt || commands[i].noBody) prompts.emplace_back(commands[i].id, promptOf(commands[i]));
        }
    }
    ui::registerStrings(prompts);
    const auto recent = recentFiles();
    ui::registerMenu(
        kMainMenu,
        {popup("&File", {menuItem("&New", ID_FILE_NEW_SCHEMATIC), menuItem("&Open...", ID_FILE_OPEN_SCHEMATIC),
                         menuItem("&Edit Library", ID_FILE_EDIT_LIBRARY), menuSeparator(),
                         menuItem("Print Set&up...", ID_FILE_PRINT_SETUP), menuSeparator(), recent, menuSeparator(),
                         menuItem("E&xit", ID_APP_EXIT)}),
         popup("&View", {menuItem("&Toolbars...", ID_VIEW_TOOLBARS), menuItem("&Status Bar", ID_VIEW_STATUS_BAR)}),
         helpMenu()});
    ui::registerMenu(kSchematicMenu, schematicBar());
    ui::registerMenu(kSymbolMenu, symbolBar());
    ui::registerAccelerators(kMainMenu, {{FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN_SCHEMATIC}});
    int designCount = 0, symbolCount = 0;
    const viewCommand* design = viewCommandTable(&designCount);
    const viewCommand* symbol = symbolCommandTable(&symbolCount);
    ui::registerAccelerators(kSchematicMenu, windowKeys(design, designCount, true));
    ui::registerAccelerators(kSymbolMenu, windowKeys(symbol, symbolCount, false));
}
