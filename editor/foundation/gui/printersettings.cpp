// The program's printer choice and the printer settings it is read through.
#include "editor/foundation/gui/printersettings.h"

#include "platform/ui/commdlg.h"

#include <optional>

namespace {
// Holds the program-wide printer choice and the pointer to the installed settings object. The
// choice is stored as a copy, so the caller's printerName may go away afterwards, while the
// settings object must outlive its installation.
std::optional<printerName> chosenPrinter;
printerSettings* installedSettings = nullptr;
}  // namespace

bool programPrinterChoice(printerName& out) {
    if (!chosenPrinter) return false;
    out = *chosenPrinter;
    return true;
}

void setProgramPrinterChoice(const printerName* choice) {
    if (choice) {
        chosenPrinter = *choice;
    } else {
        chosenPrinter.reset();
    }
}

bool programPrinter(printerName& out) {
    // The program's own choice wins; the system's default printer is asked for when there is none.
    if (programPrinterChoice(out)) return true;
    DEVMODE devMode;
    DEVNAMES devNames;
    if (!ui::defaultPrinter(devMode, devNames)) return false;
    out.device = devNames.device;
    out.driver = devNames.driver;
    out.port = devNames.output;
    return true;
}

printerSettings* appPrinterSettings() { return installedSettings; }
void setAppPrinterSettings(printerSettings* settings) { installedSettings = settings; }
