// The data-compression format of the suite's archive members ("implode" / "explode"), with its
// CRC-32. The stream is two header bytes (literal coding: 0 plain bytes, 1 coded; dictionary
// size: 4, 5 or 6 for 1024, 2048 or 4096 bytes) and then a bit stream, least significant bit of
// each byte first, of literals and back-references, closed by an end code and padded to a byte.
//
// Data moves through two caller callbacks, so that neither side needs the whole file in memory:
// `read` fills up to *size bytes and returns (and stores in *size) how many it gave, 0 at the end;
// `write` takes *size bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dcl {

using readFunction = unsigned (*)(char* buffer, unsigned* size, void* param);
using writeFunction = void (*)(char* buffer, unsigned* size, void* param);

// Literal codings.
inline constexpr unsigned binaryMode = 0;  // each literal as its 8 bits
inline constexpr unsigned asciiMode = 1;   // literals through a fixed code table (read: refused)

// Results.
enum result : int {
    ok = 0,
    badDictionarySize = 1,  // implode: not 1024, 2048 or 4096
    badMode = 2,            // implode: not binaryMode; explode: a header naming a coding not read here
    badData = 3,            // explode: the stream is damaged (bad header, distance too far back)
    aborted = 4,            // explode: the input ended before the end code, or the writer asked to stop
};

// Compresses everything `read` gives until it gives 0. Only binaryMode is written.
int implode(readFunction read, writeFunction write, void* param, unsigned mode, unsigned dictionarySize);

// Expands one stream. Stops after the end code; the input the reader gave beyond it is not used.
// `stop`, when given, is asked after each output block and ends the run with `aborted` when true
// (a reader of an archive uses it to refuse a member that grows past its recorded size).
// `unused`, when given, receives how many whole bytes the reader gave after the byte that holds
// the end code (a member with bytes after its stream is damaged).
int explode(readFunction read, writeFunction write, void* param, bool (*stop)(void* param) = nullptr,
            std::size_t* unused = nullptr);

// The running CRC-32 (reflected polynomial 0xEDB88320) over `size` bytes, without pre- or
// post-inversion: start at 0xFFFFFFFF and invert at the end for the standard value.
std::uint32_t crc32(const void* data, std::size_t size, std::uint32_t crc);

}  // namespace dcl
