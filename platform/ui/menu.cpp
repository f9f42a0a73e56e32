// Menus, the menu loop's messages, accelerator tables and their translation.
#include "platform/ui/menu.h"

#include "platform/base/nocase.h"
#include "platform/ui/backend.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace ui {

namespace {

struct Item {
    UINT flags = 0;  // MF_ state and kind bits (no MF_BYPOSITION)
    // Holds the low 16 bits of the value given to fillItem, and stays 0 for an item that opens a
    // popup.
    UINT id = 0;
    HMENU sub = 0;
    std::string text;
};

struct Menu {
    bool bar = false;
    std::vector<Item> items;
    HMENU parent = 0;  // the menu whose popup this is
    HWND owner = 0;    // the window whose bar or system menu this is
    bool system = false;
};

// All menu and accelerator state of the process. Menus refer to each other and to windows by
// handle rather than by pointer, so a menu that has been destroyed shows up as a failed lookup in
// get() instead of a dangling pointer.
struct MenuState {
    std::map<HMENU, Menu> menus;
    HMENU next = 0x00A00001;
    std::map<HWND, HMENU> windowMenus;
    std::map<HWND, HMENU> systemMenus;
    std::map<HACCEL, std::vector<ACCEL>> accels;
    HACCEL nextAccel = 0x00B00001;
    // Registered tables by (instance, folded name).
    std::map<std::pair<HINSTANCE, std::string>, std::vector<MenuTemplateItem>> menuResources;
    std::map<std::pair<HINSTANCE, std::string>, std::vector<ACCEL>> accelResources;
};

// The state is built on first use, so tables can be registered from static initialisers in other
// source files whatever order those run in.
MenuState& ms() {
    static MenuState s;
    return s;
}

// The pointer stays good while other menus are added or erased, because std::map keeps its nodes
// in place; it dies when this menu itself is erased. Pointers into items are weaker: an insert or
// erase in that vector can invalidate them.
Menu* get(HMENU h) {
    auto it = ms().menus.find(h);
    return it == ms().menus.end() ? nullptr : &it->second;
}

// Folds ASCII case so that "MAIN" and "main" name the same table. Registration and loading both go
// through here and through norm(), otherwise their keys would not meet.
std::string key(const char* name) {
    std::string n = resourceName(name);
    for (char& c : n) c = plat::foldAsciiCase(c);
    return n;
}

HINSTANCE norm(HINSTANCE instance) { return instance ? instance : programInstance(); }

HMENU makeMenu(bool bar) {
    MenuState& s = ms();
    // At most 65536 menus live at once; past that the caller gets 0, which build() and
    // GetSystemMenu treat as failure.
    if (s.menus.size() >= 65536) return 0;
    const HMENU h = s.next++;
    s.menus[h].bar = bar;
    return h;
}

// The owner of a menu: its own, or that of the menu it hangs in.
HWND ownerOf(HMENU h) {
    // The step limit ends the walk even if parent links form a loop.
    for (int depth = 0; h && depth < 64; ++depth) {
        Menu* m = get(h);
        if (!m) return 0;
        if (m->owner) return m->owner;
        h = m->parent;
    }
    return 0;
}

// Tells the backend to refresh the window a menu belongs to. A menu still being assembled has no
// owner up its parent chain, so filling it causes no notifications.
void changed(HMENU h) {
    HWND owner = ownerOf(h);
    if (owner && IsWindow(owner)) backend().menuChanged(owner);
}

// Finds an item by position or by command (into popups when by command).
struct Found {
    Menu* menu = nullptr;
    HMENU handle = 0;
    int index = -1;
};

// By position, looks at this menu alone. By command, tries the menu's own plain items first and
// then goes depth first into its popups, so with id 5 both here and in a popup, the one here wins.
// Popups and separators do not match a command. A null menu in the result means nothing was found;
// otherwise handle and index name the menu that directly holds the item, which may be nested below
// h.
Found findItem(HMENU h, UINT item, UINT flags, int depth = 0) {
    Menu* m = get(h);
    if (!m || depth > 32) return {};
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return {};
        return {m, h, static_cast<int>(item)};
    }
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const Item& it = m->items[i];
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) return {m, h, static_cast<int>(i)};
    }
    for (const Item& it : m->items) {
        if (it.flags & MF_POPUP) {
            Found f = findItem(it.sub, item, flags, depth + 1);
            if (f.menu) return f;
        }
    }
    return {};
}

