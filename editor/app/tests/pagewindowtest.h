// Application tests that open one design in the program, headless, and work its window with the
// mouse as the user does: the pointer comes first, then the presses, at page points.
#pragma once

#include <string>

#include "editor/app/tests/apprun.h"
#include "editor/designview/editdesignview.h"
#include "editor/window/edstate.h"

class PageWindowTest : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        settings = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
    }
    // The program started on the settings and the design opened: its window's editing state, or
    // null when the window is not there.
    schState* open(const std::string& design) {
        if (!start({"-i", settings}) || !app->openDocumentFile(design)) return nullptr;
        view = dynamic_cast<editDesignView*>(app->frame()->activeView());
        schState* st = view ? view->editState() : nullptr;
        return st && st->pg && st->window && st->window->device ? st : nullptr;
    }
    void click(point at) {
        sendPageMouse(view, WM_MOUSEMOVE, at, 0);
        sendPageMouse(view, WM_LBUTTONDOWN, at, MK_LBUTTON);
        sendPageMouse(view, WM_LBUTTONUP, at, 0);
    }
    void doubleClick(point at) {
        click(at);
        sendPageMouse(view, WM_LBUTTONDBLCLK, at, MK_LBUTTON);
        sendPageMouse(view, WM_LBUTTONUP, at, 0);
    }
    void rightClick(point at) {
        sendPageMouse(view, WM_RBUTTONDOWN, at, MK_RBUTTON);
        sendPageMouse(view, WM_RBUTTONUP, at, 0);
    }

    std::string settings;
    editDesignView* view = nullptr;
};
