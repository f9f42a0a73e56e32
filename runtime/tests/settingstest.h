// The fixture of the settings-file and registry tests: the shared sandbox with an install root of
// the test's own ("install" in the sandbox) and the registry's open handles dropped around each test.
#pragma once

#include "platform/base/registry.h"
#include "testsupport/sandbox.h"

#include <string>

class settingsTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        sandbox.useOwnInstallRoot("install");
        plat::regResetHandles();
    }
    void TearDown() override { plat::regResetHandles(); }

    std::string home() const { return sandbox.home(); }
    // The user's copy of a settings file named `name`.
    std::string userCopy(const std::string& name = "Kelbor.ini") const {
        return home() + "/kvosetup/Quaro_Kelbor/16.6.0/" + name;
    }
};
