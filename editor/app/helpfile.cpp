/*
 * Turns the editor's help requests into calls on the program's help viewer. The show and search
 * methods go through request, which asks helpActionFor whether the command has a viewer call of
 * its own and falls back to the viewer's contents when nothing was shown. The result is 1 even
 * without a viewer, so callers cannot learn from it whether help appeared.
 */
#include "editor/app/helpfile.h"

#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/ui/help.h"

viewerCommand viewerCommandFor(helpCommand command) {
    switch (command) {
    case helpCommand::context:
    case helpCommand::finder: return viewerCommand::displayContext;
    case helpCommand::contents: return viewerCommand::tableOfContents;
    case helpCommand::key: return viewerCommand::displayTopic;
    case helpCommand::partialKey: return viewerCommand::search;
    default: return viewerCommand::none;
    }
}

helpAction helpActionFor(helpCommand command, unsigned long data) {
    // A data value of 0 sends even a mapped command to the default topic; contents() passes 1 just
    // to get past this test.
    if (viewerCommandFor(command) != viewerCommand::none && data != 0) return helpAction::call;
    return command == helpCommand::quit ? helpAction::nothing : helpAction::defaultTopic;
}

helpFile::helpFile(HWND owner, const char* fileName) : owner_(owner) {
    std::string folder = plat::programFolder();
    path_ = (folder.empty() ? std::string() : folder + "/") + (fileName ? fileName : "");
    if (path_.size() > 511) path_.resize(511);
}

int helpFile::request(helpCommand command, unsigned long data) {
    ui::HelpProvider* viewer = ui::helpProvider();
    if (!viewer) return 1;
    bool shown = false;
    if (helpActionFor(command, data) == helpAction::call) {
        // The viewer shows topics by context and its table of contents; a topic or search by
        // keyword has no place in it and comes to the default topic below.
        if (viewerCommandFor(command) == viewerCommand::displayContext) shown = viewer->showTopic(owner_, data);
        if (viewerCommandFor(command) == viewerCommand::tableOfContents) shown = viewer->showContents(owner_);
    }
    // Also reached when the viewer answered false for a topic, so that request still opens the
    // contents. quit is left out because it must not bring up a window.
    if (!shown && command != helpCommand::quit) viewer->showContents(0);
    return 1;
}

int helpFile::showTopic(unsigned long topic) { return request(helpCommand::context, topic); }
int helpFile::contents() { return request(helpCommand::contents, 1); }
int helpFile::search(const char* keyword) { return request(helpCommand::partialKey, keyword && *keyword ? 1ul : 0ul); }
int helpFile::helpOnHelp() { return request(helpCommand::helpOnHelp, 0); }
int helpFile::close() {
    if (owner_ && IsWindow(owner_)) {
        if (ui::HelpProvider* viewer = ui::helpProvider()) viewer->close();
    }
    return 1;
}
