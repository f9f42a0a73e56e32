// Text and Graphics Properties (see propdlg.h).
#include "editor/dialogs/propdlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "editor/dialogs/displaypages.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/base/nocase.h"
#include "platform/ui/commdlg.h"

using namespace dlglayout;

// ---- Font sizes -----------------------------------------------------------------------------------

std::string inchText(int size) {
    // Sizes are whole hundredths of an inch throughout the dialog, so two decimals show one
    // exactly: 50 gives "0.50" and 7 gives "0.07".
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%1.2lf", size * 0.01);
    return buffer;
}

// One hundredth of an inch is 0.254 mm, hence three decimals: size 50 gives "12.700".
std::string millimetreText(int size) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%1.3lf", size * 0.254);
    return buffer;
}

// Accepts one finite number with blanks around it and nothing else. `strtod` skips leading white
// space itself, the loop below skips trailing blanks and tabs. On failure `value` keeps what it
// held, and a null `value` merely tests the text.
bool readOneNumber(const std::string& text, double* value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end == ' ' || *end == '\t') ++end;
    // Anything left over, such as the "x" in "12x", refuses the whole text. `strtod` also reads
    // "inf" and "nan", which the second test turns away.
    if (*end || !std::isfinite(v)) return false;
    if (value) *value = v;
    return true;
}

namespace {

// Whole hundredths; the small allowance keeps a decimal such as 0.29 from landing a hair below 29.
int wholeHundredths(double v) {
    // Clamps before the cast, because converting a double outside the range of int is undefined.
    // The test is written negated so that a NaN fails it too and ends up at the lower limit.
    if (!(v > -1e9 && v < 1e9)) return v > 0 ? 1000000000 : -1000000000;
    return static_cast<int>(std::floor(v + 1e-9));
}

}  // namespace

// Fractions of a hundredth are dropped, not rounded: 0.125 inch is 12.5 hundredths and becomes 12.
int sizeFromInches(double inches) { return wholeHundredths(inches / 0.01); }
// Truncates like the inch version, so 5 mm (19.68 hundredths) becomes 19, which `millimetreText`
// would show as "4.826".
int sizeFromMillimetres(double millimetres) { return wholeHundredths(millimetres / 0.254); }
// A tenth of a point is 1/720 inch, or 0.138889 hundredths. This one rounds to the nearest: 12
// points arrive as 120, give 16.67 and become 17.
int sizeFromPointTenths(int tenths) { return static_cast<int>(tenths * 0.138889 + 0.5); }

// Falls back to the built-in wording when the string resource is empty or yields the placeholder
// for a missing string. Any id other than the range message gets the "Invalid input" text, which
// ends in a colon because `acceptText` appends what was typed.
std::string fontSizeMessage(unsigned id) {
    char buffer[256];
    const std::string loaded = loadResString(id, buffer, sizeof buffer);
    if (!loaded.empty() && loaded != "No such string in resource.") return loaded;
    return id == msgFontSizeRange ? "Font size in inch must be between 0.01 and 22.75."
                                  : "Invalid input for font size: ";
}

// Runs the system font dialog preset with the current face and size. Returns false without writing
// the outputs when `ChooseFont` returns false, as it does on Cancel; either output may be null.
bool chooseTextFont(HWND owner, const std::string& face, const std::string& inches, std::string* chosenFace,
                    int* size) {
    LOGFONT font;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face.c_str());
    double v = 0;
    // A negative `lfHeight` asks for character height rather than cell height. Text that is no
    // number, or lies outside 0 to 100 inches, leaves the height unset instead of blocking the
    // font dialog. For 0.17 inch the value is 12.74, cut to -12.
    if (readOneNumber(inches, &v) && v > 0 && v < 100) font.lfHeight = -static_cast<LONG>(v * 72 + 0.5);  // points
    CHOOSEFONT cf;
    cf.hwndOwner = owner;
    cf.lpLogFont = &font;
    cf.Flags = CF_SCREENFONTS | CF_TTONLY | CF_INITTOLOGFONTSTRUCT;
    if (!ChooseFont(&cf)) return false;
    if (chosenFace) *chosenFace = font.lfFaceName;
    // `iPointSize` is in tenths of a point, which is why it needs its own conversion.
    if (size) *size = sizeFromPointTenths(cf.iPointSize);
    return true;
}

// Returns 0 when the text is acceptable, otherwise the id of the message to show; `size` is
// written only on success. The limits apply to the number as typed, before it is cut to
// hundredths, so accepted sizes run from 1 to 2275.
unsigned checkInchText(const std::string& text, int* size) {
    double v = 0;
    if (!readOneNumber(text, &v)) return msgFontSizeInvalid;
    if (v < 0.01 || v > 22.75) return msgFontSizeRange;
    if (size) *size = sizeFromInches(v);
    return 0;
}

// ---- Showing a record -----------------------------------------------------------------------------

