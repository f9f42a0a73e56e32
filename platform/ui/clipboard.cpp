// Memory blocks, the clipboard over the backend, and drop lists.
#include "platform/ui/clipboard.h"

#include "platform/base/msgloop.h"
#include "platform/gfx/dib.h"
#include "platform/ui/backend.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace ui {

namespace {

// Provides global memory blocks, the clipboard calls and file drops inside the process, with their
// shared state in one ClipState reached through cs(). OpenClipboard copies the backend's formats
// into blocks, the data calls work on that copy, and CloseClipboard writes it back only if it
// changed, then frees the blocks. A drop is stored under a handle, posted as WM_DROPFILES and kept
// until DragFinish. Two helpers convert between pixel arrays and packed DIBs.
constexpr std::size_t kMaxBlock = std::size_t{1} << 30;

// GlobalLock hands out the address of bytes, so resizing the vector invalidates pointers callers
// hold. The lock count only feeds GlobalUnlock's result; GlobalFree ignores it.
struct Block {
    std::vector<unsigned char> bytes;
    int locks = 0;
};

// The point is in the client coordinates of the window that accepts the drop, and inClient records
// whether it fell inside that client area.
struct Drop {
    std::vector<std::string> paths;
    POINT point;
    bool inClient = true;
};

struct ClipState {
    std::map<HGLOBAL, Block> blocks;
    // Handles are plain counters, not addresses, and a freed number is not given out again until
    // resetClipboard.
    HGLOBAL nextBlock = 0x00C00001;
    HWND openBy = 0;
    bool isOpen = false;
    HWND owner = 0;
    // Set by EmptyClipboard and SetClipboardData; tells CloseClipboard whether the backend has to
    // be written.
    bool changed = false;
    // What the clipboard holds while open: format -> block (owned by the clipboard).
    std::vector<std::pair<UINT, HGLOBAL>> data;
    std::vector<ClipboardItem> headless;  // the headless backend's clipboard
    std::map<HDROP, Drop> drops;
    HDROP nextDrop = 0x00D00001;
    std::map<UINT, std::string> names;  // registered formats by number
};

ClipState& cs() {
    static ClipState s;
    return s;
}

Block* block(HGLOBAL h) {
    auto it = cs().blocks.find(h);
    return it == cs().blocks.end() ? nullptr : &it->second;
}

// Allocates first and then copies the bytes in, so the size limit of GlobalAlloc applies here too.
HGLOBAL blockOf(const std::vector<unsigned char>& bytes) {
    const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (Block* b = block(h)) b->bytes = bytes;
    return h;
}

// Frees the clipboard's own blocks, which ends the life of every handle GetClipboardData gave out.
void dropData() {
    ClipState& s = cs();
    for (auto& [f, h] : s.data) GlobalFree(h);
    s.data.clear();
}

// Numbers below 0xC000 are not registered formats and have no name, which the empty string signals
// to the backend.
std::string formatName(UINT format) {
    if (format < 0xC000) return std::string();
    char buf[256];
    const int n = GetClipboardFormatName(format, buf, sizeof buf);
    return std::string(buf, static_cast<std::size_t>(std::max(n, 0)));
}

// Lowest byte first, as a DIB header needs: 40 becomes 28 00 00 00 in hex.
void put32(std::vector<unsigned char>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}

}  // namespace

