#include "editor/window/schact.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "editor/document/autosave.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/model/attribute.h"
#include "editor/model/editcommand.h"
#include "editor/model/page.h"
#include "editor/model/pageview.h"
#include "editor/model/zborder.h"
#include "editor/window/rubberband.h"
#include "editor/window/schwnd.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "runtime/bridgeclient.h"
#include "runtime/filequeries.h"

namespace {

std::map<unsigned, actionHandler>& handlers() {
    static std::map<unsigned, actionHandler> h;
    return h;
}

actionHost g_defaultHost;
actionHost* g_host = nullptr;

// The window as the design's auto-save sees it.
class autosaveOnWindow : public designView {
public:
    explicit autosaveOnWindow(schWnd* w) : window_(w) {}
    int isSchematicWindow() override { return window_->kind == 0 ? 1 : 0; }
    void showStatus(const std::string& text) override { window_->showStatusText(text.c_str()); }
    void setWaitCursor(bool on) override {
        cursorMgr* c = cursorMgr::current();
        if (!c) return;
        if (on) {
            saved_ = c->setKind(curWait);
        } else {
            c->setKind(saved_);
        }
    }
    void reportError(int message) override { errorBoxIdAppend(static_cast<unsigned>(message), nullptr); }

private:
    schWnd* window_;
    int saved_ = curArrow;
};

// The mode keys: key, item, the status texts when switched on and off.
struct modeKey {
    int vk;
    cfgbool* item;
    const char* on;
    const char* off;
};

const modeKey modeKeys[] = {
    {VK_F4, &cfg_textStayOnGrid, "Text stay on grid mode is now on.", "Text stay on grid mode is now off."},
    {VK_F5, &cfg_orthogonal, "Orthogonal mode is now on.", "Orthogonal mode is now off."},
    {VK_F6, &cfg_stayOnGrid, "Stay on grid mode is now on.", "Stay on grid mode is now off."},
    {VK_F7, &cfg_autolabel, "Auto label mode is now on.", "Auto label mode is now off."},
    {VK_F8, &cfg_autoRpt, "Auto repeat mode is now on.", "Auto repeat mode is now off."},
    {VK_F9, &cfg_rubberband, "Rubberband mode is now on.", "Rubberband mode is now off."},
};

}  // namespace

void setActionHandler(unsigned action, actionHandler handler) {
    if (handler) {
        handlers()[action] = std::move(handler);
    } else {
        handlers().erase(action);
    }
}

void clearActionHandlers() { handlers().clear(); }

long actionHost::setFileDirty(const char* path, bool dirty) {
    return dirty ? bridgeSetFileFlags(path, 1) : bridgeClearFileFlags(path, 1);
}

actionHost& theActionHost() { return g_host ? *g_host : g_defaultHost; }
void setActionHost(actionHost* host) { g_host = host; }

schAct::schAct(schWnd* w) : st(w), window(w) {}

schAct::~schAct() {
    view_.reset();
    delete keptMark;
    delete rewireScope;
    delete rewireKept;
}

int schAct::runAction(unsigned action, point* at) {
    auto it = handlers().find(action);
    return it != handlers().end() && it->second ? it->second(*this, at) : 0;
}

int schAct::event(int code, point* at) {
    actionHost& host = theActionHost();
    if (!st.pg || host.runMode() == 1 || host.runMode() == 2) return 0;
    schematic* design = st.design;
    schematic* simOf = st.rootDesign ? st.rootDesign : design;
    const bool savingBefore = design && design->needsSave();
    const bool modifiedBefore = (st.pg->state & PAGE_MODIFIED) != 0;
    const int simBefore = simOf ? simOf->simState : 0;
    const transitionRow* row = findTransition(static_cast<unsigned>(st.actionState), static_cast<unsigned>(code));
    if (!row) return 0;
    const int result = runAction(row->action, at);
    // A wire drawn leg by leg joined each leg as it was fixed.
    if (actionEndsStep(row->action) && st.pg) editCommand::commitFlagged(st.pg, editCommand::joins::asPlanned);
    if (result == 0 && row->next != 0) st.actionState = static_cast<int>(row->next);
    const bool marks = (design && design->needsSave() != savingBefore) ||
                       (st.pg && ((st.pg->state & PAGE_MODIFIED) != 0) != modifiedBefore);
    const bool sim = simOf && simOf->simState != simBefore;
    if (marks || sim) {
        updateTitle();
        if (design) host.refreshWindowsOf(design->parent ? design->parent : design);
    }
    syncOtherWindows();
    return 0;
}

