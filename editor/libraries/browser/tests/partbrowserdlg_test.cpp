// The part browser dialog driven headless: the "R*" filter, "RES" type-ahead, Enter on a pattern,
// placing, and the description search modes of the advanced form.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/vlist.h"
#include "editor/libraries/browser/partbrowserdlg.h"
#include "editor/libraries/symlib.h"
#include "editor/libraries/tests/pbtest.h"
#include "platform/gfx/device.h"
#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

namespace {

// Gives each test a fresh user interface backend, a scripted responder that plays the user, and
// two small libraries served by a scripted host. Of the seven parts one is hidden, so the full
// list shows six.
class PartBrowserDialog : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ui::resetForTests();
        // Turns a failure reported by the interface layer into a test failure instead of letting
        // it pass unnoticed.
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
        registerPartBrowserResources(0);
        ASSERT_EQ(0,
                  discrete.load(sandbox.file("discrete.slb", pbtest::libraryOf({{"RES", "resistor", false},
                                                                                {"R_VAR", "variable resistor", false},
                                                                                {"C", "capacitor", false},
                                                                                {"RSECRET", "hidden", true}}))));
        ASSERT_EQ(0, analog.load(sandbox.file("analog.slb", pbtest::libraryOf({{"RESNET", "resistor network", false},
                                                                               {"LM741", "op amp", false},
                                                                               {"LF411", "jfet op amp", false}}))));
        // The host keeps plain pointers to the fixture's libraries, so they must live as long as
        // any dialog that uses it.
        host.libs = {&discrete, &analog};
    }
    void TearDown() override {
        // Expected dialogs that never appeared are reported while the responder still exists; only
        // then are it and the backend cleared.
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        responder.reset();
        ui::resetForTests();
        SandboxTest::TearDown();
    }
    // The parts the list shows (not the rows it holds).
    static int count(HWND dlg) { return static_cast<int>(SendDlgItemMessage(dlg, idPbList, vlmGetCount, 0, 0)); }
    // Asks for the text of the selected position through a vlistReq, because the control's inner
    // list box holds only the rows on screen. No selection gives an empty string.
    static std::string selected(HWND dlg) {
        const int at = static_cast<int>(SendDlgItemMessage(dlg, idPbList, vlmGetCurSel, 0, 0));
        if (at < 0) return "";
        char text[256] = {};
        vlistReq r;
        r.controlId = idPbList;
        r.dialog = dlg;
        r.getText(at, text, sizeof text);
        return text;
    }
    // A click (or double click) on the row on screen, as the list's own list box reports it.
    static void pick(HWND dlg, int row, WORD code) {
        const HWND control = GetDlgItem(dlg, idPbList);
        const HWND inner = GetDlgItem(control, vlistInnerListId);
        // LB_SETCURSEL does not make a list box notify its parent, so the selection is set first
        // and the notification is then sent by hand. The row counts from the top of the screen,
        // not from the start of the part list.
        SendMessage(inner, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessage(control, WM_COMMAND, MAKEWPARAM(vlistInnerListId, code), static_cast<LPARAM>(inner));
    }
    std::unique_ptr<ui::ScriptedResponder> responder;
    symlib discrete, analog;
    pbtest::scriptedHost host;
};

// The script calls only queue steps, which run in order inside runModalHwnd. The lambdas therefore
// see the dialog as the preceding steps left it, and checks after the run see the final result.
TEST_F(PartBrowserDialog, FilterTypeAheadAndEnterOnAPattern) {
    mgrPBrowse d(host, false, "Place", 0);
    auto& script = responder->onDialog("DLGPBROWBAS");
    script.call([&](HWND dlg) {
        EXPECT_EQ(6, count(dlg));  // the hidden part left out
        EXPECT_EQ("*", d.browser().nameField().empty() ? std::string("*") : d.browser().nameField());
    });
    script.type(idPbName, "R*").call([&](HWND dlg) {
        // RES, R_VAR and RESNET match. RSECRET also begins with R but is hidden, so the count is
        // three and not four.
        EXPECT_EQ(3, count(dlg));
        EXPECT_EQ("R_VAR", selected(dlg));
        EXPECT_EQ("Partial List - R*", d.browser().status());
    });
    script.expectText(idPbDescription, "variable resistor");
    script.expectText(idPbStatus, "Partial List - R*");
    // Enter on the pattern takes the selected entry into the field; nothing is placed.
    script.key(VK_RETURN).expectText(idPbName, "R_VAR").call([&](HWND) { EXPECT_TRUE(host.placed.empty()); });
    // Typing "*" first brings back the full list, so the six counted after "RES" show that a plain
    // name selects without narrowing.
    script.type(idPbName, "*").type(idPbName, "RES").call([&](HWND dlg) {
        EXPECT_EQ(6, count(dlg));  // type-ahead does not filter
        EXPECT_EQ("RES", selected(dlg));
    });
    script.expectText(idPbDescription, "resistor");
    script.call([&](HWND dlg) { pick(dlg, 0, LBN_SELCHANGE); })
        .expectText(idPbName, "C")
        .expectText(idPbDescription, "capacitor");
    // Place leaves the dialog open with C selected; the Place & Close press that follows places C
    // a second time and ends the modal run, which gives the two entries checked at the end.
    script.press(idPbPlace).call([&](HWND) { EXPECT_EQ(std::vector<std::string>({"C"}), host.placed); });
    script.press(idPbPlaceClose);
    d.runModalHwnd(0);
    EXPECT_EQ(std::vector<std::string>({"C", "C"}), host.placed);
}