// State bits an item may carry besides its kind. Masking with them keeps lookup bits such as
// MF_BYPOSITION, which arrive in the same argument, out of the stored flags.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_HILITE | MF_HELP;

// Fills an item from Windows-style arguments, where newItem is a popup's handle under MF_POPUP and
// a command id otherwise. It also links the popup back to its parent, which ownerOf() and
// menuCommandChosen() climb later. On false the item is half written, so callers pass a local one
// and store it after success.
bool fillItem(Item& it, UINT flags, UINT_PTR newItem, const char* text, HMENU parent) {
    it.flags = flags & (kStateBits | MF_POPUP | MF_SEPARATOR | MF_OWNERDRAW);
    it.sub = 0;
    it.id = 0;
    if (flags & MF_POPUP) {
        Menu* sub = get(static_cast<HMENU>(newItem));
        // The popup must exist and must not be the very menu that will hold it.
        if (!sub || sub == get(parent)) return false;
        it.sub = static_cast<HMENU>(newItem);
        sub->parent = parent;
        sub->bar = false;
    } else {
        // Commands keep 16 bits, the width that WM_COMMAND carries: 0x1F120 is stored as 0xF120.
        it.id = static_cast<UINT>(newItem & 0xFFFF);
    }
    it.text = (flags & MF_SEPARATOR) || !text ? std::string() : std::string(text);
    return true;
}

// Erases a menu and the popups below it. The item in a parent that points here, and any window
// entry, are left to the caller; DestroyMenu clears both first.
void destroyTree(HMENU h, int depth = 0) {
    Menu* m = get(h);
    if (!m || depth > 32) return;
    // The popup handles are copied out because m dies with the erase. Erasing before descending
    // also ends the recursion if a popup leads back to a menu already gone.
    std::vector<HMENU> subs;
    for (const Item& it : m->items) {
        if (it.flags & MF_POPUP) subs.push_back(it.sub);
    }
    ms().menus.erase(h);
    for (HMENU s : subs) destroyTree(s, depth + 1);
}

// Turns a template into live menus, innermost popups first, since AppendMenu needs an existing
// popup handle to link.
HMENU build(const std::vector<MenuTemplateItem>& items, bool bar) {
    const HMENU h = makeMenu(bar);
    if (!h) return 0;
    for (const MenuTemplateItem& t : items) {
        // Child items alone make an entry a popup, even without MF_POPUP in its flags.
        if (t.flags & MF_POPUP || !t.items.empty()) {
            const HMENU sub = build(t.items, false);
            if (!sub) {
                // A popup that cannot be made undoes the whole menu, so the caller gets either a
                // handle or 0 with nothing left behind from this level down.
                destroyTree(h);
                return 0;
            }
            AppendMenu(h, (t.flags & ~MF_POPUP) | MF_POPUP, sub, t.text.c_str());
        } else {
            AppendMenu(h, t.flags, t.id, t.text.c_str());
        }
    }
    return h;
}

// The high bit of GetKeyState means the key is down; the low bit is the toggle state and is
// ignored.
bool keyDown(UINT vk) { return (GetKeyState(static_cast<int>(vk)) & 0x8000) != 0; }

}  // namespace

// ---- Templates --------------------------------------------------------------------------------------

