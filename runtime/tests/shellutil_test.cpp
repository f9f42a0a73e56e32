/*
 * Tests splitting and quoting of command lines, and opening a document with xdg-open or, if that
 * fails, with the program registered for web pages. Most tests swap the launcher for a recorder
 * that keeps each argument vector and returns a chosen exit code. The last ones run the real
 * launcher with PATH pointing into a sandbox. Hooks and PATH are process-wide, so each test puts
 * back what it replaced.
 */
#include "runtime/shellutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/base/registry.h"
#include "platform/base/system.h"
#include "testsupport/sandbox.h"

namespace {

// The program comes back in quotes even if the line had none, and the arguments keep leading white
// space: the first row gives " -a b". Blanks before the program are dropped, and a tab or newline
// ends it just as a space does.
TEST(SplitCommandLine, Table) {
    struct {
        const char* line;
        const char* program;
        const char* arguments;
    } cases[] = {
        {"\"C:/Program Files/x.exe\" -a b", "\"C:/Program Files/x.exe\"", " -a b"},
        {"word", "\"word\"", ""},
        {"", "", ""},
        {"prog\t-x  \"a b\"", "\"prog\"", "\t-x  \"a b\""},
        {"  prog  a", "\"prog\"", " a"},
        {"prog\nnext", "\"prog\"", "\nnext"},
    };
    for (const auto& c : cases) {
        // Starting from junk shows that both outputs are overwritten, even for an empty line.
        std::string program = "junk", arguments = "junk";
        splitCommandLine(c.line, &program, &arguments);
        EXPECT_EQ(program, c.program) << c.line;
        EXPECT_EQ(arguments, c.arguments) << c.line;
    }
}

TEST(QuotePath, WrapsUnlessQuoted) {
    std::string out;
    quotePath(out, "a b");
    EXPECT_EQ(out, "\"a b\"");
    quotePath(out, "\"x y\"");
    EXPECT_EQ(out, "\"x y\"");
    quotePath(out, "");
    EXPECT_EQ(out, "\"\"");
    EXPECT_EQ(extensionShownInTitles("sch"), 1);
}

// Records what would be started instead of starting it; the registry lives in a private folder.
struct launchRecorder {
    std::vector<std::vector<std::string>> calls;
    int answer = 0;
    documentLauncher previous;
    // Members are built before the constructor body and destroyed after the destructor body, so
    // both handle resets run while the sandbox exists.
    testsupport::Sandbox sandbox;  // the registry among the rest
    explicit launchRecorder(int rc) : answer(rc) {
        plat::regResetHandles();
        // The launcher holds a pointer to this object, so the destructor must restore the previous
        // one before the object goes away.
        previous = setDocumentLauncher([this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            // The chosen answer applies to xdg-open alone; any other program succeeds, which lets
            // a test see the fallback work.
            return argv[0] == "xdg-open" ? answer : 0;
        });
    }
    ~launchRecorder() {
        setDocumentLauncher(previous);
        plat::regResetHandles();
    }
};

TEST(OpenDocument, PassesThePathAsOneArgument) {
    launchRecorder rec(0);
    // Blanks, quotes and shell characters must arrive untouched in a single argument, as no shell
    // should interpret them.
    const char* path = "/tmp/My Doc; rm -rf $HOME `x` \"q\".pdf";
    EXPECT_EQ(openDocument(path), 0);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0], (std::vector<std::string>{"xdg-open", path}));

    EXPECT_EQ(openDocument("-help.html"), 0);
    // A leading dash would make the name look like an option, so it gets "./" in front.
    EXPECT_EQ(rec.calls[1], (std::vector<std::string>{"xdg-open", "./-help.html"}));
    EXPECT_EQ(openDocument("docs\\guide.pdf"), 0);
    EXPECT_EQ(rec.calls[2], (std::vector<std::string>{"xdg-open", "docs/guide.pdf"}));

    EXPECT_EQ(openDocument(nullptr), 1);
    EXPECT_EQ(openDocument(""), 1);
    // Null and empty paths fail before the launcher is called, so the count stays at three.
    EXPECT_EQ(rec.calls.size(), 3u);

    rec.answer = 4;
    EXPECT_EQ(openDocument("/tmp/x.pdf"), 1);  // no program registered for web pages either
    EXPECT_EQ(rec.calls.size(), 4u);
}

