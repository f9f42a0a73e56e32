// Edit controls, single and multi-line: text, selection, limit, modify flag, one level of undo,
// read-only, password, upper/lower case and digits-only styles, line queries, and the user's
// typing with EN_UPDATE / EN_CHANGE / EN_MAXTEXT; and the rich edit control (richedit.h), the same
// edit with one character format and word wrap.
#include "platform/gfx/device.h"
#include "platform/ui/richedit.h"
#include "platform/ui/ui_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace ui::detail {

namespace {

// Used until EM_LIMITTEXT sets another value. The limit holds for typed and replaced text only:
// setText never tests it.
constexpr std::size_t kDefaultLimit = 32767;
constexpr std::size_t kMaxLimit = 0x7FFFFFFE;

// Keeps the text as one byte string and the selection as two offsets into it, and works out lines
// afresh from lines() when asked, so no line table has to follow an edit. Keys and characters end
// in moveCaret or replaceSelection; the latter trims to the limit, saves the undo state, changes
// text_, copies it to the window text and notifies the parent, in that order. Style bits such as
// read-only and password are read from the window each time instead of being cached.
class Edit : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // The message families handle() hands on; each answers nothing for a message not its own.
    std::optional<LRESULT> textMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> lineMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    std::optional<LRESULT> inputMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void paint(HDC hdc) override;

protected:
    // Word wrap (the rich edit): 0 none, -1 at the formatting rectangle, else at that many pixels.
    int wrapWidth_ = 0;
    COLORREF textColor_ = CLR_INVALID;  // CLR_INVALID: the system's
    COLORREF bkColor_ = CLR_INVALID;
    // The formatting rectangle (EM_GETRECT).
    RECT formatRect() const;

private:
    // Lines as [start, end) ranges: at line ends, and where the text wraps.
    std::vector<std::pair<std::size_t, std::size_t>> lines() const;
    bool multiline() const { return (style() & ES_MULTILINE) != 0; }
    bool readOnly() const { return (style() & ES_READONLY) != 0; }
    bool inCombo() const;
    std::size_t selMin() const { return std::min(anchor_, caret_); }
    std::size_t selMax() const { return std::max(anchor_, caret_); }

    // Replaces the selection; false when nothing could be inserted (limit, read-only).
    bool replaceSelection(std::string text, bool canUndo);
    void setText(const char* text);
    void syncWindowText();
    void notifyChange();
    void typeChar(unsigned char c);
    void keyDown(UINT vk);
    void moveCaret(std::size_t pos, bool extend);

    // Lines: start offsets of each line ('\n' ends a line; a '\r' before it belongs to the end).
    std::vector<std::size_t> lineStarts() const;
    std::size_t lineOf(std::size_t pos) const;
    std::size_t lineLength(std::size_t line) const;
    std::size_t charFromX(int x) const;

    // The working copy. Whatever changes it after creation must call syncWindowText, or the window
    // text falls behind.
    std::string text_;
    // The fixed end of the selection; caret_ is the moving end and may lie before it. Equal values
    // mean that nothing is selected. Both are byte offsets from 0 to text_.size().
    std::size_t anchor_ = 0;
    std::size_t caret_ = 0;
    std::size_t limit_ = kDefaultLimit;
    bool modified_ = false;
    bool focused_ = false;
    bool tracking_ = false;
    // Shown in place of each character only while ES_PASSWORD is set; text_ keeps the real
    // characters.
    char password_ = '*';
    bool canUndo_ = false;
    // The whole text as it was before the last undoable edit, meaningful only while canUndo_ is
    // true. The two offsets below belong to it.
    std::string undoText_;
    std::size_t undoAnchor_ = 0;
    std::size_t undoCaret_ = 0;
    int leftMargin_ = 1;
    int rightMargin_ = 1;
    // Set by EM_SETRECT or EM_SETRECTNP and used only while hasFormatRect_ is true; the margins
    // then play no part in formatRect().
    RECT formatRect_{};
    bool hasFormatRect_ = false;
};

// Both tests are needed: a control elsewhere may happen to have the same id, and a combo box may
// have other children.
bool Edit::inCombo() const { return id() == ID_COMBO_EDIT && isClass(parent(), WC_COMBOBOX); }

// Goes straight to DefWindowProc, because a WM_SETTEXT sent to the window would come back through
// handle() to setText, which resets the caret, the modify flag and undo.
void Edit::syncWindowText() { DefWindowProc(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.c_str())); }

// The parent may destroy the control while it handles EN_UPDATE, so EN_CHANGE goes out only if the
// window is still there.
void Edit::notifyChange() {
    command(EN_UPDATE);
    if (alive()) command(EN_CHANGE);
}

