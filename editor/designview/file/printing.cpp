// Printing a design's pages (see printing.h).
#include "editor/designview/file/printing.h"
#include "editor/designview/designpageview.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "editor/commandframe/commandcontext.h"
#include "editor/designview/file/filecommands.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/printer.h"
#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/printersettings.h"
#include "editor/foundation/gui/progressdlg.h"
#include "editor/model/page.h"
#include "editor/model/zborder.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/backend.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/cursor.h"
#include "platform/ui/paint.h"
#include "runtime/decimaltext.h"

namespace {

// This is 100 / 25.4. It turns the printer's millimetres into hundredths of an inch, the unit in
// which inch sheets are measured.
constexpr double kHundredthsPerMm = 3.937007874015748;

// A null or empty margin text counts as 0, so the arithmetic below needs no test of its own.
double number(const char* text) { return text && *text ? strToDouble(text) : 0.0; }

// Taking the field as a reference to an array keeps its real size for sizeof; a plain pointer
// would lose it. Longer texts are cut and null becomes "".
void setText(char (&field)[printRecord::textSize], const char* value) {
    std::snprintf(field, sizeof field, "%s", value ? value : "");
}

// Window units per sheet unit: an inch sheet is drawn in its hundredths, a metric sheet in
// quarter millimetres.
int windowFactor(int metric) { return metric ? 4 : 1; }

// The device measures in the page's units at `scale` percent. The printer puts its view back to
// the whole paper after a sheet that is not the last, so this comes before every sheet.
void applyScale(drawenv& dev, int metric, int scale) {
    dev.setUnits(metric ? 'm' : 'i', 10);
    int wmm = 0, hmm = 0;
    dev.getDeviceSize(&wmm, &hmm);
    // The unit's size in thousandths of a millimetre: 250 is a quarter millimetre and 254 a
    // hundredth of an inch. Paper 210 mm wide is 840 units for a metric sheet and 826 for an inch
    // sheet.
    const int den = metric ? 250 : 254;
    if (wmm > 0 && hmm > 0) dev.setPageSize(wmm * 1000 / den, hmm * 1000 / den);
    // The zoom is set before zoomBy, and both come before printSheet reads the view's width and
    // height, which have to be those of this scale.
    dev.zoom = std::max(1, scale);
    dev.zoomBy(0, nullptr);
}

// One sheet of paper showing the page from `origin` (window units), clipped to `clip` when given:
// false when the job stopped (cancelled, or the sheet could not be ended).
bool printSheet(drawenv& dev, page& pg, int metric, int scale, point origin, const box* clip, bool last) {
    applyScale(dev, metric, scale);
    // Read after applyScale, because the view's size follows from the paper and the zoom set
    // there. Moving the origin over the page is what selects the part this sheet shows.
    point size{dev.viewWidth, dev.viewHeight};
    dev.setView(&origin, &size);
    dev.beginPage();
    if (clip) {
        // setClip takes a box it may change, while the caller's is const, so a copy is handed
        // over. Drawing is then limited to the objects of that area.
        box c = *clip;
        dev.setClip(&c);
        pg.drawArea(&dev, 0, c);
    } else {
        pg.draw(&dev, 0);
    }
    const int ended = dev.endPage(last ? 0 : 1);
    // Another device can stand in for the printer. The cast is then null and endPage's answer
    // alone decides whether to go on.
    auto* printer = dynamic_cast<grWPrint*>(&dev);
    return ended != 0 && !(printer && printer->cancelled());
}

// Shows the printer's name on one line and the current step below it. When no progress box is
// open, nothing happens.
void progress(const printOptions& o, const char* what) {
    progressDlg* box = progressDlg::current();
    if (!box) return;
    const std::string line = std::string(o.printer) + "\n" + what;
    box->setMessage(line.c_str());
}

}  // namespace

