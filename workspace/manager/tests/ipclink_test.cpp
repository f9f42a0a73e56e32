#include "workspace/manager/ipclink.h"
#include "workspace/manager/mgrutil.h"

#include "testsupport/sandbox.h"
#include "workspace/manager/tests/fakebridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace mgr;

namespace {

std::string fixture(const std::string& name) { return std::string(SUITE_TEST_FIXTURES) + "/tools/" + name; }

}  // namespace

TEST(ManagerWords, WordsTakenWholeWhateverTheirLength) {
    FakeBridge bridge;
    EXPECT_EQ(foliantIpcCommandHandler("dsnmgr_wks_file_open /designs/amp/top.sch"), 0);
    EXPECT_EQ(foliantIpcCommandHandler("  DSNMGR_WKS_FILE_OPEN\t/designs/with blanks/b.SCH"), 0);
    EXPECT_EQ(bridge.opened, (std::vector<std::string>{"/designs/amp", "/designs/with blanks"}));

    // An argument with blanks and far beyond 260 characters reloads from that whole path.
    const std::string longPath = "/cfg/" + std::string(600, 'x') + " dir/Kelbor.ini";
    foliantIpcCommandHandler("DSNMGR_UPDATE_LIBPATH " + longPath);
    foliantIpcCommandHandler("DSNMGR_LIBPATH_CHANGE /cfg/other one.ini");
    EXPECT_EQ(bridge.settingsFiles, (std::vector<std::string>{longPath, "/cfg/other one.ini"}));

    // Nothing happens for: another extension, remote open refused, a close, an unknown word, a
    // word without its argument.
    bridge.opened.clear();
    bridge.settingsFiles.clear();
    foliantIpcCommandHandler("DSNMGR_WKS_FILE_OPEN /designs/lib.slb");
    foliantIpcCommandHandler("DSNMGR_WKS_FILE_CLOSE /designs/amp/top.sch");
    foliantIpcCommandHandler("SOMETHING_ELSE /designs/amp/top.sch");
    foliantIpcCommandHandler("DSNMGR_UPDATE_LIBPATH");
    foliantIpcCommandHandler("DSNMGR_UPDATE_LIBPATH   ");
    foliantIpcCommandHandler("");
    bridge.allowRemote = false;
    foliantIpcCommandHandler("DSNMGR_WKS_FILE_OPEN /designs/amp/top.sch");
    EXPECT_TRUE(bridge.opened.empty());
    EXPECT_TRUE(bridge.settingsFiles.empty());
}

TEST(ManagerWords, RecordTextIsReadWithinItsRecord) {
    ipcRecord r{};
    std::memset(r.text, 'a', sizeof r.text);  // no NUL at all: cut at the slot's end
    EXPECT_EQ(recordText(&r).size(), sizeof r.text);
    std::strcpy(r.text, "DSNMGR_WKS_FILE_CLOSE x");
    EXPECT_EQ(recordText(&r), "DSNMGR_WKS_FILE_CLOSE x");
    EXPECT_EQ(recordText(nullptr), "");
}

TEST(ManagerWords, LibraryNoticesGoToTheEditorThenTheBoardTool) {
    FakeBridge bridge;
    bridge.running = {{"Draftworks", 7}, {"Larkspan", 9}};
    notifyLibraryChange({"/lib/a.slb", "/lib/b c.slb"}, false);
    notifyLibraryChange({"/lib/a.slb"}, true);
    EXPECT_EQ(bridge.posts,
              (std::vector<std::string>{"7:LibraryChange \"/lib/a.slb\" \"/lib/b c.slb\"",
                                        "9:LibraryChange \"/lib/a.slb\" \"/lib/b c.slb\"",
                                        "7:LibraryDelete \"/lib/a.slb\"", "9:LibraryDelete \"/lib/a.slb\""}));
    bridge.posts.clear();
    bridge.running.erase("Larkspan");
    notifyLibraryChange({"/lib/a.slb"}, false);
    EXPECT_EQ(bridge.posts.size(), 1u);
}

