// Screen buffers in images the display reads directly: on an X server with shared memory, a
// window's buffer is the toolkit's shared image, so that painting it hands the server the pixels
// where they are. A buffer on the heap is copied at every paint into a shared image of the
// drawing library's own, and those copies, made while the server may still read the earlier
// ones, held some 12 MB of every program's memory.
#include "platform/wx/wx_internal.h"

#include "platform/gfx/device.h"

#include <gtk/gtk.h>

#include <unordered_map>

namespace wxui::detail {

namespace {

// Never destroyed: buffers still held by the window layer's own statics are freed after this
// file's statics would be, when the program ends.
std::unordered_map<const std::uint32_t*, cairo_surface_t*>& images() {
    static auto* map = new std::unordered_map<const std::uint32_t*, cairo_surface_t*>;
    return *map;
}

std::uint32_t* allocate(int width, int height) {
    GdkWindow* root = gdk_get_default_root_window();
    if (!root) return nullptr;
    cairo_surface_t* image = gdk_window_create_similar_image_surface(root, CAIRO_FORMAT_RGB24, width, height, 1);
    // Only an image of the display's own (shared with the server) is worth keeping; a plain one
    // (no shared memory, a small window) is no better than the heap.
    if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS || !cairo_surface_get_device(image) ||
        cairo_image_surface_get_stride(image) != width * 4) {
        if (image) cairo_surface_destroy(image);
        return nullptr;
    }
    cairo_surface_flush(image);
    auto* pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image));
    if (!pixels) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    images()[pixels] = image;
    return pixels;
}

void release(std::uint32_t* pixels) {
    auto it = images().find(pixels);
    if (it == images().end()) return;
    cairo_surface_destroy(it->second);
    images().erase(it);
}

}  // namespace

void useSharedScreenImages(bool on) {
    plat::gfx::ScreenPixelMemory memory;
    if (on) {
        memory.allocate = allocate;
        memory.release = release;
    }
    plat::gfx::setScreenPixelMemory(memory);
}

cairo_surface_t* sharedScreenImage(const std::uint32_t* pixels) {
    auto it = images().find(pixels);
    return it == images().end() ? nullptr : it->second;
}

}  // namespace wxui::detail
