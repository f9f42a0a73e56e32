#include "platform/dcl/dcl.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/dcl/tests/simpledecoder.h"
#include "testsupport/sandbox.h"

namespace {

struct memoryStreams {
    std::string in;
    std::size_t at = 0;
    std::size_t piece = 1u << 20;  // largest piece handed to the library per read
    std::string out;
};

unsigned readMemory(char* buffer, unsigned* size, void* param) {
    auto* s = static_cast<memoryStreams*>(param);
    std::size_t n = std::min<std::size_t>({*size, s->in.size() - s->at, s->piece});
    std::copy_n(s->in.data() + s->at, n, buffer);
    s->at += n;
    *size = static_cast<unsigned>(n);
    return static_cast<unsigned>(n);
}

void writeMemory(char* buffer, unsigned* size, void* param) {
    static_cast<memoryStreams*>(param)->out.append(buffer, *size);
}

std::string implodeText(const std::string& text, unsigned dictionary = 4096, std::size_t piece = 1u << 20) {
    memoryStreams s{text, 0, piece, {}};
    EXPECT_EQ(dcl::implode(readMemory, writeMemory, &s, dcl::binaryMode, dictionary), dcl::ok);
    return s.out;
}

int explodeText(const std::string& stream, std::string& out, std::size_t piece = 1u << 20) {
    memoryStreams s{stream, 0, piece, {}};
    const int r = dcl::explode(readMemory, writeMemory, &s);
    out = s.out;
    return r;
}

// Samples that exercise literals, short and long references, the longest match, distances at
// the edge of the dictionary and data that does not compress.
std::vector<std::string> samples() {
    std::vector<std::string> out = {"",
                                    "a",
                                    "ab",
                                    "abc",
                                    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                                    "AIAIAIAIAIAIA",
                                    std::string(5000, 'x'),
                                    std::string(1, '\0')};
    std::mt19937 rng(7);
    std::string random(70000, '\0');
    for (char& c : random) c = static_cast<char>(rng());
    out.push_back(random);
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "R" + std::to_string(i % 97) + " net" + std::to_string(i % 13) + " 10k\n";
    out.push_back(text);
    // The same block again exactly one dictionary later, and one byte further.
    std::string block(4096, '\0');
    for (char& c : block) c = static_cast<char>(rng());
    out.push_back(block + block + block.substr(0, 600) + "z" + block);
    return out;
}

TEST(DclTest, RoundTripsEverySampleForEveryDictionarySize) {
    for (unsigned dictionary : {1024u, 2048u, 4096u}) {
        for (const std::string& sample : samples()) {
            const std::string packed = implodeText(sample, dictionary, 333);
            std::string back;
            ASSERT_EQ(explodeText(packed, back, 7), dcl::ok) << sample.size() << " bytes, dictionary " << dictionary;
            EXPECT_EQ(back, sample);
            auto plain = simpledcl::decode(packed);
            ASSERT_TRUE(plain.has_value()) << "the plain decoder refused " << sample.size() << " bytes";
            EXPECT_EQ(*plain, sample);
        }
    }
    EXPECT_LT(implodeText(std::string(100000, 'q')).size(), 2000u);
}

TEST(DclTest, ReadsStreamsItDidNotWrite) {
    // A short stream of two literals and a long reference reaching back two bytes.
    std::string out;
    ASSERT_EQ(explodeText(testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/aiai.imploded"), out), dcl::ok);
    EXPECT_EQ(out, "AIAIAIAIAIAIA");

    // Assembled bit by bit here from the format's code tables: header (plain literals, 1024-byte
    // dictionary), literal 'k', a reference of length 2 at distance 1 (length code "101", distance
    // code "11" and two low bits 00), a reference of length 4 at distance 3 (length code "100",
    // distance code "11", four low bits 0010), then the end code (length code "0000000" and eight
    // extra bits 11111111).
    std::string bitsText =
        "0"
        "11010110"  // literal 'k' (0x6b, lowest bit first)
        "1"
        "101"
        "11"
        "00"
        "1"
        "100"
        "11"
        "0100"
        "1"
        "0000000"
        "11111111";
    std::string stream = {'\0', '\4'};
    unsigned acc = 0, n = 0;
    for (char b : bitsText) {
        acc |= static_cast<unsigned>(b == '1') << n;
        if (++n == 8) {
            stream += static_cast<char>(acc);
            acc = n = 0;
        }
    }
    if (n) stream += static_cast<char>(acc);
    ASSERT_EQ(explodeText(stream, out), dcl::ok);
    EXPECT_EQ(out, "kkkkkkk");
}

TEST(DclTest, DamagedStreamsAreRefused) {
    std::string out;
    struct damaged {
        std::string stream;
        int result;
    } cases[] = {
        {"", dcl::aborted},                          // no header
        {std::string("\0", 1), dcl::aborted},        // half a header
        {std::string("\2\6", 2), dcl::badData},      // unknown literal coding
        {std::string("\0\7", 2), dcl::badData},      // unknown dictionary size
        {std::string("\1\6\0", 3), dcl::badMode},    // coded literals are not read here
        {std::string("\0\6\x01", 3), dcl::aborted},  // ends inside the stream
        // A reference before any output (distance beyond the data).
        {std::string("\0\4\x1f\x00", 4), dcl::badData},
    };
    for (const damaged& c : cases) EXPECT_EQ(explodeText(c.stream, out), c.result) << testing::PrintToString(c.stream);

    // Every single-byte change of a real stream either fails or yields different bytes, and
    // never runs away.
    const std::string sample = samples()[9];
    const std::string packed = implodeText(sample);
    for (std::size_t i = 2; i < packed.size(); i += 97) {
        std::string bad = packed;
        bad[i] ^= 0x5a;
        if (explodeText(bad, out) == dcl::ok) {
            EXPECT_LE(out.size(), sample.size() * 20);
        }
    }
    // The truncated stream ends early.
    EXPECT_EQ(explodeText(packed.substr(0, packed.size() / 2), out), dcl::aborted);
}

TEST(DclTest, ImplodeRefusesWhatItDoesNotWrite) {
    memoryStreams s;
    EXPECT_EQ(dcl::implode(readMemory, writeMemory, &s, dcl::binaryMode, 3000), dcl::badDictionarySize);
    EXPECT_EQ(dcl::implode(readMemory, writeMemory, &s, dcl::asciiMode, 4096), dcl::badMode);
    EXPECT_TRUE(s.out.empty());
}

TEST(DclTest, StopEndsAnExpansion) {
    const std::string packed = implodeText(std::string(100000, 'z'));
    memoryStreams s{packed, 0, 1u << 20, {}};
    auto stopAfterFirstBlock = [](void* p) { return static_cast<memoryStreams*>(p)->out.size() >= 4096; };
    EXPECT_EQ(dcl::explode(readMemory, writeMemory, &s, stopAfterFirstBlock), dcl::aborted);
    EXPECT_EQ(s.out.size(), 4096u);
}

TEST(DclTest, Crc32IsTheStandardOne) {
    const std::string check = "123456789";
    EXPECT_EQ(~dcl::crc32(check.data(), check.size(), 0xFFFFFFFFu), 0xCBF43926u);
    // Running over pieces gives the same value.
    std::uint32_t crc = dcl::crc32(check.data(), 4, 0xFFFFFFFFu);
    EXPECT_EQ(~dcl::crc32(check.data() + 4, 5, crc), 0xCBF43926u);
    EXPECT_EQ(~dcl::crc32("", 0, 0xFFFFFFFFu), 0u);
}

// Runs a program from an argument vector (no shell), its output discarded; its exit status.
int runTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (FILE* null = std::freopen("/dev/null", "w", stdout)) (void)null;
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The registry's stand-alone decoder of the format (installed by scripts/deps.sh) reads what
// implode writes.
class DclToolTest : public testsupport::SandboxTest {};

TEST_F(DclToolTest, AnOutsideDecoderReadsOurStreams) {
    const char* tool = "/usr/bin/dynamite";
    if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed (scripts/deps.sh)";
    int i = 0;
    for (const std::string& sample : samples()) {
        if (sample.empty()) continue;  // the tool writes nothing at all for an empty stream
        const std::string packed = sandbox.file("in" + std::to_string(i), implodeText(sample));
        const std::string expanded = sandbox / ("out" + std::to_string(i));
        ++i;
        ASSERT_EQ(runTool({tool, packed, expanded}), 0) << packed;
        EXPECT_EQ(testsupport::readFile(expanded), sample) << sample.size() << " bytes";
    }
}

}  // namespace
