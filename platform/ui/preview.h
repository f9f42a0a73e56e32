// Printing a document's pages and previewing them on screen. A program describes its pages once
// (ui::Printable) and the same drawing goes to the printing device and to the preview: each page
// is drawn in printer dots, (0, 0) at the top-left corner of the printable area, `area` wide and
// high at `dpi` dots per inch. In the preview the page is drawn into a picture of the page on
// screen, with the mapping set so that those dots fill it (a program that sets a mapping mode of
// its own must keep to the logical units it is given).
//
// The preview is a window of its own over the program's frame: a row of buttons ("&Print...",
// "&Next Page", "Pre&v Page", "&Two Page" / "&One Page", "Zoom &In", "Zoom &Out", "&Close") and the
// pages, grey around them. Page Down / Page Up / Home / End turn pages, + and - zoom, Escape
// closes. Print closes the preview and posts WM_COMMAND ID_FILE_PRINT to the owner.
#pragma once

#include "platform/gfx/device.h"
#include "platform/ui/controls.h"

#include <memory>

constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;

constexpr UINT AFX_ID_PREVIEW_CLOSE = 0xE300;
constexpr UINT AFX_ID_PREVIEW_NUMPAGE = 0xE301;
constexpr UINT AFX_ID_PREVIEW_NEXT = 0xE302;
constexpr UINT AFX_ID_PREVIEW_PREV = 0xE303;
constexpr UINT AFX_ID_PREVIEW_PRINT = 0xE304;
constexpr UINT AFX_ID_PREVIEW_ZOOMIN = 0xE305;
constexpr UINT AFX_ID_PREVIEW_ZOOMOUT = 0xE306;

namespace ui {

inline constexpr const char* kPrintPreviewClass = "SuitePrintPreview";

struct PrintPage {
    int number = 1;   // 1...
    SIZE area{0, 0};  // printable area in dots
    int dpi = 600;
    bool preview = false;
};

class Printable {
public:
    virtual ~Printable() = default;
    // The number of pages for a printable area of `area` dots at `dpi` (0: nothing to print).
    virtual int pageCount(SIZE area, int dpi) = 0;
    // Draws page `page.number` onto `hdc`.
    virtual void drawPage(HDC hdc, const PrintPage& page) = 0;
};

// The printable area of a setup in dots (paper less margins, turned for landscape).
SIZE printableArea(const plat::gfx::PrintSetup& setup);

// Prints every page on a printing device (StartDoc, StartPage, drawPage, EndPage, EndDoc): the
// number of pages printed, -1 when the device refused (the job is aborted, no file is left).
int printPages(HDC printer, Printable& source, const plat::gfx::PrintSetup& setup, const std::string& docName);

// Opens the preview of `source` for the paper of `setup`, owned by `owner` (the program's frame),
// shown and active; the preview window, 0 when it cannot be made or there is nothing to print.
HWND openPrintPreview(HWND owner, std::shared_ptr<Printable> source, const plat::gfx::PrintSetup& setup,
                      const std::string& title);

// What a preview shows: its first page shown, the number of pages shown side by side (1 or 2), the
// zoom step (0: whole pages, 1 and 2 closer), and the page count. False for another window.
struct PreviewState {
    int page = 1;
    int pagesShown = 1;
    int zoom = 0;
    int pageCount = 0;
};
bool printPreviewState(HWND preview, PreviewState& state);

}  // namespace ui
