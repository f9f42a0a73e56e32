// Image lists: images of one size kept side by side in one memory device, each with a mask (the
// pixels it leaves alone), drawn by number with an overlay image, blended for the selected and
// cut looks. The controls (tree view, list view, tab) keep their image lists as HIMAGELIST and
// draw through ImageList_Draw. Handles are numbers never reused within the process.
#pragma once

#include "platform/ui/comctl.h"

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_IMAGE = 0x0020;
constexpr UINT ILD_OVERLAYMASK = 0x0F00;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
constexpr UINT ILD_BLEND = ILD_BLEND50;

constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Overlay n (1..15) in an item state (TVIS_OVERLAYMASK, LVIS_OVERLAYMASK) or an ILD_ style; state
// image n (1..15) in TVIS_STATEIMAGEMASK / LVIS_STATEIMAGEMASK.
constexpr UINT INDEXTOOVERLAYMASK(UINT i) { return i << 8; }
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }

// 0 when the size is not positive or larger than 256 pixels a side.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Adds the images of a bitmap as wide as a whole number of images (a strip); a mask bitmap of
// the same size marks with white the pixels left alone (none: the whole image is drawn). The
// index of the first image added, -1 on failure.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As ImageList_Add, the pixels of colour `transparent` left alone.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF transparent);
// Replaces image i with the bitmap's first image.
BOOL ImageList_Replace(HIMAGELIST list, int i, HBITMAP image, HBITMAP mask);
// Removes image i, or every image when i is -1.
BOOL ImageList_Remove(HIMAGELIST list, int i);
// Makes image `image` overlay number `overlay` (1..15).
BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay);
// The colour drawn behind the images when ILD_TRANSPARENT is not given; CLR_NONE (the default):
// transparent.
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// Draws image i at (x, y); INDEXTOOVERLAYMASK(n) in `style` draws overlay n over it, ILD_BLEND50
// and ILD_BLEND25 blend the image's pixels with the highlight colour.
BOOL ImageList_Draw(HIMAGELIST list, int i, HDC hdc, int x, int y, UINT style);
// As ImageList_Draw, blending with `blend` (CLR_DEFAULT: the highlight colour) instead.
BOOL ImageList_DrawEx(HIMAGELIST list, int i, HDC hdc, int x, int y, int dx, int dy, COLORREF bk, COLORREF blend,
                      UINT style);

namespace ui {
// Image lists alive now (tests).
std::size_t imageListCount();
}  // namespace ui
