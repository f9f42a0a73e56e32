// Helpers of the dialog pattern (see dlgpattern.h).
#include "editor/dialogs/dlgpattern.h"

#include "editor/foundation/gui/msgboxes.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

int readNumberField(dialog& d, int id, long low, long high, long* value) {
    char text[256];
    d.getItemText(id, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const char* digits = p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    const char* end = p;
    while (*p == ' ' || *p == '\t') ++p;
    auto refuse = [&] {
        d.focusItem(id);
        d.selectAllText(id);
        return 0;
    };
    if (end == digits || *p) {
        errorBoxIdAppend(msgImproperInteger, text);
        return refuse();
    }
    // Digits beyond what a long holds are out of range, never wrapped.
    long n = 0;
    bool over = false;
    for (const char* q = digits; q < end; ++q) {
        if (n > (2147483647L - (*q - '0')) / 10) over = true;
        else n = n * 10 + (*q - '0');
    }
    if (over || n < low || n > high) {
        // The string table's text with its two numbers put in (never used as a format); the
        // built-in text when the table lacks it.
        char format[256];
        std::string shown = loadResString(msgNumberOutOfRange, format, sizeof format);
        const std::size_t first = shown.find("%d");
        const std::size_t second = first == std::string::npos ? first : shown.find("%d", first + 2);
        if (second != std::string::npos) {
            shown = shown.substr(0, first) + std::to_string(low) + shown.substr(first + 2, second - first - 2) +
                    std::to_string(high) + shown.substr(second + 2);
        } else {
            shown = "Invalid number, must be between " + std::to_string(low) + " and " + std::to_string(high) + ".";
        }
        errorBox(shown.c_str(), d.window);
        return refuse();
    }
    if (value) *value = n;
    return 1;
}

copyOutcome copyOut(const char* text, char* buffer, int size) {
    if (!buffer || size <= 0) return copiedCut;
    const char* t = text ? text : "";
    const std::size_t length = std::strlen(t);
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", t);
    if (length == 0) return copiedEmpty;
    return length > static_cast<std::size_t>(size - 1) ? copiedCut : copiedWhole;
}
