/*
 * Keeps the windows of one process in a slot table and builds Win32-style window calls on it, from
 * classes and creation to focus and painting. A handle packs process part, generation and slot,
 * and find turns it into a Window or null. State is shared through one State object. Messages are
 * direct calls of the window procedure, which may destroy or change any window, so pointers from
 * find must be looked up again after a send. InvalidateRect records an update area,
 * nextWindowToPaint picks a window that has one, and deliverPaint runs its procedure.
 */
#include "platform/base/window.h"

#include "platform/base/nocase.h"
#include "platform/base/scrollroom.h"
#include "platform/base/window_internal.h"

#include <algorithm>
#include <cstring>

namespace plat::detail {

// The function-local static is built on the first call, so code that runs during static
// initialization can already use it.
State& state() {
    static State s;
    return s;
}

// Class names, property names and FindWindow titles are compared in this folded form. Folding goes
// byte by byte, so the length stays the same.
std::string foldCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = foldAsciiCase(c);
    return r;
}

namespace {

constexpr HWND kSlotMask = (1u << kHandleSlotBits) - 1;
constexpr HWND kGenerationMask = (1u << kHandleGenerationBits) - 1;

}  // namespace

// Resolves a handle, or returns null for 0, for another process part, for slot 0 and for a slot
// not yet created. The generation must match too: releaseHandle raises it, so an old handle to a
// reused slot fails here instead of reaching the new window.
std::shared_ptr<Window> findShared(HWND h) {
    State& s = state();
    if (h == 0 || handleProcessPart(h) != s.processPart) return nullptr;
    const unsigned slot = h & kSlotMask;
    const unsigned generation = (h >> kHandleSlotBits) & kGenerationMask;
    if (slot == 0 || slot >= s.slots.size() || s.generations[slot] != generation) return nullptr;
    return s.slots[slot];
}

// The temporary shared_ptr ends here, so the raw pointer lives only as long as the slot or another
// holder keeps the window. Use findShared when the window must survive a call into its procedure.
Window* find(HWND h) { return findShared(h).get(); }

// Reports a change to the hook. Changes made while the hook runs are not reported, which keeps a
// hook that touches windows from recursing.
void noteChange(HWND h, WindowChange change) {
    State& s = state();
    if (!s.changeHook || s.inChangeHook) return;
    auto hook = s.changeHook;  // the hook may replace itself
    s.inChangeHook = true;
    hook(h, change);
    // Cleared only after the hook returns, so the whole call counts as nested.
    state().inChangeHook = false;
}

}  // namespace plat::detail

using plat::detail::find;
using plat::detail::findShared;
using plat::detail::noteChange;
using plat::WindowChange;
using plat::detail::foldCase;
using plat::detail::State;
using plat::detail::Window;
using plat::detail::WindowClass;

namespace {

State& st() { return plat::detail::state(); }

constexpr std::size_t kFreeSlotsBeforeReuse = 1024;

// Gives the window a slot and returns its handle, or 0 when the table is full and no slot is free.
// Index 0 is a placeholder that must already exist, hence the size minus one; the first slot
// pushed is 1.
HWND allocateHandle(const std::shared_ptr<Window>& w) {
    State& s = st();
    const std::size_t used = s.slots.size() - 1;
    unsigned slot = 0;
    // A freed slot waits until many others are free, so that its next handle comes late.
    if (!s.freeSlots.empty() && (s.freeSlots.size() >= kFreeSlotsBeforeReuse || used >= plat::kMaxWindowSlots)) {
        // The queue is first in, first out, so the slot that has been free longest is taken. Its
        // generation was already raised on release.
        slot = s.freeSlots.front();
        s.freeSlots.pop_front();
    } else if (used < plat::kMaxWindowSlots) {
        s.slots.push_back(nullptr);
        // Generations start at 1 and skip 0, in step with the wrap in releaseHandle.
        s.generations.push_back(1);
        slot = static_cast<unsigned>(s.slots.size() - 1);
    } else {
        return 0;
    }
    s.slots[slot] = w;
    ++s.live;
    return (static_cast<HWND>(s.processPart) << plat::kHandleProcessShift) |
           (static_cast<HWND>(s.generations[slot]) << plat::kHandleSlotBits) | slot;
}

// Expects a handle that still resolves; nothing is checked here, and freeWindow does the check.
// Dropping the slot's reference may destroy the Window unless the caller holds another.
void releaseHandle(HWND h) {
    State& s = st();
    const unsigned slot = h & ((1u << plat::kHandleSlotBits) - 1);
    s.slots[slot].reset();
    std::uint8_t& g = s.generations[slot];
    // Runs 1 to 255 and back to 1, so a slot has to be released 255 times before one of its handle
    // values comes round again.
    g = static_cast<std::uint8_t>(g == 255 ? 1 : g + 1);
    s.freeSlots.push_back(static_cast<std::uint16_t>(slot));
    --s.live;
}

// Linear search by folded name, which makes class names case-insensitive. The shared_ptr lets
// windows keep their class object.
std::shared_ptr<WindowClass> findClass(const char* name) {
    if (!name) return nullptr;
    const std::string folded = foldCase(name);
    for (auto& c : st().classes) {
        if (c->folded == folded) return c;
    }
    return nullptr;
}

// Both conditions count: a WS_CHILD window whose parent link was cleared to 0 is handled as
// top-level.
bool isChildWindow(const Window* w) { return (w->style & WS_CHILD) != 0 && w->parent != 0; }

// The top-level window that contains h (h itself for a top-level window).
HWND rootOf(HWND h) {
    Window* w = find(h);
    while (w && isChildWindow(w)) {
        Window* p = find(w->parent);
        // A parent that no longer resolves ends the climb, and the last window found counts as the
        // root.
        if (!p) break;
        h = w->parent;
        w = p;
    }
    return w ? h : 0;
}

}  // namespace

// Asks the window and its root, so disabling a top-level window blocks input to its controls
// without changing their own styles.
bool plat::detail::inputAllowed(HWND h) {
    const Window* w = find(h);
    const Window* root = find(rootOf(h));
    return w && root && !(w->style & WS_DISABLED) && !(root->style & WS_DISABLED);
}

