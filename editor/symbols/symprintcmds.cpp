/*
 * Runs the symbol editor's print and DXF export from the user's choice to the finished output.
 * Both commands fill a choice, hand it to the installed dialogs, and turn the selection bits into
 * loaded symbols by walking the library index. Printing then stores the changed settings, opens a
 * printer device and prints symbol by symbol, either at a fixed zoom or fitted to the page. Export
 * asks for a path and writes the symbols to one file. Selection bits are numbered by index order,
 * so the index must not change between the dialog and the walk.
 */
#include "editor/symbols/symprintcmds.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/draw/devices/printer.h"
#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symedit.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/symstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/commdlg.h"
#include "runtime/decimaltext.h"

using namespace symprintcmd;

namespace {

symOutputDialogs defaultDialogs;
symOutputDialogs* installed = nullptr;

HWND ownerOf(const symState* st) { return st && st->window ? st->window->window : 0; }

// Counts by walking the index in the same order as chosenSymbols, so the count sizes a selection
// in which bit i is the i-th entry.
int entryCount(symlib* lib) {
    int n = 0, cursor = 0;
    for (indexlib* e = lib->index().first(cursor); e; e = lib->index().next(cursor)) ++n;
    return n;
}

double number(const std::string& text) { return text.empty() ? 0.0 : strToDouble(text.c_str()); }

// The symbols the entries of the choice name, each read on first use; a symbol that cannot be read
// is reported and left out.
std::vector<libsymdef*> chosenSymbols(symState* st, const std::vector<unsigned char>& bits) {
    std::vector<libsymdef*> out;
    symlib* lib = st->library.get();
    int i = 0, cursor = 0;
    for (indexlib* e = lib->index().first(cursor); e; e = lib->index().next(cursor), ++i) {
        // The loop header advances i together with the entry, so skipped and unreadable entries
        // still use up their bit number.
        if (!symEntryChosen(bits, i)) continue;
        int error = 0;
        libsymdef* s = lib->loadEntry(e, &error);
        if (!s) {
            errorBox(("Error " + std::to_string(error) + " reading symbol " + e->name).c_str(), ownerOf(st));
            continue;
        }
        out.push_back(s);
    }
    return out;
}

// A margin the user changed in the dialog is kept; one left as offered (the default of an empty
// item among them) is not written.
void storeIfChanged(cfgstr& item, const std::string& offered, const std::string& now) {
    if (::strcasecmp(offered.c_str(), now.c_str()) != 0) item.assign(now.c_str());
}

// The printer's view at the zoom, in hundredths of an inch.
void applyZoom(drawenv& dev, int zoom) {
    dev.setUnits('i', 10);
    int wmm = 0, hmm = 0;
    dev.getDeviceSize(&wmm, &hmm);
    // Converts millimetres to hundredths of an inch, 210 becoming 826. A device that reports no
    // size keeps the page size it has.
    if (wmm > 0 && hmm > 0) dev.setPageSize(wmm * 1000 / 254, hmm * 1000 / 254);
    // symFitZoom can return 0 or -1 for content far larger than the page, hence the lower bound.
    dev.zoom = std::max(1, zoom);
    dev.zoomBy(0, nullptr);
}

// A device other than grWPrint never counts as cancelled, so the print functions also run on other
// drawenv types.
bool cancelled(drawenv& dev) {
    auto* printer = dynamic_cast<grWPrint*>(&dev);
    return printer && printer->cancelled();
}

// Offers the library's file name without folder and extension as the initial name. An empty result
// means that no file was chosen.
std::string chooseExportFile(const symState* st) {
    std::string initial;
    if (st->library && !st->library->fileName().empty())
        initial = std::filesystem::path(st->library->fileName()).stem().string();
    std::vector<char> buffer(4096, '\0');
    // Copying at most size - 1 characters leaves the final zero of the buffer in place as
    // terminator.
    initial.copy(buffer.data(), buffer.size() - 1);
    const std::string filter = symFilterPairs(exportFilter);
    OPENFILENAME ofn;
    ofn.hwndOwner = ownerOf(st);
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    // lpstrDefExt takes the extension without its dot, so the first character is skipped.
    ofn.lpstrDefExt = exportExtension + 1;
    ofn.lpstrTitle = exportTitle;
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
    return GetSaveFileName(&ofn) ? std::string(buffer.data()) : std::string();
}

}  // namespace

