// Documents, document templates, the recent-file list, the profile and the application object.
#include "platform/ui/frame.h"

#include "platform/base/nocase.h"
#include "platform/base/registry.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/ui_internal.h"
#include "platform/ui/msgbox.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace ui {

namespace {

// Runs the document side of an application: templates create and own documents, each shown through
// views in MDI child frames. The Application picks a template for a path, and the template loads
// the document, opens its first window and reports the path to the recent-file list, which is
// stored in the registry profile. Documents and templates reach the main frame through the single
// Application pointer kept here, so windows can be made only after the application exists and
// setMainFrame was called. A message filter installed by run feeds frame keys and toolbar updates.
Application*& theApp() {
    static Application* a = nullptr;
    return a;
}

// Paths are compared as strings elsewhere, so they are brought to one form here:
// "/work/a/../plan.sch" becomes "/work/plan.sch". The clean-up is lexical and resolves no links.
// An empty path stays empty, which marks an untitled document, and on an error the input is
// returned unchanged.
std::string absolutePath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec) return path;
    return p.lexically_normal().string();
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "/plan.sch" gives "/", while a bare "plan.sch" gives an empty string.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string currentFolder() {
    std::error_code ec;
    const auto p = std::filesystem::current_path(ec);
    return ec ? std::string() : p.string();
}

}  // namespace

// ---- Document ---------------------------------------------------------------------------------------

void Document::setPath(const std::string& path, bool addToRecent) {
    // The path is stored in absolute form before the title is taken from it, because setTitle
    // makes the frames refresh at once.
    path_ = absolutePath(path);
    setTitle(fileNameOf(path_));
    if (addToRecent) {
        if (Application* app = Application::instance()) app->addToRecentFileList(path_);
    }
}

void Document::setTitle(const std::string& title) {
    title_ = title;
    for (View* v : views_) {
        if (v->frame()) v->frame()->updateTitle();
    }
}

// A view that made the change passes itself as sender and is skipped; a null sender reaches every
// view. The loop runs over a copy, so a handler that alters views_ does not upset the iteration.
void Document::updateAllViews(View* sender, LPARAM hint) {
    const std::vector<View*> views = views_;
    for (View* v : views) {
        if (v != sender) v->onUpdate(sender, hint);
    }
}

