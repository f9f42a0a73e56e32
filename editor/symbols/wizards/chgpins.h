// The "Change Pins" dialog that the symbol wizard's pin pages open on the pins of their selected
// rows: for the pins selected in its own list it changes the name and the pin number (stepped from
// pin to pin, so one entry renames a whole run: P1/7, P2/8, P3/9), the visibility with the global
// net of a hidden pin, the pin type, the pin function (ERC) and the float type. Apply changes the
// symbol's pins at once; Cancel puts back the state of the last successful Apply, or the opening
// state. The run ends with 1 after OK and -1 after Cancel.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/dialogs/mgrutils.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class libsymdef;
class pindef;

namespace chgPinsIds {
constexpr int list = 401;
constexpr int name = 301;
constexpr int number = 302;
constexpr int net = 303;
constexpr int type = 801;
constexpr int erc = 802;
constexpr int floatMode = 803;
constexpr int visible = 201;
constexpr int nameLabel = 608;
constexpr int numberLabel = 609;
constexpr int netLabel = 607;
constexpr int ok = 101;
constexpr int cancel = 2;
constexpr int applyButton = 1;
constexpr int selectAll = 102;
constexpr int unselectAll = 103;
constexpr int help = 53769;
// Where the list's columns start (dialog units from its left): number, type, function, shown,
// unconnected; the headings stand at the same stops.
constexpr int tabStops[] = {45, 66, 115, 167, 195};
}  // namespace chgPinsIds

// Messages of the dialog.
namespace chgPinsMessages {
constexpr unsigned failed = 1;              // "An error occured"
constexpr unsigned blanks = 1208;           // "Blanks are not allowed"
constexpr unsigned commas = 3030;           // "Commas are not allowed in pin names in the symbol wizard"
constexpr unsigned duplicateName = 3016;    // "WARNING:  Duplicate pin name\n\n"
constexpr unsigned duplicateNumber = 3017;  // "WARNING:  Duplicate pin number\n\n"
}  // namespace chgPinsMessages

class mgrWizChgPins : public dlgMgr, public mgrUtils {
public:
    // The pins (spacer pins left out) stay the symbol's; the dialog keeps a copy of each.
    mgrWizChgPins(const std::vector<pindef*>& pins, libsymdef* symbol);
    ~mgrWizChgPins() override;

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    // The fields from the selected pins (all rows when all are selected); the rows rewritten.
    void fillFields();
    // Changes the selected pins from the fields: 1, or 0 after a refusal (every pin put back).
    int applyChanges();
    // Every pin as it was at the last successful Apply (or the opening), global nets too.
    void restorePins();

    // A row of the list for a pin.
    std::string rowText(pindef* pin);

private:
    std::vector<int> selectedRows();
    // Every row written again from its pin, the selection kept.
    void rewriteRows();
    void takeCopies();
    void setEditing(bool on);
    // The message's text with `append` after it, in a box over the dialog.
    void say(unsigned message, const std::string& append);
    int refuse(unsigned message, const std::string& append, int field);
    void selectLetter(int id, int which, int letter);
    const char* netOf(const pindef* pin) const;

    libsymdef* symbol_;
    std::vector<pindef*> pins_;
    std::vector<std::unique_ptr<pindef>> saved_;
    std::vector<std::optional<std::string>> savedNets_;
};

dlglayout::dialogLayout changePinsLayout();
