// The foundation's templates, strings and cursor names.
#include "editor/foundation/gui/foundation_resources.h"

#include "editor/foundation/gui/sysenv.h"
#include "editor/foundation/gui/utilresources.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "runtime/filenames.h"

void registerFoundationResources(HINSTANCE instance) {
    using namespace ui;

    // The progress box: shown by progressDlg::start, so it is not visible by itself.
    registerDialog({"DLGABRT", "Work in Progress", {0, 0, 186, 58},
                    {ltext("", 601, 8, 8, 170, 10, SS_NOPREFIX),
                     ltext("Percent Complete:", 602, 8, 22, 70, 10),
                     ltext("", 603, 80, 22, 40, 10, SS_NOPREFIX),
                     defPushButton("&Cancel", IDOK, 68, 38, 50, 14)},
                    kDialogStyle | DS_CENTER},
                   instance);

    registerDialog({"DLGEDIT1", "", {0, 0, 186, 62},
                    {editText(301, 7, 20, 172, 12, ES_AUTOHSCROLL),
                     ltext("??", 601, 7, 7, 172, 10),
                     defPushButton("&OK", IDOK, 75, 41, 50, 14),
                     pushButton("&Cancel", IDCANCEL, 129, 41, 50, 14)},
                    kDialogStyle | DS_CENTER},
                   instance);

    registerDialog({"DLGPRSETUP", "Printer Select", {0, 0, 272, 84},
                    {groupBox("Printers", IDC_STATIC, 7, 4, 200, 74),
                     autoRadioButton("&Default Printer", 101, 14, 16, 186, 10, WS_GROUP | WS_TABSTOP),
                     autoRadioButton("Specific &Printer", 102, 14, 42, 186, 10),
                     ltext("(No Default Printer)", 601, 26, 28, 176, 10, SS_NOPREFIX),
                     comboBox(801, 26, 56, 176, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP),
                     defPushButton("OK", IDOK, 215, 7, 50, 14, WS_GROUP),
                     pushButton("Cancel", IDCANCEL, 215, 25, 50, 14),
                     pushButton("&Setup", 501, 215, 43, 50, 14)},
                    kDialogStyle | DS_CENTER},
                   instance);

    registerStrings({{strOutOfMemory, "Out of memory"},
                     {strDuplicateObject, "Illegal duplicate object"},
                     {strCantFindFile, "Can't find file: "},
                     {strPathNotFound, "Path not found"},
                     {strInvalidExe, "Invalid .EXE file format for file: "},
                     {strCantRunFile, "Can't run file: "},
                     {msgExtensionTooLong, "Extension can only have up to three characters: "},
                     {msgFileNameTooLong, "Filenames can have only up to eight characters: "},
                     {msgInvalidCharacter, "File name contains an invalid character: "},
                     {msgTooManyPeriods, "File name contains more than one period: "},
                     {msgComponentTooLong, "Path component in file to long: "},
                     {msgPathTooLong, "Path and file name are to long: "},
                     {strAllFilesFilter, "All Files (*.*)|*.*|"},
                     {strSaveAs, "Save As"}},
                    instance);

    for (int kind = 0; kind < cursorKindCount; ++kind) {
        if (const char* name = programCursorName(kind)) registerCursorName(name, instance);
    }

    registerUtilityResources(instance);
}
