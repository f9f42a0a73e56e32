// The engine's operations over a real design: a two-level design (a top schematic of two pages
// with a hierarchical part and a block, the part's own schematic below it) and the symbol library
// both use, written from the file formats. Every file an operation writes must open in the
// editor's document whole: every page read without a message, and the page index pointing at
// each page's bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/genericlib.h"
#include "editor/libraries/liblist.h"
#include "editor/model/testing/capture.h"
#include "testsupport/sandbox.h"
#include "workspace/engine/checkpoint.h"
#include "workspace/engine/library.h"
#include "workspace/engine/workspace.h"

namespace fs = std::filesystem;

namespace {

using Status = DME_callBackStatus;

// Answers every question with Okay, a file already there with Overwrite.
struct overwritingClient : callBack {
    std::vector<std::string> problems;
    void notify(callBackRecord& r) override {
        r.answer = Status::Okay;
        if (r.action.value() == DME_callBackAction::FileExistsAtDestination) r.answer = Status::Overwrite;
        if (r.action.value() == DME_callBackAction::CannotWriteFile ||
            r.action.value() == DME_callBackAction::ErrorWritingFile ||
            r.action.value() == DME_callBackAction::ErrorReadingFile)
            problems.push_back(std::string(r.action.getFileString()) + " " + (r.fileName ? r.fileName : ""));
    }
};

class EngineDesigns : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        fs::copy(std::string(SUITE_TEST_FIXTURES) + "/hier/design", sandbox / "ws", fs::copy_options::recursive);
    }
    void TearDown() override {
        theSymbolLibraries().clear();
        thePackageLibraries().clear();
        zfilePool::destroyAll();
        SandboxTest::TearDown();
    }
    std::unique_ptr<workspace> open(const std::string& path) {
        DME_Status status;
        return std::unique_ptr<workspace>(CreateWorkspace(status, path.c_str()));
    }
    std::unique_ptr<workspace> selectingTop(const std::string& folder) {
        auto ws = open(folder);
        ws->deselectAll();
        ws->findItemByPath("top.sch")->select();
        return ws;
    }
    copyOptions options{DME_localizeEnum::IncludeLocal, false, false};
};

// Opens a design file in the document, reads every page and checks its index; the messages of
// the whole read are given back (none is expected).
void expectReadsWhole(const std::string& path, int pages) {
    SCOPED_TRACE(path);
    const std::string bytes = testsupport::readFile(path);
    ASSERT_FALSE(bytes.empty());
    modeltest::reportCapture capture;
    {
        schematic design;
        ASSERT_EQ(0, design.read(path.c_str()));
        ASSERT_EQ(pages, design.pageCount());
        for (int n = 1; n <= pages; ++n) {
            page* pg = nullptr;
            EXPECT_EQ(0, design.loadPage(n, &pg)) << "page " << n;
            ASSERT_NE(nullptr, pg);
        }
        // Each index entry spans exactly its page block: from its "*page" line to the next one or
        // the end of the file.
        for (const auto& r : design.pageLocations) {
            const auto at = static_cast<std::size_t>(r->offset);
            ASSERT_LE(at, bytes.size());
            EXPECT_EQ(0, bytes.compare(at, 6, "*page ")) << "page " << r->number;
            EXPECT_EQ(r->number, std::atoi(bytes.c_str() + at + 6));
            const std::size_t next = bytes.find("\n*page ", at);
            EXPECT_EQ(next == std::string::npos ? bytes.size() : next + 1, at + static_cast<std::size_t>(r->length));
        }
    }
    std::string all;
    for (const std::string& m : capture.messages) all += m + "\n";
    EXPECT_TRUE(capture.messages.empty()) << all;
}

void expectDesignWhole(const std::string& folder) {
    expectReadsWhole(folder + "/top.sch", 2);
    expectReadsWhole(folder + "/amp.sch", 1);
    EXPECT_TRUE(fs::exists(folder + "/parts.slb"));
}

TEST_F(EngineDesigns, TheFixtureItselfReadsWhole) { expectDesignWhole(sandbox / "ws"); }

TEST_F(EngineDesigns, CopyAndMoveWriteDesignsThatReadWhole) {
    {
        auto ws = selectingTop(sandbox / "ws");
        overwritingClient client;
        ws->copySelected(&client, (sandbox / "copied").c_str(), &options);
        EXPECT_TRUE(client.problems.empty()) << client.problems.front();
    }
    expectDesignWhole(sandbox / "copied");
    {
        auto ws = selectingTop(sandbox / "copied");
        overwritingClient client;
        ws->moveSelected(&client, (sandbox / "moved/deeper").c_str(), &options);
        EXPECT_TRUE(client.problems.empty()) << client.problems.front();
    }
    EXPECT_FALSE(fs::exists(sandbox / "copied/top.sch"));
    expectDesignWhole(sandbox / "moved/deeper");
}

TEST_F(EngineDesigns, ArchiveAndRestoreWriteDesignsThatReadWhole) {
    const std::string archivePath = sandbox / "design.arc";
    {
        auto ws = selectingTop(sandbox / "ws");
        overwritingClient client;
        ws->archiveSelected(&client, archivePath.c_str(), &options);
        EXPECT_TRUE(client.problems.empty()) << client.problems.front();
    }
    auto target = open(sandbox / "restored");
    overwritingClient client;
    target->restoreArchive(&client, archivePath.c_str(), &options);
    EXPECT_TRUE(client.problems.empty()) << client.problems.front();
    expectDesignWhole(sandbox / "restored");
}

