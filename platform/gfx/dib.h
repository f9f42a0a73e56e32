// Device-independent bitmaps read from .bmp/.dib files: core (12-byte) and info (40-byte)
// headers, 1, 4, 8, 24 and 32 bits a pixel, rows stored bottom-up or top-down, colour tables.
// Every size and offset is checked against the bytes that are really there before anything is
// read; a damaged file is refused with a status and nothing else happens.
#pragma once

#include "platform/gfx/gdi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat::gfx {

// Load status, numbered as the picture items report them.
enum DibStatus : int {
    dibLoaded = 0,
    dibEmpty = 1,          // nothing loaded (new or released)
    dibBusy = 2,           // a picture is loaded already; nothing was done
    dibCannotOpen = 3,     // the file does not exist or cannot be opened
    dibDamaged = 4,        // not a bitmap, cannot be read, damaged, or a kind not read here
    dibUnknownHeader = 5,  // a header of another size (108- and 124-byte headers included)
    dibTooLarge = 6,       // more pixels or bytes than the layer takes
};

// Where the parts of a bitmap lie, in the bytes examined.
struct DibLayout {
    std::uint32_t headerSize = 0;  // 12 (core) or 40 (info)
    int width = 0;
    int height = 0;  // number of rows, always positive
    bool topDown = false;
    int bitCount = 0;                    // 1, 4, 8, 24 or 32
    DWORD compression = BI_RGB;          // BI_RGB, or BI_BITFIELDS with 32 bits
    std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue masks with BI_BITFIELDS
    int tableEntries = 0;                // colour table entries stored
    std::size_t headerOffset = 0;
    std::size_t colorsOffset = 0;
    std::size_t colorEntrySize = 0;  // 4 (RGBQUAD, info header) or 3 (RGBTRIPLE, core header)
    std::size_t bitsOffset = 0;
    std::size_t rowBytes = 0;  // each row padded to four bytes
};

// A whole .bmp file: the 14-byte file header ("BM"), then a packed DIB. The rows start where the
// file header says, or right after the colour table when it says 0.
int checkBmpFile(const std::uint8_t* data, std::size_t size, DibLayout& layout);
// A packed DIB as held in memory or on the clipboard: header, colour table, rows.
int checkPackedDib(const std::uint8_t* data, std::size_t size, DibLayout& layout);

class Dib {
public:
    Dib() = default;

    // Reads a .bmp file. A second load before release() answers dibBusy and keeps the picture.
    int load(const std::string& path);
    int loadBytes(const std::uint8_t* data, std::size_t size);  // the bytes of a whole file
    void release();

    int status() const { return status_; }
    bool empty() const { return !data_; }
    int width() const;
    int height() const;
    // Colours of the palette a picture brings: the used-colour count of the header, else 2 to the
    // power of the bit count; 0 outside 2..256 (true-colour pictures have none).
    int colorCount() const;
    std::vector<PALETTEENTRY> palette() const;
    const DibLayout& layout() const;
    const std::vector<std::uint8_t>& fileBytes() const;  // the whole file
    COLORREF pixel(int x, int y) const;                  // (0, 0) top-left; CLR_INVALID outside

    // Draws the whole picture stretched into a rectangle (logical units, any corner order):
    // rows and columns are dropped or repeated, never blended. False when nothing is loaded.
    bool draw(HDC hdc, int x1, int y1, int x2, int y2) const;

private:
    struct Data;
    std::shared_ptr<const Data> data_;  // shared by copies
    int status_ = dibEmpty;
};

}  // namespace plat::gfx
