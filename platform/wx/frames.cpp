// What frame programs need of the screen beyond windows: native menu bars and context menus, the
// desktop's clipboard, files dropped from the desktop, toolbar tooltips.
//
// Menus: a top-level window's ui menu bar becomes the native frame's menu bar, rebuilt when the ui
// layer reports a change while no menu is open. When the user opens a popup, WM_INITMENUPOPUP is
// sent as the toolkit drops it down, before it measures it (the program's update handlers run
// before the popup shows), and the native items are brought up to the ui items. Moving over items
// sends WM_MENUSELECT, choosing one posts WM_COMMAND through the ui layer (which refuses disabled
// items). The accelerator text after a tab is not given to the toolkit as a key: the ui layer's
// accelerator tables translate keys (they change with the active document), and a native
// accelerator would run the command a second time. It is only shown, right-aligned as the desktop
// shows shortcut keys, by the item's label.
#include "platform/wx/wx_internal.h"

#include "platform/ui/bars.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/menu.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace wxui::detail {

namespace {

constexpr int kFirstNativeId = 20000;
constexpr int kEndNativeIds = 0x7fff;

struct NativeItem {
    HMENU menu = 0;  // the ui menu holding the item
    UINT id = 0;
};

struct FrameMenus {
    HWND hwnd = 0;
    HMENU shown = 0;
    std::map<int, NativeItem> items;    // native id -> ui item
    std::map<wxMenu*, HMENU> popups;    // native popup -> ui popup
    std::map<wxMenu*, int> popupIndex;  // position in the menu bar or parent popup
    int nextId = kFirstNativeId;
    int openCount = 0;
    bool dirty = false;
    bool rebuildDue = false;         // a rebuild of the bar waits for the program's current work to end
    std::set<wxMenu*> openedOnShow;  // popups whose opening was taken when the toolkit showed them
};

// A menu item's native id: the ids go round, skipping those still naming an item, so a program that
// makes its menus afresh for hours never runs out of them.
int takeNativeId(FrameMenus& fm) {
    return nextFreeMenuId(fm.nextId, kFirstNativeId, kEndNativeIds, [&fm](int id) { return fm.items.count(id) != 0; });
}

std::map<HWND, FrameMenus>& menus() {
    static std::map<HWND, FrameMenus> m;
    return m;
}

std::string textOf(HMENU menu, int pos) {
    char buf[1024];
    GetMenuString(menu, static_cast<UINT>(pos), buf, sizeof buf, MF_BYPOSITION);
    return buf;
}

// The label as the toolkit shows it: the mnemonic stays ('&' means the same there), the tab part
// goes.
wxString labelOf(const std::string& text) {
    const std::size_t tab = text.find('\t');
    return toWx(tab == std::string::npos ? text : text.substr(0, tab));
}

// Shows the shortcut key written after the tab of a ui item's text beside the native item, without
// binding it (the ui layer's accelerator tables translate the key).
void showShortcut(wxMenuItem* item, const std::string& text) {
    GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
    if (!widget || !GTK_IS_BIN(widget)) return;
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
    if (!label || !GTK_IS_ACCEL_LABEL(label)) return;
    const std::size_t tab = text.find('\t');
    guint key = 0;
    GdkModifierType mods = static_cast<GdkModifierType>(0);
    if (tab != std::string::npos) {
        const std::string name = gtkAcceleratorName(text.substr(tab + 1));
        if (!name.empty()) gtk_accelerator_parse(name.c_str(), &key, &mods);
    }
    if (!key) mods = static_cast<GdkModifierType>(0);
    // The same key again leaves the label alone: setting it measures the menu anew.
    guint shownKey = 0;
    GdkModifierType shownMods = static_cast<GdkModifierType>(0);
    gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &shownKey, &shownMods);
    if (shownKey == key && shownMods == mods) return;
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), key, mods);
}

// The desktop neither highlights a greyed item nor reports the pointer over it, so its prompt
// never reaches the status line: a greyed item carries its prompt (with the reason it is greyed,
// where the prompt names one) as its tooltip; an item that can be chosen has none.
void showGreyedPrompt(wxMenuItem* item, UINT command, bool enabled) {
    GtkWidget* widget = item ? item->GetMenuItem() : nullptr;
    if (!widget) return;
    std::string prompt;
    if (!enabled) {
        if (const std::string* s = ui::findString(0, command)) prompt = s->substr(0, s->find('\n'));
    }
    // An item greyed before and chosen now loses the text too, not only its showing.
    gtk_widget_set_tooltip_text(widget, prompt.empty() ? nullptr : static_cast<const char*>(toWx(prompt).utf8_str()));
}

