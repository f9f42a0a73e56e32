#include "editor/netlist/runfiles.h"

#include "editor/netlist/netlistreporter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include <cerrno>

int commitTogether(const std::vector<plat::ReplaceFile*>& files, int& error) {
    error = 0;
    auto abandonFrom = [&files](std::size_t from) {
        for (std::size_t i = from; i < files.size(); ++i)
            if (files[i]) files[i]->abandon();
    };
    // First every temporary file on disk, ready for its rename: a full disk or a failing device
    // shows here, while the old files are all still in place. Each file is flushed this once.
    for (std::size_t i = 0; i < files.size(); ++i) {
        plat::ReplaceFile* f = files[i];
        int rc = !f || !f->isOpen() ? EBADF : 0;
        if (!rc) rc = f->prepare();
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

int adoptFile(const std::string& path, plat::ReplaceFile& into) {
    if (!into.isOpen()) return EBADF;
    if (std::rename(path.c_str(), into.temporaryPath().c_str()) == 0) {
        // The descriptor leads to the file the rename replaced: commit opens the new one by name.
        into.closeDescriptor();
        return 0;
    }
    if (errno != EXDEV) return errno;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    std::string block(std::size_t(1) << 16, '\0');
    int rc = 0;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) rc = errno;
        if (n <= 0) break;
        if ((rc = into.write(std::string_view(block.data(), static_cast<std::size_t>(n)))) != 0) break;
    }
    ::close(fd);
    if (rc == 0) ::unlink(path.c_str());
    return rc;
}

int reportNotWritten(const std::string& path, int error, int status) {
    const std::string where = path + ": " + plat::writeFailureReason(error ? error : EIO);
    theNetlistReporter().reportText(static_cast<unsigned>(status), where.c_str());
    theNetlistReporter().noteWriteFailure("Cannot write file " + where);
    return status;
}
