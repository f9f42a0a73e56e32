// Display properties of a drawn object: line, arrow heads, fill, frame and font, and the reference
// through which a primitive takes each property either from its display layer or from its own
// record. Two text forms: the compact one that item records carry (" d_info:<fields> "), and the
// keyword one of the layer settings in the settings file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

class zfile;

class displayInfo {
public:
    int LineOn = 1;
    COLORREF LineColor = 0xFF0000;
    int LineWidth = 0;
    int LineStyle = 0;
    int ArrowEnds = 4;  // 1 first vertex, 2 last, 3 both, 4 none
    int ArrowStyle = 1;
    int ArrowWidth = 5;
    int ArrowLength = 5;
    int Fill = 0;
    COLORREF FillColor = 0x00FF00;
    int Frame = 0;
    COLORREF FrameColor = 0xFF0000;
    int FrameWidth = 0;
    int FrameStyle = 0;
    int FrameRounded = 0;
    std::string FontName = "Arial";
    int FontHeight = 8;

    displayInfo() = default;
    displayInfo(const displayInfo& other) { assign(other); }
    displayInfo& operator=(const displayInfo& other) {
        assign(other);
        return *this;
    }
    virtual ~displayInfo() = default;
    // Copies every field; 1 when `other` is this record itself, else 0.
    virtual int assign(const displayInfo& other);
    bool operator==(const displayInfo& other) const;  // every field, the font name with case

    // The keyword form: "LineOn:ON,LineColor:0/0/255,...,FontName:Arial,FontHeight:8", every field.
    std::string toKeywordText() const;
    // Reads a keyword text; the properties it does not name keep their values. 1 when some item
    // was not recognised (an unknown key, or a key met again: the first value stays), else 0.
    int parseKeywordText(const char* text);
};

// One flag per property, low 16 bits.
using displayMask = std::uint32_t;
enum : displayMask {
    DM_LINEON = 0x0001,
    DM_LINECOLOR = 0x0002,
    DM_LINEWIDTH = 0x0004,
    DM_LINESTYLE = 0x0008,
    DM_ARROWENDS = 0x0010,
    DM_ARROWSIZE = 0x0020,
    DM_ARROWSTYLE = 0x0040,
    DM_FILL = 0x0080,
    DM_FILLCOLOR = 0x0100,
    DM_FRAME = 0x0200,
    DM_FRAMECOLOR = 0x0400,
    DM_FRAMEWIDTH = 0x0800,
    DM_FRAMESTYLE = 0x1000,
    DM_FRAMEROUNDED = 0x2000,
    DM_FONTNAME = 0x4000,
    DM_FONTHEIGHT = 0x8000,
    DM_ARROW = DM_ARROWENDS | DM_ARROWSIZE | DM_ARROWSTYLE,
    DM_ALL = 0xFFFF
};

// Where each property of a primitive comes from: a set bit of `inherit` takes it from the layer's
// record, a clear bit from `own` (which then exists). The arrow head is inherited only as a whole.
class displayRef {
public:
    // The mask comes last: the reference's tail then holds the owning primitive's orientation.
    displayInfo* own = nullptr;                 // owned
    const displayInfo* layerDefault = nullptr;  // the layer's record; not owned
    displayMask inherit = DM_ALL;

    displayRef() = default;
    displayRef(const displayRef& other);
    displayRef& operator=(const displayRef& other);
    // Most primitives inherit every property and own no record: those pay no call.
    ~displayRef() {
        if (own) delete own;
    }

    // Takes the display defaults of a layer record; gives back the previous ones.
    const displayInfo* setLayerDefault(const displayInfo* defaults) {
        const displayInfo* previous = layerDefault;
        layerDefault = defaults;
        return previous;
    }
    const displayInfo* getLayerDefault() const { return layerDefault; }
    displayInfo* ensureOwn();  // made with the default values when absent
    void dropOwn();
    void resetToLayer();  // everything inherited, `own` deleted
    int inheritsAll() const { return (inherit & DM_ALL) == DM_ALL; }
    // Copies flags and layer; `own` is duplicated when `other` overrides something (default values
    // when it has none). 1 when `other` is this reference itself, else 0.
    int assign(const displayRef& other);
    // Every property marked overridden, with the values in effect (the full copy a caller keeps).
    void copyAll(displayRef& out) const;