void watchShow(HWND hwnd, wxMenu* native);

void fill(FrameMenus& fm, wxMenu* native, HMENU menu) {
    fm.popups[native] = menu;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            native->AppendSeparator();
            continue;
        }
        if (state & MF_POPUP) {
            auto* sub = new wxMenu;
            watchShow(fm.hwnd, sub);
            fill(fm, sub, GetSubMenu(menu, i));
            fm.popupIndex[sub] = i;
            wxMenuItem* it = native->AppendSubMenu(sub, labelOf(textOf(menu, i)));
            it->Enable(!(state & (MF_GRAYED | MF_DISABLED)));
            continue;
        }
        const int nid = takeNativeId(fm);
        fm.items[nid] = NativeItem{menu, GetMenuItemID(menu, i)};
        const std::string text = textOf(menu, i);
        wxMenuItem* it =
            native->Append(nid, labelOf(text), wxString(), (state & MF_CHECKED) ? wxITEM_CHECK : wxITEM_NORMAL);
        showShortcut(it, text);
        if (state & MF_CHECKED) it->Check(true);
        it->Enable(!(state & (MF_GRAYED | MF_DISABLED)));
        showGreyedPrompt(it, GetMenuItemID(menu, i), it->IsEnabled());
    }
}

// The toolkit measured an open menu before its items changed: it is measured and placed again,
// so that it shows whole rather than cut short with scroll arrows.
void remeasure(wxMenu* native) {
    if (native->m_menu && GTK_IS_MENU(native->m_menu) && gtk_widget_get_visible(native->m_menu)) {
        gtk_widget_queue_resize(native->m_menu);
        gtk_menu_reposition(GTK_MENU(native->m_menu));
    }
}

// Brings the items of an open native popup up to the ui popup (after WM_INITMENUPOPUP).
void sync(FrameMenus& fm, wxMenu* native, HMENU menu) {
    const int n = GetMenuItemCount(menu);
    if (static_cast<int>(native->GetMenuItemCount()) != n) {
        // Items were added or removed (the Window menu's list, the recent files): build afresh.
        while (native->GetMenuItemCount() > 0) {
            wxMenuItem* gone = native->FindItemByPosition(0);
            if (!gone->IsSubMenu() && !gone->IsSeparator()) fm.items.erase(gone->GetId());
            native->Destroy(gone);
        }
        fill(fm, native, menu);
        remeasure(native);
        return;
    }
    for (int i = 0; i < n; ++i) {
        wxMenuItem* it = native->FindItemByPosition(static_cast<std::size_t>(i));
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (!it || (state & MF_SEPARATOR)) continue;
        const std::string text = textOf(menu, i);
        const wxString label = labelOf(text);
        const bool wantCheck = (state & MF_CHECKED) != 0;
        if (!(state & MF_POPUP) && wantCheck && !it->IsCheckable()) {
            // Only a check item shows a check mark: replace the item in place.
            const int nid = it->GetId();
            native->Destroy(it);
            it = native->Insert(static_cast<std::size_t>(i), nid, label, wxString(), wxITEM_CHECK);
            showShortcut(it, text);
        }
        if (it->GetItemLabel() != label) {
            it->SetItemLabel(label);
            if (!(state & MF_POPUP)) showShortcut(it, text);
        }
        if (it->IsCheckable() && it->IsChecked() != wantCheck) it->Check(wantCheck);
        const bool enabled = !(state & (MF_GRAYED | MF_DISABLED));
        if (it->IsEnabled() != enabled) it->Enable(enabled);
        if (!(state & MF_POPUP)) {
            fm.items[it->GetId()] = NativeItem{menu, GetMenuItemID(menu, i)};
            showGreyedPrompt(it, GetMenuItemID(menu, i), enabled);
        }
    }
    remeasure(native);
}

