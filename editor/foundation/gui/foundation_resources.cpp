// The foundation's templates, strings and cursor names.
#include "editor/foundation/gui/foundation_resources.h"

#include "editor/foundation/gui/sysenv.h"
#include "editor/foundation/gui/utilresources.h"
#include "editor/foundation/zfile.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "runtime/filenames.h"

void registerFoundationResources(HINSTANCE instance) {
    using namespace ui;

    // The progress box: shown by progressDlg::start, so it is not visible by itself.
    registerDialog({"DLGABRT",
                    "Work in Progress",
                    {0, 0, 186, 58},
                    {ltext("", 601, 8, 8, 170, 10, SS_NOPREFIX), ltext("Percent Complete:", 602, 8, 22, 70, 10),
                     ltext("", 603, 80, 22, 40, 10, SS_NOPREFIX), defPushButton("&Cancel", IDOK, 68, 38, 50, 14)},
                    kDialogStyle | DS_CENTER},
                   instance);

    registerDialog({"DLGEDIT1",
                    "",
                    {0, 0, 186, 62},
                    {editText(301, 7, 20, 172, 12, ES_AUTOHSCROLL), ltext("??", 601, 7, 7, 172, 10),
                     defPushButton("&OK", IDOK, 75, 41, 50, 14), pushButton("&Cancel", IDCANCEL, 129, 41, 50, 14)},
                    kDialogStyle | DS_CENTER},
                   instance);

    registerDialog({"DLGPRSETUP",
                    "Printer Select",
                    {0, 0, 272, 84},
                    {groupBox("Printers", IDC_STATIC, 7, 4, 200, 74),
                     autoRadioButton("&Default Printer", 101, 14, 16, 186, 10, WS_GROUP | WS_TABSTOP),
                     autoRadioButton("Specific &Printer", 102, 14, 42, 186, 10),
                     ltext("(No Default Printer)", 601, 26, 28, 176, 10, SS_NOPREFIX),
                     comboBox(801, 26, 56, 176, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP),
                     defPushButton("OK", IDOK, 215, 7, 50, 14, WS_GROUP),
                     pushButton("Cancel", IDCANCEL, 215, 25, 50, 14), pushButton("&Setup", 501, 215, 43, 50, 14)},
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

    // The text files' error codes are the numbers of their messages (zfile.h); 805 and 815 to
    // 817, 823 to 825 are the name utilities' and the file-name checks' as well.
    registerStrings({{msgDiskWriteFailed, "Unable to write to disk:  check if disk is full"},
                     {msgReadImproperMode, "Unable to read from file - improper mode"},
                     {msgWriteImproperMode, "Unable to write to file - improper mode"},
                     {msgElementTooLong, "Element in list exceeds maximum length: "},
                     {msgCannotOpenBackupDir, "Cannot open directory for backup: "},
                     {msgSeekFailed, "File error, fseek failed"},
                     {msgTellFailed, "File error, ftell failed"},
                     {msgCannotReopen, "File error, cannot reopen"},
                     {msgCannotReadItems, "File error, cannot read requested items"},
                     {msgPreviousOpenError, "Previous error in opening file"},
                     {msgBackupPermission, "Backup failed: Permission denied to file"},
                     {msgBackupBadFile, "Backup failed: Bad file number"},
                     {msgBackupCannotWrite, "Backup failed: Cannot write to file"},
                     {msgBlanksInFileName, "Blanks are not allowed in file names: "},
                     {msgNoFileName, "No filename?!: "},
                     {msgFileAlreadyOpen, "File has already been opened: "},
                     {msgDirectoryMissing, "Directory in path does not exist: "},
                     {msgCannotOpenTemp, "Cannot open temporary file"}},
                    instance);

    // The file dialogs' filters of the file types (cfgcatalogue.h).
    registerStrings({{32200, "Aperture Def (*.adf)|*.adf|All Files (*.*)|*.*|"},
                     {32201, "Backward ECO Files (*.bco)|*.bco|All Files (*.*)|*.*|"},
                     {32202, "Backward ECO Files (*.blg)|*.blg|All Files (*.*)|*.*|"},
                     {32203, "Board Netlist Files (*.bnl)|*.bnl|All Files (*.*)|*.*|"},
                     {32204, "CCT Design Files (*.cct)|*.cct|All Files (*.*)|*.*|"},
                     {32205, "Do Files (*.do)|*.do|All Files (*.*)|*.*|"},
                     {32206, "DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*|"},
                     {32207, "Forward ECO log Files (*.flg)|*.flg|All Files (*.*)|*.*|"},
                     {32208, "Footprint Report Files (*.fpr)|*.fpr|All Files (*.*)|*.*|"},
                     {32209, "Footprint Libraries (*.flb)|*.flb|All Files (*.*)|*.*|"},
                     {32210, "Job Files (*.job)|*.job|All Files (*.*)|*.*|"},
                     {32211, "NC Drill Tool Def (*.tdf)|*.tdf|All Files (*.*)|*.*|"},
                     {32212,
                      "Netlists (*.nlf;*.bnl;*.pad)|*.nlf;*.bnl;*.pad|Schematic Netlist (*.nlf)|*.nlf|"
                      "Layout Netlist (*.bnl)|*.bnl|PADS Netlist (*.pad)|*.pad|All Files (*.*)|*.*|"},
                     {32213, "Schematic Netlist (*.nlf)|*.nlf|Layout Netlist (*.bnl)|*.bnl|All Files (*.*)|*.*|"},
                     {32214, "PADS Netlist (*.pad)|*.pad|All Files (*.*)|*.*|"},
                     {32215, "PCB Database (*.pca)|*.pca|All Files (*.*)|*.*|"},
                     {32216, "Package Definition Info (*.pdf)|*.pdf|All Files (*.*)|*.*|"},
                     {32217, "Package Libraries (*.plb)|*.plb|Symbol Libraries (*.slb)|*.slb|All Files (*.*)|*.*|"},
                     {32218, "Package Definitions (*.pkg)|*.pkg|All Files (*.*)|*.*|"},
                     {32219, "Package Libraries (*.plb)|*.plb|All Files (*.*)|*.*|"},
                     {32220, "PhotoPlot Files (*.g??)|*.g??|All Files (*.*)|*.*|"},
                     {32221, "PadStack Libraries (*.psl)|*.psl|All Files (*.*)|*.*|"},
                     {32222, "CCT Routes Files (*.rte)|*.rte|All Files (*.*)|*.*|"},
                     {32223, "Schematic Files (*.sch)|*.sch|All Files (*.*)|*.*|"},
                     {32225, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"},
                     {32226, "Symbol Libraries (*.slb)|*.slb|All Files (*.*)|*.*|"},
                     {32227, "Model Libraries (*.lib)|*.lib|All Files (*.*)|*.*|"},
                     {32228, "Stimulus Libraries (*.stl)|*.stl|All Files (*.*)|*.*|"},
                     {32229, "Kelbor Include Files (*.inc)|*.inc|All Files (*.*)|*.*|"},
                     {32230, "Package Mapping file (*.ymp)|*.ymp|All Files (*.*)|*.*|"},
                     {32231, "Footprint Mapping file (*.ypk)|*.ypk|All Files (*.*)|*.*|"},
                     {32232, "All Files (*.*)|*.*"}},
                    instance);

    for (int kind = 0; kind < cursorKindCount; ++kind) {
        if (const char* name = programCursorName(kind)) registerCursorName(name, instance);
    }

    registerUtilityResources(instance);
}
