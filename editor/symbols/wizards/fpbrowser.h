// The "Footprint Browser": the footprints of the configured footprint libraries, filtered by a name
// pattern, a pin count, a technology and the libraries chosen, from which the user picks one. The
// package wizard's footprint page opens it from its Browse button.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <string>
#include <vector>

class pfpliblist;

namespace fpBrowserIds {
constexpr int name = 301;
constexpr int pins = 302;
constexpr int technology = 303;
constexpr int footprints = 401;
constexpr int libraries = 402;
constexpr int selectAll = 101;
constexpr int unselectAll = 102;
constexpr int pinFilter = 304;
constexpr int technologyFilter = 801;
constexpr int filterMessage = 601;
constexpr int help = 57602;
constexpr unsigned smt = 31291;
constexpr unsigned thru = 31292;
constexpr unsigned all = 31293;
constexpr unsigned fullList = 31295;
constexpr unsigned partialList = 31296;  // "Partial List - %s"
}  // namespace fpBrowserIds

class mgrFPBrowser : public dlgMgr {
public:
    struct entry {
        std::string name;
        std::string library;
        int shown = 1;
    };

    // Without a list the browser makes its own from the settings and destroys it afterwards.
    mgrFPBrowser();
    explicit mgrFPBrowser(pfpliblist* list);
    ~mgrFPBrowser() override;

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    // The footprint list asks for the shown entries it puts on screen.
    LRESULT onListNotify(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Marks the entries the filters let through and lists them; their number.
    int filter();
    // The footprint in the name field: its pin count, technology, row and the filter message.
    void showCurrent();
    // The entries the list shows (those marked shown, in order), and the rows it holds: those on screen.
    int shownCount() const { return static_cast<int>(shownEntries_.size()); }
    int listRows() const;
    const char* chosenName() const { return chosen; }

    char chosen[100] = {};
    std::vector<entry> entries;
    int entryCount = 0;
    char namePattern[100] = "*";
    char pinFilterText[100] = {};
    pfpliblist* footprintList = nullptr;
    int ownsList = 0;

private:
    void finish(int code);
    std::vector<std::string> libraryNames_;
    std::vector<int> shownEntries_;  // the list's positions: indices of the shown entries
};

dlglayout::dialogLayout footprintBrowserLayout();
