// What the checkpoint dialogs' tests start from: a workspace "ws" holding the design amp.sch and
// its netlist, the fake editor cleared, the ui reset with a failure on any fault it reports, and a
// scripted responder that must have shown all it was told to answer by the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"
#include "workspace/checkpoint/checkpointdialog.h"
#include "workspace/checkpoint/markstone.h"
#include "workspace/checkpoint/tests/fakeeditor.h"

namespace fakeeditor {

class DialogTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        editor() = Editor{};
        // A dialog of an earlier test leaves the library context loaded, which would end any
        // wait for it at once.
        markstone::CCheckPointDialog::forgetLibrariesLoaded();
        design = sandbox.file("ws/amp.sch", "*version 9.1\namp\n");
        sandbox.file("ws/amp.cir", "R1 1 2 10k\n");
        responder = std::make_unique<ui::ScriptedResponder>();
    }
    void TearDown() override {
        if (responder) {
            for (const auto& u : responder->unused()) ADD_FAILURE() << "not shown: " << u;
        }
        responder.reset();
        ui::resetForTests();
    }

    // The checkpoint dialog on the design, as the editor runs it.
    void run() {
        CheckPointDialog dialog(design.c_str(), &callback);
        dialog.DoModal();
    }

    std::string design;
    std::unique_ptr<ui::ScriptedResponder> responder;
};

}  // namespace fakeeditor
