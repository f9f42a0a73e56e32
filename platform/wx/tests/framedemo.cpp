/*
 * A small document program for trying out the ui layer on screen: two document kinds with the same
 * document and view classes, a toolbar with a combo box, menus, clipboard and saved window state.
 * makeApplication stores the hooks, registers the resources and adds the templates;
 * createMainFrame then builds the main window from the resources registered under "FRAMEDEMO", so
 * it must come second. Most actions report a line through the log hook, which lets a caller follow
 * what the input led to. The hooks and the grid flag are shared by the whole process.
 */
#include "platform/wx/tests/framedemo.h"

#include "platform/ui/clipboard.h"
#include "platform/ui/controls.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace framedemo {

namespace {

using namespace ui;

// Replaced as a whole by makeApplication. Each hook may be empty, so it is tested before it is
// called.
Hooks& hooks() {
    static Hooks h;
    return h;
}

void log(const std::string& line) {
    if (hooks().log) hooks().log(line);
}

// One flag for all views, so switching it means repainting every one of them.
bool& grid() {
    static bool g = false;
    return g;
}

class DemoDocument : public Document {
public:
    std::string text;

    DemoDocument() {
        // Marks the document as changed without touching its text, which gives a modified document
        // with no typing.
        onCommand(kMarkCommand, [this] {
            setModified(true);
            log("mark " + title());
        });
    }

    bool onNewDocument() override {
        log("new " + title());
        return true;
    }

    // Reads the whole file as raw bytes, with no line-end conversion. An empty file opens as empty
    // text; one that cannot be opened shows a message and returns false.
    bool onOpenDocument(const std::string& path) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            MessageBox(0, ("Cannot open " + path).c_str(), "Frame demo", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
        log("open " + path);
        return true;
    }

    bool onSaveDocument(const std::string& path) override {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        log("save " + path);
        return static_cast<bool>(out);
    }
};

class DemoView : public View {
public:
    DemoView() {
        onCommand(ID_EDIT_COPY, [this] { copy(); });
        onCommand(ID_EDIT_PASTE, [this] { paste(); });
        // Either format enables Paste. A picture alone does not, though paste() reports one when
        // it is there.
        onUpdateCommand(ID_EDIT_PASTE, [](CommandState& s) {
            s.enable(IsClipboardFormatAvailable(RegisterClipboardFormat(kPrivateFormat)) ||
                     IsClipboardFormatAvailable(CF_TEXT));
        });
    }

    void onDraw(HDC hdc) override {
        RECT r;
        GetClientRect(hwnd(), &r);
        FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // Dots at every tenth pixel from the client area's corner: 0, 10, 20 and so on. They come
        // after the white fill, which would wipe them out, and before the text, which lies over
        // them.
        if (grid()) {
            for (int x = 0; x < r.right; x += 10) {
                for (int y = 0; y < r.bottom; y += 10) SetPixelV(hdc, x, y, RGB(0, 0, 160));
            }
        }
        auto* doc = static_cast<DemoDocument*>(document());
        const std::string t = doc ? doc->text : std::string();
        // A margin of 6 pixels on each side. DT_NOPREFIX below keeps an "&" in the text as a
        // character instead of underlining the next one.
        RECT tr{6, 6, r.right - 6, r.bottom - 6};
        DrawText(hdc, t.c_str(), static_cast<int>(t.size()), &tr, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
    }

    void onActivateView(bool active) override {
        if (active && document()) log("activate " + std::string(frameTitle()));
    }

    // Logs the typed character and still passes the message on, so the base class handles it as
    // usual.
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_CHAR) log("char " + std::string(1, static_cast<char>(wParam)));
        return View::windowProc(msg, wParam, lParam);
    }

private:
    // Gives "" for a view without a frame; a title over 255 bytes is cut.
    std::string frameTitle() const {
        char t[256] = {};
        if (frame()) GetWindowText(frame()->hwnd(), t, sizeof t);
        return t;
    }

