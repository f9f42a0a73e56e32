// The shared library foliantcore: the whole engine (libworkspace_engine) with its exported
// interface. Nothing runs when the library is loaded; the engine's process-wide state (open
// workspaces, tables) is made on first use.
#include "workspace/engine/checkpoint.h"
#include "workspace/engine/library.h"
#include "runtime/designmgrapi.h"
#include "workspace/engine/version.h"

// A reference that keeps the version export in the library even when no other object of the
// archive asks for it.
extern "C" {
[[maybe_unused]] void* const foliantcoreVersionExport = reinterpret_cast<void*>(&getModuleVersionInfo);
}

// The same for the checkpoint functions and the notifier's factory.
extern "C" {
[[maybe_unused]] void* const foliantcoreCheckpointExports[] = {
    reinterpret_cast<void*>(&createCheckPoint), reinterpret_cast<void*>(&createJournal),
    reinterpret_cast<void*>(&DeleteDirectoryTree), reinterpret_cast<void*>(&CreateDesignMgrApi)};
}

// The same for the library context.
extern "C" {
[[maybe_unused]] void* const foliantcoreLibraryExports[] = {
    reinterpret_cast<void*>(&SetIniFileContext),
    reinterpret_cast<void*>(&GetIniFileContext),
    reinterpret_cast<void*>(&RemoveIniFileContext),
    reinterpret_cast<void*>(static_cast<bool (*)(const char*)>(&isPartLib)),
    reinterpret_cast<void*>(static_cast<bool (*)(const fileItem*)>(&isPartLib)),
    reinterpret_cast<void*>(&isSystemLibraryPath),
    reinterpret_cast<void*>(&GetNameOfExternalsSubdirectory),
    reinterpret_cast<void*>(&SetNameOfExternalsSubdirectory)};
}
