// Owner-drawn combo boxes of the display-property dialogs: colours shown as swatches and names,
// and the nine arrow-head sizes shown as arrows. Each object works on a combo box control of a
// dialog (owner-drawn fixed, with strings) that its dialog attaches; the dialog passes its
// WM_DRAWITEM and WM_MEASUREITEM for the control on to drawItem and measureItem.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/controls.h"

class CColorCombo {
public:
    enum : int { kindSwatch = 1, kindName = 2 };
    struct entry {
        COLORREF colour;
        std::string name;
        int kind;
    };

    virtual ~CColorCombo() = default;
    void attach(HWND combo) { combo_ = combo; }
    HWND handle() const { return combo_; }

    // Appends an entry and its item: the item index, -2 when no entry could be made, or the
    // control's negative error (the entry is then discarded).
    int addColor(COLORREF c, const char* name, int kind);
    void resetContent();
    int colourAt(int index, COLORREF* out) const;
    int indexOfColour(COLORREF c) const;
    // The current item (-1 when none, outputs untouched) with its colour and name (cut to len - 1).
    int getSelected(COLORREF* out, char* name, int len) const;
    int getSelectedName(std::string& out) const;
    // The 16 basic colours, swatches only.
    void fillBasicColours();
    // Black, Red, Green, Blue and White with their names; item 0 selected.
    virtual void fill();
    void drawItem(const DRAWITEMSTRUCT* item);
    void measureItem(MEASUREITEMSTRUCT*) {}  // the template's height is kept
    const std::vector<entry>& entries() const { return entries_; }

protected:
    HWND combo_ = 0;
    std::vector<entry> entries_;
};

class cfgStore;

// The marker (waveform) colours: "None" first, then the colours of the settings keys "trace_1" to
// "trace_12" of section "OSTLE DISPLAY COLORS" (NUMTRACECOLORS of them, at most twelve; a missing
// key takes its default), each named by its text.
class COstleColorCombo : public CColorCombo {
public:
    // The store the keys are read from (null: every key takes its default).
    explicit COstleColorCombo(const cfgStore* store = nullptr) : store_(store) {}
    void fill() override;
    // From item 1 on, the next item, wrapping to item 1 ("None" is never chosen this way).
    void selectNextColour();
    // The index when an item above 0 is selected; otherwise the name is emptied and 0 returned.
    int getSelectedColour(COLORREF* out, char* name, int len) const;
    // Called when the user confirms a choice in the drop-down (the view applies it to its markers).
    void (*onChosen)(COLORREF colour, const char* name) = nullptr;
    void selectionConfirmed();

private:
    const cfgStore* store_;
};

// The nine arrow-head sizes: {width, length} of the small, medium and large configured sizes.
struct arrowSize {
    int width, length;
};
class CArrowHeadSizeCbo {
public:
    CArrowHeadSizeCbo();  // the first one of the run builds the table from the configuration
    void attach(HWND combo) { combo_ = combo; }
    // The table, built once.
    static const arrowSize* table();
    void fill();
    // The {width, length} of the current item; false when none.
    bool getSelection(arrowSize* out) const;
    // Selects the first entry with exactly that pair, else item 0.
    void select(int width, int length);
    void measureItem(MEASUREITEMSTRUCT* item) {
        if (item) item->itemHeight = 20;
    }
    void drawItem(const DRAWITEMSTRUCT* item);

private:
    HWND combo_ = 0;
};
