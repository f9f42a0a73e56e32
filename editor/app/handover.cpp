/*
 * Passes file names from one process to another through a small file named after the writer's
 * process id. Both sides build its path with handoverPath, so the reader must ask with the
 * writer's pid, not its own. A missing folder or a pid of 0 or less gives an empty path, and then
 * nothing is written or read.
 */
#include "editor/app/handover.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/atomicfile.h"
#include "platform/base/runtimedir.h"
#include "runtime/pathname.h"

std::string handoverPath(long pid) {
    const std::string folder = plat::runtimeFolder();
    if (folder.empty() || pid <= 0) return std::string();
    return folder + "/draftwell-open." + std::to_string(pid);
}

bool writeHandover(const std::vector<std::string>& files, long pid) {
    const std::string path = handoverPath(pid);
    if (path.empty()) return false;
    std::string bytes;
    for (const std::string& f : files) {
        bytes += pathName(f).path;
        bytes.push_back('\0');
    }
    return plat::writeFileAtomic(path, bytes, plat::NewFile::privateToUser) == 0;
}

std::vector<std::string> takeHandover(long pid) {
    std::vector<std::string> files;
    const std::string path = handoverPath(pid);
    if (path.empty()) return files;
    // O_NONBLOCK keeps the open from waiting if the name is a FIFO.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return files;
    struct stat st {};
    std::string bytes;
    // A file of 1 MiB or more is neither read nor removed.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() && st.st_size < (1 << 20)) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        ::unlink(path.c_str());
    }
    ::close(fd);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string::npos) end = bytes.size();
        // Empty names are skipped: "a", NUL, NUL, "b" gives a and b.
        if (end > start) files.emplace_back(bytes, start, end - start);
        start = end + 1;
    }
    return files;
}
