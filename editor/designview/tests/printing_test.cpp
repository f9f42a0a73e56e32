// Printing: the fit scale and the tiles over tables (200 % on two sheets across and two down,
// column by column, the first at minus the border, the last flagged), the options from the
// configuration, and the three-page fixture printed into PDF files read back with pdfinfo and
// pdftotext.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "editor/designview/file/printing.h"
#include "editor/document/schematiclist.h"
#include "editor/designview/testing/windowtest.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/printer.h"
#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/page.h"
#include "editor/model/zborder.h"
#include "editor/window/edstate.h"
#include "platform/base/process.h"

namespace {

// A letter-size paper (215.9 x 279.4 mm, 850 x 1100 hundredths) printable over 200 x 260 mm.
const printerPage letter{200.0, 260.0, 850.0, 1100.0, 215.9, 279.4};

printOptions withMargins(const char* margin) {
    printOptions o;
    for (char* f : {o.left, o.top, o.right, o.bottom}) std::snprintf(f, printRecord::textSize, "%s", margin);
    return o;
}

TEST(PrintMath, FitScaleTable) {
    // 96 % of the printable area is 755 x 982 hundredths; the printer cannot print on 95 across
    // and 118 down, so only margins beyond those take room.
    const struct {
        int w, h, metric;
        const char* margin;
        int scale;
    } cases[] = {
        {1000, 750, 0, "0.50", 75},  // width decides; margins 100 across take 5 more
        {500, 1000, 0, "0", 98},     // height decides
        {500, 1000, 0, "0.50", 98},  // 100 down is within the printer's own 118
        {1040, 790, 0, "0.50", 72},  // an A sheet with its border
        {297, 210, 1, "15", 62},     // a metric sheet: millimetres, margins of 15 mm
        {0, 100, 0, "0", 1},         // nothing to fit: at least 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const printOptions o = withMargins(c.margin);
        const int s = fitScale(c.w, c.h, c.metric, o, letter);
        EXPECT_EQ(c.scale, s);
    }
}

TEST(PrintMath, TilesColumnByColumnFromMinusTheBorder) {
    const printOptions o = withMargins("0.50");
    // 700 x 600 with a border of 20 at 200 %: 51 % of the page across, 78 % down per sheet.
    const std::vector<printTile> four = printTiles(700, 600, 20, 20, 200, 0, o, letter);
    const struct {
        int left, top, right, bottom;
        bool last;
    } expected[] = {{-20, -20, 357, 468, false},
                    {-20, 468, 357, 936, false},
                    {357, -20, 714, 468, false},
                    {357, 468, 714, 936, true}};
    ASSERT_EQ(4u, four.size());
    for (std::size_t i = 0; i < four.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].left, four[i].left);
        EXPECT_EQ(expected[i].top, four[i].top);
        EXPECT_EQ(expected[i].right, four[i].right);
        EXPECT_EQ(expected[i].bottom, four[i].bottom);
        EXPECT_EQ(expected[i].last, four[i].last);
    }
    // At 100 % the page fits one sheet, which starts at minus the border and is the last.
    const std::vector<printTile> one = printTiles(700, 600, 20, 20, 100, 0, o, letter);
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ(-20, one[0].left);
    EXPECT_EQ(-20, one[0].top);
    EXPECT_TRUE(one[0].last);
    // A metric sheet at 200 %: four columns of two rows, one last.
    const std::vector<printTile> metric = printTiles(297, 210, 0, 0, 200, 1, withMargins("15"), letter);
    EXPECT_EQ(8u, metric.size());
    EXPECT_EQ(1, std::count_if(metric.begin(), metric.end(), [](const printTile& t) { return t.last; }));
    EXPECT_TRUE(metric.back().last);
    EXPECT_EQ(0, metric[1].left);  // the second sheet is below the first
    EXPECT_GT(metric[1].top, 0);
}

class PrintOptionsTest : public WindowTest {};

TEST_F(PrintOptionsTest, FilledFromTheConfiguration) {
    printOptions o;
    fillPrintOptions('i', o, nullptr);
    EXPECT_STREQ("0.50", o.left);
    EXPECT_STREQ("100", o.zoom);
    EXPECT_EQ(1u, o.scaling);
    fillPrintOptions('m', o, nullptr);
    EXPECT_STREQ("15", o.bottom);
    cfg_prtmargtop.assign("0.75");
    cfg_prtscalefactor.setValue(150);
    fillPrintOptions('i', o, nullptr);
    EXPECT_STREQ("0.75", o.top);
    EXPECT_STREQ("0.50", o.right);
    EXPECT_STREQ("150", o.zoom);
    EXPECT_EQ('i', static_cast<int>(o.unit));
}

// ---- Printed into PDF files -------------------------------------------------------------------

