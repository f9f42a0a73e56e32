// A time stamp of the kind that netlists, change records, change-order files and the trace write:
// a time value (seconds since 1970, 64 bits so that it runs past 2038) and the nine local-time
// fields, each a 32-bit integer.
// The time comes from the suite's clock (platform/base/clock.h), so tests can set it.
#pragma once

#include <cstdint>
#include <ctime>

class timeStamp {
public:
    std::int64_t time = 0;
    std::int32_t second = 0;
    std::int32_t minute = 0;
    std::int32_t hour = 0;
    std::int32_t monthDay = 0;  // 1 to 31
    std::int32_t month = 0;     // 0 to 11
    std::int32_t year = 0;      // years since 1900
    std::int32_t weekDay = 0;   // 0 Sunday
    std::int32_t yearDay = 0;   // 0 to 365
    std::int32_t daylight = 0;  // daylight-saving flag

    // While set (by the application at start-up), every stamp is 0.
    static int zeroTime;

    timeStamp() { set(0); }  // now

    // The time value t, or now when t is 0 (0 whenever zeroTime is set), and its local-time fields.
    // A value that cannot be converted becomes 0; when even 0 cannot be converted, the fields are 0.
    void set(std::int64_t t);

    // The calendar fields as the C library keeps them (for asctime and strftime).
    std::tm calendar() const;
};
