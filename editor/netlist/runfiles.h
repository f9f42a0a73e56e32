// The files of one netlisting run are put in place together. A simulator reads the circuit file
// and the netlist file it includes as one: a run that replaced the netlist file and then failed
// to replace the circuit file would leave a pair that was never written together. So every file
// is written out under its temporary name and flushed to disk first, and only when all of them
// are written are they renamed over the old files, one after the other. A failure before the
// renames leaves every old file as it was and no temporary file.
#pragma once

#include <string>
#include <vector>

#include "platform/base/atomicfile.h"

// Puts the open replacements in place together, in order: the index of the file that failed
// (every replacement not yet in place abandoned) with its errno value in `error`, or -1. Once
// the renames began only a rename can fail (the folder was writable a moment before); the files
// renamed before it stay in place.
int commitTogether(const std::vector<plat::ReplaceFile*>& files, int& error);

// Makes the finished file `path` the new contents of the open replacement `into`: it takes the
// place of the replacement's temporary file by a rename, so a large file (the alias file the
// alias store wrote) joins a run's files without being read or copied. Where the two are on
// different file systems it is copied in blocks instead, and `path` removed. 0 or an errno
// value (then `path` is as it was and `into` open as before).
int adoptFile(const std::string& path, plat::ReplaceFile& into);

// A file of the run that could not be made or written (`error` its errno value): the netlist
// reporter is told its name and the reason under the message `status` ("Cannot open file <path>:
// no space left on the disk"), which the run's outcome then shows. Returns `status`.
int reportNotWritten(const std::string& path, int error, int status);
