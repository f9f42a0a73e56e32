#include "platform/base/smallcopy.h"

#include <gtest/gtest.h>

#include <string>

// Every length from none to past the two-word copies, at every offset of the source and the target
// within a word: each byte lands once in place, and nothing before or after the copy is written.
TEST(CopySmall, CopiesEveryLengthExactlyIntoPlace) {
    std::string source(64, '\0');
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('A' + i % 26 + (i / 26) * 7);
    for (std::size_t bytes = 0; bytes <= 40; ++bytes) {
        for (std::size_t from = 0; from < 8; ++from) {
            for (std::size_t to = 0; to < 8; ++to) {
                std::string target(64, '.');
                char* end = plat::copySmall(target.data() + to, source.data() + from, bytes);
                EXPECT_EQ(end, target.data() + to + bytes);
                std::string expected(64, '.');
                expected.replace(to, bytes, source, from, bytes);
                EXPECT_EQ(target, expected) << bytes << " bytes from " << from << " to " << to;
            }
        }
    }
}
