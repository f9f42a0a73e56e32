/*
 * Runs the main window: its tool bars and their combos, the status panes, the frame's own
 * commands, the auto-save timer and the hidden window through which a later start reaches this
 * process. createFrame registers the strings and bar templates, makes the window, then the bars,
 * then attaches the status line, since later steps use what earlier ones made. A process-wide mode
 * tells whether the design bars or the symbol editor's bar is up; viewActivated switches it
 * through setMode, and wanted_ remembers how the bars of the other mode should come back. The
 * window procedures reach the frame through g_frame.
 */
#include "editor/app/mainframe.h"
#include "editor/designview/launch.h"
#include "editor/commandframe/commandids.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstring>

#include "editor/app/about.h"
#include "editor/app/appglobals.h"
#include "editor/app/appids.h"
#include "editor/app/draftwell.h"
#include "editor/app/handover.h"
#include "editor/designview/draw/recentpartdlg.h"
#include "editor/designview/draw/recentparts.h"
#include "editor/designview/options/biasoptions.h"
#include "editor/designview/editdesignview.h"
#include "editor/designview/item/itemcommands.h"
#include "editor/draw/devices/displaydlg.h"
#include "editor/draw/devices/markercolor.h"
#include "editor/dialogs/dlgpattern.h"
#include "editor/symbols/window/symbolcommands.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/window/schwnd.h"
#include "platform/base/xproc.h"
#include "platform/gfx/device.h"
#include "platform/ui/checklist.h"
#include "platform/ui/comctl.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"
#include "runtime/shellutil.h"

namespace {

CMainFrame* g_frame = nullptr;
int g_mode = 0;  // 0 designs, 1 the symbol editor; process-wide

std::string text(UINT id) {
    const std::string* s = ui::findString(0, id);
    return s ? *s : std::string();
}

// ---- The running editor's published window ----

// The hidden window a later start finds: its request brings the main window forward and, with a
// process id, opens the files that process handed over.
LRESULT instanceWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The same string gives the same number in every process, so asking again on each message is
    // harmless. The result is 0 when the registration fails; the test below keeps WM_NULL, which
    // is also 0, from being taken for a request.
    const UINT instanceMessage = RegisterWindowMessage(kInstanceMessage);
    if (msg == instanceMessage && instanceMessage != 0) {
        draftwell* app = draftwell::get();
        if (app && app->frame()) {
            const HWND main = app->frame()->hwnd();
            // A minimised window has to be restored first; bringing it to the foreground alone
            // would leave it an icon.
            if (IsIconic(main)) ShowWindow(main, SW_RESTORE);
            SetForegroundWindow(main);
            if (wParam != 0) {
                for (const std::string& file : takeHandover(static_cast<long>(wParam))) app->openDocumentFile(file);
            }
        }
        // The answer is the message's own number, which is not 0 here, so it differs from the 0
        // that a window without this handling gives.
        return static_cast<LRESULT>(instanceMessage);
    }
    // Swallowed, because DefWindowProc would destroy the window and later starts would no longer
    // find it.
    if (msg == WM_CLOSE) return 0;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

bool registerInstanceWindowClass() {
    WNDCLASS known;
    // A class of this name that is already known counts as success only with this procedure behind
    // it; a window of any other class would not answer the request.
    if (GetClassInfo(0, kInstanceWindowClass, &known)) return known.lpfnWndProc == instanceWindowProc;
    WNDCLASS wc{};
    wc.lpfnWndProc = instanceWindowProc;
    wc.lpszClassName = kInstanceWindowClass;
    return RegisterClass(&wc) != 0;
}

// ---- The bars ----

struct barSpec {
    UINT controlId;
    const char* resource;
    UINT title;
    cfgbool* setting;
    DWORD dock;
};
// The rows stand in the order of the bar indices: createBars pairs row i with the bar object i,
// and wanted_[i] is read from and saved to the setting of row i. A new bar needs its place in all
// of these and in the strips of registerFrameResources.
const barSpec kBars[kBarCount] = {{59408, "129", 5645, &cfg_ShowStdToolBar, CBRS_ALIGN_TOP},
                                  {59409, "135", 5646, &cfg_ShowDrwToolBar, CBRS_ALIGN_TOP},
                                  {59412, "136", 5647, &cfg_ShowGfxToolBar, CBRS_ALIGN_LEFT},
                                  {59413, "137", 5650, &cfg_ShowSimToolBar, CBRS_ALIGN_TOP},
                                  {59410, "134", 5649, &cfg_ShowSymToolBar, CBRS_ALIGN_TOP}};

// These slots are used in three places: barIds puts the combo there, createControls hands that row
// the address for the control's handle, and layout changes that button between a separator and a
// picture.
constexpr int kPartComboButton = 5;
constexpr int kMarkerComboButton = 3;

// The frame's own buttons on the bars: a design's New and Open, and the two combos (their widths,
// styles and the width of the gaps beside them). Every other button is a command's row.
struct frameButton {
    int bar;
    int slot;
    UINT id;
    const char* picture;
    // 0 marks a plain button; controlTable makes a combo only of a row whose width is greater than
    // 0.
    int width;
    DWORD style;
    int gap;
};
const frameButton kFrameButtons[] = {{barStandard, 0, ID_FILE_NEW_SCHEMATIC, "page", 0, 0, 0},
                                     {barStandard, 1, ID_FILE_OPEN_SCHEMATIC, "folder-open", 0, 0, 0},
                                     {barDrawing, kPartComboButton, ID_PART_COMBO, "part-combo", 150,
                                      CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 8},
                                     {barSimulation, kMarkerComboButton, ID_MARKER_COLOR, "marker-colour", 75,
                                      CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 0}};

// The buttons of a bar in order, 0 for the gaps: the rows of both windows' tables at their slots and
// the frame's own buttons.
std::vector<UINT> barIds(int bar) {
    std::vector<UINT> slots;
    int count = 0;
    const viewCommand* design = viewCommandTable(&count);
    placeOnBar(design, count, bar, slots);
    const viewCommand* symbol = symbolCommandTable(&count);
    placeOnBar(symbol, count, bar, slots);
    for (const frameButton& f : kFrameButtons) {
        if (f.bar != bar) continue;
        // Slots that nothing has filled stay 0 and so become gaps. If the tables gave 3 slots and
        // the combo belongs at slot 5, the list grows to 6 and slots 3 and 4 are gaps. The frame's
        // buttons are placed last, so they win over a command's row at the same slot.
        if (slots.size() <= static_cast<std::size_t>(f.slot)) slots.resize(static_cast<std::size_t>(f.slot) + 1, 0);
        slots[static_cast<std::size_t>(f.slot)] = f.id;
    }
    return slots;
}

// The picture names of a bar's buttons (its gaps left out).
std::vector<std::string> barPictureNames(int bar, const std::vector<UINT>& ids) {
    std::vector<std::string> names;
    auto rowPicture = [bar](UINT id) -> const char* {
        using tableFn = const viewCommand* (*)(int*);
        for (tableFn tableOf : {tableFn{viewCommandTable}, tableFn{symbolCommandTable}}) {
            int count = 0;
            const viewCommand* table = tableOf(&count);
            for (int i = 0; i < count; ++i) {
                const viewCommand& c = table[i];
                // A command can stand on two bars, so both of its places are compared with the
                // bar.
                if (c.id == id && (c.bars[0].bar == bar || c.bars[1].bar == bar)) return c.picture;
            }
        }
        for (const frameButton& f : kFrameButtons) {
            if (f.bar == bar && f.id == id) return f.picture;
        }
        return nullptr;
    };
    for (UINT id : ids) {
        if (!id) continue;
        const char* name = rowPicture(id);
        // An id without a picture still adds an empty name. The names go with the buttons by
        // position, and leaving one out would shift the pictures of the buttons after it.
        names.emplace_back(name ? name : "");
    }
    return names;
}

// The button table of a bar that carries a combo: the combo as its control, the gaps beside it
// as wide as it asks.
std::vector<toolButtonRecord> controlTable(int bar) {
    // The result has one row for each slot of barIds, in the same order. setButtonTable relies on
    // this, because it matches the rows with the bar's buttons by position and refuses a different
    // count.
    const std::vector<UINT> ids = barIds(bar);
    std::vector<toolButtonRecord> table;
    auto combo = [bar](UINT id) -> const frameButton* {
        for (const frameButton& f : kFrameButtons) {
            if (f.bar == bar && f.id == id && f.width > 0) return &f;
        }
        return nullptr;
    };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (const frameButton* f = combo(ids[i])) {
            table.push_back({3, f->id, f->width, f->style, nullptr});
        } else if (ids[i]) {
            table.push_back({1, ids[i], 0, 0, nullptr});
        } else {
            const frameButton* before = i > 0 ? combo(ids[i - 1]) : nullptr;
            const frameButton* after = i + 1 < ids.size() ? combo(ids[i + 1]) : nullptr;
            // The combo to the left decides the width, then the one to the right; a gap with no
            // combo beside it asks for 0. On the drawing bar a gap at slot 4 or 6, next to the
            // combo at slot 5, becomes 8 pixels wide.
            table.push_back({2, 0, before ? before->gap : after ? after->gap : 0, 0, nullptr});
        }
    }
    return table;
}