// Entry 10 is bit 2 of byte 1. Negative entries and those past the end of the bits read as not
// chosen, so a short or empty selection is valid.
bool symEntryChosen(const std::vector<unsigned char>& bits, int entry) {
    const std::size_t byte = static_cast<std::size_t>(entry) / 8;
    return entry >= 0 && byte < bits.size() && (bits[byte] >> (entry % 8)) & 1;
}

// Grows the selection with zero bytes as needed; choosing an entry twice changes nothing, and a
// negative entry is ignored.
void symChooseEntry(std::vector<unsigned char>& bits, int entry) {
    if (entry < 0) return;
    const std::size_t byte = static_cast<std::size_t>(entry) / 8;
    if (bits.size() <= byte) bits.resize(byte + 1, 0);
    bits[byte] = static_cast<unsigned char>(bits[byte] | (1u << (entry % 8)));
}

// 0 means cancelled to both commands, so nothing is printed or exported until other dialogs are
// installed.
int symOutputDialogs::print(symState*, symlib*, symPrintChoice*) { return 0; }
int symOutputDialogs::exportSymbols(symState*, symlib*, symExportChoice*) { return 0; }

symOutputDialogs& theSymOutputDialogs() { return installed ? *installed : defaultDialogs; }

// Only the pointer is kept: the caller still owns the dialogs and must keep them alive until they
// are replaced.
symOutputDialogs* setSymOutputDialogs(symOutputDialogs* dialogs) {
    symOutputDialogs* before = installed;
    installed = dialogs;
    return before;
}

// ---- printing ---------------------------------------------------------------------------------------

symPrintChoice symPrintChoiceFromSettings(const symlib* lib, const std::string& printer) {
    symPrintChoice c;
    // One bit per entry rounded up to whole bytes, so 9 entries take 2 bytes; nothing is chosen at
    // first. The cast is there because entryCount takes a non-const library.
    if (lib) c.selection.assign(static_cast<std::size_t>(entryCount(const_cast<symlib*>(lib)) + 7) / 8, 0);
    c.scaleType = cfg_symPrtscaletype.value;
    c.orientation = cfg_symPrtorient.value;
    c.zoom = std::to_string(cfg_symPrtscalefactor.value);
    // The order left, top, right, bottom is relied on by symPrintOne, which adds 0 to 2 and 1 to
    // 3, and by symPrintSymbols when it writes the margins back.
    const cfgstr* items[4] = {&cfg_symPrtmargleft, &cfg_symPrtmargtop, &cfg_symPrtmargright, &cfg_symPrtmargbottom};
    for (int i = 0; i < 4; ++i) c.margins[i] = items[i]->value[0] ? items[i]->value : defaultMargin;
    c.printer = printer;
    return c;
}

int symPrintOne(drawenv& dev, libsymdef& symbol, const symPrintChoice& choice, const symPageMetrics& page) {
    const symbolContent& f = choice.content;
    // The data sheet is built here so that the extent can be measured with the chosen content, and
    // is cleared again before printing starts.
    symbol.buildDataSheet(f.image != 0, f.data != 0, f.attributes != 0, f.pins != 0, true);
    int w = 0, h = 0;
    symContentExtent(symbol, f, &w, &h);
    symbol.clearDataSheet(10);
    // The border is added before zoom and shares are worked out, so both allow for it.
    w += 20;
    h += 30;
    int shareX = 100, shareY = 100;
    // Type 2 prints at the user's zoom, where shares below 100 spread the symbol over several
    // pages. Any other type fits the symbol and leaves the shares at 100, for which symTiles gives
    // a single page.
    if (choice.scaleType == 2) {
        const int zoom = std::max(1, std::atoi(choice.zoom.c_str()));
        applyZoom(dev, zoom);
        symPageShares(zoom, w, h, page, &shareX, &shareY);
    } else {
        // Margins are typed in inches and passed on in hundredths: 0.5 left and 0.25 right make
        // 75. An empty text counts as 0.
        const int mx = static_cast<int>((number(choice.margins[0]) + number(choice.margins[2])) * 100);
        const int my = static_cast<int>((number(choice.margins[1]) + number(choice.margins[3])) * 100);
        applyZoom(dev, symFitZoom(w, h, mx, my, page));
    }
    if (cancelled(dev)) return 0;
    return symPrintPages(dev, symbol, f, shareX, shareY);
}

// Returns 0 once a symbol's printing returns 0 or the job is cancelled, which skips the remaining
// symbols. Having nothing to print counts as success. The chosen symbols are all loaded before the
// first one is printed.
int symPrintSelected(symState* st, drawenv& dev, const symPrintChoice& choice, const symPageMetrics& page) {
    if (!st) return 1;
    if (choice.currentOnly) return st->symbol ? symPrintOne(dev, *st->symbol, choice, page) : 1;
    if (!st->library) return 1;
    for (libsymdef* s : chosenSymbols(st, choice.selection)) {
        if (!symPrintOne(dev, *s, choice, page) || cancelled(dev)) return 0;
    }
    return 1;
}

