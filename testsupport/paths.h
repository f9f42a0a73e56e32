// Where a test finds the checkout's files and the build's programs. The names a test file uses for
// them (the fixtures folder, the build's bin/ and tests/ folders, the checkout) are definitions of
// its target that call these functions with a path relative to the checkout or to the build folder
// (`suite_test_paths` in cmake/suite.cmake). Only testsupport/paths.cpp is compiled with the absolute
// places, so a test file's compile command and its text are the same in every clone and build
// folder, and the compiler cache gives a new clone's test files the objects another clone made.
//
// Part of the test framework's precompiled header: the definitions reach every test file without an
// include. Nothing here may name those definitions, or the compiler refuses the header to every test
// file that has them.
#pragma once

namespace testsupport {

// `relative` below the checkout the build was configured from ("editor/model/tests/fixtures"), the
// checkout itself for "". The text stays valid as long as the process runs.
const char* sourcePath(const char* relative);
// `relative` below the build folder ("bin", "tests"), the build folder itself for "".
const char* buildPath(const char* relative);

}  // namespace testsupport