// The font controls on the bars write with: the screen's dialog font (the desktop's text size),
// else the stock GUI font.
HFONT barFont() {
    // The font is kept between calls and made again only when the screen's face or size has
    // changed. It belongs to this function, so callers must not delete it.
    static HFONT made = 0;
    static std::string face;
    static int em = 0;
    const ui::ScreenDialogFont screen = ui::screenDialogFont();
    if (screen.face.empty() || screen.emPixels <= 0) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!made || face != screen.face || em != screen.emPixels) {
        if (made) DeleteObject(made);
        LOGFONT lf{};
        // A negative height asks for the size of the characters without the internal leading,
        // which is what an em size means; a positive one would be taken as the height of the whole
        // cell.
        lf.lfHeight = -screen.emPixels;
        lf.lfWeight = FW_NORMAL;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", screen.face.c_str());
        made = CreateFontIndirect(&lf);
        face = screen.face;
        em = screen.emPixels;
    }
    return made;
}

int textHeight(HWND window, HFONT font, const char* sample, int* width = nullptr) {
    HDC dc = GetDC(window);
    // Without a device context the width is left untouched, so a caller that asks for it must set
    // it beforehand, as fitPanes does.
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    plat::gfx::textMetricsWithoutWidest(dc, &tm);
    if (width) {
        SIZE s{};
        GetTextExtentPoint32(dc, sample, static_cast<int>(std::strlen(sample)), &s);
        *width = s.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return tm.tmHeight;
}

// How tall a combo box on a bar is: on the screen the desktop's entry (its theme's least height of
// 34 pixels, or the text and its padding), headless the window layer's field.
int controlRowHeight() {
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, barFont());
    TEXTMETRIC tm{};
    plat::gfx::textMetricsWithoutWidest(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    const bool screen = !ui::screenDialogFont().face.empty();
    // On the screen a text height of 20 gives 32 and is raised to 34, while 25 gives 37. Headless,
    // a text height of 13 gives 19.
    return screen ? std::max(34, static_cast<int>(tm.tmHeight) + 12) : static_cast<int>(tm.tmHeight) + 6;
}

// The bars carrying an owner-drawn control hand its drawing to the frame's combo objects.
WNDPROC g_barProc = nullptr;
// Stands in front of the bar's own procedure on the two bars with a combo. A control sends its
// drawing and measuring requests to its parent, which is the bar and not the frame, so they have
// to be caught here.
LRESULT barProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DRAWITEM && g_frame && wParam == ID_MARKER_COLOR) {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // The combo's own font, so that its names follow the text size.
        HGDIOBJ old = SelectObject(item->hDC, static_cast<HFONT>(SendMessage(item->hwndItem, WM_GETFONT, 0, 0)));
        // The field is as tall as the bar: its entry stands in the middle.
        const int h = std::max(16, textHeight(hwnd, barFont(), "M") + 4);
        if ((item->itemState & ODS_COMBOBOXEDIT) && item->rcItem.bottom - item->rcItem.top > h) {
            // A field 34 pixels high with an entry of 20 moves its top down by (34 - 20) / 2 = 7
            // and ends 20 below that. Rows of the open list lack ODS_COMBOBOXEDIT and keep their
            // rectangle.
            item->rcItem.top += (item->rcItem.bottom - item->rcItem.top - h) / 2;
            item->rcItem.bottom = item->rcItem.top + h;
        }
        g_frame->simulationBar().markerCombo.drawItem(item);
        SelectObject(item->hDC, old);
        return TRUE;
    }
    if (msg == WM_MEASUREITEM && wParam == ID_MARKER_COLOR) {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        item->itemHeight = static_cast<UINT>(std::max(16, textHeight(hwnd, barFont(), "M") + 4));
        return TRUE;
    }
    const LRESULT r =
        g_barProc ? CallWindowProc(g_barProc, hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
    // Comes after the bar's own procedure, so that the bar has dealt with its new size before the
    // frame asks which way it now stands.
    if (msg == WM_SIZE && g_frame) g_frame->barLaidOut(hwnd);
    return r;
}

// The part combo's field: Tab and Esc refill the list and hand the keys back to the editing window.
WNDPROC g_comboEditProc = nullptr;
LRESULT partComboEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The codes of Tab, Esc and Enter are the same as a key and as a character, so one test serves
    // both messages. Both are kept from the field, but the action runs on the key press alone;
    // otherwise one press would act twice.
    if ((msg == WM_KEYDOWN || msg == WM_CHAR) && (wParam == VK_TAB || wParam == VK_ESCAPE) && g_frame) {
        if (msg == WM_KEYDOWN) g_frame->partComboDone();
        return 0;
    }
    // Enter places the part typed (a list that is open takes its Enter itself).
    const HWND combo = GetParent(hwnd);
    if ((msg == WM_KEYDOWN || msg == WM_CHAR) && wParam == VK_RETURN && g_frame &&
        !(combo && SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0))) {
        if (msg == WM_KEYDOWN) {
            char typed[260] = {};
            // Takes at most 259 characters; a longer entry is cut there.
            GetWindowText(hwnd, typed, sizeof typed);
            g_frame->partComboPlace(typed);
        }
        return 0;
    }
    return g_comboEditProc ? CallWindowProc(g_comboEditProc, hwnd, msg, wParam, lParam)
                           : DefWindowProc(hwnd, msg, wParam, lParam);
}