// True means that the caller may go on and close. "No" answers true but leaves modified_ set.
// "Yes" answers with the result of save, so a failed write or a cancelled Save As dialog stops the
// close just as Cancel does.
bool Document::saveModified() {
    if (!modified_) return true;
    const std::string text = "Save changes to " + (path_.empty() ? title_ : path_) + "?";
    Application* app = Application::instance();
    HWND owner = app && app->mainFrame() ? app->mainFrame()->hwnd() : 0;
    switch (MessageBox(owner, text.c_str(), nullptr, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES: return save();
    case IDNO: return true;
    default: return false;
    }
}

bool Document::save() {
    if (path_.empty()) return saveAs();
    // modified_ is cleared only after a successful write, so a failed save still leads to the
    // question in saveModified.
    if (!onSaveDocument(path_)) return false;
    modified_ = false;
    return true;
}

bool Document::saveAs() {
    char file[4096] = {};
    std::string name = path_.empty() ? title_ : path_;
    if (template_ && path_.empty()) name += template_->info().extension;
    // The buffer starts zeroed and the name is cut to 4095 characters, which leaves the last byte
    // as terminator.
    name = name.substr(0, sizeof file - 1);
    std::copy(name.begin(), name.end(), file);
    // The filter is a row of NUL-terminated pairs, label then pattern, closed by one more NUL. It
    // is built with push_back and single characters because a C string literal would end at its
    // first NUL.
    std::string filter;
    if (template_) {
        filter = template_->info().filterName;
        filter.push_back('\0');
        filter += "*" + template_->info().extension;
        filter.push_back('\0');
    }
    filter += std::string("All Files (*.*)") + '\0' + "*" + '\0' + '\0';
    OPENFILENAME ofn;
    Application* app = Application::instance();
    ofn.hwndOwner = app && app->mainFrame() ? app->mainFrame()->hwnd() : 0;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    std::string ext = template_ ? template_->info().extension : std::string();
    // The dialog structure takes the default extension without its dot, so ".sch" is passed as
    // "sch".
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // The structure holds bare pointers, so folder, ext and filter are locals that live until the
    // dialog has returned.
    const std::string folder = saveAsFolder();
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    if (!GetSaveFileName(&ofn)) return false;
    // The new path is taken over only once the file is written. After a cancel or a failed write
    // the document keeps its old path, title and modified flag.
    if (!onSaveDocument(file)) return false;
    modified_ = false;
    setPath(file);
    return true;
}

void Document::closeAllViews() {
    // Closing a view can change views_, so the loop works on a copy and uses no member of the
    // document after it has begun.
    std::vector<View*> views = views_;
    for (View* v : views) v->closeWindow();
}

bool Document::closing() const {
    return std::any_of(views_.begin(), views_.end(), [](const View* v) { return v->closing(); });
}

// ---- DocTemplate ----------------------------------------------------------------------------------

DocTemplate::DocTemplate(DocTemplateInfo info, DocumentFactory makeDocument, ViewFactory makeView)
    : info_(std::move(info)), makeDocument_(std::move(makeDocument)), makeView_(std::move(makeView)) {}

DocTemplate::~DocTemplate() {
    for (auto& d : documents_) d->closeAllViews();
    if (accel_) DestroyAcceleratorTable(accel_);
    // Windows destroys a menu together with the window it is attached to, so the handle may
    // already be gone; IsMenu avoids destroying it twice.
    if (menu_ && IsMenu(menu_)) DestroyMenu(menu_);
}

// Loaded on first use and kept for all windows of the template, which destroys it at the end. A
// failed load leaves the handle empty, so the next call tries again.
HMENU DocTemplate::menu() {
    if (!menu_ && !info_.resource.empty()) menu_ = LoadMenu(0, info_.resource.c_str());
    return menu_;
}

HACCEL DocTemplate::accelerators() {
    if (!accel_ && !info_.resource.empty()) accel_ = LoadAccelerators(0, info_.resource.c_str());
    return accel_;
}

// Compares the end of the path without regard to case: extension ".sch" accepts "PLAN.SCH". A
// template without an extension matches nothing here and is reached only as the default in
// Application::openDocumentFile.
bool DocTemplate::matchesExtension(const std::string& path) const {
    const std::string& e = info_.extension;
    return !e.empty() && path.size() >= e.size() && plat::equalNoCase(path.substr(path.size() - e.size()), e);
}

// Untitled documents have an empty path and are passed over. The wanted path gets the same
// absolute form as the stored ones, so a relative spelling finds an open document too.
Document* DocTemplate::findDocument(const std::string& path) const {
    const std::string want = absolutePath(path);
    for (const auto& d : documents_) {
        if (!d->path().empty() && d->path() == want) return d.get();
    }
    return nullptr;
}

// Returns a separate list of pointers, so that callers can close documents while they walk it. The
// template keeps ownership, and a pointer is good only until removeDocument takes that document.
std::vector<Document*> DocTemplate::documents() const {
    std::vector<Document*> out;
    for (const auto& d : documents_) out.push_back(d.get());
    return out;
}

void DocTemplate::removeDocument(Document* document) {
    for (auto it = documents_.begin(); it != documents_.end(); ++it) {
        if (it->get() == document) {
            // The document is moved out and its slot erased before it is destroyed on return, so
            // code run by its destructor no longer finds it in documents_.
            std::unique_ptr<Document> gone = std::move(*it);
            documents_.erase(it);
            return;
        }
    }
}

// Adds one more window to a document, which may already have others. Null means no main frame or
// MDI client, no view from the factory, or a failed window creation; in these cases the document's
// view list is unchanged.
ChildFrame* DocTemplate::newWindow(Document& document) {
    Application* app = Application::instance();
    MainFrame* mf = app ? app->mainFrame() : nullptr;
    if (!mf || !mf->mdiClient()) return nullptr;
    View* view = makeView_ ? makeView_() : nullptr;
    if (!view) return nullptr;
    auto* child = new ChildFrame;
    child->template_ = this;
    // Takes one more than the highest number in use, so windows 1 and 3 are followed by 4 and an
    // open window never shares its number. The first window gets 1.
    int number = 1;
    for (View* v : document.views()) {
        if (v->frame()) number = std::max(number, v->frame()->number_ + 1);
    }
    child->number_ = number;
    RECT client;
    GetClientRect(mf->mdiClient(), &client);
    // Cascades the children: each starts one caption height plus 4 lower and further right, and
    // the ninth starts at the corner again. The size is three quarters of the client area, at
    // least 200 by 150; a client of 1000 by 600 gives 750 by 450.
    const int offset = static_cast<int>(mf->children().size() % 8) * (ChildFrame::kCaptionHeight + 4);
    RECT r{offset, offset, offset + std::max<LONG>(client.right * 3 / 4, 200),
           offset + std::max<LONG>(client.bottom * 3 / 4, 150)};
    if (!child->createWindow(0, "KelborMDIChild", document.title(), WS_CHILD | WS_CLIPCHILDREN, r, mf->mdiClient(),
                             0)) {
        delete child;
        delete view;
        return nullptr;
    }
    // The links between document, frame and view are set before the view's window is made, because
    // messages sent during creation can already need them.
    view->document_ = &document;
    view->frame_ = child;
    child->view_ = view;
    if (!view->createWindow(0, "KelborView", "", WS_CHILD | WS_VISIBLE,
                            RECT{0, ChildFrame::kCaptionHeight, r.right - r.left, r.bottom - r.top}, child->hwnd(),
                            0xE900)) {
        // The frame must forget the view before it is deleted, or destroying the frame's window
        // would work with a dangling pointer.
        child->view_ = nullptr;
        delete view;
        DestroyWindow(child->hwnd());
        return nullptr;
    }
    // From here on the view counts as part of the document. The WM_SIZE that follows lets the
    // frame lay out its contents before the view's first update.
    document.views_.push_back(view);
    mf->childAdded(child);
    SendMessage(child->hwnd(), WM_SIZE, SIZE_RESTORED, 0);
    // The number of windows has changed, so the titles of the older windows are refreshed along
    // with the new one.
    for (View* v : document.views()) {
        if (v->frame()) v->frame()->updateTitle();
    }
    view->onInitialUpdate();
    // With maximized children the new frame stays hidden until it has been activated and
    // maximized, so it does not appear at its cascade size first.
    ShowWindow(child->hwnd(), mf->childrenMaximized() ? SW_HIDE : SW_SHOW);
    mf->mdiActivate(child);
    if (mf->childrenMaximized()) mf->mdiMaximize(child, true);
    return child;
}

// An empty path makes an untitled document, any other path loads a file. Until it is stored in
// documents_ the document belongs to the local pointer, so a failing factory, onNewDocument or
// onOpenDocument leaves nothing behind.
Document* DocTemplate::openDocumentFile(const std::string& path) {
    std::unique_ptr<Document> doc = makeDocument_ ? makeDocument_() : nullptr;
    if (!doc) return nullptr;
    doc->template_ = this;
    if (path.empty()) {
        // The counter goes up even if onNewDocument then refuses, so a number is not used twice.
        // The title is set before that call, whereas a loaded file gets its path and title only
        // after onOpenDocument succeeds.
        doc->title_ = info_.docName + std::to_string(++untitled_);
        if (!doc->onNewDocument()) return nullptr;
    } else {
        if (!doc->onOpenDocument(path)) return nullptr;
        doc->path_ = absolutePath(path);
        doc->title_ = fileNameOf(doc->path_);
    }
    Document* raw = doc.get();
    // Stored before the window is made, so the document is already in the template's list while
    // its view starts up. If no window comes of it, removeDocument destroys it again.
    documents_.push_back(std::move(doc));
    if (!newWindow(*raw)) {
        removeDocument(raw);
        return nullptr;
    }
    if (!path.empty()) {
        if (Application* app = Application::instance()) app->addToRecentFileList(raw->path());
    }
    return raw;
}

// ---- Recent files ---------------------------------------------------------------------------------

std::string abbreviatePath(const std::string& path, int maxLength) {
    // With a limit of 20, "/srv/data/work/plan.sch" (23 characters) first becomes
    // "/.../data/work/plan.sch", still 23, and then "/.../work/plan.sch", which fits with 18. If
    // nothing fits, the bare file name is returned even when it is longer than the limit.
    if (static_cast<int>(path.size()) <= maxLength) return path;
    const std::string name = fileNameOf(path);
    const std::string root = path.rfind('/', 0) == 0 ? "/" : "";
    std::string rest = path.substr(root.size());
    // Drop leading folders until "root.../rest" fits.
    while (true) {
        const std::size_t slash = rest.find('/');
        if (slash == std::string::npos) break;
        rest = rest.substr(slash + 1);
        const std::string candidate = root + ".../" + rest;
        if (static_cast<int>(candidate.size()) <= maxLength) return candidate;
    }
    return name;
}

RecentFileList::RecentFileList(int size, std::string section, int maxDisplay)
    : size_(std::clamp(size, 0, 16)), section_(std::move(section)), maxDisplay_(maxDisplay) {}

// Newest first and without duplicates. With room for two, adding a to [b, a] gives [a, b], and
// adding c then gives [c, a]. The comparison respects case.
void RecentFileList::add(const std::string& path) {
    if (path.empty() || size_ == 0) return;
    const std::string p = absolutePath(path);
    paths_.erase(std::remove_if(paths_.begin(), paths_.end(), [&](const std::string& q) { return q == p; }),
                 paths_.end());
    paths_.insert(paths_.begin(), p);
    if (static_cast<int>(paths_.size()) > size_) paths_.resize(static_cast<std::size_t>(size_));
}

void RecentFileList::remove(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < paths_.size()) paths_.erase(paths_.begin() + index);
}

