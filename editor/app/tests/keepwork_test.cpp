// Work kept through the window's commands: a failed save says why in its box, and every file
// message a design or page can give has its text.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "editor/app/tests/commandfixture.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/model/page.h"
#include "platform/ui/frame.h"

namespace {

class KeepWork : public ProgramCommandFixture {
protected:
    void SetUp() override {
        ProgramCommandFixture::SetUp();
        cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
    }
};

// Every message a design's or page's file work ends in shows its text in the box.
TEST_F(KeepWork, EveryFileMessageHasItsText) {
    ASSERT_TRUE(open());
    for (unsigned id : {2801u, 2803u, 2804u, 2808u, 2809u, 2810u, 2811u, 2820u, 2821u, 2829u, 2839u, 2851u, 2869u,
                        2899u, 2944u, 2945u}) {
        char text[512] = {};
        loadResString(id, text, sizeof text);
        EXPECT_STRNE("", text) << id;
    }
}

// A save over a file the user may not write says so, naming the file.
TEST_F(KeepWork, ASaveOverAReadOnlyFileSaysWhy) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes a read-only file";
    ASSERT_TRUE(open());
    st->pg->markModified(1);
    ASSERT_EQ(0, ::chmod(designPath.c_str(), 0444));
    responder->onMessageBox(IDOK, "Cannot open file for writing");
    app->frame()->routeCommand(57603);
    ::chmod(designPath.c_str(), 0644);
    ASSERT_FALSE(responder->boxes().empty());
    EXPECT_NE(std::string::npos, responder->boxes().back().text.find(designPath)) << responder->boxes().back().text;
}

}  // namespace
