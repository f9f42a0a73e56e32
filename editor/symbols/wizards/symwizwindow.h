// The symbol wizard on a symbol-editor window: the services the wizard needs of its window
// (`symWizardWindow`) given over the window's editing state, and the run the Symbol Wizard command
// hands to the program (`symPartDialogs::runWizard`).
//
// Ownership follows the state: a symbol the library's entry holds stays the entry's; any other
// symbol the window is given becomes the state's own.
#pragma once

#include <string>

#include "editor/symbols/wizards/symwizard.h"

class symState;

class symStateWizardWindow : public symWizardWindow {
public:
    explicit symStateWizardWindow(symState* st) : st_(st) {}

    symlib* symbolLibrary() override;
    pkglib* packageLibrary() override;
    libsymdef* currentSymbol() override;
    pkgdef* currentPackage() override;
    libsymdef* takeSymbol() override;
    pkgdef* takePackage() override;
    void setSymbol(libsymdef* symbol) override;
    void setPackage(pkgdef* package) override;
    // A new pair without questions (File > New Library's own steps).
    void newLibrary() override;
    int openLibrary(const std::string& path) override;
    int savePackage(pkgdef* package) override;
    // Stores the window's symbol as the library commands do and writes the library.
    int saveSymbol(libsymdef* symbol) override;
    void newSymbol() override;
    void markSymbolChanged() override;
    void updateTitle() override;
    void clearSelection() override;
    void selectPin(pindef* pin) override;
    void setStatusText(const char* text) override;
    void addRecentFile(const std::string& path) override;

private:
    symState* st_;
};

// Runs the symbol-creation wizard to its end on the state's current symbol and package; the
// wizard's outcome (wizFinish, wizCancel).
int symRunSymbolWizard(symState* st);