void subclassBar(HWND bar) {
    const auto previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&barProc)));
    // On a bar that already has this procedure the previous one is barProc itself; storing it
    // would make barProc call itself without end. One saved procedure serves both bars, so both
    // must have had the same one before.
    if (previous != &barProc) g_barProc = previous;
}

}  // namespace

// ---- Resources ------------------------------------------------------------------------------------

void registerFrameStrings() {
    // A command's string has two parts divided by a line break. The status line shows the part
    // before it, so 4097 gives "Create a new schematic"; a string without a break is shown whole.
    ui::registerStrings({
        {IDS_FRAME_TITLE, "Kelbor Draftworks"},
        {IDS_SCHEMATIC_DOC, "Schematic"},
        {IDS_SYMBOL_EDITOR, "Symbol Editor"},
        {5645, "Standard Draftworks"},
        {5646, "Drawing"},
        {5647, "Annotation Graphics"},
        {5649, "Standard Symbol Editor"},
        {5650, "Simulation"},
        {IDS_IDLE_PROMPT, "For Help, Press F1"},
        {IDS_COMMAND_FORMAT, "Cmd: %s"},
        {IDS_BROWSER_FAILED, "System error launching default browser."},
        {IDS_HOME_PAGE, "https://www.kelbor.example/"},
        {IDS_SUPPORT_PAGE, "https://support.kelbor.example/draftworks"},
        {ID_VIEW_TOOLBARS, "Show or hide the toolbars\nToolbars"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
        {ID_VIEW_SYMBOL_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
        {ID_PART_COMBO, "Place a recently used part\nGet Recent Part"},
        {ID_MARKER_COLOR, "Color of the next marker\nMarker Color"},
        {ID_HELP_HOME_PAGE, "Open the Kelbor home page"},
        {ID_HELP_SUPPORT, "Open the Kelbor customer support page"},
        {4097, "Create a new schematic\nNew"},
        {4098, "Open an existing schematic\nOpen"},
    });
}

void registerFrameResources() {
    registerFrameStrings();
    const std::pair<const char*, int> strips[] = {
        {"129", barStandard}, {"135", barDrawing}, {"136", barGraphics}, {"137", barSimulation}, {"134", barSymbol}};
    for (const auto& [name, bar] : strips) {
        ui::ToolBarTemplate t;
        t.name = name;
        t.ids = barIds(bar);
        // The bars carrying a combo are as tall as it (a button is its picture and 6 pixels).
        const bool withControl = bar == barDrawing || bar == barSimulation;
        // With a combo row of 34 the buttons become 28 high, and the pictures are made for that
        // height. Bars without a combo keep 15.
        t.buttonHeight = withControl ? std::max(15, controlRowHeight() - 6) : 15;
        t.pixels = toolBarPictures(barPictureNames(bar, t.ids), t.buttonHeight);
        ui::registerToolBar(t);
    }
}

// ---- Bars with controls ---------------------------------------------------------------------------

bool CTrowToolBar::setButtonTable(const toolButtonRecord* table, int count) {
    // Replaces slots of an existing bar by gaps or controls, as the kind of each row says: 1
    // leaves the button alone, 2 is a gap, 3 a combo, 4 an edit field and 5 a static text. False
    // means no bar, no rows, a count that differs from the bar's buttons, or a control that could
    // not be made.
    if (!bar_ || !table || count <= 0) return false;
    ids_.assign(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i)
        if (table[i].kind == 1) ids_[static_cast<std::size_t>(i)] = table[i].id;
    std::vector<ui::ToolButton> buttons = ui::toolButtons(bar_);
    if (static_cast<int>(buttons.size()) != count) return false;
    const HWND frame = GetParent(bar_);
    for (int i = 0; i < count; ++i) {
        const toolButtonRecord& r = table[i];
        if (r.kind < 2 || r.kind > 5) continue;
        ui::ToolButton b;
        b.style = TBSTYLE_SEP;
        b.id = r.kind == 2 ? 0 : r.id;
        // The separator under a combo is 8 pixels wider than the combo: 150 gives 158, the same
        // width that CDraftwellToolBar::layout sets.
        b.width = r.kind == 3 ? r.width + 8 : r.width;
        if (r.kind == 2 && r.width == 0) b.width = 0;
        ui::setToolButton(bar_, i, b);
        if (r.kind == 2) continue;
        RECT rect{};
        // Read only after the separator has its new width. Going from left to right, the slots
        // before this one already have theirs, so the left edge is final when the control is
        // placed.
        ui::toolButtonRect(bar_, i, rect);
        const int h = rect.bottom - rect.top;
        HWND control = 0;
        if (r.kind == 3) {
            // The height of a combo includes its dropped list. A row of 34 gives 34 + 8 * 34 - 56
            // = 250; with a row of 7 or less the formula would leave no list, and 150 is used.
            control =
                CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | r.style, rect.left, rect.top, r.width,
                               h + 8 * h - 56 > h ? 8 * h - 56 + h : 150, bar_, static_cast<HMENU>(r.id), 0, nullptr);
        } else if (r.kind == 4) {
            control = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | WS_BORDER | r.style, rect.left, rect.top,
                                     r.width, h + 7, bar_, static_cast<HMENU>(r.id), 0, nullptr);
        } else {
            control = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | r.style, rect.left, rect.top,
                                     rect.right - rect.left, h, bar_, static_cast<HMENU>(r.id), 0, nullptr);
        }
        if (!control) return false;
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(barFont()), FALSE);
        // Hands the new window to the owner of the table through the address put into the row
        // beforehand.
        if (r.control) *r.control = control;
    }
    (void)frame;
    return true;
}

int CTrowToolBar::height() const { return bar_ ? static_cast<int>(ui::toolBarSize(bar_).cy) : 0; }

void CSchComboBox::fill(const std::vector<std::string>& names) {
    if (!hwnd) return;
    // While this is set, the command of the part combo places nothing, so refilling the list
    // cannot be mistaken for the user's choice.
    refilling = 1;
    char typed[260] = {};
    // Emptying the combo also clears its field, so the text typed so far is read first and put
    // back after the names are added.
    GetWindowText(hwnd, typed, sizeof typed);
    SendMessage(hwnd, CB_RESETCONTENT, 0, 0);
    for (const std::string& n : names) SendMessage(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    SetWindowText(hwnd, typed);
    refilling = 0;
}

bool CDraftwellToolBar::createControls(HWND) {
    subclassBar(bar_);
    std::vector<toolButtonRecord> table = controlTable(barDrawing);
    // The row exists because barIds stretches the list up to the slot of the combo.
    table[kPartComboButton].control = &partCombo.hwnd;
    if (!setButtonTable(table.data(), static_cast<int>(table.size()))) return false;
    // The keys go to the edit field inside the combo and not to the combo itself, so it is the
    // field that gets the new procedure.
    if (HWND edit = partCombo.hwnd ? GetDlgItem(partCombo.hwnd, ID_COMBO_EDIT) : HWND{}) {
        const auto previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&partComboEditProc)));
        if (previous != &partComboEditProc) g_comboEditProc = previous;
    }
    layout(false);
    return partCombo.hwnd != 0;
}

