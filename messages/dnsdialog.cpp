/*
 * Shows a modal message box with up to three buttons and an optional check box, and writes the
 * answer to the application profile. DoModal opens a template registered in code and passes the
 * object along; dialogProc ties it to the window and hands messages to its methods. OnInitDialog
 * measures the text and places everything from the top down, with layOutButtons doing the button
 * row. OnPaint draws the text using the rectangle found there. A click on one of the three buttons
 * goes through onButton, which stores the answer and then ends the dialog.
 */
#include "messages/dnsdialog.h"

#include "messages/application.h"
#include "platform/base/window.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"

#include <algorithm>
#include <utility>

namespace {

// The ids go by position, not by caption: a box with Abort, Retry and Ignore returns 6, 7 and 3.
// They are also what the profile stores, so changing them would give remembered answers another
// meaning.
constexpr int firstButton = 6;
constexpr int secondButton = 7;
constexpr int thirdButton = 3;
constexpr int buttonGap = 8;        // between two buttons of the row
constexpr int rowMargin = 8;        // the least room left and right of the row
constexpr int captionPadding = 16;  // room around a caption inside its button

// The sizes here are only a start, since OnInitDialog lays the dialog out again. The three icons
// share one place, and all but one are hidden there.
ui::DialogTemplate dnsTemplate() {
    ui::DialogTemplate t;
    t.name = "#60020";
    t.caption = "";
    t.rect = {0, 0, 220, 74};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.controls = {
        ui::icon("", dnsInfoIconId, 0, 4, 21, 20),
        ui::icon("", dnsErrorIconId, 0, 4, 21, 20),
        ui::icon("", dnsQuestionIconId, 0, 4, 21, 20),
        ui::ltext("", dnsTextId, 24, 4, 186, 20, SS_NOPREFIX),
        ui::defPushButton("OK", firstButton, 28, 34, 50, 14),
        ui::pushButton("Cancel", secondButton, 85, 34, 50, 14),
        ui::pushButton("Cancel", thirdButton, 142, 34, 50, 14),
        ui::autoCheckBox("&Do not show this message again", dnsCheckBoxId, 7, 56, 200, 10),
    };
    return t;
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

RECT clientRectOf(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

// The client area the dialog is laid out against: the main window's, else the screen's.
RECT mainClientRect() {
    if (HWND main = msgMainWindow()) return clientRectOf(main);
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// A control's rectangle in the dialog's client coordinates.
RECT placeIn(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(dialog, &tl);
    ScreenToClient(dialog, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

// The width of a caption in the button's own font.
int captionWidth(HWND button, const char* caption) {
    HDC dc = GetDC(button);
    if (!dc) return 0;
    HGDIOBJ font = static_cast<HGDIOBJ>(SendMessage(button, WM_GETFONT, 0, 0));
    // Without the button's font selected, the text would be measured in the device context's
    // default font.
    HGDIOBJ old = font ? SelectObject(dc, font) : 0;
    SIZE size{};
    const std::string text = caption ? caption : "";
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (old) SelectObject(dc, old);
    ReleaseDC(button, dc);
    return std::max<int>(0, size.cx);
}

}  // namespace

HINSTANCE dnsDialogResources() {
    // The module is made once per process, and the template is registered only when the lookup
    // does not find it, so this can be called before every dialog.
    static HINSTANCE instance = ui::createResourceModule("messages");
    if (!ui::findDialog(instance, MAKEINTRESOURCE(dnsTemplateId))) ui::registerDialog(dnsTemplate(), instance);
    return instance;
}

CSMIDnsDialog::CSMIDnsDialog(std::string text, std::string module, int id, UINT buttons, UINT icon, UINT helpId,
                             BOOL showCheckBox)
    : CSMIDnsDialog(std::move(text), std::move(module), id, buttons, icon, helpId, showCheckBox, nullptr) {}

// The labels are read while the dialog is being set up, so the caller's struct has to exist until
// DoModal returns.
CSMIDnsDialog::CSMIDnsDialog(std::string text, std::string module, int id, UINT buttons, UINT icon, UINT helpId,
                             BOOL showCheckBox, const dnsButtonLabels* labels)
    : text(std::move(text)),
      module(std::move(module)),
      buttons(buttons),
      icon(icon),
      id(id),
      helpId(helpId),
      showCheckBox(showCheckBox),
      labels(labels),
      windowRect{},
      textRect{} {}

CSMIDnsDialog::~CSMIDnsDialog() = default;

std::intptr_t CSMIDnsDialog::DoModal() {
    // The object travels as the init parameter and is used until the dialog ends. The result is
    // the id of the button pressed, or IDOK or IDCANCEL when the dialog was closed without one of
    // the three.
    return DialogBoxParam(dnsDialogResources(), MAKEINTRESOURCE(dnsTemplateId), msgMainWindow(), &dialogProc,
                          reinterpret_cast<LPARAM>(this));
}

std::intptr_t CSMIDnsDialog::dialogProc(HWND dialog, UINT msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (msg == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CSMIDnsDialog*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        self->hwnd_ = dialog;
        return self->OnInitDialog();
    }
    auto* self = reinterpret_cast<CSMIDnsDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
    // Windows can send messages before WM_INITDIALOG, when no object is attached yet; they get the
    // default handling.
    if (!self) return FALSE;
    switch (msg) {
    case WM_COMMAND:
        // BN_CLICKED is 0, so the IDOK and IDCANCEL commands that Enter and Escape produce pass
        // this test as well.
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        switch (LOWORD(wParam)) {
        case firstButton: self->OnFirstButton(); return TRUE;
        case secondButton: self->OnSecondButton(); return TRUE;
        case thirdButton: self->OnThirdButton(); return TRUE;
        // These two exits skip storeAnswer: the profile stays as it was, even with the check box
        // ticked.
        case IDOK: EndDialog(dialog, IDOK); return TRUE;          // Enter without a default button
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;  // Escape, the close box
        default: return FALSE;
        }
    case WM_PAINT: self->OnPaint(); return TRUE;
    default: return FALSE;
    }
}

void CSMIDnsDialog::DoDataExchange() { SetDlgItemText(hwnd_, dnsTextId, text.c_str()); }

BOOL CSMIDnsDialog::OnInitDialog() {
    // 1. The controls get their values; the caption is the program's title.
    DoDataExchange();
    SetWindowText(hwnd_, msgAppTitle().c_str());
    SendDlgItemMessage(hwnd_, dnsInfoIconId, STM_SETICON, static_cast<WPARAM>(LoadIcon(0, IDI_INFORMATION)), 0);
    SendDlgItemMessage(hwnd_, dnsErrorIconId, STM_SETICON, static_cast<WPARAM>(LoadIcon(0, IDI_ERROR)), 0);
    SendDlgItemMessage(hwnd_, dnsQuestionIconId, STM_SETICON, static_cast<WPARAM>(LoadIcon(0, IDI_QUESTION)), 0);

    // 2. Where the text stands now, the icon's width and the dialog's client area.
    HWND textControl = GetDlgItem(hwnd_, dnsTextId);
    textRect = clientRectOf(textControl);
    const RECT templateText = textRect;
    const int iconWidth = width(clientRectOf(GetDlgItem(hwnd_, dnsInfoIconId)));
    windowRect = clientRectOf(hwnd_);

    // 3.-5. Measure the text in the dialog font: at most half the main window's width plus 16.
    HDC dc = GetDC(textControl);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    HBRUSH background = GetSysColorBrush(COLOR_INACTIVEBORDER);
    FillRect(dc, &textRect, background);
    // OnPaint draws with this same font; measuring in another would give a rectangle that does not
    // fit the text.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const RECT main = mainClientRect();
    // DT_CALCRECT draws nothing and rewrites the rectangle. This pass wraps at the template
    // control's width; the right edge is then set anew for the second pass, 516 for a main window
    // 1000 wide, and that result is the size used from here on. A height of at most 16 in either
    // pass makes OnPaint centre the text.
    DrawText(dc, text.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK);
    if (height(textRect) <= 16) singleLine = 1;
    textRect.right = width(main) / 2 + 16;
    DrawText(dc, text.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK);
    if (height(textRect) <= 16) singleLine = 1;
    SelectObject(dc, oldFont);
    ReleaseDC(textControl, dc);

    // 6. The text goes 2 down and right of the icon.
    textRect.top += 2;
    textRect.bottom += 2;
    // The rectangle started at 0 as a client area, so setting left and adding the same amount to
    // right keeps the measured width.
    textRect.left = iconWidth;
    textRect.right += iconWidth;
    MoveWindow(textControl, textRect.left, textRect.top, width(textRect), height(textRect), TRUE);

    // 7. The dialog grows with the text and stands a quarter of the main window's width in.
    const int dialogWidth = std::max<int>(textRect.right + 18, width(windowRect)) + 30;
    const int dialogHeight = height(windowRect) + (textRect.bottom - templateText.bottom);
    const int corner = width(main) / 4;
    MoveWindow(hwnd_, corner, corner, dialogWidth, dialogHeight, TRUE);
    windowRect = clientRectOf(hwnd_);
    MoveWindow(textControl, textRect.left, textRect.top, width(textRect), height(textRect), TRUE);
    // From here on windowRect is the outer frame in screen coordinates. layOutButtons and the
    // steps below change its right and bottom edges in those terms and pass it to MoveWindow.
    GetWindowRect(hwnd_, &windowRect);

    // 8. The buttons' row below the text.
    const int top = textRect.bottom + 18;
    // Has to come before the check box step, which reads the first button's final place when there
    // is no check box, and before step 10, because the row may widen windowRect.
    layOutButtons(top);

    // 9. The check box under the buttons, or none; the dialog ends 8 below the last control.
    HWND check = GetDlgItem(hwnd_, dnsCheckBoxId);
    HWND first = GetDlgItem(hwnd_, firstButton);
    if (showCheckBox && check) {
        const RECT place = placeIn(hwnd_, check);
        const int checkTop = top + height(clientRectOf(first)) + 4;
        MoveWindow(check, place.left, checkTop, width(place), height(place), TRUE);
        RECT screen{};
        GetWindowRect(check, &screen);
        windowRect.bottom = screen.bottom + 8;
    } else {
        RECT screen{};
        GetWindowRect(first, &screen);
        windowRect.bottom = screen.bottom + 8;
        if (check) ShowWindow(check, SW_HIDE);
    }

    // 10. The dialog takes its final size.
    MoveWindow(hwnd_, windowRect.left, windowRect.top, width(windowRect), height(windowRect), TRUE);

    // 11. One icon.
    HWND info = GetDlgItem(hwnd_, dnsInfoIconId);
    HWND error = GetDlgItem(hwnd_, dnsErrorIconId);
    HWND question = GetDlgItem(hwnd_, dnsQuestionIconId);
    if (info && error && question) {
        // Any value other than 0x10 and 0x20, zero included, shows the information icon.
        ShowWindow(info, (icon != 0x10 && icon != 0x20) ? SW_SHOW : SW_HIDE);
        ShowWindow(error, icon == 0x10 ? SW_SHOW : SW_HIDE);
        ShowWindow(question, icon == 0x20 ? SW_SHOW : SW_HIDE);
    }
    return TRUE;
}

// Picks the number of buttons and their captions from the button type, then sizes, hides and
// centres them at the given height in the dialog's client coordinates. Types 0 and 1 keep the
// template's captions.
void CSMIDnsDialog::layOutButtons(int top) {
    struct Button {
        int id;
        HWND hwnd;
        int w;
        int h;
        const char* caption;  // null: keep the present one
    };
    const char* captions[3] = {nullptr, nullptr, nullptr};
    int shown = 0;
    switch (buttons) {
    case 0: shown = 1; break;
    case 1: shown = 2; break;
    case 4:
        shown = 2;
        captions[0] = "Yes";
        captions[1] = "No";
        break;
    case 2:
        shown = 3;
        captions[0] = "Abort";
        captions[1] = "Retry";
        captions[2] = "Ignore";
        break;
    case 3:
        shown = 3;
        captions[0] = "Yes";
        captions[1] = "No";
        captions[2] = "Cancel";
        break;
    case 6:
        shown = 3;
        captions[0] = "Cancel";
        captions[1] = "Try";
        captions[2] = "Continue";
        break;
    default: return;  // any other type keeps the template's buttons
    }
    // Custom labels do not apply to the single-button type. A null label leaves the type's own
    // caption: type 4 with only the first label given still shows "No" second.
    const bool labelled = labels && buttons != 0;
    if (labelled) {
        const char* given[3] = {labels->first, labels->second, labels->third};
        for (int i = 0; i < shown; ++i)
            if (given[i]) captions[i] = given[i];
    }

    Button row[3] = {{firstButton, GetDlgItem(hwnd_, firstButton), 0, 0, captions[0]},
                     {secondButton, GetDlgItem(hwnd_, secondButton), 0, 0, captions[1]},
                     {thirdButton, GetDlgItem(hwnd_, thirdButton), 0, 0, captions[2]}};
    for (Button& b : row) {
        if (!b.hwnd) continue;
        const RECT r = clientRectOf(b.hwnd);
        b.w = width(r);
        b.h = height(r);
    }
    for (int i = 0; i < 3; ++i) {
        if (!row[i].hwnd) continue;
        if (i >= shown) {
            ShowWindow(row[i].hwnd, SW_HIDE);
            continue;
        }
        // Captions must be set before the measuring below, which reads them back from the windows.
        if (row[i].caption) SetWindowText(row[i].hwnd, row[i].caption);
    }
    if (labelled) {
        // Every shown button as wide as the widest caption needs, and never narrower than the
        // template's second button.
        int common = row[1].hwnd ? row[1].w : row[0].w;
        for (int i = 0; i < shown; ++i) {
            if (!row[i].hwnd) continue;
            char caption[256] = "";
            GetWindowText(row[i].hwnd, caption, sizeof caption);
            common = std::max(common, captionWidth(row[i].hwnd, caption) + captionPadding);
        }
        for (int i = 0; i < shown; ++i) row[i].w = common;
    }

    // Starting one gap below zero leaves one gap fewer than buttons: three buttons 75 wide give -8
    // + 3 * 83 = 241. If none of the shown buttons exists, the total stays negative and there is
    // nothing to place.
    int total = -buttonGap;
    for (int i = 0; i < shown; ++i)
        if (row[i].hwnd) total += row[i].w + buttonGap;
    if (total < 0) return;
    // The row is centred; a row that does not fit widens the dialog.
    int dialogWidth = width(windowRect);
    if (total + 2 * rowMargin > dialogWidth) {
        dialogWidth = total + 2 * rowMargin;
        windowRect.right = windowRect.left + dialogWidth;
        MoveWindow(hwnd_, windowRect.left, windowRect.top, dialogWidth, height(windowRect), TRUE);
    }
    // For a total of 241 in a width of 400 the buttons start at 79, 162 and 245.
    int x = (dialogWidth - total) / 2;
    for (int i = 0; i < shown; ++i) {
        if (!row[i].hwnd) continue;
        MoveWindow(row[i].hwnd, x, top, row[i].w, row[i].h, TRUE);
        x += row[i].w + buttonGap;
    }
}

void CSMIDnsDialog::OnPaint() {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint mark the dialog's area as painted; without them WM_PAINT would keep
    // arriving. The text itself is drawn through the text control's own device context.
    BeginPaint(hwnd_, &ps);
    HWND textControl = GetDlgItem(hwnd_, dnsTextId);
    HDC dc = GetDC(textControl);
    if (dc) {
        SetBkColor(dc, GetSysColor(COLOR_INACTIVEBORDER));
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        // The control's own coordinates: the text's rectangle where the control stands.
        RECT r{0, 0, width(textRect), height(textRect)};
        DrawText(dc, text.c_str(), -1, &r, DT_WORDBREAK | (singleLine ? DT_CENTER : 0));
        SelectObject(dc, oldFont);
        ReleaseDC(textControl, dc);
    }
    EndPaint(hwnd_, &ps);
}

void CSMIDnsDialog::OnFirstButton() { onButton(firstButton); }
void CSMIDnsDialog::OnSecondButton() { onButton(secondButton); }
void CSMIDnsDialog::OnThirdButton() { onButton(thirdButton); }

void CSMIDnsDialog::onButton(int buttonId) {
    // The answer is stored first, while the check box can still be asked for its state.
    storeAnswer(buttonId);
    EndDialog(hwnd_, buttonId);
}

void CSMIDnsDialog::storeAnswer(int buttonId) {
    if (hwnd_ && SendDlgItemMessage(hwnd_, dnsCheckBoxId, BM_GETCHECK, 0, 0) != 0) ticked = 1;
    const std::string key = module + "-" + std::to_string(id);
    // For module "QOPLD" and id 12 the key is "QOPLD-12". Ticked, the first button stores "6";
    // unticked, "0" replaces any earlier answer. A failed write is ignored, and the dialog still
    // closes.
    msgAppWriteProfileString(dnsProfileSection, key.c_str(), ticked ? std::to_string(buttonId).c_str() : "0");
}
