// The parts placed last, offered again (the part box of the drawing bar, the recent-part dialog),
// and the part browser kept between its runs with what it needs of the active design's window:
// placing a part, cancelling the operation under way, looking names up, the design's libraries.
// The list is read from the settings file's "MRP LIST" section ("PART1", "PART2", ... oldest
// first) when the object is made and written back when it goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/libraries/partbrowser.h"

class curlibs;
class libsymdef;
class mgrPBrowse;
class schState;

namespace recentmsg {
constexpr unsigned partNotFound = 3220;       // "Part not found"
constexpr unsigned basePartQuestion = 29145;  // "Warning:  this is a base part symbol.Use anyways?    "
constexpr unsigned startingBrowser = 29165;   // "Starting Part Browser"
}  // namespace recentmsg

class recentParts : public partBrowserHost {
public:
    // Reads the list ("MaxMRPListSize" slots).
    recentParts();
    // Closes the browser and writes the list when it changed.
    ~recentParts() override;
    recentParts(const recentParts&) = delete;
    recentParts& operator=(const recentParts&) = delete;

    // Moves the name to the most recent end (names compare without regard to case; the oldest
    // goes when the list is full). 1; nothing for a null or empty name.
    int add(const char* name);
    // Looks the name up in the active design's libraries and starts placing it: 1; "Part not
    // found" (3220) when no library holds it, and neither the list nor the window changes.
    int placeByName(const char* name);
    // Starts placing the definition in the active window (the base-part question first). 1.
    int place(libsymdef* definition, const char* name);
    // Draw > Get New Part and the Browse buttons: the browser, made in the configured form.
    void browse(const char* name, int option);
    void cancelCurrentAction();
    int editSymbol(const libsymdef* definition);
    // A new list of the active design's libraries (the global ones without a design); the caller
    // owns it. 1 when made.
    int makeLibraryList(curlibs** out);
    int lookup(const char* name);
    int isBrowserOpen() const { return browserOpen_; }
    void setBrowserOpen(int open) { browserOpen_ = open; }
    void closeBrowser() override;

    // The names, oldest first.
    const std::vector<std::string>& names() const { return names_; }
    // Called after the names changed (the frame refills the drawing bar's part box).
    std::function<void()> onChange;
    // Writes the list into the settings file (the destructor does it too).
    void write() const;

    // partBrowserHost
    std::vector<symlib*> browseLibraries() override;
    bool librariesChanged() override;
    // A library was written: the browser lists the libraries again when it is next shown.
    void markLibrariesChanged() { librariesChanged_ = true; }
    bool canPlace() override;
    bool placePart(const std::string& name) override;
    bool ask(int id, const std::string& text) override;
    void messageBox(int id, const std::string& text) override;
    bool progress(const std::string& text, int percent) override;
    bool confirmLibraryEdit() override;
    bool openSymbolEditor(const libsymdef* definition) override { return editSymbol(definition) == 0; }
    bool switchForm() override;

    // The active design window's editing state (tests put theirs); null: the current window's.
    static schState* (*activeState)();

private:
    std::vector<std::string> names_;
    int capacity_ = 10;
    std::unique_ptr<mgrPBrowse> browser_;
    int browserOpen_ = 0;
    bool librariesChanged_ = true;
    bool changed_ = false;  // the list changed since it was read
};

// The process's list (made by the global initialisation; null before and after).
recentParts* theRecentParts();
void setRecentParts(recentParts* list);
// Draw > Place Part with the state's current part (`partName`): the item its symbol type calls for,
// and the name made the most recent of the list.
int drawPlacePart(schState* st, int repeat);
// Switches the browser's form; the next browse makes the browser in the new form.
void toggleBrowserForm();
