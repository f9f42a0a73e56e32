// kvoCommon: the maker's install-root and search-path library, as this system provides it.
//
// Install root: the folder named by the environment variable KELBOR_INSTALL_ROOT when it is set and
// not empty (read anew on every call); otherwise, once kvoInit has run, the folder above the running
// program's own folder (a program in <root>/bin has <root> as its root). Before kvoInit, and without
// the variable, the root is not known.
//
// Search along the suite's folders: a relative path ('/' or '\' between its parts) is looked for, in
// this order, in
//   1. $HOME/kvosetup        the user's setup tree (HOME as it is at the time of the search),
//   2. <install root>        as kvoGetInstallRoot gives it at the time of the search;
// the first folder in which something of that name exists gives the answer. A folder that is not
// known (HOME unset, no root) is passed over.
//
// The calls keep the C form of the library they stand for: heap strings freed with free(), results
// 0 for success.
#pragma once

// The environment variable that names the install root.
inline constexpr const char* kvoInstallRootVariable = "KELBOR_INSTALL_ROOT";

// The install root as a heap string (free it with free()), without a trailing separator; null when
// it is not known yet.
char* kvoGetInstallRoot();

// Initialises the library for the running program: from now on the root is known. The arguments
// are the program's own; they are not used to find the root (the running program's file is).
void kvoInit(int* argc, char** argv);

struct kvoSearchPath;
using kvoSearchHandle = kvoSearchPath*;

// Gives the process's search handle: 0 and *handle set; not 0 when handle is null. The handle lives
// for the rest of the process.
int kvoInitSearchPath(kvoSearchHandle* handle);

// Looks for relativePath along the suite's folders: 0 and the full path of the first match in
// buffer ('/' between the folder and the relative path); not 0 when nothing is found, an argument
// is missing, or the full path does not fit in size - 1 characters (the buffer is then left empty).
int kvoFindOnSearchPath(kvoSearchHandle handle, const char* relativePath, char* buffer, int size);
