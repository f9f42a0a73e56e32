// A design's checkpoints as workspace entries: the numbered directories "chkpoint.NNN" in the
// directory named after the design (amp.sch keeps its checkpoints in amp/chkpoint.001, ...).
#pragma once

#include <list>
#include <string>

#include "workspace/engine/fileitem.h"

class workspace;
struct copyOptions;

// Result codes of the checkpoint functions (0 = success).
enum checkpointResult : int {
    chkNoCreationTime = 0x640001,
    chkReadDirectoryError = 0x640004,
    chkOutOfMemory = 0x640005,
    chkNotCheckpointDirectory = 0x64000a,
    chkNotDirectory = 0x64000c,
    chkCreateDirectoryError = 0x64000d,
    chkWriteAttributesError = 0x64000e,
    // The copy into or out of the checkpoint did not complete: a file could not be written or
    // the client cancelled (what was copied stays).
    chkCopyIncomplete = 0x64000f,
    chkDeleteError = 0x650001,
    chkBadArguments = -1,
};

// Answers of DeleteDirectoryTree's confirmation callback, asked about each file and folder.
enum ConfirmationType {
    confirmDelete = 0,     // delete this one, ask again for the next
    confirmKeep = 1,       // keep this one (and so the folders above it), ask again for the next
    confirmDeleteAll = 2,  // delete everything left without asking
    confirmCancel = 3,     // stop; what is left stays
};
using deleteConfirmation = ConfirmationType (*)(std::string path);

// Deletes the folder with everything in it. Links inside are removed as links, never followed; a
// folder that is itself a link is refused. The callback (null: delete without asking) is asked for
// each entry; its answers hold for this call only. 0, or chkDeleteError (also when the folder does
// not exist).
int DeleteDirectoryTree(std::string directory, deleteConfirmation confirm);

// The exported checkpoint interface.
class ICheckPoint {
public:
    virtual ~ICheckPoint() = default;
    virtual int setPath(const char* directory) = 0;
    virtual int getNumber() = 0;
    // Takes a new checkpoint of the workspace's selected files; 0, or a checkpoint result code.
    virtual int create(const char* designPath, workspace* ws, callBack* cb, copyOptions* options) = 0;
    virtual int removeByPath(const char* directory, deleteConfirmation confirm) = 0;
    virtual int remove(deleteConfirmation confirm) = 0;
    // Copies the workspace's selected files (a workspace over the checkpoint) back beside the
    // design; 0, or chkCopyIncomplete.
    virtual int restore(const char* directory, workspace* ws, callBack* cb, copyOptions* options) = 0;
};

class CheckPoint : public fileItem, public ICheckPoint {
public:
    CheckPoint() { creationTime = FILETIME{}; }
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

    int setPath(const char* directory) override;
    int getNumber() override;
    int create(const char* designPath, workspace* ws, callBack* cb, copyOptions* options) override;
    int removeByPath(const char* directory, deleteConfirmation confirm) override;
    int remove(deleteConfirmation confirm) override;
    int restore(const char* directory, workspace* ws, callBack* cb, copyOptions* options) override;

    const std::string& designPath() const { return design; }
    // The description file: the design's file name with the extension "dsc", in the directory.
    std::string descriptionFile() const;

private:
    void bind(const std::string& directory);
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

// A new, empty checkpoint object into *out (the caller destroys it); 0.
int createCheckPoint(ICheckPoint** out);
// The next checkpoint number of a design (1 when it has none); chkNotDirectory when the design
// has no checkpoint folder, chkReadDirectoryError when it cannot be listed.
int nextCheckpointNumber(const std::string& designPath, int& number);
// Writes the journal of every checkpoint of the design; 0 without writing when there is none,
// chkBadArguments for null arguments or a journal that cannot be written.
int createJournal(const char* designPath, const char* journalPath);
