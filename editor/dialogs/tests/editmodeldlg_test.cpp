// The Edit Model chooser in both variants, and "Expand AKO(s)" of Edit Model Text on a library whose
// models are kinds of others: the reference found, the bases' parameters added nearer base first,
// a missing base, a circle of bases, and the default look-up through the global library lines.
#include "editor/dialogs/akomodel.h"
#include "editor/dialogs/editmodeldlg.h"
#include "editor/dialogs/modeddlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/foundation/cfgstore.h"
#include "platform/base/window.h"
#include "platform/ui/dialog.h"

#include <string>

namespace {

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class EditModelDialog : public DialogsTest {};

// Each case scripts the answer first and then opens the chooser, which blocks until a button is
// pressed and returns that button's id.
TEST_F(EditModelDialog, ChooserEndsWithTheButtonPressed) {
    // Without a model name both edit buttons are disabled, so the focus goes to the next usable
    // button: Change Reference for a part, Cancel for a symbol, whose template has no Change
    // Reference.
    const struct {
        const char* name;
        bool symbolModel;
        const char* tmpl;
        bool editable;  // 501 and 502 enabled
        int focus;
        int press;
    } cases[] = {
        {"D1N4148", false, "DLGMODEL_PARTS", true, mgrModel::changeReference, mgrModel::editText},
        {"D1N4148", false, "DLGMODEL_PARTS", true, mgrModel::changeReference, mgrModel::changeReference},
        {"", false, "DLGMODEL_PARTS", false, mgrModel::changeReference, mgrModel::changeReference},
        {"Q2N2222", true, "DLGSMODEL_PARTS", true, mgrModel::editText, mgrModel::modelEditor},
        {"Q2N2222", true, "DLGSMODEL_PARTS", true, mgrModel::editText, IDCANCEL},
        {"", true, "DLGSMODEL_PARTS", false, IDCANCEL, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tmpl) + " '" + c.name + "' " + std::to_string(c.press));
        responder->onDialog(c.tmpl)
            .expectText(mgrModel::nameText, c.name)
            .call([&](HWND dlg) {
                // IsWindowEnabled returns an int that is only promised to be nonzero, so it is
                // turned into a bool before the comparison.
                EXPECT_EQ(c.editable, IsWindowEnabled(GetDlgItem(dlg, mgrModel::editText)) != 0);
                EXPECT_EQ(c.editable, IsWindowEnabled(GetDlgItem(dlg, mgrModel::modelEditor)) != 0);
                EXPECT_EQ(GetDlgItem(dlg, c.focus), GetFocus());
                // GetDlgItem returns null for a control the template does not have, which is how
                // the symbol variant is told apart.
                EXPECT_EQ(c.symbolModel, GetDlgItem(dlg, mgrModel::changeReference) == 0);
            })
            .press(c.press);
        EXPECT_EQ(c.press, chooseModelEdit(c.name, c.symbolModel));
    }
}

// QTOP is a kind of QMID, which is a kind of QBASE.
const char* const kLib =
    "* transistors\n*$\n.model QBASE NPN (IS=1f BF=100 VAF=50)\n*$\n.model QMID ako:QBASE NPN (BF=150 RB=10)\n"
    "*$\n* the fast one\n.model QTOP ako: QMID NPN(BF=200)\n*$\n.model QA ako:QB NPN (BF=1)\n*$\n"
    ".model QB ako:QA NPN (RB=2)\n*$\n";

// Needs no fixture, because these functions work on strings alone.
TEST(AkoModel, FindsTheReferenceAndTheParametersSet) {
    // The keyword counts in either case and with a blank after the colon. It does not count in a
    // comment line, behind a semicolon or as the tail of a longer word such as "mako:", and a
    // colon with no name after it gives an empty reference.
    const struct {
        const char* text;
        const char* reference;
    } references[] = {
        {".model X ako:BASE NPN (\r\nBF=1\r\n)", "BASE"},
        {".MODEL X AKO: base2 (BF=1)", "base2"},
        {"* ako:C\r\n.model X NPN (BF=1 ; ako:D\r\n)", ""},
        {".model X mako:E NPN", ""},
        {".model X ako:", ""},
    };
    for (const auto& r : references) EXPECT_EQ(r.reference, akomodel::akoReference(r.text)) << r.text;

    // Names match whole and without regard to case: neither "S" in "IS" nor "IS" in "ISR" is a
    // hit. Blanks may stand before the equals sign, and the last row sets N with no equals sign at
    // all. Text in comments does not count.
    const struct {
        const char* text;
        const char* name;
        bool set;
    } params[] = {
        {".model X D (\r\nIS=1n\r\n)", "is", true}, {".model X D (\r\nIS =1n\r\n)", "IS", true},
        {".model X D (IS=1n ; RS=2)", "RS", false}, {"* RS=2\r\n.model X D (IS=1n)", "RS", false},
        {".model X D (\r\nIS=1n\r\n)", "S", false}, {".model X D (\r\nISR=1n\r\n)", "IS", false},
        {".model X D\r\n+ N 2", "N", true},
    };
    for (const auto& p : params) EXPECT_EQ(p.set, akomodel::setsParameter(p.text, p.name)) << p.text << " " << p.name;

    // New lines go before the closing parenthesis, which moves to a line of its own; behind "; v"
    // it would become part of the comment. Without a parameter list they go after the last line of
    // the model, and the parenthesis in "; (old)" is not taken for a closing one.
    const struct {
        const char* text;
        const char* expanded;
    } inserts[] = {
        {".model X ako:B NPN (\r\nBF=2\r\n)\r\n*$\r\n",
         ".model X ako:B NPN (\r\nBF=2\r\nIS=1f\r\nVAF=5 ; v\r\n)\r\n*$\r\n"},
        {".model X ako:B NPN (BF=2)", ".model X ako:B NPN (BF=2\r\nIS=1f\r\nVAF=5 ; v\r\n)"},
        {".model X ako:B NPN BF=2 ; (old)\r\n*$\r\n",
         ".model X ako:B NPN BF=2 ; (old)\r\nIS=1f\r\nVAF=5 ; v\r\n*$\r\n"},
    };
    for (const auto& i : inserts)
        EXPECT_EQ(i.expanded, akomodel::insertParameters(i.text, {"IS=1f", "VAF=5 ; v"})) << i.text;
}

