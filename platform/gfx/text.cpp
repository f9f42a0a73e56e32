// Text with Pango: fonts described as LOGFONT, their metrics, measuring and drawing text,
// ExtTextOut with clipping and per-character advances, and DrawText with word breaks.
//
// Fonts are laid out without kerning or ligatures and with metrics hinted to whole pixels, so a
// text is exactly as wide as the sum of its characters' advances, as on the system the suite
// was written for. Glyphs are drawn without antialiasing on image surfaces, so that text drawn
// twice in XOR mode (or erased in the background colour) leaves nothing behind. The usual faces
// of that system are served by the DejaVu families, which makes metrics repeatable.

#include "platform/base/cp1252.h"
#include "platform/gfx/gfx_internal.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

namespace plat::gfx::detail {

namespace {

constexpr double pi = 3.14159265358979323846;

// ---- Characters -------------------------------------------------------------------------------

using plat::appendUtf8;

char32_t fromCp1252(unsigned char c) { return plat::unicodeOfCp1252(c); }

// Control characters are drawn and measured as spaces (a layout would start new lines at them).
char32_t printable(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return U' ';
    return c;
}

std::u32string fromBytes(const char* text, std::size_t n) {
    std::u32string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) s += fromCp1252(static_cast<unsigned char>(text[i]));
    return s;
}

// A whole text drawn or measured without per-byte arrays: a file name from the file system shows as
// the desktop shows it (plat::charactersForScreen); texts whose characters are counted byte by
// byte (dx arrays, caret places, line ranges) stay one character per byte.
std::u32string fromScreenBytes(const char* text, std::size_t n) {
    return text ? plat::charactersForScreen(std::string_view(text, n)) : std::u32string();
}

std::u32string fromUtf16(const std::u16string& t) {
    std::u32string s;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char32_t c = t[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
            ++i;
        }
        s += c;
    }
    return s;
}

std::string utf8Of(const std::u32string& s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) appendUtf8(out, printable(c));
    return out;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// ---- Font engine ------------------------------------------------------------------------------

// The font map made by startFontConfiguration before the engine, which the engine then takes:
// making a map starts the reading of the font configuration and does not wait for it.
bool engineMade = false;
PangoFontMap* earlyFontMap = nullptr;
PangoFontMap* takeEarlyFontMap() {
    PangoFontMap* map = earlyFontMap ? earlyFontMap : pango_cairo_font_map_new();
    earlyFontMap = nullptr;
    engineMade = true;
    return map;
}

struct Engine {
    PangoFontMap* map = nullptr;
    PangoContext* ctx = nullptr;
    PangoLanguage* language = nullptr;
    std::set<std::string> families;                 // installed, lower case
    std::map<std::string, std::string> familyCase;  // lower -> as installed

    Engine() {
        map = takeEarlyFontMap();
        ctx = pango_font_map_create_context(map);
        language = pango_language_from_string("en");
        pango_context_set_language(ctx, language);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
        pango_cairo_context_set_font_options(ctx, fo);
        cairo_font_options_destroy(fo);
        PangoFontFamily** list = nullptr;
        int n = 0;
        pango_font_map_list_families(map, &list, &n);
        for (int i = 0; i < n; ++i) {
            std::string name = pango_font_family_get_name(list[i]);
            families.insert(lower(name));
            familyCase[lower(name)] = name;
        }
        g_free(list);
    }
};

Engine& engine() {
    static Engine* e = new Engine();  // lives for the process; Pango keeps caches of its own
    return *e;
}

struct FaceChoice {
    std::string family;  // what Pango is asked for
    bool known;          // the face itself, or a face this layer serves with DejaVu
    BYTE pitchFamily;    // FF_* | pitch bit for TEXTMETRIC
};

FaceChoice chooseFace(const LOGFONT& lf) {
    static const char* sans[] = {
        "system",     "ms sans serif", "ms shell dlg", "ms shell dlg 2",       "arial",      "helvetica", "helv",
        "tahoma",     "verdana",       "segoe ui",     "microsoft sans serif", "swis721 bt", "modern",    "small fonts",
        "sans serif", "sans",          "script",       "dejavu sans"};
    static const char* mono[] = {"courier",        "courier new", "terminal",  "fixedsys",
                                 "lucida console", "consolas",    "monospace", "dejavu sans mono"};
    static const char* serif[] = {"times", "times new roman", "tms rmn", "ms serif",
                                  "roman", "georgia",         "serif",   "dejavu serif"};
    std::string face = lower(lf.lfFaceName);
    auto in = [&](const char* const* list, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (face == list[i]) return true;
        return false;
    };
    if (in(mono, std::size(mono))) return {"DejaVu Sans Mono", true, FF_MODERN};
    if (in(serif, std::size(serif))) return {"DejaVu Serif", true, FF_ROMAN | 1};
    if (in(sans, std::size(sans))) return {"DejaVu Sans", true, FF_SWISS | 1};
    if (face.empty()) {
        if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN)
            return {"DejaVu Sans Mono", false, FF_MODERN};
        if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) return {"DejaVu Serif", false, FF_ROMAN | 1};
        return {"DejaVu Sans", false, FF_SWISS | 1};
    }
    Engine& e = engine();
    if (e.families.count(face)) return {e.familyCase[face], true, FF_DONTCARE | 1};
    return {"DejaVu Sans", false, FF_SWISS | 1};
}

// A font as realised on a device: Pango description at a pixel size and its metrics in pixels.
struct RealFont {
    PangoFontDescription* desc = nullptr;
    PangoAttrList* attrs = nullptr;
    PangoLayout* layout = nullptr;
    double em = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveWidth = 0;
    std::string face;  // the face GetTextFace reports
    BYTE pitchFamily = 0;
    std::vector<int> low;  // advances of code points below 256, -1 = not measured
    std::unordered_map<char32_t, int> high;
    // The face the font is loaded as (a reference held), for drawing without a layout.
    PangoFont* own = nullptr;