MenuTemplateItem menuItem(std::string text, UINT id, UINT flags) { return {std::move(text), id, flags, {}}; }
MenuTemplateItem menuSeparator() { return {std::string(), 0, MF_SEPARATOR, {}}; }
// MF_POPUP is added here so that a popup with no items is still built as a popup and not as a
// plain command.
MenuTemplateItem popup(std::string text, std::vector<MenuTemplateItem> items, UINT flags) {
    return {std::move(text), 0, flags | MF_POPUP, std::move(items)};
}

// Registering the same name again for the same instance replaces the earlier template. Menus
// already loaded from it are separate copies and do not change.
void registerMenu(const std::string& name, std::vector<MenuTemplateItem> bar, HINSTANCE instance) {
    ms().menuResources[{norm(instance), key(name.c_str())}] = std::move(bar);
}

void registerAccelerators(const std::string& name, std::vector<ACCEL> entries, HINSTANCE instance) {
    ms().accelResources[{norm(instance), key(name.c_str())}] = std::move(entries);
}

HMENU menuFromTemplate(const std::vector<MenuTemplateItem>& bar) { return build(bar, true); }

// Gives the part before the tab, without its mnemonic marks: "&Save\tCtrl+S" is cut to "&Save"
// before stripMnemonic sees it. menuAcceleratorText returns the other half, "Ctrl+S".
std::string menuLabel(const std::string& text) {
    const std::size_t tab = text.find('\t');
    return detail::stripMnemonic(tab == std::string::npos ? text : text.substr(0, tab));
}

std::string menuAcceleratorText(const std::string& text) {
    const std::size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Returns the menu that directly holds the command, which may be a nested popup, with position
// counted in that menu. When nothing is found, position is left untouched.
HMENU findMenuCommand(HMENU menu, UINT id, int* position) {
    Found f = findItem(menu, id, MF_BYCOMMAND);
    if (!f.menu) return 0;
    if (position) *position = f.index;
    return f.handle;
}

HWND menuOwner(HMENU menu) { return ownerOf(menu); }

// Unlike GetSystemMenu, this does not create a menu. The extra get() is needed because DestroyMenu
// leaves entries in systemMenus, so a recorded handle may name a menu that is gone.
HMENU existingSystemMenu(HWND hwnd) {
    auto it = ms().systemMenus.find(hwnd);
    return it != ms().systemMenus.end() && get(it->second) ? it->second : 0;
}

// ---- Menu loop ----------------------------------------------------------------------------------------

void beginMenuLoop(HWND owner, bool popupMenu) {
    SendMessage(owner, WM_ENTERMENULOOP, popupMenu ? TRUE : FALSE, 0);
    // SendMessage returns after the handler has run, so the owner can update its bar before
    // anything is picked from it. A popup loop skips this message.
    if (!popupMenu) SendMessage(owner, WM_INITMENU, static_cast<WPARAM>(GetMenu(owner)), 0);
}

void initMenuPopup(HWND owner, HMENU popupMenu, int index, bool systemMenu) {
    // The low word of lParam is the popup's index in its parent and the high word tells whether it
    // belongs to the system menu.
    SendMessage(owner, WM_INITMENUPOPUP, static_cast<WPARAM>(popupMenu),
                MAKELPARAM(static_cast<WORD>(index), systemMenu ? 1 : 0));
}

void menuItemSelected(HWND owner, HMENU menu, UINT idOrPosition, UINT flags) {
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(idOrPosition), static_cast<WORD>(flags)),
                static_cast<LPARAM>(menu));
}

void endMenuLoop(HWND owner, bool popupMenu) {
    // Flags of 0xFFFF with a null menu are the Windows signal that the menu has closed, which lets
    // an owner clear its status text.
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessage(owner, WM_EXITMENULOOP, popupMenu ? TRUE : FALSE, 0);
}

