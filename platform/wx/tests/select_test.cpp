#include "platform/wx/presentation.h"

#include <gtest/gtest.h>

namespace {

using wxui::BackendKind;

TEST(BackendChoice, ForcedByVariableElseByDisplay) {
    struct Case {
        const char* forced;
        const char* display;
        const char* wayland;
        BackendKind want;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, BackendKind::headless},
        {nullptr, "", "", BackendKind::headless},
        {nullptr, ":99", nullptr, BackendKind::screen},
        {nullptr, nullptr, "wayland-0", BackendKind::screen},
        {"headless", ":99", nullptr, BackendKind::headless},
        {"HEADLESS", ":99", nullptr, BackendKind::headless},
        {"wx", nullptr, nullptr, BackendKind::screen},
        {"Wx", nullptr, nullptr, BackendKind::screen},
        {"gtk", nullptr, nullptr, BackendKind::headless},  // not a known name: the display decides
        {"", ":0", nullptr, BackendKind::screen},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wxui::chooseBackend(c.forced, c.display, c.wayland), c.want)
            << (c.forced ? c.forced : "(unset)") << " / " << (c.display ? c.display : "(unset)");
    }
}

}  // namespace
