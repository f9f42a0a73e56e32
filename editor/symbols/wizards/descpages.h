// The symbol wizard's picture page base and the pages that end its branches: the description page
// of the subcircuit sub-wizards, the library page of the from-scratch branch ("Setup Library") and
// the save page of the model-library branch, whose Finish merges the generated symbols into the
// chosen symbol library and adds the model library to the simulator's library lines.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/symbols/wizards/symwizard.h"
#include "editor/symbols/wizards/wizsymbols.h"

#include <memory>
#include <string>
#include <vector>

namespace descPageIds {
constexpr int picture = 103;  // the description page's picture
constexpr int description = 301;
constexpr int libraryPath = 301;  // Setup Library's field
constexpr int libraryBrowse = 103;
constexpr int saveText = 601;
constexpr int descriptionHelp = 53786;
constexpr int setupHelp = 53767;
constexpr int saveHelp = 53782;
constexpr unsigned descriptionPrompt = 28464;  // "Enter symbol description."
constexpr unsigned savePrompt = 28466;         // "Save symbol library?"
constexpr unsigned configuring = 28460;        // "Configuring libraries..."
constexpr unsigned configured = 28461;         // "Libraries configured."
constexpr unsigned noSymbols = 28588;          // "You have not created any symbols. ..."
constexpr unsigned noSymbolsCaption = 28587;   // "Symbol Wizard: No symbols created"
constexpr unsigned fileHeld = 2610;            // "The file is being used by another application "
constexpr unsigned noFileName = 3224;          // "No file name "
constexpr unsigned noFolder = 821;             // "Directory in path does not exist: "
constexpr unsigned browseTitle = 23943;        // "Browse"
constexpr std::size_t descriptionMax = 1023;
}  // namespace descPageIds

// A page that shows a symbol in an owner-drawn picture control.
class mgrWizPicture : public mgrWiz {
public:
    mgrWizPicture(const char* templateName, int helpContext, int pictureId);

    // Forgets the shown symbol; the picture is empty.
    void clearPicture();
    // Shows the symbol (null: nothing) and redraws the picture.
    void showSymbol(const libsymdef* symbol);
    const libsymdef* shownSymbol() const { return shown_; }
    int onDrawItem(int id, DRAWITEMSTRUCT* item) override;

    int pictureId;

private:
    const libsymdef* shown_ = nullptr;
};

// The slot of a sub-wizard's symbol: the pages read and edit the symbol it holds.
using wizSymbolSlot = std::unique_ptr<heldSymbol>;

class mgrWizSymbolDesc : public mgrWizPicture {
public:
    mgrWizSymbolDesc(wizSymbolSlot* slot, bool backAllowed, symWizardWindow* window = nullptr);
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    mgrWizIf* nextPage() override { return nullptr; }
    int isLastPage() override { return 1; }

    wizSymbolSlot* slot;
    bool backAllowed;
    symWizardWindow* host;
};

class mgrWizSetupLibrary : public mgrWiz {
public:
    explicit mgrWizSetupLibrary(symWizData* data);
    int initDialog() override;
    int apply(int id) override;
    int storeData() override;
    mgrWizIf* nextPage() override;

    symWizData* data;
};

// What the save page works on: the model library, the temporary library of the generated symbols
// and the symbol library the user chose.
struct symbolLibrarySave {
    std::string modelLibrary;
    std::string generatedLibrary;
    std::string targetLibrary;
};

// What a save did: symbols merged, whether the target was written, library paths the simulator's
// lines could not take.
struct symbolLibrarySaved {
    int merged = 0;
    bool written = false;
    bool configured = true;  // false: no settings file took the library lines
    std::vector<std::string> refused;
};

// The save: the generated symbols merged into the target (a missing target becomes a copy of the
// generated library), the target added to the editor's libraries, the model library added to the
// simulator's library lines. Failures are reported and the save goes on.
symbolLibrarySaved saveSymbolLibrary(const symbolLibrarySave& save, symWizardWindow* window = nullptr);

class mgrWizSaveSymLib : public mgrWiz {
public:
    mgrWizSaveSymLib(const symbolLibrarySave& save, symWizardWindow* window = nullptr);
    int initDialog() override;
    int onFinish() override;
    mgrWizIf* nextPage() override { return nullptr; }
    int isLastPage() override { return 1; }

    symbolLibrarySave save;
    symWizardWindow* host;
    int saves = 0;  // Finish pressed

    // Adds a written symbol library to the editor's configured libraries; tests replace it.
    static void (*addToEditorLibraries)(const std::string& symbolLibrary);
};

std::vector<dlglayout::dialogLayout> descriptionPageLayouts();
