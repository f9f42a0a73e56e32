// The update rules over made-up states, the command table and the routing of a design's window
// (cancel, scope, Repeat).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "editor/designview/viewcommands.h"

namespace {

// Baseline for the rule tests: a window showing page 1 of a one-page design with the given number
// of selected items. Fields not set here keep viewFacts's own defaults, and rows rely on them:
// rule 35 is expected checked on this baseline as it stands, and unchecked once a row turns biasOn
// off. Changing a default there can therefore change results here.
viewFacts idleWith(int items) {
    viewFacts f;
    f.window = f.state = f.design = true;
    f.pageNumber = 1;
    f.pageCount = 1;
    f.selectedItems = items;
    return f;
}

// One row of the rule table: set edits the baseline facts, and the last three fields are the look
// that the rule must then give. check is 1 for checked, 0 for unchecked and -1 where the rule
// gives no check state.
struct ruleCase {
    const char* what;
    int rule;
    std::function<void(viewFacts&)> set;
    bool enabled;
    int check;
    const char* text;
};

// Feeds invented facts straight to applyUpdateRule, so neither a window nor a design is needed.
// Many rules get rows on both sides of their limit: for rule 24, page 3 of 3 is off and page 2 of
// 3 is on; for rule 5, equal stamps of 3 are off, while a highest stamp of 3 above an untouched
// current one is on.
TEST(ViewUpdateRules, TableOverMadeUpStates) {
    // Rows that assign viewFacts{} throw the whole baseline away, window included, whereas the
    // others change only the fields they name. Check state and enabling are separate answers: rule
    // 37 with two voltage attributes is enabled either way, but checked only when both are shown,
    // and rule 38 with its layer hidden is off and unchecked although its one attribute is shown.
    const std::vector<ruleCase> cases = {
        {"window only", 1, [](viewFacts& f) { f.state = false; }, true, -1, ""},
        {"no window", 1, [](viewFacts& f) { f = viewFacts{}; }, false, -1, ""},
        {"always", 2, [](viewFacts& f) { f = viewFacts{}; }, true, -1, ""},
        {"undo at first step", 4, [](viewFacts&) {}, false, -1, ""},
        {"undo after a step", 4, [](viewFacts& f) { f.currentStamp = 2; }, true, -1, ""},
        {"redo at the limit", 5, [](viewFacts& f) { f.currentStamp = f.highestStamp = 3; }, false, -1, ""},
        {"redo below the limit", 5, [](viewFacts& f) { f.highestStamp = 3; }, true, -1, ""},
        {"attributes while placing", 6, [](viewFacts& f) { f.actionState = 8; }, false, -1, ""},
        {"attributes on a segment", 6, [](viewFacts& f) { f.selectedItems = 0, f.selectedSegments = 1; }, true, -1, ""},
        {"copy with segments only", 7, [](viewFacts& f) { f.selectedItems = 0, f.selectedSegments = 1; }, false, -1,
         ""},
        {"paste, empty clipboard", 8, [](viewFacts&) {}, false, -1, ""},
        {"paste", 8, [](viewFacts& f) { f.clipboardFull = true; }, true, -1, ""},
        {"copy to clipboard without box", 9, [](viewFacts&) {}, false, -1, ""},
        {"copy to clipboard", 9, [](viewFacts& f) { f.boxValid = true; }, true, -1, ""},
        {"delete", 10, [](viewFacts&) {}, true, -1, ""},
        {"delete with nothing selected", 10, [](viewFacts& f) { f.selectedItems = 0; }, false, -1, ""},
        {"label", 11, [](viewFacts& f) { f.anyCanLabel = true; }, true, -1, ""},
        {"model", 12, [](viewFacts& f) { f.anyHasModel = true; }, true, -1, ""},
        {"model without one", 12, [](viewFacts&) {}, false, -1, ""},
        {"stimulus", 13, [](viewFacts& f) { f.anyStimulus = true; }, true, -1, ""},
        {"symbol of a block", 14, [](viewFacts& f) { f.anyBlock = true; }, false, -1, ""},
        {"symbol", 14, [](viewFacts& f) { f.anySymbolNotBlock = true; }, true, -1, ""},
        {"pin ERC of a block", rulePinErc, [](viewFacts& f) { f.anyBlock = true; }, true, -1, ""},
        {"pin ERC of a part", rulePinErc, [](viewFacts& f) { f.anySymbolNotBlock = true; }, true, -1, ""},
        {"pin ERC of graphics", rulePinErc, [](viewFacts&) {}, false, -1, ""},
        {"pin ERC while placing", rulePinErc, [](viewFacts& f) { f.anyBlock = true, f.actionState = 8; }, false, -1,
         ""},
        {"graphic properties", 15, [](viewFacts& f) { f.propertyKind = 1; }, true, -1, "Graphics Propert&ies..."},
        {"text properties", 15, [](viewFacts& f) { f.propertyKind = 2; }, true, -1, "Text Propert&ies..."},
        {"mixed properties", 15, [](viewFacts& f) { f.propertyKind = 0; }, false, -1, ""},
        {"views of a block", 16, [](viewFacts& f) { f.anyBlock = true; }, true, -1, ""},
        {"views of named views while busy", 16, [](viewFacts& f) { f.anyNamedViews = true, f.actionState = 5; }, false,
         -1, ""},
        {"convert block", 17, [](viewFacts& f) { f.anyBlock = true; }, true, -1, ""},
        {"rotate", 18, [](viewFacts& f) { f.anyCanRotate = true, f.actionState = 8; }, true, -1, ""},
        {"flip nothing mirrorable", 19, [](viewFacts&) {}, false, -1, ""},
        {"align one item", 20, [](viewFacts&) {}, false, -1, ""},
        {"align item and segment", 20, [](viewFacts& f) { f.selectedSegments = 1; }, true, -1, ""},
        {"place part, bar hidden", 21, [](viewFacts&) {}, false, -1, ""},
        {"place part", 21, [](viewFacts& f) { f.partBarVisible = true; }, true, -1, ""},
        {"repeat without command", 22, [](viewFacts&) {}, false, -1, ""},
        {"repeat", 22, [](viewFacts& f) { f.repeatCommand = 4612; }, true, -1, ""},
        {"previous page on page 1", 23, [](viewFacts& f) { f.pageCount = 3; }, false, -1, ""},
        {"previous page on page 2", 23, [](viewFacts& f) { f.pageCount = 3, f.pageNumber = 2; }, true, -1, ""},
        {"next page on the last", 24, [](viewFacts& f) { f.pageCount = f.pageNumber = 3; }, false, -1, ""},
        {"next page", 24, [](viewFacts& f) { f.pageCount = 3, f.pageNumber = 2; }, true, -1, ""},
        {"instance on the root", 25, [](viewFacts& f) { f.hierLevel = 1; }, false, 0, ""},
        {"instance below, definition mode", 25, [](viewFacts& f) { f.isRootDesign = false, f.hierLevel = 2; }, true, 0,
         ""},
        {"instance below, instance mode", 25,
         [](viewFacts& f) { f.isRootDesign = false, f.hierLevel = 2, f.instanceMode = true; }, true, 1, ""},
        {"definition", 26, [](viewFacts&) {}, true, 1, ""},
        {"definition in instance mode", 26, [](viewFacts& f) { f.instanceMode = true; }, true, 0, ""},
        {"definition without window", 26, [](viewFacts& f) { f = viewFacts{}; }, false, 0, ""},
        {"push with no idle test", 27, [](viewFacts& f) { f.anyBlock = true, f.actionState = 8; }, true, -1, ""},
        {"pop without record", 28, [](viewFacts&) {}, false, -1, ""},
        {"pop", 28, [](viewFacts& f) { f.hierLevel = 2; }, true, -1, ""},
        {"top on the root", 29, [](viewFacts&) {}, false, -1, ""},
        {"top", 29, [](viewFacts& f) { f.isRootDesign = false; }, true, -1, ""},
        {"zoom previous, no history", 30, [](viewFacts&) {}, false, -1, ""},
        {"optimized params", 31, [](viewFacts& f) { f.optParamMode = 2; }, true, 1, ""},
        {"package definition", 32, [](viewFacts&) {}, true, -1, ""},
        {"layout, no command", 33, [](viewFacts&) {}, false, -1, ""},
        {"layout", 33, [](viewFacts& f) { f.layoutCommand = "lay.exe"; }, true, -1, ""},
        {"run layout editor, any case", 34, [](viewFacts& f) { f.layoutCommand = "x", f.layoutFormat = "larkspan"; },
         true, -1, "&Run Larkspan"},
        {"run layout editor, another tool", 34, [](viewFacts& f) { f.layoutCommand = "x", f.layoutFormat = "PADS"; },
         true, -1, ""},
        {"results enable", 35, [](viewFacts&) {}, true, 1, ""},
        {"results enable off", 35, [](viewFacts& f) { f.biasOn = false; }, true, 0, ""},
        {"display options, bias off", 36, [](viewFacts& f) { f.biasOn = false; }, false, -1, ""},
        {"display options, no state", 36, [](viewFacts& f) { f.state = false; }, false, -1, ""},
        {"selected voltages, some hidden", 37,
         [](viewFacts& f) { f.voltagesLayerVisible = true, f.voltageAttrs = 2, f.voltageAttrsShown = 1; }, true, 0, ""},
        {"selected voltages, all shown", 37,
         [](viewFacts& f) { f.voltagesLayerVisible = true, f.voltageAttrs = 2, f.voltageAttrsShown = 2; }, true, 1, ""},
        {"selected currents, layer hidden", 38, [](viewFacts& f) { f.currentAttrs = 1, f.currentAttrsShown = 1; },
         false, 0, ""},
        {"voltage display", 39, [](viewFacts& f) { f.voltagesLayerVisible = true; }, true, 1, ""},
        {"voltage display, bias off", 39, [](viewFacts& f) { f.voltagesLayerVisible = true, f.biasOn = false; }, false,
         0, ""},
        {"current display hidden", 40, [](viewFacts&) {}, true, 0, ""},
        {"select all", 41, [](viewFacts& f) { f.state = false; }, false, -1, ""},
        {"cut", 42, [](viewFacts&) {}, true, -1, ""},
        {"cut while busy", 42, [](viewFacts& f) { f.actionState = 3; }, false, -1, ""},
    };
    for (const ruleCase& c : cases) {
        // Fresh facts for each row keep one row's edits out of the next, so rows can be added or
        // reordered freely. The single selected item matters to rule 20: one item alone is too few
        // to align, and the row that adds one segment makes two and turns the rule on.
        viewFacts f = idleWith(1);
        c.set(f);
        const commandLook l = applyUpdateRule(c.rule, f);
        // EXPECT rather than ASSERT, so a wrong row still reports all of its differing fields and
        // the rows after it are still run; the row's what tells them apart.
        EXPECT_EQ(l.enabled, c.enabled) << c.what;
        EXPECT_EQ(l.check, c.check) << c.what;
        EXPECT_EQ(l.text, c.text) << c.what;
    }
}

// In instance-editing mode the commands that change the design's definition are off; the ones
// that read it or move through the hierarchy stay under their own rules.
TEST(ViewUpdateRules, InstanceModeList) {
    // Two items are selected so that a command needing more than one, such as aligning, isn't off
    // merely for lack of a selection.
    viewFacts f = idleWith(2);
    f.instanceMode = true;
    // These facts satisfy the other conditions of the rules: a full clipboard, items that can be
    // labelled, rotated and mirrored, a visible part bar. Without them a command in the off list
    // could be disabled for an unrelated reason, and the test would pass without showing anything
    // about instanceMode.
    f.clipboardFull = f.anyCanLabel = f.anyStimulus = f.anyCanRotate = f.anyCanMirror = f.partBarVisible = true;
    f.propertyKind = 1;
    f.anySymbolNotBlock = f.anyBlock = f.anyHasModel = true;
    // Commands are listed by id, not by rule, so each check covers both the table row that gives
    // the id its rule and the rule's answer. By the routing cases below, 4612 is Draw > Wire, 4358
    // Delete, 4363 Rotate and 4364 Flip. A new command that changes the definition belongs in this
    // list.
    const UINT off[] = {4612, 4613,  4616,  33054, 4617, 4618, 4619, 4611, 33055, 33063, 4614,  4615,
                        4610, 57635, 57637, 4358,  4360, 4372, 4363, 4364, 4365,  4366,  57641, 4373};
    for (UINT id : off) {
        const viewCommand* c = findViewCommand(id);
        // Must be an ASSERT: the next line reads the rule through this pointer.
        ASSERT_NE(c, nullptr) << id;
        EXPECT_FALSE(applyUpdateRule(c->rule, f).enabled) << id;
    }
    // The counterpart under the very same facts: it fails if instance mode is made to switch off
    // more than the commands that edit the definition.
    const UINT on[] = {57634, 32972, 4361, 4362, 4370, 4369, 4872};
    for (UINT id : on) {
        const viewCommand* c = findViewCommand(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_TRUE(applyUpdateRule(c->rule, f).enabled) << id;
    }
}

// Lookup by id needs ids that are unique, and a rule that no row uses would be covered by the
// table test above yet reached by no command.
TEST(ViewCommands, TableHasEachIdOnceAndEveryRule) {
    int n = 0;
    const viewCommand* t = viewCommandTable(&n);
    // 43 entries let a rule number serve directly as the index; entry 0 stays unused.
    std::vector<bool> used(43, false);
    for (int i = 0; i < n; ++i) {
        // Compares each row only with the rows after it, which meets every pair once: three rows
        // give 0-1, 0-2 and 1-2.
        for (int j = i + 1; j < n; ++j) EXPECT_NE(t[i].id, t[j].id);
        // The range test keeps the index inside the vector; a row whose rule lies outside 1 to 42
        // is not counted, though its id is still compared.
        if (t[i].rule > 0 && t[i].rule <= 42) used[static_cast<std::size_t>(t[i].rule)] = true;
    }
    for (int r = 1; r <= 42; ++r) EXPECT_TRUE(used[static_cast<std::size_t>(r)]) << "rule " << r;
    EXPECT_EQ(findViewCommand(32768), nullptr);  // Esc has no handler: it only cancels
}

// A row gives its keys (the one its text shows, then the further ones) and its bar places; a key
// text that names no key gives none.
TEST(ViewCommands, RowsGiveTheirKeysAndBarPlaces) {
    // constexpr makes the compiler evaluate the chained alsoKeys and onBar calls, so both must
    // remain usable in constant expressions and return a row that the next call can extend. Row 2
    // has no menu text and still gets a key, while row 3 shows the text Nowhere after its tab,
    // which names no key.
    constexpr viewCommand rows[] = {
        viewCommand{1, 0, 0, "File", "&Save\tCtrl+S", nullptr}.alsoKeys("Shift+Ins, F12").onBar(barStandard, 2, "save"),
        viewCommand{2, 0, 0, nullptr, nullptr, nullptr}
            .alsoKeys("Alt+Back")
            .onBar(barDrawing, 1, "a")
            .onBar(barStandard, 0, "a"),
        viewCommand{3, 0, 0, "Edit", "&Odd\tNowhere", nullptr}};
    // Keys come out row by row, the one in the menu text before the further ones in their written
    // order: Ctrl+S, Shift+Ins and F12 for command 1, then Alt+Back for command 2. Row 3 adds
    // nothing, hence four entries.
    const std::vector<ACCEL> keys = acceleratorsOf(rows, 3);
    const std::vector<std::tuple<BYTE, WORD, WORD>> expected = {{FVIRTKEY | FCONTROL, 'S', 1},
                                                                {FVIRTKEY | FSHIFT, VK_INSERT, 1},
                                                                {FVIRTKEY, VK_F12, 1},
                                                                {FVIRTKEY | FALT, VK_BACK, 2}};
    // Stops here on a different count, because the loop indexes expected by the position in keys.
    ASSERT_EQ(keys.size(), expected.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(std::make_tuple(keys[i].fVirt, keys[i].key, keys[i].cmd), expected[i]) << i;
    // The index in the result is the place on the bar, and a place that no row claims holds 0. On
    // the standard bar command 2 has place 0 and command 1 place 2, giving 2, 0, 1; on the drawing
    // bar command 2 has place 1, giving 0, 2.
    std::vector<UINT> standard, drawing;
    placeOnBar(rows, 3, barStandard, standard);
    placeOnBar(rows, 3, barDrawing, drawing);
    EXPECT_EQ(standard, (std::vector<UINT>{2, 0, 1}));
    EXPECT_EQ(drawing, (std::vector<UINT>{0, 2}));
    // A function key number that doesn't exist and a modifier with no key after it are both
    // refused. The outputs are not looked at after a refusal.
    BYTE flags = 0;
    WORD vk = 0;
    EXPECT_FALSE(keyOfText("F99", &flags, &vk));
    EXPECT_FALSE(keyOfText("Ctrl+", &flags, &vk));
}

// Writes both hooks into one log, to which the test's command body also appends, so a single
// comparison checks the calls and their order. The words cancel and ran appear only when the
// router passes true for them.
struct recordingScope : commandScopeHooks {
    std::vector<std::string> log;
    void before(bool cancel) override { log.push_back(cancel ? "before cancel" : "before"); }
    void after(bool ran, UINT id) override { log.push_back("after " + std::to_string(id) + (ran ? " ran" : "")); }
};

// A command routed in a given action state, 8 being a placement under way and 1 idle, with the
// exact log expected from it.
struct routeCase {
    UINT id;
    int actionState;
    std::vector<std::string> log;
};

// Three things vary by command: whether a scope is opened at all, whether before is told to
// cancel, and whether after is told ran. Rotate shows that the cancel also depends on the state:
// in state 8 it keeps the placement, in state 1 it gets the ordinary cancel. The ran flag means
// more than that the body was called, since 5128 and 33073 log their run and still end without it.
TEST(ViewRouting, CancelAndScopeByCommand) {
    const std::vector<routeCase> cases = {
        {4363, 8, {"before", "run 4363", "after 4363 ran"}},         // Rotate keeps the placement
        {4364, 8, {"before", "run 4364", "after 4364 ran"}},         // Flip
        {33010, 8, {"before", "run 33010", "after 33010 ran"}},      // Zoom In about the centre
        {33011, 8, {"before", "run 33011", "after 33011 ran"}},      // Zoom Out about the centre
        {5128, 8, {"before", "run 5128", "after 5128"}},             // Redraw, not repeatable
        {4363, 1, {"before cancel", "run 4363", "after 4363 ran"}},  // idle: nothing to keep
        {4358, 8, {"before cancel", "run 4358", "after 4358 ran"}},  // Delete cancels
        {32768, 8, {"before cancel", "after 32768"}},                // Esc: no handler, cancels
        {33073, 8, {"before cancel", "run 33073", "after 33073"}},   // Ctrl+F12 does nothing but cancel
        {4873, 8, {"run 4873"}},                                     // Pop: no scope
        {4874, 8, {"run 4874"}},                                     // Top: no scope
        {57648, 8, {"run 57648"}},                                   // Window New
        {57602, 8, {"run 57602"}},                                   // File Close
    };
    for (const routeCase& c : cases) {
        // The router carries state from one command to the next for Repeat, so each case gets its
        // own, along with an empty log.
        commandRouter router(findViewCommand);
        recordingScope scope;
        // Plays the window's handler. Returning false for 32768 reports that no handler took the
        // command, and the router must still close the scope it opened, which gives the log
        // "before cancel", "after 32768".
        router.route(c.id, c.actionState, scope, [&](UINT id) {
            if (id == 32768) return false;
            scope.log.push_back("run " + std::to_string(id));
            // The body itself reports that it is done, so this happens inside route and ahead of
            // the scope's after call.
            router.bodyDone(id);
            return true;
        });
        EXPECT_EQ(scope.log, c.log) << c.id;
    }
}

// Follows the repeat flag through three runs of one command: from the menu, as posted by repeat,
// and from the menu again. One router serves all three, because the flag must survive from the
// post to the run and no further.
TEST(ViewRouting, RepeatPostsOnceWithTheFlag) {
    commandRouter router(findViewCommand);
    recordingScope scope;
    std::vector<int> flags;
    std::vector<UINT> posted;
    // Reads the flag before calling bodyDone, while the command is still running, which is when a
    // handler would need to know that it is being repeated.
    auto wire = [&](UINT id) {
        flags.push_back(router.repeatFlag());
        router.bodyDone(id);
        return true;
    };
    router.route(4612, 1, scope, wire);  // Draw > Wire from the menu
    // Neither 0 nor 4609 may post anything, even though a command has just run; only the call with
    // 4612 reaches the callback, so posted holds a single entry.
    EXPECT_FALSE(router.repeat(0, [&](UINT id) { posted.push_back(id); }));
    EXPECT_FALSE(router.repeat(4609, [&](UINT id) { posted.push_back(id); }));
    EXPECT_TRUE(router.repeat(4612, [&](UINT id) { posted.push_back(id); }));  // right double click
    // An ASSERT because posted[0] is read on the next line.
    ASSERT_EQ(posted, std::vector<UINT>{4612});
    // repeat only hands the id to its callback, so the test delivers the posted command itself, as
    // the message loop would.
    router.route(posted[0], 1, scope, wire);  // the posted command
    router.route(4612, 1, scope, wire);       // the menu again
    // The middle run alone sees the flag; the final 0 shows that it was used up and doesn't mark a
    // later menu command as a repeat.
    EXPECT_EQ(flags, (std::vector<int>{0, 1, 0}));
}

}  // namespace
