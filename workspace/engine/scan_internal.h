// What the scanners, the reference rewriter and the library writers share inside the engine.
#pragma once

#include <cstdio>
#include <string>

// Longest line the scanners read; a longer line makes the file unreadable for them (a design
// file's lines are short; a file with longer ones is not one of ours).
inline constexpr std::size_t scanLineLimit = 1u << 20;

// Reads one line with its line end into line; false at the end of the file. A line longer than
// the limit is read no further and sets tooLong.
bool readRawLine(std::FILE* file, std::string& line, bool& tooLong);
// The line without its end: cut at its last carriage return, or else at its last line feed.
std::string cutLineEnd(const std::string& raw);
// Opens a file of an engine path for reading ("rb").
std::FILE* openForReading(const std::string& path);
// The size of an open file, or -1.
long openFileSize(std::FILE* file);
// Reads length bytes at offset into out; false when they do not all lie in the file.
bool readFileRange(std::FILE* file, long offset, long length, std::string& out);
// Lower-case copy (ASCII).
std::string lowerText(std::string text);
bool startsNoCase(const std::string& text, const char* prefix);
// The file search of the editor: first the directory, then the library search path.
std::string searchFile(const std::string& firstDir, const std::string& name, const char* defaultExtension);
