// The program around the operations: its command line, its settings and its dialog, driven
// headless by the scripted responder.
#include <gtest/gtest.h>

#include <unistd.h>

#include "editor/foundation/cfgstore.h"
#include "editor/foundation/zfile.h"
#include "libutil/glyphkeep.h"
#include "platform/ui/backend.h"
#include "platform/ui/controls.h"
#include "platform/ui/menu.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

namespace {

// Checks the parsing of arguments by itself, then whole runs through runGlyphkeep with a script
// standing in for the user. A test writes its libraries and settings into the sandbox, queues the
// answers for the dialogs and file choices to come, starts the run, and afterwards reads back the
// files written and the requests the responder recorded. The answers must be queued before the
// run, because the dialogs open and close inside it. The working folder and the settings outlive a
// test, so the fixture puts them back.
std::string fixture(const std::string& name) {
    return testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/" + name);
}

TEST(CommandLine, Flags) {
    // A row is an argument vector and what parse must make of it. Mode 1 is expand, 2 is compress
    // and 0 is no operation. A flag that is not known puts the mode back to 0: "/x" followed by
    // "/fix" ends at 0, not at 1.
    struct Case {
        std::vector<std::string> args;
        int mode;
        bool keep;
        const char* settings;
        std::vector<std::string> files;
    };
    // The "i" flag finds its name in three ways: attached ("/imy.ini" gives "my.ini"), in the next
    // argument ("/i" "/x" gives "x", the slash dropped, and the mode stays 0 because that argument
    // is used up as a name), or, with nothing after it, from its own letter ("/i" gives "i").
    const Case cases[] = {
        {{"/x", "mylib.slb"}, 1, false, "", {"mylib.slb"}},
        {{"/c", "/n", "mylib.slb"}, 2, true, "", {"mylib.slb"}},
        {{"-c", "mylib.slb"}, 2, false, "", {"mylib.slb"}},
        {{"/X", "a.slb"}, 0, false, "", {"a.slb"}},  // upper case is not the flag
        {{"/x", "/fix", "a.slb"}, 0, false, "", {"a.slb"}},
        {{"/imy.ini"}, 0, false, "my.ini", {}},
        {{"/i", "my.ini"}, 0, false, "my.ini", {}},
        {{"/i", "/x"}, 0, false, "x", {}},  // the next argument, whatever it is
        {{"/i"}, 0, false, "i", {}},
        {{"/x", "/abs/lib.slb", "-n"}, 1, true, "", {"/abs/lib.slb"}},  // a path of this system is no flag
    };
    for (const auto& c : cases) {
        glyphkeepCommandLine line;
        line.parse(c.args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.keepMembers, c.keep);
        EXPECT_EQ(line.settingsFile, c.settings);
        EXPECT_EQ(line.files, c.files);
    }
}

// Flags the program does not know are kept for the refusal; the known ones are not.
TEST(CommandLine, UnknownFlagsAreKept) {
    // Only the list of unknown flags is compared here. It keeps them as typed, with their slash or
    // dashes, and in their order.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        {{"/x", "/n", "-imy.ini", "a.slb"}, {}},           {{"-q", "a.slb"}, {"-q"}}, {{"/X", "a.slb"}, {"/X"}},
        {{"--expand", "/z", "a.slb"}, {"--expand", "/z"}}, {{"/i", "-q"}, {}},  // the settings file's name, whatever it
                                                                                // looks like
    };
    for (const auto& c : cases) {
        glyphkeepCommandLine line;
        line.parse(c.args);
        EXPECT_EQ(line.unknownFlags, c.unknown) << c.args.front();
    }
    const std::string usage = glyphkeepUsage({"-q"});
    // Searching backwards from position 0 can match only at the very start, so the refusal must
    // come first and the usage line right after it; the rest of the text is free.
    EXPECT_EQ(usage.rfind("glyphkeep: unknown flag \"-q\"\nUsage: glyphkeep ", 0), 0u) << usage;
}