namespace {

// Picks the list that holds the window from its present style and parent. Code that changes either
// must unlink first, or it will look in the wrong list. Null means the parent is gone.
std::vector<HWND>* siblingList(Window* w) {
    if (isChildWindow(w)) {
        Window* p = find(w->parent);
        return p ? &p->children : nullptr;
    }
    return &st().topLevel;
}

void unlink(Window* w) {
    if (auto* list = siblingList(w)) {
        list->erase(std::remove(list->begin(), list->end(), w->handle), list->end());
    }
}

// Leaves out the window being placed, so its own topmost bit does not shift the position computed
// for it.
std::size_t topmostCount(HWND except) {
    std::size_t n = 0;
    for (HWND h : st().topLevel) {
        Window* w = find(h);
        if (h != except && w && (w->exStyle & WS_EX_TOPMOST)) ++n;
    }
    return n;
}

// Puts a top-level window at the top or bottom of its band (topmost windows stay above the rest).
void placeTopLevel(Window* w, bool atTop) {
    // The front of the list is the top of the z-order.
    auto& list = st().topLevel;
    list.erase(std::remove(list.begin(), list.end(), w->handle), list.end());
    const bool topmost = (w->exStyle & WS_EX_TOPMOST) != 0;
    const std::size_t band = topmostCount(w->handle);
    // With two other topmost windows the band is 2. A normal window sent to the top then lands at
    // index 2, just below them; a topmost window sent to the bottom also lands at 2, below its
    // peers but above the normal ones.
    std::size_t pos = atTop ? (topmost ? 0 : band) : (topmost ? band : list.size());
    pos = std::min(pos, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), w->handle);
}

// A window shows only if it and each ancestor up to the top-level one have WS_VISIBLE. A null
// window or a broken parent link gives false.
bool visibleChain(const Window* w) {
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!isChildWindow(w)) return true;
        w = find(w->parent);
    }
    return false;
}

// Child rectangles are relative to the parent, so the origins add up along the chain: a child at
// (10, 20) in a top-level window at (100, 50) starts at (110, 70).
POINT screenOrigin(const Window* w) {
    POINT p{};
    while (w) {
        p.x += w->rect.left;
        p.y += w->rect.top;
        w = isChildWindow(w) ? find(w->parent) : nullptr;
    }
    return p;
}

LONG width(const Window* w) { return w->rect.right - w->rect.left; }
LONG height(const Window* w) { return w->rect.bottom - w->rect.top; }

// Copies what fits and returns the length without the terminator. "window" into 5 bytes stores
// "wind" and returns 4. The terminator is written whenever there is room for at least one byte.
int copyText(const std::string& text, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(maxCount - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Decides which windows may inherit activation: live, top-level, visible, enabled and not
// minimized, and not the one that is leaving.
bool usableForActivation(HWND h, HWND leaving) {
    Window* w = find(h);
    return w && h != leaving && !w->destroying && !isChildWindow(w) && (w->style & WS_VISIBLE) &&
           !(w->style & WS_DISABLED) && !(w->style & WS_MINIMIZE);
}

// The window that becomes active when `leaving` stops being so: its owner, else the first usable
// top-level window.
HWND nextActiveAfter(HWND leaving) {
    Window* w = find(leaving);
    if (w && w->owner && usableForActivation(w->owner, leaving)) return w->owner;
    // Runs from the front, so the highest usable window in the z-order wins.
    for (HWND h : st().topLevel) {
        if (usableForActivation(h, leaving)) return h;
    }
    return 0;
}

// IsChild is false for the window itself, so that case is tested separately.
bool focusWithin(HWND top) {
    HWND f = st().focus;
    return f && (f == top || IsChild(top, f));
}

// Focus is cleared before the message goes out, so the procedure already sees no focus and a
// nested call finds nothing left to do.
void killFocusIfWithin(HWND top) {
    if (!focusWithin(top)) return;
    HWND old = st().focus;
    st().focus = 0;
    noteChange(0, WindowChange::focus);
    SendMessage(old, WM_KILLFOCUS, 0, 0);
}

// Moves activation to h, a top-level handle or 0 for none. The old window hears WM_ACTIVATE first,
// then focus outside h is dropped, then h is raised and told. Since either procedure may activate
// something else, s.active is compared with h again after the messages.
void activate(HWND h) {
    State& s = st();
    HWND old = s.active;
    if (old == h) return;
    // Set before any message, so a nested activate for the same window returns at once.
    s.active = h;
    noteChange(h, WindowChange::activation);
    if (Window* o = find(old)) {
        const WORD iconic = (o->style & WS_MINIMIZE) ? 1 : 0;
        SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, iconic), static_cast<LPARAM>(h));
    }
    if (s.active != h) return;  // the deactivated window activated another one itself
    // Focus already inside the new window stays where it is; anything else loses it here.
    if (s.focus && (!h || !focusWithin(h))) {
        HWND f = s.focus;
        s.focus = 0;
        SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    // Looked up again because the messages above may have destroyed h or moved activation on.
    if (Window* w = find(h); w && s.active == h) {
        placeTopLevel(w, true);
        const WORD iconic = (w->style & WS_MINIMIZE) ? 1 : 0;
        SendMessage(h, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, iconic), static_cast<LPARAM>(old));
    }
}

void invalidateWhole(Window* w, bool erase) {
    // Update areas are in the window's own coordinates, so the rectangle starts at 0,0 and not at
    // rect.left and rect.top.
    RECT r{0, 0, width(w), height(w)};
    InvalidateRect(w->handle, &r, erase ? TRUE : FALSE);
}

// Lists a window before its descendants and skips subtrees already being destroyed. The shared
// pointers keep the windows in memory while procedures run.
void collectPreOrder(const std::shared_ptr<Window>& w, std::vector<std::shared_ptr<Window>>& out) {
    out.push_back(w);
    for (HWND c : w->children) {
        auto cw = findShared(c);
        if (cw && !cw->destroying) collectPreOrder(cw, out);
    }
}

// Lists descendants before their parent, drawing on the snapshot in tree and not on the live
// children lists. Siblings keep their snapshot order.
void collectPostOrder(const std::shared_ptr<Window>& w, const std::vector<std::shared_ptr<Window>>& tree,
                      std::vector<std::shared_ptr<Window>>& out) {
    for (const auto& t : tree) {
        if (t->parent == w->handle && isChildWindow(t.get())) collectPostOrder(t, tree, out);
    }
    out.push_back(w);
}

