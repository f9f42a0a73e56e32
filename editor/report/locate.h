// The way back from the message viewer: when the user picks a located message, the viewer sends
// its action to the editor as a text command, "GOTO \"<design>\" X=<x> Y=<y> PAGE=<page>" with
// "IN \"<file>\"" for a message about another file of the design (the netlister's messages carry
// the item, "ID=<id>", instead of the page), and then the message's own text. The editor's tool
// link hands both here; the program installs the handler that shows the page and position.
#pragma once

#include "platform/base/types.h"

#include <functional>
#include <optional>
#include <string>

struct gotoTarget {
    std::string design;  // the design of the message's list
    std::string file;    // the file the place lies in ("IN"); empty: the design itself
    int x = 0, y = 0;
    int page = -1;     // -1: none given
    long itemId = -1;  // -1: none given
};

// Reads a GOTO command: the word GOTO in any case, the design (in double quotes when it holds
// blanks), X= and Y= (0 to the int range), then PAGE= (1 or more) or ID= (0 or more) in any order,
// and an optional IN with a file. Anything else (a missing or repeated key, a number out of range,
// a word left over, an unclosed quote) is no command.
std::optional<gotoTarget> parseGotoCommand(const std::string& text);

// The program's handler of a located message: 1 when it showed the place.
using gotoHandler = std::function<int(const gotoTarget&)>;
gotoHandler setGotoHandler(gotoHandler handler);  // returns the one it replaces
// The status text the viewer sends after the command ("ERROR: <text>").
using objectTextHandler = std::function<void(const std::string&)>;
objectTextHandler setObjectTextHandler(objectTextHandler handler);

// A record from the viewer as the tool link receives it: IPC_COMMAND (30) with a GOTO goes to the
// handler, the object text (34) to its handler. 1 when handled, 0 otherwise (not ours, not a GOTO,
// no handler).
int handleViewerRecord(WORD code, const char* text);
