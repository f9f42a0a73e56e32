// The editors' option dialogs (see optiondlg.h).
#include "editor/dialogs/optiondlg.h"

#include "editor/dialogs/pagesizedlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/ui/dialog.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace dlglayout;
using namespace optionmsg;

namespace {

// Counted in steps of 0.01 inch on an inch page and 0.25 mm on a metric one: 500 / 100 = 5.00 and
// 500 * 25 / 100 = 125.00.
constexpr int sizeLimit = 500;  // grid, text grid and gravity: 5 inches or 125 mm

void setTick(dialog& d, int id, std::uint32_t on) {
    if (on) d.checkItem(id);
    else d.uncheckItem(id);
}

void enableIf(dialog& d, int id, bool on) {
    if (on) d.enableItem(id);
    else d.disableItem(id);
}

// Covers the ids `first` to `last` inclusive. The layouts give these labels the text "mm", so
// initDialog has to call this before the unit shown can be relied on.
void setUnitLabels(dialog& d, int first, int last, char unit) {
    for (int id = first; id <= last; ++id) d.setItemText(id, unit == 'm' ? "mm" : "in");
}

// Reads size field `id`: a parse message (with the typed text) or a value above 500 is reported
// in a box of its own; answers the number of boxes shown.
int readLimitedSize(dialog& d, int id, char unit, std::uint32_t* out) {
    char text[100];
    d.getItemText(id, text, sizeof text);
    int v = 0;
    // A nonzero answer is the id of the message to show. This path returns before `*out` is
    // written, so the caller's value stays as it was.
    if (const int m = parseSize(text, unit, &v)) {
        errorBox((resourceText(static_cast<unsigned>(m)) + text).c_str(), d.window);
        return 1;
    }
    *out = static_cast<std::uint32_t>(v < 0 ? 0 : v);
    // By now `*out` is already written, with a negative size turned into 0, and it keeps a value
    // that is too large. Callers therefore read into a copy of their record and drop that copy
    // when the answer is nonzero.
    if (v > sizeLimit) {
        // The limit as the user types it: 5.00 on an inch page, 125.00 on a metric one.
        char limit[32];
        std::snprintf(limit, sizeof limit, "%.2f", unit == 'i' ? sizeLimit / 100.0 : sizeLimit * 25 / 100.0);
        errorBox((resourceText(valueTooLarge) + limit).c_str(), d.window);
        return 1;
    }
    return 0;
}

// Schematic Display Options controls.
enum : int {
    // The unit labels beside the three size fields have the ids 601-603 and no names here;
    // initDialog passes those numbers to setUnitLabels.
    dsGridOn = 201,
    dsOrthogonal = 203,
    dsStayOnGrid = 204,
    dsRubberband = 206,
    dsCursorXY = 208,
    dsTextStayOnGrid = 209,
    dsSnapToPin = 210,
    dsGridSize = 301,
    dsTextGridSize = 302,
    dsGravity = 303
};
// Symbol Display Options controls.
enum : int {
    // The numbers overlap those of the schematic dialog with other meanings: 206 is the cursor box
    // here but the rubberband box there, and 302 is gravity here but the text grid size there.
    // Keep the `sy` and `ds` names with their own dialog.
    syGridOn = 201,
    sySnapToGrid = 203,
    syStayOnGrid = 205,
    syCursorXY = 206,
    syTextStayOnGrid = 207,
    syGridSpacing = 301,
    syGravity = 302,
    syTextSpacing = 303
};
// Auto-Repeat, Pan & Zoom, Auto Naming, Restricted Operations controls.
enum : int { repEnable = 201, repHorizontal = 301, repVertical = 302 };
enum : int {
    pzFactor = 301,
    pzFit = 302,
    pzAutoPan = 201,
    pzHotZone = 303,
    pzSensitivity = 304,
    pzCoarse = 305,
    pzFine = 306
};
enum : int { lbNaming = 201, lbIncrement = 202, lbStart = 301, lbTemplate = 302 };
enum : int { roConnect = 201, roAppendPage = 202, roUnconnected = 203, roStimulus = 204, roStimulusWarnings = 205 };

// Indexed by radio id minus 101 and parallel to pinTypeLabels, so id 104 is 'k', "Bubble Clock".
// Changing the order of one table without the other would make a radio store the letter of a
// different shape.
const char pinTypeLetters[12] = {'n', 'b', 'c', 'k', 'o', 'i', 'p', 'z', 'r', 't', 's', 'u'};
// The "&" marks the access key of each radio. The first six labels fill the left column of the
// picker and the last six the right one.
const char* const pinTypeLabels[12] = {"&Normal",
                                       "&Bubble",
                                       "&Clock",
                                       "B&ubble Clock",
                                       "ANSI Inverted &Out",
                                       "ANSI Inverted &In",
                                       "ANSI Inverted Cloc&k",
                                       "&Zero Length",
                                       "No&rmal (long)",
                                       "B&ubble (long)",
                                       "C&lock (long)",
                                       "Bubbl&e Clock (long)"};

}  // namespace

