#include "editor/document/schematic.h"

#include "editor/foundation/zfile.h"
#include "editor/model/testing/capture.h"
#include "platform/base/atomicfile.h"
#include "platform/base/clock.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using testsupport::SandboxTest;

std::string slurp(const std::string& path) {
    std::string bytes;
    plat::readWholeFile(path, bytes);
    return bytes;
}

// A header with every section; the page data are two plain blocks that the design copies as
// bytes (pages are read only when asked for).
const char* const headerText =
    "*version 16.6 0\n"
    "u 42\n"
    "R? 5\n"
    "U? 3\n"
    "@libraries\n"
    "\"my lib\" [.slb,.plb]\n"
    "other [,.plb]\n"
    "@analysis\n"
    "TRAN 1 0 1u 1n\n"
    "@tessary\n"
    "LENGTH 5\n"
    "@targets\n"
    "t 1;7: a 0 u 13 0 0 0 hln 100 VALUE=10k\n"
    "@attributes\n"
    "a TITLE=Two pages\n"
    "a IMPL=\n"
    "@translators\n"
    "@setup\n"
    "unconnectedPins 1\n"
    "connectViaLabel 0\n"
    "connectViaLocalLabels 1\n"
    "NoStim4ExtIFPortsWarnings 1\n"
    "AutoGenStim4ExtIFPorts 0\n"
    "@index\n"
    "pageloc 1 0 20 first page\n"
    "pageloc 2 20 17 \n"
    "@status\n";

const char* const pagesText =
    "*page 1 0 0 0 iA\n@x\n"
    "*page 2 0 0 0 mB\n";

class Schematic : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        plat::driveClock(0, 1767225600);  // 2026-01-01 00:00:00
    }
    void TearDown() override {
        plat::releaseClock();
        zfilePool::destroyAll();
        SandboxTest::TearDown();
    }
};

TEST_F(Schematic, ReadsHeaderAndSectionsAndWritesThemBack) {
    const std::string status = "c 126:00:01:00:00:00;1767225600\n";
    const std::string path = sandbox.file("two.sch", std::string(headerText) + status + pagesText);
    modeltest::reportCapture capture;
    schematic design;
    // The design's own libraries are not there: the design reads, and says so once per file.
    ASSERT_EQ(msgLibNotFound, design.read(path.c_str()));
    ASSERT_EQ(3u, capture.messages.size()) << capture.messages[0] << capture.messages[1];
    EXPECT_EQ(0u, capture.messages[0].rfind("2935 Local library 'my lib.slb' not found for ", 0)) << capture.messages[0];
    EXPECT_EQ(16, design.fileMajor);
    EXPECT_EQ(6, design.fileMinor);
    EXPECT_EQ(42u, design.nextId);
    ASSERT_EQ(2, design.pageCount());
    EXPECT_EQ("first page", design.findRecord(1)->title);
    EXPECT_EQ("", design.findRecord(2)->title);
    EXPECT_EQ(design.dataOffset, design.findRecord(1)->offset);
    EXPECT_EQ(design.dataOffset + 20, design.findRecord(2)->offset);
    EXPECT_EQ(setupUnconnectedPins | setupConnectViaLocalLabels | setupNoStimWarnings, design.setupFlags);
    EXPECT_STREQ("Two pages", design.attributeValue("title"));
    ASSERT_TRUE(design.librarySpecs);
    EXPECT_EQ(2u, design.librarySpecs->size());
    EXPECT_EQ(1, design.targets->count());
    EXPECT_EQ(1767225600, design.changeTime);
    page* pg = nullptr;
    EXPECT_EQ(0, design.getPage(2, &pg));
    EXPECT_EQ(nullptr, pg);
    EXPECT_EQ(msgPageDoesNotExist, design.getPage(3, &pg));

    const std::string copy = sandbox.path() + "/copy.sch";
    ASSERT_EQ(0, design.save(copy.c_str()));
    const std::string first = slurp(copy);
    schematic again;
    ASSERT_EQ(msgLibNotFound, again.read(copy.c_str()));
    const std::string second = sandbox.path() + "/second.sch";
    ASSERT_EQ(0, again.save(second.c_str()));
    EXPECT_EQ(first, slurp(second));
    EXPECT_NE(std::string::npos, first.find("@analysis\nTRAN 1 0 1u 1n\n@tessary\nLENGTH 5\n@targets\n"));
    EXPECT_NE(std::string::npos, first.find(pagesText));
}

}  // namespace