// Posts the command for a chosen item if it exists and is enabled, and returns whether it was
// posted. Posting lets the handler run later from the message queue, after the menu loop has been
// left.
bool menuCommandChosen(HWND owner, HMENU menu, UINT id) {
    Found f = findItem(menu, id, MF_BYCOMMAND);
    if (!f.menu) return false;
    const Item& it = f.menu->items[static_cast<std::size_t>(f.index)];
    if (it.flags & (MF_GRAYED | MF_DISABLED)) return false;
    // Climbs to the outermost menu, because GetSystemMenu sets the system flag there and not on
    // popups inside it. That flag decides between WM_SYSCOMMAND and WM_COMMAND.
    HMENU top = f.handle;
    for (int d = 0; d < 64; ++d) {
        Menu* m = get(top);
        if (!m || !m->parent) break;
        top = m->parent;
    }
    const Menu* tm = get(top);
    if (tm && tm->system) return PostMessage(owner, WM_SYSCOMMAND, id, 0) != FALSE;
    return PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0) != FALSE;
}

// Walks the window's bar by label and sends the messages a user's clicks would cause. For {"File",
// "Save"} it selects and opens File, searches that popup for Save, selects it, ends the loop and
// posts its command. Labels compare without case, mnemonic or accelerator text, and the first
// match wins. Every way out after beginMenuLoop passes through endMenuLoop.
bool chooseMenuCommand(HWND owner, const std::vector<std::string>& path) {
    HMENU menu = GetMenu(owner);
    if (!menu || path.empty()) return false;
    beginMenuLoop(owner);
    bool ok = false;
    for (std::size_t depth = 0; depth < path.size(); ++depth) {
        // Looked up again at each level, since the handlers for the previous popup may have
        // changed or destroyed menus.
        Menu* m = get(menu);
        if (!m) break;
        int found = -1;
        for (std::size_t i = 0; i < m->items.size(); ++i) {
            if (plat::equalNoCase(menuLabel(m->items[i].text), path[depth])) {
                found = static_cast<int>(i);
                break;
            }
        }
        if (found < 0) break;
        // A copy, because the messages sent below run handlers that may edit this menu and move
        // its items.
        const Item it = m->items[static_cast<std::size_t>(found)];
        if (it.flags & MF_POPUP) {
            // A path that stops at a popup names no command, and a greyed popup cannot be opened.
            if (depth + 1 == path.size() || (it.flags & (MF_GRAYED | MF_DISABLED))) break;
            menuItemSelected(owner, menu, static_cast<UINT>(found), it.flags | MF_POPUP);
            initMenuPopup(owner, it.sub, found);
            menu = it.sub;
            continue;
        }
        // A plain command with path elements left over cannot be descended into.
        if (depth + 1 != path.size()) break;
        menuItemSelected(owner, menu, it.id, GetMenuState(menu, static_cast<UINT>(found), MF_BYPOSITION));
        const HMENU in = menu;
        endMenuLoop(owner);
        // The item is looked up afresh by id, so one that a handler greyed during the walk is
        // refused.
        return menuCommandChosen(owner, in, it.id);
    }
    endMenuLoop(owner);
    return ok;
}

// Clears the tables but not the handle counters, so handles given out before the reset do not name
// menus or accelerator tables made after it.
void resetMenus() {
    MenuState& s = ms();
    s.menus.clear();
    s.windowMenus.clear();
    s.systemMenus.clear();
    s.accels.clear();
    s.menuResources.clear();
    s.accelResources.clear();
}

}  // namespace ui

using ui::Found;

// ---- Windows-style calls ----------------------------------------------------------------------------

HMENU CreateMenu() { return ui::makeMenu(true); }
HMENU CreatePopupMenu() { return ui::makeMenu(false); }

