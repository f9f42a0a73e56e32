// Image lists (imagelist.h). The images sit side by side in one memory device and their masks in
// another (white: left alone, black: drawn), so drawing is the usual pair of block transfers: the
// mask ANDed into the target, then the image with its transparent pixels made black ORed over it.
#include "platform/ui/imagelist.h"

#include "platform/gfx/device.h"
#include "platform/ui/paint.h"
#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// One image list. It owns both devices but has no destructor, so copying it is harmless and they
// are freed only explicitly, in reserve and ImageList_Destroy.
struct List {
    int cx = 0;
    int cy = 0;
    // Decides only whether mask bitmaps given to Add and Replace are used; the mask device exists
    // either way.
    bool masked = false;
    int count = 0;
    // Slots the devices have room for; count never exceeds it, and slots from count on hold
    // leftovers or nothing.
    int capacity = 0;
    HDC images = 0;
    HDC masks = 0;
    COLORREF bk = CLR_NONE;
    std::array<int, 16> overlays{};  // overlay n -> image index, -1 when unset
};

std::map<HIMAGELIST, List>& lists() {
    static std::map<HIMAGELIST, List> all;
    return all;
}

// Null for an unknown handle, which the public functions turn into their failure value. The
// pointer holds until that list is erased, as map nodes don't move.
List* find(HIMAGELIST h) {
    auto it = lists().find(h);
    return it == lists().end() ? nullptr : &it->second;
}

constexpr int kMaxSide = 256;
constexpr int kMaxImages = 4096;

// Room for `want` images: both devices grow (the images kept).
bool reserve(List& l, int want) {
    if (want <= l.capacity) return true;
    if (want > kMaxImages) return false;
    // At least doubles, so adding images one by one doesn't copy the strip each time: with room
    // for 4, wanting 5 gives 8 and wanting 20 gives 20, up to kMaxImages.
    const int cap = std::min(kMaxImages, std::max(want, l.capacity * 2));
    HDC images = plat::gfx::createMemoryDevice(l.cx * cap, l.cy, RGB(0, 0, 0));
    HDC masks = plat::gfx::createMemoryDevice(l.cx * cap, l.cy, RGB(255, 255, 255));
    // The old devices are still untouched here, so a failure leaves the list usable as it was.
    if (!images || !masks) {
        if (images) DeleteDC(images);
        if (masks) DeleteDC(masks);
        return false;
    }
    if (l.images) {
        BitBlt(images, 0, 0, l.cx * l.capacity, l.cy, l.images, 0, 0, SRCCOPY);
        BitBlt(masks, 0, 0, l.cx * l.capacity, l.cy, l.masks, 0, 0, SRCCOPY);
        DeleteDC(l.images);
        DeleteDC(l.masks);
    }
    l.images = images;
    l.masks = masks;
    l.capacity = cap;
    return true;
}

// Copies `n` images from the bitmap strip into slots at..at+n-1; the mask from `mask`, from the
// colour `transparent`, or all drawn.
void store(List& l, int at, int n, HDC src, HDC maskSrc, COLORREF transparent) {
    const int x0 = at * l.cx;
    BitBlt(l.images, x0, 0, n * l.cx, l.cy, src, 0, 0, SRCCOPY);
    if (maskSrc) {
        BitBlt(l.masks, x0, 0, n * l.cx, l.cy, maskSrc, 0, 0, SRCCOPY);
    } else {
        // Starts with every pixel marked as drawn, then whitens those that match the transparent
        // colour. With CLR_NONE the image stays fully opaque.
        PatBlt(l.masks, x0, 0, n * l.cx, l.cy, BLACKNESS);
        if (transparent != CLR_NONE) {
            for (int y = 0; y < l.cy; ++y) {
                for (int x = 0; x < n * l.cx; ++x) {
                    if (GetPixel(src, x, y) == transparent) SetPixelV(l.masks, x0 + x, y, RGB(255, 255, 255));
                }
            }
        }
    }
    // Transparent pixels black in the image, so the OR of the second transfer leaves them alone.
    BitBlt(l.images, x0, 0, n * l.cx, l.cy, l.masks, x0, 0, 0x00220326 /* DSna */);
}

