/*
 * Joins the loading interface of the picture items to the drawing system's bitmap and metafile
 * readers. A load fills a new holder object and hands it out as shared, read-only data, which
 * images and their copies then keep. The draw functions go the opposite way: they cast that data
 * back to its concrete holder and draw from the reader object inside it.
 */
#include "editor/draw/pictures/pictures.h"

#include "platform/gfx/dib.h"
#include "platform/gfx/metafile.h"

namespace {

// The flags byte is written as 0 instead of being copied, so only the colour itself goes on.
std::vector<paletteEntry> entriesOf(const std::vector<PALETTEENTRY>& from) {
    std::vector<paletteEntry> out;
    out.reserve(from.size());
    for (const PALETTEENTRY& e : from) out.push_back(paletteEntry{e.peRed, e.peGreen, e.peBlue, 0});
    return out;
}

class bitmapData : public pictureData {
public:
    plat::gfx::Dib dib;
    int width() const override { return dib.width(); }
    int height() const override { return dib.height(); }
    std::vector<paletteEntry> palette() const override { return entriesOf(dib.palette()); }
};

class metafileData : public pictureData {
public:
    plat::gfx::Metafile picture;
    int width() const override { return picture.width(); }
    int height() const override { return picture.height(); }
    std::vector<paletteEntry> palette() const override { return entriesOf(picture.palette()); }
};

class gfxCodec : public pictureCodec {
public:
    int loadBitmap(const std::string& path, std::shared_ptr<const pictureData>* out, int* fileSize,
                   int* headerKind) override {
        auto d = std::make_shared<bitmapData>();
        int status = d->dib.load(path);
        // A failed load returns before any output is written, so the caller's previous values
        // stay.
        if (status != 0) return status;
        if (fileSize) *fileSize = int(d->dib.fileBytes().size());
        // The 12-byte header is the old core format and gives 0; a longer header gives 1.
        if (headerKind) *headerKind = d->dib.layout().headerSize == 12 ? 0 : 1;
        *out = d;
        return 0;
    }
    int loadMetafile(const std::string& path, std::shared_ptr<const pictureData>* out, int* fileSize,
                     int* kind) override {
        auto d = std::make_shared<metafileData>();
        int status = d->picture.load(path);
        if (status != 0) return status;
        if (fileSize) *fileSize = 0;
        if (kind) *kind = d->picture.kind();
        *out = d;
        return 0;
    }
};

}  // namespace

void installPictureCodec() {
    // Static, so the registered pointer stays valid after return and a repeated call registers the
    // same object.
    static gfxCodec codec;
    setPictureCodec(&codec);
}

const plat::gfx::Dib* dibOf(const XDibImage& image) {
    // The cast gives null both for an image without data and for data of another class.
    auto* d = dynamic_cast<const bitmapData*>(image.data());
    return d ? &d->dib : nullptr;
}

const plat::gfx::Metafile* metafileOf(const XMetafile& picture) {
    auto* d = dynamic_cast<const metafileData*>(picture.data());
    return d ? &d->picture : nullptr;
}

int drawDibImage(HDC dc, const XDibImage& image, int x1, int y1, int x2, int y2) {
    const plat::gfx::Dib* dib = dibOf(image);
    return dib && dib->draw(dc, x1, y1, x2, y2) ? 1 : 0;
}

int playMetafile(HDC dc, const XMetafile& picture, int x1, int y1, int x2, int y2) {
    const plat::gfx::Metafile* m = metafileOf(picture);
    if (!m) return 0;
    // Puts the corners in order: (8,8) and (0,0) play into 0,0,8,8.
    RECT r{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
    return m->play(dc, r) ? 1 : 0;
}
