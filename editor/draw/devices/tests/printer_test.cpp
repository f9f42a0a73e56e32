// The printer settings and the printer device: no printer, a page and a text file printed to PDF,
// the program's orientation against the system's default printer, and the monochrome colours.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "editor/draw/devices/printer.h"
#include "editor/draw/devices/tests/devtest.h"
#include "editor/draw/recdev.h"
#include "editor/draw/shapes.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/testing/pagefixture.h"
#include "platform/base/system.h"
#include "platform/base/profile.h"

using namespace modeltest;

namespace {

// The standard output of a program (found on PATH) run from an argument vector; "" when it is not
// installed.
std::string runOutput(std::vector<std::string> argv) {
    // Searches PATH by hand because execv does not. The first executable match wins, as in a
    // shell.
    std::string found;
    std::stringstream path(plat::getEnvOr("PATH", "/usr/bin:/bin"));
    for (std::string d; std::getline(path, d, ':');)
        if (::access((d + "/" + argv[0]).c_str(), X_OK) == 0) {
            found = d + "/" + argv[0];
            break;
        }
    if (found.empty()) return "";
    argv[0] = found;
    int fds[2];
    // A failed pipe gives the same empty string as a program that is not installed, so callers
    // cannot tell the two apart.
    if (::pipe(fds) != 0) return "";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        // The pointers refer into argv's own strings, which stay alive until execv replaces the
        // process; execv needs the closing null. If it fails, the child leaves with _exit, so it
        // never runs on into the tests.
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    // Reads to the end before waiting: a child that fills the pipe would block forever if the
    // parent waited first. The end comes only because the parent has already closed its own write
    // end.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    // After a failed fork pid is -1, and waitpid(-1) would wait for any child at all, hence the
    // test.
    if (pid > 0) ::waitpid(pid, &status, 0);
    return out;
}

// Takes the number after the six characters of "Pages:", with atoi skipping the blanks between.
// Answers -1 when no such line comes, which includes pdfinfo not being installed.
int pdfPages(const std::string& path) {
    std::istringstream in(runOutput({"pdfinfo", path}));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
    return -1;
}

// Fixture with printer settings installed anew for each test. With no program choice made there is
// no printer, and printInto supplies one that writes to a file.
class Printing : public devtest::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        settings = installPrinterSettings(0);
        settings->release();
    }
    void TearDown() override {
        // The choice is kept outside the fixture, so it is cleared here; a later test would
        // otherwise still find a printer.
        setProgramPrinterChoice(nullptr);
        DeviceTest::TearDown();
    }
    // The output file travels in the port field of the printer's name, which is how a job here
    // ends up as a PDF on disk.
    void printInto(const std::string& file, const char* device = "PDF Printer") {
        printerName p{device, "pdf", file};
        setProgramPrinterChoice(&p);
    }
    gdiPrinterSettings* settings = nullptr;
};

TEST_F(Printing, WithoutAPrinterTheJobSaysSoAndNothingHangs) {
    EXPECT_FALSE(settings->loadDefault());
    // Print Setup asked for says so; the quiet reload before a print does not.
    settings->runDriverSetup(0);
    // Each box is announced just before the call that shows it. An unannounced one fails the test
    // at once, and one that never appears fails it in TearDown.
    responder->onMessageBox(IDOK, "Can't find printer.");
    settings->runDriverSetup(1);
    responder->onMessageBox(IDOK, "Can't find printer.");
    grWPrint dev;
    EXPECT_EQ(0, dev.beginDraw(0, nullptr, nullptr));
    EXPECT_EQ(0u, dev.dc);
    responder->onMessageBox(IDOK, "Can't find printer.");
    const std::string text = dir + "/notes.txt";
    testsupport::writeFile(text, "one line\n");
    EXPECT_EQ(0, settings->printTextFile(text.c_str(), "HEADER", 0, 4, 4));
}

TEST_F(Printing, APortThatIsNoFileCannotStart) {
    printerName p{"Office", "laser", "LPT1:"};
    setProgramPrinterChoice(&p);
    // The printer itself is found this time; it is the start of the job that fails, so the message
    // differs from the one for no printer.
    responder->onMessageBox(IDOK, "Can't start printing.");
    grWPrint dev;
    EXPECT_EQ(0, dev.beginDraw(0, nullptr, nullptr));
}