// Climbs from child to parent and stops after the first window without WS_CHILD, so an owner
// window is not asked.
bool acceptsFiles(HWND hwnd) {
    for (HWND h = hwnd; h; h = (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : 0) {
        if (GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return true;
    }
    return false;
}

// Finds the nearest accepting window on the way up, carrying the point along through screen
// coordinates at each step. Returns false, with nothing stored, if no window accepts or the path
// list is empty.
bool dropFiles(HWND hwnd, const std::vector<std::string>& paths, POINT clientPoint) {
    HWND target = hwnd;
    POINT pt = clientPoint;
    while (target && !(GetWindowLongPtr(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) {
        if (!(GetWindowLongPtr(target, GWL_STYLE) & WS_CHILD)) return false;
        ClientToScreen(target, &pt);
        target = GetParent(target);
        ScreenToClient(target, &pt);
    }
    if (!target || paths.empty()) return false;
    ClipState& s = cs();
    const HDROP h = s.nextDrop++;
    RECT r;
    GetClientRect(target, &r);
    s.drops[h] = Drop{paths, pt, pt.x >= r.left && pt.y >= r.top && pt.x < r.right && pt.y < r.bottom};
    // The message is only queued, so the record has to outlive this call. If posting fails, no
    // receiver will ever call DragFinish, and the record is removed here.
    if (!PostMessage(target, WM_DROPFILES, static_cast<WPARAM>(h), 0)) {
        s.drops.erase(h);
        return false;
    }
    return true;
}

// Makes a 24-bit packed DIB from top-down 0x00RRGGBB pixels. A size of zero or less, or too few
// pixels, gives an empty vector.
std::vector<unsigned char> dibFromPixels(int width, int height, const std::vector<std::uint32_t>& pixels) {
    std::vector<unsigned char> v;
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return v;
    }
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15, and (15 + 3) & ~3 = 16, so one
    // zero byte follows each row.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    v.reserve(40 + stride * static_cast<std::size_t>(height));
    put32(v, 40);
    put32(v, static_cast<std::uint32_t>(width));
    put32(v, static_cast<std::uint32_t>(height));  // bottom-up rows
    // Two 16-bit fields, low byte first: 1 plane, then 24 bits per pixel.
    v.push_back(1);
    v.push_back(0);
    v.push_back(24);
    v.push_back(0);
    put32(v, 0);  // BI_RGB
    put32(v, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height)));
    for (int i = 0; i < 4; ++i) put32(v, i < 2 ? 3780 : 0);  // 96 dpi; no colour table
    // A positive height in the header means the bottom row comes first, so the source is read from
    // its last row up.
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t rowStart = v.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            // A DIB stores blue, green, red, which is the order of the low three bytes of
            // 0x00RRGGBB.
            v.push_back(static_cast<unsigned char>(p));
            v.push_back(static_cast<unsigned char>(p >> 8));
            v.push_back(static_cast<unsigned char>(p >> 16));
        }
        while (v.size() - rowStart < stride) v.push_back(0);
    }
    return v;
}

// The inverse of dibFromPixels, for whatever formats the bitmap reader loads. The output arguments
// are written only after both checks pass, so a failure leaves them unchanged.
bool pixelsFromDib(const std::vector<unsigned char>& dib, int& width, int& height, std::vector<std::uint32_t>& pixels) {
    // The drawing layer's bitmap reader checks every size and offset; it reads files, so the
    // packed DIB gets a file header whose offset 0 means "rows after the colour table".
    plat::gfx::DibLayout layout;
    if (plat::gfx::checkPackedDib(dib.data(), dib.size(), layout) != plat::gfx::dibLoaded) return false;
    std::vector<std::uint8_t> file = {'B', 'M'};
    // The file size counts the 14-byte file header placed in front of the DIB.
    put32(file, static_cast<std::uint32_t>(14 + dib.size()));
    put32(file, 0);
    put32(file, 0);
    file.insert(file.end(), dib.begin(), dib.end());
    plat::gfx::Dib picture;
    if (picture.loadBytes(file.data(), file.size()) != plat::gfx::dibLoaded) return false;
    width = picture.width();
    height = picture.height();
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // COLORREF keeps red in its low byte, so the channels are swapped: pure red 0x0000FF
            // becomes 0xFF0000.
            const COLORREF c = picture.pixel(x, y);
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
                GetBValue(c);
        }
    }
    return true;
}

std::vector<std::string> registeredClipboardFormats() {
    std::vector<std::string> out;
    for (const auto& [f, n] : cs().names) out.push_back(n);
    return out;
}

// Discards blocks, drops, names and open state together and restarts the handle counters, so no
// earlier handle may be used afterwards.
void resetClipboard() {
    ClipState& s = cs();
    s = ClipState{};
}

