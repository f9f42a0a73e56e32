// The engine's path and string utilities. Every part of the engine passes its paths through these
// functions, so that one spelling holds throughout: '/' written ('\' and '/' both read), no doubled
// separators, no "." or ".." components, names compared without regard to letter case, relative
// paths written with ".." steps. A drive prefix ("D:") and a UNC root ("//server/share") are kept
// as text; they name no place on this system, so the disk questions answer "no" for them.
//
// Terms: a component is a non-empty run between separators; a drive counts as component 0; the
// file-name part is the text after the last separator (without one, after the drive or the two
// leading separators); the extension is the file-name part from its last dot on.
#pragma once

#include <string>

#include "platform/base/types.h"

class fileItem;

// ---- Cleaning and resolving (in place) ----
// One pass: '\' becomes '/'; a separator right after another is dropped, except two at the very
// start (UNC); double quotes are dropped; white space but a line feed (a name may hold one)
// becomes a blank; blanks at the start, right
// after a separator or ':' and right before a separator or ':' are dropped; others stay.
void cleanPathSeparators(std::string& path);
// Folds "." and ".." components from the first foldable one (1 after a drive, 2 of a UNC path,
// else 0); a run of n > 2 dots means n - 1 levels up; a ".." with nothing foldable before it stays.
void foldPathDots(std::string& path);
// Clean and fold; with full, the full path against the current folder replaces it.
void normalizePath(std::string& path, bool full);
void appendPathName(std::string& path, const std::string& name);
void appendPathSeparator(std::string& path);
// The new extension is the text after the argument's last dot (or all of it); empty removes it.
void setPathExtension(std::string& path, const std::string& extension);
// path = other's directory part + path's file-name part.
void moveToDirectoryOf(std::string& path, const std::string& other);
void makePathAbsolute(std::string& path, const std::string& base);
void makePathRelative(std::string& path, const std::string& base);
// Every existing component in the letter case the file system has it (exact name first, then the
// name found without regard to case); from the first missing component on, the path unchanged.
void getLongPathForm(const std::string& path, std::string& out);
// This system makes no short names: the path itself.
void getShortPathForm(const std::string& path, std::string& out);
// Creates the missing directories along the path; true when it is a directory afterwards.
bool createDirectoryPath(const std::string& path);

// ---- Parts of a path ----
int countPathComponents(const std::string& path);
std::string pathComponent(const std::string& path, int i);
std::string fileNamePart(const std::string& path);
std::string baseNamePart(const std::string& path);
std::string extensionPart(const std::string& path);  // with its dot
std::string extensionText(const std::string& path);  // without it
std::string withoutExtension(const std::string& path);
std::string directoryPart(const std::string& path);  // with the last separator
std::string directoryNoSeparator(const std::string& path);
std::string folderPart(const std::string& path);  // directoryPart without the drive
std::string drivePart(const std::string& path);

// ---- Tests and comparisons ----
bool pathsEqual(const std::string& a, const std::string& b);   // same length, equal ignoring case
int comparePaths(const std::string& a, const std::string& b);  // <0, 0, >0 ignoring case
// True when path is dir or lies below it (component-wise, after cleaning and folding).
bool isPathWithin(const std::string& path, const std::string& dir);
bool isUncPath(const std::string& path);
bool hasDrive(const std::string& path);
bool pathExists(const std::string& path);
bool isDirectoryPath(const std::string& path);
bool setFileWriteTime(const std::string& path, const FILETIME& time);
bool setFileReadOnly(const std::string& path, bool readOnly);

// FILETIME (100 ns since 1601) and seconds since 1970.
FILETIME fileTimeFromSeconds(long long seconds);
long long secondsFromFileTime(const FILETIME& time);

// A path string: the text cleaned and folded (not made a full path) on construction and assignment.
class pathString : public std::string {
public:
    pathString() = default;
    pathString(const char* text) { *this = text; }
    pathString(const std::string& text) { *this = text.c_str(); }
    pathString& operator=(const char* text) {
        std::string::operator=(text ? text : "");
        normalizePath(*this, false);
        return *this;
    }
};

// A design's library line: a base name and, in square brackets, the extensions of its symbol and
// package parts ("\"lib/amp\"  [.slb,.plb]"). Without an extension list the whole line is the
// symbol library; an out that has no extension is left unchanged.
void splitLibraryLine(const std::string& line, std::string& symbolLibrary, std::string& packageLibrary);

// True when the item's file type collects under the Netlists subcategory.
bool isNetlistItem(const fileItem* item);
