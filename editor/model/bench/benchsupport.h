// What the page benchmarks share: a design that only counts ids, and a lap timer.
#pragma once

#include <chrono>
#include <cstdint>

#include "editor/model/page.h"

namespace modelbench {

class benchDesign : public designLink {
public:
    std::uint32_t next = 1;
    void setModified(int) override {}
    std::uint32_t nextItemId() override { return next++; }
};

// Seconds since t0, which moves on to now.
inline double since(std::chrono::steady_clock::time_point& t0) {
    auto now = std::chrono::steady_clock::now();
    double s = std::chrono::duration<double>(now - t0).count();
    t0 = now;
    return s;
}

}  // namespace modelbench
