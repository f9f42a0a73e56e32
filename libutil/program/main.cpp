// glyphkeep: the library utility. Its dialog shows on the screen when there is one; with the
// libraries named on the command line it processes them and ends.
#include <string>
#include <vector>

#include "libutil/glyphkeep.h"
#include "platform/wx/presentation.h"

int main(int argc, char** argv) {
    // Without the display it asked for nothing is run: it said so, and the caller sees the failure.
    if (!wxui::start(argc, argv)) return 1;
    wxui::setSuiteProgramIcon("glyphkeep");
    std::vector<std::string> args(argv + 1, argv + argc);
    const int code = runGlyphkeep(args);
    wxui::stop();
    return code;
}
