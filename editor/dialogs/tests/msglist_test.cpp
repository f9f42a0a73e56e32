// The message list's line: item, page mark and number, place in hundredths of the unit, text.
#include "editor/dialogs/msglist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Each case formats one record through a list built for its grid and unit. Item, page and place
// are columns, so a missing item or a dropped place is filled with blanks and the text still
// starts where it would have.
TEST(MessageLine, Format) {
    struct Case {
        const char* what;
        int grid;
        char unit;
        double x, y;
        const char* item;
        int page;
        const char* text;
        std::string line;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Worked places: on a 10 inch grid x = 150 is 1.50, on a 5 grid half of that, 0.75, and y =
    // 275 gives 1.375, shown as 1.37 and not rounded up. On the metric grid of 1, x = 100 is 2.50.
    // One unusable coordinate blanks both.
    const Case cases[] = {
        {"item, page and place on an inch page", 10, 'i', 150, 275, "U1", 2, "Floating pin",
         "U1                        p. 2 ( 1.50, 2.75) Floating pin"},
        {"a negative x drops the place, the column keeps its width", 10, 'i', -1, 275, "U1", 2, "t",
         "U1                        p. 2              t"},
        {"a negative y too", 10, 'i', 150, -0.5, "U1", 2, "t", "U1                        p. 2              t"},
        {"page 0: no mark and no number", 10, 'i', 0, 0, "R5", 0, "t", "R5" + std::string(26, ' ') + "( 0.00, 0.00) t"},
        {"no item and no text", 10, 'i', 1234, 5, nullptr, 11, nullptr,
         "                          p. 11 (12.34, 0.05) "},
        {"a fine inch grid scales the place", 5, 'i', 150, 275, "N1", 1, "t",
         "N1                        p. 1 ( 0.75, 1.37) t"},
        {"a metric page", 1, 'm', 100, 40, "N1", 1, "t", "N1                        p. 1 ( 2.50, 1.00) t"},
        {"a place that is not a number is no place", 10, 'i', nan, 5, "N1", 1, "t",
         "N1                        p. 1              t"},
        {"a place beyond the page's numbers is no place", 10, 'i', 1e300, 5, "N1", 1, "t",
         "N1                        p. 1              t"},
    };
    for (const Case& c : cases) {
        mgreList list(c.grid, c.unit);
        messageRecord r;
        r.x = c.x;
        r.y = c.y;
        r.item = c.item;
        r.page = c.page;
        r.text = c.text;
        char buffer[256];
        // The return value is the caller's own buffer, so the call can be used directly as a
        // string.
        EXPECT_EQ(buffer, list.formatLine(&r, buffer, sizeof buffer));
        EXPECT_EQ(c.line, buffer) << c.what;
    }
}

TEST(MessageLine, ALongLineIsCutToTheBufferAndTheBaseLeavesTheBufferAlone) {
    mgreList list(10, 'i');
    messageRecord r;
    r.item = "U1";
    r.text = "a long message";
    char small[10];
    list.formatLine(&r, small, sizeof small);
    // Ten bytes hold nine characters and the terminator: the item and seven blanks of its column.
    EXPECT_STREQ("U1       ", small);
    mgrErrors base(0, 0, 0);
    char untouched[8] = "keep";
    EXPECT_EQ(untouched, base.formatLine(&r, untouched, sizeof untouched));
    EXPECT_STREQ("keep", untouched);
    EXPECT_EQ(0, base.preCommand(IDOK, 0));  // nothing closes the base dialog
}

// Offers just the one method that heraldoBringToTop calls, and counts the calls.
struct fakeLink {
    int onTop = 0;
    void setOnTop() { ++onTop; }
};

TEST(MessageLine, BringingTheViewerToTheFrontNeedsALink) {
    fakeLink link;
    EXPECT_EQ(0, heraldoBringToTop(&link));
    EXPECT_EQ(1, link.onTop);
    // The cast gives the null pointer a type from which the template argument can be deduced. The
    // result is 0 with or without a link, so it does not tell whether a viewer was raised.
    EXPECT_EQ(0, heraldoBringToTop(static_cast<fakeLink*>(nullptr)));
}

}  // namespace
