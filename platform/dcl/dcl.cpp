/*
 * Compresses and expands byte streams made of literals and back-references with fixed length and
 * distance codes, and computes a table-driven CRC-32. The code lengths are turned into bit
 * patterns and then into 256-entry lookup tables, kept in one shared read-only object. Both
 * directions pull input and push output through the caller's callbacks and hand `param` through to
 * them. implode finds repeats with hash chains in a sliding buffer and emits them through
 * bitWriter; explode takes the same fields in the same order from bitReader and rebuilds the data
 * in a circular window.
 */
#include "platform/dcl/dcl.h"

#include <array>
#include <cstring>
#include <vector>

namespace dcl {
namespace {

// ---- The fixed code tables of the format ----
// A back-reference's length is a code (16 symbols) and extra bits: length = base + extra value.
// Length 519 (the last symbol with all extra bits set) ends the stream.
constexpr unsigned lengthBase[16] = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
constexpr unsigned lengthExtra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
// These lengths, like the distance ones, form a complete prefix code: every 8-bit pattern begins
// with exactly one code, so the decoding tables have no gaps.
constexpr unsigned lengthCodeBits[16] = {2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7};
constexpr unsigned endLength = 519;
// One less than endLength: a real match of 519 would be read as the end of the stream.
constexpr unsigned maxMatch = 518;
// A distance's upper six bits are a code (64 symbols); its low bits follow plain (two bits for a
// length-2 reference, else as many as the dictionary size asks).
constexpr unsigned distanceCodeBits[64] = {2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
                                           7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
                                           7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};

// The codes are canonical (shorter codes first, equal lengths in symbol order), sent from their
// first bit on with every bit inverted. `stream` is the code as it appears in the bit stream read
// least significant bit first.
struct codeWord {
    std::uint32_t stream = 0;
    unsigned bits = 0;
};

// Worked on lengthCodeBits: symbol 0 (2 bits) gets code 00, sent inverted as 1,1, so stream 3. The
// code then steps to 01 and shifts to 010 for the 3-bit symbols 1, 2 and 3; symbol 2 gets 011,
// sent as 1,0,0, so stream 1.
template <std::size_t N>
std::array<codeWord, N> canonicalCodes(const unsigned (&lengths)[N]) {
    std::array<codeWord, N> out{};
    unsigned code = 0;
    for (unsigned len = 1; len <= 8; ++len) {
        for (std::size_t s = 0; s < N; ++s) {
            if (lengths[s] != len) continue;
            std::uint32_t stream = 0;
            for (unsigned i = 0; i < len; ++i) {
                const unsigned bit = (code >> (len - 1 - i)) & 1u;  // i-th bit sent
                stream |= static_cast<std::uint32_t>(bit ^ 1u) << i;
            }
            out[s] = {stream, len};
            ++code;
        }
        code <<= 1;
    }
    return out;
}

// Decoding table over the next eight stream bits: symbol and code length.
struct decodeEntry {
    std::uint8_t symbol = 0, bits = 0;
};

// The bits above a code belong to whatever follows it, so each of their values gets the same
// entry: a 2-bit code fills 64 slots, an 8-bit code one.
template <std::size_t N>
std::array<decodeEntry, 256> decodeTable(const std::array<codeWord, N>& codes) {
    std::array<decodeEntry, 256> table{};
    for (std::size_t s = 0; s < N; ++s)
        for (unsigned rest = 0; rest < (1u << (8 - codes[s].bits)); ++rest)
            table[codes[s].stream | (rest << codes[s].bits)] = {static_cast<std::uint8_t>(s),
                                                                static_cast<std::uint8_t>(codes[s].bits)};
    return table;
}

// Members are initialized in declaration order, so the two code arrays must stay above the
// decoding tables built from them.
struct tables {
    std::array<codeWord, 16> lengthCodes = canonicalCodes(lengthCodeBits);
    std::array<codeWord, 64> distanceCodes = canonicalCodes(distanceCodeBits);
    std::array<decodeEntry, 256> lengthDecode = decodeTable(lengthCodes);
    std::array<decodeEntry, 256> distanceDecode = decodeTable(distanceCodes);
    // Maps a length to its symbol, for the compressor. Symbol 15 covers 264 to 519, hence
    // endLength + 1 entries; 0 and 1 are not valid lengths.
    std::array<std::uint8_t, endLength + 1> lengthSymbol{};
    std::array<std::uint32_t, 256> crc{};
    tables() {
        for (unsigned s = 0; s < 16; ++s)
            for (unsigned v = 0; v < (1u << lengthExtra[s]); ++v)
                if (lengthBase[s] + v <= endLength) lengthSymbol[lengthBase[s] + v] = static_cast<std::uint8_t>(s);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // One step per bit, lowest first, with the reflected CRC-32 polynomial.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            crc[n] = c;
        }
    }
};

// Built on the first call; the language makes that initialization happen once, even with
// concurrent callers.
const tables& fixed() {
    static const tables t;
    return t;
}

constexpr unsigned blockSize = 4096;

// ---- Writing ----
class bitWriter {
public:
    bitWriter(writeFunction w, void* p) : write(w), param(p) { out.reserve(blockSize); }
    // `value` must have no bits set above `bits`, because it is merged without masking. Fewer than
    // eight bits stay in `acc` between calls.
    void put(std::uint32_t value, unsigned bits) {
        acc |= static_cast<std::uint64_t>(value) << count;
        count += bits;
        while (count >= 8) {
            out.push_back(static_cast<char>(acc & 0xFF));
            acc >>= 8;
            count -= 8;
            if (out.size() == blockSize) flush();
        }
    }
    void byte(unsigned b) { put(b & 0xFF, 8); }
    // Zero-fills the last partial byte and writes the rest. Without this call the tail of the
    // stream is lost, as there is no destructor to do it.
    void finish() {
        if (count) put(0, 8 - count);
        flush();
    }

private:
    void flush() {
        if (out.empty()) return;
        unsigned n = static_cast<unsigned>(out.size());
        write(out.data(), &n, param);
        out.clear();
    }
    writeFunction write;
    void* param;
    std::vector<char> out;
    std::uint64_t acc = 0;
    unsigned count = 0;
};

}  // namespace

