// The fixture of the symbol-editor tests: the editor's configuration and layers at their defaults,
// a reset headless window layer, a recording device that is the state's device and the measuring
// device, and a small symbol made in code:
//
//   a rectangle (10, 10)-(50, 40), a pin "A" at (0, 20) running right (its line (0, 20)-(10, 20)),
//   a pin "B" at (60, 20) running left, and a shown symbol attribute REFDES "U?" at (30, 60), size 10.
//
// Points given to the actions are window points: symbol point + the drawing origin (20, 20).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/draw/devices/window.h"
#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symstate.h"
#include "editor/window/editview.h"
#include "editor/window/schwnd.h"
#include "platform/base/window.h"
#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

namespace symtest {

// A recording device that also logs the view changes the zoom and pan actions make.
class viewRecorder : public recordingDevice {
public:
    void zoomBy(int percent, point* centre) override {
        calls.push_back("zoomby " + std::to_string(percent) + " " +
                        (centre ? std::to_string(centre->x) + " " + std::to_string(centre->y) : "-"));
    }
    void zoomToArea(box* area) override {
        calls.push_back("zoomto " + std::to_string(area->x1) + " " + std::to_string(area->y1) + " " +
                        std::to_string(area->x2) + " " + std::to_string(area->y2));
    }
};

// The symbol of the header, owned by the caller.
inline std::unique_ptr<libsymdef> makeSymbol(const char* name = "S") {
    auto sym = std::make_unique<libsymdef>(name, nullptr, nullptr);
    sym->body = std::make_shared<symbolBody>();
    sym->body->graphics.push_back(std::make_unique<zrect>(10, 10, 50, 40, LAYER_SYMBOLS));
    auto* a = new pindef("A", 'n', nullptr);
    a->moveTo(point{0, 20});
    sym->body->pins.add(a);
    auto* b = new pindef("B", 'n', nullptr);
    b->direction = 'u';
    b->moveTo(point{60, 20});
    sym->body->pins.add(b);
    attribute* refdes = attribute::attributeByName("REFDES", "U?");
    refdes->anchor = point{30, 60};
    refdes->size = 10;  // a small text: (29, 52)-(41, 62) with the recording device's metrics
    refdes->updateExtent();
    sym->attributes.append(refdes);
    sym->width = 60;
    sym->height = 70;
    return sym;
}

inline gprim* rectOf(libsymdef& sym) { return sym.body->graphics.front().get(); }
inline pindef* pinOf(libsymdef& sym, int i) { return sym.body->pins.pinAt(i); }
inline attribute* refdesOf(libsymdef& sym) { return sym.attributes.at(sym.attributes.head); }

class SymbolTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ui::resetForTests();
        cfgStore::reset();
        theLayers().load("");
        schWnd::keyFlags = 0;
    }
    void TearDown() override {
        schWnd::keyFlags = 0;
        ui::resetForTests();
        cfgStore::reset();
        theLayers().load("");
        SandboxTest::TearDown();
    }
    viewRecorder device;
    currentDeviceScope scope{&device};
};

// A headless symbol window (an editing window of kind 1 and its action manager) whose state draws
// on the recording device; the scripted responder answers boxes, dialogs and file choosers, and a
// failure of the window layer fails the test. A test lets go of its symbols before TearDown.
class SymbolWindowTest : public SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        registerFoundationResources();
        responder = std::make_unique<ui::ScriptedResponder>();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        view = createEditView(0, WS_POPUP | WS_VISIBLE, 0, 0, 400, 300);
        win = std::make_unique<schWnd>(1, view, view, nullptr, 0);
        attachEditWindow(view, win.get());
        act = new symAct(win.get());
        win->setActions(act);
        win->activate();
        st = &act->st;
        st->setDevice(&device);
    }
    void TearDown() override {
        attachEditWindow(view, nullptr);
        win.reset();
        schWnd::setCurrent(nullptr);
        setCurrentDevice(nullptr);
        responder.reset();
        SymbolTest::TearDown();
    }
    // A box whose text holds the part was shown.
    bool boxShown(const std::string& part) const {
        for (const auto& b : responder->boxes())
            if (b.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<ui::ScriptedResponder> responder;
    HWND view = 0;
    std::unique_ptr<schWnd> win;
    symAct* act = nullptr;
    symState* st = nullptr;
};

}  // namespace symtest
