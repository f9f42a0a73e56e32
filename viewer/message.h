// One message of the viewer's lists, and the ".MVL" file that holds a list.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct mwMsg {
    int sequence = 0;   // 1-based number in its list, set when appended
    int located = 0;    // 1 while it is the message last located or selected by a find
    int severity = 0;   // 0 INFO, 1 WARNING, 2 ERROR, 3 FATAL
    int iconIndex = 0;  // 2 x severity, plus 1 with extended text
    std::string severityWord;
    std::string text;
    std::string extendedText;
    std::string sender;      // unique name "name;instance"
    std::string senderBase;  // the sender up to its first ';'
    std::string helpRef;
    std::string target;
    std::string object;
    std::string locateCommand;
    int flag = 0;  // 1: the target is found by name; else by the holder of the object file
    int helpId = 0;
    std::string time;  // "%I:%M%p" of the local time it was made
    // A note the viewer adds itself (a reloaded file's "too many messages"); never saved.
    bool note = false;

    // Severity word and icon index of severity `index` (an index above 3 only sets the severity).
    void setSeverity(int index);
    void setSender(const std::string& name);
    // The creation time, now.
    void stampTime();
};

// Resource number of the icon bitmap of each icon index.
inline constexpr std::array<std::uint32_t, 8> iconBitmapIds = {147, 147, 150, 154, 148, 151, 149, 152};

// What a ".MVL" file holds.
struct mvlContent {
    std::string pathName;
    std::array<int, 4> columnWidths{-1, -1, -1, -1};
    std::vector<std::string> senders;
    std::vector<std::unique_ptr<mwMsg>> messages;
};

enum class mvlStatus {
    ok,
    versionMismatch,  // the list's format tag is not 1
    notAutomatic,     // no object record of the list class in front (an automatic file was expected)
    damaged,          // cut short or a size that the bytes cannot hold
};

// The list body (the form File > Save As writes) of `pathName`, `widths`, `senders` and the
// messages in order; the located mark is written as 0.
std::string mvlWriteBody(const std::string& pathName, const std::array<int, 4>& widths,
                         const std::vector<std::string>& senders, const std::vector<const mwMsg*>& messages);
// The automatic form: the object record of the list class, then the body.
std::string mvlWriteAutomatic(const std::string& body);

// Readers: everything or nothing; `out` holds what was read only when the result is ok. Messages
// get their severity word and icon index from their severity; sequence numbers are as stored.
mvlStatus mvlReadBody(std::string_view bytes, mvlContent& out);
mvlStatus mvlReadAutomatic(std::string_view bytes, mvlContent& out);