std::vector<arrowSizeChoice> arrowSizeChoices() {
    // The order is a contract: the position here is the row in the arrow size combo and the value
    // of `arrowSize` in the controls. The sizes are read from the configuration on each call.
    return {{"Small", cfg_SMALL_ARROW_WIDTH.value, cfg_SMALL_ARROW_LENGTH.value},
            {"Medium", cfg_MEDIUM_ARROW_WIDTH.value, cfg_MEDIUM_ARROW_LENGTH.value},
            {"Large", cfg_LARGE_ARROW_WIDTH.value, cfg_LARGE_ARROW_LENGTH.value}};
}

namespace {

// The arrow size entry of the record's width and length; none for a size no entry has, so that OK
// leaves such a size alone.
int arrowSizeIndex(const displayInfo& r) {
    const std::vector<arrowSizeChoice> sizes = arrowSizeChoices();
    // Width and length must both match. If the configuration gives two entries the same size, the
    // first one is shown.
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i].width == r.ArrowWidth && sizes[i].length == r.ArrowLength) return static_cast<int>(i);
    return -1;
}

// Folds an on/off property and its colour into one combo choice: kind 1 is off, kind 2 is on with
// a colour. An empty choice stands for "the items disagree", either on the switch itself or, when
// all are on, on the colour, and `accept` then leaves both properties alone.
colourChoice switchedColour(displayMask m, displayMask on, displayMask colourBit, int flag, COLORREF colour) {
    if (!(m & on)) return {};
    if (!flag) return {1, 0};
    if (m & colourBit) return {2, colour};
    return {};
}

}  // namespace

// A line with a width above 0 can only have style 0, so the style is forced and its combo
// disabled. Width 0, or no width at all (-1), frees the combo but keeps the style already there.
void applyWidthStyleRule(propertyControls& c) {
    if (c.width > 0) {
        c.style = 0;
        c.styleEnabled = false;
    } else {
        c.styleEnabled = true;
    }
}

// Translates a record into control contents. A property whose bit is missing from `m` has no
// common value and keeps the control's initial state. Serves both the opening of the dialog, with
// the items' mask, and Restore Defaults, with the layers' mask.
propertyControls showRecord(const displayInfo& r, displayMask m, propertyKind kind, const std::vector<int>& widths) {
    const bool text = kind == propertyKind::text;
    propertyControls c;
    if (m & DM_FONTNAME) c.fontName = r.FontName;
    if (m & DM_FONTHEIGHT) {
        c.inches = inchText(r.FontHeight);
        c.millimetres = millimetreText(r.FontHeight);
    }
    // Line colour has no "off" state, so kind 1 stands for differing colours here; the accept
    // methods act on kind 2 only and leave such colours as they are.
    c.colour = (m & DM_LINECOLOR) ? colourChoice{2, r.LineColor} : colourChoice{1, 0};
    c.fill = switchedColour(m, DM_FILL, DM_FILLCOLOR, r.Fill, r.FillColor);
    if (text) c.frame = switchedColour(m, DM_FRAME, DM_FRAMECOLOR, r.Frame, r.FrameColor);
    const displayMask widthBit = text ? DM_FRAMEWIDTH : DM_LINEWIDTH;
    const displayMask styleBit = text ? DM_FRAMESTYLE : DM_LINESTYLE;
    if (m & widthBit) {
        // The combo offers only the listed widths, so the record's width is mapped to an entry of
        // the list; a negative index leaves the width unset.
        const int at = nearestValueIndex(widths, text ? r.FrameWidth : r.LineWidth);
        if (at >= 0) c.width = widths[static_cast<std::size_t>(at)];
    }
    // Must run before the style is chosen: it decides `styleEnabled`, and for a width above 0 the
    // record's own style is not shown.
    applyWidthStyleRule(c);
    // -1 clears the style combo when the items' styles differ, and the accept methods read a
    // negative style as no choice.
    if (c.styleEnabled) c.style = (m & styleBit) ? (text ? r.FrameStyle : r.LineStyle) : -1;
    if (text && (m & DM_FRAMEROUNDED)) c.rounded = r.FrameRounded ? 1 : 0;
    if (!text) {
        if (m & DM_ARROWENDS) c.arrowEnds = r.ArrowEnds;
        if (m & DM_ARROWSTYLE) c.arrowType = r.ArrowStyle;
        if (m & DM_ARROWSIZE) c.arrowSize = arrowSizeIndex(r);
    }
    return c;
}

// ---- The state of a run -----------------------------------------------------------------------------

