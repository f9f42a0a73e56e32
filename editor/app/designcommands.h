// The page and hierarchy, Symbolize and analysis and tool commands of a design's window, wired to
// the window: the hosts of pagecommands.h, symbolize.h and analysiscommands.h over the view, its
// editing state, the program's dialogs and boxes.
#pragma once

class editDesignView;

// Adds the handlers of those commands to the view.
void registerDesignWindowCommands(editDesignView& view);
