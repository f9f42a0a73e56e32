// The drawing interface on a device context of the drawing system (platform/gfx): the base of the
// window, dialog-preview and printer devices. It owns the pen, brush and font it makes, keeps the
// isotropic mapping of the logical view onto device pixels, turns the interface's fonts into
// system fonts, measures and draws text and draws every shape of the interface. Shapes whose look
// must not change with the zoom (arrow heads, circles, text, handles, pictures) are computed in
// device pixels.
//
// View extents are 16-bit values on the devices this drawing was designed for: a zoom that would
// make an extent leave -32768..32767 is refused (the zoom stays as it was), never wrapped.
#pragma once

#include "editor/draw/drawenv.h"
#include "platform/gfx/gdi.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The system's description of the font a device chooses (getFontMetrics).
struct deviceFont {
    LOGFONT logFont;
};

// Text placement version: RTEXTVERSION when it is not -1, else 1 (the host reports a major
// version above 3). Computed once (computeTextVersion) at start-up; tests may set it.
extern int textVersion;
void computeTextVersion();

// The 16-bit range of a view extent.
inline bool fitsViewExtent(long long v) { return v >= -32768 && v <= 32767; }

class grMSWBase : public drawenv {
public:
    int viewportWidth = 0;  // device pixels onto which the view extent is mapped
    int viewportHeight = 0;
    int viewportX = 0;  // device position of viewOrigin; never negative
    int viewportY = 0;
    HDC dc = 0;         // the context of the drawing pass; not owned
    HPEN pen = 0;       // owned
    HBRUSH brush = 0;   // owned
    HFONT gdiFont = 0;  // owned
    int penChanged = 1;
    int brushChanged = 1;
    int fontChanged = 1;

    grMSWBase();
    ~grMSWBase() override;

    // --- the operations this base adds -------------------------------------------------------
    virtual int allowsCharacterPlacement();
    virtual void applyMapping();
    virtual void selectPen();
    virtual void selectBrush();
    virtual void selectFont(int percent, int fullWidth);
    virtual void getClientSize(int* width, int* height) = 0;

    // --- drawenv ----------------------------------------------------------------------------
    void zoomToArea(box* area) override;
    void zoomBy(int percent, point* centre) override;
    int setPageSize(int width, int height) override;
    void setFont(const fontSpec* fspec) override;
    int setRasterOp(int op) override;
    void deviceToLogical(point* p) override;
    void logicalToDevice(point* p) override;
    void setViewportOrigin(int x, int y) override;
    void textExtent(const char* text, int size, int angle, int* height, int* width, int* ascent, int* charWidth,
                    int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec,
                    int fullWidth) override;
    // A printable ASCII text's bound is the text of as many of the font's widest ASCII character:
    // a text's pixels are the sum of its characters' whole-pixel advances (a font narrowed to a
    // width asked for scales them, and has its own text measured), and its logical sizes grow
    // with its pixels. Other texts are their own bound.
    void textExtentBound(const char* text, int size, int angle, int* height, int* width, int* ascent, int* charWidth,
                         int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec,
                         int fullWidth) override;
    void logicalToDeviceDistance(int* dx, int* dy) override;
    void getFontMetrics(const fontSpec* fspec, deviceFont* out, int size) override;
    COLORREF nearestColor(COLORREF c) override;
    void getResolution(int* dpiX, int* dpiY) override;
    int isTextLegible(int height) override;
    int drawLine(int x1, int y1, int x2, int y2) override;
    int lineTo(int x, int y) override;
    int drawArrow(point* from, point* to, int width, int length, int ends, int style, int noShaft) override;
    int drawGappedLine(int x1, int y1, int x2, int y2) override;
    int drawArc(point* start, point* mid, point* end) override;
    int drawRect(box* r) override;
    int drawCircle(point* centre, int radius) override;
    int drawText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored,
                 int ignored) override;
    int drawTextClipped(const char* text, int x, int y, int hJust, int vJust, const fontSpec* fspec, box* clip,
                        int ignored) override;
    int drawRoundRect(box* r, int rx, int ry) override;
    int fillRoundRect(box* r, int radius, const COLORREF* fill) override;
    int fillTriangle(point* a, point* b, point* c, const COLORREF* fill) override;
    int fillRect(box* r, const COLORREF* fill) override;
    int fillPolygon(point* pts, int n, const COLORREF* fill) override;
    int drawPolyline(point* pts, int n) override;
    int fillCircle(point* centre, int radius, const COLORREF* fill) override;
    int drawBitmap(XDibImage* image, box* r) override;
    int drawMetafile(XMetafile* picture, box* r) override;
    int eraseLine(int x1, int y1, int x2, int y2) override;
    int eraseLineTo(int x, int y) override;
    int eraseGappedLine(int x1, int y1, int x2, int y2) override;
    int eraseArc(point* start, point* mid, point* end) override;
    int eraseRect(box* r) override;
    int eraseRoundRect(box* r, int rx, int ry) override;
    int eraseFilledRect(box* r) override;
    int eraseFilledRoundRect(box* r, int radius) override;
    int eraseFilledCircle(point* centre, int radius) override;
    int eraseCircle(point* centre, int radius) override;
    int eraseText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored) override;