// Shows the part combo in one of two forms. On a horizontal bar its slot is a separator with the
// combo lying over it; on an upright bar, too narrow for the combo, the slot is a picture button
// and the combo is hidden. It must be called again when the bar turns, which barLaidOut does.
void CDraftwellToolBar::layout(bool v) {
    vertical = v ? 1 : 0;
    ui::ToolButton b;
    if (v) {
        b.id = ID_PART_COMBO;
        b.image = 4;  // the button's own picture, fifth of the strip
    } else {
        b.id = ID_PART_COMBO;
        b.style = TBSTYLE_SEP;
        b.width = 150 + 8;
    }
    ui::setToolButton(bar_, kPartComboButton, b);
    if (partCombo.hwnd) {
        RECT r{};
        ui::toolButtonRect(bar_, kPartComboButton, r);
        // The slot is 158 wide and the combo 150, so moving it by 4 leaves 4 pixels on either
        // side.
        if (!v) SetWindowPos(partCombo.hwnd, 0, r.left + 4, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(partCombo.hwnd, v ? SW_HIDE : SW_SHOWNA);
    }
}

bool CDraftwellSimToolBar::createControls(HWND) {
    HWND combo = 0;
    std::vector<toolButtonRecord> table = controlTable(barSimulation);
    table[kMarkerComboButton].control = &combo;
    // The bar passes the combo's drawing to the frame (its parent is the bar).
    subclassBar(bar_);
    // An owner-drawn combo asks its parent for the height of its entries while it is being made,
    // so the bar must have barProc before this call.
    if (!setButtonTable(table.data(), static_cast<int>(table.size()))) return false;
    markerCombo.attach(combo);
    // The field fills the bar's button row; the entries are as tall as their text.
    RECT row{};
    ui::toolButtonRect(bar_, kMarkerComboButton, row);
    // The index -1 stands for the field and 0 for the rows of the list, which in a combo with
    // fixed owner drawing share one height.
    SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max<LONG>(16, row.bottom - row.top));
    SendMessage(combo, CB_SETITEMHEIGHT, 0, std::max(16, textHeight(combo, barFont(), "M") + 4));
    markerCombo.fill();
    layout(false);
    return combo != 0;
}

