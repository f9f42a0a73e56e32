// The common dialogs behind one interface: open and save file, colour, font, print and page setup,
// folder choice. The Windows-style calls take the familiar records; the layer turns each into a
// request of its own for the presentation backend (native dialogs on screen, the scripted
// responder in tests), checks the answer and writes it back the way the system does: the chosen
// path with its offsets, the default extension added to a name without one, the current folder
// changed to the file's folder unless OFN_NOCHANGEDIR, nothing written past a buffer's end (a path
// that does not fit fails with FNERR_BUFFERTOOSMALL and leaves the needed size in the buffer).
//
// Differences from the system's records, where there are no global memory handles: the printer
// of PRINTDLG and PAGESETUPDLG travels in a DEVMODE and a DEVNAMES that the caller owns and points
// to (null: the default printer); BROWSEINFO names folders by path, not by shell item lists.
#pragma once

#include "platform/gfx/gdi.h"
#include "platform/ui/dialog.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

// ---- Open and save ----------------------------------------------------------------------------
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = 0;
    HINSTANCE hInstance = 0;
    // Pairs of NUL-terminated texts (description, patterns separated by ';'), ending with an empty
    // text: "Schematics (*.sch)\0*.sch\0All Files (*.*)\0*.*\0\0".
    const char* lpstrFilter = nullptr;
    char* lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0;     // 1-based; 0 takes the first
    char* lpstrFile = nullptr;  // in: initial name (or empty); out: the chosen full path
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr;  // out: the name without its folder
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    const char* lpstrDefExt = nullptr;  // without the dot
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};

BOOL GetOpenFileName(OPENFILENAME* ofn);
BOOL GetSaveFileName(OPENFILENAME* ofn);
// Why the last common dialog failed; 0 when it was cancelled (or succeeded).
DWORD CommDlgExtendedError();

constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_LOADSTRFAILURE = 0x0005;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
constexpr DWORD CFERR_NOFONTS = 0x2001;

// ---- Colour -----------------------------------------------------------------------------------
constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR {
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = 0;
    HWND hInstance = 0;
    COLORREF rgbResult = 0;            // in with CC_RGBINIT; out: the colour chosen
    COLORREF* lpCustColors = nullptr;  // 16 colours, read and written back
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};
BOOL ChooseColor(CHOOSECOLOR* cc);

// ---- Font -------------------------------------------------------------------------------------
constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_USESTYLE = 0x00000080;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_APPLY = 0x00000200;
constexpr DWORD CF_ANSIONLY = 0x00000400;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_NOSIMULATIONS = 0x00001000;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FIXEDPITCHONLY = 0x00004000;
constexpr DWORD CF_WYSIWYG = 0x00008000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_SCALABLEONLY = 0x00020000;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr DWORD CF_NOFACESEL = 0x00080000;
constexpr DWORD CF_NOSTYLESEL = 0x00100000;
constexpr DWORD CF_NOSIZESEL = 0x00200000;

struct CHOOSEFONT {
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner = 0;
    HDC hDC = 0;
    LOGFONT* lpLogFont = nullptr;  // in with CF_INITTOLOGFONTSTRUCT; out: the font chosen
    int iPointSize = 0;            // out: tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0;  // with CF_EFFECTS: in and out
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
    HINSTANCE hInstance = 0;
    char* lpszStyle = nullptr;
    WORD nFontType = 0;
    int nSizeMin = 0;  // points, with CF_LIMITSIZE
    int nSizeMax = 0;
};
BOOL ChooseFont(CHOOSEFONT* cf);

// ---- Printer records --------------------------------------------------------------------------
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_TTOPTION = 0x00004000;
constexpr DWORD DM_COLLATE = 0x00008000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A3 = 8;
constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;
constexpr short DMTT_BITMAP = 1;
constexpr short DMTT_DOWNLOAD = 2;
constexpr short DMTT_SUBDEV = 3;

constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME] = {};
    WORD dmSpecVersion = 0x0401;
    WORD dmDriverVersion = 0;
    WORD dmSize = sizeof(DEVMODE);
    WORD dmDriverExtra = 0;
    DWORD dmFields = 0;
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = DMPAPER_A4;
    short dmPaperLength = 0;  // tenths of a millimetre, with DM_PAPERLENGTH
    short dmPaperWidth = 0;
    short dmScale = 100;
    short dmCopies = 1;
    short dmDefaultSource = 0;
    short dmPrintQuality = 600;  // dots per inch
    short dmColor = DMCOLOR_COLOR;
    short dmDuplex = 1;
    short dmYResolution = 600;
    short dmTTOption = DMTT_DOWNLOAD;
    short dmCollate = 0;
    char dmFormName[CCHFORMNAME] = {};
};

