// The application tests' base: the window tests' (sandbox, fresh window layer, scripted boxes,
// fixtures of the tests and of the design window).
#pragma once

#include "editor/designview/testing/windowtest.h"

using AppTest = WindowTest;
