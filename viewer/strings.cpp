/*
 * Keeps the viewer's texts in one constant table and finds them by id. severityWord turns an index
 * into an id and uses the same lookup as other callers, so both return pointers to string
 * literals, which the caller must not free. viewerFormat does not touch the table; it fills in
 * whatever format it is given.
 */
#include "viewer/strings.h"

#include "runtime/textutil.h"

#include <cstdarg>

namespace {
// The ids must agree with the constants in viewerText. Entries with % marks are formats, so
// changing their order or types changes the arguments that callers must pass.
const std::vector<std::pair<unsigned, const char*>> table = {
    {61446, "Message Viewer"},
    {61447, "Please select a smaller font size"},
    {61448, "%s - Additional Info"},
    {61449, "Unnamed"},
    {61450, "INFO"},
    {61451, "WARNING"},
    {61452, "ERROR"},
    {61453, "FATAL"},
    {61454, ".MVL file version mismatch"},
    {61455, "Severity"},
    {61456, "  Origin  "},
    {61457, " Time  "},
    {61458, "       Message Text"},
    {61459, "No entry for %s!"},
    {61460, "TROW.INI Configuration Problem"},
    {61461, "Can't access application"},
    {61462, "Are you sure?"},
    {61463, "Clear Window"},
    {61464, "%s \"%s\" printed at %d:%.2d %d/%d/%d"},
    {61465, "Message Viewer Log for "},
    {61466, "Can't access clipboard"},
    {61467, "An unspecified error occurred."},
    {61468, "The file could not be located."},
    {61469, "All or part of the path is invalid."},
    {61470, "Too many files are open."},
    {61471, "Access to the file was denied."},
    {61472, "The file handle is invalid."},
    {61473, "The current working directory cannot be removed."},
    {61474, "There are no more directory entries."},
    {61475, "There was an error trying to set the file pointer."},
    {61476, "There was a hardware error."},
    {61477, "The file is in use by another program."},
    {61478, "The file region is locked."},
    {61479, "The disk is full."},
    {61480, "The end of the file was reached."},
    {61481,
     "An error occurred while attempting to save the file\n%s : %s\n\nIf you want to continue without "
     "saving the file, click on Cancel.\n\nIf you can, fix the problem and click Retry.\n\n"},
    {61482, "The file %s has too many messages."},
    {61483, "Listing only the first %d messages."},
    {61484, "System error launching default browser."},
    {61485, "The file %s is damaged; its messages were not listed and it is left as it is."},
};
}  // namespace

// Searches from the top, so the first entry would win if an id stood twice. An unknown id gives an
// empty string, not null.
const char* viewerString(unsigned id) {
    for (const auto& [key, text] : table)
        if (key == id) return text;
    return "";
}

const std::vector<std::pair<unsigned, const char*>>& viewerStringTable() { return table; }

const char* severityWord(int index) {
    // Without the range check index 4 would reach 61454, the version mismatch text; index 2 gives
    // 61452, "ERROR".
    return index >= 0 && index <= 3 ? viewerString(viewerText::severityInfo + static_cast<unsigned>(index)) : "";
}

std::string viewerFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatTextV(format, args);
    va_end(args);
    return out;
}
