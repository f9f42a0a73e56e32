// The shell's small dialogs: the About box (Help > About) and the file dialogs of the Insert
// Picture commands, which are the desktop's own file chooser.
//
//   mgrAboutPlain   the About box: product text, "Version 16.6.0", build "d001" and the program's
//                   icon, on template "DLGABNS"
//   XFileOpen       the open dialog with its title and initial folder; XFileSave the same in save
//                   mode
#pragma once

#include <string>

#include "editor/dialogs/dlglayout.h"
#include "editor/foundation/gui/dlgmgr.h"

// The version and build the About box shows.
inline constexpr const char* kAboutVersionText = "Version 16.6.0";
inline constexpr const char* kAboutBuildNumber = "d001";

// Items of "DLGABNS".
constexpr int idAboutProduct = 601;
constexpr int idAboutVersion = 602;
constexpr int idAboutBuild = 608;
constexpr int idAboutIcon = 1001;

class mgrAboutPlain : public dlgMgr {
public:
    // Copies the texts (cut to 99 characters); `iconName` names a suite icon ("program-draftwell")
    // or a registered icon resource, null for none.
    mgrAboutPlain(const char* product, const char* caption, const char* iconName);
    ~mgrAboutPlain() override;
    int initDialog() override;

    const char* captionText() const { return caption_; }
    const char* productText() const { return product_; }
    bool hasIcon() const { return !iconName_.empty(); }

private:
    char caption_[100] = {};
    char product_[100] = {};
    std::string iconName_;  // the suite icon drawn in item 1001, "" for none
};

// The About box's template.
const dlglayout::dialogLayout& aboutLayout();

class XFileOpen {
public:
    // `filter`: pairs "Name|*.ext|...|" as the framework writes them; `flags`: OFN_ flags.
    XFileOpen(const char* fileName, const char* defaultExtension, const char* filter, DWORD flags, HWND parent,
              bool open = true);
    virtual ~XFileOpen();
    // IDOK when a file was chosen (fileName() then names it), IDCANCEL otherwise.
    virtual int run();
    void setTitle(const char* text);
    // The title from the string table; nothing when the number has no text.
    void setTitleId(unsigned id);
    void setInitialDir(const char* folder);
    const std::string& fileName() const { return file_; }
    const std::string& title() const { return title_; }

private:
    bool open_;
    std::string file_;
    std::string defaultExtension_;
    std::string filter_;  // NUL-separated pairs
    DWORD flags_;
    HWND parent_;
    std::string title_;
    std::string initialDir_;
};

class XFileSave : public XFileOpen {
public:
    XFileSave(const char* fileName, const char* defaultExtension, const char* filter, DWORD flags, HWND parent)
        : XFileOpen(fileName, defaultExtension, filter, flags, parent, false) {}
};
