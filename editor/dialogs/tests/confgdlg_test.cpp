// The editor configuration dialogs driven headless: the library path check and its questions,
// the configuration written on OK (and left alone by a refused OK), the global library keys
// rewritten, Library Settings' entry formats and refusals, App Settings' simulator choice.
#include "editor/dialogs/confgdlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/libraries/liblist.h"
#include "platform/base/profile.h"
#include "platform/ui/dialog.h"

#include <string>

namespace {

// Gives the tests real folders to name in a library path, one with a blank and one with a
// semicolon in its name, and a settings file in the sandbox that the global store is loaded from.
class ConfigDialogs : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        lib = sandbox.folder("lib");
        other = sandbox.folder("other");
        blank = sandbox.folder("with blank");
        semi = sandbox.folder("semi;colon");
    }
    void TearDown() override {
        // The store is global and was loaded from a file in the sandbox. It is reset before the
        // base class tears down, so the next test does not start with these settings.
        cfgStore::reset();
        DialogsTest::TearDown();
    }
    // Loads a settings file holding the given text; its path.
    std::string load(const std::string& content) {
        ini = sandbox.file("draftworks.ini", content);
        theCfgStore.load(ini.c_str(), cfgStoreName);
        return ini;
    }
    // Reads from the loaded store. A missing key and an empty one both give "", so the tests can
    // use "" to check that a key is gone.
    std::string key(const char* section, const char* name) {
        char value[600] = {};
        return theCfgStore.getString(section, name, value, sizeof value) ? value : "";
    }
    std::string lib, other, blank, semi, ini;
};

TEST_F(ConfigDialogs, LibraryPathElementsAreCheckedAndQuotedAsAnswered) {
    struct Case {
        std::string typed;
        std::string box;  // "" when nothing is asked
        // The button pressed in the message box; unused when box is empty.
        int answer;
        int accepted;
        std::string stored;
    };
    // In these rows / binds tighter than +, so sandbox / "gone" is formed first and then joined
    // on. For a missing folder, No keeps it in the path and Yes refuses the path so it can be
    // edited. For a blank, Yes adds the quotes, No stores the path as typed and Cancel refuses it.
    const Case cases[] = {
        {"", "least one directory", IDOK, 0, ""},
        {lib + ";" + other, "", 0, 1, lib + ";" + other},
        {lib + ";" + sandbox / "gone", "does not exist: \n" + sandbox / "gone", IDNO, 1, lib + ";" + sandbox / "gone"},
        {lib + ";" + sandbox / "gone", "does not exist", IDYES, 0, ""},
        {lib + ";" + blank, "requiring double quotes: \n" + blank, IDYES, 1, lib + ";\"" + blank + "\""},
        {lib + ";" + blank, "requiring double quotes", IDNO, 1, lib + ";" + blank},
        {lib + ";" + blank, "requiring double quotes", IDCANCEL, 0, ""},
        {"\"" + blank + "\";" + lib, "", 0, 1, "\"" + blank + "\";" + lib},
        // A folder whose name holds ";" is found by joining the elements again.
        {semi + ";" + lib, "requiring double quotes: \n" + semi, IDYES, 1, "\"" + semi + "\";" + lib},
        {"\"" + semi + "\"", "", 0, 1, "\"" + semi + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + " / " + c.box);
        const size_t before = responder->boxes().size();
        if (!c.box.empty()) responder->onMessageBox(c.answer, c.box);
        std::string out = "untouched";
        EXPECT_EQ(c.accepted, checkLibraryPath(c.typed, 0, &out));
        if (c.accepted) EXPECT_EQ(c.stored, out);
        // The responder keeps the boxes of earlier rows, so the difference is taken. Exactly one
        // question for a bad element also shows that the good one beside it raised none.
        EXPECT_EQ(c.box.empty() ? 0u : 1u, responder->boxes().size() - before);
    }
}

