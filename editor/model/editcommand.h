// One user action as the editing windows run it: the edit steps it opens (one per page it
// changes, so that an action over several pages is one action), the dialog it shows through the
// model's dialog hooks, its commit, which sends each page's change notice, and the name the Undo
// and Redo menu items show for it.
//
// A command is made on the caller's stack with its name, asks for the versions of the items it
// changes (`versionOf`, which opens the page's step on first use), changes them, and `commit`s.
// A command that is not committed (Cancel in its dialog, a failure, an exception) is abandoned
// by its destructor: every page is left as it was and no undo step remains. A committed step that
// made no version and added nothing leaves no undo step either, whatever its kind: Undo takes
// back the step before it, and after an undo Redo still brings back what was undone.
//
// The three kinds of step the editing code makes are options of the one command:
//   - over pages (`editCommand(name)`): one step per page it touches, all committed together;
//   - scoped (`editCommand(name, pg)`): one step of one page, begun by the first change
//     (`begin()`); `commit()` keeps it and `end()` (or the destructor) commits a kept step and
//     abandons one not kept (a step that changed nothing leaves nothing);
//   - manual (`beginManual`) and a plain commit after an operation flagged items for removal
//     (`commitFlagged`), for the window's actions whose step spans several mouse events.
// The end of every step is this class's business, whatever the kind: the items the step touched
// are joined to what they touch now and damaged, the page and its design are marked modified, and
// the page's change notice carries the damage to the windows. A body only names the command, takes
// versions and changes them; it marks nothing modified and repaints no window
// (scripts/check-editor-rules.py refuses those calls in the bodies).
// Every step of a page is made through this class: outside editor/model no code begins or commits
// a page's step itself (scripts/check-editor-rules.py).
#pragma once

#include <memory>
#include <string>
#include <vector>

class page;
class pageEditScope;
class schematic;
class schitem;

class editCommand {
public:
    // How the end of the step brings the touched items' connections up to date: `rejoin` joins
    // each to what it touches now (an item placed, changed or deleted); `asPlanned` keeps the
    // connections the body's own plan made (a move that carried or cut its wires, a rubber-band
    // drag), and only damages the items.
    enum class joins { rejoin, asPlanned };

    explicit editCommand(std::string stepName);
    // A scoped step of the page (no page: a command that changes nothing).
    editCommand(std::string stepName, page* pg);
    ~editCommand();
    editCommand(const editCommand&) = delete;
    editCommand& operator=(const editCommand&) = delete;

    const std::string& name() const { return name_; }
    // Opens the command's step on the page (once per page).
    void begin(page* pg);
    // The item's version for this command's step on the page (a scoped command begins its step);
    // null when none can be made.
    schitem* versionOf(page* pg, schitem* item);
    // An item the command made and put on the page (a copy placed, a part in a block's stead) joins
    // the step: its end joins and damages it as it does the versions.
    void add(page* pg, schitem* item);
    // Commits the step of every page the command opened, names it and lets each page send its
    // change notice. 1 when a step was committed; 0 when nothing was begun or changed (no step
    // remains).
    // Scoped: keeps the step for `end` (1).
    int commit();
    // Abandons every step now (as the destructor would).
    void cancel();
    // How this command's commit joins the touched items (`joins::rejoin` unless said).
    void setJoins(joins how) { joins_ = how; }

    // Scoped: begins the page's step (once; nothing when the page's scope was closed meanwhile).
    void begin();
    // Scoped: ends the step now, committed (with the end every step has) and named when kept, else
    // abandoned (once).
    void end();
    // Scoped: the end of a command's step: kept when anything `changed`, abandoned otherwise.
    void finish(int changed);
    // The page of a scoped command (null for one over pages).
    page* scopedPage() const;

    // A manual step of the page: begun at the first change of an action that spans several mouse
    // events (the wire drawn leg by leg) and committed by `commitFlagged` when the action ends.
    static void beginManual(page* pg, const std::string& stepName);
    // Ends the page's step after an operation that flagged items for removal: the flagged items
    // go, the touched list empties and the change notice is sent (also when no step was begun).
    static void commitFlagged(page* pg, joins how = joins::rejoin);
    // A change of the page's own records that no step carries and Undo does not take back (its
    // title and sheet, a port's default stimulus, designators renumbered in place, a page copied
    // in or made by a translation): the page and its design marked modified. `userEdit`: the
    // user's own change, which gives the design a new change time and tells its windows; else
    // the page only arms the design's autosave and change mark.
    static void recordsChanged(page* pg, bool userEdit);
    // Undo and Redo of the page's last (next) step, with the same end as a commit: the page and
    // its design marked modified when a step was taken back (or brought back), the notice sent.
    // 1 when a step was undone (redone).
    static int undo(page* pg);
    static int redo(page* pg);

    // The attribute dialog of an item (`schitem::editAttributes`, through the attribute dialog
    // hook) as one command: OK leaves one step named `stepName`, Cancel none. 1 on OK.
    static int editAttributes(page* pg, schitem* item, schematic* design,
                              const std::string& stepName = "Edit Attributes");

private:
    struct opened {
        page* pg;
        bool begun;
    };
    // The end of the page's step that every kind shares (see the top of this file).
    static void finishStep(page* pg, joins how);

    std::string name_;
    joins joins_ = joins::rejoin;
    std::vector<opened> pages_;
    bool done_ = false;
    std::unique_ptr<pageEditScope> scope_;  // the scoped step
};