    // The values in effect: the own value where the bit is clear, else the layer's (the defaults
    // when there is no layer record).
    displayInfo effective() const;
    void resolve(displayInfo* out) const {
        if (out) *out = effective();
    }
    // The record whose values are all in effect when nothing is taken from `own` (the layer's, or
    // the defaults): drawing reads it in place. Null when some value is the reference's own.
    const displayInfo* wholeInherited() const { return !own || inheritsAll() ? &base() : nullptr; }

    int lineOn() const;
    COLORREF lineColor() const;
    int lineWidth() const;
    int lineStyle() const;
    void arrowHead(int out[4]) const;  // ends, style, width, length
    int fill() const;
    COLORREF fillColor() const;
    int frame() const;
    COLORREF frameColor() const;
    int frameWidth() const;
    int frameStyle() const;
    int frameRounded() const;
    std::string fontName() const;
    int fontHeight() const;

    // A value equal to the layer's makes the property inherit again (`own` keeps what it held);
    // any other value is stored in `own` and the property no longer inherits.
    void setLineOn(int v);
    void setLineColor(COLORREF v);
    void setLineWidth(int v);
    void setLineStyle(int v);
    void setArrowHead(int ends, int style, int width, int length);  // always stored in `own`
    void setFill(int v);
    void setFillColor(COLORREF v);  // a colour other than the layer's also turns filling on
    void setFrame(int v);
    void setFrameColor(COLORREF v);
    void setFrameWidth(int v);
    void setFrameStyle(int v);
    void setFrameRounded(int v);
    void setFontName(const std::string& v);  // compared without regard to case
    void setFontHeight(int v);

    // Property by property in bit order: a bit of `inheritBits` inherits, a bit of `set` takes d's
    // value by the setter rule, others stay. `own` goes when everything inherits. 1.
    int apply(const displayInfo* d, displayMask set, displayMask inheritBits);
    void applyAll(const displayInfo* d) { apply(d, DM_ALL, 0); }

    // The compact text ("d_info:" and 14 comma-ended fields, inherited ones empty), or "" when
    // nothing is overridden. A face name's blanks, commas, colons and percent signs are written as
    // %20, %2C, %3A and %25, so the text stays one blank-free item of a record.
    std::string compactText() const;
    // Writes " d_info:<fields> " when something is overridden; 0 or the file's error.
    int writeText(zfile* f) const;
    // Reads a compact text: 0 (nothing changed) unless it begins with "d_info:" (any case). A text
    // of fewer than 11 fields changes nothing more; fields 11 to 13 may be missing (inherited).
    int parseText(const char* token);

private:
    const displayInfo& base() const;
};

// Colour texts. "%d/%d/%d" of red, green, blue.
std::string colorToText(COLORREF c);
// Three numbers separated by '/' or by blanks; anything else gives the fall-back colour 0x008000.
COLORREF colorFromText(const char* text);
// colorFromText, else a colour name of the keyword form (any case); an unknown name is 0x008000.
COLORREF parseColor(const char* text);
constexpr COLORREF unreadableColor = 0x008000;
// VERYTHIN, THIN, MEDIUM, THICK, VERYTHICK (any case): the configured widths. 1 when known.
int widthFromName(const char* text, int* out);
// "dash" 1, "dot" 2 (any case), else the number the text gives.
int lineStyleFromWord(const char* text);

// Which properties all records share (reference: the first; `common` receives a copy of it). An
// empty list gives every bit and leaves `common` alone.
displayMask* commonDisplay(displayMask* out, const displayInfo* const* records, int count, displayInfo* common);
