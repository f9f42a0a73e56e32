// The Change Pins dialog of the symbol wizard's pin pages.
#include "editor/symbols/wizards/chgpins.h"

#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "runtime/textutil.h"

#include <cstring>
#include <iterator>
#include <strings.h>

namespace {

// Edits one or more pins of a symbol in place, with an undo copy behind them. The selection in the
// list is turned into field contents by fillFields, and applyChanges carries the fields back to
// the selected pins. List row i always stands for pins_[i]. A pin's global net is kept in an
// attribute of the symbol found by the pin's name, so renaming and undoing must move both
// together. takeCopies sets the undo point at construction and after each successful apply; a
// refused apply and Cancel return to it through restorePins.
std::string shortened(const char* text, std::size_t longAt, std::size_t keep) {
    std::string s = text ? text : "";
    // With 14 and 12, a name of 13 characters is shown whole, while one of 14 becomes its first 12
    // and a "*".
    if (s.size() >= longAt) s = s.substr(0, keep) + "*";
    return s;
}

// Null counts as empty and case is ignored, so changing "vcc" to "VCC" is not treated as a rename
// by applyChanges.
bool sameText(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : "") == 0; }

}  // namespace

// The pins are changed directly and must outlive the dialog. symbol may be null; the net and
// duplicate handling is then skipped.
mgrWizChgPins::mgrWizChgPins(const std::vector<pindef*>& pins, libsymdef* symbol)
    : dlgMgr(0), symbol_(symbol), pins_(pins) {
    setTemplate("DLGWIZCHGPINS");
    helpContext = chgPinsIds::help;
    takeCopies();
}

mgrWizChgPins::~mgrWizChgPins() = default;

// saved_ and savedNets_ run parallel to pins_, which restorePins relies on. An empty optional
// means the pin had no net to put back.
void mgrWizChgPins::takeCopies() {
    saved_.clear();
    savedNets_.clear();
    for (pindef* pin : pins_) {
        saved_.emplace_back(pin->clone());
        const char* net = netOf(pin);
        savedNets_.push_back(net ? std::optional<std::string>(net) : std::nullopt);
    }
}

// The result points into the attribute and is found by the pin's present name. Copy it before
// renaming the pin or changing its net.
const char* mgrWizChgPins::netOf(const pindef* pin) const {
    if (!symbol_) return nullptr;
    attribute* a = symbol_->findImplicitPinAttr(pin->getName());
    return a ? a->value : nullptr;
}

// The tabs separate the columns set by chgPinsIds::tabStops. The fifth column answers "visible",
// so a hidden pin shows N.
std::string mgrWizChgPins::rowText(pindef* pin) {
    std::string row = shortened(pin->getName(), 14, 12);
    row += "\t" + shortened(pin->getPinNumber(), 7, 5);
    row += "\t" + pinTypeText(pin);
    row += "\t" + ercTypeText(pin);
    row += std::string("\t") + (pin->hidden ? "N" : "Y");
    row += "\t" + floatModeText(pin);
    return row;
}

// Returns 0 when it has put the focus on the name field itself, and 1 when there are no pins and
// it has set no focus.
int mgrWizChgPins::initDialog() {
    listSetTabStops(chgPinsIds::list, static_cast<int>(std::size(chgPinsIds::tabStops)), chgPinsIds::tabStops);
    fillErcTypes(this, 0, chgPinsIds::erc);
    // The empty entry must be added after the filled ones, because selectLetter expects it at
    // index count. It stands for "no common value".
    comboAddString(chgPinsIds::erc, "");
    fillFloatModes(this, 0, chgPinsIds::floatMode);
    comboAddString(chgPinsIds::floatMode, "");
    fillPinTypes(this, 0, chgPinsIds::type);
    comboAddString(chgPinsIds::type, "");
    for (pindef* pin : pins_) listAddString(chgPinsIds::list, rowText(pin).c_str());
    if (pins_.empty()) {
        setEditing(false);
        disableItem(chgPinsIds::net);
        disableItem(chgPinsIds::netLabel);
        disableItem(chgPinsIds::selectAll);
        disableItem(chgPinsIds::unselectAll);
        return 1;
    }
    listSelectItem(chgPinsIds::list, 0);
    fillFields();
    focusItem(chgPinsIds::name);
    selectAllText(chgPinsIds::name);
    return 0;
}

// Returns indices into pins_. The buffer has room for every row, and an error result below zero
// becomes an empty selection.
std::vector<int> mgrWizChgPins::selectedRows() {
    std::vector<int> rows(pins_.size());
    const int n = pins_.empty() ? 0 : listGetSelIndices(chgPinsIds::list, static_cast<int>(rows.size()), rows.data());
    rows.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return rows;
}

