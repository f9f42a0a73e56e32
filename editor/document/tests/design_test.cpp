// A whole design: two pages with every section and every item kind read, saved and read again;
// pages read on demand; the recovery from a wrong page offset; pages inserted and deleted with
// their instance targets; damaged pages; autosave.
#include <gtest/gtest.h>

#include <strings.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "editor/document/tests/designfixture.h"
#include "editor/document/tests/documenttest.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"
#include "editor/model/testing/capture.h"
#include "platform/base/clock.h"
#include "testsupport/sandbox.h"

using doctest::testSchematic;

namespace {

const char* const libraryText = "*version 16.6 0\n@index\nsymloc SPARE 0 14\n*symbol SPARE\n";

std::string replaceOnce(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The fixtures name the folder of the design's library as "@DIR@".
std::string fixture(const char* name, const std::string& folder) {
    return replaceOnce(testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/schematic/" + name), "@DIR@", folder);
}

int count(const std::vector<std::string>& messages, int number) {
    int n = 0;
    for (const std::string& m : messages) n += m.rfind(std::to_string(number) + " ", 0) == 0 ? 1 : 0;
    return n;
}

class Design : public doctest::documentTest {
protected:
    void SetUp() override {
        documentTest::SetUp();
        sandbox.file("parts.slb", libraryText);
    }
    // The fixture design (with the given changes) in the sandbox.
    std::string design(const std::string& text, const char* name = "two.sch") { return sandbox.file(name, text); }
};

// Writes the fixture files when SCHEMATIC_FIXTURE_DIR is set; run by hand after a format change.
TEST_F(Design, DISABLED_WriteFixtures) {
    const char* dir = std::getenv("SCHEMATIC_FIXTURE_DIR");
    ASSERT_NE(nullptr, dir);
    testSchematic d;
    const std::string path = sandbox / "two.sch";
    ASSERT_EQ(0, doctest::buildTwoPageDesign(d, path));
    std::string text = replaceOnce(sandbox.read("two.sch"), sandbox.path(), "@DIR@");
    ASSERT_EQ(0, plat::writeFileAtomic(std::string(dir) + "/golden.sch", text));
    // The input differs from what is written back in the ways readers must accept: an old check
    // record letter, a comment line and a blank line in the header.
    text = replaceOnce(text, "\nn 0 ", "\n# made by the test\n\nn 0 ");
    text = replaceOnce(text, "@status\n", "@status\nr 0 125:11:31:23:50:00;1767225000 e \n");
    ASSERT_EQ(0, plat::writeFileAtomic(std::string(dir) + "/twopage.sch", text));
}

TEST_F(Design, ReadsSavesAsANewPathAndMatchesTheGoldenFile) {
    const std::string path = design(fixture("twopage.sch", sandbox.path()));
    modeltest::reportCapture capture;
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str())) << ::testing::PrintToString(capture.messages);
    EXPECT_TRUE(capture.messages.empty()) << ::testing::PrintToString(capture.messages);
    ASSERT_EQ(1u, d.symbolLibraries.libraries.size());
    EXPECT_EQ(2, d.pageCount());
    // Nothing is read before it is asked for; the save copies the pages' bytes.
    for (auto& r : d.pageLocations) EXPECT_EQ(nullptr, r->pg);
    const std::string copy = sandbox / "copy.sch";
    ASSERT_EQ(0, d.save(copy.c_str()));
    for (auto& r : d.pageLocations) EXPECT_EQ(nullptr, r->pg);
    const std::string golden = fixture("golden.sch", sandbox.path());
    // The old "r" record is written as "e"; comment and blank lines are not kept.
    EXPECT_EQ(replaceOnce(golden, "@status\n", "@status\ne 0 125:11:31:23:50:00;1767225000 e \n"),
              sandbox.read("copy.sch"));

    // Every page read, every page written back by the page writer, and the whole saved again:
    // the same bytes.
    page* pg = nullptr;
    ASSERT_EQ(0, d.loadPage(1, &pg));
    ASSERT_EQ(0, d.loadPage(2, &pg));
    EXPECT_EQ(7, pg->parts.count() + 6);  // page 2 holds one part
    for (auto& r : d.pageLocations) r->pg->markModified(0);
    ASSERT_EQ(0, d.save(copy.c_str()));
    EXPECT_EQ(replaceOnce(golden, "@status\n", "@status\ne 0 125:11:31:23:50:00;1767225000 e \n"),
              sandbox.read("copy.sch"));
    EXPECT_TRUE(capture.messages.empty()) << ::testing::PrintToString(capture.messages);
}

TEST_F(Design, WrittenReadAndWrittenAgainIsByteIdentical) {
    const std::string first = design(fixture("golden.sch", sandbox.path()), "first.sch");
    {
        testSchematic d;
        ASSERT_EQ(0, d.read(first.c_str()));
        ASSERT_EQ(0, d.save((sandbox / "second.sch").c_str()));
    }
    testSchematic again;
    ASSERT_EQ(0, again.read((sandbox / "second.sch").c_str()));
    page* pg = nullptr;
    ASSERT_EQ(0, again.loadPage(2, &pg));
    ASSERT_EQ(0, again.loadPage(1, &pg));
    for (auto& r : again.pageLocations) r->pg->markModified(0);
    ASSERT_EQ(0, again.save((sandbox / "third.sch").c_str()));
    EXPECT_EQ(fixture("golden.sch", sandbox.path()), sandbox.read("second.sch"));
    EXPECT_EQ(fixture("golden.sch", sandbox.path()), sandbox.read("third.sch"));
}

TEST_F(Design, PagesAreReadOnlyWhenAskedFor) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    page* pg = nullptr;
    EXPECT_EQ(0, d.getPage(2, &pg));
    EXPECT_EQ(nullptr, pg);
    ASSERT_EQ(0, d.loadPage(2, &pg));
    ASSERT_NE(nullptr, pg);
    EXPECT_EQ(nullptr, d.findRecord(1)->pg);
    page* again = nullptr;
    ASSERT_EQ(0, d.readPage(2, &again));
    EXPECT_EQ(pg, again);  // never read twice
    EXPECT_STREQ("2", pg->pageAttributes->getValueById(ATTR_PAGECOUNT));
    EXPECT_STREQ("2", pg->pageAttributes->getValueById(ATTR_PAGENO));
    EXPECT_EQ(0, d.unloadPage(2));
    EXPECT_EQ(1, d.unloadPage(5));
    EXPECT_EQ(msgPageDoesNotExist, d.loadPage(5, &pg));
}

