// The packets programs send to the message viewer: an IPC_COMMAND text of lines "KEY~=value". A
// key is found anywhere in the text by searching for the key followed by "~="; its value runs to
// the end of that line. An MW_DISPLAY packet ends with a locate tail
// "CMD~=~<command>~OBJ~=<object>\nTGT~=<target>\nFLG~=<flag>" right after the closing quote of
// EXT~="<extended text>".
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The value of `key` in `text`: the characters after the first "key~=" up to the line end. No
// value (nullopt) when the key is missing or its value is empty (the line ends at once).
std::optional<std::string> packetValue(std::string_view text, std::string_view key);

// The part of a packet handed to the commands: from "SEV~=", else from "TXT~=", else empty.
std::string_view packetRest(std::string_view text);

// The extended text of EXT~="..." without its quotes; empty when absent or empty. It may span
// lines: it ends at the quote right before the locate tail, else at the last quote of the packet.
std::string packetExtendedText(std::string_view text);

// The locate tail of an MW_DISPLAY packet.
struct locateTail {
    std::string command;
    std::string object;
    std::string target;
    int flag = 0;
};
locateTail packetLocateTail(std::string_view text);

// Severity index of a SEV word compared without regard to case: INFO 0, WARNING 1, ERROR 2,
// FATAL 3; anything else (and no word) 0.
int severityIndex(std::string_view word);

// The key of a design's list: the design taken as a full path; without an extension its base name
// alone, otherwise its folder (with the trailing separator) and base name without the extension.
// Empty for an empty design.
std::string designKey(std::string_view design);

// The command word is at most this many characters.
constexpr std::size_t packetCommandLimit = 19;

// What the packet handler reads before dispatching.
struct viewerPacket {
    std::string command;  // CMD, cut to packetCommandLimit
    std::string app;      // APP
    std::string key;      // designKey(DES)
    std::string help;     // HLP, empty when absent
    std::string rest;     // packetRest
};
// Reads an IPC_COMMAND text; false when CMD~=, APP~= or DES~= is missing.
bool parseViewerPacket(std::string_view text, viewerPacket& out);
