// The symbol window's services: the title table, the function keys with and without Shift,
// painting clipped to the area by machine state, the auto-save cases in the test's own folders (a
// library with a file, one without, an untouched new symbol, a new symbol without a name), and
// the command bracket in a headless symbol window (Rotate-like commands keep a placing mode).
#include <dirent.h>
#include <unistd.h>

#include <memory>

#include "editor/draw/devices/window.h"
#include "editor/draw/shapes.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symdraw.h"
#include "editor/symbols/symservices.h"
#include "editor/symbols/tests/symtest.h"
#include "editor/window/editview.h"
#include "platform/base/msgloop.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/winmsg.h"

namespace {

using namespace symeditor;

// Names of the files in a folder that end with the extension.
std::vector<std::string> filesEndingWith(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n.size() >= extension.size() &&
                n.compare(n.size() - extension.size(), extension.size(), extension) == 0)
                out.push_back(n);
        }
        closedir(d);
    }
    return out;
}

// A recording device that also notes the erased area and the clip.
class paintRecorder : public symtest::viewRecorder {
public:
    int eraseBackground(box* a) override {
        calls.push_back(a ? "erasebg " + std::to_string(a->x1) + " " + std::to_string(a->y1) + " " +
                                std::to_string(a->x2) + " " + std::to_string(a->y2)
                          : "erasebg all");
        return 0;
    }
    int setClip(box* a) override {
        calls.push_back(a ? "clip " + std::to_string(a->x1) + " " + std::to_string(a->y1) + " " +
                                std::to_string(a->x2) + " " + std::to_string(a->y2)
                          : "clip off");
        return 0;
    }
};

class SymbolServices : public symtest::SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        act.st.setDevice(&paint);
        installSymWindowServices(act);
        plat::setKeyState(VK_SHIFT, false);
    }
    void TearDown() override {
        plat::setKeyState(VK_SHIFT, false);
        act.st.setSymbol(nullptr, false);
        act.st.library.reset();
        SymbolTest::TearDown();
    }
    int pressKey(int vk, bool shift) {
        plat::setKeyState(VK_SHIFT, shift);
        const int r = act.keyDown(vk);
        plat::setKeyState(VK_SHIFT, false);
        return r;
    }
    int countCalls(const std::string& word) const {
        int n = 0;
        for (const std::string& c : paint.calls) n += c.rfind(word, 0) == 0 ? 1 : 0;
        return n;
    }
    paintRecorder paint;
    currentDeviceScope paintScope{&paint};
    symAct act{nullptr};
};