TEST_F(Design, AWrongPageOffsetGivesOneMessageARescanAndANeedToSave) {
    // Page 2's recorded offset points 5 bytes too far.
    std::string text = fixture("golden.sch", sandbox.path());
    const std::size_t at = text.find("pageloc 2 ");
    const std::size_t numberAt = at + 10;
    const long offset = std::strtol(text.c_str() + numberAt, nullptr, 10);
    text.replace(numberAt, std::to_string(offset).size(), std::to_string(offset + 5));
    const std::string path = design(text);
    modeltest::reportCapture capture;
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    EXPECT_FALSE(d.needsSave());
    page* pg = nullptr;
    EXPECT_EQ(2944, d.loadPage(2, &pg));
    EXPECT_EQ(1, count(capture.messages, 2944)) << ::testing::PrintToString(capture.messages);
    EXPECT_TRUE(d.needsSave());
    ASSERT_NE(nullptr, pg);
    EXPECT_EQ(1, pg->parts.count());          // read again from the rebuilt offset
    EXPECT_NE(nullptr, d.findRecord(1)->pg);  // the other page was read at once
    // The next save writes the right offsets: the golden design again.
    ASSERT_EQ(0, d.save((sandbox / "fixed.sch").c_str()));
    EXPECT_EQ(fixture("golden.sch", sandbox.path()), sandbox.read("fixed.sch"));
}

