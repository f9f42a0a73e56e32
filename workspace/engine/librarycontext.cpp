/*
 * Keeps the one process-wide library context and fills the engine's search-path text from a
 * settings file. SetIniFileContext makes the context on the first call and reuses it afterwards,
 * with reloadLibraryContext deciding whether the file is read again. The search path itself is
 * handed to setLibrarySearchPathText and not held here, so dropping the context has to empty that
 * text as well.
 */
#include "workspace/engine/librarycontext.h"

#include <memory>
#include <string>

#include "runtime/profilepaths.h"
#include "runtime/tokenizer.h"
#include "workspace/engine/library.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/workspace.h"

namespace {

struct libraryContext {
    bool loaded = false;
    libraryContextNotify notify = nullptr;
    std::string iniPath;
};

std::unique_ptr<std::string> storedIniPath;
std::unique_ptr<libraryContext> context;

// The search path from LIBPATH: each directory normalised, in double quotes, separated by ";".
// A missing key leaves the context unloaded.
void loadLibraryContext(libraryContext& c) {
    char value[3072];
    // The default "*" marks a missing key, so a LIBPATH that exists but is empty still counts as
    // loaded and gives an empty search path.
    kelborIniGetString("KELBOR", "LIBPATH", "*", value, sizeof value, c.iniPath.empty() ? nullptr : c.iniPath.c_str());
    if (std::string(value) == "*") return;
    std::string text;
    tokenizer dirs(value, ";", 1, "\"");
    for (int i = 0; i < dirs.count; ++i) {
        std::string d = dirs.getToken(i);
        if (d.empty()) continue;
        normalizePath(d, false);
        // The 3 stands for two quotes and a semicolon. The first directory that would not fit into
        // 3072 characters ends the loop, so the ones after it are dropped too.
        if (text.size() + d.size() + 3 > sizeof value) break;
        if (!text.empty()) text += ';';
        text += '"' + d + '"';
    }
    setLibrarySearchPathText(text);
    c.loaded = true;
}

void reloadLibraryContext(libraryContext& c, const char* iniPath, libraryContextNotify notify) {
    const bool hadPath = !c.iniPath.empty();
    c.iniPath = iniPath ? iniPath : "";
    if (notify) c.notify = notify;
    if (c.loaded && !hadPath) return;
    loadLibraryContext(c);
    if (c.notify) c.notify();
}

}  // namespace

void SetIniFileContext(const char* iniPath, libraryContextNotify notify) {
    if (iniPath && *iniPath) storedIniPath = std::make_unique<std::string>(iniPath);
    if (!context) {
        context = std::make_unique<libraryContext>();
        reloadLibraryContext(*context, iniPath, notify);
        return;
    }
    reloadLibraryContext(*context, iniPath, notify);
    // Library lookups may now answer otherwise: every open workspace forgets its dependencies.
    for (workspace* ws : openWorkspaces()) {
        if (auto* d = dynamic_cast<DesignWorkspace*>(ws)) d->forgetAllDependencies();
    }
}

const char* GetIniFileContext() { return storedIniPath ? storedIniPath->c_str() : nullptr; }

void RemoveIniFileContext() {
    if (!context) return;
    context.reset();
    setLibrarySearchPathText(std::string());
}

bool hasIniFileContext() { return context != nullptr; }
