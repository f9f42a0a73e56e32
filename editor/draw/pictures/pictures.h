// The picture codec that reads bitmaps and metafiles with the drawing system's readers, and the
// drawing of the pictures into a device context (for the devices that draw through one).
#pragma once

#include "editor/draw/imagedata.h"
#include "platform/gfx/gdi.h"

namespace plat::gfx {
class Dib;
class Metafile;
}  // namespace plat::gfx

// Installs the codec (once; later calls do nothing more).
void installPictureCodec();

// The drawing system's picture behind an image; null when nothing is loaded.
const plat::gfx::Dib* dibOf(const XDibImage& image);
const plat::gfx::Metafile* metafileOf(const XMetafile& picture);

// Draws the picture stretched into the rectangle (logical units); 0 when nothing is loaded.
int drawDibImage(HDC dc, const XDibImage& image, int x1, int y1, int x2, int y2);
int playMetafile(HDC dc, const XMetafile& picture, int x1, int y1, int x2, int y2);
