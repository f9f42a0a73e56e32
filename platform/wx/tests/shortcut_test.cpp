// The shortcut keys that menu items write after their tab, as the desktop names them for showing
// beside the item.
#include "platform/wx/wx_internal.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuShortcuts, ItemTextsNameTheDesktopsKeys) {
    const struct {
        const char* shown;
        const char* name;
    } cases[] = {
        {"Ctrl+S", "<Control>s"},
        {"Ctrl+Shift+N", "<Control><Shift>n"},
        {"Alt+F4", "<Alt>F4"},
        {"DEL", "Delete"},
        {"Shift+Del", "<Shift>Delete"},
        {"Ctrl+Ins", "<Control>Insert"},
        {"Enter", "Return"},
        {"Space", "space"},
        {"F11", "F11"},
        {"PgUp", "Page_Up"},
        {"Ctrl++", "<Control>plus"},
        {"Ctrl+-", "<Control>minus"},
        {" Ctrl+V ", "<Control>v"},
        {"Ctrl+1", "<Control>1"},
        // Not keys: nothing is shown rather than something wrong.
        {"", ""},
        {"Ctrl+", ""},
        {"Hyper+X", ""},
        {"F25", ""},
        {"F0", ""},
        {"Num 5", ""},
        {"Ctrl+Wheel", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(wxui::detail::gtkAcceleratorName(c.shown), c.name) << '"' << c.shown << '"';
}

}  // namespace
