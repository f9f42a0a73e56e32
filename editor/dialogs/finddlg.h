// The Find dialog and the Replace Part dialog of the schematic editor.
//
// `searchCriteria` is what a search looks for (name = value criteria, in the order added), where
// (the current page or all pages) and how the hits are selected. The Find command keeps the last
// criteria in the window's state, hands them to `mgrSrch` and, on OK, takes a copy of the edited
// criteria; when the dialog says they changed, the search starts over.
//
// `mgrRepl` names a part symbol and the symbol that replaces it; on OK both names are looked up in
// the record's symbol libraries and a replacement of another kind of symbol is refused.
#pragma once

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

#include <cstdint>

class attribute;
class attrList;
class curlibs;

// Messages of the two dialogs.
constexpr unsigned msgSpecifyCriterionName = 13031;  // "Please specify a name"
constexpr unsigned msgEnterSearchCriteria = 13032;   // "Please enter search criteria or press CANCEL"
constexpr unsigned msgEnterPartToReplace = 13019;    // "You must enter the name of the part to replace"
constexpr unsigned msgReplacementNotFound = 3220;    // "Part not found"
constexpr unsigned msgReplacePort = 13052;           // "Port symbols must be replaced by another port symbol"
constexpr unsigned msgReplacePart = 13053;
constexpr unsigned msgReplaceAnnotation = 13054;
constexpr unsigned msgReplaceViewpoint = 13055;
constexpr unsigned msgReplaceMarker = 13056;

class searchCriteria {
public:
    std::int32_t clearSelection = 1;  // the selection is cleared before the hits are selected
    std::int32_t selectAll = 0;       // 1 every hit, 0 the next one
    attrList* criteria;               // owned, in the order added
    std::int32_t allPages = 0;        // 1 every page of the design, 0 the current one

    searchCriteria();
    // The three numbers and a copy of every criterion.
    searchCriteria(const searchCriteria& other);
    searchCriteria& operator=(const searchCriteria&) = delete;
    ~searchCriteria();

    // Appends a new attribute of the name and value.
    void addCriterion(const char* name, const char* value);
    // Deletes every criterion.
    void clearCriteria();
    int count() const;
};

// Find ("DLGSRCH"): the last criterion is edited in the Name and Value fields, the others are
// listed above them. Result 1: take criteria(); when changed() the search starts over.
class mgrSrch : public dlgMgr {
public:
    enum : int {
        idSelectAll = 101,
        idSelectNext = 102,
        idCurrentPage = 103,
        idAllPages = 104,
        idClearSelection = 201,
        idName = 301,
        idValue = 302,
        idCriteria = 402,
        idAddCriterion = 501,
        idDeleteAll = 502
    };
    // A copy of the caller's criteria, or fresh ones when null.
    explicit mgrSrch(const searchCriteria* criteria);
    ~mgrSrch() override;

    int initDialog() override;
    int apply(int id) override;

    const searchCriteria& criteria() const { return criteria_; }
    bool changed() const { return changed_ != 0; }

private:
    void listCriterion(const attribute* a);
    void emptyFields();
    searchCriteria criteria_;
    attribute* shown_ = nullptr;  // the criterion in the fields, out of the list while shown; owned
    int changed_ = 0;
};

// The record of Replace Part, copied into the dialog and back.
struct replaceRecord {
    std::int32_t keepAttributes = 1;  // the replacing parts keep the replaced ones' attribute values
    std::int32_t scope = 1;           // 0 selected parts, 1 the current page, 2 all pages
    char targetPart[100] = {};
    char replacement[100] = {};
    curlibs* libraries = nullptr;  // where both names are looked up (the global list too); not owned

    // What the Replace Part command starts every run with: nothing kept, selected parts, no names.
    static replaceRecord forCommand(curlibs* libraries);
};

// The message refusing to replace a symbol of type letter `target` by one of `replacement`, or 0
// when both are of the same class (port, part, annotation, view point, marker; letters of no
// class count as none).
unsigned symbolClassMismatch(int target, int replacement);

// Replace Part ("DLGREPL"). Result 1: read record() and replace the parts.
class mgrRepl : public dlgMgr {
public:
    enum : int {
        idSelectedOnly = 101,
        idCurrentPage = 102,
        idAllPages = 103,
        idKeepAttributes = 201,
        idTarget = 301,
        idReplacement = 302,
        idTargetLabel = 601,
        idReplacementLabel = 602
    };
    // The caller's record (null: the defaults) and the number of items selected.
    mgrRepl(const replaceRecord* record, int selectedCount);

    int initDialog() override;
    int apply(int id) override;

    const replaceRecord& record() const { return record_; }

private:
    void enableTarget(bool on);
    replaceRecord record_;
    int selected_ = 0;
};

const dlglayout::dialogLayout& findLayout();
const dlglayout::dialogLayout& replaceLayout();
// The strings and templates of both dialogs.
void registerFindDialogs(HINSTANCE instance = 0);
