// Dialogs of the symbol editor that edit records the editor's commands own and apply afterwards:
// "Definition" (name, description, AKO name, type, aliases, browser visibility), "Add Text" (the
// text of a new text item), "Print" (which symbols of the library to print and how) and "Symbols
// Export" (which symbols to export with which of their contents).
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/mgrutils.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class genericLib;

constexpr unsigned msgAkoSameAsName = 13069;  // "The AKO name cannot be the same as the part name"
constexpr unsigned msgZoomRange = 13073;      // "Zoom must be between 10 and 1000%"

// ---- Definition -------------------------------------------------------------------------------------

// The symbol's definition as the editor keeps it; the dialog changes it in place on OK (and the
// alias list at once on Add and Delete).
struct symbolDefinitionRecord {
    std::string name;
    std::unique_ptr<std::vector<std::string>> aliases;  // null: no alias list
    std::string description;
    std::string ako;  // empty: not an AKO symbol
    char type = 'p';
    int hideInBrowser = 0;
};

// The symbol types offered ({string id, type letter}, ending with zeros).
extern const choiceCode symbolTypeCodes[];

enum definitionControl : int {
    defDescription = 301,
    defName = 302,
    defAko = 303,
    defAliases = 401,
    defType = 402,
    defAddAlias = 501,
    defDeleteAlias = 502,
    defHidden = 201
};

class mgrDesc : public dlgMgr {
public:
    explicit mgrDesc(symbolDefinitionRecord* record);
    ~mgrDesc() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

private:
    void fillAliases(int select);
    int addAlias();
    void deleteAlias();

    symbolDefinitionRecord* record_;
    choiceEntry* aliases_ = nullptr;
    int aliasCount_ = 0;
    choiceEntry* types_ = nullptr;
    int typeCount_ = 0;
    int aliasRow_ = -1;
    int typeRow_ = -1;
};

// ---- Add Text --------------------------------------------------------------------------------------

class mgrAddTx : public dlgMgr {
public:
    static constexpr int textSize = 1024;
    explicit mgrAddTx(const char* initial);

    int initDialog() override;
    int apply(int id) override;

    // Copies at most size - 1 characters into the buffer: 1 when the text is empty (nothing to
    // place), else whether it was cut (0 whole).
    int getText(char* buffer, int size) const;

private:
    char text_[textSize] = {};
};

// ---- Print -----------------------------------------------------------------------------------------

// The print settings the symbol editor keeps between prints.
struct symbolPrintRecord {
    static constexpr int textSize = 100;
    char marginUnit = 'i';
    int currentOnly = 0;
    int image = 1, data = 1, attributes = 1, pins = 1;
    std::vector<unsigned char> selection;  // bit per list row: byte row / 8, bit row % 8
    int scaling = 1;                       // 1 auto-fit, 2 zoom factor
    int orientation = 1;                   // 1 landscape, 2 portrait
    char printer[textSize] = {};
    char zoom[textSize] = "100";
    char margins[4][textSize] = {};
};

// What the Page Setup dialog exchanges with the Print dialog: the unit and the four margins.
struct pageMarginsRecord {
    char unit = 'i';
    char margins[4][symbolPrintRecord::textSize] = {};
};
// Runs the Page Setup dialog over the given dialog: 1 when its OK changed the margins.
using pageSetupRunner = std::function<int(pageMarginsRecord&, dialog* over)>;

enum printControl : int {
    printAutoFit = 101,
    printZoomFactor = 102,
    printLandscape = 103,
    printPortrait = 104,
    printCurrentOnly = 201,
    printImage = 202,
    printData = 203,
    printAttributes = 204,
    printPins = 205,
    printZoom = 301,
    printParts = 401,
    printSelectAll = 501,
    printPageSetup = 502,
    printPrinter = 503,
    printPrinterText = 601,
    printIcon = 1001
};

class mgrPrSym : public mgrUtils, public dlgMgr {
public:
    mgrPrSym(genericLib* library, symbolPrintRecord* record);
    ~mgrPrSym() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // The Page Setup dialog; without one its button is disabled.
    pageSetupRunner pageSetup;
    // The icon shown now: 1 landscape, 2 portrait.
    int iconShown() const { return iconShown_; }

private:
    void showIcon();
    void selectionChanged();
    void runNested(int id);
    void showPrinter();

    genericLib* library_;
    symbolPrintRecord* record_;
    choiceEntry* names_ = nullptr;
    int count_ = 0;
    std::size_t selectionBytes_ = 0;
    HICON portrait_ = 0;
    HICON landscape_ = 0;
    int iconShown_ = 0;
};

// ---- Symbols Export ---------------------------------------------------------------------------------

struct symbolExportOptions {
    int image = 1, data = 1, attributes = 1, pins = 1;
};

enum exportControl : int {
    exportCurrentOnly = 201,
    exportImage = 202,
    exportData = 203,
    exportAttributes = 204,
    exportPins = 205,
    exportSymbols = 401,
    exportSelectAll = 501
};

class mgrSymExport : public mgrUtils, public dlgMgr {
public:
    mgrSymExport(genericLib* library, symbolExportOptions* options);
    ~mgrSymExport() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    int currentOnly() const { return currentOnly_; }
    int rowCount() const { return count_; }
    // Copies the flags of at most n rows; answers how many.
    int getSelection(int* out, int n) const;

private:
    void okFromFlags();

    genericLib* library_;
    symbolExportOptions* options_;
    choiceEntry* names_ = nullptr;
    int count_ = 0;
    std::vector<int> flags_;
    int currentOnly_ = 0;
};

std::vector<dlglayout::dialogLayout> symbolDialogLayouts();
void registerSymbolDialogResources(HINSTANCE instance = 0);
