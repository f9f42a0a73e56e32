/*
 * Edits, picks, draws and stores axis-aligned rectangles, and builds image pictures on the same
 * two corners. makePrimitiveForRecord picks the type from the start of a record line, parseRecord
 * fills the object and reads on to the next line, and writeRecord puts the fields back. Drawing
 * and picking leave the corners alone and work on local boxes, either ordered for comparisons or
 * shifted, turned and mirrored for output. Resizing needs beginResize before resizeTo, since the
 * first call decides which corner the second one moves. Pictures get their image through loadFrom,
 * and until one is loaded only their outline can appear.
 */
#include "editor/draw/zrect.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "editor/draw/drawenv.h"
#include "editor/draw/drawhooks.h"
#include "editor/draw/layers.h"
#include "editor/draw/records.h"
#include "editor/draw/shapes.h"
#include "editor/foundation/zfile.h"

namespace {

box ordered(const point& a, const point& b) {
    box r{a.x, a.y, b.x, b.y};
    r.normalize();
    return r;
}

// A null offset counts as no shift. The corners keep their given order, so the result may have x1
// greater than x2 or y1 greater than y2.
box moved(const point& a, const point& b, const point* offset) {
    point o = offset ? *offset : point{0, 0};
    return box{a.x + o.x, a.y + o.y, b.x + o.x, b.y + o.y};
}

}  // namespace

// --- zrect ------------------------------------------------------------------------------------

zrect* zrect::zrectBox(int x1, int y1, int x2, int y2, int layer) { return new zrect(x1, y1, x2, y2, layer); }

// A derived type that adds fields needs its own clone, or its copy would come out as a plain zrect
// without them.
gprim* zrect::clone() const {
    auto* r = new zrect(LAYER_SYMBOLS);
    r->assign(*this);
    r->corner1 = corner1;
    r->corner2 = corner2;
    return r;
}

void zrect::setOrigin(point* p) {
    if (!p) return;
    // corner2 moves first, because the shift is measured from the old corner1, which the last line
    // overwrites. Width and height stay the same.
    corner2.x += p->x - corner1.x;
    corner2.y += p->y - corner1.y;
    corner1 = *p;
}

int zrect::translate(point* delta) {
    if (!delta) return 0;
    corner1.x += delta->x;
    corner1.y += delta->y;
    corner2.x += delta->x;
    corner2.y += delta->y;
    return 0;
}

int zrect::moveTo(point* p) {
    setOrigin(p);
    return 0;
}

int zrect::getBounds(int* x1, int* y1, int* x2, int* y2) {
    box b = ordered(corner1, corner2);
    if (x1) *x1 = b.x1;
    if (y1) *y1 = b.y1;
    if (x2) *x2 = b.x2;
    if (y2) *y2 = b.y2;
    return 0;
}

box* zrect::boundsBox(box* out) {
    if (out) getBounds(&out->x1, &out->y1, &out->x2, &out->y2);
    return out;
}

// Testing two opposite corners is enough, since the sides are parallel to the axes. A null box
// gives 0.
int zrect::insideBox(box* r) { return r && r->containsPoint(corner1) && r->containsPoint(corner2); }

// Picks the corner that stands for the origin at the current orientation, counted in tenths of a
// degree. For a box 0,0 to 10,4 this is (0,0) at 0, (0,4) at 900, (10,4) at 1800 and (10,0) at
// 2700. rotate90 about corner1 relies on this mapping.
point* zrect::anchorPoint(point* out) {
    if (!out) return out;
    box b = ordered(corner1, corner2);
    switch (orientation) {
    case 900: *out = point{b.x1, b.y2}; break;
    case 1800: *out = point{b.x2, b.y2}; break;
    case 2700: *out = point{b.x2, b.y1}; break;
    default: *out = point{b.x1, b.y1}; break;
    }
    return out;
}