// Applies no inversion before or after: the register is taken and returned as it is, so a result
// can be passed back in to continue over the next piece. Size 0 returns `crc` unchanged.
std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc) {
    const auto& t = fixed().crc;
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) crc = t[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

int implode(readFunction read, writeFunction write, void* param, unsigned mode, unsigned dictionarySize) {
    unsigned dictBits;
    // Six coded bits plus dictBits low bits span the dictionary exactly: 64 << 4 is 1024 and 64 <<
    // 6 is 4096. Bad arguments return before either callback is used.
    switch (dictionarySize) {
    case 1024: dictBits = 4; break;
    case 2048: dictBits = 5; break;
    case 4096: dictBits = 6; break;
    default: return badDictionarySize;
    }
    if (mode != binaryMode) return badMode;
    const tables& t = fixed();
    bitWriter out(write, param);
    out.byte(mode);
    out.byte(dictBits);

    // The input sits in a linear buffer that slides forward, keeping one dictionary behind the
    // current position; three-byte hash chains find earlier occurrences.
    constexpr std::size_t bufferSize = 1u << 16;
    // chainSize must be a power of two, since it serves as a mask, and larger than the biggest
    // dictionary, so that the link of a position still in reach has not been overwritten. maxTries
    // bounds the search on repetitive input.
    constexpr unsigned hashBits = 14, chainSize = 8192, maxTries = 48;
    std::vector<unsigned char> buf(bufferSize);
    // Chains hold stream offsets, not buffer indexes, so they stay valid when the buffer slides;
    // -1 marks an empty chain.
    std::vector<std::int64_t> head(1u << hashBits, -1);
    std::vector<std::int64_t> prev(chainSize, -1);
    std::int64_t start = 0;  // stream offset of buf[0]
    std::size_t len = 0, pos = 0;
    bool ended = false;

    // Short reads are fine: it asks again until the buffer is full. A count of 0, or one larger
    // than the room offered, ends the input for good.
    auto refill = [&] {
        while (!ended && len < bufferSize) {
            unsigned want = static_cast<unsigned>(bufferSize - len);
            unsigned got = read(reinterpret_cast<char*>(buf.data() + len), &want, param);
            if (got == 0 || got > bufferSize - len) {
                ended = true;
                break;
            }
            len += got;
        }
    };
    // Reads three bytes, so callers first check that `i` has at least that many left.
    auto hashAt = [&](std::size_t i) {
        const std::uint32_t v = buf[i] | (buf[i + 1] << 8) | (buf[i + 2] << 16);
        return (v * 2654435761u) >> (32 - hashBits);
    };
    auto insert = [&](std::size_t i) {
        const std::uint32_t h = hashAt(i);
        const std::int64_t at = start + static_cast<std::int64_t>(i);
        prev[static_cast<std::size_t>(at) & (chainSize - 1)] = head[h];
        head[h] = at;
        return h;
    };

    refill();
    while (pos < len) {
        // Slides while a longest match could still run past the buffered bytes; the 3 extra leave
        // each position inside such a match enough bytes to hash.
        if (!ended && len - pos < maxMatch + 3) {
            // `keep` is the number of bytes dropped from the front. With pos 65100 and a 4096
            // dictionary it is 61004: pos becomes 4096 and start grows by 61004, so start + pos is
            // unchanged.
            const std::size_t keep = pos > dictionarySize ? pos - dictionarySize : 0;
            std::memmove(buf.data(), buf.data() + keep, len - keep);
            start += static_cast<std::int64_t>(keep);
            pos -= keep;
            len -= keep;
            refill();
            if (pos >= len) break;
        }
        unsigned bestLen = 0, bestDist = 0;
        if (len - pos >= 3) {
            const std::int64_t here = start + static_cast<std::int64_t>(pos);
            const std::uint32_t h = hashAt(pos);
            std::int64_t cand = head[h];
            const unsigned limit = static_cast<unsigned>(len - pos < maxMatch ? len - pos : maxMatch);
            // Rejects the -1 marker, offsets already slid out of the buffer and distances the
            // dictionary size cannot express.
            for (unsigned tries = 0; cand >= start && cand < here && here - cand <= dictionarySize && tries < maxTries;
                 ++tries) {
                const unsigned char* a = buf.data() + (cand - start);
                const unsigned char* b = buf.data() + pos;
                unsigned n = 0;
                while (n < limit && a[n] == b[n]) ++n;
                // Candidates come nearest first, so the strict comparison keeps the shortest
                // distance among equal lengths. A match may overlap the current position, as
                // explode copies byte by byte.
                if (n > bestLen) {
                    bestLen = n;
                    bestDist = static_cast<unsigned>(here - cand);
                    if (n == limit) break;
                }
                const std::int64_t next = prev[static_cast<std::size_t>(cand) & (chainSize - 1)];
                // Offsets must fall along a chain; anything else is a stale link.
                if (next >= cand) break;
                cand = next;
            }
            // Has to follow the search: inserted earlier, the position would be its own first
            // candidate and end the loop at once.
            insert(pos);
        }
        // Hash collisions can yield shorter matches, which go out as literals; a length of 2 would
        // also need only two low distance bits, which this branch does not write. Example with
        // dictBits 6, length 20, distance 100: symbol 10 (base 16) with extra 4 in three bits,
        // then d = 99 as distance symbol 1 and low bits 35.
        if (bestLen >= 3) {
            const unsigned sym = t.lengthSymbol[bestLen];
            out.put(1, 1);
            out.put(t.lengthCodes[sym].stream, t.lengthCodes[sym].bits);
            out.put(bestLen - lengthBase[sym], lengthExtra[sym]);
            const unsigned d = bestDist - 1;
            out.put(t.distanceCodes[d >> dictBits].stream, t.distanceCodes[d >> dictBits].bits);
            out.put(d & ((1u << dictBits) - 1), dictBits);
            // Positions inside the match are indexed too, so later data can refer to them; the
            // first was inserted above.
            for (unsigned k = 1; k < bestLen; ++k)
                if (len - (pos + k) >= 3) insert(pos + k);
            pos += bestLen;
        } else {
            out.put(0, 1);
            out.put(buf[pos], 8);
            ++pos;
        }
    }
    // The end code: the last length symbol with all its extra bits set.
    out.put(1, 1);
    // Empty input goes straight here, giving the two header bytes followed by 01 FF.
    out.put(t.lengthCodes[15].stream, t.lengthCodes[15].bits);
    out.put(endLength - lengthBase[15], lengthExtra[15]);
    out.finish();
    return ok;
}

namespace {

class bitReader {
public:
    bitReader(readFunction r, void* p) : read(r), param(p), in(2048) {}
    // Makes at least n bits available; false when the input ends first.
    bool need(unsigned n) {
        // At the end of input the bits already gathered stay usable, and a later call asks the
        // reader again.
        while (count < n) {
            if (at == have) {
                unsigned want = static_cast<unsigned>(in.size());
                unsigned got = read(in.data(), &want, param);
                if (got == 0 || got > in.size()) return false;
                have = got;
                at = 0;
            }
            acc |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at++])) << count;
            count += 8;
        }
        return true;
    }
    // Up to eight bits for a table lookup (fewer near the end, then zero-filled).
    unsigned peek8() {
        // The result is ignored on purpose: the last code may be shorter than eight bits. decode
        // checks the code's length against available().
        need(8);
        return static_cast<unsigned>(acc & 0xFF);
    }
    unsigned available() const { return count; }
    // Whole bytes taken from the reader and not yet used (the bits left of the current byte are
    // its padding).
    std::size_t unusedBytes() const { return count / 8 + (have - at); }
    void drop(unsigned n) {
        acc >>= n;
        count -= n;
    }
    // n may be 0, which yields 0 and succeeds; symbols without extra bits rely on that.
    bool bits(unsigned n, unsigned& value) {
        if (!need(n)) return false;
        value = static_cast<unsigned>(acc & ((1u << n) - 1));
        drop(n);
        return true;
    }

