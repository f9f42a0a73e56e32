// COwnColorCbo: the owner-drawn colour combo box of the text and graphics property dialogs. It
// offers "None", the sixteen standard colours and "Custom Color..."; choosing the custom entry
// runs the colour dialog and puts the chosen colour first.
//
// The object works on a combo box of its dialog's template (owner-drawn fixed, no strings): the
// dialog attaches the control in initDialog and passes on WM_DRAWITEM, WM_MEASUREITEM and
// WM_COMPAREITEM for it and its CBN_SELCHANGE notification. Each entry is a record the object
// owns; the control's item data points to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

class COwnColorCbo {
public:
    struct entry {
        int isText = 0;  // 1: a text entry ("None", "Custom Color..."), 0: a colour
        std::string text;
        COLORREF colour = 0;
    };
    // The entries' least height; a larger text size makes them as tall as their text.
    static constexpr int kItemHeight = 20;

    COwnColorCbo();
    ~COwnColorCbo();
    COwnColorCbo(const COwnColorCbo&) = delete;
    COwnColorCbo& operator=(const COwnColorCbo&) = delete;

    // Takes the control and makes its field and entries as tall as its font needs.
    void attach(HWND combo);
    HWND handle() const { return combo_; }

    // "None", the sixteen standard colours and "Custom Color...", in that order.
    void fillStandard();
    int addText(const char* text);
    int addColor(COLORREF colour);
    // Inserts a colour entry at `index` (at the end when beyond it); its index, -1 on failure.
    int insertColor(int index, COLORREF colour);
    // 0 nothing selected; 1 a text entry (colour left alone); 2 a colour, written to *colour.
    int getSelection(COLORREF* colour) const;
    // The first colour entry with that value, -1 when none.
    int findColor(COLORREF colour) const;
    void ensureColor(COLORREF colour);
    // kind 2: that colour (added at the end when absent); 0: nothing; 1: the "None" entry. 1, or 0
    // when kind 1 finds no "None".
    int select(int kind, COLORREF colour);
    // Removes the "None" entry when there is one; 1.
    int removeNone();

    // What the dialog passes on for the control.
    void drawItem(const DRAWITEMSTRUCT* item) const;
    void measureItem(MEASUREITEMSTRUCT* item) const;
    // 1 for equal entries (same text, or same colour), else 0.
    int compareItem(const COMPAREITEMSTRUCT* item) const;
    // CBN_SELCHANGE: "Custom Color..." runs the colour dialog; OK puts the colour first and selects
    // it, Cancel selects the first entry.
    void onSelChange();

    int count() const;
    const entry* entryAt(int index) const;
    // The two texts, loaded from the string table on the first construction of the run.
    static const char* noneText();
    static const char* customText();

private:
    int insertEntry(int index, std::unique_ptr<entry> e);
    int findText(const char* text) const;

    HWND combo_ = 0;
    std::vector<std::unique_ptr<entry>> records_;
};

// The height of a line of the control's font, 0 when it has none (owner-drawn entries follow it).
int controlFontHeight(HWND control);

// The string numbers of the two texts.
constexpr unsigned idsColorNone = 23955;
constexpr unsigned idsColorCustom = 23956;
