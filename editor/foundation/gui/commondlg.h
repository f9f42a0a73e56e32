// The general dialog managers on dlgMgr: mgrOpen (the system's open and save dialogs, and the own
// file-and-folder form that some editor dialogs build on), mgrEdit1 (a one-line text question),
// mgrPrinterSelect (the printer the program prints on) and mgrSavAs (save-as through mgrOpen).
#pragma once

#include "editor/foundation/gui/dlgmgr.h"
#include "editor/foundation/gui/printersettings.h"
#include "platform/ui/commdlg.h"

#include <cstdint>
#include <vector>

class fileSpec;

// Flag bits of openFileRecord. The system dialog always gets OFN_PATHMUSTEXIST and
// OFN_HIDEREADONLY.
constexpr std::int32_t openPlain = 1;
constexpr std::int32_t openNoReadOnlyReturn = 2;  // OFN_NOREADONLYRETURN
constexpr std::int32_t openNoChangeDir = 8;       // OFN_NOCHANGEDIR
constexpr std::int32_t openFileMustExist = 16;    // OFN_FILEMUSTEXIST
constexpr std::int32_t openSaveDialog = 32;       // the save dialog, OFN_OVERWRITEPROMPT

// The caller's record of mgrOpen, usually a static of the caller so that it keeps the last choice.
struct openFileRecord {
    std::int32_t flags = 0;
    std::int32_t unused = 0;
    char extension[256] = {};  // default extension with its dot, ".sch"
    char text[256] = {};       // not used by mgrOpen
    char fileName[256] = {};   // file name or pattern ("*" for none)
    char directory[260] = {};  // initial folder, with a trailing separator
};

class mgrOpen : public dlgMgr {
public:
    // Filter: string `filterStringId` of the program (31605 "All Files (*.*)|*.*|" for 0), pairs
    // separated by '|'; none when it is empty or begins with '|'. Without a record: the current
    // folder, name "*", the given extension, flags 16.
    mgrOpen(const char* extension, const openFileRecord* record, const char* title, int filterStringId,
            int filterIndex);
    ~mgrOpen() override;

    // The system's open dialog, or the save dialog for flag 32, over parent (0: the main window):
    // 1 when a file was chosen, 2 when cancelled; also the result field.
    int runCommonDialog(HWND parent);
    // The chosen path (directory + name + extension when nothing was chosen), at most size - 1
    // characters; null, after an error box (QOCOMMN 11051), when it is not a valid name for its
    // volume.
    char* getPathText(char* buffer, int size);
    // The same as a fileSpec (normalised); emptied on an error.
    void getPath(fileSpec& out);

    // The own file form: edit 301 (typed name), list 401 (files), list 402 (folders), static 601
    // (current folder).
    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    const openFileRecord& record() const { return record_; }
    const char* chosenPath() const { return path_; }
    const OPENFILENAME& systemRecord() const { return ofn_; }

protected:
    char* filter_ = nullptr;  // NUL-separated pairs ending in two NULs; null: none
    const char* title_ = nullptr;
    openFileRecord record_;
    char path_[260] = {};
    OPENFILENAME ofn_;
};

// A one-line text question (template "DLGEDIT1"): the prompt in 601, the text in 301.
class mgrEdit1 : public dlgMgr {
public:
    // The text buffer holds `size` bytes; the initial text must be shorter than size.
    mgrEdit1(const char* prompt, const char* title, const char* initialText, int size, int selectAll);
    ~mgrEdit1() override;

    int initDialog() override;
    int apply(int id) override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;
    dialogPosition* savedPosition() override;

    // The answer (at most size - 1 characters).
    const char* text() const { return text_; }

private:
    const char* prompt_;
    const char* title_;
    char* text_;
    int size_;
    int selectAll_;
};

// The printer the program prints on (template "DLGPRSETUP"): radio 101 the current printer (shown
// in 601), radio 102 a printer of the system's list (combo 801, at most 20), Setup (501) the
// driver's own setup. The result is 1 when OK was pressed with 102 checked, else 0. Choosing
// changes the program's printer only (printersettings.h).
class mgrPrinterSelect : public dlgMgr {
public:
    static constexpr int maxPrinters = 20;
    mgrPrinterSelect();
    ~mgrPrinterSelect() override;

    int initDialog() override;
    int onCommand(int id, WPARAM code, LPARAM lParam) override;

    const std::vector<printerName>& printers() const { return printers_; }

private:
    void choosePrinter();
    void restoreChoice();

    std::vector<printerName> printers_;
    printerName current_;     // the printer the program printed on when the dialog opened
    bool hadChoice_ = false;  // whether the program had a choice of its own then
    printerName choice_;      // and which
    int untouched_ = 1;
    int restore_ = 0;
};

struct savAsRecord {
    char path[260] = {};
    std::int32_t flags = 0;
};

// Save-as through mgrOpen's save dialog; run as a dialog of its own it uses "DLGEDIT1" with the
// path in 301.
class mgrSavAs : public dlgMgr {
public:
    // The prompt is not shown (the save dialog has no place for it); no title: string 31607 "Save As".
    mgrSavAs(const char* prompt, const char* title, const savAsRecord* record, int filterStringId, const char* text);
    ~mgrSavAs() override;

    // The save dialog: 1 (path() then holds the chosen path) or 2.
    int runStep();

    int initDialog() override;
    int apply(int id) override;

    const char* path() const { return path_; }

private:
    char path_[260] = {};
    std::int32_t flags_ = 0;
    const char* title_ = nullptr;
    char* ownedTitle_ = nullptr;
    const char* prompt_ = nullptr;
    mgrOpen* open_ = nullptr;
};