TEST_F(SymbolServices, TheTitleJoinsLibraryAndSymbolAndMarksEitherChange) {
    const std::string libraryPath = sandbox / "parts.slb";
    struct Case {
        const char* name;
        bool libraryFile;
        int libraryMode;
        const char* symbolName;  // null: no symbol
        int symbolState;
        const char* title;
    } cases[] = {
        {"new library, new symbol", false, genericLib::modeNew, "", libdef::stateNew, "<new>: <new>"},
        {"new library, no symbol", false, genericLib::modeNew, nullptr, 0, "<new>: <new>"},
        {"library file, named symbol", true, genericLib::modeNew, "OPAMP", libdef::stateRead, "parts.slb: OPAMP"},
        {"symbol modified", true, genericLib::modeNew, "OPAMP", libdef::stateModified, "*parts.slb: OPAMP"},
        {"library modified", true, 2, "OPAMP", libdef::stateRead, "*parts.slb: OPAMP"},
        {"both modified, symbol without a name", true, 2, "", libdef::stateModified, "*parts.slb: <new>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        act.st.setSymbol(nullptr, false);
        act.st.library = std::make_unique<symlib>();
        if (c.libraryFile && act.st.library->createNew(libraryPath) != 0) act.st.library->openFile(libraryPath, "rb");
        act.st.library->mode = c.libraryMode;
        if (c.symbolName) {
            auto* s = new libsymdef(c.symbolName, nullptr, nullptr);
            s->entry->name = c.symbolName;  // a new symbol's entry has no name yet
            s->state = c.symbolState;
            act.st.setSymbol(s, true);
        }
        EXPECT_EQ(c.title, symWindowTitle(act.st));
    }
}

TEST_F(SymbolServices, FunctionKeysTurnSettingsOnAndShiftTurnsThemOff) {
    struct Case {
        int vk;
        cfgbool* item;
    } cases[] = {
        {VK_F4, &cfg_symTextStayOnGrid},
        {VK_F5, &cfg_symAutoPan},
        {VK_F6, &cfg_symStayOnGrid},
        {VK_F8, &cfg_symAutoRpt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->key);
        EXPECT_EQ(1, pressKey(c.vk, true));
        EXPECT_EQ(0, c.item->value);
        EXPECT_EQ(1, pressKey(c.vk, false));
        EXPECT_EQ(1, c.item->value);
        EXPECT_EQ(1, pressKey(c.vk, false));  // twice on stays on
        EXPECT_EQ(1, c.item->value);
        // Back at the value loaded: nothing to write at exit, whatever was loaded.
        EXPECT_EQ(c.item->differsFromLoaded(), c.item->value != (c.item == &cfg_symAutoRpt ? 0 : 1));
    }
    EXPECT_FALSE(cfg_symStayOnGrid.differsFromLoaded());
    pressKey(VK_F6, true);
    EXPECT_TRUE(cfg_symStayOnGrid.differsFromLoaded());

    // F2 inverts the grid display and shows the window anew (its paint handler draws it with or
    // without the grid); twice leaves it as it was, shown anew twice and painted by no key.
    const int grid = cfg_GRIDON.value;
    paint.clear();
    EXPECT_EQ(1, pressKey(VK_F2, false));
    EXPECT_EQ(!grid, cfg_GRIDON.value);
    EXPECT_EQ(1, pressKey(VK_F2, true));
    EXPECT_EQ(grid, cfg_GRIDON.value);
    EXPECT_EQ(2, countCalls("invalidate all 1"));
    EXPECT_EQ(0, countCalls("erasebg"));
    // Other keys are not the window's.
    EXPECT_EQ(0, pressKey(VK_F3, false));
}

TEST_F(SymbolServices, PaintIsClippedToTheAreaAndShowsWhatTheStateHasInProgress) {
    auto sym = symtest::makeSymbol();
    act.st.setSymbol(sym.get(), false);
    struct Case {
        const char* name;
        int state;
        const char* expected;  // a call that must be there
    } cases[] = {
        {"idle", stIdle, "rect 30 30 70 60"},
        {"circle being drawn", stCircleRadius, "circle 40 40 7"},
        {"box being drawn", stBoxSecond, "rect 20 20 25 25"},
    };
    act.st.circleInProgress = std::make_unique<circle>(LAYER_SYMBOLS);
    static_cast<circle*>(act.st.circleInProgress.get())->centre = point{20, 20};
    static_cast<circle*>(act.st.circleInProgress.get())->radius = 7;
    act.st.rectangleInProgress = std::make_unique<zrect>(0, 0, 5, 5, LAYER_SYMBOLS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        act.st.actionState = c.state;
        paint.clear();
        box area{0, 0, 100, 90};
        act.paint(&area);
        ASSERT_FALSE(paint.calls.empty());
        EXPECT_EQ("erasebg 0 0 100 90", paint.calls.front());
        EXPECT_EQ(1, countCalls("clip 0 0 100 90"));
        EXPECT_EQ("clip off", paint.calls.back());
        EXPECT_NE(std::string::npos, paint.text().find(c.expected)) << paint.text();
    }
    act.st.actionState = stIdle;
    act.st.circleInProgress.reset();
    act.st.rectangleInProgress.reset();
}

class SymbolAutosave : public SymbolServices {
protected:
    void SetUp() override {
        SymbolServices::SetUp();
        previous = plat::currentFolder();
        work = sandbox.folder("work");
        ASSERT_TRUE(plat::setCurrentFolder(work));
    }
    void TearDown() override {
        plat::setCurrentFolder(previous);
        SymbolServices::TearDown();
    }
    std::string work, previous;
};

TEST_F(SymbolAutosave, ALibraryWithAFileIsSavedBesideItAndOnlyWhenChanged) {
    const std::string path = sandbox / "parts.slb";
    act.st.library = std::make_unique<symlib>();
    ASSERT_EQ(0, act.st.library->createNew(path));
    auto* s = new libsymdef("R", nullptr, nullptr);
    act.st.setSymbol(s, true);
    act.st.markSymbolModified();
    EXPECT_EQ(1, act.st.library->dirty);

    symAutosaveReport r = symAutosaveNow(act);
    EXPECT_EQ(0, r.error);
    EXPECT_EQ(std::vector<std::string>{sandbox / "parts.slv"}, r.written);
    EXPECT_EQ(autosaveDoneText, r.status);
    EXPECT_EQ(0, act.st.library->dirty);
    EXPECT_NE(std::string::npos, testsupport::readFile(sandbox / "parts.slv").find("*symbol R"));
    // Nothing changed since: the next tick writes nothing.
    EXPECT_TRUE(symAutosaveNow(act).written.empty());
    EXPECT_EQ(0, act.autoSave());
}

// Mend: a library without a file is auto-saved in the user's auto-save folder under a generated
// name; no hidden ".slv" appears in the working folder.
TEST_F(SymbolAutosave, ALibraryWithoutAFileGoesToTheUsersAutosaveFolder) {
    act.st.library = std::make_unique<symlib>();
    act.st.library->dirty = 1;
    symAutosaveReport r = symAutosaveNow(act);
    ASSERT_EQ(1u, r.written.size());
    const std::string folder = symAutosaveFolder();
    EXPECT_EQ(0u, folder.rfind(sandbox.path(), 0)) << folder;  // the sandbox's user folders
    EXPECT_EQ(0u, r.written.front().rfind(folder + "/", 0)) << r.written.front();
    EXPECT_EQ(1u, filesEndingWith(folder, ".slv").size());
    EXPECT_TRUE(filesEndingWith(work, ".slv").empty());
    // The same file is used again by the next pass.
    act.st.library->dirty = 1;
    EXPECT_EQ(r.written, symAutosaveNow(act).written);
    EXPECT_EQ(1u, filesEndingWith(folder, ".slv").size());
}

// Mend: an untouched new symbol is not auto-saved on every tick; a modified one without a name is
// written once as "newsym" and again only after its next change.
TEST_F(SymbolAutosave, ANewSymbolIsWrittenOnlyWhenModifiedAndUnderNewsymWhileUnnamed) {
    act.st.library = std::make_unique<symlib>();
    auto* s = new libsymdef("", nullptr, nullptr);
    s->entry->name.clear();
    act.st.setSymbol(s, true);
    for (int tick = 0; tick < 2; ++tick) EXPECT_TRUE(symAutosaveNow(act).written.empty()) << tick;
    EXPECT_TRUE(filesEndingWith(symAutosaveFolder(), ".slv").empty());

    s->state = libdef::stateModified;  // changed without the library's mark (a wizard's symbol)
    symAutosaveReport r = symAutosaveNow(act);
    ASSERT_EQ(1u, r.written.size());
    EXPECT_NE(std::string::npos, testsupport::readFile(r.written.front()).find("*symbol newsym"));
    EXPECT_STREQ("", act.st.editedSymbolName());
    EXPECT_TRUE(symAutosaveNow(act).written.empty());
    act.st.markSymbolModified();
    EXPECT_EQ(1u, symAutosaveNow(act).written.size());
}

// The bracket in a headless symbol window.
class SymbolCommandBracket : public symtest::SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        installSymDrawActions();
        view = createEditView(0, WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
        win = std::make_unique<schWnd>(1, view, view, nullptr, 0);
        attachEditWindow(view, win.get());
        act = new symAct(win.get());
        win->setActions(act);
        win->activate();
        sym = symtest::makeSymbol();
        act->st.setSymbol(sym.get(), false);
        act->st.setDevice(&device);
        installSymWindowServices(*act);
        theSymCommands() = symCommands{};
        theSymCommands().keepModeCommands = {rotateId};
    }
    void TearDown() override {
        act->st.setSymbol(nullptr, false);
        clearSymActionHandlers();
        theSymCommands() = symCommands{};
        attachEditWindow(view, nullptr);
        win.reset();
        schWnd::setCurrent(nullptr);
        setCurrentDevice(nullptr);
        SymbolTest::TearDown();
    }
    // A pasted circle floating in the placing mode.
    void startPlacing() {
        auto* c = new circle(LAYER_SYMBOLS);
        c->centre = point{10, 10};
        c->radius = 5;
        act->st.selection.addGraphic(c, nullptr);
        act->st.selection.anchor = point{30, 30};
        act->st.actionState = stPlacePasted;
    }
    static constexpr int rotateId = 501, otherId = 502;
    HWND view = 0;
    std::unique_ptr<schWnd> win;
    symAct* act = nullptr;
    std::unique_ptr<libsymdef> sym;
};