// Whether the native popup still has the ui popup's shape: the same items in the same places, each
// of the same kind (separator, submenu, check item or plain item, as `fill` makes them), down
// through the submenus. Only then can its items be brought up to the ui items where they stand.
bool sameShape(wxMenu* native, HMENU menu) {
    const int n = GetMenuItemCount(menu);
    if (static_cast<int>(native->GetMenuItemCount()) != n) return false;
    for (int i = 0; i < n; ++i) {
        const wxMenuItem* it = native->FindItemByPosition(static_cast<std::size_t>(i));
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (!it || it->IsSeparator() != ((state & MF_SEPARATOR) != 0)) return false;
        if (state & MF_SEPARATOR) continue;
        if (state & MF_POPUP) {
            if (!it->IsSubMenu() || !sameShape(it->GetSubMenu(), GetSubMenu(menu, i))) return false;
            continue;
        }
        if (it->IsSubMenu() || it->IsCheckable() != ((state & MF_CHECKED) != 0)) return false;
    }
    return true;
}

// Brings a native popup of `sameShape` up to its ui popup as `fill` would have made it: labels,
// shortcut keys, greying, the prompts of greyed items and the ui items the native ids name.
void refill(FrameMenus& fm, wxMenu* native, HMENU menu) {
    fm.popups[native] = menu;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) continue;
        wxMenuItem* it = native->FindItemByPosition(static_cast<std::size_t>(i));
        const std::string text = textOf(menu, i);
        const wxString label = labelOf(text);
        if (it->GetItemLabel() != label) it->SetItemLabel(label);
        const bool enabled = !(state & (MF_GRAYED | MF_DISABLED));
        if (it->IsEnabled() != enabled) it->Enable(enabled);
        if (state & MF_POPUP) {
            fm.popupIndex[it->GetSubMenu()] = i;
            refill(fm, it->GetSubMenu(), GetSubMenu(menu, i));
            continue;
        }
        showShortcut(it, text);
        // The toolkit turns a check item's mark over itself when the item is chosen.
        if (it->IsCheckable() && !it->IsChecked()) it->Check(true);
        fm.items[it->GetId()] = NativeItem{menu, GetMenuItemID(menu, i)};
        showGreyedPrompt(it, GetMenuItemID(menu, i), enabled);
    }
}

// A new ui item at a place of the shown bar, or one taken away, needs the bar made afresh; so do
// the program's additions to the system menu (they follow the last menu's items). Anything else
// (an item renamed, as Undo and Redo are after each step, greyed or let be chosen again) is
// brought up to date on the native items where they stand: making the whole bar again for it is
// most of the time of a small command. True when the bar was brought up to date so.
bool refreshInPlace(FrameMenus& fm, wxFrame* frame, HMENU bar) {
    wxMenuBar* nb = frame->GetMenuBar();
    if (!nb || !bar || fm.shown != bar) return false;
    if (const HMENU sys = ui::existingSystemMenu(fm.hwnd)) {
        const int n = GetMenuItemCount(sys);
        for (int i = 0; i < n; ++i) {
            const UINT state = GetMenuState(sys, static_cast<UINT>(i), MF_BYPOSITION);
            if (!(state & (MF_SEPARATOR | MF_POPUP)) && GetMenuItemID(sys, i) < 0xF000) return false;
        }
    }
    const int n = GetMenuItemCount(bar);
    std::size_t menus = 0;
    for (int i = 0; i < n; ++i) {
        if (!(GetMenuState(bar, static_cast<UINT>(i), MF_BYPOSITION) & MF_POPUP)) continue;
        if (menus >= nb->GetMenuCount() || !sameShape(nb->GetMenu(menus), GetSubMenu(bar, i))) return false;
        ++menus;
    }
    if (menus != nb->GetMenuCount()) return false;
    menus = 0;
    for (int i = 0; i < n; ++i) {
        if (!(GetMenuState(bar, static_cast<UINT>(i), MF_BYPOSITION) & MF_POPUP)) continue;
        wxMenu* sub = nb->GetMenu(menus);
        const wxString label = labelOf(textOf(bar, i));
        if (nb->GetMenuLabel(menus) != label) nb->SetMenuLabel(menus, label);
        fm.popupIndex[sub] = i;
        refill(fm, sub, GetSubMenu(bar, i));
        ++menus;
    }
    return true;
}

// The items a program added to the window's system menu (ids below the system's own), as a native
// popup whose choices come back as WM_SYSCOMMAND; null when there are none.
wxMenu* systemAdditions(FrameMenus& fm, HWND hwnd) {
    const HMENU sys = ui::existingSystemMenu(hwnd);
    if (!sys) return nullptr;
    wxMenu* out = nullptr;
    bool separatorDue = false;
    const int n = GetMenuItemCount(sys);
    for (int i = 0; i < n; ++i) {
        const UINT state = GetMenuState(sys, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            separatorDue = out != nullptr;
            continue;
        }
        const UINT id = GetMenuItemID(sys, i);
        if (state & MF_POPUP || id >= 0xF000) continue;
        if (!out) out = new wxMenu;
        if (separatorDue) out->AppendSeparator();
        separatorDue = false;
        const int nid = takeNativeId(fm);
        fm.items[nid] = NativeItem{sys, id};
        wxMenuItem* it = out->Append(nid, labelOf(textOf(sys, i)));
        it->Enable(!(state & (MF_GRAYED | MF_DISABLED)));
    }
    return out;
}