// A file in the given folder shows only its name, others their shortened path. An index outside
// the list gives an empty string.
std::string RecentFileList::displayName(int index, const std::string& folder) const {
    if (index < 0 || static_cast<std::size_t>(index) >= paths_.size()) return std::string();
    const std::string& p = paths_[static_cast<std::size_t>(index)];
    if (!folder.empty() && folderOf(p) == folder) return fileNameOf(p);
    return abbreviatePath(p, maxDisplay_);
}

void RecentFileList::read(const Application& app) {
    paths_.clear();
    for (int i = 1; i <= size_; ++i) {
        const std::string p = app.getProfileString(section_, "File" + std::to_string(i));
        if (!p.empty()) paths_.push_back(p);
    }
}

void RecentFileList::write(const Application& app) const {
    // All slots are written, the unused ones as empty strings, so that entries of a formerly
    // longer list do not return. read skips the empty ones.
    for (int i = 1; i <= size_; ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        app.writeProfileString(section_, "File" + std::to_string(i), k < paths_.size() ? paths_[k] : std::string());
    }
}

void RecentFileList::updateMenu(HMENU popup) const {
    int first = -1;
    // Walks from the end so that deleting an item does not shift those still to be visited. The
    // ID_FILE_MRU_FILE1 item survives as the placeholder that marks where the list belongs; a
    // popup without recent-file items is left alone.
    for (int i = GetMenuItemCount(popup) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(popup, i);
        if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
            first = i;
            if (id != ID_FILE_MRU_FILE1) DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
        }
    }
    if (first < 0) return;
    if (paths_.empty()) {
        // The placeholder stays in the menu, grayed, so a later call can still find the position.
        ModifyMenu(popup, static_cast<UINT>(first), MF_BYPOSITION | MF_GRAYED, ID_FILE_MRU_FILE1, "Recent File");
        return;
    }
    const std::string folder = currentFolder();
    for (std::size_t i = 0; i < paths_.size(); ++i) {
        // '&' in a file name is doubled so that it shows instead of marking a mnemonic.
        std::string name;
        for (char c : displayName(static_cast<int>(i), folder)) {
            name += c;
            if (c == '&') name += '&';
        }
        const std::string text = "&" + std::to_string(i + 1) + " " + name;
        const UINT id = ID_FILE_MRU_FILE1 + static_cast<UINT>(i);
        // The first path reuses the placeholder and the others are inserted after it: with the
        // placeholder at position 2, three paths take positions 2, 3 and 4.
        if (i == 0) ModifyMenu(popup, static_cast<UINT>(first), MF_BYPOSITION, id, text.c_str());
        else InsertMenu(popup, static_cast<UINT>(first) + static_cast<UINT>(i), MF_BYPOSITION, id, text.c_str());
    }
}

