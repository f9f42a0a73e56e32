// The per-user runtime folder: where the suite's programs of one user meet (the registered message
// table, and the cross-process windows' registry and sockets). Only the user may enter it.
#pragma once

#include <string>

namespace plat {

// The environment variable that names the runtime folder for tests.
inline constexpr const char* kRuntimeFolderVariable = "KELBOR_RUNTIME_DIR";

// The folder, without a trailing separator, or "" when no safe one exists. In order:
//   $KELBOR_RUNTIME_DIR when set (made when missing);
//   <system runtime folder>/kelbor, the system's folder being $XDG_RUNTIME_DIR when set, else
//     /run/user/<uid>, when it is a folder of this user that others may not write and the
//     subfolder can be made safe (nobody else can make a folder there first);
//   else <cache folder>/kelbor-runtime-<host name>, the cache folder being $XDG_CACHE_HOME, or
//     ~/.cache (made when missing), when it is this user's and others may not write it: nobody
//     else can make a folder there first, as they could in /tmp;
//   /tmp/kelbor-<uid> only for a user with no such folder (no home of their own), where another
//     user could have made a folder of that name first.
// Each candidate must be a real folder (not a link), owned by this user, mode no wider than 0700;
// a candidate that is not is refused, never repaired or used.
std::string runtimeFolder();

// Why there is no runtime folder, in words for the user ("the runtime folder /tmp/kelbor-1000
// belongs to another user ..."); "" when there is one.
std::string runtimeFolderProblem();

// Makes `path` with mode 0700 when missing (its parent must exist), then checks it as above.
bool ensurePrivateFolder(const std::string& path);

}  // namespace plat
