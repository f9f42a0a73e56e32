// The auto-save copies of the files the program's windows keep (a design, a symbol library and its
// package library): a copy newer than its file is offered in the file's place, and what that asks
// of the window and the user comes through `designOpenHost`.
#pragma once

#include <string>

class openDesigns;
class schematic;

constexpr int msgNewerAutosave = 29091;  // "An autosave file with a later date exists.Replace existing file?    "

// What opening asks of the window that will show the design. The base asks with the editor's
// message boxes, shows nothing in a status bar and has no viewer to raise.
class designOpenHost {
public:
    virtual ~designOpenHost() = default;
    // The question 29091 (Yes/No/Cancel, Yes first) with the path as caption: IDYES, IDNO or
    // IDCANCEL.
    virtual int askReplaceWithAutosave(const std::string& path);
    virtual void showStatus(const std::string& text) { (void)text; }
    // A failure shown in a box: the message's text followed by `detail`.
    virtual void reportError(int message, const std::string& detail);
    // The design's messages brought to the front (its read failed).
    virtual void raiseViewer(schematic* design) { (void)design; }
};

// The auto-save copy of `path` (its extension replaced by `autosaveExtension`) offered when it is
// strictly newer than the file, or when only the copy exists. Yes backs the file up (when there is
// one) and puts the copy in its place whole: it is written to a temporary file beside the design
// and renamed over it, so a failure or a kill leaves the design as it was; the copy is deleted
// once it is in place. No deletes the copy. `noQuestion` answers Yes. 1 when the user cancelled,
// else 0; *failure (when given) the message of a recovery that failed (the design unchanged).
int recoverAutosave(const std::string& path, const char* autosaveExtension, int noQuestion, designOpenHost& host,
                    int* failure = nullptr);

// A symbol library and its package library opened together (either path may be empty), with their
// auto-save copies (`symbolExtension`, `packageExtension`): when either copy is newer than its
// library (or there is no library), one question (29091, captioned with the symbol library's
// path, else the package library's) decides for both. Yes puts each newer copy in its library's
// place as above; with `designs`, a library the open designs have loaded is read again and their
// pages show its symbols. No deletes both copies. 1 when the user cancelled, else 0.
int checkLibraryAutosave(const std::string& symbolPath, const char* symbolExtension, const std::string& packagePath,
                         const char* packageExtension, designOpenHost& host, openDesigns* designs);
