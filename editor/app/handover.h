// Handing the files of a second start to the running editor. The second start writes the names
// (made absolute against its own folder, each ended by a NUL) into "draftwell-open.<pid>" in the
// user's private runtime folder and posts the running editor's instance message with its pid; the
// running editor takes the file (a regular file of this user, nothing else), removes it and opens
// the names. Posting never waits for the running editor, so a hung editor cannot hold the second
// start: it ends at once either way.
#pragma once

#include <string>
#include <vector>

// The file of a process's hand-over ("" without a runtime folder).
std::string handoverPath(long pid);
// Writes the names for this process; true when written.
bool writeHandover(const std::vector<std::string>& files, long pid);
// Takes (reads and removes) the names handed over by `pid`; empty when there is no such file of
// this user's.
std::vector<std::string> takeHandover(long pid);