    // A text of common characters is drawn from its glyphs without being laid out again: each
    // such character's glyph and advance as a layout of it alone gives them, taken from the font
    // itself (no other face stands in), and the baseline all those one-character layouts share.
    // Fonts are laid out without kerning or ligatures, so a line of them has the same glyphs at
    // the sum of the advances: shaping every text at every zoom step was most of a step's work.
    struct Glyph {
        PangoGlyph id = 0;
        int width = 0;
        int xOffset = 0;
        int yOffset = 0;
        signed char state = -1;  // -1 not looked at, 0 laid out with the text, 1 drawn directly
    };
    std::vector<Glyph> direct;  // by code point below 256; empty when the font draws none so
    int baselineUnits = 0;      // Pango units from the line's top
    bool baselineKnown = false;

    ~RealFont() {
        if (own) g_object_unref(own);
        if (layout) g_object_unref(layout);
        if (attrs) pango_attr_list_unref(attrs);
        if (desc) pango_font_description_free(desc);
    }

    int measure(char32_t c) {
        std::string s;
        appendUtf8(s, printable(c));
        pango_layout_set_text(layout, s.c_str(), static_cast<int>(s.size()));
        int w, h;
        pango_layout_get_size(layout, &w, &h);
        return static_cast<int>(std::lround(w / static_cast<double>(PANGO_SCALE)));
    }
    int advance(char32_t c) {
        if (c < 256) {
            int& v = low[c];
            if (v < 0) v = measure(c);
            return v;
        }
        auto it = high.find(c);
        if (it != high.end()) return it->second;
        int v = measure(c);
        if (high.size() < 4096) high[c] = v;
        return v;
    }
    int height() const { return ascent + descent; }
    // The face's ascent and descent per pixel of em before the metrics round them up to whole
    // pixels (0 when the face gave none): what the cell of the same face at another size is
    // expected to be, without loading it.
    double ascentPerEm = 0, descentPerEm = 0;

    // The advances of the characters of `s` below 256 not measured yet, from one layout of them
    // all where a layout of each took a shaping each (a font's metrics ask for every one, a new
    // text for several). Without kerning or ligatures, and each glyph's width rounded to whole
    // pixels by itself, a glyph is as wide in the line as alone. Taken only when every character
    // is one glyph of the font's own face, in a line of one run; otherwise each is laid out alone
    // as it is asked for. Control characters and the soft hyphen (which a layout hides) are
    // always laid out alone.
    void measureTogether(const std::u32string& s) {
        if (!own) return;
        auto unmeasured = [this](char32_t c) {
            return c >= 0x20 && c < 0x100 && !(c >= 0x7F && c < 0xA0) && c != 0xAD && low[c] == -1;
        };
        if (std::count_if(s.begin(), s.end(), unmeasured) < 2) return;  // one is laid out alone
        std::string t;
        std::vector<char32_t> chars;
        std::vector<int> startOf;  // the byte where each character begins in t
        for (char32_t c : s) {
            if (!unmeasured(c)) continue;
            low[c] = -2;  // taken into the line
            startOf.push_back(static_cast<int>(t.size()));
            chars.push_back(c);
            appendUtf8(t, c);
        }
        std::vector<int> widths;
        if (chars.size() > 1) widths = lineWidths(t, startOf);
        for (std::size_t i = 0; i < chars.size(); ++i) low[chars[i]] = widths.empty() ? -1 : widths[i];
    }

    const Glyph* directGlyph(char32_t c) {
        if (c >= direct.size()) return nullptr;
        Glyph& g = direct[c];
        if (g.state < 0) g.state = probe(c, g) ? 1 : 0;
        return g.state > 0 ? &g : nullptr;
    }
    // Draws the text at (x, top of its line) as a layout of it would, when every character is one
    // drawn directly; false (nothing drawn) otherwise.
    bool drawDirect(cairo_t* cr, const std::u32string& s, double x, double baseline) {
        if (direct.empty() || s.empty()) return false;
        static thread_local std::vector<const Glyph*> found;
        static thread_local std::vector<cairo_glyph_t> glyphs;
        found.clear();
        for (char32_t c : s) {
            const Glyph* g = directGlyph(c);
            if (!g) return false;
            found.push_back(g);
        }
        // The same arithmetic as the layout's renderer: the line's top from the baseline, the
        // current point as Cairo keeps it, the glyphs from there along the advances.
        const double top = baseline - baselineUnits / static_cast<double>(PANGO_SCALE);
        cairo_move_to(cr, x, top);
        double x0 = 0, y0 = 0;
        cairo_get_current_point(cr, &x0, &y0);
        const double baseX = x0;
        const double baseY = y0 + static_cast<double>(baselineUnits) / PANGO_SCALE;
        glyphs.clear();
        int position = 0;
        for (const Glyph* g : found) {
            cairo_glyph_t cg;
            cg.index = g->id;
            cg.x = baseX + static_cast<double>(position + g->xOffset) / PANGO_SCALE;
            cg.y = g->yOffset == 0 ? baseY : baseY + static_cast<double>(g->yOffset) / PANGO_SCALE;
            glyphs.push_back(cg);
            position += g->width;
        }
        cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(own));
        if (!sf || cairo_scaled_font_status(sf) != CAIRO_STATUS_SUCCESS) return false;
        cairo_save(cr);
        cairo_set_scaled_font(cr, sf);
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        cairo_restore(cr);
        return true;
    }

    // The widest advance of the printable code points below 256: measured at the first asking
    // (text metrics), not when the font is realised. Drawing realises a font for every size a zoom
    // meets, and a size search several, and none of them asks for it.
    int maxWidth() {
        if (maxWidth_ < 0) {
            maxWidth_ = 0;
            std::u32string all;
            for (char32_t c = 0x20; c < 0x100; ++c) all += c;
            measureTogether(all);
            for (int c = 0x20; c < 0x100; ++c) {
                if (c >= 0x7F && c < 0xA0) continue;
                maxWidth_ = std::max(maxWidth_, advance(static_cast<char32_t>(c)));
            }
        }
        return maxWidth_;
    }

