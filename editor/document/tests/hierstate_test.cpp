// Hierarchy-level records: kinds and states, levels of children and clones, release, look-up.
#include <gtest/gtest.h>

#include "editor/document/hierstate.h"

namespace {

// Carries a number so that a test can tell which window a state was taken from.
class fakeState : public levelWindowState {
public:
    int value;
    explicit fakeState(int v) : value(v) {}
    levelWindowState* copyFor(levelWindow*) const override { return new fakeState(value); }
};

// Mode 0 stands for a schematic window and mode 1 for a symbol window; each request for the
// current state makes a new object.
class fakeWindow : public levelWindow {
public:
    int windowMode = 0;
    int stateValue = 7;
    explicit fakeWindow(int m = 0) : windowMode(m) {}
    int mode() const override { return windowMode; }
    levelWindowState* copyCurrentState() override { return new fakeState(stateValue); }
};

TEST(HierLevels, KindsAndStates) {
    hierLevelState bare(nullptr);
    // Kind runs opposite to the window's mode: mode 0 gives kind 1 and mode 1 gives kind 0.
    // Without a window the kind is 1 and there is no state of either sort.
    EXPECT_EQ(1, bare.kind);
    EXPECT_EQ(nullptr, bare.schState());
    EXPECT_EQ(nullptr, bare.symState());
    fakeWindow sch(0), sym(1);
    hierLevelState a(&sch), b(&sym);
    EXPECT_EQ(1, a.kind);
    ASSERT_NE(nullptr, a.schState());
    EXPECT_EQ(7, static_cast<fakeState*>(a.schState())->value);
    EXPECT_EQ(nullptr, a.symState());
    EXPECT_EQ(0, b.kind);
    EXPECT_NE(nullptr, b.symState());
    EXPECT_EQ(nullptr, b.schState());
}

TEST(HierLevels, ChildrenClonesAndRelease) {
    hierLevelList app;
    fakeWindow w;
    hierLevelState* top = app.levelForWindow(&w, nullptr);
    // Given a parent, the new record goes among that parent's children, not into app.records.
    hierLevelState* second = app.levelForWindow(&w, top);
    hierLevelState* third = second->addChild(&w);
    EXPECT_EQ(1, top->level);
    EXPECT_EQ(2, second->level);
    EXPECT_EQ(3, third->level);
    third->setItemText("1;2:17:");
    third->itemId = 17;
    third->enteredBlock = 1;
    hierLevelState* copy = third->clone(app);
    // The clone joins the same parent as its source, but its level reads 1 where the source has 3.
    // Item text and id are carried over; enteredBlock is not.
    EXPECT_EQ(1, copy->level);
    EXPECT_EQ(second, copy->parent);
    EXPECT_EQ("1;2:17:", copy->itemText);
    EXPECT_EQ(17, copy->itemId);
    EXPECT_EQ(0, copy->enteredBlock);
    EXPECT_NE(nullptr, copy->schState());
    // last is an index, so one is added to get the number of children: third and its clone.
    EXPECT_EQ(2, second->children.last + 1);
    hierLevelState* topCopy = top->clone(app);
    // A clone of a record without a parent goes into the top list beside its source.
    EXPECT_EQ(2, app.records.last + 1);

    list2p all;
    top->collectDescendants(&all);
    // Second, third and the clone of third are collected; top itself is not.
    EXPECT_EQ(3, all.last + 1);

    // A record with children stays and its children lose their origin window.
    app.releaseLevel(second);
    EXPECT_EQ(nullptr, third->originWindow);
    EXPECT_EQ(nullptr, copy->originWindow);
    EXPECT_EQ(1, top->children.last + 1);
    // A record without children goes.
    app.releaseLevel(topCopy);
    // The clone of top could go because cloning had not brought top's children along.
    EXPECT_EQ(1, app.records.last + 1);
}

TEST(HierLevels, ARecordKeptForItsChildrenForgetsTheClosedWindow) {
    hierLevelList app;
    fakeWindow closing;
    hierLevelState* top = app.levelForWindow(&closing, nullptr);
    // The child is made for the same window, so the look-up below must not find it through the
    // child either.
    top->addChild(&closing);
    app.releaseLevel(top);
    ASSERT_EQ(1, app.records.last + 1) << "kept for its child";
    // A window that takes the closed one's place (here: the same object) finds no stale record.
    EXPECT_EQ(nullptr, findLevelOfWindow(&app.records, &closing));
}

TEST(HierLevels, FindLevelOfWindow) {
    hierLevelList app;
    fakeWindow w, other;
    EXPECT_EQ(nullptr, findLevelOfWindow(&app.records, &w));
    hierLevelState* r = app.levelForWindow(&w, nullptr);
    hierLevelState* own = app.levelForWindow(&other, nullptr);
    EXPECT_EQ(r, findLevelOfWindow(&app.records, &w));
    // From here the window names its own record, which wins over r, the record the search found
    // for it before.
    w.windowRecord = own;
    EXPECT_EQ(own, findLevelOfWindow(&app.records, &w)) << "the window's own record, without searching";
    EXPECT_EQ(nullptr, findLevelOfWindow(&app.records, nullptr));
    // The record leaves the list before it is deleted, so the list never holds a dangling pointer;
    // r stays as the only entry, at index 0.
    removeLevelFromList(&app.records, own);
    delete own;
    EXPECT_EQ(0, app.records.last);
}

}  // namespace
