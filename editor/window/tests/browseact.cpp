/*
 * Answers keys by calling the window's own zoom and scroll routines and logs what it receives for
 * a test to read back. The constructor builds the page view on the window's device. Without a page
 * there is no view, and painting just erases the background.
 */
#include "editor/window/tests/browseact.h"

#include "editor/draw/devices/window.h"
#include "editor/window/schwnd.h"
#include "platform/base/window.h"
#include "platform/ui/controls.h"

browseAct::browseAct(schWnd* w, page* pg) : window(w), st(w) {
    st.pg = pg;
    st.pageNumber = pg ? 1 : 0;
    if (pg) view = std::make_unique<pageView>(pg, w->device);
}

int browseAct::event(int code, point* at) {
    // A null point is stored as a default point with hasPoint false, which tells it from a real
    // one.
    events.push_back({code, at ? *at : point{}, at != nullptr, schWnd::keyFlags});
    return 0;
}

int browseAct::keyDown(int vk) {
    keys.push_back(vk);
    RECT rc{};
    GetClientRect(window->window, &rc);
    switch (vk) {
    case VK_ADD:
    case VK_SUBTRACT: window->zoomAbout(vk == VK_ADD ? 1 : -1, rc.right / 2, rc.bottom / 2); break;
    case VK_LEFT:
    case VK_RIGHT: window->hScroll(vk == VK_LEFT ? SB_LINEUP : SB_LINEDOWN, 0); break;
    case VK_UP:
    case VK_DOWN: window->vScroll(vk == VK_UP ? SB_LINEUP : SB_LINEDOWN, 0); break;
    case VK_BACK:
        if (st.history.restorePrevious(st, window->device)) {
            InvalidateRect(window->window, nullptr, TRUE);
            window->updateScrollBars();
        }
        break;
    default: break;
    }
    return 0;
}

int browseAct::paint(box* area) {
    ++paints;
    drawenv* dev = window->device;
    dev->eraseBackground(area);
    if (view) view->paint(area);
    return 0;
}