BOOL DestroyMenu(HMENU menu) {
    ui::Menu* m = ui::get(menu);
    if (!m) return FALSE;
    // The parent's item goes first, so no item is left holding the handle of an erased menu.
    if (m->parent) {
        if (ui::Menu* p = ui::get(m->parent)) {
            auto& items = p->items;
            items.erase(std::remove_if(items.begin(), items.end(), [&](const ui::Item& i) { return i.sub == menu; }),
                        items.end());
        }
    }
    for (auto it = ui::ms().windowMenus.begin(); it != ui::ms().windowMenus.end();) {
        it = it->second == menu ? ui::ms().windowMenus.erase(it) : std::next(it);
    }
    ui::destroyTree(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return ui::get(menu) ? TRUE : FALSE; }

// Each call builds a new set of menus, so changes to one loaded copy do not reach another or the
// registered template.
HMENU LoadMenu(HINSTANCE instance, const char* name) {
    auto& r = ui::ms().menuResources;
    auto it = r.find({ui::norm(instance), ui::key(name)});
    if (it == r.end()) return 0;
    return ui::build(it->second, true);
}

// Attaches a menu to a window, or detaches the current one when menu is 0. The replaced menu stays
// alive and merely loses its owner; destroying it is up to the caller.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd) || (menu && !ui::get(menu))) return FALSE;
    auto& wm = ui::ms().windowMenus;
    if (auto it = wm.find(hwnd); it != wm.end()) {
        // Done before the new owner is set, so that setting the same menu again ends with the
        // owner in place.
        if (ui::Menu* old = ui::get(it->second)) old->owner = 0;
    }
    if (menu) {
        wm[hwnd] = menu;
        ui::get(menu)->owner = hwnd;
    } else {
        wm.erase(hwnd);
    }
    ui::backend().menuChanged(hwnd);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    auto& wm = ui::ms().windowMenus;
    auto it = wm.find(hwnd);
    if (it == wm.end()) return 0;
    // Entries of vanished windows or menus are dropped here, when someone next asks for them.
    if (!IsWindow(hwnd) || !ui::get(it->second)) {
        wm.erase(it);
        return 0;
    }
    return it->second;
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    ui::backend().menuChanged(hwnd);
    return TRUE;
}

// Builds the system menu on first request and returns the same one afterwards. With revert it
// discards the menu and returns 0, so the next plain call starts from the default items.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    auto& sm = ui::ms().systemMenus;
    auto it = sm.find(hwnd);
    if (revert) {
        if (it != sm.end()) {
            DestroyMenu(it->second);
            sm.erase(it);
        }
        return 0;
    }
    if (!IsWindow(hwnd)) return 0;
    if (it != sm.end() && ui::get(it->second)) return it->second;
    const HMENU m = CreatePopupMenu();
    if (!m) return 0;
    AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    ui::Menu* menu = ui::get(m);
    // The owner is set after the items are added, so the appends above do not notify the backend
    // one by one.
    menu->owner = hwnd;
    menu->system = true;
    sm[hwnd] = m;
    return m;
}