class GlyphkeepTest : public testsupport::SandboxTest {
protected:
    // The start folder is noted before a test can change it. The ui is reset before the handler
    // and the responder are set up, so that both belong to this test; from then on a failure the
    // ui reports fails the test.
    void SetUp() override {
        SandboxTest::SetUp();
        char here[4096];
        if (::getcwd(here, sizeof here)) startFolder = here;
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
    }
    // The responder is asked for its unused expectations before it goes: a dialog that was
    // announced but never opened fails the test. The working folder is shared by the whole
    // process, so it is set back for the tests that follow.
    void TearDown() override {
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        responder.reset();
        ui::resetForTests();
        cfgStore::reset();
        zfilePool::destroyAll();
        if (!startFolder.empty()) {
            EXPECT_EQ(::chdir(startFolder.c_str()), 0);
        }
    }
    // Reads the dialog's message list from top to bottom. LB_GETTEXT is given no buffer size, so a
    // message must fit in 2047 characters and the closing zero.
    static std::vector<std::string> listLines(HWND dialog) {
        std::vector<std::string> out;
        const int n = static_cast<int>(SendDlgItemMessage(dialog, glyphkeepIds::messages, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[2048] = {0};
            SendDlgItemMessage(dialog, glyphkeepIds::messages, LB_GETTEXT, static_cast<WPARAM>(i),
                               reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    std::unique_ptr<ui::ScriptedResponder> responder;
    std::string startFolder;
};

TEST_F(GlyphkeepTest, WildcardWithoutMatchAddsNothing) {
    glyphkeepCommandLine line;
    line.parse({sandbox.path() + "/*.nomatch"});
    // A pattern without a match is dropped rather than kept as a file name, so a run never tries
    // to open "*.nomatch".
    EXPECT_TRUE(line.files.empty());
    sandbox.file("b.slb", "x");
    sandbox.file("a.slb", "x");
    line.parse({sandbox.path() + "/*.slb"});
    EXPECT_EQ(line.files, (std::vector<std::string>{sandbox / "a.slb", sandbox / "b.slb"}));
}

TEST_F(GlyphkeepTest, AutomaticExpandOfARelativeName) {
    sandbox.folder("work/libs");
    sandbox.file("work/libs/a.slb", fixture("good.slb"));
    ASSERT_EQ(::chdir((sandbox / "work").c_str()), 0);
    // No button is pressed in the script: with a library on the command line the dialog must do
    // its work and close by itself. The results are expected in "libs", beside the library, and
    // not in the working folder "work".
    responder->onDialog("#102");
    EXPECT_EQ(runGlyphkeep({"/x", "libs/a.slb"}), 0);
    EXPECT_EQ(sandbox.read("work/libs/a.lst"), "R.sym \tR\nC.sym \tC\nRV.sym \tRV\n");
    EXPECT_FALSE(sandbox.read("work/libs/RV.sym").empty());
}

TEST_F(GlyphkeepTest, AutomaticCompressKeepsMembersWithN) {
    sandbox.file("a.slb", fixture("good.slb"));
    responder->onDialog("#102");
    ASSERT_EQ(runGlyphkeep({"/x", sandbox / "a.slb"}), 0);
    // The expand above left a.lst and the member files. The old library is overwritten so that the
    // bytes compared below can only come from the compress.
    sandbox.file("a.slb", "old");
    responder->onDialog("#102");
    ASSERT_EQ(runGlyphkeep({"/c", "/n", sandbox / "a.slb"}), 0);
    EXPECT_EQ(sandbox.read("a.slb"), fixture("good.slb"));
    EXPECT_FALSE(sandbox.read("C.sym").empty());
    // The order of the two compresses matters: this one deletes the members it packs, so it can
    // only follow the one that kept them.
    responder->onDialog("#102");
    ASSERT_EQ(runGlyphkeep({"/c", sandbox / "a.slb"}), 0);
    EXPECT_NE(::access((sandbox / "C.sym").c_str(), F_OK), 0);
}

TEST_F(GlyphkeepTest, SettingsFileFromTheFlagAndLibPath) {
    const std::string libs = sandbox.folder("libs");
    sandbox.file("my.ini", "[KELBOR]\nLIBPATH=" + libs + ";/elsewhere\nTABSIZE=4\n");
    ASSERT_EQ(::chdir(sandbox.path().c_str()), 0);
    glyphkeepCommandLine line;
    line.parse({"/imy.ini"});
    loadConfiguration(line.settingsFile, "glyphkeep");
    EXPECT_EQ(glyphkeepLibPath(), libs + ";/elsewhere");
    // The dialog object is used without being run. The folder it enters is the first of LIBPATH,
    // which is why the settings must be loaded before; the second, "/elsewhere", does not count
    // here.
    libraryUtilityDialog dialog(line);
    EXPECT_TRUE(dialog.enterLibraryDirectory());
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    // getcwd gives the path with links resolved, so this comparison needs a sandbox path without
    // links.
    EXPECT_EQ(std::string(here), libs);
}

TEST_F(GlyphkeepTest, SettingsFileIsTheSuites) {
    // Without "i", the suite's settings file lookup decides (here: the environment's path).
    const std::string ini = sandbox.file("suite.ini", "[KELBOR]\nLIBPATH=/from/suite\n");
    // The variable holds the path of the file itself, not of a folder, and must be set before the
    // lookup below reads it.
    sandbox.setEnv("KELBORINIPATH", ini);
    const std::string path = utilitySettingsPath();
    ASSERT_FALSE(path.empty());
    loadConfiguration(path, "glyphkeep");
    EXPECT_EQ(glyphkeepLibPath(), "/from/suite");
}

TEST_F(GlyphkeepTest, InteractiveExpandThenPackageLibraryFirst) {
    sandbox.file("a.slb", fixture("good.slb"));
    sandbox.file("p.plb", "*version 16.0 0\n@index\n*package DIP8\npins 8\n");
    std::vector<std::string> seen;
    // File choices are answered in the order they are queued: a.slb, then p.plb, then the cancel
    // added further down. The script of the dialog presses the process button three times, once
    // for each.
    responder->onFileDialog(sandbox / "a.slb");
    responder->onFileDialog([&](const ui::FileDialogRequest&, ui::FileDialogAnswer& answer) {
        answer.path = sandbox / "p.plb";
        return true;
    });
    responder->onDialog("#102")
        .check(glyphkeepIds::expand)
        .press(glyphkeepIds::processFile)
        .call([&](HWND dialog) {
            const auto lines = listLines(dialog);
            // An ASSERT inside a lambda leaves only the lambda, so it guards the front() below
            // while the test itself goes on.
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.front(), "Expand: Writing R    to    R.sym");
            char caption[256];
            GetWindowText(dialog, caption, sizeof caption);
            EXPECT_EQ(std::string(caption), "Library Expand/Compress - a");
        })
        .press(glyphkeepIds::processFile)
        .call([&](HWND dialog) {
            char caption[256];
            GetWindowText(dialog, caption, sizeof caption);
            EXPECT_EQ(std::string(caption), "Library Expand/Compress - p");
        })
        .press(glyphkeepIds::processFile)  // cancelled: nothing changes
        .press(glyphkeepIds::closeButton);
    responder->cancelNext("file");
    EXPECT_EQ(runGlyphkeep({}), 0);
    EXPECT_FALSE(sandbox.read("R.sym").empty());
    EXPECT_EQ(sandbox.read("DIP8.pkg"), "*package DIP8\npins 8\n");
    const auto& requests = responder->fileRequests();
    // The cancelled request is recorded too, hence three. The first offers symbol libraries first,
    // and the second proposes a.slb, the library just processed.
    ASSERT_EQ(requests.size(), 3u);
    ASSERT_FALSE(requests[0].filters.empty());
    EXPECT_EQ(requests[0].filters[0].first, "Symbol Libraries (*.slb)");
    EXPECT_EQ(requests[0].title, "Open");
    EXPECT_EQ(requests[1].fileName, "a.slb");
    // After a package library, package libraries come first, and the last library is proposed.
    ASSERT_FALSE(requests[2].filters.empty());
    EXPECT_EQ(requests[2].filters[0].first, "Package Libraries (*.plb)");
    EXPECT_EQ(requests[2].fileName, "p.plb");
    EXPECT_EQ(requests[2].defaultExtension, "plb");
}

}  // namespace

// The dialog's system menu holds "&About glyphkeep..."; choosing it shows the About box, and the
// system's own commands keep their way.
TEST_F(GlyphkeepTest, TheAboutBoxFromTheSystemMenu) {
    // Filled by the About box's script and compared after the run. If the box never opens it stays
    // empty and the comparison fails.
    std::string shown;
    responder->onDialog("#100")
        .call([&](HWND about) {
            char caption[128] = {};
            GetWindowText(about, caption, sizeof caption);
            shown = caption;
        })
        .press(IDOK);
    responder->onDialog("#102")
        .call([](HWND dialog) {
            const HMENU system = GetSystemMenu(dialog, FALSE);
            ASSERT_NE(system, HMENU{});
            const int n = GetMenuItemCount(system);
            ASSERT_GE(n, 1);
            char entry[64] = {};
            // The entry is looked up by position and must be the last: with n items that is n - 1.
            // Its command is then chosen through the ui, as a click would, and must be reported as
            // handled.
            GetMenuString(system, static_cast<UINT>(n - 1), entry, sizeof entry, MF_BYPOSITION);
            EXPECT_STREQ(entry, "&About glyphkeep...");
            EXPECT_TRUE(ui::menuCommandChosen(dialog, system, GetMenuItemID(system, n - 1)));
        })
        .press(glyphkeepIds::closeButton);
    EXPECT_EQ(runGlyphkeep({}), 0);
    EXPECT_EQ(shown, "About glyphkeep");
}