// Takes a window out of all bookkeeping and ends its handle. No message is sent from here;
// destroyWindow has done that by now.
void freeWindow(const std::shared_ptr<Window>& w) {
    State& s = st();
    const HWND h = w->handle;
    // The handle may have been released already; going on would free the slot twice or hit its
    // next user.
    if (find(h) != w.get()) return;
    // Must come while the parent and the handle still resolve, since siblingList looks the parent
    // up.
    unlink(w.get());
    plat::detail::forgetWindowInQueue(h);
    // Owner and parent links to this handle are cleared, so no remaining window points at one that
    // is gone.
    for (HWND t : s.topLevel) {
        if (Window* o = find(t); o && o->owner == h) o->owner = 0;
    }
    for (HWND c : w->children) {
        if (Window* cw = find(c); cw && cw->parent == h) cw->parent = 0;
    }
    w->children.clear();
    w->props.clear();
    // UnregisterClass refuses while this count is above zero.
    if (w->cls) --w->cls->windows;
    if (s.focus == h) s.focus = 0;
    if (s.active == h) s.active = 0;
    if (s.capture == h) s.capture = 0;
    if (s.remote) s.remote->localWindowFreed(h);
    // Comes last: the calls above, the remote provider's included, still run with a handle that
    // resolves.
    releaseHandle(h);
}

// Destroys owned windows, then the window with its descendants. For parent P with child C the
// order is WM_DESTROY to P, then C, then WM_NCDESTROY to C, which is freed, then the same for P.
// sendDestroy is false when WM_NCCREATE was refused, and only WM_DESTROY is left out then.
BOOL destroyWindow(HWND h, bool sendDestroy) {
    auto w = findShared(h);
    if (!w || w->destroying) return FALSE;
    State& s = st();

    // The windows it owns go first, whole.
    std::vector<HWND> owned;
    for (HWND t : s.topLevel) {
        if (Window* o = find(t); o && o->owner == h && !o->destroying) owned.push_back(t);
    }
    for (HWND o : owned) destroyWindow(o, true);
    // Procedures of the owned windows may have destroyed this one; that still counts as success.
    if (find(h) != w.get() || w->destroying) return TRUE;  // gone meanwhile

    std::vector<std::shared_ptr<Window>> tree;
    collectPreOrder(w, tree);
    // The whole tree is marked before any message goes out. From here on a nested DestroyWindow,
    // SetFocus or SetParent on these windows is refused, and so is creating a child in them.
    for (auto& t : tree) t->destroying = true;

    // Bookkeeping while everything is still valid: focus, capture, activation move away.
    if (s.capture && std::any_of(tree.begin(), tree.end(), [&](auto& t) { return t->handle == s.capture; })) {
        s.capture = 0;
    }
    if (focusWithin(h)) {
        HWND f = s.focus;
        s.focus = 0;
        SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    // Hiding the root is enough to stop painting in the tree, since the paint search and
    // visibleChain both stop at a hidden ancestor.
    w->style &= ~WS_VISIBLE;
    if (s.active == h) activate(nextActiveAfter(h));

    // The hook is told while the handles still resolve, so it can query the windows.
    for (auto& t : tree) {
        if (find(t->handle) == t.get()) noteChange(t->handle, WindowChange::destroying);
    }
    if (sendDestroy) {
        for (auto& t : tree) {
            // The identity is checked before each send, because an earlier procedure may have
            // changed the tree.
            if (find(t->handle) == t.get()) SendMessage(t->handle, WM_DESTROY, 0, 0);
        }
    }
    std::vector<std::shared_ptr<Window>> post;
    collectPostOrder(w, tree, post);
    for (auto& t : post) {
        if (find(t->handle) != t.get()) continue;
        SendMessage(t->handle, WM_NCDESTROY, 0, 0);
        // Each window is freed right after its own WM_NCDESTROY, so a parent gets that message
        // when its children are gone.
        freeWindow(t);
    }
    return TRUE;
}

void sendSize(HWND h) {
    Window* w = find(h);
    if (!w) return;
    // WS_MINIMIZE is tested first and wins if both bits are set.
    WPARAM type = SIZE_RESTORED;
    if (w->style & WS_MINIMIZE) type = SIZE_MINIMIZED;
    else if (w->style & WS_MAXIMIZE) type = SIZE_MAXIMIZED;
    RECT client{};
    GetClientRect(h, &client);
    // Width goes in the low word and height in the high word, 16 bits each, so larger values lose
    // their upper bits.
    SendMessage(h, WM_SIZE, type, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
}

void sendMove(HWND h) {
    Window* w = find(h);
    if (!w) return;
    // For a child these are parent coordinates. Negative positions are packed as 16-bit words, so
    // the receiver has to sign-extend them.
    SendMessage(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(w->rect.left), static_cast<WORD>(w->rect.top)));
}

// Changes the visibility bit without WM_SHOWWINDOW, which ShowWindow sends on its own. Nothing
// happens when the state is already right.
void setVisible(HWND h, bool show) {
    Window* w = find(h);
    if (!w) return;
    const bool was = (w->style & WS_VISIBLE) != 0;
    if (was == show) return;
    if (show) {
        w->style |= WS_VISIBLE;
        // Follows the style change so that the window is painted whole when it appears.
        invalidateWhole(w, true);
    } else {
        w->style &= ~WS_VISIBLE;
    }
    noteChange(h, WindowChange::visibility);
    // An active window that is hidden hands activation on; the bit is already cleared by then.
    if (!show && st().active == h) activate(nextActiveAfter(h));
}

}  // namespace

// ---- Classes ----------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
        return 0;
    }
    State& s = st();
    // A name that differs only in case counts as taken. Atoms are handed out upwards and not
    // reused, and registration fails once 0xFFFF has been given.
    if (findClass(wc->lpszClassName) || s.nextAtom > 0xFFFF) return 0;
    auto c = std::make_shared<WindowClass>();
    c->name = wc->lpszClassName;
    c->folded = foldCase(c->name);
    c->menuName = wc->lpszMenuName ? wc->lpszMenuName : "";
    c->wc = *wc;
    // The stored structure is pointed at the class's own strings, so the caller's may go away
    // after the call. These strings must not change while the class exists.
    c->wc.lpszClassName = c->name.c_str();
    // A missing menu name stays null instead of turning into an empty string.
    c->wc.lpszMenuName = wc->lpszMenuName ? c->menuName.c_str() : nullptr;
    c->atom = static_cast<ATOM>(s.nextAtom++);
    s.classes.push_back(c);
    return c->atom;
}

