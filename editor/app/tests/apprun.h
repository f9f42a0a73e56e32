// Application tests that start the editor headless: the program's object, ended and its main
// window destroyed after each test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/app/draftwell.h"
#include "editor/app/tests/apptest.h"

class AppRunTest : public AppTest {
protected:
    void TearDown() override {
        stop();
        AppTest::TearDown();
    }
    // Ends the program as its exit does and lets its main window go.
    void stop() {
        if (!app) return;
        app->exitInstance();
        if (CMainFrame* f = app->frame()) {
            if (IsWindow(f->hwnd())) DestroyWindow(f->hwnd());
            delete f;
        }
        app.reset();
    }
    bool start(const std::vector<std::string>& arguments) {
        app = std::make_unique<draftwell>();
        return app->initInstance(arguments, SW_SHOWNORMAL);
    }
    std::unique_ptr<draftwell> app;
};
