/*
 * Cuts the fields out of a viewer packet by plain text search, with no table of keys built first.
 * parseViewerPacket checks that the required markers are present and then gathers the fields for
 * dispatch, while packetExtendedText and packetLocateTail each search the same text on their own.
 * No state is kept between calls. The results are copies, except that packetRest returns a view
 * that lasts no longer than the caller's text.
 */
#include "viewer/packet.h"

#include "platform/base/nocase.h"
#include "runtime/pathname.h"

#include <cstdlib>

namespace {

// Position just after "key~=", or npos.
std::size_t valueStart(std::string_view text, std::string_view key, std::size_t from = 0) {
    std::string needle(key);
    needle += "~=";
    const std::size_t at = text.find(needle, from);
    return at == std::string_view::npos ? at : at + needle.size();
}

int leadingDecimal(std::string_view text) {
    // strtol needs a terminated string, so up to 32 characters are copied. It stops at the first
    // character that is not a digit and gives 0 when there is no number: "12abc" gives 12.
    std::string digits(text.substr(0, 32));
    return static_cast<int>(std::strtol(digits.c_str(), nullptr, 10));
}

}  // namespace

std::optional<std::string> packetValue(std::string_view text, std::string_view key) {
    const std::size_t start = valueStart(text, key);
    if (start == std::string_view::npos) return std::nullopt;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end == start) return std::nullopt;
    return std::string(text.substr(start, end - start));
}

std::string_view packetRest(std::string_view text) {
    std::size_t at = text.find("SEV~=");
    if (at == std::string_view::npos) at = text.find("TXT~=");
    return at == std::string_view::npos ? std::string_view() : text.substr(at);
}

std::string packetExtendedText(std::string_view text) {
    std::size_t start = text.find("EXT~=\"");
    if (start == std::string_view::npos) return {};
    start += 6;
    // The quote is searched together with the tail's start, so quotes inside the extended text do
    // not end it.
    std::size_t end = text.find("\"CMD~=~", start);
    if (end == std::string_view::npos) {
        end = text.rfind('"');
        // When the opening quote is the last one, end is start - 1; without this test the length
        // below would wrap around.
        if (end == std::string_view::npos || end < start) return {};
    }
    return std::string(text.substr(start, end - start));
}

locateTail packetLocateTail(std::string_view text) {
    locateTail tail;
    const std::size_t start = text.find("CMD~=~");
    if (start == std::string_view::npos) return tail;
    const std::size_t commandStart = start + 6;
    const std::size_t objMark = text.find("~OBJ~=", commandStart);
    std::string_view command =
        text.substr(commandStart, objMark == std::string_view::npos ? std::string_view::npos : objMark - commandStart);
    // A tail whose command starts with '~' carries nothing.
    if (command.empty() || command.front() == '~') return tail;
    tail.command = std::string(command);
    // Without an object marker the command is all the remaining text, line breaks included, and
    // flag stays 0.
    if (objMark == std::string_view::npos) return tail;
    const std::size_t objectStart = objMark + 6;
    std::size_t objectEnd = text.find('\n', objectStart);
    if (objectEnd == std::string_view::npos) objectEnd = text.size();
    tail.object = std::string(text.substr(objectStart, objectEnd - objectStart));
    // Target and flag are searched after the object, so the same keys earlier in the packet are
    // not picked up.
    const std::string_view after = text.substr(objectEnd);
    if (auto target = packetValue(after, "TGT")) tail.target = *target;
    if (auto flag = packetValue(after, "FLG")) tail.flag = leadingDecimal(*flag);
    return tail;
}

int severityIndex(std::string_view word) {
    static const char* const words[] = {"INFO", "WARNING", "ERROR", "FATAL"};
    for (int i = 0; i < 4; ++i)
        if (plat::equalNoCase(word, words[i])) return i;
    return 0;
}

std::string designKey(std::string_view design) {
    if (design.empty()) return {};
    const pathName path{std::string(design)};
    std::string extension;
    path.extension(extension);
    std::string key;
    // "/designs/amp" gives "amp", but "/designs/amp.sch" gives "/designs/amp".
    if (extension.empty()) path.baseName(key);
    else path.withoutExtension(key);
    return key;
}

bool parseViewerPacket(std::string_view text, viewerPacket& out) {
    // Presence of the markers is enough: an empty value passes and is stored as an empty string.
    // On failure out is untouched.
    if (valueStart(text, "CMD") == std::string_view::npos || valueStart(text, "APP") == std::string_view::npos ||
        valueStart(text, "DES") == std::string_view::npos)
        return false;
    out.command = packetValue(text, "CMD").value_or("");
    if (out.command.size() > packetCommandLimit) out.command.resize(packetCommandLimit);
    out.app = packetValue(text, "APP").value_or("");
    out.key = designKey(packetValue(text, "DES").value_or(""));
    out.help = packetValue(text, "HLP").value_or("");
    out.rest = std::string(packetRest(text));
    return true;
}
