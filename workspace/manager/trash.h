// The desktop's trash: a file moved there keeps a record of where it came from and when, so that
// the file manager can put it back. The home trash serves files on the same file system as the
// user's data folder; a file on another file system goes to that file system's own trash
// (".Trash/<uid>" when the administrator prepared it, else ".Trash-<uid>" at its top folder).
#pragma once

#include <string>

namespace mgr {

// The trash folder for `path` (with "files" and "info" inside), made when missing; "" when none
// can be used.
std::string trashFolderFor(const std::string& path);
// Moves the file or folder into the trash. False with the reason in `error` when it could not be
// moved; the file is then where it was.
bool moveToTrash(const std::string& path, std::string& error);
// The "Path=" value of a trash record: the path with every byte but letters, digits, "-._~/" as %XX.
std::string trashPathText(const std::string& path);

}  // namespace mgr
