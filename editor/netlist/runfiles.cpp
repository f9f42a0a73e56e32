#include "editor/netlist/runfiles.h"

#include <unistd.h>

#include <cerrno>

int commitTogether(const std::vector<plat::ReplaceFile*>& files, int& error) {
    error = 0;
    auto abandonFrom = [&files](std::size_t from) {
        for (std::size_t i = from; i < files.size(); ++i)
            if (files[i]) files[i]->abandon();
    };
    // First every temporary file on disk: a full disk or a failing device shows here, while the
    // old files are all still in place.
    for (std::size_t i = 0; i < files.size(); ++i) {
        plat::ReplaceFile* f = files[i];
        int rc = !f || !f->isOpen() ? EBADF : 0;
        if (!rc && f->descriptor() >= 0 && ::fsync(f->descriptor()) != 0) rc = errno;
        if (rc) {
            error = rc;
            abandonFrom(0);
            return static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (int rc = files[i]->commit()) {
            error = rc;
            abandonFrom(i);
            return static_cast<int>(i);
        }
    }
    return -1;
}
