// The common dialogs: the Windows-style records turned into requests for the backend, and the
// answers checked and written back.
#include "platform/ui/commdlg.h"

#include "platform/base/profile.h"
#include "platform/base/system.h"
#include "platform/gfx/device.h"
#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ui::detail {

namespace {

// Set to zero at the start of a dialog call and read by CommDlgExtendedError, so it describes the
// most recent call. A FALSE result with zero here covers a cancelled dialog and also answers
// refused through reportFailure without a code.
DWORD g_lastError = 0;

// Paths are handled with forward slashes from here on, because folderOf, nameOf and absolute look
// for '/' alone.
std::string slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// An empty path, or one stat cannot read, counts as no folder, so fileDialog can pass the empty
// result of folderOf straight in.
bool isFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Anything that exists and is not a folder passes, so a device or a pipe counts as a file too.
bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// "/a/b" gives "/a", "/a" gives "/", and a bare name gives an empty string, which isFolder
// rejects.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A path ending in a slash gives an empty name; fileDialog relies on this to notice that a folder
// was answered.
std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Joins text only: "..", "." and links stay as they are. An empty base means the current folder,
// so "b.txt" with base "/a" becomes "/a/b.txt".
std::string absolute(const std::string& path, const std::string& base) {
    if (!path.empty() && path[0] == '/') return path;
    std::string b = base.empty() ? plat::currentFolder() : base;
    if (!b.empty() && b.back() != '/') b += '/';
    return b + path;
}

// Copies text into a caller's buffer of `size` bytes; false (and nothing but a NUL at [0])
// when it does not fit.
bool copyOut(char* buffer, std::size_t size, const std::string& text) {
    if (!buffer || size == 0) return false;
    // The NUL needs room as well: three characters fit in a size of 4 but not in 3.
    if (text.size() + 1 > size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// For fields where a shortened text is acceptable: "abcdef" into 4 bytes becomes "abc" and a NUL.
// A null buffer or zero size is skipped, which also keeps size - 1 from wrapping around.
void copyTruncated(char* buffer, std::size_t size, const std::string& text) {
    if (!buffer || size == 0) return;
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Sizes are for the sheet held upright; landscape is applied later by whoever calls paperSize.
struct Paper {
    short id;
    double widthMm;
    double heightMm;
};
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, 215.9, 279.4}, {DMPAPER_LEGAL, 215.9, 355.6}, {DMPAPER_A3, 297.0, 420.0},
    {DMPAPER_A4, 210.0, 297.0},     {11 /* A5 */, 148.0, 210.0},
};

// Paper size in millimetres as held in portrait.
void paperSize(const DEVMODE& dm, double& w, double& h) {
    // A4 is the answer for a paper id that is not in the table.
    w = 210.0;
    h = 297.0;
    for (const Paper& p : kPapers) {
        if (p.id == dm.dmPaperSize) {
            w = p.widthMm;
            h = p.heightMm;
        }
    }
    // An explicit width or length overrides the table, one side at a time, when its field bit is
    // set and it is positive. The record counts tenths of a millimetre, so 2100 becomes 210.0.
    if ((dm.dmFields & DM_PAPERWIDTH) && dm.dmPaperWidth > 0) w = dm.dmPaperWidth / 10.0;
    if ((dm.dmFields & DM_PAPERLENGTH) && dm.dmPaperLength > 0) h = dm.dmPaperLength / 10.0;
}

// Builds the device context from the final printer records. An output that is an absolute path
// means printing to that file; otherwise a named printer goes through a spool file if the backend
// has desktop printing. Returns 0 when no spool file can be created.
HDC printerDC(const DEVMODE& dm, const DEVNAMES& dn) {
    plat::gfx::PrintSetup setup;
    paperSize(dm, setup.paperWidthMm, setup.paperHeightMm);
    setup.landscape = dm.dmOrientation == DMORIENT_LANDSCAPE;
    // Zero and negative qualities do not give a resolution, so they become 600 dpi; positive ones
    // are held within 72 to 2400.
    setup.dpi = std::clamp<int>(dm.dmPrintQuality > 0 ? dm.dmPrintQuality : 600, 72, 2400);
    setup.monochrome = dm.dmColor == DMCOLOR_MONOCHROME;
    const std::string out = slashes(dn.output);
    if (!out.empty() && out[0] == '/') {
        setup.outputPath = out;
        // The match is case-sensitive: "/tmp/a.ps" selects PostScript, while "/tmp/a.PS" keeps the
        // format PrintSetup starts with.
        if (out.size() > 3 && out.compare(out.size() - 3, 3, ".ps") == 0)
            setup.format = plat::gfx::PrintFormat::postscript;
    } else if (dn.device[0] && backend().desktopPrinting()) {
        // A printer of the desktop: the pages are written into a spool file of this user, which
        // the desktop's print system takes once the document is complete.
        const std::string spool = plat::createUniqueFile(plat::tempFolder(), "kelbor-print-", ".pdf");
        if (spool.empty()) return 0;
        setup.outputPath = spool;
        const std::string printer = dn.device;
        // The callback can run after this function has returned, so it holds its own copy of the
        // printer name instead of referring to dn. If the hand-over fails, nobody else will take
        // the spool file, so it is deleted here.
        setup.written = [printer](const std::string& file, const std::string& title) {
            if (!backend().sendToPrinter(printer, file, title)) ::unlink(file.c_str());
        };
    }
    return plat::gfx::createPrinterDC(setup);
}

// Every call starts here: no error yet, a record of the right size.
template <class Record>
bool startRecord(const Record* record) {
    g_lastError = 0;
    if (!record) {
        g_lastError = CDERR_INITIALIZATION;
        return false;
    }
    // The size must match exactly, so callers have to fill in lStructSize before the call; a
    // larger or smaller record is refused before its other fields are read.
    if (record->lStructSize != sizeof(Record)) {
        g_lastError = CDERR_STRUCTSIZE;
        return false;
    }
    return true;
}

// The printer a print or page dialog starts from: the caller's, else the default one.
bool startPrinter(const DEVMODE* callerMode, const DEVNAMES* callerNames, DEVMODE& dm, DEVNAMES& dn) {
    // The default is loaded first and the caller's records are laid over it. Mode and names are
    // replaced independently, so a caller giving just one of them gets the default for the other.
    // The result tells whether a default exists, not whether dm and dn name a printer.
    const bool haveDefault = defaultPrinter(dm, dn);
    if (callerMode && callerMode->dmDeviceName[0]) dm = *callerMode;
    if (callerNames && callerNames->device[0]) dn = *callerNames;
    return haveDefault;
}

// Names from an answer end within their arrays.
void terminateNames(DEVMODE& dm, DEVNAMES& dn) {
    // The arrays are later read as C strings, for instance by printerDC, so the last byte is
    // forced to NUL whatever the backend wrote.
    dm.dmDeviceName[CCHDEVICENAME - 1] = '\0';
    dm.dmFormName[CCHFORMNAME - 1] = '\0';
    dn.device[sizeof dn.device - 1] = '\0';
    dn.driver[sizeof dn.driver - 1] = '\0';
    dn.output[sizeof dn.output - 1] = '\0';
}

// Shared by the open and save dialogs. It builds a request, runs the backend, then completes and
// checks the path before writing to the record, so a cancelled or refused answer leaves the
// caller's fields alone. The one exception is a buffer that is too small, which receives the
// needed size.
BOOL fileDialog(OPENFILENAME* ofn, bool save) {
    if (!startRecord(ofn)) return FALSE;
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        g_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    FileDialogRequest req;
    req.owner = IsWindow(ofn->hwndOwner) ? ofn->hwndOwner : 0;
    req.save = save;
    req.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    req.filters = parseFilterPairs(ofn->lpstrFilter);
    req.filterIndex = static_cast<int>(ofn->nFilterIndex);
    // Filter numbers start at 1. Zero or a number past the list selects the first filter, and the
    // value is 1 even when there are no filters.
    if (req.filterIndex < 1 || req.filterIndex > static_cast<int>(req.filters.size())) req.filterIndex = 1;
    req.flags = ofn->Flags;
    req.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
    // Callers may write ".txt" or "txt"; storing it without the dot lets the later steps add or
    // compare it in one form.
    if (!req.defaultExtension.empty() && req.defaultExtension[0] == '.') req.defaultExtension.erase(0, 1);
    // The initial name: the caller's buffer up to its first NUL within nMaxFile.
    const std::string given = slashes(std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)));
    // An explicit initial folder wins over the folder part of the given name. If the result does
    // not exist, the current folder is used.
    std::string folder = ofn->lpstrInitialDir ? slashes(ofn->lpstrInitialDir) : folderOf(given);
    if (!isFolder(folder)) folder = plat::currentFolder();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    req.initialFolder = folder;
    const std::string name = nameOf(given);
    // A pattern such as "*.txt" in the buffer is not a file name, so the name is left empty then.
    if (name.find_first_of("*?") == std::string::npos) req.fileName = name;

