// Library and Include Files (`mgrIncl`, "DLGINCL"): the model libraries, include files and
// stimulus libraries of a design, and the global ones (marked "*") that every design uses, kept as
// the library lines of the settings section "KELBOR NETLIST".
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <string>
#include <vector>

// The design's lists: file names, each in double quotes and followed by a blank.
struct includeFilesRecord {
    std::string includes;
    std::string libraries;
    std::string stimuli;
};

// The settings file the section is read from and written to: the one in use, else the suite's;
// "" when there is none.
std::string netlistSettingsFile();
// The values of LINE1, LINE2, ... of "KELBOR NETLIST" up to the first missing key.
std::vector<std::string> readNetlistSection();
// Writes the keys whose values changed from `before` (an empty value removes its key). 1 when all
// were written.
int writeNetlistSection(const std::vector<std::string>& before, const std::vector<std::string>& after);

class mgrIncl : public dlgMgr {
public:
    enum : int {
        nameField = 301,
        libraryList = 401,
        includeList = 402,
        stimulusList = 403,
        addLibraryGlobal = 501,
        addIncludeGlobal = 502,
        addStimulusGlobal = 503,
        addLibrary = 504,
        addInclude = 505,
        addStimulus = 506,
        deleteButton = 507,
        changeButton = 508,
        browseButton = 509,
        uniqueNamesBox = 201
    };
    explicit mgrIncl(const includeFilesRecord& record);
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    int apply(int id) override;
    const includeFilesRecord& record() const { return record_; }
    // Global names that could not be written into a simulator line (OK then keeps the dialog open).
    const std::vector<std::string>& refused() const { return refused_; }

private:
    void listSelected(int list);
    std::vector<std::string> rows(int list);
    includeFilesRecord record_;
    int selected_[3] = {-1, -1, -1};
    bool selectedGlobal_ = false;
    std::vector<std::string> refused_;
};

const dlglayout::dialogLayout& includeFilesLayout();
void registerIncludeFilesDialog(HINSTANCE instance);
