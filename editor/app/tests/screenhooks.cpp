// The on-screen tests' hooks in the program's test build (screenhooks.h).
#include "editor/app/tests/screenhooks.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/app/draftwell.h"
#include "editor/app/mainframe.h"
#include "platform/ui/bars.h"
#include "editor/commandframe/designmessages.h"
#include "editor/designview/designsave.h"
#include "editor/designview/readonlyview.h"
#include "editor/designview/draw/recentparts.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/foundation/gui/vlist.h"
#include "editor/model/editcommand.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/schgraph.h"
#include "platform/wx/presentation.h"
#include "editor/model/textbox.h"
#include "editor/model/symitems.h"
#include "editor/model/blocksym.h"
#include "editor/netlist/netlistwalk.h"
#include "editor/netlist/partrecords.h"
#include "editor/netlist/schematicaccess.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "editor/libraries/symlib.h"
#include "editor/model/pindef.h"
#include "editor/symbols/symstate.h"

#include "platform/wx/presentation.h"

namespace {
std::string testDir;
std::string lastLogged;
void testLog(const std::string& line) {
    if (line == lastLogged) return;
    lastLogged = line;
    if (std::FILE* f = std::fopen((testDir + "/log.txt").c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}
void pageDrawn(readOnlyPageView* view) {
    testLog("page " + std::to_string(view->pageNumber()) + " of " +
            (view->document() ? view->document()->title() : ""));
}
// A request of the on-screen tests: true (and the request file gone) when "<dir>/<name>" is there.
bool takeRequest(const char* name) {
    const std::string request = testDir + "/" + name;
    if (::access(request.c_str(), F_OK) != 0) return false;
    ::unlink(request.c_str());
    return true;
}
// A request holding command ids, one a line: true with the ids when it was there.
bool takeRequestIds(const char* name, std::vector<UINT>& ids) {
    const std::string request = testDir + "/" + name;
    std::FILE* in = std::fopen(request.c_str(), "r");
    if (!in) return false;
    unsigned id = 0;
    while (std::fscanf(in, "%u", &id) == 1) ids.push_back(id);
    std::fclose(in);
    ::unlink(request.c_str());
    return true;
}
// "<dir>/titles.request": the captions of the design windows are logged ("frame <caption>").
void logFrameTitles() {
    if (!takeRequest("titles.request")) return;
    draftwell* app = draftwell::get();
    for (ui::ChildFrame* child : app && app->frame() ? app->frame()->children() : std::vector<ui::ChildFrame*>{}) {
        char text[512] = {};
        GetWindowText(child->hwnd(), text, sizeof text);
        testLog(std::string("frame ") + text);
    }
    testLog("frames end");
}
// "<dir>/holdchooser.request": each desktop file chooser shown from then on is held past its
// dialog's end, as a question it puts to the file system holds it ("choosers held"); "chooser let
// go <n>" as the n-th is let go (its dialog ended and nothing queued for it).
int choosersLetGo = 0;
void holdChoosers() {
    if (wxui::fileChoosersLetGo() > choosersLetGo) {
        choosersLetGo = wxui::fileChoosersLetGo();
        testLog("chooser let go " + std::to_string(choosersLetGo));
    }
    if (!takeRequest("holdchooser.request")) return;
    wxui::holdFileChoosers();
    testLog("choosers held");
}
// "<dir>/focus.request": the window with the keyboard focus, by class and control id ("focus <class>
// <id>", "focus none"), then "focus end": a test types into a field once the field has the keyboard.
void logFocus() {
    if (!takeRequest("focus.request")) return;
    const HWND focus = GetFocus();
    char name[64] = {};
    if (focus) GetClassName(focus, name, sizeof name);
    testLog(focus ? "focus " + std::string(name) + " " + std::to_string(GetDlgCtrlID(focus))
                  : std::string("focus none"));
    testLog("focus end");
}
// "<dir>/vlist.request": the long list of the active dialog (the first "TrowVList" in it) as the
// ui layer holds its inner list's bar ("vlist bar <pos> <min> <max> shown|hidden") and as the screen
// shows it ("vlist native <pos> <thumb> <range>", "vlist native none"), where the list shows on
// the screen ("vlist rect <left> <top> <right> <bottom>"), its first row ("vlist row <text>"), the
// number of entries it shows and of rows it holds ("vlist count <entries> <rows>") and its selected
// entry ("vlist selected <text>"), then "vlist end" ("vlist none" without such a list).
void logVList() {
    if (!takeRequest("vlist.request")) return;
    HWND found = 0;
    EnumChildWindows(
        GetActiveWindow(),
        [](HWND h, LPARAM out) -> BOOL {
            char name[32] = {};
            GetClassName(h, name, sizeof name);
            if (std::string(name) != "TrowVList") return TRUE;
            *reinterpret_cast<HWND*>(out) = h;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    const HWND inner = found ? GetDlgItem(found, 101) : 0;
    if (!inner) {
        testLog("vlist none");
        testLog("vlist end");
        return;
    }
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    GetScrollInfo(inner, SB_VERT, &si);
    const bool shown = (GetWindowLongPtr(inner, GWL_STYLE) & WS_VSCROLL) != 0;
    testLog("vlist bar " + std::to_string(si.nPos) + " " + std::to_string(si.nMin) + " " + std::to_string(si.nMax) +
            (shown ? " shown" : " hidden"));
    int position = 0, thumb = 0, range = 0;
    testLog(wxui::nativeVerticalBar(inner, position, thumb, range)
                ? "vlist native " + std::to_string(position) + " " + std::to_string(thumb) + " " + std::to_string(range)
                : std::string("vlist native none"));
    if (RECT r; wxui::screenRect(inner, r)) {
        testLog("vlist rect " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
                " " + std::to_string(r.bottom));
    }
    char row[256] = {};
    if (SendMessage(inner, LB_GETCOUNT, 0, 0) > 0) SendMessage(inner, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(row));
    testLog("vlist row " + std::string(row));
    testLog("vlist count " + std::to_string(SendMessage(found, vlmGetCount, 0, 0)) + " " +
            std::to_string(SendMessage(inner, LB_GETCOUNT, 0, 0)));
    char selected[256] = {};
    const LRESULT at = SendMessage(found, vlmGetCurSel, 0, 0);
    if (at >= 0) {
        vlistReq r;
        r.controlId = GetDlgCtrlID(found);
        r.dialog = GetParent(found);
        r.getText(static_cast<int>(at), selected, sizeof selected);
    }
    testLog("vlist selected " + std::string(selected));
    testLog("vlist end");
}
// "<dir>/field.request" (holding a control id): that control of the active window, where it shows on
// the screen ("field rect <left> <top> <right> <bottom>", a list box's row height "field rows
// <height>") and its text ("field <text>", "field none" without it), then "field end".
void logField() {
    std::vector<UINT> ids;
    if (!takeRequestIds("field.request", ids)) return;
    const HWND control = ids.empty() ? 0 : GetDlgItem(GetActiveWindow(), static_cast<int>(ids.front()));
    char text[256] = {};
    if (control) {
        GetWindowText(control, text, sizeof text);
        if (RECT r; wxui::screenRect(control, r))
            testLog("field rect " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                    std::to_string(r.right) + " " + std::to_string(r.bottom));
        char name[32] = {};
        GetClassName(control, name, sizeof name);
        if (std::string(name) == "ListBox")
            testLog("field rows " + std::to_string(SendMessage(control, LB_GETITEMHEIGHT, 0, 0)));
    }
    testLog(control ? "field " + std::string(text) : std::string("field none"));
    testLog("field end");
}
// "<dir>/button.request" (holding a command id): that command's button on the program's bars, where
// it shows on the screen ("button rect <left> <top> <right> <bottom>"), then "button end".
void logButton() {
    std::vector<UINT> ids;
    if (!takeRequestIds("button.request", ids)) return;
    CMainFrame* frame = draftwell::get() ? draftwell::get()->frame() : nullptr;
    for (int b = 0; frame && !ids.empty() && b < kBarCount; ++b) {
        const HWND bar = frame->bar(b);
        const std::vector<ui::ToolButton> buttons = bar ? ui::toolButtons(bar) : std::vector<ui::ToolButton>{};
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            RECT button{}, onScreen{};
            if (buttons[i].id != ids.front() || !ui::toolButtonRect(bar, static_cast<int>(i), button) ||
                !wxui::screenRect(bar, onScreen))
                continue;
            testLog("button rect " + std::to_string(onScreen.left + button.left) + " " +
                    std::to_string(onScreen.top + button.top) + " " + std::to_string(onScreen.left + button.right) +
                    " " + std::to_string(onScreen.top + button.bottom));
        }
    }
    testLog("button end");
}
// The menu of the bar holding the command's item, updated by the program as when it drops down;
// 0 when no menu of the bar holds it.
HMENU updatedMenuOf(draftwell* app, UINT command) {
    const HMENU bar = app && app->frame() ? app->frame()->currentMenu() : 0;
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
        const HMENU sub = GetSubMenu(bar, i);
        if (!sub || GetMenuState(sub, command, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
        app->frame()->updateMenu(sub);
        return sub;
    }
    return 0;
}
// "<dir>/menus.request" (command ids, one a line): each command's menu item, updated as when its
// menu drops down, is logged as read back from the menu ("menu <id> on|off checked|-").
void logMenuStates() {
    std::vector<UINT> ids;
    if (!takeRequestIds("menus.request", ids)) return;
    draftwell* app = draftwell::get();
    for (UINT c : ids) {
        if (const HMENU sub = updatedMenuOf(app, c)) {
            const UINT st = GetMenuState(sub, c, MF_BYCOMMAND);
            testLog("menu " + std::to_string(c) + ((st & MF_GRAYED) ? " off" : " on") +
                    ((st & MF_CHECKED) ? " checked" : " -"));
        }
    }
    testLog("menus end");
}
// "<dir>/menutips.request" (command ids, one a line): each command's menu item, updated as when its
// menu drops down, with the tooltip the desktop shows on it ("menutip <id> <tip>").
void logMenuTips() {
    std::vector<UINT> ids;
    if (!takeRequestIds("menutips.request", ids)) return;
    draftwell* app = draftwell::get();
    const HMENU bar = app && app->frame() ? app->frame()->currentMenu() : 0;
    std::vector<HMENU> popups;
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i)
        if (const HMENU sub = GetSubMenu(bar, i)) popups.push_back(sub);
    for (std::size_t i = 0; i < popups.size(); ++i)
        for (int j = 0; j < GetMenuItemCount(popups[i]); ++j)
            if (const HMENU sub = GetSubMenu(popups[i], j)) popups.push_back(sub);
    for (UINT c : ids) {
        for (HMENU sub : popups) {
            if (GetMenuState(sub, c, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
            app->frame()->updateMenu(sub);
            break;
        }
    }
    for (UINT c : ids) {
        UINT state = static_cast<UINT>(-1);
        for (HMENU sub : popups)
            if ((state = GetMenuState(sub, c, MF_BYCOMMAND)) != static_cast<UINT>(-1)) break;
        testLog("menustate " + std::to_string(c) + ((state & MF_GRAYED) ? " off" : " on"));
        testLog("menutip " + std::to_string(c) + " " + wxui::menuItemTip(app->frame()->hwnd(), c));
    }
    testLog("menutips end");
}
// "<dir>/nativemenus.request" (command ids, one a line): each command's menu item updated by the
// program as when its menu drops down, then read back from the menu bar as the desktop shows it
// ("nativemenu <id> <on|off> <label>\t<key>" and "nativetip <id> <its tooltip>", then "nativemenus
// end"). The bar takes the update once the hook is done: the caller asks again until it shows.
void logNativeMenus() {
    std::vector<UINT> ids;
    if (!takeRequestIds("nativemenus.request", ids)) return;
    draftwell* app = draftwell::get();
    for (UINT c : ids) {
        updatedMenuOf(app, c);
        const HWND frame = app && app->frame() ? app->frame()->hwnd() : 0;
        testLog("nativemenu " + std::to_string(c) + " " + (frame ? wxui::menuItemShown(frame, c) : std::string()));
        testLog("nativetip " + std::to_string(c) + " " + (frame ? wxui::menuItemTip(frame, c) : std::string()));
    }
    testLog("nativemenus end");
}
// "<dir>/openmenus.request": the menus open on the screen ("openmenu <items> <height shown> <height
// needed>", then "openmenus end").
void logOpenMenus() {
    if (!takeRequest("openmenus.request")) return;
    draftwell* app = draftwell::get();
    std::istringstream lines(app && app->frame() ? wxui::openMenus(app->frame()->hwnd()) : std::string());
    for (std::string l; std::getline(lines, l);) testLog("openmenu " + l);
    testLog("openmenus end");
}
// "<dir>/commands.request" (command ids, one a line): each command is run on the active window as
// its menu item runs it ("command <id>" logged after it, then "commands end").
void runCommands() {
    std::vector<UINT> ids;
    if (!takeRequestIds("commands.request", ids)) return;
    draftwell* app = draftwell::get();
    for (UINT c : ids) {
        if (app && app->frame()) app->frame()->routeCommand(c);
        testLog("command " + std::to_string(c));
    }
    testLog("commands end");
}
// "<dir>/page.request": the current editing window's page: each part pin where it shows on the
// screen ("pin <refdes> <n> <x> <y>"), where page points show ("at <x> <y> <screen x> <screen
// y>"), its text boxes ("textbox <x1> <y1> <x2> <y2> <text>"), the number of wires ("wires <n>") and their segments
// ("segment <x1> <y1> <x2> <y2>", page units), each block with its view and pins ("block <refdes>
// <view> <pin>..."), each view point ("viewpoint <node> <value> shown|hidden"), the number of items selected
// ("selected <n>"), the window's client area on the screen, then "page end".
// "<dir>/undo.request": the page's last edit step is taken back, as Edit > Undo does.
void logPage() {
    if (!takeRequest("page.request")) return;
    schWnd* w = schWnd::current();
    schState* st = w ? w->schematicEditState() : nullptr;
    if (!st || !st->pg) {
        testLog("page none");
        return;
    }
    w->device->beginDraw(1, nullptr, nullptr);
    pageItemListIter it(&st->pg->parts);
    for (schitem* item = it.first(); item; item = it.next()) {
        auto* p = static_cast<epart*>(item);
        const char* ref = p->attributes ? p->attributes->getValueById(ATTR_REFDES) : nullptr;
        for (int i = 0; i < p->pinCount; ++i) {
            point q = p->pins[i].at;
            w->device->logicalToDevice(&q);
            POINT s{q.x, q.y};
            ClientToScreen(w->window, &s);
            testLog("pin " + std::string(ref ? ref : "?") + " " + std::to_string(i) + " " + std::to_string(s.x) + " " +
                    std::to_string(s.y));
        }
    }
    w->device->endDraw(1, nullptr);
    // Where page points show on the screen (two points give the scale), and each text box with
    // its corners and its text (bytes outside printable ASCII as \xHH).
    for (const point at : {point{0, 0}, point{1000, 1000}}) {
        point q = at;
        w->device->logicalToDevice(&q);
        POINT s{q.x, q.y};
        ClientToScreen(w->window, &s);
        testLog("at " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(s.x) + " " +
                std::to_string(s.y));
    }
    pageItemListIter graphics(&st->pg->graphics);
    for (schitem* item = graphics.first(); item; item = graphics.next()) {
        auto* tb = dynamic_cast<textbox*>(static_cast<schGraph*>(item)->prim);
        if (!tb) continue;
        std::string shown;
        for (unsigned char c : tb->body) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += c >= 0x20 && c < 0x7F && c != '\\' ? std::string(1, static_cast<char>(c)) : std::string(hex);
        }
        testLog("textbox " + std::to_string(tb->corner1.x) + " " + std::to_string(tb->corner1.y) + " " +
                std::to_string(tb->corner2.x) + " " + std::to_string(tb->corner2.y) + " " + shown);
    }
    // Each block: its reference, its pins by name and its child design ("block <refdes> <view>
    // <pin>...", "-" without a view).
    pageItemListIter blocks(&st->pg->parts);
    for (schitem* item = blocks.first(); item; item = blocks.next()) {
        auto* b = dynamic_cast<block*>(item);
        if (!b || !b->privateSymbol()) continue;
        const char* ref = b->attributes ? b->attributes->getValueById(ATTR_REFDES) : nullptr;
        const char* view = b->privateSymbol()->viewValue("DEFAULT");
        std::string line = "block " + std::string(ref ? ref : "?") + " " + (view && *view ? view : "-");
        for (int i = 0; i < b->privateSymbol()->pins.count(); ++i)
            line += std::string(" ") + b->privateSymbol()->pins.pinAt(i)->getName();
        testLog(line);
    }
    testLog("wires " + std::to_string(st->pg->wires.count()));
    pageItemListIter wires(&st->pg->wires);
    for (schitem* item = wires.first(); item; item = wires.next()) {
        for (list2pNode* n = static_cast<copper*>(item)->segments.head; n; n = n->next) {
            auto* s = static_cast<segment*>(n->data);
            if (s->flags & ITEM_TRANSIENT) continue;
            testLog("segment " + std::to_string(s->anchor.x) + " " + std::to_string(s->anchor.y) + " " +
                    std::to_string(s->endPoint.x) + " " + std::to_string(s->endPoint.y));
        }
    }
    // Each view point with the net it found, the value it holds and whether the page draws that
    // value ("viewpoint <node> <value> shown|hidden", "-" for an empty one).
    pageItemListIter points(&st->pg->viewPoints);
    for (schitem* item = points.first(); item; item = points.next()) {
        auto* v = static_cast<setviewpt*>(item);
        const std::string node = v->getNodeName(), value = v->biasValue();
        attribute* shown = v->attributes ? v->attributes->findById(ATTR_BIASVALUE) : nullptr;
        testLog("viewpoint " + (node.empty() ? std::string("-") : node) + " " +
                (value.empty() ? std::string("-") : value) + (shown && shown->isDisplayed() ? " shown" : " hidden"));
    }
    testLog("selected " + std::to_string(st->first.count()));
    // The window's client area on the screen ("client <x> <y> <width> <height>").
    RECT client{};
    GetClientRect(w->window, &client);
    POINT corner{0, 0};
    ClientToScreen(w->window, &corner);
    testLog("client " + std::to_string(corner.x) + " " + std::to_string(corner.y) + " " +
            std::to_string(client.right - client.left) + " " + std::to_string(client.bottom - client.top));
    testLog("page end");
}
// "<dir>/save.request": the current window's design is saved under its own path, its undo history
// kept ("saved <status>").
void saveDesign() {
    if (!takeRequest("save.request")) return;
    schWnd* w = schWnd::current();
    schState* st = w ? w->schematicEditState() : nullptr;
    if (!st || !st->design) return;
    testLog("saved " + std::to_string(saveDesignFile(*st->design, nullptr, 0)));
}
// "<dir>/messages.request": the current window's design's own message list, a line each
// ("message <line>"), then "messages end".
void logMessages() {
    if (!takeRequest("messages.request")) return;
    schWnd* w = schWnd::current();
    schState* st = w ? w->schematicEditState() : nullptr;
    for (const std::string& line : designmessages::lines(st ? st->design : nullptr)) testLog("message " + line);
    testLog("messages end");
}
void undoPage() {
    if (!takeRequest("undo.request")) return;
    schWnd* w = schWnd::current();
    schState* st = w ? w->schematicEditState() : nullptr;
    if (!st || !st->pg) return;
    st->pg->undo();
    editCommand::commitFlagged(st->pg);
    w->refreshSelection();
    testLog("undone");
}
// "<dir>/netlist.request" (holding a design file's path): the file is read afresh and walked as
// the netlister walks a design; each part pin's net is logged as a number, one per net ("net
// <refdes> <pin> <n>"), then "netlist end".
void logNetlist() {
    const std::string request = testDir + "/netlist.request";
    if (::access(request.c_str(), F_OK) != 0) return;
    std::string path;
    std::getline(std::ifstream(request), path);
    ::unlink(request.c_str());
    schematic fresh;
    if (fresh.read(path.c_str()) != 0) {
        testLog("netlist unreadable");
        return;
    }
    for (int n = 1; n <= fresh.pageCount(); ++n) {
        page* pg = nullptr;
        fresh.loadPage(n, &pg);
    }
    netlistDesign* design = makeNetlistDesign(fresh);
    connCtx ctx;
    ctx.unconnectedPins = false;
    buildConnectivity(ctx, *design, nullptr);
    std::map<const net*, int> numbers;
    for (const auto& r : ctx.parts.records) {
        const char* ref =
            r->partItem && r->partItem->attributes ? r->partItem->attributes->getValueById(ATTR_REFDES) : nullptr;
        for (std::size_t i = 0; i < r->pins.size(); ++i) {
            for (const pinRec& member : r->pins[i].members) {
                const net* n = ctx.nets.netOf(member.conn);
                const int number = numbers.emplace(n, static_cast<int>(numbers.size()) + 1).first->second;
                testLog("net " + std::string(ref ? ref : "?") + " " + std::to_string(i) + " " + std::to_string(number));
            }
        }
    }
    releaseNetlistDesign(design);
    testLog("netlist end");
}
// "<dir>/symbol.request": the active symbol window's library ("library <path>") and symbol
// ("symbol <name> <pins>", "symbol none" without one), each pin's connection point on the screen ("sympin <name> <x>
// <y>"), then "symbol end".
void logSymbol() {
    if (!takeRequest("symbol.request")) return;
    draftwell* app = draftwell::get();
    auto* view = app && app->frame() ? dynamic_cast<CSymView*>(app->frame()->activeView()) : nullptr;
    symState* st = view ? view->editState() : nullptr;
    if (!st || !st->symbol || !st->symbol->body) {
        testLog("symbol none");
        testLog("symbol end");
        return;
    }
    const std::string name = st->symbol->entry ? st->symbol->entry->name : std::string();
    testLog("library " + (st->library ? st->library->fileName() : std::string()));
    testLog("symbol " + name + " " + std::to_string(st->symbol->body->pins.count()));
    schWnd* w = view->editing();
    w->device->beginDraw(1, nullptr, nullptr);
    for (int i = 0; i < st->symbol->body->pins.count(); ++i) {
        pindef* p = st->symbol->body->pins.pinAt(i);
        point q{p->x + st->origin.x, p->y + st->origin.y};
        w->device->logicalToDevice(&q);
        POINT at{q.x, q.y};
        ClientToScreen(view->hwnd(), &at);
        testLog("sympin " + std::string(p->getName()) + " " + std::to_string(at.x) + " " + std::to_string(at.y));
    }
    w->device->endDraw(1, nullptr);
    testLog("symbol end");
}
// "<dir>/place.request" (holding a part name): the part is placed as the part browser's Place
// does, following the mouse ("placing <name> <1 or 0>").
void placePart() {
    const std::string request = testDir + "/place.request";
    if (::access(request.c_str(), F_OK) != 0) return;
    std::string name;
    std::getline(std::ifstream(request), name);
    ::unlink(request.c_str());
    recentParts* parts = theRecentParts();
    testLog("placing " + name + " " + (parts && parts->placePart(name) ? "1" : "0"));
}
void testTimer(HWND, UINT, UINT_PTR, DWORD) {
    logSymbol();
    placePart();
    logNetlist();
    logFrameTitles();
    logFocus();
    holdChoosers();
    logMenuStates();
    logMenuTips();
    logNativeMenus();
    logOpenMenus();
    runCommands();
    logPage();
    saveDesign();
    undoPage();
    logMessages();
    logVList();
    logField();
    logButton();
    // The tests' sign that what they typed before has been handled: the timer runs from the
    // program's loop, after the input that came before it.
    if (takeRequest("idle.request")) {
        if (std::FILE* f = std::fopen((testDir + "/idle.done").c_str(), "w")) std::fclose(f);
    }
    if (!takeRequest("shot.request")) return;
    const bool ok = wxui::saveScreenshot(testDir + "/shot.png");
    if (std::FILE* f = std::fopen((testDir + "/shot.done").c_str(), "w")) {
        std::fputs(ok ? "ok\n" : "failed\n", f);
        std::fclose(f);
    }
}
}  // namespace

bool screenHooksInstall() {
    const char* dir = std::getenv("DRAFTWELL_TEST_DIR");
    if (!dir) return false;
    testDir = dir;
    readOnlyPageView::pageDrawn = pageDrawn;
    return true;
}

void screenHooksStart() {
    if (testDir.empty()) return;
    SetTimer(0, 0, 200, testTimer);
    testLog("started");
}
