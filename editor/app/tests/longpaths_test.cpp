// Designs whose paths are as long as Linux allows: a file name of 255 bytes in a folder deep
// enough that the whole path passes the 260 characters of the other platform's limit. File > Open
// reads such a design, File > Save writes it back and File > Save As writes a copy under another
// such name, which opens again with what was saved.
#include <filesystem>
#include <string>

#include "editor/app/appids.h"
#include "editor/app/tests/apprun.h"
#include "editor/commandframe/commandids.h"
#include "editor/document/schematic.h"

namespace {

class LongPaths : public AppRunTest {
protected:
    // A folder under the sandbox whose path is at least `length` bytes, made of names of 100 bytes.
    std::string deepFolder(std::size_t length) {
        std::string folder = sandbox.path();
        while (folder.size() < length) folder += "/" + std::string(100, 'd');
        std::filesystem::create_directories(folder);
        return folder;
    }
    // A name of exactly 255 bytes ending in the extension.
    static std::string longName(char fill, const std::string& extension) {
        return std::string(255 - extension.size(), fill) + extension;
    }
};

TEST_F(LongPaths, ADesignWithA255ByteNameInADeepFolderOpensSavesAndSavesAs) {
    const std::string folder = deepFolder(400);
    const std::string design = folder + "/" + longName('a', ".sch");
    std::filesystem::copy_file(fixture("sim/rc.sch"), design);
    std::filesystem::copy_file(fixture("sim/rc.slb"), folder + "/rc.slb");
    ASSERT_GT(design.size(), 600u);
    ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n")}));

    responder->onFileDialog(design);
    ASSERT_TRUE(app->frame()->routeCommand(ID_FILE_OPEN_SCHEMATIC));
    ASSERT_NE(app->currentDesign(), nullptr);
    ASSERT_EQ(app->currentDesign()->filePath(), design);

    // Saved in place, then saved as a copy under another 255-byte name beside it.
    const auto before = std::filesystem::last_write_time(design);
    app->currentDesign()->setModifiedFlag(1);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::fileSave));
    EXPECT_NE(std::filesystem::last_write_time(design), before);
    const std::string copy = folder + "/" + longName('b', ".sch");
    responder->onFileDialog(copy);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::fileSaveAs));
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(app->currentDesign()->filePath(), copy);
    stop();

    // The copy opens again in a new run of the program, its parts as they were.
    ASSERT_TRUE(start({"-i", sandbox / "fixture.ini"}));
    responder->onFileDialog(copy);
    ASSERT_TRUE(app->frame()->routeCommand(ID_FILE_OPEN_SCHEMATIC));
    ASSERT_NE(app->currentDesign(), nullptr);
    EXPECT_EQ(app->currentDesign()->filePath(), copy);
    EXPECT_EQ(sandbox.read(copy.substr(sandbox.path().size() + 1)).find("R1"),
              sandbox.read(design.substr(sandbox.path().size() + 1)).find("R1"));
    EXPECT_TRUE(responder->boxes().empty()) << responder->boxes().front().text;
}

}  // namespace
