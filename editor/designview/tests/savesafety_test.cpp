// File > Save in a design window when the file on disk is no longer what the window read: another
// program wrote over it (in place, or a new file put in its place), or another user's editor (a
// process of its own) saved it after this one did. Save asks first; Cancel leaves the other version on disk and the
// work in the window; OK writes the window's pages, the ones never shown included, as this window read them. And a save
// that could not back up the old file names the file that holds the work.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/designview/testing/designhost.h"
#include "editor/designview/testing/windowtest.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/page.h"
#include "editor/window/edstate.h"
#include "platform/base/atomicfile.h"
#include "platform/base/process.h"
#include "platform/base/system.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame.h"

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Where each text stands in the file: the page blocks in order, so a text's page is the number
// of "*page" lines before it.
int pageOfText(const std::string& file, const std::string& text) {
    const std::size_t at = file.find(text);
    if (at == std::string::npos) return 0;
    int n = 0;
    for (std::size_t p = file.find("\n*page "); p != std::string::npos && p < at; p = file.find("\n*page ", p + 1)) ++n;
    return n;
}

class SaveSafety : public WindowTest {
protected:
    void TearDown() override {
        host.reset();
        WindowTest::TearDown();
    }
    editDesignView* open(const std::string& path) {
        host = std::make_unique<designHost>(sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"));
        cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
        return host->open(path);
    }
    void command(UINT id) { host->frame()->routeCommand(id); }
    // An edit a user makes: everything on the shown page selected and deleted.
    void deleteEverythingShown() {
        command(cmd::editSelectAll);
        command(cmd::editDelete);
    }
    std::unique_ptr<designHost> host;
};

// What happens to the file while the window has it open.
struct writeOver {
    const char* what;
    bool savedHereFirst;  // this window saved the design once before the other writer came
    std::function<void(const std::string& path, const std::string& theirs)> write;
};

TEST_F(SaveSafety, ASaveOverAFileChangedOnDiskAsksAndKeepsThePagesThisWindowRead) {
    const writeOver cases[] = {
        {"another program writes over the file in place", false,
         [](const std::string& path, const std::string& theirs) {
             std::ofstream out(path, std::ios::binary | std::ios::trunc);
             out << theirs;
         }},
        {"another program puts a new file in its place", false,
         [](const std::string& path, const std::string& theirs) { ASSERT_EQ(0, plat::writeFileAtomic(path, theirs)); }},
        {"another user's editor saves the design after this one did", true,
         [](const std::string& path, const std::string&) {
             // The other editor is a process of its own that reads the design, changes its title
             // and saves it once.
             plat::Process other;
             plat::StartOptions o;
             o.arguments = {std::string(SUITE_BIN_DIR) + "/document_savepeer", path, "1"};
             ASSERT_EQ(0, other.start(o));
             int code = -1;
             ASSERT_TRUE(other.waitForExit(120000, &code));
             ASSERT_EQ(0, code);
             ASSERT_NE(std::string::npos, readAll(path).find("TITLE=first"));
         }},
    };
    for (const writeOver& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = fixture("designs/three.sch");
        const std::string mine = readAll(path);
        // Their design: the same shape, other texts (every page block where this one's is).
        const std::string theirs = replaced(replaced(mine, "PAGE", "THEIR"), "TITLE=Three", "TITLE=Their");
        const std::size_t shown = responder->boxes().size();
        auto boxes = [&] { return responder->boxes().size() - shown; };
        editDesignView* view = open(path);
        ASSERT_NE(view, nullptr);
        if (c.savedHereFirst) {
            deleteEverythingShown();
            command(ID_FILE_SAVE);
            ASSERT_EQ(0u, boxes()) << "nothing changed the file before this save";
            ASSERT_EQ(0, pageOfText(readAll(path), "PAGE ONE TEXT")) << "page 1 is empty now";
        }
        c.write(path, theirs);
        const std::string onDisk = readAll(path);

        command(cmd::navigateNextPage);
        ASSERT_EQ(2, view->editState()->pageNumber);
        deleteEverythingShown();

        // Cancel: the other version stays on disk, the window keeps its unsaved work.
        responder->onMessageBox(IDCANCEL, "was changed on disk");
        command(ID_FILE_SAVE);
        ASSERT_EQ(1u, boxes());
        EXPECT_NE(std::string::npos, responder->boxes().back().text.find(path)) << responder->boxes().back().text;
        EXPECT_EQ(onDisk, readAll(path));
        EXPECT_TRUE(view->editState()->design->needsSave() || (view->editState()->pg->state & PAGE_MODIFIED) != 0);

        // OK: this window's design goes over it, page 1 and 3 as this window read them.
        responder->onMessageBox(IDOK, "was changed on disk");
        command(ID_FILE_SAVE);
        ASSERT_EQ(2u, boxes());
        const std::string saved = readAll(path);
        EXPECT_EQ(0, pageOfText(saved, "THEIR")) << saved;
        EXPECT_EQ(c.savedHereFirst ? 0 : 1, pageOfText(saved, "PAGE ONE TEXT")) << saved;
        EXPECT_EQ(0, pageOfText(saved, "PAGE TWO TEXT")) << "the page edited here";
        EXPECT_EQ(3, pageOfText(saved, "PAGE THREE TEXT")) << "the page never shown, as read";
        EXPECT_NE(std::string::npos, saved.find("TITLE=Three"));

        // A fresh read of the saved file finds every page where its index says.
        {
            schematic fresh;
            ASSERT_EQ(0, fresh.read(path.c_str()));
            ASSERT_EQ(3, fresh.pageCount());
            for (int n = 1; n <= 3; ++n) {
                page* pg = nullptr;
                EXPECT_EQ(0, fresh.loadPage(n, &pg)) << n;
            }
        }
        // And the next save, with nothing written over the file since, asks nothing.
        deleteEverythingShown();
        command(ID_FILE_SAVE);
        EXPECT_EQ(2u, boxes());
        host.reset();
    }
}

// The backup folder cannot be used: the design goes into a new file beside it, and the box names
// that file (the design's own file is as it was).
TEST_F(SaveSafety, ASaveWhoseBackupFailedNamesTheFileThatHoldsTheWork) {
    const std::string path = fixture("designs/three.sch");
    const std::string before = readAll(path);
    editDesignView* view = open(path);
    ASSERT_NE(view, nullptr);
    // Neither the configured backup folder nor BACKUP in the working folder can be one.
    cfg_BACKUP.fromString(sandbox.file("notafolder", "x").c_str());
    // (The window works in its design's folder; the test began in the sandbox's temporary one.)
    sandbox.file("BACKUP", "x");
    sandbox.file("tmp/BACKUP", "x");
    deleteEverythingShown();
    responder->onMessageBox(IDOK, "");
    command(ID_FILE_SAVE);
    ASSERT_EQ(1u, responder->boxes().size());
    const std::string text = responder->boxes()[0].text;
    EXPECT_EQ(before, readAll(path)) << "the design's file is kept";
    const std::size_t at = text.rfind(sandbox.path());
    ASSERT_NE(std::string::npos, at) << text;
    const std::string named = text.substr(at);
    EXPECT_NE(path, named) << text;
    const std::string copy = readAll(named);
    EXPECT_EQ(0, pageOfText(copy, "PAGE ONE TEXT")) << "the box names the file with the work: " << named;
    EXPECT_EQ(3, pageOfText(copy, "PAGE THREE TEXT"));
    std::filesystem::remove(named);
}

// Another program removed the design's file while the window had it open: Save writes the design
// to its name (there was nothing to back up), asks and blames nothing, and the window is no
// longer modified.
TEST_F(SaveSafety, ASaveOfADesignRemovedFromDiskWritesItToItsName) {
    const std::string path = fixture("designs/three.sch");
    editDesignView* view = open(path);
    ASSERT_NE(view, nullptr);
    deleteEverythingShown();
    ASSERT_TRUE(view->editState()->design->needsSave() || (view->editState()->pg->state & PAGE_MODIFIED) != 0);
    ASSERT_EQ(0, ::unlink(path.c_str()));
    command(ID_FILE_SAVE);
    for (const auto& box : responder->boxes()) ADD_FAILURE() << "a box: " << box.text;
    const std::string saved = readAll(path);
    EXPECT_EQ(0, pageOfText(saved, "PAGE ONE TEXT")) << "the page edited here: " << saved;
    EXPECT_EQ(2, pageOfText(saved, "PAGE TWO TEXT")) << saved;
    EXPECT_EQ(3, pageOfText(saved, "PAGE THREE TEXT")) << saved;
    EXPECT_FALSE(view->editState()->design->needsSave());
    EXPECT_EQ(0, view->editState()->pg->state & PAGE_MODIFIED);
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find("sch - ")) << entry.path();
}

