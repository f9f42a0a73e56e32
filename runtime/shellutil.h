// Command lines, quoting, and opening a document with the desktop's own program for it.
// Programs are started from argument vectors only; no text is ever handed to a shell.
#pragma once

#include <functional>
#include <string>
#include <vector>

// out = in wrapped in double quotes, unless in already begins with one.
void quotePath(std::string& out, const std::string& in);

// program = the first token of the command line (blanks, tabs and newlines delimit, double quotes
// group), wrapped in double quotes again; arguments = the command line's own text from the
// delimiter before the second token to the end, unchanged (empty when there is no second token).
void splitCommandLine(const std::string& commandLine, std::string* program, std::string* arguments);

// 1 when the desktop shows the extension in the titles of files that have it (it always does
// here: file managers show names whole).
int extensionShownInTitles(const char* extension);

// Starts a program from an argument vector (argv[0] is looked up along PATH) without waiting
// for it; 0 started, 1 failed. Tests install their own to see what would be started.
using documentLauncher = std::function<int(const std::vector<std::string>& argv)>;
// Installs a launcher (an empty one restores the real one); returns the one it replaces.
documentLauncher setDocumentLauncher(documentLauncher launcher);

// Opens the document with the desktop's opener ("xdg-open" with the path as its one argument);
// when that fails, with the program registered for web pages (the default value of
// HKEY_CLASSES_ROOT\htmlfile\shell\open\command up to its "%1", split as a command line, and the
// path as one more argument). 0 opened, 1 failed.
int openDocument(const char* path);

// Style of the warning box of openDocumentOrWarn: exclamation icon, system modal
// (MB_ICONEXCLAMATION | MB_SYSTEMMODAL).
constexpr unsigned openDocumentWarningStyle = 0x0030 | 0x1000;
// Shows a message box with the program's string `stringId` and `style`; returns the box's
// answer. The program's window layer installs it.
using documentWarningBox = std::function<int(unsigned stringId, unsigned style)>;
documentWarningBox setDocumentWarningBox(documentWarningBox box);

// openDocument; on failure the warning box with that string. 0 when opened, else the box's
// answer (1 when no box is installed).
int openDocumentOrWarn(const char* path, unsigned stringId);
