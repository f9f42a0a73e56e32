/*
 * Shows the viewer's message lists in windows and turns what the user does there into calls on the
 * viewer core. Bridge messages enter at the main frame's windowProc and go to viewerApp, which
 * calls back through the viewerHost methods of HeraldoApp when a list is opened, grows or closes.
 * A ListDocument ties one messageList to its window, and a ListView shows it in a list control
 * that holds no text of its own but asks for each row. The application object, its settings and
 * the giving_, taking_ and closingFromWindow_ members are shared by all of these. The object must
 * exist before createMainWindow(), which must come before connectBridge(), and exitInstance()
 * needs the main window still there to record its place.
 */
#include "viewer/window/heraldo.h"

#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "platform/base/profile.h"
#include "platform/base/xproc.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/comctl.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/controls.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/preview.h"
#include "platform/ui/resources.h"
#include "runtime/bridgeclient.h"
#include "runtime/settingsfile.h"
#include "runtime/shellutil.h"
#include "runtime/usersettings.h"
#include "viewer/listtext.h"
#include "viewer/strings.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace heraldo {

namespace {

constexpr const char* section = "Heraldo";
// Indexed by the list's column number, as widths_ and settings::columns are. Column 2 holds the
// timestamps and column 3 the message text.
constexpr const char* columnKeys[4] = {"col0width", "col1width", "col2width", "col3width"};
// New rows are shown on this timer of the view, at most every so many milliseconds: a burst of
// packets is listed in steps while the window keeps painting.
constexpr UINT_PTR newRowsTimer = 1;
constexpr UINT newRowsDelayMs = 50;

// Set by the constructor of HeraldoApp and cleared by its destructor. The views and documents
// reach the settings and the viewer core through it, and the tests for null cover what runs
// outside that span.
HeraldoApp* theApp = nullptr;

// GetPrivateProfileInt returns an unsigned value, so the cast is what brings back a negative
// setting such as a font height of -13.
int readInt(const std::string& file, const char* key, int fallback) {
    return static_cast<int>(GetPrivateProfileInt(section, key, fallback, file.c_str()));
}

}  // namespace

// ---- Settings and command line -------------------------------------------------------------

settings readSettings(const std::string& file) {
    // Each key falls back to the value `s` already has, so the defaults are those of the settings
    // type and a missing key changes nothing.
    settings s;
    s.autosave = readInt(file, "autosave", s.autosave);
    s.autoclose = readInt(file, "autoclose", s.autoclose);
    s.left = readInt(file, "left", s.left);
    s.top = readInt(file, "top", s.top);
    s.width = readInt(file, "width", s.width);
    s.height = readInt(file, "height", s.height);
    s.toolbar = readInt(file, "toolbar", s.toolbar);
    s.statusbar = readInt(file, "statusbar", s.statusbar);
    s.senderclr = readInt(file, "senderclr", s.senderclr);
    s.timestamps = readInt(file, "timestamps", s.timestamps);
    for (int i = 0; i < 4; ++i)
        s.columns[static_cast<std::size_t>(i)] = readInt(file, columnKeys[i], s.columns[static_cast<std::size_t>(i)]);
    s.fontsize = readInt(file, "fontsize", s.fontsize);
    s.fontwidth = readInt(file, "fontwidth", s.fontwidth);
    s.fontweight = readInt(file, "fontweight", s.fontweight);
    s.fontitalic = readInt(file, "fontitalic", s.fontitalic);
    s.fontname = plat::profileGet(file, section, "fontname", s.fontname);
    return s;
}

// Writes key by key and returns true only if each write succeeded. After a failure the keys that
// could be written stay written. An empty file name is refused before anything is tried.
bool writeSettings(const std::string& file, const settings& s) {
    if (file.empty()) return false;
    bool ok = true;
    auto put = [&](const char* key, int value) {
        // The write stands to the left of && so that it still runs after an earlier key has
        // failed. The other way round, the first failure would skip the keys behind it.
        ok = plat::profileSet(file, section, key, std::to_string(value)) && ok;
    };
    put("autosave", s.autosave);
    put("autoclose", s.autoclose);
    put("left", s.left);
    put("top", s.top);
    put("width", s.width);
    put("height", s.height);
    put("toolbar", s.toolbar);
    put("statusbar", s.statusbar);
    put("senderclr", s.senderclr);
    put("timestamps", s.timestamps);
    for (int i = 0; i < 4; ++i) put(columnKeys[i], s.columns[static_cast<std::size_t>(i)]);
    put("fontsize", s.fontsize);
    put("fontwidth", s.fontwidth);
    put("fontweight", s.fontweight);
    put("fontitalic", s.fontitalic);
    ok = plat::profileSet(file, section, "fontname", s.fontname) && ok;
    return ok;
}

// The switch -i or /i, in either case, names the settings file, joined to it or as the next word.
// So "-imy.ini log.mvl" and "-i my.ini log.mvl" both give the settings file my.ini and the file to
// open log.mvl.
commandLine parseCommandLine(int argc, char** argv) {
    commandLine out;
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.size() >= 2 && (word[0] == '-' || word[0] == '/') && (word[1] == 'i' || word[1] == 'I')) {
            if (word.size() > 2) out.settingsFile = word.substr(2);
            else if (i + 1 < argc) out.settingsFile = argv[++i];
            // Set even when -i is the last word and no name follows, so the lookup of the default
            // settings file below is then skipped too.
            named = true;
        } else {
            // With several such words the last one stays.
            out.openFile = word;
        }
    }
    if (!named) out.settingsFile = kelborIniPath();
    // A new user's first start, the viewer before the editor: the user's own settings file is made
    // from the installation's defaults (the editor beside it among them).
    if (!named && out.settingsFile.empty())
        out.settingsFile = makeUserSettingsFile(userSettingsFilePath(), shippedFilesFolder()).path;
    return out;
}

// ---- Application ----------------------------------------------------------------------------

class HeraldoFrame : public ui::MainFrame {
public:
    // Messages registered by name get numbers from 0xC000 up, so lower ones skip the bridge.
    // onBridgeMessage() returns 0 for a registered message that is not the bridge's, and the frame
    // then handles it as usual.
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg >= 0xC000 && theApp) {
            if (theApp->viewer().onBridgeMessage(msg, wParam, lParam)) return 1;
        }
        return MainFrame::windowProc(msg, wParam, lParam);
    }
    // The base class is asked first, because exitInstance() disconnects the bridge and works only
    // once: running it before a refused close would leave the viewer open without its link.
    bool queryClose() override {
        if (!MainFrame::queryClose()) return false;
        if (theApp) theApp->exitInstance();
        return true;
    }
};

