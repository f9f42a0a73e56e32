// Drawing objects and the handle table: creation, selection, deletion, stock objects.

#include "platform/gfx/gfx_internal.h"

#include <algorithm>
#include <cstring>

namespace plat::gfx::detail {

namespace {

// Raised by the Object constructor and lowered by the destructor, so it follows object lifetimes
// and not handles: a deleted pen that a device still holds is still counted.
std::size_t g_instances = 0;  // every Object alive, stock ones included
std::size_t g_stockCount = 0;

// Handles name a slot and its generation: (generation << 24) | (slot + 1). A slot's generation
// grows each time it is freed, so an old handle never names a later object.
constexpr int slotBits = 24;
// Slot numbers are stored plus one. The highest index, 16777213, is stored as 16777214 and still
// fits in 24 bits, so it can't spill into the generation.
constexpr std::size_t maxSlots = (std::size_t{1} << slotBits) - 2;

// A free slot has a null object and already carries the generation its next handle will use.
// Starting at 1 makes the smallest handle 0x1000001, so small integers never match a live slot.
struct Slot {
    std::shared_ptr<Object> object;
    std::uint64_t generation = 1;
};

// The table holds one reference to each object with a live handle; devices hold their own to what
// they have selected. Stock objects are also referenced from the stock list.
struct Table {
    std::vector<Slot> slots;
    std::vector<std::size_t> freeSlots;
    std::vector<std::shared_ptr<Object>> stock;  // by stock index, null where none
    std::shared_ptr<Bitmap> defaultBitmap;
};

// Built on first use, so objects can be created during static initialisation in other places
// without depending on order.
Table& table() {
    static Table t;
    return t;
}

// Only splits the number: 0x2000005 gives index 4 and generation 2. Callers must still check the
// index against the table and compare the generation. A zero low part, including handle 0, is
// rejected because slots are stored plus one.
bool decode(HGDIOBJ h, std::size_t& index, std::uint64_t& generation) {
    std::uint64_t v = h;
    std::uint64_t low = v & ((std::uint64_t{1} << slotBits) - 1);
    if (low == 0) return false;
    index = static_cast<std::size_t>(low - 1);
    generation = v >> slotBits;
    return true;
}

}  // namespace

namespace {
// The device named last: drawing names the same one call after call, so it is found without the
// table until its handle is freed.
HDC lastDcHandle = 0;
// Borrowed, not owned. It stays valid because the table keeps the device alive until removeObject,
// which clears this pair first.
Dc* lastDc = nullptr;
}  // namespace

// Ends a handle's life; a stale or unknown handle changes nothing. The object itself is destroyed
// here only if no device or caller still holds a reference.
void removeObject(HGDIOBJ h) {
    if (h == lastDcHandle) {
        lastDcHandle = 0;
        lastDc = nullptr;
    }
    std::size_t index;
    std::uint64_t gen;
    Table& t = table();
    if (!decode(h, index, gen) || index >= t.slots.size()) return;
    Slot& s = t.slots[index];
    if (s.generation != gen || !s.object) return;
    std::shared_ptr<Object> keep = std::move(s.object);  // freed after the slot is reusable
    s.object.reset();
    // Makes old copies of the handle stale: slot 4 goes from 0x1000005 to 0x2000005. This must
    // happen before the slot is handed out again.
    ++s.generation;
    t.freeSlots.push_back(index);
}

namespace {

// Normalises what callers ask for, so drawing code sees a limited set of styles. Bits outside the
// style mask are dropped, and a negative width becomes 0.
std::shared_ptr<Pen> makePen(int style, int width, COLORREF color) {
    auto p = std::make_shared<Pen>();
    int s = style & PS_STYLE_MASK;
    // The inside-frame style is kept as a flag beside a solid style, which lets GetObject report
    // the style that was asked for.
    if (s == PS_INSIDEFRAME) {
        p->insideFrame = true;
        s = PS_SOLID;
    }
    // Styles beyond the known ones fall back to solid. The next test leaves PS_NULL alone since it
    // lies above PS_DASHDOTDOT; a dashed pen of width 3 turns solid, while width 0 or 1 stays
    // dashed.
    if (s > PS_INSIDEFRAME) s = PS_SOLID;
    // Styled pens wider than one unit draw solid, as the system's do.
    if (width > 1 && s >= PS_DASH && s <= PS_DASHDOTDOT) s = PS_SOLID;
    p->style = s;
    p->width = width < 0 ? 0 : width;
    // Keeps the three colour bytes and drops the top one, where Windows colour values carry
    // palette flags.
    p->color = color & 0xFFFFFF;
    return p;
}

std::shared_ptr<Brush> makeBrush(UINT style, COLORREF color, int hatch) {
    auto b = std::make_shared<Brush>();
    b->style = style;
    b->color = color & 0xFFFFFF;
    b->hatch = hatch;
    return b;
}

std::shared_ptr<Font> makeFont(LONG height, LONG weight, BYTE pitch, const char* face) {
    auto f = std::make_shared<Font>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfPitchAndFamily = pitch;
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    return f;
}

// The stock flag makes DeleteObject leave the object alone, and the count keeps it out of
// liveObjectCount. addObject writes the handle into the object, so its result isn't needed here.
void addStock(int index, std::shared_ptr<Object> o) {
    Table& t = table();
    o->stock = true;
    ++g_stockCount;
    addObject(o);
    if (static_cast<std::size_t>(index) >= t.stock.size()) t.stock.resize(index + 1);
    t.stock[index] = std::move(o);
}

// Builds the stock objects on first need. A non-empty list is the sign that this has been done,
// and the list isn't resized afterwards, so references given out by stockObject stay valid.
void ensureStock() {
    Table& t = table();
    if (!t.stock.empty()) return;
    // Sized up front so that an index with no object, such as 9, reads as null instead of falling
    // outside the list.
    t.stock.resize(DEFAULT_GUI_FONT + 1);
    addStock(WHITE_BRUSH, makeBrush(BS_SOLID, RGB(255, 255, 255), 0));
    addStock(LTGRAY_BRUSH, makeBrush(BS_SOLID, RGB(192, 192, 192), 0));
    addStock(GRAY_BRUSH, makeBrush(BS_SOLID, RGB(128, 128, 128), 0));
    addStock(DKGRAY_BRUSH, makeBrush(BS_SOLID, RGB(64, 64, 64), 0));
    addStock(BLACK_BRUSH, makeBrush(BS_SOLID, RGB(0, 0, 0), 0));
    addStock(NULL_BRUSH, makeBrush(BS_NULL, 0, 0));
    addStock(WHITE_PEN, makePen(PS_SOLID, 0, RGB(255, 255, 255)));
    addStock(BLACK_PEN, makePen(PS_SOLID, 0, RGB(0, 0, 0)));
    addStock(NULL_PEN, makePen(PS_NULL, 0, 0));
    addStock(OEM_FIXED_FONT, makeFont(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Terminal"));
    addStock(ANSI_FIXED_FONT, makeFont(13, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier"));
    addStock(ANSI_VAR_FONT, makeFont(13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"));
    addStock(SYSTEM_FONT, makeFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
    addStock(DEVICE_DEFAULT_FONT, makeFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System"));
    auto pal = std::make_shared<Palette>();
    // Twenty entries whose order is visible to callers as palette indexes: black is 0, light gray
    // 7, red 9.
    const BYTE basic[][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                             {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0},
                             {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},
                             {255, 255, 255}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164}};
    for (const auto& c : basic) pal->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    addStock(DEFAULT_PALETTE, pal);
    addStock(SYSTEM_FIXED_FONT, makeFont(16, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Fixedsys"));
    // A negative height asks for character height rather than cell height; 11 pixels is about 8
    // points at 96 per inch.
    addStock(DEFAULT_GUI_FONT, makeFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg"));
    // The bitmap a new memory device starts with. It has no stock index, so it is marked and
    // counted by hand. Being stock exempts it from the one-device rule, so many devices can share
    // it.
    auto bmp = std::make_shared<Bitmap>();
    bmp->surface = std::make_shared<Surface>();
    bmp->surface->resize(1, 1, 0xFFFFFFFFu);
    bmp->stock = true;
    ++g_stockCount;
    addObject(bmp);
    t.defaultBitmap = bmp;
}

}  // namespace

Object::Object(Kind k) : kind(k) { ++g_instances; }
Object::~Object() { --g_instances; }

// Takes the most recently freed slot first and grows the table only when none is free. Returns 0
// when the table is full, and the object then lives only as long as the caller's own references.
// Growing may move the slots, so pointers from entryOf must not be kept across this call.
HGDIOBJ addObject(std::shared_ptr<Object> object) {
    Table& t = table();
    std::size_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        if (t.slots.size() >= maxSlots) return 0;
        index = t.slots.size();
        t.slots.emplace_back();
    }
    Slot& s = t.slots[index];
    HGDIOBJ h = static_cast<HGDIOBJ>((s.generation << slotBits) | (index + 1));
    // Stored in the object so that selection calls can return the previous object's handle without
    // searching the table.
    object->handle = h;
    s.object = std::move(object);
    return h;
}

namespace {
// The table's entry for a live handle (null when the handle names nothing), no reference taken.
const std::shared_ptr<Object>* entryOf(HGDIOBJ handle) {
    std::size_t index;
    std::uint64_t gen;
    Table& t = table();
    if (!decode(handle, index, gen) || index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    // The result can point to a null object: a freed slot already has its next generation, and a
    // handle made up with that number would match. Callers therefore test the entry and what it
    // holds.
    return s.generation == gen ? &s.object : nullptr;
}
}  // namespace

// Returns a counted reference, so the object outlives a removal that happens while the caller is
// using it.
std::shared_ptr<Object> findObject(HGDIOBJ handle) {
    const std::shared_ptr<Object>* entry = entryOf(handle);
    return entry ? *entry : nullptr;
}

// The pointer is borrowed and must not be used after the handle is freed. Handles that name
// nothing or another kind give null and leave the remembered device as it was.
Dc* findDc(HDC handle) {
    if (handle == lastDcHandle && handle) return lastDc;
    const std::shared_ptr<Object>* entry = entryOf(handle);
    if (!entry || !*entry || (*entry)->kind != Kind::dc) return nullptr;
    lastDcHandle = handle;
    lastDc = static_cast<Dc*>(entry->get());
    return lastDc;
}

// Gives a null pointer for a gap or an index out of range, so callers test the result before
// reading its handle.
const std::shared_ptr<Object>& stockObject(int index) {
    static const std::shared_ptr<Object> none;
    ensureStock();
    Table& t = table();
    if (index < 0 || static_cast<std::size_t>(index) >= t.stock.size()) return none;
    return t.stock[index];
}

std::shared_ptr<Bitmap> defaultBitmap() {
    ensureStock();
    return table().defaultBitmap;
}

// Puts a real pen, brush, font and palette in place. SelectObject, GetCurrentObject and
// SelectPalette read their handles without a null test, so these four must be set before a device
// is used.
void initState(DcState& st) {
    st = DcState{};
    st.pen = std::static_pointer_cast<Pen>(stockObject(BLACK_PEN));
    st.brush = std::static_pointer_cast<Brush>(stockObject(WHITE_BRUSH));
    st.font = std::static_pointer_cast<Font>(stockObject(SYSTEM_FONT));
    st.palette = std::static_pointer_cast<Palette>(stockObject(DEFAULT_PALETTE));
}

HDC newDc(DcKind kind, std::shared_ptr<Surface> windowSurface) {
    auto dc = std::make_shared<Dc>();
    dc->dcKind = kind;
    initState(dc->st);
    // Only memory devices start with a bitmap; a window device draws on the surface passed in.
    if (kind == DcKind::memory) dc->st.bitmap = defaultBitmap();
    dc->windowSurface = std::move(windowSurface);
    return addObject(dc);
}

// Call after the device's current bitmap has been replaced. The saved states are searched too,
// because restoring one would bring the bitmap back; while any state holds it, it stays bound to
// this device.
void releaseBitmapIfUnused(Dc& dc, const std::shared_ptr<Bitmap>& bitmap) {
    if (!bitmap || bitmap->stock) return;
    if (dc.st.bitmap == bitmap) return;
    for (const DcState& s : dc.saved)
        if (s.bitmap == bitmap) return;
    bitmap->selectedIn = 0;
}

// Unbinds the bitmaps of the current and saved states. A bitmap may outlive the device, and if it
// still named the dead handle, SelectObject would refuse it everywhere else.
Dc::~Dc() {
    auto release = [](DcState& s) {
        if (s.bitmap && !s.bitmap->stock) s.bitmap->selectedIn = 0;
    };
    release(st);
    for (DcState& s : saved) release(s);
}

// The surface drawing goes to, borrowed from the window or the selected bitmap. Null when the
// device has neither, so callers must test it.
Surface* Dc::raster() {
    if (dcKind == DcKind::window) return windowSurface.get();
    if (dcKind == DcKind::memory && st.bitmap) return st.bitmap->surface.get();
    return nullptr;
}

}  // namespace plat::gfx::detail

namespace plat::gfx {
// Stock objects are in both counters and cancel out, whether or not they have been built yet.
// Devices count, as do deleted objects that are still selected.
std::size_t liveObjectCount() { return detail::g_instances - detail::g_stockCount; }
}  // namespace plat::gfx

using namespace plat::gfx::detail;

HPEN CreatePen(int style, int width, COLORREF color) { return addObject(makePen(style, width, color)); }

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return 0;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) { return addObject(makeBrush(BS_SOLID, color, 0)); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
    return addObject(makeBrush(BS_HATCHED, color, hatch));
}

// Solid, null and hatched brushes are supported; pattern styles give 0. A null brush ignores the
// colour and hatch passed in.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return 0;
    switch (brush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(brush->lbColor);
    case BS_NULL: return addObject(makeBrush(BS_NULL, 0, 0));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    default: return 0;
    }
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return 0;
    auto f = std::make_shared<Font>();
    f->lf = *font;
    // The caller's face name may fill the whole array, so the last byte is forced to zero.
    // CreateFont relies on this too when it copies a long name.
    f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    return addObject(f);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // Compared with zero before narrowing, since a plain cast to a byte would turn a flag of 256
    // into 0.
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// The device is only checked for validity, and 0 is accepted. The bitmap's format doesn't depend
// on it.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    if (hdc && !findDc(hdc)) return 0;
    if (!sizeAllowed(width, height)) return 0;
    auto b = std::make_shared<Bitmap>();
    b->surface = std::make_shared<Surface>();
    if (!b->surface->resize(width, height, 0xFF000000u)) return 0;
    return addObject(b);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto r = std::make_shared<Region>();
    r->rect = normalized(RECT{left, top, right, bottom});
    // An empty region is stored as all zeros, so GetRgnBox reports a zero box whatever coordinates
    // were given.
    if (isEmpty(r->rect)) r->rect = RECT{};
    return addObject(r);
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) return 0;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

// Changes the existing region object, so its handle stays the same.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    auto r = findAs<Region>(region, Kind::region);
    if (!r) return FALSE;
    r->rect = normalized(RECT{left, top, right, bottom});
    if (isEmpty(r->rect)) r->rect = RECT{};
    return TRUE;
}

int GetRgnBox(HRGN region, RECT* rect) {
    auto r = findAs<Region>(region, Kind::region);
    if (!r || !rect) return ERROR;
    *rect = r->rect;
    // A region here is a single rectangle, so COMPLEXREGION is never returned.
    return isEmpty(r->rect) ? NULLREGION : SIMPLEREGION;
}

HPALETTE CreatePalette(const LOGPALETTE* palette) {
    // 0x300 is the version Windows requires in a logical palette. The caller must supply as many
    // entries as palNumEntries says, since that many are copied.
    if (!palette || palette->palVersion != 0x300 || palette->palNumEntries > 1024) return 0;
    auto p = std::make_shared<Palette>();
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return addObject(p);
}

HGDIOBJ GetStockObject(int index) {
    const std::shared_ptr<Object>& o = stockObject(index);
    return o ? o->handle : 0;
}

// Returns the handle of the object replaced, for the caller to select again later, or 0 with the
// device unchanged on failure. Palettes end in the default case; they go through SelectPalette.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    Dc* dc = findDc(hdc);
    if (!dc) return 0;
    DcState& st = dc->st;
    const std::shared_ptr<Object>* entry = entryOf(object);  // a deleted object's handle names nothing
    if (!entry || !*entry) return 0;
    // Drawing selects the pen or font it already has again and again: nothing to change then.
    const Object* named = entry->get();
    // The object is already current, so its own handle is also the previous one.
    if (named == st.pen.get() || named == st.font.get() || named == st.brush.get()) return object;
    std::shared_ptr<Object> o = *entry;
    switch (o->kind) {
    case Kind::pen: {
        // Read before the assignment, which may destroy the old pen if its handle was deleted
        // while it was selected. Brushes and fonts follow the same order.
        HGDIOBJ prev = st.pen->handle;
        st.pen = std::static_pointer_cast<Pen>(std::move(o));
        return prev;
    }
    case Kind::brush: {
        HGDIOBJ prev = st.brush->handle;
        st.brush = std::static_pointer_cast<Brush>(std::move(o));
        return prev;
    }
    case Kind::font: {
        HGDIOBJ prev = st.font->handle;
        st.font = std::static_pointer_cast<Font>(std::move(o));
        return prev;
    }
    case Kind::bitmap: {
        if (dc->dcKind != DcKind::memory) return 0;
        auto b = std::static_pointer_cast<Bitmap>(o);
        // A bitmap that isn't stock can be selected in one device at a time; selecting it again in
        // the same device is allowed.
        if (!b->stock && b->selectedIn != 0 && b->selectedIn != hdc) return 0;
        // Held until the end so the old bitmap survives the swap, the check of the saved states
        // and the read of its handle.
        std::shared_ptr<Bitmap> old = st.bitmap;
        st.bitmap = b;
        if (!b->stock) b->selectedIn = hdc;
        releaseBitmapIfUnused(*dc, old);
        return old->handle;
    }
    // The result is the region code from SelectClipRgn, not a handle to select again later.
    case Kind::region: return static_cast<HGDIOBJ>(SelectClipRgn(hdc, object));
    default: return 0;
    }
}

// Devices are refused, and stock objects report success but stay. For others only the handle and
// the table's reference go: a device that has the object selected can keep drawing with it.
BOOL DeleteObject(HGDIOBJ object) {
    auto o = findObject(object);
    if (!o || o->kind == Kind::dc) return FALSE;
    if (o->stock) return TRUE;
    removeObject(object);
    return TRUE;
}

int GetObject(HGDIOBJ object, int size, void* buffer) {
    auto o = findObject(object);
    if (!o) return 0;
    // With no buffer the answer is the size needed. A buffer that is too small gets nothing and
    // the answer is 0; there are no partial copies.
    auto give = [&](const void* data, int n) {
        if (!buffer) return n;
        if (size < n) return 0;
        std::memcpy(buffer, data, static_cast<std::size_t>(n));
        return n;
    };
    switch (o->kind) {
    case Kind::pen: {
        auto p = std::static_pointer_cast<Pen>(o);
        LOGPEN lp;
        // Restores the inside-frame style from the flag. Other replaced styles are not remembered,
        // so a dashed pen of width 3 reports solid.
        lp.lopnStyle = static_cast<UINT>(p->insideFrame ? PS_INSIDEFRAME : p->style);
        lp.lopnWidth.x = p->width;
        lp.lopnColor = p->color;
        return give(&lp, sizeof lp);
    }
    case Kind::brush: {
        auto b = std::static_pointer_cast<Brush>(o);
        LOGBRUSH lb;
        lb.lbStyle = b->style;
        lb.lbColor = b->color;
        lb.lbHatch = static_cast<std::uintptr_t>(b->hatch);
        return give(&lb, sizeof lb);
    }
    case Kind::font: return give(&std::static_pointer_cast<Font>(o)->lf, sizeof(LOGFONT));
    case Kind::bitmap: {
        auto b = std::static_pointer_cast<Bitmap>(o);
        BITMAP bm;
        bm.bmWidth = b->surface->width;
        bm.bmHeight = b->surface->height;
        // Four bytes per pixel with no row padding: a width of 10 gives 40.
        bm.bmWidthBytes = b->surface->width * 4;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = 32;
        return give(&bm, sizeof bm);
    }
    case Kind::palette: {
        // For a palette only the number of entries is given, as a 16-bit value; GetPaletteEntries
        // reads the colours.
        WORD n = static_cast<WORD>(std::static_pointer_cast<Palette>(o)->entries.size());
        return give(&n, sizeof n);
    }
    default: return 0;
    }
}

DWORD GetObjectType(HGDIOBJ object) {
    auto o = findObject(object);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::pen: return OBJ_PEN;
    case Kind::brush: return OBJ_BRUSH;
    case Kind::font: return OBJ_FONT;
    case Kind::bitmap: return OBJ_BITMAP;
    case Kind::region: return OBJ_REGION;
    case Kind::palette: return OBJ_PAL;
    case Kind::dc: return static_cast<Dc*>(o.get())->dcKind == DcKind::memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    Dc* dc = findDc(hdc);
    if (!dc) return 0;
    switch (type) {
    case OBJ_PEN: return dc->st.pen->handle;
    case OBJ_BRUSH: return dc->st.brush->handle;
    case OBJ_FONT: return dc->st.font->handle;
    case OBJ_PAL: return dc->st.palette->handle;
    // Devices without a bitmap, such as window devices, give 0.
    case OBJ_BITMAP: return dc->st.bitmap ? dc->st.bitmap->handle : 0;
    default: return 0;
    }
}

// Both handles are checked before anything changes. The device takes its own reference, so the
// palette can be deleted while selected.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL /*forceBackground*/) {
    Dc* dc = findDc(hdc);
    auto p = findAs<Palette>(palette, Kind::palette);
    if (!dc || !p) return 0;
    HPALETTE prev = dc->st.palette->handle;
    dc->st.palette = p;
    return prev;
}

// Maps no colours; it just reports how many entries the selected palette has, 20 for the default
// one.
UINT RealizePalette(HDC hdc) {
    Dc* dc = findDc(hdc);
    if (!dc) return GDI_ERROR;
    return static_cast<UINT>(dc->st.palette->entries.size());
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    auto p = findAs<Palette>(palette, Kind::palette);
    if (!p) return 0;
    UINT size = static_cast<UINT>(p->entries.size());
    // Without an output array the whole palette's size is returned, whatever start and count are.
    if (!entries) return size;
    if (start >= size) return 0;
    // The subtraction can't wrap because start is below size here. With 20 entries, start 18 and
    // count 10 give 2.
    UINT n = std::min(count, size - start);
    std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    auto p = findAs<Palette>(palette, Kind::palette);
    if (!p || p->entries.empty()) return CLR_INVALID;
    UINT best = 0;
    // Negative means no entry has been measured yet, so the first one is taken.
    long bestDistance = -1;
    for (UINT i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        long dr = long{e.peRed} - GetRValue(color);
        long dg = long{e.peGreen} - GetGValue(color);
        long db = long{e.peBlue} - GetBValue(color);
        long d = dr * dr + dg * dg + db * db;
        // Squared distance in RGB. The strict comparison keeps the lowest index on a tie. In the
        // default palette RGB(200, 200, 200) is 3 * 64 = 192 from light gray, which wins with
        // index 7.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    if (!findDc(hdc)) return CLR_INVALID;
    // No rounding to a palette takes place; only the top byte is dropped.
    return color & 0xFFFFFF;
}
