/*
 * Answers requests from other programs by finding the open design that a file name stands for and
 * passing it, with windows_ as the way to its windows, to the functions that do the work. Two
 * kinds of request build up state over several calls. Library names are queued until
 * updateDesignsFromLibraries takes both queues, and layout picks add to selected_ and
 * selectionWindows_ until showLayoutSelection shows them and resets both. A design that is not
 * open is answered with a message number in some requests and quietly in others, so the two must
 * not be mixed up.
 */
#include "editor/designview/linkrequests.h"

#include <cstdlib>
#include <strings.h>

#include "editor/designview/analysis/boardcommands.h"
#include "editor/commandframe/commandcontext.h"
#include "editor/designview/analysis/designanalysishost.h"
#include "editor/designview/designpageview.h"
#include "editor/designview/navwindows.h"
#include "editor/document/designoptimizer.h"
#include "editor/document/libchange.h"
#include "editor/document/navigate.h"
#include "editor/document/schematic.h"
#include "editor/document/schematiclist.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/window/edstate.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"
#include "platform/base/window.h"
#include "platform/ui/frame.h"

namespace {

// "Schematic not loaded. OPT_PARAM symbol will be updated when schematic is loaded."
constexpr int msgOptimizerDesignNotOpen = 2636;

// The number of a "NAME=value" token ("X=120"); 0 when it has none.
int valueOf(const std::string& token) {
    // Only the text after the first '=' is read, and the name before it is not checked: "X=120"
    // gives 120, while "X=" and an empty token both give 0.
    const std::size_t eq = token.find('=');
    return eq == std::string::npos ? 0 : std::atoi(token.c_str() + eq + 1);
}

}  // namespace

programLinkRequests::programLinkRequests(schematicListMgr& designs)
    : designs_(designs), windows_(std::make_unique<programNavigation>(designs)) {}

// Defined here because the header only forward declares programNavigation, and unique_ptr needs
// the complete type to delete it. Deleting it also releases the child designs it still holds.
programLinkRequests::~programLinkRequests() = default;

// The path is tried first and the file name only when that finds nothing, so an exact match wins
// over a design that merely shares the name.
schematic* programLinkRequests::openDesign(const std::string& file) const {
    if (file.empty()) return nullptr;
    if (schematic* root = designs_.findByPath(file, nullptr)) return root;
    return designs_.findByFileName(file);
}

void programLinkRequests::showMessage(int id, const std::string& text) {
    // An id of 0 means there is nothing to say, which lets a result code be passed straight in, as
    // reportSelectionError does.
    if (id) errorBoxIdAppend(static_cast<unsigned>(id), text.c_str());
}

void programLinkRequests::statusText(const std::string& text) {
    if (commandContext* program = programContext()) program->status(text);
}

void programLinkRequests::bringToFront() {
    commandContext* program = programContext();
    const HWND main = program ? program->mainWindow() : 0;
    if (!main) return;
    BringWindowToTop(main);
    SetForegroundWindow(main);
}

int programLinkRequests::openDocument(const std::string& file) {
    ui::Application* app = ui::Application::instance();
    // The program names a design it cannot read in a box of its own.
    return app && app->openDocumentFile(file) ? 0 : 1;
}

int programLinkRequests::updateOptimizerParameters(const std::string& file) {
    schematic* design = openDesign(file);
    if (!design) {
        showMessage(msgOptimizerDesignNotOpen, "");
        return msgOptimizerDesignNotOpen;
    }
    // The search and the update work on the root, even when the file name led to another design
    // below it.
    schematic& root = *design->root();
    optimizerParamFile* store = installedOptimizerParamFile();
    int pageNumber = 0;
    bool loadedHere = false;
    part* found = store ? findOptimizerPart(root, &pageNumber, &loadedHere) : nullptr;
    // Without a parameter file or an optimizer part there is nothing to update, and that counts as
    // success: 0 and no box.
    if (!found) return 0;
    // The part is the design's one whatever was read before: it takes the file's values.
    clearOptimizerParamSeen();
    designOptimizer target(root);
    partOptimizerParams parameters(*found);
    readOptimizerParams(target, *store, parameters);
    // A page loaded only for this update is unloaded again. Otherwise the part may be on show, so
    // the root's windows are invalidated before the refresh.
    if (loadedHere) root.unloadPage(pageNumber);
    else theActionHost().invalidateWindowsOf(&root);
    theActionHost().refreshWindowsOf(&root);
    return 0;
}

int programLinkRequests::goTo(const std::string& file, const std::string& x, const std::string& y,
                              const std::string& page, const std::string& root, const std::string& instance,
                              const std::string&) {
    // With a root given, the root is the design that must be open, and `file` then only names the
    // instance's file within it.
    schematic* top = openDesign(root.empty() ? file : root);
    if (!top) {
        showMessage(msgDesignNotShown, root.empty() ? file : root);
        return msgDesignNotShown;
    }
    // An instance can be addressed only with both root and instance. If either is empty, the place
    // is looked up in `top` itself, which is the root when only the instance is missing.
    if (root.empty() || instance.empty()) return goToLocation(top, valueOf(x), valueOf(y), valueOf(page), *windows_);
    return goToLocation(top, valueOf(x), valueOf(y), valueOf(page), file.c_str(), instance.c_str(), nullptr, *windows_);
}

