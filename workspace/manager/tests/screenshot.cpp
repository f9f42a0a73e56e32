// Writes a PNG of the whole screen to the file named on the command line (for the on-screen tests).
#include "platform/wx/presentation.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (!wxui::start(argc, argv)) return 3;
    const bool ok = wxui::saveScreenshot(argv[1]);
    wxui::stop();
    return ok ? 0 : 1;
}
