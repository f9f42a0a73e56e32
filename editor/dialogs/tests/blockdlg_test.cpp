// The block, FPGA and translator dialogs driven headless: the block file-name rules by type, the
// implementation stored or cleared, the FPGA netlist kinds and the empty XNF name, translators
// dropping unapplied text and asking before OK.
#include "editor/dialogs/blockdlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "platform/ui/dialog.h"

#include <string>
#include <vector>

namespace {

TEST(BlockFileNames, FollowTheTypeRules) {
    struct Case {
        const char* typed;
        blockType type;
        const char* blockPath;
        // Zero means the name is accepted; otherwise it is the number of the message for the
        // refusal.
        int message;
        const char* name;
    };
    // A schematic name gets .sch unless it already ends so in any case, and a trailing dot is not
    // doubled. A DSL name with another extension is refused, though the name still comes back with
    // .dsl added. A DSL file may not share the schematic's base name in the same directory:
    // top.dsl clashes with /d/top.sch, sub/top.dsl does not. XNF names pass unchanged.
    const Case cases[] = {
        {"amp", blockType::schematic, "", 0, "amp.sch"},
        {"amp.txt", blockType::schematic, "", 0, "amp.txt.sch"},
        {"amp.SCH", blockType::schematic, "", 0, "amp.SCH"},
        {"amp.", blockType::schematic, "", 0, "amp.sch"},
        {"amp", blockType::dsl, "", 0, "amp.dsl"},
        {"amp.txt", blockType::dsl, "", 13075, "amp.txt.dsl"},
        {"", blockType::schematic, "", 204, ""},
        {"top.dsl", blockType::dsl, "/d/top.sch", 13067, "top.dsl"},
        {"/d/TOP.DSL", blockType::dsl, "/d/top.sch", 13067, "/d/TOP.DSL"},
        {"other.dsl", blockType::dsl, "/d/top.sch", 0, "other.dsl"},
        {"sub/top.dsl", blockType::dsl, "/d/top.sch", 0, "sub/top.dsl"},
        {"net.xnf", blockType::xnf, "", 0, "net.xnf"},
        {"net", blockType::xnf, "", 0, "net"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The stale start value shows that the result is overwritten in every case, even for an
        // empty or refused name.
        std::string name = "stale";
        EXPECT_EQ(c.message, checkBlockFileName(c.typed, c.type, c.blockPath, name));
        EXPECT_EQ(c.name, name);
    }
}

class BlockDialogs : public DialogsTest {};

TEST_F(BlockDialogs, SetUpBlockRefusesAndStoresTheImplementation) {
    const std::vector<std::string> families{"XC3000", "XC4000"};
    blockSetupRec start{"amp", "/d/top.sch", "", ""};
    // Passing a family list selects the DLGBLKSTFPGA template; the null list further down selects
    // DLGBLKST.
    auto* d = new mgrBlkSetUp(&start, "Push Into Schematic", &families);
    // Entry 1 of list 401 is the DSL type and entry 0 the schematic type. Both refused names leave
    // the dialog open, and the field keeps amp.txt as typed instead of the completed name. Going
    // back to schematic makes "child" valid.
    responder->onDialog("DLGBLKSTFPGA")
        .expectText(301, "amp")
        .call([](HWND dlg) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 402)));
            char title[64] = {};
            GetWindowText(dlg, title, sizeof title);
            EXPECT_STREQ("Push Into Schematic", title);
        })
        .select(401, 1)
        .setText(301, "amp.txt")
        .press(IDOK)
        .expectText(301, "amp.txt")
        .setText(301, "top.dsl")
        .press(IDOK)
        .select(401, 0)
        .setText(301, "child")
        .check(201)
        .select(403, 1)
        .press(IDOK);
    // The boxes are queued in the order of the two refused OK presses, before the dialog runs.
    expectBoxes("File name must have .DSL extension.");
    expectBoxes("DSL files cannot have the same name as the schematic");
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // The stored name is the completed one, child.sch. Checking 201 set the implementation to
    // XILINX, and entry 1 of list 403 gave the family.
    EXPECT_EQ("child.sch", d->record().fileName);
    EXPECT_EQ("XILINX", d->record().implementation);
    EXPECT_EQ("XC4000", d->record().family);
    delete d;

    // An implemented block keeps its target; unchecking is not offered, so a plain template
    // stores none.
    auto* plain = new mgrBlkSetUp(nullptr, nullptr, nullptr);
    // With no starting record the name field is empty, and "sub" is completed to sub.sch as for a
    // schematic.
    responder->onDialog("DLGBLKST").expectText(301, "").setText(301, "sub").press(IDOK);
    EXPECT_EQ(IDOK, plain->runModalHwnd(0));
    EXPECT_EQ("sub.sch", plain->record().fileName);
    EXPECT_EQ("", plain->record().implementation);
    delete plain;

    // The last two fields are family and implementation. Since the implementation is already set,
    // the check box comes up checked and locked together with the family list, and OK hands the
    // family back unchanged.
    blockSetupRec implemented{"x.sch", "", "XC3000", "XILINX"};
    auto* fixed = new mgrBlkSetUp(&implemented, nullptr, &families);
    responder->onDialog("DLGBLKSTFPGA")
        .call([](HWND dlg) {
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 201));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 201)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 403)));
        })
        .press(IDOK);
    EXPECT_EQ(IDOK, fixed->runModalHwnd(0));
    EXPECT_EQ("XC3000", fixed->record().family);
    delete fixed;
}