// Makes corner2 the corner nearest the grab by swapping x and y independently, as resizeTo then
// moves corner2 alone. With corners (0,0) and (10,4) grabbed at (0,4), only x swaps, giving
// corner1 (10,0) and corner2 (0,4). The differences are taken in long long so that distant
// coordinates cannot overflow.
int zrect::beginResize(point* grab, int) {
    if (!grab) return 2;
    if (std::llabs((long long)corner1.x - grab->x) < std::llabs((long long)corner2.x - grab->x))
        std::swap(corner1.x, corner2.x);
    if (std::llabs((long long)corner1.y - grab->y) < std::llabs((long long)corner2.y - grab->y))
        std::swap(corner1.y, corner2.y);
    return 2;
}

int zrect::resizeTo(point* p, int) {
    setCorner(p);
    return 1;
}

// Either output may be null to skip it. The arrays are allocated with new[] and not kept here, so
// the caller must release them with delete[]. Entry i of one array belongs to entry i of the
// other.
int zrect::getHandles(point** points, int** kinds) {
    box b = ordered(corner1, corner2);
    const point pts[4] = {{b.x1, b.y1}, {b.x1, b.y2}, {b.x2, b.y1}, {b.x2, b.y2}};
    if (points) {
        *points = new point[4];
        std::copy(pts, pts + 4, *points);
    }
    if (kinds) {
        *kinds = new int[4]{4, 5, 6, 7};
    }
    return 4;
}

box zrect::placedBox(point* offset, point* pivot, int angle, int mirrored) const {
    point a = placePoint(corner1, offset, pivot, angle, mirrored);
    point b = placePoint(corner2, offset, pivot, angle, mirrored);
    return box{a.x, a.y, b.x, b.y};
}

// Rotation or mirroring can reverse the placed corners, so the box is normalised before the
// distance is measured.
int zrect::distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored) {
    if (!p) return pickUnset;
    box b = placedBox(offset, pivot, angle, mirrored);
    b.normalize();
    return b.distanceToPoint(*p);
}

// A filled rectangle is hit anywhere inside with rank 0; otherwise only a band around each edge
// counts, and the rank is the distance to that edge. The comparisons are strict, so a tolerance of
// 0 hits no edge.
int zrect::hitTest(point* p, int t, pickRecord* out) {
    pickRecord local;
    if (!out) out = &local;
    clearPick(out);
    if (!p) return 0;
    box b = ordered(corner1, corner2);
    const long long x = p->x, y = p->y;
    if (display.fill() && b.containsPoint(*p)) {
        out->rank = 0;
        return 1;
    }
    long long d = -1;
    // The first matching edge wins, in the order left, right, top, bottom, even if a later one is
    // nearer. For a box 0,0 to 100,50 with tolerance 5, the point (4,1) gets distance 4 from the
    // left edge, not 1 from the top.
    if (std::llabs(x - b.x1) < t && b.y1 - t < y && y < (long long)b.y2 + t) d = std::llabs(x - b.x1);
    else if (std::llabs(x - b.x2) < t && b.y1 - t < y && y < (long long)b.y2 + t) d = std::llabs(x - b.x2);
    else if (std::llabs(y - b.y1) < t && b.x1 - t < x && x < (long long)b.x2 + t) d = std::llabs(y - b.y1);
    else if (std::llabs(y - b.y2) < t && b.x1 - t < x && x < (long long)b.x2 + t) d = std::llabs(y - b.y2);
    if (d < 0) return 0;
    fillPickDistances(out, p, nullptr, nullptr, 0, 0);
    // Set after fillPickDistances so that the edge distance is the rank that remains.
    out->rank = int(std::min<long long>(d, INT_MAX));
    return 1;
}

