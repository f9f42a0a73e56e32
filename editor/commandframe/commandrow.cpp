/*
 * Turns the rows of a command table into accelerators, bar buttons and status prompts, and routes
 * commands by their flags. Key texts from the menu item and from the row's further keys both pass
 * through `keyOfText`, so they follow one spelling. The router looks rows up through its finder
 * and shares `bodyRan_` between `route` and `bodyDone`, which a handler calls while the dispatch
 * is still running.
 */
#include "editor/commandframe/commandrow.h"

#include <cctype>
#include <cstdlib>
#include <utility>

#include "platform/base/winmsg.h"

const viewCommand* findInTable(const viewCommand* table, int count, UINT id) {
    for (int i = 0; i < count; ++i) {
        if (table[i].id == id) return &table[i];
    }
    return nullptr;
}

// "Ctrl+Shift+F5" loses both prefixes, adding FCONTROL and FSHIFT, and "F5" gives VK_F1 + 4. On
// false `*flags` has already been written, so callers must check the result first.
bool keyOfText(const std::string& text, BYTE* flags, WORD* vk) {
    std::string rest = text;
    *flags = FVIRTKEY;
    // Each prefix is tried once in this order: "Shift+Ctrl+A" is left as "Ctrl+A" and names no
    // key.
    for (const auto& [prefix, flag] :
         {std::pair<std::string, BYTE>{"Ctrl+", FCONTROL}, {"Shift+", FSHIFT}, {"Alt+", FALT}}) {
        if (rest.rfind(prefix, 0) == 0) {
            *flags |= flag;
            rest = rest.substr(prefix.size());
        }
    }
    // A lone "F" is taken here as a letter; the function keys below need a digit after it.
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        *vk = static_cast<WORD>(std::toupper(static_cast<unsigned char>(rest[0])));
        return true;
    }
    if (rest.size() >= 2 && rest[0] == 'F' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
        const int n = std::atoi(rest.c_str() + 1);
        if (n < 1 || n > 24) return false;
        *vk = static_cast<WORD>(VK_F1 + static_cast<UINT>(n) - 1);
        return true;
    }
    const std::pair<const char*, UINT> named[] = {{"DEL", VK_DELETE}, {"Del", VK_DELETE}, {"Space", VK_SPACE},
                                                  {"Esc", VK_ESCAPE}, {"Ins", VK_INSERT}, {"Up", VK_UP},
                                                  {"Down", VK_DOWN},  {"Back", VK_BACK}};
    for (const auto& [name, code] : named) {
        if (rest == name) {
            *vk = static_cast<WORD>(code);
            return true;
        }
    }
    return false;
}

std::vector<ACCEL> acceleratorsOf(const viewCommand* table, int count) {
    std::vector<ACCEL> keys;
    auto add = [&keys](const std::string& text, UINT id) {
        BYTE flags = 0;
        WORD vk = 0;
        // A text that names no key is dropped silently, and the row's other keys are still added.
        if (keyOfText(text, &flags, &vk)) keys.push_back(ACCEL{flags, vk, static_cast<WORD>(id)});
    };
    for (int i = 0; i < count; ++i) {
        const viewCommand& c = table[i];
        const std::string text = c.text ? c.text : "";
        if (const std::size_t tab = text.find('\t'); tab != std::string::npos) add(text.substr(tab + 1), c.id);
        const std::string more = c.keys ? c.keys : "";
        for (std::size_t from = 0; from < more.size();) {
            const std::size_t comma = more.find(", ", from);
            add(more.substr(from, comma == std::string::npos ? std::string::npos : comma - from), c.id);
            // Skips the comma and its space: in "Shift+Del, Ins" the comma is at 9, so the next
            // key starts at 11.
            from = comma == std::string::npos ? more.size() : comma + 2;
        }
    }
    return keys;
}

// Adds to what `slots` already holds, so several tables can fill one bar; a later row naming the
// same slot replaces the earlier one.
void placeOnBar(const viewCommand* table, int count, int bar, std::vector<UINT>& slots) {
    for (int i = 0; i < count; ++i) {
        for (const barPlace& place : table[i].bars) {
            if (place.bar != bar || place.slot < 0) continue;
            const std::size_t slot = static_cast<std::size_t>(place.slot);
            // New slots start as 0, which marks a gap.
            if (slots.size() <= slot) slots.resize(slot + 1, 0);
            slots[slot] = table[i].id;
        }
    }
}

std::string promptOf(const viewCommand& c) {
    std::string prompt = c.prompt ? c.prompt : "";
    if (!c.noBody) return prompt;
    if (prompt.empty()) return c.noBody;
    const std::size_t tip = prompt.find('\n');
    const std::string reason = std::string(" (") + c.noBody + ")";
    if (tip == std::string::npos) return prompt + reason;
    // The reason goes before the newline so that the tip stays unchanged: "Cut\nTip" with reason
    // "none" becomes "Cut (none)\nTip".
    return prompt.substr(0, tip) + reason + prompt.substr(tip);
}

bool commandRouter::route(UINT id, int actionState, commandScopeHooks& scope,
                          const std::function<bool(UINT)>& dispatch) {
    // Without a finder no row is found, so the command runs inside the scope with `cancel` true.
    const viewCommand* c = find_ ? find_(id) : nullptr;
    if (c && (c->flags & cmdNoScope)) return dispatch(id);
    // An operation under way is cancelled first, unless the command acts on it (a part being
    // placed is rotated, the view zoomed around a drag).
    const bool cancel = !(c && (c->flags & cmdKeepsOperation) && actionState != 1);
    scope.before(cancel);
    bodyRan_ = 0;
    const bool handled = dispatch(id);
    scope.after(bodyRan_ != 0, id);
    return handled;
}

void commandRouter::bodyDone(UINT id) {
    const viewCommand* c = find_ ? find_(id) : nullptr;
    // `after` therefore hears of a run only for repeatable commands, even if another body did run.
    if (!c || !(c->flags & cmdRepeatable)) return;
    bodyRan_ = 1;
    repeatFlag_ = 0;
}

bool commandRouter::repeat(int repeatCommand, const std::function<void(UINT)>& post) {
    // 0 means there is no command to repeat; the flag is left as it was.
    if (repeatCommand == 0 || repeatCommand == static_cast<int>(kRepeatCommand)) return false;
    repeatFlag_ = 1;
    post(static_cast<UINT>(repeatCommand));
    return true;
}