// The headless backend's clipboard lives in the process.
void Backend::clipboardWrite(const std::vector<ClipboardItem>& formats) { cs().headless = formats; }
std::vector<ClipboardItem> Backend::clipboardRead() { return cs().headless; }
// A name, when given, decides alone and the number is ignored, since the number stored with a
// named format need not match this process's.
bool Backend::clipboardHas(UINT format, const std::string& name) {
    for (const ClipboardItem& item : clipboardRead()) {
        if ((name.empty() && item.format == format) || (!name.empty() && item.name == name)) return true;
    }
    return false;
}

}  // namespace ui

// ---- Memory blocks ----------------------------------------------------------------------------------

HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
    // Exactly 1 GiB is still accepted. The flags are ignored and the block starts zeroed.
    if (bytes > ui::kMaxBlock) return 0;
    ui::ClipState& s = ui::cs();
    const HGLOBAL h = s.nextBlock++;
    try {
        s.blocks[h].bytes.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        // The map entry may already exist when filling it runs out of memory; erasing it keeps a
        // failed handle from being found.
        s.blocks.erase(h);
        return 0;
    }
    return h;
}

// Returns 0 on success and the handle itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL h) { return ui::cs().blocks.erase(h) ? 0 : h; }

void* GlobalLock(HGLOBAL h) {
    ui::Block* b = ui::block(h);
    if (!b || b->bytes.empty()) return nullptr;  // an empty block has no memory to write
    ++b->locks;
    return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h) {
    ui::Block* b = ui::block(h);
    if (!b || b->locks == 0) return FALSE;
    // TRUE means locks remain: after two GlobalLock calls the first unlock gives TRUE and the
    // second FALSE, which is not a failure.
    return --b->locks > 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL h) {
    ui::Block* b = ui::block(h);
    return b ? b->bytes.size() : 0;
}

// ---- Clipboard --------------------------------------------------------------------------------------

BOOL OpenClipboard(HWND owner) {
    ui::ClipState& s = ui::cs();
    if (s.isOpen) return FALSE;
    s.isOpen = true;
    s.openBy = owner;
    s.changed = false;
    ui::dropData();
    for (const ui::ClipboardItem& item : ui::backend().clipboardRead()) {
        UINT f = item.format;
        // Named formats are registered again so that their number is valid in this process,
        // whatever number the item carried.
        if (!item.name.empty()) f = RegisterClipboardFormat(item.name.c_str());
        if (!f) continue;
        s.data.emplace_back(f, ui::blockOf(item.bytes));
    }
    return TRUE;
}

BOOL CloseClipboard() {
    ui::ClipState& s = ui::cs();
    if (!s.isOpen) return FALSE;
    // Opening just to read leaves the backend alone. EmptyClipboard followed by a close writes an
    // empty list, which clears it.
    if (s.changed) {
        std::vector<ui::ClipboardItem> items;
        for (auto& [f, h] : s.data) {
            ui::ClipboardItem item;
            item.format = f;
            item.name = ui::formatName(f);
            if (ui::Block* b = ui::block(h)) item.bytes = b->bytes;
            items.push_back(std::move(item));
        }
        ui::backend().clipboardWrite(items);
    }
    ui::dropData();
    s.isOpen = false;
    s.openBy = 0;
    s.changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    ui::ClipState& s = ui::cs();
    if (!s.isOpen) return FALSE;
    ui::dropData();
    // The owner is whoever opened the clipboard, and it stays recorded after the close.
    s.owner = s.openBy;
    s.changed = true;
    return TRUE;
}

// On success the block belongs to the clipboard and the caller must not free it; on a 0 result the
// caller still owns it.
HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
    ui::ClipState& s = ui::cs();
    ui::Block* b = ui::block(data);
    if (!s.isOpen || format == 0 || !b) return 0;
    // Text must end in NUL. If the last byte is not zero, the text is cut at the first NUL and one
    // is added: 'a', 0, 'x' becomes 'a', 0.
    if ((format == CF_TEXT || format == CF_OEMTEXT) && (b->bytes.empty() || b->bytes.back() != 0)) {
        auto nul = std::find(b->bytes.begin(), b->bytes.end(), 0);
        b->bytes.erase(nul, b->bytes.end());
        b->bytes.push_back(0);
    }
    for (auto& [f, h] : s.data) {
        if (f == format) {
            // Setting the same handle again must not free the block that is about to be kept.
            if (h != data) GlobalFree(h);
            h = data;
            s.changed = true;
            return data;
        }
    }
    s.data.emplace_back(format, data);
    s.changed = true;
    return data;
}

