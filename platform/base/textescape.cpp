/*
 * Turns free text into one field of a TAB-separated line and back; unescapeField reverses what
 * appendEscapedField appended and rejects any other escape.
 */
#include "platform/base/textescape.h"

namespace plat {

void appendEscapedField(std::string& out, std::string_view text) {
    // Most fields hold nothing to escape: the runs between escaped characters go in whole.
    std::size_t from = 0;
    // For "a", TAB, "b" the loop stops at i = 1, appends "a", sets `from` to 2 and adds the
    // escape; the final append brings "b".
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' && c != '\t' && c != '\n' && c != '\r') continue;
        out.append(text, from, i - from);
        from = i + 1;
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        }
    }
    out.append(text, from, std::string_view::npos);
}

bool unescapeField(std::string_view field, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps onto the escaped character, so two backslashes followed by t give a backslash and
        // a t, not a TAB.
        if (++i == field.size()) return false;
        switch (field[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

}  // namespace plat
