// The pure parts of the start-up: the command line, the version numbers, the settings file and
// the arguments that name it, the argument vector of an outside program, and the hand-over of a
// later start's files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/app/appglobals.h"
#include "editor/app/cmdline.h"
#include "editor/app/handover.h"
#include "editor/app/helpfile.h"
#include "editor/designview/launch.h"
#include "editor/app/tests/apptest.h"
#include "platform/base/system.h"

namespace {

using strings = std::vector<std::string>;

// The table rows hold what a user could type after the program name. The parser gets arguments
// that are already split, so a blank inside "my settings.ini" needs no quoting here.
TEST(CommandLine, FlagsSettingsFileAndFiles) {
    struct Case {
        const char* what;
        strings arguments;
        int sym;
        const char* settings;
        strings files;
    };
    // An "-i" standing alone takes the next argument whatever it looks like: in {"-i", "/x.ini"}
    // the slash does not make a flag. Without a following argument it leaves the settings file
    // empty. "/sym" is a flag but "/home/u/a.sch" is a file, so a leading slash alone does not
    // decide.
    const Case cases[] = {
        {"nothing: a new design", {}, 0, "", {}},
        {"a design", {"a.sch"}, 0, "", {"a.sch"}},
        {"sym in any case", {"-SyM"}, 1, "", {}},
        {"sym with a slash", {"/sym"}, 1, "", {}},
        {"i and the path apart", {"-i", "fixture.ini", "a.sch"}, 0, "fixture.ini", {"a.sch"}},
        {"i with the path joined", {"-Ifixture.ini", "a.sch"}, 0, "fixture.ini", {"a.sch"}},
        {"i then an absolute path is the path, not a flag", {"-i", "/x.ini"}, 0, "/x.ini", {}},
        {"a path of this system is no flag", {"/home/u/a.sch"}, 0, "", {"/home/u/a.sch"}},
        {"unknown flags are dropped", {"-p", "-Embedding", "a.sch", "-dde"}, 0, "", {"a.sch"}},
        {"several files in order", {"a.sch", "lib.slb", "b.sch"}, 0, "", {"a.sch", "lib.slb", "b.sch"}},
        {"a lone i at the end asks for nothing", {"a.sch", "-i"}, 0, "", {"a.sch"}},
        {"the last settings file wins", {"-ione.ini", "-i", "two.ini"}, 0, "two.ini", {}},
        {"blanks stay in one argument",
         {"-i", "my settings.ini", "my design.sch"},
         0,
         "my settings.ini",
         {"my design.sch"}},
    };
    for (const Case& c : cases) {
        // A fresh object for each row, so that sym, settingsFile and files from one row cannot
        // reach the next.
        CDraftwellCmdLineInfo line;
        line.parse(c.arguments);
        EXPECT_EQ(c.sym, line.sym) << c.what;
        EXPECT_EQ(c.settings, line.settingsFile) << c.what;
        EXPECT_EQ(c.files, line.files) << c.what;
        // A new design depends on the file list alone: "-i two.ini" without a design still asks
        // for one.
        EXPECT_EQ(c.files.empty(), line.newFile()) << c.what;
    }
}

TEST(Version, TheFormatNumbersComeFromTheVersionText) {
    struct Case {
        const char* text;
        int major, minor;
    };
    // The minor number is read as a whole number, not as one digit: "16.12.3" gives 16 and 12, and
    // the third part plays no role. A part that is absent or does not start with a digit counts as
    // 0, so "16.x" gives 16 and 0.
    const Case cases[] = {{"16.6.0", 16, 6}, {"16.12.3", 16, 12}, {"7", 7, 0}, {"16.x", 16, 0}, {"", 0, 0}};
    for (const Case& c : cases) {
        const appVersion v = parseVersionText(c.text);
        EXPECT_EQ(c.major, v.major) << c.text;
        EXPECT_EQ(c.minor, v.minor) << c.text;
    }
    // Pins the program's own version text to 16.6. Raising its major or minor number means
    // changing the two expectations below as well.
    const appVersion own = parseVersionText(appVersionText);
    EXPECT_EQ(16, own.major);
    EXPECT_EQ(6, own.minor);
}

class SettingsPath : public AppTest {};

TEST_F(SettingsPath, ARelativeNameLiesInTheConfigurationFolder) {
    const std::string folder = plat::userConfigFolder();
    // Stops here on an empty folder, since the paths built from it below would otherwise start at
    // the root.
    ASSERT_FALSE(folder.empty());
    ::mkdir(folder.c_str(), 0700);
    // The sandbox path is spelled out by hand, while the expected path comes from the platform
    // call. Comparing both with the resolved name shows that the configuration folder lies inside
    // the sandbox.
    const std::string inFolder = sandbox.file("config/kelbor/fixture.ini", "[Draftworks]\n");
    std::string resolved;
    EXPECT_TRUE(settingsFileExists("fixture.ini", resolved));
    EXPECT_EQ(folder + "/fixture.ini", resolved);
    EXPECT_EQ(inFolder, resolved);
    // An absolute path is taken as it is.
    const std::string elsewhere = sandbox.file("elsewhere.ini", "[Draftworks]\n");
    EXPECT_TRUE(settingsFileExists(elsewhere, resolved));
    EXPECT_EQ(elsewhere, resolved);
    // The answer is false, yet the resolved path is still filled in, so a caller can name the file
    // it did not find.
    EXPECT_FALSE(settingsFileExists(sandbox / "missing.ini", resolved));
    EXPECT_EQ(sandbox / "missing.ini", resolved);
}

TEST_F(SettingsPath, TheChoiceNamesEveryMissingFileAndGivesThePathAsOneArgument) {
    // Blanks and quotes in the name show that the path is handed on unchanged as one element, with
    // no quoting added.
    const std::string given = sandbox.file("my settings \"1\".ini", "[Draftworks]\n");
    const std::string fallback = sandbox.file("Kelbor.ini", "[Draftworks]\n");
    const std::string missing = sandbox / "gone.ini";
    struct Case {
        const char* what;
        std::string commandLine, defaultPath;
        std::string path;
        strings bridge, missing;
    };
    // The bridge arguments are filled when the command line named a settings file, even if another
    // one is used in the end: a missing "gone.ini" gives {"-i", fallback}. With no file named they
    // stay empty. A default that does not exist is passed in as an empty path and shows up in the
    // missing list as an empty string.
    const Case cases[] = {
        {"the given file", given, fallback, given, {"-i", given}, {}},
        {"a missing given file: the default, named", missing, fallback, fallback, {"-i", fallback}, {missing}},
        {"both missing: both named", missing, "", "", {"-i", ""}, {missing, ""}},
        {"no given file", "", fallback, fallback, {}, {}},
        {"no given file, no default", "", "", "", {}, {""}},
    };
    for (const Case& c : cases) {
        const settingsChoice choice = chooseSettingsFile(c.commandLine, c.defaultPath);
        EXPECT_EQ(c.path, choice.path) << c.what;
        EXPECT_EQ(c.bridge, choice.bridgeArguments) << c.what;
        EXPECT_EQ(c.missing, choice.missing) << c.what;
    }
}

TEST(Launch, TheFileIsOneArgumentWhereverItGoes) {
    struct Case {
        const char* what;
        const char* commandLine;
        const char* file;
        strings argv;
    };
    // The results fit splitting the command line before the file name is put in: "args=%f" with
    // "/d/a b.pro" stays one element, "args=/d/a b.pro". The first %f, in either case, is replaced
    // and a second stays as text. If there is none, the file goes to the end. Without a file, a
    // bare %f element is removed. An empty command line gives no elements even when a file is
    // given.
    const Case cases[] = {
        {"no arguments: the file is appended", "edit", "/d/a.txt", {"edit", "/d/a.txt"}},
        {"%f in the middle", "view -r %f -x", "/d/a.txt", {"view", "-r", "/d/a.txt", "-x"}},
        {"%f followed by a switch", "view %f -s", "/d/a.txt", {"view", "/d/a.txt", "-s"}},
        {"%F in any case, with a tail", "conv %F.bak", "/d/a", {"conv", "/d/a.bak"}},
        {"only the first %f", "cmp %f %f", "/d/a", {"cmp", "/d/a", "%f"}},
        {"a quoted program", "\"/opt/my tools/ed\" -n", "/d/a", {"/opt/my tools/ed", "-n", "/d/a"}},
        {"blanks in the name", "edit", "/d/my file.txt", {"edit", "/d/my file.txt"}},
        {"quotes in the name add no argument", "edit %f", "/d/\"x\" -rf \"y", {"edit", "/d/\"x\" -rf \"y"}},
        {"a name that starts with a quote", "edit", "\"a\" b", {"edit", "\"a\" b"}},
        {"%f inside an option", "pcb -c args=%f -c go", "/d/a b.pro", {"pcb", "-c", "args=/d/a b.pro", "-c", "go"}},
        {"a percent sign that is no %f", "fmt 100%x %f", "/d/a", {"fmt", "100%x", "/d/a"}},
        {"no file: the command alone", "edit -n", "", {"edit", "-n"}},
        {"no file: a bare %f goes", "view %f -s", "", {"view", "-s"}},
        {"an empty command line", "", "/d/a", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.argv, launchArguments(c.commandLine, c.file)) << c.what;
}

class Handover : public AppTest {};

TEST_F(Handover, NamesGoOverWholeAndOnce) {
    // The name with a line break rules out a hand-over format that simply puts one name on a line.
    const strings files = {"/d/a.sch", "/d/with blank.sch", "/d/new\nline.sch"};
    // The number picks the hand-over file, so writing and taking must use the same one.
    ASSERT_TRUE(writeHandover(files, 4242));
    struct stat st {};
    ASSERT_EQ(0, ::stat(handoverPath(4242).c_str(), &st));
    // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
    // the owner, nothing for others.
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    EXPECT_EQ(files, takeHandover(4242));
    // Taking uses the file up, so a second call with the same number finds no names.
    EXPECT_TRUE(takeHandover(4242).empty()) << "taken once";
    EXPECT_TRUE(takeHandover(99).empty()) << "no file";
    EXPECT_TRUE(takeHandover(0).empty());
}

// The receiver may run in another folder, where "sub/a.sch" would mean a different file. The name
// therefore has to be completed when it is written.
TEST_F(Handover, RelativeNamesAreMadeAbsoluteByTheSender) {
    ASSERT_TRUE(writeHandover({"sub/a.sch"}, 7));
    EXPECT_EQ(strings{plat::currentFolder() + "/sub/a.sch"}, takeHandover(7));
}

TEST_F(Handover, ALinkInThePlaceOfTheFileIsNotFollowed) {
    const std::string target = sandbox.file("secret.txt", "x");
    // The link is put exactly where the hand-over for number 8 would be, so the take below meets
    // it instead of a regular file.
    ASSERT_EQ(0, ::symlink(target.c_str(), handoverPath(8).c_str()));
    EXPECT_TRUE(takeHandover(8).empty());
    // The empty result above would not show whether the link's target had been removed, so its
    // existence is checked separately.
    EXPECT_EQ(0, ::access(target.c_str(), F_OK));
}

}  // namespace

namespace {

TEST(HelpCommands, TheMapAndWhatARequestComesTo) {
    struct Case {
        helpCommand command;
        unsigned long data;
        viewerCommand mapped;
        helpAction action;
    };
    // The mapping looks at the command alone, the action also at the data: context with 42 is a
    // call, with 0 the default topic, though both map to displayContext. Commands mapped to none
    // still lead to the default topic, except quit, which does nothing.
    const Case cases[] = {
        {helpCommand::context, 42, viewerCommand::displayContext, helpAction::call},
        {helpCommand::context, 0, viewerCommand::displayContext, helpAction::defaultTopic},
        {helpCommand::finder, 7, viewerCommand::displayContext, helpAction::call},
        {helpCommand::contents, 1, viewerCommand::tableOfContents, helpAction::call},
        {helpCommand::key, 1, viewerCommand::displayTopic, helpAction::call},
        {helpCommand::partialKey, 1, viewerCommand::search, helpAction::call},
        {helpCommand::helpOnHelp, 1, viewerCommand::none, helpAction::defaultTopic},
        {helpCommand::whatsThis, 1, viewerCommand::none, helpAction::defaultTopic},
        {helpCommand::setIndex, 1, viewerCommand::none, helpAction::defaultTopic},
        {helpCommand::quit, 1, viewerCommand::none, helpAction::nothing},
        {helpCommand::quit, 0, viewerCommand::none, helpAction::nothing},
    };
    for (const Case& c : cases) {
        // A scoped enum has no stream output of its own, hence the cast. Both context rows print
        // the same number on failure.
        EXPECT_EQ(c.mapped, viewerCommandFor(c.command)) << static_cast<int>(c.command);
        EXPECT_EQ(c.action, helpActionFor(c.command, c.data)) << static_cast<int>(c.command);
    }
}

}  // namespace