TEST_F(ConfigDialogs, OkWritesPathLibrariesAndAutosaveReadBackFromTheFile) {
    load("[KELBOR]\nLIBPATH=" + lib + "\n[PART LIBS]\nLIB1=a [.slb]\nLIB2=b [.slb]\nLIB3=c [.slb]\n");
    // Starts at -1 so that a callback with 0 can be told from no callback at all.
    int timer = -1;
    configTarget target;
    target.setAutoSaveInterval = [&](int minutes) {
        timer = minutes;
        return 0;
    };
    int notified = 0;
    target.libraryPathChanged = [&] { ++notified; };
    // Created after load, because the dialog takes its path and library list from the store.
    auto* d = new mgrConfg(target);
    // Two global libraries removed in Library Settings.
    responder->onDialog("DLGLIBSET")
        .expectText(301, "")
        .select(401, 0)
        .expectText(301, "a")
        .press(504)
        .expectText(301, "b")
        .press(504)
        .expectText(301, "c")
        .press(IDOK);
    // Button 501 opens Library Settings, which runs the script queued above. The interval shows 10
    // because the file gives none. The path and interval are typed after the nested dialog, so the
    // final OK has to save both kinds of change together.
    responder->onDialog("DLGCONFG")
        .call([](HWND dlg) { EXPECT_EQ(3, static_cast<int>(SendDlgItemMessage(dlg, 401, LB_GETCOUNT, 0, 0))); })
        .expectText(304, "10")
        .press(501)
        .setText(301, other)
        .setText(304, "-3")
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // Asked before the delete, as the answer is held by the dialog.
    EXPECT_TRUE(d->librariesChanged());
    delete d;
    EXPECT_EQ(other, key("KELBOR", "LIBPATH"));
    // The keys are numbered again from 1: "c" moves from LIB3 to LIB1, and the two keys left over
    // must go, or the removed libraries would come back at the next load.
    EXPECT_EQ("c [.slb]", key("PART LIBS", "LIB1"));
    EXPECT_EQ("", key("PART LIBS", "LIB2"));
    EXPECT_EQ("", key("PART LIBS", "LIB3"));
    EXPECT_EQ(0, cfg_AUTOSAVE.value);  // a negative interval turns autosave off
    EXPECT_EQ(0, timer);
    // One notice, although both the path and the library list changed.
    EXPECT_EQ(1, notified);
}

TEST_F(ConfigDialogs, LocalLibrariesGoToTheDesignAndGlobalOnesStay) {
    load("[KELBOR]\nLIBPATH=" + lib + "\n[PART LIBS]\nLIB1=a [.slb]\n");
    schematic design;
    // Local libraries are kept in the design without the mark at the front that tells local from
    // global entries in the dialog's list.
    design.setLibrarySpecs({"mine [.slb]", "theirs [.slb]"});
    configTarget target;
    target.design = &design;
    auto* d = new mgrConfg(target);
    // Row 0 is "mine" although the file also has a global library: local entries are listed first.
    responder->onDialog("DLGLIBSET").select(401, 0).expectText(301, "mine").press(504).press(IDOK);
    responder->onDialog("DLGCONFG").press(501).press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    std::vector<std::string> specs;
    design.copyLibrarySpecs(specs);
    // The removal is written to the design alone; the global key and the path in the settings file
    // stay as loaded.
    EXPECT_EQ(std::vector<std::string>{"theirs [.slb]"}, specs);
    EXPECT_EQ("a [.slb]", key("PART LIBS", "LIB1"));
    EXPECT_EQ(lib, key("KELBOR", "LIBPATH"));
}

