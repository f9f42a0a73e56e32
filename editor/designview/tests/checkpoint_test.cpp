// The checkpoint dialog's callback into the editor (commands 1-6 against a fake editor), its text
// buffers, the working folder, the command's enabling, and the checkpoint options in the settings
// file; saving a design (a failed save keeps the pages marked) and the frame numbers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/designview/file/checkpointcmd.h"
#include "editor/designview/designsave.h"
#include "editor/document/schematiclist.h"
#include "editor/designview/testing/windowtest.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/window/edstate.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/page.h"
#include "platform/base/profile.h"
#include "platform/base/system.h"

namespace {

// The editor as the callback sees it: the open-design list of the test, windows and documents
// as flags, and a record of what was asked.
class fakeEditor : public checkpointEditor {
public:
    // The callback looks designs up in this list, so what it holds decides whether a path counts
    // as open.
    schematicListMgr& designs() override { return list; }
    void activateWindowOf(schematic* d) override { log.push_back("activate " + d->filePath()); }
    // The request is logged before the outcome is decided, so a failing open still leaves a trace.
    // With openWorks false the result is 1 and the list stays as it was; otherwise the design goes
    // into both list and opened, and TearDown releases it from there.
    int openInWindow(const std::string& path) override {
        log.push_back("open " + path);
        if (!openWorks) return 1;
        schematic* d = nullptr;
        list.openSchematic(path, nullptr, nullptr, nullptr, &d, 0);
        opened.push_back(d);
        return 0;
    }
    // The flag answers for whichever design is asked about, so a test can report a changed view
    // without touching the design itself.
    int hasModifiedView(schematic*) override { return modifiedView; }
    int hasWindow(schematic*) override { return window; }
    // Returns nothing, like a document that may decline to close: a refusal shows in the design
    // still being in list. A design missing from opened is logged and otherwise left alone.
    void closeDocument(schematic* d) override {
        log.push_back("close " + d->filePath());
        if (!refuseClose) {
            for (auto it = opened.begin(); it != opened.end(); ++it) {
                if (*it == d) {
                    schematic* gone = d;
                    list.release(gone);
                    // erase invalidates the iterator, hence the break straight after it.
                    opened.erase(it);
                    break;
                }
            }
        }
    }
    // Writes no file; the test picks the answer through saveResult, and the log shows whether a
    // save was asked for.
    int saveDesign(schematic* d) override {
        log.push_back("save " + d->filePath());
        return saveResult;
    }
    std::string settingsFile() override { return settings; }

    schematicListMgr list;
    // Designs opened through openInWindow and not closed yet. A test that opens one directly
    // through list has to release it itself.
    std::vector<schematic*> opened;
    std::vector<std::string> log;
    std::string settings;
    bool openWorks = true, refuseClose = false;
    int modifiedView = 0, window = 1, saveResult = 0;
};

// Installs the fake as the callback's editor around each test, with a settings file of its own.
// The installed pointer and the remembered options outlive a test, so both are reset in TearDown.
class Checkpoint : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        fixture("designs/a.sch");
        fixture("designs/parts.slb");
        // The TEXTEDITCMD value is the text that command 5 is expected to return, and the path of
        // this file is the answer to command 6.
        editor.settings = sandbox.file("kelbor.ini", "[Kelbor]\nTEXTEDITCMD=mytexteditor --wait\n");
        setCheckpointEditor(&editor);
        forgetCheckpointOptions();
    }
    void TearDown() override {
        // Designs a test left open are released while the base class's set-up still stands.
        for (schematic* d : editor.opened) editor.list.release(d);
        setCheckpointEditor(nullptr);
        forgetCheckpointOptions();
        WindowTest::TearDown();
    }
    // Passes no buffer, which suits the commands that answer with a code alone; the text commands
    // 5 and 6 are called directly with one.
    int call(const std::string& path, int command) {
        return checkpointEditorCallback(path.c_str(), command, nullptr, 0);
    }
    fakeEditor editor;
};

