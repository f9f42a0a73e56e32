// A second, deliberately plain decoder of the compressed format, kept apart from the library's
// (its own tables, one bit at a time, the whole input in memory), so that the tests check the
// library's streams against an independent reading of the format.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace simpledcl {

class bits {
public:
    explicit bits(const std::string& d) : data(d) {}
    // One bit, least significant bit of each byte first; -1 past the end.
    int one() {
        if (pos / 8 >= data.size()) return -1;
        const int b = (static_cast<unsigned char>(data[pos / 8]) >> (pos % 8)) & 1;
        ++pos;
        return b;
    }
    // n bits as a number, the first bit read being the lowest.
    long number(int n) {
        long v = 0;
        for (int i = 0; i < n; ++i) {
            const int b = one();
            if (b < 0) return -1;
            v |= static_cast<long>(b) << i;
        }
        return v;
    }

private:
    const std::string& data;
    std::size_t pos = 0;
};

// A prefix code given as (code length, symbol count) runs in symbol order; codes are handed out
// shortest first, counting up, and appear in the stream first bit first, each bit inverted.
inline std::map<std::pair<int, int>, int> makeCode(const std::vector<std::pair<int, int>>& runs) {
    std::vector<int> lengths;
    for (auto [len, n] : runs)
        for (int i = 0; i < n; ++i) lengths.push_back(len);
    std::map<std::pair<int, int>, int> code;  // (length, code value) -> symbol
    int next = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int s = 0; s < static_cast<int>(lengths.size()); ++s)
            if (lengths[s] == len) code[{len, next++}] = s;
        next <<= 1;
    }
    return code;
}

inline int readSymbol(bits& in, const std::map<std::pair<int, int>, int>& code) {
    int value = 0;
    for (int len = 1; len <= 16; ++len) {
        const int b = in.one();
        if (b < 0) return -1;
        value = (value << 1) | (b ^ 1);
        auto it = code.find({len, value});
        if (it != code.end()) return it->second;
    }
    return -1;
}

// The expanded bytes, or nothing when the stream is not a valid plain-literal stream.
inline std::optional<std::string> decode(const std::string& stream) {
    static const auto lengthCode = makeCode({{2, 1}, {3, 3}, {4, 3}, {5, 4}, {6, 3}, {7, 2}});
    static const auto distanceCode = makeCode({{2, 1}, {4, 2}, {5, 4}, {6, 15}, {7, 26}, {8, 16}});
    static const int base[16] = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
    static const int extra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    bits in(stream);
    const long literalCoding = in.number(8), dictionary = in.number(8);
    if (literalCoding != 0 || dictionary < 4 || dictionary > 6) return std::nullopt;
    std::string out;
    for (;;) {
        const int flag = in.one();
        if (flag < 0) return std::nullopt;
        if (flag == 0) {
            const long c = in.number(8);
            if (c < 0) return std::nullopt;
            out += static_cast<char>(c);
            continue;
        }
        const int s = readSymbol(in, lengthCode);
        if (s < 0) return std::nullopt;
        const long more = in.number(extra[s]);
        if (more < 0) return std::nullopt;
        const long length = base[s] + more;
        if (length == 519) return out;
        const int d = readSymbol(in, distanceCode);
        const int low = length == 2 ? 2 : static_cast<int>(dictionary);
        const long lowValue = in.number(low);
        if (d < 0 || lowValue < 0) return std::nullopt;
        const long distance = (static_cast<long>(d) << low) + lowValue + 1;
        if (distance > static_cast<long>(out.size())) return std::nullopt;
        for (long k = 0; k < length; ++k) out += out[out.size() - distance];
    }
}

}  // namespace simpledcl
