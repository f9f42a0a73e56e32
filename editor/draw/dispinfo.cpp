/*
 * Holds the drawing properties of an object (line, arrow, fill, frame, font) and decides, property
 * by property, whether each comes from the object or from its layer. A displayInfo is a full set
 * of values; a displayRef pairs an optional own record with a mask in which a set bit means "use
 * base()", the layer default or else plain defaults. Setters keep mask and record in step by
 * comparing with base(), and getters and effective() resolve the two. Two text forms exist: a
 * keyword list for a whole displayInfo, and a compact "d_info:" token that carries just the
 * overridden properties.
 */
#include "editor/draw/dispinfo.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string_view>
#include <vector>

#include "editor/draw/colornames.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"

namespace {

// One shared record, built on first use and alive until the program ends, so base() can hand out a
// reference to it when a displayRef has no layer default.
const displayInfo& plainDefaults() {
    static const displayInfo d;
    return d;
}

// Splits at a delimiter; empty parts are kept or skipped.
std::vector<std::string> split(std::string_view text, char delimiter, bool keepEmpty) {
    // With keepEmpty the position of a part is its meaning: "a,,b" gives three parts, and a
    // trailing delimiter adds a last empty one. Without it "a,,b" gives two. Empty text gives one
    // empty part or none.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(delimiter, start);
        std::string_view part = text.substr(start, at == std::string_view::npos ? text.npos : at - start);
        if (keepEmpty || !part.empty()) parts.emplace_back(part);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

// Reads a leading decimal integer as "%d" would (blanks, sign); 0 when there is none. Values
// beyond the int range are clamped.
bool readInt(const char*& s, int* out) {
    while (*s == ' ' || *s == '\t') ++s;
    // strtoll saturates on overflow, so the clamping below also holds for numbers too long for 64
    // bits. When no digits are found *out is left untouched, which is why callers that want 0 must
    // start from 0.
    char* end = nullptr;
    long long v = std::strtoll(s, &end, 10);
    if (end == s) return false;
    if (v > 2147483647LL) v = 2147483647LL;
    if (v < -2147483647LL - 1) v = -2147483647LL - 1;
    *out = int(v);
    s = end;
    return true;
}

// Text after the number is ignored, so "12abc" gives 12, and text without a leading number gives
// 0.
int intOf(const std::string& text) {
    const char* s = text.c_str();
    int v = 0;
    readInt(s, &v);
    return v;
}

// Case is ignored, and whatever is not ON, including an empty text, counts as off.
int onOff(const std::string& text) { return strcasecmp(text.c_str(), "ON") == 0; }

// Three numbers separated by `sep` (blanks around them allowed).
bool threeNumbers(const char* text, char sep, int v[3]) {
    const char* s = text;
    for (int i = 0; i < 3; ++i) {
        if (!readInt(s, &v[i])) return false;
        if (i < 2) {
            while (*s == ' ' || *s == '\t') {
                // When the blank is itself the separator it must not be skipped here, or the test
                // below would not find it. Further blanks are skipped by the next readInt.
                if (sep == ' ') break;
                ++s;
            }
            if (*s != sep) return false;
            ++s;
        }
    }
    // Whatever follows the third number is not looked at.
    return true;
}

// Red goes into the lowest byte, as COLORREF wants it: 255/128/0 becomes 0x0080FF. Just the low
// eight bits of each number count, so 300 becomes 44.
COLORREF rgbOf(const int v[3]) {
    return COLORREF(v[0] & 0xFF) | COLORREF(v[1] & 0xFF) << 8 | COLORREF(v[2] & 0xFF) << 16;
}

// Accepts "r/g/b" or "r g b". *out is written on success alone, so a caller can preset it with the
// value it wants for unreadable text.
bool readColor(const char* text, COLORREF* out) {
    int v[3];
    if (!text) return false;
    if (threeNumbers(text, '/', v) || threeNumbers(text, ' ', v)) {
        *out = rgbOf(v);
        return true;
    }
    return false;
}

// Face names in the compact text: the characters that would split the text are escaped.
std::string escapeFace(const std::string& face) {
    // The compact text is split at ':' and ',' and written between blanks, so these characters may
    // not appear raw in a name; '%' is escaped so that a literal one survives the way back.
    // "Courier New" becomes "Courier%20New". The loop variable is unsigned so that bytes from 0x80
    // up are not taken for control characters and pass unchanged.
    std::string out;
    for (unsigned char c : face) {
        if (c == ' ' || c == ',' || c == ':' || c == '%' || c < 0x20 || c == 0x7F) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += char(c);
        }
    }
    return out;
}

// Reverses escapeFace. A '%' without two hex digits after it is kept as it stands, so "100%" comes
// through unchanged.
std::string unescapeFace(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit((unsigned char)text[i + 1]) &&
            std::isxdigit((unsigned char)text[i + 2])) {
            out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// --- displayInfo ------------------------------------------------------------------------------

int displayInfo::assign(const displayInfo& o) {
    // Returns 1 when asked to copy onto itself and 0 after a real copy. The fields are listed by
    // hand here, in operator==, in commonDisplay and in effective(), so a new field has to be
    // added to each of them.
    if (&o == this) return 1;
    LineOn = o.LineOn;
    LineColor = o.LineColor;
    LineWidth = o.LineWidth;
    LineStyle = o.LineStyle;
    ArrowEnds = o.ArrowEnds;
    ArrowStyle = o.ArrowStyle;
    ArrowWidth = o.ArrowWidth;
    ArrowLength = o.ArrowLength;
    Fill = o.Fill;
    FillColor = o.FillColor;
    Frame = o.Frame;
    FrameColor = o.FrameColor;
    FrameWidth = o.FrameWidth;
    FrameStyle = o.FrameStyle;
    FrameRounded = o.FrameRounded;
    FontName = o.FontName;
    FontHeight = o.FontHeight;
    return 0;
}

// Font names are compared exactly here, while commonDisplay and setFontName ignore case.
bool displayInfo::operator==(const displayInfo& o) const {
    return LineOn == o.LineOn && LineColor == o.LineColor && LineWidth == o.LineWidth && LineStyle == o.LineStyle &&
           ArrowEnds == o.ArrowEnds && ArrowStyle == o.ArrowStyle && ArrowWidth == o.ArrowWidth &&
           ArrowLength == o.ArrowLength && Fill == o.Fill && FillColor == o.FillColor && Frame == o.Frame &&
           FrameColor == o.FrameColor && FrameWidth == o.FrameWidth && FrameStyle == o.FrameStyle &&
           FrameRounded == o.FrameRounded && FontName == o.FontName && FontHeight == o.FontHeight;
}

// Writes every property whether or not it matches a layer, since a displayInfo knows nothing of
// inheritance. Styles go out as numbers, which lineStyleFromWord reads back, and the four arrow
// values share one key. The order is free for parseKeywordText, which looks keys up by name.
std::string displayInfo::toKeywordText() const {
    auto on = [](int v) { return v ? "ON" : "OFF"; };
    char arrow[64];
    std::snprintf(arrow, sizeof arrow, "%d/%d/%d/%d", ArrowEnds, ArrowStyle, ArrowWidth, ArrowLength);
    std::string t;
    t += std::string("LineOn:") + on(LineOn);
    t += ",LineColor:" + colorToText(LineColor);
    t += ",LineWidth:" + std::to_string(LineWidth);
    t += ",LineStyle:" + std::to_string(LineStyle);
    t += std::string(",ArrowHead:") + arrow;
    t += std::string(",Fill:") + on(Fill);
    t += ",FillColor:" + colorToText(FillColor);
    t += std::string(",Frame:") + on(Frame);
    t += ",FrameColor:" + colorToText(FrameColor);
    t += ",FrameWidth:" + std::to_string(FrameWidth);
    t += ",FrameStyle:" + std::to_string(FrameStyle);
    t += std::string(",FrameRounded:") + on(FrameRounded);
    t += ",FontName:" + FontName;
    t += ",FontHeight:" + std::to_string(FontHeight);
    return t;
}

int displayInfo::parseKeywordText(const char* text) {
    static const char* const keys[14] = {"LineOn",     "LineColor",    "LineWidth", "LineStyle",  "ArrowHead",
                                         "Fill",       "FillColor",    "Frame",     "FrameColor", "FrameWidth",
                                         "FrameStyle", "FrameRounded", "FontName",  "FontHeight"};
    // Properties not named in the text keep their present values, so a partial text changes just
    // what it mentions. The result is 1 if a key was unknown or repeated, otherwise 0; the rest of
    // the text is still applied in either case.
    if (!text) return 0;
    bool seen[14] = {};
    int result = 0;
    for (const std::string& item : split(text, ',', false)) {
        std::vector<std::string> parts = split(item, ':', false);
        // An item without a value, such as "Fill:", is skipped without affecting the result,
        // because split drops the empty part.
        if (parts.size() < 2) continue;
        int k = 0;
        while (k < 14 && strcasecmp(parts[0].c_str(), keys[k]) != 0) ++k;
        // The first occurrence of a key wins: "LineWidth:2,LineWidth:5" leaves 2 and returns 1.
        if (k == 14 || seen[k]) {
            result = 1;
            continue;
        }
        seen[k] = true;
        const std::string& v = parts[1];
        int width = 0;
        switch (k) {
        case 0: LineOn = onOff(v); break;
        case 1: LineColor = parseColor(v.c_str()); break;
        // A width may be a name such as THICK, taken from the configuration, or a plain number.
        // The name is tried first because intOf would turn it into 0.
        case 2: LineWidth = widthFromName(v.c_str(), &width) ? width : intOf(v); break;
        case 3: LineStyle = lineStyleFromWord(v.c_str()); break;
        case 4: {
            std::vector<std::string> n = split(v, '/', false);
            // The arrow changes as a whole or not at all. Empty slots are dropped by split, so
            // "1//2/3" counts as three numbers and is ignored.
            if (n.size() >= 4) {
                ArrowEnds = intOf(n[0]);
                ArrowStyle = intOf(n[1]);
                ArrowWidth = intOf(n[2]);
                ArrowLength = intOf(n[3]);
            }
            break;
        }
        case 5: Fill = onOff(v); break;
        case 6: FillColor = parseColor(v.c_str()); break;
        case 7: Frame = onOff(v); break;
        case 8: FrameColor = parseColor(v.c_str()); break;
        case 9: FrameWidth = intOf(v); break;
        case 10: FrameStyle = lineStyleFromWord(v.c_str()); break;
        case 11: FrameRounded = onOff(v); break;
        case 12: FontName = v; break;
        case 13: FontHeight = intOf(v); break;
        }
    }
    return result;
}

// --- colour and width texts -------------------------------------------------------------------

std::string colorToText(COLORREF c) {
    char t[40];
    std::snprintf(t, sizeof t, "%d/%d/%d", int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    return t;
}

// Reads numbers only; the preset value is what the caller gets for null or unreadable text.
// parseColor accepts names as well.
COLORREF colorFromText(const char* text) {
    COLORREF c = unreadableColor;
    readColor(text, &c);
    return c;
}

// Numbers are tried first, then the names without regard to case. Table values are in COLORREF
// order, blue in the high byte, hence BLUE is 0xFF0000. Null or unknown text gives
// unreadableColor.
COLORREF parseColor(const char* text) {
    COLORREF c;
    if (readColor(text, &c)) return c;
    if (!text) return unreadableColor;
    // BROWN and DARKCYAN take the named-colour registry's values.
    static const struct {
        const char* name;
        COLORREF value;
    } names[] = {{"BLACK", 0x000000},      {"BLUE", 0xFF0000},        {"GREEN", 0x00FF00},
                 {"CYAN", 0xFFFF00},       {"RED", 0x0000FF},         {"MAGENTA", 0xFF00FF},
                 {"YELLOW", 0x00FFFF},     {"BRIGHTWHITE", 0xFFFFFF}, {"BROWN", 0},
                 {"LIGHTGRAY", 0xC0C0C0},  {"DARKGRAY", 0x808080},    {"DARKBLUE", 0x800000},
                 {"DARKGREEN", 0x008000},  {"DARKCYAN", 0},           {"DARKRED", 0x000080},
                 {"DARKMAGENTA", 0x800080}};
    for (const auto& n : names) {
        if (strcasecmp(text, n.name) != 0) continue;
        // A 0 in the table means "ask the registry", except for BLACK, whose real value is 0; the
        // name test tells the two apart.
        if (n.value == 0 && std::strcmp(n.name, "BLACK") != 0) return namedColorRegistry::get()->valueOf(n.name);
        return n.value;
    }
    return unreadableColor;
}

// The table holds pointers to the configuration items, so the value is the one in force at the
// time of the call. Returns 1 for a known name and 0 otherwise, leaving *out untouched; out may be
// null when just the test is wanted.
int widthFromName(const char* text, int* out) {
    if (!text) return 0;
    const struct {
        const char* name;
        const cfgint* item;
    } widths[] = {{"VERYTHIN", &cfg_VERYTHINLINESIZE},
                  {"THIN", &cfg_THINLINESIZE},
                  {"MEDIUM", &cfg_MEDIUMLINESIZE},
                  {"THICK", &cfg_THICKLINESIZE},
                  {"VERYTHICK", &cfg_VERYTHICKLINESIZE}};
    for (const auto& w : widths) {
        if (strcasecmp(text, w.name) == 0) {
            if (out) *out = w.item->value;
            return 1;
        }
    }
    return 0;
}

// "dash" gives 1 and "dot" gives 2 in either case. Other text is read as a number, so "3" gives 3
// and an unknown word gives 0.
int lineStyleFromWord(const char* text) {
    if (!text) return 0;
    if (strcasecmp(text, "dash") == 0) return 1;
    if (strcasecmp(text, "dot") == 0) return 2;
    const char* s = text;
    int v = 0;
    readInt(s, &v);
    return v;
}

// Finds which properties a group of records agree on: a bit survives in *out if every record
// matches the first one there. With no records the mask is DM_ALL and *common is left alone. The
// entries of records must not be null.
displayMask* commonDisplay(displayMask* out, const displayInfo* const* records, int count, displayInfo* common) {
    if (!out) return out;
    *out = DM_ALL;
    if (!records || count <= 0) return out;
    const displayInfo& r = *records[0];
    displayMask m = DM_ALL;
    for (int i = 1; i < count; ++i) {
        const displayInfo& d = *records[i];
        if (d.LineOn != r.LineOn) m &= ~DM_LINEON;
        if (d.LineColor != r.LineColor) m &= ~DM_LINECOLOR;
        if (d.LineWidth != r.LineWidth) m &= ~DM_LINEWIDTH;
        if (d.LineStyle != r.LineStyle) m &= ~DM_LINESTYLE;
        if (d.ArrowEnds != r.ArrowEnds) m &= ~DM_ARROWENDS;
        // Width and length share one bit, so a difference in either marks the arrow size as mixed.
        if (d.ArrowWidth != r.ArrowWidth || d.ArrowLength != r.ArrowLength) m &= ~DM_ARROWSIZE;
        if (d.ArrowStyle != r.ArrowStyle) m &= ~DM_ARROWSTYLE;
        if (d.Fill != r.Fill) m &= ~DM_FILL;
        if (d.FillColor != r.FillColor) m &= ~DM_FILLCOLOR;
        if (d.Frame != r.Frame) m &= ~DM_FRAME;
        if (d.FrameColor != r.FrameColor) m &= ~DM_FRAMECOLOR;
        if (d.FrameWidth != r.FrameWidth) m &= ~DM_FRAMEWIDTH;
        if (d.FrameStyle != r.FrameStyle) m &= ~DM_FRAMESTYLE;
        if (d.FrameRounded != r.FrameRounded) m &= ~DM_FRAMEROUNDED;
        if (strcasecmp(d.FontName.c_str(), r.FontName.c_str()) != 0) m &= ~DM_FONTNAME;
        if (d.FontHeight != r.FontHeight) m &= ~DM_FONTHEIGHT;
    }
    // This is a plain copy of the first record. Just the fields whose bits are set in the mask
    // hold for the whole group.
    if (common) *common = r;
    *out = m;
    return out;
}

// --- displayRef -------------------------------------------------------------------------------

displayRef::displayRef(const displayRef& other) : layerDefault(other.layerDefault), inherit(other.inherit) {
    // Each displayRef owns its record, so it is duplicated, and left out when the mask says
    // nothing of it would be read. The layer default is shared: the pointer alone is copied.
    if (other.own && !other.inheritsAll()) own = new displayInfo(*other.own);
}

displayRef& displayRef::operator=(const displayRef& other) {
    assign(other);
    return *this;
}

int displayRef::assign(const displayRef& other) {
    // The test has to come first, because own is deleted below before other.own is read. Returns 1
    // for self-assignment and 0 after a copy.
    if (&other == this) return 1;
    inherit = other.inherit;
    layerDefault = other.layerDefault;
    delete own;
    own = nullptr;
    if (!other.inheritsAll()) own = other.own ? new displayInfo(*other.own) : new displayInfo;
    return 0;
}

const displayInfo& displayRef::base() const { return layerDefault ? *layerDefault : plainDefaults(); }

// A new record starts with displayInfo's own defaults, not the layer's values. Callers therefore
// write the field and clear its inherit bit together.
displayInfo* displayRef::ensureOwn() {
    if (!own) own = new displayInfo;
    return own;
}

// The pointer is cleared so that the getters fall back to base() and a second call does no harm.
void displayRef::dropOwn() {
    delete own;
    own = nullptr;
}

// The mask and the record go together; layerDefault stays, so the object now follows its layer in
// everything.
void displayRef::resetToLayer() {
    inherit = DM_ALL;
    dropOwn();
}

// Starts from a copy of base() and lays the overridden fields over it, giving the same values as
// the single getters. The result is a snapshot that does not follow later changes to the layer.
displayInfo displayRef::effective() const {
    displayInfo base = this->base();
    if (!own || inheritsAll()) return base;
    const displayInfo& o = *own;
    auto take = [&](displayMask bit) { return (inherit & bit) == 0; };
    if (take(DM_LINEON)) base.LineOn = o.LineOn;
    if (take(DM_LINECOLOR)) base.LineColor = o.LineColor;
    if (take(DM_LINEWIDTH)) base.LineWidth = o.LineWidth;
    if (take(DM_LINESTYLE)) base.LineStyle = o.LineStyle;
    // The arrow is taken as one unit: if any of its three bits is clear, all four values come from
    // the own record. setArrowHead fills all four for this reason.
    if ((inherit & DM_ARROW) != DM_ARROW) {
        base.ArrowEnds = o.ArrowEnds;
        base.ArrowStyle = o.ArrowStyle;
        base.ArrowWidth = o.ArrowWidth;
        base.ArrowLength = o.ArrowLength;
    }
    if (take(DM_FILL)) base.Fill = o.Fill;
    if (take(DM_FILLCOLOR)) base.FillColor = o.FillColor;
    if (take(DM_FRAME)) base.Frame = o.Frame;
    if (take(DM_FRAMECOLOR)) base.FrameColor = o.FrameColor;
    if (take(DM_FRAMEWIDTH)) base.FrameWidth = o.FrameWidth;
    if (take(DM_FRAMESTYLE)) base.FrameStyle = o.FrameStyle;
    if (take(DM_FRAMEROUNDED)) base.FrameRounded = o.FrameRounded;
    if (take(DM_FONTNAME)) base.FontName = o.FontName;
    if (take(DM_FONTHEIGHT)) base.FontHeight = o.FontHeight;
    return base;
}

// Freezes the look in out: every value becomes its own and no bit inherits, so later changes to
// the layer no longer show. The values are gathered before out is touched, which lets out be this
// same object.
void displayRef::copyAll(displayRef& out) const {
    displayInfo values = effective();
    if (!out.own) out.own = new displayInfo;
    out.own->assign(values);
    out.inherit = 0;
    out.layerDefault = layerDefault;
}

// A property's source: the own record where the bit is clear and the record exists.
#define DISPLAY_GETTER(type, name, field, bit) \
    type displayRef::name() const { return ((inherit & (bit)) || !own) ? base().field : own->field; }
// base() is consulted at each call, so a change in the layer record shows at once for inherited
// properties.
DISPLAY_GETTER(int, lineOn, LineOn, DM_LINEON)
DISPLAY_GETTER(COLORREF, lineColor, LineColor, DM_LINECOLOR)
DISPLAY_GETTER(int, lineWidth, LineWidth, DM_LINEWIDTH)
DISPLAY_GETTER(int, lineStyle, LineStyle, DM_LINESTYLE)
DISPLAY_GETTER(int, fill, Fill, DM_FILL)
DISPLAY_GETTER(COLORREF, fillColor, FillColor, DM_FILLCOLOR)
DISPLAY_GETTER(int, frame, Frame, DM_FRAME)
DISPLAY_GETTER(COLORREF, frameColor, FrameColor, DM_FRAMECOLOR)
DISPLAY_GETTER(int, frameWidth, FrameWidth, DM_FRAMEWIDTH)
DISPLAY_GETTER(int, frameStyle, FrameStyle, DM_FRAMESTYLE)
DISPLAY_GETTER(int, frameRounded, FrameRounded, DM_FRAMEROUNDED)
DISPLAY_GETTER(std::string, fontName, FontName, DM_FONTNAME)
DISPLAY_GETTER(int, fontHeight, FontHeight, DM_FONTHEIGHT)
#undef DISPLAY_GETTER

void displayRef::arrowHead(int out[4]) const {
    // Same rule as in effective(): the layer supplies the arrow only when all three arrow bits are
    // set.
    const displayInfo& d = ((inherit & DM_ARROW) == DM_ARROW || !own) ? base() : *own;
    out[0] = d.ArrowEnds;
    out[1] = d.ArrowStyle;
    out[2] = d.ArrowWidth;
    out[3] = d.ArrowLength;
}

// Setting a value equal to the layer's means inheriting it again. With a layer width of 2,
// setLineWidth(5) clears the bit and stores 5; setLineWidth(2) then sets the bit, and the stored 5
// remains but is not read. The record is not freed here; apply() does that when nothing is
// overridden any more.
#define DISPLAY_SETTER(type, name, field, bit) \
    void displayRef::name(type v) {            \
        if (v == base().field) {               \
            inherit |= (bit);                  \
        } else {                               \
            inherit &= ~displayMask(bit);      \
            ensureOwn()->field = v;            \
        }                                      \
    }
DISPLAY_SETTER(int, setLineOn, LineOn, DM_LINEON)
DISPLAY_SETTER(COLORREF, setLineColor, LineColor, DM_LINECOLOR)
DISPLAY_SETTER(int, setLineWidth, LineWidth, DM_LINEWIDTH)
DISPLAY_SETTER(int, setLineStyle, LineStyle, DM_LINESTYLE)
DISPLAY_SETTER(int, setFill, Fill, DM_FILL)
DISPLAY_SETTER(int, setFrame, Frame, DM_FRAME)
DISPLAY_SETTER(COLORREF, setFrameColor, FrameColor, DM_FRAMECOLOR)
DISPLAY_SETTER(int, setFrameWidth, FrameWidth, DM_FRAMEWIDTH)
DISPLAY_SETTER(int, setFrameStyle, FrameStyle, DM_FRAMESTYLE)
DISPLAY_SETTER(int, setFrameRounded, FrameRounded, DM_FRAMEROUNDED)
DISPLAY_SETTER(int, setFontHeight, FontHeight, DM_FONTHEIGHT)
#undef DISPLAY_SETTER

void displayRef::setFontName(const std::string& v) {
    // Names differing just in case count as the same font, and the layer's spelling is then the
    // one reported.
    if (strcasecmp(v.c_str(), base().FontName.c_str()) == 0) {
        inherit |= DM_FONTNAME;
    } else {
        inherit &= ~displayMask(DM_FONTNAME);
        ensureOwn()->FontName = v;
    }
}

void displayRef::setArrowHead(int ends, int style, int width, int length) {
    const displayInfo& b = base();
    // Each arrow bit records whether its own part matches the layer, although reading treats the
    // arrow as a unit.
    auto mark = [&](bool same, displayMask bit) {
        if (same) inherit |= bit;
        else inherit &= ~bit;
    };
    mark(ends == b.ArrowEnds, DM_ARROWENDS);
    mark(width == b.ArrowWidth && length == b.ArrowLength, DM_ARROWSIZE);
    mark(style == b.ArrowStyle, DM_ARROWSTYLE);
    // All four values are stored even where they match the layer, because one clear bit makes
    // readers take the whole arrow from this record. With a layer arrow of 0/1/2/3, setting
    // 1/1/2/3 clears DM_ARROWENDS alone, and style, width and length must still be right here.
    displayInfo* o = ensureOwn();
    o->ArrowEnds = ends;
    o->ArrowStyle = style;
    o->ArrowWidth = width;
    o->ArrowLength = length;
}

void displayRef::setFillColor(COLORREF c) {
    const displayInfo& b = base();
    // Choosing a fill colour also turns the fill on. The pair is inherited only if the layer has
    // this colour and is filled; with the same colour but no fill in the layer, both become the
    // object's own.
    if (c == b.FillColor && b.Fill) {
        inherit |= DM_FILLCOLOR | DM_FILL;
    } else {
        inherit &= ~displayMask(DM_FILLCOLOR | DM_FILL);
        displayInfo* o = ensureOwn();
        o->FillColor = c;
        o->Fill = 1;
    }
}

// Changes several properties at once: those in inheritBits go back to the layer, those in set take
// their value from d. A bit in both is inherited. With a null d only inheritBits has an effect.
// The result is always 1.
int displayRef::apply(const displayInfo* d, displayMask set, displayMask inheritBits) {
    static const displayMask order[] = {DM_LINEON,     DM_LINECOLOR,    DM_LINEWIDTH,  DM_LINESTYLE,
                                        DM_ARROWENDS,  DM_ARROWSIZE,    DM_ARROWSTYLE, DM_FILL,
                                        DM_FILLCOLOR,  DM_FRAME,        DM_FRAMECOLOR, DM_FRAMEWIDTH,
                                        DM_FRAMESTYLE, DM_FRAMEROUNDED, DM_FONTNAME,   DM_FONTHEIGHT};
    for (displayMask bit : order) {
        if (inheritBits & bit) {
            inherit |= bit;
            continue;
        }
        if (!(set & bit) || !d) continue;
        switch (bit) {
        case DM_LINEON: setLineOn(d->LineOn); break;
        case DM_LINECOLOR: setLineColor(d->LineColor); break;
        case DM_LINEWIDTH: setLineWidth(d->LineWidth); break;
        case DM_LINESTYLE: setLineStyle(d->LineStyle); break;
        // Any one of the three arrow bits hands over the complete arrow from d; a second or third
        // one repeats the same call.
        case DM_ARROWENDS:
        case DM_ARROWSIZE:
        case DM_ARROWSTYLE: setArrowHead(d->ArrowEnds, d->ArrowStyle, d->ArrowWidth, d->ArrowLength); break;
        case DM_FILL: setFill(d->Fill); break;
        case DM_FILLCOLOR: setFillColor(d->FillColor); break;
        case DM_FRAME: setFrame(d->Frame); break;
        case DM_FRAMECOLOR: setFrameColor(d->FrameColor); break;
        case DM_FRAMEWIDTH: setFrameWidth(d->FrameWidth); break;
        case DM_FRAMESTYLE: setFrameStyle(d->FrameStyle); break;
        case DM_FRAMEROUNDED: setFrameRounded(d->FrameRounded); break;
        case DM_FONTNAME: setFontName(d->FontName); break;
        case DM_FONTHEIGHT: setFontHeight(d->FontHeight); break;
        }
    }
    // The setters can leave a record that nothing reads, and setArrowHead creates one even when
    // all matches, so it is released once every bit is set.
    if (inheritsAll()) dropOwn();
    return 1;
}

std::string displayRef::compactText() const {
    if (inheritsAll() || !own) return "";
    const displayInfo& o = *own;
    auto overridden = [&](displayMask bit) { return (inherit & bit) == 0; };
    auto on = [](int v) { return std::string(v ? "ON" : "OFF"); };
    // Fourteen positions follow, each ended by a comma, and an empty one means "inherited". With
    // just a line width of 3 overridden the text is "d_info:,,3" followed by twelve commas.
    // parseText relies on this order.
    std::string t = "d_info:";
    auto field = [&](displayMask bit, const std::string& value) {
        if (overridden(bit)) t += value;
        t += ',';
    };
    field(DM_LINEON, on(o.LineOn));
    field(DM_LINECOLOR, colorToText(o.LineColor));
    field(DM_LINEWIDTH, std::to_string(o.LineWidth));
    field(DM_LINESTYLE, std::to_string(o.LineStyle));
    // One position stands for all three arrow bits, so a single clear bit writes the whole arrow,
    // and reading it back clears all three.
    if ((inherit & DM_ARROW) != DM_ARROW) {
        char arrow[64];
        std::snprintf(arrow, sizeof arrow, "%d/%d/%d/%d", o.ArrowEnds, o.ArrowStyle, o.ArrowWidth, o.ArrowLength);
        t += arrow;
    }
    t += ',';
    field(DM_FILL, on(o.Fill));
    field(DM_FILLCOLOR, colorToText(o.FillColor));
    field(DM_FRAME, on(o.Frame));
    field(DM_FRAMECOLOR, colorToText(o.FrameColor));
    field(DM_FRAMEWIDTH, std::to_string(o.FrameWidth));
    field(DM_FRAMESTYLE, std::to_string(o.FrameStyle));
    // Written as 1 or 0, unlike the ON and OFF of the other switches; parseText tests for "1"
    // accordingly.
    field(DM_FRAMEROUNDED, std::to_string(o.FrameRounded ? 1 : 0));
    field(DM_FONTNAME, escapeFace(o.FontName));
    field(DM_FONTHEIGHT, std::to_string(o.FontHeight));
    return t;
}

// Writes nothing and returns 0 when the object follows its layer entirely. Otherwise the result is
// that of printf.
int displayRef::writeText(zfile* f) const {
    std::string t = compactText();
    if (t.empty() || !f) return 0;
    return f->printf(" %s ", t.c_str());
}

int displayRef::parseText(const char* token) {
    if (!token) return 0;
    std::vector<std::string> parts = split(token, ':', true);
    // Returns 0 if the token is not of this kind, leaving the object untouched; from here on the
    // result is 1.
    if (parts.size() < 2 || strcasecmp(parts[0].c_str(), "d_info") != 0) return 0;
    displayInfo* o = ensureOwn();
    // Skips "d_info:", which is seven characters long. Empty parts must be kept because the
    // position selects the property.
    std::vector<std::string> f = split(std::string_view(token).substr(7), ',', true);
    // With fewer than eleven parts no value is taken and the mask stays as it was. The last three
    // positions may be missing; they are then inherited.
    if (f.size() < 11) {
        if (inheritsAll()) dropOwn();
        return 1;
    }
    // Everything is inherited until a non-empty position says otherwise, so the token replaces
    // earlier overrides instead of adding to them.
    inherit = DM_ALL;
    auto has = [&](std::size_t i) { return i < f.size() && !f[i].empty(); };
    auto take = [&](std::size_t i, displayMask bit) {
        if (!has(i)) return false;
        inherit &= ~bit;
        return true;
    };
    if (take(0, DM_LINEON)) o->LineOn = onOff(f[0]);
    if (take(1, DM_LINECOLOR)) o->LineColor = colorFromText(f[1].c_str());
    if (take(2, DM_LINEWIDTH)) o->LineWidth = intOf(f[2]);
    if (take(3, DM_LINESTYLE)) o->LineStyle = intOf(f[3]);
    if (take(4, DM_ARROW)) {
        std::vector<std::string> n = split(f[4], '/', true);
        // Starting from the record's present values lets a short arrow such as "1/2" change ends
        // and style and keep width and length.
        int v[4] = {o->ArrowEnds, o->ArrowStyle, o->ArrowWidth, o->ArrowLength};
        for (std::size_t i = 0; i < 4 && i < n.size(); ++i) v[i] = intOf(n[i]);
        o->ArrowEnds = v[0];
        o->ArrowStyle = v[1];
        o->ArrowWidth = v[2];
        o->ArrowLength = v[3];
    }
    if (take(5, DM_FILL)) o->Fill = onOff(f[5]);
    if (take(6, DM_FILLCOLOR)) o->FillColor = colorFromText(f[6].c_str());
    if (take(7, DM_FRAME)) o->Frame = onOff(f[7]);
    if (take(8, DM_FRAMECOLOR)) o->FrameColor = colorFromText(f[8].c_str());
    if (take(9, DM_FRAMEWIDTH)) o->FrameWidth = intOf(f[9]);
    if (take(10, DM_FRAMESTYLE)) o->FrameStyle = intOf(f[10]);
    if (take(11, DM_FRAMEROUNDED)) o->FrameRounded = f[11] == "1";
    if (take(12, DM_FONTNAME)) o->FontName = unescapeFace(f[12]);
    if (take(13, DM_FONTHEIGHT)) o->FontHeight = intOf(f[13]);
    // A token whose positions are all empty overrides nothing, so the record obtained above is
    // released again.
    if (inheritsAll()) dropOwn();
    return 1;
}
