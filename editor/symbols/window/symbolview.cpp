/*
 * Runs the symbol editor's window inside the document and view framework. The document keeps
 * little more than the path of a library waiting to be opened. The view owns an editing window
 * whose action manager holds the real editing state, and editState() is the way to it, giving null
 * before that window is built and after it is gone. Opening goes from the document's trial load to
 * the view's first update, which starts an empty library and then opens the waiting path. The menu
 * bodies in symbody work on that same state, and the functions in draftwellsym let other code
 * refresh or open such windows.
 */
#include "editor/symbols/window/symbolview.h"
#include "editor/commandframe/commandids.h"
#include "editor/commandframe/viewrouting.h"

#include <strings.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/commandframe/commandcontext.h"
#include "editor/commandframe/designmessages.h"
#include "editor/commandframe/programframe.h"
#include "editor/symbols/window/symoptions.h"
#include "editor/draw/devices/displaydlg.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symchange.h"
#include "editor/symbols/symdraw.h"
#include "editor/symbols/symdrawcmds.h"
#include "editor/symbols/symedit.h"
#include "editor/symbols/symmodelcmds.h"
#include "editor/symbols/sympartedit.h"
#include "editor/symbols/sympkgcmds.h"
#include "editor/symbols/symprintcmds.h"
#include "editor/symbols/symeditcmds.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/sympartcmds.h"
#include "editor/symbols/symservices.h"
#include "editor/symbols/symviewcmds.h"
#include "editor/window/autopan.h"
#include "editor/window/editview.h"
#include "editor/window/schwnd.h"
#include "platform/base/window.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/msgbox.h"

namespace {

// The options' view of the program: the real dialogs, every window repainted, the status bar's
// cursor pane, the edge-scroll controller.
using appSymOptionsHost = inProgram<symOptionsHost>;

// The picture file of Graphics > Insert Picture, "" on Cancel.
std::string choosePicture(HWND owner) {
    // The dialog reads this buffer as its starting file name, so it must begin as an empty string.
    char file[4096] = {};
    // Descriptions and patterns alternate, each ended by a null character, and an empty string
    // ends the list.
    static const char filter[] = "Bitmaps (*.bmp;*.dib)\0*.bmp;*.dib\0Metafiles (*.wmf,*.emf)\0*.wmf;*.emf\0\0";
    OPENFILENAME ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = "Insert a Picture";
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // The dialog returns zero for a failure as well as for Cancel, so callers get an empty path in
    // both cases.
    return GetOpenFileName(&ofn) ? std::string(file) : std::string();
}

}  // namespace

// ---- The document ---------------------------------------------------------------------------------

CSymDoc::CSymDoc() = default;
CSymDoc::~CSymDoc() = default;

bool CSymDoc::onNewDocument() {
    // With no path waiting, the view's first update keeps the empty library it starts with.
    pending_.clear();
    return true;
}

