// Application frames, documents and views: the shell that the suite's frame programs stand on.
//
//   Application      one per program: document templates, the main frame, the recent-file list,
//                    the profile in the registry (HKEY_CURRENT_USER\Software\<key>\<program>), the
//                    message loop with accelerators and the idle command update.
//   DocTemplate      one per kind of document: its menu, accelerators, file extension, and the
//                    factories of its documents and views; opens, makes new and finds documents.
//   Document         data of one file; views; modified flag; save questions.
//   MainFrame        the top-level window: menu bar, MDI client, toolbars, status bar, Window menu,
//                    placement and bar state saved in the profile, dropped files.
//   ChildFrame       an MDI child window showing one View of one Document ("name", "name:2"...).
//   View             a child window that draws a document.
//
// Commands are WM_COMMAND ids (menus, accelerators, toolbar buttons). The main frame routes each
// to the active view, its document, the child frame, the main frame and the application, in that
// order; the first target with a handler for the id runs it. Before a popup menu opens
// (WM_INITMENUPOPUP) and when the program is idle (toolbar buttons), each command's update handler
// is asked the same way and says enabled, checked and text; a command nobody handles and nobody
// updates is disabled.
#pragma once

#include "platform/base/msgloop.h"
#include "platform/base/types.h"
#include "platform/base/window.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/bars.h"
#include "platform/ui/menu.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Standard command ids and strings of the frame layer (their Windows-program values).
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_LAST = 0xE11F;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_WINDOW_NEW = 0xE130;
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;  // "Ready" unless the program registers its own text

// MDI tile flags.
constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;

namespace ui {

class Application;
class ChildFrame;
class DocTemplate;
class Document;
class MainFrame;
class View;

// Inside a command handler: the notification code (0 for menus and buttons, 1 for accelerators,
// a control's code such as CBN_SELCHANGE) and the control that sent it (0 for menus).
WORD commandNotifyCode();
HWND commandControl();

// What an update handler says about one command.
struct CommandState {
    UINT id = 0;
    bool enabled = true;
    int check = 0;  // 0, 1 (checked)
    std::string text;
    bool textSet = false;
    bool handled = false;
    std::string greyedBecause;  // why a greyed command is greyed, for its button's tooltip
    void enable(bool on = true) {
        enabled = on;
        handled = true;
    }
    void setCheck(int c = 1) {
        check = c;
        handled = true;
    }
    void setText(std::string t) {
        text = std::move(t);
        textSet = true;
        handled = true;
    }
};

// The frame asks for the states of many commands in a row: a menu's items as it opens, the toolbars'
// buttons when the program goes idle. Nothing changes between those questions, so a handler may work
// out once a pass what its commands' states share (a selection's make-up, walked item by item). The
// number of the pass under way, 0 outside one; each pass has a number of its own.
unsigned commandUpdatePass();
class CommandUpdatePassScope {
public:
    CommandUpdatePassScope();
    ~CommandUpdatePassScope();
    CommandUpdatePassScope(const CommandUpdatePassScope&) = delete;
    CommandUpdatePassScope& operator=(const CommandUpdatePassScope&) = delete;

private:
    unsigned outer_;
};

// Something that handles commands: tables of handlers by id (or id range).
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    void onCommand(UINT id, std::function<void()> handler);
    void onCommandRange(UINT first, UINT last, std::function<void(UINT id)> handler);
    void onUpdateCommand(UINT id, std::function<void(CommandState&)> handler);
    void onUpdateRange(UINT first, UINT last, std::function<void(CommandState&)> handler);
    // Runs the handler of `id`; false when this target has none.
    virtual bool runCommand(UINT id);
    // Asks the update handler; false when this target has none (a command handler without an
    // update handler leaves the state enabled and answers true).
    virtual bool updateCommand(CommandState& state);

private:
    struct Range {
        UINT first, last;
        std::function<void(UINT)> run;
        std::function<void(CommandState&)> update;
    };
    std::map<UINT, std::function<void()>> commands_;
    std::map<UINT, std::function<void(CommandState&)>> updates_;
    std::vector<Range> ranges_;
};

