// Walks the symbol wizard on the screen page by page, as the symbol editor's Symbol Wizard command
// runs it: the method page, the name page (a name typed), the shape and pin pages, the package
// pages and the closing page, each photographed (<folder>/<page>-<suffix>.png) once it has been
// drawn, then Next, and Finish on the last page, which saves into <folder>/walked.slb (and its
// package into walked.plb). One line for each page and two for the end, printed and written to
// <folder>/walk-<suffix>.txt:
//     shown <template> whole=<0|1> png=<file>
// (the check's own lines, with what is cut or overlapping, go to the standard output)
//     package IN=<the saved package's number of pin IN>
//     wizard <outcome> saved=<0|1>
//
// With "change-pins" as a third argument it shows the Change Pins dialog on a small symbol instead,
// photographed and cancelled ("wizard" then gives the dialog's result). With "model-library" it
// takes the model-library branch on a small model library written into the folder to a saved
// symbol library: the model and symbol library pages, the create-library page, the create-subcircuit
// page with a generic rectangle for WALK (its description page) and an existing symbol for WALK2
// (the symbol browser, the matching page and the description page), and the save page.
//
// With "package-pages" it shows the package wizard's pages that the walk does not reach (full
// set-up, gates, shared pins, multi-gate pins, swaps) one by one on a two-gate package, each
// photographed and cancelled.
//
// With "setup-library" it shows the Setup Library page with a library in the folder and goes on
// with Next ("wizard" then gives the page's outcome).
//
//     editor_symbols_wizards_show <folder> <suffix> [change-pins|model-library|package-pages|setup-library]
#include "editor/dialogs/dlgresources.h"
#include "editor/dialogs/tests/dialogcheck.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/symbols/wizards/chgpins.h"
#include "editor/symbols/wizards/descpages.h"
#include "editor/symbols/wizards/libpages.h"
#include "editor/symbols/wizards/matchpins.h"
#include "editor/symbols/wizards/pkgpages.h"
#include "editor/symbols/wizards/subcktpages.h"
#include "editor/symbols/wizards/symbrowse.h"
#include "editor/symbols/wizards/symwizard.h"
#include "editor/symbols/wizards/wizresources.h"
#include "platform/base/window.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/wx/presentation.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string g_folder, g_suffix;
int g_result = -1;
bool g_saved = false;
bool g_changePins = false;
bool g_modelLibrary = false;
bool g_packagePages = false;
bool g_setupLibrary = false;
HWND g_lastPage = 0;
int g_createVisits = 0;
std::FILE* g_report = nullptr;

void say(const char* format, ...) {
    for (std::FILE* out : {stdout, g_report}) {
        if (!out) continue;
        va_list args;
        va_start(args, format);
        std::vfprintf(out, format, args);
        va_end(args);
        std::fflush(out);
    }
}
int g_ticks = 0;

// The page is checked as every dialog of the on-screen tests is (each text whole, the controls
// clear of each other and of the page's edges) and photographed.
void photograph(HWND page) {
    char name[64] = {};
    dialog* d = dialogOfWindow(page);
    std::snprintf(name, sizeof name, "%s", d && d->templateName ? d->templateName : "page");
    const std::string png = g_folder + "/" + name + "-" + g_suffix + ".png";
    const bool whole = dialogcheck::inspect(page, name, png);
    say("shown %s whole=%d png=%s\n", name, whole ? 1 : 0, png.c_str());
}

