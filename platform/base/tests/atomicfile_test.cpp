#include "platform/base/atomicfile.h"
#include "platform/base/profile.h"

#include "filetest.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <iterator>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777u) : 0u;
}

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::size_t openDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

}  // namespace

TEST(AtomicFile, NewFileIsPrivateAndReplacementKeepsModeAndLeavesNothingBehind) {
    FileSandbox dir;
    const std::string f = dir.file("settings.ini");
    ASSERT_EQ(0, plat::writeFileAtomic(f, "one\n", plat::NewFile::privateToUser));
    EXPECT_EQ(0600u, modeOf(f));
    ASSERT_EQ(0, ::chmod(f.c_str(), 0640));
    ASSERT_EQ(0, plat::writeFileAtomic(f, std::string("two\0bytes\n", 10)));
    EXPECT_EQ(0640u, modeOf(f));
    EXPECT_EQ(std::string("two\0bytes\n", 10), dir.read("settings.ini"));
    EXPECT_EQ(std::vector<std::string>{"settings.ini"}, dir.names());
}

TEST(AtomicFile, RefusesReadOnlyFileAndMissingFolder) {
    FileSandbox dir;
    const std::string f = dir.file("ro.ini");
    dir.write("ro.ini", "keep\n");
    ASSERT_EQ(0, ::chmod(f.c_str(), 0444));
    EXPECT_EQ(EACCES, plat::writeFileAtomic(f, "lost\n"));
    EXPECT_EQ("keep\n", dir.read("ro.ini"));
    EXPECT_EQ(ENOENT, plat::writeFileAtomic(dir.file("no/such.ini"), "x"));
    std::string bytes = "old";
    EXPECT_EQ(ENOENT, plat::readWholeFile(dir.file("missing"), bytes));
    EXPECT_EQ("", bytes);
    EXPECT_EQ((std::vector<std::string>{"ro.ini"}), dir.names());
}

