// What the list window shows, copies and prints, as text: row texts by column, the clipboard text
// of a message, the additional-information text, the printed page header, and the printed lines
// split into pages.
#pragma once

#include "viewer/messagelist.h"

#include <ctime>
#include <string>
#include <vector>

// Row text of column 0 severity word, 1 sender base name, 2 time, 3 message text.
std::string rowText(const mwMsg& message, int column);
// The clipboard text: "%s  %s  %s    %s\n%s\n" (severity, sender base, time, text, extended text).
std::string copyText(const mwMsg& message);
// The extended text's lines (split at CR and LF, a CR LF pair being one end) joined by CR LF.
std::string additionalInfoText(const std::string& extendedText);
// The extended text's lines, as printed one under the other.
std::vector<std::string> extendedLines(const std::string& extendedText);

// The first line of each printed page: "Message Viewer Log for  "<short name>" printed at h:mm <date>",
// the date as `printDate` writes it.
std::string printHeaderLine(const std::string& shortName, const std::tm& when);
// A date as the user's time locale (LC_TIME) writes it ("%x"); where that is the C library's own
// form (the C and C.UTF-8 locales), m/d/yyyy.
std::string printDate(const std::tm& when);
// The printer font's height in twentieths of a point (negative: character height) for the list
// font's height on screen: -20 x h', h' (points) from 2, 2, 2, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10 at
// |screen height| (at most 12).
int printerFontHeight(int screenHeight);

// One printed line below the header: a message's line (extLine -1) or one of its extended lines.
struct printedLine {
    std::size_t row;  // the row it belongs to
    int extLine;      // -1: the message line, else the index into its extended lines
};
// The message lines of the list's rows in row order, with each message's extended lines after it
// when `includeExtended`, split into pages of `linesPerPage`. A message and its extended lines stay
// on one page when they fit on one, so no message falls between pages; every row is printed once.
std::vector<std::vector<printedLine>> paginate(const messageList& list, int linesPerPage, bool includeExtended);
