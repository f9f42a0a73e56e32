// The checkpoint dialog library (markstone): the editor's dialog for the checkpoints of the design
// it edits. The editor constructs a CheckPointDialog with the design's path and its callback, runs
// DoModal and destroys it. The dialog asks the editor about the design through the callback:
//
//   command 1  path  null          open the schematic (or bring its window forward)
//   command 2  path  null          state: 0 not open, 1 open and unchanged, 3 open and modified
//   command 3  path  null          close it: 4 = still open, anything else = closed
//   command 4  path  null          save it: 5 = not saved
//   command 5  null  2048 bytes    the text editor's command line ("" = none)
//   command 6  path  1024 bytes    the settings file the editor uses ("" = none)
#pragma once

#define MARKSTONE_EXPORT __attribute__((visibility("default")))

// The editor's answer to a command about the design at `path`; the texts of commands 5 and 6 go
// into `out`, which holds `outSize` bytes (null and 0 for the other commands).
using editorCallback = int (*)(const char* path, int command, char* out, unsigned outSize);

class MARKSTONE_EXPORT CheckPointDialog {
public:
    CheckPointDialog();
    CheckPointDialog(const char* path, editorCallback cb);
    ~CheckPointDialog();
    CheckPointDialog(const CheckPointDialog&) = delete;
    CheckPointDialog& operator=(const CheckPointDialog&) = delete;

    void SetCallBack(editorCallback cb);
    // Shows the dialog for the stored path (nothing without one).
    void DoModal();
    // A null or empty path does nothing; otherwise it replaces the stored one and shows the dialog.
    void DoModal(const char* path);

    // The stored design path (null when none).
    const char* designPath() const { return path; }

private:
    char* path = nullptr;
    editorCallback callback = nullptr;
};
