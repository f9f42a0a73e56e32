#include <gtest/gtest.h>
TEST(Devices, Builds) {}
