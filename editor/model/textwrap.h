// The one wrapping rule of the editor's multi-line texts (text boxes on the screen, on paper and in
// DXF files, and the in-place editor's lines): a line ends at a line end ("\n", "\r" or "\r\n"), and
// otherwise before the first word that does not fit the width; the blanks where a line was broken
// belong to no line; a word wider than a whole line is cut, at least one character a line. A tab
// advances to the next multiple of the tab width, strictly beyond the text before it.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The width of text[0, n) on one line without tabs.
using textMeasureFn = std::function<int(const char* text, int n)>;

struct wrappedLine {
    int start = 0;  // index of the first character
    int end = 0;    // index one past the last character drawn
};

// The wrapped lines of the text for the width; an empty text gives one empty line.
std::vector<wrappedLine> wrapTextLines(const std::string& text, int width, int tabWidth, const textMeasureFn& measure);
// The width of text[0, n) with tabs at multiples of tabWidth (a tab width below 1 counts as 1).
int tabbedTextWidth(const char* text, int n, int tabWidth, const textMeasureFn& measure);
