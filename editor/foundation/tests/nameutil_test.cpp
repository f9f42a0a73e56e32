// The name utilities' core, without the window side: its messages go to the installed reporter
// (none: nothing is shown) and its long searches ask the installed cancel test.
#include "editor/foundation/nameutil.h"

#include <gtest/gtest.h>

#include "editor/foundation/cfgstore.h"
#include "editor/foundation/zfile.h"
#include "runtime/pathname.h"
#include "testsupport/sandbox.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Lives at namespace scope because the installed callbacks capture nothing and need somewhere to
// record what they receive. SetUp empties it for each test.
std::vector<std::pair<unsigned, std::string>> reported;
int cancelAsked = 0;

class NameUtilCore : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        reported.clear();
        cancelAsked = 0;
        cfgStore::reset();
    }
    void TearDown() override {
        // The hooks are global and would stay installed for the next test, whose first check
        // expects no reporter.
        setNameErrorReport(nullptr);
        setSearchCancelTest(nullptr);
        cfgStore::reset();
    }
};

TEST_F(NameUtilCore, MessagesGoToTheInstalledReporterOnly) {
    EXPECT_EQ(bitRangeCount("D[1,1]"), 0);  // no reporter: nothing shown, the answer stands
    // Installing a reporter answers the one it replaces, null here because none was set.
    EXPECT_EQ(nullptr, setNameErrorReport([](unsigned id, const char* text) { reported.emplace_back(id, text); }));
    EXPECT_EQ(bitRangeCount("D[1,1]"), 0);
    // The seven letters of ADDRESS and the two digits of 12 fill nine bytes, which leaves no room
    // for the ending NUL. The call answers null and reports the name.
    char out[9];
    EXPECT_EQ(busMemberName("ADDRESS[0-15]", 12, out, sizeof out), nullptr);
    ASSERT_EQ(2u, reported.size());
    EXPECT_EQ(std::make_pair(msgSignalMultiplySpecified, std::string("D[1,1]")), reported[0]);
    EXPECT_EQ(std::make_pair(msgNameTooLong, std::string("ADDRESS[0-15]")), reported[1]);
}

TEST_F(NameUtilCore, AMissingLibraryIsReportedAndACancelledSearchFindsNothing) {
    const std::string lib = sandbox.file("lib/one.lib", ".model Q1 NPN\n");
    setNameErrorReport([](unsigned id, const char* text) { reported.emplace_back(id, text); });
    pathName found;
    EXPECT_EQ(findModelDefinition("missing.lib", sandbox.folder("lib").c_str(), "Q1", found, nullptr, nullptr), 0);
    ASSERT_EQ(1u, reported.size());
    EXPECT_EQ(static_cast<unsigned>(msgCannotOpenFile), reported[0].first);

    EXPECT_EQ(findModelDefinition("one.lib", sandbox.folder("lib").c_str(), "Q1", found, nullptr, nullptr), 1);
    EXPECT_EQ(found.path, pathName(lib).path);
    setSearchCancelTest([] {
        ++cancelAsked;
        return true;  // the user pressed Cancel
    });
    // A recognisable old value shows that the cancelled search leaves the result untouched,
    // although the same search succeeded just before.
    found = pathName(std::string("/old"));
    EXPECT_EQ(findModelDefinition("one.lib", sandbox.folder("lib").c_str(), "Q1", found, nullptr, nullptr), 0);
    EXPECT_EQ(found.path, "/old");
    EXPECT_GT(cancelAsked, 0);
}

}  // namespace
