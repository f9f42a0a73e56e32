/*
 * Turns catalogue files into messages with their parameters filled in. A single process-wide
 * manager owns the modules; registerCatalog reads, parses and checks a file before merging its
 * messages into its module, and addMessage looks an id up there and stores a completed copy in the
 * status. initMS has to run first, and registerCatalog also needs a product name from kvoUtilInit.
 * Registration failures go into the caller's status as NOTECAT errors, while addMessage reports
 * its failures by return code alone.
 */
#include "platform/maker/notecat.h"

#include "platform/maker/catalogfile.h"
#include "platform/maker/kvocommon.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One entry of a parameter list.
class paramEntry : public SBObject {
public:
    enum Kind { text, signedNumber, unsignedNumber, real, character };
    Kind kind = text;
    std::string value;  // the entry as it is substituted
};

std::string formatReal(double v) {
    char buffer[64];
    // std::to_chars ignores the locale, so the decimal point is always '.'. Six significant digits
    // turn 0.5 into "0.5" and 1234567 into "1.23457e+06", far below the buffer's 64 bytes.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
    return std::string(buffer, r.ptr);
}

// Puts the list's entries in place of %1 to %9; everything else stays as written.
std::string substitute(const std::string& text, const SBList* params) {
    std::string out;
    out.reserve(text.size());
    const int count = params ? params->getCount() : 0;
    // A single pass over the original text: inserted values are not scanned again, so a parameter
    // that itself contains "%2" comes out unchanged. Only one digit is read, so "%12" is entry 1
    // followed by '2'.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            int n = text[i + 1] - '0';
            if (n <= count) {
                // The list holds plain SBObjects. One that is not a paramEntry gives null here,
                // and its placeholder stays as written.
                auto* entry = dynamic_cast<const paramEntry*>(params->getAt(n - 1));
                if (entry) {
                    out += entry->value;
                    ++i;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

const char* kindWord(smi_msg_type type) {
    switch (type) {
    case SMI_MSG_ERROR: return "ERROR";
    case SMI_MSG_NOTE: return "NOTE";
    case SMI_MSG_WARNING: return "WARNING";
    case SMI_MSG_INFO: return "INFO";
    case SMI_MSG_QUESTION: return "QUESTION";
    case SMI_MSG_NONE: break;
    }
    return "MESSAGE";
}

// Returned by reference so that initMS and exitMS can set it; null means the library is not
// running.
SBMessageManager*& managerPointer() {
    static SBMessageManager* manager = nullptr;
    return manager;
}

// The library's own messages (module NOTECAT).
enum ownMessage {
    // These numbers appear in the message tag, as in NOTECAT-4 for cannotRead.
    notInitialised = 1,
    rootUnknown = 2,
    notBareName = 3,
    cannotRead = 4,
    badLine = 5,
    wrongModule = 6,
    duplicateId = 7,
};

const char* ownText(ownMessage id) {
    switch (id) {
    case notInitialised: return "The message library is not initialised; catalogue file %1 was not read.";
    case rootUnknown: return "The installation folder is not known; catalogue file %1 was not read.";
    case notBareName: return "Catalogue file name \"%1\" is not a bare file name.";
    case cannotRead: return "Cannot read catalogue file %1: %2.";
    case badLine: return "Catalogue file %1, line %2: %3.";
    case wrongModule: return "Catalogue file %1 holds the messages of module %2, not of module %3.";
    case duplicateId:
        return "Catalogue file %1, line %2: message %3 of module %4 is defined in catalogue file %5 already.";
    }
    return "";
}

}  // namespace

struct notecatAccess {
    // Builds the message from the built-in texts without a module lookup, so it works even when
    // there is no manager, which is just what notInitialised has to report.
    static void addOwn(SBStatus& status, ownMessage id, std::initializer_list<std::string> params) {
        SBParamList list;
        for (const std::string& p : params) list.addParameterToList(p.c_str());
        std::string text = substitute(ownText(id), list.getParameterList());
        status.messages_.push_back(std::make_unique<SBMessage>(SMI_MSG_ERROR, "NOTECAT", id, std::move(text), ""));
    }
    // Gives null both for a missing manager and for an unknown name; a caller that must tell them
    // apart checks the manager first.
    static SBMessageModule* findModule(const std::string& name) {
        SBMessageManager* manager = managerPointer();
        if (!manager) return nullptr;
        auto it = manager->modules_.find(name);
        return it == manager->modules_.end() ? nullptr : it->second.get();
    }
    static smi_error_code addFromModule(SBStatus& status, const SBMessageModule& module, unsigned long id,
                                        const SBList* params) {
        auto it = module.entries_.find(id);
        if (it == module.entries_.end()) return SMI_UNKNOWN_MESSAGE;
        const SBMessageModule::Entry& e = it->second;
        // The status gets its own copies of the text and help, so the message outlives the module
        // and the parameter list.
        status.messages_.push_back(
            std::make_unique<SBMessage>(e.type, module.name_, id, substitute(e.text, params), e.help));
        return SMI_OK;
    }
};

// ---- Parameter lists ----------------------------------------------------------------------------

SBParamList::SBParamList() = default;
SBParamList::~SBParamList() = default;

namespace {

std::unique_ptr<SBObject> entry(paramEntry::Kind kind, std::string value) {
    auto e = std::make_unique<paramEntry>();
    e->kind = kind;
    e->value = std::move(value);
    return e;
}

}  // namespace

void SBParamList::addParameterToList(const char* text) {
    list_.append(entry(paramEntry::text, text ? text : "(null)"));
}
void SBParamList::addParameterToList(int value) {
    list_.append(entry(paramEntry::signedNumber, std::to_string(value)));
}
void SBParamList::addParameterToList(long value) {
    list_.append(entry(paramEntry::signedNumber, std::to_string(value)));
}
void SBParamList::addParameterToList(unsigned long value) {
    list_.append(entry(paramEntry::unsignedNumber, std::to_string(value)));
}
void SBParamList::addParameterToList(double value) { list_.append(entry(paramEntry::real, formatReal(value))); }
void SBParamList::addParameterToList(char value) {
    // A zero character still adds an entry, an empty one, so the entries after it keep their %n
    // numbers.
    list_.append(entry(paramEntry::character, value ? std::string(1, value) : std::string()));
}
void SBParamList::addParameterToList() {}

// ---- Messages -----------------------------------------------------------------------------------

SBMessage::SBMessage(smi_msg_type type, std::string module, unsigned long id, std::string text, std::string help)
    : type_(type), module_(std::move(module)), id_(id), text_(std::move(text)), help_(std::move(help)) {}

void SBMessage::getSubstitutedDesc(SBString& out, bool full) const {
    if (!full) {
        out = SBString(text_.c_str());
        return;
    }
    std::string s = kindWord(type_);
    s += '(';
    s += module_;
    s += '-';
    s += std::to_string(id_);
    s += "):  ";
    s += text_;
    out = SBString(s.c_str());
}

SBString SBMessage::getExtHelp() const { return SBString(help_.c_str()); }

// ---- Status -------------------------------------------------------------------------------------

SBStatus::SBStatus(bool /*flag*/) {}
SBStatus::~SBStatus() = default;

smi_error_code SBStatus::addMessage(const char* module, unsigned long id, void* /*extra*/, const SBList* params) {
    // Checked before findModule, which makes a std::string of the name and must not be given null.
    if (!module) return SMI_BAD_ARGUMENT;
    if (!managerPointer()) return SMI_NOT_INITIALISED;
    SBMessageModule* m = notecatAccess::findModule(module);
    if (!m) return SMI_UNKNOWN_MODULE;
    return notecatAccess::addFromModule(*this, *m, id, params);
}

// A status holding just one warning gives 1 when errorsOnly is set and 0 when it is not.
int SBStatus::isOK(int errorsOnly) const {
    if (!errorsOnly) return messages_.empty() ? 1 : 0;
    for (const auto& m : messages_)
        if (m->getType() == SMI_MSG_ERROR) return 0;
    return 1;
}

void SBStatus::initPosition(SBPosition* position) { (position ? *position : own_).index = 0; }

// The status keeps ownership. Adding messages does not move the object, but flushMessages or the
// end of the status destroys it.
SBObject* SBStatus::getCurrent(SBPosition* position) {
    int i = (position ? *position : own_).index;
    if (i < 0 || static_cast<std::size_t>(i) >= messages_.size()) return nullptr;
    return messages_[static_cast<std::size_t>(i)].get();
}

SBObject* SBStatus::getNext(SBPosition* position) {
    SBObject* current = getCurrent(position);
    // At the end the index stays put, so a message added after getNext gave null is delivered by
    // the next call.
    if (current) ++(position ? *position : own_).index;
    return current;
}

void SBStatus::flushMessages(bool /*all*/) {
    messages_.clear();
    // Only the status's own position is reset; a caller's SBPosition keeps its index until
    // initPosition is called on it.
    own_.index = 0;
}

// ---- Modules ------------------------------------------------------------------------------------

SBMessageModule::SBMessageModule(std::string name) : name_(std::move(name)) {}
SBMessageModule::~SBMessageModule() = default;

namespace {

// Reads at most maxCatalogBytes + 1 bytes of a regular file; false with the reason otherwise.
bool readCatalogBytes(const std::string& path, std::string& bytes, std::string& reason) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one; the type check below then turns both away.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat st {};
    // Testing the open descriptor rather than the path ensures that the file checked is the file
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        reason = "it is not a regular file";
        return false;
    }
    bytes.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before any data came; try again.
            if (errno == EINTR) continue;
            // Taken before close, which may change errno.
            reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // Stopping past the limit bounds the memory used, and the surplus bytes are kept so that
        // an oversized file can be told from one of exactly maxCatalogBytes.
        if (bytes.size() > notecat::maxCatalogBytes) break;
    }
    ::close(fd);
    return true;
}

}  // namespace