private:
    int maxWidth_ = -1;
    // The whole-pixel width of each character of the one-line layout of `t`, empty unless each
    // character (beginning at `startOf`) is one glyph of the font's own face in one run.
    std::vector<int> lineWidths(const std::string& t, const std::vector<int>& startOf) {
        pango_layout_set_text(layout, t.c_str(), static_cast<int>(t.size()));
        if (pango_layout_get_line_count(layout) != 1) return {};
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        if (!line || !line->runs || line->runs->next) return {};
        const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
        if (!run->item || run->item->analysis.font != own || !run->glyphs || run->item->offset != 0 ||
            run->item->length != static_cast<int>(t.size()))
            return {};
        for (GSList* a = run->item->analysis.extra_attrs; a; a = a->next) {
            const PangoAttrType type = static_cast<PangoAttribute*>(a->data)->klass->type;
            if (type != PANGO_ATTR_FONT_FEATURES && type != PANGO_ATTR_SHOW) return {};
        }
        const PangoGlyphString* g = run->glyphs;
        if (g->num_glyphs != static_cast<int>(startOf.size())) return {};
        std::vector<int> widths(startOf.size());
        // Left to right, glyph i is character i: its cluster begins where the character does.
        for (int i = 0; i < g->num_glyphs; ++i) {
            const PangoGlyph id = g->glyphs[i].glyph;
            if (g->log_clusters[i] != startOf[static_cast<std::size_t>(i)] || id == PANGO_GLYPH_EMPTY ||
                (id & PANGO_GLYPH_UNKNOWN_FLAG))
                return {};
            widths[static_cast<std::size_t>(i)] =
                static_cast<int>(std::lround(g->glyphs[i].geometry.width / static_cast<double>(PANGO_SCALE)));
        }
        return widths;
    }

    // Printable ASCII and Latin-1 letters and signs (not the soft hyphen, which a layout hides):
    // one glyph each, of the font's own, at no offset a neighbour could change.
    bool probe(char32_t c, Glyph& g) {
        if (!((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF && c != 0xAD))) return false;
        std::string t;
        appendUtf8(t, c);
        pango_layout_set_text(layout, t.c_str(), static_cast<int>(t.size()));
        if (pango_layout_get_line_count(layout) != 1) return false;
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        if (!line || !line->runs || line->runs->next) return false;
        const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
        if (!run->item || run->item->analysis.font != own || !run->glyphs || run->glyphs->num_glyphs != 1) return false;
        // The font's own attributes only (its features, and the showing of line breaks a
        // one-paragraph layout adds): nothing that draws or moves the glyphs.
        for (GSList* a = run->item->analysis.extra_attrs; a; a = a->next) {
            const PangoAttrType type = static_cast<PangoAttribute*>(a->data)->klass->type;
            if (type != PANGO_ATTR_FONT_FEATURES && type != PANGO_ATTR_SHOW) return false;
        }
#if PANGO_VERSION_CHECK(1, 50, 0)
        if (run->y_offset != 0 || run->start_x_offset != 0 || run->end_x_offset != 0) return false;
#endif
        const PangoGlyphInfo& gi = run->glyphs->glyphs[0];
        if (gi.glyph == PANGO_GLYPH_EMPTY || (gi.glyph & PANGO_GLYPH_UNKNOWN_FLAG)) return false;
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        if (logical.x != 0) return false;
        const int b = pango_layout_get_baseline(layout);
        if (!baselineKnown) {
            baselineUnits = b;
            baselineKnown = true;
        } else if (b != baselineUnits) {
            return false;
        }
        g.id = gi.glyph;
        g.width = gi.geometry.width;
        g.xOffset = gi.geometry.x_offset;
        g.yOffset = gi.geometry.y_offset;
        return true;
    }
};

