/*
 * Keeps the program's printer settings and drives print jobs, both drawings sent page by page and
 * plain text files. A shared settings object resolves the printer name, holds a copy of its
 * DEVMODE and caches the page measurements read from a printer context. The drawing device borrows
 * that object: beginDraw reloads it, opens a context and starts the document, pages are then
 * bracketed by beginPage and endPage, and endDraw ends or aborts the job and frees the context.
 * While a job runs, the abort procedure pumps the progress box so that a cancel can be noticed.
 * Failures go through one message routine that a receiver can take over.
 */
#include "editor/draw/devices/printer.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/progressdlg.h"
#include "platform/gfx/device.h"
#include "platform/base/profile.h"
#include "platform/base/system.h"
#include "platform/ui/backend.h"
#include "platform/ui/resources.h"

// ---- Messages -----------------------------------------------------------------------------------

namespace {
// Null means messages are shown in boxes; a receiver set here takes them instead.
deviceMessageReceiver messageReceiver = nullptr;
}

// Both printer-not-found numbers share one text. The results are string literals, so callers may
// keep the pointer and must not free it.
const char* deviceMessageText(unsigned id) {
    switch (id) {
    case msgNoPrinterText:
    case msgNoPrinter: return "Can't find printer.";
    case msgCantStartPrinting: return "Can't start printing.";
    case msgPrintDiskFull: return "Out of disk space for printing.";
    case msgPrintNoMemory: return "Out of memory for printing.";
    case msgPrintCancelledProgram: return "Printing canceled from program.";
    case msgPrintCancelledManager: return "Printing canceled from Print Manager.";
    case msgPrintError: return "Error while printing.";
    case msgWhiteOutlines:
        return "Objects with white outline color will not \nshow when printed on monochrome printers";
    default: return "";
    }
}

// Hands back the receiver it replaces so that a caller can put it back afterwards; passing null
// returns to message boxes.
deviceMessageReceiver setDeviceMessageReceiver(deviceMessageReceiver receiver) {
    deviceMessageReceiver previous = messageReceiver;
    messageReceiver = receiver;
    return previous;
}

void reportDeviceMessage(unsigned id) {
    // A receiver replaces the box entirely, so nothing waits for the user while one is set.
    if (messageReceiver) {
        messageReceiver(id, deviceMessageText(id));
        return;
    }
    // The white-outline message is a notice about the result, not a failure, hence the information
    // box.
    if (id == msgWhiteOutlines) infoBox(defaultCaption(), deviceMessageText(id), 0);
    else errorBox(deviceMessageText(id), 0);
}

// ---- Printer settings ---------------------------------------------------------------------------