// The timer: once a new page has been visible for a few ticks it is photographed and answered.
void onTick() {
    const std::vector<HWND> open = ui::modalDialogs();
    if (open.empty() || !IsWindowVisible(open.back())) return;
    HWND page = open.back();
    if (page == g_lastPage) return;
    if (++g_ticks < 5) return;
    g_ticks = 0;
    g_lastPage = page;
    photograph(page);
    dialog* shown = dialogOfWindow(page);
    if (shown && shown->templateName && std::string(shown->templateName) == "DLGWIZNEWSYM")
        SetDlgItemText(page, newSymIds::name, "WALKED");
    if (g_modelLibrary) {
        dialog* d = dialogOfWindow(page);
        const std::string name = d && d->templateName ? d->templateName : "";
        if (name == "DLGWIZ_PARTWIZ") SendMessage(page, WM_COMMAND, partWizIds::fromModels, 0);
        if (name == "DLGWIZ_CHOOSE_MOD_LIB") SetDlgItemText(page, libPageIds::path, (g_folder + "/walk.lib").c_str());
        if (name == "DLGWIZ_CRSUBCKTSYM" && ++g_createVisits < 3) {
            // First WALK by a generic rectangle, then WALK2 (the first name row each time) by an
            // existing symbol; the third visit goes on to the save page.
            SendDlgItemMessage(page, subcktPageIds::without, LB_SETSEL, TRUE, 1);
            PostMessage(page, WM_COMMAND, g_createVisits == 1 ? subcktPageIds::generic : subcktPageIds::existing, 0);
            return;
        }
        if (name == "DLGWIZ_SYMBOL_BROWSER") SetDlgItemText(page, browsePageIds::name, "WALK");
        if (name == "DLGWIZ_TEMPLATE_GEN") SendMessage(page, WM_COMMAND, matchPageIds::setDefaults, 0);
        if (name == "DLGWIZ_SYM_DESC") SetDlgItemText(page, descPageIds::description, "walked");
    }
    if (g_changePins || g_packagePages) {
        PostMessage(page, WM_COMMAND, chgPinsIds::cancel, 0);
        return;
    }
    const int button = IsWindowEnabled(GetDlgItem(page, wizButtons::next)) ? wizButtons::next : wizButtons::finish;
    PostMessage(page, WM_COMMAND, static_cast<WPARAM>(button), 0);
}

