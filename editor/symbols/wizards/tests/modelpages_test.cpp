// The model-library pages' paths, the subcircuit's stretch of the library file, the text editor's
// arguments and the temporary file.
#include "editor/symbols/wizards/modelpages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/sandbox.h"

namespace {

// Checks the helper functions behind the model-library pages directly, without opening a dialog.
// Most tests are tables of input and exact result; the others start a real program or look at real
// files. No state is shared between tests: the path check works in its own sandbox folder, and the
// temporary files are deleted by the test that makes them.
TEST(ModelPages, FieldTextBecomesALibraryPath) {
    const struct {
        const char* text;
        // The extension comes without its dot here, while checkSetupLibraryPath below takes ".slb"
        // with it.
        const char* ext;
        const char* path;
    } cases[] = {
        {"", "lib", ""},
        {"models", "lib", "models.lib"},
        {"MODELS.LIB", "lib", "MODELS.LIB"},
        {"models.txt", "lib", "models.txt.lib"},
        {"/tmp/v1.2/parts", "slb", "/tmp/v1.2/parts.slb"},
        {"parts.Slb", "slb", "parts.Slb"},
    };
    // Only the wanted extension counts, in either case: "models.txt" still gets ".lib", and the
    // dot in the folder "v1.2" is not taken for one.
    for (const auto& c : cases) EXPECT_EQ(libraryFieldPath(c.text, c.ext, 99), c.path) << c.text;
    // The limit applies before the extension is added: 150 characters are cut to 99 and the result
    // has 103.
    EXPECT_EQ(libraryFieldPath(std::string(150, 'a'), "lib", 99), std::string(99, 'a') + ".lib");
}

TEST(ModelPages, SubcircuitTextRunsFromItsCommentBlockToItsEnd) {
    const std::vector<std::string> file{
        "* library", ".model D1 D",    "*$",   "", "* the amplifier", ".SUBCKT AMP A B", "R1 A B 1", ".ENDS",
        "*$",        ".subckt NEXT C", ".ends"};
    auto amp = subcktText(file, "amp");
    // An index from 0: the marker is at 2, and the blank line at 3 is skipped.
    EXPECT_EQ(amp.first, 4u);
    const std::vector<std::string> ampLines{"* the amplifier", ".SUBCKT AMP A B", "R1 A B 1", ".ENDS"};
    EXPECT_EQ(amp.lines, ampLines);
    auto next = subcktText(file, "NEXT");
    EXPECT_EQ(next.first, 9u);
    EXPECT_EQ(next.lines.size(), 2u);
    EXPECT_TRUE(subcktText(file, "NONE").lines.empty());
    EXPECT_TRUE(subcktText(file, "AM").lines.empty());  // the name whole, not a prefix
    // There is no .ends line either, so the text runs to the end of the file.
    const std::vector<std::string> bare{"* header", ".subckt ONLY A"};
    auto only = subcktText(bare, "ONLY");
    EXPECT_EQ(only.first, 0u);  // no marker before it: from the file's first line
    EXPECT_EQ(only.lines, bare);
    std::vector<std::string> huge{".subckt BIG A"};
    huge.resize(2000, "R A 0 1");
    // With no .ends among 2000 lines, the text stops at its limit of 512 lines.
    EXPECT_EQ(subcktText(huge, "BIG").lines.size(), 512u);
}

TEST(ModelPages, TextEditorIsStartedFromAnArgumentVector) {
    const struct {
        const char* command;
        std::vector<std::string> argv;
    } cases[] = {
        {"edit", {"edit", "/g12", "/m/a b;$(x).lib"}},
        {"\"/opt/my editor/ed\" --wait", {"/opt/my editor/ed", "--wait", "/g12", "/m/a b;$(x).lib"}},
        {"  ", {}},
        {"", {}},
    };
    // The path stays one argument although it holds a blank, ";" and "$(", since no shell splits
    // it. Quotes in the command keep a program path with blanks whole, and a blank command gives
    // no arguments at all.
    for (const auto& c : cases) EXPECT_EQ(textEditorArguments(c.command, 12, "/m/a b;$(x).lib"), c.argv) << c.command;
    // Zero means that the program was started; this needs "true" on the search path.
    EXPECT_EQ(startTextEditor("true", 1, "x.lib"), 0);
    EXPECT_EQ(startTextEditor("no-such-text-editor-here", 1, "x.lib"), ENOENT);
    EXPECT_EQ(startTextEditor("", 1, "x.lib"), EINVAL);
}

TEST(ModelPages, ModelLibraryJoinsTheSimulatorsLibraryLines) {
    using lines = std::vector<std::string>;
    const struct {
        const char* what;
        lines values;
        const char* path;
        lines result;
    } cases[] = {
        {"library, include, nothing",
         {".lib /m/a.lib", ".inc /m/b.inc"},
         "/m/new.lib",
         {".lib \"/m/a.lib\"", ".inc \"/m/b.inc\"", ".lib \"/m/new.lib\""}},
        {"already listed", {".LIB \"/m/new.lib\""}, "/m/new.lib", {".lib \"/m/new.lib\""}},
        {"a bare .lib key reused",
         {".lib", ".opt x"},
         "/m/My Models/new.lib",
         {".lib \"/m/My Models/new.lib\"", ".opt x"}},
        {"empty section", {}, "/m/new.lib", {".lib \"/m/new.lib\""}},
    };
    // Every library line comes back with its path in quotes. A path already listed is not added
    // twice, even under ".LIB", and a bare ".lib" is filled in before a new line is appended.
    for (const auto& c : cases) EXPECT_EQ(configureModelLibrary(c.values, c.path), c.result) << c.what;
    std::vector<std::string> refused;
    // A quote inside the path would end the quoted value early, so the path is left out and handed
    // back in refused.
    EXPECT_EQ(configureModelLibrary({".lib /m/a.lib"}, "/m/bad\".lib", &refused), lines{".lib \"/m/a.lib\""});
    EXPECT_EQ(refused, lines{"/m/bad\".lib"});
}

TEST(ModelPages, SetupLibraryPathChecked) {
    testsupport::Sandbox box;
    const std::string dir = box.path();
    const struct {
        std::string text;
        // Zero accepts the path. With 821 the completed path is still handed back; the blank text
        // leaves it empty.
        int message;
        std::string path;
    } cases[] = {
        {"  ", 3224, ""},
        {dir + "/parts", 0, dir + "/parts.slb"},
        {dir + "/parts.SLB", 0, dir + "/parts.SLB"},
        {dir + "/no/such/parts", 821, dir + "/no/such/parts.slb"},
        {box.file("plain") + "/parts.slb", 821, box / "plain" + "/parts.slb"},  // a file, not a folder
        {"parts", 0, "parts.slb"},
    };
    for (const auto& c : cases) {
        std::string path;
        EXPECT_EQ(checkSetupLibraryPath(c.text, ".slb", &path), c.message) << c.text;
        EXPECT_EQ(path, c.path) << c.text;
    }
}

TEST(ModelPages, TemporaryFilesAreNewAndPrivate) {
    const std::string a = makeWizardTempFile(), b = makeWizardTempFile();
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    struct stat st {};
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    // The mask covers the group's and others' bits: mode 0600 gives 0, while 0644 would give 044
    // and fail.
    EXPECT_EQ(st.st_mode & 077, 0u);  // no one else may read or write it
    ::unlink(a.c_str());
    ::unlink(b.c_str());
}

}  // namespace