TEST_F(BlockDialogs, FpgaSettingsNeedAnXnfNameForTheUserSpecifiedKind) {
    fpgaSettings start;
    // A mode is set but no target, so the dialog opens with 201 unchecked and the netlist kinds
    // disabled.
    start.mode = fpgaSettings::functional;
    auto* d = new mgrFPGASettings(start, {"XC3000", "XC4000"});
    // The controls unlock in a chain: 201 enables the netlist kinds, and choosing kind 104 enables
    // the file name 301. The first OK finds that name empty and is refused, so the script fills it
    // in and presses OK again.
    responder->onDialog("DLGFPGASETTINGS")
        .call([](HWND dlg) {
            EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, 201));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 104)));
        })
        .check(201)
        .call([](HWND dlg) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 104)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 301)));  // only for a user-specified file
        })
        .check(104)
        .call([](HWND dlg) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 301))); })
        .press(IDOK)
        .setText(301, "mine.xnf")
        .select(402, 1)
        .press(IDOK);
    expectBoxes("Please specify a valid file name");
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // The chosen kind replaced the functional mode set at the start. The target comes from
    // checking 201, the family from entry 1 of the list.
    EXPECT_EQ(fpgaSettings::userXnf, d->settings().mode);
    EXPECT_EQ("mine.xnf", d->settings().xnfFile);
    EXPECT_EQ("XILINX", d->settings().target);
    EXPECT_EQ("XC4000", d->settings().family);
    delete d;

    fpgaSettings family;  // a family the configuration does not list is added to the list
    family.target = "XILINX";
    family.family = "XC9999";
    family.mode = fpgaSettings::timing;
    family.netlistPath = pathName("/home/designer/designs/fpga/counter.sch");
    auto* e = new mgrFPGASettings(family, {"XC3000"});
    responder->onDialog("DLGFPGASETTINGS")
        .call([](HWND dlg) {
            char shown[64] = {};
            GetDlgItemText(dlg, 302, shown, sizeof shown);
            // The full path has 39 characters, so it must be shortened to 25 or fewer while the
            // file name at its end stays readable.
            EXPECT_LE(std::string(shown).size(), 25u);
            EXPECT_NE(std::string::npos, std::string(shown).find("counter.sch"));
            const HWND family = GetDlgItem(dlg, 402);
            char text[32] = {};
            GetWindowText(family, text, sizeof text);
            EXPECT_STREQ("XC9999", text);
        })
        .check(201, BST_UNCHECKED)
        .press(IDOK);
    EXPECT_EQ(IDOK, e->runModalHwnd(0));
    // Unchecking 201 clears both target and family on OK, but the timing mode is kept.
    EXPECT_EQ("", e->settings().target);
    EXPECT_EQ("", e->settings().family);
    EXPECT_EQ(fpgaSettings::timing, e->settings().mode);
    delete e;
}

