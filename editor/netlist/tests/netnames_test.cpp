/*
 * Runs the net-name helpers over tables of input and expected text. The two legalisers are checked
 * through one shared template, which drives their string form and their in-place buffer form from
 * the same rows. The remaining helpers work on C strings, so their tests also cover null, empty
 * input and tight buffer sizes.
 */
#include "editor/netlist/netnames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct nameCase {
    const char* in;
    const char* out;
};

// Both forms of a legaliser give the expected name.
template <class StringForm, class BufferForm>
void checkLegalizer(const std::vector<nameCase>& cases, StringForm stringForm, BufferForm bufferForm) {
    for (const nameCase& c : cases) {
        EXPECT_EQ(stringForm(std::string(c.in)), c.out) << c.in;
        // Roomy enough for every row's expanded name, so the buffer form must return 0; truncation
        // is tested separately.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s", c.in);
        EXPECT_EQ(bufferForm(buffer, static_cast<int>(sizeof buffer)), 0);
        EXPECT_STREQ(buffer, c.out);
    }
}

TEST(NetNames, LegalizeNameSymbols) {
    // A backslash pair marks an inverted name: the opening one is dropped and the closing one
    // becomes "bar". An unpaired one just disappears.
    checkLegalizer(
        {{"A<=B", "AlteqB"},
         {"\\RESET\\", "RESETbar"},
         {"A\\B\\C", "ABbarC"},
         {"\\open", "open"},
         {"X>Y", "XgtY"},
         {"", ""},
         {"N$1.2", "N$1.2"}},
        [](const std::string& s) { return legalizeNameSymbols(s); },
        [](char* b, int n) { return legalizeNameSymbols(b, n); });
    // Six letters and the terminator need seven bytes, so one letter is lost and the status is 1.
    char small[6] = "<<<";
    EXPECT_EQ(legalizeNameSymbols(small, sizeof small), 1);  // "ltltlt" cut to fit
    EXPECT_STREQ(small, "ltltl");
}

TEST(NetNames, LegalizeEdifName) {
    checkLegalizer(
        {{"N$1.2", "N_1_2"},
         {"A+B", "AplusB"},
         {"D/Q", "DQ"},
         {"A*B-C", "AstarBminusC"},
         {"\\CS\\", "CSbar"},
         {"A<B", "AltB"},
         {"plain", "plain"}},
        [](const std::string& s) { return legalizeEdifName(s); },
        [](char* b, int n) { return legalizeEdifName(b, n); });
}

// A leading dot survives while later dots become '_', hence ".." gives "._".
TEST(NetNames, ReplaceBangAndDot) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{".A.B!", ".A_B_"}, {"A!B", "A_B"}, {"..", "._"}, {"", ""}, {"X", "X"}};
    for (const auto& c : cases) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%s", c.in);
        replaceBangAndDot(buffer);
        EXPECT_STREQ(buffer, c.out) << c.in;
    }
    replaceBangAndDot(nullptr);
}

// The size counts the terminator: 4 holds "D12", 3 only "D1".
TEST(NetNames, StripBrackets) {
    const struct {
        const char* in;
        int size;
        const char* out;
    } cases[] = {{"D[12]", 4, "D12"}, {"D[12]", 3, "D1"}, {"D[12]", 1, ""}, {"A[3:0]", 16, "A3:0"}, {"", 4, ""}};
    for (const auto& c : cases) {
        // Prefilled so that a call that writes nothing fails, even where "" is expected.
        char buffer[16] = "garbage";
        stripBrackets(c.in, buffer, c.size);
        EXPECT_STREQ(buffer, c.out) << c.in << " " << c.size;
    }
}

TEST(NetNames, IllegalCharacters) {
    for (const char* bad :
         {"A!", "#", "a&b", "it's", "f(x)", "a,b", "<", "=", ">", "?", "@", "[", "\\", "]", "^", "`", "~"}) {
        EXPECT_EQ(hasIllegalNameChar(bad), msgIllegalNameChar) << bad;
    }
    for (const char* good : {"", "N$1", "A_B.C", "D-Q+", "x/y*z"}) EXPECT_EQ(hasIllegalNameChar(good), 0) << good;
    EXPECT_EQ(hasIllegalNameChar(nullptr), 0);
}

}  // namespace
