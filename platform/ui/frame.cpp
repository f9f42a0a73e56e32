// Windows of the frame layer: the object behind each window, views, MDI child frames, the main frame
// with its MDI client, bars, layout, command routing and menus.
#include "platform/ui/frame.h"

#include "platform/ui/ui_internal.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace ui {

namespace {

// The frame, child and view classes share frameLayerProc and have a Window object behind them. The
// MDI client and the floating mini frame use plain procedures without an object, so
// Window::fromHandle gives null for their handles.
constexpr const char* kFrameClass = "KelborFrame";
constexpr const char* kChildClass = "KelborMDIChild";
constexpr const char* kViewClass = "KelborView";
constexpr const char* kClientClass = "MDICLIENT";
constexpr const char* kFloatClass = "KelborMiniFrame";

// Maps a window handle to the object behind it. The map doesn't own the objects: frameLayerProc
// adds an entry at WM_NCCREATE and removes it at WM_NCDESTROY, and ~Window removes it when the
// object goes first.
std::unordered_map<HWND, Window*>& objects() {
    static std::unordered_map<HWND, Window*> m;
    return m;
}

// The object whose CreateWindowEx call is under way, or null. It hands the object to
// frameLayerProc, which can't find it in the map before the handle is known.
Window*& creating() {
    static Window* w = nullptr;
    return w;
}

LRESULT clientProc(HWND h, UINT m, WPARAM w, LPARAM l);
LRESULT floatProc(HWND h, UINT m, WPARAM w, LPARAM l);

void ensureClasses();

// Falls back to "Ready" for the idle message alone; another id without a string gives an empty
// text, which callers show as a blank prompt.
std::string stringResource(UINT id) {
    const std::string* s = findString(0, id);
    if (s) return *s;
    if (id == AFX_IDS_IDLEMESSAGE) return "Ready";
    return std::string();
}

// The status text of a command: its string up to the first line break.
std::string promptOf(UINT id) {
    const std::string s = stringResource(id);
    const std::size_t nl = s.find('\n');
    return nl == std::string::npos ? s : s.substr(0, nl);
}

// The WM_COMMAND being routed, as its wParam and the control that sent it. MainFrame::windowProc
// sets it around routeCommand and puts the former value back, so outside a command both parts are
// zero.
std::pair<WPARAM, HWND>& currentCommand() {
    static std::pair<WPARAM, HWND> c{0, 0};
    return c;
}

}  // namespace

WORD commandNotifyCode() { return HIWORD(currentCommand().first); }
HWND commandControl() { return currentCommand().second; }

// Finds the object for a handle and passes the message to its windowProc. The first WM_NCCREATE
// after createWindow set creating() ties the new handle to that object; messages that arrive
// before this get the default handling, because no object is known yet.
LRESULT frameLayerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Window* obj = nullptr;
    auto& objs = objects();
    auto it = objs.find(h);
    if (it != objs.end()) {
        obj = it->second;
    } else if (m == WM_NCCREATE && creating()) {
        obj = creating();
        // Cleared at once, so that another window created while this one still handles its
        // creation messages is not tied to the same object.
        creating() = nullptr;
        obj->hwnd_ = h;
        objs[h] = obj;
    }
    if (!obj) return DefWindowProc(h, m, w, l);
    const LRESULT r = obj->windowProc(m, w, l);
    // The map entry and hwnd_ go before windowGone, which may delete the object: ~Window then sees
    // no handle and doesn't destroy the window a second time. The result was taken into r earlier,
    // and obj must not be touched after windowGone.
    if (m == WM_NCDESTROY) {
        objs.erase(h);
        obj->hwnd_ = 0;
        obj->windowGone();
    }
    return r;
}

namespace {

// Can run again and again: a class is registered when GetClassInfo doesn't know it yet.
// createWindow and floatBar call it before they create a window, so no separate start-up call is
// needed.
void ensureClasses() {
    registerControlClasses();  // frames carry standard controls too (a combo box on a toolbar)
    for (const char* name : {kFrameClass, kChildClass, kViewClass}) {
        WNDCLASS wc;
        if (GetClassInfo(0, name, &wc)) continue;
        wc = WNDCLASS{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = frameLayerProc;
        // A class background may be a system colour index plus one in place of a brush; the one is
        // added so that index 0 differs from "no brush".
        wc.hbrBackground = static_cast<HANDLE>(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }
    WNDCLASS wc;
    if (!GetClassInfo(0, kClientClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = clientProc;
        wc.hbrBackground = static_cast<HANDLE>(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = kClientClass;
        RegisterClass(&wc);
    }
    if (!GetClassInfo(0, kFloatClass, &wc)) {
        wc = WNDCLASS{};
        wc.lpfnWndProc = floatProc;
        wc.hbrBackground = static_cast<HANDLE>(COLOR_3DFACE + 1);
        wc.lpszClassName = kFloatClass;
        RegisterClass(&wc);
    }
}

// The cast gives null when the client's parent has no object or is not a MainFrame, so callers
// must test the result.
MainFrame* frameOfClient(HWND client) { return dynamic_cast<MainFrame*>(Window::fromHandle(GetParent(client))); }

LRESULT clientProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The MDI messages are answered by the main frame, which keeps the list of children.
    // WM_DROPFILES has a number inside this range without being an MDI message, so it is taken out
    // by name.
    if (m >= WM_MDICREATE && m <= WM_MDIREFRESHMENU && m != WM_DROPFILES) {
        if (MainFrame* f = frameOfClient(h)) return f->windowProc(m, w, l);
    }
    // A maximized child has to fill the client, so it is fitted again whenever the client changes
    // size, for example after a bar was docked or hidden.
    if (m == WM_SIZE) {
        if (MainFrame* f = frameOfClient(h)) {
            if (f->childrenMaximized()) f->mdiMaximize(f->activeChild(), true);
        }
    }
    return DefWindowProc(h, m, w, l);
}

// The small tool window of a floating bar: closing it hides the bar.
LRESULT floatProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_CLOSE) {
        ShowWindow(h, SW_HIDE);
        return 0;
    }
    // A floating bar has this window as its parent, so its button commands and prompts arrive
    // here. They are passed to the owner, the main frame, and get the same routing as those of a
    // docked bar.
    if (m == WM_COMMAND || m == WM_SETMESSAGESTRING) {
        if (HWND owner = GetWindow(h, GW_OWNER)) return SendMessage(owner, m, w, l);
    }
    return DefWindowProc(h, m, w, l);
}

}  // namespace

// ---- CommandTarget --------------------------------------------------------------------------------

void CommandTarget::onCommand(UINT id, std::function<void()> handler) { commands_[id] = std::move(handler); }
// Both ends of the range belong to it. An entry holds either a run or an update handler and leaves
// the other one empty, which is why the searches test the handler before the bounds.
void CommandTarget::onCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
    ranges_.push_back({first, last, std::move(handler), nullptr});
}
void CommandTarget::onUpdateCommand(UINT id, std::function<void(CommandState&)> handler) {
    updates_[id] = std::move(handler);
}
void CommandTarget::onUpdateRange(UINT first, UINT last, std::function<void(CommandState&)> handler) {
    ranges_.push_back({first, last, nullptr, std::move(handler)});
}

