// The dependency scanners, the reference rewriter and the library lookups of the schematic and
// symbol-library scanners (engine-internal).
#pragma once

#include <cstdio>
#include <string>

#include "workspace/engine/callback.h"

class DesignFileItem;
struct libraryIndexEntry;
struct libraryEntry;

// Reads the file line by line, hands every reference to the visitor and, with an output, writes
// the file anew into it. False when the file could not be read whole (a line beyond the scanners'
// limit) or a rewritten index did not fit its line.
bool readReferences(DesignFileItem& item, std::FILE* input, InternalFunctionObject* visitor, std::string* output);

// Results of rewriteReferences.
inline constexpr int rewriteNotApplicable = 0;  // the file's type names no files: copy it as it is
inline constexpr int rewriteWritten = 1;        // the destination holds the rewritten file
inline constexpr int rewriteFailed = -1;        // reported; the destination was not touched
// Writes the item's file to the destination with every reference as the visitor resolves it. The
// destination is replaced whole or not at all (an unreadable source writes nothing).
int rewriteReferences(DesignFileItem& item, const std::string& inPlacePath, const std::string& destination,
                      InternalFunctionObject* visitor);

// One simulator directive line, split into continuation lines when the path is long.
void writeDirective(std::string* output, const std::string& path, const std::string& tail, const char* format,
                    int keywordLength);
// The first token of a text (normalised as a path) and the others, each after one blank.
void splitFirstToken(const std::string& text, std::string& first, std::string& tail);
// Where the file value of a line begins ("filename=" or a bitmap line's quote), or npos.
std::size_t findFileNameField(const std::string& line);

libraryIndexEntry* findSymbol(DesignFileItem& item, const char* name, InternalFunctionObject* visitor);
// symbolLibrary is lower-cased in place (the library the last part's symbol came from).
libraryIndexEntry* findPackage(DesignFileItem& item, const char* name, std::string& symbolLibrary,
                               InternalFunctionObject* visitor);
void scanSymbolViews(DesignFileItem& item, libraryEntry* record, InternalFunctionObject* visitor);
void scanSymbolDefinition(DesignFileItem& item, libraryIndexEntry* entry, InternalFunctionObject* visitor);
void readModelIndex(DesignFileItem& item, InternalFunctionObject* visitor);
libraryEntry* addModelUse(DesignFileItem& item, std::string library, int offset, int length);

// The longest "ako" chain followed; a longer one (or one that comes back to a name) is reported.
inline constexpr int akoChainLimit = 64;
