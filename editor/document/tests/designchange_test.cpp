// The design's door for changes to its own records: the mark is set at the top design and the
// change notice reaches the receiver the program installs.
#include <gtest/gtest.h>

#include <vector>

#include "editor/document/designchange.h"
#include "editor/document/schematic.h"
#include "editor/document/tests/documenttest.h"
#include "platform/base/clock.h"

namespace {

std::vector<schematic*> heard;
void listen(schematic& design) { heard.push_back(&design); }

class DesignDoor : public doctest::documentTest {
protected:
    void SetUp() override {
        documentTest::SetUp();
        heard.clear();
        previous_ = setDesignChangeReceiver(listen);
    }
    void TearDown() override {
        setDesignChangeReceiver(previous_);
        documentTest::TearDown();
    }

private:
    designChangeReceiver previous_ = nullptr;
};

TEST_F(DesignDoor, MarksTheTopDesignAndSendsTheNotice) {
    plat::driveClock(0, 1000);
    schematic root;
    schematic child(new attrList, &root);
    root.modified = 0;
    plat::advanceClock(3000);
    designChanged(child);
    EXPECT_EQ(1, root.modified);
    EXPECT_EQ(1003, root.changeTime);
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(&child, heard[0]);
}

// A target record written outside any page step goes through the door: the design is marked and
// its windows hear of it, so the title shows the mark.
TEST_F(DesignDoor, ATargetRecordWrittenMarksTheDesignAndNotifies) {
    schematic root;
    root.modified = 0;
    root.setTargetByName("1;5:", "VALUE", "2k");
    EXPECT_EQ(1, root.modified);
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(&root, heard[0]);
}

TEST_F(DesignDoor, WithoutAReceiverTheDesignIsStillMarked) {
    setDesignChangeReceiver(nullptr);
    schematic root;
    root.modified = 0;
    designChanged(root);
    EXPECT_EQ(1, root.modified);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
