// A design window without the program: the frame layer's main frame and a template of design
// documents whose windows are `editDesignView`s, bound to their designs through an open-design list
// of the host's own, and the editor's session objects (configuration, layers, recent parts, the
// error handler, the design window's hooks) made as the program makes them at its start. What a
// command body reaches of the program comes from the host: a command context (the open designs,
// the main window, the status line, the marker and part libraries, the windows of a design) and
// the main frame's side (bars shown, the repeat command named), and the tool link with the
// simulation runs (never over the bridge). There is no auto-save timer or symbol window: a body
// that asks for one finds none. One host at a time, on the window layer of the test (headless).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"

class curlibs;
class programSimulation;
class editDesignView;
class schematic;
class schematicListMgr;
namespace ui {
class DocTemplate;
class MainFrame;
}  // namespace ui

class designHost {
public:
    // `settingsFile`: the settings file the configuration is read from, as the program reads the
    // one its command line names ("" for the defaults).
    explicit designHost(const std::string& settingsFile = "");
    // The windows and documents close, then the session objects go as at the program's exit
    // (nothing is written back to the settings file).
    ~designHost();
    designHost(const designHost&) = delete;
    designHost& operator=(const designHost&) = delete;

    // The design file opened in a window of its own, made the active one (the window of a design
    // already open is brought forward); its view, null when the opening was refused.
    editDesignView* open(const std::string& path);
    // A window on a new untitled design with one empty page.
    editDesignView* openNew();
    // The main frame: commands go through it as through the program's menus (routeCommand,
    // routeUpdate) to the active window.
    ui::MainFrame* frame() const;
    editDesignView* activeView() const;
    // The design documents' template.
    ui::DocTemplate* designTemplate() const;
    // The open designs.
    schematicListMgr& designList();
    // The marker libraries as the program's settings give them (empty until a test adds some).
    curlibs& markerLibraries();
    // The number of times the part libraries of the settings file were loaded.
    int libraryLoads() const;
    // The tool link and the simulation runs over the open designs.
    programSimulation* simulation() const;

    // What the bodies told the program: texts put on the status line, in order; the command the
    // frame was told a repeat runs (0: none).
    std::vector<std::string> statuses;
    UINT repeatCommand = 0;
    // The bars the frame answers as shown (by index: the standard bar, the part bar, ...).
    std::vector<int> barsShown = {1, 1, 1, 1, 0};

private:
    struct parts;
    std::unique_ptr<parts> p_;
};