TEST_F(EngineDesigns, CheckpointsTakenAndRestoredReadWhole) {
    const std::string design = sandbox / "ws/top.sch";
    {
        auto ws = selectingTop(sandbox / "ws");
        CheckPoint taken;
        overwritingClient client;
        ASSERT_EQ(0, taken.create(design.c_str(), ws.get(), &client, &options));
    }
    const std::string folder = sandbox / "ws/top/chkpoint.001";
    expectDesignWhole(folder);

    // The working design is overwritten by the checkpoint's copy.
    fs::remove(sandbox / "ws/top.sch");
    fs::remove(sandbox / "ws/amp.sch");
    {
        auto inCheckpoint = selectingTop(folder);
        CheckPoint back;
        overwritingClient client;
        ASSERT_EQ(0, back.restore(folder.c_str(), inCheckpoint.get(), &client, &options));
    }
    expectDesignWhole(sandbox / "ws");
}

}  // namespace

namespace {

// The board starter design as the editor saved it (its change records stand before the first
// page), with the installation's libraries in a folder of the sandbox the settings file names.
class EngineLocalizedCopy : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        installed = sandbox.folder("install/lib");
        const std::string shipped = std::string(SUITE_BIN_DIR) + "/../share/kelbor/lib";
        for (const char* library : {"analog", "digital", "board"})
            for (const char* extension : {".slb", ".plb"})
                fs::copy_file(shipped + "/" + library + extension, installed + "/" + library + extension);
        const std::string ini = sandbox.file("Kelbor.ini", "[KELBOR]\nLIBPATH=\"" + installed + "\"\n");
        sandbox.setEnv("KELBORINIPATH", ini);
        SetIniFileContext(ini.c_str(), nullptr);
        fs::create_directories(sandbox / "board");
        fs::copy_file(std::string(SUITE_TEST_FIXTURES) + "/starter/starter.sch", sandbox / "board/starter.sch");
    }
    void TearDown() override {
        RemoveIniFileContext();
        theSymbolLibraries().clear();
        thePackageLibraries().clear();
        zfilePool::destroyAll();
        SandboxTest::TearDown();
    }
    std::string installed;
};

// The names of the "@libraries" section of a design's text, one a line.
std::vector<std::string> libraryLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = text.find("\n@libraries\n");
    if (at == std::string::npos) return lines;
    at += 12;
    while (at < text.size() && text[at] != '@') {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

}  // namespace

// Copied with every dependency and its libraries localized, the editor's own design takes along a
// library of the parts it places for each library it names, names each from its own folder, and
// opens in the editor with every part found when the copy has moved and the installation is gone.
TEST_F(EngineLocalizedCopy, AnEditorSavedDesignCopiedWithLocalizedLibrariesOpensAfterTheCopyMoved) {
    {
        DME_Status status;
        std::unique_ptr<workspace> ws(OpenWorkspace(status, (sandbox / "board").c_str()));
        ASSERT_NE(ws, nullptr);
        ws->deselectAll();
        ws->findItemByPath("starter.sch")->select();
        overwritingClient client;
        copyOptions all{DME_localizeEnum::LocalizeAll, false, false};
        ws->copySelected(&client, (sandbox / "copy").c_str(), &all);
        EXPECT_TRUE(client.problems.empty()) << client.problems.front();
    }
    const std::vector<std::string> lines = libraryLines(sandbox.read("copy/starter.sch"));
    ASSERT_EQ(lines.size(), 3u) << sandbox.read("copy/starter.sch");
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.rfind("\"sys_libs/", 0), 0u);  // named from the design's folder
    }
    // Each localized library holds what the design places of it, and nothing else.
    const std::map<std::string, std::vector<std::string>> placed = {
        {"analog.slb", {"R"}}, {"digital.slb", {"74HC00", "74HC74"}}, {"board.slb", {"LED", "HDR1X5"}}};
    const std::string localized = sandbox / ("copy/sys_libs" + installed);
    for (const auto& [file, names] : placed) {
        SCOPED_TRACE(file);
        genericLib library;
        ASSERT_EQ(library.load(localized + "/" + file), 0);
        EXPECT_EQ(library.index().liveTotal(), static_cast<int>(names.size()));
        for (const std::string& name : names) EXPECT_NE(library.index().find(name.c_str()), nullptr) << name;
    }
    fs::remove_all(sandbox / "install");
    fs::rename(sandbox / "copy", sandbox / "moved");
    modeltest::reportCapture capture;
    schematic design;
    EXPECT_EQ(0, design.read((sandbox / "moved/starter.sch").c_str()));
    std::string missing;
    for (const std::string& m : design.missingLibraries) missing += m + " ";
    EXPECT_TRUE(design.missingLibraries.empty()) << missing;
    page* pg = nullptr;
    ASSERT_EQ(0, design.loadPage(1, &pg));
    std::string all;
    for (const std::string& m : capture.messages) all += m + "\n";
    EXPECT_TRUE(capture.messages.empty()) << all;
}
