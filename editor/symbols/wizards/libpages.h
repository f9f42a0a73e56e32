// The model-library branch's first two pages of the symbol wizard: the model library whose models
// get symbols, and the symbol library the made symbols go into (with, under "Advanced Options", an
// existing library whose symbols they are based on).
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/symbols/wizards/subckthdr.h"
#include "editor/symbols/wizards/symwizard.h"

#include <memory>
#include <string>
#include <vector>

namespace libPageIds {
constexpr int question = 601;
constexpr int path = 301;
constexpr int browse = 103;
constexpr int advanced = 104;
constexpr int baseQuestion = 606;
constexpr int defaultSymbols = 201;
constexpr int baseSymbols = 202;
constexpr int basePath = 302;
constexpr int baseBrowse = 106;
constexpr int moreInfo = 614;
constexpr int modelHelp = 53785;
constexpr int symbolHelp = 53778;
constexpr unsigned noModelLibrary = 3024;   // "You must specify a valid model library name."
constexpr unsigned noSymbolLibrary = 3025;  // "You must specify a symbol library name."
constexpr unsigned modelPrompt = 28454;     // "Choose a model library."
constexpr unsigned symbolPrompt = 28455;    // "Choose a symbol library."
constexpr unsigned modelTitle = 32263;      // "Open Model Library to Convert"
constexpr unsigned symbolTitle = 32264;     // "Open Symbol Library for New Symbols"
constexpr unsigned baseTitle = 32265;       // "Open Symbol Template library"
constexpr int modelLibraryKind = 28;
constexpr int symbolLibraryKind = 27;
}  // namespace libPageIds

// Whether the model library holds something the wizard makes symbols for: a subcircuit, or a
// model of a device kind with a symbol of its own.
bool holdsSymbolModels(const std::string& modelLibrary);

class mgrWizChooseModelLib : public mgrWiz {
public:
    // Starts with the window's library name given ".lib" when such a file exists.
    explicit mgrWizChooseModelLib(symWizData* data);

    int initDialog() override;
    int storeData() override;
    int apply(int id) override;
    mgrWizIf* nextPage() override;

    std::string modelLibPath;
    symWizData* data;
};

// The generation pages' arguments: the model library's scanner, the temporary file, the symbol
// library that receives the symbols and the library they are based on (empty for the editor's own).
struct modelGeneration {
    subcktLibrary* reader = nullptr;
    std::string tempPath;
    std::string symLibPath;
    std::string baseLibPath;
    bool libraryExists = false;  // replace existing symbols, else create the library
};

class mgrWizChooseSymLib : public mgrWiz {
public:
    mgrWizChooseSymLib(const std::string& modelLibPath, symWizData* data);
    ~mgrWizChooseSymLib() override;

    int initDialog() override;
    int storeData() override;
    int apply(int id) override;
    mgrWizIf* nextPage() override;

    // Shows or hides the advanced part; expanding picks the choice from the existing-library field.
    void expand(bool on);

    std::string modelLibPath;
    std::string symLibPath;
    std::string baseLibPath;
    std::string tempPath;
    int choice = 0;  // defaultSymbols or baseSymbols
    bool expanded = false;
    std::unique_ptr<subcktLibrary> reader;
    symWizData* data;

    // Where Next leads with the scanned library; null: no page yet.
    static mgrWizIf* (*generationPage)(symWizData* data, const modelGeneration& run);

private:
    void setChoice(int id);
};

// The page the method page's model-library choice leads to.
mgrWizIf* modelLibraryFirstPage(symWizData* data);
std::vector<dlglayout::dialogLayout> libraryPageLayouts();