namespace {

// Owns the settings object. thePrinterSettings, the foundation and grWPrint hold plain pointers to
// it and must not delete it.
std::unique_ptr<gdiPrinterSettings> installed;

struct paperSize {
    short id;
    double w, h;
};
// Paper sizes in millimetres, portrait way up; landscape is passed on as a separate flag and does
// not swap them here.
constexpr paperSize papers[] = {{DMPAPER_LETTER, 215.9, 279.4},
                                {DMPAPER_LEGAL, 215.9, 355.6},
                                {DMPAPER_A3, 297.0, 420.0},
                                {DMPAPER_A4, 210.0, 297.0},
                                {11, 148.0, 210.0}};

// A printing device of the printer named by `names` with the settings of `dm`: into the port when
// it names a file.
// `job`: the context prints a document (not only answers the printer's sizes): for a printer of
// the desktop's print system the pages go to a spool file of this user, handed to the print
// system once the document is complete.
HDC printerContext(const DEVMODE& dm, const std::string& port, bool job = false) {
    plat::gfx::PrintSetup setup;
    // A paper number missing from the table leaves the size that PrintSetup starts with.
    for (const paperSize& p : papers) {
        if (p.id == dm.dmPaperSize) {
            setup.paperWidthMm = p.w;
            setup.paperHeightMm = p.h;
        }
    }
    // Explicit dimensions come after the table lookup so that they override it. DEVMODE counts
    // tenths of a millimetre: 2100 becomes 210.0 mm.
    if ((dm.dmFields & DM_PAPERWIDTH) && dm.dmPaperWidth > 0) setup.paperWidthMm = dm.dmPaperWidth / 10.0;
    if ((dm.dmFields & DM_PAPERLENGTH) && dm.dmPaperLength > 0) setup.paperHeightMm = dm.dmPaperLength / 10.0;
    setup.landscape = dm.dmOrientation == DMORIENT_LANDSCAPE;
    // dmPrintQuality may hold a negative quality code instead of a resolution; such values, like
    // others outside 72 to 2400, become 600 dpi.
    setup.dpi = dm.dmPrintQuality >= 72 && dm.dmPrintQuality <= 2400 ? dm.dmPrintQuality : 600;
    setup.monochrome = dm.dmColor == DMCOLOR_MONOCHROME;
    if (!port.empty() && port[0] == '/') {
        setup.outputPath = port;
        // The length test comes first because size() - 3 would wrap around for a shorter port.
        if (port.size() > 3 && port.compare(port.size() - 3, 3, ".ps") == 0)
            setup.format = plat::gfx::PrintFormat::postscript;
    } else if (job && dm.dmDeviceName[0] && ui::backend().desktopPrinting()) {
        // Reached for a real job alone: asking for page sizes must not leave a spool file behind
        // on each query.
        const std::string spool = plat::createUniqueFile(plat::tempFolder(), "kelbor-print-", ".pdf");
        if (spool.empty()) return 0;
        setup.outputPath = spool;
        const std::string printer = dm.dmDeviceName;
        // The callback runs after this function has returned, so it captures its own copy of the
        // printer name. If the hand-over fails, the spool file is removed here, since the print
        // system did not take it.
        setup.written = [printer](const std::string& file, const std::string& title) {
            if (!ui::backend().sendToPrinter(printer, file, title)) ::unlink(file.c_str());
        };
    }
    return plat::gfx::createPrinterDC(setup);
}

}  // namespace

// Null until installPrinterSettings has run; the caller does not own the result.
gdiPrinterSettings* thePrinterSettings() { return installed.get(); }

// The owner window counts on the first call alone. Later calls keep the existing object and its
// owner, but register it with the foundation again.
gdiPrinterSettings* installPrinterSettings(HWND owner) {
    if (!installed) installed = std::make_unique<gdiPrinterSettings>(owner);
    setAppPrinterSettings(installed.get());
    return installed.get();
}

// Width of the whole sheet, not just the printable part: the pixels per millimetre of the
// printable area are applied to the physical width. With 4000 px over 200 mm (20 px/mm) and a
// physical width of 4200 px the result is 210 mm, or about 826.8 hundredths of an inch when metric
// is 0. Before any measurements are loaded it returns 0 instead of dividing by zero.
double gdiPrinterSettings::pageWidth(int metric) const {
    if (pageWidthPx <= 0 || pageWidthMM <= 0) return 0.0;
    const double mm = physWidthPx / (static_cast<double>(pageWidthPx) / pageWidthMM);
    return metric ? mm : mm * 100.0 / 25.4;
}

double gdiPrinterSettings::pageHeight(int metric) const {
    if (pageHeightPx <= 0 || pageHeightMM <= 0) return 0.0;
    const double mm = physHeightPx / (static_cast<double>(pageHeightPx) / pageHeightMM);
    return metric ? mm : mm * 100.0 / 25.4;
}

// Replaces the settings without refreshing the cached measurements. The next loadDefault does
// that, but it also discards this copy if its device name is not the current printer's.
bool gdiPrinterSettings::setDevMode(const DEVMODE* dm) {
    if (!dm) return false;
    devMode = *dm;
    return true;
}

