/*
 * Keeps the list of parts placed last, places parts by name or definition, and runs the part
 * browser on top of both. A placement goes from placeByName or placePart through place, which
 * stores the name in the window's editing state, to drawPlacePart, which reads it from there,
 * makes the item and hands it to placeNewObject. The list is read from the settings on
 * construction and written back on destruction if it changed. The target window is looked up anew
 * by each operation, through activeState when that is set, else from the current window.
 */
#include "editor/designview/draw/recentparts.h"
#include "editor/commandframe/commandids.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "editor/commandframe/commandcontext.h"
#include "editor/designview/draw/drawcommands.h"
#include "editor/dialogs/questions.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/browser/partbrowserdlg.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/symlib.h"
#include "editor/model/page.h"
#include "editor/model/schitem.h"
#include "editor/window/edstate.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"
#include "platform/ui/resources.h"
#include "runtime/textutil.h"

namespace {

constexpr const char* kSection = "MRP LIST";
constexpr int kNameLimit = 100;
recentParts* gRecent = nullptr;

// Only a current window of kind 0 with an action manager counts; otherwise null, and the callers
// then do nothing or fall back.
schState* currentWindowState() {
    schWnd* w = schWnd::current();
    return w && w->kind == 0 && w->actions() ? w->schematicEditState() : nullptr;
}

schWnd* windowOf(schState* st) { return st ? st->window : nullptr; }

}  // namespace

schState* (*recentParts::activeState)() = nullptr;

recentParts* theRecentParts() { return gRecent; }
void setRecentParts(recentParts* list) { gRecent = list; }

void toggleBrowserForm() { cfg_partBrowserAdvanced.setValue(cfg_partBrowserAdvanced.value ? 0 : 1); }

recentParts::recentParts() {
    // A configured size of zero or less gives 10.
    capacity_ = cfg_MaxMRPListSize.value > 0 ? cfg_MaxMRPListSize.value : 10;
    char key[32] = "PART";
    for (int n = 1; n <= capacity_; ++n) {
        // The suffix is advanced before each read, and write() walks the keys in the same way, so
        // both use the same sequence.
        incrementNumberSuffix(key, sizeof key - 1);
        char value[kNameLimit + 1] = {};
        // A missing or empty key ends the list: what follows a gap is not read.
        if (!theCfgStore.getString(kSection, key, value, sizeof value, 1)) break;
        add(value);
    }
    // add() marks the list as changed, but loading is no change; without this reset the destructor
    // would write every time.
    changed_ = false;
}

recentParts::~recentParts() {
    closeBrowser();
    // An untouched list leaves the settings file as it was.
    if (changed_) write();
}

void recentParts::write() const {
    // The section is removed first, so keys of an earlier, longer list do not stay behind and come
    // back at the next load.
    theCfgStore.deleteSection(kSection, 1);
    char number[16];
    std::snprintf(number, sizeof number, "%d", capacity_);
    theCfgStore.writeString(kSection, "MaxMRPListSize", number, 1);
    char key[32] = "PART";
    for (const std::string& name : names_) {
        incrementNumberSuffix(key, sizeof key - 1);
        theCfgStore.writeString(kSection, key, name.c_str(), 1);
    }
}

// Newest last, without duplicates in any letter case. With room for three, adding "b" to {A, B, C}
// gives {A, C, b}, keeping the new spelling; adding D then drops the oldest and gives {C, b, D}.
// Names are cut to 100 characters, and the name is copied before anything is erased because it may
// point into the list.
int recentParts::add(const char* name) {
    if (!name || !*name) return 1;
    std::string copy(name, strnlen(name, kNameLimit));
    changed_ = true;
    const auto same = [&copy](const std::string& n) { return strcasecmp(n.c_str(), copy.c_str()) == 0; };
    if (auto it = std::find_if(names_.begin(), names_.end(), same); it != names_.end()) names_.erase(it);
    else if (static_cast<int>(names_.size()) >= capacity_) names_.erase(names_.begin());
    names_.push_back(copy);
    if (onChange) onChange();
    return 1;
}

void recentParts::cancelCurrentAction() {
    schState* st = activeState ? activeState() : currentWindowState();
    schWnd* w = windowOf(st);
    if (!w || !w->actions()) return;
    w->actions()->event(2, nullptr);
}