void CDraftwellSimToolBar::layout(bool v) {
    vertical = v ? 1 : 0;
    ui::ToolButton b;
    b.id = ID_MARKER_COLOR;
    if (v) {
        b.image = 2;
    } else {
        b.style = TBSTYLE_SEP;
        b.width = 75;
    }
    ui::setToolButton(bar_, kMarkerComboButton, b);
    if (HWND combo = markerCombo.handle()) {
        RECT r{};
        ui::toolButtonRect(bar_, kMarkerComboButton, r);
        if (!v) SetWindowPos(combo, 0, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(combo, v ? SW_HIDE : SW_SHOWNA);
    }
}

// ---- Status bar -----------------------------------------------------------------------------------

void draftwellStatusBar::attach(HWND bar) {
    bar_ = bar;
    idleText_ = text(IDS_IDLE_PROMPT);
    commandFormat_ = text(IDS_COMMAND_FORMAT);
    // update uses this text as a printf format with one string argument, so a replacement must
    // hold exactly one %s and no other conversion.
    if (commandFormat_.empty()) commandFormat_ = "Cmd: %s";
    fitPanes();
    update();
}

void draftwellStatusBar::fitPanes() {
    if (!bar_) return;
    int position = 0, command = 0;
    // The sample has the shape that setCursorPos writes, with four digits before each point. A
    // measured width of 90 makes the pane 102 wide; below 68 the least width of 80 applies.
    const int lineHeight = textHeight(bar_, barFont(), "  0000.00, 0000.00", &position);
    (void)lineHeight;
    textHeight(bar_, barFont(), "Cmd: Graphics Properties...", &command);
    // Room for the text, the pane's edge and its margins: wider panes at a larger text size.
    ui::setStatusPanes(bar_, {ui::StatusPane{4093, std::max(80, position + 12), false}, ui::StatusPane{4095, 100, true},
                              ui::StatusPane{4094, std::max(175, command + 12), false}});
}

void draftwellStatusBar::setCursorPos(long x, long y) {
    // A negative coordinate is shown as 0.00 (its parts would show signs of their own).
    const long ax = x < 0 ? 0 : x, ay = y < 0 ? 0 : y;
    char buffer[64];
    // The coordinates come in hundredths: 1234 and 5 are shown as 12.34 and 0.05. The second
    // number is padded to two digits, without which 5 would read as 0.5.
    std::snprintf(buffer, sizeof buffer, "  %2ld.%2.2ld, %2ld.%2.2ld", ax / 100, ax % 100, ay / 100, ay % 100);
    position_ = buffer;
    update();
}

void draftwellStatusBar::setText(const char* t) {
    message_ = t ? t : "";
    update();
}

void draftwellStatusBar::setTextId(UINT id) { setText(text(id).c_str()); }

void draftwellStatusBar::setCommandText(const char* t) {
    command_ = t ? t : "";
    update();
}

void draftwellStatusBar::setMenuHelp(const std::string& t) {
    // The idle prompt or an empty text ends the help and lets the message underneath show again.
    // setText keeps storing messages meanwhile, so the newest one appears.
    if (t == idleText_ || t.empty()) {
        menuHelp_ = 0;
    } else {
        menuHelp_ = 1;
        menuHelpText_ = t;
    }
    update();
}

void draftwellStatusBar::showPosition(int on) {
    positionShown_ = on ? 1 : 0;
    update();
}

int draftwellStatusBar::show(int flag) {
    // The result is what was really on the screen before the call, not the last flag asked for.
    const int previous = bar_ && IsWindowVisible(bar_) ? 1 : 0;
    visible_ = flag ? 1 : 0;
    if (bar_) ShowWindow(bar_, flag ? SW_SHOWNA : SW_HIDE);
    return previous;
}

int draftwellStatusBar::height() const {
    if (!bar_) return 0;
    RECT r{};
    GetWindowRect(bar_, &r);
    return static_cast<int>(r.bottom - r.top) + 1;
}

// The setters store their value and come here, so the panes are always written from the fields as
// a whole: position, then message or menu help, then command. Before attach there is no window,
// and the values wait in the fields.
void draftwellStatusBar::update() {
    if (!bar_) return;
    ui::setStatusText(bar_, 0, positionShown_ ? position_ : std::string());
    ui::setStatusText(bar_, 1, menuHelp_ ? menuHelpText_ : message_);
    char buffer[300];
    std::snprintf(buffer, sizeof buffer, commandFormat_.c_str(), command_.c_str());
    ui::setStatusText(bar_, 2, command_.empty() ? std::string() : std::string(buffer));
    // Paints at once, so that the text also appears during work that does not return to the
    // message loop.
    UpdateWindow(bar_);
}

// ---- The main frame -------------------------------------------------------------------------------

CMainFrame::CMainFrame() {
    g_frame = this;
    setProgramFrame(this);
}

CMainFrame::~CMainFrame() {
    // Withdrawn only if it is still the one in use, because another status line may have been set
    // since. windowsStatus_ refers to status_, and both go with the frame.
    if (windowsStatus_ && mainStatusBar() == windowsStatus_.get()) setMainStatusBar(nullptr);
    if (instanceWindow_ && IsWindow(instanceWindow_)) DestroyWindow(instanceWindow_);
    if (g_frame == this) g_frame = nullptr;
    if (theProgramFrame() == this) setProgramFrame(nullptr);
    // The callback holds a pointer to this frame; left in place, the next change of the recent
    // parts would call into a destroyed object.
    if (recentParts* recent = theRecentParts()) recent->onChange = nullptr;
}

int CMainFrame::currentMode() { return g_mode; }

// Any other index gives 0, which isBarVisible answers with 0 and showBar ignores.
HWND CMainFrame::bar(int index) const {
    switch (index) {
    case barStandard: return standard_.hwnd();
    case barDrawing: return drawing_.hwnd();
    case barGraphics: return graphics_.hwnd();
    case barSimulation: return simulation_.hwnd();
    case barSymbol: return symbol_.hwnd();
    default: return 0;
    }
}

namespace {

// The program's status line behind the editing windows' status bar.
class windowStatusLine : public editStatusBar {
public:
    explicit windowStatusLine(draftwellStatusBar& line) : line_(line) {}
    void setText(const char* text) override { line_.setText(text); }
    void setTextId(int id) override { line_.setTextId(static_cast<UINT>(id)); }
    void setCursorPos(int x, int y) override { line_.setCursorPos(x, y); }

private:
    draftwellStatusBar& line_;
};

}  // namespace

bool CMainFrame::createFrame(int showCommand) {
    (void)showCommand;
    // Must come first: the title below is looked up among these strings, and createBars names the
    // bar templates. An unregistered string would come out empty.
    registerFrameResources();
    InitCommonControls();
    if (!create(text(IDS_FRAME_TITLE), kMainMenu, RECT{40, 40, 1000, 760}, true,
                {ui::StatusPane{4093, 80, false}, ui::StatusPane{4095, 100, true}, ui::StatusPane{4094, 175, false}}))
        return false;
    answerInstanceMessage(kInstanceMessage);
    // The start goes on even if this window cannot be made; only a failure of the main window or
    // the bars ends it.
    if (registerInstanceWindowClass()) {
        instanceWindow_ =
            CreateWindowEx(0, kInstanceWindowClass, kInstanceWindowTitle, WS_BORDER, 0, 0, 0, 0, 0, 0, 0, nullptr);
        if (instanceWindow_) plat::publishWindow(instanceWindow_);
    }
    plat::publishWindow(hwnd());
    if (!createBars()) return false;
    status_.attach(statusBar());
    // The design and symbol windows show their prompts, counts and the pointer's position here;
    // each takes the status line when it is made.
    windowsStatus_ = std::make_unique<windowStatusLine>(status_);
    setMainStatusBar(windowsStatus_.get());
    addFrameCommands();
    return true;
}

// Makes the bars in the order of kBars, puts the combos on two of them, restores the saved places
// and then shows what the settings ask for. The saved places come before the layout calls, since
// they may have put a bar on a side of the frame.
bool CMainFrame::createBars() {
    CTrowToolBar* bars[kBarCount] = {&standard_, &drawing_, &graphics_, &simulation_, &symbol_};
    for (int i = 0; i < kBarCount; ++i) {
        const HWND h = addToolBar(kBars[i].controlId, kBars[i].resource, text(kBars[i].title), kBars[i].dock);
        if (!h) return false;
        bars[i]->attach(h);
    }
    if (!drawing_.createControls(hwnd()) || !simulation_.createControls(hwnd())) return false;
    refreshPartCombo();
    if (recentParts* recent = theRecentParts()) recent->onChange = [this] { refreshPartCombo(); };
    barsCreated_ = kBarCount;
    // A saved state of a version with fewer bars is dropped.
    ui::Application* app = ui::Application::instance();
    const int saved = app ? app->getProfileInt("Toolbar-NumberCreated", "Bars", 0) : 0;
    if (app && saved >= barsCreated_) loadBarState("Toolbar");
    for (int i = 0; i < kBarCount; ++i) {
        // The settings, not the restored bar state, decide which bars are wanted; the setMode call
        // at the end brings the screen in line with them.
        wanted_[i] = kBars[i].setting->value ? 1 : 0;
        const ui::BarInfo* info = barInfo(bar(i));
        const bool vertical =
            info && !info->floating && (info->dock == CBRS_ALIGN_LEFT || info->dock == CBRS_ALIGN_RIGHT);
        if (i == barDrawing) drawing_.layout(vertical);
        if (i == barSimulation) simulation_.layout(vertical);
    }
    // The design bars as the flags say, the symbol editor's hidden.
    g_mode = 0;
    // With g_mode already 0, setMode does not take this for leaving the symbol editor. Otherwise
    // it would record the symbol bar as it stands now and lose the value just read from its
    // setting.
    setMode(0, 1, 1);
    return true;
}

void CMainFrame::barLaidOut(HWND b) {
    // Docked on a side (or floating upright) the bars with a combo show its button instead.
    if (relayout_) return;
    const bool v = ui::toolBarVertical(b);
    bool changed = false;
    if (b == drawing_.hwnd() && v != (drawing_.vertical != 0)) {
        drawing_.layout(v);
        changed = true;
    } else if (b == simulation_.hwnd() && v != (simulation_.vertical != 0)) {
        simulation_.layout(v);
        changed = true;
    }
    if (changed) {
        // The new layout can resize the bars, and their WM_SIZE comes straight back here through
        // barProc; the flag ends that round at once.
        relayout_ = true;
        recalcLayout();
        relayout_ = false;
    }
}

// The typed text survives, because fill puts it back; only the list is new. Without an active
// window the focus stays where it is.
void CMainFrame::partComboDone() {
    refreshPartCombo();
    if (ui::View* v = activeView(); v && v->hwnd()) SetFocus(v->hwnd());
}

void CMainFrame::refreshPartCombo() {
    std::vector<std::string> names;
    // Taken from the back, so the last name of the list comes first: A, B, C is shown as C, B, A.
    if (const recentParts* recent = theRecentParts()) names.assign(recent->names().rbegin(), recent->names().rend());
    drawing_.partCombo.fill(names);
}

void CMainFrame::partComboPlace(const std::string& name) {
    std::string part = name;
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back()))) part.pop_back();
    while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front()))) part.erase(0, 1);
    // A name made only of blanks is empty by now and places nothing, while one with blanks around
    // it is placed by its bare name.
    recentParts* recent = theRecentParts();
    if (part.empty() || !recent) return;
    // The window takes the keys and the mouse for the placing.
    if (ui::View* v = activeView(); v && v->hwnd()) SetFocus(v->hwnd());
    recent->placeByName(part.c_str());
}

