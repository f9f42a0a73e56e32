// The existing-symbol sub-wizard's terminal matching page: each terminal of the subcircuit's header
// is paired with a pin of the chosen symbol, and Next writes the symbol's TEMPLATE that calls the
// subcircuit with the pins in the order of its terminals (and the default nets of hidden pins).
// `terminalMatching` holds the two lists and the pairing rules, so they are tested without a page.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/symbols/wizards/descpages.h"
#include "editor/symbols/wizards/modelpages.h"
#include "editor/symbols/wizards/subckthdr.h"

#include <string>
#include <vector>

namespace matchPageIds {
constexpr int terminals = 401;
constexpr int pins = 402;
constexpr int fileText = 403;
constexpr int viewFile = 103;
constexpr int setDefaults = 104;
constexpr int picture = 105;
constexpr int help = 53781;
// Where the pin column starts in the terminal list and over it (dialog units): past the longest
// heading, "Subcircuit Terminal".
constexpr int pinColumn = 90;
constexpr unsigned prompt = 28463;  // "Map symbol pins to subcircuit terminals."
}  // namespace matchPageIds

// The terminal rows (a terminal, ">" before an optional one; a matched row adds a tab and its pin)
// and the pin entries (">" before a hidden pin).
struct terminalMatching {
    std::vector<std::string> rows;
    std::vector<std::string> pins;

    // The pin entries of a symbol: the names its TEMPLATE refers to with "%" that are pins, then
    // every pin in order, each once; pins that float 'u' are left out.
    static std::vector<std::string> pinEntries(const libsymdef& symbol);
    // The rows of a header's terminals.
    static std::vector<std::string> terminalRows(const subcktCursor& header);

    // Matches pin entry `pin` to row `row` when both are of one kind (optional with hidden, plain
    // with plain), taking it from any row that held it: true when matched.
    bool match(int row, int pin);
    // "Set Default Pin Names": by the template's "%" names, else by position.
    void setDefaults(const char* templateText);
    int matchedCount() const;
    std::string terminalOf(int row) const;
    std::string pinOf(int row) const;  // empty when unmatched
};

class mgrWizMatchPins : public mgrWizPicture {
public:
    mgrWizMatchPins(const std::string& subcircuit, subcktLibrary* models, wizSymbolSlot* slot,
                    symWizardWindow* host = nullptr);

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int storeData() override;
    mgrWizIf* nextPage() override;

    std::string subcircuit;
    subcktLibrary* models;
    wizSymbolSlot* slot;
    symWizardWindow* host;
    terminalMatching matching;
    std::vector<std::string> fileLines;
    subcktTextRange shownText;
    int showings = 0;
    // What the picture shows: a copy of the symbol whose pins all show their names and numbers.
    std::unique_ptr<heldSymbol> display;

    // Starts the text editor on the model library at the shown text; tests replace it.
    static int (*startEditor)(const std::string& command, int line, const std::string& file);

private:
    void showRows(int selectRow);
};

dlglayout::dialogLayout matchPinsLayout();
