// Where the editor's messages about a design go: to the design's list in the message viewer when
// the program is joined to the bridge (the link is opened when the design first has something to
// say), else - and whenever the viewer cannot be reached - to the editor's own list of the design,
// shown in the message-list dialog. No message is lost on the way.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <vector>

class heraldoLink;
struct libReport;
class schematic;

namespace designmessages {

// The error handler makes its links here and hands what no link delivered to the own lists; the
// page model's reports (reading, checks, refusals) go through the handler too. `uninstall` closes
// the links (the viewer is told the designs ended).
void install();
void uninstall();
// The design closes: the viewer is told its list ended (it keeps the list beside the design) and
// the design's own list goes.
void end(const schematic& design);
// Every design's list ends as at `end` (the program goes: called while the bridge link is still
// there, before the tool link that holds it closes).
void endAll();
// A design file is being read (`root`: the design it is opened below, else none): what the reading
// reports (missing symbols, damaged records, the libraries) goes to that design's list.
void beginReading(const std::string& path, const schematic* root);
// A fresh set of messages for the design (a netlist run, a rule check): the handler reports
// through the design's link from now on, the viewer's list of it and the own list are emptied.
void begin(const schematic& design);
// The handler reports through the design's link from now on (nothing emptied).
void select(const schematic& design);
// View Messages: the viewer comes to the front with the design's list when the link delivered
// this set's messages; otherwise the own list is shown (also when empty, for F10).
void show(const schematic* design, HWND owner);
// After a run that reported problems: as show, but nothing is shown when there is nothing to show.
void showWhenAny(const schematic* design, HWND owner);
// The own list's lines of the design (the messages no viewer received).
std::vector<std::string> lines(const schematic* design);
// The program's own list (messages of no design: the symbol editor's, the libraries'): the
// handler reports to it from now on.
void selectProgram();
// A library file that did not load, as messages of the current list: each problem the library
// kept with its text, or, without any, the load's result with the path.
void reportLibraryProblems(const std::string& path, int result, const std::vector<libReport>& reports);
// The design's link, when one was opened.
heraldoLink* linkOf(const schematic* design);

}  // namespace designmessages