TEST_F(Checkpoint, CommandsOneToFourAnswerWithCodes) {
    const std::string a = sandbox / "a.sch";
    // Not open: state 0, close and save do nothing; show opens a window.
    EXPECT_EQ(call(a, 2), checkpointOk);
    EXPECT_EQ(call(a, 3), checkpointOk);
    EXPECT_EQ(call(a, 4), checkpointOk);
    EXPECT_EQ(call(a, 1), checkpointOk);
    // One entry after four calls also proves that the state, close and save commands before it
    // never reached the editor.
    EXPECT_EQ(editor.log, std::vector<std::string>{"open " + a});
    // Open now: show brings it forward.
    EXPECT_EQ(call(a, 1), checkpointOk);
    EXPECT_EQ(editor.log.back(), "activate " + a);
    // State: unchanged, a modified view, a design needing a save.
    EXPECT_EQ(call(a, 2), checkpointUnchanged);
    editor.modifiedView = 1;
    EXPECT_EQ(call(a, 2), checkpointModified);
    // Cleared first, so that the next answer can come from the design's own mark and not from the
    // view.
    editor.modifiedView = 0;
    editor.opened.front()->markNeedsSave();
    EXPECT_EQ(call(a, 2), checkpointModified);
    // Save: 0, or 5 when it fails; nothing without a window.
    EXPECT_EQ(call(a, 4), checkpointOk);
    // Any non-zero result would do: the callback answers with its own code, not with this number.
    editor.saveResult = 2804;
    EXPECT_EQ(call(a, 4), checkpointSaveFailed);
    // saveResult still stands for a failure here, so an answer of checkpointOk, with the log no
    // longer, means that no save was tried.
    editor.window = 0;
    const std::size_t before = editor.log.size();
    EXPECT_EQ(call(a, 4), checkpointOk);
    EXPECT_EQ(editor.log.size(), before);
    // Commands outside 1-6.
    EXPECT_EQ(call(a, 0), 0);
    EXPECT_EQ(call(a, 7), 0);
}

TEST_F(Checkpoint, CloseKeepsTheWorkingFolderAndSaysWhenRefused) {
    const std::string a = sandbox / "a.sch";
    ASSERT_EQ(call(a, 1), checkpointOk);
    // Taken after the open, so the comparisons below measure what closing does to the folder,
    // first refused and then carried out.
    const std::string folder = plat::currentFolder();
    editor.refuseClose = true;
    EXPECT_EQ(call(a, 3), checkpointCloseRefused);
    EXPECT_EQ(plat::currentFolder(), folder);
    editor.refuseClose = false;
    EXPECT_EQ(call(a, 3), checkpointOk);
    EXPECT_EQ(plat::currentFolder(), folder);
    EXPECT_EQ(editor.list.count(), 0);
}

TEST_F(Checkpoint, AnOpenThatFailsAnswers2) {
    editor.openWorks = false;
    EXPECT_EQ(call(sandbox / "a.sch", 1), checkpointOpenFailed);
}

// The size counts the terminating zero: "mytexteditor --wait" into 6 bytes gives the five
// characters "mytex", and into 1 byte just the terminator.
TEST_F(Checkpoint, TextsFitTheBufferTheyAreGiven) {
    struct row {
        int command;
        unsigned size;
        std::string expected;
    };
    const std::string settings = editor.settings;
    const row rows[] = {
        {5, 64, "mytexteditor --wait"}, {5, 6, "mytex"}, {5, 1, ""}, {6, 4096, settings}, {6, 8, settings.substr(0, 7)},
    };
    for (const row& r : rows) {
        // Filled with '#' and 16 characters longer than the size passed on. The tail must come
        // back unchanged, and a missing terminator would let '#' characters show up in the string
        // comparison.
        std::string buffer(r.size + 16, '#');
        EXPECT_EQ(checkpointEditorCallback("", r.command, buffer.data(), r.size), 0);
        EXPECT_STREQ(buffer.c_str(), r.expected.c_str()) << r.command << " into " << r.size;
        EXPECT_EQ(buffer.substr(r.size), std::string(16, '#')) << "written past the buffer";
    }
    // No buffer, or none of any size: nothing is written and the answer is 0.
    char untouched[4] = {'x', 'x', 'x', 0};
    EXPECT_EQ(checkpointEditorCallback(nullptr, 5, nullptr, 100), 0);
    EXPECT_EQ(checkpointEditorCallback(nullptr, 6, untouched, 0), 0);
    EXPECT_STREQ(untouched, "xxx");
}

