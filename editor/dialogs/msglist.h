// What the editor keeps of a message list of its own. The messages about a design are shown by the
// message viewer program, one list per design; a command that ends by showing its messages makes
// an `mgreList` for the window's grid and units, brings the viewer to the front
// (heraldoBringToTop with the design's viewer link) and deletes the list again. The list's one
// live duty is the line a message record makes (`formatLine`); its dialog is never shown.
#pragma once

#include "editor/foundation/gui/dialog.h"

#include <string>
#include <vector>

// One message as the line formatter reads it.
struct messageRecord {
    double x = -1;  // place on the page in internal units; negative: no place
    double y = -1;
    std::int32_t reserved[2] = {};
    const char* item = nullptr;  // the object the message is about (part reference, net, pin)
    const char* text = nullptr;  // the message
    int page = 0;                // 0 or less: no page
};

// The base of a message-list dialog: no template, handles no command and cannot be closed by one.
class mgrErrors : public dialog {
public:
    // The three words are not used (callers pass 0).
    mgrErrors(long, long, long);
    ~mgrErrors() override;

    int initDialog() override { return 0; }
    int apply(int) override { return 1; }
    int preCommand(int, WPARAM) override { return 0; }
    // One line for a record into the buffer (size characters with the terminator); the base leaves
    // the buffer as it is. Returns the buffer.
    virtual char* formatLine(const messageRecord* record, char* buffer, int size);
};

// The message list of one design window: its grid and unit letter ("i" inch pages, "m" metric).
class mgreList : public mgrErrors {
public:
    mgreList(int grid, char unit, long = 0, long = 0, long = 0);

    // "%-25s %s %s %-12s %s": the item, "p." and the page number when there is a page, the place
    // "(%2ld.%02ld,%2ld.%02ld)" in hundredths of the unit when x and y are both 0 or more, the text.
    char* formatLine(const messageRecord* record, char* buffer, int size) override;

    int grid() const { return grid_; }
    char unit() const { return unit_; }

private:
    int grid_;
    char unit_;
};

// The message list shown by the editor itself when the message viewer cannot show a design's
// messages (no bridge, no viewer): one line per record in a list, and Close. Template
// "DLGMSGLIST"; the caption names the design.
class mgrMessageList : public mgreList {
public:
    mgrMessageList(std::string title, std::vector<std::string> lines, int grid = 10, char unit = 'i');
    int initDialog() override;
    // The list's choice shows its row whole below it; Close and Escape end the list like any
    // dialog.
    int preCommand(int id, WPARAM) override;
    const std::vector<std::string>& lines() const { return lines_; }
    // Runs the list modally over the window.
    int show(HWND parent);

private:
    std::string title_;
    std::vector<std::string> lines_;
};

constexpr int idMessageListLines = 101;
// Below the list: the chosen row whole, its words wrapped (a row longer than the list is wide is
// cut at the list's edge).
constexpr int idMessageListDetail = 102;
// The template of the list (registered with the editor's dialogs).
void registerMessageListDialog(HINSTANCE instance = 0);

// Brings the message viewer to the front for the link's design (its setOnTop); nothing without a
// link. Returns 0. Any link type with setOnTop() serves.
template <class Link>
int heraldoBringToTop(Link* link) {
    if (link) link->setOnTop();
    return 0;
}
