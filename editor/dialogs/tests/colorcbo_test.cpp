// The owner-drawn colour combo: its entries and their order, the custom colour put first (newest
// first), selecting by a colour that is not offered, what getSelection answers, and how an entry is
// drawn (text in the text colour and the control's font, swatches outlined).
#include "editor/dialogs/tests/dlgfixture.h"

#include "editor/dialogs/colorcbo.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/comctl.h"
#include "platform/ui/paint.h"

#include <vector>

namespace {

// Hosts a real combo box in a plain owner window. The owner uses DefWindowProc and forwards
// nothing to the combo object, so the tests call onSelChange, drawItem, measureItem and
// compareItem themselves.
class ColorCombo : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        InitCommonControls();
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "ColorComboOwner";
        RegisterClass(&wc);
        owner = CreateWindowEx(0, "ColorComboOwner", "owner", WS_POPUP, 0, 0, 300, 300, 0, 0, 0, nullptr);
        control = CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 10,
                                 10, 120, 200, owner, static_cast<HMENU>(1001), 0, nullptr);
        // Stops the set-up when the control could not be created, before the combo object is
        // attached to it.
        ASSERT_NE(0u, control);
        combo.attach(control);
    }
    void TearDown() override {
        // Destroying the owner destroys its child combo box too, so the control needs no call of
        // its own.
        DestroyWindow(owner);
        DialogsTest::TearDown();
    }
    // Each entry: its text, or its colour as "#RRGGBB"-like hex of the COLORREF.
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (int i = 0; i < combo.count(); ++i) {
            const COwnColorCbo::entry* e = combo.entryAt(i);
            char hex[16];
            // A COLORREF holds blue in the high byte and red in the low one, so pure red prints as
            // "0000FF" and pure blue as "FF0000".
            std::snprintf(hex, sizeof hex, "%06X", static_cast<unsigned>(e->colour));
            out.push_back(e->isText ? e->text : hex);
        }
        return out;
    }
    HWND owner = 0;
    HWND control = 0;
    COwnColorCbo combo;
};

TEST_F(ColorCombo, StandardFillIsNoneThePaletteAndCustom) {
    combo.fillStandard();
    // Eighteen entries: None at 0, sixteen colours at 1 to 16, and the custom entry at 17. Other
    // tests rely on these places, such as red at 3.
    const std::vector<std::string> expected = {"None",   "000000", "000080", "0000FF", "00FFFF", "00FF00",
                                               "008000", "008080", "800000", "FF0000", "FFFF00", "FF00FF",
                                               "800080", "808000", "808080", "C0C0C0", "FFFFFF", "Custom Color..."};
    EXPECT_EQ(expected, entries());
    // The index counts None, so blue, the ninth colour, is found at 9. A colour that is not in the
    // list answers -1.
    EXPECT_EQ(9, combo.findColor(0xFF0000));
    EXPECT_EQ(-1, combo.findColor(0x123456));
}