// All checks come before the first change to entries_, so a refused file leaves the module as it
// was and the same name can be tried again.
SBMessageCatalog* SBMessageModule::registerCatalog(const char* fileName, SBStatus& status) {
    // A null name becomes empty and is then refused by the bare-name test.
    const std::string name = fileName ? fileName : "";
    if (!managerPointer() || SBKvoUtil::productName().empty()) {
        notecatAccess::addOwn(status, notInitialised, {name});
        return nullptr;
    }
    // A separator or ".." would lead out of the product's catalogue folder.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
        notecatAccess::addOwn(status, notBareName, {name});
        return nullptr;
    }
    // Compared by bare name before the root is looked up, so a repeat call succeeds even if the
    // root or the file has changed since.
    for (const auto& c : catalogs_)
        if (name == c->getName()) return c.get();

    char* root = kvoGetInstallRoot();
    if (!root) {
        notecatAccess::addOwn(status, rootUnknown, {name});
        return nullptr;
    }
    std::string path = root;
    // kvoGetInstallRoot hands over a heap string; path has its own copy by now.
    std::free(root);
    if (path != "/") path += '/';
    path += "catalogs/" + SBKvoUtil::productName() + "/" + name;

    std::string bytes, reason;
    if (!readCatalogBytes(path, bytes, reason)) {
        notecatAccess::addOwn(status, cannotRead, {path, reason});
        return nullptr;
    }
    notecat::CatalogFile file;
    int line = 0;
    if (!notecat::parseCatalog(bytes, file, line, reason)) {
        if (line > 0) notecatAccess::addOwn(status, badLine, {path, std::to_string(line), reason});
        else notecatAccess::addOwn(status, cannotRead, {path, reason});
        return nullptr;
    }
    if (file.module != name_) {
        notecatAccess::addOwn(status, wrongModule, {path, file.module, name_});
        return nullptr;
    }
    // A separate pass from the one that adds: if the last of 50 messages clashes with an earlier
    // registration, the other 49 must not be in the module already.
    for (const notecat::CatalogMessage& m : file.messages) {
        auto it = entries_.find(m.id);
        if (it != entries_.end()) {
            notecatAccess::addOwn(status, duplicateId,
                                  {path, std::to_string(m.line), std::to_string(m.id), name_, it->second.file});
            return nullptr;
        }
    }
    for (notecat::CatalogMessage& m : file.messages) {
        // The pass above found none of these ids in the map, so no earlier file's entry is
        // overwritten.
        Entry& e = entries_[m.id];
        e.type = m.type;
        e.text = std::move(m.text);
        e.help = std::move(m.help);
        // Kept so that a later clash can name the file that defined the id first.
        e.file = name;
    }
    // Held through a pointer, so the catalogue handed out stays valid while the vector grows, for
    // as long as the module lives.
    catalogs_.push_back(std::make_unique<SBMessageCatalog>(name));
    return catalogs_.back().get();
}

// ---- Manager ------------------------------------------------------------------------------------

void SBMessageManager::initMS() {
    // A repeated call keeps the present manager and the modules loaded in it.
    if (!managerPointer()) managerPointer() = new SBMessageManager;
}

void SBMessageManager::exitMS() {
    // Destroys the modules and catalogues with it, so pointers obtained from loadModule or
    // registerCatalog must not be used afterwards. Without a manager the delete does nothing.
    delete managerPointer();
    // Lets initMS make a new manager, and makes addMessage return SMI_NOT_INITIALISED until then.
    managerPointer() = nullptr;
}

SBMessageManager* SBMessageManager::getInstance() { return managerPointer(); }

SBMessageModule* SBMessageManager::loadModule(const char* name, SBMessageModule* /*parent*/) {
    if (!name || !notecat::isModuleName(name)) return nullptr;
    // Indexing creates an empty slot for a new name, filled on the next line; later calls with the
    // name give the same module, with its registered messages. Names are checked first so that a
    // bad one leaves no slot behind.
    auto& slot = modules_[name];
    if (!slot) slot = std::make_unique<SBMessageModule>(name);
    return slot.get();
}