TEST_F(BlockDialogs, TranslatorsDropUnappliedTextAndAskOnOk) {
    std::vector<translatorEntry> list{{"PCB", "layout"}, {"SIM", "spice"}};
    auto* d = new mgrTranslators(&list);
    // Selecting another row drops the typed text without a question, so PCB keeps "layout". Button
    // 501 applies text to the current row. The later "asked" is not applied, so OK has to ask.
    responder->onDialog("DLGTLATE")
        .expectText(301, "layout")
        .setText(301, "typed, not applied")
        .select(401, 1)
        .expectText(301, "spice")
        .setText(301, "applied")
        .press(501)
        .setText(301, "asked")
        .press(IDOK);
    responder->onMessageBox(IDYES, "Save changes to current attribute?");
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // The dialog writes into the caller's vector. Yes stored "asked" over the "applied" value that
    // 501 had put there.
    EXPECT_EQ("layout", list[0].value);
    EXPECT_EQ("asked", list[1].value);
    delete d;

    auto* c = new mgrTranslators(&list);
    // Cancel at the question only stops the OK, so a separate IDCANCEL is needed to close the
    // dialog, and the typed text is lost.
    responder->onDialog("DLGTLATE").setText(301, "dropped").press(IDOK).press(IDCANCEL);
    responder->onMessageBox(IDCANCEL, "Save changes");
    EXPECT_EQ(IDCANCEL, c->runModalHwnd(0));
    EXPECT_EQ("layout", list[0].value);
    delete c;
}

}  // namespace

namespace {

// Blanks and tabs at the ends are removed and each inner run becomes one space, so a name of white
// space alone ends up empty.
TEST(XilinxNetNames, WhiteSpaceIsCollapsed) {
    EXPECT_EQ("A B", collapsedNetName("  A \t  B   "));
    EXPECT_EQ("", collapsedNetName("   \t "));
    EXPECT_EQ("CLK", collapsedNetName("CLK"));
}

class XilinxDialogs : public DialogsTest {};

// Four blanks collapse to an empty name and are refused with a box. The second entry is stored in
// its collapsed form, so the query holds "DATA BUS" with a single space.
TEST_F(XilinxDialogs, FindNetRefusesABlankNameAndTakesTheDesign) {
    auto* d = new mgrXilinxFindNetName({"/d/top.sch", "/d/alu.sch"});
    responder->onDialog("DLGNETXILINX")
        .expectText(301, "")
        .setText(301, "    ")
        .press(IDOK)
        .setText(301, "  DATA   BUS  ")
        .select(401, 1)
        .press(IDOK);
    expectBoxes("You must enter a Xilinx net name");
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ("DATA BUS", d->query().netName);
    // Entry 1 of list 401 is the second path given to the constructor, and the query returns that
    // whole path.
    EXPECT_EQ("/d/alu.sch", d->query().designPath);
    delete d;

    // This dialog only picks a design; its entries follow the constructor's order too, so entry 1
    // gives alu.sch.
    auto* s = new mgrXilinxSelectSubDesign({"/d/top.sch", "/d/alu.sch"});
    responder->onDialog("DLGSELXILINX").select(401, 1).press(IDOK);
    EXPECT_EQ(IDOK, s->runModalHwnd(0));
    EXPECT_EQ("/d/alu.sch", s->chosenPath());
    delete s;
}

}  // namespace
