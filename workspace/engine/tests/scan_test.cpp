/*
 * Runs the dependency scanner, the reference rewriter and the library writers against a fixture
 * tree copied into a sandbox, and compares their results with exact names, texts and offsets. The
 * fixture class writes a settings file and loads the library context from it, then opens the
 * design folder as a workspace whose items the tests query, rewrite or copy. Callback objects
 * passed to those calls record or answer what the engine reports. The library context is shared by
 * the whole process, so settings must be written before it is loaded, and it is removed after each
 * test. Rewritten files are read back as text, and some symbol libraries are also loaded again
 * through genericLib.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/libraries/genericlib.h"
#include "editor/libraries/libformat.h"
#include "testsupport/sandbox.h"
#include "workspace/engine/library.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/scanner.h"
#include "workspace/engine/scanvisitor.h"
#include "workspace/engine/workspace.h"

namespace fs = std::filesystem;

namespace {

// Keeps every record the engine hands to the client.
struct recorder : callBack {
    // Action value and text of each record in the order of arrival. The text is copied into a
    // string, and a null text is kept as an empty one so that the record still counts.
    std::vector<std::pair<int, std::string>> seen;
    void notify(callBackRecord& r) override { seen.emplace_back(r.action.value(), r.text ? r.text : ""); }
    int count(int action) const {
        int n = 0;
        for (const auto& s : seen) n += s.first == action;
        return n;
    }
    // Joins the texts of one action with blanks in the order they were reported, so a comparison
    // with the result checks the order as well as the content.
    std::string texts(int action) const {
        std::string out;
        for (const auto& s : seen)
            if (s.first == action) out += (out.empty() ? "" : " ") + s.second;
        return out;
    }
};

// Global because the context takes a plain function pointer, which cannot carry state. A test that
// reads the counter has to set it to 0 first.
int notifications = 0;
int countNotify() { return ++notifications; }

// Names of a list's items relative to the sandbox, blank-separated.
std::string relativeNames(const std::list<fileItem*>& list, const std::string& root) {
    std::string out;
    for (fileItem* i : list) {
        std::string p = i->getPath();
        // Shortens the path in place. The list order is left alone, so the expected strings in the
        // tests also fix the order in which the engine returns its items.
        makePathRelative(p, root + "/");
        out += (out.empty() ? "" : " ") + p;
    }
    return out;
}

// A visitor that moves every referenced file into one long folder, as a copy to a deep
// destination does; it records what it was asked.
struct movingVisitor : InternalFunctionObject {
    // Held without a trailing slash, since resolveReference puts one between the folder and the
    // file name.
    std::string folder;
    std::vector<std::string> asked;
    explicit movingVisitor(std::string f) : folder(std::move(f)) {}
    // Replaces the path in place and returns true for every reference. With the folder "/v",
    // "sub/notes.txt" becomes "/v/notes.txt". The path is noted before it is overwritten, so the
    // list holds the references as the engine passed them.
    bool resolveReference(std::string& path, bool, int) override {
        asked.push_back(path);
        path = folder + "/" + fileNamePart(path);
        return true;
    }
    bool acceptsItem(fileItem*) override { return true; }
};

// Gives every test its own copy of the fixture tree, so tests may delete, rewrite or extend design
// files and settings without affecting one another.
class EngineScan : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        // The base class has to go first, because the root is taken from the sandbox and both the
        // copy target and the settings text are built from that root.
        SandboxTest::SetUp();
        root = sandbox.path();
        fs::copy(std::string(SUITE_TEST_FIXTURES) + "/scan", root, fs::copy_options::recursive);
        writeSettings("\"" + root + "/syslib\"");
    }
    void TearDown() override {
        // The context outlives a test unless it is removed, and it would keep naming libraries
        // below this sandbox. A workspace held by the test body is already destroyed at this
        // point.
        RemoveIniFileContext();
        SandboxTest::TearDown();
    }
    // Puts the library path into the file as given, so callers supply the quotes themselves. The
    // default part libraries contain one that does not exist and a gap in the numbering, which the
    // context test relies on. The context does not change until SetIniFileContext is called again.
    void writeSettings(
        const std::string& libpath,
        const std::string& partLibs = "LIB1=parts [.slb .plb]\nLIB2=nowhere [.slb]\nLIB4=marker [.slb]\n") {
        ini = sandbox.file("Kelbor.ini", "[KELBOR]\nLIBPATH=" + libpath + "\n[Part Libs]\n" + partLibs +
                                             "[Special Libs]\nLIB1=special.slb\n");
        sandbox.setEnv("KELBORINIPATH", ini);
    }
    // Loads the context before opening the workspace, so scans can already resolve library names.
    // The returned pointer owns the workspace. The check is an EXPECT because a fatal ASSERT
    // cannot be used in a function that returns a value.
    std::unique_ptr<workspace> openDesign() {
        SetIniFileContext(ini.c_str(), nullptr);
        DME_Status status;
        workspace* ws = OpenWorkspace(status, (root + "/design").c_str());
        EXPECT_NE(ws, nullptr);
        return std::unique_ptr<workspace>(ws);
    }
    // Yields null when the item found is not a design file. The pointer is borrowed from the
    // workspace and must not be deleted or used after the workspace is gone.
    DesignFileItem* item(workspace* ws, const std::string& name) {
        return dynamic_cast<DesignFileItem*>(ws->findItemByPath(name.c_str()));
    }

    std::string root, ini;
};

TEST_F(EngineScan, LibraryContextFromTheSettingsFile) {
    notifications = 0;
    EXPECT_FALSE(isPartLib("x.slb"));
    SetIniFileContext(ini.c_str(), &countNotify);
    EXPECT_STREQ(GetIniFileContext(), ini.c_str());
    libraryContext* ctx = currentLibraryContext();
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->searchPath, "\"" + root + "/syslib\"");
    // The comparison ignores letter case but needs the slash after the folder: "/SYSLIB/" matches,
    // while the same folder without its final slash does not.
    EXPECT_TRUE(isSystemLibraryPath((root + "/SYSLIB/").c_str()));
    EXPECT_FALSE(isSystemLibraryPath((root + "/syslib").c_str()));
    // The marker library, then LIB1's symbol and package libraries; LIB2 is not found, and LIB4
    // is not read because LIB3 is missing.
    std::list<fileItem*> parts(ctx->partLibraries.begin(), ctx->partLibraries.end());
    EXPECT_EQ(relativeNames(parts, root), "syslib/marker.slb syslib/parts.slb syslib/parts.plb");
    EXPECT_EQ(ctx->partLibraries.back()->libraryKind, LibraryFileItem::kindPackage);
    ASSERT_EQ(ctx->specialLibraries.size(), 1u);
    EXPECT_FALSE(ctx->specialLibraries.front()->isPresent());
    EXPECT_TRUE(isPartLib((root + "/syslib/PARTS.slb").c_str()));
    EXPECT_EQ(notifications, 1);

    // A reload rebuilds the lists: nothing is listed twice, nothing stale stays.
    SetIniFileContext(ini.c_str(), nullptr);
    // The pointer taken before the reload is used again here, so a reload has to refill the
    // existing context object rather than put another one in its place.
    EXPECT_EQ(ctx->partLibraries.size(), 3u);
    EXPECT_EQ(ctx->specialLibraries.size(), 1u);
    // The reload passed no callback, yet the count rises from 1 to 2: the function registered by
    // the first call stays in force.
    EXPECT_EQ(notifications, 2);
    writeSettings("\"" + root + "/syslib\"", "LIB1=parts [.SLB]\n");
    fs::remove(sandbox.home() + "/kvosetup/Quaro_Kelbor/16.6.0/Kelbor.ini");
    SetIniFileContext(ini.c_str(), nullptr);
    parts.assign(ctx->partLibraries.begin(), ctx->partLibraries.end());
    // The marker library still comes first although the new settings no longer name it, so its
    // place does not depend on the numbered entries. The extension written as .SLB finds
    // parts.slb, and the package library is gone because .plb is no longer listed.
    EXPECT_EQ(relativeNames(parts, root), "syslib/marker.slb syslib/parts.slb");

    RemoveIniFileContext();
    // After removal no path counts as a part library any more, but the name of the settings file
    // is still remembered.
    EXPECT_FALSE(isPartLib((root + "/syslib/parts.slb").c_str()));
    EXPECT_STREQ(GetIniFileContext(), ini.c_str());

    // This name is process-wide too. The last two lines leave it at "sys_libs", which the test
    // that localizes a copy expects in its output path.
    SetNameOfExternalsSubdirectory("ext");
    EXPECT_STREQ(GetNameOfExternalsSubdirectory(), "ext");
    SetNameOfExternalsSubdirectory("");
    EXPECT_STREQ(GetNameOfExternalsSubdirectory(), "sys_libs");
}

TEST_F(EngineScan, SearchPathTexts) {
    struct row {
        std::string libpath, text;
    };
    // Every element comes out in quotes with forward slashes, whether or not it was quoted before.
    // In the third row "/a//b/../c;;" loses the doubled slash, "b/.." cancels out and the empty
    // elements after the semicolons are dropped, which leaves "/a/c".
    const std::vector<row> rows = {
        {"/a;/b", "\"/a\";\"/b\""},
        {"/a;\"/my libs\"", "\"/a\";\"/my libs\""},
        {"/a//b/../c;;", "\"/a/c\""},
        {"\\x\\y", "\"/x/y\""},
    };
    for (const row& r : rows) {
        writeSettings(r.libpath);
        SetIniFileContext(ini.c_str(), nullptr);
        EXPECT_EQ(currentLibraryContext()->searchPath, r.text) << r.libpath;
        // Unloads the context so that the next row starts from nothing and cannot pass on the
        // result of the row before.
        RemoveIniFileContext();
    }
    // Without LIBPATH the context stays unloaded and empty.
    sandbox.file("other.ini", "[KELBOR]\nX=1\n");
    SetIniFileContext((root + "/other.ini").c_str(), nullptr);
    EXPECT_FALSE(currentLibraryContext()->loaded);
    EXPECT_TRUE(currentLibraryContext()->partLibraries.empty());
}

TEST_F(EngineScan, DependencyListsOfEveryFormat) {
    auto ws = openDesign();
    struct row {
        const char* file;
        const char* fileDeps;
        const char* systemDeps;
    };
    // The expected names are sorted without regard to letter case, which puts NOM.LIB between
    // inc.cir and stim.stl. For board.pca only board.nlf is listed, although board.nlf in turn
    // depends on boardlib.lib: that second step is not followed.
    const row rows[] = {
        {"top.cir", "design/inc.cir design/NOM.LIB design/stim.stl design/sub.cir", "syslib/models.lib"},
        {"logic.dsl", "design/counter.afb design/defs.inc", ""},
        {"route.do", "design/sub/board.rte", ""},
        {"board.nlf", "design/boardlib.lib", ""},
        {"board.pca", "design/board.nlf", ""},
        {"top.sch",
         "design/inc.cir design/local.slb design/models.lib design/more.inc design/notes.txt design/stim.stl "
         "design/sub.sch",
         "syslib/models.lib syslib/parts.plb syslib/parts.slb"},
        {"local.slb", "design/bufnote.sch design/libdoc.sch design/logo.bmp design/sub.sch", ""},
    };
    // What a scan finds is traced, never written to the terminal of the program that asked.
    static std::string traced;
    traced.clear();
    // The lambda must not capture anything if it is to convert to a function pointer, hence the
    // static string. Being static, it keeps its text when the test is repeated in one process, so
    // it is cleared first. The previous hook is put back after the loop.
    const scanTraceFn before = setScanTrace([](const std::string& line) { traced += line + "\n"; });
    testing::internal::CaptureStdout();
    for (const row& r : rows) {
        recorder rec;
        DesignFileItem* d = item(ws.get(), r.file);
        ASSERT_NE(d, nullptr) << r.file;
        EXPECT_EQ(relativeNames(d->getFileDependencies(&rec), root), r.fileDeps) << r.file;
        EXPECT_EQ(relativeNames(d->getSystemDependencies(&rec), root), r.systemDeps) << r.file;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    setScanTrace(before);
    EXPECT_NE(traced.find("FILE DEPENDENCY FOUND: " + root + "/design/sub.cir\n"), std::string::npos) << traced;
}

TEST_F(EngineScan, CallbackActionsOfAScan) {
    auto ws = openDesign();
    recorder rec;
    DesignFileItem* sch = item(ws.get(), "top.sch");
    sch->getFileDependencies(&rec);
    // Two parts use the missing symbol (in two spellings): one report per scan.
    EXPECT_EQ(rec.count(DME_callBackAction::CannotFindSymbol), 1);
    EXPECT_EQ(rec.texts(DME_callBackAction::CannotFindSymbol), "NOSUCH");
    // The base chain LOOPA -> LOOPB -> LOOPA ends with its message.
    EXPECT_EQ(rec.count(DME_callBackAction::LibraryMayBeCorrupt), 1);
    // A two-level chain adds three records; R and its package RPKG are resolved.
    std::string symbols;
    // Bases follow the symbol that needs them: CHAIN brings in MID and then ROOT. The loop
    // contributes LOOPA and LOOPB once each before it is cut off.
    for (libraryEntry* e : sch->symbolRefs()) symbols += e->names + " ";
    EXPECT_EQ(symbols, "R AMP LOOPA LOOPB CHAIN MID ROOT ");
    std::string packages;
    for (libraryEntry* e : sch->packageRefs()) packages += e->names + " ";
    // The package names are listed in lower case here, unlike the symbol names above.
    EXPECT_EQ(packages, "rpkg amppkg ");

    // The model index: a missing library and a faulty line.
    recorder cir;
    item(ws.get(), "top.cir")->getFileDependencies(&cir);
    EXPECT_EQ(cir.texts(DME_callBackAction::SimulationMayBeStale), "missing.lib ../syslib/models.lib");
    ASSERT_EQ(item(ws.get(), "top.cir")->modelRefs().size(), 1u);

    // A reload of the context (or its removal) drops the records that point into its libraries;
    // the next question scans again.
    SetIniFileContext(ini.c_str(), nullptr);
    // Only the records go; the item itself stays valid across a reload. That is why the same
    // pointer can be asked again below, and the question fills the list anew.
    EXPECT_TRUE(sch->symbolRefs().empty());
    recorder reloaded;
    EXPECT_FALSE(sch->getSystemDependencies(&reloaded).empty());
    EXPECT_FALSE(sch->symbolRefs().empty());
    RemoveIniFileContext();
    EXPECT_TRUE(sch->symbolRefs().empty());
    SetIniFileContext(ini.c_str(), nullptr);

    // A second scan of the changed file reports the missing symbol again.
    sandbox.file("design/top.sch", sandbox.read("design/top.sch") + "part 9 NOSUCH X9 0 0\n");
    // The workspace has to look at the folder again to notice the changed file. A fresh recorder
    // then shows that the report is limited to one per scan, not to one for the life of the item.
    ws->scan();
    recorder again;
    sch->getFileDependencies(&again);
    EXPECT_EQ(again.count(DME_callBackAction::CannotFindSymbol), 1);
}

// Every index line of a rewritten schematic points at its page line and spans the page.
void expectPagesReachable(const std::string& text) {
    std::size_t at = text.find("@index");
    ASSERT_NE(at, std::string::npos);
    // Offsets count from the start of the page data (the first page's line here: no change
    // records stand before it).
    const std::size_t data = text.find("\n*page") + 1;
    int pages = 0;
    for (std::size_t line = text.find("pageloc", at); line != std::string::npos;
         line = text.find("pageloc", line + 1)) {
        int number = 0;
        long offset = 0, length = 0;
        ASSERT_EQ(std::sscanf(text.c_str() + line, "pageloc %d %ld %ld", &number, &offset, &length), 3);
        const std::string page = text.substr(data + static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // cut-out text begins with the header of the page numbered in the index line.
        EXPECT_EQ(page.rfind("*page " + std::to_string(number), 0), 0u) << page;
        const std::size_t next = text.find("*page", data + static_cast<std::size_t>(offset) + 1);
        // Offset plus length must land exactly on the next page header, or on the end of the file
        // for the last page. A span that is too short, too long or overlapping fails here.
        EXPECT_EQ(data + static_cast<std::size_t>(offset + length), next == std::string::npos ? text.size() : next);
        ++pages;
        if (text.compare(line, 7, "pageloc") != 0) break;
    }
    EXPECT_EQ(pages, 2);
}

TEST_F(EngineScan, RewrittenSchematicKeepsEveryPageReachable) {
    auto ws = openDesign();
    DesignFileItem* sch = item(ws.get(), "top.sch");
    // Much longer than the original folders, so the rewritten references grow and the old page
    // offsets and lengths would no longer fit.
    const std::string deep = "/" + std::string(150, 'd');
    movingVisitor visitor(deep);
    const std::string out = root + "/out/top.sch";
    fs::create_directories(root + "/out");
    ASSERT_EQ(rewriteReferences(*sch, sch->pathString(), out, &visitor), rewriteWritten);
    const std::string text = sandbox.read("out/top.sch");
    expectPagesReachable(text);
    // The titles stay on their index lines; the library lines name the new places.
    EXPECT_NE(text.find(" Main page\n"), std::string::npos);
    EXPECT_NE(text.find(" Second\n"), std::string::npos);
    EXPECT_NE(text.find("\"" + deep + "/parts\"  [.slb,.plb]\n"), std::string::npos) << text;
    // The reference keeps the spelling of the schematic, "sub.SCH", even though the file is listed
    // as sub.sch. Only the folder part is exchanged.
    EXPECT_NE(text.find("child=" + deep + "/sub.SCH\n"), std::string::npos) << text;
    EXPECT_NE(text.find("a filename=" + deep + "/notes.txt\n"), std::string::npos);

    // In place: the file is replaced by its rewritten form, and again it reads back.
    movingVisitor again(deep + "/x");
    // Source and target are the same path here, so the whole source must have been used before the
    // file is replaced.
    ASSERT_EQ(rewriteReferences(*sch, sch->pathString(), sch->pathString(), &again), rewriteWritten);
    expectPagesReachable(sandbox.read("design/top.sch"));
}

TEST_F(EngineScan, RewrittenSymbolLibraryKeepsBodiesAndIndex) {
    auto ws = openDesign();
    DesignFileItem* lib = item(ws.get(), "local.slb");
    movingVisitor visitor("/" + std::string(120, 'v'));
    const std::string out = root + "/out.slb";
    ASSERT_EQ(rewriteReferences(*lib, lib->pathString(), out, &visitor), rewriteWritten);
    const std::string text = sandbox.read("out.slb");
    // Header lines and bodies keep their letter case.
    EXPECT_NE(text.find("*symbol Buf\n"), std::string::npos) << text;
    EXPECT_NE(text.find("alt=*none\n"), std::string::npos);
    // Every index line points at its symbol line and spans its body (the header's attribute line
    // is one the editor's reader does not take, so the lines are checked here).
    const std::size_t indexAt = text.find("@index\n");
    ASSERT_NE(indexAt, std::string::npos);
    // Positions in the index count from the first symbol header, which also marks where the search
    // for index lines has to stop.
    const std::size_t bodies = text.find("*symbol");
    int checked = 0;
    for (std::size_t at = text.find("symloc", indexAt); at != std::string::npos && at < bodies;
         at = text.find("symloc", at + 1)) {
        libIndexLine line;
        ASSERT_EQ(parseIndexLine(text.substr(at, text.find('\n', at) - at), line), 0);
        const std::string body =
            text.substr(bodies + static_cast<std::size_t>(line.position), static_cast<std::size_t>(line.length));
        // The span must start with the symbol's own header line, and the check below, which starts
        // at character 1 to pass over that header, makes sure that no second symbol falls into it.
        EXPECT_EQ(body.rfind("*symbol " + line.field.name + "\n", 0), 0u) << body;
        EXPECT_EQ(body.find("*symbol", 1), std::string::npos) << body;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
    EXPECT_EQ(text.substr(text.size() - 1), "\n");
}

TEST_F(EngineScan, DirectiveLinesSplitLongPaths) {
    struct row {
        std::size_t length;
        std::vector<std::size_t> pieces;
        bool tailOnLast;
    };
    // The last argument, 9, is the length of ".INCLUDE " with its blank. The first piece holds 121
    // characters, and 9 + 121 is 130; a continuation starts with the two characters "+ " and holds
    // 128, again 130. So 300 splits into 121, 128 and 51, while 100 fits on one line.
    for (const row& r : {row{200, {121, 79}, true}, row{300, {121, 128, 51}, true}, row{100, {100}, true}}) {
        std::string path(r.length, 'p');
        std::string out;
        writeDirective(&out, path, " tail", ".INCLUDE \"%s\"%s\n", 9);
        std::vector<std::string> lines;
        for (std::size_t s = 0, e; (e = out.find('\n', s)) != std::string::npos; s = e + 1)
            lines.push_back(out.substr(s, e - s));
        ASSERT_EQ(lines.size(), r.pieces.size()) << out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The quotes make the match exact, because a longer or shorter run of the same letter
            // between quotes would not be found.
            const std::string quoted = "\"" + std::string(r.pieces[i], 'p') + "\"";
            EXPECT_NE(lines[i].find(quoted), std::string::npos) << lines[i];
            if (i > 0) EXPECT_EQ(lines[i].rfind("+ ", 0), 0u);
        }
        EXPECT_EQ(lines.back().substr(lines.back().size() - 5), " tail");
    }
}

TEST_F(EngineScan, UnreadableSourceIsAFailureAndTouchesNothing) {
    auto ws = openDesign();
    DesignFileItem* cir = item(ws.get(), "top.cir");
    sandbox.file("kept.cir", "kept\n");
    // Removed after the workspace was opened, so the item still exists while its file does not.
    // The target was written beforehand to show that a failed rewrite leaves its content alone.
    fs::remove(root + "/design/top.cir");
    recorder rec;
    IFOscanDependencies visitor(&rec, cir);
    EXPECT_EQ(rewriteReferences(*cir, cir->pathString(), root + "/kept.cir", &visitor), rewriteFailed);
    EXPECT_EQ(sandbox.read("kept.cir"), "kept\n");
    EXPECT_EQ(rec.count(DME_callBackAction::CannotReadFile), 1);

    // A copy of a file that cannot be read whole (a line beyond any design file's) counts as
    // failed, not as copied.
    sandbox.file("design/top.cir", std::string(2u << 20, 'x'));
    ws->scan();
    struct quiet : callBack {
        void notify(callBackRecord&) override {}
    } client;
    cir->select();
    copyOptions options{DME_localizeEnum::IncludeNone};
    auto* dws = dynamic_cast<DesignWorkspace*>(ws.get());
    EXPECT_FALSE(dws->copySelectedCompleted(&client, (root + "/copy").c_str(), &options));
    EXPECT_FALSE(fs::exists(root + "/copy/top.cir"));
}

TEST_F(EngineScan, CopiedCircuitNamesItsCopiedFiles) {
    auto ws = openDesign();
    item(ws.get(), "top.cir")->select();
    struct quiet : callBack {
        void notify(callBackRecord&) override {}
    } client;
    copyOptions options{DME_localizeEnum::IncludeLocal};
    auto* dws = dynamic_cast<DesignWorkspace*>(ws.get());
    EXPECT_TRUE(dws->copySelectedCompleted(&client, (root + "/copy").c_str(), &options));
    EXPECT_EQ(sandbox.read("copy/sub.cir"), "R2 2 0 1k\n");
    const std::string text = sandbox.read("copy/top.cir");
    // Both files now lie beside the copied circuit, so the references shrink to bare names. The
    // quotes, the missing quotes and the letter case stay as each directive had them.
    EXPECT_NE(text.find(".INCLUDE \"sub.cir\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find(".LIB NOM.LIB\n"), std::string::npos) << text;
    EXPECT_EQ(text.rfind("* top circuit\n", 0), 0u);
}

TEST_F(EngineScan, PartLibrariesAreCopiedOnlyWhenTheClientAgrees) {
    // The design folder is on the library path and its library is a part library.
    writeSettings("\"" + root + "/syslib\";\"" + root + "/design\"", "LIB1=local [.slb]\n");
    auto ws = openDesign();
    ASSERT_TRUE(isPartLib((root + "/design/local.slb").c_str()));
    struct refusing : callBack {
        int asked = 0;
        // Answers only the question about a global library and leaves the answer of every other
        // record as the engine preset it.
        void notify(callBackRecord& r) override {
            if (r.action.value() == DME_callBackAction::CopyingGlobalLibFile) {
                ++asked;
                r.answer = DME_callBackStatus::Keep;
            }
        }
    } client;
    item(ws.get(), "top.sch")->select();
    copyOptions options{DME_localizeEnum::IncludeLocal};
    dynamic_cast<DesignWorkspace*>(ws.get())->copySelectedCompleted(&client, (root + "/copy").c_str(), &options);
    // One question is asked and the refusal holds back that library alone; the schematic and its
    // child sheet are still copied.
    EXPECT_EQ(client.asked, 1);
    EXPECT_FALSE(fs::exists(root + "/copy/local.slb"));
    EXPECT_TRUE(fs::exists(root + "/copy/top.sch"));
    EXPECT_TRUE(fs::exists(root + "/copy/sub.sch"));
}

TEST_F(EngineScan, LocalizedLibrariesPassTheIndexCheck) {
    SetIniFileContext(ini.c_str(), nullptr);
    LibraryFileItem* parts = nullptr;
    for (LibraryFileItem* l : currentLibraryContext()->partLibraries)
        if (fileNamePart(l->pathString()) == "parts.slb") parts = l;
    ASSERT_NE(parts, nullptr);
    libraryEntryList used;
    // R and RES are two names of one symbol, and CHAIN is taken without its base MID in the list.
    // This covers both the merging of aliases and a base that the caller did not ask for.
    for (const char* name : {"R", "RES", "CHAIN", "ROOT"}) {
        libraryIndexEntry* e = parts->findIndexEntry(name, nullptr);
        ASSERT_NE(e, nullptr) << name;
        // The list owns these entries until deleteEntries frees them; the library and its index
        // record remain with the context.
        used.push_back(new libraryEntry(parts, e, name));
    }
    const std::string out = root + "/new/dir/local.slb";
    ASSERT_TRUE(writeSymbolLibrary(out, used, nullptr));
    deleteEntries(used);
    const std::string text = sandbox.read("new/dir/local.slb");
    // The two entries for R and RES end up as one index line with both names, at offset 0. The
    // line for CHAIN names its base after a colon, matching the "ako" in its header.
    EXPECT_NE(text.find("symloc R,RES 0 "), std::string::npos) << text;
    EXPECT_NE(text.find("symloc CHAIN:MID "), std::string::npos) << text;
    EXPECT_NE(text.find("*symbol CHAIN ako MID b\n"), std::string::npos) << text;
    genericLib check;
    ASSERT_EQ(check.load(out), 0) << text;
    // Reads the result back by each name, so the alias RES must lead to a body just as R does.
    for (const char* name : {"R", "RES", "CHAIN", "ROOT"}) {
        indexlib* e = check.index().find(name);
        ASSERT_NE(e, nullptr) << name;
        std::string body;
        ASSERT_EQ(e->readBody(body), 0);
        EXPECT_EQ(body.rfind("*symbol ", 0), 0u) << body;
    }

    // A model is taken with its comment block and its trailing comment line; twice used, once written.
    auto* models = new LibraryFileItem(nullptr, nullptr, nullptr);
    delete models;
    DME_Status status;
    std::unique_ptr<workspace> ws(OpenWorkspace(status, (root + "/design").c_str()));
    DesignFileItem* cir = item(ws.get(), "top.cir");
    recorder rec;
    cir->getFileDependencies(&rec);
    ASSERT_EQ(cir->modelRefs().size(), 1u);
    libraryEntryList modelsUsed;
    // Copies are made because deleteEntries will free them, while the originals still belong to
    // the circuit item. The second copy gets a different name, yet the model appears once in the
    // file, so the name is not what identifies a duplicate.
    modelsUsed.push_back(new libraryEntry(*cir->modelRefs().front()));
    modelsUsed.push_back(new libraryEntry(*cir->modelRefs().front()));
    modelsUsed.back()->names = "other";
    ASSERT_TRUE(writeModelLibrary(root + "/models/used.lib", modelsUsed));
    deleteEntries(modelsUsed);
    EXPECT_EQ(sandbox.read("models/used.lib"), "*$\n* resistor model\n.MODEL RMOD RES(R=1)\n* after rmod\n");
    // Nothing to write: false, and no file.
    libraryEntryList none;
    EXPECT_FALSE(writeSymbolLibrary(root + "/none.slb", none, nullptr));
    EXPECT_FALSE(fs::exists(root + "/none.slb"));
}

TEST_F(EngineScan, EntryNameMatching) {
    libraryEntryList list;
    // The entries have no library and no index record, so the match rests on the names alone.
    // Names are compared whole between the commas: "res" is found, but its beginning "re" is not.
    // For "r" the first entry of the list is returned.
    list.push_back(new libraryEntry(nullptr, nullptr, ",r,res,"));
    list.push_back(new libraryEntry(nullptr, nullptr, "R"));
    EXPECT_EQ(findEntryByName("r", list), list.front());
    EXPECT_EQ(findEntryByName("res", list), list.front());
    EXPECT_EQ(findEntryByName("re", list), nullptr);
    deleteEntries(list);
}

}  // namespace

// A copy that localizes takes no global library along: beside the copied design it writes a
// library of only the definitions the design uses, and the copied design names that library.
TEST_F(EngineScan, LocalizeAllWritesTheUsedDefinitionsOfThePartLibraries) {
    const std::string page = "*page 1\npart 1 R R1 10 20\npart 2 ROOT X1 0 0\n";
    // The index line must describe the page exactly: offset 0, and a length of 8 + 18 + 19 = 45
    // characters for its three lines. The library section is left empty, so R and ROOT have to
    // come from the part libraries of the context.
    sandbox.file("design/mini.sch", "*version 16.6 1\n@libraries\n@index\npageloc   1        0       " +
                                        std::to_string(page.size()) + " Main page\n" + page);
    auto ws = openDesign();
    item(ws.get(), "mini.sch")->select();
    struct quiet : callBack {
        void notify(callBackRecord&) override {}
    } client;
    copyOptions options{DME_localizeEnum::LocalizeAll};
    auto* dws = dynamic_cast<DesignWorkspace*>(ws.get());
    dws->copySelectedCompleted(&client, (root + "/copy").c_str(), &options);
    // The root starts with a slash, so the full path of the library is repeated below sys_libs.
    // With a root of /tmp/s the file is /tmp/s/copy/sys_libs/tmp/s/syslib/parts.slb.
    const std::string localized = root + "/copy/sys_libs" + root + "/syslib/parts.slb";
    ASSERT_TRUE(fs::exists(localized));
    genericLib check;
    ASSERT_EQ(check.load(localized), 0) << sandbox.read(localized.substr(root.size() + 1));
    for (const char* name : {"R", "ROOT"}) EXPECT_NE(check.index().find(name), nullptr) << name;
    // These symbols exist in the source library but no part of the page uses them. ROOT is the
    // base of CHAIN and MID, and using a base does not bring in what is derived from it.
    for (const char* name : {"LOOPA", "CHAIN", "MID"}) EXPECT_EQ(check.index().find(name), nullptr) << name;
    const std::string copied = sandbox.read("copy/mini.sch");
    // The copied design names the library relative to its own folder, without the extension, which
    // stands in brackets after it.
    EXPECT_NE(copied.find("@libraries\n\"sys_libs" + root + "/syslib/parts\"  [.slb]\n"), std::string::npos) << copied;
    EXPECT_TRUE(fs::exists(root + "/syslib/parts.slb"));  // the installation's library stays as it was
}