// Starts afresh: caret at 0, unmodified, nothing to undo. A null pointer counts as empty text. It
// doesn't notify the parent; the WM_SETTEXT case decides that.
void Edit::setText(const char* text) {
    text_ = text ? text : "";
    anchor_ = caret_ = 0;
    modified_ = false;
    canUndo_ = false;
    syncWindowText();
    changed();
}

// The read-only style isn't tested here: typeChar, the Delete key and WM_CLEAR test it before they
// call, while EM_REPLACESEL goes ahead. An empty text deletes the selection; with no selection it
// would still set the modify flag and notify, so callers first make sure there is something to
// delete.
bool Edit::replaceSelection(std::string text, bool canUndo) {
    const std::size_t a = selMin(), b = selMax();
    // What remains once the selection is gone counts against the limit. With limit 10, 8
    // characters and 2 of them selected, keep is 6 and room is 4, so 7 new characters are cut to
    // 4.
    const std::size_t keep = text_.size() - (b - a);
    bool truncated = false;
    if (keep + text.size() > limit_) {
        // Text set by setText may already exceed the limit, and the unsigned subtraction would
        // then wrap round; hence the test. A deletion still passes in that state, since room 0 is
        // not less than size 0.
        const std::size_t room = limit_ > keep ? limit_ - keep : 0;
        if (room < text.size()) {
            text.resize(room);
            truncated = true;
        }
    }
    // Nothing fits, so the text, the selection and the undo state stay as they were and the parent
    // hears only EN_MAXTEXT.
    if (truncated && text.empty()) {
        command(EN_MAXTEXT);
        return false;
    }
    // Must come before text_ and the offsets change, as undo restores all three together.
    if (canUndo) {
        undoText_ = text_;
        undoAnchor_ = anchor_;
        undoCaret_ = caret_;
        canUndo_ = true;
    }
    text_.replace(a, b - a, text);
    anchor_ = caret_ = a + text.size();
    modified_ = true;
    syncWindowText();
    changed();
    notifyChange();
    // A cut insertion reports both the change and the limit. The notifications before it may have
    // ended the window, so alive() is asked again.
    if (truncated && alive()) command(EN_MAXTEXT);
    return true;
}

// Takes WM_CHAR codes, control characters included. Delete has no character code and is handled in
// keyDown. Being unsigned, c is in the range that isdigit, toupper and tolower accept.
void Edit::typeChar(unsigned char c) {
    if (readOnly()) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    if (c == '\b') {
        if (anchor_ == caret_) {
            if (caret_ == 0) return;
            std::size_t from = caret_ - 1;
            // A line end goes as a pair. In "ab\r\n" with the caret at 4, from becomes 3 and then
            // 2, so both characters are selected and removed.
            if (from > 0 && text_[from] == '\n' && text_[from - 1] == '\r') --from;
            anchor_ = from;
        }
        replaceSelection(std::string(), true);
        return;
    }
    if (c == 26) {  // Ctrl+Z
        SendMessage(hwnd_, EM_UNDO, 0, 0);
        return;
    }
    if (c == '\r' || c == '\n') {
        // A single-line edit drops Enter without a beep; a multi-line one stores either code as
        // the pair that the caret keys and lines() treat as one line end.
        if (!multiline()) return;
        replaceSelection("\r\n", true);
        return;
    }
    if (c == '\t') {
        if (multiline()) replaceSelection("\t", true);
        return;
    }
    if (c < 32) return;
    // Digits-only, like the case styles below, holds for typing alone; text from EM_REPLACESEL or
    // WM_SETTEXT is taken as it is.
    if ((style() & ES_NUMBER) && !std::isdigit(c)) {
        MessageBeep(0xFFFFFFFF);
        return;
    }
    char ch = static_cast<char>(c);
    if (style() & ES_UPPERCASE) ch = static_cast<char>(std::toupper(c));
    if (style() & ES_LOWERCASE) ch = static_cast<char>(std::tolower(c));
    replaceSelection(std::string(1, ch), true);
}

