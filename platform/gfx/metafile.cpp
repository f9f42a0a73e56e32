// Metafiles: reading, checking and playing standard, placeable and enhanced metafiles.
//
// Loading splits the file into records and checks every record's size against the file and,
// for the records that are played, their counts and offsets against the record. Playing then
// reads parameters through checked accessors only. A standard metafile's coordinates are mapped
// from its picture box (placeable header, else its window origin and extent, else the extent of
// what it draws) onto the target rectangle; an enhanced metafile's frame is mapped the same way
// and its own mapping records work inside that.

#include "platform/gfx/metafile.h"

#include "platform/gfx/gfx_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace plat::gfx {

using namespace detail;

namespace {

// Applied twice: loadBytes refuses a larger buffer, and load passes the limit to readFileBytes so
// that a larger file is refused while reading.
constexpr std::size_t maxFileBytes = std::size_t{64} << 20;
// A second limit beside the file size, because records can be tiny: 64 MiB of 6-byte records would
// be about 11 million entries in the table, against the 2,097,152 allowed here.
constexpr std::size_t maxRecords = std::size_t{2} << 20;
constexpr std::uint32_t placeableKey = 0x9AC6CDD7u;
// Looked for at byte 40 of the data, inside the enhanced header, and not at the start of the file.
constexpr std::uint32_t emfSignature = 0x464D4520u;

// Little-endian, built byte by byte, so the pointer needs no alignment and the host's byte order
// does not matter. The caller must have checked that four bytes are there.
std::uint32_t rd32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t rd16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Standard metafile functions.
enum : std::uint16_t {
    W_EOF = 0x0000,
    W_SAVEDC = 0x001E,
    W_RESTOREDC = 0x0127,
    W_SETBKMODE = 0x0102,
    W_SETMAPMODE = 0x0103,
    W_SETROP2 = 0x0104,
    W_SETPOLYFILLMODE = 0x0106,
    W_SETBKCOLOR = 0x0201,
    W_SETTEXTCOLOR = 0x0209,
    W_SETTEXTALIGN = 0x012E,
    // The first origin and the first extent are read while loading, to find the picture box.
    // Player::wmf has no case for them or for the mapping mode, so they do not change the mapping
    // during playback.
    W_SETWINDOWORG = 0x020B,
    W_SETWINDOWEXT = 0x020C,
    W_MOVETO = 0x0214,
    W_LINETO = 0x0213,
    W_RECTANGLE = 0x041B,
    W_ROUNDRECT = 0x061C,
    W_ELLIPSE = 0x0418,
    W_ARC = 0x0817,
    W_PIE = 0x081A,
    W_CHORD = 0x0830,
    W_POLYGON = 0x0324,
    W_POLYLINE = 0x0325,
    W_POLYPOLYGON = 0x0538,
    W_SETPIXEL = 0x041F,
    W_TEXTOUT = 0x0521,
    W_EXTTEXTOUT = 0x0A32,
    W_CREATEPEN = 0x02FA,
    W_CREATEBRUSH = 0x02FC,
    W_CREATEFONT = 0x02FB,
    W_SELECTOBJECT = 0x012D,
    W_DELETEOBJECT = 0x01F0,
    W_INTERSECTCLIPRECT = 0x0416,
    // The four creation records from here on are not drawn, but they are played as a plain brush
    // so that slot numbering stays in step.
    W_CREATEPALETTE = 0x00F7,
    W_CREATEREGION = 0x06FF,
    W_CREATEPATTERNBRUSH = 0x01F9,
    W_DIBCREATEPATTERNBRUSH = 0x0142,
};

// Enhanced metafile records.
enum : std::uint32_t {
    E_HEADER = 1,
    E_POLYGON = 3,
    E_POLYLINE = 4,
    E_POLYLINETO = 6,
    E_POLYPOLYLINE = 7,
    E_POLYPOLYGON = 8,
    E_SETWINDOWEXTEX = 9,
    E_SETWINDOWORGEX = 10,
    E_SETVIEWPORTEXTEX = 11,
    E_SETVIEWPORTORGEX = 12,
    E_EOF = 14,
    E_SETPIXELV = 15,
    E_SETMAPMODE = 17,
    E_SETBKMODE = 18,
    E_SETPOLYFILLMODE = 19,
    E_SETROP2 = 20,
    E_SETTEXTALIGN = 22,
    E_SETTEXTCOLOR = 24,
    E_SETBKCOLOR = 25,
    E_MOVETOEX = 27,
    E_INTERSECTCLIPRECT = 30,
    E_SAVEDC = 33,
    E_RESTOREDC = 34,
    E_SELECTOBJECT = 37,
    E_CREATEPEN = 38,
    E_CREATEBRUSHINDIRECT = 39,
    E_DELETEOBJECT = 40,
    E_ELLIPSE = 42,
    E_RECTANGLE = 43,
    E_ROUNDRECT = 44,
    E_ARC = 45,
    E_CHORD = 46,
    E_PIE = 47,
    E_CREATEPALETTE = 49,
    E_LINETO = 54,
    E_SETARCDIRECTION = 57,
    E_BEGINPATH = 59,
    E_ENDPATH = 60,
    E_ABORTPATH = 68,
    E_EXTCREATEFONTINDIRECTW = 82,
    E_EXTTEXTOUTA = 83,
    E_EXTTEXTOUTW = 84,
    E_POLYGON16 = 86,
    E_POLYLINE16 = 87,
    E_POLYLINETO16 = 89,
    E_POLYPOLYLINE16 = 90,
    E_POLYPOLYGON16 = 91,
    E_CREATEMONOBRUSH = 93,
    E_CREATEDIBPATTERNBRUSHPT = 94,
    E_EXTCREATEPEN = 95,
};

// One entry of the table built at load time. Size and offset were checked then, and the bytes are
// not changed afterwards, so playback can point straight into them.
struct Record {
    std::size_t off;   // of the record in the bytes
    std::size_t size;  // bytes
    // Holds either a 16-bit standard function or a 32-bit enhanced type. The two sets overlap in
    // value, so Data::kind decides how to read it.
    std::uint32_t type;
};

// Parameters of one record, every read checked against the record's size.
struct Params {
    // The first byte of the record, head included: parameters start at offset 6 in a standard
    // record and at 8 in an enhanced one.
    const std::uint8_t* p;
    std::size_t n;
    // A read beyond the record gives 0 instead of failing. The player leans on this for optional
    // tails, while required fields are proved present by the check functions at load.
    std::int32_t l32(std::size_t at) const { return at + 4 <= n ? static_cast<std::int32_t>(rd32(p + at)) : 0; }
    std::uint32_t u32(std::size_t at) const { return at + 4 <= n ? rd32(p + at) : 0; }
    std::int16_t s16(std::size_t at) const { return at + 2 <= n ? static_cast<std::int16_t>(rd16(p + at)) : 0; }
    std::uint16_t u16(std::size_t at) const { return at + 2 <= n ? rd16(p + at) : 0; }
    std::uint8_t u8(std::size_t at) const { return at < n ? p[at] : 0; }
    // Compares by subtraction, so a huge len cannot wrap around as at + len could. With n = 20,
    // has(6, 14) holds and has(6, 15) does not.
    bool has(std::size_t at, std::size_t len) const { return at <= n && len <= n - at; }
};

}  // namespace

