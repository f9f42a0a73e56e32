// The fixture of the document's tests: the sandbox, local time in UTC and a clock set to
// 2026-01-01 00:00:00; the process-wide library managers and open files are let go at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/liblist.h"
#include "platform/base/clock.h"
#include "testsupport/sandbox.h"

namespace doctest {

class documentTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        plat::driveClock(0, 1767225600);
        // Backups of saved designs go into the sandbox, never below the working folder.
        cfg_BACKUP.fromString((sandbox / "backup").c_str());
    }
    void TearDown() override {
        plat::releaseClock();
        cfg_BACKUP.fromString("");
        theSymbolLibraries().clear();
        thePackageLibraries().clear();
        zfilePool::destroyAll();
        SandboxTest::TearDown();
    }
};

}  // namespace doctest