LRESULT helperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP && g_changePins) {
        libsymdef symbol("CHIP", nullptr, nullptr);
        std::vector<pindef*> pins;
        for (const char* name : {"IN", "OUT", "VCC"}) {
            pins.push_back(new pindef(name, 'n', "1"));
            symbol.body->pins.add(pins.back());
        }
        pins.back()->hidden = 1;
        symbol.setImplicitPin("VCC", "VDD", false);
        SetTimer(hwnd, 1, 200, nullptr);
        auto* d = new mgrWizChgPins(pins, &symbol);
        g_result = d->runModalHwnd(0);
        delete d;
        KillTimer(hwnd, 1);
        PostQuitMessage(0);
        return 0;
    }
    if (msg == WM_APP && g_setupLibrary) {
        symWizData data;
        data.libraryPath = pathName(g_folder + "/mine.slb");
        auto* page = new mgrWizSetupLibrary(&data);
        SetTimer(hwnd, 1, 200, nullptr);
        g_result = page->runPage(0);
        delete page;
        KillTimer(hwnd, 1);
        g_saved = data.libraryPath.path == g_folder + "/mine.slb";
        PostQuitMessage(0);
        return 0;
    }
    if (msg == WM_APP && g_packagePages) {
        // A two-gate package with shared pins and a swap group, so that every page has rows.
        pkgdef package("U7", nullptr, nullptr);
        package.readText(
            "*package U7\n@types 2\ng G A,B\nw I1,I2\n@pinout\nt DIP8\ng G\np I1 1,5\np I2 2,6\n"
            "p O 3,7\ns VCC 8\ns GND 4\n",
            nullptr);
        pkgWizData data(&package, 1, nullptr, nullptr);
        SetTimer(hwnd, 1, 200, nullptr);
        std::unique_ptr<mgrWiz> pages[] = {
            std::make_unique<mgrWizPkgSetupFull>(&data, 0, 1), std::make_unique<mgrWizPkgMultiGate>(&data, 0, 1),
            std::make_unique<mgrWizPkgSharedPins>(&data, 0, 1), std::make_unique<mgrWizPkgAddMGPins>(&data, 0, 1),
            std::make_unique<mgrWizPkgSwaps>(&data, 0, 1)};
        for (auto& page : pages) g_result = page->runPage(0);
        KillTimer(hwnd, 1);
        PostQuitMessage(0);
        return 0;
    }
    if (msg == WM_APP && g_modelLibrary) {
        if (FILE* f = std::fopen((g_folder + "/walk.lib").c_str(), "w")) {
            std::fputs(
                ".model DWALK D(IS=1e-14)\n.subckt WALK A B\nR1 A B 1k\n.ends\n.subckt WALK2 A B\nR1 A B 2k\n.ends\n",
                f);
            std::fclose(f);
        }
        // A settings file of its own takes the simulator's library lines the save page writes.
        if (FILE* f = std::fopen((g_folder + "/Kelbor.ini").c_str(), "w")) {
            std::fputs("[KELBOR NETLIST]\n", f);
            std::fclose(f);
        }
        theCfgStore.load((g_folder + "/Kelbor.ini").c_str(), "Draftworks");
        // No bridge runs beside the show program, and the editor's library list is not its to change.
        wizLibraryClaims::claim = [](const std::string&) { return 1; };
        wizLibraryClaims::release = [](const std::string&) {};
        mgrWizSaveSymLib::addToEditorLibraries = [](const std::string&) {};
        symWizardLibraries window;
        window.newSymbol();
        symCreateWiz w(&window, window.currentSymbol(), nullptr);
        SetTimer(hwnd, 1, 200, nullptr);
        g_result = w.run();
        KillTimer(hwnd, 1);
        symlib lib;
        g_saved = lib.load(g_folder + "/walk.slb") == 0 && lib.loadSymbol("WALK") && lib.loadSymbol("WALK2");
        PostQuitMessage(0);
        return 0;
    }
    if (msg == WM_APP) {
        // A shape library on the search path, so the shape page shows its list.
        if (FILE* f = std::fopen((g_folder + "/wizard.slb").c_str(), "w")) {
            std::fputs("*version 16.6 0\n@index\nsymloc TRIANGLE 0 0\n", f);
            std::fclose(f);
        }
        cfg_LIBPATH.fromString(g_folder.c_str());
        symWizardLibraries window;
        window.newSymbol();
        window.currentSymbol()->body->pins.add(new pindef("IN", 'n', "1"));
        symCreateWiz w(&window, window.currentSymbol(), nullptr);
        w.data.libraryPath = pathName(g_folder + "/walked.slb");
        SetTimer(hwnd, 1, 200, nullptr);
        g_result = w.run();
        KillTimer(hwnd, 1);
        symlib lib;
        g_saved = lib.load(g_folder + "/walked.slb") == 0 && lib.loadSymbol("WALKED") != nullptr;
        pkglib packages;
        pkgdef* package = nullptr;
        std::string number;
        if (packages.load(g_folder + "/walked.plb") == 0 && packages.loadPackage("WALKED", &package) == 0)
            package->pinNumberOf({}, "", "IN", &number);
        say("package IN=%s\n", number.c_str());
        PostQuitMessage(0);
        return 0;
    }
    if (msg == WM_TIMER) {
        onTick();
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    if (!wxui::start(argc, argv)) return 1;
    g_folder = argc > 1 ? argv[1] : ".";
    g_suffix = argc > 2 ? argv[2] : "screen";
    g_changePins = argc > 3 && std::string(argv[3]) == "change-pins";
    g_modelLibrary = argc > 3 && std::string(argv[3]) == "model-library";
    g_packagePages = argc > 3 && std::string(argv[3]) == "package-pages";
    g_setupLibrary = argc > 3 && std::string(argv[3]) == "setup-library";
    if (::chdir(g_folder.c_str()) != 0) return 1;  // the library's scratch bodies go there
    g_report = std::fopen((g_folder + "/walk-" + g_suffix + ".txt").c_str(), "w");
    registerDialogResources();
    registerSymbolWizardResources();
    WNDCLASS wc{};
    wc.lpfnWndProc = helperProc;
    wc.lpszClassName = "SymbolWizardShow";
    RegisterClass(&wc);
    HWND helper = CreateWindowEx(0, "SymbolWizardShow", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    PostMessage(helper, WM_APP, 0, 0);
    wxui::runMessageLoop();
    say("wizard %d saved=%d\n", g_result, g_saved ? 1 : 0);
    if (g_report) std::fclose(g_report);
    DestroyWindow(helper);
    wxui::stop();
    if (g_changePins) return g_result == -1 ? 0 : 2;
    if (g_modelLibrary) return g_result == wizFinish && g_saved ? 0 : 2;
    if (g_packagePages) return g_result == wizCancel ? 0 : 2;
    if (g_setupLibrary) return g_result == wizNext && g_saved ? 0 : 2;
    return g_result == wizFinish && g_saved ? 0 : 2;
}