// Adds a quarter turn to the orientation first, so the switch below works with the new value, not
// the old one.
int zrect::rotate90(point* pivot, int) {
    orientation = (orientation + 900) % 3600;
    if (pivot && pivot->equals(corner1)) {
        // Turning about corner1 swaps width and height while anchorPoint stays put. From
        // (0,0),(10,4) at 0, the step to 900 gives (0,-10),(4,0), whose anchor is still (0,0);
        // four such turns restore the start. The formulas expect corner1 to hold the smaller x and
        // y. The old values are copied because corner1 is written before corner2 is computed.
        const int x1 = corner1.x, y1 = corner1.y, x2 = corner2.x, y2 = corner2.y;
        const int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
        switch (orientation) {
        case 0:
            corner1 = {x2, y2 - h};
            corner2 = {x2 + h, y2 - h + w};
            break;
        case 900:
            corner1 = {x1, y1 - w};
            corner2 = {x1 + h, y1};
            break;
        case 1800:
            corner1 = {x1 - h, y2 - w};
            corner2 = {x1, y2};
            break;
        default:
            corner1 = {x2 - h, y2};
            corner2 = {x2, y2 + w};
            break;
        }
        return 0;
    }
    // For any other pivot both corners are rotated as points, with 0,0 standing in for a null
    // pivot. They are not put back in order afterwards.
    const point origin = pivot ? *pivot : point{0, 0};
    rotatePoint(&corner1, origin, 0, 0, 900, 0);
    rotatePoint(&corner2, origin, 0, 0, 900, 0);
    return 0;
}

// Works out the new x values first and commits them only if they pass the left limit, so a return
// of 1 leaves the shape unchanged. The limit is 0 when minX is null. The y values are not touched.
int zrect::mirror(point* pivot, int* minX) {
    const int limit = minX ? *minX : 0;
    const int newOrientation = (orientation + 1800) % 3600;
    int nx1, nx2;
    // About corner1 the box flips to the other side of its anchor edge. With x from 20 to 30 at
    // orientation 0 it becomes 10 to 20 at 1800, and mirroring again about the new corner1 returns
    // it to 20 to 30.
    if (pivot && pivot->equals(corner1)) {
        const int w = std::abs(corner2.x - corner1.x);
        if (newOrientation == 1800 || newOrientation == 2700) {
            nx1 = corner1.x - w;
            nx2 = corner1.x;
        } else {
            nx1 = corner2.x;
            nx2 = corner2.x + w;
        }
    } else {
        // Plain reflection: with the pivot at 50, x values 20 and 30 become 80 and 70, which
        // leaves corner1 on the right. The sum is done in long long and clamped to the int range.
        const long long px = pivot ? pivot->x : 0;
        nx1 = int(std::clamp<long long>(2 * px - corner1.x, INT_MIN, INT_MAX));
        nx2 = int(std::clamp<long long>(2 * px - corner2.x, INT_MIN, INT_MAX));
    }
    if (std::min(nx1, nx2) < limit) return 1;
    corner1.x = nx1;
    corner2.x = nx2;
    orientation = newOrientation;
    return 0;
}

int zrect::drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored,
                    int copyMode, int keepColour, int fill, box* clip) {
    if (!d || !dev) return 0;
    if (clip && !intersectsRect(offset, clip)) return 1;
    if (copyMode) dev->setRasterOp(ROP_COPY);
    box b = placedBox(offset, pivot, angle, mirrored);
    penScope scope(dev, *d, keepColour);
    // Filling needs both the caller's flag and the display's own Fill setting; otherwise only the
    // outline is drawn.
    if (fill && d->Fill) dev->fillRect(&b, nullptr);
    else dev->drawRect(&b);
    return 0;
}

// Unfilled rectangles go to the base class. A filled one is cleared as a solid area, inflated by
// the line width to take in the outline stroke, and the previous raster op is put back.
int zrect::eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) {
    if (!display.fill() || !dev) return gprim::eraseAt(dev, offset, pivot, angle, mirrored);
    int rop = dev->setRasterOp(ROP_COPY);
    box b = placedBox(offset, pivot, angle, mirrored);
    b.inflate(display.lineWidth());
    dev->eraseFilledRect(&b);
    dev->setRasterOp(rop);
    return 0;
}

int zrect::drawRubberBand(drawenv* dev, point* offset) {
    if (!dev) return 0;
    rubberBandScope scope(dev);
    box b = moved(corner1, corner2, offset);
    if (display.frame() && display.frameRounded()) {
        const int h = display.fontHeight();
        dev->drawRoundRect(&b, h / 2, h / 2);
    } else {
        dev->drawRect(&b);
    }
    return 1;
}