int programLinkRequests::find(const std::string& file, const std::string&, const std::string& key,
                              const std::string& root, const std::string& instance, const std::string&) {
    schematic* top = openDesign(root.empty() ? file : root);
    // Unlike goTo, this shows no box: the caller gets the number and decides what to say.
    if (!top) return msgDesignNotShown;
    if (root.empty() || instance.empty()) return findByAttribute(top, key.c_str(), *windows_);
    return findByAttribute(top, key.c_str(), file.c_str(), instance.c_str(), nullptr, *windows_, *windows_);
}

int programLinkRequests::clearSelection(const std::string& file) {
    schematic* design = openDesign(file);
    if (!design) return 0;
    for (schState* st : windowsOfDesign(design)) {
        st->first.clear();  // its notice repaints what was picked
    }
    return 0;
}

int programLinkRequests::locate(const std::string&, const std::string& file, const std::string& name) {
    schematic* design = openDesign(file);
    if (!design) return msgDesignNotShown;
    return locateDevice(design->root(), name.c_str(), nullptr, *windows_, *windows_);
}

// Only queues the name. Nothing happens to the designs until updateDesignsFromLibraries runs.
bool programLinkRequests::libraryDeleted(const std::string& file) {
    deleted_.push_back(file);
    return true;
}

bool programLinkRequests::libraryChanged(const std::string& file) {
    changed_.push_back(file);
    return true;
}

int programLinkRequests::updateDesignsFromLibraries() {
    commandContext* program = programContext();
    openDesigns* shell = program ? program->designShell() : nullptr;
    // Both queues are emptied before any work starts, so a name queued while the requests below
    // run stays for the next call instead of being lost or handled twice. Without a shell the
    // queued names are dropped.
    const std::vector<std::string> deleted = std::move(deleted_), changed = std::move(changed_);
    deleted_.clear();
    changed_.clear();
    if (!shell) return 0;
    // Deletions go before changes, and a failure in the first does not stop the second. The first
    // nonzero code is returned: 5 from the deletions and 7 from the changes gives 5.
    int rc = deleted.empty() ? 0 : libraryFilesDeletedRequest(*shell, deleted);
    if (!changed.empty()) {
        const int r = libraryFilesChangedRequest(*shell, changed);
        if (!rc) rc = r;
    }
    return rc;
}

int programLinkRequests::releaseLibraryFile(const std::string& file) { return closeLibraryFiles(file.c_str()); }

int programLinkRequests::libraryListChanged() {
    commandContext* program = programContext();
    openDesigns* shell = program ? program->designShell() : nullptr;
    // The `::` picks the free function. Without it the name would resolve to this member, which
    // takes no arguments.
    const int rc = shell ? ::libraryListChanged(*shell) : 0;
    if (rc) showMessage(rc, "");
    return rc;
}

int programLinkRequests::backAnnotate(const std::string& design, const std::string& tool, const std::string& changes) {
    schematic* top = openDesign(design);
    // The command needs a view to work in, so a design that is open but has no window is refused
    // like one that is not open. With several views the first is used.
    std::vector<designPageView*> views = top ? designViewsOf(top) : std::vector<designPageView*>{};
    schState* st = views.empty() ? nullptr : views.front()->editState();
    if (!st || !st->design) {
        showMessage(msgDesignNotShown, design);
        return msgDesignNotShown;
    }
    // The host is owned here and must outlive the command, which gets it by reference.
    std::unique_ptr<designAnalysisHost> host = makeWindowAnalysisHost(*views.front(), *st->design);
    return backAnnotateCommand(*views.front(), *st, *host, tool, changes, true);
}

bool programLinkRequests::isDesignOpen(const std::string& file) { return openDesign(file) != nullptr; }

// Called once for each picked item. The item count and the windows add up over the calls: picks
// that count 2 and 1 leave selected_ at 3. An empty pin is passed as null.
int programLinkRequests::selectFromLayoutItem(const std::string& design, const std::string& reference,
                                              const std::string& pin, bool netMode) {
    schematic* top = openDesign(design);
    if (!top) return msgDesignNotShown;
    int count = 0;
    const int rc = locateFromLayout(top->root(), reference.c_str(), pin.empty() ? nullptr : pin.c_str(), &count,
                                    &selectionWindows_, netMode ? 1 : 0, *windows_);
    selected_ += count;
    return rc;
}

// Ends a series of selectFromLayoutItem calls. The windows are shown only now, when the selection
// is complete, and the totals must be written before the reset, or the next series would start
// from old counts.
void programLinkRequests::showLayoutSelection(int* items, int* pages) {
    for (void* w : selectionWindows_) windows_->showSelection(w);
    *items = selected_;
    *pages = static_cast<int>(selectionWindows_.size());
    selectionWindows_.clear();
    selected_ = 0;
}

void programLinkRequests::reportSelectionError(int result, const std::string& item) { showMessage(result, item); }
