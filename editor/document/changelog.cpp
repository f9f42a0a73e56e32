/*
 * Converts change records to single text lines and back, and keeps them in an ordered log. The
 * record's letter decides the layout, so line and parse have to stay in step for each letter. Of a
 * stamp, parse uses just the seconds after the ';'; the clock fields before it are not read back.
 * The log owns its records, and the plain pointers from find and append hold until the record is
 * removed.
 */
#include "editor/document/changelog.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/foundation/timestamp.h"
#include "editor/foundation/zfile.h"

std::int64_t changeNow() {
    timeStamp now;  // the suite's clock, 0 while zero time stamps are on
    return now.time;
}

// Fields are printed as the C library holds them, in local time: years since 1900 and months from
// 0, so 5 March 2024, 14:07:09 gives "124:02:05:14:07:09".
std::string changeStamp(std::int64_t t) {
    std::time_t value = static_cast<std::time_t>(t);
    std::tm fields{};
    if (!::localtime_r(&value, &fields)) fields = std::tm{};
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d:%02d:%02d:%02d", fields.tm_year, fields.tm_mon, fields.tm_mday,
                  fields.tm_hour, fields.tm_min, fields.tm_sec);
    return buffer;
}

changeRecord::changeRecord(std::int64_t t, const char* txt, int k, int st, const char* nm, std::int64_t extra)
    : kind(k), extraTime(extra), status(st) {
    setTime(t);
    if (txt) setText(txt);
    name = nm ? nm : "";
}

// 0 stands for the current time, so a record cannot be given time 0 this way unless the clock
// itself yields 0.
void changeRecord::setTime(std::int64_t t) { time = t ? t : changeNow(); }

void changeRecord::setText(const char* t) {
    hasText = t != nullptr;
    text = t ? t : "";
}

std::string changeRecord::line() const {
    // An empty name is written as "?" because parse splits at blanks; without it the stamp would
    // be taken for the name.
    const char* nm = name.empty() ? "?" : name.c_str();
    std::string stamp = changeStamp(time) + ";" + std::to_string(time);
    char head[64];
    switch (kind) {
    case 'i':
    case 'u':
    case 'f':
        std::snprintf(head, sizeof head, " e %d ", status);
        return std::string(1, char(kind)) + " " + nm + " " + stamp + head + text;
    case 'b':
        std::snprintf(head, sizeof head, " e %d ", status);
        return std::string("b ") + nm + " " + stamp + " " + changeStamp(extraTime) + ";" + std::to_string(extraTime) +
               head + text;
    case 'c': return "c " + stamp;
    default: std::snprintf(head, sizeof head, "%c %d ", kind, status); return head + stamp + " e " + text;
    }
}

int changeRecord::write(zfile& file) const {
    std::string l = line();
    l += '\n';
    return file.write(l.data(), 1, l.size());
}

namespace {

// The number after the first ';' of a stamp token; 0 when there is none.
std::int64_t timeOfStamp(const char* stamp) {
    const char* semi = std::strchr(stamp, ';');
    if (!semi || !semi[1]) return 0;
    return std::strtoll(semi + 1, nullptr, 10);
}

}  // namespace

void changeRecord::parse(const char* lineText, int* error) {
    *error = 0;
    if (!lineText || !*lineText) {
        *error = 1;
        kind = 'n';
        return;
    }
    int letter = lineText[0];
    if (letter == 'r') letter = 'e';
    // strchr would also match a zero letter at the string's end, but the empty line has already
    // been turned away above.
    if (!std::strchr("abcefinpsu", letter)) {
        *error = 1;
        kind = 'n';
        return;
    }
    kind = letter;
    const char* rest = lineText + 1;
    // Lines hold at most 1023 characters; every buffer holds a whole line, and each conversion
    // names its width, so no field can run past its buffer whatever the line says.
    char nameBuf[1025] = "";
    char stamp[101] = "";
    char stamp2[101] = "";
    char textBuf[1025] = "";
    int st = 0;
    int count = 0;
    switch (kind) {
    case 'a':
    case 'e':
    case 'n':
    case 'p':
    case 's':
        count = std::sscanf(rest, "%d %100s e %1024s", &st, stamp, textBuf);
        // Status and stamp are enough for a valid line; the text is optional and is left as it was
        // when absent.
        if (count >= 2) {
            status = st;
            if (count >= 3) setText(textBuf);
        }
        break;
    case 'b':
        // The order is name, stamp, second stamp, status, text, so the count tells how far the
        // line got: 3 means both stamps but no status.
        count = std::sscanf(rest, "%1024s %100s %100s e %d %1024s", nameBuf, stamp, stamp2, &st, textBuf);
        if (count >= 2) {
            name = nameBuf;
            if (count >= 4) status = st;
            if (count >= 5) setText(textBuf);
            if (count >= 3) extraTime = timeOfStamp(stamp2);
        }
        break;
    case 'c':
        count = std::sscanf(rest, "%100s ", stamp);
        if (count >= 1) setText("");
        // This kind has a single field, so a successful read is raised to 2 to pass the common
        // check below.
        count = count >= 1 ? 2 : 0;
        break;
    default:  // f, i, u
        count = std::sscanf(rest, "%1024s %100s e %d %1024s", nameBuf, stamp, &st, textBuf);
        if (count >= 2) {
            name = nameBuf;
            if (count >= 3) status = st;
            if (count >= 4) setText(textBuf);
        }
        break;
    }
    // Here the kind is already set from the line, but the time stays unchanged.
    if (count < 2) {
        *error = msgInvalidStatusLine;
        return;
    }
    // Assigned directly, not through setTime, so a stored 0 stays 0 and does not become the
    // current time.
    time = timeOfStamp(stamp);
}

// Gives the first match in log order; a null name accepts any record of the kind, and names
// compare without regard to case.
changeRecord* changeLog::find(int kind, const char* name) const {
    for (const auto& r : records)
        if (r->kind == kind && (!name || strcasecmp(r->name.c_str(), name) == 0)) return r.get();
    return nullptr;
}

// Removes every match, not just the first, and answers 1 or 0, not how many. erase already yields
// the following position, so the iterator advances only when nothing was erased.
int changeLog::remove(int kind, const char* name) {
    int removed = 0;
    for (auto it = records.begin(); it != records.end();) {
        if ((*it)->kind == kind && (!name || strcasecmp((*it)->name.c_str(), name) == 0)) {
            it = records.erase(it);
            removed = 1;
        } else {
            ++it;
        }
    }
    return removed;
}

// The log takes ownership; the returned pointer stays valid as the log grows, since the record is
// allocated apart from the list.
changeRecord* changeLog::append(std::unique_ptr<changeRecord> r) {
    records.push_back(std::move(r));
    return records.back().get();
}
