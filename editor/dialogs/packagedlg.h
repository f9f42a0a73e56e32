// The dialogs of the Tools menu's Configure Tools and Package commands: the layout tool's
// netlist format and file extensions (`mgrTools`), what Package does and for which parts
// (`mgrAnno`), and the order of the package classes (`mgrClassPr`, opened from Package). The
// numbering itself is the document's (editor/document/annotate.h).
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <cstdint>
#include <string>
#include <vector>

class toolDesc;

// Configure Tools: copied whole into the dialog and back after OK. The descriptions are the
// command's working copies, changed in place (never owned by the record or the dialog).
struct toolsRecord {
    char commandLine[1024] = {};
    char layoutFormat[100] = {};
    std::vector<toolDesc*> descriptions;
};

// Configure Tools ("DLGTOOLS"). Result 1: read record().
class mgrTools : public dlgMgr {
public:
    enum : int { idFormat = 401, idNetlistExt = 301, idEcoExt = 302, idCommandLine = 303 };
    explicit mgrTools(const toolsRecord& record);

    int initDialog() override;
    int preCommand(int id, WPARAM wParam) override;
    int apply(int id) override;

    const toolsRecord& record() const { return record_; }
    toolDesc* current() const { return current_; }

private:
    void showExtensions();
    toolsRecord record_;
    toolDesc* current_ = nullptr;
};

// What the Package command does.
enum packageFunction : std::uint32_t { packageAndAssign = 0, assignOnly = 1, undoPackaging = 2 };

// The Package command's record; the dialog works on it directly.
struct packageRecord {
    std::uint32_t scope = 1;  // refdesScope: 0 unnumbered, 1 all but user-assigned, 2 all
    std::int32_t refStart = 1;
    std::int32_t pageIncrement = 0;
    std::int32_t levelIncrement = 0;
    std::uint32_t function = packageAndAssign;
    std::vector<std::string> classes;     // the package classes
    std::vector<std::string> priorities;  // class names in priority order
    std::uint32_t prioritiesChanged = 0;  // Class Priorities was accepted
};

// Messages of the Package command's dialogs.
constexpr int packageHelpTopic = 5632;
constexpr int referenceLimit = 61439;

// Package ("DLGANNO"). Result 1: the record holds the user's choices. A refused number leaves
// the values stored before it in the record.
class mgrAnno : public dlgMgr {
public:
    enum : int {
        idPackageAndAssign = 101,
        idAssignOnly = 102,
        idUndoPackaging = 103,
        idAllButUser = 104,
        idOnlyUnpackaged = 105,
        idAll = 106,
        idStart = 301,
        idPageIncrement = 302,
        idLevelIncrement = 303,
        idPriorities = 401,
        idSetupPriorities = 501
    };
    explicit mgrAnno(packageRecord& record);

    int initDialog() override;
    int apply(int id) override;

private:
    void fillPriorities();
    packageRecord& record_;
};

// Setup Package Class Priorities ("DLGPRIORITIES"). Result 1: the record's priorities replaced.
class mgrClassPr : public dlgMgr {
public:
    enum : int { idClasses = 401, idPriorities = 402, idAdd = 501, idDelete = 502, idInsert = 503, idClassName = 601 };
    explicit mgrClassPr(packageRecord& record);

    int initDialog() override;
    int apply(int id) override;

    const std::vector<std::string>& working() const { return working_; }

private:
    void rebuild(int select);
    // Removes the first entry equal to the name (ignoring case); its index or -1.
    int removeClass(const std::string& name);
    packageRecord& record_;
    std::vector<std::string> working_;
    int classRow_ = 0;
    int priorityRow_ = 0;
};

const dlglayout::dialogLayout& toolsLayout();
const dlglayout::dialogLayout& packageLayout();
const dlglayout::dialogLayout& classPrioritiesLayout();
void registerPackageDialogs(HINSTANCE instance = 0);
