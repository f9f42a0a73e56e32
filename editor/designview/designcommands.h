// The page and hierarchy, Symbolize and analysis and tool commands of a design's window, wired to
// the window: the hosts of pagecommands.h, symbolize.h and analysiscommands.h over the view, its
// editing state, the program's dialogs and boxes.
#pragma once

#include <memory>

class editDesignView;
class designAnalysisHost;
class pageCommandHost;
class schematic;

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