// Rounding matters because the subtraction is inexact: 1.15 - 1.0 comes out slightly below 0.15,
// and plain truncation would give 14 instead of 15. Factors below 1 give a negative step.
int zoomDeltaOf(double factor) { return static_cast<int>(std::lround((factor - 1.0) * 100.0)); }
// Undoes zoomDeltaOf only to the whole percent: 1.234 becomes 23, which comes back as 1.23.
double zoomFactorOf(int delta) { return 1.0 + delta / 100.0; }
// Uses the same bounds as the "Fit" field of Pan & Zoom, for values that did not pass through that
// dialog: 30 gives 50, 95 stays, 120 gives 100.
int viewFitPercentOf(int percent) { return percent < 50 ? 50 : percent > 100 ? 100 : percent; }

// ---- Schematic Display Options -----------------------------------------------------------------

mgrDsply::mgrDsply(const schematicDisplayRecord& record, char unit) : dlgMgr(0), record_(record) {
    // The page's unit replaces whatever unit the record carried. initDialog and apply both take it
    // from record_, so sizes are shown and parsed in the same unit.
    record_.unit = static_cast<unsigned char>(unit);
    // The name has to equal that of the layout in optionLayouts, which registerOptionDialogs
    // registers.
    setTemplate("DLGDSPLY");
}

// Fills the controls from record_ only. apply reads them back into the same fields, so a new
// option needs a line in both methods and a cell in the layout.
int mgrDsply::initDialog() {
    const char unit = static_cast<char>(record_.unit);
    setTick(*this, dsGridOn, record_.gridOn);
    setTick(*this, dsOrthogonal, record_.orthogonal);
    setTick(*this, dsStayOnGrid, record_.stayOnGrid);
    setTick(*this, dsRubberband, record_.rubberband);
    setTick(*this, dsCursorXY, record_.cursorXY);
    setTick(*this, dsTextStayOnGrid, record_.textStayOnGrid);
    setTick(*this, dsSnapToPin, record_.snapToPin);
    setItemText(dsGridSize, sizeText(static_cast<int>(record_.gridSize), unit).c_str());
    setItemText(dsTextGridSize, sizeText(static_cast<int>(record_.textGridSize), unit).c_str());
    setItemText(dsGravity, sizeText(static_cast<int>(record_.gravity), unit).c_str());
    setUnitLabels(*this, 601, 603, unit);
    focusItem(dsGridOn);
    return 0;
}

