// Display properties of a drawn object: line, arrow heads, fill, frame and font, and the reference
// through which a primitive takes each property either from its display layer or from its own
// record. The keyword and colour text forms come with the display-property support that grows here.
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
};

// One flag per property, low 16 bits.
using displayMask = std::uint32_t;
enum : displayMask {
    DM_LINEON = 0x0001, DM_LINECOLOR = 0x0002, DM_LINEWIDTH = 0x0004, DM_LINESTYLE = 0x0008,
    DM_ARROWENDS = 0x0010, DM_ARROWSIZE = 0x0020, DM_ARROWSTYLE = 0x0040, DM_FILL = 0x0080,
    DM_FILLCOLOR = 0x0100, DM_FRAME = 0x0200, DM_FRAMECOLOR = 0x0400, DM_FRAMEWIDTH = 0x0800,
    DM_FRAMESTYLE = 0x1000, DM_FRAMEROUNDED = 0x2000, DM_FONTNAME = 0x4000, DM_FONTHEIGHT = 0x8000,
    DM_ALL = 0xFFFF
};

// Where each property of a primitive comes from: a set bit of `inherit` takes it from the layer's
// record, a clear bit from `own` (which then exists).
class displayRef {
public:
    displayMask inherit = DM_ALL;
    displayInfo* own = nullptr;                 // owned
    const displayInfo* layerDefault = nullptr;  // the layer's record; not owned

    displayRef() = default;
    displayRef(const displayRef& other);
    displayRef& operator=(const displayRef& other);
    ~displayRef();

    // Takes the display defaults of a layer record; gives back the previous ones.
    const displayInfo* setLayerDefault(const displayInfo* defaults) {
        const displayInfo* previous = layerDefault;
        layerDefault = defaults;
        return previous;
    }
    // Every property marked overridden, with the values in effect (the full copy a caller keeps).
    void copyAll(displayRef& out) const;

    // The compact text of the item records (" d_info:... "): written only when something is
    // overridden; `parseText` answers 1 when the token has that form.
    int writeText(zfile* f) const;
    int parseText(const char* token);

    // The values in effect: the own value where the bit is clear, else the layer's (the defaults
    // when there is no layer record).
    displayInfo effective() const;
};