// A handler for the single id wins over a range, and among ranges the one registered first wins.
// The result tells the router whether to stop here or to try the next target.
bool CommandTarget::runCommand(UINT id) {
    if (auto it = commands_.find(id); it != commands_.end()) {
        auto run = it->second;  // the handler may replace the table's entry
        run();
        return true;
    }
    for (const Range& r : ranges_) {
        if (r.run && id >= r.first && id <= r.last) {
            // Copied because the handler may register another range, and the growing vector would
            // move the entry that is running.
            auto run = r.run;
            run(id);
            return true;
        }
    }
    return false;
}

// The result means that this target knows the command, even if it has no update handler for it.
// state.handled is narrower: it is set when an update handler has really run.
bool CommandTarget::updateCommand(CommandState& state) {
    if (auto it = updates_.find(state.id); it != updates_.end()) {
        it->second(state);
        state.handled = true;
        return true;
    }
    for (const Range& r : ranges_) {
        if (r.update && state.id >= r.first && state.id <= r.last) {
            r.update(state);
            state.handled = true;
            return true;
        }
    }
    // A command with a run handler and no update handler is claimed with its state unchanged.
    // Without this the router would go on and, if nobody else knew the id, grey a command that
    // works.
    if (commands_.count(state.id)) return true;
    for (const Range& r : ranges_) {
        if (r.run && state.id >= r.first && state.id <= r.last) return true;
    }
    return false;
}

// ---- Window ---------------------------------------------------------------------------------------

Window::~Window() {
    if (hwnd_) {
        // Taken out of the map before DestroyWindow, so that the messages sent during destruction
        // get the default handling and don't reach an object whose derived parts are already gone.
        // windowGone is not called on this path. When the window went first, hwnd_ is zero and
        // nothing is left to do.
        objects().erase(hwnd_);
        HWND h = hwnd_;
        hwnd_ = 0;
        DestroyWindow(h);
    }
}

// Gives null for a handle without an object, such as the MDI client, a toolbar or the status bar.
Window* Window::fromHandle(HWND hwnd) {
    auto it = objects().find(hwnd);
    return it == objects().end() ? nullptr : it->second;
}

LRESULT Window::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(hwnd_, msg, wParam, lParam); }

// Creates the window and leaves it to frameLayerProc to fill in hwnd_, so the object already
// handles messages while CreateWindowEx runs. The rectangle holds edges, whereas the call wants a
// size: {10, 20, 110, 70} becomes position 10, 20 with 100 by 50. For a child window the menu
// argument carries its id.
bool Window::createWindow(DWORD exStyle, const char* className, const std::string& title, DWORD style, RECT rect,
                          HWND parent, UINT id) {
    ensureClasses();
    creating() = this;
    HWND h = CreateWindowEx(exStyle, className, title.c_str(), style, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, parent, static_cast<HMENU>(id), 0, nullptr);
    // Needed when creation fails before WM_NCCREATE: a pointer left here would be tied to the next
    // window of these classes.
    creating() = nullptr;
    return h != 0;
}

// ---- View -------------------------------------------------------------------------------------------

void View::onDraw(HDC hdc) {
    RECT r;
    GetClientRect(hwnd(), &r);
    detail::fillRect(hdc, r, RGB(255, 255, 255));
}

// The base view ignores who changed what and repaints itself completely; a derived view can use
// the sender and the hint to repaint less.
void View::onUpdate(View*, LPARAM) { InvalidateRect(hwnd(), nullptr, TRUE); }

LRESULT View::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint stay paired even if there is no device context, since BeginPaint
        // marks the area as painted; without it WM_PAINT would keep coming.
        HDC hdc = BeginPaint(hwnd(), &ps);
        if (hdc) onDraw(hdc);
        EndPaint(hwnd(), &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE: {
        // A click in a view activates its child frame first.
        if (frame_) {
            if (MainFrame* mf = frame_->mainFrame(); mf && mf->activeChild() != frame_) mf->mdiActivate(frame_);
        }
        return MA_ACTIVATE;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (frame_) {
            if (MainFrame* mf = frame_->mainFrame(); mf && mf->activeChild() != frame_) mf->mdiActivate(frame_);
        }
        // Activating a frame already moves the focus to its view, but mdiActivate is skipped when
        // the frame is active. This call covers that case, such as a click back into the view from
        // a control on a toolbar.
        SetFocus(hwnd());
        return 0;
    default: return Window::windowProc(msg, wParam, lParam);
    }
}

// Busy scopes hold this flag too and read it after the view is gone, so it must outlive the view.
View::~View() { *alive_ = false; }

// Destroys the whole child frame, and the view with it, without asking about unsaved changes.
// While a busy scope is open the wish is noted, and ViewBusyScope::done calls this again once the
// count is back to zero. After a call outside a scope the view may no longer exist.
void View::closeWindow() {
    if (busy_ > 0) {
        closeWhenDone_ = true;
        return;
    }
    closeWhenDone_ = false;
    if (frame_ && frame_->hwnd()) DestroyWindow(frame_->hwnd());
}

// Marks the view as busy until done runs. Scopes may nest: the view keeps a count, and a close of
// the view or of the main frame waits until it drops to zero.
ViewBusyScope::ViewBusyScope(View& view) : view_(&view), alive_(view.alive_) { ++view.busy_; }

// Ends the scope and returns whether the view still exists; on false the caller must not touch the
// view again. With two nested scopes the count goes from 2 to 1 in the inner done, which returns
// early, and from 1 to 0 in the outer one, which carries out a postponed close. A second call on
// the same scope just reports the flag.
bool ViewBusyScope::done() {
    if (ended_) return *alive_;
    ended_ = true;
    if (!*alive_) return false;
    if (--view_->busy_ > 0) return true;
    // Fetched before closeWindow, because that may delete the view and its frame and so cut the
    // way to the main frame.
    MainFrame* main = view_->frame_ ? view_->frame_->mainFrame() : nullptr;
    if (view_->closeWhenDone_) view_->closeWindow();
    const bool kept = *alive_;
    // A close of the program that waited for busy views is taken up when the last of them is done.
    // It is posted, so it runs after the present command has returned to the message loop.
    if (main && main->closeWhenDone_ && !main->anyViewBusy()) {
        main->closeWhenDone_ = false;
        PostMessage(main->hwnd(), WM_CLOSE, 0, 0);
    }
    return kept;
}