// ---- Application ----------------------------------------------------------------------------------

Application::Application(std::string registryKey, std::string programName)
    : key_(std::move(registryKey)), program_(std::move(programName)) {
    // The application must be reachable through instance() before documents are opened. The
    // handlers below capture this and look up mainFrame_ and recent_ when they run, as both are
    // set later.
    theApp() = this;
    onCommand(ID_FILE_NEW, [this] { fileNew(); });
    onCommand(ID_FILE_OPEN, [this] { fileOpen(); });
    onCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](UINT id) {
        if (!recent_) return;
        const int i = static_cast<int>(id - ID_FILE_MRU_FILE1);
        if (static_cast<std::size_t>(i) >= recent_->paths().size()) return;
        // Copied because a successful open moves the path to the front of the list, which would
        // change what a reference points to. After a failure the order is unchanged, so index i
        // still names the same file.
        const std::string p = recent_->paths()[static_cast<std::size_t>(i)];
        // A file that cannot be opened any more leaves the list.
        if (!openDocumentFile(p)) {
            recent_->remove(i);
            recent_->write(*this);
        }
    });
    onUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](CommandState& s) {
        s.enable(recent_ && static_cast<std::size_t>(s.id - ID_FILE_MRU_FILE1) < recent_->paths().size());
    });
    onCommand(ID_FILE_SAVE, [this] {
        if (mainFrame_ && mainFrame_->activeDocument()) mainFrame_->activeDocument()->save();
    });
    onCommand(ID_FILE_SAVE_AS, [this] {
        if (mainFrame_ && mainFrame_->activeDocument()) mainFrame_->activeDocument()->saveAs();
    });
    onCommand(ID_FILE_CLOSE, [this] {
        Document* d = mainFrame_ ? mainFrame_->activeDocument() : nullptr;
        // Cancel or a failed save leaves every window of the document open.
        if (d && d->saveModified()) d->closeAllViews();
    });
    for (UINT id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_CLOSE}) {
        onUpdateCommand(id, [this](CommandState& s) { s.enable(mainFrame_ && mainFrame_->activeDocument()); });
    }
}

