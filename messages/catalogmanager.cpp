/*
 * Registers each module's catalogue files with the message library on demand and shows the user
 * what fails. The constructor starts the library and copies the table into a map by module name.
 * ensureLoaded looks a module up there, passes its files one by one to loadCatalog and remembers
 * the module. loadCatalog has the library load the module, registers the file and gathers the
 * messages of a failure into one box.
 */
#include "messages/catalogmanager.h"

#include "messages/application.h"
#include "platform/maker/notecat.h"

namespace {

qoErrorManager*& theManager() {
    static qoErrorManager* manager = nullptr;
    return manager;
}

// The product whose catalogue folder the programs of the suite read.
constexpr const char* productName = "kelbor";

}  // namespace

qoErrorManager* qoErrorManager::instance() {
    if (!theManager()) theManager() = new qoErrorManager;
    return theManager();
}

qoErrorManager::qoErrorManager() {
    SBKvoUtil::kvoUtilInit(productName);
    SBMessageManager::initMS();
    for (const catalogueRow& row : catalogueTable())
        files.emplace(row.module, std::vector<std::string>(row.files.begin(), row.files.end()));
}

qoErrorManager::~qoErrorManager() {
    loaded.clear();
    files.clear();
}

bool qoErrorManager::ensureLoaded(const char* module) {
    const std::string name = module ? module : "";
    if (loaded.count(name)) return true;
    // The lookup adds an empty list for an unknown name, so the loop has nothing to do and the
    // call answers true.
    const std::vector<std::string> list = files[name];  // a module without a row: none
    bool result = true;
    for (const std::string& file : list)
        if (!loadCatalog(name.c_str(), file.c_str())) result = false;
    // Set after a failure too, so the boxes for a bad file come up once per module and not again
    // with each later message.
    loaded[name] = true;
    return result;
}

bool qoErrorManager::loadCatalog(const char* module, const char* file) {
    SBMessageManager* library = SBMessageManager::getInstance();
    SBMessageModule* m = library ? library->loadModule(module, nullptr) : nullptr;
    if (!m) {
        // The library gives no module for a name it cannot take: say so instead of going on.
        std::string text = "The messages of module \"";
        text += module ? module : "";
        text += "\" cannot be loaded, so catalogue file ";
        text += file ? file : "";
        text += " was not registered.\n\n";
        msgAppMessageBox(text.c_str(), 0, 0);
        return false;
    }
    SBStatus status(false);
    m->registerCatalog(file, status);
    if (status.isOK(1)) return true;

    std::string text;
    status.initPosition(nullptr);
    while (SBObject* object = status.getNext(nullptr)) {
        if (auto* message = dynamic_cast<SBMessage*>(object)) {
            SBString s;
            message->getSubstitutedDesc(s, true);
            text += s.getChar();
            text += "\n\n";
        }
    }
    status.flushMessages(true);
    msgAppMessageBox(text.c_str(), 0, 0);
    return false;
}