    FileDialogAnswer ans;
    bool ok;
    {
        // The inner block ends the guard as soon as the backend returns, before the answer is
        // checked and reported on.
        ModalGuard guard(req.owner, false);
        ok = backend().fileDialog(req, ans);
    }
    // The error is still zero here, which lets callers tell a cancelled dialog from a failed one.
    if (!ok) return FALSE;

    // A relative answer is taken as relative to the folder the dialog started in, not to the
    // current folder.
    std::string path = absolute(slashes(ans.path), req.initialFolder);
    const std::string chosenName = nameOf(path);
    if (chosenName.empty()) {
        reportFailure("file dialog answered with a folder, not a file: " + path);
        g_lastError = FNERR_INVALIDFILENAME;
        return FALSE;
    }
    // With "txt" as default, "report" becomes "report.txt", while "notes.v2" already has a dot and
    // stays. This comes before the checks below so that they test the final name.
    if (chosenName.find('.') == std::string::npos && !req.defaultExtension.empty()) {
        path += "." + req.defaultExtension;
    }
    const std::string dir = folderOf(path);
    std::string problem;
    // The checks overwrite one another, so the last one that fails is the one reported. A missing
    // file is no problem when saving, and the read-only check looks at files that already exist.
    if ((ofn->Flags & OFN_PATHMUSTEXIST) && !isFolder(dir)) problem = "its folder does not exist";
    if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !isFile(path)) problem = "the file does not exist";
    if ((ofn->Flags & OFN_NOREADONLYRETURN) && isFile(path) && ::access(path.c_str(), W_OK) != 0) {
        problem = "the file is read-only";
    }
    if (!problem.empty()) {
        reportFailure("file dialog answered with " + path + ", but " + problem);
        g_lastError = FNERR_INVALIDFILENAME;
        return FALSE;
    }

    if (path.size() + 1 > ofn->nMaxFile) {
        g_lastError = FNERR_BUFFERTOOSMALL;
        // The needed size, NUL included, goes into the first two bytes as a WORD: a path of 300
        // bytes stores 301. It is capped at 65535 and needs a buffer of at least two bytes.
        if (ofn->nMaxFile >= 2) {
            const WORD need = static_cast<WORD>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn->lpstrFile, &need, sizeof need);
        }
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    // Offsets count from the start of the path. For "/home/a/b.txt" the name is at 8 and the
    // extension at 10. A dot in a folder name does not count; without an extension the offset
    // points at the final NUL.
    const std::size_t nameAt = path.rfind('/') + 1;
    ofn->nFileOffset = static_cast<WORD>(std::min<std::size_t>(nameAt, 0xFFFF));
    const std::size_t dot = path.rfind('.');
    ofn->nFileExtension = static_cast<WORD>(
        std::min<std::size_t>((dot != std::string::npos && dot >= nameAt) ? dot + 1 : path.size(), 0xFFFF));
    copyTruncated(ofn->lpstrFileTitle, ofn->nMaxFileTitle, path.substr(nameAt));
    // An answered filter outside the list is ignored: the caller's number stays, unless it was 0,
    // which is replaced by the one the dialog started with.
    if (ans.filterIndex >= 1 && ans.filterIndex <= static_cast<int>(req.filters.size())) {
        ofn->nFilterIndex = static_cast<DWORD>(ans.filterIndex);
    } else if (ofn->nFilterIndex == 0) {
        ofn->nFilterIndex = static_cast<DWORD>(req.filterIndex);
    }
    // These two bits are results, so values left from an earlier call are cleared first.
    ofn->Flags &= ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (ans.readOnly && !(ofn->Flags & OFN_HIDEREADONLY)) ofn->Flags |= OFN_READONLY;
    const std::string ext = (dot != std::string::npos && dot >= nameAt) ? path.substr(dot + 1) : std::string();
    // Case is ignored, so "A.TXT" does not differ from a default of "txt".
    if (!req.defaultExtension.empty() && compareNoCase(ext, req.defaultExtension) != 0) {
        ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    }
    // Later calls that fall back to the current folder then start where this file was chosen,
    // unless the caller opted out.
    if (!(ofn->Flags & OFN_NOCHANGEDIR)) plat::setCurrentFolder(dir);
    return TRUE;
}

}  // namespace