// The net field and its label are left out because they depend on whether the selected pins are
// hidden, not just on there being a selection.
void mgrWizChgPins::setEditing(bool on) {
    for (int id : {chgPinsIds::name, chgPinsIds::number, chgPinsIds::type, chgPinsIds::erc, chgPinsIds::floatMode,
                   chgPinsIds::visible, chgPinsIds::nameLabel, chgPinsIds::numberLabel}) {
        if (on) enableItem(id);
        else disableItem(id);
    }
}

// Letter 0, or a letter not in the list, selects the empty entry.
void mgrWizChgPins::selectLetter(int id, int which, int letter) {
    const choiceList& l = lists[which];
    for (int row = 0; letter && row < l.count; ++row) {
        if (letterAt(which, row) == letter) {
            comboSetCurSel(id, row);
            return;
        }
    }
    comboSetCurSel(id, l.count);  // the empty last entry
}

void mgrWizChgPins::rewriteRows() {
    for (std::size_t i = 0; i < pins_.size(); ++i) {
        const int row = static_cast<int>(i);
        // Deleting a row loses its selection, so it is read first and set again on the new row.
        // Inserting at the same index keeps rows and pins in step.
        const bool selected = listIsSelected(chgPinsIds::list, row) > 0;
        listDeleteString(chgPinsIds::list, row);
        listInsertString(chgPinsIds::list, rowText(pins_[i]).c_str(), row);
        if (selected) listSelectItem(chgPinsIds::list, row);
    }
}

// Shows what the selected pins have in common. A value that differs among them is left empty, and
// applyChanges takes an empty field as "leave alone", so applying to a mixed selection does not
// level the differences.
void mgrWizChgPins::fillFields() {
    const std::vector<int> rows = selectedRows();
    setItemText(chgPinsIds::nameLabel, rows.size() > 1 ? "Start &Name:" : "&Name:");
    setItemText(chgPinsIds::numberLabel, rows.size() > 1 ? "Start Num&ber:" : "Num&ber:");
    rewriteRows();
    if (rows.empty()) {
        for (int id : {chgPinsIds::name, chgPinsIds::number, chgPinsIds::net}) setItemText(id, "");
        setEditing(false);
        disableItem(chgPinsIds::net);
        disableItem(chgPinsIds::netLabel);
        return;
    }
    std::string name = pins_[static_cast<std::size_t>(rows[0])]->getName();
    const char* firstNumber = pins_[static_cast<std::size_t>(rows[0])]->getPinNumber();
    std::string number = firstNumber ? firstNumber : "";
    const char* firstNet = netOf(pins_[static_cast<std::size_t>(rows[0])]);
    std::string net = firstNet ? firstNet : "";
    int type = pins_[static_cast<std::size_t>(rows[0])]->getPinType();
    int erc = pins_[static_cast<std::size_t>(rows[0])]->getErcType();
    int floatMode = pins_[static_cast<std::size_t>(rows[0])]->getFloatMode();
    int visible = 0, hidden = 0;
    // Each pin is compared with the first one. With types that differ, type becomes 0 and stays 0,
    // so the combo ends on its empty entry.
    for (int r : rows) {
        pindef* pin = pins_[static_cast<std::size_t>(r)];
        if (!sameText(name.c_str(), pin->getName())) name.clear();
        if (!sameText(number.c_str(), pin->getPinNumber())) number.clear();
        if (!sameText(net.c_str(), netOf(pin))) net.clear();
        if (pin->getPinType() != type) type = 0;
        if (pin->getErcType() != erc) erc = 0;
        if (pin->getFloatMode() != floatMode) floatMode = 0;
        (pin->hidden ? hidden : visible) += 1;
    }
    setEditing(true);
    setItemText(chgPinsIds::name, name.c_str());
    setItemText(chgPinsIds::number, number.c_str());
    // The net can be edited only when all selected pins are hidden. A mixed selection gets an
    // unchecked box and an empty net, which applyChanges reads as no change to visibility.
    if (hidden && !visible) {
        uncheckItem(chgPinsIds::visible);
        enableItem(chgPinsIds::net);
        enableItem(chgPinsIds::netLabel);
        setItemText(chgPinsIds::net, net.c_str());
    } else {
        if (hidden) uncheckItem(chgPinsIds::visible);
        else checkItem(chgPinsIds::visible);
        setItemText(chgPinsIds::net, "");
        disableItem(chgPinsIds::net);
        disableItem(chgPinsIds::netLabel);
    }
    selectLetter(chgPinsIds::type, listPinTypes, type);
    selectLetter(chgPinsIds::erc, listErc, erc);
    selectLetter(chgPinsIds::floatMode, listFloat, floatMode);
}

