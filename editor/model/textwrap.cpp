/*
 * Breaks a text into lines given as index pairs into it, copying no characters. The outer loop of
 * wrapTextLines takes one stretch between line ends at a time, and the inner loops fill each line
 * word by word. A fit test measures from the line's own start through tabbedTextWidth, so tab
 * stops count from there.
 */
#include "editor/model/textwrap.h"

#include <algorithm>

int tabbedTextWidth(const char* text, int n, int tabWidth, const textMeasureFn& measure) {
    if (!text || n <= 0) return 0;
    if (tabWidth < 1) tabWidth = 1;
    int x = 0;
    int runStart = 0;
    for (int i = 0; i <= n; ++i) {
        if (i < n && text[i] != '\t') continue;
        if (i > runStart) x += measure(text + runStart, i - runStart);
        // Moves to the next stop even from exactly on one: with a tab width of 40, x = 55 gives 55
        // - 15 + 40 = 80, and x = 80 gives 120.
        if (i < n) x = x - (x % tabWidth) + tabWidth;
        runStart = i + 1;
    }
    return x;
}

std::vector<wrappedLine> wrapTextLines(const std::string& text, int width, int tabWidth, const textMeasureFn& measure) {
    std::vector<wrappedLine> lines;
    const int size = static_cast<int>(text.size());
    const char* t = text.data();
    auto widthOf = [&](int a, int b) { return tabbedTextWidth(t + a, b - a, tabWidth, measure); };
    int p0 = 0;
    while (true) {
        int p1 = p0;
        while (p1 < size && t[p1] != '\n' && t[p1] != '\r') ++p1;
        int pos = p0;
        bool first = true;
        // `first` lets an empty stretch through once, so a blank line still yields an entry with
        // start equal to end.
        while (first || pos < p1) {
            first = false;
            const int lineStart = pos;
            int lineEnd = pos;
            int i = pos;
            while (true) {
                int ws = i;
                while (ws < p1 && t[ws] == ' ') ++ws;
                // Only blanks are left: they are consumed, but lineEnd stays behind the last word.
                if (ws >= p1) {
                    pos = p1;
                    break;
                }
                int we = ws;
                while (we < p1 && t[we] != ' ') ++we;
                if (widthOf(lineStart, we) <= width) {
                    lineEnd = we;
                    i = we;
                    continue;
                }
                if (lineEnd > lineStart) {
                    pos = ws;
                    break;
                }
                // A word alone that does not fit: cut it, at least one character a line.
                int k = ws + 1;
                while (k < we && widthOf(lineStart, k + 1) <= width) ++k;
                lineEnd = k;
                pos = k;
                break;
            }
            lines.push_back(wrappedLine{lineStart, lineEnd});
        }
        if (p1 >= size) break;
        // "\r\n" counts as one line end. A text ending in a line end leaves p0 == size, which
        // gives one more, empty line.
        p0 = p1 + ((t[p1] == '\r' && p1 + 1 < size && t[p1 + 1] == '\n') ? 2 : 1);
        if (p0 > size) break;
    }
    return lines;
}