void rebuild(HWND hwnd) {
    wxFrame* frame = nativeFrame(hwnd);
    if (!frame) return;
    FrameMenus& fm = menus()[hwnd];
    fm.hwnd = hwnd;
    if (fm.openCount > 0) {
        fm.dirty = true;  // never while the user has a menu open
        return;
    }
    fm.dirty = false;
    const HMENU bar = GetMenu(hwnd);
    if (refreshInPlace(fm, frame, bar)) return;
    fm.items.clear();
    fm.popups.clear();
    fm.popupIndex.clear();
    fm.openedOnShow.clear();
    fm.shown = bar;
    wxMenu* extra = systemAdditions(fm, hwnd);
    if (!bar && extra) {
        // A window without a menu bar (a dialog) shows its system-menu additions in a menu bar
        // of one menu named after it: the desktop has no system menu to put them in.
        auto* nb = new wxMenuBar;
        char title[256] = {};
        GetWindowText(hwnd, title, sizeof title);
        nb->Append(extra, toWx(title[0] ? title : "&Window"));
        const wxSize client = frame->GetClientSize();
        wxMenuBar* old = frame->GetMenuBar();
        frame->SetMenuBar(nb);
        delete old;
        frame->SetClientSize(client);
        return;
    }
    if (!bar) {
        if (wxMenuBar* old = frame->GetMenuBar()) {
            frame->SetMenuBar(nullptr);
            delete old;
        }
        return;
    }
    auto* nb = new wxMenuBar;
    const int n = GetMenuItemCount(bar);
    for (int i = 0; i < n; ++i) {
        const UINT state = GetMenuState(bar, static_cast<UINT>(i), MF_BYPOSITION);
        if (!(state & MF_POPUP)) continue;  // commands directly on the bar are not offered natively
        auto* sub = new wxMenu;
        watchShow(hwnd, sub);
        fill(fm, sub, GetSubMenu(bar, i));
        fm.popupIndex[sub] = i;
        nb->Append(sub, labelOf(textOf(bar, i)));
    }
    if (extra) {
        // With a menu bar, the additions follow the last menu's items.
        if (nb->GetMenuCount() > 0) {
            wxMenu* last = nb->GetMenu(nb->GetMenuCount() - 1);
            last->AppendSeparator();
            while (extra->GetMenuItemCount() > 0) last->Append(extra->Remove(extra->FindItemByPosition(0)));
            delete extra;
        } else {
            nb->Append(extra, wxT("&Window"));
        }
    }
    const wxSize client = frame->GetClientSize();
    wxMenuBar* old = frame->GetMenuBar();
    frame->SetMenuBar(nb);
    delete old;
    frame->SetClientSize(client);  // the ui window keeps its client area
}

// A popup of the frame's menus opens: the menu loop begins with the first, the program's update
// handlers run and the native items follow the ui items.
void openPopup(HWND hwnd, wxMenu* native) {
    auto it = menus().find(hwnd);
    if (it == menus().end()) return;
    FrameMenus& fm = it->second;
    auto p = fm.popups.find(native);
    if (p == fm.popups.end()) return;
    if (fm.openCount++ == 0) ui::beginMenuLoop(hwnd);
    ui::initMenuPopup(hwnd, p->second, fm.popupIndex.count(native) ? fm.popupIndex[native] : 0);
    if (IsWindow(hwnd)) sync(fm, native, p->second);
}

