// Seeded random editing of a design through the window: clicks, drags and keys reach the action
// manager as a user's do, and the menu commands run through the frame's command routing (place,
// wire, box, circle, arc, move, rotate, flip, align, delete, cut, copy, paste, undo, redo, pages,
// push, pop, save, reopen). Run under the sanitizers, a fault of ownership shows as a report at
// the step that made it; after every save the file is read back by a design of its own and must
// be whole and hold what the editor's pages hold.
//
// KELBOR_RANDOM_STEPS sets the number of steps of each seed (the default keeps a seed well under
// a minute in the sanitized build); KELBOR_RANDOM_SEED runs one seed of one's own choosing, and
// KELBOR_RANDOM_TRACE=1 prints each step as it runs (with KELBOR_POOL_HEAP=1 the sanitizer then
// names where a freed object was deleted).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/designview/designsave.h"
#include "editor/designview/editdesignview.h"
#include "editor/app/tests/commandfixture.h"
#include "editor/designview/viewcommands.h"
#include "editor/draw/devices/window.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/base/msgloop.h"
#include "platform/base/system.h"
#include "platform/ui/backend.h"
#include "platform/ui/frame.h"

namespace {

// The commands the random user chooses among (ids of the design window's menus).
struct namedCommand {
    UINT id;
    const char* name;
};
constexpr namedCommand kCommands[] = {
    {57643, "undo"},   {57644, "redo"},       {57635, "cut"},     {57634, "copy"},   {57637, "paste"},
    {4358, "delete"},  {57642, "select all"}, {4363, "rotate"},   {4364, "flip"},    {4365, "align h"},
    {4366, "align v"}, {4609, "repeat"},      {4612, "wire"},     {4613, "bus"},     {33054, "arc"},
    {4617, "circle"},  {4618, "box"},         {4619, "polyline"}, {4615, "rewire"},  {4610, "place part"},
    {4865, "page up"}, {4866, "page down"},   {5121, "fit"},      {5122, "zoom in"}, {5123, "zoom out"},
    {4872, "push"},    {4873, "pop"},         {32768, "escape"},
};

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// The items of a page a user can point at: whole items and every wire's and bus's segments.
std::vector<schitem*> pointable(page* pg) {
    std::vector<schitem*> out;
    if (!pg) return out;
    auto whole = [&out](const pageItemList& l) {
        pageItemListIter it(l);
        for (schitem* i = it.first(); i; i = it.next()) out.push_back(i);
    };
    whole(pg->parts), whole(pg->ports), whole(pg->graphics), whole(pg->markers), whole(pg->annotations);
    for (pageItemList* l : {&pg->wires, &pg->buses}) {
        pageItemListIter it(*l);
        for (schitem* i = it.first(); i; i = it.next()) {
            auto* c = dynamic_cast<copper*>(i);
            if (!c) continue;
            list2pIter s(&c->segments);
            for (void* e = s.first(); e; e = s.next()) out.push_back(static_cast<schitem*>(e));
        }
    }
    return out;
}

// An item's list begins with the attributes it shares with its older version (up to the list's
// mark); the older version owns them, and the page's history hands them over when it lets that
// version go. A shared attribute no older version holds would be deleted under the item. The
// first such item, described; "" when there is none.
std::string sharedWithoutOwner(page* pg) {
    if (!pg) return {};
    std::string found;
    auto check = [&found](const pageItemList& l) {
        for (list2pNode* n = l.head; n && found.empty(); n = n->next) {
            auto* item = static_cast<schitem*>(n->data);
            if (item->flags & ITEM_SUPERSEDED) continue;
            attrList* list = item->attributes;
            if (!list || !list->mark) continue;
            for (list2pNode* a = list->head; a; a = a->next) {
                attribute* at = list->at(a);
                if (!(at->flags & ATTR_SYMBOL_OWNED) && !at->isInstanceAttribute() &&
                    !(item->older && item->older->attributes && item->older->attributes->contains(at))) {
                    found = "item " + std::to_string(item->itemId) + " stamp " + std::to_string(item->stamp) +
                            " shares " + (at->name() ? at->name() : "?") + " with no older version";
                    break;
                }
                if (a->data == list->mark) break;
            }
        }
    };
    check(pg->parts), check(pg->ports), check(pg->graphics), check(pg->markers), check(pg->annotations);
    check(pg->wires), check(pg->buses);
    return found;
}

// A junction of the page as it stands names the items as they stand: a side naming a version the
// history superseded (or one no list holds) is let go with that version. The first such junction,
// described; "" when there is none.
std::string junctionOnOldVersion(page* pg) {
    if (!pg) return {};
    std::set<schitem*> live, current;
    auto collect = [&](const pageItemList& l) {
        for (list2pNode* n = l.head; n; n = n->next) {
            auto* item = static_cast<schitem*>(n->data);
            live.insert(item);
            if (!(item->flags & ITEM_SUPERSEDED) && item->stamp <= pg->currentStamp) current.insert(item);
            if (auto* c = dynamic_cast<copper*>(item)) {
                for (list2pNode* s = c->segments.head; s; s = s->next) live.insert(static_cast<schitem*>(s->data));
            }
        }
    };
    collect(pg->parts), collect(pg->ports), collect(pg->wires), collect(pg->buses), collect(pg->markers);
    collect(pg->viewPoints), collect(pg->graphics), collect(pg->annotations);
    for (list2pNode* n = pg->junctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        if ((j->flags & ITEM_SUPERSEDED) || j->stamp > pg->currentStamp) continue;
        for (int s = 0; s < 2; ++s) {
            schitem* item = j->side[s].item;
            if (!item) continue;
            if (!live.count(item))
                return "junction at " + std::to_string(j->anchor.x) + "," + std::to_string(j->anchor.y) +
                       " names an item no list holds";
            if (!current.count(item) && !dynamic_cast<segment*>(item))
                return "junction at " + std::to_string(j->anchor.x) + "," + std::to_string(j->anchor.y) +
                       " names item " + std::to_string(item->itemId) + " stamp " + std::to_string(item->stamp) +
                       " flags " + std::to_string(item->flags) + ", not the current version";
        }
    }
    return {};
}

// A current junction is listed by each item it names (the item hands its junctions to its next
// version from that list). The first junction missing from its item's list, described.
std::string junctionNotListed(page* pg) {
    if (!pg) return {};
    for (list2pNode* n = pg->junctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        if ((j->flags & ITEM_SUPERSEDED) || j->stamp > pg->currentStamp) continue;
        for (int s = 0; s < 2; ++s) {
            schitem* item = j->side[s].item;
            if (!item || (item->flags & ITEM_SUPERSEDED) || item->stamp > pg->currentStamp) continue;
            const jnlist* list = item->junctionsConst();
            if (!list) continue;
            bool listed = false;
            for (list2pNode* m = list->head; m && !listed; m = m->next) listed = m->data == j;
            if (!listed)
                return "junction at " + std::to_string(j->anchor.x) + "," + std::to_string(j->anchor.y) +
                       " is not listed by item " + std::to_string(item->itemId);
        }
    }
    return {};
}

struct pageCounts {
    int parts = 0, ports = 0, wires = 0, buses = 0, graphics = 0, markers = 0;
    bool operator==(const pageCounts&) const = default;
};

std::ostream& operator<<(std::ostream& o, const pageCounts& c) {
    return o << "parts " << c.parts << " ports " << c.ports << " wires " << c.wires << " buses " << c.buses
             << " graphics " << c.graphics << " markers " << c.markers;
}

pageCounts countsOf(page* pg) {
    pageCounts c;
    c.parts = visible(pg->parts);
    c.ports = visible(pg->ports);
    c.wires = visible(pg->wires);
    c.buses = visible(pg->buses);
    c.graphics = visible(pg->graphics);
    c.markers = visible(pg->markers);
    return c;
}

// The designs the random user edits, written with an index that fits them: a top design of two
// pages (parts, an interface port, a wire and a block whose view is sub.sch) and the block's own
// design.
const char* const kTopPages[] = {
    "*page 1 0 0 0 iB\n"
    "@ports\n"
    "port 5 IF_IN 500 100 h\n"
    "a 0 sr 3 0 0 0 hln 100 LABEL=IN\n"
    "@parts\n"
    "part 1 R 200 195 h\n"
    "a 0 ap 9 0 12 -4 hln 100 REFDES=R1\n"
    "part 2 R 300 295 h\n"
    "a 0 ap 9 0 12 -4 hln 100 REFDES=R2\n"
    "block 3 blocksym3 600 300 h\n"
    "a 0 ap 9 0 0 0 hln 100 REFDES=HB1\n"
    "*symbol blocksym3\n"
    "d \n"
    "@type p\n"
    "@attributes\n"
    "a 0 sp 9 0 0 0 hln 100 REFDES=HB?\n"
    "@views\n"
    "a 0 u 13 0 0 0 hln 100 DEFAULT=sub.sch\n"
    "@pins\n"
    "p 2 2 70 hlb 2 IN l 0 20 h\n"
    "a 0 s 0 0 0 20 hln 100 ERC=i\n"
    "@graphics 100 40 0 0 10\n"
    "r 0 0 0 100 40\n"
    "*end blocksym\n"
    "@conn\n"
    "w 8\n"
    "s 100 200 200 200 9\n"
    "@junction\n"
    "@attributes\n"
    "a 0 s 0:13 0 0 0 hln 100 PAGETITLE=one\n"
    "@graphics\n",
    "*page 2 0 0 0 iB\n"
    "@ports\n"
    "@parts\n"
    "part 10 R 200 200 h\n"
    "a 0 ap 9 0 12 -4 hln 100 REFDES=R3\n"
    "@conn\n"
    "@junction\n"
    "@attributes\n"
    "a 0 s 0:13 0 0 0 hln 100 PAGETITLE=two\n"
    "@graphics\n",
};

const char* const kSubPage =
    "*page 1 0 0 0 iB\n"
    "@ports\n"
    "port 1 IF_IN 100 100 h\n"
    "a 0 sr 3 0 0 0 hln 100 LABEL=IN\n"
    "@parts\n"
    "part 2 R 200 95 h\n"
    "a 0 ap 9 0 12 -4 hln 100 REFDES=R1\n"
    "@conn\n"
    "@junction\n"
    "@attributes\n"
    "a 0 s 0:13 0 0 0 hln 100 PAGETITLE=sub\n"
    "@graphics\n";

std::string designFile(const char* title, const std::vector<std::string>& pages) {
    std::string index;
    long at = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        index += "pageloc " + std::to_string(i + 1) + " " + std::to_string(at) + " " + std::to_string(pages[i].size()) +
                 " p" + std::to_string(i + 1) + "\n";
        at += static_cast<long>(pages[i].size());
    }
    std::string text = std::string(
                           "*version 16.6 0\nlib \"cmd.slb\" 0\nu 100\n@libraries\ncmd [.slb]\n@analysis\n@tessary\n"
                           "@targets\n@attributes\na TITLE=") +
                       title +
                       "\n@translators\n@setup\nunconnectedPins 0\nconnectViaLabel 0\nconnectViaLocalLabels 0\n"
                       "NoStim4ExtIFPortsWarnings 1\nAutoGenStim4ExtIFPorts 1\n@index\n" +
                       index + "@status\n";
    for (const std::string& p : pages) text += p;
    return text;
}