// Gathers the sizes the scaling needs so that fitScale and printTiles can work without a printer.
// pageWidth and pageHeight are asked twice, the argument choosing between the unit fitScale
// compares with hundredths of an inch and millimetres.
printerPage printerPageOf(const gdiPrinterSettings& s) {
    printerPage p;
    p.printableWidthMm = s.pageWidthMM;
    p.printableHeightMm = s.pageHeightMM;
    p.paperWidth = s.pageWidth(0);
    p.paperHeight = s.pageHeight(0);
    p.paperWidthMm = s.pageWidth(1);
    p.paperHeightMm = s.pageHeight(1);
    return p;
}

// Fills the options from the stored settings. selectedOnly starts at 0 because it belongs to one
// job and has no stored value.
void fillPrintOptions(int units, printOptions& o, const gdiPrinterSettings* printer) {
    o.unit = static_cast<std::uint32_t>(units);
    o.scaling = static_cast<std::uint32_t>(cfg_prtscaletype.value);
    o.orientation = static_cast<std::uint32_t>(cfg_prtorient.value);
    o.selectedOnly = 0;
    std::snprintf(o.printer, sizeof o.printer, "%s on %s", printer ? printer->deviceName.c_str() : "",
                  printer ? printer->portName.c_str() : "");
    std::snprintf(o.zoom, sizeof o.zoom, "%d", cfg_prtscalefactor.value);
    // An empty stored margin gets the default text for the page's units. filePrint later compares
    // against these filled-in texts to see what the user changed.
    const char* fallback = defaultMarginText(units == 'i' ? 'i' : 'm');
    setText(o.left, cfg_prtmargleft.value[0] ? cfg_prtmargleft.value : fallback);
    setText(o.top, cfg_prtmargtop.value[0] ? cfg_prtmargtop.value : fallback);
    setText(o.right, cfg_prtmargright.value[0] ? cfg_prtmargright.value : fallback);
    setText(o.bottom, cfg_prtmargbottom.value[0] ? cfg_prtmargbottom.value : fallback);
}

// Answers the largest whole percentage at which a sheet fits on one paper. Everything is brought
// to hundredths of an inch first; w and h arrive in sheet units, millimetres for a metric sheet.
int fitScale(int w, int h, int metric, const printOptions& o, const printerPage& p) {
    // The printable size is taken 4 percent smaller than reported, which leaves some room at the
    // edges. The part given up counts as unprintable in uw and uh below.
    int pw = static_cast<int>(p.printableWidthMm * 100.0 / 25.4 * 0.96);
    int ph = static_cast<int>(p.printableHeightMm * 100.0 / 25.4 * 0.96);
    const int uw = static_cast<int>(p.paperWidth - pw);
    const int uh = static_cast<int>(p.paperHeight - ph);
    double mw = (number(o.right) + number(o.left)) * 100.0;
    double mh = (number(o.bottom) + number(o.top)) * 100.0;
    if (metric) {
        mw /= 25.4;
        mh /= 25.4;
        w = static_cast<int>(w * 100 / 25.4);
        h = static_cast<int>(h * 100 / 25.4);
    }
    // Margins count only beyond the part of the paper the printer cannot print on.
    if (mw - uw > 0) pw -= static_cast<int>(mw - uw);
    // With paper 1100 wide and pw 1008, 92 cannot be printed on. Margins of 0.5 and 0.5 inch make
    // mw 100, so just the 8 beyond that are taken off and pw becomes 1000. Height is treated the
    // same way.
    if (mh - uh > 0) ph -= static_cast<int>(mh - uh);
    // An empty sheet, or margins that use up the paper, would give a division by zero or a
    // negative scale. The smallest percentage is answered instead.
    if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return 1;
    const int sx = static_cast<int>(static_cast<double>(pw) / w * 100.0);
    const int sy = static_cast<int>(static_cast<double>(ph) / h * 100.0);
    // The smaller ratio wins so that both directions fit: 1000 / 1700 gives 58 and 750 / 1100
    // gives 68, so the sheet prints at 58 percent.
    return std::max(1, std::min(sx, sy));
}