TEST_F(Design, InsertingAndDeletingPagesRenumbersThemAndTheTargets) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    auto targetTexts = [&] {
        std::string all;
        for (list2pNode* n = d.targets->head; n; n = n->next)
            all += std::string(static_cast<targetAttr*>(d.targets->at(n))->target) + " ";
        return all;
    };
    EXPECT_EQ("1;2: 2;13: ", targetTexts());
    d.autosaveDirty = 1;
    page* inserted = d.insertPage(1, "new first");
    ASSERT_NE(nullptr, inserted);
    EXPECT_EQ(1, d.autosaveDirty);  // edits made before still wait for the autosave
    EXPECT_EQ("2;2: 3;13: ", targetTexts());
    EXPECT_EQ(3, d.pageCount());
    EXPECT_EQ(2, d.pageLocations[0]->number);
    EXPECT_EQ(1, d.pageLocations[2]->number);  // appended at the end of the index
    EXPECT_EQ("new first", d.pageLocations[2]->title);
    ASSERT_EQ(0, d.save(path.c_str()));
    {
        testSchematic back;
        ASSERT_EQ(0, back.read(path.c_str()));
        EXPECT_EQ(3, back.pageCount());
        page* pg = nullptr;
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(0, back.loadPage(n, &pg)) << n;
        EXPECT_EQ(0, back.findRecord(1)->pg->parts.count());
        EXPECT_EQ(6, back.findRecord(2)->pg->parts.count() + back.findRecord(2)->pg->ports.count() +
                         back.findRecord(2)->pg->markers.count() + back.findRecord(2)->pg->viewPoints.count() +
                         back.findRecord(2)->pg->annotations.count());
    }
    EXPECT_EQ(0, d.deletePage(2));
    // The targets of later pages follow; the deleted page's own target is left as it was.
    EXPECT_EQ("2;2: 2;13: ", targetTexts());
    EXPECT_TRUE(d.needsSave());
    EXPECT_EQ(2, d.pageCount());
    EXPECT_EQ(2, d.pageLocations[0]->number);
}

TEST_F(Design, AMissingSymbolReadsAsUnknownAndRefusesTheSave) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    modeltest::reportCapture capture;
    testSchematic d;
    d.symbols.erase("BLOCK1");
    ASSERT_EQ(0, d.read(path.c_str()));
    d.symbols.erase("TITLEBLK");
    page* pg = nullptr;
    EXPECT_EQ(2839, d.loadPage(1, &pg));
    ASSERT_NE(nullptr, pg);
    const std::string before = sandbox.read("two.sch");
    // Unchanged, the page's stored bytes (with the names of the missing symbols) are what a save
    // keeps; once edited, the page cannot be written while it shows "UNKNOWN".
    EXPECT_EQ(0, pg->state & PAGE_MODIFIED);
    pg->markModified(1);
    EXPECT_EQ(2899, d.save(path.c_str()));
    EXPECT_EQ(before, sandbox.read("two.sch"));  // nothing written
}

// The connection of the vanished pin is reported and kept for the file (the part's other pins stay
// joined); reading changes nothing, so the page is not marked modified and nothing reconnects.
TEST_F(Design, AJunctionToAVanishedPinIsReportedAndKeptForTheFile) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    // The symbol lost its second pin since the page was saved.
    auto* r = d.add("R", 'p');
    r->addPin("1", -10, 0);
    r->addPin("3", 10, 0);
    modeltest::reportCapture capture;
    page* pg = nullptr;
    EXPECT_EQ(2809, d.loadPage(1, &pg));
    EXPECT_EQ(1, count(capture.messages, 2852)) << ::testing::PrintToString(capture.messages);
    EXPECT_EQ(0, count(capture.messages, 2853)) << ::testing::PrintToString(capture.messages);
    EXPECT_EQ(0, pg->state & PAGE_MODIFIED);
}

TEST_F(Design, AnUnknownSheetLetterReadsAsA) {
    std::string text = replaceOnce(fixture("golden.sch", sandbox.path()), "*page 2 0 0 0 iB", "*page 2 0 0 0 mZ");
    const std::string path = design(text);
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    page* pg = nullptr;
    ASSERT_EQ(0, d.loadPage(2, &pg));
    EXPECT_EQ('m', pg->unitLetter);
    EXPECT_EQ('A', pg->sheetLetter);
}

TEST_F(Design, AutosaveWritesTheChangedPagesBesideTheDesign) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    EXPECT_EQ(0, d.autosave(".scv", ".xrv", 0));  // nothing changed: nothing written
    EXPECT_FALSE(std::ifstream(sandbox / "two.scv").good());
    page* pg = nullptr;
    ASSERT_EQ(0, d.loadPage(2, &pg));
    pg->setAttributeByName("NOTE", "changed");
    pg->markModified(1);
    ASSERT_EQ(0, d.autosave(".scv", ".xrv", 0));
    EXPECT_EQ(0, d.autosaveDirty);
    const std::string saved = sandbox.read("two.scv");
    EXPECT_NE(std::string::npos, saved.find("NOTE=changed"));
    EXPECT_EQ(fixture("golden.sch", sandbox.path()), sandbox.read("two.sch"));  // the design file is untouched
    EXPECT_TRUE(std::ifstream(sandbox / "two.xrv").good());
    testSchematic back;
    ASSERT_EQ(0, back.read((sandbox / "two.scv").c_str()));
    ASSERT_EQ(0, back.loadPage(2, &pg));
    EXPECT_STREQ("changed", pg->pageAttributes->getValueByName("NOTE"));
    ASSERT_EQ(0, back.loadPage(1, &pg));
}

