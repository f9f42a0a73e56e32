// Drawing speed: lines and text drawn per second into a 2000 x 1500 memory device, in copy mode
// and in XOR mode. Run a release build: gfx_bench [seconds per figure, default 1].

#include "platform/gfx/device.h"
#include "platform/gfx/gdi.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Compares drawing rates in two raster modes on one offscreen device. The coordinates come from a
// fixed seed and are stored in tables before any timing starts, so runs draw the same shapes and
// number generation stays out of the figures. Each case is a callback that turns a running call
// number into a table entry, and the timer calls it in batches, once per mode.
constexpr int W = 2000, H = 1500;

// The fixed start value makes the sequence repeat from run to run. The upper bits are used because
// the low bits of a generator that wraps at a power of two repeat quickly.
struct Lcg {
    unsigned long long s = 12345;
    int next(int n) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((s >> 33) % static_cast<unsigned long long>(n));
    }
};

// The clock is read once per 1000 calls to keep its cost out of the result, and the real elapsed
// time is the divisor. If a batch takes 0.4 s and 1 s is asked for, three batches run and give
// 3000 / 1.2 = 2500. `seconds` must be above zero, or no batch runs.
double perSecond(double seconds, const std::function<void(int)>& draw) {
    using clock = std::chrono::steady_clock;
    long long done = 0;
    auto start = clock::now();
    double elapsed = 0;
    while (elapsed < seconds) {
        for (int i = 0; i < 1000; ++i) draw(static_cast<int>(done + i));
        done += 1000;
        elapsed = std::chrono::duration<double>(clock::now() - start).count();
    }
    return done / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    // atof gives 0 for text that is not a number, so such an argument also ends up as one second.
    if (seconds <= 0) seconds = 1.0;
    HDC dc = plat::gfx::createMemoryDevice(W, H, RGB(255, 255, 255));
    if (!dc) {
        std::fprintf(stderr, "gfx_bench: cannot make a %d x %d memory device\n", W, H);
        return 1;
    }
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 160));
    SelectObject(dc, pen);
    HFONT font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);

    Lcg rnd;
    std::vector<POINT> longLines, shortLines, places;
    for (int i = 0; i < 4096; ++i) {
        longLines.push_back(POINT{rnd.next(W), rnd.next(H)});
        // Starts sit at even indexes and ends right after them. Each end lies -50 to 50 pixels
        // away on both axes, so it can fall outside the device.
        int x = rnd.next(W), y = rnd.next(H);
        shortLines.push_back(POINT{x, y});
        shortLines.push_back(POINT{x + rnd.next(101) - 50, y + rnd.next(101) - 50});
        places.push_back(POINT{rnd.next(W - 100), rnd.next(H - 20)});
    }
    static const char* texts[] = {"R12", "10k", "C3 100n", "U7 74HC00", "VCC", "GND", "Q1 2N3904"};

    std::printf("gfx_bench: %d x %d memory device, one-pixel pen, DejaVu Sans 13 px text\n", W, H);
    std::printf("%-32s %14s %14s\n", "figure", "R2_COPYPEN/s", "R2_XORPEN/s");
    struct Case {
        const char* name;
        std::function<void(int)> draw;
    };
    std::vector<Case> cases = {
        {"long lines (random ends)",
         [&](int i) {
             const POINT& a = longLines[static_cast<std::size_t>(i) % 4096];
             // Neighbouring points form the lines, and the remainder joins the last point back to
             // the first.
             const POINT& b = longLines[static_cast<std::size_t>(i + 1) % 4096];
             MoveToEx(dc, a.x, a.y, nullptr);
             LineTo(dc, b.x, b.y);
         }},
        {"short lines (up to 50 px)",
         [&](int i) {
             std::size_t k = 2 * (static_cast<std::size_t>(i) % 4096);
             MoveToEx(dc, shortLines[k].x, shortLines[k].y, nullptr);
             LineTo(dc, shortLines[k + 1].x, shortLines[k + 1].y);
         }},
        {"text (TextOut, 3 to 9 chars)",
         [&](int i) {
             const POINT& p = places[static_cast<std::size_t>(i) % 4096];
             const char* t = texts[i % 7];
             int n = 0;
             while (t[n]) ++n;
             TextOut(dc, p.x, p.y, t, n);
         }},
    };
    for (const Case& c : cases) {
        SetROP2(dc, R2_COPYPEN);
        double copy = perSecond(seconds, c.draw);
        SetROP2(dc, R2_XORPEN);
        double xr = perSecond(seconds, c.draw);
        std::printf("%-32s %14.0f %14.0f\n", c.name, copy, xr);
    }
    // The device goes first, so the pen and font are no longer selected when they are deleted.
    DeleteDC(dc);
    DeleteObject(pen);
    DeleteObject(font);
    return 0;
}