    // Offers the same copy in three formats: text, a private one and a picture. The clipboard must
    // be opened and emptied before anything is put on it, and closed at the end so that others can
    // use it.
    void copy() {
        auto* doc = static_cast<DemoDocument*>(document());
        if (!doc || !OpenClipboard(hwnd())) return;
        EmptyClipboard();
        // Once SetClipboardData has taken the block it belongs to the clipboard, so it is not
        // freed here.
        auto put = [](UINT format, const void* bytes, std::size_t n) {
            HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
            if (!h) return;
            std::memcpy(GlobalLock(h), bytes, n);
            GlobalUnlock(h);
            SetClipboardData(format, h);
        };
        // The extra byte is the closing zero that readers of CF_TEXT rely on, paste() among them.
        // The private format goes without one, as its reader takes the length from the block's
        // size.
        put(CF_TEXT, doc->text.c_str(), doc->text.size() + 1);
        const std::string items = "items of " + doc->title();
        put(RegisterClipboardFormat(kPrivateFormat), items.data(), items.size());
        // A small picture: a blue square on white.
        std::vector<std::uint32_t> px(32 * 24, 0xFFFFFF);
        // Rows 4 to 19 and columns 8 to 23 make a square of 16 by 16 in a picture 32 wide and 24
        // high.
        for (int y = 4; y < 20; ++y) {
            for (int x = 8; x < 24; ++x) px[static_cast<std::size_t>(y * 32 + x)] = 0x0000C0;
        }
        const std::vector<unsigned char> dib = dibFromPixels(32, 24, px);
        put(CF_DIB, dib.data(), dib.size());
        CloseClipboard();
        log("copy " + doc->title());
    }

    // Only reports what the clipboard holds and leaves the document alone. Each format adds its
    // part if present, so a copy from this program ends in "picture=32x24".
    void paste() {
        if (!OpenClipboard(hwnd())) return;
        std::string line = "paste";
        if (HGLOBAL h = GetClipboardData(RegisterClipboardFormat(kPrivateFormat))) {
            line += " private=" + std::string(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
            GlobalUnlock(h);
        }
        if (HGLOBAL h = GetClipboardData(CF_TEXT)) {
            line += " text=" + std::string(static_cast<const char*>(GlobalLock(h)));
            GlobalUnlock(h);
        }
        if (HGLOBAL h = GetClipboardData(CF_DIB)) {
            const auto* b = static_cast<const unsigned char*>(GlobalLock(h));
            // The bytes are copied out so that the block can be unlocked before they are decoded.
            std::vector<unsigned char> dib(b, b + GlobalSize(h));
            GlobalUnlock(h);
            int w = 0, hgt = 0;
            std::vector<std::uint32_t> px;
            if (pixelsFromDib(dib, w, hgt, px)) line += " picture=" + std::to_string(w) + "x" + std::to_string(hgt);
        }
        CloseClipboard();
        log(line);
    }
};

// The frame keeps its placement and bars when the program closes.
class DemoFrame : public MainFrame {
public:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // The low four bits of a WM_SYSCOMMAND id are the system's own and are masked off, so
        // kAboutCommand can match only if its own low four bits are zero.
        if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == kAboutCommand) {
            log("about");
            return 0;
        }
        return MainFrame::windowProc(msg, wParam, lParam);
    }

    // State is saved only once the base class has agreed to close, so a refused close writes
    // nothing. The two names must stay the same as those createMainFrame loads from.
    bool queryClose() override {
        if (!MainFrame::queryClose()) return false;
        saveBarState("Toolbar");
        savePlacement("Window Position");
        log("closing");
        return true;
    }
};