// With extend the anchor stays and the selection grows or shrinks; without it the selection
// collapses at pos. Positions past the end are clamped to it.
void Edit::moveCaret(std::size_t pos, bool extend) {
    pos = std::min(pos, text_.size());
    caret_ = pos;
    if (!extend) anchor_ = pos;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// A rectangle set by message wins over the margins. Otherwise a client area 100 wide with both
// margins at 1 gives 1 to 99. lines() takes its wrapping width from here.
RECT Edit::formatRect() const {
    RECT r;
    GetClientRect(hwnd_, &r);
    if (hasFormatRect_) return formatRect_;
    r.left += leftMargin_;
    r.right -= rightMargin_;
    return r;
}

// The line queries, the caret keys and paint all rest on this, so they agree on where lines break.
// For "ab\r\ncd" it gives [0,2) and [4,6): the line end belongs to neither range. Without wrapping
// there is at least one range, even for empty text, and a single-line edit has exactly one.
std::vector<std::pair<std::size_t, std::size_t>> Edit::lines() const {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    if (multiline() && wrapWidth_ != 0) {
        const RECT fr = formatRect();
        const int width = wrapWidth_ > 0 ? wrapWidth_ : std::max<int>(1, fr.right - fr.left);
        HDC dc = plat::gfx::createScreenDC();
        HGDIOBJ old = SelectObject(dc, font());
        out = plat::gfx::wrapTextRanges(dc, text_, width, DT_WORDBREAK | DT_NOPREFIX);
        // The font has to be out of the DC before the DC is deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
        // An empty answer falls through to the plain split, so callers can count on at least one
        // line.
        if (!out.empty()) return out;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; multiline() && i < text_.size(); ++i) {
        if (text_[i] == '\n') {
            out.emplace_back(start, i > start && text_[i - 1] == '\r' ? i - 1 : i);
            start = i + 1;
        }
    }
    // The last line has no line end of its own. After a final '\n' this adds an empty line, where
    // the caret can stand.
    out.emplace_back(start, text_.size());
    return out;
}

std::vector<std::size_t> Edit::lineStarts() const {
    std::vector<std::size_t> starts;
    for (const auto& l : lines()) starts.push_back(l.first);
    return starts;
}

std::size_t Edit::lineOf(std::size_t pos) const {
    const auto starts = lineStarts();
    auto it = std::upper_bound(starts.begin(), starts.end(), pos);
    return static_cast<std::size_t>(it - starts.begin()) - 1;
}

// A line number past the end has length 0. The line end isn't counted.
std::size_t Edit::lineLength(std::size_t line) const {
    const auto all = lines();
    return line < all.size() ? all[line].second - all[line].first : 0;
}

// Measures ever longer prefixes of the caret's line and picks the nearer gap between characters.
// With a left margin of 1 and characters 10 pixels wide the gaps lie at 2, 12 and 22: x below 7
// gives the start, below 17 the next offset, and x beyond the last midpoint the end of the line.
std::size_t Edit::charFromX(int x) const {
    const std::size_t line = lineOf(caret_);
    const std::size_t start = lineStarts()[line];
    const std::size_t len = lineLength(line);
    int previous = leftMargin_ + 1;
    for (std::size_t i = 1; i <= len; ++i) {
        const int w = textWidth(font(), std::string_view(text_).substr(start, i)) + leftMargin_ + 1;
        if (x < (previous + w) / 2) return start + i - 1;
        previous = w;
    }
    return start + len;
}

void Edit::keyDown(UINT vk) {
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // In a combo box these keys work the list, so the parent gets them and the edit does nothing
    // more with them.
    if (inCombo() && (vk == VK_UP || vk == VK_DOWN || vk == VK_F4 || vk == VK_PRIOR || vk == VK_NEXT ||
                      vk == VK_RETURN || vk == VK_ESCAPE)) {
        SendMessage(parent(), WM_KEYDOWN, vk, 0);
        return;
    }
    switch (vk) {
    case VK_LEFT:
        // Without Shift, Left collapses a selection to its beginning and Right to its end, rather
        // than moving on from the caret.
        if (!shift && anchor_ != caret_) moveCaret(selMin(), false);
        else if (caret_ > 0)
            moveCaret(caret_ - ((caret_ >= 2 && text_[caret_ - 1] == '\n' && text_[caret_ - 2] == '\r') ? 2 : 1),
                      shift);
        break;
    case VK_RIGHT:
        if (!shift && anchor_ != caret_) moveCaret(selMax(), false);
        else if (caret_ < text_.size())
            moveCaret(
                caret_ + ((text_[caret_] == '\r' && caret_ + 1 < text_.size() && text_[caret_ + 1] == '\n') ? 2 : 1),
                shift);
        break;
    case VK_HOME: moveCaret(multiline() ? lineStarts()[lineOf(caret_)] : 0, shift); break;
    case VK_END:
        if (multiline()) {
            const std::size_t line = lineOf(caret_);
            moveCaret(lineStarts()[line] + lineLength(line), shift);
        } else {
            moveCaret(text_.size(), shift);
        }
        break;
    case VK_UP:
    case VK_DOWN: {
        if (!multiline()) {
            // In a single-line edit Up and Down act as Left and Right. The nested call reads Shift
            // again, so extending works the same way.
            keyDown(vk == VK_UP ? VK_LEFT : VK_RIGHT);
            break;
        }
        const auto starts = lineStarts();
        const std::size_t line = lineOf(caret_);
        const std::size_t col = caret_ - starts[line];
        if (vk == VK_UP && line == 0) break;
        if (vk == VK_DOWN && line + 1 >= starts.size()) break;
        const std::size_t target = vk == VK_UP ? line - 1 : line + 1;
        // A shorter target line takes the caret at its end: from column 9 to a line of 4
        // characters gives column 4. The wanted column isn't remembered for the next move.
        moveCaret(starts[target] + std::min(col, lineLength(target)), shift);
        break;
    }
    case VK_DELETE:
        if (readOnly()) break;
        if (anchor_ == caret_) {
            if (caret_ >= text_.size()) break;
            std::size_t to = caret_ + 1;
            // Deletes a line end as a pair, the counterpart of backspace in typeChar.
            if (text_[caret_] == '\r' && to < text_.size() && text_[to] == '\n') ++to;
            anchor_ = to;
        }
        replaceSelection(std::string(), true);
        break;
    default: break;
    }
}

// The text and its editing: selection, replacing, limit, modified flag, undo, read-only, password character.
std::optional<LRESULT> Edit::textMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case EM_GETSEL: {
        const std::size_t a = selMin(), b = selMax();
        // The pointers, when given, receive full 32-bit offsets. The return value has only 16 bits
        // for each and is capped, so an offset of 70000 comes back there as 65535.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
        return MAKELRESULT(static_cast<WORD>(std::min<std::size_t>(a, 0xFFFF)),
                           static_cast<WORD>(std::min<std::size_t>(b, 0xFFFF)));
    }
    case EM_SETSEL: {
        // The cast to int brings back a -1 passed in a wider parameter. Start -1 drops the
        // selection at the caret; 0 and -1 select everything. A start greater than the end is
        // allowed and puts the caret before the anchor.
        const long long start = static_cast<int>(wParam);
        const long long end = static_cast<int>(lParam);
        const std::size_t n = text_.size();
        if (start < 0) {
            anchor_ = caret_;
        } else {
            anchor_ = std::min<std::size_t>(static_cast<std::size_t>(start), n);
            caret_ = end < 0 ? n : std::min<std::size_t>(static_cast<std::size_t>(end), n);
        }
        changed();
        return 0;
    }
    case EM_REPLACESEL: {
        const char* t = reinterpret_cast<const char*>(lParam);
        replaceSelection(t ? t : "", wParam != 0);
        return 0;
    }
    // Zero means the largest limit, not none allowed. Text already longer than a new limit isn't
    // cut.
    case EM_LIMITTEXT: limit_ = wParam == 0 ? kMaxLimit : std::min<std::size_t>(wParam, kMaxLimit); return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(limit_);
    case EM_GETMODIFY: return modified_ ? TRUE : FALSE;
    case EM_SETMODIFY: modified_ = wParam != 0; return 0;
    case EM_CANUNDO: return canUndo_ ? TRUE : FALSE;
    case WM_UNDO:
    case EM_UNDO: {
        if (!canUndo_) return FALSE;
        // Swapping instead of copying leaves the undone state in the buffer, so a second undo
        // brings it back: "abcd" returns to "abc", then to "abcd".
        std::swap(text_, undoText_);
        std::swap(anchor_, undoAnchor_);
        std::swap(caret_, undoCaret_);
        anchor_ = std::min(anchor_, text_.size());
        caret_ = std::min(caret_, text_.size());
        modified_ = true;
        syncWindowText();
        changed();
        notifyChange();
        return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
        canUndo_ = false;
        undoText_.clear();
        return 0;
    case EM_SETREADONLY: {
        const DWORD s = style();
        // The style bit is the state itself; readOnly() reads it at the next key or paint.
        SetWindowLongPtr(hwnd_, GWL_STYLE, wParam ? (s | ES_READONLY) : (s & ~ES_READONLY));
        changed();
        return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
        const DWORD s = style();
        password_ = static_cast<char>(wParam);
        // Character 0 turns masking off, and the real text shows again.
        SetWindowLongPtr(hwnd_, GWL_STYLE, wParam ? (s | ES_PASSWORD) : (s & ~ES_PASSWORD));
        changed();
        return 0;
    }
    case EM_GETPASSWORDCHAR: return (style() & ES_PASSWORD) ? static_cast<unsigned char>(password_) : 0;
    default: return std::nullopt;
    }
}

