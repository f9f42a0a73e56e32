// The suite's icons at 16, 32 and 48 pixels, the image lists made of them, and the desktop files
// the build installs with the programs: .desktop files the desktop's validator accepts, MIME types
// the MIME database takes in, an icon file for every icon they name.
#include "platform/base/process.h"
#include "platform/gfx/device.h"
#include "platform/ui/icons.h"
#include "platform/ui/tests/uitest.h"
#include "testsupport/tools.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

using uitest::UiTest;

namespace {

// Adds nothing of its own; the sandbox directory that the MIME test writes to comes from UiTest.
class IconTest : public UiTest {};

TEST_F(IconTest, EveryIconRendersAtTheThreeSizes) {
    // Collects whole pixel buffers. Two equal icons would fall together here and leave the set
    // smaller than the list of names.
    std::set<std::vector<std::uint8_t>> distinct;
    for (const std::string& name : ui::suiteIconNames()) {
        for (int size : {16, 32, 48}) {
            SCOPED_TRACE(name + " at " + std::to_string(size));
            const auto rgba = ui::suiteIconPixels(name, size);
            // Four bytes for each pixel, so 4096 at 32 by 32. This has to stop the test on
            // failure, since the loop below reads in steps of four without further checks.
            ASSERT_EQ(static_cast<std::size_t>(size * size * 4), rgba.size());
            std::size_t opaque = 0;
            std::set<std::uint32_t> colors;
            for (std::size_t i = 0; i < rgba.size(); i += 4) {
                // Only fully transparent pixels are left out; a partly transparent edge pixel
                // counts as covered.
                if (rgba[i + 3] == 0) continue;
                ++opaque;
                // Packs red, green and blue into one number without alpha, so one colour at
                // different opacities counts once.
                colors.insert(static_cast<std::uint32_t>(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]));
            }
            // A shape that covers a good part of the square, in more than one colour, with the
            // corner left clear.
            EXPECT_GT(opaque, static_cast<std::size_t>(size * size / 3));
            EXPECT_GE(colors.size(), 2u);
            EXPECT_EQ(0, rgba[3]);
            // One size is enough, and adding the others would put three entries per icon into the
            // set and break the count below.
            if (size == 32) distinct.insert(rgba);
        }
    }
    EXPECT_EQ(ui::suiteIconNames().size(), distinct.size());  // no two icons alike
    EXPECT_TRUE(ui::suiteIconPixels("program-nosuch", 32).empty());
    // An unknown name and a size other than the three both give an empty result; nothing is scaled
    // to fit.
    EXPECT_TRUE(ui::suiteIconPixels("program-draftwell", 24).empty());
    EXPECT_EQ(0u, ui::drawSuiteIcon("file-schematic", 64));
}

TEST_F(IconTest, ImageListsOfTheIconsAndTheEngineIconNumbers) {
    for (int id : {102, 109, 114, 125, 127, 130, 134, 135, 137, 138, 142, 145}) {
        EXPECT_TRUE(ui::isSuiteIcon(ui::suiteIconForResource(id))) << id;
    }
    // A number without an icon of its own falls back to the default file icon, not to an empty
    // name.
    EXPECT_EQ("file-default", ui::suiteIconForResource(9999));
    // The images keep the order of the names, so index 1, drawn below, is "file-schematic".
    HIMAGELIST list = ui::suiteImageList({"folder", "file-schematic", "file-symbol"}, 16);
    ASSERT_NE(0u, list);
    EXPECT_EQ(3, ImageList_GetImageCount(list));
    HDC mem = plat::gfx::createMemoryDevice(16, 16, RGB(10, 20, 30));
    EXPECT_TRUE(ImageList_Draw(list, 1, mem, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(RGB(10, 20, 30), GetPixel(mem, 0, 0));  // around the page: the background shows
    EXPECT_NE(RGB(10, 20, 30), GetPixel(mem, 8, 8));
    DeleteDC(mem);
    ImageList_Destroy(list);
    // One unknown name fails the whole list, although "folder" exists. A shorter list would shift
    // the indexes of the images after the gap.
    EXPECT_EQ(0u, ui::suiteImageList({"folder", "nosuch"}, 16));
}

using testsupport::onPath;

// Runs a program, named by the first argument, and returns its exit code. The negative values lie
// outside the range of exit codes: -1 if it did not start, -2 if it was still running after 30
// seconds.
int run(std::vector<std::string> args) {
    plat::Process p;
    plat::StartOptions o;
    o.arguments = std::move(args);
    if (p.start(o) != 0) return -1;
    int code = -1;
    if (!p.waitForExit(30000, &code)) return -2;
    return code;
}

TEST_F(IconTest, DesktopFilesAreValidAndTheirIconsAreInstalled) {
    if (!onPath("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/deps.sh installs it)";
    const std::filesystem::path share = SUITE_SHARE_DIR;
    // Counted so that an empty directory cannot pass unnoticed. A program added to or taken from
    // the suite changes the expected number at the end.
    int desktopFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(share / "applications")) {
        if (entry.path().extension() != ".desktop") continue;
        ++desktopFiles;
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(0, run({"desktop-file-validate", entry.path().string()}));
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            // True only for lines that begin with the key. The five characters of "Icon=" are cut
            // off, and the rest names a PNG file that must exist in all three sizes.
            if (line.rfind("Icon=", 0) == 0) {
                for (const char* dims : {"16x16", "32x32", "48x48"}) {
                    EXPECT_TRUE(
                        std::filesystem::exists(share / "icons/hicolor" / dims / "apps" / (line.substr(5) + ".png")))
                        << dims;
                }
            }
        }
    }
    EXPECT_EQ(5, desktopFiles);
}

TEST_F(IconTest, TheMimeDatabaseTakesTheSuitesTypes) {
    if (!onPath("update-mime-database"))
        GTEST_SKIP() << "update-mime-database is not installed (scripts/deps.sh installs it)";
    const std::filesystem::path share = SUITE_SHARE_DIR;
    // The database tool writes its results into the directory it is given, so it works on a copy
    // in the sandbox and the share directory stays as it was.
    const std::filesystem::path mime = sandbox.path() + "/mime";
    std::filesystem::create_directories(mime / "packages");
    std::filesystem::copy_file(share / "mime/packages/kelbor-suite-mime.xml", mime / "packages/kelbor-suite-mime.xml");
    // The globs2 file read below is written by this run, so there is no point in going on if it
    // fails.
    ASSERT_EQ(0, run({"update-mime-database", mime.string()}));
    std::ifstream globs(mime / "globs2");
    std::stringstream all;
    all << globs.rdbuf();
    for (const char* type :
         {"schematic", "symbol-library", "package-library", "circuit", "netlist", "message-log", "archive"}) {
        const std::string name = std::string("application/vnd.kelbor.") + type;
        EXPECT_NE(std::string::npos, all.str().find(name)) << name;
        std::string icon = name;
        // Icon names cannot contain a slash, so the type's slash becomes a dash, as in text/plain
        // and text-plain.png.
        icon[icon.find('/')] = '-';
        EXPECT_TRUE(std::filesystem::exists(share / "icons/hicolor/48x48/mimetypes" / (icon + ".png"))) << icon;
    }
    // The types alone are not enough: a file name pattern must have reached the database too, or
    // files would not be matched to them.
    EXPECT_NE(std::string::npos, all.str().find("*.mvl"));
}

}  // namespace