int zrect::parseRecord(zfile* f, char* line, int len, int* err) {
    std::vector<std::string> fl = primrecord::fields(line);
    int v[5];
    // Reads five numbers from field 1 on; the first is read but not used. "r 0 40 30 10 5" gives v
    // = 0, 40, 30, 10, 5, and the corners are stored ordered as (10,5) and (40,30). With fewer
    // than five the corners stay as they were, err is set and reading still moves on to the next
    // line.
    if (primrecord::numbers(fl, 1, 5, v) < 5) {
        if (err) *err = msgInvalidRectangleData;
        return primrecord::readNext(f, line, len);
    }
    if (fl.size() > 6) display.parseText(fl[6].c_str());
    box b = ordered(point{v[1], v[2]}, point{v[3], v[4]});
    corner1 = point{b.x1, b.y1};
    corner2 = point{b.x2, b.y2};
    return primrecord::readNext(f, line, len);
}

// A nonzero result from any step is returned at once, so a failed write can leave a partial
// record. The corners are written as they stand, not ordered.
int zrect::writeRecord(zfile* f) {
    if (!f) return 0;
    if (int e = f->printf("r 0 %d %d %d %d", corner1.x, corner1.y, corner2.x, corner2.y)) return e;
    if (int e = display.writeText(f)) return e;
    return f->printf("\n");
}

// --- zPicture ---------------------------------------------------------------------------------

void zPicture::resolveFileName(std::string& name, const char* librarySearchPath) {
    std::string part = name;
    // Either slash ends the directory part, so "art/logo.bmp" is searched for as "logo.bmp". A
    // name that ends in a slash leaves nothing to look for and is kept.
    std::size_t slash = part.find_last_of("/\\");
    if (slash != std::string::npos) part = part.substr(slash + 1);
    if (part.empty()) return;
    pathName found;
    if (findInSearchPath(".", librarySearchPath ? librarySearchPath : "", part.c_str(), "", found))
        name = found.toString();
}

int zPicture::formatOfFile(const std::string& name) {
    // The length check keeps the extension pointer inside the string. The comparison ignores case,
    // so "LOGO.BMP" counts as a bitmap.
    if (name.size() >= 4) {
        const char* ext = name.c_str() + name.size() - 4;
        if (!strcasecmp(ext, ".emf") || !strcasecmp(ext, ".wmf")) return 0;
        if (!strcasecmp(ext, ".dib") || !strcasecmp(ext, ".bmp")) return 1;
    }
    drawMessage(msgGraphicsFormatNotSupported, nullptr);
    return 2;
}

// Copies the fields common to all pictures but not the image, which each image type's clone adds
// itself.
void zPicture::copyPicture(zPicture& to) const {
    to.assign(*this);
    to.corner1 = corner1;
    to.corner2 = corner2;
    to.fileName = fileName;
    to.pictureLetter = pictureLetter;
    to.pictureKind = pictureKind;
}

gprim* zPicture::clone() const {
    auto* p = new zPicture(LAYER_SYMBOLS);
    copyPicture(*p);
    return p;
}

// The whole area of a picture counts as hit, plus the tolerance band that the rectangle test
// allows outside the edges. Each hit is cleared and given rank 0, so edge distances do not affect
// its ranking.
int zPicture::hitTest(point* p, int tolerance, pickRecord* out) {
    pickRecord local;
    if (!out) out = &local;
    if (!p) return 0;
    if (zrect::hitTest(p, tolerance, out)) {
        clearPick(out);
        out->rank = 0;
        return 1;
    }
    clearPick(out);
    if (!ordered(corner1, corner2).containsPoint(*p)) return 0;
    out->rank = 0;
    return 1;
}

int zPicture::drawSelected(drawenv* dev, point* offset, box* clip) {
    if (!dev || (clip && !intersectsRect(offset, clip))) return 1;
    COLORREF pen = dev->setPenColor(theLayers().layer(LAYER_SELECTION).info.LineColor);
    int width = dev->setLineWidth(1);
    int rop = dev->setRasterOp(ROP_COPY);
    box b = moved(corner1, corner2, offset);
    dev->drawRect(&b);
    dev->setLineWidth(width);
    dev->setPenColor(pen);
    dev->setRasterOp(rop);
    return 0;
}

