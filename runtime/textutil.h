// Small text and number helpers used all over the suite: field and token splitting, wildcard
// matching and renaming, engineering numbers with unit suffixes, stepping the number or letter at
// the end of a name, natural ordering and the integer length of a vector.
// Every function works on NUL-terminated 8-bit text.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

// String-table numbers that callers report.
constexpr unsigned msgIncorrectNumberFormat = 1404;      // "Incorrect number format "
constexpr unsigned msgInvalidReplacementPattern = 1405;  // "Invalid replacement pattern"

// A heap copy (array new, freed with delete[]); null gives null.
char* strDup(const char* text);

// The next field of `text` up to `delimiter`, blanks and tabs trimmed at both ends, at most
// size - 1 characters, copied into `buffer`. `rest` receives the text after the delimiter, or
// null when the field ended the text. Returns the buffer; null when `text` is null (or there is
// no room for even the terminator).
char* nextField(const char* text, const char** rest, char delimiter, char* buffer, int size);

// 1 when one field of `list` (as nextField gives them) equals `word` without regard to case.
int inDelimitedList(const char* word, const char* list, char delimiter);

// Skips the characters of `delimiters`, copies the following run of other characters into
// `buffer` (at most size - 1 of them; a longer token is cut) and returns the position after the
// whole run; null when the run is empty.
const char* nextToken(const char* text, const char* delimiters, char* buffer, int size);

// 1 when `text` contains "?" or "*".
int hasWildcard(const char* text);
// 1 when the whole text matches the pattern, letters without regard to case: "?" one character,
// "*" any run, a backslash makes the next pattern character plain.
int wildcardMatch(const char* pattern, const char* text);
// The new name of `name` (which matched `sourcePattern`) for a target pattern made of a fixed
// prefix and wildcards, into `buffer`. 0, or msgInvalidReplacementPattern when the patterns do
// not fit each other or the result would not fit in size - 1 characters.
unsigned wildcardRename(const char* name, const char* sourcePattern, const char* targetPattern, char* buffer, int size);

// Length of the vector (dx, dy) rounded to the nearest integer. The wide form serves callers
// whose differences can leave the int range; intHypot clamps its answer to INT_MAX.
int intHypot(int dx, int dy);
std::int64_t intHypotWide(std::int64_t dx, std::int64_t dy);

// a - b, or 0.0 when |a - b| is less than the tolerance.
double snapToZero(double a, double b, double tolerance);

// A number with an optional scale suffix (f p n u m k g t, "meg", "mil"), read in the C locale.
// 0, or msgIncorrectNumberFormat.
unsigned parseEngValue(const char* text, double* out);

// Name stepping in place; `limit` is the size of the caller's buffer (a result fits when it is
// shorter). 0 done, 1 not possible (the name is then unchanged).
int incrementNumberSuffix(char* name, int limit);
int decrementNumberSuffix(char* name, int limit);
int incrementName(char* name, int limit);
int decrementName(char* name, int limit);

// Order that compares runs of digits by value and letters without regard to case, "$" after
// every letter: R2 before R10.
int naturalCompare(const char* a, const char* b);

// The current local time in the form "Wed Jun 30 21:49:08 1993\n" (static text).
const char* currentTimeText();

// printf-style formatting into a std::string of whatever length the text needs.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatTextV(const char* format, va_list args);
