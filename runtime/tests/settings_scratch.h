// A test's own world for the settings file and the registry: every place they reach (registry,
// configuration folder, HOME, install root, temporary folder) lies in one scratch folder, and the
// variables that steer the lookup start unset.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/base/registry.h"
#include "platform/base/system.h"
#include "runtime/tests/scratch_folder.h"

class settingsScratch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        ASSERT_TRUE(plat::putEnv("KELBOR_REGISTRY_ROOT", dir.folder("registry")));
        ASSERT_TRUE(plat::putEnv("XDG_CONFIG_HOME", dir.folder("config")));
        ASSERT_TRUE(plat::putEnv("KELBOR_INSTALL_ROOT", dir.folder("install")));
        ASSERT_TRUE(plat::putEnv("TMPDIR", dir.folder("tmp")));
        ASSERT_TRUE(plat::putEnv("HOME", dir.folder("home")));
        for (const char* name : {"KELBORINIPATH", "HOMEPATH", "HOMEDRIVE", "KLIB", "QUARO_REGISTER_IN_HKLM",
                                 "KVN_QUARO_DISABLE_ADMIN_MODE", "BINROOTDIR", "systemroot", "OAPERUSERTLIBREG"})
            plat::unsetEnv(name);
        plat::regResetHandles();
    }
    void TearDown() override { plat::regResetHandles(); }

    std::string home() const { return dir / "home"; }
    // The user's copy of a settings file named `name`.
    std::string userCopy(const std::string& name = "Kelbor.ini") const {
        return home() + "/kvosetup/Quaro_Kelbor/16.6.0/" + name;
    }

    scratchFolder dir;
};
