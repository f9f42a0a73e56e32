// libFuzzer target for the metafile reader: any bytes as a standard, placeable or enhanced
// metafile; what loads is played into a small memory device, on its own and stretched.

#include "platform/gfx/device.h"
#include "platform/gfx/metafile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    plat::gfx::Metafile picture;
    if (picture.loadBytes(data, size) == plat::gfx::mfLoaded) {
        HDC dc = plat::gfx::createMemoryDevice(64, 64);
        picture.play(dc, RECT{0, 0, 64, 64});
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, 3, 7, nullptr);
        picture.play(dc, RECT{-5, 2, 40, 9});
        DeleteDC(dc);
    }
    return 0;
}