// settings_ and viewer_ are built from the member settingsFile_, since the parameter has been
// moved from by then. Members are initialised in the order of their declaration, so settingsFile_
// must be declared ahead of the other two.
HeraldoApp::HeraldoApp(std::string settingsFile, viewerBridge& bridge)
    : ui::Application("Kelbor", "Heraldo"),
      viewerHost(),
      settingsFile_(std::move(settingsFile)),
      settings_(readSettings(settingsFile_)),
      viewer_(*this, bridge, settingsFile_) {
    theApp = this;
    // viewerApp has options of its own, so these three are copied over. A later change in
    // settings_ does not reach them by itself.
    viewer_.options().autosave = settings_.autosave;
    viewer_.options().autoclose = settings_.autoclose;
    viewer_.options().senderclr = settings_.senderclr;
    registerResources();
    // listOpened(), listClosing() and listUpdated() work with the front template only, so this one
    // has to stay the first added.
    addTemplate(std::make_unique<ui::DocTemplate>(
        ui::DocTemplateInfo{"129", viewerString(viewerText::unnamed), "Message Viewer Logs (*.mvl)", ".mvl"},
        [] { return std::make_unique<ListDocument>(); }, [] { return new ListView; }));
    onCommand(ID_APP_ABOUT, [this] { DialogBoxParam(0, "#100", mainFrame() ? mainFrame()->hwnd() : 0, nullptr, 0); });
    onCommand(cmdAlwaysOnTop, [this] { setOnTop(); });
    onUpdateCommand(cmdAlwaysOnTop, [this](ui::CommandState& s) { s.setCheck(onTop_ ? 1 : 0); });
    auto openAddress = [](const char* address) { openDocumentOrWarn(address, viewerText::browserError); };
    onCommand(cmdHomePage, [openAddress] { openAddress(homePageAddress); });
    onCommand(cmdSupportPage, [openAddress] { openAddress(supportPageAddress); });
    setDocumentWarningBox([this](unsigned id, unsigned style) {
        return MessageBox(mainFrame() ? mainFrame()->hwnd() : 0, viewerString(id), viewerString(viewerText::caption),
                          style);
    });
}

HeraldoApp::~HeraldoApp() {
    // The callback set in the constructor captures this object, so it has to be taken back before
    // the object goes.
    setDocumentWarningBox(nullptr);
    if (font_) DeleteObject(font_);
    theApp = nullptr;
}

HeraldoApp* HeraldoApp::get() { return theApp; }

// Returns null if the window could not be created. The frame is deleted here in that case, and
// only a created frame is handed to setMainFrame().
ui::MainFrame* HeraldoApp::createMainWindow() {
    auto* frame = new HeraldoFrame;
    // The settings keep a size, not the far corner: left 100 and width 640 give a right edge of
    // 740. exitInstance() does the reverse.
    RECT r{settings_.left, settings_.top, settings_.left + settings_.width, settings_.top + settings_.height};
    if (!frame->create(viewerString(viewerText::caption), "128", r, true, {ui::StatusPane{0, 100, true}})) {
        delete frame;
        return nullptr;
    }
    setMainFrame(frame);
    const HWND bar = frame->addToolBar(59392, "128", "Standard", CBRS_ALIGN_TOP);
    frame->onCommand(ID_VIEW_TOOLBAR, [frame, bar] { frame->showBar(bar, !frame->isBarVisible(bar)); });
    if (bar && !settings_.toolbar) frame->showBar(bar, false);
    if (!settings_.statusbar && frame->statusBar()) ShowWindow(frame->statusBar(), SW_HIDE);
    // Runs after both bars have been shown or hidden, so the layout reckons with their final
    // state.
    frame->recalcLayout();
    DragAcceptFiles(frame->hwnd(), TRUE);
    // A settings file that is damaged (or a folder in its place) is named: the viewer runs with its
    // defaults and leaves the file as it is.
    if (const std::string warning = settingsFileWarning(settingsFile_); !warning.empty())
        MessageBox(frame->hwnd(), warning.c_str(), viewerString(viewerText::caption), MB_OK | MB_ICONEXCLAMATION);
    return frame;
}

// The bridge is given the main window's handle, because that window's procedure takes the bridge
// messages. Without a window nothing is tried. connected_ keeps the outcome so that exitInstance()
// ends only a link that was made.
bool HeraldoApp::connectBridge(bool reportStartError) {
    if (!mainFrame()) return false;
    char name[1000] = {};
    unsigned capacity = sizeof name;
    connected_ = bridgeConnect("Heraldo", mainFrame()->hwnd(), name, &capacity, reportStartError ? 1 : 0) != 0;
    return connected_;
}

// Does its work once, however often it is called. The link is ended first, so the lists are saved
// with the bridge already down. The settings are written last, after the window's place and the
// column widths have been gathered.
void HeraldoApp::exitInstance() {
    if (exited_) return;
    exited_ = true;
    if (connected_) bridgeDisconnect();
    connected_ = false;
    viewer_.saveAllAtExit();
    // The main window's place, unless it is minimised.
    RECT r;
    // Windows parks a minimised window at a position off the screen. Storing that would open the
    // next session out of sight, so the place read at the start stays in the settings instead.
    if (mainFrame() && IsWindow(mainFrame()->hwnd()) && !IsIconic(mainFrame()->hwnd()) &&
        GetWindowRect(mainFrame()->hwnd(), &r)) {
        settings_.left = r.left;
        settings_.top = r.top;
        settings_.width = r.right - r.left;
        settings_.height = r.bottom - r.top;
    }
    // The widths of the active list become the defaults for lists to come. With no list open, the
    // widths already in the settings are written back.
    if (ListView* v = mainFrame() ? dynamic_cast<ListView*>(mainFrame()->activeView()) : nullptr) {
        settings_.columns = v->columnWidths();
    }
    writeSettings(settingsFile_, settings_);
}

