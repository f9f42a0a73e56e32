// File items: every file a workspace knows is an object behind the abstract interface fileItem,
// which the clients use through virtual calls only. DesignFileItem is the engine's item for an
// ordinary file: its entry and paths, its type and category, where it lies relative to the
// workspace, its dependencies, its subcategory groups and its selection.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "workspace/engine/callback.h"
#include "workspace/engine/enums.h"
#include "workspace/engine/finddata.h"

class workspace;
class DesignWorkspace;
class LibraryFileItem;
struct libraryEntry;

class fileItem {
public:
    virtual ~fileItem() = default;
    virtual const char* getPath() = 0;
    virtual const char* getName() = 0;
    virtual const DME_fileCategoryEnum& getCategory() = 0;
    virtual const DME_fileTypeEnum& getFileType() = 0;
    virtual bool hasChildren(fileItem* parent, callBack* cb) = 0;
    // New lists owned by the caller; the items in them stay the workspace's.
    virtual std::list<fileItem*>* getDependencies(callBack* cb, fileItem* parent) = 0;
    virtual std::list<fileItem*>* getChildren(callBack* cb, fileItem* parent) = 0;
    virtual std::uint64_t getSize() = 0;
    virtual const FILETIME* getFileTime() = 0;
    virtual const char* getDescription() = 0;
    virtual void setDescription(const char* text) = 0;
    virtual void select() = 0;
    virtual void selectWithDependencies(bool withSystemFileGroups) = 0;
    virtual void selectWithAllDependencies(bool withSystemFileGroups) = 0;
    virtual void deselect() = 0;
    virtual bool isSelected() = 0;
    virtual bool isPresent() = 0;
    virtual bool isInWorkspace() = 0;
    virtual bool isInSubdirectory() = 0;
    virtual bool isExternal() = 0;
    virtual bool isSystem() = 0;
    virtual bool isSystemLibrary() = 0;
    virtual bool isSubcategory() = 0;
    virtual bool isPrimaryDesign() = 0;
    virtual bool isDependencyGroup() = 0;
    virtual const DME_Locality& getLocality() = 0;
    virtual std::list<fileItem*>* getSystemFileSubcategories() = 0;
    virtual bool subcategoryHoldsSystemFiles(const DME_fileCategoryEnum& subcategory) = 0;
    virtual std::list<fileItem*>* getOutputSubcategories() = 0;
    virtual bool subcategoryHoldsOutputs(const DME_fileCategoryEnum& subcategory) = 0;
};

// Write time (low, high) and size (high, low) of a file when it was classified or scanned.
struct fileStamp {
    std::uint32_t timeLow = 0, timeHigh = 0, sizeHigh = 0, sizeLow = 0;
    bool operator==(const fileStamp&) const = default;
};

class DesignFileItem : public fileItem {
public:
    // Mark bits: bit 0 selection, bit 1 pruning.
    static constexpr std::uint32_t markSelect = 1;

    DesignFileItem(const WIN32_FIND_DATAA* findData, const char* directory, workspace* owner);
    ~DesignFileItem() override;
    DesignFileItem(const DesignFileItem&) = delete;
    DesignFileItem& operator=(const DesignFileItem&) = delete;

    const char* getPath() override { return path.c_str(); }
    const char* getName() override { return name.c_str(); }
    const DME_fileCategoryEnum& getCategory() override;
    const DME_fileTypeEnum& getFileType() override;
    bool hasChildren(fileItem* parent, callBack* cb) override;
    std::list<fileItem*>* getDependencies(callBack* cb, fileItem* parent) override;
    std::list<fileItem*>* getChildren(callBack* cb, fileItem* parent) override;
    std::uint64_t getSize() override;
    const FILETIME* getFileTime() override { return &findData.ftLastWriteTime; }
    const char* getDescription() override { return ""; }
    void setDescription(const char*) override {}
    void select() override { selected = true; }
    void selectWithDependencies(bool withSystemFileGroups) override;
    void selectWithAllDependencies(bool withSystemFileGroups) override;
    void deselect() override { selected = false; }
    bool isSelected() override { return selected; }
    bool isPresent() override { return present; }
    bool isInWorkspace() override;
    bool isInSubdirectory() override;
    bool isExternal() override;
    bool isSystem() override;
    bool isSystemLibrary() override;
    bool isSubcategory() override { return false; }
    bool isPrimaryDesign() override;
    bool isDependencyGroup() override { return false; }
    const DME_Locality& getLocality() override { return locality; }
    std::list<fileItem*>* getSystemFileSubcategories() override;
    bool subcategoryHoldsSystemFiles(const DME_fileCategoryEnum& subcategory) override;
    std::list<fileItem*>* getOutputSubcategories() override;
    bool subcategoryHoldsOutputs(const DME_fileCategoryEnum& subcategory) override;
    // Selects this item and, by the flags, its dependencies (1 workspace ones, 2 all) and its
    // system-file groups (4); visits each item once per pass.
    virtual void selectRecursive(int flags);

