// The editor configuration dialogs: Editor Configuration (`mgrConfg`: libraries, library path,
// title-block symbol, autosave interval, monochrome mode) and the two it opens besides Page
// Settings: Library Settings (`mgrLbSet`, the list of symbol and package libraries, global or
// local to the design) and App Settings (`mgrAdCfg`, the command lines of the suite's tools and
// the settings-file choice).
//
// Library list entries: the first character is "*" for a library of every design (stored under
// the settings file's "PART LIBS" keys LIB1, LIB2, ...) or a blank for one of this design only;
// the rest is a plain name or "\"name\" [sym]" / "\"name\" [sym,pkg]".
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class mgrPgSet;
class schematic;

namespace confgmsg {
constexpr unsigned noLibraryName = 13021;     // "Enter a library name before choosing ADD or CHANGE"
constexpr unsigned libraryTwice = 13022;      // "Library appears more than once:  "
constexpr unsigned libPathTooLong = 13058;    // "Library Search path must be less than 512 characters"
constexpr unsigned fractionMinutes = 13064;   // "Fractions of a minute are not allowed"
constexpr unsigned directoryMissing = 13079;  // "Directory specified in library path does not exist: ..."
constexpr unsigned needsQuotes = 13080;       // "The library path contains a directory requiring double quotes: ..."
constexpr unsigned emptyLibPath = 13089;      // "You must specify least one directory for the library path."
constexpr unsigned notAdded = 23904;          // "Add* or Add Local was not done to add a new library. ..."
constexpr unsigned browseTitle = 23943;       // "Browse"
constexpr unsigned productCaption = 29055;    // "Draftworks"
constexpr unsigned symbolExtension = 29302;   // ".slb"
constexpr unsigned packageExtension = 29304;  // ".plb"
constexpr unsigned libraryFilter = 29308;
}  // namespace confgmsg

// The longest library path the dialog takes: what the configuration item holds.
constexpr int maxLibraryPathLength = 511;

// The tool commands edited by App Settings, in this order.
struct toolCommandRecord {
    enum {
        simulator,
        kelborCmd,
        kelborAdCmd,
        wavorCmd,
        partsCmd,
        ostleCmd,
        morikCmd,
        tessaryCmd,
        tesstranCmd,
        optimizerCmd,
        textEditCmd,
        heraldoCmd,
        xnf2klCmd,
        iniFile,
        count
    };
    std::array<std::string, count> values;
};
// The record from the configuration items; and each value that differs from its item stored and
// written to the settings file at once (0, or 801 when one could not be written).
toolCommandRecord toolCommandsFromConfig();
int storeToolCommands(const toolCommandRecord& record);

// Checks a typed library path: every ";"-separated element (double quotes group) names an existing
// directory, or the user keeps it (13079 No); a directory holding ";" or a blank is quoted as the
// user answers 13080. 1 with *out the path to store (rewritten only when quotes were added), 0
// refused (the user edits it).
int checkLibraryPath(const std::string& typed, HWND owner, std::string* out);

// What the configuration dialog works on besides the configuration: the design of the window it
// was opened for (may be null), the sheet letter of its current page, and the editor's services.
struct configTarget {
    schematic* design = nullptr;
    int sheetLetter = 'A';
    // Restarts the autosave timer: 0, or a message number shown in an exclamation box.
    std::function<int(int minutes)> setAutoSaveInterval;
    // The workspace engine is told that the library path changed.
    std::function<void()> libraryPathChanged;
};

class mgrConfg : public dlgMgr {
public:
    explicit mgrConfg(const configTarget& target);
    ~mgrConfg() override;
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    bool librariesChanged() const { return librariesChanged_; }
    bool pageSettingsAccepted() const { return pageSettingsAccepted_; }
    const toolCommandRecord& tools() const { return tools_; }

private:
    std::vector<std::string> listTexts();
    // Writes the library list: global entries as LIB1... (then empty keys up to the first count),
    // local ones into the design.
    void writeLibraries(const std::vector<std::string>& entries);
    configTarget target_;
    toolCommandRecord tools_;
    int initialEntryCount_ = 0;
    bool librariesChanged_ = false;
    bool pageSettingsAccepted_ = false;
    std::unique_ptr<mgrPgSet> pageSettings_;
};

class mgrLbSet : public dlgMgr {
public:
    explicit mgrLbSet(std::vector<std::string> entries);
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    const std::vector<std::string>& entries() const { return entries_; }

    // An entry's parts: the name shown, the extensions (empty when none) and whether it is global.
    struct entryParts {
        bool global = false;
        std::string name, symbolExt, packageExt;
        bool hasExtensions = false;
    };
    static entryParts splitEntry(const std::string& entry);
    // The entry the fields make ('*' or ' ' first); "" when the name is empty.
    static std::string formatEntry(char prefix, const std::string& name, bool symbol, const std::string& symbolExt,
                                   bool package, const std::string& packageExt);

private:
    void showEntry(int index);
    std::string entryFromFields(char prefix);
    void select(int index);
    int firstGlobal() const;
    std::vector<std::string> entries_;
    int selected_ = 0;
};

class mgrAdCfg : public dlgMgr {
public:
    explicit mgrAdCfg(const toolCommandRecord& record);
    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    // The values after OK.
    void getResult(toolCommandRecord* out) const { *out = record_; }

    // The other commands' list: label and record index.
    struct otherCommand {
        const char* label;
        int index;
    };
    static const std::array<otherCommand, 10>& otherCommands();

private:
    void storeShown();
    toolCommandRecord record_;
    int shown_ = 0;
};

const dlglayout::dialogLayout& configLayout();
const dlglayout::dialogLayout& librarySettingsLayout();
const dlglayout::dialogLayout& appSettingsLayout();
void registerConfigDialogs(HINSTANCE instance = 0);