// Cuts a page into the parts that go on single sheets of paper, row by row down a column and then
// the next column. The parts are in sheet units and the caller multiplies them by its window
// factor.
std::vector<printTile> printTiles(int w, int h, int bx, int by, int scale, int metric, const printOptions& o,
                                  const printerPage& p) {
    scale = std::max(1, scale);
    // The size of the page on paper at this scale, border included on both sides. It is kept at 1
    // or more because it is a divisor below.
    const double sw = std::max(1.0, (w + 2.0 * bx) * scale / 100.0);
    const double sh = std::max(1.0, (h + 2.0 * by) * scale / 100.0);
    double paperW = p.printableWidthMm, paperH = p.printableHeightMm;
    // The unprintable strip is taken as split evenly between the two sides. Half of it already
    // acts as a margin, so only what the left or top margin asks beyond it reduces the usable
    // paper.
    int hx = static_cast<int>((p.paperWidthMm - p.printableWidthMm) * 0.5);
    int hy = static_cast<int>((p.paperHeightMm - p.printableHeightMm) * 0.5);
    double left = number(o.left), top = number(o.top);
    if (!metric) {
        paperW *= kHundredthsPerMm;
        paperH *= kHundredthsPerMm;
        hx = static_cast<int>(hx * 100 / 25.4);
        hy = static_cast<int>(hy * 100 / 25.4);
        left *= 100.0;
        top *= 100.0;
    }
    const double uw = paperW - std::max(0.0, left - hx);
    const double uh = paperH - std::max(0.0, top - hy);
    // The percentage of the page one sheet of paper holds across and down (at least 1).
    const int xs = std::max(1, static_cast<int>(uw / sw * 100.0));
    const int ys = std::max(1, static_cast<int>(100.0 * uh / sh));
    // Steps are whole percentages of the page. A sheet 1700 wide with 1000 usable at full scale
    // gives xs 58 and a part width of 986, so the columns start at 0 and 986. The 64-bit product
    // keeps large sheets from overflowing.
    const int tw = static_cast<int>(static_cast<long long>(w) * xs / 100);
    const int th = static_cast<int>(static_cast<long long>(h) * ys / 100);
    std::vector<printTile> tiles;
    for (int x = 0;; x += xs) {
        // The column is the last when its end reaches 100 percent: with steps of 58, the second
        // ends at 116. As a step is at least 1, the loops end after at most 100 columns and 100
        // rows.
        const bool lastColumn = x + xs >= 100;
        for (int y = 0;; y += ys) {
            const bool lastRow = y + ys >= 100;
            printTile t;
            t.left = static_cast<int>(static_cast<long long>(x) * w / 100);
            t.top = static_cast<int>(static_cast<long long>(y) * h / 100);
            t.right = t.left + tw;
            t.bottom = t.top + th;
            // The parts at the left and top edges are moved out by the border, which lies outside
            // the sheet at negative coordinates. Without this the clip would cut it off.
            if (t.left == 0) t.left = -bx;
            if (t.top == 0) t.top = -by;
            // Marks the final sheet of this page, not of the whole job; printSheet passes it on to
            // endPage.
            t.last = lastColumn && lastRow;
            tiles.push_back(t);
            if (lastRow) break;
        }
        if (lastColumn) break;
    }
    return tiles;
}