// A C++ object behind a window of the frame layer; the window's messages reach windowProc.
class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    HWND hwnd() const { return hwnd_; }
    static Window* fromHandle(HWND hwnd);
    virtual LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    // Makes the window of class `className` (registered by the layer) with this object behind it.
    bool createWindow(DWORD exStyle, const char* className, const std::string& title, DWORD style, RECT rect,
                      HWND parent, UINT id);
    // After WM_NCDESTROY: the object deletes itself when it owns itself (views, child frames).
    virtual void windowGone() {}

private:
    friend LRESULT frameLayerProc(HWND, UINT, WPARAM, LPARAM);
    HWND hwnd_ = 0;
};

class View : public Window, public CommandTarget {
public:
    Document* document() const { return document_; }
    ChildFrame* frame() const { return frame_; }
    // Draws the document (WM_PAINT); the default fills the window white.
    virtual void onDraw(HDC hdc);
    // The document changed (Document::updateAllViews); the default repaints.
    virtual void onUpdate(View* sender, LPARAM hint);
    virtual void onInitialUpdate() { onUpdate(nullptr, 0); }
    virtual void onActivateView(bool active) { (void)active; }
    // The window's close box (WM_CLOSE on its frame): true when the view closed its window itself
    // (after what it asks), or chose to keep it; false leaves it to the frame, which asks the
    // document's question when this is its last window.
    virtual bool onCloseWindow() { return false; }
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    // A command or mouse action of the view is under way (ViewBusyScope). It may be waiting in a
    // dialog it opened while the program still serves other programs' requests and its timers: the
    // view, its window and its document stay until it returns.
    bool busy() const { return busy_ > 0; }
    // Closes the view's window without asking: at once, or once what is under way returns.
    void closeWindow();
    // Its window is to close once what is under way returns.
    bool closing() const { return closeWhenDone_; }
    ~View() override;

protected:
    void windowGone() override;

private:
    friend class ChildFrame;
    friend class DocTemplate;
    friend class ViewBusyScope;
    Document* document_ = nullptr;
    ChildFrame* frame_ = nullptr;
    int busy_ = 0;
    bool closeWhenDone_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// What a view runs (a command, the mouse or key input its window passes on) keeps it busy from the
// scope's start to done(); a close of the view asked meanwhile is done then, and the main frame's
// close asked meanwhile is posted again once no view is busy.
class ViewBusyScope {
public:
    explicit ViewBusyScope(View& view);
    ~ViewBusyScope() { done(); }
    ViewBusyScope(const ViewBusyScope&) = delete;
    ViewBusyScope& operator=(const ViewBusyScope&) = delete;
    // Ends the scope: true when the view is still there (what ran did not close it, nor was it
    // closed as asked meanwhile). The view is not to be touched after false.
    bool done();

private:
    View* view_;
    std::shared_ptr<bool> alive_;
    bool ended_ = false;
};

class Document : public CommandTarget {
public:
    virtual ~Document() = default;
    // A new, empty document; false refuses it.
    virtual bool onNewDocument() { return true; }
    // Reads the file; false (after telling the user) refuses it.
    virtual bool onOpenDocument(const std::string& path) {
        (void)path;
        return true;
    }
    // Writes the file; false (after telling the user) keeps the document modified.
    virtual bool onSaveDocument(const std::string& path) {
        (void)path;
        return true;
    }
    // Asks "Save changes to <title>?" when modified: Yes saves, No goes on, Cancel keeps it open.
    virtual bool saveModified();
    // Save (Save As when there is no path yet); false when not saved.
    bool save();
    bool saveAs();
    // The folder Save As starts in; "" for the folder of the document's file, else the working one.
    virtual std::string saveAsFolder() const { return std::string(); }