bool CSymDoc::onOpenDocument(const std::string& path) {
    // The window's binding claims and reads the library; a file that is no library is refused
    // here, before a window is made for it.
    symlib trial;
    // The trial object lives only for this check, and nothing it loaded is kept. An empty path is
    // refused before load is tried.
    if (path.empty() || trial.load(path) != 0) {
        const std::string problem = symlibcmd::cannotOpenText + path;
        commandContext* program = programContext();
        MessageBox(program ? program->mainWindow() : 0, problem.c_str(), productName, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Only the path is stored here, because the editing window that takes the library does not
    // exist until onInitialUpdate.
    pending_ = path;
    return true;
}

CSymView* CSymDoc::symbolView() const { return views().empty() ? nullptr : dynamic_cast<CSymView*>(views().front()); }

// An empty result means there is no view, no editing state or no library in it; openSymbolWindow
// compares the result with the path it was asked for.
std::string CSymDoc::libraryOfView() const {
    CSymView* v = symbolView();
    symState* st = v ? v->editState() : nullptr;
    return st && st->library ? st->library->fileName() : std::string();
}

// Returns false to keep the window open. The part is asked about before the library, because
// saving the part can change the library that the second question is about. A nonzero answer from
// either question stops the closing, and without editing state there is nothing to ask.
bool CSymDoc::saveModified() {
    CSymView* v = symbolView();
    symState* st = v ? v->editState() : nullptr;
    if (!st) return true;
    if (symAskSavePart(st, 0)) return false;
    if (symAskSaveLibrary(st, 0)) return false;
    return true;
}

// The path handed in is ignored: the save works from the editing state. With no state there is
// nothing to write, and that counts as success.
bool CSymDoc::onSaveDocument(const std::string&) {
    CSymView* v = symbolView();
    symState* st = v ? v->editState() : nullptr;
    return !st || symSaveLibrary(st) == 0;
}

// ---- The view -------------------------------------------------------------------------------------

CSymView::CSymView() { addCommands(); }

CSymView::~CSymView() = default;

// The static cast checks nothing itself, so the window's kind and its action manager are tested
// first. Fetch the state again after any step that can close the window, as runCommand does,
// rather than keeping the old pointer.
symState* CSymView::editState() const {
    return editing_ && editing_->kind == 1 && editing_->actions() ? static_cast<symState*>(editing_->symEditState())
                                                                  : nullptr;
}

symAct* CSymView::actions() const { return editing_ ? dynamic_cast<symAct*>(editing_->actions()) : nullptr; }

void CSymView::onInitialUpdate() {
    // A repeated call must not build a second editing window over the first.
    if (!hwnd() || editing_) return;
    // Both scroll bars, as the editing window keeps them.
    SetWindowLong(hwnd(), GWL_STYLE, GetWindowLong(hwnd(), GWL_STYLE) | WS_HSCROLL | WS_VSCROLL);
    // The first argument is the kind, which must be 1 for editState() to return anything.
    editing_ = std::make_unique<schWnd>(1, hwnd(), hwnd(), nullptr, 0);
    attachEditWindow(hwnd(), editing_.get());
    measureTextsWith(editing_.get());
    editing_->activate();
    editing_->statusBar = mainStatusBar();
    auto* manager = new symAct(editing_.get());
    // From here on editState() and actions() find the manager; before this call both give null.
    editing_->setActions(manager);
    installSymWindowServices(*manager);
    // The title is the document's: the frames show it (and the main window its active frame's).
    manager->titleHandler = [this](symAct& a) {
        if (ui::Document* d = document()) d->setTitle(symWindowTitle(a.st));
    };
    symState* st = &manager->st;
    drawenv* dev = editing_->device;
    dev->beginDraw(1, nullptr, nullptr);
    editing_->setPageUnits(editing_->metric, editing_->pageScale);
    dev->zoom = cfg_symZoomfactor.value;
    dev->zoomBy(0, nullptr);
    // Read back from the device after zoomBy, so the state holds the zoom the device ended with
    // and not simply the configured one.
    st->zoomFactor = dev->zoom;
    // Done even when a path is waiting, so that openLibrary below starts from a complete state.
    symNewLibrary(st, 0);
    dev->endDraw(1, nullptr);
    auto* doc = dynamic_cast<CSymDoc*>(document());
    if (doc && !doc->pendingPath().empty() && openLibrary(doc->pendingPath()) != 0) {
        // The library could not be taken for editing (held by another program, cancelled): the
        // window goes again.
        if (frame()) PostMessage(frame()->hwnd(), WM_CLOSE, 0, 0);
        // The close message was posted, not sent, so the window is still there while this call
        // unwinds.
        return;
    }
    editing_->updateScrollBars();
    editing_->refreshTitle();
    symShowAnew(st);
}

void CSymView::onUpdate(ui::View*, LPARAM) { symShowAnew(editState()); }

// Returns 0 once the library is open and 1 otherwise, whether the window is not ready, the path is
// empty or symOpenLibrary refused.
int CSymView::openLibrary(const std::string& path) {
    symState* st = editState();
    if (!st || !editing_ || path.empty()) return 1;
    editing_->makeCurrent();
    drawenv* dev = editing_->device;
    dev->beginDraw(1, nullptr, nullptr);
    const int rc = symOpenLibrary(st, nullptr, path.c_str());
    // The drawing bracket is closed before the result is tested, so a failed opening ends it too.
    dev->endDraw(1, nullptr);
    if (rc != 0) return 1;
    editing_->refreshTitle();
    return 0;
}

// Returns 0 only if the wanted part is the one shown at the end. The answer comes from the state
// and not from symGetSymbol, and case is ignored: asking for "nand2" while "NAND2" is shown gives
// 0.
int CSymView::editPart(const std::string& wanted) {
    symState* st = editState();
    if (!st || !editing_ || wanted.empty()) return 1;
    // The name may belong to a definition of a loaded library (the part browser's Edit Symbol): the
    // question to save the part shown first can rewrite that library and let the definition go.
    const std::string name = wanted;
    editing_->makeCurrent();
    drawenv* dev = editing_->device;
    dev->beginDraw(1, nullptr, nullptr);
    symGetSymbol(st, name.c_str());
    dev->endDraw(1, nullptr);
    editing_->refreshTitle();
    symShowAnew(st);
    const bool shown =
        st->symbol && st->symbol->entry && strcasecmp(st->symbol->entry->name.c_str(), name.c_str()) == 0;
    return shown ? 0 : 1;
}

void CSymView::onActivateView(bool active) {
    activated_ = active;
    // The main frame's repeat display follows the active window, so it is set on each activation;
    // 0 stands for no command to repeat.
    if (active)
        if (programFrame* main = programFrameOf(this))
            main->showRepeatCommand(static_cast<UINT>(editState() ? editState()->toolCommand : 0));
    draftwellViewActivated(this, active);
}

// The HDC is not used: the editing window does its own painting, and nothing is drawn while there
// is none.
void CSymView::onDraw(HDC) {
    if (editing_) editing_->paint(static_cast<const box*>(nullptr));
}

LRESULT CSymView::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // The click that activates the window reaches the editing window too.
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) {
        // The base class sees the click first, so activation is done before the editing window
        // gets the same message. Its result is dropped.
        ui::View::windowProc(msg, wParam, lParam);
        activated_ = false;
    }
    // Esc comes as its command; the other keys go to the symbol editor's own key handling.
    if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) return 0;
    // A negative value means the window is gone, a positive one that the editing window took the
    // message, and zero that the base class should have it. After a negative value no member may
    // be touched.
    const int forwarded = editing_ ? forwardWhileBusy(*this, editing_.get(), msg, wParam, lParam, &result) : 0;
    // What the input did closed the window, or it was closed meanwhile and is now.
    if (forwarded < 0) return result;
    if (forwarded) {
        // The double click goes to the editing window first and then repeats the last command.
        if (msg == WM_RBUTTONDBLCLK) runCommand(symcmd::repeat);
        return result;
    }
    return ui::View::windowProc(msg, wParam, lParam);
}