TEST_F(Printing, APageOnTwoSheetsOfPdf) {
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};
    build.addRectangle(point{100, 100}, point{500, 300});
    const std::string out = dir + "/page.pdf";
    printInto(out);
    grWPrint dev;
    // Makes dev the current device, which pg.draw is handed below.
    currentDeviceScope scope(&dev);
    ASSERT_EQ(1, dev.beginDraw(0, nullptr, nullptr));
    EXPECT_GT(dev.viewWidth, 700);  // hundredths of an inch of the printable width
    // A nested job only counts.
    EXPECT_EQ(1, dev.beginDraw(0, nullptr, nullptr));
    // Answers 1 while the outer job is still open; the last endDraw below answers 0. The context
    // must survive this inner end.
    EXPECT_EQ(1, dev.endDraw(0, nullptr));
    ASSERT_NE(0u, dev.dc);
    EXPECT_EQ(1, dev.beginPage());
    pg.draw(currentDevice, 0);
    EXPECT_EQ(1, dev.endPage(1));
    EXPECT_EQ(1, dev.beginPage());
    pg.draw(currentDevice, 0);
    EXPECT_EQ(1, dev.endPage(0));
    EXPECT_EQ(0, dev.endDraw(0, nullptr));
    // Counted only after the outermost endDraw, when the job is finished.
    EXPECT_EQ(2, pdfPages(out));
}

TEST_F(Printing, ZoomOnPaperOnlySnapsTheOrigin) {
    printInto(dir + "/zoom.pdf");
    grWPrint dev;
    ASSERT_EQ(1, dev.beginDraw(0, nullptr, nullptr));
    dev.viewOrigin = point{13, 27};
    dev.zoomBy(50, nullptr);
    EXPECT_EQ(100, dev.zoom);
    // 13 goes down to 10 and 27 up to 30, so the origin is rounded to the nearest ten, not cut
    // off. The zoom stays at 100 whatever percentage is asked for.
    EXPECT_EQ(10, dev.viewOrigin.x);
    EXPECT_EQ(30, dev.viewOrigin.y);
    dev.endDraw(0, nullptr);
}

TEST_F(Printing, ATextFileWrapsWithItsIndentAndHeader) {
    const std::string text = dir + "/netlist.txt";
    // 5 + 40 * 10 = 405 characters, too long for one line of the page.
    std::string longLine = "BEGIN";
    for (int i = 0; i < 40; ++i) longLine += "abcdefghij";  // no blanks: every piece starts with a letter
    testsupport::writeFile(text, "first line\n\n" + longLine + "\nlast line\n");
    const std::string out = dir + "/text.pdf";
    printInto(out);
    ASSERT_EQ(1, settings->printTextFile(text.c_str(), "NETLIST HEADER", 0, 4, 4));
    EXPECT_EQ(1, pdfPages(out));
    // With -layout, pdftotext keeps horizontal positions as blanks; the indents measured below
    // depend on it.
    const std::string shown = runOutput({"pdftotext", "-layout", out, "-"});
    EXPECT_NE(std::string::npos, shown.find("NETLIST HEADER"));
    EXPECT_NE(std::string::npos, shown.find("first line"));
    EXPECT_NE(std::string::npos, shown.find("last line"));
    // The long line continues on further lines, indented four characters more than its start.
    std::istringstream in(shown);
    std::string line;
    int startIndent = -1, continuationIndent = -1, pieces = 0;
    bool inLong = false;
    // Walks the printed lines: BEGIN opens the long line, each further line that is not blank
    // counts as a piece of it, and "last line" closes it. The header comes before BEGIN and so is
    // not counted.
    while (std::getline(in, line)) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        if (line.compare(first, 5, "BEGIN") == 0) {
            startIndent = static_cast<int>(first);
            inLong = true;
            ++pieces;
        } else if (inLong && line.compare(first, 9, "last line") != 0) {
            // Only the first continuation is measured; later pieces are counted but their indent
            // is not compared.
            if (continuationIndent < 0) continuationIndent = static_cast<int>(first);
            ++pieces;
        } else {
            inLong = false;
        }
    }
    EXPECT_GE(pieces, 2) << shown;
    EXPECT_EQ(startIndent + 4, continuationIndent) << shown;
}

