// The printer the editor prints on, as the dialogs of the foundation see it. The printing layer
// supplies the real printerSettings object (page sizes, resolution, the driver's setup) and
// installs it at start-up; until then there is none and the program has no printer to offer.
//
// Choosing a printer in the program (mgrPrinterSelect) changes this program's choice only: the
// system's default printer (the system profile's "windows" / "device" entry) is never written.
#pragma once

#include <string>

struct printerName {
    std::string device;
    std::string driver;
    std::string port;
};

// The printer chosen in this program; false when none was chosen (the system's default is used).
bool programPrinterChoice(printerName& out);
// Sets (or, for null, drops) the program's choice.
void setProgramPrinterChoice(const printerName* choice);
// The printer the program prints on: its choice, else the system's default printer; false when
// there is neither.
bool programPrinter(printerName& out);

class printerSettings {
public:
    virtual ~printerSettings() = default;
    // Reads the printer the program prints on (programPrinter) with its settings into this object;
    // true when device, driver and port are all known.
    virtual bool loadDefault() = 0;
    // Reads the printer again as loadDefault does and opens the driver's own setup for it.
    virtual void runDriverSetup(int flag) = 0;

    // What loadDefault read.
    std::string deviceName;
    std::string driverName;
    std::string portName;
};

// The program's printer settings; null when none is installed. Not owned.
printerSettings* appPrinterSettings();
void setAppPrinterSettings(printerSettings* settings);