HMENU GetSubMenu(HMENU menu, int position) {
    ui::Menu* m = ui::get(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return 0;
    return m->items[static_cast<std::size_t>(position)].sub;
}

int GetMenuItemCount(HMENU menu) {
    ui::Menu* m = ui::get(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    ui::Menu* m = ui::get(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
    const ui::Item& it = m->items[static_cast<std::size_t>(position)];
    // A popup has no command id, so it gives the same -1 as a bad position.
    if (it.flags & MF_POPUP) return static_cast<UINT>(-1);
    return it.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    Found f = ui::findItem(menu, item, flags);
    if (!f.menu) return static_cast<UINT>(-1);
    const ui::Item& it = f.menu->items[static_cast<std::size_t>(f.index)];
    UINT state = it.flags & (ui::kStateBits | MF_SEPARATOR | MF_POPUP | MF_OWNERDRAW);
    if (it.flags & MF_POPUP) {
        const int n = GetMenuItemCount(it.sub);
        // A popup reports its item count from bit 8 up: 3 items add 0x300. The higher flag bits
        // are cleared first so they cannot mix with the count, and a popup that no longer exists
        // counts as 0.
        state = (state & 0xFF) | (static_cast<UINT>(std::max(n, 0)) << 8);
    }
    return state;
}

// Returns the number of characters copied, without the terminator, or the full length when buffer
// is null. With maxCount 5, "&Close" yields "&Clo" and 4. A missing item leaves an empty string in
// the buffer.
int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags) {
    Found f = ui::findItem(menu, item, flags);
    if (!f.menu) {
        if (buffer && maxCount > 0) buffer[0] = '\0';
        return 0;
    }
    const std::string& t = f.menu->items[static_cast<std::size_t>(f.index)].text;
    if (!buffer) return static_cast<int>(t.size());
    if (maxCount <= 0) return 0;
    const std::size_t n = std::min(t.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(buffer, t.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR newItem, const char* text) {
    // Position -1 is InsertMenu's mark for "at the end", which skips the search.
    return InsertMenu(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, newItem, text);
}

// Inserts before the item found. By command that item may sit in a nested popup, and the new one
// then goes into that popup. A position past the end appends, while an unknown command fails.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, const char* text) {
    ui::Menu* m = ui::get(menu);
    if (!m || m->items.size() >= 4096) return FALSE;
    std::size_t at = m->items.size();
    HMENU into = menu;
    if (position != static_cast<UINT>(-1)) {
        Found f = ui::findItem(menu, position, flags);
        if (f.menu) {
            m = f.menu;
            into = f.handle;
            at = static_cast<std::size_t>(f.index);
        } else if (!(flags & MF_BYPOSITION)) {
            return FALSE;
        }
    }
    ui::Item it;
    // Filled before the insert, so a bad popup handle leaves the menu's items as they were.
    if (!ui::fillItem(it, flags, newItem, text, into)) return FALSE;
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(it));
    ui::changed(into);
    return TRUE;
}

// Replaces the item whole, state bits included: leaving MF_CHECKED out of flags clears a check
// mark. The same flags argument also chooses how the item is looked up.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, const char* text) {
    Found f = ui::findItem(menu, position, flags);
    if (!f.menu) return FALSE;
    ui::Item& it = f.menu->items[static_cast<std::size_t>(f.index)];
    const HMENU oldSub = it.sub;
    ui::Item repl;
    if (!ui::fillItem(repl, flags, newItem, text, f.handle)) return FALSE;
    // An item given what it already is (an update pass names Undo after the same step again)
    // changes nothing the window shows.
    if (repl.flags == it.flags && repl.id == it.id && repl.sub == it.sub && repl.text == it.text) return TRUE;
    it = std::move(repl);
    // A popup that is replaced goes with its whole tree, but one passed in again for the same item
    // is kept.
    if (oldSub && oldSub != it.sub) ui::destroyTree(oldSub);
    ui::changed(f.handle);
    return TRUE;
}

// Takes the item out but leaves its popup alive with no parent, so the caller can insert it
// elsewhere or must destroy it. DeleteMenu destroys the popup as well.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    Found f = ui::findItem(menu, position, flags);
    if (!f.menu) return FALSE;
    const HMENU sub = f.menu->items[static_cast<std::size_t>(f.index)].sub;
    f.menu->items.erase(f.menu->items.begin() + f.index);
    if (ui::Menu* s = ui::get(sub)) s->parent = 0;
    ui::changed(f.handle);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    Found f = ui::findItem(menu, position, flags);
    if (!f.menu) return FALSE;
    const HMENU sub = f.menu->items[static_cast<std::size_t>(f.index)].sub;
    const HMENU in = f.handle;
    f.menu->items.erase(f.menu->items.begin() + f.index);
    if (sub) ui::destroyTree(sub);
    ui::changed(in);
    return TRUE;
}

