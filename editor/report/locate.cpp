/*
 * Turns the message viewer's text records into calls on handlers that the program installs.
 * handleViewerRecord chooses by record code: a text with code 30 is split into words, read key by
 * key into a gotoTarget and handed on only when the whole of it is valid, while a text with code
 * 34 is passed through unread. Each handler sits in a function-local static that its setter swaps,
 * so a record that comes before its handler is installed gives 0.
 */
#include "editor/report/locate.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace {

// Built on first use, so a setter called during the start-up of another source file still finds a
// constructed, empty handler.
gotoHandler& theGotoHandler() {
    static gotoHandler handler;
    return handler;
}
objectTextHandler& theObjectTextHandler() {
    static objectTextHandler handler;
    return handler;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Blank-separated words; a word that begins with a double quote runs to the next quote (which a
// blank or the end must follow) and is given without its quotes.
bool splitWords(const std::string& text, std::vector<std::string>& words) {
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && isBlank(text[i])) ++i;
        if (i >= text.size()) return true;
        if (text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos) return false;
            // Refuses a word such as "top"X=1, where text touches the closing quote.
            if (close + 1 < text.size() && !isBlank(text[close + 1])) return false;
            // A bare pair of quotes gives an empty word, so the caller has to check the words it
            // needs.
            words.push_back(text.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            std::size_t end = i;
            while (end < text.size() && !isBlank(text[end])) ++end;
            words.push_back(text.substr(i, end - i));
            i = end;
        }
    }
}

bool number(const std::string& text, long low, long* out) {
    if (text.empty() || text.size() > 12) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // strtol reports overflow through errno and does not clear it on success. Twelve digits can
    // overflow a 32-bit long; a 64-bit long holds them, and the INT_MAX test then refuses them.
    errno = 0;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || v < low || v > INT_MAX) return false;
    *out = v;
    return true;
}

}  // namespace

std::optional<gotoTarget> parseGotoCommand(const std::string& text) {
    std::vector<std::string> words;
    // The count guarantees that words[0] and words[1] exist. A full command has five words or
    // more; one of four passes here and is refused by the flags at the end.
    if (!splitWords(text, words) || words.size() < 4 || strcasecmp(words[0].c_str(), "GOTO") != 0) return std::nullopt;
    gotoTarget t;
    t.design = words[1];
    if (t.design.empty()) return std::nullopt;
    bool haveX = false, haveY = false, havePage = false, haveId = false;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string& w = words[i];
        long v = 0;
        if (strcasecmp(w.c_str(), "IN") == 0) {
            // The size test stands first, so words[i + 1] is read only when it exists.
            if (i + 2 != words.size() || words[i + 1].empty()) return std::nullopt;  // IN and one file, last
            t.file = words[i + 1];
            break;
        }
        const std::size_t eq = w.find('=');
        if (eq == std::string::npos) return std::nullopt;
        const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
        if (strcasecmp(key.c_str(), "X") == 0 && !haveX && number(value, 0, &v)) {
            t.x = static_cast<int>(v);
            haveX = true;
        } else if (strcasecmp(key.c_str(), "Y") == 0 && !haveY && number(value, 0, &v)) {
            t.y = static_cast<int>(v);
            haveY = true;
        } else if (strcasecmp(key.c_str(), "PAGE") == 0 && !havePage && number(value, 1, &v)) {
            t.page = static_cast<int>(v);
            havePage = true;
        } else if (strcasecmp(key.c_str(), "ID") == 0 && !haveId && number(value, 0, &v)) {
            t.itemId = v;
            haveId = true;
        } else {
            return std::nullopt;
        }
    }
    // Flags are needed because 0 is a valid X or Y and also the default. PAGE and ID may both be
    // given.
    if (!haveX || !haveY || !(havePage || haveId)) return std::nullopt;
    return t;
}

gotoHandler setGotoHandler(gotoHandler handler) {
    gotoHandler previous = std::move(theGotoHandler());
    theGotoHandler() = std::move(handler);
    return previous;
}

objectTextHandler setObjectTextHandler(objectTextHandler handler) {
    objectTextHandler previous = std::move(theObjectTextHandler());
    theObjectTextHandler() = std::move(handler);
    return previous;
}

int handleViewerRecord(WORD code, const char* text) {
    if (!text) return 0;
    if (code == 30) {
        const std::optional<gotoTarget> target = parseGotoCommand(text);
        // Calling an empty std::function would throw, so a missing handler is caught here.
        if (!target || !theGotoHandler()) return 0;
        return theGotoHandler()(*target) ? 1 : 0;
    }
    if (code == 34 && theObjectTextHandler()) {
        theObjectTextHandler()(text);
        return 1;
    }
    return 0;
}