void mgrWizChgPins::say(unsigned message, const std::string& append) {
    char text[256];
    loadResString(message, text, sizeof text);
    errorBox((std::string(text) + append).c_str(), window);
}

// Undoes the whole apply, including pins the loop had already changed. The 0 is passed on by
// applyChanges, so OK leaves the dialog open.
int mgrWizChgPins::refuse(unsigned message, const std::string& append, int field) {
    say(message, append);
    // The pins as they were; the fields keep what the user typed.
    restorePins();
    rewriteRows();
    focusItem(field);
    selectAllText(field);
    return 0;
}

// Writes the fields to all selected pins and returns 1, or returns 0 through refuse with the pins
// as they were. Blanks and commas are checked before the first pin is touched.
int mgrWizChgPins::applyChanges() {
    char name[recordTokenMax];
    char number[recordTokenMax];
    char net[recordTokenMax];
    getItemText(chgPinsIds::name, name, sizeof name);
    getItemText(chgPinsIds::number, number, sizeof number);
    getItemText(chgPinsIds::net, net, sizeof net);
    if (*name && std::strpbrk(name, " \t")) return refuse(chgPinsMessages::blanks, "", chgPinsIds::name);
    if (*name && std::strchr(name, ',')) return refuse(chgPinsMessages::commas, "", chgPinsIds::name);
    const bool visible = isItemChecked(chgPinsIds::visible) == BST_CHECKED;
    // The net is checked only when the box is unchecked, since a visible pin takes no net.
    if (!visible && *net && std::strpbrk(net, " \t")) return refuse(chgPinsMessages::blanks, "", chgPinsIds::net);
    const char type = letterAt(listPinTypes, comboCurSel(chgPinsIds::type));
    const char erc = letterAt(listErc, comboCurSel(chgPinsIds::erc));
    const char floatMode = letterAt(listFloat, comboCurSel(chgPinsIds::floatMode));

    const std::vector<int> rows = selectedRows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        pindef* pin = pins_[static_cast<std::size_t>(rows[k])];
        // With three rows selected this is true for the first two, so name and number are stepped
        // twice, in place in their buffers.
        const bool more = k + 1 < rows.size();
        if (*name) {
            // Both must be copied before setName: netOf searches by the current name and would no
            // longer find the attribute stored under the old one.
            const std::string oldName = pin->getName();
            const char* oldNet = netOf(pin);
            const std::optional<std::string> movedNet = oldNet ? std::optional<std::string>(oldNet) : std::nullopt;
            const bool renamed = !sameText(name, oldName.c_str());
            if (renamed && symbol_) {
                // A name already in use brings a message but does not stop the rename; only a
                // failing setName does.
                if (pindef* other = symbol_->findPinByName(name); other && other != pin) {
                    say(chgPinsMessages::duplicateName, name);
                }
            }
            if (pin->setName(name) != 0) return refuse(chgPinsMessages::failed, "", chgPinsIds::name);
            // The global net moves to the new name once the pin bears it (the library marks the
            // pin of the attribute's name hidden).
            if (renamed && symbol_ && movedNet) {
                // A pin VCC with net 5V that becomes VDD loses the attribute VCC and gets VDD with
                // 5V.
                symbol_->setImplicitPin(oldName.c_str(), nullptr, true);
                symbol_->setImplicitPin(name, movedNet->c_str(), false);
            }
            // The next pin takes the name stepped on; after the last pin nothing is stepped, so a
            // name without a number still names a single pin.
            if (more && incrementNumberSuffix(name, sizeof name) != 0)
                return refuse(chgPinsMessages::failed, "", chgPinsIds::name);
        }
        if (*number) {
            if (!sameText(number, pin->getPinNumber()) && symbol_) {
                if (pindef* other = symbol_->findPinByNumber(number); other && other != pin) {
                    say(chgPinsMessages::duplicateNumber, number);
                }
            }
            pin->setPinNumber(number);
            if (more && incrementName(number, sizeof number) != 0)
                return refuse(chgPinsMessages::failed, "", chgPinsIds::number);
        }
        // Making a pin visible also removes its net, looked up by the name it may just have
        // received. Hiding needs a net in the field; unchecked with an empty net, the pin keeps
        // its hidden flag and its net.
        if (visible) {
            pin->hidden = 0;
            if (symbol_ && netOf(pin)) symbol_->setImplicitPin(pin->getName(), nullptr, true);
        } else if (*net) {
            pin->hidden = 1;
            if (symbol_) symbol_->setImplicitPin(pin->getName(), net, false);
        }
        // A letter of 0 keeps the pin's own setting, as when the selected pins differ.
        if (type) pin->setPinType(type, 1);
        if (erc) pin->setErcType(erc);
        if (floatMode) pin->setFloatMode(floatMode);
    }
    // From here on the applied values are the undo point, so a later Cancel does not take them
    // back.
    takeCopies();
    listSelectAll(chgPinsIds::list, 0);
    // Moves on to the pin after the last one changed: rows 2 and 3 of 8 lead to row 4. After row 7
    // nothing is selected, and fillFields empties and disables the fields.
    if (!rows.empty() && rows.back() + 1 < static_cast<int>(pins_.size()))
        listSelectItem(chgPinsIds::list, rows.back() + 1);
    fillFields();
    focusItem(chgPinsIds::name);
    selectAllText(chgPinsIds::name);
    return 1;
}

