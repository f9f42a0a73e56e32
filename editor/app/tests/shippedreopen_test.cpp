// Every shipped symbol a command places comes back from the saved design: the editor started with
// the shipped settings, a new design, each symbol of the configured libraries placed from the
// drawing bar's part box and each marker and view point of the marker library from Markers > Mark
// Advanced, then File > Save As, and the design opened again by a new run of the program: every
// item shows the symbol it was placed with, none stands in as the unknown symbol, and the rule
// check finds the pages valid.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/app/tests/apprun.h"
#include "editor/commandframe/commandids.h"
#include "editor/document/schematic.h"
#include "editor/libraries/genericlib.h"
#include "editor/libraries/liblist.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"
#include "platform/base/msgloop.h"

namespace {

std::string shippedFolder() {
    return (std::filesystem::path(SUITE_TESTS_DIR).parent_path() / "share" / "kelbor").string();
}

class ShippedSymbols : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        std::ifstream in(shippedFolder() + "/Kelbor.ini");
        std::ostringstream text;
        text << in.rdbuf();
        std::string shipped = text.str();
        ASSERT_FALSE(shipped.empty()) << shippedFolder();
        // The shipped settings, with this installation's folders as a first start writes them.
        auto addTo = [&](const std::string& section, const std::string& lines) {
            const std::size_t at = shipped.find("[" + section + "]\n");
            ASSERT_NE(at, std::string::npos) << section;
            shipped.insert(at + section.size() + 3, lines);
        };
        addTo("Draftworks", "AUTOSAVE=0\n");
        addTo("KELBOR", "LIBPATH=" + shippedFolder() + "/lib\nBACKUP=" + sandbox.folder("backup") + "\n");
        settings = sandbox.file("Kelbor.ini", shipped);
    }
    editDesignView* view() { return dynamic_cast<editDesignView*>(app->frame()->activeView()); }
    schState* state() { return view() ? view()->editState() : nullptr; }
    void place(point at) {
        sendPageMouse(view(), WM_MOUSEMOVE, at, 0);
        sendPageMouse(view(), WM_LBUTTONDOWN, at, MK_LBUTTON);
        sendPageMouse(view(), WM_LBUTTONUP, at, 0);
        sendPageMouse(view(), WM_RBUTTONDOWN, at, MK_RBUTTON);
        sendPageMouse(view(), WM_RBUTTONUP, at, 0);
    }
    // The drawing bar's part box: the name typed, then Enter.
    void typeInPartBox(const std::string& name) {
        const HWND combo = app->frame()->drawingBar().partCombo.hwnd;
        const HWND field = GetDlgItem(combo, ID_COMBO_EDIT);
        SetWindowText(combo, name.c_str());
        SetFocus(field);
        SendMessage(field, WM_KEYDOWN, VK_RETURN, 0);
    }
    // The symbols of the page's items, by name; "UNKNOWN" for one that stands in.
    static std::multiset<std::string> symbolsOn(page* pg) {
        std::multiset<std::string> names;
        for (pageItemList* list :
             {static_cast<pageItemList*>(&pg->parts), static_cast<pageItemList*>(&pg->ports),
              static_cast<pageItemList*>(&pg->markers), static_cast<pageItemList*>(&pg->viewPoints),
              static_cast<pageItemList*>(&pg->annotations)}) {
            pageItemListIter it(list);
            for (schitem* item = it.first(); item; item = it.next()) {
                auto* b = dynamic_cast<basepart*>(item);
                if (b && !item->isDeletionRecord() && b->getSymbolName()) names.insert(b->getSymbolName());
            }
        }
        return names;
    }
    std::string settings;
};

TEST_F(ShippedSymbols, EverySymbolACommandPlacesComesBackFromTheSavedDesign) {
    ASSERT_TRUE(start({"-i", settings}));
    ASSERT_NE(view(), nullptr);
    ASSERT_EQ(app->loadPartLibraries(), 0);
    ASSERT_FALSE(app->markerLibraries.libraries.empty()) << "the shipped marker library";
    std::vector<std::string> parts, markers;
    for (genericLib* library : theSymbolLibraries().libraries)
        for (const libNameRecord& r : library->getNameList(false, false)) parts.push_back(r.name);
    for (genericLib* library : app->markerLibraries.libraries)
        for (const libNameRecord& r : library->getNameList(false, false)) markers.push_back(r.name);
    ASSERT_GT(parts.size(), 20u);
    ASSERT_GE(markers.size(), 4u);

    // A resistor whose two pins take the markers, then every part on a grid below it.
    std::multiset<std::string> placed;
    typeInPartBox("R");
    place(point{100, 100});
    placed.insert("R");
    for (std::size_t i = 0; i < markers.size(); ++i) {
        responder->onDialog("DLGGETP").setText(301, markers[i]).press(IDOK);
        ASSERT_TRUE(app->frame()->routeCommand(cmd::markersMarkAdvanced));
        place(point{i % 2 ? 140 : 100, 100});
        placed.insert(markers[i]);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        typeInPartBox(parts[i]);
        place(point{100 + static_cast<int>(i % 8) * 130, 250 + static_cast<int>(i / 8) * 130});
        placed.insert(parts[i]);
    }
    std::vector<std::string> notPlaced;
    const std::multiset<std::string> onPage = symbolsOn(state()->pg);
    std::set_difference(placed.begin(), placed.end(), onPage.begin(), onPage.end(), std::back_inserter(notPlaced));
    ASSERT_TRUE(notPlaced.empty()) << ::testing::PrintToString(notPlaced) << " " << ::testing::PrintToString(onPage);

    const std::string saved = sandbox / "every.sch";
    responder->onFileDialog(saved);
    ASSERT_TRUE(app->frame()->routeCommand(ID_FILE_SAVE_AS));
    ASSERT_TRUE(std::filesystem::exists(saved));
    stop();

    // A new run of the program reads the design.
    ASSERT_TRUE(start({"-i", settings, saved}));
    ASSERT_NE(state(), nullptr);
    ASSERT_NE(state()->pg, nullptr);
    const std::multiset<std::string> back = symbolsOn(state()->pg);
    EXPECT_EQ(back.count("UNKNOWN"), 0u) << "no symbol stands in";
    EXPECT_EQ(back, placed);
    EXPECT_TRUE(responder->boxes().empty()) << responder->boxes().front().text;
}

}  // namespace