TEST(AtomicFile, WritesThroughSymbolicLinkAndLocksItsTarget) {
    FileSandbox dir;
    ASSERT_EQ(0, ::mkdir(dir.file("real").c_str(), 0700));
    dir.write("real/Kelbor.ini", "a\n");
    ASSERT_EQ(0, ::symlink("real/Kelbor.ini", dir.file("link.ini").c_str()));
    ASSERT_EQ(0, plat::writeFileAtomic(dir.file("link.ini"), "b\n", plat::NewFile::followUmask, plat::Flush::toDisk,
                                       plat::Links::followed));
    struct stat st {};
    ASSERT_EQ(0, ::lstat(dir.file("link.ini").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ("b\n", dir.read("real/Kelbor.ini"));
    EXPECT_EQ(dir.file("real/.Kelbor.ini.lock"), plat::FileLock::lockPathFor(dir.file("link.ini")));
}

// What a program makes is never written through a link: unless the writer asks to follow one, a
// link at the name (to a file, to a read-only file, to nowhere) gives way to the new file, and a
// link among the folders below the one the writer names as `within` refuses the write; what the
// links lead to stays as it was.
TEST(AtomicFile, ALinkAtTheNameGivesWayAndALinkedFolderBelowWithinIsRefused) {
    FileSandbox dir;
    ASSERT_EQ(0, ::mkdir(dir.file("outside").c_str(), 0700));
    ASSERT_EQ(0, ::mkdir(dir.file("design").c_str(), 0700));
    dir.write("outside/kept.txt", "kept\n");
    dir.write("outside/ro.txt", "ro\n");
    ASSERT_EQ(0, ::chmod(dir.file("outside/ro.txt").c_str(), 0444));
    struct Case {
        const char* name;
        const char* leadsTo;
    };
    const Case cases[] = {{"a.cir", "kept.txt"}, {"a.net", "ro.txt"}, {"a.als", "made.txt"}};
    for (const Case& c : cases) {
        const std::string at = dir.file(std::string("design/") + c.name);
        ASSERT_EQ(0, ::symlink(dir.file(std::string("outside/") + c.leadsTo).c_str(), at.c_str()));
        plat::ReplaceFile streamed;
        ASSERT_EQ(0, streamed.open(at)) << c.name;
        EXPECT_EQ(at, streamed.targetPath()) << c.name;
        ASSERT_EQ(0, streamed.write("new\n"));
        ASSERT_EQ(0, streamed.commit()) << c.name;
        struct stat st {};
        ASSERT_EQ(0, ::lstat(at.c_str(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
        EXPECT_EQ("new\n", dir.read(std::string("design/") + c.name));
    }
    EXPECT_EQ("kept\n", dir.read("outside/kept.txt"));
    EXPECT_EQ("ro\n", dir.read("outside/ro.txt"));
    EXPECT_NE(0, ::access(dir.file("outside/made.txt").c_str(), F_OK));

    ASSERT_EQ(0, ::symlink(dir.file("outside").c_str(), dir.file("design/BACKUP").c_str()));
    EXPECT_EQ(dir.file("design/BACKUP"), plat::linkedFolderBelow(dir.file("design"), dir.file("design/BACKUP/a.sch")));
    EXPECT_EQ(ELOOP, plat::writeFileAtomic(dir.file("design/BACKUP/kept.txt"), "lost\n", plat::NewFile::followUmask,
                                           plat::Flush::toDisk, plat::Links::replaced, dir.file("design")));
    EXPECT_EQ("kept\n", dir.read("outside/kept.txt"));
    // The folder named as `within` may itself be reached through a link: it is the writer's to give.
    EXPECT_EQ("", plat::linkedFolderBelow(dir.file("design/BACKUP"), dir.file("design/BACKUP/kept.txt")));
    EXPECT_EQ(0, plat::writeFileAtomic(dir.file("design/BACKUP/new.txt"), "x", plat::NewFile::followUmask,
                                       plat::Flush::toDisk, plat::Links::replaced, dir.file("design/BACKUP")));
    EXPECT_EQ("", plat::linkedFolderBelow(dir.file("design"), dir.file("elsewhere/BACKUP/a.sch")));
}

TEST(AtomicFile, LockWaitsForTheOtherProcess) {
    FileSandbox dir;
    const std::string f = dir.file("shared.ini");
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        plat::FileLock lock(f);
        char c = lock.held() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        ::usleep(150 * 1000);
        plat::writeFileAtomic(f, "child\n");
        lock.release();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(1, ::read(ready[0], &c, 1));
    ASSERT_EQ('y', c);
    {
        plat::FileLock lock(f);  // must wait until the child has written and let go
        ASSERT_TRUE(lock.held());
        EXPECT_EQ("child\n", dir.read("shared.ini"));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(AtomicFile, UpdateWritesOnlyWhatChanged) {
    FileSandbox dir;
    const std::string f = dir.file("u.ini");
    dir.write("u.ini", "x\n");
    const ino_t before = inodeOf(f);
    EXPECT_EQ(0, plat::updateFileLocked(f, [](std::string&, bool& changed) {
                  changed = false;
                  return 0;
              }));
    EXPECT_EQ(before, inodeOf(f));  // not rewritten
    EXPECT_EQ(EDOM, plat::updateFileLocked(f, [](std::string& b, bool& changed) {
                  b = "lost";
                  changed = true;
                  return EDOM;
              }));
    EXPECT_EQ("x\n", dir.read("u.ini"));
    EXPECT_EQ(0, plat::updateFileLocked(dir.file("new.ini"), [](std::string& b, bool& changed) {
                  EXPECT_EQ("", b);
                  b = "made\n";
                  changed = true;
                  return 0;
              }));
    EXPECT_EQ("made\n", dir.read("new.ini"));
}

TEST(AtomicFile, NewFileFollowsTheUmaskUnlessPrivateIsAsked) {
    FileSandbox dir;
    const mode_t old = ::umask(027);
    EXPECT_EQ(0, plat::writeFileAtomic(dir.file("plain.sch"), "x"));
    EXPECT_EQ(0, plat::updateFileLocked(dir.file("store.ini"), [](std::string& b, bool& changed) {
                  b = "y";
                  changed = true;
                  return 0;
              }));
    ::umask(old);
    EXPECT_EQ(0640u, modeOf(dir.file("plain.sch")));
    EXPECT_EQ(0600u, modeOf(dir.file("store.ini")));  // the locked stores are private
}

TEST(AtomicFile, StreamingReplacementShowsTheOldFileUntilCommit) {
    FileSandbox dir;
    const std::string f = dir.file("design.sch");
    dir.write("design.sch", "old\n");
    ASSERT_EQ(0, ::chmod(f.c_str(), 0640));
    {
        plat::ReplaceFile out;
        ASSERT_EQ(0, out.open(f));
        EXPECT_EQ(EBUSY, out.open(f));
        ASSERT_EQ(0, out.write("new "));
        out.closeDescriptor();  // a writer may close it in between; commit opens it again
        EXPECT_EQ(EBADF, out.write("lost"));
        {
            FILE* more = std::fopen(out.temporaryPath().c_str(), "ab");
            ASSERT_NE(nullptr, more);
            std::fputs("design\n", more);
            std::fclose(more);
        }
        EXPECT_EQ("old\n", dir.read("design.sch"));
        ASSERT_EQ(0, out.commit());
        EXPECT_FALSE(out.isOpen());
    }
    EXPECT_EQ("new design\n", dir.read("design.sch"));
    EXPECT_EQ(0640u, modeOf(f));
    {
        plat::ReplaceFile out;
        ASSERT_EQ(0, out.open(f));
        ASSERT_EQ(0, out.write("abandoned\n"));
    }  // destroyed before commit: abandoned
    EXPECT_EQ("new design\n", dir.read("design.sch"));
    EXPECT_EQ(std::vector<std::string>{"design.sch"}, dir.names());
}

// A file of several MiB streamed in pieces of many sizes (some ending on a MiB, some crossing one or
// several), flushed at its commit or not: what was written is sent to the disk ahead as the file
// grows, and the file put in place is every piece in order, each once.
TEST(AtomicFile, AStreamedFileOfManyMiBIsEveryPieceInOrder) {
    FileSandbox dir;
    const std::string f = dir.file("top.als");
    constexpr std::size_t mib = std::size_t{1} << 20;
    const std::size_t pieces[] = {1, 4095, 65536, mib - 69632, mib, 17, 3 * mib, mib - 17, 65536, 2 * mib + 1, 5};
    for (const plat::Flush flush : {plat::Flush::toDisk, plat::Flush::notNeeded}) {
        dir.write("top.als", "old\n");
        std::string written;
        {
            plat::ReplaceFile out;
            ASSERT_EQ(0, out.open(f, plat::NewFile::followUmask, flush));
            for (std::size_t k = 0; k < std::size(pieces); ++k) {
                const std::string piece(pieces[k], static_cast<char>('a' + k));
                ASSERT_EQ(0, out.write(piece)) << k;
                written += piece;
            }
            EXPECT_EQ("old\n", dir.read("top.als"));
            ASSERT_EQ(0, out.commit());
        }
        EXPECT_TRUE(dir.read("top.als") == written) << (flush == plat::Flush::toDisk ? "flushed" : "not flushed");
        EXPECT_EQ(std::vector<std::string>{"top.als"}, dir.names());
    }
}

// Files put in place together are each made ready first (mode given, flushed, closed), then
// renamed: the old file stays until the rename, and nothing more can be written in between.
TEST(AtomicFile, APreparedReplacementIsOnlyRenamedAtCommit) {
    FileSandbox dir;
    const std::string f = dir.file("top.net");
    dir.write("top.net", "old\n");
    ASSERT_EQ(0, ::chmod(f.c_str(), 0640));
    for (const bool keep : {true, false}) {
        plat::ReplaceFile out;
        ASSERT_EQ(0, out.open(f));
        ASSERT_EQ(0, out.write("new\n"));
        ASSERT_EQ(0, out.prepare());
        EXPECT_EQ(0, out.prepare());  // ready already
        EXPECT_EQ(-1, out.descriptor());
        EXPECT_EQ(EBADF, out.write("late\n"));
        EXPECT_EQ(0640u, modeOf(out.temporaryPath()));
        EXPECT_EQ("old\n", dir.read("top.net"));
        if (keep) {
            ASSERT_EQ(0, out.commit());
            EXPECT_FALSE(out.isOpen());
            EXPECT_EQ("new\n", dir.read("top.net"));
            dir.write("top.net", "old\n");
            ASSERT_EQ(0, ::chmod(f.c_str(), 0640));
        } else {
            out.abandon();
            EXPECT_EQ("old\n", dir.read("top.net"));
        }
        EXPECT_EQ(0640u, modeOf(f));
        EXPECT_EQ(std::vector<std::string>{"top.net"}, dir.names());
    }
}

// A large file replaced is held open across the rename and let go after it, out of the writer's
// way; a small one is held so only while such a one is still being let go (the last case may find
// it so). Either way the new file takes its place whole, and no descriptor of the old one stays:
// none when the rename fails (a folder took the file's name meanwhile), and the one let go after a
// rename is closed soon after.
TEST(AtomicFile, AReplacedFileOfAnySizeLeavesNoDescriptorOfItOpen) {
    FileSandbox dir;
    const std::string f = dir.file("top.als");
    for (const std::size_t oldSize :
         {std::size_t{4}, (std::size_t{1} << 20) - 1, (std::size_t{2} << 20) + 1, std::size_t{4}}) {
        const std::string old(oldSize, 'o');
        for (const bool renamed : {false, true}) {
            SCOPED_TRACE(std::to_string(oldSize) + (renamed ? " renamed" : " refused"));
            dir.write("top.als", old);
            plat::ReplaceFile out;
            ASSERT_EQ(0, out.open(f));
            ASSERT_EQ(0, out.write("new\n"));
            if (!renamed) {
                ASSERT_EQ(0, ::unlink(f.c_str()));
                ASSERT_EQ(0, ::mkdir(f.c_str(), 0700));
                dir.write("top.als/inside", "x");
            }
            ASSERT_EQ(0, out.prepare());
            const std::size_t before = openDescriptors();
            if (!renamed) {
                EXPECT_EQ(EISDIR, out.commit());
                EXPECT_EQ(before, openDescriptors());
                out.abandon();
                ASSERT_EQ(0, ::unlink(dir.file("top.als/inside").c_str()));
                ASSERT_EQ(0, ::rmdir(f.c_str()));
                continue;
            }
            ASSERT_EQ(0, out.commit());
            EXPECT_EQ("new\n", dir.read("top.als"));
            EXPECT_EQ(std::vector<std::string>{"top.als"}, dir.names());
            // Not a measure of speed: the wait only bounds a descriptor that would never close.
            for (int tries = 0; tries < 10000 && openDescriptors() != before; ++tries) ::usleep(1000);
            EXPECT_EQ(before, openDescriptors());
        }
    }
}

TEST(AtomicFile, CommitAsNewNeverReplaces) {
    FileSandbox dir;
    plat::ReplaceFile first;
    ASSERT_EQ(0, first.open(dir.file("copy.ini"), plat::NewFile::privateToUser));
    ASSERT_EQ(0, first.write("first\n"));
    plat::ReplaceFile second;
    ASSERT_EQ(0, second.open(dir.file("copy.ini")));
    ASSERT_EQ(0, second.write("second\n"));
    ASSERT_EQ(0, first.commitAsNew());
    EXPECT_EQ(EEXIST, second.commitAsNew());
    second.abandon();
    EXPECT_EQ("first\n", dir.read("copy.ini"));
    EXPECT_EQ(0600u, modeOf(dir.file("copy.ini")));
    EXPECT_EQ(std::vector<std::string>{"copy.ini"}, dir.names());
}

TEST(AtomicFile, StreamingFormKeepsTheRulesForLinksReadOnlyFilesAndFolders) {
    FileSandbox dir;
    ASSERT_EQ(0, ::mkdir(dir.file("real").c_str(), 0700));
    dir.write("real/out.pdf", "a");
    ASSERT_EQ(0, ::symlink("real/out.pdf", dir.file("link.pdf").c_str()));
    plat::ReplaceFile out;
    ASSERT_EQ(0,
              out.open(dir.file("link.pdf"), plat::NewFile::followUmask, plat::Flush::toDisk, plat::Links::followed));
    EXPECT_EQ(dir.file("real/out.pdf"), out.targetPath());
    ASSERT_EQ(0, out.write("b"));
    ASSERT_EQ(0, out.commit());
    struct stat st {};
    ASSERT_EQ(0, ::lstat(dir.file("link.pdf").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ("b", dir.read("real/out.pdf"));

    ASSERT_EQ(0, ::chmod(dir.file("real/out.pdf").c_str(), 0444));
    plat::ReplaceFile refused;
    EXPECT_EQ(EACCES, refused.open(dir.file("link.pdf"), plat::NewFile::followUmask, plat::Flush::toDisk,
                                   plat::Links::followed));
    EXPECT_EQ(EISDIR, refused.open(dir.file("real")));
    EXPECT_EQ(EBADF, refused.commit());
    EXPECT_FALSE(refused.isOpen());
}

// A writer killed in the middle of its write (here by the file-size limit) leaves its temporary
// file. The next writer of the same file removes the temporaries of writers that no longer run;
// those of a running writer, of another file, and files that only look alike stay.
TEST(AtomicFile, NextWriterRemovesTemporariesOfWritersThatNoLongerRun) {
    struct Writer {
        const char* name;
        std::function<void(const std::string& path, const std::string& bytes)> write;
    };
    const Writer writers[] = {
        {"whole file", [](const std::string& path, const std::string& bytes) { plat::writeFileAtomic(path, bytes); }},
        {"profile", [](const std::string& path, const std::string& bytes) { plat::profileSet(path, "s", "k", bytes); }},
    };
    for (const Writer& w : writers) {
        FileSandbox dir;
        const std::string f = dir.file("settings.ini");
        auto names = [&] {  // the lock file a profile writer keeps beside the file is left out
            std::vector<std::string> out = dir.names();
            out.erase(std::remove(out.begin(), out.end(), ".settings.ini.lock"), out.end());
            return out;
        };
        ASSERT_EQ(0, plat::writeFileAtomic(f, "[s]\nk=old\n"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit limit{16, 16};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            w.write(f, std::string(4000, 'x'));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << w.name;
        ASSERT_EQ(2u, names().size()) << w.name;  // the file and the killed writer's temporary
        EXPECT_EQ("[s]\nk=old\n", dir.read("settings.ini"));

        const std::string running = "." + std::string("settings.ini.") + std::to_string(::getpid()) + ".ABCDEFGH.tmp";
        const std::string otherFile = ".other.ini." + std::to_string(child) + ".ABCDEFGH.tmp";
        const std::string alike = ".settings.ini." + std::to_string(child) + ".ABC.tmp";
        for (const std::string& n : {running, otherFile, alike}) dir.write(n, "x");
        w.write(f, "new");
        std::vector<std::string> expected = {running, otherFile, alike, "settings.ini"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, names()) << w.name;
    }
}

// Only a regular file is read whole, and opening one never waits: a pipe named as the file is
// refused at once (a reader that opened it would wait for a writer for ever), and so are a folder
// and a device.
TEST(AtomicFile, ReadingWholeRefusesAnythingButARegularFileWithoutWaiting) {
    FileSandbox dir;
    const std::string pipe = dir.file("list.mvl");
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    ::mkdir(dir.file("folder").c_str(), 0700);
    const struct {
        std::string path;
        int expected;
    } cases[] = {{pipe, EINVAL}, {dir.file("folder"), EISDIR}, {"/dev/null", EINVAL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Read in a child, so that a reader that waits is let go by a writer instead of hanging the test.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string bytes;
            ::_exit(plat::readWholeFile(c.path, bytes) & 0xff);
        }
        int status = 0;
        bool waited = false;
        for (int i = 0; i < 500 && ::waitpid(child, &status, WNOHANG) == 0; ++i) ::usleep(10000);
        if (::waitpid(child, &status, WNOHANG) == 0) {
            waited = true;
            const int writer = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            ::waitpid(child, &status, 0);
        }
        EXPECT_FALSE(waited) << "the open waited for a writer";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(c.expected, WEXITSTATUS(status));
    }
}

// A file is read to its end whatever its size against the sizes the reads ask for (its own size
// and one more, then small and large steps), and so is one whose size reads as nothing.
TEST(AtomicFile, ReadingWholeGivesEveryByteOfFilesOfAnySize) {
    FileSandbox dir;
    for (const std::size_t size : {0, 1, 4095, 4096, 4097, 65536, 65537, 200000}) {
        std::string made(size, '\0');
        for (std::size_t i = 0; i < size; ++i) made[i] = static_cast<char>('a' + i * 7 % 26);
        const std::string name = "f" + std::to_string(size);
        dir.write(name, made);
        std::string bytes = "old";
        ASSERT_EQ(0, plat::readWholeFile(dir.file(name), bytes)) << size;
        EXPECT_EQ(made, bytes) << size;
    }
    std::string status;
    ASSERT_EQ(0, plat::readWholeFile("/proc/self/status", status));
    EXPECT_NE(std::string::npos, status.find("\nVmRSS:")) << status.size();
}