int zPicture::drawUnselected(drawenv* dev, point* offset) {
    if (!dev) return 1;
    int width = dev->setLineWidth(1);
    int rop = dev->setRasterOp(ROP_COPY);
    box b = moved(corner1, corner2, offset);
    dev->eraseRect(&b);
    dev->setLineWidth(width);
    dev->setRasterOp(rop);
    return 0;
}

int zPicture::drawInverted(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) {
    if (!dev) return 1;
    int rop = dev->setRasterOp(ROP_INVERT);
    // The outline only: a drag shows the rectangle, not the image.
    displayInfo d = display.effective();
    // copyMode must be 0 here, or drawWith would replace the invert op set above with ROP_COPY.
    int r = zrect::drawWith(dev, &d, offset, pivot, angle, mirrored, 0, 0, 0, nullptr);
    dev->setRasterOp(rop);
    return r;
}

// Writes a line such as i b 0 0 64 32 "logo.bmp". The newline is attempted even if the first write
// failed, and any failure is reported as 1.
int zPicture::writeRecord(zfile* f) {
    if (!f) return 0;
    int e = f->printf("%c %c %d %d %d %d \"%s\"", pictureLetter, pictureKind, corner1.x, corner1.y, corner2.x,
                      corner2.y, fileName.c_str());
    int e2 = f->printf("\n");
    return (e || e2) ? 1 : 0;
}

// --- pictures with an image -------------------------------------------------------------------

int imagePicture::isCreated() {
    if (imageLoaded()) return 1;
    std::string t = std::string(traceName()) + ", Not Created";
    drawTrace(1, t.c_str());
    return 0;
}

// copyMode selects the action: nonzero draws the image, 0 erases the placed box. Without a loaded
// image it does neither and returns 1.
int imagePicture::draw(drawenv* dev, point* offset, point* pivot, int angle, int mirrored, int copyMode, int, int,
                       box* clip) {
    if (!dev) return 1;
    if (!isCreated()) return 1;
    if (clip && !intersectsRect(offset, clip)) return 1;
    box b = placedBox(offset, pivot, angle, mirrored);
    int width = dev->setLineWidth(1);
    if (copyMode) drawImage(dev, &b);
    else dev->eraseFilledRect(&b);
    dev->setLineWidth(width);
    return 0;
}

int imagePicture::drawSelected(drawenv* dev, point* offset, box* clip) {
    if (clip && !intersectsRect(offset, clip)) return 1;
    // The image goes first so that it does not cover the selection outline. The result is ignored,
    // so a picture whose image failed to load still shows its outline. The clip test is already
    // done, hence the null clip in both calls.
    draw(dev, offset, nullptr, 0, 0, 1, 0, 1, nullptr);
    zPicture::drawSelected(dev, offset, nullptr);
    return 0;
}

int imagePicture::eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) {
    if (!dev) return 1;
    int rop = dev->setRasterOp(ROP_COPY);
    // The 0 after mirrored is copyMode, which makes draw erase instead of paint.
    draw(dev, offset, pivot, angle, mirrored, 0, 1, 1, nullptr);
    dev->setRasterOp(rop);
    return 0;
}

void imagePicture::loadFrom(const std::string& name) {
    if (name.empty()) return;
    // The name is stored before loading, so it survives a failed load and is still written back.
    // pictureKind changes only on success.
    fileName = name;
    int status = loadImage(name);
    if (status == 0) {
        // With a measuring device the corners are reset to the image's size at 0,0; callers that
        // need other corners must set them after this call.
        if (measuringDevice()) {
            corner1 = point{0, 0};
            corner2 = point{imageWidth(), imageHeight()};
        }
        pictureKind = loadedKind();
        return;
    }
    drawMessage(status == 4   ? msgErrorReadingGraphicsFile
                : status == 5 ? msgGraphicsFormatNotSupported
                              : msgErrorProcessingPicture,
                "");
}

