// The end of every kind of edit in a headless symbol window: the symbol and the library's
// auto-save mark set, and the window damaged over where the changed items were and where they are
// now, so that its next paint shows what Redraw would; a new mapping or origin shows the whole
// window anew and marks nothing.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/draw/gprim.h"
#include "editor/draw/zrect.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symdraw.h"
#include "editor/symbols/symedit.h"
#include "editor/symbols/symeditcmds.h"
#include "editor/symbols/symviewcmds.h"
#include "editor/symbols/tests/symtest.h"

namespace {

constexpr int press = -1;
struct step {
    int code;
    int x, y;
};

class SymbolEditDoor : public symtest::SymbolWindowTest {
protected:
    void SetUp() override {
        SymbolWindowTest::SetUp();
        installSymDrawActions();
        st->library = std::make_unique<symlib>();  // for its auto-save mark
        fresh();
    }
    // The fixture's symbol, new, on the drawing area with nothing selected and no mode running.
    void fresh() {
        st->selection.clear(0, st);
        st->actionState = symeditor::stIdle;
        st->origin = point{20, 20};
        sym = symtest::makeSymbol().release();
        st->setSymbol(sym, true);
    }
    void TearDown() override {
        st->selection.clear(0, st);
        st->setSymbol(nullptr, false);
        clearSymActionHandlers();
        SymbolWindowTest::TearDown();
    }
    void run(const std::vector<step>& steps) {
        for (const step& s : steps) {
            if (s.code == press) {
                st->x = s.x;
                st->y = s.y;
                continue;
            }
            point p{s.x, s.y};
            act->event(s.code, &p);
        }
    }
    // The window box of a graphic of the symbol (symbol point + the drawing origin).
    box windowBox(gprim* g) const {
        box b{};
        g->getBounds(&b.x1, &b.y1, &b.x2, &b.y2);
        b.normalize();
        return box{b.x1 + st->origin.x, b.y1 + st->origin.y, b.x2 + st->origin.x, b.y2 + st->origin.y};
    }
    // The boxes the window was damaged over since the last call ("all": the whole visible area).
    std::vector<std::string> damage() {
        std::vector<std::string> out;
        for (const std::string& c : device.calls)
            if (c.rfind("invalidate", 0) == 0) out.push_back(c);
        device.clear();
        return out;
    }
    // One damaged box holds the box whole.
    static bool covered(const std::vector<std::string>& damaged, const box& b) {
        for (const std::string& d : damaged) {
            std::istringstream in(d.substr(std::string("invalidate ").size()));
            if (d.find(" all ") != std::string::npos) return true;
            box r{};
            in >> r.x1 >> r.y1 >> r.x2 >> r.y2;
            if (r.x1 <= b.x1 && r.y1 <= b.y1 && r.x2 >= b.x2 && r.y2 >= b.y2) return true;
        }
        return false;
    }
    void clearMarks() {
        sym->state = libdef::stateRead;
        st->library->dirty = 0;
        device.clear();
    }
    libsymdef* sym = nullptr;
};

// Every kind of edit the window makes, from a command body, a mouse action or a placing mode: the
// marks are set and the damage holds the changed graphic's old and new places. A refused edit
// marks nothing and damages nothing.
TEST_F(SymbolEditDoor, EveryKindOfEditMarksTheSymbolAndDamagesWhereItsItemsWereAndAre) {
    struct Case {
        const char* name;
        std::function<void()> before;  // selection and mode for the edit
        std::function<void()> edit;
        bool changes;
    };
    const Case cases[] = {
        {"Delete (a command)", [this] { st->selection.addGraphic(symtest::rectOf(*sym), nullptr); },
         [this] { symDeleteSelection(st); }, true},
        {"Rotate (a command)",
         [this] {
             st->origin = point{100, 100};  // room to turn in
             st->selection.addGraphic(symtest::rectOf(*sym), nullptr);
             st->selection.addPin(symtest::pinOf(*sym, 1));
         },
         [this] { symRotateSelection(st); }, true},
        {"Bring to Front (a command)", [this] { st->selection.addGraphic(symtest::rectOf(*sym), nullptr); },
         [this] { symBringToFront(st); }, true},
        {"a drag of the selection (mouse events)",
         [this] {
             st->selection.addGraphic(symtest::rectOf(*sym), nullptr);
             run({{0, 30, 45}, {press, 30, 45}});
         },
         [this] {
             run({{evLeftDrag, 33, 47}, {evLeftDrag, 52, 56}, {evLeftUp, 52, 56}});
         },
         true},
        {"a box drawn (a placing mode)", [this] { st->actionState = symeditor::stBoxFirst; },
         [this] {
             run({{evLeftUp, 140, 140}, {evMove, 170, 160}, {evLeftUp, 190, 170}});
         },
         true},
        {"Rotate with nothing selected (refused)", [] {}, [this] { symRotateSelection(st); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        c.before();
        // The door learns what the window shows from its first notice.
        symShowAnew(st);
        clearMarks();
        const std::size_t graphicsBefore = sym->body->graphics.size();
        const box rectWas = windowBox(symtest::rectOf(*sym));

        c.edit();

        const std::vector<std::string> damaged = damage();
        EXPECT_EQ(c.changes, st->symbolModified() != 0);
        EXPECT_EQ(c.changes ? 1 : 0, st->library->dirty);
        if (!c.changes) {
            EXPECT_TRUE(damaged.empty());
            continue;
        }
        ASSERT_FALSE(damaged.empty());
        EXPECT_TRUE(covered(damaged, rectWas));
        for (const auto& g : sym->body->graphics) EXPECT_TRUE(covered(damaged, windowBox(g.get())));
        if (sym->body->graphics.size() > graphicsBefore) {
            EXPECT_TRUE(covered(damaged, box{140, 140, 190, 170}));
        }
    }
}

// A new mapping or another drawing origin changes all the window shows: the whole visible area is
// damaged, and the symbol is not marked.
TEST_F(SymbolEditDoor, ANewMappingOrOriginShowsTheWholeWindowAnewAndMarksNothing) {
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"View > Fit", [this] { symViewFit(st, 0); }},
        {"the drawing origin dragged",
         [this] {
             run({{press, 21, 19}, {evLeftDrag, 47, 33}, {evLeftUp, 47, 33}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearMarks();
        c.act();
        const std::vector<std::string> damaged = damage();
        EXPECT_NE(damaged.end(), std::find(damaged.begin(), damaged.end(), "invalidate all 1"));
        EXPECT_FALSE(st->symbolModified());
    }
}

// The selection's changes send their own notice: the window is damaged over the symbol, so its
// marks show what Redraw would; nothing is marked modified.
TEST_F(SymbolEditDoor, SelectionChangesDamageTheSymbolAndMarkNothing) {
    const box rect = windowBox(symtest::rectOf(*sym));
    const struct {
        const char* name;
        step click;
        int selected;
    } cases[] = {
        {"a click on the rectangle selects it", {evLeftUp, 30, 45}, 1},
        {"a click on nothing clears the selection", {evLeftUp, 300, 250}, 0},
    };
    clearMarks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run({c.click});
        EXPECT_EQ(c.selected, st->selection.count());
        EXPECT_TRUE(covered(damage(), rect));
        EXPECT_FALSE(st->symbolModified());
    }
}

// An edit after a new origin damages where the items are drawn now, not where they were drawn
// before the origin moved.
TEST_F(SymbolEditDoor, AnEditAfterTheOriginMovedDamagesWhereTheItemsAreDrawnNow) {
    st->origin = point{120, 80};
    symShowAnew(st);
    clearMarks();
    st->selection.addGraphic(symtest::rectOf(*sym), nullptr);
    const box rectWas = windowBox(symtest::rectOf(*sym));
    symDeleteSelection(st);
    EXPECT_TRUE(covered(damage(), rectWas));
}

}  // namespace