void resetCommonDialogs() { g_lastError = 0; }

}  // namespace ui::detail

namespace ui {

// Reads description and pattern strings laid end to end, closed by an empty string:
// "Text\0*.txt\0All\0*.*\0\0" gives two pairs. A description without a pattern ends the list and
// is dropped. The closing empty string is required, since nothing else stops the loop.
std::vector<std::pair<std::string, std::string>> parseFilterPairs(const char* filter) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!filter) return out;
    const char* p = filter;
    for (;;) {
        const std::string description = p;
        if (description.empty()) break;
        p += description.size() + 1;
        const std::string patterns = p;
        if (patterns.empty()) break;
        p += patterns.size() + 1;
        out.emplace_back(description, patterns);
    }
    return out;
}

// Splits the profile entry "name,driver,port" at its first two commas; a further comma stays part
// of the port. Driver and port may be missing. Without a name it returns false and leaves both
// records untouched, which startPrinter's callers must allow for.
bool defaultPrinter(DEVMODE& devMode, DEVNAMES& devNames) {
    char buffer[512];
    GetProfileString("windows", "device", "", buffer, sizeof buffer);
    const std::string entry = buffer;
    const std::size_t c1 = entry.find(',');
    const std::string name = entry.substr(0, c1);
    if (name.empty()) return false;
    std::string driver, port;
    if (c1 != std::string::npos) {
        const std::size_t c2 = entry.find(',', c1 + 1);
        driver = entry.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
        if (c2 != std::string::npos) port = entry.substr(c2 + 1);
    }
    devMode = DEVMODE{};
    devMode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR;
    detail::copyTruncated(devMode.dmDeviceName, sizeof devMode.dmDeviceName, name);
    devNames = DEVNAMES{};
    detail::copyTruncated(devNames.device, sizeof devNames.device, name);
    detail::copyTruncated(devNames.driver, sizeof devNames.driver, driver);
    detail::copyTruncated(devNames.output, sizeof devNames.output, port);
    devNames.wDefault = DN_DEFAULTPRN;
    return true;
}

}  // namespace ui