TEST_F(Design, APageCopiedFromAnotherDesignTakesNewIdsAndIsSaved) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    testSchematic source;
    ASSERT_EQ(0, source.read(path.c_str()));
    testSchematic target;
    const std::string other = sandbox / "other.sch";
    ASSERT_EQ(0, target.createNew(other.c_str()));
    target.insertPage(1, "own");
    target.nextId = 100;
    ASSERT_EQ(0, target.copyPageFrom(source, 2, 2));
    EXPECT_EQ(nullptr, source.findRecord(2)->pg);  // the page moved
    EXPECT_EQ((std::vector<std::string>{"own", "second"}), target.pageTitles());
    ASSERT_EQ(0, target.save(other.c_str()));
    testSchematic back;
    ASSERT_EQ(0, back.read(other.c_str()));
    page* pg = nullptr;
    ASSERT_EQ(0, back.loadPage(2, &pg));
    ASSERT_EQ(1, pg->parts.count());
    EXPECT_GE(pageItemListIter(pg->parts).first()->itemId, 100u);
    // The head of a page: its parts and ports alone, on a page of the caller's.
    page* head = nullptr;
    EXPECT_EQ(0, back.readPageHead(1, &head));
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(0, head->parts.count());
    delete head;
    EXPECT_EQ(msgPageDoesNotExist, back.readPageHead(4, &head));
}

TEST_F(Design, AnInstanceAutosavesThroughItsParent) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    const std::string childPath = design(fixture("golden.sch", sandbox.path()), "child.sch");
    testSchematic root;
    ASSERT_EQ(0, root.read(path.c_str()));
    testSchematic child(new attrList, &root);
    ASSERT_EQ(0, child.read(childPath.c_str()));
    child.applyTargets(1);
    page* pg = nullptr;
    ASSERT_EQ(0, child.loadPage(1, &pg));
    pg->heldInstanceAttributes->append(new targetAttr("1;9:\"CHILD\";1;1:", "VALUE", "47k"));
    pg->markModified(1);
    ASSERT_EQ(0, child.autosave(".scv", ".xrv", 0));
    EXPECT_EQ(0, child.autosaveDirty);
    EXPECT_FALSE(std::ifstream(sandbox / "child.scv").good());  // an instance has no file of its own
    EXPECT_NE(std::string::npos,
              sandbox.read("two.scv").find("t 1;9:\"CHILD\";1;1: a 0 u 13 0 0 0 hln 100 VALUE=47k\n"))
        << sandbox.read("two.scv").substr(0, 700);
}

TEST_F(Design, AnInstanceValueOfAPartDeletedAndBroughtBackIsSavedOnce) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    page* pg = nullptr;
    ASSERT_EQ(0, d.loadPage(1, &pg));
    auto* r = dynamic_cast<part*>(pg->findItem(1));
    ASSERT_NE(nullptr, r);
    // An edit of R's value for one instance, then R deleted; undo, redo, undo.
    auto* edited = new targetAttr("1;1:", "VALUE", "47k");
    {
        pageEditScope scope(pg);
        scope.begin();
        auto* v = static_cast<part*>(r->makeNewVersion(pg));
        v->replaceAttributes(nullptr, edited, pg, nullptr);
        pg->useInstanceAttribute(edited);
        scope.commit();
    }
    {
        pageEditScope scope(pg);
        scope.begin();
        ASSERT_EQ(0, pg->deleteInStep(pg->findItem(1)));
        scope.commit();
    }
    for (int (page::*step)(hierPath*) : {&page::undo, &page::redo, &page::undo}) {
        ASSERT_EQ(1, (pg->*step)(nullptr));
        pg->commitStep();
    }
    ASSERT_NE(nullptr, pg->findItem(1));
    pg->markModified(1);
    ASSERT_EQ(0, d.save(path.c_str()));
    const std::string saved = sandbox.read("two.sch");
    const std::size_t at = saved.find("VALUE=47k");
    EXPECT_NE(std::string::npos, at) << saved.substr(0, 900);
    EXPECT_EQ(at, saved.rfind("VALUE=47k")) << "written once";

    // Deleted again and saved: the value is not written for a part that is gone.
    {
        pageEditScope scope(pg);
        scope.begin();
        ASSERT_EQ(0, pg->deleteInStep(pg->findItem(1)));
        scope.commit();
    }
    pg->markModified(1);
    ASSERT_EQ(0, d.save(path.c_str()));
    EXPECT_EQ(std::string::npos, sandbox.read("two.sch").find("VALUE=47k"));
    // Undo after the save brings the part and its value back; the next save writes it again.
    ASSERT_EQ(1, pg->undo(nullptr));
    pg->commitStep();
    pg->markModified(1);
    ASSERT_EQ(0, d.save(path.c_str()));
    EXPECT_NE(std::string::npos, sandbox.read("two.sch").find("VALUE=47k"));
}

