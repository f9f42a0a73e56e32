// The part libraries of a fixture settings file: the numbered keys up to the first gap, the marker
// library kept out of the list, the missing library path and section, and the index caches.
#include <gtest/gtest.h>
#include <unistd.h>

#include "editor/designview/partlibs.h"
#include "editor/designview/testing/windowtest.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/libraries/liblist.h"

namespace {

// Runs loadPartLibraries on small settings files written into the sandbox, then checks its result,
// the symbol libraries now in the global list, and the reports and status texts this host
// collected. The symbol and package lists and the cfg settings are shared by the whole process,
// while the marker list belongs to the fixture. A test that loads more than once therefore empties
// all three lists in between, and TearDown does so for the next test.
class recordingHost : public partLibraryHost {
public:
    // Flattened to one string for easy comparison: message 2632 with detail "marker.slb" becomes
    // "2632 marker.slb", and an empty detail leaves the bare number.
    void report(int message, const std::string& detail) override {
        reports.push_back(std::to_string(message) + (detail.empty() ? "" : " " + detail));
    }
    void showStatus(const std::string& text) override { status.push_back(text); }
    std::vector<std::string> reports, status;
};

class PartLibraries : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        library = fixture("designs/parts.slb");
        // The fixture call above must come first, as the copies are read from its parts.slb.
        // extra.slb really exists, so its absence from a loaded list cannot be blamed on a missing
        // file.
        sandbox.file("marker.slb", sandbox.read("parts.slb"));
        sandbox.file("extra.slb", sandbox.read("parts.slb"));
        cfg_LIBPATH.fromString(sandbox.path().c_str());
        cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
    }
    void TearDown() override {
        markers.libraries.clear();
        theSymbolLibraries().clear();
        thePackageLibraries().clear();
        cfg_LIBPATH.fromString("");
        cfg_BACKUP.fromString("");
        cfg_markerlib.restoreDefault();
        WindowTest::TearDown();
    }
    std::vector<std::string> loadedNames() const {
        std::vector<std::string> names;
        for (genericLib* l : theSymbolLibraries().libraries) {
            const std::string f = l->fileName();
            // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is
            // kept.
            names.push_back(f.substr(f.rfind('/') + 1));
        }
        return names;
    }
    std::string library;
    curlibs markers;
    recordingHost host;
};

TEST_F(PartLibraries, TheListEndsAtTheFirstMissingKey) {
    // LIB2 is the gap: LIB1 is loaded and LIB3 is never reached.
    const std::string ini = sandbox.file("kelbor.ini", "[PART LIBS]\nLIB1=parts [.slb]\nLIB3=extra [.slb]\n");
    EXPECT_EQ(loadPartLibraries(ini, markers, host), 0);
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"parts.slb"});
    ASSERT_EQ(markers.libraries.size(), 1u);
    EXPECT_TRUE(host.reports.empty());
    // The cache was out of date (there was none): written for the next start.
    EXPECT_EQ(::access((sandbox / "backup/global.six").c_str(), F_OK), 0);
    EXPECT_NE(std::find(host.status.begin(), host.status.end(), "Saving Cached Symbol Indexes"), host.status.end());
    EXPECT_EQ(host.status.back(), "");

    // A second start is served from the cache and writes nothing.
    theSymbolLibraries().clear();
    // Emptying the lists imitates a fresh start while the cache file stays on disk. The status
    // texts go too, or the search below would find the first run's "Saving" line.
    thePackageLibraries().clear();
    markers.libraries.clear();
    host.status.clear();
    EXPECT_EQ(loadPartLibraries(ini, markers, host), 0);
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"parts.slb"});
    EXPECT_EQ(std::find(host.status.begin(), host.status.end(), "Saving Cached Symbol Indexes"), host.status.end());
}

TEST_F(PartLibraries, ConfigurationProblemsAreWarnings) {
    struct row {
        const char* what;
        std::string ini;
        const char* markerlib;
        // Null and "" differ: null uses the sandbox, "" really sets an empty library path.
        const char* libpath;  // null: the sandbox
        int result;
        std::vector<std::string> reports;
        std::vector<std::string> loaded;
    };
    // The marker library stands first, so loading parts.slb from LIB2 shows that a skipped entry
    // does not end the list the way a gap does.
    const std::string both = "[PART LIBS]\nLIB1=marker [.slb]\nLIB2=parts [.slb]\n";
    const row rows[] = {
        {"the marker library in the list", both, "marker.slb", nullptr, 1, {"2632 marker.slb"}, {"parts.slb"}},
        {"no library path", both, "marker.slb", "", 1, {"2680"}, {}},
        {"no marker library", "[PART LIBS]\nLIB1=parts [.slb]\n", "", nullptr, 1, {"2625"}, {"parts.slb"}},
        {"a marker library that fails",
         "[PART LIBS]\nLIB1=parts [.slb]\n",
         "gone.slb",
         nullptr,
         1,
         {"2626"},
         {"parts.slb"}},
        {"no section", "[OTHER]\nx=1\n", "marker.slb", nullptr, 1, {"2706"}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        host.reports.clear();
        theSymbolLibraries().clear();
        thePackageLibraries().clear();
        markers.libraries.clear();
        cfg_markerlib.fromString(r.markerlib);
        cfg_LIBPATH.fromString(r.libpath ? r.libpath : sandbox.path().c_str());
        const std::string ini = sandbox.file("kelbor.ini", r.ini);
        // A result of 1 does not mean that nothing was loaded: three of the rows return it with
        // parts.slb in the list.
        EXPECT_EQ(loadPartLibraries(ini, markers, host), r.result);
        // A library that cannot be opened also names its own problem after the warning.
        ASSERT_GE(host.reports.size(), r.reports.size());
        // Only the leading reports are compared, so further ones pass in every row. The size check
        // before it keeps the end iterator within the list.
        EXPECT_EQ(std::vector<std::string>(host.reports.begin(), host.reports.begin() + r.reports.size()), r.reports);
        EXPECT_EQ(loadedNames(), r.loaded);
    }
}

TEST_F(PartLibraries, ACacheThatCannotBeWrittenIsReportedAndTheLibrariesStay) {
    // The folder is never created, so the index cache has nowhere to go.
    cfg_BACKUP.fromString((sandbox / "no such folder").c_str());
    const std::string ini = sandbox.file("kelbor.ini", "[PART LIBS]\nLIB1=parts [.slb]\n");
    EXPECT_EQ(loadPartLibraries(ini, markers, host), 1);
    ASSERT_FALSE(host.reports.empty());
    // The slash binds tighter than the plus, so the path is joined before the number is put in
    // front.
    EXPECT_EQ(host.reports.front(), "2709 " + sandbox / "no such folder/global.six");
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"parts.slb"});
}

}  // namespace
