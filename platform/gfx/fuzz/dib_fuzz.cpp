// libFuzzer target for the bitmap reader: any bytes as a .bmp file and as a packed bitmap; what
// loads is drawn at its own size and stretched.

#include "platform/gfx/device.h"
#include "platform/gfx/dib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::gfx::DibLayout layout;
    plat::gfx::checkPackedDib(data, size, layout);
    plat::gfx::Dib dib;
    if (dib.loadBytes(data, size) == plat::gfx::dibLoaded) {
        HDC dc = plat::gfx::createMemoryDevice(48, 48);
        dib.draw(dc, 0, 0, dib.width(), dib.height());
        dib.draw(dc, 40, 3, 2, 45);
        dib.palette();
        DeleteDC(dc);
    }
    return 0;
}
