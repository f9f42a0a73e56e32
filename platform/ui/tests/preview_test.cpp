// Printing a program's pages and previewing them: the same drawing reaches the printing device and
// the pictures of the pages on screen; pages turn, two pages show side by side, zoom, print.
#include "platform/gfx/device.h"
#include "platform/ui/preview.h"
#include "platform/ui/tests/uitest.h"

#include <fstream>

using uitest::UiTest;

namespace {

// Draws pages that differ only in colour, so that counting pixels tells which pages are on view
// and how large they are. Blocks paints a page and logs the call, shown() renders the preview into
// a memory device and counts the colours, and press() stands in for a click on a preview button.
// One test turns, pairs and zooms pages until Escape closes the preview; the other prints from the
// preview and then straight to a PDF device.
constexpr COLORREF kPageColors[] = {RGB(220, 0, 0), RGB(0, 0, 220), RGB(0, 160, 0)};

// Pages of one colour each: a block over the top half of the printable area.
class Blocks : public ui::Printable {
public:
    explicit Blocks(int pages) : pages_(pages) {}
    int pageCount(SIZE, int) override { return pages_; }
    void drawPage(HDC hdc, const ui::PrintPage& page) override {
        // The sign tells the two targets apart: page 2 is logged as -2 in the preview and as 2 on
        // a printer. This works because page numbers start at 1, never 0.
        drawn.push_back(page.number * (page.preview ? -1 : 1));
        // Pages count from 1 and the colours from 0, so page 1 takes entry 0 and a page 4 would
        // take entry 0 again.
        HBRUSH b = CreateSolidBrush(kPageColors[(page.number - 1) % 3]);
        RECT r{0, 0, page.area.cx, page.area.cy / 2};
        FillRect(hdc, &r, b);
        DeleteObject(b);
    }
    std::vector<int> drawn;

private:
    int pages_;
};

class PreviewTest : public UiTest {
protected:
    plat::gfx::PrintSetup setup() {
        plat::gfx::PrintSetup s;
        s.dpi = 300;
        s.marginLeftMm = s.marginRightMm = s.marginTopMm = s.marginBottomMm = 20;
        return s;
    }
    // How many pixels of each page colour the preview shows.
    std::vector<int> shown(HWND preview) {
        RECT c;
        GetClientRect(preview, &c);
        HDC mem = plat::gfx::createMemoryDevice(c.right, c.bottom);
        SendMessage(preview, WM_PRINTCLIENT, static_cast<WPARAM>(mem), PRF_CLIENT);
        plat::gfx::PixelView px;
        std::vector<int> counts(3, 0);
        EXPECT_TRUE(plat::gfx::devicePixels(mem, px));
        // Every second pixel is sampled in both directions, so a count is about a quarter of the
        // area in pixels. Only exact colours count; a blended edge pixel adds to none.
        for (int y = 0; y < px.height; y += 2) {
            for (int x = 0; x < px.width; x += 2) {
                for (int k = 0; k < 3; ++k) counts[static_cast<std::size_t>(k)] += px.colorAt(x, y) == kPageColors[k];
            }
        }
        DeleteDC(mem);
        return counts;
    }
    // The command goes straight to the preview, past the button itself, so a disabled button would
    // not stop it; that is why the tests check IsWindowEnabled separately.
    void press(HWND preview, UINT id) { SendMessage(preview, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

TEST_F(PreviewTest, PagesTurnShowSideBySideAndZoom) {
    HWND main = makeMainWindow();
    auto source = std::make_shared<Blocks>(3);
    HWND preview = ui::openPrintPreview(main, source, setup(), "Print Preview");
    ASSERT_NE(0u, preview);
    ui::PreviewState st;
    ASSERT_TRUE(ui::printPreviewState(preview, st));
    EXPECT_EQ(1, st.page);
    EXPECT_EQ(3, st.pageCount);
    auto counts = shown(preview);
    EXPECT_GT(counts[0], 100);
    EXPECT_EQ(0, counts[1]);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(preview, AFX_ID_PREVIEW_PREV)));
    press(preview, AFX_ID_PREVIEW_NEXT);
    counts = shown(preview);
    EXPECT_EQ(0, counts[0]);
    EXPECT_GT(counts[1], 100);
    // Two pages side by side, each the same size.
    press(preview, AFX_ID_PREVIEW_NUMPAGE);
    ASSERT_TRUE(ui::printPreviewState(preview, st));
    EXPECT_EQ(2, st.pagesShown);
    counts = shown(preview);
    EXPECT_GT(counts[1], 100);
    // The two blocks may differ by a twentieth plus 4 samples: a count of 2000 allows a difference
    // of 104.
    EXPECT_NEAR(counts[1], counts[2], counts[1] / 20 + 4);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(preview, AFX_ID_PREVIEW_NEXT)));  // pages 2-3 of 3
    SendMessage(preview, WM_KEYDOWN, VK_HOME, 0);
    ASSERT_TRUE(ui::printPreviewState(preview, st));
    EXPECT_EQ(1, st.page);
    // Closer: one page, larger.
    SendMessage(preview, WM_KEYDOWN, VK_ADD, 0);
    ASSERT_TRUE(ui::printPreviewState(preview, st));
    EXPECT_EQ(1, st.zoom);
    EXPECT_EQ(1, st.pagesShown);
    const auto closer = shown(preview);
    // counts still holds the view with two pages, taken before Home and the zoom. Its entry 1 is
    // page 2, a fair measure for page 1 here because both pages have a block of the same size.
    EXPECT_GT(closer[0], 2 * counts[1]);
    SendMessage(preview, WM_KEYDOWN, VK_NEXT, 0);
    ASSERT_TRUE(ui::printPreviewState(preview, st));
    EXPECT_EQ(2, st.page);
    SendMessage(preview, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(IsWindow(preview));
    for (int n : source->drawn) EXPECT_LT(n, 0);  // the preview drew, nothing was printed
    DestroyWindow(main);
}

TEST_F(PreviewTest, PrintFromThePreviewAndPrintingToADevice) {
    HWND main = makeMainWindow();
    std::vector<WPARAM> commands;
    auto source = std::make_shared<Blocks>(2);
    HWND preview = ui::openPrintPreview(main, source, setup(), "Print Preview");
    ASSERT_NE(0u, preview);
    press(preview, AFX_ID_PREVIEW_PRINT);
    EXPECT_FALSE(IsWindow(preview));
    MSG m;
    bool printAsked = false;
    // The print request is looked for in the message queue and taken out without being dispatched,
    // while other messages go on to their windows. The limit of 1000 ends the loop even if
    // messages keep coming.
    for (int k = 0; k < 1000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++k) {
        if (m.hwnd == main && m.message == WM_COMMAND && m.wParam == ID_FILE_PRINT) printAsked = true;
        else DispatchMessage(&m);
    }
    EXPECT_TRUE(printAsked);

    plat::gfx::PrintSetup s = setup();
    s.outputPath = sandbox.path() + "/pages.pdf";
    HDC printer = plat::gfx::createPrinterDC(s);
    ASSERT_NE(0u, printer);
    // Drops whatever the preview logged, so that the list compared below holds printed pages
    // alone.
    source->drawn.clear();
    EXPECT_EQ(2, ui::printPages(printer, *source, s, "Blocks"));
    DeleteDC(printer);
    EXPECT_EQ((std::vector<int>{1, 2}), source->drawn);
    std::ifstream pdf(s.outputPath, std::ios::binary);
    // If the file is absent or shorter than 5 bytes, NULs remain in head and the comparison fails.
    std::string head(5, '\0');
    pdf.read(head.data(), 5);
    EXPECT_EQ("%PDF-", head);
    // Nothing to print: no preview.
    EXPECT_EQ(0u, ui::openPrintPreview(main, std::make_shared<Blocks>(0), setup(), "Print Preview"));
    DestroyWindow(main);
}

}  // namespace
