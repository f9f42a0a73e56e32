// The page and hierarchy, Symbolize and analysis and tool commands of a design's window, as the
// window's table names their bodies: the hosts of pagecommands.h, symbolize.h and analysiscommands.h over the view, its
// editing state, the program's dialogs and boxes.
#pragma once

#include <memory>

#include "platform/base/types.h"

class designPageView;
class pageCommandHost;
class schematic;
namespace ui {
class View;
}

// Those commands as the design window's table names them, run on the window's design (nothing
// without one).
namespace designbody {
void previousPage(ui::View& view, UINT id, int repeat);
void nextPage(ui::View& view, UINT id, int repeat);
void selectPage(ui::View& view, UINT id, int repeat);
void createPage(ui::View& view, UINT id, int repeat);
void deletePage(ui::View& view, UINT id, int repeat);
void copyPage(ui::View& view, UINT id, int repeat);
void editPageInfo(ui::View& view, UINT id, int repeat);
void push(ui::View& view, UINT id, int repeat);
void editInstance(ui::View& view, UINT id, int repeat);
void editDefinition(ui::View& view, UINT id, int repeat);
void pop(ui::View& view, UINT id, int repeat);
void top(ui::View& view, UINT id, int repeat);
void where(ui::View& view, UINT id, int repeat);
void symbolize(ui::View& view, UINT id, int repeat);
void close(ui::View& view, UINT id, int repeat);
void viewMessages(ui::View& view, UINT id, int repeat);
void electricalRuleCheck(ui::View& view, UINT id, int repeat);
void createNetlist(ui::View& view, UINT id, int repeat);
void createSubcircuit(ui::View& view, UINT id, int repeat);
void createLvsNetlist(ui::View& view, UINT id, int repeat);
void runLayoutEditor(ui::View& view, UINT id, int repeat);
void browseBackAnnotationLog(ui::View& view, UINT id, int repeat);
void runOstle(ui::View& view, UINT id, int repeat);
void libraryAndIncludeFiles(ui::View& view, UINT id, int repeat);
void examineNetlist(ui::View& view, UINT id, int repeat);
void examineOutput(ui::View& view, UINT id, int repeat);
void setup(ui::View& view, UINT id, int repeat);
void simulate(ui::View& view, UINT id, int repeat);
void editStimuli(ui::View& view, UINT id, int repeat);
}  // namespace designbody
// The page commands' host over the view (its dialogs, boxes and windows), for other bodies that
// change the window's page.
std::unique_ptr<pageCommandHost> makeWindowPageHost(designPageView& view);
