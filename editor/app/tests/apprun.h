// Application tests that start the editor headless: the program's object, ended and its main
// window destroyed after each test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/app/draftwell.h"
#include "editor/app/tests/apptest.h"
#include "editor/designview/editdesignview.h"
#include "editor/draw/devices/window.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/window/schwnd.h"

class AppRunTest : public AppTest {
protected:
    void TearDown() override {
        stop();
        AppTest::TearDown();
    }
    // Ends the program as its exit does and lets its main window go.
    void stop() {
        if (!app) return;
        app->exitInstance();
        if (CMainFrame* f = app->frame()) {
            if (IsWindow(f->hwnd())) DestroyWindow(f->hwnd());
            delete f;
        }
        app.reset();
    }
    bool start(const std::vector<std::string>& arguments) {
        app = std::make_unique<draftwell>();
        return app->initInstance(arguments, SW_SHOWNORMAL);
    }
    // A mouse message to a window at a point of the page (design) or of the drawing area
    // (symbol), as the desktop sends it there.
    static void sendWindowMouse(ui::View* view, schWnd* w, UINT msg, point at, int keys) {
        const POINT p = pagePixel(w, at);
        SendMessage(view->hwnd(), msg, static_cast<WPARAM>(keys),
                    MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    // The window's pixel of a point of its page, as the window maps it now.
    static POINT pagePixel(schWnd* w, point at) {
        w->device->beginDraw(1, nullptr, nullptr);
        w->device->logicalToDevice(&at);
        w->device->endDraw(1, nullptr);
        return POINT{at.x, at.y};
    }
    // The wire named `name` whose name the window draws: some segment's LABEL with its value shown.
    static copper* wireShowingLabel(page* pg, const char* name) {
        pageItemListIter it(&pg->wires);
        for (schitem* item = it.first(); item; item = it.next()) {
            auto* w = static_cast<copper*>(item);
            const char* label = w->attributes ? w->attributes->getValueById(ATTR_LABEL) : nullptr;
            if (!label || std::string(label) != name) continue;
            for (list2pNode* n = w->segments.head; n; n = n->next) {
                auto* s = static_cast<segment*>(n->data);
                const attribute* a = s->attributes ? s->attributes->findById(ATTR_LABEL) : nullptr;
                if (a && a->valueLayer != 0 && a->value && std::string(a->value) == name) return w;
            }
        }
        return nullptr;
    }
    // A click as the user makes it: the pointer comes first (the first click on a window only
    // activates it).
    static void clickWindow(ui::View* view, schWnd* w, point at) {
        sendWindowMouse(view, w, WM_MOUSEMOVE, at, 0);
        sendWindowMouse(view, w, WM_LBUTTONDOWN, at, MK_LBUTTON);
        sendWindowMouse(view, w, WM_LBUTTONUP, at, 0);
    }
    // The right button ends the running mode of a design's window.
    static void rightClickWindow(ui::View* view, schWnd* w, point at) {
        sendWindowMouse(view, w, WM_RBUTTONDOWN, at, MK_RBUTTON);
        sendWindowMouse(view, w, WM_RBUTTONUP, at, 0);
    }
    // A mouse message to a design window at a page point, as the desktop would send it there.
    static void sendPageMouse(editDesignView* view, UINT msg, point at, int keys) {
        sendWindowMouse(view, view->editing(), msg, at, keys);
    }
    std::unique_ptr<draftwell> app;
};