// The three searches build on one another, so their order matters: the first makes a list of
// three, the second adds to it and the third narrows the result.
TEST_F(PartBrowserDialog, DescriptionSearchModes) {
    mgrPBrowse d(host, true, "Place && Close", 0);
    auto& script = responder->onDialog("DLGPBROWADV");
    script.setText(idPbSearchText, "resistor").select(idPbSearchMode, 0).press(idPbSearch).call([&](HWND dlg) {
        // "resistor" occurs in the descriptions of RES, R_VAR and RESNET.
        EXPECT_EQ(3, count(dlg));
        EXPECT_EQ("Found 3 items", d.browser().status());
    });
    script.setText(idPbSearchText, "op & amp").select(idPbSearchMode, 1).press(idPbSearch).call([&](HWND dlg) {
        // LM741 and LF411 have both "op" and "amp" in their descriptions and join the three
        // already listed: 3 + 2 = 5.
        EXPECT_EQ(5, count(dlg));
    });
    script.setText(idPbSearchText, "jfet").select(idPbSearchMode, 2).press(idPbSearch).call([&](HWND dlg) {
        // Only LF411 among those five mentions "jfet", so row 0 in the next step is that part.
        EXPECT_EQ(1, count(dlg));
    });
    script.call([&](HWND dlg) { pick(dlg, 0, LBN_SELCHANGE); })
        .expectText(idPbLibrary, "analog.slb")
        .expectText(idPbName, "LF411");
    // The configured command is Place && Close: a double click places and closes.
    script.call([&](HWND dlg) { pick(dlg, 0, LBN_DBLCLK); });
    // No closing button is scripted; the run returns because the double click closes the dialog.
    d.runModalHwnd(0);
    EXPECT_EQ(std::vector<std::string>({"LF411"}), host.placed);
}

// The Full List over a library of 10,000 parts holds as many rows as over ten: those on screen.
// The list still reaches every part: its last row, and a name typed from the far end.
TEST_F(PartBrowserDialog, TheFullListOfTenThousandPartsHoldsOnlyTheRowsOnScreen) {
    std::vector<std::string> names;
    // Names run from P10000 to P19999, all of one length, so text order equals number order and
    // P19999 is the last row.
    for (int i = 0; i < 10000; ++i) names.push_back("P" + std::to_string(10000 + i));
    // Writes a library file of the first n names and returns its path, so the short and the long
    // library differ only in size.
    auto library = [&](const char* file, std::size_t n) {
        std::vector<pbtest::part> parts;
        for (std::size_t i = 0; i < n; ++i) parts.push_back({names[i].c_str(), "part", false});
        return sandbox.file(file, pbtest::libraryOf(parts));
    };
    symlib ten, many;
    ASSERT_EQ(0, ten.load(library("ten.slb", 10)));
    ASSERT_EQ(0, many.load(library("many.slb", names.size())));
    // The starting values cannot pass the final checks, so a script step that never ran shows up
    // as a failure.
    int rowsOfTen = -1, rowsOfMany = -1, visible = 0;
    for (symlib* lib : {&ten, &many}) {
        host.libs = {lib};
        mgrPBrowse d(host, false, "Place", 0);
        auto& script = responder->onDialog("DLGPBROWBAS");
        script.call([&](HWND dlg) {
            visible = static_cast<int>(SendDlgItemMessage(dlg, idPbList, vlmVisibleRows, 0, 0));
            (lib == &ten ? rowsOfTen : rowsOfMany) = d.listRows();
            EXPECT_EQ(lib == &ten ? 10 : 10000, count(dlg));
        });
        if (lib == &many) {
            // A name next to the far end forces a long jump; the rows held afterwards must still
            // not exceed those on screen.
            script.type(idPbName, "P19998").call([&](HWND dlg) {
                EXPECT_EQ("P19998", selected(dlg));
                EXPECT_LE(d.listRows(), visible);
            });
            script.call([&](HWND dlg) {
                SendDlgItemMessage(dlg, idPbList, vlmSelect, vlnLast, 0);
                EXPECT_EQ("P19999", selected(dlg));
            });
        }
        script.press(IDCANCEL);
        d.runModalHwnd(0);
    }
    ASSERT_GT(visible, 0);
    // A list shorter than the screen holds just its own parts. With 12 visible rows, say, the
    // small library gives 10 rows and the large one 12.
    EXPECT_EQ(std::min(10, visible), rowsOfTen);
    EXPECT_EQ(visible, rowsOfMany) << "the rows on screen, not one a part";
}