int imagePicture::parseRecord(zfile* f, char* line, int len, int* err) {
    // "%c %c %d %d %d %d <rest of the line>", every field bounded.
    const char* s = line ? line : "";
    while (*s == ' ' || *s == '\t') ++s;
    bool ok = false;
    int v[4] = {};
    std::string rest;
    if (*s && s[1] == ' ') {
        const char* q = s + 1;
        while (*q == ' ' || *q == '\t') ++q;
        if (*q && *q != '\r' && *q != '\n') {
            ++q;
            std::vector<std::string> fl = primrecord::fields(q);
            // The kind letter has been skipped, so the numbers start at field 0. The file name is
            // then taken from the raw line by stepping over four words, because it may contain
            // spaces: 0 0 64 32 "my logo.bmp" leaves the whole quoted name.
            if (primrecord::numbers(fl, 0, 4, v) == 4) {
                // The rest of the line after the fourth number.
                const char* r = q;
                for (int i = 0; i < 4; ++i) {
                    while (*r == ' ' || *r == '\t') ++r;
                    while (*r && *r != ' ' && *r != '\t') ++r;
                }
                while (*r == ' ' || *r == '\t') ++r;
                std::size_t n = std::strcspn(r, "\r\n");
                rest.assign(r, n);
                ok = !rest.empty();
            }
        }
    }
    // On a bad record the corners keep their values, the file name is emptied and the next line is
    // still read.
    if (!ok) {
        if (err) *err = msgInvalidPictureFormat;
        fileName.clear();
        return primrecord::readNext(f, line, len);
    }
    corner1 = point{v[0], v[1]};
    corner2 = point{v[2], v[3]};
    // Drops the first and last characters, which relies on the quotes being the outermost ones. A
    // lone quote becomes an empty name, which loadFrom ignores.
    if (rest.find('"') != std::string::npos) rest = rest.size() >= 2 ? rest.substr(1, rest.size() - 2) : "";
    loadFrom(rest);
    // Set again because loadFrom may have replaced the record's corners with the image's size.
    corner1 = point{v[0], v[1]};
    corner2 = point{v[2], v[3]};
    return primrecord::readNext(f, line, len);
}

// The object is returned even when the load fails, so the result is not null; isCreated tells
// whether there is an image. The caller owns it.
dibitmap* dibitmap::dibitmapFromFile(const std::string& name, int layer) {
    auto* p = new dibitmap(layer);
    p->loadFrom(name);
    return p;
}

gprim* dibitmap::clone() const {
    auto* p = new dibitmap(LAYER_SYMBOLS);
    copyPicture(*p);
    // Without this the copy would carry the file name but count as not created.
    p->image = image;
    return p;
}

int dibitmap::drawImage(drawenv* dev, box* r) { return dev ? dev->drawBitmap(&image, r) : 0; }

metafile* metafile::metafileFromFile(const std::string& name, int layer) {
    auto* p = new metafile(layer);
    p->loadFrom(name);
    return p;
}

gprim* metafile::clone() const {
    auto* p = new metafile(LAYER_SYMBOLS);
    copyPicture(*p);
    p->image = image;
    return p;
}

int metafile::drawImage(drawenv* dev, box* r) { return dev ? dev->drawMetafile(&image, r) : 0; }

// --- the reader's dispatch --------------------------------------------------------------------

gprim* makePrimitiveForRecord(const char* line, int layer) {
    // Only the type is chosen here; the caller owns the new object and has to pass it the line
    // through parseRecord to fill it.
    if (!line) return nullptr;
    const char* s = line;
    while (*s == ' ' || *s == '\t') ++s;
    switch (*s) {
    case 'r': return new zrect(layer);
    case 'v': return new polyline(layer);
    case 'a': return new arc(layer);
    case 'c': return new circle(layer);
    // The next nonblank character decides the picture type, so "i b" and "ib" are treated alike.
    // Any kind other than b or m gives a zPicture, which has no image.
    case 'i': {
        const char* k = s + 1;
        while (*k == ' ' || *k == '\t') ++k;
        if (*k == 'b') return new dibitmap(layer);
        if (*k == 'm') return new metafile(layer);
        return new zPicture(layer);
    }
    default: return nullptr;
    }
}
