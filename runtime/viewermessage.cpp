/*
 * Copies a program's possibly null strings and its numbers into a message that owns them, so the
 * caller's buffers need not outlive the constructor; text and detail can grow afterwards.
 */
#include "runtime/viewermessage.h"

#include <cstdio>

namespace {

std::string field(const char* value) {
    std::string s = value ? value : "";
    if (s.size() > viewerMessage::fieldLimit) s.resize(viewerMessage::fieldLimit);
    return s;
}

}  // namespace

viewerMessage::viewerMessage(const char* text, int severity, int id, const char* actionCommand, const char* fileName,
                             const char* toolName, int flag)
    : toolName_(field(toolName)),
      fileName_(field(fileName)),
      actionCommand_(field(actionCommand)),
      flag_(flag),
      id_(id),
      severity_(severity) {
    static const char* const words[] = {"INFO", "WARNING", "ERROR", "FATAL"};
    // Any other severity leaves the word empty, while severity() still answers the number passed.
    if (severity >= 0 && severity <= 3) severityWord_ = words[severity];
    appendText(text);
    char hex[16];
    // The cast shows a negative id as its unsigned bit pattern: with a 32-bit int, -1 becomes
    // FFFFFFFF.
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(id));
    idText_ = hex;
}

void viewerMessage::appendText(const char* text) {
    if (text) text_ += text;
}

void viewerMessage::appendDetail(const char* text) {
    if (text) detail_ += text;
}
