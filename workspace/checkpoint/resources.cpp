/*
 * Builds the checkpoint library's dialog templates, strings and icon name in code and registers
 * them with the ui layer under one module instance. moduleInstance does this on its first call,
 * and loadText goes through it, so reading a string needs no start-up call beforehand. The
 * instance sits in a function-local static that later calls share. The remaining helpers work on a
 * dialog that is already open or on the help object, and fall back to a fixed value, an empty text
 * or no action when what they need is absent.
 */
#include "workspace/checkpoint/resources.h"

#include "platform/ui/comctl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/help.h"
#include "platform/ui/paint.h"
#include "platform/gfx/gdi.h"

#include <cstring>

namespace markstone {

namespace {

// The names "#132" to "#138" are the decimal IDD_ and IDI_ values of resources.h written as text,
// so a changed id has to be changed in both places.
void registerResources(HINSTANCE h) {
    using namespace ui;
    // Restore, Open, Delete, Properties and Journal start disabled, so dialog code has to enable
    // them once there is something to act on. Close carries IDCANCEL, which lets Escape close the
    // dialog as well.
    registerDialog({"#132",
                    "Checkpoints",
                    {0, 0, 372, 200},
                    {ltext("Design", IDC_DESIGN, 7, 7, 358, 10, SS_NOPREFIX | SS_PATHELLIPSIS),
                     control("", IDC_CPLIST, WC_LISTVIEW,
                             LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 20, 290, 150),
                     pushButton("&Create...", IDC_CREATE, 305, 20, 60, 14),
                     pushButton("&Restore", IDC_RESTORE, 305, 38, 60, 14, WS_DISABLED),
                     pushButton("&Open", IDC_OPEN, 305, 56, 60, 14, WS_DISABLED),
                     pushButton("&Delete", IDC_DELETE, 305, 74, 60, 14, WS_DISABLED),
                     pushButton("&Properties...", IDC_PROPERTIES, 305, 92, 60, 14, WS_DISABLED),
                     pushButton("&Journal", IDC_JOURNAL, 305, 110, 60, 14, WS_DISABLED),
                     defPushButton("Close", IDCANCEL, 305, 138, 60, 14), pushButton("&Help", IDHELP, 305, 156, 60, 14),
                     editText(IDC_STATUS, 7, 178, 358, 14, ES_READONLY | ES_AUTOHSCROLL)}},
                   h);
    // The check list and Select All have the values 1008 and 1009, the same as the status field
    // and Journal of dialog 132. That works because control ids are looked up within one dialog.
    registerDialog({"#135",
                    "CheckPoint Options",
                    {0, 0, 260, 150},
                    {ltext("File categories to put into the checkpoint:", IDC_STATIC, 7, 7, 180, 10),
                     control("", IDC_OPT_CHECKLIST, "CheckListBox",
                             LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP, 7,
                             20, 180, 123),
                     defPushButton("OK", IDOK, 195, 20, 58, 14), pushButton("Cancel", IDCANCEL, 195, 38, 58, 14),
                     pushButton("Select &All", IDC_OPT_SELECTALL, 195, 66, 58, 14),
                     pushButton("&Details...", IDC_OPT_DETAILS, 195, 84, 58, 14, WS_DISABLED),
                     pushButton("&Help", IDHELP, 195, 129, 58, 14)}},
                   h);
    registerDialog(
        {"#136",
         "CheckPoint Files",
         {0, 0, 260, 150},
         {control("", IDC_FILES, "CheckListBox",
                  LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 180, 136),
          defPushButton("OK", IDOK, 195, 7, 58, 14), pushButton("Cancel", IDCANCEL, 195, 25, 58, 14),
          pushButton("&Help", IDC_FILES_HELP, 195, 129, 58, 14)}},
        h);
    // ES_WANTRETURN lets Enter start a new line in the description; without it Enter would press
    // the default button OK.
    registerDialog(
        {"#137",
         "CheckPoint Description",
         {0, 0, 260, 110},
         {ltext("Description of the new checkpoint:", IDC_STATIC, 7, 7, 180, 10),
          editText(IDC_DESCRIPTION, 7, 20, 246, 62, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL),
          defPushButton("OK", IDOK, 85, 89, 52, 14), pushButton("Cancel", IDCANCEL, 143, 89, 52, 14),
          pushButton("&Help", IDC_DESC_HELP, 201, 89, 52, 14)}},
        h);
    // This template has no buttons of its own: it is a page, and the property sheet around it
    // supplies OK and Cancel. It reuses IDC_DESCRIPTION from dialog 137.
    registerDialog(
        {"#138",
         "General",
         {0, 0, 260, 150},
         {ltext("Number:", IDC_STATIC, 7, 9, 50, 10), editText(IDC_PROP_NUMBER, 60, 7, 30, 12, ES_READONLY),
          ltext("Date:", IDC_STATIC, 100, 9, 30, 10), editText(IDC_PROP_DATE, 130, 7, 123, 12, ES_READONLY),
          ltext("Design:", IDC_STATIC, 7, 25, 50, 10),
          editText(IDC_PROP_DESIGN, 60, 23, 193, 12, ES_READONLY | ES_AUTOHSCROLL),
          ltext("Folder:", IDC_STATIC, 7, 41, 50, 10),
          editText(IDC_PROP_DIRECTORY, 60, 39, 193, 12, ES_READONLY | ES_AUTOHSCROLL),
          ltext("Description:", IDC_STATIC, 7, 57, 50, 10),
          editText(IDC_DESCRIPTION, 7, 69, 246, 74, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL)}},
        h);
    // Callers load these by number. Texts with % fields are formats, so the count, type and order
    // of their fields must match the arguments: 7 takes two strings, 9 a decimal and a hexadecimal
    // number. Number 17 is not used, so loading it gives "".
    registerStrings({{1, "Number"},
                     {2, "Date"},
                     {3, "Description"},
                     {4, "Design: "},
                     // A design path holding this text lies inside a checkpoint directory.
                     {5, "/chkpoint."},
                     // The checkpoint's home folder plus this text is the working design.
                     {6, ".sch"},
                     {7, "The working schematic %s does not exist. Restore it from the checkpoint copy %s?"},
                     {8, "There is not enough memory to list the checkpoints."},
                     {9, "The checkpoints cannot be listed (error %d, 0x%x)."},
                     {10, "%d CheckPoints Found."},
                     {11, "markstone.hlp"},
                     {12, "Checkpoint %s could not be deleted completely."},
                     {13, "Select &All"},
                     {14, "Deselect &All"},
                     {15, "The file list cannot be shown (error 0x%x)."},
                     {16, "The checkpoint dialog cannot be shown (error 0x%x)."},
                     {18, "The checkpoint could not be taken: "},
                     {19, "The restore was cancelled. The files copied so far stay in place."},
                     {20, "The folder of the aborted checkpoint could not be removed."},
                     {21, ""}},
                    h);
    registerIconName("#133", h);
}

}  // namespace

// Dialog 132 stands for the whole set in this check, since registerResources adds everything in
// one go. Callers should ask again instead of keeping the handle, because a new module is created
// when the tables were reset.
HINSTANCE moduleInstance() {
    static HINSTANCE instance = 0;
    // The ui layer's tables may have been reset (tests): register again when they are gone.
    if (!instance || !ui::findDialog(instance, MAKEINTRESOURCE(IDD_CHECKPOINTS))) {
        instance = ui::createResourceModule("markstone");
        registerResources(instance);
    }
    return instance;
}

// Returns a copy, so the text stays valid if the tables are reset later.
std::string loadText(unsigned id) {
    const std::string* s = ui::findString(moduleInstance(), id);
    return s ? *s : std::string();
}

int dialogCharWidth(HWND dialog, bool maximum) {
    HDC dc = GetDC(dialog);
    if (!dc) return 10;
    // A zero font means the dialog uses the system font, which a fresh device context already has,
    // so nothing is selected then.
    HGDIOBJ font = static_cast<HGDIOBJ>(SendMessage(dialog, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : 0;
    TEXTMETRIC tm;
    const bool ok = GetTextMetrics(dc, &tm);
    // The previous font goes back in before the device context is released, so the dialog's font
    // is not left selected in it.
    if (old) SelectObject(dc, old);
    ReleaseDC(dialog, dc);
    const int w = ok ? static_cast<int>(maximum ? tm.tmMaxCharWidth : tm.tmAveCharWidth) : 0;
    // A width of zero is replaced too, so the result is always positive.
    return w > 0 ? w : 10;
}

void showHelpTopic(HWND owner, DWORD topic) {
    if (ui::HelpProvider* help = ui::helpProvider()) help->showTopic(owner, topic);
}

std::string controlText(HWND dialog, int id) {
    HWND h = GetDlgItem(dialog, id);
    const int n = h ? GetWindowTextLength(h) : 0;
    // One character more than the length leaves room for the terminator: "abc" gives n = 3 and a
    // buffer of 4. A missing control gives n = 0 and ends as "".
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    if (h) GetWindowText(h, text.data(), n + 1);
    // Cuts at the first terminator, as the reported length may be larger than the text really
    // copied.
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace markstone
