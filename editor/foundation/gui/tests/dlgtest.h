// Helpers of the window, dialog and box tests, on the message tests' fixture (the shared sandbox,
// the build tree's catalogues, a reset ui layer whose failures fail the test, a scripted
// responder): a responder that also records beeps, and the foundation's resources registered.
#pragma once

#include "editor/foundation/gui/foundation_resources.h"
#include "messages/tests/msgtest.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dlgtest {

using msgtest::readFile;
using msgtest::writeFile;

class RecordingResponder : public ui::ScriptedResponder {
public:
    void beep(UINT type) override { beeps.push_back(type); }
    std::vector<UINT> beeps;
};

class DialogTest : public msgtest::MessagesTest {
protected:
    void SetUp() override {
        workingFolder = plat::currentFolder();
        msgtest::MessagesTest::SetUp();
        MessagesTest::responder.reset();
        auto recording = std::make_unique<RecordingResponder>();
        responder = recording.get();
        MessagesTest::responder = std::move(recording);
        registerFoundationResources();
    }

    void TearDown() override {
        msgtest::MessagesTest::TearDown();
        plat::setCurrentFolder(workingFolder);  // dialogs may have moved it into the test's folder
    }

    // A visible top-level window (the program's main window in most tests).
    HWND makeMainWindow(const char* title = "Main") {
        WNDCLASS existing;
        if (!GetClassInfo(0, "FoundationTestMain", &existing)) {
            WNDCLASS wc;
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "FoundationTestMain";
            RegisterClass(&wc);
        }
        return CreateWindowEx(0, "FoundationTestMain", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0,
                              nullptr);
    }

    // The last box shown.
    const ui::ShownBox& lastBox() const { return responder->boxes().back(); }

    RecordingResponder* responder = nullptr;
    std::string workingFolder;
};

}  // namespace dlgtest