// Serves adding (replace below 0) and replacing one slot. Returns the index of the first image
// stored, or -1.
int addBitmap(HIMAGELIST h, HBITMAP image, HBITMAP mask, COLORREF transparent, int replace) {
    List* l = find(h);
    if (!l || !image) return -1;
    BITMAP bm;
    if (!GetObject(image, sizeof bm, &bm) || bm.bmWidth < l->cx || bm.bmHeight < l->cy) return -1;
    // A strip holds as many images as fit whole: 100 pixels at a width of 16 give 6, and the last
    // 4 pixels are ignored. A replacement uses only the first image.
    const int n = replace >= 0 ? 1 : static_cast<int>(bm.bmWidth / l->cx);
    const int at = replace >= 0 ? replace : l->count;
    if (!reserve(*l, at + n)) return -1;
    HDC src = CreateCompatibleDC(0);
    HGDIOBJ oldSrc = SelectObject(src, image);
    HDC maskDc = 0;
    HGDIOBJ oldMask = 0;
    if (mask) {
        maskDc = CreateCompatibleDC(0);
        oldMask = SelectObject(maskDc, mask);
    }
    store(*l, at, n, src, maskDc, transparent);
    if (maskDc) {
        SelectObject(maskDc, oldMask);
        DeleteDC(maskDc);
    }
    // The caller's bitmaps are selected out again so that the caller can use or delete them.
    SelectObject(src, oldSrc);
    DeleteDC(src);
    if (replace < 0) l->count += n;
    return at;
}

// Mixes each colour channel by percentage, rounding down: 200 with 25 percent of 100 gives (200 *
// 75 + 100 * 25) / 100 = 175.
COLORREF mix(COLORREF a, COLORREF b, int percentB) {
    auto ch = [&](int shift) {
        const int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
        return static_cast<COLORREF>((x * (100 - percentB) + y * percentB) / 100) << shift;
    };
    return ch(0) | ch(8) | ch(16);
}

void drawOne(const List& l, int i, HDC hdc, int x, int y, int w, int h, COLORREF bk, COLORREF blend, UINT style) {
    const int sx = i * l.cx;
    if (style & ILD_MASK) {
        BitBlt(hdc, x, y, w, h, l.masks, sx, 0, SRCCOPY);
        return;
    }
    // Without a background colour the target shows through; otherwise the rectangle is filled
    // before the transfers.
    const bool transparent = (style & ILD_TRANSPARENT) || bk == CLR_NONE;
    if (!transparent) {
        HBRUSH b = CreateSolidBrush(bk);
        RECT r{x, y, x + w, y + h};
        FillRect(hdc, &r, b);
        DeleteObject(b);
    }
    // The AND blackens the target where the mask is black and keeps it where white; the OR then
    // puts the image into the blackened places. The order can't be swapped.
    BitBlt(hdc, x, y, w, h, l.masks, sx, 0, SRCAND);
    BitBlt(hdc, x, y, w, h, l.images, sx, 0, SRCPAINT);
    if (style & (ILD_BLEND50 | ILD_BLEND25)) {
        const int percent = (style & ILD_BLEND50) ? 50 : 25;
        for (int yy = 0; yy < h; ++yy) {
            for (int xx = 0; xx < w; ++xx) {
                // Blending works on the finished pixels of the target and skips those the mask
                // leaves alone, so the surroundings aren't tinted.
                if (GetPixel(l.masks, sx + xx, yy) != RGB(0, 0, 0)) continue;
                const COLORREF c = GetPixel(hdc, x + xx, y + yy);
                // GetPixel gives CLR_INVALID outside the clipping region, where there is nothing
                // to blend.
                if (c != CLR_INVALID) SetPixelV(hdc, x + xx, y + yy, mix(c, blend, percent));
            }
        }
    }
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int) {
    if (cx <= 0 || cy <= 0 || cx > kMaxSide || cy > kMaxSide) return 0;
    // Handles only count up, so a destroyed list's handle isn't given to the next one.
    static HIMAGELIST next = 0x50000;
    List l;
    l.cx = cx;
    l.cy = cy;
    l.masked = (flags & ILC_MASK) != 0;
    // Unset has to be -1, because 0 is a valid image index.
    l.overlays.fill(-1);
    // An initial size of 0 still makes room for one image, and 5000 is cut to 4096.
    if (!reserve(l, std::clamp(initial, 1, kMaxImages))) return 0;
    const HIMAGELIST h = ++next;
    lists()[h] = l;
    return h;
}

