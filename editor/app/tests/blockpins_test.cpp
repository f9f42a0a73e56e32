// A block's pins as the user adds and deletes them, headless: a wire drawn to end on the block's
// outline gives the block a pin there, which the wire joins; the pin picked and deleted goes. Both
// survive Save and a new run of the program. A page whose block record is broken says so in the
// design's list of messages, in words.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/app/tests/pagewindowtest.h"
#include "editor/commandframe/commandids.h"
#include "editor/commandframe/designmessages.h"
#include "editor/designview/editdesignview.h"
#include "editor/model/blocksym.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"

namespace {

class BlockPins : public PageWindowTest {
protected:
    void SetUp() override {
        PageWindowTest::SetUp();
        fixture("hier/hrc.slb");
        fixture("hier/hbsub.sch");
    }
    static block* theBlock(page* pg) {
        pageItemListIter it(&pg->parts);
        for (schitem* item = it.first(); item; item = it.next())
            if (item->isBlock() && !(item->flags & ITEM_TRANSIENT)) return static_cast<block*>(item);
        return nullptr;
    }
    // The block's pin names, in its symbol's order.
    static std::vector<std::string> pinNames(block* b) {
        std::vector<std::string> names;
        const blockSymbol* s = b ? b->privateSymbol() : nullptr;
        for (int i = 0; s && i < s->pins.count(); ++i) names.emplace_back(s->pins.pinAt(i)->getName());
        return names;
    }
};

// HB1 spans (300,300)-(400,340) with pins A (left) and B (right). A wire from (350,400) up to the
// middle of its bottom edge adds P3 there; P3 picked and deleted leaves A and B.
TEST_F(BlockPins, AWireEndingOnTheOutlineAddsAPinAndAPickedPinIsDeleted) {
    const std::string design = fixture("hier/hbtop.sch");
    schState* st = open(design);
    ASSERT_NE(st, nullptr);
    ASSERT_EQ(pinNames(theBlock(st->pg)), (std::vector<std::string>{"A", "B"}));
    const point edge{350, 340};
    ASSERT_TRUE(app->frame()->routeCommand(cmd::drawWire));
    click(point{350, 400});
    sendPageMouse(view, WM_MOUSEMOVE, point{350, 370}, 0);
    click(edge);
    rightClick(edge);
    block* b = theBlock(st->pg);
    ASSERT_EQ(pinNames(b), (std::vector<std::string>{"A", "B", "P3"}));
    int index = -1;
    ASSERT_NE(b->findPinAtPoint(edge, &index), nullptr) << "the pin stands where the wire ends";
    EXPECT_EQ(3, b->pinJunctions.count()) << "the wire joins the new pin";
    app->frame()->routeCommand(ID_FILE_SAVE);
    stop();

    st = open(design);
    ASSERT_NE(st, nullptr);
    ASSERT_EQ(pinNames(theBlock(st->pg)), (std::vector<std::string>{"A", "B", "P3"})) << sandbox.read("hbtop.sch");
    click(edge);
    ASSERT_EQ(0, st->first.entries.last) << "the pin is picked";
    ASSERT_TRUE(app->frame()->routeCommand(cmd::editDelete));
    EXPECT_EQ(pinNames(theBlock(st->pg)), (std::vector<std::string>{"A", "B"}));
    app->frame()->routeCommand(ID_FILE_SAVE);
    stop();

    st = open(design);
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(pinNames(theBlock(st->pg)), (std::vector<std::string>{"A", "B"}));
}

// A block whose symbol is not followed by its end line.
TEST_F(BlockPins, ABrokenBlockRecordIsListedInWords) {
    std::string text = testsupport::readFile(fixture("hier/hbtop.sch"));
    const std::size_t end = text.find("*end blocksym");
    ASSERT_NE(end, std::string::npos);
    text.replace(end, 13, "*endx");
    const std::string design = sandbox.file("broken.sch", text);
    responder->onMessageBox(IDOK);
    start({"-i", settings});
    app->openDocumentFile(design);
    const std::vector<std::string> listed = designmessages::lines(app->currentDesign());
    std::string all;
    for (const std::string& l : listed) all += l + "\n";
    EXPECT_NE(all.find("Invalid block format"), std::string::npos) << all;
}

}  // namespace
