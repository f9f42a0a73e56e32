// The fixture of the editing-window tests: a reset headless window layer whose failures fail the
// test, the editor's configuration and layers at their defaults, a 400 x 300 view window with an
// editing window bound to a page through the browsing action manager, a driven clock for timers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "editor/draw/devices/window.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/window/editview.h"
#include "editor/window/schwnd.h"
#include "editor/window/tests/browseact.h"
#include "platform/base/clock.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "platform/ui/backend.h"
#include "testsupport/sandbox.h"

namespace wintest {

class WindowTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        cfgStore::reset();
        theLayers().load("");
        plat::driveClock(0, 1767225600);
        schWnd::leftDouble = schWnd::rightDouble = schWnd::keyFlags = 0;
        view = makeView();
        win = bind(view, &pg);
    }
    void TearDown() override {
        for (HWND v : {view, otherView}) {
            if (v) attachEditWindow(v, nullptr);
        }
        other.reset();
        win.reset();
        schWnd::setCurrent(nullptr);
        setCurrentDevice(nullptr);
        ui::resetForTests();
        plat::releaseClock();
        cfgStore::reset();
        theLayers().load("");
        SandboxTest::TearDown();
    }
    static HWND makeView(int x = 0, int y = 0) { return createEditView(0, WS_POPUP | WS_VISIBLE, x, y, 400, 300); }
    // An editing window on the view, shown page, units set, scroll bars up to date.
    std::unique_ptr<schWnd> bind(HWND v, page* shown, int kind = 0) {
        auto w = std::make_unique<schWnd>(kind, v, v, nullptr, 0);
        attachEditWindow(v, w.get());
        w->setActions(new browseAct(w.get(), shown));
        w->activate();
        w->setPageUnits(0, 10);
        w->updateScrollBars();
        return w;
    }
    browseAct& acts() { return *static_cast<browseAct*>(win->actions()); }
    void post(UINT msg, int x, int y, int keys = 0) {
        SendMessage(view, msg, static_cast<WPARAM>(keys), MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    // The event codes received, blank-separated.
    std::string codes() {
        std::ostringstream out;
        for (const browseAct::received& e : acts().events) out << (out.tellp() ? " " : "") << e.code;
        return out.str();
    }
    // The page point of a client pixel, as the window converts it.
    point pageOf(int x, int y) {
        point p{x, y};
        win->device->beginDraw(1, nullptr, nullptr);
        win->device->deviceToLogical(&p);
        win->device->endDraw(1, nullptr);
        return p;
    }
    // The visible origin and size in page units.
    void visible(point* origin, point* size = nullptr) {
        win->device->beginDraw(1, nullptr, nullptr);
        win->device->getView(origin, size, 0);
        win->device->endDraw(1, nullptr);
    }

    modeltest::testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    HWND view = 0, otherView = 0;
    std::unique_ptr<schWnd> win, other;
};

}  // namespace wintest
