// One user action as the editing windows run it: the edit steps it opens (one per page it
// changes, so that an action over several pages is one action), the dialog it shows through the
// model's dialog hooks, its commit, which sends each page's change notice, and the name the Undo
// and Redo menu items show for it.
//
// A command is made on the caller's stack with its name, asks for the versions of the items it
// changes (`versionOf`, which opens the page's step on first use), changes them, and `commit`s.
// A command that is not committed (Cancel in its dialog, a failure, an exception) is abandoned
// by its destructor: every page is left as it was and no undo step remains.
#pragma once

#include <string>
#include <vector>

class page;
class schematic;
class schitem;

class editCommand {
public:
    explicit editCommand(std::string stepName);
    ~editCommand();
    editCommand(const editCommand&) = delete;
    editCommand& operator=(const editCommand&) = delete;

    const std::string& name() const { return name_; }
    // Opens the command's step on the page (once per page).
    void begin(page* pg);
    // The item's version for this command's step on the page; null when none can be made.
    schitem* versionOf(page* pg, schitem* item);
    // Commits the step of every page the command opened, names it and lets each page send its
    // change notice. 1 when a step was committed; 0 when nothing was begun (no step remains).
    int commit();
    // Abandons every step now (as the destructor would).
    void cancel();

    // The attribute dialog of an item (`schitem::editAttributes`, through the attribute dialog
    // hook) as one command: OK leaves one step named `stepName`, Cancel none. 1 on OK.
    static int editAttributes(page* pg, schitem* item, schematic* design,
                              const std::string& stepName = "Edit Attributes");

private:
    struct opened {
        page* pg;
        bool begun;
    };
    std::string name_;
    std::vector<opened> pages_;
    bool done_ = false;
};