BOOL ImageList_Destroy(HIMAGELIST h) {
    List* l = find(h);
    if (!l) return FALSE;
    DeleteDC(l->images);
    DeleteDC(l->masks);
    lists().erase(h);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST h) {
    const List* l = find(h);
    return l ? l->count : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
    const List* l = find(h);
    if (!l || !cx || !cy) return FALSE;
    *cx = l->cx;
    *cy = l->cy;
    return TRUE;
}

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
    const List* l = find(h);
    return addBitmap(h, image, l && l->masked ? mask : 0, CLR_NONE, -1);
}

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF transparent) {
    return addBitmap(h, image, 0, transparent, -1);
}

BOOL ImageList_Replace(HIMAGELIST h, int i, HBITMAP image, HBITMAP mask) {
    const List* l = find(h);
    if (!l || i < 0 || i >= l->count) return FALSE;
    return addBitmap(h, image, l->masked ? mask : 0, CLR_NONE, i) >= 0 ? TRUE : FALSE;
}

BOOL ImageList_Remove(HIMAGELIST h, int i) {
    List* l = find(h);
    if (!l || i < -1 || i >= l->count) return FALSE;
    // -1 empties the list but keeps its devices and capacity for reuse.
    if (i == -1) {
        l->count = 0;
        l->overlays.fill(-1);
        return TRUE;
    }
    const int after = l->count - i - 1;
    if (after > 0) {
        // Closes the gap by moving the later images one slot left: removing 1 of 4 moves images 2
        // and 3 to 1 and 2.
        BitBlt(l->images, i * l->cx, 0, after * l->cx, l->cy, l->images, (i + 1) * l->cx, 0, SRCCOPY);
        BitBlt(l->masks, i * l->cx, 0, after * l->cx, l->cy, l->masks, (i + 1) * l->cx, 0, SRCCOPY);
    }
    --l->count;
    // Overlays follow their images: after removing image 2, an overlay on 2 is unset, one on 5
    // becomes 4, and one on 1 stays.
    for (int& o : l->overlays) {
        if (o == i) o = -1;
        else if (o > i) --o;
    }
    return TRUE;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST h, int image, int overlay) {
    List* l = find(h);
    // Overlay numbers start at 1, since 0 in the drawing style means no overlay.
    if (!l || overlay < 1 || overlay > 15 || image < 0 || image >= l->count) return FALSE;
    l->overlays[static_cast<std::size_t>(overlay)] = image;
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST h, COLORREF color) {
    List* l = find(h);
    if (!l) return CLR_NONE;
    const COLORREF old = l->bk;
    l->bk = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST h) {
    const List* l = find(h);
    return l ? l->bk : CLR_NONE;
}

BOOL ImageList_DrawEx(HIMAGELIST h, int i, HDC hdc, int x, int y, int dx, int dy, COLORREF bk, COLORREF blend,
                      UINT style) {
    const List* l = find(h);
    if (!l || i < 0 || i >= l->count || !hdc) return FALSE;
    // Zero or less means the full size, and larger values are cut to it, since reading further
    // would take in the neighbouring image.
    const int w = dx > 0 ? std::min(dx, l->cx) : l->cx, hgt = dy > 0 ? std::min(dy, l->cy) : l->cy;
    if (bk == CLR_DEFAULT) bk = l->bk;
    if (blend == CLR_DEFAULT || blend == CLR_NONE) blend = GetSysColor(COLOR_HIGHLIGHT);
    drawOne(*l, i, hdc, x, y, w, hgt, bk, blend, style);
    // The overlay number sits in the style from bit 8 up: 0x0200 selects overlay 2.
    const UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
    if (overlay > 0) {
        const int o = l->overlays[overlay];
        // Drawn with no background and without the caller's style, so it neither wipes the image
        // below nor gets blended.
        if (o >= 0 && o < l->count) drawOne(*l, o, hdc, x, y, w, hgt, CLR_NONE, blend, ILD_TRANSPARENT);
    }
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST h, int i, HDC hdc, int x, int y, UINT style) {
    return ImageList_DrawEx(h, i, hdc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

namespace ui {
std::size_t imageListCount() { return lists().size(); }

namespace detail {
// Each destroy erases the first entry, so the loop ends when the map is empty.
void resetImageLists() {
    while (!lists().empty()) ImageList_Destroy(lists().begin()->first);
}
}  // namespace detail
}  // namespace ui
