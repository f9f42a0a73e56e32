// Compiled only for its precompiled header: the test framework's headers, shared by every test
// executable of the build (cmake/suite.cmake).
int main() { return 0; }
