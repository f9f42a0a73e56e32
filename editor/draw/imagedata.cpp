/*
 * Loads, copies and releases picture data through one codec pointer shared by the whole program. A
 * load asks the codec first and fills the image only on success, after which copies share the
 * decoded picture by reference count. An image that holds a picture must be released before it can
 * load another.
 */
#include "editor/draw/imagedata.h"

namespace {
pictureCodec* codec = nullptr;
}

// The pointer is not owned: the codec object must live as long as it is installed.
pictureCodec* setPictureCodec(pictureCodec* c) {
    pictureCodec* previous = codec;
    codec = c;
    return previous;
}

pictureCodec* currentPictureCodec() { return codec; }

XDibImage& XDibImage::operator=(const XDibImage& o) {
    if (&o == this) return *this;
    data_ = o.data_;
    fileSize = o.fileSize;
    headerKind = o.headerKind;
    status = o.status;
    logPalette = o.logPalette;
    logPaletteSize = o.logPaletteSize;
    return *this;
}

void XDibImage::release() {
    data_.reset();
    headerKind = 2;
    logPalette.clear();
    logPaletteSize = 0;
    status = 1;
}

int XDibImage::load(const std::string& p) {
    // The picture stays usable though status becomes 2, so isLoaded, not status, tells whether
    // there is one.
    if (data_) return status = 2;
    if (!codec) return status = 4;
    std::shared_ptr<const pictureData> d;
    int size = 0, hk = 2;
    status = codec->loadBitmap(p, &d, &size, &hk);
    if (status != 0 || !d) {
        // A codec that reports success without a picture counts as a failure.
        if (status == 0) status = 4;
        return status;
    }
    data_ = d;
    fileSize = size;
    headerKind = hk;
    logPalette = d->palette();
    logPaletteSize = int(logPalette.size()) * 4;
    return status;
}

XMetafile& XMetafile::operator=(const XMetafile& o) {
    if (&o == this) return *this;
    data_ = o.data_;
    fileSize = o.fileSize;
    kind = o.kind;
    status = o.status;
    logPalette = o.logPalette;
    logPaletteSize = o.logPaletteSize;
    return *this;
}

void XMetafile::release() {
    data_.reset();
    fileSize = 0;
    kind = 3;
    logPalette.clear();
    logPaletteSize = 0;
    status = 1;
}

int XMetafile::load(const std::string& p) {
    if (data_) return status = 2;
    if (p.empty() || !codec) return status = 4;
    std::shared_ptr<const pictureData> d;
    int size = 0, k = 3;
    status = codec->loadMetafile(p, &d, &size, &k);
    if (status != 0 || !d) {
        if (status == 0) status = 4;
        return status;
    }
    data_ = d;
    fileSize = size;
    kind = k;
    path = p;
    logPalette = d->palette();
    // 256 entries give 1032 bytes, an empty palette 0.
    logPaletteSize = logPalette.empty() ? 0 : int(logPalette.size()) * 4 + 8;
    return status;
}
