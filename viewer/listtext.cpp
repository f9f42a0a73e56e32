/*
 * Turns messages and lists into the text that is shown, copied and printed. Extended text is cut
 * into lines in one place, `extendedLines`, and both the joined information text and the page
 * layout build on it, so they agree on where a line ends. The print header takes its date from the
 * user's locale, with a fixed numeric form as fallback. Nothing here changes a message or a list,
 * and no state is kept between calls.
 */
#include "viewer/listtext.h"

#include "viewer/strings.h"

#include <algorithm>
#include <cstring>
#include <langinfo.h>

std::string rowText(const mwMsg& message, int column) {
    switch (column) {
    case 0: return message.severityWord;
    case 1: return message.senderBase;
    case 2: return message.time;
    case 3: return message.text;
    default: return {};
    }
}

std::string copyText(const mwMsg& m) {
    return viewerFormat("%s  %s  %s    %s\n%s\n", m.severityWord.c_str(), m.senderBase.c_str(), m.time.c_str(),
                        m.text.c_str(), m.extendedText.c_str());
}

// Cuts at CR, LF or CR LF. An end in the middle can give an empty line, but one at the very end
// adds none: "a\n\nb\n" gives "a", "", "b". Empty text gives no lines at all.
std::vector<std::string> extendedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // Skips the LF of a CR LF pair, which would otherwise count as a second end and add an
            // empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    if (text.empty()) lines.clear();
    return lines;
}

// Line ends of any kind come out as CR LF, and an end after the last line is dropped: "a\nb\n"
// becomes "a\r\nb".
std::string additionalInfoText(const std::string& extendedText) {
    std::string out;
    const auto lines = extendedLines(extendedText);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\r\n";
        out += lines[i];
    }
    return out;
}

std::string printDate(const std::tm& when) {
    // The C library's own date form (also that of C.UTF-8) writes the year with two digits: the
    // header keeps its month/day/year with the whole year there.
    const char* form = nl_langinfo(D_FMT);
    if (!form || std::strcmp(form, "%m/%d/%y") == 0)
        return viewerFormat("%d/%d/%d", when.tm_mon + 1, when.tm_mday, when.tm_year + 1900);
    char text[128];
    const std::size_t n = std::strftime(text, sizeof text, "%x", &when);
    // A result of 0 means the text was empty or did not fit, and the buffer then holds nothing
    // usable, so the numeric form is used.
    if (n == 0) return viewerFormat("%d/%d/%d", when.tm_mon + 1, when.tm_mday, when.tm_year + 1900);
    return std::string(text, n);
}

std::string printHeaderLine(const std::string& shortName, const std::tm& when) {
    // The table's text ends in the month, day and year; the date goes there as the user's locale
    // writes it.
    std::string format = viewerString(viewerText::printedAt);
    static const std::string numericDate = "%d/%d/%d";
    const std::size_t at = format.find(numericDate);
    if (at == std::string::npos)
        return viewerFormat(format.c_str(), viewerString(viewerText::logFor), shortName.c_str(), when.tm_hour,
                            when.tm_min, when.tm_mon + 1, when.tm_mday, when.tm_year + 1900);
    // Three integer fields become one string field, so the arguments must change with the format:
    // this call passes one date text where the one above passes month, day and year.
    format.replace(at, numericDate.size(), "%s");
    return viewerFormat(format.c_str(), viewerString(viewerText::logFor), shortName.c_str(), when.tm_hour, when.tm_min,
                        printDate(when).c_str());
}

// The sign is dropped and the size is held to 12 before the lookup. A height of -8 takes table[8]
// = 6 and gives -120; a height of -16 is held to 12, takes 10 and gives -200.
int printerFontHeight(int screenHeight) {
    static const int table[] = {2, 2, 2, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    int h = screenHeight < 0 ? -screenHeight : screenHeight;
    h = std::min(h, 12);  // positions 0..12 of the table
    return -20 * table[h];
}

std::vector<std::vector<printedLine>> paginate(const messageList& list, int linesPerPage, bool includeExtended) {
    std::vector<std::vector<printedLine>> pages;
    // With 0 or less the test for a full page below would not work as a limit, so a page takes at
    // least one line.
    if (linesPerPage < 1) linesPerPage = 1;
    std::vector<printedLine> page;
    for (std::size_t row = 0; row < list.size(); ++row) {
        const mwMsg& m = list.message(list.rowMessage(row));
        const int extra = includeExtended ? static_cast<int>(extendedLines(m.extendedText).size()) : 0;
        const int need = 1 + extra;
        // A block that fits on a page is not split; a longer one starts on a fresh page.
        if (!page.empty() && static_cast<int>(page.size()) + need > linesPerPage) {
            pages.push_back(std::move(page));
            page.clear();
        }
        // Line -1 is the message itself, then come its extended lines from 0. A block longer than
        // a page is cut here: with 3 lines per page and 4 extended lines, one page holds -1, 0, 1
        // and the next 2, 3.
        for (int line = -1; line < extra; ++line) {
            if (static_cast<int>(page.size()) == linesPerPage) {
                pages.push_back(std::move(page));
                page.clear();
            }
            page.push_back({row, line});
        }
    }
    // An empty list still gives one empty page, so the result has at least one page.
    if (!page.empty() || pages.empty()) pages.push_back(std::move(page));
    return pages;
}
