// The Page Size and Page Settings dialogs (see pagesizedlg.h).
#include "editor/dialogs/pagesizedlg.h"

#include "editor/document/dimension.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/nameutil.h"
#include "editor/model/page.h"
#include "editor/model/sheets.h"
#include "editor/model/zborder.h"
#include "platform/ui/dialog.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace dlglayout;
using namespace pagesizemsg;

namespace {

// Page Size controls.
constexpr int firstInchRadio = 101, userInchRadio = 106, firstMetricRadio = 107, userMetricRadio = 112;
// Some ids return in the Page Settings set below: 301 is horizField here and widthField there.
// They do not clash, because each set belongs to its own dialog.
constexpr int horizField = 301, vertField = 302, horizUnit = 601, vertUnit = 602;
// Page Settings controls.
constexpr int rowCombo = 401, widthField = 301, heightField = 302, pinToPinField = 303;
constexpr int hZonesField = 304, hMarginField = 305, vZonesField = 306, vMarginField = 307;
constexpr int outlineRadio = 101, zonedRadio = 102, roundedCheck = 201;
constexpr int hLetters = 103, hNumbers = 104, hAscending = 105, hDescending = 106;
constexpr int vLetters = 107, vNumbers = 108, vAscending = 109, vDescending = 110;
// The unit labels must keep consecutive ids, since showRow writes the unit to every id from the
// first to the last.
constexpr int firstUnitLabel = 601, lastUnitLabel = 605;

// Each limit is in the unit its sizes are stored in: 7500 hundredths of an inch and 1905 whole
// millimetres. Both are the same length, as 75 x 25.4 = 1905.
constexpr int inchPageLimit = 7500, metricPageLimit = 1905;

// The order is shared with rowLetters, the rows of pageSizeTable and the entries of the combo box,
// so a change here must be made there too. Rows 0 to 5 are in inches, 6 to 11 in millimetres.
const char* const rowNames[12] = {"A",  "B",  "C",  "D",  "E",  "User-defined (inches)",
                                  "A4", "A3", "A2", "A1", "A0", "User-defined (mm)"};
// Upper case stands for inch sizes, lower case for metric ones, X and x for the user-defined
// sizes. The Page Size radio ids follow the same order, so an id less 101 is the index here.
const char rowLetters[12] = {'A', 'B', 'C', 'D', 'E', 'X', 'a', 'b', 'c', 'd', 'e', 'x'};

// Strips blanks and tabs at both ends; text of nothing else gives an empty string, which is how
// readDimension recognizes a blank field.
std::string trimmed(const char* text) {
    std::string s = text;
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool isUserRow(const pageSizeEntry& e) { return e.letter == 'X' || e.letter == 'x'; }

}  // namespace

// A metric page size is stored in whole millimetres and printed as it is, so 297 gives "297". Inch
// values, and metric values that are not page sizes, such as the pin-to-pin spacing, go through
// gridValueText.
std::string sizeText(int value, char unit, bool metricPage) {
    if (metricPage && unit != 'i') return std::to_string(value);
    char out[32];
    return gridValueText(value, unit, out, sizeof out);
}

// Text without leading digits gives 0, and trailing text is ignored: "297 mm" gives 297. Values
// beyond the range of int are clamped to its ends, so a huge entry fails the limit checks and does
// not wrap.
int typedInteger(const char* text) {
    const long long v = std::strtoll(text, nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

std::string resourceText(unsigned id) {
    char buffer[256];
    return loadResString(id, buffer, sizeof buffer);
}

// Returns 0 when the text was accepted, otherwise the number of the message to show.
int parseSize(const char* text, char unit, int* value) { return parseDimension(text, unit, value); }

// ---- Page Size ---------------------------------------------------------------------------------

char mgrSize::letterOfRadio(int id) {
    // 0 marks an id outside the radio range. Id 108 has index 7 and gives 'b', the A3 row.
    if (id < firstInchRadio || id > userMetricRadio) return 0;
    return rowLetters[id - firstInchRadio];
}

char mgrSize::unitOfRadio(int id) {
    if (id < firstInchRadio || id > userMetricRadio) return 0;
    return id < firstMetricRadio ? 'i' : 'm';
}

mgrSize::mgrSize(const pageSizeRecord& record) : dlgMgr(0), record_(record) { setTemplate("DLGSIZE"); }

int mgrSize::initDialog() {
    // If no radio matches the record's letter, the first size is ticked, so the dialog does not
    // open without a choice.
    int ticked = firstInchRadio;
    for (int id = firstInchRadio; id <= userMetricRadio; ++id)
        if (static_cast<std::uint32_t>(letterOfRadio(id)) == record_.letter) ticked = id;
    checkItem(ticked);
    const char* unitText = record_.unit == 'm' ? "mm" : "in";
    setItemText(horizUnit, unitText);
    setItemText(vertUnit, unitText);
    // Only a user-defined size shows its numbers and can be edited; for a fixed size both fields
    // are disabled.
    if (record_.letter == 'X' || record_.letter == 'x') {
        const bool inches = record_.letter == 'X';
        setItemText(horizField, sizeText(static_cast<int>(record_.width), inches ? 'i' : 'm', true).c_str());
        setItemText(vertField, sizeText(static_cast<int>(record_.height), inches ? 'i' : 'm', true).c_str());
        enableItem(horizField);
        enableItem(vertField);
    } else {
        disableItem(horizField);
        disableItem(vertField);
    }
    focusItem(ticked);
    return 0;
}

// Returns 1 with the size in value, or 0 after showing a message and moving the focus to the field
// at fault. value may already have been changed by a refused entry, so apply passes local
// variables and not the record's members.
int mgrSize::readDimension(int id, char unit, int* value) {
    char text[100];
    getItemText(id, text, sizeof text);
    auto refuse = [&](unsigned message, const char* append) {
        errorBox((resourceText(message) + (append ? append : "")).c_str(), window);
        focusItem(id);
        return 0;
    };
    if (trimmed(text).empty()) return refuse(noDimensions, nullptr);
    if (unit == 'i') {
        // The message for a bad inch value ends in a colon, so the typed text is appended to it.
        if (const int m = parseSize(text, 'i', value)) return refuse(static_cast<unsigned>(m), text);
    } else {
        *value = typedInteger(text);
    }
    if (*value < 1) return refuse(mustBePositive, nullptr);
    // The limit itself is allowed: 7500 passes for inches and 7501 is refused.
    if (*value > (unit == 'i' ? inchPageLimit : metricPageLimit)) return refuse(pageTooLarge, nullptr);
    return 1;
}

// Serves two kinds of id: a size radio adjusts the fields and returns 0, and OK checks the choice
// and stores it. The dialog then holds the new size in its own copy of the record.
int mgrSize::apply(int id) {
    if (id >= firstInchRadio && id <= userMetricRadio) {
        if (id == userInchRadio || id == userMetricRadio) {
            enableItem(horizField);
            enableItem(vertField);
            const char* unitText = id == userMetricRadio ? "mm" : "in";
            setItemText(horizUnit, unitText);
            setItemText(vertUnit, unitText);
        } else {
            disableItem(horizField);
            disableItem(vertField);
        }
        return 0;
    }
    if (id != IDOK) return 0;
    int ticked = 0;
    for (int r = firstInchRadio; r <= userMetricRadio && !ticked; ++r)
        if (isItemChecked(r)) ticked = r;
    // With no radio ticked the first size is taken, the same fallback as in initDialog.
    if (!ticked) ticked = firstInchRadio;
    const char letter = letterOfRadio(ticked), unit = unitOfRadio(ticked);
    // Starting from the record's values means that a fixed size leaves width and height as they
    // were; only the user-defined sizes read the fields.
    int width = static_cast<int>(record_.width), height = static_cast<int>(record_.height);
    if (ticked == userInchRadio || ticked == userMetricRadio) {
        if (!readDimension(horizField, unit, &width)) return 0;
        if (!readDimension(vertField, unit, &height)) return 0;
    }
    // The record is written only after both dimensions have passed, so a refused height cannot
    // leave a new width with the old letter and unit.
    record_.letter = static_cast<unsigned char>(letter);
    record_.unit = static_cast<unsigned char>(unit);
    record_.width = static_cast<std::uint32_t>(width);
    record_.height = static_cast<std::uint32_t>(height);
    return 1;
}

// Reads through int variables because getSheetSize fills ints while the record holds unsigned
// values; applyPageSize makes the opposite conversion.
pageSizeRecord pageSizeOf(const page& pg) {
    int width = 0, height = 0, letter = 'A', unit = 'i';
    pg.getSheetSize(&width, &height, &letter, &unit);
    pageSizeRecord r;
    r.letter = static_cast<std::uint32_t>(letter);
    r.unit = static_cast<std::uint32_t>(unit);
    r.width = static_cast<std::uint32_t>(width);
    r.height = static_cast<std::uint32_t>(height);
    return r;
}

int applyPageSize(page& pg, const pageSizeRecord& record) {
    pg.setSheet(static_cast<int>(record.width), static_cast<int>(record.height), static_cast<int>(record.letter),
                static_cast<int>(record.unit));
    // Comes after setSheet, so that it works with the new sheet size.
    pg.setDeviceExtents();
    return 1;
}

// ---- Page Settings -----------------------------------------------------------------------------

std::array<pageSizeEntry, 12>& pageSizeTable() {
    // One table for the whole program, built on first use. At that point it holds only letters,
    // names and units; the sizes and border values come from loadPageSizeTable.
    static std::array<pageSizeEntry, 12> table = [] {
        std::array<pageSizeEntry, 12> t;
        for (int i = 0; i < 12; ++i) {
            t[i].letter = static_cast<std::uint32_t>(rowLetters[i]);
            t[i].name = rowNames[i];
            t[i].unit = i < 6 ? 'i' : 'm';
        }
        return t;
    }();
    return table;
}

// An unknown letter falls back to row 0, so the result can always be used as an index into the
// table.
int pageSizeRow(int letter) {
    for (int i = 0; i < 12; ++i)
        if (rowLetters[i] == letter) return i;
    return 0;
}

// Overwrites every row with the program's current settings. This is both how mgrPgSet starts and
// how Cancel discards its edits.
void loadPageSizeTable() {
    for (pageSizeEntry& e : pageSizeTable()) {
        const int letter = static_cast<int>(e.letter);
        int unit = static_cast<int>(e.unit), style = 0, rounded = 0, hl = 0, vl = 0, ho = 0, vo = 0;
        getSheetSize(letter, &e.width, &e.height, &e.pinToPin, &unit);
        e.unit = static_cast<std::uint32_t>(unit);
        getBorderMetrics(letter, &style, &rounded, &e.hZones, &e.vZones, &e.hMargin, &e.vMargin, &hl, &vl, &ho, &vo);
        // Only style 1 counts as zoned; storePageSizeTable passes the flag back as the style, so
        // any other style is written back as 0.
        e.zoned = style == 1 ? 1 : 0;
        e.rounded = rounded ? 1 : 0;
        e.hNumbers = static_cast<std::uint32_t>(hl);
        e.vNumbers = static_cast<std::uint32_t>(vl);
        e.hDescending = static_cast<std::uint32_t>(ho);
        e.vDescending = static_cast<std::uint32_t>(vo);
    }
}

// The dialog edits the table only; its changes reach the sheet and border settings when this runs.
// The unit is not written back, as setSheetSize takes none.
void storePageSizeTable() {
    for (const pageSizeEntry& e : pageSizeTable()) {
        const int letter = static_cast<int>(e.letter);
        setSheetSize(letter, e.width, e.height, e.pinToPin);
        setBorderMetrics(letter, static_cast<int>(e.zoned), static_cast<int>(e.rounded), e.hZones, e.vZones, e.hMargin,
                         e.vMargin, static_cast<int>(e.hNumbers), static_cast<int>(e.vNumbers),
                         static_cast<int>(e.hDescending), static_cast<int>(e.vDescending));
    }
}

void mgrPgSet::zoneLimits(const pageSizeEntry& e, int* w, int* h) {
    *w = e.width;
    *h = e.height;
    // Both calls change w and h in place with the same pin-to-pin spacing. The first takes out the
    // row's own unit and the second applies inches, so the fixed divisors in storeRow can serve
    // inch and metric rows alike.
    unscaleByGrid(e.pinToPin, static_cast<char>(e.unit), w, h);
    scaleByGrid(e.pinToPin, 'i', w, h);
}

mgrPgSet::mgrPgSet(int letter) : dlgMgr(0), row_(pageSizeRow(letter)) {
    setTemplate("DLGPGSET");
    // Rereads the settings for each new dialog, so edits left in the shared table by an earlier
    // one are not shown.
    loadPageSizeTable();
}

int mgrPgSet::initDialog() {
    for (const char* name : rowNames) comboAddString(rowCombo, name);
    comboSetCurSel(rowCombo, row_);
    showRow();
    return 0;
}

// Fills the controls from the row in row_. Since storeRow reads the same controls back, row_ must
// not change between the two calls unless this runs again.
void mgrPgSet::showRow() {
    const pageSizeEntry& e = pageSizeTable()[row_];
    const char unit = static_cast<char>(e.unit);
    const bool metric = unit == 'm';
    for (int id = firstUnitLabel; id <= lastUnitLabel; ++id) setItemText(id, metric ? "mm" : "in");
    setItemText(widthField, sizeText(e.width, unit, true).c_str());
    setItemText(heightField, sizeText(e.height, unit, true).c_str());
    // The page size of a user-defined row is shown but cannot be edited here, and storeRow skips
    // these two fields for the same rows.
    if (isUserRow(e)) {
        disableItem(widthField);
        disableItem(heightField);
    } else {
        enableItem(widthField);
        enableItem(heightField);
    }
    setItemText(pinToPinField, sizeText(e.pinToPin, unit).c_str());
    // The rounded tick is the shown row's: another row's tick is never stored into this one.
    if (e.rounded) checkItem(roundedCheck);
    else uncheckItem(roundedCheck);
    // These controls matter only for a zoned border. An outline row disables them all and returns
    // early, which leaves their old contents on display.
    const int zoneControls[] = {hZonesField, hMarginField, vZonesField, vMarginField, hLetters,   hNumbers,
                                hAscending,  hDescending,  vLetters,    vNumbers,     vAscending, vDescending};
    if (!e.zoned) {
        checkItem(outlineRadio);
        uncheckItem(zonedRadio);
        for (int id : zoneControls) disableItem(id);
        return;
    }
    uncheckItem(outlineRadio);
    checkItem(zonedRadio);
    enableItem(pinToPinField);
    for (int id : zoneControls) enableItem(id);
    setItemText(hZonesField, std::to_string(e.hZones).c_str());
    setItemText(vZonesField, std::to_string(e.vZones).c_str());
    setItemText(hMarginField, sizeText(e.hMargin, unit, true).c_str());
    setItemText(vMarginField, sizeText(e.vMargin, unit, true).c_str());
    // Sets one radio of a pair and clears the other, so the previous row's choice does not remain
    // ticked. A true flag picks the second: hNumbers of 1 ticks Numbers and clears Letters.
    auto tick = [this](bool second, int first, int other) {
        checkItem(second ? other : first);
        uncheckItem(second ? first : other);
    };
    tick(e.hNumbers, hLetters, hNumbers);
    tick(e.vNumbers, vLetters, vNumbers);
    tick(e.hDescending, hAscending, hDescending);
    tick(e.vDescending, vAscending, vDescending);
}

// Reads the controls into the row in row_, and returns 1 if all is accepted or 0 after a message.
// Values go into the table as they are read, so a refusal keeps those already stored; Cancel
// reloads the table.
int mgrPgSet::storeRow() {
    pageSizeEntry& e = pageSizeTable()[row_];
    const char unit = static_cast<char>(e.unit);
    const bool metric = unit == 'm';
    char text[100];
    auto refuse = [&](const std::string& message) {
        errorBox(message.c_str(), window);
        return 0;
    };
    // A size field of the row's unit: metric page sizes are whole millimetres.
    auto readSize = [&](int id, bool pageSize, std::int32_t* out) {
        getItemText(id, text, sizeof text);
        if (metric && pageSize) {
            *out = typedInteger(text);
            return 1;
        }
        int v = 0;
        // parseSize gives a message number on failure. Parsing into a local keeps the old table
        // value when the text cannot be read.
        if (const int m = parseSize(text, unit, &v)) return refuse(resourceText(static_cast<unsigned>(m)) + text);
        *out = v;
        return 1;
    };
    if (!isUserRow(e)) {
        if (!readSize(widthField, true, &e.width)) return 0;
        if (!readSize(heightField, true, &e.height)) return 0;
    }
    if (!readSize(pinToPinField, false, &e.pinToPin)) return 0;
    // Also covers the width and height of a user-defined row, which come from the table and not
    // from the fields.
    if (e.width <= 0 || e.height <= 0 || e.pinToPin <= 0) return refuse(resourceText(mustBePositive));
    // Zero and negative spacings were answered by the previous test, so this message is for 1 to
    // 9.
    if (e.pinToPin < 10) return refuse(resourceText(pinToPinTooSmall));
    e.zoned = isItemChecked(zonedRadio) ? 1 : 0;
    e.rounded = isItemChecked(roundedCheck) ? 1 : 0;
    // An outline border has no zones, so the disabled fields are not read and the row keeps its
    // earlier zone values.
    if (!e.zoned) return 1;
    int w = 0, h = 0;
    // Must follow the reading of size and spacing, since the limits are worked out from the values
    // just stored.
    zoneLimits(e, &w, &h);
    // User-defined rows skip the range checks on zones and margins; their numbers are stored as
    // typed.
    const bool checked = !isUserRow(e);
    auto zones = [&](int id, int limit, unsigned message, unsigned limits, std::int32_t* out) {
        getItemText(id, text, sizeof text);
        *out = typedInteger(text);
        // Integer division sets the range: a limit of 1100 allows 1100 / 550 = 2 to 1100 / 100 =
        // 11 zones, and a limit of 850 allows 1 to 8.
        if (checked && (*out < limit / 550 || *out > limit / 100)) {
            char range[128];
            // The resource text is used as the format, so the strings for hZonesLimits and
            // vZonesLimits must contain exactly two integer conversions, lowest count first.
            std::snprintf(range, sizeof range, resourceText(limits).c_str(), limit / 550, limit / 100);
            return refuse(resourceText(message) + range);
        }
        return 1;
    };
    auto margin = [&](int id, int limit, unsigned message, std::int32_t* out) {
        if (!readSize(id, true, out)) return 0;
        // A margin may be 0 and may take up to a third of the limit: with a limit of 1100 the
        // highest accepted value is 366.
        if (checked && (*out < 0 || *out > limit / 3)) return refuse(resourceText(message));
        return 1;
    };
    // The order of these calls decides which problem is reported first, as each refusal ends the
    // function after one message.
    if (!zones(hZonesField, w, hZonesRange, hZonesLimits, &e.hZones)) return 0;
    if (!zones(vZonesField, h, vZonesRange, vZonesLimits, &e.vZones)) return 0;
    if (!margin(hMarginField, w, hMarginRange, &e.hMargin)) return 0;
    if (!margin(vMarginField, h, vMarginRange, &e.vMargin)) return 0;
    e.hNumbers = isItemChecked(hNumbers) ? 1 : 0;
    e.vNumbers = isItemChecked(vNumbers) ? 1 : 0;
    e.hDescending = isItemChecked(hDescending) ? 1 : 0;
    e.vDescending = isItemChecked(vDescending) ? 1 : 0;
    return 1;
}

// Handles the change of row itself and passes everything else to the base class. The row being
// left must be stored before row_ moves on, because storeRow writes to whichever row row_ names.
int mgrPgSet::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    if (id == rowCombo) {
        if (code != CBN_SELCHANGE) return 0;
        const int picked = comboCurSel(rowCombo);
        // Picking the row already shown does nothing, so its unsaved edits are neither checked nor
        // replaced.
        if (picked < 0 || picked == row_) return 0;
        // A refused row stays shown (and selected again), so that its values never reach another.
        if (!storeRow()) {
            comboSetCurSel(rowCombo, row_);
            return 0;
        }
        row_ = picked;
        showRow();
        return 0;
    }
    // Cancel undoes every edit made in the dialog.
    if (id == IDCANCEL) loadPageSizeTable();
    return dlgMgr::onCommand(id, code, lParam);
}

int mgrPgSet::apply(int id) {
    pageSizeEntry& e = pageSizeTable()[row_];
    if (id == outlineRadio) {
        // Both radios write the same flag, and showRow then enables or disables the zone controls
        // to match it.
        e.zoned = isItemChecked(outlineRadio) ? 0 : 1;
        showRow();
        return 0;
    }
    if (id == zonedRadio) {
        e.zoned = isItemChecked(zonedRadio) ? 1 : 0;
        showRow();
        return 0;
    }
    if (id != IDOK) return 0;
    // OK stores only the row on show; rows visited earlier were stored when the user left them.
    return storeRow();
}

// ---- Layouts -----------------------------------------------------------------------------------

const dialogLayout& pageSizeLayout() {
    // The radio ids are written as numbers and must run from 101 to 112 in the order of
    // rowLetters: inch sizes in the left column, metric ones in the right. The unit labels say
    // "mm" only until initDialog sets them.
    static const dialogLayout layout{
        "DLGSIZE",
        "Page Size",
        {{radio("&A   11 x 8.5", 101, true), radio("A&4   297 x 210", 107)},
         {radio("&B   17 x 11", 102), radio("A&3   420 x 297", 108)},
         {radio("&C   22 x 17", 103), radio("A&2   594 x 420", 109)},
         {radio("&D   34 x 22", 104), radio("A&1   841 x 594", 110)},
         {radio("&E   44 x 34", 105), radio("A&0   1189 x 841", 111)},
         {radio("&User Defined (inches)", 106), radio("User Defined (&mm)", 112)},
         {group("User Defined Size", {{label("&Horiz:"), field(horizField, 8), label("mm", horizUnit)},
                                      {label("&Vert:"), field(vertField, 8), label("mm", vertUnit)}})
              .over(2)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    return layout;
}

// The labels 601 to 605 are the ones showRow rewrites with the row's unit, so a new unit label
// must extend that range.
const dialogLayout& pageSettingsLayout() {
    static const dialogLayout layout{
        "DLGPGSET",
        "Page Settings",
        {{label("Page Size:"), combo(rowCombo, 22, 12)},
         {group("Drawing Area", {{label("Width:"), field(widthField, 8), label("mm", 601)},
                                 {label("Height:"), field(heightField, 8), label("mm", 602)}})
              .over(2)},
         {label("Pin-to-Pin Spacing:"), field(pinToPinField, 8), label("mm", 603)},
         {group("Borders",
                {{radio("Outline", outlineRadio, true), radio("Zoned", zonedRadio),
                  check("Rounded Corners", roundedCheck)},
                 {group("Horizontal", {{label("Zones:"), field(hZonesField, 6), gap()},
                                       {label("Margin:"), field(hMarginField, 6), label("mm", 604)},
                                       {radio("Letters", hLetters, true), radio("Numbers", hNumbers), gap()},
                                       {radio("Ascending", hAscending, true), radio("Descending", hDescending), gap()}})
                      .over(3)},
                 {group("Vertical", {{label("Zones:"), field(vZonesField, 6), gap()},
                                     {label("Margin:"), field(vMarginField, 6), label("mm", 605)},
                                     {radio("Letters", vLetters, true), radio("Numbers", vNumbers), gap()},
                                     {radio("Ascending", vAscending, true), radio("Descending", vDescending), gap()}})
                      .over(3)}})
              .over(3)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    return layout;
}

void registerPageSizeDialogs(HINSTANCE instance) {
    // Texts that end in a colon or a blank are completed at run time: the first two by the typed
    // text, the zone messages by the matching limits string.
    ui::registerStrings({{inchDecimals, "resolution can only be specified to two decimal places:  "},
                         {quarterMillimetre, "size must be in .25 millimeter increments:  "},
                         {mustBePositive, "Must be greater than 0"},
                         {pageTooLarge, "Specified page dimension(s) exceeds limit of 75inches or 1905mm"},
                         {noDimensions, "Please specify page dimensions"},
                         {pinToPinTooSmall, "Minimum pin to pin spacing is 10 units"},
                         {hZonesRange, "The number of horizontal zones must be between "},
                         {vZonesRange, "The number of vertical zones must be between "},
                         {hMarginRange, "Borders cannot be drawn with the given horizontal margin"},
                         {vMarginRange, "Borders cannot be drawn with the given vertical margin"},
                         {hZonesLimits, "%i and %i for the given width"},
                         {vZonesLimits, "%i and %i for the given height"}},
                        instance);
    registerLayout(pageSizeLayout(), instance);
    registerLayout(pageSettingsLayout(), instance);
}
