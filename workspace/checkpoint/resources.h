// The library's own resources: its dialog templates and strings live in a resource module of its
// own, registered on first use (and again after a test reset the ui layer's tables).
#pragma once

#include "platform/ui/resources.h"

#include <string>

namespace markstone {

// Control and resource ids.
enum : int {
    IDD_CHECKPOINTS = 132,
    IDD_OPTIONS = 135,
    IDD_FILELIST = 136,
    IDD_DESCRIPTION = 137,
    IDD_PROPERTIES = 138,
    IDI_CHECKPOINT = 133,

    IDC_CPLIST = 1000,
    IDC_PROPERTIES = 1001,
    IDC_OPEN = 1002,
    IDC_CREATE = 1003,
    IDC_RESTORE = 1004,
    IDC_DELETE = 1005,
    IDC_DESIGN = 1006,
    IDC_STATUS = 1008,
    IDC_JOURNAL = 1009,

    IDC_OPT_CHECKLIST = 1008,
    IDC_OPT_SELECTALL = 1009,
    IDC_OPT_DETAILS = 1010,
    IDC_FILES = 1012,
    IDC_FILES_HELP = 1013,
    IDC_DESCRIPTION = 1014,
    IDC_DESC_HELP = 1015,
    IDC_PROP_NUMBER = 1018,
    IDC_PROP_DESIGN = 1019,
    IDC_PROP_DIRECTORY = 1020,
    IDC_PROP_DATE = 1021,
};

// Help topics.
enum : unsigned {
    HELP_CHECKPOINTS = 90037,
    HELP_OPTIONS = 90039,
    HELP_FILELIST = 90041,
    HELP_DESCRIPTION = 90043,
    HELP_PROPERTIES = 90045,
};

// The library's instance (its resources registered).
HINSTANCE moduleInstance();
// String `id` of the library ("" when missing).
std::string loadText(unsigned id);

// The average (or the widest) character width of a dialog's font; 10 when it cannot be read.
int dialogCharWidth(HWND dialog, bool maximum);
// Shows a help topic through the program's help object, when it has one.
void showHelpTopic(HWND owner, DWORD topic);
// The whole text of a dialog's control.
std::string controlText(HWND dialog, int id);

}  // namespace markstone
