// Change records: what was last done with a design and when (netlist runs per tool, rule checks,
// annotation, back-annotation, simulation, the last change). They are kept in the design's change
// log and stored in the "@status" section that ends the schematic file's header, one line a record:
//     i|u|f  <name> <stamp>;<time> e <status> <text>
//     b      <name> <stamp>;<time> <stamp>;<extra time> e <status> <text>
//     c      <stamp>;<time>
//     a|e|n|p|s <status> <stamp>;<time> e <text>
// The stamp ("yy:mm:dd:hh:mm:ss" of the local time, year since 1900, month from 0) is for people;
// the number after its ';' is what the reader takes.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

class zfile;

constexpr int msgInvalidStatusLine = 2831;      // "Invalid status line"
constexpr int statusSimulationLaunched = 2832;  // status values only, no text
constexpr int statusSimulationFailed = 2833;
constexpr int statusPackagingInvalid = 2897;
constexpr int statusErcWarning = 2453;  // "ERC Warning:"

class changeRecord {
public:
    int kind = 'n';
    std::int64_t time = 0;
    std::int64_t extraTime = 0;  // "b" only
    std::string text;
    bool hasText = false;
    std::string name;
    int status = 0;

    changeRecord() = default;
    // time 0 means now (the suite's clock; 0 while zero time stamps are on).
    changeRecord(std::int64_t time, const char* text, int kind, int status, const char* name, std::int64_t extraTime);

    void setTime(std::int64_t t);
    void setText(const char* t);
    // One line; 0 or the file's error.
    int write(zfile& file) const;
    // The line as written, without its line feed.
    std::string line() const;
    // Parses one line into the record. *error: bit 1 for an unknown letter (the record is dropped
    // silently), 2831 for too few values (reported by the caller). Every field is read within its
    // bounds, whatever the line holds.
    void parse(const char* line, int* error);
};

// The design's records in file order; new ones are appended.
class changeLog {
public:
    std::vector<std::unique_ptr<changeRecord>> records;

    // The first record of the kind (and, with a name, of that name without regard to case).
    changeRecord* find(int kind, const char* name = nullptr) const;
    // Removes every such record; 1 when one was removed.
    int remove(int kind, const char* name = nullptr);
    changeRecord* append(std::unique_ptr<changeRecord> r);
    void clear() { records.clear(); }
};

// The readable stamp of a time value.
std::string changeStamp(std::int64_t t);
// Now, as change records take it (0 while zero time stamps are on).
std::int64_t changeNow();