// Answers 1 only for an OK whose fields all pass. Other control ids and a refused OK answer 0 and
// leave record_ unchanged.
int mgrDsply::apply(int id) {
    if (id != IDOK) return 0;
    const char unit = static_cast<char>(record_.unit);
    // Starting from a copy keeps `unit` and `spare`, which have no control, and lets a refused OK
    // throw away the values read so far.
    schematicDisplayRecord r = record_;
    r.gridOn = isItemChecked(dsGridOn) ? 1 : 0;
    r.orthogonal = isItemChecked(dsOrthogonal) ? 1 : 0;
    r.stayOnGrid = isItemChecked(dsStayOnGrid) ? 1 : 0;
    r.rubberband = isItemChecked(dsRubberband) ? 1 : 0;
    r.cursorXY = isItemChecked(dsCursorXY) ? 1 : 0;
    r.textStayOnGrid = isItemChecked(dsTextStayOnGrid) ? 1 : 0;
    r.snapToPin = isItemChecked(dsSnapToPin) ? 1 : 0;
    // Every field is checked and every failure said before the dialog refuses.
    int failures = 0;
    // `value` points into `r`. The test for zero runs only when the read reported nothing, so a
    // field causes at most one box. A negative entry was stored as 0 and is therefore refused here
    // too.
    for (auto [field, value] : {std::pair{dsGridSize, &r.gridSize}, std::pair{dsTextGridSize, &r.textGridSize}}) {
        if (readLimitedSize(*this, field, unit, value)) ++failures;
        else if (*value < 1) {
            errorBox(resourceText(gridSizeZero).c_str(), window);
            ++failures;
        }
    }
    // Gravity has no lower test, unlike the two grid sizes: 0 is accepted, and a negative entry is
    // kept as 0.
    if (readLimitedSize(*this, dsGravity, unit, &r.gravity)) ++failures;
    if (failures) return 0;
    record_ = r;
    return 1;
}

// ---- Symbol Display Options --------------------------------------------------------------------

mgrDisp::mgrDisp(const symbolDisplayRecord& record, char unit) : dlgMgr(0), record_(record) {
    // As in mgrDsply, the unit given by the caller wins over the one in the record.
    record_.unit = static_cast<unsigned char>(unit);
    setTemplate("DLGDISP");
}

int mgrDisp::initDialog() {
    const char unit = static_cast<char>(record_.unit);
    setTick(*this, syGridOn, record_.gridOn);
    setTick(*this, sySnapToGrid, record_.snapToGrid);
    setTick(*this, syStayOnGrid, record_.stayOnGrid);
    setTick(*this, syCursorXY, record_.cursorXY);
    setTick(*this, syTextStayOnGrid, record_.textStayOnGrid);
    setItemText(syGridSpacing, sizeText(static_cast<int>(record_.gridSpacing), unit).c_str());
    setItemText(syGravity, sizeText(static_cast<int>(record_.gravity), unit).c_str());
    setItemText(syTextSpacing, sizeText(static_cast<int>(record_.textSpacing), unit).c_str());
    setUnitLabels(*this, 601, 603, unit);
    focusItem(syGridOn);
    return 0;
}

// Follows mgrDsply::apply: everything is read into a copy, and record_ changes only once all
// checks have passed.
int mgrDisp::apply(int id) {
    if (id != IDOK) return 0;
    const char unit = static_cast<char>(record_.unit);
    symbolDisplayRecord r = record_;
    r.gridOn = isItemChecked(syGridOn) ? 1 : 0;
    r.snapToGrid = isItemChecked(sySnapToGrid) ? 1 : 0;
    r.stayOnGrid = isItemChecked(syStayOnGrid) ? 1 : 0;
    r.cursorXY = isItemChecked(syCursorXY) ? 1 : 0;
    r.textStayOnGrid = isItemChecked(syTextStayOnGrid) ? 1 : 0;
    // The three calls are separate statements, so each runs and reports its own problem even when
    // an earlier one failed; the sum only tells whether to refuse.
    int failures = readLimitedSize(*this, syGridSpacing, unit, &r.gridSpacing);
    failures += readLimitedSize(*this, syGravity, unit, &r.gravity);
    failures += readLimitedSize(*this, syTextSpacing, unit, &r.textSpacing);
    if (failures) return 0;
    // Reached only when all three fields were read without a box. One message serves both
    // spacings, even if both are 0, while a gravity of 0 passes.
    if (r.gridSpacing < 1 || r.textSpacing < 1) {
        errorBox(resourceText(gridSizeZero).c_str(), window);
        return 0;
    }
    record_ = r;
    return 1;
}

// ---- Auto-Repeat -------------------------------------------------------------------------------

mgrRep::mgrRep(const autoRepeatRecord& record, char unit) : dlgMgr(0), record_(record) {
    record_.unit = static_cast<unsigned char>(unit);
    setTemplate("DLGREP");
    // The offsets are the source and the texts are derived from them, so texts already in the
    // incoming record are overwritten. snprintf cuts a long text to the buffer and still ends it
    // with a zero.
    std::snprintf(record_.horizontal, sizeof record_.horizontal, "%s", sizeText(record_.hOffset, unit).c_str());
    std::snprintf(record_.vertical, sizeof record_.vertical, "%s", sizeText(record_.vOffset, unit).c_str());
}

