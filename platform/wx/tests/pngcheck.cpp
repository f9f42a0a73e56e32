/*
 * Walks the chunks of a PNG, gathers the header fields and the compressed bytes, inflates them in
 * one go with zlib and then undoes the row filters from the top down, since a row may be predicted
 * from the one above it. The rebuilt rows feed the colour count and, on request, the pixel list. A
 * failure returns early with the error text set; ok turns true only after the last row.
 */
#include "platform/wx/tests/pngcheck.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unordered_set>
#include <vector>

namespace pngcheck {

namespace {

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Picks the neighbour (a left, b above, c above left) nearest to a + b - c, ties going to a, then
// b. With 10, 20, 12 the estimate is 18, the distances 8, 2, 6, and the result 20.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

Picture inspect(const std::string& path, bool keepPixels) {
    Picture out;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() < 8 || !std::equal(sig, sig + 8, data.begin())) {
        out.error = "not a PNG file";
        return out;
    }
    std::vector<unsigned char> idat;
    int depth = 0, colourType = -1, interlace = 0;
    // 12 is what a chunk takes besides its body: length, type and checksum, 4 bytes each.
    for (std::size_t at = 8; at + 12 <= data.size();) {
        const std::uint32_t len = be32(&data[at]);
        if (at + 12 + len > data.size()) {
            out.error = "chunk past the end";
            return out;
        }
        const std::string type(reinterpret_cast<const char*>(&data[at + 4]), 4);
        const unsigned char* body = &data[at + 8];
        if (type == "IHDR" && len >= 13) {
            out.width = static_cast<int>(be32(body));
            out.height = static_cast<int>(be32(body + 4));
            depth = body[8];
            colourType = body[9];
            interlace = body[12];
        } else if (type == "IDAT") {
            // The image may be split over several IDAT chunks that form one zlib stream, so they
            // are joined before inflating.
            idat.insert(idat.end(), body, body + len);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + len;
    }
    const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : 0;
    // Without a header chunk depth stays 0 and is refused here too.
    if (depth != 8 || channels == 0 || interlace != 0 || out.width <= 0 || out.height <= 0 || out.width > 20000 ||
        out.height > 20000) {
        out.error = "unsupported PNG layout";
        return out;
    }
    const std::size_t stride = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(channels);
    // Each row has a filter byte before its pixels: 2 x 2 RGB needs (6 + 1) * 2 = 14 bytes.
    std::vector<unsigned char> raw((stride + 1) * static_cast<std::size_t>(out.height));
    uLongf rawLen = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawLen, idat.data(), static_cast<uLong>(idat.size())) != Z_OK || rawLen != raw.size()) {
        out.error = "damaged image data";
        return out;
    }
    // The row above the first counts as zeros.
    std::vector<unsigned char> prev(stride, 0), row(stride);
    std::unordered_set<std::uint32_t> colours;
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* line = &raw[static_cast<std::size_t>(y) * (stride + 1)];
        const int filter = line[0];
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= static_cast<std::size_t>(channels) ? row[i - static_cast<std::size_t>(channels)] : 0;
            const int b = prev[i];
            const int c = i >= static_cast<std::size_t>(channels) ? prev[i - static_cast<std::size_t>(channels)] : 0;
            int v = line[i + 1];
            switch (filter) {
            case 0: break;
            case 1: v += a; break;
            case 2: v += b; break;
            case 3: v += (a + b) / 2; break;
            case 4: v += paeth(a, b, c); break;
            default: out.error = "bad row filter"; return out;
            }
            // The sum wraps modulo 256, as the filters require: 200 + 100 gives 44.
            row[i] = static_cast<unsigned char>(v);
        }
        if (keepPixels) {
            for (std::size_t x = 0; x + 2 < stride; x += static_cast<std::size_t>(channels)) {
                out.pixels.push_back((std::uint32_t{row[x]} << 16) | (std::uint32_t{row[x + 1]} << 8) | row[x + 2]);
            }
        }
        // Alpha is left out, so pixels differing only in it count as one colour.
        for (std::size_t x = 0; x + 2 < stride && colours.size() < 4096; x += static_cast<std::size_t>(channels)) {
            colours.insert((std::uint32_t{row[x]} << 16) | (std::uint32_t{row[x + 1]} << 8) | row[x + 2]);
        }
        prev.swap(row);
    }
    out.distinctColours = colours.size();
    out.ok = true;
    return out;
}

}  // namespace pngcheck
