// Toolbars and status bars as painted controls.
#include "platform/ui/bars.h"

#include "platform/base/nocase.h"
#include "platform/ui/frame.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace ui {

namespace {

// Paints and drives two kinds of child window: tool bars built from a registered picture strip,
// and status bars split into panes. Strips live in one static map keyed by case-folded name, and a
// strip must be registered before a bar is created from it. The free functions turn a window
// handle into its control object through tb or sb, and do nothing or return a false, zero, -1 or
// empty result when the handle is no such bar. Painting, hit testing and sizing of a tool bar
// share rectOf, while a status bar works from the edges computed by layout. Mouse input on a tool
// bar ends as help text, a drag handed to the frame, or a posted WM_COMMAND.
std::map<std::string, ToolBarTemplate>& strips() {
    static std::map<std::string, ToolBarTemplate> s;
    return s;
}

// Works on its own copy of the name. Registering and looking up both go through it, so a strip is
// found whatever the ASCII case of the name.
std::string fold(std::string s) {
    for (char& c : s) c = plat::foldAsciiCase(c);
    return s;
}

// Length of a separator along the bar. A vertical bar uses it for each separator, a horizontal one
// where the button gives no width of its own.
constexpr int kSeparator = 8;
constexpr int kPad = 7;  // a button is its image plus 7 pixels each way, as the standard bar
// Margin around the buttons. Together with kGrip it puts the first button 8 pixels along the bar.
constexpr int kEdge = 2;
constexpr int kGrip = 6;  // the handle at the start of a bar by which the user drags it

// The indices hot and pressed point into buttons, with -1 for none. Hidden buttons keep their
// place in the vector, so hiding one does not shift the indices of the others.
class ToolBar : public detail::Control {
public:
    using Control::Control;

    // The bar's own copy, so registering another strip under the same name does not change bars
    // that exist already.
    ToolBarTemplate strip;
    std::vector<ToolButton> buttons;
    std::map<UINT, std::string> greyedBecause;  // why a greyed command is greyed, by its id
    std::string title;
    bool vertical = false;
    int hot = -1;
    int pressed = -1;
    bool dragging = false;
    // In client coordinates, and meaningful only while dragging is true.
    POINT dragFrom;

    // With the default 16 x 15 image a button comes out 23 pixels wide and 21 high.
    int buttonW() const { return strip.buttonWidth + kPad; }
    int buttonH() const { return strip.buttonHeight + kPad - 1; }

    // Walks the buttons from the start and adds up their extents until it reaches the index. On a
    // horizontal bar with a button, a plain separator and a button 23 wide, they span 8 to 31, 31
    // to 39 and 39 to 62. A hidden button or an index out of range gives an empty rectangle.
    RECT rectOf(int index) const {
        int at = kEdge + kGrip;
        RECT r{};
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
            const ToolButton& b = buttons[static_cast<std::size_t>(i)];
            if (b.state & TBSTATE_HIDDEN) {
                if (i == index) return RECT{};
                continue;
            }
            const bool sep = (b.style & TBSTYLE_SEP) != 0;
            // Only a horizontal bar honours a separator's own width, which makes room there for an
            // embedded control.
            const int extent = sep ? (vertical ? kSeparator : (b.width > 0 ? b.width : kSeparator))
                                   : (vertical ? buttonH() : buttonW());
            if (i == index) {
                if (vertical) r = RECT{kEdge, at, kEdge + buttonW(), at + extent};
                else r = RECT{at, kEdge, at + extent, kEdge + buttonH()};
                return r;
            }
            at += extent;
        }
        return r;
    }