using ui::detail::g_lastError;

BOOL GetOpenFileName(OPENFILENAME* ofn) { return ui::detail::fileDialog(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return ui::detail::fileDialog(ofn, true); }
DWORD CommDlgExtendedError() { return g_lastError; }

BOOL ChooseColor(CHOOSECOLOR* cc) {
    if (!ui::detail::startRecord(cc)) return FALSE;
    ui::ColorDialogRequest req;
    req.owner = IsWindow(cc->hwndOwner) ? cc->hwndOwner : 0;
    // Without CC_RGBINIT the dialog starts from black, whatever rgbResult holds.
    req.initial = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0;
    req.flags = cc->Flags;
    // lpCustColors must point to 16 colours; they are read here and written back after an accepted
    // answer.
    if (cc->lpCustColors) std::copy(cc->lpCustColors, cc->lpCustColors + 16, req.custom.begin());
    ui::ColorDialogAnswer ans;
    // The answer starts with the caller's colours, so a backend that does not set them hands them
    // back unchanged.
    ans.custom = req.custom;
    bool ok;
    {
        ui::detail::ModalGuard guard(req.owner, false);
        ok = ui::backend().colorDialog(req, ans);
    }
    if (!ok) return FALSE;
    // A colour uses the low three bytes; the top byte is cleared.
    cc->rgbResult = ans.color & 0x00FFFFFF;
    if (cc->lpCustColors) std::copy(ans.custom.begin(), ans.custom.end(), cc->lpCustColors);
    return TRUE;
}

// Works in tenths of a point as well as in device heights, converting whichever the backend did
// not give. The caller's font is replaced after the size check, so a refused answer changes
// nothing.
BOOL ChooseFont(CHOOSEFONT* cf) {
    if (!ui::detail::startRecord(cf)) return FALSE;
    if (!cf->lpLogFont) {
        g_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    ui::FontDialogRequest req;
    req.owner = IsWindow(cf->hwndOwner) ? cf->hwndOwner : 0;
    if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
        req.font = *cf->lpLogFont;
    } else {
        req.font = LOGFONT{};
        // A negative height is a character height in pixels; 13 pixels at 96 dpi is about 9.8
        // points.
        req.font.lfHeight = -13;
        req.font.lfWeight = FW_NORMAL;
        std::strcpy(req.font.lfFaceName, "Arial");
    }
    req.color = cf->rgbColors;
    req.flags = cf->Flags;
    if (cf->Flags & CF_LIMITSIZE) {
        req.sizeMin = cf->nSizeMin;
        req.sizeMax = cf->nSizeMax;
    }
    ui::FontDialogAnswer ans;
    ans.font = req.font;
    ans.color = req.color;
    bool ok;
    {
        ui::detail::ModalGuard guard(req.owner, false);
        ok = ui::backend().fontDialog(req, ans);
    }
    if (!ok) return FALSE;
    ans.font.lfFaceName[LF_FACESIZE - 1] = '\0';
    // Used when there is no device context or it reports no resolution.
    int dpi = 96;
    if (cf->hDC) {
        const int d = GetDeviceCaps(cf->hDC, LOGPIXELSY);
        if (d > 0) dpi = d;
    }
    int points10 = ans.pointSize;
    if (points10 <= 0) {
        // Without an answered point size it is worked out from the height, whose sign is dropped.
        // A height of -16 at 96 dpi gives (16 * 720 + 48) / 96 = 120, which is 12 points.
        const long h = ans.font.lfHeight < 0 ? -static_cast<long>(ans.font.lfHeight) : ans.font.lfHeight;
        points10 = static_cast<int>((h * 720 + dpi / 2) / dpi);
    }
    // The limits are whole points, hence the factor of 10. A maximum below the minimum switches
    // the check off.
    if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax >= cf->nSizeMin &&
        (points10 < cf->nSizeMin * 10 || points10 > cf->nSizeMax * 10)) {
        ui::reportFailure("font dialog answered with " + std::to_string(points10 / 10) + " points, outside " +
                          std::to_string(cf->nSizeMin) + ".." + std::to_string(cf->nSizeMax));
        return FALSE;
    }
    if (ans.pointSize > 0) {
        // A size given in points becomes the font's height on the device.
        ans.font.lfHeight = -static_cast<LONG>((static_cast<long>(ans.pointSize) * dpi + 360) / 720);
    }
    *cf->lpLogFont = ans.font;
    cf->iPointSize = points10;
    if (cf->Flags & CF_EFFECTS) cf->rgbColors = ans.color;
    return TRUE;
}