// The other windows of the page hear of a change through the page's change notice; the mark is
// only cleared.
void schAct::syncOtherWindows() {
    if (st.pg) st.pg->state &= ~PAGE_CHANGED;
}

int schAct::keyDown(int vk) {
    const int mode = theActionHost().runMode();
    if (mode == 1 || mode == 2) return 0;
    if (vk == VK_ESCAPE) {
        int x = 0, y = 0;
        window->getCursorPos(&x, &y);
        window->rightButtonUp(x, y, 0);
    } else {
        const bool off = GetAsyncKeyState(VK_SHIFT) < 0;
        for (const modeKey& k : modeKeys) {
            if (k.vk != vk) continue;
            const int before = k.item->value;
            k.item->setValue(off ? 0 : 1);
            window->showStatusText(off ? k.off : k.on);
            if (k.item == &cfg_orthogonal && before != k.item->value) {
                if (off) {
                    orthogonalOff();
                } else {
                    orthogonalOn();
                }
            }
        }
    }
    syncOtherWindows();
    return 0;
}

pageView* schAct::viewOf(page* pg) {
    if (!pg) {
        view_.reset();
    } else if (!view_ || view_->shown() != pg || view_->device() != window->device) {
        view_ = std::make_unique<pageView>(pg, window->device);
    }
    return view_.get();
}

int schAct::paint(box* area) {
    // The page is half remade under a drop's progress box: the window is painted again at its end.
    if (st.pg && st.pg == paintsHeldOn) return 0;
    drawenv* dev = window->device;
    box r;
    if (area) {
        r = *area;
    } else {
        point o, s;
        dev->getView(&o, &s, 0);
        r = box{o.x, o.y, o.x + s.x, o.y + s.y};
    }
    if (paintMoveFromBackdrop(r)) return 0;
    dev->eraseBackground(&r);
    if (st.pg) {
        int w = 0, h = 0, letter = 'A', style = 0;
        st.pg->getSheetSize(&w, &h, &letter, nullptr);
        getBorderMetrics(letter, &style, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr);
        if (theLayers().isVisible(LAYER_PAGEBOUNDARY) && style == 1) {
            // Nothing is drawn above or left of the sheet's corner. Items placed past its right or
            // bottom edge are a legal page and draw where they are: cutting the area at the sheet
            // hid them, and left nothing at all to draw in a view wholly past the sheet.
            r.x1 = std::max(r.x1, 0);
            r.y1 = std::max(r.y1, 0);
        }
        dev->setClip(&r);
        if (r.x1 <= r.x2 && r.y1 <= r.y2) viewOf(st.pg)->paint(&r);
    } else {
        dev->setClip(&r);
    }
    drawFeedback(&r);
    return 0;
}

// A large selection is moved as the outline of its extent; the page under it does not change until
// the drop. At a large page's fitted view the outline's edges lie over thousands of items, which a
// step drew again where the outline was and where it is: once a step has been painted, the window's
// pixels of the page are kept, and each later paint copies them back and draws the outline over
// them. Legs the drag stretches are drawn straight on the window: while any is shown nothing is kept
// (they would be in the pixels).
int schAct::movesPaintFromBackdrop = 1;

bool schAct::paintMoveFromBackdrop(const box& area) {
    drawenv* dev = window->device;
    const bool moving =
        drag && drag->outlineMoving && st.actionState == schedit::stMoving && st.pg && st.first.ghostIsOutline();
    if (!moving) {
        dev->dropBackdrop();
        return false;
    }
    if (!movesPaintFromBackdrop || drag->backdrop != 1) return false;
    if (drag->backdropRevision != st.pg->revision() || !dev->paintFromBackdrop(area)) {
        drag->backdrop = -1;
        dev->dropBackdrop();
        return false;
    }
    st.first.paintGhost(dev);
    drag->repaint();
    return true;
}