    // Takes the furthest right and bottom edge over the buttons and adds the margin. The
    // three-item example of rectOf, ending at 62, needs 64 x 25. The std::max keeps room for one
    // button even when there are none or all are hidden.
    SIZE need() const {
        RECT last{};
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
            RECT r = rectOf(i);
            if (r.right > last.right) last.right = r.right;
            if (r.bottom > last.bottom) last.bottom = r.bottom;
        }
        return vertical ? SIZE{buttonW() + 2 * kEdge, std::max<LONG>(last.bottom, buttonH()) + kEdge}
                        : SIZE{std::max<LONG>(last.right, buttonW()) + kEdge, buttonH() + 2 * kEdge};
    }

    // Right and bottom edges are exclusive, so neighbouring buttons never both match. A hidden
    // button's empty rectangle contains no point and is passed over. Separators do match, so
    // callers must test the style themselves.
    int at(POINT p) const {
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
            RECT r = rectOf(i);
            if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
        }
        return -1;
    }

    HWND target() const {
        // The frame that owns the bar: its parent, or the owner of the floating tool window.
        HWND p = parent();
        // A parent without WS_CHILD that has an owner is taken as the floating tool window, and
        // the owner is returned in its place.
        if (p && !(GetWindowLongPtr(p, GWL_STYLE) & WS_CHILD) && GetWindow(p, GW_OWNER)) return GetWindow(p, GW_OWNER);
        return p;
    }

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case WM_MOUSEMOVE: {
            const int i = at(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            const int was = hot;
            hot = (i >= 0 && !(buttons[static_cast<std::size_t>(i)].style & TBSTYLE_SEP)) ? i : -1;
            // Acts only when the button under the pointer changes, so moving within one button
            // causes no repaint and no message. Moving onto a separator or the grip sends id 0,
            // which asks the frame for its idle text.
            if (hot != was) {
                InvalidateRect(hwnd_, nullptr, FALSE);
                if (HWND t = target()) {
                    SendMessage(t, WM_SETMESSAGESTRING, hot >= 0 ? buttons[static_cast<std::size_t>(hot)].id : 0, 0);
                }
            }
            return 0;
        }
        case WM_LBUTTONDOWN: {
            const int i = at(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (i < 0) {
                // Off the buttons (the grip, the empty end): the user drags the bar.
                dragging = true;
                dragFrom = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                // Capture brings the button release here even when the pointer has left the bar,
                // which is the usual end of a drag.
                SetCapture(hwnd_);
                return 0;
            }
            const ToolButton& b = buttons[static_cast<std::size_t>(i)];
            // A press on a separator or a greyed button is swallowed: it starts neither a click
            // nor a drag.
            if ((b.style & TBSTYLE_SEP) || !(b.state & TBSTATE_ENABLED)) return 0;
            pressed = i;
            SetCapture(hwnd_);
            InvalidateRect(hwnd_, nullptr, FALSE);
            return 0;
        }
        case WM_LBUTTONUP: {
            if (dragging) {
                dragging = false;
                if (GetCapture() == hwnd_) ReleaseCapture();
                POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                // Movement is the horizontal plus the vertical distance. A shift of 3 and 1 gives
                // 4 and counts as a plain click on the grip, while 3 and 2 gives 5 and drops the
                // bar.
                if (std::abs(p.x - dragFrom.x) + std::abs(p.y - dragFrom.y) < 5) return 0;
                // The frame is given the drop point in screen coordinates, since the mouse message
                // holds it relative to the bar.
                ClientToScreen(hwnd_, &p);
                if (auto* frame = dynamic_cast<MainFrame*>(Window::fromHandle(target()))) frame->dropBar(hwnd_, p);
                return 0;
            }
            const int i = at(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            // Saved before the capture is released, because WM_CAPTURECHANGED sets pressed back to
            // -1.
            const int was = pressed;
            pressed = -1;
            if (GetCapture() == hwnd_) ReleaseCapture();
            InvalidateRect(hwnd_, nullptr, FALSE);
            // Counts only if the release is on the button that was pressed, so sliding off before
            // letting go cancels the click.
            if (was >= 0 && was == i) click(i);
            return 0;
        }
        // Losing the capture to another window abandons a press or a drag without a command.
        case WM_CAPTURECHANGED:
            pressed = -1;
            dragging = false;
            return 0;
        case WM_COMMAND:
        case WM_NOTIFY:
            // Controls placed on the bar (a combo box on a separator) talk to the frame.
            if (HWND t = target()) return SendMessage(t, msg, wParam, lParam);
            return 0;
        case WM_SIZE: InvalidateRect(hwnd_, nullptr, TRUE); return 0;
        default: return Control::handle(msg, wParam, lParam);
        }
    }

    // Checks the enabled state again, since the button may have been greyed between press and
    // release. The command is posted rather than sent, so its handler runs after this mouse
    // message is finished and may change or destroy the bar.
    void click(int i) {
        ToolButton& b = buttons[static_cast<std::size_t>(i)];
        if (!(b.state & TBSTATE_ENABLED)) return;
        // Flipped before the command goes out, so the handler reads the new check state.
        if (b.style & TBSTYLE_CHECK) b.state ^= TBSTATE_CHECKED;
        changed();
        const UINT id = b.id;
        if (HWND t = target())
            PostMessage(t, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), static_cast<LPARAM>(hwnd_));
    }

    void paint(HDC hdc) override {
        RECT r;
        GetClientRect(hwnd_, &r);
        detail::fillRect(hdc, r, GetSysColor(COLOR_3DFACE));
        const COLORREF gripColor = GetSysColor(COLOR_3DSHADOW);
        if (vertical) {
            // Two thin lines at 3 and 5 pixels, inside the strip that rectOf leaves free ahead of
            // the first button.
            for (int y : {kEdge + 1, kEdge + 3})
                detail::fillRect(hdc, RECT{kEdge + 2, y, r.right - kEdge - 2, y + 1}, gripColor);
        } else {
            for (int x : {kEdge + 1, kEdge + 3})
                detail::fillRect(hdc, RECT{x, kEdge + 2, x + 1, r.bottom - kEdge - 2}, gripColor);
        }
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
            const ToolButton& b = buttons[static_cast<std::size_t>(i)];
            if (b.state & TBSTATE_HIDDEN) continue;
            RECT br = rectOf(i);
            if (b.style & TBSTYLE_SEP) {
                const COLORREF dark = GetSysColor(COLOR_3DSHADOW);
                if (vertical)
                    detail::fillRect(
                        hdc, RECT{br.left + 2, (br.top + br.bottom) / 2, br.right - 2, (br.top + br.bottom) / 2 + 1},
                        dark);
                else
                    detail::fillRect(
                        hdc, RECT{(br.left + br.right) / 2, br.top + 2, (br.left + br.right) / 2 + 1, br.bottom - 2},
                        dark);
                continue;
            }
            // A checked button is drawn sunken like a pressed one, and its picture moves one pixel
            // right and down. An enabled or greyed button under the pointer gets a raised edge.
            const bool down = i == pressed || (b.state & (TBSTATE_CHECKED | TBSTATE_PRESSED));
            if (down || i == hot) detail::drawEdge3D(hdc, br, down);
            const int ox = br.left + (br.right - br.left - strip.buttonWidth) / 2 + (down ? 1 : 0);
            const int oy = br.top + (br.bottom - br.top - strip.buttonHeight) / 2 + (down ? 1 : 0);
            const bool enabled = (b.state & TBSTATE_ENABLED) != 0;
            const std::vector<std::uint32_t> img = image(b.image);
            if (img.empty()) {
                // Without a picture the button shows a letter taken from its id: 27 % 26 is 1,
                // which gives B.
                char label[2] = {static_cast<char>('A' + static_cast<int>(b.id % 26)), 0};
                detail::drawText(hdc, label, RECT{ox, oy, ox + strip.buttonWidth, oy + strip.buttonHeight},
                                 DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                                 GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
                continue;
            }
            for (int y = 0; y < strip.buttonHeight; ++y) {
                for (int x = 0; x < strip.buttonWidth; ++x) {
                    std::uint32_t p = img[static_cast<std::size_t>(y * strip.buttonWidth + x)];
                    if (p == strip.transparent) continue;
                    if (!enabled) {
                        // A greyed picture is reduced to two tones by the average of its channels.
                        // White averages 255 and becomes 0xBFBFBF, while an average of 200 or less
                        // becomes 0x808080.
                        const unsigned grey = ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3;
                        p = 0x808080 | (grey > 200 ? 0x3F3F3F : 0);
                    }
                    // Strip pixels hold red in the high byte, whereas a COLORREF holds it in the
                    // low one, so the channels are taken apart and put together again.
                    SetPixelV(hdc, ox + x, oy + y,
                              RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p)));
                }
            }
        }
    }

    // Cuts one picture out of the strip, where index counts pictures and not buttons, because
    // separators have none. For ids 10, 0, 11 there are two pictures, so with 16-pixel images a
    // strip row is 32 wide, and pixel 3 of row 2 in picture 1 is read from 2 * 32 + 16 + 3 = 83.
    std::vector<std::uint32_t> image(int index) const {
        const int count =
            static_cast<int>(std::count_if(strip.ids.begin(), strip.ids.end(), [](UINT id) { return id != 0; }));
        const int w = strip.buttonWidth, h = strip.buttonHeight;
        if (index < 0 || index >= count || w <= 0 || h <= 0) return {};
        const std::size_t stripW = static_cast<std::size_t>(count) * static_cast<std::size_t>(w);
        // A strip with too few pixels yields an empty picture, and paint then falls back to a
        // letter.
        if (strip.pixels.size() < stripW * static_cast<std::size_t>(h)) return {};
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                out[static_cast<std::size_t>(y * w + x)] =
                    strip.pixels[static_cast<std::size_t>(y) * stripW + static_cast<std::size_t>(index * w + x)];
            }
        }
        return out;
    }
};

