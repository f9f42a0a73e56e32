// The on-screen test of a dialog: a program shows it on the real screen (the test script runs the
// tests under Xvfb) at a text scale, checks it (dialogcheck.h) and photographs it; the test asks
// for the program's line with every control whole and clear, and for the picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/process.h"
#include "platform/wx/tests/screenlock.h"
#include "testsupport/sandbox.h"

namespace dialogcheck {

struct Shown {
    const char* scale;
    const char* dialog;
};

inline void PrintTo(const Shown& s, std::ostream* os) { *os << s.dialog << " at " << s.scale; }

// Runs `program` (<folder for the PNGs> <name suffix> <dialog>) for the dialog at the scale; the
// pictures go to `pictures`. Skips without a display.
inline void expectShownWholeAndClear(const testsupport::Sandbox& sandbox, const std::string& program,
                                     const std::string& pictures, const Shown& shown) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    std::filesystem::create_directories(pictures);
    const std::string suffix = std::string("scale") + shown.scale;
    const std::string png = pictures + "/" + shown.dialog + "-" + suffix + ".png";
    std::filesystem::remove(png);
    const std::string out = sandbox.path() + "/shown.txt";
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {"/bin/sh", "-c",        "exec \"$0\" \"$1\" \"$2\" \"$3\" > '" + out + "' 2>&1", program, pictures,
                   suffix,    shown.dialog};
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1", std::string("GDK_DPI_SCALE=") + shown.scale};
    ASSERT_EQ(p.start(o), 0);
    int code = -1;
    ASSERT_TRUE(p.waitForExit(60000, &code));
    const std::string text = testsupport::readFile(out);
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find(std::string("shown ") + shown.dialog + " "), std::string::npos) << text;
    EXPECT_NE(text.find("fits=1 clear=1 png=" + png), std::string::npos) << text;
    std::ifstream picture(png, std::ios::binary);
    char magic[8] = {};
    picture.read(magic, sizeof magic);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), std::string(magic, sizeof magic)) << png;
}

// The test's name of a case: the dialog and the scale, "." and "-" made "_".
inline std::string shownName(const ::testing::TestParamInfo<Shown>& i) {
    std::string name = std::string(i.param.dialog) + "_" + i.param.scale;
    for (char& c : name)
        if (c == '-' || c == '.') c = '_';
    return name;
}

}  // namespace dialogcheck
