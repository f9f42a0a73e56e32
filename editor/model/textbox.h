// Text boxes: framed multi-line text inside a rectangle, with lines wrapped to its width.
//
// Wrapping. The box keeps the index at which each of its wrapped lines starts (`lineStarts`) and
// draws those lines itself on whatever device is current: the window, the printer and the DXF
// writer all run the same `drawTextLines`, and the line starts come from one routine of our own,
// `wrapTextLines` (textwrap.h), measuring with the measuring device's text extents. The in-place
// editor of the window layer wraps by the same rule (a line ends before the first word that does
// not fit, the blanks at a break belong to no line, a word wider than the line is cut, tabs stop
// at multiples of four character widths), so the lines drawn are the lines edited.
#pragma once

#include <string>
#include <vector>

#include "editor/draw/drawenv.h"
#include "editor/draw/zrect.h"

class CMultiEdit;  // the in-place editor of the window layer
class textbox;

// The in-place editor of text boxes. The window layer owns the edit control and installs this
// receiver; the model links no window code, so without one a box cannot be edited in place.
class textBoxEditor {
public:
    virtual ~textBoxEditor() = default;
    // Opens a visible editor over `area` (page coordinates) with the text, the font, the
    // background and line colours and the tab width (page units); 1 when it is open.
    virtual int open(const textbox& owner, const box& area, const std::string& text, const fontSpec& font,
                     COLORREF background, COLORREF line, int tabWidth) = 0;
    // The text as edited, and the index at which each of its lines starts as the editor wraps it.
    virtual std::string editedText() = 0;
    virtual std::vector<int> editedLineStarts() = 0;
    virtual void close() = 0;
};
// Installs the receiver; gives back the previous one.
textBoxEditor* setTextBoxEditor(textBoxEditor* editor);
// The device text boxes measure their text with: the measuring device, else the current device
// (the editing window that draws them).
drawenv* textBoxMeasurer();

class textbox : public zrect {
public:
    int layer = 6;
    int hJust = 'l';               // l or r, from the orientation
    int vJust = 't';               // t or b, from the orientation
    std::string body;              // the text; lines separated by line ends (the record's `text`)
    CMultiEdit* editor = nullptr;  // owned while editing
    int lineCount = 0;
    int* lineStarts = nullptr;  // owned, lineCount entries
    int selectionDrawn = 0;
    int editing = 0;  // 1 while the installed editor is open over this box
    int layoutStale = 1;
    int needsSizing = 0;
    int layerStamp = 0;

    explicit textbox(int layerIndex = 6) : zrect(layerIndex), layer(layerIndex) {}
    // A box on the layer holding the text: with a rectangle its corners (no line starts known
    // yet); without one at (0, 0), fitted to the text, with one line start 0.
    textbox(const char* text, const box* r, int layerIndex);
    textbox(const textbox& other);
    textbox& operator=(const textbox&) = delete;
    ~textbox() override;
    // Copies rectangle, layer, justifications, text and line starts; no editor, no outline.
    int assignBox(const textbox& other);

    // Justification by orientation: 0 l t, 900 r t, 1800 r b, 2700 l b.
    void justifyForOrientation();
    // Replaces the text when it differs (the layout becomes stale); a box that was empty is
    // fitted to its new text.
    void setText(const char* s);
    void setRect(const box* r);
    // The box grows from its first corner to hold the text on one line (see textbox.cpp).
    void fitToText();
    // Recomputes the line starts when the layout is stale or the layer's display changed.
    void updateLineBreaks();
    // Draws (draw 1) or erases (0) the wrapped lines inside the rectangle moved by the offset.
    void drawTextLines(drawenv* dev, int draw, const point* offset = nullptr);
    // The rectangle the text is wrapped in: the normalized box (width and height exchanged for a
    // quarter turn), shrunk by 3 on every side.
    void editorRect(box* out) const;
    // Sets the line starts (the editor's lines after an edit, the wrap routine's otherwise).
    void setLineStarts(const int* starts, int count);

    gprim* clone() const override { return new textbox(*this); }
    char* textOf() override { return const_cast<char*>(body.c_str()); }
    char recordLetter() const override { return 't'; }
    int hitsInside(point* p) override;
    // Opens the installed editor over `editorRect` with the text, font, colours and a tab of four
    // widths of "A"; 0 without a device or an editor.
    int beginTextEdit() override;
    // Takes the editor's text when it differs and its line starts; 1 when the text changed.
    int takeEditedText() override;
    // takeEditedText, then closes the editor; its answer.
    int endTextEdit() override;
    int rotate90(point* pivot, int ignored) override;
    int drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored, int copyMode,
                 int keepColour, int fill, box* clip) override;
    int eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) override;
    int drawSelected(drawenv* dev, point* offset, box* clip) override;
    int drawInverted(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) override;
    int readLegacyRecord(zfile* f, char* line, int len, int* err) override;
    int parseRecord(zfile* f, char* line, int len, int* err) override;
    int writeRecord(zfile* f) override;
    int hitTest(point* p, int tolerance, pickRecord* out) override;
    int resizeTo(point* p, int kind) override;
    box* boundsBox(box* out) override;
    int getBounds(int* x1, int* y1, int* x2, int* y2) override;
    int canMirror() override { return 0; }
    int mirrorFits(point*, point*, point*) override { return 0; }
    int applyDisplay(displayInfo* d, displayMask set, displayMask inheritBits) override;
    int kind() override { return 1; }
};
