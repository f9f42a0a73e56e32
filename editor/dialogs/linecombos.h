// The owner-drawn combos of the property dialogs that show what they offer as drawn samples: line
// widths, line styles, arrowhead types and arrowhead ends.
//
// Each works on an owner-drawn fixed combo box of its dialog (no strings), which the dialog attaches
// in initDialog; the dialog passes on WM_DRAWITEM and WM_MEASUREITEM for it. An entry's item data is
// its value. Entries are drawn on the window colour with the window-text colour and the control's
// font, the selected entry inverted and the focus entry outlined; they are at least `kItemHeight`
// pixels and as tall as the control's font needs (set again at attach, since the control measured
// them before it had its font).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/controls.h"

class lineSampleCombo {
public:
    static constexpr int kItemHeight = 20;

    virtual ~lineSampleCombo() = default;

    // Takes the control and makes its field and entries as tall as its font needs.
    void attach(HWND combo);
    HWND handle() const { return combo_; }

    // Appends an entry of that value with an optional text beside its sample; its index, -1 on failure.
    int addEntry(int value, const char* text = nullptr);
    int count() const;
    // The value of entry `index`, -1 when there is none.
    int valueAt(int index) const;
    // The selected entry's value, -1 when nothing is selected.
    int selectedValue() const;
    // The first entry of exactly that value selected; -1 selects nothing. The index, or -1.
    int selectValue(int value);

    void drawItem(const DRAWITEMSTRUCT* item) const;
    void measureItem(MEASUREITEMSTRUCT* item) const;

protected:
    // Draws the entry's sample in black into `sample` (the item rectangle's sample part).
    virtual void drawSample(HDC dc, const RECT& sample, int value) const = 0;

    HWND combo_ = 0;
    std::vector<std::string> texts_;  // by index; entries are only appended
};

// The five line widths: VERYTHINLINESIZE, THINLINESIZE, MEDIUMLINESIZE, THICKLINESIZE and
// VERYTHICKLINESIZE of the configuration.
class CWidthCombo : public lineSampleCombo {
public:
    void fill();
    // The entry nearest to the width (smallest squared difference; the first of equals) selected;
    // its index, -1 when the combo is empty.
    int selectNearest(int width);

protected:
    void drawSample(HDC dc, const RECT& sample, int value) const override;
};

// The widths the width combo offers, thinnest first.
std::vector<int> lineWidthChoices();
// Of `values`, the index of the one nearest to `width` (smallest squared difference, the first of
// equals); -1 for no values.
int nearestValueIndex(const std::vector<int>& values, int width);

// Solid (0), dashed (1) and dotted (2) lines.
class CLineStyleCombo : public lineSampleCombo {
public:
    void fill();

protected:
    void drawSample(HDC dc, const RECT& sample, int value) const override;
};

// Arrowhead types 1-4: filled, hollow with the shaft through it, open, hollow.
class CArrowHeadTypeCbo : public lineSampleCombo {
public:
    void fill();

protected:
    void drawSample(HDC dc, const RECT& sample, int value) const override;
};

// Arrowhead ends in the order none (4), start (1), end (2), both (3).
class CArrowHeadStyleCbo : public lineSampleCombo {
public:
    void fill();

protected:
    void drawSample(HDC dc, const RECT& sample, int value) const override;
};

// Draws an arrowhead of `type` (1-4) whose tip is at (tipX, y), pointing right (dir 1) or left (-1),
// `length` long and `width` wide, in the pen and brush of the device context.
void drawSampleArrowHead(HDC dc, int tipX, int y, int dir, int length, int width, int type);