// The order matters for a renamed pin. The net is removed under the present name, assign brings
// the old name back, and only then is the saved net written under it.
void mgrWizChgPins::restorePins() {
    for (std::size_t i = 0; i < pins_.size(); ++i) {
        pindef* pin = pins_[i];
        if (symbol_ && netOf(pin)) symbol_->setImplicitPin(pin->getName(), nullptr, true);
        pin->assign(*saved_[i]);
        if (symbol_ && savedNets_[i]) symbol_->setImplicitPin(pin->getName(), savedNets_[i]->c_str(), false);
    }
}

int mgrWizChgPins::onCommand(int id, WPARAM code, LPARAM) {
    switch (id) {
    case chgPinsIds::applyButton:
        applyChanges();
        focusItem(chgPinsIds::name);
        return 0;
    case chgPinsIds::ok:
        // A refused change keeps the dialog open with the typed text still in the fields.
        if (!applyChanges()) return 0;
        result = 1;
        EndDialog(window, 1);
        return 1;
    case chgPinsIds::cancel:
        restorePins();
        // EndDialog gets 1 for both OK and Cancel, so result is what tells them apart: 1 or -1.
        result = -1;
        EndDialog(window, 1);
        return 1;
    case chgPinsIds::selectAll:
    case chgPinsIds::unselectAll:
        listSelectAll(chgPinsIds::list, id == chgPinsIds::selectAll ? 1 : 0);
        // Selecting rows from code sends no LBN_SELCHANGE, so the fields must be refreshed here.
        fillFields();
        return 0;
    case chgPinsIds::list:
        if (code == LBN_SELCHANGE) {
            fillFields();
            focusItem(chgPinsIds::name);
        }
        return 0;
    case chgPinsIds::visible:
        // Only the controls change here; the pins follow at the next apply. Checking the box
        // clears the net text, so a net typed earlier is gone if the box is unchecked again.
        if (isItemChecked(chgPinsIds::visible) == BST_CHECKED) {
            setItemText(chgPinsIds::net, "");
            disableItem(chgPinsIds::net);
            disableItem(chgPinsIds::netLabel);
        } else {
            enableItem(chgPinsIds::net);
            enableItem(chgPinsIds::netLabel);
            focusItem(chgPinsIds::net);
        }
        return 0;
    default: return 0;
    }
}

dlglayout::dialogLayout changePinsLayout() {
    using namespace dlglayout;
    // The template name must match the one given to setTemplate. The headings use the same tab
    // stops as the list, which keeps the columns aligned. LBS_USETABSTOPS is needed for the tabs
    // in rowText, and LBS_EXTENDEDSEL for selecting several pins.
    return dialogLayout{
        "DLGWIZCHGPINS",
        "Change Pins",
        {{headings({"Name", "No.", "Type", "ERC", "Visible", "Float"},
                   {std::begin(chgPinsIds::tabStops), std::end(chgPinsIds::tabStops)})
              .over(4)},
         {list(chgPinsIds::list, 64, 8).with(LBS_EXTENDEDSEL | LBS_USETABSTOPS).over(4)},
         {label("Start &Name:", chgPinsIds::nameLabel), field(chgPinsIds::name, 16),
          label("Start Num&ber:", chgPinsIds::numberLabel), field(chgPinsIds::number, 8)},
         {label("Pin &Graphic (Type):"), combo(chgPinsIds::type, 16, 12), label("Pin Function (&ERC):"),
          combo(chgPinsIds::erc, 16)},
         {check("&Visible in Schematic Editor", chgPinsIds::visible).over(4)},
         {group("Power Pin", {{label("G&lobal Net Name:", chgPinsIds::netLabel), field(chgPinsIds::net, 16)}}).over(2),
          group("If Pin is unconnected:", {{label("&Float:"), combo(chgPinsIds::floatMode, 16)}}).over(2)}},
        {defButton("OK", chgPinsIds::ok), button("Cancel", chgPinsIds::cancel),
         button("&Apply", chgPinsIds::applyButton), button("&Select All", chgPinsIds::selectAll),
         button("&Unselect All", chgPinsIds::unselectAll), button("&Help", 599)}};
}