PangoFontDescription* describe(const std::string& family, double em, const LOGFONT& lf) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family.c_str());
    pango_font_description_set_absolute_size(d, em * PANGO_SCALE);
    int weight = lf.lfWeight <= 0 ? 400 : std::clamp(static_cast<int>(lf.lfWeight), 100, 1000);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(d, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

// Height of the character cell per pixel of em, for a family in a weight and slant.
double cellPerEm(const std::string& family, const LOGFONT& lf) {
    static std::map<std::string, double> cache;
    std::string key = family + '|' + std::to_string(lf.lfWeight) + '|' + std::to_string(lf.lfItalic);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Engine& e = engine();
    PangoFontDescription* d = describe(family, 1000, lf);
    double r = 1.16;
    if (PangoFont* f = pango_context_load_font(e.ctx, d)) {
        PangoFontMetrics* m = pango_font_get_metrics(f, e.language);
        double cell =
            (pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / static_cast<double>(PANGO_SCALE);
        if (cell > 0) r = cell / 1000.0;
        pango_font_metrics_unref(m);
        g_object_unref(f);
    }
    pango_font_description_free(d);
    cache[key] = r;
    return r;
}

// Counts the times the realised fonts were let go: a font found before is still there while the
// count is the same.
unsigned realisedGeneration = 0;

RealFont* realise(const LOGFONT& lf, double em) {
    static std::map<std::string, std::unique_ptr<RealFont>> fonts;
    FaceChoice choice = chooseFace(lf);
    long emKey = std::lround(em * 64);
    std::string key = choice.family + '|' + std::to_string(emKey) + '|' + std::to_string(lf.lfWeight) + '|' +
                      std::to_string(lf.lfItalic) + '|' + std::to_string(lf.lfUnderline) + '|' +
                      std::to_string(lf.lfStrikeOut) + '|' + lf.lfFaceName;
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second.get();
    if (fonts.size() > 256) {
        fonts.clear();
        ++realisedGeneration;
    }

    Engine& e = engine();
    auto f = std::make_unique<RealFont>();
    f->em = em;
    f->desc = describe(choice.family, em, lf);
    f->attrs = pango_attr_list_new();
    pango_attr_list_insert(f->attrs, pango_attr_font_features_new("-kern,-liga,-clig"));
    if (lf.lfUnderline) pango_attr_list_insert(f->attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (lf.lfStrikeOut) pango_attr_list_insert(f->attrs, pango_attr_strikethrough_new(TRUE));
    f->layout = pango_layout_new(e.ctx);
    pango_layout_set_font_description(f->layout, f->desc);
    pango_layout_set_attributes(f->layout, f->attrs);
    pango_layout_set_single_paragraph_mode(f->layout, TRUE);
    f->low.assign(256, -1);
    f->pitchFamily = choice.pitchFamily;
    f->face = choice.known && lf.lfFaceName[0] ? std::string(lf.lfFaceName) : choice.family;

    if (PangoFont* pf = pango_context_load_font(e.ctx, f->desc)) {
        PangoFontMetrics* m = pango_font_get_metrics(pf, e.language);
        f->ascent = static_cast<int>(std::lround(pango_font_metrics_get_ascent(m) / double(PANGO_SCALE)));
        f->descent = static_cast<int>(std::lround(pango_font_metrics_get_descent(m) / double(PANGO_SCALE)));
        int lineHeight = static_cast<int>(std::lround(pango_font_metrics_get_height(m) / double(PANGO_SCALE)));
        f->externalLeading = std::max(0, lineHeight - f->height());
        f->aveWidth =
            static_cast<int>(std::lround(pango_font_metrics_get_approximate_char_width(m) / double(PANGO_SCALE)));
        pango_font_metrics_unref(m);
        hb_font_extents_t extents{};
        if (hb_font_t* hb = pango_font_get_hb_font(pf); hb && hb_font_get_h_extents(hb, &extents) && em > 0) {
            f->ascentPerEm = extents.ascender / (em * PANGO_SCALE);
            f->descentPerEm = -extents.descender / (em * PANGO_SCALE);
        }
        if (PangoFontDescription* real = pango_font_describe(pf)) {
            const char* fam = pango_font_description_get_family(real);
            if (fam && !choice.known) f->face = fam;
            pango_font_description_free(real);
        }
        f->own = pf;
        // Underlined and struck-out fonts draw lines a layout adds: those are laid out always.
        if (!lf.lfUnderline && !lf.lfStrikeOut && PANGO_IS_CAIRO_FONT(pf)) f->direct.resize(256);
    }
    if (f->ascent + f->descent <= 0) {
        f->ascent = std::max(1, static_cast<int>(std::lround(em * 0.93)));
        f->descent = std::max(0, static_cast<int>(std::lround(em * 0.24)));
    }
    f->internalLeading = std::max(0, f->height() - static_cast<int>(std::lround(em)));
    if (f->aveWidth <= 0) f->aveWidth = std::max(1, f->advance(U'x'));
    RealFont* raw = f.get();
    fonts[key] = std::move(f);
    return raw;
}

// The device's font at the device's current scale, and the horizontal stretch its width asks.
struct DeviceFont {
    RealFont* font;
    double sx;     // horizontal scale for a requested average width (1 = natural)
    double angle;  // radians, counter-clockwise on the device
};

DeviceFont chooseDeviceFont(const LOGFONT& lf, double sx, double sy);

// A page's texts come in a few fonts at one scale, and every text measured or drawn asks for its
// device font (twice or more): the last few answers are kept, found by the font's whole
// description and the device's scale.
DeviceFont deviceFont(const Dc& dc) {
    struct Known {
        LOGFONT lf;
        double sx = 0, sy = 0;
        unsigned generation = 0;
        DeviceFont df{nullptr, 1.0, 0.0};
    };
    static Known known[16];
    static unsigned next = 0, last = 0;
    const LOGFONT& lf = dc.st.font->lf;
    const double sx = scaleX(dc.st), sy = scaleY(dc.st);
    auto same = [&](const Known& k) {
        return k.df.font && k.generation == realisedGeneration && k.sx == sx && k.sy == sy &&
               std::memcmp(&k.lf, &lf, sizeof lf) == 0;
    };
    if (same(known[last])) return known[last].df;
    for (unsigned i = 0; i < std::size(known); ++i)
        if (same(known[i])) {
            last = i;
            return known[i].df;
        }
    const DeviceFont df = chooseDeviceFont(lf, sx, sy);
    last = next++ % std::size(known);
    Known& k = known[last];
    k.lf = lf;
    k.sx = sx;
    k.sy = sy;
    k.generation = realisedGeneration;
    k.df = df;
    return df;
}

// A cell height asked for is met as closely as whole-pixel metrics allow, never exceeded when a
// smaller size can meet it: sizes between one that fits and one too tall, halved six times in
// 1/64 pixel, from the size whose em is the cell (too tall: `em`, of cell `height`).
template <class Fits>
double searchCellEm(double em, int height, double h, Fits fits) {
    double hi = em, lo = std::max(1.0, em * (h - 1.0) / height);
    for (int i = 0; i < 4 && !fits(lo) && lo > 1.0; ++i) lo = std::max(1.0, lo * (h - 1.0) / h);
    for (int i = 0; i < 6; ++i) {
        double mid = std::floor((lo + hi) * 32) / 64;  // sizes in 1/64 pixel
        if (mid <= lo || mid >= hi) break;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

DeviceFont chooseDeviceFont(const LOGFONT& lf, double sx, double sy) {
    FaceChoice choice = chooseFace(lf);
    sy = std::fabs(sy);
    double h = lf.lfHeight == 0 ? 16.0 : std::max(1.0, std::floor(std::fabs(lf.lfHeight) * sy + 0.5));
    double em = (lf.lfHeight < 0) ? h : h / cellPerEm(choice.family, lf);
    em = std::clamp(em, 1.0, 20000.0);
    RealFont* font = realise(lf, em);
    if (lf.lfHeight >= 0 && font->height() > h && em > 1.0) {
        em = cellHeightEm(lf, h);
        font = realise(lf, em);
    }
    DeviceFont df{font, 1.0, lf.lfEscapement * pi / 1800.0};
    if (lf.lfWidth != 0) {
        double w = std::max(1.0, std::floor(std::fabs(lf.lfWidth) * std::fabs(sx) + 0.5));
        df.sx = w / std::max(1, df.font->aveWidth);
    }
    return df;
}

int textWidth(const DeviceFont& df, const std::u32string& s) {
    df.font->measureTogether(s);
    long long w = 0;
    for (char32_t c : s) w += df.font->advance(c);
    return static_cast<int>(std::lround(static_cast<double>(w) * df.sx));
}

std::vector<int> advances(const DeviceFont& df, const std::u32string& s) {
    df.font->measureTogether(s);
    std::vector<int> v;
    v.reserve(s.size());
    double acc = 0;
    int prev = 0;
    for (char32_t c : s) {
        acc += df.font->advance(c) * df.sx;
        int at = static_cast<int>(std::lround(acc));
        v.push_back(at - prev);
        prev = at;
    }
    return v;
}

// ---- Drawing ----------------------------------------------------------------------------------

struct TextJob {
    const std::u32string* text;
    double x, y;  // device reference point
    UINT align;
    const std::vector<int>* dx;  // device advances, or null
    const RECT* clip;            // device, or null
    const RECT* opaque;          // device, or null
    int underlineIndex = -1;     // one character underlined (DrawText prefixes)
    bool ignoreAngle = false;
};

void showText(cairo_t* cr, RealFont& f, const TextJob& job, double ox, double baseline, double sx) {
    PangoLayout* layout = f.layout;
    PangoAttrList* extra = nullptr;
    // Surfaces that keep the text with the glyphs (documents) are given it by the layout.
    const bool direct = !cairo_surface_has_show_text_glyphs(cairo_get_target(cr));
    auto place = [&](const std::u32string& s, double u, int underline) {
        if (direct && underline < 0 && f.drawDirect(cr, s, u / sx, baseline)) return;
        std::string t = utf8Of(s);
        pango_layout_set_text(layout, t.c_str(), static_cast<int>(t.size()));
        if (underline >= 0) {
            extra = pango_attr_list_copy(f.attrs);
            std::string before = utf8Of(s.substr(0, static_cast<std::size_t>(underline)));
            std::string ch = utf8Of(s.substr(static_cast<std::size_t>(underline), 1));
            PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
            a->start_index = static_cast<guint>(before.size());
            a->end_index = static_cast<guint>(before.size() + ch.size());
            pango_attr_list_insert(extra, a);
            pango_layout_set_attributes(layout, extra);
        }
        double top = baseline - pango_layout_get_baseline(layout) / static_cast<double>(PANGO_SCALE);
        cairo_move_to(cr, u / sx, top);
        pango_cairo_show_layout(cr, layout);
        if (extra) {
            pango_layout_set_attributes(layout, f.attrs);
            pango_attr_list_unref(extra);
            extra = nullptr;
        }
    };
    const std::u32string& s = *job.text;
    if (!job.dx) {
        place(s, ox, job.underlineIndex);
        return;
    }
    double u = ox;
    for (std::size_t i = 0; i < s.size(); ++i) {
        place(s.substr(i, 1), u, static_cast<int>(i) == job.underlineIndex ? 0 : -1);
        u += (i < job.dx->size()) ? (*job.dx)[i] : 0;
    }
}

// The rotated character cell as a fill path (edge units).
void cellPath(Path& p, double x, double y, double angle, double u0, double u1, double v0, double v1) {
    double c = std::cos(angle), s = std::sin(angle);
    auto at = [&](double u, double v) { return PtD{x + u * c + v * s, y - u * s + v * c}; };
    p.clear();
    p.begin();
    for (PtD q : {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)}) p.add(q.x, q.y);
    p.close();
}

// Draws text at a device point; returns the advance along the baseline in device units.
int drawTextDevice(Dc& dc, const TextJob& job) {
    DeviceFont df = deviceFont(dc);
    if (job.ignoreAngle) df.angle = 0;
    RealFont& f = *df.font;
    const std::u32string& s = *job.text;
    int width = 0;
    if (job.dx)
        for (std::size_t i = 0; i < s.size() && i < job.dx->size(); ++i) width += (*job.dx)[i];
    else width = textWidth(df, s);
    double ox = 0;
    if ((job.align & TA_CENTER) == TA_CENTER) ox = -(width / 2);
    else if (job.align & TA_RIGHT) ox = -width;
    double baseline;
    if ((job.align & TA_BASELINE) == TA_BASELINE) baseline = 0;
    else if (job.align & TA_BOTTOM) baseline = -f.descent;
    else baseline = f.ascent;
    const double angle = df.angle;
    const bool rotated = std::fabs(angle) > 1e-9;
    const COLORREF textColor = dc.st.textColor, bkColor = dc.st.bkColor;
    const bool opaqueBk = dc.st.bkMode == OPAQUE;
    static thread_local Path cell;  // kept between texts: a page draws thousands
    cellPath(cell, job.x, job.y, angle, ox, ox + width, baseline - f.ascent, baseline + f.descent);

    if (dc.isPrinter()) {
        cairo_t* cr = printContext(dc);
        if (!cr) return width;
        cairo_save(cr);
        RECT box = drawableBox(dc);
        if (job.clip) box = intersect(box, *job.clip);
        cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
        cairo_clip(cr);
        auto fillRect = [&](const Path& p, COLORREF c) {
            cairo_new_path(cr);
            cairo_move_to(cr, p.pts[0].x, p.pts[0].y);
            for (std::size_t i = 1; i < p.pts.size(); ++i) cairo_line_to(cr, p.pts[i].x, p.pts[i].y);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
            cairo_fill(cr);
        };
        if (job.opaque) {
            Path p;
            p.begin();
            p.add(job.opaque->left, job.opaque->top);
            p.add(job.opaque->right, job.opaque->top);
            p.add(job.opaque->right, job.opaque->bottom);
            p.add(job.opaque->left, job.opaque->bottom);
            fillRect(p, bkColor);
        }
        if (opaqueBk && !s.empty()) fillRect(cell, bkColor);
        if (!s.empty()) {
            cairo_set_source_rgb(cr, GetRValue(textColor) / 255.0, GetGValue(textColor) / 255.0,
                                 GetBValue(textColor) / 255.0);
            cairo_translate(cr, job.x, job.y);
            cairo_rotate(cr, -angle);
            cairo_scale(cr, df.sx, 1.0);
            showText(cr, f, job, ox, baseline, df.sx);
        }
        cairo_restore(cr);
        return width;
    }

    Surface* surface = dc.raster();
    if (!surface) return width;
    RECT box = drawableBox(dc);
    if (job.clip) box = intersect(box, *job.clip);
    if (job.opaque) {
        FillStyle bg;
        bg.none = false;
        bg.color = bkColor;
        Mask m;
        if (m.reset(intersect(*job.opaque, drawableBox(dc)))) {
            maskRect(m, *job.opaque);
            paintMask(*surface, m, bg, R2_COPYPEN);
        }
    }
    if (s.empty() || isEmpty(box) || dc.st.rop2 == R2_NOP) return width;
    // Glyphs may reach beyond the cell (slanted letters, accents): the mask allows a margin.
    double margin = f.em / 3 + 2;
    RECT area = intersect(cell.bounds(margin), box);
    static thread_local Mask glyphs, back;
    static thread_local std::vector<std::uint32_t> drawn;
    if (!glyphs.reset(area)) return width;
    cairo_t* cr = glyphContext(glyphs, drawn);
    cairo_translate(cr, job.x, job.y);
    cairo_rotate(cr, -angle);
    cairo_scale(cr, df.sx, 1.0);
    showText(cr, f, job, ox, baseline, df.sx);
    takeGlyphs(cr, glyphs, drawn);
    const int rop = dc.st.rop2;
    if (opaqueBk && back.reset(intersect(cell.bounds(1), box))) {
        if (rotated) maskFill(back, cell, ALTERNATE);
        else
            maskRect(back, normalized(RECT{roundCoord(job.x + ox), roundCoord(job.y + baseline - f.ascent),
                                           roundCoord(job.x + ox + width), roundCoord(job.y + baseline + f.descent)}));
        maskSubtract(back, glyphs);
        FillStyle bg;
        bg.none = false;
        bg.color = bkColor;
        paintMask(*surface, back, bg, rop);
    }
    FillStyle fg;
    fg.none = false;
    fg.color = textColor;
    paintMask(*surface, glyphs, fg, rop);
    return width;
}

bool textOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const std::u32string& s, const int* dx) {
    Dc* dc = findDc(hdc);
    if (!dc) return false;
    DcState& st = dc->st;
    bool updateCp = (st.textAlign & TA_UPDATECP) != 0;
    if (updateCp) {
        x = st.cur.x;
        y = st.cur.y;
    }
    double px, py;
    lpToDp(st, x, y, px, py);
    px = roundCoord(px);
    py = roundCoord(py);
    std::vector<int> devDx;
    if (dx) {
        devDx.reserve(s.size());
        double acc = 0;
        int prev = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            acc += dx[i] * scaleX(st);
            int at = roundCoord(acc);
            devDx.push_back(std::abs(at - prev));
            prev = at;
        }
    }
    RECT devRect{};
    if (rect) {
        POINT a = toDevice(st, rect->left, rect->top);
        POINT b = toDevice(st, rect->right, rect->bottom);
        devRect = normalized(RECT{a.x, a.y, b.x, b.y});
    }
    TextJob job;
    job.text = &s;
    job.x = px;
    job.y = py;
    job.align = st.textAlign;
    job.dx = dx ? &devDx : nullptr;
    job.clip = (rect && (options & ETO_CLIPPED)) ? &devRect : nullptr;
    job.opaque = (rect && (options & ETO_OPAQUE)) ? &devRect : nullptr;
    int w = drawTextDevice(*dc, job);
    if (updateCp) {
        // The current position moves along the baseline by the text's width.
        double angle = st.font->lf.lfEscapement * pi / 1800.0;
        double ex = px + w * std::cos(angle), ey = py - w * std::sin(angle);
        if ((st.textAlign & TA_CENTER) == TA_CENTER) {
            ex = px;
            ey = py;
        } else if (st.textAlign & TA_RIGHT) {
            ex = px - w * std::cos(angle);
            ey = py + w * std::sin(angle);
        }
        double lx, ly;
        dpToLp(st, ex, ey, lx, ly);
        st.cur = POINT{roundCoord(lx), roundCoord(ly)};
    }
    return true;
}

// ---- DrawText ---------------------------------------------------------------------------------

struct Prepared {
    std::u32string text;
    int underline = -1;  // index in text of the character after a prefix '&'
};

Prepared prefixes(const std::u32string& in, UINT format) {
    Prepared p;
    if (format & DT_NOPREFIX) {
        p.text = in;
        return p;
    }
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == U'&') {
            if (i + 1 < in.size() && in[i + 1] == U'&') {
                p.text += U'&';
                ++i;
            } else if (i + 1 < in.size()) {
                p.underline = static_cast<int>(p.text.size());
            }
            continue;
        }
        p.text += in[i];
    }
    return p;
}