// The order matters: the current-window pointer and the attachment to the handle are cleared while
// the editing window still exists, so neither is left pointing at a destroyed object. From then on
// editState() gives null.
void CSymView::windowGone() {
    if (editing_) {
        if (schWnd::current() == editing_.get()) schWnd::setCurrent(nullptr);
        attachEditWindow(hwnd(), nullptr);
        editing_.reset();
    }
    ui::View::windowGone();
}

void CSymView::setRepeatCommand(int id) {
    symState* st = editState();
    if (!st) return;
    st->toolCommand = id;
    if (programFrame* main = programFrameOf(this)) main->showRepeatCommand(static_cast<UINT>(id));
}

// Cancelling is done by feeding the action manager a right-button release at point 0,0, inside a
// drawing bracket.
void CSymView::cancelOperation() {
    symAct* m = actions();
    if (!m || !editing_ || !editing_->device) return;
    editing_->device->beginDraw(1, nullptr, nullptr);
    point zero{0, 0};
    m->event(evRightUp, &zero);
    editing_->device->endDraw(1, nullptr);
}

void CSymView::repeatLast() {
    symState* st = editState();
    ui::MainFrame* main = frame() ? frame()->mainFrame() : nullptr;
    // Repeat itself is excluded, since it would otherwise post itself over and over.
    if (!st || !main || st->toolCommand == 0 || st->toolCommand == static_cast<int>(symcmd::repeat)) return;
    // The flag stays set until a repeatable command's body has run and clears it. As the command
    // is posted, the present one finishes first.
    repeatFlag_ = 1;
    PostMessage(main->hwnd(), WM_COMMAND, static_cast<WPARAM>(st->toolCommand), 0);
}

symState* symStateOf(ui::View& view) {
    auto* v = dynamic_cast<CSymView*>(&view);
    return v ? v->editState() : nullptr;
}