int CMainFrame::isBarVisible(int index) const {
    const HWND b = bar(index);
    return b && ui::MainFrame::isBarVisible(b) ? 1 : 0;
}

void CMainFrame::showBar(int index, int show, int delay, int recalc) {
    const HWND b = bar(index);
    if (!b) return;
    if (const ui::BarInfo* info = barInfo(b); info && info->floating && info->floatWindow) {
        // A floating bar left off the desktop comes back to the near side before it is shown.
        RECT r{}, screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        GetWindowRect(info->floatWindow, &r);
        POINT at{r.left, r.top};
        // Only the top left corner is tested. On a desktop 1920 wide, a bar 200 wide whose left
        // edge is at 2000 moves to 1720, and one at -50 moves to 0. The vertical direction works
        // the same way.
        if (r.left < screen.left || r.left > screen.right)
            at.x = r.left < screen.left ? 0 : screen.right - (r.right - r.left);
        if (r.top < screen.top || r.top > screen.bottom)
            at.y = r.top < screen.top ? 0 : screen.bottom - (r.bottom - r.top);
        if (at.x != r.left || at.y != r.top) floatBar(b, at);
    }
    (void)delay;
    (void)recalc;
    ui::MainFrame::showBar(b, show != 0);
}

// Copies what is on the screen into wanted_ for the bars of one mode. It has to run while those
// bars are still up; after they are hidden it would record them all as unwanted.
void CMainFrame::recordVisible(int mode) {
    if (mode == 0) {
        for (int i = barStandard; i <= barSimulation; ++i) wanted_[i] = isBarVisible(i);
    } else if (mode == 1) {
        wanted_[barSymbol] = isBarVisible(barSymbol);
    }
}

int CMainFrame::setBarVisible(int index, int show) {
    const int previous = isBarVisible(index);
    showBar(index, show, 0, 1);
    // Keeps the choice for later, so the bar comes back in this state when its mode is entered
    // again. showBar alone changes only the screen, which is why setMode uses that.
    if (index >= 0 && index < kBarCount) wanted_[index] = show ? 1 : 0;
    return previous;
}

namespace {

// The frame's title in a mode: the product, and in the symbol editor " -- Symbol Editor".
std::string modeTitle(int mode) {
    std::string title = text(IDS_FRAME_TITLE);
    if (mode == 1) {
        const std::string symbolEditor = text(IDS_SYMBOL_EDITOR);
        title += " -- " + symbolEditor.substr(0, symbolEditor.find('\n'));
    }
    return title;
}

// A title the window layer made ("<product> - <window>") in the current mode's form.
std::string titleInMode(const std::string& shown, int mode) {
    std::string rest = shown;
    // The longer title is tried first. The plain product title also begins the symbol editor's
    // one, so the other order would leave " -- Symbol Editor" behind in the rest. With a product
    // title P, "P - amp" becomes "P -- Symbol Editor - amp" in mode 1.
    for (int m : {1, 0}) {
        const std::string prefix = modeTitle(m);
        if (rest.compare(0, prefix.size(), prefix) == 0) {
            rest.erase(0, prefix.size());
            return modeTitle(mode) + rest;
        }
    }
    return shown;
}

}  // namespace

// Switches the bars and the title between designs (0) and the symbol editor (1). With activating
// or force set, the bars of the mode are shown as wanted_ says and those of the other mode hidden;
// with neither, the bars of the mode are recorded and hidden.
void CMainFrame::setMode(int mode, int activating, int force) {
    const int previous = g_mode;
    if (mode == 0 || mode == 1) {
        char shown[512] = {};
        GetWindowText(hwnd(), shown, sizeof shown);
        // Set before the title, because windowProc brings every title set on the frame into the
        // form of g_mode; with the old mode still in place it would undo the change.
        g_mode = mode;
        SetWindowText(hwnd(), titleInMode(shown, mode).c_str());
    }
    if (mode == 0) {
        if (force || activating) {
            // Leaving the symbol editor keeps what the user did with its bar.
            if (previous == 1) recordVisible(1);
            for (int i = barStandard; i <= barSimulation; ++i) showBar(i, wanted_[i], 1, 0);
            showBar(barSymbol, 0, 1, 1);
        } else {
            recordVisible(0);
            for (int i = barStandard; i <= barSimulation; ++i) showBar(i, 0, 1, 0);
        }
    } else if (mode == 1) {
        if (force || activating) {
            // The design bars are recorded before the loop below hides them, so that returning to
            // a design brings back the same set.
            if (previous == 0) recordVisible(0);
            for (int i = barStandard; i <= barSimulation; ++i) showBar(i, 0, 1, 0);
            showBar(barSymbol, wanted_[barSymbol], 0, 1);
        } else {
            recordVisible(1);
            showBar(barSymbol, 0, 1, 1);
        }
    }
    g_mode = mode;
}

// The kinds 0 and 1 are the mode numbers, so the result can be passed to setMode. No view at all
// gives 2, as does any other window.
int CMainFrame::viewKind(const ui::View* view) {
    if (dynamic_cast<const CSymView*>(view)) return 1;
    if (dynamic_cast<const editDesignView*>(view)) return 0;
    return 2;
}

void CMainFrame::viewActivated(ui::View* view, bool active) {
    // The last window gone: no window is left whose command Repeat would run.
    if (!active && children().empty()) status_.setCommandText("");
    const int kind = viewKind(view);
    // Such a window has no bars of its own, so the mode and the bars stay as they were.
    if (kind == 2) return;
    // A deactivation that another window of the same kind follows changes nothing on screen.
    if (!active) {
        // Keeps wanted_ in step with the screen. The next activation shows the bars from it, and
        // would otherwise bring back a bar that was closed by other means than setBarVisible.
        recordVisible(kind);
        return;
    }
    // The first window of the frame opens maximised; later ones follow the active one (the window
    // layer keeps them maximised while it is).
    if (view && view->frame() && children().size() == 1 && !childrenMaximized()) mdiMaximize(view->frame(), true);
    if (kind != g_mode) {
        recordVisible(g_mode);
        setMode(kind, 1, 1);
    } else {
        setMode(kind, 1, 0);
    }
}

// The frame layer's close asks this once; the bars' state is kept only when the program really
// ends (a Cancel in a save question keeps it running as it was).
bool CMainFrame::queryClose() {
    if (!ui::MainFrame::queryClose()) return false;
    saveFrameState();
    return true;
}