// Fails for an unknown class or while windows of the class exist.
BOOL UnregisterClass(const char* className, HINSTANCE) {
    auto c = findClass(className);
    if (!c || c->windows > 0) return FALSE;
    auto& list = st().classes;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    return TRUE;
}

// The string pointers in the result belong to the class and must not be used after it is gone.
BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* out) {
    auto c = findClass(className);
    if (!c || !out) return FALSE;
    *out = c->wc;
    return TRUE;
}

int GetClassName(HWND hwnd, char* buffer, int maxCount) {
    Window* w = find(hwnd);
    if (!w || !w->cls) return 0;
    return copyText(w->cls->name, buffer, maxCount);
}

// ---- Creation and destruction -----------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    auto cls = findClass(className);
    if (!cls) return 0;
    const bool child = (style & WS_CHILD) != 0;
    HWND owner = 0;
    // A child needs a live parent. For any other window the parent argument is optional and names
    // an owner, which is raised to its root so that owners are top-level when set.
    if (child || parent) {
        Window* p = find(parent);
        if (!p || p->destroying) return 0;
        if (!child) owner = rootOf(parent);
    }
    // The default in x settles y as well, and the default in width settles height: 640 by 480 for
    // a top-level window, 0 by 0 for a child.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = child ? 0 : 640;
        height = child ? 0 : 480;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);

    auto w = std::make_shared<Window>();
    // The window gets its handle before any message, so its procedure can use the handle from
    // WM_NCCREATE on.
    const HWND h = allocateHandle(w);
    if (!h) return 0;
    w->handle = h;
    w->cls = cls;
    // Copied for each window, so SetWindowLongPtr can replace the procedure of one window and
    // leave the class alone.
    w->proc = cls->wc.lpfnWndProc;
    // Visibility is held back until ShowWindow at the end, which then sees a real change and sends
    // WM_SHOWWINDOW.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->parent = child ? parent : 0;
    w->owner = owner;
    w->rect = RECT{x, y, x + width, y + height};
    w->id = static_cast<LONG_PTR>(menu);
    w->instance = instance;
    w->extra.assign(static_cast<std::size_t>(cls->wc.cbWndExtra), 0);
    ++cls->windows;
    if (child) {
        // A new child goes to the end of the list, below its siblings, while a new top-level
        // window goes to the top of its band.
        find(parent)->children.push_back(h);
    } else {
        placeTopLevel(w.get(), true);
    }

    // Lives on the stack, so procedures may read it only during the two creation messages. Style
    // still has WS_VISIBLE as asked for, and position and size have the defaults filled in.
    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cy = height;
    cs.cx = width;
    cs.y = y;
    cs.x = x;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    // A result of 0 cancels creation without WM_DESTROY. After WM_NCCREATE has passed, -1 from
    // WM_CREATE cancels it with WM_DESTROY.
    if (SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
        destroyWindow(h, false);
        return 0;
    }
    // The procedure may have destroyed its own window while handling the message.
    if (!find(h)) return 0;
    if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        destroyWindow(h, true);
        return 0;
    }
    if (!find(h)) return 0;
    sendSize(h);
    sendMove(h);
    if (!find(h)) return 0;
    // Sent only for a window that got through creation. A hook can therefore see a destroying
    // note, or others, for a handle it was never told about.
    noteChange(h, WindowChange::created);
    if (style & WS_VISIBLE) {
        ShowWindow(h, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
    // Showing runs procedures again, so the handle is checked once more before it is returned.
    return find(h) ? h : 0;
}

BOOL DestroyWindow(HWND hwnd) { return destroyWindow(hwnd, true); }

BOOL IsWindow(HWND hwnd) {
    // A local match wins; only a handle with another process part is put to the remote provider.
    if (find(hwnd)) return TRUE;
    State& s = st();
    if (plat::isRemoteHandle(hwnd) && s.remote) return s.remote->isWindow(hwnd) ? TRUE : FALSE;
    return FALSE;
}

// ---- Procedures -------------------------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto w = findShared(hwnd);  // held: the window may be destroyed by its own procedure
    if (!w) {
        State& s = st();
        // A stale handle of this process is not remote, so it falls through to 0.
        if (plat::isRemoteHandle(hwnd) && s.remote) return s.remote->send(hwnd, msg, wParam, lParam);
        return 0;
    }
    WNDPROC proc = w->proc;
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Calls the given procedure without looking at the window's own, so a replacement procedure can
// pass a message to the one it replaced.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    const bool child = isChildWindow(w);
    switch (msg) {
    // The title is stored here, so a procedure that handles WM_NCCREATE without calling this
    // starts with no text. The nonzero answer lets creation go on.
    case WM_NCCREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        noteChange(hwnd, WindowChange::text);
        if (auto* remote = st().remote) remote->localWindowTextChanged(hwnd);
        return TRUE;
    case WM_GETTEXT:
        // The count is capped before the cast, so a huge wParam cannot become a negative int.
        return copyText(w->text, reinterpret_cast<char*>(lParam),
                        static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFF)));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    // Clears the update area, or nextWindowToPaint would keep choosing the same window.
    case WM_PAINT: ValidateRect(hwnd, nullptr); return 0;
    case WM_ERASEBKGND: return (w->cls && w->cls->wc.hbrBackground) ? 1 : 0;
    case WM_ACTIVATE:
        // This is how activation normally leads to focus: the activated window takes it itself
        // unless it is minimized.
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are masked off, so SC_CLOSE + 2 is still handled as SC_CLOSE.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_SETREDRAW: w->redraw = wParam != 0; return 0;
    case WM_MOUSEACTIVATE:
        if (child) {
            // Parents are asked first, up the chain; a nonzero answer from one of them stands.
            if (LRESULT r = SendMessage(w->parent, msg, wParam, lParam)) return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        if (child && SendMessage(w->parent, msg, wParam, lParam)) return TRUE;
        return FALSE;
    // Passed up from child to parent until a procedure handles it or a top-level window returns 0.
    case WM_MOUSEWHEEL: return child ? SendMessage(w->parent, msg, wParam, lParam) : 0;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    default: return 0;
    }
}

// ---- Tree -------------------------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (isChildWindow(w)) return w->parent;
    // An owned window without WS_POPUP reports 0 here, although GetWindow with GW_OWNER gives its
    // owner.
    return (w->style & WS_POPUP) ? w->owner : 0;
}

