#include "editor/app/appids.h"

#include "platform/ui/frame.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

namespace {

using ui::menuItem;
using ui::menuSeparator;
using ui::popup;

ui::MenuTemplateItem windowMenu() {
    return popup("&Window", {menuItem("&New Window", ID_WINDOW_NEW), menuItem("&Cascade", ID_WINDOW_CASCADE),
                             menuItem("&Tile", ID_WINDOW_TILE_HORZ), menuItem("&Arrange Icons", ID_WINDOW_ARRANGE)});
}

ui::MenuTemplateItem helpMenu() { return popup("&Help", {menuItem("&About Draftworks...", ID_HELP_ABOUT)}); }

}  // namespace

void registerDraftwellResources() {
    ui::registerStrings({
        {IDS_REGISTRY_KEY, "Kelbor"},
        {IDS_OPEN_TITLE, "Open"},
        {IDS_PRODUCT_TEXT, "Kelbor Draftworks"},
        {IDS_ABOUT_TITLE, "About Draftworks"},
        {IDS_NEW_DOCUMENT, "new"},
        {IDS_NO_AUTOSAVE_TIMER, "Autosaving not enabled - no timer available"},
        {2610, "The file is being used by another application "},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
    });
    const auto recent = menuItem("Recent File", ID_FILE_MRU_FILE1, MF_GRAYED);
    ui::registerMenu(kMainMenu, {popup("&File", {menuItem("&New\tCtrl+N", ID_FILE_NEW_SCHEMATIC),
                                                 menuItem("&Open...\tCtrl+O", ID_FILE_OPEN_SCHEMATIC),
                                                 menuItem("&Edit Library", ID_FILE_EDIT_LIBRARY), menuSeparator(),
                                                 menuItem("Print Set&up...", ID_FILE_PRINT_SETUP), menuSeparator(),
                                                 recent, menuSeparator(), menuItem("E&xit", ID_APP_EXIT)}),
                                 helpMenu()});
    ui::registerMenu(kSchematicMenu,
                     {popup("&File", {menuItem("&New\tCtrl+N", ID_FILE_NEW_SCHEMATIC),
                                      menuItem("&Open...\tCtrl+O", ID_FILE_OPEN_SCHEMATIC), menuItem("&Close", ID_FILE_CLOSE),
                                      menuSeparator(), menuItem("&Edit Library", ID_FILE_EDIT_LIBRARY),
                                      menuItem("&Import...", ID_FILE_IMPORT), menuSeparator(),
                                      menuItem("Print Set&up...", ID_FILE_PRINT_SETUP), menuSeparator(), recent,
                                      menuSeparator(), menuItem("E&xit", ID_APP_EXIT)}),
                      popup("&View", {menuItem("&Fit", ID_VIEW_FIT)}), windowMenu(), helpMenu()});
    ui::registerMenu(kSymbolMenu,
                     {popup("&File", {menuItem("&New", ID_FILE_NEW_SYMBOL_LIBRARY),
                                      menuItem("&Open...", ID_FILE_OPEN_SYMBOL_LIBRARY), menuItem("&Close", ID_FILE_CLOSE),
                                      menuSeparator(), menuItem("Print Set&up...", ID_FILE_PRINT_SETUP_SYMBOL), menuSeparator(),
                                      recent, menuSeparator(), menuItem("E&xit", ID_APP_EXIT)}),
                      windowMenu(), helpMenu()});
    const std::vector<ACCEL> keys = {
        {FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW_SCHEMATIC)},
        {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(ID_FILE_OPEN_SCHEMATIC)},
    };
    ui::registerAccelerators(kMainMenu, keys);
    ui::registerAccelerators(kSchematicMenu, keys);
    ui::registerAccelerators(kSymbolMenu, {});
}