TEST(ManagerTools, AvailabilityFromTheSettingsFile) {
    struct Case {
        const char* file;
        bool expected[kToolRows];
    };
    // Rows: editor, simulator, mixed-signal, board, synthesis, optimizer, model editor, viewer,
    // stimulus editor, text editor.
    const Case cases[] = {
        {"full.ini", {true, true, true, false, false, true, true, false, false, true}},
        {"mixed.ini", {false, false, true, false, false, false, false, false, false, false}},
        {"analog.ini", {false, false, false, false, false, false, false, false, false, false}},
        {"missing.ini", {false, false, false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        for (int row = 0; row < kToolRows; ++row)
            EXPECT_EQ(isToolAvailable(row, fixture(c.file)), c.expected[row]) << c.file << " row " << row;
    }
    EXPECT_FALSE(isToolAvailable(-1, fixture("full.ini")));
    EXPECT_FALSE(isToolAvailable(kToolRows, fixture("full.ini")));
    EXPECT_EQ(toolRowOfCommand(32841), 2);
    EXPECT_EQ(toolRowOfCommand(32801), -1);
}

TEST(ManagerTools, ArgumentVector) {
    const std::string file = "/designs/with blanks/-top.sch";
    struct Case {
        const char* key;
        const char* line;
        const std::string* file;
        const char* ini;
        std::vector<std::string> argv;
    };
    const Case cases[] = {
        // The configured -i pair gives way to the manager's settings file; further flags stay.
        {"DRAFTWORKSCMD",
         "\"/opt/k bin/draftwell\" -i /opt/own.ini -nosplash",
         &file,
         "/cfg/Kelbor.ini",
         {"/opt/k bin/draftwell", "-i", "/cfg/Kelbor.ini", "-nosplash", file}},
        {"PARTSCMD", "/opt/parts -Iown.ini -x", nullptr, " /cfg/k.ini ", {"/opt/parts", "-i", "/cfg/k.ini", "-x"}},
        {"PARTSCMD", "/opt/parts -i", nullptr, "", {"/opt/parts"}},
        // The text editor gets no settings file.
        {"TEXTEDITCMD", "/usr/bin/editor", &file, "/cfg/k.ini", {"/usr/bin/editor", file}},
        {"KELBORCMD", "/opt/kelbor \"-a b\"", nullptr, "/cfg/k.ini", {"/opt/kelbor", "-i", "/cfg/k.ini", "-a b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(toolArguments(c.key, c.line, c.file, c.ini), c.argv) << c.line;

    std::string program, arguments;
    ASSERT_TRUE(bridgeCommandLine({"/opt/k bin/draftwell", "-i", "/cfg/Kelbor.ini", file}, program, arguments));
    EXPECT_EQ(program, "\"/opt/k bin/draftwell\"");
    EXPECT_EQ(arguments, "-i /cfg/Kelbor.ini \"/designs/with blanks/-top.sch\"");
    // What the request cannot carry as one argument is not sent at all.
    EXPECT_FALSE(bridgeCommandLine({"/opt/tool", "/designs/a\"b.sch"}, program, arguments));
    EXPECT_FALSE(bridgeCommandLine({"/opt/tool", "/designs/a\nb.sch"}, program, arguments));
    EXPECT_FALSE(bridgeCommandLine({""}, program, arguments));
}

TEST(ManagerTools, OpenFileWithTool) {
    FakeBridge bridge;
    const std::string ini = fixture("full.ini");
    std::string app;
    DWORD id = 99;

    // Started through the bridge: the quoted program, the settings file, the file as one argument.
    bridge.running = {};
    EXPECT_EQ(openFileWithTool("DRAFTWORKSCMD", " /d/my design/top.sch ", ini, app, &id), toolDone);
    EXPECT_EQ(app, "\"/opt/kelbor/bin/draftwell\"");
    ASSERT_EQ(bridge.starts.size(), 1u);
    EXPECT_EQ(bridge.starts[0], "\"/opt/kelbor/bin/draftwell\" | -i " + ini + " -nosplash \"/d/my design/top.sch\"");
    EXPECT_TRUE(bridge.posts.empty());

    // A running editor is asked to open the file, and started again all the same.
    bridge.running = {{"Draftworks", 0x1234}};
    EXPECT_EQ(openFileWithTool("DRAFTWORKSCMD", "/d/top.sch", ini, app, &id), toolDone);
    EXPECT_EQ(id, 0x1234u);
    EXPECT_EQ(bridge.posts, (std::vector<std::string>{std::to_string(0x1234) + ":File Open\n\"/d/top.sch\"\nOK"}));
    EXPECT_EQ(bridge.starts.size(), 2u);

    // The text editor is never looked up and gets no settings file.
    bridge.running = {{"TEXTEDIT", 5}};
    bridge.posts.clear();
    EXPECT_EQ(openFileWithTool("TEXTEDITCMD", "/d/notes.txt", ini, app, &id), toolDone);
    EXPECT_TRUE(bridge.posts.empty());
    EXPECT_EQ(bridge.starts.back(), "\"/usr/bin/editor\" | /d/notes.txt");

    // Refusals, each with the program's name for the message.
    EXPECT_EQ(openFileWithTool("WAVORCMD", nullptr, ini, app, &id), toolNotInstalled);
    EXPECT_EQ(app, "Wavor");
    EXPECT_EQ(openFileWithTool("LARKSPANCMD", nullptr, ini, app, &id), toolNotEnabled);
    EXPECT_EQ(app, "Larkspan");
    EXPECT_EQ(openFileWithTool("NOSUCHCMD", nullptr, ini, app, &id), toolUnknown);
    EXPECT_EQ(app, "NOSUCHCMD");
    EXPECT_EQ(openFileWithTool("", nullptr, ini, app, &id), toolFailed);
    EXPECT_EQ(openFileWithTool(nullptr, nullptr, ini, app, &id), toolFailed);

    // A refused start, a path the request cannot carry, and no bridge: nothing counts as started.
    const std::size_t starts = bridge.starts.size();
    bridge.startAnswer = 2;
    EXPECT_EQ(openFileWithTool("KELBORCMD", nullptr, ini, app, &id), toolFailed);
    EXPECT_EQ(app, "\"/opt/kelbor/bin/kelbor\"");
    bridge.startAnswer = 0;
    EXPECT_EQ(openFileWithTool("KELBORCMD", "/d/a\"b.cir", ini, app, &id), toolFailed);
    EXPECT_EQ(bridge.starts.size(), starts + 1);
    bridge.up = false;
    EXPECT_EQ(openFileWithTool("KELBORCMD", nullptr, ini, app, &id), toolFailed);
    EXPECT_EQ(bridge.starts.size(), starts + 1);
}

TEST(ManagerTools, SimulatorRemap) {
    FakeBridge bridge;
    std::string app;
    DWORD id = 0;
    // The mixed-signal simulator is chosen: the simulator's row uses its command line.
    EXPECT_EQ(openFileWithTool("KELBORCMD", "/d/a.cir", fixture("mixed.ini"), app, &id), toolDone);
    EXPECT_EQ(bridge.starts.back(), "\"/opt/kelbor/bin/kelborad\" | -i " + fixture("mixed.ini") + " /d/a.cir");
    EXPECT_EQ(openFileWithTool("KELBORCMD", nullptr, fixture("mixednoad.ini"), app, &id), toolNotInstalled);
    EXPECT_EQ(app, "KelborAD");
    // The analog simulator is chosen: the mixed-signal row falls back to the simulator's line.
    EXPECT_EQ(openFileWithTool("KELBORADCMD", nullptr, fixture("analog.ini"), app, &id), toolNotInstalled);
    EXPECT_EQ(app, "Kelbor");
    EXPECT_EQ(openFileWithTool("OPTIMIZERCMD", nullptr, fixture("mixed.ini"), app, &id), toolNotEnabled);
}

class ManagerFolders : public testsupport::SandboxTest {
protected:
    void TearDown() override {
        if (!home_.empty()) (void)::chdir(home_.c_str());
    }
    std::string home_ = sandbox.path();
};

TEST_F(ManagerFolders, MakeFolderPath) {
    const std::string base = sandbox.folder("w");
    std::string out;
    // Two folders below an existing one, with a trailing backslash: the second is made.
    ASSERT_EQ(::mkdir((base + "/a").c_str(), 0700), 0);
    EXPECT_EQ(makeFolderPath(base + "\\a\\b\\", out), 100);
    EXPECT_EQ(out, base + "/a/b");
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), base + "/a/b");
    EXPECT_EQ(makeFolderPath("  " + base + "/a/b  ", out), 102);
    // Leading blanks of a component go; blanks before a separator stay.
    EXPECT_EQ(makeFolderPath(base + "/  c /d", out), 100);
    EXPECT_EQ(out, base + "/c /d");
    // Doubled separators collapse.
    EXPECT_EQ(makeFolderPath(base + "//e", out), 100);
    EXPECT_EQ(out, base + "/e");
    for (const char* bad : {"name", "", "   ", "C:\\x\\y", "\\\\server\\share\\x", "//server/share"}) {
        out = "unchanged";
        EXPECT_EQ(makeFolderPath(bad, out), 101) << bad;
        EXPECT_EQ(out, "unchanged");
    }
    // A file in the way, and a folder that cannot be made: 101, what was made before stays.
    sandbox.file("w/file", "x");
    EXPECT_EQ(makeFolderPath(base + "/file/sub", out), 101);
    ASSERT_EQ(::chmod(base.c_str(), 0500), 0);
    if (::geteuid() != 0) {
        EXPECT_EQ(makeFolderPath(base + "/new/deeper", out), 101);
    }
    ::chmod(base.c_str(), 0700);
    EXPECT_EQ(makeFolderPath(base + "/f/g", out), 100);
}