// Moves a window in the tree and returns the former parent. Since 0 also means failure, the result
// does not tell a refused call from a window that was top-level. The rectangle is kept, and its
// numbers are read relative to the new parent from then on.
HWND SetParent(HWND child, HWND newParent) {
    Window* w = find(child);
    if (!w || w->destroying) return 0;
    if (newParent) {
        Window* p = find(newParent);
        // Refuses the window itself and its own descendants, which would close the tree into a
        // loop and hang the walks up the parent chain.
        if (!p || p->destroying || newParent == child || IsChild(child, newParent)) return 0;
    }
    const HWND old = isChildWindow(w) ? w->parent : 0;
    // Has to run before style and parent change, because they decide which list the window is
    // removed from.
    unlink(w);
    if (newParent) {
        w->style |= WS_CHILD;
        w->parent = newParent;
        w->owner = 0;
        find(newParent)->children.push_back(child);
    } else {
        w->style &= ~WS_CHILD;
        w->parent = 0;
        placeTopLevel(w, true);
    }
    noteChange(child, WindowChange::parent);
    return old;
}

// Relations that do not depend on siblings are answered first; the rest need the window's position
// in its sibling list.
HWND GetWindow(HWND hwnd, UINT cmd) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (cmd) {
    case GW_CHILD: return w->children.empty() ? 0 : w->children.front();
    case GW_OWNER: return isChildWindow(w) ? 0 : w->owner;
    case GW_ENABLEDPOPUP:
        // The highest visible and enabled owned window is taken; without one, the window itself is
        // the answer.
        for (HWND t : st().topLevel) {
            Window* o = find(t);
            if (o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return t;
        }
        return hwnd;
    default: break;
    }
    auto* list = siblingList(w);
    if (!list || list->empty()) return 0;
    auto it = std::find(list->begin(), list->end(), hwnd);
    switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    // Next means further back in the list, so lower in the z-order; both ends give 0.
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? 0 : *(it - 1);
    default: return 0;
    }
}

// Tests for a descendant at any depth. A window is not its own child, and ownership does not
// count.
BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = find(hwnd);
    while (w && isChildWindow(w)) {
        if (w->parent == parent) return TRUE;
        w = find(w->parent);
    }
    return FALSE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!parent) return EnumWindows(proc, lParam);
    auto w = findShared(parent);
    if (!w || !proc) return FALSE;
    std::vector<std::shared_ptr<Window>> tree;
    collectPreOrder(w, tree);
    // Entry 0 is the parent itself and is not reported.
    for (std::size_t i = 1; i < tree.size(); ++i) {
        // The list is a snapshot, so windows that the callback has destroyed meanwhile are passed
        // over.
        if (find(tree[i]->handle) != tree[i].get()) continue;
        if (!proc(tree[i]->handle, lParam)) break;
    }
    // Stopping the walk from the callback still gives TRUE here, whereas EnumWindows returns FALSE
    // in that case.
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    // A copy, because the callback may create, destroy or reorder windows.
    const std::vector<HWND> local = st().topLevel;
    for (HWND h : local) {
        if (find(h) && !proc(h, lParam)) return FALSE;
    }
    if (auto* remote = st().remote) {
        for (HWND h : remote->topLevelWindows()) {
            if (!proc(h, lParam)) return FALSE;
        }
    }
    return TRUE;
}

// A null argument matches any class or any title. Both are compared without regard to case, from
// the top of the z-order down, and the remote provider is asked only when no local window fits.
HWND FindWindow(const char* className, const char* windowName) {
    const std::string cls = className ? foldCase(className) : std::string();
    const std::string title = windowName ? foldCase(windowName) : std::string();
    for (HWND h : st().topLevel) {
        Window* w = find(h);
        if (!w || w->destroying) continue;
        if (className && (!w->cls || w->cls->folded != cls)) continue;
        if (windowName && foldCase(w->text) != title) continue;
        return h;
    }
    if (auto* remote = st().remote) return remote->findWindow(className, windowName);
    return 0;
}

HWND GetDlgItem(HWND parent, int id) {
    Window* w = find(parent);
    if (!w) return 0;
    // Looks at direct children only; with duplicate ids the first in the list wins.
    for (HWND c : w->children) {
        Window* cw = find(c);
        if (cw && static_cast<int>(cw->id) == id) return c;
    }
    return 0;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? static_cast<int>(w->id) : 0;
}

// ---- Text and state ---------------------------------------------------------------------------

BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!find(hwnd)) return FALSE;
    // Goes through the procedure, so a window class can keep its text in its own way.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0 || !find(hwnd)) return 0;
    // Leaves an empty string if the procedure does not write to the buffer.
    buffer[0] = '\0';
    LRESULT n = SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer));
    // A procedure that answers with more than fits is not believed.
    if (n < 0) return 0;
    return static_cast<int>(std::min<LRESULT>(n, maxCount - 1));
}

