#include "platform/wx/presentation.h"

#include <gtest/gtest.h>

namespace {

using wxui::BackendKind;

TEST(BackendChoice, HeadlessOnlyWhenAskedFor) {
    struct Case {
        const char* forced;
        BackendKind want;
    };
    const Case cases[] = {
        {nullptr, BackendKind::screen},  // no display either: the program says it cannot open it
        {"", BackendKind::screen},           {"headless", BackendKind::headless},
        {"HEADLESS", BackendKind::headless}, {"wx", BackendKind::screen},
        {"Wx", BackendKind::screen},         {"gtk", BackendKind::screen},  // not a known name: ignored
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wxui::chooseBackend(c.forced), c.want) << (c.forced ? c.forced : "(unset)");
    }
}

}  // namespace
