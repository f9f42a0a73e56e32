// The rectangle primitive ("r 0 x1 y1 x2 y2" records) and the pictures built on it ("i b|m x1 y1
// x2 y2 \"file\"" records): `zPicture` is a rectangle that names an image file, `dibitmap` shows a
// bitmap and `metafile` a metafile (editor/draw/imagedata.h). The corners are kept as given;
// operations that need the ordered box compute it.
#pragma once

#include <string>

#include "editor/draw/gprim.h"
#include "editor/draw/imagedata.h"

class zrect : public gprim {
public:
    point corner1;
    point corner2;

    explicit zrect(int layer = 34) : gprim(layer) {}
    zrect(int x1, int y1, int x2, int y2, int layer) : gprim(layer), corner1{x1, y1}, corner2{x2, y2} {}
    // A rectangle with those corners on a layer.
    static zrect* zrectBox(int x1, int y1, int x2, int y2, int layer);
    // Moves the second corner (the first is the reference point).
    void setSecondCorner(point p) { corner2 = p; }
    point* setCorner(point* p) {
        if (p) corner2 = *p;
        return &corner2;
    }
    virtual void loadFrom(const std::string&) {}

    gprim* clone() const override;
    point* originRef() override { return &corner1; }
    void setOrigin(point* p) override;
    int translate(point* delta) override;
    int moveTo(point* p) override;
    char recordLetter() const override { return 'r'; }
    int getBounds(int* x1, int* y1, int* x2, int* y2) override;
    box* boundsBox(box* out) override;
    int insideBox(box* r) override;
    point* anchorPoint(point* out) override;
    int beginResize(point* grab, int kind) override;
    int resizeTo(point* p, int kind) override;
    int getHandles(point** points, int** kinds) override;
    int distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored) override;
    int hitTest(point* p, int tolerance, pickRecord* out) override;
    int rotate90(point* pivot, int ignored) override;
    int mirror(point* pivot, int* minX) override;
    int drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored, int copyMode,
                 int keepColour, int fill, box* clip) override;
    int eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) override;
    int drawRubberBand(drawenv* dev, point* offset) override;
    int parseRecord(zfile* f, char* line, int len, int* err) override;
    int writeRecord(zfile* f) override;

protected:
    box placedBox(point* offset, point* pivot, int angle, int mirrored) const;
};

class zPicture : public zrect {
public:
    std::string fileName;
    char pictureLetter = 'i';
    char pictureKind = '-';  // '-' no image, 'b' bitmap, 'm' metafile

    explicit zPicture(int layer = 34) : zrect(layer) {}
    // The name found for the file part of name along "." and the library search path; unchanged
    // when not found.
    static void resolveFileName(std::string& name, const char* librarySearchPath);
    // 0 metafile (.emf, .wmf), 1 bitmap (.dib, .bmp), else 2 and message 3027.
    static int formatOfFile(const std::string& name);

    gprim* clone() const override;
    char recordLetter() const override { return 'i'; }
    int kind() override { return 2; }
    int canRotate() override { return 0; }
    int canMirror() override { return 0; }
    int rotate90(point*, int) override { return 1; }
    int mirror(point*, int*) override { return 1; }
    int rotateFits(point*, point*, point*) override { return 0; }
    int mirrorFits(point*, point*, point*) override { return 0; }
    int hitTest(point* p, int tolerance, pickRecord* out) override;
    int drawSelected(drawenv* dev, point* offset, box* clip) override;
    int drawUnselected(drawenv* dev, point* offset) override;
    int drawInverted(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) override;
    int writeRecord(zfile* f) override;

protected:
    void copyPicture(zPicture& to) const;
};

// A picture with an image: draws the image, reads its record and loads its file.
class imagePicture : public zPicture {
public:
    using zPicture::zPicture;
    int draw(drawenv* dev, point* offset, point* pivot, int angle, int mirrored, int copyMode, int keepColour, int fill,
             box* clip) override;
    int drawSelected(drawenv* dev, point* offset, box* clip) override;
    int eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) override;
    int parseRecord(zfile* f, char* line, int len, int* err) override;
    void loadFrom(const std::string& name) override;
    // 1 when the image is loaded; otherwise the "Not Created" trace and 0.
    int isCreated();

protected:
    virtual int loadImage(const std::string& name) = 0;  // status
    virtual int imageLoaded() const = 0;
    virtual int imageWidth() const = 0;
    virtual int imageHeight() const = 0;
    virtual int drawImage(drawenv* dev, box* r) = 0;
    virtual const char* traceName() const = 0;
    virtual char loadedKind() const = 0;
};

class dibitmap : public imagePicture {
public:
    XDibImage image;

    explicit dibitmap(int layer = 34) : imagePicture(layer) {}
    static dibitmap* dibitmapFromFile(const std::string& name, int layer);
    gprim* clone() const override;

protected:
    int loadImage(const std::string& name) override { return image.load(name); }
    int imageLoaded() const override { return image.isLoaded(); }
    int imageWidth() const override { return image.width(); }
    int imageHeight() const override { return image.height(); }
    int drawImage(drawenv* dev, box* r) override;
    const char* traceName() const override { return "bitmap"; }
    char loadedKind() const override { return 'b'; }
};

class metafile : public imagePicture {
public:
    XMetafile image;

    explicit metafile(int layer = 34) : imagePicture(layer) {}
    static metafile* metafileFromFile(const std::string& name, int layer);
    gprim* clone() const override;

protected:
    int loadImage(const std::string& name) override { return image.load(name); }
    int imageLoaded() const override { return image.isLoaded(); }
    int imageWidth() const override { return image.width(); }
    int imageHeight() const override { return image.height(); }
    int drawImage(drawenv* dev, box* r) override;
    const char* traceName() const override { return "metafile"; }
    char loadedKind() const override { return 'm'; }
};

// The primitive a record line begins with ('r', 'i' with its kind, 'v', 'a', 'c'), made for the
// layer; null for any other letter (texts and text boxes are made by their own readers).
gprim* makePrimitiveForRecord(const char* line, int layer);