Application::~Application() {
    // The message filter captures this, so it goes first. The templates are cleared while
    // instance() still answers, since closing their documents can ask for the application.
    removeLoopHooks();
    templates_.clear();
    if (theApp() == this) theApp() = nullptr;
}

Application* Application::instance() { return theApp(); }

DocTemplate& Application::addTemplate(std::unique_ptr<DocTemplate> tpl) {
    templates_.push_back(std::move(tpl));
    return *templates_.back();
}

void Application::setMainFrame(MainFrame* frame) { mainFrame_ = frame; }

// A file that is already open in any template is brought to the front instead of being loaded
// again. Otherwise the first template with a matching extension opens it, and the first template
// of all takes unknown extensions.
Document* Application::openDocumentFile(const std::string& path) {
    if (path.empty() || templates_.empty()) return nullptr;
    for (const auto& t : templates_) {
        if (Document* d = t->findDocument(path)) {
            if (mainFrame_ && !d->views().empty() && d->views().front()->frame())
                mainFrame_->mdiActivate(d->views().front()->frame());
            addToRecentFileList(d->path());
            return d;
        }
    }
    DocTemplate* use = templates_.front().get();
    for (const auto& t : templates_) {
        if (t->matchesExtension(path)) {
            use = t.get();
            break;
        }
    }
    return use->openDocumentFile(path);
}

