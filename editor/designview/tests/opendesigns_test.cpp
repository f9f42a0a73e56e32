// The open-design list and opening a design for a window: reference counts and file holds, path
// matching, instances, 2910 and 2610, auto-save recovery (the question matrix, a failed copy, a
// kill in the middle), the completed name, the page shown, and a design that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "editor/designview/designopen.h"
#include "editor/document/schematiclist.h"
#include "editor/designview/testing/windowtest.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"
#include "platform/base/atomicfile.h"
#include "platform/ui/msgbox.h"

namespace {

// A list whose bridge is a table: claims and releases are recorded, refused files answer 2610.
class recordingList : public schematicListMgr {
public:
    int claimFile(const std::string& path) override {
        claims.push_back(path);
        return refused == path ? msgFileHeldElsewhere : 0;
    }
    void releaseFile(const std::string& path) override { releases.push_back(path); }
    std::vector<std::string> claims, releases;
    std::string refused;
};

class fakeHost : public designOpenHost {
public:
    int askReplaceWithAutosave(const std::string& path) override {
        asked.push_back(path);
        return answer;
    }
    void showStatus(const std::string& text) override { status.push_back(text); }
    void reportError(int message, const std::string& detail) override {
        errors.push_back(std::to_string(message) + " " + detail);
    }
    void raiseViewer(schematic* design) override {
        (void)design;
        ++raised;
    }
    int answer = IDYES;
    int raised = 0;
    std::vector<std::string> asked, status, errors;
};

class OpenDesigns : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        for (const char* f : {"a.sch", "b.sch", "parts.slb"}) fixture(std::string("designs/") + f);
        cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
    }
    void TearDown() override {
        cfg_BACKUP.fromString("");
        WindowTest::TearDown();
    }
    std::string path(const std::string& name) const { return sandbox / name; }
    // Sets the file's modification time `seconds` from now.
    void age(const std::string& file, int seconds) {
        struct timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec += seconds;
        times[1] = times[0];
        utimensat(AT_FDCWD, file.c_str(), times, 0);
    }
    recordingList list;
    fakeHost host;
};

TEST_F(OpenDesigns, OpeningTwiceSharesOneDesignAndTheLastReleaseDropsTheHold) {
    schematic* first = nullptr;
    schematic* second = nullptr;
    ASSERT_EQ(list.openSchematic(path("a.sch"), nullptr, nullptr, nullptr, &first, 0), 0);
    ASSERT_EQ(list.openSchematic(path("a.sch"), nullptr, nullptr, nullptr, &second, 0), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->refCount, 2);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.claims, std::vector<std::string>{path("a.sch")});
    list.release(first);
    EXPECT_EQ(first, second) << "a design still in use is not cleared from the caller's pointer";
    EXPECT_TRUE(list.releases.empty());
    list.release(second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.releases, std::vector<std::string>{path("a.sch")});
    EXPECT_EQ(list.addRef(nullptr), -1);
}

TEST_F(OpenDesigns, PathsMatchExactlyAfterNormalisation) {
    schematic* a = nullptr;
    ASSERT_EQ(list.openSchematic(path("a.sch"), nullptr, nullptr, nullptr, &a, 0), 0);
    struct caseRow {
        std::string asked;
        bool found;
    };
    const caseRow rows[] = {
        {path("a.sch"), true},
        {path("a"), true},                   // no extension
        {path("a.scv"), true},               // any extension names the design
        {path("sub/../a.sch"), true},        // folded
        {sandbox.path() + "//a.sch", true},  // doubled separator
        {path("A.sch"), false},              // another file on this file system
        {path("a.SCH"), true},               // the extension is replaced, whatever its case
        {path("b.sch"), false},
        {"", false},
    };
    for (const caseRow& r : rows) {
        EXPECT_EQ(list.findByPath(r.asked, nullptr) == a, r.found) << r.asked;
        EXPECT_EQ(list.findByFileName(r.asked) == a, r.found) << r.asked;
    }
    EXPECT_EQ(list.findByName(path("a.sch")), a);
    EXPECT_EQ(list.findByName(path("a")), nullptr);
    list.release(a);
}