// The enable argument carries both the lookup mode and the new state. Returns the previous grey
// and disabled bits, or -1 if there is no such item. The window is refreshed only on a real
// change, so update handlers can call this repeatedly at little cost.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    Found f = ui::findItem(menu, item, enable);
    if (!f.menu) return static_cast<UINT>(-1);
    ui::Item& it = f.menu->items[static_cast<std::size_t>(f.index)];
    const UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    const UINT now = enable & (MF_GRAYED | MF_DISABLED);
    if (old != now) {
        it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | now;
        ui::changed(f.handle);
    }
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    Found f = ui::findItem(menu, item, check);
    if (!f.menu) return static_cast<DWORD>(-1);
    ui::Item& it = f.menu->items[static_cast<std::size_t>(f.index)];
    const UINT old = it.flags & MF_CHECKED;
    if (old != (check & MF_CHECKED)) {
        it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
        ui::changed(f.handle);
    }
    return old;
}

// Checks one item and unchecks the rest of the inclusive range; if check lies outside it, all end
// unchecked. TRUE means at least one item in the range was found.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    bool any = false;
    if (flags & MF_BYPOSITION) {
        for (UINT p = first; p <= last; ++p) {
            any = CheckMenuItem(menu, p, MF_BYPOSITION | (p == check ? MF_CHECKED : MF_UNCHECKED)) !=
                      static_cast<DWORD>(-1) ||
                  any;
        }
    } else {
        for (UINT id = first; id <= last; ++id) {
            // The call stands to the left of ||, so it still runs for the remaining items once any
            // is true.
            any = CheckMenuItem(menu, id, id == check ? MF_CHECKED : MF_UNCHECKED) != static_cast<DWORD>(-1) || any;
        }
    }
    return any ? TRUE : FALSE;
}

// Runs a popup through the backend, which returns the chosen id, with 0 taken as no choice. With
// TPM_RETURNCMD the id is returned and nothing is posted; otherwise WM_COMMAND is posted unless
// TPM_NONOTIFY is set.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!ui::get(menu) || !IsWindow(owner)) return FALSE;
    ui::beginMenuLoop(owner, true);
    ui::initMenuPopup(owner, menu, 0);
    const UINT id = ui::backend().trackPopupMenu(owner, menu, x, y);
    ui::endMenuLoop(owner, true);
    // The choice is checked against the menu as it stands after the loop, so a command that is
    // missing or greyed by then counts as no choice.
    Found f = id ? ui::findItem(menu, id, MF_BYCOMMAND) : Found{};
    const bool ok = f.menu && !(f.menu->items[static_cast<std::size_t>(f.index)].flags & (MF_GRAYED | MF_DISABLED));
    if (flags & TPM_RETURNCMD) return ok ? static_cast<BOOL>(id) : 0;
    if (ok && !(flags & TPM_NONOTIFY)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return ok ? TRUE : FALSE;
}

// ---- Accelerators -----------------------------------------------------------------------------------

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0 || count > 32767) return 0;
    auto& s = ui::ms();
    const HACCEL h = s.nextAccel++;
    s.accels[h] = std::vector<ACCEL>(entries, entries + count);
    return h;
}

// Each load copies the registered entries under a new handle, so destroying that table leaves the
// registered one ready for the next load.
HACCEL LoadAccelerators(HINSTANCE instance, const char* name) {
    auto& r = ui::ms().accelResources;
    auto it = r.find({ui::norm(instance), ui::key(name)});
    if (it == r.end() || it->second.empty()) return 0;
    return CreateAcceleratorTable(it->second.data(), static_cast<int>(it->second.size()));
}

BOOL DestroyAcceleratorTable(HACCEL accel) { return ui::ms().accels.erase(accel) ? TRUE : FALSE; }

int CopyAcceleratorTable(HACCEL accel, ACCEL* entries, int count) {
    auto& a = ui::ms().accels;
    auto it = a.find(accel);
    if (it == a.end()) return 0;
    const int n = static_cast<int>(it->second.size());
    // A null array or a count of 0 asks for the table's size, so a caller can allocate and call
    // again.
    if (!entries || count <= 0) return n;
    const int c = std::min(n, count);
    std::copy(it->second.begin(), it->second.begin() + c, entries);
    return c;
}

