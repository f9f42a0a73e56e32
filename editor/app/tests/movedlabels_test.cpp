// A wire's label through a move that stretches or carries the wire, headless: the part dragged
// with the mouse, the design saved and opened again by a new run of the program.
#include <gtest/gtest.h>

#include <string>

#include "editor/app/tests/apprun.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/window/edstate.h"

namespace {

class MovedLabels : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        fixture("designs/parts.slb");
        settings = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
    }
    schState* open() {
        if (!start({"-i", settings}) || !app->openDocumentFile(design)) return nullptr;
        view = dynamic_cast<editDesignView*>(app->frame()->activeView());
        schState* st = view ? view->editState() : nullptr;
        return st && st->pg && st->window && st->window->device ? st : nullptr;
    }
    void command(UINT id) { app->frame()->routeCommand(id); }
    void drag(point from, point to) {
        sendPageMouse(view, WM_LBUTTONDOWN, from, MK_LBUTTON);
        for (int i = 1; i <= 4; ++i)
            sendPageMouse(view, WM_MOUSEMOVE, point{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4},
                          MK_LBUTTON);
        sendPageMouse(view, WM_LBUTTONUP, to, 0);
    }

    std::string design, settings;
    editDesignView* view = nullptr;
};

// R1's pin 1 ends the wire "IN" and its pin 2 starts the wire that runs on to R2: a drag of R1
// alone stretches both, a drag of everything carries them. Either way "IN" and "OUT" show on the
// window after the drop and again once the design is saved and opened by a new run.
TEST_F(MovedLabels, AMoveThatStretchesOrCarriesALabelledWireKeepsItsLabelShown) {
    struct moveCase {
        const char* what;
        const char* file;
        bool everything;
    };
    // In segmentlabel.sch the wire's own copy of "IN" is hidden and its segment shows the label.
    for (const moveCase& c :
         {moveCase{"R1 alone", "designs/a.sch", false}, moveCase{"everything", "designs/a.sch", true},
          moveCase{"R1 alone, the label on a segment", "moves/segmentlabel.sch", false}}) {
        SCOPED_TRACE(c.what);
        design = fixture(c.file);
        schState* st = open();
        ASSERT_NE(st, nullptr);
        command(cmd::viewFit);
        // A click on the empty page first: the window takes the clicks that follow.
        sendPageMouse(view, WM_LBUTTONDOWN, point{700, 500}, MK_LBUTTON);
        sendPageMouse(view, WM_LBUTTONUP, point{700, 500}, 0);
        ASSERT_NE(wireShowingLabel(st->pg, "IN"), nullptr);
        ASSERT_NE(wireShowingLabel(st->pg, "OUT"), nullptr);
        const point r1{220, 200};
        if (c.everything) {
            command(57642);  // Edit > Select All
        } else {
            sendPageMouse(view, WM_LBUTTONDOWN, r1, MK_LBUTTON);
            sendPageMouse(view, WM_LBUTTONUP, r1, 0);
        }
        const int stamp = st->pg->currentStamp;
        drag(r1, point{r1.x + 40, r1.y + 40});
        ASSERT_EQ(stamp + 1, st->pg->currentStamp) << "moved";
        EXPECT_NE(wireShowingLabel(st->pg, "IN"), nullptr) << "after the drop";
        EXPECT_NE(wireShowingLabel(st->pg, "OUT"), nullptr) << "after the drop";
        command(ID_FILE_SAVE);
        stop();

        st = open();
        ASSERT_NE(st, nullptr);
        EXPECT_NE(wireShowingLabel(st->pg, "IN"), nullptr) << "opened again";
        EXPECT_NE(wireShowingLabel(st->pg, "OUT"), nullptr) << "opened again";
        stop();
    }
}

}  // namespace
