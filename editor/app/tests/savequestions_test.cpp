// The save questions of the running editor headless: Exit asks each design's question once, and
// closing one of several windows of a design asks only for that window's page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/tests/apprun.h"
#include "editor/designview/editdesignview.h"
#include "editor/document/schematic.h"
#include "editor/model/page.h"
#include "editor/window/edstate.h"
#include "platform/base/msgloop.h"
#include "platform/ui/msgbox.h"

namespace {

class SaveQuestions : public AppRunTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        design = fixture("designs/a.sch");
        fixture("designs/parts.slb");
        ini = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
    }
    CDraftwellDoc* document() const {
        const auto docs = app->schematicTemplate->documents();
        return docs.empty() ? nullptr : dynamic_cast<CDraftwellDoc*>(docs.front());
    }
    // The boxes shown whose text holds `text`.
    int asked(const std::string& text) const {
        int n = 0;
        for (const ui::ShownBox& b : responder->boxes()) n += b.text.find(text) != std::string::npos;
        return n;
    }
    std::string design, ini;
};

TEST_F(SaveQuestions, ExitAsksOnceForAChangedDesignAndNoEndsTheProgram) {
    ASSERT_TRUE(start({"-i", ini, design}));
    CDraftwellDoc* doc = document();
    ASSERT_TRUE(doc && doc->design);
    doc->design->markNeedsSave();
    const std::string before = sandbox.read("a.sch");
    responder->onMessageBox(IDNO, "Save all changes");
    const HWND frame = app->frame()->hwnd();
    SendMessage(frame, WM_CLOSE, 0, 0);
    plat::pumpPending();
    EXPECT_EQ(1, asked("Save all changes")) << "asked once";
    EXPECT_EQ(1u, responder->boxes().size());
    EXPECT_FALSE(IsWindow(frame)) << "No lets the program end";
    EXPECT_EQ(before, sandbox.read("a.sch")) << "No writes nothing";
}

}  // namespace
