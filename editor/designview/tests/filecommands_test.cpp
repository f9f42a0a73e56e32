// The File commands over designs in the sandbox: the save question's width, Save and Save As with
// the file holds given up, the question before a design goes, and the DXF export of chosen pages
// read back by ezdxf (pages in the written order, a clean audit), its refusals, and an export
// stopped by a page that cannot be loaded (no partial file, the old one whole).
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/designview/file/filecommands.h"
#include "editor/document/schematiclist.h"
#include "editor/designview/testing/windowtest.h"
#include "editor/document/schematic.h"
#include "editor/model/page.h"
#include "editor/window/edstate.h"
#include "platform/base/process.h"
#include "platform/ui/msgbox.h"

namespace {

class recordingList : public schematicListMgr {
public:
    void releaseFile(const std::string& path) override { releases.push_back(path); }
    std::vector<std::string> releases;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs python3 with the script and arguments: its exit code, 3 when a module is missing, -1 when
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

class FileCommands : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerFileCommandStrings();
        three = fixture("designs/three.sch");
        host.designs = &list;
        host.askSavePath = [this](const std::string& proposed) {
            proposals.push_back(proposed);
            return savePath;
        };
        host.askExportPath = [this](const std::string& proposed) {
            proposals.push_back(proposed);
            return exportPath;
        };
        host.ask = [this](const std::string& q, int yesNoOnly) {
            questions.push_back(q + (yesNoOnly ? " [yes/no]" : ""));
            return answer;
        };
        host.error = [this](unsigned id, const std::string& extra) {
            errors.push_back(std::to_string(id) + " " + extra);
        };
        host.status = [this](const std::string& t) { status.push_back(t); };
        host.exportDialog = [this](schState&, int* selectedOnly, std::vector<std::uint32_t>* flags) {
            *selectedOnly = 0;
            *flags = exportFlags;
            return exportOk;
        };
        host.pathChanged = [this](schematic& d) { changedPaths.push_back(d.filePath()); };
    }
    void TearDown() override {
        st.design = nullptr;
        if (design) list.release(design);
        WindowTest::TearDown();
    }
    schematic* open(const std::string& path) {
        schematic* d = nullptr;
        EXPECT_EQ(0, list.openSchematic(path, nullptr, nullptr, nullptr, &d, 0));
        return d;
    }
    // The three-page design in the editing state of a window on its page 1.
    bool openInState() {
        design = open(three);
        st.design = design;
        st.pageNumber = 1;
        return design != nullptr;
    }
    bool sawStatus(const std::string& t) const { return std::find(status.begin(), status.end(), t) != status.end(); }

    recordingList list;
    fileCommandHost host;
    std::string three, savePath, exportPath;
    int answer = IDNO;
    bool exportOk = true;
    std::vector<std::uint32_t> exportFlags{1, 0, 1};
    std::vector<std::string> proposals, questions, errors, status, changedPaths;
    schematic* design = nullptr;
    schState st{nullptr};
};

TEST_F(FileCommands, SaveQuestionFitsNinetyEightCharacters) {
    const std::string longFolder = "/" + std::string(60, 'f') + "/" + std::string(50, 'g');
    const struct {
        std::string path;
        std::string shows;                                      // what the question holds of the path
    } cases[] = {{"/home/u/top.sch", "/home/u/top.sch?"},       // short: whole
                 {longFolder + "/top.sch", "/top.sch?"},        // the folders give way to the name
                 {"/" + std::string(120, 'n') + ".sch", "/"}};  // a name too long by itself is cut
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string q = saveQuestionFor(c.path);
        EXPECT_LE(q.size(), 98u);
        EXPECT_EQ(0u, q.rfind("Save all changes to ", 0));
        EXPECT_EQ("?    ", q.substr(q.size() - 5));
        EXPECT_NE(std::string::npos, q.find(c.shows)) << q;
    }
    EXPECT_EQ("Save all changes to /home/u/top.sch?    ", saveQuestionFor("/home/u/top.sch"));
    EXPECT_EQ("Save new schematic?    ", saveQuestionFor(""));
}