struct Line {
    std::size_t start;
    std::size_t end;
};

// Lines of a text within `maxWidth` device pixels: hard breaks at CR, LF or CR LF (not in
// single-line mode); with DT_WORDBREAK a line ends before the first word that does not fit, the
// spaces there are dropped, and a word longer than a whole line is cut where it stops fitting.
std::vector<Line> breakLines(const DeviceFont& df, const std::u32string& t, int maxWidth, UINT format) {
    std::vector<long long> pre(t.size() + 1, 0);
    for (std::size_t i = 0; i < t.size(); ++i) pre[i + 1] = pre[i] + df.font->advance(t[i]);
    auto width = [&](std::size_t a, std::size_t b) {
        return static_cast<long long>(std::llround((pre[b] - pre[a]) * df.sx));
    };
    std::vector<Line> lines;
    bool single = (format & DT_SINGLELINE) != 0;
    bool wrap = (format & DT_WORDBREAK) && !single;
    std::size_t p0 = 0;
    while (true) {
        std::size_t p1 = p0;
        if (!single)
            while (p1 < t.size() && t[p1] != U'\n' && t[p1] != U'\r') ++p1;
        else p1 = t.size();
        if (!wrap) {
            lines.push_back(Line{p0, p1});
        } else {
            std::size_t pos = p0;
            bool first = true;
            while (first || pos < p1) {
                first = false;
                std::size_t lineStart = pos, lineEnd = pos, i = pos;
                while (true) {
                    std::size_t ws = i;
                    while (ws < p1 && t[ws] == U' ') ++ws;
                    if (ws >= p1) {
                        pos = p1;
                        break;
                    }
                    std::size_t we = ws;
                    while (we < p1 && t[we] != U' ') ++we;
                    if (width(lineStart, we) <= maxWidth) {
                        lineEnd = we;
                        i = we;
                        continue;
                    }
                    if (lineEnd > lineStart) {
                        pos = ws;
                        break;
                    }
                    // A word alone that does not fit: cut it, at least one character a line.
                    std::size_t k = ws + 1;
                    while (k < we && width(lineStart, k + 1) <= maxWidth) ++k;
                    lineEnd = k;
                    pos = k;
                    break;
                }
                lines.push_back(Line{lineStart, lineEnd});
            }
        }
        if (p1 >= t.size()) break;
        p0 = p1 + ((t[p1] == U'\r' && p1 + 1 < t.size() && t[p1 + 1] == U'\n') ? 2 : 1);
        if (p0 > t.size()) break;
    }
    return lines;
}

}  // namespace