void registerResources() {
    // Close and Save appear only in the menus of the document kinds; the frame's own menu, used
    // with no document, leaves them out.
    const auto fileMenu = [](bool docs) {
        std::vector<MenuTemplateItem> items = {menuItem("&New\tCtrl+N", ID_FILE_NEW),
                                               menuItem("&Open...\tCtrl+O", ID_FILE_OPEN)};
        if (docs) {
            items.push_back(menuItem("&Close", ID_FILE_CLOSE));
            items.push_back(menuItem("&Save\tCtrl+S", ID_FILE_SAVE));
        }
        items.push_back(menuSeparator());
        items.push_back(menuItem("Recent File", ID_FILE_MRU_FILE1, MF_GRAYED));
        items.push_back(menuSeparator());
        items.push_back(menuItem("E&xit", ID_APP_EXIT));
        return popup("&File", items);
    };
    const auto viewMenu =
        popup("&View", {menuItem("&Grid\tF5", kGridCommand), menuItem("&Status Bar", ID_VIEW_STATUS_BAR)});
    const auto windowMenu =
        popup("&Window", {menuItem("&New Window", ID_WINDOW_NEW), menuItem("&Cascade", ID_WINDOW_CASCADE),
                          menuItem("&Tile", ID_WINDOW_TILE_HORZ)});
    const auto helpMenu =
        popup("&Help", {menuItem("&Screenshot", kScreenshot), menuItem("&Busy\tCtrl+F7", kBusyCommand)});
    registerMenu("FRAMEDEMO", {fileMenu(false), viewMenu, helpMenu});
    for (const char* kind : {"SCHEMATIC", "SYMBOL"}) {
        registerMenu(
            kind, {fileMenu(true),
                   popup("&Edit", {menuItem("&Copy\tCtrl+C", ID_EDIT_COPY), menuItem("&Paste\tCtrl+V", ID_EDIT_PASTE),
                                   menuItem("&Mark\tCtrl+M", kMarkCommand)}),
                   viewMenu, windowMenu, helpMenu});
    }
    // The shortcut after the tab in a menu label is only text; the keys that act are listed here,
    // so a change to one needs the other. Paste has a second key, Shift+Insert, and Ctrl+P is not
    // shown in any label.
    const std::vector<ACCEL> keys = {
        {FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW)},
        {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(ID_FILE_OPEN)},
        {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(ID_FILE_SAVE)},
        {FVIRTKEY | FCONTROL, 'C', static_cast<WORD>(ID_EDIT_COPY)},
        {FVIRTKEY | FCONTROL, 'V', static_cast<WORD>(ID_EDIT_PASTE)},
        {FVIRTKEY | FSHIFT, VK_INSERT, static_cast<WORD>(ID_EDIT_PASTE)},
        {FVIRTKEY | FCONTROL, 'M', static_cast<WORD>(kMarkCommand)},
        {FVIRTKEY, VK_F5, static_cast<WORD>(kGridCommand)},
        {FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(kScreenshot)},
        {FVIRTKEY | FCONTROL, VK_F7, static_cast<WORD>(kBusyCommand)},
    };
    for (const char* kind : {"FRAMEDEMO", "SCHEMATIC", "SYMBOL"}) registerAccelerators(kind, keys);
    // By the MFC convention the part before the line break is the status bar prompt and the part
    // after it the tooltip.
    registerStrings({{AFX_IDS_IDLEMESSAGE, "For Help, Press F1"},
                     {ID_FILE_NEW, "Create a new schematic\nNew"},
                     {ID_FILE_OPEN, "Open an existing file\nOpen"},
                     {ID_FILE_SAVE, "Save the active document\nSave"},
                     {ID_EDIT_COPY, "Copy the selection to the clipboard\nCopy"},
                     {ID_EDIT_PASTE, "Insert the clipboard contents\nPaste"},
                     {kGridCommand, "Show or hide the grid\nGrid"}});
    ToolBarTemplate strip;
    strip.name = "FRAMEDEMO";
    // A 0 is a separator. The last one, at index 8, is where createMainFrame puts the part list,
    // so adding or removing an entry before it means changing that index too. The six other ids
    // match the six images drawn below.
    strip.ids = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_COPY, ID_EDIT_PASTE, 0, kGridCommand, 0};
    const std::uint32_t colours[] = {0x208020, 0xC08000, 0x2040C0, 0x804080, 0xC02020, 0x008080};
    const int n = 6;
    // The images lie side by side in one strip, 96 pixels wide and 15 high. Pixel (2, 2) of the
    // third image is at 2 * 96 + 2 * 16 + 2 = 226. What is not painted stays transparent.
    strip.pixels.assign(static_cast<std::size_t>(n * 16 * 15), strip.transparent);
    for (int i = 0; i < n; ++i) {
        for (int y = 2; y < 13; ++y) {
            for (int x = 2; x < 14; ++x) strip.pixels[static_cast<std::size_t>(y * n * 16 + i * 16 + x)] = colours[i];
        }
    }
    registerToolBar(strip);
}

}  // namespace