void CMainFrame::saveFrameState() {
    const int kind = viewKind(activeView());
    // Only the bars of the current mode are read from the screen; those of the other mode are
    // hidden now, and their last recorded state stands. Without a design or symbol window the
    // current mode decides.
    recordVisible(kind == 2 ? g_mode : kind);
    saveBarState("Toolbar");
    for (int i = 0; i < kBarCount; ++i) {
        // A setting that already has the wanted value is not touched, so it is not marked as
        // changed.
        if ((kBars[i].setting->value ? 1 : 0) != wanted_[i]) {
            kBars[i].setting->setValue(wanted_[i]);
            kBars[i].setting->changed = 1;
        }
    }
    // createBars compares this number at the next start before it loads the saved bar state.
    if (ui::Application* app = ui::Application::instance())
        app->writeProfileInt("Toolbar-NumberCreated", "Bars", barsCreated_);
}

void CMainFrame::showRepeatCommand(UINT id) {
    // No command to repeat: the pane is emptied rather than left naming an earlier one.
    if (id == 0) {
        status_.setCommandText("");
        return;
    }
    const HMENU menu = currentMenu();
    const int n = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < n; ++i) {
        // Each menu of the menu bar is asked for the id in turn, and the first that knows the
        // command supplies its text.
        const HMENU sub = GetSubMenu(menu, i);
        char buffer[256] = {};
        if (!sub || GetMenuString(sub, id, buffer, sizeof buffer, MF_BYCOMMAND) <= 0) continue;
        std::string t;
        for (const char* p = buffer; *p; ++p)
            if (*p != '&') t.push_back(*p);
        // What follows the tab is the shortcut: "&Copy", a tab and "Ctrl+C" come down to "Copy".
        // Text after a backspace character, which aligns the rest to the right, is cut as well.
        t = t.substr(0, t.find('\t'));
        t = t.substr(0, t.find('\b'));
        status_.setCommandText(t.c_str());
        return;
    }
}

int CMainFrame::markerColor(const char* key, char* textOut, int size) {
    (void)key;
    if (!textOut || size <= 0) return 0;
    // Emptied before anything else can fail, so the caller gets a terminated string even with a
    // result of 0. The result is the length of the name, and 0 stands for a hidden bar or no
    // colour.
    textOut[0] = '\0';
    if (!isBarVisible(barSimulation)) return 0;
    COLORREF c = 0;
    if (simulation_.markerCombo.getSelectedColour(&c, textOut, size) <= 0) {
        textOut[0] = '\0';
        return 0;
    }
    return static_cast<int>(std::strlen(textOut));
}

void CMainFrame::nextMarkerColor() {
    if (isBarVisible(barSimulation)) simulation_.markerCombo.selectNextColour();
}

// Serves both the command itself and the notifications of the combo, which arrive under the same
// id. Either way it ends with a colour and its name for the selected markers, or returns early
// when nothing was chosen.
void CMainFrame::chooseMarkerColor() {
    COstleColorCombo& combo = simulation_.markerCombo;
    const HWND box = combo.handle();
    COLORREF colour = 0;
    std::string name;
    if (box && IsWindowVisible(box)) {
        // The button of the bar opens the list; a colour picked from it is the chosen one.
        if (ui::commandNotifyCode() == 0) {
            SendMessage(box, CB_SHOWDROPDOWN, TRUE, 0);
            return;
        }
        // The combo also reports opening, closing and moving through its list; only a confirmed
        // choice goes on.
        if (ui::commandNotifyCode() != CBN_SELENDOK || combo.getSelected(&colour, nullptr, 0) < 0) return;
        combo.getSelectedName(name);
    } else {
        // The bar stands on a side or floats upright: the list is the dialog's.
        if (!ui::findDialog(0, "#153")) registerDisplayDialogResources(0);
        mgrMarkerColor dialog;
        dialog.selected = box ? static_cast<int>(SendMessage(box, CB_GETCURSEL, 0, 0)) : 0;
        if (dialog.runModalHwnd(hwnd()) != IDOK || dialog.selected < 0) return;
        const auto& entries = dialog.combo.entries();
        // The row chosen in the dialog is used as an index into its entries below, so it has to
        // lie inside them.
        if (dialog.selected >= static_cast<int>(entries.size())) return;
        colour = entries[static_cast<std::size_t>(dialog.selected)].colour;
        name = entries[static_cast<std::size_t>(dialog.selected)].name;
        // The bar's colour follows, for the markers placed next.
        if (box) SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(dialog.selected), 0);
    }
    // The markers selected in the active design window take it ("None" takes their colour off).
    if (auto* view = dynamic_cast<editDesignView*>(activeView()))
        if (schState* st = view->editState()) setSelectedMarkerColor(st, name.c_str(), colour);
}

void CMainFrame::addFrameCommands() {
    onCommand(ID_VIEW_STATUS_BAR, [this] {
        status_.show(IsWindowVisible(statusBar()) ? 0 : 1);
        // Showing or hiding the status bar changes the room for the other windows, so the frame is
        // laid out again.
        recalcLayout();
    });
    onUpdateCommand(ID_VIEW_STATUS_BAR,
                    [this](ui::CommandState& s) { s.setCheck(IsWindowVisible(statusBar()) ? 1 : 0); });
    onCommand(ID_VIEW_TOOLBARS, [this] {
        registerFrameDialogs();
        auto* d = new CViewSchToolbars(this);
        d->runModalHwnd(hwnd());
        delete d;
    });
    onUpdateCommand(ID_VIEW_TOOLBARS, [](ui::CommandState& s) { s.enable(true); });
    onCommand(ID_VIEW_SYMBOL_TOOLBAR, [this] { setBarVisible(barSymbol, isBarVisible(barSymbol) ? 0 : 1); });
    onUpdateCommand(ID_VIEW_SYMBOL_TOOLBAR, [this](ui::CommandState& s) { s.setCheck(isBarVisible(barSymbol)); });
    onCommand(ID_PART_COMBO, [this] {
        // One id covers three cases: the plain command opens the list, a confirmed choice from the
        // list places the part, and with the combo hidden, as on an upright bar, the dialog takes
        // over.
        const HWND combo = drawing_.partCombo.hwnd;
        if (combo && IsWindowVisible(combo)) {
            if (ui::commandNotifyCode() == 0) SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
            // A part picked from the list is placed.
            const auto row = SendMessage(combo, CB_GETCURSEL, 0, 0);
            if (ui::commandNotifyCode() == CBN_SELENDOK && row >= 0 && !drawing_.partCombo.refilling) {
                char name[260] = {};
                // The text is fetched only if it fits with its end mark, so up to 259 characters.
                // Otherwise the name stays empty, and partComboPlace does nothing with an empty
                // name.
                if (SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0) <
                    static_cast<LRESULT>(sizeof name))
                    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
                partComboPlace(name);
            }
        } else {
            runRecentPartDialog(hwnd());  // the part box is hidden: its dialog form
        }
    });
    // Placing a part needs a design window, so the command is greyed when a symbol window, another
    // window or none is active.
    onUpdateCommand(ID_PART_COMBO, [this](ui::CommandState& s) { s.enable(viewKind(activeView()) == 0); });
    onCommand(ID_MARKER_COLOR, [this] { chooseMarkerColor(); });
    onUpdateCommand(ID_MARKER_COLOR, [this](ui::CommandState& s) { s.enable(viewKind(activeView()) == 0); });
    for (UINT page : {ID_HELP_HOME_PAGE, ID_HELP_SUPPORT}) {
        // The id is captured by value, because the command runs long after this loop has ended.
        onCommand(page, [this, page] {
            const std::string address = text(page == ID_HELP_HOME_PAGE ? IDS_HOME_PAGE : IDS_SUPPORT_PAGE);
            // The desktop's opener is watched: one that finds no browser ends with a failure,
            // which is said with where the browser is chosen.
            if (programAvailable("xdg-open")) {
                launchWatched({"xdg-open", address}, address, "");
            } else if (openDocument(address.c_str()) != 0) {
                MessageBox(hwnd(), text(IDS_BROWSER_FAILED).c_str(), productName, MB_OK | MB_ICONEXCLAMATION);
            }
        });
    }
}