int mgrRep::initDialog() {
    setTick(*this, repEnable, record_.enabled);
    setItemText(repHorizontal, record_.horizontal);
    setItemText(repVertical, record_.vertical);
    setUnitLabels(*this, 601, 602, static_cast<char>(record_.unit));
    focusItem(repEnable);
    return 0;
}

// On success the record holds both forms of each offset: the text exactly as typed and the number
// parsed from it. Either failure leaves both old forms in place.
int mgrRep::apply(int id) {
    if (id != IDOK) return 0;
    autoRepeatRecord r = record_;
    r.enabled = isItemChecked(repEnable) ? 1 : 0;
    getItemText(repHorizontal, r.horizontal, sizeof r.horizontal);
    getItemText(repVertical, r.vertical, sizeof r.vertical);
    int failures = 0;
    // The arrays decay to pointers, so `text` is the buffer inside `r` and `offset` the number
    // that belongs to it. Both pairs are tried before refusing, so two bad entries give two boxes.
    for (auto [text, offset] : {std::pair{r.horizontal, &r.hOffset}, std::pair{r.vertical, &r.vOffset}}) {
        // The parsed number is stored as it comes. The upper limit of readLimitedSize and its
        // change of negatives to 0 do not apply to repeat offsets.
        if (const int m = parseSize(text, static_cast<char>(r.unit), offset)) {
            errorBox((resourceText(static_cast<unsigned>(m)) + text).c_str(), window);
            ++failures;
        }
    }
    if (failures) return 0;
    record_ = r;
    return 1;
}

// ---- Pan & Zoom --------------------------------------------------------------------------------

mgrPanZoom::mgrPanZoom(const panZoomRecord& record) : dlgMgr(0), record_(record) { setTemplate("DLGPANZOOM"); }

int mgrPanZoom::initDialog() {
    char text[64];
    // Two decimals are shown, and apply reads the text back, so OK without an edit stores the
    // rounded factor: 1.234 becomes 1.23. The padding blank of " 1.20" does no harm because sscanf
    // skips it.
    std::snprintf(text, sizeof text, "%5.2f", record_.zoomFactor);
    setItemText(pzFactor, text);
    const std::pair<int, std::int32_t> numbers[] = {{pzFit, record_.zoomFit},
                                                    {pzHotZone, record_.hotZone},
                                                    {pzSensitivity, record_.sensitivity},
                                                    {pzCoarse, record_.coarseDelta},
                                                    {pzFine, record_.fineDelta}};
    for (auto [field, value] : numbers) setItemText(field, std::to_string(value).c_str());
    setTick(*this, pzAutoPan, record_.autoPan);
    // The two auto-pan fields can be edited only while the box is ticked; apply repeats this each
    // time the box is clicked.
    enableIf(*this, pzHotZone, record_.autoPan != 0);
    enableIf(*this, pzSensitivity, record_.autoPan != 0);
    focusItem(pzFactor);
    return 0;
}