TEST(OpenDocument, FallsBackToTheRegisteredWebPageProgram) {
    launchRecorder rec(3);
    ASSERT_EQ(plat::regSetString(HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", "",
                                 "\"/opt/Web Browser/browse\" -nohome \"%1\" -ignored"),
              ERROR_SUCCESS);
    const char* path = "/tmp/a b.html";
    EXPECT_EQ(openDocument(path), 0);
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0], (std::vector<std::string>{"xdg-open", path}));
    // The quoted program loses its quotes, %1 becomes the path as one argument despite its blank,
    // and what follows %1 is dropped.
    EXPECT_EQ(rec.calls[1], (std::vector<std::string>{"/opt/Web Browser/browse", "-nohome", path}));
}

TEST(OpenDocument, WarnsWithTheStringOnFailure) {
    std::vector<std::pair<unsigned, unsigned>> boxes;
    documentWarningBox old = setDocumentWarningBox([&boxes](unsigned id, unsigned style) {
        boxes.emplace_back(id, style);
        return 7;
    });
    {
        launchRecorder ok(0);
        EXPECT_EQ(openDocumentOrWarn("/tmp/x.pdf", 1234), 0);
        EXPECT_TRUE(boxes.empty());
    }
    {
        launchRecorder failing(1);
        // The result is the warning box's own answer, 7, not the launcher's exit code 1.
        EXPECT_EQ(openDocumentOrWarn("/tmp/x.pdf", 1234), 7);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first, 1234u);
        EXPECT_EQ(boxes[0].second, 0x1030u);
        // With no box installed, the failure result of openDocument comes back instead.
        setDocumentWarningBox(nullptr);
        EXPECT_EQ(openDocumentOrWarn("/tmp/x.pdf", 1234), 1);
    }
    setDocumentWarningBox(old);
}

// The real launcher, with a stand-in opener first on PATH: it writes its arguments to a file.
class RealLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.ok());
        folder_ = sandbox_.path();
        plat::getEnv("PATH", oldPath_);
        plat::regResetHandles();
    }
    void TearDown() override {
        plat::putEnv("PATH", oldPath_);
        plat::regResetHandles();
    }
    testsupport::Sandbox sandbox_;
    std::string folder_;
    std::string oldPath_;
};

TEST_F(RealLauncher, StartsTheOpenerWithTheArgumentVector) {
    {
        std::ofstream script(folder_ + "/xdg-open");
        // The script writes the argument count and the first argument to a temporary name, then
        // renames it, so the polling loop below cannot read a half-written file.
        script << "#!/bin/sh\n"
               << "printf '%s\\n' \"$#\" \"$1\" > \"" << folder_ << "/args.tmp\"\n"
               << "mv \"" << folder_ << "/args.tmp\" \"" << folder_ << "/args.txt\"\n";
    }
    ASSERT_EQ(chmod((folder_ + "/xdg-open").c_str(), 0700), 0);
    // The sandbox comes first so its xdg-open is found; the system folders remain because the
    // script needs mv.
    ASSERT_TRUE(plat::putEnv("PATH", folder_ + ":/usr/bin:/bin"));

    const std::string doc = folder_ + "/a b;$(touch x).pdf";
    EXPECT_EQ(openDocument(doc.c_str()), 0);

    std::string text;
    // The opener may still be running when openDocument returns, so this polls up to 200 times
    // with 5 ms pauses, about one second in all.
    for (int i = 0; i < 200 && text.empty(); ++i) {
        std::ifstream in(folder_ + "/args.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
        if (text.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(text, "1\n" + doc + "\n");
}

TEST_F(RealLauncher, MissingOpenerFails) {
    // This folder holds no xdg-open and is the whole PATH, so the start itself fails.
    ASSERT_TRUE(plat::putEnv("PATH", folder_));
    EXPECT_EQ(openDocument("/tmp/x.pdf"), 1);
}

}  // namespace