class RandomEdits : public ProgramCommandFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        ProgramCommandFixture::SetUp();
        // A random user meets questions and refusals the test cannot foresee: each is answered
        // with Cancel (or OK) and counted, never a failure.
        previousFailure_ = ui::setFailureHandler([this](const std::string&) { ++questions; });
    }
    void TearDown() override {
        ui::setFailureHandler(previousFailure_);
        ProgramCommandFixture::TearDown();
    }

    bool openHierarchy() {
        fixture("commands/cmd.slb");
        sandbox.file("sub.sch", designFile("Sub", {kSubPage}));
        designPath = sandbox.file("top.sch", designFile("Top", {kTopPages[0], kTopPages[1]}));
        // The block's view is found from the working folder, as the user's is.
        plat::setCurrentFolder(sandbox.path());
        cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
        if (!start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n")})) return false;
        if (!app->openDocumentFile(designPath)) return false;
        refresh();
        return st && st->pg && visible(st->pg->parts) == 3;
    }

    HWND hwnd() const { return view ? view->hwnd() : 0; }
    schWnd* window() const { return view ? view->editing() : nullptr; }
    // The window's state now (a push or a reopen gives the window another design).
    void refresh() {
        view = dynamic_cast<editDesignView*>(app->frame()->activeView());
        st = view ? view->editState() : nullptr;
    }

    POINT pixelOf(point p) {
        schWnd* w = window();
        if (!w || !w->device) return POINT{10, 10};
        w->device->beginDraw(1, nullptr, nullptr);
        w->device->logicalToDevice(&p);
        w->device->endDraw(1, nullptr);
        return POINT{p.x, p.y};
    }
    POINT somewhere() {
        RECT r{};
        GetClientRect(hwnd(), &r);
        const int w = r.right > 20 ? r.right : 400, h = r.bottom > 20 ? r.bottom : 300;
        return POINT{pick(w), pick(h)};
    }
    // Mostly on an item, else anywhere in the view.
    POINT target() {
        if (st && st->pg && pick(3) != 0) {
            std::vector<schitem*> items = pointable(st->pg);
            if (!items.empty()) {
                box b;
                items[static_cast<std::size_t>(pick(static_cast<int>(items.size())))]->bounds(&b);
                return pixelOf(point{(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2});
            }
        }
        return somewhere();
    }
    void mouse(UINT msg, POINT p, int keys) {
        SendMessage(hwnd(), msg, static_cast<WPARAM>(keys), MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    int pick(int n) { return n <= 1 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); }

    // One step; its description goes into the log that a failure shows.
    std::string step() {
        if (!st || !hwnd()) return "no window";
        const int roll = pick(100);
        if (roll < 25) {
            const POINT p = target();
            const int keys = pick(5) == 0 ? MK_SHIFT : 0;
            mouse(WM_LBUTTONDOWN, p, MK_LBUTTON | keys);
            mouse(WM_LBUTTONUP, p, keys);
            return "click " + std::to_string(p.x) + "," + std::to_string(p.y) + (keys ? " shift" : "");
        }
        if (roll < 35) {
            const POINT from = target();
            POINT to = from;
            mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
            const int moves = 1 + pick(4);
            for (int i = 0; i < moves; ++i) {
                to.x += pick(81) - 40;
                to.y += pick(81) - 40;
                mouse(WM_MOUSEMOVE, to, MK_LBUTTON);
            }
            mouse(WM_LBUTTONUP, to, 0);
            return "drag " + std::to_string(from.x) + "," + std::to_string(from.y) + " to " + std::to_string(to.x) +
                   "," + std::to_string(to.y);
        }
        if (roll < 40) {
            const POINT p = target();
            mouse(WM_LBUTTONDBLCLK, p, MK_LBUTTON);
            mouse(WM_LBUTTONUP, p, 0);
            return "double click";
        }
        if (roll < 44) {
            const POINT p = target();
            mouse(WM_RBUTTONDOWN, p, MK_RBUTTON);
            mouse(WM_RBUTTONUP, p, 0);
            return "right click";
        }
        if (roll < 48) {
            mouse(WM_MOUSEMOVE, somewhere(), 0);
            return "move";
        }
        if (roll < 50) return save();
        if (roll < 51) return reopen();
        const namedCommand& c = kCommands[pick(static_cast<int>(std::size(kCommands)))];
        if (c.id == 4610) std::snprintf(st->partName, sizeof st->partName, "%s", pick(2) ? "R" : "IF_IN");
        app->frame()->routeCommand(c.id);
        refresh();
        return c.name;
    }

    std::string save() {
        app->frame()->routeCommand(57603);
        refresh();
        if (!st || !st->design || st->design->filePath().empty()) return "save (no file)";
        checkSaved(st->design->filePath());
        return "save";
    }

    std::string reopen() {
        if (!st || !st->design || !view || !view->document()) return "reopen (nothing)";
        const std::string path = st->design->filePath();
        if (path.empty() || path != designPath) return "reopen (not the top design)";
        app->frame()->routeCommand(57603);
        refresh();
        st = nullptr;
        view->document()->closeAllViews();
        view = nullptr;
        if (!app->openDocumentFile(path)) return "reopen (refused)";
        refresh();
        return "reopen";
    }

    // The saved file read back whole by a design of its own; each page the editor has loaded
    // holds there what it holds in the editor.
    void checkSaved(const std::string& path) {
        if (!st->design->isRoot() || st->design->instanceEdit) return;
        // The save did not happen (refused, or a question on the way answered Cancel): the design
        // or one of its pages still waits for it.
        if (hasUnsavedChanges(*st->design)) return;
        schematic copy;
        ASSERT_EQ(0, copy.read(path.c_str())) << path << "\n" << log();
        copy.loadLibraries();
        ASSERT_EQ(st->design->pageCount(), copy.pageCount()) << log();
        for (int n = 1; n <= copy.pageCount(); ++n) {
            page* back = nullptr;
            EXPECT_EQ(0, copy.loadPage(n, &back)) << "page " << n << "\n" << log();
            ASSERT_NE(nullptr, back);
            EXPECT_FALSE(back->state & PAGE_PARTIAL) << "page " << n << "\n" << log();
            page* held = nullptr;
            st->design->getPage(n, &held);
            if (held) EXPECT_EQ(countsOf(held), countsOf(back)) << path << " page " << n << "\n" << log();
        }
        ++saves;
    }

    std::string log() const {
        std::ostringstream out;
        const std::size_t from = steps.size() > 30 ? steps.size() - 30 : 0;
        for (std::size_t i = from; i < steps.size(); ++i) out << "  " << i << ": " << steps[i] << "\n";
        return out.str();
    }

    std::mt19937 rng;
    std::vector<std::string> steps;
    int questions = 0;
    int saves = 0;

private:
    ui::FailureHandler previousFailure_;
};

TEST_P(RandomEdits, EveryStepLeavesTheModelSoundAndEverySaveReadsBackWhole) {
    const unsigned seed = static_cast<unsigned>(envInt("KELBOR_RANDOM_SEED", static_cast<int>(GetParam())));
    rng.seed(seed);
    ASSERT_TRUE(openHierarchy());
    cfg_autoRpt.setValue(0);
    const int count = envInt("KELBOR_RANDOM_STEPS", 1500);
    const bool trace = envInt("KELBOR_RANDOM_TRACE", 0) != 0;
    for (int i = 0; i < count && !HasFatalFailure(); ++i) {
        steps.push_back(step());
        // What a step posted (Repeat posts the command it repeats) runs now, as the program's own
        // loop runs it before the user's next input, not inside a dialog a later step opens.
        plat::pumpPending();
        if (trace) std::fprintf(stderr, "step %d: %s\n", i, steps.back().c_str());
        if (!st) {
            refresh();
            if (!st) break;
        }
        // The idle update of the menus and bars reads every item of the working set.
        const viewFacts facts = factsOfView(window());
        ASSERT_EQ("", sharedWithoutOwner(st->pg)) << "step " << i << "\n" << log();
        ASSERT_EQ("", junctionOnOldVersion(st->pg)) << "step " << i << "\n" << log();
        ASSERT_EQ("", junctionNotListed(st->pg)) << "step " << i << "\n" << log();
        ASSERT_EQ(facts.selectedItems, st->first.count()) << "step " << i << "\n" << log();
    }
    // The operation under way ends (a placement's floating copies are the window's to delete).
    app->frame()->routeCommand(kCancelCommand);
    save();
    RecordProperty("steps", static_cast<int>(steps.size()));
    RecordProperty("saves", saves);
    std::printf("seed %u: %zu steps, %d saves read back, %d unforeseen questions\n", seed, steps.size(), saves,
                questions);
}

// Seeds 1 to 40, with what a step posts run before the next step as the program's loop runs it.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomEdits, ::testing::Range(1u, 41u));

}  // namespace