// QTOP keeps its own BF=200. QMID then adds RB=10 but not its BF=150, and QBASE adds IS and VAF
// but not its BF=100, so a nearer definition wins and the order is RB, IS, VAF.
TEST_F(EditModelDialog, ExpandsAkoModelsNearerBaseFirstAndSavesThemWhole) {
    const std::string lib = sandbox.file("q.lib", kLib);
    // Finds the line in the constant text rather than in the file, so the look-up gives the same
    // answer whatever has been written to q.lib.
    const auto inLibrary = [lib](const std::string& name) {
        return akomodel::definitionPlace{lib, modeltext::findDefinitionLine(modeltext::splitLines(kLib), name)};
    };
    // The dialog shows the comment line above the model as part of it, and puts the parameters
    // between the parentheses on lines of their own with CR LF ends.
    const std::string loaded = "* the fast one\r\n.model QTOP ako: QMID NPN (\r\nBF=200\r\n)\r\n*$\r\n";
    auto* d = new mgrModed("QTOP", lib, 8, false, lib, false, false);
    d->setBaseLookup(inLibrary);
    responder->onDialog("DLGMODED")
        .expectText(302, loaded)
        .press(501)
        .expectText(
            302, "* the fast one\r\n.model QTOP ako: QMID NPN (\r\nBF=200\r\nRB=10\r\nIS=1f\r\nVAF=50\r\n)\r\n*$\r\n")
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 501))); })
        .press(502);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    const std::string saved = sandbox.read("q.lib");
    // On saving, the lines of the model are joined with blanks into one again, while the comment
    // above it and the "*$" below keep their own lines.
    EXPECT_NE(std::string::npos,
              saved.find("* the fast one\n.model QTOP ako: QMID NPN ( BF=200 RB=10 IS=1f VAF=50 ) \n*$\n"))
        << saved;

    // A circle of bases ends; each parameter comes once.
    const akomodel::expansion circle = akomodel::expand(".model QA ako:QB NPN (\r\nBF=1\r\n)", inLibrary);
    // QA takes RB=2 from QB. QB's base is QA again, whose BF is already set, so nothing more is
    // added and the expansion has to stop there.
    EXPECT_TRUE(circle.expanded);
    EXPECT_EQ(".model QA ako:QB NPN (\r\nBF=1\r\nRB=2\r\n)", circle.text);
}

// The first press finds no reference in QBASE. The second, after the text was replaced, finds one
// to QNONE, which the look-up does not know; the text must stay as typed and the button enabled
// for another try.
TEST_F(EditModelDialog, ExpandWithoutAReferenceOrABaseSaysSo) {
    const std::string lib = sandbox.file("q.lib", kLib);
    auto* d = new mgrModed("QBASE", lib, 3, false, lib, false, false);
    // A default-made place stands for a base that was not found.
    d->setBaseLookup([](const std::string&) { return akomodel::definitionPlace{}; });
    const std::string missing = ".model QX ako:QNONE NPN (\r\nBF=1\r\n)\r\n";
    responder->onDialog("DLGMODED")
        .press(501)
        .setText(302, missing)
        .press(501)
        .expectText(302, missing)
        .call([](HWND dlg) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 501))); })
        .press(IDCANCEL);
    expectBoxes("Definition does not have an AKO reference in it.");
    expectBoxes("Can't find this model/subcircuit name in any lib or include file:  QNONE");
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
}

// Without a look-up of the caller's, the bases are searched in the global library lines' files
// along the library search path.
TEST_F(EditModelDialog, TheDefaultLookupFollowsTheGlobalLibraries) {
    sandbox.folder("models");
    sandbox.file("models/q.lib", kLib);
    // The library line gives only the bare file name and LIBPATH only the folder, so the look-up
    // has to combine the two to reach models/q.lib.
    const std::string settings = sandbox.file(
        "Kelbor.ini", "[KELBOR]\nLIBPATH=" + (sandbox / "models") + "\n[KELBOR NETLIST]\nLINE1=.lib \"q.lib\"\n");
    theCfgStore.load(settings.c_str(), "Draftworks");
    // No look-up is set on this dialog, which is the point of the test. The typed QNEW has an
    // empty parameter list, so all four values come from its bases, with BF=150 of QMID hiding
    // BF=100 of QBASE.
    auto* d = new mgrModed("QMID", "", 0, false, sandbox / "mine.lib", false, false);
    responder->onDialog("DLGMODED")
        .setText(302, ".model QNEW ako:QMID NPN (\r\n)\r\n")
        .press(501)
        .expectText(302, ".model QNEW ako:QMID NPN (\r\nBF=150\r\nRB=10\r\nIS=1f\r\nVAF=50\r\n)\r\n")
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
    // The settings store is global, so it is reset to keep these library lines out of later tests.
    cfgStore::reset();
}

}  // namespace