// An edit of R's value for the instance: a new version of R shows it, the old one stays in the
// history.
static void editInstanceValue(page* pg, const char* value, const char* target = "1;1:", const char* name = "VALUE") {
    auto* edited = new targetAttr(target, name, value);
    pageEditScope scope(pg);
    scope.begin();
    auto* v = static_cast<part*>(static_cast<part*>(pg->findItem(1))->makeNewVersion(pg));
    v->replaceAttributes(nullptr, edited, pg, nullptr);
    // Over a value the symbol owns the part takes a copy: the page holds what the part shows.
    auto* shown = static_cast<targetAttr*>(v->findAttribute(name));
    if (shown != edited) delete edited;
    pg->useInstanceAttribute(shown);
    scope.commit();
}

// The instance records of R's VALUE in a saved design, in file order.
static std::vector<std::string> savedInstanceValues(const std::string& saved, const std::string& target = "1;1:",
                                                    const std::string& name = "VALUE") {
    std::vector<std::string> out;
    const std::string head = "\nt " + target + " ";
    const std::string key = name + "=";
    for (std::size_t at = saved.find(head); at != std::string::npos; at = saved.find(head, at + 1)) {
        const std::size_t value = saved.find(key, at);
        const std::size_t end = saved.find('\n', at + 1);
        if (value != std::string::npos && value < end)
            out.push_back(saved.substr(value + key.size(), end - value - key.size()));
    }
    return out;
}

// The VALUE item 1 (R) shows; empty when it has none.
static std::string shownValue(page* pg, const char* name = "VALUE") {
    auto* r = dynamic_cast<part*>(pg->findItem(1));
    attribute* a = r ? r->findAttribute(name) : nullptr;
    return a ? a->value : "";
}

// Two edits of one of R's values, each handed to the design (as an autosave or a page write
// does): the older is superseded while the history holds it.
static void editTwiceAndHandOver(page* pg, const char* older, const char* newer,
                                 const char* target = "1;1:", const char* name = "VALUE") {
    editInstanceValue(pg, older, target, name);
    EXPECT_EQ(0, pg->handOverInstanceAttributes());
    editInstanceValue(pg, newer, target, name);
    EXPECT_EQ(0, pg->handOverInstanceAttributes());
}

// The child design opened as the instance "CHILD" of its root, its first page loaded; null when
// it cannot be.
static page* openInstancePage(schematic& child, const std::string& childPath) {
    if (child.read(childPath.c_str())) return nullptr;
    child.instancePathValue = "1;9:\"CHILD\";";
    child.applyTargets(1);
    page* pg = nullptr;
    return child.loadPage(1, &pg) ? nullptr : pg;
}