namespace {

// What Restore Defaults returns to the layers' defaults.
constexpr displayMask textShown = DM_LINECOLOR | DM_FILL | DM_FILLCOLOR | DM_FRAME | DM_FRAMECOLOR | DM_FRAMEWIDTH |
                                  DM_FRAMESTYLE | DM_FRAMEROUNDED | DM_FONTNAME | DM_FONTHEIGHT;
// The starting set for graphics; `restoreDefaults` takes out the arrow and fill bits when the
// dialog does not offer them.
constexpr displayMask graphicShown = 0x01fe;

// The properties a control of the dialog shows.
displayMask bitsOf(propertyKind kind, int id) {
    if (kind == propertyKind::text) {
        switch (id) {
        case idTextColour: return DM_LINECOLOR;
        // One combo carries both the switch and the colour, so touching it concerns two
        // properties. The fill combos work the same way.
        case idTextFrameColour: return DM_FRAME | DM_FRAMECOLOR;
        case idTextFrameWidth: return DM_FRAMEWIDTH;
        case idTextFrameStyle: return DM_FRAMESTYLE;
        case idTextFill: return DM_FILL | DM_FILLCOLOR;
        case idTextRounded: return DM_FRAMEROUNDED;
        case idTextFontName: return DM_FONTNAME;
        case idTextInches:
        case idTextMillimetres: return DM_FONTHEIGHT;
        // Browse replaces face and height together. It is the one id here that stands for two
        // controls' properties.
        case idTextBrowse: return DM_FONTNAME | DM_FONTHEIGHT;
        default: return 0;
        }
    }
    switch (id) {
    case idGraphicColour: return DM_LINECOLOR;
    case idGraphicWidth: return DM_LINEWIDTH;
    case idGraphicStyle: return DM_LINESTYLE;
    case idGraphicFill: return DM_FILL | DM_FILLCOLOR;
    case idArrowEnds: return DM_ARROWENDS;
    case idArrowType: return DM_ARROWSTYLE;
    case idArrowSize: return DM_ARROWSIZE;
    default: return 0;
    }
}

}  // namespace

propertyEdit::propertyEdit(propertyKind k, const displayInfo& record, displayMask mask, const std::vector<int>& l,
                           bool arrows, bool fill)
    : kind(k),
      initial(record),
      working(record),
      result(record),
      initialMask(mask),
      layers(l),
      arrowsAvailable(arrows),
      fillAvailable(fill) {
    // Gathers the valid layers' display settings and reduces them to the values they share, for
    // Restore Defaults, and builds the comma-separated layer list shown at the bottom of the
    // dialog. `initial` stays as the basis for comparison, `working` takes the edits, and `result`
    // changes only when `accept` succeeds.
    std::vector<const displayInfo*> records;
    for (int i : layers) {
        // Layer numbers that are not valid are skipped, so the list may hold some without harming
        // the lookup below.
        if (!isValidLayer(static_cast<unsigned>(i))) continue;
        const layerProps& p = theLayers().layer(i);
        records.push_back(&p.info);
        if (!layerText.empty()) layerText += ",";
        // A layer without a description is listed by its name.
        layerText += p.description.empty() ? p.name : p.description;
    }
    if (records.empty()) {
        // With no valid layer there is nothing to take defaults from; a zero mask makes
        // `showRecord` show no common values.
        layerMask = 0;
    } else {
        commonDisplay(&layerMask, records.data(), static_cast<int>(records.size()), &layerDefault);
    }
}

propertyControls propertyEdit::initialControls() const {
    return showRecord(working, initialMask, kind, lineWidthChoices());
}

// A control the user changes after Restore Defaults takes its properties out of `reset`, so that
// `accept` keeps the new value instead of handing the property back to the layer. Ids that
// `bitsOf` does not know change nothing.
void propertyEdit::touched(int id) {
    const displayMask bits = bitsOf(kind, id);
    reset &= ~bits;
    if (kind == propertyKind::text && id == idTextRounded) changed |= DM_FRAMEROUNDED;
}

// Only marks the properties and returns what to show; `working` and `result` stay as they are
// until OK. The marks take effect in `accept`, less those that `touched` removes in the meantime.
propertyControls propertyEdit::restoreDefaults() {
    reset = kind == propertyKind::text ? textShown : graphicShown;
    // Properties the dialog cannot edit must not be reset either, or OK would alter something the
    // user could not see or choose.
    if (!arrowsAvailable) reset &= ~DM_ARROW;
    if (!fillAvailable && kind == propertyKind::graphic) reset &= ~(DM_FILL | DM_FILLCOLOR);
    return showRecord(layerDefault, layerMask, kind, lineWidthChoices());
}

// Returns 0 when the edits are stored, otherwise a message id with the full message in `text`. A
// refusal can only come from the font size, so graphics are always accepted.
unsigned propertyEdit::accept(const propertyControls& c, std::string* text) {
    if (kind == propertyKind::text) {
        const unsigned refused = acceptText(c, text);
        if (refused) return refused;
    } else {
        acceptGraphic(c);
    }
    // What Restore Defaults returned and the user did not touch since goes back to the layers.
    changed &= ~reset;
    // The accept methods compare the controls with `initial` and therefore also mark defaults that
    // are merely being shown. Suppose a blue item shows its layer's red after Restore Defaults:
    // `DM_LINECOLOR` is set, then removed by the line above, and remains only in `reset`.
    result = working;
    return 0;
}

