// Windows metafiles (standard, placeable and enhanced) played into a rectangle of a device, for
// the records that line art uses: lines, polylines, polygons, rectangles, ellipses, arcs, text,
// pens, brushes, fonts, the mapping records, saving and restoring the state. Other records are
// skipped. A file is checked whole when it is loaded (header, every record's size and the sizes
// of the records that are played); a damaged one is refused with a status.
#pragma once

#include "platform/gfx/gdi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat::gfx {

// Load status, numbered as the picture items report them.
enum MetafileStatus : int {
    mfLoaded = 0,
    mfEmpty = 1,       // nothing loaded
    mfBusy = 2,        // a picture is loaded already; nothing was done
    mfCannotOpen = 3,  // the file does not exist or cannot be opened
    mfDamaged = 4,     // no path, not a metafile, or damaged
    mfTooLarge = 6,    // a read failure or more than the layer takes
};

enum MetafileKind : int { mfStandard = 0, mfEnhanced = 1, mfPlaceable = 2, mfNone = 3 };

class Metafile {
public:
    Metafile() = default;

    // An enhanced metafile is known by " EMF" at offset 40, a placeable one by its key in the
    // first four bytes; anything else must be a standard metafile.
    int load(const std::string& path);
    int loadBytes(const std::uint8_t* data, std::size_t size);
    void release();

    int status() const { return status_; }
    int kind() const;
    bool empty() const { return !data_; }
    // Size of the picture in pixels of the device it was made for (96 per inch when unknown).
    int width() const;
    int height() const;
    std::size_t recordCount() const;
    std::vector<PALETTEENTRY> palette() const;  // entries an enhanced metafile carries

    // Plays the picture stretched into a rectangle (logical units), clipped to it. The device's
    // state is the same afterwards. False when nothing is loaded.
    bool play(HDC hdc, const RECT& rect) const;

    struct Data;  // the checked picture, opaque outside the reader

private:
    std::shared_ptr<const Data> data_;  // copies share the (unchanging) picture
    int status_ = mfEmpty;
};

}  // namespace plat::gfx
