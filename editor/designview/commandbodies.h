// The Edit, View, Markers and Draw command bodies of a design's window as the rows of its table
// name them, and the windows Find looks up and opens in the program.
#pragma once

#include "editor/designview/designpageview.h"
#include "editor/designview/edit/editcommands.h"
#include "platform/base/types.h"

class designPageView;
namespace ui {
class View;
}

// Row bodies over the window's editing state, run only with one: `stateBody<f, a...>` calls
// f(st, a...), `repeatBody<f, a...>` calls f(st, a..., repeat).
template <auto F, auto... Args>
void stateBody(ui::View& view, UINT, int) {
    if (schState* st = designStateOf(view)) F(st, Args...);
}
template <auto F, auto... Args>
void repeatBody(ui::View& view, UINT, int repeat) {
    if (schState* st = designStateOf(view)) F(st, Args..., repeat);
}
// Draw > Arc, Box, Circle, Polyline and Text Box: the drawing mode of the command.
void drawModeBody(ui::View& view, UINT id, int repeat);
// Edit > Find over the program's windows of the design.
void findBody(ui::View& view, UINT id, int repeat);
// Draw > Get New Part: the part browser on the part placed last.
void getNewPartBody(ui::View& view, UINT id, int repeat);
// The command-body texts of the string table.
void registerCommandBodyStrings();