// Called for a click on the auto-pan box as well as for OK. The click only switches the two
// dependent fields and answers 0. On OK these fields are still read and range-checked, even when
// they are disabled.
int mgrPanZoom::apply(int id) {
    if (id == pzAutoPan) {
        const bool on = isItemChecked(pzAutoPan) != 0;
        enableIf(*this, pzHotZone, on);
        enableIf(*this, pzSensitivity, on);
        return 0;
    }
    if (id != IDOK) return 0;
    char text[100];
    // Out of range: the question offers the nearer bound; Cancel keeps the dialog open.
    auto ask = [&](const std::string& question) {
        return confirmOkCancel("Pan & Zoom", question.c_str(), window) == IDOK;
    };
    // Bounds the user agrees to go into this copy and are not written back to the controls. If a
    // later question is cancelled, the earlier ones are asked again at the next OK.
    panZoomRecord r = record_;
    getItemText(pzFactor, text, sizeof text);
    double factor = 0;
    // Text that is no number, an infinity or a NaN counts as 0, so it leads to the question
    // offering 1. Without the isfinite test a NaN would pass, since both comparisons below are
    // false for it. Trailing text is ignored: "1.5x" reads as 1.5.
    if (std::sscanf(text, "%lg", &factor) != 1 || !std::isfinite(factor)) factor = 0;
    if (factor < 1.0 || factor > 20.0) {
        // An entry of 25 asks "Zoom factor = 25, should be 1 - 20, setting to 20.", and OK then
        // stores 20.
        const double bound = factor < 1.0 ? 1.0 : 20.0;
        char question[512];
        // The format comes from the string table, so these arguments must match its placeholders
        // in order and type: one %s, then four %g.
        std::snprintf(question, sizeof question, resourceText(clampFactor).c_str(),
                      resourceText(firstPanZoomLabel).c_str(), factor, 1.0, 20.0, bound);
        if (!ask(question)) return 0;
        factor = bound;
    }
    r.zoomFactor = factor;
    struct numberField {
        int id;
        std::int32_t* value;
        int low, high;
    };
    // The order matters twice: the index picks the field's name from the string table, and the
    // coarse step must be settled before the fine step takes it as its upper bound.
    numberField fields[] = {{pzFit, &r.zoomFit, 50, 100},
                            {pzHotZone, &r.hotZone, 0, 5},
                            {pzSensitivity, &r.sensitivity, 0, 5000},
                            {pzCoarse, &r.coarseDelta, 1, 100},
                            {pzFine, &r.fineDelta, 1, 100}};
    for (int i = 0; i < 5; ++i) {
        numberField& f = fields[i];
        // The coarse value is the one already clamped, so it is at least 1 and the range 1 to
        // `high` is never empty. With a coarse step of 5, a fine step of 10 leads to an offer of
        // 5.
        if (f.id == pzFine) f.high = r.coarseDelta;  // the fine step is never above the coarse one
        getItemText(f.id, text, sizeof text);
        int v = typedInteger(text);
        if (v < f.low || v > f.high) {
            const int bound = v < f.low ? f.low : f.high;
            char question[512];
            // The factor uses the first label, so entry `i` uses the one `i` + 1 further on: the
            // coarse step has `i` = 3 and takes firstPanZoomLabel + 4, "Coarse pan delta".
            std::snprintf(question, sizeof question, resourceText(clampNumber).c_str(),
                          resourceText(firstPanZoomLabel + 1 + static_cast<unsigned>(i)).c_str(), v, f.low, f.high,
                          bound);
            if (!ask(question)) return 0;
            v = bound;
        }
        *f.value = v;
    }
    record_ = r;
    return 1;
}

// ---- Auto Naming -------------------------------------------------------------------------------

mgrLabel::mgrLabel() : mgrLabel(autoNamingRecord{}) {}

mgrLabel::mgrLabel(const autoNamingRecord& record) : dlgMgr(0), record_(record) {
    // Forces an end to the text in case the record's buffer is full, since initDialog passes it on
    // as a C string. At most 99 characters remain.
    record_.labelTemplate[sizeof record_.labelTemplate - 1] = 0;
    setTemplate("DLGLABEL");
}

int mgrLabel::initDialog() {
    setTick(*this, lbNaming, record_.autoNaming);
    setTick(*this, lbIncrement, record_.autoIncrement);
    setItemText(lbStart, std::to_string(record_.startNumber).c_str());
    setItemText(lbTemplate, record_.labelTemplate);
    focusItem(IDCANCEL);
    return 0;
}

// Unlike the dialogs that work on a local copy, this one writes straight into record_, on a click
// of the naming box and on OK before the start number is checked. Take record() over only after
// apply has answered 1.
int mgrLabel::apply(int id) {
    if (id == lbNaming) {
        record_.autoNaming = isItemChecked(lbNaming) ? 1 : 0;
        return 0;
    }
    if (id != IDOK) return 0;
    record_.autoNaming = isItemChecked(lbNaming) ? 1 : 0;
    record_.autoIncrement = isItemChecked(lbIncrement) ? 1 : 0;
    getItemText(lbTemplate, record_.labelTemplate, sizeof record_.labelTemplate);
    char text[100];
    getItemText(lbStart, text, sizeof text);
    const int start = typedInteger(text);
    // Zero and negative numbers are refused, and the focus returns to the field. startNumber keeps
    // its old value then, because it is assigned only below this test.
    if (start < 1) {
        errorBox(resourceText(pagesizemsg::mustBePositive).c_str(), window);
        focusItem(lbStart);
        return 0;
    }
    record_.startNumber = start;
    return 1;
}