int GetWindowTextLength(HWND hwnd) {
    if (!find(hwnd)) return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Returns whether the window was disabled before the call, not whether the call worked. Messages
// go out only on a real change.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        noteChange(hwnd, WindowChange::enabled);
        SendMessage(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        noteChange(hwnd, WindowChange::enabled);
        // A disabled window must not keep the keyboard or the mouse, so focus and capture held by
        // it or its descendants are taken away. Enabling it later does not bring them back.
        killFocusIfWithin(hwnd);
        State& s = st();
        if (s.capture && (s.capture == hwnd || IsChild(hwnd, s.capture))) ReleaseCapture();
        if (find(hwnd)) SendMessage(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = find(hwnd);
    return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

// Works in three steps: visibility, then the minimized or maximized state, then activation. The
// result is the earlier visibility, also when the window dies on the way.
BOOL ShowWindow(HWND hwnd, int cmd) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const bool show = cmd != SW_HIDE;
    const bool topLevel = !isChildWindow(w);

    // Keep leaves the minimized or maximized state as it is, which SW_SHOW, SW_SHOWNA and SW_HIDE
    // rely on.
    enum { Keep, Normal, Minimized, Maximized } state = Keep;
    bool activates = false;
    switch (cmd) {
    case SW_SHOWNORMAL:
        state = Normal;
        activates = true;
        break;
    case SW_SHOWMINIMIZED:
        state = Minimized;
        activates = true;
        break;
    case SW_SHOWMAXIMIZED:
        state = Maximized;
        activates = true;
        break;
    case SW_SHOWNOACTIVATE: state = Normal; break;
    case SW_SHOW: activates = true; break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: state = Minimized; break;
    case SW_SHOWNA: break;
    case SW_RESTORE:
        state = Normal;
        activates = true;
        break;
    case SW_SHOWDEFAULT:
        state = Normal;
        activates = true;
        break;
    default: break;
    }

    if (show != wasVisible) {
        // Sent before the style bit changes, so the procedure still sees the old visibility.
        SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!find(hwnd)) return wasVisible ? TRUE : FALSE;
    }
    setVisible(hwnd, show);
    w = find(hwnd);
    if (!w) return wasVisible ? TRUE : FALSE;

    if (state != Keep) {
        const DWORD before = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
        // The two bits exclude each other: minimizing a maximized window drops WS_MAXIMIZE, and
        // SW_RESTORE then makes it normal. The rectangle stays the same, so WM_SIZE differs only
        // in its type.
        DWORD after = 0;
        if (state == Minimized) after = WS_MINIMIZE;
        if (state == Maximized) after = WS_MAXIMIZE;
        if (before != after) {
            w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | after;
            noteChange(hwnd, WindowChange::style);
            sendSize(hwnd);
            w = find(hwnd);
            if (!w) return wasVisible ? TRUE : FALSE;
        }
    }
    if (topLevel && show) {
        if (activates) {
            SetActiveWindow(hwnd);
        } else if ((w->style & WS_MINIMIZE) && st().active == hwnd) {
            activate(nextActiveAfter(hwnd));
        }
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = find(hwnd);
    return (w && visibleChain(w)) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = find(hwnd);
    return (w && (w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = find(hwnd);
    return (w && (w->style & WS_MAXIMIZE)) ? TRUE : FALSE;
}

// ---- Geometry ---------------------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = find(hwnd);
    if (!w || !rect) return FALSE;
    const POINT o = screenOrigin(w);
    *rect = RECT{o.x, o.y, o.x + width(w), o.y + height(w)};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, std::max<LONG>(0, width(w) - w->barRight), std::max<LONG>(0, height(w) - w->barBottom)};
    return TRUE;
}

void plat::setScrollBarRoom(HWND hwnd, int right, int bottom) {
    Window* w = find(hwnd);
    right = std::max(0, right);
    bottom = std::max(0, bottom);
    // Returning early when nothing changed stops the recursion of a WM_SIZE handler that sets the
    // same room again.
    if (!w || (w->barRight == right && w->barBottom == bottom)) return;
    w->barRight = right;
    w->barBottom = bottom;
    // The room is stored first, since sendSize reads it through GetClientRect.
    sendSize(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    Window* w = find(hwnd);
    if (!w || !pt) return FALSE;
    const POINT o = screenOrigin(w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    Window* w = find(hwnd);
    if (!w || !pt) return FALSE;
    const POINT o = screenOrigin(w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

// Changes position, size, z-order, visibility and activation in one call, each unless its flag
// rules it out. The rectangle and the list are updated before WM_SIZE and WM_MOVE go out, so
// procedures see the final values.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        r = RECT{x, y, x + width(w), y + height(w)};
    }
    if (!(flags & SWP_NOSIZE)) {
        // Measured from r.left and r.top, so it holds for the new position as well as for one kept
        // by SWP_NOMOVE. Negative sizes become 0.
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    const bool moved = r.left != w->rect.left || r.top != w->rect.top;
    const bool sized = (r.right - r.left) != width(w) || (r.bottom - r.top) != height(w);
    w->rect = r;
    if (moved || sized) noteChange(hwnd, WindowChange::geometry);
    if (!(flags & SWP_NOZORDER)) noteChange(hwnd, WindowChange::zOrder);

    if (!(flags & SWP_NOZORDER)) {
        if (!isChildWindow(w)) {
            // The topmost bit selects the band, so it has to be set before placeTopLevel reads it.
            if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
            if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
        }
        auto* list = siblingList(w);
        if (list) {
            if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST ||
                insertAfter == HWND_BOTTOM) {
                const bool atTop = insertAfter != HWND_BOTTOM;
                if (isChildWindow(w)) {
                    list->erase(std::remove(list->begin(), list->end(), hwnd), list->end());
                    list->insert(atTop ? list->begin() : list->end(), hwnd);
                } else {
                    placeTopLevel(w, atTop);
                }
            } else if (insertAfter != hwnd && std::find(list->begin(), list->end(), insertAfter) != list->end()) {
                list->erase(std::remove(list->begin(), list->end(), hwnd), list->end());
                // Searched again because the erase moved the elements and made older iterators
                // invalid.
                auto it = std::find(list->begin(), list->end(), insertAfter);
                list->insert(it + 1, hwnd);
            }
        }
    }
    if (sized) {
        if (!(flags & SWP_NOREDRAW)) invalidateWhole(w, true);
        sendSize(hwnd);
    }
    if (moved) sendMove(hwnd);
    if (flags & SWP_SHOWWINDOW) setVisible(hwnd, true);
    if (flags & SWP_HIDEWINDOW) setVisible(hwnd, false);
    // The messages above may have destroyed the window, which still counts as success.
    w = find(hwnd);
    if (!w) return TRUE;
    if (!(flags & SWP_NOACTIVATE) && !isChildWindow(w) && (w->style & WS_VISIBLE)) SetActiveWindow(hwnd);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE this also activates a visible top-level window.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// ---- Window longs and properties --------------------------------------------------------------

namespace {

// A value in the class's window extra bytes; false (and nothing touched) past their end.
template <class T>
bool extraValue(Window* w, int offset, T& value, const T* replacement) {
    // The whole value has to fit: with 8 extra bytes, a 4-byte value fits at offset 4 but not at
    // 5.
    if (offset < 0 || static_cast<std::size_t>(offset) + sizeof(T) > w->extra.size()) return false;
    // memcpy allows offsets that are not aligned for T. The old value is read before it is
    // replaced.
    std::memcpy(&value, w->extra.data() + offset, sizeof(T));
    if (replacement) std::memcpy(w->extra.data() + offset, replacement, sizeof(T));
    return true;
}

}  // namespace

// Indexes from 0 up address the extra bytes, and negative ones name fixed fields. A result of 0
// may be a stored zero or a failure.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (index >= 0) {
        LONG_PTR v = 0;
        return extraValue<LONG_PTR>(w, index, v, nullptr) ? v : 0;
    }
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return static_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return static_cast<LONG_PTR>(isChildWindow(w) ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // Converted through LONG, so a style with its top bit set comes back negative.
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    Window* w = find(hwnd);
    if (!w) return 0;
    LONG_PTR old = 0;
    if (index >= 0) return extraValue<LONG_PTR>(w, index, old, &value) ? old : 0;
    // Read before the switch, because the cases below overwrite the field.
    old = GetWindowLongPtr(hwnd, index);
    switch (index) {
    // Takes effect with the next SendMessage, which reads the procedure from the window each time.
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->instance = static_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
        // A child's parent is left alone here; SetParent moves it.
        if (!isChildWindow(w)) {
            const HWND owner = value ? rootOf(static_cast<HWND>(value)) : 0;
            // An owner chain must not come back to the window itself.
            for (HWND o = owner; o; o = find(o) ? find(o)->owner : 0) {
                // If A owns B, setting B as owner of A walks from B to A and is refused.
                if (o == hwnd) return 0;
            }
            w->owner = owner;
        }
        break;
    case GWLP_ID: w->id = value; break;
    case GWL_STYLE: {
        // WS_CHILD follows the tree: SetParent changes it.
        const DWORD childBit = w->style & WS_CHILD;
        // Only the bits change: no message is sent and nothing is laid out again.
        w->style = (static_cast<DWORD>(value) & ~WS_CHILD) | childBit;
        noteChange(hwnd, WindowChange::style);
        break;
    }
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        noteChange(hwnd, WindowChange::style);
        break;
    case GWLP_USERDATA: w->userData = value; break;
    default: return 0;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (index >= 0) {
        LONG v = 0;
        return extraValue<LONG>(w, index, v, nullptr) ? v : 0;
    }
    return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    Window* w = find(hwnd);
    if (!w) return 0;
    if (index >= 0) {
        LONG old = 0;
        return extraValue<LONG>(w, index, old, &value) ? old : 0;
    }
    // A procedure or instance does not fit in 32 bits.
    if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE) return 0;
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

namespace {

using PropList = std::vector<std::pair<std::string, HANDLE>>;

// The window's property list and the entry named (end() when none); null list for a bad call.
PropList* propsOf(HWND hwnd, const char* name, PropList::iterator& entry) {
    // When null is returned, entry is left unset and must not be read. Otherwise it stays valid
    // only until the list is next changed.
    Window* w = find(hwnd);
    if (!w || !name || !*name) return nullptr;
    const std::string key = foldCase(name);
    entry = std::find_if(w->props.begin(), w->props.end(), [&](const auto& p) { return p.first == key; });
    return &w->props;
}

}  // namespace

BOOL SetProp(HWND hwnd, const char* name, HANDLE value) {
    PropList::iterator entry;
    PropList* props = propsOf(hwnd, name, entry);
    if (!props) return FALSE;
    if (entry != props->end()) {
        entry->second = value;
    } else {
        // Stored under the folded name, because propsOf compares folded keys directly.
        props->emplace_back(foldCase(name), value);
    }
    return TRUE;
}

HANDLE GetProp(HWND hwnd, const char* name) {
    PropList::iterator entry;
    PropList* props = propsOf(hwnd, name, entry);
    // A missing property and one stored as 0 look the same to the caller.
    return (props && entry != props->end()) ? entry->second : 0;
}

// Hands the stored value back, so the caller still has it once the entry is gone.
HANDLE RemoveProp(HWND hwnd, const char* name) {
    PropList::iterator entry;
    PropList* props = propsOf(hwnd, name, entry);
    if (!props || entry == props->end()) return 0;
    const HANDLE v = entry->second;
    props->erase(entry);
    return v;
}

// ---- Focus, activation, capture ---------------------------------------------------------------

HWND SetFocus(HWND hwnd) {
    State& s = st();
    // This is the value returned on success, even if activation moves the focus in between.
    const HWND previous = s.focus;
    if (!hwnd) {
        if (previous) {
            s.focus = 0;
            noteChange(0, WindowChange::focus);
            SendMessage(previous, WM_KILLFOCUS, 0, 0);
        }
        return previous;
    }
    Window* w = find(hwnd);
    if (!w || w->destroying) return 0;
    if (s.focus == hwnd) return previous;
    const HWND top = rootOf(hwnd);
    if (s.active != top) {
        // Focus stays inside the active window, so the root is activated first. Its default
        // WM_ACTIVATE handling may focus the root, and the rest of this function then moves focus
        // on to the child.
        activate(top);
        if (!find(hwnd)) return 0;
        // When hwnd is the root itself, activation may already have given it the focus, and a
        // second WM_SETFOCUS is avoided.
        if (s.focus == hwnd) return previous;
    }
    // Read afresh, since activate may have changed the focus; this window gets WM_KILLFOCUS.
    const HWND old = s.focus;
    s.focus = hwnd;
    noteChange(hwnd, WindowChange::focus);
    if (old) SendMessage(old, WM_KILLFOCUS, static_cast<WPARAM>(hwnd), 0);
    // Skipped if the window losing focus moved it elsewhere or destroyed hwnd. Each message
    // carries the other window's handle in wParam.
    if (s.focus == hwnd && find(hwnd)) SendMessage(hwnd, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
    return previous;
}

HWND GetFocus() { return st().focus; }

HWND SetActiveWindow(HWND hwnd) {
    State& s = st();
    const HWND previous = s.active;
    if (hwnd) {
        Window* w = find(hwnd);
        if (!w || w->destroying) return 0;
        // A child stands for its top-level window; only those are activated.
        hwnd = rootOf(hwnd);
    }
    activate(hwnd);
    return previous;
}

HWND GetActiveWindow() { return st().active; }

BOOL SetForegroundWindow(HWND hwnd) {
    if (!find(hwnd)) return FALSE;
    SetActiveWindow(hwnd);
    // Procedures can redirect activation, so the result reports what was reached and not what was
    // asked.
    return st().active == rootOf(hwnd) ? TRUE : FALSE;
}

HWND GetForegroundWindow() { return st().active; }

HWND SetCapture(HWND hwnd) {
    State& s = st();
    const HWND previous = s.capture;
    if (!find(hwnd)) return 0;
    s.capture = hwnd;
    noteChange(hwnd, WindowChange::capture);
    // Capturing again with the same window sends nothing.
    if (previous && previous != hwnd) SendMessage(previous, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd));
    return previous;
}

BOOL ReleaseCapture() {
    State& s = st();
    const HWND previous = s.capture;
    // Cleared before the message, so GetCapture gives 0 inside the WM_CAPTURECHANGED handler.
    s.capture = 0;
    if (previous) noteChange(0, WindowChange::capture);
    if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return st().capture; }

// ---- Painting ---------------------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    State& s = st();
    if (!hwnd) {
        // A zero handle means all windows of this process. Slot 0 is the placeholder, and the size
        // is read each time round because the change hook runs inside the loop.
        for (std::size_t i = 1; i < s.slots.size(); ++i) {
            if (s.slots[i]) InvalidateRect(s.slots[i]->handle, nullptr, erase);
        }
        return TRUE;
    }
    Window* w = find(hwnd);
    if (!w) return FALSE;
    // With redraw off the request is dropped, not stored, so turning redraw on again does not
    // bring it back.
    if (!w->redraw) return TRUE;
    RECT r{0, 0, width(w), height(w)};
    if (rect) {
        r.left = std::max(r.left, rect->left);
        r.top = std::max(r.top, rect->top);
        r.right = std::min(r.right, rect->right);
        r.bottom = std::min(r.bottom, rect->bottom);
    }
    // An area wholly outside the window leaves the update state as it was.
    if (r.left >= r.right || r.top >= r.bottom) return TRUE;
    if (w->needsPaint) {
        // One bounding rectangle stands for all pending areas: (0, 0, 10, 10) and (50, 50, 60, 60)
        // become (0, 0, 60, 60).
        w->update.left = std::min(w->update.left, r.left);
        w->update.top = std::min(w->update.top, r.top);
        w->update.right = std::max(w->update.right, r.right);
        w->update.bottom = std::max(w->update.bottom, r.bottom);
    } else {
        w->update = r;
        w->needsPaint = true;
    }
    // Once asked for, erasing stays pending until the area is validated, even if later calls do
    // not ask for it.
    if (erase) w->erase = true;
    noteChange(hwnd, WindowChange::invalidated);
    plat::detail::notifyWakeup();
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    // Set even when nothing was pending or the area is only partly covered; deliverPaint uses it
    // to see whether the procedure validated at all.
    w->validated = true;
    if (!w->needsPaint) return TRUE;
    if (rect && !(rect->left <= w->update.left && rect->top <= w->update.top && rect->right >= w->update.right &&
                  rect->bottom >= w->update.bottom)) {
        return TRUE;  // the update area is one rectangle: a part of it validated leaves it all
    }
    w->needsPaint = false;
    w->erase = false;
    w->update = RECT{};
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->needsPaint ? w->update : RECT{};
    return w->needsPaint ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return FALSE;
    // Paints at once, and only this window; its children keep their own update areas.
    if (w->needsPaint && visibleChain(w)) plat::detail::deliverPaint(hwnd, 0, 0);
    return TRUE;
}

namespace plat::detail {

// Runs WM_PAINT and validates the window if its procedure did not, so a careless one is not
// painted forever. It tests validated and not needsPaint, so an area invalidated after the
// procedure validated stays pending.
LRESULT deliverPaint(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    auto w = findShared(hwnd);
    if (!w) return 0;
    w->validated = false;
    WNDPROC proc = w->proc;
    LRESULT r = proc ? proc(hwnd, WM_PAINT, wParam, lParam) : 0;
    if (find(hwnd) == w.get() && !w->validated) ValidateRect(hwnd, nullptr);
    return r;
}

// A filter of 0 accepts everything, and -1 accepts only entries without a window. Any other handle
// accepts that window and its descendants.
bool passesWindowFilter(HWND hwnd, HWND filter) {
    if (filter == 0) return true;
    if (filter == static_cast<HWND>(-1)) return hwnd == 0;
    return hwnd != 0 && (hwnd == filter || IsChild(filter, hwnd));
}

namespace {

// Depth first, parent before children; a hidden window rules out its whole subtree.
HWND paintCandidate(HWND h, HWND filter) {
    Window* w = find(h);
    if (!w || !(w->style & WS_VISIBLE)) return 0;
    if (w->needsPaint && passesWindowFilter(h, filter)) return h;
    // The search goes on below a window that fails the filter, because the filter may name one of
    // its descendants.
    for (HWND c : w->children) {
        if (HWND p = paintCandidate(c, filter)) return p;
    }
    return 0;
}

}  // namespace

HWND nextWindowToPaint(HWND filter) {
    // The -1 filter asks for entries without a window, so there is nothing to paint for it.
    if (filter == static_cast<HWND>(-1)) return 0;
    for (HWND h : state().topLevel) {
        if (HWND p = paintCandidate(h, filter)) return p;
    }
    return 0;
}

}  // namespace plat::detail

// ---- plat -------------------------------------------------------------------------------------

namespace plat {

unsigned processPart() { return st().processPart; }

bool setProcessPart(unsigned part) {
    State& s = st();
    // Refused while windows exist: their handles carry the old part and findShared would reject
    // them.
    if (part > kMaxProcessPart || s.live != 0) return false;
    s.processPart = part;
    return true;
}

// Part 0 does not count as remote, nor does a part beyond the valid range.
bool isRemoteHandle(HWND h) {
    const unsigned part = handleProcessPart(h);
    return part != 0 && part <= kMaxProcessPart && part != st().processPart;
}

// Only the pointer is kept, so the provider has to stay alive until another or null is set.
void setRemoteWindowProvider(RemoteWindowProvider* provider) { st().remote = provider; }

RemoteWindowProvider* remoteWindowProvider() { return st().remote; }

// Hands the pending area and erase flag to the painter and validates the window, so deliverPaint
// need not. On false the two outputs are left untouched.
bool takeUpdateRegion(HWND hwnd, RECT& rect, bool& erase) {
    Window* w = detail::find(hwnd);
    if (!w || !w->needsPaint) return false;
    // Copied first because ValidateRect clears both fields.
    rect = w->update;
    erase = w->erase;
    ValidateRect(hwnd, nullptr);
    return true;
}

// Windows in destruction still count until freeWindow releases their handles.
std::size_t windowCount() { return st().live; }

void setWindowChangeHook(WindowChangeHook hook) { st().changeHook = std::move(hook); }

// Drops everything at once without sending messages. Slots and generations start over, so a handle
// kept from before may match a new window.
void resetWindowsForTests() { st() = detail::State{}; }

}  // namespace plat