// Stops at the first document whose question is cancelled or whose save fails. Documents saved
// before that stay saved, and nothing is closed here.
bool Application::saveAllModified() {
    for (const auto& t : templates_) {
        for (Document* d : t->documents()) {
            if (!d->saveModified()) return false;
        }
    }
    return true;
}

void Application::closeAllDocuments() {
    for (const auto& t : templates_) {
        for (Document* d : t->documents()) d->closeAllViews();
    }
}

std::string Application::profileKey() const { return "Software\\" + key_ + "\\" + program_; }

int Application::getProfileInt(const std::string& section, const std::string& entry, int fallback) const {
    DWORD v = 0;
    if (plat::regGetDword(HKEY_CURRENT_USER, profileKey() + "\\" + section, entry, v) != ERROR_SUCCESS) return fallback;
    // The registry holds an unsigned DWORD; the cast brings a negative number stored by
    // writeProfileInt back, so -1 returns as -1.
    return static_cast<int>(v);
}

std::string Application::getProfileString(const std::string& section, const std::string& entry,
                                          const std::string& fallback) const {
    std::string v;
    // The fallback serves only when the read fails. A stored empty string is returned as it is.
    if (plat::regGetString(HKEY_CURRENT_USER, profileKey() + "\\" + section, entry, v) != ERROR_SUCCESS)
        return fallback;
    return v;
}

bool Application::writeProfileInt(const std::string& section, const std::string& entry, int value) const {
    return plat::regSetDword(HKEY_CURRENT_USER, profileKey() + "\\" + section, entry, static_cast<DWORD>(value)) ==
           ERROR_SUCCESS;
}

bool Application::writeProfileString(const std::string& section, const std::string& entry,
                                     const std::string& value) const {
    return plat::regSetString(HKEY_CURRENT_USER, profileKey() + "\\" + section, entry, value) == ERROR_SUCCESS;
}

// Until this has run there is no recent-file list and addToRecentFileList does nothing. A second
// call replaces the list with the stored one.
void Application::loadStdProfileSettings(int recentFiles) {
    recent_ = std::make_unique<RecentFileList>(recentFiles);
    recent_->read(*this);
}

void Application::addToRecentFileList(const std::string& path) {
    if (!recent_) return;
    recent_->add(path);
    // Saved at every change, so the list does not depend on an orderly exit.
    recent_->write(*this);
}

void Application::fileNew() {
    if (!templates_.empty()) templates_.front()->openDocumentFile(std::string());
}

