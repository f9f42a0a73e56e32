// The part browser's working state and commands: the sorted part list of the libraries a design
// can use, the name filter and type-ahead of the name field, the preview of the selected part,
// placing, and the description search. The window (the two forms of the dialog, its controls and
// the drawing of the preview) sits above the libraries and drives this object; everything the
// browser needs from the application (the libraries to browse, placing in the active design,
// questions, progress) comes through partBrowserHost.
#pragma once

#include <string>
#include <vector>

class symlib;
class libsymdef;

// Message numbers of the part browser (partBrowserMessageText gives the texts).
constexpr int msgPbFound = 23936;           // "Found %d items"
constexpr int msgPbBuilding = 23937;        // "Building new part list"
constexpr int msgPbFullList = 23938;        // "Full List"
constexpr int msgPbPartialList = 23939;     // "Partial List - %s"
constexpr int msgPbStartingSearch = 23940;  // "Starting Search"
constexpr int msgPbSearching = 23941;       // "Searching %s\n%d matches so far"
constexpr int msgPbMatchesSoFar = 23942;    // "%d matches so far"
constexpr int msgPbRestoreList = 23947;     // "There were %d matches\nDo you want to restore ..."
constexpr int msgPbNotInList = 13074;       // "Part Name '%s' exists, but is not in the current list..."
constexpr int msgPbEditAko = 23948;         // "%s is an AKO part.\nDo you want to edit the part it references (%s)?"
constexpr int msgPbPartNotFound = 3220;     // "Part not found"
constexpr int pbCommandPlace = 102;
constexpr int pbCommandPlaceClose = 103;
constexpr int pbCommandLibraries = 104;

const char* partBrowserMessageText(int id);

class partBrowserHost {
public:
    virtual ~partBrowserHost() = default;
    // The symbol libraries the active design can use, in search order.
    virtual std::vector<symlib*> browseLibraries() = 0;
    // Whether the libraries changed since the last call (the flag is cleared by asking).
    virtual bool librariesChanged() = 0;
    // A schematic window is active, so parts can be placed.
    virtual bool canPlace() = 0;
    // Places the part in the active design and records it among the recent parts; true when placed.
    virtual bool placePart(const std::string& name) = 0;
    // A yes/no question (message number, the formatted text); true for "Yes".
    virtual bool ask(int id, const std::string& text) = 0;
    virtual void messageBox(int id, const std::string& text) = 0;
    // Progress of the description search; false when the user aborts.
    virtual bool progress(const std::string& text, int percent) = 0;
    virtual void closeBrowser() = 0;
    // Edit Symbol: the question before a library is edited (its do-not-show-again box may have
    // turned it off); true to go on.
    virtual bool confirmLibraryEdit() { return true; }
    // Opens the symbol in the symbol editor; true when it opened.
    virtual bool openSymbolEditor(const libsymdef* definition) {
        (void)definition;
        return false;
    }
    // "Advanced >>" and "<< Basic": the browser shows again in its other form, with the same part
    // and lists, once this one has closed; false when the host has no other form to show.
    virtual bool switchForm() { return false; }
};

// The box the preview shows, and the grid it draws with: the preview's own settings, so drawing
// it never changes the editor's grid settings.
struct partPreviewView {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool gridOn = false;
    int gridSize = 1;
};

class partBrowser {
public:
    struct record {
        std::string name;
        bool visible = true;
    };
    enum searchMode { createList = 0, addToList = 1, searchWithinList = 2 };

    partBrowser(partBrowserHost& host, const std::string& commandName);

    // Brings the list up to date and, when the name is listed and visible, previews it and (shown)
    // puts it into the name field; false when it is not listed.
    bool showPart(const std::string& name, bool shown);
    // Takes the other form's state when the user switches forms: its list, libraries, name,
    // library name, filter, default command (the last typed name starts empty).
    void copyState(const partBrowser& other);
    // Frees the list and the preview.
    void releaseAll();

    // Building and keeping the list.
    void buildPartList();
    void ensurePartList();
    void applyNameFilter();

    // The name field's edit notification.
    void nameEdited(const std::string& text);
    // Previews a part: false (and "Part not found") when no library has it.
    bool selectPart(const std::string& name);
    void selectionChanged(int index);  // index into records()
    void doubleClick(int index);
    // Buttons 102 and 103; true when a part was placed.
    bool place(int command);
    // Button 107: the previewed part's symbol in the symbol editor (for a kind of another part,
    // that part's when the user says so), then the browser closes; true when it opened.
    bool editSymbol();
    // The default button while the name field has the focus.
    void defaultButton();
    // The description search (button 108); returns the match count.
    int descriptionSearch(const std::string& text, int mode);

    const std::vector<record>& records() const { return records_; }
    std::vector<std::string> visibleNames() const;
    int selection() const { return selection_; }
    const std::string& nameField() const { return nameField_; }
    const std::string& filter() const { return filter_; }
    const std::string& status() const { return status_; }
    const std::string& previewName() const { return previewName_; }
    const std::string& description() const { return description_; }
    const std::string& libraryName() const { return libraryName_; }
    int defaultCommand() const { return configuredCommand_; }
    int currentDefaultCommand() const;
    // The preview's view of the previewed symbol (its box enlarged on every side).
    partPreviewView previewView() const;
    // The previewed symbol (kept by its library), or null.
    const libsymdef* previewSymbol() const { return previewSymbol_; }

private:
    int findRecord(const std::string& name) const;  // binary search in the sorted list
    int firstVisibleFrom(int start, const std::string& prefix) const;
    void dropPreview();
    // The preview, description and library name of a definition found under that name.
    void showDefinition(const std::string& name, libsymdef* def, symlib* from);

    partBrowserHost& host_;
    std::vector<record> records_;
    bool built_ = false;
    std::vector<symlib*> libraries_;
    std::string filter_ = "*";
    std::string lastTyped_;
    std::string nameField_;
    int selection_ = -1;
    std::string status_;
    std::string previewName_;
    std::string description_;
    std::string libraryName_;
    int previewWidth_ = 0, previewHeight_ = 0;
    const libsymdef* previewSymbol_ = nullptr;
    int configuredCommand_ = pbCommandPlace;
};