// Prints one page on one or more sheets of paper. The index counts from 0 while the design counts
// its pages from 1. The answer is 0 when the page could not be loaded or a sheet stopped the job.
int printPage(schematic& design, int index, drawenv& dev, int scale, const printOptions& o, const printerPage& p) {
    const int n = index + 1;
    page* pg = nullptr;
    bool loadedHere = false;
    design.getPage(n, &pg);
    if (!pg) {
        design.loadPage(n, &pg);
        // Remembers that this call loaded the page, so that it alone is unloaded below. A page
        // already in memory stays there.
        loadedHere = pg != nullptr;
    }
    if (!pg) return 0;
    int w = 0, h = 0, letter = 'A', unit = 'i';
    pg->getSheetSize(&w, &h, &letter, &unit);
    const int metric = unit != 'i';
    int bx = 0, by = 0;
    // The border prints when its layer prints (the printing flag is set while printing).
    if (theLayers().isVisible(filecmd::borderLayer) && pg->border)
        getBorderMetrics(letter, nullptr, nullptr, nullptr, nullptr, &bx, &by, nullptr, nullptr, nullptr, nullptr);
    char what[64];
    std::snprintf(what, sizeof what, "Printing page %d", n);
    progress(o, what);
    // Sheet units have to be turned into window units before they reach the device: a metric sheet
    // 297 wide is drawn 1188 wide, an inch sheet keeps its numbers.
    const int k = windowFactor(metric);
    bool going = true;
    if (scale == 0) {
        // A scale of 0 asks for a fit. The border is added to the size and the origin moved back
        // by it, so it takes part in the fit and is printed.
        const int s = fitScale(w + 2 * bx, h + 2 * by, metric, o, p);
        going = printSheet(dev, *pg, metric, s, point{-bx * k, -by * k}, nullptr, true);
    } else {
        for (const printTile& t : printTiles(w, h, bx, by, scale, metric, o, p)) {
            box clip{t.left * k, t.top * k, t.right * k, t.bottom * k};
            going = printSheet(dev, *pg, metric, scale, point{clip.x1, clip.y1}, &clip, t.last);
            if (!going) break;
        }
    }
    // Reached after a stopped job too, since the loop above breaks rather than returns.
    if (loadedHere) design.unloadPage(n);
    return going ? 1 : 0;
}

// Prints the selected rectangle like a small page of its own. Nothing selected counts as done, and
// so does a stopped job: the answer is 1 in each case.
int printArea(schState& st, drawenv& dev, int scale, const printOptions& o, const printerPage& p) {
    if (!st.pg || !st.first.boxValid) return 1;
    box area = st.first.dragBox;
    area.normalize();
    int unit = 'i';
    st.pg->getSheetSize(nullptr, nullptr, nullptr, &unit);
    const int metric = unit != 'i';
    const int k = windowFactor(metric);
    // The area's size in sheet units.
    const int w = std::max(1, (area.x2 - area.x1) / k), h = std::max(1, (area.y2 - area.y1) / k);
    progress(o, "Printing selected area");
    if (scale == 0) {
        printSheet(dev, *st.pg, metric, fitScale(w, h, metric, o, p), point{area.x1, area.y1}, &area, true);
        return 1;
    }
    // The border sizes are 0 because an area has no border of its own, so the first part starts
    // exactly at the area's corner.
    for (const printTile& t : printTiles(w, h, 0, 0, scale, metric, o, p)) {
        // The parts count from 0 and are moved to the area's corner. The last ones can reach past
        // it, as two steps of 58 percent cover 116, so the far edges are held to the area and
        // nothing unselected prints.
        box clip{area.x1 + t.left * k, area.y1 + t.top * k, std::min(area.x2, area.x1 + t.right * k),
                 std::min(area.y2, area.y1 + t.bottom * k)};
        if (!printSheet(dev, *st.pg, metric, scale, point{clip.x1, clip.y1}, &clip, t.last)) break;
    }
    return 1;
}

int printPages(schematic& design, drawenv& dev, int scale, const std::vector<std::uint32_t>& flags,
               const printOptions& o, const printerPage& p) {
    auto* printer = dynamic_cast<grWPrint*>(&dev);
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (!flags[i]) continue;
        // Asked before each page as well, so a cancelled job does not load another one. Cancelling
        // answers 1, like a finished job; 0 is left for a page that failed by itself.
        if (printer && printer->cancelled()) return 1;
        if (!printPage(design, static_cast<int>(i), dev, scale, o, p)) return printer && printer->cancelled() ? 1 : 0;
    }
    return 1;
}