void schAct::keepMoveBackdrop() {
    selection& s = st.first;
    if (!movesPaintFromBackdrop || !drag || drag->backdrop != 0 || !drag->outlineMoving || !s.ghostIsOutline() ||
        st.actionState != schedit::stMoving || !st.pg || !window || !window->device)
        return;
    grWindow* dev = window->device;
    // Painted up to date, the window shows what a Redraw shows: the page, the pick, and the outline
    // and frame inverted over them. Not with a leg or a dragged text shown.
    const bool legsShown = drag->dirty.right >= drag->dirty.left;
    if (legsShown || s.entries.head || !dev->window || !IsWindowVisible(dev->window)) return;
    RECT pending{};
    if (GetUpdateRect(dev->window, &pending, FALSE)) UpdateWindow(dev->window);
    if (GetUpdateRect(dev->window, &pending, FALSE)) return;
    if (!dev->beginDraw(1, nullptr, nullptr)) return;
    // Inverted once more the outline leaves the page's pixels, which are kept; once more again it
    // stands as it stood.
    s.paintGhost(dev);
    const int kept = dev->keepBackdrop();
    s.paintGhost(dev);
    dev->endDraw(1, nullptr);
    drag->backdrop = kept ? 1 : -1;
    drag->backdropRevision = st.pg->revision();
}

void schAct::updateTitle() {
    schematic* design = st.design;
    if (!design) {
        window->setTitle("Draftworks:<none>:");
        return;
    }
    actionHost& host = theActionHost();
    const std::string path = design->filePath();
    const bool dirty = design->needsSave() || (st.pg && (st.pg->state & PAGE_MODIFIED));
    // The bridge is told with the same title change; a call that fails is tried again at the next
    // one, so the bridge never keeps a design marked saved that is not.
    if (!path.empty() && (bridgeDirty_ != (dirty ? 1 : 0) || bridgePath_ != path)) {
        if (host.setFileDirty(path.c_str(), dirty) != 0) {
            bridgeDirty_ = dirty ? 1 : 0;
            bridgePath_ = path;
        } else {
            bridgeDirty_ = -1;
        }
    }
    std::string fileTitle;
    if (path.empty()) {
        fileTitle = host.documentTitle(window);
    } else {
        fileSpec(path).title(fileTitle, 0, 0, 0, nullptr);
    }
    const int number = host.viewNumber(window);
    const std::string viewText = number > 0 ? ":" + std::to_string(number) : "";
    std::string sim;
    if (design == design->root()) {
        static const char* const texts[] = {"", "(simulating)", "(simulation error)", "(current)", "(stale)"};
        if (design->simState >= 0 && design->simState <= 4) sim = texts[design->simState];
        if (design->simState == simStale) {
            const char* present = window->title();
            if (!present || !std::strstr(present, "(stale)"))
                host.invalidateWindowsOf(design->parent ? design->parent : design);
        }
    }
    const char* instance = design->instanceEdit ? "Instance Editing Only" : "";
    std::string checkpoint;
    if (std::size_t at = path.find("chkpoint."); at != std::string::npos) {
        checkpoint = "(CheckPoint " + path.substr(at + 9, 3) + ")";
    }
    const std::string hier = host.hierarchyPath(window);
    char text[2048];
    std::snprintf(text, sizeof text, "%s%c%s%s  p.%d %s %s %s", hier.c_str(), dirty ? '*' : ' ', fileTitle.c_str(),
                  viewText.c_str(), st.pageNumber, sim.c_str(), instance, checkpoint.c_str());
    window->setTitle(text);
}

int schAct::autoSave() {
    if (!st.design) return 0;
    autosaveOnWindow onWindow(window);
    return autosaveDesignWindow(*st.design, onWindow);
}

void schAct::setPartName(const char* name) {
    // The part to place is the symbol-to-place buffer's.
    if (!name || strcasecmp(name, st.symbolName) == 0) return;
    std::snprintf(st.symbolName, sizeof st.symbolName, "%.199s", name);
    updateTitle();
}
