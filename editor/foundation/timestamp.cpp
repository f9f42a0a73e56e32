/*
 * Converts a time value into local-time fields and back into a std::tm, copying field for field in
 * both directions, so no offset is applied to month or year.
 */
#include "editor/foundation/timestamp.h"

#include "platform/base/clock.h"

int timeStamp::zeroTime = 0;

namespace {

bool toLocal(std::int64_t t, std::tm& out) {
    const std::time_t value = static_cast<std::time_t>(t);
    return ::localtime_r(&value, &out) != nullptr;
}

}  // namespace

void timeStamp::set(std::int64_t t) {
    // The flag overrides even an explicit t. The fields then hold the epoch in local time, not
    // zeros: in UTC, year 70, month 0, monthDay 1.
    if (zeroTime) {
        t = 0;
    } else if (t == 0) {
        t = static_cast<std::int64_t>(plat::wallSeconds());
    }
    std::tm tm{};
    if (!toLocal(t, tm)) {
        t = 0;
        if (!toLocal(0, tm)) tm = std::tm{};
    }
    time = t;
    second = tm.tm_sec;
    minute = tm.tm_min;
    hour = tm.tm_hour;
    monthDay = tm.tm_mday;
    month = tm.tm_mon;
    year = tm.tm_year;
    weekDay = tm.tm_wday;
    yearDay = tm.tm_yday;
    daylight = tm.tm_isdst;
}

std::tm timeStamp::calendar() const {
    std::tm tm{};
    tm.tm_sec = second;
    tm.tm_min = minute;
    tm.tm_hour = hour;
    tm.tm_mday = monthDay;
    tm.tm_mon = month;
    tm.tm_year = year;
    tm.tm_wday = weekDay;
    tm.tm_yday = yearDay;
    tm.tm_isdst = daylight;
    return tm;
}