// A BACKUP beside the design that is a link to a folder elsewhere: the backup is not written
// through it (what the folder holds stays as it was, nothing new appears there); the design is
// kept whole and the box names the file that holds the work.
TEST_F(SaveSafety, ABackupFolderThatIsALinkIsNotWrittenThrough) {
    const std::string path = fixture("designs/three.sch");
    const std::string outside = sandbox.folder("outside");
    sandbox.file("outside/three.sch", "kept\n");
    editDesignView* view = open(path);
    ASSERT_NE(view, nullptr);
    cfg_BACKUP.fromString("");
    const std::string backup = plat::currentFolder() + "/BACKUP";
    ASSERT_EQ(0, ::symlink(outside.c_str(), backup.c_str()));
    deleteEverythingShown();
    responder->onMessageBox(IDOK, "");
    command(ID_FILE_SAVE);
    EXPECT_EQ("kept\n", readAll(outside + "/three.sch"));
    std::size_t inOutside = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(outside)) ++inOutside;
    EXPECT_EQ(1u, inOutside) << "nothing new was written through the link";
    ASSERT_EQ(1u, responder->boxes().size());
    const std::string text = responder->boxes()[0].text;
    const std::size_t at = text.rfind(sandbox.path());
    ASSERT_NE(std::string::npos, at) << text;
    const std::string named = text.substr(at);
    EXPECT_EQ(0, pageOfText(readAll(named), "PAGE ONE TEXT")) << "the box names the file with the work: " << named;
    std::filesystem::remove(named);
    ::unlink(backup.c_str());
}

}  // namespace