// Edit Symbol (advanced form): refused at the library-editing warning it does nothing and the
// browser stays; agreed, the previewed part's symbol opens and the browser closes.
TEST_F(PartBrowserDialog, EditSymbolOpensThePreviewedPartAfterTheWarning) {
    mgrPBrowse d(host, true, "Place", 0);
    auto& script = responder->onDialog("DLGPBROWADV");
    // The host's answer is set from inside the script, so the first Edit Symbol press is refused
    // and the second, after the answer is changed, is agreed to.
    script.type(idPbName, "LM741").call([&](HWND) { host.libraryEditAgreed = false; });
    script.press(idPbEditSymbol).call([&](HWND) {
        // The warning was shown once, and the refusal kept the symbol editor from opening.
        EXPECT_EQ(1, host.libraryEditQuestions);
        EXPECT_TRUE(host.edited.empty());
        host.libraryEditAgreed = true;
    });
    // This press has to end the run by itself, as no closing step follows.
    script.press(idPbEditSymbol);
    d.runModalHwnd(0);
    EXPECT_EQ(std::vector<std::string>({"LM741"}), host.edited);
    EXPECT_TRUE(responder->unused().empty()) << "the browser closed after Edit Symbol";
}

// The preview draws the symbol in its own view and leaves the editor's grid settings alone.
TEST_F(PartBrowserDialog, PreviewKeepsTheGridSettings) {
    // These settings are global to the process, so their values are kept here and put back once
    // the dialog has ended, for the sake of other tests.
    const int grid = cfg_GRIDSIZE.value, on = cfg_GRIDON.value;
    cfg_GRIDSIZE.value = 7;
    cfg_GRIDON.value = 1;
    mgrPBrowse d(host, true, "", 0);
    auto& script = responder->onDialog("DLGPBROWADV");
    script.type(idPbName, "LM741").call([&](HWND) {
        ASSERT_NE(nullptr, d.browser().previewSymbol());
        // Drawing goes to a memory device through a hand-made DRAWITEMSTRUCT, so the pixels can be
        // read back without a window being painted.
        HDC mem = plat::gfx::createMemoryDevice(120, 80);
        DRAWITEMSTRUCT item{};
        item.CtlID = idPbPreview;
        item.hDC = mem;
        item.rcItem = RECT{0, 0, 120, 80};
        EXPECT_EQ(1, d.onDrawItem(idPbPreview, &item));
        plat::gfx::PixelView px;
        ASSERT_TRUE(plat::gfx::devicePixels(mem, px));
        // Counts the pixels whose low 24 bits are anything but white; the top byte is masked off
        // because it is not part of the colour.
        int dark = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x)
                if ((px.at(x, y) & 0xffffff) != 0xffffff) ++dark;
        EXPECT_GT(dark, 0);  // the body rectangle was drawn
        DeleteDC(mem);
        EXPECT_EQ(7, cfg_GRIDSIZE.value);
        EXPECT_EQ(1, cfg_GRIDON.value);
    });
    script.press(IDCANCEL);
    d.runModalHwnd(0);
    cfg_GRIDSIZE.value = grid;
    cfg_GRIDON.value = on;
}

}  // namespace
