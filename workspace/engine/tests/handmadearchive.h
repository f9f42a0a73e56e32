// Archives made by hand for the tests of the readers (one entry of any name, as a damaged or hostile
// archive would hold it), and the id of a run that has ended, as the writer of what a killed run
// left.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "workspace/engine/archive.h"

// An archive of one file entry with the given name (stored empty).
inline std::string archiveNaming(const std::string& name) {
    std::string out(archiveHeaderSize, '\0');
    std::memcpy(out.data(), "Kelbor Compressed Archive", 25);
    out[36] = 10;
    out[40] = 1;
    std::string rec(archiveRecordSize, '\0');
    rec[4] = static_cast<char>(name.size() + 1);
    rec[16] = 0x20;
    return out + rec + name + std::string(1, '\0');
}

// The id of a process that has ended (no process of that id runs now; -1 when none could be made).
inline pid_t endedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child ? child : -1;
}