double cellHeightEm(const LOGFONT& lf, double h, bool probeEach) {
    const double em = std::clamp(h / cellPerEm(chooseFace(lf).family, lf), 1.0, 20000.0);
    const RealFont* first = realise(lf, em);
    const int height = first->height();
    if (height <= h || em <= 1.0) return em;
    auto fits = [&](double size) { return realise(lf, size)->height() <= h; };
    if (probeEach || first->ascentPerEm <= 0) return searchCellEm(em, height, h, fits);
    // Each size the search looks at is judged by the first font's cell per em before rounding, so
    // that only the answer's fonts are loaded. A cell grows with the size: when the largest size
    // judged to fit fits and the smallest judged too tall is too tall, every judgement was the
    // one the fonts themselves give, and so is the answer; otherwise the fonts are asked.
    const double ascentPerEm = first->ascentPerEm, descentPerEm = first->descentPerEm;
    auto pixels = [](double perEm, double size) {
        const long units = std::lround(perEm * size * PANGO_SCALE);
        return static_cast<int>((units + PANGO_SCALE - 1) / PANGO_SCALE);
    };
    double fitting = 0, tooTall = 0;
    const double lo = searchCellEm(em, height, h, [&](double size) {
        const bool judged = pixels(ascentPerEm, size) + pixels(descentPerEm, size) <= h;
        if (judged) fitting = std::max(fitting, size);
        else if (tooTall == 0 || size < tooTall) tooTall = size;
        return judged;
    });
    if ((fitting == 0 || fits(fitting)) && (tooTall == 0 || !fits(tooTall))) return lo;
    return searchCellEm(em, height, h, fits);
}

