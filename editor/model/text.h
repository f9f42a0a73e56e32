// The text primitive: a string laid out at an anchor with an orientation letter, justification
// letters, a display layer and a size in percent. Attributes are texts whose string is their name.
//
// Geometry comes from the measuring device's text metrics (drawenv.h, `measuringDevice`), so every
// box is the same in every window; without one nothing is measured. Drawing goes to the device
// given. A text
// turns with its owner in two ways: as a turning text, whose angle adds to the owner's
// (`layoutBox`, `draw`), or as an upright text, which keeps a readable orientation and only moves
// its anchor (`uprightPosition`, `uprightBox`, `drawUpright`). Characters between two backslashes
// carry a bar over them when the text's layer allows overbars.
//
// Records: the current 'z' form (a header line with the string's length, then exactly that many
// bytes, which may hold line ends) is read and written; the legacy 's' line is only read. The
// record letter is checked literally and the length is never trusted beyond what the file holds.
#pragma once

#include "editor/draw/gprim.h"

class zfile;

// The buffer size of the strings built for measuring and drawing (plain string, display string).
constexpr int textBufferSize = 1024;
// Message numbers of the text records.
constexpr int msgTextInvalidFormat = 2213;  // "Invalid format"

// Skips a record's opening letter: `line` must begin with `letter` followed by white space or the
// end of the line. Answers the text behind the letter, or null when the line is another record.
// Inline: a page's read asks it of nearly every line.
inline const char* skipRecordLetter(const char* line, char letter) {
    if (!line || line[0] != letter) return nullptr;
    const char c = line[1];
    if (c && c != ' ' && c != '\t' && c != '\r' && c != '\n') return nullptr;
    return line + 1;
}

// Texts' bounds for a page, scoped. While a scope `measured` lives, texts measure as the widest
// texts of their fonts and lengths (`drawenv::textExtentBound`): every box laid out holds the box
// the text itself has there. While a scope `kept` lives, the bounds measured are kept and given
// again (a bound depends only on a text's font, size, angle and length, and a page's parts ask for
// the same few); the measuring device's mapping must not change meanwhile, and the last such
// scope to go lets them go.
enum class textBounds { measured, kept };
class textBoundsScope {
public:
    explicit textBoundsScope(textBounds what);
    ~textBoundsScope();
    textBoundsScope(const textBoundsScope&) = delete;
    textBoundsScope& operator=(const textBoundsScope&) = delete;

private:
    textBounds what_;
};

class text : public gprim {
public:
    // A read page holds several texts a part: the small members come first, where they fill the
    // primitive's tail, and the letters are bytes (they only ever hold letters).
    int layer = 5;                // display layer 0-36
    char orient = 'h';            // orientation letter: h 0, v 900, u 1800, d 2700
    char hJust = 'c';             // l, c, r
    char vJust = 'n';             // b, n (baseline), t
    unsigned char textFlags = 0;  // bit 0 fixed position; bit 1 str not owned
    char* str = nullptr;          // owned unless textFlags bit 1
    point anchor;
    box extent;       // cached box; x1 == x2 and y1 == y2: not computed
    long size = 100;  // percent of the layer font height; never below 1

    // An empty text on the layer (centred, baseline).
    explicit text(int layerIndex = 5);
    // A copy of `s`, orientation "h", justification "l" and "n", layer 0, size 100; the display
    // defaults are those of the SYMBOLS layer until a layer is set.
    explicit text(const char* s);
    text(const text& other);
    text& operator=(const text&) = delete;
    // Inline, so that an attribute's destructor frees the string without another call.
    ~text() override {
        if (!(textFlags & 2)) delete[] str;
    }

    // Replaces the string by a copy (owned); null gives an empty string.
    void setString(const char* s);
    // Uses a static string without copying it (predefined attribute names).
    void useStaticString(const char* s);

    // Copies letters, layer, size, string (a static one shared), flags, anchor, extent and the
    // primitive part; 1 when `other` is this text.
    int copyFrom(const text& other);
    // Layer (with its display defaults), anchor, letters and size (below 1: 100); `s`, when given,
    // replaces the string.
    void setPlacement(int layerIndex, int x, int y, int orientation, int h, int v, long sz, const char* s);
    // Sets the layer and makes its display properties the default.
    void setLayer(int layerIndex);
    // The own angle of the orientation letter in tenths of a degree.
    int ownAngle() const;
    // The string without its overbar backslashes, into buf (len characters with the terminator).
    char* plainText(char* buf, int len) const;
    // The string as measured and drawn: plain when the layer allows overbars, else as it stands.
    // Answers buf or the string itself.
    const char* measuredString(char* buf, int len) const;
    // 1 when the measured string differs from the string (it had overbar backslashes).
    int hasOverbars() const;

