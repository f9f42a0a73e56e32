/*
 * Checks how the error manager registers the catalogue files of a module on first use: in table
 * order, with one box for each failing file and no second attempt. Tests load through a
 * recordingManager, whose loadCatalog override lets the base class do the work and then notes the
 * file, the outcome and the boxes shown so far. The scripted responder answers and keeps those
 * boxes, so an expected box is announced with onMessageBox before the load that causes it. Tests
 * that need damaged files call useOwnCatalogues first, since a module is tried only once.
 */
#include "messages/catalogmanager.h"
#include "msgtest.h"
#include "platform/maker/catalogfile.h"
#include "platform/maker/notecat.h"
#include "platform/ui/msgbox.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

// A manager that notes each registration, with how many boxes had been shown when it ended.
class recordingManager : public qoErrorManager {
public:
    using qoErrorManager::files;
    using qoErrorManager::loaded;

    // Keeps a reference to the responder and reads it at every registration, so the responder must
    // outlive the manager.
    explicit recordingManager(const ui::ScriptedResponder& r) : responder(r) {}

    // The base class runs first, so a box it shows for this file is already counted in the note.
    // Its result is handed on unchanged, which keeps ensureLoaded's own answer as it would be
    // without the recording.
    bool loadCatalog(const char* module, const char* file) override {
        const bool ok = qoErrorManager::loadCatalog(module, file);
        calls.push_back(std::string(file) + (ok ? "" : " failed") + " after " +
                        std::to_string(responder.boxes().size()) + " boxes");
        return ok;
    }

    const ui::ScriptedResponder& responder;
    std::vector<std::string> calls;
};

using CatalogueManager = msgtest::MessagesTest;

TEST_F(CatalogueManager, TableMatchesTheShippedCatalogues) {
    const auto& table = catalogueTable();
    ASSERT_EQ(table.size(), 15u);
    std::size_t total = 0;
    // Both sets serve to find duplicates: insert gives second == false for a name already there. A
    // module may have one row only, and a file may stand in one row only, even across modules.
    std::set<std::string> tableFiles, modules;
    for (const catalogueRow& row : table) {
        EXPECT_TRUE(notecat::isModuleName(row.module)) << row.module;
        EXPECT_TRUE(modules.insert(row.module).second) << row.module;
        EXPECT_GE(row.files.size(), 1u);
        EXPECT_LE(row.files.size(), 35u);
        total += row.files.size();
        for (const char* f : row.files) {
            const std::string name = f;
            // The length is tested first because size() - 4 would wrap around for a shorter name
            // and make substr throw.
            EXPECT_TRUE(name.size() > 4 && name.substr(name.size() - 4) == ".xml") << name;
            EXPECT_TRUE(tableFiles.insert(name).second) << name;
        }
    }
    // These totals are fixed on purpose: a catalogue added to the table must also be counted here
    // and in ShippedCataloguesRegisterCleanly, and a new module in the 15 above.
    EXPECT_EQ(total, 95u);
    EXPECT_EQ(table.front().files.size(), 21u);
    EXPECT_STREQ(table.front().module, "QOCOMMN");

    std::set<std::string> shipped;
    for (const auto& e : fs::directory_iterator(std::string(SUITE_SOURCE_DIR) + "/messages/catalogues"))
        shipped.insert(e.path().filename().string());
    // Equal sets check both directions: a file in the folder without a row fails, and so does a
    // row naming an absent file. The folder listing is not filtered, so a stray file of another
    // kind fails too.
    EXPECT_EQ(shipped, tableFiles);
}

// Every module of the table registers from the build tree's installed catalogues without a box.
TEST_F(CatalogueManager, ShippedCataloguesRegisterCleanly) {
    recordingManager manager(*responder);
    for (const catalogueRow& row : catalogueTable()) EXPECT_TRUE(manager.ensureLoaded(row.module)) << row.module;
    EXPECT_EQ(manager.calls.size(), 95u);
    EXPECT_TRUE(responder->boxes().empty());
    // The common messages the suite's programs report are there.
    SBStatus status(false);
    // The status is asked directly, not through an emitter, so this rests on the registrations
    // made by the loop above.
    for (unsigned long id : {1524ul, 1821ul, 11030ul, 11051ul, 11076ul, 11077ul, 11078ul})
        EXPECT_EQ(SMI_OK, status.addMessage("QOCOMMN", id, nullptr, nullptr)) << id;
}

TEST_F(CatalogueManager, RegistersAModuleOnceInTableOrder) {
    recordingManager manager(*responder);
    EXPECT_TRUE(manager.ensureLoaded("QOCOMMN"));
    std::vector<std::string> expected;
    for (const char* f : catalogueTable().front().files) expected.push_back(std::string(f) + " after 0 boxes");
    EXPECT_EQ(manager.calls, expected);
    // Emptied so that the second ensureLoaded is judged alone: it must answer true without a
    // single loadCatalog call.
    manager.calls.clear();
    EXPECT_TRUE(manager.ensureLoaded("QOCOMMN"));
    EXPECT_TRUE(manager.calls.empty());
    EXPECT_EQ(manager.loaded.size(), 1u);
}

