#include "editor/draw/dispinfo.h"

#include <strings.h>

int displayInfo::assign(const displayInfo& o) {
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

bool displayInfo::operator==(const displayInfo& o) const {
    return LineOn == o.LineOn && LineColor == o.LineColor && LineWidth == o.LineWidth &&
           LineStyle == o.LineStyle && ArrowEnds == o.ArrowEnds && ArrowStyle == o.ArrowStyle &&
           ArrowWidth == o.ArrowWidth && ArrowLength == o.ArrowLength && Fill == o.Fill &&
           FillColor == o.FillColor && Frame == o.Frame && FrameColor == o.FrameColor &&
           FrameWidth == o.FrameWidth && FrameStyle == o.FrameStyle &&
           FrameRounded == o.FrameRounded && FontName == o.FontName && FontHeight == o.FontHeight;
}

displayRef::displayRef(const displayRef& other)
    : inherit(other.inherit), layerDefault(other.layerDefault) {
    if (other.own && other.inherit != DM_ALL) own = new displayInfo(*other.own);
}

displayRef& displayRef::operator=(const displayRef& other) {
    if (&other == this) return *this;
    delete own;
    own = nullptr;
    inherit = other.inherit;
    layerDefault = other.layerDefault;
    if (other.own && other.inherit != DM_ALL) own = new displayInfo(*other.own);
    return *this;
}

displayRef::~displayRef() { delete own; }

displayInfo displayRef::effective() const {
    displayInfo base = layerDefault ? *layerDefault : displayInfo();
    if (!own || inherit == DM_ALL) return base;
    const displayInfo& o = *own;
    auto take = [&](displayMask bit) { return (inherit & bit) == 0; };
    if (take(DM_LINEON)) base.LineOn = o.LineOn;
    if (take(DM_LINECOLOR)) base.LineColor = o.LineColor;
    if (take(DM_LINEWIDTH)) base.LineWidth = o.LineWidth;
    if (take(DM_LINESTYLE)) base.LineStyle = o.LineStyle;
    // The arrow head is inherited only as a whole.
    if ((inherit & (DM_ARROWENDS | DM_ARROWSIZE | DM_ARROWSTYLE)) !=
        (DM_ARROWENDS | DM_ARROWSIZE | DM_ARROWSTYLE)) {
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

void displayRef::copyAll(displayRef& out) const {
    displayInfo values = effective();
    if (!out.own) out.own = new displayInfo;
    out.own->assign(values);
    out.inherit = 0;
    out.layerDefault = layerDefault;
}

// The compact text's fields are read and written with the display-property support; until then
// a record's display text is recognised (so that it is never taken for part of the record) and
// nothing is written for it.
int displayRef::writeText(zfile*) const { return 0; }

int displayRef::parseText(const char* token) {
    return token && strncasecmp(token, "d_info:", 7) == 0 ? 1 : 0;
}