    // ---- Engine-internal members ----
    void setPresent(bool p) { present = p; }
    const std::string& pathString() const { return path; }
    const std::string& directoryString() const { return directory; }
    const std::string& nameString() const { return name; }
    workspace* getOwner() const { return owner; }
    DesignWorkspace* ownerWorkspace() const;
    const WIN32_FIND_DATAA& getFindData() const { return findData; }
    void setFindData(const WIN32_FIND_DATAA& data) { findData = data; }

    void classifyFile();
    bool signatureMatches(const char* signature);

    void forgetSymbolReferences();
    void forgetModelReferences();
    void forgetPackageReferences();
    void forgetDependencyLists();
    std::list<libraryEntry*>& symbolRefs() { return symbolReferences; }
    std::list<libraryEntry*>& modelRefs() { return modelReferences; }
    std::list<libraryEntry*>& packageRefs() { return packageReferences; }

    // Scans the file for the files it uses, through the visitor (the dependency lists are made
    // anew); stores the scan stamp.
    void scanDependencies(InternalFunctionObject* visitor);
    bool hasChangedSinceScan() const;
    const std::list<fileItem*>& getFileDependencies(callBack* cb);
    const std::list<fileItem*>& getSystemDependencies(callBack* cb);
    void collectDependencies(std::list<fileItem*>& list, const DME_localizeEnum& localize, callBack* cb);
    void collectAllDependencies(std::list<fileItem*>& list, callBack* cb);
    void collectWorkspaceDependencies(std::list<fileItem*>& list, callBack* cb);
    void addDependency(fileItem* item);
    void addSystemDependency(fileItem* item);
    void addLibraryDependency(LibraryFileItem* library);
    // The library item of a path (in the workspace's directory when it has none), with its kind
    // from its file type, filed among the library dependencies.
    LibraryFileItem* addLibraryDependencyPath(std::string libraryPath);
    const std::list<LibraryFileItem*>& libraryDeps() const { return libraryDependencies; }
    LibraryFileItem* findLibraryDependency(const std::string& libraryPath);

    void createSubcategoryGroups();
    const std::list<fileItem*>& groups() const { return subcategoryGroups; }
    void markRecursively(std::uint32_t bits);
    void unmarkRecursively(std::uint32_t bits);
    std::uint32_t marks() const { return markBits; }
    void setMarks(std::uint32_t bits) { markBits = bits; }
    bool isConfiguredFile() const { return configuredFile; }
    void setConfiguredFile(bool v) { configuredFile = v; }

    // The workspace's item order: locality first, then the path ignoring case.
    static int compareItems(fileItem* a, fileItem* b);

protected:
    // A rescan through the client's callback when the file changed since its last scan.
    void rescanIfChanged(callBack* cb);
    fileStamp currentStamp() const;

    workspace* owner;
    bool present = false;
    bool selected = false;
    WIN32_FIND_DATAA findData;
    std::string path;
    std::string directory;
    std::string name;
    DME_fileCategoryEnum category;
    DME_fileTypeEnum fileType;
    fileStamp classificationStamp;
    std::list<fileItem*> fileDependencies;
    std::list<fileItem*> systemDependencies;
    fileStamp scanStamp;
    bool configuredFile = false;
    std::list<LibraryFileItem*> libraryDependencies;
    std::list<fileItem*> subcategoryGroups;
    DME_Locality locality;
    std::uint32_t markBits = 0;
    std::list<libraryEntry*> symbolReferences;
    std::list<libraryEntry*> modelReferences;
    std::list<libraryEntry*> packageReferences;
};

// Rows of the classification's pattern table.
int fileTypePatternCount();

// The first item of a list whose path equals the given one (letter case ignored), or null.
fileItem* findItemWithPath(const std::list<fileItem*>& list, const std::string& path);
// Inserts an item in item order unless it is there already; true when inserted.
bool insertItemSorted(std::list<fileItem*>& list, fileItem* item);