// Lines and what is shown: line counts and indexes, scrolling, tab stops, margins, the formatting rectangle.
std::optional<LRESULT> Edit::lineMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case EM_GETLINECOUNT: return static_cast<LRESULT>(lineStarts().size());
    case EM_LINEINDEX: {
        const auto starts = lineStarts();
        const long long line = static_cast<int>(wParam);
        // A negative index asks for the caret's line. A line past the end is answered with -1,
        // since 0 is a real offset.
        const std::size_t l = line < 0 ? lineOf(caret_) : static_cast<std::size_t>(line);
        return l < starts.size() ? static_cast<LRESULT>(starts[l]) : -1;
    }
    case EM_LINELENGTH: {
        // The parameter is a character position, not a line number; any position within a line
        // gives that line's length. Negative means the caret's line.
        const long long pos = static_cast<int>(wParam);
        if (pos < 0) return static_cast<LRESULT>(lineLength(lineOf(caret_)));
        return static_cast<LRESULT>(
            lineLength(lineOf(std::min<std::size_t>(static_cast<std::size_t>(pos), text_.size()))));
    }
    case EM_LINEFROMCHAR: {
        const long long pos = static_cast<int>(wParam);
        const std::size_t p = pos < 0 ? selMin() : std::min<std::size_t>(static_cast<std::size_t>(pos), text_.size());
        return static_cast<LRESULT>(lineOf(p));
    }
    case EM_GETLINE: {
        // The first word of the buffer gives its size; the line is copied without a NUL.
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer) return 0;
        WORD size = 0;
        // The size must be read before the text is copied over it. memcpy is used because a char
        // buffer need not be aligned for a WORD. With size 5 and a line of 8 characters, 5 are
        // copied and 5 is returned.
        std::memcpy(&size, buffer, sizeof size);
        const auto starts = lineStarts();
        const std::size_t line = wParam;
        if (line >= starts.size()) return 0;
        const std::size_t n = std::min<std::size_t>(lineLength(line), size);
        std::memcpy(buffer, text_.data() + starts[line], n);
        return static_cast<LRESULT>(n);
    }
    case EM_SCROLLCARET:
    case EM_LINESCROLL: return TRUE;
    case EM_SCROLL: return MAKELRESULT(0, TRUE);
    case EM_GETFIRSTVISIBLELINE: return 0;
    case EM_SETTABSTOPS: return TRUE;
    case EM_SETMARGINS:
        // Each bit of wParam admits one half of lParam, so one margin can be set while the other
        // stays.
        if (wParam & 1) leftMargin_ = LOWORD(static_cast<std::uintptr_t>(lParam));
        if (wParam & 2) rightMargin_ = HIWORD(static_cast<std::uintptr_t>(lParam));
        InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    case EM_GETMARGINS: return MAKELRESULT(static_cast<WORD>(leftMargin_), static_cast<WORD>(rightMargin_));
    case EM_GETRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = formatRect();
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        if (lParam) {
            formatRect_ = *reinterpret_cast<const RECT*>(lParam);
            hasFormatRect_ = true;
        } else {
            hasFormatRect_ = false;
        }
        // EM_SETRECTNP differs only in not asking for a repaint. A null rectangle returns to the
        // client area less the margins.
        if (msg == EM_SETRECT) InvalidateRect(hwnd_, nullptr, TRUE);
        return 0;
    default: return std::nullopt;
    }
}