// Fills the three names, or leaves the old ones untouched and returns false when no printer is
// configured.
bool gdiPrinterSettings::printerNames() {
    // The program's own choice, else the system's default printer ("name,driver,port"), read whole
    // whatever the length of its names.
    printerName p;
    if (!programPrinterChoice(p)) {
        std::string entry(256, '\0');
        for (;;) {
            const DWORD n = GetProfileString("windows", "device", "", entry.data(), static_cast<DWORD>(entry.size()));
            // GetProfileString reports a cut value by returning nearly the buffer size. With 256
            // bytes a length up to 253 is accepted; a longer one doubles the buffer to 512 and
            // reads again.
            if (n + 2 < entry.size()) {
                entry.resize(n);
                break;
            }
            entry.resize(entry.size() * 2);
        }
        // "Office,drv,/tmp/a.ps" splits into device "Office", driver "drv" and port "/tmp/a.ps".
        // Missing parts stay empty, and further commas belong to the port.
        const std::size_t c1 = entry.find(',');
        p.device = entry.substr(0, c1);
        if (c1 != std::string::npos) {
            const std::size_t c2 = entry.find(',', c1 + 1);
            p.driver = entry.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
            if (c2 != std::string::npos) p.port = entry.substr(c2 + 1);
        }
        // Strips leading blanks from the driver and port; a leading blank would hide the '/' that
        // marks a port as a file.
        auto trim = [](std::string& t) {
            const std::size_t a = t.find_first_not_of(' ');
            t = a == std::string::npos ? std::string() : t.substr(a);
        };
        trim(p.driver);
        trim(p.port);
    }
    if (p.device.empty()) return false;
    deviceName = p.device;
    driverName = p.driver;
    portName = p.port;
    return true;
}

// Resolves the printer, makes sure devMode belongs to it, then caches its measurements from a
// temporary context. True means that a printer is named, not that it could be measured: if no
// context can be made, the earlier measurements stay.
bool gdiPrinterSettings::loadDefault() {
    if (!printerNames()) return false;
    // The program's settings are kept while it prints on the same printer.
    if (!devMode || deviceName.compare(0, CCHDEVICENAME - 1, devMode->dmDeviceName) != 0) {
        DEVMODE dm;
        DEVNAMES unused;
        // The system's default may be a different printer from the program's choice, so its
        // settings are taken only when the names agree. DEVMODE holds at most CCHDEVICENAME - 1
        // characters of a name, hence the comparison over that prefix.
        if (!ui::defaultPrinter(dm, unused) || deviceName.compare(0, CCHDEVICENAME - 1, dm.dmDeviceName) != 0) {
            dm = DEVMODE{};
            dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR;
            // The name is cut to fit the field, which the prefix comparison above allows for, so
            // the next load recognises this copy and keeps it.
            std::snprintf(dm.dmDeviceName, sizeof dm.dmDeviceName, "%s", deviceName.c_str());
        }
        devMode = dm;
    }
    // Opened without the job flag: it answers size queries and creates no spool file.
    HDC ic = printerContext(*devMode, portName);
    if (ic) {
        pageWidthMM = GetDeviceCaps(ic, HORZSIZE);
        pageHeightMM = GetDeviceCaps(ic, VERTSIZE);
        pageWidthPx = GetDeviceCaps(ic, HORZRES);
        pageHeightPx = GetDeviceCaps(ic, VERTRES);
        numColors = GetDeviceCaps(ic, NUMCOLORS);
        dpiX = GetDeviceCaps(ic, LOGPIXELSX);
        dpiY = GetDeviceCaps(ic, LOGPIXELSY);
        printOffsetX = GetDeviceCaps(ic, PHYSICALOFFSETX);
        printOffsetY = GetDeviceCaps(ic, PHYSICALOFFSETY);
        physWidthPx = GetDeviceCaps(ic, PHYSICALWIDTH);
        physHeightPx = GetDeviceCaps(ic, PHYSICALHEIGHT);
        // QUERYESCSUPPORT asks whether the driver knows the escape number passed as data; a
        // positive answer means it does.
        const int escape = POSTSCRIPT_PASSTHROUGH;
        postScriptPassThrough = Escape(ic, QUERYESCSUPPORT, sizeof escape, &escape, nullptr) > 0 ? 1 : 0;
        DeleteDC(ic);
    }
    return !deviceName.empty();
}

