// What the model-library pages of the symbol wizard work out before they show or start anything:
// the library path typed into a page's field, the stretch of the model library file that shows one
// subcircuit, the text editor's argument vector for "View Library File", and the generation pages'
// temporary file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The path a library field's text names: empty for an empty text; otherwise the text (at most
// `maxChars` characters, as the field is read) with "." and `extension` appended unless its
// extension already is `extension` (compared without regard to case): "models" and "models.txt"
// become "models.lib" and "models.txt.lib", "MODELS.LIB" stays.
std::string libraryFieldPath(const std::string& text, const char* extension, std::size_t maxChars);

// The lines of a model library file that show the subcircuit `name`: from the first non-empty line
// after the nearest line before its ".subckt" line that begins with "*$" or ".end" (the file's first
// line when there is none), up to and including the first line beginning with ".end", at most 512
// lines. `first` is the index of the first line shown; `lines` is empty when the file has no
// ".subckt " line of that name (ignoring case).
struct subcktTextRange {
    std::size_t first = 0;
    std::vector<std::string> lines;
};
subcktTextRange subcktText(const std::vector<std::string>& fileLines, const std::string& name);

// The text editor's argument vector for a file at a line: the words of the configured command
// (blanks and tabs delimit, double quotes group), "/g" and the line number, and the file as one
// argument. Empty when the command names no program.
std::vector<std::string> textEditorArguments(const std::string& command, int line, const std::string& file);
// Starts the text editor on the file at the line (never through a shell): 0, or the reason it
// could not be started (an errno value; EINVAL for an empty command).
int startTextEditor(const std::string& command, int line, const std::string& file);

// A new empty temporary file, made with mkstemp in the temporary folder so that no other process
// can have chosen the same name first; its path, or empty when none can be made.
std::string makeWizardTempFile();

// The simulator's library lines ("KELBOR NETLIST" LINE1, LINE2, ... values; index 0 is LINE1, an
// empty value a missing key) with the model library added when no ".lib" line names it yet. Every
// library line is written again with its file in double quotes, so a path with blanks stays one
// word; other lines keep their keys. A path that cannot be quoted is not added and goes to
// `refused`.
std::vector<std::string> configureModelLibrary(const std::vector<std::string>& values, const std::string& modelLibPath,
                                               std::vector<std::string>* refused = nullptr);

// The library page's check of the typed symbol library path ("Setup Library"): 3224 for an empty
// text, 821 when the folder it names does not exist, else 0. `path` gets the text with
// `defaultExtension` (".slb") appended when its file name has no extension, also after 821.
int checkSetupLibraryPath(const std::string& text, const char* defaultExtension, std::string* path);
