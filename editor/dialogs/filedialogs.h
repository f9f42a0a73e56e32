// The file dialogs of the Insert Picture commands, which are the desktop's own file chooser:
// `XFileOpen` the open dialog with its title and initial folder, `XFileSave` the same in save mode.
#pragma once

#include <string>

#include "platform/base/types.h"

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
