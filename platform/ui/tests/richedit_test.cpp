// The rich edit's lines are the lines DrawText draws with word break in the same font and width:
// the text box of the editor asks the control for its line starts and draws the lines itself.
#include "platform/gfx/device.h"
#include "platform/ui/richedit.h"
#include "platform/ui/tests/uitest.h"

#include <cstring>

using uitest::UiTest;

namespace {

// Sets a rich edit's font and wrapping width, reads its lines back through edit messages and
// compares them with the lines the drawing code makes of the same text. makeEditor creates the
// dialog and its control, and editorLines collects the text line by line. The first test tries
// each text at each width; the second checks the character format, wrapping turned off, the
// background colour and the selection. Each call of makeEditor replaces dlg, so a test destroys
// the old dialog before asking for another.
class RichEditTest : public UiTest {
protected:
    HWND makeEditor(int width) {
        dlg = makeDialog(
            {ui::control("", 300, RICHEDIT_CLASS, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 0, 0, 200, 100)});
        HWND e = GetDlgItem(dlg, 300);
        CHARFORMAT cf;
        // The mask names the fields that count: the bold effect is applied only because CFM_BOLD
        // is in it.
        cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_BOLD;
        cf.dwEffects = CFE_BOLD;
        cf.yHeight = 200;  // 10 points
        cf.crTextColor = RGB(0, 0, 128);
        SendMessage(e, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
        RECT r{0, 0, width, 200};
        // The formatting rectangle sets the width at which text wraps, independently of the
        // control's own size.
        SendMessage(e, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
        return e;
    }
    static std::vector<std::string> editorLines(HWND e) {
        std::vector<std::string> out;
        const int n = static_cast<int>(SendMessage(e, EM_GETLINECOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            const LRESULT start = SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
            // EM_LINELENGTH takes a character index, not a line number, so the line's start has to
            // be fetched first.
            const LRESULT len = SendMessage(e, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
            char buf[256] = {};
            // EM_GETLINE reads the buffer's capacity from its first two bytes, which the text then
            // overwrites. The copied text has no terminating NUL of its own, so the returned count
            // sets the string's length.
            const WORD size = sizeof buf - 1;
            std::memcpy(buf, &size, sizeof size);
            const LRESULT got = SendMessage(e, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
            EXPECT_EQ(len, got) << "line " << i;
            out.emplace_back(buf, static_cast<std::size_t>(got));
        }
        return out;
    }
    HWND dlg = 0;
};

TEST_F(RichEditTest, LinesAreTheLinesOfDrawTextWithWordBreak) {
    const std::vector<std::string> texts = {
        "",
        "one",
        "The quick brown fox jumps over the lazy dog",
        "Resistor R12 feeds   the  comparator's inverting input",
        "Averyveryverylongwordwithoutanyblankthatcannotfit at all",
        "first line\r\nsecond line that is rather longer\r\n\r\nafter an empty line\r\n",
        "trailing blanks     ",
        "x y z",
    };
    for (int width : {40, 75, 120, 400}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE("width " + std::to_string(width) + ": \"" + text + "\"");
            HWND e = makeEditor(width);
            SetWindowText(e, text.c_str());
            HDC dc = plat::gfx::createScreenDC();
            HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(e, WM_GETFONT, 0, 0)));
            const std::vector<std::string> drawn =
                plat::gfx::wrapTextLines(dc, text, width, DT_WORDBREAK | DT_NOPREFIX);
            EXPECT_EQ(drawn, editorLines(e));
            // DrawText measuring the same text gives as many lines.
            TEXTMETRIC tm;
            GetTextMetrics(dc, &tm);
            RECT calc{0, 0, width, 0};
            // DT_CALCRECT draws nothing and sets calc.bottom to the height of the wrapped text.
            // Divided by the height of a line it gives the count: 48 over 16 would be 3 lines.
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            if (!text.empty()) {
                EXPECT_EQ(static_cast<LRESULT>(calc.bottom / tm.tmHeight), SendMessage(e, EM_GETLINECOUNT, 0, 0));
            }
            // Each line start is where that line's text stands in the whole text.
            const int n = static_cast<int>(SendMessage(e, EM_GETLINECOUNT, 0, 0));
            // Bounded by both counts, so a mismatch already reported above does not lead to
            // reading past the end of drawn.
            for (int i = 0; i < n && i < static_cast<int>(drawn.size()); ++i) {
                const auto start = static_cast<std::size_t>(SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(i), 0));
                // Line starts must count a line break as two characters: with room enough, "second
                // line" starts at 12, after the 10 of "first line" and the \r\n.
                EXPECT_EQ(drawn[static_cast<std::size_t>(i)],
                          text.substr(start, drawn[static_cast<std::size_t>(i)].size()));
                EXPECT_EQ(i, SendMessage(e, EM_LINEFROMCHAR, start, 0));
            }
            // The font belongs to the control, so it is taken out of the device before the device
            // and the dialog go.
            SelectObject(dc, old);
            DeleteDC(dc);
            DestroyWindow(dlg);
        }
    }
}

TEST_F(RichEditTest, OneFormatBackgroundAndNoWrap) {
    HWND e = makeEditor(60);
    CHARFORMAT cf;
    EXPECT_NE(0, SendMessage(e, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
    EXPECT_EQ(200, cf.yHeight);
    EXPECT_EQ(RGB(0, 0, 128), cf.crTextColor);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    LOGFONT lf;
    GetObject(static_cast<HGDIOBJ>(SendMessage(e, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    // 10 * 96 / 72 is 13.3, cut to 13; the minus sign asks for character height, not cell height.
    EXPECT_EQ(-13, lf.lfHeight);  // 10 points at 96 pixels per inch
    SetWindowText(e, "alpha beta gamma delta");
    EXPECT_GT(SendMessage(e, EM_GETLINECOUNT, 0, 0), 1);
    SendMessage(e, EM_SETTARGETDEVICE, 0, 1);  // no wrap
    EXPECT_EQ(1, SendMessage(e, EM_GETLINECOUNT, 0, 0));
    // FALSE selects the colour given in lParam; a nonzero value would mean the system's window
    // colour.
    SendMessage(e, EM_SETBKGNDCOLOR, FALSE, RGB(255, 255, 200));
    RECT client;
    GetClientRect(e, &client);
    HDC mem = plat::gfx::createMemoryDevice(client.right, client.bottom);
    SendMessage(e, WM_PRINTCLIENT, static_cast<WPARAM>(mem), PRF_CLIENT);
    // The corner lies far from the single line of text, so it shows the background alone.
    EXPECT_EQ(RGB(255, 255, 200), GetPixel(mem, client.right - 2, client.bottom - 2));
    DeleteDC(mem);
    // The end is exclusive: 6 to 10 covers the four letters of "beta".
    CHARRANGE cr{6, 10};
    SendMessage(e, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    CHARRANGE got;
    SendMessage(e, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(6, got.cpMin);
    EXPECT_EQ(10, got.cpMax);
    DestroyWindow(dlg);
}

}  // namespace