    const std::string& path() const { return path_; }
    void setPath(const std::string& path, bool addToRecent = true);
    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    bool isModified() const { return modified_; }
    void setModified(bool modified = true) { modified_ = modified; }
    DocTemplate* docTemplate() const { return template_; }
    const std::vector<View*>& views() const { return views_; }
    void updateAllViews(View* sender, LPARAM hint = 0);
    // Closes every window of the document without asking (after saveModified said yes). A window
    // in the middle of a command closes once the command returns, and the document goes with its
    // last window.
    void closeAllViews();
    // A window of the document waits to close until its command returns.
    bool closing() const;

private:
    friend class DocTemplate;
    friend class View;
    friend class ChildFrame;
    std::string path_;
    std::string title_;
    bool modified_ = false;
    DocTemplate* template_ = nullptr;
    std::vector<View*> views_;
};

struct DocTemplateInfo {
    std::string resource;    // menu and accelerator table of its windows ("SCHEMATIC")
    std::string docName;     // the base of new documents' titles ("Schematic" -> "Schematic1")
    std::string filterName;  // "Schematic Files (*.sch)"
    std::string extension;   // ".sch"
};

class DocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    using ViewFactory = std::function<View*()>;  // a new View, owned by its window once made
    DocTemplate(DocTemplateInfo info, DocumentFactory makeDocument, ViewFactory makeView);
    ~DocTemplate();
    DocTemplate(const DocTemplate&) = delete;
    DocTemplate& operator=(const DocTemplate&) = delete;

    // Opens `path` (empty: a new document) in a new child frame; null when refused.
    Document* openDocumentFile(const std::string& path);
    // Another window on the document ("name:2"); null on failure.
    ChildFrame* newWindow(Document& document);
    // An open document with this path (compared as absolute paths), null when none.
    Document* findDocument(const std::string& path) const;
    std::vector<Document*> documents() const;
    bool matchesExtension(const std::string& path) const;
    const DocTemplateInfo& info() const { return info_; }
    HMENU menu();
    HACCEL accelerators();
    // A document whose last view went is closed and freed.
    void removeDocument(Document* document);

private:
    DocTemplateInfo info_;
    DocumentFactory makeDocument_;
    ViewFactory makeView_;
    std::vector<std::unique_ptr<Document>> documents_;
    int untitled_ = 0;
    HMENU menu_ = 0;
    HACCEL accel_ = 0;
};

class ChildFrame : public Window, public CommandTarget {
public:
    View* view() const { return view_; }
    Document* document() const { return view_ ? view_->document() : nullptr; }
    MainFrame* mainFrame() const;
    // WM_MDIACTIVATE after the layer's handling; programs switch their bars here.
    virtual void onMdiActivate(bool active) { (void)active; }
    // "name" or "name:n" when the document has several windows.
    void updateTitle();
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    static constexpr int kCaptionHeight = 18;

protected:
    void windowGone() override;

private:
    friend class DocTemplate;
    friend class MainFrame;
    friend class View;
    View* view_ = nullptr;
    DocTemplate* template_ = nullptr;
    int number_ = 0;         // its place among the document's windows (1...)
    bool dragging_ = false;  // its caption is being dragged
    POINT dragFrom_;
};

struct BarInfo {
    HWND bar = 0;
    DWORD dock = CBRS_ALIGN_TOP;  // side while docked
    bool floating = false;
    POINT floatAt;  // screen position of the floating window
    HWND floatWindow = 0;
};

class MainFrame : public Window, public CommandTarget {
public:
    MainFrame();
    ~MainFrame() override;
    // The main window (WS_OVERLAPPEDWINDOW, hidden until shown) with the menu and accelerators
    // of `resource`, an MDI client and, with `statusBar`, a status bar with `panes`.
    bool create(const std::string& title, const std::string& resource, RECT rect, bool statusBar = true,
                std::vector<StatusPane> panes = {});
    HWND mdiClient() const { return client_; }
    HWND statusBar() const { return status_; }

