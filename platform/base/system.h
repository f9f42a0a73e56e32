// Process environment, folders, temporary files and file times (POSIX).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// The process's own environment; a value put here is inherited by programs it starts.
// getEnv answers false when the variable is not set (an empty value is set).
bool getEnv(const std::string& name, std::string& value);
std::string getEnvOr(const std::string& name, const std::string& fallback = std::string());
bool putEnv(const std::string& name, const std::string& value);
bool unsetEnv(const std::string& name);

// The temporary folder: $TMPDIR when it names a folder, else /tmp. Ends without a separator.
std::string tempFolder();

// Dates are written as the user's locale writes them (LC_TIME from the environment, as the
// desktop has it); numbers, characters and messages keep the C locale, which the suite's files
// are written in. True when the environment's time locale is available.
bool useDesktopDateFormat();

// Creates a new, empty file in `folder` whose name begins with `prefix` and ends with `suffix`,
// with an exclusive open and mode 0600. Returns its full path, or "" when it could not be made.
std::string createUniqueFile(const std::string& folder, const std::string& prefix,
                             const std::string& suffix = std::string());
// The same, but the new file stays open: returns its descriptor (read-write, close-on-exec) and
// puts its path into `path`; -1 when it could not be made (errno tells why).
int openUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string& path);

// The suite's folder in the user's configuration folder: $XDG_CONFIG_HOME/kelbor when that
// variable holds an absolute path, else ~/.config/kelbor. Not created here; "" when the user has
// no home folder at all.
std::string userConfigFolder();
// The suite's folder in the user's state folder (what programs keep between runs that is neither
// settings nor a user's file: logs, backups of outside tools): $XDG_STATE_HOME/kelbor when that
// variable holds an absolute path, else ~/.local/state/kelbor. Not created here; "" when the user
// has no home folder at all.
std::string userStateFolder();
// Creates a folder and its missing parents (new ones with `mode`); true when it exists afterwards.
bool makeFolders(const std::string& folder, unsigned mode = 0700);

// The heap grows in steps of `reserve` bytes, and that much of it is kept when blocks are freed:
// a program that builds tens of megabytes of small objects at start asks the kernel for more heap
// a few times instead of hundreds. The pages are the kernel's small ones, each given on first touch:
// a large page is cleared whole at its first touch, and on a virtual machine its fault can take
// many times longer while the host finds the memory. Blocks up to `heapBlockLimit` come from the
// heap too, and are used again once freed, rather than each mapped on its own. Call it first thing
// in main, once. False where the allocator does not grow the heap by `sbrk` (under a sanitizer,
// for instance).
constexpr int heapBlockLimit = 32 << 20;
bool growHeapInSteps(std::size_t reserve);

// The full path of the running program, and its folder (no trailing separator).
std::string programPath();
std::string programFolder();

std::string currentFolder();
bool setCurrentFolder(const std::string& folder);

// File times in seconds since 1970 (64-bit: dates after 2038 hold). False when the file is missing.
bool fileModifiedTime(const std::string& path, std::int64_t& seconds);
bool setFileModifiedTime(const std::string& path, std::int64_t seconds);
// File size in bytes (64-bit); -1 when the file is missing.
std::int64_t fileSize(const std::string& path);

}  // namespace plat
