// The model-library branch's create-subcircuit page and its two sub-wizards. The page lists the
// model library's subcircuits in groups of equal terminals, those without a symbol and those with
// one; for a selection from one group the user runs "Generic Rectangle" (the generator's rectangle
// for the first subcircuit, then a description) or "Existing Symbol" (a symbol picked in the symbol
// browser, its pins matched to the terminals, then a description). Finishing a sub-wizard writes
// one symbol per selected subcircuit into the generated library.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/symbols/wizards/descpages.h"
#include "editor/symbols/wizards/subckthdr.h"

#include <string>
#include <vector>

namespace subcktPageIds {
constexpr int without = 401;
constexpr int with = 402;
constexpr int existing = 103;
constexpr int generic = 104;
constexpr int nodes = 604;  // the hidden " Nodes: " of the group rows
constexpr int help = 53779;
constexpr unsigned building = 28459;           // "Building subcircuit lists..."
constexpr unsigned choose = 28465;             // "Choose subcircuits to create symbols for."
constexpr unsigned reallyBack = 28448;         // "If you go back from this point, ..."
constexpr unsigned reallyBackCaption = 28449;  // "Symbol Wizard: Really go back?"
constexpr unsigned pipeInParam = 3022;
}  // namespace subcktPageIds

// One row of the page's lists: a group row (">> 3 Nodes: IN OUT GND"), a subcircuit's name, or the
// empty row between groups.
struct subcktListRow {
    enum : int { group, name, empty };
    int kind = empty;
    std::string text;
};
// The rows of a list of headers, group by group.
std::vector<subcktListRow> subcktListRows(const std::vector<std::string>& headers, const std::string& nodesLabel);

// The selection rules of a click on row `clicked` of a list whose selection (`selected`, the
// click's toggle already in it) belongs to `rows`; `other` is the other list's selection.
void subcktListClick(const std::vector<subcktListRow>& rows, std::vector<bool>& selected, int clicked,
                     std::vector<bool>& other);
// Tidies a selection: no empty rows, no group row alone, a group row with all its names.
void subcktListTidy(const std::vector<subcktListRow>& rows, std::vector<bool>& selected);
// The selected subcircuit names.
std::vector<std::string> subcktSelectedNames(const std::vector<subcktListRow>& rows, const std::vector<bool>& selected);

// What the sub-wizards and pages share.
struct subcktRun {
    subcktLibrary* models = nullptr;
    std::string generatedLibrary;
    std::string targetLibrary;
    symWizardWindow* host = nullptr;
};

// The common part of both sub-wizards: the symbol being made, the selected subcircuits and the
// writing of their symbols on Finish.
class symFromModSubWiz : public wizMgr {
public:
    symFromModSubWiz(HWND parent, std::vector<std::string> names, const subcktRun& setup);

    // One symbol per selected subcircuit into the generated library.
    int finish() override;
    int cancel() override;
    const std::string& current() const { return names.front(); }

    wizSymbolSlot symbol;
    std::vector<std::string> names;
    subcktRun setup;
    int written = 0;  // symbols the last finish wrote
};

class genericSubWiz : public symFromModSubWiz {
public:
    using symFromModSubWiz::symFromModSubWiz;
    // The generator's rectangle for the first subcircuit, on the description page (no Back).
    mgrWizIf* firstPage() override;
};

class existingSubWiz : public symFromModSubWiz {
public:
    using symFromModSubWiz::symFromModSubWiz;
    mgrWizIf* firstPage() override;
    // The symbol browser for the first subcircuit; null: none yet.
    static mgrWizIf* (*browserPage)(existingSubWiz* wizard);
};

class mgrWizCrSubcktSym : public mgrWiz {
public:
    explicit mgrWizCrSubcktSym(const subcktRun& setup);

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int onBack() override;
    mgrWizIf* nextPage() override;

    // The lists from the libraries as they are now.
    void buildSubcktLists();
    // Runs a sub-wizard on the selected names; its outcome.
    int runSubWizard(int which);

    subcktRun setup;
    std::vector<subcktListRow> rows[2];  // without, with

private:
    std::vector<bool> selection(int list);
    void showSelection(int list, const std::vector<bool>& selected);
    void updateButtons();
};

// The page the generation pages lead to.
struct modelGeneration;
mgrWizIf* subcircuitFirstPage(symWizData* data, const modelGeneration& run);
std::vector<dlglayout::dialogLayout> subcircuitPageLayouts();
