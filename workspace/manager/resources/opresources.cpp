// The texts and dialog templates of the file operations: the workspace dialog, the include prompt,
// the confirmation, the per-file warning, and the callback client's dialogs and progress window.
#include "platform/ui/comctl.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "workspace/manager/opdialogs.h"
#include "workspace/manager/resources/mgrresources.h"

namespace mgr {

namespace {

using namespace ui;

// Fills the string table in a single call. The numbers are the keys by which a text is looked up,
// so a text may be reworded but its number has to stay. %1 and %2 are filled in later and must
// survive any rewording. Blanks around them count: 509 is "read-only " with a trailing blank, so
// put into the %1 of 508 it gives "a read-only file called", while an empty %1 gives "a file
// called".
void registerOperationStrings() {
    // Texts 172 and 173 are file dialog filters: pairs of description and pattern split by "|",
    // closed by "||". 173 has two pairs, with *.ma first and *.* second. An "&" marks the access
    // key of a label or button, so "Des&tination:" answers to Alt+T. Some texts stand under two
    // numbers, such as "&Copy" at 147 and 529 or "&Move" at 149 and 532, and changing one leaves
    // the other as it was. 515 and 516 are two halves of one question and have to be reworded
    // together.
    registerStrings({
        {108, "Properties"},
        {136, "Select a  Workspace folder."},
        {137, "Not a valid location or access denied.\n\nThe location specified could not be created."},
        {138, "New Workspace Error"},
        {139, "Location already exists.\n\n Would you like to open it as a design workspace?"},
        {142, "Copy Workspace"},
        {143, "Move Workspace"},
        {144, "Delete Workspace"},
        {145, "Des&tination:"},
        {146, "Location:"},
        {147, "&Copy"},
        {148, "&Delete"},
        {149, "&Move"},
        {150, "Archive Workspace"},
        {151, "&Archive"},
        {156, "Add Object"},
        {158, "&Add"},
        {160, "Could not open the specified file.  The path is invalid or\nthe file is locked by another process."},
        {161, "Browse Object"},
        {167, "Restore Workspace"},
        {168, "Browse File"},
        {169, "The specified Archive file is not valid.  The path is invalid\nor the specified file does not exist."},
        {170,
         "The specified Destination is not valid.  The path is invalid\nor the specified location does not exist."},
        {172, "All Files (*.*)|*.*||"},
        {173, "Archive Files (*.ma)|*.ma|All Files (*.*)|*.*||"},
        {174, "Copying Files..."},
        {175, "Moving Files..."},
        {176, "Archiving..."},
        {177, "Restoring..."},
        {182, "Are you sure you want to delete this file from disk ?"},
        {187,
         "When the selected files are pasted to a new workspace, they will be moved out of the current workspace.\n\n"
         "Moving files out of the workspace may cause broken references.  Continue?"},
        {188, "Moving files out of the workspace may cause broken references.  Continue?"},
        {189, "Confirm Cut"},
        {190, "Confirm Move"},
        {191, "Are you sure you want to delete these %1 files from disk ?"},
        {193, "The directory is now empty.  Would you like to delete the\nworkspace directory as well?"},
        {194, "The specified destination does not exist.  Would you like to\ncreate a new folder?"},
        {195, "Delete Files"},
        {196, "Cannot delete folder\n\n'%1'\n\nThe folder may not be empty or it may be in use."},
        {197, "Delete Folder"},
        {198, "The archive file name is not valid or is in use by\nanother process."},
        {203, "Archive file &name:"},
        {204, "ma"},
        {208, "Save Archive As"},
        {211, "Include in Delete"},
        {212, "Include in Copy"},
        {213, "Include in Cut"},
        {215, "Include in Localize"},
        {216, "Include in Move"},
        {232, "Errors were encountered during processing.  Messages have\nbeen sent to the Message Viewer."},
        {233, "Warnings were generated during processing.  Messages have\nbeen sent to the Message Viewer."},
        {234,
         "Cannot access one or more files.\n\nThe files are in use by another application.  Try shutting\n"
         "down the other applications and retrying."},
        {235, "The workspace does not contain any files.\n\nWould you like to close the workspace?"},
        {236,
         "The directory contains subdirectories which could not be deleted.\n\nThis may be due to the existence of "
         "files which are not created\nor maintained by Workspace Manager."},
        {239,
         "Simulation data must be current to accurately include simulation models.  Make sure the simulation\n"
         "of every design was run after its last change.\n\nContinue?"},
        {240,
         "The process is about to delete file\n\n'%1'\n\nwhich is configured as a global library.  This will cause "
         "errors in\nother files which refer to this library.  Continue and delete this file?"},
        {242, "'%1'\nThis file already exists.\n\nReplace existing file?"},
        {kStringDeleteFailed, "These files could not be deleted:\n%1"},
        {501, "Processing Files..."},
        {502, "Error Processing File..."},
        {505, "&Rename"},
        {508, "The Workspace already contains a %1file called\r\n'%2'."},
        {509, "read-only "},
        {510, "%1"},
        {511, "%1 KB"},
        {512, "Not a valid file name."},
        {514, "A %1file has already been processed called\r\n'%2'."},
        {515, "Would you like to use the existing file"},
        {516, "or rename this one?"},
        {518, "'%1'"},
        {520, "OK"},
        {521, "Lock failed.  Cannot write %1destination file\r\n'%2'."},
        {523,
         "Cannot access source file:\n'%1'.\n\nThe file is in use by another application.\n"
         "Close the file and retry, skip this file, or cancel the operation."},
        {524, "Canceled."},
        {525, "Cannot open '%1' for input in '%2'."},
        {526, "Warning"},
        {528,
         "The file\n\n'%1'\n\nis configured as a global library.  Copying it into the workspace makes a\n"
         "second library of the same name.  Continue and copy this file?"},
        {529, "&Copy"},
        {531,
         "The file\n\n'%1'\n\nis configured as a global library.  Moving it out of its folder will cause errors\n"
         "in other files which refer to this library.  Continue and move this file?"},
        {532, "&Move"},
        {533,
         "The file name\n\n'%1'\n\nholds characters that are not allowed on the destination.  Rename the file,\n"
         "skip it, or cancel the operation."},
        {534,
         "The file name\n\n'%1'\n\nis too long for the destination folder.  Rename the file, skip it, or\n"
         "cancel the operation."},
        {535, "R&etry"},
        {536, "Or close the file and choose Retry to replace it."},
    });
}

// Builds a pick-only list: CBS_DROPDOWNLIST lets the user choose an entry but not type one. The
// height of 80 covers the opened list as well as the closed box, so the box at y 100 in "#138" may
// reach down to 180 across the check boxes without hiding them while closed. The template holds no
// entries, so they have to be added once the dialog exists.
ControlTemplate dropDown(int id, short x, short y, short cx) {
    return comboBox(id, x, y, cx, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
}

// Registers each template under a "#number" name, with positions and sizes in dialog units. These
// numbers are separate from the string numbers: "#138" is the copy dialog, while string 138 is
// "New Workspace Error". The order of the controls matters, because Tab follows it and the access
// key of a label moves the focus to the next control that can take it. A label therefore has to
// stay directly before its field. Controls with id -1 cannot be told apart by id, so a text that
// must change at run time needs an id of its own.
void registerOperationDialogs() {
    // WS_GROUP on the first scope button opens a group that runs up to the default button, which
    // has WS_GROUP again. The two radio buttons in between switch each other off, so a further one
    // belongs right after them. The access keys T, F, S, E, K, O, N, C and H are all different,
    // and the button texts 148, 149 and 151 use D, M and A, which are free here too. Group boxes
    // only draw a frame: moving one does not move the controls inside it.
    registerDialog(DialogTemplate{
        "#138",
        "Copy Workspace",
        {0, 0, 262, 196},
        {ltext("", -1, 8, 8, 20, 20), ltext("Des&tination:", IDC_WKS_DEST_LABEL, 36, 10, 160, 8),
         editText(IDC_WKS_DEST, 36, 22, 196, 12, ES_AUTOHSCROLL | WS_TABSTOP),
         pushButton("...", IDC_WKS_BROWSE, 236, 21, 18, 14, WS_TABSTOP),
         groupBox("Copy", IDC_WKS_GROUP, 8, 40, 246, 44),
         autoRadioButton("All workspace &files", IDC_WKS_SCOPE_ALL, 16, 52, 200, 10, WS_GROUP | WS_TABSTOP),
         autoRadioButton("&Selected workspace files and their:", IDC_WKS_SCOPE_SEL, 16, 66, 200, 10),
         groupBox("Include", -1, 8, 88, 246, 58), ltext("D&ependencies:", IDC_WKS_LEVEL_LABEL, 16, 102, 56, 8),
         dropDown(IDC_WKS_LEVEL, 76, 100, 170),
         autoCheckBox("Schematic chec&kpoints", IDC_WKS_CHECKPOINTS, 16, 118, 150, 10, WS_TABSTOP),
         autoCheckBox("&Output and report files", IDC_WKS_OUTPUTS, 16, 131, 150, 10, WS_TABSTOP),
         groupBox("Compression", IDC_WKS_COMPRESSION, 8, 150, 246, 22),
         ltext("File &name:", IDC_WKS_NAME_LABEL, 16, 158, 40, 8),
         editText(IDC_WKS_ARCHIVE_NAME, 60, 156, 186, 12, ES_AUTOHSCROLL),
         defPushButton("&Copy", IDOK, 90, 176, 50, 14, WS_GROUP | WS_TABSTOP),
         pushButton("Cancel", IDCANCEL, 146, 176, 50, 14, WS_TABSTOP),
         pushButton("&Help", 57670, 202, 176, 50, 14, WS_TABSTOP)}});
    // The description field takes several lines, but its styles do not include ES_WANTRETURN, so
    // Enter presses the default button and Ctrl+Enter starts a new line. The location field ends
    // at 60 + 172 = 232, which leaves 4 units before the browse button at 236. That button ends at
    // 254, level with the name field.
    registerDialog(DialogTemplate{
        "#134",
        "New Workspace",
        {0, 0, 262, 112},
        {ltext("&Name:", -1, 8, 10, 50, 8), editText(IDC_NEW_NAME, 60, 8, 194, 12, ES_AUTOHSCROLL | WS_TABSTOP),
         ltext("&Location:", -1, 8, 30, 50, 8),
         editText(IDC_NEW_LOCATION, 60, 28, 172, 12, ES_AUTOHSCROLL | WS_TABSTOP),
         pushButton("...", IDC_NEW_BROWSE, 236, 27, 18, 14, WS_TABSTOP), ltext("&Description:", -1, 8, 50, 50, 8),
         editText(IDC_NEW_DESCRIPTION, 60, 48, 194, 32, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP),
         defPushButton("&Create", IDOK, 90, 92, 50, 14, WS_GROUP | WS_TABSTOP),
         pushButton("Cancel", IDCANCEL, 146, 92, 50, 14, WS_TABSTOP),
         pushButton("&Help", 57670, 202, 92, 50, 14, WS_TABSTOP)}});
    // The label sits above its field on screen but still comes directly before it in the list,
    // which is what makes Alt+L reach the field.
    registerDialog(DialogTemplate{"#135",
                                  "Open Workspace",
                                  {0, 0, 262, 62},
                                  {ltext("&Location:", -1, 8, 8, 200, 8),
                                   editText(IDC_OPEN_LOCATION, 8, 20, 224, 12, ES_AUTOHSCROLL | WS_TABSTOP),
                                   pushButton("...", IDC_OPEN_BROWSE, 236, 19, 18, 14, WS_TABSTOP),
                                   defPushButton("&Open", IDOK, 90, 42, 50, 14, WS_GROUP | WS_TABSTOP),
                                   pushButton("Cancel", IDCANCEL, 146, 42, 50, 14, WS_TABSTOP),
                                   pushButton("&Help", 57670, 202, 42, 50, 14, WS_TABSTOP)}});
    // Both path fields have a browse button with an id of its own, so a click tells which path is
    // meant. Each button follows its field in the list, and Tab goes from a path to its own
    // button.
    registerDialog(
        DialogTemplate{"#160",
                       "Restore Workspace",
                       {0, 0, 262, 96},
                       {ltext("&Archive file:", -1, 8, 8, 200, 8),
                        editText(IDC_RESTORE_ARCHIVE, 8, 20, 224, 12, ES_AUTOHSCROLL | WS_TABSTOP),
                        pushButton("...", IDC_RESTORE_ARCHIVE_BROWSE, 236, 19, 18, 14, WS_TABSTOP),
                        ltext("&Destination:", -1, 8, 40, 200, 8),
                        editText(IDC_RESTORE_DEST, 8, 52, 224, 12, ES_AUTOHSCROLL | WS_TABSTOP),
                        pushButton("...", IDC_RESTORE_DEST_BROWSE, 236, 51, 18, 14, WS_TABSTOP),
                        defPushButton("OK", IDOK, 90, 76, 50, 14, WS_GROUP | WS_TABSTOP),
                        pushButton("Cancel", IDCANCEL, 146, 76, 50, 14), pushButton("&Help", 57670, 202, 76, 50, 14)}});
    // The last check box is worded positively: checked means that the prompt goes on appearing. It
    // stands below the group box, which ends at 4 + 84 = 88, because it concerns the prompt and
    // not the files to include.
    registerDialog(DialogTemplate{
        "#144",
        "Include",
        {0, 0, 230, 134},
        {groupBox("Include settings", -1, 7, 4, 216, 84),
         ltext("Specify which files to include when processing the selected file(s).", -1, 14, 16, 200, 16),
         ltext("D&ependencies:", -1, 14, 36, 56, 8), dropDown(IDC_LOC_LEVEL, 72, 34, 144),
         autoCheckBox("&Schematic checkpoints", IDC_LOC_CHECKPOINTS, 14, 52, 150, 10, WS_TABSTOP),
         autoCheckBox("&Output and report files", IDC_LOC_OUTPUTS, 14, 66, 150, 10, WS_TABSTOP),
         autoCheckBox("&Display this dialog next time", IDC_LOC_SHOW_AGAIN, 7, 94, 120, 10, WS_TABSTOP),
         defPushButton("&Continue", IDOK, 60, 112, 50, 14, WS_GROUP | WS_TABSTOP),
         pushButton("Cancel", IDCANCEL, 116, 112, 50, 14), pushButton("&Help", 57670, 172, 112, 50, 14)}});
    // The message control is empty in the template and has to be filled before the user sees it. A
    // text line takes 8 units, so its height of 56 holds seven lines, counting blank and wrapped
    // ones; a longer message would be cut off.
    registerDialog(DialogTemplate{
        "#162",
        "Confirm Cut",
        {0, 0, 250, 100},
        {ltext("", -1, 8, 8, 20, 20), ltext("", IDC_CONFIRM_TEXT, 36, 8, 206, 56),
         autoCheckBox("&Display this dialog next time", IDC_CONFIRM_SHOW_AGAIN, 36, 68, 150, 10, WS_TABSTOP),
         defPushButton("&Continue", IDOK, 136, 82, 50, 14, WS_GROUP | WS_TABSTOP),
         pushButton("Cancel", IDCANCEL, 192, 82, 50, 14)}});
    // Calls comboBox directly because dropDown has a fixed height of 80 and this list uses 60. The
    // opened list may reach y 26 + 60 = 86, past the dialog's height of 66, since it drops down in
    // a window of its own and is not clipped by the dialog.
    registerDialog(DialogTemplate{
        "#141",
        "Add Object",
        {0, 0, 250, 66},
        {ltext("&File name:", -1, 8, 10, 50, 8), editText(IDC_ADD_PATH, 60, 8, 160, 12, ES_AUTOHSCROLL | WS_TABSTOP),
         pushButton("...", IDC_ADD_BROWSE, 224, 8, 18, 12, WS_TABSTOP), ltext("&Dependencies:", -1, 8, 28, 50, 8),
         comboBox(IDC_ADD_LEVEL, 60, 26, 120, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
         defPushButton("&Add", IDOK, 136, 46, 50, 14, WS_GROUP | WS_TABSTOP),
         pushButton("Cancel", IDCANCEL, 192, 46, 50, 14)}});
    // Gives three answers: IDOK to go on, IDC_WARN_SKIP for this file alone and IDCANCEL, which
    // Esc also sends. The message height of 66 holds eight lines. A text such as 240, with five
    // line breaks, needs at least six of them before its path or sentences wrap.
    registerDialog(DialogTemplate{
        "#176",
        "Warning",
        {0, 0, 260, 100},
        {ltext("", -1, 8, 8, 20, 20), ltext("", IDC_WARN_TEXT, 36, 8, 216, 66),
         defPushButton("&Continue", IDOK, 90, 82, 50, 14, WS_GROUP | WS_TABSTOP),
         pushButton("&Skip", IDC_WARN_SKIP, 146, 82, 50, 14), pushButton("Cancel", IDCANCEL, 202, 82, 50, 14)}});
    // The callback client's dialogs.
    registerDialog(DialogTemplate{"#501",
                                  "File Replace",
                                  {0, 0, 300, 172},
                                  {ltext("", -1, 8, 8, 20, 20),
                                   ltext("", IDC_CB_MESSAGE, 36, 8, 256, 18),
                                   ltext("", IDC_CB_LINE1, 36, 30, 256, 8),
                                   ltext("", 2010, 36, 42, 20, 20),
                                   ltext("Size:", -1, 64, 42, 40, 8),
                                   ltext("", IDC_CB_SIZE_OLD, 120, 42, 160, 8),
                                   ltext("Last Modified:", -1, 64, 52, 50, 8),
                                   ltext("", IDC_CB_DATE_OLD, 120, 52, 160, 8),
                                   ltext("Original location:", -1, 64, 62, 56, 8),
                                   ltext("", IDC_CB_WHERE_OLD, 120, 62, 172, 8),
                                   ltext("", IDC_CB_LINE2, 36, 76, 256, 8),
                                   ltext("", 2009, 36, 88, 20, 20),
                                   ltext("Size:", -1, 64, 88, 40, 8),
                                   ltext("", IDC_CB_SIZE_NEW, 120, 88, 160, 8),
                                   ltext("Last Modified:", -1, 64, 98, 50, 8),
                                   ltext("", IDC_CB_DATE_NEW, 120, 98, 160, 8),
                                   ltext("Original location:", -1, 64, 108, 56, 8),
                                   ltext("", IDC_CB_WHERE_NEW, 120, 108, 172, 8),
                                   ltext("", IDC_CB_LINE3, 36, 122, 256, 8),
                                   defPushButton("&Yes", 2020, 8, 138, 44, 14, WS_GROUP | WS_TABSTOP),
                                   pushButton("Yes to &All", 2019, 56, 138, 44, 14),
                                   pushButton("&No", 2008, 104, 138, 44, 14),
                                   pushButton("No &to All", 2005, 152, 138, 44, 14),
                                   pushButton("&Rename", 2004, 200, 138, 44, 14),
                                   pushButton("Cancel", 2007, 248, 138, 44, 14),
                                   pushButton("&Help", 57670, 248, 154, 44, 14)}});
    // Offers only IDOK and IDCANCEL, so it has no answer for skipping. The small static at the
    // left has the id 505 and can be looked up, but it has nothing to do with string 505,
    // "&Rename".
    registerDialog(DialogTemplate{"#504",
                                  "Error",
                                  {0, 0, 250, 90},
                                  {ltext("", 505, 8, 8, 20, 20), ltext("", IDC_ERROR_TEXT, 36, 8, 206, 56),
                                   defPushButton("Continue", IDOK, 136, 72, 50, 14, WS_GROUP | WS_TABSTOP),
                                   pushButton("Cancel", IDCANCEL, 192, 72, 50, 14)}});
    // ES_AUTOHSCROLL lets the user type a name wider than the 214 units of the field. The rule
    // about the extension is only text here and nothing in the template enforces it, so the
    // wording has to agree with how the content of IDC_RENAME_EDIT is used.
    registerDialog(DialogTemplate{
        "#508",
        "Rename",
        {0, 0, 230, 70},
        {ltext("Enter the new file name.  If no extension is specified, the original extension will be used.", -1, 8, 8,
               214, 18),
         editText(IDC_RENAME_EDIT, 8, 30, 214, 12, ES_AUTOHSCROLL | WS_TABSTOP),
         defPushButton("OK", IDOK, 116, 50, 50, 14, WS_GROUP | WS_TABSTOP),
         pushButton("Cancel", IDCANCEL, 172, 50, 50, 14)}});
    // Has the same layout, message id and button ids as "#176", but no access keys, and its left
    // static has the id 511 in place of -1. A change to the size or the answers of one does not
    // reach the other.
    registerDialog(DialogTemplate{
        "#510",
        "Warning",
        {0, 0, 260, 100},
        {ltext("", 511, 8, 8, 20, 20), ltext("", IDC_WARN_TEXT, 36, 8, 216, 66),
         defPushButton("Continue", IDOK, 90, 82, 50, 14, WS_GROUP | WS_TABSTOP),
         pushButton("Skip", IDC_WARN_SKIP, 146, 82, 50, 14), pushButton("Cancel", IDCANCEL, 202, 82, 50, 14)}});
    // WS_CHILD and DS_CONTROL make this a page inside another window, which is why it has no
    // buttons. SS_NOPREFIX is set on the name, location and description because they can contain
    // "&": without it "R&D.txt" would show as "RD.txt" with the D underlined. Size and date do
    // without it.
    registerDialog(DialogTemplate{
        "#109",
        "General",
        {0, 0, 240, 150},
        {ltext("", 2010, 8, 8, 20, 20), ltext("", IDC_PROP_NAME, 40, 12, 190, 8, SS_NOPREFIX),
         ltext("Location:", -1, 8, 36, 50, 8), ltext("", IDC_PROP_LOCATION, 64, 36, 170, 24, SS_NOPREFIX),
         ltext("Size:", -1, 8, 64, 50, 8), ltext("", IDC_PROP_SIZE, 64, 64, 170, 8),
         ltext("Modified:", -1, 8, 78, 50, 8), ltext("", IDC_PROP_MODIFIED, 64, 78, 170, 8),
         ltext("Description:", -1, 8, 96, 50, 8), ltext("", IDC_PROP_DESCRIPTION, 64, 96, 170, 40, SS_NOPREFIX)},
        WS_CHILD | DS_CONTROL | 0x0040});
    // The progress bar is a common control, so its window class must be registered before this
    // dialog is created, or the creation fails. SS_PATHELLIPSIS shortens a long path with dots but
    // keeps as much of the file name as it can, and SS_NOPREFIX shows "&" as it is. The Cancel
    // button is centred: (220 - 50) / 2 = 85.
    registerDialog(DialogTemplate{"#503",
                                  "Processing Files...",
                                  {0, 0, 220, 64},
                                  {control("", IDC_PROGRESS_BAR, PROGRESS_CLASS, 0, 8, 8, 172, 10),
                                   ltext("0%", IDC_PROGRESS_PERCENT, 186, 9, 28, 8),
                                   ltext("", IDC_PROGRESS_STATUS, 8, 24, 206, 16, SS_NOPREFIX | SS_PATHELLIPSIS),
                                   pushButton("Cancel", IDCANCEL, 85, 44, 50, 14, WS_TABSTOP)}});
}

}  // namespace

// The two calls could change places, because the templates carry their own captions and labels and
// do not look up the string table while they are registered.
void registerOperationResources() {
    registerOperationStrings();
    registerOperationDialogs();
}

}  // namespace mgr