// After layout, edges has one entry per pane, and texts is resized to match wherever panes is
// replaced. Code that changes panes must resize texts and call layout before the next paint.
class StatusBar : public detail::Control {
public:
    using Control::Control;

    std::vector<StatusPane> panes;
    std::vector<int> edges;  // right edges of the parts
    std::vector<std::string> texts;

    // Fixed panes take their width first and the stretching ones divide the rest from left to
    // right. With 300 pixels spare and two stretching panes whose least widths are 200 and 0, the
    // first takes 200 and the second gets the 100 left over.
    void layout() {
        RECT r;
        GetClientRect(hwnd_, &r);
        const int total = r.right - r.left;
        int fixed = 0, stretchers = 0;
        for (const StatusPane& p : panes) {
            if (p.stretch) ++stretchers;
            else fixed += p.width;
        }
        int spare = std::max(0, total - fixed);
        edges.clear();
        int at = 0;
        for (std::size_t i = 0; i < panes.size(); ++i) {
            int w = panes[i].width;
            if (panes[i].stretch) {
                // The share is worked out anew for each pane, so rounding is made up by later
                // ones: 301 spare pixels split into 150 and 151. The zero test guards the
                // division.
                w = std::max(panes[i].width, stretchers ? spare / stretchers : 0);
                spare -= w;
                --stretchers;
            }
            at += w;
            // The last pane is stored as -1 and so runs to the end of the bar, whatever its own
            // width.
            edges.push_back(i + 1 == panes.size() ? -1 : at);
        }
    }