// Settles on a printer, with or without showing the dialog, writes the records back and creates
// the device context if asked. The records are written before the context is created, so they are
// updated even when that last step fails.
BOOL PrintDlg(PRINTDLG* pd) {
    if (!ui::detail::startRecord(pd)) return FALSE;
    DEVMODE dm;
    DEVNAMES dn;
    const bool haveDefault = ui::detail::startPrinter(pd->lpDevMode, pd->lpDevNames, dm, dn);
    const bool havePrinter = haveDefault || dn.device[0] != '\0';
    if (pd->Flags & PD_RETURNDEFAULT) {
        if (!haveDefault) {
            g_lastError = PDERR_NODEFAULTPRN;
            return FALSE;
        }
        // Read again because startPrinter may have laid the caller's records over the default, and
        // this flag asks for the default itself.
        ui::defaultPrinter(dm, dn);
    } else {
        // Having no printer is accepted if the caller asked for no warning or the backend can
        // offer the desktop's own printers.
        if (!havePrinter && !(pd->Flags & PD_NOWARNING) && !ui::backend().desktopPrinting()) {
            g_lastError = PDERR_NODEFAULTPRN;
            return FALSE;
        }
        ui::PrintDialogRequest req;
        req.owner = IsWindow(pd->hwndOwner) ? pd->hwndOwner : 0;
        req.flags = pd->Flags;
        req.fromPage = pd->nFromPage;
        req.toPage = pd->nToPage;
        req.minPage = pd->nMinPage;
        req.maxPage = pd->nMaxPage;
        req.copies = pd->nCopies ? pd->nCopies : 1;
        req.devMode = dm;
        req.devNames = dn;
        ui::PrintDialogAnswer ans;
        // The answer starts from the request, so whatever the backend leaves alone keeps the
        // caller's value.
        ans.flags = pd->Flags & (PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE);
        ans.fromPage = req.fromPage;
        ans.toPage = req.toPage;
        ans.copies = req.copies;
        ans.devMode = dm;
        ans.devNames = dn;
        bool ok;
        {
            ui::detail::ModalGuard guard(req.owner, false);
            ok = ui::backend().printDialog(req, ans);
        }
        if (!ok) return FALSE;
        // The range matters only when pages were selected, and the limits apply only if a maximum
        // was given. With limits 1 to 10, pages 3 to 12 are refused, as are 5 to 3.
        if ((ans.flags & PD_PAGENUMS) &&
            (ans.fromPage > ans.toPage ||
             (req.maxPage > 0 && (ans.fromPage < req.minPage || ans.toPage > req.maxPage)))) {
            ui::reportFailure("print dialog answered with pages " + std::to_string(ans.fromPage) + " to " +
                              std::to_string(ans.toPage) + ", outside " + std::to_string(req.minPage) + ".." +
                              std::to_string(req.maxPage));
            return FALSE;
        }
        const DWORD answerBits = PD_SELECTION | PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE;
        // Just these four bits are taken from the answer; the others, such as PD_RETURNDC tested
        // below, stay as the caller set them.
        pd->Flags = (pd->Flags & ~answerBits) | (ans.flags & answerBits);
        // The answer holds ints but the record holds WORDs, so values are clamped rather than
        // wrapped; copies never drop below 1.
        pd->nFromPage = static_cast<WORD>(std::clamp(ans.fromPage, 0, 0xFFFF));
        pd->nToPage = static_cast<WORD>(std::clamp(ans.toPage, 0, 0xFFFF));
        pd->nCopies = static_cast<WORD>(std::clamp(ans.copies, 1, 0xFFFF));
        dm = ans.devMode;
        dn = ans.devNames;
        ui::detail::terminateNames(dm, dn);
    }
    if (pd->lpDevMode) *pd->lpDevMode = dm;
    if (pd->lpDevNames) *pd->lpDevNames = dn;
    // Cleared first so that a caller who did not ask for a context does not find an old handle
    // here.
    pd->hDC = 0;
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
        pd->hDC = ui::detail::printerDC(dm, dn);
        if (!pd->hDC) {
            g_lastError = CDERR_DIALOGFAILURE;
            return FALSE;
        }
    }
    return TRUE;
}

