// Printing devices: pages written to PDF and PostScript files, checked with the poppler tools
// (pdfinfo, pdftotext) when they are installed.

#include "platform/base/system.h"
#include "testsupport/sandbox.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gdi.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Prints small jobs through printer devices into a sandbox folder and then inspects what is left
// on disk: file contents, modes and the number of files. A job runs in a fixed order, StartDoc,
// then StartPage, drawPage and EndPage for a page, then EndDoc, and the tests expect SP_ERROR when
// a call comes out of turn. The finished file appears in place only at EndDoc. For page size and
// text, findProgram searches PATH for the poppler tools and run starts them directly, without a
// shell.
std::string findProgram(const std::string& name) {
    std::string path = plat::getEnvOr("PATH", "/usr/bin:/bin");
    std::stringstream ss(path);
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        std::string p = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return "";
}

// Runs a program from an argument vector and gives its standard output.
bool run(const std::vector<std::string>& argv, std::string& out) {
    // The child writes to fds[1] and the parent reads from fds[0]. The parent closes its own copy
    // of the write end before reading, because read reports the end only when no write end is
    // open.
    int fds[2];
    if (::pipe(fds) != 0) return false;
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        // execv needs an array of pointers that ends in a null pointer. The pointers refer to the
        // strings in argv, which outlive the call.
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char buf[4096];
    ssize_t n;
    out.clear();
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    // The child is waited for after its output has been read to the end; waiting first could hang
    // both sides once the pipe is full.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program that could not be started exits with 127 and so counts as failed too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The printing tests' folder: "print" in the shared sandbox, which holds only what a test prints.
struct PrintFolder {
    // Must stay declared before path: members are initialised in this order, and path is made from
    // the sandbox.
    testsupport::Sandbox sandbox;
    std::string path = sandbox.folder("print");
    // Names come in directory order, unsorted, and a folder that cannot be opened gives an empty
    // list.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        if (DIR* d = ::opendir(path.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") out.push_back(n);
            }
            ::closedir(d);
        }
        return out;
    }
};

// A file that cannot be opened gives an empty string, so comparing the contents fails without a
// separate check.
std::string readFile(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void drawPage(HDC dc, int page) {
    HFONT font = CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    std::string text = "Schematic page " + std::to_string(page) + " of 3";
    TextOut(dc, 300, 300, text.data(), static_cast<int>(text.size()));
    HPEN pen = CreatePen(PS_SOLID, 10, RGB(200, 0, 0));
    SelectObject(dc, pen);
    // The text is drawn first and lies inside the rectangle, so a filling brush would paint over
    // it.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 100, 100, 3000, 2000);
    Ellipse(dc, 500, 600, 1500, 1600);
    // The font and the pen are swapped out before they are deleted. The hollow brush stays
    // selected, which does not matter to a page drawn by this same function.
    SelectObject(dc, old);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteObject(font);
}

}  // namespace

TEST(GfxPrinting, ThreePagesOfTheAskedSizeWithTheirText) {
    PrintFolder dir;
    ASSERT_FALSE(dir.path.empty());
    plat::gfx::PrintSetup setup;
    setup.outputPath = dir.path + "/job.pdf";
    HDC dc = plat::gfx::createPrinterDC(setup);
    ASSERT_NE(0u, dc);
    // No output name is given in di, so the job goes to the path of the setup.
    DOCINFO di;
    di.lpszDocName = "Draftworks";
    ASSERT_GT(StartDoc(dc, &di), 0);
    EXPECT_EQ(SP_ERROR, StartDoc(dc, &di));  // one document at a time
    for (int page = 1; page <= 3; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        drawPage(dc, page);
        ASSERT_GT(EndPage(dc), 0);
    }
    EXPECT_FALSE(std::ifstream(setup.outputPath).good());  // nothing in place before the end
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_EQ(SP_ERROR, EndDoc(dc));
    DeleteDC(dc);
    std::vector<std::string> files = dir.files();
    ASSERT_EQ(1u, files.size());  // no temporary file left beside it
    EXPECT_EQ("job.pdf", files[0]);
    // rfind from position 0 can match only at the start, so a result of 0 means the file begins
    // with this text.
    EXPECT_EQ(0u, readFile(setup.outputPath).rfind("%PDF-", 0));

    std::string pdfinfo = findProgram("pdfinfo"), pdftotext = findProgram("pdftotext");
    if (pdfinfo.empty() || pdftotext.empty())
        GTEST_SKIP() << "pdfinfo or pdftotext not installed (package poppler-utils): page checks skipped";
    std::string info;
    ASSERT_TRUE(run({pdfinfo, setup.outputPath}, info)) << info;
    EXPECT_NE(std::string::npos, info.find("Pages:           3")) << info;
    std::size_t at = info.find("Page size:");
    ASSERT_NE(std::string::npos, at) << info;
    double w = 0, h = 0;
    // 210 mm is 210 / 25.4 * 72 = 595.28 points and 297 mm is 841.89.
    ASSERT_EQ(2, std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &w, &h));
    EXPECT_NEAR(595.28, w, 0.1);  // A4 in points
    EXPECT_NEAR(841.89, h, 0.1);
    std::string text;
    // The final dash makes pdftotext write to standard output, where run collects it.
    ASSERT_TRUE(run({pdftotext, "-layout", setup.outputPath, "-"}, text));
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(std::string::npos, text.find("Schematic page " + std::to_string(page) + " of 3")) << text;
}