// Keys, typed characters, focus and the mouse.
std::optional<LRESULT> Edit::inputMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CHAR: typeChar(static_cast<unsigned char>(wParam)); return 0;
    case WM_KEYDOWN: keyDown(static_cast<UINT>(wParam)); return 0;
    case WM_SYSKEYDOWN:
        if (inCombo() && (wParam == VK_DOWN || wParam == VK_UP)) return SendMessage(parent(), msg, wParam, lParam);
        // Other system keys must reach the default procedure, or menu keys and Alt+F4 would stop
        // working while the edit has the focus.
        return DefWindowProc(hwnd_, msg, wParam, lParam);
    case WM_SETFOCUS:
        focused_ = true;
        InvalidateRect(hwnd_, nullptr, TRUE);
        command(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        // Ends a drag under way, so that later mouse moves don't go on extending the selection.
        tracking_ = false;
        InvalidateRect(hwnd_, nullptr, TRUE);
        command(EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd_) SetFocus(hwnd_);
        // SetFocus runs the parent's EN_SETFOCUS handling before it returns, and that may destroy
        // the window.
        if (!alive()) return 0;
        const bool shift = (wParam & MK_SHIFT) != 0;
        moveCaret(charFromX(GET_X_LPARAM(lParam)), shift);
        // Capture keeps the moves and the button release coming when the pointer leaves the window
        // during a drag.
        SetCapture(hwnd_);
        tracking_ = true;
        return 0;
    }
    case WM_MOUSEMOVE:
        if (tracking_) moveCaret(charFromX(GET_X_LPARAM(lParam)), true);
        return 0;
    case WM_LBUTTONUP:
        if (tracking_) {
            tracking_ = false;
            if (GetCapture() == hwnd_) ReleaseCapture();
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        // Grows both ways from the caret, which the first click of the pair has placed. In "foo_1
        // bar" with the caret at 2 it selects 0 to 5. With no word character on either side the
        // selection is empty.
        std::size_t a = caret_, b = caret_;
        auto word = [&](std::size_t i) {
            return std::isalnum(static_cast<unsigned char>(text_[i])) || text_[i] == '_';
        };
        while (a > 0 && word(a - 1)) --a;
        while (b < text_.size() && word(b)) ++b;
        anchor_ = a;
        caret_ = b;
        changed();
        return 0;
    }
    default: return std::nullopt;
    }
}