int drawPlacePart(schState* st, int repeat) {
    if (!st || !st->design || !st->pg || !st->partName[0]) return 1;
    libsymdef* def = st->design->findSymbolDef(st->partName);
    if (!def) return 1;
    st->dropPlacement();
    const int type = def->typeLetter();
    // The test for a zero type is needed because strchr also finds the string's terminator, so 0
    // would pass as a known letter.
    if (type == 'e' || !type || !std::strchr("pmindscroghakbvj", type)) {
        errorBox(type == 'e' ? drawmsg::markerSymbol : drawmsg::unknownType, 0);
        st->actionState = 1;
        return 1;
    }
    schitem* item = page::makeItemForSymbol(st->design->nextItemId(), def, st->partName);
    if (!item) return 1;
    placeNewObject(st, item, repeat);
    if (recentParts* recent = theRecentParts()) recent->add(st->partName);
    return 0;
}

// Always returns 1, also when nothing was placed, so the result says nothing about success. `name`
// must not be null.
int recentParts::place(libsymdef* definition, const char* name) {
    schState* st = activeState ? activeState() : currentWindowState();
    if (!st || !definition) return 1;
    // The action under way is ended before the question is asked, so it is gone even if the user
    // answers No.
    cancelCurrentAction();
    // A symbol hidden from the lists is the base of others: placing it is asked about.
    const bool base = (definition->flags & libdef::flagHidden) || (definition->entry && definition->entry->hidden());
    if (base && askYesNoId(recentmsg::basePartQuestion) != answerYes) return 1;
    if (schWnd* w = windowOf(st)) {
        if (auto* manager = dynamic_cast<schAct*>(w->actions())) manager->setPartName(name);
    }
    // The name must be in the state before drawPlacePart runs. The comparison also keeps snprintf
    // from copying the buffer onto itself when `name` is the state's own partName.
    if (std::strcmp(st->partName, name) != 0) std::snprintf(st->partName, sizeof st->partName, "%s", name);
    drawPlacePart(st, 0);
    if (schWnd* w = windowOf(st)) w->setToolCommand(cmd::drawPlacePart);
    else st->toolCommand = cmd::drawPlacePart;
    return 1;
}

namespace {
// The program's libraries are loaded by the first design opened from a file; a new user's first
// design is the untitled one, so whatever looks parts up makes sure they are there.
void ensurePartLibraries() {
    if (commandContext* program = programContext()) program->loadPartLibraries();
}
}  // namespace

int recentParts::placeByName(const char* name) {
    if (!name || !*name) return 1;
    // Must come before the lookup, or a part could be reported as not found only because its
    // library was not loaded yet.
    ensurePartLibraries();
    schState* st = activeState ? activeState() : currentWindowState();
    if (!st || !st->design) return 1;
    libsymdef* def = st->design->findSymbolDef(name);
    if (!def) {
        errorBoxIdAppend(recentmsg::partNotFound, nullptr);
        return 1;
    }
    place(def, name);
    add(name);
    return 1;
}

void recentParts::browse(const char* name, int option) {
    // The browser's two forms are registered by the first browse, as the other dialogs of the
    // program are by their first command.
    if (!ui::findDialog(0, "DLGPBROWBAS")) registerPartBrowserResources(0);
    const bool advanced = cfg_partBrowserAdvanced.value != 0;
    ensurePartLibraries();
    // A browser is made on first use and again when the configured form differs from the one it
    // has. The new one is built while the old one still exists, so its state can be copied over;
    // closeBrowser must run before the move, as it needs the old window.
    if (!browser_ || browser_->advanced() != advanced) {
        auto made = std::make_unique<mgrPBrowse>(*this, advanced, "Place", 1);
        if (browser_) made->browser().copyState(browser_->browser());
        closeBrowser();
        browser_ = std::move(made);
        browserOpen_ = 0;
    }
    if (name && *name) browser_->browser().showPart(name, option != 0);
    // The flag alone is not enough: the window may have been destroyed since, so the handle is
    // checked too.
    if (browserOpen_ && browser_->window && IsWindow(browser_->window)) {
        // Place & Close and Close only hide the modeless browser: it shows again as it was.
        if (!IsWindowVisible(browser_->window)) {
            ShowWindow(browser_->window, SW_SHOW);
            browser_->onActivate();
        }
        browser_->focusItem(idPbName);
        browser_->selectAllText(idPbName);
        return;
    }
    schState* st = activeState ? activeState() : currentWindowState();
    if (schWnd* w = windowOf(st)) w->showStatusId(recentmsg::startingBrowser);
    // Set before the dialog runs, so calls that arrive while it starts already see the browser as
    // open.
    browserOpen_ = 1;
    schWnd* w = windowOf(st);
    browser_->runModalHwnd(w ? w->view : 0);
    // A modeless dialog is made hidden: it shows once it is made.
    if (browser_->window) ShowWindow(browser_->window, SW_SHOW);
    if (w) w->clearStatus();
}

