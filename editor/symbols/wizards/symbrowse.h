// The existing-symbol sub-wizard's symbol browser: the symbols of the editor's libraries (and of
// the wizard's generated library) by name, with a name filter, a description search and a search
// for the symbols whose pins fit the subcircuit; the chosen symbol is copied into the sub-wizard's
// symbol on Next and the terminal matching page follows.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/symbols/wizards/descpages.h"
#include "editor/symbols/wizards/subckthdr.h"

#include <memory>
#include <string>
#include <vector>

class existingSubWiz;

namespace browsePageIds {
constexpr int name = 301;
constexpr int description = 302;
constexpr int searchText = 303;
constexpr int library = 304;
constexpr int entries = 401;
constexpr int search = 103;
constexpr int libraries = 104;
constexpr int picture = 105;
constexpr int operation = 801;
constexpr int validOnly = 1000;
constexpr int listState = 602;
constexpr int needs = 610;     // "Make sure it has %d pins and %d hidden pins."
constexpr int validity = 611;  // the invalid text, or the valid one (612)
constexpr int validText = 612;
constexpr int help = 53253;
constexpr int pageHelp = 53780;
constexpr unsigned prompt = 28462;        // "Pick an existing symbol."
constexpr unsigned building = 23937;      // "Building new part list"
constexpr unsigned fullList = 23938;      // "Full List"
constexpr unsigned partialList = 23939;   // "Partial List - %s"
constexpr unsigned found = 23936;         // "Found %d items"
constexpr unsigned restore = 23947;       // "There were %d matches\nDo you want to restore ..."
constexpr unsigned manyQuestion = 28584;  // "Do you really want to search thru all %d symbols ..."
constexpr unsigned manyCaption = 28585;   // "Valid Symbols Only Search"
constexpr unsigned newList = 28450;       // "Create New Symbol List"
constexpr unsigned addToList = 28451;     // "Add to Symbol List"
constexpr unsigned withinList = 28452;    // "Search within Symbol List"
constexpr unsigned notFound = 3220;       // "Part not found"
}  // namespace browsePageIds

// The texts with numbers of the page: each "%d" (and "%s") of the template text put in by
// replacement, in order, never used as a format.
std::string fillNumbers(std::string text, std::initializer_list<long> numbers);
std::string fillText(std::string text, const std::string& value);

class mgrWizSymBrowse : public mgrWizPicture {
public:
    struct entry {
        std::string name;
        bool shown = true;
    };

    mgrWizSymBrowse(const std::string& subcircuit, subcktLibrary* models, wizSymbolSlot* slot,
                    const std::string& extraLibrary, symWizardWindow* host = nullptr);
    ~mgrWizSymBrowse() override;

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    // The symbol list asks for the shown entries it puts on screen.
    LRESULT onListNotify(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int storeData() override;
    mgrWizIf* nextPage() override;
    int helpContextOf() override { return browsePageIds::help; }

    // Applies the name filter to the entries (every entry shown for "*").
    void applyFilter(const std::string& filter);
    // Loads the chosen symbol by name: false (after message 3220) when no library has it.
    bool choose(const std::string& name);
    // Keeps shown only the entries whose symbols fit the subcircuit; false when the user stopped.
    bool keepValidSymbols();
    // "&Libraries...": the Library Browser over the page's libraries; the part chosen there is
    // shown in the list and chosen here.
    void browseLibraries();
    // The description search with the list operation (0 new list, 1 add, 2 within).
    void searchDescriptions(const std::string& text, int operation);
    // Whether the chosen symbol fits the subcircuit.
    bool fits() const;
    std::vector<std::string> shownNames() const;
    // The rows the list holds: those on screen, however many entries are shown.
    int listRows() const;

    std::string subcircuit;
    subcktLibrary* models;
    wizSymbolSlot* slot;
    std::string extraLibrary;
    symWizardWindow* host;
    std::unique_ptr<heldSymbol> chosen;
    std::string chosenName;
    std::string chosenLibrary;
    std::string nameFilter = "*";
    int listOperation = 0;
    std::string searchFor;
    std::vector<entry> entries;
    int showings = 0;

    // The editor's symbol libraries the browser searches (before the extra library); tests replace it.
    static std::vector<symlib*> (*editorLibraries)();

private:
    void buildEntries();
    void showEntries();
    void showChosen();
    void updateTexts();
    void typeAhead(const std::string& text);
    // Selects the shown entry of that name in the list (none: nothing selected).
    void selectShown(const std::string& name);
    libsymdef* find(const std::string& name, std::string* libraryFile);

    std::vector<symlib*> libraries_;
    std::vector<int> shownEntries_;  // the list's positions: indices of the shown entries
    std::unique_ptr<symlib> extra_;
    std::string needsText_, invalidText_, validText_;
    bool settingName_ = false;
};

// The existing-symbol sub-wizard's first page.
mgrWizIf* symbolBrowserPage(existingSubWiz* wizard);
dlglayout::dialogLayout symbolBrowserLayout();