// Returns 1 when the key belongs to the table, even if its command is greyed and does not run, so
// the message loop knows not to dispatch the key as ordinary input. Returns 0 when no entry
// matches.
int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg) {
    auto& a = ui::ms().accels;
    auto it = a.find(accel);
    if (it == a.end() || !msg || !IsWindow(hwnd)) return 0;
    const UINT m = msg->message;
    const bool isKey = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    const bool isChar = m == WM_CHAR || m == WM_SYSCHAR;
    if (!isKey && !isChar) return 0;
    const bool shift = ui::keyDown(VK_SHIFT), ctrl = ui::keyDown(VK_CONTROL);
    // F10 comes as a system key without Alt: a table's plain F10 takes it.
    const bool alt = ui::keyDown(VK_MENU) || (m == WM_SYSKEYDOWN && msg->wParam != VK_F10) || m == WM_SYSCHAR;
    // The first matching entry decides. Every path past the match returns and the command id is
    // copied out beforehand, so a handler that destroys this table does not leave the loop reading
    // freed entries.
    for (const ACCEL& e : it->second) {
        if (e.fVirt & FVIRTKEY) {
            if (!isKey || e.key != static_cast<WORD>(msg->wParam)) continue;
            // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
            if (((e.fVirt & FSHIFT) != 0) != shift || ((e.fVirt & FCONTROL) != 0) != ctrl ||
                ((e.fVirt & FALT) != 0) != alt) {
                continue;
            }
        } else {
            if (!isChar || e.key != static_cast<WORD>(msg->wParam)) continue;
            // Shift and Ctrl are not compared for character entries, since they already shaped the
            // character that arrived.
            if (((e.fVirt & FALT) != 0) != (m == WM_SYSCHAR)) continue;
        }
        // The menu that holds the command is brought up to date first, so that its update handler
        // decides whether the command may run now.
        const UINT cmd = e.cmd;
        HMENU bar = GetMenu(hwnd);
        HMENU sys = ui::ms().systemMenus.count(hwnd) ? ui::ms().systemMenus[hwnd] : 0;
        int pos = -1;
        HMENU holder = bar ? ui::findMenuCommand(bar, cmd, &pos) : 0;
        bool system = false;
        // The system menu is searched after the bar, so a command found in both is treated as the
        // bar's and sent as WM_COMMAND.
        if (!holder && sys) {
            holder = ui::findMenuCommand(sys, cmd, &pos);
            system = holder != 0;
        }
        // A minimised window skips both the update messages and the greyed test, and the command
        // goes straight out.
        if (holder && !IsIconic(hwnd)) {
            SendMessage(hwnd, WM_INITMENU, static_cast<WPARAM>(system ? sys : bar), 0);
            // A command lying directly on the bar has no popup to initialise. Otherwise the
            // holder's index in its parent is worked out for WM_INITMENUPOPUP, and stays 0 for a
            // menu without a parent.
            if (holder != bar) {
                int index = 0;
                if (ui::Menu* hm = ui::get(holder); hm && hm->parent) {
                    if (ui::Menu* pm = ui::get(hm->parent)) {
                        for (std::size_t i = 0; i < pm->items.size(); ++i) {
                            if (pm->items[i].sub == holder) index = static_cast<int>(i);
                        }
                    }
                }
                ui::initMenuPopup(hwnd, holder, index, system);
            }
            // The update handlers may have destroyed the window; the key still counts as used.
            if (!IsWindow(hwnd)) return 1;
            const UINT state = GetMenuState(holder, static_cast<UINT>(pos), MF_BYPOSITION);
            if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED))) return 1;
        }
        // Commands from the system menu go out as WM_SYSCOMMAND. For WM_COMMAND the high word is
        // 1, which tells the handler that it came from an accelerator; menu choices post 0 there.
        if (system) SendMessage(hwnd, WM_SYSCOMMAND, cmd, 0);
        else SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(cmd), 1), 0);
        return 1;
    }
    return 0;
}