    // ---- Children ----
    ChildFrame* activeChild() const;
    View* activeView() const;
    Document* activeDocument() const;
    std::vector<ChildFrame*> children() const;  // in creation order
    void mdiActivate(ChildFrame* child);
    void mdiNext(bool previous = false);
    void mdiMaximize(ChildFrame* child, bool maximize);
    bool childrenMaximized() const { return maximized_; }
    void tile(bool horizontal);
    void cascade();
    void arrangeIcons();

    // ---- Bars ----
    HWND addToolBar(UINT id, const std::string& resource, const std::string& title, DWORD dock = CBRS_ALIGN_TOP);
    void dockBar(HWND bar, DWORD side);
    void floatBar(HWND bar, POINT screenAt);
    void showBar(HWND bar, bool show);
    // Where the user let go of a dragged bar (screen point): within 24 pixels of an edge of the
    // frame's client area it docks on that side, anywhere else it floats there.
    void dropBar(HWND bar, POINT screenAt);
    bool isBarVisible(HWND bar) const;
    const BarInfo* barInfo(HWND bar) const;
    std::vector<HWND> toolBars() const;
    // The bars' places and visibility in the profile, sections "<name>-Bar<i>" and
    // "<name>-Summary"; a saved state of another number of bars is dropped.
    void saveBarState(const std::string& name) const;
    void loadBarState(const std::string& name);
    // Places the bars, the status bar and the MDI client in the client area.
    void recalcLayout();

    // ---- Status bar ----
    // Sets a pane's text (pane 0 carries menu help and fly-by texts), painted at once.
    void setMessageText(const std::string& text);
    void setMessageText(UINT stringId);
    std::string messageText() const;

    // ---- Placement: "WinPosLeft", "WinPosTop", "WinPosRight", "WinPosBottom", "ShowCmd" ----
    void savePlacement(const std::string& section) const;
    // Restores the normal rectangle; returns the show command to use (SW_SHOWMAXIMIZED when it
    // was saved maximised), `showCommand` otherwise.
    int restorePlacement(const std::string& section, int showCommand);
    RECT normalRect() const { return normal_; }

    // ---- Commands ----
    // Routes a command: active view, its document, child frame, this frame, the application.
    bool routeCommand(UINT id);
    CommandState routeUpdate(UINT id);
    // Runs the update handlers for the items of a popup, and the Window menu's list of children.
    void updateMenu(HMENU popup);
    // Runs the update handlers for every toolbar button (what the idle pass does).
    void updateToolBars();
    // The menu and accelerators in use (the active child's template's, else the frame's own).
    HMENU currentMenu() const;
    HACCEL currentAccelerators() const;

    // The frame answers the registered message `name` the way a running instance is found
    // (Application::findRunningInstance): it is restored when minimised, comes to the front and
    // answers the message's number.
    void answerInstanceMessage(const std::string& name);

    // Closing the frame: every document is asked (saveModified); false keeps the program running.
    // While a view is busy the close waits: it is asked again once no view is.
    virtual bool queryClose();
    // A view of one of the frame's children is in the middle of a command.
    bool anyViewBusy() const;
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    friend class ChildFrame;
    friend class DocTemplate;
    friend class Application;
    friend class ViewBusyScope;
    LRESULT clientMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void childGone(ChildFrame* child);
    void childAdded(ChildFrame* child);
    void switchMenu();
    void updateTitle();
    void fillWindowMenu(HMENU popup);

    HWND client_ = 0;
    HWND status_ = 0;
    std::string title_;
    HMENU menu_ = 0;
    HACCEL accel_ = 0;
    HMENU shownMenu_ = 0;
    std::vector<ChildFrame*> order_;  // most recently active first
    std::vector<ChildFrame*> created_;
    ChildFrame* active_ = nullptr;
    bool maximized_ = false;
    std::vector<BarInfo> bars_;
    RECT normal_{};
    bool menuHelp_ = false;
    UINT instanceMessage_ = 0;
    bool closeWhenDone_ = false;  // closed while a view was busy
};