    // Box of a turning text placed at offset + anchor, turned by `angle` about offset + pivot.
    void layoutBox(box* out, point* offset, point* pivotOffset, int angle, int mirror);
    // Box of an upright text whose owner is turned.
    void uprightBox(box* out, point* offset, point* pivotOffset, int angle, int mirror);
    // Turns p about offset + pivot and corrects it so that the upright text lands where the turned
    // one would be; `given` replaces the text's own box for the width.
    void uprightPosition(point* offset, point* pivotOffset, int angle, int mirror, point* p, box* given);
    // Moves the anchor by a drawing-space delta expressed in the owner's turned frame.
    void moveInOwnerFrame(int dx, int dy, point* offset, point* pivotOffset, int angle, int mirror);
    // The fields form used inside other records: "%d %d %d %c%c%c %ld %s".
    int writeFields(zfile* f);
    // Frame and fill around a text.
    void drawFrame(drawenv* dev, box* r, const displayInfo* d, int fill);
    void eraseFrame(drawenv* dev, box* r, const displayInfo* d, int fill);
    // Bars over the barred runs of the string, placed as the text at p.
    void drawOverbars(drawenv* dev, const char* plain, point* p, int angle, int mirror, int draw);

    gprim* clone() const override;
    char* textOf() override { return str; }
    int getTextProps(int* layerOut, char* orientationLetter, char* hAlign, char* vAlign, int* sizeOut) override;
    int translate(point* delta) override;
    int moveTo(point* p) override;
    int rotate90(point* pivot, int ignored) override;
    int mirror(point* pivot, int* minX) override;
    int drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored, int copyMode,
                 int keepColour, int fill, box* clip) override;
    int draw(drawenv* dev, point* offset, point* pivot, int angle, int mirrored, int copyMode, int keepColour, int fill,
             box* clip) override;
    int eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) override;
    int drawSelected(drawenv* dev, point* offset, box* clip) override;
    int drawInverted(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) override;
    int invalidate(drawenv* dev, point* offset) override;
    point* originRef() override { return &anchor; }
    void setOrigin(point* p) override {
        if (p) anchor = *p;
    }
    int readLegacyRecord(zfile* f, char* line, int len, int* err) override;
    int parseRecord(zfile* f, char* line, int len, int* err) override;
    int writeRecord(zfile* f) override;
    char recordLetter() const override { return 's'; }
    int insideBox(box* r) override;
    int hitTest(point* p, int tolerance, pickRecord* out) override;
    int getBounds(int* x1, int* y1, int* x2, int* y2) override;
    box* boundsBox(box* out) override;
    int distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored) override;

    virtual int kind() const { return 1; }
    virtual int drawUpright(drawenv* dev, point* offset, point* pivotOffset, int angle, int mirror, int draw);
    virtual int eraseUpright(drawenv* dev, point* offset, point* pivotOffset, int angle, int mirror) {
        return drawUpright(dev, offset, pivotOffset, angle, mirror, 0);
    }
    virtual int isShown() { return layer != 0 ? 1 : 0; }

    // Reads the 'z' form from `line` (the header) and the string bytes from `f`; answers the
    // status bits (bit 0: a letter was replaced) or a file error. The next line is not read.
    int readCurrentForm(zfile* f, const char* line);
    // Reads the 's' form from `line`; 0, 1 (a letter replaced) or 2213.
    int readLegacyForm(const char* line);

protected:
    // The measured string's box for the given placement, for the text's current string.
    void measure(const char* s, int angle, int* height, int* width, int* ascent, int* descent, int* charWidth,
                 int* internalLeading);
    // Moves an upright text's turned anchor so that the text lands on the side the turned text
    // would take: by the owner's angle, the justification, the text height h and width w.
    void correctUpright(point* p, int angle, int h, int w, int sx, int sy) const;
    // Validates the three letters; bit 0 of the answer when one was replaced.
    int setLetters(int o, int h, int v);
};