protected:
    // Drops pen, brush and font after the stock objects were selected into the context (a new
    // context gets them made again).
    void dropObjects();
    // Stock pen, null brush and system font into the context.
    void selectStockObjects();
    // Pixel mode with origins 0 (the drawing in device pixels); applyMapping puts the mapping back.
    void pixelMode();
    // The mapping at the view's zoom with the origins given (applyMapping gives the view's own).
    void mapFrom(int windowX, int windowY, int viewX, int viewY);
    // The zoom a percentage step gives: a step out stops at 10 (or stays where a fit took the view
    // below it), a step in moves by at least one percent, so that a view a fit left at a few
    // percent still zooms in.
    int steppedZoom(int percent) const;
    // The view extents at a zoom; false when they do not fit 16 bits.
    bool extentsAt(int z, int* w, int* h) const;
    // Runs an erase form: pen colour the background, raster operation copy, then put back.
    template <class F>
    int erasing(bool select, F draw);
    int madeFont_ = 0;  // this device made a font before

private:
    // Extents of the view and of its pixels: what turns a font size into pixels and text pixels
    // back into logical units.
    struct mappingKey {
        int viewWidth = 0, viewHeight = 0, viewportWidth = 0, viewportHeight = 0;
        bool operator==(const mappingKey&) const = default;
    };
    mappingKey mappingNow() const { return {viewWidth, viewHeight, viewportWidth, viewportHeight}; }
    // A font size turned into pixels last (selectFont asks for it at every text).
    int sizeIn_ = 0, sizeOut_ = 0;
    mappingKey sizeMapping_{-1, -1, -1, -1};
    // Whether the face asked for last is the one of half-width characters.
    std::string modernAsked_;
    bool modernFace_ = false;

    // The pens made for the pen settings met lately: a page's items change between a few colours
    // and widths item by item, and a pen made and deleted at every change cost a tenth of a redraw.
    struct madePen {
        HPEN handle = 0;
        int style = 0, width = 0;
        COLORREF color = 0;
    };
    std::array<madePen, 8> madePens_{};
    unsigned nextMadePen_ = 0;
    void deleteMadePens();

    // Text extents measured at the current mapping, by the font as chosen and the text: every
    // redraw measures each text of the view again (a text too small to read is still measured
    // for the line that stands for it), and the measuring through the context's mapping calls
    // was a quarter of a redraw. The font's own figures are kept with the font, a text's size
    // with the text. Dropped when the mapping changes, and at 32,768 texts (some 2 MB: a page
    // of 10,000 parts has about as many texts as parts; pages visited in turn at one zoom do not
    // pile up).
    struct extentFont {
        fontSpec face;  // the font as chosen
        int size = 0, fullWidth = 0, vertical = 0, technology = 0, weight = 0, italic = 0, raster = 0;
        int ascent = 0, charWidth = 0, descent = 0, internalLeading = 0;  // in logical units
        TEXTMETRIC pixels{};                                              // the device font's figures, in pixels
        char widest = 0;  // its widest printable ASCII character, once a bound asked for it
    };
    struct extentSize {
        int height = 0, width = 0;
        SIZE pixels{};  // the text's extent as measured, in pixels
    };
    // What the last measuring of grMSWBase's own found in pixels (the font's figures, without its
    // widest character, and the text's extent), for the drawing of that text that follows it;
    // valid only when set.
    bool measuredValid_ = false;
    TEXTMETRIC measuredFont_{};
    SIZE measuredText_{};
    // The extents by font index and text: one array of slots probed in turn, each text's bytes
    // in one arena after the other, grown by doubling and cleared without freeing. A redraw looks
    // up every text of the view: a node table's scattered nodes made that a tenth of a redraw, and
    // refilling it at a new zoom a node per text. A slot is 24 bytes: the texts of a page are
    // mostly short and distinct (a part's reference), so room for a text in every slot, used or
    // not, was more than the texts themselves; nor does a slot keep its hash, which a look-up
    // tells apart from the font and length it compares first. A text of 64 KB or more is not kept.
    class extentTable {
    public:
        const extentSize* find(std::uint32_t font, const char* text, std::size_t length) const;
        const extentSize& insert(std::uint32_t font, const char* text, std::size_t length, const extentSize& v);
        void clear();
        std::size_t size() const { return size_; }

    private:
        struct slot {
            std::uint32_t at = 0;  // the text's place in the arena
            std::uint16_t font = 0;
            std::uint16_t length = 0;  // 0: empty (an empty text is never measured)
            extentSize value;
        };
        static constexpr std::size_t longest = 0xFFFF;
        static std::size_t hashOf(std::uint32_t font, const char* text, std::size_t length);
        std::vector<slot> slots_;
        std::string arena_;
        std::size_t size_ = 0;
        extentSize unkept_;  // what insert answers for a text it does not keep
    };
    std::vector<extentFont> extentFonts_;
    // A new text of a font already measured is measured on a context of its own that stays in
    // pixel mode (a text's pixels depend on the font and the pixel scale only), and its pixels are
    // turned into logical units by the sizes turned at this mapping so far: the device's context
    // only has its mapping set again, where switching it to pixel mode and back and turning the
    // sizes through it was half of a new text's measuring (a page of 10,000 parts measures each
    // part's texts at two zooms on opening: the fit's and the fitted view's). The turned sizes are
    // dropped with the extents.
    HDC measureDc_ = 0;  // owned
    struct turnedSize {
        POINT pixels{}, logical{};
    };
    std::vector<turnedSize> turned_;
    const POINT* turnedLogical(const POINT& pixels) const;
    std::uint32_t lastExtentFont_ = 0;  // the index of the font measured with last
    extentTable extents_;
    mappingKey extentMapping_{-1, -1, -1, -1};
    int fontTechnology_ = 0;  // the device technology the selected font was made for
    HDC mappedDc_ = 0;        // the context whose mapping applyMapping set last (0 after pixelMode)
};