TEST_F(SymbolCommandBracket, OnlyCommandsThatDoNotKeepTheModeEndItAndTheTitleFollowsChanges) {
    EXPECT_EQ(act, currentSymbolActionMgr());
    EXPECT_EQ(win.get(), currentEditWindow());
    startPlacing();
    symViewCommandBegin(&act->st, win.get(), 1, rotateId);
    symViewCommandEnd(&act->st, win.get(), 0, rotateId);
    EXPECT_EQ(stPlacePasted, act->st.actionState);
    // Only looked up (no cancel flag): the mode goes on.
    symViewCommandBegin(&act->st, win.get(), 0, otherId);
    symViewCommandEnd(&act->st, win.get(), 0, otherId);
    EXPECT_EQ(stPlacePasted, act->st.actionState);

    symViewCommandBegin(&act->st, win.get(), 1, otherId);
    EXPECT_EQ(stIdle, act->st.actionState);
    EXPECT_TRUE(act->st.selection.empty());
    act->st.markSymbolModified();  // the command changed the symbol
    symViewCommandEnd(&act->st, win.get(), 1, otherId);
    EXPECT_EQ(otherId, theSymCommands().lastCommand);
    ASSERT_NE(nullptr, win->title());
    EXPECT_STREQ("*<new>: S", win->title());
    // A command that does not repeat leaves the last command alone.
    symViewCommandBegin(&act->st, win.get(), 1, rotateId);
    symViewCommandEnd(&act->st, win.get(), 0, rotateId);
    EXPECT_EQ(otherId, theSymCommands().lastCommand);
}