// The recent-file list: most recent first, at most `size` entries (0..16), kept in the profile
// section `section` as "File1".."Filen". Menu entries are "&1 name" in place of the item
// ID_FILE_MRU_FILE1, names abbreviated to `maxDisplay` characters.
class RecentFileList {
public:
    explicit RecentFileList(int size = 4, std::string section = "Recent File List", int maxDisplay = 30);
    void add(const std::string& path);  // absolute; moves an existing entry to the top
    void remove(int index);
    const std::vector<std::string>& paths() const { return paths_; }
    int size() const { return size_; }
    // The menu text of entry `index`: the file name alone when the file is in `currentFolder`.
    std::string displayName(int index, const std::string& currentFolder) const;
    void read(const Application& app);
    void write(const Application& app) const;
    // Replaces the items ID_FILE_MRU_FILE1..LAST of the popup holding them by the list (a greyed
    // "Recent File" item when the list is empty).
    void updateMenu(HMENU popup) const;

private:
    int size_;
    std::string section_;
    int maxDisplay_;
    std::vector<std::string> paths_;
};

// "/…/folder/name.sch" within maxLength characters: the root, "...", and as many trailing
// folders as fit; the file name alone when even that does not fit.
std::string abbreviatePath(const std::string& path, int maxLength);

class Application : public CommandTarget {
public:
    // The profile lives under HKEY_CURRENT_USER\Software\<registryKey>\<programName>.
    Application(std::string registryKey, std::string programName);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    static Application* instance();

    DocTemplate& addTemplate(std::unique_ptr<DocTemplate> tpl);
    const std::vector<std::unique_ptr<DocTemplate>>& templates() const { return templates_; }
    MainFrame* mainFrame() const { return mainFrame_; }
    void setMainFrame(MainFrame* frame);  // not owned

    // Opens a file through the template of its extension (the first template when none matches);
    // a document already open activates its first window. Null when refused; the path goes to
    // the recent-file list when opened.
    virtual Document* openDocumentFile(const std::string& path);
    // Every document is asked; false when one said Cancel.
    bool saveAllModified();
    void closeAllDocuments();

    // ---- Profile ----
    int getProfileInt(const std::string& section, const std::string& entry, int fallback) const;
    std::string getProfileString(const std::string& section, const std::string& entry,
                                 const std::string& fallback = std::string()) const;
    bool writeProfileInt(const std::string& section, const std::string& entry, int value) const;
    bool writeProfileString(const std::string& section, const std::string& entry, const std::string& value) const;
    std::string profileKey() const;  // "Software\<key>\<program>"

    // The recent-file list with `size` entries, read from the profile.
    void loadStdProfileSettings(int recentFiles = 4);
    RecentFileList* recentFiles() { return recent_.get(); }
    void addToRecentFileList(const std::string& path);

    // The accelerator translation and the idle update pass in the program's loops (MSGF_USER);
    // run() installs them, a program with a loop of its own (the screen's) calls this once.
    void installLoopHooks();
    void removeLoopHooks();
    // The update pass of toolbars (and anything the program adds) when the queue has drained.
    virtual void onIdle();
    // The message loop until WM_QUIT (plat::runMessageLoop); returns its code.
    int run();

    // Single instance: sends the registered message `name` to every top-level window of the user;
    // the first that answers with the message's number is the running instance (its handle).
    static HWND findRunningInstance(const std::string& messageName);

private:
    std::string key_;
    std::string program_;
    std::vector<std::unique_ptr<DocTemplate>> templates_;
    MainFrame* mainFrame_ = nullptr;
    std::unique_ptr<RecentFileList> recent_;
    int filter_ = 0;
    bool idlePending_ = false;
    friend class MainFrame;
    void idleRequested();
    void fileOpen();
    void fileNew();
};

// The message the main frame posts itself to run the idle pass once the queue drains.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;

}  // namespace ui