// ---- Restricted Operations ---------------------------------------------------------------------

mgrRestrictedOps::mgrRestrictedOps(const restrictedOpsRecord& record) : dlgMgr(0), record_(record) {
    setTemplate("DLGRSOP");
}

int mgrRestrictedOps::initDialog() {
    setTick(*this, roConnect, record_.wireLabelConnectivity);
    setTick(*this, roAppendPage, record_.appendPageNumber);
    setTick(*this, roUnconnected, record_.unconnectedPinWarnings);
    setTick(*this, roStimulus, record_.autoStimulus);
    setTick(*this, roStimulusWarnings, record_.noStimulusWarnings);
    // Each dependent box is usable only while the option above it is on. The ticks themselves are
    // set from the record whether or not the box is enabled.
    enableIf(*this, roAppendPage, record_.wireLabelConnectivity != 0);
    enableIf(*this, roStimulusWarnings, record_.autoStimulus != 0);
    focusItem(IDOK);
    return 0;
}

// Clicks on the two leading boxes adjust their dependent boxes and answer 0; the record is written
// only on an OK that goes through.
int mgrRestrictedOps::apply(int id) {
    if (id == roConnect) {
        // Only the enabled state follows the click; the tick of the page-number box stays as the
        // user left it.
        enableIf(*this, roAppendPage, isItemChecked(roConnect) != 0);
        return 0;
    }
    if (id == roStimulus) {
        const bool on = isItemChecked(roStimulus) != 0;
        enableIf(*this, roStimulusWarnings, on);
        // Here the dependent tick follows as well: turning the stimulus option on ticks the second
        // box and turning it off clears it, replacing an earlier choice.
        setTick(*this, roStimulusWarnings, on);
        return 0;
    }
    if (id != IDOK) return 0;
    // The question appears only when the page-number box is ticked, and it comes before the first
    // store, so any answer but OK leaves the whole record as it was.
    if (isItemChecked(roAppendPage) &&
        confirmOkCancel("Restricted Operations", resourceText(appendPageNumberWarning).c_str(), window) != IDOK)
        return 0;
    record_.wireLabelConnectivity = isItemChecked(roConnect) ? 1 : 0;
    record_.appendPageNumber = isItemChecked(roAppendPage) ? 1 : 0;
    record_.unconnectedPinWarnings = isItemChecked(roUnconnected) ? 1 : 0;
    record_.autoStimulus = isItemChecked(roStimulus) ? 1 : 0;
    record_.noStimulusWarnings = isItemChecked(roStimulusWarnings) ? 1 : 0;
    return 1;
}

// ---- Pin Type ----------------------------------------------------------------------------------

char mgrPinType::letterOfRadio(int id) { return id >= 101 && id <= 112 ? pinTypeLetters[id - 101] : 0; }

mgrPinType::mgrPinType(char letter) : dlgMgr(0), letter_(letter) { setTemplate("DLGPINTP"); }

int mgrPinType::initDialog() {
    // Starts at the first radio, "Normal", which stays chosen when the letter is not in the table.
    // For 'k' the loop ends with 104. letter_ is not changed here, only by a later click.
    int ticked = 101;
    for (int id = 101; id <= 112; ++id)
        if (letterOfRadio(id) == letter_) ticked = id;
    checkItem(ticked);
    focusItem(ticked);
    return 0;
}

int mgrPinType::apply(int id) {
    // A click on a radio stores its letter at once, so OK has nothing left to read. Every entry of
    // the table is nonzero, which lets 0 stand for "not a radio" and pass on to the OK test.
    if (const char c = letterOfRadio(id)) {
        letter_ = c;
        return 0;
    }
    return id == IDOK ? 1 : 0;
}

// ---- Pin/port mismatch -------------------------------------------------------------------------

