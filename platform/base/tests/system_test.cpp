#include "platform/base/clock.h"
#include "testsupport/sandbox.h"
#include "platform/base/system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

TEST(System, UniqueFilesAreNewPrivateAndDistinct) {
    testsupport::Sandbox sandbox;  // the temporary folder is the sandbox's
    std::string folder = plat::tempFolder();
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string p = plat::createUniqueFile(folder, "TST", ".tmp");
        ASSERT_FALSE(p.empty());
        EXPECT_TRUE(seen.insert(p).second);
        struct stat st {};
        ASSERT_EQ(0, ::stat(p.c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 0777u);
        EXPECT_EQ(0, plat::fileSize(p));
    }
    for (const auto& p : seen) ::unlink(p.c_str());
    EXPECT_EQ("", plat::createUniqueFile("/no/such/folder/here", "X"));
}

TEST(System, EnvironmentIsInheritedAndEmptyIsSet) {
    ASSERT_TRUE(plat::putEnv("SUITE_TEST_VAR", ""));
    std::string v = "x";
    EXPECT_TRUE(plat::getEnv("SUITE_TEST_VAR", v));
    EXPECT_EQ("", v);
    ASSERT_TRUE(plat::unsetEnv("SUITE_TEST_VAR"));
    EXPECT_FALSE(plat::getEnv("SUITE_TEST_VAR", v));
    EXPECT_EQ("dflt", plat::getEnvOr("SUITE_TEST_VAR", "dflt"));
    EXPECT_FALSE(plat::putEnv("BAD=NAME", "1"));
}

TEST(System, FileTimesBeyond2038) {
    testsupport::Sandbox sandbox;
    std::string p = plat::createUniqueFile(plat::tempFolder(), "TST");
    ASSERT_FALSE(p.empty());
    const std::int64_t t = 4102444800;  // 2100-01-01
    ASSERT_TRUE(plat::setFileModifiedTime(p, t));
    std::int64_t got = 0;
    ASSERT_TRUE(plat::fileModifiedTime(p, got));
    EXPECT_EQ(t, got);
    ::unlink(p.c_str());
    EXPECT_FALSE(plat::fileModifiedTime(p, got));
    EXPECT_EQ(-1, plat::fileSize(p));
}

TEST(System, ProgramPathNamesThisTest) {
    std::string p = plat::programPath();
    EXPECT_NE(std::string::npos, p.find("platform_base_tests"));
    EXPECT_EQ(p.substr(0, p.rfind('/')), plat::programFolder());
}

TEST(Clock, DrivenClockMovesOnlyWhenAdvanced) {
    plat::driveClock(1000, 1700000000);
    EXPECT_EQ(1000u, plat::tickMs());
    plat::advanceClock(2500);
    EXPECT_EQ(3500u, plat::tickMs());
    EXPECT_EQ(1700000002, plat::wallSeconds());
    plat::releaseClock();
    EXPECT_FALSE(plat::clockIsDriven());
}

// Dates follow the time locale of the environment (a German desktop writes 13.12.2026), while
// numbers stay the C way whatever the environment says.
TEST(System, DatesInTheDesktopsLocaleNumbersInC) {
    testsupport::Sandbox sandbox;
    const std::string locales = sandbox.folder("locales");
    if (std::system(("localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "localedef cannot make a German locale here";
    sandbox.setEnv("LOCPATH", locales);
    sandbox.setEnv("LC_TIME", "de_DE.UTF-8");
    sandbox.setEnv("LC_NUMERIC", "de_DE.UTF-8");
    EXPECT_TRUE(plat::useDesktopDateFormat());
    std::tm when{};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 13;
    char date[64] = {};
    std::strftime(date, sizeof date, "%x", &when);
    char number[32] = {};
    std::snprintf(number, sizeof number, "%.1f", 2.5);
    std::setlocale(LC_TIME, "C");
    EXPECT_STREQ(date, "13.12.2026");
    EXPECT_STREQ(number, "2.5");
}

TEST(System, TheHeapGrowsInStepsAndKeepsItsReserveWhenBlocksAreFreed) {
    constexpr std::size_t kReserve = std::size_t{16} << 20;
    EXPECT_FALSE(plat::growHeapInSteps(0));
    const bool set = plat::growHeapInSteps(kReserve);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator does not grow the heap by sbrk: nothing to measure.
    (void)set;
#else
    ASSERT_TRUE(set);
    // Blocks below the allocator's mapping threshold come from the heap: a growth takes a whole
    // step, so the heap's end moves at most a few times for all of them, and not at all when they
    // are given back and taken again (the heap was not cut back below the reserve).
    const auto heapEnd = [] { return reinterpret_cast<std::uintptr_t>(sbrk(0)); };
    std::vector<void*> blocks(128);
    for (int round = 0; round < 2; ++round) {
        std::uintptr_t last = heapEnd();
        int growths = 0;
        for (void*& b : blocks) {
            b = std::malloc(64 << 10);
            if (heapEnd() != last) ++growths;
            last = heapEnd();
        }
        for (void* b : blocks) std::free(b);
        EXPECT_LE(growths, round == 0 ? 2 : 0) << "round " << round;
    }
    // A block larger than the heap has free at its top (the tables of a large page) makes the heap
    // grow too, so that once freed it is taken again there, not mapped anew with pages to fault in.
    void* large = std::malloc(24 << 20);
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(large), heapEnd());
    std::free(large);
#endif
}