// Everything known about one loaded picture. It is filled in by loadBytes and the two readers, and
// published in data_ only after the whole file has passed its checks.
struct Metafile::Data {
    std::vector<std::uint8_t> bytes;
    std::vector<Record> records;
    // Must be set before readWmf runs, which works out a picture box for mfStandard and leaves a
    // placeable file's box alone.
    int kind = mfNone;
    // Size of the handle table as the file's header states it; Player makes its slots from this.
    std::size_t objectSlots = 0;
    // Picture box: standard metafiles in their logical units, enhanced ones in pixels of the
    // reference device.
    double boxLeft = 0, boxTop = 0, boxWidth = 1, boxHeight = 1;
    // The picture's natural size, which width() and height() report. Playback scales from the box
    // and not from these.
    int pixelWidth = 0, pixelHeight = 0;
    // Pixels per millimetre of the device the picture was recorded on. The default is 96 dpi, and
    // readEmf replaces it when the header gives usable sizes.
    double refPxPerMmX = 96 / 25.4, refPxPerMmY = 96 / 25.4;
    // Filled from the end record of an enhanced metafile; stays empty for the other kinds.
    std::vector<PALETTEENTRY> palette;
};

namespace {

using Data = Metafile::Data;

// ---- Checking standard metafiles --------------------------------------------------------------

// Words of parameters after the 6-byte record head.
bool checkWmfRecord(const Params& r, std::uint16_t fn) {
    // The count is in 16-bit words after the head, so words(5) asks for 6 + 10 = 16 bytes in all.
    auto words = [&](std::size_t w) { return r.has(6, 2 * w); };
    switch (fn) {
    case W_SAVEDC:
    case W_EOF: return true;
    case W_RESTOREDC:
    case W_SETBKMODE:
    case W_SETMAPMODE:
    case W_SETROP2:
    case W_SETPOLYFILLMODE:
    case W_SETTEXTALIGN:
    case W_SELECTOBJECT:
    case W_DELETEOBJECT: return words(1);
    case W_SETBKCOLOR:
    case W_SETTEXTCOLOR:
    case W_SETWINDOWORG:
    case W_SETWINDOWEXT:
    case W_MOVETO:
    case W_LINETO: return words(2);
    case W_RECTANGLE:
    case W_ELLIPSE:
    case W_INTERSECTCLIPRECT:
    case W_SETPIXEL:
    case W_CREATEBRUSH: return words(4);
    case W_CREATEPEN: return words(5);
    case W_ROUNDRECT: return words(6);
    case W_ARC:
    case W_PIE:
    case W_CHORD: return words(8);
    case W_CREATEFONT: return words(9);
    case W_POLYGON:
    case W_POLYLINE: {
        if (!words(1)) return false;
        // Each point takes two words after the count. A triangle needs 1 + 2 * 3 = 7 words, a
        // record of at least 20 bytes. A negative count is refused here because the player turns
        // it into a vector size.
        int n = r.s16(6);
        return n >= 0 && words(1 + 2 * static_cast<std::size_t>(n));
    }
    case W_POLYPOLYGON: {
        if (!words(1)) return false;
        int polys = r.s16(6);
        // The list of counts must be proved present before the loop reads it; otherwise reads past
        // the end would come back as 0 and look like empty polygons.
        if (polys < 0 || !words(1 + static_cast<std::size_t>(polys))) return false;
        std::size_t total = 0;
        for (int i = 0; i < polys; ++i) {
            int c = r.s16(8 + 2 * static_cast<std::size_t>(i));
            if (c < 0) return false;
            total += static_cast<std::size_t>(c);
        }
        // Count, list of counts, then all points together. Polygons of 3 and 4 points need 1 + 2 +
        // 14 = 17 words.
        return words(1 + static_cast<std::size_t>(polys) + 2 * total);
    }
    case W_TEXTOUT: {
        if (!words(1)) return false;
        int n = r.s16(6);
        // Text is padded to a whole word and followed by y and x. Five characters take three
        // words, so the record needs 1 + 3 + 2 = 6.
        return n >= 0 && words(1 + (static_cast<std::size_t>(n) + 1) / 2 + 2);
    }
    case W_EXTTEXTOUT: {
        if (!words(4)) return false;
        int n = r.s16(10);
        int opts = r.u16(12);
        // The rectangle's four words are there only when one of these two options is set, which
        // moves the start of the text. Character spacing is optional and is not asked for here;
        // the player tests for it itself.
        std::size_t w = 4 + ((opts & (ETO_OPAQUE | ETO_CLIPPED)) ? 4 : 0);
        return n >= 0 && words(w + (static_cast<std::size_t>(n) + 1) / 2);
    }
    default: return true;  // not played: only its size matters
    }
}

// Checks the header at `start` (0, or 22 after a placeable header), then walks the records up to
// the end record or the stated length, checking and listing each. Along the way it gathers the
// window settings and the extent of the drawing, from which a plain standard file gets its picture
// box.
int readWmf(Data& d, std::size_t start) {
    const std::vector<std::uint8_t>& b = d.bytes;
    if (b.size() < start + 18) return mfDamaged;
    const std::uint8_t* h = b.data() + start;
    std::uint16_t type = rd16(h), headerWords = rd16(h + 2);
    if ((type != 1 && type != 2) || headerWords != 9) return mfDamaged;
    // The length is stored in words. It is widened before doubling, since 0x80000000 words would
    // wrap to 0 in 32 bits.
    std::uint64_t total = static_cast<std::uint64_t>(rd32(h + 6)) * 2;
    if (total < 18 || total > b.size() - start) return mfDamaged;
    d.objectSlots = rd16(h + 10);
    // Bytes after the stated length are ignored, so trailing data does not make a file damaged.
    std::size_t end = start + static_cast<std::size_t>(total);
    std::size_t at = start + 18;
    bool haveOrg = false, haveExt = false;
    double orgX = 0, orgY = 0, extX = 0, extY = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    auto see = [&](double x, double y) {
        // The first point sets all four limits; starting from zero would pull the origin into the
        // box of a picture drawn far from it.
        if (!any) {
            minX = maxX = x;
            minY = maxY = y;
            any = true;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    while (at < end) {
        // Reaching `end` exactly without an end record is accepted. One to five bytes left over
        // cannot hold a record head and count as damage.
        if (end - at < 6) return mfDamaged;
        std::uint64_t size = static_cast<std::uint64_t>(rd32(b.data() + at)) * 2;
        std::uint16_t fn = rd16(b.data() + at + 4);
        // The lower limit also makes the walk finish: a size of 0 would leave `at` where it is for
        // ever.
        if (size < 6 || size > end - at) return mfDamaged;
        if (d.records.size() >= maxRecords) return mfTooLarge;
        Params r{b.data() + at, static_cast<std::size_t>(size)};
        // Checked before it is listed, so the player can trust the counts in any record it is
        // handed.
        if (!checkWmfRecord(r, fn)) return mfDamaged;
        d.records.push_back(Record{at, static_cast<std::size_t>(size), fn});
        switch (fn) {
        case W_SETWINDOWORG:
            // Later origins are ignored: the first one describes the whole picture, and others may
            // belong to parts of it. Standard records store y before x.
            if (!haveOrg) {
                orgY = r.s16(6);
                orgX = r.s16(8);
                haveOrg = true;
            }
            break;
        case W_SETWINDOWEXT:
            if (!haveExt) {
                extY = r.s16(6);
                extX = r.s16(8);
                haveExt = true;
            }
            break;
        case W_MOVETO:
        case W_LINETO: see(r.s16(8), r.s16(6)); break;
        // The colour takes the first two words, so y is at byte 10 and x at byte 12.
        case W_SETPIXEL: see(r.s16(12), r.s16(10)); break;
        case W_RECTANGLE:
        case W_ELLIPSE:
        case W_ROUNDRECT:
        case W_ARC:
        case W_PIE:
        case W_CHORD: {
            // Skips what comes before the rectangle: two words of corner size for a rounded one,
            // four words of end points for arcs, nothing for the plain shapes. The rectangle then
            // runs bottom, right, top, left, so an arc's base is 14, with its left at 20 and its
            // top at 18.
            std::size_t base = 6 + 2 * ((fn == W_ROUNDRECT) ? 2 : (fn == W_RECTANGLE || fn == W_ELLIPSE) ? 0 : 4);
            see(r.s16(base + 6), r.s16(base + 4));
            see(r.s16(base + 2), r.s16(base));
            break;
        }
        case W_POLYGON:
        case W_POLYLINE: {
            // Points in a list are stored x first, unlike the single coordinates of the other
            // records.
            int n = r.s16(6);
            for (int i = 0; i < n; ++i)
                see(r.s16(8 + 4 * static_cast<std::size_t>(i)), r.s16(10 + 4 * static_cast<std::size_t>(i)));
            break;
        }
        default: break;
        }
        at += static_cast<std::size_t>(size);
        if (fn == W_EOF) break;
    }
    // A placeable file has its box and pixel size from its own header, so what was gathered above
    // is dropped for it.
    if (d.kind == mfStandard) {
        // A zero extent cannot be used because play divides by the box size. Negative extents are
        // kept with their sign.
        if (haveOrg && haveExt && extX != 0 && extY != 0) {
            d.boxLeft = orgX;
            d.boxTop = orgY;
            d.boxWidth = extX;
            d.boxHeight = extY;
        } else if (any && maxX > minX && maxY > minY) {
            d.boxLeft = minX;
            d.boxTop = minY;
            // Both end coordinates belong to the picture: points from 0 to 99 give a width of 100.
            // When nothing usable was found, the default box of 1 by 1 stays.
            d.boxWidth = maxX - minX + 1;
            d.boxHeight = maxY - minY + 1;
        }
        // One logical unit counts as one pixel here, and the sign is dropped, so an extent of -300
        // gives a height of 300.
        d.pixelWidth = static_cast<int>(std::lround(std::fabs(d.boxWidth)));
        d.pixelHeight = static_cast<int>(std::lround(std::fabs(d.boxHeight)));
    }
    return mfLoaded;
}

// ---- Checking enhanced metafiles --------------------------------------------------------------

bool checkEmfRecord(const Params& r, std::uint32_t type) {
    // Counted after the 8-byte head of type and size.
    auto bytes = [&](std::size_t n) { return r.has(8, n); };
    auto poly = [&](std::size_t pointSize) {
        // A bounding rectangle (16 bytes) and the point count come before the points at byte 28.
        // This test must come first, or r.n - 28 below could wrap.
        if (!bytes(20)) return false;
        std::uint64_t n = r.u32(24);
        // Divides instead of multiplying, so a huge count cannot overflow. A record of 52 bytes
        // has 24 left, enough for three points of 8 bytes or six of 4.
        return n <= (r.n - 28) / pointSize;
    };
    auto polyPoly = [&](std::size_t pointSize) {
        if (!bytes(24)) return false;
        std::uint64_t polys = r.u32(24), pts = r.u32(28);
        if (polys > (r.n - 32) / 4) return false;
        std::uint64_t sum = 0;
        for (std::uint64_t i = 0; i < polys; ++i) sum += r.u32(32 + 4 * static_cast<std::size_t>(i));
        // The player steps through the points by the separate counts, while the room is tested
        // with the stated total. Requiring the two to agree keeps every step inside the record.
        if (sum != pts) return false;
        std::uint64_t at = 32 + 4 * polys;
        // `at` is where the points begin. It cannot pass r.n, because the number of polygons was
        // limited just above.
        return pts <= (r.n - at) / pointSize;
    };
    switch (type) {
    case E_EOF:
    case E_SAVEDC:
    case E_BEGINPATH:
    case E_ENDPATH:
    case E_ABORTPATH: return true;
    case E_SETMAPMODE:
    case E_SETBKMODE:
    case E_SETPOLYFILLMODE:
    case E_SETROP2:
    case E_SETTEXTALIGN:
    case E_SETTEXTCOLOR:
    case E_SETBKCOLOR:
    case E_RESTOREDC:
    case E_SELECTOBJECT:
    case E_DELETEOBJECT:
    case E_SETARCDIRECTION: return bytes(4);
    case E_SETWINDOWEXTEX:
    case E_SETWINDOWORGEX:
    case E_SETVIEWPORTEXTEX:
    case E_SETVIEWPORTORGEX:
    case E_MOVETOEX:
    case E_LINETO: return bytes(8);
    case E_SETPIXELV: return bytes(12);
    case E_ELLIPSE:
    case E_RECTANGLE:
    case E_INTERSECTCLIPRECT:
    case E_CREATEBRUSHINDIRECT: return bytes(16);
    case E_CREATEPEN: return bytes(20);
    case E_ROUNDRECT: return bytes(24);
    case E_ARC:
    case E_CHORD:
    case E_PIE: return bytes(32);
    case E_EXTCREATEPEN: return bytes(44);
    // A 4-byte object index and 92 bytes of font description, the face name included.
    case E_EXTCREATEFONTINDIRECTW: return bytes(96);
    case E_CREATEPALETTE:
    case E_CREATEMONOBRUSH:
    case E_CREATEDIBPATTERNBRUSHPT: return bytes(4);
    case E_POLYGON:
    case E_POLYLINE:
    case E_POLYLINETO: return poly(8);
    case E_POLYGON16:
    case E_POLYLINE16:
    case E_POLYLINETO16: return poly(4);
    case E_POLYPOLYLINE:
    case E_POLYPOLYGON: return polyPoly(8);
    case E_POLYPOLYLINE16:
    case E_POLYPOLYGON16: return polyPoly(4);
    case E_EXTTEXTOUTA:
    case E_EXTTEXTOUTW: {
        // Covers everything up to byte 76, where the fixed fields read below end.
        if (!bytes(68)) return false;
        std::uint64_t chars = r.u32(44), offString = r.u32(48), offDx = r.u32(72);
        std::uint64_t unit = type == E_EXTTEXTOUTW ? 2 : 1;
        // The offset counts from the start of the record. It is compared with r.n first so that
        // the subtraction cannot wrap; wide text takes two bytes a character.
        if (offString > r.n || chars > (r.n - offString) / unit) return false;
        // An offset of 0 means that no spacing was recorded. Otherwise there must be one 4-byte
        // advance for each character.
        if (offDx != 0 && (offDx > r.n || chars > (r.n - offDx) / 4)) return false;
        return true;
    }
    default: return true;
    }
}

// Checks the header, takes the picture box and the reference resolution from it, then walks all
// records from byte 0. The header is thus listed as a record too, and play passes over it.
int readEmf(Data& d) {
    const std::vector<std::uint8_t>& b = d.bytes;
    if (b.size() < 88) return mfDamaged;
    if (rd32(b.data()) != E_HEADER) return mfDamaged;
    std::uint32_t headerSize = rd32(b.data() + 4);
    std::uint32_t total = rd32(b.data() + 48);
    if (headerSize < 88 || headerSize > b.size() || headerSize % 4) return mfDamaged;
    // Must hold at least the header and fit in the data; the walk below uses this stated length as
    // its end and ignores bytes beyond it.
    if (total < headerSize || total > b.size()) return mfDamaged;
    Params h{b.data(), headerSize};
    d.objectSlots = h.u16(56);
    // The bounds are in device pixels with both edges included; the frame on the next line is in
    // hundredths of a millimetre.
    std::int32_t bl = h.l32(8), bt = h.l32(12), br = h.l32(16), bb = h.l32(20);
    std::int32_t fl = h.l32(24), ft = h.l32(28), fr = h.l32(32), fb = h.l32(36);
    std::int32_t devX = h.l32(72), devY = h.l32(76), mmX = h.l32(80), mmY = h.l32(84);
    if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
        d.refPxPerMmX = static_cast<double>(devX) / mmX;
        d.refPxPerMmY = static_cast<double>(devY) / mmY;
    }
    // The frame is preferred and the bounds serve when it is empty. A frame 2540 wide is 25.4 mm,
    // which at 96 dpi gives a box 96 pixels wide.
    if (fr > fl && fb > ft) {
        d.boxLeft = fl / 100.0 * d.refPxPerMmX;
        d.boxTop = ft / 100.0 * d.refPxPerMmY;
        // Widened to double before subtracting, since the difference of two 32-bit edges may not
        // fit in 32 bits.
        d.boxWidth = (static_cast<double>(fr) - fl) / 100.0 * d.refPxPerMmX;
        d.boxHeight = (static_cast<double>(fb) - ft) / 100.0 * d.refPxPerMmY;
    } else if (br >= bl && bb >= bt) {
        d.boxLeft = bl;
        d.boxTop = bt;
        d.boxWidth = static_cast<double>(br) - bl + 1;
        d.boxHeight = static_cast<double>(bb) - bt + 1;
    }
    d.pixelWidth = static_cast<int>(std::lround(d.boxWidth));
    d.pixelHeight = static_cast<int>(std::lround(d.boxHeight));
    std::size_t at = 0;
    while (at < total) {
        if (total - at < 8) return mfDamaged;
        std::uint32_t type = rd32(b.data() + at);
        std::uint32_t size = rd32(b.data() + at + 4);
        // At least a full head, so each turn moves on, and a multiple of four.
        if (size < 8 || size % 4 || size > total - at) return mfDamaged;
        if (d.records.size() >= maxRecords) return mfTooLarge;
        Params r{b.data() + at, size};
        if (!checkEmfRecord(r, type)) return mfDamaged;
        d.records.push_back(Record{at, size, type});
        at += size;
        if (type == E_EOF) {
            // The palette is optional: a count or offset that does not fit is passed over and the
            // picture still loads. A short end record reads as n = 0 and gives no palette.
            std::uint64_t n = r.u32(8), off = r.u32(12);
            if (n > 0 && n <= 1024 && off >= 16 && off <= size && n <= (size - off) / 4)
                for (std::uint64_t i = 0; i < n; ++i) {
                    std::size_t p = static_cast<std::size_t>(off + 4 * i);
                    // Four bytes an entry: red, green, blue and flags.
                    d.palette.push_back(PALETTEENTRY{r.u8(p), r.u8(p + 1), r.u8(p + 2), r.u8(p + 3)});
                }
            break;
        }
    }
    return mfLoaded;
}

// ---- Playing ----------------------------------------------------------------------------------

struct Player {
    HDC hdc;
    // A reference, so the loaded data must outlive the player; play keeps the player within one
    // call.
    const Data& d;
    // Current handle for each index the records use; 0 marks a free slot.
    std::vector<HGDIOBJ> slots;
    std::vector<HGDIOBJ> made;  // every object this playback created
    // Save levels opened by the picture itself and not yet restored. The level that play opened
    // before them is not counted.
    int saves = 0;
    // Set between the begin and end path records. Shapes recorded there are not painted, though
    // lines still move the current position.
    bool inPath = false;

    // At least one slot even if the header claims none.
    Player(HDC h, const Data& data) : hdc(h), d(data), slots(std::max<std::size_t>(data.objectSlots, 1), 0) {}

    ~Player() {
        // Runs after play has restored the device, so none of these objects is still selected when
        // it is deleted.
        for (HGDIOBJ o : made) DeleteObject(o);
    }

    // For enhanced records, which name their slot. With an index outside the table the object is
    // still remembered for deletion but cannot be selected.
    void keep(HGDIOBJ o, std::size_t index) {
        if (!o) return;
        made.push_back(o);
        if (index < slots.size()) slots[index] = o;
    }
    // Standard metafiles put a new object in the first free slot.
    void keepFirstFree(HGDIOBJ o) {
        if (!o) return;
        made.push_back(o);
        // Later records rely on this order: after objects in slots 0, 1 and 2, deleting 1 makes
        // the next creation land in slot 1. With no free slot the object is just kept for
        // deletion.
        for (HGDIOBJ& s : slots)
            if (!s) {
                s = o;
                return;
            }
    }
    void select(std::size_t index) {
        // An unknown or freed slot leaves the device's present object selected.
        if (index < slots.size() && slots[index]) SelectObject(hdc, slots[index]);
    }
    void forget(std::size_t index) {
        // Deleted when the playback ends: the device may still hold it.
        if (index < slots.size()) slots[index] = 0;
    }
    void save() {
        if (SaveDC(hdc)) ++saves;
    }
    void restore(int relative) {
        // Refuses to go back further than the picture's own saves, so a record cannot undo the
        // state that play set up or the caller's state. With two saves open, -2 is carried out and
        // -3 is ignored, as is any positive level.
        if (relative < 0 && -relative <= saves && RestoreDC(hdc, relative)) saves += relative;
    }

    void wmf(const Record& rec);
    void emf(const Record& rec);
};

// A font from the five numbers and eight bytes that both kinds of metafile store alike (the bytes
// at `bytesAt`), with the face the caller read.
HFONT recordedFont(int height, int width, int escapement, int orientation, int weight, const Params& r,
                   std::size_t bytesAt, const std::string& face) {
    // The eight bytes follow LOGFONT order: italic, underline, strike-out, character set, three
    // precision and quality bytes passed on as 0, then pitch and family.
    return CreateFont(height, width, escapement, orientation, weight, r.u8(bytesAt), r.u8(bytesAt + 1),
                      r.u8(bytesAt + 2), r.u8(bytesAt + 3), 0, 0, 0, r.u8(bytesAt + 7), face.c_str());
}

// A brush as recorded; a kind not drawn here becomes a solid brush of its colour.
HBRUSH recordedBrush(UINT style, COLORREF color, std::uintptr_t hatch) {
    LOGBRUSH lb;
    lb.lbStyle = style;
    lb.lbColor = color;
    lb.lbHatch = hatch;
    HBRUSH b = CreateBrushIndirect(&lb);
    // The fallback keeps a slot filled for styles CreateBrushIndirect turns down, so later
    // selections still find a brush.
    return b ? b : CreateSolidBrush(color);
}

COLORREF wmfColor(const Params& r, std::size_t at) {
    // Low word first: words 0x80FF and 0x0040 give 0x4080FF, which is red 255, green 128, blue 64.
    // The mask clears the top byte, which would not be part of a plain colour.
    return (static_cast<COLORREF>(r.u16(at)) | (static_cast<COLORREF>(r.u16(at + 2)) << 16)) & 0xFFFFFF;
}

// Replays one standard record as the matching drawing call. Apart from point lists and the text
// rectangle, coordinates are stored in the reverse of the call's argument order, hence the falling
// indices below.
void Player::wmf(const Record& rec) {
    Params r{d.bytes.data() + rec.off, rec.size};
    // Word i after the head, sign-extended, as coordinates may be negative. Colours and flags are
    // read unsigned instead.
    auto w = [&](std::size_t i) { return static_cast<int>(r.s16(6 + 2 * i)); };
    switch (rec.type) {
    case W_SAVEDC: save(); break;
    case W_RESTOREDC: restore(w(0)); break;
    case W_SETBKMODE: SetBkMode(hdc, w(0)); break;
    case W_SETROP2: SetROP2(hdc, w(0)); break;
    case W_SETPOLYFILLMODE: SetPolyFillMode(hdc, w(0)); break;
    case W_SETTEXTALIGN: SetTextAlign(hdc, static_cast<UINT>(r.u16(6))); break;
    case W_SETBKCOLOR: SetBkColor(hdc, wmfColor(r, 6)); break;
    case W_SETTEXTCOLOR: SetTextColor(hdc, wmfColor(r, 6)); break;
    case W_MOVETO: MoveToEx(hdc, w(1), w(0), nullptr); break;
    case W_LINETO: LineTo(hdc, w(1), w(0)); break;
    case W_RECTANGLE: Rectangle(hdc, w(3), w(2), w(1), w(0)); break;
    case W_ELLIPSE: Ellipse(hdc, w(3), w(2), w(1), w(0)); break;
    case W_ROUNDRECT: RoundRect(hdc, w(5), w(4), w(3), w(2), w(1), w(0)); break;
    case W_ARC: Arc(hdc, w(7), w(6), w(5), w(4), w(3), w(2), w(1), w(0)); break;
    case W_PIE: Pie(hdc, w(7), w(6), w(5), w(4), w(3), w(2), w(1), w(0)); break;
    case W_CHORD: Chord(hdc, w(7), w(6), w(5), w(4), w(3), w(2), w(1), w(0)); break;
    case W_INTERSECTCLIPRECT: IntersectClipRect(hdc, w(3), w(2), w(1), w(0)); break;
    case W_SETPIXEL: SetPixel(hdc, w(3), w(2), wmfColor(r, 6)); break;
    case W_POLYGON:
    case W_POLYLINE: {
        int n = w(0);
        std::vector<POINT> pts(static_cast<std::size_t>(std::max(n, 0)));
        for (int i = 0; i < n; ++i) pts[static_cast<std::size_t>(i)] = POINT{w(1 + 2 * i), w(2 + 2 * i)};
        if (rec.type == W_POLYGON) Polygon(hdc, pts.data(), n);
        else Polyline(hdc, pts.data(), n);
        break;
    }
    case W_POLYPOLYGON: {
        int polys = w(0);
        // Index of the first point's x, after the count and the list of counts. For polygons of 3
        // and 4 points it starts at word 3 and moves on to word 9.
        std::size_t at = 1 + static_cast<std::size_t>(polys);
        for (int k = 0; k < polys; ++k) {
            int n = w(1 + k);
            std::vector<POINT> pts(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) pts[static_cast<std::size_t>(i)] = POINT{w(at + 2 * i), w(at + 2 * i + 1)};
            at += 2 * static_cast<std::size_t>(n);
            Polygon(hdc, pts.data(), n);
        }
        break;
    }
    case W_TEXTOUT: {
        int n = w(0);
        // Word index of y, after the padded text. With five characters the text fills words 1 to
        // 3, so y is word 4 and x is word 5.
        std::size_t after = 1 + (static_cast<std::size_t>(n) + 1) / 2;
        TextOut(hdc, w(after + 1), w(after), reinterpret_cast<const char*>(r.p + 8), n);
        break;
    }
    case W_EXTTEXTOUT: {
        int n = w(2);
        UINT opts = r.u16(12);
        std::size_t at = 4;
        RECT rc{};
        if (opts & (ETO_OPAQUE | ETO_CLIPPED)) {
            // This rectangle is stored left, top, right, bottom, unlike the one in the shape
            // records.
            rc = RECT{w(4), w(5), w(6), w(7)};
            at += 4;
        }
        // Byte 14 without a rectangle, byte 22 with one. The text has no terminator, so its length
        // always goes with it.
        const char* text = reinterpret_cast<const char*>(r.p + 6 + 2 * at);
        std::size_t dxAt = at + (static_cast<std::size_t>(n) + 1) / 2;
        std::vector<int> dx;
        // Spacing counts as present only when the record has room for one word per character;
        // otherwise a null pointer asks for the font's own advances.
        if (r.has(6 + 2 * dxAt, 2 * static_cast<std::size_t>(n)))
            for (int i = 0; i < n; ++i) dx.push_back(w(dxAt + static_cast<std::size_t>(i)));
        ExtTextOut(hdc, w(1), w(0), opts & (ETO_OPAQUE | ETO_CLIPPED),
                   (opts & (ETO_OPAQUE | ETO_CLIPPED)) ? &rc : nullptr, text, static_cast<UINT>(n),
                   dx.empty() ? nullptr : dx.data());
        break;
    }
    // Word 2, the second part of the recorded width, is not used; the colour follows it at byte
    // 12.
    case W_CREATEPEN: keepFirstFree(CreatePen(w(0), w(1), wmfColor(r, 12))); break;
    case W_CREATEBRUSH: keepFirstFree(recordedBrush(r.u16(6), wmfColor(r, 8), r.u16(12))); break;
    case W_CREATEFONT: {
        std::string face;
        // Stops at a zero byte, at the longest face name LOGFONT can hold, or at the end of the
        // record, beyond which u8 gives 0.
        for (std::size_t i = 0; i < LF_FACESIZE - 1 && r.u8(24 + i); ++i) face += static_cast<char>(r.u8(24 + i));
        keepFirstFree(recordedFont(w(0), w(1), w(2), w(3), w(4), r, 16, face));
        break;
    }
    case W_CREATEPALETTE:
    case W_CREATEREGION:
    case W_CREATEPATTERNBRUSH:
    case W_DIBCREATEPATTERNBRUSH:
        // Not drawn here, but each takes a slot that later records count on.
        keepFirstFree(CreateSolidBrush(RGB(128, 128, 128)));
        break;
    case W_SELECTOBJECT: select(r.u16(6)); break;
    case W_DELETEOBJECT: forget(r.u16(6)); break;
    default: break;  // other records are skipped
    }
}

// Reads n points of two 16-bit (`small`) or two 32-bit numbers. The vector is sized from n at
// once, so n must already have been checked against the record.
std::vector<POINT> emfPoints(const Params& r, std::size_t at, std::size_t n, bool small) {
    std::vector<POINT> pts(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (small) pts[i] = POINT{r.s16(at + 4 * i), r.s16(at + 4 * i + 2)};
        else pts[i] = POINT{r.l32(at + 8 * i), r.l32(at + 8 * i + 4)};
    }
    return pts;
}

// The same 27-bit limit as coordLimit. It keeps recorded 32-bit values far enough from the ends of
// int for later negation and small sums not to overflow.
int clampInt(std::int32_t v) { return static_cast<int>(std::clamp(v, -134217727, 134217727)); }

void Player::emf(const Record& rec) {
    Params r{d.bytes.data() + rec.off, rec.size};
    // The 32-bit parameter i after the head, clamped: L(0) is at byte 8 and L(7) at byte 36.
    // Colours and object indices go through r.u32 so that no bit is changed.
    auto L = [&](std::size_t i) { return clampInt(r.l32(8 + 4 * i)); };
    const bool drawing = !inPath;
    switch (rec.type) {
    case E_SAVEDC: save(); break;
    case E_RESTOREDC: restore(L(0)); break;
    case E_SETMAPMODE: {
        int mode = L(0);
        if (mode == MM_TEXT || mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
            SetMapMode(hdc, mode);
        } else if (mode >= MM_LOMETRIC && mode <= MM_TWIPS) {
            // Fixed units are units of the device the picture was made for.
            static const double perMm[] = {10, 100, 100 / 25.4, 1000 / 25.4, 1440 / 25.4};
            // Units per millimetre, in the order of the mode constants from MM_LOMETRIC to
            // MM_TWIPS.
            double u = perMm[mode - MM_LOMETRIC];
            // Comes before the extents, because GDI lets them be changed only in the isotropic and
            // anisotropic modes.
            SetMapMode(hdc, MM_ANISOTROPIC);
            // Both extents describe 1000 mm, which keeps rounding error small. For MM_LOMETRIC at
            // 96 dpi, 10000 units map to 3780 pixels; the vertical one is negative because y grows
            // upwards in the fixed modes.
            SetWindowExtEx(hdc, static_cast<int>(std::lround(u * 1000)), static_cast<int>(std::lround(u * 1000)),
                           nullptr);
            SetViewportExtEx(hdc, static_cast<int>(std::lround(d.refPxPerMmX * 1000)),
                             -static_cast<int>(std::lround(d.refPxPerMmY * 1000)), nullptr);
        }
        break;
    }
    case E_SETWINDOWEXTEX: SetWindowExtEx(hdc, L(0), L(1), nullptr); break;
    case E_SETWINDOWORGEX: SetWindowOrgEx(hdc, L(0), L(1), nullptr); break;
    case E_SETVIEWPORTEXTEX: SetViewportExtEx(hdc, L(0), L(1), nullptr); break;
    case E_SETVIEWPORTORGEX: SetViewportOrgEx(hdc, L(0), L(1), nullptr); break;
    case E_SETBKMODE: SetBkMode(hdc, L(0)); break;
    case E_SETPOLYFILLMODE: SetPolyFillMode(hdc, L(0)); break;
    case E_SETROP2: SetROP2(hdc, L(0)); break;
    case E_SETTEXTALIGN: SetTextAlign(hdc, r.u32(8)); break;
    case E_SETTEXTCOLOR: SetTextColor(hdc, r.u32(8) & 0xFFFFFF); break;
    case E_SETBKCOLOR: SetBkColor(hdc, r.u32(8) & 0xFFFFFF); break;
    case E_SETARCDIRECTION: SetArcDirection(hdc, L(0)); break;
    case E_MOVETOEX: MoveToEx(hdc, L(0), L(1), nullptr); break;
    case E_LINETO:
        // Inside a path the line is not painted, but the position must still move so that drawing
        // after the path starts from the right point.
        if (drawing) LineTo(hdc, L(0), L(1));
        else MoveToEx(hdc, L(0), L(1), nullptr);
        break;
    case E_INTERSECTCLIPRECT: IntersectClipRect(hdc, L(0), L(1), L(2), L(3)); break;
    case E_SETPIXELV:
        if (drawing) SetPixel(hdc, L(0), L(1), r.u32(16) & 0xFFFFFF);
        break;
    case E_RECTANGLE:
        if (drawing) Rectangle(hdc, L(0), L(1), L(2), L(3));
        break;
    case E_ELLIPSE:
        if (drawing) Ellipse(hdc, L(0), L(1), L(2), L(3));
        break;
    case E_ROUNDRECT:
        if (drawing) RoundRect(hdc, L(0), L(1), L(2), L(3), L(4), L(5));
        break;
    case E_ARC:
    case E_CHORD:
    case E_PIE:
        if (!drawing) break;
        if (rec.type == E_ARC) Arc(hdc, L(0), L(1), L(2), L(3), L(4), L(5), L(6), L(7));
        if (rec.type == E_CHORD) Chord(hdc, L(0), L(1), L(2), L(3), L(4), L(5), L(6), L(7));
        if (rec.type == E_PIE) Pie(hdc, L(0), L(1), L(2), L(3), L(4), L(5), L(6), L(7));
        break;
    case E_POLYGON:
    case E_POLYLINE:
    case E_POLYLINETO:
    case E_POLYGON16:
    case E_POLYLINE16:
    case E_POLYLINETO16: {
        // Relies on the numbering: the 16-bit forms are 86 to 89, the 32-bit forms 3 to 6.
        bool small = rec.type >= E_POLYGON16;
        std::vector<POINT> pts = emfPoints(r, 28, r.u32(24), small);
        for (POINT& p : pts) p = POINT{clampInt(p.x), clampInt(p.y)};
        int n = static_cast<int>(pts.size());
        bool to = rec.type == E_POLYLINETO || rec.type == E_POLYLINETO16;
        if (to) {
            // Drawn one segment at a time because each starts from the current position and leaves
            // it at its end, which later records build on.
            for (const POINT& p : pts) {
                if (drawing) LineTo(hdc, p.x, p.y);
                else MoveToEx(hdc, p.x, p.y, nullptr);
            }
        } else if (drawing) {
            if (rec.type == E_POLYGON || rec.type == E_POLYGON16) Polygon(hdc, pts.data(), n);
            else Polyline(hdc, pts.data(), n);
        }
        break;
    }
    case E_POLYPOLYLINE:
    case E_POLYPOLYGON:
    case E_POLYPOLYLINE16:
    case E_POLYPOLYGON16: {
        if (!drawing) break;
        bool small = rec.type >= E_POLYPOLYLINE16;
        std::size_t polys = r.u32(24);
        // Points of all the polygons follow the list of counts in one run, and `at` moves along
        // it. The load check made the counts add up to the points present.
        std::size_t at = 32 + 4 * polys;
        for (std::size_t k = 0; k < polys; ++k) {
            std::size_t n = r.u32(32 + 4 * k);
            std::vector<POINT> pts = emfPoints(r, at, n, small);
            for (POINT& p : pts) p = POINT{clampInt(p.x), clampInt(p.y)};
            at += n * (small ? 4 : 8);
            if (rec.type == E_POLYPOLYGON || rec.type == E_POLYPOLYGON16) Polygon(hdc, pts.data(), static_cast<int>(n));
            else Polyline(hdc, pts.data(), static_cast<int>(n));
        }
        break;
    }
    case E_EXTTEXTOUTA:
    case E_EXTTEXTOUTW: {
        if (!drawing) break;
        std::size_t chars = r.u32(44), offString = r.u32(48), offDx = r.u32(72);
        UINT opts = r.u32(52) & (ETO_OPAQUE | ETO_CLIPPED);
        // Bytes 56 to 71, used only when one of the two options is set.
        RECT rc{L(12), L(13), L(14), L(15)};
        std::vector<int> dx;
        if (offDx)
            for (std::size_t i = 0; i < chars; ++i) dx.push_back(clampInt(r.l32(offDx + 4 * i)));
        int x = L(7), y = L(8);
        if (rec.type == E_EXTTEXTOUTW) {
            // Copied unit by unit, since the string's offset in the record need not be aligned for
            // 16-bit access.
            std::u16string s;
            for (std::size_t i = 0; i < chars; ++i) s += static_cast<char16_t>(r.u16(offString + 2 * i));
            extTextOutW(hdc, x, y, opts, opts ? &rc : nullptr, s, dx.empty() ? nullptr : dx.data());
        } else {
            ExtTextOut(hdc, x, y, opts, opts ? &rc : nullptr, reinterpret_cast<const char*>(r.p + offString),
                       static_cast<UINT>(chars), dx.empty() ? nullptr : dx.data());
        }
        break;
    }
    case E_SELECTOBJECT: {
        std::uint32_t ih = r.u32(8);
        // The top bit marks a stock object, with its number in the remaining bits: 0x80000007 asks
        // for stock object 7. Other values are slots of this picture.
        if (ih & 0x80000000u) {
            HGDIOBJ stock = GetStockObject(static_cast<int>(ih & 0x7FFFFFFFu));
            if (stock) SelectObject(hdc, stock);
        } else {
            select(ih);
        }
        break;
    }
    case E_DELETEOBJECT: forget(r.u32(8)); break;
    // The slot index comes first at byte 8, then style and width. The second part of the width, at
    // byte 20, is not used, and the colour is at byte 24.
    case E_CREATEPEN: keep(CreatePen(L(1), L(2), r.u32(24) & 0xFFFFFF), r.u32(8)); break;
    case E_EXTCREATEPEN: {
        std::uint32_t style = r.u32(28);
        bool geometric = (style & 0x00010000u) != 0;
        // Without the geometric bit the pen is cosmetic and gets width 0, which is drawn one pixel
        // wide at any scale.
        int width = geometric ? L(6) : 0;
        // The mask keeps the dash style and drops the type, cap and join bits.
        keep(CreatePen(static_cast<int>(style & PS_STYLE_MASK), width, r.u32(40) & 0xFFFFFF), r.u32(8));
        break;
    }
    case E_CREATEBRUSHINDIRECT: keep(recordedBrush(r.u32(12), r.u32(16) & 0xFFFFFF, r.u32(20)), r.u32(8)); break;
    case E_EXTCREATEFONTINDIRECTW: {
        std::string face;
        for (std::size_t i = 0; i < LF_FACESIZE - 1 && r.u16(40 + 2 * i); ++i) {
            std::uint16_t c = r.u16(40 + 2 * i);
            // Face names are passed on as bytes, so a character above 255 becomes a question mark.
            face += c < 256 ? static_cast<char>(c) : '?';
        }
        keep(recordedFont(L(1), L(2), L(3), L(4), L(5), r, 32, face), r.u32(8));
        break;
    }
    case E_CREATEPALETTE:
    case E_CREATEMONOBRUSH:
    // A mid-grey brush fills the slot named by the record, so that a later selection of that index
    // takes effect.
    case E_CREATEDIBPATTERNBRUSHPT: keep(CreateSolidBrush(RGB(128, 128, 128)), r.u32(8)); break;
    case E_BEGINPATH: inPath = true; break;
    case E_ENDPATH:
    case E_ABORTPATH: inPath = false; break;
    default: break;  // other records are skipped
    }
}

}  // namespace

// Takes its own copy of the bytes and works on a separate Data, so a failed load leaves the object
// empty and ready for another try. With a picture already loaded it reports mfBusy and keeps that
// picture until release is called.
int Metafile::loadBytes(const std::uint8_t* data, std::size_t size) {
    if (data_) return status_ = mfBusy;
    if (!data || size == 0) return status_ = mfDamaged;
    if (size > maxFileBytes) return status_ = mfTooLarge;
    auto d = std::make_shared<Data>();
    d->bytes.assign(data, data + size);
    int st;
    // Tested first, by signature; then the placeable key. Anything else is taken for a standard
    // metafile, whose header check rejects unrelated data.
    if (size >= 44 && rd32(data + 40) == emfSignature) {
        d->kind = mfEnhanced;
        st = readEmf(*d);
    } else if (size >= 4 && rd32(data) == placeableKey) {
        d->kind = mfPlaceable;
        // Every field below lies in these 22 bytes, and the standard metafile header follows
        // directly after them.
        if (size < 22) return status_ = mfDamaged;
        std::int16_t l = static_cast<std::int16_t>(rd16(data + 6)), t = static_cast<std::int16_t>(rd16(data + 8));
        std::int16_t r = static_cast<std::int16_t>(rd16(data + 10)), b = static_cast<std::int16_t>(rd16(data + 12));
        std::uint16_t inch = rd16(data + 14);
        // A box without width or height would make play divide by zero. Edges in reverse order are
        // allowed.
        if (r == l || b == t) return status_ = mfDamaged;
        d->boxLeft = l;
        d->boxTop = t;
        d->boxWidth = static_cast<double>(r) - l;
        d->boxHeight = static_cast<double>(b) - t;
        // Units per inch; a zero falls back to 1440. A box 2880 units wide at 1440 per inch is 2
        // inches, or 192 pixels at 96 dpi.
        double perInch = inch ? inch : 1440.0;
        d->pixelWidth = static_cast<int>(std::lround(std::fabs(d->boxWidth) * 96.0 / perInch));
        d->pixelHeight = static_cast<int>(std::lround(std::fabs(d->boxHeight) * 96.0 / perInch));
        st = readWmf(*d, 22);
    } else {
        d->kind = mfStandard;
        st = readWmf(*d, 0);
    }
    if (st != mfLoaded) return status_ = st;
    data_ = std::move(d);
    return status_ = mfLoaded;
}

int Metafile::load(const std::string& path) {
    // Asked before touching the disk; loadBytes would refuse too, but only after the whole file
    // had been read.
    if (data_) return status_ = mfBusy;
    if (path.empty()) return status_ = mfDamaged;
    std::vector<std::uint8_t> bytes;
    switch (readFileBytes(path, maxFileBytes, bytes)) {
    case 0: return loadBytes(bytes.data(), bytes.size());
    case 1: return status_ = mfCannotOpen;
    default: return status_ = mfTooLarge;
    }
}

// Also the way to make the object accept another load.
void Metafile::release() {
    data_.reset();
    status_ = mfEmpty;
}

int Metafile::kind() const { return data_ ? data_->kind : mfNone; }
int Metafile::width() const { return data_ ? data_->pixelWidth : 0; }
int Metafile::height() const { return data_ ? data_->pixelHeight : 0; }
// Counts the records listed at load, including an end record and, in enhanced files, the header.
std::size_t Metafile::recordCount() const { return data_ ? data_->records.size() : 0; }
std::vector<PALETTEENTRY> Metafile::palette() const { return data_ ? data_->palette : std::vector<PALETTEENTRY>{}; }

// Works in a saved state: the target rectangle is turned into device pixels, a fresh state is
// given an outer mapping from the picture box onto it, the records are played, and the caller's
// state is put back. It returns true once playback has run, whatever the single drawing calls
// returned.
bool Metafile::play(HDC hdc, const RECT& rect) const {
    Dc* dc = findDc(hdc);
    if (!data_ || !dc) return false;
    const Data& d = *data_;
    RECT lr = normalized(rect);
    // Uses the caller's mapping, so it must come before the state is replaced. The result is
    // normalised again because that mapping may turn an axis round.
    POINT a = toDevice(dc->st, lr.left, lr.top);
    POINT b = toDevice(dc->st, lr.right, lr.bottom);
    RECT dev = normalized(RECT{a.x, a.y, b.x, b.y});
    if (isEmpty(dev)) return true;
    // Kept for the restore at the end, which goes back to exactly this level even when the picture
    // leaves saves of its own open.
    int level = SaveDC(hdc);
    if (!level) return false;
    // Given in the caller's logical units, hence also before the new state goes in. The clip it
    // leaves is in device units and stays valid under the new mapping.
    IntersectClipRect(hdc, lr.left, lr.top, lr.right, lr.bottom);
    {
        DcState& st = dc->st;
        DcState fresh;
        initState(fresh);
        // The bitmap must be carried over, as a memory device draws into it; the clip is carried
        // over so that the picture stays inside the target and the caller's own clip.
        fresh.bitmap = st.bitmap;
        fresh.clipped = st.clipped;
        fresh.clip = st.clip;
        // A box 200 wide from 0, played onto device columns 50 to 150, gives a scale of 0.5 and an
        // offset of 50, so x = 200 lands on 150.
        fresh.outer.sx = (dev.right - dev.left) / d.boxWidth;
        fresh.outer.sy = (dev.bottom - dev.top) / d.boxHeight;
        fresh.outer.ox = dev.left - d.boxLeft * fresh.outer.sx;
        fresh.outer.oy = dev.top - d.boxTop * fresh.outer.sy;
        // A picture whose box runs backwards (y upwards) is turned the right way round.
        if (fresh.outer.sx < 0) fresh.outer.ox = dev.right - d.boxLeft * fresh.outer.sx;
        if (fresh.outer.sy < 0) fresh.outer.oy = dev.bottom - d.boxTop * fresh.outer.sy;
        st = fresh;
    }
    {
        Player p(hdc, d);
        for (const Record& rec : d.records) {
            if (d.kind == mfEnhanced) {
                if (rec.type == E_EOF) break;
                // The header was used up at load and has nothing to draw.
                if (rec.type != E_HEADER) p.emf(rec);
            } else {
                if (rec.type == W_EOF) break;
                p.wmf(rec);
            }
        }
        // Has to run inside this block: the player's destructor deletes the objects at its closing
        // brace, and the device must have let go of them by then.
        RestoreDC(hdc, level);
    }  // the playback's objects are deleted now that the device lets go of them
    return true;
}

}  // namespace plat::gfx