// The toolkit measures and places a menu as it drops it down, before it maps it (which is when it
// reports the menu open), and keeps that size for as long as the menu stays open: items the update
// handlers added only then (the recent files, the Window menu's windows) found it too short, cut
// with scroll arrows. The menu's "show" comes first in the dropping down, so the opening is taken
// there; the report of the map then only confirms it. The toolkit also shows menus when it builds
// them, which is no opening.
//
// Whether the toolkit is dropping this menu down: the item it hangs from is the one selected in
// its menu bar or parent menu, and the menu's window is not on the screen yet.
bool droppingDown(GtkWidget* menu) {
    GtkWidget* top = gtk_widget_get_toplevel(menu);
    if (!top || top == menu || !GTK_IS_WINDOW(top) || gtk_widget_get_visible(top)) return false;
    GtkWidget* item = gtk_menu_get_attach_widget(GTK_MENU(menu));
    GtkWidget* shell = item ? gtk_widget_get_parent(item) : nullptr;
    return shell && GTK_IS_MENU_SHELL(shell) && gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(shell)) == item;
}

struct ShowWatch {
    HWND hwnd;
    wxMenu* native;
};

void onPopupShow(GtkWidget* widget, gpointer data) {
    const auto* w = static_cast<const ShowWatch*>(data);
    if (!droppingDown(widget)) return;
    auto it = menus().find(w->hwnd);
    if (it == menus().end() || !it->second.popups.count(w->native)) return;
    it->second.openedOnShow.insert(w->native);
    openPopup(w->hwnd, w->native);
}

void watchShow(HWND hwnd, wxMenu* native) {
    GtkWidget* widget = native ? native->m_menu : nullptr;
    if (!widget || !GTK_IS_MENU(widget)) return;
    g_signal_connect_data(
        widget, "show", G_CALLBACK(onPopupShow), new ShowWatch{hwnd, native},
        [](gpointer data, GClosure*) { delete static_cast<ShowWatch*>(data); }, GConnectFlags(0));
}

HWND ownerOfFrame(wxFrame* frame) {
    for (auto& [h, fm] : menus()) {
        if (nativeFrame(h) == frame) return h;
    }
    return 0;
}

void bindMenuEvents(HWND hwnd, wxFrame* frame) {
    frame->Bind(wxEVT_MENU_OPEN, [hwnd](wxMenuEvent& e) {
        e.Skip();
        auto it = menus().find(hwnd);
        if (it == menus().end() || !e.GetMenu()) return;
        if (it->second.openedOnShow.erase(e.GetMenu())) return;
        openPopup(hwnd, e.GetMenu());
    });
    frame->Bind(wxEVT_MENU_CLOSE, [hwnd](wxMenuEvent& e) {
        e.Skip();
        auto it = menus().find(hwnd);
        if (it == menus().end()) return;
        it->second.openedOnShow.erase(e.GetMenu());
        if (it->second.openCount == 0) return;
        if (--it->second.openCount == 0) {
            queueAction([hwnd] {
                if (!IsWindow(hwnd)) return;
                ui::endMenuLoop(hwnd);
                if (auto m = menus().find(hwnd);
                    m != menus().end() && (m->second.dirty || m->second.shown != GetMenu(hwnd)))
                    rebuild(hwnd);
            });
        }
    });
    frame->Bind(wxEVT_MENU_HIGHLIGHT, [hwnd](wxMenuEvent& e) {
        auto it = menus().find(hwnd);
        if (it == menus().end()) return;
        auto item = it->second.items.find(e.GetMenuId());
        if (item == it->second.items.end()) return;
        const NativeItem ni = item->second;
        queueAction([hwnd, ni] {
            if (IsWindow(hwnd)) ui::menuItemSelected(hwnd, ni.menu, ni.id, GetMenuState(ni.menu, ni.id, MF_BYCOMMAND));
        });
    });
    frame->Bind(wxEVT_MENU, [hwnd](wxCommandEvent& e) {
        auto it = menus().find(hwnd);
        if (it == menus().end()) {
            e.Skip();
            return;
        }
        auto item = it->second.items.find(e.GetId());
        if (item == it->second.items.end()) {
            e.Skip();
            return;
        }
        const NativeItem ni = item->second;
        queueAction([hwnd, ni] {
            if (IsWindow(hwnd) && IsWindowEnabled(hwnd)) ui::menuCommandChosen(hwnd, ni.menu, ni.id);
        });
    });
}

// Files dropped from the desktop become WM_DROPFILES of the window that accepts them.
class FileDrop : public wxFileDropTarget {
public:
    explicit FileDrop(HWND hwnd) : hwnd_(hwnd) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override {
        std::vector<std::string> paths;
        for (const wxString& n : names) paths.emplace_back(static_cast<const char*>(n.fn_str()));
        const HWND h = hwnd_;
        queueAction([h, paths, x, y] {
            if (IsWindow(h) && IsWindowEnabled(h)) ui::dropFiles(h, paths, POINT{x, y});
        });
        return true;
    }

private:
    HWND hwnd_;
};

