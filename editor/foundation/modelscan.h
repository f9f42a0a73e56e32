// The simulator's library files seen from the editor: finding the file that defines a model,
// subcircuit or stimulus, and collecting every library, include and stimulus file that a set of
// files references. Files are looked up as named (a full path, or relative to the working
// folder) and then in each folder of a search path (folders separated by ";"). With no file
// given, both start from the library lines of the settings section "KELBOR NETLIST" (keys LINE1,
// LINE2, ... up to the first missing one), and from "nom.lib" when that section names none.
#pragma once

#include <string>
#include <vector>

// The file a name refers to: the name itself when it is a file, else the first folder of the
// search path that holds it; empty when none does.
std::string findAlongPath(const std::string& name, const std::string& searchPath);

// The words of a settings or library line; a double-quoted stretch is one word, its quotes removed.
std::vector<std::string> libraryLineWords(const std::string& line);

// The file names on the library lines (".lib", ".inc", ".stmlib") of section "KELBOR NETLIST",
// quotes removed; {"nom.lib"} when there is no such line.
std::vector<std::string> netlistSectionLibraries();

// Searches a library file (null: those of netlistSectionLibraries) for a ".model" or ".subckt"
// line of the name, or with a stimulus kind for a ".stimulus" line of the name (and of that kind
// when the kind is not empty); names compare without regard to case. With searchAll the files
// that the library references are searched too. Returns the line number of the definition plus 1
// with its file in `path`, or 0 when not found (`path` untouched).
int scanIncludeFiles(const char* file, const std::string& searchPath, const std::string& name, std::string& path,
                     const char* stimulusKind, int searchAll);

// Adds the file (null: the files of netlistSectionLibraries) to the list unless present (without
// regard to case), then reads every new file of the list and adds the files that its library,
// include and stimulus-library lines name, until nothing new is added. Names are kept as the
// lines give them. A file that cannot be opened is added to `missing` (once).
void collectIncludedFiles(const char* file, const std::string& searchPath, std::vector<std::string>& list,
                          std::vector<std::string>& missing);