// Undo or redo (when given) as one step, the page marked changed, the design saved: R's values
// in the saved file.
static std::vector<std::string> stepAndSave(schematic& d, page* pg, const std::string& path,
                                            int (page::*move)(hierPath*) = nullptr) {
    if (move) {
        EXPECT_EQ(1, (pg->*move)(nullptr));
        pg->commitStep();
    }
    pg->markModified(1);
    EXPECT_EQ(0, d.save(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    return savedInstanceValues(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST_F(Design, ValuesHandedOverTwiceBeforeASaveStayWhileTheHistoryHoldsThem) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    page* pg = nullptr;
    ASSERT_EQ(0, d.loadPage(1, &pg));
    ASSERT_NE(nullptr, dynamic_cast<part*>(pg->findItem(1)));
    // Two edits of the same value, each handed to the design (as an autosave or a page write
    // does), then both undone: the design must not free the older one the history still holds.
    editInstanceValue(pg, "47k");
    ASSERT_EQ(0, pg->handOverInstanceAttributes());
    editInstanceValue(pg, "68k");
    ASSERT_EQ(0, pg->handOverInstanceAttributes());
    ASSERT_EQ(1, pg->undo(nullptr));
    pg->commitStep();
    EXPECT_EQ(std::vector<std::string>{}, stepAndSave(d, pg, path, &page::undo)) << "both edits undone";

    // Each state of the history saves the value R shows then, once.
    struct step {
        int (page::*move)(hierPath*);
        std::vector<std::string> saved;
    } steps[] = {
        {&page::redo, {"47k"}},
        {&page::redo, {"68k"}},
        {&page::undo, {"47k"}},
        {&page::redo, {"68k"}},
    };
    for (const step& s : steps) EXPECT_EQ(s.saved, stepAndSave(d, pg, path, s.move));
    EXPECT_EQ("68k", shownValue(pg));
}

TEST_F(Design, ASavedDesignHoldsOneValuePerTarget) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    {
        testSchematic d;
        ASSERT_EQ(0, d.read(path.c_str()));
        page* pg = nullptr;
        ASSERT_EQ(0, d.loadPage(1, &pg));
        editInstanceValue(pg, "47k");
        EXPECT_EQ(std::vector<std::string>{"47k"}, stepAndSave(d, pg, path));
        editInstanceValue(pg, "68k");
        EXPECT_EQ(std::vector<std::string>{"68k"}, stepAndSave(d, pg, path))
            << "the value saved before is replaced, not kept beside the newer one";
        // Undo after the save shows the older value again, and the next save holds it alone.
        EXPECT_EQ(std::vector<std::string>{"47k"}, stepAndSave(d, pg, path, &page::undo));
        EXPECT_EQ(std::vector<std::string>{"68k"}, stepAndSave(d, pg, path, &page::redo));
    }
    // Read back: one target for R's value, the newest.
    testSchematic back;
    ASSERT_EQ(0, back.read(path.c_str()));
    std::vector<std::string> values;
    for (list2pNode* n = back.targets->head; n; n = n->next) {
        auto* t = static_cast<targetAttr*>(back.targets->at(n));
        if (t->isForTarget("1;1:") && strcasecmp(t->name(), "VALUE") == 0) values.push_back(t->value);
    }
    EXPECT_EQ(std::vector<std::string>{"68k"}, values);
    page* pg = nullptr;
    ASSERT_EQ(0, back.loadPage(1, &pg));
    EXPECT_EQ("68k", shownValue(pg));
}

TEST_F(Design, AnInstanceKeepsTheValuesItsHistoryHoldsAndItsRootSavesTheOneShown) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    const std::string childPath = design(fixture("golden.sch", sandbox.path()), "child.sch");
    const std::string target = "1;9:\"CHILD\";1;1:";
    testSchematic root;
    ASSERT_EQ(0, root.read(path.c_str()));
    auto rootSaves = [&] {
        root.flags |= designNeedsSave;
        EXPECT_EQ(0, root.save(path.c_str()));
        return savedInstanceValues(sandbox.read("two.sch"), target);
    };
    {
        testSchematic child(new attrList, &root);
        page* pg = openInstancePage(child, childPath);
        ASSERT_NE(nullptr, pg);
        // Two edits handed over before the instance is saved: the older is superseded, and kept
        // while the child's history holds it.
        editTwiceAndHandOver(pg, "47k", "68k", target.c_str());
        ASSERT_EQ(0, child.save(childPath.c_str()));
        EXPECT_EQ(1, child.keptTargets.count());
        EXPECT_EQ(std::vector<std::string>{"68k"}, rootSaves());
        // Undo in the instance shows the older value again: the next instance save hands it up,
        // and the root saves it alone (the newer one is kept for redo, not written).
        struct step {
            int (page::*move)(hierPath*);
            const char* saved;
        } steps[] = {{&page::undo, "47k"}, {&page::redo, "68k"}, {&page::undo, "47k"}};
        for (const step& s : steps) {
            ASSERT_EQ(1, (pg->*s.move)(nullptr));
            pg->commitStep();
            EXPECT_EQ(s.saved, shownValue(pg));
            ASSERT_EQ(0, child.save(childPath.c_str()));
            EXPECT_EQ(std::vector<std::string>{s.saved}, rootSaves());
        }
    }
    // The instance closed: its pages' history went with it. The root still saves the value the
    // instance showed last, once, and frees the rest.
    EXPECT_EQ(std::vector<std::string>{"47k"}, rootSaves());
    int entries = 0;
    for (list2pNode* n = root.targets->head; n; n = n->next)
        entries += static_cast<targetAttr*>(root.targets->at(n))->isForTarget(target.c_str()) ? 1 : 0;
    EXPECT_EQ(1, entries);
}

TEST_F(Design, DroppedValuesStayWhileAPartVersionHoldsThem) {
    // Two edits of one of R's instance values, both handed over: the older is superseded and only
    // the history holds it; the newer one R shows (until unannotation takes it off the page).
    // Dropping them must not free what a version still names: undo shows the older value again,
    // and the design closes with nothing freed twice and nothing lost (the sanitize build with
    // leak detection is what checks it). What the file holds is as before: nothing dropped is
    // written, also after the undo.
    using dropFn = int (*)(schematic&, page*);
    const dropFn unannotate = [](schematic& d, page* pg) { return d.unannotateTargets(2, pg); };
    const dropFn packaging = [](schematic& d, page*) { return d.removePackagingTargets(); };
    struct row {
        const char* what;
        const char* name;
        const char* older;
        const char* newer;
        bool committed;  // the entries in the targets list, else still pending
        dropFn drop;
        std::vector<std::string> savedAfter;
    } rows[] = {
        {"unannotation of committed values", "VALUE", "47k", "68k", true, unannotate, {}},
        // Only the superseded pending value is dropped; the newest stays pending, as it always did.
        {"unannotation of pending values", "VALUE", "47k", "68k", false, unannotate, {"68k"}},
        {"packaging targets committed", "PKGREF", "U7", "U8", true, packaging, {}},
        {"packaging targets pending", "PKGREF", "U7", "U8", false, packaging, {}},
    };
    for (const row& r : rows) {
        const std::string path = design(fixture("golden.sch", sandbox.path()));
        testSchematic d;
        ASSERT_EQ(0, d.read(path.c_str())) << r.what;
        page* pg = nullptr;
        ASSERT_EQ(0, d.loadPage(1, &pg)) << r.what;
        editTwiceAndHandOver(pg, r.older, r.newer, "1;1:", r.name);
        if (r.committed) d.commitTargets();
        ASSERT_EQ(0, r.drop(d, pg)) << r.what;
        EXPECT_LE(1, d.droppedTargets.count()) << r.what << ": the older value the history holds is parked";
        auto saved = [&](int (page::*move)(hierPath*)) {
            stepAndSave(d, pg, path, move);
            return savedInstanceValues(sandbox.read("two.sch"), "1;1:", r.name);
        };
        EXPECT_EQ(r.savedAfter, saved(nullptr)) << r.what;
        EXPECT_EQ(r.savedAfter, saved(&page::undo)) << r.what;
        EXPECT_EQ(r.older, shownValue(pg, r.name)) << r.what;
        EXPECT_EQ(r.savedAfter, saved(&page::redo)) << r.what;
        EXPECT_EQ(r.savedAfter, saved(&page::undo)) << r.what;
    }
    // An instance owns its pending entries: it parks the one it drops that its history holds.
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    const std::string childPath = design(fixture("golden.sch", sandbox.path()), "child.sch");
    const std::string target = "1;9:\"CHILD\";1;1:";
    testSchematic root;
    ASSERT_EQ(0, root.read(path.c_str()));
    {
        testSchematic child(new attrList, &root);
        page* pg = openInstancePage(child, childPath);
        ASSERT_NE(nullptr, pg);
        editTwiceAndHandOver(pg, "47k", "68k", target.c_str());
        ASSERT_EQ(0, child.unannotateTargets(2, pg));
        EXPECT_EQ(1, child.droppedTargets.count());
        ASSERT_EQ(1, pg->undo(nullptr));
        pg->commitStep();
        EXPECT_EQ("47k", shownValue(pg));
        ASSERT_EQ(0, child.save(childPath.c_str()));
        EXPECT_EQ(1, child.droppedTargets.count()) << "the history still holds it";
    }
    root.flags |= designNeedsSave;
    ASSERT_EQ(0, root.save(path.c_str()));
    EXPECT_EQ(std::vector<std::string>{"68k"}, savedInstanceValues(sandbox.read("two.sch"), target))
        << "the newest pending value went up as before; the dropped one never does";
}

TEST_F(Design, ASaveThatCannotWriteSaysSoAndChangesNothing) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    d.setAttribute("TITLE", "changed");
    const long offset = d.findRecord(2)->offset;
    EXPECT_NE(0, d.save((sandbox / "missing/folder/x.sch").c_str()));
    const std::string readOnly = sandbox.file("ro.sch", "old");
    ASSERT_EQ(0, ::chmod(readOnly.c_str(), 0444));
    EXPECT_EQ(msgCannotOpenForWriting, d.save(readOnly.c_str()));
    EXPECT_EQ("old", sandbox.read("ro.sch"));
    EXPECT_EQ(msgCannotOpenForWriting, d.save(""));
    // The design is as it was: its pages still come from its own file, and it still needs saving.
    EXPECT_EQ(1, d.autosaveDirty);
    EXPECT_EQ(offset, d.findRecord(2)->offset);
    page* pg = nullptr;
    EXPECT_EQ(0, d.loadPage(2, &pg));
    ASSERT_EQ(0, d.save(path.c_str()));
    EXPECT_EQ(0, d.autosaveDirty);
}