// With prompt 0 this just refreshes the settings and stays quiet about a missing printer;
// setOrientation uses it that way.
void gdiPrinterSettings::runDriverSetup(int prompt) {
    if (!loadDefault()) {
        // File > Print Setup asked by the user is never passed over in silence.
        if (prompt) reportDeviceMessage(msgNoPrinter);
        return;
    }
    if (!prompt) return;
    // The driver's own setup is the page-setup dialog on the program's settings.
    PAGESETUPDLG psd;
    psd.hwndOwner = ownerWindow;
    // The dialog edits a copy, so cancelling leaves the program's settings as they were.
    DEVMODE dm = *devMode;
    DEVNAMES names;
    std::snprintf(names.device, sizeof names.device, "%s", deviceName.c_str());
    std::snprintf(names.driver, sizeof names.driver, "%s", driverName.c_str());
    // A port too long for the field is left out, because a cut path would name a different file.
    if (portName.size() < sizeof names.output) std::snprintf(names.output, sizeof names.output, "%s", portName.c_str());
    psd.lpDevMode = &dm;
    psd.lpDevNames = &names;
    psd.Flags = PSD_DISABLEMARGINS;
    // Only the DEVMODE is taken back, not the printer names. The cached page sizes follow at the
    // next loadDefault.
    if (PageSetupDlg(&psd)) devMode = dm;
}

// A copies value of 0 leaves the copy count alone. Each changed member also gets its bit in
// dmFields, which is how DEVMODE marks a member as set.
bool gdiPrinterSettings::setOrientation(int portrait, int copies) {
    runDriverSetup(0);
    if (!devMode) return false;
    devMode->dmOrientation = portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    devMode->dmFields |= DM_ORIENTATION;
    if (copies) {
        devMode->dmCopies = static_cast<short>(copies);
        devMode->dmFields |= DM_COPIES;
    }
    loadDefault();  // the page sizes of the new orientation
    return true;
}

// Does not look for a printer itself, unlike setOrientation: it returns false until settings have
// been loaded or set.
bool gdiPrinterSettings::setTrueTypeAsGraphics(int option) {
    if (!devMode) return false;
    devMode->dmTTOption = static_cast<short>(option);
    devMode->dmFields |= DM_TTOPTION;
    return true;
}

// Looks the names up again but loads settings only if there are none. The callers here run
// loadDefault first, so that devMode and the cached sizes match the printer being opened. The
// caller owns the returned context.
HDC gdiPrinterSettings::createDefaultPrinterDC() {
    if (!printerNames()) return 0;
    if (!devMode) loadDefault();
    if (!devMode) return 0;
    return printerContext(*devMode, portName, true);
}

