// Options > Display Preferences in the program, headless: OK has the design window painted again,
// so the new layer settings show at once rather than after the next zoom.
#include <gtest/gtest.h>

#include <string>

#include "editor/app/tests/apprun.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/draw/devices/displaydlg.h"
#include "platform/base/window.h"

namespace {

using DisplayRepaint = AppRunTest;

TEST_F(DisplayRepaint, OkPaintsTheDesignWindowAgain) {
    fixture("designs/parts.slb");
    const std::string design = fixture("designs/a.sch");
    ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"), design}));
    auto* view = dynamic_cast<editDesignView*>(app->frame()->activeView());
    ASSERT_NE(view, nullptr);
    const HWND window = view->hwnd();
    auto waitingForPaint = [window] {
        RECT r{};
        return GetUpdateRect(window, &r, FALSE) != 0;
    };
    ValidateRect(window, nullptr);
    ASSERT_FALSE(waitingForPaint());
    responder->onDialog("#106").press(idDisplayOk);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::optionsDisplayPreferences));
    EXPECT_TRUE(waitingForPaint()) << "OK";
}

}  // namespace
