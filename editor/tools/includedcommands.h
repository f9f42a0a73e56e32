// Commands that files read by a simulator run would give it. ngspice runs the control block of
// any file a circuit includes, "*#" lines, and a ".spiceinit" in the folder it runs in, and "shell"
// or a backquote there starts any program: a design or model file received from elsewhere would
// run programs when the user simulates. Before ngspice runs a circuit, the files it would read are
// looked through as ngspice reads them (any card beginning ".inc" or ".lib" names a file, any card
// beginning ".control" opens a block, in any letter case; nested; a relative name from the folder
// of the file naming it, then from the run's folder). A file of models, subcircuits and parameters
// only has nothing to show.
#pragma once

#include <string>
#include <vector>

// The first place of one file where ngspice would be given commands.
struct includedCommand {
    std::string file;  // its full path
    int line = 0;      // from 1
    std::string text;  // the line as it stands, blanks around it removed
};

// The files that `circuit` includes (the circuit itself only for a "*#" line or a first line that
// makes it a command script: its own control block is the editor's), and a ".spiceinit" in
// `runFolder` with any command in it: one entry per file that gives commands, in the order met.
std::vector<includedCommand> commandsInIncludedFiles(const std::string& circuit, const std::string& runFolder);

// The question put to the user before such a run: the file, its line and what it holds.
std::string includedCommandQuestion(const includedCommand& found);

// A file the user let run its commands, as it was then: the same file unchanged is not asked of
// again in this process; a file changed since is.
bool includedCommandAllowed(const includedCommand& found);
void allowIncludedCommand(const includedCommand& found);