TEST_F(OpenDesigns, AnInstanceIsASecondDesignToldApartByItsInstancePath) {
    schematic* root = nullptr;
    schematic* x1 = nullptr;
    schematic* x2 = nullptr;
    schematic* again = nullptr;
    ASSERT_EQ(list.openSchematic(path("b.sch"), nullptr, nullptr, nullptr, &root, 0), 0);
    ASSERT_EQ(list.openSchematic(path("a.sch"), root, "1;1:", nullptr, &x1, 0), 0);
    ASSERT_EQ(list.openSchematic(path("a.sch"), root, "1;2:", nullptr, &x2, 1), 0);
    EXPECT_NE(x1, x2);
    EXPECT_EQ(x1->root(), root);
    EXPECT_EQ(list.findByPath(path("a.sch"), "1;2:"), x2);
    EXPECT_EQ(list.findByPath(path("a.sch"), "1;1:"), x1);
    EXPECT_EQ(list.findByPath(path("a.sch"), nullptr), nullptr);
    EXPECT_EQ(list.countByPath(path("a.sch"), nullptr), 2);
    EXPECT_EQ(list.countBelow(root, nullptr), 2);
    std::vector<schematic*> hierarchy;
    EXPECT_EQ(list.findHierarchy(path("b.sch"), &hierarchy), root);
    EXPECT_EQ(hierarchy.size(), 3u);
    // One claim for the file, however many instances; the hold goes with the last of them.
    EXPECT_EQ(list.claims, (std::vector<std::string>{path("b.sch"), path("a.sch")}));

    // A third instance while an instance showing no values (the definition) is open: 2910 with it.
    EXPECT_EQ(list.openSchematic(path("a.sch"), root, "1;3:", nullptr, &again, 0), msgDefinitionBeingEdited);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->instanceEdit, 0);
    EXPECT_EQ(again->refCount, 2);
    list.release(again);
    list.release(x1);
    EXPECT_TRUE(list.releases.empty());
    list.release(x2);
    EXPECT_EQ(list.releases, std::vector<std::string>{path("a.sch")});
    list.release(root);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(OpenDesigns, TheListDeletesAHierarchyLeftOpen) {
    auto* left = new recordingList;
    schematic *root = nullptr, *child = nullptr, *grandchild = nullptr;
    ASSERT_EQ(left->openSchematic(path("b.sch"), nullptr, nullptr, nullptr, &root, 0), 0);
    ASSERT_EQ(left->openSchematic(path("a.sch"), root, "1;1:", nullptr, &child, 0), 0);
    ASSERT_EQ(left->openSchematic(path("b.sch"), child, "1;1:\"a\";1;2:", nullptr, &grandchild, 1), 0);
    EXPECT_EQ(left->countBelow(root, nullptr), 2);
    delete left;  // a hierarchy left open goes with the list, children before their parents
}

TEST_F(OpenDesigns, ADesignReleasedBeforeTheDesignsBelowItWaitsForThem) {
    schematic *root = nullptr, *child = nullptr, *grandchild = nullptr;
    ASSERT_EQ(list.openSchematic(path("b.sch"), nullptr, nullptr, nullptr, &root, 0), 0);
    ASSERT_EQ(list.openSchematic(path("a.sch"), root, "1;1:", nullptr, &child, 0), 0);
    ASSERT_EQ(list.openSchematic(path("b.sch"), child, "1;1:\"a\";1;2:", nullptr, &grandchild, 1), 0);
    schematic* rootKept = root;
    list.release(root);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(list.count(), 3) << "the root stays while the designs below refer to it";
    EXPECT_EQ(grandchild->root(), rootKept);
    EXPECT_EQ(list.countBelow(rootKept, nullptr), 2);
    // Taken up again while it waits, and given back.
    schematic* again = nullptr;
    ASSERT_EQ(list.openSchematic(path("b.sch"), nullptr, nullptr, nullptr, &again, 0), 0);
    EXPECT_EQ(again, rootKept);
    list.release(again);
    list.release(child);
    EXPECT_EQ(list.count(), 3) << "the child waits for the grandchild";
    EXPECT_TRUE(list.releases.empty());
    list.release(grandchild);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.releases, (std::vector<std::string>{path("a.sch"), path("b.sch")}));
}