mgrChkSch::mgrChkSch(std::vector<std::string> visible, std::vector<std::string> hidden,
                     std::vector<std::string> interface, std::vector<std::string> global, std::string symbol)
    : dlgMgr(0),
      lists_{std::move(visible), std::move(hidden), std::move(interface), std::move(global)},
      symbol_(std::move(symbol)) {
    // lists_ was filled in the order visible, hidden, interface, global. initDialog relies on that
    // order when it matches the lists to list boxes.
    setTemplate("DLGCHKSCH");
}

int mgrChkSch::initDialog() {
    // Replaces the layout's fixed title with one that ends in the symbol's name.
    setTitle((resourceText(mismatchCaption) + " " + symbol_).c_str());
    // List `i` goes to the box with id 401 + `i`, so the hidden pins (1) land in 402 and the
    // global ports (3) in 404. The columns in the layout must keep the same order.
    for (int i = 0; i < 4; ++i)
        for (const std::string& name : lists_[i]) listAddString(401 + i, name.c_str());
    return 0;
}

// ---- Layouts -----------------------------------------------------------------------------------

std::vector<dialogLayout> optionLayouts() {
    // Shared by the layouts below except the mismatch report, which has a lone OK because it
    // returns no choice.
    const std::vector<cell> okCancel = {defButton("OK", IDOK), button("Cancel", IDCANCEL)};
    std::vector<dialogLayout> all;
    // Every entry starts with the name its class passes to setTemplate, followed by title, rows
    // and buttons. The cells use the same id constants as initDialog and apply, which ties the
    // three together.
    all.push_back({"DLGDSPLY",
                   "Display Options",
                   {{check("&Grid On", dsGridOn), check("&Orthogonal", dsOrthogonal).over(2)},
                    {check("S&tay-on-Grid", dsStayOnGrid), check("&Rubberband", dsRubberband).over(2)},
                    {check("&Cursor X and Y", dsCursorXY), check("S&nap-to-Pin", dsSnapToPin).over(2)},
                    {label("Grid Si&ze:"), field(dsGridSize, 8), label("mm", 601)},
                    {group("Text Grid", {{check("Sta&y-on-Grid", dsTextStayOnGrid).over(3)},
                                         {label("Gri&d Size:"), field(dsTextGridSize, 8), label("mm", 602)}})
                         .over(3)},
                    {label("Gra&vity:"), field(dsGravity, 8), label("mm", 603)}},
                   okCancel});
    // Has the same title as the schematic dialog, so only the template name tells the two apart.
    all.push_back({"DLGDISP",
                   "Display Options",
                   {{check("&Grid On", syGridOn), check("S&nap-to-Grid", sySnapToGrid).over(2)},
                    {check("Stay-&on-Grid", syStayOnGrid), check("Cursor &X and Y", syCursorXY).over(2)},
                    {label("Grid Spa&cing:"), field(syGridSpacing, 8), label("mm", 601)},
                    {label("Gra&vity:"), field(syGravity, 8), label("mm", 602)},
                    {check("Te&xt Stay-On-Grid", syTextStayOnGrid).over(3)},
                    {label("Spac&ing:"), field(syTextSpacing, 8), label("mm", 603)}},
                   okCancel});
    all.push_back({"DLGREP",
                   "Auto-Repeat",
                   {{check("&Enable Auto-Repeat", repEnable).over(3)},
                    {label("&Horizontal Offset:"), field(repHorizontal, 8), label("mm", 601)},
                    {label("&Vertical Offset:"), field(repVertical, 8), label("mm", 602)}},
                   okCancel});
    // The number fields appear in the order in which apply checks them, so its questions run from
    // the top of the dialog to the bottom.
    all.push_back({"DLGPANZOOM",
                   "Pan & Zoom",
                   {{group("Zoom", {{label("Scale Factor"), number(pzFactor, 6), gap()},
                                    {label("Fit"), number(pzFit, 6), label("%")}})},
                    {group("Auto Pan", {{check("Enable", pzAutoPan).over(3)},
                                        {label("Hot Zone Size"), number(pzHotZone, 6), label("%")},
                                        {label("Sensitivity"), number(pzSensitivity, 6), label("ms")}})},
                    {group("Pan", {{label("Coarse Delta"), number(pzCoarse, 6), label("%")},
                                   {label("Fine Delta"), number(pzFine, 6), label("%")}})}},
                   okCancel});
    all.push_back({"DLGLABEL",
                   "Auto Naming",
                   {{group("Reference Designators", {{check("&Enable Auto-Naming", lbNaming).over(2)},
                                                     {label("&Starting Designator No:"), number(lbStart, 8)}})},
                    {group("Wire/Port Labels", {{check("Enable &Auto-Increment", lbIncrement).over(2)},
                                                {label("Label &Template:"), field(lbTemplate, 16)}})}},
                   okCancel});
    // The plain labels inside the stimulus group carry on the text of the check box above them, so
    // each box and its label have to stay together.
    all.push_back({"DLGRSOP",
                   "Restricted Operations",
                   {{group("Netlisting Options", {{check("&Connectivity via wire labels", roConnect)},
                                                  {check("Append &Page number to wire labels", roAppendPage)}})},
                    {group("ERC Options", {{check("&Show unconnected pin warnings", roUnconnected)}})},
                    {group("Stimulus Options",
                           {{check("&Automatically generate digital stimulus for top level", roStimulus)},
                            {label("      input/bidirectional interface ports")},
                            {check("Show &Warnings for top level input/bidirectional interface", roStimulusWarnings)},
                            {label("      ports without a stimulus defined")}})}},
                   okCancel});
    // Ids run down the left column (101-106) and then down the right (107-112). Row 0 pairs 101,
    // "Normal", with 107, "ANSI Inverted Clock". Each label's index must remain its id minus 101,
    // as letterOfRadio expects.
    std::vector<row> pinRows;
    for (int i = 0; i < 6; ++i)
        pinRows.push_back({radio(pinTypeLabels[i], 101 + i, i == 0), radio(pinTypeLabels[i + 6], 107 + i)});
    all.push_back({"DLGPINTP", "Pin Type", pinRows, okCancel});
    // The two headings split the lists into halves: 401 and 402 hold pins without ports, 403 and
    // 404 ports without pins.
    all.push_back({"DLGCHKSCH",
                   "Pin/port mismatch:",
                   {{label("Pins in symbol, ").over(2), label("Ports in schematic").over(2)},
                    {label("but no ports in schematic").over(2), label("but no pins on symbol").over(2)},
                    {label("Visible"), label("Hidden"), label("Interface"), label("Global")},
                    {list(401, 14, 10), list(402, 14, 10), list(403, 14, 10), list(404, 14, 10)}},
                   {defButton("OK", IDOK)},
                   buttonPlace::below});
    return all;
}

