// The clipboard, movable memory blocks for its data, and files dropped on a window.
//
// Clipboard data is bytes in a memory block (GlobalAlloc); the standard formats keep their Windows
// numbers and layouts: CF_TEXT (Windows-1252 text, NUL-terminated, CR LF lines), CF_DIB (a
// BITMAPINFOHEADER, colour table and rows), CF_HDROP (a drop list). A program's own formats are
// registered by name (RegisterClipboardFormat; the numbers are shared with registered window
// messages, so every process of the user gets the same number for the same name). Whatever is put
// on the clipboard goes to the presentation backend at once: on screen it is the desktop's
// clipboard (other programs paste the text and the picture); headless it stays in the process.
//
// Drops: a window that accepts files (DragAcceptFiles) receives WM_DROPFILES with an HDROP in
// wParam when the user drops files on it; DragQueryFile reads the names, DragFinish frees the list.
#pragma once

#include "platform/base/types.h"
#include "platform/base/window.h"

#include <cstddef>
#include <string>
#include <vector>

using HGLOBAL = HANDLE;
using HDROP = HANDLE;

// ---- Memory blocks -------------------------------------------------------------------------------
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Blocks are always zeroed; 0 when the size is over 1 GiB or memory runs out.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
HGLOBAL GlobalFree(HGLOBAL block);  // 0 on success, the block when it is not one
void* GlobalLock(HGLOBAL block);    // null for a bad handle or an empty block
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);  // 0 for a bad handle

// ---- Clipboard -----------------------------------------------------------------------------------
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_HDROP = 15;

// One owner at a time: FALSE while another window has it open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Empties it and makes the opener its owner (the clipboard must be open).
BOOL EmptyClipboard();
// Takes the block (the clipboard owns it from now on; the caller must not free it) and returns it;
// 0 when the clipboard is not open or the format is 0. CF_TEXT without a NUL gets one.
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);
// The block of a format (owned by the clipboard, valid until it is emptied or closed), 0 when the
// format is not there or the clipboard is not open.
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);  // 0: the first; returns 0 after the last
// Numbers from 0xC000 (the registered-message table); 0 for an empty name.
UINT RegisterClipboardFormat(const char* name);
int GetClipboardFormatName(UINT format, char* buffer, int maxCount);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

// ---- Dropped files -------------------------------------------------------------------------------
void DragAcceptFiles(HWND hwnd, BOOL accept);
// index 0xFFFFFFFF: the number of files; with a null buffer: the length of name `index`; else
// copies the name (at most maxCount - 1 bytes and a NUL) and returns the bytes copied.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT maxCount);
// Where the files were dropped, in the client coordinates of the window; TRUE in the client area.
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

namespace ui {

// One format on the clipboard as the backend sees it.
struct ClipboardItem {
    UINT format = 0;
    std::string name;  // a registered format's name, "" for the standard ones
    std::vector<unsigned char> bytes;
};

// Whether the window accepts dropped files (DragAcceptFiles on it or on its top-level window).
bool acceptsFiles(HWND hwnd);
// What the backend (or a test) does when files are dropped: posts WM_DROPFILES with a new drop list
// to `hwnd` (the window under the point that accepts files, or its top-level window). False when
// no window there accepts files.
bool dropFiles(HWND hwnd, const std::vector<std::string>& paths, POINT clientPoint);

// CF_DIB bytes of a 24-bit picture from 0x00RRGGBB pixels, rows top first, and back (any DIB the
// drawing layer reads: 1 to 32 bits, colour tables; false for a damaged one).
std::vector<unsigned char> dibFromPixels(int width, int height, const std::vector<std::uint32_t>& pixels);
bool pixelsFromDib(const std::vector<unsigned char>& dib, int& width, int& height, std::vector<std::uint32_t>& pixels);

// The names of the formats this process registered (a backend asks the desktop for these).
std::vector<std::string> registeredClipboardFormats();

// Forgets the clipboard, its owner, the blocks and the drop lists (tests).
void resetClipboard();

}  // namespace ui
