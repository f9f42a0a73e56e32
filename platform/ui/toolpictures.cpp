// Pictures of toolbar buttons drawn by the suite: each is 16 x 15 pixels, written as rows of
// letters, one colour each ('.' is the strip's background).
#include "platform/ui/bars.h"
#include "platform/ui/icons.h"

#include <map>

namespace ui {

namespace {

// Builds the picture strip of a toolbar as 0xRRGGBB pixels, one slot of 16 x 15 per name asked
// for. toolBarStrip() looks each name up in the letter pictures of kPictures and turns their
// letters into colours through colourOf(). A name not found there is tried as a suite icon, whose
// RGBA pixels are cut to fit. A name that neither source can draw keeps its slot in the background
// colour, so the pictures after it stay at their index.
struct Picture {
    const char* name;
    // Rows run from top to bottom. Each must hold 16 letters and all 15 must be given, because
    // toolBarStrip() reads rows[y][x] without checking: a missing row would be a null pointer, a
    // shorter one would be read past its end.
    const char* rows[15];
};

// The names are the keys that toolBarStrip() compares exactly, case included. A name listed here
// hides a suite icon of the same name, and if a name stood here twice the later entry would be
// used.
const Picture kPictures[] = {
    {"folder-new",
     {"...........r....", "........r..r..r.", "..kkkkk..r.r.r..", ".kyyyyyk..rrr...", ".kkkkkkkkrrrrrr.",
      ".kyyyyyyyyrrryk.", ".kyyyyyyyr.r.rk.", ".kyyyyyyyyyryyk.", ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.",
      ".kyyyyyyyyyyyyk.", ".kyyyyyyyyyyyyk.", ".kkkkkkkkkkkkkk.", "................", "................"}},
    {"folder-open",
     {"................", "................", "..kkkk..........", ".kyyyyk.........", ".kyyyyykkkkkkk..",
      ".kyyyyyyyyyyyk..", ".kyykkkkkkkkkkkk", ".kykYYYYYYYYYYk.", ".kykYYYYYYYYYk..", ".kkYYYYYYYYYYk..",
      ".kkYYYYYYYYYk...", ".kYYYYYYYYYYk...", ".kkkkkkkkkkk....", "................", "................"}},
    {"cut",
     {"................", "...k.......k....", "...k.......k....", "....k.....k.....", "....k.....k.....",
      ".....k...k......", "......k.k.......", ".......k........", "......b.b.......", "....bbb.bbb.....",
      "...b..b.b..b....", "...b..b.b..b....", "...b..b.b..b....", "....bb...bb.....", "................"}},
    {"copy",
     {"................", ".kkkkkk.........", ".kwwwwkk........", ".kwkkwkwk.......", ".kwwwwkkkkkk....",
      ".kwkkkkwwwwkk...", ".kwwwkwkkwwkwk..", ".kwkkkwwwwwkkkk.", ".kwwwkwkkkkwwwk.", ".kkkkkwwwwwwwwk.",
      ".....kwkkkkkkwk.", ".....kwwwwwwwwk.", ".....kwkkkkkkwk.", ".....kwwwwwwwwk.", ".....kkkkkkkkkk."}},
    {"paste",
     {"................", ".....kkkkkk.....", "..oookggggkooo..", "..ookkkkkkkkoo..", "..oooooooooooo..",
      "..ooooookkkkkkkk", "..ooooookwwwwwwk", "..ooooookwkkkkwk", "..ooooookwwwwwwk", "..ooooookwkkkkwk",
      "..ooooookwwwwwwk", "..ooooookwkkkwwk", "..ooooookwwwwwwk", "...kkkkkkkkkkkkk", "................"}},
    {"print",
     {"................", "....kkkkkkkk....", "....kwwwwwwk....", "....kwkkkkwk....", "....kwwwwwwk....",
      ".kkkkkkkkkkkkkk.", "kggggggggggggggk", "kggggggggggggGgk", "kggggggggggggggk", "kkkkkkkkkkkkkkkk",
      "kggkwwwwwwwwkggk", ".kkkwkkkkkkwkkk.", "....kwwwwwwk....", "....kkkkkkkk....", "................"}},
    {"find",
     {"................", "....kkkk........", "...kwwwwk.......", "..kwwbwwwk......", "..kwbwwwwk......",
      "..kwwwwwwk......", "..kwwwwwwk......", "...kwwwwk.......", "....kkkkkk......", ".........kk.....",
      "..........kk....", "...........kk...", "............kk..", ".............k..", "................"}},
    {"info",
     {"................", ".....bbbbbb.....", "...bbbbwwbbbb...", "..bbbbbwwbbbbb..", "..bbbbbbbbbbbb..",
      ".bbbbbwwwbbbbbb.", ".bbbbbbwwbbbbbb.", ".bbbbbbwwbbbbbb.", ".bbbbbbwwbbbbbb.", ".bbbbbbwwbbbbbb.",
      "..bbbbbwwbbbbb..", "..bbbbwwwwbbbb..", "...bbbbbbbbbb...", ".....bbbbbb.....", "................"}},
    {"clock",
     {"................", ".....kkkkkk.....", "...kkwwwwwwkk...", "..kwwwwkwwwwwk..", "..kwwwwkwwwwwk..",
      ".kwwwwwkwwwwwwk.", ".kwwwwwkwwwwwwk.", ".kwwwwwkkkkkwwk.", ".kwwwwwwwwwwwwk.", ".kwwwwwwwwwwwwk.",
      "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "...kkwwwwwwkk...", ".....kkkkkk.....", "................"}},
    {"on-top",
     {"................", ".......G........", "......GGG.......", ".....GGGGG......", "....GGGGGGG.....",
      ".......G........", ".kkkkkkkkkkkkkk.", ".kbbbbbbbbbbbbk.", ".kkkkkkkkkkkkkk.", ".kwwwwwwwwwwwwk.",
      ".kwwwwwwwwwwwwk.", ".kwwwwwwwwwwwwk.", ".kwwwwwwwwwwwwk.", ".kkkkkkkkkkkkkk.", "................"}},
    {"clear",
     {"................", ".rr.........rr..", ".rrr.......rrr..", "..rrr.....rrr...", "...rrr...rrr....",
      "....rrr.rrr.....", ".....rrrrr......", "......rrr.......", ".....rrrrr......", "....rrr.rrr.....",
      "...rrr...rrr....", "..rrr.....rrr...", ".rrr.......rrr..", ".rr.........rr..", "................"}},
    {"help",
     {"................", "....kkkkkk......", "...kbbbbbbk.....", "..kbbk..kbbk....", "..kbbk..kbbk....",
      "...kk...kbbk....", ".......kbbk.....", "......kbbk......", ".....kbbk.......", ".....kbbk.......",
      "......kk........", ".....kbbk.......", ".....kbbk.......", "......kk........", "................"}},
    {"archive",
     {"................", "................", ".kkkkkkkkkkkkkk.", ".kOOOOOOOOOOOOk.", ".kkkkkkkkkkkkkk.",
      "..kooooooooook..", "..kooookkooook..", "..kooookkooook..", "..kooooooooook..", "..kooooooooook..",
      "..kooooooooook..", "..kooooooooook..", "..kkkkkkkkkkkk..", "................", "................"}},
    {"restore",
     {".......G........", "......GGG.......", ".....GGGGG......", ".......G........", ".kkkkkkGkkkkkkk.",
      ".kOOOOOOOOOOOOk.", ".kkkkkkkkkkkkkk.", "..kooooooooook..", "..kooookkooook..", "..kooookkooook..",
      "..kooooooooook..", "..kooooooooook..", "..kkkkkkkkkkkk..", "................", "................"}},
    {"folder-copy",
     {"................", ".kkkk...........", "kyyyyk..........", "kkkkkkkkkk......", "kyyyykkkkk......",
      "kyyykyyyyyk.....", "kyyykkkkkkkkkkk.", "kyyykyyyyyyyyyk.", "kkkkkyyyyyyyyyk.", "....kyyyyyyyyyk.",
      "....kyyyyyyyyyk.", "....kyyyyyyyyyk.", "....kkkkkkkkkkk.", "................", "................"}},
    {"folder-move",
     {"................", "..kkkkk.........", ".kyyyyyk........", ".kkkkkkkkkkkk...", ".kyyyyyyyyyyk...",
      ".kyyyyyyyyyyk...", ".kyyyyyyyyyyk...", ".kyyyyyyyyyyk...", ".kyyyyyyyyGyk...", ".kyyyyyyyyGGk...",
      ".kyyyGGGGGGGGG..", ".kyyyyyyyyGGk...", ".kkkkkkkkkGkk...", "................", "................"}},
    {"tree",
     {"................", ".kkkk...........", ".kyyk...........", ".kkkk...........", "..k.............",
      "..k..kkkk.......", "..kkkkyyk.......", "..k..kkkk.......", "..k.............", "..k..kkkk.......",
      "..kkkkyyk.......", ".....kkkk.......", "................", "................", "................"}},
    {"list",
     {"................", ".kkk.kkkkkkkkkk.", ".kyk............", ".kkk............", ".kkk.kkkkkkkkkk.",
      ".kyk............", ".kkk............", ".kkk.kkkkkkkkkk.", ".kyk............", ".kkk............",
      ".kkk.kkkkkkkkkk.", ".kyk............", ".kkk............", "................", "................"}},
};

// Colours are 0xRRGGBB, with red in the high byte, unlike a COLORREF, which has red in the low
// byte: 'r' gives 0xD02020, so red is 0xD0. toolBarStrip() packs the icon pixels in the same
// order, which lets both kinds share one strip.
std::uint32_t colourOf(char c, std::uint32_t background) {
    switch (c) {
    case 'k': return 0x202020;  // outline
    case 'w': return 0xFFFFFF;  // paper
    case 'y': return 0xF0D060;  // folder
    case 'Y': return 0xD0A830;  // folder, its open flap
    case 'o': return 0xB08040;  // board, box
    case 'O': return 0x806030;  // lid
    case 'g': return 0xB0B0B0;  // metal
    case 'G': return 0x20A040;  // arrow
    case 'b': return 0x2060C0;
    case 'r': return 0xD02020;
    // The '.' lands here, and so does a letter without a case of its own, so a mistyped letter
    // shows as a hole in the picture and not as an error.
    default: return background;
    }
}

}  // namespace

// The result holds 15 rows of n * 16 pixels, top row first, with the pictures side by side in the
// order of the names. An empty list of names gives an empty vector.
std::vector<std::uint32_t> toolBarStrip(const std::vector<std::string>& pictures, std::uint32_t transparent) {
    const std::size_t n = pictures.size(), width = n * 16;
    // The whole strip starts as background, so the code below can skip a pixel or a whole picture
    // and still leave a defined colour there.
    std::vector<std::uint32_t> pixels(width * 15, transparent);
    for (std::size_t i = 0; i < n; ++i) {
        // The search runs through the whole table without stopping at a match. A null result means
        // that the name has to be tried as a suite icon.
        const Picture* found = nullptr;
        for (const Picture& p : kPictures)
            if (pictures[i] == p.name) found = &p;
        if (found) {
            // The target index is row * strip width + slot offset + column. With three pictures
            // the width is 48, so pixel x = 5, y = 2 of the second picture is 2 * 48 + 16 + 5 =
            // 117.
            for (std::size_t y = 0; y < 15; ++y)
                for (std::size_t x = 0; x < 16; ++x)
                    pixels[y * width + i * 16 + x] = colourOf(found->rows[y][x], transparent);
            continue;
        }
        // A suite icon: its 16-pixel picture without its last row.
        const std::vector<std::uint8_t> rgba = suiteIconPixels(pictures[i], 16);
        // Expects 16 * 16 pixels of 4 bytes, 1024 in all. With another size, an empty result
        // included, the slot stays background and the indexing below is never reached.
        if (rgba.size() != 16u * 16u * 4u) continue;
        // Stops at 15 although the icon has 16 rows, because a sixteenth would run into the next
        // row of slots or past the end of the vector.
        for (std::size_t y = 0; y < 15; ++y) {
            for (std::size_t x = 0; x < 16; ++x) {
                // Four bytes a pixel in rows of 16: x = 2, y = 1 is pixel 18, so its bytes start
                // at 72.
                const std::uint8_t* p = &rgba[(y * 16 + x) * 4];
                // The strip has no alpha, so each pixel is either taken whole or left as
                // background. An alpha of 128 or more counts as opaque, and the colour is copied
                // without blending.
                if (p[3] >= 128)
                    pixels[y * width + i * 16 + x] = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
            }
        }
    }
    return pixels;
}

}  // namespace ui