// A module without a row counts as loaded with an empty file list, and the answer is true because
// no file failed. "qocommn" is among the names because the lookup distinguishes case.
TEST_F(CatalogueManager, ModuleWithoutRowIsTriedOnceAndRegistersNothing) {
    recordingManager manager(*responder);
    for (const char* name : {"qocommn", "NOSUCH", ""}) {
        EXPECT_TRUE(manager.ensureLoaded(name)) << name;
        EXPECT_TRUE(manager.loaded.count(name)) << name;
        // Must come before files[name] below: the index operator would insert an empty list itself
        // and let that check pass for a missing entry.
        ASSERT_TRUE(manager.files.count(name)) << name;
        EXPECT_TRUE(manager.files[name].empty()) << name;
    }
    EXPECT_TRUE(manager.ensureLoaded(nullptr));
    EXPECT_TRUE(manager.calls.empty());
    EXPECT_TRUE(responder->boxes().empty());
}

TEST_F(CatalogueManager, OneBoxPerFailingFileShownWhenItFails) {
    useOwnCatalogues({{"qofpga02.xml", "<catalog module=\"QOFPGA\">\n<message id=\"1\">x</message>\n</catalog>\n"}});
    responder->onMessageBox(IDOK, "qofpga02.xml");
    recordingManager manager(*responder);
    EXPECT_FALSE(manager.ensureLoaded("QOFPGA"));
    // The failure of the second file does not stop the third. The box appears inside loadCatalog,
    // so the second note already says 1, and the third still says 1 because its own file adds
    // none.
    EXPECT_EQ(manager.calls,
              (std::vector<std::string>{"qofpga01.xml after 0 boxes", "qofpga02.xml failed after 1 boxes",
                                        "qofpga03.xml after 1 boxes"}));
    ASSERT_EQ(responder->boxes().size(), 1u);
    const ui::ShownBox& box = responder->boxes()[0];
    EXPECT_EQ(box.text, "ERROR(NOTECAT-5):  Catalogue file " + dir +
                            "/root/catalogs/kelbor/qofpga02.xml, line 2: element message needs attribute type.\n\n");
    EXPECT_EQ(box.type, MB_OK);  // an OK button and no icon
    EXPECT_EQ(box.caption, msgAppTitle());
    EXPECT_EQ(box.owner, 0u);

    // Tried once: the module is not retried.
    manager.calls.clear();
    // True this time, although a file failed before: false is given only by the call that met the
    // failure.
    EXPECT_TRUE(manager.ensureLoaded("QOFPGA"));
    EXPECT_TRUE(manager.calls.empty());
    EXPECT_EQ(responder->boxes().size(), 1u);
}

// The two files fail for different reasons, one unreadable and one written for another module, and
// each gets its own box in the order of the table.
TEST_F(CatalogueManager, TwoFailingFilesGiveTwoBoxesInTableOrder) {
    useOwnCatalogues({{"qopld01.xml", ""}, {"qopld02.xml", "<catalog module=\"QOWAVE\">\n</catalog>\n"}});
    responder->onMessageBox(IDOK, "qopld01.xml");
    responder->onMessageBox(IDOK, "qopld02.xml");
    recordingManager manager(*responder);
    EXPECT_FALSE(manager.ensureLoaded("QOPLD"));
    ASSERT_EQ(responder->boxes().size(), 2u);
    const std::string folder = dir + "/root/catalogs/kelbor/";
    EXPECT_EQ(responder->boxes()[0].text, "ERROR(NOTECAT-4):  Cannot read catalogue file " + folder +
                                              "qopld01.xml: No such file or directory.\n\n");
    EXPECT_EQ(responder->boxes()[1].text,
              "ERROR(NOTECAT-6):  Catalogue file " + folder +
                  "qopld02.xml holds the messages of module QOWAVE, not of module QOPLD.\n\n");
}

// A module the catalogue library cannot load is reported, and registers nothing.
TEST_F(CatalogueManager, ModuleTheLibraryCannotLoadIsReported) {
    responder->onMessageBox(IDOK, "module \"bad name\"");
    responder->onMessageBox(IDOK, "module \"\"");
    recordingManager manager(*responder);
    // Calls loadCatalog itself, without ensureLoaded and the table, with the same file both times,
    // so that the module name is what is refused. A null module is reported in a box as well.
    EXPECT_FALSE(manager.loadCatalog("bad name", "qocommn_bridge.xml"));
    EXPECT_FALSE(manager.loadCatalog(nullptr, "qocommn_bridge.xml"));
    ASSERT_EQ(responder->boxes().size(), 2u);
    EXPECT_EQ(responder->boxes()[0].text,
              "The messages of module \"bad name\" cannot be loaded, so catalogue file qocommn_bridge.xml was not "
              "registered.\n\n");
    EXPECT_EQ(responder->boxes()[0].type, MB_OK);
}

TEST_F(CatalogueManager, InstanceIsMadeOnceAndStartsTheLibrary) {
    // Must stand before the first instance() call, which is what brings the library's manager into
    // being.
    EXPECT_EQ(SBMessageManager::getInstance(), nullptr);
    qoErrorManager* first = qoErrorManager::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(qoErrorManager::instance(), first);
    EXPECT_NE(SBMessageManager::getInstance(), nullptr);
    EXPECT_EQ(SBKvoUtil::productName(), "kelbor");
}

}  // namespace