// The handle stays the clipboard's: callers copy the bytes before CloseClipboard frees them.
HGLOBAL GetClipboardData(UINT format) {
    ui::ClipState& s = ui::cs();
    if (!s.isOpen) return 0;
    for (auto& [f, h] : s.data) {
        if (f == format) return h;
    }
    return 0;
}

// While open, the local copy answers, including changes not yet written; while closed, the backend
// is asked, by name for registered formats.
BOOL IsClipboardFormatAvailable(UINT format) {
    ui::ClipState& s = ui::cs();
    if (s.isOpen) return GetClipboardData(format) ? TRUE : FALSE;
    return ui::backend().clipboardHas(format, ui::formatName(format)) ? TRUE : FALSE;
}

int CountClipboardFormats() {
    ui::ClipState& s = ui::cs();
    if (s.isOpen) return static_cast<int>(s.data.size());
    return static_cast<int>(ui::backend().clipboardRead().size());
}

// Start with 0 and pass each result back in. With formats 1 and 8 held, 0 gives 1, 1 gives 8, and
// 8 gives 0 for the end; an absent format also gives 0.
UINT EnumClipboardFormats(UINT format) {
    ui::ClipState& s = ui::cs();
    if (!s.isOpen) return 0;
    bool next = format == 0;
    for (auto& [f, h] : s.data) {
        if (next) return f;
        if (f == format) next = true;
    }
    return 0;
}

UINT RegisterClipboardFormat(const char* name) {
    const UINT f = RegisterWindowMessage(name);
    // Remembering the name is what lets GetClipboardFormatName, and through it CloseClipboard,
    // turn the number back into text.
    if (f) ui::cs().names[f] = name;
    return f;
}

int GetClipboardFormatName(UINT format, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0 || format < 0xC000) return 0;
    // Every format this process knows by name was registered here (its own, and those read from
    // the clipboard, which come with their names).
    auto& names = ui::cs().names;
    auto it = names.find(format);
    if (it == names.end()) return 0;
    const std::string& name = it->second;
    // One byte is reserved for the NUL, so a longer name is cut: "HTML" with maxCount 3 gives "HT"
    // and returns 2.
    const std::size_t n = std::min(name.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

HWND GetClipboardOwner() { return ui::cs().owner; }
// 0 can mean closed, or opened without a window.
HWND GetOpenClipboardWindow() { return ui::cs().isOpen ? ui::cs().openBy : 0; }

// ---- Drops ------------------------------------------------------------------------------------------

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    if (!IsWindow(hwnd)) return;
    const auto ex = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    SetWindowLongPtr(hwnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES));
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT maxCount) {
    auto& d = ui::cs().drops;
    auto it = d.find(drop);
    if (it == d.end()) return 0;
    const auto& paths = it->second.paths;
    // This special index asks for the number of paths, so it must be tested before the range
    // check, which would answer 0.
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(paths.size());
    if (index >= paths.size()) return 0;
    const std::string& p = paths[index];
    // A null buffer asks for the length, without the NUL; the caller adds one when sizing its
    // buffer.
    if (!buffer) return static_cast<UINT>(p.size());
    if (maxCount == 0) return 0;
    const std::size_t n = std::min<std::size_t>(p.size(), maxCount - 1);
    std::memcpy(buffer, p.data(), n);
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

// The point is filled in even when the result is FALSE because the drop fell outside the client
// area.
BOOL DragQueryPoint(HDROP drop, POINT* point) {
    auto& d = ui::cs().drops;
    auto it = d.find(drop);
    if (it == d.end() || !point) return FALSE;
    *point = it->second.point;
    return it->second.inClient ? TRUE : FALSE;
}

// The receiver calls this once it has read the drop; until then the paths stay stored.
void DragFinish(HDROP drop) { ui::cs().drops.erase(drop); }
