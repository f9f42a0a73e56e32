// A design's checkpoints as workspace entries: the numbered directories "chkpoint.NNN" in the
// directory named after the design (amp.sch keeps its checkpoints in amp/chkpoint.001, ...).
#pragma once

#include <list>
#include <string>

#include "workspace/engine/fileitem.h"

class CheckPoint : public fileItem {
public:
    CheckPoint() = default;
    // Bound to a checkpoint directory.
    explicit CheckPoint(const std::string& directory);

    const char* getPath() override { return path.c_str(); }
    const char* getName() override { return name.c_str(); }
    const DME_fileCategoryEnum& getCategory() override;
    const DME_fileTypeEnum& getFileType() override;
    bool hasChildren(fileItem*, callBack*) override { return false; }
    std::list<fileItem*>* getDependencies(callBack*, fileItem*) override { return nullptr; }
    std::list<fileItem*>* getChildren(callBack*, fileItem*) override { return nullptr; }
    std::uint64_t getSize() override { return 0; }
    const FILETIME* getFileTime() override { return &creationTime; }
    const char* getDescription() override;
    void setDescription(const char* text) override;
    void select() override { selected = true; }
    void selectWithDependencies(bool) override { selected = true; }
    void selectWithAllDependencies(bool) override { selected = true; }
    void deselect() override { selected = false; }
    bool isSelected() override { return selected; }
    bool isPresent() override { return true; }
    bool isInWorkspace() override { return false; }
    bool isInSubdirectory() override { return false; }
    bool isExternal() override { return false; }
    bool isSystem() override { return false; }
    bool isSystemLibrary() override { return false; }
    bool isSubcategory() override { return false; }
    bool isPrimaryDesign() override { return false; }
    bool isDependencyGroup() override { return false; }
    const DME_Locality& getLocality() override;
    std::list<fileItem*>* getSystemFileSubcategories() override { return nullptr; }
    bool subcategoryHoldsSystemFiles(const DME_fileCategoryEnum&) override { return false; }
    std::list<fileItem*>* getOutputSubcategories() override { return nullptr; }
    bool subcategoryHoldsOutputs(const DME_fileCategoryEnum&) override { return false; }

    const std::string& designPath() const { return design; }
    // The description file: the design's file name with the extension "dsc", in the directory.
    std::string descriptionFile() const;

private:
    // From the description file's attribute line, else the directory's time; 0 when neither.
    int loadCreationTime();

    std::string name, design, home, path, description;
    FILETIME creationTime;
    bool selected = false;
};

// True when the name is a checkpoint directory name: after its last dot at least three characters
// whose decimal value is above 0.
bool isCheckpointDirectoryName(const std::string& name);
// Appends one CheckPoint per checkpoint directory of the design; the caller owns them. 0.
int getCheckPoints(const char* designPath, std::list<fileItem*>* out);
// True when the schematic design has at least one checkpoint directory.
bool hasCheckPoints(const char* designPath);