// ---- The commands ---------------------------------------------------------------------------------

namespace {

HWND mainWindow() {
    commandContext* program = programContext();
    return program ? program->mainWindow() : 0;
}

// Where the desktop prints, its print dialog chooses the printer of the print system or a file
// (PDF or PostScript); the choice is the program's printer for this job. False when cancelled.
bool chooseDesktopPrinter(printerName& choice) {
    // Without a desktop print dialog the choice is left untouched and the job goes to the printer
    // the settings already name.
    if (!ui::backend().desktopPrinting()) return true;
    PRINTDLG pd;
    pd.hwndOwner = mainWindow();
    pd.Flags = PD_NOSELECTION | PD_NOPAGENUMS;
    DEVMODE dm{};
    DEVNAMES dn{};
    pd.lpDevMode = &dm;
    pd.lpDevNames = &dn;
    if (!PrintDlg(&pd)) return false;
    choice.device = dn.device;
    choice.driver = dn.driver;
    choice.port = dn.output;
    setProgramPrinterChoice(&choice);
    return true;
}

// Creates the settings on first use and then loads the default printer. A null answer means that
// there is none, which the two commands handle differently.
gdiPrinterSettings* printerSettingsNow() {
    gdiPrinterSettings* s = thePrinterSettings();
    if (!s) s = installPrinterSettings(mainWindow());
    s->runDriverSetup(0);
    return s->loadDefault() ? s : nullptr;
}

// The scale the stored (or chosen) answers give: 0 to fit, else the percentage.
int scaleOf(const printOptions& o, bool store) {
    // Fitting leaves before the percentage is read or stored, so the last percentage survives in
    // the settings for the next time scaling is chosen.
    if (o.scaling == 1) return 0;
    const int s = static_cast<int>(zoomTextValue(o.zoom));
    if (store) cfg_prtscalefactor.setValue(s);
    return std::max(1, s);
}

// The printer device made current with the margins, printing the job `body` runs.
void runPrintJob(const printOptions& o, const std::function<int(drawenv&, const printerPage&)>& body) {
    gdiPrinterSettings* settings = thePrinterSettings();
    if (!settings) return;
    const int metric = o.unit != 'i';
    // The page offset is in the sheet's own units: millimetres as typed, or inches turned into
    // hundredths.
    double left = number(o.left), top = number(o.top);
    if (!metric) {
        left *= 100.0;
        top *= 100.0;
    }
    const printerPage paper = printerPageOf(*settings);
    grWPrint dev;
    dev.setPageOffset(left, top, metric);
    // The device is a local, so the previous one has to be put back before this function returns.
    // That happens even when beginDraw fails, and the same holds for the printing flag, on which
    // the border layer's visibility depends.
    drawenv* previous = setCurrentDevice(&dev);
    setPrintingUnderway(1);
    // endDraw belongs to a successful beginDraw, so both the job and endDraw are skipped when the
    // printer could not be started.
    if (dev.beginDraw(0, nullptr, nullptr)) {
        body(dev, paper);
        dev.endDraw(0, nullptr);
    }
    setPrintingUnderway(0);
    setCurrentDevice(previous);
}

int pageUnits(schState* st) {
    // Without a loaded page the units are inches, which also decides the default margins shown in
    // the dialog.
    int unit = 'i';
    if (st && st->pg) st->pg->getSheetSize(nullptr, nullptr, nullptr, &unit);
    return unit;
}

}  // namespace