    // Needs i below edges.size(). The left edge can be taken from the entry before, as layout puts
    // the -1 marker only in the last place.
    RECT part(std::size_t i) const {
        RECT r;
        GetClientRect(hwnd_, &r);
        const int left = i == 0 ? 0 : edges[i - 1];
        const int right = edges[i] < 0 ? r.right : edges[i];
        return RECT{left, r.top + 2, right, r.bottom};
    }

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case SB_SETTEXT: {
            const std::size_t i = wParam & 0xFF;
            if (i >= texts.size()) return FALSE;
            // The text is copied into the bar's own string, so the sender may reuse its buffer
            // afterwards. A null pointer clears the pane.
            texts[i] = lParam ? reinterpret_cast<const char*>(lParam) : "";
            changed();
            return TRUE;
        }
        case SB_GETTEXT:
        case SB_GETTEXTLENGTH: {
            const std::size_t i = wParam & 0xFF;
            if (i >= texts.size()) return 0;
            const std::string& t = texts[i];
            // Writes the text with its terminator, so the buffer must hold one byte more than the
            // length that SB_GETTEXTLENGTH returns.
            if (msg == SB_GETTEXT && lParam) std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
            return static_cast<LRESULT>(t.size());
        }
        case SB_SETPARTS: {
            const int n = static_cast<int>(wParam);
            const int* e = reinterpret_cast<const int*>(lParam);
            // At most 256 parts, as the text messages carry the pane number in one byte, 0 to 255.
            if (n <= 0 || n > 256 || !e) return FALSE;
            panes.clear();
            int prev = 0;
            for (int i = 0; i < n; ++i) {
                StatusPane p;
                p.stretch = e[i] < 0;
                // Turns right edges into widths: edges 100, 250 and -1 become panes of 100 and 150
                // pixels and a stretching one. An edge left of the one before gives width 0. Panes
                // made this way keep id 0.
                p.width = e[i] < 0 ? 0 : std::max(0, e[i] - prev);
                prev = e[i] < 0 ? prev : e[i];
                panes.push_back(p);
            }
            texts.resize(panes.size());
            layout();
            changed();
            return TRUE;
        }
        case SB_GETPARTS: {
            int* out = reinterpret_cast<int*>(lParam);
            // Copies no more than the caller asked for, yet returns the full count. A null buffer
            // just asks for the count.
            for (std::size_t i = 0; out && i < edges.size() && i < wParam; ++i) out[i] = edges[i];
            return static_cast<LRESULT>(edges.size());
        }
        case SB_GETRECT: {
            auto* out = reinterpret_cast<RECT*>(lParam);
            if (!out || wParam >= edges.size()) return FALSE;
            *out = part(wParam);
            return TRUE;
        }
        case WM_SIZE:
            layout();
            InvalidateRect(hwnd_, nullptr, TRUE);
            return 0;
        default: return Control::handle(msg, wParam, lParam);
        }
    }

    void paint(HDC hdc) override {
        RECT r;
        GetClientRect(hwnd_, &r);
        detail::fillRect(hdc, r, GetSysColor(COLOR_3DFACE));
        HGDIOBJ old = SelectObject(hdc, font());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            RECT pr = part(i);
            // Leaves a gap of two pixels between the sunken frames of neighbouring parts.
            pr.right -= 2;
            detail::drawEdge3D(hdc, pr, true);
            RECT tr{pr.left + 3, pr.top, pr.right - 3, pr.bottom};
            // DT_NOPREFIX draws an ampersand in the text as it stands instead of underlining the
            // next letter.
            detail::drawText(hdc, texts[i], tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                             GetSysColor(COLOR_BTNTEXT));
        }
        SelectObject(hdc, old);
    }
};