// Stores the text controls into `working` and marks what changed. Only the inch field is read for
// the size; `sizeTyped` and `browse` keep it in step with the millimetre field.
unsigned propertyEdit::acceptText(const propertyControls& c, std::string* text) {
    // The size first: a refused size keeps the dialog open with nothing stored.
    int size = working.FontHeight;
    bool sizeGiven = true;
    // The trimmed copy only decides whether the field is empty. The check and the message use the
    // original text, so the user sees exactly what was typed.
    std::string inches = c.inches;
    while (!inches.empty() && (inches.back() == ' ' || inches.back() == '\t')) inches.pop_back();
    while (!inches.empty() && (inches.front() == ' ' || inches.front() == '\t')) inches.erase(0, 1);
    if (inches.empty() && !(initialMask & DM_FONTHEIGHT)) {
        sizeGiven = false;  // the items' sizes differ and the user gave none: each keeps its own
    } else if (const unsigned refused = checkInchText(c.inches, &size)) {
        // The range message is complete in itself; the other one gets the offending text, as in
        // "Invalid input for font size: abc".
        if (text) *text = refused == msgFontSizeRange ? fontSizeMessage(refused) : fontSizeMessage(refused) + c.inches;
        return refused;
    }
    // Compared with the items' face, not the working one: Browse puts its choice into both the field
    // and the working record, and that choice must still count as a change.
    if (!c.fontName.empty() && differs(DM_FONTNAME, !plat::equalNoCase(c.fontName, initial.FontName))) {
        working.FontName = c.fontName;
        changed |= DM_FONTNAME;
    }
    if (sizeGiven) {
        // The comparison is with `initial` because `working` may already hold the new size, put
        // there while the user was typing or by Browse.
        if (differs(DM_FONTHEIGHT, size != initial.FontHeight)) changed |= DM_FONTHEIGHT;
        working.FontHeight = size;
    }
    if (c.colour.kind == 2 && differs(DM_LINECOLOR, c.colour.colour != initial.LineColor)) {
        working.LineColor = c.colour.colour;
        changed |= DM_LINECOLOR;
    }
    // -1 means the combo has no selection, so the items keep their own widths. Unlike the graphics
    // version, any selected width or style counts as changed without being compared with the
    // record.
    if (c.width >= 0) {
        working.FrameWidth = c.width;
        changed |= DM_FRAMEWIDTH;
    } else {
        changed &= ~DM_FRAMEWIDTH;
    }
    if (c.style >= 0) {
        working.FrameStyle = c.style;
        changed |= DM_FRAMESTYLE;
    } else {
        changed &= ~DM_FRAMESTYLE;
    }
    // Stores a combined switch and colour. Kind 0 leaves both alone; kind 1 clears the flag but
    // keeps the stored colour; kind 2 sets both. The switch bit is marked for either real choice,
    // the colour bit only after a comparison. Choosing "off" for a red fill thus marks `DM_FILL`
    // alone and leaves red in the record.
    auto switched = [&](const colourChoice& choice, int& flag, COLORREF& colour, displayMask on, displayMask bit,
                        COLORREF initialColour) {
        if (choice.kind == 0) return;
        flag = choice.kind == 2 ? 1 : 0;
        if (choice.kind == 2) {
            if (differs(bit, choice.colour != initialColour)) changed |= bit;
            colour = choice.colour;
        }
        changed |= on;
    };
    switched(c.fill, working.Fill, working.FillColor, DM_FILL, DM_FILLCOLOR, initial.FillColor);
    switched(c.frame, working.Frame, working.FrameColor, DM_FRAME, DM_FRAMECOLOR, initial.FrameColor);
    // The tick is taken over and marked on each accepted OK, with no comparison against the
    // record.
    working.FrameRounded = c.rounded;
    changed |= DM_FRAMEROUNDED;
    return 0;
}

