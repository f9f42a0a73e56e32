// The menu bars and accelerator tables of the editor's two kinds of windows: designs (129) and
// symbol libraries (134), and the command prompts and tool tips (the string table texts of the
// command ids, "prompt\ntip"). The menus and prompts are made from the command declarations of the
// two views (viewcommands.cpp, symbolcommands.cpp): each names its popup ("Analysis > Display
// Results on Schematic" is a popup inside a popup) and its item text with the key after a tab;
// popups stand in the order they first appear.
#include "editor/designview/checkpointcmd.h"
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
    int count = 0;
    const viewCommand* table = viewCommandTable(&count);
    std::vector<ui::MenuTemplateItem> bar = popupsOf(table, count);
    ui::MenuTemplateItem& file = popupOf(bar, "&File");
    std::vector<ui::MenuTemplateItem> items = {menuItem("&New", ID_FILE_NEW_SCHEMATIC), menuItem("&Open...", ID_FILE_OPEN_SCHEMATIC),
                                               menuItem("&Close", ID_FILE_CLOSE), menuSeparator()};
    items.insert(items.end(), file.items.begin(), file.items.end());
    items.insert(items.end(), {menuItem("Print Set&up...", ID_FILE_PRINT_SETUP), menuItem("Check&point...", ID_FILE_CHECKPOINT),
                               menuSeparator(), recentFiles(), menuSeparator(),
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
    int count = 0;
    const viewCommand* table = symbolCommandTable(&count);
    std::vector<ui::MenuTemplateItem> bar = popupsOf(table, count);
    ui::MenuTemplateItem& file = popupOf(bar, "&File");
    // Closing the library's window is the frame's Close.
    for (ui::MenuTemplateItem& item : file.items) {
        if (item.id == symcmd::close) item.id = ID_FILE_CLOSE;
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
    return {key(kCtrl, 'A', cmd::viewArea),
            key(kCtrl, 'B', cmd::drawBus),
            key(kCtrl, 'C', cmd::editCopy),
            key(kCtrl | FSHIFT, 'C', cmd::resultsDisplayOptions),
            key(kCtrl, 'D', cmd::drawRewire),
            key(kCtrl, 'E', cmd::editLabel),
            key(kCtrl, 'F', cmd::editFlip),
            key(kCtrl, 'G', cmd::drawGetNewPart),
            key(kCtrl, 'I', cmd::viewIn),
            key(kCtrl, 'K', cmd::toolsHighlightInLayout),
            key(kCtrl, 'L', cmd::viewRedraw),
            key(kCtrl, 'M', cmd::markersMarkVoltageLevel),
            key(kCtrl, 'N', cmd::viewFit),
            key(kCtrl, 'O', cmd::viewOut),
            key(kCtrl, 'P', cmd::drawPlacePart),
            key(kCtrl, 'R', cmd::editRotate),
            key(kCtrl, 'S', cmd::fileSave),
            key(kCtrl, 'T', cmd::drawText),
            key(kCtrl, 'V', cmd::editPaste),
            key(kKey, VK_DELETE, cmd::editDelete),
            key(kShift, VK_DELETE, cmd::editCut),
            key(kCtrl, VK_DOWN, cmd::viewOut),
            key(kKey, VK_ESCAPE, symcmd::cancel),
            key(kKey, VK_F1, cmd::help),
            key(kShift, VK_F1, cmd::contextHelp),
            key(kKey, VK_F10, cmd::fileViewMessages),
            key(kKey, VK_F11, cmd::analysisSimulate),
            key(kKey, VK_F12, cmd::analysisRunOstle),
            key(kCtrl, VK_F12, cmd::nothing),
            key(kKey, VK_F2, cmd::navigatePush),
            key(kKey, VK_F3, cmd::navigatePop),
            key(kKey, VK_F6, cmd::nextPane),
            key(kShift, VK_F6, cmd::previousPane),
            key(kCtrl, VK_INSERT, cmd::editCopy),
            key(kShift, VK_INSERT, cmd::editPaste),
            key(kKey, VK_SPACE, cmd::drawRepeat),
            key(kCtrl, VK_UP, cmd::viewIn),
            key(kCtrl, 'W', cmd::drawWire),
            key(kCtrl, 'X', cmd::editCut),
            key(kCtrl, 'Y', cmd::editRedo),
            key(kCtrl, 'Z', cmd::editUndo)};
}

std::vector<ACCEL> symbolKeys() {
    return {key(kCtrl, 'A', cmd::viewArea),
            key(kCtrl, 'C', cmd::editCopy),
            key(kCtrl, 'D', symcmd::partDefinition),
            key(kCtrl, 'E', symcmd::packagingEdit),
            key(kCtrl, 'F', symcmd::flip),
            key(kCtrl, 'G', symcmd::partGet),
            key(kCtrl, 'H', symcmd::editChange),
            key(kCtrl, 'I', cmd::viewIn),
            key(kCtrl, 'L', symcmd::redraw),
            key(kCtrl, 'N', symcmd::viewFit),
            key(kCtrl, 'O', cmd::viewOut),
            key(kCtrl, 'P', symcmd::partPinList),
            key(kCtrl, 'R', symcmd::rotate),
            key(kCtrl, 'S', symcmd::save),
            key(kCtrl, 'T', symcmd::editPinType),
            key(kCtrl, 'U', symcmd::editUndelete),
            key(kCtrl, 'V', cmd::editPaste),
            key(FVIRTKEY | FALT, VK_BACK, symcmd::editUndelete),
            key(kKey, VK_DELETE, cmd::editDelete),
            key(kShift, VK_DELETE, cmd::editCut),
            key(kCtrl, VK_DOWN, cmd::viewOut),
            key(kKey, VK_ESCAPE, symcmd::cancel),
            key(kKey, VK_F1, cmd::help),
            key(kShift, VK_F1, cmd::contextHelp),
            key(kKey, VK_F10, symcmd::fileViewMessages),
            key(kKey, VK_F6, cmd::nextPane),
            key(kShift, VK_F6, cmd::previousPane),
            key(kCtrl, VK_INSERT, cmd::editCopy),
            key(kKey, VK_SPACE, symcmd::repeat),
            key(kCtrl, VK_UP, cmd::viewIn),
            key(kCtrl, 'X', cmd::editCut)};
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
