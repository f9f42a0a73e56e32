// Test helpers: a memory device with pixel access and a deterministic noisy background.
#pragma once

#include "platform/gfx/device.h"
#include "platform/gfx/gdi.h"

#include <cstdint>
#include <vector>

namespace gfxtest {

struct Canvas {
    HDC dc = 0;
    int width;
    int height;

    Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255))
        : dc(plat::gfx::createMemoryDevice(w, h, fill)), width(w), height(h) {}
    ~Canvas() { DeleteDC(dc); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    plat::gfx::PixelView view() const {
        plat::gfx::PixelView v;
        plat::gfx::devicePixels(dc, v);
        return v;
    }
    COLORREF at(int x, int y) const { return view().colorAt(x, y); }
    std::vector<std::uint32_t> snapshot() const {
        plat::gfx::PixelView v = view();
        std::vector<std::uint32_t> out;
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) out.push_back(v.at(x, y));
        return out;
    }
    // Pixels of colour c within [x0, x1) x [y0, y1).
    int count(COLORREF c, int x0, int y0, int x1, int y1) const {
        plat::gfx::PixelView v = view();
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (v.colorAt(x, y) == c) ++n;
        return n;
    }
    int count(COLORREF c) const { return count(c, 0, 0, width, height); }
    // Box of the pixels that differ from colour c; empty when none.
    RECT inkBox(COLORREF background) const {
        plat::gfx::PixelView v = view();
        RECT r{width, height, 0, 0};
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x)
                if (v.colorAt(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        if (r.right == 0) return RECT{};
        return r;
    }
    // Every pixel a different, repeatable colour.
    void noise(unsigned seed = 1) {
        unsigned s = seed;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                s = s * 1103515245u + 12345u;
                SetPixel(dc, x, y, (s >> 8) & 0xFFFFFF);
            }
    }
};

}  // namespace gfxtest
