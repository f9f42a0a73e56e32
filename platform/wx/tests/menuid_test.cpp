// Native menu item ids: a program that makes its menus afresh again and again (every mode change,
// every window switch) keeps taking ids within the range the toolkit leaves to programs.
#include "platform/wx/wx_internal.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(MenuIds, IdsGoRoundWithinTheRangeAndSkipThoseInUse) {
    constexpr int first = 20000, last = 0x7fff;
    std::set<int> used;
    int next = first;
    // A menu bar of 200 items made afresh 500 times: the old bar's ids are freed each time.
    for (int round = 0; round < 500; ++round) {
        used.clear();
        for (int i = 0; i < 200; ++i) {
            const int id = wxui::detail::nextFreeMenuId(next, first, last, [&](int k) { return used.count(k) != 0; });
            ASSERT_GE(id, first);
            ASSERT_LT(id, last) << "round " << round;
            ASSERT_TRUE(used.insert(id).second) << "an id in use was given again";
        }
    }
    // Round the end of the range, the ids still in use are stepped over.
    used = {first, first + 1};
    next = last - 1;
    EXPECT_EQ(last - 1, wxui::detail::nextFreeMenuId(next, first, last, [&](int k) { return used.count(k) != 0; }));
    EXPECT_EQ(first + 2, wxui::detail::nextFreeMenuId(next, first, last, [&](int k) { return used.count(k) != 0; }));
}

}  // namespace