std::string toUtf8(const char* text, std::size_t length) {
    return text ? utf8Of(fromBytes(text, length)) : std::string();
}

bool extTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const std::u16string& text, const int* dx) {
    return textOut(hdc, x, y, options, rect, fromUtf16(text), dx);
}

int advanceAlone(HDC hdc, char32_t c) {
    Dc* dc = findDc(hdc);
    return dc ? deviceFont(*dc).font->measure(c) : 0;
}

}  // namespace plat::gfx::detail

using namespace plat::gfx::detail;

BOOL TextOut(HDC hdc, int x, int y, const char* text, int length) {
    if (length < 0 || (!text && length > 0)) return FALSE;
    return textOut(hdc, x, y, 0, nullptr, fromScreenBytes(text, static_cast<std::size_t>(length)), nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length, const int* dx) {
    if (!text && length > 0) return FALSE;
    return textOut(hdc, x, y, options, rect, dx ? fromBytes(text, length) : fromScreenBytes(text, length), dx);
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int length, SIZE* size) {
    Dc* dc = findDc(hdc);
    if (!dc || !size || length < 0 || (!text && length > 0)) return FALSE;
    DeviceFont df = deviceFont(*dc);
    int w = textWidth(df, fromScreenBytes(text, static_cast<std::size_t>(length)));
    size->cx = logicalLength(dc->st, w, false);
    size->cy = logicalLength(dc->st, df.font->height(), true);
    return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, const char* text, int length, SIZE* size) {
    return GetTextExtentPoint32(hdc, text, length, size);
}

namespace {

// The font's figures; the widest character's advance (tmMaxCharWidth) only when asked for, as it
// measures every character of the font.
BOOL textMetrics(HDC hdc, TEXTMETRIC* tm, bool widest) {
    Dc* dc = findDc(hdc);
    if (!dc || !tm) return FALSE;
    DeviceFont df = deviceFont(*dc);
    RealFont& f = *df.font;
    const DcState& st = dc->st;
    const LOGFONT& lf = st.font->lf;
    *tm = TEXTMETRIC{};
    tm->tmAscent = logicalLength(st, f.ascent, true);
    tm->tmDescent = logicalLength(st, f.descent, true);
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = logicalLength(st, f.internalLeading, true);
    tm->tmExternalLeading = logicalLength(st, f.externalLeading, true);
    tm->tmAveCharWidth = logicalLength(st, static_cast<int>(std::lround(f.aveWidth * df.sx)), false);
    if (widest) tm->tmMaxCharWidth = logicalLength(st, static_cast<int>(std::lround(f.maxWidth() * df.sx)), false);
    tm->tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    tm->tmDigitizedAspectX = deviceCaps(*dc, LOGPIXELSX);
    tm->tmDigitizedAspectY = deviceCaps(*dc, LOGPIXELSY);
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = lf.lfItalic ? 1 : 0;
    tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm->tmPitchAndFamily =
        static_cast<BYTE>(f.pitchFamily | TMPF_VECTOR | TMPF_TRUETYPE | (dc->isPrinter() ? TMPF_DEVICE : 0));
    tm->tmCharSet = ANSI_CHARSET;
    return TRUE;
}

}  // namespace

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) { return textMetrics(hdc, tm, true); }

BOOL plat::gfx::textMetricsWithoutWidest(HDC hdc, TEXTMETRIC* tm) { return textMetrics(hdc, tm, false); }

