// Writes the suite's icons (platform/ui/icons.h) as PNG files into an icon theme tree, for the
// desktop: <out>/hicolor/<n>x<n>/apps/kelbor-<program>.png for the programs and
// <out>/hicolor/<n>x<n>/mimetypes/application-vnd.kelbor.<type>.png for the suite's file types
// (kelbor-suite-mime.xml). Usage: suiteicons <out folder>. Exit status 1 on any failure.
#include "platform/base/atomicfile.h"
#include "platform/ui/icons.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Draws each icon of two fixed lists, program icons and file type icons, at three sizes and stores
// it as a PNG built by hand on top of zlib. main turns the lists into entries, asks
// ui::suiteIconPixels for the RGBA pixels of an entry, has encodeRgbaPng wrap them in PNG chunks
// and writes the bytes under the theme folder. The first icon that cannot be drawn or written ends
// the run, and files written before it stay.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    // PNG integers are big-endian, so the high byte goes first: 16 becomes 0, 0, 0, 16.
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// The length counts the data alone, while the CRC covers the type and the data. For IHDR that is a
// length of 13 and a CRC over 17 bytes.
void chunk(std::vector<unsigned char>& png, const char* type, const std::vector<unsigned char>& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// An 8-bit RGBA PNG of size x size pixels.
std::vector<unsigned char> encodeRgbaPng(const std::vector<std::uint8_t>& rgba, int size) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(size));
    put32(ihdr, static_cast<std::uint32_t>(size));
    // Bit depth 8, colour type 6 (RGBA), then the standard compression and filter methods and no
    // interlacing.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    std::vector<unsigned char> raw;
    for (int y = 0; y < size; ++y) {
        // Every PNG row starts with its filter type, here 0 for none. A 16-pixel icon thus gives
        // 16 rows of 1 + 64 bytes, 1040 in all.
        raw.push_back(0);
        const auto* row = rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(size) * 4;
        raw.insert(raw.end(), row, row + static_cast<std::size_t>(size) * 4);
    }
    // n goes in as the room available and comes back as the bytes used, so z is cut to it before
    // it becomes a chunk.
    uLongf n = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> z(n);
    if (compress2(z.data(), &n, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
    z.resize(n);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});
    return png;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: suiteicons <out folder>\n");
        return 1;
    }
    const std::filesystem::path out = argv[1];
    struct Entry {
        std::string icon;
        std::string context;
        std::string file;
    };
    std::vector<Entry> entries;
    for (const char* program : {"draftwell", "foliant", "heraldo", "glyphkeep", "liaisor", "markstone"}) {
        entries.push_back({std::string("program-") + program, "apps", std::string("kelbor-") + program});
    }
    const std::pair<const char*, const char*> mime[] = {
        {"schematic", "file-schematic"},
        {"symbol-library", "file-symbol-library"},
        {"package-library", "file-symbol-library"},
        {"circuit", "file-circuit"},
        {"netlist", "file-netlist"},
        {"message-log", "file-log"},
        {"archive", "file-archive"},
    };
    // Two types may share one icon: symbol-library and package-library get the same picture under
    // different file names.
    for (const auto& [type, icon] : mime)
        entries.push_back({icon, "mimetypes", std::string("application-vnd.kelbor.") + type});
    for (int size : {16, 32, 48}) {
        for (const Entry& e : entries) {
            const std::vector<std::uint8_t> rgba = ui::suiteIconPixels(e.icon, size);
            const std::vector<unsigned char> png = encodeRgbaPng(rgba, size);
            if (rgba.empty() || png.empty()) {
                std::fprintf(stderr, "suiteicons: cannot draw %s at %d\n", e.icon.c_str(), size);
                return 1;
            }
            const std::string dims = std::to_string(size) + "x" + std::to_string(size);
            const std::filesystem::path folder = out / "hicolor" / dims / e.context;
            std::error_code ec;
            // An existing folder is no error, so a second run over the same tree works.
            std::filesystem::create_directories(folder, ec);
            const std::string path = (folder / (e.file + ".png")).string();
            if (ec || plat::writeFileAtomic(path, std::string(png.begin(), png.end())) != 0) {
                std::fprintf(stderr, "suiteicons: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    }
    return 0;
}