TEST_F(SymbolCommandBracket, TheCloseQueryAsksPartThenLibraryAndPutsTheHiddenPinSwitchesBack) {
    // The switches when the window was made; the window changed them since.
    const layerProps made = theLayers().layer(LAYER_HIDDENPINS);
    layerProps changed = made;
    changed.display = !made.display;
    changed.print = !made.print;
    theLayers().setLayer(LAYER_HIDDENPINS, changed);

    struct Case {
        const char* name;
        int partSays, librarySays;
        int result;
        const char* questions;
    } cases[] = {
        {"part question cancelled", 0, 1, 0, "part 0"},
        {"library question cancelled", 1, 0, 0, "part 0, library 0"},
        {"both go on", 1, 1, 1, "part 0, library 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string questions;
        theSymCommands().askSavePart = [&](symState&, int flag) {
            questions += "part " + std::to_string(flag);
            return c.partSays;
        };
        theSymCommands().askSaveLibrary = [&](symState&, int flag) {
            questions += ", library " + std::to_string(flag);
            return c.librarySays;
        };
        EXPECT_EQ(c.result, act->queryClose(0));
        EXPECT_EQ(c.questions, questions);
        const layerProps now = theLayers().layer(LAYER_HIDDENPINS);
        EXPECT_EQ(c.result ? made.display : changed.display, now.display);
        EXPECT_EQ(c.result ? made.print : changed.print, now.print);
    }
    EXPECT_NE(0u, theLayers().changedWord(LAYER_HIDDENPINS));
}

}  // namespace