int GetTextFace(HDC hdc, int size, char* face) {
    Dc* dc = findDc(hdc);
    if (!dc) return 0;
    const std::string& name = deviceFont(*dc).font->face;
    if (!face) return static_cast<int>(name.size()) + 1;
    if (size <= 0) return 0;
    std::size_t n = std::min(name.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(face, name.data(), n);
    face[n] = '\0';
    return static_cast<int>(n);
}

DWORD GetCharacterPlacement(HDC hdc, const char* text, int length, int maxExtent, GCP_RESULTS* results, DWORD flags) {
    Dc* dc = findDc(hdc);
    if (!dc || length < 0 || (!text && length > 0)) return 0;
    DeviceFont df = deviceFont(*dc);
    std::u32string s = fromBytes(text, static_cast<std::size_t>(length));
    std::vector<int> adv = advances(df, s);
    int fit = length, total = 0;
    for (int i = 0; i < length; ++i) {
        int a = logicalLength(dc->st, adv[static_cast<std::size_t>(i)], false);
        if ((flags & GCP_MAXEXTENT) && total + a > maxExtent) {
            fit = i;
            break;
        }
        total += a;
    }
    if (results) {
        // The arrays hold nGlyphs entries; nothing is written beyond them.
        int room = static_cast<int>(results->nGlyphs);
        int n = std::min(fit, room);
        int pos = 0;
        for (int i = 0; i < n; ++i) {
            int a = logicalLength(dc->st, adv[static_cast<std::size_t>(i)], false);
            if (results->lpDx) results->lpDx[i] = a;
            if (results->lpCaretPos) results->lpCaretPos[i] = pos;
            if (results->lpOutString) results->lpOutString[i] = text[i];
            if (results->lpOrder) results->lpOrder[i] = static_cast<UINT>(i);
            pos += a;
        }
        results->nGlyphs = static_cast<UINT>(n);
        results->nMaxFit = fit;
    }
    int height = logicalLength(dc->st, df.font->height(), true);
    return MAKELONG(static_cast<WORD>(std::min(total, 0xFFFF)), static_cast<WORD>(std::min(height, 0xFFFF)));
}

int DrawText(HDC hdc, const char* text, int length, RECT* rect, UINT format) {
    Dc* dc = findDc(hdc);
    if (!dc || !rect || (!text && length != 0)) return 0;
    std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    DcState& st = dc->st;
    DeviceFont df = deviceFont(*dc);
    df.angle = 0;
    Prepared prep = prefixes(fromScreenBytes(text, n), format);
    POINT a = toDevice(st, rect->left, rect->top);
    POINT b = toDevice(st, rect->right, rect->bottom);
    RECT d = normalized(RECT{a.x, a.y, b.x, b.y});
    int lineHeight = df.font->height() + ((format & DT_EXTERNALLEADING) ? df.font->externalLeading : 0);
    std::vector<Line> lines = breakLines(df, prep.text, d.right - d.left, format);
    int total = static_cast<int>(lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, textWidth(df, prep.text.substr(l.start, l.end - l.start)));
        POINT e = toLogical(st, d.left + widest, d.top + total);
        rect->right = e.x;
        rect->bottom = e.y;
        return logicalLength(st, total, true);
    }
    int y = d.top;
    bool single = (format & DT_SINGLELINE) != 0;
    if (single && (format & DT_VCENTER)) y = d.top + (d.bottom - d.top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM)) y = d.bottom - lineHeight;
    int result = logicalLength(st, (y - d.top) + total, true);
    UINT keepAlign = st.textAlign;
    st.textAlign = TA_LEFT | TA_TOP;
    for (const Line& l : lines) {
        std::u32string s = prep.text.substr(l.start, l.end - l.start);
        int w = textWidth(df, s);
        int x = d.left;
        if (format & DT_CENTER) x = d.left + (d.right - d.left - w) / 2;
        else if (format & DT_RIGHT) x = d.right - w;
        TextJob job;
        job.text = &s;
        job.x = x;
        job.y = y;
        job.align = TA_LEFT | TA_TOP;
        job.dx = nullptr;
        job.clip = (format & DT_NOCLIP) ? nullptr : &d;
        job.opaque = nullptr;
        job.ignoreAngle = true;
        if (prep.underline >= static_cast<int>(l.start) && prep.underline < static_cast<int>(l.end))
            job.underlineIndex = prep.underline - static_cast<int>(l.start);
        drawTextDevice(*dc, job);
        y += lineHeight;
    }
    st.textAlign = keepAlign;
    return result;
}

namespace plat::gfx {

void startFontConfiguration() {
    if (!engineMade && !earlyFontMap) earlyFontMap = pango_cairo_font_map_new();
}

std::vector<std::string> wrapTextLines(HDC hdc, const std::string& text, int width, UINT format) {
    std::vector<std::string> out;
    Dc* dc = findDc(hdc);
    if (!dc) return out;
    DeviceFont df = deviceFont(*dc);
    Prepared prep = prefixes(fromBytes(text.data(), text.size()), format);
    int w = deviceLength(dc->st, width, false);
    for (const Line& l : breakLines(df, prep.text, w, format | DT_WORDBREAK)) {
        std::string s;
        for (std::size_t i = l.start; i < l.end; ++i) {
            char32_t c = prep.text[i];
            const int b = plat::cp1252OfUnicode(c);
            s += b < 0 ? static_cast<char>(c) : static_cast<char>(b);
        }
        out.push_back(s);
    }
    return out;
}

std::vector<std::pair<std::size_t, std::size_t>> wrapTextRanges(HDC hdc, const std::string& text, int width,
                                                                UINT format) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    Dc* dc = findDc(hdc);
    if (!dc) return out;
    DeviceFont df = deviceFont(*dc);
    // One character per byte: the offsets are the text's own.
    const std::u32string t = fromBytes(text.data(), text.size());
    if (t.size() != text.size()) return out;
    const int w = deviceLength(dc->st, width, false);
    for (const Line& l : breakLines(df, t, w, (format | DT_WORDBREAK | DT_NOPREFIX) & ~DT_SINGLELINE)) {
        out.emplace_back(l.start, l.end);
    }
    return out;
}

}  // namespace plat::gfx

// Fontconfig, Pango and the libraries under them keep process-wide caches and drop some of them
// without freeing at exit. Leak checking of every program and test that draws text through this
// layer ignores allocations made inside those libraries (and only those). A program has one such
// list, so a layer above that starts a toolkit with caches of its own adds its libraries by
// defining suiteToolkitLeakSuppressions (platform/wx does, where it starts the toolkit).
extern "C" const char* suiteToolkitLeakSuppressions() __attribute__((weak));

extern "C" const char* __lsan_default_suppressions() {
    static const char drawing[] =
        "leak:libfontconfig.so\n"
        "leak:libpango-1.0.so\n"
        "leak:libpangocairo-1.0.so\n"
        "leak:libpangoft2-1.0.so\n"
        "leak:libharfbuzz.so\n"
        "leak:libfreetype.so\n"
        "leak:libcairo.so\n"
        "leak:libglib-2.0.so\n"
        "leak:libgobject-2.0.so\n";
    // Filled without allocating: the leak checker may ask before or after everything else.
    static char list[2048];
    const char* toolkit = suiteToolkitLeakSuppressions ? suiteToolkitLeakSuppressions() : "";
    std::snprintf(list, sizeof list, "%s%s", drawing, toolkit ? toolkit : "");
    return list;
}