// Runs a program with arguments through python (which writes its output into `out`): the exit
// code, -1 when it could not be run.
int runTool(const std::vector<std::string>& tool, const std::string& out) {
    const char* script =
        "import subprocess, sys\n"
        "try:\n"
        "    r = subprocess.run(sys.argv[2:], capture_output=True, text=True)\n"
        "except OSError:\n"
        "    sys.exit(127)\n"
        "open(sys.argv[1], 'w').write(r.stdout)\n"
        "sys.exit(r.returncode)\n";
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        if (python[0] == '/' && access(python, X_OK) != 0) continue;
        plat::Process p;
        plat::StartOptions o;
        o.arguments = {python, "-c", script, out};
        o.arguments.insert(o.arguments.end(), tool.begin(), tool.end());
        if (p.start(o) != 0) continue;
        int code = -1;
        if (p.waitForExit(120000, &code)) return code;
    }
    return -1;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PrintPdf : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        installPrinterSettings(0)->release();
        design = nullptr;
        ASSERT_EQ(0, list.openSchematic(fixture("designs/three.sch"), nullptr, nullptr, nullptr, &design, 0));
    }
    void TearDown() override {
        setProgramPrinterChoice(nullptr);
        if (design) list.release(design);
        WindowTest::TearDown();
    }
    // Prints the flagged pages at `scale` into `pdf`; what printPages answered.
    int print(const std::string& pdf, int scale, const std::vector<std::uint32_t>& flags) {
        printerName p{"PDF Printer", "pdf", pdf};
        setProgramPrinterChoice(&p);
        const printOptions o = withMargins("0.50");
        grWPrint dev;
        currentDeviceScope scope(&dev);
        setPrintingUnderway(1);
        int rc = -1;
        if (dev.beginDraw(0, nullptr, nullptr)) {
            rc = printPages(*design, dev, scale, flags, o, printerPageOf(*thePrinterSettings()));
            dev.endDraw(0, nullptr);
        }
        setPrintingUnderway(0);
        return rc;
    }
    int pages(const std::string& pdf) {
        const std::string out = sandbox / "pdfinfo.txt";
        if (runTool({"pdfinfo", pdf}, out) != 0) return -1;
        std::istringstream in(readAll(out));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
        return -1;
    }
    schematicListMgr list;
    schematic* design = nullptr;
};

TEST_F(PrintPdf, PagesOneAndThreeFitOneSheetEach) {
    const std::string pdf = sandbox / "fit.pdf";
    EXPECT_EQ(1, print(pdf, 0, {1, 0, 1}));
    const int n = pages(pdf);
    if (n == -1) GTEST_SKIP() << "pdfinfo is not installed";
    EXPECT_EQ(2, n);
    const std::string text = sandbox / "fit.txt";
    ASSERT_EQ(0, runTool({"pdftotext", pdf, "-"}, text));
    const std::string t = readAll(text);
    const std::size_t one = t.find("PAGE ONE TEXT"), threeAt = t.find("PAGE THREE TEXT");
    EXPECT_NE(std::string::npos, one) << t;
    EXPECT_NE(std::string::npos, threeAt) << t;
    EXPECT_LT(one, threeAt) << "pages in increasing order";
    EXPECT_EQ(std::string::npos, t.find("PAGE TWO")) << "page 2 was not asked for";
    // Each page is unloaded again after it was printed.
    page* pg = nullptr;
    design->getPage(3, &pg);
    EXPECT_EQ(nullptr, pg);
}