// Counterpart of `acceptText` for graphics. It has nothing to refuse, since its values come from
// combos, where a negative number means no selection.
void propertyEdit::acceptGraphic(const propertyControls& c) {
    if (c.colour.kind == 2 && differs(DM_LINECOLOR, c.colour.colour != initial.LineColor)) {
        working.LineColor = c.colour.colour;
        changed |= DM_LINECOLOR;
    }
    if (c.width >= 0 && differs(DM_LINEWIDTH, c.width != initial.LineWidth)) {
        working.LineWidth = c.width;
        changed |= DM_LINEWIDTH;
    }
    if (c.style >= 0 && differs(DM_LINESTYLE, c.style != initial.LineStyle)) {
        working.LineStyle = c.style;
        changed |= DM_LINESTYLE;
    }
    // Without fill the combo is disabled and never given a choice, so its contents must not be
    // read as one.
    if (fillAvailable && c.fill.kind != 0) {
        working.Fill = c.fill.kind == 2 ? 1 : 0;
        if (c.fill.kind == 2) {
            if (differs(DM_FILLCOLOR, c.fill.colour != initial.FillColor)) changed |= DM_FILLCOLOR;
            working.FillColor = c.fill.colour;
        }
        changed |= DM_FILL;
    }
    // The arrow properties have to stay below this return; everything the dialog offers in all
    // cases comes above it.
    if (!arrowsAvailable) return;
    if (c.arrowEnds >= 0) {
        if (differs(DM_ARROWENDS, c.arrowEnds != initial.ArrowEnds)) changed |= DM_ARROWENDS;
        working.ArrowEnds = c.arrowEnds;
    }
    const std::vector<arrowSizeChoice> sizes = arrowSizeChoices();
    // Covers the cleared combo (-1): an item whose arrow size matches no entry shows an empty
    // combo and keeps its size unless the user picks one.
    if (c.arrowSize >= 0 && c.arrowSize < static_cast<int>(sizes.size())) {
        const arrowSizeChoice& s = sizes[static_cast<std::size_t>(c.arrowSize)];
        // Width and length share one mask bit, so a difference in either marks the pair and both
        // are stored together.
        if (differs(DM_ARROWSIZE, s.width != initial.ArrowWidth || s.length != initial.ArrowLength))
            changed |= DM_ARROWSIZE;
        working.ArrowWidth = s.width;
        working.ArrowLength = s.length;
    }
    if (c.arrowType >= 0) {
        if (differs(DM_ARROWSTYLE, c.arrowType != initial.ArrowStyle)) changed |= DM_ARROWSTYLE;
        working.ArrowStyle = c.arrowType;
    }
}

// ---- Layouts ----------------------------------------------------------------------------------------

namespace {

// An owner-drawn combo: the colour and line combos draw their entries themselves.
cell drawnCombo(int id) { return combo(id, 14, 9).with(CBS_OWNERDRAWFIXED); }

}  // namespace

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The name "#159" has to match the template name the `mgrTextProperties` constructor passes on.
const dialogLayout& textPropertiesLayout() {
    static const dialogLayout layout{
        "#159",
        "Text Properties",
        {{label("&Name:"), field(idTextFontName, 20).over(3), button("&Browse", idTextBrowse)},
         {label("Size:"), number(idTextInches, 7), label("in"), number(idTextMillimetres, 7), label("mm")},
         {label("&Color:"), drawnCombo(idTextColour).over(3), gap()},
         {group("Frame", {{label("Color:"), drawnCombo(idTextFrameColour)},
                          {label("Width:"), drawnCombo(idTextFrameWidth)},
                          {label("Style:"), drawnCombo(idTextFrameStyle)},
                          {label("&Fill:"), drawnCombo(idTextFill)},
                          {check("R&ounded Corners", idTextRounded).over(2)}})
              .over(5)},
         {label("Using defaults for layer").over(5)},
         {message(idPropLayers, 36, 2).over(5)}},
        {button("&Restore Defaults", idPropRestore), defButton("OK", idPropOk), button("Cancel", idPropCancel)}};
    return layout;
}

// "#158" has to match the name in the `mgrGraphicProperties` constructor. The arrow size combo is
// the only one not owner-drawn: its entries are plain strings added in `initDialog`.
const dialogLayout& graphicPropertiesLayout() {
    static const dialogLayout layout{
        "#158",
        "Graphics Properties",
        {{label("&Width:"), drawnCombo(idGraphicWidth)},
         {label("St&yle:"), drawnCombo(idGraphicStyle)},
         {label("&Color:"), drawnCombo(idGraphicColour)},
         {label("&Fill:"), drawnCombo(idGraphicFill)},
         {group("Arrowhead", {{label("&Style:"), drawnCombo(idArrowEnds)},
                              {label("&Type:"), drawnCombo(idArrowType)},
                              {label("Si&ze:"), combo(idArrowSize, 14)}})
              .over(2)},
         {label("Using defaults for layer").over(2)},
         {message(idPropLayers, 30, 2).over(2)}},
        {button("&Restore Defaults", idPropRestore), defButton("OK", idPropOk), button("Cancel", idPropCancel)}};
    return layout;
}

std::vector<dialogLayout> propertyDialogLayouts() {
    std::vector<dialogLayout> all = {textPropertiesLayout(), graphicPropertiesLayout()};
    for (const dialogLayout& page : displayPageLayouts()) all.push_back(page);
    return all;
}

// ---- The shared dialog part ---------------------------------------------------------------------------

mgrPropertyDialog::mgrPropertyDialog(propertyKind kind, const char* templateName, const displayInfo& record,
                                     displayMask mask, const std::vector<int>& layers, bool arrows, bool fill)
    : dlgMgr(0), edit_(kind, record, mask, layers, arrows, fill) {
    setTemplate(templateName);
}

