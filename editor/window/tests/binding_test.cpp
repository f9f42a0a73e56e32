// Binding an editing window through the window host: without an application nothing is opened
// and no page shows (2812); a host's design is held once per window and given back when the
// window rebinds, is reset, takes another manager or goes; the switch of searches that may match
// selected items.
#include "editor/document/schematic.h"
#include "editor/model/schitem.h"
#include "editor/window/edstate.h"
#include "editor/window/tests/wintest.h"
#include "editor/window/windowhost.h"

namespace {

// Hands out one design with one page and counts the references taken and given back.
class countingHost : public windowHost {
public:
    countingHost() { design.insertPage(1, ""); }
    int openDesign(schWnd*, const std::string& name, schematic*, const char*, const hierPath*, int,
                   windowDesign& out) override {
        opened.push_back(name);
        ++design.refCount;
        out.design = &design;
        out.pageNumber = 1;
        design.loadPage(1, &out.pg);
        return 0;
    }
    void addRef(schematic* d) override { ++d->refCount; }
    void release(schematic*& d) override {
        --d->refCount;
        d = nullptr;
    }
    schematic design;
    std::vector<std::string> opened;
};

using WindowBindingLayer = wintest::WindowTest;

TEST_F(WindowBindingLayer, WithoutAnApplicationNoPageIsShown) {
    EXPECT_EQ(win->bindDesign("a.sch", nullptr), 1);
    schState* st = win->schematicEditState();
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->design, nullptr);
    EXPECT_EQ(win->attachDesign(st, nullptr), msgNoPageShown);
    EXPECT_EQ(win->popLevel(), msgNoLevelRecord);
    EXPECT_EQ(win->popToTop(), msgNoLevelRecord);
    std::vector<std::string> titles;
    EXPECT_EQ(win->levelTitles(&titles), 0);
}

TEST_F(WindowBindingLayer, EachWindowHoldsOneReferenceUntilItRebindsOrGoes) {
    countingHost host;
    setWindowHost(&host);
    ASSERT_EQ(win->bindDesign("a.sch", nullptr), 0);
    EXPECT_EQ(host.design.refCount, 1);
    otherView = makeView(0, 300);
    other = std::make_unique<schWnd>(0, otherView, otherView, nullptr, 0);
    attachEditWindow(otherView, other.get());
    ASSERT_EQ(other->bindDesign(nullptr, win->schematicEditState()), 0);
    EXPECT_EQ(host.design.refCount, 2);
    // Rebinding the window to its own state keeps one reference.
    ASSERT_EQ(win->bindDesign(nullptr, win->schematicEditState()), 0);
    EXPECT_EQ(host.design.refCount, 2);
    ASSERT_EQ(win->bindDesign("a.sch", nullptr), 0);
    EXPECT_EQ(host.design.refCount, 2);
    win->resetState();
    EXPECT_EQ(host.design.refCount, 1);
    ASSERT_EQ(win->bindDesign("a.sch", nullptr), 0);
    EXPECT_EQ(host.design.refCount, 2);
    // Another manager in the bound one's place: the reference goes with the old state.
    win->setActions(new browseAct(win.get(), &pg));
    EXPECT_EQ(host.design.refCount, 1);
    attachEditWindow(otherView, nullptr);
    other.reset();
    EXPECT_EQ(host.design.refCount, 0);
    setWindowHost(nullptr);
}

TEST_F(WindowBindingLayer, SearchesMatchSelectedItemsOnlyWhileSwitchedOn) {
    // The window's searches and the page's share the model's one switch.
    EXPECT_EQ(schitem::findIncludesSelected(), 0);
    EXPECT_EQ(schitem::setFindIncludesSelected(5), 0);
    EXPECT_EQ(schitem::findIncludesSelected(), 1);
    EXPECT_EQ(schitem::setFindIncludesSelected(0), 1);
    EXPECT_EQ(schitem::findIncludesSelected(), 0);
}

}  // namespace