// Runs when the view's window is gone: unhooks the view from its document and frame, then deletes
// it. The document pointer is copied first because it is still needed after the delete, when no
// member may be read.
void View::windowGone() {
    Document* doc = document_;
    if (doc) {
        auto& v = doc->views_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    if (frame_ && frame_->view_ == this) frame_->view_ = nullptr;
    delete this;
    // A document without views goes back to its template for removal. Otherwise the remaining
    // windows get new titles, since the number falls away when one is left: after "Plan:2" closes,
    // "Plan:1" becomes "Plan".
    if (doc && doc->views().empty() && doc->docTemplate()) {
        doc->docTemplate()->removeDocument(doc);
    } else if (doc) {
        for (View* other : doc->views()) {
            if (other->frame()) other->frame()->updateTitle();
        }
    }
}

// ---- ChildFrame -----------------------------------------------------------------------------------

MainFrame* ChildFrame::mainFrame() const {
    // Two steps up: the child's parent is the MDI client, and the client's parent is the main
    // frame. Callers must expect null, as the client may have no MainFrame above it.
    HWND client = GetParent(hwnd());
    return client ? frameOfClient(client) : nullptr;
}

// Shows the document title, with the window number added while the document has several views. The
// caption is set when it differs from the present one, which saves a repaint and another round
// through WM_SETTEXT.
void ChildFrame::updateTitle() {
    Document* doc = document();
    if (!doc || !hwnd()) return;
    std::string t = doc->title();
    if (doc->views().size() > 1) t += ":" + std::to_string(number_);
    char now[512];
    GetWindowText(hwnd(), now, sizeof now);
    if (t != now) SetWindowText(hwnd(), t.c_str());
    if (MainFrame* mf = mainFrame(); mf && mf->activeChild() == this) mf->updateTitle();
}

LRESULT ChildFrame::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // The caption strip is drawn inside the client area, so the view starts below it; a maximized
    // child has no strip and its view starts at 0. The size is read from the window and not from
    // lParam, which lets mdiMaximize send this message with an empty one.
    case WM_SIZE: {
        if (view_ && view_->hwnd()) {
            RECT r;
            GetClientRect(hwnd(), &r);
            MainFrame* mf = mainFrame();
            const int top = (mf && mf->childrenMaximized()) ? 0 : kCaptionHeight;
            MoveWindow(view_->hwnd(), 0, top, r.right, std::max<LONG>(r.bottom - top, 0), TRUE);
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd(), &ps);
        if (hdc) {
            RECT r;
            GetClientRect(hwnd(), &r);
            MainFrame* mf = mainFrame();
            const bool active = mf && mf->activeChild() == this;
            RECT cap{0, 0, r.right, kCaptionHeight};
            detail::fillRect(hdc, cap, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
            char title[512];
            GetWindowText(hwnd(), title, sizeof title);
            // DT_NOPREFIX draws an ampersand in a title as it is and doesn't turn it into an
            // underline.
            detail::drawText(hdc, title, RECT{4, 0, r.right - 4, kCaptionHeight},
                             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                             GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
            detail::frameRect(hdc, r, GetSysColor(COLOR_3DSHADOW));
        }
        EndPaint(hwnd(), &ps);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        if (MainFrame* mf = mainFrame(); mf && mf->activeChild() != this) mf->mdiActivate(this);
        return MA_ACTIVATE;
    case WM_LBUTTONDOWN: {
        MainFrame* mf = mainFrame();
        if (mf && mf->activeChild() != this) mf->mdiActivate(this);
        // A press on the caption strip starts moving the window.
        if (mf && !mf->childrenMaximized() && GET_Y_LPARAM(lParam) < kCaptionHeight) {
            // The point in the window where it was taken. It stays fixed during the move, so the
            // caption keeps its place under the pointer.
            dragFrom_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            dragging_ = true;
            SetCapture(hwnd());
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (dragging_) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The pointer is converted from this window's coordinates to those of the MDI client,
            // in which MoveWindow places a child. Taken at 30, 5 with the pointer now at 130, 65
            // in the client, the window goes to 100, 60.
            ClientToScreen(hwnd(), &p);
            ScreenToClient(GetParent(hwnd()), &p);
            RECT r;
            GetWindowRect(hwnd(), &r);
            // Keep a part of the caption inside the client so that it can be taken again.
            RECT client;
            GetClientRect(GetParent(hwnd()), &client);
            // At least 40 pixels of width stay reachable: a window 300 wide can go left to -260,
            // and right until its edge is 40 short of the client's. In a client narrower than 40
            // the right limit is 0.
            const int x =
                std::clamp<int>(p.x - dragFrom_.x, -(r.right - r.left) + 40, std::max<int>(client.right - 40, 0));
            // The top edge can't go above the client, where the caption would be out of reach. The
            // upper limit is held at 0 or more because std::clamp needs its bounds in order.
            const int y = std::clamp<int>(p.y - dragFrom_.y, 0, std::max<int>(client.bottom - kCaptionHeight, 0));
            MoveWindow(hwnd(), x, y, r.right - r.left, r.bottom - r.top, TRUE);
        }
        return 0;
    case WM_LBUTTONUP:
        if (dragging_) {
            // Cleared before ReleaseCapture, which itself sends WM_CAPTURECHANGED. That message
            // also ends the move when another window takes the capture and no button-up arrives.
            dragging_ = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED: dragging_ = false; return 0;
    case WM_LBUTTONDBLCLK:
        if (MainFrame* mf = mainFrame()) mf->mdiMaximize(this, true);
        return 0;
    // mdiActivate sends the same pair of handles to the old and the new child, so a child learns
    // its role by comparing lParam, the one being activated, with its own handle. The repaint
    // changes the caption colour, and the focus moves to the view on activation.
    case WM_MDIACTIVATE: {
        const bool active = static_cast<HWND>(lParam) == hwnd();
        InvalidateRect(hwnd(), nullptr, FALSE);
        if (view_) {
            view_->onActivateView(active);
            if (active && view_->hwnd()) SetFocus(view_->hwnd());
        }
        onMdiActivate(active);
        return 0;
    }
    case WM_SETTEXT: {
        // The default handling stores the text first; the main frame reads it back with
        // GetWindowText and would otherwise show the old caption.
        const LRESULT r = Window::windowProc(msg, wParam, lParam);
        InvalidateRect(hwnd(), nullptr, FALSE);
        // The frame's title shows the active window's caption, whoever set it (a view that names
        // its page there as well as the document).
        if (MainFrame* mf = mainFrame(); mf && mf->activeChild() == this) mf->updateTitle();
        return r;
    }
    case WM_CLOSE: {
        // The view may close its window itself; this object may be gone afterwards.
        if (view_ && view_->onCloseWindow()) return 0;
        // The last window of a document asks about unsaved changes first.
        Document* doc = document();
        // With two views open nothing is asked, because the document lives on in the other window.
        // If saveModified returns false, the window stays open.
        if (doc && doc->views().size() == 1 && !doc->saveModified()) return 0;
        // This object is deleted before DestroyWindow returns, so no member may be used after it.
        DestroyWindow(hwnd());
        return 0;
    }
    // Reported here and not in windowGone, because the handle is still valid now and mainFrame
    // needs it to walk up to the main frame.
    case WM_DESTROY:
        if (MainFrame* mf = mainFrame()) mf->childGone(this);
        return 0;
    default: return Window::windowProc(msg, wParam, lParam);
    }
}

// The object deletes itself with its window, so a ChildFrame must be made with new and not be
// deleted again by its maker. The view's window is a child and goes earlier, so View::windowGone
// still finds its frame alive.
void ChildFrame::windowGone() { delete this; }

// ---- MainFrame ----------------------------------------------------------------------------------

MainFrame::MainFrame() = default;

// Takes itself out of the application if it is still registered there, so that no pointer to a
// destroyed frame remains.
MainFrame::~MainFrame() {
    if (Application* app = Application::instance(); app && app->mainFrame() == this) app->setMainFrame(nullptr);
    if (accel_) DestroyAcceleratorTable(accel_);
}

// Builds the frame window, the MDI client, menu, accelerators and status bar, then registers the
// standard commands. On false some windows may already exist. Size messages that arrive before the
// client is made do no harm, because recalcLayout returns while client_ is empty.
bool MainFrame::create(const std::string& title, const std::string& resource, RECT rect, bool statusBar,
                       std::vector<StatusPane> panes) {
    title_ = title;
    if (!createWindow(0, kFrameClass, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, rect, 0, 0)) return false;
    normal_ = rect;
    // Created with no size; the recalcLayout at the end of this method gives it the room left by
    // the bars.
    client_ = CreateWindowEx(WS_EX_CLIENTEDGE, kClientClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                             hwnd(), static_cast<HMENU>(0xE900), 0, nullptr);
    if (!client_) return false;
    menu_ = LoadMenu(0, resource.c_str());
    accel_ = LoadAccelerators(0, resource.c_str());
    if (menu_) SetMenu(hwnd(), menu_);
    shownMenu_ = menu_;
    if (statusBar) {
        status_ = createStatusBar(hwnd(), ID_VIEW_STATUS_BAR);
        if (!status_) return false;
        if (panes.empty()) panes = {StatusPane{0, 100, true}};
        setStatusPanes(status_, panes);
        setMessageText(AFX_IDS_IDLEMESSAGE);
    }
    onCommand(ID_WINDOW_CASCADE, [this] { cascade(); });
    onCommand(ID_WINDOW_TILE_HORZ, [this] { tile(true); });
    onCommand(ID_WINDOW_TILE_VERT, [this] { tile(false); });
    onCommand(ID_WINDOW_ARRANGE, [this] { arrangeIcons(); });
    onCommand(ID_WINDOW_NEW, [this] {
        if (Document* d = activeDocument(); d && d->docTemplate()) d->docTemplate()->newWindow(*d);
    });
    onUpdateCommand(ID_WINDOW_NEW, [this](CommandState& s) { s.enable(activeDocument() != nullptr); });
    // The arranging commands are greyed while there are no children.
    for (UINT id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT, ID_WINDOW_ARRANGE}) {
        onUpdateCommand(id, [this](CommandState& s) { s.enable(!order_.empty()); });
    }
    // The offset from the first id is the index in created_, the same numbering that
    // fillWindowMenu gives out: first id plus 2 activates created_[2]. An id beyond the list is
    // ignored.
    onCommandRange(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + 255, [this](UINT id) {
        const std::size_t i = id - AFX_IDM_FIRST_MDICHILD;
        if (i < created_.size()) mdiActivate(created_[i]);
    });
    onCommand(ID_VIEW_STATUS_BAR, [this] {
        if (status_) {
            ShowWindow(status_, IsWindowVisible(status_) ? SW_HIDE : SW_SHOW);
            recalcLayout();
        }
    });
    onUpdateCommand(ID_VIEW_STATUS_BAR, [this](CommandState& s) {
        s.enable(status_ != 0);
        // Reads the bar's own style bit. IsWindowVisible also looks at the parents and would
        // report the bar as hidden while the frame itself is not shown.
        s.setCheck(status_ && (GetWindowLongPtr(status_, GWL_STYLE) & WS_VISIBLE) ? 1 : 0);
    });
    // Posted, so the exit command finishes first and the program then ends by the same WM_CLOSE
    // path, with its questions about unsaved changes, as a click on the close box.
    onCommand(ID_APP_EXIT, [this] { PostMessage(hwnd(), WM_CLOSE, 0, 0); });
    // The first frame created becomes the application's main frame; a later one doesn't replace
    // it.
    if (Application* app = Application::instance(); app && !app->mainFrame()) app->setMainFrame(this);
    recalcLayout();
    return true;
}

ChildFrame* MainFrame::activeChild() const { return active_; }
View* MainFrame::activeView() const { return active_ ? active_->view() : nullptr; }
Document* MainFrame::activeDocument() const { return active_ ? active_->document() : nullptr; }
std::vector<ChildFrame*> MainFrame::children() const { return created_; }

// Two lists hold the same children. created_ keeps the order of creation, for tiling and the
// window list. order_ keeps the most recently active first; a new child waits at its end until it
// is activated. Both must be changed together, since tile takes its count from one and its windows
// from the other.
void MainFrame::childAdded(ChildFrame* child) {
    created_.push_back(child);
    order_.push_back(child);
}

// Makes a child active, or none if given null. The active child and one not in the list are
// ignored, which also ends repeated requests from click handlers. active_ is set before messages
// go out, so code that runs in response already sees the new state.
void MainFrame::mdiActivate(ChildFrame* child) {
    if (child == active_ || (child && std::find(created_.begin(), created_.end(), child) == created_.end())) return;
    ChildFrame* old = active_;
    active_ = child;
    if (child) {
        // Moves the child to the front of the recent list: with A, B, C, activating C gives C, A,
        // B.
        order_.erase(std::remove(order_.begin(), order_.end(), child), order_.end());
        order_.insert(order_.begin(), child);
        BringWindowToTop(child->hwnd());
        // In the maximized state one child is shown and the others are hidden, so the new one has
        // to take over the client.
        if (maximized_) mdiMaximize(child, true);
    }
    const HWND oldH = old ? old->hwnd() : 0;
    const HWND newH = child ? child->hwnd() : 0;
    // The old child is told first, then the new one, both with the same two handles. IsWindow
    // guards against a window that has already gone.
    if (old && IsWindow(oldH)) SendMessage(oldH, WM_MDIACTIVATE, static_cast<WPARAM>(oldH), static_cast<LPARAM>(newH));
    if (child && IsWindow(newH))
        SendMessage(newH, WM_MDIACTIVATE, static_cast<WPARAM>(oldH), static_cast<LPARAM>(newH));
    switchMenu();
    updateTitle();
}

// Going forward takes the least recently used child: from A, B, C it activates C, then B, then A,
// and so visits them all. Going back takes the second entry, the child used just before, so
// repeating it switches between two windows.
void MainFrame::mdiNext(bool previous) {
    if (order_.size() < 2) return;
    mdiActivate(previous ? order_[1] : order_.back());
}

void MainFrame::mdiMaximize(ChildFrame* child, bool maximize) {
    maximized_ = maximize;
    RECT r;
    GetClientRect(client_, &r);
    for (ChildFrame* c : created_) {
        if (maximize) {
            ShowWindow(c->hwnd(), c == child ? SW_SHOW : SW_HIDE);
            if (c == child) MoveWindow(c->hwnd(), 0, 0, r.right, r.bottom, TRUE);
        } else {
            ShowWindow(c->hwnd(), SW_SHOW);
        }
        // Sent by hand because the caption strip comes or goes with the maximized state even when
        // the window's size stays the same; the handler then places the view anew.
        SendMessage(c->hwnd(), WM_SIZE, SIZE_RESTORED, 0);
    }
    updateTitle();
}

void MainFrame::tile(bool horizontal) {
    if (maximized_) mdiMaximize(active_, false);
    RECT r;
    GetClientRect(client_, &r);
    const int n = static_cast<int>(order_.size());
    // Must come before the divisions by n below.
    if (n == 0) return;
    // Horizontal tiling stacks the windows one above the other, each as wide as the client.
    for (int i = 0; i < n; ++i) {
        ChildFrame* c = created_[static_cast<std::size_t>(i)];
        if (horizontal) {
            const int h = r.bottom / n;
            // The last window takes the remainder of the division: a client 500 high with three
            // windows gives 166, 166 and 168, so no strip stays empty at the bottom.
            MoveWindow(c->hwnd(), 0, i * h, r.right, i == n - 1 ? r.bottom - i * h : h, TRUE);
        } else {
            const int w = r.right / n;
            MoveWindow(c->hwnd(), i * w, 0, i == n - 1 ? r.right - i * w : w, r.bottom, TRUE);
        }
    }
}

void MainFrame::cascade() {
    if (maximized_) mdiMaximize(active_, false);
    RECT r;
    GetClientRect(client_, &r);
    const int step = ChildFrame::kCaptionHeight + 4;
    int i = 0;
    // The active window ends on top of the pile.
    std::vector<ChildFrame*> pile(order_.rbegin(), order_.rend());
    for (ChildFrame* c : pile) {
        // After eight windows the steps start again at the corner, so a long pile doesn't run out
        // of the client: the ninth window has offset 0.
        const int off = (i++ % 8) * step;
        MoveWindow(c->hwnd(), off, off, std::max<LONG>(r.right * 3 / 4, 100), std::max<LONG>(r.bottom * 3 / 4, 80),
                   TRUE);
        BringWindowToTop(c->hwnd());
    }
}

void MainFrame::arrangeIcons() {
    // Children are never minimised into icons here; arranging leaves them in place.
}

// Called from the child's WM_DESTROY. The child leaves both lists first, so the front of order_ is
// the most recently used of the remaining ones and becomes active.
void MainFrame::childGone(ChildFrame* child) {
    created_.erase(std::remove(created_.begin(), created_.end(), child), created_.end());
    order_.erase(std::remove(order_.begin(), order_.end(), child), order_.end());
    if (active_ == child) {
        // Cleared before mdiActivate, so that the child being destroyed counts as no old child and
        // gets no message from there. If the frame is maximized, the next child takes over the
        // client.
        active_ = nullptr;
        if (!order_.empty()) {
            mdiActivate(order_.front());
        } else {
            // With no child left there is none to activate, so the last one is told here that it
            // loses its role, with no successor in lParam. The maximized state ends with it.
            if (IsWindow(child->hwnd()))
                SendMessage(child->hwnd(), WM_MDIACTIVATE, static_cast<WPARAM>(child->hwnd()), 0);
            maximized_ = maximized_ && false;
            switchMenu();
            updateTitle();
        }
    }
}

// A template's own menu replaces the frame's menu while one of its windows is active; without a
// child, a template or a template menu the frame's own is used. currentAccelerators follows the
// same rule.
HMENU MainFrame::currentMenu() const {
    if (active_ && active_->template_) {
        if (HMENU m = active_->template_->menu()) return m;
    }
    return menu_;
}

HACCEL MainFrame::currentAccelerators() const {
    if (active_ && active_->template_) {
        if (HACCEL a = active_->template_->accelerators()) return a;
    }
    return accel_;
}

// shownMenu_ remembers what was set last, so switching between windows with the same menu causes
// no redraw.
void MainFrame::switchMenu() {
    const HMENU want = currentMenu();
    if (want != shownMenu_ && hwnd()) {
        shownMenu_ = want;
        SetMenu(hwnd(), want);
    }
}

// Puts the active child's caption after the program title: "App - Plan", or "App - [Plan]" while
// maximized. An empty caption adds nothing, and an unchanged title is not set again.
void MainFrame::updateTitle() {
    if (!hwnd()) return;
    std::string t = title_;
    if (active_) {
        char child[512];
        GetWindowText(active_->hwnd(), child, sizeof child);
        if (child[0]) t += std::string(" - ") + (maximized_ ? "[" + std::string(child) + "]" : std::string(child));
    }
    char now[1024];
    GetWindowText(hwnd(), now, sizeof now);
    if (t != now) SetWindowText(hwnd(), t.c_str());
}

// ---- Bars -----------------------------------------------------------------------------------------

HWND MainFrame::addToolBar(UINT id, const std::string& resource, const std::string& title, DWORD dock) {
    HWND bar = createToolBar(hwnd(), id, resource, title, WS_VISIBLE);
    if (!bar) return 0;
    BarInfo info;
    info.bar = bar;
    // Keeps the alignment bits alone, since later comparisons are made for exact equality with one
    // side. Flags without a side mean the top.
    info.dock = dock & CBRS_ALIGN_ANY ? dock & CBRS_ALIGN_ANY : CBRS_ALIGN_TOP;
    bars_.push_back(info);
    setToolBarVertical(bar, info.dock == CBRS_ALIGN_LEFT || info.dock == CBRS_ALIGN_RIGHT);
    recalcLayout();
    return bar;
}

const BarInfo* MainFrame::barInfo(HWND bar) const {
    for (const BarInfo& b : bars_) {
        if (b.bar == bar) return &b;
    }
    return nullptr;
}

std::vector<HWND> MainFrame::toolBars() const {
    std::vector<HWND> out;
    for (const BarInfo& b : bars_) out.push_back(b.bar);
    return out;
}

void MainFrame::dockBar(HWND bar, DWORD side) {
    for (BarInfo& b : bars_) {
        if (b.bar != bar) continue;
        // Read before the bar changes parent, because isBarVisible asks the floating window as
        // long as the bar floats. The same state is then applied to the docked bar.
        const bool visible = isBarVisible(bar);
        b.dock = side & CBRS_ALIGN_ANY ? side & CBRS_ALIGN_ANY : CBRS_ALIGN_TOP;
        if (b.floating) {
            b.floating = false;
            // The bar must leave the floating window before that is destroyed, since a window
            // takes its children down with it.
            SetParent(bar, hwnd());
            if (b.floatWindow) DestroyWindow(b.floatWindow);
            b.floatWindow = 0;
            ShowWindow(bar, visible ? SW_SHOWNA : SW_HIDE);
        }
        setToolBarVertical(bar, b.dock == CBRS_ALIGN_LEFT || b.dock == CBRS_ALIGN_RIGHT);
    }
    recalcLayout();
}

void MainFrame::floatBar(HWND bar, POINT at) {
    for (BarInfo& b : bars_) {
        if (b.bar != bar) continue;
        const bool visible = isBarVisible(bar);
        // Turned horizontal before it is measured, because toolBarSize has to give the size of the
        // shape that will float.
        setToolBarVertical(bar, false);
        const SIZE s = toolBarSize(bar);
        // A bar that floats already keeps its window and is just moved to the new place.
        if (!b.floatWindow) {
            ensureClasses();
            b.floatWindow =
                CreateWindowEx(WS_EX_TOOLWINDOW, kFloatClass, toolBarTitle(bar).c_str(),
                               WS_POPUP | WS_CAPTION | WS_SYSMENU, at.x, at.y, s.cx, s.cy, hwnd(), 0, 0, nullptr);
        }
        SetParent(bar, b.floatWindow);
        MoveWindow(b.floatWindow, at.x, at.y, s.cx, s.cy, TRUE);
        MoveWindow(bar, 0, 0, s.cx, s.cy, TRUE);
        b.floating = true;
        b.floatAt = at;
        // Inside its floating window the bar itself stays shown; from now on the floating window
        // carries the visible state, as showBar and isBarVisible expect.
        ShowWindow(bar, SW_SHOWNA);
        ShowWindow(b.floatWindow, visible ? SW_SHOWNA : SW_HIDE);
    }
    recalcLayout();
}

void MainFrame::showBar(HWND bar, bool show) {
    for (BarInfo& b : bars_) {
        if (b.bar != bar) continue;
        if (b.floating && b.floatWindow) {
            ShowWindow(b.floatWindow, show ? SW_SHOWNA : SW_HIDE);
        } else {
            ShowWindow(bar, show ? SW_SHOWNA : SW_HIDE);
        }
    }
    // The status bar is not in bars_, so the loop above doesn't reach it.
    if (bar == status_) ShowWindow(bar, show ? SW_SHOWNA : SW_HIDE);
    recalcLayout();
}

// Docks a bar dropped within 24 pixels of an inner edge of the frame and floats it elsewhere, also
// outside the frame. The point is in screen coordinates and is converted for the test alone;
// floatBar gets the original. Top and bottom are tested first, so a drop in a corner such as 10,
// 10 docks at the top, while 10, 100 in a frame 600 high docks at the left.
void MainFrame::dropBar(HWND bar, POINT at) {
    if (!barInfo(bar)) return;
    RECT r;
    GetClientRect(hwnd(), &r);
    POINT p = at;
    ScreenToClient(hwnd(), &p);
    constexpr int kNear = 24;
    const bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    if (inside && p.y < r.top + kNear) dockBar(bar, CBRS_ALIGN_TOP);
    else if (inside && p.y >= r.bottom - kNear) dockBar(bar, CBRS_ALIGN_BOTTOM);
    else if (inside && p.x < r.left + kNear) dockBar(bar, CBRS_ALIGN_LEFT);
    else if (inside && p.x >= r.right - kNear) dockBar(bar, CBRS_ALIGN_RIGHT);
    else floatBar(bar, at);
}

bool MainFrame::isBarVisible(HWND bar) const {
    const BarInfo* b = barInfo(bar);
    if (b && b->floating && b->floatWindow) return (GetWindowLongPtr(b->floatWindow, GWL_STYLE) & WS_VISIBLE) != 0;
    return (GetWindowLongPtr(bar, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Hands out the client area from the outside in: r starts as the whole area and shrinks by the
// status bar and each docked, visible bar, and the MDI client gets the rest. In an area of 800 by
// 600 with a status bar of 22 and a top bar of 30, the client starts at y 30 and is 548 high.
void MainFrame::recalcLayout() {
    if (!hwnd() || !client_) return;
    RECT r;
    GetClientRect(hwnd(), &r);
    if (status_ && (GetWindowLongPtr(status_, GWL_STYLE) & WS_VISIBLE)) {
        // As tall as its text needs: the desktop's text size may be larger than the usual.
        const auto font = static_cast<HFONT>(SendMessage(status_, WM_GETFONT, 0, 0));
        // The bar is 22 pixels high up to a text height of 14 and grows beyond that: a text of 16
        // gives 24.
        const int h = std::max(22, static_cast<int>(detail::fontMetrics(font).tmHeight) + 8);
        MoveWindow(status_, 0, r.bottom - h, r.right, h, TRUE);
        r.bottom -= h;
    }
    // Top and bottom bars go first and take the full width; the side bars then share the height
    // between them. Bars on the same side line up inwards in the order they were added.
    for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT}) {
        for (const BarInfo& b : bars_) {
            if (b.floating || b.dock != side || !(GetWindowLongPtr(b.bar, GWL_STYLE) & WS_VISIBLE)) continue;
            const SIZE s = toolBarSize(b.bar);
            switch (side) {
            case CBRS_ALIGN_TOP:
                MoveWindow(b.bar, r.left, r.top, r.right - r.left, s.cy, TRUE);
                r.top += s.cy;
                break;
            case CBRS_ALIGN_BOTTOM:
                MoveWindow(b.bar, r.left, r.bottom - s.cy, r.right - r.left, s.cy, TRUE);
                r.bottom -= s.cy;
                break;
            case CBRS_ALIGN_LEFT:
                MoveWindow(b.bar, r.left, r.top, s.cx, r.bottom - r.top, TRUE);
                r.left += s.cx;
                break;
            default:
                MoveWindow(b.bar, r.right - s.cx, r.top, s.cx, r.bottom - r.top, TRUE);
                r.right -= s.cx;
                break;
            }
        }
    }
    // Many bars in a small frame can use up more than there is, so width and height are held at 0
    // or more.
    MoveWindow(client_, r.left, r.top, std::max<LONG>(r.right - r.left, 0), std::max<LONG>(r.bottom - r.top, 0), TRUE);
}

void MainFrame::saveBarState(const std::string& name) const {
    Application* app = Application::instance();
    if (!app) return;
    // The number of bars is stored with them, so that loadBarState can tell whether the saved
    // state fits the bars it finds.
    app->writeProfileInt(name + "-Summary", "Bars", static_cast<int>(bars_.size()));
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        const BarInfo& b = bars_[i];
        const std::string sec = name + "-Bar" + std::to_string(i);
        app->writeProfileInt(sec, "BarID", GetDlgCtrlID(b.bar));
        app->writeProfileInt(sec, "Visible", isBarVisible(b.bar) ? 1 : 0);
        app->writeProfileInt(sec, "Docking", static_cast<int>(b.dock));
        app->writeProfileInt(sec, "Floating", b.floating ? 1 : 0);
        app->writeProfileInt(sec, "XPos", b.floatAt.x);
        app->writeProfileInt(sec, "YPos", b.floatAt.y);
    }
}

// Restores what saveBarState wrote. It relies on the bars having been added in the same order: a
// different count leaves everything as it is, and a bar whose id doesn't match the entry at its
// index is skipped.
void MainFrame::loadBarState(const std::string& name) {
    Application* app = Application::instance();
    if (!app) return;
    if (app->getProfileInt(name + "-Summary", "Bars", -1) != static_cast<int>(bars_.size())) return;
    for (std::size_t i = 0; i < bars_.size(); ++i) {
        const std::string sec = name + "-Bar" + std::to_string(i);
        const HWND bar = bars_[i].bar;
        if (app->getProfileInt(sec, "BarID", -1) != GetDlgCtrlID(bar)) continue;
        const auto dock = static_cast<DWORD>(app->getProfileInt(sec, "Docking", CBRS_ALIGN_TOP));
        if (app->getProfileInt(sec, "Floating", 0)) {
            floatBar(bar, POINT{app->getProfileInt(sec, "XPos", 0), app->getProfileInt(sec, "YPos", 0)});
            // floatBar leaves the docking side alone, so the saved side is put back here and the
            // next saveBarState writes it again.
            bars_[i].dock = dock & CBRS_ALIGN_ANY ? dock & CBRS_ALIGN_ANY : CBRS_ALIGN_TOP;
        } else {
            dockBar(bar, dock);
        }
        // Comes last because dockBar and floatBar carry over the visibility the bar has at that
        // moment, which is not the saved one.
        showBar(bar, app->getProfileInt(sec, "Visible", 1) != 0);
    }
}

// ---- Status bar -------------------------------------------------------------------------------------

void MainFrame::setMessageText(const std::string& text) {
    if (status_) setStatusText(status_, 0, text);
}

void MainFrame::setMessageText(UINT stringId) { setMessageText(promptOf(stringId)); }

std::string MainFrame::messageText() const { return status_ ? statusText(status_, 0) : std::string(); }

// ---- Placement ----------------------------------------------------------------------------------------

void MainFrame::savePlacement(const std::string& section) const {
    Application* app = Application::instance();
    if (!app) return;
    // normal_ is the last rectangle the frame had while neither maximized nor minimized. Closed in
    // the maximized state, the program can thus still return to its former size in the next run.
    app->writeProfileInt(section, "WinPosLeft", normal_.left);
    app->writeProfileInt(section, "WinPosTop", normal_.top);
    app->writeProfileInt(section, "WinPosRight", normal_.right);
    app->writeProfileInt(section, "WinPosBottom", normal_.bottom);
    app->writeProfileInt(section, "ShowCmd", IsZoomed(hwnd()) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

// Moves the frame to its saved place and returns the show command for the caller to use; it
// doesn't show the window itself.
int MainFrame::restorePlacement(const std::string& section, int showCommand) {
    Application* app = Application::instance();
    if (!app) return showCommand;
    RECT r{app->getProfileInt(section, "WinPosLeft", -1), app->getProfileInt(section, "WinPosTop", -1),
           app->getProfileInt(section, "WinPosRight", -1), app->getProfileInt(section, "WinPosBottom", -1)};
    // The value -1 stands for a missing entry, and an empty or reversed rectangle is refused too.
    // In these cases the frame stays where it was created.
    if (r.left != -1 && r.top != -1 && r.right != -1 && r.bottom != -1 && r.right > r.left && r.bottom > r.top) {
        MoveWindow(hwnd(), r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
        normal_ = r;
    }
    // The saved state counts when the caller asks for a normal or default start. Another request,
    // such as starting minimized, is returned unchanged.
    if (showCommand == SW_SHOWNORMAL || showCommand == SW_SHOWDEFAULT) {
        const int saved = app->getProfileInt(section, "ShowCmd", SW_SHOWNORMAL);
        return saved == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
    return showCommand;
}

// ---- Commands -------------------------------------------------------------------------------------

bool MainFrame::routeCommand(UINT id) {
    // Offers the command to the active view, its document, the child frame, this frame and the
    // application, in that order, and stops at the first that runs it. A view can thus take over a
    // command that the frame also handles. The pointers are fetched before the first handler runs.
    View* v = activeView();
    Document* d = v ? v->document() : nullptr;
    ChildFrame* c = active_;
    if (v && v->runCommand(id)) return true;
    if (d && d->runCommand(id)) return true;
    if (c && c->runCommand(id)) return true;
    if (runCommand(id)) return true;
    Application* app = Application::instance();
    return app && app->runCommand(id);
}

namespace {
// The number of the update pass now running, or 0 between passes.
unsigned& passUnderWay() {
    static unsigned n = 0;
    return n;
}
unsigned& lastPass() {
    static unsigned n = 0;
    return n;
}
}  // namespace

// Stays the same for a whole pass and changes with the next one, so an update handler can tell
// whether a result it worked out belongs to the present pass.
unsigned commandUpdatePass() { return passUnderWay(); }

// A pass inside another (an update handler that opens a menu) is part of the outer one.
CommandUpdatePassScope::CommandUpdatePassScope() : outer_(passUnderWay()) {
    if (outer_) return;
    // Zero means "no pass", so the counter skips it when it wraps around: after the largest value
    // it goes to 0 and on to 1.
    if (++lastPass() == 0) ++lastPass();
    passUnderWay() = lastPass();
}

// The outermost scope puts back 0; an inner one puts back the number it found, which leaves the
// outer pass running.
CommandUpdatePassScope::~CommandUpdatePassScope() { passUnderWay() = outer_; }

// Asks the targets in the same order as routeCommand, so the one that sets the state is the one
// that would run the command. The first target that knows the id ends the search.
CommandState MainFrame::routeUpdate(UINT id) {
    CommandState s;
    s.id = id;
    View* v = activeView();
    Document* d = v ? v->document() : nullptr;
    Application* app = Application::instance();
    const bool someone = (v && v->updateCommand(s)) || (d && d->updateCommand(s)) ||
                         (active_ && active_->updateCommand(s)) || updateCommand(s) || (app && app->updateCommand(s));
    // A command nobody handles is unavailable.
    if (!someone) s.enabled = false;
    return s;
}

void MainFrame::fillWindowMenu(HMENU popup) {
    // The list of children follows a separator at the end of the popup that holds Window > New.
    for (int i = GetMenuItemCount(popup) - 1; i >= 0; --i) {
        // Items are removed from the end backwards, so that a deletion doesn't shift the positions
        // still to be looked at.
        const UINT id = GetMenuItemID(popup, i);
        if (id >= AFX_IDM_FIRST_MDICHILD && id <= AFX_IDM_FIRST_MDICHILD + 255)
            DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
    }
    int n = GetMenuItemCount(popup);
    // A separator at the end is the one added by the previous call. It is removed and added again
    // below, otherwise one more would gather each time the menu opens.
    if (n > 0 && (GetMenuState(popup, static_cast<UINT>(n - 1), MF_BYPOSITION) & MF_SEPARATOR))
        DeleteMenu(popup, static_cast<UINT>(n - 1), MF_BYPOSITION);
    if (created_.empty()) return;
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    // Nine entries at the most, so that a single digit serves as the access key: the first child
    // appears as "&1 Plan". The id carries the index, which the range handler set up in create
    // turns back into the child.
    for (std::size_t i = 0; i < created_.size() && i < 9; ++i) {
        char title[512];
        GetWindowText(created_[i]->hwnd(), title, sizeof title);
        const std::string text = "&" + std::to_string(i + 1) + " " + title;
        AppendMenu(popup, created_[i] == active_ ? MF_CHECKED : MF_STRING, AFX_IDM_FIRST_MDICHILD + i, text.c_str());
    }
}

void MainFrame::updateMenu(HMENU popup) {
    // findMenuCommand returns the menu that holds the command. Comparing it with the popup picks
    // the Window menu itself and not a menu that merely has it as a submenu.
    if (findMenuCommand(popup, ID_WINDOW_NEW) == popup || findMenuCommand(popup, ID_WINDOW_CASCADE) == popup)
        fillWindowMenu(popup);
    if (Application* app = Application::instance(); app && app->recentFiles()) {
        bool hasRecent = false;
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            const UINT id = GetMenuItemID(popup, i);
            hasRecent = hasRecent || (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST);
        }
        // Done before the state loop below, because it may change the items that loop goes
        // through.
        if (hasRecent) app->recentFiles()->updateMenu(popup);
    }
    // Covers the whole loop, so the update handlers of all items in this popup see one pass
    // number.
    const CommandUpdatePassScope pass;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        const UINT id = GetMenuItemID(popup, i);
        if (id == 0 || id == static_cast<UINT>(-1) || id >= AFX_IDM_FIRST_MDICHILD) continue;  // children: set above
        const CommandState s = routeUpdate(id);
        EnableMenuItem(popup, static_cast<UINT>(i), MF_BYPOSITION | (s.enabled ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(popup, static_cast<UINT>(i), MF_BYPOSITION | (s.check ? MF_CHECKED : MF_UNCHECKED));
        if (s.textSet) {
            // ModifyMenu replaces the item's flags along with its text, so the grey and check
            // state set just above is read back and passed in again.
            const UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
            ModifyMenu(popup, static_cast<UINT>(i), MF_BYPOSITION | (state & (MF_GRAYED | MF_CHECKED)), id,
                       s.text.c_str());
        }
    }
}

void MainFrame::updateToolBars() {
    const CommandUpdatePassScope pass;
    for (const BarInfo& b : bars_) {
        if (!isBarVisible(b.bar)) continue;
        for (const ToolButton& t : toolButtons(b.bar)) {
            if (t.style & TBSTYLE_SEP) continue;
            const CommandState s = routeUpdate(t.id);
            // Replaces the enabled and checked bits and keeps the others, so that updating doesn't
            // disturb, for example, a button that is being pressed.
            BYTE state = static_cast<BYTE>(t.state & ~(TBSTATE_ENABLED | TBSTATE_CHECKED));
            if (s.enabled) state |= TBSTATE_ENABLED;
            if (s.check) state |= TBSTATE_CHECKED;
            setToolButtonState(b.bar, t.id, state);
            // An enabled button gets an empty reason, which clears the one left from an earlier
            // pass.
            setToolButtonGreyedBecause(b.bar, t.id, s.enabled ? std::string() : s.greyedBecause);
        }
    }
}

bool MainFrame::anyViewBusy() const {
    for (ChildFrame* c : created_) {
        if (c->view() && c->view()->busy()) return true;
    }
    return false;
}

bool MainFrame::queryClose() {
    Application* app = Application::instance();
    return !app || app->saveAllModified();
}

// Answers the MDI messages that clientProc passes on or that are sent to the frame directly.
// Windows are named by handle, and childOf gives null for one that is not in the list.
LRESULT MainFrame::clientMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    auto childOf = [this](WPARAM w) -> ChildFrame* {
        for (ChildFrame* c : created_) {
            if (c->hwnd() == static_cast<HWND>(w)) return c;
        }
        return nullptr;
    };
    switch (msg) {
    case WM_MDIACTIVATE:
        if (ChildFrame* c = childOf(wParam)) mdiActivate(c);
        return 0;
    case WM_MDIGETACTIVE:
        // The pointer for the maximized state is optional; the active child's handle is the return
        // value, or 0 if there is none.
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = maximized_ ? TRUE : FALSE;
        return active_ ? static_cast<LRESULT>(active_->hwnd()) : 0;
    case WM_MDINEXT: mdiNext(lParam != 0); return 0;
    case WM_MDIMAXIMIZE: mdiMaximize(childOf(wParam), true); return 0;
    case WM_MDIRESTORE: mdiMaximize(childOf(wParam), false); return 0;
    case WM_MDITILE: tile((wParam & MDITILE_HORIZONTAL) != 0); return TRUE;
    case WM_MDICASCADE: cascade(); return TRUE;
    case WM_MDIICONARRANGE: arrangeIcons(); return 0;
    case WM_MDIDESTROY:
        if (ChildFrame* c = childOf(wParam)) DestroyWindow(c->hwnd());
        return 0;
    case WM_MDISETMENU:
    case WM_MDIREFRESHMENU: DrawMenuBar(hwnd()); return static_cast<LRESULT>(shownMenu_);
    default: return 0;  // WM_MDICREATE: children are made through their document templates
    }
}

void MainFrame::answerInstanceMessage(const std::string& name) {
    // Registering the same name gives the same number in each program of the session, which lets a
    // second instance reach this window without knowing its handle.
    instanceMessage_ = RegisterWindowMessage(name.c_str());
}

LRESULT MainFrame::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The number is 0 until answerInstanceMessage has run, and 0 is itself a valid message, so it
    // is tested first. Returning the number lets the sender tell a real answer from the 0 of a
    // default handler.
    if (instanceMessage_ && msg == instanceMessage_) {
        if (IsIconic(hwnd())) ShowWindow(hwnd(), SW_RESTORE);
        SetForegroundWindow(hwnd());
        return static_cast<LRESULT>(instanceMessage_);
    }
    if (msg >= WM_MDICREATE && msg <= WM_MDIREFRESHMENU && msg != WM_DROPFILES)
        return clientMessage(msg, wParam, lParam);
    switch (msg) {
    case WM_SIZE:
    case WM_MOVE:
        // Not recorded while maximized or minimized, since savePlacement needs the rectangle of
        // the normal state.
        if (!IsZoomed(hwnd()) && !IsIconic(hwnd())) GetWindowRect(hwnd(), &normal_);
        if (msg == WM_SIZE) recalcLayout();
        return 0;
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        // A disabled command is not run, whoever sent it (a menu, an accelerator, a toolbar
        // button, a posted command); a control's notification goes straight to its handler.
        const HWND from = static_cast<HWND>(lParam);
        if (!from || isToolBar(from)) {
            const CommandState s = routeUpdate(id);
            if (!s.enabled) return 0;
        }
        // A handler may show a dialog or send another command, so WM_COMMAND can nest. The outer
        // values are put back so that commandNotifyCode and commandControl are right again for the
        // rest of the outer handler.
        const WPARAM outer = currentCommand().first;
        const HWND outerFrom = currentCommand().second;
        currentCommand() = {wParam, from};
        routeCommand(id);
        currentCommand() = {outer, outerFrom};
        return 0;
    }
    case WM_INITMENUPOPUP:
        // The high word is set for the system menu, whose items are not program commands.
        if (!HIWORD(static_cast<std::uintptr_t>(lParam))) updateMenu(static_cast<HMENU>(wParam));
        return 0;
    case WM_MENUSELECT: {
        const UINT flags = HIWORD(wParam);
        const UINT id = LOWORD(wParam);
        // This pair of values means that the menu has closed, so the idle text returns. A command
        // shows its prompt, a child's entry a fixed text, and popups and separators blank the
        // line.
        if (flags == 0xFFFF && lParam == 0) {
            menuHelp_ = false;
            setMessageText(AFX_IDS_IDLEMESSAGE);
        } else if (!(flags & (MF_POPUP | MF_SEPARATOR))) {
            menuHelp_ = true;
            setMessageText(id >= AFX_IDM_FIRST_MDICHILD ? std::string("Activate this window") : promptOf(id));
        } else {
            setMessageText(std::string());
        }
        return 0;
    }
    case WM_SETMESSAGESTRING:
        setMessageText(wParam ? promptOf(static_cast<UINT>(wParam)) : promptOf(AFX_IDS_IDLEMESSAGE));
        return 0;
    case WM_IDLEUPDATECMDUI:
        if (Application* app = Application::instance()) app->onIdle();
        return 0;
    case WM_DROPFILES: {
        const HDROP drop = static_cast<HDROP>(wParam);
        // The index 0xFFFFFFFF asks for the number of files. For a file, the call without a buffer
        // gives the length without the closing zero, so the second call is told size plus one.
        const UINT n = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
        std::vector<std::string> files;
        for (UINT i = 0; i < n; ++i) {
            std::string p(DragQueryFile(drop, i, nullptr, 0), '\0');
            DragQueryFile(drop, i, p.data(), static_cast<UINT>(p.size() + 1));
            files.push_back(p);
        }
        // Frees the drop handle, so the names have been copied out before; opening the files can
        // take its time afterwards.
        DragFinish(drop);
        SetActiveWindow(hwnd());
        if (Application* app = Application::instance()) {
            for (const std::string& f : files) app->openDocumentFile(f);
        }
        return 0;
    }
    case WM_CLOSE:
        // A window in the middle of a command (waiting in a dialog while another program asks the
        // program to end) keeps the program until the command returns; the close comes again then.
        if (anyViewBusy()) {
            closeWhenDone_ = true;
            return 0;
        }
        // The questions about unsaved changes come before anything is closed, so a refusal leaves
        // all documents open.
        if (!queryClose()) return 0;
        if (Application* app = Application::instance()) app->closeAllDocuments();
        DestroyWindow(hwnd());
        return 0;
    case WM_DESTROY:
        for (BarInfo& b : bars_) {
            if (b.floatWindow && IsWindow(b.floatWindow)) DestroyWindow(b.floatWindow);
            // Cleared so that later calls don't ask a destroyed window for its state; isBarVisible
            // then looks at the bar itself.
            b.floatWindow = 0;
        }
        // A frame that isn't the application's main frame can close without ending the message
        // loop.
        if (Application* app = Application::instance(); app && app->mainFrame() == this) PostQuitMessage(0);
        return 0;
    default: return Window::windowProc(msg, wParam, lParam);
    }
}

namespace detail {
// Forgets the objects without deleting them or destroying their windows. A window that still
// exists is then treated as one without an object and gets the default handling.
void resetFrames() {
    objects().clear();
    creating() = nullptr;
    resetBars();
}
}  // namespace detail

}  // namespace ui