private:
    readFunction read;
    void* param;
    std::vector<char> in;
    std::size_t at = 0, have = 0;
    std::uint64_t acc = 0;
    unsigned count = 0;
};

}  // namespace

// Returns `aborted` both when the input ends early and when `stop` asks to end; output already
// written is not taken back.
int explode(readFunction read, writeFunction write, void* param, bool (*stop)(void* param), std::size_t* unused) {
    if (unused) *unused = 0;
    const tables& t = fixed();
    bitReader in(read, param);
    unsigned mode = 0, dictBits = 0;
    if (!in.bits(8, mode) || !in.bits(8, dictBits)) return aborted;
    if (mode > asciiMode) return badData;
    if (mode != binaryMode) return badMode;
    if (dictBits < 4 || dictBits > 6) return badData;

    // Output goes through a circular window of the largest dictionary, written out whenever it
    // is full, so a back-reference always finds its bytes.
    constexpr std::size_t window = 4096;
    std::vector<char> win(window);
    std::uint64_t produced = 0, flushed = 0;
    // Before the final call it runs only when 4096 bytes are pending, so pending data starts at
    // win[0]. `stop` is asked after each write, including the last; with nothing pending neither
    // callback is called.
    auto flush = [&]() -> bool {
        unsigned n = static_cast<unsigned>(produced - flushed);
        if (n == 0) return true;
        write(win.data(), &n, param);
        flushed = produced;
        return !(stop && stop(param));
    };
    auto emit = [&](char c) -> bool {
        // A full window is written only when another byte arrives, just before its first slot is
        // overwritten.
        if (produced - flushed == window && !flush()) return false;
        win[produced % window] = c;
        ++produced;
        return true;
    };
    auto decode = [&](const std::array<decodeEntry, 256>& table, unsigned& symbol) {
        const decodeEntry e = table[in.peek8()];
        if (e.bits == 0 || e.bits > in.available()) return false;
        in.drop(e.bits);
        symbol = e.symbol;
        return true;
    };

    for (;;) {
        unsigned flag = 0;
        if (!in.bits(1, flag)) return aborted;
        if (!flag) {
            unsigned literal = 0;
            if (!in.bits(8, literal)) return aborted;
            if (!emit(static_cast<char>(literal))) return aborted;
            continue;
        }
        unsigned sym = 0, extra = 0;
        if (!decode(t.lengthDecode, sym)) return aborted;
        if (!in.bits(lengthExtra[sym], extra)) return aborted;
        const unsigned length = lengthBase[sym] + extra;
        if (length == endLength) {
            // Counts input fetched beyond the end code, so the caller can carry on with data that
            // follows. On every other outcome it stays 0.
            if (unused) *unused = in.unusedBytes();
            break;
        }
        const unsigned lowBits = length == 2 ? 2 : dictBits;
        unsigned high = 0, low = 0;
        if (!decode(t.distanceDecode, high)) return aborted;
        if (!in.bits(lowBits, low)) return aborted;
        // Reverses implode's split: high 1 and low 35 with six low bits give 64 + 35 + 1 = 100.
        // The maximum is 4096, exactly the window; for length 2 it is 256.
        const std::uint64_t distance = (static_cast<std::uint64_t>(high) << lowBits) + low + 1;
        // Refuses a reference to before the first output byte, where the window holds no data yet.
        if (distance > produced) return badData;
        // `produced` grows with each emit, so the source moves along and may run into bytes just
        // written: distance 1 with length 5 repeats the last byte five times.
        for (unsigned k = 0; k < length; ++k)
            if (!emit(win[(produced - distance) % window])) return aborted;
    }
    return flush() ? ok : aborted;
}

}  // namespace dcl