// Has to run before one of these dialogs is opened, because they find their layouts by name and
// their messages by id. The message for a start number below 1 is not among the strings here; it
// belongs to the page size dialogs.
void registerOptionDialogs(HINSTANCE instance) {
    // The two clamp texts are used as printf formats by mgrPanZoom::apply, so a change to their
    // placeholders needs the same change in its arguments. The six labels from firstPanZoomLabel
    // on must stay in the order in which that method checks its fields.
    ui::registerStrings({{gridSizeZero, "Please enter a grid size greater than 0"},
                         {valueTooLarge, "You must limit your entries to values no greater than "},
                         {clampFactor, "%s = %g,\r\n should be %g - %g,\r\n setting to %g."},
                         {clampNumber, "%s = %d,\r\n should be %d - %d,\r\n setting to %d."},
                         {firstPanZoomLabel, "Zoom factor"},
                         {firstPanZoomLabel + 1, "Zoom fit"},
                         {firstPanZoomLabel + 2, "Auto pan hot zone"},
                         {firstPanZoomLabel + 3, "Auto pan sensitivity"},
                         {firstPanZoomLabel + 4, "Coarse pan delta"},
                         {firstPanZoomLabel + 5, "Fine pan delta"},
                         {mismatchCaption, "Pin/port mismatch:"},
                         {appendPageNumberWarning,
                          "Appending page numbers to wire labels is provided for compatibility with translated "
                          "designs only. Do not use it for designs that are to be simulated.\r\nContinue?"}},
                        instance);
    for (const dialogLayout& l : optionLayouts()) registerLayout(l, instance);
}