TEST_F(OpenDesigns, ARefusedClaimOpensNothing) {
    list.refused = path("a.sch");
    schematic* d = reinterpret_cast<schematic*>(1);
    EXPECT_EQ(list.openSchematic(path("a"), nullptr, nullptr, nullptr, &d, 0), msgFileHeldElsewhere);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(OpenDesigns, AMissingFileIsAnEmptyDesignOfThatName) {
    schematic* d = nullptr;
    ASSERT_EQ(list.openSchematic(path("new"), nullptr, nullptr, nullptr, &d, 0), 0);
    EXPECT_EQ(d->filePath(), path("new.sch"));
    EXPECT_EQ(d->pageCount(), 0);
    // Opening makes nothing on disk; the first save writes the file.
    EXPECT_FALSE(std::filesystem::exists(path("new.sch")));
    d->insertPage(1, "");
    ASSERT_EQ(d->save(d->filePath().c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(path("new.sch")));
    list.release(d);
}

// A file named is the file read, whatever its extension: a backup copy opens as itself, and a
// design of the same name that does not exist is not made.
TEST_F(OpenDesigns, AFileOfAnotherExtensionIsTheFileOpened) {
    std::filesystem::rename(path("a.sch"), path("z.bak"));
    schematic* d = nullptr;
    ASSERT_EQ(list.openSchematic(path("z.bak"), nullptr, nullptr, nullptr, &d, 0), 0);
    EXPECT_EQ(d->filePath(), path("z.bak"));
    EXPECT_GT(d->pageCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(path("z.sch")));
    list.release(d);
}

TEST_F(OpenDesigns, TheDefinitionHandedOutWith2910IsReleasedByTheOpening) {
    schematic* root = nullptr;
    ASSERT_EQ(list.openSchematic(path("b.sch"), nullptr, nullptr, nullptr, &root, 0), 0);
    openedDesign def, inst;
    ASSERT_EQ(openDesignFile(list, host, path("a.sch"), root, "1;1:", nullptr, 1, def), 0);
    ASSERT_EQ(openDesignFile(list, host, path("a.sch"), root, "1;9:", nullptr, 1, inst), 0);
    EXPECT_EQ(inst.design, def.design);
    EXPECT_EQ(inst.definitionShown, 1);
    ASSERT_FALSE(host.status.empty());
    EXPECT_EQ(def.design->refCount, 2);
    list.release(inst.design);
    list.release(def.design);
    list.release(root);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(OpenDesigns, ANameWithoutExtensionOpensItsDesignAndAPageBeyondTheCountShowsPage1) {
    openedDesign o;
    const std::string top = sandbox.file("top.sch", sandbox.read("a.sch"));
    ASSERT_EQ(openDesignFile(list, host, path("top"), nullptr, nullptr, nullptr, 9, o), 0);
    EXPECT_EQ(o.design->filePath(), top);
    EXPECT_EQ(o.pageNumber, 1);
    ASSERT_NE(o.pg, nullptr);
    EXPECT_EQ(o.untitled, 0);
    list.release(o.design);

    ASSERT_EQ(openDesignFile(list, host, path("top"), nullptr, nullptr, nullptr, 2, o), 0);
    EXPECT_EQ(o.pageNumber, 2);
    list.release(o.design);
}

TEST_F(OpenDesigns, ADesignThatCannotBeReadGivesAnEmptyDesignAndRaisesTheViewer) {
    sandbox.file("bad.sch", "this is no design\n");
    openedDesign o;
    EXPECT_EQ(openDesignFile(list, host, path("bad.sch"), nullptr, nullptr, nullptr, 1, o), msgDesignInvalid);
    EXPECT_EQ(host.raised, 1);
    ASSERT_NE(o.design, nullptr);
    EXPECT_EQ(o.untitled, 1);
    EXPECT_EQ(o.design->filePath(), "");
    EXPECT_NE(o.pg, nullptr);
    EXPECT_EQ(list.count(), 1) << "the failed design is gone, the untitled one listed";
    EXPECT_EQ(list.releases, std::vector<std::string>{path("bad.sch")});
    list.release(o.design);
    EXPECT_EQ(list.count(), 0);
}

// The auto-save copy against its design: newer, older, or alone, answered Yes, No or Cancel.
TEST_F(OpenDesigns, AutosaveRecoveryMatrix) {
    enum class copyIs { newer, older, alone };
    struct row {
        copyIs copy;
        int answer;
        bool asked;
        bool untitled;  // the window gets an untitled design
        bool copyLeft;  // the .scv copy is still there
        bool designIsCopy;
        bool backedUp;
    };
    const row rows[] = {
        {copyIs::newer, IDYES, true, false, false, true, true},
        {copyIs::newer, IDNO, true, false, false, false, false},
        {copyIs::newer, IDCANCEL, true, true, true, false, false},
        {copyIs::older, IDYES, false, false, true, false, false},
        {copyIs::older, IDNO, false, false, true, false, false},
        {copyIs::older, IDCANCEL, false, false, true, false, false},
        {copyIs::alone, IDYES, true, false, false, true, false},
        {copyIs::alone, IDNO, true, false, false, false, false},
        {copyIs::alone, IDCANCEL, true, true, true, false, false},
    };
    const std::string designBytes = sandbox.read("a.sch");
    const std::string copyBytes = sandbox.read("b.sch");
    int n = 0;
    for (const row& r : rows) {
        const std::string name = "top" + std::to_string(++n);
        const std::string design = path(name + ".sch");
        const std::string copy = path(name + ".scv");
        if (r.copy != copyIs::alone) {
            sandbox.file(name + ".sch", designBytes);
            age(design, r.copy == copyIs::newer ? -100 : 0);
        }
        sandbox.file(name + ".scv", copyBytes);
        age(copy, r.copy == copyIs::older ? -100 : 0);
        host.asked.clear();
        host.answer = r.answer;
        openedDesign o;
        openDesignFile(list, host, path(name), nullptr, nullptr, nullptr, 1, o);
        SCOPED_TRACE(name);
        EXPECT_EQ(!host.asked.empty(), r.asked);
        if (r.asked) {
            EXPECT_EQ(host.asked.front(), design);
        }
        EXPECT_EQ(o.untitled != 0, r.untitled);
        EXPECT_EQ(::access(copy.c_str(), F_OK) == 0, r.copyLeft);
        struct stat st {};
        EXPECT_EQ(::stat((sandbox / "backup/" + name + ".sch").c_str(), &st) == 0, r.backedUp);
        if (!r.untitled) {
            EXPECT_EQ(o.design->title() ? std::string(o.design->title()) : "",
                      r.designIsCopy ? "Design B" : (r.copy == copyIs::alone ? "" : "Filter"));
        }
        list.release(o.design);
    }
    EXPECT_TRUE(host.errors.empty());
}

TEST_F(OpenDesigns, AFailedRecoveryLeavesTheDesignAsItWasAndSaysSo) {
    const std::string before = sandbox.read("a.sch");
    sandbox.file("a.scv", "newer bytes\n");
    age(path("a.sch"), -100);
    // A design without write permission refuses the copy (for every user, root included).
    ASSERT_EQ(::chmod(path("a.sch").c_str(), 0444), 0);
    int failure = 0;
    EXPECT_EQ(recoverAutosave(path("a.sch"), ".scv", 1, host, &failure), 0);
    EXPECT_EQ(sandbox.read("a.sch"), before);
    EXPECT_EQ(failure, msgCannotOpenFile);
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors.front(), "805 " + path("a.sch"));
    EXPECT_EQ(::access(path("a.scv").c_str(), F_OK), 0) << "the copy stays for another try";
    // The opening goes on with the design as it was.
    openedDesign o;
    EXPECT_EQ(openDesignFile(list, host, path("a"), nullptr, nullptr, nullptr, 1, o), 0);
    EXPECT_STREQ(o.design->title(), "Filter");
    list.release(o.design);
    ::chmod(path("a.sch").c_str(), 0644);

    // A copy that cannot be read is a failure too, and the design stays.
    sandbox.file("c.sch", "old\n");
    ASSERT_EQ(::mkdir(path("c.scv").c_str(), 0755), 0);
    age(path("c.sch"), -100);
    EXPECT_EQ(recoverAutosave(path("c.sch"), ".scv", 1, host, &failure), 0);
    EXPECT_EQ(failure, 0) << "a folder of that name is no copy";
    EXPECT_EQ(sandbox.read("c.sch"), "old\n");
}

// A process killed at any moment of the recovery leaves the design whole: the old or the copy.
TEST_F(OpenDesigns, AKillDuringRecoveryLeavesTheOldOrTheNewDesignWhole) {
    const std::string oldBytes(4 << 20, 'o');
    const std::string newBytes(6 << 20, 'n');
    for (int round = 0; round < 12; ++round) {
        sandbox.file("k.sch", oldBytes);
        sandbox.file("k.scv", newBytes);
        age(path("k.sch"), -100);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            fakeHost quiet;
            recoverAutosave(path("k.sch"), ".scv", 1, quiet);
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = sandbox.read("k.sch");
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "round " << round << ": " << now.size() << " bytes";
    }
}

// Only a regular file opens as a design: a pipe (which would wait for a writer), a folder and a
// device get 2808 with the name, and the window shows an untitled design instead. So does a path
// that cannot be examined (a loop of links): only a path that does not exist is a new design.
TEST_F(OpenDesigns, APipeAFolderOrADeviceIsNoDesign) {
    const std::string pipe = path("pipe.sch");
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    const std::string folder = sandbox.folder("folder.sch");
    const std::string loop = path("loop.sch");
    ASSERT_EQ(0, ::symlink(loop.c_str(), loop.c_str()));
    schematic device;
    EXPECT_EQ(msgCannotOpenSchematic, device.read("/dev/zero"));
    for (const std::string& p : {pipe, folder, loop}) {
        SCOPED_TRACE(p);
        schematic* design = nullptr;
        EXPECT_EQ(msgCannotOpenSchematic, list.openSchematic(p, nullptr, nullptr, nullptr, &design, 0));
        EXPECT_EQ(nullptr, design);
        schematic plain;
        EXPECT_EQ(msgCannotOpenSchematic, plain.read(p.c_str()));
        host.errors.clear();
        openedDesign opened;
        EXPECT_EQ(msgCannotOpenSchematic, openDesignFile(list, host, p, nullptr, nullptr, nullptr, 1, opened));
        EXPECT_EQ(host.errors, (std::vector<std::string>{"2808 " + p}));
        ASSERT_NE(nullptr, opened.design);
        EXPECT_EQ(1, opened.untitled);
        list.release(opened.design);
    }
    EXPECT_EQ(0, list.count());
}

// A design cut short opens with what was read of its page, and the window's box says at once
// which page was read in part and why.
TEST_F(OpenDesigns, APageReadInPartIsSaidWhenTheDesignOpens) {
    const std::string whole = sandbox.read("a.sch");
    const std::string cut = whole.substr(0, whole.find("@attributes", whole.find("*page 1")));
    const std::string p = sandbox.file("cut.sch", cut);
    openedDesign opened;
    openDesignFile(list, host, p, nullptr, nullptr, nullptr, 1, opened);
    ASSERT_NE(nullptr, opened.design);
    EXPECT_EQ(0, opened.untitled);
    ASSERT_EQ(1u, host.errors.size()) << ::testing::PrintToString(host.errors);
    EXPECT_EQ("2801 page 1 of " + p +
                  " was read only in part (the file ends inside it): what could not be read is missing from the "
                  "page, and the design cannot be saved",
              host.errors[0]);
    list.release(opened.design);
}

}  // namespace