// A block prints with its outline, as the window and the DXF show it: the page printed to PDF
// and drawn into a grey image holds the outline's top edge, a dark run as long as the block is
// wide, where the block stands.
TEST_F(PrintPdf, ABlockPrintsItsOutline) {
    const std::string pageText =
        "*page 1 0 0 0 iB\n@ports\n@parts\nblock 5 blocksym5 300 200 h\n"
        "a 0 ap 9 0 0 0 hln 100 REFDES=HB1\n*symbol blocksym5\nd \n@type p\n@attributes\n"
        "a 0 sp 9 0 0 0 hln 100 REFDES=HB?\na 0 s 0 0 0 0 hln 100 PART=\n@pins\n"
        "@graphics 200 100 0 0 10\nr 0 0 0 200 100\n*end blocksym\n@conn\n@junction\n"
        "@attributes\na 0 s 0:13 0 0 0 hln 100 PAGESIZE=A\n@graphics\n";
    sandbox.file("block.sch",
                 "*version 16.6 0\nu 10\n@libraries\n@analysis\n@tessary\n@targets\n@attributes\n"
                 "@translators\n@setup\n@index\npageloc 1 0 " +
                     std::to_string(pageText.size()) + " p1\n@status\n" + pageText);
    list.release(design);
    design = nullptr;
    ASSERT_EQ(0, list.openSchematic(sandbox / "block.sch", nullptr, nullptr, nullptr, &design, 0));
    const std::string pdf = sandbox / "block.pdf";
    EXPECT_EQ(1, print(pdf, 0, {1}));
    if (runTool({"pdftoppm", "-r", "40", "-gray", pdf, sandbox / "block"}, sandbox / "ppm.txt") != 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    // The grey image: "P5 <width> <height> 255" and a byte a pixel.
    std::istringstream image(readAll(sandbox / "block-1.pgm"));
    std::string magic;
    int width = 0, height = 0, depth = 0;
    image >> magic >> width >> height >> depth;
    image.get();
    ASSERT_EQ("P5", magic);
    ASSERT_GT(width, 100);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
    image.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    // The block is a fifth of the sheet wide, in its upper left quarter; the border's lines run
    // the sheet's whole width and its ticks are short.
    int longest = 0;
    for (int y = 0; y < height / 2; ++y) {
        int run = 0;
        for (int x = 0; x < width / 2; ++x) {
            // A run counts where it ends inside the quarter: the border's lines never do.
            if (pixels[static_cast<std::size_t>(y) * width + x] < 200) {
                ++run;
            } else {
                longest = std::max(longest, run);
                run = 0;
            }
        }
    }
    EXPECT_GT(longest, width / 10) << "the outline's top edge";
}

TEST_F(PrintPdf, TheSelectedAreaPrintsAlone) {
    schState st(nullptr);
    st.design = design;
    st.pageNumber = 1;
    ASSERT_EQ(0, design->loadPage(1, &st.pg));
    st.first.dragBox = box{60, 120, 560, 340};  // the rectangle with the text of page 1
    st.first.boxValid = 1;
    const printOptions o = withMargins("0.50");
    const struct {
        int scale;
        int sheets;  // -1: as the tiles of the area say
    } cases[] = {{0, 1}, {400, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        const std::string pdf = sandbox / ("area-" + std::to_string(c.scale) + ".pdf");
        printerName p{"PDF Printer", "pdf", pdf};
        setProgramPrinterChoice(&p);
        int expected = c.sheets;
        {
            grWPrint dev;
            currentDeviceScope scope(&dev);
            ASSERT_EQ(1, dev.beginDraw(0, nullptr, nullptr));
            const printerPage paper = printerPageOf(*thePrinterSettings());
            if (expected < 0) expected = static_cast<int>(printTiles(500, 220, 0, 0, c.scale, 0, o, paper).size());
            EXPECT_EQ(1, printArea(st, dev, c.scale, o, paper));
            dev.endDraw(0, nullptr);
        }
        const int n = pages(pdf);
        if (n == -1) GTEST_SKIP() << "pdfinfo is not installed";
        EXPECT_GT(expected, 0);
        EXPECT_EQ(expected, n);
        if (c.scale == 0) {
            ASSERT_EQ(0, runTool({"pdftotext", pdf, "-"}, sandbox / "area.txt"));
            EXPECT_NE(std::string::npos, readAll(sandbox / "area.txt").find("PAGE ONE TEXT"));
        }
    }
    st.design = nullptr;
    st.pg = nullptr;
}

// The bar's Print with no printer anywhere says so (it once did nothing at all).
TEST_F(PrintPdf, ThePrintButtonWithoutAPrinterSaysSo) {
    schState st(nullptr);
    st.design = design;
    st.pageNumber = 1;
    ASSERT_EQ(0, design->loadPage(1, &st.pg));
    setProgramPrinterChoice(nullptr);
    responder->onMessageBox(IDOK, "no printer");
    EXPECT_EQ(1, filePrintCurrent(&st));
    EXPECT_TRUE(responder->unused().empty()) << "the box said there is no printer";
    st.design = nullptr;
    st.pg = nullptr;
}

TEST_F(PrintPdf, AFileEndingInPsIsPostScript) {
    const std::string ps = sandbox / "page.ps";
    EXPECT_EQ(1, print(ps, 0, {1, 0, 0}));
    EXPECT_EQ(0u, readAll(ps).rfind("%!PS", 0)) << "PostScript, not PDF: " << readAll(ps).substr(0, 20);
    const std::string pdf = sandbox / "page.pdf";
    EXPECT_EQ(1, print(pdf, 0, {1, 0, 0}));
    EXPECT_EQ(0u, readAll(pdf).rfind("%PDF", 0));
}

TEST_F(PrintPdf, ATiledPagePrintsOneSheetPerTile) {
    const std::string pdf = sandbox / "tiled.pdf";
    EXPECT_EQ(1, print(pdf, 300, {0, 1, 0}));
    const int n = pages(pdf);
    if (n == -1) GTEST_SKIP() << "pdfinfo is not installed";
    gdiPrinterSettings* s = thePrinterSettings();
    page* pg = nullptr;
    ASSERT_EQ(0, design->loadPage(2, &pg));
    int w = 0, h = 0, letterOf = 'A';
    pg->getSheetSize(&w, &h, &letterOf, nullptr);
    int bx = 0, by = 0;
    setPrintingUnderway(1);
    if (theLayers().isVisible(24) && pg->border)
        getBorderMetrics(letterOf, nullptr, nullptr, nullptr, nullptr, &bx, &by, nullptr, nullptr, nullptr, nullptr);
    setPrintingUnderway(0);
    const std::size_t tiles = printTiles(w, h, bx, by, 300, 0, withMargins("0.50"), printerPageOf(*s)).size();
    EXPECT_GT(tiles, 1u);
    EXPECT_EQ(static_cast<int>(tiles), n);
}

}  // namespace