TEST(GfxPrinting, PostScriptInLandscapeAndTheOutputOfTheDocument) {
    PrintFolder dir;
    plat::gfx::PrintSetup setup;
    setup.format = plat::gfx::PrintFormat::postscript;
    // These are 8.5 by 11 inches, or 612 by 792 points; landscape turns them into the 792 612
    // looked for below.
    setup.paperWidthMm = 215.9;
    setup.paperHeightMm = 279.4;
    setup.landscape = true;
    setup.outputPath = dir.path + "/unused.ps";
    HDC dc = plat::gfx::createPrinterDC(setup);
    DOCINFO di;
    std::string out = dir.path + "/letter.ps";
    // An output name in the document takes the place of the setup's path, which is why unused.ps
    // must not exist at the end. The string out has to live as long as di points into it.
    di.lpszOutput = out.c_str();
    ASSERT_GT(StartDoc(dc, &di), 0);
    for (int page = 1; page <= 2; ++page) {
        StartPage(dc);
        drawPage(dc, page);
        EndPage(dc);
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    std::string ps = readFile(out);
    EXPECT_EQ(0u, ps.rfind("%!PS-Adobe", 0));
    EXPECT_NE(std::string::npos, ps.find("%%Pages: 2"));
    EXPECT_NE(std::string::npos, ps.find("792 612")) << "letter, landscape";
    EXPECT_FALSE(std::ifstream(setup.outputPath).good());
}

TEST(GfxPrinting, AbortingLeavesAnOldFileWholeAndNoOtherFile) {
    PrintFolder dir;
    plat::gfx::PrintSetup setup;
    setup.outputPath = dir.path + "/kept.pdf";
    {
        // The inner scope closes the stream, so the old text is on disk before the job starts.
        std::ofstream f(setup.outputPath);
        f << "the old file";
    }
    HDC dc = plat::gfx::createPrinterDC(setup);
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    StartPage(dc);
    drawPage(dc, 1);
    EndPage(dc);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_EQ("the old file", readFile(setup.outputPath));
    EXPECT_EQ(1u, dir.files().size());
    // Aborting closed the document, so there is none to start a page in; the device itself can
    // still take a new job.
    EXPECT_EQ(SP_ERROR, StartPage(dc));

    // The abort procedure is asked at each page; answering no ends the job.
    static int calls = 0;
    // The first call answers 1 < 2, yes, and the second 2 < 2, no, so the refusal shows at
    // EndPage. The job is then over, and EndDoc finds no document.
    SetAbortProc(dc, [](HDC, int) -> BOOL { return ++calls < 2; });
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_EQ(SP_APPABORT, EndPage(dc));
    EXPECT_EQ(SP_ERROR, EndDoc(dc));
    EXPECT_EQ("the old file", readFile(setup.outputPath));
    EXPECT_EQ(1u, dir.files().size());

    // A job into a folder that does not exist fails at once; deleting an open job cleans up.
    plat::gfx::PrintSetup nowhere;
    // The missing folder does not stop the device from being made; it shows when StartDoc is
    // called.
    nowhere.outputPath = dir.path + "/no/such/folder/x.pdf";
    HDC bad = plat::gfx::createPrinterDC(nowhere);
    EXPECT_EQ(SP_ERROR, StartDoc(bad, nullptr));
    DeleteDC(bad);
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    StartPage(dc);
    DeleteDC(dc);
    EXPECT_EQ(1u, dir.files().size());
    EXPECT_EQ(SP_ERROR, StartDoc(dc, nullptr));
}

TEST(GfxPrinting, ThePrintedFileFollowsTheRulesOfEveryFileTheUserKeeps) {
    PrintFolder dir;
    // Gives the result of StartDoc if that fails and of EndDoc otherwise, so a refusal at either
    // step reaches the caller. The device is deleted on both paths.
    auto print = [](const std::string& path) {
        plat::gfx::PrintSetup setup;
        setup.outputPath = path;
        HDC dc = plat::gfx::createPrinterDC(setup);
        int rc = StartDoc(dc, nullptr);
        if (rc > 0) {
            StartPage(dc);
            drawPage(dc, 1);
            EndPage(dc);
            rc = EndDoc(dc);
        }
        DeleteDC(dc);
        return rc;
    };
    struct stat st {};
    // A new file follows the umask.
    const mode_t old = ::umask(022);
    ASSERT_GT(print(dir.path + "/new.pdf"), 0);
    ::umask(old);
    ASSERT_EQ(0, ::stat((dir.path + "/new.pdf").c_str(), &st));
    EXPECT_EQ(0644u, st.st_mode & 0777u);
    // A link stays a link; the file it names is replaced and keeps its mode.
    ASSERT_EQ(0, ::chmod((dir.path + "/new.pdf").c_str(), 0640));
    ASSERT_EQ(0, ::symlink("new.pdf", (dir.path + "/link.pdf").c_str()));
    ASSERT_GT(print(dir.path + "/link.pdf"), 0);
    // lstat looks at the link itself and shows it was not replaced by a file; the stat below looks
    // at the file the link names.
    ASSERT_EQ(0, ::lstat((dir.path + "/link.pdf").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(0, ::stat((dir.path + "/new.pdf").c_str(), &st));
    EXPECT_EQ(0640u, st.st_mode & 0777u);
    // A read-only file is not overwritten.
    {
        std::ofstream f(dir.path + "/ro.pdf");
        f << "kept";
    }
    ASSERT_EQ(0, ::chmod((dir.path + "/ro.pdf").c_str(), 0444));
    EXPECT_EQ(SP_ERROR, print(dir.path + "/ro.pdf"));
    EXPECT_EQ("kept", readFile(dir.path + "/ro.pdf"));
    // The three names are new.pdf, link.pdf and ro.pdf, so no temporary file stayed behind, not
    // even after the refused job.
    EXPECT_EQ(3u, dir.files().size());
}

// A printed file is a file the user exports: a new one follows the umask like any other file a
// program writes, and one printed over keeps its mode.
TEST(GfxPrinting, PrintedFilesFollowTheUmaskAndKeepAnExistingMode) {
    PrintFolder dir;
    auto print = [](const std::string& path) {
        plat::gfx::PrintSetup setup;
        setup.outputPath = path;
        HDC dc = plat::gfx::createPrinterDC(setup);
        // A failing ASSERT_GT returns from the lambda only, which is possible because the lambda
        // returns nothing.
        ASSERT_GT(StartDoc(dc, nullptr), 0);
        StartPage(dc);
        drawPage(dc, 1);
        EndPage(dc);
        EXPECT_GT(EndDoc(dc), 0);
        DeleteDC(dc);
    };
    // Gives 0 for a file that is missing, which matches none of the expected modes.
    auto modeOf = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777u) : 0u;
    };
    const mode_t before = ::umask(022);
    print(dir.path + "/shared.pdf");
    EXPECT_EQ(0644u, modeOf(dir.path + "/shared.pdf"));
    ::umask(077);
    print(dir.path + "/private.pdf");
    EXPECT_EQ(0600u, modeOf(dir.path + "/private.pdf"));
    ASSERT_EQ(0, ::chmod((dir.path + "/shared.pdf").c_str(), 0640));
    // The umask is still 077 here, which would give a new file 0600, so 0640 can only come from
    // the file being replaced.
    print(dir.path + "/shared.pdf");
    EXPECT_EQ(0640u, modeOf(dir.path + "/shared.pdf"));
    ::umask(before);
}