TEST_F(ColorCombo, CustomColoursGoFirstNewestFirstAndCancelSelectsTheFirst) {
    combo.fillStandard();
    // The custom entry is the last one, 17 at first. Each chosen colour goes in at the front and
    // moves it down, so the index is worked out again before the next choice.
    const int custom = combo.count() - 1;
    responder->onColorDialog(0x102030);
    SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(custom), 0);
    // CB_SETCURSEL does not send a selection notice to the owner, so the handler is called by
    // hand. With the custom entry selected it opens the colour dialog answered above.
    combo.onSelChange();
    responder->onColorDialog(0x405060);
    SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(combo.count() - 1), 0);
    combo.onSelChange();
    const std::vector<std::string> e = entries();
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ("405060", e[0]);
    EXPECT_EQ("102030", e[1]);
    EXPECT_EQ("None", e[2]);
    COLORREF chosen = 0;
    // The new colour is selected as well as inserted; otherwise the selection would still be on
    // the custom entry.
    EXPECT_EQ(2, combo.getSelection(&chosen));
    EXPECT_EQ(0x405060u, chosen);

    responder->cancelNext("color");
    SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(combo.count() - 1), 0);
    combo.onSelChange();
    // After Cancel the selection moves off the custom entry to index 0, which here is the colour
    // 405060 and not None.
    EXPECT_EQ(0, SendMessage(control, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(20u, e.size());
    EXPECT_EQ(20, combo.count()) << "Cancel adds nothing";
}

TEST_F(ColorCombo, SelectingAColourNotOfferedAppendsItAndShowsItSelected) {
    combo.fillStandard();
    const int before = combo.count();
    // A colour set by code goes to the end, after the custom entry, unlike one picked in the
    // dialog, which goes first. With 18 entries before, it lands at index 18.
    EXPECT_EQ(1, combo.select(2, 0x00AABBCC));
    EXPECT_EQ(before + 1, combo.count());
    EXPECT_EQ(before, SendMessage(control, CB_GETCURSEL, 0, 0));
    EXPECT_EQ(1, combo.select(2, 0x0000FF));
    EXPECT_EQ(3, SendMessage(control, CB_GETCURSEL, 0, 0)) << "a palette colour is not added again";
    // ensureColor adds a colour only when it is missing: red is there already, 00010203 is not, so
    // the count rises by one to before + 2.
    combo.ensureColor(0x0000FF);
    combo.ensureColor(0x00010203);
    EXPECT_EQ(before + 2, combo.count());
}

TEST_F(ColorCombo, GetSelectionAnswersByKind) {
    combo.fillStandard();
    // An arbitrary starting value, so that a write by getSelection for an entry that has no colour
    // would show.
    COLORREF colour = 0x777777;
    EXPECT_EQ(1, combo.select(0, 0));
    // getSelection answers in the same kinds that select takes: 0, 1 for None and 2 for a colour.
    EXPECT_EQ(0, combo.getSelection(&colour));
    EXPECT_EQ(1, combo.select(1, 0));
    EXPECT_EQ(1, combo.getSelection(&colour));
    EXPECT_EQ(0x777777u, colour) << "a text entry leaves the colour alone";
    combo.select(2, 0x008080);
    EXPECT_EQ(2, combo.getSelection(&colour));
    EXPECT_EQ(0x008080u, colour);

    EXPECT_EQ(1, combo.removeNone());
    EXPECT_EQ("000000", entries().front());
    EXPECT_EQ(0, combo.select(1, 0)) << "no None to select";
    // Asking again when None is already gone still answers 1, so callers need not check first.
    EXPECT_EQ(1, combo.removeNone());
}

TEST_F(ColorCombo, CompareItemSaysEqualEntries) {
    COwnColorCbo::entry red{0, "", 0xFF}, red2{0, "", 0xFF}, blue{0, "", 0xFF0000}, none{1, "None", 0},
        none2{1, "None", 0}, lower{1, "none", 0};
    // Wraps two entries as the control would, with their addresses as item data. The answer is 1
    // for equal and 0 for different, not a sort order.
    auto cmp = [&](const COwnColorCbo::entry& a, const COwnColorCbo::entry& b) {
        COMPAREITEMSTRUCT c;
        c.itemData1 = reinterpret_cast<ULONG_PTR>(&a);
        c.itemData2 = reinterpret_cast<ULONG_PTR>(&b);
        return combo.compareItem(&c);
    };
    EXPECT_EQ(1, cmp(red, red2));
    EXPECT_EQ(0, cmp(red, blue));
    EXPECT_EQ(1, cmp(none, none2));
    EXPECT_EQ(0, cmp(none, lower)) << "texts compare with case";
    EXPECT_EQ(0, cmp(none, red));
}

// Draws an entry into a memory picture and reports the colours found inside the item.
struct drawn {
    int textPixels = 0;  // pixels in the window's text colour
    // Opposite extremes, so the first text pixel sets both. If none is found, bottom - top is
    // -1001 and a height comparison fails clearly.
    int top = 1000, bottom = -1;
    COLORREF corner = 0, inside = 0;
};

drawn drawEntry(const COwnColorCbo& combo, HWND control, int index, int height) {
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's context: a bitmap compatible with a fresh memory context would be
    // monochrome, and the colour checks would mean nothing.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 200, height);
    HGDIOBJ old = SelectObject(dc, bmp);
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_COMBOBOX;
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = control;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, 200, height};
    // The item data is fetched from the control, so the entry drawn is the one the control holds
    // at that index.
    dis.itemData = static_cast<ULONG_PTR>(SendMessage(control, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    combo.drawItem(&dis);
    drawn d;
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // Counts exact matches only, so blended pixels at the edges of smoothed letters are left out
    // of the count and of the height.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 200; ++x)
            if (GetPixel(dc, x, y) == text) {
                ++d.textPixels;
                d.top = std::min(d.top, y);
                d.bottom = std::max(d.bottom, y);
            }
    d.corner = GetPixel(dc, 0, 0);
    d.inside = GetPixel(dc, 100, height / 2);
    // The bitmap has to be out of the context before it can be deleted, hence the old one is
    // selected back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(0, screen);
    return d;
}

TEST_F(ColorCombo, TextIsDrawnInTheTextColourAndTheControlsFont) {
    combo.fillStandard();
    const drawn small = drawEntry(combo, control, 0, 20);
    EXPECT_GT(small.textPixels, 20) << "None is visible on the window colour";
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), small.corner);

    // A larger font on the control draws a larger text (the text size of the desktop).
    HFONT big = CreateFont(-30, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(big), FALSE);
    const drawn large = drawEntry(combo, control, 0, 40);
    // Compares the heights of the drawn letters. The margin of 5 pixels keeps a small difference
    // in rendering from passing as a larger font.
    EXPECT_GT(large.bottom - large.top, small.bottom - small.top + 5);
    MEASUREITEMSTRUCT mis;
    combo.measureItem(&mis);
    EXPECT_GT(static_cast<int>(mis.itemHeight), COwnColorCbo::kItemHeight) << "the entries grow with the font";
    // The control keeps the handle it was given, not a copy, so the font is taken off it before
    // being deleted.
    SendMessage(control, WM_SETFONT, 0, FALSE);
    DeleteObject(big);
    combo.measureItem(&mis);
    // Back on the default font the height may exceed kItemHeight but never fall below it: the
    // constant is a minimum.
    EXPECT_GE(static_cast<int>(mis.itemHeight), COwnColorCbo::kItemHeight);

    const drawn swatch = drawEntry(combo, control, 3, 20);  // 0000FF, red
    // Sampled at x 100, y 10, the middle of the item, so it shows the fill and not the outline.
    EXPECT_EQ(RGB(255, 0, 0), swatch.inside);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), swatch.corner) << "the swatch is inset by a pixel";
}

}  // namespace
