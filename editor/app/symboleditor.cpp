// The program's side of the symbol editor: the real dialogs behind the hooks of its part commands
// and of Change, the library host (the symbol document's path, the window title, the status bar,
// the recent files), the save questions of closing and the commands that let a running mode go on.
#include "editor/app/symbolview.h"

#include <string>

#include "editor/app/draftwell.h"
#include "editor/dialogs/changedlg.h"
#include "editor/dialogs/dlgresources.h"
#include "editor/dialogs/libbrowsedlg.h"
#include "editor/dialogs/libentrydlg.h"
#include "editor/dialogs/optiondlg.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/text.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symchange.h"
#include "editor/symbols/symdraw.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/sympartcmds.h"
#include "editor/symbols/symservices.h"
#include "editor/window/schwnd.h"

namespace {

HWND ownerWindow() {
    draftwell* app = draftwell::get();
    return app ? app->mainWindowHandle() : 0;
}

// The dialog's result as the part commands read it: OK 1, Cancel 2, Select Lib 501.
int resultOf(int r) { return r == IDOK ? sympartcmd::dlgOk : r == sympartcmd::dlgSelectLibrary ? r : sympartcmd::dlgCancel; }

class appSymPartDialogs : public symPartDialogs {
public:
    int getSymbol(symState*, symlib* lib, std::string* name) override {
        mgrParts d(lib);
        const int r = resultOf(d.runModalHwnd(ownerWindow()));
        if (r == sympartcmd::dlgOk && d.chosenName()) *name = d.chosenName();
        return r;
    }
    int copySymbol(symState*, symlib* lib, symlib* other, std::string* newName, std::string* existingName) override {
        mgrCpSym d(lib, other, nullptr, 0, 0, 0);
        const int r = resultOf(d.runModalHwnd(ownerWindow()));
        if (r == sympartcmd::dlgOk) {
            *newName = d.newName() ? d.newName() : "";
            *existingName = d.existingName();
        }
        return r;
    }
    int importSymbol(symState*, symlib* lib, std::string* path, std::string* name) override {
        mgrImpt d(lib, sympartcmd::symExtension, "Import", nullptr);
        const int r = resultOf(d.runModalHwnd(ownerWindow()));
        if (r == sympartcmd::dlgOk) {
            *path = d.filePath() ? d.filePath() : "";
            *name = d.partName() ? d.partName() : "";
        }
        return r;
    }
    int choosePinType(symState*, int start, int* letter) override {
        mgrPinType d(static_cast<char>(start));
        const int r = resultOf(d.runModalHwnd(ownerWindow()));
        if (r == sympartcmd::dlgOk) *letter = d.letter();
        return r;
    }
};

class appSymChangeDialogs : public symChangeDialogs {
public:
    int changePin(symState* st, pindef* copy, const std::string&, libsymdef* symbol) override {
        mgrChgP d(copy, 0, symbol, st && st->symbolIsAko() ? 0 : 1);
        return d.runModalHwnd(ownerWindow()) == IDOK ? 1 : 0;
    }
    int changeText(symState*, text* copy, int ako) override {
        mgrChgT d(copy, ako);
        return d.runModalHwnd(ownerWindow()) == IDOK ? 1 : 0;
    }
    int changeAttribute(symState*, attribute* copy, int) override {
        mgrChgA d(copy, nullptr, nullptr);
        return d.runModalHwnd(ownerWindow()) == IDOK ? 1 : 0;
    }
};

// The library commands' view of the program: claims through the bridge (the default's), the
// window's title, the main frame's status bar and recent files, the document's path.
class appSymLibraryHost : public symLibraryHost {
public:
    void addRecentFile(const std::string& path) override {
        if (ui::Application* app = ui::Application::instance()) app->addToRecentFileList(path);
    }
    void showStatus(const std::string& text) override {
        draftwell* app = draftwell::get();
        if (app && app->frame()) app->frame()->statusLine().setText(text.c_str());
    }
    void updateTitle(symState* st) override {
        if (st && st->window) st->window->refreshTitle();
    }
    bool setDocumentPath(symState* st, const std::string& path) override {
        draftwell* app = draftwell::get();
        if (!app || !app->symbolTemplate) return false;
        for (ui::Document* d : app->symbolTemplate->documents()) {
            auto* doc = dynamic_cast<CSymDoc*>(d);
            CSymView* view = doc ? doc->symbolView() : nullptr;
            if (!view || view->editState() != st) continue;
            doc->setPath(path, true);
            return true;
        }
        return false;
    }
};

appSymPartDialogs g_partDialogs;
appSymChangeDialogs g_changeDialogs;
appSymLibraryHost g_libraryHost;

}  // namespace

namespace draftwellsym {

void installSymbolEditor() {
    // The window layer's resources may have been reset since the last start (the tests'): the
    // dialogs are registered with each.
    registerDialogResources();
    setSymPartDialogs(&g_partDialogs);
    setSymChangeDialogs(&g_changeDialogs);
    setSymLibraryHost(&g_libraryHost);
    symCommands& c = theSymCommands();
    // The save questions of a closing window; the flag asks for two buttons.
    c.askSavePart = [](symState& st, int twoButtons) { return symAskSavePart(&st, twoButtons) ? 0 : 1; };
    c.askSaveLibrary = [](symState& st, int twoButtons) { return symAskSaveLibrary(&st, twoButtons) ? 0 : 1; };
    c.keepModeCommands = {static_cast<int>(symcmd::rotate), static_cast<int>(symcmd::flip), static_cast<int>(symcmd::zoomInCentre),
                          static_cast<int>(symcmd::zoomOutCentre), static_cast<int>(symcmd::redraw)};
    installSymDrawActions();
    installSymChangeCommand();
}

void removeSymbolEditor() {
    setSymPartDialogs(nullptr);
    setSymChangeDialogs(nullptr);
    setSymLibraryHost(nullptr);
    symCommands& c = theSymCommands();
    c.askSavePart = nullptr;
    c.askSaveLibrary = nullptr;
    theSymSelectionCommands().change = nullptr;
}

}  // namespace draftwellsym