TEST_F(Checkpoint, TheCommandNeedsADesignWithAFile) {
    std::vector<std::string> ran;
    // The runner stands in for the dialog and records the path it is given. It refers to the local
    // vector, so it has to be taken out before the test returns.
    setCheckpointDialogRunner([&](const std::string& path) { ran.push_back(path); });
    schematic untitled;
    EXPECT_EQ(checkpointDesignPath(nullptr), "");
    EXPECT_EQ(runCheckpointDialog(&untitled), 0);
    schematic* a = nullptr;
    ASSERT_EQ(editor.list.openSchematic(sandbox / "a.sch", nullptr, nullptr, nullptr, &a, 0), 0);
    EXPECT_EQ(runCheckpointDialog(a), 1);
    // A single entry shows that the untitled design was turned away before the runner was called.
    EXPECT_EQ(ran, std::vector<std::string>{sandbox / "a.sch"});
    editor.list.release(a);
    setCheckpointDialogRunner({});
}

// A plot option outside 1-3 reads as 3, tried with 7 and with 0. Values are kept after the first
// read, so a change made directly in the file is seen after forgetCheckpointOptions and not
// before.
TEST_F(Checkpoint, OptionsAreWrittenAndReadOnce) {
    const std::string ini = sandbox.file("options.ini", "[OSTLE CHECKPOINT]\nAutoLoad=1\nPlotOption=7\n");
    int autoLoad = -1, plot = -1;
    readCheckpointOptions(ini, &autoLoad, &plot);
    EXPECT_EQ(autoLoad, 1);
    EXPECT_EQ(plot, 3) << "outside 1-3";
    // Later calls answer from memory.
    WritePrivateProfileString("OSTLE CHECKPOINT", "PlotOption", "2", ini.c_str());
    readCheckpointOptions(ini, &autoLoad, &plot);
    EXPECT_EQ(plot, 3);
    forgetCheckpointOptions();
    readCheckpointOptions(ini, &autoLoad, &plot);
    EXPECT_EQ(plot, 2);
    WritePrivateProfileString("OSTLE CHECKPOINT", "PlotOption", "0", ini.c_str());
    forgetCheckpointOptions();
    readCheckpointOptions(ini, &autoLoad, &plot);
    EXPECT_EQ(plot, 3);

    writeCheckpointOptions(ini, 0, 1);
    // Read without forgetting first: writing has to replace the remembered values too, while the
    // check below looks at the file itself.
    readCheckpointOptions(ini, &autoLoad, &plot);
    EXPECT_EQ(autoLoad, 0);
    EXPECT_EQ(plot, 1);
    char text[16] = {};
    GetPrivateProfileString("OSTLE CHECKPOINT", "PlotOption", "", text, sizeof text, ini.c_str());
    EXPECT_STREQ(text, "1");
}

using SaveDesign = Checkpoint;

TEST_F(SaveDesign, AFailedSaveLeavesThePagesMarked) {
    // A global setting that outlasts the test, so it is emptied again at the end.
    cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
    schematic* a = nullptr;
    ASSERT_EQ(editor.list.openSchematic(sandbox / "a.sch", nullptr, nullptr, nullptr, &a, 0), 0);
    page* pg = nullptr;
    ASSERT_EQ(a->loadPage(1, &pg), 0);
    // Page and design carry separate marks; both are set here, and both must survive the failed
    // save and be cleared by the good one.
    pg->state |= PAGE_MODIFIED;
    a->touch();
    const int state = pg->state;
    // A read-only file is what makes the first save fail; write permission is given back before
    // the second attempt.
    ASSERT_EQ(::chmod((sandbox / "a.sch").c_str(), 0444), 0);
    EXPECT_NE(saveDesignFile(*a, nullptr, 1), 0);
    EXPECT_EQ(pg->state, state);
    EXPECT_TRUE(a->needsSave());
    ::chmod((sandbox / "a.sch").c_str(), 0644);
    std::vector<std::string> shown;
    EXPECT_EQ(saveDesignFile(*a, nullptr, 1, {}, [&](const std::string& t) { shown.push_back(t); }), 0);
    EXPECT_FALSE(pg->state & PAGE_MODIFIED);
    EXPECT_FALSE(a->needsSave());
    EXPECT_EQ(shown, (std::vector<std::string>{"Saving schematic...", "Schematic saved."}));
    editor.list.release(a);
    cfg_BACKUP.fromString("");

    // An untitled design asks for a name; none is 2669.
    schematic untitled;
    EXPECT_EQ(saveDesignFile(untitled, nullptr, 0, [] { return std::string(); }), msgCancelledByUser);
}

