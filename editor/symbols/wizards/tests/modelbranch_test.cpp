// The symbol wizard's model-library branch scripted from the method page to a saved symbol library:
// model library, symbol library, the replace page's counts, a generic rectangle for one subcircuit
// with its description, the save; the library is read back and the simulator's library lines are
// checked. The model library itself is only read.
#include "editor/dialogs/incldlg.h"
#include "editor/foundation/cfgstore.h"
#include "editor/libraries/subcktsym.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/wizards/genpages.h"
#include "editor/symbols/wizards/subcktpages.h"
#include "editor/symbols/wizards/tests/wizfixture.h"
#include "platform/base/atomicfile.h"
#include "testsupport/sandbox.h"

#include <filesystem>

namespace {

const std::string fixture = std::string(SUITE_TEST_FIXTURES) + "/small.lib";

class ModelLibraryBranch : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        folder = sandbox.folder("libs");
        theCfgStore.load(sandbox.file("Kelbor.ini", "[KELBOR NETLIST]\n").c_str(), "Draftworks");
        wizLibraryClaims::claim = [](const std::string&) { return 1; };
        wizLibraryClaims::release = [](const std::string&) {};
        mgrWizSaveSymLib::addToEditorLibraries = [](const std::string& path) { configured.push_back(path); };
        configured.clear();
    }
    void TearDown() override {
        cfgStore::reset();
        wizLibraryClaims::claim = savedClaim;
        wizLibraryClaims::release = savedRelease;
        mgrWizSaveSymLib::addToEditorLibraries = savedAdd;
        WizardTest::TearDown();
    }
    static inline std::vector<std::string> configured;
    int (*savedClaim)(const std::string&) = wizLibraryClaims::claim;
    void (*savedRelease)(const std::string&) = wizLibraryClaims::release;
    void (*savedAdd)(const std::string&) = mgrWizSaveSymLib::addToEditorLibraries;
    std::string folder;
    symWizardLibraries window;
};

TEST_F(ModelLibraryBranch, ScriptedToASavedLibraryThatReadsBack) {
    const std::string target = folder + "/target.slb";
    for (const char* name : {"QN", "MP", "DFAST"}) ASSERT_EQ(symGenOk, generateModelSymbol(fixture, target, name));
    ASSERT_TRUE(writeNetlistSection({}, {".lib nom.lib"}));
    std::string modelBytes;
    ASSERT_EQ(0, plat::readWholeFile(fixture, modelBytes));

    auto w = std::make_unique<symCreateWiz>(&window, nullptr, nullptr);
    responder->onDialog("DLGWIZ_PARTWIZ").check(partWizIds::fromModels).press(wizButtons::next);
    responder->onDialog("DLGWIZ_CHOOSE_MOD_LIB").setText(libPageIds::path, fixture).press(wizButtons::next);
    responder->onDialog("DLGWIZ_CHOOSE_SYM_LIB").setText(libPageIds::path, folder + "/target").press(wizButtons::next);
    responder->onDialog("DLGWIZ_OVERWRITE")
        .expectText(genPageIds::counts,
                    "The symbol wizard can automatically create symbols for 10 of the models in this library.  Of "
                    "these models, the number that has symbols with identical names is 3.  Do you want to replace "
                    "these symbols?")
        .check(genPageIds::no)
        .press(wizButtons::next);
    responder->onDialog("DLGWIZ_CRSUBCKTSYM")
        .select(subcktPageIds::without, 4)  // LOWPASS, the only one of its group
        .press(subcktPageIds::generic)
        .press(wizButtons::next);
    responder->onDialog("DLGWIZ_SYM_DESC").setText(descPageIds::description, "RC low-pass").press(wizButtons::finish);
    responder->onDialog("DLGWIZ_SAVESYMLIB").press(wizButtons::finish);
    EXPECT_EQ(wizFinish, w->run());
    w.reset();

    // Read back: the three symbols kept, the seven new device symbols and the subcircuit's.
    symlib back;
    ASSERT_EQ(0, back.load(target));
    std::vector<std::string> names;
    for (const libNameRecord& r : back.listSymbols(0, true)) names.emplace_back(r.name);
    EXPECT_EQ(11u, names.size());
    for (const char* name : {"QN", "MP", "DFAST", "QN2", "JN", "LOWPASS"})
        EXPECT_NE(nullptr, back.loadSymbol(name)) << name;
    libsymdef* lowpass = back.loadSymbol("LOWPASS");
    ASSERT_NE(nullptr, lowpass);
    EXPECT_EQ("RC low-pass", lowpass->description);
    EXPECT_STREQ("X^@REFDES %IN %OUT %GND @MODEL PARAMS: ?R|R=@R||R=1k| ?C|C=@C||C=1u|",
                 lowpass->attributes.getValueByName("TEMPLATE"));
    EXPECT_STREQ("LOWPASS", lowpass->attributes.getValueByName("MODEL"));
    EXPECT_EQ(3, lowpass->pinCount());

    EXPECT_EQ(std::vector<std::string>{target}, configured);
    const std::vector<std::string> lines{".lib \"nom.lib\"", ".lib \"" + fixture + "\""};
    EXPECT_EQ(lines, readNetlistSection());
    std::string after;
    ASSERT_EQ(0, plat::readWholeFile(fixture, after));
    EXPECT_EQ(modelBytes, after) << "the model library is only read";
    // The symbol-library page went with the wizard: the saved library is the window's now.
    ASSERT_NE(nullptr, window.symbolLibrary());
    EXPECT_EQ(target, window.symbolLibrary()->fileName());
}

}  // namespace