// Prints the file with wrapped lines and an optional header on each page. Margins are counted in
// characters. Returns 0 on failure; a missing printer is also reported, whereas a file that cannot
// be opened is not.
int gdiPrinterSettings::printTextFile(const char* path, const char* header, int docNameId, int leftChars,
                                      int rightChars) {
    if (!loadDefault()) {
        reportDeviceMessage(msgNoPrinterText);
        return 0;
    }
    std::FILE* f = path ? std::fopen(path, "r") : nullptr;
    if (!f) return 0;
    HDC pdc = createDefaultPrinterDC();
    if (!pdc) {
        std::fclose(f);
        reportDeviceMessage(msgNoPrinterText);
        return 0;
    }
    const int W = GetDeviceCaps(pdc, HORZRES), H = GetDeviceCaps(pdc, VERTRES);
    // The text is printed in a fixed-pitch face of 10 points at the printer's resolution.
    const int dpi = GetDeviceCaps(pdc, LOGPIXELSY) > 0 ? GetDeviceCaps(pdc, LOGPIXELSY) : 600;
    // A negative height asks for the character height without internal leading. At 600 dpi, 600 *
    // 10 / 72 gives 83 pixels for 10 points.
    HFONT textFont = CreateFont(-(dpi * 10 / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY,
                                FIXED_PITCH | FF_MODERN, "Courier New");
    HGDIOBJ oldFont = SelectObject(pdc, textFont);
    TEXTMETRIC tm;
    GetTextMetrics(pdc, &tm);
    // Both measures are kept at 1 or more: cw is a divisor below, and a zero lh would never move
    // down the page.
    const int lh = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
    const int cw = std::max<int>(1, tm.tmAveCharWidth);
    // Characters per line between the margins: a 4800 px page with 50 px characters holds 96, and
    // margins of 8 and 4 leave 84. The minimum of 5 keeps oversized margins from making the count
    // zero or negative.
    const int n = std::max(5, W / cw - leftChars - rightChars);
    std::string docName = "Kelbor Text File";
    if (docNameId) {
        char buffer[256];
        loadResString(static_cast<unsigned>(docNameId), buffer, sizeof buffer);
        docName = buffer;
    }
    DOCINFO di;
    di.lpszDocName = docName.c_str();
    int ok = 1;
    const bool docStarted = StartDoc(pdc, &di) > 0;
    if (!docStarted) ok = 0;
    bool pageOpen = false, pageFailed = false, endFailed = false, pagesPrinted = false;
    int y = 0;
    char line[1024];
    while (docStarted && std::fgets(line, sizeof line, f)) {
        // A page is opened only when there is a line to put on it, so a file that ends exactly at
        // a page break adds no blank page.
        if (!pageOpen) {
            if (StartPage(pdc) <= 0) {
                ok = 0;
                pageFailed = true;
                break;
            }
            pageOpen = true;
            pagesPrinted = true;
            // With a line height of 100 the header sits at 200 and the text starts at 400; without
            // a header the text starts at 200.
            y = 2 * lh;
            if (header && *header) {
                TextOut(pdc, cw * leftChars, y, header, static_cast<int>(std::strlen(header)));
                y *= 2;
            }
        }
        std::size_t len = std::strlen(line);
        // The newline must go first, since in a CRLF file the carriage return becomes the last
        // character only then. fgets delivers at most 1023 characters, so a longer line arrives in
        // pieces, each handled as a line.
        if (len && line[len - 1] == '\n') line[--len] = '\0';
        if (len && line[len - 1] == '\r') line[--len] = '\0';
        if (len == 0) {
            y += lh;
        } else {
            std::size_t at = 0;
            bool first = true;
            while (at < len) {
                // Continuation rows are indented by 4 characters and hold 4 fewer, which keeps the
                // right margin. With n = 84 a 200-character line prints as 84, 80 and 36. Taking
                // at least one character guarantees that the loop ends.
                const std::size_t take =
                    std::min<std::size_t>(len - at, static_cast<std::size_t>(first ? n : std::max(1, n - 4)));
                const int x = cw * (first ? leftChars : leftChars + 4);
                TextOut(pdc, x, y, line + at, static_cast<int>(take));
                y += lh;
                at += take;
                first = false;
            }
        }
        // The page is closed once the next line would start within the last three line heights; a
        // new one waits for more input.
        if (y > H - 3 * lh) {
            if (EndPage(pdc) <= 0) {
                ok = 0;
                endFailed = true;
                pageOpen = false;
                break;
            }
            pageOpen = false;
        }
    }
    if ((pageOpen || pageFailed) && !endFailed) {
        if (pageOpen && EndPage(pdc) <= 0) ok = 0;
    }
    // A document without a page is dropped rather than ended: nothing is printed for an empty file.
    if (docStarted && !pagesPrinted) AbortDoc(pdc);
    else if (docStarted && EndDoc(pdc) <= 0) ok = 0;
    // The printer's own font goes back in first, because GDI does not delete an object that is
    // still selected into a context.
    SelectObject(pdc, oldFont);
    DeleteObject(textFont);
    DeleteDC(pdc);
    std::fclose(f);
    return ok;
}

// ---- Printer device -----------------------------------------------------------------------------

int printNesting = 0;

namespace {

// Called by the printing system during a job; returning false cancels it. The run state is read
// again after pumping, because the cancel click may be handled inside pump().
BOOL abortProcedure(HDC, int code) {
    progressDlg* box = progressDlg::current();
    if (box && box->runState() == 0) box->pump();
    const bool cancelled = box && box->runState() == 1;
    return code == 0 && !cancelled;
}

}  // namespace

// Uses the installed settings or installs them without an owner window. The object is borrowed and
// not freed by the destructor.
grWPrint::grWPrint() : settings_(thePrinterSettings() ? thePrinterSettings() : installPrinterSettings(0)) {}

// An open context here means endDraw never closed the job, so the document is aborted, not printed
// half done. A stock pen takes the place of the device's pen first, so that the latter can be
// deleted.
grWPrint::~grWPrint() {
    if (dc) {
        HGDIOBJ replaced = SelectObject(dc, GetStockObject(BLACK_PEN));
        if (replaced && replaced == pen) {
            DeleteObject(pen);
            pen = 0;
        }
        AbortDoc(dc);
        DeleteDC(dc);
        dc = 0;
    }
}

bool grWPrint::cancelled() const {
    progressDlg* box = progressDlg::current();
    return box && box->runState() == 1;
}

// Size of the printable area in millimetres, as cached by the last loadDefault; getClientSize
// gives the same area in pixels. Either pointer may be null.
void grWPrint::getDeviceSize(int* width, int* height) {
    if (width) *width = settings_->pageWidthMM;
    if (height) *height = settings_->pageHeightMM;
}

void grWPrint::getClientSize(int* width, int* height) {
    if (width) *width = settings_->pageWidthPx;
    if (height) *height = settings_->pageHeightPx;
}

// Takes millimetres, or hundredths of an inch when isMetric is 0. The printer's unprintable margin
// is subtracted because device coordinates start at the printable area, not the paper edge. At 20
// px/mm with a margin of 100 px, an offset of 100 hundredths is 25.4 mm, 508 px, and ends as 408.
void grWPrint::setPageOffset(double x, double y, int isMetric) {
    if (!isMetric) {
        x *= 0.254;
        y *= 0.254;
    }
    const gdiPrinterSettings& s = *settings_;
    const double sx = s.pageWidthMM > 0 ? static_cast<double>(s.pageWidthPx) / s.pageWidthMM : 0.0;
    const double sy = s.pageHeightMM > 0 ? static_cast<double>(s.pageHeightPx) / s.pageHeightMM : 0.0;
    const double px = x * sx - s.printOffsetX, py = y * sy - s.printOffsetY;
    // Offsets inside the unprintable margin, or too large for an int, become 0.
    viewportX = px > 0 && px < 2147483647.0 ? static_cast<int>(px) : 0;
    viewportY = py > 0 && py < 2147483647.0 ? static_cast<int>(py) : 0;
}

// Returns 1 when a job is open, 0 when none could be started. A call during an open job only
// raises printNesting, and needs its own endDraw before the job can close.
int grWPrint::beginDraw(int, box*, void*) {
    if (dc) {
        ++printNesting;
        return 1;
    }
    drawenv* current = currentDevice;
    settings_->loadDefault();
    dc = settings_->createDefaultPrinterDC();
    // The device that was current before loading the settings is made current again, whether or
    // not a context was obtained.
    setCurrentDevice(current);
    if (!dc) {
        reportDeviceMessage(msgNoPrinter);
        return 0;
    }
    // Must be set before StartDoc, so that the whole document can be cancelled.
    SetAbortProc(dc, abortProcedure);
    if (progressDlg* box = progressDlg::current()) box->start("Initializing printer", -1, 0);
    DOCINFO di;
    di.lpszDocName = "Draftworks";
    if (StartDoc(dc, &di) < 0) {
        reportDeviceMessage(msgCantStartPrinting);
        // Undone here because endDraw returns early once dc is 0 and would not close the progress
        // box.
        DeleteDC(dc);
        dc = 0;
        if (progressDlg* box = progressDlg::current()) box->close();
        return 0;
    }
    pageSetup();
    return 1;
}

// Maps the printable area in hundredths of an inch onto its pixels: 200 mm becomes 787 units,
// which over 4000 px is about 5 px per unit. It also resets the view origin, so a view chosen with
// setView does not survive it.
void grWPrint::pageSetup() {
    if (gdiFont) SelectObject(dc, gdiFont);
    viewOrigin = point{0, 0};
    viewWidth = static_cast<int>(settings_->pageWidthMM / 25.4 * 100);
    viewHeight = static_cast<int>(settings_->pageHeightMM / 25.4 * 100);
    pageWidth = viewWidth;
    pageHeight = viewHeight;
    viewportWidth = settings_->pageWidthPx;
    viewportHeight = settings_->pageHeightPx;
    applyMapping();
    setFont(&font);
    selectFont(100, 0);
    if (pen) SelectObject(dc, pen);
    if (brush) SelectObject(dc, brush);
    SetROP2(dc, R2_COPYPEN);
    rasterOp = ROP_COPY;
    SetBkMode(dc, TRANSPARENT);
    // Printers of fewer than 3 colours get a white background instead of the configured one, which
    // could come out black.
    SetBkColor(dc, settings_->numColors < 3 ? 0xFFFFFF : backgroundColor());
}

// Objects and mapping are applied again after StartPage, so the page does not depend on the state
// the context has at that point. This is done even when the page could not be started and 0 is
// returned.
int grWPrint::beginPage() {
    if (!dc) return 0;
    const int started = StartPage(dc) > 0;
    if (gdiFont) SelectObject(dc, gdiFont);
    if (pen) SelectObject(dc, pen);
    if (brush) SelectObject(dc, brush);
    applyMapping();
    return started ? 1 : 0;
}

// A cancelled job skips EndPage, as endDraw is going to abort it. A write error is reported but
// still returns 1; with again set, the full page setup is repeated for the next page.
int grWPrint::endPage(int again) {
    if (!dc) return 0;
    if (!cancelled() && EndPage(dc) <= 0) reportDeviceMessage(msgPrintError);
    if (gdiFont) SelectObject(dc, gdiFont);
    if (pen) SelectObject(dc, pen);
    SetBkMode(dc, TRANSPARENT);
    SetViewportOrgEx(dc, viewportX, viewportY, nullptr);
    if (again) pageSetup();
    return 1;
}

// Returns 1 while an outer beginDraw still holds the job and 0 once it is closed or if none was
// open.
int grWPrint::endDraw(int, box*) {
    if (printNesting > 0) {
        --printNesting;
        return 1;
    }
    if (!dc) return 0;
    if (cancelled()) {
        AbortDoc(dc);  // a cancelled job leaves any old output whole
    } else if (EndDoc(dc) <= 0) {
        reportDeviceMessage(msgPrintError);  // the output could not be written
    }
    // The order matters: objects are selected out of the context before they are dropped, and the
    // context goes last.
    selectStockObjects();
    dropObjects();
    DeleteDC(dc);
    dc = 0;
    if (progressDlg* box = progressDlg::current()) box->close();
    return 0;
}

void grWPrint::zoomBy(int percent, point*) {
    if (!dc) return;
    if (zoom == 10 && percent < 0) return;
    int w = 0, h = 0;
    if (!extentsAt(zoom, &w, &h)) return;
    viewWidth = w;
    viewHeight = h;
    SetWindowExtEx(dc, viewWidth, viewHeight, nullptr);
    SetViewportExtEx(dc, viewportWidth, viewportHeight, nullptr);
    // A grid size of zero or less would break the division below, so 10 takes its place.
    const int g = cfg_GRIDSIZE.value > 0 ? cfg_GRIDSIZE.value : 10;
    // Rounds the origin to the nearest grid point: with a grid of 10, 27 becomes (27 + 5) / 10 *
    // 10 = 30 and 24 becomes 20.
    viewOrigin.x = (viewOrigin.x + g / 2) / g * g;
    viewOrigin.y = (viewOrigin.y + g / 2) / g * g;
    SetWindowOrgEx(dc, viewOrigin.x, viewOrigin.y, nullptr);
}

// The mask ignores the top byte of the colour. White is tested first so that it stays white on a
// two-colour printer, where red would become 0, black.
COLORREF grWPrint::printedColor(COLORREF c, int numColors) {
    if ((c & 0xFFFFFF) == 0xFFFFFF) return c;
    if (numColors < 3 && !cfg_DITHERMONOCOLORS.value) return 0;
    return c;
}

// Stores the colour as it will print and raises penChanged; no pen is created here. The returned
// value is therefore the previous printed colour, which may differ from the one requested.
COLORREF grWPrint::setPenColor(COLORREF c) {
    const COLORREF previous = penColor;
    if (c == penColor) return previous;
    penColor = printedColor(c, settings_->numColors);
    penChanged = 1;
    return previous;
}

COLORREF grWPrint::setFillColor(COLORREF c) {
    const COLORREF previous = fillColor;
    if (c == fillColor) return previous;
    fillColor = printedColor(c, settings_->numColors);
    brushChanged = 1;
    return previous;
}

int grWPrint::setLineStyle(int style) {
    const int previous = lineStyle;
    lineStyle = style;
    penChanged = 1;
    return previous;
}

int grWPrint::setLineWidth(int width) {
    const int previous = lineWidth;
    lineWidth = width;
    penChanged = 1;
    return previous;
}

// A null argument keeps that part of the view; the mapping is applied in either case.
int grWPrint::setView(point* origin, point* size) {
    if (origin) viewOrigin = *origin;
    if (size) {
        viewWidth = size->x;
        viewHeight = size->y;
    }
    applyMapping();
    return 1;
}

// Clip regions are in device units, so the corners are converted first. With the window origin at
// 0 they are given relative to the view: for an origin of x = 100, an area from 150 to 250 becomes
// 50 to 150. The real origin is restored right after the conversion.
int grWPrint::setClip(box* area) {
    if (!dc || !area) return 0;
    box r = *area;
    r.normalize();
    SetWindowOrgEx(dc, 0, 0, nullptr);
    POINT pts[2] = {{r.x1 - viewOrigin.x, r.y1 - viewOrigin.y}, {r.x2 - viewOrigin.x, r.y2 - viewOrigin.y}};
    LPtoDP(dc, pts, 2);
    SetWindowOrgEx(dc, viewOrigin.x, viewOrigin.y, nullptr);
    HRGN rgn = CreateRectRgn(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
    SelectClipRgn(dc, rgn);
    // SelectClipRgn works on a copy, so the region can be deleted at once.
    DeleteObject(rgn);
    return 1;
}

// Paper starts out blank, so there is nothing to erase.
int grWPrint::eraseBackground(box*) { return 0; }
// Text of any height counts as legible, so small text is not treated as unreadable on paper.
int grWPrint::isTextLegible(int) { return 1; }
int grWPrint::drawGappedLine(int x1, int y1, int x2, int y2) { return drawLine(x1, y1, x2, y2); }
int grWPrint::eraseGappedLine(int x1, int y1, int x2, int y2) { return eraseLine(x1, y1, x2, y2); }

int grWPrint::drawText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored,
                       int ignored) {
    // Set before each text because an opaque background would paint a box over what lies beneath
    // the letters.
    if (dc) SetBkMode(dc, TRANSPARENT);
    return grMSWBase::drawText(text, x, y, size, hJust, vJust, angle, mirrored, ignored);
}

int grWPrint::drawTextClipped(const char* text, int x, int y, int hJust, int vJust, const fontSpec* fspec, box* clip,
                              int ignored) {
    if (dc) SetBkMode(dc, TRANSPARENT);
    return grMSWBase::drawTextClipped(text, x, y, hJust, vJust, fspec, clip, ignored);
}

// Answers 0 when the setting is off, or when a PostScript-capable printer also accepts PASSTHROUGH
// on the open context. Without a context the printer cannot be asked, and the answer is 1.
int grWPrint::allowsCharacterPlacement() {
    if (!cfg_PRINTGETCHARPLACEMENT.value) return 0;
    if (!dc) return 1;
    if (!settings_->postScriptPassThrough) return 1;
    const int escape = PASSTHROUGH;
    return Escape(dc, QUERYESCSUPPORT, sizeof escape, &escape, nullptr) > 0 ? 0 : 1;
}
