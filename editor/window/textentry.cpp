/*
 * Puts a multiline edit control over a text box in the current editing window, so that its text is
 * typed in place. The text box code reaches the one shared editor through the textBoxEditor
 * interface once installTextEntryEditor has registered it. Opening converts the box's area and
 * font size to pixels and hooks the control's window procedure; text and line starts are then read
 * back from the live control, with wrapping computed in page units rather than taken from the
 * control.
 */
#include "editor/window/textentry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/draw/devices/window.h"
#include "editor/draw/drawenv.h"
#include "editor/model/textbox.h"
#include "editor/model/textwrap.h"
#include "editor/window/schwnd.h"
#include "platform/base/msgloop.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/controls.h"

namespace {

constexpr int entryControlId = 0x7E01;

// Width of a piece of text at size 100 in the font, as the text box measures it.
int measured(const char* s, int n, const fontSpec& f) {
    drawenv* dev = textBoxMeasurer();
    if (!dev || n <= 0) return 0;
    // The piece is copied because textExtent gets no length, and s need not end after n
    // characters.
    const std::string piece(s, static_cast<std::size_t>(n));
    int w = 0, h = 0, a = 0, cw = 0;
    dev->textExtent(piece.c_str(), 100, 0, &h, &w, &a, &cw, nullptr, nullptr, nullptr, &f, 1);
    return w;
}

class windowTextEditor final : public textBoxEditor {
public:
    int open(const textbox&, const box& area, const std::string& text, const fontSpec& font, COLORREF, COLORREF,
             int tabWidth) override {
        // One control exists at a time: the members and the static previousProc_ hold the state of
        // a single entry.
        close();
        schWnd* w = schWnd::current();
        if (!w || !w->window || !w->device) return 0;
        point a{area.x1, area.y1}, b{area.x2, area.y2};
        w->device->logicalToDevice(&a);
        w->device->logicalToDevice(&b);
        // The conversion may swap the corners: device x values 120 and 40 give left 40 and width
        // 80. Tiny areas still get 8 pixels each way.
        const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
        const int width = std::max(std::abs(b.x - a.x), 8), height = std::max(std::abs(b.y - a.y), 8);
        ui::registerControlClasses();
        const HWND edit =
            CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, left,
                           top, width, height, w->window, static_cast<HMENU>(entryControlId), 0, nullptr);
        if (!edit) return 0;
        int fontHeight = font.size, unused = 0;
        w->device->logicalToDeviceDistance(&unused, &fontHeight);
        // A negative height asks CreateFont for character height rather than cell height.
        font_ = CreateFont(-std::max(std::abs(fontHeight), 6), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                           font.face.c_str());
        if (font_) SendMessage(edit, WM_SETFONT, static_cast<WPARAM>(font_), FALSE);
        // The control keeps its lines as the platform does (CR LF); the box keeps line feeds.
        std::string shown;
        for (char c : text) {
            if (c == '\n') shown += '\r';
            if (c != '\r') shown += c;
        }
        SetWindowText(edit, shown.c_str());
        SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(shown.size()), static_cast<LPARAM>(shown.size()));
        previousProc_ =
            reinterpret_cast<WNDPROC>(SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&entryProc)));
        edit_ = edit;
        view_ = w->window;
        width_ = std::max(area.x2 - area.x1, 1);
        tab_ = tabWidth;
        wrapFont_ = font;
        // The control shows its text level, so line widths are measured without the box's
        // rotation.
        wrapFont_.angle = 0;
        SetFocus(edit);
        return 1;
    }

    std::string editedText() override {
        // Once the control is gone, this gives the text from the last call made while it existed;
        // close itself reads nothing.
        if (!IsWindow(edit_)) return text_;
        const int n = GetWindowTextLength(edit_);
        std::string raw(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
        GetWindowText(edit_, raw.data(), n + 1);
        raw.resize(static_cast<std::size_t>(std::max(n, 0)));
        text_.clear();
        // "a\r\nb" comes back as "a\nb", so the line starts computed from it count a line break as
        // one character.
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
            text_ += raw[i];
        }
        return text_;
    }

    // The box's own wrapping rule, so that the lines drawn are the lines typed.
    std::vector<int> editedLineStarts() override {
        const std::string text = editedText();
        std::vector<int> starts;
        const fontSpec f = wrapFont_;
        for (const wrappedLine& l :
             wrapTextLines(text, width_, tab_, [&](const char*s, int n) { return measured(s, n, f); }))
            starts.push_back(l.start);
        if (starts.empty()) starts.push_back(0);
        return starts;
    }

    void close() override {
        const HWND edit = edit_;
        // Cleared before DestroyWindow, which sends messages synchronously, so a nested call
        // already finds no control. The font goes after the control that uses it.
        edit_ = 0;
        if (IsWindow(edit)) DestroyWindow(edit);
        if (font_) DeleteObject(font_);
        font_ = 0;
        if (edit && IsWindow(view_)) SetFocus(view_);
    }

    HWND control() const { return IsWindow(edit_) ? edit_ : 0; }

private:
    // Esc ends the entry as it ends every operation of the window: the window is told, after the
    // control's own message is done (the entry's end destroys the control).
    static LRESULT entryProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) {
            PostMessage(GetParent(hwnd), WM_KEYDOWN, VK_ESCAPE, 0);
            return 0;
        }
        // The message loop's translation also turns Esc into character 27, which must not reach
        // the control.
        if (msg == WM_CHAR && wParam == 27) return 0;
        return CallWindowProc(previousProc_, hwnd, msg, wParam, lParam);
    }

    HWND edit_ = 0;
    HWND view_ = 0;
    HFONT font_ = 0;
    int width_ = 1;
    int tab_ = 1;
    fontSpec wrapFont_;
    std::string text_;
    static inline WNDPROC previousProc_ = nullptr;
};

windowTextEditor& theEditor() {
    static windowTextEditor editor;
    return editor;
}

}  // namespace

void installTextEntryEditor() { setTextBoxEditor(&theEditor()); }

HWND textEntryControl() { return theEditor().control(); }