// An answer of 0 counts as handled; only an empty optional passes the message on to the next
// family.
LRESULT Edit::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Each family of messages answers its own; what none of them takes is handled here.
    for (auto family : {&Edit::textMessage, &Edit::lineMessage, &Edit::inputMessage}) {
        if (const std::optional<LRESULT> r = (this->*family)(msg, wParam, lParam)) return *r;
    }
    switch (msg) {
    case WM_CREATE: {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        text_ = (cs && cs->lpszName) ? cs->lpszName : "";
        if (style() & ES_PASSWORD) password_ = '*';
        return 0;
    }
    case WM_SETTEXT: {
        const char* t = reinterpret_cast<const char*>(lParam);
        setText(t);
        // A single-line edit reports text set from outside with EN_UPDATE and EN_CHANGE; a
        // multi-line one stays silent.
        if (!multiline()) notifyChange();
        return TRUE;
    }
    case WM_GETDLGCODE: {
        // Tells the dialog manager to leave characters and arrows to the edit. Enter and Escape
        // are claimed only for the cases below, so that otherwise they still work the dialog's
        // default and cancel buttons.
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        const auto* m = reinterpret_cast<const MSG*>(lParam);
        if (m && m->message == WM_KEYDOWN) {
            if (m->wParam == VK_RETURN && multiline() && (style() & ES_WANTRETURN)) code |= DLGC_WANTMESSAGE;
            // While the list is down, Enter and Escape must get to keyDown, which passes them to
            // the combo box, rather than close the dialog.
            if ((m->wParam == VK_RETURN || m->wParam == VK_ESCAPE) && inCombo() &&
                SendMessage(parent(), CB_GETDROPPEDSTATE, 0, 0)) {
                code |= DLGC_WANTMESSAGE;
            }
        }
        return code;
    }
    case WM_CLEAR:
        if (!readOnly() && anchor_ != caret_) replaceSelection(std::string(), true);
        return 0;
    default: return Control::handle(msg, wParam, lParam);
    }
}

// Draws from the top line down until the client area is full: highlight first, then text, then
// caret, since each would be covered by the one before if the order were reversed.
void Edit::paint(HDC hdc) {
    RECT r;
    GetClientRect(hwnd_, &r);
    const bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    // Read-only and disabled edits ask for their colours as static controls do. A background set
    // in bkColor_ skips that request.
    const UINT colorMsg = (readOnly() || !enabled) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    if (bkColor_ != CLR_INVALID) fillRect(hdc, r, bkColor_);
    else FillRect(hdc, &r, backgroundBrush(colorMsg, hdc, (readOnly() || !enabled) ? COLOR_3DFACE : COLOR_WINDOW));
    if (style() & WS_BORDER) frameRect(hdc, r, GetSysColor(COLOR_3DSHADOW));
    HGDIOBJ old = SelectObject(hdc, font());
    const int lineHeight = fontMetrics(font()).tmHeight;
    const COLORREF textColor =
        textColor_ != CLR_INVALID && enabled ? textColor_ : GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    const auto starts = lineStarts();
    const bool showSel = focused_ || (style() & ES_NOHIDESEL);
    for (std::size_t line = 0; line < starts.size(); ++line) {
        const int top = r.top + 1 + static_cast<int>(line) * lineHeight;
        if (top >= r.bottom) break;
        std::string shown = text_.substr(starts[line], lineLength(line));
        // The mask has the length of the line, so selection and caret offsets still fit, and
        // widths are measured on what is really drawn.
        if (style() & ES_PASSWORD) shown.assign(shown.size(), password_);
        int x = r.left + leftMargin_ + 1;
        const int width = textWidth(font(), shown);
        if (!multiline()) {
            // Alignment works for single-line edits only. In a client area from 0 to 100, a text
            // 40 wide is centred at x = 30.
            if (style() & ES_CENTER) x = (r.left + r.right - width) / 2;
            else if (style() & ES_RIGHT) x = r.right - rightMargin_ - 1 - width;
        }
        const std::size_t a = selMin(), b = selMax();
        const std::size_t ls = starts[line], le = ls + lineLength(line);
        // Strict comparisons leave out lines that the selection only touches. For line [4,10) and
        // selection [2,6) the highlight covers offsets 0 to 2 of the line.
        if (showSel && a != b && a < le && b > ls) {
            const std::size_t sa = std::max(a, ls) - ls, sb = std::min(b, le) - ls;
            const int x0 = x + textWidth(font(), std::string_view(shown).substr(0, sa));
            const int x1 = x + textWidth(font(), std::string_view(shown).substr(0, sb));
            fillRect(hdc, RECT{x0, top, x1, top + lineHeight}, GetSysColor(COLOR_HIGHLIGHT));
        }
        drawText(hdc, shown, RECT{x, top, r.right, top + lineHeight}, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX,
                 textColor);
        if (focused_ && caret_ >= ls && caret_ <= le) {
            const int cx = x + textWidth(font(), std::string_view(shown).substr(0, caret_ - ls));
            fillRect(hdc, RECT{cx, top, cx + 1, top + lineHeight}, GetSysColor(COLOR_WINDOWTEXT));
        }
    }
    SelectObject(hdc, old);
}

