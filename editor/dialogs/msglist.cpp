// The message list's line format (see msglist.h).
#include "editor/dialogs/msglist.h"

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/nameutil.h"
#include "platform/ui/resources.h"

#include <cmath>
#include <cstdio>

mgrErrors::mgrErrors(long, long, long) : dialog(0) {}

mgrErrors::~mgrErrors() = default;

char* mgrErrors::formatLine(const messageRecord*, char* buffer, int) { return buffer; }

mgreList::mgreList(int grid, char unit, long a, long b, long c) : mgrErrors(a, b, c), grid_(grid), unit_(unit) {}

char* mgreList::formatLine(const messageRecord* record, char* buffer, int size) {
    // Without room for even the terminator nothing can be written, so the buffer goes back
    // untouched.
    if (!buffer || size <= 0) return buffer;
    if (!record) {
        buffer[0] = 0;
        return buffer;
    }
    char place[48] = "";
    // Both coordinates 0 or more, compared so that a NaN is no place either.
    if (std::isgreaterequal(record->x, 0.0) && std::isgreaterequal(record->y, 0.0) && record->x < 2147483647.0 &&
        record->y < 2147483647.0) {
        // The upper bound above keeps both values within int, as converting a larger double would
        // be undefined.
        int x = static_cast<int>(record->x), y = static_cast<int>(record->y);
        scaleByGrid(grid_, unit_, &x, &y);
        const long lx = x, ly = y;
        // Scaled values of 1234 and 5 print as "(12.34, 0.05)"; the zero padding keeps 5
        // hundredths from reading as ".5".
        std::snprintf(place, sizeof place, "(%2ld.%02ld,%2ld.%02ld)", lx / 100, lx % 100, ly / 100, ly % 100);
    }
    char pageText[16] = "";
    const char* pageMark = "";
    // Without a page both strings stay empty, but the blanks between the fields are still printed.
    if (record->page > 0) {
        std::snprintf(pageText, sizeof pageText, "%d", record->page);
        pageMark = "p.";
    }
    // Null strings print as empty. A longer item pushes the later columns right instead of being
    // cut, and the whole line is cut to `size`.
    std::snprintf(buffer, static_cast<std::size_t>(size), "%-25s %s %s %-12s %s", record->item ? record->item : "",
                  pageMark, pageText, place, record->text ? record->text : "");
    return buffer;
}

mgrMessageList::mgrMessageList(std::string title, std::vector<std::string> lines, int grid, char unit)
    : mgreList(grid, unit), title_(std::move(title)), lines_(std::move(lines)) {
    setTemplate("DLGMSGLIST");
}

int mgrMessageList::initDialog() {
    setTitle(title_.c_str());
    int longest = 0;
    for (const std::string& line : lines_) listAddFitted(idMessageListLines, line.c_str(), &longest);
    // The row is chosen before preCommand is called by hand, because preCommand reads the current
    // row to fill the detail text.
    if (!lines_.empty()) listSetCurSel(idMessageListLines, 0);
    preCommand(idMessageListLines, 0);
    focusItem(IDOK);
    return 0;
}

int mgrMessageList::preCommand(int id, WPARAM) {
    if (id != idMessageListLines) return -1;
    const int row = listCurSel(idMessageListLines);
    // The row as it was kept, blanks between its columns folded so that the words wrap.
    std::string whole;
    // With no row chosen the detail is cleared. Leading blanks are dropped and runs become one, so
    // "R1     p. 3" shows as "R1 p. 3".
    if (row >= 0 && row < static_cast<int>(lines_.size())) {
        for (char c : lines_[static_cast<std::size_t>(row)])
            if (c != ' ' || (!whole.empty() && whole.back() != ' ')) whole += c;
    }
    setItemText(idMessageListDetail, whole.c_str());
    return 0;
}

int mgrMessageList::show(HWND parent) {
    // Registers the template only if it is not found yet, so show works without earlier
    // registration and can be called repeatedly.
    if (!ui::findDialog(0, "DLGMSGLIST")) registerMessageListDialog();
    run(parent);
    return result;
}

void registerMessageListDialog(HINSTANCE instance) {
    using namespace dlglayout;
    static const dialogLayout layout{"DLGMSGLIST",
                                     "Messages",
                                     {{list(idMessageListLines, 100, 16)}, {message(idMessageListDetail, 100, 4)}},
                                     {defButton("Close", IDOK)}};
    registerLayout(layout, instance);
}