// Each output may be null. `record` is the one handed in unless OK was accepted, but the masks may
// already carry bits from edits or Restore Defaults, so they only count after OK.
int mgrPropertyDialog::getResult(displayInfo* record, displayMask* changedMask, displayMask* resetMask) const {
    if (record) *record = edit_.result;
    if (changedMask) *changedMask = edit_.changed;
    if (resetMask) *resetMask = edit_.reset;
    return 1;
}

// Null means the id is not one of the attached colour combos; the message handlers use that as
// their test before trying the width and style combos.
COwnColorCbo* mgrPropertyDialog::colourCombo(int id) {
    for (int i = 0; i < 3; ++i)
        if (colourIds_[i] == id) return &colours_[i];
    return nullptr;
}

// Binds the combo objects to the dialog's controls and fills them. It needs the window to exist
// and has to come before `showControls`, which selects among the entries. There is room for three
// colour combos; further ids are ignored.
void mgrPropertyDialog::attachCombos(int colourIds[], int n) {
    for (int i = 0; i < n && i < 3; ++i) {
        colourIds_[i] = colourIds[i];
        colours_[i].attach(GetDlgItem(window, colourIds[i]));
        colours_[i].fillStandard();
    }
    width_.attach(GetDlgItem(window, widthId()));
    width_.fill();
    style_.attach(GetDlgItem(window, styleId()));
    style_.fill();
}

colourChoice mgrPropertyDialog::colourOf(int id) const {
    for (int i = 0; i < 3; ++i) {
        if (colourIds_[i] != id) continue;
        COLORREF c = 0;
        const int kind = colours_[i].getSelection(&c);
        // The colour is passed on only for kind 2, so the other kinds always carry 0.
        return {kind, kind == 2 ? c : 0};
    }
    return {};
}

void mgrPropertyDialog::showColour(int id, const colourChoice& c) {
    if (COwnColorCbo* combo = colourCombo(id)) combo->select(c.kind, c.colour);
}