LRESULT toolBarProc(HWND h, UINT m, WPARAM w, LPARAM l) { return detail::classProc<ToolBar>(h, m, w, l); }
LRESULT statusBarProc(HWND h, UINT m, WPARAM w, LPARAM l) { return detail::classProc<StatusBar>(h, m, w, l); }

// Empty when the handle is not a tool bar, which is what isToolBar tests. The shared pointer keeps
// the control object alive while a caller works on it.
std::shared_ptr<ToolBar> tb(HWND h) { return detail::controlAs<ToolBar>(h); }
std::shared_ptr<StatusBar> sb(HWND h) { return detail::controlAs<StatusBar>(h); }

}  // namespace

namespace detail {
// Both create functions call this first, because CreateWindowEx needs the window class to exist.
void registerBarClasses() {
    ensureClass(TOOLBARCLASSNAME, toolBarProc, 0, COLOR_3DFACE);
    ensureClass(STATUSCLASSNAME, statusBarProc, 0, COLOR_3DFACE);
}
void resetBars() { strips().clear(); }
}  // namespace detail

void registerToolBar(ToolBarTemplate tpl) {
    // The key is taken before the move below empties tpl. Registering the same name again replaces
    // the earlier strip.
    const std::string k = fold(tpl.name);
    strips()[k] = std::move(tpl);
}

