// Library and Include Files driven headless over a settings file of the sandbox: the design's and
// the global lists, a global row kept global by Change, a global moved into the design, other keys
// of the section kept, and a global name that cannot be quoted refused.
#include "editor/dialogs/incldlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "platform/ui/dialog.h"

#include <string>

namespace {

class IncludeFilesDialog : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        settings = sandbox.file("Kelbor.ini",
                                "[KELBOR NETLIST]\nLINE1=.lib \"\"\nLINE2=.OPTIONS ITL1=400\n"
                                "LINE3=.inc \"site dir/site.inc\"\nLINE4=.lib \"old.lib\"\nLINE5=.inc\n");
        theCfgStore.load(settings.c_str(), "Draftworks");
    }
    void TearDown() override {
        cfgStore::reset();
        DialogsTest::TearDown();
    }
    std::string listRow(HWND dlg, int list, int row) {
        char text[256] = {};
        SendDlgItemMessage(dlg, list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        return text;
    }
    std::string settings;
};

TEST_F(IncludeFilesDialog, GlobalRowsStayGlobalAndMoveIntoTheDesign) {
    includeFilesRecord start{"\"a.inc\" ", "\"my lib.lib\" ", ""};
    auto* d = new mgrIncl(start);
    responder->onDialog("DLGINCL")
        .call([&](HWND dlg) {
            EXPECT_EQ(3, SendDlgItemMessage(dlg, 401, LB_GETCOUNT, 0, 0));
            EXPECT_EQ("my lib.lib", listRow(dlg, 401, 0));
            EXPECT_EQ("nom.lib*", listRow(dlg, 401, 1));
            EXPECT_EQ("old.lib*", listRow(dlg, 401, 2));
            EXPECT_EQ("site dir/site.inc*", listRow(dlg, 402, 1));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 508)));
        })
        .select(402, 1)
        .expectText(301, "site dir/site.inc")
        .setText(301, "new dir/site.inc")
        .press(508)
        .call([&](HWND dlg) { EXPECT_EQ("new dir/site.inc*", listRow(dlg, 402, 1)); })
        .select(401, 2)  // old.lib*: made the design's own
        .press(507)
        .setText(301, "old.lib")
        .press(504)
        .setText(301, "stim.stl")
        .press(503)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ("\"old.lib\" \"my lib.lib\" ", d->record().libraries);
    EXPECT_EQ("\"a.inc\" ", d->record().includes);
    EXPECT_EQ("", d->record().stimuli);
    delete d;
    EXPECT_EQ((std::vector<std::string>{".lib \"nom.lib\"", ".OPTIONS ITL1=400", ".inc \"new dir/site.inc\"",
                                        ".stmlib \"stim.stl\""}),
              readNetlistSection());
    EXPECT_EQ(std::string::npos, sandbox.read("Kelbor.ini").find("old.lib"));
}

TEST_F(IncludeFilesDialog, AGlobalNameWithAQuoteIsRefused) {
    auto* d = new mgrIncl(includeFilesRecord{});
    const std::string before = sandbox.read("Kelbor.ini");
    responder->onDialog("DLGINCL")
        .setText(301, "bad\"name.lib")
        .press(501)
        .press(IDOK)
        .call([&](HWND) { EXPECT_EQ(before, sandbox.read("Kelbor.ini")); })  // nothing written
        .select(401, 0)
        .press(507)
        .press(IDOK);
    expectBoxes("cannot be used in all designs: bad\"name.lib");
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    // Libraries first, then includes; the keyword-only line after them is removed.
    EXPECT_EQ((std::vector<std::string>{".lib \"nom.lib\"", ".OPTIONS ITL1=400", ".lib \"old.lib\"",
                                        ".inc \"site dir/site.inc\""}),
              readNetlistSection());
}

// The box is the inverse of SearchLocalLibs; the setting is marked for writing only while it
// differs from the value read at start, and Cancel leaves it.
TEST_F(IncludeFilesDialog, TheUniqueNamesBoxIsTheInverseOfSearchingLocalLibraries) {
    ASSERT_EQ(1, cfg_SearchLocalLibs.value);
    const struct {
        bool tick;   // the box as the user leaves it
        int button;  // IDOK or IDCANCEL
        int value;   // SearchLocalLibs after
        int changed;
    } steps[] = {{true, IDCANCEL, 1, 0}, {true, IDOK, 0, 1}, {false, IDOK, 1, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        const bool wasTicked = cfg_SearchLocalLibs.value == 0;
        auto* d = new mgrIncl(includeFilesRecord{});
        responder->onDialog("DLGINCL")
            .call([&](HWND dlg) { EXPECT_EQ(wasTicked, IsDlgButtonChecked(dlg, 201) == BST_CHECKED); })
            .check(201, s.tick ? BST_CHECKED : BST_UNCHECKED)
            .press(s.button);
        EXPECT_EQ(s.button, d->runModalHwnd(0));
        delete d;
        EXPECT_EQ(s.value, cfg_SearchLocalLibs.value);
        EXPECT_EQ(s.changed, cfg_SearchLocalLibs.changed);
    }
}

}  // namespace
