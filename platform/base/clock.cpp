/*
 * Supplies monotonic milliseconds and wall-clock seconds, from the system or, between driveClock
 * and releaseClock, from stored values that only advanceClock moves.
 */
#include "platform/base/clock.h"

#include <chrono>
#include <ctime>

namespace plat {

namespace {
bool g_driven = false;
std::uint64_t g_tick = 0;
// Milliseconds, so that steps below a second add up: two advances of 500 raise wallSeconds by one.
std::int64_t g_wallMs = 0;
}  // namespace

std::uint64_t tickMs() {
    if (g_driven) return g_tick;
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::int64_t wallSeconds() {
    if (g_driven) return g_wallMs / 1000;
    return static_cast<std::int64_t>(std::time(nullptr));
}

void driveClock(std::uint64_t startTickMs, std::int64_t startWallSeconds) {
    g_driven = true;
    g_tick = startTickMs;
    g_wallMs = startWallSeconds * 1000;
}

void advanceClock(std::uint64_t ms) {
    g_tick += ms;
    g_wallMs += static_cast<std::int64_t>(ms);
}

// The stored values remain, unread until driveClock sets them afresh.
void releaseClock() { g_driven = false; }

bool clockIsDriven() { return g_driven; }

}  // namespace plat
