/*
 * Exports drawings through grDXF into a sandbox folder and checks the bytes written, the colour
 * numbers and the handling of failed writes. exportDrawing builds one drawing that the golden-file
 * test and the locale test both compare with the same fixture. A device is given its view, then
 * beginDraw, the drawing calls, endDraw and last finish, whose result says whether the file was
 * written; the tests read the file after that. Tests that need an outside tool skip themselves
 * when it cannot be used.
 */
#include "editor/draw/dxf.h"

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/draw/shapes.h"
#include "editor/draw/zrect.h"
#include "platform/base/process.h"
#include "testsupport/sandbox.h"

namespace {

std::string fixture(const char* name) { return std::string(SUITE_TEST_FIXTURES) + "/" + name; }

// Runs a program from its arguments; its exit code, or -1 when it could not be run.
int run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    plat::Process p;
    plat::StartOptions o;
    o.arguments = args;
    o.environment = env;
    // A program that cannot be started and one whose wait fails both give -1. The callers treat
    // that as a missing tool and skip rather than fail.
    if (p.start(o) != 0) return -1;
    int code = -1;
    if (!p.waitForExit(120000, &code)) return -1;
    return code;
}

// The fixture drawing: lines, a wide polyline, arcs, circles, a self-crossing filled polygon,
// texts at the four angles and a bitmap's placeholder, on a page of 1100 x 850.
int exportDrawing(const std::string& path) {
    // With a factor of 0.01 the page of 1100 x 850 becomes 11 x 8.5 drawing units, the numbers
    // looked for in $LIMMAX. The shapes below draw through currentDevice, so the scope has to stay
    // alive until they are done.
    grDXF dev(path, 0.01);
    currentDeviceScope scope(&dev);
    point origin{0, 0}, size{1100, 850};
    dev.setView(&origin, &size);
    box limits{0, 0, 1100, 850};
    dev.beginDraw(0, &limits, nullptr);
    dev.drawLine(100, 100, 400, 100);
    dev.setLineStyle(DASHEDLINE);
    dev.drawLine(100, 150, 400, 200);
    dev.setLineStyle(SOLIDLINE);
    dev.setPenColor(0x0000FF);
    polyline wide;
    wide.appendVertex({100, 300});
    wide.appendVertex({200, 250});
    wide.appendVertex({300, 300});
    wide.display.setLineWidth(3);
    wide.draw(currentDevice, &origin, nullptr, 0, 0, 1, 0, 1, nullptr);
    arc a;
    a.start = {600, 200};
    a.mid = {550, 150};
    a.end = {500, 200};
    a.draw(currentDevice, &origin, nullptr, 0, 0, 1, 0, 1, nullptr);
    a.display.setLineWidth(2);
    // The two moves add up to (0, 100), so the wider arc ends up 100 below the first one, starting
    // at (600, 300).
    a.translate(&size);
    point back{-1100 + 0, -850 + 100};
    a.translate(&back);
    a.draw(currentDevice, &origin, nullptr, 0, 0, 1, 0, 1, nullptr);
    circle c;
    c.centre = {800, 200};
    c.radius = 50;
    c.draw(currentDevice, &origin, nullptr, 0, 0, 1, 0, 1, nullptr);
    circle filled(c);
    filled.centre = {950, 200};
    filled.display.setFillColor(0x0080FF);
    filled.draw(currentDevice, &origin, nullptr, 0, 0, 1, 0, 1, nullptr);
    polyline bowtie;
    // In this order the first and third edges are the diagonals, which cross at (200, 600); that
    // makes the outline cross itself.
    for (point p : {point{100, 500}, point{300, 700}, point{300, 500}, point{100, 700}}) bowtie.appendVertex(p);
    bowtie.display.setFillColor(0x00FF00);
    bowtie.draw(currentDevice, &origin, nullptr, 0, 0, 1, 0, 1, nullptr);
    zrect frame(400, 500, 600, 700, LAYER_ANN_GRAPHICS);
    frame.draw(currentDevice, &origin, nullptr, 0, 0, 1, 0, 1, nullptr);
    dev.setPenColor(0x000000);
    // Angles are in tenths of a degree, so 900 is a quarter turn.
    for (int angle : {0, 900, 1800, 2700}) dev.drawText("Dxf 1.5", 800, 600, 100, 'l', 'b', angle, 0, 0);
    dev.drawText("centre", 800, 750, 100, 'c', 't', 0, 0, 0);
    box picture{650, 400, 750, 480};
    dev.drawBitmap(nullptr, &picture);
    dev.endPage(0);
    dev.endDraw(0, nullptr);
    return dev.finish();
}

class DxfExport : public testsupport::SandboxTest {};

TEST_F(DxfExport, FixtureDrawingMatchesGoldenAndPassesAudit) {
    const std::string out = sandbox / "drawing.dxf";
    ASSERT_EQ(0, exportDrawing(out));
    const std::string text = sandbox.read("drawing.dxf");
    // The whole text is compared, so a change in number format, entity order or header fails here
    // and needs a new fixture if it is intended.
    EXPECT_EQ(testsupport::readFile(fixture("drawing.dxf")), text);
    EXPECT_NE(std::string::npos, text.find("$LIMMAX\n 10\n11\n 20\n8.5\n"));

    // The audit of the DXF library the tests install (python3-ezdxf).
    const char* script =
        "import sys\n"
        "try:\n"
        "    import ezdxf\n"
        "except ImportError:\n"
        "    sys.exit(3)\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "auditor = doc.audit()\n"
        "for e in auditor.errors: print(e)\n"
        "sys.exit(1 if auditor.has_errors else 0)\n";
    int code = 3;
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        if (python[0] == '/' && access(python, X_OK) != 0) continue;
        code = run({python, "-c", script, out});
        // Exit code 3 means this interpreter lacks the library, so the next one is tried. Codes 0
        // and 1 are verdicts and end the search; an exception in the script, such as an unreadable
        // file, also exits with 1 and fails the test.
        if (code != 3 && code != -1) break;
    }
    if (code == 3 || code == -1) GTEST_SKIP() << "python3-ezdxf is not installed";
    EXPECT_EQ(0, code) << "ezdxf audit found errors";
}