// Points into the map: the pointer survives further registrations, though a new strip of the same
// name changes what it points to, and resetBars ends its life.
const ToolBarTemplate* findToolBar(const std::string& name) {
    auto it = strips().find(fold(name));
    return it == strips().end() ? nullptr : &it->second;
}

// Of style only WS_VISIBLE is used. The window starts at size zero, since need can give an answer
// only once strip and buttons are filled in.
HWND createToolBar(HWND frame, UINT id, const std::string& resource, const std::string& title, DWORD style) {
    const ToolBarTemplate* t = findToolBar(resource);
    if (!t || !IsWindow(frame)) return 0;
    detail::registerBarClasses();
    HWND h = CreateWindowEx(0, TOOLBARCLASSNAME, title.c_str(), WS_CHILD | (style & WS_VISIBLE), 0, 0, 0, 0, frame,
                            static_cast<HMENU>(id), 0, nullptr);
    auto bar = tb(h);
    if (!bar) return 0;
    bar->strip = *t;
    bar->title = title;
    int image = 0;
    // Pictures are numbered without the separators, so ids 10, 0, 11 get pictures 0, -1 and 1.
    for (UINT cmd : t->ids) {
        ToolButton b;
        b.id = cmd;
        if (cmd == 0) b.style = TBSTYLE_SEP;
        else b.image = image++;
        bar->buttons.push_back(b);
    }
    const SIZE s = bar->need();
    SetWindowPos(h, 0, 0, 0, s.cx, s.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    return h;
}

bool isToolBar(HWND hwnd) { return tb(hwnd) != nullptr; }

std::vector<ToolButton> toolButtons(HWND bar) {
    auto b = tb(bar);
    return b ? b->buttons : std::vector<ToolButton>{};
}

// Replaces the whole list and repaints, but leaves the window's size alone. A caller that needs
// the new size can ask toolBarSize.
bool setToolButtons(HWND bar, const std::vector<ToolButton>& buttons) {
    auto b = tb(bar);
    if (!b) return false;
    b->buttons = buttons;
    b->changed();
    return true;
}

bool setToolButton(HWND bar, int index, const ToolButton& button) {
    auto b = tb(bar);
    if (!b || index < 0 || static_cast<std::size_t>(index) >= b->buttons.size()) return false;
    b->buttons[static_cast<std::size_t>(index)] = button;
    b->changed();
    return true;
}

bool toolButtonRect(HWND bar, int index, RECT& rect) {
    auto b = tb(bar);
    if (!b || index < 0 || static_cast<std::size_t>(index) >= b->buttons.size()) return false;
    rect = b->rectOf(index);
    return true;
}

int toolButtonAt(HWND bar, POINT p) {
    auto b = tb(bar);
    return b ? b->at(p) : -1;
}

// Replaces the whole state byte, so the caller must include TBSTATE_ENABLED to keep the button
// usable. Each button with this id is set, and the result says whether one was found, not whether
// anything changed.
bool setToolButtonState(HWND bar, UINT id, BYTE state) {
    auto b = tb(bar);
    if (!b) return false;
    bool found = false;
    for (ToolButton& t : b->buttons) {
        if (t.id == id && !(t.style & TBSTYLE_SEP)) {
            found = true;
            // Skipping equal states avoids a needless repaint when the same state is set over and
            // over.
            if (t.state != state) {
                t.state = state;
                b->changed();
            }
        }
    }
    return found;
}

BYTE toolButtonState(HWND bar, UINT id) {
    auto b = tb(bar);
    if (!b) return 0;
    for (const ToolButton& t : b->buttons) {
        if (t.id == id && !(t.style & TBSTYLE_SEP)) return t.state;
    }
    return 0;
}

// Stored by id without checking that the bar has such a button. The reason stays when the button
// is enabled again, and toolTipText reads it only while the button is greyed.
bool setToolButtonGreyedBecause(HWND bar, UINT id, const std::string& why) {
    auto b = tb(bar);
    if (!b) return false;
    if (why.empty()) b->greyedBecause.erase(id);
    else b->greyedBecause[id] = why;
    return true;
}

std::string toolTipText(HWND bar, UINT id) {
    auto b = tb(bar);
    if (!b) return std::string();
    const std::string* s = findString(0, id);
    if (!s) return std::string();
    const std::size_t nl = s->find('\n');
    const std::string tip = nl == std::string::npos ? std::string() : s->substr(nl + 1);
    // Why a button is greyed is read where the pointer is: a greyed button's tooltip says why it
    // is greyed where the command's update said so, else it carries the prompt.
    const std::string prompt = s->substr(0, nl);
    for (const ToolButton& t : b->buttons) {
        if (t.id != id || (t.style & TBSTYLE_SEP)) continue;
        if (t.state & TBSTATE_ENABLED) break;
        const auto why = b->greyedBecause.find(id);
        const std::string reason = why != b->greyedBecause.end() ? why->second : prompt;
        // For "Insert the clipboard contents\nPaste" on a greyed button with no stored reason this
        // gives "Paste: Insert the clipboard contents".
        if (!reason.empty()) return tip.empty() ? reason : tip + ": " + reason;
        break;
    }
    return tip;
}

void setToolBarVertical(HWND bar, bool vertical) {
    auto b = tb(bar);
    if (!b || b->vertical == vertical) return;
    // Must be set before need is called, because need and rectOf measure along the new direction.
    b->vertical = vertical;
    const SIZE s = b->need();
    SetWindowPos(bar, 0, 0, 0, s.cx, s.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    b->changed();
}

bool toolBarVertical(HWND bar) {
    auto b = tb(bar);
    return b && b->vertical;
}

SIZE toolBarSize(HWND bar) {
    auto b = tb(bar);
    return b ? b->need() : SIZE{};
}

std::string toolBarTitle(HWND bar) {
    auto b = tb(bar);
    return b ? b->title : std::string();
}

std::vector<std::uint32_t> toolButtonImage(HWND bar, int image) {
    auto b = tb(bar);
    return b ? b->image(image) : std::vector<std::uint32_t>{};
}

HWND createStatusBar(HWND frame, UINT id) {
    if (!IsWindow(frame)) return 0;
    detail::registerBarClasses();
    return CreateWindowEx(0, STATUSCLASSNAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame, static_cast<HMENU>(id), 0,
                          nullptr);
}

bool isStatusBar(HWND hwnd) { return sb(hwnd) != nullptr; }

bool setStatusPanes(HWND bar, const std::vector<StatusPane>& panes) {
    auto b = sb(bar);
    if (!b || panes.empty() || panes.size() > 256) return false;
    b->panes = panes;
    // Texts stay with their position, not with a pane id: a shorter list drops the last ones, and
    // added panes start empty.
    b->texts.resize(panes.size());
    b->layout();
    b->changed();
    return true;
}

std::vector<StatusPane> statusPanes(HWND bar) {
    auto b = sb(bar);
    return b ? b->panes : std::vector<StatusPane>{};
}

bool setStatusText(HWND bar, int pane, const std::string& text) {
    auto b = sb(bar);
    if (!b || pane < 0 || static_cast<std::size_t>(pane) >= b->texts.size()) return false;
    // An unchanged text costs no repaint, so callers may set it as often as they like.
    if (b->texts[static_cast<std::size_t>(pane)] != text) {
        b->texts[static_cast<std::size_t>(pane)] = text;
        b->changed();
        UpdateWindow(bar);  // shown at once, also in the middle of a long operation
    }
    return true;
}

std::string statusText(HWND bar, int pane) {
    auto b = sb(bar);
    if (!b || pane < 0 || static_cast<std::size_t>(pane) >= b->texts.size()) return std::string();
    return b->texts[static_cast<std::size_t>(pane)];
}

// Returns the first pane with the id. After SB_SETPARTS the panes all have id 0, so a nonzero id
// is no longer found.
int statusPaneIndex(HWND bar, UINT id) {
    auto b = sb(bar);
    if (!b) return -1;
    for (std::size_t i = 0; i < b->panes.size(); ++i) {
        if (b->panes[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace ui
