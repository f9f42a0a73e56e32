// Helpers shared by the item classes' version operations (private to the model library).
#pragma once

#include <string_view>

#include "editor/model/page.h"
#include "editor/model/pindef.h"

// Takes a version that an abandoned step gives up out of its list, makes its ancestor current
// again and marks it transient and reverted; 0.
int revertFromList(schitem* item, pageItemList& list);

// Finishes a new version made by `make` from `source`: copies the item fields; on failure the new
// object is destroyed and the result is null.
template <class T>
T* finishVersion(T* fresh, page* pg, const schitem& source) {
    if (!fresh) return nullptr;
    if (fresh->copyFrom(pg, source)) {
        delete fresh;
        return nullptr;
    }
    return fresh;
}

// A new deletion record of the given class standing for `item`.
template <class Record>
schitem* deletionRecordOf(const schitem* item) {
    auto* record = new Record;
    initDeletionRecord(record, item);
    return record;
}

// Bounded record tokenising: the next blank-separated token of *s into out (at most size - 1
// characters); 0 when there is none or it does not fit (a long token is refused, never cut).
int nextRecordToken(const char** s, char* out, int size);
// nextRecordToken without the copy: *out is the token where it stands in *s; the same answers.
int nextRecordView(const char** s, std::string_view* out, int size);
// The next token as a whole decimal number; 0 when there is none or it is not one.
int nextRecordLong(const char** s, long* out);
// True and *out the value when `text` is a plain number, an optional sign and 1 to 18 digits,
// and nothing after them (the fields of a record nearly always are); for anything else the
// caller asks strtol.
inline bool plainDecimal(const char* text, long* out) {
    const char* d = text + (text[0] == '-' || text[0] == '+');
    long v = 0;
    int digits = 0;
    while (digits < 18 && d[digits] >= '0' && d[digits] <= '9') v = v * 10 + (d[digits++] - '0');
    if (digits == 0 || d[digits] != '\0') return false;
    *out = text[0] == '-' ? -v : v;
    return true;
}
// The plain shape of a record's fields, read straight from the line's bytes: one blank between
// fields and numbers of an optional '-' and 1 to 9 digits. A reader takes a line this way only when
// every field has that shape and hands any other line to the tokenising above, which decides the
// answers and the messages.
// A plain number at *s ended by a blank or the line's end (which stays): true, *out and *s past
// the digits; false leaves *s as it was. Always inlined: a record's reader takes several numbers a
// line, and a call would keep its cursor in memory (an attribute line's reader did not inline it).
[[gnu::always_inline]] inline bool plainFieldNumber(const char** s, int* out) {
    const char* p = *s;
    const bool negative = *p == '-';
    p += negative;
    unsigned v = 0;
    int digits = 0;
    for (unsigned d; digits < 9 && (d = static_cast<unsigned char>(p[digits]) - 48u) <= 9; ++digits) v = v * 10 + d;
    p += digits;
    if (digits == 0 || (*p != ' ' && *p != '\0')) return false;
    *out = negative ? -static_cast<int>(v) : static_cast<int>(v);
    *s = p;
    return true;
}
// A plain token at *s: printable ASCII bytes other than the blank, 1 to recordTokenMax of them,
// ended by a blank or the line's end (which stays); true, its length in *length and *s past it.
inline bool plainFieldToken(const char** s, int* length) {
    const char* p = *s;
    int n = 0;
    while (n <= recordTokenMax && static_cast<unsigned char>(p[n]) - 0x21u < 0x5Eu) ++n;
    if (n == 0 || n > recordTokenMax || (p[n] != ' ' && p[n] != '\0')) return false;
    *length = n;
    *s = p + n;
    return true;
}
// 0 when the text can stand as one token of a record line and read back the same (not empty, no
// white space, at most recordTokenMax characters); else the message 1213, 1208 or 1205.
int checkRecordToken(const char* textValue);
