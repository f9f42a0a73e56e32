// A named wire through Draw > Rewire, headless: the segment picked near its end, one click off
// it, and the rewire ended by Esc or by a double click. The wire keeps its name on the window,
// the legs drawn stay, and after Save and a new run of the program the name shows again.
#include <gtest/gtest.h>

#include <string>

#include "editor/app/tests/pagewindowtest.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/window/edstate.h"

namespace {

constexpr unsigned escapeCommand = 32768;  // the Esc key

class RewireLabel : public PageWindowTest {
protected:
    // Some wire of the page holds a segment from a to b (either way round).
    static bool hasSegment(page* pg, point a, point b) {
        pageItemListIter it(&pg->wires);
        for (schitem* item = it.first(); item; item = it.next()) {
            for (list2pNode* n = static_cast<copper*>(item)->segments.head; n; n = n->next) {
                auto* s = static_cast<segment*>(n->data);
                if ((s->anchor.equals(a) && s->endPoint.equals(b)) || (s->anchor.equals(b) && s->endPoint.equals(a)))
                    return true;
            }
        }
        return false;
    }

    std::string design;
};

// TST is one segment (100,100)-(300,100); MSW runs (100,300)-(300,300), which shows its name, and
// on down to (100,400). Each rewire picks near the right-hand end, clicks 100 below it (a leg
// from the end's old place) and ends.
TEST_F(RewireLabel, ARewiredWireKeepsItsNameAndItsLegs) {
    struct rewireCase {
        const char* what;
        const char* name;
        point pick;
        bool byDoubleClick;
        point finish;  // where the double click ends the rewire
    };
    for (const rewireCase& c : {
             rewireCase{"one segment, ended by Esc", "TST", {290, 100}, false, {}},
             rewireCase{"one segment, ended by a double click", "TST", {290, 100}, true, {400, 200}},
             rewireCase{"the named segment of two, ended by Esc", "MSW", {290, 300}, false, {}},
         }) {
        SCOPED_TRACE(c.what);
        design = fixture("rewire/labelled.sch");
        schState* st = open(design);
        ASSERT_NE(st, nullptr);
        ASSERT_NE(wireShowingLabel(st->pg, c.name), nullptr);
        const point nearEnd{300, c.pick.y}, leg{300, c.pick.y + 100};
        ASSERT_TRUE(app->frame()->routeCommand(cmd::drawRewire));
        click(c.pick);
        click(leg);
        if (c.byDoubleClick) doubleClick(c.finish);
        else ASSERT_TRUE(app->frame()->routeCommand(escapeCommand));
        EXPECT_NE(wireShowingLabel(st->pg, c.name), nullptr) << "the name shows after the rewire";
        EXPECT_TRUE(hasSegment(st->pg, nearEnd, leg)) << "the leg stays";
        app->frame()->routeCommand(ID_FILE_SAVE);
        const std::string saved = sandbox.read("labelled.sch");
        EXPECT_NE(saved.find(std::string("LABEL=") + c.name), std::string::npos) << saved;
        stop();

        st = open(design);
        ASSERT_NE(st, nullptr);
        EXPECT_NE(wireShowingLabel(st->pg, c.name), nullptr) << "the name shows after opening again";
        EXPECT_TRUE(hasSegment(st->pg, nearEnd, leg)) << "the leg is in the file";
        stop();
    }
}

}  // namespace