std::set<HWND>& dropTargets() {
    static std::set<HWND> s;
    return s;
}

wxDataFormat privateFormat(const std::string& name) {
    std::string id = "application/x-kelbor-";
    for (char c : name) id += (std::isalnum(static_cast<unsigned char>(c)) ? c : '-');
    return wxDataFormat(wxString::FromUTF8(id));
}

}  // namespace

int nextFreeMenuId(int& next, int first, int last, const std::function<bool(int)>& inUse) {
    if (next < first || next >= last) next = first;
    for (int tries = last - first; tries > 0; --tries) {
        const int id = next;
        next = id + 1 < last ? id + 1 : first;
        if (!inUse(id)) return id;
    }
    return first;
}

void frameMade(HWND hwnd) {
    wxFrame* frame = nativeFrame(hwnd);
    if (!frame) return;
    if (!menus().count(hwnd)) {
        menus()[hwnd];
        bindMenuEvents(hwnd, frame);
        rebuild(hwnd);
    }
    const bool accept = (GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
    wxWindow* canvas = nativeCanvas(hwnd);
    if (canvas && accept && !dropTargets().count(hwnd)) {
        canvas->SetDropTarget(new FileDrop(hwnd));
        dropTargets().insert(hwnd);
    } else if (canvas && !accept && dropTargets().count(hwnd)) {
        canvas->SetDropTarget(nullptr);
        dropTargets().erase(hwnd);
    }
}

namespace {
GtkWidget* findMenuBar(GtkWidget* widget) {
    if (GTK_IS_MENU_BAR(widget)) return gtk_widget_get_mapped(widget) ? widget : nullptr;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = findMenuBar(static_cast<GtkWidget*>(c->data));
    g_list_free(children);
    return found;
}
}  // namespace

std::string nativeOpenMenus(HWND hwnd) {
    auto it = menus().find(hwnd);
    if (it == menus().end()) return std::string();
    std::string out;
    for (const auto& [native, menu] : it->second.popups) {
        GtkWidget* widget = native->m_menu;
        if (!widget || !gtk_widget_get_mapped(widget)) continue;
        int least = 0, natural = 0;
        gtk_widget_get_preferred_height(widget, &least, &natural);
        out += std::to_string(native->GetMenuItemCount()) + " " +
               std::to_string(gtk_widget_get_allocated_height(widget)) + " " + std::to_string(natural) + "\n";
    }
    return out;
}

std::string nativeMenuItemTip(HWND hwnd, UINT command) {
    wxFrame* frame = nativeFrame(hwnd);
    auto it = menus().find(hwnd);
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    if (!bar || it == menus().end()) return std::string();
    for (const auto& [nid, item] : it->second.items) {
        if (item.id != command) continue;
        wxMenuItem* native = bar->FindItem(nid);
        GtkWidget* widget = native ? native->GetMenuItem() : nullptr;
        gchar* tip = widget ? gtk_widget_get_tooltip_text(widget) : nullptr;
        const std::string text = tip ? fromWx(wxString::FromUTF8(tip)) : std::string();
        g_free(tip);
        return text;
    }
    return std::string();
}

std::string nativeMenuItemShown(HWND hwnd, UINT command) {
    wxFrame* frame = nativeFrame(hwnd);
    auto it = menus().find(hwnd);
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    if (!bar || it == menus().end()) return std::string();
    for (const auto& [nid, item] : it->second.items) {
        if (item.id != command) continue;
        wxMenuItem* native = bar->FindItem(nid);
        if (!native) continue;
        std::string text = std::string(native->IsEnabled() ? "on " : "off ") + fromWx(native->GetItemLabel());
        GtkWidget* widget = native->GetMenuItem();
        GtkWidget* label = widget && GTK_IS_BIN(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
        if (label && GTK_IS_ACCEL_LABEL(label)) {
            guint key = 0;
            GdkModifierType mods = static_cast<GdkModifierType>(0);
            gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &key, &mods);
            if (key) {
                gchar* shown = gtk_accelerator_get_label(key, mods);
                text += "\t" + std::string(shown ? shown : "");
                g_free(shown);
            }
        }
        return text;
    }
    return std::string();
}

bool openMenuBarByKey(HWND hwnd) {
    wxFrame* frame = nativeFrame(hwnd);
    GtkWidget* bar = frame && frame->m_widget ? findMenuBar(frame->m_widget) : nullptr;
    if (!bar) return false;
    GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
    GtkWidget* first = items ? static_cast<GtkWidget*>(items->data) : nullptr;
    g_list_free(items);
    // The mnemonic's activation of the first item opens its menu in keyboard mode, as Alt with
    // its letter does.
    return first && gtk_widget_mnemonic_activate(first, FALSE);
}

void menuChanged(HWND hwnd) {
    HWND top = hwnd;
    if (!nativeFrame(top)) return;
    auto it = menus().find(top);
    if (it == menus().end()) {
        frameMade(top);
        return;
    }
    // Item changes made by the update handlers of an open popup are taken by its sync.
    if (it->second.openCount > 0) {
        it->second.dirty = it->second.dirty || it->second.shown != GetMenu(top);
        return;
    }
    // Another menu bar shows at once. The items of the one shown change in bursts (an update pass
    // greys or names one item after another, each a change of its own), and the native bar is
    // built afresh for a change: a burst is shown in one go once the program's current work is
    // done. A popup opened before then brings its items up to date itself as it opens.
    if (it->second.shown != GetMenu(top) || !wxTheApp) {
        rebuild(top);
        return;
    }
    it->second.dirty = true;
    if (it->second.rebuildDue) return;
    it->second.rebuildDue = true;
    wxTheApp->CallAfter([top] {
        auto due = menus().find(top);
        if (due == menus().end()) return;
        due->second.rebuildDue = false;
        if (due->second.dirty && IsWindow(top)) rebuild(top);
    });
}

void frameForgotten(HWND hwnd) {
    menus().erase(hwnd);
    dropTargets().erase(hwnd);
}

std::string gtkAcceleratorName(const std::string& shown) {
    static const std::map<std::string, std::string> names = {
        {"del", "Delete"},   {"delete", "Delete"},  {"ins", "Insert"},     {"insert", "Insert"},
        {"enter", "Return"}, {"return", "Return"},  {"esc", "Escape"},     {"escape", "Escape"},
        {"space", "space"},  {"tab", "Tab"},        {"bksp", "BackSpace"}, {"backspace", "BackSpace"},
        {"pgup", "Page_Up"}, {"pageup", "Page_Up"}, {"pgdn", "Page_Down"}, {"pagedown", "Page_Down"},
        {"home", "Home"},    {"end", "End"},        {"left", "Left"},      {"right", "Right"},
        {"up", "Up"},        {"down", "Down"},      {"+", "plus"},         {"-", "minus"},
    };
    std::string out;
    std::string rest = shown;
    while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    // Modifiers first ("Ctrl+Shift+S"); the last part is the key, which may itself be "+".
    for (;;) {
        const std::size_t plus = rest.find('+', 1);
        if (plus == std::string::npos) break;
        std::string mod = rest.substr(0, plus);
        for (char& c : mod) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (mod == "ctrl" || mod == "control") out += "<Control>";
        else if (mod == "shift") out += "<Shift>";
        else if (mod == "alt") out += "<Alt>";
        else return std::string();
        rest.erase(0, plus + 1);
    }
    if (rest.empty()) return std::string();
    std::string lower = rest;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const auto it = names.find(lower); it != names.end()) return out + it->second;
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) return out + lower;
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f' &&
        std::all_of(lower.begin() + 1, lower.end(),
                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        const int n = std::stoi(lower.substr(1));
        if (n >= 1 && n <= 24) return out + "F" + std::to_string(n);
    }
    return std::string();
}

