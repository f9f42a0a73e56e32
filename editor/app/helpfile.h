// The editor's help file: the help commands of the program mapped onto the help viewer's. The
// viewer is the program's help object (ui::HelpProvider); without one nothing is shown.
#pragma once

#include <string>

#include "platform/base/types.h"

// The program's help requests.
enum class helpCommand {
    context,
    contents,
    finder,
    key,
    partialKey,
    command,
    contextMenu,
    contextPopup,
    forceFile,
    helpOnHelp,
    multiKey,
    setIndex,
    setWindowPosition,
    setPopupPosition,
    trainingCard,
    whatsThis,
    quit,
};
// What the viewer is asked.
enum class viewerCommand { none, displayContext, tableOfContents, displayTopic, search };

// context and finder: a context id; contents: the table of contents; key: a topic; partial key: a
// search; every other command has none.
viewerCommand viewerCommandFor(helpCommand command);

// What a request comes to: the mapped call (with a data value that is not 0), else the help file
// at its default topic, except that quit then does nothing.
enum class helpAction { call, defaultTopic, nothing };
helpAction helpActionFor(helpCommand command, unsigned long data);

class helpFile {
public:
    // The help file in the folder of the program, and the window that owns what is shown.
    helpFile(HWND owner, const char* fileName);
    const std::string& path() const { return path_; }
    // Each returns 1.
    int showTopic(unsigned long topic);
    int contents();
    int search(const char* keyword);
    int helpOnHelp();
    int close();  // only while the owner window exists

private:
    int request(helpCommand command, unsigned long data);
    HWND owner_;
    std::string path_;
};