bool recentParts::switchForm() {
    // The setting changes first; browse then finds that the existing browser has the other form
    // and replaces it.
    toggleBrowserForm();
    // The browser asking is still on the stack: the other form replaces it once its command is
    // done, from the message loop.
    SetTimer(0, 0, 0, [](HWND, UINT, UINT_PTR timer, DWORD) {
        // Stopping the timer in its first call makes it run once. The callback can carry no
        // object, so it asks for the process's list, which may be gone by then.
        KillTimer(0, timer);
        if (recentParts* recent = theRecentParts()) recent->browse(nullptr, 0);
    });
    return true;
}

// Destroys only the window. The browser object stays, so its state can still be copied or shown
// again.
void recentParts::closeBrowser() {
    if (browser_ && browserOpen_ && browser_->window) DestroyWindow(browser_->window);
    browserOpen_ = 0;
}

// 0 when the symbol window opened, 1 otherwise; a definition without a library or entry is refused
// before the current action is cancelled.
int recentParts::editSymbol(const libsymdef* definition) {
    if (!definition || !definition->library || !definition->entry) return 1;
    cancelCurrentAction();
    commandContext* program = programContext();
    return program && program->openSymbolWindow(definition->library->fileName(), definition->entry->name) ? 0 : 1;
}

// On 1 the caller owns the list and must delete it, as lookup and browseLibraries do. A window
// with a design supplies that design's libraries; without one the program's symbol libraries are
// used.
int recentParts::makeLibraryList(curlibs** out) {
    if (!out) return 0;
    ensurePartLibraries();
    *out = new curlibs;
    schState* st = activeState ? activeState() : currentWindowState();
    if (st && st->design) st->design->collectSymbolLibraries(**out);
    else theSymbolLibraries().collectInto(**out, false);
    return 1;
}

int recentParts::lookup(const char* name) {
    if (!name) return 0;
    curlibs* list = nullptr;
    if (!makeLibraryList(&list)) return 0;
    const int found = list->findSymbol(name, false, nullptr) ? 1 : 0;
    delete list;
    return found;
}

std::vector<symlib*> recentParts::browseLibraries() {
    std::vector<symlib*> out;
    curlibs* list = nullptr;
    if (!makeLibraryList(&list)) return out;
    for (genericLib* l : list->libraries) {
        // Libraries of other kinds are left out.
        if (auto* s = dynamic_cast<symlib*>(l)) out.push_back(s);
    }
    delete list;
    return out;
}

// Reading clears the flag, so a change is reported to the first caller only.
bool recentParts::librariesChanged() {
    const bool changed = librariesChanged_;
    librariesChanged_ = false;
    return changed;
}

bool recentParts::canPlace() { return (activeState ? activeState() : currentWindowState()) != nullptr; }

// Unlike placeByName, it neither loads the libraries nor reports an unknown part; false tells the
// caller. True means the symbol was found, not that it was placed, since the result of place is
// not looked at.
bool recentParts::placePart(const std::string& name) {
    schState* st = activeState ? activeState() : currentWindowState();
    if (!st || !st->design) return false;
    libsymdef* def = st->design->findSymbolDef(name.c_str());
    if (!def) return false;
    place(def, name.c_str());
    add(name.c_str());
    return true;
}

bool recentParts::ask(int, const std::string& text) { return askYesNoText(text.c_str()) == answerYes; }

void recentParts::messageBox(int, const std::string& text) { errorBox(text.c_str(), 0); }

bool recentParts::confirmLibraryEdit() {
    return confirmLibraryEditing(browser_ && browserOpen_ ? browser_->window : 0);
}

// Always returns true; without a window the text is dropped.
bool recentParts::progress(const std::string& text, int) {
    schState* st = activeState ? activeState() : currentWindowState();
    if (schWnd* w = windowOf(st)) w->showStatusText(text.c_str());
    return true;
}