// Setting a combo's selection from code sends no `CBN_SELCHANGE`, so showing values here does not
// count as the user touching them.
void mgrPropertyDialog::showWidthStyle(const propertyControls& c) {
    if (c.width >= 0) width_.selectNearest(c.width);
    else SendMessage(width_.handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    style_.selectValue(c.style);
    EnableWindow(style_.handle(), c.styleEnabled ? TRUE : FALSE);
}

// Returns 0 for controls it does not draw, which lets a derived dialog or the caller tell them
// apart.
int mgrPropertyDialog::onDrawItem(int id, DRAWITEMSTRUCT* item) {
    if (COwnColorCbo* combo = colourCombo(id)) combo->drawItem(item);
    else if (id == widthId()) width_.drawItem(item);
    else if (id == styleId()) style_.drawItem(item);
    else return 0;
    return 1;
}

// Windows sends `WM_MEASUREITEM` for fixed owner-drawn combos while the dialog is being created,
// before `initDialog` attaches them. The last branch supplies a height for that case.
int mgrPropertyDialog::onMeasureItem(int id, MEASUREITEMSTRUCT* item) {
    if (COwnColorCbo* combo = colourCombo(id)) combo->measureItem(item);
    else if (id == widthId()) width_.measureItem(item);
    else if (id == styleId()) style_.measureItem(item);
    else if (item) item->itemHeight = lineSampleCombo::kItemHeight;  // measured before the dialog knew its combos
    return 1;
}

int mgrPropertyDialog::onCommand(int id, WPARAM code, LPARAM) {
    if (COwnColorCbo* combo = colourCombo(id)) {
        if (code == CBN_SELCHANGE) {
            combo->onSelChange();
            edit_.touched(id);
        }
        return 0;
    }
    if (id == widthId() || id == styleId()) {
        if (code != CBN_SELCHANGE) return 0;
        edit_.touched(id);
        if (id == widthId()) {
            // A new width can lock or free the style combo, so the controls are read back, put
            // through the rule and shown again. Picking a width above 0 while another style is
            // selected switches the style to 0 and disables its combo.
            propertyControls c = readControls();
            applyWidthStyleRule(c);
            showWidthStyle(c);
        }
        return 0;
    }
    switch (id) {
    case idPropRestore: showControls(edit_.restoreDefaults()); return 0;
    case IDOK:
    case idPropOk: {
        std::string text;
        // On refusal the dialog stays open with the size text selected for retyping. The inch
        // field is the right target because the size is the only input `accept` refuses.
        if (edit_.accept(readControls(), &text)) {
            errorBox(text.c_str(), window);
            focusItem(idTextInches);
            selectAllText(idTextInches);
            return 0;
        }
        result = idPropOk;
        EndDialog(window, idPropOk);
        return 0;
    }
    // Esc arrives as `IDCANCEL`, the button as its own id; both end the same way and leave
    // `edit_.result` unwritten.
    case IDCANCEL:
    case idPropCancel:
        result = idPropCancel;
        EndDialog(window, idPropCancel);
        return 0;
    default:
        // Ids without properties map to no bits, so this is harmless for any other combo.
        if (code == CBN_SELCHANGE) edit_.touched(id);  // the arrowhead combos
        return 0;
    }
}

// ---- Text Properties ----------------------------------------------------------------------------------

mgrTextProperties::mgrTextProperties(const displayInfo& record, displayMask mask, const std::vector<int>& layers)
    : mgrPropertyDialog(propertyKind::text, "#159", record, mask, layers, false, true) {}

int mgrTextProperties::initDialog() {
    setItemText(idPropLayers, edit_.layerText.c_str());
    int colours[] = {idTextColour, idTextFrameColour, idTextFill};
    attachCombos(colours, 3);
    // Comes after `attachCombos`, since the combos need their entries before one can be selected.
    showControls(edit_.initialControls());
    focusItem(idTextFontName);
    return 0;
}

propertyControls mgrTextProperties::readControls() const {
    // The text and check box helpers are not const, although only reading is done here. The one
    // buffer can serve all three fields because each text is copied into its string before the
    // next read.
    auto* self = const_cast<mgrTextProperties*>(this);
    propertyControls c;
    char buffer[256];
    c.fontName = self->getItemText(idTextFontName, buffer, sizeof buffer);
    c.inches = self->getItemText(idTextInches, buffer, sizeof buffer);
    c.millimetres = self->getItemText(idTextMillimetres, buffer, sizeof buffer);
    c.colour = colourOf(idTextColour);
    c.frame = colourOf(idTextFrameColour);
    c.fill = colourOf(idTextFill);
    c.width = width_.selectedValue();
    c.style = style_.selectedValue();
    c.styleEnabled = IsWindowEnabled(style_.handle()) != 0;
    c.rounded = self->isItemChecked(idTextRounded) ? 1 : 0;
    return c;
}

void mgrTextProperties::showControls(const propertyControls& c) {
    // Writing an edit field sends `EN_CHANGE` at once, just as typing does. Without the flag,
    // showing the layers' defaults would count as user input and cancel the reset that Restore
    // Defaults has just marked.
    rewriting_ = true;
    setItemText(idTextFontName, c.fontName.c_str());
    setItemText(idTextInches, c.inches.c_str());
    setItemText(idTextMillimetres, c.millimetres.c_str());
    rewriting_ = false;
    showColour(idTextColour, c.colour);
    showColour(idTextFrameColour, c.frame);
    showColour(idTextFill, c.fill);
    showWidthStyle(c);
    CheckDlgButton(window, idTextRounded, c.rounded ? BST_CHECKED : BST_UNCHECKED);
}

// Runs on each keystroke in either size field and brings the other one up to date. Typing 12.7 in
// millimetres gives size 50 and writes "0.50" into the inch field. The range is not checked until
// OK.
void mgrTextProperties::sizeTyped(int id) {
    if (rewriting_) return;
    char buffer[128];
    double v = 0;
    // Half-typed or unreadable text leaves the other field, `working` and the reset marks
    // untouched.
    if (!readOneNumber(getItemText(id, buffer, sizeof buffer), &v)) return;  // the size stays
    edit_.touched(id);
    const int size = id == idTextInches ? sizeFromInches(v) : sizeFromMillimetres(v);
    edit_.working.FontHeight = size;
    rewriting_ = true;
    // Only the other field is rewritten, so the user's text and caret are not disturbed. After
    // typing 5 in millimetres that field still reads 5, while the inch field shows "0.19", the
    // size OK will use.
    if (id == idTextInches) setItemText(idTextMillimetres, millimetreText(size).c_str());
    else setItemText(idTextInches, inchText(size).c_str());
    rewriting_ = false;
}

void mgrTextProperties::browse() {
    // Face and size need separate buffers, as both texts are in use during the same call.
    char face[128], inches[64];
    std::string chosen;
    int size = 0;
    if (!chooseTextFont(window, getItemText(idTextFontName, face, sizeof face),
                        getItemText(idTextInches, inches, sizeof inches), &chosen, &size))
        return;
    // Only reached when a font was chosen. Both properties leave `reset`, since face and height
    // now come from the user.
    edit_.touched(idTextBrowse);
    edit_.working.FontName = chosen;
    edit_.working.FontHeight = size;
    // The three fields are written from one size; the flag keeps `sizeTyped` from converting back
    // and forth between them.
    rewriting_ = true;
    setItemText(idTextFontName, chosen.c_str());
    setItemText(idTextInches, inchText(size).c_str());
    setItemText(idTextMillimetres, millimetreText(size).c_str());
    rewriting_ = false;
}

int mgrTextProperties::onCommand(int id, WPARAM code, LPARAM lParam) {
    switch (id) {
    case idTextInches:
    case idTextMillimetres:
        if (code == EN_CHANGE) sizeTyped(id);
        return 0;
    case idTextFontName:
        // The flag is tested here because the name has no method of its own; `sizeTyped` does the
        // same test for the size fields.
        if (code == EN_CHANGE && !rewriting_) edit_.touched(id);
        return 0;
    case idTextRounded:
        if (code == BN_CLICKED) edit_.touched(id);
        return 0;
    case idTextBrowse: browse(); return 0;
    default: return mgrPropertyDialog::onCommand(id, code, lParam);
    }
}

// ---- Graphics Properties ------------------------------------------------------------------------------

mgrGraphicProperties::mgrGraphicProperties(const displayInfo& record, displayMask mask, const std::vector<int>& layers,
                                           bool arrowsAvailable, bool fillAvailable)
    : mgrPropertyDialog(propertyKind::graphic, "#158", record, mask, layers, arrowsAvailable, fillAvailable) {}

int mgrGraphicProperties::initDialog() {
    setItemText(idPropLayers, edit_.layerText.c_str());
    int colours[] = {idGraphicColour, idGraphicFill};
    attachCombos(colours, 2);
    // `showControls` and `acceptGraphic` test the same flag, so a disabled fill combo is neither
    // shown a value nor read for one.
    if (!edit_.fillAvailable) disableItem(idGraphicFill);
    ends_.attach(GetDlgItem(window, idArrowEnds));
    ends_.fill();
    type_.attach(GetDlgItem(window, idArrowType));
    type_.fill();
    // Rows are added in the order of `arrowSizeChoices`, which is what lets `acceptGraphic` use
    // the selected row as an index.
    for (const arrowSizeChoice& s : arrowSizeChoices())
        SendDlgItemMessage(window, idArrowSize, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.name));
    if (!edit_.arrowsAvailable)
        for (int id : {idArrowEnds, idArrowType, idArrowSize}) disableItem(id);
    showControls(edit_.initialControls());
    return 1;
}

