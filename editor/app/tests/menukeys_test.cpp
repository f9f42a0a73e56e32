// The accelerators of the design window's menu as the program registers them, and every key a menu
// of either window shows is the key its accelerators give.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "editor/app/appids.h"
#include "editor/app/tests/accelkeys.h"
#include "editor/app/tests/apptest.h"
#include "editor/designview/viewcommands.h"
#include "platform/ui/menu.h"

namespace {

// The accelerators of a design's window, as the menu registers them.
class ViewAccelerators : public AppTest {};

TEST_F(ViewAccelerators, DesignMenuKeys) {
    registerDraftwellResources();
    HACCEL table = LoadAccelerators(0, kSchematicMenu);
    ASSERT_NE(table, 0u);
    std::vector<ACCEL> keys(64);
    keys.resize(static_cast<std::size_t>(CopyAcceleratorTable(table, keys.data(), 64)));
    constexpr BYTE C = FVIRTKEY | FCONTROL, S = FVIRTKEY | FSHIFT, K = FVIRTKEY;
    const std::vector<ACCEL> expected = {
        {C, 'A', 5124},        {C, 'B', 4613},        {C, 'C', 57634},       {C | FSHIFT, 'C', 33047},
        {C, 'D', 4615},        {C, 'E', 4360},        {C, 'F', 4364},        {C, 'G', 4614},
        {C, 'I', 5122},        {C, 'K', 33022},       {C, 'L', 5128},        {C, 'M', 32861},
        {C, 'N', 5121},        {C, 'O', 5123},        {C, 'P', 4610},        {C, 'R', 4363},
        {C, 'S', 57603},       {C, 'T', 4611},        {C, 'V', 57637},       {K, VK_DELETE, 4358},
        {S, VK_DELETE, 57635}, {C, VK_DOWN, 5123},    {K, VK_ESCAPE, 32768}, {K, VK_F1, 57667},
        {S, VK_F1, 57669},     {K, VK_F10, 4107},     {K, VK_F11, 5638},     {K, VK_F12, 5641},
        {C, VK_F12, 33073},    {K, VK_F2, 4872},      {K, VK_F3, 4873},      {K, VK_F6, 57680},
        {S, VK_F6, 57681},     {C, VK_INSERT, 57634}, {S, VK_INSERT, 57637}, {K, VK_SPACE, 4609},
        {C, VK_UP, 5122},      {C, 'W', 4612},        {C, 'X', 57635},       {C, 'Y', 57644},
        {C, 'Z', 57643}};
    expectKeysAre(keys, expected);
    if (HasFatalFailure()) return;
    // Every command a key gives, but the framework's help and pane keys and Esc, is the window's.
    for (const ACCEL& k : keys) {
        if (k.cmd == 57667 || k.cmd == 57669 || k.cmd == 57680 || k.cmd == 57681 || k.cmd == 32768) continue;
        EXPECT_NE(findViewCommand(k.cmd), nullptr) << k.cmd;
    }
}

// A key shown in a menu item's text is the key that gives the item's command: every "\t<key>" of
// both windows' menus is in the window's accelerator table with that command, so a key changed in
// one place cannot leave the menu telling the user a key that does nothing.
class MenuKeyTexts : public AppTest {};

bool keyShownIn(const std::string& text, BYTE* flags, WORD* vk) {
    std::string rest = text;
    *flags = FVIRTKEY;
    for (const auto& [prefix, flag] :
         {std::pair<std::string, BYTE>{"Ctrl+", FCONTROL}, {"Shift+", FSHIFT}, {"Alt+", FALT}}) {
        if (rest.rfind(prefix, 0) == 0) {
            *flags |= flag;
            rest = rest.substr(prefix.size());
        }
    }
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        *vk = static_cast<WORD>(std::toupper(static_cast<unsigned char>(rest[0])));
        return true;
    }
    if (rest.size() >= 2 && rest[0] == 'F' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
        *vk = static_cast<WORD>(VK_F1 + std::stoi(rest.substr(1)) - 1);
        return true;
    }
    const std::pair<const char*, WORD> named[] = {{"DEL", VK_DELETE}, {"Del", VK_DELETE}, {"Space", VK_SPACE},
                                                  {"Esc", VK_ESCAPE}, {"Ins", VK_INSERT}, {"Up", VK_UP},
                                                  {"Down", VK_DOWN}};
    for (const auto& [name, code] : named) {
        if (rest == name) {
            *vk = code;
            return true;
        }
    }
    return false;
}

void collectKeyTexts(HMENU menu, std::vector<std::pair<UINT, std::string>>* out) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            collectKeyTexts(sub, out);
            continue;
        }
        char text[256] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const std::string item = text;
        const std::size_t tab = item.find('\t');
        if (tab != std::string::npos) out->emplace_back(GetMenuItemID(menu, i), item.substr(tab + 1));
    }
}

TEST_F(MenuKeyTexts, EveryKeyShownInAMenuIsTheAccelerator) {
    registerDraftwellResources();
    for (const char* name : {kSchematicMenu, kSymbolMenu}) {
        SCOPED_TRACE(name);
        HMENU menu = LoadMenu(0, name);
        HACCEL table = LoadAccelerators(0, name);
        ASSERT_NE(menu, 0u);
        ASSERT_NE(table, 0u);
        std::vector<ACCEL> keys(256);
        keys.resize(static_cast<std::size_t>(CopyAcceleratorTable(table, keys.data(), 256)));
        std::vector<std::pair<UINT, std::string>> shown;
        collectKeyTexts(menu, &shown);
        EXPECT_GT(shown.size(), 10u);
        for (const auto& [id, keyText] : shown) {
            BYTE flags = 0;
            WORD vk = 0;
            ASSERT_TRUE(keyShownIn(keyText, &flags, &vk)) << "a key text the check cannot read: " << keyText;
            bool found = false;
            for (const ACCEL& k : keys) found = found || (k.fVirt == flags && k.key == vk && k.cmd == id);
            EXPECT_TRUE(found) << "menu item " << id << " shows " << keyText
                               << ", which the accelerators do not give it";
        }
        DestroyMenu(menu);
    }
}

}  // namespace
