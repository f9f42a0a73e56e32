// The page and hierarchy, Symbolize and analysis and tool commands of a design's window, wired to
// the window: the hosts of pagecommands.h, symbolize.h and analysiscommands.h over the view, its
// editing state, the program's dialogs and boxes.
#pragma once

#include <memory>
#include <string>

#include "editor/netlist/netlistdriver.h"
#include "platform/base/types.h"

class editDesignView;
class designAnalysisHost;
class pageCommandHost;
class schematic;

// The netlist runs of a window: their message lines go to the design's messages, their boxes
// ("ERC:", "ERC Warning:") are shown over the window. The program's progress box shows what the
// run does, with Cancel: a cancelled run stops (2431) and writes no file. The box is opened by the
// first run of a command and closed with the shell.
class windowNetlistShell : public batchNetlistShell {
public:
    explicit windowNetlistShell(HWND owner) : owner_(owner) {}
    ~windowNetlistShell() override;
    windowNetlistShell(const windowNetlistShell&) = delete;
    windowNetlistShell& operator=(const windowNetlistShell&) = delete;
    void progressText(const std::string& text) override;
    bool cancelled(int percent) override;
    void box(int number, const std::string& caption, const std::string& text) override;

private:
    HWND owner_;
    bool opened_ = false;
};

// Adds the handlers of those commands to the view.
void registerDesignWindowCommands(editDesignView& view);
// The page commands' host over the view (its dialogs, boxes and windows), for other bodies that
// change the window's page.
std::unique_ptr<pageCommandHost> makeWindowPageHost(editDesignView& view);
// The analysis host of a design's window over the design (its boxes, questions and status line).
std::unique_ptr<designAnalysisHost> makeWindowAnalysisHost(editDesignView& view, schematic& design);

// The window's design just opened: its board tool's change file applied (boardcommands.h). 0 when
// nothing applies, else the back-annotation run's result.
int autoBackAnnotate(editDesignView& view);
