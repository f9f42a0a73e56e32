// The catalogue manager: the one object per process that knows which catalogue files belong to
// which module, and registers a module's files with the catalogue library (platform/maker/
// notecat.h) the first time a message of that module is about to be built. Every emitter and the
// extended-help page call qoErrorManager::instance()->ensureLoaded(module) first.
//
// The table of modules and files is fixed at build time (catalogtable.cpp): 15 modules, 95 files.
// The files are installed in <install root>/catalogs/kelbor/ (notecat.h tells how the library
// finds and reads them); the build copies messages/catalogues/ there.
#pragma once

#include <map>
#include <string>
#include <vector>

struct catalogueRow {
    const char* module;
    std::vector<const char*> files;  // bare file names, in registration order
};
// The rows of the table, in table order.
const std::vector<catalogueRow>& catalogueTable();

class qoErrorManager {
public:
    // The single manager, made on the first call (which also starts the catalogue library for the
    // product "kelbor"). It lives until the process ends.
    static qoErrorManager* instance();

    virtual ~qoErrorManager();
    qoErrorManager(const qoErrorManager&) = delete;
    qoErrorManager& operator=(const qoErrorManager&) = delete;

    // Registers the module's catalogue files on its first call, every file even when one fails;
    // true when all of them registered (a module without a row has none), false when at least
    // one failed. Later calls for the module register nothing and answer true. Module names
    // compare byte for byte.
    virtual bool ensureLoaded(const char* module);
    // Registers one catalogue file with the module; true on success. A failure is shown to the
    // user in one message box (OK, no icon) holding every message the library gave for it, each
    // followed by an empty line; a module the library cannot load at all is shown the same way.
    virtual bool loadCatalog(const char* module, const char* file);

protected:
    qoErrorManager();

    std::map<std::string, bool> loaded;                     // modules tried (value always true)
    std::map<std::string, std::vector<std::string>> files;  // module -> its catalogue files
};