TEST_F(Printing, AnEmptyTextFileGivesNoPage) {
    const std::string text = dir + "/empty.txt";
    testsupport::writeFile(text, "");
    const std::string out = dir + "/empty.pdf";
    printInto(out);
    EXPECT_EQ(1, settings->printTextFile(text.c_str(), "HEADER", 0, 4, 4));
    // Accepts 0 pages as well as -1, the answer when pdfinfo finds no readable file.
    EXPECT_LE(pdfPages(out), 0);
}

TEST_F(Printing, OrientationChangesTheProgramsSettingsOnly) {
    const std::string out = dir + "/office.pdf";
    const std::string longName(200, 'P');
    // The entry is name, driver and port separated by commas; loadDefault has to split it without
    // cutting the 200 character name.
    WriteProfileString("windows", "device", (longName + ",pdf," + out).c_str());
    ASSERT_TRUE(settings->loadDefault());
    EXPECT_EQ(longName, settings->deviceName);  // names of any length, whole
    EXPECT_EQ(out, settings->portName);
    const int portraitWidth = settings->pageWidthMM;
    // The second argument is the number of copies, checked through dmCopies below.
    ASSERT_TRUE(settings->setOrientation(0, 2));
    EXPECT_EQ(DMORIENT_LANDSCAPE, settings->devMode->dmOrientation);
    EXPECT_EQ(2, settings->devMode->dmCopies);
    EXPECT_GT(settings->pageWidthMM, portraitWidth);
    char entry[1024];
    GetProfileString("windows", "device", "", entry, sizeof entry);
    // The system's own entry and its default printer, still portrait, must be untouched by the
    // program's landscape.
    EXPECT_EQ(longName + ",pdf," + out, entry);
    DEVMODE dm;
    DEVNAMES dn;
    ASSERT_TRUE(ui::defaultPrinter(dm, dn));
    EXPECT_EQ(DMORIENT_PORTRAIT, dm.dmOrientation);
    // The job prints in the program's orientation.
    grWPrint dev;
    ASSERT_EQ(1, dev.beginDraw(0, nullptr, nullptr));
    EXPECT_GT(dev.viewWidth, dev.viewHeight);
    dev.endDraw(0, nullptr);
}

TEST_F(Printing, MonochromeColours) {
    struct Case {
        int numColors, dither;
        COLORREF in, out;
    };
    const int kept = cfg_DITHERMONOCOLORS.value;
    // On two colours without dithering, white stays white while blue (0x00FF0000 as a COLORREF)
    // and mid grey become black. With dithering, or with 256 colours, the colour passes unchanged.
    const Case cases[] = {
        {2, 0, 0x00FF0000, 0},          {2, 1, 0x00FF0000, 0x00FF0000},   {2, 0, 0x00FFFFFF, 0x00FFFFFF},
        {2, 1, 0x00FFFFFF, 0x00FFFFFF}, {256, 0, 0x00FF0000, 0x00FF0000}, {2, 0, 0x00808080, 0},
    };
    for (const Case& c : cases) {
        cfg_DITHERMONOCOLORS.value = c.dither;
        EXPECT_EQ(c.out, grWPrint::printedColor(c.in, c.numColors)) << c.numColors << " " << c.dither << " " << c.in;
    }
    cfg_DITHERMONOCOLORS.value = 0;
    settings->numColors = 2;
    grWPrint dev;
    dev.setPenColor(0);
    dev.setPenColor(0x00FF0000);
    EXPECT_EQ(0u, dev.penColor);
    dev.setFillColor(0x00FFFFFF);
    EXPECT_EQ(0x00FFFFFFu, dev.fillColor);
    // The setting is global. The checks above are EXPECTs, which do not leave the test early, so
    // this line is reached even after a failure.
    cfg_DITHERMONOCOLORS.value = kept;
}

TEST_F(Printing, PageSizesFollowThePaper) {
    printInto(dir + "/a4.pdf");
    ASSERT_TRUE(settings->loadDefault());
    // A4 is 210 mm wide: about 826.8 hundredths of an inch.
    EXPECT_NEAR(826.8, settings->pageWidth(0), 1.0);
    // Argument 1 asks for millimetres, 0 for hundredths of an inch: 210 / 25.4 * 100 = 826.8.
    EXPECT_NEAR(210.0, settings->pageWidth(1), 0.5);
}

}  // namespace