// The rich edit: the edit with word wrap on, one character format kept as a font of its own, a
// background colour, and the rich edit's selection and format messages.
class RichEdit : public Edit {
public:
    explicit RichEdit(HWND h) : Edit(h) { wrapWidth_ = -1; }
    LRESULT handle(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void applyFormat();
    // Gathers what successive EM_SETCHARFORMAT messages have set; dwMask tells which fields count.
    CHARFORMAT format_;
    // The font made by applyFormat, which this class must delete. A font received through
    // WM_SETFONT is not kept here.
    HFONT own_ = 0;
    DWORD eventMask_ = 0;
    PARAFORMAT para_;
};

// Starts from the font in use and overrides only what format_ has set, so other attributes carry
// over from one call to the next.
void RichEdit::applyFormat() {
    LOGFONT lf;
    GetObject(effectiveFont(font()), sizeof lf, &lf);
    if (format_.dwMask & CFM_FACE) {
        std::memcpy(lf.lfFaceName, format_.szFaceName, std::min(sizeof lf.lfFaceName, sizeof format_.szFaceName));
        lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';
    }
    if (format_.dwMask & CFM_SIZE) {
        HDC dc = plat::gfx::createScreenDC();
        const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        DeleteDC(dc);
        // yHeight is in twips, 1440 to the inch; adding 720 rounds to the nearest pixel. At 96 dpi
        // a height of 200 gives 19920 / 1440 = 13. The minus sign asks for character height rather
        // than cell height.
        lf.lfHeight = -static_cast<LONG>((static_cast<long long>(format_.yHeight) * dpi + 720) / 1440);
    }
    if (format_.dwMask & CFM_BOLD) lf.lfWeight = (format_.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    if (format_.dwMask & CFM_ITALIC) lf.lfItalic = (format_.dwEffects & CFE_ITALIC) ? 1 : 0;
    if (format_.dwMask & CFM_UNDERLINE) lf.lfUnderline = (format_.dwEffects & CFE_UNDERLINE) ? 1 : 0;
    if (format_.dwMask & CFM_CHARSET) lf.lfCharSet = format_.bCharSet;
    HFONT made = CreateFontIndirect(&lf);
    if (!made) return;
    // The new font goes in before the old one is deleted, so the control never holds a deleted
    // handle. If creation failed, the return above has left the old font in use.
    Control::handle(WM_SETFONT, static_cast<WPARAM>(made), TRUE);
    if (own_) DeleteObject(own_);
    own_ = made;
    if (format_.dwMask & CFM_COLOR)
        textColor_ = (format_.dwEffects & CFE_AUTOCOLOR) ? CLR_INVALID : format_.crTextColor;
    changed();
}

LRESULT RichEdit::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case EM_SETCHARFORMAT: {
        // One format for the whole text, whichever range is named.
        const auto* cf = reinterpret_cast<const CHARFORMAT*>(lParam);
        // A shorter structure is refused, as reading it would run past its end; a longer one is
        // accepted and its extra fields ignored.
        if (!cf || cf->cbSize < sizeof(CHARFORMAT)) return FALSE;
        // The mask only grows: setting bold and later a size leaves both in force.
        format_.dwMask |= cf->dwMask;
        if (cf->dwMask & CFM_FACE) std::memcpy(format_.szFaceName, cf->szFaceName, sizeof format_.szFaceName);
        if (cf->dwMask & CFM_SIZE) format_.yHeight = cf->yHeight;
        if (cf->dwMask & CFM_COLOR) {
            format_.crTextColor = cf->crTextColor;
            format_.dwEffects = (format_.dwEffects & ~CFE_AUTOCOLOR) | (cf->dwEffects & CFE_AUTOCOLOR);
        }
        if (cf->dwMask & CFM_CHARSET) format_.bCharSet = cf->bCharSet;
        for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT}) {
            // The same bit serves as mask and as effect, so an effect named in the mask but absent
            // from dwEffects is switched off, and one not named stays as it was.
            if (cf->dwMask & bit) format_.dwEffects = (format_.dwEffects & ~bit) | (cf->dwEffects & bit);
        }
        format_.szFaceName[sizeof format_.szFaceName - 1] = '\0';
        applyFormat();
        return TRUE;
    }
    case EM_GETCHARFORMAT: {
        auto* cf = reinterpret_cast<CHARFORMAT*>(lParam);
        if (!cf || cf->cbSize < sizeof(CHARFORMAT)) return 0;
        LOGFONT lf;
        GetObject(effectiveFont(font()), sizeof lf, &lf);
        *cf = format_;
        // A face that was never set is reported from the font in use; below, a colour never set is
        // reported as automatic.
        if (!(format_.dwMask & CFM_FACE))
            std::memcpy(cf->szFaceName, lf.lfFaceName, std::min(sizeof cf->szFaceName, sizeof lf.lfFaceName));
        cf->szFaceName[sizeof cf->szFaceName - 1] = '\0';
        cf->dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_CHARSET;
        if (!(format_.dwMask & CFM_COLOR)) cf->dwEffects |= CFE_AUTOCOLOR;
        return static_cast<LRESULT>(cf->dwMask);
    }
    case EM_SETBKGNDCOLOR: {
        const COLORREF old = bkColor_ == CLR_INVALID ? GetSysColor(COLOR_WINDOW) : bkColor_;
        // A nonzero wParam returns to the system's colour and ignores lParam. The answer is the
        // previous colour, with the system's window colour standing for none.
        bkColor_ = wParam ? CLR_INVALID : static_cast<COLORREF>(lParam);
        changed();
        return static_cast<LRESULT>(old);
    }
    // Here 0 wraps at the formatting rectangle and 1 turns wrapping off; other values are a line
    // width in twips. lines() heeds the result only in a multi-line edit.
    case EM_SETTARGETDEVICE:
        if (lParam == 0) wrapWidth_ = -1;
        else if (lParam == 1) wrapWidth_ = 0;
        else {
            HDC dc = plat::gfx::createScreenDC();
            const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
            DeleteDC(dc);
            // 2880 twips at 96 dpi give 192 pixels. The lower bound of 1 matters because 0 and -1
            // have meanings of their own in wrapWidth_.
            wrapWidth_ = std::max(1, static_cast<int>(static_cast<long long>(lParam) * dpi / 1440));
        }
        changed();
        return TRUE;
    case EM_SETEVENTMASK: {
        const DWORD old = eventMask_;
        eventMask_ = static_cast<DWORD>(lParam);
        return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK: return static_cast<LRESULT>(eventMask_);
    case EM_SETPARAFORMAT: {
        const auto* pf = reinterpret_cast<const PARAFORMAT*>(lParam);
        if (!pf) return FALSE;
        if (pf->dwMask & PFM_TABSTOPS) {
            // The count comes from the caller and governs the copy below, so it is held to the
            // size of the array; -1 becomes 0.
            para_.cTabCount = static_cast<short>(std::clamp<int>(pf->cTabCount, 0, MAX_TAB_STOPS));
            std::copy(pf->rgxTabs, pf->rgxTabs + para_.cTabCount, para_.rgxTabs);
            para_.dwMask |= PFM_TABSTOPS;
        }
        return TRUE;
    }
    case EM_GETPARAFORMAT:
        if (auto* pf = reinterpret_cast<PARAFORMAT*>(lParam)) *pf = para_;
        return static_cast<LRESULT>(para_.dwMask);
    case EM_EXGETSEL: {
        auto* cr = reinterpret_cast<CHARRANGE*>(lParam);
        if (!cr) return 0;
        DWORD a = 0, b = 0;
        // Asks through the pointers rather than the return value, which is capped at 16 bits.
        Edit::handle(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        cr->cpMin = static_cast<LONG>(a);
        cr->cpMax = static_cast<LONG>(b);
        return 0;
    }
    case EM_EXSETSEL: {
        const auto* cr = reinterpret_cast<const CHARRANGE*>(lParam);
        if (!cr) return 0;
        Edit::handle(EM_SETSEL, static_cast<WPARAM>(cr->cpMin), static_cast<LPARAM>(cr->cpMax));
        // Reads the selection back, since EM_SETSEL clamps it: for 5 characters, the range 0 to -1
        // returns 5.
        DWORD a = 0, b = 0;
        Edit::handle(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return static_cast<LRESULT>(b);
    }
    // The position comes in lParam here, but in wParam for the plain edit's message.
    case EM_EXLINEFROMCHAR: return Edit::handle(EM_LINEFROMCHAR, static_cast<WPARAM>(lParam), 0);
    case WM_DESTROY:
        if (own_) {
            // The control has to let go of the font before it is deleted.
            Control::handle(WM_SETFONT, 0, FALSE);
            DeleteObject(own_);
            own_ = 0;
        }
        return Edit::handle(msg, wParam, lParam);
    default: return Edit::handle(msg, wParam, lParam);
    }
}

}  // namespace

// CS_DBLCLKS is required for both classes: without it Windows sends no WM_LBUTTONDBLCLK and word
// selection would not work.
void registerEditClass() {
    ensureClass(WC_EDIT, classProc<Edit>, CS_DBLCLKS | CS_PARENTDC, COLOR_WINDOW);
    ensureClass(RICHEDIT_CLASS, classProc<RichEdit>, CS_DBLCLKS | CS_PARENTDC, COLOR_WINDOW);
}

}  // namespace ui::detail