TEST_F(Design, SavingOverTheDesignKeepsABackupAndAFailedBackupIsAFailedSave) {
    const std::string path = design(fixture("golden.sch", sandbox.path()));
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    d.setAttribute("TITLE", "changed");
    ASSERT_EQ(0, d.save(path.c_str()));
    EXPECT_EQ(fixture("golden.sch", sandbox.path()), sandbox.read("backup/two.sch"));
    const std::string saved = sandbox.read("two.sch");

    // No backup folder can be used: the configured one is a file, and so is BACKUP in the working
    // folder. The design goes into a new file beside it; the caller is told it was not saved.
    sandbox.file("notafolder", "x");
    cfg_BACKUP.fromString((sandbox / "notafolder").c_str());
    const std::string readOnly = sandbox / "work";
    ASSERT_EQ(0, ::mkdir(readOnly.c_str(), 0755));
    sandbox.file("work/BACKUP", "x");
    char previous[4096];
    ASSERT_NE(nullptr, ::getcwd(previous, sizeof previous));
    ASSERT_EQ(0, ::chdir(readOnly.c_str()));
    d.setAttribute("TITLE", "again");
    modeltest::reportCapture capture;
    const int rc = d.save(path.c_str());
    ASSERT_EQ(0, ::chdir(previous));
    EXPECT_EQ(msgBackupFailed, rc);
    EXPECT_EQ(saved, sandbox.read("two.sch"));
    EXPECT_TRUE(d.autosaveDirty);
    ASSERT_EQ(1, count(capture.messages, msgBackupFailed)) << ::testing::PrintToString(capture.messages);
    std::string written;
    for (const std::string& m : capture.messages)
        if (m.rfind("2810 ", 0) == 0) written = m.substr(5);
    EXPECT_NE(std::string::npos, testsupport::readFile(written).find("a TITLE=again")) << written;
}

// A save that fails for want of room (the backup, then the copy beside the design) tells the
// caller, keeps the old file and leaves nothing it made behind: no backup folder, no copy.
TEST_F(Design, ASaveFailingOnAFullDiskLeavesNothingItMade) {
    const std::string original = fixture("golden.sch", sandbox.path());
    const std::string path = design(original);
    testSchematic d;
    ASSERT_EQ(0, d.read(path.c_str()));
    d.setAttribute("TITLE", "changed");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    modeltest::reportCapture capture;
    const int rc = d.save(path.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_NE(0, rc);
    EXPECT_EQ(original, sandbox.read("two.sch"));
    EXPECT_TRUE(d.autosaveDirty);
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.path()))
        if (entry.path().extension() == ".sch" && entry.path().filename() != "two.sch")
            copies.push_back(entry.path().filename().string());
    EXPECT_TRUE(copies.empty()) << ::testing::PrintToString(copies);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "backup"));
    // With room again the same design saves.
    ASSERT_EQ(0, d.save(path.c_str()));
    EXPECT_NE(std::string::npos, sandbox.read("two.sch").find("TITLE=changed"));
}

}  // namespace
