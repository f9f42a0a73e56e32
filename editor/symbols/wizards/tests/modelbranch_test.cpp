// The symbol wizard's model-library branch scripted from the method page to a saved symbol library:
// model library, symbol library, the replace page's counts, a generic rectangle for one subcircuit
// with its description, that rectangle picked in the symbol browser (after a name filter) for
// another subcircuit and its terminals matched, the save; the library is read back and the
// simulator's library lines are checked. The model library itself is only read.
#include "editor/dialogs/incldlg.h"
#include "editor/foundation/cfgstore.h"
#include "editor/libraries/subcktsym.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/wizards/genpages.h"
#include "editor/symbols/wizards/matchpins.h"
#include "editor/symbols/wizards/subcktpages.h"
#include "editor/symbols/wizards/symbrowse.h"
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
        // The editor has no libraries loaded: the browser lists the generated library alone.
        mgrWizSymBrowse::editorLibraries = [] { return std::vector<symlib*>{}; };
    }
    void TearDown() override {
        cfgStore::reset();
        wizLibraryClaims::claim = savedClaim;
        wizLibraryClaims::release = savedRelease;
        mgrWizSaveSymLib::addToEditorLibraries = savedAdd;
        mgrWizSymBrowse::editorLibraries = savedLibraries;
        WizardTest::TearDown();
    }
    static inline std::vector<std::string> configured;
    int (*savedClaim)(const std::string&) = wizLibraryClaims::claim;
    void (*savedRelease)(const std::string&) = wizLibraryClaims::release;
    void (*savedAdd)(const std::string&) = mgrWizSaveSymLib::addToEditorLibraries;
    std::vector<symlib*> (*savedLibraries)() = mgrWizSymBrowse::editorLibraries;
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
        .select(subcktPageIds::without, 4)  // DIVIDER, now that LOWPASS has its symbol
        .press(subcktPageIds::existing)
        .press(wizButtons::next);
    responder->onDialog("DLGWIZ_SYM_DESC").setText(descPageIds::description, "RC low-pass").press(wizButtons::finish);
    // DIVIDER takes the LOWPASS rectangle just made: the browser lists the generated library.
    std::string filtered;
    responder->onDialog("DLGWIZ_SYMBOL_BROWSER")
        .setText(browsePageIds::name, "Q*")
        .call([&filtered](HWND dlg) {
            char t[100] = {};
            GetDlgItemText(dlg, browsePageIds::listState, t, sizeof t);
            filtered = t;
            filtered += " " + std::to_string(longList::count(dlg, browsePageIds::entries));
        })
        .setText(browsePageIds::name, "*")
        .setText(browsePageIds::name, "LOWPASS")
        .press(wizButtons::next);
    responder->onDialog("DLGWIZ_TEMPLATE_GEN").press(matchPageIds::setDefaults).press(wizButtons::next);
    responder->onDialog("DLGWIZ_SYM_DESC").setText(descPageIds::description, "divider").press(wizButtons::finish);
    responder->onDialog("DLGWIZ_SAVESYMLIB").press(wizButtons::finish);
    EXPECT_EQ(wizFinish, w->run());
    w.reset();

    EXPECT_EQ("Partial List - Q* 2", filtered);  // QN2 and QP; QN's symbol is the target's

    // Read back: the three symbols kept, the seven new device symbols and the two subcircuits'.
    symlib back;
    ASSERT_EQ(0, back.load(target));
    std::vector<std::string> names;
    for (const libNameRecord& r : back.listSymbols(0, true)) names.emplace_back(r.name);
    EXPECT_EQ(12u, names.size());
    for (const char* name : {"QN", "MP", "DFAST", "QN2", "JN", "LOWPASS", "DIVIDER"})
        EXPECT_NE(nullptr, back.loadSymbol(name)) << name;
    libsymdef* lowpass = back.loadSymbol("LOWPASS");
    ASSERT_NE(nullptr, lowpass);
    EXPECT_EQ("RC low-pass", lowpass->description);
    EXPECT_STREQ("X^@REFDES %IN %OUT %GND @MODEL PARAMS: ?R|R=@R||R=1k| ?C|C=@C||C=1u|",
                 lowpass->attributes.getValueByName("TEMPLATE"));
    EXPECT_STREQ("LOWPASS", lowpass->attributes.getValueByName("MODEL"));
    EXPECT_EQ(3, lowpass->pinCount());
    libsymdef* divider = back.loadSymbol("DIVIDER");
    ASSERT_NE(nullptr, divider);
    EXPECT_EQ("divider", divider->description);
    EXPECT_STREQ("X^@REFDES %IN %OUT %GND @MODEL", divider->attributes.getValueByName("TEMPLATE"));
    EXPECT_STREQ("DIVIDER", divider->attributes.getValueByName("PART"));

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

// A model library the wizard can make nothing of is refused on its own page with the reason, and
// the page stays for another name; one of device models alone goes on (their symbols are made
// before), and its subcircuit page says that there is no subcircuit to make a symbol for.
TEST_F(ModelLibraryBranch, ALibraryWithoutSubcircuitsIsSaidSo) {
    struct {
        const char* name;
        const char* text;
        bool refused;
    } cases[] = {
        {"comments", "* nothing but comments\n", true},
        {"unknown", ".model X1 NOSUCHKIND(A=1)\n", true},
        {"devices", ".model QA NPN(BF=100)\n.model DA D(IS=1e-14)\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string models = sandbox.file(std::string("libs/") + c.name + ".lib", c.text);
        auto w = std::make_unique<symCreateWiz>(&window, nullptr, nullptr);
        responder->onDialog("DLGWIZ_PARTWIZ").check(partWizIds::fromModels).press(wizButtons::next);
        if (c.refused) {
            responder->onMessageBox(IDOK, "holds no subcircuit (.SUBCKT) and no model (.MODEL)");
            responder->onDialog("DLGWIZ_CHOOSE_MOD_LIB")
                .setText(libPageIds::path, models)
                .press(wizButtons::next)
                .expectText(libPageIds::path, models)
                .press(wizButtons::cancel);
        } else {
            responder->onDialog("DLGWIZ_CHOOSE_MOD_LIB").setText(libPageIds::path, models).press(wizButtons::next);
            responder->onDialog("DLGWIZ_CHOOSE_SYM_LIB")
                .setText(libPageIds::path, folder + "/dev")
                .press(wizButtons::next);
            responder->onDialog("DLGWIZ_CRNEWLIB").press(wizButtons::next);
            responder->onDialog("DLGWIZ_CRSUBCKTSYM")
                .expectText(601,
                            "The model library holds no subcircuits, so there are none to make symbols for "
                            "here. Click Next to continue.")
                .press(wizButtons::cancel);
        }
        EXPECT_EQ(wizCancel, w->run());
    }
}

}  // namespace