int symPrintSymbols(symState* st) {
    if (!st) return 0;
    gdiPrinterSettings* settings = thePrinterSettings();
    if (!settings) settings = installPrinterSettings(ownerOf(st));
    if (!settings || !settings->loadDefault()) return 0;
    symPrintChoice choice =
        symPrintChoiceFromSettings(st->library.get(), settings->deviceName + " on " + settings->portName);
    // Kept from before the dialog, so that the margins can be compared with what the user was
    // shown.
    const symPrintChoice offered = choice;
    if (!theSymOutputDialogs().print(st, st->library.get(), &choice)) return 0;
    symWaitCursor busy;
    // The zoom is stored only when it was used; a fitted print leaves the configured factor alone.
    if (choice.scaleType == 2) {
        const int zoom = std::atoi(choice.zoom.c_str());
        if (zoom != cfg_symPrtscalefactor.value) cfg_symPrtscalefactor.setValue(zoom);
    }
    if (choice.scaleType != cfg_symPrtscaletype.value) cfg_symPrtscaletype.setValue(choice.scaleType);
    settings->setOrientation(choice.orientation == 2 ? 0 : 1, 0);
    if (choice.orientation != cfg_symPrtorient.value) cfg_symPrtorient.setValue(choice.orientation);
    settings->loadDefault();
    cfgstr* items[4] = {&cfg_symPrtmargleft, &cfg_symPrtmargtop, &cfg_symPrtmargright, &cfg_symPrtmargbottom};
    for (int i = 0; i < 4; ++i) storeIfChanged(*items[i], offered.margins[i], choice.margins[i]);

    // Read only after the orientation was set and the settings loaded again, since fitting and
    // shares depend on these sizes.
    const symPageMetrics page{static_cast<double>(settings->pageWidthMM), static_cast<double>(settings->pageHeightMM),
                              static_cast<int>(settings->pageWidth(0)), static_cast<int>(settings->pageHeight(0))};
    {
        grWPrint dev;
        dev.setPageOffset(number(choice.margins[0]) * 100, number(choice.margins[1]) * 100, 0);
        // The device lives only in this block, so the previous one must be current again before it
        // ends; otherwise the current device would point to a destroyed object. The flag and the
        // device are restored even when beginDraw fails.
        drawenv* previous = setCurrentDevice(&dev);
        setPrintingUnderway(1);
        if (dev.beginDraw(0, nullptr, nullptr)) {
            symPrintSelected(st, dev, choice, page);
            dev.endDraw(0, nullptr);  // a cancelled job is abandoned by the device
        }
        setPrintingUnderway(0);
        setCurrentDevice(previous);
    }
    symShowAnew(st);
    return 0;
}

// ---- export -----------------------------------------------------------------------------------------

int symExportDxf(symState* st) {
    if (!st || !st->library) return 0;
    symLibraryHost& host = theSymLibraryHost();
    host.showStatus(exportingText);
    symExportChoice choice;
    choice.selection.assign(static_cast<std::size_t>(entryCount(st->library.get()) + 7) / 8, 0);
    if (!theSymOutputDialogs().exportSymbols(st, st->library.get(), &choice)) {
        host.showStatus("");
        return 0;
    }
    std::vector<libsymdef*> symbols;
    if (choice.currentOnly) {
        if (st->symbol) symbols.push_back(st->symbol);
    } else {
        symbols = chosenSymbols(st, choice.selection);
    }
    // Covers a missing current symbol, an empty selection and entries that all failed to load,
    // before the user is asked for a file.
    if (symbols.empty()) {
        host.showStatus("");
        return 0;
    }
    const std::string path = chooseExportFile(st);
    if (path.empty()) {
        host.showStatus("");
        return 0;
    }
    int rc = 0;
    {
        // The block ends the wait cursor before an error box can appear.
        symWaitCursor busy;
        rc = symWriteDxf(path, symbols, choice.content);
    }
    symShowAnew(st);
    if (rc != 0) {
        host.showStatus("");
        // 805 selects the message for a file that cannot be opened; any other nonzero result is
        // reported as a write failure.
        errorBox(((rc == 805 ? cannotOpenText : cannotWriteText) + path).c_str(), ownerOf(st));
        return 0;
    }
    host.showStatus(exportCompleteText);
    return 1;
}