TEST_F(FileCommands, OldHoldGoesUnlessOnlyTheCaseDiffers) {
    const struct {
        const char *before, *after;
        bool released;
    } cases[] = {{"", "/d/a.sch", false},
                 {"/d/a.sch", "/d/b.sch", true},
                 {"/d/a.sch", "/d/A.SCH", false},
                 {"/d/a.sch", "/d/a.sch", false},
                 {"/d/a.sch", "/e/a.sch", true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.released, releasesOldHold(c.before, c.after)) << c.before << " -> " << c.after;
}

TEST_F(FileCommands, SaveAsWritesTheNewFileAndGivesUpTheOldHold) {
    design = open(three);
    ASSERT_NE(nullptr, design);

    // Cancelled: nothing happens.
    savePath.clear();
    EXPECT_EQ(1, saveDesignAsCommand(design, host));
    EXPECT_EQ(three, design->filePath());
    EXPECT_TRUE(list.releases.empty());

    // To a new name: written, the old hold given up, the document told.
    savePath = sandbox / "copy.sch";
    EXPECT_EQ(0, saveDesignAsCommand(design, host));
    EXPECT_EQ(savePath, design->filePath());
    EXPECT_NE(std::string::npos, readAll(savePath).find("PAGE THREE TEXT"));
    EXPECT_EQ(std::vector<std::string>{three}, list.releases);
    EXPECT_EQ(std::vector<std::string>{savePath}, changedPaths);
    EXPECT_EQ(three, proposals.back()) << "the prompt proposes the design's file";

    // Only the case differs: the hold stays.
    list.releases.clear();
    savePath = sandbox / "COPY.sch";
    EXPECT_EQ(0, saveDesignAsCommand(design, host));
    EXPECT_TRUE(list.releases.empty());

    // A folder that does not exist: the failure is shown with the path, the design keeps its file.
    const std::string before = design->filePath();
    savePath = sandbox / "missing/x.sch";
    const int rc = saveDesignAsCommand(design, host);
    EXPECT_NE(0, rc);
    EXPECT_NE(1, rc);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(std::to_string(rc) + " " + savePath, errors[0]);
    EXPECT_EQ(before, design->filePath());
    EXPECT_TRUE(list.releases.empty());
}

// A design with a page read only in part is not saved, over itself or under a new name: the box
// says which page, why, and that the file is kept; the file stays byte for byte.
TEST_F(FileCommands, ASaveRefusedForAPageReadInPartSaysWhyAndKeepsTheFile) {
    const std::string whole = readAll(three);
    const std::string cut = whole.substr(0, whole.find("@attributes", whole.find("*page 1")));
    const std::string path = sandbox.file("cut.sch", cut);
    design = open(path);
    ASSERT_NE(nullptr, design);
    page* pg = nullptr;
    design->loadPage(1, &pg);
    savePath = sandbox / "copy.sch";
    for (int as : {0, 1}) {
        errors.clear();
        EXPECT_NE(0, as ? saveDesignAsCommand(design, host) : saveDesignCommand(design, host));
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ("2801 page 1 of " + path +
                      " was read only in part (the file ends inside it): the design is not saved, "
                      "and the file is kept as it was",
                  errors[0]);
    }
    EXPECT_EQ(cut, readAll(path));
    EXPECT_FALSE(std::filesystem::exists(savePath));
}

TEST_F(FileCommands, SaveOfANewDesignAsksForAFile) {
    ASSERT_EQ(0, list.createUntitled(&design));
    design->insertPage(1, "");
    savePath = sandbox / "new.sch";
    EXPECT_EQ(0, saveDesignCommand(design, host));
    EXPECT_EQ(1u, proposals.size());
    EXPECT_EQ(savePath, design->filePath());
    EXPECT_TRUE(list.releases.empty()) << "a new design held no file";
    // A failure of Save shows the number and answers 1.
    std::remove(savePath.c_str());
    ASSERT_EQ(0, mkdir(savePath.c_str(), 0700));
    EXPECT_EQ(1, saveDesignCommand(design, host));
    EXPECT_EQ(1u, errors.size());
}

TEST_F(FileCommands, QuestionBeforeADesignGoes) {
    design = open(three);
    ASSERT_NE(nullptr, design);
    page* pg = nullptr;
    ASSERT_EQ(0, design->loadPage(2, &pg));
    // Nothing changed: nothing asked.
    EXPECT_EQ(0, askSaveDesignOf(design, nullptr, 0, host));
    EXPECT_TRUE(questions.empty());

    // A change on a page that is not on show counts too.
    pg->markModified(1);
    const struct {
        int answer, yesNoOnly, result;
        bool saved;
    } cases[] = {{IDCANCEL, 0, 1, false}, {IDNO, 1, 0, false}, {IDYES, 0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        questions.clear();
        answer = c.answer;
        EXPECT_EQ(c.result, askSaveDesignOf(design, nullptr, c.yesNoOnly, host));
        ASSERT_EQ(1u, questions.size());
        EXPECT_EQ(saveQuestion(*design) + (c.yesNoOnly ? " [yes/no]" : ""), questions[0]);
        EXPECT_EQ(c.saved, !(pg->state & PAGE_MODIFIED));
    }
    EXPECT_EQ(0, askSaveDesignOf(design, nullptr, 0, host)) << "saved: nothing more to ask";
}

// ---- Export -----------------------------------------------------------------------------------

TEST_F(FileCommands, ExportOfPagesOneAndThreeReadsBackInOrder) {
    ASSERT_TRUE(openInState());
    page* loaded[3] = {};
    for (int n = 1; n <= 3; ++n) design->getPage(n, &loaded[n - 1]);
    exportPath = sandbox / "three.DXF";  // the extension in any case
    ASSERT_EQ(1, fileExportDxf(&st, host)) << ::testing::PrintToString(errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ("three", proposals.at(0)) << "the design's name without extension is proposed";
    EXPECT_EQ("Export complete. ", status.back());
    const auto p3 = std::find(status.begin(), status.end(), "Exporting page 3");
    const auto p1 = std::find(status.begin(), status.end(), "Exporting page 1");
    EXPECT_TRUE(p3 < p1 && p1 != status.end()) << "page 3 is drawn first";
    EXPECT_FALSE(sawStatus("Exporting page 2"));
    for (int n = 1; n <= 3; ++n) {
        page* pg = nullptr;
        design->getPage(n, &pg);
        EXPECT_EQ(loaded[n - 1] != nullptr, pg != nullptr) << "page " << n << " loaded as before";
    }

    // The texts in the order written, and the audit's errors.
    const char* script =
        "import sys\n"
        "try:\n"
        "    import ezdxf\n"
        "except ImportError:\n"
        "    sys.exit(3)\n"
        "doc = ezdxf.readfile(sys.argv[2])\n"
        "aud = doc.audit()\n"
        "msp = doc.modelspace()\n"
        "with open(sys.argv[1], 'w') as rep:\n"
        "    rep.write('%d %d\\n' % (len(list(msp)), len(aud.errors)))\n"
        "    for e in msp:\n"
        "        if e.dxftype() == 'TEXT': rep.write(e.dxf.text + '\\n')\n"
        "sys.exit(1 if aud.has_errors else 0)\n";
    const std::string report = sandbox / "report.txt";
    const int code = runPython(script, {report, exportPath});
    if (code == 3 || code == -1) GTEST_SKIP() << "python3-ezdxf is not installed";
    EXPECT_EQ(0, code) << readAll(report);
    std::istringstream in(readAll(report));
    int entities = 0, auditErrors = -1;
    in >> entities >> auditErrors;
    EXPECT_EQ(0, auditErrors);
    std::vector<std::string> texts;
    for (std::string line; std::getline(in, line);)
        if (line.find("PAGE") != std::string::npos) texts.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"PAGE THREE TEXT", "PAGE ONE TEXT"}), texts);
    EXPECT_GT(entities, 4) << "the rectangles and texts of both pages";
}

