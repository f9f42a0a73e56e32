// The suite's clock. Timers, time stamps and any output that carries a time read it here, so
// tests can hold time still or move it by hand and get repeatable results.
#pragma once

#include <cstdint>

namespace plat {

// Milliseconds on a monotonic clock (timers, timeouts).
std::uint64_t tickMs();
// Seconds since 1970 on the wall clock (time stamps written into files and reports).
std::int64_t wallSeconds();

// Test control: once driven, the clock moves only when a test advances it.
void driveClock(std::uint64_t startTickMs, std::int64_t startWallSeconds);
void advanceClock(std::uint64_t ms);
void releaseClock();  // back to the real clocks
bool clockIsDriven();

}  // namespace plat
