// Starting an outside program on a file (the text editor on a FILE attribute, the waveform
// viewer, the layout tool): the command line the settings give, with the file put in place of the
// token that begins with "%f", or after the arguments when there is none.
//
// The program is started from an argument vector, never through a shell: the file is always one
// argument, whatever blanks or quotes its name holds, so a name cannot add arguments of its own.
#pragma once

#include <string>
#include <vector>

// The argument vector of a command line and a file (empty: none). The command line is split at
// blanks, tabs and line ends with double quotes grouping; its first token is the program. In the
// first argument token that holds "%f" (any case) the file takes the place of the "%f" (the token
// stays one argument: "-c args=%f" gives "args=<file>"); without such a token the file is the last
// argument.
std::vector<std::string> launchArguments(const std::string& commandLine, const std::string& file);

// The program a command line starts (its first token, "" for none), and whether it can be
// started here: a name with a '/' is that file, another is looked up along PATH; it must be an
// executable file.
std::string programOfCommand(const std::string& commandLine);
bool programAvailable(const std::string& commandLine);

// Starts the program on the file. With a file, the bridge's read hold on it is asked first: when
// another program holds it, message 2610 is shown and returned. Otherwise the result of the start
// (1 started, 0 not, after a box that says why).
int launchWithFile(const char* commandLine, const char* file);
// The same, naming the setting that names the program (setting: "TEXTEDITCMD"; "" for the
// desktop's opener): the program is watched for a while (launchWatched).
int launchWithFile(const char* commandLine, const char* file, const std::string& setting);

// Starts the program and keeps an eye on it for a while (kWatchMs): the desktop's opener finds no
// program for a file only after it has started, and ends with a failure status then. A program that
// ends so meanwhile is reported in a box that names what could not be opened (`what`), the program
// with its status and the setting that names the program (`setting`; "" for the desktop's own
// choice). 1 started, 0 not (after a box that says why).
// With an output file, the program's output goes there, and a failure is said with the program's
// status and its last output lines (toolFailureText): the program read the file, and what it wrote
// says what went wrong better than a guess could. The file is removed when the watch ends.
int launchWatched(const std::vector<std::string>& arguments, const std::string& what, const std::string& setting,
                  const std::string& output = std::string());
// Runs the checks of the watched programs now (the program's loop runs them every tenth of a
// second); the number still watched.
int checkWatchedPrograms();
constexpr int kWatchMs = 20000;
// The text of the box (status: the program's exit status).
std::string openFailureText(const std::string& what, const std::string& program, int status,
                            const std::string& setting);

// The text of the box for a watched program with an output file that ended with a failure: the
// program, the file it was started on, its status, its last output lines and the setting that names it.
std::string toolFailureText(const std::string& program, const std::string& what, int status,
                            const std::vector<std::string>& lastLines, const std::string& setting);
// The last `count` lines of a file that hold more than blanks (of its last kOutputTail bytes).
std::vector<std::string> lastLinesOf(const std::string& file, std::size_t count);
constexpr std::size_t kOutputLines = 8;
constexpr long kOutputTail = 16384;

// pcb-rnd, started by Run Layout Editor, keeps its timed backups and the board it saves when it
// breaks down in this folder of the user's state ("<userStateFolder>/pcb-rnd"; "" without a home
// folder), not in the folder it runs in, the design's: that folder keeps only what the user made.
std::string pcbRndStateFolder();
// The arguments that start pcb-rnd with the command line and the file (launchArguments), told to
// keep its backups in `folder` (none when "").
std::vector<std::string> pcbRndArguments(const std::string& commandLine, const std::string& file,
                                         const std::string& folder);
// Starts pcb-rnd on the file as launchWithFile with a setting does, its backups in
// pcbRndStateFolder() and its output in a file there, so that a failure is said with what pcb-rnd
// wrote.
int launchPcbRnd(const char* commandLine, const char* file, const std::string& setting);

// The message shown when the file is held by another program.
constexpr int msgFileInUse = 2610;  // "The file is being used by another application "

// An outside tool the suite starts but does not ship: "" when its command line's program is found
// here, else what the user is told (the tool, the program looked for and the setting that names
// it, so that a user who installs it knows where to say so).
std::string missingToolText(const std::string& tool, const std::string& commandLine, const std::string& setting);