// The change is spread over two designs: the page mark sits in the child, the need to save in the
// root. Declining must leave the child's file and its page mark as they were.
TEST_F(SaveDesign, DecliningToSaveTheSubDesignsSavesNothing) {
    cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
    fixture("designs/b.sch");
    schematic* root = nullptr;
    schematic* child = nullptr;
    ASSERT_EQ(editor.list.openSchematic(sandbox / "b.sch", nullptr, nullptr, nullptr, &root, 0), 0);
    ASSERT_EQ(editor.list.openSchematic(sandbox / "a.sch", root, "1;1:", nullptr, &child, 0), 0);
    child->touch();  // a child's edits mark the root, where the change state lives
    page* pg = nullptr;
    ASSERT_EQ(child->loadPage(1, &pg), 0);
    pg->state |= PAGE_MODIFIED;
    const std::string before = sandbox.read("a.sch");
    std::vector<int> asked;
    hierarchySaveHost host;
    host.ask = [&](int m) {
        asked.push_back(m);
        return false;
    };
    EXPECT_EQ(saveBelow(editor.list, *root, 1, 0, host), msgCancelledByUser);
    // Exactly one question was put, and the refusal ended the save there.
    EXPECT_EQ(asked, std::vector<int>{msgSaveSubDesignsFirst});
    EXPECT_EQ(sandbox.read("a.sch"), before);
    EXPECT_TRUE(pg->state & PAGE_MODIFIED);
    // Confirmed: the child and then the root are saved.
    host.ask = [&](int m) {
        asked.push_back(m);
        return true;
    };
    EXPECT_EQ(saveHierarchy(editor.list, *root, *child, 1, 0, host), 0);
    // The closing message goes through the same ask function as the questions, so it is the last
    // one recorded.
    EXPECT_EQ(asked.back(), msgAllChangesSaved);
    EXPECT_FALSE(pg->state & PAGE_MODIFIED);
    EXPECT_FALSE(root->needsSave());
    // The child goes before the root it was opened under, which holds its change state.
    editor.list.release(child);
    editor.list.release(root);
    cfg_BACKUP.fromString("");
}

// A page shown in several windows has them numbered from 1 in list order, while a page with one
// window gets 0. For windows on pages 1, 2, 1, 3 that gives 1, 0, 2, 0. An answer of -1 leaves the
// numbering to the framework.
TEST(FrameNumbers, WindowsAreCountedPerPage) {
    struct row {
        int pages;
        // The page each window shows, with 0 for a window of another kind; numbers holds the
        // expected answers in the same order.
        std::vector<int> windows;
        std::vector<int> numbers;
    };
    const row rows[] = {
        {3, {1, 2, 1, 3}, {1, 0, 2, 0}},  // three pages, four windows, two on page 1
        {3, {1, 2, 3}, {0, 0, 0}},
        {3, {2, 0, 2}, {1, -1, 2}},  // a window of another kind keeps its own numbering
        {1, {1, 1}, {-1, -1}},       // one page: the framework's numbering
        {2, {0, 0}, {0, 0}},         // none numbered
    };
    for (const row& r : rows) EXPECT_EQ(frameNumbers(r.pages, r.windows), r.numbers);
}

}  // namespace
