// The bridge's activity list: one line per entry of its program table, sorted as a sorted list box
// sorts (bytes, letter case not counting), in the form
//     " <unique name, 11 columns> (<id, 4 hex digits or more>)        <*| ><file>  <(r)|(w)|(r/w)>"
// with the file in double quotes when it holds a blank. The file is shown by its display name (its
// name when it exists), else by its full path.
#pragma once

#include "platform/base/types.h"

#include <functional>
#include <string>
#include <vector>

struct monitorLine {
    std::string text;
    DWORD id = 0;
    std::string path;  // the entry's normalised path; empty when it holds no file
};

class monitorList {
public:
    // The line of an entry.
    static std::string format(const std::string& name, DWORD id, const std::string& path, int mode, int flags);
    // What the list shows for a file: its display name when the file exists, else the path.
    static std::string displayText(const std::string& path);

    // Adds an entry's line in its sorted place.
    void show(const std::string& name, DWORD id, const std::string& path, int mode, int flags);
    // Deletes the last line (in list order) of `id` whose file is `path` (any file when null); 0 when
    // a line was deleted, 1 when none matched.
    int remove(DWORD id, const std::string* path);

    const std::vector<monitorLine>& lines() const { return lines_; }
    std::vector<std::string> texts() const;
    void clear();

    // Runs after every change of the lines (the activity window follows them); none by default.
    std::function<void()> onChange;

private:
    std::vector<monitorLine> lines_;
};
