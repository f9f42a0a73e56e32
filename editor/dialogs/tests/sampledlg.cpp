// The sample dialog of the pattern (see sampledlg.h).
#include "editor/dialogs/tests/sampledlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/libraries/symlib.h"

#include <cstdio>

using namespace dlglayout;

// Describes, runs and feeds a dialog that edits one pin. The layout and the class are tied by the
// name "DLGSAMPLEPIN", so the layout has to be registered before the dialog runs. showPin fills
// the controls and form_ from the pin, and an accepted OK copies the controls back into form_; the
// pin itself is not written here.
const dialogLayout& samplePinLayout() {
    static const dialogLayout layout{
        "DLGSAMPLEPIN",
        "Change Pin",
        {{label("Pin &Name:"), field(pinFormName, 16), label("&Type:"), combo(pinFormType, 16, 12)},
         {label("&Size:"), number(pinFormSize, 6), label("&Orient:"), combo(pinFormOrientation, 16)},
         {label("Pin N&umber:"), field(pinFormNumber, 8), label("&Hjust:"), combo(pinFormHorizontal, 16)},
         {label("N&et:"), field(pinFormNet, 16), label("&Vjust:"), combo(pinFormVertical, 16)},
         {check("&Display Name", pinFormShowName).over(2), label("E&RC:"), combo(pinFormErc, 16)},
         {check("Hi&dden", pinFormHidden), check("&Modelled", pinFormModelled), label("&Float:"),
          combo(pinFormFloat, 16)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("Edit &Attributes", pinFormAttributes),
         button("&Help", 599)}};
    return layout;
}

// The two pointers are only borrowed: the symbol and the pin must outlive the dialog.
mgrSamplePin::mgrSamplePin(libsymdef* symbol, pindef* pin) : dlgMgr(0), symbol_(symbol), pin_(pin) {
    setTemplate("DLGSAMPLEPIN");
}

int mgrSamplePin::initDialog() {
    showPin(pin_, symbol_, this, &form_, 1);
    selectAllText(pinFormName);
    return 0;
}

int mgrSamplePin::apply(int id) {
    if (id == IDOK) ++okChecks;
    if (id == IDCANCEL) ++cancelChecks;
    if (id == pinFormAttributes) {
        result = id;  // the caller edits the attributes and runs the dialog again
        // Leaves before the size is read, so an improper size does not block this button and form_
        // keeps the values as shown.
        return -1;
    }
    if (id != IDOK) return 0;
    long size = 0;
    // Must stay ahead of the first copy: with "INPUT" and "1001" typed, the refused OK still
    // leaves "IN" and "100" in form_.
    if (!readNumberField(*this, pinFormSize, 1, 1000, &size)) return 0;
    // Every check passed: the form takes the user's choices.
    getItemText(pinFormName, form_.name, sizeof form_.name);
    getItemText(pinFormNumber, form_.pinNumber, sizeof form_.pinNumber);
    getItemText(pinFormNet, form_.net, sizeof form_.net);
    // Written from the parsed number, not from the typed text.
    std::snprintf(form_.size, sizeof form_.size, "%ld", size);
    form_.nameLayer = isItemChecked(pinFormShowName) ? 2 : 0;
    form_.hidden = isItemChecked(pinFormHidden) ? 1 : 0;
    form_.modelled = isItemChecked(pinFormModelled) ? 1 : 0;
    // A zero letter means no usable row; form_ then keeps the letter it had, here and in the lines
    // below.
    if (char c = letterAt(listPinTypes, comboCurSel(pinFormType))) form_.type = c;
    if (char c = letterAt(listOrientations, comboCurSel(pinFormOrientation))) form_.orientation = c;
    if (char c = letterAt(listHorizontal, comboCurSel(pinFormHorizontal))) form_.horizontal = c;
    if (char c = letterAt(listVertical, comboCurSel(pinFormVertical))) form_.vertical = c;
    if (char c = letterAt(listErc, comboCurSel(pinFormErc))) form_.erc = c;
    if (char c = letterAt(listFloat, comboCurSel(pinFormFloat))) form_.floatMode = c;
    return 1;
}

std::unique_ptr<libsymdef> makeSampleSymbol() {
    auto symbol = std::make_unique<libsymdef>("AMP", nullptr, nullptr);
    // IN goes in first because callers take it as pin 0.
    auto* in = new pindef("IN", 'n', "1");
    in->setErcType('i');
    symbol->body->pins.add(in);
    auto* vcc = new pindef("VCC", 'n', nullptr);
    vcc->hidden = 1;
    symbol->body->pins.add(vcc);
    symbol->setImplicitPin("VCC", "VDD", false);
    auto* out = new pindef("OUT", 'b', "2");
    out->direction = 'd';
    out->setFloatMode('u');
    symbol->body->pins.add(out);
    return symbol;
}
