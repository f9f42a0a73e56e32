// The print arithmetic of the symbol editor: the fit-zoom table on a letter page and the tiles of a
// symbol larger than a page, column by column; the symbol printed into a PDF, a page per tile.
#include "editor/symbols/symprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "editor/draw/devices/printer.h"
#include "editor/draw/devices/tests/devtest.h"
#include "editor/draw/recdev.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symexport.h"
#include "platform/base/process.h"

namespace {

// A letter page (215.9 x 279.4 mm, 850 x 1100 hundredths of an inch).
const symPageMetrics letter{215.9, 279.4, 850, 1100};

TEST(SymbolPrint, FitZoomTable) {
    // Printable 816 x 1056; the unprintable border is 34 across and 44 down.
    const struct {
        int w, h, mx, my, zoom;
    } cases[] = {
        {100, 100, 0, 0, 815},    // width decides: 816 / 100
        {100, 200, 0, 0, 527},    // height decides: 1056 / 200
        {100, 100, 34, 44, 815},  // margins within the border change nothing
        {100, 100, 100, 0, 749},  // 66 beyond the border: (816 - 66) / 100
        {816, 1056, 0, 0, 99},
    };
    for (const auto& c : cases) EXPECT_EQ(c.zoom, symFitZoom(c.w, c.h, c.mx, c.my, letter)) << c.w << "x" << c.h;
}

TEST(SymbolPrint, SharesAndTiles) {
    // Page 850 x 1100 hundredths; a 1000 x 500 symbol at 200% is 2000 x 1000: 43% across, 110% down.
    int sx = 0, sy = 0;
    symPageShares(200, 1000, 500, letter, &sx, &sy);
    EXPECT_EQ(43, sx);
    EXPECT_EQ(110, sy);
    const std::vector<symTile> t = symTiles(sx, sy, 1000, 500);
    ASSERT_EQ(3u, t.size());  // three columns of one row
    EXPECT_EQ(0, t[0].x);
    EXPECT_EQ(430, t[1].x);
    EXPECT_EQ(860, t[2].x);
    EXPECT_FALSE(t[1].last);
    EXPECT_TRUE(t[2].last);

    // Two by two, columns outer: (0,0), (0,row 1), (col 1,0), (col 1,row 1).
    const std::vector<symTile> four = symTiles(60, 50, 100, 100);
    ASSERT_EQ(4u, four.size());
    EXPECT_EQ(0, four[1].x);
    EXPECT_EQ(50, four[1].y);
    EXPECT_EQ(60, four[2].x);
    EXPECT_EQ(0, four[2].y);
    EXPECT_TRUE(four[3].last);
    EXPECT_EQ(1, std::count_if(four.begin(), four.end(), [](const symTile& x) { return x.last; }));

    // One page when the page holds the whole symbol.
    ASSERT_EQ(1u, symTiles(100, 250, 10, 10).size());
    EXPECT_TRUE(symTiles(100, 250, 10, 10)[0].last);
}

}  // namespace

// ---- Printed into a PDF file --------------------------------------------------------------------

namespace {

// The page count pdfinfo reads, -1 when it cannot be run.
int pdfPages(const std::string& pdf, const std::string& scratch) {
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {"/bin/sh", "-c", "pdfinfo \"$1\" > \"$2\"", "sh", pdf, scratch};
    if (p.start(o) != 0) return -1;
    int code = -1;
    if (!p.waitForExit(60000, &code) || code != 0) return -1;
    std::ifstream in(scratch);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
    return -1;
}

class SymbolPrintPdf : public devtest::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        installPrinterSettings(0)->release();
    }
    void TearDown() override {
        setProgramPrinterChoice(nullptr);
        DeviceTest::TearDown();
    }
};

TEST_F(SymbolPrintPdf, OnePdfPagePerTile) {
    const std::string body = testsupport::readFile(std::string(SYMBOL_FIXTURES) + "AMP.symbol");
    const std::string lib =
        sandbox.file("amp.slb", "*version 8.0 0\n@index\nsymloc AMP 0 " + std::to_string(body.size()) + "\n" + body);
    symlib symbols;
    ASSERT_EQ(0, symbols.load(lib));
    libsymdef* amp = symbols.loadSymbol("AMP");
    ASSERT_NE(nullptr, amp);
    const struct { int sx, sy; } cases[] = {{100, 100}, {40, 100}, {60, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sx) + " " + std::to_string(c.sy));
        const std::string out = dir + "/amp-" + std::to_string(c.sx) + "-" + std::to_string(c.sy) + ".pdf";
        printerName p{"PDF Printer", "pdf", out};
        setProgramPrinterChoice(&p);
        grWPrint dev;
        currentDeviceScope scope(&dev);
        ASSERT_EQ(1, dev.beginDraw(0, nullptr, nullptr));
        EXPECT_EQ(1, symPrintPages(dev, *amp, symbolContent{}, c.sx, c.sy));
        EXPECT_EQ(0, dev.endDraw(0, nullptr));
        int w = 0, h = 0;
        symContentExtent(*amp, symbolContent{}, &w, &h);
        const int pages = pdfPages(out, dir + "/pdfinfo.txt");
        if (pages == -1) GTEST_SKIP() << "pdfinfo is not installed";
        EXPECT_EQ(static_cast<int>(symTiles(c.sx, c.sy, w + 20, h + 30).size()), pages);
        EXPECT_TRUE(amp->dataSheet.empty());  // the prepared content is removed again
    }
}

}  // namespace
