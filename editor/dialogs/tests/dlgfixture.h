// The fixture of the dialog tests: the ui layer headless and reset, its failures failing the test,
// a scripted responder for the dialogs and boxes, the dialogs' strings and templates registered.
#pragma once

#include "editor/dialogs/dlgresources.h"
#include "editor/dialogs/tests/sampledlg.h"
#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <memory>

class DialogsTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
        registerDialogResources();
        dlglayout::registerLayout(samplePinLayout());
    }
    void TearDown() override {
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        responder.reset();
        ui::resetForTests();
        SandboxTest::TearDown();
    }

    // Answers OK to `times` boxes saying the text; how many boxes said it.
    void expectBoxes(const std::string& text, int times = 1) {
        for (int i = 0; i < times; ++i) responder->onMessageBox(IDOK, text);
    }
    int boxesSaying(const std::string& text) const {
        int n = 0;
        for (const ui::ShownBox& b : responder->boxes()) n += b.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    std::unique_ptr<ui::ScriptedResponder> responder;
};
