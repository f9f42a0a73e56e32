// The package wizard's pages and the wizard that runs them. Every page works on the wizard's record
// (`pkgWizData`) and changes the package at once; the caller keeps or discards the package by the
// wizard's outcome.
//
// The checks before the first page are the libraries' package-wizard driver (editor/libraries,
// `pkgCreateWiz`, which does not know the pages); `pkgWizMgr` is the wizard that shows them.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"
#include "editor/symbols/wizards/columntable.h"
#include "editor/symbols/wizards/pkgwizdata.h"
#include "editor/symbols/wizards/wizmgr.h"

#include <memory>
#include <string>
#include <vector>

namespace pkgPageIds {
constexpr int yesGates = 201, noGates = 202, yesSwaps = 203, noSwaps = 204;
constexpr int packageName = 301;
constexpr int gateCount = 301, pinsPerGate = 302;
constexpr int letters = 201, numbers = 202, yesShared = 203, noShared = 204;
constexpr int footprint = 301, browse = 103;
constexpr int pinName = 302, pinNumbers = 304, pinList = 401;
constexpr int assign = 103, newPin = 104, deletePins = 105, browseShared = 106;
constexpr int sharedCheck = 201, gateNamesText = 1201, hint = 601, sharedHint = 603;
constexpr int swapPins = 401, swapGroups = 402, swapAssign = 103, swapDelete = 104;
// The explanation at the top of the set-up, footprint and swaps pages, put in when the page opens.
constexpr int explanation = 602;
}  // namespace pkgPageIds

// A page of the package wizard: context word 1 forbids Finish, flag word 1 says the wizard runs
// inside another (no closing page follows its last page).
class pkgWizPage : public mgrWiz {
public:
    pkgWizPage(const char* templateName, int help, pkgWizData* data, unsigned context, unsigned flag,
               pkgWizStage stage);
    mgrWizIf* nextPage() override;
    // Shows the message of a refused input (with the name or number after it) and focuses the field.
    void refuse(int message, const std::string& append, int field);
    std::string itemText(int id);

    pkgWizData* data;
    pkgWizStage stage;
};

// Makes the page of a stage on the record; null for none.
mgrWizIf* makePackagePage(pkgWizStage stage, pkgWizData* data, unsigned context, unsigned flag);

class mgrWizPkgSetup : public pkgWizPage {
public:
    mgrWizPkgSetup(pkgWizData* data, unsigned context, unsigned flag, const char* templateName = "DLGWIZPACKSETUP");
    int initDialog() override;
    int storeData() override;
};

class mgrWizPkgSetupFull : public mgrWizPkgSetup {
public:
    mgrWizPkgSetupFull(pkgWizData* data, unsigned context, unsigned flag);
    int initDialog() override;
    int storeData() override;
};

class mgrWizPkgMultiGate : public pkgWizPage {
public:
    mgrWizPkgMultiGate(pkgWizData* data, unsigned context, unsigned flag);
    int initDialog() override;
    int storeData() override;
};

class mgrWizSelPkgType : public pkgWizPage {
public:
    mgrWizSelPkgType(pkgWizData* data, unsigned context, unsigned flag);
    int initDialog() override;
    int apply(int id) override;
    int storeData() override;
};

class mgrWizPinAssignment : public pkgWizPage {
public:
    mgrWizPinAssignment(const char* templateName, int help, pkgWizData* data, unsigned context, unsigned flag,
                        pkgWizStage stage, int columns);

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int storeData() override;

    virtual int assignRow() = 0;
    virtual int newRow() = 0;
    virtual int deleteRows() = 0;
    virtual void prepareNext(int row);
    virtual void showRow(int row);
    virtual void onRowDoubleClick(int row);
    virtual int firstIncompleteRow(int start);
    virtual void fillRows() = 0;

    int defineColumn(int column, int left, int right, int width, int editId);
    void goToNextIncomplete(int row);
    std::vector<int> selectedRows();

    std::vector<int> editIds;
    int columnCount;
    int numbersColumn = -1;
    int namesColumn = -1;
    columnTable table;
};

class mgrWizPkgAddPins : public mgrWizPinAssignment {
public:
    mgrWizPkgAddPins(pkgWizData* data, unsigned context, unsigned flag);
    int assignRow() override;
    int newRow() override;
    int deleteRows() override;
    void prepareNext(int row) override;
    void fillRows() override;
};

class mgrWizPkgAddMGPins : public mgrWizPinAssignment {
public:
    mgrWizPkgAddMGPins(pkgWizData* data, unsigned context, unsigned flag);
    int initDialog() override;
    int assignRow() override;
    int newRow() override;
    int deleteRows() override;
    void prepareNext(int row) override;
    void showRow(int row) override;
    int firstIncompleteRow(int start) override;
    int storeData() override;
    void fillRows() override;
};

class mgrWizPkgSharedPins : public mgrWizPinAssignment {
public:
    mgrWizPkgSharedPins(pkgWizData* data, unsigned context, unsigned flag);
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    // Chosen ordinary pins become shared pins without a number.
    void browse();
    // Delete stays offered while the list has rows, for an existing package too: deleting a shared
    // pin of one gives it back as an ordinary pin.
    void showRow(int row) override;
    int assignRow() override;
    int newRow() override;
    int deleteRows() override;
    void prepareNext(int row) override;
    int storeData() override;
    void fillRows() override;
};

class mgrWizPkgSwaps : public pkgWizPage {
public:
    mgrWizPkgSwaps(pkgWizData* data, unsigned context, unsigned flag);
    int initDialog() override;
    int apply(int id) override;

private:
    void refill();
    void updateButtons();
};

// The package wizard: (package, new package, its library, backLeaves, nextLeaves, finishAllowed).
class pkgWizMgr : public wizMgr {
public:
    pkgWizMgr(pkgdef* package, int newPackage, pkglib* packageLibrary, int backLeaves, int nextLeaves,
              int finishAllowed);
    ~pkgWizMgr() override;
    mgrWizIf* firstPage() override;
    // The pages changed the package already; the caller keeps or drops it by the outcome.
    int finish() override { return 1; }
    int cancel() override { return 1; }

    pkgWizData data;
};

std::vector<dlglayout::dialogLayout> packagePageLayouts();

// A small dialog choosing some of a list of texts (sorted), OK enabled while one is chosen.
class mgrSelectList : public dlgMgr {
public:
    mgrSelectList(unsigned promptMessage, unsigned captionMessage);
    int runWithList(const std::vector<std::string>& entries, HWND parent);
    int runWithArray(const std::vector<std::string>& entries, HWND parent) { return runWithList(entries, parent); }
    // Appends the chosen texts, in list order; their number.
    int copyResult(std::vector<std::string>& out) const;

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

private:
    void collect();
    unsigned prompt_, caption_;
    const std::vector<std::string>* source_ = nullptr;
    std::size_t longest_ = 0;
    std::vector<std::string> result_;
};