// An added library is written as Library Settings made it and reads back as written: the loader
// and the next Editor Configuration see the same library (a quoted name was once cut to
// `fixture" [.slb]`, after which the library was never found).
TEST_F(ConfigDialogs, AnAddedGlobalLibraryReadsBackAsWritten) {
    load("[KELBOR]\nLIBPATH=" + lib + "\n[PART LIBS]\nLIB1=a [.slb]\n");
    auto* d = new mgrConfg(configTarget{});
    responder->onDialog("DLGLIBSET").setText(301, "fixture").press(501).press(IDOK);
    responder->onDialog("DLGCONFG").press(501).press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    char raw[600] = {};
    // Read straight from the file, past the store. GetPrivateProfileString strips quotes only when
    // they enclose the whole value; this one ends in "]", so both quotes must come back.
    GetPrivateProfileString("PART LIBS", "LIB2", "", raw, sizeof raw, ini.c_str());
    EXPECT_STREQ("\"fixture\" [.slb]", raw);
    std::string symbol, package, shown;
    // The same text is given to the parser of library entries: the name loses its quotes and gains
    // the extension as "fixture.slb", while the shown name stays plain.
    parseLibraryListEntry(raw, &symbol, &package, &shown);
    EXPECT_EQ("fixture.slb", symbol);
    EXPECT_EQ("fixture", shown);
    GetPrivateProfileString("PART LIBS", "LIB1", "", raw, sizeof raw, ini.c_str());
    EXPECT_STREQ("a [.slb]", raw);
    // The dialog shows the entries again as they were made.
    auto* again = new mgrConfg(configTarget{});
    // Row 1 is the added library, after "a". The "*" at the front marks it as global and belongs
    // to the dialog's list, not to the file.
    responder->onDialog("DLGCONFG")
        .call([](HWND dlg) {
            char text[600] = {};
            SendDlgItemMessage(dlg, 401, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
            EXPECT_STREQ("*\"fixture\" [.slb]", text);
        })
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, again->runModalHwnd(0));
    delete again;
}

