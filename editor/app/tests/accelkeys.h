// The key table a window's menus give, checked against the keys it should hold: the same number
// of keys, and every expected key (flags, key, command) among them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/menu.h"

inline void expectKeysAre(const std::vector<ACCEL>& keys, const std::vector<ACCEL>& expected) {
    auto same = [](const ACCEL& a, const ACCEL& b) { return a.fVirt == b.fVirt && a.key == b.key && a.cmd == b.cmd; };
    ASSERT_EQ(keys.size(), expected.size());
    for (const ACCEL& e : expected) {
        bool found = false;
        for (const ACCEL& k : keys) found = found || same(k, e);
        EXPECT_TRUE(found) << "key " << e.key << " flags " << int(e.fVirt) << " -> " << e.cmd;
    }
}
