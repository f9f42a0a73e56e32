// The fixture of the wizard tests: the ui layer headless and reset, its failures failing the test,
// a scripted responder for the pages and boxes, the dialogs' and wizards' resources registered, and
// the shared page position back at its start.
#pragma once

#include "editor/dialogs/dlgresources.h"
#include "editor/symbols/wizards/wizresources.h"
#include "editor/symbols/wizards/wizmgr.h"
#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class WizardTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
        registerDialogResources();
        registerSymbolWizardResources();
        sharedWizPagePosition() = wizPagePosition{};
    }
    void TearDown() override {
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        responder.reset();
        ui::resetForTests();
        SandboxTest::TearDown();
    }
    int boxesSaying(const std::string& text) const {
        int n = 0;
        for (const ui::ShownBox& b : responder->boxes()) n += b.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    std::unique_ptr<ui::ScriptedResponder> responder;
};
