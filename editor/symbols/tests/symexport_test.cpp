// Symbols exported into drawing exchange files: read back by the ezdxf library (entity count,
// extents, a clean audit), a path far over 100 characters, and a failed write reported with any
// earlier file kept whole.
#include "editor/symbols/symexport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "editor/libraries/symlib.h"
#include "platform/base/process.h"
#include "testsupport/sandbox.h"

namespace {

// Runs python3 with the script and arguments: its exit code, 3 when ezdxf is missing, -1 when
// python could not be run.
int runPython(const std::string& script, const std::vector<std::string>& args) {
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        if (python[0] == '/' && access(python, X_OK) != 0) continue;
        plat::Process p;
        plat::StartOptions o;
        o.arguments = {python, "-c", script};
        o.arguments.insert(o.arguments.end(), args.begin(), args.end());
        if (p.start(o) != 0) continue;
        int code = -1;
        if (p.waitForExit(120000, &code)) return code;
    }
    return -1;
}

class SymbolDxf : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        const std::string body = testsupport::readFile(std::string(SYMBOL_FIXTURES) + "AMP.symbol");
        path = sandbox.file("amp.slb",
                            "*version 8.0 0\n@index\nsymloc AMP 0 " + std::to_string(body.size()) + "\n" + body);
        ASSERT_EQ(0, lib.load(path));
        amp = lib.loadSymbol("AMP");
        ASSERT_NE(nullptr, amp);
    }
    std::string path;
    symlib lib;
    libsymdef* amp = nullptr;
};

TEST_F(SymbolDxf, ASymbolReadsBackWithItsEntitiesAndExtents) {
    // A folder and name far over 100 characters: the whole path is written.
    const std::string folder = sandbox.folder(std::string(120, 'f'));
    const std::string out = folder + "/" + std::string(60, 'n') + ".dxf";
    symbolContent all;
    ASSERT_EQ(0, symWriteDxf(out, {amp}, all));
    symbolContent imageOnly;
    imageOnly.data = imageOnly.attributes = imageOnly.pins = 0;
    const std::string plain = sandbox / "plain.dxf";
    ASSERT_EQ(0, symWriteDxf(plain, {amp}, imageOnly));
    const std::string twice = sandbox / "twice.dxf";
    ASSERT_EQ(0, symWriteDxf(twice, {amp, amp}, imageOnly));

    // Prints: entities, text count, x and y extents (drawing units), audit errors.
    const char* script =
        "import sys\n"
        "try:\n"
        "    import ezdxf\n"
        "    from ezdxf import bbox\n"
        "except ImportError:\n"
        "    sys.exit(3)\n"
        "rep = open(sys.argv[1], 'w')\n"
        "for f in sys.argv[2:]:\n"
        "    doc = ezdxf.readfile(f)\n"
        "    msp = doc.modelspace()\n"
        "    ents = list(msp)\n"
        "    texts = [e for e in ents if e.dxftype() == 'TEXT']\n"
        "    ext = bbox.extents(msp)\n"
        "    aud = doc.audit()\n"
        "    rep.write('%d %d %.2f %.2f %d\\n' % (len(ents), len(texts), ext.size.x, ext.size.y, len(aud.errors)))\n"
        "    if aud.has_errors or not ents: sys.exit(1)\n"
        "sys.exit(0)\n";
    const std::string report = sandbox / "report.txt";
    const int code = runPython(script, {report, out, plain, twice});
    if (code == 3 || code == -1) GTEST_SKIP() << "python3-ezdxf is not installed";
    EXPECT_EQ(0, code) << "ezdxf found the drawing unsound";
    struct readBack {
        int entities = 0, texts = 0, auditErrors = -1;
        double width = 0, height = 0;
    };
    std::vector<readBack> r(3);
    std::istringstream lines(sandbox.read("report.txt"));
    for (readBack& b : r) lines >> b.entities >> b.texts >> b.width >> b.height >> b.auditErrors;
    for (const readBack& b : r) EXPECT_EQ(0, b.auditErrors);
    // The image: the body, five pins with names and numbers, the title; the data, attributes and
    // pin table add their lines.
    EXPECT_EQ(18, r[1].entities);
    EXPECT_EQ(9, r[1].texts);
    EXPECT_GT(r[0].texts, r[1].texts + 30);
    EXPECT_GT(r[0].height, r[1].height);
    // 0.01 drawing units per symbol unit: the 70-unit body and its pins lie inside the extent.
    EXPECT_GE(r[1].width, 0.70);
    EXPECT_GE(r[1].height, 0.50);
    // Two symbols: twice the entities, the second page stacked above the first (h + 70 higher).
    EXPECT_EQ(2 * r[1].entities, r[2].entities);
    EXPECT_DOUBLE_EQ(r[1].width, r[2].width);
    EXPECT_NEAR(r[1].height + 1.0, r[2].height, 0.011);
}

TEST_F(SymbolDxf, AFailedWriteIsReportedAndKeepsTheOldFile) {
    sandbox.file("kept.dxf", "old drawing\n");
    // A path whose folder does not exist cannot be opened.
    EXPECT_NE(0, symWriteDxf(sandbox / "no/such/folder/x.dxf", {amp}, symbolContent{}));
    // A folder in the way of the file: the replacement cannot be put in place.
    const std::string blocked = sandbox.folder("blocked.dxf");
    EXPECT_NE(0, symWriteDxf(blocked, {amp}, symbolContent{}));
    EXPECT_EQ("old drawing\n", sandbox.read("kept.dxf"));
    // Over an old file, a good export replaces it whole.
    EXPECT_EQ(0, symWriteDxf(sandbox / "kept.dxf", {amp}, symbolContent{}));
    EXPECT_NE(std::string::npos, sandbox.read("kept.dxf").find("EOF"));
}

}  // namespace
