// The command bodies' fixture: the editor started headless on a three-page design
// (commands/c.sch: page 1 with three resistors, R3 on the page's top edge, a voltage marker, three
// ports, a wire and a box; page 2 with a resistor and a marker; page 3 with a resistor) and its
// library (a base resistor, a port and a marker symbol among them); beeps and status texts
// recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "editor/designview/editcommands.h"
#include "editor/designview/editdesignview.h"
#include "editor/designview/recentparts.h"
#include "editor/app/tests/apprun.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"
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

class CommandFixture : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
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
        AppRunTest::TearDown();
    }
    schState* open() {
        fixture("commands/cmd.slb");
        designPath = fixture("commands/c.sch");
        if (!start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n")})) return nullptr;
        if (!app->openDocumentFile(designPath)) return nullptr;
        view = dynamic_cast<editDesignView*>(app->frame()->activeView());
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
