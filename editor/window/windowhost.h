// What binding an editing window to a design needs of the application: the open-design list (a
// window's state holds one reference on the design it shows, the design goes with the last
// reference), the opening of a design file with its auto-save recovery, the documents, the
// hierarchy records and the questions. The application implements it (`setWindowHost`); the
// window layer lies below the application and reaches it only through this seam.
#pragma once

#include <string>

class hierLevelState;
class hierPath;
class page;
class schematic;
class schWnd;

// A design opened for a window.
struct windowDesign {
    schematic* design = nullptr;  // one reference, the window's
    page* pg = nullptr;           // the page shown (null when it could not be loaded)
    int pageNumber = 0;
    int untitled = 0;  // 1 when an untitled design stands in (cancelled or failed)
};

constexpr int msgNoPageShown = 2812;    // no page could be shown
constexpr int msgNoLevelRecord = 2602;  // the window has no hierarchy record

class windowHost {
public:
    virtual ~windowHost() = default;
    // Opens `name` for the window as the application opens design files (".sch" added, the
    // auto-save copy offered, failures turned into an untitled design); out.design holds one
    // reference. 0, or the failure that made the design untitled, or the page's load error.
    // Without an application: 1 and nothing opened.
    virtual int openDesign(schWnd* window, const std::string& name, schematic* root, const char* instancePath,
                           const hierPath* hier, int pageNumber, windowDesign& out);
    // A new untitled design with one reference (null without an application).
    virtual schematic* createUntitled() { return nullptr; }
    // One reference more on a listed design.
    virtual void addRef(schematic* design) { (void)design; }
    // One reference less; `design` becomes null when the design went.
    virtual void release(schematic*& design) { design = nullptr; }
    // The auto-save copy of `path` (extension `autosaveExtension`) offered in its place: 1 when the
    // user cancelled, else 0.
    virtual int checkAutosave(schWnd* window, const std::string& path, const char* autosaveExtension, int noQuestion) {
        (void)window, (void)path, (void)autosaveExtension, (void)noQuestion;
        return 0;
    }
    // The window's document takes the design (its own reference), or lets its design go (null).
    virtual void setDocumentDesign(schWnd* window, schematic* design) { (void)window, (void)design; }
    // The windows of the window's document were bound or rebound: titles and frame numbers anew.
    virtual void viewsChanged(schWnd* window) { (void)window; }
    // A root design is linked to the message viewer under its document's title.
    virtual void linkToViewer(schWnd* window, schematic* design) { (void)window, (void)design; }
    // A record for the window below `parent` (the application's top-level list when null).
    virtual hierLevelState* newLevelRecord(schWnd* window, hierLevelState* parent);
    // The window of the level above (a schematic or a symbol level) found or opened: 0, or 1 when
    // no window could be opened.
    virtual int openParentLevel(schWnd* window, hierLevelState* parent) {
        (void)window, (void)parent;
        return 1;
    }
    // Navigate > Top from the window: 0, or the first failure.
    virtual int popToTop(schWnd* window) {
        (void)window;
        return 0;
    }
};

windowHost& theWindowHost();
void setWindowHost(windowHost* host);  // null: the default answers
