// Picture data of the picture primitives: a device-independent bitmap (`XDibImage`) or a metafile
// (`XMetafile`) read from a file. This library reads no picture format itself: the readers live
// with the drawing system (platform/gfx) and reach the images through a codec that the program
// installs (`editor/draw/pictures`, `installPictureCodec`). The picture primitives, the page model
// and a netlister therefore never link a drawing system; without a codec every load answers 4.
//
// Load status: 0 loaded; 1 empty (new or released); 2 a picture is loaded already (nothing done);
// 3 the file does not exist or cannot be opened; 4 not a picture of the kind, damaged, or no path;
// 5 a bitmap header of an unknown kind; 6 too large or out of memory.
//
// Palettes are kept as entries only: the devices draw in true colour, so nothing is realised.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct paletteEntry {
    unsigned char red = 0, green = 0, blue = 0, flags = 0;
};

// A decoded picture, owned by the codec's side; images share it (it never changes).
class pictureData {
public:
    virtual ~pictureData() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual std::vector<paletteEntry> palette() const = 0;
};

class pictureCodec {
public:
    virtual ~pictureCodec() = default;
    // Status as above; on 0 *out holds the picture. fileSize and the header kind (0 core, 1 info)
    // or metafile kind (0 standard, 1 enhanced, 2 placeable) are filled when known.
    virtual int loadBitmap(const std::string& path, std::shared_ptr<const pictureData>* out, int* fileSize,
                           int* headerKind) = 0;
    virtual int loadMetafile(const std::string& path, std::shared_ptr<const pictureData>* out, int* fileSize,
                             int* kind) = 0;
};
pictureCodec* setPictureCodec(pictureCodec* codec);  // gives back the previous one
pictureCodec* currentPictureCodec();

class XDibImage {
public:
    int fileSize = 0;
    int status = 1;
    int headerKind = 2;  // 0 core header, 1 info header, 2 none
    std::vector<paletteEntry> logPalette;
    int logPaletteSize = 0;  // bytes of entries (count x 4)

    XDibImage() = default;
    XDibImage(const XDibImage& other) { *this = other; }
    // Shares the other's pixels; copies sizes, kind, status and palette.
    XDibImage& operator=(const XDibImage& other);
    virtual ~XDibImage() { release(); }
    virtual void release();

    int load(const std::string& path);
    int width() const { return data_ ? data_->width() : 0; }
    int height() const { return data_ ? data_->height() : 0; }
    int colorCount() const { return int(logPalette.size()); }
    bool isLoaded() const { return data_ != nullptr; }
    const pictureData* data() const { return data_.get(); }

private:
    std::shared_ptr<const pictureData> data_;
};

class XMetafile {
public:
    int fileSize = 0;
    std::string path;
    int status = 1;
    int kind = 3;  // 0 standard, 1 enhanced, 2 placeable, 3 none
    std::vector<paletteEntry> logPalette;
    int logPaletteSize = 0;  // count x 4 + 8 when there is a palette

    XMetafile() = default;
    XMetafile(const XMetafile& other) { *this = other; }
    // The picture never changes, so a copy shares it; sizes, kind, palette and status are copied.
    XMetafile& operator=(const XMetafile& other);
    virtual ~XMetafile() { release(); }
    virtual void release();

    int load(const std::string& path);
    int width() const { return data_ ? data_->width() : 0; }
    int height() const { return data_ ? data_->height() : 0; }
    bool isLoaded() const { return data_ != nullptr; }
    const pictureData* data() const { return data_.get(); }

private:
    std::shared_ptr<const pictureData> data_;
};

// A named array of texts (library and dialog code): n empty texts to begin with.
class namedPtrArray {
public:
    std::string name;
    std::vector<std::string> entries;
    int used = 0;

    namedPtrArray(const char* n, int count) : name(n ? n : ""), entries(std::size_t(count > 0 ? count : 0)) {}
    int count() const { return int(entries.size()); }
};
