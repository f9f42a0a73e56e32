// Edit Model Text driven headless: a model copied out of a library, edited and saved in place;
// the base model of a design refused; a new name appended to a new library; a missing library.
#include "editor/dialogs/modeddlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "platform/ui/dialog.h"

#include <string>

namespace {

// Each test scripts the dialog first, as a chain of field checks, edits and button presses on the
// responder, and only then calls runModalHwnd, which returns once a press has closed the dialog.
// The results are read from the dialog object before it is deleted, and from the library file in
// the sandbox.
class ModelTextDialog : public DialogsTest {};

const char* const kLib = "* diodes\n*$\n* fast diode\n.model DF D (IS=1n RS=2)\n*$\n.model DS D(IS=2n)\n";

TEST_F(ModelTextDialog, EditsInPlaceAndAppendsUnderANewName) {
    const std::string lib = sandbox.file("diodes.lib", kLib);
    auto* d = new mgrModed("DF", lib, 4, false, lib, false, true);
    responder->onDialog("DLGMODED")
        .expectText(601, "DF")
        .expectText(302, "* fast diode\r\n.model DF D (\r\nIS=1n\r\nRS=2\r\n)\r\n*$\r\n")
        .setText(302, "* fast diode\r\n.model DF D (\r\nIS=1n\r\nRS=3\r\n)\r\n*$\r\n")
        .press(502);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ("DF", d->modelName());
    delete d;
    EXPECT_EQ("* diodes\n*$\n* fast diode\n.model DF D ( IS=1n RS=3 ) \n*$\n.model DS D(IS=2n)\n",
              sandbox.read("diodes.lib"));

    const std::string mine = sandbox / "mine.lib";
    auto* n = new mgrModed("DS", lib, 6, false, mine, false, true);
    // Both the name in the text and the target library change, so DS in diodes.lib is only the
    // starting point.
    responder->onDialog("DLGMODED").setText(302, ".model DS2 D (\r\nIS=5n\r\n)\r\n").setText(301, mine).press(502);
    EXPECT_EQ(IDOK, n->runModalHwnd(0));
    EXPECT_EQ("DS2", n->modelName());
    EXPECT_EQ(mine, n->savedTo());
    delete n;
    EXPECT_EQ(".model DS2 D ( IS=5n ) \n", sandbox.read("mine.lib"));
}

TEST_F(ModelTextDialog, RefusalsKeepTheDialogOpen) {
    const std::string lib = sandbox.file("diodes.lib", kLib);
    auto* d = new mgrModed("DF", lib, 4, true, lib, true, true);
    // Neither refused press closes the dialog, so the script needs the final IDCANCEL to end the
    // modal run.
    responder->onDialog("DLGMODED").press(502).setText(302, "* no statement\r\n.model\r\n").press(502).press(IDCANCEL);
    expectBoxes("Can not change base model definition, use symbol editor instead");
    expectBoxes("Can not find a valid model or subcircuit name.");
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
    EXPECT_EQ(kLib, sandbox.read("diodes.lib"));

    auto* m = new mgrModed("DF", sandbox / "missing.lib", 4, false, lib, false, false);
    responder->onDialog("DLGMODED").expectText(302, "").press(IDCANCEL);
    expectBoxes("Cannot open file: ");
    EXPECT_EQ(IDCANCEL, m->runModalHwnd(0));
    delete m;
}

}  // namespace
