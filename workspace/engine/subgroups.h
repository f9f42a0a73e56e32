// Subcategory groups: the folders below a design file that collect the files belonging to it
// (outputs, reports, system files, checkpoints, dependencies). Two tables decide everything: which
// subcategories a file type has (and whether they hold system files or outputs), and which file
// types a subcategory collects.
#pragma once

#include <map>
#include <set>
#include <string>

#include <list>
#include <string>

#include "workspace/engine/fileitem.h"

class workspace;

struct subcategoryRow {
    int subcategory;  // a DME_fileCategoryEnum number
    int parentType;   // a DME_fileTypeEnum number
    int flags;        // bit 0: holds system files; bit 1: holds outputs
};
struct subcategoryMemberRow {
    int subcategory;
    int memberType;
    int unused;
};
constexpr int subcategoryHoldsSystem = 1;
constexpr int subcategoryHoldsOutput = 2;

// Both end with the row {38, 136, 0}.
extern const subcategoryRow subcategoryTable[];
extern const subcategoryMemberRow subcategoryMemberTable[];

// The row of (subcategory, parent type), or null.
const subcategoryRow* findSubcategoryRow(int subcategory, int parentType);
// The parent type of the first row of a subcategory; 136 (invalid) when it has none.
int parentTypeOfSubcategory(int subcategory);
// Whether a design of the workspace claims the item (one of its member files).
bool isClaimedByDesign(fileItem* item, workspace* ws);

// The same question for many items of one workspace: each kind of design is listed once, and its
// base names looked up, so sorting the files of a large workspace stays linear.
class designClaims {
public:
    explicit designClaims(workspace* ws) : ws_(ws) {}
    bool claims(fileItem* item);

private:
    const std::set<std::string>& baseNamesOf(int designType);

    workspace* ws_;
    std::map<int, std::set<std::string>> baseNames_;  // folded base names of local, present designs
};

class subCategoryDesignFileItem : public DesignFileItem {
public:
    enum { opTest = 0, opSelect = 1, opDeselect = 2, opCollect = 3 };

    subCategoryDesignFileItem(int subcategory, fileItem* parent, const WIN32_FIND_DATAA* data, const char* parentPath,
                              workspace* owner);

    const char* getPath() override { return displayText; }
    const char* getName() override { return displayText; }
    const char* getDescription() override { return displayText; }
    const DME_fileCategoryEnum& getCategory() override { return groupCategory; }
    const DME_fileTypeEnum& getFileType() override { return groupType; }
    bool hasChildren(fileItem* parent, callBack* cb) override;
    std::list<fileItem*>* getDependencies(callBack* cb, fileItem* parent) override { return getChildren(cb, parent); }
    std::list<fileItem*>* getChildren(callBack* cb, fileItem* parent) override;
    void selectWithDependencies(bool withSystemFileGroups) override;
    void selectWithAllDependencies(bool withSystemFileGroups) override;
    void deselect() override;
    bool isPresent() override { return true; }
    bool isExternal() override { return false; }
    bool isSubcategory() override { return true; }
    bool isPrimaryDesign() override { return false; }
    bool isDependencyGroup() override { return false; }
    void selectRecursive(int flags) override;
    // Tests for (0), selects (1), deselects (2) or collects (3) the group's members.
    virtual bool applyToMembers(int operation, callBack* cb, std::list<fileItem*>* list, int flags);

    fileItem* parentItem() const { return parent; }

protected:
    // Applies one operation to one member; false when a test found it.
    static bool applyOne(int operation, fileItem* member, std::list<fileItem*>* list, int flags);
    DesignFileItem* parentDesign() const;

    fileItem* parent;
    DME_fileCategoryEnum groupCategory;
    DME_fileTypeEnum groupType{DME_fileTypeEnum::SUBCAT};
    char displayText[512];
};

// The group of a subcategory (16 to 37) under a design file; null for any other number.
subCategoryDesignFileItem* createSubcategoryItem(int subcategory, fileItem* parent, const WIN32_FIND_DATAA* data,
                                                 const char* parentPath, workspace* owner);

