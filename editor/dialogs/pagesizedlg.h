// The sheet-size dialogs: Page Size (`mgrSize`, the sheet of the current page) and Page Settings
// (`mgrPgSet`, the drawing area, pin-to-pin spacing and border of every sheet, opened from the
// editor configuration). Sizes are whole numbers: hundredths of an inch on inch sheets, millimetres
// for metric page sizes and quarter millimetres for metric pin-to-pin spacings.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <array>
#include <cstdint>
#include <string>

class page;

namespace pagesizemsg {
constexpr unsigned inchDecimals = 1206;       // "resolution can only be specified to two decimal places:  "
constexpr unsigned quarterMillimetre = 1207;  // "size must be in .25 millimeter increments:  "
constexpr unsigned mustBePositive = 13008;    // "Must be greater than 0"
constexpr unsigned pageTooLarge = 13010;      // "Specified page dimension(s) exceeds limit of 75inches or 1905mm"
constexpr unsigned noDimensions = 13011;      // "Please specify page dimensions"
constexpr unsigned pinToPinTooSmall = 13028;  // "Minimum pin to pin spacing is 10 units"
constexpr unsigned hZonesRange = 13083;       // "The number of horizontal zones must be between "
constexpr unsigned vZonesRange = 13084;
constexpr unsigned hMarginRange = 13085;
constexpr unsigned vMarginRange = 13086;
constexpr unsigned hZonesLimits = 13093;  // "%i and %i for the given width"
constexpr unsigned vZonesLimits = 13094;  // "%i and %i for the given height"
}  // namespace pagesizemsg

// A size as the sheet dialogs show it: inches (unit 'i', hundredths) as "%05.2f" ("%06.2f" when
// negative); a metric pin-to-pin spacing (quarter millimetres) as millimetres "%05.2f"; with
// `metricPage` a metric page size as "%d".
std::string sizeText(int value, char unit, bool metricPage = false);
// Reads a typed size by the unit ('i' hundredths of an inch, other: quarter millimetres). 0, or
// the message that refuses it (1206, 1207); *value is set in every case.
int parseSize(const char* text, char unit, int* value);

// What "%d" reads of a typed number (blanks, a sign, digits; 0 without digits), held within an int.
int typedInteger(const char* text);
// A string-table text as a string.
std::string resourceText(unsigned id);

// ---- Page Size ---------------------------------------------------------------------------------
struct pageSizeRecord {
    std::uint32_t letter = 'A';
    std::uint32_t unit = 'i';
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

class mgrSize : public dlgMgr {
public:
    explicit mgrSize(const pageSizeRecord& record);
    int initDialog() override;
    int apply(int id) override;
    const pageSizeRecord& record() const { return record_; }

    // The letter and unit of radio 101-112 (0 for another id).
    static char letterOfRadio(int id);
    static char unitOfRadio(int id);

private:
    // Reads user field `id` by the unit; 0 with a box shown when refused.
    int readDimension(int id, char unit, int* value);
    pageSizeRecord record_;
};

// The Page Size command's part around the dialog: the page's sheet into the record, and after OK
// the record into the page (sheet, extents, modified). 1 when the page changed.
pageSizeRecord pageSizeOf(const page& pg);
int applyPageSize(page& pg, const pageSizeRecord& record);

// ---- Page Settings -----------------------------------------------------------------------------
struct pageSizeEntry {
    std::uint32_t letter = 0;
    const char* name = "";
    std::uint32_t unit = 'i';
    std::int32_t width = 0, height = 0;
    std::int32_t pinToPin = 0;
    std::uint32_t zoned = 0, rounded = 0;
    std::int32_t hZones = 0, vZones = 0;
    std::int32_t hMargin = 0, vMargin = 0;
    std::uint32_t hNumbers = 0, vNumbers = 0;
    std::uint32_t hDescending = 0, vDescending = 0;
};

// The process-wide table, rows A to E, X, a to e, x.
std::array<pageSizeEntry, 12>& pageSizeTable();
// Every row from the configuration (sheet sizes and border settings).
void loadPageSizeTable();
// Every row into the configuration (what the editor configuration's OK does after a visit ended
// with OK).
void storePageSizeTable();
// The row of a letter; 0 (the first row) when none matches.
int pageSizeRow(int letter);

class mgrPgSet : public dlgMgr {
public:
    explicit mgrPgSet(int letter);
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int shownRow() const { return row_; }

    // The zone and margin limits of a row: W and H in hundredths of an inch as on an inch page.
    static void zoneLimits(const pageSizeEntry& e, int* w, int* h);

private:
    void showRow();
    // Stores the controls into the shown row; 0 (with a box) at the first refused field.
    int storeRow();
    int row_ = 0;
};

const dlglayout::dialogLayout& pageSizeLayout();
const dlglayout::dialogLayout& pageSettingsLayout();
void registerPageSizeDialogs(HINSTANCE instance = 0);