// Resets the shared state first, so a second application in the same process starts with its own
// hooks and the grid off.
std::unique_ptr<ui::Application> makeApplication(const Hooks& h) {
    hooks() = h;
    grid() = false;
    registerResources();
    auto app = std::make_unique<Application>("Kelbor", "FrameDemo");
    app->addTemplate(std::make_unique<DocTemplate>(
        DocTemplateInfo{"SCHEMATIC", "Schematic", "Schematics (*.sch)", ".sch"},
        [] { return std::make_unique<DemoDocument>(); }, [] { return new DemoView; }));
    app->addTemplate(std::make_unique<DocTemplate>(
        DocTemplateInfo{"SYMBOL", "Symbol", "Symbol libraries (*.sym)", ".sym"},
        [] { return std::make_unique<DemoDocument>(); }, [] { return new DemoView; }));
    app->loadStdProfileSettings(4);
    app->onCommand(kGridCommand, [] {
        grid() = !grid();
        log(std::string("grid ") + (grid() ? "on" : "off"));
        // The flag is shared, so the view of every child window is repainted, not just the active
        // one.
        if (Application* a = Application::instance(); a && a->mainFrame()) {
            for (ChildFrame* c : a->mainFrame()->children()) {
                if (c->view()) InvalidateRect(c->view()->hwnd(), nullptr, TRUE);
            }
        }
    });
    app->onUpdateCommand(kGridCommand, [](CommandState& s) { s.setCheck(grid() ? 1 : 0); });
    app->onCommand(kScreenshot, [] {
        if (hooks().screenshot) hooks().screenshot();
    });
    // The hook runs to its end between the two log lines, so whatever is logged between "busy" and
    // "free" happened during the long operation.
    app->onCommand(kBusyCommand, [] {
        log("busy");
        if (hooks().busy) hooks().busy();
        log("free");
    });
    return app;
}

// Returns null if the window cannot be created. It does not show the window: showOut receives the
// show command that restorePlacement settles on, for the caller to use.
ui::MainFrame* createMainFrame(ui::Application& app, int showCommand, int* showOut) {
    auto* frame = new DemoFrame;
    if (!frame->create("Frame Demo", "FRAMEDEMO", RECT{40, 40, 840, 640}, true,
                       {StatusPane{0, 120, true}, StatusPane{4094, 140, false}})) {
        delete frame;
        return nullptr;
    }
    app.setMainFrame(frame);
    const HWND bar = frame->addToolBar(kToolBarId, "FRAMEDEMO", "Standard", CBRS_ALIGN_TOP);
    if (!bar) return frame;
    // The part list sits on the last separator, made as wide as the list.
    ToolButton place;
    // The separator has to be widened before its rectangle is read, because the combo box takes
    // its place and its width from that rectangle.
    place.id = kPartCombo;
    place.style = TBSTYLE_SEP;
    place.width = 100;
    setToolButton(bar, 8, place);
    RECT r;
    toolButtonRect(bar, 8, r);
    // For a drop-down combo box the height of 120 includes the opened list.
    const HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, r.left,
                                      r.top, r.right - r.left, 120, bar, static_cast<HMENU>(kPartCombo), 0, nullptr);
    for (const char* part : {"R1", "C1", "U1"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(part));
    frame->recalcLayout();
    // A combo box sends several notifications under the same id; only a changed selection is
    // logged.
    frame->onCommand(kPartCombo, [combo] {
        if (commandNotifyCode() != CBN_SELCHANGE) return;
        char text[32] = {};
        GetWindowText(combo, text, sizeof text);
        log(std::string("part ") + text);
    });
    // FALSE asks for the window's own copy of the system menu, which may be altered. Its items
    // arrive as WM_SYSCOMMAND, so the About item is answered in DemoFrame::windowProc and not by
    // an onCommand handler.
    const HMENU sys = GetSystemMenu(frame->hwnd(), FALSE);
    AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sys, MF_STRING, kAboutCommand, "&About Frame Demo...");
    // Comes after the toolbar has been added, so that there is a bar for the saved state to apply
    // to.
    frame->loadBarState("Toolbar");
    const int show = frame->restorePlacement("Window Position", showCommand);
    if (showOut) *showOut = show;
    DragAcceptFiles(frame->hwnd(), TRUE);
    frame->answerInstanceMessage("WM_FRAMEDEMO");
    // Set up only when a toolbar exists, which front() relies on.
    frame->onCommand(ID_VIEW_TOOLBAR, [frame] {
        const HWND bar = frame->toolBars().front();
        frame->showBar(bar, !frame->isBarVisible(bar));
    });
    return frame;
}

// A document of another class gives "" rather than a bad cast.
std::string documentText(const ui::Document& doc) {
    const auto* d = dynamic_cast<const DemoDocument*>(&doc);
    return d ? d->text : std::string();
}

bool gridShown() { return grid(); }

}  // namespace framedemo
