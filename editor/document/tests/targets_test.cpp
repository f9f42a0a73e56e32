// Instance targets, the design tree's change state and the design's library entries, without
// page files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/document/tests/documenttest.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/symlib.h"
#include "editor/model/testing/capture.h"
#include "platform/base/clock.h"
#include "testsupport/sandbox.h"

namespace {

class Targets : public doctest::documentTest {
protected:
    // Writes each entry as target=value and a blank, in list order, so one string comparison
    // checks content, order and the superseded mark. The attribute name is not shown. The cast is
    // unchecked: the list must hold only targetAttr entries.
    static std::string texts(attrList* list) {
        std::string all;
        for (list2pNode* n = list->head; n; n = n->next) {
            auto* t = static_cast<targetAttr*>(list->at(n));
            all += std::string(t->target) + "=" + t->value + (t->superseded ? "(old)" : "") + " ";
        }
        return all;
    }
};

TEST_F(Targets, TwoEditsOfOneAttributeLeaveOneLiveTargetAndCommitOnlyIt) {
    schematic root;
    auto* first = new targetAttr("1;5:", "VALUE", "1k");
    // Names match without regard to case, so this entry replaces the one for VALUE: adding it
    // marks first as superseded instead of removing it.
    auto* second = new targetAttr("1;5:", "value", "2k");
    root.addPendingTarget(first);
    root.addPendingTarget(second);
    root.addPendingTarget(second);  // once only
    EXPECT_EQ("1;5:=1k(old) 1;5:=2k ", texts(&root.pendingTargets));
    EXPECT_TRUE(root.needsSave());
    // Committing moves the live entry to root.targets, empties the pending list and drops the
    // superseded entry, so first is not read after this.
    root.commitTargets();
    EXPECT_EQ("1;5:=2k ", texts(root.targets));
    EXPECT_EQ(0, root.pendingTargets.count());
    // A later edit of the same attribute supersedes the committed target: committing removes it.
    auto* third = new targetAttr("1;5:", "VALUE", "3k");
    root.addPendingTarget(third);
    root.addPendingTarget(second);  // already entered: only recorded as pending
    // Marked by hand: second now sits in both lists and is out of date, so the commit has to take
    // it out of the committed targets too, leaving 3k alone.
    second->superseded = 1;
    root.commitTargets();
    EXPECT_EQ("1;5:=3k ", texts(root.targets));
}

TEST_F(Targets, AChildHandsItsEditsToItsParentAndWritesNothing) {
    schematic root;
    schematic child(new attrList, &root);
    // The child's target texts begin with this path, which is how root.findTargets can pick them
    // out for the instance.
    child.instancePathValue = "1;9:\"CHILD\";";
    child.instanceEdit = 1;
    child.addPendingTarget(new targetAttr("1;9:\"CHILD\";1;3:", "VALUE", "5"));
    // Saving an edited instance succeeds without creating a file: the pending entry ends up in the
    // child's targets and in the root's, and the root is what then needs saving.
    EXPECT_EQ(0, child.save((sandbox / "child.sch").c_str()));
    EXPECT_EQ(designInSync, child.flags);
    EXPECT_FALSE(std::ifstream(sandbox / "child.sch").good());
    EXPECT_EQ("1;9:\"CHILD\";1;3:=5 ", texts(root.targets));
    EXPECT_EQ("1;9:\"CHILD\";1;3:=5 ", texts(child.targets));
    EXPECT_TRUE(root.needsSave());
    // The root finds the targets of the child's instance for the next opening.
    attrList* found = root.findTargets("1;9:\"CHILD\";");
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(1, found->count());
    // The entries still belong to root.targets, so the list lets go of them before it is deleted;
    // otherwise they would go with it.
    found->releaseAll();
    delete found;
    EXPECT_EQ(nullptr, root.findTargets("2;9:"));
}

TEST_F(Targets, SettlingKeepsTheNewestValueAndFreesOnlyWhatNothingNames) {
    // Entries in the root's targets, then its pending list; texts() marks superseded ones "(old)".
    struct entry {
        const char* target;
        const char* name;
        const char* value;
        // removed marks a value that is off its page, superseded one that has been given back, and
        // pending picks the list the entry starts in.
        int removed, superseded, pending;
    };
    struct row {
        const char* what;
        std::vector<entry> entries;
        const char* after;
    } rows[] = {
        {"a given-back value goes, the value stays",
         {{"1;1:", "VALUE", "1k", 0, 0, 0}, {"1;2:", "VALUE", "2k", 0, 1, 0}},
         "1;1:=1k "},
        {"the newer of two values is kept",
         {{"1;1:", "VALUE", "1k", 0, 0, 0}, {"1;1:", "value", "2k", 0, 0, 1}},
         "1;1:=2k "},
        {"a value off its page with no newer one is left", {{"1;1:", "VALUE", "1k", 1, 0, 0}}, "1;1:=1k "},
        {"a newer value off its page waits for its return; the one shown stays the value",
         {{"1;1:", "VALUE", "1k", 0, 0, 0}, {"1;1:", "VALUE", "2k", 1, 0, 1}},
         "1;1:=1k 1;1:=2k "},
        {"swaps accumulate",
         {{"1;1:", "SWAP", "1 2", 0, 0, 0}, {"1;1:", "SWAP", "3 4", 0, 0, 0}},
         "1;1:=1 2 1;1:=3 4 "},
        {"other instances and names are their own",
         {{"1;1:", "VALUE", "1k", 0, 0, 0}, {"1;2:", "VALUE", "2k", 0, 0, 0}, {"1;1:", "TOL", "5%", 0, 0, 0}},
         "1;1:=1k 1;2:=2k 1;1:=5% "},
    };
    for (const row& r : rows) {
        schematic root;
        for (const entry& e : r.entries) {
            auto* t = new targetAttr(e.target, e.name, e.value);
            t->removed = e.removed;
            t->superseded = e.superseded;
            (e.pending ? root.pendingTargets : *root.targets).append(t);
        }
        // Settling comes first, while the two lists are still apart, and compares entries across
        // both, with the pending ones as the newer. For VALUE at 1;1:, 1k in the targets and 2k
        // pending leave 2k; the commit then joins the lists.
        root.settleTargets();
        root.commitTargets();
        EXPECT_EQ(r.after, texts(root.targets)) << r.what;
    }
    // An entry in the targets and the pending list both is one entry, and stays the value.
    {
        schematic root;
        auto* t = new targetAttr("1;1:", "VALUE", "1k");
        root.targets->append(t);
        root.pendingTargets.append(t);
        // The entry meets itself in the second list and must not count as its own newer value. The
        // commit must likewise not append it again.
        root.settleTargets();
        EXPECT_EQ(0, t->superseded);
        root.commitTargets();
        EXPECT_EQ("1;1:=1k ", texts(root.targets));
    }
    // What an open instance lists is not freed by its root; once the instance is gone, it is.
    {
        schematic root;
        auto* older = new targetAttr("1;9:\"CHILD\";1;3:", "VALUE", "1k");
        root.targets->append(older);
        root.targets->append(new targetAttr("1;9:\"CHILD\";1;3:", "VALUE", "2k"));
        {
            // The child lists the same two objects as the root, so settling may mark the older one
            // but must keep it: freeing it would leave the child with a dangling pointer.
            schematic child(root.findTargets("1;9:\"CHILD\";"), &root);
            root.settleTargets();
            EXPECT_EQ(2, root.targets->count());
            EXPECT_EQ(1, older->superseded);
            EXPECT_EQ(2, child.targets->count());
        }
        // Leaving the block destroyed the child and took it off openChildren, so the next settling
        // is free to drop the older entry; older is not read after that.
        EXPECT_TRUE(root.openChildren.empty());
        root.settleTargets();
        EXPECT_EQ("1;9:\"CHILD\";1;3:=2k ", texts(root.targets));
    }
}

TEST_F(Targets, UnannotationKeepsOnlyWhatItIsToldTo) {
    for (int mode : {1, 2}) {
        schematic root;
        // The record of kind 'p' stands for packaging done. Unannotation keeps it in the list but
        // marks it invalid, and hasPackagingRecord then answers false.
        root.changes.append(std::make_unique<changeRecord>(5, nullptr, 'p', 0, "", 0));
        EXPECT_TRUE(root.hasPackagingRecord());
        auto* kept = new targetAttr("1;1:", "REFDES", "R1");
        kept->flags |= ATTR_FIXED;  // survives unannotation
        root.targets->append(kept);
        root.targets->append(new targetAttr("1;2:", "REFDES", "R2"));
        // Mode 1 spares entries with ATTR_FIXED and mode 2 does not, so R1 stays only in mode 1
        // while R2 goes in both. Mode 0, further down, removes nothing.
        EXPECT_EQ(0, root.unannotateTargets(mode, nullptr));
        EXPECT_EQ(mode == 1 ? 1 : 0, root.targets->count()) << mode;
        EXPECT_FALSE(root.hasPackagingRecord());
        EXPECT_EQ(statusPackagingInvalid, root.changes.find('p')->status);
    }
    schematic root;
    root.targets->append(new targetAttr("1;2:", "REFDES", "R2"));
    EXPECT_EQ(0, root.unannotateTargets(0, nullptr));
    EXPECT_EQ(1, root.targets->count());
    // An entry an open instance still lists is parked, not freed, and goes at the first settling
    // after the instance closed.
    auto* named = new targetAttr("1;9:\"CHILD\";1;3:", "REFDES", "R3");
    root.targets->append(named);
    {
        schematic child(root.findTargets("1;9:\"CHILD\";"), &root);
        EXPECT_EQ(0, root.unannotateTargets(2, nullptr));
        EXPECT_EQ(0, root.targets->count());
        EXPECT_EQ(1, root.droppedTargets.count()) << "R2, which nothing names, is freed at once";
        root.settleTargets();
        EXPECT_TRUE(root.droppedTargets.contains(named));
        EXPECT_EQ(named, child.targets->at(child.targets->head));
    }
    root.settleTargets();
    EXPECT_EQ(0, root.droppedTargets.count());
}

TEST_F(Targets, PackagingTargetsAreRemovedAlone) {
    schematic root;
    root.setTargetById("1;1:", ATTR_PKGREF, "U1");
    root.setTargetById("1;1:", ATTR_GATE, "A");
    root.setTargetById("1;1:", ATTR_GATE, "B");  // the same target takes the new value
    root.setTargetByName("1;1:", "VALUE", "7");
    // Four calls leave three entries, because the second gate value B overwrites A. PKGREF and
    // GATE are the packaging ones, so only VALUE is left after the removal.
    EXPECT_EQ(3, root.targets->count());
    EXPECT_EQ(0, root.removePackagingTargets());
    EXPECT_EQ("1;1:=7 ", texts(root.targets));
}

TEST_F(Targets, InstanceValuesNeedTheCrossReferenceList) {
    schematic root;
    // A reference such as U1 is resolved to instance paths through root.xref, which is not set
    // here, so each call returns an error code.
    EXPECT_EQ(msgNoXrfFile, root.setInstanceAttribute("PKGREF", "U2", "U1", "A"));
    EXPECT_EQ(msgNoXrfFile, root.swapGates("U1", "A", "U1", "B"));
    EXPECT_EQ(msgNoXrfFile, root.swapPins("1", "2", "U1"));
    EXPECT_EQ(msgNoXrfFile, root.swapGatesOfPins("1", "4", "U1"));
    EXPECT_EQ(msgNoXrfFile, root.swapGatesByPins("U1", "1", "U2", "4"));
}

TEST_F(Targets, InstanceValuesGoToTheTargetsAndTheCrossReferenceList) {
    // Each line gives an instance path, the reference and gate, the part and its package, split by
    // tabs. U2 has an empty package.
    const std::string path = sandbox.file("d.xrf",
                                          "1;4:\tU1:A\t7400\tDIP14\n"
                                          "1;5:\tU1:B\t7400\tDIP14\n"
                                          "1;6:\tU2:A\tR\t\n");
    schematic root;
    root.xref = std::make_unique<xrefList>();
    ASSERT_EQ(0, root.xref->open(path.c_str(), 0));
    // With a gate: one instance, its record follows a package reference.
    ASSERT_EQ(0, root.setInstanceAttribute("PKGREF", "U7", "U1", "B"));
    EXPECT_EQ("1;5:=U7 ", texts(root.targets));
    std::string instance;
    EXPECT_EQ(0, root.xref->findInstance("U7B", &instance));
    EXPECT_EQ("1;5:", instance);
    // Without a gate: every instance of the reference; a user attribute changes only targets.
    ASSERT_EQ(0, root.setInstanceAttribute("VALUE", "x", "U1", nullptr));
    EXPECT_EQ(msgNoXrfEntry, root.setInstanceAttribute("VALUE", "x", "U9", "A"));
    // Two gates exchanged: package reference and gate of each.
    ASSERT_EQ(0, root.swapGates("U1", "A", "U7", "B"));
    EXPECT_EQ(0, root.xref->findInstance("U7B", &instance));
    EXPECT_EQ("1;4:", instance);
    // A component without package or symbol cannot have its pins swapped.
    EXPECT_EQ(msgCannotFindSymbol, root.swapPins("1", "2", "U2"));
    EXPECT_EQ(msgOnlySameGate, root.swapGatesOfPins("1", "2", "U2"));
}

TEST_F(Targets, ChangeStateLivesAtTheRoot) {
    // The clock is driven by the test: it starts at 1000 seconds, and advancing it by 5000
    // milliseconds gives the 1005 expected as change time.
    plat::driveClock(0, 1000);
    schematic root;
    schematic child(new attrList, &root);
    root.modified = 0;
    root.simState = simResults;
    // A 0 set on the root itself still turns its loaded results stale but leaves modified at 0;
    // the same call on the child sets the root's modified to 1.
    root.setModified(0);
    EXPECT_EQ(simStale, root.simState);
    EXPECT_EQ(0, root.modified);
    plat::advanceClock(5000);
    child.setModified(0);  // from a child the change time moves
    EXPECT_EQ(1, root.modified);
    EXPECT_EQ(1005, root.changeTime);
    // A design that is its own parent is a root.
    schematic self;
    self.parent = &self;
    EXPECT_TRUE(self.isRoot());
    EXPECT_EQ(&self, self.root());
    self.touch();
    EXPECT_TRUE(self.needsSave());
}

TEST_F(Targets, NetlistCurrencyComparesTheToolRecordWithTheChangeTime) {
    plat::driveClock(0, 1000);
    schematic root;
    root.changeTime = 900;
    // The root changed at 900, so the netlist noted at 950 is current and the one at 850 is not.
    // Tool names match in any case, and a tool without a record is not current.
    root.changes.append(std::make_unique<changeRecord>(950, nullptr, 'i', 0, "EDIF", 0));
    root.changes.append(std::make_unique<changeRecord>(850, nullptr, 'i', statusErcWarning, "SPICE", 0));
    EXPECT_TRUE(root.isNetlistCurrent("edif"));
    EXPECT_FALSE(root.isNetlistCurrent("SPICE"));
    EXPECT_FALSE(root.isNetlistCurrent("OTHER"));
    root.modified = 0;
    EXPECT_TRUE(root.isNetlistCurrent(nullptr));
    schematic child(new attrList, &root);
    // The child's own SPICE record answers before the root's older one; EDIF has no record in the
    // child, so the root's from 950 decides.
    child.changes.append(std::make_unique<changeRecord>(990, nullptr, 'i', 0, "SPICE", 0));
    EXPECT_TRUE(child.isNetlistCurrent("SPICE"));
    EXPECT_TRUE(child.isNetlistCurrent("EDIF"));  // asked of the parent
}

TEST_F(Targets, SettingsNamesAndStates) {
    // The setting is read while the design is constructed, so it is switched back right after and
    // d still keeps the connect flag.
    cfg_ConnectLabels.setValue(1);
    schematic d;
    cfg_ConnectLabels.setValue(0);
    EXPECT_EQ(setupConnectViaLabel | setupNoStimWarnings | setupAutoGenStim, d.setupFlags);
    EXPECT_EQ(4, d.simDataSigDigits());
    d.setSimDataSigDigits(6);
    EXPECT_EQ(6, d.simDataSigDigits());
    d.setTitle("T");
    EXPECT_STREQ("T", d.title());
    d.hier.push("U1");
    d.setImplementation("XC4000");
    EXPECT_TRUE(d.hasImplementation());
    EXPECT_TRUE(d.isImplementation("xc4000"));
    EXPECT_EQ('/', d.hier.topSeparator());
    d.setImplementation(nullptr);
    EXPECT_EQ('.', d.hier.topSeparator());
    EXPECT_EQ("R1", d.expandRefdes("R?"));
    EXPECT_EQ("r2", d.expandRefdes("r?"));  // one counter, the template's own letters
    // Without a file name every derived name is empty.
    EXPECT_EQ("", d.pathWithExtension(".xrf"));
    EXPECT_EQ("", d.subcircuitPath());
    EXPECT_EQ(0, d.dslFileList(nullptr));
    // Starts non-empty to show that an unknown translator clears the buffer. Its 8 bytes hold 7
    // characters and the terminator, which gives KELBOR- below.
    char buffer[8] = "x";
    d.translatorValue("NONE", buffer, sizeof buffer);
    EXPECT_STREQ("", buffer);
    d.translators.append(attribute::attributeByName("SPICE", "KELBOR-LONG-NAME"));
    d.translatorValue("spice", buffer, sizeof buffer);
    EXPECT_STREQ("KELBOR-", buffer);  // cut to the buffer
    // The simulation states.
    d.simulationLaunched();
    EXPECT_TRUE(d.isSimulationRunning());
    EXPECT_EQ(statusSimulationLaunched, d.changes.find('s')->status);
    d.simulationFinished(1);
    EXPECT_EQ(simFailed, d.simState);
    EXPECT_EQ(statusSimulationFailed, d.changes.find('s')->status);
    d.simulationFinished(0);
    EXPECT_TRUE(d.hasSimulationResults());
    d.setModified(0);
    EXPECT_TRUE(d.areResultsStale());
    std::int64_t record[4];
    d.saveModifiedState(record);
    d.touch();
    d.modified = 0;
    d.restoreModifiedState(record);
    EXPECT_EQ(1, d.modified);

    const std::string path = sandbox.file("named.sch", "");
    schematic named;
    ASSERT_EQ(0, named.open(path.c_str(), "rb"));
    EXPECT_EQ(sandbox / "named.sub", named.subcircuitPath());
    EXPECT_EQ(0, named.dslFileList(nullptr));
    sandbox.file("named.cnl", "x\n@DSLFILES\na.dsl\nb.dsl\n@other\nc.dsl\n");
    std::vector<std::string> files;
    // Collecting starts after @DSLFILES and ends at the next line starting with @, so c.dsl is
    // left out. Before the .cnl file exists the result is 0, and a null list is accepted.
    EXPECT_EQ(1, named.dslFileList(&files));
    EXPECT_EQ((std::vector<std::string>{"a.dsl", "b.dsl"}), files);
}

TEST_F(Targets, AChildLooksInItsOwnLibrariesFirstAndOnlyTheRootInTheEditorsToo) {
    // A library of small symbols of those names.
    auto library = [](std::initializer_list<const char*> names) {
        std::string index, bodies;
        for (const char* name : names) {
            const std::string body =
                std::string("*symbol ") + name + "\nd part\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\n";
            // The offset is the length of the bodies so far, so the entry must be made before the
            // body is appended. For R and C, whose bodies are 67 characters each, the offsets are
            // 0 and 67.
            index += std::string("symloc ") + name + " " + std::to_string(bodies.size()) + " " +
                     std::to_string(body.size()) + "\n";
            bodies += body;
        }
        return "*version 16.6 0\n@index\n" + index + bodies;
    };
    // R is in both design libraries and shows which wins; C is only in the root's and E only in
    // the editor's, so each name tests one step of the search.
    sandbox.file("childlib.slb", library({"R"}));
    sandbox.file("rootlib.slb", library({"R", "C"}));
    sandbox.file("editorlib.slb", library({"E"}));
    ASSERT_EQ(0, theSymbolLibraries().addLibraryFrom("editorlib.slb", false, false, sandbox.path().c_str()));
    schematic root;
    schematic child(new attrList, &root);
    ASSERT_EQ(0, root.setLibrarySpecs({"rootlib [.slb]"}));
    ASSERT_EQ(0, child.setLibrarySpecs({"childlib [.slb]"}));
    // Relative names resolve against the design's folder.
    ASSERT_EQ(0, root.open(sandbox.file("root.sch", "").c_str(), "rb"));
    ASSERT_EQ(0, child.open(sandbox.file("child.sch", "").c_str(), "rb"));
    ASSERT_EQ(0, root.loadLibraries());
    ASSERT_EQ(0, child.loadLibraries());
    libsymdef* r = child.findSymbolDef("R");
    ASSERT_NE(nullptr, r);
    EXPECT_NE(std::string::npos, r->library->fileName().find("childlib")) << r->library->fileName();
    libsymdef* c = child.findSymbolDef("C");  // from the parent
    ASSERT_NE(nullptr, c);
    EXPECT_NE(std::string::npos, c->library->fileName().find("rootlib"));
    EXPECT_NE(nullptr, child.findSymbolDef("E"));  // the root asked the editor's libraries
    EXPECT_EQ(nullptr, child.symbolLibraries.findSymbol("E", false, nullptr));
    // A library added to the design: one entry, the library in the list, once in the manager.
    genericLib* editorLib = theSymbolLibraries().libraries[0];
    const std::size_t cached = theSymbolLibraries().cache.libraries.size();
    ASSERT_EQ(0, child.addLibraries(editorLib, nullptr));
    EXPECT_EQ("\"editorlib\" [.slb]", child.librarySpecs->back());
    // The manager shares the library already loaded, so its cache does not grow.
    EXPECT_EQ(cached, theSymbolLibraries().cache.libraries.size());
    EXPECT_NE(nullptr, child.symbolLibraries.findSymbol("E", false, nullptr));
    EXPECT_EQ(1, child.removeLibraries(editorLib, nullptr));
    EXPECT_EQ(nullptr, child.symbolLibraries.findSymbol("E", false, nullptr));
    curlibs all;
    child.collectSymbolLibraries(all);
    ASSERT_GE(all.libraries.size(), 3u);
    EXPECT_NE(std::string::npos, all.libraries[0]->fileName().find("childlib"));
    EXPECT_NE(std::string::npos, all.libraries[1]->fileName().find("rootlib"));
}

TEST_F(Targets, LibraryEntries) {
    schematic d;
    // The brackets hold the symbol extension, then the package extension; a leading comma means
    // there is only a package library.
    ASSERT_EQ(0, d.setLibrarySpecs({"\"My Lib\" [.slb,.plb]", "other [,.plb]"}));
    EXPECT_TRUE(d.needsSave());
    d.flags = 0;
    EXPECT_EQ(0, d.setLibrarySpecs({"\"my lib\" [.SLB,.plb]", "OTHER [,.plb]"}));
    EXPECT_FALSE(d.needsSave());  // the same entries in another case change nothing
    EXPECT_EQ(0, d.addSymbolLibrarySpec("famlib"));
    EXPECT_EQ(0, d.removeLibrarySpec("MY LIB"));  // quoted in the entry
    EXPECT_EQ(0, d.removeLibrarySpec("Other"));
    std::vector<std::string> entries;
    d.copyLibrarySpecs(entries);
    EXPECT_EQ(std::vector<std::string>{"famlib [.slb]"}, entries);
    EXPECT_TRUE(d.hasLibrarySpec("famlib [.slb]"));
    schematic none;
    EXPECT_EQ(-1, none.removeLibrarySpec("x"));

    // Opening: an entry with only a package library opens only that; each missing file is said once.
    schematic opened;
    ASSERT_EQ(0, opened.setLibrarySpecs({"pkonly [,.plb]", "both [.slb,.plb]"}));
    modeltest::reportCapture capture;
    // Loading goes on past a missing file and returns the error at the end: one message for pkonly
    // and two for both make three.
    EXPECT_EQ(msgLibNotFound, opened.loadLibraries());
    ASSERT_EQ(3u, capture.messages.size()) << ::testing::PrintToString(capture.messages);
    EXPECT_NE(std::string::npos, capture.messages[0].find("'pkonly.plb'"));
    EXPECT_NE(std::string::npos, capture.messages[1].find("'both.slb'"));
    EXPECT_NE(std::string::npos, capture.messages[2].find("'both.plb'"));
}

}  // namespace