// ---- The group classes ----
#define SUBCATEGORY_CLASS(Name)                                     \
    class Name : public subCategoryDesignFileItem {                 \
    public:                                                         \
        using subCategoryDesignFileItem::subCategoryDesignFileItem; \
    };
SUBCATEGORY_CLASS(subCategoryDraftworksReports)
SUBCATEGORY_CLASS(subCategorySimulationOutput)
SUBCATEGORY_CLASS(subCategoryNetlistFiles)
SUBCATEGORY_CLASS(subCategoryDraftworksSystemFiles)
SUBCATEGORY_CLASS(subCategoryFileSimulationOutput)
SUBCATEGORY_CLASS(subCategoryFileSimulationSystemFiles)
SUBCATEGORY_CLASS(subCategoryLarkspanReports)
SUBCATEGORY_CLASS(subCategoryGerberOutput)
SUBCATEGORY_CLASS(subCategoryDrillOutput)
SUBCATEGORY_CLASS(subCategoryAutorouterControl)
SUBCATEGORY_CLASS(subCategoryLarkspanSystemFiles)
SUBCATEGORY_CLASS(subCategoryMorikReports)
SUBCATEGORY_CLASS(subCategoryDeviceProgrammingOutput)
SUBCATEGORY_CLASS(subCategoryPhysicalImplementation)
SUBCATEGORY_CLASS(subCategoryMorikSystemFiles)
#undef SUBCATEGORY_CLASS

class subCategoryModelLibSystemFiles : public subCategoryDesignFileItem {
public:
    using subCategoryDesignFileItem::subCategoryDesignFileItem;
    bool isDependencyGroup() override { return true; }
};
class subCategorySymbolLibSystemFiles : public subCategoryDesignFileItem {
public:
    using subCategoryDesignFileItem::subCategoryDesignFileItem;
    bool isDependencyGroup() override { return true; }
};

// The design's non-system dependencies that lie in the workspace.
class subCategoryLocalDependencies : public subCategoryDesignFileItem {
public:
    using subCategoryDesignFileItem::subCategoryDesignFileItem;
    bool hasChildren(fileItem*, callBack*) override { return true; }
    bool isDependencyGroup() override { return true; }
    bool applyToMembers(int operation, callBack* cb, std::list<fileItem*>* list, int flags) override;
};
// The design's non-system dependencies that are external.
class subCategoryExternalDependencies : public subCategoryDesignFileItem {
public:
    using subCategoryDesignFileItem::subCategoryDesignFileItem;
    bool hasChildren(fileItem*, callBack*) override { return true; }
    bool isDependencyGroup() override { return true; }
    bool applyToMembers(int operation, callBack* cb, std::list<fileItem*>* list, int flags) override;
};
// The design's system dependencies.
class subCategorySystemDependencies : public subCategoryDesignFileItem {
public:
    using subCategoryDesignFileItem::subCategoryDesignFileItem;
    bool hasChildren(fileItem*, callBack*) override { return true; }
    bool isDependencyGroup() override { return true; }
    bool applyToMembers(int operation, callBack* cb, std::list<fileItem*>* list, int flags) override;
};
// The design's system dependencies, then its non-system dependencies.
class subCategoryMorikDependencies : public subCategoryDesignFileItem {
public:
    using subCategoryDesignFileItem::subCategoryDesignFileItem;
    bool isDependencyGroup() override { return true; }
    bool applyToMembers(int operation, callBack* cb, std::list<fileItem*>* list, int flags) override;
};

// The design's checkpoints, kept in a cache that follows the checkpoint directories: new ones are
// added, and ones whose directory has gone are dropped.
class subCategoryCheckpoints : public subCategoryDesignFileItem {
public:
    using subCategoryDesignFileItem::subCategoryDesignFileItem;
    ~subCategoryCheckpoints() override;
    bool hasChildren(fileItem* parent, callBack* cb) override;
    std::list<fileItem*>* getChildren(callBack* cb, fileItem* parent) override;
    void selectWithDependencies(bool) override { selected = true; }
    void selectWithAllDependencies(bool) override { selected = true; }
    void deselect() override { selected = false; }

private:
    std::list<fileItem*>* cache = nullptr;
};
