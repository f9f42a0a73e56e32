// The per-user runtime folder: where the suite's programs of one user meet (the registered message
// table, and the cross-process windows' registry and sockets). Only the user may enter it.
#pragma once

#include <string>

namespace plat {

// The environment variable that names the runtime folder for tests.
inline constexpr const char* kRuntimeFolderVariable = "KELBOR_RUNTIME_DIR";

// The folder, without a trailing separator, or "" when no safe one exists. In order:
//   $KELBOR_RUNTIME_DIR when set (made when missing);
//   $XDG_RUNTIME_DIR/kelbor when XDG_RUNTIME_DIR is set, is a folder of this user that others may
//     not write, and the subfolder can be made safe;
//   /tmp/kelbor-<uid>.
// Each candidate must be a real folder (not a link), owned by this user, mode no wider than 0700;
// a candidate that is not is refused, never repaired or used.
std::string runtimeFolder();

// Makes `path` with mode 0700 when missing (its parent must exist), then checks it as above.
bool ensurePrivateFolder(const std::string& path);

}  // namespace plat