TEST_F(ConfigDialogs, ARefusedOkLeavesTheSettingsFileAsItWas) {
    const std::string start = "[KELBOR]\nLIBPATH=" + lib + "\n[PART LIBS]\nLIB1=a [.slb]\nLIB2=b [.slb]\n";
    load(start);
    // Made long by repeating a folder that exists, so the length is the only thing wrong with it.
    // The loop stops once the text is past maxLibraryPathLength.
    std::string longPath = lib;
    while (longPath.size() <= maxLibraryPathLength) longPath += ";" + other;
    struct Case {
        const char* what;
        std::string path, minutes, box;
    };
    const Case cases[] = {{"fraction", other, "1.5", "Fractions of a minute are not allowed"},
                          {"too long", longPath, "5", "must be less than 512 characters"},
                          {"missing folder kept for editing", sandbox / "gone", "5", "does not exist"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* d = new mgrConfg(configTarget{});
        // A library is removed first in each case, so an OK that wrote the libraries before
        // checking the path or the minutes would change the file and be caught.
        responder->onDialog("DLGLIBSET").select(401, 0).press(504).press(IDOK);
        // After the refused OK the fields must still hold what was typed, so the user can correct
        // it. Only then does Cancel close the dialog.
        responder->onDialog("DLGCONFG")
            .press(501)
            .setText(301, c.path)
            .setText(304, c.minutes)
            .press(IDOK)
            .expectText(301, c.path)
            .expectText(304, c.minutes)
            .press(IDCANCEL);
        // Only the missing folder is a real question, and Yes there means going back to edit. The
        // other two boxes just report and take OK.
        responder->onMessageBox(c.box.find("exist") != std::string::npos ? IDYES : IDOK, c.box);
        EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
        delete d;
        // The whole file is compared, so a key written in passing would also show.
        EXPECT_EQ(start, sandbox.read("draftworks.ini"));
        EXPECT_EQ(10, cfg_AUTOSAVE.value);
    }
}

TEST_F(ConfigDialogs, NestedDialogsRefuseWhileOneRunsAndCancelWritesNothing) {
    load("[KELBOR]\nLIBPATH=" + lib + "\n");
    auto* d = new mgrConfg(configTarget{});
    // OK in App Settings hands the values to the configuration dialog only. They reach the
    // settings when that dialog is accepted, so its Cancel drops them.
    responder->onDialog("DLGADCFG").setText(301, "sim.exe").press(IDOK);
    responder->onDialog("DLGCONFG").press(503).press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    // Shows that the nested OK did arrive, without which the unchanged setting below would prove
    // nothing.
    EXPECT_EQ("sim.exe", d->tools().values[toolCommandRecord::kelborAdCmd]);
    delete d;
    EXPECT_STREQ("kelbor.exe", cfg_KELBORADCMD.value);
    EXPECT_EQ("", key("KELBOR", "KELBORADCMD"));
}

TEST_F(ConfigDialogs, AppSettingsUntouchedKeepsTheSimulatorTheUserChose) {
    load("[KELBOR]\nLIBPATH=" + lib + "\n[Draftworks]\nsimulator=GAVRIN\n");
    auto* d = new mgrConfg(configTarget{});
    // The stored simulator matches neither button, so both start clear. OK with none ticked must
    // leave the name alone and not fall back to one of the two.
    responder->onDialog("DLGADCFG")
        .call([](HWND dlg) {
            EXPECT_FALSE(IsDlgButtonChecked(dlg, 103));
            EXPECT_FALSE(IsDlgButtonChecked(dlg, 104));
        })
        .press(IDOK);
    responder->onDialog("DLGCONFG").press(503).press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    EXPECT_STREQ("GAVRIN", cfg_simulator.value);
    EXPECT_EQ("GAVRIN", key("Draftworks", "simulator"));
}

TEST_F(ConfigDialogs, AppSettingsStoresTheTickedSimulatorAndEditedCommands) {
    struct Case {
        const char* simulator;
        int tick;  // 0: none
        const char* expected;
    };
    // Without a tick the name keeps the spelling it had, such as "KelborAD". A tick stores the
    // button's own spelling: 103 gives "KELBOR" and 104 "KELBORAD".
    const Case cases[] = {{"KelborAD", 0, "KelborAD"},
                          {"Kelbor", 0, "Kelbor"},
                          {"KelborAD", 103, "KELBOR"},
                          {"kelbor", 104, "KELBORAD"},
                          {"GAVRIN", 0, "GAVRIN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.simulator) + " " + std::to_string(c.tick));
        toolCommandRecord r;
        r.values[toolCommandRecord::simulator] = c.simulator;
        r.values[toolCommandRecord::kelborCmd] = "k.exe";
        r.values[toolCommandRecord::kelborAdCmd] = "kad.exe";
        r.values[toolCommandRecord::ostleCmd] = "ostle.exe";
        r.values[toolCommandRecord::wavorCmd] = "wavor.exe";
        auto* d = new mgrAdCfg(r);
        // Kept as a reference so that the steps for the tick can be added only when the case has
        // one.
        auto& s = responder->onDialog("DLGADCFG");
        // Field 301 is shared by the two simulators, so ticking the other one must swap in its
        // command.
        if (c.tick) s.check(c.tick).expectText(301, c.tick == 103 ? "k.exe" : "kad.exe");
        // Field 302 is shared too: it shows the command of the row selected in list 401. The text
        // "o2.exe" is typed before row 1 is chosen, so changing the row has to save it for the
        // first tool before showing "wavor.exe".
        s.setText(301, "typed.exe").setText(302, "o2.exe").select(401, 1).expectText(302, "wavor.exe").press(IDOK);
        EXPECT_EQ(IDOK, d->runModalHwnd(0));
        toolCommandRecord out;
        d->getResult(&out);
        delete d;
        EXPECT_EQ(c.expected, out.values[toolCommandRecord::simulator]);
        // Decides which command should have received "typed.exe". For "GAVRIN" it is false, so the
        // text goes to the kelborAdCmd value and "k.exe" stays.
        const bool kelbor = std::string(c.expected) == "KELBOR" || std::string(c.expected) == "Kelbor";
        EXPECT_EQ(kelbor ? "typed.exe" : "k.exe", out.values[toolCommandRecord::kelborCmd]);
        EXPECT_EQ(kelbor ? "kad.exe" : "typed.exe", out.values[toolCommandRecord::kelborAdCmd]);
        EXPECT_EQ("o2.exe", out.values[toolCommandRecord::ostleCmd]);
    }
}

TEST(LibraryEntries, FormattedAndSplit) {
    EXPECT_EQ("*\"parts\" [.slb]", mgrLbSet::formatEntry('*', "parts", true, ".slb", false, ".plb"));
    EXPECT_EQ(" \"parts\" [.slb,.plb]", mgrLbSet::formatEntry(' ', "parts", true, ".slb", true, ".plb"));
    // The comma stays when there is no symbol extension; without it ".plb" would be read as the
    // symbol extension.
    EXPECT_EQ("*\"parts\" [,.plb]", mgrLbSet::formatEntry('*', "parts", false, ".slb", true, ".plb"));
    // With neither extension the entry is the mark and the bare name, without quotes or brackets.
    EXPECT_EQ("*parts", mgrLbSet::formatEntry('*', "parts", false, ".slb", false, ".plb"));
    EXPECT_EQ("", mgrLbSet::formatEntry('*', "", true, ".slb", false, ""));
    // An extension is cut to the dot and eight characters: ".abcdefghijk" becomes ".abcdefgh".
    EXPECT_EQ("*\"p\" [.abcdefgh]", mgrLbSet::formatEntry('*', "p", true, ".abcdefghijk", false, ""));

    struct Case {
        const char* entry;
        bool global;
        const char* name;
        const char* sym;
        const char* pkg;
    };
    // Beyond what formatEntry writes, splitEntry also accepts names without quotes and blanks
    // inside the brackets. An extension in the name itself is taken off, so "/lib/my parts.slb"
    // gives "/lib/my parts".
    const Case cases[] = {{"*\"parts\" [.slb,.plb]", true, "parts", ".slb", ".plb"},
                          {" \"/lib/my parts.slb\" [ .slb ]", false, "/lib/my parts", ".slb", ""},
                          {"*parts [.slb]", true, "parts", ".slb", ""},
                          {"*\"parts\" [,.plb]", true, "parts", "", ".plb"},
                          {"*plain", true, "plain", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const mgrLbSet::entryParts p = mgrLbSet::splitEntry(c.entry);
        EXPECT_EQ(c.global, p.global);
        EXPECT_EQ(c.name, p.name);
        EXPECT_EQ(c.sym, p.symbolExt);
        EXPECT_EQ(c.pkg, p.packageExt);
    }
}

TEST_F(ConfigDialogs, LibrarySettingsAddsAsksAndRefusesRepeats) {
    auto* d = new mgrLbSet({" local [.slb]", "*glob [.slb]"});
    // Raised when OK is pressed with "typed" still in the name field. No keeps the dialog open, so
    // the name can be replaced.
    responder->onMessageBox(IDNO, "was not done to add a new library");
    responder->onMessageBox(IDOK, "Library appears more than once:  *\"x\" [.slb]");
    // The list grows to local, loc2, x, x, glob. Adding the second x is allowed; the repeat is
    // refused only at OK. Row 3 is then that second x, and removing it with 504 lets the last OK
    // through.
    responder->onDialog("DLGLIBSET")
        .call([](HWND dlg) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 503)));
            EXPECT_TRUE(IsDlgButtonChecked(dlg, 201));
        })
        .expectText(302, ".slb")
        .expectText(303, ".plb")
        .setText(301, "typed")
        .press(IDOK)  // not added: No keeps the dialog open
        .setText(301, "loc2")
        .press(502)  // Add Local goes before the first global entry
        .setText(301, "x")
        .press(501)
        .setText(301, "x")
        .press(501)
        .press(IDOK)  // the same library twice
        .select(401, 1)
        .expectText(301, "loc2")
        .select(401, 3)
        .press(504)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    const std::vector<std::string> expected{" local [.slb]", " \"loc2\" [.slb]", "*\"x\" [.slb]", "*glob [.slb]"};
    // The order is checked as well as the content: the new local entry stands before the global
    // ones, and the new global one before "glob".
    EXPECT_EQ(expected, d->entries());
    delete d;
}

}  // namespace
