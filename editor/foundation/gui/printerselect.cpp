// The choice of the printer the program prints on.
#include "editor/foundation/gui/commondlg.h"

#include "platform/base/profile.h"

namespace {
// Lets the user pick between the default printer and a listed one, and run the driver's setup
// before deciding. initDialog keeps the program's choice as it was at opening and fills the list;
// the commands then change the program-wide choice through choosePrinter, either for Setup or on
// OK. Cancel puts the kept choice back if Setup had altered it.
constexpr int idDefaultRadio = 101;
constexpr int idSpecificRadio = 102;
constexpr int idSetup = 501;
constexpr int idDefaultLabel = 601;
constexpr int idPrinterCombo = 801;
}  // namespace

mgrPrinterSelect::mgrPrinterSelect() : dlgMgr(0) { setTemplate("DLGPRSETUP"); }

mgrPrinterSelect::~mgrPrinterSelect() = default;

int mgrPrinterSelect::initDialog() {
    printerSettings* settings = appPrinterSettings();
    // Without printer settings or a usable printer the dialog ends at once with result 0.
    if (!settings || !settings->loadDefault()) {
        result = 0;
        EndDialog(window, 0);
        return 1;
    }
    current_ = printerName{settings->deviceName, settings->driverName, settings->portName};
    hadChoice_ = programPrinterChoice(choice_);
    setItemText(idDefaultLabel, (current_.device + " on " + current_.port).c_str());
    checkItem(idDefaultRadio);

    // The system's printers: "devices" entries "name=driver,port[,port...]". An entry without a
    // driver and port cannot be printed on and is not offered.
    const std::string profile = plat::systemProfilePath();
    for (const std::string& name : plat::profileKeys(profile, "devices")) {
        if (static_cast<int>(printers_.size()) >= maxPrinters) break;
        const std::string value = plat::profileGet(profile, "devices", name, "none");
        const std::size_t comma = value.find(',');
        // The "none" given for a missing value has no comma, so this test skips that case too.
        if (comma == std::string::npos) continue;
        // The value is split at the first comma: "winspool,Ne00:" gives driver "winspool" and port
        // "Ne00:". Later commas stay in the port text.
        printerName p{name, value.substr(0, comma), value.substr(comma + 1)};
        comboAddString(idPrinterCombo, (p.device + " on " + p.port).c_str());
        // choosePrinter uses the combo's selection as an index into printers_, so an entry must go
        // into both or neither, in the same order.
        printers_.push_back(std::move(p));
    }
    comboSetCurSel(idPrinterCombo, 0);
    return 1;
}

// The printer the user settled on becomes the program's: the listed one with "Specific Printer",
// else the one the program had when the dialog opened.
void mgrPrinterSelect::choosePrinter() {
    const int sel = comboCurSel(idPrinterCombo);
    if (isItemChecked(idSpecificRadio) == BST_CHECKED && sel >= 0 && sel < static_cast<int>(printers_.size())) {
        setProgramPrinterChoice(&printers_[static_cast<size_t>(sel)]);
    } else {
        restoreChoice();
    }
}

void mgrPrinterSelect::restoreChoice() { setProgramPrinterChoice(hadChoice_ ? &choice_ : nullptr); }

int mgrPrinterSelect::onCommand(int id, WPARAM, LPARAM) {
    switch (id) {
    case idDefaultRadio:
    case idSpecificRadio: untouched_ = 0; return 1;
    case idPrinterCombo:
        untouched_ = 0;
        // Picking from the list implies "Specific Printer", so the radio buttons are switched to
        // match.
        uncheckItem(idDefaultRadio);
        checkItem(idSpecificRadio);
        return 1;
    case idSetup:
        // The driver's setup works on the program's printer, so the choice on screen must be
        // stored before it runs. restore_ records that for Cancel.
        if (!untouched_) {
            choosePrinter();
            restore_ = 1;
        }
        if (printerSettings* settings = appPrinterSettings()) settings->runDriverSetup(1);
        bringToFront();
        return 1;
    case IDOK:
        if (!untouched_) choosePrinter();
        // `result` tells whether a specific printer was asked for; EndDialog gets 1 for OK and
        // Cancel alike.
        result = isItemChecked(idSpecificRadio) == BST_CHECKED ? 1 : 0;
        EndDialog(window, 1);
        return 1;
    case IDCANCEL:
        if (restore_) restoreChoice();
        result = 0;
        EndDialog(window, 1);
        return 1;
    default: return 0;
    }
}