namespace symbody {

namespace {

CSymView* symView(ui::View& view) { return dynamic_cast<CSymView*>(&view); }

// The axis is 'h' or 'v'. With fewer than two items selected there is nothing to line up, so the
// call does nothing.
void align(ui::View& view, int axis) {
    symState* st = symStateOf(view);
    if (!st || st->selection.count() < 2) return;
    st->selection.align(axis, st);
}

}  // namespace

void close(ui::View& view, UINT, int) {
    ui::Document* d = view.document();
    // A false answer from saveModified leaves the window open. Closing the views comes last
    // because the view passed in may not outlive it.
    if (d && d->saveModified()) d->closeAllViews();
}

void save(ui::View& view, UINT, int) {
    symState* st = symStateOf(view);
    if (!st) return;
    symSaveLibrary(st);
    if (st->library) draftwellsym::refreshSymbolWindowsOf(st->library->fileName());
}

void saveAs(ui::View& view, UINT, int) {
    if (symState* st = symStateOf(view)) symSaveLibraryAs(st);
}

void viewMessages(ui::View& view, UINT, int) {
    designmessages::selectProgram();
    designmessages::show(nullptr, view.hwnd());
}

void cut(ui::View& view, UINT, int) {
    symState* st = symStateOf(view);
    // The copy must come first, while the selected items still exist.
    symCopySelection(st);
    symDeleteSelection(st);
}

void alignHorizontal(ui::View& view, UINT, int) { align(view, 'h'); }

void alignVertical(ui::View& view, UINT, int) { align(view, 'v'); }

void insertPicture(ui::View& view, UINT, int) {
    symState* st = symStateOf(view);
    if (!st) return;
    const std::string path = choosePicture(view.hwnd());
    if (!path.empty()) symPlacePicture(st, path.c_str(), cfg_LIBPATH.value);
}

void boundingBox(ui::View& view, UINT, int) {
    CSymView* v = symView(view);
    if (symAct* m = v ? v->actions() : nullptr) symEditBBox(*m);
}

void origin(ui::View& view, UINT, int) {
    CSymView* v = symView(view);
    if (symAct* m = v ? v->actions() : nullptr) symMoveOrigin(*m);
}

void displayOptions(ui::View& view, UINT, int) {
    appSymOptionsHost host;
    symoptcmd::displayOptions(host, symStateOf(view));
}

void autoRepeat(ui::View& view, UINT, int) {
    appSymOptionsHost host;
    symoptcmd::autoRepeatOptions(host, symStateOf(view));
}

void panZoom(ui::View& view, UINT, int) {
    appSymOptionsHost host;
    symoptcmd::panZoomOptions(host, symStateOf(view));
}

void displayPreferences(ui::View& view, UINT, int) {
    mgrDefaultDisplayProperties d;
    ui::ChildFrame* frame = view.frame();
    d.runModalHwnd(frame && frame->mainFrame() ? frame->mainFrame()->hwnd() : 0);
    // Whatever the dialog's end, the hidden pins' switches are what the symbol editor keeps.
    const layerProps& hidden = theLayers().layer(LAYER_HIDDENPINS);
    // Each setting is written only when it differs from the layer, so closing the dialog without a
    // change sets nothing.
    if (cfg_SymedHiddenPinDisplay.value != hidden.display) cfg_SymedHiddenPinDisplay.setValue(hidden.display);
    if (cfg_SymedHiddenPinPrint.value != hidden.print) cfg_SymedHiddenPinPrint.setValue(hidden.print);
}

void newSchematicWindow(ui::View&, UINT, int) {
    if (commandContext* program = programContext()) program->newSchematic();
}

void cancel(ui::View& view, UINT, int) {
    if (CSymView* v = symView(view)) v->cancelOperation();
}

void repeat(ui::View& view, UINT, int) {
    if (CSymView* v = symView(view)) v->repeatLast();
}

}  // namespace symbody

// ---- The program's side of the symbol editor -------------------------------------------------------

namespace draftwellsym {

// Views without editing state or without a library are passed over, and paths are compared with
// symSamePath rather than as plain strings.
void refreshSymbolWindowsOf(const std::string& libraryPath) {
    commandContext* program = programContext();
    ui::DocTemplate* libraries = program ? program->symbolTemplate() : nullptr;
    if (!libraries) return;
    for (ui::Document* d : libraries->documents()) {
        for (ui::View* v : d->views()) {
            auto* view = dynamic_cast<CSymView*>(v);
            symState* st = view ? view->editState() : nullptr;
            if (!st || !st->library || !symSamePath(st->library->fileName(), libraryPath)) continue;
            symShowAnew(st);
        }
    }
}

// Reuses the first open symbol window if it already holds the library, and otherwise opens the
// library through the application. Returns the view only when the named part is shown. A null
// result can still leave the window open, for example when the library opened but the part was not
// found.
CSymView* openSymbolWindow(const std::string& libraryPath, const std::string& name) {
    commandContext* program = programContext();
    ui::DocTemplate* libraries = program ? program->symbolTemplate() : nullptr;
    if (!libraries || libraryPath.empty()) return nullptr;
    const auto open = libraries->documents();
    CSymDoc* doc = open.empty() ? nullptr : dynamic_cast<CSymDoc*>(open.front());
    CSymView* view = doc ? doc->symbolView() : nullptr;
    if (ui::MainFrame* main = view && view->frame() ? view->frame()->mainFrame() : nullptr) {
        // The window comes to the front before the libraries are compared, so it is already in
        // view if a question about its library follows.
        main->mdiActivate(view->frame());
        BringWindowToTop(view->frame()->hwnd());
    }
    if (!view || !symSamePath(doc->libraryOfView(), libraryPath)) {
        // Another library (or none) in the window: the window's library is asked about and goes.
        ui::Application* app = ui::Application::instance();
        doc = app ? dynamic_cast<CSymDoc*>(app->openDocumentFile(libraryPath)) : nullptr;
        // Document and view are both fetched anew, because the earlier ones may have gone with the
        // old library.
        view = doc ? doc->symbolView() : nullptr;
    }
    if (!view || view->editPart(name) != 0) return nullptr;
    return view;
}

}  // namespace draftwellsym