// Turns the state over at each call. The flag, which also drives the menu's check mark, changes
// even if there is no window yet.
void HeraldoApp::setOnTop() {
    onTop_ = !onTop_;
    if (!mainFrame()) return;
    const HWND w = mainFrame()->hwnd();
    SetWindowLong(
        w, GWL_EXSTYLE,
        onTop_ ? (GetWindowLong(w, GWL_EXSTYLE) | WS_EX_TOPMOST) : (GetWindowLong(w, GWL_EXSTYLE) & ~WS_EX_TOPMOST));
    // This call is what moves the window into or out of the topmost group. SWP_NOMOVE and
    // SWP_NOSIZE make the four zeros count for nothing.
    SetWindowPos(w, onTop_ ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Walks the child windows and compares list pointers, so it finds the first view of that very
// list. The answer is null when the list has no window, which callers have to expect.
ListView* HeraldoApp::viewOf(const messageList& list) const {
    if (!mainFrame()) return nullptr;
    for (ui::ChildFrame* child : mainFrame()->children()) {
        auto* view = dynamic_cast<ListView*>(child->view());
        if (view && view->list() == &list) return view;
    }
    return nullptr;
}

// Made on the first call and kept for all the lists. The application object owns the handle and
// deletes it in redrawLists() or its destructor, so callers only borrow it.
HFONT HeraldoApp::listFont() {
    if (!font_) {
        LOGFONT lf;
        lf.lfHeight = settings_.fontsize;
        lf.lfWidth = settings_.fontwidth;
        lf.lfWeight = settings_.fontweight;
        lf.lfItalic = static_cast<BYTE>(settings_.fontitalic);
        std::strncpy(lf.lfFaceName, settings_.fontname.c_str(), sizeof lf.lfFaceName - 1);
        font_ = CreateFontIndirect(&lf);
    }
    return font_;
}

// To be called after the font settings have changed. Forgetting the kept font makes the next
// listFont() build one from the new settings, and each list control is then given it and
// repainted.
void HeraldoApp::redrawLists() {
    if (font_) DeleteObject(font_);
    font_ = 0;
    if (!mainFrame()) return;
    for (ui::ChildFrame* child : mainFrame()->children())
        if (auto* view = dynamic_cast<ListView*>(child->view())) {
            SendMessage(view->control(), WM_SETFONT, reinterpret_cast<WPARAM>(listFont()), TRUE);
            InvalidateRect(view->control(), nullptr, TRUE);
        }
}

// Brings a new list and its document together, whichever came first. If a document asked for the
// list, taking_ points to that document and it only receives the pointer. If the viewer core made
// the list, giving_ holds it while the template makes a document, whose takeList() picks it up.
// Without the first branch, newList() called from takeList() would open a second document.
void HeraldoApp::listOpened(messageList& list) {
    if (taking_) {
        taking_->list_ = &list;
        return;
    }
    if (templates().empty()) return;
    giving_ = &list;
    templates().front()->openDocumentFile("");
    // Cleared here too in case no document took the list. A pointer left over would be handed to
    // the next new document.
    giving_ = nullptr;
    // Lists open maximised.
    if (ListView* view = viewOf(list); view && view->frame() && mainFrame())
        mainFrame()->mdiMaximize(view->frame(), true);
}

// Closes the window of a list that the viewer core is letting go. When the closing began in the
// window, the document's destructor has set closingFromWindow_ and there is nothing more to close.
void HeraldoApp::listClosing(messageList& list) {
    if (closingFromWindow_ || templates().empty()) return;
    for (ui::Document* doc : templates().front()->documents()) {
        auto* d = static_cast<ListDocument*>(doc);
        if (d->list_ == &list) {
            // Cleared before the views close, so that the document's destructor does not ask the
            // viewer to close the same list a second time.
            d->list_ = nullptr;
            d->closeAllViews();
            // Leaves the loop at once, since closing the views may take the document out of the
            // collection being walked.
            return;
        }
    }
}

// Passes the hint on to the views unchanged: 0 makes them show everything anew, another value is
// the list's new total. The title is set only when it differs.
void HeraldoApp::listUpdated(messageList& list, int hint) {
    if (templates().empty()) return;
    for (ui::Document* doc : templates().front()->documents()) {
        auto* d = static_cast<ListDocument*>(doc);
        if (d->list_ != &list) continue;
        if (d->title() != list.title()) d->setTitle(list.title());
        d->updateAllViews(nullptr, hint);
    }
}

// The child window is activated first and the main window then brought forward, so the list asked
// for is the one on show. A list without a window still brings the viewer to the front.
void HeraldoApp::bringListToTop(messageList& list) {
    ListView* view = viewOf(list);
    if (view && view->frame() && mainFrame()) mainFrame()->mdiActivate(view->frame());
    activateMainWindow();
}

void HeraldoApp::activateMainWindow() {
    if (!mainFrame()) return;
    const HWND w = mainFrame()->hwnd();
    // A restored window comes to the front too: the program that asked is in front of it.
    if (IsIconic(w)) ShowWindow(w, SW_RESTORE);
    SetForegroundWindow(w);
    BringWindowToTop(w);
}

void HeraldoApp::showStatus(const std::string& text) {
    if (mainFrame()) mainFrame()->setMessageText(text);
}

int HeraldoApp::messageBox(const std::string& text, const std::string& caption, unsigned style) {
    return MessageBox(mainFrame() ? mainFrame()->hwnd() : 0, text.c_str(), caption.c_str(), style);
}

void HeraldoApp::beep() { MessageBeep(MB_ICONASTERISK); }

void HeraldoApp::quit() { PostQuitMessage(0); }

// A negative width leaves the setting as it is: {120, -1, 80, 300} changes columns 0, 2 and 3 and
// keeps column 1.
void HeraldoApp::columnWidthsLoaded(const std::array<int, 4>& widths) {
    for (std::size_t i = 0; i < 4; ++i)
        if (widths[i] >= 0) settings_.columns[i] = widths[i];
}

// ---- Document --------------------------------------------------------------------------------

ListDocument::ListDocument() {
    // File > Close is offered while the list holds messages.
    onUpdateCommand(ID_FILE_CLOSE, [this](ui::CommandState& s) { s.enable(list_ && list_->size() > 0); });
    onCommand(ID_FILE_CLOSE, [this] { closeAllViews(); });
}

// Runs when the user closes the window, and hands the list back to the viewer core. If the core
// began the closing, listClosing() has already cleared list_ and nothing is done. The flag keeps
// listClosing() from closing this document's views again while it is being destroyed.
ListDocument::~ListDocument() {
    if (list_ && theApp) {
        theApp->closingFromWindow_ = true;
        theApp->viewer().closeList(*list_);
        theApp->closingFromWindow_ = false;
    }
}

// Gives the document its list: the one waiting in giving_, or else a new one. A waiting list is
// taken out of giving_ so that no second document can get it. Returns false if there is no
// application object or no list came.
bool ListDocument::takeList() {
    if (!theApp) return false;
    if (theApp->giving_) {
        list_ = theApp->giving_;
        theApp->giving_ = nullptr;
    } else {
        // newList() answers through listOpened(), which sets list_ of the document in taking_. So
        // list_ is filled by the time the call returns, although its result is not used here.
        theApp->taking_ = this;
        theApp->viewer().newList();
        theApp->taking_ = nullptr;
    }
    if (list_) setTitle(list_->title());
    return list_ != nullptr;
}

bool ListDocument::onNewDocument() { return takeList(); }

// The file is read before a list is taken, so one that can't be read leaves no empty list behind.
// A version mismatch or damage only brings a warning: the document still opens with what
// loadBody() put into the list.
bool ListDocument::onOpenDocument(const std::string& path) {
    std::string bytes;
    if (const int error = plat::readWholeFile(path, bytes); error != 0) {
        MessageBox(0, (path + ": " + fileCauseText(error)).c_str(), viewerString(viewerText::caption),
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!takeList()) return false;
    const mvlStatus status = list_->loadBody(bytes);
    list_->setPathName(path);
    // The automatic save of this list could fall on the file itself: it must stay as it was.
    list_->leaveFileAlone(autoSaveFileName(list_->stem(), -1));
    // The file opened may have another name than the automatic save would choose, so both names
    // are marked.
    list_->leaveFileAlone(path);
    if (status == mvlStatus::versionMismatch)
        MessageBox(0, viewerString(viewerText::versionMismatch), viewerString(viewerText::caption),
                   MB_OK | MB_ICONEXCLAMATION);
    else if (status != mvlStatus::ok)
        MessageBox(0, viewerFormat(viewerString(viewerText::damagedList), path.c_str()).c_str(),
                   viewerString(viewerText::caption), MB_OK | MB_ICONEXCLAMATION);
    // theApp needs no test here, because takeList() returns false without it.
    plat::profileSet(theApp->settingsFile(), section, "LastFile", path);
    return true;
}

// Returns true once the file is written, and false if there is no list or the user gives up after
// an error.
bool ListDocument::onSaveDocument(const std::string& given) {
    if (!list_) return false;
    // A design's list saved by hand under the name the automatic save gives it, but for the case of
    // the extension, goes to that file: one list file beside the design, not two differing in case.
    std::string path = given;
    const std::string automatic = list_->stem().empty() ? std::string() : autoSaveFileName(list_->stem(), -1);
    // If the automatic name is gate.mvl, a given gate.MVL is redirected: both have 8 characters,
    // "gate" matches exactly and the last four differ only in case. Gate.mvl is kept as given,
    // since the part before the extension must match in case. The length test keeps size() - 4
    // from wrapping round on a short name.
    if (automatic.size() == path.size() && automatic.size() > 4 && path != automatic &&
        path.compare(0, path.size() - 4, automatic, 0, automatic.size() - 4) == 0 &&
        plat::equalNoCase(path.substr(path.size() - 4), automatic.substr(automatic.size() - 4)))
        path = automatic;
    plat::profileSet(theApp->settingsFile(), section, "LastFile", path);
    // The box's text tells the user to fix the problem and click Retry, or to click Cancel.
    for (;;) {
        // The bytes are made anew for each try, so messages listed while the box was open are in
        // the file after a Retry.
        const int error = plat::writeFileAtomic(path, list_->bodyBytes());
        if (error == 0) return true;
        if (MessageBox(
                0,
                viewerFormat(viewerString(viewerText::saveError), path.c_str(), fileCauseText(error).c_str()).c_str(),
                viewerString(viewerText::caption), MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return false;
    }
}

// ---- View ------------------------------------------------------------------------------------

ListView::ListView() {
    // The update handlers below each keep a copy of this lambda, as they outlive the constructor.
    // It looks up the selection whenever a menu state is asked for, and gives null without a list
    // or a selected message.
    auto selected = [this]() -> mwMsg* { return list() ? list()->selectedMessage() : nullptr; };
    onCommand(cmdFindInDesign, [this] { findInDesign(); });
    onUpdateCommand(cmdFindInDesign,
                    [selected](ui::CommandState& s) { s.enable(selected() && !selected()->locateCommand.empty()); });
    onCommand(cmdAdditionalInfo, [this] { showAdditionalInfo(); });
    onUpdateCommand(cmdAdditionalInfo,
                    [selected](ui::CommandState& s) { s.enable(selected() && !selected()->extendedText.empty()); });
    onCommand(cmdHelpOn, [] {});
    onUpdateCommand(cmdHelpOn, [selected](ui::CommandState& s) { s.enable(selected() && selected()->helpId != 0); });
    onCommand(ID_EDIT_COPY, [this] { copyMessage(); });
    onUpdateCommand(ID_EDIT_COPY, [selected](ui::CommandState& s) { s.enable(selected() != nullptr); });
    onCommand(cmdClear, [this] { clearWindow(); });
    // shown_ counts the rows the control has been given, which can lag behind the list until the
    // timer of the new rows fires.
    onUpdateCommand(cmdClear, [this](ui::CommandState& s) { s.enable(shown_ > 0); });
    onCommand(cmdTimestamps, [this] { toggleTimestamps(); });
    onUpdateCommand(cmdTimestamps, [this](ui::CommandState& s) { s.setCheck(timestamps_ ? 1 : 0); });
    onCommand(cmdOptions, [this] { onOptions(); });
    onCommand(ID_FILE_PRINT_SETUP, [this] { printSetup(); });
    onUpdateCommand(ID_FILE_PRINT_SETUP, [this](ui::CommandState& s) { s.enable(shown_ > 0); });
    onCommand(ID_FILE_PRINT_PREVIEW, [this] { printPreview(); });
    onUpdateCommand(ID_FILE_PRINT_PREVIEW, [this](ui::CommandState& s) { s.enable(shown_ > 0); });
    onCommand(ID_FILE_PRINT, [this] {
        PRINTDLG pd;
        pd.hwndOwner = hwnd();
        // printTo() prints the whole list, so the dialog offers neither a selection nor a page
        // range. With PD_RETURNDC the dialog creates the printer's device context, and the
        // DeleteDC() below is this handler's duty.
        pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS;
        if (!PrintDlg(&pd) || !pd.hDC) return;
        const bool printed = printTo(pd.hDC, list() ? list()->shortName() : "");
        DeleteDC(pd.hDC);
        // A printout that was not written is never passed over in silence.
        if (!printed)
            MessageBox(hwnd(), "The messages could not be printed.", viewerString(viewerText::caption),
                       MB_OK | MB_ICONEXCLAMATION);
    });
}

// Null when the view has no ListDocument or the document has lost its list, as happens while
// listClosing() closes the views. Callers test for it before they use the list.
messageList* ListView::list() const {
    auto* doc = dynamic_cast<ListDocument*>(document());
    return doc ? doc->list() : nullptr;
}

std::array<int, 4> ListView::columnWidths() const { return widths_; }

// Changes the control and does not touch widths_. A caller that wants the width remembered stores
// it as well, as appendItems() does, while the hidden timestamps pass 0 without storing it.
void ListView::setColumnWidth(int column, int width) {
    SendMessage(control_, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width);
}

LRESULT ListView::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        const LRESULT r = View::windowProc(msg, wParam, lParam);
        if (theApp) {
            const settings& s = theApp->config();
            timestamps_ = s.timestamps != 0;
            widths_ = s.columns;
        }
        // LVS_OWNERDATA makes the control keep only a number of rows and ask for the texts through
        // LVN_GETDISPINFO, so adding rows means raising a count. LVS_OWNERDRAWFIXED sends each row
        // to drawRow() as WM_DRAWITEM. The size of 10 by 10 holds until the first WM_SIZE.
        control_ = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "",
                                  WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_OWNERDATA |
                                      LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                  0, 0, 10, 10, hwnd(), reinterpret_cast<HMENU>(static_cast<uintptr_t>(listControlId)),
                                  0, nullptr);
        if (theApp) SendMessage(control_, WM_SETFONT, reinterpret_cast<WPARAM>(theApp->listFont()), FALSE);
        for (int c = 0; c < 4; ++c) {
            // The four headings have consecutive string numbers from headingSeverity on, in column
            // order. The copy is needed because pszText wants text that can be written to.
            std::string heading = viewerString(viewerText::headingSeverity + static_cast<unsigned>(c));
            LVCOLUMN col;
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
            col.pszText = heading.data();
            col.cx = widths_[static_cast<std::size_t>(c)];
            col.iSubItem = c;
            SendMessage(control_, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
        }
        return r;
    }
    case WM_SIZE:
        if (control_) MoveWindow(control_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        // The focus is passed on to the control, so that the keys move its selection and Enter
        // arrives as LVN_KEYDOWN.
        if (control_) SetFocus(control_);
        return 0;
    case WM_NOTIFY: return onNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_DRAWITEM: drawRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_TIMER:
        if (wParam == newRowsTimer) {
            showNewRows();
            return 0;
        }
        return View::windowProc(msg, wParam, lParam);
    default: return View::windowProc(msg, wParam, lParam);
    }
}

// Nothing is left to draw here, as the control fills the client area and its rows are painted by
// drawRow().
void ListView::onDraw(HDC) {}

// Puts a list into the new view. Widths the list brings along take the place of those from the
// settings, except negative ones. With the counters back at 0 every message counts as new, so
// measureNew() and appendItems() treat a loaded list like one that has just arrived.
void ListView::onInitialUpdate() {
    messageList* l = list();
    if (l) {
        for (std::size_t i = 0; i < 4; ++i)
            if (l->columnWidths()[i] >= 0) widths_[i] = l->columnWidths()[i];
    }
    // Hidden timestamps get width 0 in the control only, and widths_[2] still holds the real
    // width.
    for (int c = 0; c < 4; ++c) setColumnWidth(c, c == 2 && !timestamps_ ? 0 : widths_[static_cast<std::size_t>(c)]);
    shown_ = 0;
    measured_ = 0;
    widestNew_ = 0;
    measureNew();
    appendItems();
}

// Ends the timer each time, so it works as a single shot. The next message that arrives starts it
// again through onUpdate().
void ListView::showNewRows() {
    if (timerSet_) KillTimer(hwnd(), newRowsTimer);
    timerSet_ = false;
    measureNew();
    appendItems();
}

// Measures each message once: measured_ is the index of the first one not yet measured, and
// widestNew_ the greatest width since the last appendItems(). The index is that of the message,
// not of its row, so sorting the rows does not disturb it.
void ListView::measureNew() {
    messageList* l = list();
    if (!l || !control_) return;
    for (; measured_ < l->size(); ++measured_) {
        const std::string& text = l->message(measured_).text;
        widestNew_ = std::max(widestNew_, static_cast<int>(SendMessage(control_, LVM_GETSTRINGWIDTH, 0,
                                                                       reinterpret_cast<LPARAM>(text.c_str()))));
    }
}

void ListView::onUpdate(ui::View*, LPARAM hint) {
    messageList* l = list();
    if (!l) return;
    // The second test catches a list that has become shorter than what is shown, whatever the hint
    // says.
    if (hint == 0 || static_cast<std::size_t>(shown_) > l->size()) {
        // Emptied, retitled or re-sorted: everything anew.
        shown_ = static_cast<int>(l->size());
        // The messages present count as measured, so a refresh does not widen the text column.
        // Only messages that come later can do that.
        measured_ = l->size();
        widestNew_ = 0;
        SendMessage(control_, LVM_SETITEMCOUNT, l->size(), 0);
        InvalidateRect(control_, nullptr, TRUE);
        if (theApp && l->size() == 0) theApp->showStatus(l->countsLine());
        return;
    }
    if (hint > shown_) {
        // The text is measured as the message comes, so showing a step of rows stays short.
        measureNew();
        // The timer is started once per burst. With 10 rows shown and totals of 11 to 40 reported
        // within 50 ms, the first report starts it, the others only measure, and the control then
        // goes from 10 to 40 rows in one step.
        if (!timerSet_) timerSet_ = SetTimer(hwnd(), newRowsTimer, newRowsDelayMs, nullptr) != 0;
        // If no timer could be set, the rows are shown at once, as nothing would call
        // showNewRows() later.
        if (!timerSet_) appendItems();
    }
}

// Raises the control's row count to the size of the list, widens the text column if needed and
// scrolls to the end if the user was there. Returns early if nothing has been added.
void ListView::appendItems() {
    messageList* l = list();
    if (!l || !control_) return;
    const int count = static_cast<int>(l->size());
    if (count <= shown_) return;
    const int perPage = static_cast<int>(SendMessage(control_, LVM_GETCOUNTPERPAGE, 0, 0));
    const int top = static_cast<int>(SendMessage(control_, LVM_GETTOPINDEX, 0, 0));
    // Has to be found out before the count changes. With 30 rows shown and 10 to a page, top row
    // 20 gives 29 < 30 and the view follows the new rows. At top row 15, 29 < 25 fails and the
    // rows being read stay in place.
    const bool lastVisible = shown_ == 0 || shown_ - 1 < top + perPage;
    // The column only grows here. A text of 300 pixels in a column of 200 makes it 450, and the
    // spare half keeps slightly longer messages from widening it again.
    if (widestNew_ > widths_[3]) {
        widths_[3] = widestNew_ * 3 / 2;
        setColumnWidth(3, widths_[3]);
    }
    widestNew_ = 0;
    shown_ = count;
    SendMessage(control_, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
    if (lastVisible) SendMessage(control_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(count - 1), FALSE);
    InvalidateRect(control_, nullptr, TRUE);
    if (theApp) theApp->showStatus(l->countsLine());
}

// Paints one row. The row number is turned into a message by rowMessage(), since a sorted list
// shows its messages in another order, and the selection is compared by message for the same
// reason.
void ListView::drawRow(const DRAWITEMSTRUCT& dis) {
    messageList* l = list();
    // The control may still ask for rows it was told of before the list shrank. These are left
    // unpainted.
    if (!l || dis.itemID >= l->size()) return;
    const mwMsg& m = l->message(l->rowMessage(dis.itemID));
    const bool selected = static_cast<long>(l->rowMessage(dis.itemID)) == l->selected();
    HDC hdc = dis.hDC;
    RECT r = dis.rcItem;
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
    // The icon: a square in the severity's colour, with a mark when there is additional text.
    static const COLORREF colours[4] = {RGB(0, 90, 200), RGB(230, 170, 0), RGB(210, 30, 30), RGB(120, 0, 0)};
    // Keeps the index inside the table of four colours: a severity of 7 is drawn like 3, and a
    // negative one like 0.
    const int sev = std::clamp(m.severity, 0, 3);
    RECT icon{r.left + 2, r.top + 1, r.left + 14, r.top + 13};
    HBRUSH ib = CreateSolidBrush(colours[sev]);
    FillRect(hdc, &icon, ib);
    DeleteObject(ib);
    if (m.iconIndex & 1) {
        RECT mark{icon.left + 4, icon.top + 4, icon.left + 8, icon.top + 8};
        FillRect(hdc, &mark, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    HGDIOBJ oldFont = SelectObject(hdc, theApp ? theApp->listFont() : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    int x = r.left + 16;
    for (int c = 0; c < 4; ++c) {
        const int w = c == 2 && !timestamps_ ? 0 : widths_[static_cast<std::size_t>(c)];
        // The icon takes the first 16 pixels of column 0, so a width of 100 leaves 84 for its text
        // and column 1 starts at 100. At width 0 the result is -16: no text is drawn, and x goes
        // back to the row's left edge, where column 1 then starts.
        const int width = c == 0 ? w - 16 : w;
        if (width > 0) {
            RECT tr{x, r.top, x + width - 3, r.bottom};
            const std::string text = rowText(m, c);
            // In the message text an ampersand is to be seen as it is, so DT_NOPREFIX keeps
            // DrawText() from making it an underline.
            DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &tr,
                     DT_VCENTER | DT_SINGLELINE | (c == 3 ? DT_NOPREFIX : 0));
        }
        x += width;
    }
    SelectObject(hdc, oldFont);
}

// Answers the list control's notifications, and ignores those from another window or while there
// is no list.
LRESULT ListView::onNotify(NMHDR* hdr) {
    messageList* l = list();
    if (!hdr || !l || hdr->hwndFrom != control_) return 0;
    switch (hdr->code) {
    case LVN_GETDISPINFO: {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(hdr);
        if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0 && info->item.iItem >= 0 &&
            static_cast<std::size_t>(info->item.iItem) < l->size()) {
            const std::string text =
                rowText(l->message(l->rowMessage(static_cast<std::size_t>(info->item.iItem))), info->item.iSubItem);
            // Cuts the text to the control's buffer and leaves room for the closing zero. For a
            // buffer of 16, a text of 40 characters gives 15 and the zero.
            const std::size_t n = std::min(text.size(), static_cast<std::size_t>(info->item.cchTextMax - 1));
            std::memcpy(info->item.pszText, text.data(), n);
            info->item.pszText[n] = 0;
        }
        return 0;
    }
    case LVN_COLUMNCLICK: sortBy(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem); return 0;
    case HDN_ITEMCHANGED:
    case HDN_ENDTRACK: {
        // A column's border dragged in the heading band: the list keeps the width, and the settings
        // keep it for the lists to come once the drag ends.
        auto* nm = reinterpret_cast<NMHEADER*>(hdr);
        // Only the four known columns are taken, since the number is used as an index below.
        if (!nm->pitem || nm->iItem < 0 || nm->iItem > 3) return 0;
        const std::size_t c = static_cast<std::size_t>(nm->iItem);
        widths_[c] = std::max(0, nm->pitem->cxy);
        l->columnWidths()[c] = widths_[c];
        if (hdr->code == HDN_ENDTRACK && theApp) {
            theApp->config().columns[c] = widths_[c];
            plat::profileSet(theApp->settingsFile(), section, columnKeys[c], std::to_string(widths_[c]));
        }
        return 0;
    }
    case LVN_ITEMCHANGED: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
        // Only a row that becomes selected counts. The notice that a row has lost its selection is
        // passed over, so the list keeps its selected message until another is chosen.
        if ((nm->uChanged & LVIF_STATE) && (nm->uNewState & LVIS_SELECTED) && nm->iItem >= 0) {
            l->selectRow(nm->iItem);
            InvalidateRect(control_, nullptr, TRUE);
        }
        return 0;
    }
    case NM_DBLCLK:
        if (l->selectedMessage() && !l->selectedMessage()->locateCommand.empty()) findInDesign();
        return 0;
    case NM_RCLICK: {
        POINT p;
        GetCursorPos(&p);
        contextMenu(p);
        return 0;
    }
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN*>(hdr)->wVKey;
        // Enter does the same as a double click, and like it does nothing for a message without a
        // locate command.
        if (key == VK_RETURN && l->selectedMessage() && !l->selectedMessage()->locateCommand.empty()) findInDesign();
        return 0;
    }
    default: return 0;
    }
}

void ListView::contextMenu(POINT screen) {
    HMENU menu = LoadMenu(0, "155");
    if (!menu) return;
    // The popup is part of `menu`, so the DestroyMenu() at the end frees both.
    HMENU popup = GetSubMenu(menu, 0);
    if (popup && frame() && frame()->mainFrame()) {
        frame()->mainFrame()->updateMenu(popup);
        TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, frame()->mainFrame()->hwnd(),
                       nullptr);
    }
    DestroyMenu(menu);
}

// Selects a row from the program's side, in the control and in the list. A row outside the list
// leaves the control as it was, but is still passed to the list.
void ListView::selectRow(int row) {
    messageList* l = list();
    if (!l) return;
    if (row >= 0 && static_cast<std::size_t>(row) < l->size()) {
        LVITEM item;
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(control_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        SendMessage(control_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    }
    // Told directly, so the list's selection does not depend on the control sending
    // LVN_ITEMCHANGED for the change above.
    l->selectRow(row);
    InvalidateRect(control_, nullptr, TRUE);
}

// Clicks on columns 1 and 3 sort, the others do nothing. Only the order of the rows changes:
// selected() is the index of a message, and rowOf() tells where that message now stands.
void ListView::sortBy(int column) {
    messageList* l = list();
    if (!l || (column != 1 && column != 3)) return;
    l->sortRows(column);
    // The control's selected row follows the selected message.
    const long row = l->selected() >= 0 ? l->rowOf(static_cast<std::size_t>(l->selected())) : -1;
    if (row >= 0) {
        // The control keeps its selection by row number. If the selected message moves from row 7
        // to row 2, the arrow keys would otherwise go on from row 7.
        LVITEM item;
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(control_, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    InvalidateRect(control_, nullptr, TRUE);
}

void ListView::findInDesign() {
    if (messageList* l = list(); l && theApp) {
        theApp->viewer().findInDesign(*l);
        InvalidateRect(control_, nullptr, TRUE);
    }
}

// Puts the selected message on the clipboard as text. The clipboard is opened before anything else
// is done, so if another program holds it, its content stays and the user is told.
void ListView::copyMessage() {
    messageList* l = list();
    mwMsg* m = l ? l->selectedMessage() : nullptr;
    if (!m) return;
    if (!OpenClipboard(hwnd())) {
        MessageBox(hwnd(), viewerString(viewerText::cantAccessClipboard), viewerString(viewerText::caption),
                   MB_OK | MB_ICONQUESTION);
        return;
    }
    const std::string text = copyText(*m);
    EmptyClipboard();
    // CF_TEXT has to end in a zero, hence the extra byte in the block and in the copy.
    if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
        GlobalUnlock(h);
        // Once SetClipboardData() has accepted the block, it belongs to the system and must not be
        // freed here.
        SetClipboardData(CF_TEXT, h);
    }
    CloseClipboard();
}

void ListView::clearWindow() {
    messageList* l = list();
    if (!l || !theApp) return;
    if (MessageBox(hwnd(), viewerString(viewerText::areYouSure), viewerString(viewerText::clearWindow),
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // Clearing goes through viewerApp and not straight to the list, because the held finds are
    // kept as pointers to messages and have to go along with them.
    theApp->viewer().clearList(*l);
    theApp->showStatus(l->countsLine());
}

void ListView::toggleTimestamps() {
    timestamps_ = !timestamps_;
    // Hiding means width 0 in the control. widths_[2] is not changed here, so a column of 120
    // pixels is to come back with 120.
    setColumnWidth(2, timestamps_ ? widths_[2] : 0);
    InvalidateRect(control_, nullptr, TRUE);
    if (theApp) {
        theApp->config().timestamps = timestamps_ ? 1 : 0;
        plat::profileSet(theApp->settingsFile(), section, "timestamps", timestamps_ ? "1" : "0");
    }
}

namespace {

// Carries the text from showAdditionalInfo() to the dialog procedure, so it has to be filled
// before the dialog is opened.
std::string addlText;

INT_PTR additionalInfoProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetDlgItemText(dialog, 1000, addlText.c_str());
        // Start and end are the same, so the caret goes to the end and the text does not come up
        // highlighted.
        SendDlgItemMessage(dialog, 1000, EM_SETSEL, static_cast<WPARAM>(addlText.size()),
                           static_cast<LPARAM>(addlText.size()));
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The print setup dialog's working copy. printSetup() fills it from the view and takes it back
// only after OK, so Cancel leaves the view's choice alone.
bool includeFlag = true;

INT_PTR printSetupProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        CheckDlgButton(dialog, 1017, includeFlag ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        if (LOWORD(wParam) == IDOK) includeFlag = IsDlgButtonChecked(dialog, 1017) == BST_CHECKED;
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
    }
    return FALSE;
}

// What the options dialog works on. onOptions() fills it from the settings and copies it back only
// after OK, so a font picked before a Cancel is dropped. fontChosen tells whether the lists need a
// new font at all.
struct optionsState {
    int toolbar, statusbar;
    bool fontChosen = false;
    LOGFONT font;
};
// Points to a local variable of onOptions() and is set only while that dialog runs. optionsProc()
// uses it without a test, so the dialog must be opened from there.
optionsState* options = nullptr;

INT_PTR optionsProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        CheckDlgButton(dialog, 1008, options->toolbar ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, 1009, options->statusbar ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case 1011: {  // Fonts...: refused while too high
        for (;;) {
            CHOOSEFONT cf;
            cf.hwndOwner = dialog;
            cf.lpLogFont = &options->font;
            cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
            if (!ChooseFont(&cf)) break;
            // A font height may be negative (the height of the characters) or positive (that of
            // the cell), so its size alone is compared: -13 is accepted, -16 brings the message
            // and the font box again. Cancelling the font box leaves the loop.
            if (std::abs(options->font.lfHeight) <= 13) {
                options->fontChosen = true;
                break;
            }
            MessageBox(dialog, viewerString(viewerText::smallerFont), "Heraldo", MB_OK | MB_ICONINFORMATION);
        }
        return TRUE;
    }
    case IDOK:
        options->toolbar = IsDlgButtonChecked(dialog, 1008) == BST_CHECKED;
        options->statusbar = IsDlgButtonChecked(dialog, 1009) == BST_CHECKED;
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

void ListView::showAdditionalInfo() {
    messageList* l = list();
    mwMsg* m = l ? l->selectedMessage() : nullptr;
    if (!m || m->extendedText.empty()) return;
    addlText = additionalInfoText(m->extendedText);
    DialogBoxParam(0, "#146", hwnd(), additionalInfoProc, 0);
}

void ListView::printSetup() {
    includeFlag = includeAddl_;
    if (DialogBoxParam(0, "#159", hwnd(), printSetupProc, 0) == IDOK) includeAddl_ = includeFlag;
}

// Lets the user change the bars and the font. After OK the bars change at once, the lists are
// redrawn only if a font was chosen, and the whole settings record is written, including values
// changed elsewhere since the start.
void ListView::onOptions() {
    if (!theApp) return;
    settings& s = theApp->config();
    optionsState state{s.toolbar, s.statusbar, false, {}};
    state.font.lfHeight = s.fontsize;
    state.font.lfWidth = s.fontwidth;
    state.font.lfWeight = s.fontweight;
    state.font.lfItalic = static_cast<BYTE>(s.fontitalic);
    std::strncpy(state.font.lfFaceName, s.fontname.c_str(), sizeof state.font.lfFaceName - 1);
    options = &state;
    const INT_PTR answer = DialogBoxParam(0, "#145", hwnd(), optionsProc, 0);
    options = nullptr;
    if (answer != IDOK) return;
    s.toolbar = state.toolbar;
    s.statusbar = state.statusbar;
    if (ui::MainFrame* f = theApp->mainFrame()) {
        for (HWND bar : f->toolBars()) f->showBar(bar, s.toolbar != 0);
        if (f->statusBar()) ShowWindow(f->statusBar(), s.statusbar ? SW_SHOW : SW_HIDE);
        f->recalcLayout();
    }
    if (state.fontChosen) {
        s.fontsize = state.font.lfHeight;
        s.fontwidth = state.font.lfWidth;
        s.fontweight = state.font.lfWeight;
        s.fontitalic = state.font.lfItalic;
        s.fontname = state.font.lfFaceName;
        theApp->redrawLists();
    }
    writeSettings(theApp->settingsFile(), s);
}

namespace {

// The printing font at `dpi` dots per inch (the printer font's height is in twentieths of a point).
HFONT listPrintFont(int dpi) {
    const int screenHeight = theApp ? theApp->config().fontsize : -13;
    LOGFONT lf;
    // An inch has 1440 twentieths of a point. If printerFontHeight() gave -200, which is 10
    // points, 600 dots per inch would make it -200 * 600 / 1440 = -83 dots. The lower bound of 1
    // keeps a dpi of 0 from giving height 0.
    lf.lfHeight = printerFontHeight(screenHeight) * std::max(1, dpi) / 1440;
    lf.lfCharSet = 0;  // ANSI
    std::strncpy(lf.lfFaceName, theApp ? theApp->config().fontname.c_str() : "MS Sans Serif", sizeof lf.lfFaceName - 1);
    return CreateFontIndirect(&lf);
}

// The measures of a page in the printing font selected into `hdc`.
struct pageMeasures {
    // In device dots, and at least 1 like the other two, so they can be divided by and counted
    // with.
    int lineHeight = 1;
    int charWidth = 1;
    int linesPerPage = 1;
};
pageMeasures measurePage(HDC hdc, int pageHeight) {
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    pageMeasures m;
    m.lineHeight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
    m.charWidth = std::max<int>(1, tm.tmAveCharWidth);
    // Eight lines are kept back. A page of 6600 dots with lines of 100 holds 66 - 8 = 58 lines.
    // drawListPage() uses four and a half of the eight above the list, and the rest stays free at
    // the bottom. A very low page still gets one line, so there is some progress from page to
    // page.
    m.linesPerPage = std::max(1, pageHeight / m.lineHeight - 8);
    return m;
}

// One page of the list: the header, the counts, the headings and a rule, then the page's lines.
void drawListPage(HDC hdc, const messageList& l, const std::vector<printedLine>& lines, const std::tm& when,
                  const pageMeasures& m, int pageWidth) {
    // `column` counts average character widths, so column 12 with characters 50 dots wide starts
    // at 600.
    auto out = [&](int column, int y, const std::string& text) {
        TextOut(hdc, column * m.charWidth, y, text.c_str(), static_cast<int>(text.size()));
    };
    int y = 0;
    out(0, y, printHeaderLine(l.shortName(), when));
    y += m.lineHeight;
    out(3, y, l.countsLine());
    y += 2 * m.lineHeight;
    // The headings and the rows share these positions, and additional text is put under the
    // message text at 42.
    static const int at[4] = {0, 12, 27, 42};
    for (int c = 0; c < 4; ++c) out(at[c], y, viewerString(viewerText::headingSeverity + static_cast<unsigned>(c)));
    y += m.lineHeight;
    MoveToEx(hdc, 0, y, nullptr);
    LineTo(hdc, pageWidth, y);
    y += m.lineHeight / 2;
    for (const printedLine& line : lines) {
        const mwMsg& msg = l.message(l.rowMessage(line.row));
        // A negative extLine stands for the message's own row. Otherwise it is an index into the
        // lines that extendedLines() makes of the additional text, so paginate() must count the
        // lines by the same split.
        if (line.extLine < 0) {
            for (int c = 0; c < 4; ++c) out(at[c], y, rowText(msg, c));
        } else {
            out(42, y, extendedLines(msg.extendedText)[static_cast<std::size_t>(line.extLine)]);
        }
        y += m.lineHeight;
    }
}

// Taken once for a printout and passed to each page, so the headers agree even if the minute
// changes meanwhile.
std::tm printTime() {
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    return when;
}

// The list as the preview shows it: the same pages as the printout, drawn in the preview's dots.
class listPrintout : public ui::Printable {
public:
    // Keeps a reference to the view, not a copy, so the view has to live as long as this object is
    // used.
    listPrintout(const ListView& view) : view_(view), when_(printTime()) {}
    // Fills pages_ for drawPage(), so it has to run first, and with the same area and resolution.
    // The font is measured in a memory device context, as there is no page to draw on yet.
    int pageCount(SIZE area, int dpi) override {
        const messageList* l = view_.list();
        if (!l) return 0;
        HDC dc = CreateCompatibleDC(0);
        HFONT font = listPrintFont(dpi);
        HGDIOBJ old = SelectObject(dc, font);
        const pageMeasures m = measurePage(dc, area.cy);
        // A font must not be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        pages_ = paginate(*l, m.linesPerPage, view_.includeAdditionalInfo());
        return static_cast<int>(pages_.size());
    }
    void drawPage(HDC hdc, const ui::PrintPage& page) override {
        const messageList* l = view_.list();
        // Page numbers start at 1. A number outside the pages found by pageCount() draws nothing,
        // which also holds before pageCount() has run.
        if (!l || page.number < 1 || page.number > static_cast<int>(pages_.size())) return;
        HFONT font = listPrintFont(page.dpi);
        HGDIOBJ old = SelectObject(hdc, font);
        const pageMeasures m = measurePage(hdc, page.area.cy);
        drawListPage(hdc, *l, pages_[static_cast<std::size_t>(page.number - 1)], when_, m, page.area.cx);
        SelectObject(hdc, old);
        DeleteObject(font);
    }

private:
    const ListView& view_;
    std::tm when_;
    std::vector<std::vector<printedLine>> pages_;
};

}  // namespace

// Prints the whole list as one job. Returns false if there is no list or device context, or if the
// job, a page or its end fails. The device context stays the caller's.
bool ListView::printTo(HDC hdc, const std::string& docName) {
    messageList* l = list();
    if (!l || !hdc) return false;
    HFONT font = listPrintFont(GetDeviceCaps(hdc, LOGPIXELSY));
    HGDIOBJ oldFont = SelectObject(hdc, font);
    const pageMeasures m = measurePage(hdc, GetDeviceCaps(hdc, VERTRES));
    const int pageWidth = GetDeviceCaps(hdc, HORZRES);
    const std::tm when = printTime();
    DOCINFO info;
    info.lpszDocName = docName.c_str();
    bool ok = StartDoc(hdc, &info) > 0;
    const auto pages = paginate(*l, m.linesPerPage, includeAddl_);
    for (std::size_t p = 0; ok && p < pages.size(); ++p) {
        if (StartPage(hdc) <= 0) {
            ok = false;
            break;
        }
        drawListPage(hdc, *l, pages[p], when, m, pageWidth);
        if (EndPage(hdc) <= 0) ok = false;
    }
    // The job is ended only when all its pages went through. After a failure it is aborted, so
    // that no incomplete list is sent on as a finished one.
    if (ok) ok = EndDoc(hdc) > 0;
    else AbortDoc(hdc);
    SelectObject(hdc, oldFont);
    DeleteObject(font);
    return ok;
}

// The preview gets a listPrintout, which paginates and draws with the same functions as printTo().
// It is owned by the main window if there is one, else by this view.
void ListView::printPreview() {
    if (!list()) return;
    ui::Application* app = ui::Application::instance();
    const HWND owner = app && app->mainFrame() ? app->mainFrame()->hwnd() : hwnd();
    ui::openPrintPreview(owner, std::make_shared<listPrintout>(*this), plat::gfx::PrintSetup{},
                         "Print Preview - " + list()->shortName());
}

}  // namespace heraldo
