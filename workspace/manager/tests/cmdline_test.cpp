/*
 * Checks how the manager's command line becomes a settings file path and a list of plain
 * arguments, and which paths a remote request may open. Whole argument lists go through parse
 * first; then ParseParam is called directly with the prefix already removed, and m_expectPath is
 * followed as it goes from idle (-1) to waiting for a path (0) and back. The remote check is
 * tested on its own, since its answer depends just on the path, a setting and a count.
 */
#include "workspace/manager/mgrutil.h"

#include <gtest/gtest.h>

using mgr::CDmCmdLineInfo;

TEST(ManagerCommandLine, SettingsFileForms) {
    struct Case {
        std::vector<std::string> args;
        std::string settings;
        // The number of words expected in plainArguments; flags and the word taken as the settings
        // path do not count.
        std::size_t plain;
    };
    const Case cases[] = {
        {{"-i", "/cfg/kelbor.ini"}, "/cfg/kelbor.ini", 0},
        {{"-I", "my.ini"}, "my.ini", 0},
        {{"/i", "/cfg/k.ini"}, "/cfg/k.ini", 0},
        {{"/I", "k.ini"}, "k.ini", 0},
        {{"-i/cfg/run-on.ini"}, "/cfg/run-on.ini", 0},
        {{"-IC:\\kelbor\\k.ini"}, "C:\\kelbor\\k.ini", 0},
        {{"/ik.ini"}, "k.ini", 0},
        {{"-i"}, "", 0},                        // the flag last: the default stays
        {{"/home/user/design"}, "", 1},         // a path of this system is a plain argument
        {{"design"}, "", 1},                    // a plain argument alone opens nothing
        {{"-i", "-dash.ini"}, "-dash.ini", 0},  // after a lone i the next word is the path
        {{"-i", "a.ini", "b"}, "a.ini", 1},
        {{"-Embedding", "-i", "x.ini"}, "x.ini", 0},
    };
    for (const Case& c : cases) {
        CDmCmdLineInfo info;
        info.parse(c.args);
        EXPECT_EQ(info.m_settingsFile, c.settings) << c.args.front();
        EXPECT_EQ(info.plainArguments.size(), c.plain) << c.args.front();
        // A list that ends in a lone -i leaves the parser still waiting for its path, so 0 is
        // expected there and -1 for the other rows.
        EXPECT_EQ(info.m_expectPath, c.args.back() == "-i" ? 0 : -1) << c.args.front();
    }
}

// One object takes all the calls, so each step starts from the state the step before it left.
TEST(ManagerCommandLine, ParseParamTakesFlagsWithoutPrefix) {
    CDmCmdLineInfo info;
    info.ParseParam("i", true, false);
    EXPECT_EQ(info.m_expectPath, 0);
    info.ParseParam("/x/y.ini", false, true);
    EXPECT_EQ(info.m_settingsFile, "/x/y.ini");
    EXPECT_EQ(info.m_expectPath, -1);
    info.ParseParam("Iother.ini", true, true);
    EXPECT_EQ(info.m_settingsFile, "other.ini");
    info.ParseParam("Automation", true, true);
    EXPECT_EQ(info.otherFlags, std::vector<std::string>{"Automation"});
}

TEST(ManagerRemoteOpen, ExtensionsSettingAndCount) {
    using mgr::isRemoteOpenAllowed;
    for (const char* ok :
         {"/d/a.sch", "/d/a.SCH", "C:\\d\\x.Dsl", "/d/a.cir", "/d/a.dat", "/d/a.txt", "/d/a.opt", "/d/a.pca"}) {
        EXPECT_TRUE(isRemoteOpenAllowed(ok, 1, 0)) << ok;
        EXPECT_TRUE(isRemoteOpenAllowed(ok, 1, 9)) << ok;
        // The count has an upper bound: 9 still passes and 10 is refused.
        EXPECT_FALSE(isRemoteOpenAllowed(ok, 1, 10)) << ok;
        EXPECT_FALSE(isRemoteOpenAllowed(ok, 0, 0)) << ok;
    }
    // The last extension of the file name decides and must match whole: a folder called d.sch, an
    // inner .sch before .bak, and .sch2 do not qualify.
    for (const char* no : {"/d/a.slb", "/d/a", "/d.sch/a", "/d/a.sch.bak", "/d/.sch2"})
        EXPECT_FALSE(isRemoteOpenAllowed(no, 1, 0)) << no;
}