int filePrint(schState* st) {
    if (!st || !st->design) return 0;
    registerFileCommandStrings();
    printerName choice;
    if (!chooseDesktopPrinter(choice)) return 0;
    gdiPrinterSettings* settings = printerSettingsNow();
    if (!settings) return 0;
    printOptions o;
    fillPrintOptions(pageUnits(st), o, settings);
    // Kept to tell which margins the user changed, since getResult writes the dialog's answers
    // over `o`.
    const printOptions before = o;
    auto* d = new mgrPrint(st->design, st->pageNumber, st->first.boxValid ? 1 : 0, o);
    const bool ok = d->runModalHwnd(mainWindow()) == IDOK;
    // One flag per entry of the dialog, all 0 until getResult sets them. The results are taken
    // before the dialog is deleted.
    std::vector<std::uint32_t> flags(static_cast<std::size_t>(std::max(0, d->entryCount())), 0);
    if (ok) d->getResult(&o, flags.empty() ? nullptr : flags.data());
    delete d;
    if (!ok) return 0;
    SetCursor(LoadCursor(0, IDC_WAIT));
    settings->setOrientation(o.orientation == 1 ? 0 : 1, 0);
    cfg_prtorient.setValue(static_cast<int>(o.orientation));
    // The settings are loaded again after the orientation is set and before runPrintJob takes the
    // paper's sizes from them; fitting and tiling depend on those sizes.
    settings->loadDefault();
    const int scale = scaleOf(o, true);
    cfg_prtscaletype.setValue(static_cast<int>(o.scaling));
    const struct {
        const char* now;
        const char* was;
        cfgstr& item;
    } margins[] = {{o.left, before.left, cfg_prtmargleft},
                   {o.top, before.top, cfg_prtmargtop},
                   {o.right, before.right, cfg_prtmargright},
                   {o.bottom, before.bottom, cfg_prtmargbottom}};
    // Just the changed margins are stored. Writing back the others would turn a default text,
    // shown because the setting was empty, into a fixed value that no longer follows the page's
    // units.
    for (const auto& m : margins)
        if (strcasecmp(m.now, m.was) != 0) m.item.assign(m.now);
    runPrintJob(o, [&](drawenv& dev, const printerPage& paper) {
        return o.selectedOnly ? printArea(*st, dev, scale, o, paper)
                              : printPages(*st->design, dev, scale, flags, o, paper);
    });
    SetCursor(LoadCursor(0, IDC_ARROW));
    return 0;
}

// Prints at once from the stored options, without the options dialog: the selected area when there
// is one, else the page on show. It answers 1 when no printer can be found.
int filePrintCurrent(schState* st) {
    if (!st || !st->design) return 0;
    registerFileCommandStrings();
    SetCursor(LoadCursor(0, IDC_WAIT));
    gdiPrinterSettings* settings = printerSettingsNow();
    if (!settings) {
        // No printer chosen and none the system names: the desktop's print dialog chooses one, as
        // File > Print does; with none at all the user is told.
        SetCursor(LoadCursor(0, IDC_ARROW));
        printerName choice;
        if (!chooseDesktopPrinter(choice)) return 0;
        SetCursor(LoadCursor(0, IDC_WAIT));
        settings = printerSettingsNow();
    }
    if (!settings) {
        SetCursor(LoadCursor(0, IDC_ARROW));
        errorBox(textNoPrinter, mainWindow());
        return 1;
    }
    printOptions o;
    fillPrintOptions(pageUnits(st), o, settings);
    settings->setOrientation(o.orientation == 1 ? 0 : 1, 0);
    settings->loadDefault();
    // Passing false keeps the stored percentage as it is, since the user gave no new answer here.
    const int scale = scaleOf(o, false);
    // printPage counts from 0 and the state from 1. A state without a page number, 0, is taken as
    // the first page.
    const int index = std::max(0, st->pageNumber - 1);
    runPrintJob(o, [&](drawenv& dev, const printerPage& paper) {
        return st->first.boxValid ? printArea(*st, dev, scale, o, paper)
                                  : printPage(*st->design, index, dev, scale, o, paper);
    });
    SetCursor(LoadCursor(0, IDC_ARROW));
    return 0;
}

namespace filebody {

void print(ui::View& view, UINT, int) { filePrint(designStateOf(view)); }

void printCurrent(ui::View& view, UINT, int) { filePrintCurrent(designStateOf(view)); }

}  // namespace filebody
