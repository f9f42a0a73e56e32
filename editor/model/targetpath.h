// Texts of instance targets and instance paths: a target names, level by level from the root
// design down to an item, the page number and the item id ("<page>;<id>:"); every level below
// the root is preceded by the quoted name of the schematic it lies in ("\"<name>\";"). These
// functions build such texts and convert the form written before format 7, in which a level
// named its schematic by its file path.
#pragma once

#include <string>

// Appends the quoted name, with the separator ';' when `withSeparator` is set.
void formatQuotedValue(std::string& out, const char* name, int withSeparator);
// Appends one level: page, ';', id, ':'.
void formatIdPair(std::string& out, int pageNo, unsigned long id);
// Appends the page number and ';'.
void appendPageNumber(std::string& out, int pageNo);
// Appends the item id and ':'.
void appendItemId(std::string& out, unsigned long id);
// The prefix that collects the instance attributes below an instance: the instance path itself
// (empty for a null or empty path).
void instancePrefix(const char* path, std::string& out);

// Appends to `out` the current form of a target written before format 7: the text up to the
// first ':' stays; each later level ("<file>;<page>;<id>:") gets its file part without drive,
// folder and extension, in double quotes. The file part ends at its ';', so a drive letter's
// colon ("C:\designs\child.sch") belongs to it. A text that already holds a double quote is left
// as it is: `out` is then not touched. Returns 0.
int convertOldTargetPath(const char* oldText, std::string& out);