// Margins are kept in thousandths of an inch between the caller and the backend, and converted on
// the way in and out. With PSD_RETURNDEFAULT no dialog is shown, but paper size and margins are
// still filled in.
BOOL PageSetupDlg(PAGESETUPDLG* psd) {
    if (!ui::detail::startRecord(psd)) return FALSE;
    const bool mm = (psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
    // Thousandths of an inch <-> the caller's units.
    auto toCaller = [mm](LONG thou) -> LONG { return mm ? static_cast<LONG>((thou * 254 + 50) / 100) : thou; };
    // The added halves round positive values to the nearest unit. The inner unit is coarser than a
    // hundredth of a millimetre, so 2540 survives the round trip through 1000, while 2500 becomes
    // 984 and returns as 2499.
    auto fromCaller = [mm](LONG v) -> LONG { return mm ? static_cast<LONG>((v * 100 + 127) / 254) : v; };
    DEVMODE dm;
    DEVNAMES dn;
    const bool haveDefault = ui::detail::startPrinter(psd->lpDevMode, psd->lpDevNames, dm, dn);
    // One inch on each side, unless the caller supplies margins.
    RECT margins{1000, 1000, 1000, 1000};
    if (psd->Flags & PSD_MARGINS) {
        margins = RECT{fromCaller(psd->rtMargin.left), fromCaller(psd->rtMargin.top), fromCaller(psd->rtMargin.right),
                       fromCaller(psd->rtMargin.bottom)};
    }
    if (psd->Flags & PSD_RETURNDEFAULT) {
        if (!haveDefault) {
            g_lastError = PDERR_NODEFAULTPRN;
            return FALSE;
        }
    } else {
        ui::PageSetupRequest req;
        req.owner = IsWindow(psd->hwndOwner) ? psd->hwndOwner : 0;
        req.flags = psd->Flags;
        req.margins = margins;
        if (psd->Flags & PSD_MINMARGINS) {
            req.minMargins = RECT{fromCaller(psd->rtMinMargin.left), fromCaller(psd->rtMinMargin.top),
                                  fromCaller(psd->rtMinMargin.right), fromCaller(psd->rtMinMargin.bottom)};
        }
        req.devMode = dm;
        req.devNames = dn;
        ui::PageSetupAnswer ans;
        ans.margins = margins;
        ans.devMode = dm;
        ans.devNames = dn;
        bool ok;
        {
            ui::detail::ModalGuard guard(req.owner, false);
            ok = ui::backend().pageSetupDialog(req, ans);
        }
        if (!ok) return FALSE;
        margins = ans.margins;
        dm = ans.devMode;
        dn = ans.devNames;
        ui::detail::terminateNames(dm, dn);
    }
    double w, h;
    ui::detail::paperSize(dm, w, h);
    // paperSize gives the upright sheet, so the sides are swapped here for landscape.
    if (dm.dmOrientation == DMORIENT_LANDSCAPE) std::swap(w, h);
    auto paperUnits = [mm](double millimetres) -> LONG {
        // Converted straight from millimetres, without passing through thousandths, so A4 is
        // exactly 21000 by 29700 in metric units and 8268 by 11693 in thousandths of an inch.
        return static_cast<LONG>(std::lround(mm ? millimetres * 100.0 : millimetres / 25.4 * 1000.0));
    };
    psd->ptPaperSize = POINT{paperUnits(w), paperUnits(h)};
    psd->rtMargin =
        RECT{toCaller(margins.left), toCaller(margins.top), toCaller(margins.right), toCaller(margins.bottom)};
    // Exactly one unit bit is set on return, telling the caller how to read the sizes; thousandths
    // of an inch apply when neither was given.
    psd->Flags = (psd->Flags & ~(PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)) |
                 (mm ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES);
    if (psd->lpDevMode) *psd->lpDevMode = dm;
    if (psd->lpDevNames) *psd->lpDevNames = dn;
    return TRUE;
}

BOOL BrowseForFolder(BROWSEINFO* bi, char* path, int size) {
    // BROWSEINFO is not checked by startRecord, so the error is cleared here.
    g_lastError = 0;
    if (!bi || !path || size <= 0) {
        g_lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    ui::FolderDialogRequest req;
    req.owner = IsWindow(bi->hwndOwner) ? bi->hwndOwner : 0;
    req.title = bi->lpszTitle ? bi->lpszTitle : "";
    req.root = bi->pszRoot ? ui::detail::slashes(bi->pszRoot) : std::string();
    req.initialFolder = bi->pszInitialFolder ? ui::detail::slashes(bi->pszInitialFolder) : plat::currentFolder();
    req.flags = bi->ulFlags;
    std::string folder;
    bool ok;
    {
        ui::detail::ModalGuard guard(req.owner, false);
        ok = ui::backend().folderDialog(req, folder);
    }
    if (!ok) return FALSE;
    // The answer gets the same form as the root below, absolute and without trailing slashes, so
    // that the two can be compared as text.
    folder = ui::detail::absolute(ui::detail::slashes(folder), req.initialFolder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!ui::detail::isFolder(folder)) {
        ui::reportFailure("folder dialog answered with " + folder + ", which is not a folder");
        return FALSE;
    }
    if (!req.root.empty()) {
        std::string root = req.root;
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        // The slash is part of the comparison so that "/data/pub2" does not count as inside
        // "/data/pub".
        if (folder != root && folder.compare(0, root.size() + 1, root + "/") != 0) {
            ui::reportFailure("folder dialog answered with " + folder + ", outside " + root);
            return FALSE;
        }
    }
    // A shortened folder would name a different place, so the path is copied whole or the call
    // fails with an empty string in the buffer.
    if (!ui::detail::copyOut(path, static_cast<std::size_t>(size), folder)) {
        g_lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    // The display name is just the last part of the path and may be cut short; its buffer must
    // hold MAX_PATH bytes.
    if (bi->pszDisplayName) ui::detail::copyTruncated(bi->pszDisplayName, MAX_PATH, ui::detail::nameOf(folder));
    return TRUE;
}