TEST_F(DxfExport, SameBytesUnderAGermanLocale) {
    const std::string locales = sandbox.folder("locale");
    int made = run({"localedef", "-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"});
    // LOCPATH has to be set before setlocale, which looks there for the locale just compiled into
    // the sandbox.
    sandbox.setEnv("LOCPATH", locales);
    if (made != 0 || !std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale can be made";
    // Proves that the decimal comma is really in effect. Without it the comparison below could
    // pass under a locale that still writes points.
    char probe[32];
    std::snprintf(probe, sizeof probe, "%g", 1.5);
    ASSERT_STREQ("1,5", probe);
    const std::string out = sandbox / "german.dxf";
    ASSERT_EQ(0, exportDrawing(out));
    // The locale belongs to the whole process, so it is put back before other tests format
    // numbers.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(testsupport::readFile(fixture("drawing.dxf")), sandbox.read("german.dxf"));
}

// A COLORREF keeps red in its low byte and blue in its third, so 0x0000FF is red with colour
// number 1 and 0xFF0000 is blue with 5.
TEST(DxfColors, AciTable) {
    const struct {
        COLORREF c;
        int aci;
    } cases[] = {{0xFFFFFF, 7},   {0x0000FF, 1}, {0x808080, 252}, {0x0080FF, 30}, {0x8000FF, 220},
                 {0x000000, 249}, {0x00FFFF, 2}, {0xFF0000, 5},   {0x00FF00, 3}};
    for (const auto& t : cases) EXPECT_EQ(t.aci, grDXF::colorToACI(t.c)) << std::hex << t.c;
}

TEST_F(DxfExport, PiecesOfTheOutput) {
    const std::string out = sandbox / "pieces.dxf";
    grDXF dev(out, 0.01);
    EXPECT_EQ(7, dev.penACI);
    EXPECT_EQ(249, dev.fillACI);  // the initial black fill has a number from the start
    point origin{0, 0}, size{1100, 850};
    dev.setView(&origin, &size);
    box limits{0, 0, 1100, 850};
    EXPECT_EQ(1, dev.beginDraw(0, &limits, nullptr));
    // A second beginDraw on an open drawing is refused with 0.
    EXPECT_EQ(0, dev.beginDraw(0, &limits, nullptr));
    dev.setPenColor(0x0000FF);
    dev.setPenColor(0x000000);
    // Black set explicitly gives 249, as in the colour table, although the pen started at 7.
    EXPECT_EQ(249, dev.penACI);
    // A line wider than 1 is written as a POLYLINE, whose groups 40 and 41 hold the start and end
    // width.
    dev.setLineWidth(2);
    dev.drawLine(0, 0, 100, 0);
    point s{10, 10}, m{10, 10}, e{50, 10};
    dev.setLineWidth(1);
    dev.drawArc(&s, &m, &e);  // mid equals start: a line
    dev.endDraw(0, nullptr);
    ASSERT_EQ(0, dev.finish());
    const std::string text = sandbox.read("pieces.dxf");
    EXPECT_NE(std::string::npos, text.find("POLYLINE\n  8\n0\n  6\nSOLIDLINE\n 62\n249\n 66\n  1\n 10\n0.0\n 20\n0.0\n "
                                           "30\n0.0\n 40\n0.01\n 41\n0.01\n"));
    // The y axis is turned over between the page and the file: y = 10 becomes (850 - 10) * 0.01 =
    // 8.4.
    EXPECT_NE(std::string::npos,
              text.find("  0\nLINE\n  8\n0\n  6\nSOLIDLINE\n 62\n249\n 10\n0.1\n 20\n8.4\n 11\n0.5\n 21\n8.4\n"));
    // The closing text is 19 characters long, so finding it at size - 19 shows that nothing
    // follows it.
    EXPECT_EQ(text.size() - 19, text.rfind("  0\nENDSEC\n  0\nEOF\n"));
}

TEST_F(DxfExport, WriteFailureIsReportedAndKeepsTheOldFile) {
    const std::string out = sandbox.file("old.dxf", "old contents\n");
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. Once it
    // is ignored, the write fails with an error that the device can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Lowering just the soft limit lets the test raise it again afterwards. The limit holds for
    // the whole process, so the block below makes no checks and passes its result out in a
    // variable.
    small.rlim_cur = 4096;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    int result;
    {
        grDXF dev(out, 0.01);
        point origin{0, 0}, size{1100, 850};
        dev.setView(&origin, &size);
        box limits{0, 0, 1100, 850};
        dev.beginDraw(0, &limits, nullptr);
        for (int k = 0; k < 5000; ++k) dev.drawLine(k, 0, k, 100);
        dev.endDraw(0, nullptr);
        result = dev.finish();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(801, result);
    EXPECT_EQ("old contents\n", sandbox.read("old.dxf"));

    // A path that cannot be opened is reported by error() right after construction; later drawing
    // calls return 0 and finish fails too.
    grDXF nowhere(sandbox / "no/such/folder/x.dxf", 0.01);
    EXPECT_EQ(805, nowhere.error());
    EXPECT_EQ(0, nowhere.drawLine(0, 0, 1, 1));
    EXPECT_NE(0, nowhere.finish());
}

}  // namespace
