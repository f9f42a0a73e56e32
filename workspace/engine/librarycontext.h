// The library context: what the engine knows of the libraries from the settings file a client
// names. For now it holds the settings-file path and the library search path (key "LIBPATH" of
// section "KELBOR"); the part libraries, the special libraries and the library workspaces come with
// the library scanners.
#pragma once

// Called once after every load of the context; its result is not read.
using libraryContextNotify = int (*)();

// Keeps a copy of iniPath (null or empty keeps the earlier path), loads the context from it (the
// suite's settings file when none was ever given) and calls notify (null keeps the earlier one).
void SetIniFileContext(const char* iniPath, libraryContextNotify notify);
// The settings-file path last given, or null.
const char* GetIniFileContext();
// Drops the context (the search path becomes empty); the stored path stays.
void RemoveIniFileContext();
// Whether a context exists now.
bool hasIniFileContext();
