// The manager's tests: the sandbox, a fresh window layer and the manager's resources, ui failures
// turned into test failures.
#pragma once

#include "platform/ui/backend.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"
#include "workspace/manager/resources/mgrresources.h"
#include "workspace/manager/settings.h"

#include <gtest/gtest.h>

class ManagerTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        ui::resetForTests();
        ui::setFailureHandler([](const std::string& what) { ADD_FAILURE() << "ui: " << what; });
        mgr::registerManagerResources();
        mgr::settings().reset();
    }
    void TearDown() override { ui::resetForTests(); }
};
