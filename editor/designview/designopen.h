// Opening a design file for a window, up to the page it shows: the name completed with ".sch",
// an auto-save copy newer than the file offered in its place, the design opened through the
// open-design list, and the failures turned into an empty design so that the window always has
// something to show. The window (its binding, titles and reload) calls this and keeps what it
// returns; what it needs of the window and the user comes through `designOpenHost`.
#pragma once

#include <string>

class hierPath;
class page;
class schematic;
class schematicListMgr;

constexpr int msgNewerAutosave = 29091;  // "An autosave file with a later date exists.Replace existing file?    "
constexpr int msgDesignInvalid = 2801;   // "Invalid format "
constexpr int msgDesignLibraryMissing = 1027;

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
class openDesigns;
int checkLibraryAutosave(const std::string& symbolPath, const char* symbolExtension, const std::string& packagePath,
                         const char* packageExtension, designOpenHost& host, openDesigns* designs);

// What the window receives.
struct openedDesign {
    schematic* design = nullptr;  // one reference, the caller's to release
    page* pg = nullptr;           // the page shown (null when it could not be loaded)
    int pageNumber = 0;
    int untitled = 0;         // 1 when an untitled design stands in (cancelled or failed)
    int definitionShown = 0;  // 1 when the definition (2910) was handed out for an instance
};

// Opens `name` (".sch" added to a name without extension) for a window: as an instance of `root`
// named by `instancePath` when both are given. Page numbers below 1 or beyond the page count show
// page 1; a design without pages gets an empty first page. An auto-save question cancelled, or a
// design that cannot be read, gives an untitled design (2801 raises the viewer first); 1027 (a
// library missing) does not stop the opening; 2910 with the definition shows its text in the
// status bar and goes on with the definition. The result: 0, the failure that made the design
// untitled, or the page's load error. out.design always holds one reference.
int openDesignFile(schematicListMgr& list, designOpenHost& host, const std::string& name, schematic* root,
                   const char* instancePath, const hierPath* hier, int pageNumber, openedDesign& out);

// The name with ".sch" added when its file part has no extension.
std::string designFileName(const std::string& name);
