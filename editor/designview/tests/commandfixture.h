// The command bodies' fixture: the design window on a three-page design (commands/c.sch: page 1
// with three resistors, R3 on the page's top edge, a voltage marker, three ports, a wire and a box;
// page 2 with a resistor and a marker; page 3 with a resistor) and its library (a base resistor, a
// port and a marker symbol among them); beeps and status texts recorded. `CommandFixture` opens it
// on the design window host (no program); the program's tests open it in the program
// (`commandFixtureOf` over their own base).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/designview/edit/editcommands.h"
#include "editor/designview/editdesignview.h"
#include "editor/designview/draw/recentparts.h"
#include "editor/designview/testing/designhost.h"
#include "editor/designview/testing/windowtest.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"
#include "platform/ui/frame.h"
#include "testsupport/sandbox.h"

inline int visible(const pageItemList& list) {
    int n = 0;
    pageItemListIter it(list);
    for (schitem* i = it.first(); i; i = it.next()) ++n;
    return n;
}

inline std::string attributeOf(schitem* item, const char* name) {
    auto* b = dynamic_cast<basepart*>(item);
    attribute* a = b && b->attributes ? b->attributes->findByName(name) : nullptr;
    return a && a->value ? a->value : "";
}

// The fixture over `Base` (a window test): the window's state, the recorded feedback, and what
// a test leaves behind put back. `closeWindows` lets the windows go before the base's own end.
template <class Base>
class commandFixtureOf : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        feedback().beep = [this] { ++beeps; };
        feedback().status = [this](const std::string& s) { statuses.push_back(s); };
    }
    void TearDown() override {
        // Floating copies of an unfinished placement are the test's.
        if (st) {
            for (schitem* i : st->first.takeItems())
                if (!i->stamp && st->pg && !st->pg->findItem(i->itemId)) delete i;
            st->first.clearLists();
        }
        feedback() = commandFeedback{};
        clearClipboardSet();
        cfg_autoRpt.setValue(0);
        cfg_autolabel.setValue(0);
        recentParts::activeState = nullptr;
        closeWindows();
        Base::TearDown();
    }
    virtual void closeWindows() {}
    // The fixture design and its library copied into the sandbox; the design's path.
    std::string copyFixtureDesign() {
        this->fixture("commands/cmd.slb");
        designPath = this->fixture("commands/c.sch");
        return designPath;
    }
    // The settings file the fixture runs with (no auto-save).
    std::string fixtureSettings() { return this->sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"); }
    // The window's state once `shown` shows the design.
    schState* showing(editDesignView* shown) {
        view = shown;
        st = view ? view->editState() : nullptr;
        return st;
    }
    schitem* item(std::uint32_t id) { return st->pg->findItem(id); }
    // The process's recent-part list, placing into this test's window.
    recentParts* recentPartsOnThisWindow() {
        static schState* active = nullptr;
        active = st;
        recentParts::activeState = [] { return active; };
        return theRecentParts();
    }
    page* loaded(int n) {
        page* pg = nullptr;
        st->design->getPage(n, &pg);
        return pg;
    }
    bool saw(const std::string& text) const {
        for (const std::string& s : statuses)
            if (s == text) return true;
        return false;
    }

    std::string designPath;
    editDesignView* view = nullptr;
    schState* st = nullptr;
    int beeps = 0;
    std::vector<std::string> statuses;
};

// The fixture design in a window of the design window host.
class CommandFixture : public commandFixtureOf<WindowTest> {
protected:
    void closeWindows() override {
        st = nullptr;
        view = nullptr;
        host.reset();
    }
    schState* open() {
        copyFixtureDesign();
        host = std::make_unique<designHost>(fixtureSettings());
        return showing(host->open(designPath));
    }
    // The host's main frame: commands go through it to the active window, as from the menus.
    ui::MainFrame* frame() const { return host ? host->frame() : nullptr; }
    std::unique_ptr<designHost> host;
};