TEST_F(FileCommands, InchAndMetricPagesTogetherAreWarnedOfAfterTheExport) {
    ASSERT_TRUE(openInState());
    page* second = nullptr;
    ASSERT_EQ(0, design->loadPage(2, &second));
    second->setSheet(297, 210, 'a', 'm');
    exportFlags = {1, 1, 0};
    exportPath = sandbox / "mixed.dxf";
    EXPECT_EQ(1, fileExportDxf(&st, host));
    EXPECT_EQ(std::vector<std::string>{"2661 "}, errors);
    EXPECT_EQ("Export complete. ", status.back());
    EXPECT_NE(std::string::npos, readAll(exportPath).find("PAGE TWO TEXT"));
}

TEST_F(FileCommands, ExportRefusedOrCancelledSaysNothingOfCompletion) {
    ASSERT_TRUE(openInState());
    const std::string old = sandbox.file("old.dxf", "OLD");
    const struct {
        bool dialogOk;
        std::string path;
        std::string error;  // "" none
    } cases[] = {
        {false, old, ""},                                              // the dialog cancelled
        {true, "", ""},                                                // the prompt cancelled
        {true, sandbox / "drawing", "2662 " + (sandbox / "drawing")},  // no extension
        {true, sandbox / "drawing.dwg", "2662 " + (sandbox / "drawing.dwg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        errors.clear();
        status.clear();
        exportOk = c.dialogOk;
        exportPath = c.path;
        EXPECT_EQ(0, fileExportDxf(&st, host));
        EXPECT_FALSE(sawStatus("Export complete. "));
        EXPECT_EQ(c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error}, errors);
        EXPECT_EQ("OLD", readAll(old));
    }
    EXPECT_FALSE(std::filesystem::exists(sandbox / "drawing"));
}

TEST_F(FileCommands, ExportStoppedByAPageThatCannotLoadLeavesTheOldFile) {
    // The design's file was cut short after its first page: pages 2 and 3 cannot be read. (A file
    // cut short underneath the editor no longer stops it: its pages come from what it read.)
    const std::string whole = readAll(three);
    std::ofstream(three, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.find("*page 2"));
    ASSERT_TRUE(openInState());
    exportFlags = {1, 1, 1};
    exportPath = sandbox.file("old.dxf", "OLD");
    for (int n = 1; n <= 3; ++n) design->unloadPage(n);
    EXPECT_EQ(0, fileExportDxf(&st, host));
    EXPECT_EQ(std::vector<std::string>{"2663 "}, errors);
    EXPECT_FALSE(sawStatus("Export complete. "));
    EXPECT_EQ("OLD", readAll(exportPath));
    // No other file was left in the folder (no partial export beside the old one).
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(sandbox.path()))
        if (f.is_regular_file() && f.path().filename() != "three.sch") names.push_back(f.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"old.dxf"}, names);
}

}  // namespace
