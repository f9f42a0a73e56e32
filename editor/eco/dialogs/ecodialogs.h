// The back-annotation dialogs: the preview list of change orders (mgrECOLst), sorted into
// deletions, additions and changes, in which the user unselects records, prints or saves the list
// and chooses Apply, Discard All or Cancel; and the Back Annotate dialog (mgrBkAnn), in which the
// user picks the layout tool and its change file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/dialogs/dlglayout.h"
#include "editor/eco/ecofile.h"
#include "editor/eco/ecotranslate.h"
#include "editor/foundation/gui/dlgmgr.h"

class toolDesc;
class zfile;

// Control ids of the preview list.
enum : int {
    ecoListWarning = 601,
    ecoListDeletions = 401,
    ecoListAdditions = 402,
    ecoListChanges = 403,
    ecoListPrinter = 101,
    ecoListFile = 102,
    ecoListPrint = 501,
    ecoListSelectAll = 502,
    ecoListUnselectAll = 503,
    ecoListViewForward = 504,
    ecoListDiscardAll = 505,
};

class mgrECOLst : public dlgMgr {
public:
    struct item {
        std::string text;  // the record's description (at most 131 characters)
        ecoObj* data = nullptr;
        int selectable = 0;
    };
    enum category : int { deletion = 0, addition = 1, change = 2 };

    trowECO* container;
    trowECO* forwardContainer;
    std::vector<item> items;
    int counts[3] = {};            // entries by category
    int selectableCounts[3] = {};  // selectable entries with text by category
    std::vector<int> selected;     // the selected entries (indices of items); filled when the dialog ends
    bool selecting = false;        // the back-annotation and forward forms select entries
    unsigned captionId, warningId;
    int outputToPrinter;
    std::string listFile;
    std::string forwardReportPath;  // the forward form's report, deleted with the dialog

    // backForm: the back-annotation form ("DLGECOLIST_SCH"); with a forward container the forward
    // form ("DLGECOLIST_PCB"); otherwise the plain list ("DLGECOLIST").
    mgrECOLst(trowECO* records, unsigned caption, unsigned warning, int helpId, int backForm, trowECO* forward,
              const char* listFilePath, int printer);
    ~mgrECOLst() override;

    int initDialog() override;
    int apply(int id) override;

    // 1 apply, 2 discard all, 3 cancel, 0 OK without a selection.
    int outcome() const;
    // The records whose selectable entries were left unselected.
    void unselectedRecords(std::vector<ecoObj*>* out) const;
    static category categoryOf(const ecoObj& record);

private:
    std::vector<int> rows_[3];  // the item index of each row of the three lists
    void setAll(int select);
    void gather();
    // Writes the list (or the forward container) to the file: 0, or 805 when it cannot be made.
    int writeList(const std::string& path, bool forward) const;
    int printOrSave();
    int viewForward();
};

// The caller's record of the Back Annotate dialog, copied in and out whole.
struct backAnnotateRecord {
    char fileName[1024] = {};
    char toolName[100] = {};
    std::vector<const toolDesc*> tools;  // the layout tools offered (not owned)
};

// Control ids of the Back Annotate dialog.
enum : int { bkAnnFileName = 301, bkAnnFormat = 401, bkAnnBrowse = 501 };

class mgrBkAnn : public dlgMgr {
public:
    explicit mgrBkAnn(const backAnnotateRecord& record);
    ~mgrBkAnn() override;

    // The design's path, from the view the caller hands over.
    std::string designPath;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    const backAnnotateRecord& record() const { return record_; }
    // The change file opened by OK (the caller takes it), or null.
    std::unique_ptr<zfile> openedFile;

private:
    backAnnotateRecord record_;
    std::vector<const toolDesc*> offered_;  // the entries of the combo box, in order
    const toolDesc* selectedTool() const;
    void enableForTool();
};

// The preview the board tool's translator shows (installed with setEcoPreview).
class ecoListPreview : public ecoPreview {
public:
    int show(trowECOReader& records, unsigned captionId, unsigned warningId, int helpId,
             std::vector<ecoObj*>* unselected) override;
};

// Where the list goes to the printer, and how a text file is shown in the text editor: the
// program's own unless replaced (the setters give back the one replaced). Each answers 1 on
// success.
using ecoTextFileAction = std::function<int(const std::string& path)>;
ecoTextFileAction setEcoListPrinter(ecoTextFileAction printer);
ecoTextFileAction setEcoTextViewer(ecoTextFileAction viewer);

// The templates of the dialogs.
const dlglayout::dialogLayout& ecoListLayout(const char* name);
const dlglayout::dialogLayout& backAnnotateLayout();
void registerEcoDialogResources(HINSTANCE instance = 0);