UINT trackPopupMenu(HWND owner, HMENU menu, int x, int y) {
    HWND top = owner;
    while (top && (GetWindowLongPtr(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
    wxFrame* frame = nativeFrame(top);
    wxWindow* canvas = nativeCanvas(top);
    if (!frame || !canvas) return 0;
    FrameMenus fm;
    wxMenu native;
    fill(fm, &native, menu);
    const wxPoint at = canvas->ScreenToClient(wxPoint(x, y));
    const int chosen = canvas->GetPopupMenuSelectionFromUser(native, at);
    auto it = fm.items.find(chosen);
    return it == fm.items.end() ? 0 : it->second.id;
}

void clipboardWrite(const std::vector<ui::ClipboardItem>& formats) {
    if (!wxTheClipboard->Open()) return;
    auto* all = new wxDataObjectComposite;
    bool any = false;
    for (const ui::ClipboardItem& item : formats) {
        if (item.format == CF_TEXT) {
            std::string text(item.bytes.begin(), item.bytes.end());
            if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
            std::string lf;
            for (std::size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
                lf += text[i];
            }
            all->Add(new wxTextDataObject(toWx(lf)), true);
            any = true;
        } else if (item.format == CF_DIB) {
            int w = 0, h = 0;
            std::vector<std::uint32_t> px;
            if (!ui::pixelsFromDib(item.bytes, w, h, px)) continue;
            // The desktop takes pictures as PNG: the toolkit converts with its PNG handler, which
            // it does not register by itself.
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
            wxImage img(w, h, false);
            unsigned char* d = img.GetData();
            for (std::uint32_t p : px) {
                *d++ = static_cast<unsigned char>(p >> 16);
                *d++ = static_cast<unsigned char>(p >> 8);
                *d++ = static_cast<unsigned char>(p);
            }
            all->Add(new wxBitmapDataObject(wxBitmap(img)));
            any = true;
        } else if (!item.name.empty()) {
            auto* custom = new wxCustomDataObject(privateFormat(item.name));
            custom->SetData(item.bytes.size(), item.bytes.data());
            all->Add(custom);
            any = true;
        }
    }
    if (any) {
        wxTheClipboard->SetData(all);
    } else {
        delete all;
        wxTheClipboard->Clear();
    }
    wxTheClipboard->Close();
}

std::vector<ui::ClipboardItem> clipboardRead() {
    std::vector<ui::ClipboardItem> out;
    if (!wxTheClipboard->Open()) return out;
    for (const std::string& name : ui::registeredClipboardFormats()) {
        const wxDataFormat f = privateFormat(name);
        if (!wxTheClipboard->IsSupported(f)) continue;
        wxCustomDataObject data(f);
        if (!wxTheClipboard->GetData(data)) continue;
        ui::ClipboardItem item;
        item.name = name;
        const auto* b = static_cast<const unsigned char*>(data.GetData());
        item.bytes.assign(b, b + data.GetSize());
        out.push_back(std::move(item));
    }
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject text;
        if (wxTheClipboard->GetData(text)) {
            ui::ClipboardItem item;
            item.format = CF_TEXT;
            for (char c : fromWx(text.GetText())) {
                if (c == '\n') item.bytes.push_back('\r');
                item.bytes.push_back(static_cast<unsigned char>(c));
            }
            item.bytes.push_back(0);
            out.push_back(std::move(item));
        }
    }
    if (wxTheClipboard->IsSupported(wxDF_BITMAP)) {
        wxBitmapDataObject bmp;
        if (wxTheClipboard->GetData(bmp) && bmp.GetBitmap().IsOk()) {
            const wxImage img = bmp.GetBitmap().ConvertToImage();
            std::vector<std::uint32_t> px(static_cast<std::size_t>(img.GetWidth()) *
                                          static_cast<std::size_t>(img.GetHeight()));
            const unsigned char* d = img.GetData();
            for (auto& p : px) {
                p = (static_cast<std::uint32_t>(d[0]) << 16) | (static_cast<std::uint32_t>(d[1]) << 8) | d[2];
                d += 3;
            }
            ui::ClipboardItem item;
            item.format = CF_DIB;
            item.bytes = ui::dibFromPixels(img.GetWidth(), img.GetHeight(), px);
            out.push_back(std::move(item));
        }
    }
    wxTheClipboard->Close();
    return out;
}

bool clipboardHas(UINT format, const std::string& name) {
    if (!wxTheClipboard->Open()) return false;
    bool has = false;
    if (!name.empty()) has = wxTheClipboard->IsSupported(privateFormat(name));
    else if (format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT)
        has = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT);
    else if (format == CF_DIB || format == CF_BITMAP) has = wxTheClipboard->IsSupported(wxDF_BITMAP);
    wxTheClipboard->Close();
    return has;
}

std::string toolTipAt(HWND bar, int x, int y) {
    if (!ui::isToolBar(bar)) return std::string();
    const int i = ui::toolButtonAt(bar, POINT{x, y});
    if (i < 0) return std::string();
    const std::vector<ui::ToolButton> buttons = ui::toolButtons(bar);
    if (static_cast<std::size_t>(i) >= buttons.size() || (buttons[static_cast<std::size_t>(i)].style & TBSTYLE_SEP))
        return std::string();
    return ui::toolTipText(bar, buttons[static_cast<std::size_t>(i)].id);
}

}  // namespace wxui::detail
