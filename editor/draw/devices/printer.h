// The printer device and the program's printer settings.
//
// `gdiPrinterSettings` is the program's one printer-settings object (installed as the
// foundation's `appPrinterSettings` at start-up). It reads the printer the program prints on (the
// program's own choice, else the system's default printer): names, page and pixel sizes, printing
// offset, resolution, colours and a copy of its DEVMODE. Orientation, copies and the TrueType
// option change that copy only, the program's print settings: the system's default printer is
// never written. Names are kept whole, whatever their length.
//
// `grWPrint` opens a print job on that printer, maps the printable page onto the drawing at
// hundredths of an inch, brackets pages, pumps messages while pages are written so that the
// progress box can cancel, and adapts colours to black-and-white printers. A port that names a
// file (an absolute path) prints into that file, as PostScript when it ends in ".ps", else as PDF.
// Where the desktop prints, a printer of its print system is reached through a spool file handed
// over when the document is complete; any other port cannot be reached from here and the job
// reports that printing could not start.
#pragma once

#include <optional>
#include <string>

#include "editor/draw/devices/gdibase.h"
#include "editor/foundation/gui/printersettings.h"
#include "platform/ui/commdlg.h"

// Messages of the printer path (string-table numbers and their texts).
enum : unsigned {
    msgNoPrinterText = 412,      // "Can't find printer." (text printing)
    msgCantStartPrinting = 413,  // "Can't start printing."
    msgNoPrinter = 2202,         // "Can't find printer." (the printer device)
    msgPrintDiskFull = 2204,
    msgPrintNoMemory = 2205,
    msgPrintCancelledProgram = 2206,
    msgPrintCancelledManager = 2207,
    msgPrintError = 2208,
    msgWhiteOutlines = 61459,
};
// The text of one of these messages ("" for another number).
const char* deviceMessageText(unsigned id);
// Shows one of them in an error box (the program's receiver may replace it, for tests and logs).
void reportDeviceMessage(unsigned id);
using deviceMessageReceiver = void (*)(unsigned id, const char* text);
deviceMessageReceiver setDeviceMessageReceiver(deviceMessageReceiver receiver);

class gdiPrinterSettings : public printerSettings {
public:
    int pageWidthMM = 0, pageHeightMM = 0;
    int pageWidthPx = 0, pageHeightPx = 0;
    int physWidthPx = 0, physHeightPx = 0;
    int printOffsetX = 0, printOffsetY = 0;
    int dpiY = 0, dpiX = 0;
    int numColors = 0;
    int postScriptPassThrough = 0;
    HWND ownerWindow = 0;
    std::optional<DEVMODE> devMode;  // the program's copy of the printer's settings

    explicit gdiPrinterSettings(HWND owner) : ownerWindow(owner) {}

    void release() { devMode.reset(); }
    double pageWidth(int metric) const;
    double pageHeight(int metric) const;
    int isReady() const { return 1; }
    void noop() {}
    bool setDevMode(const DEVMODE* dm);
    bool loadDefault() override;
    void runDriverSetup(int prompt) override;
    bool setOrientation(int portrait, int copies);
    bool setTrueTypeAsGraphics(int option);
    // 1 when every line was printed; an empty file starts and ends the document with no page.
    int printTextFile(const char* path, const char* header, int docNameId, int leftChars, int rightChars);
    // A printing device for the program's printer with the program's settings; 0 when there is no
    // printer.
    HDC createDefaultPrinterDC();

private:
    bool printerNames();
};

// The program's printer settings as this library made them; null when none were installed.
gdiPrinterSettings* thePrinterSettings();
// Makes the program's printer settings object (once) and installs it as the foundation's.
gdiPrinterSettings* installPrinterSettings(HWND owner);

// beginDraw calls made while a job is open.
extern int printNesting;

class grWPrint : public grMSWBase {
public:
    grWPrint();
    ~grWPrint() override;

    void getDeviceSize(int* width, int* height) override;
    void getClientSize(int* width, int* height) override;
    void setPageOffset(double x, double y, int isMetric) override;
    int beginDraw(int ownDC, box* paintArea, void* context) override;
    int endDraw(int release, box* invalidateArea) override;
    int beginPage() override;
    int endPage(int again) override;
    void zoomBy(int percent, point* centre) override;
    COLORREF setPenColor(COLORREF c) override;
    COLORREF setFillColor(COLORREF c) override;
    int setLineStyle(int style) override;
    int setLineWidth(int width) override;
    int setView(point* origin, point* size) override;
    int setClip(box* area) override;
    int eraseBackground(box* area) override;
    int isTextLegible(int height) override;
    int drawGappedLine(int x1, int y1, int x2, int y2) override;
    int eraseGappedLine(int x1, int y1, int x2, int y2) override;
    int drawText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored,
                 int ignored) override;
    int drawTextClipped(const char* text, int x, int y, int hJust, int vJust, const fontSpec* fspec, box* clip,
                        int ignored) override;
    int allowsCharacterPlacement() override;

    // The monochrome colour rule: white is kept; any other colour is black on a printer of fewer
    // than 3 colours unless DITHERMONOCOLORS lets the driver dither it.
    static COLORREF printedColor(COLORREF c, int numColors);

    // The job was cancelled from the progress box.
    bool cancelled() const;

private:
    void pageSetup();
    gdiPrinterSettings* settings_;
};