propertyControls mgrGraphicProperties::readControls() const {
    propertyControls c;
    c.colour = colourOf(idGraphicColour);
    c.fill = colourOf(idGraphicFill);
    c.width = width_.selectedValue();
    c.style = style_.selectedValue();
    c.styleEnabled = IsWindowEnabled(style_.handle()) != 0;
    c.arrowEnds = ends_.selectedValue();
    c.arrowType = type_.selectedValue();
    // `CB_GETCURSEL` returns a negative value when nothing is selected, which becomes the -1 used
    // for "no choice".
    c.arrowSize = static_cast<int>(SendDlgItemMessage(window, idArrowSize, CB_GETCURSEL, 0, 0));
    if (c.arrowSize < 0) c.arrowSize = -1;
    return c;
}

void mgrGraphicProperties::showControls(const propertyControls& c) {
    showColour(idGraphicColour, c.colour);
    if (edit_.fillAvailable) showColour(idGraphicFill, c.fill);
    showWidthStyle(c);
    if (!edit_.arrowsAvailable) return;
    ends_.selectValue(c.arrowEnds);  // no ends (4) is the first entry, the plain line
    type_.selectValue(c.arrowType);
    // An index of -1 clears the selection, so a size outside the three entries shows as blank.
    SendDlgItemMessage(window, idArrowSize, CB_SETCURSEL, static_cast<WPARAM>(c.arrowSize), 0);
}

// Handles the two arrowhead combos this dialog owns and leaves colour, width and style to the
// shared part. Measuring below is divided the same way.
int mgrGraphicProperties::onDrawItem(int id, DRAWITEMSTRUCT* item) {
    if (id == idArrowEnds) ends_.drawItem(item);
    else if (id == idArrowType) type_.drawItem(item);
    else return mgrPropertyDialog::onDrawItem(id, item);
    return 1;
}

int mgrGraphicProperties::onMeasureItem(int id, MEASUREITEMSTRUCT* item) {
    if (id == idArrowEnds) ends_.measureItem(item);
    else if (id == idArrowType) type_.measureItem(item);
    else return mgrPropertyDialog::onMeasureItem(id, item);
    return 1;
}

void registerPropertyDialogResources(HINSTANCE instance) {
    // The same two texts are the fallbacks in `fontSizeMessage`, so a change of wording belongs in
    // both places.
    ui::registerStrings({{msgFontSizeRange, "Font size in inch must be between 0.01 and 22.75."},
                         {msgFontSizeInvalid, "Invalid input for font size: "}},
                        instance);
    registerLayout(textPropertiesLayout(), instance);
    registerLayout(graphicPropertiesLayout(), instance);
    // The display properties dialog with the editor's pages over its plain ones.
    registerDisplayDialogResources(instance);
    // Has to follow the registration above, so that the editor's pages end up over the plain ones.
    registerDisplayPages(instance);
}
