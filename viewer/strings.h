// The message viewer's own texts, by string id. A constant table of the library, so the list
// logic loads its severity words and notes without a window layer; the program registers the same
// table as its string resources.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace viewerText {
constexpr unsigned caption = 61446;  // "Message Viewer"
constexpr unsigned smallerFont = 61447;
constexpr unsigned additionalInfoCaption = 61448;
constexpr unsigned unnamed = 61449;
constexpr unsigned severityInfo = 61450;  // 61450..61453: INFO, WARNING, ERROR, FATAL
constexpr unsigned versionMismatch = 61454;
constexpr unsigned headingSeverity = 61455;  // 61455..61458: the four column headings
constexpr unsigned noEntryFor = 61459;
constexpr unsigned configurationProblem = 61460;
constexpr unsigned cantAccessApplication = 61461;
constexpr unsigned areYouSure = 61462;
constexpr unsigned clearWindow = 61463;
constexpr unsigned printedAt = 61464;
constexpr unsigned logFor = 61465;
constexpr unsigned cantAccessClipboard = 61466;
constexpr unsigned fileCauseFirst = 61467;  // 61467..61480: file error causes 1..14
constexpr unsigned saveError = 61481;
constexpr unsigned tooManyMessages = 61482;
constexpr unsigned listingOnly = 61483;
constexpr unsigned browserError = 61484;
constexpr unsigned damagedList = 61485;
}  // namespace viewerText

// The text of `id`; empty for an id the table does not hold.
const char* viewerString(unsigned id);
// The whole table, for the program's string resources.
const std::vector<std::pair<unsigned, const char*>>& viewerStringTable();
// The severity word of index 0..3 ("INFO" ... "FATAL"); empty for others.
const char* severityWord(int index);
// printf-style formatting into a std::string.
std::string viewerFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