void Application::fileOpen() {
    std::string filter;
    for (const auto& t : templates_) {
        // An empty label would put two NULs in a row and end the filter list early, so such a
        // template is left out.
        if (t->info().filterName.empty()) continue;
        filter += t->info().filterName;
        filter.push_back('\0');
        filter += "*" + t->info().extension;
        filter.push_back('\0');
    }
    filter += std::string("All Files (*.*)") + '\0' + "*" + '\0' + '\0';
    char file[4096] = {};
    OPENFILENAME ofn;
    ofn.hwndOwner = mainFrame_ ? mainFrame_->hwnd() : 0;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (GetOpenFileName(&ofn)) openDocumentFile(file);
}

// A second call does nothing while the filter is installed. The filter returns true for a message
// it has used up, which then goes no further, and false to let it pass.
void Application::installLoopHooks() {
    if (filter_) return;
    filter_ = plat::addMessageFilter([this](MSG& m, int code) {
        // Other codes come from nested loops such as those of modal dialogs (MSGF_DIALOGBOX),
        // where the frame's keys must not act.
        if (code != MSGF_USER) return false;
        const bool input = (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
                           (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) || m.message == WM_COMMAND;
        if (input) idleRequested();
        if (!mainFrame_ || !mainFrame_->hwnd()) return false;
        if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN && m.message != WM_CHAR && m.message != WM_SYSCHAR)
            return false;
        // Keys of the frame and its children only (a modeless dialog's keys stay its own).
        HWND root = m.hwnd;
        while (root && (GetWindowLongPtr(root, GWL_STYLE) & WS_CHILD)) root = GetParent(root);
        if (root != mainFrame_->hwnd()) return false;
        // The MDI keys: Ctrl+F6 and Ctrl+Tab go to the next child (with Shift, the previous one),
        // Ctrl+F4 closes the active child.
        if (m.message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000) &&
            mainFrame_->activeChild()) {
            if (m.wParam == VK_F6 || m.wParam == VK_TAB) {
                mainFrame_->mdiNext((GetKeyState(VK_SHIFT) & 0x8000) != 0);
                return true;
            }
            if (m.wParam == VK_F4) {
                // Posted, not sent, so the child closes after this filter has returned instead of
                // during it.
                PostMessage(mainFrame_->activeChild()->hwnd(), WM_CLOSE, 0, 0);
                return true;
            }
        }
        // Looked up for each key because the table can change with the active child. The MDI keys
        // were tested before, so an accelerator cannot take them over.
        const HACCEL a = mainFrame_->currentAccelerators();
        return a && TranslateAccelerator(mainFrame_->hwnd(), a, &m) != 0;
    });
    // Asks for a first toolbar update before any input arrives; without a main frame window this
    // has no effect.
    idleRequested();
}

void Application::removeLoopHooks() {
    if (filter_) plat::removeMessageFilter(filter_);
    filter_ = 0;
}

void Application::idleRequested() {
    // At most one update message waits in the queue, however many input messages pass. If posting
    // fails, the flag stays false and the next input tries again.
    if (idlePending_ || !mainFrame_ || !mainFrame_->hwnd()) return;
    idlePending_ = PostMessage(mainFrame_->hwnd(), WM_IDLEUPDATECMDUI, 0, 0) != FALSE;
}

void Application::onIdle() {
    // Cleared before the update, so a request made while the toolbars are refreshed posts a new
    // message.
    idlePending_ = false;
    if (mainFrame_) mainFrame_->updateToolBars();
}

int Application::run() {
    installLoopHooks();
    return plat::runMessageLoop();
}

HWND Application::findRunningInstance(const std::string& messageName) {
    // A registered message has the same number in every process that uses the same name. A window
    // of a running instance shows itself by answering with that number. Zero is refused because
    // windows that do not know a message usually answer 0 and would all match.
    const UINT msg = RegisterWindowMessage(messageName.c_str());
    if (!msg) return 0;
    struct Search {
        UINT msg;
        HWND found;
    } search{msg, 0};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            if (static_cast<UINT>(SendMessage(h, s->msg, 0, 0)) == s->msg) {
                s->found = h;
                // FALSE ends the enumeration at the first window that answers.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace ui
