// The fixture of the device tests: the shared sandbox, a reset ui layer whose failures fail the
// test, a scripted responder for boxes and dialogs, and the device messages collected.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/draw/devices/printer.h"
#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"

namespace devtest {

class DeviceTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        dir = sandbox.path();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        responder = std::make_unique<ui::ScriptedResponder>();
    }
    void TearDown() override {
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        responder.reset();
        ui::resetForTests();
    }
    std::string dir;
    std::unique_ptr<ui::ScriptedResponder> responder;
};

}  // namespace devtest