// The printer's names, as the "devices" entries of the system profile give them.
struct DEVNAMES {
    char driver[64] = {};
    char device[64] = {};
    char output[MAX_PATH] = {};  // the port; a file path prints into that file
    WORD wDefault = 0;           // DN_DEFAULTPRN when it is the default printer
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

// ---- Print ------------------------------------------------------------------------------------
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

struct PRINTDLG {
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = 0;
    DEVMODE* lpDevMode = nullptr;    // in and out, owned by the caller; null: not wanted
    DEVNAMES* lpDevNames = nullptr;  // in and out, owned by the caller; null: not wanted
    HDC hDC = 0;                     // out with PD_RETURNDC: a printing device (DeleteDC when done)
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 1;
    HINSTANCE hInstance = 0;
    LPARAM lCustData = 0;
};
// With PD_RETURNDEFAULT no dialog is shown: the default printer (the system profile's "windows"
// "device" entry: "name,driver,port") is returned, or PDERR_NODEFAULTPRN.
BOOL PrintDlg(PRINTDLG* pd);

// ---- Page setup -------------------------------------------------------------------------------
constexpr DWORD PSD_DEFAULTMINMARGINS = 0x00000000;
constexpr DWORD PSD_MINMARGINS = 0x00000001;
constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_DISABLEMARGINS = 0x00000010;
constexpr DWORD PSD_DISABLEPRINTER = 0x00000020;
constexpr DWORD PSD_NOWARNING = 0x00000080;
constexpr DWORD PSD_DISABLEORIENTATION = 0x00000100;
constexpr DWORD PSD_DISABLEPAPER = 0x00000200;
constexpr DWORD PSD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PSD_SHOWHELP = 0x00000800;

struct PAGESETUPDLG {
    DWORD lStructSize = sizeof(PAGESETUPDLG);
    HWND hwndOwner = 0;
    DEVMODE* lpDevMode = nullptr;
    DEVNAMES* lpDevNames = nullptr;
    DWORD Flags = 0;
    POINT ptPaperSize;  // out, in the units of the flags (thousandths of inches by default)
    RECT rtMinMargin;
    RECT rtMargin;
    HINSTANCE hInstance = 0;
    LPARAM lCustData = 0;
};
BOOL PageSetupDlg(PAGESETUPDLG* psd);

// ---- Folder choice ----------------------------------------------------------------------------
constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BIF_BROWSEINCLUDEFILES = 0x4000;

struct BROWSEINFO {
    HWND hwndOwner = 0;
    const char* pszRoot = nullptr;   // the folder above which the user cannot go (null: /)
    char* pszDisplayName = nullptr;  // out: the chosen folder's name (MAX_PATH bytes)
    const char* lpszTitle = nullptr;
    UINT ulFlags = 0;
    const char* pszInitialFolder = nullptr;
};
// The chosen folder's full path into `path` (size bytes); FALSE when cancelled or it does not fit.
BOOL BrowseForFolder(BROWSEINFO* bi, char* path, int size);

namespace ui {

// ---- What the backend is asked (normalised requests and answers) --------------------------------
struct FileDialogRequest {
    HWND owner = 0;
    bool save = false;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // (description, patterns)
    int filterIndex = 1;                                       // 1-based into filters
    std::string initialFolder;
    std::string fileName;          // the initial name; empty when the caller gave a pattern
    std::string defaultExtension;  // without the dot
    DWORD flags = 0;
};
struct FileDialogAnswer {
    std::string path;     // a full path, or a name relative to the request's initial folder
    int filterIndex = 0;  // 0: unchanged
    bool readOnly = false;
};

struct ColorDialogRequest {
    HWND owner = 0;
    COLORREF initial = 0;
    DWORD flags = 0;
    std::array<COLORREF, 16> custom{};
};
struct ColorDialogAnswer {
    COLORREF color = 0;
    std::array<COLORREF, 16> custom{};
};

struct FontDialogRequest {
    HWND owner = 0;
    LOGFONT font;  // the initial font (CF_INITTOLOGFONTSTRUCT), else a default
    COLORREF color = 0;
    DWORD flags = 0;
    int sizeMin = 0;
    int sizeMax = 0;
};
struct FontDialogAnswer {
    LOGFONT font;
    int pointSize = 0;  // tenths of a point; 0: from the font's height
    COLORREF color = 0;
};

struct PrintDialogRequest {
    HWND owner = 0;
    DWORD flags = 0;
    int fromPage = 0;
    int toPage = 0;
    int minPage = 0;
    int maxPage = 0;
    int copies = 1;
    DEVMODE devMode;
    DEVNAMES devNames;
};
struct PrintDialogAnswer {
    DWORD flags = 0;  // PD_ALLPAGES, PD_SELECTION or PD_PAGENUMS, PD_COLLATE, PD_PRINTTOFILE
    int fromPage = 0;
    int toPage = 0;
    int copies = 1;
    DEVMODE devMode;
    DEVNAMES devNames;
};

struct PageSetupRequest {
    HWND owner = 0;
    DWORD flags = 0;
    RECT margins;     // thousandths of an inch
    RECT minMargins;  // thousandths of an inch
    DEVMODE devMode;
    DEVNAMES devNames;
};
struct PageSetupAnswer {
    RECT margins;  // thousandths of an inch
    DEVMODE devMode;
    DEVNAMES devNames;
};

struct FolderDialogRequest {
    HWND owner = 0;
    std::string title;
    std::string root;
    std::string initialFolder;
    UINT flags = 0;
};

// The filter pairs of an OPENFILENAME filter text; a missing second text of a pair drops the pair.
std::vector<std::pair<std::string, std::string>> parseFilterPairs(const char* filter);

// The default printer of the system profile ("windows", "device" = "name,driver,port"); false
// when there is none.
bool defaultPrinter(DEVMODE& devMode, DEVNAMES& devNames);

}  // namespace ui
