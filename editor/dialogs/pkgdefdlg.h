// The package definition editor (`mgrPkg`, "Package Definition"): shows and edits one package
// definition in place: its name, its ako base, its gate types with their gates, its package types
// with the pin numbers of every gate and the shared pins, and the pin swaps of each gate type. The
// symbol editor opens it to edit ("DLGPKG"); the schematic editor to look at a part's package
// ("DLGPKGVW": Close and Print only). The list dialogs it runs are in pkgdlgs.h.
//
// OK (and Edit AKO) runs the save check: a name without white space, an ako base of another name,
// the index entry renamed, then the consistency findings (`packageFindings`), each reported as a
// warning line; with findings the user chooses whether the package is accepted.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <functional>
#include <string>
#include <vector>

class pkgdef;
class pkgliblist;

namespace pkgdlg {
inline constexpr const char* duplicateGateType = "Duplicate gate name: ";                                        // 1010
inline constexpr const char* noAkoBaseFound = "No package AKO definition found: ";                               // 1041
inline constexpr const char* akoSameName = "The AKO name cannot be the same as the package name";                // 1058
inline constexpr const char* specifyName = "Please specify a package name";                                      // 1059
inline constexpr const char* duplicatePin = "Duplicate pin name:";                                               // 1073
inline constexpr const char* pinsInconsistent = "Pin names are not consistent between package types.";           // 1074
inline constexpr const char* pinInTwoSwaps = "Pin exists in more than one swap entry:";                          // 1075
inline constexpr const char* incomplete = "Incomplete pin definition(s) for package type: ";                     // 1081
inline constexpr const char* warningsIn = "Warning(s) encountered in package: ";                                 // 1099
inline constexpr const char* sharedInconsistent = "Shared pin names are not consistent between package types.";  // 1100
inline constexpr const char* notInAllTypes = "Pin does not exist in all package types:";                         // 1101
inline constexpr const char* notAllGates = "Pin does not contain assignments for all gates: ";                   // 1102
inline constexpr const char* sharedUnassigned = "Shared pin does not contain an assignment: ";                   // 1103
inline constexpr const char* duplicateAssignment = "Duplicate pin assignment: ";                                 // 1104
inline constexpr const char* pinsDiffer = "Pins on the package do not match pins on corresponding symbol: ";     // 1105
inline constexpr const char* packageMissingPin = "Package missing pin: ";                                        // 1106
inline constexpr const char* symbolMissingPin = "Symbol missing pin: ";                                          // 1107
inline constexpr const char* packageMissingShared = "Package missing shared pin: ";                              // 1108
inline constexpr const char* symbolMissingHidden = "Symbol missing hidden pin: ";                                // 1109
inline constexpr const char* hiddenNotShared = "Pin is hidden on symbol but non-shared on package: ";            // 1110
inline constexpr const char* sharedNotHidden = "Pin is shared on package but not hidden on symbol: ";            // 1111
inline constexpr const char* noSymbolForGate = "No symbol has been designated for gate type: ";                  // 1112
inline constexpr const char* changeAkoTitle = "Change AKO";                            // 31206
inline constexpr const char* akoPrompt = "AKO:";                                       // 31204
inline constexpr const char* continueSaving = "Continue saving package definition ?";  // 31211
inline constexpr const char* pinsTitle = " Pin Assignments";                           // 31215
inline constexpr const char* pinsOfGateTitle = " Pin Assignments - Gate Type ";        // 31216
inline constexpr const char* sharedPinsTitle = " Shared Pin Assignments";              // 31219
inline constexpr const char* reportTitle = "Package Definition Report";                // 31275
inline constexpr const char* reportHeader = "** Package Definition **";
}  // namespace pkgdlg

// One line of the save check: its message number and its text as reported.
struct packageFinding {
    int id = 0;
    std::string text;
};

// The consistency findings of the package as the save check reports them, in order, the header
// (1099 with the package name) first when there is any. With a symbol list (one package per
// symbol, its visible pins in the group of its gate type and its hidden pins shared) the pins are
// also checked against the symbol designated for each gate type.
std::vector<packageFinding> packageFindings(const pkgdef& package, const std::vector<pkgdef*>* symbols);
// A warning line: six blanks per level, the text, a blank and the item when there is one, then the
// gate type and package type as far as they are known.
std::string packageWarningLine(int level, const std::string& text, const std::string& item, const std::string& gateType,
                               const std::string& packageType);

class mgrPkg : public dlgMgr {
public:
    enum : int {
        idName = 301,
        idAko = 601,
        idGateCount = 602,
        idGateTypeCount = 603,
        idGates = 604,
        idPackageTypes = 401,
        idGateType = 402,
        idPins = 403,
        idSharedPins = 404,
        idSwaps = 405,
        idChangeAko = 501,
        idEditPackageTypes = 502,
        idEditGateTypes = 503,
        idEditPins = 504,
        idEditSharedPins = 505,
        idEditSwaps = 506,
        idPrint = 507,
        idEditAko = 508,
        idCreateInstance = 509,
        idHelp = 599
    };
    static constexpr int helpTopic = 57601;

    // The definition is edited in place. nameText (may be null) takes the accepted name; libraries
    // (may be null) are searched for an ako base; symbols (may be null) are the packages made from
    // the symbols that use this package.
    mgrPkg(pkgdef* package, std::string* nameText, const char* caption, bool viewer, pkgliblist* libraries,
           const std::vector<pkgdef*>* symbols);

    int initDialog() override;
    int preCommand(int id, WPARAM wParam) override;
    int apply(int id) override;
    // OK's and Edit AKO's check: 1 when the package is accepted.
    int saveCheck();

    // Where the warning lines go (default: the libraries' report hook) and what brings the message
    // viewer to the front when the user declines to save with warnings (default: nothing).
    std::function<void(int id, const std::string& line)> report;
    std::function<void()> showMessages;

private:
    void addDefaults();
    void fill();
    void showButtons();
    void fillTypes();
    void fillGateTypes();
    void fillLists();
    void readRows();
    void editPackageTypes();
    void editGateTypes();
    void editPins(bool shared);
    void editSwaps();
    void changeAko();
    void createInstance();
    void print();
    bool editable() const;

    pkgdef* package_;
    std::string* nameText_;
    std::string caption_;
    bool viewer_;
    pkgliblist* libraries_;
    const std::vector<pkgdef*>* symbols_;
    int gateRow_ = 0;
    int typeRow_ = 0;
};

std::vector<dlglayout::dialogLayout> packageDefinitionLayouts();
void registerPackageDefinitionDialogs(HINSTANCE instance = 0);