// Any running timer is stopped first, so a new interval replaces the old one and counts from zero.
// The interval is counted in timer ticks: with 5, a pass runs on every fifth tick. A failed timer
// leaves the interval at 0 and returns the id of the message for it.
int CMainFrame::startAutoSave(int minutes) {
    KillTimer(hwnd(), kAutoSaveTimer);
    if (minutes <= 0) {
        autoSaveInterval_ = 0;
        return 0;
    }
    autoSaveCount_ = 0;
    if (!SetTimer(hwnd(), kAutoSaveTimer, kAutoSaveTickMs, nullptr)) {
        autoSaveInterval_ = 0;
        return static_cast<int>(IDS_NO_AUTOSAVE_TIMER);
    }
    autoSaveInterval_ = minutes;
    return 0;
}

void CMainFrame::stopAutoSave() { KillTimer(hwnd(), kAutoSaveTimer); }

LRESULT CMainFrame::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_TIMER:
        if (wParam != kAutoSaveTimer) break;
        // A tick can arrive during a pass if the saving handles messages, for example while a box
        // is open. It is dropped without being counted, so that a second pass cannot start inside
        // the first.
        if (autoSaveRunning_ || autoSaveInterval_ <= 0) return 0;
        if (++autoSaveCount_ >= autoSaveInterval_) {
            autoSaveCount_ = 0;
            autoSaveRunning_ = true;
            if (draftwell* app = draftwell::get()) app->autoSaveAll();
            autoSaveRunning_ = false;
        }
        return 0;
    case WM_SETMESSAGESTRING: {
        // Fly-by and menu help go to the message pane; the position pane keeps the cursor.
        std::string t = text(wParam ? static_cast<UINT>(wParam) : IDS_IDLE_PROMPT);
        if (wParam == 0) t = text(IDS_IDLE_PROMPT);
        // With no command the text is the idle prompt, which setMenuHelp takes as the end of the
        // help.
        status_.setMenuHelp(t.substr(0, t.find('\n')));
        return 0;
    }
    case WM_MENUSELECT: {
        const UINT flags = HIWORD(wParam);
        const UINT id = LOWORD(wParam);
        // This pair of values means that the menu has closed, and the idle prompt brings the
        // ordinary message back.
        if (flags == 0xFFFF && lParam == 0) {
            // Popups and separators get no text of their own, since for a popup the low word is a
            // position in the menu and not a command id; the previous help stays.
            status_.setMenuHelp(text(IDS_IDLE_PROMPT));
        } else if (!(flags & (MF_POPUP | MF_SEPARATOR))) {
            const std::string t = id >= AFX_IDM_FIRST_MDICHILD ? std::string("Activate this window") : text(id);
            status_.setMenuHelp(t.substr(0, t.find('\n')));
        }
        return 0;
    }
    case WM_SETTEXT:
        // The window layer titles the frame after the active window; the mode keeps its title.
        if (lParam) {
            // A title that already has the form of the mode comes out the same, so the call from
            // setMode passes through unharmed. One that does not begin with the product's title is
            // also left alone.
            const std::string wanted = titleInMode(reinterpret_cast<const char*>(lParam), g_mode);
            return ui::MainFrame::windowProc(msg, wParam, reinterpret_cast<LPARAM>(wanted.c_str()));
        }
        break;
    default: break;
    }
    return ui::MainFrame::windowProc(msg, wParam, lParam);
}

// ---- View > Toolbars... -------------------------------------------------------------------------

CViewSchToolbars::CViewSchToolbars(CMainFrame* frame) : dlgMgr(0), frame_(frame) { setTemplate("DLGTOOLBARS"); }

// Fills the list with the four design bars, each checked if it is now visible. The symbol editor's
// bar is missing here, as it has a command of its own.
int CViewSchToolbars::initDialog() {
    const HWND list = GetDlgItem(window, listId);
    const std::pair<UINT, int> rows[] = {
        {5645, barStandard}, {5646, barDrawing}, {5650, barSimulation}, {5647, barGraphics}};
    for (const auto& [title, index] : rows) {
        const auto at =
            static_cast<int>(SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text(title).c_str())));
        // The row carries the index of its bar, because the order of the rows is not that of the
        // indices: Simulation is listed before Annotation Graphics.
        SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), index);
        SendMessage(list, CLM_SETCHECK, static_cast<WPARAM>(at),
                    frame_ && frame_->isBarVisible(index) ? BST_CHECKED : BST_UNCHECKED);
    }
    return 1;
}

// Applies the check box of the selected row to its bar at once, without waiting for the dialog to
// close. With no row selected nothing happens.
void CViewSchToolbars::applyRow() {
    const HWND list = GetDlgItem(window, listId);
    const auto row = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    if (row < 0 || !frame_) return;
    const auto index = static_cast<int>(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    const bool checked = SendMessage(list, CLM_GETCHECK, static_cast<WPARAM>(row), 0) == BST_CHECKED;
    frame_->setBarVisible(index, checked ? 1 : 0);
}

int CViewSchToolbars::onCommand(int id, WPARAM code, LPARAM lParam) {
    // One click can send more than one of these notifications. That does no harm, since applyRow
    // sets the bar to the state of the box instead of toggling it.
    if (id == listId && (code == CLBN_CHKCHANGE || code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        applyRow();
        return 0;
    }
    return dlgMgr::onCommand(id, code, lParam);
}

// ---- Dialog templates -----------------------------------------------------------------------------

void registerFrameDialogs() {
    using namespace dlglayout;
    // The templates are registered here by name, so this has to run before a dialog of them is
    // opened; the Toolbars command calls it each time.
    registerLayout(aboutLayout());
    static const dialogLayout toolbars{
        "DLGTOOLBARS", "Toolbars", {{list(CViewSchToolbars::listId, 26, 4)}}, {defButton("Close", IDOK)}};
    // The rows carry check boxes: the list is the check list.
    ui::DialogTemplate t = resolve(toolbars);
    // Only the list's class and style are changed in the finished template. LBS_NOTIFY is needed
    // for the list to report selections and double clicks, which onCommand waits for.
    for (ui::ControlTemplate& c : t.controls)
        if (c.id == CViewSchToolbars::listId) c.className = WC_CHECKLIST, c.style |= LBS_NOTIFY;
    ui::registerDialog(t);

    registerBiasOptionsDialog();
}
